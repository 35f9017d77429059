// The preview-rectangle tool on a real image window: presses, clicks,
// drags, double clicks and auto-scroll given to the tool in the window's
// viewport pixels, checked by what the tool reports, by its frame and
// navigator decorations and by the pixels of the window.
#include "view/window/GPUWidgetPixels.h"
#include "view/viewport/OverlayTestKit.h"

#include "view/tools/PreviewRectTool.h"
#include "view/window/ImageWindow.h"
#include "view/window/MultiViewport.h"
#include "view/window/Navigator.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Zelvo::DPoint;
using Zelvo::IPoint;
using Zelvo::ISize;
using Zelvo::DataView::ImageWindow;
using Zelvo::DataView::Navigator;
using Zelvo::DataView::PreviewRectTool;
using Zelvo::GPU::FastViewport;
using OverlayTest::IRect;
using OverlayTest::rgbAt;

namespace {

// An 800 x 600 image in a shown window, at zoom 1 with its centre in the
// middle of the view; the tool works on the master viewport.
class PreviewToolRig : public ::testing::Test {
protected:
    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_top.resize(700, 420);
        m_window = new ImageWindow(&m_top);
        m_window->setGeometry(0, 0, 420, 320);
        m_top.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_top));
        QCoreApplication::processEvents();
        m_image = OverlayTest::flatRgb(800, 600, qRgb(40, 40, 200));
        master()->ConnectDataSource(m_image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
        m_window->SetImagePivotZoom(DPoint(400, 300), 1.0, true);
        QCoreApplication::processEvents();
        m_tool = std::make_unique<PreviewRectTool>(0);
        m_window->SetTool(m_tool.get());
        m_spy = std::make_unique<QSignalSpy>(m_tool.get(), &PreviewRectTool::effectRectChanged);
    }
    void TearDown() override {
        if (m_window) {
            m_window->SetTool(nullptr);
            m_window->SetNavigator(nullptr);
        }
        if (m_navigator) {
            for (auto& p : m_navImages)
                m_navigator->GetViewport()->DisconnectDataSource(p.get());
            delete m_navigator;
        }
        m_tool.reset();
        if (m_window && m_image)
            master()->DisconnectDataSource(m_image.get());
        m_top.hide();
        delete m_window;
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    FastViewport* master() const { return m_window->GetMasterViewport(); }
    // The viewport pixel of an image point.
    QPoint at(double x, double y) const {
        const DPoint p = master()->MapPointFromImage(DPoint(x, y));
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }
    bool press(const QPoint& p, Qt::MouseButton button = Qt::LeftButton) {
        bool accepted = false;
        m_tool->OnMousePress(p, button, Qt::NoModifier, button, &accepted, 0, nullptr);
        return accepted;
    }
    bool move(const QPoint& p) {
        bool accepted = false;
        m_tool->OnMouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
        return accepted;
    }
    bool release(const QPoint& p, Qt::MouseButton button = Qt::LeftButton) {
        bool accepted = false;
        m_tool->OnMouseRelease(p, Qt::NoButton, Qt::NoModifier, button, &accepted, 0, nullptr);
        return accepted;
    }
    bool doubleClick(const QPoint& p) {
        bool accepted = false;
        m_tool->OnMouseDblClick(p, Qt::LeftButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
        return accepted;
    }
    Zelvo::DataStorage::PixelPlane previewPlane(int w, int h) const {
        using namespace ViewportTest;
        return planeOf(formatOf({2, 3, 4}, -1), QSize(w, h), [](int, int, unsigned char* p) {
            p[0] = 250;
            p[1] = 250;
            p[2] = 0;
        });
    }
    bool previewShown() {
        Zelvo::GPU::cDecoShape* shape = m_tool->FrameDecoration().FindShape(PreviewRectTool::kPreviewShape);
        return shape && shape->IsVisible();
    }
    QRect lastReport() const { return m_spy->isEmpty() ? QRect() : m_spy->last().at(0).toRect(); }

    QWidget m_top;
    ImageWindow* m_window = nullptr;
    std::unique_ptr<Zelvo::DataStorage::DataPyramid> m_image;
    std::unique_ptr<PreviewRectTool> m_tool;
    std::unique_ptr<QSignalSpy> m_spy;
    Navigator* m_navigator = nullptr;
    std::vector<std::unique_ptr<Zelvo::DataStorage::DataPyramid>> m_navImages;
};

TEST_F(PreviewToolRig, PressOutsideTheRectangleMovesNothingAndTheReleaseShowsThePreview) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    m_tool->SetPreviewImage(previewPlane(100, 100));
    ASSERT_TRUE(previewShown());
    EXPECT_FALSE(press(at(300, 300)));
    EXPECT_TRUE(m_tool->IsPressed());
    EXPECT_EQ(m_tool->GetDragState(), PreviewRectTool::kIdle);
    EXPECT_TRUE(previewShown());
    EXPECT_FALSE(move(at(250, 300)));
    EXPECT_TRUE(release(at(250, 300)));
    EXPECT_TRUE(previewShown());
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(350, 250, 450, 350));
    EXPECT_EQ(m_spy->count(), 0);
}

