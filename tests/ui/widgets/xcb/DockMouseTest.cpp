// The docks under the real pointer of the X display: the held button handed
// to another widget (also in another window), a palette's handle dragged out
// of a line dock into a floating dock that follows the same drag and is
// dropped on another line dock, a floating dock moved by its palette and
// resized by its edge, and split handles dragged between panels.

#include "ui/widgets/DockTestKit.h"

#include "ui/style/ZelvoStyle.h"
#include "ui/widgets/DockModel.h"

#include <QCursor>
#include <QPointer>

using namespace Zelvo::GUI;
using DockTest::paletteWith;
using DockTest::waitFor;

namespace {

// Counts the mouse moves and releases a widget receives.
class MouseLog : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0, moves = 0, releases = 0;
    QPoint lastMove;

protected:
    void mousePressEvent(QMouseEvent* e) override {
        ++presses;
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        ++moves;
        lastMove = e->pos();
        e->accept();
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        ++releases;
        e->accept();
    }
};

class DockMouse : public DockTest::DockFixture {
protected:
    void SetUp() override {
        DockFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    }
    // Shows the window and waits until X has mapped it where Qt put it.
    void shownAt(QWidget* window, const QRect& geometry) {
        window->setGeometry(geometry);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        ASSERT_TRUE(waitFor([&] { return window->windowHandle()->mapToGlobal(QPoint(0, 0)) == geometry.topLeft(); }, 3000));
        QApplication::processEvents();
    }
    QWindow* main() const { return m_window->windowHandle(); }
    QPoint at(const QWidget* w, const QPoint& p) const { return w->mapTo(w->window(), p); }
};

TEST_F(DockMouse, TheHeldButtonGoesToTheWidgetItWasHandedTo) {
    for (bool otherWindow : {false, true}) {
        m_window.reset(new QWidget);
        auto* a = new MouseLog(m_window.get());
        a->setGeometry(10, 10, 100, 100);
        std::unique_ptr<QWidget> second(otherWindow ? new QWidget : nullptr);
        auto* b = new MouseLog(otherWindow ? second.get() : m_window.get());
        b->setGeometry(otherWindow ? QRect(10, 10, 100, 100) : QRect(150, 10, 100, 100));
        shownAt(m_window.get(), QRect(100, 100, 300, 200));
        if (second)
            shownAt(second.get(), QRect(500, 100, 300, 200));
        QTest::mousePress(main(), Qt::LeftButton, Qt::NoModifier, at(a, QPoint(50, 50)));
        ASSERT_EQ(a->presses, 1);
        setButtonDownWidget(b);
        QTest::mouseMove(main(), at(a, QPoint(60, 55)));
        QTest::mouseMove(main(), at(a, QPoint(70, 60)));
        QTest::mouseRelease(main(), Qt::LeftButton, Qt::NoModifier, at(a, QPoint(70, 60)));
        EXPECT_EQ(a->moves, 0) << "other window " << otherWindow;
        EXPECT_EQ(a->releases, 0) << "other window " << otherWindow;
        EXPECT_EQ(b->moves, 2) << "other window " << otherWindow;
        EXPECT_EQ(b->releases, 1) << "other window " << otherWindow;
        // Positions arrive in the receiver's own coordinates.
        EXPECT_EQ(b->lastMove, b->mapFromGlobal(a->mapToGlobal(QPoint(70, 60))));
        m_window.reset();
    }
}

TEST_F(DockMouse, AHandleDraggedOutFloatsFollowsTheDragAndDocksOnAnotherLine) {
    QApplication::setStyle(new Zelvo::Style::ZelvoStyle);  // a style that gives the palette its handle
    auto* from = new LineDock(kDockAreaLeft, m_window.get());
    from->setGeometry(10, 10, 60, 380);
    auto* to = new LineDock(kDockAreaRight, m_window.get());
    to->setGeometry(420, 10, 60, 380);
    ToolPalette* palette = paletteWith(3, "Travelling");
    ToolPalette* resident = paletteWith(2, "Resident");
    from->addWidget(palette);
    to->addWidget(resident);
    shownAt(m_window.get(), QRect(100, 100, 500, 400));
    const int handleY = palette->contentsRect().top() + 2;
    const QPoint grip = at(palette, QPoint(palette->width() / 2, handleY));
    ASSERT_TRUE(palette->isInHandle(m_window->mapToGlobal(grip)));

    QTest::mousePress(main(), Qt::LeftButton, Qt::NoModifier, grip);
    QTest::mouseMove(main(), grip + QPoint(20, 10));
    auto* floating = qobject_cast<FloatingDock*>(palette->parentWidget());
    ASSERT_NE(floating, nullptr);
    const QPoint born = floating->pos();
    QTest::mouseMove(main(), grip + QPoint(60, 30));
    EXPECT_EQ(floating->pos(), born + QPoint(40, 20)) << "the same drag moves the new dock";
    EXPECT_TRUE(floating->isMoving());

    // Over the other line, below its palette: the overlay marks the zone.
    const QPoint over = at(to, QPoint(20, resident->geometry().bottom() - 2));
    QTest::mouseMove(main(), over);
    ASSERT_TRUE(DockList::instance()->target());
    EXPECT_EQ(DockList::instance()->target()->dock, to);
    EXPECT_TRUE(to->overlay()->isVisible());
    QPointer<FloatingDock> gone(floating);
    QTest::mouseRelease(main(), Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_EQ(palette->parentWidget(), to);
    EXPECT_EQ(to->lineLayout()->indexOf(palette), 1);
    EXPECT_FALSE(to->overlay()->isVisible());
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
}

TEST_F(DockMouse, AFloatingDockMovesByItsPalettesHandle) {
    QApplication::setStyle(new Zelvo::Style::ZelvoStyle);
    auto* floating = new FloatingDock(m_window.get());
    ToolPalette* palette = paletteWith(2);
    floating->addWidget(palette);
    shownAt(m_window.get(), QRect(100, 100, 300, 300));
    floating->setGeometry(500, 200, 60, 120);
    floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    ASSERT_TRUE(waitFor([&] { return floating->windowHandle()->mapToGlobal(QPoint(0, 0)) == floating->pos(); }));
    QApplication::processEvents();
    QWindow* window = floating->windowHandle();
    const QPoint grip = palette->mapTo(floating, QPoint(palette->width() / 2, palette->contentsRect().top() + 2));
    const QPoint start = floating->pos();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_TRUE(floating->isMoving());
    EXPECT_NEAR(floating->windowOpacity(), 0.75, 0.01);
    QTest::mouseMove(window, grip + QPoint(30, 20));
    EXPECT_EQ(floating->pos(), start + QPoint(30, 20));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, grip + QPoint(30, 20));
    EXPECT_FALSE(floating->isMoving());
    EXPECT_NEAR(floating->windowOpacity(), 1.0, 0.01);
    EXPECT_EQ(palette->parentWidget(), floating) << "dropped over nothing it stays floating";
    EXPECT_EQ(floating->shadow()->geometry(), floating->geometry().marginsAdded(floating->shadow()->contentsMargins()));
}

