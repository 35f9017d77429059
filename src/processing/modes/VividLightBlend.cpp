#include "processing/modes/VividLightBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(vivid_light, internalFuncVividLight, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
