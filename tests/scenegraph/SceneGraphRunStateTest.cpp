// The scene graph's run state: every named transition from every state a run
// passes through, as a table of state + event -> state + answer. The marks
// beside the phase (a queued validation, a change waiting for the running
// pass) may hold together; a transition that loses one of them, ends a run
// twice, or lets a replaced run deliver shows here.

#include "scenegraph/SceneGraphRunState.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using Zelvo::IRect;
using Zelvo::DataStorage::ChannelRegion;
using Zelvo::DataStorage::ChannelSet;
using Zelvo::Document::Detail::SceneGraphRunState;
using RS = SceneGraphRunState;

namespace {

constexpr std::uint32_t kRGB = 0x1C;
constexpr std::uint32_t kNoAnswer = 99;
constexpr std::uint32_t kOff = RS::kAbortSwitchedOff;
constexpr std::uint32_t kChanged = RS::kAbortChanged;

ChannelRegion staleAt(const IRect& r) {
    ChannelRegion region;
    ChannelRegion::RectRegion rects;
    rects.add(r);
    region.add(ChannelSet(kRGB), rects);
    return region;
}

// The states a run passes through, each reached through the transitions
// themselves. The run id of the last beginRun is kept for endRun.
struct Start {
    const char* name;
    std::function<void(RS&, std::uint32_t&)> reach;
};

const Start kIdle{"idle", [](RS&, std::uint32_t&) {}};
const Start kIdleThreaded{"idle threaded", [](RS& s, std::uint32_t&) { s.setThreaded(true); }};
const Start kRunning{"running one pass", [](RS& s, std::uint32_t& run) {
                         s.setThreaded(true);
                         run = s.beginRun(1);
                     }};
const Start kRestPass{"rest pass of two", [](RS& s, std::uint32_t& run) {
                          s.setThreaded(true);
                          run = s.beginRun(2);
                          s.beginRestPass(staleAt(IRect(0, 0, 64, 64)));
                      }};
const Start kWaiting{"running, change waiting", [](RS& s, std::uint32_t& run) {
                         s.setThreaded(true);
                         run = s.beginRun(1);
                         s.deferChange(true);
                     }};
// A zoom's run prepared while the validation a change asked for is queued.
const Start kQueued{"running, validation queued", [](RS& s, std::uint32_t& run) {
                        s.setThreaded(true);
                        s.requestValidation(true, false);
                        run = s.beginRun(1);
                    }};
const Start kQueuedWaiting{"running, queued and waiting", [](RS& s, std::uint32_t& run) {
                               s.setThreaded(true);
                               s.requestValidation(true, false);
                               run = s.beginRun(1);
                               s.deferChange(true);
                           }};
const Start kOffRunning{"switched off while running", [](RS& s, std::uint32_t& run) {
                            s.setThreaded(true);
                            run = s.beginRun(1);
                            s.deferChange(true);
                            s.switchOff();
                        }};
const Start kOffIdle{"switched off, settled", [](RS& s, std::uint32_t& run) {
                         s.setThreaded(true);
                         run = s.beginRun(1);
                         s.switchOff();
                         s.settleSwitchedOff();
                     }};

struct Event {
    const char* name;
    std::function<std::uint32_t(RS&, std::uint32_t run)> apply;
};

const Event kBeginRun2{"beginRun(2)", [](RS& s, std::uint32_t) { return s.beginRun(2) > 0 ? kNoAnswer : 0; }};
const Event kSwitchOff{"switchOff", [](RS& s, std::uint32_t) { return s.switchOff(), kNoAnswer; }};
const Event kSwitchOn{"switchOn", [](RS& s, std::uint32_t) { return s.switchOn(), kNoAnswer; }};
const Event kSettle{"settleSwitchedOff", [](RS& s, std::uint32_t) { return std::uint32_t(s.settleSwitchedOff()); }};
const Event kDeferBusy{"deferChange(busy)", [](RS& s, std::uint32_t) { return std::uint32_t(s.deferChange(true)); }};
const Event kDeferIdle{"deferChange(idle)", [](RS& s, std::uint32_t) { return std::uint32_t(s.deferChange(false)); }};
const Event kRequestBusy{"requestValidation(stale, busy)",
                         [](RS& s, std::uint32_t) { return std::uint32_t(s.requestValidation(true, true)); }};
const Event kRequestIdle{"requestValidation(stale, idle)",
                         [](RS& s, std::uint32_t) { return std::uint32_t(s.requestValidation(true, false)); }};
const Event kRequestNotStale{"requestValidation(not stale)",
                             [](RS& s, std::uint32_t) { return std::uint32_t(s.requestValidation(false, false)); }};
const Event kTakeQueued{"takeQueuedValidation", [](RS& s, std::uint32_t) { return s.takeQueuedValidation(), kNoAnswer; }};
const Event kDropPending{"dropPending", [](RS& s, std::uint32_t) { return s.dropPending(), kNoAnswer; }};
const Event kPan{"abortForPan(busy)", [](RS& s, std::uint32_t) { return s.abortForPan(true), kNoAnswer; }};
const Event kLast1{"lastMessage(1)", [](RS& s, std::uint32_t) { return std::uint32_t(s.lastMessage(1)); }};
const Event kLast2{"lastMessage(2)", [](RS& s, std::uint32_t) { return std::uint32_t(s.lastMessage(2)); }};
const Event kEndRun1{"endRun(run, 1)", [](RS& s, std::uint32_t run) { return std::uint32_t(s.endRun(run, 1)); }};
const Event kEndRunStale{"endRun(older run, 1)",
                         [](RS& s, std::uint32_t run) { return std::uint32_t(s.endRun(run - 1, 1)); }};

struct Row {
    const Start& start;
    const Event& event;
    RS::Phase phase;
    int passes;
    bool queued;
    bool waiting;
    bool restPass;
    std::uint32_t abort;
    std::uint32_t answer;
};

// clang-format off
const Row kRows[] = {
    // start          event             phase              passes queued waiting rest   abort     answer
    {kIdle,           kBeginRun2,       RS::kRunning,      2,     false, false,  false, 0,        kNoAnswer},
    {kIdle,           kDeferBusy,       RS::kIdle,         -1,    false, false,  false, 0,        RS::kChangeIgnored},
    {kIdle,           kRequestBusy,     RS::kIdle,         -1,    true,  false,  false, 0,        RS::kChangeQueue},
    {kIdle,           kRequestNotStale, RS::kIdle,         -1,    false, false,  false, 0,        RS::kChangeIgnored},
    {kIdle,           kSwitchOff,       RS::kSwitchedOff,  -1,    false, false,  false, kOff,     kNoAnswer},
    {kIdle,           kLast1,           RS::kIdle,         -1,    false, false,  false, 0,        RS::kLastNone},
    {kIdleThreaded,   kDeferBusy,       RS::kIdle,         -1,    false, false,  false, 0,        RS::kChangeIgnored},
    {kIdleThreaded,   kPan,             RS::kIdle,         -1,    false, false,  false, 0,        kNoAnswer},
    // A change during the visible (or only) pass waits for it; the pass runs on.
    {kRunning,        kDeferBusy,       RS::kRunning,      1,     false, true,   false, 0,        RS::kChangeDeferred},
    {kRunning,        kDeferIdle,       RS::kRunning,      1,     false, false,  false, 0,        RS::kChangeIgnored},
    {kRunning,        kRequestBusy,     RS::kRunning,      1,     false, true,   false, 0,        RS::kChangeDeferred},
    {kRunning,        kRequestIdle,     RS::kRunning,      1,     true,  false,  false, 0,        RS::kChangeQueue},
    {kRunning,        kPan,             RS::kRunning,      1,     false, true,   false, kChanged, kNoAnswer},
    {kRunning,        kEndRun1,         RS::kRunning,      1,     false, false,  false, 0,        RS::kEndLastMessage},
    {kRunning,        kEndRunStale,     RS::kRunning,      1,     false, false,  false, 0,        RS::kEndLeave},
    {kRunning,        kLast1,           RS::kIdle,         -1,    false, false,  false, 0,        RS::kLastValid},
    {kRunning,        kLast2,           RS::kRunning,      1,     false, false,  false, 0,        RS::kLastNone},
    {kRunning,        kSwitchOff,       RS::kSwitchedOff,  1,     false, false,  false, kOff,     kNoAnswer},
    {kRunning,        kBeginRun2,       RS::kRunning,      2,     false, false,  false, 0,        kNoAnswer},
    // A change during the rest pass aborts it.
    {kRestPass,       kDeferBusy,       RS::kRunning,      2,     false, true,   true,  kChanged, RS::kChangeDeferred},
    {kRestPass,       kRequestBusy,     RS::kRunning,      2,     false, true,   true,  kChanged, RS::kChangeDeferred},
    {kRestPass,       kEndRun1,         RS::kRunning,      1,     false, false,  false, 0,        RS::kEndLastMessage},
    {kRestPass,       kBeginRun2,       RS::kRunning,      2,     false, false,  false, 0,        kNoAnswer},
    // One waiting change is enough: a second request is not queued beside it.
    {kWaiting,        kRequestIdle,     RS::kRunning,      1,     false, true,   false, 0,        RS::kChangeIgnored},
    {kWaiting,        kLast1,           RS::kIdle,         -1,    false, false,  false, 0,        RS::kLastRevalidate},
    {kWaiting,        kDropPending,     RS::kRunning,      1,     false, false,  false, 0,        kNoAnswer},
    {kWaiting,        kSwitchOff,       RS::kSwitchedOff,  1,     false, true,   false, kOff,     kNoAnswer},
    {kQueued,         kRequestBusy,     RS::kRunning,      1,     true,  false,  false, 0,        RS::kChangeIgnored},
    {kQueued,         kLast1,           RS::kIdle,         -1,    true,  false,  false, 0,        RS::kLastStaleQueued},
    {kQueued,         kTakeQueued,      RS::kRunning,      1,     false, false,  false, 0,        kNoAnswer},
    // Both marks during one pass: the queued validation takes up the change.
    {kQueuedWaiting,  kLast1,           RS::kIdle,         -1,    true,  false,  false, 0,        RS::kLastStaleQueued},
    {kQueuedWaiting,  kDropPending,     RS::kRunning,      1,     false, false,  false, 0,        kNoAnswer},
    {kQueuedWaiting,  kTakeQueued,      RS::kRunning,      1,     false, true,   false, 0,        kNoAnswer},
    // Switched off: the run ends without a last message and drops the change,
    // or the interface thread settles it once the thread is idle and takes
    // the change up itself.
    {kOffRunning,     kEndRun1,         RS::kSwitchedOff,  -1,    false, false,  false, kOff,     RS::kEndQuietly},
    {kOffRunning,     kSettle,          RS::kSwitchedOff,  -1,    false, false,  false, kOff,     1},
    {kOffRunning,     kSwitchOn,        RS::kRunning,      1,     false, true,   false, 0,        kNoAnswer},
    {kOffRunning,     kDeferBusy,       RS::kSwitchedOff,  1,     false, true,   false, kOff,     RS::kChangeDeferred},
    {kOffRunning,     kBeginRun2,       RS::kRunning,      2,     false, true,   false, 0,        kNoAnswer},
    {kOffIdle,        kSettle,          RS::kSwitchedOff,  -1,    false, false,  false, kOff,     0},
    {kOffIdle,        kEndRun1,         RS::kSwitchedOff,  -1,    false, false,  false, kOff,     RS::kEndLeave},
    {kOffIdle,        kRequestBusy,     RS::kSwitchedOff,  -1,    true,  false,  false, kOff,     RS::kChangeQueue},
    {kOffIdle,        kSwitchOn,        RS::kIdle,         -1,    false, false,  false, 0,        kNoAnswer},
    {kOffIdle,        kBeginRun2,       RS::kRunning,      2,     false, false,  false, 0,        kNoAnswer},
};
// clang-format on

TEST(SceneGraphRunState, EveryTransitionFromEveryStateOfARun) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(row.start.name) + " + " + row.event.name);
        RS state;
        std::uint32_t run = 0;
        row.start.reach(state, run);
        const std::uint32_t answer = row.event.apply(state, run);
        const RS::Snapshot s = state.snapshot();
        EXPECT_EQ(s.phase, row.phase);
        EXPECT_EQ(s.passes, row.passes);
        EXPECT_EQ(s.validationQueued, row.queued);
        EXPECT_EQ(s.changeWaiting, row.waiting);
        EXPECT_EQ(s.restPass, row.restPass);
        EXPECT_EQ(s.abort, row.abort);
        EXPECT_EQ(answer, row.answer);
        // The word the nodes poll always tells a switched-off job.
        EXPECT_EQ((s.abort & kOff) != 0, s.phase == RS::kSwitchedOff);
    }
}

