/*
 * Defines multiply's factory; p1 * p2 already carries both alphas, hence no further weighting.
 */
#include "processing/modes/MultiplyBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(multiply, internalFuncMultiply, Simd::MultiplyFn)

} // namespace DataStorage
} // namespace Zelvo
