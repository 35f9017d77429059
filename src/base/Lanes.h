#pragma once
// The kernel kit, part 7: lanes, the values a term of a family computes on.
//
// A term is written once as a template over its values and the frame runs it
// at every level:
//
//   ScalarLanes<Policy>  one sample per value (std::uint8_t, std::uint16_t or
//                        float); floats become integers by Policy. The loops.
//   Sse2Lanes            16 samples per value in 128-bit registers: Group16<W>
//                        of base/SampleGroup.h (4 float lanes a register).
//   Avx2Lanes            16 samples per value in 256-bit registers: Wide16<W>
//                        (8 float lanes a register).
//
// The vector levels convert floats into integers to nearest with ties to even
// (CVTPS2DQ in the default rounding mode), limited to 0 and the full scale
// first, so NaN gives 0; both levels give the same bits. Every level offers,
// on its values of W:
//
//   + - * /                      floats only, IEEE single precision (the
//                                quotient of DIVPS, the bits of the scalar /)
//   sqrt(v)                      floats only, IEEE (SQRTPS, std::sqrt)
//   min(a, b), max(a, b)         floats only, by MINPS and MAXPS: a < b ? a : b
//                                and a > b ? a : b, so the second operand
//                                where either is NaN (and for two zeros)
//   abs(v)                       floats only, the sign bit cleared (NaN too)
//   clamp(v, lo, hi)             floats only, min(max(v, lo), hi): v limited
//                                to lo..hi for ordered lo <= hi, lo where v
//                                is NaN
//   mulUnit(a, b)                a * b on the unit scale: integers rounded to
//                                nearest (ChannelTraits<W>::mulUnit), floats a * b
//   lerpUnit(x, y, w)            x to y by the weight w
//                                (ChannelTraits<W>::lerpUnit; the vector
//                                forms in base/LaneOps.h)
//   addWrap(a, b), subWrap(a, b) integers modulo 256 or 65536, floats unclamped
//   less, lessEqual, greater,    ordered compares (false when either is NaN),
//   greaterEqual, equal          as a mask of the level: bool, Mask16 (SSE2),
//                                WideMask16 (AVX2)
//   notEqual, unordered          the complement of equal (true when either is
//                                NaN, as C++ !=) and true where either is NaN
//   select(mask, a, b)           float values: a where the mask is set, else b
//   selectLanes(mask, a, b)      the same on values of u8, u16 or float, by a
//                                mask of a float compare (base/LaneOps.h)
//   maskAnd, maskOr, maskNot     logic of masks
//   any(m), all(m)               whether some lane, every lane is set
//   laneBits(m)                  the lanes as a number, bit k = lane k (kAllLanes,
//                                0xFFFF, when all 16 are set; 0 or 1 for bool)
//   lanesAs<D>(v)                float values converted into D as a store
//                                would, kept as values (base/LaneOps.h)
//   quotientBelowOne(c, r)       c / r where c < r, else exactly 1, NaN giving
//                                1 (base/LaneOps.h)
//   nearestInt16(v), truncInt16(v)
//                                floats to 16-bit signed integers, nearest with
//                                ties to even or toward zero, saturating at
//                                -32768..32767, NaN 0
//   lowBytes(i)                  the low 8 bits of 16-bit integers (no clamp)
//
// and, on a level L with access A (L::IO<A>):
//
//   IO::load<W>(const T* p)      kStep samples of T at p, converted into W
//   IO::store(D* p, value)       the value converted into D and written at p
//   IO::splat(W v)               v in every lane
//
// Passes that step by one register of floats rather than by 16 samples have
// the same float operations on Float4 (SSE2) and Float8 (AVX2), with loads
// that split and join even and odd samples (base/FloatLanes.h).
//
// AVX2 code is compiled per function with target attributes: a kernel entry
// that runs Avx2Lanes carries ZELVO_AVX2_ENTRY (AVX2 and flatten, so the term
// and the frame compile into it) and is reached only through a KernelChoice
// that needs kAvx2.

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

#include <immintrin.h>

#define ZELVO_AVX2 __attribute__((target("avx2")))
#define ZELVO_AVX2_ENTRY __attribute__((target("avx2"), flatten))

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// ---------------------------------------------------------------------------
// Scalar values.
// ---------------------------------------------------------------------------

inline std::uint8_t mulUnit(std::uint8_t a, std::uint8_t b) {
    return ChannelTraits<std::uint8_t>::mulUnit(a, b);
}
inline std::uint16_t mulUnit(std::uint16_t a, std::uint16_t b) {
    return ChannelTraits<std::uint16_t>::mulUnit(a, b);
}
inline float mulUnit(float a, float b) {
    return a * b;
}
// From x (weight 0) to y (full weight) on the unit scale: integers rounded to
// nearest (ChannelTraits<W>::lerpUnit), floats (1 - w) * x + w * y.
inline std::uint8_t lerpUnit(std::uint8_t x, std::uint8_t y, std::uint8_t w) {
    return ChannelTraits<std::uint8_t>::lerpUnit(x, y, w);
}
inline std::uint16_t lerpUnit(std::uint16_t x, std::uint16_t y, std::uint16_t w) {
    return ChannelTraits<std::uint16_t>::lerpUnit(x, y, w);
}
inline float lerpUnit(float x, float y, float w) {
    return ChannelTraits<float>::lerpUnit(x, y, w);
}
template <class W, class = std::enable_if_t<std::is_arithmetic<W>::value>>
inline W addWrap(W a, W b) {
    return static_cast<W>(a + b);
}
template <class W, class = std::enable_if_t<std::is_arithmetic<W>::value>>
inline W subWrap(W a, W b) {
    return static_cast<W>(a - b);
}
inline bool less(float a, float b) { return a < b; }
inline bool lessEqual(float a, float b) { return a <= b; }
inline bool greater(float a, float b) { return a > b; }
inline bool greaterEqual(float a, float b) { return a >= b; }
inline bool equal(float a, float b) { return a == b; }
// The complement of equal, as C++ != (true when either is NaN).
inline bool notEqual(float a, float b) { return a != b; }
inline bool unordered(float a, float b) { return a != a || b != b; }
template <class V>
inline V select(bool m, V a, V b) {
    return m ? a : b;
}
inline bool maskAnd(bool a, bool b) { return a && b; }
inline bool maskOr(bool a, bool b) { return a || b; }
inline bool maskNot(bool m) { return !m; }
inline bool any(bool m) { return m; }
inline bool all(bool m) { return m; }
inline std::uint32_t laneBits(bool m) { return m ? 1u : 0u; }

// The float operations of the vector levels, by their rules: the square root
// of SQRTPS (std::sqrt on float), min and max as MINPS and MAXPS (a < b ? a : b
// and a > b ? a : b: the second operand when either is NaN, and when both are
// zeros of either sign), abs clearing the sign bit (NaN too).
inline float sqrt(float v) { return std::sqrt(v); }
inline float min(float a, float b) { return a < b ? a : b; }
inline float max(float a, float b) { return a > b ? a : b; }
inline float abs(float v) { return std::fabs(v); }
// min(max(v, lo), hi): for ordered bounds lo <= hi, v limited to lo..hi, and
// lo where v is NaN.
inline float clamp(float v, float lo, float hi) { return min(max(v, lo), hi); }

namespace LaneDetail {
inline std::int16_t saturate16(float p) {
    if (!(p > -32768.0f))
        return p != p ? 0 : -32768;
    if (p >= 32767.0f)
        return 32767;
    return static_cast<std::int16_t>(p);
}
} // namespace LaneDetail

inline std::int16_t nearestInt16(float v) {
    return LaneDetail::saturate16(v != v ? 0.0f : std::nearbyint(v));
}
inline std::int16_t truncInt16(float v) {
    return LaneDetail::saturate16(v);
}
inline std::uint8_t lowBytes(std::int16_t v) {
    return static_cast<std::uint8_t>(v & 0xff);
}

template <class Policy>
struct ScalarLanes {
    static constexpr int kStep = 1;
    static constexpr std::uint32_t kNeeds = 0;
    template <Access>
    struct IO {
        template <class W, class T>
        static W load(const T* p) {
            return convertSample<W, Policy>(*p);
        }
        template <class D, class W>
        static void store(D* p, W v) {
            *p = convertSample<D, Policy>(v);
        }
        template <class W>
        static W splat(W v) {
            return v;
        }
    };
};

// ---------------------------------------------------------------------------
// SSE2 values: Group16<W>.
// ---------------------------------------------------------------------------

template <>
struct Group16<std::int16_t> {
    __m128i v[2];
};

// Four float masks of an ordered compare.
struct Mask16 {
    __m128 v[4];
};

