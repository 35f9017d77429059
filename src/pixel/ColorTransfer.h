#pragma once
// Transfers that pass the colour channels through a colour converter: plane to
// plane (colour channels converted, the others copied), and between a plane
// and an interleaved buffer laid out by the converter's input or output.
//
// Everything runs on the calling thread, tile by tile. The converter's two
// layouts come from its colour-format words; the plane's channels of those
// layouts must have the layouts' sample type, since tile elements are moved
// into the converter's buffers without conversion. A transfer that cannot run
// writes nothing, logs the reason once under "lib.ds" and returns false: a
// source lacking a channel of the converter's input or holding one of another
// sample type, a destination channel of another sample type or a destination
// without any channel of the output, and a converter whose pixel is wider than
// the channels its word names (two or more extra channels). A destination
// lacking some channels of the output simply does not get those components.
// Rectangles that clip to nothing are no failure: they return true.
//
// Each channel is clipped to its own size (a channel of another size than its
// plane keeps its own tile grid).

#include "cmm/Processing.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

namespace Zelvo {
namespace DataStorage {

// The converter from src's colour channels in src's profile to dst's colour
// channels in dst's profile; null when no conversion is needed (same model and
// same profile object, a missing profile standing for the model's default) or
// possible.
CMM::cProcessing::ptr_t createColorProcessing(const PixelPlane& src, const PixelPlane& dst);

// Copies srcRect of src to dstPos of dst: with a converter between the two, the
// colour channels are converted and the other channels copied; without one,
// every channel is copied (with sample type conversion only). False when the
// colour conversion could not run (the other channels are copied all the same).
bool convertData(PixelPlane& dst, const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos);
// The same for every rectangle of the region (source coordinates); each lands
// at its place plus offset.
bool convertData(PixelPlane& dst, const PixelPlane& src, const Detail::RectRegion& rects, const IPoint& offset);

// Converts srcRect of src's channels of the converter's input into dst's
// channels of its output at dstPos. Source tiles that are uniform in every
// input channel convert one pixel and fill the destination.
bool convertColorData(PixelPlane& dst, const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                      const IPoint& dstPos);

// Reads rect of the plane through the converter into a buffer laid out by its
// output; stride 0 means rect's width times the output pixel size. Pixels of
// rect outside the plane are left untouched.
bool tGetConvertedData(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                       CMM::cProcessing& processing);
// Writes a buffer laid out by the converter's input through the converter into
// rect of the plane; stride 0 means rect's width times the input pixel size.
bool tSetConvertedData(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                       CMM::cProcessing& processing);

} // namespace DataStorage
} // namespace Zelvo
