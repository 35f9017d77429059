// Grid kernels and 16-bit curve primitives against a reference written from
// the fixed-point rules in plain, unoptimised form (all corners loaded, the
// tetrahedron picked from a table of rows, 64-bit or double arithmetic).

#include "cmm/Interpolation.h"
#include "cmm/InterpolationCore.h"

#include "cmm/CmmTestSupport.h"
#include "base/CpuFeatures.h"

#include <QString>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::CMM;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i64 = std::int64_t;

struct RefPos {
    i64 cell;
    i64 rest;
};

RefPos refPosition(u16 p, u32 d) {
    const i64 v = i64(p) * i64(d);
    const i64 f = v + (v + 32767) / 65535;
    return {f / 65536, f % 65536};
}

u16 wrap16(i64 v) {
    return static_cast<u16>(((v % 65536) + 65536) % 65536);
}

u16 refLerp(i64 l, i64 h, i64 r) {
    const double q = std::floor(double((h - l) * r + 32768) / 65536.0);
    return wrap16(l + i64(q));
}

// Corner index along one input: lower node, and upper unless the input is 65535.
struct RefAxis {
    i64 lo, hi, rest;
};
RefAxis refAxis(u16 in, const sInterpParams& p, int strideIndex) {
    const RefPos pos = refPosition(in, p.domain);
    const i64 step = p.strides[strideIndex];
    return {pos.cell * step, in == 65535 ? pos.cell * step : (pos.cell + 1) * step, pos.rest};
}

// The tetrahedra as rows: which rests must be ordered, and the corners whose
// differences weigh rx, ry and rz. Corners are written "abc" (x, y, z digits).
struct TetraRow {
    int first, second, third;  // rest indices 0 = x, 1 = y, 2 = z, in descending order
    const char* c1[2];
    const char* c2[2];
    const char* c3[2];
};
const TetraRow kTetraRows[] = {
    {0, 1, 2, {"100", "000"}, {"110", "100"}, {"111", "110"}},
    {0, 2, 1, {"100", "000"}, {"111", "101"}, {"101", "100"}},
    {2, 0, 1, {"101", "001"}, {"111", "101"}, {"001", "000"}},
    {1, 0, 2, {"110", "010"}, {"010", "000"}, {"111", "110"}},
    {1, 2, 0, {"111", "011"}, {"010", "000"}, {"011", "010"}},
    {2, 1, 0, {"111", "011"}, {"011", "001"}, {"001", "000"}},
};

i64 refCorner(const std::vector<u16>& grid, i64 base, const RefAxis a[3], const char* digits, int o) {
    i64 idx = base + o;
    for (int k = 0; k < 3; ++k)
        idx += digits[k] == '1' ? a[k].hi : a[k].lo;
    return grid[std::size_t(idx)];
}

u16 refThree(const sInterpParams& p, const u16* in, const std::vector<u16>& grid, i64 base, int o,
             bool tetrahedral) {
    const RefAxis a[3] = {refAxis(in[0], p, 2), refAxis(in[1], p, 1), refAxis(in[2], p, 0)};
    auto C = [&](const char* d) { return refCorner(grid, base, a, d, o); };
    if (!tetrahedral) {
        const u16 e = refLerp(refLerp(C("000"), C("100"), a[0].rest), refLerp(C("010"), C("110"), a[0].rest),
                              a[1].rest);
        const u16 f = refLerp(refLerp(C("001"), C("101"), a[0].rest), refLerp(C("011"), C("111"), a[0].rest),
                              a[1].rest);
        return refLerp(e, f, a[2].rest);
    }
    const i64 r[3] = {a[0].rest, a[1].rest, a[2].rest};
    for (const TetraRow& row : kTetraRows) {
        if (r[row.first] >= r[row.second] && r[row.second] >= r[row.third]) {
            const i64 sum = (C(row.c1[0]) - C(row.c1[1])) * r[0] + (C(row.c2[0]) - C(row.c2[1])) * r[1] +
                            (C(row.c3[0]) - C(row.c3[1])) * r[2];
            return wrap16(C("000") + (sum + 32767) / 65535);
        }
    }
    ADD_FAILURE() << "no tetrahedron";
    return 0;
}

