/*
 * Tests a cache that keeps a plane at several levels, each half the size of the one above, with a
 * list of stale rectangles per level. The usual path is to write random samples into level 0 and
 * into mirror images, report the change with invalidate(), refresh() an area of a lower level and
 * compare it with levels that referenceLevels builds from the mirrors. Writing into a plane tells
 * the cache nothing, so the report has to come between the write and the refresh. Marks cover
 * whole level 0 tiles of 64 samples, scaled down for each level, which is why expected rectangles
 * are larger than the reported ones.
 */
#include "pixel/PlainLevelCache.h"
#include "PyramidReference.h"
#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ZelvoTest {
namespace {

using Zelvo::CMM::cProfile;
using Zelvo::Detail::RectRegion;
using Entry = PlainLevelCache::Entry;

constexpr std::uint32_t kRgb = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kRgba = kRgb | (1u << kChannelAlpha);
constexpr std::uint32_t kAlphaBit = 1u << kChannelAlpha;
// The order is relied on: position c here is also the index of the mirror image, with the colour
// channels first and Alpha at 3.
const ChannelId kRgbaIds[] = {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha};

// Turns a region into a vector that can be compared as a whole, so the order of the rectangles
// counts as well.
std::vector<IRect> rectsOf(const RectRegion& r) { return std::vector<IRect>(r.begin(), r.end()); }

// All channels are U8 and there is no profile. Ids passed in extra get a channel but no mirror
// image, because levelZeroImages follows kRgbaIds.
PlainLevelCache rgbaCache(const QSize& size, ChannelSet extra = ChannelSet()) {
    return PlainLevelCache(PixelFormat(ChannelSet(kRgba) | extra, kTypeU8), size, cProfile::ptr_t(), 0);
}

// Writes random samples into rect of level 0's channels and mirrors them in
// the images.
void writeLevelZero(PlainLevelCache& cache, std::vector<Image<std::uint8_t>>& images, const IRect& rect,
                    std::mt19937& rng) {
    // The random tests pass rectangles that stick out of the level. Clipping first keeps the
    // mirror's indexes in range and gives both sides the same samples.
    const IRect r = rect.intersected(cache.entry(0).plane().rect());
    if (r.isEmpty())
        return;
    for (std::size_t c = 0; c < images.size(); ++c) {
        std::vector<std::uint8_t> v(std::size_t(r.width()) * std::size_t(r.height()));
        for (std::uint8_t& s : v)
            s = std::uint8_t(rng() & 0xFF);
        // Asking for write access separates a channel that a copied cache or plane still shares,
        // so earlier copies keep their old samples. The last argument is the row stride in bytes,
        // equal to the width for U8.
        setData(*cache.entry(0).plane().channelForWrite(kRgbaIds[c]), r, v.data(), std::uint32_t(r.width()));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                images[c].at(x, y) = v[std::size_t(y - r.top) * std::size_t(r.width()) + std::size_t(x - r.left)];
    }
}

// Level 0's channels as images.
std::vector<Image<std::uint8_t>> levelZeroImages(const PlainLevelCache& cache) {
    std::vector<Image<std::uint8_t>> images;
    for (ChannelId id : kRgbaIds)
        images.push_back(imageOf<std::uint8_t>(*cache.entry(0).plane().channel(id)));
    return images;
}

// Whether rect of the level's channel holds the reference.
::testing::AssertionResult matchesReference(const Entry& entry, ChannelId id, const Image<std::uint8_t>& reference,
                                            const IRect& rect) {
    // The fetched samples start at the rectangle's corner, while the reference is indexed by level
    // coordinates, hence the subtraction of left and top below.
    const std::vector<std::uint8_t> got = contents<std::uint8_t>(*entry.plane().channel(id), rect);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::uint8_t g = got[std::size_t(y - rect.top) * std::size_t(rect.width()) + std::size_t(x - rect.left)];
            if (g != reference.at(x, y))
                return ::testing::AssertionFailure() << "channel " << id << " level " << entry.level() << " at (" << x
                                                     << ", " << y << "): " << int(g) << " instead of "
                                                     << int(reference.at(x, y));
        }
    return ::testing::AssertionSuccess();
}

} // namespace

// --- rectListIntersects -----------------------------------------------------

