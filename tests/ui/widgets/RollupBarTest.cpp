// The roll-up bar's states without the pointer: icons and signals of
// setExpanded, the outside buttons, setCollapsible, the button's brushes,
// replacing the content while it is popped up, where the pop-up goes by
// edge, and the destructor's log line.

#include "WidgetTestKit.h"

#include "ui/style/Style.h"
#include "ui/style/StyleIcons.h"
#include "ui/widgets/RollupBar.h"
#include "support/MessageCapture.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using Zelvo::GUI::RollupBar;

namespace {

class Bar : public WidgetTest::WidgetFixture {
protected:
    // The style is set before a test body builds its bar, so bars and the icons they are compared
    // with come from the same style.
    void SetUp() override {
        WidgetFixture::SetUp();
        QApplication::setStyle(Zelvo::Style::createStyle(QStringLiteral("ModernGray")));
    }
    // A shown window holding a bar on that edge with a content of a fixed
    // size hint.
    RollupBar* shownBar(int edge, QWidget* content = nullptr) {
        // A null content means the default of 300 by 40 here. A test that needs a bar without
        // content has to construct RollupBar itself.
        if (!content)
            content = sized(300, 40);
        auto* bar = place(new RollupBar(nullptr, edge, content), QSize(400, 60));
        return bar;
    }
    static QWidget* sized(int w, int h) {
        auto* content = new QWidget;
        // A plain QWidget without a layout has no valid size hint, so the minimum size is what
        // gives the content its measure.
        content->setMinimumSize(w, h);
        return content;
    }
    // The image of an icon, to compare icons by what they show.
    static QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }
    // Goes through the same 16 by 16 rendering as the overload above, so an icon on a button and
    // one looked up by name can be compared pixel by pixel.
    static QImage picture(const char* name) {
        return picture(Zelvo::Style::iconByPrefix(QString::fromLatin1(name), QSize()));
    }
};

