// Stage 1 of Color and Luminosity (compositing/NonSeparableFrame.h),
// a unit of its own beside the other non-separable modes.

#include "compositing/NonSeparableFrame.h"

namespace Zelvo {
namespace Document {
namespace NonSeparableFrame {

ZELVO_NON_SEPARABLE_FRAME(, ColorTerm)
ZELVO_NON_SEPARABLE_FRAME(, LuminosityTerm)

} // namespace NonSeparableFrame
} // namespace Document
} // namespace Zelvo
