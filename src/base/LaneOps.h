#pragma once
// The kernel kit: operations on lanes (base/Lanes.h) that combine several of
// the level's values, at every level.
//
//   lerpUnit(x, y, w)          x (weight 0) to y (full weight) on the unit
//                              scale, the bits of ChannelTraits<W>::lerpUnit:
//                              integers (y * w + (full - w) * x) / full
//                              rounded to nearest, floats (1 - w) * x + w * y
//                              in this order, not clamped
//   selectLanes(mask, a, b)    a where the mask of a float compare is set,
//                              else b, on values of u8, u16 or float (the
//                              destination's type of a float computation)
//   lanesAs<D>(v)              float values converted into D as a store would
//                              by the kernels' rule (nearest, ties to even,
//                              saturating, NaN 0), kept in registers
//   quotientBelowOne(c, r)     c / r where c < r (ordered), else exactly 1:
//                              never above 1, and 1 where either is NaN
//   quotientUpToOne(c, r)      min(c / r, 1): the bits of quotientBelowOne
//                              wherever r is +0 or above and c is not below
//                              -0 (the weights and colours of integer
//                              samples), every lane divided, no branch
//   quotientWhere(m, n, d, e)  n / d where the mask m is set, else e; four
//                              lanes (eight at AVX2) without a set lane are
//                              not divided
//
// The scalar forms take one sample (a bool as the mask); the scalar lanesAs
// rounds by a policy, ties to even unless named.

#include "base/ChannelTraits.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cstdint>

#include <immintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

// ---------------------------------------------------------------------------
// Interpolation by a unit weight. The scalar forms are in base/Lanes.h.
// ---------------------------------------------------------------------------

namespace LaneDetail {
// (s + 127) / 255 in eight 16-bit lanes, exact for every s up to 65408 (the
// sum then stays within 16 bits): the upper half of (s + 127) * 32897,
// shifted by 7.
inline __m128i divide255Rounded(__m128i s) {
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(s, _mm_set1_epi16(127)), _mm_set1_epi16(short(32897))),
                          7);
}
// (s + 32767) / 65535 in four 32-bit lanes, exact for every s up to
// 65535 * 65535 + 32767: with t = s + 32767, t / 65535 is
// (t + (t >> 16) + 1) >> 16, and that sum stays below 2^32.
inline __m128i divide65535Rounded(__m128i s) {
    const __m128i t = _mm_add_epi32(s, _mm_set1_epi32(32767));
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(t, _mm_srli_epi32(t, 16)), _mm_set1_epi32(1)), 16);
}
// (y * w + (255 - w) * x + 127) / 255 in eight 16-bit lanes of values 0..255;
// the sum of products is at most 255 * 255.
inline __m128i lerp8Lanes(__m128i x, __m128i y, __m128i w) {
    const __m128i cw = _mm_sub_epi16(_mm_set1_epi16(255), w);
    return divide255Rounded(_mm_add_epi16(_mm_mullo_epi16(y, w), _mm_mullo_epi16(x, cw)));
}
// (y * w + (65535 - w) * x + 32767) / 65535 for eight 16-bit lanes, the
// products formed in 32-bit lanes.
inline __m128i lerp16Lanes(__m128i x, __m128i y, __m128i w) {
    const __m128i cw = _mm_xor_si128(w, _mm_set1_epi16(-1));  // 65535 - w
    const __m128i ywLo = _mm_mullo_epi16(y, w), ywHi = _mm_mulhi_epu16(y, w);
    const __m128i xcLo = _mm_mullo_epi16(x, cw), xcHi = _mm_mulhi_epu16(x, cw);
    const __m128i lo = _mm_add_epi32(_mm_unpacklo_epi16(ywLo, ywHi), _mm_unpacklo_epi16(xcLo, xcHi));
    const __m128i hi = _mm_add_epi32(_mm_unpackhi_epi16(ywLo, ywHi), _mm_unpackhi_epi16(xcLo, xcHi));
    const __m128i qLo = divide65535Rounded(lo), qHi = divide65535Rounded(hi);
    // Both quotients are at most 65535: shift them into the signed range to
    // pack with signed saturation, and back.
    const __m128i bias32 = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(qLo, bias32), _mm_sub_epi32(qHi, bias32));
    return _mm_xor_si128(packed, _mm_set1_epi16(short(0x8000)));
}

