#pragma once
// The run state of the scene graph's job, under one mutex.
//
// The interface thread prepares runs, switches the job off and queues or
// defers validations; the work thread runs the passes of a run and ends it.
// Everything the two threads share about a run lives here and changes only
// through the named transitions below, each under the one mutex, and each
// answers what the caller must do next.
//
// A run has a phase (idle, running, switched off) and a number of passes
// (-1 when no run is prepared or going). Beside the phase stand the pending
// marks, which may hold together during a running pass: a validation queued
// on the event loop (DeferredValidate emitted, Validate not yet run) and a
// change waiting for the running pass (revalidated when the run ends). The
// composite's own staleness is the graph's content state (`state()`), kept
// by the interface thread alone.
//
// The abort word is the one value read without the mutex: the nodes poll it
// between steps of a pass. It is written only here, under the mutex.
//
// Lock order: the work thread's mutex may be held when a transition runs
// (Apply, HasWork); no transition takes any other lock.

#include "pixel/ChannelRegion.h"
#include "base/Rect.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Zelvo {
namespace Document {
namespace Detail {

class SceneGraphRunState {
public:
    using ChannelRegion = DataStorage::ChannelRegion;

    enum Phase : std::uint32_t {
        kIdle = 0,       // no run prepared or going
        kRunning = 1,    // a run is prepared or its passes are going
        kSwitchedOff = 2 // the job was switched off; a run may still wind down
    };
    // Bits of the abort word.
    enum AbortBits : std::uint32_t {
        kAbortSwitchedOff = 1,
        kAbortChanged = 2,
    };
    // What a change asks of a run (defer) or of the event loop (request).
    enum ChangeAction : std::uint32_t {
        kChangeIgnored = 0,  // nothing to do: a validation is already on its way
        kChangeDeferred = 1, // the running pass takes the change up when it ends
        kChangeQueue = 2,    // emit DeferredValidate: the validation is now queued
    };
    // What the work thread does when its passes are over.
    enum EndAction : std::uint32_t {
        kEndLeave = 0,       // the run is over already (finished or replaced)
        kEndQuietly = 1,     // switched off: no last message
        kEndLastMessage = 2, // deliver the last message with the passes done
    };
    // What the interface thread does with a run's last message.
    enum LastAction : std::uint32_t {
        kLastNone = 0,        // not the last message
        kLastStaleQueued = 1, // stale; the queued validation takes the change up
        kLastRevalidate = 2,  // stale; emit DeferredValidate
        kLastValid = 3,       // valid; emit Validated
    };

    // One consistent view of the state, for tests and for logging.
    struct Snapshot {
        Phase phase = kIdle;
        int passes = -1;
        bool threaded = false;
        bool validationQueued = false;
        bool changeWaiting = false;
        bool restPass = false;
        std::uint32_t abort = 0;
    };

    SceneGraphRunState() = default;
    SceneGraphRunState(const SceneGraphRunState&) = delete;
    SceneGraphRunState& operator=(const SceneGraphRunState&) = delete;

    // --- Interface thread ----------------------------------------------------

    // Prepares a run of `passes` passes (0, 1 or 2); answers the run's id.
    // The abort word is cleared: the run starts on whether the job is on
    // already or is switched on next.
    std::uint32_t beginRun(int passes);
    // The job is switched off: the running pass stops at its next check.
    void switchOff();
    // The job is switched on, or its abort word is cleared (reset).
    void switchOn();
    // After the job was switched off and its thread is idle: a run switched off
    // before or while it ran sends no last message, so it is over here.
    // Answers whether a change waited for it (the mark is taken).
    bool settleSwitchedOff();
    // A change while a threaded run is busy (busy: the thread has work).
    // Answers kChangeDeferred when the running pass takes it up (the rest
    // pass is aborted), else kChangeIgnored.
    ChangeAction deferChange(bool busy);
    // A change asks for its validation; graphStale: the graph has nodes set up.
    ChangeAction requestValidation(bool graphStale, bool busy);
    // Validate runs: the queued validation is taken.
    void takeQueuedValidation();
    // A validation that does not wait for the running pass takes up whatever
    // waited for it (after switching the job off).
    void dropPending();
    // The newly visible part meets the rest pass's stale region while a
    // threaded run is busy: the rest pass stops and the change waits.
    void abortForPan(bool busy);
    // The last message arrived (code equals the passes): the run is over.
    LastAction lastMessage(int code);
    // The slot is done with a message: what it wrote is ordered before what
    // the work thread does after the blocking signal returns (Qt's own
    // hand-back is not visible to the thread sanitizer).
    void handBack();
    void setThreaded(bool threaded);

    // --- Work thread ---------------------------------------------------------

    // Whether a run waits (asked under the work thread's mutex).
    bool hasWork() const;
    int passes() const;
    // Whether run `run` ended or was replaced by another meanwhile.
    bool runOver(std::uint32_t run) const;
    // The rest pass starts with the level's stale region at that moment.
    void beginRestPass(const ChannelRegion& stale);
    void endRestPass();
    // The passes of run `run` are over after `done` passes.
    EndAction endRun(std::uint32_t run, int done);

    // --- Either thread -------------------------------------------------------

    bool threaded() const;
    std::uint32_t runId() const;
    bool restPass() const;
    bool validationQueued() const;
    bool changeWaiting() const;
    // While the rest pass runs: whether rect (at the running level) meets
    // the stale region it started with.
    bool restStaleMeets(const IRect& rect) const;
    // Lock-free poll of the abort word; the nodes get the word itself.
    bool aborted() const { return m_abort.load(std::memory_order_acquire) != 0; }
    bool switchedOffAbort() const { return (m_abort.load(std::memory_order_acquire) & kAbortSwitchedOff) != 0; }
    const std::atomic<std::uint32_t>& abortWord() const { return m_abort; }
    Snapshot snapshot() const;

private:
    void storeAbort(std::uint32_t bits) { m_abort.store(bits, std::memory_order_release); }

    mutable std::mutex m_mutex;
    Phase m_phase = kIdle;
    int m_passes = -1;
    std::uint32_t m_runId = 0;
    bool m_threaded = false;
    bool m_validationQueued = false;
    bool m_changeWaiting = false;
    bool m_restPass = false;
    ChannelRegion m_restStale;
    std::atomic<std::uint32_t> m_abort{0};
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
