// The group, clipping and adjustment nodes: stacks composited through them
// against a double-precision layer-by-layer Normal reference, what each kind
// leaves alone, what it skips, what an abort leaves stale, and the region
// helpers they share.

#include "SceneGraphTestNodes.h"

#include "document/DocumentData.h"
#include "scenegraph/SceneGraphGroupNodes.h"
#include "support/SourceOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace DocTest;
using Zelvo::Detail::RectRegion;

namespace {

// A channel's id is its bit position in this mask: bits 2, 3 and 4 are the colour channels and bit
// 13 is alpha, the same four ids the comparison loops read.
constexpr std::uint32_t kRGBA = 0x201C;
const QSize kDoc(150, 100);

// --- layer stacks and their reference -----------------------------------------

float colourOf(int seed, ChannelId id, int x, int y) {
    return float((x * 7 + y * 13 + int(id) * 31 + seed * 17) % 101) / 100.0f;
}
// Five levels from clear to opaque, so a layer of any real size holds transparent, partial and
// solid pixels. Seed 1 at (10, 10) gives 81 % 5 = 1, so 0.25. The pattern repeats every five
// seeds.
float alphaOf(int seed, int x, int y) {
    return float((x * 3 + y * 5 + seed) % 5) / 4.0f;
}
// The values are exact multiples of 1/255. Seed 7 at (20, 10) gives 325 % 256 = 69, so 69/255 or
// about 0.27.
float maskOf(int seed, int x, int y) {
    return float((x * 11 + y * 7 + seed * 5) % 256) / 255.0f;
}

// The position is in document coordinates, not relative to the layer that carries the mask. Beyond
// its rectangle the mask counts as zero, so a mask smaller than its layer also crops it.
struct MaskSpec {
    bool on = false;
    IPoint pos;
    int w = 0, h = 0;
    int seed = 0;
    bool zero = false;
    bool uniform = false;
};

// A layer of a test stack: a raster (no children) or a group. A raster with
// clips is the base of a clipping run. A uniform raster or mask has the
// value of its first pixel everywhere.
struct LayerPlan {
    bool group = false;
    bool uniform = false;
    std::uint32_t mode = LayerCombiner::kNormal;
    // The reference applies this to rasters, isolated groups and masked Pass Through groups. An
    // unmasked Pass Through group ignores it, so the plans here leave such groups at 1.0.
    float opacity = 1.0f;
    int seed = 0;
    // Position and size matter for rasters alone. A group takes its extent from what its children
    // draw.
    IPoint pos;
    int w = 0, h = 0;
    MaskSpec mask;
    std::vector<LayerPlan> children; // bottom-most first
    std::vector<LayerPlan> clips;    // bottom-most first
};

// Coordinates are relative to the layer's own corner, because the same function fills the layer's
// pixels in Stack::build and feeds the reference in composite.
float colourAt(const LayerPlan& s, ChannelId id, int x, int y) {
    return s.uniform ? colourOf(s.seed, id, 0, 0) : colourOf(s.seed, id, x, y);
}
float alphaAt(const LayerPlan& s, int x, int y) {
    return s.uniform ? alphaOf(s.seed, 0, 0) : alphaOf(s.seed, x, y);
}
// The zero flag wins over the uniform one. Coordinates are relative to the mask's corner, and
// range checking is left to maskAt.
float maskValue(const MaskSpec& m, int x, int y) {
    return m.zero ? 0.0f : m.uniform ? maskOf(m.seed, 0, 0) : maskOf(m.seed, x, y);
}

LayerPlan raster(int seed, IPoint pos, int w, int h, float opacity = 1.0f) {
    LayerPlan s;
    s.seed = seed;
    s.pos = pos;
    s.w = w;
    s.h = h;
    s.opacity = opacity;
    return s;
}

LayerPlan block(int seed, IPoint pos, int w, int h, float opacity = 1.0f) {
    LayerPlan s = raster(seed, pos, w, h, opacity);
    s.uniform = true;
    return s;
}

// The base must be a raster: both the reference and Stack::build look at clips on rasters and pass
// over them on groups.
LayerPlan clippedBy(LayerPlan base, std::vector<LayerPlan> clips) {
    base.clips = std::move(clips);
    return base;
}

LayerPlan group(std::uint32_t mode, float opacity, std::vector<LayerPlan> children) {
    LayerPlan s;
    s.group = true;
    s.mode = mode;
    s.opacity = opacity;
    s.children = std::move(children);
    return s;
}

// The layer is taken by value and returned changed, so calls nest around raster, block or group.
// The zero flag comes before the uniform one, so a uniform mask has to spell out both.
LayerPlan masked(LayerPlan s, IPoint pos, int w, int h, int seed, bool zero = false, bool uniform = false) {
    s.mask.uniform = uniform;
    s.mask.on = true;
    s.mask.pos = pos;
    s.mask.w = w;
    s.mask.h = h;
    s.mask.seed = seed;
    s.mask.zero = zero;
    return s;
}

using Px = ZelvoTest::RgbaValue;
using ZelvoTest::normalOver;

// A layer without a mask is fully shown, while one with a mask is hidden outside the mask's
// rectangle. The bounds are half-open: a mask at x = 30 with width 70 covers 30 to 99, and x = 100
// already yields 0.
double maskAt(const MaskSpec& m, int x, int y) {
    if (!m.on)
        return 1.0;
    const int mx = x - m.pos.x, my = y - m.pos.y;
    if (mx < 0 || my < 0 || mx >= m.w || my >= m.h)
        return 0.0;
    return maskValue(m, mx, my);
}

// A layer value as an integer plane of full scale `full` holds it (0: float).
double stored(double v, double full) {
    // Rounds half up to the nearest step of the plane. With full scale 255, 0.79 becomes 201.45,
    // then 201, and comes back as 201/255, about 0.788. Without this the reference would count the
    // loss of storing the layer itself as a compositing error.
    return full > 0 ? std::floor(v * full + 0.5) / full : v;
}

// Declared ahead because the two functions call each other: a list composites its members, and a
// group or clipping run composites its lists.
void composite(Px& b, const LayerPlan& s, int x, int y, double full);

// The list runs bottom-most first and b carries the result of one layer into the next, so the
// order of the vector is the stacking order.
void compositeAll(Px& b, const std::vector<LayerPlan>& list, int x, int y, double full = 0) {
    for (const LayerPlan& s : list)
        composite(b, s, x, y, full);
}

// Works out one document pixel, changing the backdrop b in place. The four cases are a plain
// raster, a clipping run, an isolated group and a Pass Through group. They differ in what the
// children are drawn onto and in where mask and opacity come in.
void composite(Px& b, const LayerPlan& s, int x, int y, double full) {
    const double m = maskAt(s.mask, x, y);
    if (!s.group) {
        const int lx = x - s.pos.x, ly = y - s.pos.y;
        const bool inside = lx >= 0 && ly >= 0 && lx < s.w && ly < s.h;
        const double c2[3] = {inside ? stored(colourAt(s, 2, lx, ly), full) : 0,
                              inside ? stored(colourAt(s, 3, lx, ly), full) : 0,
                              inside ? stored(colourAt(s, 4, lx, ly), full) : 0};
        // The mask multiplies the coverage without being rounded to the plane's scale, unlike the
        // pixel values. Outside the raster the coverage is zero, which a clipping run still needs,
        // since its clips may extend beyond the base.
        const double coverage = inside ? stored(alphaAt(s, lx, ly), full) * m : 0.0;
        if (s.clips.empty()) {
            if (inside)
                normalOver(b, c2, coverage, s.opacity);
            return;
        }
        // A clipping run: the base and its clips on a clear plane, shown
        // through the base's coverage, landing in the base's opacity (which so
        // acts twice on the base).
        Px t;
        // With an opaque base at opacity 0.5 and no clip at this pixel, t.a becomes 0.5 and lands
        // as 0.5 * 1 * 0.5 = 0.25. Where an opaque clip covers the base, t.a rises to 1 and lands
        // as 0.5.
        normalOver(t, c2, coverage, s.opacity);
        // The clips composite here like ordinary layers and may draw outside the base. They are
        // held to its shape by the next step, where the plane's alpha is multiplied by the base's
        // coverage.
        compositeAll(t, s.clips, x, y, full);
        normalOver(b, t.c, t.a * coverage, s.opacity);
        return;
    }
    // Isolated: the children see a clear plane instead of the backdrop, and the group's mask and
    // opacity act once on their combined result rather than on each child.
    if (s.mode != LayerCombiner::kPassThrough) {
        Px t;
        compositeAll(t, s.children, x, y, full);
        normalOver(b, t.c, t.a * m, s.opacity);
        return;
    }
    if (!s.mask.on) {
        compositeAll(b, s.children, x, y, full);
        return;
    }
    // Through the mask: premultiplied mix of the backdrop and what the
    // children made of a copy of it.
    Px c = b;
    // The children have to work on a copy, because the mix below needs the backdrop as it was
    // before them as well as after.
    compositeAll(c, s.children, x, y, full);
    const double w = m * s.opacity;
    // Alpha moves linearly from the backdrop's value to the children's. It is kept aside until the
    // colours are done, since the loop still reads the old b.a.
    const double alpha = b.a + (c.a - b.a) * w;
    for (int k = 0; k < 3; ++k) {
        // Where the mask is zero the backdrop's colour stays exactly as it is, without a round
        // trip through the premultiplied mix.
        if (m == 0 || c.a == 0)
            continue;
        // Both cases are the limits of the formula below: at full weight the result is the
        // children's, and over an empty backdrop the weight cancels between colour and alpha.
        // Taking the colour directly avoids a needless division.
        if (w >= 1 || b.a == 0) {
            b.c[k] = c.c[k];
            continue;
        }
        const double pa = b.c[k] * b.a, pb = c.c[k] * c.a;
        // Example: backdrop colour 0.8 at alpha 0.5, children 0.2 at alpha 1, weight 0.5. The
        // premultiplied values 0.4 and 0.2 mix to 0.3, alpha is 0.75, and the colour comes out as
        // 0.4. The zero check guards the division.
        b.c[k] = alpha == 0 ? b.c[k] : (pa + (pb - pa) * w) / alpha;
    }
    b.a = alpha;
}

// Layers and nodes of a stack, kept alive together.
struct Stack {
    // Holds the layers in building order, a parent before its children and a base before its
    // clips, so the layer at index i has id i + 1. The tests address layers by this index.
    std::vector<Layer::ptr_t> layers;
    std::vector<cBaseNodeSG::ptr_t> nodes;
    // Plain pointers to the raster nodes, which the node tree owns. The order is the one nthRaster
    // counts in, a base before its clips, so one index finds both the plan and its node.
    std::vector<FakeContentNode*> contents;

