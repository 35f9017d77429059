// The lane levels of the kit against a model written from their rules, level
// by level (scalar, SSE2, and AVX2 where the processor has it): ordered
// compares and select, the ties-to-even and truncating conversions to 16-bit
// integers with their saturation, the low-8-bit store, the unit-scale
// products and the wrapping sums; and the AVX2 loads and stores against the
// SSE2 group conversions, bit for bit. The float arithmetic (quotient, root,
// min and max with their NaN rule, abs, clamp), the further compares and the
// logic of masks at the 16-sample levels and at the one-register float
// levels, with the even/odd split and join of the latter; and the unit-scale
// interpolation, the selections by destination type, the conversions kept
// in registers and the capped quotient at the 16-sample levels.

#include "base/DoubleLanes.h"
#include "base/FloatLanes.h"
#include "base/LaneOps.h"
#include "base/LaneUnit.h"
#include "base/Lanes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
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
    // NaN is the one value unequal to itself. It has to leave first, because both range checks
    // below are false for it and converting it to an integer is undefined.
    if (v != v)
        return 0;
    // Both limits are handled before the floor, so infinities and values such as 1e9 saturate and
    // never reach a conversion they do not fit.
    if (v <= -32768.0f)
        return -32768;
    if (v >= 32767.0f)
        return 32767;
    // A float converts to double exactly, and the difference from its floor is exact as well, so
    // the comparison with 0.5 below recognises true ties.
    const double f = std::floor(double(v));
    const double rest = double(v) - f;
    long k = long(f);
    // A tie moves up only from an odd floor: 2.5 has floor 2 and stays 2, 3.5 goes to 4, and -2.5
    // has floor -3 with a rest of 0.5 and goes to -2.
    if (rest > 0.5 || (rest == 0.5 && (k & 1) != 0))
        ++k;
    return i16(k);
}

// It shares the NaN and saturation rules of modelNearest and differs in the last step, where the
// conversion drops the fraction towards zero: -127.6 gives -127, not -128.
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
    // Ties, both 16-bit limits with their neighbours, and the non-finite values. 0.49999997 is the
    // float just below a half; adding 0.5 to it in float gives 1, so rounding by add-and-floor
    // would show here.
    std::vector<float> v = {0.0f,     -0.0f,     0.5f,     1.5f,     2.5f,     3.5f,     -0.5f,     -1.5f,
                            -2.5f,    0.49999997f, 254.5f, 255.5f,   -1.02f,   127.4f,   -127.6f,  32766.5f,
                            32767.0f, 32767.5f,  32768.0f, 1e9f,     -32767.5f, -32768.0f, -32768.5f, -1e9f,
                            kNaN,     -kNaN,     kInf,     -kInf,    1.0f,     -1.0f,    300.25f,   -300.75f};
    // Steps of 7.25 from -347.5 to 341.25 bring further halves and quarters of both signs, and
    // bring the list to 128 values, a whole number of 16-sample groups.
    for (int i = 0; i < 96; ++i)
        v.push_back(float(i - 48) * 7.25f + 0.5f);
    return v;
}

// ---------------------------------------------------------------------------
// One level computes every operation over whole values; the results are
// laid out as plain arrays.
// ---------------------------------------------------------------------------

struct FloatResults {
    // One entry per input sample in each vector. The compares are kept as 1 or 0 in floats because
    // they are stored through a select, not as raw masks.
    std::vector<i16> nearest, trunc;
    std::vector<u8> low;
    std::vector<float> lt, le, gt, ge, eq, sel;
};

// The unit-scale products and the wrapping sum and difference, each at both integer widths and
// indexed like the inputs.
struct IntResults {
    std::vector<u8> mul8, add8, sub8;
    std::vector<u16> mul16, add16, sub16;
};

template <class L>
struct Level {
    using IO = typename L::template IO<Access::Unaligned>;
    // Samples handled per step: 1 for the scalar lanes and 16 for both vector levels. The loops
    // below have no tail, so n must be a multiple of it and the result arrays must already have
    // their full size.
    static constexpr int kStep = L::kStep;

    template <class V>
    static void spill(const V& v, i16* out) {
        // The register's bytes are copied as they lie, so this relies on the value being stored as
        // kStep 16-bit lanes in sample order.
        std::memcpy(out, &v, sizeof(i16) * kStep);
    }

    static void floatsAt(const float* x, const float* y, int n, FloatResults& r) {
        // Masks have a different form at each level, so every compare is turned into 1 or 0 by a
        // select between these two before it is stored.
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
            // Both arms are computed for every lane and differ from each other, so a select that
            // swaps its arms or mixes lanes changes the result.
            IO::store(&r.sel[i], Kit::select(Kit::less(a, b), a - b, a * b + b));
        }
    }

    // Bytes and words go through the same step count: one load fills kStep lanes at either width,
    // so a single index serves the four inputs and six outputs.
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
        // Two conversions happen on this path: load<W> turns the samples of type S into lanes of
        // W, and the store turns those into D. S = u8, W = float, D = u16 thus goes through
        // unit-range floats.
        for (int i = 0; i < n; i += kStep)
            IO::store(d + i, IO::template load<W>(s + i));
    }
};

using Scalar = Level<Kit::ScalarLanes<Kit::RoundTiesToEven>>;
using Sse2 = Level<Kit::Sse2Lanes>;
using Avx2 = Level<Kit::Avx2Lanes>;

// The AVX2 instances are entered through functions marked with this macro, and levels() offers
// them only after the processor has reported AVX2; elsewhere they could meet an instruction it
// does not have.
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
    // This asks for the detected features, not the active ones, so a SIMD cap set for the run does
    // not take the AVX2 level out of the comparison.
    if (Kit::detectedFeatures() & Kit::kAvx2)
        v.push_back(Which::Avx2);
    return v;
}

const char* name(Which w) {
    return w == Which::Scalar ? "scalar" : (w == Which::Sse2 ? "sse2" : "avx2");
}

