/*
 * Checks a set of cells kept as disjoint, non-empty rectangles, first with worked cases and then
 * with random operations. The worked cases mostly compare the member list in order, so they fix
 * how pieces split and merge as well as the area they cover. The random tests paint the members
 * into a bitmap and compare it with a model changed cell by cell in the same way. checkRegion does
 * the painting and also requires the bounds to be the union of the members. Rectangles are
 * half-open: right and bottom lie just outside.
 */
#include "base/RectRegion.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using Zelvo::IRect;
using Zelvo::Detail::RectRegion;
using Zelvo::Detail::emptyRegion;

namespace {

// Rectangles go through add one at a time in the given order, so the members can differ from the
// list: neighbours may merge and overlaps are split.
RectRegion regionOf(std::initializer_list<IRect> rects) {
    RectRegion r;
    for (const IRect& x : rects)
        r.add(x);
    return r;
}

std::vector<IRect> membersOf(const RectRegion& r) { return r.members(); }

} // namespace

TEST(RectRegion, AddMergesNeighboursAlongWholeEdges) {
    RectRegion r;
    EXPECT_FALSE(r.add(IRect(5, 5, 5, 10)));  // empty rectangle
    EXPECT_TRUE(r.isEmpty());

    // The first two share the whole edge x = 64 and join to 128 by 64. Only that joined member is
    // as wide as the third rectangle, so the last merge depends on the first one.
    EXPECT_TRUE(r.add(IRect(0, 0, 64, 64)));
    EXPECT_TRUE(r.add(IRect(64, 0, 128, 64)));
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(0, 0, 128, 64)}));
    EXPECT_TRUE(r.add(IRect(0, 64, 128, 128)));
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(0, 0, 128, 128)}));
    EXPECT_EQ(r.bounds(), IRect(0, 0, 128, 128));

    EXPECT_FALSE(r.add(IRect(0, 0, 32, 32)));  // already inside
    EXPECT_EQ(r.size(), 1);
    EXPECT_FALSE(r.add(IRect(1, 1, 1, 1)));
    EXPECT_EQ(r.size(), 1);
}

TEST(RectRegion, AddSwallowsInnerMembersAndSplitsOverlaps) {
    RectRegion inner = regionOf({IRect(50, 50, 60, 60)});
    EXPECT_TRUE(inner.add(IRect(0, 0, 100, 100)));
    EXPECT_EQ(membersOf(inner), std::vector<IRect>({IRect(0, 0, 100, 100)}));

    RectRegion overlap = regionOf({IRect(50, 50, 150, 150)});
    // The existing member stays whole and the new rectangle gives only its uncovered part: a strip
    // above of 100 * 50 = 5000 cells and a piece to the left of 50 * 50 = 2500. That is its 10000
    // less the 2500 shared.
    EXPECT_TRUE(overlap.add(IRect(0, 0, 100, 100)));
    EXPECT_EQ(membersOf(overlap),
              std::vector<IRect>({IRect(50, 50, 150, 150), IRect(0, 0, 100, 50), IRect(0, 50, 50, 100)}));
    EXPECT_EQ(overlap.bounds(), IRect(0, 0, 150, 150));
}

TEST(RectRegion, SubtractLeavesRemaindersInOrder) {
    RectRegion r = regionOf({IRect(0, 0, 30, 30)});
    EXPECT_TRUE(r.subtract(IRect(10, 10, 20, 20)));
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(0, 0, 30, 10), IRect(0, 10, 10, 20), IRect(20, 10, 30, 20),
                                                IRect(0, 20, 30, 30)}));
    EXPECT_EQ(r.bounds(), IRect(0, 0, 30, 30));

    EXPECT_FALSE(r.subtract(IRect(10, 10, 20, 20)));  // nothing left there
    EXPECT_FALSE(r.subtract(IRect()));
    // Removes everything above y = 15, so the two side pieces keep y 15 to 20 and the top of the
    // bounds drops from 0 to 15.
    EXPECT_TRUE(r.subtract(IRect(-5, -5, 40, 15)));
    EXPECT_EQ(r.bounds(), IRect(0, 15, 30, 30));
    EXPECT_FALSE(RectRegion().subtract(IRect(0, 0, 5, 5)));
}

