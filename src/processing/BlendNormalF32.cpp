// The normal blend and interpolation instances with destination code -3.

#include "processing/BlendNormalInstances.h"

namespace Zelvo {
namespace DataStorage {
namespace NormalBlend {

ZELVO_MIX_INPUT_TRIPLES(ZELVO_MIX_INSTANCES, -3)

} // namespace NormalBlend
} // namespace DataStorage
} // namespace Zelvo
