/*
 * Passes the difference formula and its kernel function type to combiner registration.
 */
#include "processing/modes/DifferenceBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(difference, internalFuncDifference, Simd::DifferenceFn)

} // namespace DataStorage
} // namespace Zelvo
