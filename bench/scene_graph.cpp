// Validation at once (full resolution, started on the calling thread, not on
// the graph's work thread; the pixel work runs on the pool) of a document of
// one 6000 x 4000 RGBA raster layer, 8-bit, 16-bit and float, against memcpy
// of the composite's level-0 bytes measured in the same iterations.
//
// "full": a fresh graph builds its node, takes the layer into its caches and
// composites the whole image. "tile": the graph is valid and one 64 x 64 tile
// of the layer changed; only that tile is taken in and recomposited.
//
// "two": the same full validation of a document of two translucent layers
// (the upper one at opacity 0.6), so that both are blended onto what lies
// below them, on eight threads against one thread in the same iterations
// (counter "x_1thread": the time on eight threads over the time on one; the
// gain from one to eight threads is printed at the end). "two_again": the
// graph is valid, both layers are invalidated as a whole and the document is
// validated at once again: everything is recomputed into caches that exist.
// "memory_two": what the memory allows those two: a loop with the traffic of
// compositing the upper layer, on eight threads against one.
//
// "panel_opacity": the two-layer 8-bit document in a workspace, the upper
// layer's opacity stepped through its blend properties panel (the panel's
// opacity row, inside the panel's open transaction) and validated at once,
// against the same opacity set on the layer's combiner directly, the layer
// invalidated and validated in a graph of its own (counter "x_direct").

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "scenegraph/SceneGraph.h"
#include "ui/widgets/ZelvoParam.h"
#include "workspace/CombinerUI.h"
#include "workspace/WorkSpace.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <QApplication>

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document;
using namespace Zelvo::Document::Detail;
using namespace ZelvoBench;

namespace {

long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::uint32_t kRGBA = 0x201C;

// The bytes of one level-0 plane of the document, RGBA of the type.
std::size_t levelBytesOf(ChannelType type) {
    return std::size_t(kWidth) * kHeight * std::size_t(elementSize(type)) * 4;
}

struct Document {
    DocumentData::ptr_t doc;
    std::size_t levelBytes = 0;

    // One opaque layer: the composite is the layer itself.
    explicit Document(ChannelType type) : Document(type, false, 1.0f) {}

    // translucent: two layers of varied alpha, the upper one at upperOpacity.
    Document(ChannelType type, bool translucent, float upperOpacity) : doc(new DocumentData()) {
        levelBytes = levelBytesOf(type);
        doc->SetSize(QSize(kWidth, kHeight));
        doc->SetChannels(ChannelSet(kRGBA));
        doc->SetPixelType(type);
        addLayer(1, type, translucent, 1.0f);
        if (translucent)
            addLayer(2, type, true, upperOpacity);
    }