// Compares bits, so +0 and -0 differ and a NaN equals only the same NaN; callers that accept any
// NaN say so separately.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Lanes, FloatOperationsFollowTheirRulesAtEveryLevel) {
    std::vector<float> x = floats();
    // The list already fills whole groups; the loop keeps that true when values are added to it,
    // since the levels read 16 samples at a time.
    while (x.size() % 16)
        x.push_back(0.25f);
    // Every value against its neighbour, itself and NaN in turn.
    const int n = int(x.size());
    std::vector<float> y(x.size());
    for (int round = 0; round < 3; ++round) {
        // Round 0 pairs each value with the next, the last with the first. Round 1 makes
        // everything but NaN equal, and round 2 makes each ordered compare false.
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
                // The low byte is taken without saturation: 300.25 rounds to 300 and stores 44,
                // and -1.02 rounds to -1 and stores 255.
                EXPECT_EQ(r.low[std::size_t(i)], u8(std::uint16_t(modelNearest(a)) & 0xff));
                EXPECT_EQ(r.lt[std::size_t(i)], a < b ? 1.0f : 0.0f);
                EXPECT_EQ(r.le[std::size_t(i)], a <= b ? 1.0f : 0.0f);
                EXPECT_EQ(r.gt[std::size_t(i)], a > b ? 1.0f : 0.0f);
                EXPECT_EQ(r.ge[std::size_t(i)], a >= b ? 1.0f : 0.0f);
                EXPECT_EQ(r.eq[std::size_t(i)], a == b ? 1.0f : 0.0f);
                const float sel = a < b ? a - b : a * b + b, got = r.sel[std::size_t(i)];
                // Numbers must agree to the bit, the sign of zero included. Where the model gives
                // NaN any NaN is accepted, because the arithmetic may pass on either operand's.
                EXPECT_TRUE(sameFloat(got, sel) || (sel != sel && got != got)) << got << " vs " << sel;
            }
        }
    }
}

TEST(Lanes, IntegerProductsAndSumsFollowTheirRulesAtEveryLevel) {
    std::vector<u8> a8, b8;
    std::vector<u16> a16, b16;
    // All 65536 byte pairs, laid out with b running fastest, so one group holds a single a and
    // sixteen consecutive values of b.
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            a8.push_back(u8(a));
            b8.push_back(u8(b));
            // 16-bit operands spread over the whole range, ends included.
            a16.push_back(u16(a == 255 ? 65535 : a * 257 + (b & 7)));
            // Multiples of 257 spread the words over the range, and the small addend taken from
            // the other operand moves them off those multiples. 255 maps straight to 65535, since
            // adding to that would wrap.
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
        // Stops after five mismatches, so that a broken kernel does not print thousands of lines.
        int bad = 0;
        for (int i = 0; i < n && bad < 5; ++i) {
            const std::size_t k = std::size_t(i);
            // 64 bits are needed: 65535 * 65535 is past the range of int, to which the words would
            // be promoted, and doubling it below passes 32 bits as well.
            const std::uint64_t p8 = std::uint64_t(a8[k]) * b8[k], p16 = std::uint64_t(a16[k]) * b16[k];
            // Nearest: 255 and 65535 are odd, so no product lies at a half.
            const u8 m8 = u8((2 * p8 + 255) / 510);
            // (2p + d) / (2d) in integers is p / d rounded to nearest. For p = 32768 it is 131071
            // / 131070 = 1, for p = 32767 it is 131069 / 131070 = 0.
            const u16 m16 = u16((2 * p16 + 65535) / 131070);
            // The sums are formed in int and cut back by the cast, which is the wrap expected of
            // the lanes: 200 + 100 gives 44 in a byte, and 5 - 10 gives 251.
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
    // The three types used have sizes 1, 2 and 4, so the sizes alone name the conversion in a
    // failure.
    SCOPED_TRACE(std::to_string(sizeof(S)) + " -> " + std::to_string(sizeof(W)) + " -> " + std::to_string(sizeof(D)));
    const int n = int(s.size());
    std::vector<D> want(s.size()), got(s.size());
    Sse2::convertAt<S, W, D>(s.data(), n, want.data());
    avx2Convert<S, W, D>(s.data(), n, got.data());
    // The whole result is compared as bytes at once. SSE2 serves as the reference here, so this
    // shows that the two levels agree, not that either follows the scalar rule.
    EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(D)), 0);
}

template <class S>
void sameConversionsFrom(const std::vector<S>& s) {
    // The nine pairs of lane type and destination type, for one source type.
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
    // sameConversion calls the AVX2 instance without asking again, so this check has to come
    // before it.
    if (!(Kit::detectedFeatures() & Kit::kAvx2))
        GTEST_SKIP() << "no AVX2 on this processor";
    std::vector<u8> s8;
    std::vector<u16> s16;
    // Every 16-bit and every 8-bit value is a source once; both counts are multiples of 16.
    for (int i = 0; i < 65536; ++i) {
        s16.push_back(u16(i));
        if (i < 256)
            s8.push_back(u8(i));
    }
    std::vector<float> sf = floats();
    // Steps of 1.5 / 65535 from 0 to 1: i = 3 lies at about 1.5 word units and i = 6 at about 3,
    // so every other value is at or next to a tie for a 16-bit store.
    for (int i = 0; i <= 65535 * 2; i += 3)
        sf.push_back(float(i) / 65535.0f * 0.5f);
    while (sf.size() % 16)
        sf.push_back(0.5f);
    sameConversionsFrom(s8);
    sameConversionsFrom(s16);
    sameConversionsFrom(sf);
}

// ---------------------------------------------------------------------------
// Float arithmetic and masks at every level of float values: the 16-sample
// levels through their IO and the one-register levels of FloatLanes.h.
// ---------------------------------------------------------------------------

std::uint32_t bitsOf(float v) {
    // Copying the bytes reads the representation without breaking the aliasing rules, which a
    // pointer cast would do.
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}
float fromBits(std::uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}
bool isNaN(float v) {
    return v != v;
}

