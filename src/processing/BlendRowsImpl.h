#pragma once
// The bodies of a mode's compositing rows (processing/BlendFrame.h):
// included by the one file that registers the mode, which instantiates
// them once per level.

#include "processing/BlendFrame.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

namespace RowsDetail {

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

template <class BlendMode>
ZELVO_AVX2_ENTRY void compositeAvx2(const CompositeCall& call, KeptRowStore keep) {
    compositeAt<BlendMode, Kit::Avx2Lanes, Path::Kernel>(call, keep);
}

} // namespace RowsDetail

template <class BlendMode>
void CompositeRows<BlendMode>::loop(const CompositeCall& call) {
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
template <class BlendMode>
void CompositeRows<BlendMode>::kernel(const CompositeCall& call) {
    using Fn = void (*)(const CompositeCall&);
    static const Kit::KernelChoice<Fn> kChoice{{Kit::kAvx2, &CompositeRows::avx2}, {0, &CompositeRows::sse2}};
    kChoice.get()(call);
}

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
