#pragma once
// The hard mix blend: B = 1 where 1 - cb <= cs and cs is not 0, else 0. It
// has no row kernels: widths the kernels would take run the loop in lanes.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncHardMix {
    // The threshold follows the rounding of 1 - cb (ordered: NaN gives 0);
    // -0.0 counts as a layer colour of 0.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one;
        const auto on = Kit::maskAnd(Kit::lessEqual(one - cb, cs), Kit::notEqual(cs, zero));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (Kit::select(on, one, zero) * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(hard_mix, internalFuncHardMix)

} // namespace DataStorage
} // namespace Zelvo
