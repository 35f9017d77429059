#pragma once
// The overlay blend: B = 2 * cb * cs where cb <= 1/2, else 1 - 2 * (1 - cb)
// * (1 - cs), decided by the backdrop (processing/ContrastForms.h). The
// combine functions run it on stored CMYK inks as they are.

#include "processing/ContrastForms.h"

namespace Zelvo {
namespace DataStorage {

struct internalFuncOverlay : Blend::ContrastForms<false> {};

ZELVO_COMBINER_MODE(overlay, internalFuncOverlay, OverlayFn, overlayRows, overlayRowsImpl, overlayRowsScalar)

} // namespace DataStorage
} // namespace Zelvo
