// The matrix-shaper stage: its sixteen routines against a plain evaluation of
// each routine's formula, the dropping of straight curves, and the ends of
// the fixed-point ranges.

#include "cmm/ShaperMatrix.h"

#include "cmm/CmmTestSupport.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::CMM;
using ZelvoTest::CmmCriticals;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// eval points to the member routine that fits the stage's flags and is called on the same stage.
// The outputs start at 0xAAAA, so a channel the routine leaves unwritten shows up.
std::vector<u16> run(const cShaperMatrix& s, u16 a, u16 b, u16 c) {
    const u16 in[3] = {a, b, c};
    u16 out[3] = {0xAAAA, 0xAAAA, 0xAAAA};
    (s.*s.eval)(in, out);
    return {out[0], out[1], out[2]};
}

sToneCurve ramp(u32 n) {
    sToneCurve c;
    c.table.resize(n);
    for (u32 k = 0; k < n; ++k)
        c.table[k] = u16(std::lround(k * 65535.0 / (n - 1)));
    return c;
}

sToneCurve randomCurve(std::mt19937& rng, u32 n) {
    std::uniform_int_distribution<int> v(0, 65535);
    sToneCurve c;
    c.table.resize(n);
    for (u16& e : c.table)
        e = u16(v(rng));
    return c;
}

// The fixed-point steps, written out.
i64 refToFixed(i64 x) { return x + (x + 32767) / 65535; }
// Takes the 65536 scale back to 65535 and clamps: 65536 gives 65535, 32769 gives 32768, 32768
// stays, and negative values give 0. refToFixed goes the other way, adding 1 from 32768 up.
i64 refFromFixed(i64 v) {
    const i64 r = v - (i64(std::floor((v + 32767) / 65536.0)));
    return r < 0 ? 0 : (r > 65535 ? 65535 : r);
}
i64 refXYZ(i64 v) { return v < 0 ? 0 : (v >= 131072 ? 65535 : v / 2); }
// x must lie in 0..65535 and the table must have two entries or more. At 65535 the position is
// exactly the last entry, so that case returns early; otherwise cell + 1 would read past the
// table.
i64 refCurve(const std::vector<u16>& t, i64 x) {
    // Position over the domain, then the rounded blend.
    const i64 d = i64(t.size()) - 1;
    if (x == 65535)
        return t[std::size_t(d)];
    // The position in 16.16 form, with the 65535 scale of x stretched to 65536. With 33 entries (d
    // = 32) and x = 32768, v is 1048576 and f is 1048592: cell 16, rest 16.
    const i64 v = x * d;
    const i64 f = v + (v + 32767) / 65535;
    const i64 cell = f >> 16, rest = f & 0xFFFF;
    // hi - lo is negative where the curve falls, so the blend is rounded with floor; integer
    // division would round towards zero instead.
    const i64 lo = t[std::size_t(cell)], hi = t[std::size_t(cell + 1)];
    return lo + i64(std::floor(((hi - lo) * rest + 32768) / 65536.0));
}
// Entries are 16.16 numbers, so 65536 leaves a value as it is. The products stay within 2^48, so
// their sum is exact in a double. The result is rounded to nearest and not clamped; the step after
// it does that.
std::vector<i64> refMatrix(const std::int32_t (&m)[3][3], const std::vector<i64>& v) {
    std::vector<i64> r(3);
    for (int i = 0; i < 3; ++i)
        r[i] = i64(std::floor((double(m[i][0]) * v[0] + double(m[i][1]) * v[1] + double(m[i][2]) * v[2] + 32768) /
                              65536.0));
    return r;
}

