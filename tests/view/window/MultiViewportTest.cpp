// The split view's model: the neutral answers without a viewport, the two
// viewports kept in step (one notification per change, echoes dropped), the
// joined split area with its offsets and the maps of either side, the fits,
// images of different sizes and of no size, and the viewports' lifetime
// against the GPU widget. The viewports are real ones on a shown GPU widget;
// what the window's layout does (placing the viewports and the line) is
// done here by hand, in the layout's order.

#include "view/viewport/ViewportPixels.h"

#include "support/WidgetApplication.h"

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/window/CodedPicture.h"
#include "view/window/GPUWidgetPixels.h"
#include "view/window/ImageWindow.h"
#include "view/window/MultiViewport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::DataView;
using Zelvo::DPoint;
using Zelvo::IRect;
using Zelvo::ISize;
using Zelvo::GPU::DRect;
using Zelvo::GPU::FastViewport;
using Zelvo::GPU::GPUWidget;
namespace DS = Zelvo::DataStorage;

namespace {

// Builds a one-image pyramid whose pixels carry their own coordinates. The tests that use it
// compare views and sizes, not colours, so the low bytes of x and y are enough.
std::unique_ptr<DS::DataPyramid> imageOf(const ISize& size) {
    using namespace ViewportTest;
    return pyramidOf(planeOf(formatOf({2, 3, 4}, -1), size,
                             [](int x, int y, unsigned char* p) {
                                 // The cast keeps the low byte, so the pattern repeats after 256
                                 // pixels: column 300 stores 44.
                                 p[0] = std::uint8_t(x);
                                 p[1] = std::uint8_t(y);
                                 p[2] = 0;
                             }),
                     "");
}

// False for NaN as well as for infinity in either coordinate, which is what a division by an image
// size of zero would leave in a pivot or scale.
bool finite(const DPoint& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

std::string text(const DPoint& p) { return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")"; }

// Every signal of the model, counted.
struct Spies {
    explicit Spies(MultiViewport* m)
        : base(m, &MultiViewport::SetBaseImage), zoomed(m, &MultiViewport::ImageZoomed),
          moved(m, &MultiViewport::ViewportMoved), sized(m, &MultiViewport::ViewportSized),
          scheme(m, &MultiViewport::EffectSchemeChanged) {}
    // A total of 1 next to one expected signal also proves that the other four stayed silent.
    int total() const { return base.count() + zoomed.count() + moved.count() + sized.count() + scheme.count(); }
    void clear() {
        base.clear();
        zoomed.clear();
        moved.clear();
        sized.clear();
        scheme.clear();
    }
    QSignalSpy base, zoomed, moved, sized, scheme;
};

} // namespace

// --- without viewports

TEST(MultiViewportWithoutViewports, AnswersNeutrallyAndItsSlotsDoNothing) {
    TestSupport::widgetApplication();
    // Twelve fresh models, one for each pair of mode and active index. Index 2 is neither the
    // master (0) nor the slave (1), so the answers must also hold for an index that names no
    // viewport.
    for (int mode = 0; mode < 4; ++mode) {
        for (int active = 0; active < 3; ++active) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", active " + std::to_string(active));
            MultiViewport multi;
            multi.SetSplitMode(mode);
            multi.SetActiveViewportIndex(active);
            Spies spies(&multi);

            EXPECT_EQ(multi.GetImageZoom(), 1.0);
            EXPECT_EQ(multi.GetImageScale(), DPoint(1, 1));
            EXPECT_EQ(multi.GetImagePivot(), DPoint(0, 0));
            EXPECT_EQ(multi.GetBaseImageSize(), ISize(0, 0));
            EXPECT_TRUE(multi.GetBaseImageRect().isEmpty());
            EXPECT_EQ(multi.GetScaledImageSize(), DPoint(0, 0));
            EXPECT_EQ(multi.GetViewportSize(), ISize(0, 0));
            EXPECT_EQ(multi.FindImageViewport(), MultiViewport::kNone);
            EXPECT_FALSE(multi.HasImage());
            EXPECT_EQ(multi.GetActiveViewport(), nullptr);
            EXPECT_TRUE(multi.GetVisibleImageRect(true).isEmpty());
            EXPECT_TRUE(multi.GetVisibleImageRect(false).isEmpty());
            for (bool local : {false, true}) {
                EXPECT_EQ(multi.MapPointToImage(DPoint(17, 9), local), DPoint(0, 0));
                EXPECT_EQ(multi.MapPointFromImage(DPoint(17, 9), local), DPoint(0, 0));
                EXPECT_TRUE(multi.MapRectToImage(DRect(1, 2, 30, 40), local).isEmpty());
                EXPECT_TRUE(multi.MapRectFromImage(DRect(1, 2, 30, 40), local).isEmpty());
            }

            // These calls bring values the model could have kept, such as zoom 2 and pivot (40,
            // 30). The checks after them show that nothing is stored for later: zoom still reads
            // 1, the pivot (0, 0), and no signal went out.
            multi.Reset();
            multi.Fit2Viewport(true);
            multi.FitRect2Viewport(IRect(0, 0, 10, 10));
            multi.FitWidth2Viewport();
            multi.FitHeight2Viewport();
            multi.FitFilled2Viewport();
            multi.SetImagePivot(DPoint(40, 30));
            multi.SetImageZoom(2.0);
            multi.SetImagePivotZoom(DPoint(5, 6), 3.0);
            multi.SetImageScale(DPoint(4, 4));
            multi.SetImagePivotScale(DPoint(7, 8), DPoint(0.5, 0.5), false);
            multi.Repaint(5);
            multi.SetMouseTracking(true);
            multi.EmitDefferedUpdate(true);
            EXPECT_EQ(multi.ViewportAt(QPoint(10, 10), true), nullptr);
            EXPECT_EQ(spies.total(), 0);
            EXPECT_EQ(multi.GetImageZoom(), 1.0);
            EXPECT_EQ(multi.GetImagePivot(), DPoint(0, 0));
        }
    }
}

TEST(MultiViewportWithoutViewports, OwnsAHiddenSplitLineWithOneLine) {
    TestSupport::widgetApplication();
    MultiViewport multi;
    FastViewport* line = multi.GetSplitLineViewport();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->objectName(), QStringLiteral("SplitterLine"));
    EXPECT_TRUE(line->IsHidden());
    // The line is a viewport of the model but has no index, so code that goes by index 0 and 1
    // does not reach it and has to ask for it separately.
    EXPECT_EQ(multi.GetViewportIndex(line), MultiViewport::kNone);
    Zelvo::GPU::Decoration* decoration = multi.GetSplitLineDecoration();
    EXPECT_TRUE(line->IsConnected(decoration));
    EXPECT_FALSE(decoration->IsVisible());
    EXPECT_EQ(decoration->GetOrder(), 4);
    ASSERT_EQ(decoration->Shapes().size(), 1u);
    EXPECT_NE(decoration->FindShape(MultiViewport::kSplitLineShape), nullptr);
    // One split position per direction.
    multi.SetSplitPosition(0.3);
    multi.SetSplitDirection(1);
    // Direction 1 has not been given a position yet, so it answers 0.5 and not the 0.3 set for
    // direction 0. The 0.8 that follows goes to direction 1 and leaves the 0.3 to be read back at
    // the end.
    EXPECT_EQ(multi.GetSplitPosition(), 0.5);
    multi.SetSplitPosition(0.8);
    multi.SetSplitDirection(0);
    EXPECT_EQ(multi.GetSplitPosition(), 0.3);
}