    void addLayer(std::uint32_t id, ChannelType type, bool translucent, float opacity) {
        const std::size_t es = std::size_t(elementSize(type));
        Block buffer = allocate(std::size_t(kWidth) * kHeight * es);
        fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);
        PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(kRGBA), type, QSize(kWidth, kHeight)));
        for (ChannelId c : ChannelSet(kRGBA))
            setData(*plane->channelForWrite(c), plane->rect(), buffer.get(), std::uint32_t(kWidth * es));
        if (translucent) {
            // The alpha runs another way than the colour, each layer's its own.
            const std::size_t skip = std::size_t(id) * 7919u;
            Block alpha = allocate((std::size_t(kWidth) * kHeight + skip) * es);
            fillVaried(alpha.get(), type, std::size_t(kWidth) * kHeight + skip);
            setData(*plane->channelForWrite(kChannelAlpha), plane->rect(), alpha.get() + skip * es,
                    std::uint32_t(kWidth * es));
        } else {
            const std::uint8_t a8 = 255;
            const std::uint16_t a16 = 65535;
            const float af = 1.0f;
            plane->channelForWrite(kChannelAlpha)
                ->fill(plane->rect(), type == kTypeU8    ? static_cast<const void*>(&a8)
                                      : type == kTypeU16 ? static_cast<const void*>(&a16)
                                                         : static_cast<const void*>(&af));
        }
        RasterLayer::ptr_t layer(new RasterLayer());
        layer->SetId(id);
        layer->SetData(plane);
        layer->SetChannelMask(kRGBA);
        LayerCombiner::ptr_t combiner(new LayerCombiner());
        combiner->SetOpacity(opacity);
        layer->SetCombiner(combiner);
        Layer::ptr_t l(layer);
        doc->AddLayer(l, 0, 0, 1);
    }

    // The next state of the document with one tile of the layer changed.
    const RasterLayer* changeTile(const IRect& tile, std::uint32_t step) {
        DocumentData::ptr_t next(doc->Clone());
        next->root().detach();
        Layer::ptr_t& slot = next->root()->FindLayerForChange(1);
        slot.detach();
        auto* layer = static_cast<RasterLayer*>(slot.get());
        PixelPlane::ptr_t pixels(new PixelPlane(layer->GetData()));
        const float value = float(step % 97) / 97.0f;
        const std::uint16_t v16 = std::uint16_t(step * 523u);
        const std::uint8_t v8 = std::uint8_t(step * 7u);
        const ChannelType type = ChannelType(doc->pixelType());
        pixels->channelForWrite(2)->fill(tile, type == kTypeU8    ? static_cast<const void*>(&v8)
                                               : type == kTypeU16 ? static_cast<const void*>(&v16)
                                                                  : static_cast<const void*>(&value));
        layer->SetData(pixels);
        doc = next;
        return layer;
    }
};

void full(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type);
    std::unique_ptr<cSceneGraph> graph;
    timeAgainstMemcpy(
        state, label, d.levelBytes, [&] { graph.reset(); },
        [&] {
            graph.reset(new cSceneGraph(QThread::NormalPriority, false));
            graph->Update(d.doc, 0, {1}, cSceneGraph::kUpdateRebuild);
            graph->Validate(kSGFullNow);
        });
    if (graph->state() != cSceneGraph::kStateValid)
        state.SkipWithError("the graph did not validate");
}

void tile(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type);
    cSceneGraph graph(QThread::NormalPriority, false);
    graph.Update(d.doc, 0, {1}, cSceneGraph::kUpdateRebuild);
    graph.Validate(kSGFullNow);
    std::uint32_t step = 0;
    timeAgainstMemcpy(
        state, label, d.levelBytes,
        [&] {
            ++step;
            const IRect r = IRect::fromSize(64 * int(step % 90), 64 * int(step % 60), 64, 64);
            const RasterLayer* layer = d.changeTile(r, step);
            graph.LayerReplaced(1, layer, true, d.doc, 1);
            graph.AddLayerDirtyRects(1, ChannelSet(kRGBA), Zelvo::Detail::RectRegion(r));
        },
        [&] { graph.Validate(kSGFullNow); });
    if (graph.state() != cSceneGraph::kStateValid)
        state.SkipWithError("the graph did not validate");
}

// A fresh graph of the two-layer document validated at once, on eight threads
// against one. The graphs of earlier rounds are dropped between rounds,
// outside the timed calls.
void two(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type, true, 0.6f);
    std::unique_ptr<cSceneGraph> eight, one;
    std::vector<std::unique_ptr<cSceneGraph>> dropped;
    // Page faults of the process during the calls, per thread count.
    long faults[2] = {0, 0}, calls[2] = {0, 0};
    const auto validate = [&](std::unique_ptr<cSceneGraph>& graph, std::uint32_t threads) {
        ParallelThreadCap cap(threads);
        dropped.push_back(std::move(graph));
        const long before = minorFaults();
        graph.reset(new cSceneGraph(QThread::NormalPriority, false));
        graph->Update(d.doc, 0, {1, 2}, cSceneGraph::kUpdateRebuild);
        graph->Validate(kSGFullNow);
        faults[threads == 1 ? 0 : 1] += minorFaults() - before;
        ++calls[threads == 1 ? 0 : 1];
    };
    timeAgainstBaseline(
        state, label, "1 thread", "x_1thread", [&] { dropped.clear(); }, [&] { validate(eight, 8); },
        [&] { validate(one, 1); });
    dropped.clear();
    std::printf("faults %s: %ld per call on 1 thread, %ld on 8\n", label.c_str(), faults[0] / std::max(calls[0], 1L),
                faults[1] / std::max(calls[1], 1L));
    if (eight->state() != cSceneGraph::kStateValid || one->state() != cSceneGraph::kStateValid)
        state.SkipWithError("the graph did not validate");
}

