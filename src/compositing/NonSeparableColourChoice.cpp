// Stage 1 of Darker Color and Lighter Color (compositing/NonSeparableFrame.h),
// a unit of its own beside the other non-separable modes.

#include "compositing/NonSeparableFrame.h"

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

ZELVO_NON_SEPARABLE_FRAME(, BrightnessChoiceTerm<true>)
ZELVO_NON_SEPARABLE_FRAME(, BrightnessChoiceTerm<false>)

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo
