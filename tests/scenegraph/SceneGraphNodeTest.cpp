// The scene-graph node base: what a layer change costs (CompareLayers), the
// mask and content caches brought up to date, taking part or not, effect
// nodes kept in step with the layer's records, and effects grown and applied.

#include "document/DocTestSupport.h"

#include "scenegraph/SceneGraphNode.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// Sets bits 2, 3, 4 and 13. It stays a raw word because the tests compare it directly with the
// entries of invalidMask as well as wrapping it in a ChannelSet.
constexpr std::uint32_t kRGBA = 0x201C;
const QSize kDocSize(200, 150);

// A node kind that only runs the shared steps.
class PlainNode : public cBaseNodeSG {
public:
    // A null layer is allowed and gives the node id 0. The pointer is raw, so whoever builds the
    // node has to keep the layer alive.
    explicit PlainNode(const Layer* l) : cBaseNodeSG(kRaster, l ? l->id() : 0) { layer = l; }

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int) override {
        if (previous) {
            // The caches are taken before the comparison, so that whatever CompareLayers marks
            // refers to the pixels this node now holds. The previous node is left without cache
            // levels.
            TakeCaches(*previous);
            CompareLayers(*previous, false);
        } else {
            InitCaches(format, size, profile);
        }
        // Runs on both paths, with previous passed on so that effect nodes and their caches can be
        // carried over. On a first build previous is null and there is nothing to carry.
        SyncEffects(format, size, profile, previous);
    }
    void Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) override {
        // Stays empty, since this kind has no changes of its own to add to what the mask and
        // content steps report.
        ChannelRegion own;
        UpdateMask(changes);
        // Without a layer an empty plane is passed, so a node built on null does not dereference
        // it here.
        UpdateContent(layer ? layer->GetData() : PixelPlane(), changes);
        CollectChanges(changes, own, parentVisible);
    }
    // Left empty because the tests call the evaluation steps, such as GrowForEffects and
    // ApplyEffects, directly.
    void Evaluate(LevelCache::Entry&, const ChannelRegion&, bool, IRect&, const AbortFlag&, EvaluationState*) override {
    }
};

PixelFormat rgba8() {
    return PixelFormat(ChannelSet(kRGBA), kTypeU8);
}

// A node set up and refreshed on layer, with nothing left dirty.
struct Fixture {
    // Owns the layer that node refers to by raw pointer.
    RasterLayer::ptr_t base;
    PlainNode node;
    explicit Fixture(RasterLayer::ptr_t l) : base(l), node(l.get()) {
        // No previous node, so this takes the InitCaches path. The refresh after it fills the
        // caches from the layer, and the marks both steps leave are cleared below, so a test sees
        // only what its own change caused.
        node.Setup(rgba8(), kDocSize, CMM::cProfile::ptr_t(), nullptr, 0);
        ChannelRegion changes;
        node.Refresh(changes, true, true, nullptr);
        node.CommitLayer();
        node.dirty = ChannelRegion();
        for (std::uint32_t& m : node.invalidMask)
            m = 0;
    }
    // The node now sees changed (a changed copy of base).
    int compare(const RasterLayer::ptr_t& changed, bool maskOnly = false) {
        // Holds the reference before node.layer gets the raw pointer. Without it, a layer passed
        // as a temporary would be gone once the call ends.
        keep = changed;
        node.layer = changed.get();
        // The node is compared with itself although its layer pointer has just been replaced, so
        // the old state has to come from what the node kept earlier, not from that pointer.
        return node.CompareLayers(node, maskOnly);
    }
    RasterLayer::ptr_t keep;
};

// The copy carries the same effect records as the original, which the rebuild test relies on to
// have a whole effect group kept.
RasterLayer::ptr_t copyOf(const RasterLayer::ptr_t& l) {
    return RasterLayer::ptr_t(l->Clone());
}

DataChannel::ptr_t maskChannel(int w, int h, std::uint8_t value) {
    DataChannel::ptr_t m(new DataChannel(w, h, kTypeU8));
    // The fill reads one sample through the pointer, so the type of value has to match kTypeU8.
    m->fill(IRect(0, 0, w, h), &value);
    return m;
}