TEST_F(PreviewToolRig, ClickInsideHidesThePreviewWhilePressed) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    m_tool->SetPreviewImage(previewPlane(100, 100));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        const QPoint p = at(400, 300);
        EXPECT_TRUE(press(p, button));
        EXPECT_FALSE(previewShown()) << button;
        // Below the start-drag distance the rectangle stays.
        const int below = QApplication::startDragDistance() - 1;
        if (button == Qt::LeftButton) {
            EXPECT_TRUE(move(p + QPoint(below, 0)));
        }
        EXPECT_EQ(m_tool->GetEffectRect(), IRect(350, 250, 450, 350));
        EXPECT_TRUE(release(p + QPoint(below, 0), button));
        EXPECT_TRUE(previewShown()) << button;
    }
    EXPECT_EQ(m_spy->count(), 0);
}

TEST_F(PreviewToolRig, DragReportsTheNewPlaceOnceAndDropsThePreview) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    m_tool->SetPreviewImage(previewPlane(100, 100));
    const QPoint start = at(400, 300);
    // There and back again: nothing to report.
    ASSERT_TRUE(press(start));
    EXPECT_TRUE(move(start + QPoint(30, 20)));
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(380, 270, 480, 370));
    EXPECT_TRUE(release(start));
    EXPECT_EQ(m_spy->count(), 0);
    EXPECT_TRUE(previewShown());
    EXPECT_TRUE(m_tool->HasPreview());
    // Moved for good, with the move cursor while held.
    const QCursor& moving = m_tool->MoveCursor();
    EXPECT_EQ(moving.shape(), Qt::BitmapCursor) << "move_select_16x16.png loads";
    EXPECT_EQ(moving.hotSpot(), QPoint(1, 1));
    ASSERT_TRUE(press(start));
    EXPECT_EQ(m_window->GetGPUWidget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_TRUE(move(start + QPoint(30, 20)));
    EXPECT_TRUE(release(start + QPoint(40, 25)));
    ASSERT_EQ(m_spy->count(), 1);
    EXPECT_EQ(lastReport(), QRect(390, 275, 100, 100));
    EXPECT_EQ(m_tool->GetReportedRect(), IRect(390, 275, 490, 375));
    EXPECT_FALSE(m_tool->HasPreview());
    EXPECT_FALSE(previewShown());
    EXPECT_EQ(m_tool->GetDragState(), PreviewRectTool::kIdle);
    EXPECT_EQ(m_window->GetGPUWidget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(PreviewToolRig, APointerDragThroughTheWindowMovesTheRectangle) {
    // The window's own input routing hands the pointer to the tool.
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    QWindow* handle = m_window->GetGPUWidget()->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint offset(master()->GetViewportRect().left, master()->GetViewportRect().top);
    const QPoint start = at(400, 300) + offset;
    QTest::mouseMove(handle, start);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(handle, start + QPoint(10 * i, 5 * i));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, start + QPoint(40, 20));
    QCoreApplication::processEvents();
    ASSERT_EQ(m_spy->count(), 1);
    EXPECT_EQ(lastReport(), QRect(390, 270, 100, 100));
}

TEST_F(PreviewToolRig, DragStopsAtTheImageEdge) {
    struct Case {
        IRect rect;
        QPoint by;  // viewport pixels (zoom 1)
        IRect expected;
    };
    const Case cases[] = {
        {IRect(350, 250, 450, 350), QPoint(-500, 0), IRect(0, 250, 100, 350)},
        {IRect(350, 250, 450, 350), QPoint(0, 400), IRect(350, 500, 450, 600)},
        {IRect(350, 250, 450, 350), QPoint(600, -600), IRect(700, 0, 800, 100)},
        // Larger than the image: flush right and bottom, left and top negative.
        {IRect(0, 0, 900, 700), QPoint(-40, -30), IRect(-100, -100, 800, 600)},
        {IRect(0, 0, 900, 700), QPoint(40, 30), IRect(-100, -100, 800, 600)},
    };
    for (const Case& c : cases) {
        m_tool->SetEffectRect(c.rect, true);
        const QPoint start = at(c.rect.left + 50, c.rect.top + 50);
        ASSERT_TRUE(press(start)) << c.rect;
        move(start + c.by);
        EXPECT_EQ(m_tool->GetEffectRect(), c.expected) << c.rect;
        EXPECT_EQ(m_tool->GetEffectRect().width(), c.rect.width());
        release(start + c.by);
        m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    }
}

TEST_F(PreviewToolRig, AutoScrollFollowsThePointerBeyondTheViewUpToTheEdge) {
    const Zelvo::GPU::DRect visible = master()->GetVisibleImageRect(nullptr, true);
    ASSERT_GT(visible.left, 6);
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    const QPoint start = at(400, 300);
    ASSERT_TRUE(press(start));
    // Dragged to the right beyond the view: the rectangle leaves the visible
    // part and the view scrolls right, at most 6 image pixels a tick.
    const QPoint beyond(master()->GetSize().width() + 40, start.y());
    move(beyond);
    ASSERT_TRUE(m_tool->IsScrolling());
    EXPECT_GT(m_tool->GetScrollStepX(), 0);
    EXPECT_LE(m_tool->GetScrollStepX(), PreviewRectTool::kMaxScrollStep);
    EXPECT_EQ(m_tool->GetScrollStepY(), 0);
    const double before = m_window->GetImagePivot().x();
    const IRect rectBefore = m_tool->GetEffectRect();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_window->GetImagePivot().x() > before; }, 2000));
    EXPECT_LE(m_window->GetImagePivot().x() - before, 6.0 + 0.5);
    EXPECT_GE(m_tool->GetEffectRect().left, rectBefore.left) << "the rectangle follows the scrolled image";
    // Until the image's right edge shows: then the timer stops by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_tool->IsScrolling(); }, 10000));
    EXPECT_NEAR(master()->GetVisibleImageRect(nullptr, true).right, 800.0, 1.0);
    EXPECT_EQ(m_tool->GetEffectRect().right, 800);
    // Back inside the view: no scrolling.
    move(at(600, 300));
    EXPECT_FALSE(m_tool->IsScrolling());
    release(at(600, 300));
    EXPECT_EQ(m_spy->count(), 1);
}

