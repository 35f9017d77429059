#pragma once
// The exclusion blend: B = cb + cs - 2 cb cs, in premultiplied form
// T = (a1 * p2 + a2' * p1) - 2 p1 p2 added to source-over.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncExclusion {
    // Twice p1 p2: the loop forms (p2 + p2) * p1, the kernels p1 * p2 + p1 * p2
    // (they differ only where p1 p2 is below the smallest normal float).
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        const V twice = P == Blend::Path::Loop ? (p2 + p2) * p1 : (p1 * p2) + (p1 * p2);
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (((a1 * p2) + (a2 * p1)) - twice);
    }
};

ZELVO_COMBINER_MODE_ENTRIES(exclusion, internalFuncExclusion, int, int, ExclusionFn, exclusionRows, exclusionRowsImpl,
                            exclusionRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
