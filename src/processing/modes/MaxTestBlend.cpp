/*
 * Defines max_test's factory, which stays out of ZELVO_SEPARABLE_MODES, so no combine expands from
 * it.
 */
#include "processing/modes/MaxTestBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(max_test, internalFuncMaxTest, Simd::VoidFn)

} // namespace DataStorage
} // namespace Zelvo
