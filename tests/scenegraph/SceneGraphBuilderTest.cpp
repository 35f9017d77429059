// The builder: one node per layer in compositing order, groups nested, runs of
// clipped layers gathered with their base, adjustments that do not apply and
// empty groups left out.

#include "document/DocTestSupport.h"

#include "document/ContentLayers.h"
#include "scenegraph/SceneGraphBuilder.h"
#include "scenegraph/SceneGraphContent.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace DocTest;
using namespace Zelvo::Document::Detail;

namespace {

// The builder is given this code as the document's model in build(), and a "J" layer's adjustment
// matches it. An "N" layer uses 3, which only has to differ from it.
constexpr std::uint32_t kRGB = 2; // the colour model code of an RGB document

// Applies to exactly one colour model and counts how often it was asked. The counter is mutable
// because the query is const, and a clone starts again at zero since Clone() passes on the model
// alone.
class FakeAdjustment : public Adjustment {
public:
    explicit FakeAdjustment(int model) : m_model(model) {}
    FakeAdjustment* Clone() const override { return new FakeAdjustment(m_model); }
    bool AppliesToModel(int model) const override {
        ++asked;
        return model == m_model;
    }
    void Reset() override {}
    mutable int asked = 0;

private:
    int m_model;
};

// Layers are named by one letter; a trailing '*' clips, a trailing '-' hides.
// "J" is an adjustment that applies to RGB, "N" one that does not, "T" a text,
// "S" a shapes and "P" a text-on-path layer; any other letter is a raster.
Layer::ptr_t layerNamed(const std::string& token, std::uint32_t id) {
    const char c = token[0];
    Layer::ptr_t l;
    if (c == 'J' || c == 'N') {
        AdjustLayer::ptr_t a = makeLayer<AdjustLayer>(id);
        a->SetAdjustment(Adjustment::ptr_t(new FakeAdjustment(c == 'J' ? int(kRGB) : 3)));
        l = a;
    } else if (c == 'T') {
        l = makeLayer<TextLayer>(id);
    } else if (c == 'S') {
        l = makeLayer<ShapesLayer>(id);
    } else if (c == 'P') {
        l = makeLayer<TextOnPathLayer>(id);
    } else {
        // Size and pixels play no part here, because the tests that parse trees compare only
        // structure, ids and node kinds.
        l = makeRaster(id, ChannelSet(0x201C), kTypeU8, 8, 8);
    }
    // Only the letter becomes the name, so "A*" and "A-" both read "A" in the expected strings.
    l->SetName(QString::fromStdString(token.substr(0, 1)));
    // The two markers are looked for separately, so "A-*" gives a layer that is both clipped and
    // hidden.
    if (token.find('*') != std::string::npos)
        l->SetFlags(l->flags() | Layer::kClipped);
    if (token.find('-') != std::string::npos)
        l->SetFlags(l->flags() & ~Layer::kVisible);
    return l;
}

// A tree from text, members bottom to top separated by spaces; a group is a
// name followed by its members in brackets: "C G*[ X Y* ] D".
struct TreeParser {
    std::vector<std::string> tokens;
    // Shared by all levels of the recursion in fill(): a nested call moves it on, and the outer
    // call resumes behind the nested members.
    std::size_t at = 0;
    // Ids run in reading order from 1, and a group takes its id before its members: "C G[ X ]"
    // gives C 1, G 2, X 3. That keeps 0 free as the parent expected for top-level nodes.
    std::uint32_t nextId = 1;

