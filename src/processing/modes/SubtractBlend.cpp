/*
 * Defines subtract's factory; cb 0.7 less cs 0.2 gives 0.5, the reverse 0.
 */
#include "processing/modes/SubtractBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(subtract, internalFuncSubtract, Simd::SubtractFn)

} // namespace DataStorage
} // namespace Zelvo
