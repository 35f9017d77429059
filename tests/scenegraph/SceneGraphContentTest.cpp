// The content nodes and the anchor: a layer's pixels reach the backdrop at
// every level through mask, Dissolve and the combiner; a rebuilt node finds
// the tiles that changed; an anchor restores its snapshot when nothing below
// it changed.

#include "document/DocTestSupport.h"
#include "SceneGraphTestNodes.h"

#include "scenegraph/SceneGraphContent.h"
#include "scenegraph/SceneGraphGroupNodes.h"
#include "pixel/PlaneCopy.h"
#include "base/JobsPool.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// Drives content, anchor and group nodes directly, without the scene graph that would normally run
// them, and compares the pixels and stale regions they leave. A test gives a node its layer, calls
// Setup (with the previous node when it stands for a rebuild), then Refresh to collect changes,
// then Evaluate to composite one level onto a backdrop. Refresh marks what is stale in the node's
// outputCache and Evaluate computes it, so that cache is the state carried from one pass to the
// next. The order matters: a change takes effect in Evaluate after a Refresh has seen it.
constexpr std::uint32_t kRGBA = 0x201C;
// Wide enough for the caches to keep three levels.
const QSize kDoc(1100, 300);

// The row stride handed to getData is exactly one row of the rect, so the buffer holds no padding.
// Two rects of equal size therefore compare byte for byte even when they lie at different
// positions, as a layer's area and its place in the document do.
std::vector<unsigned char> bytesOf(const DataChannel& c, const IRect& r) {
    const std::size_t es = elementSize(c.type());
    std::vector<unsigned char> out(std::size_t(r.width()) * std::size_t(r.height()) * es);
    getData(c, r, out.data(), std::uint32_t(std::size_t(r.width()) * es));
    return out;
}

// Every channel of the mask equal over rect, byte for byte.
void expectSamePixels(const PixelPlane& a, const PixelPlane& b, ChannelSet mask, const IRect& r) {
    for (ChannelId id : mask) {
        SCOPED_TRACE(id);
        // A missing channel ends this helper but not the calling test, because ASSERT returns from
        // the function it stands in.
        ASSERT_TRUE(a.channel(id) && b.channel(id));
        EXPECT_TRUE(bytesOf(*a.channel(id), r) == bytesOf(*b.channel(id), r));
    }
}

// One rect is set for every channel of the mask, colours and alpha alike.
ChannelRegion requestOf(ChannelSet mask, const IRect& r) {
    ChannelRegion region;
    region.set(mask, r);
    return region;
}

// The graph's side of a pass: a backdrop per level, the node composited onto it.
struct Backdrop {
    LevelCache levels;
    Backdrop(ChannelType type, const QSize& size = kDoc)
        : levels(PixelFormat(ChannelSet(kRGBA), type), size, CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize) {}
    PixelPlane& plane(int level) { return levels.entry(level).plane(); }
    // Asks for the whole plane of the level and returns the area the node reports as drawn, which
    // stays empty when it contributed nothing. Without an abort flag from the caller a local one
    // at 0 stands in. Pass first as true when the node is the first one composited onto this
    // backdrop in the pass.
    IRect evaluate(cBaseNodeSG& node, int level, bool first = true, AbortFlag* abort = nullptr) {
        AbortFlag none{0};
        IRect done;
        node.Evaluate(levels.entry(level), requestOf(ChannelSet(kRGBA), plane(level).rect()), first, done,
                      abort ? *abort : none, nullptr);
        return done;
    }
    // Every channel of every level to one 8-bit value (8-bit backdrops only).
    void fill(std::uint8_t value) {
        // fill reads one element of the channel's own type through the pointer. On a 16-bit or
        // float channel it would read past this single byte, hence the limit to 8-bit backdrops.
        for (int k = 0; k < levels.levels(); ++k)
            for (ChannelId id : ChannelSet(kRGBA))
                plane(k).channelForWrite(id)->fill(plane(k).rect(), &value);
    }
};

