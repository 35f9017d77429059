#pragma once
// The divide blend: B = cb / cs where cb < cs, else 1 (a layer colour of 0
// gives 1).

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncDivide {
    // The quotient is formed in every lane; the loop keeps it where
    // cb >= cs fails (so a NaN colour gives NaN) and adds +0.0 to the layer's
    // term, the kernels keep it where cb < cs (a NaN gives 1). Discarded
    // lanes may divide by zero: the floating-point exceptions stay masked.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V& cb, const V& cs, const V& p1, const V& p2, const V& one) {
        const V q = cb / cs;
        const V s = Blend::sourceOver<P>(a1, a2, p1, p2, one);
        if constexpr (P == Blend::Path::Loop) {
            const V b = Kit::select(Kit::greaterEqual(cb, cs), one, q);
            return s + (((b * a1) * a2) + (one - one));
        } else {
            const V b = Kit::select(Kit::less(cb, cs), q, one);
            return s + (b * a1) * a2;
        }
    }
};

ZELVO_COMBINER_MODE(divide, internalFuncDivide, DivideFn, divideRows, divideRowsImpl, divideRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
