#include "processing/modes/PlusAbBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(plus_ab, internalFuncPlusAb, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