    // Makes the layer for a plan and the node over it, then recurses into clips or children. The
    // nodes are not usable for evaluation yet: Pass::setup has to give them their caches first.
    cBaseNodeSG::ptr_t build(const LayerPlan& s, std::uint32_t parent) {
        const std::uint32_t id = std::uint32_t(layers.size() + 1);
        Layer::ptr_t layer;
        if (s.group) {
            layer = Layer::ptr_t(new LayerGroup());
            layer->SetId(id);
            layer->SetChannelMask(kRGBA);
        } else {
            layer = makeFloatLayer(id, s.w, s.h, s.pos, [&](ChannelId c, int x, int y) {
                return c == kChannelAlpha ? alphaAt(s, x, y) : colourAt(s, c, x, y);
            });
        }
        layer->SetCombiner(makeCombiner(s.mode, s.opacity));
        if (s.mask.on)
            giveMask(*layer, s.mask.w, s.mask.h, s.mask.pos, [&](int x, int y) { return maskValue(s.mask, x, y); });
        // Must come before the recursion. The id was taken from the size of this vector, so a
        // child built earlier would claim the same id.
        layers.push_back(layer);
        if (!s.group) {
            FakeContentNode* node = new FakeContentNode(layer.get(), parent);
            contents.push_back(node);
            if (s.clips.empty())
                return cBaseNodeSG::ptr_t(node);
            std::vector<cBaseNodeSG::ptr_t> clipped;
            for (const LayerPlan& clip : s.clips) {
                // Remembers where the clip's own layer will land, as build stores it before going
                // deeper. The last element would be the wrong one for a clip that is a group,
                // because its children follow it.
                const std::size_t at = layers.size();
                clipped.push_back(build(clip, parent));
                layers[at]->SetFlags(layers[at]->flags() | Layer::kClipped);
            }
            // The run's node has the same layer, id and parent as its base. The base's pixels come
            // from the content node handed over as the first member.
            return cBaseNodeSG::ptr_t(
                new cClippingMaskSG(id, parent, layer.get(), cBaseNodeSG::ptr_t(node), std::move(clipped)));
        }
        CountedPtr<cGroupLayerSG> node(new cGroupLayerSG(id, parent, layer.get()));
        // Children go in bottom first with the group's id as their parent. They are added before
        // setup, which reaches them through the group.
        for (const LayerPlan& child : s.children)
            node->children.push_back(build(child, id));
        return node;
    }

    // Parent id 0 marks the top level. Layers inside groups get the id of their group instead.
    explicit Stack(const std::vector<LayerPlan>& specs) {
        for (const LayerPlan& s : specs)
            nodes.push_back(build(s, 0));
    }
};

// The graph's part: set up, refresh, and evaluate a level onto a
// transparent backdrop.
struct Pass {
    // The cache in target is the backdrop the nodes draw onto. It belongs to this pass, while the
    // nodes keep their own caches, so one node tree can be evaluated by several passes in turn.
    explicit Pass(const QSize& size = kDoc, ChannelType type = kTypeF32)
        : docSize(size), pixelType(type),
          target(PixelFormat(ChannelSet(kRGBA), type), size, CMM::cProfile::ptr_t(), 512) {}

    QSize docSize;
    ChannelType pixelType;
    LevelCache target;
    // A non-zero value stops evaluate before its next node and is also handed to the nodes
    // themselves. Every Pass starts with its own flag at zero.
    AbortFlag abort{0};
    EvaluationState state;
    // The nodes report the area they have drawn here, in coordinates of the evaluated level.
    // evaluate does not reset it, so it carries over from one call to the next on the same pass.
    IRect done;

    // The default rectangle is the standard test document at level 0, not docSize. A pass with
    // another document size or a coarser level has to give its own rectangle.
    static ChannelRegion whole(const IRect& rect = IRect(0, 0, kDoc.width(), kDoc.height())) {
        return MakeChannelRegion(ChannelSet(kRGBA), RectRegion(rect));
    }

    // First setup, without a previous node to take over from, then the refresh that collects the
    // initial changes. Only the size and pixel type of the pass are used, so a temporary Pass is
    // enough to prepare nodes.
    ChannelRegion setup(std::vector<cBaseNodeSG::ptr_t>& nodes) const {
        for (cBaseNodeSG::ptr_t& n : nodes)
            n->Setup(PixelFormat(ChannelSet(kRGBA), pixelType), docSize, CMM::cProfile::ptr_t(), nullptr, 0);
        return refresh(nodes);
    }
    // One region runs through all nodes from bottom to top, so a node finds the changes of those
    // below it already collected. The bottom node is told that it is first.
    static ChannelRegion refresh(std::vector<cBaseNodeSG::ptr_t>& nodes) {
        ChannelRegion changes;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Refresh(changes, true, i == 0, nullptr);
        return changes;
    }
    // Draws onto what the target already holds, bottom node first. Nothing is cleared here, so a
    // second run over the same area needs that area emptied beforehand, or its pixels are
    // composited twice.
    void evaluate(std::vector<cBaseNodeSG::ptr_t>& nodes, const ChannelRegion& request = whole(), int level = 0) {
        for (std::size_t i = 0; i < nodes.size() && !abort.load(); ++i)
            nodes[i]->Evaluate(target.entry(level), request, i == 0, done, abort, &state);
    }
    const PixelPlane& plane(int level = 0) const { return target.entry(level).plane(); }
};

// The largest difference between the plane and the reference over the
// document, with where it is.
std::string worstDifference(const PixelPlane& plane, const std::vector<LayerPlan>& specs, double& worst,
                            bool premultiplied = false) {
    worst = 0;
    std::string where;
    const ChannelType type = plane.channelType(kChannelAlpha);
    // Picks the scale the layers were stored at, so the reference starts from the same rounded
    // pixels. Float planes get 0, which tells stored to leave values alone.
    const double full = type == kTypeU8 ? 255.0 : type == kTypeU16 ? 65535.0 : 0.0;
    const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
    for (int y = 0; y < kDoc.height(); ++y) {
        for (int x = 0; x < kDoc.width(); ++x) {
            Px ref;
            compositeAll(ref, specs, x, y, full);
            const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
            // Read once per pixel, as the premultiplied comparison weighs the plane's colour with
            // the plane's own alpha, not with the reference's.
            const double gotAlpha = unitAt(plane, kChannelAlpha, x, y);
            for (int k = 0; k < 4; ++k) {
                // Colour under zero alpha means nothing.
                if (k < 3 && ref.a == 0)
                    continue;
                const double got = unitAt(plane, ids[k], x, y);
                // Straight colour grows unreliable as alpha falls, because a small error is
                // divided by a small alpha. Comparing the products counts a colour error by how
                // much of it can be seen.
                const double d =
                    premultiplied && k < 3 ? std::fabs(got * gotAlpha - want[k] * ref.a) : std::fabs(got - want[k]);
                // The comparison is strict, so the first of several equal differences is reported
                // and an exact match returns an empty string.
                if (d > worst) {
                    worst = d;
                    where = "channel " + std::to_string(ids[k]) + " at (" + std::to_string(x) + ", " +
                            std::to_string(y) + "): got " + std::to_string(got) + ", want " + std::to_string(want[k]);
                }
            }
        }
    }
    return where;
}

} // namespace

// --- stacks against the reference ---------------------------------------------

namespace {

// The masked Pass Through mix works on premultiplied values on a 16-bit scale
// inside the operator: compared premultiplied, to two units of it.
const double kFloatUnit = 1e-6, kMixUnit = 2.0 / 65535.0;

// A stack with the largest difference allowed for a float document. The integer test uses the same
// rows and widens the tolerance to its own rounding.
struct StackRow {
    const char* name;
    std::vector<LayerPlan> specs;
    double tolerance;
    bool premultiplied;
};

// Every row starts with a raster covering the whole document. Its five alpha levels put the layers
// above it over clear, partial and opaque backdrops alike.
std::vector<StackRow> stackRows() {
    return {
        {"two rasters with opacity",
         {raster(1, IPoint(0, 0), 150, 100), raster(2, IPoint(20, 10), 90, 70, 0.6f)},
         kFloatUnit,
         false},
        {"masked raster",
         {raster(1, IPoint(0, 0), 150, 100), masked(raster(3, IPoint(5, 5), 130, 80, 0.8f), IPoint(30, 7), 70, 60, 4)},
         kFloatUnit,
         false},
        {"isolated group with opacity and mask",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kNormal, 0.7f,
                       {raster(5, IPoint(10, 0), 100, 90), raster(6, IPoint(40, 30), 100, 60, 0.5f)}),
                 IPoint(0, 20), 120, 70, 9)},
         kFloatUnit,
         false},
        {"pass through group without mask",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kPassThrough, 1.0f,
                {raster(7, IPoint(-10, 8), 100, 90, 0.9f), raster(8, IPoint(60, 40), 80, 50, 0.4f)})},
         kFloatUnit,
         false},
        {"nested groups",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kNormal, 0.8f,
                {raster(2, IPoint(0, 0), 150, 60),
                 group(LayerCombiner::kPassThrough, 1.0f, {raster(3, IPoint(30, 30), 70, 70, 0.5f)}),
                 masked(group(LayerCombiner::kNormal, 0.5f, {raster(4, IPoint(64, 0), 64, 100)}), IPoint(50, 10), 90,
                        80, 2)})},
         kFloatUnit,
         false},
        {"clipping runs, one inside a group",
         {raster(1, IPoint(0, 0), 150, 100),
          clippedBy(raster(2, IPoint(10, 5), 120, 80, 0.6f),
                    {raster(3, IPoint(0, 0), 100, 100),
                     masked(raster(4, IPoint(50, 20), 100, 70, 0.5f), IPoint(40, 0), 110, 100, 6),
                     group(LayerCombiner::kNormal, 0.8f, {raster(5, IPoint(0, 50), 150, 50)})}),
          group(LayerCombiner::kNormal, 0.9f,
                {raster(6, IPoint(70, 0), 80, 100),
                 clippedBy(masked(raster(7, IPoint(0, 30), 120, 60), IPoint(0, 0), 90, 100, 8),
                           {raster(8, IPoint(20, 20), 100, 60, 0.7f)})})},
         kFloatUnit,
         false},
        {"pass through group with mask",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kPassThrough, 0.75f,
                       {raster(9, IPoint(0, 0), 140, 90), raster(10, IPoint(30, 20), 100, 70, 0.5f)}),
                 IPoint(10, 0), 130, 100, 3)},
         kMixUnit,
         true},
    };
}

} // namespace

