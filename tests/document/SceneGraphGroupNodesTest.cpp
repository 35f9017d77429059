// The group, clipping and adjustment nodes: stacks composited through them
// against a double-precision layer-by-layer Normal reference, what each kind
// leaves alone, what it skips, what an abort leaves stale, and the region
// helpers they share.

#include "SceneGraphTestNodes.h"

#include "document/SceneGraphGroupNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace DocTest;
using Zelvo::Detail::RectRegion;

namespace {

// Bits 2, 3 and 4 are the colour channels and bit 13 is alpha, the same four ids that the
// comparisons with the reference read.
constexpr std::uint32_t kRGBA = 0x201C;
const QSize kDoc(150, 100);

// --- layer stacks and their reference -----------------------------------------

float colourOf(int seed, ChannelId id, int x, int y) {
    // Gives hundredths from 0 to 1. The channel id is part of the sum, so swapped channels show up
    // as differences. For seed 1, channel 2 at (0, 0) the sum is 62 + 17 = 79, giving 0.79.
    // Coordinates have to be non-negative, since a negative remainder would leave the range;
    // callers pass positions within the layer.
    return float((x * 7 + y * 13 + int(id) * 31 + seed * 17) % 101) / 100.0f;
}
float alphaOf(int seed, int x, int y) {
    // Steps through 0, 0.25, 0.5, 0.75 and 1, values a float holds exactly, so a stack contains
    // fully transparent and fully opaque pixels next to partial ones.
    return float((x * 3 + y * 5 + seed) % 5) / 4.0f;
}
float maskOf(int seed, int x, int y) {
    return float((x * 11 + y * 7 + seed * 5) % 256) / 255.0f;
}

// The position is in document coordinates and the seed pattern starts at the mask's own corner. An
// all-zero mask is still a mask: it takes the masked path, unlike a spec whose mask is off.
struct MaskSpec {
    bool on = false;
    IPoint pos;
    int w = 0, h = 0;
    int seed = 0;
    bool zero = false;
};

// A layer of a test stack: a raster (no children) or a group.
struct Spec {
    bool group = false;
    std::uint32_t mode = LayerCombiner::kNormal;
    float opacity = 1.0f;
    int seed = 0;
    // Position and size count for rasters alone. A group has no extent of its own here; it covers
    // what its children cover.
    IPoint pos;
    int w = 0, h = 0;
    MaskSpec mask;
    std::vector<Spec> children;  // bottom-most first
};

Spec raster(int seed, IPoint pos, int w, int h, float opacity = 1.0f) {
    Spec s;
    s.seed = seed;
    s.pos = pos;
    s.w = w;
    s.h = h;
    s.opacity = opacity;
    return s;
}

Spec group(std::uint32_t mode, float opacity, std::vector<Spec> children) {
    Spec s;
    s.group = true;
    s.mode = mode;
    s.opacity = opacity;
    s.children = std::move(children);
    return s;
}

// The spec is taken by value, so the one passed in stays unmasked and the call can wrap a raster
// or a group in place.
Spec masked(Spec s, IPoint pos, int w, int h, int seed, bool zero = false) {
    s.mask.on = true;
    s.mask.pos = pos;
    s.mask.w = w;
    s.mask.h = h;
    s.mask.seed = seed;
    s.mask.zero = zero;
    return s;
}

// Colour is stored straight, not multiplied by alpha, and a new pixel is a transparent backdrop.
struct Px {
    double c[3] = {0, 0, 0};
    double a = 0;
};

// No mask means full effect, while a position outside an existing mask means none: the mask hides
// everything beyond its rectangle. With a mask at (30, 7), document pixel (30, 7) reads the
// pattern at (0, 0).
double maskAt(const MaskSpec& m, int x, int y) {
    if (!m.on)
        return 1.0;
    const int mx = x - m.pos.x, my = y - m.pos.y;
    if (m.zero || mx < 0 || my < 0 || mx >= m.w || my >= m.h)
        return 0.0;
    return maskOf(m.seed, mx, my);
}

void normalOver(Px& b, const double c2[3], double a2, double opacity) {
    const double a = opacity * a2;
    const double ar = b.a + a - b.a * a;
    for (int k = 0; k < 3; ++k)
        b.c[k] = ar == 0 ? b.c[k] : (b.c[k] * b.a * (1 - a) + c2[k] * a) / ar;
    // Written after the loop because each colour channel still needs the old backdrop alpha.
    b.a = ar;
}

// Declared ahead because the two functions call each other: a list composites its members, and a
// group composites its list.
void composite(Px& b, const Spec& s, int x, int y);

void compositeAll(Px& b, const std::vector<Spec>& list, int x, int y) {
    for (const Spec& s : list)
        composite(b, s, x, y);
}

// Blends one spec into one document pixel. A raster is laid over the backdrop, an isolated group
// is built on its own and then laid over it, and a Pass Through group lets its children work on
// the backdrop itself, with an extra mix if it has a mask.
void composite(Px& b, const Spec& s, int x, int y) {
    const double m = maskAt(s.mask, x, y);
    if (!s.group) {
        const int lx = x - s.pos.x, ly = y - s.pos.y;
        if (lx < 0 || ly < 0 || lx >= s.w || ly >= s.h)
            return;
        const double c2[3] = {colourOf(s.seed, 2, lx, ly), colourOf(s.seed, 3, lx, ly), colourOf(s.seed, 4, lx, ly)};
        // The mask scales the layer's alpha, not its colour, and opacity is applied on top inside
        // normalOver.
        normalOver(b, c2, double(alphaOf(s.seed, lx, ly)) * m, s.opacity);
        return;
    }
    if (s.mode != LayerCombiner::kPassThrough) {
        // An isolated group starts from a transparent pixel, so its children can't see the
        // backdrop. Mask and opacity then act once on the finished result rather than on each
        // child.
        Px t;
        compositeAll(t, s.children, x, y);
        normalOver(b, t.c, t.a * m, s.opacity);
        return;
    }
    // This path doesn't read the group's opacity, so a spec with an unmasked Pass Through group
    // has to keep opacity 1 for the reference to hold.
    if (!s.mask.on) {
        compositeAll(b, s.children, x, y);
        return;
    }
    // Through the mask: premultiplied mix of the backdrop and what the
    // children made of a copy of it.
    Px c = b;
    compositeAll(c, s.children, x, y);
    // Mask and opacity form one weight between the untouched backdrop (0) and the children's full
    // result (1). Alpha is mixed linearly with the same weight.
    const double w = m * s.opacity;
    const double alpha = b.a + (c.a - b.a) * w;
    for (int k = 0; k < 3; ++k) {
        if (m == 0 || c.a == 0)
            continue;
        // With full weight the children's colour is taken as it is, and under a transparent
        // backdrop there is no colour worth mixing in. Both cases also avoid a needless division
        // by alpha.
        if (w >= 1 || b.a == 0) {
            b.c[k] = c.c[k];
            continue;
        }
        // Colours are mixed multiplied by their alpha and divided back at the end. Backdrop 0.2 at
        // alpha 0.5, children's result 0.6 at alpha 1 and weight 0.5 give (0.1 + (0.6 - 0.1) *
        // 0.5) / 0.75, about 0.467. Mixing the straight colours would give 0.4 and ignore that the
        // backdrop is half transparent.
        const double pa = b.c[k] * b.a, pb = c.c[k] * c.a;
        b.c[k] = alpha == 0 ? b.c[k] : (pa + (pb - pa) * w) / alpha;
    }
    b.a = alpha;
}

// Layers and nodes of a stack, kept alive together.
struct Stack {
    // Nodes are created from plain layer pointers, and this list holds a reference to those layers
    // as long as the stack lives. The pointers in contents are borrowed from the nodes and follow
    // building order with groups left out, so contents[1] is the second raster and not the second
    // layer.
    std::vector<Layer::ptr_t> layers;
    std::vector<cBaseNodeSG::ptr_t> nodes;
    std::vector<FakeContentNode*> contents;

