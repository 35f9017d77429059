/*
 * Checks a cache that holds an image at halving sizes, together with the stale regions that tell
 * which parts of a level are out of date. A change is clipped to the image, widened to 64-pixel
 * tiles and scaled to the smaller levels, with a separate list per channel group. A list that
 * reaches 100 rectangles is merged onto a coarser grain, which relaxes again once lists are short.
 * Fresh levels with channels start wholly stale, so many tests call clearRegions first. StaleModel
 * shadows random sequences, and several cases also run on PlainLevelCache.
 */
#include "pixel/LevelCache.h"
#include "pixel/PlainLevelCache.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cProfile;
using Detail::RectRegion;

namespace {

constexpr std::uint32_t kRgb = (1u << kChannelRed) | (1u << kChannelGreen) | (1u << kChannelBlue);
constexpr std::uint32_t kRgba = kRgb | (1u << kChannelAlpha);
constexpr std::uint32_t kAlphaBit = 1u << kChannelAlpha;
constexpr std::uint32_t kMaskBit = 1u << kChannelMask;

using Entry = LevelCache::Entry;

std::vector<IRect> rectsOf(const RectRegion& r) { return std::vector<IRect>(r.begin(), r.end()); }

cProfile::ptr_t rgbProfile() {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

// Widened before multiplying: a region of the 81920 x 81920 image used below can reach 6710886400
// pixels, beyond an int.
std::int64_t areaOf(const RectRegion& r) {
    std::int64_t a = 0;
    for (const IRect& m : r)
        a += std::int64_t(m.width()) * m.height();
    return a;
}

// Whether every member of inner lies inside the union of outer's members.
bool covers(const RectRegion& outer, const RectRegion& inner) {
    // Works on a copy of inner and takes away outer's members one by one, so an inner rectangle
    // may be covered by several of them jointly.
    RectRegion rest(inner);
    for (const IRect& m : outer)
        rest.subtract(m);
    return rest.isEmpty();
}

LevelCache rgbaCache(const QSize& size, int baseSize = 0) {
    return LevelCache(ChannelSet(kRgba), kTypeU8, size, cProfile::ptr_t(), baseSize);
}

// A cache without channels: stale regions of any size cost nothing.
LevelCache bareCache(const QSize& size) { return LevelCache(ChannelSet(), kTypeU8, size, cProfile::ptr_t(), 0); }

} // namespace

// --- Levels -----------------------------------------------------------------

TEST(LevelCache, LevelsHalveAndTheBaseSizeTrimsThem) {
    struct Row {
        QSize size;
        int baseSize;
        std::vector<QSize> levels;
    };
    // Sides are halved and rounded up, so 125x75 is followed by 63x38 and a side of 1 stays 1.
    // With base 0 the halving stops at the first level that fits into 64x64. An empty image still
    // gets one 64x64 level, and a 300x1 image keeps its level 0 although it is smaller than the
    // base of 512.
    const std::vector<Row> rows = {
        {QSize(0, 0), 0, {QSize(64, 64)}},
        {QSize(0, 0), 512, {QSize(64, 64)}},
        {QSize(4096, 4096), 512, {QSize(4096, 4096), QSize(2048, 2048), QSize(1024, 1024), QSize(512, 512)}},
        {QSize(1000, 600), 0, {QSize(1000, 600), QSize(500, 300), QSize(250, 150), QSize(125, 75), QSize(63, 38)}},
        {QSize(300, 1), 512, {QSize(300, 1)}},
        {QSize(65, 1), 0, {QSize(65, 1), QSize(33, 1)}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size.width() << "x" << r.size.height() << " base " << r.baseSize);
        const LevelCache cache = rgbaCache(r.size, r.baseSize);
        const PlainLevelCache plain(PixelFormat(ChannelSet(kRgba), kTypeU8), r.size, cProfile::ptr_t(), r.baseSize);
        ASSERT_EQ(cache.levels(), int(r.levels.size()));
        ASSERT_EQ(plain.levels(), int(r.levels.size()));
        EXPECT_EQ(cache.baseSize(), r.baseSize);
        for (int k = 0; k < cache.levels(); ++k) {
            EXPECT_EQ(cache.entry(k).plane().size(), r.levels[std::size_t(k)]);
            EXPECT_EQ(plain.entry(k).plane().size(), r.levels[std::size_t(k)]);
        }
    }
    // A base size of 64 or less keeps every level.
    for (int base : {-1, 0, 64}) {
        EXPECT_EQ(LevelCache(ChannelSet(), kTypeU8, QSize(4096, 4096), cProfile::ptr_t(), base).levels(), 7);
        EXPECT_EQ(PlainLevelCache(PixelFormat(), QSize(4096, 4096), cProfile::ptr_t(), base).levels(), 7);
    }
    // Levels below the base size are dropped: the sizes 4096 down to 128 make six levels, and the
    // 64 level falls under 65. With a base of 64 it is kept, which makes seven.
    EXPECT_EQ(LevelCache(ChannelSet(), kTypeU8, QSize(4096, 4096), cProfile::ptr_t(), 65).levels(), 6);
}

TEST(LevelCache, FreshLevelsAreZeroAndStaleAsAWholeForIds1To16) {
    const cProfile::ptr_t profile = rgbProfile();
    // Id 20 lies outside the ids that have stale lists: the planes must hold the channel, yet the
    // stale mask names only the RGB and Alpha bits.
    const ChannelSet channels(kRgba | (1u << 20));
    const LevelCache cache(channels, kTypeU16, QSize(250, 130), profile, 0);
    const PlainLevelCache plain(PixelFormat(channels, kTypeU16), QSize(250, 130), profile, 0);
    ASSERT_EQ(cache.levels(), 3);
    for (int k = 0; k < cache.levels(); ++k) {
        SCOPED_TRACE(k);
        for (const ChannelRegion* stale : {&cache.entry(k).stale(), &plain.entry(k).stale()}) {
            const IRect whole = cache.entry(k).plane().rect();
            EXPECT_EQ(stale->mask().mask(), kRgba);
            EXPECT_EQ(rectsOf(stale->colorRects()), std::vector<IRect>{whole});
            EXPECT_EQ(rectsOf(*stale->rectsOf(kChannelAlpha)), std::vector<IRect>{whole});
            EXPECT_TRUE(stale->rectsOf(kChannelMask)->isEmpty());
        }
        for (const PixelPlane* plane : {&cache.entry(k).plane(), &plain.entry(k).plane()}) {
            EXPECT_EQ(plane->profile(), profile);
            EXPECT_EQ(plane->channelMask().mask(), channels.mask());
            for (ChannelId id : channels) {
                // Starts at 1 so that a 0 afterwards can only have been written by isUniform.
                std::uint16_t value = 1;
                EXPECT_TRUE(plane->channel(id)->isUniform(&value));
                EXPECT_EQ(value, 0);
            }
        }
        EXPECT_EQ(cache.entry(k).level(), std::uint32_t(k));
        EXPECT_EQ(cache.entry(k).owner(), &cache);
        EXPECT_EQ(plain.entry(k).owner(), &plain);
        EXPECT_EQ(cache.entry(k).grain(LevelCache::kGrainColor), 64);
    }
}

TEST(LevelCache, InitDropsTheMarksOfGroupsTheNewFormatLacks) {
    LevelCache cache = rgbaCache(QSize(200, 200));
    // The first size left every level stale in colour and Alpha. The new format has no Alpha, so
    // an Alpha list carried over would ask for a channel that the planes do not hold. 100x100 and
    // 50x50 make the two levels.
    cache.init(QSize(100, 100), PixelFormat(ChannelSet(kRgb), kTypeU8), cProfile::ptr_t(), 0);
    ASSERT_EQ(cache.levels(), 2);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(cache.entry(k).stale().mask().mask(), kRgb);
        EXPECT_TRUE(cache.entry(k).stale().rectsOf(kChannelAlpha)->isEmpty());
        EXPECT_FALSE(cache.entry(k).plane().hasChannel(kChannelAlpha));
    }

