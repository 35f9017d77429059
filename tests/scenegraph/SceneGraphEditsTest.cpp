// The scene graph over the real nodes, driven the way the workspace drives it:
// after every random edit of a float document (pixels by dirty rects,
// position, opacity, visibility, order, masks, Pass Through and isolated
// groups, clipping) the incrementally validated composite equals the one a
// fresh graph computes within a float unit, and a naive double-precision flatten of
// the layer tree within one float unit. And the composite does not depend on
// the number of pool threads or on whether the work thread computed it.

#include "document/DocTestSupport.h"
#include "SceneGraphTestNodes.h"
#include "TestViewport.h"

#include "document/DocumentData.h"
#include "scenegraph/SceneGraph.h"
#include "base/JobsPool.h"
#include "support/EventLoopWait.h"
#include "support/SourceOver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

using namespace DocTest;
using Zelvo::DataStorage::ParallelThreadCap;
using Zelvo::Detail::RectRegion;

namespace {

constexpr std::uint32_t kRGBA = 0x201C;
const QSize kDocSize(150, 100);

// --- the naive flatten ----------------------------------------------------------

using Px = ZelvoTest::RgbaValue;
using ZelvoTest::normalOver;

double opacityOf(const Layer& l) {
    return l.combiner() ? double(l.combiner()->opacity()) : 1.0;
}

bool visible(const Layer& l) {
    return (l.flags() & Layer::kVisible) != 0;
}

// Outside the mask's own area the layer is hidden.
double maskAt(const Layer& l, int x, int y) {
    if (!(l.channelMask() & Layer::kMaskBit) || !l.mask())
        return 1.0;
    const int mx = x - l.maskPosition().x, my = y - l.maskPosition().y;
    if (mx < 0 || my < 0 || mx >= l.mask()->width() || my >= l.mask()->height())
        return 0.0;
    return sampleAt(*l.mask(), mx, my);
}

bool pixelAt(const Layer& l, int x, int y, double c[3], double& a) {
    const PixelPlane& p = l.GetData();
    const int lx = x - l.position().x, ly = y - l.position().y;
    if (lx < 0 || ly < 0 || lx >= p.width() || ly >= p.height())
        return false;
    for (int k = 0; k < 3; ++k)
        c[k] = sampleAt(*p.channel(ChannelId(2 + k)), lx, ly);
    a = sampleAt(*p.channel(kChannelAlpha), lx, ly);
    return true;
}

void flattenList(Px& b, const std::vector<Layer::ptr_t>& topFirst, int x, int y);

void flattenOne(Px& b, const Layer& l, int x, int y) {
    if (!visible(l))
        return;
    const double m = maskAt(l, x, y);
    if (l.GetKind() == 0) {
        const auto& g = static_cast<const LayerGroup&>(l);
        if (l.combiner() && l.combiner()->mode() == LayerCombiner::kPassThrough) {
            flattenList(b, g.children(), x, y);
            return;
        }
        Px t;
        flattenList(t, g.children(), x, y);
        normalOver(b, t.c, t.a * m, opacityOf(l));
        return;
    }
    double c[3], a;
    if (pixelAt(l, x, y, c, a))
        normalOver(b, c, a * m, opacityOf(l));
}

// A base raster and the rasters clipped to it: the run composites onto the
// base's result on an empty plane, keeps the base's own alpha, and lands on
// the backdrop at the base's opacity.
void flattenRun(Px& b, const Layer& base, const std::vector<const Layer*>& clipped, int x, int y) {
    if (!visible(base))
        return;
    double c[3], a;
    if (!pixelAt(base, x, y, c, a))
        return;
    const double own = a * maskAt(base, x, y);
    Px t;
    normalOver(t, c, own, opacityOf(base));
    for (const Layer* l : clipped)
        flattenOne(t, *l, x, y);
    t.a *= own;
    normalOver(b, t.c, t.a, opacityOf(base));
}

void flattenList(Px& b, const std::vector<Layer::ptr_t>& topFirst, int x, int y) {
    std::vector<const Layer*> list;
    for (auto it = topFirst.rbegin(); it != topFirst.rend(); ++it)
        list.push_back(it->get());
    std::size_t i = 0;
    while (i < list.size()) {
        std::size_t j = i + 1;
        while (j < list.size() && (list[j]->flags() & Layer::kClipped))
            ++j;
        if (j == i + 1 || list[i]->GetKind() == 0) {
            flattenOne(b, *list[i], x, y);
            ++i;
            continue;
        }
        flattenRun(b, *list[i], std::vector<const Layer*>(list.begin() + long(i) + 1, list.begin() + long(j)), x, y);
        i = j;
    }
}

// The largest difference between level 0 of the composite and the flatten
// (colour only where the flatten is not transparent).
double worstAgainstFlatten(const PixelPlane& plane, const DocumentData& doc, std::string& where) {
    double worst = 0;
    for (int y = 0; y < kDocSize.height(); ++y) {
        for (int x = 0; x < kDocSize.width(); ++x) {
            Px ref;
            flattenList(ref, doc.root()->children(), x, y);
            const double want[4] = {ref.c[0], ref.c[1], ref.c[2], ref.a};
            const ChannelId ids[4] = {2, 3, 4, kChannelAlpha};
            for (int k = 0; k < 4; ++k) {
                if (k < 3 && ref.a == 0)
                    continue;
                const double d = std::fabs(double(floatAt(plane, ids[k], x, y)) - want[k]);
                if (d > worst) {
                    worst = d;
                    where = "channel " + std::to_string(ids[k]) + " at (" + std::to_string(x) + ", " +
                            std::to_string(y) + ")";
                }
            }
        }
    }
    return worst;
}

// --- the document and its edits ----------------------------------------------------

float colourOf(int seed, ChannelId id, int x, int y) {
    return float((x * 7 + y * 13 + int(id) * 31 + seed * 17) % 101) / 100.0f;
}
float alphaOf(int seed, int x, int y) {
    return float((x * 3 + y * 5 + seed) % 5) / 4.0f;
}

RasterLayer::ptr_t raster(std::uint32_t id, int w, int h, const IPoint& pos, float opacity) {
    RasterLayer::ptr_t l = makeFloatLayer(id, w, h, pos, [id](ChannelId c, int x, int y) {
        return c == kChannelAlpha ? alphaOf(int(id), x, y) : colourOf(int(id), c, x, y);
    });
    l->SetCombiner(makeCombiner(LayerCombiner::kNormal, opacity));
    return l;
}

Layer::ptr_t group(std::uint32_t id, std::uint32_t mode, float opacity) {
    LayerGroup::ptr_t g(new LayerGroup());
    g->SetId(id);
    g->SetChannelMask(kRGBA);
    g->SetCombiner(makeCombiner(mode, opacity));
    return Layer::ptr_t(g);
}

// Root, bottom to top: 1, 2, group 10 (3, 4), Pass Through group 20 (5, 6), 7.
DocumentData::ptr_t editDocument() {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetSize(kDocSize);
    doc->SetChannels(ChannelSet(kRGBA));
    doc->SetPixelType(kTypeF32);
    auto add = [&](Layer::ptr_t l, std::uint32_t parent) { doc->AddLayer(l, parent, 0, 1); };
    add(Layer::ptr_t(raster(1, 150, 100, IPoint(0, 0), 1.0f)), 0);
    add(Layer::ptr_t(raster(2, 90, 70, IPoint(20, 10), 0.6f)), 0);
    add(group(10, LayerCombiner::kNormal, 0.8f), 0);
    add(Layer::ptr_t(raster(3, 100, 90, IPoint(10, 0), 1.0f)), 10);
    add(Layer::ptr_t(raster(4, 100, 60, IPoint(40, 30), 0.5f)), 10);
    add(group(20, LayerCombiner::kPassThrough, 1.0f), 0);
    add(Layer::ptr_t(raster(5, 100, 90, IPoint(-10, 8), 0.9f)), 20);
    add(Layer::ptr_t(raster(6, 80, 50, IPoint(60, 40), 0.4f)), 20);
    Layer::ptr_t top = raster(7, 70, 60, IPoint(64, 20), 0.7f);
    giveMask(*top, 60, 50, IPoint(70, 25), [](int x, int y) { return float((x * 11 + y * 7) % 256) / 255.0f; });
    add(top, 0);
    return doc;
}

const std::uint32_t kRasters[] = {1, 2, 3, 4, 5, 6, 7};

// The list that holds the layer (top first) in a writable document, and its
// index there.
std::vector<Layer::ptr_t>* listOf(DocumentData& doc, std::uint32_t id, std::size_t& index) {
    std::vector<std::uint32_t> parents;
    std::vector<Layer*> path;
    doc.GetParentsToLayer(id, path, true);
    std::vector<Layer::ptr_t>* list = &doc.root()->children();
    if (!path.empty() && path.front()->id() != 0) {
        Layer::ptr_t& slot = doc.root()->FindLayerForChange(path.front()->id());
        slot.detach();
        list = &static_cast<LayerGroup*>(slot.get())->children();
    }
    for (index = 0; index < list->size(); ++index)
        if ((*list)[index]->id() == id)
            return list;
    return nullptr;
}

struct Editor {
    std::mt19937 random{2024};
    DocumentData::ptr_t doc = editDocument();
    Zelvo::Document::Detail::cSceneGraph graph{QThread::NormalPriority, false};
    std::string last;

