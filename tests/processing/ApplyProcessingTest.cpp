// The apply engines: rectangle subtraction, the pieces operators see, the
// clip and the outside fill, the prepare shortcuts, progress and
// cancellation, and the type checks.

#include "processing/ApplyProcessing.h"

#include "pixel/ConstantTileStore.h"
#include "pixel/ProgressData.h"
#include "base/TileGrid.h"

#include "support/ProcessingTestSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

using Rects = std::vector<IRect>;

// A piece as the operator saw it, in destination coordinates, with the raw size.
struct SeenPiece {
    IRect rect;
    // Kept beside the decoded rectangle because both forms of a piece end up as the same kind of
    // rectangle: 64 x 10 pixels arrive as {640, 1}, while 63 x 10 arrive as {63, 10}.
    int size[2];
    unsigned tile;
};

// The pieces of the process calls of an operator on coordinate channels.
std::vector<SeenPiece> seenPieces(const ScriptedOperator& op) {
    std::vector<SeenPiece> out;
    for (const OperatorCall& c : op.calls) {
        // Prepare and process calls share one log in call order, so the prepares are dropped here
        // to leave one entry per processed piece.
        if (c.kind != OperatorCall::kProcess)
            continue;
        // The position is read back through the logged destination pointer after the apply has
        // ended. That works only while the destination samples still hold their coordinates, so an
        // operator with a body that writes must not be used with this helper.
        const IPoint at = decodeCoordinate(c.dst);
        const IPoint wh = pieceSize(c.size);
        out.push_back(SeenPiece{IRect(at.x, at.y, at.x + wh.x, at.y + wh.y), {c.size[0], c.size[1]}, c.tile});
    }
    return out;
}

// Keeps the order of the calls, so comparing the result with a list of expected rectangles checks
// the order of the pieces as well as their extent.
Rects rectsOfTile(const std::vector<SeenPiece>& pieces, unsigned tile) {
    Rects out;
    for (const SeenPiece& p : pieces)
        if (p.tile == tile)
            out.push_back(p.rect);
    return out;
}

// Float destination and inputs whose samples name their coordinates; an
// operator answering 0 to every prepare logs where each piece lay.
struct CoordinateSetup {
    // The type list has one entry more than there are inputs: entry 0 is the destination, and
    // entries 1 to n are the inputs in argument order.
    CoordinateSetup(int n, IPoint dstSize, IPoint inSize) : op(std::vector<int>(std::size_t(n) + 1, kTypeF32)) {
        // Answer 0 sends the piece on to the process call. With no body set, that call is only
        // logged and the coordinates in the destination survive.
        op.answer = [](const Pointers&) { return 0; };
        dst = coordinateChannel(dstSize.x, dstSize.y);
        for (int i = 0; i < n; ++i)
            inputs.push_back(coordinateChannel(inSize.x, inSize.y));
    }

    // Offsets pair with the inputs by index, so there must be at least as many offsets as inputs.
    // The outside fill stays at the target's default.
    void apply(const std::vector<IPoint>& offsets, const Detail::RectRegion& region, BaseProgressData* progress) {
        ProcessingTarget target;
        target.channel = dst.get();
        target.region = region;
        std::vector<ProcessingSource> s(inputs.size());
        for (std::size_t i = 0; i < inputs.size(); ++i)
            s[i] = ProcessingSource{inputs[i].get(), offsets[i]};
        // Each input count has its own overload, so the sources are unpacked by hand. The default
        // branch is the five-input call, which means the setup has to be built with one to five
        // inputs.
        switch (inputs.size()) {
        case 1:
            applyProcessing(op, target, s[0], progress);
            break;
        case 2:
            applyProcessing(op, target, s[0], s[1], progress);
            break;
        case 3:
            applyProcessing(op, target, s[0], s[1], s[2], progress);
            break;
        case 4:
            applyProcessing(op, target, s[0], s[1], s[2], s[3], progress);
            break;
        default:
            applyProcessing(op, target, s[0], s[1], s[2], s[3], s[4], progress);
            break;
        }
    }

    // The call log is not cleared between applies: two calls of apply on one setup leave their
    // pieces one after the other, which the test of full-width pieces relies on.
    ScriptedOperator op;
    DataChannel::ptr_t dst;
    // Owns the input channels. The sources built in apply hold plain pointers to them, so the
    // channels have to live as long as the call.
    std::vector<DataChannel::ptr_t> inputs;
};

// The order of the parts is fixed: top band, left part, right part, bottom band. For a 10 x 10
// rectangle less (2, 3, 5, 7) these hold 30, 8, 20 and 30 pixels, together 88, which is 100 less
// the 12 removed.
TEST(SubtractRect, BandsSpanTheWidthAndSidePartsTheOverlapRows) {
    struct Row {
        IRect a, b;
        Rects expected;
    };
    const IRect a(0, 0, 10, 10);
    // The rows cover b inside, apart, empty, equal, enclosing and overlapping an edge. Where b
    // reaches past a, only the overlap counts: (-3, 2, 4, 20) acts as (0, 2, 4, 10), so there is
    // no left part and no bottom band, just the top band and the right part.
    runCases(
        std::vector<Row>{
            {a, IRect(2, 3, 5, 7), {IRect(0, 0, 10, 3), IRect(0, 3, 2, 7), IRect(5, 3, 10, 7), IRect(0, 7, 10, 10)}},
            {a, IRect(20, 20, 30, 30), {a}},
            {a, IRect(), {}},
            {a, IRect(5, 5, 5, 9), {}}, // empty b gives nothing, not a
            {IRect(), a, {}},
            {a, a, {}},
            {a, IRect(-5, -5, 20, 20), {}},
            {a, IRect(0, 0, 4, 10), {IRect(4, 0, 10, 10)}},
            {a, IRect(0, 6, 10, 20), {IRect(0, 0, 10, 6)}},
            {a, IRect(-3, 2, 4, 20), {IRect(0, 0, 10, 2), IRect(4, 2, 10, 10)}},
        },
        [](const Row& r) {
            // Four is the largest result, reached when b lies strictly inside a. The returned
            // count tells how many entries were written, and nothing past it is read.
            IRect out[4];
            const int n = subtractRect(r.a, r.b, out);
            EXPECT_EQ(Rects(out, out + n), r.expected);
        });
}