// The same in sixteen 16-bit (eight 32-bit) lanes of 256-bit registers.
ZELVO_AVX2 inline __m256i divide255Rounded(__m256i s) {
    return _mm256_srli_epi16(
        _mm256_mulhi_epu16(_mm256_add_epi16(s, _mm256_set1_epi16(127)), _mm256_set1_epi16(short(32897))), 7);
}
ZELVO_AVX2 inline __m256i divide65535Rounded(__m256i s) {
    const __m256i t = _mm256_add_epi32(s, _mm256_set1_epi32(32767));
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_add_epi32(t, _mm256_srli_epi32(t, 16)), _mm256_set1_epi32(1)),
                             16);
}
} // namespace LaneDetail

// 8 bits: the even and the odd bytes each in 16-bit lanes.
inline Group16<std::uint8_t> lerpUnit(const Group16<std::uint8_t>& x, const Group16<std::uint8_t>& y,
                                      const Group16<std::uint8_t>& w) {
    const __m128i low = _mm_set1_epi16(0x00ff);
    const __m128i even =
        LaneDetail::lerp8Lanes(_mm_and_si128(x.v, low), _mm_and_si128(y.v, low), _mm_and_si128(w.v, low));
    const __m128i odd =
        LaneDetail::lerp8Lanes(_mm_srli_epi16(x.v, 8), _mm_srli_epi16(y.v, 8), _mm_srli_epi16(w.v, 8));
    return Group16<std::uint8_t>{_mm_or_si128(even, _mm_slli_epi16(odd, 8))};
}
inline Group16<std::uint16_t> lerpUnit(const Group16<std::uint16_t>& x, const Group16<std::uint16_t>& y,
                                       const Group16<std::uint16_t>& w) {
    return Group16<std::uint16_t>{
        {LaneDetail::lerp16Lanes(x.v[0], y.v[0], w.v[0]), LaneDetail::lerp16Lanes(x.v[1], y.v[1], w.v[1])}};
}
inline Group16<float> lerpUnit(const Group16<float>& x, const Group16<float>& y, const Group16<float>& w) {
    const Group16<float> one{{_mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f)}};
    return (one - w) * x + w * y;
}

// 8 bits: all 16 samples in 16-bit lanes of one register.
ZELVO_AVX2 inline Wide16<std::uint8_t> lerpUnit(const Wide16<std::uint8_t>& x, const Wide16<std::uint8_t>& y,
                                                const Wide16<std::uint8_t>& w) {
    const __m256i x16 = _mm256_cvtepu8_epi16(x.v), y16 = _mm256_cvtepu8_epi16(y.v), w16 = _mm256_cvtepu8_epi16(w.v);
    const __m256i cw = _mm256_sub_epi16(_mm256_set1_epi16(255), w16);
    const __m256i s = _mm256_add_epi16(_mm256_mullo_epi16(y16, w16), _mm256_mullo_epi16(x16, cw));
    return Wide16<std::uint8_t>{LaneDetail::packBytes(LaneDetail::divide255Rounded(s))};
}
// 16 bits: the unpacking and the packing work within 128-bit halves, so the
// quotients come back in lane order.
ZELVO_AVX2 inline Wide16<std::uint16_t> lerpUnit(const Wide16<std::uint16_t>& x, const Wide16<std::uint16_t>& y,
                                                 const Wide16<std::uint16_t>& w) {
    const __m256i cw = _mm256_xor_si256(w.v, _mm256_set1_epi16(-1));  // 65535 - w
    const __m256i ywLo = _mm256_mullo_epi16(y.v, w.v), ywHi = _mm256_mulhi_epu16(y.v, w.v);
    const __m256i xcLo = _mm256_mullo_epi16(x.v, cw), xcHi = _mm256_mulhi_epu16(x.v, cw);
    const __m256i lo = _mm256_add_epi32(_mm256_unpacklo_epi16(ywLo, ywHi), _mm256_unpacklo_epi16(xcLo, xcHi));
    const __m256i hi = _mm256_add_epi32(_mm256_unpackhi_epi16(ywLo, ywHi), _mm256_unpackhi_epi16(xcLo, xcHi));
    return Wide16<std::uint16_t>{
        _mm256_packus_epi32(LaneDetail::divide65535Rounded(lo), LaneDetail::divide65535Rounded(hi))};
}
ZELVO_AVX2 inline Wide16<float> lerpUnit(const Wide16<float>& x, const Wide16<float>& y, const Wide16<float>& w) {
    const __m256 one = _mm256_set1_ps(1.0f);
    return (Wide16<float>{{one, one}} - w) * x + w * y;
}

