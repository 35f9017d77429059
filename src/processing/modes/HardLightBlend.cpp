/*
 * Passes the hard light formula and its kernel function type to combiner registration.
 */
#include "processing/modes/HardLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(hard_light, internalFuncHardLight, Simd::HardLightFn)

} // namespace DataStorage
} // namespace Zelvo