// The valid graph of the two-layer document, both layers invalidated and
// validated at once again, on eight threads against one.
void twoAgain(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type, true, 0.6f);
    cSceneGraph eight(QThread::NormalPriority, false), one(QThread::NormalPriority, false);
    for (cSceneGraph* graph : {&eight, &one}) {
        graph->Update(d.doc, 0, {1, 2}, cSceneGraph::kUpdateRebuild);
        graph->Validate(kSGFullNow);
    }
    const auto revalidate = [&](cSceneGraph& graph, std::uint32_t threads) {
        ParallelThreadCap cap(threads);
        for (std::uint32_t id : {1u, 2u})
            graph.InvalidateLayer(id, cBaseNodeSG::kLevelAll, ChannelSet(kRGBA));
        graph.Validate(kSGFullNow);
    };
    timeAgainstBaseline(
        state, label, "1 thread", "x_1thread", [] {}, [&] { revalidate(eight, 8); }, [&] { revalidate(one, 1); });
    if (eight.state() != cSceneGraph::kStateValid || one.state() != cSceneGraph::kStateValid)
        state.SkipWithError("the graph did not validate");
}

// What memory alone allows the two-layer validation on one thread and on
// eight: the traffic of compositing the upper layer (two planes of the
// document's size read, a third written), as a plain loop over 32-bit words
// by chunks on the pool. A validation on eight threads takes at least this
// loop's time on eight; where it takes little more, its gain from one to
// eight threads is about this loop's times how far its time on one thread
// lies above the loop's on one.
class TrafficLoop {
public:
    explicit TrafficLoop(ChannelType type)
        : m_words(levelBytesOf(type) / sizeof(std::uint32_t)),
          // Zeroed, so mapped: the values do not matter to an integer sum.
          m_backdrop(allocate(levelBytesOf(type))),
          m_layer(allocate(levelBytesOf(type))),
          m_result(allocate(levelBytesOf(type))) {}

    void pass(std::uint32_t threads) {
        ParallelThreadCap cap(threads);
        const auto* a = reinterpret_cast<const std::uint32_t*>(m_backdrop.get());
        const auto* b = reinterpret_cast<const std::uint32_t*>(m_layer.get());
        auto* out = reinterpret_cast<std::uint32_t*>(m_result.get());
        const std::size_t words = m_words;
        const auto chunks = std::uint32_t((words + kChunkWords - 1) / kChunkWords);
        parallelFor(0, chunks, [&](std::uint32_t first, std::uint32_t last) {
            const std::size_t end = std::min(words, std::size_t(last) * kChunkWords);
            for (std::size_t i = std::size_t(first) * kChunkWords; i < end; ++i)
                out[i] = a[i] + b[i];
        });
        benchmark::DoNotOptimize(out[words / 2]);
    }

private:
    // Chunks of 64 KB of each plane.
    static constexpr std::size_t kChunkWords = std::size_t(16) << 10;
    std::size_t m_words;
    Block m_backdrop, m_layer, m_result;
};

// The loop on eight threads against one.
void streams(benchmark::State& state, const std::string& label, ChannelType type) {
    TrafficLoop loop(type);
    timeAgainstBaseline(
        state, label, "1 thread", "x_1thread", [] {}, [&] { loop.pass(8); }, [&] { loop.pass(1); });
}