// n inputs starting at in; the grid of this sub-grid begins at base.
u16 refKernel(const sInterpParams& p, const u16* in, int n, const std::vector<u16>& grid, i64 base, int o,
              bool tetrahedral) {
    if (n == 1) {
        const RefAxis x = refAxis(in[0], p, 0);
        return refLerp(grid[std::size_t(base + x.lo + o)], grid[std::size_t(base + x.hi + o)], x.rest);
    }
    if (n == 3)
        return refThree(p, in, grid, base, o, tetrahedral);
    if (n == 5) {
        const RefAxis a0 = refAxis(in[0], p, 4), a1 = refAxis(in[1], p, 3);
        auto T = [&](i64 s) { return refThree(p, in + 2, grid, base + s, o, true); };
        const u16 lower = refLerp(T(a0.lo + a1.lo), T(a0.lo + a1.hi), a1.rest);
        const u16 upper = refLerp(T(a0.hi + a1.lo), T(a0.hi + a1.hi), a1.rest);
        return refLerp(lower, upper, a0.rest);
    }
    const RefAxis a0 = refAxis(in[0], p, n - 1);
    return refLerp(refKernel(p, in + 1, n - 1, grid, base + a0.lo, o, true),
                   refKernel(p, in + 1, n - 1, grid, base + a0.hi, o, true), a0.rest);
}

std::vector<u16> randomGrid(const sInterpParams& p, std::mt19937& rng) {
    std::size_t nodes = 1;
    for (u32 k = 0; k < p.inputCount; ++k)
        nodes *= p.gridPoints;
    std::vector<u16> grid(nodes * p.outputCount);
    std::uniform_int_distribution<int> value(0, 65535);
    for (u16& v : grid)
        v = static_cast<u16>(value(rng));
    return grid;
}

void evalKernel(const sInterpParams& p, const u16* in, u16* out, const std::vector<u16>& grid) {
    const sInterpParams::KernelFn k = chooseRestoration(p);
    (p.*k)(in, out, grid.data());
}

// Inputs that hit every kind of position: nodes, the ends, random.
u16 interestingInput(std::mt19937& rng, u32 domain) {
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_int_distribution<int> value(0, 65535);
    switch (pick(rng)) {
    case 0: return 0;
    case 1: return 65535;
    case 2: {
        std::uniform_int_distribution<u32> node(0, domain);
        return static_cast<u16>(std::lround(node(rng) * 65535.0 / domain));
    }
    default: return static_cast<u16>(value(rng));
    }
}

} // namespace

TEST(Interpolation, SetFillsTheRecord) {
    sInterpParams p;
    p.set(33, 3, 3, false);
    EXPECT_EQ(p.gridPoints, 33u);
    EXPECT_EQ(p.inputCount, 3u);
    EXPECT_EQ(p.outputCount, 3u);
    EXPECT_EQ(p.domain, 32u);
    EXPECT_EQ(p.strides[0], 3u);
    EXPECT_EQ(p.strides[1], 99u);
    EXPECT_EQ(p.strides[2], 3267u);
    EXPECT_EQ(p.strides[3], 107811u);
    EXPECT_FALSE(p.tetrahedral);

    sInterpParams zero;
    zero.set(0, 3, 4, true);
    EXPECT_EQ(zero.domain, 0u);
    EXPECT_EQ(zero.strides[0], 4u);
    EXPECT_EQ(zero.strides[1], 0u);
    EXPECT_TRUE(zero.tetrahedral);

    sInterpParams other;
    other.set(17, 4, 2, true);
    p.swap(other);
    EXPECT_EQ(p.gridPoints, 17u);
    EXPECT_EQ(other.gridPoints, 33u);
    p.clear();
    EXPECT_EQ(p.gridPoints, 0u);
    EXPECT_EQ(p.strides[0], 0u);
    EXPECT_FALSE(p.tetrahedral);
}

TEST(Interpolation, ChooserPicksTheKernelOfEachInputCount) {
    const sInterpKernels& k = activeInterpKernels();
    struct Row {
        u32 inputs;
        bool tetrahedral;
        sInterpParams::KernelFn expected;
    };
    const Row rows[] = {
        {1, false, k.one},  {3, false, k.trilinear}, {3, true, k.tetrahedral}, {4, false, k.four},
        {5, true, k.five},  {6, false, k.six},       {7, false, k.seven},      {8, true, k.eight},
    };
    for (const Row& row : rows) {
        sInterpParams p;
        p.set(2, row.inputs, 1, row.tetrahedral);
        EXPECT_TRUE(chooseRestoration(p) == row.expected) << row.inputs;
        EXPECT_TRUE(hasRestoration(row.inputs));
    }
    for (u32 n : {0u, 2u, 9u, 16u})
        EXPECT_FALSE(hasRestoration(n)) << n;
}

