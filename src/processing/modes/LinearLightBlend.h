#pragma once
// The linear light blend: B = clamp(((cs + cs) + cb) - 1, 0, 1). It has no
// row kernels: widths the kernels would take run the loop in lanes.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncLinearLight {
    // t below 0 gives 0, above 1 gives 1; a NaN t is kept.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const V t = ((cs + cs) + cb) - one;
        const V b = Kit::select(Kit::less(t, zero), zero, Kit::min(one, t));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(linear_light, internalFuncLinearLight)

} // namespace DataStorage
} // namespace Zelvo
