// The scene graph on the interface thread: keeping or rebuilding the node
// list, validation at once into the composite, working channels and the
// single-channel views, the selection pyramid, the thumbnail queue and the
// background anchor.

#include "SceneGraphTestSupport.h"

#include "support/MessageCapture.h"

using namespace SGTest;

namespace {

TEST(SceneGraph, UpdateKeepsTheNodesOfTheSameRootAndRebuildsForANewOneOrMode8) {
    TestGraph g;
    DocumentData::ptr_t doc = makeDocument(
        QSize(130, 70), kTypeU8,
        {makeRaster(1, ChannelSet(kRGBA), kTypeU8, 40, 30), makeRaster(2, ChannelSet(kRGBA), kTypeU8, 50, 20)});
    g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
    ASSERT_EQ(g.builds, 1);
    ASSERT_EQ(g.nodes().size(), 2u);
    EXPECT_EQ(g.state(), cSceneGraph::kStateStale);
    const cBaseNodeSG* bottom = g.nodes()[0].get();
    EXPECT_EQ(bottom->layerId, 1u); // bottom-most first

    for (std::uint32_t mode : {1u, 2u, 4u}) {
        g.Update(doc, 0, {}, mode);
        EXPECT_EQ(g.builds, 1) << "mode " << mode;
        EXPECT_EQ(g.nodes()[0].get(), bottom) << "mode " << mode;
    }

    g.Update(doc, 0, {}, cSceneGraph::kUpdateLayers | cSceneGraph::kForceRebuild);
    EXPECT_EQ(g.builds, 2);
    EXPECT_NE(g.nodes()[0].get(), bottom);

    DocumentData::ptr_t next(doc->Clone());
    next->root().detach();
    ASSERT_NE(next->root()->tag(), doc->root()->tag());
    const cBaseNodeSG* before = g.nodes()[0].get();
    g.Update(next, 0, {}, cSceneGraph::kUpdateRebuild);
    EXPECT_EQ(g.builds, 3);
    EXPECT_NE(g.nodes()[0].get(), before);
    EXPECT_EQ(g.nodes().size(), 2u);
}

TEST(SceneGraph, ADocumentWithoutNodesStaysInState1AndValidationDoesNothing) {
    TestGraph g;
    DocumentData::ptr_t doc = makeDocument(QSize(64, 64), kTypeU8, {});
    g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
    EXPECT_EQ(g.state(), cSceneGraph::kStateNoNodes);
    g.Validate(kSGFullNow);
    EXPECT_TRUE(TestSupport::eventually([] { return true; }));
    EXPECT_EQ(g.validated, 0);
    EXPECT_EQ(g.composite().levels(), 0);
    EXPECT_EQ(g.state(), cSceneGraph::kStateNoNodes);
}

TEST(SceneGraph, RemovingTheLastLayerClearsTheComposite) {
    TestGraph g;
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 70, 70);
    DocumentData::ptr_t doc = makeDocument(QSize(100, 80), kTypeU8, {layer});
    g.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
    g.Validate(kSGFullNow);
    ASSERT_EQ(g.validated, 1);

    DocumentData::ptr_t empty(doc->Clone());
    empty->root().detach();
    empty->root()->children().clear();
    g.Update(empty, 0, {}, cSceneGraph::kUpdateRebuild);
    EXPECT_TRUE(g.nodes().empty());
    EXPECT_EQ(g.state(), cSceneGraph::kStateStale);
    g.Validate(kSGFullNow);
    EXPECT_EQ(g.validated, 2);
    const PixelPlane zero(ChannelSet(kRGBA), kTypeU8, QSize(100, 80));
    EXPECT_TRUE(sameChannels(compositeLevel(g, 0), zero, ChannelSet(kRGBA), IRect(0, 0, 100, 80)));
}

// The graph over the real nodes, counting its announcements.
struct RealGraph {
    cSceneGraph g{QThread::NormalPriority, false};
    int validated = 0;
    const DocumentData* lastValidated = nullptr;
    RealGraph() {
        QObject::connect(&g, &cSceneGraph::Validated, [this](const DocumentData* d) {
            ++validated;
            lastValidated = d;
        });
    }
};

