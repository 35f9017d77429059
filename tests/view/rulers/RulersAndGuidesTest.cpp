// The rulers-and-guides holder in a shown image window: guides, snapping,
// grids, the rulers and the corner widget, with the fixed switches turned
// on through the test accessor where a case needs them.

#include "RulersTestAccess.h"
#include "ShownViewportKit.h"

#include "support/RecordingPaintDevice.h"
#include "support/ViewSpies.h"
#include "view/opengl/GPUCaps.h"
#include "app/Units.h"
#include "view/rulers/Ruler.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/viewport/FastViewport.h"
#include "view/window/GPUWidgetPixels.h"
#include "view/window/ImageWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace Zelvo::DataView;
using Zelvo::DPoint;
using Zelvo::IPoint;
using Zelvo::IRect;
using Zelvo::GPU::FastViewport;

namespace {

// Gives each case a freshly shown window and, on request, an image in its master viewport. The
// helpers look the viewport and the holder up through the window at each call and keep no pointers
// of their own. Guides, grids and snap marks are checked by reading the decorations' line lists,
// which needs no drawn frame.
class Holder : public ::testing::Test {
protected:
    void SetUp() override {
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
        m_window = std::make_unique<ImageWindow>();
        m_window->resize(520, 420);
        m_window->show();
        // A failure here skips the case's body, but TearDown still runs, which is why it must cope
        // with there being no image yet.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void TearDown() override {
        // The viewport was given a plain pointer to the image, so the two are parted while both
        // still exist, and the window goes before the image does.
        if (m_image)
            master()->DisconnectDataSource(m_image.get());
        m_window.reset();
        Zelvo::GPU::GPUCaps::ResetRegistryForTest();
    }
    // Connects the image first and then sets pivot and zoom; the posted events are handled before
    // returning, so a case sees the finished layout. Call it once per case: a second call would
    // destroy the image the master is still connected to.
    void showImage(int width, int height, double zoom, const DPoint& pivot) {
        m_image = RulersTest::greyImage(width, height);
        master()->ConnectDataSource(m_image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
        m_window->SetImagePivotZoom(pivot, zoom, false);
        QCoreApplication::processEvents();
    }
    FastViewport* master() const { return m_window->GetMasterViewport(); }
    RulersAndGuides& holder() const { return *m_window->GetRulersAndGuides(); }
    RulersAndGuidesTestAccess access() const { return RulersAndGuidesTestAccess(holder()); }
    // The guide decoration's segment ends.
    std::vector<DPoint> guideLines() const { return RulersAndGuidesTestAccess::Lines(access().Guides(), 1); }
    // The whole viewport in image coordinates. It can reach past the image when the viewport is
    // larger than the image at its zoom.
    DRect visibleImage() const {
        const Zelvo::ISize s = master()->GetSize();
        return master()->MapRectToImage(DRect(0, 0, s.width(), s.height()));
    }

    std::unique_ptr<ImageWindow> m_window;
    std::unique_ptr<Zelvo::DataStorage::DataPyramid> m_image;
};

} // namespace

// --- guides

TEST_F(Holder, AGuideOnTheRightEdgeIsDrawnJustOutsideItIsNot) {
    showImage(400, 300, 1.0, DPoint(200, 150));
    holder().SetGuidesVisible(true);
    const DRect r = visibleImage();
    // The third guide's angle of 777 marks it as one to skip. It stands at x = 50 so that the snap
    // below, asked at 51, would catch it if it took part.
    holder().SetGuidelines({Guideline(r.right, 0, 90), Guideline(r.right + 0.001, 0, 90), Guideline(50, 0, 777.0f)});
    EXPECT_EQ(access().GuideRect(), r);
    const std::vector<Guideline>& g = holder().GetGuidelines();
    EXPECT_EQ(g[0].first, DPoint(r.right, r.top));
    EXPECT_EQ(g[0].second, DPoint(r.right, r.bottom));
    EXPECT_EQ(g[1].first, DPoint(0, 0));
    EXPECT_EQ(g[1].second, DPoint(0, 0));
    // A drawn guide adds two points, its ends, so two points mean one guide.
    const std::vector<DPoint> lines = guideLines();
    ASSERT_EQ(lines.size(), 2u) << "only the guide on the edge; never the skipped one";
    EXPECT_EQ(lines[0], master()->MapPointFromImage(DPoint(r.right, r.top)));
    EXPECT_TRUE(access().Guides().IsVisible());
    // The skipped guide never snaps either.
    int snapped[2] = {0, 0};
    // A snap to the guide at 50 would have returned a correction of -1 in x.
    EXPECT_EQ(holder().SnapPoint(DPoint(51, 100), snapped, kSnapGuides), DPoint(0, 0));
}

TEST_F(Holder, GuidesOffEmptyAndHideTheDecorationButKeepTheSegments) {
    showImage(400, 300, 1.0, DPoint(200, 150));
    holder().SetGuidesVisible(true);
    holder().SetGuidelines({Guideline(100, 0, 90), Guideline(0, 120, 0)});
    // Two guides with two ends each, which also shows that the list was filled before the switch
    // empties it.
    ASSERT_EQ(guideLines().size(), 4u);
    holder().SetGuidesVisible(false);
    EXPECT_TRUE(guideLines().empty());
    EXPECT_FALSE(access().Guides().IsVisible());
    EXPECT_EQ(holder().GetGuidelines()[0].first.x(), 100.0) << "the stored segment stays";
    EXPECT_NE(holder().GetGuidelines()[1].second, DPoint(0, 0));
}

TEST_F(Holder, AHiddenMasterLeavesTheGuideDecorationAsItWas) {
    showImage(400, 300, 1.0, DPoint(200, 150));
    holder().SetGuidesVisible(true);
    holder().SetGuidelines({Guideline(100, 0, 90)});
    const std::vector<DPoint> before = guideLines();
    ASSERT_EQ(before.size(), 2u);
    // The master is hidden before the guides change. A rebuild would now give four points, so the
    // unchanged two show that none took place.
    master()->hide();
    holder().SetGuidelines({Guideline(150, 0, 90), Guideline(0, 20, 0)});
    EXPECT_EQ(guideLines(), before);
    master()->show();
}

TEST_F(Holder, WithTheRulersOffTheLayoutLeavesTheAreaAndHidesThem) {
    // The four numbers are left, top, right and bottom. Layout changes the area in place, so with
    // the rulers on, left and top move by the thickness while right and bottom stay.
    IRect area(3, 4, 300, 200);
    holder().Layout(area);
    EXPECT_EQ(area, IRect(3, 4, 300, 200));
    EXPECT_FALSE(holder().GetHorizontalRuler()->isVisible());
    EXPECT_FALSE(holder().GetVerticalRuler()->isVisible());
    EXPECT_FALSE(holder().GetCornerWidget()->isVisible());
    // Shown: the corner, then the rulers, and the area moves past them.
    access().SetRulersShown(true);
    const int t = holder().RulerThickness();
    holder().Layout(area);
    EXPECT_EQ(area, IRect(3 + t, 4 + t, 300, 200));
    // The window lays them out in its own free area the same way: the
    // corner square at its top left, the rulers beside and below it.
    m_window->resize(m_window->width() + 10, m_window->height());
    QCoreApplication::processEvents();
    const QRect corner = holder().GetCornerWidget()->geometry();
    const QRect top = holder().GetHorizontalRuler()->geometry();
    const QRect left = holder().GetVerticalRuler()->geometry();
    // The corner is one pixel smaller than the rulers are thick. Each ruler starts at t - 1 and is
    // t thick, so the two meet in the pixel at (t - 1, t - 1) and the free area begins at t.
    EXPECT_EQ(corner.size(), QSize(t - 1, t - 1));
    EXPECT_EQ(top.topLeft(), corner.topLeft() + QPoint(t - 1, 0));
    EXPECT_EQ(top.height(), t);
    EXPECT_EQ(left.topLeft(), corner.topLeft() + QPoint(0, t - 1));
    EXPECT_EQ(left.width(), t);
    EXPECT_TRUE(holder().GetVerticalRuler()->isVisible());
}

// --- snapping

TEST_F(Holder, SnappingUsesTheMasterZoomAndShowsTheMark) {
    showImage(400, 300, 2.0, DPoint(100, 75));
    int snapped[2] = {0, 0};
    // The reach is 5 viewport pixels. At zoom 2 that is 2.5 image pixels, so 2.5 still snaps to
    // the image's left edge, while 2.6 is 5.2 pixels away and does not. The result is the
    // correction to add to the point, here 2.5 - 2.5 = 0.
    EXPECT_EQ(holder().SnapPoint(DPoint(2.5, 40), snapped, kSnapImage), DPoint(-2.5, 0));
    EXPECT_EQ(snapped[0], 1);
    EXPECT_EQ(holder().SnapPoint(DPoint(2.6, 40), snapped, kSnapImage), DPoint(0, 0));
    EXPECT_EQ(snapped[0], 0);
    // After a miss the mark stays switched on but has no lines, so visibility alone does not tell
    // whether something snapped.
    EXPECT_TRUE(access().SnapMark().IsVisible());
    EXPECT_TRUE(RulersAndGuidesTestAccess::Lines(access().SnapMark(), 1).empty());

    // A point snap: a mark 100 viewport pixels long centred on it.
    access().SetGridShown(true);
    // With y excluded the point moves from (51, 40) to (50, 40), and the mark is a vertical line
    // through that place.
    holder().SnapPoint(DPoint(51, 40), snapped, kSnapGrid | kSnapNoY);
    const std::vector<DPoint> mark = RulersAndGuidesTestAccess::Lines(access().SnapMark(), 1);
    ASSERT_EQ(mark.size(), 2u);
    EXPECT_EQ(mark[0].x(), master()->MapPointFromImage(DPoint(50, 40)).x());
    // The length is fixed in viewport pixels; at zoom 2 it covers 50 image pixels.
    EXPECT_NEAR(mark[1].y() - mark[0].y(), 100.0, 1e-9);
    EXPECT_NEAR((mark[0].y() + mark[1].y()) / 2, master()->MapPointFromImage(DPoint(50, 40)).y(), 1e-9);
    holder().HideSnapMark();
    EXPECT_FALSE(access().SnapMark().IsVisible());
}

TEST_F(Holder, WithSnappingOffThereIsNoTargetNorMarkButACorrection) {
    showImage(400, 300, 1.0, DPoint(200, 150));
    EXPECT_TRUE(holder().HasSnapTarget(kSnapImage, master()));
    EXPECT_FALSE(holder().HasSnapTarget(0, master())) << "an empty mask";
    // The mask asks for layers and a selection, but neither has been given any bounds yet, so
    // there is nothing to snap to.
    EXPECT_FALSE(holder().HasSnapTarget(kSnapLayers | kSnapSelection, master()));
    holder().SetLayerBounds({DRect(10, 10, 20, 20)});
    EXPECT_TRUE(holder().HasSnapTarget(kSnapLayers, master()));
    access().SetSnappingOn(false);
    EXPECT_FALSE(holder().HasSnapTarget(kSnapImage | kSnapLayers, master()));
    int snapped[2] = {0, 0};
    // The correction is still worked out with the switch off: 12 moves to the layer's edge at 10.
    // A caller that has to respect the switch must ask HasSnapTarget first.
    EXPECT_EQ(holder().SnapPoint(DPoint(12, 150), snapped, kSnapLayers), DPoint(-2, 0));
    EXPECT_FALSE(access().SnapMark().IsVisible());
}

// --- grids

TEST_F(Holder, TheGridDecorationFollowsItsSwitchAndTheOrigin) {
    showImage(300, 200, 1.0, DPoint(150, 100));
    // Switches and origin set through the accessor do not reach the lines by themselves here;
    // RebuildGrid is called after them.
    holder().RebuildGrid(0);
    EXPECT_FALSE(access().Grid(0).IsVisible()) << "off as the product has it";
    access().SetGridShown(true);
    access().SetOrigin(IPoint(30, 0));
    holder().RebuildGrid(0);
    EXPECT_TRUE(access().Grid(0).IsVisible());
    // With the origin at 30, lines fall on image x = 30, 130 and 230, each drawn one pixel before
    // its mapped place, hence 29, 129 and 229. The next, at 330, is past the image's width of 300.
    const IRect I = master()->MapRectFromImage(IRect(0, 0, 300, 200));
    EXPECT_EQ(RulersTest::verticalLines(RulersAndGuidesTestAccess::Lines(access().Grid(0), 1)),
              (std::vector<double>{I.left + 29.0, I.left + 129.0, I.left + 229.0}));
    EXPECT_FALSE(RulersAndGuidesTestAccess::Lines(access().Grid(0), 2).empty());
    // Shape 1 holds the main lines and shape 2 the lines between them, at half the opacity.
    EXPECT_EQ(access().Grid(0).FindShape(1)->Opacity(), 0.8f);
    EXPECT_EQ(access().Grid(0).FindShape(2)->Opacity(), 0.4f);

    // An inch grid without a usable resolution: nothing drawn.
    sGridLayout inches;
    // A pixel grid needs no resolution, but one inch is as many pixels as the resolution says, so
    // 0 and NaN give no usable spacing.
    inches.unit = 1;
    inches.spacing = 1;
    access().SetGrid(inches);
    for (double bad : {0.0, std::nan("")}) {
        holder().SetResolution(DPoint(bad, bad));
        holder().RebuildGrid(0);
        EXPECT_TRUE(RulersAndGuidesTestAccess::Lines(access().Grid(0), 1).empty()) << bad;
        EXPECT_TRUE(RulersAndGuidesTestAccess::Lines(access().Grid(0), 2).empty()) << bad;
    }
}

TEST_F(Holder, ThePixelGridFadesInFromItsMinimumZoom) {
    showImage(200, 150, 5.9, DPoint(100, 75));
    access().SetPixelGridShown(true);
    struct Case {
        double zoom;
        bool shown;
        float opacity;
    };
    // At the minimum zoom of 6 the grid starts at half its full opacity, 0.125. It reaches 0.25 at
    // 12 and goes no higher, as the row at 20 shows; 5.9 lies just below the limit.
    for (const Case& c : {Case{5.9, false, 0.0f}, Case{6.0, true, 0.125f}, Case{12.0, true, 0.25f},
                          Case{20.0, true, 0.25f}}) {
        m_window->SetImagePivotZoom(DPoint(100, 75), c.zoom, false);
        holder().RebuildPixelGrid(0);
        EXPECT_EQ(access().PixelGrid(0).IsVisible(), c.shown) << c.zoom;
        // A hidden grid's opacity and lines are left unchecked, so the 0 in the first row is a
        // filler.
        if (c.shown) {
            EXPECT_FLOAT_EQ(access().PixelGrid(0).FindShape(1)->Opacity(), c.opacity) << c.zoom;
            EXPECT_FALSE(RulersAndGuidesTestAccess::Lines(access().PixelGrid(0), 1).empty()) << c.zoom;
        }
    }
}

// --- rulers and corner widget

TEST_F(Holder, TheUnitMenuSetsTheUnitAndRepaintsBothRulers) {
    // The position in the list and the action's data are both the unit's number, so the cases can
    // pick a unit by index.
    Ruler* ruler = holder().GetHorizontalRuler();
    ASSERT_EQ(ruler->UnitActions().size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ruler->UnitActions()[std::size_t(i)]->data().toInt(), i);
    // Draw both once so that they are fresh.
    holder().GetHorizontalRuler()->grab();
    holder().GetVerticalRuler()->grab();
    ASSERT_FALSE(holder().GetVerticalRuler()->IsStale());
    QSignalSpy changed(m_window.get(), &ImageWindow::InternalAssistantChanged);
    // The action belongs to the horizontal ruler but changes the holder's unit, which both rulers
    // read; hence both go stale and the window signals one change.
    ruler->UnitActions()[2]->trigger();
    RulerColors colors;
    holder().GetColors(colors);
    EXPECT_EQ(colors.unit, 2);
    EXPECT_TRUE(holder().GetVerticalRuler()->IsStale());
    EXPECT_TRUE(holder().GetHorizontalRuler()->IsStale());
    EXPECT_EQ(changed.count(), 1);
    // The vertical ruler is made fresh again, so that a needless repaint on the second trigger
    // would show.
    holder().GetVerticalRuler()->grab();
    ruler->UnitActions()[2]->trigger();
    EXPECT_EQ(changed.count(), 1) << "the same unit changes nothing";
    EXPECT_FALSE(holder().GetVerticalRuler()->IsStale());
}

TEST_F(Holder, TheSameResolutionRepaintsNothing) {
    holder().GetHorizontalRuler()->grab();
    // 72 by 72 is what the holder starts with, so this call must count as no change.
    holder().SetResolution(DPoint(72, 72));
    EXPECT_FALSE(holder().GetHorizontalRuler()->IsStale());
    // Only the vertical resolution differs, yet the horizontal ruler goes stale too: the holder
    // does not tell the axes apart when it marks the rulers.
    holder().SetResolution(DPoint(72, 300));
    EXPECT_TRUE(holder().GetHorizontalRuler()->IsStale());
    EXPECT_EQ(holder().GetResolution(), DPoint(72, 300));
}

TEST_F(Holder, ADoubleClickOnTheCornerResetsTheOriginAndRebuildsTheGrids) {
    showImage(300, 200, 1.0, DPoint(150, 100));
    access().SetGridShown(true);
    access().SetRulersShown(true);
    IRect area(0, 0, 400, 300);
    holder().Layout(area);
    CornerWidget* corner = holder().GetCornerWidget();
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_EQ(holder().GetOrigin(), IPoint(0, 0));
    // Laying out and showing the ruler may leave it stale, so it is painted first; then the second
    // double click is the only possible cause of a stale mark.
    holder().GetHorizontalRuler()->grab();
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_FALSE(holder().GetHorizontalRuler()->IsStale()) << "at (0, 0) nothing changes";

    access().SetOrigin(IPoint(30, 0));
    // The lines for the shifted origin are built and copied, so that the comparison at the end can
    // only differ if the double click rebuilt the grid.
    holder().RebuildGrid(0);
    const std::vector<DPoint> shifted = RulersAndGuidesTestAccess::Lines(access().Grid(0), 1);
    QTest::mouseDClick(corner, Qt::LeftButton);
    EXPECT_EQ(holder().GetOrigin(), IPoint(0, 0));
    EXPECT_TRUE(holder().GetHorizontalRuler()->IsStale());
    EXPECT_NE(RulersAndGuidesTestAccess::Lines(access().Grid(0), 1), shifted) << "the grid was rebuilt";
}

TEST_F(Holder, ARulerPressStartsTheGuideToolAsAssistantAndForwardsThePress) {
    showImage(300, 200, 1.0, DPoint(150, 100));
    access().SetRulersShown(true);
    IRect area(0, 0, 400, 300);
    holder().Layout(area);
    Ruler* ruler = holder().GetVerticalRuler();
    // The spy records the calls it gets in order. The presses below run through three states: no
    // tool, a tool with drags off, and both set; only the last may start an assistant.
    TestSupport::SpyTool guideTool(1);
    // Without drags switched on, or without a guide tool, a press does nothing.
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    EXPECT_FALSE(m_window->IsAssistantActive());
    // The context is the tool that the holder starts as assistant when a ruler is pressed.
    holder().SetContext(&guideTool);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    EXPECT_FALSE(m_window->IsAssistantActive());
    EXPECT_TRUE(guideTool.log.empty());

    access().SetRulersStartGuideDrags(true);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    EXPECT_TRUE(ruler->IsDragging());
    EXPECT_EQ(holder().GetDragRuler(), RulersAndGuides::kDragVertical);
    EXPECT_EQ(m_window->GetAssistant(), &guideTool);
    ASSERT_FALSE(guideTool.log.empty());
    // The order matters: the tool must be attached before the forwarded press reaches it, or it
    // would get an event without a window to act on.
    EXPECT_EQ(guideTool.log.front(), "Attach");
    // The entry is compared by its beginning, so whatever the spy writes after the event's name
    // does not matter.
    const bool pressed = std::any_of(guideTool.log.begin(), guideTool.log.end(),
                                     [](const std::string& l) { return l.rfind("OnMousePress", 0) == 0; });
    EXPECT_TRUE(pressed) << "the press reached the tool through the GPU widget";
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(5, 50));
    EXPECT_FALSE(ruler->IsDragging());
    // The spy is local to this case while window and holder live on until TearDown, so both must
    // let go of it before it is destroyed.
    m_window->StartAssistant(nullptr);
    holder().SetContext(nullptr);
}

