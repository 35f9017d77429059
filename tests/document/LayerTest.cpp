// The layer tree: state flags and visibility, lookups that detach the path,
// insertion, clipping runs, the lazy bounds rule, thumbnail lists and the
// visitor's walk orders.

#include "DocTestSupport.h"

#include "document/ContentLayers.h"
#include "document/Layer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

using namespace DocTest;

namespace {

// Children are given top to bottom. An insert with reference 0 lands at the front of children(),
// so the loop runs from the last child to the first: {1, 2, 3} is inserted as 3, 2, 1 and ends
// with 1 at index 0. Tests that index children() rely on this order.
LayerGroup::ptr_t groupOf(std::uint32_t id, std::vector<Layer::ptr_t> children) {
    LayerGroup::ptr_t g = makeLayer<LayerGroup>(id);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        g->InsertLayer(*it, 0, 0);
    return g;
}

std::vector<std::uint32_t> idsOf(const std::vector<Layer*>& layers) {
    std::vector<std::uint32_t> ids;
    for (Layer* l : layers)
        ids.push_back(l->id());
    return ids;
}

TEST(Layer, NewLayerIsHiddenUntilItHasChannels) {
    // Built directly rather than through makeLayer, so the flags and the id 0 are the
    // constructor's own.
    RasterLayer layer;
    EXPECT_EQ(layer.flags(), 0x96Bu);
    EXPECT_EQ(layer.id(), 0u);
    EXPECT_EQ(layer.GetKind(), 1);
    EXPECT_EQ(layer.GetKindCode(), 11u);
    EXPECT_EQ(layer.objectName(), QStringLiteral("RasterLayer"));
    EXPECT_FALSE(layer.IsVisible());
    // 0x2000 is bit 13 alone, so a single channel is enough to make the layer visible; no colour
    // channel is needed.
    layer.SetChannelMask(0x2000);
    EXPECT_TRUE(layer.IsVisible());

    // A group's answer comes from its children: it is hidden while empty, still hidden with one
    // child whose kVisible bit is cleared, and visible once a visible child joins.
    LayerGroup::ptr_t group = makeLayer<LayerGroup>(1);
    EXPECT_FALSE(group->IsVisible());
    Layer::ptr_t hidden = makeLayer<RasterLayer>(2);
    hidden->SetFlags(hidden->flags() & ~Layer::kVisible);
    group->InsertLayer(hidden, 0, 0);
    EXPECT_FALSE(group->IsVisible());
    group->InsertLayer(makeLayer<AdjustLayer>(3), 0, 0);
    EXPECT_TRUE(group->IsVisible());
}

TEST(Layer, KindsAnswerTheirVisitorOperation) {
    struct Kinds : LayerVisitor {
        std::string seen;
        void VisitGroup(LayerGroup&) override { seen += "G"; }
        void VisitAdjust(AdjustLayer&) override { seen += "A"; }
        void VisitRaster(RasterLayer&) override { seen += "R"; }
        void VisitShapes(ShapesLayer&) override { seen += "S"; }
        void VisitText(TextLayer&) override { seen += "T"; }
        void VisitTextOnPath(TextOnPathLayer&) override { seen += "P"; }
    } kinds;
    LayerGroup::ptr_t g = groupOf(1, {makeLayer<AdjustLayer>(2), makeLayer<RasterLayer>(3), makeLayer<ShapesLayer>(4),
                                      makeLayer<TextLayer>(5), makeLayer<TextOnPathLayer>(6)});
    // A default-built visitor walks the children top to bottom and comes to the group after them,
    // which is why "G" stands last although the group is where the walk starts.
    g->Accept(kinds);
    EXPECT_EQ(kinds.seen, "ARSTPG");
    // The kind code alone doesn't identify a layer: group and adjustment share 0, and both text
    // kinds share 22. The kind differs in all six rows.
    const struct { Layer::ptr_t layer; int kind; std::uint32_t code; } rows[] = {
        {makeLayer<LayerGroup>(1), 0, 0},  {makeLayer<RasterLayer>(1), 1, 11}, {makeLayer<TextLayer>(1), 3, 22},
        {makeLayer<AdjustLayer>(1), 4, 0}, {makeLayer<ShapesLayer>(1), 5, 6},  {makeLayer<TextOnPathLayer>(1), 7, 22},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.layer->GetKind(), row.kind);
        EXPECT_EQ(row.layer->GetKindCode(), row.code);
        // Clone returns a plain pointer, so it goes straight into a counted pointer that releases
        // the copy at the end of the round.
        Layer::ptr_t copy(row.layer->Clone());
        EXPECT_EQ(copy->GetKind(), row.kind);
        EXPECT_EQ(copy->objectName(), row.layer->objectName());
    }
}

