// The popup among real windows of the X display: it closes with 1 when
// another window becomes active (at once, or 16 ms later when deferred),
// keeps an outer popup open while an inner one is active and closes both
// from outside, comes back when its "IgnoreWidget" is activated or under
// the pointer, stays with "IgnoreAll", and follows the pointer when it can
// be dragged.

#include "support/WidgetApplication.h"
#include "support/WidgetWait.h"

#include "ui/widgets/PopupDialog.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Zelvo::GUI::PopupDialog;

using TestSupport::waitFor;

class PopupActivation : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QCursor::setPos(5, 5);
        m_other.reset(new QWidget);
        m_other->setGeometry(700, 400, 200, 150);
        m_button = new QPushButton(QStringLiteral("open"), m_other.get());
        m_button->setGeometry(20, 20, 100, 30);
        m_other->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_other.get()));
    }
    void TearDown() override {
        m_popups.clear();
        m_other.reset();
    }

    // A popup shown at the point and active.
    PopupDialog* open(const QPoint& at, PopupDialog* parent = nullptr, int dragMode = PopupDialog::kNoDrag) {
        auto* popup = new PopupDialog(parent, dragMode);
        if (!parent)
            m_popups.emplace_back(popup);
        popup->resize(160, 100);
        popup->popup(at);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
        EXPECT_TRUE(waitFor([popup] { return QApplication::activeWindow() == popup; })) << "popup not active";
        return popup;
    }
    void activateOther() { m_other->activateWindow(); }

    std::unique_ptr<QWidget> m_other;
    QPushButton* m_button = nullptr;
    std::vector<std::unique_ptr<PopupDialog>> m_popups;
};

TEST_F(PopupActivation, AnotherWindowActivatedClosesItWithOne) {
    PopupDialog* popup = open(QPoint(200, 200));
    QSignalSpy finished(popup, &PopupDialog::finished);
    QSignalSpy accepted(popup, &PopupDialog::accepted);
    activateOther();
    ASSERT_TRUE(waitFor([&] { return !popup->isVisible(); }));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(popup->noDeactivationPending());
}

TEST_F(PopupActivation, DeferredDeactivationWaitsThenCloses) {
    PopupDialog* popup = open(QPoint(200, 200));
    popup->setDeferredDeactivation();
    QSignalSpy finished(popup, &PopupDialog::finished);
    // Right after the popup learns it is no longer active: still open, a
    // deactivation pending.
    bool openJustAfter = false, pendingJustAfter = false;
    struct Watch : QObject {
        std::function<void()> onDeactivate;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::WindowDeactivate)
                QTimer::singleShot(0, onDeactivate);
            return false;
        }
    } watch;
    watch.onDeactivate = [&] {
        openJustAfter = popup->isVisible();
        pendingJustAfter = !popup->noDeactivationPending();
    };
    popup->installEventFilter(&watch);
    QElapsedTimer clock;
    clock.start();
    activateOther();
    ASSERT_TRUE(waitFor([&] { return finished.count() == 1; }, 1000)) << "not closed within 1 s";
    popup->removeEventFilter(&watch);
    EXPECT_TRUE(openJustAfter);
    EXPECT_TRUE(pendingJustAfter);
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(popup->noDeactivationPending());
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupActivation, AnActiveInnerPopupKeepsTheOuterAndOutsideClosesBoth) {
    PopupDialog* outer = open(QPoint(150, 150));
    PopupDialog* inner = open(QPoint(250, 250), outer);
    std::vector<std::string> closed;
    QObject::connect(outer, &PopupDialog::finished, [&](int r) { closed.push_back("outer " + std::to_string(r)); });
    QObject::connect(inner, &PopupDialog::finished, [&](int r) { closed.push_back("inner " + std::to_string(r)); });
    QTest::qWait(100);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_TRUE(inner->isVisible());
    EXPECT_TRUE(closed.empty());
    activateOther();
    ASSERT_TRUE(waitFor([&] { return closed.size() == 2; }));
    // The inner popup's deactivation closes its opener on the way.
    EXPECT_EQ(closed, (std::vector<std::string>{"outer 1", "inner 1"}));
    EXPECT_FALSE(outer->isVisible());
    EXPECT_FALSE(inner->isVisible());
}

TEST_F(PopupActivation, TheIgnoredWidgetActivatedOrUnderThePointerBringsThePopupBack) {
    struct Case {
        bool ignoreTheWindow; // else the button, with the pointer on it
        const char* what;
    };
    for (const Case& c : {Case{true, "the opener's window"}, Case{false, "the button under the pointer"}}) {
        PopupDialog* popup = open(QPoint(200, 200));
        QSignalSpy finished(popup, &PopupDialog::finished);
        QWidget* ignored = c.ignoreTheWindow ? m_other.get() : static_cast<QWidget*>(m_button);
        popup->setProperty(PopupDialog::kIgnoreWidgetProperty, QVariant::fromValue(ignored));
        if (!c.ignoreTheWindow)
            QCursor::setPos(m_button->mapToGlobal(m_button->rect().center()));
        int deactivations = 0;
        struct Count : QObject {
            int* n;
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::WindowDeactivate)
                    ++*n;
                return false;
            }
        } count;
        count.n = &deactivations;
        popup->installEventFilter(&count);
        activateOther();
        ASSERT_TRUE(waitFor([&] { return deactivations > 0; })) << c.what;
        EXPECT_TRUE(waitFor([&] { return QApplication::activeWindow() == popup; })) << c.what << ": not re-activated";
        popup->removeEventFilter(&count);
        EXPECT_TRUE(popup->isVisible()) << c.what;
        EXPECT_EQ(finished.count(), 0) << c.what;
        QCursor::setPos(5, 5);
        popup->reject();
    }
}

TEST_F(PopupActivation, IgnoreAllFalseStillKeepsItOpen) {
    PopupDialog* popup = open(QPoint(200, 200));
    popup->setProperty(PopupDialog::kIgnoreAllProperty, false);
    QSignalSpy finished(popup, &PopupDialog::finished);
    activateOther();
    ASSERT_TRUE(waitFor([&] { return QApplication::activeWindow() == m_other.get(); }));
    QTest::qWait(100);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(finished.count(), 0);
}

TEST_F(PopupActivation, ADraggablePopupFollowsThePointerAndAPlainOneStays) {
    for (int dragMode : {int(PopupDialog::kDragByMouse), int(PopupDialog::kNoDrag)}) {
        PopupDialog* popup = open(QPoint(200, 200), nullptr, dragMode);
        ASSERT_TRUE(waitFor([&] { return popup->windowHandle()->position() == QPoint(200, 200); }));
        QWindow* window = popup->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseMove(window, QPoint(60, 40));
        const QPoint expected = dragMode ? QPoint(250, 230) : QPoint(200, 200);
        EXPECT_EQ(popup->pos(), expected) << dragMode;
        EXPECT_TRUE(waitFor([&] { return window->position() == expected; })) << dragMode;
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
        EXPECT_EQ(popup->size(), QSize(160, 100)) << dragMode;
        if (dragMode) {
            EXPECT_EQ(popup->cursor().shape(), Qt::ArrowCursor);
        }
        popup->reject();
    }
}

} // namespace
