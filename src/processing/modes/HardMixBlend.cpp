/*
 * Registers hard mix through the loop variant, which takes no kernel function type.
 */
#include "processing/modes/HardMixBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(hard_mix, internalFuncHardMix)

} // namespace DataStorage
} // namespace Zelvo