TEST(RectRegion, SubtractWholeRegion) {
    RectRegion r = regionOf({IRect(0, 0, 100, 100)});
    const RectRegion holes = regionOf({IRect(10, 10, 20, 20), IRect(50, 0, 60, 100)});
    EXPECT_TRUE(r.subtract(holes));
    int area = 0;
    for (const IRect& m : r) {
        area += m.width() * m.height();
        for (const IRect& h : holes)
            EXPECT_FALSE(m.intersects(h)) << m;
    }
    EXPECT_EQ(area, 100 * 100 - 100 - 1000);
    EXPECT_FALSE(r.subtract(holes));
    EXPECT_FALSE(r.subtract(emptyRegion()));

    RectRegion self = regionOf({IRect(0, 0, 5, 5), IRect(10, 0, 15, 5)});
    // The region is its own argument, so subtract changes the list it is reading from. With two
    // members, a walk that lost its place after the first removal would leave one behind.
    EXPECT_TRUE(self.subtract(self));
    EXPECT_TRUE(self.isEmpty());
    EXPECT_EQ(self.bounds(), IRect());
}

TEST(RectRegion, IntersectAssignAndBounds) {
    RectRegion r = regionOf({IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)});
    r.intersect(IRect(5, 5, 25, 25));
    // Members are visited from the last, so the clipped last member comes first.
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(20, 5, 25, 10), IRect(5, 5, 10, 10)}));
    EXPECT_EQ(r.bounds(), IRect(5, 5, 25, 10));

    r.intersect(IRect());
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.bounds(), IRect());
    EXPECT_EQ(RectRegion().bounds(), IRect());

    r.assign(IRect(1, 2, 3, 4));
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(1, 2, 3, 4)}));
    EXPECT_EQ(r.bounds(), IRect(1, 2, 3, 4));
    r.assign(IRect(3, 3, 3, 9));
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.bounds(), IRect());
}

TEST(RectRegion, AdjustGrowsMembersAndTrimsOnlyAtBounds) {
    RectRegion two = regionOf({IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)});
    // The members grow to x -5 to 15 and 15 to 35, so they now share the whole edge x = 15 and
    // merge.
    two.adjust(-5, -5, 5, 5);
    EXPECT_EQ(membersOf(two), std::vector<IRect>({IRect(-5, -5, 35, 15)}));
    EXPECT_EQ(two.bounds(), IRect(-5, -5, 35, 15));

    // Inward deltas clip at the moved bounds, not member by member.
    RectRegion trimmed = regionOf({IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)});
    // The moved bounds run from x = 2 to 30. The first member is cut to 8 * 10 = 80 cells, while
    // the second starts at 20, well inside, and keeps its 100. Moving its own left edge to 22
    // would leave 80.
    trimmed.adjust(2, 0, 0, 0);
    EXPECT_EQ(trimmed.bounds(), IRect(2, 0, 30, 10));
    int area = 0;
    for (const IRect& m : trimmed) area += m.width() * m.height();
    EXPECT_EQ(area, 80 + 100);

    // A single member simply moves its edges.
    RectRegion one = regionOf({IRect(0, 0, 10, 10)});
    one.adjust(2, 3, -1, 4);
    EXPECT_EQ(membersOf(one), std::vector<IRect>({IRect(2, 3, 9, 14)}));
    EXPECT_EQ(one.bounds(), IRect(2, 3, 9, 14));
    // Moving it inward past itself leaves no empty member behind.
    one.adjust(10, 0, 0, 0);
    EXPECT_TRUE(one.isEmpty());
    EXPECT_EQ(one.bounds(), IRect());

    RectRegion none;
    none.adjust(-5, -5, 5, 5);
    EXPECT_TRUE(none.isEmpty());
}

