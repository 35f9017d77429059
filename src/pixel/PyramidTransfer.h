#pragma once
// Transfers between pyramids, planes, channels and interleaved buffers.
//
// Writes go to the current level: each channel's rectangle is written under
// the level's lock and then marked invalid in every other level. They collect
// the written area in the pyramid's changed region without announcing it (the
// caller calls emitUpdated); only the sharing shortcuts, which hand over
// channel objects through assign or setChannel, announce. Reads from a level
// bring the read tiles up to date first and hold counted references to the
// channel objects while they read.

#include "cmm/Processing.h"
#include "pixel/DataPalette.h"
#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"

#include <vector>

namespace Zelvo {
namespace DataStorage {

// Into pyramids.
void copyData(DataPyramid& dst, const PixelPlane& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos);
void copyData(DataPyramid& dst, const DataPyramid& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos);
void copyData(DataPyramid& dst, const std::vector<IRect>& rects, const DataChannel& src, ChannelId id,
              const IPoint& offset);
void fillData(DataPyramid& dst, const std::vector<IRect>& rects, const void* pixel, const PixelFormat& format);
void convertData(DataPyramid& dst, const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos);
void convertData(DataPyramid& dst, const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos);
CMM::cProcessing::ptr_t createColorProcessing(const PixelPlane& src, const DataPyramid& dst);
CMM::cProcessing::ptr_t createColorProcessing(const DataPyramid& src, const DataPyramid& dst);

// Out of pyramids.
void tGetData(const DataPyramid& src, const IRect& rect, void* buffer, unsigned rowBytes, const PixelFormat& format);
void tGetData(const DataPyramid::Level& level, const IRect& rect, void* buffer, unsigned rowBytes,
              const PixelFormat& format);
void expandPalette(const DataPyramid::Level& level, const IRect& rect, void* buffer, unsigned rowBytes,
                   const DataPalette& palette);

// Into planes from levels.
void copyData(PixelPlane& dst, const DataPyramid::Level& src, ChannelSet mask, const IRect& srcRect,
              const IPoint& dstPos);
void copyData(PixelPlane& dst, const DataPyramid& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos);
CMM::cProcessing::ptr_t createColorProcessing(const DataPyramid::Level& src, const PixelPlane& dst);
void convertData(PixelPlane& dst, const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos);
void convertColorData(PixelPlane& dst, const DataPyramid::Level& src, CMM::cProcessing& processing,
                      const IRect& srcRect, const IPoint& dstPos);

// Read accessors on tile number `tile` for the format's channel entries, in
// entry order without gaps; the count of entries without channel or with a
// uniform tile. keep holds the channel objects while the accessors are open.
int openTiles(DataChannel::TileReadOnly out[], const PixelPlane& plane, const PixelFormat& format, unsigned tile,
              std::vector<DataChannel::ptr_t>& keep);
int openTiles(DataChannel::TileReadOnly out[], const DataPyramid& pyramid, const PixelFormat& format,
              const IRect& rect, unsigned tile, std::vector<DataChannel::ptr_t>& keep);

} // namespace DataStorage
} // namespace Zelvo