TEST_F(PreviewToolRig, PointerBackInsideStopsTheAutoScroll) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    const QPoint start = at(400, 300);
    ASSERT_TRUE(press(start));
    move(QPoint(start.x(), -40));
    ASSERT_TRUE(m_tool->IsScrolling());
    EXPECT_LT(m_tool->GetScrollStepY(), 0);
    EXPECT_GE(m_tool->GetScrollStepY(), -PreviewRectTool::kMaxScrollStep);
    move(start);
    EXPECT_FALSE(m_tool->IsScrolling());
    EXPECT_EQ(m_tool->GetScrollStepY(), 0);
    release(start);
}

TEST_F(PreviewToolRig, DoubleClickCentresTheRectangleWhereTheImageAllows) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    m_tool->SetPreviewImage(previewPlane(100, 100));
    // Inside the rectangle, or off the image: nothing.
    doubleClick(at(400, 300));
    release(at(400, 300));
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(350, 250, 450, 350));
    m_window->SetImageZoom(0.25, true);
    const QPoint off = at(-20, 300);
    ASSERT_GE(off.x(), 0) << "a point left of the image inside the view";
    doubleClick(off);
    release(off);
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(350, 250, 450, 350));
    EXPECT_EQ(m_spy->count(), 0);
    // Near the top-left corner: centred as far as the image allows.
    EXPECT_TRUE(doubleClick(at(10, 20)));
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(0, 0, 100, 100));
    ASSERT_EQ(m_spy->count(), 1);
    EXPECT_EQ(lastReport(), QRect(0, 0, 100, 100));
    EXPECT_FALSE(m_tool->HasPreview());
    // Away from the edges: centred on the point.
    doubleClick(at(600, 400));
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(550, 350, 650, 450));
    EXPECT_EQ(m_spy->count(), 2);
}