// The fresh two-layer validation ("two") against the loop of its own
// traffic, each on one thread and on eight, all four in the same rounds
// (the order turning each round): labels <label>_t1 and <label>_t8, with
// their goals. The graph of the round before is dropped outside the timed
// calls.
void twoAgainstTraffic(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type, true, 0.6f);
    TrafficLoop loop(type);
    std::unique_ptr<cSceneGraph> graph;
    std::vector<std::unique_ptr<cSceneGraph>> dropped;
    const auto validate = [&](std::uint32_t threads) {
        ParallelThreadCap cap(threads);
        graph.reset(new cSceneGraph(QThread::NormalPriority, false));
        graph->Update(d.doc, 0, {1, 2}, cSceneGraph::kUpdateRebuild);
        graph->Validate(kSGFullNow);
    };
    const std::uint32_t counts[2] = {1, 8};
    Samples ours[2], loops[2];
    bool valid = true;
    // Page faults of the process during the timed validations.
    long faults[2] = {0, 0};
    const auto ourCall = [&](int k) {
        dropped.push_back(std::move(graph));
        dropped.clear();
        const long before = minorFaults();
        ours[k].seconds.push_back(secondsOf([&] { validate(counts[k]); }));
        faults[k] += minorFaults() - before;
        valid = valid && graph->state() == cSceneGraph::kStateValid;
    };
    const auto loopCall = [&](int k) { loops[k].seconds.push_back(secondsOf([&] { loop.pass(counts[k]); })); };
    // Untimed warm-up of both.
    validate(8);
    loop.pass(8);
    int round = 0;
    for (auto _ : state) {
        Samples iteration;
        for (int r = 0; r < rounds(); ++r, ++round) {
            if (round % 2 == 0) {
                for (int k : {0, 1}) {
                    ourCall(k);
                    loopCall(k);
                }
            } else {
                for (int k : {1, 0}) {
                    loopCall(k);
                    ourCall(k);
                }
            }
            iteration.seconds.push_back(ours[0].seconds.back());
        }
        state.SetIterationTime(iteration.median());
    }
    std::printf("faults %s: %ld per call on 1 thread, %ld on 8\n", label.c_str(),
                faults[0] / std::max(long(ours[0].seconds.size()), 1L),
                faults[1] / std::max(long(ours[1].seconds.size()), 1L));
    const double goal[2] = {1.25, 1.2};
    for (int k = 0; k < 2; ++k) {
        const std::string name = label + (k == 0 ? "_t1" : "_t8");
        Timing t{1e3 * ours[k].median(), 1e3 * loops[k].median()};
        t.opMinMs = 1e3 * ours[k].min();
        t.baselineMinMs = 1e3 * loops[k].min();
        t.baseline = std::string("its traffic's loop on ") + (k == 0 ? "1 thread" : "8 threads");
        timings()[name] = t;
        setGoal(name, goal[k]);
    }
    graph.reset();
    if (!valid)
        state.SkipWithError("the graph did not validate");
}