TEST(SceneGraphGroupNodes, StacksMatchTheLayerByLayerReference) {
    for (const StackRow& row : stackRows()) {
        SCOPED_TRACE(row.name);
        Stack stack(row.specs);
        // A new pass for each row gives a transparent backdrop and an empty cache. Setup has to
        // run first, since it creates the planes that evaluate draws into.
        Pass pass;
        pass.setup(stack.nodes);
        pass.evaluate(stack.nodes);
        double worst = 0;
        const std::string where = worstDifference(pass.plane(), row.specs, worst, row.premultiplied);
        EXPECT_LE(worst, row.tolerance) << where;
    }
}

TEST(SceneGraphGroupNodes, IntegerStacksStayWithinTheirRounding) {
    // Every composite into an integer plane rounds once; the deepest stacks
    // round four times on the way to a pixel.
    struct Type {
        ChannelType type;
        double unit;
    };
    for (const Type t : {Type{kTypeU8, 1.0 / 255.0}, Type{kTypeU16, 1.0 / 65535.0}}) {
        SCOPED_TRACE(t.type);
        for (const StackRow& row : stackRows()) {
            SCOPED_TRACE(row.name);
            Stack stack(row.specs);
            Pass pass(kDoc, t.type);
            pass.setup(stack.nodes);
            pass.evaluate(stack.nodes);
            double worst = 0;
            // Always compared premultiplied, whatever the row says. In an 8-bit plane an alpha of
            // a few steps leaves so little precision that straight colour could be far off without
            // a visible error.
            const std::string where = worstDifference(pass.plane(), row.specs, worst, true);
            // Four steps are about 0.0157 in 8 bits and 0.00006 in 16 bits. Both exceed the rows'
            // own tolerances, which would take over only if a row allowed more than that.
            EXPECT_LE(worst, std::max(4 * t.unit, row.tolerance)) << where;
        }
    }
}

namespace {

// The n-th raster of a stack in building order (depth first, bottom first).
LayerPlan* nthRaster(std::vector<LayerPlan>& specs, int& n) {
    // The counter is passed by reference and counts down across the recursion, so the caller's
    // variable is used up and each search needs a new one. In the nested row below, index 2 skips
    // rasters 1 and 2 and finds raster 3 inside the inner group. An index past the last raster
    // gives null.
    for (LayerPlan& s : specs) {
        if (!s.group) {
            if (n-- == 0)
                return &s;
            // The base has been counted before its clips, which matches the order in which
            // Stack::build fills contents.
            if (LayerPlan* found = nthRaster(s.clips, n))
                return found;
        } else if (LayerPlan* found = nthRaster(s.children, n)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

TEST(SceneGraphGroupNodes, AChangedLayerIsRecompositedThroughItsHolders) {
    // After a full pass one raster gets new pixels over part of it; the
    // graph's part clears what changed and evaluates only that.
    struct Row {
        // The changed index picks a raster without a mask of its own, because the replacement
        // layer made below is given pixels and a combiner but no mask.
        const char* name;
        std::vector<LayerPlan> specs;
        int changed; // raster index in building order
        IRect area;  // in layer coordinates
        double tolerance;
        bool premultiplied;
    };
    const std::vector<Row> rows = {
        {"below an isolated masked group",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kNormal, 0.7f, {raster(5, IPoint(10, 0), 100, 90)}), IPoint(0, 20), 120, 70, 9)},
         0,
         IRect(20, 20, 90, 60),
         1e-6,
         false},
        {"inside a nested group",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kNormal, 0.8f,
                {raster(2, IPoint(0, 0), 150, 60),
                 group(LayerCombiner::kPassThrough, 1.0f, {raster(3, IPoint(30, 30), 70, 70, 0.5f)})})},
         2,
         IRect(0, 0, 40, 40),
         1e-6,
         false},
        {"below a masked pass through group",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kPassThrough, 0.75f, {raster(9, IPoint(0, 0), 140, 90, 0.6f)}), IPoint(10, 0),
                 130, 100, 3)},
         0,
         IRect(70, 30, 140, 90),
         2.0 / 65535.0,
         true},
        {"above a masked pass through group",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kPassThrough, 0.75f, {raster(9, IPoint(0, 0), 140, 90, 0.6f)}), IPoint(10, 0),
                 130, 100, 3),
          raster(4, IPoint(20, 10), 100, 80, 0.5f)},
         2,
         IRect(10, 10, 70, 60),
         2.0 / 65535.0,
         true},
        {"a clipped layer",
         {raster(1, IPoint(0, 0), 150, 100),
          clippedBy(raster(2, IPoint(10, 5), 120, 80, 0.6f), {raster(3, IPoint(0, 0), 100, 100)})},
         2,
         IRect(50, 50, 100, 100),
         1e-6,
         false},
        {"the base of a clipping run",
         {raster(1, IPoint(0, 0), 150, 100),
          clippedBy(raster(2, IPoint(10, 5), 120, 80, 0.6f), {raster(3, IPoint(0, 0), 100, 100)})},
         1,
         IRect(0, 0, 60, 30),
         1e-6,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<LayerPlan> specs = row.specs;
        Stack stack(specs);
        Pass pass;
        pass.setup(stack.nodes);
        pass.evaluate(stack.nodes);

        int n = row.changed;
        LayerPlan& changed = *nthRaster(specs, n);
        // Adding 40 moves every colour by 680 % 101 = 74 steps of the pattern. Alpha repeats every
        // five seeds, so it keeps its values and the edit is one of colour.
        changed.seed += 40;
        FakeContentNode& node = *stack.contents[std::size_t(row.changed)];
        // The edit is a new layer with the same id, size and position, not a change to the old
        // one. Pixels outside the area keep the old seed, so recomputing too much and recomputing
        // the right area give the same values there.
        RasterLayer::ptr_t now =
            makeFloatLayer(node.layerId, changed.w, changed.h, changed.pos, [&](ChannelId c, int x, int y) {
                const IRect& a = row.area;
                const int seed = a.contains(x, y) ? changed.seed : changed.seed - 40;
                return c == kChannelAlpha ? alphaOf(seed, x, y) : colourOf(seed, c, x, y);
            });
        // Mode and opacity come from the layer being replaced. Otherwise the new pixels would be
        // composited with other settings than the reference uses.
        now->SetCombiner(node.layer->combiner());
        // The stack keeps the replacement alive along with the rest. It goes to the end, so the
        // indices of the layers built earlier still hold.
        stack.layers.push_back(now);
        node.layer = now.get();
        // The area is given in layer coordinates, while dirty rectangles are in document
        // coordinates, hence the shift. With the layer at (30, 30), the area from 0 to 40 becomes
        // 30 to 70.
        node.AddDirtyRect(ChannelSet(kRGBA), row.area.translated(changed.pos.x, changed.pos.y));

        const ChannelRegion changes = Pass::refresh(stack.nodes);
        // An empty region would make the second evaluation do nothing, and the comparison would
        // then judge the old pixels.
        ASSERT_FALSE(changes.isEmpty());
        // The backdrop still holds the first pass's result. Without clearing, the layers would be
        // composited over their own earlier output in the changed area.
        fillData(pass.target.entry(0).plane(), changes, nullptr, PixelFormat(ChannelSet(kRGBA), kTypeF32));
        pass.done = IRect();
        // The request is exactly what refresh reported. If a holder reported too little, the old
        // pixels would stay in the plane and show up as a difference.
        pass.evaluate(stack.nodes, changes);

        // The reference takes the changed raster's new seed inside the area.
        double worst = 0;
        std::string where;
        // A separate copy, because the loop switches the seed from pixel to pixel. The reference r
        // points into this copy, so compositeAll sees each switch.
        std::vector<LayerPlan> reference = specs;
        int m = row.changed;
        LayerPlan& r = *nthRaster(reference, m);
        const IRect docArea = row.area.translated(changed.pos.x, changed.pos.y);
        const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
        for (int y = 0; y < kDoc.height(); ++y)
            for (int x = 0; x < kDoc.width(); ++x) {
                // The test is in document coordinates, matching x and y, whereas the layer was
                // filled using the untranslated area.
                r.seed = docArea.contains(x, y) ? changed.seed : changed.seed - 40;
                Px ref;
                compositeAll(ref, reference, x, y);
                const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
                const double gotAlpha = floatAt(pass.plane(), kChannelAlpha, x, y);
                for (int k = 0; k < 4; ++k) {
                    if (k < 3 && ref.a == 0)
                        continue;
                    const double got = floatAt(pass.plane(), ids[k], x, y);
                    const double d = row.premultiplied && k < 3 ? std::fabs(got * gotAlpha - want[k] * ref.a)
                                                                : std::fabs(got - want[k]);
                    if (d > worst) {
                        worst = d;
                        where = "channel " + std::to_string(ids[k]) + " at (" + std::to_string(x) + ", " +
                                std::to_string(y) + ")";
                    }
                }
            }
        EXPECT_LE(worst, row.tolerance) << where;
    }
}