    PlainLevelCache plain(PixelFormat(ChannelSet(kRgba), kTypeU8), QSize(200, 200), cProfile::ptr_t(), 0);
    plain.init(QSize(100, 100), PixelFormat(ChannelSet(kRgb), kTypeU8), cProfile::ptr_t(), 0);
    EXPECT_TRUE(plain.entry(1).stale().rectsOf(kChannelAlpha)->isEmpty());
}

TEST(LevelCache, LevelForScaleCountsTheCachedLevels) {
    const LevelCache three = bareCache(QSize(200, 200));
    ASSERT_EQ(three.levels(), 3);
    struct Row {
        double scale;
        int level;
        double rest;
    };
    // The scale goes in and the rest comes out through the same variable. The rule takes the
    // smallest level that need not be enlarged: 0.3 gives level 1 with rest 0.6, since level 2
    // would need 1.2. At 0.01 the levels run out at 2, leaving 0.04.
    const std::vector<Row> rows = {{1.0, 0, 1.0}, {2.0, 0, 2.0}, {0.5, 1, 1.0}, {0.3, 1, 0.6}, {0.25, 2, 1.0},
                                   {0.01, 2, 0.04}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        double s = r.scale;
        EXPECT_EQ(three.levelForScale(s), r.level);
        EXPECT_DOUBLE_EQ(s, r.rest);
    }
    // The base size trims the levels the rule may choose from.
    const LevelCache trimmed(ChannelSet(), kTypeU8, QSize(4096, 4096), cProfile::ptr_t(), 512);
    double s = 0.01;
    // The full chain of seven levels would give level 6, as 0.01 * 64 is 0.64; the base of 512
    // leaves levels 0 to 3.
    EXPECT_EQ(trimmed.levelForScale(s), 3);
    const LevelCache empty;
    s = 0.3;
    EXPECT_EQ(empty.levelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
}

// --- Invalidation -----------------------------------------------------------

TEST(LevelCache, InvalidateWidensToTilesAndScalesToEveryLevel) {
    LevelCache cache = rgbaCache(QSize(256, 256));
    cache.clearRegions();
    cache.invalidate(IRect(10, 10, 20, 20), ChannelSet(kRgb));
    // The widening happens once, on level 0, and the tile is then scaled: 64 becomes 32 and 16.
    // Widening to 64 on each level instead would mark four times the needed width on level 2.
    const IRect expected[] = {IRect(0, 0, 64, 64), IRect(0, 0, 32, 32), IRect(0, 0, 16, 16)};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(rectsOf(cache.entry(k).stale().colorRects()), std::vector<IRect>{expected[k]});
        EXPECT_EQ(cache.entry(k).stale().mask().mask(), kRgb);
        EXPECT_TRUE(cache.entry(k).stale().rectsOf(kChannelAlpha)->isEmpty());
    }

    // Clipped to the image; an odd level edge is kept.
    LevelCache odd = rgbaCache(QSize(130, 70));
    odd.clearRegions();
    odd.invalidate(IRect(100, -50, 500, 5), ChannelSet(kAlphaBit));
    // The rectangle is clipped to (100, 0, 130, 5), widened to the tiles from 64 to 192 and
    // clipped again to 130. The right edge then follows the level widths 130, 65 and 33 instead of
    // a multiple of the tile.
    EXPECT_EQ(rectsOf(*odd.entry(0).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(64, 0, 130, 64)});
    EXPECT_EQ(rectsOf(*odd.entry(1).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(32, 0, 65, 32)});
    EXPECT_EQ(rectsOf(*odd.entry(2).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(16, 0, 33, 16)});

    // Outside the image but inside its last partial tile: nothing changed.
    odd.clearRegions();
    // These cases fix the order of steps. The image ends at 130, but its last tile spans 128 to
    // 192 and would contain this rectangle, so widening before clipping would mark a strip that
    // did not change. The next call starts at y 70, the exclusive bottom edge, and is outside as
    // well.
    odd.invalidate(IRect(131, 0, 140, 10), ChannelSet(kRgb));
    odd.invalidate(RectRegion(IRect(0, 70, 10, 80)), ChannelSet(kRgb));
    ChannelRegion edge;
    edge.add(ChannelSet(kRgba), IRect(120, 75, 128, 90));
    odd.invalidate(edge);
    PlainLevelCache plain(PixelFormat(ChannelSet(kRgba), kTypeU8), QSize(130, 70), cProfile::ptr_t(), 0);
    plain.invalidate(RectRegion(plain.entry(0).plane().rect()), ChannelSet(kRgba), true);
    // The plain cache starts with marks in place, and this copy keeps them for comparison after
    // the calls that must not alter anything.
    const PlainLevelCache plainBefore(plain);
    plain.invalidate(RectRegion(IRect(131, 0, 140, 10)), ChannelSet(kRgb), false);
    plain.invalidate(edge, false);
    for (int k = 0; k < odd.levels(); ++k) {
        EXPECT_TRUE(odd.entry(k).stale().isEmpty()) << k;
        EXPECT_EQ(plain.entry(k).stale(), plainBefore.entry(k).stale()) << k;
    }
}