// The tree is root 0 holding group 6 (layer 5) and, below it, group 2 with group 3 with layer 4.
// The path to layer 4 therefore runs through 2 and 3, while 6 is a sibling that has to stay
// shared.
TEST(Layer, FindLayerForChangeDetachesExactlyThePath) {
    Layer::ptr_t leaf = makeLayer<RasterLayer>(4);
    Layer::ptr_t side = makeLayer<RasterLayer>(5);
    LayerGroup::ptr_t inner = groupOf(3, {leaf});
    LayerGroup::ptr_t sideGroup = groupOf(6, {side});
    LayerGroup::ptr_t outer = groupOf(2, {inner});
    LayerGroup::ptr_t oldRoot = groupOf(0, {sideGroup, outer});

    // The root itself carries id 0, yet looking up 0 finds nothing, just as an unknown id does.
    EXPECT_FALSE(oldRoot->FindLayer(0));
    EXPECT_FALSE(oldRoot->FindLayer(99));
    EXPECT_EQ(oldRoot->FindLayer(4).get(), leaf.get());

    // Both pointers share one root at first. The detach gives newRoot its own group; without it
    // the lookup for change would swap children inside the tree that oldRoot still shows.
    LayerGroup::ptr_t newRoot = oldRoot;
    newRoot.detach();
    // The slot is a reference into the child list of the copied group 3, so assigning to or
    // detaching it changes the new tree and not the old one.
    Layer::ptr_t& slot = newRoot->FindLayerForChange(4);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot.get(), leaf.get());  // the caller detaches the layer itself
    EXPECT_NE(newRoot->children()[1].get(), outer.get());
    EXPECT_EQ(newRoot->children()[0].get(), sideGroup.get());
    auto* newOuter = static_cast<LayerGroup*>(newRoot->children()[1].get());
    EXPECT_NE(newOuter->children()[0].get(), inner.get());
    // The old tree still holds the old groups.
    EXPECT_EQ(oldRoot->children()[1].get(), outer.get());
    EXPECT_EQ(outer->children()[0].get(), inner.get());
    EXPECT_FALSE(newRoot->FindLayerForChange(99));
}

// Reference 0 and the unknown reference 7 both put the layer on top, whatever the second number
// says. With a known reference, 1 places it directly above and 2 directly below: {2, 2} turns 1,
// 2, 3 into 1, 2, 9, 3.
TEST(Layer, InsertPlacesAboveOrBelowTheReference) {
    struct Row { std::uint32_t ref, where; std::vector<std::uint32_t> expected; };
    const std::vector<Row> rows = {
        {0, 1, {9, 1, 2, 3}}, {7, 2, {9, 1, 2, 3}}, {2, 1, {1, 9, 2, 3}},
        {2, 2, {1, 2, 9, 3}}, {3, 2, {1, 2, 3, 9}}, {1, 1, {9, 1, 2, 3}},
    };
    for (const Row& row : rows) {
        LayerGroup::ptr_t g = groupOf(0, {makeLayer<RasterLayer>(1), makeLayer<RasterLayer>(2), makeLayer<RasterLayer>(3)});
        Layer::ptr_t added = makeLayer<RasterLayer>(9);
        g->InsertLayer(added, row.ref, row.where);
        std::vector<std::uint32_t> ids;
        for (const auto& c : g->children())
            ids.push_back(c->id());
        EXPECT_EQ(ids, row.expected) << row.ref << "/" << row.where;
        // One reference is the local pointer, the other the group's child list; a third would mean
        // that the insert kept an extra one.
        EXPECT_EQ(added->refCount(), 2u);
    }
}