// The rules, written out.
float modelMin(float a, float b) {
    // A NaN in either place selects the second operand, so the order matters: min(NaN, 1) is 1 but
    // min(1, NaN) is NaN.
    if (isNaN(a) || isNaN(b))
        return b;
    return a < b ? a : b;  // two zeros are equal: the second
}
float modelMax(float a, float b) {
    if (isNaN(a) || isNaN(b))
        return b;
    // Equal operands give the second here too, so max(-0, +0) is +0 and max(+0, -0) is -0.
    return a > b ? a : b;
}
float modelClamp(float v, float lo, float hi) {
    // The lower limit is applied first, and the value is the first operand of both steps. A NaN
    // value therefore becomes lo, a NaN lo ends as hi, and if lo is above hi the result is hi.
    return modelMin(modelMax(v, lo), hi);
}
// clamp(v, 0, 1): NaN and everything up to zero give +0.
float modelUnitClamp(float v) {
    // The negated compare catches NaN together with negative values and both zeros, and returning
    // the literal drops the sign of -0.
    if (!(v > 0.0f))
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Zeros of both signs, denormals, the ends of the range, infinities, NaN of
// both signs and one with a payload, and ordinary values.
std::vector<float> specialFloats() {
    const float dmin = std::numeric_limits<float>::denorm_min();
    // The order of the 28 values has no meaning, but their number sets the sizes of the pair and
    // triple lists built from them. 1e-40 and -3e-39 are denormal as floats, so a level that
    // flushes denormals would differ.
    return {0.0f,    -0.0f,    1.0f,     -1.0f,   0.5f,     3.0f,        -7.25f,      1.0f / 3.0f,
            FLT_MIN, -FLT_MIN, dmin,     -dmin,   1e-40f,   -3e-39f,     FLT_MAX,     -FLT_MAX,
            kInf,    -kInf,    kNaN,     -kNaN,   fromBits(0x7fc01234u), 2.0f, 0.1f, 1e20f,
            -1e-20f, 0.999999f, 1.0000001f, 4.0f};
}

// Every special value against every other, with a third operand cycling
// through them; then a block where x < y in every lane and one where in none,
// so that any and all meet both answers at every width.
struct FloatTriples {
    // Three parallel operand lists of equal length, whose size floatTriples keeps a multiple of
    // 16.
    std::vector<float> x, y, z;
};
FloatTriples floatTriples() {
    const std::vector<float> t = specialFloats();
    const std::size_t m = t.size();
    FloatTriples f;
    // 28 values give 784 pairs. The index of z moves by 3 for each j, and 3 shares no factor with
    // 28, so for a fixed i the third operand takes each value once.
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = 0; j < m; ++j) {
            f.x.push_back(t[i]);
            f.y.push_back(t[j]);
            f.z.push_back(t[(i * 7 + j * 3) % m]);
        }
    // The blocks below must start on a group boundary, or a 16-lane group would mix them with the
    // pairs and might not be uniform.
    while (f.x.size() % 16) {
        f.x.push_back(0.25f);
        f.y.push_back(0.75f);
        f.z.push_back(1.0f);
    }
    for (int k = 0; k < 32; ++k) {
        // For k below 16, x = k is less than y = k + 0.5; from 16 on, x = k + 1 is greater. This
        // gives one whole group with the compare true and one with it false, and so whole
        // registers of 8 and 4 as well.
        f.x.push_back(k < 16 ? float(k) : float(k) + 1.0f);
        f.y.push_back(float(k) + 0.5f);
        f.z.push_back(float(k));
    }
    return f;
}

struct ArithResults {
    std::vector<float> quotient, root, minimum, maximum, magnitude, clamped, unitClamped;
    std::vector<float> notEqual, unordered, both, either, notLess;
    // Sized like the rest, but written only at the index of the first lane of each step; the
    // entries between stay 0 and are not read by the checks.
    std::vector<std::uint32_t> bits;  // laneBits(less(x, y)), one per value
    std::vector<int> anyAll;          // any + 2 * all of less(x, y), one per value
    // Sizes each vector once, so arithmeticAt can store through element addresses without growing
    // anything.
    explicit ArithResults(std::size_t n) {
        for (auto* v : {&quotient, &root, &minimum, &maximum, &magnitude, &clamped, &unitClamped, &notEqual,
                        &unordered, &both, &either, &notLess})
            v->resize(n);
        bits.resize(n);
        anyAll.resize(n);
    }
};

// The float values of a level through one face.
template <class L>
struct SampleFace {
    using IO = typename L::template IO<Access::Unaligned>;
    static constexpr int kStep = L::kStep;
    // The return type is deduced because it depends on the level: a single float for the scalar
    // lanes, a 16-sample group otherwise.
    static auto load(const float* p) { return IO::template load<float>(p); }
    template <class V>
    static void store(float* p, const V& v) {
        IO::store(p, v);
    }
    static auto splat(float v) { return IO::splat(v); }
};
template <class L>
struct RegisterFace {
    // These levels call their step kLanes and have load, store and splat directly on L; the face
    // gives them the names SampleFace has, so arithmeticAt is written once.
    static constexpr int kStep = L::kLanes;
    static typename L::V load(const float* p) { return L::load(p); }
    static void store(float* p, const typename L::V& v) { L::store(p, v); }
    static typename L::V splat(float v) { return L::splat(v); }
};

template <class F>
void arithmeticAt(const float* x, const float* y, const float* z, int n, ArithResults& r) {
    // Both constants serve twice, as the limits of the unit clamp and as the values that make
    // masks storable.
    const auto one = F::splat(1.0f), zero = F::splat(0.0f);
    for (int i = 0; i < n; i += F::kStep) {
        const auto a = F::load(x + i), b = F::load(y + i), c = F::load(z + i);
        F::store(&r.quotient[i], a / b);
        F::store(&r.root[i], Kit::sqrt(a));
        F::store(&r.minimum[i], Kit::min(a, b));
        F::store(&r.maximum[i], Kit::max(a, b));
        F::store(&r.magnitude[i], Kit::abs(a));
        // Here y and z act as limits in whatever order they fall, NaN included, so the clamp is
        // tested for its exact sequence of max and min, not just for sensible limits.
        F::store(&r.clamped[i], Kit::clamp(a, b, c));
        F::store(&r.unitClamped[i], Kit::clamp(a, zero, one));
        F::store(&r.notEqual[i], Kit::select(Kit::notEqual(a, b), one, zero));
        F::store(&r.unordered[i], Kit::select(Kit::unordered(a, b), one, zero));
        F::store(&r.both[i], Kit::select(Kit::maskAnd(Kit::less(a, b), Kit::lessEqual(b, c)), one, zero));
        // The second compare is with c, so a NaN in z makes this true although a and b are
        // ordered; a maskOr that dropped either side would show.
        F::store(&r.either[i], Kit::select(Kit::maskOr(Kit::greater(a, b), Kit::unordered(a, c)), one, zero));
        // Not the same as greaterEqual: with a NaN operand less is false, so its negation is true.
        F::store(&r.notLess[i], Kit::select(Kit::maskNot(Kit::less(a, b)), one, zero));
        const auto lt = Kit::less(a, b);
        r.bits[std::size_t(i)] = Kit::laneBits(lt);
        // 0 means no lane, 1 some but not all, 3 all. With one lane, any and all agree, so just 0
        // and 3 occur.
        r.anyAll[std::size_t(i)] = int(Kit::any(lt)) + 2 * int(Kit::all(lt));
    }
}

// evens and odds of 2 * kLanes floats, and interleave joining them again;
// the first kLanes x kLanes floats (rows of kLanes) turned on their diagonal.
template <class L>
void splitJoinAt(const float* p, int n, float* even, float* odd, float* joined, float* turned) {
    // Each step reads 2 * kLanes floats and writes kLanes to each half, hence the offset i / 2. n
    // must be a multiple of 2 * kLanes.
    for (int i = 0; i < n; i += 2 * L::kLanes) {
        L::store(even + i / 2, L::evens(p + i));
        L::store(odd + i / 2, L::odds(p + i));
        // The halves are read back from the stored arrays, so the join works on exactly what the
        // split wrote.
        L::interleave(joined + i, L::load(even + i / 2), L::load(odd + i / 2));
    }
    // The block is turned in place in this array, so p must hold kLanes * kLanes floats: 64 for
    // the eight-lane level.
    typename L::V rows[L::kLanes];
    for (int r = 0; r < L::kLanes; ++r)
        rows[r] = L::load(p + r * L::kLanes);
    L::transpose(rows);
    for (int r = 0; r < L::kLanes; ++r)
        L::store(turned + r * L::kLanes, rows[r]);
}