namespace LaneDetail {
template <class F>
inline Group16<float> each(const Group16<float>& a, const Group16<float>& b, F f) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f(a.v[i], b.v[i]);
    return r;
}
template <class F>
inline Mask16 eachMask(const Group16<float>& a, const Group16<float>& b, F f) {
    Mask16 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f(a.v[i], b.v[i]);
    return r;
}

// (a * b + 32767) / 65535 for eight 16-bit lanes, in 16-bit lanes. With the
// product split as hi * 65536 + lo, t = a * b + 32767 = hi' * 65536 + lo'
// after the carry of lo + 32767; as 65536 = 65535 + 1, t / 65535 is hi' plus
// 1 when hi' + lo' reaches 65535 (it never reaches 2 * 65535).
inline __m128i mulUnitU16(__m128i a, __m128i b) {
    const __m128i sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i lo = _mm_mullo_epi16(a, b);
    const __m128i hi = _mm_mulhi_epu16(a, b);
    const __m128i lo2 = _mm_add_epi16(lo, _mm_set1_epi16(32767));
    // lo + 32767 carries exactly when lo > 32768 (unsigned); the mask is -1 there.
    const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(lo, sign), _mm_setzero_si128());
    const __m128i hi2 = _mm_sub_epi16(hi, carry);
    const __m128i reaches = _mm_cmpeq_epi16(_mm_adds_epu16(hi2, lo2), _mm_set1_epi16(-1));
    return _mm_sub_epi16(hi2, reaches);
}

// Per 16-bit lane of two u8 values: ((a * b + 127) * 32897) >> 23, as the
// upper half of the product with 32897 shifted by 7; a * b + 127 stays below
// 65536.
inline __m128i mulUnitU8Wide(__m128i a, __m128i b) {
    const __m128i q = _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(127)),
                                      _mm_set1_epi16(static_cast<short>(32897)));
    return _mm_srli_epi16(q, 7);
}

// Four floats to 32-bit integers saturating at the 16-bit range (NaN 0), by
// CVTPS2DQ or CVTTPS2DQ.
template <bool Nearest>
inline __m128i toInt16Range(__m128 v) {
    const __m128 lo = _mm_set1_ps(-32768.0f), hi = _mm_set1_ps(32767.0f);
    // MAXPS gives its second operand, -32768, for NaN; the ordered mask
    // takes NaN to 0 instead.
    const __m128 p = _mm_and_ps(_mm_min_ps(_mm_max_ps(v, lo), hi), _mm_cmpord_ps(v, v));
    return Nearest ? _mm_cvtps_epi32(p) : _mm_cvttps_epi32(p);
}
} // namespace LaneDetail

inline Group16<float> operator+(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_add_ps(x, y); });
}
inline Group16<float> operator-(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_sub_ps(x, y); });
}
inline Group16<float> operator*(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_mul_ps(x, y); });
}

inline Group16<std::uint8_t> mulUnit(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = LaneDetail::mulUnitU8Wide(_mm_unpacklo_epi8(a.v, zero), _mm_unpacklo_epi8(b.v, zero));
    const __m128i hi = LaneDetail::mulUnitU8Wide(_mm_unpackhi_epi8(a.v, zero), _mm_unpackhi_epi8(b.v, zero));
    return Group16<std::uint8_t>{_mm_packus_epi16(lo, hi)};
}
inline Group16<std::uint16_t> mulUnit(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{LaneDetail::mulUnitU16(a.v[0], b.v[0]), LaneDetail::mulUnitU16(a.v[1], b.v[1])}};
}
inline Group16<float> mulUnit(const Group16<float>& a, const Group16<float>& b) {
    return a * b;
}

inline Group16<std::uint8_t> addWrap(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    return Group16<std::uint8_t>{_mm_add_epi8(a.v, b.v)};
}
inline Group16<std::uint16_t> addWrap(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{_mm_add_epi16(a.v[0], b.v[0]), _mm_add_epi16(a.v[1], b.v[1])}};
}
inline Group16<float> addWrap(const Group16<float>& a, const Group16<float>& b) {
    return a + b;
}
inline Group16<std::uint8_t> subWrap(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    return Group16<std::uint8_t>{_mm_sub_epi8(a.v, b.v)};
}
inline Group16<std::uint16_t> subWrap(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{_mm_sub_epi16(a.v[0], b.v[0]), _mm_sub_epi16(a.v[1], b.v[1])}};
}
inline Group16<float> subWrap(const Group16<float>& a, const Group16<float>& b) {
    return a - b;
}