    cBaseNodeSG::ptr_t build(const Spec& s, std::uint32_t parent) {
        // Ids start at 1 and follow building order, a group before its children: a group of two
        // rasters gets id 1 and its children 2 and 3. Parent 0 marks the top level.
        const std::uint32_t id = std::uint32_t(layers.size() + 1);
        Layer::ptr_t layer;
        if (s.group) {
            layer = Layer::ptr_t(new LayerGroup());
            layer->SetId(id);
            layer->SetChannelMask(kRGBA);
        } else {
            layer = makeFloatLayer(id, s.w, s.h, s.pos, [&](ChannelId c, int x, int y) {
                return c == kChannelAlpha ? alphaOf(s.seed, x, y) : colourOf(s.seed, c, x, y);
            });
        }
        layer->SetCombiner(makeCombiner(s.mode, s.opacity));
        if (s.mask.on)
            giveMask(*layer, s.mask.w, s.mask.h, s.mask.pos,
                     [&](int x, int y) { return s.mask.zero ? 0.0f : maskOf(s.mask.seed, x, y); });
        // Has to happen before the children are built, because the next id is taken from the size
        // of this list; adding the group later would give its first child the same id.
        layers.push_back(layer);
        if (!s.group) {
            FakeContentNode* node = new FakeContentNode(layer.get(), parent);
            contents.push_back(node);
            return cBaseNodeSG::ptr_t(node);
        }
        CountedPtr<cGroupLayerSG> node(new cGroupLayerSG(id, parent, layer.get()));
        // The structure lives in the nodes alone: the LayerGroup objects get no children inserted.
        // The order stays bottom-most first, as in the specs.
        for (const Spec& child : s.children)
            node->children.push_back(build(child, id));
        return node;
    }

    explicit Stack(const std::vector<Spec>& specs) {
        for (const Spec& s : specs)
            nodes.push_back(build(s, 0));
    }
};

// The graph's part: set up, refresh, and evaluate level 0 onto a
// transparent backdrop.
struct Pass {
    // The target is the backdrop and belongs to the pass, while the caches belong to the nodes. A
    // second Pass over the same nodes thus starts from a transparent target but can still use what
    // the nodes computed before.
    LevelCache target{PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), 512};
    AbortFlag abort{0};
    EvaluationState state;
    IRect done;

    static ChannelRegion whole() {
        return MakeChannelRegion(ChannelSet(kRGBA), RectRegion(IRect(0, 0, kDoc.width(), kDoc.height())));
    }

    static ChannelRegion setup(std::vector<cBaseNodeSG::ptr_t>& nodes) {
        // Setup runs for all nodes before the first Refresh, with no previous node to take caches
        // from.
        for (cBaseNodeSG::ptr_t& n : nodes)
            n->Setup(PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), nullptr, 0);
        return refresh(nodes);
    }
    static ChannelRegion refresh(std::vector<cBaseNodeSG::ptr_t>& nodes) {
        // One region is handed from the bottom node to the top, so a node sees what changed
        // beneath it and can add its own changes. Reversing the loop would hide a lower layer's
        // change from an adjustment above it.
        ChannelRegion changes;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->Refresh(changes, true, i == 0, nullptr);
        return changes;
    }
    void evaluate(std::vector<cBaseNodeSG::ptr_t>& nodes, const ChannelRegion& request = whole()) {
        // The abort flag is looked at before each node, so nodes above the one that raised it
        // aren't evaluated. The done rectangle is shared by the whole loop and tells later nodes
        // where something has been drawn.
        for (std::size_t i = 0; i < nodes.size() && !abort.load(); ++i)
            nodes[i]->Evaluate(target.entry(0), request, i == 0, done, abort, &state);
    }
    const PixelPlane& plane() const { return target.entry(0).plane(); }
};

