#pragma once
// The subtract blend: B = cb - cs where cs < cb, else 0.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncSubtract {
    // max(cb - cs, 0) is cb - cs exactly where cs < cb (and 0 for NaN), so
    // both paths take it; co = source-over + (B * a1) * a2'.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V b = Kit::max(cb - cs, one - one);
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_MODE(subtract, internalFuncSubtract, SubtractFn, subtractRows, subtractRowsImpl, subtractRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
