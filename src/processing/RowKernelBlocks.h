#pragma once
// The blocks that the operators' row kernels are made of: the working type of
// two inputs, 16-sample loads and stores that convert on the way, products on
// the unit scale of a working type, and the frame that walks the rows of a
// tile piece.
//
// A row kernel is this frame plus one term: the term reads a group of
// elements of every input through the level's IO (base/Lanes.h: one
// element for the scalar loops, 16 for the SSE2 and AVX2 kernels), computes
// on the level's values and writes as many destination elements; the frame
// chooses once per call between aligned and unaligned access and calls the
// term for every group of every row. The same term is the scalar loop and
// every vector kernel. Rows of every buffer lie 64
// elements apart (the tile row stride); the width is a positive multiple of
// 16. Every group is read completely before it is written, so the
// destination may be the very buffer of an input of the same type.
//
// Conversions are the kit's group conversions (base/SampleGroup.h):
// floats become integers rounded to nearest with ties to even, saturating,
// NaN giving 0. The scalar loops beside the kernels use the same working
// types and integer arithmetic but round floats half up (loopSample), so the
// two differ only where a float becomes an integer at an exact half.
//
// The SSE2 kernels need the baseline only, the AVX2 ones run where a
// KernelChoice finds kAvx2 active; rowKernelsAllowed() tells whether the
// active features (base/CpuFeatures.h) let the kernels run at all.

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"
#include "base/TileGrid.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

#include <emmintrin.h>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

using Kit::Group16;

// True when the SSE2 row kernels may run (not capped to scalar).
inline bool rowKernelsAllowed() {
    return Kit::hasFeatures(Kit::kSse2);
}

// The working type of two inputs: 16-bit when either is 16-bit, else 8-bit
// when either is 8-bit, else float. The destination has no part in it.
template <class X, class Y>
struct WorkingTypeOf {
    using Type = std::conditional_t<
        std::is_same<X, std::uint16_t>::value || std::is_same<Y, std::uint16_t>::value, std::uint16_t,
        std::conditional_t<std::is_same<X, std::uint8_t>::value || std::is_same<Y, std::uint8_t>::value, std::uint8_t,
                           float>>;
};
template <class X, class Y>
using WorkingType = typename WorkingTypeOf<X, Y>::Type;

// The two types of the mixing operators (normal blend, three-input
// interpolation), as codes of their colour inputs x and y and their weight w:
//   P, the working type of the opacity, of products with it and of the
//      interpolation by weight times opacity: 16-bit when any of the three is
//      16-bit, float when all three are float, else 8-bit;
//   L, the interpolation type of the full-opacity and one-weight rows: the
//      rule of WorkingType over x and y alone.
constexpr int mixWorkingCode(int x, int y, int w) {
    return (x == kTypeU16 || y == kTypeU16 || w == kTypeU16)   ? int(kTypeU16)
           : (x == kTypeF32 && y == kTypeF32 && w == kTypeF32) ? int(kTypeF32)
                                                                              : int(kTypeU8);
}
constexpr int mixInterpolationCode(int x, int y) {
    return (x == kTypeU16 || y == kTypeU16)   ? int(kTypeU16)
           : (x == kTypeF32 && y == kTypeF32) ? int(kTypeF32)
                                                        : int(kTypeU8);
}

// One sample from S into D by the scalar loops' rule: floats to integers
// half up in single precision, saturating; the integer and integer-to-float
// rules as in the kernels.
template <class D, class S>
inline D loopSample(S v) {
    return Kit::convertSample<D, Kit::RoundHalfUp, S>(v);
}

// One sample from S into D by the kernels' rule (ties to even).
template <class D, class S>
inline D kernelSample(S v) {
    return Kit::convertSample<D, Kit::RoundTiesToEven, S>(v);
}

// The lane operations of the kit (base/Lanes.h): products on the unit
// scale (integers rounded to nearest, no exact half can occur; floats a * b),
// sums and differences (integers modulo 256 and 65536, floats unclamped).
using Kit::addWrap;
using Kit::mulUnit;
using Kit::subWrap;

// ---------------------------------------------------------------------------
// Interpolation lanes: x (weight 0) to y (full weight) on the unit scale.
// ---------------------------------------------------------------------------

// Scalar values: ChannelTraits<W>::lerpUnit.
using Kit::lerpUnit;

namespace Detail {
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
} // namespace Detail

