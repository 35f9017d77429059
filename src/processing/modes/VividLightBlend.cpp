/*
 * Registers the vivid_light combiner loop, whose lane arithmetic is internalFuncVividLight::co.
 */
#include "processing/modes/VividLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(vivid_light, internalFuncVividLight)

} // namespace DataStorage
} // namespace Zelvo