    explicit TreeParser(const std::string& text) {
        std::string t;
        // The added space ends the last token. Without it the final layer of a tree would be lost.
        for (char c : text + " ") {
            if (c == ' ') {
                // Repeated spaces and an empty text add no tokens, so "" parses to a root without
                // children.
                if (!t.empty())
                    tokens.push_back(t);
                t.clear();
            } else {
                t += c;
            }
        }
    }
    // Members until "]" or the end, added top first as groups store them.
    void fill(LayerGroup& group) {
        // The closing bracket has to be a token of its own, hence the spaces inside "G[ X ]". In
        // "G[ X]" the bracket would stay part of X's token and the group would not end there.
        while (at < tokens.size() && tokens[at] != "]") {
            const std::string token = tokens[at++];
            Layer::ptr_t l;
            if (token.find('[') != std::string::npos) {
                LayerGroup::ptr_t g = makeLayer<LayerGroup>(nextId++);
                g->SetName(QString::fromStdString(token.substr(0, 1)));
                if (token.find('*') != std::string::npos)
                    g->SetFlags(g->flags() | Layer::kClipped);
                fill(*g);
                // The nested call stops at the bracket without consuming it. If it were not
                // skipped here, this loop would end too and drop the group's later siblings.
                ++at; // "]"
                l = g;
            } else {
                l = layerNamed(token, nextId++);
            }
            // Inserting at the front turns the bottom-to-top text into top-first storage: "C A*
            // B*" is stored as B, A, C.
            group.children().insert(group.children().begin(), l);
        }
    }
};

LayerGroup::ptr_t treeOf(const std::string& text) {
    LayerGroup::ptr_t root(new LayerGroup());
    TreeParser parser(text);
    parser.fill(*root);
    return root;
}

// Declared ahead because the list and node versions call each other.
std::string describe(const cBaseNodeSG& node);

std::string describe(const std::vector<cBaseNodeSG::ptr_t>& list, const char* separator) {
    std::string out;
    for (const cBaseNodeSG::ptr_t& n : list)
        out += (out.empty() ? "" : separator) + describe(*n);
    return out;
}

std::string describe(const cBaseNodeSG& node) {
    // Tested before the name is read: a clipping node carries its base's layer, so by name alone
    // it would look like the plain base.
    if (auto* clip = dynamic_cast<const cClippingMaskSG*>(&node))
        return "Clip(" + describe(*clip->base) + ";" + describe(clip->clipped, ",") + ")";
    // A node without a layer prints as "?", which shows up as a mismatch in the comparison instead
    // of a null access.
    const std::string name = node.layer ? node.layer->name().toStdString() : "?";
    if (auto* group = dynamic_cast<const cGroupLayerSG*>(&node))
        return name + "[" + describe(group->children, " ") + "]";
    return name;
}

std::vector<cBaseNodeSG::ptr_t> build(LayerGroup& root) {
    std::vector<cBaseNodeSG::ptr_t> list;
    BuildSceneGraph builder(list, kRGB);
    root.Accept(builder);
    return list;
}

// Every node: its layer, the id of its layer, the id of the group it is in.
void expectWiring(const std::vector<cBaseNodeSG::ptr_t>& list, std::uint32_t parent) {
    for (const cBaseNodeSG::ptr_t& n : list) {
        EXPECT_EQ(n->parentId, parent);
        // Stops this call before the layer is dereferenced below; as a fatal check in a helper it
        // does not end the calling test.
        ASSERT_TRUE(n->layer);
        EXPECT_EQ(n->layer.data(), n->evaluatedLayer.data());
        EXPECT_EQ(n->layerId, n->layer->id());
        // A clipping run is not a nesting level. The base and the clipped nodes keep the same
        // parent id as the clipping node around them.
        if (auto* clip = dynamic_cast<const cClippingMaskSG*>(n.get())) {
            EXPECT_EQ(clip->layer.data(), clip->base->layer.data());
            expectWiring({clip->base}, parent);
            expectWiring(clip->clipped, parent);
        } else if (auto* group = dynamic_cast<const cGroupLayerSG*>(n.get())) {
            // Only a group changes the expected parent, to its own layer id.
            expectWiring(group->children, group->layerId);
        }
    }
}

} // namespace

