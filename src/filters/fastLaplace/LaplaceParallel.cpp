#include "filters/fastLaplace/LaplaceParallel.h"

#include "pixel/base/Schedule.h"
#include "processing/ApplyProcessing.h"

#include <QtGlobal>

#include <optional>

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
    plan.handout = Kit::Handout::kNextFree;
    const bool done = Kit::forEachTile(grid, grid.bounds(), plan, progress, [&] {
        return [&](const Kit::TilePiece& piece) {
            f(piece);
            return 0;
        };
    });
    return done && !(progress && progress->isCancelled());
}

bool applyByBands(const OperatorMaker& make, DataChannel& destination, const IRect& rect,
                  const std::vector<DataStorage::ProcessingSource>& inputs, ProgressData* progress) {
    if (inputs.empty() || inputs.size() > 3) {
        qWarning("applyByBands(): %d inputs, one to three expected\n", int(inputs.size()));
        return false;
    }
    const Kit::TileGrid grid = destination.grid();
    const IRect cut = rect.intersected(grid.bounds());
    if (progress) {
        if (progress->isCancelled())
            return false;
        progress->setSteps(int(Kit::tileSpanOf(cut).count()));
    }
    // One band per tile row, each through an operator of its own; the
    // operator counts the band's tiles on the shared record.
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kNextFree;
    Kit::forEachBand(grid, cut, 1, plan, progress, [&] {
        return [&](const Kit::TileBand& band) {
            DataStorage::BaseDataProcessing::ptr_t op = make();
            DataStorage::ProcessingTarget target;
            target.channel = &destination;
            target.region = Detail::RectRegion(band.rect);
            std::optional<BandProgress> shared;
            if (progress)
                shared.emplace(*progress);
            BaseProgressData* record = shared ? &*shared : nullptr;
            switch (inputs.size()) {
            case 1: DataStorage::applyProcessing(*op, target, inputs[0], record); break;
            case 2: DataStorage::applyProcessing(*op, target, inputs[0], inputs[1], record); break;
            default: DataStorage::applyProcessing(*op, target, inputs[0], inputs[1], inputs[2], record); break;
            }
            return 0;
        };
    });
    return !(progress && progress->isCancelled());
}

bool applyInBands(OperatorFactory factory, DataChannel& destination, const DataChannel& first,
                  const DataChannel& second, ProgressData* progress) {
    const DataStorage::ChannelType f32 = DataStorage::kTypeF32;
    return applyByBands([&] { return factory(f32, f32, f32); }, destination, destination.rect(),
                        {DataStorage::ProcessingSource{&first, IPoint()}, DataStorage::ProcessingSource{&second, IPoint()}},
                        progress);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
