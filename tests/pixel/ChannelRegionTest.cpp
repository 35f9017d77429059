/*
 * Checks a region that keeps one rectangle list for the colour channels as a group, one for Alpha
 * and one for Mask, beside a channel mask of its own. The tests build small regions through add,
 * change them and read back the mask and the lists. The two are checked apart because they can
 * disagree: setMask changes the mask alone, coarsen and unite go by the lists, and clear also asks
 * the mask. Lists are compared rectangle by rectangle, so how an area is split or merged counts as
 * well as its coverage.
 */
#include "pixel/ChannelRegion.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Detail::RectRegion;

namespace {

std::vector<IRect> rectsOf(const RectRegion& r) {
    return std::vector<IRect>(r.begin(), r.end());
}

// The literal 8190 used below sets bits 1 to 12, the colour group; bits 13 and 14 each stand for a
// group with its own list.
constexpr std::uint32_t kAlphaBit = 1u << 13;
constexpr std::uint32_t kMaskBit = 1u << 14;

} // namespace

TEST(ChannelRegion, AddFillsTheNamedGroups) {
    ChannelRegion r;
    // 8190 | 8192 is 16382, bits 1 to 13, so colours and Alpha get the rectangle and Mask does
    // not. The result tells whether a list changed, which is why repeating the call gives false.
    EXPECT_TRUE(r.add(ChannelSet(8190 | 8192), IRect(0, 0, 10, 10)));
    EXPECT_EQ(r.mask().mask(), 16382u);
    EXPECT_EQ(rectsOf(r.colorRects()), std::vector<IRect>{IRect(0, 0, 10, 10)});
    EXPECT_EQ(rectsOf(*r.rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(0, 0, 10, 10)});
    EXPECT_TRUE(r.rectsOf(kChannelMask)->isEmpty());
    EXPECT_FALSE(r.add(ChannelSet(8190 | 8192), IRect(0, 0, 10, 10)));

    // One colour id names the whole colour group.
    ChannelRegion g;
    EXPECT_TRUE(g.add(ChannelSet::of(kChannelGreen), IRect(5, 5, 6, 6)));
    EXPECT_EQ(rectsOf(g.colorRects()), std::vector<IRect>{IRect(5, 5, 6, 6)});
    // Pointer equality: a colour id leads to the shared colour list itself, not to a copy. An id
    // without a group, such as 17, gives null.
    EXPECT_EQ(g.rectsOf(kChannelRed), &g.colorRects());
    EXPECT_EQ(g.rectsOf(17), nullptr);

    ChannelRegion u;
    // Bit 20 belongs to no group, so no list changes and the answer is false, yet the mask records
    // the bit. isEmpty goes by the lists, not by the mask.
    EXPECT_FALSE(u.add(ChannelSet(1u << 20), IRect(0, 0, 10, 10)));
    EXPECT_EQ(u.mask().mask(), 1u << 20);
    EXPECT_TRUE(u.isEmpty());
    EXPECT_FALSE(u.add(ChannelSet(8190), IRect(3, 3, 3, 9)));
    EXPECT_FALSE(u.add(ChannelSet(0), IRect(0, 0, 1, 1)));
}

TEST(ChannelRegion, AddRegionCopiesIntoEmptyListsAndMergesOtherwise) {
    RectRegion region;
    region.add(IRect(0, 0, 64, 64));
    region.add(IRect(128, 0, 192, 64));
    ChannelRegion r;
    // Mask starts with the gap between the region's two squares, so adding the region fuses x
    // 0-64, 64-128 and 128-192 into one rectangle. The colour list starts empty and ends equal to
    // the region, still in two pieces.
    r.add(ChannelSet(kMaskBit), IRect(64, 0, 128, 64));
    EXPECT_TRUE(r.add(ChannelSet(8190 | kMaskBit), region));
    EXPECT_EQ(r.colorRects(), region);
    EXPECT_EQ(rectsOf(*r.rectsOf(kChannelMask)), std::vector<IRect>{IRect(0, 0, 192, 64)});
    EXPECT_FALSE(r.add(ChannelSet(8190), region));
    EXPECT_FALSE(r.add(ChannelSet(8190), RectRegion()));
}