    int pick(int n) { return int(random() % std::uint32_t(n)); }

    // The next document state with the layer made writable.
    Layer* writable(DocumentData::ptr_t& next, std::uint32_t id) {
        next = DocumentData::ptr_t(doc->Clone());
        next->root().detach();
        Layer::ptr_t& slot = next->root()->FindLayerForChange(id);
        slot.detach();
        return slot.get();
    }

    void edit() {
        DocumentData::ptr_t next;
        const std::uint32_t id = kRasters[pick(7)];
        switch (pick(8)) {
        case 0: { // pixels, reported by dirty rects
            auto* l = static_cast<RasterLayer*>(writable(next, id));
            PixelPlane::ptr_t pixels(new PixelPlane(l->GetData()));
            const IRect r = IRect::fromSize(pick(80), pick(60), 1 + pick(70), 1 + pick(50));
            const float value = float(pick(101)) / 100.0f;
            pixels->channelForWrite(ChannelId(pick(2) ? 2 + pick(3) : kChannelAlpha))->fill(r, &value);
            l->SetData(pixels);
            last = "pixels of " + std::to_string(id);
            graph.LayerReplaced(id, l, true, next, 1);
            doc = next;
            graph.AddLayerDirtyRects(id, ChannelSet(kRGBA), RectRegion(r.translated(l->position().x, l->position().y)));
            return;
        }
        case 1: {
            Layer* l = writable(next, id);
            l->SetPosition(IPoint(l->position().x + pick(41) - 20, l->position().y + pick(31) - 15));
            last = "position of " + std::to_string(id);
            break;
        }
        case 2: {
            const std::uint32_t target = pick(4) == 0 ? (pick(2) ? 10u : 20u) : id;
            Layer* l = writable(next, target);
            l->SetCombiner(makeCombiner(l->combiner()->mode(), float(pick(11)) / 10.0f));
            last = "opacity of " + std::to_string(target);
            break;
        }
        case 3: {
            const std::uint32_t target = pick(4) == 0 ? (pick(2) ? 10u : 20u) : id;
            Layer* l = writable(next, target);
            l->SetFlags(l->flags() ^ Layer::kVisible);
            last = "visibility of " + std::to_string(target);
            break;
        }
        case 4: { // order: two neighbouring rasters of one list change places
            writable(next, id);
            std::size_t i = 0;
            std::vector<Layer::ptr_t>* list = listOf(*next, id, i);
            const std::size_t j = i + 1;
            if (!list || j >= list->size() || (*list)[j]->GetKind() == 0) {
                last = "nothing";
                return;
            }
            std::swap((*list)[i], (*list)[j]);
            for (std::size_t k : {i, j}) {
                (*list)[k].detach();
                (*list)[k]->SetFlags((*list)[k]->flags() & ~std::uint32_t(Layer::kClipped));
            }
            last = "order of " + std::to_string(id);
            doc = next;
            graph.Update(doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
            return;
        }
        case 5: {
            Layer* l = writable(next, id);
            if (l->mask() && pick(2)) {
                l->SetMask(DataChannel::ptr_t());
                l->SetChannelMask(l->channelMask() & ~std::uint32_t(Layer::kMaskBit));
                last = "mask removed from " + std::to_string(id);
            } else if (l->mask()) {
                l->SetMaskPosition(IPoint(l->maskPosition().x + pick(21) - 10, l->maskPosition().y));
                last = "mask moved on " + std::to_string(id);
            } else {
                const int seed = pick(50);
                giveMask(*l, 40 + pick(60), 30 + pick(50), IPoint(pick(100), pick(60)),
                         [seed](int x, int y) { return float((x * 5 + y * 3 + seed) % 256) / 255.0f; });
                last = "mask given to " + std::to_string(id);
            }
            break;
        }
        case 6: { // isolated or Pass Through
            const std::uint32_t target = pick(2) ? 10u : 20u;
            Layer* l = writable(next, target);
            const std::uint32_t mode = l->combiner()->mode() == LayerCombiner::kPassThrough
                                           ? LayerCombiner::kNormal
                                           : LayerCombiner::kPassThrough;
            l->SetCombiner(makeCombiner(mode, l->combiner()->opacity()));
            last = "mode of " + std::to_string(target);
            break;
        }
        default: { // clipping, only onto a raster directly below
            writable(next, id);
            std::size_t i = 0;
            std::vector<Layer::ptr_t>* list = listOf(*next, id, i);
            if (!list || i + 1 >= list->size() || (*list)[i + 1]->GetKind() == 0) {
                last = "nothing";
                return;
            }
            Layer::ptr_t& slot = (*list)[i];
            slot.detach();
            slot->SetFlags(slot->flags() ^ Layer::kClipped);
            last = "clipping of " + std::to_string(id);
            doc = next;
            graph.Update(doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
            return;
        }
        }
        doc = next;
        graph.Update(doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateLayers);
    }
};

PixelPlane freshComposite(const DocumentData::ptr_t& doc) {
    Zelvo::Document::Detail::cSceneGraph fresh(QThread::NormalPriority, false);
    fresh.Update(doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
    fresh.Validate(Zelvo::Document::Detail::kSGFullNow);
    return PixelPlane(fresh.composite().level(0));
}

// Bit for bit; or, where a tolerance is given, within it and only where the
// colour shows (as the flatten is compared): the colour of an element whose
// alpha is 0 in both is not compared.
::testing::AssertionResult samePixels(const PixelPlane& a, const PixelPlane& b, float tolerance = 0.0f) {
    const int w = kDocSize.width();
    for (ChannelId id : ChannelSet(kRGBA)) {
        for (int y = 0; y < kDocSize.height(); ++y) {
            const std::size_t n = static_cast<std::size_t>(w);
            std::vector<float> ra(n), rb(n), aa(n), ab(n);
            getData(*a.channel(id), IRect(0, y, w, y + 1), ra.data(), std::uint32_t(ra.size() * 4));
            getData(*b.channel(id), IRect(0, y, w, y + 1), rb.data(), std::uint32_t(rb.size() * 4));
            getData(*a.channel(kChannelAlpha), IRect(0, y, w, y + 1), aa.data(), std::uint32_t(aa.size() * 4));
            getData(*b.channel(kChannelAlpha), IRect(0, y, w, y + 1), ab.data(), std::uint32_t(ab.size() * 4));
            for (std::size_t x = 0; x < ra.size(); ++x) {
                if (tolerance == 0.0f) {
                    if (std::memcmp(&ra[x], &rb[x], 4) == 0)
                        continue;
                } else if (std::abs(ra[x] - rb[x]) <= tolerance ||
                           (id != kChannelAlpha && aa[x] == 0.0f && ab[x] == 0.0f)) {
                    continue;
                }
                return ::testing::AssertionFailure() << "channel " << int(id) << " at (" << x << ", " << y
                                                     << "): " << ra[x] << " against " << rb[x];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(SceneGraphEdits, EveryEditLeavesTheFreshCompositeAndTheFlatten) {
    Editor e;
    e.graph.Update(e.doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
    e.graph.Validate(Zelvo::Document::Detail::kSGFullNow);
    for (int step = 0; step < 40; ++step) {
        e.edit();
        SCOPED_TRACE(testing::Message() << "step " << step << ": " << e.last);
        e.graph.Validate(Zelvo::Document::Detail::kSGFullNow);
        ASSERT_EQ(e.graph.state(), Zelvo::Document::Detail::cSceneGraph::kStateValid);
        const PixelPlane got(e.graph.composite().level(0));
        // Within a float unit where the colour shows, not bit for bit: the
        // normal blend answers a tile whose layer or backdrop alpha is
        // uniformly 0 or full with an input as it is, where its rows compute
        // c / r (an ulp off) or keep x1 under a transparent result; an
        // incremental update leaves other tiles uniform than a fresh
        // evaluation does.
        ASSERT_TRUE(samePixels(got, freshComposite(e.doc), 1e-6f));
        std::string where;
        const double worst = worstAgainstFlatten(got, *e.doc, where);
        ASSERT_LE(worst, 1e-6) << where;
    }
}

// The random edits again, now with zooms and pans while passes run on the
// work thread; once everything has settled the composite equals a fresh one.
TEST(SceneGraphConcurrency, RealNodesUnderEditsZoomsAndPans) {
    TestSupport::application();
    Editor e;
    SGTest::TestViewport viewport;
    viewport.SetBaseSize(kDocSize);
    viewport.SetImageZoom(1.0);
    viewport.SetVisibleImageRect(SGTest::DRect(0, 0, 60, 40));
    e.graph.SetImageViewport(&viewport);
    e.graph.Update(e.doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
    e.graph.Validate(Zelvo::Document::Detail::kSGFullNow);
    for (int step = 0; step < 60; ++step) {
        switch (e.pick(3)) {
        case 0:
            e.edit();
            break;
        case 1: {
            const double zoom = e.pick(2) ? 1.0 : 0.5;
            viewport.SetImageZoom(zoom);
            e.graph.ViewportZoomed(zoom);
            break;
        }
        default: {
            const double x = e.pick(120), y = e.pick(80);
            viewport.SetVisibleImageRect(SGTest::DRect(x, y, x + 30, y + 20));
            e.graph.ViewportPanned();
            break;
        }
        }
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(TestSupport::eventually(
        [&] { return !e.graph.IsBusy() && e.graph.state() == Zelvo::Document::Detail::cSceneGraph::kStateValid; }));
    e.graph.Validate(Zelvo::Document::Detail::kSGFullNow);
    const PixelPlane got(e.graph.composite().level(0));
    EXPECT_TRUE(samePixels(got, freshComposite(e.doc), 1e-6f));  // as in the edits above
    std::string where;
    EXPECT_LE(worstAgainstFlatten(got, *e.doc, where), 1e-6) << where;
}

// The same document composited with one pool thread and with eight, at once
// and on the work thread.
TEST(SceneGraphEdits, TheCompositeDoesNotDependOnThreads) {
    TestSupport::application();
    DocumentData::ptr_t doc = editDocument();
    std::vector<PixelPlane> results;
    for (std::uint32_t threads : {1u, 8u}) {
        ParallelThreadCap cap(threads);
        for (bool onThread : {false, true}) {
            SGTest::TestViewport viewport;
            viewport.SetBaseSize(kDocSize);
            viewport.SetImageZoom(1.0);
            viewport.SetVisibleImageRect(SGTest::DRect(0, 0, 150, 100));
            Zelvo::Document::Detail::cSceneGraph g(QThread::NormalPriority, false);
            g.SetImageViewport(&viewport);
            g.Update(doc, 0, {}, Zelvo::Document::Detail::cSceneGraph::kUpdateRebuild);
            g.Validate(Zelvo::Document::Detail::kSGFullNow);
            if (onThread) {
                // Everything again, now on the work thread.
                for (std::uint32_t id : {1u, 10u, 20u, 7u})
                    g.InvalidateLayer(id, -1, ChannelSet(kRGBA));
                ASSERT_TRUE(TestSupport::eventually(
                    [&] { return !g.IsBusy() && g.state() == Zelvo::Document::Detail::cSceneGraph::kStateValid; }));
            }
            results.emplace_back(g.composite().level(0));
        }
    }
    for (std::size_t i = 1; i < results.size(); ++i)
        EXPECT_TRUE(samePixels(results[0], results[i])) << "result " << i;
}

} // namespace
