/*
 * Passes the colour burn formula and its kernel function type to combiner registration.
 */
#include "processing/modes/ColorBurnBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(color_burn, internalFuncColorBurn, Simd::ColorBurnFn)

} // namespace DataStorage
} // namespace Zelvo