TEST(SceneGraphBuilder, ListsAndClippingRuns) {
    struct Row {
        const char* tree; // bottom to top
        const char* nodes;
    };
    // A clipped layer joins the nearest unclipped node below it in the same group. With none there
    // it stands alone, as in "A* B C*", and Y in "G[ Y* ] Z" does not look outside G. What is left
    // out cannot be a base: in "C N A*" and "C G[ ] A*" the run passes over N or G and A lands on
    // C, while the applicable J in "C J A*" becomes the base itself. A group whose only member is
    // dropped counts as empty, and hidden layers still get nodes.
    const Row rows[] = {
        {"", ""},
        {"C A* B* D E*", "Clip(C;A,B) Clip(D;E)"},
        {"A* B*", "A B"},
        {"A* B C*", "A Clip(B;C)"},
        {"A* B* D E*", "A B Clip(D;E)"},
        {"C N A*", "Clip(C;A)"},
        {"C J A*", "C Clip(J;A)"},
        {"C- A-*", "Clip(C;A)"},
        {"C G[ ]", "C"},
        {"C G*[ ]", "C"},
        {"C G[ ] A*", "Clip(C;A)"},
        {"C G[ N ]", "C"},
        {"G[ X Y* ]", "G[Clip(X;Y)]"},
        {"C G*[ X ]", "Clip(C;G[X])"},
        {"G[ X Y* ] Z*", "Clip(G[Clip(X;Y)];Z)"},
        {"G[ Y* ] Z", "G[Y] Z"},
        {"T S P", "T S P"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tree);
        LayerGroup::ptr_t root = treeOf(row.tree);
        const std::vector<cBaseNodeSG::ptr_t> list = build(*root);
        EXPECT_EQ(describe(list, " "), row.nodes);
        expectWiring(list, 0);
    }
}

TEST(SceneGraphBuilder, NodeKindsFollowTheLayerKinds) {
    LayerGroup::ptr_t root = treeOf("R T S P J G[ X ]");
    const std::vector<cBaseNodeSG::ptr_t> list = build(*root);
    // Fatal, because the loop indexes a table of six kinds and the check after it reads list[3].
    ASSERT_EQ(list.size(), 6u);
    const std::uint32_t kinds[] = {cBaseNodeSG::kRaster,     cBaseNodeSG::kText,   cBaseNodeSG::kShapes,
                                   cBaseNodeSG::kTextOnPath, cBaseNodeSG::kAdjust, cBaseNodeSG::kGroup};
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i]->kind, kinds[i]) << i;
        // Held by the list alone.
        EXPECT_EQ(list[i]->refCount(), 1u) << i;
    }
    // The kind is just a number in the node, so the actual class is checked as well.
    EXPECT_NE(dynamic_cast<cTextOnPathLayerSG*>(list[3].get()), nullptr);
}

TEST(SceneGraphBuilder, AnAdjustmentIsAskedAboutTheDocumentsColourModel) {
    AdjustLayer::ptr_t adjust = makeLayer<AdjustLayer>(5);
    // The raw pointer is kept only to read the counter at the end; the layer's smart pointer owns
    // the object.
    auto* fake = new FakeAdjustment(int(kRGB));
    adjust->SetAdjustment(Adjustment::ptr_t(fake));
    LayerGroup::ptr_t root(new LayerGroup());
    root->children().push_back(adjust);
    root->children().push_back(makeLayer<AdjustLayer>(6)); // holds no adjustment

    // The same tree is built for a matching and a non-matching model. Layer 6 adds a node in
    // neither run, so the expected sizes are 1 and 0.
    for (std::uint32_t model : {kRGB, 3u}) {
        std::vector<cBaseNodeSG::ptr_t> list;
        BuildSceneGraph builder(list, model);
        root->Accept(builder);
        EXPECT_EQ(list.size(), model == kRGB ? 1u : 0u);
    }
    // One question per build, put to this very object. Asking twice in a build, or asking a clone,
    // would change the count.
    EXPECT_EQ(fake->asked, 2);
}