// The largest difference between the plane and the reference over the
// document, with where it is.
std::string worstDifference(const PixelPlane& plane, const std::vector<Spec>& specs, double& worst,
                            bool premultiplied = false) {
    worst = 0;
    std::string where;
    const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
    std::vector<std::vector<float>> rows(4, std::vector<float>(std::size_t(kDoc.width())));
    for (int y = 0; y < kDoc.height(); ++y) {
        // Reads one document row per channel into float buffers; the stride is in bytes, 150 * 4 =
        // 600.
        for (int k = 0; k < 4; ++k)
            getData(*plane.channel(ids[k]), IRect(0, y, kDoc.width(), y + 1), rows[std::size_t(k)].data(),
                    std::uint32_t(kDoc.width() * 4));
        for (int x = 0; x < kDoc.width(); ++x) {
            // The reference is rebuilt from a transparent pixel at each position, so an error at
            // one pixel can't carry over to the next.
            Px ref;
            compositeAll(ref, specs, x, y);
            const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
            const double gotAlpha = rows[3][std::size_t(x)];
            for (int k = 0; k < 4; ++k) {
                // Colour under zero alpha means nothing.
                if (k < 3 && ref.a == 0)
                    continue;
                const double got = rows[std::size_t(k)][std::size_t(x)];
                // In premultiplied mode colour is weighted by its own alpha on both sides. The mix
                // rounds the multiplied values, and dividing by a small alpha magnifies that: an
                // error of one unit at alpha 0.05 is twenty units in straight colour. Alpha itself
                // is compared directly in both modes.
                const double d = premultiplied && k < 3 ? std::fabs(got * gotAlpha - want[k] * ref.a)
                                                        : std::fabs(got - want[k]);
                if (d > worst) {
                    worst = d;
                    where = "channel " + std::to_string(ids[k]) + " at (" + std::to_string(x) + ", " +
                            std::to_string(y) + "): got " + std::to_string(rows[std::size_t(k)][std::size_t(x)]) +
                            ", want " + std::to_string(want[k]);
                }
            }
        }
    }
    return where;
}

} // namespace

// --- stacks against the reference ---------------------------------------------

TEST(SceneGraphGroupNodes, StacksMatchTheLayerByLayerReference) {
    // The masked Pass Through mix works on premultiplied values on a 16-bit
    // scale inside the operator: compared premultiplied, to two units of it.
    const double kFloatUnit = 1e-6, kMixUnit = 2.0 / 65535.0;
    struct Row {
        const char* name;
        std::vector<Spec> specs;
        double tolerance;
        bool premultiplied;
    };
    // Specs are listed bottom to top. Several layers cover just part of the document, and one
    // starts at x = -10, so its first ten columns fall outside and its pattern enters the document
    // at column 10.
    const std::vector<Row> rows = {
        {"two rasters with opacity",
         {raster(1, IPoint(0, 0), 150, 100), raster(2, IPoint(20, 10), 90, 70, 0.6f)},
         kFloatUnit, false},
        {"masked raster",
         {raster(1, IPoint(0, 0), 150, 100), masked(raster(3, IPoint(5, 5), 130, 80, 0.8f), IPoint(30, 7), 70, 60, 4)},
         kFloatUnit, false},
        {"isolated group with opacity and mask",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kNormal, 0.7f,
                       {raster(5, IPoint(10, 0), 100, 90), raster(6, IPoint(40, 30), 100, 60, 0.5f)}),
                 IPoint(0, 20), 120, 70, 9)},
         kFloatUnit, false},
        {"pass through group without mask",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kPassThrough, 1.0f,
                {raster(7, IPoint(-10, 8), 100, 90, 0.9f), raster(8, IPoint(60, 40), 80, 50, 0.4f)})},
         kFloatUnit, false},
        {"nested groups",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kNormal, 0.8f,
                {raster(2, IPoint(0, 0), 150, 60),
                 group(LayerCombiner::kPassThrough, 1.0f, {raster(3, IPoint(30, 30), 70, 70, 0.5f)}),
                 masked(group(LayerCombiner::kNormal, 0.5f, {raster(4, IPoint(64, 0), 64, 100)}), IPoint(50, 10),
                        90, 80, 2)})},
         kFloatUnit, false},
        {"pass through group with mask",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kPassThrough, 0.75f,
                       {raster(9, IPoint(0, 0), 140, 90), raster(10, IPoint(30, 20), 100, 70, 0.5f)}),
                 IPoint(10, 0), 130, 100, 3)},
         kMixUnit, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own stack and pass, so no cache or backdrop carries over from the row
        // before.
        Stack stack(row.specs);
        Pass pass;
        Pass::setup(stack.nodes);
        pass.evaluate(stack.nodes);
        double worst = 0;
        const std::string where = worstDifference(pass.plane(), row.specs, worst, row.premultiplied);
        EXPECT_LE(worst, row.tolerance) << where;
    }
}