TEST(PlainLevelCache, RectListIntersectsNeedsAnOverlap) {
    RectRegion region;
    region.add(IRect(0, 0, 10, 10));
    region.add(IRect(50, 50, 60, 60));
    const std::vector<IRect> list(region.begin(), region.end());
    struct Row {
        IRect rect;
        bool hit;
    };
    // Right and bottom are exclusive: (10, 0, 20, 10) merely touches the first rectangle and does
    // not hit it. (5, 5, 5, 9) lies inside but has no width, so it does not hit either.
    const std::vector<Row> rows = {
        {IRect(5, 5, 6, 6), true},        {IRect(55, 0, 56, 100), true},  {IRect(-5, -5, 1, 1), true},
        {IRect(10, 0, 20, 10), false},    {IRect(0, 10, 10, 20), false},  {IRect(60, 60, 70, 70), false},
        {IRect(20, 20, 40, 40), false},   {IRect(100, 100, 110, 110), false}, {IRect(5, 5, 5, 9), false},
    };
    // The region and the plain vector hold the same rectangles, and both overloads have to agree
    // on each row.
    ZelvoTest::runCases(rows, [&](const Row& r) {
        EXPECT_EQ(rectListIntersects(region, r.rect), r.hit) << r.rect;
        EXPECT_EQ(rectListIntersects(list, r.rect), r.hit) << r.rect;
    });
    EXPECT_FALSE(rectListIntersects(RectRegion(), IRect(0, 0, 100, 100)));
    EXPECT_FALSE(rectListIntersects(std::vector<IRect>(), IRect(0, 0, 100, 100)));
}

// --- Invalidation -----------------------------------------------------------

TEST(PlainLevelCache, InvalidateMarksTilesOnEveryLevel) {
    PlainLevelCache cache = rgbaCache(QSize(256, 256));
    cache.entry(0).refresh(cache.entry(0).plane().rect(), ChannelSet(kRgba));
    // Level 1 needs no call of its own: refreshing level 2 brings the level it reads from up to
    // date and removes the marks there.
    cache.entry(2).refresh(cache.entry(2).plane().rect(), ChannelSet(kRgba));
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(cache.entry(k).stale().isEmpty());

    cache.invalidate(RectRegion(IRect(10, 10, 20, 20)), ChannelSet(kRgb), false);
    // The small rectangle lies in the first tile of level 0, which is marked whole. The 64 samples
    // halve to 32 and 16 below, without being rounded up to those levels' own tiles.
    const IRect expected[] = {IRect(0, 0, 64, 64), IRect(0, 0, 32, 32), IRect(0, 0, 16, 16)};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rectsOf(cache.entry(k).stale().colorRects()), std::vector<IRect>{expected[k]});
        EXPECT_EQ(cache.entry(k).stale().mask().mask(), kRgb);
    }

    // levelZeroValid: level 0 loses every mark, also outside the mask; the
    // lower levels are marked.
    cache.invalidate(RectRegion(IRect(100, 100, 110, 110)), ChannelSet(kAlphaBit), true);
    EXPECT_TRUE(cache.entry(0).stale().isEmpty());
    EXPECT_EQ(cache.entry(0).stale().mask().mask(), 0u);
    // Position 100 lies in the level 0 tile from 64 to 128, which becomes 32 to 64 here. The
    // colour mark of the first report is still present, since a new report adds to the marks of
    // the lower levels.
    EXPECT_EQ(rectsOf(*cache.entry(1).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(32, 32, 64, 64)});
    EXPECT_EQ(rectsOf(cache.entry(1).stale().colorRects()), std::vector<IRect>{IRect(0, 0, 32, 32)});

    // The channel-region form, with the groups of its mask.
    ChannelRegion region;
    region.add(ChannelSet(kAlphaBit), IRect(200, 0, 201, 1));
    region.add(ChannelSet(kRgb), IRect(130, 130, 131, 131));
    cache.invalidate(region, false);
    // Dividing by 64 gives the tiles: 200 falls into the one at 192 and 130 into the one at 128.
    // Alpha and the colour channels keep separate lists.
    EXPECT_EQ(rectsOf(*cache.entry(0).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(192, 0, 256, 64)});
    EXPECT_EQ(rectsOf(cache.entry(0).stale().colorRects()), std::vector<IRect>{IRect(128, 128, 192, 192)});
    EXPECT_EQ(cache.entry(2).stale().mask().mask(), kRgba);
    // Level 2 divides by 4: the older Alpha tile at 64 becomes 16 to 32, and the new one at 192
    // becomes 48 to 64.
    EXPECT_EQ(rectsOf(*cache.entry(2).stale().rectsOf(kChannelAlpha)),
              (std::vector<IRect>{IRect(16, 16, 32, 32), IRect(48, 0, 64, 16)}));
}

