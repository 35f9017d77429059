#include "scenegraph/SceneGraphRunState.h"

#include <utility>

namespace Zelvo {
namespace Document {
namespace Detail {

namespace {

using DataStorage::ChannelRegion;

bool rectMeetsRegion(const ChannelRegion& region, const IRect& rect) {
    for (int g = 0; g < ChannelRegion::kGroups; ++g)
        for (const IRect& r : region.group(g))
            if (r.intersects(rect))
                return true;
    return false;
}

} // namespace

using Lock = std::lock_guard<std::mutex>;

std::uint32_t SceneGraphRunState::beginRun(int passes) {
    Lock lock(m_mutex);
    m_restPass = false;
    storeAbort(0);
    m_phase = kRunning;
    m_passes = passes;
    return ++m_runId;
}

void SceneGraphRunState::switchOff() {
    Lock lock(m_mutex);
    m_phase = kSwitchedOff;
    storeAbort(kAbortSwitchedOff);
}

void SceneGraphRunState::switchOn() {
    Lock lock(m_mutex);
    storeAbort(0);
    m_phase = m_passes != -1 ? kRunning : kIdle;
}

bool SceneGraphRunState::settleSwitchedOff() {
    Lock lock(m_mutex);
    m_passes = -1;
    if (m_phase == kRunning)
        m_phase = kIdle;
    return std::exchange(m_changeWaiting, false);
}

SceneGraphRunState::ChangeAction SceneGraphRunState::deferChange(bool busy) {
    Lock lock(m_mutex);
    if (!m_threaded || !busy || m_passes == -1)
        return kChangeIgnored;
    // The visible part of a two-pass run is never aborted, only the rest pass.
    if (m_restPass)
        m_abort.fetch_or(kAbortChanged, std::memory_order_acq_rel);
    m_changeWaiting = true;
    return kChangeDeferred;
}

SceneGraphRunState::ChangeAction SceneGraphRunState::requestValidation(bool graphStale, bool busy) {
    {
        Lock lock(m_mutex);
        if (m_validationQueued || !graphStale || m_changeWaiting)
            return kChangeIgnored;
    }
    // Only the interface thread queues or defers, so nothing changes the
    // marks between the two steps.
    if (deferChange(busy) == kChangeDeferred)
        return kChangeDeferred;
    Lock lock(m_mutex);
    m_validationQueued = true;
    return kChangeQueue;
}

void SceneGraphRunState::takeQueuedValidation() {
    Lock lock(m_mutex);
    m_validationQueued = false;
}

void SceneGraphRunState::dropPending() {
    Lock lock(m_mutex);
    m_changeWaiting = false;
    m_validationQueued = false;
}

void SceneGraphRunState::abortForPan(bool busy) {
    Lock lock(m_mutex);
    if (!m_threaded || !busy || m_passes == -1)
        return;
    m_abort.fetch_or(kAbortChanged, std::memory_order_acq_rel);
    m_changeWaiting = true;
}

SceneGraphRunState::LastAction SceneGraphRunState::lastMessage(int code) {
    Lock lock(m_mutex);
    if (code != m_passes)
        return kLastNone;
    m_passes = -1;
    if (m_phase == kRunning)
        m_phase = kIdle;
    if (m_validationQueued) {
        // A change came in while this run was prepared and not yet under way
        // (a zoom's run): the validation it asked for is still queued.
        m_changeWaiting = false;
        return kLastStaleQueued;
    }
    if (m_changeWaiting) {
        m_changeWaiting = false;
        return kLastRevalidate;
    }
    return kLastValid;
}

void SceneGraphRunState::handBack() {
    // The unlock is the release the work thread's next transition acquires.
    Lock lock(m_mutex);
}

void SceneGraphRunState::setThreaded(bool threaded) {
    Lock lock(m_mutex);
    m_threaded = threaded;
}

bool SceneGraphRunState::hasWork() const {
    Lock lock(m_mutex);
    return m_passes != -1;
}

int SceneGraphRunState::passes() const {
    Lock lock(m_mutex);
    return m_passes;
}

bool SceneGraphRunState::runOver(std::uint32_t run) const {
    Lock lock(m_mutex);
    return m_passes == -1 || m_runId != run;
}

void SceneGraphRunState::beginRestPass(const ChannelRegion& stale) {
    // The copy is made outside the lock; the lock covers the swap alone.
    ChannelRegion copy = stale;
    Lock lock(m_mutex);
    std::swap(m_restStale, copy);
    m_restPass = true;
}

void SceneGraphRunState::endRestPass() {
    Lock lock(m_mutex);
    m_restPass = false;
}

SceneGraphRunState::EndAction SceneGraphRunState::endRun(std::uint32_t run, int done) {
    Lock lock(m_mutex);
    m_restPass = false;
    if (m_passes == -1 || m_runId != run)
        return kEndLeave;
    if (m_phase == kSwitchedOff) {
        // The interface thread waits for this thread to be idle and starts
        // nothing meanwhile.
        m_passes = -1;
        m_changeWaiting = false;
        return kEndQuietly;
    }
    m_passes = done;
    return kEndLastMessage;
}

bool SceneGraphRunState::threaded() const {
    Lock lock(m_mutex);
    return m_threaded;
}

std::uint32_t SceneGraphRunState::runId() const {
    Lock lock(m_mutex);
    return m_runId;
}

bool SceneGraphRunState::restPass() const {
    Lock lock(m_mutex);
    return m_restPass;
}

bool SceneGraphRunState::validationQueued() const {
    Lock lock(m_mutex);
    return m_validationQueued;
}

bool SceneGraphRunState::changeWaiting() const {
    Lock lock(m_mutex);
    return m_changeWaiting;
}

bool SceneGraphRunState::restStaleMeets(const IRect& rect) const {
    Lock lock(m_mutex);
    return rectMeetsRegion(m_restStale, rect);
}

SceneGraphRunState::Snapshot SceneGraphRunState::snapshot() const {
    Lock lock(m_mutex);
    Snapshot s;
    s.phase = m_phase;
    s.passes = m_passes;
    s.threaded = m_threaded;
    s.validationQueued = m_validationQueued;
    s.changeWaiting = m_changeWaiting;
    s.restPass = m_restPass;
    s.abort = m_abort.load(std::memory_order_acquire);
    return s;
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
