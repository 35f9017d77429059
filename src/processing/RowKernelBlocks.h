#pragma once
// The blocks that the operators' row kernels are made of: the working type of
// two inputs, 16-sample loads and stores that convert on the way, products on
// the unit scale of a working type, and the frame that walks the rows of a
// tile piece.
//
// A row kernel is this frame plus one term: the term reads a group of 16
// elements of every input, computes and writes 16 destination elements; the
// frame chooses once per call between aligned and unaligned access and calls
// the term for every group of every row. Rows of every buffer lie 64
// elements apart (the tile row stride); the width is a positive multiple of
// 16. Every group is read completely before it is written, so the
// destination may be the very buffer of an input of the same type.
//
// Conversions are the kit's group conversions (pixel/base/SampleGroup.h):
// floats become integers rounded to nearest with ties to even, saturating,
// NaN giving 0. The scalar loops beside the kernels use the same working
// types and integer arithmetic but round floats half up (loopSample), so the
// two differ only where a float becomes an integer at an exact half.
//
// The vector code needs SSE2 only; rowKernelsAllowed() tells whether the
// active features (pixel/base/CpuFeatures.h) let it run.

#include "pixel/base/ChannelTraits.h"
#include "pixel/base/CpuFeatures.h"
#include "pixel/base/Rounding.h"
#include "pixel/base/SampleGroup.h"
#include "pixel/base/TileGrid.h"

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

// ---------------------------------------------------------------------------
// Products on the unit scale: a * b / full scale rounded to nearest for the
// integer types (no exact half can occur), a * b for float.
// ---------------------------------------------------------------------------

inline Group16<std::uint8_t> mulUnit(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    // Per 16-bit lane: ((a * b + 127) * 32897) >> 23, as the upper half of
    // the product with 32897 shifted by 7; a * b + 127 stays below 65536.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bias = _mm_set1_epi16(127);
    const __m128i k = _mm_set1_epi16(static_cast<short>(32897));
    const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(a.v, zero), _mm_unpacklo_epi8(b.v, zero));
    const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(a.v, zero), _mm_unpackhi_epi8(b.v, zero));
    const __m128i qlo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(lo, bias), k), 7);
    const __m128i qhi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_add_epi16(hi, bias), k), 7);
    return Group16<std::uint8_t>{_mm_packus_epi16(qlo, qhi)};
}

namespace Detail {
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
} // namespace Detail

inline Group16<std::uint16_t> mulUnit(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{Detail::mulUnitU16(a.v[0], b.v[0]), Detail::mulUnitU16(a.v[1], b.v[1])}};
}

inline Group16<float> mulUnit(const Group16<float>& a, const Group16<float>& b) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_mul_ps(a.v[i], b.v[i]);
    return r;
}

// Sums and differences: modulo 256 and 65536 for the integer types, not
// clamped for float.
inline Group16<std::uint8_t> addWrap(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    return Group16<std::uint8_t>{_mm_add_epi8(a.v, b.v)};
}
inline Group16<std::uint16_t> addWrap(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{_mm_add_epi16(a.v[0], b.v[0]), _mm_add_epi16(a.v[1], b.v[1])}};
}
inline Group16<float> addWrap(const Group16<float>& a, const Group16<float>& b) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_add_ps(a.v[i], b.v[i]);
    return r;
}
inline Group16<std::uint8_t> subWrap(const Group16<std::uint8_t>& a, const Group16<std::uint8_t>& b) {
    return Group16<std::uint8_t>{_mm_sub_epi8(a.v, b.v)};
}
inline Group16<std::uint16_t> subWrap(const Group16<std::uint16_t>& a, const Group16<std::uint16_t>& b) {
    return Group16<std::uint16_t>{{_mm_sub_epi16(a.v[0], b.v[0]), _mm_sub_epi16(a.v[1], b.v[1])}};
}
inline Group16<float> subWrap(const Group16<float>& a, const Group16<float>& b) {
    Group16<float> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_sub_ps(a.v[i], b.v[i]);
    return r;
}

// ---------------------------------------------------------------------------
// Group access of one variant of a kernel call.
// ---------------------------------------------------------------------------

// How a call writes its destination: ordinary stores, or streaming stores
// (aligned calls only) followed by a store fence at the end of the call.
enum class StorePolicy { Ordinary, StreamingFenced };

// Loads and stores of one variant: A is the destination's access (Unaligned,
// Aligned or Streaming); inputs are read aligned unless A is Unaligned.
template <Kit::Access A>
struct GroupIO {
    static constexpr Kit::Access kLoad = A == Kit::Access::Unaligned ? Kit::Access::Unaligned : Kit::Access::Aligned;

    // 16 elements of T at p, converted into W.
    template <class W, class T>
    static Group16<W> load(const T* p) {
        Group16<T> g;
        Kit::load<kLoad>(g, p);
        return Kit::convert<W, Kit::RoundTiesToEven>(g);
    }
    // 16 elements of W converted into D and written at p.
    template <class D, class W>
    static void store(D* p, const Group16<W>& g) {
        Kit::store<A>(p, Kit::convert<D, Kit::RoundTiesToEven>(g));
    }
};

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

template <Kit::Access A, class Term, class D, class... S>
void walkRows(const Term& term, int width, int height, int step, D* dst, const S*... src) {
    constexpr int kStride = Kit::kTileSide;
    for (int r = 0; r < height; ++r) {
        for (int i = 0; i < width; i += step)
            term.template group<GroupIO<A>>(dst + i, (src + i)...);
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
template <StorePolicy P = StorePolicy::Ordinary, class Term, class D, class... S>
void walkRowsWith(const Term& term, const int* size, int step, D* dst, const S*... src) {
    const int width = size[0], height = size[1];
    if (height <= 0 || width <= 0)
        return;
    if (!Detail::aligned16(dst) || !Detail::allAligned16(src...)) {
        Detail::walkRows<Kit::Access::Unaligned>(term, width, height, step, dst, src...);
    } else if (P == StorePolicy::StreamingFenced) {
        Detail::walkRows<Kit::Access::Streaming>(term, width, height, step, dst, src...);
        // The piece may be read by another thread once the call returns.
        _mm_sfence();
    } else {
        Detail::walkRows<Kit::Access::Aligned>(term, width, height, step, dst, src...);
    }
}

// The same for a term without values of its own.
template <class Term, StorePolicy P = StorePolicy::Ordinary, class D, class... S>
void walkRows(const int* size, int step, D* dst, const S*... src) {
    walkRowsWith<P>(Term{}, size, step, dst, src...);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