// --- on a shown GPU widget

namespace {

// A model on a real GPU widget, with a master that covers the widget and no slave until addSlave()
// is called. The fixture owns the images while the viewports hold plain pointers to them, so a
// source has to be disconnected before its viewport or its image goes.
class MultiViewportShown : public ::testing::Test {
protected:
    // Chosen with the 3-pixel line in mind: 503 - 3 leaves 500, two equal sides of 250. The height
    // does not divide evenly, as 300 - 3 = 297 gives sides of 149 and 148, so the rounding is
    // exercised too.
    static constexpr int kWidth = 503;
    static constexpr int kHeight = 300;

    void SetUp() override {
        TestSupport::widgetApplication();
        // A failed ASSERT in SetUp skips the test body but still runs TearDown, which therefore
        // has to cope with empty pointers and an empty image list.
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        m_top = std::make_unique<QWidget>();
        m_top->setGeometry(40, 40, kWidth + 20, kHeight + 20);
        // Owned by m_top through Qt's parent link, hence the raw pointer. A test may delete it
        // early: the widget then leaves its parent and is not deleted a second time with m_top.
        m_gpu = new GPUWidget(m_top.get());
        m_gpu->setGeometry(0, 0, kWidth, kHeight);
        m_multi = std::make_unique<MultiViewport>();
        // The widget is set before the viewport, because a viewport handed to the model joins the
        // widget the model has at that moment.
        m_multi->SetGPUWidget(m_gpu);
        m_master = new FastViewport;
        m_master->SetViewportRect(IRect(0, 0, kWidth, kHeight));
        m_master->show();
        m_multi->SetViewport(0, m_master);
        m_top->show();
        // A GL context or nothing: these cases must not pass without one.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_top.get()));
        // windowHandle() is null for a widget without a native window of its own, so it is checked
        // before the wait uses it.
        ASSERT_TRUE(m_gpu->windowHandle() && QTest::qWaitForWindowExposed(m_gpu->windowHandle()));
        ASSERT_TRUE(m_gpu->HasContext()) << "no GL context on this display";
    }
    // The order matters. Sources are disconnected while viewports and images both still exist,
    // then the model goes, then the widgets, and the pixels last. Entries with a null viewport
    // were disconnected earlier and are skipped.
    void TearDown() override {
        for (auto& entry : m_images)
            if (entry.viewport)
                entry.viewport->DisconnectDataSource(entry.image.get());
        m_multi.reset();
        m_top.reset();
        m_images.clear();
    }