TEST(AlignTileRegion, PiecesEndAtTheNearestInputTileBorder) {
    // Two inputs at (16, 0) and (48, 0): a destination tile splits at 16 and 48.
    const IRect tile(64, 0, 128, 64);
    const IRect inputRects[2] = {IRect(0, 0, 1000, 1000), IRect(0, 0, 1000, 1000)};
    // The deltas are the negated offsets and lead from destination to input coordinates. Columns
    // 64 to 128 become 48 to 112 in the first input, whose border at 64 is destination column 80.
    // They become 16 to 80 in the second, whose border at 64 is column 112.
    const IPoint deltas[2] = {IPoint(-16, 0), IPoint(-48, 0)};
    // Two inputs can cut each axis twice, which gives at most three columns by three rows.
    IRect pieces[9];
    int count = 0;
    alignTileRegion<2>(tile, pieces, &count, IRect(0, 0, 2000, 2000), inputRects, deltas);
    EXPECT_EQ(Rects(pieces, pieces + count),
              (Rects{IRect(64, 0, 80, 64), IRect(80, 0, 112, 64), IRect(112, 0, 128, 64)}));

    // One input at (32, 32): four pieces, top row first.
    count = 0;
    // Seen from the input, the tile is (-32, -32, 32, 32). The input's tile border at 0 therefore
    // falls on destination column 32 and row 32, and the tile splits into two by two.
    splitRectToTiles(IRect(0, 0, 64, 64), pieces, &count, IRect(0, 0, 64, 64), IRect(-32, -32, 32, 32),
                     IPoint(-32, -32));
    EXPECT_EQ(Rects(pieces, pieces + count),
              (Rects{IRect(0, 0, 32, 32), IRect(32, 0, 64, 32), IRect(0, 32, 32, 64), IRect(32, 32, 64, 64)}));
}

TEST(ApplyProcessing, PiecesOfAnInnerTileFollowTheInputTileBorders) {
    struct Row {
        std::string name;
        std::vector<IPoint> offsets;
        Rects expected; // relative to the tile's corner, in order
    };
    // The three columns between the cuts at 16 and 48, for a given range of rows.
    const auto col3 = [](int top, int bottom) {
        return Rects{IRect(0, top, 16, bottom), IRect(16, top, 48, bottom), IRect(48, top, 64, bottom)};
    };
    // The nine rectangles are assembled row by row from the top, because the comparison below is
    // sensitive to order.
    Rects nine = col3(0, 16);
    for (const Rects& r : {col3(16, 48), col3(48, 64)})
        nine.insert(nine.end(), r.begin(), r.end());
    // Just the offset modulo 64 matters to the cuts: (64, 128) puts the input's tile borders on
    // those of the destination, so the tile stays whole. Inputs cut at the same place add no
    // further piece.
    runCases(
        std::vector<Row>{
            {"one input on the grid", {IPoint(64, 128)}, {IRect(0, 0, 64, 64)}},
            {"one input at (32, 0)", {IPoint(32, 0)}, {IRect(0, 0, 32, 64), IRect(32, 0, 64, 64)}},
            {"one input at (32, 32)",
             {IPoint(32, 32)},
             {IRect(0, 0, 32, 32), IRect(32, 0, 64, 32), IRect(0, 32, 32, 64), IRect(32, 32, 64, 64)}},
            {"two inputs on the grid", {IPoint(0, 0), IPoint(0, 0)}, {IRect(0, 0, 64, 64)}},
            {"two inputs, one at (32, 0)", {IPoint(0, 0), IPoint(32, 0)}, {IRect(0, 0, 32, 64), IRect(32, 0, 64, 64)}},
            {"two inputs at (16, 0) and (48, 0)", {IPoint(16, 0), IPoint(48, 0)}, col3(0, 64)},
            {"two inputs at (16, 16) and (48, 48)", {IPoint(16, 16), IPoint(48, 48)}, nine},
        },
        [](const Row& r) {
            SCOPED_TRACE(r.name);
            // The destination is 4 x 5 tiles. The inputs are 512 pixels on a side, so at offsets
            // from (0, 0) to (64, 128) they still cover the whole tile under test, and no piece is
            // shortened by an input's edge.
            CoordinateSetup s(int(r.offsets.size()), IPoint(256, 320), IPoint(512, 512));
            // Destination tile (2, 2) lies inside every input as placed.
            s.apply(r.offsets, Detail::RectRegion(IRect(128, 128, 192, 192)), nullptr);
            // The table gives rectangles relative to the tile's corner. They are moved by (128,
            // 128), the corner of tile (2, 2), to match the decoded destination coordinates.
            Rects expected;
            for (const IRect& e : r.expected)
                expected.push_back(e.translated(128, 128));
            EXPECT_EQ(rectsOfTile(seenPieces(s.op), s.dst->grid().tileNumber(2, 2)), expected);
            EXPECT_EQ(s.op.count(OperatorCall::kPrepare), 0); // no uniform tile, not always
        });
}

// Rows inside a tile are 64 samples apart. A piece 64 wide has no gap between its rows and can be
// handed over as a single run of 64 * 10 = 640 samples. A piece 63 wide skips one sample per row
// and has to keep its rows.
TEST(ApplyProcessing, FullWidthPiecesArriveAsOneRun) {
    CoordinateSetup s(1, IPoint(128, 128), IPoint(128, 128));
    s.apply({IPoint(0, 0)}, Detail::RectRegion(IRect(0, 0, 64, 10)), nullptr);
    s.apply({IPoint(0, 0)}, Detail::RectRegion(IRect(64, 0, 127, 10)), nullptr);
    const std::vector<SeenPiece> seen = seenPieces(s.op);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rect, IRect(0, 0, 64, 10));
    EXPECT_EQ(seen[0].size[0], 640);
    EXPECT_EQ(seen[0].size[1], 1);
    EXPECT_EQ(seen[1].rect, IRect(64, 0, 127, 10));
    EXPECT_EQ(seen[1].size[0], 63);
    EXPECT_EQ(seen[1].size[1], 10);
    // The second region starts at column 64, so it lies in the second tile of the row.
    EXPECT_EQ(seen[1].tile, 1u);
}

