#pragma once
// The additive blend of the Lab channels a and b: B = clamp(cb + cs - 0.5,
// 0, 1), weighted by a1 * a2' and added to source-over. It has no row
// kernels: widths the kernels would take run the loop in lanes, with the
// loop's values and rounding.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncPlusAb {
    // s = (cs + cb) - 0.5; B = 0 where s < 0 (NaN: min(1, s)), else min(1, s);
    // co = source-over + (B * a1) * a2'.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const V s = (cs + cb) - Kit::lanesOf(one, 0.5f);
        const V capped = Kit::select(Kit::less(one, s), one, s);
        const V b = Kit::select(Kit::less(s, zero), zero, capped);
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(plus_ab, internalFuncPlusAb)

} // namespace DataStorage
} // namespace Zelvo