TEST_F(Holder, ThePointerLineFollowsThePointerAndLeavesWithIt) {
    showImage(300, 200, 1.0, DPoint(150, 100));
    access().SetRulersShown(true);
    IRect area(0, 0, 400, 300);
    holder().Layout(area);
    Ruler* ruler = holder().GetHorizontalRuler();
    RulerColors colors;
    holder().GetColors(colors);
    // Paints the ruler afresh on a recording device and counts the lines in the pointer mark's
    // colour, the one thing that sets the pointer line apart from the ticks.
    const auto pointerLines = [&] {
        TestSupport::RecordingPaintDevice device(ruler->size());
        ruler->render(&device);
        int n = 0;
        for (const TestSupport::PaintedPrimitive& p : device.ofKind(TestSupport::PaintedPrimitive::Line))
            if (p.pen.color() == colors.mouseMark)
                ++n;
        return n;
    };
    // Positions are given in global coordinates, as both rulers share one pointer; the ruler maps
    // them to its own.
    holder().SetMousePosition(ruler->mapToGlobal(QPoint(40, 3)));
    EXPECT_EQ(pointerLines(), 1);
    holder().SetMousePosition(QPoint(0, 0));
    EXPECT_EQ(pointerLines(), 0);
}

// --- pixels

namespace {

// The frame the window's GPU widget draws once nothing is left to do, read
// back from its buffer.
QImage settledFrame(Zelvo::GPU::GPUWidget* gpu) {
    WindowTest::settleFrames(gpu, {}, 12);
    return WindowTest::backBuffer(gpu);
}

// Counts the columns in which more than half of the pixels are pure cyan, ignoring alpha. In a
// rectangle 300 high that takes at least 151 pixels, so stray cyan spots do not count as a guide.
// Right and bottom are exclusive.
int cyanColumns(const QImage& image, const IRect& r) {
    int n = 0;
    for (int x = r.left; x < r.right; ++x) {
        int cyan = 0;
        for (int y = r.top; y < r.bottom; ++y)
            if ((image.pixel(x, y) & 0xFFFFFFu) == 0x00FFFFu)
                ++cyan;
        if (cyan > (r.bottom - r.top) / 2)
            ++n;
    }
    return n;
}

} // namespace

