/*
 * Defines pin light's kernel-free factory; cs 0.8 lifts cb 0.3 to 0.6.
 */
#include "processing/modes/PinLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(pin_light, internalFuncPinLight)

} // namespace DataStorage
} // namespace Zelvo
