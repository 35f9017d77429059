#pragma once
// The difference blend: B = |cb - cs|, in premultiplied form
// (p2 + p1) - 2 min(p1 * a2', p2 * a1).

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncDifference {
    // The loop takes p1 * a2' unless p2 * a1 is smaller (ties and NaN keep
    // p1 * a2') after its +0.0 steps; the kernels take a2' * p1 only where it
    // is smaller than a1 * p2 (ties and NaN give a1 * p2).
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        V m;
        if constexpr (P == Blend::Path::Loop) {
            const V zero = one - one;
            m = Kit::min((p2 * a1) + zero, (p1 * a2) + zero);
        } else {
            m = Kit::min(a2 * p1, a1 * p2);
        }
        return (p2 + p1) - (m + m);
    }
};

ZELVO_COMBINER_MODE(difference, internalFuncDifference, DifferenceFn, differenceRows, differenceRowsImpl,
                    differenceRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