template <class Node = cRasterLayerSG>
struct NodeOn {
    // node.layer is a raw pointer, so this counted pointer keeps the layer alive. It is declared
    // before the node and is therefore destroyed after it.
    Layer::ptr_t layer;
    Node node;
    NodeOn(const Layer::ptr_t& l, ChannelType type, const QSize& size = kDoc) : layer(l), node(l->id()) {
        node.layer = l.get();
        node.Setup(PixelFormat(ChannelSet(kRGBA), type), size, CMM::cProfile::ptr_t(), nullptr, 0);
        refresh();
    }
    // Returns what the node reports as changed, then commits the layer as the state to compare
    // with next time. A second call with nothing altered gives an empty region, which the anchor
    // test relies on.
    ChannelRegion refresh(bool visible = true) {
        ChannelRegion changes;
        node.Refresh(changes, visible, true, nullptr);
        node.CommitLayer();
        return changes;
    }
};

LayerCombiner::ptr_t combinerOf(std::uint32_t mode, float opacity) {
    LayerCombiner::ptr_t c(new LayerCombiner());
    c->SetMode(mode);
    c->SetOpacity(opacity);
    return c;
}

// A raster layer whose alpha falls off towards the right (not opaque, not
// uniform), with a Normal combiner.
RasterLayer::ptr_t translucentRaster(std::uint32_t id, ChannelType type, int w, int h) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(kRGBA), type, w, h);
    // The alpha is written to a copy of the plane that SetData then installs, so the plane made by
    // makeRaster is not modified in place.
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    DataChannel* a = plane->channelForWrite(kChannelAlpha);
    for (int x = 0; x < w; x += 8) {
        // Alpha falls in strips 8 pixels wide. With w = 300 the first strip gets 255 and the last,
        // at x = 296, gets 255 - 197 = 58. As x stays below w, the value never drops under 56, so
        // no pixel is fully transparent.
        const std::uint8_t a8 = std::uint8_t(255 - (x * 200 / w));
        // 257 maps the 8-bit range exactly onto 16 bits (255 * 257 = 65535), so every element type
        // carries the same fraction of full alpha.
        const std::uint16_t a16 = std::uint16_t(a8 * 257);
        const float af = a8 / 255.0f;
        const void* v = type == kTypeU8    ? static_cast<const void*>(&a8)
                        : type == kTypeU16 ? static_cast<const void*>(&a16)
                                           : static_cast<const void*>(&af);
        // The last strip is cut at the layer's edge: with w = 300 it covers 296 to 300.
        a->fill(IRect(x, 0, std::min(w, x + 8), h), v);
    }
    l->SetData(plane);
    l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    return l;
}

DataChannel::ptr_t maskOf(int w, int h, std::uint8_t value) {
    DataChannel::ptr_t m(new DataChannel(w, h, kTypeU8));
    m->fill(IRect(0, 0, w, h), &value);
    return m;
}

} // namespace

TEST(SceneGraphContent, AnOpaqueLayerOverAZeroBackdropIsTheLayerAtEveryLevel) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), type, kDoc.width(), kDoc.height());
        l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
        NodeOn<> n(l, type);
        // Level 2 is asked for below, so the cache has to hold at least levels 0, 1 and 2.
        ASSERT_GE(n.node.outputCache.levels(), 3);

        // The reference reductions of the layer's own plane.
        PlainLevelCache reference(PixelFormat(ChannelSet(kRGBA), type), kDoc, CMM::cProfile::ptr_t(),
                                  cBaseNodeSG::kCacheBaseSize);
        copyData(reference.entry(0).plane(), *l->plane(), ChannelSet(kRGBA), l->plane()->rect(), IPoint());
        // The pixels were copied straight into level 0. Marking their area stale is what makes the
        // refresh of level 2 further down reduce them instead of returning an empty plane.
        reference.invalidate(RectRegion(l->plane()->rect()), ChannelSet(kRGBA), true);

        Backdrop backdrop(type);
        for (int level : {0, 2}) {
            SCOPED_TRACE(level);
            const IRect all = backdrop.plane(level).rect();
            EXPECT_EQ(backdrop.evaluate(n.node, level), all);
            reference.entry(level).refresh(all, ChannelSet(kRGBA));
            expectSamePixels(backdrop.plane(level), reference.entry(level).plane(), ChannelSet(kRGBA), all);
            // Computed once: nothing stale is left where it was asked for.
            EXPECT_TRUE(n.node.outputCache.entry(level).stale().isEmpty());
        }
    }
}