// Moving a region by an offset (equal deltas on opposite edges) keeps every
// member: the moved members are covered and nothing passes the moved bounds.
TEST(RectRegion, AdjustMovesEveryMember) {
    // Expected members are compared in order. In the left row the first member grows to x = -5 but
    // keeps its right edge at 10, since an inward delta acts only at the moved bounds, which end
    // at 30 - 5 = 25. The second grows from 29 to 24 and is cut at 25, leaving a single column.
    struct Case {
        const char* name;
        std::vector<IRect> members;
        int dl, dt, dr, db;
        std::vector<IRect> expected;
    };
    const std::vector<Case> cases = {
        {"left", {IRect(0, 0, 10, 10), IRect(29, 0, 30, 10)}, -5, 0, -5, 0,
         {IRect(-5, 0, 10, 10), IRect(24, 0, 25, 10)}},
        {"right", {IRect(0, 0, 1, 10), IRect(20, 0, 30, 10)}, 5, 0, 5, 0, {IRect(5, 0, 6, 10), IRect(20, 0, 35, 10)}},
        {"up", {IRect(0, 0, 10, 10), IRect(0, 29, 10, 30)}, 0, -5, 0, -5, {IRect(0, -5, 10, 10), IRect(0, 24, 10, 25)}},
        {"down", {IRect(0, 0, 10, 1), IRect(0, 20, 10, 30)}, 0, 5, 0, 5, {IRect(0, 5, 10, 6), IRect(0, 20, 10, 35)}},
        {"diagonal", {IRect(0, 0, 10, 10), IRect(20, 20, 30, 30)}, -3, 4, -3, 4,
         {IRect(-3, 4, 10, 14), IRect(17, 20, 27, 34)}},
        // Inward deltas alone trim at the moved bounds only.
        {"trim", {IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)}, 2, 0, -2, 0, {IRect(20, 0, 28, 10), IRect(2, 0, 10, 10)}},
    };
    for (const Case& c : cases) {
        RectRegion r;
        for (const IRect& m : c.members)
            r.add(m);
        r.adjust(c.dl, c.dt, c.dr, c.db);
        EXPECT_EQ(membersOf(r), c.expected) << c.name;
        IRect united;
        for (const IRect& m : c.expected)
            united = united.united(m);
        EXPECT_EQ(r.bounds(), united) << c.name;
    }
}

