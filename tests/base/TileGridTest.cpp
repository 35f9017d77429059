// The tile grid and its walker: spans, extents, pieces, two-grid walks, and
// positions anywhere in the int range; the grid arithmetic of other sides.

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

// --- grids of any side

// What a grid of one side answers about an image and a probe point.
struct GridFacts {
    std::uint32_t columns, rows, count;
    IRect lastExtent;  // of the bottom-right tile
    IPoint probeTile;
    bool probeInside;
};

template <int Side>
GridFacts factsOf(int width, int height, IPoint probe) {
    const SquareTileGrid<Side> g(width, height);
    const IPoint t = SquareTileGrid<Side>::tileAt(probe.x, probe.y);
    return GridFacts{g.tilesPerRow(),
                     g.tileRows(),
                     g.tileCount(),
                     g.tileExtent(int(g.tilesPerRow()) - 1, int(g.tileRows()) - 1),
                     t,
                     g.containsTile(t.x, t.y)};
}

GridFacts factsOf(int side, int width, int height, IPoint probe) {
    switch (side) {
    case 64: return factsOf<64>(width, height, probe);
    case 128: return factsOf<128>(width, height, probe);
    default: return factsOf<196>(width, height, probe);
    }
}

TEST(SquareTileGrid, CountsEdgeTilesAndPointsForEachSide) {
    struct Row {
        int side, width, height;
        std::uint32_t columns, rows;
        IRect lastExtent;  // empty: the grid has no tiles
        IPoint probe, probeTile;
        bool probeInside;
    };
    ZelvoTest::runCases(
        std::vector<Row>{
            {64, 0, 0, 0, 0, IRect(), IPoint(0, 0), IPoint(0, 0), false},
            {64, 1, 1, 1, 1, IRect(0, 0, 1, 1), IPoint(-1, -1), IPoint(-1, -1), false},
            {64, 100, 70, 2, 2, IRect(64, 64, 100, 70), IPoint(99, 69), IPoint(1, 1), true},
            {128, 1, 1, 1, 1, IRect(0, 0, 1, 1), IPoint(0, 0), IPoint(0, 0), true},
            {128, 128, 129, 1, 2, IRect(0, 128, 128, 129), IPoint(128, 0), IPoint(1, 0), false},
            {128, 300, 256, 3, 2, IRect(256, 128, 300, 256), IPoint(-129, 255), IPoint(-2, 1), false},
            {128, 0, 5, 0, 1, IRect(), IPoint(0, 4), IPoint(0, 0), false},
            {196, 1, 1, 1, 1, IRect(0, 0, 1, 1), IPoint(1, 0), IPoint(0, 0), true},
            {196, 196, 196, 1, 1, IRect(0, 0, 196, 196), IPoint(195, 196), IPoint(0, 1), false},
            {196, 197, 30, 2, 1, IRect(196, 0, 197, 30), IPoint(196, 29), IPoint(1, 0), true},
            {196, 400, 590, 3, 4, IRect(392, 588, 400, 590), IPoint(-197, -196), IPoint(-2, -1), false},
            {196, -5, 3, 0, 1, IRect(), IPoint(-1, 0), IPoint(-1, 0), false},
        },
        [](const Row& row) {
            const GridFacts f = factsOf(row.side, row.width, row.height, row.probe);
            EXPECT_EQ(f.columns, row.columns);
            EXPECT_EQ(f.rows, row.rows);
            EXPECT_EQ(f.count, row.columns * row.rows);
            if (row.lastExtent.isEmpty()) {
                EXPECT_TRUE(f.lastExtent.isEmpty());
            } else {
                EXPECT_EQ(f.lastExtent, row.lastExtent);
            }
            EXPECT_EQ(f.probeTile, row.probeTile);
            EXPECT_EQ(f.probeInside, row.probeInside);
        });
}

