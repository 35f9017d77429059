/*
 * Passes the darken formula and its kernel function type to combiner registration.
 */
#include "processing/modes/DarkenBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(darken, internalFuncDarken, Simd::DarkenFn)

} // namespace DataStorage
} // namespace Zelvo
