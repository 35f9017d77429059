/*
 * Passes the exclusion formula and its kernel function type to combiner registration.
 */
#include "processing/modes/ExclusionBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(exclusion, internalFuncExclusion, Simd::ExclusionFn)

} // namespace DataStorage
} // namespace Zelvo