    // Gives the model a new slave, also when there is one already. Without a rectangle it takes
    // the left 250 pixels and overlaps the master, which still covers the widget, until the caller
    // or placeJoined() sets the rectangles.
    FastViewport* addSlave(const IRect& rect = IRect(0, 0, 250, kHeight)) {
        for (auto& entry : m_images)
            if (entry.viewport && entry.viewport == m_slave) {
                // The model deletes a replaced viewport later, so the entry must let go of it
                // here; otherwise TearDown would call a viewport that is gone. The null test in
                // the condition matters on the first call, when m_slave is null and would equal an
                // entry already released.
                m_slave->DisconnectDataSource(entry.image.get());
                entry.viewport = nullptr;
            }
        m_slave = new FastViewport;
        m_slave->SetViewportRect(rect);
        m_slave->show();
        m_multi->SetViewport(1, m_slave);
        return m_slave;
    }
    // A new base image of the size for the viewport, replacing its old one.
    void image(FastViewport* viewport, const ISize& size) {
        // Releases the viewport's current image but leaves its entry in the list, so the old
        // pixels live until TearDown.
        for (auto& entry : m_images)
            if (entry.viewport == viewport) {
                viewport->DisconnectDataSource(entry.image.get());
                entry.viewport = nullptr;
            }
        // The list may move its entries when it grows, but the pyramid itself stays where it is
        // behind its unique_ptr, so pointers given to other viewports remain valid.
        m_images.push_back({imageOf(size), viewport});
        viewport->ConnectDataSource(m_images.back().image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
    }
    // What the window's layout does for the joined split: align modes, the
    // combined pivot from the shown viewport, the rectangles cut from the
    // area with the 3-pixel line, each viewport's view from the combined
    // pivot before it gets its rectangle, then the pending views applied,
    // all with the notifications blocked.
    void placeJoined(int direction, bool swapped, double position = 0.5, int from = 0, int width = kWidth,
                     int height = kHeight) {
        // Blocked until the end because the two viewports pass through states that do not match.
        // With the sync on, a half-placed viewport's change would be reported and copied to the
        // other side.
        m_multi->BlockSync();
        m_multi->SetSplitMode(MultiViewport::kJoined);
        m_multi->SetSplitDirection(direction);
        m_multi->SetSplitSwapped(swapped);
        m_multi->SetSplitPosition(position);
        for (FastViewport* v : {m_master, m_slave})
            v->SetAlignMode(direction == 0 ? 1 : -1);
        // Has to come before the rectangles change, since the pivot is worked out from the view
        // that viewport from has now.
        m_multi->SetCombinedPivotFrom(from);
        // The share of the first side, left or top. position itself is the master's share
        // whichever side it is on: with 0.4 over 500 pixels the master gets 200 and the slave 300,
        // swapped or not.
        const double p = swapped ? position : 1 - position;
        IRect first, line, second;
        ISize combined;
        if (direction == 0) {
            const int s = int(std::lround(p * (width - 3)));
            first = IRect(0, 0, s, height);
            line = IRect(s, 0, s + 3, height);
            second = IRect(s + 3, 0, width, height);
            combined = ISize(width - 3, height);
        } else {
            // An odd rest is rounded up for the first side: 0.5 * 297 = 148.5 becomes 149, the
            // line runs from 149 to 152 and the second side keeps 148.
            const int s = int(std::lround(p * (height - 3)));
            first = IRect(0, 0, width, s);
            line = IRect(0, s, width, s + 3);
            second = IRect(0, s + 3, width, height);
            combined = ISize(width, height - 3);
        }
        // Unswapped, the slave is on the left or on top and the master on the right or below.
        FastViewport* firstViewport = swapped ? m_master : m_slave;
        FastViewport* secondViewport = swapped ? m_slave : m_master;
        for (auto pair : {std::make_pair(firstViewport, first), std::make_pair(secondViewport, second)}) {
            const int index = m_multi->GetViewportIndex(pair.first);
            const ISize size(pair.second.width(), pair.second.height());
            // The size passed is the one the viewport is about to get, not the one it has. The
            // result stays pending, so the rectangles set next do not work from a view meant for
            // the old size.
            m_multi->SetPendingFromCombined(index, size, m_multi->GetCombinedRect(index, size, combined));
        }
        firstViewport->SetViewportRect(first);
        secondViewport->SetViewportRect(second);
        m_multi->GetSplitLineViewport()->SetViewportRect(line);
        m_multi->GetSplitLineViewport()->show();
        // Applied once both sides have their final rectangles and while the sync is still blocked,
        // so neither side overwrites the other and no signal leaves the model.
        m_multi->ApplyPendingViews();
        m_multi->UnblockSync();
    }
    // The image point (master pixels) viewport shows at its own point.
    DPoint shownAt(FastViewport* viewport, const DPoint& local) const {
        // Converts the slave's pixels to the master's by the ratio of the image sizes: (150, 100)
        // in a 500 x 400 slave image is (300, 200) in a 1000 x 800 master image. The slave needs
        // an image, as its width and height are the divisors.
        const DPoint p = viewport->MapPointToImage(local);
        if (viewport == m_master)
            return p;
        const ISize m = m_master->GetBaseImageSize(), s = viewport->GetBaseImageSize();
        return DPoint(p.x() * m.width() / s.width(), p.y() * m.height() / s.height());
    }

    struct sImage {
        std::unique_ptr<DS::DataPyramid> image;
        // Null once the image has been disconnected, which tells TearDown and the helpers to leave
        // the entry alone.
        FastViewport* viewport;
    };
    std::unique_ptr<QWidget> m_top;
    GPUWidget* m_gpu = nullptr;
    std::unique_ptr<MultiViewport> m_multi;
    // Both viewports are handed over to m_multi, which deletes one that is replaced. A test that
    // sets another viewport itself must update the pointer here too, or later steps use the old
    // one.
    FastViewport* m_master = nullptr;
    FastViewport* m_slave = nullptr;
    // As the last member this would be destroyed first, before the viewports that point into it.
    // TearDown clears it explicitly after them instead.
    std::vector<sImage> m_images;
};

} // namespace

TEST_F(MultiViewportShown, JoinedMasterZoomReachesTheSlaveWithOneImageZoomed) {
    // The slave's image of the same size and of half the size.
    for (const ISize slaveImage : {ISize(1000, 800), ISize(500, 400)}) {
        SCOPED_TRACE(std::to_string(slaveImage.width()));
        addSlave();
        image(m_master, ISize(1000, 800));
        image(m_slave, slaveImage);
        placeJoined(0, false);
        m_multi->SetImageZoom(1.0);
        Spies spies(m_multi.get());
        // The pivot and the zoom change in one call and give a single ImageZoomed. The move is
        // part of it and is not announced separately, so moved stays at 0.
        m_multi->SetImagePivotZoom(DPoint(500, 400), 2.0);

        ASSERT_EQ(spies.zoomed.count(), 1);
        EXPECT_EQ(spies.zoomed.at(0).at(0).toDouble(), 2.0);
        // The slave's echoes of the copy are not re-emitted.
        EXPECT_EQ(spies.moved.count(), 0);
        EXPECT_EQ(spies.total(), 1);
        EXPECT_EQ(m_multi->GetImageZoom(), 2.0);
        // The same picture from fewer pixels needs a larger zoom: 2 for the 1000-pixel image, 4
        // for the 500-pixel one.
        EXPECT_DOUBLE_EQ(m_slave->GetImageZoom(), 2.0 * 1000 / slaveImage.width());
        EXPECT_EQ(m_multi->GetImagePivot(), DPoint(500, 400));
        // One picture across the line: the master's first column shows the
        // image 4 viewport pixels (the slave's last column, the line) on.
        const double slaveLast = shownAt(m_slave, DPoint(249, 150)).x();
        const double masterFirst = shownAt(m_master, DPoint(0, 150)).x();
        // Four viewport pixels at zoom 2 are 2 image pixels. The tolerance of 0.5 image pixels is
        // one viewport pixel.
        EXPECT_NEAR(masterFirst, slaveLast + 4 / 2.0, 1.0 / 2.0);
        EXPECT_NEAR(shownAt(m_slave, DPoint(249, 150)).y(), shownAt(m_master, DPoint(0, 150)).y(), 0.5);
        // The split area's centre shows the pivot.
        EXPECT_NEAR(m_multi->MapPointToImage(DPoint(250, 150), false).x(), 500, 0.5);
    }
}

TEST_F(MultiViewportShown, JoinedZoomBeyondTheRangeKeepsThePictureWhole) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(1000, 800));
    placeJoined(0, false);
    for (const double asked : {200.0, 0.0001, 1.23456}) {
        SCOPED_TRACE(std::to_string(asked));
        m_multi->SetImagePivotZoom(DPoint(500, 400), asked);
        const double zoom = m_multi->GetImageZoom();
        // The zoom is rounded to thousandths and then held between 0.01 and 64: 200 gives 64,
        // 0.0001 rounds to 0 and is lifted to 0.01, and 1.23456 gives 1.235. Both sides must use
        // this adjusted value, or the picture would break at the line.
        EXPECT_EQ(zoom, std::min(64.0, std::max(0.01, std::round(asked * 1000) / 1000)));
        EXPECT_NEAR(shownAt(m_master, DPoint(0, 150)).x(), shownAt(m_slave, DPoint(249, 150)).x() + 4 / zoom,
                    1 / zoom);
        EXPECT_NEAR(m_multi->MapPointToImage(DPoint(250, 150), false).x(), 500, 1 / zoom);
    }
    // Without the limit a scale of 0 is kept as the smallest one, the view
    // stays finite.
    m_multi->SetImagePivotScale(DPoint(500, 400), DPoint(0, 0), false);
    EXPECT_TRUE(finite(m_master->Geometry().Pivot()));
    EXPECT_TRUE(finite(m_slave->Geometry().Pivot()));
    EXPECT_TRUE(finite(m_multi->GetImagePivot()));
}