TEST(SceneGraphContent, PlacementVisibilityAndTransparency) {
    struct Row {
        const char* name;
        IPoint position;
        bool visible;
        bool transparent;
        // The area Evaluate should report, in document coordinates. A 100 x 80 layer at (10, 20)
        // ends at (110, 100). At (1050, 250) it would end at (1150, 330), which the 1100 x 300
        // document cuts to (1100, 300). Layers that draw nothing report an empty rect.
        IRect done;
    };
    const Row rows[] = {
        {"placed", IPoint(10, 20), true, false, IRect(10, 20, 110, 100)},
        {"clipped to the document", IPoint(1050, 250), true, false, IRect(1050, 250, 1100, 300)},
        {"hidden", IPoint(10, 20), false, false, IRect()},
        {"no alpha anywhere", IPoint(10, 20), true, true, IRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 100, 80);
        l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
        l->SetPosition(row.position);
        if (!row.visible)
            l->SetFlags(l->flags() & ~Layer::kVisible);
        if (row.transparent) {
            PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
            // A null value fills with zero, so the layer is visible but has no pixel that could
            // show.
            plane->channelForWrite(kChannelAlpha)->fill(plane->rect(), nullptr);
            l->SetData(plane);
        }
        NodeOn<> n(l, kTypeU8);
        Backdrop backdrop(kTypeU8);
        backdrop.fill(77);
        // Filled like the other backdrop but never evaluated, so it shows what the pixels outside
        // the layer must still be.
        Backdrop untouched(kTypeU8);
        untouched.fill(77);

        EXPECT_EQ(backdrop.evaluate(n.node, 0), row.done);
        const IRect all = backdrop.plane(0).rect();
        if (row.done.isEmpty()) {
            expectSamePixels(backdrop.plane(0), untouched.plane(0), ChannelSet(kRGBA), all);
            continue;
        }
        // Inside, the layer; outside, the backdrop as it was.
        const IRect inLayer = row.done.translated(-row.position.x, -row.position.y);
        for (ChannelId id : ChannelSet(kRGBA))
            EXPECT_TRUE(bytesOf(*backdrop.plane(0).channel(id), row.done) == bytesOf(*l->plane()->channel(id), inLayer))
                << id;
        RectRegion outside(all);
        outside.subtract(row.done);
        for (const IRect& r : outside)
            expectSamePixels(backdrop.plane(0), untouched.plane(0), ChannelSet(kRGBA), r);
    }
}

// The two extremes have exact answers free of rounding: 255 has to equal the same layer without a
// mask, and 0 has to leave the backdrop alone. The mask is as large as the layer, so no pixel lies
// outside it.
TEST(SceneGraphContent, TheLayerMaskWeightsTheAlpha) {
    struct Row {
        std::uint8_t mask;
        bool keepsBackdrop; // else equal to the unmasked layer
    };
    for (const Row row : {Row{255, false}, Row{0, true}}) {
        SCOPED_TRACE(int(row.mask));
        RasterLayer::ptr_t plain = translucentRaster(4, kTypeU8, 300, 200);
        RasterLayer::ptr_t masked(plain->Clone());
        masked->SetMask(maskOf(300, 200, row.mask));
        // A mask counts when the layer's channel mask has the mask bit as well. Without this line
        // the row with 0 would draw the layer unmasked and fail, while the row with 255 would pass
        // and hide the mistake.
        masked->SetChannelMask(kRGBA | Layer::kMaskBit);
        NodeOn<> withMask(masked, kTypeU8);
        NodeOn<> without(plain, kTypeU8);

        Backdrop a(kTypeU8), b(kTypeU8), start(kTypeU8);
        for (Backdrop* d : {&a, &b, &start})
            d->fill(40);
        for (int level : {0, 1}) {
            a.evaluate(withMask.node, level);
            b.evaluate(without.node, level);
            // start is filled but never evaluated, so it keeps 40 at every level. The reference is
            // const and plane() is not, which is why the planes are reached through levels here.
            const Backdrop& expected = row.keepsBackdrop ? start : b;
            expectSamePixels(a.levels.entry(level).plane(), expected.levels.entry(level).plane(), ChannelSet(kRGBA),
                             a.plane(level).rect());
        }
    }
}

