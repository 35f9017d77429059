// Stage 1 of Hue and Saturation (compositing/NonSeparableFrame.h),
// a unit of its own beside the other non-separable modes.

#include "compositing/NonSeparableFrame.h"

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

ZELVO_NON_SEPARABLE_FRAME(, PolarTerm<true>)
ZELVO_NON_SEPARABLE_FRAME(, PolarTerm<false>)

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo
