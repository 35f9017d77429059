#include "pixel/Outline.h"

#include "RescaleSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

using namespace ZelvoTest;

namespace {

using Seg = std::tuple<int, int, int, int, std::uint32_t>;
using Pt = std::tuple<int, int, std::uint32_t>;

// A mask from rows of text: '#' inside (255), '+' exactly the threshold
// (127, outside), '.' outside.
DataChannel maskOf(int w, int h, const std::vector<std::string>& rows, int ox = 0, int oy = 0) {
    return channelFrom<std::uint8_t>(w, h, [&](int x, int y) {
        const int r = y - oy, c = x - ox;
        if (r < 0 || r >= int(rows.size()) || c < 0 || c >= int(rows[std::size_t(r)].size()))
            return 0;
        const char ch = rows[std::size_t(r)][std::size_t(c)];
        return ch == '#' ? 128 : (ch == '+' ? 127 : 0);
    });
}

std::vector<Seg> segmentsOf(const std::vector<OutlineSegment>& s) {
    std::vector<Seg> out;
    for (const auto& x : s)
        out.emplace_back(x.x1, x.y1, x.x2, x.y2, x.flags & ~std::uint32_t(OutlineSegment::kChained));
    return out;
}

// The chains of a point list, vertices only.
std::vector<std::vector<Pt>> chainsOf(const std::vector<OutlinePoint>& p) {
    std::vector<std::vector<Pt>> out;
    for (std::size_t h = 0; h < p.size(); h = std::size_t(p[h].y)) {
        EXPECT_EQ(p[h].x, OutlinePoint::kHeaderX);
        EXPECT_EQ(p[h].flags, OutlinePoint::kHeaderFlag);
        out.emplace_back();
        for (std::size_t i = h + 1; i < std::size_t(p[h].y); ++i)
            out.back().emplace_back(p[i].x, p[i].y, p[i].flags);
    }
    return out;
}

} // namespace

TEST(Outline, OnePixel) {
    const DataChannel c = maskOf(20, 20, {"#"}, 5, 5);
    std::vector<OutlineSegment> segments;
    c.traceOutline(c.rect(), 127, segments);
    EXPECT_EQ(segmentsOf(segments),
              (std::vector<Seg>{{5, 5, 6, 5, 2}, {5, 5, 5, 6, 0}, {6, 5, 6, 6, 1}, {5, 6, 6, 6, 3}}));
    std::vector<OutlinePoint> points;
    EXPECT_EQ(chainOutline(segments, points), 1);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0].y, 6);
    EXPECT_EQ(chainsOf(points)[0],
              (std::vector<Pt>{{5, 5, 2}, {5, 5, 1}, {5, 5, 3}, {5, 5, 0}, {5, 5, 0}}));
    for (const auto& s : segments)
        EXPECT_TRUE(s.flags & OutlineSegment::kChained);
}

TEST(Outline, StaircaseInOrder) {
    const DataChannel c = maskOf(8, 8, {"##", ".##"});
    std::vector<OutlineSegment> segments;
    c.traceOutline(c.rect(), 127, segments);
    EXPECT_EQ(segmentsOf(segments), (std::vector<Seg>{{0, 0, 2, 0, 2},
                                                      {0, 0, 0, 1, 0},
                                                      {0, 1, 1, 1, 3},
                                                      {2, 0, 2, 1, 1},
                                                      {2, 1, 3, 1, 2},
                                                      {1, 1, 1, 2, 0},
                                                      {3, 1, 3, 2, 1},
                                                      {1, 2, 3, 2, 3}}));
    std::vector<OutlinePoint> points;
    ASSERT_EQ(chainOutline(segments, points), 1);
    // Before the move onto the inside pixels: (0,0) (2,0) (2,1) (3,1) (3,2)
    // (1,2) (1,1) (0,1) (0,0); flags 1 and 3 move their edges left and up.
    EXPECT_EQ(chainsOf(points)[0], (std::vector<Pt>{{0, 0, 2},
                                                    {1, 0, 1},
                                                    {1, 1, 2},
                                                    {2, 1, 1},
                                                    {2, 1, 3},
                                                    {1, 1, 0},
                                                    {1, 0, 3},
                                                    {0, 0, 0},
                                                    {0, 0, 0}}));
}

TEST(Outline, ThresholdChainsAndCuts) {
    struct Row {
        std::vector<std::string> mask;
        IRect rect;  // empty: the whole channel
        int chains;
    };
    const std::vector<Row> rows = {
        {{"+++", "+#+"}, IRect(), 1},                     // 127 outside, 128 inside
        {{"+++", "+++"}, IRect(), 0},
        {{"#.", ".#"}, IRect(), 2},                       // corner-touching pixels
        {{"####", "#..#", "#..#", "####"}, IRect(), 2},   // a square with a hole
        {{"######", "######"}, IRect(2, 0, 4, 4), 2},     // cut by the rect: top and bottom edges only
    };
    runCases(rows, [](const Row& r) {
        const DataChannel c = maskOf(10, 10, r.mask, 1, 1);
        std::vector<OutlineSegment> segments;
        c.traceOutline(r.rect.isEmpty() ? c.rect() : r.rect.translated(1, 1), 127, segments);
        std::vector<OutlinePoint> points;
        ASSERT_EQ(chainOutline(segments, points), r.chains);
        if (!r.rect.isEmpty()) {
            // Only the top and bottom edges, each an open chain.
            for (const auto& seg : segments)
                EXPECT_EQ(seg.y1, seg.y2);
            for (const auto& chain : chainsOf(points))
                EXPECT_NE(chain.front(), chain.back());
        }
    });
    // The hole's left side has the inside on its left (flags 1), its right side flags 0.
    const DataChannel square = maskOf(10, 10, {"####", "#..#", "#..#", "####"});
    std::vector<OutlineSegment> segments;
    square.traceOutline(square.rect(), 127, segments);
    std::map<int, std::uint32_t> holeSides;
    for (const auto& s : segments)
        if (s.x1 == s.x2 && s.y1 >= 1 && s.y2 <= 3 && (s.x1 == 1 || s.x1 == 3))
            holeSides[s.x1] = s.flags;
    EXPECT_EQ(holeSides, (std::map<int, std::uint32_t>{{1, 1}, {3, 0}}));
}

