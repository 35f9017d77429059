// Selection outlines: the channel an outline follows, the point shift by
// zoom, the packing of many chains into 50 groups, the 8-bit copy of other
// sample types, the simplified list below 50 %, and the repaint rectangles of
// old geometry.

#include "view/viewport/SelectionOutline.h"

#include "ViewportPixels.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Zelvo::GPU;
using namespace ViewportTest;
using IRect = Zelvo::Detail::RectT<int>;
namespace DS = Zelvo::DataStorage;

namespace {

// A plane of one channel, 255 (full scale) inside the squares, 0 elsewhere.
DS::PixelPlane squares(ChannelId id, ChannelType type, const QSize& size, const std::vector<IRect>& inside) {
    return planeOf(formatOf({id}, type), size, [&](int x, int y, unsigned char* p) {
        bool in = false;
        for (const IRect& r : inside)
            in = in || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
        if (type == DS::kTypeU16) {
            const std::uint16_t v = in ? 65535 : 0;
            std::memcpy(p, &v, 2);
        } else {
            p[0] = in ? 255 : 0;
        }
    });
}

// Islands of 2 x 2 pixels, 4 pixels apart, in rows of 12.
std::vector<IRect> islands(int count) {
    std::vector<IRect> out;
    for (int i = 0; i < count; ++i)
        out.push_back(IRect((i % 12) * 4 + 1, (i / 12) * 4 + 1, (i % 12) * 4 + 3, (i / 12) * 4 + 3));
    return out;
}

Zelvo::DAffineTransform scaled(double s) { return Zelvo::DAffineTransform::fromEntries(s, 0, 0, 0, s, 0, 0, 0, 1); }

const IRect kEverywhere(-100000, -100000, 100000, 100000);

} // namespace

TEST(SelectionOutline, PointsShiftByZoom) {
    const DS::PixelPlane plane = squares(DS::kChannelSelection, DS::kTypeU8, QSize(12, 10), {IRect(2, 2, 7, 5)});
    struct Row {
        std::string name;
        double scale;
        double shift;  // of a point with flags bit 0 alone, in x
    };
    const std::vector<Row> rows = {{"100 %", 1.0, 0.0}, {"200 %", 2.0, 0.5}, {"50 %", 0.5, -1.0}};
    ZelvoTest::runCases(rows, [&](const Row& row) {
        cSelectionOutline outline;
        ASSERT_TRUE(outline.RebuildFromPlane(plane));
        outline.UpdateGeometry(IRect(0, 0, 12, 10), scaled(row.scale));
        ASSERT_EQ(outline.Chains().size(), 1u);
        ASSERT_EQ(outline.ListInUse(), cSelectionOutline::kFullList);
        const auto& chain = outline.Chains()[0];
        const auto& strip = outline.Groups()[0].strip;
        ASSERT_EQ(strip.size(), std::size_t(chain.count) * 2);
        int checked = 0;
        for (int i = 0; i < chain.count; ++i) {
            const auto& p = outline.FullPoints()[chain.first + std::uint32_t(i)];
            if (row.shift == 0.0) {
                EXPECT_EQ(strip[2 * std::size_t(i)], float(p.x * row.scale));
                EXPECT_EQ(strip[2 * std::size_t(i) + 1], float(p.y * row.scale));
                ++checked;
            } else if ((p.flags & 3u) == 1u) {
                EXPECT_EQ(strip[2 * std::size_t(i)], float((p.x + row.shift) * row.scale)) << "point " << i;
                ++checked;
            }
        }
        EXPECT_GT(checked, 0);
    });
}

TEST(SelectionOutline, ManyChainsShareFiftyGroups) {
    {
        cSelectionOutline outline;
        ASSERT_TRUE(outline.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(48, 40), islands(120))));
        outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(1.0));
        ASSERT_EQ(outline.Chains().size(), 120u);
        ASSERT_EQ(outline.Groups().size(), 50u);
        for (std::size_t g = 0; g < 50; ++g) {
            const auto& group = outline.Groups()[g];
            SCOPED_TRACE(testing::Message() << "group " << g);
            EXPECT_TRUE(group.strip.empty());
            if (g >= 40) {
                EXPECT_EQ(group.flags, 0u);
                EXPECT_TRUE(group.segments.empty());
                continue;
            }
            EXPECT_EQ(group.flags & cSelectionOutline::kHasGeometry, cSelectionOutline::kHasGeometry);
            std::size_t floats = 0;
            for (std::size_t k = g * 3; k < g * 3 + 3; ++k)
                floats += std::size_t(outline.Chains()[k].count - 1) * 4;
            EXPECT_EQ(group.segments.size(), floats) << "three chains as segment pairs";
        }
    }
    cSelectionOutline outline;
    ASSERT_TRUE(outline.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(48, 40), islands(49))));
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(1.0));
    ASSERT_EQ(outline.Groups().size(), 49u);
    for (const auto& group : outline.Groups()) {
        EXPECT_TRUE(group.segments.empty());
        EXPECT_FALSE(group.strip.empty());
        EXPECT_TRUE(group.flags & cSelectionOutline::kHasGeometry);
    }
}