// 8 bits: the even and the odd bytes each in 16-bit lanes.
inline Group16<std::uint8_t> lerpUnit(const Group16<std::uint8_t>& x, const Group16<std::uint8_t>& y,
                                      const Group16<std::uint8_t>& w) {
    const __m128i low = _mm_set1_epi16(0x00ff);
    const __m128i even = Detail::lerp8Lanes(_mm_and_si128(x.v, low), _mm_and_si128(y.v, low), _mm_and_si128(w.v, low));
    const __m128i odd =
        Detail::lerp8Lanes(_mm_srli_epi16(x.v, 8), _mm_srli_epi16(y.v, 8), _mm_srli_epi16(w.v, 8));
    return Group16<std::uint8_t>{_mm_or_si128(even, _mm_slli_epi16(odd, 8))};
}
inline Group16<std::uint16_t> lerpUnit(const Group16<std::uint16_t>& x, const Group16<std::uint16_t>& y,
                                       const Group16<std::uint16_t>& w) {
    return Group16<std::uint16_t>{
        {Detail::lerp16Lanes(x.v[0], y.v[0], w.v[0]), Detail::lerp16Lanes(x.v[1], y.v[1], w.v[1])}};
}
// Floats in the scalar order: (1 - w) * x + w * y, not clamped.
inline Group16<float> lerpUnit(const Group16<float>& x, const Group16<float>& y, const Group16<float>& w) {
    const Group16<float> one{{_mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f), _mm_set1_ps(1.0f)}};
    return (one - w) * x + w * y;
}

// ---------------------------------------------------------------------------
// Lane masks, selections by destination type and capped quotients.
// ---------------------------------------------------------------------------

// The 16 lanes of a compare as one number, bit k = lane k.
inline std::uint32_t laneBits(const Kit::Mask16& m) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(_mm_movemask_ps(m.v[i])) << (4 * i);
    return bits;
}
ZELVO_AVX2 inline std::uint32_t laneBits(const Kit::WideMask16& m) {
    return std::uint32_t(_mm256_movemask_ps(m.v[0])) | (std::uint32_t(_mm256_movemask_ps(m.v[1])) << 8);
}
constexpr std::uint32_t kAllLanes = 0xFFFFu;

// A float group converted into D by the kernels' rule (nearest, ties to
// even, saturating, NaN 0), without storing it.
template <class D>
inline Group16<D> lanesAs(const Group16<float>& v) {
    return Kit::convert<D, Kit::RoundTiesToEven>(v);
}
template <class D>
ZELVO_AVX2 inline Kit::Wide16<D> lanesAs(const Kit::Wide16<float>& v) {
    return Kit::convertWide<D>(v);
}