std::vector<IRect> rectsOf(const Zelvo::Detail::RectRegion& r) {
    // Comparing the member rectangles is stricter than comparing bounds: two separate tiles and
    // one large rectangle around them would differ here.
    return r.members();
}

// Counts calls and leaves the planes untouched, so a test learns that an effect was composited but
// nothing about its pixels.
class CountingApplier : public LayerEffectApplier {
public:
    int calls = 0;
    void apply(PixelPlane&, const PixelPlane&, const Zelvo::Detail::RectRegion&, EvaluationState*) override { ++calls; }
};

class FakeEffect : public LayerEffect {
public:
    FakeEffect(std::uint32_t id, int group, int grow) : m_id(id), m_group(group), m_grow(grow) {}
    int group() const override { return m_group; }
    std::uint32_t id() const override { return m_id; }
    // Compares id and grow only. Two records that differ in group or in the disabled flag still
    // count as equal, and another effect class gives false through the failed cast.
    bool equals(const LayerEffect& o) const override {
        auto* f = dynamic_cast<const FakeEffect*>(&o);
        return f && f->m_id == m_id && f->m_grow == m_grow;
    }
    IRect extent(float scale, const IRect& r) const override {
        // The grown distance is truncated to whole pixels: a grow of 3 at scale 0.5 gives 1, a
        // grow of 8 at scale 1 gives 8.
        const int g = int(m_grow * scale);
        return r.adjusted(-g, -g, g, g);
    }
    void render(const Zelvo::Detail::RectRegion& rects, float, const DataChannel&, PixelPlane&,
                const std::atomic<std::uint32_t>&, EvaluationState*) override {
        ++renders;
        // Keeps the bounds of the last call only, so separate rectangles appear as one.
        rendered = rects.bounds();
    }
    LayerEffectApplier::ptr_t applier() const override { return m_applier; }

    int renders = 0;
    IRect rendered;
    // One applier lives as long as the effect and is handed out on each applier() call, so its
    // count adds up over several passes.
    CountedPtr<CountingApplier> m_applier{new CountingApplier()};

private:
    std::uint32_t m_id;
    int m_group;
    int m_grow;
};

} // namespace

TEST(SceneGraphNodeCompare, WhatALayerChangeCosts) {
    struct Row {
        const char* name;
        std::function<void(RasterLayer&)> change;
        int result;
        bool allDirty;
        std::uint32_t invalid[3]; // -1, -2, -3
    };
    const std::uint32_t all = kRGBA;
    const std::vector<Row> rows = {
        {"moved", [](RasterLayer& l) { l.SetPosition(IPoint(5, 6)); }, 0, true, {0, 0, 0}},
        {"opacity",
         [](RasterLayer& l) {
             LayerCombiner::ptr_t c(new LayerCombiner());
             c->SetOpacity(0.5f);
             l.SetCombiner(c);
         },
         0,
         false,
         {0, all, 0}},
        {"dissolve",
         [](RasterLayer& l) {
             LayerCombiner::ptr_t c(new LayerCombiner());
             c->SetMode(LayerCombiner::kDissolve);
             l.SetCombiner(c);
         },
         0,
         false,
         {0, 0, all}},
        {"pass through",
         [](RasterLayer& l) {
             LayerCombiner::ptr_t c(new LayerCombiner());
             c->SetMode(LayerCombiner::kPassThrough);
             l.SetCombiner(c);
         },
         0,
         false,
         {all, 0, 0}},
        {"equal combiner",
         [](RasterLayer& l) { l.SetCombiner(LayerCombiner::ptr_t(new LayerCombiner())); },
         0,
         false,
         {0, 0, 0}},
        {"blend-if",
         [](RasterLayer& l) {
             // One changed range is enough to make the filter differ from identity, which the
             // Helpers test checks with another index.
             LayerCombinerFilter::ptr_t f(new LayerCombinerFilter());
             f->ranges[0] = 10;
             l.SetCombinerFilter(f);
         },
         0,
         false,
         {0, 0, all}},
        {"channel mask", [](RasterLayer& l) { l.SetChannelMask(kRGBA & ~0x10u); }, 0, false, {0, 0x10, 0}},
        {"effect added", [](RasterLayer& l) { l.effects().push_back(new FakeEffect(1, 0, 3)); }, 0, false, {all, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new fixture for each row, because the marks of one change would otherwise add up with
        // those of the next.
        Fixture f(makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80));
        // Set before the copy is made, so the "equal combiner" row swaps one default combiner for
        // another: different objects with equal values, which must cost nothing.
        f.base->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
        RasterLayer::ptr_t changed = copyOf(f.base);
        row.change(*changed);
        EXPECT_EQ(f.compare(changed), row.result);
        if (row.allDirty) {
            EXPECT_EQ(f.node.dirty.mask(), ChannelSet(kRGBA));
            // The move dirties the whole 200 x 150 level, not just the union of the old and new
            // layer rectangles.
            EXPECT_EQ(rectsOf(f.node.dirty.colorRects()), std::vector<IRect>({IRect(0, 0, 200, 150)}));
        } else {
            EXPECT_TRUE(f.node.dirty.isEmpty());
        }
        // Index i stands for level -(i + 1), so invalidMask[0] belongs to -1.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(f.node.invalidMask[i], row.invalid[i]) << i;
    }

    // The same object: nothing, the caches stay.
    Fixture f(makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80));
    // The address is kept, not the pixels: the check below fails even if the channel is rebuilt
    // with equal content.
    const DataChannel* cached = f.node.contentCache.entry(0).plane().channel(kChannelRed);
    EXPECT_EQ(f.compare(f.base), -1);
    EXPECT_TRUE(f.node.dirty.isEmpty());
    EXPECT_EQ(f.node.contentCache.entry(0).plane().channel(kChannelRed), cached);
}