TEST(SceneGraphBuilder, BuiltRasterNodesCompositeBottomUp) {
    // Two opaque layers over each other: the upper one wins where it lies.
    RasterLayer::ptr_t lower = makeRaster(1, ChannelSet(0x201C), kTypeU8, 128, 64);
    RasterLayer::ptr_t upper = makeRaster(2, ChannelSet(0x201C), kTypeU8, 32, 32);
    upper->SetPosition(IPoint(40, 10));
    for (const RasterLayer::ptr_t& l : {lower, upper})
        l->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    LayerGroup::ptr_t root(new LayerGroup());
    // Children are stored top first, so the upper layer leads here, while the built list starts
    // with the lower one.
    root->children() = {upper, lower};

    const std::vector<cBaseNodeSG::ptr_t> list = build(*root);
    ASSERT_EQ(list.size(), 2u);
    const QSize size(128, 64);
    const PixelFormat format(ChannelSet(0x201C), kTypeU8);
    LevelCache backdrop(format, size, CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize);
    ChannelRegion request;
    request.set(ChannelSet(0x201C), IRect(0, 0, 128, 64));
    IRect done;
    AbortFlag abort{0};
    // The order of the list is what is being tested: each node draws onto the result of those
    // before it, so the upper layer has to come last to win.
    for (const cBaseNodeSG::ptr_t& n : list) {
        n->Setup(format, size, CMM::cProfile::ptr_t(), nullptr, 0);
        ChannelRegion changes;
        n->Refresh(changes, true, true, nullptr);
        n->Evaluate(backdrop.entry(0), request, n == list.front(), done, abort, nullptr);
    }
    EXPECT_EQ(done, IRect(0, 0, 128, 64));
    const DataChannel& red = *backdrop.entry(0).plane().channel(kChannelRed);
    EXPECT_EQ(sampleAt(red, 0, 0), sampleAt(*lower->plane()->channel(kChannelRed), 0, 0));
    // The upper layer covers x 40 to 72 and y 10 to 42, so document pixel (45, 12) is its own
    // pixel (5, 2). The points checked before and after this one lie outside it and must show the
    // lower layer.
    EXPECT_EQ(sampleAt(red, 45, 12), sampleAt(*upper->plane()->channel(kChannelRed), 5, 2));
    EXPECT_EQ(sampleAt(red, 80, 50), sampleAt(*lower->plane()->channel(kChannelRed), 80, 50));
}

TEST(SceneGraphBuilder, AnExceptionInsideAGroupLeavesNoNodeHoldingItself) {
    // A builder whose node making fails at the layer named "F".
    class Failing : public BuildSceneGraph {
    public:
        using BuildSceneGraph::BuildSceneGraph;
        // Throws before the base class is called, so "F" gets no node while C, G, X, H and Y
        // already have theirs.
        void VisitRaster(RasterLayer& layer) override {
            if (layer.name() == QLatin1String("F"))
                throw std::bad_alloc();
            BuildSceneGraph::VisitRaster(layer);
        }
    };
    // The failure lies two groups deep, so the exception has to unwind through H and then G, and
    // the list must be put right at both levels.
    LayerGroup::ptr_t root = treeOf("C G[ X H[ Y F ] ]");
    std::vector<cBaseNodeSG::ptr_t> list;
    {
        Failing builder(list, kRGB);
        EXPECT_THROW(root->Accept(builder), std::bad_alloc);
    }
    // The top-level list is back in place; every group node holds its own
    // children, not the list it was parked in.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(describe(list, " "), "C G[X H[Y]]");
    // A std::function rather than auto, because the lambda calls itself by name through its
    // reference capture.
    const std::function<void(const cBaseNodeSG&)> noSelf = [&](const cBaseNodeSG& n) {
        if (auto* g = dynamic_cast<const cGroupLayerSG*>(&n))
            for (const cBaseNodeSG::ptr_t& c : g->children) {
                ASSERT_NE(c.get(), &n);
                noSelf(*c);
            }
    };
    for (const cBaseNodeSG::ptr_t& n : list) {
        noSelf(*n);
        // One reference means that the list is the sole owner. A node that was also held from
        // within its own tree would count more and never be freed.
        EXPECT_EQ(n->refCount(), 1u);
    }
}

namespace {

// An opaque (or wholly transparent) 8-bit raster layer of one colour value
// per channel, at a position, named for the tree.
RasterLayer::ptr_t flatLayer(std::uint32_t id, const IRect& at, std::uint8_t value, bool transparent = false,
                             bool clipped = false) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(0x201C), kTypeU8, at.width(), at.height());
    // The fills go into a copy of the layer's plane, which SetData() then installs.
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    for (ChannelId c : ChannelSet(0x1C))
        plane->channelForWrite(c)->fill(plane->rect(), &value);
    // Otherwise alpha stays as makeRaster() set it, since the loop above fills only the channels
    // of its smaller set.
    if (transparent)
        plane->channelForWrite(kChannelAlpha)->fill(plane->rect(), nullptr);
    l->SetData(plane);
    l->SetPosition(IPoint(at.left, at.top));
    l->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    if (clipped)
        l->SetFlags(l->flags() | Layer::kClipped);
    return l;
}

