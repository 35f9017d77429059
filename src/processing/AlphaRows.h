#pragma once
// The alpha blend's rows on the blend paths (processing/BlendPaths.h):
// r = (a + c) - a * c on the unit scale in single precision, a the first
// input, c the second input b as the family takes it:
//
//   Full     c = b
//   Opacity  c = b * op
//   Uniform  one c for the area; b is not read
//   Scale    the first input is 0, so r = c: b scaled by op in b's own
//            precision W (op taken to W's scale by the path's rounding and a
//            rounded integer product, or b * op), then converted
//
// The blending families stage both inputs as floats and store through the
// path's rounding (the loops half up, the kernels to nearest with ties to
// even; saturating, NaN 0). The terms are those of
// processing/AlphaBlendTerm.h.

#include "processing/NormalCompositeRows.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

enum class AlphaFamily { Full, Opacity, Uniform, Scale };

struct AlphaCall {
    const int* size;
    int d, a1, a2;
    void* dst;
    const void* p1;
    const void* p2;
    AlphaFamily family;
    float value;
};

// The rows at one level (the loop rounds half up).
void alphaRows(Level level, const AlphaCall& call);
// AVX2 where the active features have it, else SSE2.
void alphaKernel(const AlphaCall& call);

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
