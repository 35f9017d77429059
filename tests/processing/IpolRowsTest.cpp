// The interpolation row kernels (by a mask, by one weight, by mask times
// opacity): the lane arithmetic they are made of, documented values, every
// member against the operators' scalar rows, the frame's edges and the
// operators' choice by width.

#include "processing/BlendNormalInstances.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/NormalBlendRows.h"
#include "processing/NormalBlendRowsImpl.h"

#include "base/CpuFeatures.h"
#include "base/RawIntLanes.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

std::uint32_t floatBits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// --- samples of runtime types ------------------------------------------------

using ZelvoTest::loadSample;
using ZelvoTest::storeSample;

// Samples of one type in rows 64 elements apart, 16-byte aligned.
struct Plane {
    int code;
    std::vector<unsigned char> bytes;
    Plane(int c, const std::vector<double>& v) : code(c), bytes(v.size() * 4 + 64) {
        for (std::size_t i = 0; i < v.size(); ++i)
            storeSample(code, v[i], data() + i * elementSize(code));
    }
    unsigned char* data() {
        const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(bytes.data());
        return bytes.data() + ((16 - (p & 15)) & 15);
    }
    double at(std::size_t i) { return loadSample(code, data() + i * elementSize(code)); }
};

struct Codes {
    int d, x, y, m;
};
enum class Family { Mask, Const, MaskOpacity };

// One call of an entry on runtime codes: w is the weight of the one-weight
// family (in its type W) or the opacity (in P).
template <int D, int X, int Y, int M>
void callEntry(Family f, const int* size, double w, void* dst, const void* x, const void* y, const void* m) {
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    using TM = Kit::TypeOf<M>;
    TD* d = static_cast<TD*>(dst);
    const TX* px = static_cast<const TX*>(x);
    const TY* py = static_cast<const TY*>(y);
    if (f == Family::Mask) {
        Simd::ipolRowsMask<D, X, Y, M>(size, d, px, py, static_cast<const TM*>(m));
    } else if (f == Family::Const) {
        if constexpr (M == -3)
            Simd::ipolRowsConst<D, X, Y, M>(size, d, px, py, float(w));
        else
            Simd::ipolRowsConst<D, X, Y, M>(size, unsigned(w), d, px, py);
    } else {
        if constexpr (Simd::mixWorkingCode(X, Y, M) == -3)
            Simd::ipolRowsMaskOpacity<D, X, Y, M>(size, d, px, py, static_cast<const TM*>(m), float(w));
        else
            Simd::ipolRowsMaskOpacity<D, X, Y, M>(size, unsigned(w), d, px, py, static_cast<const TM*>(m));
    }
}

using EntryFn = void (*)(Family, const int*, double, void*, const void*, const void*, const void*);
template <int D, int X, int Y, int M>
constexpr EntryFn entryOf() {
    return &callEntry<D, X, Y, M>;
}
int codeIndex(int c) {
    return -c - 1;
}
// The entries by (d, x, y, m) codes.
EntryFn entry(const Codes& k) {
#define ZELVO_TEST_ENTRY(D, X, Y, M) entryOf<D, X, Y, M>(),
    static const EntryFn table[] = {ZELVO_MIX_INPUT_TRIPLES(ZELVO_TEST_ENTRY, -1)
                                        ZELVO_MIX_INPUT_TRIPLES(ZELVO_TEST_ENTRY, -2)
                                            ZELVO_MIX_INPUT_TRIPLES(ZELVO_TEST_ENTRY, -3)};
#undef ZELVO_TEST_ENTRY
    return table[codeIndex(k.d) * 27 + codeIndex(k.x) * 9 + codeIndex(k.y) * 3 + codeIndex(k.m)];
}