TEST(SceneGraphNodeCompare, MaskChangesDirtyTheTilesThatDiffer) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    l->SetMask(maskChannel(128, 128, 200));
    l->SetMaskPosition(IPoint(10, 20));
    Fixture f(l);

    // A shared copy with one pixel changed in the first tile.
    RasterLayer::ptr_t changed = copyOf(l);
    DataChannel::ptr_t m(new DataChannel(*l->mask()));
    const std::uint8_t v = 7;
    // Right and bottom are exclusive, so this covers the single pixel (3, 4).
    m->fill(IRect(3, 4, 4, 5), &v);
    changed->SetMask(m);
    EXPECT_EQ(f.compare(changed, true), 1);
    EXPECT_EQ(f.node.dirty.mask(), ChannelSet::of(kChannelMask));
    // The differing tile is 64 x 64 at the mask's origin. Moved by the mask position (10, 20) it
    // becomes (10, 20, 74, 84) in level coordinates.
    EXPECT_EQ(rectsOf(f.node.dirty.group(2)), std::vector<IRect>({IRect(10, 20, 74, 84)}));

    // An equal copy: nothing.
    Fixture g(l);
    RasterLayer::ptr_t same = copyOf(l);
    // A different channel object with the same samples. Object identity alone must not count as a
    // change.
    same->SetMask(DataChannel::ptr_t(new DataChannel(*l->mask())));
    EXPECT_EQ(g.compare(same, true), -1);
    EXPECT_TRUE(g.node.dirty.isEmpty());

    // A moved mask: the whole level in channel 14, reported as Alpha.
    Fixture h(l);
    RasterLayer::ptr_t moved = copyOf(l);
    moved->SetMaskPosition(IPoint(0, 0));
    EXPECT_EQ(h.compare(moved, true), 1);
    EXPECT_EQ(rectsOf(h.node.dirty.group(2)), std::vector<IRect>({IRect(0, 0, 200, 150)}));
    ChannelRegion changes;
    h.node.Refresh(changes, true, false, nullptr);
    EXPECT_EQ(changes.group(1).bounds(), IRect(0, 0, 200, 150));
    EXPECT_EQ(sampleAt(*h.node.maskCache.entry(0).plane().channel(kChannelMask), 0, 0), 200);
    // The 128 x 128 mask now starts at the origin, so (130, 130) lies just outside it and reads 0,
    // while (0, 0) reads the fill value 200.
    EXPECT_EQ(sampleAt(*h.node.maskCache.entry(0).plane().channel(kChannelMask), 130, 130), 0);
}