// Layer requests off, one opaque layer filling the document: the composite's
// level 0 is the layer itself, with one announcement and nothing queued.
TEST(SceneGraph, ValidateAtOnceGivesTheLayerBitForBit) {
    struct Row {
        ChannelType type;
        QSize size;
    };
    const Row rows[] = {
        {kTypeU8, QSize(130, 70)},  {kTypeU16, QSize(130, 70)},  {kTypeF32, QSize(130, 70)},
        {kTypeU8, QSize(500, 400)}, {kTypeU16, QSize(500, 400)}, {kTypeF32, QSize(500, 400)},
        {kTypeU8, QSize(1, 1)},     {kTypeU16, QSize(1, 1)},     {kTypeF32, QSize(1, 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << int(row.type) << " size " << row.size.width() << "x"
                                        << row.size.height());
        RealGraph r;
        cSceneGraph& g = r.g;
        RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), row.type, row.size.width(), row.size.height());
        LayerCombiner::ptr_t normal(new LayerCombiner());
        layer->SetCombiner(normal);
        DocumentData::ptr_t doc = makeDocument(row.size, row.type, {layer});
        g.Update(doc, 0, {1}, cSceneGraph::kUpdateRebuild);
        g.Validate(kSGFullNow);
        EXPECT_EQ(r.validated, 1);
        EXPECT_EQ(r.lastValidated, doc.get());
        EXPECT_EQ(g.state(), cSceneGraph::kStateValid);
        EXPECT_TRUE(g.thumbnailRequests().empty());
        ASSERT_GT(g.composite().levels(), 0);
        EXPECT_EQ(g.composite().currentLevel(), 0);
        EXPECT_TRUE(sameChannels(compositeLevel(g, 0), layer->GetData(), ChannelSet(kRGBA),
                                 IRect(0, 0, row.size.width(), row.size.height())));
        // Nothing stale is left at level 0: a second validation does nothing.
        g.Validate(kSGFullNow);
        EXPECT_EQ(r.validated, 1);
    }
}

// An edit after a validation recomputes only what changed, and the composite
// follows the layer.
TEST(SceneGraph, AChangedLayerIsRecomputedOverItsDirtyRects) {
    TestGraph g;
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU16, 300, 200);
    DocumentData::ptr_t doc = makeDocument(QSize(300, 200), kTypeU16, {layer});
    g.Update(doc, 0, {1}, cSceneGraph::kUpdateRebuild);
    g.Validate(kSGFullNow);

    DocumentData::ptr_t next(doc->Clone());
    next->root().detach();
    Layer::ptr_t& slot = next->root()->FindLayerForChange(1);
    slot.detach();
    auto* edited = static_cast<RasterLayer*>(slot.get());
    PixelPlane::ptr_t pixels(new PixelPlane(edited->GetData()));
    const std::uint16_t value = 1234;
    pixels->channelForWrite(2)->fill(IRect(70, 70, 130, 100), &value);
    edited->SetData(pixels);
    g.LayerReplaced(1, edited, true, next, 1);
    g.Update(next, 0, {1}, cSceneGraph::kUpdateLayers);
    g.AddLayerDirtyRects(1, ChannelSet(kRGBA), RectRegion(IRect(70, 70, 130, 100)));
    g.pieces.clear();
    g.Validate(kSGFullNow);
    ASSERT_EQ(g.dataPieces().size(), 1u);
    EXPECT_EQ(g.dataPieces()[0].bounds, IRect(64, 64, 192, 128));
    EXPECT_TRUE(sameChannels(compositeLevel(g, 0), edited->GetData(), ChannelSet(kRGBA), IRect(0, 0, 300, 200)));
}

// --- Working channels and views ------------------------------------------

