// The tool palette: its sizes with and without the handle, hidden actions,
// separators, the handle drag that floats it out of a line dock, its setters'
// signals, the refused addItem and the delayed button menus.

#include "DockTestKit.h"

#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/ToolPalette.h"
#include "support/MessageCapture.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

using namespace Zelvo::GUI;
using DockTest::paletteWith;

namespace {

// Runs each test under the program's own style and keeps the two style metrics that the expected
// sizes are built from. Its helpers put a palette into the window, list its buttons and turn
// widget positions into window positions for the mouse events.
class ToolPaletteFixture : public DockTest::DockFixture {
protected:
    // The order matters: the metrics are read after the style is set, or the expected sizes would
    // belong to another style. The application takes over the style object, so nothing here
    // deletes it.
    void SetUp() override {
        DockFixture::SetUp();
        // The program's style gives the palette its handle rectangle.
        QApplication::setStyle(new Zelvo::Style::ZelvoStyle);
        m_frame = QApplication::style()->pixelMetric(QStyle::PM_ToolBarFrameWidth);
        m_handle = QApplication::style()->pixelMetric(QStyle::PM_ToolBarHandleExtent);
    }
    // The palette in the window at (10, 10), sized to its hint.
    ToolPalette* placed(ToolPalette* palette) {
        // Giving a widget a new parent hides it, so show() has to follow. The size hint is taken
        // once the window is up, and the events are run so that the buttons have their final
        // places when the caller measures them.
        palette->setParent(m_window.get());
        palette->move(10, 10);
        palette->show();
        showWindow();
        palette->resize(palette->sizeHint());
        QApplication::processEvents();
        return palette;
    }
    // Lists the buttons in layout order. The cast gives null for separators and other widgets,
    // which are left out, so an index here can differ from the layout's index.
    std::vector<QToolButton*> buttons(const ToolPalette* palette) const {
        std::vector<QToolButton*> out;
        for (int i = 0; i < palette->paletteLayout()->count(); ++i)
            if (auto* b = qobject_cast<QToolButton*>(palette->paletteLayout()->itemAt(i)->widget()))
                out.push_back(b);
        return out;
    }
    // Mouse events are sent to the native window, which then finds the widget under the point. The
    // handle is null until the window has been created, so showWindow() has to come first.
    QWindow* handleOf() const { return m_window->windowHandle(); }
    QPoint inWindow(const QWidget* w, const QPoint& p) const { return w->mapTo(m_window.get(), p); }

