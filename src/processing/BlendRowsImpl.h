/*
 * Runs the compositing rows of one blend mode, either for one colour plane or for several channels
 * that share their alphas. Runtime values (weight, type code, level) are turned into template
 * arguments step by step, so that the row loops themselves are compiled for fixed choices. Single
 * planes go through loop or kernel, and kernel picks SSE2 or AVX2. channels offers the fused way
 * and reports whether it did the work.
 */
#pragma once
// The bodies of the compositing rows of a mode on the normal blend's frame
// (processing/NormalCompositeRows.h): included by the one file that registers the
// mode, which instantiates them once per level.

#include "processing/NormalCompositeRows.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace RowsDetail {

// L sets the lanes and P the arithmetic rule, and keep must come from the same level and the same
// d and x1 codes as the call. A weight outside the three cases writes nothing.
template <class BlendMode, class L, Path P>
inline void compositeAt(const CompositeCall& call, KeptRowStore keep) {
    switch (call.weight) {
    case Weight::LayerAlpha:
        return runCompositeRows<L>(CompositeGroup<BlendMode, P, Weight::LayerAlpha>{call.value}, call, keep);
    case Weight::LayerAlphaTimesOpacity:
        return runCompositeRows<L>(CompositeGroup<BlendMode, P, Weight::LayerAlphaTimesOpacity>{call.value}, call,
                                   keep);
    case Weight::Const:
        return runCompositeRows<L>(CompositeGroup<BlendMode, P, Weight::Const>{call.value}, call, keep);
    }
}

// A function of its own so that the AVX2 rows are entered through one marked ZELVO_AVX2_ENTRY.
template <class BlendMode>
ZELVO_AVX2_ENTRY void compositeAvx2(const CompositeCall& call, KeptRowStore keep) {
    compositeAt<BlendMode, Kit::Avx2Lanes, Path::Kernel>(call, keep);
}

template <class L, class T, class Group>
inline void channelsOf(const Group& group, const ChannelsCall& call) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    // Fixed arrays filled without a bounds check: count must be between 1 and kMaxChannels, since
    // dst[0] is read below.
    T* dst[ChannelsCall::kMaxChannels];
    const T* x1[ChannelsCall::kMaxChannels];
    const T* x2[ChannelsCall::kMaxChannels];
    for (int k = 0; k < call.count; ++k) {
        dst[k] = static_cast<T*>(call.dst[k]);
        x1[k] = static_cast<const T*>(call.px1[k]);
        x2[k] = static_cast<const T*>(call.px2[k]);
    }
    const int count = call.count;
    T* const first = dst[0];
    // The walk's destination is the first channel's; every other buffer is
    // reached at the same offset.
    T* const alpha = static_cast<T*>(call.alpha);
    auto walk = [&](auto n) {
        // Only the first destination and the two alphas are walked. With out at first + 70,
        // channel 2 is read at x1[2] + 70 and written at dst[2] + 70, so all planes need the same
        // row layout.
        Kit::walkFusedRows<L, false>(call.size, first, [&](T* out, const T* a1, const T* a2) {
            group.template fusedChannels<IO>(n, dst, x1, a1, x2, a2, alpha, out - first);
        }, static_cast<const T*>(call.pa1), static_cast<const T*>(call.pa2));
    };
    // The three channels of RGB unrolled: their steps interleave.
    if (count == 3)
        walk(std::integral_constant<int, 3>());
    else
        walk(count);
}

template <class BlendMode, class L, class T>
inline void channelsAt(const ChannelsCall& call) {
    // Const has no branch here and would run as layer alpha times opacity, so channelsTake must
    // have judged the weight beforehand.
    if (call.weight == Weight::LayerAlpha)
        channelsOf<L, T>(CompositeGroup<BlendMode, Path::Kernel, Weight::LayerAlpha>{call.value}, call);
    else
        channelsOf<L, T>(CompositeGroup<BlendMode, Path::Kernel, Weight::LayerAlphaTimesOpacity>{call.value}, call);
}

template <class BlendMode, class L>
inline void channelsLevel(const ChannelsCall& call) {
    switch (call.code) {
    case kTypeU8: return channelsAt<BlendMode, L, std::uint8_t>(call);
    case kTypeU16: return channelsAt<BlendMode, L, std::uint16_t>(call);
    default: return channelsAt<BlendMode, L, float>(call);
    }
}

template <class BlendMode>
void channelsSse2(const ChannelsCall& call) {
    channelsLevel<BlendMode, Kit::Sse2Lanes>(call);
}
template <class BlendMode>
ZELVO_AVX2_ENTRY void channelsAvx2(const ChannelsCall& call) {
    channelsLevel<BlendMode, Kit::Avx2Lanes>(call);
}

} // namespace RowsDetail

template <class BlendMode>
void CompositeRows<BlendMode>::loop(const CompositeCall& call) {
    // The kept store is asked for at the level of the lanes, so that copied and blended pixels in
    // a row are rounded alike.
    RowsDetail::compositeAt<BlendMode, Kit::ScalarLanes<Kit::RoundFrame>, Path::Loop>(
        call, keptRowStorer(Level::Loop, call.d, call.x1));
}
template <class BlendMode>
void CompositeRows<BlendMode>::sse2(const CompositeCall& call) {
    RowsDetail::compositeAt<BlendMode, Kit::Sse2Lanes, Path::Kernel>(call,
                                                                     keptRowStorer(Level::Sse2, call.d, call.x1));
}
template <class BlendMode>
void CompositeRows<BlendMode>::avx2(const CompositeCall& call) {
    RowsDetail::compositeAvx2<BlendMode>(call, keptRowStorer(Level::Avx2, call.d, call.x1));
}
// True means the area is finished, which includes an empty one. False means nothing was written
// and the caller still has to composite each channel by itself.
template <class BlendMode>
bool CompositeRows<BlendMode>::channels(const ChannelsCall& call) {
    if (call.size[0] <= 0 || call.size[1] <= 0 || call.count <= 0)
        return true;
    if (pathOf(call.size) != Path::Kernel || !channelsTake(call.code, call.weight, call.count))
        return false;
    // The levels of kernel(): the same choice, so every channel gets the
    // bytes of its own call.
    using Fn = void (*)(const ChannelsCall&);
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &RowsDetail::channelsAvx2<BlendMode>},
                                               {0, &RowsDetail::channelsSse2<BlendMode>}};
    kChoice.get()(call);
    return true;
}

template <class BlendMode>
void CompositeRows<BlendMode>::kernel(const CompositeCall& call) {
    using Fn = void (*)(const CompositeCall&);
    // Chosen on the first call for each mode and then kept; a level added here is needed in
    // channels too.
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CompositeRows::avx2}, {0, &CompositeRows::sse2}};
    kChoice.get()(call);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