inline Mask16 less(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmplt_ps(x, y); });
}
inline Mask16 lessEqual(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmple_ps(x, y); });
}
inline Mask16 greater(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmpgt_ps(x, y); });
}
inline Mask16 greaterEqual(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmpge_ps(x, y); });
}
inline Mask16 equal(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmpeq_ps(x, y); });
}
inline Group16<float> select(const Mask16& m, const Group16<float>& a, const Group16<float>& b) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_or_ps(_mm_and_ps(m.v[i], a.v[i]), _mm_andnot_ps(m.v[i], b.v[i]));
    return r;
}

inline Mask16 notEqual(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmpneq_ps(x, y); });
}
inline Mask16 unordered(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::eachMask(a, b, [](__m128 x, __m128 y) { return _mm_cmpunord_ps(x, y); });
}

inline Mask16 maskAnd(const Mask16& a, const Mask16& b) {
    Mask16 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_and_ps(a.v[i], b.v[i]);
    return r;
}
inline Mask16 maskOr(const Mask16& a, const Mask16& b) {
    Mask16 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_or_ps(a.v[i], b.v[i]);
    return r;
}
inline Mask16 maskNot(const Mask16& m) {
    const __m128 ones = _mm_castsi128_ps(_mm_set1_epi32(-1));
    Mask16 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_xor_ps(m.v[i], ones);
    return r;
}
// The 16 lanes of a mask as one number, bit k = lane k.
inline std::uint32_t laneBits(const Mask16& m) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(_mm_movemask_ps(m.v[i])) << (4 * i);
    return bits;
}
constexpr std::uint32_t kAllLanes = 0xFFFFu;
inline bool any(const Mask16& m) {
    return _mm_movemask_ps(_mm_or_ps(_mm_or_ps(m.v[0], m.v[1]), _mm_or_ps(m.v[2], m.v[3]))) != 0;
}
inline bool all(const Mask16& m) {
    return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(m.v[0], m.v[1]), _mm_and_ps(m.v[2], m.v[3]))) == 0xf;
}

inline Group16<float> operator/(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_div_ps(x, y); });
}
inline Group16<float> sqrt(const Group16<float>& v) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_sqrt_ps(v.v[i]);
    return r;
}
inline Group16<float> min(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_min_ps(x, y); });
}
inline Group16<float> max(const Group16<float>& a, const Group16<float>& b) {
    return LaneDetail::each(a, b, [](__m128 x, __m128 y) { return _mm_max_ps(x, y); });
}
inline Group16<float> abs(const Group16<float>& v) {
    const __m128 sign = _mm_set1_ps(-0.0f);
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_andnot_ps(sign, v.v[i]);
    return r;
}
inline Group16<float> clamp(const Group16<float>& v, const Group16<float>& lo, const Group16<float>& hi) {
    return min(max(v, lo), hi);
}

inline Group16<std::int16_t> nearestInt16(const Group16<float>& v) {
    using LaneDetail::toInt16Range;
    return Group16<std::int16_t>{{_mm_packs_epi32(toInt16Range<true>(v.v[0]), toInt16Range<true>(v.v[1])),
                                  _mm_packs_epi32(toInt16Range<true>(v.v[2]), toInt16Range<true>(v.v[3]))}};
}
inline Group16<std::int16_t> truncInt16(const Group16<float>& v) {
    using LaneDetail::toInt16Range;
    return Group16<std::int16_t>{{_mm_packs_epi32(toInt16Range<false>(v.v[0]), toInt16Range<false>(v.v[1])),
                                  _mm_packs_epi32(toInt16Range<false>(v.v[2]), toInt16Range<false>(v.v[3]))}};
}
inline Group16<std::uint8_t> lowBytes(const Group16<std::int16_t>& v) {
    const __m128i low = _mm_set1_epi16(0xff);
    return Group16<std::uint8_t>{_mm_packus_epi16(_mm_and_si128(v.v[0], low), _mm_and_si128(v.v[1], low))};
}

