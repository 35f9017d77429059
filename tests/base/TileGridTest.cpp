// The tile grid and its walker: spans, extents, pieces, two-grid walks, and
// positions anywhere in the int range.

#include "base/TileGrid.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <climits>
#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage::Kit;

namespace {

TEST(TileGrid, IndicesAndSpansFloorTowardsMinusInfinity) {
    EXPECT_EQ(elementIndex(0, 0), 0u);
    EXPECT_EQ(elementIndex(65, 2), 2u * 64 + 1);
    EXPECT_EQ(elementIndex(-1, -1), 63u * 64 + 63);
    EXPECT_EQ(tileOf(-1), -1);
    EXPECT_EQ(tileOf(-64), -1);
    EXPECT_EQ(tileOf(-65), -2);
    EXPECT_EQ(tileOf(INT_MIN), INT_MIN / 64);

    struct Row {
        IRect r;
        int tx0, ty0, tx1, ty1;
    };
    ZelvoTest::runCases(std::vector<Row>{{IRect(0, 0, 1, 1), 0, 0, 1, 1},
                                         {IRect(63, 0, 65, 64), 0, 0, 2, 1},
                                         {IRect(-1, -65, 0, 0), -1, -2, 0, 0},
                                         {IRect(INT_MAX - 1, 0, INT_MAX, 1), INT_MAX / 64, 0, INT_MAX / 64 + 1, 1},
                                         {IRect(INT_MIN, INT_MIN, INT_MIN + 1, INT_MIN + 1), INT_MIN / 64,
                                          INT_MIN / 64, INT_MIN / 64 + 1, INT_MIN / 64 + 1}},
                        [](const Row& row) {
                            const TileSpan s = tileSpanOf(row.r);
                            EXPECT_EQ(s.tx0, row.tx0);
                            EXPECT_EQ(s.ty0, row.ty0);
                            EXPECT_EQ(s.tx1, row.tx1);
                            EXPECT_EQ(s.ty1, row.ty1);
                        });
    EXPECT_TRUE(tileSpanOf(IRect(5, 5, 5, 9)).isEmpty());
    const TileSpan s{2, 3, 5, 5};
    EXPECT_EQ(s.count(), 6u);
    EXPECT_EQ(s.at(4), IPoint(3, 4));
}

TEST(TileGrid, ExtentsAreClippedToTheChannel) {
    const TileGrid g(100, 70);
    EXPECT_EQ(g.tilesPerRow(), 2u);
    EXPECT_EQ(g.tileRows(), 2u);
    EXPECT_EQ(g.tileNumber(1, 1), 3u);
    EXPECT_EQ(g.tileOfNumber(3), IPoint(1, 1));
    EXPECT_EQ(g.tileExtent(1, 1), IRect(64, 64, 100, 70));
    EXPECT_EQ(g.tileExtent(2u), IRect(0, 64, 64, 70));
    EXPECT_EQ(TileGrid::tileRect(1, 1), IRect(64, 64, 128, 128));
    EXPECT_TRUE(g.containsTile(1, 1));
    EXPECT_FALSE(g.containsTile(-1, 0));
    EXPECT_FALSE(g.containsTile(2, 0));
    EXPECT_EQ(TileGrid(-5, 3).tileCount(), 0u);

    // A channel within 64 of INT_MAX wide: its last tile ends at the channel,
    // and the unclipped tile rectangle stops at INT_MAX.
    const TileGrid wide(INT_MAX - 10, 1);
    const int last = int(wide.tilesPerRow()) - 1;
    EXPECT_EQ(wide.tilesPerRow(), std::uint32_t((std::int64_t(INT_MAX) - 10 + 63) / 64));
    EXPECT_EQ(wide.tileExtent(last, 0).right, INT_MAX - 10);
    EXPECT_EQ(TileGrid::tileRect(last, 0).right, INT_MAX);
    EXPECT_EQ(wide.spanOf(IRect(INT_MAX - 20, 0, INT_MAX, 1)).tx1, last + 1);
}

// Every pixel of the clipped rectangle lies in exactly one piece, and each
// piece lies in its tile with the element index of its corner.
TEST(TileGrid, PiecesCoverTheClippedRectangleOnce) {
    const TileGrid g(200, 130);
    const IRect r(-7, 10, 150, 500);
    std::vector<int> hits(200 * 130, 0);
    int whole = 0;
    g.forEachPiece(r, [&](const TilePiece& p) {
        EXPECT_TRUE(TileGrid::tileRect(p.tile.x, p.tile.y).contains(p.rect));
        EXPECT_EQ(p.number, g.tileNumber(p.tile.x, p.tile.y));
        EXPECT_EQ(p.index, std::size_t((p.rect.top % 64) * 64 + p.rect.left % 64));
        EXPECT_EQ(p.wholeTile, p.rect == g.tileExtent(p.tile.x, p.tile.y));
        whole += p.wholeTile;
        for (int y = p.rect.top; y < p.rect.bottom; ++y)
            for (int x = p.rect.left; x < p.rect.right; ++x)
                ++hits[std::size_t(y) * 200 + std::size_t(x)];
    });
    const IRect clip = r.intersected(g.bounds());
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(hits[std::size_t(y) * 200 + std::size_t(x)], clip.contains(x, y) ? 1 : 0) << x << "," << y;
    EXPECT_EQ(whole, 4);  // tiles (0, 1), (1, 1) and the 2-row bottom extents (0, 2), (1, 2)
}

TEST(TileGrid, ShiftedWalkPairsEveryPixelWithItsDestination) {
    std::mt19937 rng(11);
    for (int round = 0; round < 40; ++round) {
        const TileGrid src(int(rng() % 300) + 1, int(rng() % 200) + 1);
        const TileGrid dst(int(rng() % 300) + 1, int(rng() % 200) + 1);
        const IRect srcRect(int(rng() % 400) - 100, int(rng() % 300) - 100, int(rng() % 400), int(rng() % 300));
        const IPoint dstPos(int(rng() % 400) - 150, int(rng() % 300) - 150);
        const ShiftedCopy copy = clipShiftedCopy(srcRect, src.bounds(), dstPos, dst.bounds());
        std::vector<int> hits(std::size_t(dst.width()) * dst.height(), 0);
        forEachShiftedPiece(src, dst, copy, [&](const ShiftedPiece& p) {
            ASSERT_EQ(p.src.rect.width(), p.dst.rect.width());
            ASSERT_EQ(p.src.rect.height(), p.dst.rect.height());
            EXPECT_EQ(p.src.rect.translated(copy.shift.x, copy.shift.y), p.dst.rect);
            EXPECT_TRUE(src.tileExtent(p.src.tile.x, p.src.tile.y).contains(p.src.rect));
            EXPECT_TRUE(dst.tileExtent(p.dst.tile.x, p.dst.tile.y).contains(p.dst.rect));
            EXPECT_EQ(p.src.index, elementIndex(p.src.rect.left, p.src.rect.top));
            for (int y = p.dst.rect.top; y < p.dst.rect.bottom; ++y)
                for (int x = p.dst.rect.left; x < p.dst.rect.right; ++x)
                    ++hits[std::size_t(y) * std::size_t(dst.width()) + std::size_t(x)];
        });
        // Expected: the destination pixels whose source lies in srcRect and in src.
        for (int y = 0; y < dst.height(); ++y)
            for (int x = 0; x < dst.width(); ++x) {
                const int sx = x - (dstPos.x - srcRect.left), sy = y - (dstPos.y - srcRect.top);
                const bool inside = srcRect.contains(sx, sy) && src.bounds().contains(sx, sy);
                ASSERT_EQ(hits[std::size_t(y) * std::size_t(dst.width()) + std::size_t(x)], inside ? 1 : 0)
                    << "round " << round << " at " << x << "," << y;
            }
    }
}

TEST(TileGrid, ShiftedWalkByDestinationGivesTheSamePiecesInDestinationOrder) {
    const auto key = [](const ShiftedPiece& p) {
        return std::make_tuple(p.dst.number, p.src.number, p.src.tile.x, p.src.tile.y, p.src.rect.left, p.src.rect.top,
                               p.src.rect.right, p.src.rect.bottom, p.src.index, p.src.wholeTile, p.dst.tile.x,
                               p.dst.tile.y, p.dst.rect.left, p.dst.rect.top, p.dst.rect.right, p.dst.rect.bottom,
                               p.dst.index, p.dst.wholeTile);
    };
    std::mt19937 rng(12);
    for (int round = 0; round < 60; ++round) {
        const TileGrid src(int(rng() % 300) + 1, int(rng() % 200) + 1);
        const TileGrid dst(int(rng() % 300) + 1, int(rng() % 200) + 1);
        const IRect srcRect(int(rng() % 400) - 100, int(rng() % 300) - 100, int(rng() % 400), int(rng() % 300));
        // Every third round shifts by whole tiles, where pieces cover whole tiles.
        const IPoint dstPos = round % 3 == 0 ? IPoint(srcRect.left + 64 * (int(rng() % 3) - 1), srcRect.top + 64)
                                             : IPoint(int(rng() % 400) - 150, int(rng() % 300) - 150);
        const ShiftedCopy copy = clipShiftedCopy(srcRect, src.bounds(), dstPos, dst.bounds());
        std::vector<decltype(key(ShiftedPiece{}))> bySource, byDestination;
        forEachShiftedPiece(src, dst, copy, [&](const ShiftedPiece& p) { bySource.push_back(key(p)); });
        forEachShiftedPieceByDestination(src, dst, copy, [&](const ShiftedPiece& p) {
            // Destination tiles one after the other, each visited once.
            if (!byDestination.empty()) {
                ASSERT_LE(std::get<0>(byDestination.back()), p.dst.number) << "round " << round;
            }
            byDestination.push_back(key(p));
        });
        std::sort(bySource.begin(), bySource.end());
        EXPECT_EQ(bySource, byDestination) << "round " << round;
    }
}

TEST(TileGrid, CopiesToExtremePositionsClipWithoutOverflow) {
    const IRect src(0, 0, 100, 10);
    struct Row {
        IRect srcRect;
        IPoint dstPos;
        IRect dstBounds;
        IRect expectedSrc;  // empty: nothing copied
    };
    ZelvoTest::runCases(
        std::vector<Row>{
            {src, IPoint(INT_MAX - 50, 0), IRect(0, 0, 200, 10), IRect()},
            {src, IPoint(INT_MAX - 50, 0), IRect(0, 0, INT_MAX, 10), IRect(0, 0, 50, 10)},
            {src, IPoint(INT_MIN + 5, 0), IRect(0, 0, 200, 10), IRect()},
            {IRect(INT_MIN + 5, 0, INT_MAX, 10), IPoint(0, 0), IRect(0, 0, 200, 10), IRect()},
            {IRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), IPoint(INT_MIN, INT_MIN), IRect(0, 0, INT_MAX, INT_MAX),
             src},
            {IRect(-20, 0, 30, 10), IPoint(INT_MAX - 10, 0), IRect(0, 0, INT_MAX, 10), IRect(0, 0, 30, 10).intersected(
                                                                                           IRect(-20, 0, -9, 10))},
        },
        [&](const Row& r) {
            const ShiftedCopy c = clipShiftedCopy(r.srcRect, src, r.dstPos, r.dstBounds);
            if (r.expectedSrc.isEmpty()) {
                EXPECT_TRUE(c.src.isEmpty());
                return;
            }
            EXPECT_EQ(c.src, r.expectedSrc);
            const IRect d = c.src.translated(c.shift.x, c.shift.y);
            EXPECT_TRUE(r.dstBounds.contains(d));
        });
    EXPECT_EQ(translatedClamped(IRect(10, 0, 20, 1), INT_MAX, 0), IRect(INT_MAX, 0, INT_MAX, 1));
    EXPECT_EQ(translatedClamped(IRect(10, 0, 20, 1), -std::int64_t(INT_MAX) - 20, 0), IRect(INT_MIN, 0, INT_MIN + 1, 1));
}

} // namespace
