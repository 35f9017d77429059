// The normal blend and interpolation instances with destination code -3,
// and the compositing row kernels into that destination.

#include "processing/BlendNormalInstances.h"
#include "processing/NormalBlendRowsImpl.h"

namespace Zelvo {
namespace DataStorage {

namespace NormalBlend {
ZELVO_MIX_INPUT_TRIPLES(ZELVO_MIX_INSTANCES, -3)
} // namespace NormalBlend

namespace Simd {
ZELVO_MIX_INPUT_TRIPLES(ZELVO_COMPOSITE_ROWS, -3)
} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