TEST(LevelCache, InvalidateWithNothingToMarkChangesNothingAndAdaptsNoGrain) {
    LevelCache cache = bareCache(QSize(4096, 4096));
    // Push the colour grain of level 0 to 128 with 100 separate tiles.
    for (int i = 0; i < 100; ++i)
        cache.invalidate(IRect::fromSize((i % 10) * 256, (i / 10) * 256, 1, 1), ChannelSet(kRgb));
    // Grain 128 differs from the starting 64, so a call that wrongly adapted the grain, up or
    // down, would show in the comparison below.
    ASSERT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 128);
    const LevelCache before(cache);

    const RectRegion outside(IRect(5000, 0, 6000, 100));
    cache.invalidate(IRect(10, 10, 20, 20), ChannelSet());
    cache.invalidate(IRect(5000, 0, 6000, 100), ChannelSet(kRgb));
    // Left equals right, so this rectangle is empty although it lies inside the image.
    cache.invalidate(IRect(30, 30, 30, 90), ChannelSet(kRgb));
    cache.invalidate(outside, ChannelSet(kRgb));
    cache.invalidate(RectRegion(IRect(10, 10, 20, 20)), ChannelSet());
    cache.invalidate(RectRegion(), ChannelSet(kRgb));
    ChannelRegion far;
    far.add(ChannelSet(kRgb | kAlphaBit), IRect(-500, -500, -10, -10));
    cache.invalidate(far);
    cache.invalidate(ChannelRegion());
    for (int k = 0; k < cache.levels(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(cache.entry(k).stale(), before.entry(k).stale());
        EXPECT_EQ(cache.entry(k).grain(LevelCache::kGrainColor), before.entry(k).grain(LevelCache::kGrainColor));
    }
}