TEST(ChannelRegion, SetReplacesOnlyTheNamedGroups) {
    ChannelRegion r;
    r.add(ChannelSet(8190), IRect(0, 0, 10, 10));
    r.set(ChannelSet(8192), IRect(20, 20, 30, 30));
    // set replaces the whole mask, so the colour bits vanish although the colour list keeps its
    // rectangle.
    EXPECT_EQ(r.mask().mask(), 8192u);
    EXPECT_EQ(rectsOf(r.colorRects()), std::vector<IRect>{IRect(0, 0, 10, 10)});  // untouched
    EXPECT_EQ(rectsOf(*r.rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(20, 20, 30, 30)});

    r.set(ChannelSet(8192), IRect());  // empty rect: clear
    EXPECT_EQ(r.mask().mask(), 0u);
    EXPECT_TRUE(r.rectsOf(kChannelAlpha)->isEmpty());
}

TEST(ChannelRegion, ClearTouchesGroupsNamedAndPresent) {
    ChannelRegion r;
    r.add(ChannelSet(8190 | kAlphaBit | kMaskBit), IRect(0, 0, 10, 10));
    // Red stands for its whole group here: all of 8190 leaves the mask, not just one bit.
    r.clear(ChannelSet::of(kChannelRed) | ChannelSet(kAlphaBit));
    EXPECT_EQ(r.mask().mask(), kMaskBit);
    EXPECT_TRUE(r.colorRects().isEmpty());
    EXPECT_TRUE(r.rectsOf(kChannelAlpha)->isEmpty());
    EXPECT_FALSE(r.rectsOf(kChannelMask)->isEmpty());

    // A group whose bit is absent is left as it is, list included.
    ChannelRegion s;
    s.add(ChannelSet(kAlphaBit), IRect(0, 0, 1, 1));
    s.setMask(ChannelSet(0));
    s.clear(ChannelSet(kAlphaBit));
    EXPECT_FALSE(s.rectsOf(kChannelAlpha)->isEmpty());
}

TEST(ChannelRegion, UniteMergesListsWhateverTheMasksSay) {
    ChannelRegion a, b;
    a.add(ChannelSet(8190), IRect(0, 0, 64, 64));
    b.add(ChannelSet(8190 | kAlphaBit), IRect(64, 0, 128, 64));
    // The new mask names none of b's lists, yet unite merges them. The masks are joined
    // separately, so a ends with an Alpha rectangle but no Alpha bit.
    b.setMask(ChannelSet(1u << 20));
    EXPECT_TRUE(a.unite(b));
    EXPECT_EQ(a.mask().mask(), 8190u | (1u << 20));
    EXPECT_EQ(rectsOf(a.colorRects()), std::vector<IRect>{IRect(0, 0, 128, 64)});
    EXPECT_EQ(rectsOf(*a.rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(64, 0, 128, 64)});
    EXPECT_FALSE(a.unite(b));
    EXPECT_FALSE(a.unite(a));
}

TEST(ChannelRegion, IntersectDropsGroupsLeftEmpty) {
    ChannelRegion r;
    r.add(ChannelSet(8190), IRect(0, 0, 10, 10));
    r.add(ChannelSet(kAlphaBit), IRect(50, 50, 60, 60));
    // Each group is cut on its own: colours keep 5 to 10, while Alpha at 50 to 60 misses the cut
    // and loses its bit with its rectangle.
    r.intersect(IRect(5, 5, 20, 20));
    EXPECT_EQ(r.mask().mask(), 8190u);
    EXPECT_EQ(rectsOf(r.colorRects()), std::vector<IRect>{IRect(5, 5, 10, 10)});
    EXPECT_TRUE(r.rectsOf(kChannelAlpha)->isEmpty());

    r.intersect(IRect(100, 100, 200, 200));
    EXPECT_EQ(r.mask().mask(), 0u);
    EXPECT_TRUE(r.isEmpty());

    ChannelRegion s;
    s.add(ChannelSet(8190 | kMaskBit), IRect(0, 0, 10, 10));
    s.intersect(IRect());
    EXPECT_EQ(s.mask().mask(), 0u);
    EXPECT_TRUE(s.isEmpty());
}

