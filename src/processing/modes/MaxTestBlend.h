#pragma once
// A test-only separable mode: B = max(cb, cs) by the frame's loop.

#include "processing/CombinerFrame.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncMaxTest {
    template <Blend::Path P, class V>
    static V co(const V& a1, const V& a2, const V&, const V&, const V& p1, const V& p2, const V& one) {
        const V t1 = a2 * p1, t2 = a1 * p2;
        return Blend::sourceOver<P>(a1, a2, p1, p2, one) + Kit::select(Kit::greater(t1, t2), t1, t2);
    }
};

ZELVO_COMBINER_LOOP_MODE(max_test, internalFuncMaxTest)

} // namespace DataStorage
} // namespace Zelvo
