#pragma once
// How the stages of mode 1 spread over the worker pool: per-pixel loops by
// tiles and the arithmetic operators by bands of tile rows. Every tile or
// band is computed exactly as it would be alone, so the result does not
// depend on the thread count; one progress step is counted per tile and the
// cancel flag is tested after each.

#include "pixel/DataChannel.h"
#include "pixel/ProgressData.h"
#include "base/TileGrid.h"
#include "processing/BaseDataProcessing.h"

#include <functional>

namespace Zelvo {
namespace Document {
namespace Filters {

using TileFunction = std::function<void(const DataStorage::Kit::TilePiece&)>;

// Calls f for every tile of the grid, in parallel. Inside a nested stage of
// its own whose total is the number of tiles; one step before each tile.
// False when cancelled (tiles not yet started are left undone).
bool forEachTileInParallel(const DataStorage::Kit::TileGrid& grid, DataStorage::ProgressData* progress,
                           const TileFunction& f);

// The same with the tiles of each tile row run one after the other by one
// thread (the rows in parallel), so that what f keeps per tile row has one
// writer.
bool forEachTileByRows(const DataStorage::Kit::TileGrid& grid, DataStorage::ProgressData* progress,
                       const TileFunction& f);

using OperatorFactory = DataStorage::BaseDataProcessing::ptr_t (*)(int, int, int);

// destination = op(first, second) over the whole destination, all three
// float channels of one size (destination may be first). The bands of tile
// rows run in parallel, each through its own operator from factory. With a
// record, its current stage counts one step per tile (the total set here)
// and the call stops between tiles once the cancel flag is set. False when
// cancelled.
bool applyInBands(OperatorFactory factory, DataStorage::DataChannel& destination,
                  const DataStorage::DataChannel& first, const DataStorage::DataChannel& second,
                  DataStorage::ProgressData* progress);

} // namespace Filters
} // namespace Document
} // namespace Zelvo
