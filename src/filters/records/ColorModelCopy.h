#pragma once
// CMYK images are enhanced in a Lab working copy. Unlike convertData, which
// copies the channels the two planes share when no converter is to be had
// (and so reports success for a CMYK to Lab copy that wrote nothing), these
// conversions fail without a converter: a core must not report a run over an
// unconverted copy as done.

#include "pixel/PixelPlane.h"

namespace Zelvo {
namespace Document {
namespace Filters {

// Converts the colours of srcRect of src into dst at dstPos through the
// converter between the two planes; false with one warning naming caller
// when there is none or the conversion cannot run.
bool convertColorModel(DataStorage::PixelPlane& dst, const DataStorage::PixelPlane& src, const IRect& srcRect,
                       const IPoint& dstPos, const char* caller);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