    int m_frame = 0;
    int m_handle = 0;
};

// One row of the size table: with or without the handle, and with how many actions that are all
// hidden.
struct EmptyCase {
    bool movable;
    int hiddenActions;
};

// Hidden actions must count for nothing, so a palette with two of them has the size of an empty
// one. With a frame of 1 and a handle of 8, say, the hint is 2 by 11 when movable and 2 by 2 when
// not.
TEST_F(ToolPaletteFixture, WithoutVisibleActionsThePaletteIsItsMarginsAndHandle) {
    const EmptyCase cases[] = {{true, 0}, {false, 0}, {true, 2}, {false, 2}};
    for (const EmptyCase& c : cases) {
        std::unique_ptr<ToolPalette> palette(paletteWith(c.hiddenActions));
        for (QAction* a : palette->actions())
            a->setVisible(false);
        palette->setMovable(c.movable);
        // The extra pixel is the spacing between the handle and the first item; it goes when the
        // handle goes.
        const int handle = c.movable ? m_handle + 1 : 0;
        EXPECT_EQ(palette->sizeHint(), QSize(2 * m_frame, 2 * m_frame + handle))
            << "movable " << c.movable << ", hidden actions " << c.hiddenActions;
        EXPECT_EQ(palette->minimumSizeHint().height(), 2 * m_frame + handle);
    }
}

TEST_F(ToolPaletteFixture, AHiddenActionsButtonGoesAndItsGapCloses) {
    ToolPalette* palette = placed(paletteWith(3));
    // Without the handle the first button starts right at the frame, which the check on its top
    // relies on.
    palette->setMovable(false);
    palette->resize(palette->sizeHint());
    QApplication::processEvents();
    const std::vector<QToolButton*> b = buttons(palette);
    ASSERT_EQ(b.size(), 3u);
    // These are copies, so they keep the old places while the layout moves the buttons.
    const QRect second = b[1]->geometry();
    const QRect third = b[2]->geometry();
    EXPECT_EQ(b[0]->geometry().top(), m_frame) << "the first button starts at the contents edge";
    const int tall = palette->sizeHint().height();

    palette->actions()[1]->setVisible(false);
    // Events are run twice: first so that the palette takes in the hidden action and offers a new
    // hint, then so that the layout places the buttons in the new size.
    QApplication::processEvents();
    palette->resize(palette->sizeHint());
    QApplication::processEvents();
    // isHidden() asks whether the button itself was hidden, not whether it can be seen on the
    // screen.
    EXPECT_TRUE(b[1]->isHidden());
    EXPECT_EQ(b[2]->geometry(), second) << "the third button moves into the gap";
    // The palette shrinks by one button and its gap. If the second button began at 30 and the
    // third at 55, the height falls by 25.
    EXPECT_EQ(palette->sizeHint().height(), tall - (third.top() - second.top()));

    // Showing the action again has to bring back the same rectangles, so hiding leaves no trace in
    // the layout.
    palette->actions()[1]->setVisible(true);
    QApplication::processEvents();
    palette->resize(palette->sizeHint());
    QApplication::processEvents();
    EXPECT_FALSE(b[1]->isHidden());
    EXPECT_EQ(b[1]->geometry(), second);
    EXPECT_EQ(b[2]->geometry(), third);
}

TEST_F(ToolPaletteFixture, TheFirstItemStartsOneSpacingAfterTheHandle) {
    for (bool movable : {true, false}) {
        std::unique_ptr<ToolPalette> owner(paletteWith(2));
        ToolPalette* palette = owner.get();
        palette->setMovable(movable);
        palette->resize(palette->sizeHint());
        // This palette is not shown, so no event lays it out; the layout is activated and given
        // its rectangle by hand.
        palette->paletteLayout()->activate();
        palette->paletteLayout()->setGeometry(palette->contentsRect());
        const QRect first = buttons(palette)[0]->geometry();
        EXPECT_EQ(first.top(), palette->contentsRect().top() + (movable ? m_handle + 1 : 0)) << movable;
    }
}

TEST_F(ToolPaletteFixture, ASeparatorSpansTheStripAndTurnsWithTheLine) {
    // A dock at the top lays its palettes out in a row, so the palette is expected to be
    // horizontal once it is added.
    auto* row = new LineDock(kDockAreaTop, m_window.get());
    row->setGeometry(0, 0, 400, 60);
    ToolPalette* palette = paletteWith(1);
    auto* separator = new QAction(palette);
    separator->setSeparator(true);
    palette->addAction(separator);
    palette->addAction(new QAction(QStringLiteral("Z"), palette));
    row->addWidget(palette);
    showWindow();
    QApplication::processEvents();
    EXPECT_EQ(palette->orientation(), Qt::Horizontal);
    auto* line = palette->findChild<ToolPaletteSeparator*>();
    ASSERT_NE(line, nullptr);
    const int e = QApplication::style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent);
    // The layout gets the contents rectangle directly, so the line can be measured against that
    // same rectangle, whatever size the dock gave the palette.
    palette->paletteLayout()->setGeometry(palette->contentsRect());
    // The line stands across the run of the buttons: in a row it is upright, as wide as the
    // style's separator extent and as high as the strip.
    EXPECT_EQ(line->frameShape(), QFrame::VLine);
    EXPECT_EQ(line->width(), e);
    EXPECT_EQ(line->height(), palette->contentsRect().height()) << "spans the strip";

