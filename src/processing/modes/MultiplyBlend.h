#pragma once
// The multiply blend: B = cb * cs, in premultiplied form p1 * p2 added to
// source-over. Over a subtractive backdrop the combine functions run the
// screen operator in its place.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncMultiply {
    // co = ((1 - a1) * p2 + (1 - a2') * p1) + p1 * p2 on every path: the
    // layer where the backdrop is uncovered and the backdrop where the layer
    // is uncovered first, the product last.
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + p1 * p2;
    }
};

ZELVO_COMBINER_MODE(multiply, internalFuncMultiply, MultiplyFn, multiplyRows, multiplyRowsImpl, multiplyRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