// The choice of dropped pixels must depend neither on the node object nor on the pass. Two nodes
// over one layer are compared first, then one node with itself after it has been made to compute
// again.
TEST(SceneGraphContent, DissolveDropsTheSamePixelsEveryPass) {
    RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 256, 128);
    l->SetCombiner(combinerOf(LayerCombiner::kDissolve, 0.5f));
    NodeOn<> one(l, kTypeU8);
    NodeOn<> other(l, kTypeU8);

    Backdrop first(kTypeU8), second(kTypeU8), again(kTypeU8);
    first.evaluate(one.node, 0);
    second.evaluate(other.node, 0);
    // The same node computes its output anew after an invalidation.
    one.node.Invalidate(ChannelSet(kRGBA), cBaseNodeSG::kLevelContent);
    one.refresh();
    // Guards the third evaluation: if nothing were stale, the node could hand back its cached
    // pixels and the comparison would prove nothing.
    ASSERT_FALSE(one.node.outputCache.entry(0).stale().isEmpty());
    again.evaluate(one.node, 0);

    const IRect r(0, 0, 256, 128);
    expectSamePixels(first.plane(0), second.plane(0), ChannelSet(kRGBA), r);
    expectSamePixels(first.plane(0), again.plane(0), ChannelSet(kRGBA), r);
    // Some pixels dropped, some kept.
    const std::vector<unsigned char> alpha = bytesOf(*first.plane(0).channel(kChannelAlpha), r);
    // The backdrop starts at zero and the layer is opaque, so alpha 0 marks a dropped pixel. Of
    // 32768 pixels at opacity 0.5 about 16384 should go; the test accepts anything between 8192
    // and 24576, which rules out all or nothing without fixing the pattern.
    const auto dropped = std::count(alpha.begin(), alpha.end(), 0);
    EXPECT_GT(dropped, long(alpha.size() / 4));
    EXPECT_LT(dropped, long(alpha.size() * 3 / 4));
}

TEST(SceneGraphContent, ARebuiltNodeFindsTheTilesThatChanged) {
    RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 200, 150);
    l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    l->SetPosition(IPoint(10, 20));

    struct Row {
        const char* name;
        bool changePixel;
        // In document coordinates and in whole tiles of the layer. Pixel (5, 6) lies in the
        // layer's tile (0, 0, 64, 64), which the position (10, 20) moves to (10, 20, 74, 84).
        std::vector<IRect> dirty;
    };
    const Row rows[] = {
        {"equal copy", false, {}},
        {"one pixel in the first tile", true, {IRect(10, 20, 74, 84)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        NodeOn<> previous(l, kTypeU8);
        Backdrop backdrop(kTypeU8);
        backdrop.evaluate(previous.node, 0);

        // A new layer version with a copy of the plane that shares its tiles.
        RasterLayer::ptr_t changed(l->Clone());
        PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
        if (row.changePixel) {
            const std::uint8_t v = 3;
            plane->channelForWrite(kChannelGreen)->fill(IRect(5, 6, 6, 7), &v);
        }
        changed->SetData(plane);

        cRasterLayerSG node(4);
        node.layer = changed.get();
        // Passing the previous node lets Setup compare the two layer versions and put the
        // difference in dirty. The previous node has to be alive and its layer still attached at
        // this point.
        node.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), &previous.node, 0);
        EXPECT_EQ(node.dirty.colorRects().members(), row.dirty);
        // Group 1 carries the alpha. Only green was written, so the alpha must not be reported as
        // changed.
        EXPECT_TRUE(node.dirty.group(1).isEmpty());

        // The next pass brings the change to the backdrop, and only there.
        ChannelRegion changes;
        node.Refresh(changes, true, true, nullptr);
        EXPECT_EQ(UniteChangeRegions(changes).members(), row.dirty);
        Backdrop fresh(kTypeU8);
        fresh.evaluate(node, 0);
        // (15, 26) is the edited pixel (5, 6) moved by the position (10, 20). Over an empty
        // backdrop the opaque layer passes its green through unchanged, so 3 is expected exactly.
        EXPECT_EQ(sampleAt(*fresh.plane(0).channel(kChannelGreen), 15, 26),
                  row.changePixel ? 3.0 : sampleAt(*l->plane()->channel(kChannelGreen), 5, 6));
    }
}

