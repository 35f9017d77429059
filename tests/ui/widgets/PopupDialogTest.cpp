// The popup's keys and results, its keyboard switch, its painting through
// the program's own panel element, and where fitToScreen places it.

#include "WidgetTestKit.h"

#include "ui/style/StyleOptions.h"
#include "ui/widgets/PopupDialog.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>

#include <algorithm>

using Zelvo::GUI::PopupDialog;

namespace {

// A child that records every key it is offered and lets it travel on.
class KeyRecorder : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> keys;

protected:
    // Ignoring the event makes Qt offer it to the parent, which is how the popup gets to see it.
    // Accepting it here would keep each key from the popup.
    void keyPressEvent(QKeyEvent* event) override {
        keys.push_back(event->key());
        event->ignore();
    }
};

class Popup : public WidgetTest::WidgetFixture {
protected:
    // A shown, active popup with a focused child that hands keys on.
    void open() {
        // Deletes the popup of an earlier call together with its recorder, so each open() starts
        // with an empty key list and no old result.
        m_popup.reset(new PopupDialog(nullptr));
        m_popup->resize(120, 80);
        m_child = new KeyRecorder(m_popup.get());
        m_child->setGeometry(10, 10, 50, 20);
        m_child->setFocusPolicy(Qt::StrongFocus);
        m_popup->popup(QPoint(100, 100));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_popup.get()));
        // Focus inside a window takes effect while that window is active, so activation comes
        // before setFocus. Otherwise the keys could miss the child.
        QApplication::setActiveWindow(m_popup.get());
        m_child->setFocus();
        QApplication::processEvents();
    }
    void TearDown() override {
        // The popup goes before the base fixture is torn down. Its recorder is deleted with it as
        // a child, so m_child must not be used after this.
        m_popup.reset();
        WidgetFixture::TearDown();
    }
    // A key through the window, as the platform delivers it.
    void key(Qt::Key k, Qt::KeyboardModifiers m) { QTest::keyClick(m_popup->windowHandle(), k, m); }

    std::unique_ptr<PopupDialog> m_popup;
    // Owned by the popup through the widget tree and replaced by each open().
    KeyRecorder* m_child = nullptr;
};

TEST_F(Popup, KeysCloseWithTheirResultOrPassOn) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result; // -1: stays open
        const char* what;
    };
    // The modifiers decide. Enter closes with the keypad modifier, with or without Shift, but not
    // without it; Return closes without Shift but not with it; the period needs Ctrl alone.
    const Case cases[] = {
        {Qt::Key_Escape, Qt::NoModifier, 0, "Escape"},
        {Qt::Key_Return, Qt::NoModifier, 1, "Return"},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, "keypad Enter"},
        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier, 1, "keypad Enter with Shift"},
        {Qt::Key_Period, Qt::ControlModifier, 1, "Ctrl+period"},
        {Qt::Key_Enter, Qt::NoModifier, -1, "main Enter"},
        {Qt::Key_Return, Qt::ShiftModifier, -1, "Shift+Return"},
        {Qt::Key_Period, Qt::ControlModifier | Qt::ShiftModifier, -1, "Ctrl+Shift+period"},
        {Qt::Key_Period, Qt::NoModifier, -1, "period"},
        {Qt::Key_A, Qt::NoModifier, -1, "a letter"},
    };
    for (const Case& c : cases) {
        // A closed popup already carries a result, so each case gets a new one, and the spies are
        // attached after it is shown.
        open();
        QSignalSpy finished(m_popup.get(), &PopupDialog::finished);
        QSignalSpy accepted(m_popup.get(), &PopupDialog::accepted);
        QSignalSpy rejected(m_popup.get(), &PopupDialog::rejected);
        key(c.key, c.modifiers);
        // The focused child is asked first (after the modifiers' own presses).
        EXPECT_NE(std::find(m_child->keys.begin(), m_child->keys.end(), int(c.key)), m_child->keys.end()) << c.what;
        // These keys still had to reach the child, which was checked just before; the popup must
        // simply not react to them.
        if (c.result < 0) {
            EXPECT_TRUE(m_popup->isVisible()) << c.what;
            EXPECT_EQ(finished.count(), 0) << c.what;
            continue;
        }
        EXPECT_FALSE(m_popup->isVisible()) << c.what;
        // Also guards the at(0) that follows, which needs an entry.
        ASSERT_EQ(finished.count(), 1) << c.what;
        EXPECT_EQ(finished.at(0).at(0).toInt(), c.result) << c.what;
        EXPECT_EQ(m_popup->result(), c.result) << c.what;
        // Result 1 goes with accepted and 0 with rejected, and the other signal has to stay silent
        // in each case.
        EXPECT_EQ(accepted.count(), c.result == 1 ? 1 : 0) << c.what;
        EXPECT_EQ(rejected.count(), c.result == 0 ? 1 : 0) << c.what;
    }
}