namespace {

// The n-th raster of a stack in building order (depth first, bottom first).
Spec* nthRaster(std::vector<Spec>& specs, int& n) {
    // Counts n down across the recursion, which is why it is a reference: a group uses up as many
    // as it has rasters before the search moves on. The order matches Stack::contents, so one
    // index names the same raster in both. The result points into the given vector and n is spent
    // afterwards.
    for (Spec& s : specs) {
        if (!s.group) {
            if (n-- == 0)
                return &s;
        } else if (Spec* found = nthRaster(s.children, n)) {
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
        const char* name;
        std::vector<Spec> specs;
        int changed;  // raster index in building order
        IRect area;   // in layer coordinates
        double tolerance;
        bool premultiplied;
    };
    const std::vector<Row> rows = {
        {"below an isolated masked group",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kNormal, 0.7f, {raster(5, IPoint(10, 0), 100, 90)}), IPoint(0, 20), 120, 70, 9)},
         0, IRect(20, 20, 90, 60), 1e-6, false},
        {"inside a nested group",
         {raster(1, IPoint(0, 0), 150, 100),
          group(LayerCombiner::kNormal, 0.8f,
                {raster(2, IPoint(0, 0), 150, 60),
                 group(LayerCombiner::kPassThrough, 1.0f, {raster(3, IPoint(30, 30), 70, 70, 0.5f)})})},
         2, IRect(0, 0, 40, 40), 1e-6, false},
        {"below a masked pass through group",
         {raster(1, IPoint(0, 0), 150, 100),
          masked(group(LayerCombiner::kPassThrough, 0.75f, {raster(9, IPoint(0, 0), 140, 90, 0.6f)}), IPoint(10, 0),
                 130, 100, 3)},
         0, IRect(70, 30, 140, 90), 2.0 / 65535.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A copy of its own, because the seed of one raster is changed below while the row is
        // constant.
        std::vector<Spec> specs = row.specs;
        Stack stack(specs);
        Pass pass;
        Pass::setup(stack.nodes);
        pass.evaluate(stack.nodes);

        // The search counts its argument down, so it works on a copy and row.changed stays usable
        // as an index.
        int n = row.changed;
        Spec& changed = *nthRaster(specs, n);
        // Adding 40 shifts each colour by 40 * 17 = 680, which leaves 74 modulo 101, so no colour
        // value stays the same. Alpha repeats every 5 seeds and doesn't change.
        changed.seed += 40;
        FakeContentNode& node = *stack.contents[std::size_t(row.changed)];
        // The replacement has new pixels inside the area and the old ones elsewhere. Recomputing
        // too little leaves old colour inside the area, which the comparison then reports.
        RasterLayer::ptr_t now = makeFloatLayer(node.layerId, changed.w, changed.h, changed.pos,
                                                [&](ChannelId c, int x, int y) {
                                                    const IRect& a = row.area;
                                                    const int seed = a.contains(x, y) ? changed.seed : changed.seed - 40;
                                                    return c == kChannelAlpha ? alphaOf(seed, x, y) : colourOf(seed, c, x, y);
                                                });
        now->SetCombiner(node.layer->combiner());
        // The stack takes a reference before the node is pointed at the new layer. Appending keeps
        // the earlier indices of the list valid.
        stack.layers.push_back(now);
        node.layer = now.get();
        // The area is given in layer coordinates but dirty rectangles are in document coordinates.
        // In the nested row, (0, 0, 40, 40) of the raster at (30, 30) becomes (30, 30, 70, 70).
        node.AddDirtyRect(ChannelSet(kRGBA), row.area.translated(changed.pos.x, changed.pos.y));

        const ChannelRegion changes = Pass::refresh(stack.nodes);
        ASSERT_FALSE(changes.isEmpty());
        // The target still holds the finished picture. Evaluation composites onto what is there,
        // so without clearing the changed region the partly transparent layers would be laid over
        // their own earlier result.
        fillData(pass.target.entry(0).plane(), changes, nullptr, PixelFormat(ChannelSet(kRGBA), kTypeF32));
        // Emptied so that the rectangle describes this second evaluation and not the full one
        // before it.
        pass.done = IRect();
        pass.evaluate(stack.nodes, changes);

        // The reference takes the changed raster's new seed inside the area.
        double worst = 0;
        std::string where;
        std::vector<Spec> reference = specs;
        int m = row.changed;
        // A reference into the copied specs, so setting the seed in the loop changes what
        // compositeAll sees for the next pixel.
        Spec& r = *nthRaster(reference, m);
        const IRect docArea = row.area.translated(changed.pos.x, changed.pos.y);
        const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
        for (int y = 0; y < kDoc.height(); ++y)
            for (int x = 0; x < kDoc.width(); ++x) {
                // The seed is chosen again for each pixel, the new one inside the changed area and
                // the old one outside, which mirrors how the replacement layer was filled. The
                // whole document is compared, so damage outside the area is noticed as well.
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

TEST(SceneGraphGroupNodes, ACachedGroupIsCombinedAgainWithoutItsChildren) {
    const std::vector<Spec> specs = {
        raster(1, IPoint(0, 0), 150, 100),
        group(LayerCombiner::kNormal, 0.6f, {raster(2, IPoint(10, 10), 120, 80), raster(3, IPoint(0, 40), 150, 40)})};
    Stack stack(specs);
    Pass first;
    Pass::setup(stack.nodes);
    first.evaluate(stack.nodes);

    // Nothing changed: a second pass onto a fresh backdrop evaluates no child
    // of the group and still gives the whole result.
    EXPECT_TRUE(Pass::refresh(stack.nodes).isEmpty());
    // Contents 1 and 2 are the group's children. The bottom raster is left out of the count on
    // purpose: it isn't in the group and says nothing about the group's cache.
    const int before2 = stack.contents[1]->evaluations, before3 = stack.contents[2]->evaluations;
    // A new pass has an empty target, so the full picture can't be left over from the first one;
    // the group's share has to come from its own cache.
    Pass second;
    second.evaluate(stack.nodes);
    EXPECT_EQ(stack.contents[1]->evaluations, before2);
    EXPECT_EQ(stack.contents[2]->evaluations, before3);
    double worst = 0;
    const std::string where = worstDifference(second.plane(), specs, worst);
    EXPECT_LE(worst, 1e-6) << where;
}

TEST(SceneGraphGroupNodes, AStaleAreaOutsideTheRequestEvaluatesNoChild) {
    const std::vector<Spec> specs = {
        raster(1, IPoint(0, 0), 150, 100),
        group(LayerCombiner::kNormal, 1.0f, {raster(2, IPoint(0, 0), 150, 100)})};
    Stack stack(specs);
    Pass pass;
    Pass::setup(stack.nodes);
    pass.evaluate(stack.nodes);

    // The child changes in the right half; the left half is requested.
    FakeContentNode& child = *stack.contents[1];
    child.AddDirtyRect(ChannelSet(kRGBA), IRect(128, 0, 150, 100));
    const ChannelRegion changes = Pass::refresh(stack.nodes);
    // The change stays at column 128 and beyond. If the group widened it to its full area, the
    // left edge would be 0 and the request below would overlap it.
    EXPECT_EQ(UniteChangeRegions(changes).bounds().left, 128);
    const int evaluations = child.evaluations;
    Pass left;
    // The request covers columns 0 to 63 and doesn't touch the stale part. The left half of the
    // group is still valid in its cache, so the child has nothing to do.
    left.evaluate(stack.nodes, MakeChannelRegion(ChannelSet(kRGBA), RectRegion(IRect(0, 0, 64, 100))));
    EXPECT_EQ(child.evaluations, evaluations);
    // Two layers over each other leave (1 - a1) * (1 - a2) uncovered. At (10, 10) the alphas are
    // 0.25 and 0.5, so 1 - 0.75 * 0.5 = 0.625 is expected.
    EXPECT_FLOAT_EQ(floatAt(left.plane(), kChannelAlpha, 10, 10), 1.0f - (1.0f - alphaOf(1, 10, 10)) *
                                                                             (1.0f - alphaOf(2, 10, 10)));
    // The stale part is still stale for the group.
    cBaseNodeSG& g = *stack.nodes[1];
    // The right half must stay marked, or a later request for it would be served the outdated
    // pixels.
    EXPECT_FALSE(g.outputCache.entry(0).stale().isEmpty());
}

TEST(SceneGraphGroupNodes, PassThroughLeavesItsOwnPlaneOrTheBackdropAlone) {
    // Without a mask the children composite straight onto the backdrop.
    {
        const std::vector<Spec> specs = {raster(1, IPoint(0, 0), 150, 100),
                                         group(LayerCombiner::kPassThrough, 1.0f, {raster(2, IPoint(5, 5), 100, 80)})};
        Stack stack(specs);
        Pass pass;
        Pass::setup(stack.nodes);
        pass.evaluate(stack.nodes);
        const PixelPlane& own = stack.nodes[1]->outputCache.entry(0).plane();
        for (ChannelId id : ChannelSet(kRGBA)) {
            RectRegion differing;
            // Compares the group's own channel with a newly created one of the same size and type.
            // No differing tile means that nothing drawn by the children ended up in the group's
            // plane.
            own.channel(id)->diffTiles(DataChannel(kDoc.width(), kDoc.height(), kTypeF32), differing);
            EXPECT_TRUE(differing.isEmpty()) << "channel " << id;
        }
        // The region still counts as done although the plane wasn't written; otherwise the group
        // would look stale after each pass.
        EXPECT_TRUE(stack.nodes[1]->outputCache.entry(0).stale().isEmpty());
    }
    // With an all-zero mask the backdrop comes out as it was.
    {
        const std::vector<Spec> specs = {
            raster(1, IPoint(0, 0), 150, 100),
            masked(group(LayerCombiner::kPassThrough, 1.0f, {raster(2, IPoint(0, 0), 150, 100)}), IPoint(0, 0), 150,
                   100, 0, true)};
        // The second stack holds the bottom raster alone and shows what the backdrop looks like
        // without any group. The values are compared for equality, not within a tolerance: where
        // the mask is 0, a round trip through the mix's 16-bit scale would already show.
        Stack stack(specs), below({specs[0]});
        Pass pass, reference;
        Pass::setup(stack.nodes);
        pass.evaluate(stack.nodes);
        Pass::setup(below.nodes);
        reference.evaluate(below.nodes);
        for (ChannelId id : ChannelSet(kRGBA))
            for (int y = 0; y < kDoc.height(); ++y)
                for (int x = 0; x < kDoc.width(); ++x)
                    ASSERT_EQ(floatAt(pass.plane(), id, x, y), floatAt(reference.plane(), id, x, y))
                        << "channel " << id << " at " << x << ", " << y;
    }
}

TEST(SceneGraphGroupNodes, AnAbortLeavesTheStaleRegionsStale) {
    for (std::uint32_t mode : {LayerCombiner::kNormal, LayerCombiner::kPassThrough}) {
        SCOPED_TRACE(mode);
        // The pass comes first because the aborting child is bound to this pass's flag.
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
        groupLayer->SetCombiner(makeCombiner(mode, 1.0f));

        CountedPtr<cGroupLayerSG> g(new cGroupLayerSG(2, 0, groupLayer.get()));
        // The aborting node is the bottom child, so the abort comes before the second child's
        // turn. Were it on top, the count below would no longer show that the loop stops.
        g->children.push_back(cBaseNodeSG::ptr_t(new AbortingNode(bottom.get(), pass.abort)));
        FakeContentNode* second = new FakeContentNode(top.get(), 2);
        g->children.push_back(cBaseNodeSG::ptr_t(second));
        std::vector<cBaseNodeSG::ptr_t> nodes = {g};
        Pass::setup(nodes);
        // Copied before evaluation, so the comparison below is with the region as Setup and
        // Refresh left it.
        const ChannelRegion staleBefore = g->outputCache.entry(0).stale();
        ASSERT_FALSE(staleBefore.isEmpty());

        // The interrupted group must neither clear its stale region nor report a done rectangle;
        // either would make half-finished pixels look valid.
        pass.evaluate(nodes);
        EXPECT_EQ(second->evaluations, 0);
        EXPECT_EQ(g->outputCache.entry(0).stale(), staleBefore);
        EXPECT_TRUE(pass.done.isEmpty());

        // The next pass computes the area again.
        Pass again;
        // This pass has its own flag, which the aborting child doesn't know, so the same nodes now
        // run to the end.
        again.evaluate(nodes);
        EXPECT_EQ(second->evaluations, 1);
        EXPECT_TRUE(g->outputCache.entry(0).stale().isEmpty());
        EXPECT_FLOAT_EQ(floatAt(again.plane(), kChannelAlpha, 50, 50), 1.0f);
        // The bottom layer is opaque and the top one has alpha 0.5, so the colour is the plain
        // average of the two. Both modes give the same here because nothing lies under the group.
        EXPECT_FLOAT_EQ(floatAt(again.plane(), 2, 50, 50), 0.5f * colourOf(1, 2, 50, 50) + 0.5f * colourOf(3, 2, 50, 50));
    }
}

TEST(SceneGraphGroupNodes, SetupWithThePreviousGroupKeepsWhatDidNotChange) {
    const std::vector<Spec> specs = {group(LayerCombiner::kNormal, 1.0f,
                                           {raster(1, IPoint(0, 0), 150, 100), raster(2, IPoint(0, 0), 80, 80)})};
    Stack old(specs);
    Pass::setup(old.nodes);
    Pass pass;
    pass.evaluate(old.nodes);

    // A rebuild over the same layers: the new nodes take the old caches and
    // nothing is stale.
    auto rebuild = [&](bool swapped) {
        // Reads old.nodes[0] at the time of the call, so the second rebuild follows on from
        // whatever group was put there in between.
        const cGroupLayerSG& before = static_cast<const cGroupLayerSG&>(*old.nodes[0]);
        CountedPtr<cGroupLayerSG> g(new cGroupLayerSG(before.layerId, 0, before.layer.data()));
        // layers[0] is the group itself; its rasters are layers 1 and 2.
        std::vector<const Layer*> order = {old.layers[1].get(), old.layers[2].get()};
        if (swapped)
            std::swap(order[0], order[1]);
        for (const Layer* l : order)
            g->children.push_back(cBaseNodeSG::ptr_t(new FakeContentNode(l, before.layerId)));
        // The previous group goes in as the fourth argument after the children are in place, so
        // that Setup can compare the old and the new child lists.
        g->Setup(PixelFormat(ChannelSet(kRGBA), kTypeF32), kDoc, CMM::cProfile::ptr_t(), old.nodes[0].get(), 0);
        return g;
    };
    CountedPtr<cGroupLayerSG> same = rebuild(false);
    std::vector<cBaseNodeSG::ptr_t> nodes = {same};
    EXPECT_TRUE(Pass::refresh(nodes).isEmpty());
    EXPECT_TRUE(same->outputCache.entry(0).stale().isEmpty());
    // The caches are moved and not copied: the old group has no levels left, so it can't be
    // evaluated from its cache any more.
    EXPECT_EQ(old.nodes[0]->outputCache.levels(), 0);

    // Reordered children make the whole group dirty.
    old.nodes = {same};
    CountedPtr<cGroupLayerSG> reordered = rebuild(true);
    nodes = {reordered};
    const ChannelRegion changes = Pass::refresh(nodes);
    // Swapping the order dirties the whole document area, although the second raster covers just
    // 80 x 80 of it.
    EXPECT_EQ(UniteChangeRegions(changes).bounds(), IRect(0, 0, 150, 100));
}

TEST(SceneGraphGroupNodes, SwitchingPassThroughRecomputesTheWholeGroup) {
    const std::vector<Spec> specs = {group(LayerCombiner::kNormal, 1.0f, {raster(1, IPoint(0, 0), 50, 50)})};
    Stack stack(specs);
    Pass::setup(stack.nodes);
    cBaseNodeSG& g = *stack.nodes[0];
    // Setup and Refresh may leave dirty rectangles behind; emptying them makes what follows the
    // work of Invalidate alone.
    g.dirty = ChannelRegion();
    g.Invalidate(ChannelSet(kRGBA), cBaseNodeSG::kLevelPassThrough);
    // The raster covers only 50 x 50, yet the full document is marked, for the colour rectangles
    // and for group 1, which holds alpha. The change is filed as a recombination, and the mask for
    // invalidating everything stays empty.
    EXPECT_EQ(g.dirty.colorRects().bounds(), IRect(0, 0, 150, 100));
    EXPECT_EQ(g.dirty.group(1).bounds(), IRect(0, 0, 150, 100));
    EXPECT_EQ(g.invalidMask[cBaseNodeSG::kInvalidRecombine], kRGBA);
    EXPECT_EQ(g.invalidMask[cBaseNodeSG::kInvalidAll], 0u);
}

TEST(SceneGraphGroupNodes, FindNodeSearchesChildrenAndClippingMembers) {
    const std::vector<Spec> specs = {group(LayerCombiner::kNormal, 1.0f,
                                           {raster(1, IPoint(0, 0), 10, 10), raster(2, IPoint(0, 0), 10, 10)})};
    Stack stack(specs);
    cBaseNodeSG* g = stack.nodes[0].get();
    EXPECT_EQ(g->FindNode(1), g);
    // The group has id 1 and its rasters 2 and 3, so id 3 is the second entry of contents.
    EXPECT_EQ(g->FindNode(3), stack.contents[1]);
    EXPECT_EQ(g->FindNode(9), nullptr);

    // These content nodes already belong to the group above. Wrapping the same plain pointers
    // again works because the reference count sits in the node, so both holders share it.
    cClippingMaskSG clip(2, 0, stack.layers[1].get(), cBaseNodeSG::ptr_t(stack.contents[0]),
                         {cBaseNodeSG::ptr_t(stack.contents[1])});
    EXPECT_EQ(clip.kind, std::uint32_t(cBaseNodeSG::kClipping));
    // The clipping node was given id 2 as well, the id of its base layer. The lookup returns the
    // base's content node and not the clipping node around it.
    EXPECT_EQ(clip.FindNode(2), stack.contents[0]);
    EXPECT_EQ(clip.FindNode(3), stack.contents[1]);
    EXPECT_EQ(clip.FindNode(7), nullptr);
    // The combiner is there straight after construction, before any Setup.
    ASSERT_TRUE(clip.combiner);
    EXPECT_EQ(clip.combiner->mode(), std::uint32_t(LayerCombiner::kNormal));
    EXPECT_EQ(clip.combiner->opacity(), 1.0f);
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
        // The base spans all 150 columns and the clipped layer the first 100, so x = 70 is covered
        // by both and x = 120 shows the base alone.
        RasterLayer::ptr_t base = makeFloatLayer(1, 150, 100, IPoint(), [&](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? row.baseAlpha : colourOf(1, c, x, y);
        });
        base->SetCombiner(makeCombiner(LayerCombiner::kNormal, row.baseOpacity));
        RasterLayer::ptr_t top = makeFloatLayer(2, 100, 100, IPoint(), [](ChannelId c, int x, int y) {
            return c == kChannelAlpha ? 1.0f : colourOf(2, c, x, y);
        });
        top->SetCombiner(makeCombiner(LayerCombiner::kNormal, 1.0f));
        top->SetFlags(top->flags() | Layer::kClipped);
        // The plain pointer is kept to read the evaluation count; the node list below owns the
        // node.
        FakeContentNode* topNode = new FakeContentNode(top.get());
        std::vector<cBaseNodeSG::ptr_t> nodes = {cBaseNodeSG::ptr_t(
            new cClippingMaskSG(1, 0, base.get(), cBaseNodeSG::ptr_t(new FakeContentNode(base.get())),
                                {cBaseNodeSG::ptr_t(topNode)}))};
        Pass pass;
        Pass::setup(nodes);
        pass.evaluate(nodes);
        EXPECT_EQ(topNode->evaluations, 1);
        EXPECT_FLOAT_EQ(floatAt(pass.plane(), kChannelAlpha, 70, 30), row.coveredAlpha);
        EXPECT_FLOAT_EQ(floatAt(pass.plane(), kChannelAlpha, 120, 30), row.aloneAlpha);
        // Colour under zero alpha means nothing, so the row with a transparent base checks alpha
        // alone. Elsewhere the covered point has the clipped layer's colour unmixed, since that
        // layer is opaque.
        if (row.coveredAlpha > 0) {
            EXPECT_FLOAT_EQ(floatAt(pass.plane(), 3, 70, 30), colourOf(2, 3, 70, 30));
            EXPECT_FLOAT_EQ(floatAt(pass.plane(), 3, 120, 30), colourOf(1, 3, 120, 30));
        }
        EXPECT_TRUE(nodes[0]->outputCache.entry(0).stale().isEmpty());
    }
}

// --- adjustment layers ---------------------------------------------------------

namespace {

struct AdjustScene {
    RasterLayer::ptr_t below;
    AdjustLayer::ptr_t adjust;
    // Created here but handed to the adjustment layer's counted pointer in the constructor, which
    // owns it from then on. The scene keeps the plain pointer to read how often it was applied.
    InvertAdjustment* inverter = new InvertAdjustment();
    std::vector<cBaseNodeSG::ptr_t> nodes;
    FakeContentNode* belowNode = nullptr;

    // An opaque layer over part of the document under an inverting layer.
    explicit AdjustScene(float opacity, bool withMask) {
        // In document coordinates the layer fills (20, 10) to (120, 70), which is where the done
        // rectangle of the tests comes from.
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
        // Bottom first: the adjustment works on what the nodes before it have drawn, so the order
        // can't be swapped.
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
        Pass::setup(scene.nodes);
        pass.evaluate(scene.nodes);
        // The rectangle equals the lower layer's area: the adjustment, which has no extent of its
        // own, doesn't enlarge it to the document.
        EXPECT_EQ(pass.done, IRect(20, 10, 120, 70));
        // At least one is asked for, because how many calls the area is divided into isn't part of
        // this test.
        EXPECT_GE(scene.inverter->applies, 1);
        // Outside what the layer below drew nothing arrives.
        EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, 5, 5), 0.0f);
        EXPECT_EQ(floatAt(pass.plane(), 2, 5, 5), 0.0f);
        EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, 130, 80), 0.0f);
        // Inside, the colour moves towards its inverse by opacity x mask; the
        // alpha stays that of the layer below.
        for (const IPoint p : {IPoint(20, 10), IPoint(64, 33), IPoint(119, 69)}) {
            // The three points are the first, an inner and the last pixel of the layer; right and
            // bottom edges are exclusive, so (119, 69) is the last. Colours are looked up relative
            // to the layer's corner at (20, 10), the mask directly in document coordinates.
            const double w = row.opacity * (row.mask ? double(maskOf(7, p.x, p.y)) : 1.0);
            const double x = colourOf(1, 3, p.x - 20, p.y - 10);
            // Moves x towards 1 - x by the weight. For x = 0.8, weight 1 gives 0.2 and weight 0.5
            // gives 0.5.
            EXPECT_NEAR(floatAt(pass.plane(), 3, p.x, p.y), x + (1.0 - 2.0 * x) * w, 1e-6) << p;
            EXPECT_EQ(floatAt(pass.plane(), kChannelAlpha, p.x, p.y), 1.0f) << p;
        }
    }
}

