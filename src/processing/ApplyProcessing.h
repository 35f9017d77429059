#pragma once
// The apply engines: an operator (processing/BaseDataProcessing.h) run over a
// region of a destination channel from one to five input channels, each
// placed at its own offset.
//
// The engine clips the region to the destination and to every input as
// placed, walks the clipped region tile by tile (rectangles in their stored
// order, tile rows top to bottom, tiles left to right), cuts each destination
// tile into the pieces that lie inside one tile of every input, takes the
// shortcuts the operator's prepareN offers and runs processN on the rest. It
// runs on the calling thread and starts no threads; callers split work into
// separate calls (one operator object per concurrent call).
//
// A channel whose pixel type differs from the operator's channelType ends the
// process ("Different type of argument%d ( DataChannel: %d, Function: %d )\n"):
// argument 0 before the empty-region test, the inputs after it, in order.
//
// Progress: the number of destination tiles of the clipped region (a tile
// shared by two rectangles counts twice) is set as the total under the
// record's mutex, step() follows every tile, and the cancel flag is tested at
// entry and after every tile. A cancelled call leaves the rest of the region
// and the outside fill undone.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "processing/BaseDataProcessing.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// The destination of an apply call.
struct ProcessingTarget {
    DataChannel* channel = nullptr;
    // Destination pixel coordinates; may reach outside the channel. Read only.
    Detail::RectRegion region;
    // When set, the parts of region cut away because some input or the
    // channel does not cover them are filled with outsideValue (on the 8-bit
    // scale, converted to the channel's type). A region that lies wholly
    // outside is left alone.
    std::uint8_t fillOutside = 0;
    std::uint8_t outsideValue = 0;
};

// One input: destination pixel (x, y) reads input pixel (x - offset.x, y - offset.y).
struct ProcessingSource {
    const DataChannel* channel = nullptr;
    IPoint offset;
};

void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     BaseProgressData* progress);
void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, BaseProgressData* progress);
void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, BaseProgressData* progress);
void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, const ProcessingSource& in4,
                     BaseProgressData* progress);
void applyProcessing(BaseDataProcessing& op, ProcessingTarget& dst, const ProcessingSource& in1,
                     const ProcessingSource& in2, const ProcessingSource& in3, const ProcessingSource& in4,
                     const ProcessingSource& in5, BaseProgressData* progress);

// The parts of a outside b, written to out in the order top band, left part,
// right part, bottom band (bands span a's width, the side parts the rows of
// the overlap); returns their count. Nothing when a or b is empty or a == b;
// a itself when they do not meet.
int subtractRect(const IRect& a, const IRect& b, IRect out[4]);

// Appends to pieces (at *count, incrementing it) the pieces of r that lie
// inside one 64 by 64 tile of every input grid, row by row and left to right
// within a row. For input i, deltas[i] moves destination to input coordinates
// (minus its offset) and inputRects[i] is the clip rectangle in its
// coordinates; clip is in destination coordinates. A rectangle inside one
// destination tile gives at most (n + 1) x (n + 1) pieces; empty pieces may
// be appended and are skipped by the engine.
void alignTileRegion(const IRect& r, IRect* pieces, int* count, const IRect& clip, const IRect* inputRects,
                     const IPoint* deltas, int n);

template <int N>
void alignTileRegion(const IRect& r, IRect* pieces, int* count, const IRect& clip, const IRect (&inputRects)[N],
                     const IPoint (&deltas)[N]) {
    static_assert(N >= 2 && N <= 5, "two to five inputs");
    alignTileRegion(r, pieces, count, clip, inputRects, deltas, N);
}

// The one-input form.
void splitRectToTiles(const IRect& r, IRect* pieces, int* count, const IRect& clip, const IRect& inputRect,
                      const IPoint& delta);

} // namespace DataStorage
} // namespace Zelvo
