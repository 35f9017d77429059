#pragma once
// Per-thread scratch buffers for tile-by-tile work on interleaved pixels, and
// the gather and scatter of a run of tile elements between the tiles of
// several channels and one interleaved buffer.
//
// Every thread owns two buffers, created on its first request with 65536
// bytes each (one tile of 4096 pixels of up to 16 bytes), grown to exactly
// the size asked when a larger one is requested, never shrunk, and freed when
// the thread ends. The two buffers are distinct, so a caller can hold a source
// and a destination tile side by side. A pointer stays valid until the same
// thread asks the same function for more bytes, or ends; nested callers on one
// thread that ask for the same buffer overwrite each other.

#include "pixel/DataChannel.h"
#include "base/PixelFormat.h"

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {

// The calling thread's first buffer, at least size bytes. With zero, its first
// size bytes are set to 0; otherwise the contents are whatever they were (and
// undefined after growth).
void* scratchBuffer(std::size_t size, bool zero);
// The calling thread's second buffer; the same rules.
void* scratchBuffer2(std::size_t size, bool zero);

// Copies count elements from element index `element` on, out of the current
// tile of each accessor, into count consecutive pixels laid out by format.
// tiles holds one open accessor per format entry with a channel id (not 0), in
// entry order. Bits are copied as they are; placeholder bytes stay untouched.
// Only the common pixel types -1, -2 and -3 are handled: any other format
// (mixed types, -4) copies nothing, is logged under "lib.ds" and gives false.
// A count below 1 copies nothing and gives true. The element range must lie
// in the tile.
bool interleaveTiles(void* pixels, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int element,
                     int count);
// The reverse: count consecutive pixels into the current tile of each write
// accessor, from element index `element` on; placeholder bytes are not read.
// The same answers.
bool deinterleaveTiles(DataChannel::TileReadWrite* tiles, const void* pixels, const PixelFormat& format, int element,
                       int count);

namespace Testing {
// Buffer allocations made by the calling thread's scratch record so far (the
// two of its creation included).
std::uint64_t scratchAllocationsOnThisThread();
// Scratch records alive in the process (one per thread that asked).
std::uint64_t scratchRecordsAlive();
} // namespace Testing

} // namespace DataStorage
} // namespace Zelvo