struct Sse2Lanes {
    static constexpr int kStep = kGroupSize;
    static constexpr std::uint32_t kNeeds = kSse2;
    // Inputs are read aligned unless the destination's access is Unaligned.
    template <Access A>
    struct IO {
        static constexpr Access kLoad = A == Access::Unaligned ? Access::Unaligned : Access::Aligned;
        template <class W, class T>
        static Group16<W> load(const T* p) {
            Group16<T> g;
            Kit::load<kLoad>(g, p);
            return convert<W, RoundTiesToEven>(g);
        }
        template <class D, class W>
        static void store(D* p, const Group16<W>& g) {
            Kit::store<A>(p, convert<D, RoundTiesToEven>(g));
        }
        static Group16<std::uint8_t> splat(std::uint8_t v) {
            return Group16<std::uint8_t>{_mm_set1_epi8(static_cast<char>(v))};
        }
        static Group16<std::uint16_t> splat(std::uint16_t v) {
            const __m128i s = _mm_set1_epi16(static_cast<short>(v));
            return Group16<std::uint16_t>{{s, s}};
        }
        static Group16<float> splat(float v) {
            const __m128 s = _mm_set1_ps(v);
            return Group16<float>{{s, s, s, s}};
        }
    };
};

// ---------------------------------------------------------------------------
// AVX2 values: Wide16<W>, 16 samples in 256-bit registers (u8 in one 128-bit
// register, widened for products).
// ---------------------------------------------------------------------------

template <class T>
struct Wide16;
template <> struct Wide16<std::uint8_t> { __m128i v; };
template <> struct Wide16<std::uint16_t> { __m256i v; };
template <> struct Wide16<std::int16_t> { __m256i v; };
template <> struct Wide16<float> { __m256 v[2]; };
struct WideMask16 {
    __m256 v[2];
};

namespace LaneDetail {
// 16 bytes from the 16-bit lanes of v (values 0..255, or saturated).
ZELVO_AVX2 inline __m128i packBytes(__m256i v) {
    return _mm_packus_epi16(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
}
// 16 16-bit lanes, in order, from two sets of eight 32-bit lanes (0..65535).
ZELVO_AVX2 inline __m256i packU16(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packus_epi32(a, b), 0xd8);
}
ZELVO_AVX2 inline __m256i packS16(__m256i a, __m256i b) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xd8);
}
// 16 bytes, in order, from two sets of eight 32-bit lanes, each saturated to
// the signed 16-bit range and then to 0..255: the bytes of
// packBytes(packS16(a, b)) with one shuffle less (both packs work within
// halves, then the halves' groups of four bytes are interleaved).
ZELVO_AVX2 inline __m128i packBytes32(__m256i a, __m256i b) {
    const __m256i words = _mm256_packs_epi32(a, b);  // a0-3 b0-3 | a4-7 b4-7
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm_unpacklo_epi32(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
}
ZELVO_AVX2 inline __m256i mulUnitU16(__m256i a, __m256i b) {
    const __m256i sign = _mm256_set1_epi16(static_cast<short>(0x8000));
    const __m256i lo = _mm256_mullo_epi16(a, b);
    const __m256i hi = _mm256_mulhi_epu16(a, b);
    const __m256i lo2 = _mm256_add_epi16(lo, _mm256_set1_epi16(32767));
    const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(lo, sign), _mm256_setzero_si256());
    const __m256i hi2 = _mm256_sub_epi16(hi, carry);
    const __m256i reaches = _mm256_cmpeq_epi16(_mm256_adds_epu16(hi2, lo2), _mm256_set1_epi16(-1));
    return _mm256_sub_epi16(hi2, reaches);
}
// v * scale limited to max, to nearest with ties to even, for a pack with
// unsigned saturation: what lies below 0 stays negative (-inf and NaN give
// the indefinite integer 0x80000000), which the pack makes 0. The limit
// takes max first so that a NaN product passes through to the conversion.
ZELVO_AVX2 inline __m256i scaleRound(__m256 v, __m256 scale, __m256 max) {
    return _mm256_cvtps_epi32(_mm256_min_ps(max, _mm256_mul_ps(v, scale)));
}
template <bool Nearest>
ZELVO_AVX2 inline __m256i toInt16Range(__m256 v) {
    const __m256 lo = _mm256_set1_ps(-32768.0f), hi = _mm256_set1_ps(32767.0f);
    const __m256 p = _mm256_and_ps(_mm256_min_ps(_mm256_max_ps(v, lo), hi), _mm256_cmp_ps(v, v, _CMP_ORD_Q));
    return Nearest ? _mm256_cvtps_epi32(p) : _mm256_cvttps_epi32(p);
}

