/*
 * Defines the a/b operator's factory, shared by the PlusAb rows; 0.5 is its neutral value.
 */
#include "processing/modes/PlusAbBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_LOOP_REGISTER(plus_ab, internalFuncPlusAb)

} // namespace DataStorage
} // namespace Zelvo
