// The frameless option dialog under the real pointer of the X display: the
// grip cursor where the pointer rests, a resize that a size limit stops with
// the pointer put back on the edge, and maximize and restore.

#include "support/WidgetApplication.h"
#include "support/WidgetWait.h"

#include "ui/widgets/FileOptionsDialog.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Zelvo::GUI::FileOptionsDialog;

using TestSupport::waitFor;

class FrameMouse : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::widgetApplication();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }

    // A shown dialog at a known place, its window really mapped there and
    // raised above what other programs on the display may have opened.
    static void showAt(FileOptionsDialog& dialog, const QRect& geometry) {
        dialog.setGeometry(geometry);
        dialog.show();
        dialog.raise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(waitFor([&] { return dialog.geometry() == geometry; }));
        ASSERT_TRUE(waitFor([&] { return dialog.windowHandle()->mapToGlobal(QPoint(0, 0)) == geometry.topLeft(); }));
    }
};

TEST_F(FrameMouse, ThePointerOnTheLeftBandOfAResizableFrameShowsTheHorizontalGrip) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable);
    showAt(dialog, QRect(1100, 800, 400, 300));
    QCursor::setPos(dialog.mapToGlobal(QPoint(200, 150)));
    EXPECT_TRUE(waitFor([&] { return dialog.cursor().shape() == Qt::ArrowCursor; }));
    QCursor::setPos(dialog.mapToGlobal(QPoint(5, 150)));
    EXPECT_TRUE(waitFor([&] { return dialog.cursor().shape() == Qt::SizeHorCursor; }))
        << "cursor " << dialog.cursor().shape();
    EXPECT_EQ(dialog.resizeEdge(), FileOptionsDialog::EdgeLeft);
    QCursor::setPos(dialog.mapToGlobal(QPoint(200, 6)));
    EXPECT_TRUE(waitFor([&] { return dialog.cursor().shape() == Qt::SizeVerCursor; }));
}

TEST_F(FrameMouse, ALeftEdgeDraggedPastTheMinimumWidthStopsAndThePointerStaysOnIt) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable);
    dialog.setMinimumWidth(300);
    showAt(dialog, QRect(1100, 800, 400, 300));
    QWindow* window = dialog.windowHandle();
    QCursor::setPos(QPoint(1105, 950));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 150));
    // 150 to the right would leave 250; the minimum keeps 300.
    QTest::mouseMove(window, QPoint(155, 150));
    EXPECT_EQ(dialog.width(), 300);
    EXPECT_EQ(dialog.geometry().right(), 1499) << "the right edge moved";
    EXPECT_EQ(dialog.x(), 1200);
    EXPECT_TRUE(waitFor([] { return QCursor::pos() == QPoint(1205, 950); }))
        << "pointer at " << QCursor::pos().x() << "," << QCursor::pos().y();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 150));
}

TEST_F(FrameMouse, ARightEdgeGrowsAndShrinksFreelyWithinItsLimits) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable);
    dialog.setMinimumSize(200, 150);
    dialog.setMaximumSize(600, 500);
    showAt(dialog, QRect(900, 800, 400, 300));
    QWindow* window = dialog.windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(385, 150));
    QTest::mouseMove(window, QPoint(435, 150));
    EXPECT_EQ(dialog.geometry(), QRect(900, 800, 450, 300));
    QTest::mouseMove(window, QPoint(735, 150));  // 300 more: the maximum stops it
    EXPECT_EQ(dialog.geometry(), QRect(900, 800, 600, 300));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(735, 150));
}

TEST_F(FrameMouse, MaximizeThenRestoreGivesTheOldGeometryBack) {
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::FrameMovable | FileOptionsDialog::FrameResizable |
                                          FileOptionsDialog::FrameMaximizeButton);
    showAt(dialog, QRect(1110, 820, 420, 280));
    dialog.maximizeButton()->click();
    const QRect maximized = QGuiApplication::primaryScreen()->availableGeometry().adjusted(3, 3, 20, 20);
    EXPECT_TRUE(waitFor([&] { return dialog.geometry() == maximized; }));
    dialog.maximizeButton()->click();
    EXPECT_TRUE(waitFor([&] { return dialog.geometry() == QRect(1110, 820, 420, 280); }));
    EXPECT_FALSE(dialog.isFrameMaximized());
}

} // namespace