TEST(InterpolationDeathTest, InputCountsWithoutKernelEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (u32 n : {0u, 2u, 9u}) {
        sInterpParams p;
        p.set(3, n, 3, true);
        const std::string message = "Unsupported restoration \\(" + std::to_string(n) + " channels\\)";
        EXPECT_DEATH(chooseRestoration(p), message) << n;
    }
}

TEST(Interpolation, KernelsMatchTheReference) {
    std::mt19937 rng(2812);
    struct Shape {
        u32 points, inputs, outputs;
        bool tetrahedral;
    };
    // Output counts cross the kernels' block size of 16.
    const Shape shapes[] = {
        {2, 1, 1, false},  {256, 1, 3, false}, {4096, 1, 1, false}, {33, 3, 3, false}, {33, 3, 3, true},
        {2, 3, 24, true},  {9, 3, 40, false},  {17, 4, 3, false},   {5, 4, 20, false}, {9, 5, 3, false},
        {3, 5, 17, true},  {6, 6, 4, false},   {4, 7, 3, false},    {3, 8, 2, true},   {2, 8, 33, false},
    };
    for (const Shape& s : shapes) {
        sInterpParams p;
        p.set(s.points, s.inputs, s.outputs, s.tetrahedral);
        const std::vector<u16> grid = randomGrid(p, rng);
        std::vector<u16> out(s.outputs);
        for (int trial = 0; trial < 400; ++trial) {
            u16 in[8];
            for (u32 k = 0; k < s.inputs; ++k)
                in[k] = interestingInput(rng, p.domain);
            evalKernel(p, in, out.data(), grid);
            for (u32 o = 0; o < s.outputs; ++o)
                ASSERT_EQ(out[o], refKernel(p, in, int(s.inputs), grid, 0, int(o), s.tetrahedral))
                    << "points " << s.points << " inputs " << s.inputs << " output " << o << " trial " << trial;
        }
    }
}

TEST(Interpolation, NodesGiveTheirValuesExactly) {
    std::mt19937 rng(77);
    for (u32 inputs : {1u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        for (bool tetrahedral : {false, true}) {
            sInterpParams p;
            // Domains that divide 65535, so that every node has an exact input.
            const u32 points = inputs <= 3 ? 18 : (inputs <= 5 ? 6 : 4);
            p.set(points, inputs, 5, tetrahedral);
            const std::vector<u16> grid = randomGrid(p, rng);
            std::uniform_int_distribution<u32> node(0, p.domain);
            for (int trial = 0; trial < 200; ++trial) {
                u16 in[8];
                std::size_t index = 0;
                for (u32 k = 0; k < inputs; ++k) {
                    const u32 c = node(rng);
                    in[k] = static_cast<u16>(c * 65535u / p.domain);
                    index = index * points + c;
                }
                u16 out[5];
                evalKernel(p, in, out, grid);
                for (u32 o = 0; o < 5; ++o)
                    ASSERT_EQ(out[o], grid[index * 5 + o]) << inputs << " inputs, trial " << trial;
            }
        }
    }
}

// The vector kernels at every level the kit can be capped at: the set the
// level allows is the one chosen, and it gives the reference's values bit for
// bit. Output counts sit around the counts from which vectors are used and
// around the widths of 8 and 16 lanes; grids of only 0 and 65535 push the
// blends and tetrahedral sums to their largest magnitudes of either sign.
TEST(Interpolation, VectorKernelsMatchTheReferenceAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    struct Shape {
        u32 points, inputs;
        bool tetrahedral;
        std::vector<u32> outputs;
    };
    const Shape shapes[] = {
        {17, 1, false, {7, 8, 9, 15, 16, 17, 24, 31, 40}},
        {5, 3, false, {23, 24, 25, 31, 32, 33, 40, 47, 48, 49}},
        {5, 3, true, {23, 24, 25, 31, 32, 33, 40, 47, 48, 49}},
        {4, 4, false, {7, 8, 9, 16, 17, 24, 25}},
        {3, 5, true, {7, 8, 9, 16, 23, 24}},
        {3, 6, false, {8, 17, 24}},
        {2, 7, false, {8, 16, 25}},
        {3, 8, true, {8, 9, 24}},
    };
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Ssse3,
                               Kit::SimdMax::Sse41, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        const sInterpKernels* expected = &scalarInterpKernels();
        if (Kit::hasFeatures(Kit::kAvx2) && Detail::avx2InterpKernels())
            expected = Detail::avx2InterpKernels();
        else if (Kit::hasFeatures(Kit::kSse2) && Detail::sse2InterpKernels())
            expected = Detail::sse2InterpKernels();
        ASSERT_EQ(&activeInterpKernels(), expected) << "level " << int(level);

        std::mt19937 rng(3000 + int(level));
        for (const Shape& s : shapes) {
            for (u32 outputs : s.outputs) {
                for (bool extremes : {false, true}) {
                    sInterpParams p;
                    p.set(s.points, s.inputs, outputs, s.tetrahedral);
                    std::vector<u16> grid = randomGrid(p, rng);
                    if (extremes)
                        for (u16& v : grid)
                            v = (v & 1) ? 65535 : 0;
                    std::vector<u16> out(outputs);
                    for (int trial = 0; trial < 150; ++trial) {
                        u16 in[8];
                        for (u32 k = 0; k < s.inputs; ++k)
                            in[k] = interestingInput(rng, p.domain);
                        evalKernel(p, in, out.data(), grid);
                        for (u32 o = 0; o < outputs; ++o)
                            ASSERT_EQ(out[o], refKernel(p, in, int(s.inputs), grid, 0, int(o), s.tetrahedral))
                                << "level " << int(level) << " inputs " << s.inputs << " outputs " << outputs
                                << " output " << o << " trial " << trial << (extremes ? " extremes" : "");
                    }
                }
            }
        }
    }
}