TEST_F(MultiViewportShown, JoinedSplitAreaIsBothViewportsWithoutTheLine) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(1000, 800));
    struct Case {
        int direction;
        bool swapped;
        ISize combined;
        DPoint masterOffset;  // where the master's own point (0, 0) lies in the area, negated
        // The whole split area in the viewport's own coordinates, as left, top, right and bottom
        // edges. A master that starts at widget column 253 sees the 500-pixel area from -253 to
        // 247; the side that starts at the origin sees it from 0 to 500.
        DRect masterRect, slaveRect;
    };
    // In direction 1 the second side starts at 149 + 3 = 152, so the 297-pixel area runs from -152
    // to 145 in its coordinates.
    const Case cases[] = {
        {0, false, ISize(500, 300), DPoint(-253, 0), DRect(-253, 0, 247, 300), DRect(0, 0, 500, 300)},
        {0, true, ISize(500, 300), DPoint(0, 0), DRect(0, 0, 500, 300), DRect(-253, 0, 247, 300)},
        {1, false, ISize(503, 297), DPoint(0, -152), DRect(0, -152, 503, 145), DRect(0, 0, 503, 297)},
        {1, true, ISize(503, 297), DPoint(0, 0), DRect(0, 0, 503, 297), DRect(0, -152, 503, 145)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + (c.swapped ? " swapped" : ""));
        placeJoined(c.direction, c.swapped);
        EXPECT_EQ(m_multi->GetViewportSize(), c.combined);
        EXPECT_EQ(m_multi->GetCombinedRect(0, m_master->GetSize(), c.combined), c.masterRect);
        EXPECT_EQ(m_multi->GetCombinedRect(1, m_slave->GetSize(), c.combined), c.slaveRect);
        // Combined points go through the master with its offset.
        const DPoint image(480, 390);
        EXPECT_EQ(m_multi->MapPointFromImage(image, false), m_master->MapPointFromImage(image) - c.masterOffset);
        const DPoint combined(300, 200);
        // With the master on the right the area's point (300, 200) is the master's own (47, 200);
        // with the master below it is (300, 48). The same additions are done on both sides, so the
        // values can be compared exactly.
        EXPECT_EQ(m_multi->MapPointToImage(combined, false), m_master->MapPointToImage(combined + c.masterOffset));
        const DRect r = m_multi->MapRectToImage(DRect(10, 20, 60, 90), false);
        const DRect expected = m_master->MapRectToImage(DRect(10 + c.masterOffset.x(), 20 + c.masterOffset.y(),
                                                              60 + c.masterOffset.x(), 90 + c.masterOffset.y()));
        EXPECT_EQ(r, expected);
        // The visible rectangle is the whole area's.
        const DRect visible = m_multi->GetVisibleImageRect(false);
        // This test sets no zoom, so one image pixel is one viewport pixel and the visible size
        // equals the area's. At another zoom the expected size would have to be divided by it.
        EXPECT_NEAR(visible.width(), c.combined.width(), 1e-9);
        EXPECT_NEAR(visible.height(), c.combined.height(), 1e-9);
    }
}

TEST_F(MultiViewportShown, LocalMapsOfEitherSideGiveWhatThatSideShows) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(500, 400));
    for (int direction : {0, 1}) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE("direction " + std::to_string(direction) + (swapped ? " swapped" : ""));
            // An uneven split, so that mixing up the sides shows: in direction 0 the master is 200
            // pixels wide and the slave 300, in direction 1 they are 119 and 178 high.
            placeJoined(direction, swapped, 0.4);
            m_multi->SetImagePivotZoom(DPoint(520, 410), 2.0);
            for (FastViewport* side : {m_master, m_slave}) {
                const int index = m_multi->GetViewportIndex(side);
                // Local points are those of the active viewport, so the index has to be switched
                // before each side is mapped.
                m_multi->SetActiveViewportIndex(index);
                for (const DPoint local : {DPoint(0, 0), DPoint(17, 33), DPoint(side->GetSize().width() - 1, 5)}) {
                    SCOPED_TRACE("viewport " + std::to_string(index) + " at " + text(local));
                    const DPoint shown = shownAt(side, local);
                    // The answer is in master pixels for either side, even though the slave's
                    // image is half the size; that is why it is compared with shownAt(). Half an
                    // image pixel of difference is one screen pixel at zoom 2.
                    const DPoint mapped = m_multi->MapPointToImage(local, true);
                    EXPECT_NEAR(mapped.x(), shown.x(), 0.5 + 1e-9);
                    EXPECT_NEAR(mapped.y(), shown.y(), 0.5 + 1e-9);
                    // And back to the same local point.
                    const DPoint back = m_multi->MapPointFromImage(mapped, true);
                    EXPECT_NEAR(back.x(), local.x(), 1e-9);
                    EXPECT_NEAR(back.y(), local.y(), 1e-9);
                }
            }
            m_multi->SetActiveViewportIndex(0);
        }
    }
}

