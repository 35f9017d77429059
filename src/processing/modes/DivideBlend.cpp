/*
 * Passes the divide formula and its kernel function type to combiner registration.
 */
#include "processing/modes/DivideBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(divide, internalFuncDivide, Simd::DivideFn)

} // namespace DataStorage
} // namespace Zelvo
