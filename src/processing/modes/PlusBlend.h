#pragma once
// The plus blend (Linear Dodge): B = min(cb + cs, 1), weighted by a1 * a2'
// and added to source-over. Over a subtractive backdrop the combine
// functions run it on the complements (invertColors), so the inks darken.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncPlus {
    // t = cs + cb. The loop clamps t to 0..1 (a NaN t stays NaN); the
    // kernels bound it at 1 only, a NaN t giving 1, so a negative float sum
    // reaches the result there. co = source-over + (B * a1) * a2', the
    // products in that order on both paths.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V t = cs + cb;
        V b;
        if constexpr (P == Blend::Path::Loop) {
            const V zero = one - one;
            b = Kit::select(Kit::less(t, zero), zero, Kit::select(Kit::less(one, t), one, t));
        } else {
            b = Kit::select(Kit::less(t, one), t, one);
        }
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + (b * a1) * a2;
    }
};

ZELVO_COMBINER_MODE(plus, internalFuncPlus, PlusFn, plusRows, plusRowsImpl, plusRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