// ---------------------------------------------------------------------------
// Selections by destination type.
// ---------------------------------------------------------------------------

template <class V>
inline V selectLanes(bool m, V a, V b) {
    return m ? a : b;
}

namespace LaneDetail {
// Lanes 8h..8h+7 of a mask as 16-bit masks.
inline __m128i halfMask(const Mask16& m, int h) {
    return _mm_packs_epi32(_mm_castps_si128(m.v[2 * h]), _mm_castps_si128(m.v[2 * h + 1]));
}
inline __m128i pick(__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
} // namespace LaneDetail

// The four float masks packed to 16-bit or byte masks, lane order kept.
inline Group16<std::uint8_t> selectLanes(const Mask16& m, const Group16<std::uint8_t>& a,
                                         const Group16<std::uint8_t>& b) {
    const __m128i bytes = _mm_packs_epi16(LaneDetail::halfMask(m, 0), LaneDetail::halfMask(m, 1));
    return Group16<std::uint8_t>{LaneDetail::pick(bytes, a.v, b.v)};
}
inline Group16<std::uint16_t> selectLanes(const Mask16& m, const Group16<std::uint16_t>& a,
                                          const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{LaneDetail::pick(LaneDetail::halfMask(m, 0), a.v[0], b.v[0]),
                                   LaneDetail::pick(LaneDetail::halfMask(m, 1), a.v[1], b.v[1])}};
}
inline Group16<float> selectLanes(const Mask16& m, const Group16<float>& a, const Group16<float>& b) {
    return select(m, a, b);
}
ZELVO_AVX2 inline Wide16<std::uint8_t> selectLanes(const WideMask16& m, const Wide16<std::uint8_t>& a,
                                                   const Wide16<std::uint8_t>& b) {
    const __m256i w = LaneDetail::packS16(_mm256_castps_si256(m.v[0]), _mm256_castps_si256(m.v[1]));
    const __m128i bytes = _mm_packs_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
    return Wide16<std::uint8_t>{_mm_blendv_epi8(b.v, a.v, bytes)};
}
ZELVO_AVX2 inline Wide16<std::uint16_t> selectLanes(const WideMask16& m, const Wide16<std::uint16_t>& a,
                                                    const Wide16<std::uint16_t>& b) {
    const __m256i w = LaneDetail::packS16(_mm256_castps_si256(m.v[0]), _mm256_castps_si256(m.v[1]));
    return Wide16<std::uint16_t>{_mm256_blendv_epi8(b.v, a.v, w)};
}
ZELVO_AVX2 inline Wide16<float> selectLanes(const WideMask16& m, const Wide16<float>& a, const Wide16<float>& b) {
    return select(m, a, b);
}

// ---------------------------------------------------------------------------
// Float values in the destination's type.
// ---------------------------------------------------------------------------

template <class D, class Policy = RoundTiesToEven>
inline D lanesAs(float v) {
    return convertSample<D, Policy>(v);
}
template <class D>
inline Group16<D> lanesAs(const Group16<float>& v) {
    return convert<D, RoundTiesToEven>(v);
}
template <class D>
ZELVO_AVX2 inline Wide16<D> lanesAs(const Wide16<float>& v) {
    return convertWide<D>(v);
}