    auto* column = new LineDock(kDockAreaLeft, m_window.get());
    column->setGeometry(0, 70, 60, 300);
    // Listens only from here on, so the turn made when the palette joined the row is not counted.
    // Leaving one dock and joining the other must together give one signal, not one for each step.
    QSignalSpy turned(palette, &ToolPalette::orientationChanged);
    row->removeWidget(palette);
    column->addWidget(palette);
    QApplication::processEvents();
    ASSERT_EQ(turned.count(), 1);
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    palette->paletteLayout()->setGeometry(palette->contentsRect());
    // The same separator widget is used again with the two measures swapped: its height is now the
    // style's extent and its width that of the column.
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->height(), e);
    EXPECT_EQ(line->width(), palette->contentsRect().width());
}

// The handle press and the drag that floats the palette.
class PaletteDrag : public ToolPaletteFixture {
protected:
    // The middle of the handle of an upright palette: past the frame, then half the handle down.
    // In a row the handle lies at the left, so the test with a row computes its own point.
    QPoint handlePoint(const ToolPalette* palette) const {
        return QPoint(palette->width() / 2, m_frame + m_handle / 2);
    }
    // The press takes a point inside a widget, but the moves and the release take window
    // positions, because the palette leaves its place during the drag and its own coordinates
    // would move with it.
    void press(const QWidget* w, const QPoint& p) { QTest::mousePress(handleOf(), Qt::LeftButton, Qt::NoModifier, inWindow(w, p)); }
    void moveTo(const QPoint& windowPos) { QTest::mouseMove(handleOf(), windowPos); }
    void release(const QPoint& windowPos) { QTest::mouseRelease(handleOf(), Qt::LeftButton, Qt::NoModifier, windowPos); }
    // Gives null while the palette sits in a line dock or directly in the window, so it also tells
    // whether the palette floats.
    FloatingDock* floatingOf(ToolPalette* palette) const { return qobject_cast<FloatingDock*>(palette->parentWidget()); }
};

TEST_F(PaletteDrag, TwentySixPixelsFromTheHandleFloatTheDockedPalette) {
    auto* line = new LineDock(kDockAreaLeft, m_window.get());
    line->setGeometry(20, 20, 60, 400);
    ToolPalette* palette = paletteWith(3);
    line->addWidget(palette);
    showWindow();
    QApplication::processEvents();
    // Guards the rest of the test: a press beside the handle would float nothing and the later
    // failures would mislead.
    ASSERT_TRUE(palette->isInHandle(palette->mapToGlobal(handlePoint(palette))));
    // Kept in window coordinates before the press; each later move is measured from this fixed
    // point.
    const QPoint start = inWindow(palette, handlePoint(palette));
    press(palette, handlePoint(palette));
    // The distance is the sum of both directions: 10 + 15 is 25, and one more pixel downwards
    // makes 26.
    moveTo(start + QPoint(10, 15));
    EXPECT_EQ(palette->parentWidget(), line) << "25 pixels do not float";
    moveTo(start + QPoint(10, 16));
    FloatingDock* floating = floatingOf(palette);
    ASSERT_NE(floating, nullptr) << "26 do";
    // Floating happens in the middle of the drag, so the new dock has to carry on moving with the
    // pointer, half see-through, until the button is released.
    EXPECT_TRUE(floating->isMoving());
    EXPECT_NEAR(floating->windowOpacity(), 0.75, 0.01);
    EXPECT_TRUE(floating->isVisible());
    // The rectangle the palette had, moved by the drag, grown by the dock's margins.
    const QRect inner = floating->geometry().marginsRemoved(floating->contentsMargins());
    // The floating dock is larger than the palette by its margins only, so the palette keeps the
    // size it had in the line.
    EXPECT_EQ(inner.size(), palette->size());
    release(start + QPoint(10, 16));
    EXPECT_FALSE(floating->isMoving());
    EXPECT_DOUBLE_EQ(floating->windowOpacity(), 1.0);
    // The guarded pointer turns null when the dock is destroyed, so it can be asked after the
    // deletion.
    QPointer<LineDock> old(line);
    QTest::qWait(1);
    // A deleteLater() is carried out only by certain turns of the event loop; this call does the
    // waiting ones now, so the check does not depend on the loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull()) << "the emptied line dock goes";
}