TEST(SceneGraph, WorkingChannelsRefuseAnotherColourModelAndMoreThanOneExtraChannel) {
    TestGraph g;
    DocumentData::ptr_t lab =
        makeDocument(QSize(64, 64), kTypeU8, {makeRaster(1, ChannelSet(0x2E00), kTypeU8, 64, 64)}, 0x2E00);
    g.Update(lab, 0, {1}, cSceneGraph::kUpdateRebuild);
    ASSERT_EQ(g.workingChannels(), 0x2E00u);

    struct Row {
        std::uint32_t mask;
        const char* message;
    };
    const Row rows[] = {
        {0x201C, "Set working channels from different color space ( old:4, new:2"},
        {0x6000, "Working extra channels must be one"},
        {0x0000, "Set empty working channels"},
    };
    for (const Row& row : rows) {
        ZelvoTest::MessageCapture capture("lib.doc", QtCriticalMsg);
        EXPECT_FALSE(g.SetWorkingChannels(ChannelSet(row.mask)));
        ASSERT_EQ(capture.count(), 1) << row.message;
        EXPECT_TRUE(capture.messages().front().startsWith(QString::fromLatin1(row.message)))
            << capture.messages().front().toStdString();
        EXPECT_EQ(g.workingChannels(), 0x2E00u);
        EXPECT_EQ(g.workingMode(), cSceneGraph::kModeComposite);
    }
}

// A layer with a mask of its own values; an alpha-capable raster layer.
RasterLayer::ptr_t maskedLayer(std::uint32_t id, const QSize& size, int seed = 0) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(kRGBA), kTypeU8, size.width(), size.height());
    DataChannel::ptr_t mask(new DataChannel(size.width(), size.height(), kTypeU8));
    std::vector<std::uint8_t> row(std::size_t(size.width()));
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            row[std::size_t(x)] = std::uint8_t((x * 5 + y * 3 + seed) % 256);
        setData(*mask, IRect(0, y, size.width(), y + 1), row.data(), std::uint32_t(size.width()));
    }
    l->SetMask(mask);
    return l;
}

TEST(SceneGraph, LayerViewsFollowTheCurrentLayer) {
    TestGraph g;
    RasterLayer::ptr_t plain = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 90, 60);
    RasterLayer::ptr_t masked = maskedLayer(2, QSize(120, 100));
    RasterLayer::ptr_t other = maskedLayer(3, QSize(120, 100), 77);
    DocumentData::ptr_t doc = makeDocument(QSize(120, 100), kTypeU8, {plain, masked, other});

    // No mask on the current layer: the composite stays.
    g.Update(doc, 0, {1}, cSceneGraph::kUpdateRebuild);
    EXPECT_FALSE(g.SetWorkingChannels(ChannelSet(1u << kChannelMask)));
    EXPECT_EQ(g.workingMode(), cSceneGraph::kModeComposite);
    EXPECT_EQ(g.workingChannels(), kRGBA);
    EXPECT_EQ(g.ViewCode(), 4u);

    // The Alpha view of a raster layer.
    EXPECT_TRUE(g.SetWorkingChannels(ChannelSet(1u << kChannelAlpha)));
    EXPECT_EQ(g.workingMode(), cSceneGraph::kModeLayerChannel);
    EXPECT_EQ(g.ViewCode(), 4u);

    // The Mask view of the masked layer shows its mask as channel 13.
    g.Update(doc, 0, {2}, cSceneGraph::kUpdateSetup);
    EXPECT_EQ(g.SetCurrentLayer(masked.get(), true, false), 0u);
    g.SetWorkingChannels(ChannelSet(1u << kChannelMask));
    EXPECT_EQ(g.workingMode(), cSceneGraph::kModeLayerChannel);
    EXPECT_EQ(g.ViewCode(), 0u);
    g.Validate(kSGFullNow);
    ASSERT_GT(g.view().levels(), 0);
    const DataChannel* shown = g.view().level(0).channelForRead(IRect(0, 0, 120, 100), kChannelAlpha);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(samples(*shown, IRect(0, 0, 120, 100)), samples(*masked->mask(), IRect(0, 0, 120, 100)));
    ASSERT_NE(samples(*masked->mask(), IRect(0, 0, 120, 100)), samples(*other->mask(), IRect(0, 0, 120, 100)));

    // Another masked layer: the whole view is copied again from its mask.
    EXPECT_EQ(g.SetCurrentLayer(other.get(), true, false), 0u);
    EXPECT_EQ(g.ViewCode(), 0u);
    g.Validate(kSGFullNow);
    shown = g.view().level(0).channelForRead(IRect(0, 0, 120, 100), kChannelAlpha);
    EXPECT_EQ(samples(*shown, IRect(0, 0, 120, 100)), samples(*other->mask(), IRect(0, 0, 120, 100)));

    // Switching to a layer without a mask falls back to the composite.
    EXPECT_EQ(g.SetCurrentLayer(plain.get(), true, false), cSceneGraph::kOutputChanged);
    EXPECT_EQ(g.workingMode(), cSceneGraph::kModeComposite);
    EXPECT_EQ(g.ViewCode(), 4u);
}