TEST_F(PreviewToolRig, SetEffectRectNeverEchoesAndBuildsMarksForLargeRectangles) {
    Zelvo::GPU::Decoration& frame = m_tool->FrameDecoration();
    Zelvo::GPU::cDecoShape* marks = frame.FindShape(PreviewRectTool::kCornerShape);
    ASSERT_NE(marks, nullptr);
    m_tool->SetEffectRect(IRect(100, 100, 160, 160), true);
    EXPECT_TRUE(frame.IsVisible());
    EXPECT_TRUE(marks->GetBounds().isEmpty()) << "0.15 x 60 = 9 is not above 10";
    m_tool->SetEffectRect(IRect(100, 100, 180, 180), true);
    // The marks run from 2 pixels outside the rectangle (local -2 .. w + 1).
    const Zelvo::GPU::DRect b = marks->GetBounds();
    ASSERT_FALSE(b.isEmpty());
    // From -2 to w + 1 (the bounds may take the last pixel in).
    EXPECT_NEAR(b.left + b.right, 79.5, 0.5 + 1e-9) << "symmetric about the rectangle";
    EXPECT_LE(b.left, -2.0);
    EXPECT_GT(b.left, -3.5);
    // The zoom test is made when the rectangle is set: zooming in later
    // keeps the marks, and the same rectangle again rebuilds nothing.
    m_window->SetImageZoom(2.0, true);
    m_tool->SetEffectRect(IRect(100, 100, 180, 180), true);
    EXPECT_FALSE(marks->GetBounds().isEmpty());
    // A new rectangle at zoom 2 needs marks above 20 screen pixels.
    m_tool->SetEffectRect(IRect(120, 100, 200, 180), true);
    EXPECT_TRUE(marks->GetBounds().isEmpty());
    // An empty rectangle hides the frame and keeps the old one.
    m_tool->SetEffectRect(IRect(), true);
    EXPECT_FALSE(frame.IsVisible());
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(120, 100, 200, 180));
    EXPECT_EQ(m_spy->count(), 0);
}

// Two image pixels are less than one screen pixel at a small zoom, where
// the inverting marks would lie on the outline: they then stand two screen
// pixels out, and go back to two image pixels when the view zooms in.
TEST_F(PreviewToolRig, TheCornerMarksStandClearOfTheOutlineAtEveryZoom) {
    Zelvo::GPU::cDecoShape* marks = m_tool->FrameDecoration().FindShape(PreviewRectTool::kCornerShape);
    ASSERT_NE(marks, nullptr);
    m_window->SetImageZoom(0.25, true);
    m_tool->SetEffectRect(IRect(100, 100, 180, 180), true);
    Zelvo::GPU::DRect b = marks->GetBounds();
    ASSERT_FALSE(b.isEmpty());
    EXPECT_NEAR(b.left, -8.0, 1.0) << "2 screen pixels at zoom 0.25";
    EXPECT_NEAR(b.left + b.right, 79.5, 0.5 + 1e-9) << "symmetric about the rectangle";
    m_window->SetImageZoom(1.0, true);
    b = marks->GetBounds();
    EXPECT_LE(b.left, -2.0);
    EXPECT_GT(b.left, -3.5);
    EXPECT_NEAR(b.left + b.right, 79.5, 0.5 + 1e-9);
}

TEST_F(PreviewToolRig, CornerMarksShowOnTheWindow) {
    m_tool->SetEffectRect(IRect(360, 260, 440, 340), true);
    const QImage before = WindowTest::settledPixels(m_window->GetGPUWidget(), {master()});
    ASSERT_FALSE(before.isNull());
    // The bracket at the top-left corner: 2 pixels outside, 12 along (GPU
    // widget pixels).
    const QPoint corner = at(360, 260) - QPoint(2, 2);
    const QPoint gpu(master()->GetViewportRect().left, master()->GetViewportRect().top);
    const QRgb image = rgbAt(before, gpu.x() + corner.x() + 30, gpu.y() + corner.y() + 30);
    EXPECT_NE(rgbAt(before, gpu.x() + corner.x() + 6, gpu.y() + corner.y()), image) << "along the top";
    EXPECT_NE(rgbAt(before, gpu.x() + corner.x(), gpu.y() + corner.y() + 6), image) << "along the left";
    EXPECT_EQ(rgbAt(before, gpu.x() + corner.x() + 20, gpu.y() + corner.y()), image) << "past 12 pixels";
}

