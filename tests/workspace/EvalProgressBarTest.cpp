// The evaluation progress bar: the button modes, the value it shows for a
// record and the busy indicator while the record says indeterminate.

#include "workspace/EvalProgressBar.h"

#include "support/EventLoopWait.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

using Zelvo::DataStorage::ProgressData;
using Zelvo::Document::EvalProgressBar;

namespace {

// A flat record at done / total.
void setFlatValue(ProgressData& progress, int done, int total) {
    // Whatever the record held before is cleared first. Then come the flat mode and the total, and
    // finally the whole done amount in one step call. With done 4999 and total 10000 the record
    // stands at 0.4999.
    progress.reset();
    progress.setFlat(true);
    progress.setSteps(total);
    progress.step(done);
}

} // namespace

TEST(EvalProgressBar, WithoutRecordShowsZeroAndStartsNoTimer) {
    TestSupport::widgetApplication();
    // The first argument is the record. With null there the bar can still be built and shown: it
    // stays at 0, and since it has no record to follow, show() starts no timer.
    EvalProgressBar bar(nullptr, nullptr);
    EXPECT_FALSE(bar.isVisible());
    bar.show();
    EXPECT_EQ(bar.progressBar()->value(), 0);
    EXPECT_FALSE(bar.timerRunning());
}

TEST(EvalProgressBar, ButtonModesDecideWhatAClickEmits) {
    TestSupport::widgetApplication();
    struct Row {
        std::uint32_t mode;
        bool buttonShown;
        const char* text;
        int canceled;
        int commited;
    };
    // Where the button shows, the count is 2 because the loop triggers it twice: once through
    // buttonClick() and once through a real click. The no-button row comes from the stop mode and
    // still expects "Cancel", so leaving the stop mode must also change the text back.
    const Row rows[] = {
        {EvalProgressBar::kNoButton, false, "Cancel", 0, 0},
        {EvalProgressBar::kCancelButton, true, "Cancel", 2, 0},
        {EvalProgressBar::kStopButton, true, "Stop", 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        EvalProgressBar bar(nullptr, nullptr);
        // Leave the initial mode first, so every row goes through a change.
        bar.SetButtonMode(row.mode == EvalProgressBar::kNoButton ? EvalProgressBar::kStopButton
                                                                 : EvalProgressBar::kNoButton);
        bar.SetButtonMode(row.mode);
        bar.show();
        // The spies are attached after the mode changes and show(), so the counts hold just what
        // the clicks below emit.
        QSignalSpy canceled(&bar, &EvalProgressBar::Canceled);
        QSignalSpy commited(&bar, &EvalProgressBar::Commited);
        EXPECT_EQ(bar.cancelButton()->isVisible(), row.buttonShown);
        EXPECT_EQ(bar.cancelButton()->text(), QString::fromLatin1(row.text));
        // The handler is called directly even while the button is hidden. In the no-button mode
        // that call must emit neither signal.
        bar.buttonClick();
        if (row.buttonShown)
            bar.cancelButton()->click();
        EXPECT_EQ(canceled.count(), row.canceled);
        EXPECT_EQ(commited.count(), row.commited);
    }
}

TEST(EvalProgressBar, ShowsTheRecordRoundedHalfAwayFromZero) {
    TestSupport::widgetApplication();
    // The bar runs to 1000, so 4999 of 10000 is 499.9 and shows 500, while 4994 is 499.4 and shows
    // 499. The last two rows are the ends of the range.
    const struct {
        int done;
        int expected;
    } rows[] = {{4999, 500}, {4994, 499}, {0, 0}, {10000, 1000}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.done);
        ProgressData progress;
        setFlatValue(progress, row.done, 10000);
        EvalProgressBar bar(&progress, nullptr);
        EXPECT_EQ(progress.displayOffset(), 0);
        EXPECT_EQ(progress.displayScale(), 1000);
        bar.show();
        // The timer follows visibility: it runs once the bar with a record is shown and stops
        // again on hide().
        EXPECT_TRUE(bar.timerRunning());
        EXPECT_EQ(bar.progressBar()->value(), row.expected);
        bar.hide();
        EXPECT_FALSE(bar.timerRunning());
    }
}

TEST(EvalProgressBar, IndeterminateRecordTurnsTheBarIntoABusyIndicatorAtTheNextTick) {
    TestSupport::widgetApplication();
    // The record is declared before the bar, so it is destroyed after it. The bar follows this
    // object while it is shown.
    ProgressData progress;
    setFlatValue(progress, 250, 1000);
    EvalProgressBar bar(&progress, nullptr);
    bar.show();
    EXPECT_EQ(bar.progressBar()->value(), 250);
    // setBusy changes the record, not the widget, so the new range is polled for instead of being
    // expected at once. In QProgressBar a minimum and maximum of 0 mean the busy indicator.
    progress.setBusy(true);
    EXPECT_TRUE(TestSupport::eventually([&] { return bar.progressBar()->maximum() == 0; }));
    EXPECT_EQ(bar.progressBar()->minimum(), 0);
    progress.setBusy(false);
    EXPECT_TRUE(TestSupport::eventually([&] { return bar.progressBar()->maximum() == 1000; }));
    EXPECT_EQ(bar.progressBar()->minimum(), 0);
    // The value from before the busy phase must come back along with the range.
    EXPECT_EQ(bar.progressBar()->value(), 250);
}
