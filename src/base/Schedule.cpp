#include "base/Schedule.h"

#include "base/JobsPool.h"

namespace Zelvo {
namespace DataStorage {
namespace Kit {

void spreadUnits(std::uint32_t units, const SchedulePlan& plan, const std::function<void(UnitClaim&)>& worker) {
    if (units == 0)
        return;
    if (units == 1 || plan.maxThreads == 1) {
        UnitClaim all(0u, units);
        worker(all);
        return;
    }
    if (plan.handout == Handout::kRuns) {
        parallelFor(
            0, units,
            [&](std::uint32_t first, std::uint32_t last) {
                UnitClaim run(first, last);
                worker(run);
            },
            1, plan.maxThreads);
        return;
    }
    // One worker per thread, each taking units from the shared counter.
    const std::uint32_t workers = plan.maxThreads == 0 ? processingWorkerCount() : plan.maxThreads;
    std::atomic<std::uint32_t> next{0};
    parallelFor(
        0, std::min(units, std::max<std::uint32_t>(workers, 1)),
        [&](std::uint32_t, std::uint32_t) {
            UnitClaim shared(&next, units);
            worker(shared);
        },
        1, plan.maxThreads);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
