#pragma once
// The bodies of the alpha blend row kernels (processing/AlphaBlendRows.h):
// the row frame of processing/RowKernelBlocks.h with one term per family,
// at the SSE2 and the AVX2 level. The formula is AlphaBlend::BlendTerm, the
// one the scalar loops of processing/AlphaBlendProcessing.h run.
// Included by the files that compile the instances and by benchmarks.

#include "processing/AlphaBlendRows.h"
#include "processing/AlphaBlendTerm.h"
#include "processing/RowKernelBlocks.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Simd {

namespace AlphaDetail {

using AlphaBlend::FullOpacityGroup;
using AlphaBlend::OpacityGroup;
using AlphaBlend::ScaleGroup;

// op on the scale of W as the kernels take it.
template <class W>
inline W kernelScale(float op) {
    if constexpr (Kit::ChannelTraits<W>::kIsFloat)
        return op;
    else
        return kernelOpacity<W>(op);
}

template <int D, int A1, int A2>
ZELVO_AVX2_ENTRY void fullAvx2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                               const Kit::TypeOf<A2>* a2) {
    walkLanes<Kit::Avx2Lanes>(FullOpacityGroup{}, size, dst, a1, a2);
}
template <int D, int A1, int A2>
void fullSse2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2) {
    alphaBlendRowsImpl<D, A1, A2>(size, Kit::kGroupSize, dst, a1, a2);
}
template <int D, int A1, int A2>
ZELVO_AVX2_ENTRY void opacityAvx2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                                  const Kit::TypeOf<A2>* a2, float op) {
    walkLanes<Kit::Avx2Lanes>(OpacityGroup{op}, size, dst, a1, a2);
}
template <int D, int A1, int A2>
void opacitySse2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2,
                 float op) {
    alphaBlendRowsOpacityImpl<D, A1, A2>(size, Kit::kGroupSize, dst, a1, a2, op);
}
template <int D, int A2>
ZELVO_AVX2_ENTRY void scaleAvx2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    using W = Kit::TypeOf<A2>;
    walkLanes<Kit::Avx2Lanes>(ScaleGroup<W>{kernelScale<W>(op)}, size, dst, a2);
}
template <int D, int A2>
void scaleSse2(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    alphaScaleRowsImpl<D, A2>(size, Kit::kGroupSize, dst, a2, op);
}

} // namespace AlphaDetail

template <int D, int A1, int A2>
void alphaBlendRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                        const Kit::TypeOf<A2>* a2) {
    walkRows<AlphaDetail::FullOpacityGroup>(size, step, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2) {
    static const auto kChoice = vectorLevels(&AlphaDetail::fullAvx2<D, A1, A2>, &AlphaDetail::fullSse2<D, A1, A2>);
    kChoice.get()(size, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRowsOpacityImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1,
                               const Kit::TypeOf<A2>* a2, float op) {
    walkRowsWith(AlphaDetail::OpacityGroup{op}, size, step, dst, a1, a2);
}

template <int D, int A1, int A2>
void alphaBlendRowsOpacity(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A1>* a1, const Kit::TypeOf<A2>* a2,
                           float op) {
    static const auto kChoice =
        vectorLevels(&AlphaDetail::opacityAvx2<D, A1, A2>, &AlphaDetail::opacitySse2<D, A1, A2>);
    kChoice.get()(size, dst, a1, a2, op);
}

template <int D, int A2>
void alphaScaleRowsImpl(const int* size, int step, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    using W = Kit::TypeOf<A2>;
    walkRowsWith(AlphaDetail::ScaleGroup<W>{AlphaDetail::kernelScale<W>(op)}, size, step, dst, a2);
}

template <int D, int A2>
void alphaScaleRows(const int* size, Kit::TypeOf<D>* dst, const Kit::TypeOf<A2>* a2, float op) {
    static const auto kChoice = vectorLevels(&AlphaDetail::scaleAvx2<D, A2>, &AlphaDetail::scaleSse2<D, A2>);
    kChoice.get()(size, dst, a2, op);
}

} // namespace Simd
} // namespace DataStorage
} // namespace Zelvo
