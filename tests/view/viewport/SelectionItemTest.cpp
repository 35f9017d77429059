// The selection item: its fixed kind and opacity, the rounding of the visible
// part, and on a shown widget the moving outline: animation frames while it
// is in view, the erase when hidden, an empty channel, the united bounds of
// the shown selections.

#include "OverlayTestKit.h"

#include "view/viewport/SelectionDI.h"

#include <gtest/gtest.h>

#include <QThread>

#include <string>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using namespace OverlayTest;
using Zelvo::DPoint;
namespace DS = Zelvo::DataStorage;

namespace {

// A selection channel of the size, full inside the rectangles.
std::unique_ptr<DS::DataPyramid> selection(int width, int height, const std::vector<IRect>& inside) {
    return pyramidOf(planeOf(formatOf({DS::kChannelSelection}, -1), QSize(width, height),
                             [&](int x, int y, unsigned char* p) {
                                 bool in = false;
                                 for (const IRect& r : inside)
                                     in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                                 p[0] = in ? 255 : 0;
                             }),
                     "");
}

// Islands of 6 x 6 pixels, 16 apart, in rows of 12, from (20, 20).
std::vector<IRect> islands(int count) {
    std::vector<IRect> out;
    for (int i = 0; i < count; ++i)
        out.push_back(IRect(20 + (i % 12) * 16, 20 + (i / 12) * 16, 26 + (i % 12) * 16, 26 + (i / 12) * 16));
    return out;
}

const QRgb kBase = qRgb(90, 120, 60) & 0xFFFFFFu;

} // namespace

TEST(SelectionItem, AlwaysASelectionAtFullOpacity) {
    auto mask = selection(16, 16, {IRect(2, 2, 8, 8)});
    SelectionDI item(nullptr, mask.get(), DPoint(3, 4));
    item.SetKind(kItemAlphaGrey);
    item.SetOpacity(0.5f);
    EXPECT_EQ(item.GetKind(), kItemSelection);
    EXPECT_FLOAT_EQ(item.GetOpacity(), 1.0f);
    EXPECT_EQ(item.GetChannelMask(), 1u << DS::kChannelSelection) << "the ids of level 0";
    EXPECT_EQ(item.GetOffset(), DPoint(3, 4));
    EXPECT_TRUE(item.IsProfileIndependent());
    EXPECT_FALSE(item.HoldsGPUResources());
    EXPECT_EQ(item.GetClipper(), nullptr);
    EXPECT_TRUE(item.GetBounds().isEmpty()) << "nothing traced yet";
}

TEST(SelectionItem, TheVisiblePartRoundsHalfAwayFromZeroThenKeepsToTheSource) {
    struct Case {
        std::string name;
        Zelvo::GPU::DRect visible;
        IRect expected;
    };
    const IRect level(0, 0, 100, 50);
    for (const Case& c : std::vector<Case>{
             {"the halves", {-0.4, 2.5, 10.5, 20.49}, {0, 3, 11, 20}},
             {"clamped", {-3.6, -1.0, 500.5, 30.0}, {0, 0, 100, 30}},
             {"rounded to nothing", {5.2, 5.0, 5.4, 9.0}, {}},
             {"outside", {120, 10, 130, 20}, {}},
         }) {
        const IRect part = SelectionDI::RoundedVisiblePart(c.visible, level);
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(part.isEmpty()) << c.name;
        } else
            EXPECT_EQ(part, c.expected) << c.name;
    }
}

namespace {

class ShownSelection : public ShownOverlay {
protected:
    void SetUp() override {
        ShownOverlay::SetUp();
        m_base = connect(flatRgb(400, 300, kBase), kItemBaseImage);
    }
    DS::DataPyramid* m_base = nullptr;
};

} // namespace

TEST_F(ShownSelection, WhileTheOutlineIsInViewEveryFrameAsksForTheNext) {
    m_viewport->DisconnectDataSource(m_base);
    m_sources.clear();
    connect(flatRgb(1200, 900, kBase), kItemBaseImage);
    connect(selection(1200, 900, islands(24)), kItemSelection);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(4));
    ASSERT_TRUE(m_gpu->MakeCurrent());
    for (int frame = 0; frame < 3; ++frame) {
        testPaint();
        EXPECT_EQ(m_viewport->Requests(), 1) << "frame " << frame;
        EXPECT_FALSE(m_viewport->FrameRegion().isEmpty());
        m_viewport->OnPaintGPU();
    }
    // The lower right corner holds no island.
    m_viewport->SetImagePivot(DPoint(1000, 750), false);
    testPaint();
    m_viewport->OnPaintGPU();
    testPaint();
    EXPECT_EQ(m_viewport->Requests(), 0) << "scrolled out: the animation stops";
    m_viewport->OnPaintGPU();
    m_gpu->DoneCurrent();
}