TEST(Interpolation, LinearInterp16ReadsTheTable) {
    std::vector<u16> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<u16>(i * 257);
    const sCurveDomain curve(256);
    EXPECT_EQ(linearInterp16(curve, 0, table.data()), 0);
    EXPECT_EQ(linearInterp16(curve, 65535, table.data()), 65535);
    for (u32 v = 0; v < 65536; ++v) {
        const RefPos pos = refPosition(u16(v), 255);
        const u16 expected = v == 65535 ? table[255]
                                        : refLerp(table[std::size_t(pos.cell)], table[std::size_t(pos.cell + 1)],
                                                  pos.rest);
        ASSERT_EQ(linearInterp16(curve, u16(v), table.data()), expected) << v;
        std::uint32_t wide = 0xDEADBEEF;
        linearInterp16(curve, u16(v), table.data(), &wide);
        ASSERT_EQ(wide, expected);
    }

    // A table of one entry only ever reads that entry.
    const std::vector<u16> single = {1234};
    for (u16 v : {u16(0), u16(1), u16(40000), u16(65535)})
        EXPECT_EQ(linearInterp16(sCurveDomain(1), v, single.data()), 1234) << v;
}

TEST(Interpolation, ReverseOfTheIdentityIsExact) {
    std::vector<u16> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<u16>(i * 257);
    const sCurveDomain curve(256);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(reverseLinearInterp16(curve, u16(i * 257), table.data()), i * 257) << i;

    // Every value of a 4096-entry identity comes back within two units: the
    // search stops when its bounds meet, before probing the last candidate,
    // and a node that falls exactly on a table entry returns the probe above.
    std::vector<u16> fine(4096);
    for (int i = 0; i < 4096; ++i)
        fine[i] = static_cast<u16>(std::lround(i * 65535.0 / 4095.0));
    for (u32 v = 0; v < 65536; v += 7)
        ASSERT_NEAR(reverseLinearInterp16(sCurveDomain(4096), u16(v), fine.data()), double(v), 2.0) << v;
}

TEST(Interpolation, ReverseHandlesFlatEnds) {
    // Several leading zeros and trailing poles.
    std::vector<u16> table = {0, 0, 0, 10000, 30000, 50000, 65535, 65535, 65535};
    const sCurveDomain curve(u32(table.size()));
    EXPECT_EQ(reverseLinearInterp16(curve, 0, table.data()), 0);
    for (u16 v : {u16(10000), u16(20000), u16(40000), u16(50000)}) {
        const u16 x = reverseLinearInterp16(curve, v, table.data());
        // Going forward again lands within the slope of one step.
        EXPECT_NEAR(linearInterp16(curve, x, table.data()), double(v), 4.0) << v;
    }
    // A table that starts above 0 reverses 0 to 0.
    std::vector<u16> raised = {5000, 20000, 65535};
    EXPECT_EQ(reverseLinearInterp16(sCurveDomain(3), 0, raised.data()), 0);
    // Flat stretches in the middle fall back to the probe.
    std::vector<u16> flat = {0, 30000, 30000, 30000, 65535};
    const u16 x = reverseLinearInterp16(sCurveDomain(5), 30000, flat.data());
    EXPECT_EQ(linearInterp16(sCurveDomain(5), x, flat.data()), 30000);

    // One entry: nothing to divide by.
    const std::vector<u16> single = {0};
    EXPECT_EQ(reverseLinearInterp16(sCurveDomain(1), 0, single.data()), 0);
    (void)reverseLinearInterp16(sCurveDomain(1), 30000, single.data());
}

