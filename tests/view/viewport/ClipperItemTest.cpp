// Clip masks: the mapped rectangle, the clip rectangle an inside or outside
// mask contributes, and the preparation and painting of mask items.

#include "view/viewport/ClipperItem.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <memory>

using Zelvo::DAffineTransform;
using Zelvo::Detail::RectT;
using Zelvo::GPU::ClipperItem;
using Zelvo::GPU::DRect;

namespace {

// Counts calls through pointers to the test's own integers, so the totals stay readable after the
// item has been moved into a clipper. Those integers must outlive the item.
struct CountingItem : Zelvo::GPU::ClipMaskItem {
    int* prepared;
    int* painted;
    CountingItem(int* p, int* q) : prepared(p), painted(q) {}
    void Prepare() override { ++*prepared; }
    void Paint(Zelvo::GPU::FastViewport*) override { ++*painted; }
};

} // namespace

TEST(ClipperItem, StartsStaleWithAnEmptyRectAndContributesNothing) {
    ClipperItem clipper;
    EXPECT_EQ(clipper.Flags(), 12u);
    RectT<int> clip;
    clipper.GetClipRect(clip, RectT<int>(0, 0, 100, 100));
    EXPECT_TRUE(clip.isEmpty());
    EXPECT_TRUE(clipper.GetMappedRect().isEmpty());
}

TEST(ClipperItem, ClipRectOfInsideAndOutsideMasks) {
    struct Case {
        const char* name;
        bool inside;
        DRect rect;
        DAffineTransform transform;
        RectT<int> clipBefore;
        // The edges go outwards to multiples of 8: left 10.5 falls to 8, top 3 to 0, right 20 and
        // bottom 17.2 rise to 24. Negative edges go down too, not towards zero, so -3 gives -8 and
        // -9 gives -16.
        RectT<int> want;
    };
    // The width of 50 is no multiple of 8, so the outside case also shows that the paint rectangle
    // is passed on without rounding.
    const RectT<int> paint(0, 0, 50, 40);
    const DAffineTransform shifted = DAffineTransform::translation(10, 2);
    const Case cases[] = {
        {"inside, 8-pixel grain", true, DRect(10.5, 3, 20, 17.2), DAffineTransform(), RectT<int>(), RectT<int>(8, 0, 24, 24)},
        {"inside, through the transform", true, DRect(0.5, 1, 10, 15.2), shifted, RectT<int>(), RectT<int>(8, 0, 24, 24)},
        {"inside, united with the clip", true, DRect(10.5, 3, 20, 17.2), DAffineTransform(), RectT<int>(30, 30, 40, 40),
         RectT<int>(8, 0, 40, 40)},
        {"inside, negative side", true, DRect(-3, -9, 1, 1), DAffineTransform(), RectT<int>(), RectT<int>(-8, -16, 8, 8)},
        {"outside: the paint rectangle", false, DRect(10.5, 3, 20, 17.2), DAffineTransform(), RectT<int>(), paint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipperItem clipper;
        // Or-ing keeps the flags a new clipper starts with. The outside case relies on kInside
        // being clear in them.
        clipper.SetFlags(clipper.Flags() | (c.inside ? std::uint32_t(ClipperItem::kInside) : 0u));
        clipper.SetRect(c.rect);
        clipper.SetTransform(c.transform);
        // GetClipRect reads this rectangle as well as writing it: (30, 30, 40, 40) united with (8,
        // 0, 24, 24) becomes (8, 0, 40, 40).
        RectT<int> clip = c.clipBefore;
        clipper.GetClipRect(clip, paint);
        EXPECT_EQ(clip, c.want);
        EXPECT_FALSE(clipper.Flags() & ClipperItem::kMappedStale);
    }
}

TEST(ClipperItem, MappedRectFollowsTheTransformAndMaskItemsArePreparedOnce) {
    ClipperItem clipper;
    clipper.SetRect(DRect(0, 0, 10, 5));
    // Maps (x, y) to (-y, x), so the 10 by 5 rectangle becomes 5 wide and 10 high, to the left of
    // the origin.
    clipper.SetTransform(DAffineTransform::fromEntries(0, 1, 0, -1, 0, 0, 0, 0, 1));
    const DRect mapped = clipper.GetMappedRect();
    EXPECT_EQ(mapped, DRect(-5, 0, 0, 10));
    int prepared = 0, painted = 0;
    clipper.AddMaskItem(std::make_unique<CountingItem>(&prepared, &painted));
    clipper.AddMaskItem(std::make_unique<CountingItem>(&prepared, &painted));
    RectT<int> clip;
    clipper.GetClipRect(clip, RectT<int>(0, 0, 10, 10));
    // The second call must leave the count at one Prepare for each of the two items.
    clipper.GetClipRect(clip, RectT<int>(0, 0, 10, 10));
    EXPECT_EQ(prepared, 2);
    // Null will do for the viewport here because CountingItem ignores its argument.
    clipper.PaintMask(nullptr, Zelvo::Detail::RectRegion(RectT<int>(0, 0, 4, 4)));
    EXPECT_EQ(painted, 2);
    // A new rectangle makes the mapped one stale again.
    clipper.SetRect(DRect(0, 0, 2, 2));
    EXPECT_EQ(clipper.GetMappedRect(), DRect(-2, 0, 0, 2));
}