// Builds the tree's nodes and composites them once onto a backdrop of 8.
LevelCache composite(LayerGroup& root, IRect& done) {
    const QSize size(160, 96);
    const PixelFormat format(ChannelSet(0x201C), kTypeU8);
    LevelCache backdrop(format, size, CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize);
    const std::uint8_t eight = 8;
    // Every channel of the format starts at 8, so a pixel that no node writes can be told from the
    // layer values 100, 150 and 200.
    for (ChannelId c : ChannelSet(0x201C))
        backdrop.entry(0).plane().channelForWrite(c)->fill(IRect(0, 0, 160, 96), &eight);
    std::vector<cBaseNodeSG::ptr_t> list = build(root);
    ChannelRegion request;
    request.set(ChannelSet(0x201C), IRect(0, 0, 160, 96));
    AbortFlag abort{0};
    ChannelRegion changes;
    // All nodes are set up and refreshed before the first is evaluated, with one change region
    // passed along from the bottom node up.
    for (std::size_t i = 0; i < list.size(); ++i) {
        bool unchanged = false;
        list[i]->Setup(format, size, CMM::cProfile::ptr_t(), nullptr, 0);
        list[i]->Refresh(changes, true, i == 0, &unchanged);
    }
    // The evaluated area gathers in the caller's rectangle over all nodes, so the caller has to
    // pass it in empty.
    for (std::size_t i = 0; i < list.size(); ++i)
        list[i]->Evaluate(backdrop.entry(0), request, i == 0, done, abort, nullptr);
    return backdrop;
}

} // namespace

TEST(SceneGraphBuilder, BuiltTreesCompositeThroughGroupAndClippingNodes) {
    const IRect base(16, 16, 48, 48);
    const IRect cover(0, 0, 160, 96);
    struct Row {
        const char* name;
        std::function<void(LayerGroup&)> tree; // children top first
        std::function<std::uint8_t(int, int)> red;
        IRect done;
    };
    const Row rows[] = {
        {"a clipped layer shows only over its base",
         [&](LayerGroup& r) {
             // The cover spans the whole canvas, yet only the base's square may change, and the
             // reported area shrinks to it as well. Inside, the opaque cover hides the base, so
             // red reads 200 and not 100.
             r.children() = {flatLayer(2, cover, 200, false, true), flatLayer(1, base, 100)};
         },
         [&](int x, int y) { return std::uint8_t(base.contains(x, y) ? 200 : 8); }, base},
        {"a base without alpha yields nothing",
         [&](LayerGroup& r) {
             // With the base's alpha empty, the clipped cover has nothing to show through. The
             // backdrop keeps its 8 and the reported area stays empty.
             r.children() = {flatLayer(2, cover, 200, false, true), flatLayer(1, base, 100, true)};
         },
         [](int, int) { return std::uint8_t(8); }, IRect()},
        {"a group composites its children in order",
         [&](LayerGroup& r) {
             LayerGroup::ptr_t g = makeLayer<LayerGroup>(3);
             g->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
             g->children() = {flatLayer(2, IRect(32, 32, 96, 64), 150), flatLayer(1, base, 100)};
             r.children() = {g};
         },
         [&](int x, int y) {
             // The upper child is asked first because it wins in the overlap: (40, 40) gives 150
             // and (20, 20) gives 100. At (60, 20) neither child lies, so 8 remains even though
             // the point is inside the reported area, which is the bounding box of both.
             return std::uint8_t(IRect(32, 32, 96, 64).contains(x, y) ? 150 : base.contains(x, y) ? 100 : 8);
         },
         IRect(16, 16, 96, 64)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LayerGroup::ptr_t root(new LayerGroup());
        row.tree(*root);
        IRect done;
        LevelCache result = composite(*root, done);
        EXPECT_EQ(done, row.done);
        const DataChannel& red = *result.entry(0).plane().channel(kChannelRed);
        // The edges of the test rectangles are multiples of 4, so a step of 4 still lands on every
        // edge coordinate while reading a sixteenth of the pixels.
        for (int y = 0; y < 96; y += 4)
            for (int x = 0; x < 160; x += 4)
                ASSERT_EQ(sampleAt(red, x, y), row.red(x, y)) << x << "," << y;
    }
}
