// The test-only max mode's frame, rows and factory
// (tests/processing/BlendFrameModeMax.h).

#include "BlendFrameModeMax.h"

#include "processing/BlendOperatorImpl.h"
#include "processing/BlendRowsImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_BLEND_FACTORY(max_test)

namespace Blend {
template class BlendFrame<MaxMode>;
template struct CompositeRows<MaxMode>;
} // namespace Blend

} // namespace DataStorage
} // namespace Zelvo