TEST_F(PreviewToolRig, PreviewImageAndSwitching) {
    m_tool->SetEffectRect(IRect(350, 250, 450, 350), true);
    m_tool->SetPreviewImage(Zelvo::DataStorage::PixelPlane());
    EXPECT_FALSE(m_tool->HasPreview());
    EXPECT_FALSE(previewShown());
    m_tool->SetPreviewImage(previewPlane(100, 100));
    EXPECT_TRUE(previewShown());
    m_tool->SetPreviewImage(Zelvo::DataStorage::PixelPlane());
    EXPECT_FALSE(m_tool->HasPreview());
    EXPECT_FALSE(previewShown());
    // Disabled the tool takes no input; with reset it forgets the rectangle.
    m_tool->SetEnabled(false, false);
    EXPECT_FALSE(press(at(400, 300)));
    EXPECT_FALSE(m_tool->FrameDecoration().IsVisible());
    EXPECT_EQ(m_tool->GetEffectRect(), IRect(350, 250, 450, 350));
    m_tool->SetEnabled(true, false);
    EXPECT_TRUE(m_tool->FrameDecoration().IsVisible());
    m_tool->SetEnabled(false, true);
    EXPECT_TRUE(m_tool->GetEffectRect().isEmpty());
    EXPECT_EQ(m_spy->count(), 0);
}

TEST_F(PreviewToolRig, NavigatorShowsTheRectangleAsADashedOutline) {
    m_navigator = new Navigator(&m_top);
    m_navigator->setGeometry(440, 0, 220, 240);
    m_navigator->show();
    QCoreApplication::processEvents();
    m_navImages.push_back(OverlayTest::flatRgb(400, 300, qRgb(40, 40, 200)));
    m_navigator->GetViewport()->ConnectDataSource(m_navImages.back().get(), DPoint(), 0, FastViewport::kAfter,
                                                  nullptr, 1.0f);
    QCoreApplication::processEvents();
    const int pattern = m_navigator->GetViewport()->GetPatternScheme().size;
    m_tool->SetEffectRect(IRect(100, 100, 300, 200), true);
    m_window->SetNavigator(m_navigator);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_tool->GetNavigatorViewport(), m_navigator->GetViewport());
    EXPECT_EQ(m_navigator->GetViewport()->GetPatternScheme().size, std::max(1, pattern / 2));
    Zelvo::GPU::Decoration& outline = m_tool->NavigatorDecoration();
    EXPECT_TRUE(outline.IsVisible());
    Zelvo::GPU::cDecoShape* shape = outline.FindShape(PreviewRectTool::kOutlineShape);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Color(), QColor(Qt::white));
    EXPECT_EQ(shape->Stipple(), PreviewRectTool::kNavigatorStipple);
    // The window's image is twice the navigator's: the outline sits at half
    // the rectangle in the thumbnail.
    FastViewport* thumb = m_navigator->GetViewport();
    const DPoint topLeft = thumb->MapPointFromImage(DPoint(50, 50));
    const QPointF mapped = outline.Transform().map(QPointF(0, 0));
    EXPECT_NEAR(mapped.x(), topLeft.x(), 1e-6);
    EXPECT_NEAR(mapped.y(), topLeft.y(), 1e-6);
    const QPointF far = outline.Transform().map(QPointF(200, 100));
    const DPoint bottomRight = thumb->MapPointFromImage(DPoint(150, 100));
    EXPECT_NEAR(far.x(), bottomRight.x(), 1e-6);
    EXPECT_NEAR(far.y(), bottomRight.y(), 1e-6);
    // A drag moves it along.
    const QPoint start = at(200, 150);
    ASSERT_TRUE(press(start));
    move(start + QPoint(100, 50));
    release(start + QPoint(100, 50));
    const QPointF moved = outline.Transform().map(QPointF(0, 0));
    EXPECT_NEAR(moved.x() - mapped.x(), 50 * thumb->GetImageScale().x(), 1e-6);
    EXPECT_NEAR(moved.y() - mapped.y(), 25 * thumb->GetImageScale().y(), 1e-6);
    // Each further link halves the pattern once more.
    m_tool->ClearViewport();
    m_tool->SetViewport(m_navigator);
    EXPECT_EQ(m_navigator->GetViewport()->GetPatternScheme().size, std::max(1, pattern / 4));
}

} // namespace