TEST(SceneGraphContent, AGroupOneRecordAskingForExtraAddsTheChannel) {
    class ExtraEffect : public LayerEffect {
    public:
        int group() const override { return 1; }
        bool wantsExtraChannel() const override { return true; }
        std::uint32_t id() const override { return 9; }
    };
    RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 100, 80);
    l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    // The effect has to be in the list before NodeOn runs, because Setup decides there which
    // channels the output cache gets.
    l->effects().push_back(new ExtraEffect());
    NodeOn<> n(l, kTypeU8);
    EXPECT_TRUE(n.node.outputCache.entry(0).plane().hasChannel(kChannelExtra));

    // The record gone: a rebuild drops Extra and re-renders everything.
    RasterLayer::ptr_t without(l->Clone());
    without->effects().clear();
    cRasterLayerSG node(4);
    node.layer = without.get();
    node.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), &n.node, 0);
    EXPECT_FALSE(node.outputCache.entry(0).plane().hasChannel(kChannelExtra));
    // The cache now has a different set of channels than the previous node's, so the earlier
    // pixels are not carried over and every document channel is marked for rendering.
    EXPECT_EQ(node.invalidMask[cBaseNodeSG::kInvalidAll], kRGBA);
}

TEST(SceneGraphContent, AnAbortLeavesTheStaleRegion) {
    RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 100, 80);
    l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    NodeOn<> n(l, kTypeU8);
    // Taken by value on purpose: a reference would follow the cache, and the check at the end
    // would compare the region with itself.
    const ChannelRegion before = n.node.outputCache.entry(0).stale();
    Backdrop backdrop(kTypeU8);
    // The flag is raised before the pass starts. Nothing may be reported as drawn, and the stale
    // region must survive so that a later pass still does the work.
    AbortFlag abort{1};
    EXPECT_TRUE(backdrop.evaluate(n.node, 0, true, &abort).isEmpty());
    EXPECT_EQ(n.node.outputCache.entry(0).stale(), before);
}

TEST(SceneGraphAnchor, RestoresItsSnapshotWhileNothingBelowChanged) {
    RasterLayer::ptr_t l = translucentRaster(4, kTypeU8, 300, 200);
    l->SetPosition(IPoint(64, 32));
    NodeOn<> below(l, kTypeU8);
    cAnchorBgrSG anchor(1000);
    anchor.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), nullptr, 0);

    // First refresh: the new anchor's own dirty area counts as a change.
    bool unchanged = true;
    ChannelRegion changes;
    anchor.Refresh(changes, true, false, &unchanged);
    EXPECT_FALSE(unchanged);
    EXPECT_FALSE(anchor.restore);

    // A pass takes the snapshot over what the layer below produced.
    Backdrop pass(kTypeU8);
    pass.fill(20);
    IRect done;
    AbortFlag none{0};
    const ChannelRegion all = requestOf(ChannelSet(kRGBA), pass.plane(0).rect());
    below.node.Evaluate(pass.levels.entry(0), all, true, done, none, nullptr);
    // Follows the layer's node on the same backdrop, hence first is false. The anchor must come
    // second, since it records what is on the backdrop when it is evaluated.
    anchor.Evaluate(pass.levels.entry(0), all, false, done, none, nullptr);
    // The area the layer below covers: 300 x 200 placed at (64, 32) ends at (364, 232).
    EXPECT_EQ(anchor.contentRect, IRect(64, 32, 364, 232));
    EXPECT_TRUE(anchor.outputCache.entry(0).stale().isEmpty());

    // Nothing changed below: the anchor restores instead of compositing.
    changes = below.refresh();
    EXPECT_TRUE(changes.isEmpty());
    anchor.Refresh(changes, true, false, &unchanged);
    EXPECT_TRUE(unchanged);
    ASSERT_TRUE(anchor.restore);
    Backdrop later(kTypeU8);
    IRect restored;
    anchor.Evaluate(later.levels.entry(0), all, true, restored, none, nullptr);
    EXPECT_EQ(restored, IRect(64, 32, 364, 232));
    // The whole plane is compared although restored names just the content's area. This backdrop
    // began at zero, so the value 20 around the layer has to come out of the snapshot too.
    expectSamePixels(later.plane(0), pass.plane(0), ChannelSet(kRGBA), pass.plane(0).rect());

    // A change below ends the restoring and makes the anchor stale there.
    ChannelRegion changed = requestOf(ChannelSet(kRGBA), IRect(70, 40, 80, 50));
    anchor.Refresh(changed, true, false, &unchanged);
    EXPECT_FALSE(unchanged);
    EXPECT_FALSE(anchor.restore);
    EXPECT_FALSE(anchor.outputCache.entry(0).stale().isEmpty());

    // Moved in its list, a rebuilt anchor starts over.
    cAnchorBgrSG moved(1000);
    // The last argument is the node's place in its list, 1 here against 0 for the previous anchor.
    // What lies beneath it may differ now, so the old snapshot cannot be used and the whole
    // document is reported as changed.
    moved.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), &anchor, 1);
    ChannelRegion none2;
    moved.Refresh(none2, true, false, &unchanged);
    EXPECT_FALSE(unchanged);
    EXPECT_EQ(UniteChangeRegions(none2).members(), std::vector<IRect>({IRect(0, 0, 1100, 300)}));
}