// One routine per row of the three tables.
std::vector<u16> reference(const cShaperMatrix& s, int kind, u32 bits, const u16 in[3]) {
    // The steps keep one order: bring the input to fixed point, apply the matrix, encode the
    // output. kind names the pair of sides, and bits uses the low three flag bits: 1 matrix, 2
    // curves, 4 input curves. The curves come after the matrix for output to a device (kinds 0 and
    // 2) but before it for kind 1.
    std::vector<i64> v(3);
    std::vector<u16> out(3);
    auto curves = [&](int k, i64 x) { return refCurve(s.curves[k], x); };
    auto inputCurves = [&](int k, i64 x) { return refCurve(s.inputCurves[k], x); };
    const bool m = bits & 1, c = bits & 2, ic = bits & 4;
    if (kind == 0) {  // device to device
        for (int k = 0; k < 3; ++k)
            v[k] = ic ? inputCurves(k, in[k]) : refToFixed(in[k]);
        if (m)
            v = refMatrix(s.matrix, v);
        // refFromFixed has to come before the curve: its clamp keeps the matrix result within the
        // range refCurve can index.
        for (int k = 0; k < 3; ++k)
            out[k] = u16(c ? curves(k, refFromFixed(v[k])) : refFromFixed(v[k]));
    } else if (kind == 1) {  // device to XYZ
        for (int k = 0; k < 3; ++k)
            v[k] = c ? curves(k, in[k]) : refToFixed(in[k]);
        if (m)
            v = refMatrix(s.matrix, v);
        for (int k = 0; k < 3; ++k)
            out[k] = u16(refXYZ(v[k]));
    } else {  // XYZ to device
        for (int k = 0; k < 3; ++k)
            v[k] = 2 * i64(in[k]);
        if (m)
            v = refMatrix(s.matrix, v);
        for (int k = 0; k < 3; ++k)
            out[k] = u16(c ? curves(k, refFromFixed(v[k])) : refFromFixed(v[k]));
    }
    return out;
}

} // namespace

TEST(ShaperMatrix, DefaultStageIsNotValid) {
    // Flags of 0 don't mark a stage as invalid: built with a matrix and flags of 0, it is a valid
    // XYZ-to-device stage. isValid() is what tells the two apart.
    const cShaperMatrix s;
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(s.flags, 0u);
    EXPECT_EQ(s.matrix[1][1], 65536);
}

