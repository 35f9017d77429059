// The scene graph's passes on its work thread: the visible part first, zoom
// and pan while a run is going, changes that wait for the visible pass or
// abort the rest pass, and a validation at once that stops a running pass.
// The results are compared bit for bit with validations at once on a fresh
// graph. And the real nodes' blending of layers, which runs by tile-row
// bands on the pool, gives the same composite on one thread and on eight.

#include "SceneGraphTestSupport.h"

#include "base/JobsPool.h"

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

using namespace SGTest;
using SGTest::DRect;
using SGTest::TestViewport;

namespace {

const QSize kSize(1000, 800);

// Evaluation number `blockAt` (counted from 1) waits until released or until
// its pass is aborted.
struct Gate {
    std::atomic<int> calls{0};
    int blockAt = 0;
    std::atomic<bool> blocked{false};
    std::atomic<bool> release{false};
    std::atomic<bool> sawAbort{false};

    explicit Gate(int at) : blockAt(at) {
        evaluateHook() = [this](const ChannelRegion&, const AbortFlag& abort) {
            if (++calls != blockAt)
                return;
            blocked = true;
            while (!release.load() && abort.load() == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (abort.load() != 0)
                sawAbort = true;
        };
    }
    ~Gate() { evaluateHook() = nullptr; }
};

// A one-layer document shown at zoom 0.5 (level 1). The first validation is
// always computed at once at level 0 (the composite does not match the graph
// yet); the layer is then invalidated as a whole and revalidated on the
// thread at level 1, which leaves level 0 stale as a whole.
struct Shown {
    TestViewport viewport;
    RasterLayer::ptr_t layer = makeRaster(1, ChannelSet(kRGBA), kTypeU8, kSize.width(), kSize.height());
    DocumentData::ptr_t doc = makeDocument(kSize, kTypeU8, {layer});
    TestGraph g;

    Shown() {
        viewport.SetBaseSize(kSize);
        viewport.SetImageZoom(0.5);
        viewport.SetVisibleImageRect(DRect(0, 0, kSize.width(), kSize.height()));
        g.SetImageViewport(&viewport);
        g.Update(doc, 0, {1}, cSceneGraph::kUpdateRebuild);
        g.Validate(kSGViewNow);
        EXPECT_EQ(g.composite().currentLevel(), 0);
        g.InvalidateLayer(1, cBaseNodeSG::kLevelAll, ChannelSet(kRGBA));
        EXPECT_TRUE(settled());
        EXPECT_EQ(g.composite().currentLevel(), 1);
    }
    ~Shown() { EXPECT_TRUE(settled()); }

    ::testing::AssertionResult settled() {
        return TestSupport::eventually([this] { return !g.IsBusy() && g.state() == cSceneGraph::kStateValid; });
    }
    ::testing::AssertionResult validatedMoreThan(int count) {
        return TestSupport::eventually(
            [this, count] { return g.validated > count && !g.IsBusy() && g.state() == cSceneGraph::kStateValid; });
    }
    void zoomIn(const DRect& visible) {
        viewport.SetImageZoom(1.0);
        viewport.SetVisibleImageRect(visible);
        g.ViewportZoomed(1.0);
    }
};

// Level 0 of the same document computed at once on a fresh graph.
PixelPlane freshLevel0(const DocumentData::ptr_t& doc) {
    TestGraph fresh;
    fresh.Update(doc, 0, {}, cSceneGraph::kUpdateRebuild);
    fresh.Validate(kSGFullNow);
    EXPECT_EQ(fresh.composite().currentLevel(), 0);
    return compositeLevel(fresh, 0);
}

// A raster layer of varied colour and alpha (0 and full scale among them),
// each layer's pattern its own.
RasterLayer::ptr_t translucentLayer(std::uint32_t id, ChannelType type, int w, int h) {
    RasterLayer::ptr_t l = makeRaster(id, ChannelSet(kRGBA), type, w, h);
    PixelPlane::ptr_t plane(new PixelPlane(*l->plane()));
    const std::size_t es = elementSize(type);
    std::vector<unsigned char> row(std::size_t(w) * es);
    for (ChannelId c : ChannelSet(kRGBA)) {
        DataChannel* channel = plane->channelForWrite(c);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = (std::uint32_t(x) * 11u + std::uint32_t(y) * 7u + c * 29u + id * 97u) % 256u;
                unsigned char* p = row.data() + std::size_t(x) * es;
                if (type == kTypeU8) {
                    *p = std::uint8_t(v);
                } else if (type == kTypeU16) {
                    const std::uint16_t u = std::uint16_t(v * 257u);
                    std::memcpy(p, &u, 2);
                } else {
                    const float f = float(v) / 255.0f;
                    std::memcpy(p, &f, 4);
                }
            }
            setData(*channel, IRect(0, y, w, y + 1), row.data(), std::uint32_t(row.size()));
        }
    }
    l->SetData(plane);
    return l;
}