// ---------------------------------------------------------------------------
// Capped quotients. Four lanes (eight at AVX2) without a lane below r are not
// divided.
// ---------------------------------------------------------------------------

inline float quotientBelowOne(float c, float r) {
    return c < r ? c / r : 1.0f;
}
inline Group16<float> quotientBelowOne(const Group16<float>& c, const Group16<float>& r) {
    const __m128 one = _mm_set1_ps(1.0f);
    Group16<float> q;
    for (int i = 0; i < 4; ++i) {
        const __m128 below = _mm_cmplt_ps(c.v[i], r.v[i]);
        q.v[i] = _mm_movemask_ps(below) == 0
                     ? one
                     : _mm_or_ps(_mm_and_ps(below, _mm_div_ps(c.v[i], r.v[i])), _mm_andnot_ps(below, one));
    }
    return q;
}
ZELVO_AVX2 inline Wide16<float> quotientBelowOne(const Wide16<float>& c, const Wide16<float>& r) {
    const __m256 one = _mm256_set1_ps(1.0f);
    Wide16<float> q;
    for (int i = 0; i < 2; ++i) {
        const __m256 below = _mm256_cmp_ps(c.v[i], r.v[i], _CMP_LT_OQ);
        q.v[i] = _mm256_movemask_ps(below) == 0 ? one : _mm256_blendv_ps(one, _mm256_div_ps(c.v[i], r.v[i]), below);
    }
    return q;
}

// min(c / r, 1) equals the capped quotient for r >= +0 and c >= -0 or NaN:
// c < r divides to at most 1; c >= r > 0 divides to at least 1; 0 / 0, a
// positive c over +0, inf / inf and NaN are NaN or above 1, and MINPS gives
// its second operand, 1, for NaN. A negative r or c may differ (c < r < 0).
inline float quotientUpToOne(float c, float r) {
    return min(c / r, 1.0f);
}
inline Group16<float> quotientUpToOne(const Group16<float>& c, const Group16<float>& r) {
    const __m128 one = _mm_set1_ps(1.0f);
    Group16<float> q;
    for (int i = 0; i < 4; ++i)
        q.v[i] = _mm_min_ps(_mm_div_ps(c.v[i], r.v[i]), one);
    return q;
}
ZELVO_AVX2 inline Wide16<float> quotientUpToOne(const Wide16<float>& c, const Wide16<float>& r) {
    const __m256 one = _mm256_set1_ps(1.0f);
    Wide16<float> q;
    for (int i = 0; i < 2; ++i)
        q.v[i] = _mm256_min_ps(_mm256_div_ps(c.v[i], r.v[i]), one);
    return q;
}

// ---------------------------------------------------------------------------
// Quotients where a mask asks for them. Four lanes (eight at AVX2) without a
// lane of the mask are not divided.
// ---------------------------------------------------------------------------

inline float quotientWhere(bool m, float n, float d, float e) {
    return m ? n / d : e;
}
inline Group16<float> quotientWhere(const Mask16& m, const Group16<float>& n, const Group16<float>& d,
                                    const Group16<float>& e) {
    Group16<float> q;
    for (int i = 0; i < 4; ++i)
        q.v[i] = _mm_movemask_ps(m.v[i]) == 0
                     ? e.v[i]
                     : _mm_or_ps(_mm_and_ps(m.v[i], _mm_div_ps(n.v[i], d.v[i])), _mm_andnot_ps(m.v[i], e.v[i]));
    return q;
}
ZELVO_AVX2 inline Wide16<float> quotientWhere(const WideMask16& m, const Wide16<float>& n, const Wide16<float>& d,
                                              const Wide16<float>& e) {
    Wide16<float> q;
    for (int i = 0; i < 2; ++i)
        q.v[i] = _mm256_movemask_ps(m.v[i]) == 0 ? e.v[i] : _mm256_blendv_ps(e.v[i], _mm256_div_ps(n.v[i], d.v[i]), m.v[i]);
    return q;
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