TEST_F(MultiViewportShown, FitsSnapToTheZoomRangeAndSkipEmptyRectangles) {
    // The expected zoom is the smaller of the two ratios of area to fitted size, so that the whole
    // rectangle fits. For 3000 x 2000 that is min(503 / 3000, 300 / 2000) = 0.15; for the 100 x 50
    // part it is min(5.03, 6) = 5.03.
    struct Case {
        const char* name;
        ISize image;
        bool whole;  // Fit2Viewport, else FitRect2Viewport of rect
        IRect rect;
        // Snapping applies the zoom range: one pixel would need 300 and gets 64, and 60000 x 30000
        // would need about 0.0084 and gets 0.01. Without it the 300 stands, beyond the range, and
        // 300 / 2001 comes out as 0.149925.
        bool snap;
        double zoom;  // 0: nothing happens
    };
    // The view area is 503 x 300.
    const Case cases[] = {
        {"1 px snapped", ISize(1, 1), true, IRect(), true, 64.0},
        {"1 px truncated", ISize(1, 1), true, IRect(), false, 300.0},
        {"large snapped", ISize(3000, 2000), true, IRect(), true, 0.15},
        {"large truncated", ISize(3000, 2001), true, IRect(), false, 0.149925},
        {"part of the image", ISize(1000, 800), false, IRect(100, 100, 200, 150), true, 5.03},
        {"below the minimum", ISize(100, 100), false, IRect(0, 0, 60000, 30000), true, 0.01},
        {"empty rectangle", ISize(1000, 800), false, IRect(40, 40, 40, 40), true, 0},
        {"no rectangle", ISize(1000, 800), false, IRect(), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image(m_master, c.image);
        // Each case starts from zoom 1 with fresh spies, so a case that must do nothing can be
        // told by the unchanged zoom and a total of 0.
        m_multi->SetImageZoom(1.0);
        Spies spies(m_multi.get());
        if (c.whole)
            m_multi->Fit2Viewport(c.snap);
        else
            m_multi->FitRect2Viewport(c.rect, c.snap);
        if (c.zoom == 0) {
            EXPECT_EQ(spies.total(), 0);
            EXPECT_EQ(m_multi->GetImageZoom(), 1.0);
        } else {
            EXPECT_NEAR(m_multi->GetImageZoom(), c.zoom, 1e-12);
            EXPECT_EQ(spies.zoomed.count(), 1);
        }
    }
    // A view area of no size: nothing.
    image(m_master, ISize(100, 100));
    m_multi->SetImageZoom(1.0);
    // The ratio would be 0 here. The fit has to leave the zoom at 1 and not take the smallest zoom
    // instead.
    m_master->SetViewportRect(IRect(0, 0, 0, 0));
    m_multi->Fit2Viewport(true);
    EXPECT_EQ(m_multi->GetImageZoom(), 1.0);
}

TEST_F(MultiViewportShown, FitFilledFillsTheAreaAndOverflowsTheOtherAxis) {
    m_master->SetViewportRect(IRect(0, 0, 300, 300));
    struct Case {
        ISize image;
        // Here the larger of the two ratios counts: 600 x 200 in 300 x 300 gives 0.5 and 1.5, and
        // 1.5 is used. The other axis then overflows, with 200 of the 600 columns visible.
        double zoom;
        bool height;  // the height is fitted, the width overflows
    };
    // Wide in a square fits the height, tall (and square) the width; the
    // image centre goes to the centre.
    for (const Case& c : {Case{ISize(600, 200), 1.5, true}, Case{ISize(200, 800), 1.5, false},
                          Case{ISize(150, 150), 2.0, false}}) {
        SCOPED_TRACE(std::to_string(c.image.width()) + "x" + std::to_string(c.image.height()));
        image(m_master, c.image);
        m_multi->SetImageZoom(1.0);
        m_multi->FitFilled2Viewport();
        EXPECT_EQ(m_multi->GetImageZoom(), c.zoom);
        EXPECT_EQ(m_multi->GetImagePivot(), DPoint(c.image.width() / 2.0, c.image.height() / 2.0));
        const DRect visible = m_multi->GetVisibleImageRect(false);
        if (c.height) {
            EXPECT_NEAR(visible.height(), c.image.height(), 1e-9);
        } else
            EXPECT_NEAR(visible.width(), c.image.width(), 1e-9);
    }
}

TEST_F(MultiViewportShown, ResetCentresTheImageAtScaleOne) {
    // The master has no image yet; Reset() must answer with scale 1 in this state as well.
    m_multi->SetImageZoom(3.0);
    m_multi->Reset();
    EXPECT_EQ(m_multi->GetImageScale(), DPoint(1, 1));
    image(m_master, ISize(2000, 1000));
    m_multi->SetImagePivotZoom(DPoint(100, 100), 0.5);
    m_multi->Reset();
    // The centre within the half pixel of the 503-pixel viewport's pan.
    EXPECT_NEAR(m_multi->GetImagePivot().x(), 1000, 0.5);
    EXPECT_NEAR(m_multi->GetImagePivot().y(), 500, 0.5);
    EXPECT_EQ(m_multi->GetImageScale(), DPoint(1, 1));
}

TEST_F(MultiViewportShown, ZeroSizedSideLeavesTheMasterView) {
    addSlave(IRect(0, 0, 250, kHeight));
    m_master->SetViewportRect(IRect(253, 0, 503, kHeight));
    m_multi->SetSplitMode(MultiViewport::kJoined);
    // The area and the slave's part of it depend on the viewports' rectangles and not on images,
    // so they are taken now and reused further down.
    const ISize area = m_multi->GetViewportSize();
    const DRect slaveRect = m_multi->GetCombinedRect(1, m_slave->GetSize(), area);

    // A master with an image, a slave without one.
    image(m_master, ISize(800, 600));
    m_multi->SetImagePivotZoom(DPoint(300, 200), 2.0);
    const DPoint pivot = m_multi->GetImagePivot();
    m_multi->LeaveJoinedSplit();
    EXPECT_TRUE(finite(m_slave->Geometry().PendingPivot()));
    // A slave without an image has size 0 and gives no ratio to convert with. The master's pivot
    // and scale are then passed on unchanged, where a division would have left NaN or infinity.
    EXPECT_EQ(m_slave->Geometry().PendingPivot(), pivot);
    EXPECT_EQ(m_slave->Geometry().PendingScale(), DPoint(2, 2));
    m_multi->SyncViewports(0, 1, true);
    EXPECT_TRUE(finite(m_slave->Geometry().PendingScale()));

    // A slave with an image, a master without one.
    for (auto& entry : m_images)
        if (entry.viewport == m_master) {
            // Disconnected by hand because image() would connect a new one at once, and this half
            // needs a master without any image.
            m_master->DisconnectDataSource(entry.image.get());
            entry.viewport = nullptr;
        }
    image(m_slave, ISize(400, 300));
    // Recognisable pending values that differ from the applied view, so the checks below can tell
    // which of the two was copied.
    m_master->SetPendingPivotScale(DPoint(12, 34), DPoint(1.5, 1.5));
    const DPoint masterScale = m_master->GetImageScale();
    m_multi->SetCombinedPivotFrom(1);
    EXPECT_TRUE(finite(m_multi->GetImagePivot()));
    // Without a master image there is nothing to convert the slave's pivot into, so the master's
    // own pivot stays the combined one and its applied scale is untouched.
    EXPECT_EQ(m_multi->GetImagePivot(), m_master->Geometry().Pivot());
    EXPECT_TRUE(finite(m_master->Geometry().PendingScale()));
    EXPECT_EQ(m_master->GetImageScale(), masterScale);
    m_multi->SetPendingFromCombined(1, m_slave->GetSize(), slaveRect);
    // The slave now takes the master's pending view as it is, although a part of the area was
    // passed in: with an empty master image that part cannot be converted.
    EXPECT_EQ(m_slave->Geometry().PendingPivot(), m_master->Geometry().PendingPivot());
    EXPECT_EQ(m_slave->Geometry().PendingScale(), m_master->Geometry().PendingScale());
    m_multi->LeaveJoinedSplit();
    EXPECT_TRUE(finite(m_slave->Geometry().PendingPivot()));
    EXPECT_TRUE(finite(m_slave->Geometry().PendingScale()));
    // A bad pending value would reach the real geometry at this step, so the applied view is
    // checked once more.
    m_multi->ApplyPendingViews();
    EXPECT_TRUE(finite(m_slave->Geometry().Pivot()));
    EXPECT_TRUE(finite(m_slave->GetImageScale()));
}

TEST_F(MultiViewportShown, SideBySideShowsTheSamePartOfImagesOfDifferentSizes) {
    addSlave(IRect(0, 0, 250, kHeight));
    m_master->SetViewportRect(IRect(253, 0, 503, kHeight));
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(500, 400));
    m_multi->SetSplitMode(MultiViewport::kSideBySide);
    Spies spies(m_multi.get());
    m_multi->SetImagePivotZoom(DPoint(600, 300), 2.0);
    EXPECT_EQ(spies.zoomed.count(), 1);
    // The slave's image is half as large, so its scale doubles to 4 and its pivot halves, from
    // (600, 300) to (300, 150).
    EXPECT_EQ(m_slave->GetImageScale(), DPoint(4, 4));
    EXPECT_EQ(m_slave->Geometry().Pivot(), DPoint(300, 150));
    const DRect master = m_master->GetVisibleImageRect(nullptr, false);
    const DRect slave = m_slave->GetVisibleImageRect(nullptr, false);
    EXPECT_NEAR(slave.left * 2, master.left, 0.5);
    EXPECT_NEAR(slave.top * 2, master.top, 0.5);
    EXPECT_NEAR(slave.right * 2, master.right, 0.5);

    // A pan of the slave's own reaches the master, reported once with the
    // slave's pivot.
    spies.clear();
    m_slave->SetImagePivot(DPoint(200, 100), true);
    // The copy is converted on the way to the master, (200, 100) to (400, 200), but the signal
    // carries the pivot in the pixels of the viewport that moved. A listener cannot take it for
    // master pixels.
    EXPECT_EQ(m_master->Geometry().Pivot(), DPoint(400, 200));
    ASSERT_EQ(spies.moved.count(), 1);
    EXPECT_EQ(spies.moved.at(0).at(0).value<DPoint>(), DPoint(200, 100));
    EXPECT_EQ(spies.total(), 1);
}

