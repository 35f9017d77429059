#include "processing/modes/LinearBurnBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(linear_burn, internalFuncLinearBurn, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
