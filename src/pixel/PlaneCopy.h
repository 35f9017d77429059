#pragma once
// Copies of rectangles between planes (and between a plane and a single
// channel), fills of plane areas with one pixel value.
//
// They work channel by channel: a copy is a DataChannel::copyFrom per channel
// and rectangle, a fill a DataChannel::fill, so whole aligned tiles are shared
// instead of copied and pixel types are converted inside the channel
// operations. The destination plane first gets a private channel object for
// every channel written. Channels that either side lacks are skipped without
// notice; empty or fully clipped rectangles do nothing.
//
// Offsets are always destination position minus source position. A copy of a
// whole plane onto a plane of the same layout (same size, common pixel type,
// profile object, palette presence and channels) shares every channel object
// instead of copying.

#include "pixel/ChannelRegion.h"
#include "base/ChannelTypes.h"
#include "pixel/DataChannel.h"
#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

namespace Zelvo {
namespace DataStorage {

// The channels of the mask (ascending ids), srcRect of src to dstPos of dst.
// The destination rectangle is clipped to dst.
void copyData(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos);

// The channels of the mask; rectangles in source coordinates, each copied to
// its place plus offset and clipped to dst.
void copyData(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const Detail::RectRegion& rects,
              const IPoint& offset);

// The channels of the mask; rectangles in destination coordinates, each taken
// from its place minus offset and clipped to src.
void copyData(PixelPlane& dst, const Detail::RectRegion& rects, const PixelPlane& src, ChannelSet mask,
              const IPoint& offset);

// The one channel src into dst's slot id (which must exist); rectangles in
// destination coordinates, clipped to src.
void copyData(PixelPlane& dst, const Detail::RectRegion& rects, const DataChannel& src, ChannelId id,
              const IPoint& offset);

// Slot id of src into the one channel dst; rectangles in destination
// coordinates, clipped to src.
void copyData(DataChannel& dst, const Detail::RectRegion& rects, const PixelPlane& src, ChannelId id,
              const IPoint& offset);

// The channels of the region's mask, each over its group's rectangles (the
// colour list for ids 1 to 12, the own list for 13 to 16, nothing for the
// others); rectangles in destination coordinates, clipped to src.
void copyData(PixelPlane& dst, const ChannelRegion& region, const PixelPlane& src, const IPoint& offset);

// Fills with one pixel laid out by format (null pixel: zero). Every entry
// whose channel the plane has gets that entry's component, converted to the
// channel's type; placeholders and absent channels are skipped, and no
// channel is created.
void fillData(PixelPlane& plane, const IRect& rect, const void* pixel, const PixelFormat& format);
// Each rectangle, clipped to the plane.
void fillData(PixelPlane& plane, const Detail::RectRegion& rects, const void* pixel, const PixelFormat& format);
// Per channel, the region's rectangles of that channel's group, clipped to
// the plane. The channels come from the format; the region's mask is not used.
void fillData(PixelPlane& plane, const ChannelRegion& region, const void* pixel, const PixelFormat& format);

} // namespace DataStorage
} // namespace Zelvo
