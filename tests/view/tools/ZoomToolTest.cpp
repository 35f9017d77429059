// The magnifier in a shown window: a short drag is a click that steps the
// zoom at the release; a longer one draws the rubber band, whose release
// fits that part of the image (cut to the image, nothing when it misses it,
// at most 6400 %); Alt zooms out without a band; Control pans until the
// button comes up; Escape abandons the band; a missing cursor picture gives
// the arrow and one critical line.

#include "ToolWindow.h"

#include "support/MessageCapture.h"
#include "view/tools/ZoomTool.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ToolTest;
using Zelvo::DataView::ToolCursors;
using Zelvo::DataView::ZoomTool;

namespace {

void expectNear(const DPoint& a, const DPoint& b, double tolerance) {
    EXPECT_NEAR(a.x(), b.x(), tolerance);
    EXPECT_NEAR(a.y(), b.y(), tolerance);
}

Zelvo::Detail::RectT<double> bandBounds(ZoomTool& tool) { return tool.Band().GetBounds(); }

// The zoom FitRect2Viewport gives an image rectangle in the window's view:
// the smaller of the two ratios, at most 64, rounded to thousandths.
double fittedZoom(const Zelvo::DataView::ImageWindow& window, const IRect& image) {
    const Zelvo::ISize view = window.GetActiveViewport()->GetSize();
    const double z = std::min(double(view.width()) / image.width(), double(view.height()) / image.height());
    return std::round(std::min(z, 64.0) * 1000.0) / 1000.0;
}

} // namespace

TEST(ZoomTool, ATenPixelDragIsAClickThatStepsTheZoomAtTheRelease) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(1.0);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomIn)));
    const QPoint end(210, 150);
    const DPoint under = w.imageAt(end);
    w.press(QPoint(200, 150));
    w.move(QPoint(205, 155));
    w.move(end);
    EXPECT_FALSE(tool.IsBandShown());
    w.release(end);
    EXPECT_FALSE(tool.IsBandShown());
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 1.25);
    expectNear(w.window->MapPointFromImage(under), DPoint(end), 0.5);
}

TEST(ZoomTool, A25By3DragShowsThatBandAndItsReleaseFitsThatPart) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(1.0);
    const QImage before = w.grabbed();
    w.press(QPoint(100, 100));
    w.move(QPoint(125, 103));
    ASSERT_TRUE(tool.IsBandShown());
    EXPECT_EQ(tool.BandViewport(), w.window->GetActiveViewport());
    EXPECT_EQ(bandBounds(tool), Zelvo::Detail::RectT<double>(100, 100, 125, 103));

    // The stripe outline on the band's edge pixels, nothing around it.
    const QImage shown = w.grabbed();
    int outline = 0;
    for (int x = 100; x < 125; ++x)
        outline += shown.pixel(x, 100) != before.pixel(x, 100);
    EXPECT_GT(outline, 5);
    for (int x = 90; x < 135; ++x) {
        EXPECT_EQ(shown.pixel(x, 97), before.pixel(x, 97)) << x;
        EXPECT_EQ(shown.pixel(x, 106), before.pixel(x, 106)) << x;
    }

    const IRect part = w.window->MapRectToImage(IRect(100, 100, 125, 103));
    w.release(QPoint(125, 103));
    EXPECT_FALSE(tool.IsBandShown());
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), fittedZoom(*w.window, part));
    const DPoint centre((part.left + part.right) / 2.0, (part.top + part.bottom) / 2.0);
    expectNear(w.window->GetImagePivot(), centre, 0.5);
}

TEST(ZoomTool, TheFitOfATinyBandStopsAt6400Percent) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(8.0);
    w.press(QPoint(100, 100));
    w.move(QPoint(125, 103));
    ASSERT_TRUE(tool.IsBandShown());
    w.release(QPoint(125, 103));
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 64.0);
}

TEST(ZoomTool, ABandHalfOutsideTheImageIsCutToItOneWhollyOutsideFitsNothing) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    // 3000 x 2000 at a tenth: 300 x 200 in the middle of the view.
    w.view(0.1);
    const IRect image = w.window->MapRectFromImage(w.window->GetBaseImageRect());
    ASSERT_GT(image.left, 40);
    ASSERT_GT(image.top, 40);

    // Wholly outside, left of the image: nothing moves.
    const double zoom = w.window->GetImageZoom();
    const DPoint pivot = w.window->GetImagePivot();
    w.press(QPoint(5, image.top + 10));
    w.move(QPoint(image.left - 5, image.top + 40));
    ASSERT_TRUE(tool.IsBandShown());
    w.release(QPoint(image.left - 5, image.top + 40));
    EXPECT_FALSE(tool.IsBandShown());
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), zoom);
    EXPECT_EQ(w.window->GetImagePivot(), pivot);

    // Across the right edge: the part inside is fitted.
    const QPoint a(image.right - 40, image.top + 20), b(image.right + 60, image.top + 70);
    const IRect inside = w.window->MapRectToImage(IRect(a.x(), a.y(), image.right, b.y()));
    w.press(a);
    w.move(b);
    w.release(b);
    // The uncut band would fit a part twice as wide, at a smaller zoom.
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), fittedZoom(*w.window, inside));
    // At the image's edge the view stops there; the part is in view.
    const Zelvo::Detail::RectT<double> shown = w.window->GetVisibleImageRect(true);
    EXPECT_LE(shown.left, inside.left + 1.0);
    EXPECT_LE(shown.top, inside.top + 1.0);
    EXPECT_GE(shown.right, inside.right - 1.0);
    EXPECT_GE(shown.bottom, inside.bottom - 1.0);
}

