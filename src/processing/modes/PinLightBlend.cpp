#include "processing/modes/PinLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(pin_light, internalFuncPinLight, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
