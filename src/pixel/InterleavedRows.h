#pragma once
// The row movers of the interleaved transfers (pixel/InterleavedTransfer.h):
// the pixels of one tile piece between an interleaved buffer and the
// channels' tiles, 16 at a time through the group I/O. Reading and writing
// compile in units of their own (pixel/InterleavedGetRows.cpp,
// pixel/InterleavedSetRows.cpp), so that none of them is a large compile.

#include "pixel/Tile.h"
#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/RowCopy.h"
#include "base/SampleConversion.h"
#include "base/SampleGroup.h"

#include <cstddef>
#include <cstring>

namespace Zelvo {
namespace DataStorage {
namespace InterleavedRows {

constexpr int kSide = Tile::kSide;

// Pixels of 2 to 5 components, every component of one sample type, packed
// in entry order, each entry standing for a channel of its own: these move
// 16 pixels at a time through the group I/O. The components are converted by
// the per-sample rules (floats to integers rounded half up), as the sample
// by sample path does, so both give the same bytes.
constexpr int kMinGroupComponents = 2;
constexpr int kMaxGroupComponents = 5;

// Moves the rows of one tile piece between an interleaved buffer and the
// channels' tiles: rows of the buffer are `stride` bytes apart, tile rows 64
// elements; tiles[c] points at the piece's first element in channel c.
using GetRowsFn = void (*)(unsigned char* buffer, std::ptrdiff_t stride, const unsigned char* const* tiles,
                           int width, int height);
using SetRowsFn = void (*)(unsigned char* const* tiles, const unsigned char* buffer, std::ptrdiff_t stride,
                           int width, int height);

template <class D, class S>
inline void convertOne(void* dst, const void* src) {
    S s;
    std::memcpy(&s, src, sizeof s);
    const D d = Kit::convertSample<D, Kit::RoundHalfUp, S>(s);
    std::memcpy(dst, &d, sizeof d);
}

// The row movers by [stores][components - 2][buffer type index][channel
// type index], with normal stores and with streaming stores (index 1) for
// long transfers.
struct GetRowTable {
    GetRowsFn rows[2][kMaxGroupComponents - 1][3][3];
};
struct SetRowTable {
    SetRowsFn rows[2][kMaxGroupComponents - 1][3][3];
};

// The movers on SSE2.
extern const GetRowTable kSse2GetRows;
extern const SetRowTable kSse2SetRows;

} // namespace InterleavedRows
} // namespace DataStorage
} // namespace Zelvo