TEST(SceneGraphAnchor, SwitchedOffItKeepsWhatChangedMeanwhileStale) {
    cAnchorBgrSG anchor(1000);
    anchor.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), nullptr, 0);
    ChannelRegion changes;
    anchor.Refresh(changes, true, false, nullptr);
    // Drops the stale area a new anchor starts with. Otherwise it would cover the small change
    // below and the exact rect could not be checked.
    anchor.outputCache.clearRegions();

    ChannelRegion meanwhile = requestOf(ChannelSet(kRGBA), IRect(0, 0, 10, 10));
    bool unchanged = true;
    anchor.Refresh(meanwhile, false, false, &unchanged);
    EXPECT_FALSE(unchanged);
    EXPECT_FALSE(anchor.takesPart);
    // The 10 x 10 change is widened to the tile that holds it. It has to be remembered while the
    // anchor is off, or switching it on again would restore a snapshot that is out of date.
    EXPECT_EQ(anchor.outputCache.entry(0).stale().colorRects().members(), std::vector<IRect>({IRect(0, 0, 64, 64)}));

    // Off, it neither restores nor draws.
    Backdrop backdrop(kTypeU8);
    EXPECT_TRUE(backdrop.evaluate(anchor, 0).isEmpty());
}

// What changed beneath a layer makes it stale only where its ranges test the
// backdrop, and only over the layer; a range on the layer's own pixels keeps
// the cached, weighted plane.
TEST(SceneGraphContent, OnlyAnUnderlyingRangeIsWeightedAgainWhereTheBackdropChanged) {
    struct Row {
        const char* name;
        // The first four values are the range on the layer's own pixels, the last four the range
        // on the backdrop; 0, 0, 255, 255 lets everything through.
        std::array<std::uint8_t, 8> ranges;
        RectRegion stale;
    };
    // The layer covers (200, 50, 600, 250), so (200, 50, 300, 120) of this change lies under it.
    // Rounded outwards to tiles of 64, x runs from 192 to 320 and y from 0 to 128.
    const IRect below(0, 0, 300, 120);
    const Row rows[] = {
        {"this layer only", {{0, 40, 200, 255, 0, 0, 255, 255}}, RectRegion()},
        // The layer's part of the change, (200, 50, 300, 120), in whole tiles.
        {"underlying", {{0, 0, 255, 255, 0, 40, 200, 255}}, RectRegion(IRect(192, 0, 320, 128))},
        {"underlying that orders to the identity", {{0, 0, 255, 255, 200, 0, 255, 255}}, RectRegion()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RasterLayer::ptr_t l = translucentRaster(4, kTypeU8, 400, 200);
        l->SetPosition(IPoint(200, 50));
        LayerCombinerFilter::ptr_t f(new LayerCombinerFilter());
        f->ranges = row.ranges;
        l->SetCombinerFilter(f);
        NodeOn<> n(l, kTypeU8);
        Backdrop backdrop(kTypeU8);
        backdrop.evaluate(n.node, 0);
        // The cache has to be clean before the change arrives, or stale areas left from the first
        // pass would be mistaken for its effect.
        ASSERT_TRUE(n.node.outputCache.entry(0).stale().isEmpty());

        // The region is input as well as output: on entry it holds what changed beneath the node.
        ChannelRegion changes = requestOf(ChannelSet(kRGBA), below);
        n.node.Refresh(changes, true, false, nullptr);
        const ChannelRegion& stale = n.node.outputCache.entry(0).stale();
        if (row.stale.isEmpty()) {
            EXPECT_TRUE(stale.isEmpty());
            continue;
        }
        EXPECT_TRUE(stale.mask().contains(kChannelAlpha));
        EXPECT_TRUE(stale.mask().contains(kChannelRed));
        EXPECT_EQ(stale.group(1).bounds(), row.stale.bounds());
        EXPECT_EQ(stale.colorRects().bounds(), row.stale.bounds());
    }
}

TEST(SceneGraphContentConcurrency, OneAndEightThreadsGiveTheSamePixels) {
    // Mask, Dissolve and a translucent alpha: every operator of the node runs.
    const auto passOf = [](std::uint32_t threads, ChannelType type) {
        // The cap stays in force until the lambda returns, so setup, refresh and both evaluations
        // run with the same number of threads.
        ParallelThreadCap cap(threads);
        RasterLayer::ptr_t l = translucentRaster(4, type, 700, 260);
        l->SetPosition(IPoint(30, 17));
        l->SetCombiner(combinerOf(LayerCombiner::kDissolve, 0.7f));
        DataChannel::ptr_t mask = maskOf(700, 260, 200);
        const std::uint8_t none = 0;
        // The edge at 90 falls inside the tile from 64 to 128, so that one mixes hidden and partly
        // weighted pixels while its neighbours are uniform.
        mask->fill(IRect(0, 0, 90, 260), &none);
        l->SetMask(mask);
        l->SetChannelMask(kRGBA | Layer::kMaskBit);
        NodeOn<> n(l, type);
        auto backdrop = std::make_unique<Backdrop>(type);
        for (int level : {0, 1})
            backdrop->evaluate(n.node, level);
        return backdrop;
    };
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        SCOPED_TRACE(type);
        const auto one = passOf(1, type);
        const auto eight = passOf(8, type);
        for (int level : {0, 1})
            expectSamePixels(one->plane(level), eight->plane(level), ChannelSet(kRGBA), one->plane(level).rect());
    }
}