TEST_F(PaletteDrag, ARowFloatsTurnedAboutThePointer) {
    auto* line = new LineDock(kDockAreaTop, m_window.get());
    line->setGeometry(20, 20, 400, 50);
    ToolPalette* palette = paletteWith(4);
    line->addWidget(palette);
    showWindow();
    QApplication::processEvents();
    ASSERT_EQ(palette->orientation(), Qt::Horizontal);
    // The grip of a row: half the handle in from the left, at mid height.
    const QPoint grip(m_frame + m_handle / 2, palette->height() / 2);
    ASSERT_TRUE(palette->isInHandle(palette->mapToGlobal(grip)));
    // Position, size and grip are read before the press, because the palette has another parent,
    // place and shape once it floats.
    const QPoint topLeft = palette->mapToGlobal(QPoint(0, 0));
    const QSize size = palette->size();
    const QPoint pressed = palette->mapToGlobal(grip);
    // 20 + 6 is 26, just enough to float with a single move.
    const QPoint drag(20, 6);
    press(palette, grip);
    moveTo(inWindow(palette, grip) + drag);
    FloatingDock* floating = floatingOf(palette);
    ASSERT_NE(floating, nullptr);
    // The moved row's bottom edge lies as far below the pointer as the new
    // column's left edge lies left of it, and its left edge as far left as
    // the column's top edge lies above.
    const QPoint current = pressed + drag;
    // Example: a row at (20, 20) of 100 by 30, gripped at (25, 35). The pointer ends at (45, 41),
    // the moved row's bottom is 55 and its left edge 40. So the column starts 55 - 41 = 14 to the
    // left of the pointer and 45 - 40 = 5 above it, at (31, 36). The -1 is there because a QRect's
    // bottom is its last row, not the one after it.
    const int bottom = topLeft.y() + drag.y() + size.height() - 1;
    const int left = topLeft.x() + drag.x();
    const QRect turned(current.x() - (bottom - current.y()), current.y() - (current.x() - left), size.height(),
                       size.width());
    const QRect outer = turned.marginsAdded(floating->contentsMargins());
    // The corner and the width are compared, but not the height.
    EXPECT_EQ(floating->geometry().topLeft(), outer.topLeft());
    EXPECT_EQ(floating->width(), outer.width());
    // Its length is the column's own: the row's width does not carry over.
    EXPECT_EQ(palette->orientation(), Qt::Vertical);
    release(inWindow(palette, grip) + drag);
}

// Two reasons not to float, one after the other: first the press is on the handle but the palette
// is a plain child of the window, then it sits in a line dock but the press misses the handle.
// Both drags go well past 26 pixels, so distance is not what stops them.
TEST_F(PaletteDrag, APressOffTheHandleOrOutsideALineDockFloatsNothing) {
    ToolPalette* palette = placed(paletteWith(3));
    const QPoint start = inWindow(palette, handlePoint(palette));
    press(palette, handlePoint(palette));
    moveTo(start + QPoint(30, 30));
    moveTo(start + QPoint(60, 60));
    release(start + QPoint(60, 60));
    EXPECT_EQ(palette->parentWidget(), m_window.get()) << "outside a line dock the drag start is dropped";

    auto* line = new LineDock(kDockAreaLeft, m_window.get());
    line->setGeometry(200, 20, 60, 400);
    line->addWidget(palette);
    QApplication::processEvents();
    const QPoint below(palette->width() / 2, palette->height() - 1);  // the bottom margin, off the handle
    // Makes sure that the second half really presses beside the handle.
    ASSERT_FALSE(palette->isInHandle(palette->mapToGlobal(below)));
    const QPoint from = inWindow(palette, below);
    press(palette, below);
    // 40 pixels, more than enough to float if the press had counted.
    moveTo(from + QPoint(0, 40));
    release(from + QPoint(0, 40));
    EXPECT_EQ(palette->parentWidget(), line);
}