TEST(PlainLevelCache, InvalidateWithNothingToMarkChangesNothing) {
    PlainLevelCache cache = rgbaCache(QSize(256, 256));
    cache.invalidate(RectRegion(cache.entry(0).plane().rect()), ChannelSet(kRgba), true);
    // The copy keeps the marks as they are now, to be compared after the calls that must have no
    // effect.
    const PlainLevelCache before(cache);
    auto unchanged = [&] {
        for (int k = 0; k < cache.levels(); ++k)
            if (cache.entry(k).stale() != before.entry(k).stale())
                return false;
        return true;
    };
    // An empty mask, an empty region and a rectangle beyond the right edge at 256 have to leave
    // the marks alone for either value of the last argument.
    cache.invalidate(RectRegion(IRect(0, 0, 10, 10)), ChannelSet(), false);
    cache.invalidate(RectRegion(IRect(0, 0, 10, 10)), ChannelSet(), true);
    cache.invalidate(RectRegion(), ChannelSet(kRgb), true);
    cache.invalidate(RectRegion(IRect(300, 0, 400, 10)), ChannelSet(kRgb), true);
    cache.invalidate(ChannelRegion(), true);
    EXPECT_TRUE(unchanged());

    // Already stale at level 0: the lower levels are taken as stale too.
    cache.invalidate(RectRegion(IRect(0, 0, 10, 10)), ChannelSet(kRgb), false);
    const PlainLevelCache marked(cache);
    // Level 1 is emptied by hand while level 0 stays marked. The same report then finds its tile
    // already stale on level 0 and goes no further, so level 1 gets no new mark. Code that removes
    // marks from a lower level must therefore remove those of its sources above as well, as
    // refresh() does.
    cache.entry(1).stale() = ChannelRegion();
    cache.invalidate(RectRegion(IRect(0, 0, 10, 10)), ChannelSet(kRgb), false);
    EXPECT_TRUE(cache.entry(1).stale().isEmpty());

    // A profile change marks nothing.
    cache.setProfile(cProfile::ptr_t(new cProfile));
    EXPECT_EQ(cache.entry(2).stale(), marked.entry(2).stale());
    EXPECT_TRUE(cache.entry(2).plane().profile());

    cache.clear();
    EXPECT_EQ(cache.levels(), 0);
    // With no levels left there is not even a level 0 to look at, and both forms have to accept
    // that.
    cache.invalidate(RectRegion(IRect(0, 0, 10, 10)), ChannelSet(kRgb), false);
    ChannelRegion region;
    region.add(ChannelSet(kRgb), IRect(0, 0, 10, 10));
    cache.invalidate(region, true);
    EXPECT_EQ(cache.levels(), 0);
}

TEST(PlainLevelCache, WithOneLevelOnlyLevelZeroIsTouched) {
    PlainLevelCache cache = rgbaCache(QSize(50, 40));
    ASSERT_EQ(cache.levels(), 1);
    std::mt19937 rng(3);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 50, 40), rng);
    const PixelPlane before(cache.entry(0).plane());

    cache.invalidate(RectRegion(IRect(10, 10, 11, 11)), ChannelSet(kRgb), true);
    EXPECT_TRUE(cache.entry(0).stale().isEmpty());
    cache.invalidate(RectRegion(IRect(10, 10, 11, 11)), ChannelSet(kRgb), false);
    // The mark is the tile clipped to the level, 50 by 40 instead of 64 by 64.
    EXPECT_EQ(rectsOf(cache.entry(0).stale().colorRects()), std::vector<IRect>{IRect(0, 0, 50, 40)});

    // Refreshing level 0 only removes marks.
    PixelPlane& plane = cache.entry(0).refresh(IRect(0, 0, 20, 40), ChannelSet(kRgba));
    EXPECT_EQ(&plane, &cache.entry(0).plane());
    // Columns 0 to 19 are cut out of the mark. Level 0 has no level above it to compute from, so
    // its channels must remain the very objects that were there before.
    EXPECT_EQ(rectsOf(cache.entry(0).stale().colorRects()), std::vector<IRect>{IRect(20, 0, 50, 40)});
    for (ChannelId id : kRgbaIds)
        EXPECT_EQ(plane.channel(id), before.channel(id));
}