// For random placements of one to five inputs: every piece lies in one
// destination tile and one tile of every input (its pointers read the right
// samples), the pieces cover the clipped region once, row by row within a
// tile, at most (N + 1)^2 per tile.
TEST(ApplyProcessing, RandomPlacementsCoverTheClipOnceInPiecesInsideOneTileOfEveryGrid) {
    // The fixed seed makes a failing round appear again on the next run; the trace below names the
    // round and its input count.
    std::mt19937 rng(20);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int roundsWithPieces = 0;
    for (int round = 0; round < 100; ++round) {
        // The input count cycles through one to five, giving twenty rounds for each.
        const int n = 1 + round % 5;
        SCOPED_TRACE("round " + std::to_string(round) + ", inputs " + std::to_string(n));
        ScriptedOperator op(std::vector<int>(std::size_t(n) + 1, kTypeF32));
        op.answer = [](const Pointers&) { return 0; };
        const DataChannel::ptr_t dst = coordinateChannel(pick(40, 260), pick(40, 260));
        std::vector<DataChannel::ptr_t> inputs;
        std::vector<ProcessingSource> sources;
        for (int i = 0; i < n; ++i) {
            inputs.push_back(coordinateChannel(pick(100, 300), pick(100, 300)));
            sources.push_back(ProcessingSource{inputs.back().get(), IPoint(pick(-70, 70), pick(-70, 70))});
        }
        // The region may start up to 40 pixels left of or above the destination, and may run past
        // its far edges, so the clip against the channels is exercised too.
        const int left = pick(-40, 100), top = pick(-40, 100);
        const IRect regionRect(left, top, left + pick(1, 300), top + pick(1, 300));
        ProcessingTarget target;
        target.channel = dst.get();
        target.region = Detail::RectRegion(regionRect);
        switch (n) {
        case 1:
            applyProcessing(op, target, sources[0], nullptr);
            break;
        case 2:
            applyProcessing(op, target, sources[0], sources[1], nullptr);
            break;
        case 3:
            applyProcessing(op, target, sources[0], sources[1], sources[2], nullptr);
            break;
        case 4:
            applyProcessing(op, target, sources[0], sources[1], sources[2], sources[3], nullptr);
            break;
        default:
            applyProcessing(op, target, sources[0], sources[1], sources[2], sources[3], sources[4], nullptr);
        }

        // Adds one for a round with at least one call. A round whose rectangles do not meet has
        // nothing to check and would pass trivially, hence the minimum at the end.
        roundsWithPieces += !op.calls.empty();
        // The expected clip is worked out independently of the engine: the region, cut by the
        // destination, then by each input's rectangle moved to its offset. It may come out empty,
        // and then no call is allowed.
        IRect clip = regionRect.intersected(dst->rect());
        for (const ProcessingSource& s : sources)
            clip = clip.intersected(s.channel->rect().translated(s.offset.x, s.offset.y));
        // One counter per destination pixel. Counting visits rather than marking them is what
        // exposes pieces that overlap.
        std::vector<int> covered(std::size_t(dst->width()) * dst->height(), 0);
        const Kit::TileGrid grid = dst->grid();
        // Zero is also a real tile number, so the piece count inTile being above zero tells a
        // continued tile from the very first piece, for which there is no previous rectangle to
        // compare with.
        unsigned lastTile = 0;
        int inTile = 0;
        IRect previous;
        for (const OperatorCall& c : op.calls) {
            ASSERT_EQ(c.kind, OperatorCall::kProcess);
            const IPoint at = decodeCoordinate(c.dst);
            const IPoint wh = pieceSize(c.size);
            const IRect p(at.x, at.y, at.x + wh.x, at.y + wh.y);
            ASSERT_TRUE(clip.contains(p)) << p;
            // Right and bottom are exclusive, so the last pixel inside is one less. A piece ending
            // exactly on a tile border, such as right = 64, still belongs to the tile before it.
            EXPECT_EQ(Kit::tileOf(p.left), Kit::tileOf(p.right - 1)) << p;
            EXPECT_EQ(Kit::tileOf(p.top), Kit::tileOf(p.bottom - 1)) << p;
            EXPECT_EQ(c.tile, grid.tileNumber(Kit::tileOf(p.left), Kit::tileOf(p.top)));
            for (int i = 0; i < n; ++i) {
                // An offset is where the input's origin lies on the destination, so subtracting it
                // gives input coordinates. With an offset of (-30, 0), destination column 10 reads
                // input column 40.
                const IPoint in(p.left - sources[i].offset.x, p.top - sources[i].offset.y);
                const IRect q = p.translated(-sources[i].offset.x, -sources[i].offset.y);
                EXPECT_EQ(Kit::tileOf(q.left), Kit::tileOf(q.right - 1)) << "input " << i << " " << q;
                EXPECT_EQ(Kit::tileOf(q.top), Kit::tileOf(q.bottom - 1)) << "input " << i << " " << q;
                const auto* first = static_cast<const float*>(c.inputs[std::size_t(i)]);
                EXPECT_EQ(decodeCoordinate(first), in);
                // The last sample lies 64 * (height - 1) + width - 1 after the first. Checking
                // both ends shows that the pointer is at the right place and that the whole piece
                // can be walked with a row step of 64 without leaving the input's tile.
                EXPECT_EQ(decodeCoordinate(first + 64 * (wh.y - 1) + wh.x - 1), IPoint(q.right - 1, q.bottom - 1));
            }
            if (c.tile == lastTile && inTile > 0) {
                ++inTile;
                // Row by row: the same row further right, or a lower row.
                EXPECT_TRUE((p.top == previous.top && p.left >= previous.right) || p.top >= previous.bottom)
                    << previous << " then " << p;
            } else {
                inTile = 1;
            }
            // Each input adds at most one cut per axis inside a destination tile, so n inputs give
            // at most n + 1 columns and n + 1 rows: 4 pieces for one input, 36 for five.
            EXPECT_LE(inTile, (n + 1) * (n + 1));
            lastTile = c.tile;
            previous = p;
            for (int y = p.top; y < p.bottom; ++y)
                for (int x = p.left; x < p.right; ++x)
                    ++covered[std::size_t(y) * dst->width() + x];
        }
        // Exactly one visit is required inside the clip and none outside it, which catches gaps,
        // overlaps and overrun together.
        for (int y = 0; y < dst->height(); ++y)
            for (int x = 0; x < dst->width(); ++x)
                ASSERT_EQ(covered[std::size_t(y) * dst->width() + x], clip.contains(x, y) ? 1 : 0)
                    << x << ", " << y << " clip " << clip;
    }
    EXPECT_GE(roundsWithPieces, 60); // the placements mostly overlap
}

// ---------------------------------------------------------------------------
// The clip and the outside fill

TEST(ApplyProcessing, OutsideFillCoversWhatNoInputReaches) {
    struct Row {
        ChannelType type;
        // The fill value is given on the 8-bit scale and widened to the channel type: 255 becomes
        // 65535 in 16 bits and 1.0 in float.
        std::vector<unsigned char> filled; // the sample of 255 in the type
    };
    const float one = 1.0f;
    std::vector<unsigned char> oneBytes(4);
    std::memcpy(oneBytes.data(), &one, 4);
    runCases(std::vector<Row>{{kTypeU8, {255}}, {kTypeU16, {255, 255}}, {kTypeF32, oneBytes}}, [](const Row& r) {
        ScriptedOperator op({r.type, kTypeU8});
        // The operator has no body, so the pixels it handles stay zero and can be told from the
        // filled ones.
        op.answer = [](const Pointers&) { return 0; };
        DataChannel input(100, 100, kTypeU8);
        DataChannel dst(200, 200, r.type);
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(IRect(0, 0, 200, 200));
        target.fillOutside = 1;
        target.outsideValue = 255;
        applyProcessing(op, target, ProcessingSource{&input, IPoint(0, 0)}, nullptr);

        // The operator saw the 4 tiles of [0, 0, 100, 100] only.
        std::vector<unsigned> tiles;
        std::vector<IPoint> sizes;
        for (const OperatorCall& c : op.calls)
            if (c.kind == OperatorCall::kProcess) {
                tiles.push_back(c.tile);
                sizes.push_back(pieceSize(c.size));
            }
        // The destination is 200 pixels wide, which takes four tiles per row. The second row of
        // tiles thus starts at number 4, and the input's two by two tiles are 0, 1, 4 and 5.
        EXPECT_EQ(tiles, (std::vector<unsigned>{0, 1, 4, 5}));
        // The input's 100 pixels split into 64 and 36 on each axis.
        EXPECT_EQ(sizes, (std::vector<IPoint>{IPoint(64, 64), IPoint(36, 64), IPoint(64, 36), IPoint(36, 36)}));
        const std::vector<unsigned char> bytes = channelBytes(dst);
        const std::size_t es = r.filled.size();
        // A step of 3 keeps the check short and still hits column and row 99, the last ones inside
        // the input.
        for (int y = 0; y < 200; y += 3)
            for (int x = 0; x < 200; x += 3) {
                // The bytes come row after row without the tile layout, so the step from row to
                // row is the channel's width of 200 samples and not 64.
                const unsigned char* s = &bytes[(std::size_t(y) * 200 + x) * es];
                const bool inside = x < 100 && y < 100;
                ASSERT_EQ(std::vector<unsigned char>(s, s + es), inside ? std::vector<unsigned char>(es, 0) : r.filled)
                    << x << ", " << y;
            }
        EXPECT_EQ(target.region, Detail::RectRegion(IRect(0, 0, 200, 200))); // the caller's region is not changed
    });
}