// For each setter a value that changes nothing must stay silent, and one that does must signal
// once. The new icon size and button style must also reach the buttons that already exist.
TEST_F(ToolPaletteFixture, SettersSignalOnlyRealChanges) {
    std::unique_ptr<ToolPalette> palette(paletteWith(2));
    QSignalSpy icons(palette.get(), &ToolPalette::iconSizeChanged);
    QSignalSpy styles(palette.get(), &ToolPalette::toolButtonStyleChanged);
    QSignalSpy movable(palette.get(), &ToolPalette::movableChanged);
    const QSize before = palette->iconSize();
    // A size with a negative side is refused: no signal, and the old size stays.
    palette->setIconSize(QSize(-1, 16));
    EXPECT_EQ(icons.count(), 0);
    EXPECT_EQ(palette->iconSize(), before);
    palette->setIconSize(before);
    EXPECT_EQ(icons.count(), 0);
    palette->setIconSize(QSize(16, 16));
    EXPECT_EQ(icons.count(), 1);
    for (QToolButton* b : buttons(palette.get()))
        EXPECT_EQ(b->iconSize(), QSize(16, 16));

    palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The second call sets what is already there, so the count stays at 1.
    palette->setToolButtonStyle(Qt::ToolButtonTextOnly);
    EXPECT_EQ(styles.count(), 1);
    for (QToolButton* b : buttons(palette.get()))
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextOnly);

    palette->setMovable(true);
    EXPECT_EQ(movable.count(), 0) << "movable from the start";
    palette->setMovable(false);
    EXPECT_EQ(movable.count(), 1);
}