// Two translucent layers over many tile rows, the upper one at opacity 0.55
// and placed off the tile grid, validated at once by fresh graphs capped at
// one thread and at eight: the composites are the same bit for bit.
TEST(SceneGraphConcurrency, BlendingByBandsGivesTheSameCompositeOnOneAndEightThreads) {
    const QSize size(1000, 700);
    for (ChannelType type : {kTypeU8, kTypeF32}) {
        SCOPED_TRACE(type);
        RasterLayer::ptr_t bottom = translucentLayer(1, type, size.width(), size.height());
        RasterLayer::ptr_t top = translucentLayer(2, type, 900, 600);
        top->SetPosition(IPoint(37, 53));
        LayerCombiner::ptr_t combiner(new LayerCombiner());
        combiner->SetOpacity(0.55f);
        top->SetCombiner(combiner);
        const DocumentData::ptr_t doc = makeDocument(size, type, {bottom, top});
        const std::vector<PixelPlane> composites = compositesOnOneAndEightThreads(doc);
        ASSERT_EQ(composites.size(), 2u);
        const IRect all(0, 0, size.width(), size.height());
        // The upper layer shows: the composite is not the lower one.
        ASSERT_FALSE(sameChannels(composites[0], bottom->GetData(), ChannelSet(kRGBA), all));
        EXPECT_TRUE(sameChannels(composites[1], composites[0], ChannelSet(kRGBA), all));
    }
}

TEST(SceneGraphConcurrency, TheVisiblePartComesFirstWhenLessThanHalfIsShown) {
    struct Row {
        DRect visible;
        std::size_t pieces;
        IRect first;
    };
    const Row rows[] = {
        {DRect(100.5, 70.2, 300.7, 250.0), 2, IRect(64, 64, 320, 256)},
        {DRect(936.0, 700.0, 1000.0, 800.0), 2, IRect(896, 640, 1000, 800)},
        {DRect(0, 0, 1000, 400), 1, IRect(0, 0, 1000, 800)}, // exactly half: one pass
        {DRect(0, 0, 1000, 800), 1, IRect(0, 0, 1000, 800)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "visible " << row.visible);
        Shown s;
        const int before = s.g.validated;
        s.g.pieces.clear();
        s.zoomIn(row.visible);
        ASSERT_TRUE(s.validatedMoreThan(before));
        const auto pieces = s.g.dataPieces();
        ASSERT_EQ(pieces.size(), row.pieces);
        EXPECT_EQ(pieces[0].bounds, row.first);
        for (const auto& p : pieces)
            EXPECT_EQ(p.level, 0);
        EXPECT_EQ(s.g.composite().currentLevel(), 0);
        EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), freshLevel0(s.doc), ChannelSet(kRGBA),
                                 IRect(0, 0, kSize.width(), kSize.height())));
        EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), s.layer->GetData(), ChannelSet(kRGBA),
                                 IRect(0, 0, kSize.width(), kSize.height())));
    }
}

TEST(SceneGraphConcurrency, ZoomingOutStartsNoWorkAndZoomingInRunsAtTheFinerLevel) {
    Shown s;
    s.g.pieces.clear();
    s.viewport.SetImageZoom(0.25);
    s.g.ViewportZoomed(0.25);
    EXPECT_FALSE(s.g.IsBusy());
    EXPECT_TRUE(TestSupport::eventually([] { return true; }));
    EXPECT_TRUE(s.g.pieces.empty());
    EXPECT_EQ(s.g.composite().currentLevel(), 1);

    const int before = s.g.validated;
    s.zoomIn(DRect(0, 0, 1000, 800));
    ASSERT_TRUE(s.validatedMoreThan(before));
    ASSERT_FALSE(s.g.pieces.empty());
    EXPECT_EQ(s.g.pieces.front().level, 0);
    EXPECT_EQ(s.g.composite().currentLevel(), 0);
}

TEST(SceneGraphConcurrency, AChangeWaitsForTheVisiblePassAndAbortsTheRestPass) {
    struct Row {
        int blockAt; // 1: the visible pass, 2: the rest pass
        bool aborts;
    };
    for (const Row row : {Row{1, false}, Row{2, true}}) {
        SCOPED_TRACE(testing::Message() << "blocked in evaluation " << row.blockAt);
        Shown s;
        const int before = s.g.validated;
        s.g.pieces.clear();
        {
            Gate gate(row.blockAt);
            s.zoomIn(DRect(100, 100, 300, 300));
            ASSERT_TRUE(TestSupport::eventually([&] { return gate.blocked.load(); }));
            s.g.AddLayerDirtyRects(1, ChannelSet(kRGBA), RectRegion(IRect(0, 0, 10, 10)));
            // A wrongly aborted visible pass ends the gate's wait at once and
            // shows in sawAbort.
            gate.release = true;
            ASSERT_TRUE(s.validatedMoreThan(before));
            EXPECT_EQ(gate.sawAbort.load(), row.aborts);
        }
        // The run announced once, after the revalidation that took up the change.
        EXPECT_EQ(s.g.validated, before + 1);
        // A later run took up the changed tile.
        bool recomputed = false;
        const auto pieces = s.g.dataPieces();
        for (std::size_t i = 2; i < pieces.size(); ++i)
            recomputed = recomputed || pieces[i].bounds.contains(IRect(0, 0, 64, 64));
        EXPECT_TRUE(recomputed);
        EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), freshLevel0(s.doc), ChannelSet(kRGBA),
                                 IRect(0, 0, kSize.width(), kSize.height())));
    }
}

