// Work jobs on their work threads: requests handed over inactive, during the
// work and from inside Apply; switching off and stopping while the work
// reports to the interface thread; restarting; the progress record's reset.

#include "processing/WorkThread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

using Zelvo::Document::WorkJobContext;

namespace {

QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_document";
    static char* argv[] = {name, nullptr};
    // Other suites of this program may have made it already.
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// Processes events until the condition holds; a fault that never lets it
// hold fails the test instead of hanging the suite.
::testing::AssertionResult eventually(const std::function<bool()>& condition) {
    application();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit)
            return ::testing::AssertionFailure() << "condition never held";
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::yield();
    }
    return ::testing::AssertionSuccess();
}

// A gate the work thread waits at until the test opens it.
class Gate {
public:
    void open() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }
    void pass() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

class Receiver : public QObject {
    Q_OBJECT
public:
    std::vector<int> codes;
public slots:
    void onSignal(int code, const void*) { codes.push_back(code); }
};

// Takes int requests in order; DoWork runs one request and calls the hook.
class Job : public WorkJobContext {
public:
    ~Job() override { Stop(); }

    std::function<void(int)> onApply;
    std::function<void(int)> onWork;

    std::atomic<int> hasWorkCalls{0};
    std::vector<int> done() const {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        return m_done;
    }
    std::vector<bool> hasWorkAnswers() const {
        std::lock_guard<std::mutex> lock(m_doneMutex);
        return m_answers;
    }

protected:
    void Apply(const void* request) override {
        const int r = *static_cast<const int*>(request);
        m_queue.push_back(r);
        if (onApply)
            onApply(r);
    }
    bool HasWork() override {
        ++hasWorkCalls;
        std::lock_guard<std::mutex> lock(m_doneMutex);
        m_answers.push_back(!m_queue.empty());
        return !m_queue.empty();
    }
    void DoWork() override {
        int r = 0;
        {
            std::lock_guard<std::mutex> lock(*GetMutex());
            if (m_queue.empty())
                return;
            r = m_queue.front();
            m_queue.erase(m_queue.begin());
        }
        if (onWork)
            onWork(r);
        std::lock_guard<std::mutex> lock(m_doneMutex);
        m_done.push_back(r);
    }

private:
    std::vector<int> m_queue;  // under the thread mutex
    mutable std::mutex m_doneMutex;
    std::vector<int> m_done;
    std::vector<bool> m_answers;
};

const int kRequests[] = {1, 2, 3, 4, 5, 6, 7, 8};

} // namespace

TEST(WorkThreadConcurrency, WithoutAThreadEverythingIsIgnored) {
    application();
    Job job;
    job.ApplyLocked(&kRequests[0]);
    job.SetActive(true);
    job.WaitIdle(QEventLoop::AllEvents);
    job.EmitToGUI(1, nullptr);
    job.Stop();
    EXPECT_FALSE(job.IsActive());
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.GetMutex(), nullptr);
    EXPECT_TRUE(job.done().empty());
}

TEST(WorkThreadConcurrency, AnInactiveJobTakesItsRequestOnlyWhenActivated) {
    application();
    Receiver receiver;
    Job job;
    job.Start(&receiver, SLOT(onSignal(int, const void*)), false, QThread::LowPriority);
    EXPECT_FALSE(job.IsActive());
    job.ApplyLocked(&kRequests[0]);
    job.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(job.IsBusy());
    EXPECT_EQ(job.hasWorkCalls.load(), 0);
    EXPECT_TRUE(job.done().empty());

    job.SetActive(true);
    EXPECT_TRUE(job.IsActive());
    EXPECT_TRUE(eventually([&] { return job.done() == std::vector<int>{1}; }));
    job.Stop();
}

TEST(WorkThreadConcurrency, ARequestHandedOverDuringTheWorkRunsNext) {
    application();
    Receiver receiver;
    Job job;
    Gate inWork;
    Gate release;
    job.onWork = [&](int r) {
        if (r == 1) {
            inWork.open();
            release.pass();
        }
    };
    job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::NormalPriority);
    job.ApplyLocked(&kRequests[0]);
    inWork.pass();
    EXPECT_TRUE(job.IsBusy());
    job.ApplyLocked(&kRequests[1]);
    const int asked = job.hasWorkCalls.load();
    release.open();
    EXPECT_TRUE(eventually([&] { return job.done().size() == 2; }));
    EXPECT_EQ(job.done(), (std::vector<int>{1, 2}));
    // The first question after the work found the second request.
    const std::vector<bool> answers = job.hasWorkAnswers();
    ASSERT_GT(int(answers.size()), asked);
    EXPECT_TRUE(answers[std::size_t(asked)]);
    job.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(job.IsBusy());
    job.Stop();
}

