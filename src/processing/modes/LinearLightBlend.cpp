#include "processing/modes/LinearLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(linear_light, internalFuncLinearLight, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