// Layers 1 and 2 are clipped and 3 is the unclipped layer under them, so 1, 2, 3 form the run, and
// asking for any of the three gives the same list, top to bottom. Layer 4 has an unclipped
// neighbour above and belongs to no run.
TEST(Layer, ClippingRunsGatherClippedLayersAndTheirBase) {
    std::vector<Layer::ptr_t> layers;
    for (std::uint32_t id = 1; id <= 4; ++id)
        layers.push_back(makeLayer<RasterLayer>(id));
    layers[0]->SetFlags(layers[0]->flags() | Layer::kClipped);
    layers[1]->SetFlags(layers[1]->flags() | Layer::kClipped);
    LayerGroup::ptr_t g = groupOf(0, layers);
    std::vector<Layer*> out;
    for (std::uint32_t id : {1u, 2u, 3u}) {
        g->GetClippingGroup(id, out);
        EXPECT_EQ(idsOf(out), (std::vector<std::uint32_t>{1, 2, 3})) << id;
    }
    // The vector still holds the previous run here, so an empty result also shows that the call
    // clears its output.
    g->GetClippingGroup(4, out);
    EXPECT_TRUE(out.empty());
    g->GetClippingGroup(42, out);
    EXPECT_TRUE(out.empty());

    // A clipped layer with nothing beneath it has no base, and without a base there is no run.
    LayerGroup::ptr_t lone = groupOf(0, {layers[0]});
    lone->GetClippingGroup(1, out);
    EXPECT_TRUE(out.empty());
}

TEST(Layer, BoundsFollowTheChangedRect) {
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(0x201C), kTypeU8, 200, 200);
    // Alpha only inside {20, 20, 180, 180}.
    DataChannel* alpha = layer->MutableData()->channelForWrite(kChannelAlpha);
    // A null value clears the channel, so the bounds found next come from the rectangle filled
    // below alone.
    alpha->fill(alpha->rect(), nullptr);
    const std::uint8_t full = 255;
    alpha->fill(IRect(20, 20, 180, 180), &full);
    layer->UpdateBounds(nullptr);
    EXPECT_EQ(layer->GetBounds(), IRect(20, 20, 180, 180));
    EXPECT_EQ(layer->flags() & 0xC0u, 0u);

    // Inside: the bounds stay (even when the pixels say otherwise), only 0x80 goes.
    alpha->fill(IRect(20, 20, 180, 180), nullptr);
    layer->SetFlags(layer->flags() | Layer::kBoundsStale);
    const IRect inside(50, 50, 60, 60);
    layer->UpdateBounds(&inside);
    EXPECT_EQ(layer->GetBounds(), IRect(20, 20, 180, 180));
    EXPECT_EQ(layer->flags() & 0xC0u, 0u);

    // Touching the border: recomputed over the union.
    alpha->fill(IRect(10, 30, 40, 40), &full);
    const IRect touching(10, 30, 40, 40);
    // The changed rectangle crosses the left border at 20, so the scan covers the union {10, 20,
    // 180, 180}. The alpha in the old area was cleared above, hence the bounds shrink to the one
    // filled patch instead of growing to the union.
    layer->UpdateBounds(&touching);
    EXPECT_EQ(layer->GetBounds(), IRect(10, 30, 40, 40));

    // Disjoint: united with what the changed rect holds; an empty find changes nothing.
    alpha->fill(IRect(150, 150, 160, 170), &full);
    const IRect far(140, 140, 170, 190);
    // Only {150, 150, 160, 170} is filled inside the changed rectangle. United with the old {10,
    // 30, 40, 40} that gives {10, 30, 160, 170}, not the larger rectangle that was passed in.
    layer->UpdateBounds(&far);
    EXPECT_EQ(layer->GetBounds(), IRect(10, 30, 160, 170));
    const IRect empty(0, 190, 5, 195);
    layer->SetFlags(layer->flags() | Layer::kBoundsStale);
    layer->UpdateBounds(&empty);
    EXPECT_NE(layer->flags() & Layer::kBoundsStale, 0u);

    // With no data there is nothing to measure: asking for the bounds yields an empty rectangle
    // and leaves 0x40 set and 0x80 clear.
    RasterLayer bare;
    EXPECT_EQ(bare.GetBounds(), IRect());
    EXPECT_EQ(bare.flags() & 0xC0u, 0x40u);
}