TEST_F(Holder, GuidesAreDrawnInCyanOnTheMasterOnly) {
    showImage(400, 300, 1.0, DPoint(200, 150));
    m_window->SetSplitMode(3, 0);
    // The second viewport is looked up after the events of the split have been handled.
    QCoreApplication::processEvents();
    ASSERT_NE(m_window->GetSlaveViewport(), nullptr);
    EXPECT_TRUE(access().SlaveDecorationsConnected());
    FastViewport* slave = m_window->GetSlaveViewport();
    // The slave shows the same image, so the missing guide there cannot be put down to an empty
    // viewport.
    slave->ConnectDataSource(m_image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
    holder().SetGuidesVisible(true);
    holder().SetGuidelines({Guideline(100, 0, 90)});
    const QImage frame = settledFrame(m_window->GetGPUWidget());
    // Without a GL context there is no frame to count in, so the case stops here with that reason.
    ASSERT_FALSE(frame.isNull()) << "no GL context";
    const IRect m = master()->GetViewportRect();
    const IRect s = m_window->GetSlaveViewport()->GetViewportRect();
    EXPECT_EQ(cyanColumns(frame, m), 1) << "one guide line in the master";
    EXPECT_EQ(cyanColumns(frame, s), 0) << "none in the slave";
    // TearDown disconnects the master only; a case that connects the slave has to part it from the
    // image itself.
    slave->DisconnectDataSource(m_image.get());
}

// --- the rulers' pictures

namespace {

// Columns (horizontal ruler) that are fully in the marks colour: the major
// ticks.
std::vector<int> majorTicks(const QImage& ruler, const QColor& marks) {
    std::vector<int> out;
    for (int x = 0; x < ruler.width(); ++x) {
        bool full = true;
        for (int y = 0; y < ruler.height() - 1 && full; ++y)
            full = (ruler.pixel(x, y) & 0xFFFFFFu) == (marks.rgb() & 0xFFFFFFu);
        if (full)
            out.push_back(x);
    }
    return out;
}

} // namespace

TEST_F(Holder, SideBySideTheRulerCarriesBothScalesPastTheSplitLine) {
    // At zoom 1 the image is far larger than the window, so both viewports are filled and both
    // scales run over their full width.
    showImage(2000, 1500, 1.0, DPoint(1000, 750));
    access().SetRulersShown(true);
    m_window->resize(m_window->width() + 10, m_window->height());
    m_window->SetSplitMode(3, 0);
    QCoreApplication::processEvents();
    FastViewport* slave = m_window->GetSlaveViewport();
    ASSERT_NE(slave, nullptr);
    slave->ConnectDataSource(m_image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
    // Set again after the split, so that both viewports, now narrower, are placed around the same
    // image point.
    m_window->SetImagePivotZoom(DPoint(1000, 750), 1.0, false);
    QCoreApplication::processEvents();
    Ruler* ruler = holder().GetHorizontalRuler();
    // Forces a new picture, so the grab cannot return the scale from before the split.
    ruler->Invalidate();
    RulerColors colors;
    holder().GetColors(colors);
    const QImage picture = ruler->grab().toImage();
    // The first viewport under the ruler is the slave (Before on the left).
    const int first = slave->GetSize().width();
    const std::vector<int> ticks = majorTicks(picture, colors.marks);
    std::vector<int> left, right;
    // Ticks of the second scale are counted from its own start, past the first viewport and the 3
    // pixels of the split line. With a first viewport of 250, a tick at 271 becomes 271 - 253 =
    // 18.
    for (int x : ticks)
        (x < first ? left : right).push_back(x - (x < first ? 0 : first + 3));
    // These two checks must come first, as the comparison takes three entries from each list.
    // Later ticks are not compared, since the viewports may differ in width.
    ASSERT_GE(left.size(), 3u);
    ASSERT_GE(right.size(), 3u);
    // Both viewports show the same part of the image: the same ticks, the
    // second scale shifted by the first viewport's width and the split line.
    EXPECT_EQ(std::vector<int>(right.begin(), right.begin() + 3), std::vector<int>(left.begin(), left.begin() + 3));
    slave->DisconnectDataSource(m_image.get());
}

TEST_F(Holder, TheContextMenuOffersTheSevenUnitsWithTheCurrentChecked) {
    access().SetRulersShown(true);
    m_window->resize(m_window->width() + 10, m_window->height());
    QCoreApplication::processEvents();
    Ruler* ruler = holder().GetVerticalRuler();
    // Unit 3 is chosen beforehand so that the checked entry differs from the first one.
    ruler->UnitActions()[3]->trigger();
    int shown = -1, checked = -1;
    // The menu runs its own event loop and showContextMenu returns after it closes. The callback
    // is therefore queued before the call and fires while the menu is open. If no menu appears,
    // both numbers stay -1 and the checks below fail.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = menu->actions().size();
        for (int i = 0; i < menu->actions().size(); ++i)
            if (menu->actions()[i]->isChecked())
                checked = i;
        // The entry is triggered while the menu still exists; closing it then lets showContextMenu
        // return.
        menu->actions()[5]->trigger();
        menu->close();
    });
    ruler->showContextMenu(QPoint(4, 20));
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(checked, 3);
    RulerColors colors;
    holder().GetColors(colors);
    EXPECT_EQ(colors.unit, 5) << "picked in the menu";
    // The entries carry the unit's translated display name.
    EXPECT_EQ(holder().GetHorizontalRuler()->UnitActions()[0]->text(), Zelvo::MeasureUnit::name(0));
}

TEST_F(Holder, ACornerPressStartsTheSetOriginToolAsAssistant) {
    showImage(300, 200, 1.0, DPoint(150, 100));
    access().SetRulersShown(true);
    m_window->resize(m_window->width() + 10, m_window->height());
    QCoreApplication::processEvents();
    CornerWidget* corner = holder().GetCornerWidget();
    TestSupport::SpyTool other(1);
    // Another tool is already running, to show that the press replaces an assistant and does not
    // depend on there being none.
    m_window->StartAssistant(&other);
    QTest::mousePress(corner, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(corner->IsDragging());
    // The corner owns the tool it starts, so its address can be compared directly.
    EXPECT_EQ(m_window->GetAssistant(), &corner->GetSetOriginTool()) << "the running assistant was ended first";
    // Detach is the last call the old tool saw, so the press itself did not go to it.
    EXPECT_EQ(other.log.back(), "Detach");
    QTest::mouseRelease(corner, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_FALSE(corner->IsDragging());
    // Ends the origin tool while the corner that owns it is still alive.
    m_window->StartAssistant(nullptr);
}