TEST_F(MultiViewportShown, ASplitViewReportsAResizeOnceWithTheResizedSide) {
    addSlave(IRect(0, 0, 250, kHeight));
    m_master->SetViewportRect(IRect(253, 0, 503, kHeight));
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(500, 400));
    m_multi->SetSplitMode(MultiViewport::kSideBySide);
    m_multi->SetImagePivotZoom(DPoint(600, 300), 2.0);
    Spies spies(m_multi.get());
    m_slave->SetViewportRect(IRect(0, 0, 250, 200));
    ASSERT_EQ(spies.sized.count(), 1);
    // The size reported is that of the viewport that changed, neither the master's nor the whole
    // area's, and the master's adjustment adds no second signal.
    EXPECT_EQ(spies.sized.at(0).at(0).value<ISize>(), ISize(250, 200));
    EXPECT_EQ(spies.total(), 1);
    // The master follows the slave's view, both show the same part.
    EXPECT_EQ(m_master->GetImageScale(), DPoint(2, 2));
    EXPECT_EQ(m_master->Geometry().Pivot(), m_slave->Geometry().Pivot() * 2);
}

TEST_F(MultiViewportShown, TabbedModeCopiesNothingAndCountsOnlyTheShownTab) {
    addSlave(IRect(0, 0, kWidth, kHeight));
    image(m_slave, ISize(640, 480));
    m_multi->SetSplitMode(MultiViewport::kTabbed);
    m_multi->SetActiveViewportIndex(0);
    // The master has no image: with the master's tab shown there is none.
    EXPECT_FALSE(m_multi->HasImage());
    m_multi->SetActiveViewportIndex(1);
    EXPECT_TRUE(m_multi->HasImage());
    EXPECT_EQ(m_multi->GetBaseImageSize(), ISize(640, 480));
    EXPECT_EQ(m_multi->GetSplitTabbedIndex(), 1);
    // Single view falls back to the slave.
    m_multi->SetSplitMode(MultiViewport::kSingle);
    m_multi->SetActiveViewportIndex(0);
    EXPECT_EQ(m_multi->FindImageViewport(), 1);
    EXPECT_EQ(m_multi->GetSplitTabbedIndex(), 0);

    image(m_master, ISize(1000, 800));
    m_multi->SetSplitMode(MultiViewport::kTabbed);
    m_multi->SetActiveViewportIndex(0);
    const DPoint masterScale = m_master->GetImageScale();
    Spies spies(m_multi.get());
    // The slave's zoom is reported even though the master's tab is the shown one, but it is not
    // copied: each tab keeps its own view.
    m_slave->SetImagePivotScale(DPoint(100, 100), DPoint(3, 3), false);
    ASSERT_EQ(spies.zoomed.count(), 1);
    EXPECT_EQ(spies.zoomed.at(0).at(0).toDouble(), 3.0);
    EXPECT_EQ(m_master->GetImageScale(), masterScale);
}

TEST_F(MultiViewportShown, JoinedNarrowImageKeepsTheCombinedPivotAtItsCentre) {
    addSlave();
    image(m_master, ISize(300, 1000));
    image(m_slave, ISize(300, 1000));
    placeJoined(0, false);
    for (const DPoint asked : {DPoint(10, 500), DPoint(290, 500), DPoint(-50, 20), DPoint(150, 990)}) {
        SCOPED_TRACE(text(asked));
        m_multi->SetImagePivot(asked);
        // At scale 1 the 300-pixel image is narrower than the 500-pixel area, so x is held at the
        // centre, 150. Each side alone is just 250 wide and would allow a pan, so the limit has to
        // come from the whole area.
        EXPECT_EQ(m_multi->GetImagePivot().x(), 150);
        // Half the area's height is 150, which limits y to 150 through 1000 - 150 = 850: asked for
        // 20 it gives 150, asked for 990 it gives 850.
        EXPECT_EQ(m_multi->GetImagePivot().y(), std::min(std::max(asked.y(), 150.0), 850.0));
    }
}

TEST_F(MultiViewportShown, NewImagesInJoinedSplitTakeTheMasterView) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(1000, 800));
    placeJoined(0, false);
    m_multi->SetImagePivotZoom(DPoint(400, 300), 2.0);
    Spies spies(m_multi.get());
    // The slave's new image of half the size.
    image(m_slave, ISize(500, 400));
    // The new slave image does not bring its own view. It gets the master's, converted to half the
    // size: 2 * 1000 / 500 = 4.
    EXPECT_DOUBLE_EQ(m_slave->GetImageZoom(), 4.0);
    EXPECT_EQ(m_multi->GetImageZoom(), 2.0);
    EXPECT_NEAR(shownAt(m_master, DPoint(0, 150)).x(), shownAt(m_slave, DPoint(249, 150)).x() + 2, 0.5);
    EXPECT_GE(spies.base.count(), 1);
    // A new image of the master: the slave follows the master's view.
    image(m_master, ISize(1000, 800));
    // Read back and not assumed to be 2, because what matters after a new master image is that the
    // two sides agree at whatever zoom it has.
    const double zoom = m_multi->GetImageZoom();
    EXPECT_NEAR(shownAt(m_master, DPoint(0, 150)).x(), shownAt(m_slave, DPoint(249, 150)).x() + 4 / zoom,
                1 / zoom);
    EXPECT_NEAR(shownAt(m_master, DPoint(0, 150)).y(), shownAt(m_slave, DPoint(249, 150)).y(), 1 / zoom);
}

TEST_F(MultiViewportShown, BlockedSyncIgnoresTheViewports) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(1000, 800));
    m_multi->SetSplitMode(MultiViewport::kSideBySide);
    Spies spies(m_multi.get());
    m_multi->BlockSync();
    m_master->SetImagePivotScale(DPoint(500, 400), DPoint(2, 2), false);
    // What happens while blocked is dropped, not queued: after UnblockSync() the next change gives
    // one signal, not two. Until then the sides differ, with the master at 2 and the slave at 1.
    EXPECT_EQ(spies.total(), 0);
    EXPECT_EQ(m_slave->GetImageZoom(), 1.0);
    m_multi->UnblockSync();
    m_master->SetImagePivotScale(DPoint(500, 400), DPoint(3, 3), false);
    EXPECT_EQ(spies.zoomed.count(), 1);
    // That next change carries the full view over, so the slave goes from 1 straight to 3 and has
    // caught up.
    EXPECT_EQ(m_slave->GetImageZoom(), 3.0);
}

