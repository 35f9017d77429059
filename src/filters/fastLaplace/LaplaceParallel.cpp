#include "filters/fastLaplace/LaplaceParallel.h"

#include "pixel/base/JobsPool.h"
#include "processing/ApplyProcessing.h"

#include <atomic>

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
    const IRect all = grid.bounds();
    const Kit::TileSpan span = grid.spanOf(all);
    if (progress)
        progress->setSteps(int(span.count()));
    std::atomic<bool> stopped{false};
    DataStorage::parallelFor(0, span.count(), [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t i = first; i < last; ++i) {
            if (stopped.load(std::memory_order_relaxed))
                return;
            const IPoint t = span.at(i);
            if (progress)
                progress->step();
            f(grid.pieceOf(all, t.x, t.y));
            if (progress && progress->isCancelled()) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
        }
    });
    return !stopped.load() && !(progress && progress->isCancelled());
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
    DataStorage::parallelFor(0, grid.tileRows(), [&](std::uint32_t row0, std::uint32_t row1) {
        DataStorage::BaseDataProcessing::ptr_t op = factory(f32, f32, f32);
        DataStorage::ProcessingTarget target;
        target.channel = &destination;
        target.region = Detail::RectRegion(
            IRect(0, int(row0) * Kit::kTileSide, grid.width(), int(row1) * Kit::kTileSide).intersected(grid.bounds()));
        if (progress) {
            BandProgress band(*progress);
            DataStorage::applyProcessing(*op, target, DataStorage::ProcessingSource{&first, IPoint()},
                                         DataStorage::ProcessingSource{&second, IPoint()}, &band);
        } else {
            DataStorage::applyProcessing(*op, target, DataStorage::ProcessingSource{&first, IPoint()},
                                         DataStorage::ProcessingSource{&second, IPoint()}, nullptr);
        }
    });
    return !(progress && progress->isCancelled());
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