using ArithFn = void (*)(const float*, const float*, const float*, int, ArithResults&);
using SplitJoinFn = void (*)(const float*, int, float*, float*, float*, float*);

ZELVO_AVX2_ENTRY void arithmeticWide(const float* x, const float* y, const float* z, int n, ArithResults& r) {
    arithmeticAt<SampleFace<Kit::Avx2Lanes>>(x, y, z, n, r);
}
ZELVO_AVX2_ENTRY void arithmeticFloat8(const float* x, const float* y, const float* z, int n, ArithResults& r) {
    arithmeticAt<RegisterFace<Kit::Avx2FloatLanes>>(x, y, z, n, r);
}
ZELVO_AVX2_ENTRY void splitJoinFloat8(const float* p, int n, float* even, float* odd, float* joined,
                                      float* turned) {
    splitJoinAt<Kit::Avx2FloatLanes>(p, n, even, odd, joined, turned);
}

struct FloatLevel {
    const char* name;
    // Samples per step, which is also the number of bits in this level's compare mask.
    int step;
    // The features that must be detected before either function pointer may be called; 0 for the
    // scalar levels.
    std::uint32_t needs;
    ArithFn arithmetic;
    SplitJoinFn splitJoin;  // the one-register levels only
};

std::vector<FloatLevel> floatLevels() {
    // Listing the AVX2 functions only takes their addresses, so the full table can be built on any
    // processor and filtered afterwards.
    const std::vector<FloatLevel> all = {
        {"scalar", 1, 0, arithmeticAt<SampleFace<Kit::ScalarLanes<Kit::RoundTiesToEven>>>, nullptr},
        {"sse2 group", 16, Kit::kSse2, arithmeticAt<SampleFace<Kit::Sse2Lanes>>, nullptr},
        {"avx2 group", 16, Kit::kAvx2, arithmeticWide, nullptr},
        {"scalar float", 1, 0, arithmeticAt<RegisterFace<Kit::ScalarFloatLanes>>,
         splitJoinAt<Kit::ScalarFloatLanes>},
        {"sse2 float4", 4, Kit::kSse2, arithmeticAt<RegisterFace<Kit::Sse2FloatLanes>>,
         splitJoinAt<Kit::Sse2FloatLanes>},
        {"avx2 float8", 8, Kit::kAvx2, arithmeticFloat8, splitJoinFloat8},
    };
    std::vector<FloatLevel> v;
    // The masked value is compared with needs rather than with zero, so that levels needing
    // nothing pass.
    for (const FloatLevel& l : all)
        if ((Kit::detectedFeatures() & l.needs) == l.needs)
            v.push_back(l);
    return v;
}

TEST(Lanes, FloatArithmeticAndMasksFollowTheirRulesAtEveryLevel) {
    const FloatTriples t = floatTriples();
    const int n = int(t.x.size());
    for (const FloatLevel& level : floatLevels()) {
        SCOPED_TRACE(level.name);
        // Fresh results for each level, so values left by an earlier level cannot hide a store
        // that did not happen.
        ArithResults r(t.x.size());
        level.arithmetic(t.x.data(), t.y.data(), t.z.data(), n, r);
        int bad = 0;
        for (int i = 0; i < n && bad < 8; ++i) {
            const std::size_t k = std::size_t(i);
            const float a = t.x[k], b = t.y[k], c = t.z[k];
            const std::uint32_t sign = 0x80000000u;
            // A negative operand gives NaN, for which any NaN passes. The root of -0 is -0 and is
            // still compared to the bit.
            const float root = std::sqrt(a);
            // Quotients, minima, maxima and clamps to the bit, NaN and the
            // sign of zero included; the root as std::sqrt, any NaN for NaN.
            const bool ok =
                bitsOf(r.quotient[k]) == bitsOf(a / b) &&
                (bitsOf(r.root[k]) == bitsOf(root) || (isNaN(root) && isNaN(r.root[k]))) &&
                bitsOf(r.minimum[k]) == bitsOf(modelMin(a, b)) && bitsOf(r.maximum[k]) == bitsOf(modelMax(a, b)) &&
                bitsOf(r.magnitude[k]) == (bitsOf(a) & ~sign) &&
                bitsOf(r.clamped[k]) == bitsOf(modelClamp(a, b, c)) &&
                bitsOf(r.unitClamped[k]) == bitsOf(modelUnitClamp(a)) &&
                r.notEqual[k] == (isNaN(a) || isNaN(b) || a != b ? 1.0f : 0.0f) &&
                r.unordered[k] == (isNaN(a) || isNaN(b) ? 1.0f : 0.0f) &&
                r.both[k] == (a < b && b <= c ? 1.0f : 0.0f) &&
                r.either[k] == (a > b || isNaN(a) || isNaN(c) ? 1.0f : 0.0f) &&
                r.notLess[k] == (a < b ? 0.0f : 1.0f);
            if (!ok) {
                ++bad;
                ADD_FAILURE() << "a " << a << " b " << b << " c " << c << ": quotient " << r.quotient[k] << " root "
                              << r.root[k] << " min " << r.minimum[k] << " max " << r.maximum[k] << " clamp "
                              << r.clamped[k] << " unit " << r.unitClamped[k];
            }
        }
        // One mask number per value: bit j for lane j.
        for (int i = 0; i < n; i += level.step) {
            // Built from the scalar compare, so NaN pairs give 0 bits. At four lanes, x < y in
            // lanes 0 and 2 gives binary 0101, or 5.
            std::uint32_t want = 0;
            for (int j = 0; j < level.step; ++j)
                want |= (t.x[std::size_t(i + j)] < t.y[std::size_t(i + j)] ? 1u : 0u) << j;
            // The mask with a bit for each lane: 1, 15, 255 or 65535 for steps of 1, 4, 8 and 16.
            const std::uint32_t every = (1u << level.step) - 1u;
            EXPECT_EQ(r.bits[std::size_t(i)], want) << "at " << i;
            EXPECT_EQ(r.anyAll[std::size_t(i)], int(want != 0) + 2 * int(want == every)) << "at " << i;
        }
    }
}