TEST(LevelCache, InvalidateChannelRegionSpreadsEachGroup) {
    LevelCache cache = rgbaCache(QSize(512, 512));
    cache.clearRegions();
    ChannelRegion changed;
    changed.add(ChannelSet(kRgb), IRect(70, 70, 80, 80));
    changed.add(ChannelSet(kAlphaBit), IRect(300, 0, 310, 10));
    cache.invalidate(changed);
    // The two groups are widened separately: colour takes the tile at 64, Alpha the tile from 256
    // to 320. Level 2 divides by 4, which gives 16 to 32 and 64 to 80. If the lists were joined
    // first, both groups would be marked in both places.
    EXPECT_EQ(cache.entry(0).stale().mask().mask(), kRgba);
    EXPECT_EQ(rectsOf(cache.entry(0).stale().colorRects()), std::vector<IRect>{IRect(64, 64, 128, 128)});
    EXPECT_EQ(rectsOf(*cache.entry(0).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(256, 0, 320, 64)});
    EXPECT_EQ(cache.entry(2).stale().mask().mask(), kRgba);
    EXPECT_EQ(rectsOf(cache.entry(2).stale().colorRects()), std::vector<IRect>{IRect(16, 16, 32, 32)});
    EXPECT_EQ(rectsOf(*cache.entry(2).stale().rectsOf(kChannelAlpha)), std::vector<IRect>{IRect(64, 0, 80, 16)});
    EXPECT_TRUE(cache.entry(2).stale().rectsOf(kChannelMask)->isEmpty());
}

TEST(LevelCache, ChannelRegionListsOutsideTheMaskStayInsideLevelZero) {
    // A list the mask does not name is left unclipped by the region's
    // intersect; level 0 still takes every list.
    ChannelRegion changed;
    changed.add(ChannelSet(kRgb), IRect(0, 0, 10, 10));
    changed.group(2).add(IRect(5000, 5000, 5100, 5100));  // Mask list, no Mask bit
    changed.group(1).add(IRect(100, 0, 900, 10));          // Alpha list, no Alpha bit

    LevelCache cache = rgbaCache(QSize(256, 256));
    cache.clearRegions();
    cache.invalidate(changed);
    PlainLevelCache plain(PixelFormat(ChannelSet(kRgba), kTypeU8), QSize(256, 256), cProfile::ptr_t(), 0);
    plain.invalidate(changed, true);
    plain.invalidate(changed, false);
    // The Alpha list reaches to x 900 and the Mask list starts at 5000, both beyond the 256-pixel
    // image. A rectangle let through would make later work address pixels that the plane does not
    // have.
    for (const ChannelRegion* stale : {&cache.entry(0).stale(), &plain.entry(0).stale()}) {
        EXPECT_TRUE(stale->rectsOf(kChannelMask)->isEmpty());
        for (const IRect& r : *stale->rectsOf(kChannelAlpha))
            EXPECT_TRUE(IRect(0, 0, 256, 256).contains(r)) << r;
    }
}

namespace {

// Level-0 tiles per group: the model of what a sequence of reports made
// stale. Every level's stale list, read on cells of 64 >> k pixels (one
// cell per level-0 tile), must cover it, and equal it until a list has been
// merged onto a coarser grain.
class StaleModel {
public:
    // The grid rounds up so that a partial last tile has a cell: 2500 x 1580 gives 40 columns and
    // 25 rows. Cells are stored row by row.
    StaleModel(int width, int height) : m_w(width), m_h(height), m_cols((width + 63) / 64), m_rows((height + 63) / 64) {
        for (auto& g : m_tiles)
            g.assign(std::size_t(m_cols * m_rows), 0);
    }