TEST(Interpolation, FixedMatrixRoundsAndShifts) {
    struct Row {
        std::int32_t m[9];
        std::int32_t v[3];
    };
    const Row rows[] = {
        {{65536, 0, 0, 0, 65536, 0, 0, 0, 65536}, {1, -7, 65536}},
        {{32768, 32768, 0, -65536, 0, 1, 3, 5, 7}, {3, 1, -99999}},
        {{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, 1, -1, 0}, {INT32_MAX, INT32_MAX, 5}},
        {{-1, -1, -1, 0, 0, 0, 0, 0, 0}, {32767, 0, 0}},
    };
    for (const Row& row : rows) {
        std::int32_t out[3];
        evalFixedMatrix(out, row.m, row.v);
        for (int i = 0; i < 3; ++i) {
            // Two's complement sum, floor division by 65536, low 32 bits.
            __int128 sum = 32768;
            for (int j = 0; j < 3; ++j)
                sum += __int128(row.m[3 * i + j]) * row.v[j];
            __int128 q = sum / 65536;
            if (sum % 65536 != 0 && sum < 0)
                q -= 1;
            EXPECT_EQ(out[i], static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(q))))
                << i;
        }
    }
}

TEST(Interpolation, GridNodeIndex) {
    sInterpParams p;
    p.set(33, 3, 3, true);
    const u16 last[3] = {65535, 65535, 65535};
    EXPECT_EQ(gridNodeIndex(p, last, 3), 32 * 3267 + 32 * 99 + 32 * 3);
    const u16 first[3] = {0, 0, 0};
    EXPECT_EQ(gridNodeIndex(p, first, 3), 0);
    const u16 mixed[3] = {65535, 0, 0};
    EXPECT_EQ(gridNodeIndex(p, mixed, 3), 32 * 3267);
    // 2048 is node 1 only in exact arithmetic; in single precision it is not.
    const u16 near[3] = {0, 0, 2048};
    EXPECT_EQ(gridNodeIndex(p, near, 3), -1);
    const u16 between[3] = {32896, 0, 0};
    EXPECT_EQ(gridNodeIndex(p, between, 3), -1);
    const u16 one[1] = {65535};
    EXPECT_EQ(gridNodeIndex(p, one, 1), 32 * 3);

    sInterpParams four;
    four.set(18, 4, 4, true);
    const u16 cmyk[4] = {3855, 0, 65535, 7710};
    EXPECT_EQ(gridNodeIndex(four, cmyk, 4), 1 * 4 * 18 * 18 * 18 + 17 * 4 * 18 + 2 * 4);
}

TEST(Interpolation, GridNodeIndexRefusesOtherChannelCounts) {
    sInterpParams p;
    p.set(33, 3, 3, true);
    const u16 colour[4] = {0, 0, 0, 0};
    for (u32 channels : {0u, 2u, 5u}) {
        ZelvoTest::CmmCriticals log;
        EXPECT_EQ(gridNodeIndex(p, colour, channels), -1);
        const auto messages = log.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].find("(internal) " + std::to_string(channels) + " Channels are not supported on PatchLUT"),
                  std::string::npos);
    }
}