TEST(Lanes, FloatLanesSplitAndJoinEvenAndOddSamplesAndTurnABlock) {
    std::vector<float> p = specialFloats();
    // The 28 special values are padded to 64: whole steps of 16 for the eight-lane split, and the
    // 8 x 8 floats its transpose reads.
    for (int i = 0; p.size() % 32 || p.size() < 64; ++i)
        p.push_back(float(i) + 0.125f);
    const int n = int(p.size());
    for (const FloatLevel& level : floatLevels()) {
        // The 16-sample levels have no split or transpose and carry a null pointer here.
        if (!level.splitJoin)
            continue;
        SCOPED_TRACE(level.name);
        // turned has room for the largest block; the narrower levels fill just their first lanes *
        // lanes entries, so the rest is not compared.
        std::vector<float> even(p.size() / 2), odd(p.size() / 2), joined(p.size()), turned(64, -1.f);
        level.splitJoin(p.data(), n, even.data(), odd.data(), joined.data(), turned.data());
        const int lanes = level.step;
        // Row r, column c of the source must arrive at row c, column r. For four lanes, source
        // index 1 moves to index 4.
        for (int r = 0; r < lanes; ++r)
            for (int c = 0; c < lanes; ++c)
                EXPECT_EQ(bitsOf(turned[std::size_t(c * lanes + r)]), bitsOf(p[std::size_t(r * lanes + c)]))
                    << "turned " << r << "," << c;
        for (int k = 0; k < n / 2; ++k) {
            EXPECT_EQ(bitsOf(even[std::size_t(k)]), bitsOf(p[std::size_t(2 * k)])) << "even " << k;
            EXPECT_EQ(bitsOf(odd[std::size_t(k)]), bitsOf(p[std::size_t(2 * k + 1)])) << "odd " << k;
        }
        // Joining the halves has to restore the input to the bit, NaN signs and payloads included,
        // so neither direction may alter a value.
        EXPECT_EQ(std::memcmp(joined.data(), p.data(), p.size() * sizeof(float)), 0);
    }
}

// ---------------------------------------------------------------------------
// The operations of LaneOps.h at the 16-sample levels.
// ---------------------------------------------------------------------------

template <class L>
struct Combine {
    using IO = typename L::template IO<Access::Unaligned>;
    static constexpr int kStep = L::kStep;

    template <class W>
    static void lerpAt(const W* x, const W* y, const W* w, int n, W* out) {
        // Operands, weight and result share the type W, so neither the loads nor the store
        // convert, and a difference can only come from lerpUnit.
        for (int i = 0; i < n; i += kStep)
            IO::store(out + i,
                      Kit::lerpUnit(IO::template load<W>(x + i), IO::template load<W>(y + i), IO::template load<W>(w + i)));
    }

    // Where x < y: a, else b; and a, else q converted into D.
    template <class D>
    static void selectAt(const float* x, const float* y, const D* a, const D* b, const float* q, int n, D* picked,
                         D* converted) {
        for (int i = 0; i < n; i += kStep) {
            // The mask comes from float compares but then selects lanes of D, which may be 8 or 16
            // bits wide; selectLanes has to fit it to that width.
            const auto m = Kit::less(IO::template load<float>(x + i), IO::template load<float>(y + i));
            const auto va = IO::template load<D>(a + i);
            IO::store(picked + i, Kit::selectLanes(m, va, IO::template load<D>(b + i)));
            // lanesAs converts the floats while they are still lanes, so the selection joins two
            // values of type D and the store converts nothing.
            IO::store(converted + i, Kit::selectLanes(m, va, Kit::lanesAs<D>(IO::template load<float>(q + i))));
        }
    }

    static void quotientAt(const float* c, const float* r, int n, float* out, bool upToOne = false) {
        for (int i = 0; i < n; i += kStep) {
            const auto vc = IO::template load<float>(c + i), vr = IO::template load<float>(r + i);
            // The flag switches between two forms of the quotient over the same loads and store,
            // so both tests below share one loop.
            IO::store(out + i, upToOne ? Kit::quotientUpToOne(vc, vr) : Kit::quotientBelowOne(vc, vr));
        }
    }
};

using ScalarCombine = Combine<Kit::ScalarLanes<Kit::RoundTiesToEven>>;
using Sse2Combine = Combine<Kit::Sse2Lanes>;
using Avx2Combine = Combine<Kit::Avx2Lanes>;

// The AVX2 instances of Combine go through marked functions as those of Level do, and are reached
// only for levels that levels() has returned.
template <class W>
ZELVO_AVX2_ENTRY void avx2Lerp(const W* x, const W* y, const W* w, int n, W* out) {
    Avx2Combine::lerpAt(x, y, w, n, out);
}
template <class D>
ZELVO_AVX2_ENTRY void avx2Select(const float* x, const float* y, const D* a, const D* b, const float* q, int n,
                                 D* picked, D* converted) {
    Avx2Combine::selectAt(x, y, a, b, q, n, picked, converted);
}
ZELVO_AVX2_ENTRY void avx2Quotient(const float* c, const float* r, int n, float* out, bool upToOne = false) {
    Avx2Combine::quotientAt(c, r, n, out, upToOne);
}

// The inputs must have equal length, a multiple of 16, because the vector levels step over whole
// groups without a tail.
template <class W>
std::vector<W> lerpAtLevel(Which level, const std::vector<W>& x, const std::vector<W>& y, const std::vector<W>& w) {
    std::vector<W> out(x.size());
    const int n = int(x.size());
    if (level == Which::Scalar)
        ScalarCombine::lerpAt(x.data(), y.data(), w.data(), n, out.data());
    else if (level == Which::Sse2)
        Sse2Combine::lerpAt(x.data(), y.data(), w.data(), n, out.data());
    else
        avx2Lerp(x.data(), y.data(), w.data(), n, out.data());
    return out;
}

// Where the results differ from ChannelTraits<W>::lerpUnit: the first few.
// Where the model gives a NaN, any NaN will do: which operand's NaN an
// operation passes on follows the order the compiler gave its operands, and
// it may give them either order, in the model as in the lanes.
template <class W>
void expectTraitsLerp(const std::vector<W>& x, const std::vector<W>& y, const std::vector<W>& w,
                      const std::vector<W>& got, int& bad) {
    // The count belongs to the caller, so the limit of five holds across repeated calls and not
    // for each one.
    for (std::size_t k = 0; k < x.size() && bad < 5; ++k) {
        const W want = Kit::ChannelTraits<W>::lerpUnit(x[k], y[k], w[k]);
        if constexpr (std::is_floating_point<W>::value)
            if (std::isnan(want) && std::isnan(got[k]))
                continue;
        // Apart from the NaN case, bits are compared, so for floats a result of -0 where the
        // traits give +0 is a failure.
        if (std::memcmp(&want, &got[k], sizeof(W)) != 0) {
            ++bad;
            ADD_FAILURE() << "x " << +x[k] << " y " << +y[k] << " w " << +w[k] << ": " << +got[k] << " for "
                          << +want;
        }
    }
}