// One element of one entry, the weight or opacity w, 16 copies of it.
double runOne(const Codes& k, Family f, double x, double y, double m, double w = 0) {
    const int size[2] = {16, 1};
    Plane px(k.x, std::vector<double>(16, x)), py(k.y, std::vector<double>(16, y)), pm(k.m, std::vector<double>(16, m)),
        out(k.d, std::vector<double>(16, 0));
    entry(k)(f, size, w, out.data(), px.data(), py.data(), pm.data());
    for (int i = 1; i < 16; ++i)
        EXPECT_EQ(floatBits(float(out.at(i))), floatBits(float(out.at(0))));
    return out.at(0);
}

// n samples of a code: any 8-bit value; 16-bit values, every eighth one a
// widened 8-bit value; floats in and a little past 0..1 with specials (signed
// zeros, NaN, infinity, values past 1 and below 0).
std::vector<double> variedValues(std::mt19937& rng, int code, int n) {
    std::vector<double> v(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (code == -1)
            v[i] = rng() & 255;
        else if (code == -2)
            v[i] = (i & 7) == 0 ? double((rng() & 255) * 257) : double(rng() & 65535);
        else {
            const int pick = int(rng() % 40);
            const float specials[] = {0.0f, 1.0f, 0.5f, -0.0f, 1.5f, -0.25f, 2.5f / 255.0f, kNaN, kInf, 1.0001f};
            v[i] = pick < 10 ? specials[pick] : std::uniform_real_distribution<float>(-0.05f, 1.05f)(rng);
        }
    }
    return v;
}

// The three-input interpolation of k in a family over one area, at the
// active features into uncapped and capped at cap into capped (opacity 1
// for the mask family, else 0.6).
void runUncappedAndCapped(const Codes& k, Family family, const int* size, Plane& px, Plane& py, Plane& pm,
                          Kit::SimdMax cap, Plane& uncapped, Plane& capped) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(k.d, k.x, k.y, k.m);
    op->setOpacity(family == Family::Mask ? 1.0f : 0.6f);
    // The one weight comes from the first mask element; a weight of 0 or
    // full keeps an input without the rows.
    const void* uniform = family == Family::Const ? pm.data() : nullptr;
    op->prepare3(nullptr, nullptr, uniform);
    op->process3(uncapped.data(), px.data(), py.data(), pm.data(), size, 0);
    Kit::Testing::ScopedSimdMax scoped(cap);
    op->prepare3(nullptr, nullptr, uniform);
    op->process3(capped.data(), px.data(), py.data(), pm.data(), size, 0);
}

std::vector<Codes> allCodes() {
    std::vector<Codes> all;
    for (int d : {-1, -2, -3})
        for (int x : {-1, -2, -3})
            for (int y : {-1, -2, -3})
                for (int m : {-1, -2, -3})
                    all.push_back({d, x, y, m});
    return all;
}

} // namespace

// ---------------------------------------------------------------------------

