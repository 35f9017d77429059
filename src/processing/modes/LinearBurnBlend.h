#pragma once
// The linear burn blend: B = clamp(cb + cs - 1, 0, 1), weighted by a1 * a2'
// and added to source-over. It has no row kernels: widths the kernels would
// take run the loop in lanes, with the loop's values and rounding. Over a
// subtractive backdrop the combine functions run it on the complements
// (invertColors), so the inks add up.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncLinearBurn {
    // t = (cb + cs) + (-1); B = 0 where t < 0, 1 where t > 1, else t (a NaN
    // t fails both tests and stays NaN); co = source-over + (B * a1) * a2'.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const V t = (cb + cs) + (zero - one);
        const V b = Kit::select(Kit::less(t, zero), zero, Kit::select(Kit::greater(t, one), one, t));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(linear_burn, internalFuncLinearBurn)

} // namespace DataStorage
} // namespace Zelvo
