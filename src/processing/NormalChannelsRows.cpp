// The normal blend's compositing rows of several channels of one plane at
// once, at the kernels' levels; a unit of its own beside the rows of one
// channel (processing/NormalRows.cpp), so that neither is a large compile.

#include "processing/BlendRowsImpl.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template bool CompositeRows<NormalMode>::channels(const ChannelsCall& call);

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