// The rounding divisions and the interpolations of 8 and 16 bits, against
// their formulas: exhaustive where 16.7M inputs or fewer, else edges and a
// dense sample.
TEST(IpolRows, LaneArithmeticEqualsItsFormulas) {
    alignas(16) u16 lanes[8];
    alignas(16) std::uint32_t wide[4];
    // (s + 127) / 255 for every s up to 65408.
    for (std::uint32_t s = 0; s <= 65408; s += 8) {
        for (int i = 0; i < 8; ++i)
            lanes[i] = u16(std::min<std::uint32_t>(s + i, 65408));
        Kit::RawIntSse2::store(lanes, Kit::LaneDetail::divide255Rounded(Kit::RawIntSse2::load(lanes)));
        for (int i = 0; i < 8; ++i)
            ASSERT_EQ(lanes[i], (std::min<std::uint32_t>(s + i, 65408) + 127) / 255) << s + i;
    }
    // (s + 32767) / 65535: the quotient edges and a dense sample up to
    // 65535 * 65535 + 32767.
    const std::uint64_t top = 65535ull * 65535ull + 32767ull;
    std::vector<std::uint64_t> samples = {0, 1, 32767, 32768, top, top - 1};
    for (std::uint64_t q = 0; q <= 65535; ++q)
        for (std::int64_t e : {-32769, -32768, -32767, 32766, 32767})
            if (std::int64_t(q * 65535) + e >= 0 && q * 65535 + e <= top)
                samples.push_back(q * 65535 + std::uint64_t(e));
    for (std::uint64_t s = 0; s <= top; s += 2053)
        samples.push_back(s);
    for (std::size_t i = 0; i < samples.size(); i += 4) {
        for (int j = 0; j < 4; ++j)
            wide[j] = std::uint32_t(samples[std::min(i + j, samples.size() - 1)]);
        Kit::RawIntSse2::store32(wide, Kit::LaneDetail::divide65535Rounded(Kit::RawIntSse2::load32(wide)));
        for (int j = 0; j < 4; ++j)
            ASSERT_EQ(wide[j], (samples[std::min(i + j, samples.size() - 1)] + 32767) / 65535)
                << samples[std::min(i + j, samples.size() - 1)];
    }
    // lerp8 for all 16.7M (x, y, w); the lanes take different triples.
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y) {
            for (int w0 = 0; w0 < 256; w0 += 16) {
                Kit::Group16<u8> gx, gy, gw;
                alignas(16) u8 bx[16], by[16], bw[16], r[16];
                for (int i = 0; i < 16; ++i) {
                    bx[i] = u8(x);
                    by[i] = u8(y);
                    bw[i] = u8(w0 + i);
                }
                Kit::load(gx, bx);
                Kit::load(gy, by);
                Kit::load(gw, bw);
                Kit::store(r, Kit::lerpUnit(gx, gy, gw));
                for (int i = 0; i < 16; ++i) {
                    const int w = w0 + i;
                    if (r[i] != (w * y + (255 - w) * x + 127) / 255)
                        FAIL() << x << " " << y << " " << w << ": " << int(r[i]);
                }
            }
        }
    // lerp16: the midpoint, the endpoints, and a sample against the formula.
    std::mt19937 rng(76);
    for (int round = 0; round < 20000; ++round) {
        alignas(16) u16 bx[16], by[16], bw[16], r[16];
        for (int i = 0; i < 16; ++i) {
            bx[i] = u16(rng());
            by[i] = u16(rng());
            bw[i] = u16(rng());
        }
        if (round == 0) {
            bx[0] = 0, by[0] = 65535, bw[0] = 32768;
            bx[1] = 65535, by[1] = 0, bw[1] = 0;
            bx[2] = 65535, by[2] = 0, bw[2] = 65535;
            bx[3] = 12345, by[3] = 54321, bw[3] = 65535;
            bx[4] = 65535, by[4] = 65535, bw[4] = 40000;
        }
        Kit::Group16<u16> gx, gy, gw;
        Kit::load(gx, bx);
        Kit::load(gy, by);
        Kit::load(gw, bw);
        Kit::store(r, Kit::lerpUnit(gx, gy, gw));
        for (int i = 0; i < 16; ++i) {
            const std::uint64_t want = (std::uint64_t(by[i]) * bw[i] + std::uint64_t(65535 - bw[i]) * bx[i] + 32767) / 65535;
            ASSERT_EQ(r[i], want) << bx[i] << " " << by[i] << " " << bw[i];
        }
        if (round == 0) {
            EXPECT_EQ(r[0], 32768);
            EXPECT_EQ(r[1], 65535);
            EXPECT_EQ(r[2], 0);
            EXPECT_EQ(r[3], 54321);
            EXPECT_EQ(r[4], 65535);
        }
    }
}

