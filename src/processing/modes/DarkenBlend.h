#pragma once
// The darken blend: B = min(cb, cs), in premultiplied form the smaller of
// p1 * a2' and p2 * a1 added to source-over.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncDarken {
    // The loop takes p2 * a1 where it is smaller than p1 * a2' (ties and NaN
    // keep p1 * a2'); the kernels a2' * p1 where it is smaller than a1 * p2
    // (ties and NaN take a1 * p2).
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        if constexpr (P == Blend::Path::Loop) {
            const V t1 = p1 * a2, t2 = p2 * a1;
            return Blend::sourceOver<P>(a1, a2, p1, p2, one) + Kit::select(Kit::less(t2, t1), t2, t1);
        } else {
            const V t1 = a2 * p1, t2 = a1 * p2;
            return Blend::sourceOver<P>(a1, a2, p1, p2, one) + Kit::select(Kit::less(t1, t2), t1, t2);
        }
    }
};

ZELVO_COMBINER_MODE(darken, internalFuncDarken, DarkenFn, darkenRows, darkenRowsImpl, darkenRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