    void mark(int group, const IRect& rect) {
        const IRect r = rect.intersected(IRect(0, 0, m_w, m_h));
        // An empty rectangle has to stop here, because the inclusive tile bounds below assume at
        // least one pixel. They use right - 1 and bottom - 1 since those edges are exclusive: a
        // rectangle ending at 64 touches tile 0 only.
        if (r.isEmpty())
            return;
        for (int ty = r.top / 64; ty <= (r.bottom - 1) / 64; ++ty)
            for (int tx = r.left / 64; tx <= (r.right - 1) / 64; ++tx)
                m_tiles[group][std::size_t(ty * m_cols + tx)] = 1;
    }
    // Differs from the overload above only in the signedness of its first argument: an int is a
    // group index, a std::uint32_t a channel mask. One colour bit is enough to mark group 0 as a
    // whole; a higher group g has the single channel id 12 + g, so group 1 is id 13.
    void mark(std::uint32_t mask, const IRect& rect) {
        for (int g = 0; g < ChannelRegion::kGroups; ++g)
            if (mask & (g == 0 ? kColorChannelsMask : 1u << (12 + g)))
                mark(g, rect);
    }
    void clear() {
        for (auto& g : m_tiles)
            std::fill(g.begin(), g.end(), 0);
    }

    // The list of a level on the cells of the model; fails on a coordinate
    // off the cells.
    std::vector<char> cellsOf(const RectRegion& list, int level, const QSize& levelSize) const {
        // The tile side halves with the level, so a cell index means the same level-0 tile
        // everywhere. The lower bound keeps the divisions below valid once the shift gives 0.
        const int cell = std::max(1, 64 >> level);
        std::vector<char> cells(std::size_t(m_cols * m_rows), 0);
        // The level's own edge is accepted besides multiples of the cell: level 3 of a 2500-pixel
        // width is 313 wide, which is no multiple of its cell of 8.
        auto onGrid = [&](int v, int edge) { return v % cell == 0 || v == edge; };
        for (const IRect& r : list) {
            EXPECT_TRUE(onGrid(r.left, levelSize.width()) && onGrid(r.right, levelSize.width()) &&
                        onGrid(r.top, levelSize.height()) && onGrid(r.bottom, levelSize.height()))
                << "level " << level << " " << r;
            for (int cy = r.top / cell; cy * cell < r.bottom; ++cy)
                for (int cx = r.left / cell; cx * cell < r.right; ++cx)
                    cells[std::size_t(cy * m_cols + cx)] = 1;
        }
        return cells;
    }

    void check(const LevelCache& cache, bool exact) const {
        for (int k = 0; k < cache.levels(); ++k)
            for (int g = 0; g < ChannelRegion::kGroups; ++g) {
                SCOPED_TRACE(testing::Message() << "level " << k << " group " << g);
                const std::vector<char> cells =
                    cellsOf(cache.entry(k).stale().group(g), k, cache.entry(k).plane().size());
                if (exact) {
                    EXPECT_EQ(cells, m_tiles[g]);
                } else {
                    // After a merge the list may be larger than the model but must not miss a
                    // marked tile: too much stale area costs work, too little leaves old pixels in
                    // use.
                    for (std::size_t i = 0; i < cells.size(); ++i)
                        ASSERT_TRUE(cells[i] || !m_tiles[g][i]) << "cell " << i;
                }
            }
    }

private:
    int m_w, m_h, m_cols, m_rows;
    std::vector<char> m_tiles[ChannelRegion::kGroups];
};

// Flattened level by level and group by group, so that two snapshots can be compared index by
// index.
std::vector<std::int32_t> grainsOf(const LevelCache& cache) {
    std::vector<std::int32_t> g;
    for (int k = 0; k < cache.levels(); ++k)
        for (int i = 0; i < LevelCache::kGrainGroups; ++i)
            g.push_back(cache.entry(k).grain(LevelCache::GrainGroup(i)));
    return g;
}

} // namespace