// ipolRowsMask<-1,-1,-1,-1> for all 16.7M (x, y, m), 4096 a call.
TEST(IpolRows, EightBitMaskEqualsTheFormulaEverywhere) {
    if (Simd::simdLevel() < 1)
        GTEST_SKIP() << "row kernels capped off";
    alignas(16) u8 x[4096], y[4096], m[4096], out[4096];
    const int size[2] = {4096, 1};
    for (int xv = 0; xv < 256; ++xv)
        for (int y0 = 0; y0 < 256; y0 += 16) {
            for (int i = 0; i < 4096; ++i) {
                x[i] = u8(xv);
                y[i] = u8(y0 + (i >> 8));
                m[i] = u8(i);
            }
            Simd::ipolRowsMask<-1, -1, -1, -1>(size, out, x, y, m);
            for (int i = 0; i < 4096; ++i)
                if (out[i] != (m[i] * y[i] + (255 - m[i]) * x[i] + 127) / 255)
                    FAIL() << xv << " " << int(y[i]) << " " << int(m[i]) << ": " << int(out[i]);
        }
}

// The documented values of the three families, with the saturating inputs.
TEST(IpolRows, DocumentedValues) {
    if (Simd::simdLevel() < 1)
        GTEST_SKIP() << "row kernels capped off";
    struct Case {
        const char* name;
        Family family;
        Codes k;
        double x, y, m, w;  // w: the one weight or the opacity
        double want;
        bool bits;  // compare float bits
    } cases[] = {
        {"mask m 129 narrows to 0", Family::Mask, {-1, -1, -1, -2}, 0, 255, 129, 0, 0, false},
        {"mask m 130 narrows to 1", Family::Mask, {-1, -1, -1, -2}, 0, 255, 130, 0, 1, false},
        {"mask m 65535", Family::Mask, {-1, -1, -1, -2}, 0, 255, 65535, 0, 255, false},
        {"mask m 0.5", Family::Mask, {-1, -1, -1, -3}, 0, 255, 0.5, 0, 128, false},
        {"mask m 1.002 saturates", Family::Mask, {-1, -1, -1, -3}, 0, 255, 1.002, 0, 255, false},
        {"mask m -0.5 saturates", Family::Mask, {-1, -1, -1, -3}, 0, 255, -0.5, 0, 0, false},
        {"mask m NaN", Family::Mask, {-1, -1, -1, -3}, 0, 255, kNaN, 0, 0, false},
        {"mask m +inf", Family::Mask, {-1, -1, -1, -3}, 0, 255, kInf, 0, 255, false},
        {"mask m 1.0001 in 16 bits", Family::Mask, {-2, -2, -2, -3}, 0, 65535, 1.0001, 0, 65535, false},
        {"mask u16", Family::Mask, {-2, -2, -2, -2}, 1000, 60000, 30000, 0, 28008, false},
        {"mask u16 midpoint", Family::Mask, {-2, -2, -2, -2}, 0, 65535, 32768, 0, 32768, false},
        {"mask u16 near x", Family::Mask, {-2, -2, -2, -2}, 65535, 0, 1, 0, 65534, false},
        {"mask into u16", Family::Mask, {-2, -1, -1, -1}, 10, 200, 128, 0, 26985, false},
        {"float y 1.5 saturates", Family::Mask, {-2, -2, -3, -2}, 0, 1.5, 65535, 0, 65535, false},
        {"float y 1.5 saturates in 8 bits", Family::Mask, {-2, -1, -3, -1}, 0, 1.5, 255, 0, 65535, false},
        {"float y -0.1", Family::Mask, {-2, -1, -3, -1}, 0, -0.1, 255, 0, 0, false},
        {"float mask", Family::Mask, {-3, -3, -3, -3}, 0.1, 0.1, 0.2, 0, 0x3DCCCCCE, true},
        {"u8 into float", Family::Mask, {-3, -1, -1, -1}, 255, 0, 128, 0, 0x3EFEFF00, true},
        {"float by a u8 mask", Family::Mask, {-3, -3, -3, -1}, 1.0, 0.0, 128, 0, 0x3EFEFEFE, true},
        {"result 1.002 into u8", Family::Mask, {-1, -3, -3, -3}, 1.002, 1.002, 0.5, 0, 255, false},
        {"result -0.002 into u8", Family::Mask, {-1, -3, -3, -3}, -0.002, -0.002, 0.5, 0, 0, false},

        {"one weight", Family::Const, {-1, -1, -1, -1}, 10, 20, 0, 127, 15, false},
        {"one weight 129 of 16 bits", Family::Const, {-1, -1, -1, -2}, 10, 20, 0, 129, 10, false},
        {"one weight 65535", Family::Const, {-1, -1, -1, -2}, 10, 20, 0, 65535, 20, false},
        {"one weight, float y", Family::Const, {-2, -1, -3, -2}, 255, 0.5, 0, 32768, 49344, false},
        {"one weight into u8", Family::Const, {-1, -2, -2, -2}, 0, 65535, 0, 32768, 127, false},
        {"one float weight extrapolates", Family::Const, {-3, -3, -3, -3}, 0.2, 0.4, 0, 1.5, 0.5, false},
        {"a NaN weight into u8", Family::Const, {-1, -3, -3, -3}, 0.2, 0.4, 0, kNaN, 0, false},

        {"opacity 0 keeps x", Family::MaskOpacity, {-1, -1, -1, -1}, 77, 200, 255, 0, 77, false},
        {"opacity 0 keeps x in 16 bits", Family::MaskOpacity, {-1, -1, -1, -2}, 77, 200, 65535, 0, 77, false},
        {"opacity full, mask full", Family::MaskOpacity, {-1, -1, -1, -1}, 77, 200, 255, 255, 200, false},
        {"op 1 m 127: w 0", Family::MaskOpacity, {-1, -1, -1, -1}, 0, 255, 127, 1, 0, false},
        {"op 1 m 128: w 1", Family::MaskOpacity, {-1, -1, -1, -1}, 0, 255, 128, 1, 1, false},
        {"op 128", Family::MaskOpacity, {-1, -1, -1, -1}, 0, 255, 255, 128, 128, false},
        {"16-bit arithmetic", Family::MaskOpacity, {-2, -1, -1, -2}, 10, 250, 32768, 40000, 21394, false},
        {"16-bit arithmetic into f32", Family::MaskOpacity, {-3, -1, -1, -2}, 10, 250, 32768, 40000, 0.326451510,
         false},
        {"op 65536 acts as 0", Family::MaskOpacity, {-2, -1, -1, -2}, 10, 250, 32768, 65536, 2570, false},
        {"op 131071 acts as 65535", Family::MaskOpacity, {-2, -1, -1, -2}, 10, 250, 65535, 131071, 64250, false},
        {"r16 129 into u8", Family::MaskOpacity, {-1, -2, -2, -2}, 129, 0, 0, 65535, 0, false},
        {"r16 130 into u8", Family::MaskOpacity, {-1, -2, -2, -2}, 130, 0, 0, 65535, 1, false},
        {"float", Family::MaskOpacity, {-3, -3, -3, -3}, 0.2, 0.9, 0.5, 0.75, 0.462499976, false},
        {"float into u16", Family::MaskOpacity, {-2, -3, -3, -3}, 0.2, 0.9, 0.5, 0.75, 30310, false},
        {"float into u8", Family::MaskOpacity, {-1, -3, -3, -3}, 0.2, 0.9, 0.5, 0.75, 118, false},
        {"m 2 extrapolates", Family::MaskOpacity, {-3, -3, -3, -3}, 0.25, 0.5, 2, 1, 0.75, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double got = runOne(c.k, c.family, c.x, c.y, c.m, c.w);
        if (c.bits) {
            std::uint32_t want = std::uint32_t(c.want);
            EXPECT_EQ(floatBits(float(got)), want) << got;
        } else if (c.k.d == -3) {
            EXPECT_EQ(float(got), float(c.want));
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
    // A NaN weight stays NaN in f32.
    EXPECT_TRUE(std::isnan(runOne({-3, -3, -3, -3}, Family::Const, 0.2, 0.4, 0, kNaN)));
}

// Every member of the three families at the kernels' width against the
// operator's scalar rows on the same data: integer inputs bit for bit,
// float inputs brought into integers apart only where v * F is an exact
// half, float arithmetic equal (either zero for the other).
TEST(IpolRows, EveryMemberEqualsTheScalarRows) {
    if (Simd::simdLevel() < 1)
        GTEST_SKIP() << "row kernels capped off";
    std::mt19937 rng(77);
    const int n = 4096;
    auto values = [&](int code) { return variedValues(rng, code, n); };
    auto isHalf = [](double v, float f) {
        const float p = float(v) * f;
        return std::isfinite(p) && p - std::floor(p) == 0.5f;
    };
    for (const Codes& k : allCodes()) {
        const std::vector<double> xs = values(k.x), ys = values(k.y);
        std::vector<double> ms = values(k.m);
        // The one weight: neither 0 nor full, which keep an input unmixed.
        ms[0] = k.m == -1 ? 100 : (k.m == -2 ? 30000 : 0.3);
        Plane px(k.x, xs), py(k.y, ys), pm(k.m, ms);
        const int size[2] = {n, 1};
        for (Family family : {Family::Mask, Family::Const, Family::MaskOpacity}) {
            SCOPED_TRACE(testing::Message() << k.d << " " << k.x << " " << k.y << " " << k.m << " family "
                                            << int(family));
            Plane outKernel(k.d, std::vector<double>(n, 0)), outRows(k.d, std::vector<double>(n, 0));
            runUncappedAndCapped(k, family, size, px, py, pm, Kit::SimdMax::Scalar, outKernel, outRows);
            int wrong = 0;
            for (int i = 0; i < n; ++i) {
                const double a = outKernel.at(i), b = outRows.at(i);
                if (a == b || (std::isnan(a) && std::isnan(b)))
                    continue;
                const int mi = family == Family::Const ? 0 : i;
                const bool tie = (k.x == -3 && (isHalf(xs[i], 255.0f) || isHalf(xs[i], 65535.0f))) ||
                                 (k.y == -3 && (isHalf(ys[i], 255.0f) || isHalf(ys[i], 65535.0f))) ||
                                 (k.m == -3 && (isHalf(ms[mi], 255.0f) || isHalf(ms[mi], 65535.0f))) ||
                                 // A float result rounded into an integer destination.
                                 (k.d != -3 && k.x == -3 && k.y == -3 && std::fabs(a - b) <= 1);
                if (!tie && wrong++ < 3)
                    ADD_FAILURE() << "element " << i << " (" << xs[i] << ", " << ys[i] << ", " << ms[mi]
                                  << "): kernel " << a << " rows " << b;
            }
            ASSERT_EQ(wrong, 0);
        }
    }
}

// The operators' kernels at AVX2 against SSE2: every member of the three
// families gives the same bits at both (NaN for NaN), on one long row and on
// rows 64 apart.
TEST(IpolRows, EveryMemberIsTheSameAtSse2AndAvx2) {
    if (!Kit::hasFeatures(Kit::kAvx2))
        GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(79);
    const int n = 4096;
    auto values = [&](int code) { return variedValues(rng, code, n); };
    const int sizes[][2] = {{n, 1}, {48, 5}};
    for (const Codes& k : allCodes()) {
        std::vector<double> ms = values(k.m);
        ms[0] = k.m == -1 ? 100 : (k.m == -2 ? 30000 : 0.3);
        Plane px(k.x, values(k.x)), py(k.y, values(k.y)), pm(k.m, ms);
        for (const auto& size : sizes)
            for (Family family : {Family::Mask, Family::Const, Family::MaskOpacity}) {
                SCOPED_TRACE(testing::Message() << k.d << " " << k.x << " " << k.y << " " << k.m << " family "
                                                << int(family) << " width " << size[0]);
                Plane avx2(k.d, std::vector<double>(n, 0)), sse2(k.d, std::vector<double>(n, 0));
                runUncappedAndCapped(k, family, size, px, py, pm, Kit::SimdMax::Sse2, avx2, sse2);
                int wrong = 0;
                for (int i = 0; i < n; ++i) {
                    const double a = avx2.at(i), b = sse2.at(i);
                    const bool same = k.d == -3 ? floatBits(float(a)) == floatBits(float(b)) ||
                                                      (std::isnan(a) && std::isnan(b))
                                                : a == b;
                    if (!same && wrong++ < 3)
                        ADD_FAILURE() << "element " << i << ": AVX2 " << a << " SSE2 " << b;
                }
                ASSERT_EQ(wrong, 0);
            }
    }
}

// The frame: rows 64 apart with guard bytes around, misaligned operands,
// in place, a run of 4096, and no writes for a height of 0 or below.
TEST(IpolRows, FrameEdges) {
    std::mt19937 rng(78);
    constexpr int kStride = 64;
    auto buffer = [&](std::size_t n) {
        std::vector<u8> b(n + 64);
        for (u8& v : b)
            v = u8(rng());
        return b;
    };
    auto formula = [](int x, int y, int m) { return (m * y + (255 - m) * x + 127) / 255; };
    for (const auto& sz : std::vector<std::pair<int, int>>{{16, 8}, {64, 8}, {4096, 1}}) {
        const std::size_t span = std::size_t(kStride) * (sz.second - 1) + sz.first;
        std::vector<u8> x = buffer(span), y = buffer(span), m = buffer(span);
        std::vector<u8> out(span + 32, 0xA5);
        const int size[2] = {sz.first, sz.second};
        Simd::ipolRowsMask<-1, -1, -1, -1>(size, out.data() + 16, x.data(), y.data(), m.data());
        for (std::size_t i = 0; i < out.size(); ++i) {
            const std::size_t e = i - 16;
            const bool inside = i >= 16 && e < span && int(e % kStride) < sz.first;
            ASSERT_EQ(out[i], inside ? formula(x[e], y[e], m[e]) : 0xA5) << sz.first << " " << i;
        }
        // One pointer at a time 4 bytes off: the same bytes, for all three
        // families.
        const std::vector<u8> in[3] = {x, y, m};
        for (int moved = 0; moved < 4; ++moved) {
            std::vector<u8> b[4] = {buffer(span + 4), buffer(span + 4), buffer(span + 4), buffer(span + 4)};
            u8* p[4];
            for (int j = 0; j < 4; ++j) {
                u8* base = b[j].data() + ((16 - (reinterpret_cast<std::uintptr_t>(b[j].data()) & 15)) & 15);
                p[j] = base + (j == moved ? 4 : 0);
                if (j > 0)
                    std::memcpy(p[j], in[j - 1].data(), span);
            }
            Simd::ipolRowsMask<-1, -1, -1, -1>(size, p[0], p[1], p[2], p[3]);
            for (std::size_t e = 0; e < span; ++e)
                if (int(e % kStride) < sz.first) {
                    ASSERT_EQ(p[0][e], out[e + 16]) << "moved " << moved << " at " << e;
                }
            Simd::ipolRowsMaskOpacity<-1, -1, -1, -1>(size, 255u, p[0], p[1], p[2], p[3]);
            for (std::size_t e = 0; e < span; ++e)
                if (int(e % kStride) < sz.first) {
                    ASSERT_EQ(p[0][e], out[e + 16]) << "opacity, moved " << moved << " at " << e;
                }
            Simd::ipolRowsConst<-1, -1, -1, -1>(size, 51u, p[0], p[1], p[2]);
            for (std::size_t e = 0; e < span; ++e)
                if (int(e % kStride) < sz.first) {
                    ASSERT_EQ(p[0][e], formula(x[e], y[e], 51)) << "one weight, moved " << moved << " at " << e;
                }
        }
        // In place over x, and over y.
        std::vector<u8> overX = x, overY = y;
        Simd::ipolRowsMask<-1, -1, -1, -1>(size, overX.data(), overX.data(), y.data(), m.data());
        Simd::ipolRowsMask<-1, -1, -1, -1>(size, overY.data(), x.data(), overY.data(), m.data());
        for (std::size_t e = 0; e < span; ++e) {
            const bool inside = int(e % kStride) < sz.first;
            ASSERT_EQ(overX[e], inside ? out[e + 16] : x[e]) << e;
            ASSERT_EQ(overY[e], inside ? out[e + 16] : y[e]) << e;
        }
    }
    std::vector<u8> in = buffer(4096), out(4096, 0x5A);
    for (const auto& sz : std::vector<std::pair<int, int>>{{16, 0}, {16, -3}, {0, 4}}) {
        const int size[2] = {sz.first, sz.second};
        Simd::ipolRowsMask<-1, -1, -1, -1>(size, out.data(), in.data(), in.data(), in.data());
        Simd::ipolRowsConst<-1, -1, -1, -1>(size, 9u, out.data(), in.data(), in.data());
        Simd::ipolRowsMaskOpacity<-1, -1, -1, -1>(size, 9u, out.data(), in.data(), in.data(), in.data());
    }
    for (u8 v : out)
        ASSERT_EQ(v, 0x5A);
}

// Blend modes 3-5 and ipol3 modes 0-2 hand an area to the kernels at widths
// of at least 2 that are multiples of 16. A float x of 2.5/255 shows which
// path ran: the kernels take it into 8 bits as 2 (ties to even), the rows as
// 3, and with y 0 and weight 1 the result keeps that difference.
TEST(IpolRows, TheOperatorsTakeTheKernelsByWidth) {
    const float x = 2.5f / 255.0f;
    ZelvoTest::atEverySimdLevel([&] {
        const bool kernels = Simd::simdLevel() >= 1;
        for (const auto& c : std::vector<std::pair<std::pair<int, int>, bool>>{
                 {{16, 1}, true}, {{48, 3}, true}, {{4096, 1}, true}, {{17, 1}, false}, {{40, 2}, false},
                 {{1, 1}, false}}) {
            const int size[2] = {c.first.first, c.first.second};
            const std::size_t span = std::size_t(64) * (size[1] - 1) + size[0];
            std::vector<float> xs(span, x), fullAlpha(span, 1.0f);
            std::vector<u8> ys(span, 0), ms(span, 1);
            const u8 want = kernels && c.second ? 2 : 3;
            const float one = 1.0f;
            struct Run {
                const char* name;
                bool blend;
                float opacity;
                bool uniformMask;
            } runs[] = {{"blend mode 3", true, 1.0f, false},   {"blend mode 4", true, 1.0f, true},
                        {"blend mode 5", true, 0.6f, false},   {"ipol3 mode 1", false, 1.0f, false},
                        {"ipol3 mode 2", false, 1.0f, true},   {"ipol3 mode 0", false, 0.6f, false}};
            for (const Run& r : runs) {
                std::vector<u8> out(span, 99);
                const u8 m = 1;
                if (r.blend) {
                    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-1, -3, -3, -1, -1);
                    op->setOpacity(r.opacity);
                    EXPECT_EQ(op->prepare4(nullptr, &one, nullptr, r.uniformMask ? &m : nullptr), 0) << r.name;
                    op->process4(out.data(), xs.data(), fullAlpha.data(), ys.data(), ms.data(), size, 0);
                } else {
                    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(-1, -3, -1, -1);
                    op->setOpacity(r.opacity);
                    EXPECT_EQ(op->prepare3(nullptr, nullptr, r.uniformMask ? &m : nullptr), 0) << r.name;
                    op->process3(out.data(), xs.data(), ys.data(), ms.data(), size, 0);
                }
                for (std::size_t e = 0; e < span; ++e)
                    if (int(e % 64) < size[0]) {
                        ASSERT_EQ(out[e], want) << r.name << " " << size[0] << "x" << size[1] << " at " << e;
                    }
            }
        }
    });
}
