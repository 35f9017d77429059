/*
 * Defines linear light's kernel-free factory; cs 0.4 over cb 0.5 gives 0.3.
 */
#include "processing/modes/LinearLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(linear_light, internalFuncLinearLight)

} // namespace DataStorage
} // namespace Zelvo