// --- Refresh ----------------------------------------------------------------

TEST(PlainLevelCache, RefreshComputesEveryColourChannelBeforeTheMarksGo) {
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    std::mt19937 rng(11);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 1000, 600), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 1000, 600)), ChannelSet(kRgba), false);

    const IRect area(10, 5, 90, 40);  // level 2
    cache.entry(2).refresh(area, ChannelSet(kRgb));
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
        // The colour ids are consecutive, so subtracting Red's id gives the image index. Three
        // levels are built because the area lies on level 2.
        const auto reference = referenceLevels(images[id - kChannelRed], 3, false);
        EXPECT_TRUE(matchesReference(cache.entry(2), id, reference[2], area));
    }
    // The marks went inside the area (and the tiles' sources above it); Alpha
    // was not asked.
    EXPECT_FALSE(rectListIntersects(cache.entry(2).stale().colorRects(), area));
    // The area's coordinates double on the way up: 10 to 90 on level 2 is 20 to 180 on level 1 and
    // 40 to 360 on level 0.
    EXPECT_FALSE(rectListIntersects(cache.entry(1).stale().colorRects(), IRect(20, 10, 180, 80)));
    EXPECT_FALSE(rectListIntersects(cache.entry(0).stale().colorRects(), IRect(40, 20, 360, 160)));
    EXPECT_TRUE(rectListIntersects(cache.entry(2).stale().colorRects(), IRect(100, 0, 250, 150)));
    EXPECT_EQ(cache.entry(2).stale().mask().mask(), kRgba);
    EXPECT_TRUE(rectListIntersects(*cache.entry(2).stale().rectsOf(kChannelAlpha), area));
    // It starts as 1 so that the later comparison with 0 proves that isUniform stored the value.
    std::uint8_t zero = 1;
    EXPECT_TRUE(cache.entry(2).plane().channel(kChannelAlpha)->isUniform(&zero));
    // Level 1 was computed only in the tiles that feed the area.
    EXPECT_TRUE(cache.entry(1).plane().channel(kChannelRed)->isUniform(IRect(256, 0, 500, 300), &zero));
    // The area touches tiles 0 and 1 of the first row on level 2, 128 by 64 samples. They are fed
    // by 256 by 128 samples of level 1, and beyond those the channel is still zero.
    EXPECT_TRUE(cache.entry(1).plane().channel(kChannelRed)->isUniform(IRect(0, 128, 500, 300), &zero));
    EXPECT_EQ(zero, 0);
    EXPECT_TRUE(rectListIntersects(cache.entry(1).stale().colorRects(), IRect(256, 128, 500, 300)));
}

