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
// KernelChoice finds kAvx2 active; Kit::rowKernelsAllowed() tells whether
// the active features (base/CpuFeatures.h) let the kernels run at all.

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/LaneOps.h"
#include "base/Lanes.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"
#include "base/TileGrid.h"

#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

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
template <class... P>
inline bool allAligned16(const P*... p) {
    bool all = true;
    (void)std::initializer_list<int>{(all = all && Kit::aligned16(p), 0)...};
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
    if (L::kStep == 1 || !Kit::aligned16(dst) || !Detail::allAligned16(src...)) {
        Detail::walkRows<L, Kit::Access::Unaligned>(term, width, height, step, dst, src...);
    } else if (P == StorePolicy::StreamingFenced) {
        Detail::walkRows<L, Kit::Access::Streaming>(term, width, height, step, dst, src...);
        // The output may be read by another thread once the call returns.
        Kit::storeFence();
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