// A replaced run may not deliver: after the interface thread prepared the
// next run, the passes of the old one see their run as over.
TEST(SceneGraphRunState, AReplacedRunIsOverForItsPasses) {
    RS state;
    state.setThreaded(true);
    const std::uint32_t first = state.beginRun(2);
    EXPECT_FALSE(state.runOver(first));
    const std::uint32_t second = state.beginRun(1);
    EXPECT_NE(first, second);
    EXPECT_TRUE(state.runOver(first));
    EXPECT_FALSE(state.runOver(second));
    EXPECT_EQ(state.endRun(first, 2), RS::kEndLeave);
    EXPECT_EQ(state.passes(), 1);
    EXPECT_EQ(state.lastMessage(1), RS::kLastValid);
    EXPECT_TRUE(state.runOver(second));
    EXPECT_FALSE(state.hasWork());
}

// The rest pass's stale region is the one it started with, whatever the
// level's own region does meanwhile.
TEST(SceneGraphRunState, ThePanTestMeetsTheRestPassStaleRegion) {
    RS state;
    state.setThreaded(true);
    state.beginRun(2);
    ChannelRegion stale = staleAt(IRect(128, 128, 192, 192));
    state.beginRestPass(stale);
    stale = ChannelRegion();
    EXPECT_TRUE(state.restPass());
    EXPECT_TRUE(state.restStaleMeets(IRect(150, 150, 300, 300)));
    EXPECT_FALSE(state.restStaleMeets(IRect(0, 0, 64, 64)));
    state.endRestPass();
    EXPECT_FALSE(state.restPass());
}

