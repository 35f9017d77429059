#pragma once
// The pin light blend: cb limited to the range from 2 cs - 1 to 2 cs, then
// to 0..1. It has no row kernels: widths the kernels would take run the loop
// in lanes.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncPinLight {
    // Above one half v = max(2 (cs - 0.5), cb), else v = min(cs + cs, cb):
    // equal values and NaN give cb (a NaN cs takes the lower branch); v below
    // 0 gives 0, above 1 gives 1, a NaN v is kept.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one, half = Kit::lanesOf(one, 0.5f);
        const V t = cs + (zero - half);
        const V v = Kit::select(Kit::greater(cs, half), Kit::max(t + t, cb), Kit::min(cs + cs, cb));
        const V b = Kit::select(Kit::less(v, zero), zero, Kit::min(one, v));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(pin_light, internalFuncPinLight)

} // namespace DataStorage
} // namespace Zelvo