TEST(SceneGraphAdjustNode, UnchangedBelowNothingIsAdjustedAgain) {
    AdjustScene scene(1.0f, false);
    Pass first;
    Pass::setup(scene.nodes);
    first.evaluate(scene.nodes);
    const int applies = scene.inverter->applies;
    EXPECT_TRUE(Pass::refresh(scene.nodes).isEmpty());
    Pass second;
    // The target is new and empty, so the inverted colours found in it come from the adjustment
    // node's cache while the inverter isn't called again.
    second.evaluate(scene.nodes);
    EXPECT_EQ(scene.inverter->applies, applies);
    EXPECT_FLOAT_EQ(floatAt(second.plane(), 2, 50, 30), 1.0f - colourOf(1, 2, 30, 20));

    // A change below makes that area stale for the adjustment too.
    scene.belowNode->AddDirtyRect(ChannelSet(kRGBA), IRect(30, 20, 40, 30));
    const ChannelRegion changes = Pass::refresh(scene.nodes);
    EXPECT_FALSE(scene.nodes[1]->outputCache.entry(0).stale().isEmpty());
    // The reported change is exactly the 10 x 10 area that was marked below: the adjustment passes
    // it on without enlarging it.
    EXPECT_EQ(UniteChangeRegions(changes).bounds(), IRect(30, 20, 40, 30));
    Pass third;
    third.evaluate(scene.nodes);
    // One more call and no more, so the small stale area is handled in a single application.
    EXPECT_EQ(scene.inverter->applies, applies + 1);
}

