/*
 * Passes the colour dodge formula and its kernel function type to combiner registration.
 */
#include "processing/modes/ColorDodgeBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(color_dodge, internalFuncColorDodge, Simd::ColorDodgeFn)

} // namespace DataStorage
} // namespace Zelvo