TEST_F(ToolPaletteFixture, ActionsGoInAtTheirIndexAndAddItemIsRefused) {
    std::unique_ptr<ToolPalette> palette(paletteWith(3));
    auto* late = new QAction(QStringLiteral("late"), palette.get());
    palette->QWidget::addAction(late);
    // An index past the end puts the button last: with three items present, 100 becomes position 3
    // and the count 4.
    palette->paletteLayout()->insertAction(100, late);
    ASSERT_EQ(palette->paletteLayout()->count(), 4);
    EXPECT_EQ(palette->paletteLayout()->itemAt(3)->widget(), palette->widgetForAction(late));
    EXPECT_NE(palette->widgetForAction(late), nullptr);
    // A null action is ignored and adds no empty item.
    palette->paletteLayout()->insertAction(0, nullptr);
    EXPECT_EQ(palette->paletteLayout()->count(), 4);

    // Collects the warnings of the palette's logging category from here on, so that the single
    // refusal can be counted and its text compared.
    ZelvoTest::MessageCapture capture("zelvo.gui.toolpalette", QtWarningMsg);
    auto* stray = new QWidget;
    // Items go in through actions only. The layout refuses a bare item, keeps its count and says
    // so in a warning; the test deletes the widget itself.
    palette->paletteLayout()->addItem(new QWidgetItem(stray));
    EXPECT_EQ(palette->paletteLayout()->count(), 4);
    ASSERT_EQ(capture.count(), 1);
    EXPECT_EQ(capture.messages().front(), QStringLiteral("ToolPaletteLayout::addItem(): please use addAction() instead"));
    delete stray;

    // Removing an action takes its button away.
    QPointer<QWidget> button = palette->widgetForAction(late);
    palette->removeAction(late);
    EXPECT_EQ(palette->paletteLayout()->count(), 3);
    // The action loses its button at once, but the widget lives on until the deferred deletes run,
    // which is why the guarded pointer is asked only after them.
    EXPECT_EQ(palette->widgetForAction(late), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(button.isNull());
}

// Checks both directions: hiding the palette clears the check mark, and triggering the cleared
// action shows the palette again.
TEST_F(ToolPaletteFixture, TheToggleActionFollowsTheVisibility) {
    ToolPalette* palette = placed(paletteWith(1));
    QAction* toggle = palette->toggleViewAction();
    EXPECT_TRUE(toggle->isChecked());
    palette->hide();
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(palette->isVisible());
}

TEST_F(ToolPaletteFixture, AButtonMenuPopsAfterTheStyleDelayInsideTheScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    std::unique_ptr<ToolPalette> owner(paletteWith(1));
    ToolPalette* palette = owner.get();
    auto* withMenu = new QAction(QStringLiteral("M"), palette);
    auto* menu = new QMenu;
    // An action does not take over the menu set on it, so the menu needs an owner of its own.
    std::unique_ptr<QMenu> menuOwner(menu);
    // The wide entry and the five below it make a menu that has no room beyond a button in the
    // screen's corner, so it has to be shifted or opened another way to fit.
    QAction* choice = menu->addAction(QStringLiteral("a long menu entry to make the menu wide"));
    for (int i = 0; i < 5; ++i)
        menu->addAction(QStringLiteral("entry %1").arg(i));
    withMenu->setMenu(menu);
    palette->addAction(withMenu);
    palette->setParent(m_window.get());
    // The palette stands at the screen's bottom right corner.
    m_window->setGeometry(screen.right() - 120, screen.bottom() - 140, 100, 120);
    palette->move(0, 0);
    showWindow();
    palette->resize(palette->sizeHint());
    QApplication::processEvents();
    auto* button = qobject_cast<QToolButton*>(palette->widgetForAction(withMenu));
    ASSERT_NE(button, nullptr);
    const int delay = QApplication::style()->styleHint(QStyle::SH_ToolButton_PopupDelay, nullptr, button);
    // With a delay of 0 the check halfway through would make no sense.
    ASSERT_GT(delay, 0);

    QSignalSpy triggered(palette, &ToolPalette::actionTriggered);
    QElapsedTimer clock;
    // Stays at -1 until the menu is first seen, which also marks that it has not opened yet.
    qint64 shownAt = -1;
    QRect shownGeometry;
    QTimer probe;
    probe.setInterval(5);
    // Should the menu run an event loop of its own, the test function stands still until the menu
    // closes. The timer goes on firing in that loop, so the probe records the menu's place, picks
    // an entry and closes it from there.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // Acts only on the first sighting, so the entry is triggered once.
            if (shownAt < 0) {
                shownAt = clock.elapsed();
                shownGeometry = popup->geometry();
                menu->setActiveAction(choice);
                choice->trigger();
                menu->hide();
            }
        }
    });
    probe.start();
    // Started just before the press, so the measured time covers the whole delay.
    clock.start();
    QTest::mousePress(handleOf(), Qt::LeftButton, Qt::NoModifier, inWindow(button, button->rect().center()));
    QTest::qWait(delay / 2);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "not before the delay";
    // The limit grows with the style's delay and has two seconds to spare: a delay of 600 ms would
    // allow 3800 ms.
    ASSERT_TRUE(DockTest::waitFor([&] { return shownAt >= 0; }, 3 * delay + 2000));
    QTest::mouseRelease(handleOf(), Qt::LeftButton, Qt::NoModifier, inWindow(button, button->rect().center()));
    // The 20 ms allow for a timer that fires a little early.
    EXPECT_GE(shownAt, delay - 20);
    EXPECT_TRUE(screen.contains(shownGeometry)) << "menu at " << shownGeometry.x() << "," << shownGeometry.y() << " "
                                                << shownGeometry.width() << "x" << shownGeometry.height();
    ASSERT_EQ(triggered.count(), 1);
    // The palette reports the chosen menu entry, not the action that carries the menu.
    EXPECT_EQ(triggered.at(0).at(0).value<QAction*>(), choice);
    EXPECT_FALSE(button->isDown()) << "the menu's closing lifts the button";
}

// One spot of the window on the screen and the side on which the menu must open there.
struct MenuPlaceCase {
    const char* name;
    bool row;          // a row palette in a top line, else a column in a left line
    QPoint windowAt;   // relative to the screen's available area (negative: from its right or bottom)
    char side;         // where the menu opens: 'b'elow, 'a'bove, 'r'ight, 'l'eft
};