TEST(PlainLevelCache, RefreshRecomputesEveryTileUnderAStaleRectangle) {
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    std::mt19937 rng(12);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 1000, 600), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 1000, 600)), ChannelSet(kRgba), true);
    Entry& level1 = cache.entry(1);
    // The whole level is made valid first, so the single mark set further down is the only reason
    // left for computing anything.
    level1.refresh(level1.plane().rect(), ChannelSet(kRgba));
    ASSERT_TRUE(level1.stale().isEmpty());

    // Valid tiles overwritten behind the cache's back, and one stale tile.
    const std::uint8_t sentinel = 0xA5;
    for (ChannelId id : kRgbaIds)
        level1.plane().channelForWrite(id)->fill(level1.plane().rect(), &sentinel);
    // The report marks the level 0 tile from 128 to 192, which is 64 to 96 on level 1 and so lies
    // in just one of its tiles.
    cache.invalidate(RectRegion(IRect(130, 130, 140, 140)), ChannelSet(kRgba), true);  // tile (1, 1) of level 1

    // A rectangle without stale marks computes nothing.
    level1.refresh(IRect(0, 0, 60, 60), ChannelSet(kRgba));
    EXPECT_EQ(at<std::uint8_t>(*level1.plane().channel(kChannelRed), 10, 10), sentinel);

    // Tiles (0..2, 0..1) cover the rectangle; only (1, 1) is stale.
    const IRect area(10, 10, 150, 70);
    level1.refresh(area, ChannelSet(kRgba));
    const auto reference = referenceLevels(images[0], 2, false);
    // One stale tile under the rectangle makes the refresh compute all six tiles that it touches,
    // columns 0 to 191 and rows 0 to 127. The sentinel is gone from the valid ones too, so samples
    // written directly into a lower level do not last.
    EXPECT_TRUE(matchesReference(level1, kChannelRed, reference[1], IRect(0, 0, 192, 128)));
    // Column 200 lies in tile column 3 and row 130 in tile row 2, both outside the rectangle, so
    // the sentinel is still there.
    EXPECT_EQ(at<std::uint8_t>(*level1.plane().channel(kChannelRed), 200, 10), sentinel);
    EXPECT_EQ(at<std::uint8_t>(*level1.plane().channel(kChannelRed), 10, 130), sentinel);
}

TEST(PlainLevelCache, RefreshIgnoresIdsWithoutAStaleList) {
    PlainLevelCache cache = rgbaCache(QSize(300, 300), ChannelSet::of(20));
    std::mt19937 rng(13);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 300, 300), rng);
    const std::uint8_t seven = 7;
    // Level 0 gets 7 in this channel, so a refresh that did compute it would leave 7 on level 2
    // instead of the 0 expected below.
    cache.entry(0).plane().channelForWrite(20)->fill(IRect(0, 0, 300, 300), &seven);
    const PlainLevelCache before(cache);

    PixelPlane& plane = cache.entry(2).refresh(IRect(0, 0, 75, 75), ChannelSet::of(20));
    EXPECT_EQ(&plane, &cache.entry(2).plane());
    std::uint8_t value = 1;
    EXPECT_TRUE(plane.channel(20)->isUniform(&value));
    EXPECT_EQ(value, 0);
    for (int k = 0; k < cache.levels(); ++k) {
        EXPECT_EQ(cache.entry(k).stale(), before.entry(k).stale());
        // The copy made above shares each channel, and a write would have separated it first.
        // Equal pointers therefore show that Red was not written on any level.
        EXPECT_EQ(cache.entry(k).plane().channel(kChannelRed), before.entry(k).plane().channel(kChannelRed));
    }
}

TEST(PlainLevelCache, AChannelMissingOnALevelIsSkippedWithOneLogLine) {
    PlainLevelCache cache = rgbaCache(QSize(300, 300));
    std::mt19937 rng(17);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 300, 300), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 300, 300)), ChannelSet(kRgba), true);
    // Green is missing on the middle level only, so the way from level 0 to level 2 is broken for
    // this one channel.
    cache.entry(1).plane().removeChannel(kChannelGreen);

    MessageCapture capture("lib.ds", QtWarningMsg);
    cache.entry(2).refresh(IRect(0, 0, 40, 40), ChannelSet(kRgb));
    // A single warning covers the whole refresh, although the area draws on 80 by 80 samples of
    // level 1, more than one tile.
    EXPECT_EQ(capture.count(), 1);
    for (ChannelId id : {kChannelRed, kChannelBlue}) {
        const auto reference = referenceLevels(images[id - kChannelRed], 3, false);
        EXPECT_TRUE(matchesReference(cache.entry(2), id, reference[2], IRect(0, 0, 40, 40)));
    }
    // The colour channels share one list of marks, so the area counts as refreshed even though
    // Green was skipped.
    EXPECT_FALSE(rectListIntersects(cache.entry(2).stale().colorRects(), IRect(0, 0, 40, 40)));
}

