#pragma once
// The screen blend: B = cb + cs - cb * cs. Its premultiplied colour needs no
// source-over part: co = (p1 + p2) - p1 * p2. Over a subtractive backdrop
// the combine functions run the multiply operator in its place.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncScreen {
    // The sum and the product each rounded, then the difference; the same
    // on every path.
    template <Blend::Path, class V>
    static V co(const V&, const V&, const V&, const V&, const V& p1, const V& p2, const V&) {
        return (p1 + p2) - p1 * p2;
    }
};

ZELVO_COMBINER_MODE(screen, internalFuncScreen, ScreenFn, screenRows, screenRowsImpl, screenRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
