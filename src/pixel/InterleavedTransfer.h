#pragma once
// Transfers between a plane and a flat buffer of interleaved pixels laid out by
// a PixelFormat, converting every component between the entry's sample type
// and the channel's. The work is spread over the worker pool by rows of tiles.
//
// Buffer layout for a rectangle R and a format F: pixel (x, y) lies at
// buffer + (y - R.top) * stride + (x - R.left) * F.pixelSize(), also where R
// lies outside the plane; stride 0 means R.width() * F.pixelSize() of the
// unclipped R. The component of channel c lies at the offset of the entry
// that F's index names for c. Placeholder entries (id 0) are never touched.
//
// The rectangle is clipped to the plane, and each channel's part to that
// channel's own size (a channel of another size than its plane keeps its own
// tile grid). Channels that the plane lacks are skipped, except that tGetData
// reads a missing Alpha channel as fully opaque.

#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// Fills the buffer from the plane.
void tGetData(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
              const PixelFormat& format);
// Writes the buffer into the plane's channels named by the format. Shared
// channel objects and tiles are copied before they are written; tiles that end
// up uniform become shared constant tiles.
void tSetData(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
              const PixelFormat& format);

// The same transfers on at most maxThreads threads (0: as many as the pool
// has; 1: the calling thread alone). The results do not depend on it.
void tGetDataCapped(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads);
void tSetDataCapped(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads);

} // namespace DataStorage
} // namespace Zelvo