TEST(RectRegion, CoarsenOntoGrain) {
    RectRegion r = regionOf({IRect(5, 5, 70, 9)});
    r.coarsen(64, false);
    EXPECT_EQ(membersOf(r), std::vector<IRect>({IRect(0, 0, 128, 64)}));

    RectRegion clipped = regionOf({IRect(5, 5, 70, 9)});
    clipped.coarsen(64, true);
    EXPECT_EQ(membersOf(clipped), std::vector<IRect>({IRect(5, 5, 70, 9)}));

    // 6399 is 4096 + 2048 + 255. The right edge becomes 300 + 6399 = 6699, which leaves 512 once
    // those bits are cleared, and the bottom edge 10 + 6399 = 6409 leaves 256.
    RectRegion odd = regionOf({IRect(100, 0, 300, 10)});
    odd.coarsen(6400, false);  // not a power of two: only the bits of 6399 are cleared
    EXPECT_EQ(membersOf(odd), std::vector<IRect>({IRect(0, 0, 512, 256)}));

    // Scattered members collapse into few; negative edges round outward too.
    RectRegion scattered;
    for (int i = 0; i < 20; ++i)
        scattered.add(IRect(i * 3 - 10, i * 2, i * 3 - 8, i * 2 + 1));
    // The outermost edges are -10 and 49, which round to -64 and 64. The widened members overlap
    // and must still end as one.
    scattered.coarsen(64, false);
    EXPECT_EQ(membersOf(scattered), std::vector<IRect>({IRect(-64, 0, 64, 64)}));

    RectRegion empty;
    empty.coarsen(64, true);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(RectRegion, EmptyRegionConstant) {
    EXPECT_TRUE(emptyRegion().isEmpty());
    EXPECT_EQ(emptyRegion().bounds(), IRect());
    EXPECT_EQ(&emptyRegion(), &emptyRegion());
}

// ---------------------------------------------------------------------------
// Property test against a bitmap model.
// ---------------------------------------------------------------------------

namespace {

constexpr int kLo = -8, kHi = 56, kSide = kHi - kLo;
const IRect kWorld(kLo, kLo, kHi, kHi);

struct Bitmap {
    std::vector<unsigned char> cells = std::vector<unsigned char>(kSide * kSide, 0);
    // There is no range check, so x and y must lie in the world, -8 to 55. Cells are stored row by
    // row: (-8, -8) is cell 0 and (55, 55) is 63 * 64 + 63 = 4095.
    unsigned char& at(int x, int y) { return cells[static_cast<std::size_t>((y - kLo) * kSide + (x - kLo))]; }
    void fill(const IRect& r, unsigned char v) {
        const IRect c = r.intersected(kWorld);
        for (int y = c.top; y < c.bottom; ++y)
            for (int x = c.left; x < c.right; ++x)
                at(x, y) = v;
    }
    bool operator==(const Bitmap& o) const { return cells == o.cells; }
};

// Paints the region; fails on empty or overlapping members, members outside
// the world, or bounds that are not the union of the members.
::testing::AssertionResult checkRegion(const RectRegion& region, Bitmap& painted) {
    // The caller's bitmap is an output. It starts blank on each call and, on success, holds
    // exactly the cells of the region.
    painted = Bitmap();
    IRect united;
    for (const IRect& m : region) {
        if (m.isEmpty())
            return ::testing::AssertionFailure() << "empty member " << m;
        // This must come before the painting, because at does not check its index.
        if (!kWorld.contains(m))
            return ::testing::AssertionFailure() << "member outside the world " << m;
        for (int y = m.top; y < m.bottom; ++y)
            for (int x = m.left; x < m.right; ++x) {
                if (painted.at(x, y))
                    return ::testing::AssertionFailure() << "overlap at " << x << "," << y << " in " << region;
                painted.at(x, y) = 1;
            }
        united = united.united(m);
    }
    if (region.bounds() != united)
        return ::testing::AssertionFailure() << "bounds " << region.bounds() << " but union " << united;
    return ::testing::AssertionSuccess();
}

IRect randomRect(std::mt19937& rng) {
    std::uniform_int_distribution<int> pos(kLo, kHi);
    std::uniform_int_distribution<int> len(0, 20);
    const int l = pos(rng), t = pos(rng);
    // The far edges stop at the world's end, so start 50 with length 20 ends at 56. Length 0 or
    // start 56 gives an empty rectangle, which the operations must accept.
    return IRect(l, t, std::min(kHi, l + len(rng)), std::min(kHi, t + len(rng)));
}

Bitmap widened(const RectRegion& r, int grain, bool clip) {
    Bitmap b;
    const IRect bounds = r.bounds();
    for (const IRect& m : r) {
        // Edges are rounded with the bits of grain - 1, as coarsen is expected to do. For grain 6
        // those bits are 4 and 1, so 7 becomes 2 as a left edge and (7 + 5) & ~5 = 8 as a right
        // edge, still enclosing the original.
        IRect w(m.left & ~(grain - 1), m.top & ~(grain - 1), (m.right + grain - 1) & ~(grain - 1),
                (m.bottom + grain - 1) & ~(grain - 1));
        if (clip) w = w.intersected(bounds);
        b.fill(w, 1);
    }
    return b;
}

} // namespace

TEST(RectRegion, RandomOperationsMatchBitmapModel) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        RectRegion region;
        Bitmap model, painted;
        for (int step = 0; step < 1500; ++step) {
            const int op = std::uniform_int_distribution<int>(0, 99)(rng);
            const IRect r = randomRect(rng);
            SCOPED_TRACE(::testing::Message() << "seed " << seed << " step " << step << " op " << op << " rect " << r);
            if (op < 45) {
                const Bitmap before = model;
                model.fill(r, 1);
                const bool changed = region.add(r);
                // The check runs one way only: new cells require true, but true is also accepted
                // when the rectangle was already covered. For subtract the result must match
                // exactly.
                if (!(model == before)) {
                    EXPECT_TRUE(changed);
                }
                if (!changed) {
                    EXPECT_TRUE(model == before);
                }
            } else if (op < 75) {
                const Bitmap before = model;
                model.fill(r, 0);
                EXPECT_EQ(region.subtract(r), !(model == before));
            } else if (op < 82) {
                RectRegion other;
                Bitmap otherModel;
                for (int k = 0; k < 3; ++k) {
                    const IRect o = randomRect(rng);
                    other.add(o);
                    otherModel.fill(o, 1);
                }
                const Bitmap before = model;
                for (std::size_t i = 0; i < model.cells.size(); ++i)
                    if (otherModel.cells[i]) model.cells[i] = 0;
                EXPECT_EQ(region.subtract(other), !(model == before));
            } else if (op < 90) {
                Bitmap clip;
                clip.fill(r, 1);
                for (std::size_t i = 0; i < model.cells.size(); ++i)
                    model.cells[i] &= clip.cells[i];
                region.intersect(r);
            } else if (op < 95) {
                // Outward movement covers every member moved by the deltas.
                std::uniform_int_distribution<int> d(0, 3);
                const int dl = -d(rng), dt = -d(rng), dr = d(rng), db = d(rng);
                Bitmap moved;
                // The members must be read before adjust changes them. Rebuilding the model from
                // the region hides no earlier error, since the previous step already proved the
                // two equal.
                for (const IRect& m : region)
                    moved.fill(m.adjusted(dl, dt, dr, db), 1);
                model = moved;
                region.adjust(dl, dt, dr, db);
                // Growth can pass the edge of the world. The model was clipped by fill, so the
                // region needs the same cut before they are compared.
                region.intersect(kWorld);
            } else {
                const int grain = std::uniform_int_distribution<int>(0, 2)(rng) == 0 ? 6 : 8;
                const bool clip = (step & 1) != 0;
                model = widened(region, grain, clip);
                region.coarsen(grain, clip);
                region.intersect(kWorld);
            }
            // A failure ends the test, so later steps never build on a region that has left the
            // model. This call also fills painted for the next line.
            ASSERT_TRUE(checkRegion(region, painted));
            ASSERT_TRUE(painted == model) << region;
        }
    }
}