TEST(SceneGraphNodeUpdate, ContentIsPlacedAndShrinkingClearsTheUncoveredAlpha) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    l->SetPosition(IPoint(30, 10));
    Fixture f(l);
    EXPECT_EQ(f.node.contentRect, IRect(30, 10, 130, 90));
    const PixelPlane& cached = f.node.contentCache.entry(0).plane();
    // The cache is addressed in level coordinates and the layer's data in its own: (37, 19) in the
    // cache is (7, 9) in the layer.
    EXPECT_EQ(sampleAt(*cached.channel(kChannelRed), 30 + 7, 10 + 9),
              sampleAt(*l->GetData().channel(kChannelRed), 7, 9));
    // The last covered pixel, since the content rectangle ends before 130 and 90. The next check
    // reads the pixel just left of the content.
    EXPECT_EQ(sampleAt(*cached.channel(kChannelAlpha), 129, 89), 255);
    EXPECT_EQ(sampleAt(*cached.channel(kChannelAlpha), 29, 10), 0);

    RasterLayer::ptr_t shrunk = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 50, 40);
    shrunk->SetPosition(IPoint(30, 10));
    f.keep = shrunk;
    f.node.layer = shrunk.get();
    // Only the new, smaller rectangle is marked, and no comparison runs. The strip that is no
    // longer covered has to be found by the refresh itself, from the content rectangle of the
    // previous one.
    f.node.AddDirtyRect(ChannelSet(kRGBA), IRect(30, 10, 80, 50));
    ChannelRegion changes;
    f.node.Refresh(changes, true, false, nullptr);
    EXPECT_EQ(f.node.contentRect, IRect(30, 10, 80, 50));
    EXPECT_EQ(sampleAt(*f.node.contentCache.entry(0).plane().channel(kChannelAlpha), 100, 60), 0);
    EXPECT_EQ(sampleAt(*f.node.contentCache.entry(0).plane().channel(kChannelAlpha), 79, 49), 255);
    EXPECT_TRUE(changes.mask().contains(kChannelAlpha));
    // Spans the old content rectangle, not the new one: the area given up between (80, 50) and
    // (130, 90) needs recompositing as well.
    EXPECT_EQ(changes.group(1).bounds(), IRect(30, 10, 130, 90));
    // Where alpha changed, the colour is recomposited too.
    EXPECT_EQ(changes.colorRects().bounds(), IRect(30, 10, 130, 90));
}

TEST(SceneGraphNodeUpdate, RemovingTheMaskReportsAlphaOverTheLevel) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    l->SetMask(maskChannel(100, 80, 255));
    Fixture f(l);
    // Without a filled mask cache to begin with, the later check that it has no levels would prove
    // nothing.
    ASSERT_GT(f.node.maskCache.levels(), 0);
    RasterLayer::ptr_t bare = copyOf(l);
    bare->SetMask(DataChannel::ptr_t());
    // The ordinary comparison does not count the missing mask as dirtying. It also leaves the old
    // state in place, so the mask-only comparison after it still finds the difference.
    EXPECT_EQ(f.compare(bare), 0);
    EXPECT_EQ(f.compare(bare, true), 1);
    ChannelRegion changes;
    f.node.Refresh(changes, true, false, nullptr);
    EXPECT_EQ(changes.group(1).bounds(), IRect(0, 0, 200, 150));
    EXPECT_EQ(f.node.maskCache.levels(), 0);
    EXPECT_TRUE(f.node.maskRect.isEmpty());
}

TEST(SceneGraphNodeUpdate, HidingAndShowingReportTheContentRectAsAlpha) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 60, 40);
    l->SetPosition(IPoint(64, 64));
    Fixture f(l);
    // Clears the stale marks left by setup, so that any found after the loop come from hiding or
    // showing.
    f.node.outputCache.clearRegions();
    // The order matters: the fixture leaves the node taking part, so hiding comes first and both
    // steps are real changes.
    for (bool visible : {false, true}) {
        ChannelRegion changes;
        f.node.Refresh(changes, visible, false, nullptr);
        EXPECT_EQ(f.node.takesPart, visible ? 1 : 0);
        EXPECT_EQ(changes.group(1).bounds(), IRect(64, 64, 124, 104)) << visible;
        EXPECT_TRUE(changes.colorRects().isEmpty()) << visible;
    }
    // Shown again, the cached output is used as it is.
    EXPECT_TRUE(f.node.outputCache.entry(0).stale().isEmpty());
    // A hidden parent hides the node as well.
    ChannelRegion changes;
    f.node.Refresh(changes, false, false, nullptr);
    EXPECT_EQ(f.node.takesPart, 0);
}