DocumentData::ptr_t withRecord(const DocumentData::ptr_t& base, std::uint32_t id, const IPoint& position,
                               std::uint8_t value) {
    DocumentData::ptr_t doc(base->Clone());
    ChannelRecord::ptr_t record(new ChannelRecord());
    record->id = id;
    DataChannel::ptr_t data(new DataChannel(100, 70, kTypeU8));
    data->fill(IRect(0, 0, 100, 70), &value);
    record->SetData(data);
    record->SetPosition(position);
    doc->channelRecords().push_back(record);
    return doc;
}

TEST(SceneGraph, AChannelRecordIsShownAsSelectionAndRecopiedWhereItMoved) {
    TestGraph g;
    DocumentData::ptr_t base =
        makeDocument(QSize(300, 200), kTypeU8, {makeRaster(1, ChannelSet(kRGBA), kTypeU8, 300, 200)});
    g.Update(base, 0, {}, cSceneGraph::kUpdateRebuild);

    // A first record: flag 8.
    DocumentData::ptr_t first = withRecord(base, 7, IPoint(64, 0), 200);
    EXPECT_EQ(g.Update(first, 7, {}, cSceneGraph::kUpdateSetup), std::uint32_t(cSceneGraph::kRecordShown));
    EXPECT_TRUE(g.SetWorkingChannels(ChannelSet(1u << kChannelSelection)));
    EXPECT_EQ(g.ViewCode(), 1u);
    g.Validate(kSGFullNow);
    const IRect whole(0, 0, 300, 200);
    auto selectionAt = [&](int x, int y) {
        return sampleAt(*g.selection().level(0).channelForRead(whole, kChannelSelection), x, y);
    };
    EXPECT_EQ(selectionAt(64, 0), 200);
    EXPECT_EQ(selectionAt(163, 69), 200);
    EXPECT_EQ(selectionAt(63, 0), 0);
    EXPECT_EQ(selectionAt(164, 0), 0);

    // The same id, moved by 64: recopied on whole tiles, the old area reads 0;
    // the view shows it too.
    DocumentData::ptr_t moved = withRecord(base, 7, IPoint(128, 64), 90);
    EXPECT_EQ(g.Update(moved, 7, {}, cSceneGraph::kUpdateSetup), 0u);
    g.Validate(kSGFullNow);
    EXPECT_EQ(selectionAt(64, 0), 0);
    EXPECT_EQ(selectionAt(127, 63), 0);
    EXPECT_EQ(selectionAt(128, 64), 90);
    EXPECT_EQ(selectionAt(227, 133), 90);
    EXPECT_EQ(selectionAt(228, 134), 0);
    const DataChannel* shown = g.view().level(0).channelForRead(whole, kChannelAlpha);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(samples(*shown, whole), samples(*g.selection().level(0).channelForRead(whole, kChannelSelection), whole));
    // Whole tiles of the record's data are shared, not copied.
    const DataChannel* sel = g.selection().level(0).channelForRead(whole, kChannelSelection);
    EXPECT_EQ(sel->tileAt(2 + 1 * sel->tilesPerRow()).get(), moved->channelRecords().back()->Data()->tileAt(0).get());

    // The record gone while it is shown: back to the composite.
    EXPECT_EQ(g.Update(base, 7, {}, cSceneGraph::kUpdateSetup), std::uint32_t(cSceneGraph::kOutputChanged));
    EXPECT_EQ(g.workingMode(), cSceneGraph::kModeComposite);
    EXPECT_EQ(g.ViewCode(), 4u);
    // Outside the Selection view a record appearing or going gives flag 8.
    EXPECT_EQ(g.Update(first, 7, {}, cSceneGraph::kUpdateSetup), std::uint32_t(cSceneGraph::kRecordShown));
    EXPECT_EQ(g.Update(base, 7, {}, cSceneGraph::kUpdateSetup), std::uint32_t(cSceneGraph::kRecordShown));
}

