// The normal blend and interpolation instances with destination code -2.

#include "processing/BlendNormalInstances.h"

namespace Zelvo {
namespace DataStorage {
namespace NormalBlend {

ZELVO_MIX_INPUT_TRIPLES(ZELVO_MIX_INSTANCES, -2)

} // namespace NormalBlend
} // namespace DataStorage
} // namespace Zelvo