TEST(SceneGraphGroupNodes, ACoarserLevelScalesEveryRect) {
    // Uniform blocks on even places: a level-1 pixel is the level-0 pixel at
    // twice its coordinates, so the reference holds there too.
    const QSize doc(1100, 300);
    // All positions and sizes are even, so an edge at 200 falls on 100 at level 1 and no pixel
    // there mixes two blocks. Uniform masks keep the same property for the mask values.
    const std::vector<LayerPlan> specs = {
        block(1, IPoint(0, 0), 1100, 300),
        masked(group(LayerCombiner::kNormal, 0.7f,
                     {block(2, IPoint(100, 20), 600, 200), block(3, IPoint(400, 100), 500, 150, 0.5f)}),
               IPoint(200, 0), 600, 260, 9, false, true),
        masked(group(LayerCombiner::kPassThrough, 0.8f, {block(4, IPoint(0, 0), 300, 300)}), IPoint(50, 50), 200, 200,
               3, false, true),
        clippedBy(block(5, IPoint(700, 40), 300, 200, 0.6f), {block(6, IPoint(650, 0), 200, 300)}),
    };
    Stack stack(specs);
    Pass pass(doc);
    pass.setup(stack.nodes);
    // The document has to be large enough for the cache to hold a second level. The evaluation
    // below would otherwise have nothing to draw into.
    ASSERT_GE(pass.target.levels(), 2);
    // The default request covers 150 by 100 pixels, so the rectangle of the level-1 plane is
    // passed instead, which is 550 by 150 here.
    pass.evaluate(stack.nodes, Pass::whole(pass.plane(1).rect()), 1);
    EXPECT_EQ(pass.done, IRect(0, 0, 550, 150));

    double worst = 0;
    std::string where;
    const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
    // Samples every third pixel in both directions. The sample at (x, y) is compared with the
    // level-0 reference at twice its coordinates, so x = 300 reads x = 600.
    for (int y = 0; y < 150; y += 3)
        for (int x = 0; x < 550; x += 3) {
            Px ref;
            compositeAll(ref, specs, 2 * x, 2 * y);
            const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
            const double gotAlpha = floatAt(pass.plane(1), kChannelAlpha, x, y);
            for (int k = 0; k < 4; ++k) {
                const double got = floatAt(pass.plane(1), ids[k], x, y);
                // No check for clear pixels is needed, unlike in worstDifference: both colours are
                // weighed with alpha, so their products vanish where nothing was drawn.
                const double d = k < 3 ? std::fabs(got * gotAlpha - want[k] * ref.a) : std::fabs(got - want[k]);
                if (d > worst) {
                    worst = d;
                    where = "channel " + std::to_string(ids[k]) + " at (" + std::to_string(x) + ", " +
                            std::to_string(y) + ")";
                }
            }
        }
    // The masked Pass Through mix works on premultiplied values on a 16-bit
    // scale: compared premultiplied.
    EXPECT_LE(worst, 2.0 / 65535.0) << where;
}

TEST(SceneGraphGroupNodes, ACachedGroupIsCombinedAgainWithoutItsChildren) {
    const std::vector<LayerPlan> specs = {
        raster(1, IPoint(0, 0), 150, 100),
        group(LayerCombiner::kNormal, 0.6f, {raster(2, IPoint(10, 10), 120, 80), raster(3, IPoint(0, 40), 150, 40)})};
    Stack stack(specs);
    Pass first;
    first.setup(stack.nodes);
    first.evaluate(stack.nodes);

    // Nothing changed: a second pass onto a fresh backdrop evaluates no child
    // of the group and still gives the whole result.
    EXPECT_TRUE(Pass::refresh(stack.nodes).isEmpty());
    // Index 0 is the raster below the group, which may be evaluated again. Indices 1 and 2 are the
    // group's children, and their counters must stand still.
    const int before2 = stack.contents[1]->evaluations, before3 = stack.contents[2]->evaluations;
    // A second pass with an empty target and no setup of its own. The group's cached plane lives
    // in its node, so it is available to any pass over the same nodes.
    Pass second;
    second.evaluate(stack.nodes);
    EXPECT_EQ(stack.contents[1]->evaluations, before2);
    EXPECT_EQ(stack.contents[2]->evaluations, before3);
    double worst = 0;
    const std::string where = worstDifference(second.plane(), specs, worst);
    EXPECT_LE(worst, 1e-6) << where;
}

TEST(SceneGraphGroupNodes, AStaleAreaOutsideTheRequestEvaluatesNoChild) {
    const std::vector<LayerPlan> specs = {raster(1, IPoint(0, 0), 150, 100),
                                     group(LayerCombiner::kNormal, 1.0f, {raster(2, IPoint(0, 0), 150, 100)})};
    Stack stack(specs);
    Pass pass;
    pass.setup(stack.nodes);
    pass.evaluate(stack.nodes);

    // The child changes in the right half; the left half is requested.
    FakeContentNode& child = *stack.contents[1];
    child.AddDirtyRect(ChannelSet(kRGBA), IRect(128, 0, 150, 100));
    const ChannelRegion changes = Pass::refresh(stack.nodes);
    // The change starts exactly at x = 128, well clear of the requested strip that ends at 64, so
    // the group must not widen its change to the left.
    EXPECT_EQ(UniteChangeRegions(changes).bounds().left, 128);
    const int evaluations = child.evaluations;
    Pass left;
    left.evaluate(stack.nodes, MakeChannelRegion(ChannelSet(kRGBA), RectRegion(IRect(0, 0, 64, 100))));
    EXPECT_EQ(child.evaluations, evaluations);
    // Normal compositing of two alphas. At (10, 10) they are 0.25 and 0.5, giving 1 - 0.75 * 0.5 =
    // 0.625, so the cached left half still took part.
    EXPECT_FLOAT_EQ(floatAt(left.plane(), kChannelAlpha, 10, 10),
                    1.0f - (1.0f - alphaOf(1, 10, 10)) * (1.0f - alphaOf(2, 10, 10)));
    // The stale part is still stale for the group.
    cBaseNodeSG& g = *stack.nodes[1];
    // If serving the left half cleared the whole stale region, the change on the right would never
    // be computed when it is asked for later.
    EXPECT_FALSE(g.outputCache.entry(0).stale().isEmpty());
}

TEST(SceneGraphGroupNodes, PassThroughLeavesItsOwnPlaneOrTheBackdropAlone) {
    // Without a mask the children composite straight onto the backdrop.
    {
        const std::vector<LayerPlan> specs = {raster(1, IPoint(0, 0), 150, 100),
                                         group(LayerCombiner::kPassThrough, 1.0f, {raster(2, IPoint(5, 5), 100, 80)})};
        Stack stack(specs);
        Pass pass;
        pass.setup(stack.nodes);
        pass.evaluate(stack.nodes);
        // The group still has an output plane, but nothing may be drawn into it when the children
        // go straight to the backdrop. It is compared with a newly made channel of the same size.
        const PixelPlane& own = stack.nodes[1]->outputCache.entry(0).plane();
        for (ChannelId id : ChannelSet(kRGBA)) {
            RectRegion differing;
            own.channel(id)->diffTiles(DataChannel(kDoc.width(), kDoc.height(), kTypeF32), differing);
            EXPECT_TRUE(differing.isEmpty()) << "channel " << id;
        }
        // The unused plane must not remain marked as stale, as that would make the group look as
        // if it needed evaluation.
        EXPECT_TRUE(stack.nodes[1]->outputCache.entry(0).stale().isEmpty());
    }
    // With an all-zero mask the backdrop comes out as it was.
    {
        // The mask covers the whole document, so the hiding comes from its zero values and not
        // from lying outside its rectangle.
        const std::vector<LayerPlan> specs = {
            raster(1, IPoint(0, 0), 150, 100),
            masked(group(LayerCombiner::kPassThrough, 1.0f, {raster(2, IPoint(0, 0), 150, 100)}), IPoint(0, 0), 150,
                   100, 0, true)};
        // The second stack holds the bottom raster alone and is evaluated separately. The
        // comparison is exact, so even a rounding step in the masked mix would be caught.
        Stack stack(specs), below({specs[0]});
        Pass pass, reference;
        pass.setup(stack.nodes);
        pass.evaluate(stack.nodes);
        reference.setup(below.nodes);
        reference.evaluate(below.nodes);
        for (ChannelId id : ChannelSet(kRGBA))
            for (int y = 0; y < kDoc.height(); ++y)
                for (int x = 0; x < kDoc.width(); ++x)
                    ASSERT_EQ(floatAt(pass.plane(), id, x, y), floatAt(reference.plane(), id, x, y))
                        << "channel " << id << " at " << x << ", " << y;
    }
}

