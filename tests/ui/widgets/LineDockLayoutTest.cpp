// The line dock layout: spare space, stretching, split handles, pinned
// palettes at the ends, scrolling of the middle and insertion positions.

#include "DockTestKit.h"

#include <QScrollBar>

using namespace Zelvo::GUI;
using DockTest::paletteWith;

namespace {

// A plain panel: its current size is its size hint in a line.
QWidget* panel(int w, int h, int maxMain, bool expanding, int minMain = 0) {
    auto* p = new QWidget;
    p->resize(w, h);
    // The minimum width is 0, so the column alone decides the width; minMain limits the height
    // only.
    p->setMinimumSize(0, minMain);
    p->setMaximumSize(QWIDGETSIZE_MAX, maxMain);
    // The line runs vertically here, so only the vertical policy tells a panel that stretches from
    // one that keeps its size.
    p->setSizePolicy(QSizePolicy::Preferred, expanding ? QSizePolicy::Expanding : QSizePolicy::Preferred);
    return p;
}

class LineLayout : public DockTest::DockFixture {
protected:
    LineDock* column(int height) {
        auto* dock = new LineDock(kDockAreaLeft, m_window.get());
        dock->setGeometry(10, 10, 120, height);
        return dock;
    }
    // One layout pass over r, after the pending ones.
    void layOut(LineDock* dock, const QRect& r) {
        // Layout requests still queued would run later and overwrite the geometry set here, so
        // they are used up first; invalidate() then makes the pass measure the panels anew.
        QApplication::processEvents();
        dock->lineLayout()->invalidate();
        dock->lineLayout()->setGeometry(r);
    }
    int gap() const { return QApplication::style()->pixelMetric(QStyle::PM_SplitterWidth); }
};

struct SpareCase {
    const char* name;
    int maxMain;
    bool expanding;
    int minMain;
    int expectedHeight;
    bool handle;
};

TEST_F(LineLayout, OnePanelAndSpareSpace) {
    // The line is 300 high and each panel starts at 50. A handle is expected wherever the panel
    // could still be resized and its end lies inside the line; with minimum and maximum both 50
    // there is nothing to resize.
    const SpareCase cases[] = {
        {"grows to its maximum", 200, true, 0, 200, true},
        {"grows over the whole line", QWIDGETSIZE_MAX, true, 0, 300, false},  // its handle would lie past the end
        {"not expanding keeps its size", QWIDGETSIZE_MAX, false, 0, 50, true},
        {"fixed", 50, true, 50, 50, false},
    };
    for (const SpareCase& c : cases) {
        LineDock* dock = column(300);
        QWidget* p = panel(100, 50, c.maxMain, c.expanding, c.minMain);
        dock->addWidget(p);
        showWindow();
        layOut(dock, QRect(0, 0, 120, 300));
        EXPECT_EQ(p->geometry(), QRect(0, 0, 120, c.expectedHeight)) << c.name;
        EXPECT_EQ(dock->lineLayout()->handles().empty(), !c.handle) << c.name;
        // Takes the panel with it and leaves the window free for the next case's dock.
        delete dock;
    }
}

TEST_F(LineLayout, OfThreeResizablePanelsInAColumnOnlyTheLastStretches) {
    LineDock* dock = column(400);
    QWidget* a = panel(100, 50, QWIDGETSIZE_MAX, true);
    QWidget* b = panel(100, 50, QWIDGETSIZE_MAX, true);
    QWidget* c = panel(100, 50, QWIDGETSIZE_MAX, true);
    for (QWidget* p : {a, b, c})
        dock->addWidget(p);
    showWindow();
    layOut(dock, QRect(0, 0, 120, 400));
    EXPECT_EQ(a->height(), 50);
    EXPECT_EQ(b->height(), 50);
    // Each of the first two panels is followed by a gap one splitter width thick, which puts the
    // second at 50 + gap and the third at 100 + 2 * gap.
    EXPECT_EQ(b->y(), 50 + gap());
    EXPECT_EQ(c->y(), 100 + 2 * gap());
    // bottom() is the last row inside, so 399 fills a line of 400.
    EXPECT_EQ(c->geometry().bottom(), 399);
    EXPECT_EQ(dock->lineLayout()->handles().size(), 2u) << "the last one reaches the end";
}

TEST_F(LineLayout, PalettesAtTheEndsStayWhileTheMiddleScrolls) {
    LineDock* dock = column(300);
    ToolPalette* head = paletteWith(2, "Head");
    QWidget* x = panel(100, 200, QWIDGETSIZE_MAX, false);
    ToolPalette* middle = paletteWith(1, "Middle");
    QWidget* y = panel(100, 200, QWIDGETSIZE_MAX, false);
    ToolPalette* tail = paletteWith(2, "Tail");
    for (QWidget* w : {static_cast<QWidget*>(head), x, static_cast<QWidget*>(middle), y, static_cast<QWidget*>(tail)})
        dock->addWidget(w);
    showWindow();
    const QRect r(0, 0, 120, 300);
    layOut(dock, r);
    LineDockLayout* layout = dock->lineLayout();
    // The two panels alone need 400 of the 300 available, so the middle has to overflow; without
    // that the scroll bar below would have nothing to move.
    ASSERT_GT(layout->overflow(), 0);
    EXPECT_FALSE(layout->scrollBar()->isHidden());
    EXPECT_EQ(head->y(), 0);
    EXPECT_EQ(tail->geometry().bottom(), r.bottom());
    const QRect headBefore = head->geometry(), tailBefore = tail->geometry();
    const int middleBefore = middle->y(), xBefore = x->y();

    // The layout pass after the new value has to move the middle up by 50 pixels and leave both
    // ends where they were.
    layout->scrollBar()->setValue(50);
    layOut(dock, r);
    EXPECT_EQ(head->geometry(), headBefore);
    EXPECT_EQ(tail->geometry(), tailBefore);
    EXPECT_EQ(x->y(), xBefore - 50);
    EXPECT_EQ(middle->y(), middleBefore - 50) << "a palette in the middle scrolls with the rest";
    EXPECT_TRUE(head->mask().isEmpty()) << "pinned and wholly inside: no mask";
}

TEST_F(LineLayout, ALineTooShortLetsTheLaterPalettesScrollOutOfView) {
    LineDock* dock = column(300);
    ToolPalette* head = paletteWith(2, "Head");
    QWidget* x = panel(100, 200, QWIDGETSIZE_MAX, false);
    ToolPalette* tail = paletteWith(2, "Tail");
    for (QWidget* w : {static_cast<QWidget*>(head), x, static_cast<QWidget*>(tail)})
        dock->addWidget(w);
    showWindow();
    QApplication::processEvents();
    // Room for the head palette and 60 pixels more, less than the 200 of the panel, so the tail
    // has no place to stay pinned.
    const int short_ = head->sizeHint().height() + 60;
    const QRect r(0, 0, 120, short_);
    layOut(dock, r);
    EXPECT_EQ(head->y(), 0);
    EXPECT_GT(tail->y(), r.bottom()) << "the tail palette went into the scrolling part";
    // An empty mask means no mask in Qt and would show the whole palette; a single pixel outside
    // its area hides all of it.
    EXPECT_EQ(tail->mask(), QRegion(-1, -1, 1, 1)) << "wholly out of view: nothing shows";
    EXPECT_TRUE(dock->lineLayout()->trailPadRect().isNull());
}

TEST_F(LineLayout, TheScrollBarShowsWhenTheLineOverflowsOrWhenTheSideAlwaysScrolls) {
    struct Case {
        int panelHeight;
        bool alwaysScroll;
        bool shown;
    };
    const Case cases[] = {{100, false, false}, {100, true, true}, {500, false, true}};
    for (const Case& c : cases) {
        LineDock* dock = column(300);
        dock->lineLayout()->sideData()->alwaysScroll = c.alwaysScroll;
        dock->addWidget(panel(100, c.panelHeight, QWIDGETSIZE_MAX, false));
        showWindow();
        layOut(dock, QRect(0, 0, 120, 300));
        EXPECT_EQ(!dock->lineLayout()->scrollBar()->isHidden(), c.shown)
            << "panel " << c.panelHeight << ", always " << c.alwaysScroll;
        delete dock;
    }
}

TEST_F(LineLayout, InsertingAtMinusOneOrPastTheEndAppends) {
    // With three panels in the line, 3 is already the place after the last, so all three indices
    // must return 3.
    for (int index : {-1, 3, 100}) {
        LineDock* dock = column(300);
        for (int i = 0; i < 3; ++i)
            dock->addWidget(panel(100, 30, QWIDGETSIZE_MAX, false));
        QWidget* last = panel(100, 30, QWIDGETSIZE_MAX, false);
        EXPECT_EQ(dock->insertWidget(index, last, true, false), 3) << index;
        EXPECT_EQ(dock->insertWidget(0, panel(100, 30, QWIDGETSIZE_MAX, false), true, false), 0);
        delete dock;
    }
}

TEST_F(LineLayout, AnEmptyOrAllHiddenLineHidesItsDock) {
    LineDock* dock = column(300);
    QWidget* p = panel(100, 30, QWIDGETSIZE_MAX, false);
    dock->addWidget(p);
    showWindow();
    QApplication::processEvents();
    ASSERT_TRUE(dock->isVisible());
    p->hide();
    // The dock is hidden as a by-product of measuring the line: the layout is invalidated and
    // sizeHint() is called for its effect alone.
    dock->lineLayout()->invalidate();
    (void)dock->lineLayout()->sizeHint();
    EXPECT_TRUE(dock->isHidden());
}

} // namespace
