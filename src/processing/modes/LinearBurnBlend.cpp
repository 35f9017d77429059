/*
 * Defines linear burn's kernel-free factory; 0.7 with 0.6 blends to 0.3.
 */
#include "processing/modes/LinearBurnBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(linear_burn, internalFuncLinearBurn)

} // namespace DataStorage
} // namespace Zelvo