// Node grids: a three-input grid of one to four outputs laid out four values
// a node, and the row kernel over it at every level against the reference of
// the grid it came from, zeros after its outputs, with the lower node of
// each pixel and whether the pixel lies on it. Rows cross the kernels' block
// of 64 and the widths of 4 and 8 lanes; grids of only 0 and 65535 push the
// sums to their largest magnitudes.
TEST(Interpolation, NodeRowsMatchTheReferenceAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    struct Shape {
        u32 points, outputs;
    };
    const Shape shapes[] = {{2, 3}, {3, 1}, {5, 2}, {17, 4}, {33, 3}, {7, 4}};
    const u32 lengths[] = {1, 3, 4, 5, 8, 9, 63, 64, 65, 130};
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        std::mt19937 rng(4100 + int(level));
        for (const Shape& s : shapes) {
            for (bool extremes : {false, true}) {
                sInterpParams p;
                p.set(s.points, 3, s.outputs, true);
                std::vector<u16> grid = randomGrid(p, rng);
                if (extremes)
                    for (u16& v : grid)
                        v = (v & 1) ? 65535 : 0;
                sNodeGrid nodes;
                nodes.layOut(p, grid.data(), grid.size());
                ASSERT_TRUE(nodes.isValid());
                ASSERT_EQ(nodes.outputCount, s.outputs);
                for (u32 length : lengths) {
                    std::vector<u16> planes[3];
                    for (std::vector<u16>& plane : planes)
                        for (u32 i = 0; i < length; ++i)
                            plane.push_back(interestingInput(rng, p.domain));
                    const u16* const rows[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
                    std::vector<u16> out(4 * std::size_t(length) + 4, 0xBEEF);
                    std::vector<u32> lower(length + 1, 0xDEADBEEFu);
                    activeInterpKernels().tetrahedralNodeRows(nodes, rows, length, out.data(), lower.data());
                    for (u32 i = 0; i < length; ++i) {
                        const u16 in[3] = {planes[0][i], planes[1][i], planes[2][i]};
                        for (u32 o = 0; o < 4; ++o) {
                            const u16 expected =
                                o < s.outputs ? refKernel(p, in, 3, grid, 0, int(o), true) : u16(0);
                            ASSERT_EQ(out[4 * i + o], expected)
                                << "level " << int(level) << " points " << s.points << " length " << length
                                << " pixel " << i << " output " << o << (extremes ? " extremes" : "");
                        }
                        const RefPos x = refPosition(in[0], p.domain), y = refPosition(in[1], p.domain),
                                     z = refPosition(in[2], p.domain);
                        const u32 node = u32((x.cell * s.points + y.cell) * s.points + z.cell);
                        const bool onNode = x.rest == 0 && y.rest == 0 && z.rest == 0;
                        ASSERT_EQ(lower[i], node | (onNode ? kOnNode : 0u)) << "pixel " << i;
                    }
                    // Nothing after the row.
                    for (u32 k = 4 * length; k < out.size(); ++k)
                        ASSERT_EQ(out[k], 0xBEEF);
                    ASSERT_EQ(lower[length], 0xDEADBEEFu);
                    // Without the lower nodes asked for, the same outputs.
                    std::vector<u16> again(out.size(), 0xBEEF);
                    activeInterpKernels().tetrahedralNodeRows(nodes, rows, length, again.data(), nullptr);
                    ASSERT_EQ(again, out);
                }
            }
        }
    }
}

TEST(Interpolation, NodeGridsOnlyForThreeInputsAndUpToFourOutputs) {
    std::mt19937 rng(5);
    struct Shape {
        u32 points, inputs, outputs;
        bool valid;
    };
    // The refused shapes are refused before any value is read.
    const Shape shapes[] = {{33, 3, 3, true},  {2, 3, 4, true},   {3, 3, 1, true},   {33, 3, 5, false},
                            {33, 4, 4, false}, {17, 1, 3, false}, {256, 3, 1, false}};
    for (const Shape& s : shapes) {
        sInterpParams p;
        p.set(s.points, s.inputs, s.outputs, true);
        std::size_t count = s.outputs;
        for (u32 k = 0; k < s.inputs; ++k)
            count *= s.points;
        std::vector<u16> grid(std::min<std::size_t>(count, 1u << 20), 7);
        sNodeGrid nodes;
        nodes.layOut(p, grid.data(), count);
        EXPECT_EQ(nodes.isValid(), s.valid) << s.points << " " << s.inputs << " " << s.outputs;
        if (nodes.isValid()) {
            EXPECT_EQ(nodes.nodes.size(), 4 * count / s.outputs);
            EXPECT_EQ(nodes.nodes[0], 7);
            EXPECT_EQ(nodes.nodes[3], s.outputs == 4 ? 7 : 0);
        }
    }
    // Too few values for the grid: none.
    sInterpParams p;
    p.set(5, 3, 3, true);
    std::vector<u16> grid = randomGrid(p, rng);
    sNodeGrid nodes;
    nodes.layOut(p, grid.data(), grid.size() - 1);
    EXPECT_FALSE(nodes.isValid());
}
