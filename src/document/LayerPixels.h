#pragma once
// Resampling of layer pixels through a transform, as the layer operations
// use it: the dispatchers onto the drivers of LayerResampling.h by channel
// type and interpolation (0 nearest, 1 bilinear, 2 bicubic). Destination
// pixel (x, y) reads the source at inverse(x + 0.5, y + 0.5). The cancel
// flag of the progress record is read after every sampled destination tile.

#include "document/LayerMapping.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/ChannelTypes.h"
#include "base/Rect.h"

namespace Zelvo {
namespace Document {
namespace Detail {

// One channel of type `type` (both channels must have it), background 0 and
// float bicubic results limited to 0..1; srcRect bounds the source content.
// False when cancelled or when the types do not match (one log line).
bool TransformLayerPixels(DataStorage::ChannelType type, int interpolation, DataStorage::DataChannel& dst,
                          const DataStorage::DataChannel& src, const DAffineTransform& inverse, const IRect& srcRect,
                          const IRect& dstRect, DataStorage::BaseProgressData* progress);

// The rendered channels of src (colour channels in modes 0 and 1, all but
// alpha in mode 2) into dst, weighted by src's alpha; a channel of another
// type is read through a converted copy. srcRect is not used: the source
// plane's rectangle bounds the sampling. False when cancelled.
bool RenderRasterPixels(DataStorage::ChannelType type, int interpolation, DataStorage::PixelPlane& dst,
                        const DataStorage::PixelPlane& src, const DAffineTransform& inverse, const IRect& srcRect,
                        const IRect& dstRect, DataStorage::BaseProgressData* progress);

} // namespace Detail

// Where a store lands when it is re-placed: its size, document position and
// the offset of the content rectangle's top-left corner inside it.
struct StorePlacement {
    QSize size;
    IPoint position;
    IPoint offset;
};

// The re-placement rule: content rect r (store coordinates) of a store at p
// in a document of the size. Without crop the store covers the document and
// the content, its origin moved down to the 64-pixel grid; with crop it is
// exactly the document. An empty document size places the content alone.
StorePlacement PlaceStore(const IRect& r, const IPoint& p, const QSize& documentSize, bool crop);

// The document rectangle that the source rect covers through t, rounded out
// to whole pixels; with crop and a projective t clipped to the document.
IRect ComputeTransformTarget(const DAffineTransform& t, const IRect& source, const QSize& documentSize, bool crop);

} // namespace Document
} // namespace Zelvo
