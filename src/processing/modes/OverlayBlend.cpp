/*
 * Defines overlay's factory; a source of 0.5 leaves every backdrop value in 0..1 unchanged.
 */
#include "processing/modes/OverlayBlend.h"

#include "processing/CombinerFrameImpl.h"

namespace Zelvo {
namespace DataStorage {

ZELVO_COMBINER_REGISTER(overlay, internalFuncOverlay, Simd::OverlayFn)

} // namespace DataStorage
} // namespace Zelvo
