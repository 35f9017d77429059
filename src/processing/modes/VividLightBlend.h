#pragma once
// The vivid light blend: colour burn by twice the layer colour at or below
// one half, colour dodge by twice its distance from 1 above it; a layer
// colour of 1 gives 1 and one of 0 gives 0 outright. It has no row kernels:
// widths the kernels would take run the loop in lanes.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncVividLight {
    // Above one half q = cb / (1 - 2 (cs - 0.5)), at or below it
    // 1 - min(1, (1 - cb) / (cs + cs)); the branch's value bounded to 0..1
    // (NaN kept), then cs >= 1 gives 1 and cs <= 0 gives 0. Both quotients
    // are formed in every lane; a lane that cannot use one (cs at 0 or 1)
    // discards it.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V zero = one - one, half = Kit::lanesOf(one, 0.5f);
        const V h = cs - half;
        const V dodge = Kit::min(one, cb / (one - (h + h)));
        const V burn = one - Kit::min(one, (one - cb) / (cs + cs));
        const V b = Kit::select(Kit::greater(cs, half), dodge, burn);
        const V bounded = Kit::select(Kit::less(b, zero), zero, Kit::min(one, b));
        const V v = Kit::select(Kit::greaterEqual(cs, one), one, Kit::select(Kit::lessEqual(cs, zero), zero, bounded));
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (v * a1) * a2;
    }
};

ZELVO_COMBINER_LOOP_MODE(vivid_light, internalFuncVividLight)

} // namespace DataStorage
} // namespace Zelvo