TEST(LevelCache, RandomInvalidationsMatchATileModel) {
    // 2500 x 1580: odd level edges, seven levels, 40 x 25 tiles.
    const QSize size(2500, 1580);
    // Some masks name channels the cache does not hold. They are tested too, since marks are
    // recorded for a group whether or not the planes have its channels.
    const std::uint32_t masks[] = {kRgb, kAlphaBit, kMaskBit, kRgba, 1u << kChannelGray, kRgb | kMaskBit,
                                   1u << kChannelExtra};
    int exactChecks = 0, coverChecks = 0;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        auto randomRect = [&] {
            // Mostly small scattered rects, some large, some reaching out of the image.
            const int w = uniform(0, 30) == 0 ? uniform(1, 1500) : uniform(1, 70);
            const int h = uniform(0, 30) == 0 ? uniform(1, 900) : uniform(1, 70);
            return IRect::fromSize(uniform(-100, size.width() + 20), uniform(-100, size.height() + 20), w, h);
        };
        LevelCache cache = rgbaCache(size);
        cache.clearRegions();
        StaleModel model(size.width(), size.height());
        // Becomes true as soon as a grain grows, and stays true until the regions are cleared. A
        // grain that falls back does not shrink rectangles already widened, so an exact comparison
        // would fail from then on.
        bool merged = false;
        for (int step = 0; step < 300; ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            const std::vector<std::int32_t> grainsBefore = grainsOf(cache);
            const std::uint32_t mask = masks[uniform(0, 6)];
            const int op = uniform(0, 9);
            SCOPED_TRACE(testing::Message() << "op " << op << " mask " << mask);
            switch (op) {
            case 0: case 1: case 2: case 3: {
                const IRect r = randomRect();
                cache.invalidate(r, ChannelSet(mask));
                model.mark(mask, r);
                break;
            }
            case 4: case 5: case 6: {
                RectRegion region;
                for (int n = uniform(1, 6); n > 0; --n)
                    region.add(randomRect());
                cache.invalidate(region, ChannelSet(mask));
                // The model is fed the region's own members, which must describe the same area as
                // the random rectangles added to it.
                for (const IRect& r : region)
                    model.mark(mask, r);
                break;
            }
            case 7: case 8: {
                ChannelRegion region;
                for (int n = uniform(1, 5); n > 0; --n) {
                    const std::uint32_t m = masks[uniform(0, 6)];
                    const IRect r = randomRect();
                    region.add(ChannelSet(m), r);
                    model.mark(m, r);
                }
                cache.invalidate(region);
                break;
            }
            default:
                // About one step in sixty clears both sides, which brings back exact checks after
                // a merge. The continue goes on with the next step of the loop, since nothing was
                // invalidated to check.
                if (uniform(0, 5) == 0) {
                    cache.clearRegions();
                    model.clear();
                    merged = false;
                }
                continue;
            }
            const std::vector<std::int32_t> grainsAfter = grainsOf(cache);
            for (std::size_t i = 0; i < grainsAfter.size(); ++i)
                merged |= grainsAfter[i] > grainsBefore[i];
            model.check(cache, !merged);
            ++(merged ? coverChecks : exactChecks);
            // Stops at the first failing step; later steps would build on lists that already
            // differ and bury the trace of seed, step and operation.
            if (testing::Test::HasFailure())
                return;
        }
    }
    // Both halves of the claim were exercised.
    EXPECT_GT(exactChecks, 100);
    EXPECT_GT(coverChecks, 100);
}

// --- Merge grains -----------------------------------------------------------

TEST(LevelCache, AHundredRectanglesMergeOntoTheNextGrainAndRelax) {
    LevelCache cache = bareCache(QSize(81920, 81920));
    ASSERT_EQ(cache.entry(0).stale().mask().mask(), 0u);
    // A reference to the live list, so colour shows the state after each later call without being
    // fetched again.
    RectRegion& colour = cache.entry(0).stale().group(0);
    for (int i = 0; i < 99; ++i)
        cache.invalidate(IRect::fromSize((i % 10) * 8192 + 5, (i / 10) * 8192 + 5, 1, 1), ChannelSet(kRgb));
    ASSERT_EQ(colour.size(), 99);
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 64);
    // The exact result without a merge: the 99 tiles plus the one that the next call adds. It is
    // computed beforehand because that call changes colour itself.
    const RectRegion before = [&] {
        RectRegion r(colour);
        r.add(IRect(9 * 8192, 9 * 8192, 9 * 8192 + 64, 9 * 8192 + 64));
        return r;
    }();

    cache.invalidate(IRect::fromSize(9 * 8192, 9 * 8192, 1, 1), ChannelSet(kRgb));
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 128);
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 64);
    EXPECT_TRUE(covers(colour, before));
    // The merge widens members to 128-pixel cells but stays within the old bounds. The last tile
    // starts at 73728 and still ends at 73792, not at 73856, which is why the loop below tests
    // only left and top against the grid.
    EXPECT_EQ(colour.bounds(), before.bounds());
    EXPECT_GT(areaOf(colour), areaOf(before));
    for (const IRect& r : colour)
        EXPECT_TRUE(r.left % 128 == 0 && r.top % 128 == 0) << r;

    // The next change merges the first row of cells: 91 rectangles, the
    // grain halves back.
    cache.invalidate(IRect(0, 0, 81920, 128), ChannelSet(kRgb));
    ASSERT_LT(colour.size(), 100);
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 64);
}

