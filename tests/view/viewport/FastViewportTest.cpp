// The fast viewport: its sources and decorations in draw order with one shown
// base image, the image item, and whole frames on a shown GPU widget checked
// by their grabbed pixels, the repaint timer and partial redraw.

#include "ViewportPixels.h"
#include "support/GPUWidgetReadback.h"
#include "support/MessageCapture.h"
#include "view/opengl/GPUCaps.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/viewport/SelectionDI.h"
#include "view/viewport/VirtualImage.h"

#include "pixel/PyramidTransfer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include <cstring>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <set>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using Zelvo::DPoint;
using Zelvo::ISize;
using IRect = Zelvo::Detail::RectT<int>;
namespace DS = Zelvo::DataStorage;

namespace {

std::unique_ptr<DS::DataPyramid> rgb(int width, int height) {
    return pyramidOf(planeOf(formatOf({2, 3, 4}, -1), QSize(width, height),
                             [](int x, int y, unsigned char* p) {
                                 p[0] = std::uint8_t(x);
                                 p[1] = std::uint8_t(y);
                                 p[2] = std::uint8_t(x * 3 + y);
                             }),
                     "");
}

// The kinds of the items in list order.
std::vector<int> kinds(const FastViewport& viewport) {
    std::vector<int> out;
    for (DrawItemWO* item : viewport.Items())
        out.push_back(item->GetKind());
    return out;
}

std::vector<QObject*> sources(const FastViewport& viewport) {
    std::vector<QObject*> out;
    for (DrawItemWO* item : viewport.Items())
        out.push_back(item->GetSource());
    return out;
}

// A decoration of the tests: fills its bounds with one colour whenever the
// frame meets them, and may ask for a further frame each time.
class FillDecoration : public Decoration {
public:
    FillDecoration(const IRect& bounds, const QColor& color, int order = 0) : m_bounds(bounds), m_color(color) {
        Init(kDrawColour, true, order, 1.0f);
    }
    bool HasVisibleShapes() override { return true; }
    bool TestPaint(FastViewport*, Zelvo::Detail::RectRegion& region, const IRect& paintRect, bool,
                   int* requests) override {
        ++tests;
        if (m_dirty)
            region.add(m_bounds.intersected(paintRect));
        m_dirty = false;
        if (animate && requests)
            ++*requests;
        return true;
    }
    bool NeedsPaint(const Zelvo::Detail::RectRegion& frame) override {
        for (const auto& r : frame)
            if (r.intersects(m_bounds))
                return true;
        return false;
    }
    void Paint(FastViewport* viewport, const Zelvo::Detail::RectRegion&) override {
        ++paints;
        const float c[8] = {float(m_bounds.left),  float(m_bounds.top),    float(m_bounds.right),
                            float(m_bounds.top),   float(m_bounds.right),  float(m_bounds.bottom),
                            float(m_bounds.left),  float(m_bounds.bottom)};
        viewport->Widget()->FillQuad(c, m_color);
    }
    void SetDirty() { m_dirty = true; }

    bool animate = false;
    int tests = 0;
    int paints = 0;

private:
    IRect m_bounds;
    QColor m_color;
    bool m_dirty = true;
};

} // namespace

// --- sources and decorations in draw order (no widget needed)