TEST(Layer, MaskOfNoSizeIsDropped) {
    RasterLayer layer;
    // Starting from zero flags makes the exact comparisons below show just the bits that the mask
    // calls set.
    layer.SetFlags(0);
    layer.SetMask(DataChannel::ptr_t(new DataChannel(0, 10, kTypeU8)));
    EXPECT_FALSE(layer.mask());
    EXPECT_EQ(layer.flags(), 0x30u);
    EXPECT_EQ(layer.GetMaskBounds(), IRect());
    // Asking for the bounds of the absent mask trades bit 0x10 for 0x08 and keeps 0x20: 0x30
    // becomes 0x28. With a real mask, further down, both 0x10 and 0x08 end up clear.
    EXPECT_EQ(layer.flags(), 0x28u);
    DataChannel::ptr_t mask(new DataChannel(100, 50, kTypeU8));
    const std::uint8_t v = 200;
    mask->fill(IRect(10, 5, 30, 25), &v);
    layer.SetMask(mask);
    EXPECT_EQ(layer.GetMaskBounds(), IRect(10, 5, 30, 25));
    EXPECT_EQ(layer.flags() & 0x18u, 0u);
}

TEST(Layer, ThumbnailsAreReducedKeyedAndCached) {
    RasterLayer layer;
    QImage big(1000, 500, QImage::Format_ARGB32);
    big.fill(Qt::red);
    // The longer side is brought down to 256 with the proportions kept, so 1000 x 500 is stored as
    // 256 x 128. Sizes -1 and 0 both return this stored image.
    layer.SetThumbnail(big, false, QStringLiteral("k1"));
    QImage out;
    ASSERT_TRUE(layer.GetThumbnail(out, false, -1));
    EXPECT_EQ(out.size(), QSize(256, 128));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), QStringLiteral("k1"));
    ASSERT_TRUE(layer.GetThumbnail(out, false, 0));
    EXPECT_EQ(out.size(), QSize(256, 128));

    ASSERT_TRUE(layer.GetThumbnail(out, false, 64));
    EXPECT_EQ(out.size(), QSize(64, 32));
    EXPECT_EQ(out.text(QStringLiteral("Thumbnail")), QStringLiteral("k1"));
    EXPECT_EQ(layer.thumbnails(false).count(), 2u);
    QImage again;
    ASSERT_TRUE(layer.GetThumbnail(again, false, 64));
    // Equal cache keys mean that both images share the same pixel data, so the second request was
    // answered from the list and not scaled again. The count staying at 2 says the same.
    EXPECT_EQ(again.cacheKey(), out.cacheKey());
    EXPECT_EQ(layer.thumbnails(false).count(), 2u);
    EXPECT_EQ(layer.GetThumbnailKey(false), QStringLiteral("k1"));

    // The mask list needs a mask.
    layer.SetThumbnail(big, true, QStringLiteral("m"));
    EXPECT_FALSE(layer.GetThumbnail(out, true, -1));
    EXPECT_TRUE(out.isNull());
    EXPECT_TRUE(layer.GetThumbnailKey(true).isEmpty());

    // A null image empties the list, including the 64-pixel copy made on request, so no size can
    // be served afterwards.
    layer.SetThumbnail(QImage(), false, QString());
    EXPECT_FALSE(layer.GetThumbnail(out, false, 64));
    EXPECT_TRUE(layer.GetThumbnailKey(false).isEmpty());
}

