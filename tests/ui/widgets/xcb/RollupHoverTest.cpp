// The rolled-up top bar under the real pointer of the X display: resting on
// it pops the content out right below, as wide as the bar and as high as the
// content wants, after the show delay; leaving both hides it after the hide
// delay; going from the bar into the pop-up and back keeps it; and a bar
// rolled up by its own button under the pointer waits for the pointer to
// leave and come back.

#include "support/WidgetApplication.h"
#include "support/WidgetWait.h"

#include "ui/style/Style.h"
#include "ui/widgets/RollupBar.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Zelvo::GUI::RollupBar;

using TestSupport::waitFor;

const QPoint kFarAway(5, 5);

class RollupHover : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QApplication::setStyle(Zelvo::Style::createStyle(QStringLiteral("ModernGray")));
        QCursor::setPos(kFarAway);
        m_window.reset(new QWidget);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* content = new QWidget;
        content->setMinimumSize(300, 40);
        m_bar = new RollupBar(m_window.get(), RollupBar::kTop, content);
        layout->addWidget(m_bar);
        layout->addStretch(1);
        m_window->setGeometry(200, 200, 500, 300);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        ASSERT_TRUE(waitFor([this] { return QApplication::activeWindow() == m_window.get(); }));
    }
    void TearDown() override {
        QCursor::setPos(kFarAway);
        m_window.reset();
    }

    QWidget* popup() const { return m_bar->popupContainer(); }
    QPoint onBar() const { return m_bar->mapToGlobal(QPoint(m_bar->width() / 2, m_bar->height() / 2)); }
    // Rolls the bar up with the pointer away from it.
    void rollUpAway() {
        QCursor::setPos(kFarAway);
        QTest::qWait(50);
        m_bar->setExpanded(false);
        ASSERT_TRUE(waitFor([this] { return m_bar->height() == m_bar->rollupButton()->height(); }));
    }

    std::unique_ptr<QWidget> m_window;
    RollupBar* m_bar = nullptr;
};

TEST_F(RollupHover, RestingOnTheBarPopsTheContentOutBelowItAfterTheDelay) {
    rollUpAway();
    QElapsedTimer clock;
    clock.start();
    QCursor::setPos(onBar());
    ASSERT_TRUE(waitFor([this] { return popup()->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 225);
    const QRect bar(m_bar->mapToGlobal(QPoint(0, 0)), m_bar->size());
    EXPECT_TRUE(waitFor([&] {
        return popup()->windowHandle()->geometry().topLeft() == bar.bottomLeft() + QPoint(0, 1);
    })) << "pop-up at "
        << popup()->geometry().x() << "," << popup()->geometry().y();
    EXPECT_EQ(popup()->size(), QSize(bar.width(), 40));
    EXPECT_EQ(QApplication::activePopupWidget(), popup());
    EXPECT_EQ(m_bar->widget()->parentWidget(), popup());

    // Away from both: hidden, but not before the hide delay.
    clock.restart();
    QCursor::setPos(kFarAway);
    ASSERT_TRUE(waitFor([this] { return !popup()->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 315);
}

TEST_F(RollupHover, FromTheBarIntoThePopupAndBackKeepsItOpen) {
    rollUpAway();
    QCursor::setPos(onBar());
    ASSERT_TRUE(waitFor([this] { return popup()->isVisible(); }));
    ASSERT_TRUE(waitFor([this] { return popup()->windowHandle()->geometry().top() > 200; }));
    QCursor::setPos(popup()->mapToGlobal(QPoint(popup()->width() / 2, popup()->height() / 2)));
    QTest::qWait(150);
    QCursor::setPos(onBar());
    QTest::qWait(600);
    EXPECT_TRUE(popup()->isVisible());
    QCursor::setPos(popup()->mapToGlobal(QPoint(10, 10)));
    QTest::qWait(600);
    EXPECT_TRUE(popup()->isVisible());
}

TEST_F(RollupHover, RolledUpByItsButtonUnderThePointerItWaitsForLeaveAndReenter) {
    QToolButton* own = m_bar->rollupButton();
    const QPoint onButton = own->mapToGlobal(own->rect().center());
    QCursor::setPos(onButton);
    QTest::qWait(100);
    QTest::mouseClick(m_window->windowHandle(), Qt::LeftButton, Qt::NoModifier, m_window->mapFromGlobal(onButton));
    ASSERT_FALSE(m_bar->isExpanded());
    QTest::qWait(600);
    EXPECT_FALSE(popup()->isVisible()) << "popped out under the button just clicked";
    QCursor::setPos(kFarAway);
    QTest::qWait(100);
    EXPECT_FALSE(popup()->isVisible());
    QCursor::setPos(onBar());
    EXPECT_TRUE(waitFor([this] { return popup()->isVisible(); })) << "no pop-up after leaving and coming back";
}

} // namespace