// Coordinates anywhere in the int range: floor division and the position in
// the tile, also for sides that are no power of two.
TEST(SquareTileGrid, CoordinatesFloorTowardsMinusInfinity) {
    struct Row {
        int side, v, tile, offset;
    };
    ZelvoTest::runCases(std::vector<Row>{{64, -65, -2, 63},
                                         {64, INT_MIN, INT_MIN / 64, 0},
                                         {128, -1, -1, 127},
                                         {128, 255, 1, 127},
                                         {196, 195, 0, 195},
                                         {196, 196, 1, 0},
                                         {196, -1, -1, 195},
                                         {196, -196, -1, 0},
                                         {196, -197, -2, 195},
                                         {196, INT_MAX, 10956549, 43},
                                         {196, INT_MIN, -10956550, 152}},
                        [](const Row& row) {
                            int tile = 0, offset = 0;
                            std::int64_t start = 0;
                            const auto take = [&](auto grid) {
                                using G = decltype(grid);
                                tile = G::tileOf(row.v);
                                offset = G::offsetInTile(row.v);
                                start = G::tileStartOf(row.v);
                            };
                            if (row.side == 64)
                                take(SquareTileGrid<64>());
                            else if (row.side == 128)
                                take(SquareTileGrid<128>());
                            else
                                take(SquareTileGrid<196>());
                            EXPECT_EQ(tile, row.tile);
                            EXPECT_EQ(offset, row.offset);
                            EXPECT_EQ(start, std::int64_t(row.tile) * row.side);
                            EXPECT_EQ(start + offset, row.v);
                        });
    // The last tile of the int range ends at INT_MAX, the first starts at INT_MIN.
    EXPECT_EQ(SquareTileGrid<196>::tileRect(10956549, 0).right, INT_MAX);
    EXPECT_EQ(SquareTileGrid<196>::tileRect(-10956550, 0).left, INT_MIN);
    EXPECT_EQ(SquareTileGrid<196>::tileSpanOf(IRect(INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1)).tx1, 10956550);
    EXPECT_EQ(SquareTileGrid<196>::tilesFor(0), 0u);
    EXPECT_EQ(SquareTileGrid<196>::tilesFor(-1), 0u);
    EXPECT_EQ(SquareTileGrid<196>::tilesFor(std::int64_t(INT_MAX)), 10956550u);
    // The storage grid's free functions are its arithmetic.
    EXPECT_EQ(tileOf(-1), SquareTileGrid<kTileSide>::tileOf(-1));
    EXPECT_EQ(tilesFor(65), 2u);
}