TEST(SceneGraphAdjustNode, WithoutAlphaOfItsOwnTheOutputKeepsAnOpaqueExtraChannel) {
    AdjustScene scene(1.0f, false);
    // No evaluation follows, so the channel has to be filled by Setup and Refresh alone.
    Pass::setup(scene.nodes);
    const LevelCache& out = scene.nodes[1]->outputCache;
    for (int l = 0; l < out.levels(); ++l) {
        SCOPED_TRACE(l);
        const PixelPlane& plane = out.entry(l).plane();
        ASSERT_TRUE(plane.hasChannel(kChannelExtra));
        // The first and last pixel of each level are read, so a fill that misses the far corner of
        // a smaller level is noticed.
        EXPECT_EQ(floatAt(plane, kChannelExtra, 0, 0), 1.0f);
        EXPECT_EQ(floatAt(plane, kChannelExtra, plane.width() - 1, plane.height() - 1), 1.0f);
        // Group 4 holds the rectangles of the extra channel. It isn't stale because its constant
        // content never needs computing.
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
    // In the third row the region is cut once by each rectangle and the pieces are collected: (0,
    // 0, 100, 10) against the two columns gives (0, 0, 10, 10) and (50, 5, 60, 10), not the box
    // around both.
    const Row rows[] = {
        {"empty other clears", {IRect(0, 0, 10, 10)}, {}, {}},
        {"single rect clips every member", {IRect(0, 0, 10, 10), IRect(20, 0, 30, 10)}, {IRect(5, 5, 25, 8)},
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
        IntersectRects(region, other);
        // The same area can be split into different rectangles, so the lists aren't compared
        // directly. Subtracting each side from the other and finding nothing left proves equal
        // areas whatever the split.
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
        // The channel mask has to be cleared along with the rectangles, or the region would still
        // name channels that have no area.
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
        // The other region lacks alpha, so alpha is dropped although its rectangle overlaps.
        // Colour and mask are in both and shrink to the overlap of the two squares, (32, 32) to
        // (64, 64).
        IntersectRegions(r, MakeChannelRegion(ChannelSet(0x1C | (1u << kChannelMask)), RectRegion(b)));
        EXPECT_EQ(r.mask().mask(), 0x1Cu | (1u << kChannelMask));
        EXPECT_EQ(r.colorRects().bounds(), IRect(32, 32, 64, 64));
        EXPECT_TRUE(r.group(1).isEmpty());
        EXPECT_EQ(r.group(2).bounds(), IRect(32, 32, 64, 64));
    }
    // A multi-rect other, and a group left without rects drops its bits.
    {
        // The second colour rectangle is cut at 64, so two pieces remain whose bounds still span
        // the full square. Alpha is named on both sides, but (100, 100, 120, 120) doesn't meet the
        // square, so its bit goes too.
        ChannelRegion other = MakeChannelRegion(ChannelSet(0x1C), RectRegion(IRect(0, 0, 10, 10)));
        other.group(0).add(IRect(50, 50, 100, 100));
        other.add(ChannelSet::of(kChannelAlpha), IRect(100, 100, 120, 120));
        ChannelRegion r = colourAndAlpha;
        IntersectRegions(r, other);
        EXPECT_EQ(r.mask().mask(), 0x1Cu);
        EXPECT_EQ(r.colorRects().size(), 2);
        EXPECT_EQ(r.colorRects().bounds(), IRect(0, 0, 64, 64));
        EXPECT_TRUE(r.group(1).isEmpty());
    }
}

TEST(SceneGraphRegionHelpers, MakeAndSetChannelRects) {
    const RectRegion rects(IRect(1, 2, 3, 4));
    // Channels without any area give an empty region, even though the set names four of them.
    EXPECT_TRUE(MakeChannelRegion(ChannelSet(kRGBA), RectRegion()).isEmpty());
    const ChannelRegion made = MakeChannelRegion(ChannelSet(kRGBA | (1u << kChannelExtra)), rects);
    // The rectangles are kept per group and not per channel: 0 for the three colours, 1 for alpha,
    // 2 for the mask and 4 for the extra channel.
    EXPECT_EQ(made.mask().mask(), kRGBA | (1u << kChannelExtra));
    EXPECT_EQ(made.colorRects(), rects);
    EXPECT_EQ(made.group(1), rects);
    EXPECT_TRUE(made.group(2).isEmpty());
    EXPECT_EQ(made.group(4), rects);

    ChannelRegion r = made;
    // The colour channels share one list of rectangles, so emptying it through red removes green
    // and blue from the mask as well.
    SetChannelRects(r, kChannelRed, RectRegion());
    EXPECT_EQ(r.mask().mask(), (1u << kChannelAlpha) | (1u << kChannelExtra));
    EXPECT_TRUE(r.colorRects().isEmpty());
    // Setting rectangles for a channel that wasn't in the region adds its bit; no separate step is
    // needed.
    SetChannelRects(r, kChannelMask, rects);
    EXPECT_TRUE(r.mask().contains(kChannelMask));
    EXPECT_EQ(r.group(2), rects);
    // Channel 17 belongs to none of the groups, so the call has no effect on the mask.
    SetChannelRects(r, 17, rects);
    EXPECT_FALSE(r.mask().contains(17));
}