TEST(Lanes, VectorLerpMatchesTheTraitsOnEveryByteTriple) {
    // Every (x, y) pair in a row; the weight shifts by one lane per round, so
    // 256 rounds meet every triple once and every lane sees every weight.
    std::vector<u8> x, y, w(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            x.push_back(u8(a));
            y.push_back(u8(b));
        }
    for (Which level : levels()) {
        SCOPED_TRACE(name(level));
        int bad = 0;
        for (int round = 0; round < 256 && bad < 5; ++round) {
            // The pair at index 1000 is (3, 232); it gets weight 232 in round 0, 233 in round 1
            // and has met all 256 weights after the last round.
            for (std::size_t k = 0; k < w.size(); ++k)
                w[k] = u8(k + std::size_t(round));
            expectTraitsLerp(x, y, w, lerpAtLevel(level, x, y, w), bad);
        }
    }
}

TEST(Lanes, VectorLerpMatchesTheTraitsOnWordsAndFloats) {
    // Words: the ends, the middle and the neighbours of multiples of 257,
    // and a stride through the range, every triple of them.
    std::vector<u16> s = {0, 1, 2, 127, 128, 255, 256, 257, 258, 32766, 32767, 32768, 32769, 65278, 65279, 65280, 65533,
                          65534, 65535};
    // The stride stays in range: the last value is 89 * 727 + 11 = 64714, so nothing wraps.
    for (int i = 0; i < 90; ++i)
        s.push_back(u16(i * 727 + 11));
    std::vector<u16> x, y, w;
    for (u16 a : s)
        for (u16 b : s)
            for (u16 c : s) {
                x.push_back(a);
                y.push_back(b);
                w.push_back(c);
            }
    // 109 words give 1295029 triples, 5 more than a multiple of 16, so eleven filler triples
    // complete the last group.
    while (x.size() % 16) {
        x.push_back(0);
        y.push_back(65535);
        w.push_back(32768);
    }
    // Floats: every triple of the special values.
    const std::vector<float> t = specialFloats();
    std::vector<float> fx, fy, fw;
    for (float a : t)
        for (float b : t)
            for (float c : t) {
                fx.push_back(a);
                fy.push_back(b);
                fw.push_back(c);
            }
    // 28 values give 21952 triples, already whole groups; this takes effect only if the number of
    // special values changes.
    while (fx.size() % 16) {
        fx.push_back(0.0f);
        fy.push_back(1.0f);
        fw.push_back(0.5f);
    }
    for (Which level : levels()) {
        SCOPED_TRACE(name(level));
        int bad = 0;
        expectTraitsLerp(x, y, w, lerpAtLevel(level, x, y, w), bad);
        // A separate count, so that five word mismatches do not stop the float comparison before
        // it starts.
        int badFloat = 0;
        expectTraitsLerp(fx, fy, fw, lerpAtLevel(level, fx, fy, fw), badFloat);
    }
}

template <class D>
void expectSelections(Which level, const FloatTriples& t) {
    SCOPED_TRACE(std::string(name(level)) + ", " + std::to_string(sizeof(D)) + " bytes");
    const std::size_t n = t.x.size();
    std::vector<D> a(n), b(n), picked(n), converted(n), stored(n);
    std::vector<float> q(n);
    for (std::size_t k = 0; k < n; ++k) {
        // Both sources hold small whole numbers that fit a byte, so the same formula gives exact
        // values for the three destination types.
        a[k] = D(k % 251);
        b[k] = D(k % 13 + 100);
        // The unit range and beyond, halves, and the special values.
        q[k] = k % 3 == 0 ? t.z[k] : float(k % 601) / 512.0f - 0.1f;
    }
    const int ni = int(n);
    if (level == Which::Scalar) {
        ScalarCombine::selectAt(t.x.data(), t.y.data(), a.data(), b.data(), q.data(), ni, picked.data(),
                                converted.data());
        // The reference for the converted lanes is this level's own store of the same floats,
        // which ties lanesAs to the store instead of to a separate model.
        Scalar::convertAt<float, float, D>(q.data(), ni, stored.data());
    } else if (level == Which::Sse2) {
        Sse2Combine::selectAt(t.x.data(), t.y.data(), a.data(), b.data(), q.data(), ni, picked.data(),
                              converted.data());
        Sse2::convertAt<float, float, D>(q.data(), ni, stored.data());
    } else {
        avx2Select(t.x.data(), t.y.data(), a.data(), b.data(), q.data(), ni, picked.data(), converted.data());
        avx2Convert<float, float, D>(q.data(), ni, stored.data());
    }
    int bad = 0;
    for (std::size_t k = 0; k < n && bad < 5; ++k) {
        // A NaN in x or y makes this false, so the second source is expected there.
        const bool m = t.x[k] < t.y[k];
        // lanesAs gives what a store of the float values writes.
        const D wantPicked = m ? a[k] : b[k], wantConverted = m ? a[k] : stored[k];
        // Both selections take a where the mask is true and differ only in the other source, so a
        // wrong mask breaks both while a wrong conversion breaks the second alone.
        if (std::memcmp(&picked[k], &wantPicked, sizeof(D)) != 0 ||
            std::memcmp(&converted[k], &wantConverted, sizeof(D)) != 0) {
            ++bad;
            ADD_FAILURE() << "x " << t.x[k] << " y " << t.y[k] << " q " << q[k] << ": " << +picked[k] << " / "
                          << +converted[k] << " for " << +wantPicked << " / " << +wantConverted;
        }
    }
}

TEST(Lanes, SelectionsByDestinationTypeAndConversionsKeptInRegisters) {
    const FloatTriples t = floatTriples();
    for (Which level : levels()) {
        expectSelections<u8>(level, t);
        expectSelections<u16>(level, t);
        expectSelections<float>(level, t);
    }
}