TEST(PlainLevelCache, TheLastTileBelowAnOddLevelReadsUpToItsEdge) {
    // Levels 1000, 500, 250, 125 and 63 wide: the last tile of level 4 takes
    // the columns 0 to 124 of level 3.
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    ASSERT_EQ(cache.levels(), 5);
    // Half of 125 rounds up to 63, so column 62 of level 4 would cover columns 124 and 125, and
    // 125 does not exist. The last block has to be built without reading past the edge.
    ASSERT_EQ(cache.entry(3).plane().width(), 125);
    std::mt19937 rng(14);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 1000, 600), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 1000, 600)), ChannelSet(kRgba), true);

    const IRect whole = cache.entry(4).plane().rect();
    // One call on the smallest level computes the levels in between as well, which is why level 3
    // is compared in full and no level may keep a mark.
    cache.entry(4).refresh(whole, ChannelSet(kRgba));
    for (std::size_t c = 0; c < 4; ++c) {
        const auto reference = referenceLevels(images[c], 5, false);
        EXPECT_TRUE(matchesReference(cache.entry(4), kRgbaIds[c], reference[4], whole));
        EXPECT_TRUE(matchesReference(cache.entry(3), kRgbaIds[c], reference[3], cache.entry(3).plane().rect()));
    }
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(cache.entry(k).stale().isEmpty()) << k;
}

TEST(PlainLevelCache, RefreshClipsItsRectangleToTheLevel) {
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    std::mt19937 rng(15);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 1000, 600), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 1000, 600)), ChannelSet(kRgba), true);

    MessageCapture capture("", QtWarningMsg);
    Entry& level3 = cache.entry(3);
    // Level 3 is 125 by 75, so this clips to (100, 0, 125, 50). The first rectangle of the region
    // below clips to (0, 60, 20, 75), and the second lies outside and adds nothing.
    level3.refresh(IRect(100, -70, 4000, 50), ChannelSet(kRgba));
    RectRegion far;
    far.add(IRect(-500, 60, 20, 75));
    far.add(IRect(5000, 5000, 6000, 6000));
    level3.refresh(far, ChannelSet(kRgba));
    EXPECT_TRUE(capture.messages().empty());
    const auto reference = referenceLevels(images[3], 4, false);
    EXPECT_TRUE(matchesReference(level3, kChannelAlpha, reference[3], IRect(100, 0, 125, 50)));
    EXPECT_TRUE(matchesReference(level3, kChannelAlpha, reference[3], IRect(0, 60, 20, 75)));
    EXPECT_FALSE(rectListIntersects(*level3.stale().rectsOf(kChannelAlpha), IRect(100, 0, 125, 50)));
    EXPECT_FALSE(rectListIntersects(*level3.stale().rectsOf(kChannelAlpha), IRect(0, 60, 20, 75)));
    // Marks go only where a refresh asked for them; columns 0 to 99 of these rows were in neither
    // request and stay stale.
    EXPECT_TRUE(rectListIntersects(*level3.stale().rectsOf(kChannelAlpha), IRect(0, 0, 100, 50)));
}

TEST(PlainLevelCache, RefreshWithTheEntrysOwnStaleRegionEmptiesIt) {
    PlainLevelCache cache = rgbaCache(QSize(700, 500));
    std::mt19937 rng(16);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 700, 500), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 700, 500)), ChannelSet(kRgba), true);
    cache.entry(1).refresh(cache.entry(1).plane().rect(), ChannelSet(kRgba));

    ChannelRegion changed;
    changed.add(ChannelSet(kRgba), IRect(300, 200, 310, 210));
    changed.add(ChannelSet(kRgba), IRect(0, 0, 10, 10));
    writeLevelZero(cache, images, IRect(300, 200, 310, 210), rng);
    writeLevelZero(cache, images, IRect(0, 0, 10, 10), rng);
    cache.invalidate(changed, true);

    // The region form with the entry's own list.
    Entry& level1 = cache.entry(1);
    // Position 300 falls into the level 0 tile at 256 and 200 into the one at 192, which halve to
    // 128 and 96. The list keeps the order of the reports.
    ASSERT_EQ(rectsOf(level1.stale().colorRects()),
              (std::vector<IRect>{IRect(128, 96, 160, 128), IRect(0, 0, 32, 32)}));
    // The argument is the same list that the refresh takes marks out of, so its rectangles have to
    // be read before they are removed. Alpha was not asked for and keeps its mark.
    level1.refresh(level1.stale().colorRects(), ChannelSet(kRgb));
    EXPECT_TRUE(level1.stale().colorRects().isEmpty());
    EXPECT_EQ(level1.stale().mask().mask(), kAlphaBit);

    Entry& level2 = cache.entry(2);
    // Level 2 was never refreshed, so it still carries the marks of the first full report and has
    // to be computed in its whole extent.
    ASSERT_EQ(level2.stale().mask().mask(), kRgba);
    level2.refresh(level2.stale());
    EXPECT_TRUE(level2.stale().isEmpty());
    EXPECT_EQ(level2.stale().mask().mask(), 0u);
    for (std::size_t c = 0; c < 4; ++c) {
        const auto reference = referenceLevels(images[c], 3, false);
        // Alpha is left out for level 1, because the call on that level asked for the colour
        // channels only.
        if (c < 3) {
            EXPECT_TRUE(matchesReference(level1, kRgbaIds[c], reference[1], IRect(128, 96, 160, 128)));
        }
        EXPECT_TRUE(matchesReference(level2, kRgbaIds[c], reference[2], level2.plane().rect()));
    }
}

