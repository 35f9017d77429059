/*
 * Defines soft light's factory; at cs 0.5, 2 p2 equals a2', so the term vanishes and cb stays.
 */
#include "processing/modes/SoftLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(soft_light, internalFuncSoftLight, Simd::SoftLightFn)

} // namespace DataStorage
} // namespace Zelvo
