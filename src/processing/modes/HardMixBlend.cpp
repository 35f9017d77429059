#include "processing/modes/HardMixBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(hard_mix, internalFuncHardMix, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
