// The lane levels of the kit against a model written from their rules, level
// by level (scalar, SSE2, and AVX2 where the processor has it): ordered
// compares and select, the ties-to-even and truncating conversions to 16-bit
// integers with their saturation, the low-8-bit store, the unit-scale
// products and the wrapping sums; and the AVX2 loads and stores against the
// SSE2 group conversions, bit for bit.

#include "base/Lanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using Kit::Access;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using i16 = std::int16_t;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------------------
// The model.
// ---------------------------------------------------------------------------

i16 modelNearest(float v) {
    if (v != v)
        return 0;
    if (v <= -32768.0f)
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    const double f = std::floor(double(v));
    const double rest = double(v) - f;
    long k = long(f);
    if (rest > 0.5 || (rest == 0.5 && (k & 1) != 0))
        ++k;
    return i16(k);
}

i16 modelTrunc(float v) {
    if (v != v)
        return 0;
    if (v <= -32768.0f)
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    return i16(long(v));
}

std::vector<float> floats() {
    std::vector<float> v = {0.0f,     -0.0f,     0.5f,     1.5f,     2.5f,     3.5f,     -0.5f,     -1.5f,
                            -2.5f,    0.49999997f, 254.5f, 255.5f,   -1.02f,   127.4f,   -127.6f,  32766.5f,
                            32767.0f, 32767.5f,  32768.0f, 1e9f,     -32767.5f, -32768.0f, -32768.5f, -1e9f,
                            kNaN,     -kNaN,     kInf,     -kInf,    1.0f,     -1.0f,    300.25f,   -300.75f};
    for (int i = 0; i < 96; ++i)
        v.push_back(float(i - 48) * 7.25f + 0.5f);
    return v;
}

// ---------------------------------------------------------------------------
// One level computes every operation over whole values; the results are
// laid out as plain arrays.
// ---------------------------------------------------------------------------

struct FloatResults {
    std::vector<i16> nearest, trunc;
    std::vector<u8> low;
    std::vector<float> lt, le, gt, ge, eq, sel;
};

struct IntResults {
    std::vector<u8> mul8, add8, sub8;
    std::vector<u16> mul16, add16, sub16;
};

template <class L>
struct Level {
    using IO = typename L::template IO<Access::Unaligned>;
    static constexpr int kStep = L::kStep;

    template <class V>
    static void spill(const V& v, i16* out) {
        std::memcpy(out, &v, sizeof(i16) * kStep);
    }

    static void floatsAt(const float* x, const float* y, int n, FloatResults& r) {
        const auto one = IO::splat(1.0f);
        const auto zero = IO::splat(0.0f);
        for (int i = 0; i < n; i += kStep) {
            const auto a = IO::template load<float>(x + i);
            const auto b = IO::template load<float>(y + i);
            spill(Kit::nearestInt16(a), &r.nearest[i]);
            spill(Kit::truncInt16(a), &r.trunc[i]);
            // The low-8-bit store of the nearest integers, through a u8 group.
            IO::store(&r.low[i], Kit::lowBytes(Kit::nearestInt16(a)));
            IO::store(&r.lt[i], Kit::select(Kit::less(a, b), one, zero));
            IO::store(&r.le[i], Kit::select(Kit::lessEqual(a, b), one, zero));
            IO::store(&r.gt[i], Kit::select(Kit::greater(a, b), one, zero));
            IO::store(&r.ge[i], Kit::select(Kit::greaterEqual(a, b), one, zero));
            IO::store(&r.eq[i], Kit::select(Kit::equal(a, b), one, zero));
            IO::store(&r.sel[i], Kit::select(Kit::less(a, b), a - b, a * b + b));
        }
    }

    static void intsAt(const u8* a8, const u8* b8, const u16* a16, const u16* b16, int n, IntResults& r) {
        for (int i = 0; i < n; i += kStep) {
            const auto a = IO::template load<u8>(a8 + i), b = IO::template load<u8>(b8 + i);
            IO::store(&r.mul8[i], Kit::mulUnit(a, b));
            IO::store(&r.add8[i], Kit::addWrap(a, b));
            IO::store(&r.sub8[i], Kit::subWrap(a, b));
            const auto c = IO::template load<u16>(a16 + i), d = IO::template load<u16>(b16 + i);
            IO::store(&r.mul16[i], Kit::mulUnit(c, d));
            IO::store(&r.add16[i], Kit::addWrap(c, d));
            IO::store(&r.sub16[i], Kit::subWrap(c, d));
        }
    }