TEST_F(Bar, SetExpandedReloadsTheEdgesIconAndReportsEveryCall) {
    struct Case {
        int edge;
        const char* expanded;
        const char* rolledUp;
    };
    // While expanded, the arrow points towards the bar's own edge; rolled up, it points away from
    // it. Opposite edges therefore use the same two icons in swapped roles.
    const Case cases[] = {{RollupBar::kLeft, "png/expand_to_left", "png/expand_to_right"},
                          {RollupBar::kRight, "png/expand_to_right", "png/expand_to_left"},
                          {RollupBar::kTop, "png/expand_to_top", "png/expand_to_bottom"},
                          {RollupBar::kBottom, "png/expand_to_bottom", "png/expand_to_top"}};
    for (const Case& c : cases) {
        RollupBar bar(nullptr, c.edge, sized(50, 20));
        QSignalSpy changed(&bar, &RollupBar::expandChanged);
        // A new bar starts expanded, so nothing changes here, yet the signal must still be sent.
        // Listeners cannot take expandChanged as proof of a change.
        bar.setExpanded(true); // the current state
        ASSERT_EQ(changed.count(), 1) << c.edge;
        EXPECT_TRUE(changed.at(0).at(0).toBool());
        EXPECT_EQ(picture(bar.rollupButton()->icon()), picture(c.expanded)) << c.edge;
        bar.setExpanded(false);
        EXPECT_EQ(changed.count(), 2);
        EXPECT_FALSE(bar.isExpanded());
        EXPECT_EQ(picture(bar.rollupButton()->icon()), picture(c.rolledUp)) << c.edge;
        // The bar is never shown, so isVisible() would be false in both states. isVisibleTo()
        // tells whether the content itself was hidden.
        EXPECT_FALSE(bar.widget()->isVisibleTo(&bar));
        // The bar's own button toggles the state and goes through the same reporting, which makes
        // this the third signal.
        bar.rollupButton()->click();
        EXPECT_TRUE(bar.isExpanded());
        EXPECT_TRUE(bar.widget()->isVisibleTo(&bar));
        EXPECT_EQ(changed.count(), 3);
    }
    // The edge sets the direction of the strip: a left bar is as wide as its
    // widest item and grows downwards.
    RollupBar left(nullptr, RollupBar::kLeft, nullptr);
    EXPECT_EQ(left.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(left.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(left.rollupButton()->objectName(), QStringLiteral("rollupBtn"));
}

TEST_F(Bar, TwoOutsideButtonsShowOneAtATime) {
    QWidget window;
    auto* collapse = new QPushButton(&window);
    auto* expand = new QPushButton(&window);
    auto* bar = new RollupBar(&window, RollupBar::kTop, sized(100, 30));
    bar->setRollupButtons(collapse, expand);
    window.show();
    // isVisible() depends on the ancestors as well, so the checks on the three buttons mean
    // something only once the window is shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(picture(collapse->icon()), picture("png/expand_to_top"));
    EXPECT_EQ(picture(expand->icon()), picture("png/expand_to_bottom"));
    EXPECT_EQ(collapse->property("zelvoShape").toString(), QStringLiteral("None"));
    // Repeating the current state must leave the buttons matching it: the first outside button
    // visible, the second one and the bar's own hidden.
    bar->setExpanded(true);
    EXPECT_TRUE(collapse->isVisible());
    EXPECT_FALSE(expand->isVisible());
    EXPECT_FALSE(bar->rollupButton()->isVisible());
    collapse->click();
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_FALSE(collapse->isVisible());
    EXPECT_TRUE(expand->isVisible());
    // Rolled up, the bar's own button comes back beside the second outside button; it is hidden
    // only while expanded.
    EXPECT_TRUE(bar->rollupButton()->isVisible());
    expand->click();
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_TRUE(collapse->isVisible());
    EXPECT_FALSE(expand->isVisible());
    // Rebinding drops the old buttons.
    bar->setRollupButtons(nullptr, nullptr);
    // The button still exists as a child of the window, but its click no longer reaches the bar,
    // which stays expanded.
    collapse->click();
    EXPECT_TRUE(bar->isExpanded());
}

TEST_F(Bar, OneOutsideButtonTakesTheOwnButtonsIcon) {
    QWidget window;
    auto* outside = new QPushButton(&window);
    auto* bar = new RollupBar(&window, RollupBar::kLeft, sized(40, 100));
    // With no second button, the first serves both states: it stays visible and changes its icon,
    // from left while expanded to right once rolled up.
    bar->setRollupButtons(outside, nullptr);
    window.show();
    EXPECT_EQ(picture(outside->icon()), picture("png/expand_to_left"));
    outside->click();
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_EQ(picture(outside->icon()), picture("png/expand_to_right"));
    EXPECT_TRUE(outside->isVisible());
}

TEST_F(Bar, NotCollapsibleExpandsAndHidesTheOwnButton) {
    RollupBar* bar = shownBar(RollupBar::kTop);
    bar->setExpanded(false);
    // The spy starts after the bar was rolled up, so the single signal it counts is the expansion
    // caused by setCollapsible(false).
    QSignalSpy changed(bar, &RollupBar::expandChanged);
    bar->setCollapsible(false);
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(bar->rollupButton()->isVisible());
    EXPECT_TRUE(bar->widget()->isVisible());
    bar->setCollapsible(true);
    EXPECT_TRUE(bar->rollupButton()->isVisible());
}

TEST_F(Bar, TheOwnButtonIsFilledWithTheBrushOfItsState) {
    RollupBar* bar = shownBar(RollupBar::kTop);
    // The first brush belongs to the expanded state and the second to the rolled-up one. The
    // button's palette must be switched on each change of state.
    bar->setBrushes(QBrush(QColor(10, 200, 30)), QBrush(QColor(200, 20, 90)));
    QToolButton* button = bar->rollupButton();
    EXPECT_TRUE(button->autoFillBackground());
    // All three colour groups are checked, since a brush set for the active group alone would
    // vanish when the window loses focus or the button is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        EXPECT_EQ(button->palette().color(g, QPalette::Window), QColor(10, 200, 30));
    bar->setExpanded(false);
    EXPECT_EQ(button->palette().color(QPalette::Inactive, QPalette::Window), QColor(200, 20, 90));
    // Checks the painted result as well as the palette. The pixel is taken next to the corner, to
    // read the fill and not the icon.
    EXPECT_EQ(QColor(button->grab().toImage().pixel(1, 1)), QColor(200, 20, 90));
}

TEST_F(Bar, ThePopupSitsBesideOrOverTheBarByEdge) {
    const int w = 300, h = 40;
    // Without an outside button the pop-up lies beside the bar, which leaves the bar's own button
    // uncovered. With one, it starts from the bar's own edge and lies over it.
    for (bool outside : {false, true}) {
        for (int edge :
             {int(RollupBar::kTop), int(RollupBar::kBottom), int(RollupBar::kLeft), int(RollupBar::kRight)}) {
            RollupBar* bar = shownBar(edge, sized(w, h));
            QPushButton elsewhere(m_window.get());
            if (outside)
                bar->setRollupButtons(&elsewhere, nullptr);
            // showPopup() does nothing while the bar is expanded, so it has to be rolled up first.
            bar->setExpanded(false);
            bar->showPopup();
            QWidget* popup = bar->popupContainer();
            ASSERT_TRUE(popup->isVisible()) << edge;
            EXPECT_EQ(bar->widget()->parentWidget(), popup);
            // Read after showPopup() has moved the content into the container, so the hint
            // measures that content.
            const QSize hint = popup->sizeHint();
            const int W = bar->width(), H = bar->height();
            QSize size;
            QPoint at;
            switch (edge) {
            case RollupBar::kTop:
                // Along its edge the pop-up is as long as the bar, and its depth comes from the
                // hint. Left and right bars swap the two dimensions.
                size = QSize(W, hint.height());
                at = outside ? QPoint(0, 0) : QPoint(0, H);
                break;
            case RollupBar::kBottom:
                size = QSize(W, hint.height());
                // Grows upwards. With H = 20 and a hint of 40, y is 20 - 40 = -20 over the bar,
                // with both bottoms level, or -40 beside it, ending where the bar begins.
                at = outside ? QPoint(0, H - hint.height()) : QPoint(0, -hint.height());
                break;
            case RollupBar::kLeft:
                size = QSize(hint.width(), H);
                at = outside ? QPoint(0, 0) : QPoint(W, 0);
                break;
            default:
                size = QSize(hint.width(), H);
                // The same sideways: over the bar the right sides are level, beside it the pop-up
                // ends at the bar's left side.
                at = outside ? QPoint(W - hint.width(), 0) : QPoint(-hint.width(), 0);
                break;
            }
            EXPECT_EQ(popup->size(), size) << edge << " " << outside;
            EXPECT_EQ(popup->pos(), bar->mapToGlobal(at)) << edge << " " << outside;
            if (edge == RollupBar::kTop) {
                // The container adds no margin of its own: a content 40 high gives a hint of 40.
                EXPECT_EQ(hint.height(), h);
            }
            // Expanding takes the content home and hides the pop-up.
            bar->setExpanded(true);
            EXPECT_FALSE(popup->isVisible());
            EXPECT_EQ(bar->widget()->parentWidget(), bar);
            EXPECT_TRUE(bar->widget()->isVisible());
            // The outside button is a local that dies at the end of this round, so the bar is
            // unbound from it first.
            bar->setRollupButtons(nullptr, nullptr);
        }
    }
}

TEST_F(Bar, NewContentWhilePoppedUpDeletesTheOldLaterAndHidesTheNew) {
    RollupBar* bar = shownBar(RollupBar::kTop);
    bar->setExpanded(false);
    bar->showPopup();
    // A QPointer turns null when its widget is destroyed, which lets the test tell "scheduled for
    // deletion" from "deleted".
    QPointer<QWidget> old = bar->widget();
    ASSERT_EQ(old->parentWidget(), bar->popupContainer());
    QWidget* fresh = sized(200, 30);
    // The old content sits in the pop-up at this moment. The new one goes to the bar instead and
    // stays hidden, because the bar is still rolled up.
    bar->setWidget(fresh);
    EXPECT_EQ(bar->widget(), fresh);
    EXPECT_EQ(fresh->parentWidget(), bar);
    EXPECT_FALSE(fresh->isVisible());
    ASSERT_FALSE(old.isNull());
    // Deferred deletions wait for the event loop, which this test does not return to, so they are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
    // Expanded again, the new content shows in the bar.
    bar->setExpanded(true);
    EXPECT_TRUE(fresh->isVisible());
}

TEST_F(Bar, NothingPopsUpWhileExpandedOrWithoutContent) {
    RollupBar* bar = shownBar(RollupBar::kTop);
    // The bar is still expanded, so its content is in place and there is nothing to pop up.
    bar->showPopup();
    EXPECT_FALSE(bar->popupContainer()->isVisible());
    RollupBar empty(nullptr, RollupBar::kTop, nullptr);
    // Rolling up removes the other reason for refusing, so what keeps the pop-up hidden here is
    // the missing content.
    empty.setExpanded(false);
    empty.showPopup();
    EXPECT_FALSE(empty.popupContainer()->isVisible());
}

TEST_F(Bar, TheDestructorLogsItsLine) {
    auto* bar = new RollupBar(nullptr, RollupBar::kTop, sized(10, 10));
    // Capturing starts after construction and covers the delete, so the list must hold exactly the
    // destructor's one line, trailing newline included.
    ZelvoTest::MessageCapture log("default", QtWarningMsg);
    delete bar;
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("~RollupBar() exec\n")});
}

} // namespace