TEST_F(DockMouse, TheLeftEdgeStopsAtTheMinimumWidthAndThePointerStaysOnIt) {
    auto* floating = new FloatingDock(m_window.get());
    auto* content = new QWidget;
    content->setMinimumSize(80, 40);
    content->resize(200, 100);
    floating->addWidget(content);
    shownAt(m_window.get(), QRect(100, 100, 300, 300));
    floating->setGeometry(500, 200, 200, 100);
    floating->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(floating));
    ASSERT_TRUE(waitFor([&] { return floating->windowHandle()->mapToGlobal(QPoint(0, 0)) == QPoint(500, 200); }));
    QApplication::processEvents();
    const int minimum = floating->minimumWidth();
    ASSERT_LT(minimum, 150);
    const QRect before = floating->geometry();
    QWindow* window = floating->windowHandle();
    QCursor::setPos(QPoint(501, 250));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(1, 50));
    ASSERT_EQ(floating->resizeEdges(), FloatingDock::kEdgeLeft);
    QTest::mouseMove(window, QPoint(151, 50));
    EXPECT_EQ(floating->width(), minimum);
    EXPECT_EQ(floating->geometry().right(), before.right()) << "the right edge stays";
    const QPoint expected(floating->x() + 1, 250);
    EXPECT_TRUE(waitFor([&] { return QCursor::pos() == expected; }))
        << "pointer at " << QCursor::pos().x() << "," << QCursor::pos().y();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, floating->mapFromGlobal(expected));
    EXPECT_EQ(floating->resizeEdges(), 0);
}

TEST_F(DockMouse, ASplitHandleFollowsFromFourPixelsUpToThePanelsMaximum) {
    auto* line = new LineDock(kDockAreaLeft, m_window.get());
    line->setGeometry(10, 10, 120, 360);
    auto* upper = new QWidget;
    upper->resize(100, 50);
    upper->setMaximumHeight(120);
    auto* lower = new QWidget;
    lower->resize(100, 50);
    lower->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    line->addWidget(upper);
    line->addWidget(lower);
    shownAt(m_window.get(), QRect(100, 100, 300, 400));
    ASSERT_EQ(upper->height(), 50);
    ASSERT_EQ(line->lineLayout()->handles().count(0), 1u);
    const QPoint handle = at(line, QPoint(40, upper->geometry().bottom() + 1));
    const QPoint handleGlobal = m_window->mapToGlobal(handle);
    QCursor::setPos(handleGlobal);
    QTest::mousePress(main(), Qt::LeftButton, Qt::NoModifier, handle);
    ASSERT_TRUE(line->lineLayout()->isDragging());
    QTest::mouseMove(main(), handle + QPoint(0, 3));
    QApplication::processEvents();
    EXPECT_EQ(upper->height(), 50) << "three pixels do nothing";
    QTest::mouseMove(main(), handle + QPoint(0, 4));
    QApplication::processEvents();
    EXPECT_EQ(upper->height(), 54);
    EXPECT_EQ(lower->geometry().bottom(), 359) << "the panel after the handle takes the rest";
    QTest::mouseMove(main(), handle + QPoint(0, 104));
    QApplication::processEvents();
    EXPECT_EQ(upper->height(), 120) << "stops at the maximum";
    EXPECT_TRUE(waitFor([&] { return QCursor::pos() == handleGlobal + QPoint(0, 70); }))
        << "pointer at " << QCursor::pos().x() << "," << QCursor::pos().y();
    QTest::mouseRelease(main(), Qt::LeftButton, Qt::NoModifier, handle + QPoint(0, 70));
    EXPECT_FALSE(line->lineLayout()->isDragging());
    EXPECT_EQ(upper->height(), 120);
}

} // namespace