// --- Thumbnail queue ------------------------------------------------------

TEST(SceneGraph, ThumbnailRequestsQueueTheDocumentOncePerOwner) {
    TestGraph g(true);
    QObject ownerA, ownerB;
    g.RequestThumbnails(&ownerA, 5, -1);
    g.RequestThumbnails(&ownerA, 5, -1); // repeated: once
    g.RequestThumbnails(&ownerA, 6, -2);
    g.RequestThumbnails(&ownerB, 5, -3);
    g.RequestThumbnails(&ownerB, 5, -4); // the document, already queued
    g.RequestThumbnails(&ownerB, 5, 1);  // positive flags queue nothing
    g.RequestSelectionThumbnail(&ownerA, 9);

    struct Expected {
        std::uint32_t kind;
        QObject* owner;
        std::uint32_t id;
    };
    const Expected expected[] = {
        {0, &ownerA, 0}, {0, &ownerA, 5}, {1, &ownerA, 6}, {0, &ownerB, 0},
        {0, &ownerB, 5}, {1, &ownerB, 5}, {2, &ownerA, 9},
    };
    const auto& queue = g.thumbnailRequests();
    ASSERT_EQ(queue.size(), std::size(expected));
    for (std::size_t i = 0; i < queue.size(); ++i) {
        EXPECT_EQ(queue[i].kind, expected[i].kind) << i;
        EXPECT_EQ(queue[i].owner.data(), expected[i].owner) << i;
        EXPECT_EQ(queue[i].id, expected[i].id) << i;
    }

    TestGraph off(false);
    off.RequestThumbnails(&ownerA, 5, -1);
    off.RequestSelectionThumbnail(&ownerA, 9);
    EXPECT_TRUE(off.thumbnailRequests().empty());
}

TEST(SceneGraph, LayerReplacedQueuesThumbnailsOnlyWithLayerRequests) {
    for (bool requests : {true, false}) {
        TestGraph g(requests);
        RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, 20, 20);
        DocumentData::ptr_t doc = makeDocument(QSize(64, 64), kTypeU8, {layer});
        g.Update(doc, 0, {1}, cSceneGraph::kUpdateRebuild);
        g.LayerReplaced(1, layer.get(), false, doc, -2);
        EXPECT_EQ(g.thumbnailRequests().size(), requests ? 2u : 0u);
        g.Validate(kSGFullNow);
        EXPECT_EQ(g.thumbnailRequests().size(), requests ? 2u : 0u);
    }
}

// --- Anchor -----------------------------------------------------------------

// Root, bottom to top: 1, group 10 (11, 12), 2; group 20 (21) at the bottom.
DocumentData::ptr_t anchorDocument(bool passThrough) {
    DocumentData::ptr_t doc = makeDocument(QSize(64, 64), kTypeU8, {});
    auto add = [&](Layer::ptr_t l, std::uint32_t parent) { doc->AddLayer(l, parent, 0, 1); };
    auto group = [&](std::uint32_t id) {
        LayerGroup::ptr_t g = makeLayer<LayerGroup>(id);
        LayerCombiner::ptr_t c(new LayerCombiner());
        c->SetMode(passThrough ? 1 : 0);
        g->SetCombiner(c);
        return Layer::ptr_t(g);
    };
    add(group(20), 0);
    add(makeRaster(21, ChannelSet(kRGBA), kTypeU8, 8, 8), 20);
    add(makeRaster(1, ChannelSet(kRGBA), kTypeU8, 8, 8), 0);
    add(group(10), 0);
    add(makeRaster(11, ChannelSet(kRGBA), kTypeU8, 8, 8), 10);
    add(makeRaster(12, ChannelSet(kRGBA), kTypeU8, 8, 8), 10);
    add(makeRaster(2, ChannelSet(kRGBA), kTypeU8, 8, 8), 0);
    return doc;
}