namespace {

// Random writes of level 0, reports and refreshes; every refreshed area must
// hold the reference computed level by level from level 0.
void runRandomRefreshes(PlainLevelCache& cache, bool pick, unsigned seed) {
    // A fixed seed makes a run repeatable, and the traced step number then leads straight to the
    // failing operation.
    std::mt19937 rng(seed);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    const int levels = cache.levels();
    // The reference levels of each channel, rebuilt after level 0 changed.
    std::vector<std::vector<Image<std::uint8_t>>> references;
    for (int step = 0; step < 60; ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        // Two steps in three change level 0 first; the others refresh with whatever marks earlier
        // steps left behind.
        if (uniform(0, 2) != 0) {
            RectRegion changed;
            for (int n = uniform(1, 3); n > 0; --n) {
                // Origins down to -50 and sizes up to 300 by 200 let the rectangles stick out on
                // any side, as callers' rectangles may.
                const IRect r = IRect::fromSize(uniform(-50, 999), uniform(-50, 599), uniform(1, 300), uniform(1, 200));
                writeLevelZero(cache, images, r, rng);
                changed.add(r);
                // The references are dropped here and rebuilt only before the next comparison, so
                // steps that change nothing use them again.
                references.clear();
            }
            // Both forms of invalidate are drawn, each with either value of levelZeroValid. That
            // flag decides only about level 0's own marks, so the lower levels must come out the
            // same.
            if (uniform(0, 1) == 0) {
                cache.invalidate(changed, ChannelSet(kRgba), uniform(0, 1) == 0);
            } else {
                ChannelRegion region;
                for (const IRect& r : changed)
                    region.add(ChannelSet(kRgba), r);
                cache.invalidate(region, uniform(0, 1) == 0);
            }
        }
        // Level 0 is left out because it is the source and is never computed.
        const int k = uniform(1, levels - 1);
        Entry& entry = cache.entry(k);
        const IRect bounds = entry.plane().rect();
        std::vector<IRect> refreshed, refreshedAlpha;
        switch (uniform(0, 2)) {
        case 0: {
            const IRect r = IRect::fromSize(uniform(-10, bounds.right), uniform(-10, bounds.bottom),
                                            uniform(1, bounds.right), uniform(1, bounds.bottom));
            entry.refresh(r, ChannelSet(kRgba));
            refreshed.push_back(r.intersected(bounds));
            refreshedAlpha = refreshed;
            break;
        }
        case 1: {
            RectRegion region;
            for (int n = uniform(1, 4); n > 0; --n)
                region.add(IRect::fromSize(uniform(0, bounds.right), uniform(0, bounds.bottom), uniform(1, 80),
                                           uniform(1, 80)));
            entry.refresh(region, ChannelSet(kRgba));
            for (const IRect& r : region)
                refreshed.push_back(r.intersected(bounds));
            refreshedAlpha = refreshed;
            break;
        }
        default: {
            // Copied before the call, since the refresh empties the entry's own region; the copy
            // then tells which areas to compare.
            const ChannelRegion stale = entry.stale();
            entry.refresh(entry.stale());
            ASSERT_TRUE(entry.stale().isEmpty());
            refreshed = rectsOf(stale.colorRects());
            refreshedAlpha = rectsOf(*stale.rectsOf(kChannelAlpha));
            break;
        }
        }
        if (references.empty())
            for (const Image<std::uint8_t>& image : images)
                references.push_back(referenceLevels(image, levels, pick));
        for (std::size_t c = 0; c < 4; ++c) {
            // Index 3 is Alpha, whose list can differ from the colour channels' when the entry's
            // own marks were refreshed.
            for (const IRect& r : c == 3 ? refreshedAlpha : refreshed) {
                // A random rectangle can begin at or beyond the level's edge and clip to nothing,
                // which leaves no samples to compare.
                if (!r.isEmpty()) {
                    ASSERT_TRUE(matchesReference(entry, kRgbaIds[c], references[c][std::size_t(k)], r)) << r;
                }
            }
        }
    }
}

} // namespace