TEST(SceneGraphGroupNodes, AnAbortLeavesTheStaleRegionsStale) {
    // The bottom member of each holder breaks the pass off once it has drawn.
    enum Holder { kIsolated, kPassThrough, kMaskedPassThrough, kClipping };
    // The same two layers go through each kind of holder, since each keeps its partial result in a
    // different way: in its own plane, on the backdrop, in a mix or in a clipping plane.
    for (const Holder holder : {kIsolated, kPassThrough, kMaskedPassThrough, kClipping}) {
        SCOPED_TRACE(int(holder));
        Pass pass;
        RasterLayer::ptr_t bottom = makeFloatLayer(1, 150, 100, IPoint(), [](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? 1.0f : colourOf(1, c, x, y);
        });
        bottom->SetCombiner(makeCombiner(LayerCombiner::kNormal, 1.0f));
        RasterLayer::ptr_t top = makeFloatLayer(3, 100, 100, IPoint(), [](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? 0.5f : colourOf(3, c, x, y);
        });
        top->SetCombiner(makeCombiner(LayerCombiner::kNormal, 1.0f));
        LayerGroup::ptr_t groupLayer(new LayerGroup());
        groupLayer->SetId(2);
        groupLayer->SetChannelMask(kRGBA);
        groupLayer->SetCombiner(
            makeCombiner(holder == kIsolated ? LayerCombiner::kNormal : LayerCombiner::kPassThrough, 1.0f));
        if (holder == kMaskedPassThrough)
            giveMask(*groupLayer, 150, 100, IPoint(), [](int, int) { return 1.0f; });

        // Built before the holder and handed to whichever one is chosen. It is given the abort
        // flag of pass, so pass has to live as long as the node may be evaluated.
        cBaseNodeSG::ptr_t first(new AbortingNode(bottom.get(), pass.abort));
        // Kept as a plain pointer for its counter. The clipping node or the group takes ownership
        // a few lines below.
        FakeContentNode* second = new FakeContentNode(top.get(), 2);
        cBaseNodeSG::ptr_t node;
        if (holder == kClipping) {
            node = new cClippingMaskSG(1, 0, bottom.get(), first, {cBaseNodeSG::ptr_t(second)});
        } else {
            CountedPtr<cGroupLayerSG> g(new cGroupLayerSG(2, 0, groupLayer.get()));
            g->children = {first, cBaseNodeSG::ptr_t(second)};
            node = g;
        }
        std::vector<cBaseNodeSG::ptr_t> nodes = {node};
        pass.setup(nodes);
        // Taken after setup and before evaluation. It must not be empty, or the later comparison
        // would hold without the abort having been respected.
        const ChannelRegion staleBefore = node->outputCache.entry(0).stale();
        ASSERT_FALSE(staleBefore.isEmpty());

        pass.evaluate(nodes);
        EXPECT_EQ(second->evaluations, 0);
        // The region must be unchanged, not merely non-empty. Removing even the part the first
        // member had finished would leave incomplete pixels in use as if they were final.
        EXPECT_EQ(node->outputCache.entry(0).stale(), staleBefore);
        // The first member did draw, but an aborted holder must not report that area, because
        // callers take it to be complete.
        EXPECT_TRUE(pass.done.isEmpty());

        // The next pass computes the area again.
        Pass again;
        // This pass has a flag of its own that starts at zero, so the abort raised in the first
        // pass does not stop it. Its target is empty too, free of what the aborted run left
        // behind.
        again.evaluate(nodes);
        EXPECT_EQ(second->evaluations, 1);
        EXPECT_TRUE(node->outputCache.entry(0).stale().isEmpty());
        EXPECT_EQ(again.done, IRect(0, 0, 150, 100));
        EXPECT_FLOAT_EQ(floatAt(again.plane(), kChannelAlpha, 50, 50), 1.0f);
        // The upper layer is half transparent over an opaque one, so the two colours meet in the
        // middle: 0.69 and 0.02 give 0.355 at this pixel. The tolerance allows for the mix of the
        // masked Pass Through case.
        EXPECT_NEAR(floatAt(again.plane(), 2, 50, 50), 0.5f * colourOf(1, 2, 50, 50) + 0.5f * colourOf(3, 2, 50, 50),
                    2.0 / 65535.0);
    }
}

TEST(SceneGraphGroupNodes, EffectsIsolateAPassThroughGroup) {
    const std::vector<LayerPlan> specs = {group(LayerCombiner::kPassThrough, 1.0f, {raster(1, IPoint(0, 0), 150, 100)})};
    Stack stack(specs);
    Layer& layer = *stack.layers[0];
    // The effects belong to the layer once they are in its list, and the plain pointers serve to
    // read the counters. They are added before setup, which decides the channels of the group's
    // output.
    CountingEffect* below = new CountingEffect(11, 0);
    CountingEffect* extra = new CountingEffect(12, 1, true);
    layer.effects() = {LayerEffect::ptr_t(below), LayerEffect::ptr_t(extra)};
    Pass pass;
    pass.setup(stack.nodes);
    cGroupLayerSG& g = static_cast<cGroupLayerSG&>(*stack.nodes[0]);

    // A group-1 effect asking for it gives the output an Extra channel; the
    // effects work on an isolated result, so the group composites as Normal.
    EXPECT_TRUE(g.outputCache.entry(0).plane().hasChannel(kChannelExtra));
    ASSERT_TRUE(g.combiner);
    // The substitution is made in the node. The layer keeps its Pass Through combiner, which is
    // what lets the node go back to it when the effects are hidden.
    EXPECT_EQ(g.combiner->mode(), std::uint32_t(LayerCombiner::kNormal));
    EXPECT_EQ(layer.combiner()->mode(), std::uint32_t(LayerCombiner::kPassThrough));

    pass.evaluate(stack.nodes);
    EXPECT_EQ(below->renders, 1);
    EXPECT_EQ(below->m_applier->applies, 1);
    EXPECT_EQ(extra->renders, 1);
    EXPECT_EQ(extra->m_applier->applies, 1);
    // The child's pixels reached the backdrop through the isolated plane.
    EXPECT_FLOAT_EQ(floatAt(pass.plane(), kChannelAlpha, 10, 10), alphaOf(1, 10, 10));

    // Hidden effects leave the group Pass Through again.
    layer.SetFlags(layer.flags() | Layer::kEffectsHidden);
    // A refresh is enough for the node to choose its combiner again after the flag changed,
    // without another setup.
    Pass::refresh(stack.nodes);
    EXPECT_EQ(g.combiner->mode(), std::uint32_t(LayerCombiner::kPassThrough));
}

TEST(SceneGraphGroupNodes, EvaluationResumesAtAChildWithAnUnchangedImageBelow) {
    for (const std::uint32_t mode : {LayerCombiner::kNormal, LayerCombiner::kPassThrough}) {
        SCOPED_TRACE(mode);
        const std::vector<LayerPlan> specs = {group(mode, 1.0f,
                                               {raster(1, IPoint(0, 0), 150, 100), raster(2, IPoint(0, 0), 150, 100),
                                                raster(3, IPoint(20, 20), 60, 60, 0.5f)})};
        Stack stack(specs);
        // The middle child becomes the resume point.
        cGroupLayerSG& g = static_cast<cGroupLayerSG&>(*stack.nodes[0]);
        // The group is layer 0 and its children are 1 to 3, so index 2 is the middle one. After
        // the replacement, contents[1] no longer stands for a child of this group and is not used
        // below.
        ResumingNode* middle = new ResumingNode(stack.layers[2].get(), 1);
        g.children[1] = cBaseNodeSG::ptr_t(middle);
        Pass pass;
        pass.setup(stack.nodes);
        // Already chosen by setup, yet it does not apply to the first evaluation: the middle child
        // has nothing computed by then, so that pass has to start from the bottom.
        EXPECT_EQ(g.resumeIndex, 1);
        pass.evaluate(stack.nodes);
        EXPECT_FALSE(middle->lastFirst);

        // The top child changes: evaluation starts at the middle one, which
        // is told it is first; the bottom one is not evaluated again.
        FakeContentNode& bottom = *stack.contents[0];
        FakeContentNode& top = *stack.contents[2];
        top.AddDirtyRect(ChannelSet(kRGBA), IRect(20, 20, 80, 80));
        const ChannelRegion changes = Pass::refresh(stack.nodes);
        EXPECT_EQ(g.resumeIndex, 1);
        const int bottomBefore = bottom.evaluations, topBefore = top.evaluations;
        // Clears the changed area before it is drawn again. For the Pass Through case this matters
        // most, since its children draw directly on this plane.
        fillData(pass.target.entry(0).plane(), changes, nullptr, PixelFormat(ChannelSet(kRGBA), kTypeF32));
        pass.evaluate(stack.nodes, changes);
        EXPECT_EQ(bottom.evaluations, bottomBefore);
        // Being told it is first means nothing was drawn below it in this run, so it has to supply
        // the image up to its own position from what it kept.
        EXPECT_TRUE(middle->lastFirst);
        EXPECT_EQ(top.evaluations, topBefore + 1);

        // A request that meets the middle child's stale region starts at 0.
        middle->AddDirtyRect(ChannelSet(kRGBA), IRect(0, 0, 10, 10));
        const ChannelRegion again = Pass::refresh(stack.nodes);
        pass.evaluate(stack.nodes, again);
        EXPECT_EQ(bottom.evaluations, bottomBefore + 1);
        EXPECT_FALSE(middle->lastFirst);
    }
}