TEST(Outline, EmptyInputAndOtherTypes) {
    const DataChannel c = maskOf(10, 10, {"##"});
    std::vector<OutlineSegment> segments{{1, 2, 3, 4, 5}};
    c.traceOutline(IRect(20, 20, 30, 30), 127, segments);
    EXPECT_TRUE(segments.empty());
    std::vector<OutlinePoint> points{{1, 2, 3}};
    EXPECT_EQ(chainOutline(segments, points), 0);
    EXPECT_TRUE(points.empty());
    const DataChannel wide(10, 10, kTypeU16);
    MessageCapture log("lib.ds", QtWarningMsg);
    wide.traceOutline(wide.rect(), 0, segments);
    EXPECT_TRUE(segments.empty());
    EXPECT_EQ(log.count(), 1);
}

// Random masks: the segments split into unit edges are exactly the pairs of
// 4-neighbours inside R that differ, and the chains use every segment once.
TEST(Outline, RandomMasksAgainstNeighbourPairs) {
    std::mt19937 rng(80);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int w = 1 + int(rng() % 150), h = 1 + int(rng() % 150);
        const int density = 1 + int(rng() % 4);
        DataChannel c = channelFrom<std::uint8_t>(w, h, [&](int, int) { return rng() % 5 < unsigned(density) ? 200 : 10; });
        if (rng() % 2) {
            const std::uint8_t v = 255;
            c.fill(IRect(int(rng() % unsigned(w)), int(rng() % unsigned(h)), w, h), &v);
        }
        const int x0 = int(rng() % unsigned(w)), y0 = int(rng() % unsigned(h));
        const IRect r = rng() % 2 ? c.rect()
                                  : IRect(x0, y0, x0 + 1 + int(rng() % unsigned(w)), y0 + 1 + int(rng() % unsigned(h)))
                                        .intersected(c.rect());
        const std::vector<std::uint8_t> px = contents<std::uint8_t>(c);
        const auto in = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < w && y < h && px[std::size_t(y) * std::size_t(w) + std::size_t(x)] > 127;
        };
        // Unit edges (x, y, horizontal, flags) expected: between pixels that
        // differ, on corner lines inside R.
        std::set<std::tuple<int, int, int, std::uint32_t>> expected, traced;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (in(x, y - 1) != in(x, y))
                    expected.emplace(x, y, 1, in(x, y) ? 2u : 3u);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                if (in(x - 1, y) != in(x, y))
                    expected.emplace(x, y, 0, in(x, y) ? 0u : 1u);
        std::vector<OutlineSegment> segments;
        c.traceOutline(r, 127, segments);
        for (const auto& s : segments) {
            if (s.y1 == s.y2)
                for (int x = s.x1; x < s.x2; ++x)
                    EXPECT_TRUE(traced.emplace(x, s.y1, 1, s.flags).second);
            else
                for (int y = s.y1; y < s.y2; ++y)
                    EXPECT_TRUE(traced.emplace(s.x1, y, 0, s.flags).second);
        }
        EXPECT_TRUE(traced == expected);
        std::vector<OutlinePoint> points;
        const int chains = chainOutline(segments, points);
        std::size_t vertices = 0;
        for (const auto& chain : chainsOf(points))
            vertices += chain.size() - 1;
        EXPECT_EQ(int(chainsOf(points).size()), chains);
        EXPECT_EQ(vertices, segments.size());
        for (const auto& s : segments)
            EXPECT_TRUE(s.flags & OutlineSegment::kChained);
    }
}

TEST(OutlineSimplify, Cases) {
    const auto chain = [](const std::vector<std::pair<int, int>>& v) {
        std::vector<OutlinePoint> p{{OutlinePoint::kHeaderX, int(v.size()) + 1, OutlinePoint::kHeaderFlag}};
        for (const auto& xy : v)
            p.push_back(OutlinePoint{xy.first, xy.second, 0});
        return p;
    };
    struct Row {
        std::vector<std::pair<int, int>> in;
        std::vector<std::pair<int, int>> expected;
    };
    const std::vector<Row> rows = {
        {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}, {{0, 0}, {5, 0}}},
        {{{3, 3}, {4, 3}, {3, 4}, {2, 3}, {3, 3}}, {{3, 3}, {3, 3}}},
        {{{3, 3}, {4, 3}, {4, 4}, {3, 4}, {3, 3}}, {{3, 3}, {4, 4}, {3, 3}}},
        {{{0, 0}, {30000, 2}, {60000, 0}}, {{0, 0}, {30000, 2}, {60000, 0}}},
        {{{0, 0}, {5, 1}, {10, 0}}, {{0, 0}, {10, 0}}},
        {{{7, 7}}, {}},
    };
    runCases(rows, [&](const Row& r) {
        std::vector<OutlinePoint> out;
        const int written = simplifyOutline(out, chain(r.in), 0);
        EXPECT_EQ(written, r.expected.empty() ? 0 : 1);
        std::vector<std::pair<int, int>> got;
        for (std::size_t i = 1; i < out.size(); ++i)
            got.emplace_back(out[i].x, out[i].y);
        EXPECT_EQ(got, r.expected);
        if (!out.empty()) {
            EXPECT_EQ(out[0].y, int(out.size()));
        }
    });
}