TEST(SceneGraphAnchor, AGroupRestartsAtAnUnchangedAnchor) {
    // Bottom to top: a layer counting its evaluations, the anchor, a raster
    // layer that changes between the passes.
    RasterLayer::ptr_t lower = translucentRaster(1, kTypeU8, 400, 200);
    // Translucent and off the tile grid: below it the snapshot shows through.
    RasterLayer::ptr_t upper = translucentRaster(2, kTypeU8, 64, 64);
    upper->SetPosition(IPoint(100, 50));
    LayerGroup::ptr_t group = makeLayer<LayerGroup>(10);
    group->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    // A layer group lists its children from top to bottom, the node's children below run from
    // bottom to top. The upper layer is therefore index 0 here and index 2 there.
    group->children() = {upper, lower};

    const PixelFormat format(ChannelSet(kRGBA), kTypeU8);
    CountedPtr<FakeContentNode> lowerNode(new FakeContentNode(lower.get(), 10));
    cGroupLayerSG::ptr_t node(new cGroupLayerSG(10, 0, group.get()));
    node->children = {lowerNode, cBaseNodeSG::ptr_t(new cAnchorBgrSG(1000, 10)),
                      cBaseNodeSG::ptr_t(new cRasterLayerSG(2, 10, upper.get()))};
    const auto pass = [&](cBaseNodeSG* previous) {
        // On the second pass the previous node is this very node, so Setup has to take over from
        // its own earlier state.
        node->Setup(format, kDoc, CMM::cProfile::ptr_t(), previous, 0);
        ChannelRegion changes;
        node->Refresh(changes, true, true, nullptr);
        node->CommitLayer();
        auto backdrop = std::make_unique<Backdrop>(kTypeU8);
        backdrop->evaluate(*node, 0);
        return backdrop;
    };
    pass(nullptr);
    EXPECT_EQ(lowerNode->evaluations, 1);

    // The upper layer changes: the group starts at the anchor's snapshot.
    RasterLayer::ptr_t changed(upper->Clone());
    PixelPlane::ptr_t plane(new PixelPlane(*upper->plane()));
    const std::uint8_t v = 250;
    plane->channelForWrite(kChannelRed)->fill(IRect(0, 0, 64, 64), &v);
    changed->SetData(plane);
    group->children()[0] = changed;
    // The child node holds a raw pointer and does not follow the group's list, so both are
    // switched to the new version. The list keeps that version alive.
    node->children[2]->layer = changed.get();
    const auto second = pass(node.get());
    // The anchor is child 1. Starting there skips child 0, which is why the lower layer's count
    // stays at 1.
    EXPECT_EQ(node->resumeIndex, 1);
    EXPECT_EQ(lowerNode->evaluations, 1);

    // The same as a group composited from scratch.
    cGroupLayerSG::ptr_t fresh(new cGroupLayerSG(10, 0, group.get()));
    // No anchor in this group, so the lower layer is really composited. Equal pixels show that
    // resuming from the snapshot loses nothing.
    fresh->children = {cBaseNodeSG::ptr_t(new FakeContentNode(lower.get(), 10)),
                       cBaseNodeSG::ptr_t(new cRasterLayerSG(2, 10, changed.get()))};
    fresh->Setup(format, kDoc, CMM::cProfile::ptr_t(), nullptr, 0);
    ChannelRegion changes;
    fresh->Refresh(changes, true, true, nullptr);
    Backdrop reference(kTypeU8);
    reference.evaluate(*fresh, 0);
    expectSamePixels(second->plane(0), reference.plane(0), ChannelSet(kRGBA), reference.plane(0).rect());
}

