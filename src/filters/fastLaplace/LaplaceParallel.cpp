/*
 * Runs a function over a grid's tiles, freely or row by row through one shared helper, or an
 * operator over bands through the apply engine, and reports in each case whether the run ended
 * uncancelled.
 */
#include "filters/fastLaplace/LaplaceParallel.h"

#include "base/Schedule.h"
#include "processing/ApplyByBands.h"

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::DataChannel;
using DataStorage::ProgressData;
namespace Kit = DataStorage::Kit;

namespace {

// One step as each tile begins; by rows, each tile row's tiles run one after
// the other on one thread.
bool eachTile(const Kit::TileGrid& grid, ProgressData* progress, const TileFunction& f, bool byRows) {
    // Opened before the total is set, so that the tile count goes to this nested stage and not to
    // the caller's.
    DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setSteps(int(grid.tileCount()));
    Kit::SchedulePlan plan;
    plan.stepsBefore = 1;
    plan.handout = Kit::Handout::kNextFree;
    // The workers keep no state of their own and all forward to the one f, which therefore has to
    // stand calls from several threads at once.
    auto work = [&] {
        return [&](const Kit::TilePiece& piece) {
            f(piece);
            return 0;
        };
    };
    const bool done = byRows ? Kit::forEachPieceByBands(grid, grid.bounds(), 1, plan, progress, work)
                             : Kit::forEachTile(grid, grid.bounds(), plan, progress, work);
    // A cancel that arrives during the last tiles still gives false, even if every tile was
    // written.
    return done && !(progress && progress->isCancelled());
}

} // namespace

bool forEachTileInParallel(const Kit::TileGrid& grid, ProgressData* progress, const TileFunction& f) {
    return eachTile(grid, progress, f, false);
}

bool forEachTileByRows(const Kit::TileGrid& grid, ProgressData* progress, const TileFunction& f) {
    return eachTile(grid, progress, f, true);
}

bool applyInBands(OperatorFactory factory, DataChannel& destination, const DataChannel& first,
                  const DataChannel& second, ProgressData* progress) {
    const DataStorage::ChannelType f32 = DataStorage::kTypeF32;
    return DataStorage::applyProcessingByBands(
        [&] { return factory(f32, f32, f32); }, destination, destination.rect(),
        {DataStorage::ProcessingSource{&first, IPoint()}, DataStorage::ProcessingSource{&second, IPoint()}}, progress);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