TEST(SceneGraphGroupNodes, SetupWithThePreviousGroupKeepsWhatDidNotChange) {
    const std::vector<LayerPlan> specs = {masked(
        group(LayerCombiner::kNormal, 1.0f, {raster(1, IPoint(0, 0), 150, 100), raster(2, IPoint(0, 0), 80, 80)}),
        IPoint(0, 0), 150, 100, 5)};
    Stack old(specs);
    // A temporary pass will do for setup, because the caches it creates are held by the nodes. The
    // next pass then evaluates them, so there is finished content to take over.
    Pass().setup(old.nodes);
    Pass pass;
    pass.evaluate(old.nodes);

    // A rebuild over the same layers: the new nodes take the old caches and
    // nothing is stale.
    auto rebuild = [&](bool swapped, const Layer* groupLayer = nullptr) {
        const cGroupLayerSG& before = static_cast<const cGroupLayerSG&>(*old.nodes[0]);
        CountedPtr<cGroupLayerSG> g(
            new cGroupLayerSG(before.layerId, 0, groupLayer ? groupLayer : before.layer.data()));
        std::vector<const Layer*> order = {old.layers[1].get(), old.layers[2].get()};
        if (swapped)
            std::swap(order[0], order[1]);
        for (const Layer* l : order)
            g->children.push_back(cBaseNodeSG::ptr_t(new FakeContentNode(l, before.layerId)));
        // The children are in place before setup, as it pairs them with those of the previous
        // group. The previous node is given as the source of the caches.
        g->Setup(PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), old.nodes[0].get(), 0);
        return g;
    };
    CountedPtr<cGroupLayerSG> same = rebuild(false);
    std::vector<cBaseNodeSG::ptr_t> nodes = {same};
    EXPECT_TRUE(Pass::refresh(nodes).isEmpty());
    EXPECT_TRUE(same->outputCache.entry(0).stale().isEmpty());
    // The caches are moved, not copied: the previous node ends up with no levels. It therefore
    // can't be the source of a second rebuild.
    EXPECT_EQ(old.nodes[0]->outputCache.levels(), 0);

    // Reordered children make the whole group dirty.
    old.nodes = {same};
    CountedPtr<cGroupLayerSG> reordered = rebuild(true);
    nodes = {reordered};
    ChannelRegion changes = Pass::refresh(nodes);
    EXPECT_EQ(UniteChangeRegions(changes).bounds(), IRect(0, 0, 150, 100));

    // Reordered again while the group's mask changed in one tile: still the
    // whole group, in every channel, not only the tile of the mask.
    old.nodes = {reordered};
    // The edit is made on a clone, leaving the earlier layer as it was. Setup can then tell the
    // mask change by comparing the two.
    Layer::ptr_t edited(old.layers[0]->Clone());
    editMaskCorner(*edited);
    CountedPtr<cGroupLayerSG> masked = rebuild(false, edited.get());
    nodes = {masked};
    changes = Pass::refresh(nodes);
    EXPECT_EQ(changes.colorRects().bounds(), IRect(0, 0, 150, 100));
}

TEST(SceneGraphGroupNodes, SwitchingPassThroughRecomputesTheWholeGroup) {
    const std::vector<LayerPlan> specs = {group(LayerCombiner::kNormal, 1.0f, {raster(1, IPoint(0, 0), 50, 50)})};
    Stack stack(specs);
    Pass().setup(stack.nodes);
    cBaseNodeSG& g = *stack.nodes[0];
    // Setup and refresh may have left changes of their own. Emptying the region makes sure that
    // what is read below comes from Invalidate alone.
    g.dirty = ChannelRegion();
    g.Invalidate(ChannelSet(kRGBA), cBaseNodeSG::kLevelPassThrough);
    // The whole document, not the 50 by 50 area of the child: in the other mode the group's result
    // covers a different set of pixels and its plane can't be reused in part.
    EXPECT_EQ(g.dirty.colorRects().bounds(), IRect(0, 0, 150, 100));
    EXPECT_EQ(g.dirty.group(1).bounds(), IRect(0, 0, 150, 100));
    // The switch is recorded as a matter of combining the children again, not as a reason to
    // compute the children themselves.
    EXPECT_EQ(g.invalidMask[cBaseNodeSG::kInvalidRecombine], kRGBA);
    EXPECT_EQ(g.invalidMask[cBaseNodeSG::kInvalidAll], 0u);
}

TEST(SceneGraphGroupNodes, FindNodeSearchesChildrenAndClippingMembers) {
    const std::vector<LayerPlan> specs = {
        group(LayerCombiner::kNormal, 1.0f, {raster(1, IPoint(0, 0), 10, 10), raster(2, IPoint(0, 0), 10, 10)})};
    Stack stack(specs);
    cBaseNodeSG* g = stack.nodes[0].get();
    EXPECT_EQ(g->FindNode(1), g);
    EXPECT_EQ(g->FindNode(3), stack.contents[1]);
    EXPECT_EQ(g->FindNode(9), nullptr);

    // The group already holds these nodes. Wrapping the plain pointers a second time works because
    // the reference count is kept in the node itself.
    cClippingMaskSG clip(2, 0, stack.layers[1].get(), cBaseNodeSG::ptr_t(stack.contents[0]),
                         {cBaseNodeSG::ptr_t(stack.contents[1])});
    EXPECT_EQ(clip.kind, std::uint32_t(cBaseNodeSG::kClipping));
    // The run and its base share id 2, and the search returns the base's content node, not the
    // run. A group, by contrast, returns itself for its own id.
    EXPECT_EQ(clip.FindNode(2), stack.contents[0]);
    EXPECT_EQ(clip.FindNode(3), stack.contents[1]);
    EXPECT_EQ(clip.FindNode(7), nullptr);
    ASSERT_TRUE(clip.combiner);
    EXPECT_EQ(clip.combiner->mode(), std::uint32_t(LayerCombiner::kNormal));
    EXPECT_EQ(clip.combiner->opacity(), 1.0f);
}

TEST(SceneGraphGroupNodes, LayerVersionsReachEveryMember) {
    // Group 5 holds raster 6 and a clipping run of base 7 and clipped 8.
    auto document = [] {
        DocumentData::ptr_t doc(new DocumentData());
        Layer::ptr_t g = makeLayer<LayerGroup>(5);
        doc->AddLayer(g, 0, 0, 1);
        for (std::uint32_t id : {6u, 7u, 8u}) {
            Layer::ptr_t l = makeLayer<RasterLayer>(id);
            doc->AddLayer(l, 5, 0, 1);
        }
        return doc;
    };
    // Two documents with equal ids but separate layer objects, so a pointer shows which version a
    // node refers to. Both must outlive the nodes, which are given plain layer pointers.
    const DocumentData::ptr_t before = document(), after = document();
    auto at = [](const DocumentData::ptr_t& d, std::uint32_t id) { return d->FindLayer(id).get(); };

    FakeContentNode* six = new FakeContentNode(at(before, 6), 5);
    FakeContentNode* seven = new FakeContentNode(at(before, 7), 5);
    FakeContentNode* eight = new FakeContentNode(at(before, 8), 5);
    CountedPtr<cClippingMaskSG> clip(
        new cClippingMaskSG(7, 5, at(before, 7), cBaseNodeSG::ptr_t(seven), {cBaseNodeSG::ptr_t(eight)}));
    cGroupLayerSG g(5, 0, at(before, 5));
    g.children = {cBaseNodeSG::ptr_t(six), clip};

    // Moves every member to the layer with its id in the new document. The evaluated layer stays
    // at the old one, so the two versions can still be compared until the commit.
    g.UpdateLayer(*after);
    const std::vector<std::pair<const cBaseNodeSG*, std::uint32_t>> members = {
        {&g, 5}, {six, 6}, {clip.get(), 7}, {seven, 7}, {eight, 8}};
    for (const auto& m : members) {
        SCOPED_TRACE(m.second);
        EXPECT_EQ(m.first->layer.data(), at(after, m.second));
        EXPECT_EQ(m.first->evaluatedLayer.data(), at(before, m.second));
    }
    g.CommitLayer();
    for (const auto& m : members) {
        SCOPED_TRACE(m.second);
        EXPECT_EQ(m.first->evaluatedLayer.data(), at(after, m.second));
    }

    // A group whose own layer did not change commits nothing below it: its
    // children cannot have changed without a new group object.
    six->layer = at(before, 6);
    g.CommitLayer();
    EXPECT_EQ(six->evaluatedLayer.data(), at(after, 6));
}

// --- clipping runs -------------------------------------------------------------