TEST(LevelCache, GrainsClimbTo6400UnderPressureAndHalveFromThere) {
    // Tiles 8192 apart stay separate at every grain up to 4096.
    LevelCache cache = bareCache(QSize(90112, 90112));
    const ChannelSet alpha(kAlphaBit);
    // Also a reference to the live list; the size checks below depend on seeing the result of the
    // latest placeNext.
    const RectRegion& list = *cache.entry(0).stale().rectsOf(kChannelAlpha);
    int placed = 0;
    auto placeNext = [&] {
        cache.invalidate(IRect::fromSize((placed % 11) * 8192, (placed / 11) * 8192, 64, 64), alpha);
        ++placed;
    };
    while (placed < 100)
        placeNext();
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 128);
    // A call that leaves 100 or more rectangles doubles the grain. The tiles stay apart, so one
    // placement per step is enough, and the last step shows the upper limit: 4096 goes to 6400
    // instead of 8192.
    for (std::int32_t grain : {256, 512, 1024, 2048, 4096, 6400}) {
        ASSERT_GE(list.size(), 100);
        placeNext();
        EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), grain);
    }
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 64);

    // On 6400 the cells of neighbouring tiles touch and merge: the next
    // changes find short lists.
    ASSERT_LT(list.size(), 100);
    placeNext();
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 3200);
    placeNext();
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 1600);
}

// --- Channels, regions and profile -----------------------------------------

TEST(LevelCache, RemoveChannelDropsTheWholeGroupOnEveryLevel) {
    LevelCache cache = rgbaCache(QSize(300, 300));
    // Red and blue are still in the planes, but the three share one stale list, so removing green
    // drops their marks too. Callers that still need those channels have to invalidate them again.
    cache.removeChannel(kChannelGreen);
    for (int k = 0; k < cache.levels(); ++k) {
        const Entry& e = cache.entry(k);
        EXPECT_FALSE(e.plane().hasChannel(kChannelGreen));
        EXPECT_TRUE(e.plane().hasChannel(kChannelRed));
        EXPECT_TRUE(e.stale().colorRects().isEmpty());
        EXPECT_EQ(e.stale().mask().mask(), kAlphaBit);
        EXPECT_FALSE(e.stale().rectsOf(kChannelAlpha)->isEmpty());
    }
    cache.removeChannel(kChannelAlpha);
    EXPECT_EQ(cache.entry(1).stale().mask().mask(), 0u);
    EXPECT_TRUE(cache.entry(1).stale().isEmpty());
}

TEST(LevelCache, ClearRegionsThenInvalidateAllMarksOnlyTheNamedGroup) {
    LevelCache cache = bareCache(QSize(8192, 8192));
    // Raise the colour and Alpha grains of level 0.
    for (int i = 0; i < 100; ++i)
        cache.invalidate(IRect::fromSize((i % 10) * 512, (i / 10) * 512, 1, 1), ChannelSet(kRgb | kAlphaBit));
    ASSERT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 128);
    ASSERT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 128);

    cache.clearRegions();
    for (int k = 0; k < cache.levels(); ++k) {
        EXPECT_TRUE(cache.entry(k).stale().isEmpty());
        EXPECT_EQ(cache.entry(k).stale().mask().mask(), 0u);
    }
    // Clearing empties lists and masks but keeps the grains, so a list that fills up again starts
    // from the coarser grid.
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 128);

    cache.invalidateAll(ChannelSet(kAlphaBit));
    for (int k = 0; k < cache.levels(); ++k) {
        const ChannelRegion& s = cache.entry(k).stale();
        EXPECT_EQ(s.mask().mask(), kAlphaBit);
        EXPECT_EQ(rectsOf(*s.rectsOf(kChannelAlpha)), std::vector<IRect>{cache.entry(k).plane().rect()});
        EXPECT_TRUE(s.colorRects().isEmpty());
    }
    // Marking everything replaces the list by one rectangle, so the named group returns to the
    // starting grain; the colour grain, not named, keeps its 128.
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainAlpha), 64);
    EXPECT_EQ(cache.entry(0).grain(LevelCache::kGrainColor), 128);

    const LevelCache before(cache);
    cache.invalidateAll(ChannelSet());
    EXPECT_EQ(cache.entry(0).stale(), before.entry(0).stale());
}

TEST(LevelCache, AddChannelAddsAZeroChannelAndMarksIds1To16Only) {
    LevelCache cache = rgbaCache(QSize(300, 200));
    cache.clearRegions();
    // Three cases in turn: id 20 gets a channel but no marks, Mask gets both, and Red already
    // exists, so the request for another type is ignored and its data stays 8-bit. Channels of one
    // plane may therefore differ in type.
    cache.addChannel(20, kTypeU8);
    cache.addChannel(kChannelMask, kTypeU16);
    cache.addChannel(kChannelRed, kTypeU16);  // present: stays as it is, no marks
    for (int k = 0; k < cache.levels(); ++k) {
        const Entry& e = cache.entry(k);
        ASSERT_TRUE(e.plane().hasChannel(20));
        EXPECT_EQ(e.plane().channelType(20), kTypeU8);
        EXPECT_EQ(e.plane().channel(20)->size(), e.plane().size());
        EXPECT_EQ(e.plane().channelType(kChannelMask), kTypeU16);
        EXPECT_EQ(e.plane().channelType(kChannelRed), kTypeU8);
        EXPECT_EQ(e.stale().mask().mask(), kMaskBit);
        EXPECT_EQ(rectsOf(*e.stale().rectsOf(kChannelMask)), std::vector<IRect>{e.plane().rect()});
        EXPECT_TRUE(e.stale().colorRects().isEmpty());
    }
}

