#include "processing/WorkThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaType>
#include <QPointer>
#include <QtGlobal>

Q_DECLARE_METATYPE(const void*)

namespace Zelvo {
namespace Document {

namespace {

constexpr unsigned long kPollMs = 10;

// Qt hands a blocking queued call over through its own semaphore and posted
// event lock, neither of which the thread sanitizer sees, so the slot's reads
// of what the work wrote before EmitToGUI would show as races. EmitToGUI
// releases this counter before it emits, and an application event filter
// acquires it before any event is delivered on the interface thread. (What
// Qt itself does inside the emission is left to the sanitizer's
// suppressions; the way back, after the slot, is not covered.)
std::atomic<std::uint64_t> g_handoff{0};

class HandoffFilter : public QObject {
public:
    explicit HandoffFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        g_handoff.load(std::memory_order_acquire);
        return QObject::eventFilter(watched, event);
    }
};

// Once per application object, on the interface thread. A job may be started
// before the application object exists: every hand-over of a request from
// the interface thread looks again, so the filter is in place before the
// first run's signal.
void installHandoffFilter() {
    static QPointer<HandoffFilter> filter;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || filter || QThread::currentThread() != app->thread())
        return;
    filter = new HandoffFilter(app);
    app->installEventFilter(filter);
}

} // namespace

WorkThread::WorkThread(WorkJobContext* owner) : m_owner(owner) {
    static const int registered = qRegisterMetaType<const void*>("const void*");
    Q_UNUSED(registered);
}

WorkThread::~WorkThread() = default;

void WorkThread::run() {
    runLoop();
    loopEnded.store(1, std::memory_order_release);
}

void WorkThread::runLoop() {
    if (exitRequested.load(std::memory_order_acquire))
        return;
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        running.store(0, std::memory_order_release);
        if (active.load(std::memory_order_acquire) && m_owner->HasWork()) {
            running.store(1, std::memory_order_release);
            pending.store(0, std::memory_order_release);
            lock.unlock();
            // The reset comes before the second look at `active`: a job
            // switched off (and cancelled) from here on keeps its cancel
            // flag, and one switched off before is seen below.
            if (!m_owner->progress.isFlat())
                m_owner->progress.reset();
            if (active.load(std::memory_order_acquire))
                m_owner->DoWork();
        } else if (exitRequested.load(std::memory_order_acquire)) {
            return;
        } else {
            waiting.store(1, std::memory_order_release);
            pending.store(0, std::memory_order_release);
            // One wake-up per wait: the loop re-checks everything itself.
            condition.wait(lock);
            waiting.store(0, std::memory_order_release);
        }
        if (exitRequested.load(std::memory_order_acquire))
            return;
    }
}

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext() {
    // A running loop would call HasWork or DoWork of a destroyed derived job.
    if (m_thread && m_thread->isRunning())
        qFatal("~WorkJobContext(): the work thread is still running");
    if (m_thread)
        m_thread->loopEnded.load(std::memory_order_acquire);
}

void WorkJobContext::Start(QObject* receiver, const char* slot, bool active, QThread::Priority priority) {
    if (!m_thread) {
        installHandoffFilter();
        m_thread.reset(new WorkThread(this));
        m_thread->active.store(active ? 1 : 0, std::memory_order_release);
        m_thread->moveToThread(m_thread.get());
        if (receiver && slot)
            QObject::connect(m_thread.get(), SIGNAL(SignalToGUI(int, const void*)), receiver, slot,
                             Qt::BlockingQueuedConnection);
    } else if ((m_thread->active.load(std::memory_order_acquire) != 0) != active) {
        std::lock_guard<std::mutex> lock(m_thread->mutex);
        m_thread->active.store(active ? 1 : 0, std::memory_order_release);
        if (active)
            m_thread->pending.store(1, std::memory_order_release);
        m_thread->condition.notify_all();
    }
    if (!m_thread->isRunning()) {
        m_thread->exitRequested.store(0, std::memory_order_release);
        m_thread->loopEnded.store(0, std::memory_order_release);
        m_thread->start(priority);
    }
}