TEST(SelectionOutline, SixteenBitChannelGivesTheEightBitChains) {
    const std::vector<IRect> shape = {IRect(3, 3, 9, 6), IRect(5, 6, 7, 12), IRect(12, 2, 14, 4)};
    cSelectionOutline narrow, wide;
    ASSERT_TRUE(narrow.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(20, 16), shape)));
    ASSERT_TRUE(wide.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU16, QSize(20, 16), shape)));
    ASSERT_EQ(narrow.FullPoints().size(), wide.FullPoints().size());
    ASSERT_FALSE(narrow.FullPoints().empty());
    for (std::size_t i = 0; i < narrow.FullPoints().size(); ++i) {
        EXPECT_EQ(narrow.FullPoints()[i].x, wide.FullPoints()[i].x) << i;
        EXPECT_EQ(narrow.FullPoints()[i].y, wide.FullPoints()[i].y) << i;
        EXPECT_EQ(narrow.FullPoints()[i].flags, wide.FullPoints()[i].flags) << i;
    }
    EXPECT_EQ(narrow.Chains().size(), 2u);
}

TEST(SelectionOutline, GeometryFollowsTheViewOnlyWhenItChanges) {
    cSelectionOutline outline;
    ASSERT_TRUE(outline.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(48, 40), islands(30))));
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(2.0));
    EXPECT_EQ(outline.GeometryBuilds(), 1u);
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(2.0));
    EXPECT_EQ(outline.GeometryBuilds(), 1u) << "the same clip and transform do no work";
    outline.UpdateGeometry(IRect(0, 0, 48, 4), scaled(2.0));
    EXPECT_EQ(outline.GeometryBuilds(), 2u);
    // Chains outside the clip contribute nothing.
    int withGeometry = 0;
    for (const auto& group : outline.Groups())
        withGeometry += (group.flags & cSelectionOutline::kHasGeometry) ? 1 : 0;
    EXPECT_EQ(withGeometry, 12);

    // Below 50 % the simplified list, at 50 % and above the full one.
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(0.25));
    EXPECT_EQ(outline.ListInUse(), cSelectionOutline::kSimplifiedList);
    EXPECT_FALSE(outline.SimplifiedPoints().empty());
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(0.5));
    EXPECT_EQ(outline.ListInUse(), cSelectionOutline::kFullList);
}

TEST(SelectionOutline, DirtyOutlineReportsItsOldGeometryOnce) {
    cSelectionOutline outline;
    ASSERT_TRUE(outline.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(48, 40), islands(5))));
    EXPECT_EQ(outline.Bounds(), Zelvo::DRectF(1, 1, 19, 3));
    outline.UpdateGeometry(IRect(0, 0, 48, 40), scaled(2.0));
    Zelvo::Detail::RectRegion drawn;
    EXPECT_TRUE(outline.CollectRegion(drawn, kEverywhere));
    const IRect old = drawn.bounds();
    EXPECT_FALSE(old.isEmpty());

    outline.MarkDirty();
    EXPECT_TRUE(outline.Bounds().isEmpty());
    Zelvo::Detail::RectRegion first, second;
    EXPECT_TRUE(outline.CollectRegion(first, kEverywhere));
    EXPECT_EQ(first.bounds(), old);
    EXPECT_FALSE(outline.CollectRegion(second, kEverywhere));
    EXPECT_TRUE(second.isEmpty());
}

TEST(SelectionOutline, ChannelChoice) {
    // Mask and selection: the mask, on a plane and on a pyramid.
    DS::PixelPlane plane = planeOf(formatOf({14, 15}, -1), QSize(20, 20), [](int x, int y, unsigned char* p) {
        p[0] = x >= 2 && x < 6 && y >= 2 && y < 6 ? 255 : 0;
        p[1] = x >= 10 && x < 18 && y >= 10 && y < 18 ? 255 : 0;
    });
    cSelectionOutline fromPlane;
    ASSERT_TRUE(fromPlane.RebuildFromPlane(plane));
    EXPECT_EQ(fromPlane.Bounds(), Zelvo::DRectF(2, 2, 6, 6));
    auto pyramid = pyramidOf(plane, "");
    cSelectionOutline fromPyramid;
    ASSERT_TRUE(fromPyramid.RebuildFromPyramid(*pyramid));
    EXPECT_EQ(fromPyramid.Bounds(), Zelvo::DRectF(2, 2, 6, 6));
    // Not dirty: nothing is rebuilt.
    EXPECT_TRUE(fromPyramid.RebuildFromPlane(squares(DS::kChannelMask, DS::kTypeU8, QSize(4, 4), {})));
    EXPECT_EQ(fromPyramid.Bounds(), Zelvo::DRectF(2, 2, 6, 6));
    // Nothing inside: no chain.
    cSelectionOutline empty;
    EXPECT_FALSE(empty.RebuildFromPlane(squares(DS::kChannelSelection, DS::kTypeU8, QSize(8, 8), {})));
    EXPECT_TRUE(empty.Bounds().isEmpty());
}
