// The normal blend and interpolation instances with destination code -1.

#include "processing/BlendNormalInstances.h"

namespace Zelvo {
namespace DataStorage {
namespace NormalBlend {

ZELVO_MIX_INPUT_TRIPLES(ZELVO_MIX_INSTANCES, -1)

} // namespace NormalBlend
} // namespace DataStorage
} // namespace Zelvo