TEST(ShaperMatrix, StagesWithoutMatrixOrCurves) {
    const cShaperMatrix dd(kIdentity, nullptr, cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
    ASSERT_TRUE(dd.isValid());
    for (u32 v = 0; v < 65536; ++v)
        ASSERT_EQ(run(dd, u16(v), u16(65535 - v), u16(v ^ 0x5555)),
                  (std::vector<u16>{u16(v), u16(65535 - v), u16(v ^ 0x5555)}))
            << v;

    const cShaperMatrix dx(kIdentity, nullptr, cShaperMatrix::InputIsDevice);
    EXPECT_EQ(run(dx, 65535, 32767, 0), (std::vector<u16>{32768, 16383, 0}));

    for (u32 flags : {0u, u32(cShaperMatrix::OutputIsDevice)}) {
        const cShaperMatrix xd(kIdentity, nullptr, flags);
        // With no device input the words double: 16384 gives 32768, while 32768 and those above
        // give 65536 or more and end at 65535. Neither side bit set acts like OutputIsDevice
        // alone.
        EXPECT_EQ(run(xd, 32768, 16384, 0), (std::vector<u16>{65535, 32768, 0})) << flags;
        EXPECT_EQ(run(xd, 40000, 65535, 32769), (std::vector<u16>{65535, 65535, 65535})) << flags;
    }
    // Only the two side bits of the requested flags are kept.
    const cShaperMatrix kept(kIdentity, nullptr, 0xFFu);
    EXPECT_EQ(kept.flags, u32(cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice));
}

TEST(ShaperMatrix, XYZOutputLimits) {
    const float big[9] = {3, 0, 0, 0, -1, 0, 0, 0, 0.5f};
    const cShaperMatrix s(big, nullptr, cShaperMatrix::InputIsDevice);
    ASSERT_TRUE(s.flags & cShaperMatrix::HasMatrix);
    const std::vector<u16> out = run(s, 50000, 1000, 65535);
    EXPECT_EQ(out[0], 65535);  // 3 x 50000 in fixed point is beyond 131072
    EXPECT_EQ(out[1], 0);      // negative
    EXPECT_EQ(out[2], 16384);
}

TEST(ShaperMatrix, MatrixCloseToTheIdentity) {
    // Entries within 0.000009 of the identity count as equal to it: HasMatrix stays clear and the
    // stored matrix is the exact identity, not the rounded input. At 0.00002 off, the matrix is
    // kept, and 1.00002 x 65536 = 65537.3 is stored as 65537.
    const float close[9] = {1.000009f, 0.000009f, 0, 0, 0.999991f, 0, -0.000009f, 0, 1};
    const cShaperMatrix a(close, nullptr, cShaperMatrix::InputIsDevice);
    EXPECT_FALSE(a.flags & cShaperMatrix::HasMatrix);
    EXPECT_EQ(a.matrix[0][0], 65536);
    EXPECT_EQ(a.matrix[0][1], 0);

    const float off[9] = {1.00002f, 0, 0, 0, 1, 0, 0, 0, 1};
    const cShaperMatrix b(off, nullptr, cShaperMatrix::InputIsDevice);
    EXPECT_TRUE(b.flags & cShaperMatrix::HasMatrix);
    EXPECT_EQ(b.matrix[0][0], 65537);
    EXPECT_EQ(b.matrix[1][1], 65536);

    // Entries beyond the 32-bit range are held at its ends; converting such a float to an integer
    // without that would be undefined.
    const float negative[9] = {-0.5f, 0.25f, 1e10f, 0, 1, 0, 0, 0, -1e10f};
    const cShaperMatrix c(negative, nullptr, 0);
    EXPECT_EQ(c.matrix[0][0], -32768);
    EXPECT_EQ(c.matrix[0][1], 16384);
    EXPECT_EQ(c.matrix[0][2], INT32_MAX);
    EXPECT_EQ(c.matrix[2][2], INT32_MIN);
}

TEST(ShaperMatrix, StraightCurvesAreDropped) {
    const sToneCurve ramps[3] = {ramp(256), ramp(256), ramp(256)};
    const cShaperMatrix dropped(kIdentity, ramps, cShaperMatrix::InputIsDevice);
    EXPECT_FALSE(dropped.flags & cShaperMatrix::HasCurves);
    for (const auto& t : dropped.curves)
        EXPECT_TRUE(t.empty());

    sToneCurve third[3] = {ramp(256), ramp(256), ramp(256)};
    third[2].table[100] += 4;
    const cShaperMatrix kept(kIdentity, third, cShaperMatrix::InputIsDevice);
    EXPECT_TRUE(kept.flags & cShaperMatrix::HasCurves);
    EXPECT_EQ(kept.curves[0].size(), 256u);
    EXPECT_EQ(kept.curves[2][100], third[2].table[100]);
    EXPECT_EQ(kept.curveDomain.nEntries, 256u);
    EXPECT_EQ(kept.curveDomain.domain, 255u);

    struct Row {
        int delta;
        bool linear;
    };
    // An entry may stray from the straight line by 3 and still count as straight; 4 in either
    // direction bends it.
    for (const Row& row : {Row{3, true}, Row{-3, true}, Row{4, false}, Row{-4, false}}) {
        sToneCurve c = ramp(1024);
        c.table[500] = u16(c.table[500] + row.delta);
        EXPECT_EQ(isLinearCurve(c.table), row.linear) << row.delta;
    }
    // A single entry is held against 0 with the same tolerance, so {3} is straight and {4} is not.
    EXPECT_TRUE(isLinearCurve({}));
    EXPECT_TRUE(isLinearCurve({3}));
    EXPECT_FALSE(isLinearCurve({4}));
    // Empty tables count as straight; the input curves go the same way.
    const sToneCurve empty[3];
    const cShaperMatrix none(kIdentity, empty, ramps,
                             cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
    EXPECT_EQ(none.flags & 7u, 0u);
}

TEST(ShaperMatrix, CurveSetsOfUnequalLengthAreRefused) {
    CmmCriticals log;
    sToneCurve curves[3] = {ramp(256), ramp(256), ramp(1024)};
    // Bends the first curve, so the set can't be dropped as straight and its unequal lengths have
    // to be met.
    curves[0].table[10] = 0;
    const cShaperMatrix s(kIdentity, curves, cShaperMatrix::InputIsDevice);
    EXPECT_FALSE(s.isValid());
    EXPECT_EQ(log.messages().size(), 1u);
}

TEST(ShaperMatrix, EveryRoutineFollowsItsFormula) {
    std::mt19937 rng(112);
    std::uniform_int_distribution<int> value(0, 65535);
    std::uniform_real_distribution<float> entry(-0.4f, 1.4f);
    struct Kind {
        int kind;
        u32 sideFlags;
        u32 bitsMask;
    };
    // bitsMask lists the steps a kind can have; input curves exist only between two device sides.
    // The last two rows expect the same formula, as a stage with no side bit also puts out device
    // values.
    const Kind kinds[] = {
        {0, cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice, 7},
        {1, cShaperMatrix::InputIsDevice, 3},
        {2, 0, 3},
        {2, cShaperMatrix::OutputIsDevice, 3},
    };
    int routines = 0;
    for (const Kind& k : kinds) {
        for (u32 bits = 0; bits <= k.bitsMask; ++bits) {
            float m[9];
            for (float& e : m)
                e = entry(rng);
            const sToneCurve in[3] = {randomCurve(rng, 33), randomCurve(rng, 33), randomCurve(rng, 33)};
            const sToneCurve out[3] = {randomCurve(rng, 4096), randomCurve(rng, 4096), randomCurve(rng, 4096)};
            const cShaperMatrix s(bits & 1 ? m : kIdentity, bits & 4 ? in : nullptr, bits & 2 ? out : nullptr,
                                  k.sideFlags);
            // The constructor derives these bits from its arguments. If a random set were dropped
            // as straight, the reference would apply a step the stage lacks.
            ASSERT_EQ(s.flags & k.bitsMask, bits);
            ASSERT_TRUE(s.isValid());
            ++routines;
            for (int i = 0; i < 3000; ++i) {
                // A random draw seldom hits 65535, the one value the curves treat apart, so every
                // seventh colour puts it in the third channel.
                const u16 x[3] = {u16(value(rng)), u16(value(rng)), u16(i % 7 == 0 ? 65535 : value(rng))};
                ASSERT_EQ(run(s, x[0], x[1], x[2]), reference(s, k.kind, bits, x))
                    << "kind " << k.kind << " bits " << bits << " input " << x[0] << " " << x[1] << " " << x[2];
            }
        }
    }
    EXPECT_EQ(routines, 8 + 4 + 4 + 4);
}

// The planes of device colours into XYZ give each colour what the routine
// gives it, for each of the four device-to-XYZ routines, in counts around
// the runs of 64 the planes go in; the other kinds refuse them and leave
// them as they are.
TEST(ShaperMatrix, XYZPlanesGiveTheRoutinesValues) {
    std::mt19937 rng(121);
    std::uniform_int_distribution<int> value(0, 65535);
    std::uniform_real_distribution<float> entry(-0.4f, 1.4f);
    for (u32 bits = 0; bits < 4; ++bits) {
        float m[9];
        for (float& e : m)
            e = entry(rng);
        const sToneCurve curves[3] = {randomCurve(rng, 4096), randomCurve(rng, 4096), randomCurve(rng, 4096)};
        const cShaperMatrix s(bits & 1 ? m : kIdentity, bits & 2 ? curves : nullptr, cShaperMatrix::InputIsDevice);
        ASSERT_EQ(s.flags & 3u, bits);
        for (u32 count : {0u, 1u, 63u, 64u, 65u, 200u}) {
            std::vector<u16> planes[3];
            // One element more than count, as a guard that must stay unchanged, and with a count
            // of 0 still a real address for the row pointers.
            for (u32 i = 0; i < count + 1; ++i)
                for (u32 k = 0; k < 3; ++k)
                    planes[k].push_back(u16(i % 9 == 0 ? 65535 : value(rng)));
            // Copied first, since the planes are overwritten in place and the routine needs the
            // original colours.
            const std::vector<u16> in[3] = {planes[0], planes[1], planes[2]};
            u16* const rows[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
            ASSERT_TRUE(s.evalToXYZPlanes(rows, count));
            for (u32 i = 0; i < count; ++i) {
                const std::vector<u16> want = run(s, in[0][i], in[1][i], in[2][i]);
                ASSERT_EQ((std::vector<u16>{planes[0][i], planes[1][i], planes[2][i]}), want)
                    << "bits " << bits << ", count " << count << ", colour " << i;
            }
            // Nothing past the count.
            for (u32 k = 0; k < 3; ++k)
                EXPECT_EQ(planes[k][count], in[k][count]);
        }
    }
    const cShaperMatrix deviceToDevice(kIdentity, nullptr,
                                       cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice);
    const cShaperMatrix xyzToDevice(kIdentity, nullptr, 0);
    for (const cShaperMatrix* s : {&deviceToDevice, &xyzToDevice}) {
        u16 x = 1000, y = 2000, z = 3000;
        u16* const rows[3] = {&x, &y, &z};
        EXPECT_FALSE(s->evalToXYZPlanes(rows, 1));
        EXPECT_EQ(x, 1000);
    }
}

// The planes at every level the kit can be capped at against the routine
// colour by colour: curves of two entries to a full 16-bit domain, falling
// ones among them, matrices with negative entries and entries so large that
// the fixed-point sums leave 32 bits; every value of each input in calls of
// every length up to 300, across the runs the planes go in, and near-grey
// colours beside spread ones.
TEST(ShaperMatrix, XYZPlanesGiveTheRoutinesValuesAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    std::mt19937 rng(4121);
    struct Case {
        const char* name;
        u32 entries;
        bool falling;
        float low, high;  // matrix entries drawn from this range
    };
    // 3000 x 65536 is near 2 x 10^8, and times a sample of 65535 it is far beyond 32 bits. 30000 x
    // 65536 is 1966080000, still below the 2147483647 at which an entry would be held.
    const Case cases[] = {
        {"two entries", 2, false, -0.4f, 1.4f},     {"three falling", 3, true, -0.4f, 1.4f},
        {"4096 entries", 4096, false, -0.4f, 1.4f}, {"full domain", 65536, false, -0.4f, 1.4f},
        {"large entries", 1024, true, -3000.0f, 3000.0f}, {"huge entries", 256, false, -30000.0f, 30000.0f},
    };
    std::uniform_int_distribution<int> value(0, 65535), offset(-300, 300);
    for (const Case& c : cases) {
        float m[9];
        std::uniform_real_distribution<float> entry(c.low, c.high);
        for (float& e : m)
            e = entry(rng);
        sToneCurve curves[3] = {randomCurve(rng, c.entries), randomCurve(rng, c.entries),
                                randomCurve(rng, c.entries)};
        if (c.falling)
            for (sToneCurve& t : curves)
                std::sort(t.table.begin(), t.table.end(), [](u16 a, u16 b) { return a > b; });
        const cShaperMatrix s(m, curves, cShaperMatrix::InputIsDevice);
        ASSERT_EQ(s.flags & 3u, 3u) << c.name;
        // Each input runs through all its values, the others near it (grey)
        // or anywhere (spread).
        std::vector<u16> planes[3];
        // Gives 3 x 65536 colours. Even v puts the other two channels within 300 of v, clamped to
        // the 16-bit range; odd v draws them anywhere.
        for (u32 k = 0; k < 3; ++k)
            for (u32 v = 0; v < 65536; ++v)
                for (u32 j = 0; j < 3; ++j) {
                    const int grey = int(v) + offset(rng);
                    const u16 other = v % 2 ? u16(value(rng)) : u16(grey < 0 ? 0 : (grey > 65535 ? 65535 : grey));
                    planes[j].push_back(j == k ? u16(v) : other);
                }
        const u32 count = u32(planes[0].size());
        const std::vector<u16> in[3] = {planes[0], planes[1], planes[2]};
        std::vector<u16> want(3 * std::size_t(count));
        for (u32 i = 0; i < count; ++i) {
            const std::vector<u16> w = run(s, in[0][i], in[1][i], in[2][i]);
            std::copy(w.begin(), w.end(), &want[3 * std::size_t(i)]);
        }
        for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
            Kit::Testing::ScopedSimdMax cap(level);
            SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(int(level)));
            std::vector<u16> out[3] = {in[0], in[1], in[2]};
            // Call lengths go from 1 to 300 and start again at 1, so the calls begin at many
            // offsets and the runs are cut in many places; min trims the last call to what is
            // left.
            for (u32 first = 0, length = 1; first < count; length = length % 300 + 1) {
                const u32 n = std::min(length, count - first);
                u16* const rows[3] = {out[0].data() + first, out[1].data() + first, out[2].data() + first};
                ASSERT_TRUE(s.evalToXYZPlanes(rows, n));
                first += n;
            }
            for (u32 i = 0; i < count; ++i)
                ASSERT_TRUE(out[0][i] == want[3 * std::size_t(i)] && out[1][i] == want[3 * std::size_t(i) + 1] &&
                            out[2][i] == want[3 * std::size_t(i) + 2])
                    << "colour " << i << ": " << in[0][i] << " " << in[1][i] << " " << in[2][i];
        }
    }
}

TEST(ShaperMatrix, CopiesAndSwaps) {
    std::mt19937 rng(5);
    const float m[9] = {0.5f, 0.2f, 0.1f, 0.1f, 0.7f, 0.1f, 0, 0.1f, 0.8f};
    const sToneCurve c[3] = {randomCurve(rng, 64), randomCurve(rng, 64), randomCurve(rng, 64)};
    cShaperMatrix a(m, c, cShaperMatrix::InputIsDevice);
    const cShaperMatrix copy(a);
    EXPECT_EQ(run(copy, 100, 20000, 65535), run(a, 100, 20000, 65535));
    cShaperMatrix b;
    // b starts as a default stage, so after the swap a holds that invalid state and b the curves.
    // The assignment then fills a again and leaves b its own.
    b.swap(a);
    EXPECT_FALSE(a.isValid());
    EXPECT_EQ(run(b, 100, 20000, 65535), run(copy, 100, 20000, 65535));
    a = b;
    EXPECT_EQ(a.curves[1], c[1].table);
    EXPECT_EQ(run(a, 1, 2, 3), run(copy, 1, 2, 3));
}

TEST(ShaperMatrixDeathTest, InputCurvesNeedBothDeviceSides) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::mt19937 rng(6);
    const sToneCurve in[3] = {randomCurve(rng, 16), randomCurve(rng, 16), randomCurve(rng, 16)};
    // The message shows the flags in hex: c is input curves (4) with InputIsDevice (8), 14 is
    // input curves with OutputIsDevice (16). The curves are random because a straight set would be
    // dropped and leave bit 4 clear.
    EXPECT_DEATH(cShaperMatrix(kIdentity, in, nullptr, cShaperMatrix::InputIsDevice),
                 "Unexpected flag combination: c");
    EXPECT_DEATH(cShaperMatrix(kIdentity, in, nullptr, cShaperMatrix::OutputIsDevice),
                 "Unexpected flag combination: 14");
}