TEST(SceneGraphClippingNode, TheRunShowsOnlyThroughItsBase) {
    struct Row {
        const char* name;
        float baseAlpha;
        float baseOpacity;
        // Of the composite over a transparent backdrop, where the clipped
        // layer covers the base and where the base shows alone.
        float coveredAlpha;
        float aloneAlpha;
    };
    // The base's opacity acts once on the cleared plane and once more when
    // the run lands: 0.5 reaches the backdrop as 0.25.
    const Row rows[] = {
        {"base without alpha", 0.0f, 1.0f, 0.0f, 0.0f},
        {"opaque base", 1.0f, 1.0f, 1.0f, 1.0f},
        {"base at half opacity", 1.0f, 0.5f, 0.5f, 0.25f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RasterLayer::ptr_t base = makeFloatLayer(1, 150, 100, IPoint(), [&](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? row.baseAlpha : colourOf(1, c, x, y);
        });
        base->SetCombiner(makeCombiner(LayerCombiner::kNormal, row.baseOpacity));
        RasterLayer::ptr_t top = makeFloatLayer(2, 100, 100, IPoint(), [](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? 1.0f : colourOf(2, c, x, y);
        });
        top->SetCombiner(makeCombiner(LayerCombiner::kNormal, 1.0f));
        top->SetFlags(top->flags() | Layer::kClipped);
        FakeContentNode* topNode = new FakeContentNode(top.get());
        std::vector<cBaseNodeSG::ptr_t> nodes = {cBaseNodeSG::ptr_t(new cClippingMaskSG(
            1, 0, base.get(), cBaseNodeSG::ptr_t(new FakeContentNode(base.get())), {cBaseNodeSG::ptr_t(topNode)}))};
        Pass pass;
        pass.setup(nodes);
        pass.evaluate(nodes);
        // Holds for the base without alpha too: the clipped member is evaluated even where nothing
        // of it will show.
        EXPECT_EQ(topNode->evaluations, 1);
        // The clipped layer is 100 pixels wide, so x = 70 lies under it and x = 120 shows the base
        // alone.
        EXPECT_FLOAT_EQ(floatAt(pass.plane(), kChannelAlpha, 70, 30), row.coveredAlpha);
        EXPECT_FLOAT_EQ(floatAt(pass.plane(), kChannelAlpha, 120, 30), row.aloneAlpha);
        // A clear result has no meaningful colour, so colour is checked for the visible rows. It
        // doesn't depend on the base's opacity, because over a transparent backdrop opacity
        // changes alpha alone.
        if (row.coveredAlpha > 0) {
            EXPECT_FLOAT_EQ(floatAt(pass.plane(), 3, 70, 30), colourOf(2, 3, 70, 30));
            EXPECT_FLOAT_EQ(floatAt(pass.plane(), 3, 120, 30), colourOf(1, 3, 120, 30));
        }
        EXPECT_TRUE(nodes[0]->outputCache.entry(0).stale().isEmpty());
    }
}

TEST(SceneGraphClippingNode, ARebuildTakesOverTheCachesOfTheRun) {
    const std::vector<LayerPlan> specs = {clippedBy(raster(1, IPoint(0, 0), 150, 100, 0.8f),
                                               {raster(2, IPoint(10, 10), 100, 80), raster(3, IPoint(40, 0), 90, 90)})};
    Stack old(specs);
    Pass first;
    first.setup(old.nodes);
    first.evaluate(old.nodes);

    // New nodes over the same layers; the clipped members swap places.
    auto rebuild = [&](bool swapped) {
        // Layer 0 is the base and layers 1 and 2 are its clips. New content nodes start without
        // caches, so whatever is finished afterwards must have come from the previous run.
        std::vector<cBaseNodeSG::ptr_t> clipped = {cBaseNodeSG::ptr_t(new FakeContentNode(old.layers[1].get())),
                                                   cBaseNodeSG::ptr_t(new FakeContentNode(old.layers[2].get()))};
        if (swapped)
            std::swap(clipped[0], clipped[1]);
        CountedPtr<cClippingMaskSG> clip(new cClippingMaskSG(
            1, 0, old.layers[0].get(), cBaseNodeSG::ptr_t(new FakeContentNode(old.layers[0].get())), clipped));
        clip->Setup(PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), old.nodes[0].get(), 0);
        return clip;
    };
    CountedPtr<cClippingMaskSG> same = rebuild(false);
    std::vector<cBaseNodeSG::ptr_t> nodes = {same};
    EXPECT_TRUE(Pass::refresh(nodes).isEmpty());
    EXPECT_TRUE(same->outputCache.entry(0).stale().isEmpty());
    for (const cBaseNodeSG::ptr_t& n : same->clipped)
        EXPECT_TRUE(n->outputCache.entry(0).stale().isEmpty());
    // The cached run is combined as it is.
    Pass second;
    second.evaluate(nodes);
    double worst = 0;
    const std::string where = worstDifference(second.plane(), specs, worst);
    EXPECT_LE(worst, 1e-6) << where;

    // Swapped members still find their previous nodes by layer id.
    old.nodes = {same};
    CountedPtr<cClippingMaskSG> swapped = rebuild(true);
    EXPECT_EQ(swapped->clipped[0]->layerId, 3u);
    // The member now at the bottom had been on top, yet it has its cache level. Matching by
    // position would have given it the other member's pixels.
    EXPECT_EQ(swapped->clipped[0]->outputCache.levels(), 1);
    EXPECT_EQ(swapped->clipped[1]->outputCache.levels(), 1);
    EXPECT_EQ(same->outputCache.levels(), 0);
}

// --- adjustment layers ---------------------------------------------------------

namespace {

struct AdjustScene {
    RasterLayer::ptr_t below;
    AdjustLayer::ptr_t adjust;
    // Owned by the adjustment layer once the constructor has handed it over. The plain pointer
    // stays valid as long as the scene holds that layer.
    InvertAdjustment* inverter = new InvertAdjustment();
    std::vector<cBaseNodeSG::ptr_t> nodes;
    FakeContentNode* belowNode = nullptr;

    // An opaque layer over part of the document under an inverting layer.
    explicit AdjustScene(float opacity, bool withMask) {
        below = makeFloatLayer(1, 100, 60, IPoint(20, 10), [](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? 1.0f : colourOf(1, c, x, y);
        });
        below->SetCombiner(makeCombiner(LayerCombiner::kNormal, 1.0f));
        adjust = AdjustLayer::ptr_t(new AdjustLayer());
        adjust->SetId(2);
        adjust->SetChannelMask(kRGBA);
        adjust->SetCombiner(makeCombiner(LayerCombiner::kNormal, opacity));
        adjust->SetAdjustment(Adjustment::ptr_t(inverter));
        if (withMask)
            giveMask(*adjust, 150, 100, IPoint(), [](int x, int y) { return maskOf(7, x, y); });
        belowNode = new FakeContentNode(below.get());
        // The raster comes first, because the adjustment changes what the nodes before it have
        // drawn.
        nodes = {cBaseNodeSG::ptr_t(belowNode), cBaseNodeSG::ptr_t(new cAdjustLayerSG(2, 0, adjust.get()))};
    }
};

} // namespace

TEST(SceneGraphAdjustNode, AdjustsOnlyWithinTheDoneRect) {
    struct Row {
        const char* name;
        float opacity;
        bool mask;
    };
    const Row rows[] = {{"full", 1.0f, false}, {"half opacity", 0.5f, false}, {"through a mask", 1.0f, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AdjustScene scene(row.opacity, row.mask);
        Pass pass;
        pass.setup(scene.nodes);
        pass.evaluate(scene.nodes);
        // The raster at (20, 10) measures 100 by 60. The adjustment covers the whole document but
        // adds nothing to this area, since there is no image outside it to adjust.
        EXPECT_EQ(pass.done, IRect(20, 10, 120, 70));
        // The number of calls is left open here, as the work may be done in more than one piece.
        EXPECT_GE(scene.inverter->applies, 1);
        // Outside what the layer below drew nothing arrives.
        EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, 5, 5), 0.0f);
        EXPECT_EQ(floatAt(pass.plane(), 2, 5, 5), 0.0f);
        EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, 130, 80), 0.0f);
        // Inside, the colour moves towards its inverse by opacity x mask; the
        // alpha stays that of the layer below.
        for (const IPoint p : {IPoint(20, 10), IPoint(64, 33), IPoint(119, 69)}) {
            const double w = row.opacity * (row.mask ? double(maskOf(7, p.x, p.y)) : 1.0);
            const double x = colourOf(1, 3, p.x - 20, p.y - 10);
            // At full weight x becomes 1 - x, and at zero it stays. At (20, 10) the colour is 0.09
            // and the mask is 69/255, which gives 0.09 + 0.82 * 0.27, or about 0.31.
            EXPECT_NEAR(floatAt(pass.plane(), 3, p.x, p.y), x + (1.0 - 2.0 * x) * w, 1e-6) << p;
            EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, p.x, p.y), 1.0f) << p;
        }
    }
}

TEST(SceneGraphAdjustNode, AnAdjustmentInItsOwnFormatWorksOnACopy) {
    // A 16-bit document; the adjustment works in floats, with all channels
    // or with the colour channels only.
    struct Row {
        const char* name;
        std::uint32_t channels;
    };
    // Zero asks for the document's own channels, while 0x1C asks for channels 2, 3 and 4 without
    // alpha. In the second case the alpha has to reach the output by another way than through the
    // adjustment.
    for (const Row& row : {Row{"same channels", 0}, Row{"colour only", 0x1C}}) {
        SCOPED_TRACE(row.name);
        AdjustScene scene(1.0f, false);
        scene.inverter->askType = kTypeF32;
        scene.inverter->askChannels = row.channels;
        Pass pass(kDoc, kTypeU16);
        pass.setup(scene.nodes);
        pass.evaluate(scene.nodes);
        const cAdjustLayerSG& node = static_cast<const cAdjustLayerSG&>(*scene.nodes[1]);
        ASSERT_GE(node.adjustCache.levels(), 1);
        // Shows that the adjustment really worked in its own float copy. The result is converted
        // back to the 16-bit document afterwards.
        EXPECT_EQ(node.adjustCache.entry(0).plane().channelType(2), kTypeF32);
        EXPECT_EQ(scene.inverter->applies, 1);
        for (const IPoint p : {IPoint(20, 10), IPoint(64, 33), IPoint(119, 69)}) {
            // The raster is stored in 16 bits before it is inverted, so the expected value starts
            // from the rounded colour. The way back may round once more, hence the tolerance of
            // one step.
            const double x = std::floor(colourOf(1, 3, p.x - 20, p.y - 10) * 65535.0 + 0.5) / 65535.0;
            EXPECT_NEAR(unitAt(pass.plane(), 3, p.x, p.y), 1.0 - x, 1.0 / 65535.0) << p;
            EXPECT_EQ(unitAt(pass.plane(), kChannelAlpha, p.x, p.y), 1.0) << p;
        }
        EXPECT_EQ(unitAt(pass.plane(), 3, 5, 5), 0.0);
    }
}

TEST(SceneGraphAdjustNode, UnchangedBelowNothingIsAdjustedAgain) {
    AdjustScene scene(1.0f, false);
    Pass first;
    first.setup(scene.nodes);
    first.evaluate(scene.nodes);
    const int applies = scene.inverter->applies;
    EXPECT_TRUE(Pass::refresh(scene.nodes).isEmpty());
    // A pass with an empty target, so the inverted colour found below can only come from the
    // output the adjustment node kept.
    Pass second;
    second.evaluate(scene.nodes);
    EXPECT_EQ(scene.inverter->applies, applies);
    EXPECT_FLOAT_EQ(floatAt(second.plane(), 2, 50, 30), 1.0f - colourOf(1, 2, 30, 20));

    // A change below makes that area stale for the adjustment too.
    scene.belowNode->AddDirtyRect(ChannelSet(kRGBA), IRect(30, 20, 40, 30));
    const ChannelRegion changes = Pass::refresh(scene.nodes);
    EXPECT_FALSE(scene.nodes[1]->outputCache.entry(0).stale().isEmpty());
    // The adjustment passes on the changed area as it is, neither widening it nor adding a change
    // of its own.
    EXPECT_EQ(UniteChangeRegions(changes).bounds(), IRect(30, 20, 40, 30));
    Pass third;
    third.evaluate(scene.nodes);
    // One more call is enough, since only the changed area has to be adjusted again and the rest
    // is taken from the cache.
    EXPECT_EQ(scene.inverter->applies, applies + 1);
}

