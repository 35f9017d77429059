#include "processing/ApplyByBands.h"

#include "base/Schedule.h"

#include <QtGlobal>

#include <optional>

namespace Zelvo {
namespace DataStorage {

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

bool applyProcessingByBands(const OperatorMaker& make, DataChannel& destination, const IRect& rect,
                            const std::vector<ProcessingSource>& inputs, ProgressData* progress) {
    if (inputs.empty() || inputs.size() > 3) {
        qWarning("applyProcessingByBands(): %d inputs, one to three expected\n", int(inputs.size()));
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
            BaseDataProcessing::ptr_t op = make();
            ProcessingTarget target;
            target.channel = &destination;
            target.region = Detail::RectRegion(band.rect);
            std::optional<BandProgress> shared;
            if (progress)
                shared.emplace(*progress);
            BaseProgressData* record = shared ? &*shared : nullptr;
            switch (inputs.size()) {
            case 1: applyProcessing(*op, target, inputs[0], record); break;
            case 2: applyProcessing(*op, target, inputs[0], inputs[1], record); break;
            default: applyProcessing(*op, target, inputs[0], inputs[1], inputs[2], record); break;
            }
            return 0;
        };
    });
    return !(progress && progress->isCancelled());
}

} // namespace DataStorage
} // namespace Zelvo
