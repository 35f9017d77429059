#pragma once
// Outlines of the inside areas of an 8-bit channel: the border edges that
// DataChannel::traceOutline lists, linked into polylines by chainOutline and
// thinned for drawing at small zoom by simplifyOutline.
//
// Coordinates are pixel corners: the border between pixel columns x - 1 and x
// lies at x, between rows y - 1 and y at y.

#include "pixel/DataChannel.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace DataStorage {

// One border edge: horizontal (y1 == y2, x1 < x2) or vertical (x1 == x2, y1 < y2).
struct OutlineSegment {
    enum Flags : std::uint32_t {
        kInsideNegative = 1u << 0,  // inside lies left of a vertical, above a horizontal edge
        kHorizontal = 1u << 1,
        kChained = 1u << 30,        // taken by chainOutline
    };
    std::int32_t x1;
    std::int32_t y1;
    std::int32_t x2;
    std::int32_t y2;
    std::uint32_t flags;
};

// One record of a point list: a sequence of chains, each a header followed by
// its vertices. A header has x = kHeaderX, y = the index of the record after
// the chain's last vertex, flags = kHeaderFlag. A vertex carries the flags of
// the segment that leaves it; the last vertex repeats the last segment's.
struct OutlinePoint {
    static constexpr std::int32_t kHeaderX = -777;
    static constexpr std::uint32_t kHeaderFlag = 1u << 31;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t flags;
};

// Links the segments into chains (closed where the border closes) and moves
// their vertices onto the inside pixels next to the border. Fills points and
// answers the number of chains; marks every segment kChained.
int chainOutline(std::vector<OutlineSegment>& segments, std::vector<OutlinePoint>& points);

// Appends to out the chains of in with the vertices about one pixel from the
// chord between kept vertices left out. chainCount below 1: the chains of in
// are counted. Chains of one vertex are dropped. Answers the chains written.
int simplifyOutline(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, int chainCount);

} // namespace DataStorage
} // namespace Zelvo
