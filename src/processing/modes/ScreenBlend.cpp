/*
 * Defines screen's factory; expanding source-over plus the weighted B cancels the alphas from its
 * formula.
 */
#include "processing/modes/ScreenBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(screen, internalFuncScreen, Simd::ScreenFn)

} // namespace DataStorage
} // namespace Zelvo