void WorkJobContext::Stop() {
    if (!m_thread)
        return;
    {
        std::lock_guard<std::mutex> lock(m_thread->mutex);
        m_thread->exitRequested.store(1, std::memory_order_release);
        m_thread->active.store(0, std::memory_order_release);
        m_thread->condition.notify_all();
    }
    if (!m_thread->isRunning()) {
        // The loop may have seen the request and ended in the meantime: what
        // it did is ordered before what the caller does next only through
        // its last word (QThread's own bookkeeping is not visible to the
        // thread sanitizer).
        if (m_thread->isFinished())
            (void)m_thread->loopEnded.load(std::memory_order_acquire);
        return;
    }
    QPointer<WorkThread> guard(m_thread.get());
    while (guard && guard->isRunning()) {
        QThread::msleep(kPollMs);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (guard) {
        guard->wait();
        while (!guard->loopEnded.load(std::memory_order_acquire))
            QThread::yieldCurrentThread();
    }
}

void WorkJobContext::SetActive(bool active) {
    switchActive(active, {});
}

void WorkJobContext::switchActive(bool active, const std::function<void()>& whenSwitched) {
    if (!m_thread || (m_thread->active.load(std::memory_order_acquire) != 0) == active) {
        if (whenSwitched)
            whenSwitched();
        return;
    }
    if (active)
        installHandoffFilter();
    {
        std::lock_guard<std::mutex> lock(m_thread->mutex);
        m_thread->active.store(active ? 1 : 0, std::memory_order_release);
        if (active)
            m_thread->pending.store(1, std::memory_order_release);
        m_thread->condition.notify_all();
    }
    if (whenSwitched)
        whenSwitched();
    if (!active)
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
}

bool WorkJobContext::IsActive() const {
    return m_thread && m_thread->active.load(std::memory_order_acquire) != 0;
}

bool WorkJobContext::isIdle() const {
    const WorkThread& t = *m_thread;
    // Inside Apply the caller holds the mutex, so the loop cannot take new
    // work; the pending flag ApplyLocked is about to set is not waited for.
    if (m_applying.load(std::memory_order_acquire))
        return t.waiting.load(std::memory_order_acquire) != 0 || t.running.load(std::memory_order_acquire) == 0;
    return t.pending.load(std::memory_order_acquire) == 0 && t.waiting.load(std::memory_order_acquire) != 0;
}

bool WorkJobContext::IsBusy() const {
    if (!m_thread || !m_thread->isRunning())
        return false;
    return !isIdle();
}

void WorkJobContext::WaitIdle(QEventLoop::ProcessEventsFlags flags) {
    if (!m_thread || QThread::currentThread() == m_thread.get() || !m_thread->isRunning() || isIdle())
        return;
    QPointer<WorkThread> guard(m_thread.get());
    while (guard && guard->isRunning() && !isIdle()) {
        QThread::msleep(kPollMs);
        QCoreApplication::processEvents(flags);
    }
}

void WorkJobContext::ApplyLocked(const void* request) {
    if (!m_thread || m_applying.load(std::memory_order_acquire))
        return;
    installHandoffFilter();
    std::lock_guard<std::mutex> lock(m_thread->mutex);
    struct Applying {
        std::atomic<bool>& flag;
        explicit Applying(std::atomic<bool>& f) : flag(f) { flag.store(true, std::memory_order_release); }
        ~Applying() { flag.store(false, std::memory_order_release); }
    } applying(m_applying);
    Apply(request);
    m_thread->pending.store(1, std::memory_order_release);
    m_thread->condition.notify_all();
}

void WorkJobContext::EmitToGUI(int code, const void* data) {
    if (!m_thread)
        return;
    g_handoff.fetch_add(1, std::memory_order_release);
    emit m_thread->SignalToGUI(code, data);
}

std::mutex* WorkJobContext::GetMutex() {
    return m_thread ? &m_thread->mutex : nullptr;
}

} // namespace Document
} // namespace Zelvo
