#include "pixel/ProgressData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Zelvo {
namespace DataStorage {

using Lock = std::lock_guard<std::recursive_mutex>;

void BaseProgressData::step() {
    m_done.fetch_add(1, std::memory_order_relaxed);
}

void BaseProgressData::step(int n) {
    m_done.fetch_add(n, std::memory_order_relaxed);
}

void ProgressData::step() {
    step(1);
}

void ProgressData::step(int n) {
    const std::int32_t done = m_done.fetch_add(n, std::memory_order_relaxed) + n;
    if (isFlat()) {
        const std::int32_t total = m_total.load(std::memory_order_relaxed);
        m_value.exchange(total >= 1 ? double(done) / double(total) : 0.0, std::memory_order_acq_rel);
        return;
    }
    // Compare-and-exchange against the value read before the computation. When
    // another thread stored meanwhile, compute again from the current count
    // rather than drop the update, so the value always ends up matching the
    // last count (several threads step one record at once).
    double current = m_value.load(std::memory_order_acquire);
    for (;;) {
        const double next = computeValue(m_done.load(std::memory_order_relaxed));
        if (m_value.compare_exchange_weak(current, next, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
}

double ProgressData::computeValue(std::int32_t done) const {
    const std::int32_t total = m_total.load(std::memory_order_relaxed);
    const double f = total >= 1 ? double(done) / double(total) : 0.0;
    const double p = std::min(m_base.load(std::memory_order_relaxed) + m_range.load(std::memory_order_relaxed) * f, 1.0);
    return m_origin.load(std::memory_order_relaxed) + m_scale.load(std::memory_order_relaxed) * p;
}

void BaseProgressData::setSteps(int count) {
    Lock lock(m_mutex);
    m_total.store(count, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
}

void ProgressData::foldAndSetRange(double range) {
    const std::int32_t done = m_done.load(std::memory_order_relaxed);
    const std::int32_t total = m_total.load(std::memory_order_relaxed);
    double base = m_base.load(std::memory_order_relaxed);
    if (done > 0 && total > 0) {
        base += std::min(double(done) / double(total), 1.0) * m_range.load(std::memory_order_relaxed);
        m_base.store(base, std::memory_order_relaxed);
        m_done.store(0, std::memory_order_relaxed);
    }
    m_range.store(base + range > 1.0 ? 1.0 - base : range, std::memory_order_relaxed);
}

void ProgressData::beginStep(double span) {
    if (isFlat())
        return;
    Lock lock(m_mutex);
    foldAndSetRange(span);
}

void ProgressData::beginPhase(double fraction) {
    if (isFlat())
        return;
    Lock lock(m_mutex);
    foldAndSetRange(fraction);
}

void ProgressData::pushStage() {
    if (isFlat())
        return;
    Lock lock(m_mutex);
    const std::int32_t done = m_done.load(std::memory_order_relaxed);
    const std::int32_t total = m_total.load(std::memory_order_relaxed);
    double base = m_base.load(std::memory_order_relaxed);
    const double range = m_range.load(std::memory_order_relaxed);
    const double scale = m_scale.load(std::memory_order_relaxed);
    if (done > 0 && total > 0) {
        base += std::min(double(done) / double(total), 1.0) * range;
        m_base.store(base, std::memory_order_relaxed);
    }
    m_stages.push_back(SavedStage{total, m_origin.load(std::memory_order_relaxed), base, range, scale,
                                  m_busy.load(std::memory_order_relaxed)});
    m_scale.store(scale * range, std::memory_order_relaxed);
    m_origin.store(m_value.load(std::memory_order_acquire), std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    m_base.store(0.0, std::memory_order_relaxed);
    m_range.store(1.0, std::memory_order_relaxed);
}

void ProgressData::popStage() {
    if (isFlat())
        return;
    Lock lock(m_mutex);
    if (m_stages.empty())
        return;
    const SavedStage r = m_stages.back();
    m_stages.pop_back();
    m_total.store(r.total, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    m_origin.store(r.origin, std::memory_order_relaxed);
    m_range.store(r.range, std::memory_order_relaxed);
    m_scale.store(r.scale, std::memory_order_relaxed);
    m_busy.store(r.busy, std::memory_order_relaxed);
    double base = r.base + r.range;
    if (r.range == 1.0 && base == 1.0)
        base = 0.0;
    m_base.store(base, std::memory_order_relaxed);
}

void ProgressData::reset() {
    Lock lock(m_mutex);
    m_total.store(0, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    m_cancel.exchange(0, std::memory_order_acq_rel);
    m_secondFlag.exchange(0, std::memory_order_acq_rel);
    m_value.exchange(0.0, std::memory_order_acq_rel);
    m_origin.store(0.0, std::memory_order_relaxed);
    m_base.store(0.0, std::memory_order_relaxed);
    m_range.store(1.0, std::memory_order_relaxed);
    m_scale.store(1.0, std::memory_order_relaxed);
    m_stages.clear();
}

std::int32_t ProgressData::displayValue() const {
    const double p = double(displayScale()) * value();
    double rounded = p >= 0.0 ? std::trunc(p + 0.5) : std::trunc(p - 0.5);
    if (!(rounded == rounded))
        rounded = 0.0;
    rounded += double(displayOffset());
    const double lo = double(std::numeric_limits<std::int32_t>::min());
    const double hi = double(std::numeric_limits<std::int32_t>::max());
    return std::int32_t(std::min(std::max(rounded, lo), hi));
}

std::size_t ProgressData::stageDepth() const {
    Lock lock(m_mutex);
    return m_stages.size();
}

} // namespace DataStorage
} // namespace Zelvo
