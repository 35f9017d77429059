// The calculation thread as the host bridge drives it: the mode chosen by
// the setter, the result flag and error text of each run, and the cancel
// flag across runs.

#include "filters/CalcThread.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;

namespace {

PixelPlane grayPlane() {
    PixelPlane plane(ChannelSet::of(1), kTypeU8, QSize(20, 10));
    return plane;
}

void runOnce(CalcThread& thread) {
    thread.progress().reset();
    thread.start();
    ASSERT_TRUE(thread.wait(60000));
}

} // namespace

TEST(CalcThread, RunWithoutModeFailsWithItsText) {
    PixelPlane plane = grayPlane();
    CalcThread thread;
    runOnce(thread);
    EXPECT_FALSE(thread.succeeded());
    EXPECT_EQ(thread.errorText(), QStringLiteral("Unknown filter mode"));
}

TEST(CalcThread, EverySetterSelectsItsModeAndClearsTheResult) {
    PixelPlane plane = grayPlane();
    LaplaceParams laplace;
    FastVxlParams fast;
    ShadowOptions shadow;
    CalcThread thread;
    const std::function<void()> setters[] = {
        [&] { thread.setVexlorFL(plane, &laplace); },
        [&] { thread.setFastVexlor(plane, &fast); },
        [&] { thread.setShadow(plane, &shadow); },
    };
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        setters[mode - 1]();
        EXPECT_EQ(thread.mode(), mode);
        EXPECT_FALSE(thread.succeeded());
        runOnce(thread);
        EXPECT_TRUE(thread.succeeded());
        EXPECT_TRUE(thread.errorText().isEmpty());
    }
}

TEST(CalcThread, CancelBeforeTheResetDoesNotReachTheNextRun) {
    PixelPlane plane = grayPlane();
    FastVxlParams fast;
    CalcThread thread;
    thread.setFastVexlor(plane, &fast);
    thread.setCancel();
    runOnce(thread);
    EXPECT_TRUE(thread.succeeded());
    EXPECT_FALSE(thread.progress().isCancelled());
}