TEST(FastViewportSources, ASecondBaseImageStaysHiddenUntilShownThenTheyChangePlaces) {
    auto first = rgb(100, 50);
    auto second = rgb(200, 80);
    FastViewport viewport;
    viewport.ConnectDataSource(first.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(second.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    ASSERT_EQ(viewport.Items().size(), 2u);
    EXPECT_TRUE(viewport.FindItem(first.get())->IsVisible());
    EXPECT_FALSE(viewport.FindItem(second.get())->IsVisible());
    EXPECT_EQ(viewport.GetBaseImageSize(), ISize(100, 50));

    viewport.ShowDataSource(second.get(), true, true);
    EXPECT_FALSE(viewport.FindItem(first.get())->IsVisible());
    EXPECT_TRUE(viewport.FindItem(second.get())->IsVisible());
    EXPECT_EQ(viewport.GetBaseImageSize(), ISize(200, 80));

    // Disconnecting the shown base shows the next one; the last leaves 0 x 0.
    viewport.DisconnectDataSource(second.get());
    EXPECT_TRUE(viewport.FindItem(first.get())->IsVisible());
    EXPECT_EQ(viewport.GetBaseImageSize(), ISize(100, 50));
    viewport.DisconnectDataSource(first.get());
    EXPECT_TRUE(viewport.Items().empty());
    EXPECT_EQ(viewport.GetBaseImageSize(), ISize(0, 0));
}

TEST(FastViewportSources, KindsKeepTheirOrderGroups) {
    auto base = rgb(64, 64), alpha = rgb(64, 64), inside = rgb(64, 64), checker = rgb(64, 64);
    FastViewport viewport;
    viewport.ConnectDataSource(alpha.get(), DPoint(), kItemAlphaGrey, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(base.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(inside.get(), DPoint(), kItemEffectInside, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(checker.get(), DPoint(), kItemChecker, FastViewport::kBefore, nullptr, 1.0f);
    EXPECT_EQ(sources(viewport), (std::vector<QObject*>{base.get(), checker.get(), alpha.get(), inside.get()}))
        << "kinds 3 and 6 share a group; kind 6 goes behind kind 3";
    // A change within the group keeps the place.
    viewport.SetSourceKind(alpha.get(), kItemEffectOutside, true);
    EXPECT_EQ(kinds(viewport), (std::vector<int>{0, 1, 5, 6}));
    // Before a reference of its own group; behind a reference of a higher one.
    auto opacity = rgb(64, 64), early = rgb(64, 64);
    viewport.ConnectDataSource(opacity.get(), DPoint(), kItemOpacity, FastViewport::kAfter, alpha.get(), 1.0f);
    viewport.ConnectDataSource(early.get(), DPoint(), kItemEffectOutside, FastViewport::kBefore, inside.get(), 1.0f);
    EXPECT_EQ(sources(viewport), (std::vector<QObject*>{base.get(), checker.get(), opacity.get(), alpha.get(),
                                                          early.get(), inside.get()}));
    for (auto* p : {base.get(), alpha.get(), inside.get(), checker.get(), opacity.get(), early.get()})
        viewport.DisconnectDataSource(p);
}

TEST(FastViewportSources, ASelectionTurnedBaseBesideAShownBaseBecomesAHiddenImage) {
    auto base = rgb(64, 64), mask = rgb(64, 64);
    FastViewport viewport;
    viewport.ConnectDataSource(base.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(mask.get(), DPoint(4, 2), kItemSelection, FastViewport::kAfter, nullptr, 1.0f);
    EXPECT_NE(dynamic_cast<SelectionDI*>(viewport.FindItem(mask.get())), nullptr);
    viewport.SetSourceKind(mask.get(), kItemBaseImage, true);
    auto* item = dynamic_cast<VirtualImage*>(viewport.FindItem(mask.get()));
    ASSERT_NE(item, nullptr) << "kind 0 is drawn by an image item";
    EXPECT_FALSE(item->IsVisible());
    EXPECT_EQ(item->GetOffset(), DPoint(0, 0)) << "a base image has no offset";
    EXPECT_TRUE(viewport.FindItem(base.get())->IsVisible());
    EXPECT_EQ(kinds(viewport), (std::vector<int>{0, 0}));
    viewport.DisconnectDataSource(base.get());
    viewport.DisconnectDataSource(mask.get());
}

TEST(FastViewportSources, MisuseIsLoggedAndChangesNothing) {
    auto base = rgb(64, 64), stranger = rgb(8, 8);
    FastViewport viewport;
    ZelvoTest::MessageCapture log("lib.dv", QtWarningMsg);
    viewport.ConnectDataSource(base.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
    viewport.ConnectDataSource(base.get(), DPoint(), kItemOpacity, FastViewport::kAfter, nullptr, 1.0f);
    viewport.DisconnectDataSource(stranger.get());
    EXPECT_FALSE(viewport.IsConnected(static_cast<DS::DataPyramid*>(nullptr)));
    EXPECT_EQ(log.messages(), (QStringList{"Attempt connect data source twice\n",
                                           "Data source not connected to this viewport\n",
                                           "FastViewport::IsConnected(DataPyramid==nullptr)\n"}));
    EXPECT_EQ(kinds(viewport), (std::vector<int>{0}));
    viewport.DisconnectDataSource(base.get());
}

TEST(FastViewportSources, DecorationsOfOneOrderValueGoBehindOrInFront) {
    FillDecoration a(IRect(0, 0, 1, 1), Qt::red, 1), behind(IRect(0, 0, 1, 1), Qt::red, 1),
        front(IRect(0, 0, 1, 1), Qt::red, 1), low(IRect(0, 0, 1, 1), Qt::red, 0), high(IRect(0, 0, 1, 1), Qt::red, 2);
    FastViewport viewport;
    viewport.ConnectDecoration(&a, FastViewport::kAfter, nullptr);
    viewport.ConnectDecoration(&behind, FastViewport::kAfter, nullptr);
    viewport.ConnectDecoration(&front, FastViewport::kBefore, nullptr);
    viewport.ConnectDecoration(&high, FastViewport::kBefore, nullptr);
    viewport.ConnectDecoration(&low, FastViewport::kAfter, &high);
    EXPECT_EQ(viewport.Decorations(), (std::vector<Decoration*>{&low, &front, &a, &behind, &high}));
    EXPECT_TRUE(viewport.IsConnected(&a));
    for (Decoration* d : {&a, &behind, &front, &low, &high})
        viewport.DisconnectDecoration(d);
    EXPECT_FALSE(viewport.IsConnected(&a));
    EXPECT_FALSE(a.IsConnected());
}

TEST(FastViewportSourcesDeathTest, ASourceDestroyedWhileConnectedEndsTheProcess) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            FastViewport viewport;
            auto base = rgb(16, 16);
            viewport.ConnectDataSource(base.get(), DPoint(), kItemBaseImage, FastViewport::kAfter, nullptr, 1.0f);
            base.reset();
        },
        "Data source destroyed before disconnect from viewport");
}

TEST(FastViewportSources, TheDocumentFormTakesTheCornerAndTheShownFlag) {
    auto base = rgb(64, 64), layer = rgb(16, 16);
    FastViewport viewport;
    viewport.ConnectDataSource(base.get(), Zelvo::GPU::DRect(0, 0, 64, 64), kItemBaseImage, true, 1.0);
    viewport.ConnectDataSource(layer.get(), Zelvo::GPU::DRect(5, 7, 21, 23), kItemOpacity, false, 0.5);
    DrawItemWO* item = viewport.FindItem(layer.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOffset(), DPoint(5, 7));
    EXPECT_FALSE(item->IsVisible());
    EXPECT_FLOAT_EQ(item->GetOpacity(), 0.5f);
    viewport.DisconnectDataSource(layer.get());
    viewport.DisconnectDataSource(base.get());
}

// --- the image item on its own

TEST(VirtualImageItem, ABaseImageDropsItsOffsetWithOneCriticalLine) {
    auto source = rgb(32, 32);
    ZelvoTest::MessageCapture log("lib.dv", QtCriticalMsg);
    VirtualImage moved(nullptr, source.get(), DPoint(3, 0), kItemBaseImage, 1.0f);
    EXPECT_EQ(moved.GetOffset(), DPoint(0, 0));
    EXPECT_EQ(log.messages(), QStringList{"At base image, offset not allowed\n"});
    VirtualImage tiny(nullptr, source.get(), DPoint(1e-7, 0), kItemBaseImage, 1.0f);
    EXPECT_EQ(tiny.GetOffset(), DPoint(1e-7, 0));
    VirtualImage layer(nullptr, source.get(), DPoint(5, 5), kItemOpacity, 1.0f);
    EXPECT_EQ(layer.GetOffset(), DPoint(5, 5));
    layer.SetKind(kItemBaseImage);
    EXPECT_EQ(layer.GetOffset(), DPoint(0, 0));
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(layer.GetChannelMask(), (1u << 2) | (1u << 3) | (1u << 4)) << "the ids of level 0";
}

// --- frames on a shown widget

namespace {

class ShownViewport : public ::testing::Test {
protected:
    void SetUp() override {
        GPUCaps::ResetRegistryForTest();
        m_top.resize(420, 320);
        m_gpu = new GPUWidget(&m_top);
        m_gpu->setGeometry(0, 0, 400, 300);
        QObject::connect(m_gpu, &GPUWidget::PaintGPU, [this] { ++m_paints; });
        QObject::connect(m_gpu, &GPUWidget::TestPaintGPU, [this](bool, int*, int*) { ++m_frames; });
        m_viewport = std::make_unique<FastViewport>();
        m_viewport->SetViewportRect(IRect(0, 0, 400, 300));
        m_viewport->AttachGPUWidget(m_gpu);
        m_viewport->show();
    }
    void TearDown() override {
        for (auto& p : m_sources)
            m_viewport->DisconnectDataSource(p.get());
        for (Decoration* d : std::vector<Decoration*>(m_viewport->Decorations()))
            m_viewport->DisconnectDecoration(d);
        m_viewport.reset();
        delete m_gpu;
        GPUCaps::ResetRegistryForTest();
    }
    bool showWindow() {
        m_top.show();
        return QTest::qWaitForWindowExposed(&m_top) && m_gpu->windowHandle() &&
               QTest::qWaitForWindowExposed(m_gpu->windowHandle()) && m_gpu->HasContext();
    }
    DS::DataPyramid* connect(std::unique_ptr<DS::DataPyramid> p, int kind) {
        m_sources.push_back(std::move(p));
        m_viewport->ConnectDataSource(m_sources.back().get(), DPoint(), kind, FastViewport::kAfter, nullptr, 1.0f);
        return m_sources.back().get();
    }
    // Frames until the viewport has nothing left to upload or paint.
    bool settle() {
        for (int i = 0; i < 40; ++i) {
            const int before = m_frames;
            m_gpu->RequestUpdate();
            if (!QTest::qWaitFor([&] { return m_frames > before; }, 3000))
                return false;
            QTest::qWait(20);
            if (!m_viewport->TimerRunning() && m_viewport->FrameRegion().isEmpty() && i > 1)
                return true;
        }
        return true;
    }
    // The frame the widget last drew, read back from its buffer (the screen
    // may show other tests' windows over it).
    QImage grabbed() { return TestSupport::backBuffer(m_gpu); }

    QWidget m_top;
    GPUWidget* m_gpu = nullptr;
    std::unique_ptr<FastViewport> m_viewport;
    std::vector<std::unique_ptr<DS::DataPyramid>> m_sources;
    int m_paints = 0;
    int m_frames = 0;
};

QRgb rgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

} // namespace

TEST_F(ShownViewport, AnImageAtZoomOneShowsItsPixelsFramedOnTheBackground) {
    connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_viewport->ImageRect(), IRect(50, 50, 350, 250)) << "centred";
    const QImage image = grabbed();
    ASSERT_EQ(image.size(), QSize(400, 300));
    int wrong = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            const QRgb expected = qRgb(x & 0xFF, y & 0xFF, (x * 3 + y) & 0xFF) & 0xFFFFFFu;
            if (rgbAt(image, 50 + x, 50 + y) != expected && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << rgbAt(image, 50 + x, 50 + y);
        }
    EXPECT_EQ(wrong, 0);
    for (const QPoint& p : {QPoint(49, 100), QPoint(350, 100), QPoint(200, 49), QPoint(200, 250), QPoint(49, 49)})
        EXPECT_EQ(rgbAt(image, p.x(), p.y()), 0u) << "frame at " << p.x() << ", " << p.y();
    for (const QPoint& p : {QPoint(10, 10), QPoint(48, 100), QPoint(351, 299), QPoint(200, 251)})
        EXPECT_EQ(rgbAt(image, p.x(), p.y()), 0x888888u) << "background at " << p.x() << ", " << p.y();
}

TEST_F(ShownViewport, TransparentBasePixelsShowTheDefaultGrid) {
    connect(pyramidOf(planeOf(formatOf({2, 3, 4, 13}, -1), QSize(300, 200),
                              [](int x, int, unsigned char* p) {
                                  p[0] = 200;
                                  p[1] = 10;
                                  p[2] = 10;
                                  p[3] = x < 100 ? 0 : 255;
                              }),
                      ""),
            kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    // Squares of 8 in (214, 214, 214) and white where alpha is 0.
    std::set<QRgb> seen;
    for (int y = 50; y < 66; ++y)
        for (int x = 50; x < 150; ++x)
            seen.insert(rgbAt(image, x, y));
    EXPECT_EQ(seen, (std::set<QRgb>{0xD6D6D6u, 0xFFFFFFu}));
    EXPECT_EQ(rgbAt(image, 250, 150), 0xC80A0Au) << "opaque pixels as they are";
}

TEST_F(ShownViewport, AnUnchangedFrameCountsOnlyItsFlushAndStopsTheTimer) {
    connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(m_gpu->MakeCurrent());
    int paint = 0, flush = 0;
    m_viewport->OnTestPaintGPU(false, &paint, &flush);
    EXPECT_EQ(paint, 0);
    EXPECT_EQ(flush, 1);
    EXPECT_FALSE(m_viewport->TimerRunning());
    // A forced frame repaints the whole viewport.
    m_viewport->OnTestPaintGPU(true, &paint, &flush);
    EXPECT_EQ(paint, 1);
    EXPECT_EQ(m_viewport->FrameRegion().bounds(), IRect(0, 0, 400, 300));
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
}

TEST_F(ShownViewport, AHiddenItemSitsOutAndAnUnknownKindDrawsNothing) {
    auto* source = connect(rgb(300, 200), kItemBaseImage);
    auto* layer = connect(rgb(300, 200), 12);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage before = grabbed();
    EXPECT_EQ(rgbAt(before, 60, 60), qRgb(10, 10, 40) & 0xFFFFFFu) << "kind 12 over the base image draws nothing";
    auto* item = dynamic_cast<VirtualImage*>(m_viewport->FindItem(layer));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->CoveredRect().isEmpty());
    m_viewport->ShowDataSource(layer, false, true);
    Zelvo::Detail::RectRegion region;
    EXPECT_FALSE(item->TestPaint(m_viewport.get(), region, IRect(0, 0, 400, 300), false, nullptr));
    EXPECT_FALSE(item->NeedsPaint(Zelvo::Detail::RectRegion(IRect(0, 0, 400, 300))));
    EXPECT_TRUE(region.isEmpty());
    (void)source;
}

TEST_F(ShownViewport, AQuarterZoomDrawsLevelTwo) {
    auto* source = connect(rgb(1024, 768), kItemBaseImage);
    ASSERT_GE(source->levels(), 3);
    ASSERT_TRUE(showWindow()) << "no GL context";
    m_viewport->SetImagePivotScale(DPoint(512, 384), DPoint(0.25, 0.25), true);
    ASSERT_TRUE(settle());
    auto* item = dynamic_cast<VirtualImage*>(m_viewport->FindItem(source));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Grid().Level(), 2);
    EXPECT_EQ(item->Grid().Window(), (cTextureGrid::sTileWindow{0, 0, 2, 2})) << "256 x 192 level pixels";
    EXPECT_EQ(m_viewport->ImageRect(), IRect(72, 54, 328, 246));
}

TEST_F(ShownViewport, OneUpdatedTileRepaintsOnlyThatTile) {
    auto* source = connect(rgb(600, 400), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    m_viewport->SetImagePivot(DPoint(200, 150), false);
    ASSERT_TRUE(settle());
    const QImage before = grabbed();
    const unsigned char white[3] = {255, 255, 255};
    DS::fillData(*source, {IRect(130, 10, 140, 20)}, white, formatOf({2, 3, 4}, -1));
    source->emitUpdated();
    ASSERT_TRUE(settle());
    const QImage after = grabbed();
    IRect changed;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            if (rgbAt(before, x, y) != rgbAt(after, x, y))
                changed = changed.isEmpty() ? IRect(x, y, x + 1, y + 1) : changed.united(IRect(x, y, x + 1, y + 1));
    EXPECT_EQ(changed, IRect(130, 10, 140, 20)) << "the view starts at the image origin";
    EXPECT_EQ(rgbAt(after, 135, 15), 0xFFFFFFu);
}

TEST_F(ShownViewport, ANarrowerImageIsScissoredAndDecorationsDrawOutside) {
    connect(rgb(100, 300), kItemBaseImage);
    FillDecoration box(IRect(100, 100, 300, 120), QColor(0, 200, 0));
    m_viewport->ConnectDecoration(&box, FastViewport::kAfter, nullptr);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage image = grabbed();
    EXPECT_EQ(m_viewport->ImageRect(), IRect(150, 0, 250, 300));
    EXPECT_EQ(rgbAt(image, 120, 110), 0x00C800u) << "outside the image";
    EXPECT_EQ(rgbAt(image, 200, 110), 0x00C800u) << "over the image";
    EXPECT_EQ(rgbAt(image, 149, 200), 0u) << "the frame";
    EXPECT_EQ(rgbAt(image, 120, 200), 0x888888u);
    m_viewport->DisconnectDecoration(&box);
}

TEST_F(ShownViewport, AfterCleanupTheSamePictureComesBack) {
    connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    const QImage before = grabbed();
    ASSERT_TRUE(m_gpu->MakeCurrent());
    m_viewport->OnCleanupGPU(false);
    m_gpu->DoneCurrent();
    auto* item = m_viewport->Items().front();
    EXPECT_FALSE(item->HoldsGPUResources());
    m_viewport->Repaint(1);
    int paint = 0, flush = 0;
    ASSERT_TRUE(m_gpu->MakeCurrent());
    m_viewport->OnTestPaintGPU(true, &paint, &flush);
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(item->HoldsGPUResources());
    EXPECT_EQ(grabbed(), before);
}

TEST_F(ShownViewport, TheNavigatorViewportAlwaysClears) {
    m_viewport->setObjectName("NavigatorViewport");
    connect(rgb(600, 400), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    ASSERT_TRUE(m_gpu->MakeCurrent());
    int paint = 0, flush = 0;
    m_viewport->OnTestPaintGPU(false, &paint, &flush);
    EXPECT_EQ(paint, 1) << "the covering image repaints every frame";
    EXPECT_EQ(m_viewport->FrameRegion().bounds(), IRect(0, 0, 400, 300));
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
}

TEST_F(ShownViewport, AnInsideClipperMissingTheChangesKeepsItsItemOut) {
    class Clipped : public FillDecoration {
    public:
        using FillDecoration::FillDecoration;
        ClipperItem* GetClipper() override { return &clipper; }
        ClipperItem clipper;
    };
    Clipped item(IRect(10, 10, 30, 30), Qt::blue);
    item.clipper.SetFlags(ClipperItem::kInside);
    item.clipper.SetRect(Zelvo::GPU::DRect(200, 200, 220, 220));
    FillDecoration other(IRect(300, 10, 320, 30), Qt::red);
    connect(rgb(600, 400), kItemBaseImage);
    m_viewport->ConnectDecoration(&item, FastViewport::kAfter, nullptr);
    m_viewport->ConnectDecoration(&other, FastViewport::kAfter, nullptr);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    item.SetDirty();
    other.SetDirty();
    ASSERT_TRUE(m_gpu->MakeCurrent());
    int paint = 0, flush = 0;
    m_viewport->OnTestPaintGPU(false, &paint, &flush);
    EXPECT_EQ(m_viewport->FrameRegion().bounds(), IRect(300, 10, 320, 30)) << "the clipped item adds nothing";
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
    EXPECT_EQ(item.paints, 0);
    m_viewport->DisconnectDecoration(&item);
    m_viewport->DisconnectDecoration(&other);
}

// --- the repaint timer (these cases activate windows: they hold the display)

TEST_F(ShownViewport, TimerActiveCoalescesRequestsAndAnimationKeepsThirtyTwoMilliseconds) {
    connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    m_top.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &m_top; }, 3000));
    ASSERT_TRUE(settle());
    m_viewport->Repaint(100);
    EXPECT_EQ(m_viewport->TimerDelay(), 100);
    m_viewport->Repaint(100);
    EXPECT_EQ(m_viewport->TimerDelay(), 100) << "the pending timer is kept";
    m_viewport->Repaint(10);
    EXPECT_EQ(m_viewport->TimerDelay(), 10) << "a much shorter request replaces it";
    EXPECT_EQ(m_viewport->Requests(), 3);
    EXPECT_TRUE(m_viewport->TimerRunning());

    FillDecoration spinner(IRect(0, 0, 4, 4), Qt::red);
    spinner.animate = true;
    m_viewport->ConnectDecoration(&spinner, FastViewport::kAfter, nullptr);
    const int before = spinner.tests;
    ASSERT_TRUE(QTest::qWaitFor([&] { return spinner.tests > before + 3; }, 3000));
    EXPECT_TRUE(m_viewport->TimerRunning());
    EXPECT_EQ(m_viewport->TimerDelay(), 32);
    m_viewport->DisconnectDecoration(&spinner);
}

TEST_F(ShownViewport, TimerInactiveAskedSoonUpdatesAtOnce) {
    connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    if (QApplication::activeWindow())
        GTEST_SKIP() << "the window is active";
    m_viewport->Repaint(20);
    EXPECT_FALSE(m_viewport->TimerRunning());
    EXPECT_EQ(m_viewport->Requests(), 0);
    m_viewport->Repaint(40);
    EXPECT_TRUE(m_viewport->TimerRunning());
    EXPECT_EQ(m_viewport->TimerDelay(), 40);
}

TEST_F(ShownViewport, NavigatorUpdatesWaitHalfASecondOnOneTimer) {
    m_viewport->setObjectName("NavigatorViewport");
    auto* source = connect(rgb(300, 200), kItemBaseImage);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    ASSERT_FALSE(m_viewport->TimerRunning());
    const int before = m_viewport->Requests();
    const unsigned char white[3] = {255, 255, 255};
    auto touch = [&](int x) {
        DS::fillData(*source, {IRect(x, 0, x + 4, 4)}, white, formatOf({2, 3, 4}, -1));
        source->emitUpdated();
    };
    touch(0);
    EXPECT_EQ(m_viewport->Requests(), before + 1);
    EXPECT_TRUE(m_viewport->TimerRunning());
    EXPECT_EQ(m_viewport->TimerDelay(), 500);
    touch(8);
    EXPECT_EQ(m_viewport->TimerDelay(), 500) << "a further update keeps the pending timer";
    EXPECT_EQ(m_viewport->Requests(), before + 2);
}

// --- effect schemes (no widget needed)

TEST(FastViewportSchemes, DefaultsAndTheCodeOfEachChange) {
    FastViewport viewport;
    EXPECT_EQ(viewport.GetBackgroundColor(), QColor(136, 136, 136, 255));
    EXPECT_EQ(viewport.GetTransparencyGrid(), (sEffectScheme{QColor(214, 214, 214), QColor(255, 255, 255), 8}));
    EXPECT_EQ(viewport.GetCheckerScheme(), (sEffectScheme{QColor(240, 240, 200), QColor(15, 15, 15), 4}));
    EXPECT_EQ(viewport.GetEffectColor(), QColor(255, 0, 0, 128));
    EXPECT_EQ(viewport.GetPatternScheme(), (sEffectScheme{QColor(255, 255, 255), QColor(0, 0, 0), 4}));
    QSignalSpy changed(&viewport, &FastViewport::EffectSchemeChanged);
    const sEffectScheme other{QColor(1, 2, 3), QColor(4, 5, 6), 16};
    struct Case {
        std::function<void()> set;
        int code;
    };
    const std::vector<Case> cases = {
        {[&] { viewport.SetBackgroundColor(QColor(0, 0, 0)); }, 0},
        {[&] { viewport.SetTransparencyGrid(other); }, 1},
        {[&] { viewport.SetCheckerScheme(other); }, 2},
        {[&] { viewport.SetEffectColor(QColor(0, 255, 0)); }, 3},
        {[&] { viewport.SetPatternScheme(other); }, 4},
    };
    for (const Case& c : cases) {
        changed.clear();
        c.set();
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.front().front().toInt(), c.code);
        c.set();
        EXPECT_EQ(changed.count(), 1) << "an unchanged value is not announced, code " << c.code;
    }
    EXPECT_EQ(viewport.GetTransparencyGrid(), other);
}
