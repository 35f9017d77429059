#pragma once
// The test-only max mode on the blend frame: its term and public names. Its
// frame and rows are compiled in tests/processing/BlendFrameModeMax.cpp, so
// that the suite's own file stays small to compile.

#include "processing/NormalCompositeRows.h"
#include "processing/BlendOperator.h"

namespace Zelvo {
namespace DataStorage {

namespace Blend {
struct MaxMode {
    static constexpr bool kOpaqueIsInterpolation = false;
    template <class V>
    static V co(const V& b, const V& x1, const V& a, const V& x2, const V& one) {
        const V m = Kit::select(Kit::greater(x1, x2), x1, x2);
        return ((b * x1) * (one - a)) + a * (((one - b) * x2) + b * m);
    }
};
} // namespace Blend

ZELVO_BLEND_MODE(max_test, Blend::MaxMode)

} // namespace DataStorage
} // namespace Zelvo