TEST(SceneGraphAdjustNode, AnAbortLeavesTheAdjustmentStale) {
    AdjustScene scene(1.0f, false);
    Pass pass;
    pass.setup(scene.nodes);
    const ChannelRegion staleBefore = scene.nodes[1]->outputCache.entry(0).stale();
    // The nodes are evaluated by hand so that the flag can be raised between them, after the
    // raster has drawn and before the adjustment begins.
    scene.nodes[0]->Evaluate(pass.target.entry(0), Pass::whole(), true, pass.done, pass.abort, &pass.state);
    pass.abort.store(1);
    scene.nodes[1]->Evaluate(pass.target.entry(0), Pass::whole(), false, pass.done, pass.abort, &pass.state);
    EXPECT_EQ(scene.inverter->applies, 0);
    EXPECT_EQ(scene.nodes[1]->outputCache.entry(0).stale(), staleBefore);

    pass.abort.store(0);
    // Continues with the same target and done area. The raster's pixels and the extent it reported
    // are what the adjustment works on, so a new pass would leave it nothing to do.
    scene.nodes[1]->Evaluate(pass.target.entry(0), Pass::whole(), false, pass.done, pass.abort, &pass.state);
    EXPECT_EQ(scene.inverter->applies, 1);
    EXPECT_TRUE(scene.nodes[1]->outputCache.entry(0).stale().isEmpty());
}

TEST(SceneGraphAdjustNode, AMoveInTheListMakesTheWholeOutputStale) {
    // Moved with its mask edited in one tile, or only moved: what lies below
    // is another image, so all of the adjusted output is computed again.
    for (const bool editMask : {false, true}) {
        SCOPED_TRACE(editMask);
        AdjustScene scene(1.0f, true);
        Pass pass;
        pass.setup(scene.nodes);
        pass.evaluate(scene.nodes);
        ASSERT_TRUE(scene.nodes[1]->outputCache.entry(0).stale().isEmpty());

        // The clone keeps the id and shares the adjustment's settings, so without the mask edit
        // the place in the list is the one difference the new node can find.
        AdjustLayer::ptr_t moved(scene.adjust->Clone());
        if (editMask)
            editMaskCorner(*moved);
        cBaseNodeSG::ptr_t node(new cAdjustLayerSG(2, 0, moved.get()));
        // The last argument is 1, where Pass::setup gave 0 to the previous node. This alone
        // represents the move, as the node below stays the same and has no changes.
        node->Setup(PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), scene.nodes[1].get(), 1);
        std::vector<cBaseNodeSG::ptr_t> nodes = {scene.nodes[0], node};
        Pass::refresh(nodes);
        // With the mask edit the stale area must still be the whole document. The small area of
        // the mask must not replace the larger one caused by the move.
        EXPECT_EQ(node->outputCache.entry(0).stale().colorRects().bounds(), IRect(0, 0, 150, 100));
    }
}

TEST(SceneGraphAdjustNode, WithoutAlphaOfItsOwnTheOutputKeepsAnOpaqueExtraChannel) {
    AdjustScene scene(1.0f, false);
    Pass().setup(scene.nodes);
    const LevelCache& out = scene.nodes[1]->outputCache;
    for (int l = 0; l < out.levels(); ++l) {
        SCOPED_TRACE(l);
        const PixelPlane& plane = out.entry(l).plane();
        ASSERT_TRUE(plane.hasChannel(kChannelExtra));
        // The first and last pixels stand for the whole plane, which has to be filled at every
        // level and not just at the finest one.
        EXPECT_EQ(floatAt(plane, kChannelExtra, 0, 0), 1.0f);
        EXPECT_EQ(floatAt(plane, kChannelExtra, plane.width() - 1, plane.height() - 1), 1.0f);
        // Group 4 belongs to the Extra channel. It is filled once at setup, so it must not wait
        // for an evaluation that would recompute it.
        EXPECT_TRUE(out.entry(l).stale().group(4).isEmpty());
    }
}

// --- region helpers ------------------------------------------------------------

TEST(SceneGraphRegionHelpers, IntersectRects) {
    struct Row {
        const char* name;
        std::vector<IRect> region;
        std::vector<IRect> other;
        std::vector<IRect> expected;
    };
    const Row rows[] = {
        {"empty other clears", {IRect(0, 0, 10, 10)}, {}, {}},
        {"single rect clips every member",
         {IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)},
         {IRect(5, 5, 25, 8)},
         {IRect(5, 5, 10, 8), IRect(20, 5, 25, 8)}},
        {"several rects give the union of the clips",
         {IRect(0, 0, 100, 10)},
         {IRect(0, 0, 10, 100), IRect(50, 5, 60, 100)},
         {IRect(0, 0, 10, 10), IRect(50, 5, 60, 10)}},
        {"no overlap leaves nothing", {IRect(0, 0, 10, 10)}, {IRect(20, 20, 30, 30), IRect(40, 0, 50, 5)}, {}},
        {"empty region stays empty", {}, {IRect(0, 0, 5, 5), IRect(10, 10, 20, 20)}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RectRegion region, other, expected;
        for (const IRect& r : row.region)
            region.add(r);
        for (const IRect& r : row.other)
            other.add(r);
        for (const IRect& r : row.expected)
            expected.add(r);
        // The first region is changed in place and the second is only read.
        IntersectRects(region, other);
        // The comparison goes both ways by subtraction: nothing expected may be absent and nothing
        // else may be left. It judges the area covered, so it doesn't matter how a region splits
        // it into rectangles.
        RectRegion missing = expected, extra = region;
        missing.subtract(region);
        extra.subtract(expected);
        EXPECT_TRUE(missing.isEmpty()) << region;
        EXPECT_TRUE(extra.isEmpty()) << region;
    }
}

TEST(SceneGraphRegionHelpers, IntersectRegions) {
    const IRect a(0, 0, 64, 64), b(32, 32, 128, 128);
    const ChannelRegion colourAndAlpha = MakeChannelRegion(ChannelSet(kRGBA), RectRegion(a));

    // An empty other empties the region; an empty region stays as it is.
    {
        ChannelRegion r = colourAndAlpha;
        IntersectRegions(r, ChannelRegion());
        EXPECT_TRUE(r.isEmpty());
        EXPECT_TRUE(r.mask().isEmpty());
        ChannelRegion none;
        IntersectRegions(none, colourAndAlpha);
        EXPECT_TRUE(none.isEmpty());
    }
    // A single-rect other: groups clipped, the mask the common one.
    {
        ChannelRegion r = colourAndAlpha;
        r.add(ChannelSet::of(kChannelMask), a);
        // The other region has colour and mask but no alpha, so alpha is dropped although its
        // rectangle overlaps. What remains is the overlap of both squares, from 32 to 64.
        IntersectRegions(r, MakeChannelRegion(ChannelSet(0x1C | (1u << kChannelMask)), RectRegion(b)));
        EXPECT_EQ(r.mask().mask(), 0x1Cu | (1u << kChannelMask));
        EXPECT_EQ(r.colorRects().bounds(), IRect(32, 32, 64, 64));
        EXPECT_TRUE(r.group(1).isEmpty());
        EXPECT_EQ(r.group(2).bounds(), IRect(32, 32, 64, 64));
    }
    // A multi-rect other, and a group left without rects drops its bits.
    {
        ChannelRegion other = MakeChannelRegion(ChannelSet(0x1C), RectRegion(IRect(0, 0, 10, 10)));
        other.group(0).add(IRect(50, 50, 100, 100));
        // This alpha rectangle starts at 100, beyond the region's edge at 64. Alpha is common to
        // both masks, but its overlap is empty and so its bit has to go.
        other.add(ChannelSet::of(kChannelAlpha), IRect(100, 100, 120, 120));
        ChannelRegion r = colourAndAlpha;
        IntersectRegions(r, other);
        EXPECT_EQ(r.mask().mask(), 0x1Cu);
        // The first rectangle survives whole and the second is cut to 50 to 64, so two separate
        // pieces remain whose bounds span the full square.
        EXPECT_EQ(r.colorRects().size(), 2);
        EXPECT_EQ(r.colorRects().bounds(), IRect(0, 0, 64, 64));
        EXPECT_TRUE(r.group(1).isEmpty());
    }
}

TEST(SceneGraphRegionHelpers, MakeAndSetChannelRects) {
    const RectRegion rects(IRect(1, 2, 3, 4));
    // Channels without any rectangle don't count as a change, so the mask bits are not set either.
    EXPECT_TRUE(MakeChannelRegion(ChannelSet(kRGBA), RectRegion()).isEmpty());
    const ChannelRegion made = MakeChannelRegion(ChannelSet(kRGBA | (1u << kChannelExtra)), rects);
    EXPECT_EQ(made.mask().mask(), kRGBA | (1u << kChannelExtra));
    EXPECT_EQ(made.colorRects(), rects);
    EXPECT_EQ(made.group(1), rects);
    EXPECT_TRUE(made.group(2).isEmpty());
    EXPECT_EQ(made.group(4), rects);

    ChannelRegion r = made;
    // The colour channels share one set of rectangles. Emptying it through red therefore takes the
    // bits of all three colours, while alpha and Extra keep theirs.
    SetChannelRects(r, kChannelRed, RectRegion());
    EXPECT_EQ(r.mask().mask(), (1u << kChannelAlpha) | (1u << kChannelExtra));
    EXPECT_TRUE(r.colorRects().isEmpty());
    SetChannelRects(r, kChannelMask, rects);
    EXPECT_TRUE(r.mask().contains(kChannelMask));
    EXPECT_EQ(r.group(2), rects);
    // An id without a rectangle group is ignored and leaves no bit in the mask.
    SetChannelRects(r, 17, rects);
    EXPECT_FALSE(r.mask().contains(17));
}
