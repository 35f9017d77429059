// The progress window of the run without the main window: its form, the
// range kept apart from the bar's until a range slot stores one, the busy
// indicator, values outside the range, and cancelling by Escape or closing.

#include "WidgetTestKit.h"

#include "ui/widgets/ZelvoProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpacerItem>

#include <qpa/qwindowsysteminterface.h>

#include <utility>

namespace {

using namespace WidgetTest;

class ProgressWindow : public WidgetFixture {};

// Reads the bar's own range, which can differ from the one the window has stored. That difference
// is what the range tests look at.
std::pair<int, int> range(const ZelvoProgressWindow& w) {
    return {w.progressBar()->minimum(), w.progressBar()->maximum()};
}

TEST_F(ProgressWindow, TheFormShowsTitleTextIconAndAnEmptyBarInAHiddenModalToolWindow) {
    ZelvoProgressWindow window(QStringLiteral("Enhance image..."), QStringLiteral("Vexlor"), 0, 10000);
    EXPECT_EQ(window.objectName(), QStringLiteral("ZelvoProgressWindowClass"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vexlor"));
    EXPECT_EQ(window.text(), QStringLiteral("Enhance image..."));
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_TRUE(window.isModal());
    // Constructing the window must not show it; the caller does that.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.iconLabel()->objectName(), QStringLiteral("appIcon"));
    EXPECT_EQ(window.iconLabel()->minimumSize(), QSize(32, 32));
    EXPECT_EQ(window.iconLabel()->maximumSize(), QSize(32, 32));
    EXPECT_EQ(window.statusLabel()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(range(window), std::make_pair(0, 10000));
    EXPECT_EQ(window.value(), 0);
    EXPECT_FALSE(window.progressBar()->isTextVisible());
    // Minimum and maximum height are both 56, so the window can grow in width but not in height.
    EXPECT_EQ(window.minimumSize(), QSize(350, 56));
    EXPECT_EQ(window.maximumHeight(), 56);
    EXPECT_TRUE(window.findChildren<QPushButton*>().isEmpty()) << "the window has no button";

    // The layout assigns its final geometry when the window is shown, so positions are compared
    // after this and not before.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(window.width(), 350);
    EXPECT_LE(window.height(), 56);
    // Icon first, then the column of text and bar.
    EXPECT_LT(window.iconLabel()->geometry().right(), window.statusLabel()->geometry().left());
    // The text has to end above the bar, and the next check makes sure the fixed height still
    // leaves it one full line.
    EXPECT_LT(window.statusLabel()->geometry().bottom(), window.progressBar()->geometry().top());
    EXPECT_GE(window.statusLabel()->height(), window.statusLabel()->fontMetrics().height())
        << "the status text has no room";
}

TEST_F(ProgressWindow, RangeSlotsStoreTheRangeThatStopBringsBack) {
    struct Case {
        const char* what;
        std::function<void(ZelvoProgressWindow&)> steps;
        std::pair<int, int> bar;
    };
    // A bar from 0 to 0 is how QProgressBar shows its busy indicator. The constructor's 0 to 10000
    // goes to the bar but is not stored, so stop() without an earlier range slot brings back 0 to
    // 0 as well. A minimum of 50 above a maximum of 10 drags the maximum up to 50, and a maximum
    // of 20 below a minimum of 40 drags the minimum down to 20.
    const Case cases[] = {
        {"stop after construction", [](ZelvoProgressWindow& w) { w.stop(); }, {0, 0}},
        {"start", [](ZelvoProgressWindow& w) { w.start(); }, {0, 0}},
        {"setRange, start", [](ZelvoProgressWindow& w) { w.setRange(0, 100); w.start(); }, {0, 0}},
        {"setRange, start, stop", [](ZelvoProgressWindow& w) { w.setRange(0, 100); w.start(); w.stop(); }, {0, 100}},
        {"setMinimum above the maximum", [](ZelvoProgressWindow& w) { w.setMaximum(10); w.setMinimum(50); }, {50, 50}},
        {"setMinimum above the maximum, stop",
         [](ZelvoProgressWindow& w) { w.setMaximum(10); w.setMinimum(50); w.start(); w.stop(); }, {50, 50}},
        {"setMaximum below the minimum, stop",
         [](ZelvoProgressWindow& w) { w.setMinimum(40); w.setMaximum(20); w.start(); w.stop(); }, {20, 20}},
        {"setMinimum, setMaximum, stop",
         [](ZelvoProgressWindow& w) { w.setMinimum(5); w.setMaximum(500); w.start(); w.stop(); }, {5, 500}},
    };
    for (const Case& c : cases) {
        // The stored range lasts as long as the window, so each case starts from a new one.
        ZelvoProgressWindow window(QStringLiteral("text"), QStringLiteral("title"), 0, 10000);
        c.steps(window);
        EXPECT_EQ(range(window), c.bar) << c.what;
    }
}

TEST_F(ProgressWindow, AValueOutsideTheRangeLeavesTheBarButIsRemembered) {
    ZelvoProgressWindow window(QStringLiteral("text"), QStringLiteral("title"), 0, 10000);
    window.setValue(2500);
    EXPECT_EQ(window.value(), 2500);
    // QProgressBar ignores a value outside its range, so the bar stays at 2500 while lastValue()
    // returns what was asked for.
    window.setValue(20000);
    EXPECT_EQ(window.value(), 2500);
    EXPECT_EQ(window.lastValue(), 20000);
}

TEST_F(ProgressWindow, AnAttachedCounterIsFollowedOnlyWhenItChanged) {
    ZelvoProgressWindow window(QStringLiteral("text"), QStringLiteral("title"), 0, 100);
    window.updateProgress();  // nothing attached
    EXPECT_EQ(window.value(), 0);
    int counter = 30;
    // The window gets the address, not the number, and reads it at each updateProgress(). The
    // counter therefore has to stay alive while it is attached.
    window.setProgressSource(&counter);
    window.updateProgress();
    EXPECT_EQ(window.value(), 30);
    // Moves the shown value away from the counter without touching the counter, so the next update
    // sees a difference and goes back to 30.
    window.setValue(10);
    window.updateProgress();  // the counter moved on from the last value shown
    EXPECT_EQ(window.value(), 30);
    // Detached before the counter changes: an update that still read the old address would show
    // 70.
    window.setProgressSource(nullptr);
    counter = 70;
    window.updateProgress();
    EXPECT_EQ(window.value(), 30);
}

TEST_F(ProgressWindow, TheStatusTextIsReplacedByBothTextSlots) {
    ZelvoProgressWindow window(QStringLiteral("text"), QStringLiteral("title"), 0, 100);
    window.setText(QStringLiteral("Correction image..."));
    EXPECT_EQ(window.text(), QStringLiteral("Correction image..."));
    // A second slot for the same label; the last call wins, whichever of the two it is.
    window.SetStatus(QStringLiteral("Fast enhance image..."));
    EXPECT_EQ(window.text(), QStringLiteral("Fast enhance image..."));
}

// Counts the mouse presses and key presses that reach the window's widgets.
class InputCounter : public QObject {
public:
    // Installed on the application, the filter sees events before the widgets do, whichever widget
    // they are meant for.
    explicit InputCounter(QWidget* window) : m_window(window) { qApp->installEventFilter(this); }
    ~InputCounter() override { qApp->removeEventFilter(this); }
    int inputs = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool input = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress;
        // The event is also delivered to the QWindow, which is no widget and is left out, so the
        // cast is valid for what remains. An ignored event travels on to the parent widget and is
        // counted again there.
        if (input && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == m_window) ++inputs;
        // False lets the event go on, so counting does not alter what the widgets do.
        return false;
    }

private:
    QWidget* m_window;
};

TEST_F(ProgressWindow, SettingTheTextLetsNoWaitingInputThrough) {
    ZelvoProgressWindow window(QStringLiteral("Enhance image..."), QStringLiteral("Vexlor"), 0, 10000);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Created after the window is exposed, so input delivered earlier is not counted.
    InputCounter counter(&window);
    // A click and a key press wait in the window system's queue, as they do
    // while the run polls its calculation.
    QWindow* handle = window.windowHandle();
    const QPoint at(60, 15);
    // Asynchronous delivery puts the event into Qt's queue and returns. Synchronous delivery would
    // hand it over here, before setText is even called.
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, at, handle->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        handle, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);

    // If setText let user input be processed to get its text painted, the waiting click and key
    // would reach the widgets during this call.
    window.setText(QStringLiteral("Correction image..."));
    EXPECT_EQ(window.text(), QStringLiteral("Correction image..."));
    EXPECT_EQ(counter.inputs, 0) << "input got through while the text was set";

    // The input was waiting, not lost.
    QWindowSystemInterface::flushWindowSystemEvents();
    // Shows that the zero above was no accident: the events were really queued. The count is a
    // minimum because an event passed on to a parent counts more than once.
    EXPECT_GE(counter.inputs, 2) << "the click and the key";
}

TEST_F(ProgressWindow, EscapeOrClosingFinishesTheWindow) {
    struct Case {
        const char* what;
        std::function<void(ZelvoProgressWindow&)> cancel;
    };
    // Both ways have to end in the dialog's finished signal, so a caller can listen to that alone
    // to learn of a cancel.
    const Case cases[] = {{"Escape", [](ZelvoProgressWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
                          {"close", [](ZelvoProgressWindow& w) { w.close(); }}};
    for (const Case& c : cases) {
        ZelvoProgressWindow window(QStringLiteral("text"), QStringLiteral("title"), 0, 100);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QSignalSpy finished(&window, &QDialog::finished);
        c.cancel(window);
        // Exactly one: hiding and closing on the same path must not report the end twice.
        EXPECT_EQ(finished.count(), 1) << c.what;
        EXPECT_FALSE(window.isVisible()) << c.what;
    }
}

} // namespace
