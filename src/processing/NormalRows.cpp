// The normal blend's compositing rows of one channel at every level; the
// channels of one plane at once are processing/NormalChannelsRows.cpp, its
// interpolation rows processing/NormalIpolRows.cpp.

#include "processing/BlendRowsImpl.h"
#include "processing/NormalBlend.h"

namespace Zelvo {
namespace DataStorage {
namespace Blend {

template void CompositeRows<NormalMode>::loop(const CompositeCall& call);
template void CompositeRows<NormalMode>::sse2(const CompositeCall& call);
template void CompositeRows<NormalMode>::avx2(const CompositeCall& call);
template void CompositeRows<NormalMode>::kernel(const CompositeCall& call);

} // namespace Blend
} // namespace DataStorage
} // namespace Zelvo