TEST(SceneGraph, TheAnchorGoesDirectlyBelowTheCurrentLayerWhereSomethingLiesBelow) {
    struct Row {
        bool passThrough;
        std::uint32_t layerId;
        bool anchored;
    };
    const Row rows[] = {
        {false, 2, true},   // above group 10 at the top level
        {false, 12, true},  // above 11 in its group
        {false, 11, false}, // bottom-most of a group that is not Pass Through
        {true, 11, true},   // bottom-most of a Pass Through group above other layers
        {true, 21, false},  // Pass Through, but the group itself is the bottom-most
        {false, 20, false}, // the bottom-most of the top level
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "layer " << row.layerId << " pass through " << row.passThrough);
        TestGraph g;
        DocumentData::ptr_t doc = anchorDocument(row.passThrough);
        g.Update(doc, 0, {row.layerId}, cSceneGraph::kUpdateRebuild);
        EXPECT_EQ(g.anchorLayerId(), row.layerId);
        ASSERT_EQ(bool(g.anchorNode()), row.anchored);
        if (!row.anchored)
            continue;
        const cBaseNodeSG& anchor = *g.anchorNode();
        EXPECT_EQ(anchor.kind, std::uint32_t(cBaseNodeSG::kAnchor));
        EXPECT_EQ(anchor.layerId, row.layerId | (1u << 30));
        // Directly below the layer's node in the layer's own list.
        const cBaseNodeSG* layerNode = g.FindNode(row.layerId);
        ASSERT_NE(layerNode, nullptr);
        EXPECT_EQ(anchor.parentId, layerNode->parentId);
        const cSceneGraph::NodeList* list = &g.nodes();
        if (layerNode->parentId != 0)
            list = &static_cast<FakeGroupNode*>(g.FindNode(layerNode->parentId))->children;
        std::size_t at = 0;
        while (at < list->size() && (*list)[at].get() != layerNode)
            ++at;
        ASSERT_GT(at, 0u);
        ASSERT_LT(at, list->size());
        EXPECT_EQ((*list)[at - 1].get(), g.anchorNode().get());
    }
}

TEST(SceneGraph, MovingTheCurrentLayerMovesTheOneAnchor) {
    TestGraph g;
    DocumentData::ptr_t doc = anchorDocument(false);
    g.Update(doc, 0, {2}, cSceneGraph::kUpdateRebuild);
    ASSERT_TRUE(g.anchorNode());
    const std::size_t topLevel = g.nodes().size();
    EXPECT_EQ(topLevel, 5u); // 20, 1, 10, the anchor, 2

    // To layer 12 inside group 10: the old anchor leaves the top level and a
    // new one is set up with the graph's format.
    g.SetCurrentLayer(doc->FindLayer(12).get(), false, true);
    ASSERT_TRUE(g.anchorNode());
    EXPECT_EQ(g.anchorNode()->layerId, 12u | (1u << 30));
    EXPECT_EQ(g.nodes().size(), topLevel - 1);
    EXPECT_EQ(static_cast<FakeAnchorNode&>(*g.anchorNode()).setups, 1);
    const auto& children = static_cast<FakeGroupNode*>(g.FindNode(10))->children;
    EXPECT_EQ(children.size(), 3u);

    // No current layer: no anchor anywhere.
    g.SetCurrentLayer(nullptr, false, true);
    EXPECT_FALSE(g.anchorNode());
    EXPECT_EQ(children.size(), 2u);
}

} // namespace