// The upper layer's opacity stepped through its panel and validated, against
// the same opacity set directly and validated.
void panelOpacity(benchmark::State& state, const std::string& label, ChannelType type) {
    Document d(type, true, 0.6f);
    WorkSpace ws(QThread::NormalPriority, false);
    DocumentList list;
    list.entries.push_back({d.doc, QString()});
    ws.SetDocument(list, QStringLiteral("Bench"));
    ws.sceneGraph().Validate(kSGFullNow);
    CombinerUI panel(d.doc->FindLayer(2).get());
    panel.start(&ws);
    auto* row = panel.findChild<Zelvo::GUI::Param*>(QStringLiteral("slOpacity"));

    Document direct(type, true, 0.6f);
    cSceneGraph graph(QThread::NormalPriority, false);
    graph.Update(direct.doc, 0, {1, 2}, cSceneGraph::kUpdateRebuild);
    graph.Validate(kSGFullNow);
    LayerCombiner* combiner = direct.doc->FindLayer(2)->combiner().get();

    // Opacities 0.50 to 0.69 in turn, the same on both sides.
    int panelStep = 0, directStep = 0;
    timeAgainstBaseline(
        state, label, "direct", "x_direct", [] {},
        [&] {
            row->setValue(50 + (panelStep++ % 20));
            ws.sceneGraph().Validate(kSGFullNow);
        },
        [&] {
            combiner->SetOpacity(float(50 + (directStep++ % 20)) / 100.0f);
            graph.InvalidateLayer(2, cBaseNodeSG::kLevelRecombine, ChannelSet(1u << kChannelAlpha));
            graph.Validate(kSGFullNow);
        });
    const bool valid = ws.sceneGraph().state() == cSceneGraph::kStateValid && graph.state() == cSceneGraph::kStateValid;
    const bool stepped = ws.document()->FindLayer(2)->combiner()->opacity() != 0.6f;
    panel.accept(false);
    if (!valid || !stepped)
        state.SkipWithError("the graph did not validate or the panel changed nothing");
}

// Fixed iteration counts: a tile takes microseconds while the memcpy beside
// it takes milliseconds, so a time-based count would run for many minutes.
#define ZELVO_SG_BENCH(name, fn, type, iterations)                                                                     \
    void BM_##name(benchmark::State& state) {                                                                          \
        fn(state, #name, type);                                                                                        \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations)

ZELVO_SG_BENCH(Validate2_full_U8, full, kTypeU8, 5);
ZELVO_SG_BENCH(Validate2_full_U16, full, kTypeU16, 5);
ZELVO_SG_BENCH(Validate2_full_F32, full, kTypeF32, 5);
ZELVO_SG_BENCH(Validate2_two_U8_t8, two, kTypeU8, 3);
ZELVO_SG_BENCH(Validate2_two_U16_t8, two, kTypeU16, 3);
ZELVO_SG_BENCH(Validate2_two_F32_t8, two, kTypeF32, 3);
ZELVO_SG_BENCH(Validate2_two_again_U8_t8, twoAgain, kTypeU8, 3);
ZELVO_SG_BENCH(Validate2_two_again_U16_t8, twoAgain, kTypeU16, 3);
ZELVO_SG_BENCH(Validate2_two_again_F32_t8, twoAgain, kTypeF32, 3);
ZELVO_SG_BENCH(memory_two_U8_t8, streams, kTypeU8, 3);
ZELVO_SG_BENCH(memory_two_U16_t8, streams, kTypeU16, 3);
ZELVO_SG_BENCH(memory_two_F32_t8, streams, kTypeF32, 3);
ZELVO_SG_BENCH(Validate2_two_F32_vs_traffic, twoAgainstTraffic, kTypeF32, 1);
ZELVO_SG_BENCH(Validate2_tile_U8, tile, kTypeU8, 200);
ZELVO_SG_BENCH(Validate2_tile_U16, tile, kTypeU16, 200);
ZELVO_SG_BENCH(Validate2_tile_F32, tile, kTypeF32, 200);
ZELVO_SG_BENCH(panel_opacity_U8, panelOpacity, kTypeU8, 3);

} // namespace

int main(int argc, char** argv) {
    int appArgc = 1;
    // The panel is a widget that is never shown: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "minimal");
    QApplication app(appArgc, argv);
    const int status = runBenchmarks(argc, argv, "operation",
                                     "memcpy of the composite's level-0 bytes, RGBA " + std::to_string(kWidth) + " x " +
                                         std::to_string(kHeight) + "; _t8: 8 threads vs 1 thread");
    for (const auto& kv : timings())
        if (kv.second.baseline == "1 thread" && kv.second.opMs > 0)
            std::printf("gain %s: %.2fx from 1 to 8 threads (median %.2f ms on 1, %.2f ms on 8)\n", kv.first.c_str(),
                        kv.second.memcpyMs / kv.second.opMs, kv.second.memcpyMs, kv.second.opMs);
    return status;
}