// The two threads against each other: a work thread ends runs while the
// interface thread defers changes into them and takes the last messages.
// Every change deferred into a run comes back from its last message, none
// is lost or reported twice, and a switched-off run ends quietly.
TEST(SceneGraphRunStateConcurrency, NoDeferredChangeIsLostOrDoubled) {
    RS state;
    state.setThreaded(true);
    std::mutex m;
    std::condition_variable cv;
    bool runReady = false;
    bool quit = false;
    bool delivered = false;
    int deliveredCode = -1;
    std::uint32_t readyRun = 0;

    std::thread worker([&] {
        for (;;) {
            std::uint32_t run = 0;
            {
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [&] { return runReady || quit; });
                if (quit)
                    return;
                runReady = false;
                run = readyRun;
            }
            int p = 0;
            while (p < state.passes() && !state.aborted()) {
                if (state.passes() >= 2 && p == 0)
                    state.beginRestPass(staleAt(IRect(0, 0, 64, 64)));
                std::this_thread::yield();
                ++p;
            }
            const RS::EndAction end = state.endRun(run, p);
            std::lock_guard<std::mutex> lock(m);
            if (end == RS::kEndLastMessage) {
                delivered = true;
                deliveredCode = p;
            } else {
                delivered = true;
                deliveredCode = -1;
            }
            cv.notify_all();
        }
    });

    int deferredRuns = 0;
    int revalidations = 0;
    int quietEnds = 0;
    for (int i = 0; i < 400; ++i) {
        const std::uint32_t run = state.beginRun(1 + i % 2);
        {
            std::lock_guard<std::mutex> lock(m);
            readyRun = run;
            runReady = true;
            delivered = false;
        }
        cv.notify_all();
        bool deferred = false;
        const bool switchOff = i % 7 == 3;
        for (int k = 0; k < i % 5; ++k)
            deferred |= state.deferChange(true) == RS::kChangeDeferred;
        if (switchOff)
            state.switchOff();
        int code = -1;
        {
            std::unique_lock<std::mutex> lock(m);
            cv.wait(lock, [&] { return delivered; });
            code = deliveredCode;
        }
        if (code < 0) {
            ++quietEnds;
            EXPECT_TRUE(switchOff);
            EXPECT_FALSE(state.settleSwitchedOff());
            state.switchOn();
        } else {
            const RS::LastAction last = state.lastMessage(code);
            deferredRuns += deferred ? 1 : 0;
            revalidations += last == RS::kLastRevalidate ? 1 : 0;
            EXPECT_EQ(last, deferred ? RS::kLastRevalidate : RS::kLastValid) << "run " << i;
            if (switchOff) {
                // Switched off after the passes had ended: settled at once.
                state.settleSwitchedOff();
                state.switchOn();
            }
        }
        EXPECT_FALSE(state.hasWork());
        EXPECT_FALSE(state.changeWaiting());
    }
    {
        std::lock_guard<std::mutex> lock(m);
        quit = true;
    }
    cv.notify_all();
    worker.join();
    EXPECT_EQ(revalidations, deferredRuns);
    EXPECT_GT(deferredRuns + quietEnds, 0);
}

} // namespace
