/*
 * Defines the lighten operator's factory, which darken's combine also takes over subtractive
 * backdrops.
 */
#include "processing/modes/LightenBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(lighten, internalFuncLighten, Simd::LightenFn)

} // namespace DataStorage
} // namespace Zelvo