TEST_F(Popup, IgnoredKeyboardLeavesTheKeysToTheChildrenUntilEnabledAgain) {
    open();
    QSignalSpy finished(m_popup.get(), &PopupDialog::finished);
    m_popup->SetIgnoreKeyboard();
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Return})
        key(k, Qt::NoModifier);
    // The whole list can be compared here because no modifier is pressed, so no extra key events
    // are recorded.
    EXPECT_EQ(m_child->keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_Return}));
    EXPECT_TRUE(m_popup->isVisible());
    EXPECT_EQ(finished.count(), 0);

    // The same Escape that was passed over now closes the popup, so it was the switch that held it
    // back and not a lost focus.
    m_popup->SetEnabledKeyboard();
    key(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(m_popup->isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
}

TEST_F(Popup, ClosedPopupIgnoresKeysAndOpensAgain) {
    // A popup closing (hidden, before it is shown again) takes no second
    // result; shown again it closes once more.
    open();
    QSignalSpy finished(m_popup.get(), &PopupDialog::finished);
    // 5 is neither the result of Escape nor that of Return, so a later key that overwrote it would
    // be noticed.
    m_popup->done(5);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the popup, because a hidden window gets no keys from the window system.
    QApplication::sendEvent(m_popup.get(), &escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(m_popup->result(), 5);
    m_popup->popup(QPoint(50, 50));
    QApplication::setActiveWindow(m_popup.get());
    QApplication::sendEvent(m_popup.get(), &escape);
    // Two in total: one from done(5) and one from the Escape after reopening. The key sent while
    // it was hidden counts for nothing, then or later.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).toInt(), 0);
}

TEST_F(Popup, ClosingDeletesAPopupThatAskedForIt) {
    // Not kept in m_popup, whose unique_ptr would delete it a second time. The QPointer turns null
    // by itself once the popup is gone.
    QPointer<PopupDialog> popup = new PopupDialog(nullptr);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy rejected(popup.data(), &PopupDialog::rejected);
    popup->popup(QPoint(10, 10));
    popup->reject();
    EXPECT_EQ(rejected.count(), 1);
    ASSERT_FALSE(popup.isNull()); // deleted later, not inside the call
    EXPECT_TRUE(WidgetTest::waitFor([&] {
        // Deferred deletions are not carried out by ordinary event processing at the level where
        // they were requested, so they are delivered explicitly on each round of the wait.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return popup.isNull();
    }));
}

TEST_F(Popup, PaintsTheProgramsPopupPanel) {
    // Wraps Fusion and records the calls made to it. QApplication owns it from setStyle on.
    auto* style = new TestSupport::RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setStyle(style);
    PopupDialog popup(nullptr);
    popup.resize(60, 40);
    // Forgets what construction and resizing asked of the style, so the counts below belong to the
    // one grab.
    style->clear();
    popup.grab();
    const int panel = Zelvo::Style::CE_PopupPanel;
    EXPECT_EQ(style->count(TestSupport::StyleCall::Control, panel), 1);
    EXPECT_EQ(style->count(TestSupport::StyleCall::Primitive, QStyle::PE_CustomBase + 2), 0);
    // The panel has to be drawn for the popup itself and over its full rectangle, as a smaller one
    // would leave a strip unpainted.
    for (const TestSupport::StyleCall& call : style->calls())
        if (call.kind == TestSupport::StyleCall::Control && call.element == panel) {
            EXPECT_EQ(call.widget, &popup);
            EXPECT_EQ(call.rect, popup.rect());
        }
}

TEST_F(Popup, TheWindowIsAFramelessTool) {
    PopupDialog popup(nullptr, PopupDialog::kDragByMouse);
    // Qt::Tool is 0xB and FramelessWindowHint is 0x800. The comparison is exact, so any further
    // window hint fails it too.
    EXPECT_EQ(int(popup.windowFlags()), 0x80B);
    EXPECT_TRUE(popup.noDeactivationPending());
    EXPECT_EQ(popup.dragMode(), 1);
}

TEST_F(Popup, FitToScreenKeepsTwoPixelsInsideTheAvailableArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget panel;
    // Equal minimum and maximum pin the measured size to 100 x 50, whatever the size hint of an
    // empty widget is.
    panel.setMinimumSize(100, 50);
    panel.setMaximumSize(100, 50);
    struct Case {
        QPoint pos;
        QPoint expected;
        const char* what;
    };
    // QRect::right() is the last pixel inside, left + width - 1. If the area ends at 1919, a popup
    // asked for at 1909 moves to 1919 - 1 - 100 = 1818 and covers pixels up to 1917, two short of
    // the edge. The bottom works the same way.
    const Case cases[] = {
        {QPoint(area.right() - 10, area.top() + 20), QPoint(area.right() - 1 - 100, area.top() + 20),
         "near the right edge"},
        {QPoint(area.left() + 1, area.top() + 20), QPoint(area.left() + 2, area.top() + 20), "left of left + 2"},
        {QPoint(area.left() + 30, area.bottom() - 5), QPoint(area.left() + 30, area.bottom() - 1 - 50),
         "near the bottom"},
        {QPoint(area.left() + 30, area.top()), QPoint(area.left() + 30, area.top() + 2), "on the top edge"},
        {QPoint(area.left() + 30, area.top() + 40), QPoint(area.left() + 30, area.top() + 40), "fits"},
    };
    for (const Case& c : cases) {
        const QRect r = PopupDialog::fitToScreen(c.pos, &panel);
        EXPECT_EQ(r.topLeft(), c.expected) << c.what;
        EXPECT_EQ(r.size(), QSize(100, 50)) << c.what;
        // Checks all four sides at once, including those a case does not push against.
        EXPECT_TRUE(area.adjusted(2, 2, -2, -2).contains(r)) << c.what;
    }
    // Right at the limit: the right edge 2 pixels inside.
    EXPECT_EQ(PopupDialog::fitToScreen(QPoint(area.right() - 10, area.top() + 20), &panel).right(), area.right() - 2);
    // Without a widget there is nothing to measure, and the result is an empty rectangle: from 0
    // to -1 is a width of 0.
    EXPECT_EQ(PopupDialog::fitToScreen(QPoint(5, 5), nullptr), QRect(QPoint(0, 0), QPoint(-1, -1)));
}

TEST_F(Popup, FitToScreenMeasuresTheSizeHintWithinTheLimits) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QLineEdit edit; // a size hint of its own
    // Read before any limit is set, so it stays the reference for both comparisons.
    const QSize hint = edit.sizeHint();
    const QPoint at = area.topLeft() + QPoint(20, 20);
    EXPECT_EQ(PopupDialog::fitToScreen(at, &edit).size(), hint);
    // The limits pull in opposite directions: the maximum cuts the width below the hint and the
    // minimum lifts the height above it. A hint of 140 x 24 would become 130 x 31.
    edit.setMaximumWidth(hint.width() - 10);
    edit.setMinimumHeight(hint.height() + 7);
    EXPECT_EQ(PopupDialog::fitToScreen(at, &edit).size(), QSize(hint.width() - 10, hint.height() + 7));
}

} // namespace