TEST(Layer, ChannelRecordDropsEmptyData) {
    ChannelRecord record;
    // Zero width means no pixels, so the record lets go of the channel. Of the two bits in 0x06
    // just 0x02 is then set, and a channel with content clears both once its bounds are known.
    record.SetData(DataChannel::ptr_t(new DataChannel(0, 20, kTypeU8)));
    EXPECT_FALSE(record.Data());
    EXPECT_EQ(record.GetBounds(), IRect());
    EXPECT_EQ(record.flags() & 0x06, 0x02);
    DataChannel::ptr_t c(new DataChannel(64, 64, kTypeU8));
    const std::uint8_t v = 9;
    c->fill(IRect(1, 2, 3, 4), &v);
    record.SetData(c);
    EXPECT_EQ(record.GetBounds(), IRect(1, 2, 3, 4));
    EXPECT_EQ(record.flags() & 0x06, 0);
}

// Records the walk as text: "<" begin, ">" end, the ids of the visited layers.
struct Trace : LayerVisitor {
    // No tree walked here has a layer 999, so the default lets the walk run to its end.
    Trace(bool groupsFirst, bool topFirst, std::uint32_t stopAt = 999)
        : LayerVisitor(groupsFirst, topFirst), stopAt(stopAt) {}
    std::uint32_t stopAt;
    std::string text;
    // The mark is written before the base class runs, and in EndGroup after it, so the group's own
    // id falls inside its brackets in either order.
    void BeginGroup(LayerGroup& g) override {
        text += "<";
        LayerVisitor::BeginGroup(g);
    }
    void EndGroup(LayerGroup& g) override {
        LayerVisitor::EndGroup(g);
        text += ">";
    }
    void VisitLayer(Layer& l) override {
        text += std::to_string(l.id());
        if (l.id() == stopAt)
            stop = 1;
    }
};

TEST(LayerVisitor, WalksInTheFourOrdersAndEndsGroupsAfterAStop) {
    // Root 0 holds, top to bottom: 1, group 2 (3, 4), 5.
    LayerGroup::ptr_t root =
        groupOf(0, {makeLayer<RasterLayer>(1), groupOf(2, {makeLayer<RasterLayer>(3), makeLayer<RasterLayer>(4)}),
                    makeLayer<RasterLayer>(5)});
    // Stopping at 3 gives "<01<23>>": 4 and 5 are skipped, but both open groups are closed. When
    // groups come last, their ids are still recorded after the stop, as in "<5<42>0>", because
    // they belong to ending the group.
    const struct { bool groupsFirst, topFirst; std::uint32_t stopAt; const char* expected; } rows[] = {
        {true, true, 999, "<01<234>5>"},  {false, true, 999, "<1<342>50>"},
        {true, false, 999, "<05<243>1>"}, {false, false, 999, "<5<432>10>"},
        {true, true, 3, "<01<23>>"},    {false, false, 4, "<5<42>0>"},
    };
    for (const auto& row : rows) {
        Trace trace(row.groupsFirst, row.topFirst, row.stopAt);
        root->Accept(trace);
        EXPECT_EQ(trace.text, row.expected) << row.groupsFirst << row.topFirst << row.stopAt;
    }
    Trace stopped(true, true);
    // A visitor that is stopped before the walk begins doesn't even open the root.
    stopped.stop = 1;
    root->Accept(stopped);
    EXPECT_EQ(stopped.text, "");
}

} // namespace