TEST(SceneGraphContent, ShrunkContentClearsTheUncoveredAlpha) {
    RasterLayer::ptr_t l = makeRaster(4, ChannelSet(kRGBA), kTypeU8, 200, 150);
    l->SetCombiner(combinerOf(LayerCombiner::kNormal, 1.0f));
    l->SetPosition(IPoint(10, 20));
    NodeOn<> previous(l, kTypeU8);
    Backdrop first(kTypeU8);
    first.evaluate(previous.node, 0);

    // The right half becomes transparent: the bounds shrink to 100 x 150.
    RasterLayer::ptr_t shrunk(l->Clone());
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    plane->channelForWrite(kChannelAlpha)->fill(IRect(100, 0, 200, 150), nullptr);
    shrunk->SetData(plane);
    cRasterLayerSG node(4, 0, shrunk.get());
    node.Setup(PixelFormat(ChannelSet(kRGBA), kTypeU8), kDoc, CMM::cProfile::ptr_t(), &previous.node, 0);
    ChannelRegion changes;
    node.Refresh(changes, true, true, nullptr);
    EXPECT_EQ(node.contentRect, IRect(10, 20, 110, 170));
    ASSERT_TRUE(changes.mask().contains(kChannelAlpha));
    // The right half of the layer in document coordinates: x from 100 to 200 moves by 10.
    // Subtracting the reported alpha changes must leave nothing; they may cover more, as changes
    // come in whole tiles.
    RectRegion uncovered(IRect(110, 20, 210, 170));
    uncovered.subtract(changes.group(1));
    EXPECT_TRUE(uncovered.isEmpty());

    Backdrop next(kTypeU8);
    EXPECT_EQ(next.evaluate(node, 0), IRect(10, 20, 110, 170));
    EXPECT_EQ(sampleAt(*next.plane(0).channel(kChannelAlpha), 150, 50), 0.0);
    EXPECT_EQ(sampleAt(*next.plane(0).channel(kChannelAlpha), 50, 50), 255.0);
    // The node's own plane no longer holds the old alpha there either.
    EXPECT_EQ(sampleAt(*node.outputCache.entry(0).plane().channel(kChannelAlpha), 150, 50), 0.0);
}