TEST(SceneGraphNodeEffects, NodesFollowTheRecordsAndGrowAndApply) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    CountedPtr<FakeEffect> shadow(new FakeEffect(7, 0, 8)), glow(new FakeEffect(9, 2, 4));
    // The records are added before the fixture is built, since the effect nodes are created during
    // its Setup.
    l->effects().push_back(shadow.get());
    l->effects().push_back(glow.get());
    Fixture f(l);
    ASSERT_EQ(f.node.effects[0].size(), 1u);
    ASSERT_EQ(f.node.effects[2].size(), 1u);
    EXPECT_EQ(f.node.effects[0][0]->id, 7u);
    EXPECT_EQ(f.node.effects[0][0]->record.get(), shadow.get());
    EXPECT_EQ(f.node.effects[0][0]->cache.baseSize(), cBaseNodeSG::kCacheBaseSize);

    // Every enabled extent, clipped to the level.
    f.node.outputCache.invalidateAll(ChannelSet(kRGBA));
    IRect grown(10, 10, 20, 20);
    f.node.GrowForEffects(0, IRect(10, 10, 20, 20), grown);
    // The shadow grows the request by 8 to (2, 2, 28, 28). The glow's 4 gives (6, 6, 24, 24),
    // which lies inside it.
    EXPECT_EQ(grown, IRect(2, 2, 28, 28));
    EXPECT_EQ(f.node.effectMargin.bounds(), IRect(2, 2, 28, 28));
    // The margin is the frame around the request without the request itself, so its bounds equal
    // the grown rectangle although the two do not overlap.
    EXPECT_FALSE(rectListIntersects(f.node.effectMargin, IRect(10, 10, 20, 20)));
    grown = IRect(0, 0, 4, 4);
    f.node.GrowForEffects(0, IRect(0, 0, 4, 4), grown);
    // Growing by 8 would give (-8, -8, 12, 12); the negative part is cut off at the level's edge.
    EXPECT_EQ(grown, IRect(0, 0, 12, 12));

    // Applying renders the stale part of the request and composites it.
    LevelCache::Entry& out = f.node.outputCache.entry(0);
    LevelCache graph(rgba8(), kDocSize, CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize);
    ChannelRegion request;
    request.set(ChannelSet(kRGBA), IRect(0, 0, 32, 32));
    std::atomic<std::uint32_t> abort{0};
    // Drops the margin left by the GrowForEffects calls above, so that it does not carry into this
    // pass.
    f.node.effectMargin.clear();
    f.node.ApplyEffects(0, 2, graph.entry(0), request, out, abort, nullptr);
    EXPECT_EQ(shadow->renders, 1);
    EXPECT_EQ(glow->renders, 1);
    EXPECT_EQ(shadow->m_applier->calls, 1);
    // Limited to the request, so the rest of the effect cache stays stale. The abort check further
    // down relies on that for (40, 40, 60, 60).
    EXPECT_EQ(shadow->rendered, IRect(0, 0, 32, 32));
    // Rendered once: no longer stale there.
    f.node.ApplyEffects(0, 2, graph.entry(0), request, out, abort, nullptr);
    EXPECT_EQ(shadow->renders, 1);
    // An abort stops before any effect and leaves the stale regions.
    request.set(ChannelSet(kRGBA), IRect(40, 40, 60, 60));
    abort = 1;
    f.node.ApplyEffects(0, 2, graph.entry(0), request, out, abort, nullptr);
    EXPECT_EQ(shadow->renders, 1);
    EXPECT_TRUE(rectListIntersects(f.node.effects[0][0]->cache.entry(0).stale().colorRects(), IRect(40, 40, 60, 60)));

    // A disabled record drops out at the next refresh.
    RasterLayer::ptr_t off = copyOf(l);
    // Same id, group and grow as the first shadow, so equals() sees no difference; the disabled
    // flag has to be noticed separately.
    CountedPtr<FakeEffect> shadowOff(new FakeEffect(7, 0, 8));
    shadowOff->disabled = 1;
    off->effects() = {shadowOff.get(), glow.get()};
    f.compare(off);
    ChannelRegion changes;
    EXPECT_EQ(f.node.CollectChanges(changes, changes, true), 1);
    EXPECT_EQ(f.node.effects[0][0]->disabled, 1);
    // The effect node stays in its group, marked as disabled, but lets go of the record. Code that
    // walks the groups has to expect a null record.
    EXPECT_FALSE(f.node.effects[0][0]->record);
}

