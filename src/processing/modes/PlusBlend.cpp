/*
 * Defines plus's factory with its kernels, whose float results can differ from the loop's below 0.
 */
#include "processing/modes/PlusBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(plus, internalFuncPlus, Simd::PlusFn)

} // namespace DataStorage
} // namespace Zelvo