TEST(LevelCache, SetProfileMakesEveryLevelStaleWithFreshGrains) {
    LevelCache cache = rgbaCache(QSize(8192, 8192));
    for (int i = 0; i < 100; ++i)
        cache.invalidate(IRect::fromSize((i % 10) * 512, (i / 10) * 512, 1, 1), ChannelSet(kMaskBit));
    ASSERT_EQ(cache.entry(0).grain(LevelCache::kGrainMask), 128);
    // Clears the marks but not the raised Mask grain, so the 64 checked below must come from
    // setProfile. Mask itself is not marked again, as the planes have no such channel.
    cache.clearRegions();
    const cProfile::ptr_t profile = rgbProfile();
    cache.setProfile(profile);
    for (int k = 0; k < cache.levels(); ++k) {
        const Entry& e = cache.entry(k);
        EXPECT_EQ(e.plane().profile(), profile);
        EXPECT_EQ(e.stale().mask().mask(), kRgba);
        EXPECT_EQ(rectsOf(e.stale().colorRects()), std::vector<IRect>{e.plane().rect()});
        EXPECT_EQ(rectsOf(*e.stale().rectsOf(kChannelAlpha)), std::vector<IRect>{e.plane().rect()});
        for (int g = 0; g < LevelCache::kGrainGroups; ++g)
            EXPECT_EQ(e.grain(LevelCache::GrainGroup(g)), 64);
    }
}

// --- Copies -----------------------------------------------------------------

TEST(LevelCache, CopiesShareChannelsAndOwnTheirEntries) {
    LevelCache cache = rgbaCache(QSize(300, 300));
    cache.clearRegions();
    cache.invalidate(IRect(0, 0, 10, 10), ChannelSet(kRgb));

    LevelCache copy(cache);
    ASSERT_EQ(copy.levels(), cache.levels());
    for (int k = 0; k < copy.levels(); ++k) {
        // An entry refers back to the cache that holds it, so a copy must set this anew; a copied
        // reference would point to the source cache and dangle once that is gone. The channels are
        // shared, while the stale lists are the copy's own.
        EXPECT_EQ(copy.entry(k).owner(), &copy);
        EXPECT_EQ(copy.entry(k).plane().channel(kChannelRed), cache.entry(k).plane().channel(kChannelRed));
        EXPECT_EQ(copy.entry(k).stale(), cache.entry(k).stale());
    }
    copy.invalidate(IRect(200, 200, 210, 210), ChannelSet(kAlphaBit));
    EXPECT_TRUE(cache.entry(0).stale().rectsOf(kChannelAlpha)->isEmpty());

    LevelCache other = bareCache(QSize(64, 64));
    other = cache;
    EXPECT_EQ(other.levels(), cache.levels());
    EXPECT_EQ(other.entry(2).owner(), &other);
    // An assignment that dropped its own entries before reading the source would lose them here,
    // as source and target are the same object.
    other = other;  // self-assignment keeps everything
    EXPECT_EQ(other.entry(2).owner(), &other);
    EXPECT_EQ(other.levels(), cache.levels());

    LevelCache small(ChannelSet(kRgb), kTypeU8, QSize(64, 64), cProfile::ptr_t(), 7);
    // Swapping moves the levels and the base size together: small receives the four levels of the
    // 300x300 image, cache the single level with base 7. The owners must follow the object that
    // holds the entries, not travel with them.
    small.swap(cache);
    EXPECT_EQ(small.levels(), 4);
    EXPECT_EQ(cache.levels(), 1);
    EXPECT_EQ(cache.baseSize(), 7);
    EXPECT_EQ(small.entry(3).owner(), &small);
    EXPECT_EQ(cache.entry(0).owner(), &cache);

    small.clear();
    EXPECT_EQ(small.levels(), 0);
    EXPECT_EQ(small.baseSize(), 0);
    // With no levels left there is no level 0 to clip against, so these calls must return without
    // touching an entry and must not create one.
    small.invalidate(IRect(0, 0, 10, 10), ChannelSet(kRgb));
    small.invalidateAll(ChannelSet(kRgb));
    small.setProfile(rgbProfile());
    EXPECT_EQ(small.levels(), 0);
}