TEST_F(MultiViewportShown, ReplacedViewportIsDeletedLaterAndNoLongerHeard) {
    QPointer<FastViewport> old = m_master;
    auto* next = new FastViewport;
    m_multi->SetViewport(0, next);
    // Treating the same pointer as a replacement would schedule the viewport that is still in use
    // for deletion.
    m_multi->SetViewport(0, next);  // the same again: nothing
    m_master = next;
    EXPECT_EQ(m_multi->GetViewport(0), next);
    EXPECT_EQ(next->Widget(), m_gpu);
    // Replaced means detached from the widget at once but deleted later, so code still running in
    // one of the old viewport's signals does not lose it underneath.
    ASSERT_FALSE(old.isNull());
    EXPECT_EQ(old->Widget(), nullptr);
    Spies spies(m_multi.get());
    // Emitted by hand while the old viewport is still alive, which shows that the model has cut
    // its connections and does not merely rely on the deletion.
    emit old->ImageZoomed(5.0);
    emit old->EffectSchemeChanged(0);
    EXPECT_EQ(spies.total(), 0);
    // A deferred deletion waits for the event loop, and none runs here, so the posted event is
    // delivered explicitly. The QPointer turns null with it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(MultiViewportShown, MasterBackgroundReachesTheSlave) {
    addSlave();
    Spies spies(m_multi.get());
    m_master->SetBackgroundColor(QColor(200, 10, 20));
    // The colour is copied to the slave, yet the scheme signal comes once: the change this causes
    // in the slave is not announced as another one.
    EXPECT_EQ(m_slave->GetBackgroundColor(), QColor(200, 10, 20));
    ASSERT_EQ(spies.scheme.count(), 1);
    EXPECT_EQ(spies.scheme.at(0).at(0).toInt(), 0);
    // The slave's own scheme changes are not the window's.
    m_slave->SetBackgroundColor(QColor(0, 0, 255));
    EXPECT_EQ(m_master->GetBackgroundColor(), QColor(200, 10, 20));
    EXPECT_EQ(spies.scheme.count(), 1);
}

TEST_F(MultiViewportShown, ViewportAtFindsTheShownViewportUnderThePoint) {
    addSlave();
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(1000, 800));
    placeJoined(0, false);
    // Away from the corner where other programs' windows open, and on top.
    m_top->move(1000, 700);
    m_top->raise();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QApplication::widgetAt(m_gpu->mapToGlobal(QPoint(kWidth / 2, kHeight / 2))) == m_gpu; }, 3000))
        << "another window covers the GPU widget";
    // Takes a column of the GPU widget, at a fixed row of 100, and asks with the global position
    // the model expects.
    const auto at = [&](int x, bool line) { return m_multi->ViewportAt(m_gpu->mapToGlobal(QPoint(x, 100)), line); };
    EXPECT_EQ(at(10, false), m_slave);
    EXPECT_EQ(at(249, false), m_slave);
    // Column 251 lies in the line, which occupies 250 to 252. When the line is not asked for, the
    // answer is null and not the nearest side.
    EXPECT_EQ(at(251, false), nullptr);
    EXPECT_EQ(at(251, true), m_multi->GetSplitLineViewport());
    EXPECT_EQ(at(253, true), m_master);
    EXPECT_EQ(at(502, false), m_master);
    // Outside the GPU widget, and over a hidden viewport.
    EXPECT_EQ(m_multi->ViewportAt(m_gpu->mapToGlobal(QPoint(510, 100)), true), nullptr);
    m_master->hide();
    EXPECT_EQ(at(300, true), nullptr);
    m_multi->GetSplitLineViewport()->hide();
    EXPECT_EQ(at(251, true), nullptr);
}

TEST_F(MultiViewportShown, MouseTrackingGoesToTheGPUWidget) {
    m_gpu->setMouseTracking(false);
    m_multi->SetMouseTracking(true);
    EXPECT_TRUE(m_gpu->hasMouseTracking());
    m_multi->SetMouseTracking(false);
    EXPECT_FALSE(m_gpu->hasMouseTracking());
}

TEST_F(MultiViewportShown, GPUWidgetDestroyedFirstDetachesEverything) {
    addSlave();
    image(m_master, ISize(100, 100));
    for (auto& entry : m_images) {
        entry.viewport->DisconnectDataSource(entry.image.get());
        // Cleared so that TearDown skips these entries and does not disconnect them a second time.
        entry.viewport = nullptr;
    }
    delete m_gpu;
    EXPECT_EQ(m_multi->GetGPUWidget(), nullptr);
    // The viewports outlive the widget: the model lets go of it but keeps them, so these pointers
    // are still valid. The calls below must then cope with having no widget.
    EXPECT_EQ(m_master->Widget(), nullptr);
    EXPECT_EQ(m_slave->Widget(), nullptr);
    EXPECT_EQ(m_multi->GetSplitLineViewport()->Widget(), nullptr);
    m_multi->Repaint(0);
    m_multi->SetMouseTracking(true);
    EXPECT_EQ(m_multi->ViewportAt(QPoint(60, 60), true), nullptr);
    m_gpu = nullptr;
}

TEST_F(MultiViewportShown, EnteringAndLeavingJoinedSplitKeepsThePicture) {
    addSlave(IRect(0, 0, kWidth, kHeight));
    image(m_master, ISize(1000, 800));
    image(m_slave, ISize(500, 400));
    // The Before tab shows the slave at zoom 4 around its (150, 100) (within
    // the half pixel of the 503-pixel viewport's pan).
    m_multi->SetSplitMode(MultiViewport::kTabbed);
    m_multi->SetActiveViewportIndex(1);
    // In tabbed mode the setters act on the active tab, so pivot and zoom are given in the slave's
    // pixels here.
    m_multi->SetImagePivotZoom(DPoint(150, 100), 4.0);
    m_multi->SetActiveViewportIndex(0);
    // Entering joined split from the slave: the master's picture is the
    // same part at the master's scale.
    m_multi->BlockSync();
    m_multi->SetSplitMode(MultiViewport::kJoined);
    m_multi->SetCombinedPivotFrom(1);
    EXPECT_NEAR(m_multi->GetImagePivot().x(), 300, 0.5);
    EXPECT_NEAR(m_multi->GetImagePivot().y(), 200, 0.5);
    // The slave's zoom 4 on 500 columns is zoom 2 on the master's 1000, and its pivot (150, 100)
    // becomes (300, 200). The scale is still pending, as the master gets its rectangle later.
    EXPECT_EQ(m_master->Geometry().PendingScale(), DPoint(2, 2));
    m_multi->UnblockSync();
    // The last argument makes the layout take the combined pivot from the slave again; the default
    // 0 would start from the master's view instead.
    placeJoined(0, false, 0.5, 1);
    EXPECT_EQ(m_multi->GetImageZoom(), 2.0);
    EXPECT_NEAR(m_multi->MapPointToImage(DPoint(250, 150), false).x(), 300, 0.5);
    EXPECT_NEAR(m_multi->MapPointToImage(DPoint(250, 150), false).y(), 200, 0.5);

    // Back to single view: the master takes the whole area around the
    // combined pivot, the slave the same part of its own image.
    m_multi->SetImagePivot(DPoint(420, 330));
    m_multi->BlockSync();
    m_multi->SetSplitMode(MultiViewport::kSingle);
    m_multi->LeaveJoinedSplit();
    EXPECT_EQ(m_master->Geometry().AlignMode(), 0);
    EXPECT_EQ(m_slave->Geometry().AlignMode(), 0);
    // The combined pivot (420, 330) in the slave's pixels, half of each coordinate. It is ready
    // before the master is enlarged, so nothing is derived from the size of the joined half.
    EXPECT_EQ(m_slave->Geometry().PendingPivot(), DPoint(210, 165));
    EXPECT_EQ(m_slave->Geometry().PendingScale(), DPoint(4, 4));
    // First the full rectangle, then the pending view. Applied the other way round, the pivot
    // would be set for the narrow half and the enlarging would come after it.
    m_master->SetViewportRect(IRect(0, 0, kWidth, kHeight));
    m_multi->ApplyPendingViews();
    m_multi->UnblockSync();
    EXPECT_NEAR(m_multi->GetImagePivot().x(), 420, 0.5);
    EXPECT_NEAR(m_multi->GetImagePivot().y(), 330, 0.5);
    EXPECT_EQ(m_multi->GetImageZoom(), 2.0);
}