// The work reports to the interface thread and blocks until the slot has
// run; switching off and stopping keep delivering while they wait.
TEST(WorkThreadConcurrency, SwitchingOffAndStoppingDeliverTheSignalsOfTheWork) {
    application();
    const std::function<void(Job&)> ends[] = {
        [](Job& job) { job.SetActive(false); },
        [](Job& job) { job.Stop(); },
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "SetActive(false)" : "Stop");
        Receiver receiver;
        Job job;
        Gate inWork;
        Gate release;
        job.onWork = [&](int r) {
            inWork.open();
            release.pass();
            job.EmitToGUI(40 + r, nullptr);
        };
        job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
        job.ApplyLocked(&kRequests[2]);
        inWork.pass();
        release.open();
        ends[i](job);
        EXPECT_EQ(job.done(), std::vector<int>{3});
        EXPECT_EQ(receiver.codes, std::vector<int>{43});
        EXPECT_FALSE(job.IsActive());
        EXPECT_FALSE(job.IsBusy());
        job.Stop();
    }
}

TEST(WorkThreadConcurrency, WaitingFromTheWorkThreadReturnsAtOnce) {
    application();
    Receiver receiver;
    Job job;
    std::atomic<bool> returned{false};
    job.onWork = [&](int) {
        job.WaitIdle(QEventLoop::AllEvents);
        returned = true;
    };
    job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
    job.ApplyLocked(&kRequests[0]);
    EXPECT_TRUE(eventually([&] { return returned.load(); }));
    job.Stop();
}

// Inside Apply the caller holds the thread mutex: waiting there for the
// pending flag would wait for a loop that cannot take the mutex.
TEST(WorkThreadConcurrency, QueriesInsideApplyDoNotWait) {
    application();
    Receiver receiver;
    Job job;
    int insideApply = 0;
    job.onApply = [&](int) {
        job.WaitIdle(QEventLoop::AllEvents);
        job.IsBusy();
        ++insideApply;
        // A nested hand-over is dropped.
        job.ApplyLocked(&kRequests[7]);
    };
    job.Start(&receiver, SLOT(onSignal(int, const void*)), false, QThread::LowPriority);
    // Each round starts with nothing queued, so the loop is never inside
    // DoWork (which takes the mutex) while Apply runs; activation leaves
    // pending set for a loop that may not have taken the mutex yet.
    for (int round = 0; round < 50; ++round) {
        job.SetActive(true);
        job.ApplyLocked(&kRequests[round % 4]);
        ASSERT_TRUE(eventually([&] { return job.done().size() == std::size_t(round + 1); }));
        job.SetActive(false);
    }
    EXPECT_EQ(insideApply, 50);
    for (int r : job.done())
        EXPECT_NE(r, 8);
    job.Stop();
}

TEST(WorkThreadConcurrency, StartAfterStopRestartsWithTheNewActiveFlag) {
    application();
    Receiver receiver;
    Job job;
    job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
    std::mutex* mutex = job.GetMutex();
    job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
    job.Stop();
    EXPECT_FALSE(job.IsActive());
    job.ApplyLocked(&kRequests[4]);  // recorded, the thread has ended

    job.Start(&receiver, SLOT(onSignal(int, const void*)), false, QThread::LowPriority);
    EXPECT_EQ(job.GetMutex(), mutex);
    EXPECT_FALSE(job.IsActive());
    job.SetActive(true);
    EXPECT_TRUE(eventually([&] { return job.done() == std::vector<int>{5}; }));
    job.Stop();
}

TEST(WorkThreadConcurrency, TheRecordIsResetBeforeEachWorkButKeepsItsDisplay) {
    application();
    Receiver receiver;
    Job job;
    job.progress.setDisplay(5, 1000);
    job.progress.setSteps(4);
    job.progress.step(3);
    job.progress.cancel();
    std::atomic<bool> cancelledInWork{true};
    std::atomic<double> valueInWork{-1.0};
    std::atomic<int> offsetInWork{0};
    std::atomic<int> scaleInWork{0};
    job.onWork = [&](int) {
        cancelledInWork = job.progress.isCancelled();
        valueInWork = job.progress.value();
        offsetInWork = job.progress.displayOffset();
        scaleInWork = job.progress.displayScale();
    };
    job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
    job.ApplyLocked(&kRequests[0]);
    EXPECT_TRUE(eventually([&] { return job.done().size() == 1; }));
    EXPECT_FALSE(cancelledInWork.load());
    EXPECT_EQ(valueInWork.load(), 0.0);
    EXPECT_EQ(offsetInWork.load(), 5);
    EXPECT_EQ(scaleInWork.load(), 1000);
    job.Stop();
}

TEST(WorkThreadConcurrency, DestroyingARunningJobStopsItFirst) {
    application();
    Receiver receiver;
    std::atomic<int> worked{0};
    {
        Job job;
        job.onWork = [&](int) { ++worked; };
        job.Start(&receiver, SLOT(onSignal(int, const void*)), true, QThread::LowPriority);
        job.ApplyLocked(&kRequests[0]);
        EXPECT_TRUE(eventually([&] { return worked.load() == 1; }));
    }
    EXPECT_EQ(worked.load(), 1);
}

#include "WorkThreadConcurrencyTest.moc"
