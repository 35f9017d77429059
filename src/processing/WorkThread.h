#pragma once
// Work jobs and their work threads.
//
// A job (WorkJobContext) owns one WorkThread, hands requests to it under the
// thread's mutex (ApplyLocked -> Apply), and the thread's run loop takes them
// up by asking HasWork (mutex held) and running DoWork (mutex free). Results
// reach the interface thread through SignalToGUI, a blocking queued signal:
// the worker waits until the receiver's slot has run, so Stop and WaitIdle
// keep processing interface events while they poll every 10 ms.
//
// The flags are atomics written under the mutex; the idle test reads them
// without it, as a poll. The mutex and the condition are the standard
// library's: Qt's are not visible to the thread sanitizer, under which the
// concurrency tests of these threads run. Every derived job stops its thread in its own
// destructor, before its members go: the run loop calls HasWork and DoWork
// of the derived object.

#include "pixel/ProgressData.h"

#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace Zelvo {
namespace Document {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT

public:
    explicit WorkThread(WorkJobContext* owner);
    ~WorkThread() override;

    std::atomic<std::uint8_t> exitRequested{0};  // the loop leaves at its next check
    std::atomic<std::uint8_t> waiting{0};        // the loop sleeps on the condition
    std::atomic<std::uint8_t> pending{0};        // work handed over, not yet taken up
    std::atomic<std::uint8_t> active{0};         // the job may run
    std::atomic<std::uint8_t> running{0};        // DoWork is executing
    // Set as the last step of run(): orders everything the loop did before
    // what its stopper does next (QThread's own join is not visible to the
    // thread sanitizer).
    std::atomic<std::uint8_t> loopEnded{0};
    std::mutex mutex;                            // the flags and the job's request state
    std::condition_variable condition;

signals:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;

private:
    void runLoop();

    WorkJobContext* m_owner;
};

class WorkJobContext {
public:
    WorkJobContext();
    // The derived destructor must have stopped the thread (Stop).
    virtual ~WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;

    // Switches the job on or off; switching off returns when the thread is
    // idle or has finished. Derived jobs may override and call this one.
    virtual void SetActive(bool active);

    // Creates the thread on first use, connects SignalToGUI to receiver/slot
    // (a SLOT() text) as a blocking queued connection, and (re)starts it.
    void Start(QObject* receiver, const char* slot, bool active, QThread::Priority priority);
    // Asks the loop to end and waits for it, processing events without user
    // input meanwhile. Never from the work thread.
    void Stop();

    bool IsActive() const;
    bool IsBusy() const;
    void WaitIdle(QEventLoop::ProcessEventsFlags flags);

    // Hands a request to Apply under the thread mutex and wakes the loop.
    // Ignored without a thread and from inside Apply.
    void ApplyLocked(const void* request);
    // From DoWork only: emits SignalToGUI and returns when the slot has run.
    void EmitToGUI(int code, const void* data);
    // The thread's mutex; null before the first Start.
    std::mutex* GetMutex();

    DataStorage::ProgressData progress{0, 100};

protected:
    // SetActive with `whenSwitched` run once the job's state is stored and
    // before switching off waits for the thread (also when nothing changes):
    // a cancel raised there finds the job already off.
    void switchActive(bool active, const std::function<void()>& whenSwitched);
    // Records the request; runs under the thread mutex.
    virtual void Apply(const void* request) = 0;
    // Whether a request waits; runs on the work thread with the mutex held.
    virtual bool HasWork() = 0;
    // Does the waiting work on the work thread, without the mutex.
    virtual void DoWork() = 0;

private:
    friend class WorkThread;

    bool isIdle() const;

    std::unique_ptr<WorkThread> m_thread;
    std::atomic<bool> m_applying{false};
};

} // namespace Document
} // namespace Zelvo