// Against a model that looks at every pixel: the tiles partition the image,
// each pixel lies in the extent of its tile, and the span of a rectangle is
// exactly the tiles whose extents meet it inside the image.
template <int Side>
void checkAgainstPixels(std::mt19937& rng) {
    using G = SquareTileGrid<Side>;
    const int sizes[] = {1, Side - 1, Side, Side + 1, 2 * Side + 5};
    for (const int w : sizes)
        for (const int h : {1, Side + 1, 2 * Side + 5}) {
            SCOPED_TRACE(std::to_string(Side) + ": " + std::to_string(w) + " x " + std::to_string(h));
            const G g(w, h);
            std::int64_t covered = 0;
            for (std::uint32_t n = 0; n < g.tileCount(); ++n) {
                const IPoint t = g.tileOfNumber(n);
                ASSERT_EQ(g.tileNumber(t.x, t.y), n);
                const IRect e = g.tileExtent(n);
                ASSERT_FALSE(e.isEmpty());
                ASSERT_TRUE(g.bounds().contains(e));
                covered += std::int64_t(e.width()) * e.height();
            }
            EXPECT_EQ(covered, std::int64_t(w) * h) << "the extents overlap or leave gaps";
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const IPoint t = G::tileAt(x, y);
                    ASSERT_TRUE(g.containsTile(t.x, t.y)) << x << "," << y;
                    ASSERT_TRUE(g.tileExtent(t.x, t.y).contains(x, y)) << x << "," << y;
                    ASSERT_EQ(G::offsetInTile(x), x - G::tileRect(t.x, t.y).left);
                }
            for (int round = 0; round < 30; ++round) {
                const int x0 = int(rng() % unsigned(w + 2 * Side)) - Side;
                const int y0 = int(rng() % unsigned(h + 2 * Side)) - Side;
                const IRect r(x0, y0, x0 + int(rng() % unsigned(w + Side)), y0 + int(rng() % unsigned(h + Side)));
                const IRect clipped = r.intersected(g.bounds());
                TileSpan expected{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
                bool any = false;
                for (int ty = 0; ty < int(g.tileRows()); ++ty)
                    for (int tx = 0; tx < int(g.tilesPerRow()); ++tx)
                        if (!clipped.isEmpty() && !g.tileExtent(tx, ty).intersected(clipped).isEmpty()) {
                            any = true;
                            expected.tx0 = std::min(expected.tx0, tx);
                            expected.ty0 = std::min(expected.ty0, ty);
                            expected.tx1 = std::max(expected.tx1, tx + 1);
                            expected.ty1 = std::max(expected.ty1, ty + 1);
                        }
                const TileSpan s = g.spanOf(r);
                if (!any) {
                    EXPECT_TRUE(s.isEmpty()) << "round " << round;
                    continue;
                }
                EXPECT_EQ(std::make_tuple(s.tx0, s.ty0, s.tx1, s.ty1),
                          std::make_tuple(expected.tx0, expected.ty0, expected.tx1, expected.ty1))
                    << "round " << round;
                EXPECT_TRUE(G::spanRect(s).contains(clipped)) << "round " << round;
            }
        }
}

TEST(SquareTileGrid, TilesAndSpansMatchThePixels) {
    std::mt19937 rng(13);
    checkAgainstPixels<64>(rng);
    checkAgainstPixels<128>(rng);
    checkAgainstPixels<196>(rng);
}

// A rectangle without width or height still touches the tile of its corner;
// one with area touches what its span covers; the grid's version stays
// inside the image.
TEST(SquareTileGrid, ARectangleWithoutAreaTouchesTheTileOfItsCorner) {
    struct Case {
        const char* name;
        IRect r;
        TileSpan touching;  // on the 196 grid, not clipped
        TileSpan inImage;   // on a 400 x 300 image of the 196 grid
    };
    const Case cases[] = {
        {"a point inside", IRect(200, 10, 200, 10), {1, 0, 2, 1}, {1, 0, 2, 1}},
        {"no width on a tile edge", IRect(196, 0, 196, 250), {1, 0, 2, 2}, {1, 0, 2, 2}},
        {"negative height", IRect(5, 300, 400, 100), {0, 1, 3, 2}, {0, 0, 0, 0}},
        {"with area", IRect(0, 0, 197, 196), {0, 0, 2, 1}, {0, 0, 2, 1}},
        {"outside the image", IRect(-10, -10, -10, -10), {-1, -1, 0, 0}, {0, 0, 0, 0}},
        {"at the end of the int range", IRect(INT_MAX, 0, INT_MAX, 0), {}, {}},
    };
    const SquareTileGrid<196> grid(400, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TileSpan t = SquareTileGrid<196>::tileSpanTouching(c.r);
        const TileSpan g = grid.spanTouching(c.r);
        EXPECT_EQ(std::tie(t.tx0, t.ty0, t.tx1, t.ty1),
                  std::tie(c.touching.tx0, c.touching.ty0, c.touching.tx1, c.touching.ty1));
        EXPECT_EQ(g.count(), c.inImage.count());
        if (!c.inImage.isEmpty()) {
            EXPECT_EQ(std::tie(g.tx0, g.ty0, g.tx1, g.ty1),
                      std::tie(c.inImage.tx0, c.inImage.ty0, c.inImage.tx1, c.inImage.ty1));
        }
    }
}

} // namespace