// Per lane a where the mask of a float compare is set, else b, on groups of
// the destination's type (the four float masks packed to 16-bit or byte
// masks, lane order kept).
namespace Detail {
inline __m128i halfMask(const Kit::Mask16& m, int h) {
    return _mm_packs_epi32(_mm_castps_si128(m.v[2 * h]), _mm_castps_si128(m.v[2 * h + 1]));
}
inline __m128i pick(__m128i m, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
} // namespace Detail
inline Group16<std::uint8_t> selectLanes(const Kit::Mask16& m, const Group16<std::uint8_t>& a,
                                         const Group16<std::uint8_t>& b) {
    const __m128i bytes = _mm_packs_epi16(Detail::halfMask(m, 0), Detail::halfMask(m, 1));
    return Group16<std::uint8_t>{Detail::pick(bytes, a.v, b.v)};
}
inline Group16<std::uint16_t> selectLanes(const Kit::Mask16& m, const Group16<std::uint16_t>& a,
                                          const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{
        {Detail::pick(Detail::halfMask(m, 0), a.v[0], b.v[0]), Detail::pick(Detail::halfMask(m, 1), a.v[1], b.v[1])}};
}
inline Group16<float> selectLanes(const Kit::Mask16& m, const Group16<float>& a, const Group16<float>& b) {
    return Kit::select(m, a, b);
}
ZELVO_AVX2 inline Kit::Wide16<std::uint8_t> selectLanes(const Kit::WideMask16& m, const Kit::Wide16<std::uint8_t>& a,
                                                        const Kit::Wide16<std::uint8_t>& b) {
    const __m256i w = Kit::LaneDetail::packS16(_mm256_castps_si256(m.v[0]), _mm256_castps_si256(m.v[1]));
    const __m128i bytes = _mm_packs_epi16(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
    return Kit::Wide16<std::uint8_t>{_mm_blendv_epi8(b.v, a.v, bytes)};
}
ZELVO_AVX2 inline Kit::Wide16<std::uint16_t> selectLanes(const Kit::WideMask16& m,
                                                         const Kit::Wide16<std::uint16_t>& a,
                                                         const Kit::Wide16<std::uint16_t>& b) {
    const __m256i w = Kit::LaneDetail::packS16(_mm256_castps_si256(m.v[0]), _mm256_castps_si256(m.v[1]));
    return Kit::Wide16<std::uint16_t>{_mm256_blendv_epi8(b.v, a.v, w)};
}
ZELVO_AVX2 inline Kit::Wide16<float> selectLanes(const Kit::WideMask16& m, const Kit::Wide16<float>& a,
                                                 const Kit::Wide16<float>& b) {
    return Kit::select(m, a, b);
}

// c / r where c < r (ordered), else exactly 1: never above 1, and 1 where
// either is NaN. Four lanes (eight at AVX2) without a lane below r are not
// divided.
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
ZELVO_AVX2 inline Kit::Wide16<float> quotientBelowOne(const Kit::Wide16<float>& c, const Kit::Wide16<float>& r) {
    const __m256 one = _mm256_set1_ps(1.0f);
    Kit::Wide16<float> q;
    for (int i = 0; i < 2; ++i) {
        const __m256 below = _mm256_cmp_ps(c.v[i], r.v[i], _CMP_LT_OQ);
        q.v[i] = _mm256_movemask_ps(below) == 0 ? one : _mm256_blendv_ps(one, _mm256_div_ps(c.v[i], r.v[i]), below);
    }
    return q;
}

// ---------------------------------------------------------------------------
// Group access of one variant of a kernel call.
// ---------------------------------------------------------------------------

// How a call writes its destination: ordinary stores, or streaming stores
// (aligned calls only) followed by a store fence at the end of the call.
enum class StorePolicy { Ordinary, StreamingFenced };

// Loads and stores of one SSE2 variant: A is the destination's access
// (Unaligned, Aligned or Streaming); inputs are read aligned unless A is
// Unaligned.
template <Kit::Access A>
using GroupIO = Kit::Sse2Lanes::IO<A>;

namespace Detail {
inline bool aligned16(const void* p) {
    return (reinterpret_cast<std::uintptr_t>(p) & 15u) == 0;
}
template <class... P>
inline bool allAligned16(const P*... p) {
    bool all = true;
    (void)std::initializer_list<int>{(all = all && aligned16(p), 0)...};
    return all;
}

template <class L, Kit::Access A, class Term, class D, class... S>
void walkRows(const Term& term, int width, int height, int step, D* dst, const S*... src) {
    constexpr int kStride = Kit::kTileSide;
    using IO = typename L::template IO<A>;
    for (int r = 0; r < height; ++r) {
        // One element at a time with a constant step, so that the compiler
        // may vectorise the scalar loop as it would a hand-written one.
        if constexpr (L::kStep == 1) {
            for (int i = 0; i < width; ++i)
                term.template group<IO>(dst + i, (src + i)...);
        } else {
            for (int i = 0; i < width; i += step)
                term.template group<IO>(dst + i, (src + i)...);
        }
        dst += kStride;
        (void)std::initializer_list<int>{((src += kStride), 0)...};
    }
}
} // namespace Detail

// The frame of a row kernel: size {width, height}, the column step (16), the
// destination and the inputs, every buffer with rows 64 elements apart.
// term.group<IO>(D* dst, const S*... src) computes one group of 16 through
// IO::load<W> and IO::store; a term may carry per-call values (an opacity, a
// mode). Aligned variant when every address is a multiple of 16 bytes (rows
// then stay aligned), else unaligned.
template <StorePolicy P = StorePolicy::Ordinary, class L = Kit::Sse2Lanes, class Term, class D, class... S>
void walkRowsWith(const Term& term, const int* size, int step, D* dst, const S*... src) {
    const int width = size[0], height = size[1];
    if (height <= 0 || width <= 0)
        return;
    if (L::kStep == 1 || !Detail::aligned16(dst) || !Detail::allAligned16(src...)) {
        Detail::walkRows<L, Kit::Access::Unaligned>(term, width, height, step, dst, src...);
    } else if (P == StorePolicy::StreamingFenced) {
        Detail::walkRows<L, Kit::Access::Streaming>(term, width, height, step, dst, src...);
        // The piece may be read by another thread once the call returns.
        _mm_sfence();
    } else {
        Detail::walkRows<L, Kit::Access::Aligned>(term, width, height, step, dst, src...);
    }
}

// The frame at the level L (Kit::ScalarLanes<Policy>, Kit::Sse2Lanes,
// Kit::Avx2Lanes) with L's own step: the scalar loop takes any width, the
// vector levels a multiple of 16. An AVX2 instance is compiled only inside
// an entry marked ZELVO_AVX2_ENTRY.
template <class L, StorePolicy P = StorePolicy::Ordinary, class Term, class D, class... S>
void walkLanes(const Term& term, const int* size, D* dst, const S*... src) {
    walkRowsWith<P, L>(term, size, L::kStep, dst, src...);
}

// The level of the scalar loops beside the kernels: floats into integers
// half up (loopSample).
using LoopLanes = Kit::ScalarLanes<Kit::RoundHalfUp>;

// The vector levels of one row kernel, best first: AVX2 where the active
// features have it, else SSE2. SSE2 is the build's baseline, so its variant
// needs nothing and a kernel called directly under a scalar cap still runs.
template <class Fn>
Kit::KernelChoice<Fn> vectorLevels(Fn avx2, Fn sse2) {
    return {{Kit::kAvx2, avx2}, {0, sse2}};
}

// The same for a term without values of its own.
template <class Term, StorePolicy P = StorePolicy::Ordinary, class D, class... S>
void walkRows(const int* size, int step, D* dst, const S*... src) {
    walkRowsWith<P>(Term{}, size, step, dst, src...);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