TEST(SceneGraphConcurrency, ValidatingAtOnceStopsARunningPassAndComputesLevel0) {
    Shown s;
    const int before = s.g.validated;
    Gate gate(1);
    s.zoomIn(DRect(100, 100, 300, 300));
    ASSERT_TRUE(TestSupport::eventually([&] { return gate.blocked.load(); }));
    s.g.Validate(kSGFullNow);
    EXPECT_TRUE(gate.sawAbort.load());
    EXPECT_FALSE(s.g.IsBusy());
    EXPECT_EQ(s.g.state(), cSceneGraph::kStateValid);
    EXPECT_EQ(s.g.validated, before + 1);
    EXPECT_EQ(s.g.composite().currentLevel(), 0);
    EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), s.layer->GetData(), ChannelSet(kRGBA),
                             IRect(0, 0, kSize.width(), kSize.height())));
}

TEST(SceneGraphConcurrency, PanningOntoStaleTilesRestartsTheRunThere) {
    Shown s;
    const int before = s.g.validated;
    Gate gate(2);
    s.zoomIn(DRect(0, 0, 200, 200));
    ASSERT_TRUE(TestSupport::eventually([&] { return gate.blocked.load(); }));
    s.viewport.SetVisibleImageRect(DRect(700, 500, 900, 700));
    s.g.ViewportPanned();
    ASSERT_TRUE(s.validatedMoreThan(before));
    EXPECT_TRUE(gate.sawAbort.load());
    // The new run took the newly visible part first.
    bool visibleFirst = false;
    for (const auto& p : s.g.dataPieces())
        visibleFirst = visibleFirst || p.bounds == IRect(640, 448, 960, 704);
    EXPECT_TRUE(visibleFirst);
    EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), s.layer->GetData(), ChannelSet(kRGBA),
                             IRect(0, 0, kSize.width(), kSize.height())));
}

// Edits, zooms and pans while passes run; at the end the composite equals a
// fresh validation of the last document.
TEST(SceneGraphConcurrency, EditsZoomsAndPansWhilePassesRun) {
    Shown s;
    std::mt19937 random(17);
    DocumentData::ptr_t doc = s.doc;
    for (int step = 0; step < 60; ++step) {
        switch (random() % 4) {
        case 0: {
            DocumentData::ptr_t next(doc->Clone());
            next->root().detach();
            Layer::ptr_t& slot = next->root()->FindLayerForChange(1);
            slot.detach();
            auto* edited = static_cast<RasterLayer*>(slot.get());
            PixelPlane::ptr_t pixels(new PixelPlane(edited->GetData()));
            const int x = int(random() % 900), y = int(random() % 700);
            const std::uint8_t value = std::uint8_t(random());
            const IRect r(x, y, x + 70, y + 50);
            pixels->channelForWrite(ChannelId(2 + random() % 3))->fill(r, &value);
            edited->SetData(pixels);
            s.g.LayerReplaced(1, edited, true, next, 1);
            s.g.AddLayerDirtyRects(1, ChannelSet(kRGBA), RectRegion(r));
            doc = next;
            break;
        }
        case 1: {
            const double zoom = (random() % 2) ? 1.0 : 0.5;
            s.viewport.SetImageZoom(zoom);
            s.g.ViewportZoomed(zoom);
            break;
        }
        case 2: {
            const double x = random() % 800, y = random() % 600;
            s.viewport.SetVisibleImageRect(DRect(x, y, x + 200, y + 200));
            s.g.ViewportPanned();
            break;
        }
        default:
            s.g.Validate();
            break;
        }
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % 3));
    }
    ASSERT_TRUE(s.settled());
    s.viewport.SetImageZoom(1.0);
    s.g.Validate(kSGFullNow);
    ASSERT_EQ(s.g.composite().currentLevel(), 0);
    const auto* layer = static_cast<const RasterLayer*>(doc->FindLayer(1).get());
    EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), layer->GetData(), ChannelSet(kRGBA),
                             IRect(0, 0, kSize.width(), kSize.height())));
    EXPECT_TRUE(sameChannels(compositeLevel(s.g, 0), freshLevel0(doc), ChannelSet(kRGBA),
                             IRect(0, 0, kSize.width(), kSize.height())));
}

} // namespace