TEST(SceneGraphNodeEffects, WithoutEffectsGrownStays) {
    Fixture f(makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80));
    f.node.outputCache.invalidateAll(ChannelSet(kRGBA));
    IRect grown(1, 2, 3, 4);
    f.node.GrowForEffects(0, IRect(1, 2, 3, 4), grown);
    EXPECT_EQ(grown, IRect(1, 2, 3, 4));
    EXPECT_TRUE(f.node.effectMargin.isEmpty());
}

TEST(SceneGraphNodeSetup, ANewBuildTakesOverThePreviousCaches) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    Fixture f(l);
    const DataChannel* cached = f.node.contentCache.entry(0).plane().channel(kChannelRed);
    PlainNode next(l.get());
    next.Setup(rgba8(), kDocSize, CMM::cProfile::ptr_t(), &f.node, 0);
    EXPECT_EQ(next.contentCache.entry(0).plane().channel(kChannelRed), cached);
    EXPECT_TRUE(next.dirty.isEmpty());
    // The previous node gives its caches up and cannot render from them afterwards.
    EXPECT_EQ(f.node.contentCache.levels(), 0);
    // A previous node whose layer is gone: everything is dirty.
    PlainNode orphan(nullptr);
    PlainNode fresh(l.get());
    fresh.InitCaches(rgba8(), kDocSize, CMM::cProfile::ptr_t());
    // Cleared so that the dirty region checked below can only come from CompareLayers.
    fresh.dirty = ChannelRegion();
    EXPECT_EQ(fresh.CompareLayers(orphan, false), 1);
    EXPECT_EQ(fresh.dirty.colorRects().bounds(), IRect(0, 0, 200, 150));
}

TEST(SceneGraphNodeRegions, Helpers) {
    Zelvo::Detail::RectRegion r(IRect(0, 0, 10, 10));
    OffsetRects(r, IPoint(5, -2));
    EXPECT_EQ(r.bounds(), IRect(5, -2, 15, 8));
    ChannelRegion region;
    AddRectsToChannel(region, kChannelRed, r);
    AddRectsToChannel(region, kChannelExtra, Zelvo::Detail::RectRegion(IRect(50, 50, 60, 60)));
    EXPECT_EQ(UnionOfChannels(region, ChannelSet(0x10000)).bounds(), IRect(50, 50, 60, 60));
    EXPECT_EQ(UnionOfChannels(region, ChannelSet(kStandardChannelsMask)).bounds(), IRect(5, -2, 60, 60));
    // Returns whether anything was removed. The second identical call finds nothing left and
    // returns false, and a channel without rectangles drops out of the mask.
    EXPECT_TRUE(SubtractRects(region, ChannelSet(0x10000), Zelvo::Detail::RectRegion(IRect(0, 0, 100, 100))));
    EXPECT_FALSE(region.mask().contains(kChannelExtra));
    EXPECT_FALSE(SubtractRects(region, ChannelSet(0x10000), Zelvo::Detail::RectRegion(IRect(0, 0, 100, 100))));
    EXPECT_EQ(ClipRect(IRect(0, 0, 10, 10), IRect(5, 5, 20, 20)), IRect(5, 5, 10, 10));
    // A missing filter counts as identity, just like one with default ranges, so callers need no
    // null check of their own.
    EXPECT_TRUE(IsIdentityFilter(nullptr));
    LayerCombinerFilter f;
    EXPECT_TRUE(IsIdentityFilter(&f));
    f.ranges[7] = 1;
    EXPECT_FALSE(IsIdentityFilter(&f));
    EXPECT_EQ(ProfileOfCache(LevelCache()), CMM::cProfile::ptr_t());
}