// The unit clamp limits to 0..1 and keeps a NaN (clamp gives lo there);
// lanesOf fills every lane; the float stores and loads keep the lanes' bits.
TEST(Lanes, UnitClampKeepsNaNAndLanesOfFillsEveryLane) {
    // Sixteen values, exactly one group, so the group overload below sees them together while the
    // scalar one takes them singly.
    const float values[16] = {-1.0f,  -0.0f,   0.0f, 0.25f, 1.0f,  1.5f, kNaN,  -kInf,
                              kInf,   0.999f,  1e-30f, -1e-30f, 2.0f, 0.5f, -kNaN, 1.0000001f};
    // -0 is not less than 0, so it passes through with its sign, and a NaN comes back with its own
    // bits. Both differ from clamp(v, 0, 1), which gives +0 for them.
    auto want = [](float v) { return isNaN(v) ? v : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)); };
    for (float v : values)
        EXPECT_EQ(bitsOf(Kit::unitClamp(v, 1.0f)), bitsOf(want(v))) << v;
    // The first argument selects the lane type and the second supplies the value; the last check
    // of this test confirms it by getting 0.75 from (0, 0.75).
    const Kit::Group16<float> one = Kit::lanesOf(Kit::Group16<float>(), 1.0f);
    Kit::Group16<float> in;
    Kit::loadFloats(in, values);
    float out[16], ones[16];
    Kit::storeFloats(out, Kit::unitClamp(in, one));
    Kit::storeFloats(ones, one);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(bitsOf(out[k]), bitsOf(want(values[k]))) << values[k];
        EXPECT_EQ(ones[k], 1.0f);
    }
    EXPECT_EQ(Kit::lanesOf(0.0f, 0.75f), 0.75f);
}

TEST(Lanes, QuotientBelowOneIsTheQuotientOnlyWhereOrderedBelow) {
    // The special pairs, then a group with no lane below (the shortcut) and
    // one with a single lane below.
    FloatTriples t = floatTriples();
    for (int k = 0; k < 32; ++k) {
        // x is k + 1 and y is k, or NaN for odd k, so no lane qualifies except k = 21, where 22 /
        // 100 gives 0.22 in the second group while its neighbours must still give 1.
        t.x.push_back(float(k) + 1.0f);
        t.y.push_back(k == 21 ? 100.0f : (k % 2 ? kNaN : float(k)));
    }
    const int n = int(t.x.size());
    for (Which level : levels()) {
        SCOPED_TRACE(name(level));
        std::vector<float> q(t.x.size());
        if (level == Which::Scalar)
            ScalarCombine::quotientAt(t.x.data(), t.y.data(), n, q.data());
        else if (level == Which::Sse2)
            Sse2Combine::quotientAt(t.x.data(), t.y.data(), n, q.data());
        else
            avx2Quotient(t.x.data(), t.y.data(), n, q.data());
        int bad = 0;
        for (std::size_t k = 0; k < t.x.size() && bad < 5; ++k) {
            const float c = t.x[k], r = t.y[k];
            // The condition is on the operands, not on the quotient: -7.25 and -1 are ordered
            // below and give 7.25. This is why the capped form in the next test is compared
            // without negative operands.
            const float want = isNaN(c) || isNaN(r) || !(c < r) ? 1.0f : c / r;
            if (bitsOf(q[k]) != bitsOf(want)) {
                ++bad;
                ADD_FAILURE() << "c " << c << " r " << r << ": " << q[k] << " for " << want;
            }
        }
    }
}