TEST_F(MultiViewportShown, AnotherGPUWidgetTakesAllThreeViewports) {
    addSlave();
    auto* other = new GPUWidget(m_top.get());
    other->setGeometry(0, 0, 100, 100);
    m_multi->SetGPUWidget(other);
    for (FastViewport* v : {m_master, m_slave, m_multi->GetSplitLineViewport()})
        EXPECT_EQ(v->Widget(), other);
    // The old widget is no longer followed: its end detaches nothing.
    delete m_gpu;
    // The new widget is a child of m_top too, so the fixture can go on with it and TearDown needs
    // no special case.
    m_gpu = other;
    EXPECT_EQ(m_multi->GetGPUWidget(), other);
    for (FastViewport* v : {m_master, m_slave, m_multi->GetSplitLineViewport()})
        EXPECT_EQ(v->Widget(), other);
    // A viewport set later joins the current widget.
    auto* next = new FastViewport;
    m_multi->SetViewport(1, next);
    m_slave = next;
    EXPECT_EQ(next->Widget(), other);
}

TEST_F(MultiViewportShown, DeferredUpdateGoesToTheImageWindowOnly) {
    // The GPU widget of this fixture sits in a plain widget: nothing.
    m_multi->EmitDefferedUpdate(false);

    ImageWindow window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Showing the window can leave an update pending of its own. It must have run out first, or
    // the check in the loop would pass without the call having done anything.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IsDeferredPending(); }, 3000));
    for (bool slow : {false, true}) {
        window.GetMultiViewport()->EmitDefferedUpdate(slow);
        EXPECT_TRUE(window.IsDeferredPending());
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.IsDeferredPending(); }, 3000));
    }
}

// --- the joined picture on the screen

namespace {

using WindowTest::codedImage;
using WindowTest::decoded;

// Adds real pixels to the fixture: the images are coded so that a colour read back from a frame
// decodes to the image position it came from. That lets the drawn picture be compared with what
// the model's maps say.
class MultiViewportPicture : public MultiViewportShown {
protected:
    void coded(FastViewport* viewport, const ISize& size) {
        for (auto& entry : m_images)
            if (entry.viewport == viewport) {
                viewport->DisconnectDataSource(entry.image.get());
                entry.viewport = nullptr;
            }
        m_images.push_back({codedImage(size), viewport});
        viewport->ConnectDataSource(m_images.back().image.get(), DPoint(), 0, FastViewport::kAfter, nullptr, 1.0f);
    }
    // Frames until no viewport has anything left to upload or paint.
    bool settle() { return WindowTest::settleFrames(m_gpu, {m_master, m_slave}, 60); }
    // The frame the widget last drew, read back from its buffer.
    QImage grabbed() { return WindowTest::backBuffer(m_gpu); }
};

} // namespace

TEST_F(MultiViewportPicture, JoinedPictureRunsOnUnderTheSplitLine) {
    addSlave();
    coded(m_master, ISize(1000, 800));
    coded(m_slave, ISize(1000, 800));
    for (int direction : {0, 1}) {
        for (bool swapped : {false, true}) {
            for (double zoom : {1.0, 2.0}) {
                SCOPED_TRACE("direction " + std::to_string(direction) + (swapped ? " swapped" : "") + ", zoom " +
                             std::to_string(zoom));
                placeJoined(direction, swapped);
                m_multi->SetImagePivotZoom(DPoint(500, 400), zoom);
                // Reading the frame earlier could catch parts that are not uploaded yet, whose
                // colours decode to no meaningful position.
                ASSERT_TRUE(settle());
                const QImage frame = grabbed();
                ASSERT_EQ(frame.size(), QSize(kWidth, kHeight));
                FastViewport* first = swapped ? m_master : m_slave;
                FastViewport* second = swapped ? m_slave : m_master;
                const IRect a = first->GetViewportRect(), b = second->GetViewportRect();
                // The last row or column of the first viewport and the first
                // of the second, 4 screen pixels apart (1 + the line).
                const int axis = direction;
                // The fixed coordinate along the line, row 120 or column 200, well inside both
                // sides.
                const QPoint across = direction == 0 ? QPoint(0, 120) : QPoint(200, 0);
                // Right and bottom edges are exclusive, so the last column of a side that ends at
                // 250 is 249. The second side begins at 253, which gives the distance of 4.
                const QPoint lastOfFirst = direction == 0 ? QPoint(a.right - 1, 0) + across : QPoint(0, a.bottom - 1) + across;
                const QPoint firstOfSecond = direction == 0 ? QPoint(b.left, 0) + across : QPoint(0, b.top) + across;
                const QPoint p = decoded(frame.pixel(lastOfFirst));
                const QPoint q = decoded(frame.pixel(firstOfSecond));
                const int pAlong = axis == 0 ? p.x() : p.y(), qAlong = axis == 0 ? q.x() : q.y();
                const int pAcross = axis == 0 ? p.y() : p.x(), qAcross = axis == 0 ? q.y() : q.x();
                // The step over the line is 4 image pixels at zoom 1 and 2 at zoom 2. Decoded
                // positions are whole pixels, hence the tolerance of 1.
                EXPECT_NEAR(qAlong, pAlong + 4 / zoom, 1.0);
                EXPECT_NEAR(qAcross, pAcross, 1.0);
                // What each viewport shows is what the model maps its own
                // points to.
                for (FastViewport* side : {first, second}) {
                    m_multi->SetActiveViewportIndex(m_multi->GetViewportIndex(side));
                    const IRect r = side->GetViewportRect();
                    for (const QPoint local : {QPoint(3, 4), QPoint(r.width() / 2, r.height() / 2),
                                               QPoint(r.width() - 2, r.height() - 3)}) {
                        const QPoint shown = decoded(frame.pixel(QPoint(r.left, r.top) + local));
                        // Half a pixel is added because a frame pixel shows the image at its
                        // centre: pixel (3, 4) stands for the point (3.5, 4.5).
                        const DPoint mapped = m_multi->MapPointToImage(DPoint(local.x() + 0.5, local.y() + 0.5), true);
                        EXPECT_NEAR(shown.x(), mapped.x(), 1.0) << text(DPoint(local));
                        EXPECT_NEAR(shown.y(), mapped.y(), 1.0) << text(DPoint(local));
                    }
                }
                // Back to the master, so the next round is placed and zoomed from the same active
                // viewport as the first.
                m_multi->SetActiveViewportIndex(0);
            }
        }
    }
}
