// The normal blend and interpolation instances with destination code -1,
// and the compositing and interpolation row kernels into that destination.

#include "processing/BlendNormalInstances.h"
#include "processing/NormalBlendRowsImpl.h"

namespace Zelvo {
namespace DataStorage {

namespace NormalBlend {
ZELVO_MIX_INPUT_TRIPLES(ZELVO_MIX_INSTANCES, -1)
} // namespace NormalBlend

namespace Simd {
ZELVO_MIX_INPUT_TRIPLES(ZELVO_COMPOSITE_ROWS, -1)
ZELVO_MIX_INTEGER_P_TRIPLES(ZELVO_IPOL_ROWS, -1)
ZELVO_IPOL_ROWS_FLOAT(-1)
ZELVO_IPOL_CONST_TRIPLES(ZELVO_IPOL_CONST_ROWS, -1)
} // namespace Simd

} // namespace DataStorage
} // namespace Zelvo