TEST(Lanes, QuotientUpToOneIsTheCappedQuotientWhereNeitherOperandIsNegative) {
    // Every pair of the special values whose r carries no sign and whose c
    // is not below -0 (NaN of either sign included), and the ratios of
    // integer weights, where the two forms must give the same bits.
    FloatTriples t = floatTriples();
    std::vector<float> c, r;
    for (std::size_t k = 0; k < t.x.size(); ++k)
        if (!std::signbit(t.y[k]) && !(t.x[k] < 0.0f)) {
            c.push_back(t.x[k]);
            r.push_back(t.y[k]);
        }
    // Steps of 5 and 3 over 0 to 255 give equal weights as well as ratios on both sides of one.
    // For i = j = 0 the division would be NaN, yet 1 is expected.
    for (int i = 0; i <= 255; i += 5)
        for (int j = 0; j <= 255; j += 3) {
            c.push_back(float(i) * (1.0f / 255.0f));
            r.push_back(float(j) * (1.0f / 255.0f));
        }
    // The number of pairs kept depends on the filter above, so the list is completed with 0 / 0
    // pairs, whose expected result is 1.
    while (c.size() % 16) {
        c.push_back(0.0f);
        r.push_back(0.0f);
    }
    const int n = int(c.size());
    for (Which level : levels()) {
        SCOPED_TRACE(name(level));
        std::vector<float> q(c.size());
        if (level == Which::Scalar)
            ScalarCombine::quotientAt(c.data(), r.data(), n, q.data(), true);
        else if (level == Which::Sse2)
            Sse2Combine::quotientAt(c.data(), r.data(), n, q.data(), true);
        else
            avx2Quotient(c.data(), r.data(), n, q.data(), true);
        int bad = 0;
        for (std::size_t k = 0; k < c.size() && bad < 5; ++k) {
            // The expectation is the one of the previous test. A c of -0 with a positive r counts
            // as below only if r is above zero, and its quotient keeps the minus sign, which the
            // bit comparison checks.
            const float want = isNaN(c[k]) || isNaN(r[k]) || !(c[k] < r[k]) ? 1.0f : c[k] / r[k];
            if (bitsOf(q[k]) != bitsOf(want)) {
                ++bad;
                ADD_FAILURE() << "c " << c[k] << " r " << r[k] << ": " << q[k] << " for " << want;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Truncating stores into 8- and 16-bit samples and the double lanes'
// accesses, roots, magnitudes and compares, at every one-register level.
// ---------------------------------------------------------------------------

std::uint64_t doubleBits(double v) {
    // The double counterpart of bitsOf, needed to tell -0 from +0 and to compare values that may
    // be NaN.
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

struct DoubleResults {
    std::vector<double> copy, root, magnitude, equalAt;
    // The any and all of less(a, b) in the 0, 1, 3 coding of ArithResults, again written only at
    // the first lane of each step.
    std::vector<int> anyAll;
    explicit DoubleResults(std::size_t n) : copy(n), root(n), magnitude(n), equalAt(n), anyAll(n) {}
};

// The truncating stores, the whole part kept a float, and the stored
// integers read back as floats of their values.
struct TruncatedResults {
    std::vector<u8> bytes;
    std::vector<u16> words;
    // wholes comes from truncWhole and never passes through an integer array, while the other two
    // are loaded from the bytes and words stored before.
    std::vector<float> wholes, bytesBack, wordsBack;
    explicit TruncatedResults(std::size_t n) : bytes(n), words(n), wholes(n), bytesBack(n), wordsBack(n) {}
};

template <class L>
void truncateAt(const float* v, int n, TruncatedResults& r) {
    for (int i = 0; i < n; i += L::kLanes) {
        // Values above 255 have no byte of their own, so they are limited first: 300.5 becomes
        // 255. The words below need no limit, because the inputs stay under 65536.
        L::storeTruncated(r.bytes.data() + i, Kit::min(L::load(v + i), L::splat(255.0f)));
        L::storeTruncated(r.words.data() + i, L::load(v + i));
        L::store(r.wholes.data() + i, Kit::truncWhole(L::load(v + i)));
    }
    // A second pass over the finished arrays, so the loads read what the stores left once all of
    // them had run.
    for (int i = 0; i < n; i += L::kLanes) {
        L::store(r.bytesBack.data() + i, L::loadWhole(r.bytes.data() + i));
        L::store(r.wordsBack.data() + i, L::loadWhole(r.words.data() + i));
    }
}

template <class L>
void doublesAt(const double* a, const double* b, int n, DoubleResults& r) {
    using DL = Kit::DoubleLanes<L>;
    for (int i = 0; i < n; i += L::kLanes) {
        // A step takes kLanes doubles, the same number as the float lanes of L, so the two tests
        // of a level share one step.
        const auto x = DL::load(a + i), y = DL::load(b + i);
        DL::store(r.copy.data() + i, x);
        DL::store(r.root.data() + i, Kit::sqrt(x));
        DL::store(r.magnitude.data() + i, Kit::abs(x));
        DL::store(r.equalAt.data() + i, Kit::select(Kit::equal(x, y), DL::splat(1.0), DL::splat(0.0)));
        const auto m = Kit::less(x, y);
        r.anyAll[std::size_t(i)] = int(Kit::any(m)) + 2 * int(Kit::all(m));
    }
}

// The AVX2 versions are marked functions again; the test skips their row of the table when the
// processor has no AVX2.
ZELVO_AVX2_ENTRY void truncateFloat8(const float* v, int n, TruncatedResults& r) {
    truncateAt<Kit::Avx2FloatLanes>(v, n, r);
}
ZELVO_AVX2_ENTRY void doublesFloat8(const double* a, const double* b, int n, DoubleResults& r) {
    doublesAt<Kit::Avx2FloatLanes>(a, b, n, r);
}

struct RegisterLevel {
    const char* name;
    int step;
    std::uint32_t needs;
    // Both pointers share the step and the needed features of their row, so one check guards the
    // two calls.
    void (*truncate)(const float*, int, TruncatedResults&);
    void (*doubles)(const double*, const double*, int, DoubleResults&);
};

TEST(Lanes, TruncatingStoresAndDoubleLanesFollowTheirRulesAtEveryLevel) {
    const RegisterLevel levels[] = {
        {"scalar float", 1, 0, truncateAt<Kit::ScalarFloatLanes>, doublesAt<Kit::ScalarFloatLanes>},
        {"sse2 float4", 4, Kit::kSse2, truncateAt<Kit::Sse2FloatLanes>, doublesAt<Kit::Sse2FloatLanes>},
        {"avx2 float8", 8, Kit::kAvx2, truncateFloat8, doublesFloat8},
    };
    // Every step of a quarter from 0 to 65535.75, and the values just below
    // the integers where truncation matters.
    std::vector<float> v;
    // 262144 values, each an exact float, so the expected truncation is not blurred by rounding of
    // the inputs.
    for (int k = 0; k < 65536 * 4; ++k)
        v.push_back(float(k) * 0.25f);
    // The float just below 98, for instance, must truncate to 97; a store that rounded to nearest
    // would give 98.
    for (int k = 1; k < 65536; k += 97)
        v.push_back(std::nextafter(float(k), 0.0f));
    // The widest step in this test is eight lanes, so whole eights are enough here where the group
    // tests need sixteens.
    while (v.size() % 8)
        v.push_back(65535.0f);
    // Every unusual double against every other, then blocks where a < b in
    // every lane and in none.
    const double unusual[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 1e-310, -1e-310, 1e300, -1e300,
                               std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN(), 1.0 / 3.0, 0.1, 7.0};
    std::vector<double> a, b;
    // 16 values give 256 pairs, already a multiple of 8, so the two uniform blocks that follow
    // start on a register boundary.
    for (double x : unusual)
        for (double y : unusual) {
            a.push_back(x);
            b.push_back(y);
        }
    for (int k = 0; k < 16; ++k) {
        a.push_back(k);
        b.push_back(k + 1);
    }
    for (int k = 0; k < 16; ++k) {
        a.push_back(k + 1);
        b.push_back(k);
    }
    const int n = int(v.size()), m = int(a.size());
    for (const RegisterLevel& level : levels) {
        if ((Kit::detectedFeatures() & level.needs) != level.needs)
            continue;
        SCOPED_TRACE(level.name);
        TruncatedResults t(v.size());
        level.truncate(v.data(), n, t);
        int bad = 0;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Each failed comparison adds one to the count, and a single check follows, which
            // keeps the quarter million samples from each making its own assertion.
            bad += t.bytes[i] != u8(std::min(v[i], 255.0f));
            bad += t.words[i] != u16(v[i]);
            bad += t.wholes[i] != std::trunc(v[i]);
            // Read back against this level's own stored integer, so a wrong store is counted once
            // above and not again as a wrong load.
            bad += t.bytesBack[i] != float(t.bytes[i]);
            bad += t.wordsBack[i] != float(t.words[i]);
        }
        EXPECT_EQ(bad, 0);
        DoubleResults r(a.size());
        level.doubles(a.data(), b.data(), m, r);
        for (std::size_t i = 0; i < a.size(); ++i) {
            const double x = a[i], y = b[i];
            EXPECT_EQ(doubleBits(r.copy[i]), doubleBits(x)) << i;
            // Negative and NaN operands are excused from the bit comparison, and the next check
            // requires NaN for them. -0 is not less than 0, so its root must be -0 exactly.
            EXPECT_TRUE(doubleBits(r.root[i]) == doubleBits(std::sqrt(x)) || (std::isnan(x) || x < 0)) << i;
            EXPECT_TRUE(std::isnan(r.root[i]) == std::isnan(std::sqrt(x))) << i;
            // Magnitude clears the sign bit and nothing else, so the bits of a NaN below the sign
            // must survive.
            EXPECT_EQ(doubleBits(r.magnitude[i]), doubleBits(x) & ~(std::uint64_t(1) << 63)) << i;
            EXPECT_EQ(r.equalAt[i], x == y ? 1.0 : 0.0) << i;
        }
        for (int i = 0; i < m; i += level.step) {
            std::uint32_t want = 0;
            for (int j = 0; j < level.step; ++j)
                want |= (a[std::size_t(i + j)] < b[std::size_t(i + j)] ? 1u : 0u) << j;
            const std::uint32_t every = (1u << level.step) - 1u;
            // The two blocks at the end of the data make 3 and 0 occur at every width, and the
            // mixed pairs before them give 1 at the wider levels.
            EXPECT_EQ(r.anyAll[std::size_t(i)], int(want != 0) + 2 * int(want == every)) << "at " << i;
        }
    }
}

} // namespace
