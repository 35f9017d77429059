#pragma once
// The two resampling drivers of layer pixels. Both walk the destination in
// 64 x 64 tiles, read one source block per tile and sample it with the rules
// of LayerSampling.h; tiles whose source is one value become that value
// without sampling (whole tiles as the shared uniform tile).
//
// Destination tiles run in parallel on the kit's schedule, each thread with
// its own block buffers and write accessors; every tile is computed alone, so
// the result is the same for any thread count. Progress advances by the area
// of each tile; the cancel flag is read after every tile that ran a pixel
// loop, and a thread that sees it stops its own run: each thread finishes at
// most the tile it was on, and tiles not reached keep the prepared values.
//
// T is the element type (std::uint8_t, std::uint16_t, float); Mode is the
// interpolation, 0 nearest, 1 bilinear, 2 bicubic.

#include "document/LayerMapping.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"

namespace Zelvo {
namespace Document {
namespace Detail {

// One channel of source through the sampling transform m (destination pixel
// coordinates to source pixel coordinates) into target of destination, which
// must have the source's type. clip bounds the source content (used for
// transforms whose image straddles a horizon). Elements no sample reaches hold
// background; clamp limits float bicubic results to 0..1. False only when
// the progress record asked to cancel. A singular or non-finite m draws
// nothing and answers true (one log line).
template <class T, int Mode>
bool TransformLayerPixels(const DataStorage::DataChannel& source, DataStorage::DataChannel& destination,
                          const IRect& clip, const IRect& target, const DAffineTransform& m,
                          DataStorage::BaseProgressData* progress, T background, bool clamp = true);

// The colour channels (modes 0 and 1) or every channel but alpha (mode 2) of
// source through m into rect of destination, weighted by the source alpha when
// it is not uniformly opaque. A destination with alpha receives the coverage
// there; one without has the result composited over background (n values in
// ascending channel id order, or full scale when null). False only when the
// progress record asked to cancel.
template <class T, int Mode>
bool RenderRasterPixels(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                        const IRect& rect, const DAffineTransform& m, DataStorage::BaseProgressData* progress,
                        const T* background);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
