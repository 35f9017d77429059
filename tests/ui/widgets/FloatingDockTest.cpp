// The floating dock on its own: the shadow window's size and place, the
// resize zones, the height that follows the content, the release over
// nothing and the hand-over to a line dock under the dragged dock.

#include "DockTestKit.h"

#include "app/SettingsMap.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyle.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

using namespace Zelvo::GUI;
using DockTest::paletteWith;

namespace {

// The panel has no parent yet: the tests hand it to a dock with addWidget(). Passing the same
// number for minH and maxH fixes its height, while its width may go from 20 upwards.
QWidget* sizedPanel(int w, int h, int minH, int maxH) {
    auto* p = new QWidget;
    p->resize(w, h);
    p->setMinimumSize(20, minH);
    p->setMaximumSize(QWIDGETSIZE_MAX, maxH);
    return p;
}

class Floating : public DockTest::DockFixture {
protected:
    // A shown floating dock at (200, 150) holding the panel.
    FloatingDock* floatingWith(QWidget* content, const QSize& size) {
        // The content goes in and the main window is shown before the geometry is set, so the
        // caller's size is the last one asked for. Tests that need an exact size still check it,
        // because the dock's height can follow its content.
        auto* dock = new FloatingDock(m_window.get());
        dock->addWidget(content);
        showWindow();
        dock->setGeometry(QRect(QPoint(200, 150), size));
        dock->show();
        // An ASSERT cannot be used in a function that returns a value, so a window that never
        // appears is only reported here and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dock));
        QApplication::processEvents();
        return dock;
    }
    // Delivers the event directly and synchronously. The local position is worked out from the
    // global one at the moment of sending, so a test can keep using screen points after the dock
    // has moved. `buttons` is the state after the event: the left button during a drag, none at
    // its release.
    void send(QWidget* w, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons) {
        QMouseEvent e(type, w->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
};

TEST_F(Floating, TheShadowWindowSurroundsTheDockAndItsShapeSitsRightBelow) {
    QWidget* content = sizedPanel(100, 50, 50, 50);
    content->setFixedSize(100, 50);
    FloatingDock* dock = floatingWith(content, QSize(100, 50));
    // Set once more after the first round of events and checked with an ASSERT, because every
    // shadow number below is counted from this rectangle.
    dock->setGeometry(QRect(200, 150, 100, 50));
    QApplication::processEvents();
    ASSERT_EQ(dock->geometry(), QRect(200, 150, 100, 50));
    ShadowWidget* shadow = dock->shadow();
    EXPECT_TRUE(shadow->isVisible());
    // The window begins 4 pixels left of and above the dock and is 14 larger each way: 100 + 14 =
    // 114 and 50 + 14 = 64. With the shape shifted by 3, that leaves 7 pixels around it on every
    // side: 203 - 196 on the left and 310 - 303 on the right.
    EXPECT_EQ(shadow->geometry(), QRect(196, 146, 114, 64));
    const QRect shape = shadow->shadowShape().boundingRect().translated(shadow->pos());
    EXPECT_EQ(shape, QRect(203, 153, 100, 50)) << "3 pixels right of and below the dock";
    // The rendered shadow is dark under the shape and fades outside it.
    const QImage picture = shadow->renderShadow();
    // The height matches the window, but 114 is not a multiple of 4, so the picture's width cannot
    // equal the window's and only its divisibility is checked.
    ASSERT_EQ(picture.height(), 64);
    EXPECT_EQ(picture.width() % 4, 0);
    // (57, 32) is the middle of the 114 by 64 window, well under the shape. (0, 0) lies outside
    // the shape, which starts 7 pixels in.
    EXPECT_GT(qAlpha(picture.pixel(57, 32)), 90);
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    // Rendered once per size: painting keeps the picture, a resize drops it.
    (void)shadow->grab();
    EXPECT_FALSE(shadow->cache().isNull());
    // The content gets its new fixed width first, and the events that follow from it are handled,
    // before the dock is given the same width.
    content->setFixedSize(120, 50);
    QApplication::processEvents();
    dock->setGeometry(QRect(200, 150, 120, 50));
    // No events are processed after setGeometry(), so the shadow has to follow within that call:
    // 120 + 14 = 134. The same goes for hide() below.
    EXPECT_EQ(shadow->geometry(), QRect(196, 146, 134, 64));
    EXPECT_TRUE(shadow->cache().isNull());
    dock->hide();
    EXPECT_FALSE(shadow->isVisible());
}

TEST_F(Floating, SavedStateHoldsTheSizeTheGeometryAndThePalettes) {
    FloatingDock* dock = floatingWith(paletteWith(2, "Floater"), QSize(60, 120));
    Zelvo::SettingsMap store;
    {
        // The inner block ends the group before the store is read back with full keys.
        Zelvo::SettingsGroupRW group(&store, QStringLiteral("Docks"));
        dock->saveState(group);
    }
    // The saved width and height are those of the size hint, not the 60 by 120 the dock was given.
    // The actual window rectangle is in Geometry.
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/SavedWidth")).toInt(), dock->sizeHint().width());
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/SavedHeight")).toInt(), dock->sizeHint().height());
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/Geometry")).toByteArray(), dock->saveGeometry());
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/Area")).toInt(), 0);
    // The palettes are stored as a counted list whose entries are numbered from 1, so the single
    // palette is found under "1".
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/size")).toInt(), 1);
    EXPECT_EQ(store.value(QStringLiteral("Docks/FloatingDock/1/ToolPalette/IdString")).toString(),
              QStringLiteral("Floater"));
}

struct ZoneCase {
    double scale;  // 0: a foreign style
    QPoint at;
    // The kEdge bits joined with OR, two of them for a corner and 0 where a press resizes nothing.
    int edges;
};

TEST_F(Floating, ResizeZonesOfCornersAndEdges) {
    // The points lie in a dock of 100 by 80, whose last pixel is (99, 79). With the foreign style
    // a corner reaches 5 pixels along both sides (94 = 99 - 5, 74 = 79 - 5) and an edge only 3 (96
    // = 99 - 3, 76 = 79 - 3), so (6, 5) misses both. At scale 2 the margin is added to the reach:
    // 4 + 6 = 10 on the left, 99 - 10 = 89 on the right, 2 + 6 = 8 at the top and 79 - 8 = 71 at
    // the bottom.
    const ZoneCase cases[] = {
        {0, QPoint(5, 5), FloatingDock::kEdgeLeft | FloatingDock::kEdgeTop},
        {0, QPoint(6, 5), 0},
        {0, QPoint(94, 5), FloatingDock::kEdgeTop | FloatingDock::kEdgeRight},
        {0, QPoint(5, 74), FloatingDock::kEdgeLeft | FloatingDock::kEdgeBottom},
        {0, QPoint(94, 74), FloatingDock::kEdgeRight | FloatingDock::kEdgeBottom},
        {0, QPoint(3, 40), FloatingDock::kEdgeLeft},
        {0, QPoint(4, 40), 0},
        {0, QPoint(96, 40), FloatingDock::kEdgeRight},
        {0, QPoint(95, 40), 0},
        {0, QPoint(50, 76), FloatingDock::kEdgeBottom},
        {0, QPoint(50, 100), 0},
        // The program's style at scale 2: margins 4, 2, 4, 2 and a reach of 6.
        {2, QPoint(10, 40), FloatingDock::kEdgeLeft},
        {2, QPoint(11, 40), 0},
        {2, QPoint(89, 40), FloatingDock::kEdgeRight},
        {2, QPoint(88, 40), 0},
        {2, QPoint(50, 8), FloatingDock::kEdgeTop},
        {2, QPoint(50, 71), FloatingDock::kEdgeBottom},
    };
    for (const ZoneCase& c : cases) {
        // The style must be in place before the dock is built. QApplication takes ownership of it
        // and deletes the one before, so each round needs a new object.
        if (c.scale > 0) {
            auto* style = new Zelvo::Style::ZelvoStyle;
            style->setUIScaleValue(c.scale);
            QApplication::setStyle(style);
        } else {
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        }
        auto* dock = new FloatingDock(m_window.get());
        dock->addWidget(sizedPanel(100, 80, 20, 500));
        // These limits leave the dock free to take exactly 100 by 80, the size from which the
        // points are counted. It is never shown: the zone depends on the local point alone.
        dock->setMinimumSize(30, 30);
        dock->setMaximumSize(500, 500);
        dock->resize(100, 80);
        EXPECT_EQ(dock->resizeZoneAt(c.at), c.edges) << "scale " << c.scale << " at " << c.at.x() << "," << c.at.y();
        delete dock;
    }
}

TEST_F(Floating, ADockHoldingAPaletteIsNeverResizedByItsEdges) {
    FloatingDock* dock = floatingWith(paletteWith(3), QSize(60, 150));
    // With a plain panel (1, 1) would be the top left corner, so the 0 comes from the palette and
    // not from the position.
    EXPECT_EQ(dock->resizeZoneAt(QPoint(1, 1)), 0);
    EXPECT_EQ(dock->resizeZoneAt(QPoint(dock->width() - 1, dock->height() / 2)), 0);
}

TEST_F(Floating, TheHeightFollowsTheContentUpToNineTenthsOfTheScreen) {
    QWidget* content = sizedPanel(100, 80, 20, 5000);
    FloatingDock* dock = floatingWith(content, QSize(100, 80));
    const int screenHeight = dock->screen()->geometry().height();
    const QMargins m = dock->contentsMargins();
    const int width = dock->width();
    // The first height fits and gets the margins added. The second is cut to nine tenths of the
    // screen, for example 972 on a screen 1080 high. The panel's own maximum of 5000 stays out of
    // the way up to a screen height of 2500.
    for (int wanted : {120, 2 * screenHeight}) {
        content->resize(content->width(), wanted);
        // Resizing a child does not make the layout around it measure again. These two calls drop
        // the sizes it has cached and ask for a new pass, which comes later through the event
        // loop, hence the wait.
        content->updateGeometry();
        dock->lineLayout()->invalidate();
        ASSERT_TRUE(DockTest::waitFor([&] {
            return dock->height() == std::min(wanted + m.top() + m.bottom(), 9 * screenHeight / 10);
        })) << "wanted " << wanted << ", height " << dock->height();
        EXPECT_EQ(dock->width(), width);
    }
}

TEST_F(Floating, ReleasedOverNothingTheDockStaysFloatingAndOpaque) {
    ToolPalette* palette = paletteWith(2);
    FloatingDock* dock = floatingWith(palette, QSize(60, 120));
    // The dock keeps the distance between its corner and the point where it was gripped, so moving
    // the pointer by (300, 200) takes it from (200, 150) to (500, 350).
    const QPoint start = dock->mapToGlobal(QPoint(20, 5));
    dock->startMoving(start);
    // Qt stores the opacity in 255 steps, so 0.75 reads back as 191/255, about 0.749. Full opacity
    // is exactly 255/255 and can be compared without a tolerance.
    EXPECT_NEAR(dock->windowOpacity(), 0.75, 0.01);
    send(dock, QEvent::MouseMove, start + QPoint(300, 200), Qt::LeftButton);
    EXPECT_EQ(dock->pos(), QPoint(500, 350));
    send(dock, QEvent::MouseButtonRelease, start + QPoint(300, 200), Qt::NoButton);
    EXPECT_FALSE(dock->isMoving());
    EXPECT_DOUBLE_EQ(dock->windowOpacity(), 1.0);
    EXPECT_EQ(palette->parentWidget(), dock);
    EXPECT_TRUE(dock->isVisible());
}

TEST_F(Floating, DroppedOnALineDockItHandsThePaletteOver) {
    // The line dock and its resident are added before floatingWith() shows the window, so they
    // appear together with it.
    auto* line = new LineDock(kDockAreaLeft, m_window.get());
    line->setGeometry(10, 10, 60, 400);
    ToolPalette* resident = paletteWith(2, "Resident");
    line->addWidget(resident);
    ToolPalette* palette = paletteWith(2, "Guest");
    FloatingDock* dock = floatingWith(palette, QSize(60, 120));
    QPointer<FloatingDock> guard(dock);
    // The drop point below is taken from the resident's geometry, which is right only once the
    // line's layout has run.
    QApplication::processEvents();
    const QPoint start = dock->mapToGlobal(QPoint(20, 5));
    dock->startMoving(start);
    // The resident palette stretches over the line: its tail strip appends.
    const QPoint over = line->mapToGlobal(QPoint(20, resident->geometry().bottom() - 2));
    // The move finds the target and leaves it in the shared DockList, and the release acts on it.
    // The ASSERT that follows protects the access through target().
    send(dock, QEvent::MouseMove, over, Qt::LeftButton);
    ASSERT_TRUE(DockList::instance()->target());
    EXPECT_EQ(DockList::instance()->target()->dock, line);
    EXPECT_TRUE(line->overlay()->isVisible());
    send(dock, QEvent::MouseButtonRelease, over, Qt::NoButton);
    EXPECT_EQ(palette->parentWidget(), line);
    // The resident keeps index 0, so the guest was appended and not put in front.
    EXPECT_EQ(line->lineLayout()->indexOf(palette), 1);
    EXPECT_FALSE(line->overlay()->isVisible());
    QTest::qWait(1);
    // Docks delete themselves with a deferred delete, which ordinary event processing may leave in
    // the queue. It is sent explicitly before the guard is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the emptied floating dock goes";
}

} // namespace