TEST_F(ShownSelection, AHiddenSelectionErasesItsOutlineOnceThenSitsOut) {
    auto* mask = connect(selection(400, 300, {IRect(50, 40, 90, 80)}), kItemSelection);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(4));
    auto* item = dynamic_cast<SelectionDI*>(m_viewport->FindItem(mask));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetBounds(), Zelvo::GPU::DRect(50, 40, 90, 80));
    EXPECT_TRUE(item->NeedsPaint(Zelvo::Detail::RectRegion()));
    const IRect view(0, 0, 400, 300);
    m_viewport->ShowDataSource(mask, false, false);
    Zelvo::Detail::RectRegion region;
    int requests = 0;
    EXPECT_TRUE(item->TestPaint(m_viewport.get(), region, view, false, &requests));
    EXPECT_TRUE(region.bounds().contains(IRect(50, 40, 90, 80))) << "the outline's area is erased";
    EXPECT_LE(region.bounds().width(), 42);
    region.clear();
    EXPECT_FALSE(item->TestPaint(m_viewport.get(), region, view, false, &requests));
    EXPECT_TRUE(region.isEmpty());
    EXPECT_EQ(requests, 0);
    ASSERT_TRUE(settle(4));
    EXPECT_EQ(rgbAt(grabbed(), 50, 60), kBase) << "nothing left of the outline";
}

TEST_F(ShownSelection, AnEmptyChannelDrawsNothing) {
    auto* mask = connect(selection(400, 300, {}), kItemSelection);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle());
    auto* item = dynamic_cast<SelectionDI*>(m_viewport->FindItem(mask));
    ASSERT_NE(item, nullptr);
    Zelvo::Detail::RectRegion region;
    int requests = 0;
    EXPECT_FALSE(item->TestPaint(m_viewport.get(), region, IRect(0, 0, 400, 300), false, &requests));
    EXPECT_FALSE(item->NeedsPaint(Zelvo::Detail::RectRegion(IRect(0, 0, 400, 300))));
    EXPECT_EQ(requests, 0);
    EXPECT_FALSE(m_viewport->TimerRunning()) << "no animation";
    const QImage image = grabbed();
    int other = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            other += rgbAt(image, x, y) != kBase;
    EXPECT_EQ(other, 0);
}

TEST_F(ShownSelection, TwoAnimationFramesDifferOnlyOnTheOutline) {
    const std::vector<IRect> inside = islands(120);
    auto* mask = connect(selection(400, 300, inside), kItemSelection);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(4));
    auto* item = dynamic_cast<SelectionDI*>(m_viewport->FindItem(mask));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Outline().Chains().size(), 120u);
    const QImage first = grabbed();
    // The stripes step once a second.
    QTest::qWait(1100);
    ASSERT_TRUE(settle(3));
    const QImage second = grabbed();
    auto in = [&](int x, int y) {
        for (const IRect& r : inside)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    // A pixel of the outline: one of its 3 x 3 neighbours differs in the mask.
    auto onOutline = [&](int x, int y) {
        const bool centre = in(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (in(x + dx, y + dy) != centre)
                    return true;
        return false;
    };
    int differing = 0, elsewhere = 0, outlineWhite = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) {
            const bool outline = onOutline(x, y);
            if (rgbAt(first, x, y) != rgbAt(second, x, y)) {
                ++differing;
                elsewhere += !outline;
            }
            if (!outline) {
                EXPECT_EQ(rgbAt(first, x, y), kBase) << "at " << x << ", " << y;
            }
            outlineWhite += outline && rgbAt(first, x, y) == 0xFFFFFFu;
        }
    EXPECT_GT(differing, 120) << "the stripes moved";
    EXPECT_EQ(elsewhere, 0);
    EXPECT_GT(outlineWhite, 120 * 4) << "white stripes on every island";
}

TEST_F(ShownSelection, TheSelectionBoundsUniteTheShownSelectionsByOffsetWithinTheBase) {
    connect(selection(40, 40, {IRect(10, 10, 30, 30)}), kItemSelection);
    connect(selection(40, 40, {IRect(0, 0, 20, 20)}), kItemSelection, DPoint(390, 290));
    auto* hidden = connect(selection(40, 40, {IRect(0, 0, 40, 40)}), kItemSelection, DPoint(200, 0));
    m_viewport->ShowDataSource(hidden, false, false);
    ASSERT_TRUE(showWindow()) << "no GL context";
    ASSERT_TRUE(settle(4));
    EXPECT_EQ(m_viewport->GetSelectionBounds(), Zelvo::GPU::DRect(10, 10, 400, 300));
}