ZELVO_AVX2 inline Wide16<std::uint16_t> widen(const Wide16<std::uint8_t>& s) {
    // v * 257: the byte in both halves.
    const __m256i w = _mm256_cvtepu8_epi16(s.v);
    return Wide16<std::uint16_t>{_mm256_or_si256(w, _mm256_slli_epi16(w, 8))};
}
ZELVO_AVX2 inline Wide16<std::uint8_t> narrow(const Wide16<std::uint16_t>& s) {
    // (v + 127) / 257 as ((v * 65281) >> 16 + 127) >> 8.
    const __m256i q = _mm256_mulhi_epu16(s.v, _mm256_set1_epi16(static_cast<short>(65281)));
    return Wide16<std::uint8_t>{packBytes(_mm256_srli_epi16(_mm256_add_epi16(q, _mm256_set1_epi16(127)), 8))};
}
ZELVO_AVX2 inline Wide16<float> toFloat(const Wide16<std::uint8_t>& s) {
    const __m256 unit = _mm256_set1_ps(ChannelTraits<std::uint8_t>::kUnit);
    return Wide16<float>{{_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(s.v)), unit),
                          _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(s.v, 8))), unit)}};
}
ZELVO_AVX2 inline Wide16<float> toFloat(const Wide16<std::uint16_t>& s) {
    const __m256 unit = _mm256_set1_ps(ChannelTraits<std::uint16_t>::kUnit);
    return Wide16<float>{
        {_mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm256_castsi256_si128(s.v))), unit),
         _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(_mm256_extracti128_si256(s.v, 1))), unit)}};
}
// Eight samples at p on the unit scale.
ZELVO_AVX2 inline __m256 unitHalf(const std::uint8_t* p) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(b)),
                         _mm256_set1_ps(ChannelTraits<std::uint8_t>::kUnit));
}
ZELVO_AVX2 inline __m256 unitHalf(const std::uint16_t* p) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_cvtepu16_epi32(w)),
                         _mm256_set1_ps(ChannelTraits<std::uint16_t>::kUnit));
}
} // namespace LaneDetail

// The group conversions of SampleGroup.h on Wide16, floats to integers to
// nearest with ties to even.
template <class D, class S>
ZELVO_AVX2 inline Wide16<D> convertWide(const Wide16<S>& s) {
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    if constexpr (std::is_same<D, S>::value) {
        return s;
    } else if constexpr (std::is_same<D, u16>::value && std::is_same<S, u8>::value) {
        return LaneDetail::widen(s);
    } else if constexpr (std::is_same<D, u8>::value && std::is_same<S, u16>::value) {
        return LaneDetail::narrow(s);
    } else if constexpr (std::is_same<D, float>::value) {
        return LaneDetail::toFloat(s);
    } else if constexpr (std::is_same<D, u8>::value) {
        const __m256 m = _mm256_set1_ps(255.0f);
        const __m256i a = LaneDetail::scaleRound(s.v[0], m, m), b = LaneDetail::scaleRound(s.v[1], m, m);
        return Wide16<u8>{LaneDetail::packBytes32(a, b)};
    } else {
        const __m256 m = _mm256_set1_ps(65535.0f);
        const __m256i a = LaneDetail::scaleRound(s.v[0], m, m), b = LaneDetail::scaleRound(s.v[1], m, m);
        return Wide16<u16>{LaneDetail::packU16(a, b)};
    }
}

ZELVO_AVX2 inline Wide16<float> operator+(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_add_ps(a.v[0], b.v[0]), _mm256_add_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> operator-(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_sub_ps(a.v[0], b.v[0]), _mm256_sub_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> operator*(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_mul_ps(a.v[0], b.v[0]), _mm256_mul_ps(a.v[1], b.v[1])}};
}

ZELVO_AVX2 inline Wide16<std::uint8_t> mulUnit(const Wide16<std::uint8_t>& a, const Wide16<std::uint8_t>& b) {
    const __m256i p = _mm256_mullo_epi16(_mm256_cvtepu8_epi16(a.v), _mm256_cvtepu8_epi16(b.v));
    const __m256i q = _mm256_mulhi_epu16(_mm256_add_epi16(p, _mm256_set1_epi16(127)),
                                         _mm256_set1_epi16(static_cast<short>(32897)));
    return Wide16<std::uint8_t>{LaneDetail::packBytes(_mm256_srli_epi16(q, 7))};
}
ZELVO_AVX2 inline Wide16<std::uint16_t> mulUnit(const Wide16<std::uint16_t>& a, const Wide16<std::uint16_t>& b) {
    return Wide16<std::uint16_t>{LaneDetail::mulUnitU16(a.v, b.v)};
}
ZELVO_AVX2 inline Wide16<float> mulUnit(const Wide16<float>& a, const Wide16<float>& b) {
    return a * b;
}