// The processed area is what all inputs have in common, so one input of 90 columns among three of
// 100 narrows it for the whole call.
TEST(ApplyProcessing, NarrowerFourthInputLeavesItsColumnsToTheFill) {
    for (const bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "with the fill" : "without the fill");
        ScriptedOperator op(std::vector<int>(5, kTypeU8));
        op.answer = [](const Pointers&) { return 0; };
        // The rows are written one at a time, each only as wide as the piece. The size goes
        // through pieceSize first because a full-width piece would otherwise look like a single
        // long row.
        op.body = [](void* dst, const Pointers&, const int* size, unsigned) {
            const IPoint wh = pieceSize(size);
            for (int y = 0; y < wh.y; ++y)
                std::memset(static_cast<unsigned char*>(dst) + 64 * y, 7, std::size_t(wh.x));
        };
        DataChannel wide(100, 50, kTypeU8), narrow(90, 50, kTypeU8);
        DataChannel dst(100, 50, kTypeU8);
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(IRect(0, 0, 100, 50));
        target.fillOutside = fill;
        target.outsideValue = 200;
        const ProcessingSource a{&wide, IPoint()}, b{&narrow, IPoint()};
        applyProcessing(op, target, a, a, a, b, nullptr);
        // Columns 89 and 90 are the two sides of the narrow input's edge. Without the fill,
        // columns 90 to 99 keep the zeros of the new channel.
        for (int x : {0, 89, 90, 99})
            EXPECT_EQ(at<std::uint8_t>(dst, x, 10), x < 90 ? 7 : (fill ? 200 : 0)) << x;
    }
}

TEST(ApplyProcessing, RegionWhollyOutsideIsNeitherProcessedNorFilled) {
    ScriptedOperator op({kTypeU8, kTypeU8});
    DataChannel input(100, 100, kTypeU8), dst(100, 100, kTypeU8);
    BaseProgressData progress;
    // The record is given a state of its own, 1 of 9, so that a restart of the count by a call
    // with no work would show.
    progress.setSteps(9);
    progress.step();
    // The first region misses the destination. The input placed at (-60, 0) covers columns -60 to
    // 39, so the second region, starting at column 50, misses the input.
    for (const IRect& r : {IRect(200, 0, 300, 50), IRect(50, 50, 60, 60)}) {
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(r);
        target.fillOutside = 1;
        target.outsideValue = 9;
        // The second region lies on the destination but not on the input as placed.
        applyProcessing(op, target, ProcessingSource{&input, IPoint(-60, 0)}, &progress);
    }
    EXPECT_TRUE(op.calls.empty());
    EXPECT_TRUE(dst.isUniform(nullptr));
    // This pixel lies in the second region and would be 9 if the fill ran for a region that no
    // input reaches.
    EXPECT_EQ(at<std::uint8_t>(dst, 55, 55), 0);
    EXPECT_EQ(progress.total(), 9);
    EXPECT_EQ(progress.done(), 1);
}

// ---------------------------------------------------------------------------
// Shortcuts

DataChannel::ptr_t variedU8(int w, int h) {
    DataChannel::ptr_t c(new DataChannel(w, h, kTypeU8));
    // Neighbours in a row differ by 7 modulo 256, so none of the tiles is uniform unless a test
    // fills it afterwards.
    fillChannel(*c, [](int x, int y, void* s) { *static_cast<std::uint8_t*>(s) = std::uint8_t(x * 7 + y * 3 + 1); });
    return c;
}

TEST(ApplyProcessingShortcuts, FillAnswerMakesWholeTilesConstantAndWritesOnlyThePiece) {
    ScriptedOperator op({kTypeU8, kTypeU8}); // base prepare1: -1 for a uniform input
    // For a fill answer the operator is asked for one pixel, and the engine spreads it over the
    // piece. The body can therefore write a single sample and asserts that no larger piece comes
    // in.
    op.body = [](void* dst, const Pointers& in, const int* size, unsigned) {
        ASSERT_EQ(size[0], 1);
        ASSERT_EQ(size[1], 1);
        *static_cast<std::uint8_t*>(dst) = std::uint8_t(*static_cast<const std::uint8_t*>(in[0]) + 40);
    };
    DataChannel input(128, 128, kTypeU8);
    const std::uint8_t two = 2;
    input.fill(input.rect(), &two);

    // A whole tile: the slot holds the store's constant tile of 42.
    const DataChannel::ptr_t dst = variedU8(128, 128);
    ProcessingTarget target;
    target.channel = dst.get();
    target.region = Detail::RectRegion(IRect(64, 0, 128, 64));
    applyProcessing(op, target, ProcessingSource{&input, IPoint()}, nullptr);
    // A whole tile of 4096 pixels costs one call for one pixel, 2 + 40 = 42.
    EXPECT_EQ(op.count(OperatorCall::kProcess), 1);
    TilePtr constant;
    const std::uint8_t v42 = 42;
    getConstantTile(constant, 1, &v42);
    EXPECT_EQ(dst->tileAt(1), constant);

    // A 10 x 10 piece: exactly its 100 pixels change, in a private tile.
    const std::vector<unsigned char> before = channelBytes(*dst);
    target.region = Detail::RectRegion(IRect(3, 5, 13, 15));
    applyProcessing(op, target, ProcessingSource{&input, IPoint()}, nullptr);
    const std::vector<unsigned char> after = channelBytes(*dst);
    // The count of exactly 100 needs a piece with no 42 in it beforehand. The old value is 7x + 3y
    // + 1, and 7x + 3y = 41 has no solution for x from 3 to 12 and y from 5 to 14.
    int changed = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::size_t i = std::size_t(y) * 128 + x;
            if (before[i] != after[i]) {
                ++changed;
                EXPECT_TRUE(IRect(3, 5, 13, 15).contains(x, y));
                EXPECT_EQ(after[i], 42);
            }
        }
    EXPECT_EQ(changed, 100);
    EXPECT_EQ(dst->tileAt(0)->refCount(), 2u); // the slot's reference and the one tileAt gives
}