// Any deltas: the result covers every member moved by the deltas, stays
// inside the bounds moved by the deltas and keeps the region's invariants.
TEST(RectRegion, AdjustCoversMovedMembersWithinMovedBounds) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delta(-6, 6);
    for (int round = 0; round < 400; ++round) {
        RectRegion region;
        const int count = std::uniform_int_distribution<int>(2, 6)(rng);
        for (int k = 0; k < count; ++k) {
            IRect r = randomRect(rng);
            // Halving maps -8..56 to -4..28 and adding 4 gives 0..32. With deltas of at most 6,
            // edges stay within -6..38, inside the world that checkRegion demands.
            r = IRect(r.left / 2 + 4, r.top / 2 + 4, r.right / 2 + 4, r.bottom / 2 + 4);  // room to move in the world
            region.add(r);
        }
        // Empty, covered or merging rectangles can leave fewer than two members. A single member
        // follows another rule, where each edge simply moves by its delta.
        if (region.size() < 2)
            continue;
        const int dl = delta(rng), dt = delta(rng), dr = delta(rng), db = delta(rng);
        SCOPED_TRACE(::testing::Message() << "round " << round << " deltas " << dl << "," << dt << "," << dr << ","
                                          << db << " region " << region);
        const IRect movedBounds = region.bounds().adjusted(dl, dt, dr, db);
        Bitmap wanted;
        for (const IRect& m : region)
            wanted.fill(m.adjusted(dl, dt, dr, db), 1);
        region.adjust(dl, dt, dr, db);
        Bitmap painted;
        ASSERT_TRUE(checkRegion(region, painted));
        // Only missing cells count as errors. The result may cover more than the moved members,
        // because inward deltas do not shrink a member that lies inside the moved bounds.
        for (std::size_t i = 0; i < wanted.cells.size(); ++i)
            ASSERT_TRUE(!wanted.cells[i] || painted.cells[i]) << "a moved member is not covered";
        for (const IRect& m : region)
            ASSERT_TRUE(movedBounds.contains(m)) << m << " outside " << movedBounds;
    }
}
