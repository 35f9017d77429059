// The normal blend's compositing rows at every level; its interpolation
// rows are processing/NormalIpolRows.cpp.

#include "processing/BlendRowsImpl.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template struct CompositeRows<NormalMode>;

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
