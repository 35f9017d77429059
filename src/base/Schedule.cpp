/*
 * Deals units out to pool threads without a lock. Each worker in spreadUnits owns a UnitClaim, and
 * the claims share one atomic counter of run numbers; next() uses up a run before takeRun() draws
 * another.
 */
#include "base/Schedule.h"

#include "base/JobsPool.h"

namespace Zelvo {
namespace DataStorage {
namespace Kit {

bool UnitClaim::next(std::uint32_t& unit, std::uint32_t& left) {
    if (m_next >= m_runEnd && !takeRun())
        return false;
    unit = m_next++;
    left = m_runEnd - unit;
    return true;
}

bool UnitClaim::takeRun() {
    if (!m_shared)
        return false;
    // The 64-bit product cannot wrap. With m_runLength 16 and m_end 1000, number 62 gives units
    // 992 to 999.
    const std::uint64_t first = std::uint64_t(m_shared->fetch_add(1, std::memory_order_relaxed)) * m_runLength;
    if (first >= m_end) {
        m_shared = nullptr;  // the counter passes the last run once per claim at most
        return false;
    }
    m_next = std::uint32_t(first);
    m_runEnd = std::uint32_t(std::min<std::uint64_t>(first + m_runLength, m_end));
    return true;
}

void spreadUnits(std::uint32_t units, const SchedulePlan& plan, const std::function<void(UnitClaim&)>& worker) {
    if (units == 0)
        return;
    if (units == 1 || plan.maxThreads == 1) {
        // A single run whatever the handout, so left counts down from units even for kNextFree.
        UnitClaim all(0u, units);
        worker(all);
        return;
    }
    // One worker per thread, each taking runs from the shared counter.
    const std::uint32_t length = unitsPerRun(units, plan.handout);
    const std::uint32_t runs = std::uint32_t((std::uint64_t(units) + length - 1) / length);
    const std::uint32_t workers = plan.maxThreads == 0 ? processingWorkerCount() : plan.maxThreads;
    std::atomic<std::uint32_t> next{0};
    // The range counts workers, not units, hence the ignored bounds; 5 runs and 16 threads make 5
    // workers.
    parallelFor(
        0, std::min(runs, std::max<std::uint32_t>(workers, 1)),
        [&](std::uint32_t, std::uint32_t) {
            UnitClaim shared(&next, units, length);
            worker(shared);
        },
        1, plan.maxThreads);
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