TEST(ChannelRegion, CoarsenOntoAGrain) {
    struct Case {
        IRect rect;
        int grain;
        bool clip;
        IRect expected;
    };
    // Left and top round down, right and bottom round up. With grain 64, right 70 becomes (70 +
    // 63) & ~63 = 128 and bottom 9 becomes 64. With clip, the result is cut back to the original
    // rectangle.
    const Case cases[] = {
        {IRect(5, 5, 70, 9), 64, false, IRect(0, 0, 128, 64)},
        {IRect(5, 5, 70, 9), 64, true, IRect(5, 5, 70, 9)},
        // Not a power of two: only the bits of 6399 are cleared.
        {IRect(100, 0, 300, 10), 6400, false, IRect(0, 0, (300 + 6399) & ~6399, (10 + 6399) & ~6399)},
    };
    for (const Case& c : cases) {
        ChannelRegion r;
        r.add(ChannelSet(kAlphaBit), c.rect);
        r.coarsen(c.grain, c.clip);
        ASSERT_EQ(r.rectsOf(kChannelAlpha)->size(), 1);
        EXPECT_EQ((*r.rectsOf(kChannelAlpha))[0], c.expected);
    }
    // 6399 is 4096 + 2048 + 255, so clearing its bits in 6699 leaves 512, which is no multiple of
    // 6400. In the same way the bottom edge, 6409, becomes 256.
    EXPECT_EQ((300 + 6399) & ~6399, 512);

    // Every non-empty list is coarsened, whatever the mask says.
    ChannelRegion r;
    r.add(ChannelSet(8190 | kMaskBit), IRect(1, 1, 2, 2));
    r.setMask(ChannelSet(0));
    r.coarsen(64, false);
    EXPECT_EQ(rectsOf(r.colorRects()), std::vector<IRect>{IRect(0, 0, 64, 64)});
    EXPECT_EQ(rectsOf(*r.rectsOf(kChannelMask)), std::vector<IRect>{IRect(0, 0, 64, 64)});
}

TEST(ChannelRegion, SubtractRectFromNamedGroups) {
    ChannelRegion r;
    r.add(ChannelSet(8190 | kAlphaBit), IRect(0, 0, 30, 30));
    EXPECT_TRUE(r.subtract(ChannelSet(kAlphaBit), IRect(0, 0, 30, 30)));
    EXPECT_EQ(r.mask().mask(), 8190u);
    EXPECT_TRUE(r.rectsOf(kChannelAlpha)->isEmpty());
    // A hole in the middle leaves a frame of four rectangles; as something remains, the colour
    // bits stay.
    EXPECT_TRUE(r.subtract(ChannelSet(8190), IRect(10, 10, 20, 20)));
    EXPECT_EQ(r.colorRects().size(), 4);
    EXPECT_EQ(r.mask().mask(), 8190u);
    EXPECT_FALSE(r.subtract(ChannelSet(8190), IRect(100, 100, 120, 120)));
}

TEST(ChannelRegion, SubtractRegionGroupByGroup) {
    ChannelRegion r, other;
    r.add(ChannelSet(8190 | kAlphaBit | kMaskBit), IRect(0, 0, 64, 64));
    other.add(ChannelSet(kAlphaBit), IRect(0, 0, 64, 64));
    other.add(ChannelSet(8190), IRect(0, 0, 32, 64));
    // Each group loses only what the same group in other covers: Mask has no counterpart there and
    // survives whole, while colours keep their right half.
    EXPECT_TRUE(r.subtract(other));
    EXPECT_EQ(r.mask().mask(), 8190u | kMaskBit);
    EXPECT_EQ(rectsOf(r.colorRects()), std::vector<IRect>{IRect(32, 0, 64, 64)});
    EXPECT_TRUE(r.rectsOf(kChannelAlpha)->isEmpty());
    EXPECT_EQ(rectsOf(*r.rectsOf(kChannelMask)), std::vector<IRect>{IRect(0, 0, 64, 64)});
    EXPECT_FALSE(r.subtract(other));

    // Both sides are the same object, so the lists being read are also the ones being emptied.
    EXPECT_TRUE(r.subtract(r));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.mask().mask(), 0u);
}

TEST(ChannelRegion, CopiesAreDeepAndSwapExchanges) {
    ChannelRegion a;
    a.add(ChannelSet(8190), IRect(0, 0, 10, 10));
    ChannelRegion b(a);
    // The new rectangle touches the old one, so a would show it if the two objects shared a list.
    b.add(ChannelSet(8190), IRect(10, 0, 20, 10));
    EXPECT_EQ(rectsOf(a.colorRects()), std::vector<IRect>{IRect(0, 0, 10, 10)});
    EXPECT_NE(a, b);
    ChannelRegion c;
    c.add(ChannelSet(kMaskBit), IRect(1, 1, 2, 2));
    const ChannelRegion a0 = a, c0 = c;
    swap(a, c);
    EXPECT_EQ(a, c0);
    EXPECT_EQ(c, a0);
}