TEST(SceneGraphNodeEffects, ARebuildKeepsTheEffectCachesByIdAndKeptGroupsTheirNodes) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 100, 80);
    CountedPtr<FakeEffect> a(new FakeEffect(7, 0, 8)), b(new FakeEffect(9, 0, 4));
    l->effects() = {a.get(), b.get()};
    Fixture f(l);
    // Taken at index 1, where b sits in this order. After the swap the same channel address is
    // expected at index 0.
    const DataChannel* cacheOfB = f.node.effects[0][1]->cache.entry(0).plane().channel(kChannelRed);
    const cEffectNodeSG* nodeOfA = f.node.effects[0][0].get();

    // A new layer version holding the same records: the group is kept whole.
    RasterLayer::ptr_t same = copyOf(l);
    PlainNode next(same.get());
    next.Setup(rgba8(), kDocSize, CMM::cProfile::ptr_t(), &f.node, 0);
    ASSERT_EQ(next.effects[0].size(), 2u);
    EXPECT_EQ(next.effects[0][0].get(), nodeOfA);
    EXPECT_EQ(next.invalidMask[cBaseNodeSG::kInvalidAll], 0u);

    // The records swapped: new nodes, each taking the cache of its id.
    RasterLayer::ptr_t swapped = copyOf(l);
    swapped->effects() = {b.get(), a.get()};
    PlainNode third(swapped.get());
    // Built on next, not on f, because next has already taken over the caches of f.
    third.Setup(rgba8(), kDocSize, CMM::cProfile::ptr_t(), &next, 0);
    ASSERT_EQ(third.effects[0].size(), 2u);
    EXPECT_EQ(third.effects[0][0]->id, 9u);
    EXPECT_EQ(third.effects[0][0]->cache.entry(0).plane().channel(kChannelRed), cacheOfB);
    EXPECT_NE(third.effects[0][1].get(), nodeOfA);
    // The same two records in another order still invalidate all channels, although the caches
    // themselves are kept.
    EXPECT_EQ(third.invalidMask[cBaseNodeSG::kInvalidAll], kRGBA);
}

TEST(SceneGraphNodeUpdate, InvalidationLevelsBecomeRegionsAtTheNextRefresh) {
    RasterLayer::ptr_t l = makeRaster(3, ChannelSet(kRGBA), kTypeU8, 60, 40);
    l->SetPosition(IPoint(10, 10));
    struct Row {
        int level;
        IRect changed; // what the graph recomposites
        // With level -2 the graph recomposites the content rectangle while the node's own output
        // stays valid. Level -3 covers the same area but also has the output rendered again.
        IRect stale;   // where the node's own output must be re-rendered
    } rows[] = {
        {-2, IRect(10, 10, 70, 50), IRect()},
        {-3, IRect(10, 10, 70, 50), IRect(10, 10, 70, 50)},
        {-1, IRect(0, 0, 200, 150), IRect(0, 0, 200, 150)},
        {-4, IRect(0, 0, 200, 150), IRect(0, 0, 200, 150)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        Fixture f(l);
        // Has to come before Invalidate, otherwise stale marks from setup would hide what the
        // level itself causes.
        f.node.outputCache.clearRegions();
        f.node.Invalidate(ChannelSet(kRGBA), row.level);
        ChannelRegion changes;
        f.node.Refresh(changes, true, false, nullptr);
        EXPECT_EQ(changes.colorRects().bounds(), row.changed);
        // The cache widens stale marks onto its grain.
        const IRect stale = f.node.outputCache.entry(0).stale().colorRects().bounds();
        if (row.stale.isEmpty()) {
            EXPECT_TRUE(stale.isEmpty());
        } else
            EXPECT_TRUE(stale.contains(row.stale)) << stale.left << "," << stale.top << "," << stale.right;
        // The refresh uses the marks up; if one stayed set, each later refresh would report the
        // same area again.
        for (std::uint32_t m : f.node.invalidMask)
            EXPECT_EQ(m, 0u);
    }
}