ZELVO_AVX2 inline Wide16<std::uint8_t> addWrap(const Wide16<std::uint8_t>& a, const Wide16<std::uint8_t>& b) {
    return Wide16<std::uint8_t>{_mm_add_epi8(a.v, b.v)};
}
ZELVO_AVX2 inline Wide16<std::uint16_t> addWrap(const Wide16<std::uint16_t>& a, const Wide16<std::uint16_t>& b) {
    return Wide16<std::uint16_t>{_mm256_add_epi16(a.v, b.v)};
}
ZELVO_AVX2 inline Wide16<float> addWrap(const Wide16<float>& a, const Wide16<float>& b) {
    return a + b;
}
ZELVO_AVX2 inline Wide16<std::uint8_t> subWrap(const Wide16<std::uint8_t>& a, const Wide16<std::uint8_t>& b) {
    return Wide16<std::uint8_t>{_mm_sub_epi8(a.v, b.v)};
}
ZELVO_AVX2 inline Wide16<std::uint16_t> subWrap(const Wide16<std::uint16_t>& a, const Wide16<std::uint16_t>& b) {
    return Wide16<std::uint16_t>{_mm256_sub_epi16(a.v, b.v)};
}
ZELVO_AVX2 inline Wide16<float> subWrap(const Wide16<float>& a, const Wide16<float>& b) {
    return a - b;
}

namespace LaneDetail {
template <int Predicate>
ZELVO_AVX2 inline WideMask16 compare(const Wide16<float>& a, const Wide16<float>& b) {
    return WideMask16{{_mm256_cmp_ps(a.v[0], b.v[0], Predicate), _mm256_cmp_ps(a.v[1], b.v[1], Predicate)}};
}
} // namespace LaneDetail

ZELVO_AVX2 inline WideMask16 less(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_LT_OQ>(a, b);
}
ZELVO_AVX2 inline WideMask16 lessEqual(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_LE_OQ>(a, b);
}
ZELVO_AVX2 inline WideMask16 greater(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_GT_OQ>(a, b);
}
ZELVO_AVX2 inline WideMask16 greaterEqual(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_GE_OQ>(a, b);
}
ZELVO_AVX2 inline WideMask16 equal(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_EQ_OQ>(a, b);
}
ZELVO_AVX2 inline Wide16<float> select(const WideMask16& m, const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_blendv_ps(b.v[0], a.v[0], m.v[0]), _mm256_blendv_ps(b.v[1], a.v[1], m.v[1])}};
}

ZELVO_AVX2 inline WideMask16 notEqual(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_NEQ_UQ>(a, b);
}
ZELVO_AVX2 inline WideMask16 unordered(const Wide16<float>& a, const Wide16<float>& b) {
    return LaneDetail::compare<_CMP_UNORD_Q>(a, b);
}

