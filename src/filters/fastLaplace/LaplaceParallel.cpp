#include "filters/fastLaplace/LaplaceParallel.h"

#include "pixel/base/Schedule.h"
#include "processing/ApplyProcessing.h"

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::BaseProgressData;
using DataStorage::DataChannel;
using DataStorage::ProgressData;
namespace Kit = DataStorage::Kit;

namespace {

// The record one band's engine sees: its steps go to the shared record, and
// a cancel there shows here at the engine's next test.
class BandProgress final : public BaseProgressData {
public:
    explicit BandProgress(BaseProgressData& shared) : m_shared(shared) { follow(); }
    void step() override {
        m_shared.step();
        follow();
    }
    void step(int n) override {
        m_shared.step(n);
        follow();
    }

private:
    void follow() {
        if (m_shared.isCancelled())
            cancel();
    }

    BaseProgressData& m_shared;
};

} // namespace

bool forEachTileInParallel(const Kit::TileGrid& grid, ProgressData* progress, const TileFunction& f) {
    DataStorage::ProgressStage stage(progress);
    if (progress)
        progress->setSteps(int(grid.tileCount()));
    // One step as each tile begins.
    Kit::SchedulePlan plan;
    plan.stepsBefore = 1;
    const bool done = Kit::forEachTile(grid, grid.bounds(), plan, progress, [&] {
        return [&](const Kit::TilePiece& piece) {
            f(piece);
            return 0;
        };
    });
    return done && !(progress && progress->isCancelled());
}

bool applyInBands(OperatorFactory factory, DataChannel& destination, const DataChannel& first,
                  const DataChannel& second, ProgressData* progress) {
    const Kit::TileGrid grid = destination.grid();
    if (progress) {
        if (progress->isCancelled())
            return false;
        progress->setSteps(int(grid.tileCount()));
    }
    const DataStorage::ChannelType f32 = DataStorage::kTypeF32;
    // One band per tile row, each through an operator of its own; the
    // operator counts the band's tiles on the shared record.
    Kit::forEachBand(grid, grid.bounds(), 1, Kit::SchedulePlan{}, progress, [&] {
        return [&](const Kit::TileBand& band) {
            DataStorage::BaseDataProcessing::ptr_t op = factory(f32, f32, f32);
            DataStorage::ProcessingTarget target;
            target.channel = &destination;
            target.region = Detail::RectRegion(band.rect);
            if (progress) {
                BandProgress shared(*progress);
                DataStorage::applyProcessing(*op, target, DataStorage::ProcessingSource{&first, IPoint()},
                                             DataStorage::ProcessingSource{&second, IPoint()}, &shared);
            } else {
                DataStorage::applyProcessing(*op, target, DataStorage::ProcessingSource{&first, IPoint()},
                                             DataStorage::ProcessingSource{&second, IPoint()}, nullptr);
            }
            return 0;
        };
    });
    return !(progress && progress->isCancelled());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
