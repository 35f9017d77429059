// The panel beside the pointer in a shown image window: where it goes on the
// screen, what it shows and what draws it.

#include "support/RecordingProxyStyle.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/window/ImageWindow.h"
#include "view/rulers/MouseInfoPanel.h"
#include "view/rulers/RulersAndGuides.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <memory>

using namespace Zelvo::DataView;

namespace {

class PanelWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_window = std::make_unique<ImageWindow>();
        m_window->resize(320, 240);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        m_window.reset();
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    MouseInfoPanel* panel() { return m_window->GetRulersAndGuides()->GetMouseInfoPanel(true); }
    QWidget* gpu() const { return m_window->GetGPUWidget(); }
    // The GPU widget's pixel at a global position.
    QPoint local(const QPoint& global) const { return gpu()->mapFromGlobal(global); }
    QRect available() const { return m_window->windowHandle()->screen()->availableGeometry(); }
    // A label of a known size as the content.
    QSize labelled(const QString& text) {
        panel()->GetLabel()->setText(text);
        return panel()->GetContent()->sizeHint();
    }

    std::unique_ptr<ImageWindow> m_window;
};

} // namespace

TEST_F(PanelWindow, TheHolderMakesOnePanelOnRequestOnly) {
    RulersAndGuides* holder = m_window->GetRulersAndGuides();
    EXPECT_EQ(holder->GetMouseInfoPanel(false), nullptr);
    MouseInfoPanel* first = holder->GetMouseInfoPanel(true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(holder->GetMouseInfoPanel(true), first);
    EXPECT_EQ(holder->GetMouseInfoPanel(false), first);
    EXPECT_EQ(first->parentWidget(), m_window.get());
    EXPECT_TRUE(first->isWindow());
    EXPECT_FALSE(first->isVisible());
}

// Above the pointer with offset -10: 10 px to its right, the bottom 5 px
// below it, pushed inside the available area near an edge. The shown
// window's own rectangle is checked: the content and the margins 3, 3, 7, 7.
TEST_F(PanelWindow, ThePanelStaysBesideThePointerAndInsideTheAvailableArea) {
    MouseInfoPanel* p = panel();
    const QSize hint = labelled("X: 120px");
    const QRect a = available();
    const QPoint middle = a.center();
    // The first placement, before the panel was ever laid out, already
    // counts the margins.
    p->MoveNear(local(middle), -10);
    ASSERT_TRUE(p->isVisible());
    const QSize size = hint + QSize(10, 10);
    EXPECT_EQ(p->geometry(), QRect(QPoint(middle.x() + 10, middle.y() + 5 - size.height()), size));
    const int w = size.width(), h = size.height();
    struct Case {
        const char* name;
        QPoint global;
        int offset;
        QPoint expected;
    };
    const Case cases[] = {
        {"middle, above", middle, -10, QPoint(middle.x() + 10, middle.y() + 5 - h)},
        {"middle, below", middle, 8, QPoint(middle.x() + 8, middle.y() + 8)},
        // Pushed left to end 1 px inside the area, then below the pointer.
        {"right edge", QPoint(a.right() - 4, middle.y()), -10, QPoint(a.right() - 1 - w, middle.y() + 5)},
        // No room below in the bottom right corner: only pushed left and up.
        {"bottom right corner", QPoint(a.right() - 4, a.bottom() - 3), -10,
         QPoint(a.right() - 1 - w, a.bottom() - 1 - h)},
        {"top edge", QPoint(middle.x(), a.top() + 3), -10, QPoint(middle.x() + 10, a.top() + 2)},
        {"left edge, below", QPoint(a.left() - 30, middle.y()), 4, QPoint(a.left() + 2, middle.y() + 4)},
        {"bottom edge, below", QPoint(middle.x(), a.bottom() - 2), 4, QPoint(middle.x() + 4, a.bottom() - 1 - h)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p->PositionFor(local(c.global), c.offset), c.expected);
        p->MoveNear(local(c.global), c.offset);
        EXPECT_EQ(p->geometry(), QRect(c.expected, size));
    }
    // A longer text is measured at once, before the panel is laid out again.
    const QSize longer = labelled("X: 120.000in, far longer") + QSize(10, 10);
    ASSERT_GT(longer.width(), w);
    EXPECT_EQ(p->PositionFor(local(QPoint(a.right() - 4, middle.y())), -10).x(), a.right() - 1 - longer.width());
}

TEST_F(PanelWindow, TheSizeIsTheContentsWithinThePanelsLimits) {
    MouseInfoPanel* p = panel();
    labelled("X: 120px, a long text");
    p->setMaximumSize(40, 10000);
    p->setMinimumSize(0, 80);
    const QRect a = available();
    const QPoint middle = a.center();
    EXPECT_EQ(p->PositionFor(local(middle), -10), QPoint(middle.x() + 10, middle.y() + 5 - 80));
    EXPECT_EQ(p->PositionFor(local(QPoint(a.right() - 4, middle.y())), -10).x(), a.right() - 1 - 40);
}

TEST_F(PanelWindow, ALabelReplacesContentOfAnotherKindWhichIsDeletedLater) {
    MouseInfoPanel* p = panel();
    EXPECT_EQ(p->GetContent(), nullptr);
    QPointer<QPushButton> button = new QPushButton("b");
    p->SetContent(button);
    EXPECT_EQ(p->GetContent(), button.data());
    EXPECT_EQ(button->focusProxy(), m_window.get());

    QLabel* label = p->GetLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_NE(static_cast<QWidget*>(label), static_cast<QWidget*>(button.data()));
    EXPECT_EQ(p->GetContent(), label);
    EXPECT_EQ(label->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
    EXPECT_EQ(label->sizePolicy().verticalPolicy(), QSizePolicy::Maximum);
    EXPECT_TRUE(label->hasScaledContents());
    EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
    // The old content goes with the event loop, not at once.
    EXPECT_FALSE(button.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
    // A label content is kept.
    EXPECT_EQ(p->GetLabel(), label);
}

TEST_F(PanelWindow, ClearingHidesThePanelAndMoveNearShowsItAgainEmpty) {
    MouseInfoPanel* p = panel();
    QPointer<QLabel> label = p->GetLabel();
    label->setText("Y: 3px");
    p->MoveNear(local(available().center()), -10);
    ASSERT_TRUE(p->isVisible());
    p->SetContent(nullptr);
    EXPECT_FALSE(p->isVisible());
    EXPECT_EQ(p->GetContent(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(label.isNull());
    p->MoveNear(local(available().center()), -10);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->GetContent(), nullptr);
    p->HideIfVisible();
    EXPECT_FALSE(p->isVisible());
}

TEST_F(PanelWindow, ThePanelReportsTheHoldersUnitAndResolution) {
    RulersAndGuides* holder = m_window->GetRulersAndGuides();
    RulerColors colors;
    holder->GetColors(colors);
    colors.unit = 2;
    holder->SetColors(colors);
    holder->SetResolution(Zelvo::DPoint(300, 150));
    EXPECT_EQ(panel()->GetUnits(), 2);
    EXPECT_EQ(panel()->GetResolution(), Zelvo::DPoint(300, 150));
}

// The style draws the panel's frame, as its own control element, with a
// frame option covering the panel.
TEST_F(PanelWindow, TheStyleDrawsThePanelAsItsOwnControl) {
    MouseInfoPanel* p = panel();
    p->GetLabel()->setText("X: 1px");
    auto* style = new TestSupport::RecordingProxyStyle(Zelvo::Style::createStyle(QString()));
    p->setStyle(style);
    p->adjustSize();
    const QImage picture = p->grab().toImage();
    int drawn = 0;
    for (const TestSupport::StyleCall& call : style->calls())
        if (call.kind == TestSupport::StyleCall::Control &&
            call.element == int(Zelvo::Style::toQt(Zelvo::Style::CE_PopupPanel)) && call.widget == p) {
            ++drawn;
            EXPECT_EQ(call.rect, p->rect());
        }
    EXPECT_EQ(drawn, 1);
    // The frame reaches the panel's corner.
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 255);
    p->setStyle(nullptr);
    delete style;
}

// On a display of two screens (its own test entry): a window on the second
// screen keeps its panel inside that screen's area.
TEST(MouseInfoPanelTwoScreens, ThePanelKeepsToTheScreenOfTheWindow) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    QScreen* second = screens[1];
    ASSERT_NE(second->availableGeometry().size(), screens[0]->availableGeometry().size());
    Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    {
        ImageWindow window;
        window.resize(320, 240);
        window.winId();
        window.windowHandle()->setScreen(second);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.windowHandle()->screen(), second);
        MouseInfoPanel* p = window.GetRulersAndGuides()->GetMouseInfoPanel(true);
        p->GetLabel()->setText("X: 120px");
        const QSize size = p->GetContent()->sizeHint() + QSize(10, 10);
        const QRect a = second->availableGeometry();
        QWidget* gpu = window.GetGPUWidget();
        const QPoint g(a.right() - 4, a.center().y());
        EXPECT_EQ(p->PositionFor(gpu->mapFromGlobal(g), -10), QPoint(a.right() - 1 - size.width(), g.y() + 5));
        const QPoint top(a.center().x(), a.top() + 3);
        EXPECT_EQ(p->PositionFor(gpu->mapFromGlobal(top), -10), QPoint(top.x() + 10, a.top() + 2));
    }
    Zelvo::GPU::GPUCaps::ResetRegistryForTest();
}