    // Every conversion S -> W -> D of the level's IO.
    template <class S, class W, class D>
    static void convertAt(const S* s, int n, D* d) {
        for (int i = 0; i < n; i += kStep)
            IO::store(d + i, IO::template load<W>(s + i));
    }
};

using Scalar = Level<Kit::ScalarLanes<Kit::RoundTiesToEven>>;
using Sse2 = Level<Kit::Sse2Lanes>;
using Avx2 = Level<Kit::Avx2Lanes>;

ZELVO_AVX2_ENTRY void avx2Floats(const float* x, const float* y, int n, FloatResults& r) {
    Avx2::floatsAt(x, y, n, r);
}
ZELVO_AVX2_ENTRY void avx2Ints(const u8* a8, const u8* b8, const u16* a16, const u16* b16, int n, IntResults& r) {
    Avx2::intsAt(a8, b8, a16, b16, n, r);
}
template <class S, class W, class D>
ZELVO_AVX2_ENTRY void avx2Convert(const S* s, int n, D* d) {
    Avx2::convertAt<S, W, D>(s, n, d);
}

enum class Which { Scalar, Sse2, Avx2 };

std::vector<Which> levels() {
    std::vector<Which> v{Which::Scalar, Which::Sse2};
    if (Kit::detectedFeatures() & Kit::kAvx2)
        v.push_back(Which::Avx2);
    return v;
}

const char* name(Which w) {
    return w == Which::Scalar ? "scalar" : (w == Which::Sse2 ? "sse2" : "avx2");
}

bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Lanes, FloatOperationsFollowTheirRulesAtEveryLevel) {
    std::vector<float> x = floats();
    while (x.size() % 16)
        x.push_back(0.25f);
    // Every value against its neighbour, itself and NaN in turn.
    const int n = int(x.size());
    std::vector<float> y(x.size());
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < n; ++i)
            y[std::size_t(i)] = round == 0 ? x[std::size_t((i + 1) % n)] : (round == 1 ? x[std::size_t(i)] : kNaN);
        for (Which w : levels()) {
            SCOPED_TRACE(std::string(name(w)) + " round " + std::to_string(round));
            FloatResults r;
            r.nearest.resize(x.size());
            r.trunc.resize(x.size());
            r.low.resize(x.size());
            for (auto* v : {&r.lt, &r.le, &r.gt, &r.ge, &r.eq, &r.sel})
                v->resize(x.size());
            if (w == Which::Scalar)
                Scalar::floatsAt(x.data(), y.data(), n, r);
            else if (w == Which::Sse2)
                Sse2::floatsAt(x.data(), y.data(), n, r);
            else
                avx2Floats(x.data(), y.data(), n, r);
            for (int i = 0; i < n; ++i) {
                const float a = x[std::size_t(i)], b = y[std::size_t(i)];
                SCOPED_TRACE("a " + std::to_string(a) + " b " + std::to_string(b));
                EXPECT_EQ(r.nearest[std::size_t(i)], modelNearest(a));
                EXPECT_EQ(r.trunc[std::size_t(i)], modelTrunc(a));
                EXPECT_EQ(r.low[std::size_t(i)], u8(std::uint16_t(modelNearest(a)) & 0xff));
                EXPECT_EQ(r.lt[std::size_t(i)], a < b ? 1.0f : 0.0f);
                EXPECT_EQ(r.le[std::size_t(i)], a <= b ? 1.0f : 0.0f);
                EXPECT_EQ(r.gt[std::size_t(i)], a > b ? 1.0f : 0.0f);
                EXPECT_EQ(r.ge[std::size_t(i)], a >= b ? 1.0f : 0.0f);
                EXPECT_EQ(r.eq[std::size_t(i)], a == b ? 1.0f : 0.0f);
                const float sel = a < b ? a - b : a * b + b, got = r.sel[std::size_t(i)];
                EXPECT_TRUE(sameFloat(got, sel) || (sel != sel && got != got)) << got << " vs " << sel;
            }
        }
    }
}