TEST_F(ToolPaletteFixture, AButtonMenuOpensOnTheSideThatFits) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is 80 by 80, so at 90 pixels from the bottom or right edge about 10 pixels are
    // left beyond it, too few for the menu, which then has to open on the opposite side.
    const MenuPlaceCase cases[] = {
        {"row near the top", true, QPoint(100, 0), 'b'},
        {"row near the bottom", true, QPoint(100, -90), 'a'},
        {"column near the left", false, QPoint(0, 100), 'r'},
        {"column near the right", false, QPoint(-90, 100), 'l'},
    };
    for (const MenuPlaceCase& c : cases) {
        // Each case gets a fresh window; deleting the old one takes its dock and palette with it.
        m_window.reset(new QWidget);
        // A negative offset counts from the right or bottom edge, while zero or more counts from
        // the left or top. With a bottom edge at 1000, an offset of -90 puts the window's top at
        // 910.
        const QPoint origin(c.windowAt.x() < 0 ? screen.right() + c.windowAt.x() : screen.left() + c.windowAt.x(),
                            c.windowAt.y() < 0 ? screen.bottom() + c.windowAt.y() : screen.top() + c.windowAt.y());
        m_window->setGeometry(QRect(origin, QSize(80, 80)));
        auto* line = new LineDock(c.row ? kDockAreaTop : kDockAreaLeft, m_window.get());
        line->setGeometry(0, 0, 80, 80);
        ToolPalette* palette = paletteWith(0);
        // Without the handle the menu button is the first and only thing in the palette.
        palette->setMovable(false);
        auto* withMenu = new QAction(QStringLiteral("M"), palette);
        QMenu menu;
        for (int i = 0; i < 4; ++i)
            menu.addAction(QStringLiteral("menu entry %1").arg(i));
        withMenu->setMenu(&menu);
        palette->addAction(withMenu);
        line->addWidget(palette);
        showWindow();
        QApplication::processEvents();
        auto* button = qobject_cast<QToolButton*>(palette->widgetForAction(withMenu));
        ASSERT_NE(button, nullptr) << c.name;
        // The menu opens at the press itself, so this test does not wait for the style's delay.
        button->setPopupMode(QToolButton::InstantPopup);
        QRect shown;
        // Has to be queued before the press: the press does not return until the menu is closed,
        // and this callback, run inside the menu's loop, is what closes it.
        QTimer::singleShot(0, [&] {
            // A failed ASSERT leaves only this callback. The rectangle then stays invalid, and the
            // ASSERT after the release ends the test.
            ASSERT_TRUE(DockTest::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
            shown = QApplication::activePopupWidget()->geometry();
            QApplication::activePopupWidget()->hide();
        });
        QTest::mousePress(handleOf(), Qt::LeftButton, Qt::NoModifier, inWindow(button, button->rect().center()));
        QTest::mouseRelease(handleOf(), Qt::LeftButton, Qt::NoModifier, inWindow(button, button->rect().center()));
        ASSERT_TRUE(shown.isValid()) << c.name;
        const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
        // A QRect's right and bottom are its last pixels. A button 24 high at y = 100 has its
        // bottom at 123, so a menu below it starts at 124. Above and to the right the menu shares
        // the button's edge pixels; below and to the left it starts just past them.
        switch (c.side) {
        case 'b': EXPECT_EQ(shown.top(), b.bottom() + 1) << c.name; break;
        case 'a': EXPECT_EQ(shown.bottom(), b.top()) << c.name; break;
        case 'r': EXPECT_EQ(shown.left(), b.right()) << c.name; break;
        case 'l': EXPECT_EQ(shown.right(), b.left() - 1) << c.name; break;
        }
        EXPECT_TRUE(screen.contains(shown)) << c.name;
        // Deletes the palette and its action while the menu they point to still exists; the menu
        // goes at the end of the loop body.
        m_window.reset();
    }
}

} // namespace
