// The workspace's layer visitors: default-name numbers, the rectangles the
// guide tool snaps to, and the preparation of a document's layers.

#include "document/DocumentVisitors.h"

#include "document/ContentLayers.h"
#include "document/DocumentData.h"
#include "document/DocTestSupport.h"

#include <gtest/gtest.h>

using namespace DocTest;
using DRect = Zelvo::Document::LayersBounds::DRect;

namespace {

LayerGroup::ptr_t makeGroup(std::uint32_t id) { return makeLayer<LayerGroup>(id); }

void hide(Layer& layer) { layer.SetFlags(layer.flags() & ~std::uint32_t(Layer::kVisible)); }

} // namespace

TEST(FindMaxLayerNameId, CountsTheLastNumberOfLayerOrGroupNames) {
    struct Row {
        std::vector<QString> layerNames;
        int layersMax;
    };
    const Row rows[] = {
        {{"Layer 1", "Layer 3 copy", "Layer 2"}, 3},
        {{" Layer 5 "}, 5},
        {{"Background 7", "Layer", "Layer x", "Layer 2 copy copy"}, 7},
        {{"Layer 4 copy 9"}, 4},
        {{}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layersMax);
        LayerGroup::ptr_t root = makeGroup(0);
        LayerGroup::ptr_t group = makeGroup(100);
        group->SetName(QStringLiteral("Group 12"));
        root->children().push_back(group);
        std::uint32_t id = 1;
        for (const QString& name : row.layerNames) {
            RasterLayer::ptr_t layer = makeLayer<RasterLayer>(id++);
            layer->SetName(name);
            group->children().push_back(layer);
        }
        FindMaxLayerNameId layers(true);
        root->Accept(layers);
        EXPECT_EQ(layers.max, row.layersMax);
        FindMaxLayerNameId groups(false);
        root->Accept(groups);
        EXPECT_EQ(groups.max, 12);
    }
}

TEST(LayersBounds, HiddenGroupHidesItsChildrenButNotLaterSiblings) {
    // Top first: a visible layer, a hidden group with two layers (one inside
    // a nested group), then a visible layer after the group.
    LayerGroup::ptr_t root = makeGroup(0);
    RasterLayer::ptr_t top = makeRaster(1, 0x201C, kTypeU8, 10, 10);
    top->SetPosition(IPoint(5, 6));
    LayerGroup::ptr_t hidden = makeGroup(2);
    hidden->children().push_back(makeRaster(3, 0x201C, kTypeU8, 4, 4));
    LayerGroup::ptr_t nested = makeGroup(4);
    nested->children().push_back(makeRaster(5, 0x201C, kTypeU8, 4, 4));
    hidden->children().push_back(nested);
    hide(*hidden);
    RasterLayer::ptr_t after = makeRaster(6, 0x201C, kTypeU8, 8, 3);
    RasterLayer::ptr_t hiddenLayer = makeRaster(7, 0x201C, kTypeU8, 8, 3);
    hide(*hiddenLayer);
    root->children() = {top, hidden, after, hiddenLayer};

    LayersBounds bounds(false, true);
    root->Accept(bounds);
    ASSERT_EQ(bounds.rects.size(), 2u);
    EXPECT_EQ(bounds.rects[0], DRect(5, 6, 15, 16));
    EXPECT_EQ(bounds.rects[1], DRect(0, 0, 8, 3));

    // Shown again, the group's children count; an excluded id does not.
    hidden->SetFlags(hidden->flags() | Layer::kVisible);
    LayersBounds all(false, true);
    all.excluded.insert(1);
    root->Accept(all);
    ASSERT_EQ(all.rects.size(), 3u);
    EXPECT_EQ(all.rects[0], DRect(0, 0, 4, 4));
    EXPECT_EQ(all.rects[2], DRect(0, 0, 8, 3));
}

TEST(LayersBounds, MaskClipsAndDataSizeCountsThePlane) {
    LayerGroup::ptr_t root = makeGroup(0);
    RasterLayer::ptr_t layer = makeRaster(1, 0x201C, kTypeU8, 20, 10);
    layer->SetPosition(IPoint(2, 3));
    DataChannel::ptr_t mask(new DataChannel(QSize(5, 5), kTypeU8));
    std::vector<std::uint8_t> full(25, 255);
    setData(*mask, IRect(0, 0, 5, 5), full.data(), 5);
    layer->SetMask(mask);
    layer->SetMaskPosition(IPoint(4, 4));
    root->children() = {layer};

    LayersBounds clipped(false, true);
    root->Accept(clipped);
    ASSERT_EQ(clipped.rects.size(), 1u);
    EXPECT_EQ(clipped.rects[0], DRect(4, 4, 9, 9));

    LayersBounds data(true, true);
    root->Accept(data);
    ASSERT_EQ(data.rects.size(), 1u);
    EXPECT_EQ(data.rects[0], DRect(2, 3, 22, 13));

    // A mask beside the layer: nothing.
    layer->SetMaskPosition(IPoint(100, 100));
    LayersBounds beside(false, true);
    root->Accept(beside);
    EXPECT_TRUE(beside.rects.empty());
}

TEST(InitValidations, ListsUnnamedAndTextOnPathLayersAndConformsThem) {
    DocumentData document;
    document.SetSize(QSize(16, 16));
    document.SetChannels(0x201C);
    LayerGroup::ptr_t root = makeGroup(0);
    RasterLayer::ptr_t named = makeRaster(1, 0x201C, kTypeU8, 16, 16);
    named->SetName(QStringLiteral("Layer 1"));
    RasterLayer::ptr_t unnamed = makeRaster(2, 0x201C, kTypeU8, 16, 16);
    LayerGroup::ptr_t group = makeGroup(3);
    TextOnPathLayer::ptr_t onPath = makeLayer<TextOnPathLayer>(4);
    onPath->SetName(QStringLiteral("Path text"));
    group->children() = {onPath};
    root->children() = {named, unnamed, group};
    document.root() = root;

    InitValidations init(&document, nullptr);
    document.root()->Accept(init);
    ASSERT_EQ(init.unnamed.size(), 2u);
    EXPECT_EQ(init.unnamed[0], unnamed.get());
    EXPECT_EQ(init.unnamed[1], group.get());
    ASSERT_EQ(init.textOnPath.size(), 1u);
    EXPECT_EQ(init.textOnPath[0], onPath.get());
    EXPECT_EQ(named->flags() & Layer::kContentUnvalidated, 0u);
}