TEST(PlainLevelCache, RandomRefreshesMatchAReferenceBuiltLevelByLevel) {
    for (unsigned seed : {21u, 22u, 23u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        PlainLevelCache cache = rgbaCache(QSize(1000, 600));
        runRandomRefreshes(cache, false, seed);
    }
}

TEST(PlainLevelCache, WithAPaletteRefreshPicksOneSampleOfEachBlock) {
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    // With a palette, samples act as indexes, and averaging them would be meaningless: the mean of
    // 0 and 2 is 1, an unrelated entry. The reference is therefore built with pick set to true.
    const DataPalette::Color colors[] = {0xFF000000u, 0xFFFFFFFFu};
    const DataPalette::ptr_t palette(new DataPalette(colors, 2));
    // The palette is set on each level's plane, so that each step down the levels picks samples.
    for (int k = 0; k < cache.levels(); ++k)
        cache.entry(k).plane().setPalette(palette);
    runRandomRefreshes(cache, true, 31);
}

TEST(PlainLevelCache, ACopySharesChannelsAndRefreshesOnItsOwn) {
    PlainLevelCache cache = rgbaCache(QSize(1000, 600));
    std::mt19937 rng(41);
    std::vector<Image<std::uint8_t>> images = levelZeroImages(cache);
    writeLevelZero(cache, images, IRect(0, 0, 1000, 600), rng);
    cache.invalidate(RectRegion(IRect(0, 0, 1000, 600)), ChannelSet(kRgba), true);

    PlainLevelCache copy(cache);
    for (int k = 0; k < copy.levels(); ++k) {
        // An entry names the cache that it belongs to, and its refresh needs the other levels of
        // that cache, so the entries of a copy must name the copy. The same is checked after
        // assignment and swap.
        EXPECT_EQ(copy.entry(k).owner(), &copy);
        EXPECT_EQ(copy.entry(k).plane().channel(kChannelRed), cache.entry(k).plane().channel(kChannelRed));
    }
    copy.entry(2).refresh(copy.entry(2).plane().rect(), ChannelSet(kRgba));
    const auto reference = referenceLevels(images[0], 3, false);
    EXPECT_TRUE(matchesReference(copy.entry(2), kChannelRed, reference[2], copy.entry(2).plane().rect()));
    for (int k = 1; k < 3; ++k) {
        std::uint8_t zero = 1;
        // The copy's refresh wrote into private channels, so the original's levels 1 and 2 are
        // still zero and still marked stale.
        EXPECT_TRUE(cache.entry(k).plane().channel(kChannelRed)->isUniform(&zero)) << k;
        EXPECT_EQ(zero, 0);
        EXPECT_FALSE(cache.entry(k).stale().isEmpty());
    }

    PlainLevelCache other(PixelFormat(), QSize(64, 64), cProfile::ptr_t(), 512);
    other = copy;
    EXPECT_EQ(other.entry(3).owner(), &other);
    other = other;
    EXPECT_EQ(other.levels(), 5);
    other.swap(cache);
    EXPECT_EQ(other.entry(4).owner(), &other);
    EXPECT_EQ(cache.entry(4).owner(), &cache);
    // The swap gave other the levels that were never refreshed, while cache now holds those of the
    // refreshed copy.
    EXPECT_FALSE(other.entry(1).stale().colorRects().isEmpty());
    EXPECT_TRUE(cache.entry(2).stale().isEmpty());

    const PlainLevelCache empty;
    EXPECT_EQ(empty.levels(), 0);
    EXPECT_EQ(empty.baseSize(), -1);
}

} // namespace ZelvoTest