ZELVO_AVX2 inline WideMask16 maskAnd(const WideMask16& a, const WideMask16& b) {
    return WideMask16{{_mm256_and_ps(a.v[0], b.v[0]), _mm256_and_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline WideMask16 maskOr(const WideMask16& a, const WideMask16& b) {
    return WideMask16{{_mm256_or_ps(a.v[0], b.v[0]), _mm256_or_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline WideMask16 maskNot(const WideMask16& m) {
    const __m256 ones = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
    return WideMask16{{_mm256_xor_ps(m.v[0], ones), _mm256_xor_ps(m.v[1], ones)}};
}
ZELVO_AVX2 inline std::uint32_t laneBits(const WideMask16& m) {
    return std::uint32_t(_mm256_movemask_ps(m.v[0])) | (std::uint32_t(_mm256_movemask_ps(m.v[1])) << 8);
}
ZELVO_AVX2 inline bool any(const WideMask16& m) {
    return _mm256_movemask_ps(_mm256_or_ps(m.v[0], m.v[1])) != 0;
}
ZELVO_AVX2 inline bool all(const WideMask16& m) {
    return _mm256_movemask_ps(_mm256_and_ps(m.v[0], m.v[1])) == 0xff;
}

ZELVO_AVX2 inline Wide16<float> operator/(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_div_ps(a.v[0], b.v[0]), _mm256_div_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> sqrt(const Wide16<float>& v) {
    return Wide16<float>{{_mm256_sqrt_ps(v.v[0]), _mm256_sqrt_ps(v.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> min(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_min_ps(a.v[0], b.v[0]), _mm256_min_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> max(const Wide16<float>& a, const Wide16<float>& b) {
    return Wide16<float>{{_mm256_max_ps(a.v[0], b.v[0]), _mm256_max_ps(a.v[1], b.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> abs(const Wide16<float>& v) {
    const __m256 sign = _mm256_set1_ps(-0.0f);
    return Wide16<float>{{_mm256_andnot_ps(sign, v.v[0]), _mm256_andnot_ps(sign, v.v[1])}};
}
ZELVO_AVX2 inline Wide16<float> clamp(const Wide16<float>& v, const Wide16<float>& lo, const Wide16<float>& hi) {
    return min(max(v, lo), hi);
}

ZELVO_AVX2 inline Wide16<std::int16_t> nearestInt16(const Wide16<float>& v) {
    using LaneDetail::toInt16Range;
    return Wide16<std::int16_t>{LaneDetail::packS16(toInt16Range<true>(v.v[0]), toInt16Range<true>(v.v[1]))};
}
ZELVO_AVX2 inline Wide16<std::int16_t> truncInt16(const Wide16<float>& v) {
    using LaneDetail::toInt16Range;
    return Wide16<std::int16_t>{LaneDetail::packS16(toInt16Range<false>(v.v[0]), toInt16Range<false>(v.v[1]))};
}
ZELVO_AVX2 inline Wide16<std::uint8_t> lowBytes(const Wide16<std::int16_t>& v) {
    return Wide16<std::uint8_t>{LaneDetail::packBytes(_mm256_and_si256(v.v, _mm256_set1_epi16(0xff)))};
}

struct Avx2Lanes {
    static constexpr int kStep = kGroupSize;
    static constexpr std::uint32_t kNeeds = kAvx2;
    // 256-bit accesses are unaligned whatever A says (the frame aligns to 16
    // bytes only); Streaming writes 128-bit halves with non-temporal stores.
    template <Access A>
    struct IO {
        template <class T>
        ZELVO_AVX2 static Wide16<T> raw(const T* p) {
            if constexpr (std::is_same<T, std::uint8_t>::value)
                return Wide16<T>{_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
            else if constexpr (std::is_same<T, std::uint16_t>::value)
                return Wide16<T>{_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
            else
                return Wide16<T>{{_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8)}};
        }
        template <class W, class T>
        ZELVO_AVX2 static Wide16<W> load(const T* p) {
            // Integers into floats widen straight from memory, half a group
            // at a time.
            if constexpr (std::is_same<W, float>::value && !std::is_same<T, float>::value) {
                return Wide16<float>{{LaneDetail::unitHalf(p), LaneDetail::unitHalf(p + 8)}};
            } else {
                return convertWide<W>(raw(p));
            }
        }
        template <class D, class W>
        ZELVO_AVX2 static void store(D* p, const Wide16<W>& g) {
            const Wide16<D> d = convertWide<D>(g);
            if constexpr (std::is_same<D, std::uint8_t>::value) {
                if (A == Access::Streaming)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(p), d.v);
                else
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), d.v);
            } else if constexpr (std::is_same<D, std::uint16_t>::value) {
                if (A == Access::Streaming) {
                    _mm_stream_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(d.v));
                    _mm_stream_si128(reinterpret_cast<__m128i*>(p + 8), _mm256_extracti128_si256(d.v, 1));
                } else {
                    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), d.v);
                }
            } else {
                if (A == Access::Streaming) {
                    for (int h = 0; h < 2; ++h) {
                        _mm_stream_ps(p + 8 * h, _mm256_castps256_ps128(d.v[h]));
                        _mm_stream_ps(p + 8 * h + 4, _mm256_extractf128_ps(d.v[h], 1));
                    }
                } else {
                    _mm256_storeu_ps(p, d.v[0]);
                    _mm256_storeu_ps(p + 8, d.v[1]);
                }
            }
        }
        ZELVO_AVX2 static Wide16<std::uint8_t> splat(std::uint8_t v) {
            return Wide16<std::uint8_t>{_mm_set1_epi8(static_cast<char>(v))};
        }
        ZELVO_AVX2 static Wide16<std::uint16_t> splat(std::uint16_t v) {
            return Wide16<std::uint16_t>{_mm256_set1_epi16(static_cast<short>(v))};
        }
        ZELVO_AVX2 static Wide16<float> splat(float v) {
            const __m256 s = _mm256_set1_ps(v);
            return Wide16<float>{{s, s}};
        }
    };
};

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