TEST(ZoomTool, AltDrawsNoBandAndZoomsOutAtTheRelease) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(1.0);
    w.keyPress(Qt::Key_Alt);
    EXPECT_TRUE(tool.IsZoomOut());
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomOut)));
    w.press(QPoint(200, 150), Qt::LeftButton, Qt::AltModifier);
    w.move(QPoint(260, 200));
    EXPECT_FALSE(tool.IsBandShown());
    w.release(QPoint(260, 200), Qt::LeftButton, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 0.66);
    w.keyRelease(Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(tool.IsZoomOut());
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomIn)));
}

TEST(ZoomTool, AltClickAtTheMinimumChangesNothingAndShowsZoomNone) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(0.01);
    w.keyPress(Qt::Key_Alt);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kZoomNone)));
    w.press(QPoint(200, 150), Qt::LeftButton, Qt::AltModifier);
    w.release(QPoint(200, 150), Qt::LeftButton, Qt::AltModifier);
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 0.01);
    w.keyRelease(Qt::Key_Alt, Qt::AltModifier);
}

TEST(ZoomTool, ControlBeforeThePressPansUntilTheButtonComesUp) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(2.0);
    w.deferred->clear();
    const DPoint start = w.window->GetImagePivot();
    w.keyPress(Qt::Key_Control);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kHandOpen)));
    w.press(QPoint(200, 150), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(sameCursor(w.gpu()->cursor(), tool.Cursor(ToolCursors::kHandClose)));
    w.move(QPoint(240, 150));
    expectNear(w.window->GetImagePivot(), start + DPoint(-20.0, 0.0), 1e-9);
    // Control up during the drag: still a pan.
    w.keyRelease(Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(tool.IsHandDrag());
    w.move(QPoint(240, 190));
    EXPECT_FALSE(tool.IsBandShown());
    expectNear(w.window->GetImagePivot(), start + DPoint(-20.0, -20.0), 1e-9);
    w.release(QPoint(240, 190));
    EXPECT_FALSE(tool.IsHandDrag());
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 2.0);
    w.settle();
    EXPECT_EQ(w.deferred->count(), 1);
    // The next drag draws a band again.
    w.press(QPoint(100, 100));
    w.move(QPoint(160, 160));
    EXPECT_TRUE(tool.IsBandShown());
    w.keyPress(Qt::Key_Escape);
    w.release(QPoint(160, 160));
}

TEST(ZoomTool, EscapeHidesTheBandAndTheReleaseDoesNothing) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.view(1.0);
    const DPoint pivot = w.window->GetImagePivot();
    w.press(QPoint(100, 100));
    w.move(QPoint(180, 150));
    ASSERT_TRUE(tool.IsBandShown());
    w.keyPress(Qt::Key_Escape);
    EXPECT_FALSE(tool.IsBandShown());
    EXPECT_FALSE(tool.IsPressed());
    w.release(QPoint(180, 150));
    EXPECT_DOUBLE_EQ(w.window->GetImageZoom(), 1.0);
    EXPECT_EQ(w.window->GetImagePivot(), pivot);
}

TEST(ZoomTool, ADetachedToolTakesItsBandOffTheViewport) {
    ToolWindow w;
    ZoomTool& tool = w.install<ZoomTool>();
    w.press(QPoint(100, 100));
    w.move(QPoint(180, 150));
    ASSERT_TRUE(w.window->GetActiveViewport()->IsConnected(&tool.Band()));
    w.window->SetTool(nullptr);
    EXPECT_FALSE(w.window->GetActiveViewport()->IsConnected(&tool.Band()));
    EXPECT_EQ(tool.BandViewport(), nullptr);
    EXPECT_FALSE(tool.IsBandShown());
    w.release(QPoint(180, 150));
}

TEST(ZoomTool, AMissingCursorPictureGivesTheArrowAndOneCriticalLine) {
    toolTestResources();
    Q_CLEANUP_RESOURCE(zelvolib);
    std::unique_ptr<ZoomTool> tool;
    QStringList messages;
    {
        ZelvoTest::MessageCapture log("default", QtCriticalMsg);
        tool = std::make_unique<ZoomTool>();
        messages = log.messages();
    }
    Q_INIT_RESOURCE(zelvolib);
    EXPECT_EQ(tool->Cursor(ToolCursors::kZoomIn).shape(), Qt::ArrowCursor);
    EXPECT_TRUE(messages.contains(
        QStringLiteral("Resource 'ZoomIn.png' not found (searched: :/cursors and :/cursors/Resources)\n")))
        << messages.join(QLatin1Char('|')).toStdString();
}