TEST(ApplyProcessingShortcuts, CopyAnswerSharesConvertsOrLeavesThePiece) {
    // Answer 1 for every piece; equal types and a whole tile share the input's tile.
    ScriptedOperator op({kTypeU8, kTypeU8});
    // Makes the engine ask prepare for every piece. Without it, a piece with no uniform input tile
    // goes straight to process, and these varied inputs would not reach the answer.
    op.always = true;
    op.answer = [](const Pointers&) { return 1; };
    const DataChannel::ptr_t input = variedU8(128, 64);
    DataChannel dst(128, 64, kTypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(IRect(0, 0, 128, 64));
    applyProcessing(op, target, ProcessingSource{input.get(), IPoint()}, nullptr);
    EXPECT_EQ(dst.tileAt(0), input->tileAt(0));
    EXPECT_EQ(dst.tileAt(1), input->tileAt(1));
    EXPECT_EQ(op.count(OperatorCall::kProcess), 0);

    // u8 100 into u16 and float, uniform (fill) and not (converted copy), whole and part of a tile.
    struct Row {
        ChannelType type;
        bool uniformInput;
        IRect region;
    };
    // Differing types rule out sharing the tile, so the copy has to convert. Regions of a part of
    // a tile check in addition that the rest of the tile is left alone.
    runCases(std::vector<Row>{{kTypeU16, true, IRect(0, 0, 64, 64)},
                              {kTypeU16, true, IRect(5, 5, 20, 20)},
                              {kTypeU16, false, IRect(0, 0, 64, 64)},
                              {kTypeU16, false, IRect(5, 5, 20, 20)},
                              {kTypeF32, true, IRect(0, 0, 64, 64)},
                              {kTypeF32, false, IRect(5, 5, 20, 20)}},
             [](const Row& r) {
                 ScriptedOperator copy({r.type, kTypeU8});
                 copy.always = true;
                 copy.answer = [](const Pointers&) { return 1; };
                 DataChannel in(64, 64, kTypeU8), out(64, 64, r.type);
                 // Uniform input is 100 everywhere; the varied one alternates 100 in even columns
                 // with 101 in odd ones.
                 fillChannel(in, [&r](int x, int, void* s) {
                     *static_cast<std::uint8_t*>(s) = r.uniformInput || x % 2 == 0 ? 100 : 101;
                 });
                 ProcessingTarget t;
                 t.channel = &out;
                 t.region = Detail::RectRegion(r.region);
                 applyProcessing(copy, t, ProcessingSource{&in, IPoint()}, nullptr);
                 const int y = r.region.top;
                 // Two neighbouring columns take in one even and one odd column, whether the
                 // region starts at 0 or at 5.
                 for (int x : {r.region.left, r.region.left + 1}) {
                     const bool hundred = r.uniformInput || x % 2 == 0;
                     // Widening to 16 bits multiplies by 257: 100 gives 25700 and 101 gives 25957.
                     // For float the factor is 1/255 rounded to the constant used here, and since
                     // the comparison is exact, the engine has to arrive at the same float.
                     if (r.type == kTypeU16) {
                         EXPECT_EQ(at<std::uint16_t>(out, x, y), hundred ? 25700 : 25957) << x;
                     } else
                         EXPECT_EQ(at<float>(out, x, y), (hundred ? 100 : 101) * 0.003921569f) << x;
                 }
                 if (r.region.left > 0) { // left of the region: untouched zeros
                     // Starts at 1, so the zero expected afterwards must have been written by
                     // isUniform.
                     std::uint32_t v = 1;
                     EXPECT_TRUE(out.isUniform(IRect(0, 0, r.region.left, 64), &v));
                     EXPECT_EQ(v, 0u);
                 }
             });

    // The destination as its own input at (0, 0): nothing changes.
    const std::vector<unsigned char> before = channelBytes(*input);
    // Here the source and the target of the copy are the same pixels, over a region that covers
    // its tiles only in part.
    ScriptedOperator self({kTypeU8, kTypeU8});
    self.always = true;
    self.answer = [](const Pointers&) { return 1; };
    ProcessingTarget t;
    t.channel = input.get();
    t.region = Detail::RectRegion(IRect(10, 10, 100, 60));
    applyProcessing(self, t, ProcessingSource{input.get(), IPoint()}, nullptr);
    EXPECT_EQ(channelBytes(*input), before);
    EXPECT_EQ(self.count(OperatorCall::kProcess), 0);
}

TEST(ApplyProcessingShortcuts, CopyAnswerTakesTheInputItNamesForEveryInputCount) {
    // Input i holds 10 i, varied (10 i + 1 in odd columns) for even i; the
    // u16 destination must receive input k widened, whichever k of N answers.
    const auto value = [](int i, int x) { return std::uint8_t(10 * i + (i % 2 == 0 && x % 2 == 1 ? 1 : 0)); };
    std::vector<DataChannel::ptr_t> inputs;
    for (int i = 1; i <= 5; ++i) {
        // The loop starts at 1, so the list holds input i at index i - 1, while the answers and
        // the value function count inputs from 1.
        inputs.push_back(DataChannel::ptr_t(new DataChannel(64, 64, kTypeU8)));
        fillChannel(*inputs.back(), [&](int x, int, void* s) { *static_cast<std::uint8_t*>(s) = value(i, x); });
    }
    for (int n = 1; n <= 5; ++n)
        for (int k = 1; k <= n; ++k) {
            SCOPED_TRACE(testing::Message() << n << " inputs, answer " << k);
            std::vector<int> types(std::size_t(n) + 1, kTypeU8);
            // Entry 0 is the destination's type. Making it differ from the inputs forces a
            // converted copy, so the samples show which input was taken.
            types[0] = kTypeU16;
            ScriptedOperator op(types);
            op.always = true;
            op.answer = [k](const Pointers&) { return k; };
            DataChannel dst(64, 64, kTypeU16);
            ProcessingTarget target;
            target.channel = &dst;
            target.region = Detail::RectRegion(IRect(0, 0, 64, 64));
            std::vector<ProcessingSource> s;
            for (int i = 0; i < n; ++i)
                s.push_back(ProcessingSource{inputs[std::size_t(i)].get(), IPoint()});
            switch (n) {
            case 1:
                applyProcessing(op, target, s[0], nullptr);
                break;
            case 2:
                applyProcessing(op, target, s[0], s[1], nullptr);
                break;
            case 3:
                applyProcessing(op, target, s[0], s[1], s[2], nullptr);
                break;
            case 4:
                applyProcessing(op, target, s[0], s[1], s[2], s[3], nullptr);
                break;
            default:
                applyProcessing(op, target, s[0], s[1], s[2], s[3], s[4], nullptr);
                break;
            }
            // One tile with all inputs on the grid is one piece, so prepare is asked once, and its
            // answer settles the piece without a process call.
            EXPECT_EQ(op.count(OperatorCall::kPrepare), 1);
            EXPECT_EQ(op.count(OperatorCall::kProcess), 0);
            // Columns 0 and 1 tell a varied input from a flat one: with answer 2 they must hold 20
            // * 257 = 5140 and 21 * 257 = 5397.
            for (int x : {0, 1})
                EXPECT_EQ(at<std::uint16_t>(dst, x, 7), value(k, x) * 257) << x;
        }
}

// Answer -2 leaves the destination as it is. One input is uniform and the other is not, and the
// destination starts with varied content so that any write would show.
TEST(ApplyProcessingShortcuts, LeaveAnswerWithPrepareAlwaysChangesNothing) {
    ScriptedOperator op({kTypeU8, kTypeU8, kTypeU8});
    op.always = true;
    op.answer = [](const Pointers&) { return -2; };
    const DataChannel::ptr_t a = variedU8(150, 150);
    const DataChannel::ptr_t dst = variedU8(150, 150);
    DataChannel zero(150, 150, kTypeU8);
    const std::vector<unsigned char> before = channelBytes(*dst);
    ProcessingTarget target;
    target.channel = dst.get();
    target.region = Detail::RectRegion(IRect(0, 0, 150, 150));
    applyProcessing(op, target, ProcessingSource{a.get(), IPoint(16, 16)}, ProcessingSource{&zero, IPoint()}, nullptr);
    EXPECT_EQ(channelBytes(*dst), before);
    // The region covers nine destination tiles. The first input's borders at 80 and 144 add cuts
    // to those at 64 and 128, so more than nine prepares show that the question is put per piece
    // and not once per tile.
    EXPECT_GT(op.count(OperatorCall::kPrepare), 9);
    EXPECT_EQ(op.count(OperatorCall::kProcess), 0);
}

// The two calls see the inputs differently: prepare gets null for an input whose tile is not
// uniform, while process gets a pointer for each input, whatever prepare was given.
TEST(ApplyProcessingShortcuts, FillAnswerPassesEveryInputsElementAndOneByOne) {
    ScriptedOperator op(std::vector<int>(5, kTypeU8));
    op.answer = [](const Pointers&) { return -1; };
    DataChannel zero(64, 64, kTypeU8), dst(64, 64, kTypeU8);
    const DataChannel::ptr_t varied = variedU8(64, 64);
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(IRect(8, 8, 40, 40));
    const ProcessingSource z{&zero, IPoint()}, v{varied.get(), IPoint()};
    applyProcessing(op, target, z, v, v, z, nullptr);
    ASSERT_EQ(op.calls.size(), 2u);
    // The region starts at (8, 8), so the pointers lie 8 * 64 + 8 = 520 samples into the tile.
    // Even a uniform tile is addressed at the piece's own place.
    EXPECT_EQ(op.calls[0].inputs,
              (Pointers{zero.tileAt(0)->data() + 8 * 64 + 8, nullptr, nullptr, zero.tileAt(0)->data() + 8 * 64 + 8}));
    const OperatorCall& c = op.calls[1];
    EXPECT_EQ(c.size[0], 1);
    EXPECT_EQ(c.size[1], 1);
    EXPECT_EQ(c.tile, 0u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NE(c.inputs[i], nullptr) << i;
    EXPECT_EQ(c.inputs[1], varied->tileAt(0)->data() + 8 * 64 + 8);
}

TEST(ApplyProcessingShortcuts, DestinationAsInputIsNotOfferedUniformForItsSecondPiece) {
    // Input 1 at (-32, 0) cuts the tile in two (a new input-1 tile for the
    // second piece); inputs 2 and 3 keep their tile for both pieces: the
    // (uniform) destination itself, and another uniform channel.
    ScriptedOperator op({kTypeU8, kTypeU8, kTypeU8, kTypeU8});
    op.answer = [](const Pointers&) { return 0; };
    // New channels are all zero and so uniform. Placed at -32, the first input covers the whole
    // destination tile and has its own tile border at column 32.
    DataChannel in1(128, 64, kTypeU8), other(64, 64, kTypeU8), dst(64, 64, kTypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(IRect(0, 0, 64, 64));
    applyProcessing(op, target, ProcessingSource{&in1, IPoint(-32, 0)}, ProcessingSource{&dst, IPoint()},
                    ProcessingSource{&other, IPoint()}, nullptr);
    std::vector<Pointers> prepared;
    for (const OperatorCall& c : op.calls)
        if (c.kind == OperatorCall::kPrepare)
            prepared.push_back(c.inputs);
    // One prepare for each half of the tile. Both are processed, as the answer is 0.
    ASSERT_EQ(prepared.size(), 2u);
    for (const void* p : prepared[0])
        EXPECT_NE(p, nullptr);
    EXPECT_NE(prepared[1][0], nullptr);
    // The first piece was handed to process with this same tile as its destination, so a finding
    // of uniformity made before that call can no longer be relied on. Null tells the operator that
    // nothing is known.
    EXPECT_EQ(prepared[1][1], nullptr);
    EXPECT_NE(prepared[1][2], nullptr);
}

// Whole tiles copied from one input go to the destination in runs. A run
// longer than a channel's lock round-trip, runs broken by a processed tile,
// and a processed tile that reads, through the destination as an input, the
// tile a waiting share has just put there: it must see the shared tile.
TEST(ApplyProcessingShortcuts, CopyRunsAreInPlaceBeforeTheDestinationIsReadAgain) {
    struct Row {
        const char* name;
        int tiles;           // destination tiles along one row
        // Has to be 0 or at least 2: the check of a processed tile assumes that the tile to its
        // left was copied from the source.
        int processEvery;    // every this many pieces one is processed (0: none)
    };
    runCases(std::vector<Row>{{"one long run", 40, 0}, {"runs of three, the fourth reads the third", 24, 4},
                              {"single shares between processed tiles", 12, 2}},
             [](const Row& r) {
                 const int w = 64 * r.tiles;
                 const DataChannel::ptr_t src = variedU8(w, 64);
                 DataChannel dst(w, 64, kTypeU8);
                 // Input 1 is the destination one tile to the right: the piece
                 // of tile n reads tile n - 1 of the destination.
                 ScriptedOperator op({kTypeU8, kTypeU8, kTypeU8});
                 op.always = true;
                 // Counts the prepare calls. Both inputs sit on the grid and the region starts at
                 // tile 1, so there is one piece per tile and the n-th call belongs to tile n.
                 int piece = 0;
                 op.answer = [&](const Pointers&) {
                     ++piece;
                     // The test for zero comes first so that the remainder is never taken by 0.
                     // Answer 2 copies from the second input, the source channel.
                     return r.processEvery != 0 && piece % r.processEvery == 0 ? 0 : 2;
                 };
                 op.body = [](void* out, const Pointers& in, const int* size, unsigned) {
                     const IPoint wh = pieceSize(size);
                     for (int y = 0; y < wh.y; ++y)
                         for (int x = 0; x < wh.x; ++x)
                             static_cast<std::uint8_t*>(out)[64 * y + x] =
                                 std::uint8_t(static_cast<const std::uint8_t*>(in[0])[64 * y + x] + 1);
                 };
                 ProcessingTarget target;
                 target.channel = &dst;
                 // Starts at the second tile because the destination, placed one tile to the right
                 // as an input, has nothing to offer for the first.
                 target.region = Detail::RectRegion(IRect(64, 0, w, 64));
                 applyProcessing(op, target, ProcessingSource{&dst, IPoint(64, 0)},
                                 ProcessingSource{src.get(), IPoint()}, nullptr);
                 for (int t = 1; t < r.tiles; ++t) {
                     const bool processed = r.processEvery != 0 && t % r.processEvery == 0;
                     if (!processed) {
                         EXPECT_EQ(dst.tileAt(std::uint32_t(t)), src->tileAt(std::uint32_t(t))) << r.name << ", tile " << t;
                         continue;
                     }
                     // Tile t was made from destination tile t - 1, which by then had to hold the
                     // source's tile t - 1. Hence the comparison with the source 64 columns to the
                     // left, plus 1. Had the share still been waiting, the operator would have
                     // read zeros.
                     for (int x : {64 * t, 64 * t + 17, 64 * t + 63})
                         EXPECT_EQ(at<std::uint8_t>(dst, x, 5), std::uint8_t(at<std::uint8_t>(*src, x - 64, 5) + 1))
                             << r.name << ", tile " << t << ", x " << x;
                 }
                 EXPECT_TRUE(dst.isTileUniform(0)) << r.name; // left of the region: untouched
             });
}

// An operator that writes whole pieces from its inputs, in place on tiles the
// destination shares with another channel: the sharer keeps its bytes, the
// pieces read the tiles as they were, and the parts of partly covered tiles
// outside the region keep theirs, as for an operator that may read its
// destination.
TEST(ApplyProcessing, WholePieceOperatorsInPlaceOnSharedTilesKeepTheSharerAndTheRestOfTheirTiles) {
    for (bool wholePieces : {false, true}) {
        SCOPED_TRACE(wholePieces);
        const DataChannel::ptr_t original = variedU8(3 * 64, 2 * 64);
        DataChannel dst(*original);
        const DataChannel sharer(dst);
        ScriptedOperator op({kTypeU8, kTypeU8});
        // Run with both settings against the same expectations: what the operator declares here
        // must not alter the resulting bytes.
        op.wholePieces = wholePieces;
        op.answer = [](const Pointers&) { return 0; };
        // Since 0x5a is not zero, the exclusive or changes every byte it touches, so a pixel that
        // was missed or processed twice cannot pass unnoticed.
        op.body = [](void* out, const Pointers& in, const int* size, unsigned) {
            const IPoint wh = pieceSize(size);
            for (int y = 0; y < wh.y; ++y)
                for (int x = 0; x < wh.x; ++x)
                    static_cast<std::uint8_t*>(out)[64 * y + x] =
                        std::uint8_t(static_cast<const std::uint8_t*>(in[0])[64 * y + x] ^ 0x5a);
        };
        // Starting at column 10 and ending at row 100 leaves the first column of tiles and the
        // second row only partly covered, while the second and third tiles of the first row are
        // covered whole.
        const IRect area(10, 0, 3 * 64, 100);
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(area);
        applyProcessing(op, target, ProcessingSource{&dst, IPoint()}, nullptr);
        for (int y = 0; y < 2 * 64; ++y)
            for (int x = 0; x < 3 * 64; ++x) {
                const std::uint8_t was = at<std::uint8_t>(*original, x, y);
                ASSERT_EQ(at<std::uint8_t>(sharer, x, y), was) << x << "," << y;
                ASSERT_EQ(at<std::uint8_t>(dst, x, y), area.contains(x, y) ? std::uint8_t(was ^ 0x5a) : was)
                    << x << "," << y;
            }
    }
}

TEST(ApplyProcessingShortcuts, BaseAnswersFillForAllUniformAndProcessOtherwise) {
    ScriptedOperator op({kTypeU8, kTypeU8, kTypeU8});
    op.body = [](void* dst, const Pointers& in, const int* size, unsigned) {
        const IPoint wh = pieceSize(size);
        for (int y = 0; y < wh.y; ++y)
            for (int x = 0; x < wh.x; ++x)
                static_cast<std::uint8_t*>(dst)[64 * y + x] =
                    std::uint8_t(static_cast<const std::uint8_t*>(in[0])[64 * y + x] +
                                 static_cast<const std::uint8_t*>(in[1])[64 * y + x]);
    };
    DataChannel a(128, 64, kTypeU8), dst(128, 64, kTypeU8);
    const std::uint8_t three = 3;
    a.fill(a.rect(), &three);
    const DataChannel::ptr_t b = variedU8(128, 64);
    const std::uint8_t four = 4;
    // With the first input uniform throughout, this makes both inputs uniform in tile 0, whereas
    // in tile 1 just the first one is.
    b->fill(IRect(0, 0, 64, 64), &four); // tile 0 uniform, tile 1 varied
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(IRect(0, 0, 128, 64));
    applyProcessing(op, target, ProcessingSource{&a, IPoint()}, ProcessingSource{b.get(), IPoint()}, nullptr);
    // A prepare and a process for each of the two tiles. Tile 1 is asked as well, because one
    // uniform input is enough for that, and the base answer there is to process.
    ASSERT_EQ(op.calls.size(), 4u);
    EXPECT_EQ(op.calls[1].size[0], 1);       // tile 0: -1, one pixel
    EXPECT_EQ(op.calls[3].size[0], 64 * 64); // tile 1: processed
    EXPECT_EQ(at<std::uint8_t>(dst, 10, 10), 7);
    // The filled tile reports itself as uniform, so a later apply reading it can take the
    // shortcuts in turn.
    EXPECT_TRUE(dst.isTileUniform(0));
    // The sum wraps: 3 + 490 + 30 + 1 = 524, which is 12 modulo 256.
    EXPECT_EQ(at<std::uint8_t>(dst, 70, 10), std::uint8_t(3 + 70 * 7 + 10 * 3 + 1));
}

// ---------------------------------------------------------------------------
// Progress and cancellation

// Counts its steps; cancels at the step given (0: never).
class CountingProgress : public BaseProgressData {
public:
    explicit CountingProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}
    using BaseProgressData::step;
    // The base class counts first, so the step that triggers the cancel is itself included in
    // done(). The counter is raised before the comparison and is at least 1 there, so a limit of 0
    // never matches.
    void step() override {
        BaseProgressData::step();
        ++steps;
        if (steps == m_cancelAt)
            cancel();
    }
    // Counts calls of step() without an argument. Steps added through step(int) are not included,
    // which is why the progress test can preset 5 and still expect the plain total.
    int steps = 0;

private:
    int m_cancelAt;
};

TEST(ApplyProcessingProgress, TotalIsTheTilesOfEveryClippedRectangle) {
    struct Row {
        Rects region;
        int total;
    };
    // Rectangles are clipped first and then counted one by one: (60, 0, 70, 200) ends at row 150
    // and touches 2 columns by 3 rows of tiles, which makes 6. Two small rectangles in the same
    // tile count twice.
    runCases(std::vector<Row>{{{IRect(-50, -50, 100, 100)}, 4},
                              {{IRect(0, 0, 10, 10), IRect(20, 20, 30, 30)}, 2},
                              {{IRect(60, 0, 70, 200)}, 6},
                              {{IRect(0, 0, 300, 10)}, 2}},
             [](const Row& r) {
                 ScriptedOperator op({kTypeU8, kTypeU8});
                 DataChannel in(200, 150, kTypeU8), dst(100, 150, kTypeU8);
                 ProcessingTarget target;
                 target.channel = &dst;
                 for (const IRect& m : r.region)
                     target.region.add(m);
                 CountingProgress progress;
                 progress.step(5); // the count starts again from 0
                 applyProcessing(op, target, ProcessingSource{&in, IPoint()}, &progress);
                 EXPECT_EQ(progress.total(), r.total);
                 EXPECT_EQ(progress.done(), r.total);
                 EXPECT_EQ(progress.steps, r.total);
             });
}

TEST(ApplyProcessingProgress, CancelStopsBeforeTheCallOrAfterTheCurrentTile) {
    ScriptedOperator op({kTypeU8, kTypeU8});
    op.answer = [](const Pointers&) { return 0; };
    op.body = [](void* dst, const Pointers&, const int* size, unsigned) {
        const IPoint wh = pieceSize(size);
        for (int y = 0; y < wh.y; ++y)
            std::memset(static_cast<unsigned char*>(dst) + 64 * y, 9, std::size_t(wh.x));
    };
    DataChannel in(100, 100, kTypeU8);
    DataChannel dst(200, 200, kTypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(IRect(0, 0, 200, 200));
    target.fillOutside = 1;
    target.outsideValue = 77;

    // Cancelled before the call, so nothing may happen at all, not even setting a new total: the 3
    // set here has to remain.
    CountingProgress before;
    before.setSteps(3);
    before.cancel();
    applyProcessing(op, target, ProcessingSource{&in, IPoint()}, &before);
    EXPECT_TRUE(op.calls.empty());
    EXPECT_EQ(before.total(), 3);
    EXPECT_EQ(before.steps, 0);
    EXPECT_TRUE(dst.isUniform(nullptr));

    CountingProgress during(1);
    applyProcessing(op, target, ProcessingSource{&in, IPoint()}, &during);
    // The total is the input's two by two tiles. The area left to the outside fill adds nothing to
    // it, although the region covers the whole destination.
    EXPECT_EQ(during.total(), 4);
    EXPECT_EQ(during.steps, 1);
    EXPECT_EQ(at<std::uint8_t>(dst, 0, 0), 9);
    EXPECT_EQ(at<std::uint8_t>(dst, 70, 0), 0);    // the next tile is untouched
    EXPECT_EQ(at<std::uint8_t>(dst, 150, 150), 0); // and no outside fill
}

// Tiles shared before the cancel are in the destination, also those of a
// run longer than one lock round-trip takes; the rest is not.
TEST(ApplyProcessingProgress, CancelKeepsTheSharesOfTheTilesDone) {
    ScriptedOperator op({kTypeU8, kTypeU8});
    op.always = true;
    op.answer = [](const Pointers&) { return 1; };
    const DataChannel::ptr_t in = variedU8(64 * 40, 64);
    DataChannel dst(64 * 40, 64, kTypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Detail::RectRegion(dst.rect());
    // The cancel falls in the middle of the 40 tiles, after the 21st has been counted.
    CountingProgress progress(21);
    applyProcessing(op, target, ProcessingSource{in.get(), IPoint()}, &progress);
    EXPECT_EQ(progress.steps, 21);
    // Tiles 0 to 20 must be the input's own tiles. Shares still waiting to be put in place when
    // the cancel comes have to be delivered, or tiles already counted as done would be absent.
    for (std::uint32_t n = 0; n < 40; ++n)
        EXPECT_EQ(dst.tileAt(n) == in->tileAt(n), n < 21) << "tile " << n;
    EXPECT_EQ(op.count(OperatorCall::kProcess), 0);
}

// ---------------------------------------------------------------------------
// Type checks

using ApplyProcessingDeathTest = ::testing::Test;

TEST_F(ApplyProcessingDeathTest, MismatchingTypeEndsTheProcessNamingTheFirstArgument) {
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork, so the channels above are built anew in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataChannel u8(64, 64, kTypeU8), u16(64, 64, kTypeU16);
    ProcessingTarget target;
    target.channel = &u8;
    target.region = Detail::RectRegion(IRect(0, 0, 64, 64));
    // The message prints the type numbers, where -1 is the 8-bit and -2 the 16-bit type. The
    // pattern is a regular expression, so the literal parentheses are escaped.
    EXPECT_DEATH(
        {
            ScriptedOperator op({kTypeU8, kTypeU8});
            applyProcessing(op, target, ProcessingSource{&u16, IPoint()}, nullptr);
        },
        "Different type of argument1 \\( DataChannel: -2, Function: -1 \\)");
    // The second and the third input both mismatch, and the message must name the second, so the
    // arguments are checked in order and the first mismatch ends the process.
    EXPECT_DEATH(
        {
            ScriptedOperator op({kTypeU8, kTypeU8, kTypeF32, kTypeU8});
            applyProcessing(op, target, ProcessingSource{&u8, IPoint()}, ProcessingSource{&u16, IPoint()},
                            ProcessingSource{&u16, IPoint()}, nullptr);
        },
        "Different type of argument2 \\( DataChannel: -2, Function: -3 \\)");
    // The destination is checked even for an empty region.
    ProcessingTarget empty;
    empty.channel = &u16;
    // The input agrees with the operator here, leaving the destination as the one mismatch that
    // can end the process.
    EXPECT_DEATH(
        {
            ScriptedOperator op({kTypeU8, kTypeU16});
            applyProcessing(op, empty, ProcessingSource{&u16, IPoint()}, nullptr);
        },
        "Different type of argument0 \\( DataChannel: -2, Function: -1 \\)");
}

// The counterpart of the last death case: with an empty region the input types are not looked at,
// so the call returns with no operator call and the progress record still at 1 of 6.
TEST(ApplyProcessing, EmptyRegionWithAMismatchingInputNeitherDiesNorCounts) {
    DataChannel u8(64, 64, kTypeU8), u16(64, 64, kTypeU16);
    ProcessingTarget target;
    target.channel = &u8;
    ScriptedOperator op({kTypeU8, kTypeU8});
    BaseProgressData progress;
    progress.setSteps(6);
    progress.step();
    applyProcessing(op, target, ProcessingSource{&u16, IPoint()}, &progress);
    EXPECT_TRUE(op.calls.empty());
    EXPECT_EQ(progress.total(), 6);
    EXPECT_EQ(progress.done(), 1);
}

} // namespace