TEST(Lanes, IntegerProductsAndSumsFollowTheirRulesAtEveryLevel) {
    std::vector<u8> a8, b8;
    std::vector<u16> a16, b16;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            a8.push_back(u8(a));
            b8.push_back(u8(b));
            // 16-bit operands spread over the whole range, ends included.
            a16.push_back(u16(a == 255 ? 65535 : a * 257 + (b & 7)));
            b16.push_back(u16(b == 255 ? 65535 : b * 257 + (a >> 5)));
        }
    const int n = int(a8.size());
    for (Which w : levels()) {
        SCOPED_TRACE(name(w));
        IntResults r;
        for (auto* v : {&r.mul8, &r.add8, &r.sub8})
            v->resize(a8.size());
        for (auto* v : {&r.mul16, &r.add16, &r.sub16})
            v->resize(a8.size());
        if (w == Which::Scalar)
            Scalar::intsAt(a8.data(), b8.data(), a16.data(), b16.data(), n, r);
        else if (w == Which::Sse2)
            Sse2::intsAt(a8.data(), b8.data(), a16.data(), b16.data(), n, r);
        else
            avx2Ints(a8.data(), b8.data(), a16.data(), b16.data(), n, r);
        int bad = 0;
        for (int i = 0; i < n && bad < 5; ++i) {
            const std::size_t k = std::size_t(i);
            const std::uint64_t p8 = std::uint64_t(a8[k]) * b8[k], p16 = std::uint64_t(a16[k]) * b16[k];
            // Nearest: 255 and 65535 are odd, so no product lies at a half.
            const u8 m8 = u8((2 * p8 + 255) / 510);
            const u16 m16 = u16((2 * p16 + 65535) / 131070);
            const bool ok = r.mul8[k] == m8 && r.add8[k] == u8(a8[k] + b8[k]) && r.sub8[k] == u8(a8[k] - b8[k]) &&
                            r.mul16[k] == m16 && r.add16[k] == u16(a16[k] + b16[k]) &&
                            r.sub16[k] == u16(a16[k] - b16[k]);
            if (!ok) {
                ++bad;
                ADD_FAILURE() << int(a8[k]) << "," << int(b8[k]) << " / " << a16[k] << "," << b16[k];
            }
        }
    }
}

// The AVX2 loads and stores give the bytes of the SSE2 group conversions.
template <class S, class W, class D>
void sameConversion(const std::vector<S>& s) {
    SCOPED_TRACE(std::to_string(sizeof(S)) + " -> " + std::to_string(sizeof(W)) + " -> " + std::to_string(sizeof(D)));
    const int n = int(s.size());
    std::vector<D> want(s.size()), got(s.size());
    Sse2::convertAt<S, W, D>(s.data(), n, want.data());
    avx2Convert<S, W, D>(s.data(), n, got.data());
    EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(D)), 0);
}

template <class S>
void sameConversionsFrom(const std::vector<S>& s) {
    sameConversion<S, u8, u8>(s);
    sameConversion<S, u8, u16>(s);
    sameConversion<S, u8, float>(s);
    sameConversion<S, u16, u8>(s);
    sameConversion<S, u16, u16>(s);
    sameConversion<S, u16, float>(s);
    sameConversion<S, float, u8>(s);
    sameConversion<S, float, u16>(s);
    sameConversion<S, float, float>(s);
}

TEST(Lanes, WideLoadsAndStoresConvertAsTheGroups) {
    if (!(Kit::detectedFeatures() & Kit::kAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<u8> s8;
    std::vector<u16> s16;
    for (int i = 0; i < 65536; ++i) {
        s16.push_back(u16(i));
        if (i < 256)
            s8.push_back(u8(i));
    }
    std::vector<float> sf = floats();
    for (int i = 0; i <= 65535 * 2; i += 3)
        sf.push_back(float(i) / 65535.0f * 0.5f);
    while (sf.size() % 16)
        sf.push_back(0.5f);
    sameConversionsFrom(s8);
    sameConversionsFrom(s16);
    sameConversionsFrom(sf);
}

} // namespace
