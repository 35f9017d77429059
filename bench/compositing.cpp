// Layer compositing at 6000 x 4000, RGBA 8-bit, each against a baseline
// measured in the same iterations:
//
// "apply_both": a layer's alpha weighted by both blend-if ranges
// (LayerCombinerFilter::Apply, ramps on both sides) against the Normal
// combine of the same layer onto the same backdrop (counter "x_normal"), at
// 8 and at 1 thread; its goal is at or below the Normal combine, and the
// program's last summary line names the runs that meet it and those that
// do not.
//
// "doc_normal": Validate(2) of a fresh graph of ten layers with varied
// alphas, all Normal, against memcpy of the combine's traffic: per layer and
// channel the bytes it reads and writes, (read + written) / 2 (x_memcpy);
// "doc_normal_t8" the same on eight threads against one (x_1thread).
// "doc_mix": the same document in ten modes against the all-Normal one
// (x_normal), and on eight threads against one. "opacity": the valid graph
// recombines after one layer's opacity changed, eight threads against one.
//
// The layers share their colour channels (each has its own alpha), so the
// document fits in memory beside the others on the machine; the combine
// reads every layer's channels as if they were its own.

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "compositing/CombinerModes.h"
#include "scenegraph/SceneGraph.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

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

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::uint32_t kRGBA = 0x201C;
constexpr std::size_t kChannelBytes = std::size_t(kWidth) * kHeight;
constexpr int kLayers = 10;

// Per layer: three colour channels read x1, a1, x2, a2 and write one; the
// alpha step reads a1, a2 and writes one: 14 reads and 4 writes.
constexpr std::size_t kLayerTraffic = (14 + 4) * kChannelBytes / 2;

const std::uint32_t kMix[kLayers] = {kModeNormal,  kModeMultiply,  kModeScreen,    kModeOverlay,
                                     kModeSoftLight, kModeDarken,  kModeLighten,   kModeColorDodge,
                                     kModeDifference, kModeLuminosity};

// A plane of varied colour; alpha from another run of the same sequence.
PixelPlane::ptr_t variedPlane(std::size_t alphaSkip, const PixelPlane* colours) {
    PixelPlane::ptr_t plane(colours ? new PixelPlane(*colours)
                                    : new PixelPlane(ChannelSet(kRGBA), kTypeU8, QSize(kWidth, kHeight)));
    if (!colours) {
        Block buffer = allocate(kChannelBytes + 3 * 97);
        fillVaried(buffer.get(), kTypeU8, kChannelBytes + 3 * 97);
        for (ChannelId c : ChannelSet(kRGBA & ~(1u << kChannelAlpha)))
            setData(*plane->channelForWrite(c), plane->rect(), buffer.get() + (c - 2) * 97, std::uint32_t(kWidth));
    }
    Block alpha = allocate(kChannelBytes + alphaSkip);
    fillVaried(alpha.get(), kTypeU8, kChannelBytes + alphaSkip);
    setData(*plane->channelForWrite(kChannelAlpha), plane->rect(), alpha.get() + alphaSkip, std::uint32_t(kWidth));
    return plane;
}

DocumentData::ptr_t documentOf(const std::uint32_t* modes) {
    DocumentData::ptr_t doc(new DocumentData());
    doc->SetSize(QSize(kWidth, kHeight));
    doc->SetChannels(ChannelSet(kRGBA));
    doc->SetPixelType(kTypeU8);
    const PixelPlane::ptr_t first = variedPlane(0, nullptr);
    for (int i = 0; i < kLayers; ++i) {
        RasterLayer::ptr_t layer(new RasterLayer());
        layer->SetId(std::uint32_t(i + 1));
        layer->SetData(i == 0 ? first : variedPlane(std::size_t(i) * 7919u, first.get()));
        layer->SetChannelMask(kRGBA);
        LayerCombiner::ptr_t combiner(new LayerCombiner());
        combiner->SetMode(modes ? modes[i] : kModeNormal);
        combiner->SetOpacity(i == 0 ? 1.0f : 0.8f);
        layer->SetCombiner(combiner);
        Layer::ptr_t l(layer);
        doc->AddLayer(l, 0, 0, 1);
    }
    return doc;
}

void validateFresh(const DocumentData::ptr_t& doc, std::unique_ptr<cSceneGraph>& graph, std::uint32_t threads) {
    ParallelThreadCap cap(threads);
    graph.reset(new cSceneGraph(QThread::NormalPriority, false));
    std::vector<std::uint32_t> ids;
    for (int i = 1; i <= kLayers; ++i)
        ids.push_back(std::uint32_t(i));
    graph->Update(doc, 0, ids, cSceneGraph::kUpdateRebuild);
    graph->Validate(kSGFullNow);
}

// --- Apply with both ranges against the Normal combine --------------------------

void applyBoth(benchmark::State& state, const std::string& label, std::uint32_t threads) {
    const PixelPlane::ptr_t layer = variedPlane(0, nullptr);
    const PixelPlane::ptr_t backdrop = variedPlane(4049, nullptr);
    LayerCombinerFilter filter;
    const std::uint8_t ranges[8] = {0, 30, 220, 255, 20, 60, 255, 255};
    for (int k = 0; k < 8; ++k)
        filter.ranges[std::size_t(k)] = ranges[k];
    const Zelvo::Detail::RectRegion all(IRect(0, 0, kWidth, kHeight));
    LayerCombiner normal;
    std::unique_ptr<DataChannel> mask;
    std::unique_ptr<PixelPlane> dst;
    timeAgainstBaseline(
        state, label, "Normal combine", "x_normal",
        [&] {
            mask.reset(new DataChannel(*layer->channel(kChannelAlpha)));
            dst.reset(new PixelPlane(*backdrop));
        },
        [&] {
            ParallelThreadCap cap(threads);
            filter.Apply(*mask, all, *layer, IPoint(), *backdrop, IPoint());
        },
        [&] {
            ParallelThreadCap cap(threads);
            dst.reset(new PixelPlane(*backdrop));
            normal.Combine(*dst, all, ChannelSet(kRGBA), *layer, layer->channel(kChannelAlpha), IPoint(), false,
                           nullptr);
        });
}

// --- the ten-layer document ------------------------------------------------------

void docNormal(benchmark::State& state, const std::string& label) {
    const DocumentData::ptr_t doc = documentOf(nullptr);
    Block from = allocate(kLayerTraffic), to = allocate(kLayerTraffic);
    std::unique_ptr<cSceneGraph> graph;
    timeAgainstBaseline(
        state, label, "memcpy", "x_memcpy", [&] { graph.reset(); }, [&] { validateFresh(doc, graph, 8); },
        [&] {
            for (int i = 0; i < kLayers; ++i)
                std::memcpy(to.get(), from.get(), kLayerTraffic);
        });
    benchmark::DoNotOptimize(to.get()[kLayerTraffic - 1]);
}

void threadsOf(benchmark::State& state, const std::string& label, const std::uint32_t* modes) {
    const DocumentData::ptr_t doc = documentOf(modes);
    std::unique_ptr<cSceneGraph> graph;
    timeAgainstBaseline(
        state, label, "1 thread", "x_1thread", [&] { graph.reset(); }, [&] { validateFresh(doc, graph, 8); },
        [&] {
            graph.reset();
            validateFresh(doc, graph, 1);
        });
}

void docMix(benchmark::State& state, const std::string& label) {
    const DocumentData::ptr_t mixed = documentOf(kMix);
    const DocumentData::ptr_t normal = documentOf(nullptr);
    std::unique_ptr<cSceneGraph> graph;
    timeAgainstBaseline(
        state, label, "all Normal", "x_normal", [&] { graph.reset(); }, [&] { validateFresh(mixed, graph, 8); },
        [&] {
            graph.reset();
            validateFresh(normal, graph, 8);
        });
}

// One layer's opacity changed in a valid graph of the mixed document.
void opacity(benchmark::State& state, const std::string& label) {
    DocumentData::ptr_t doc = documentOf(kMix);
    std::unique_ptr<cSceneGraph> eight, one;
    validateFresh(doc, eight, 8);
    validateFresh(doc, one, 1);
    std::uint32_t step = 0;
    const auto recombine = [&](cSceneGraph& graph, std::uint32_t threads) {
        ParallelThreadCap cap(threads);
        ++step;
        DocumentData::ptr_t next(doc->Clone());
        next->root().detach();
        Layer::ptr_t& slot = next->root()->FindLayerForChange(5);
        slot.detach();
        LayerCombiner::ptr_t combiner(new LayerCombiner());
        combiner->SetMode(kMix[4]);
        combiner->SetOpacity(0.3f + 0.05f * float(step % 8));
        slot->SetCombiner(combiner);
        graph.Update(next, 0, {}, cSceneGraph::kUpdateLayers);
        graph.Validate(kSGFullNow);
    };
    timeAgainstBaseline(
        state, label, "1 thread", "x_1thread", [] {}, [&] { recombine(*eight, 8); }, [&] { recombine(*one, 1); });
}

#define ZELVO_COMPOSITING_BENCH(name, call, iterations)                                                               \
    void BM_##name(benchmark::State& state) {                                                                          \
        call;                                                                                                          \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations)

ZELVO_COMPOSITING_BENCH(apply_both_U8_t8, applyBoth(state, "apply_both_U8_t8", 8), 2);
ZELVO_COMPOSITING_BENCH(apply_both_U8_t1, applyBoth(state, "apply_both_U8_t1", 1), 1);
ZELVO_COMPOSITING_BENCH(doc_normal_U8_t8, docNormal(state, "doc_normal_U8_t8"), 2);
ZELVO_COMPOSITING_BENCH(doc_normal_U8_8v1, threadsOf(state, "doc_normal_U8_8v1", nullptr), 1);
ZELVO_COMPOSITING_BENCH(doc_mix_U8_t8, docMix(state, "doc_mix_U8_t8"), 2);
ZELVO_COMPOSITING_BENCH(doc_mix_U8_8v1, threadsOf(state, "doc_mix_U8_8v1", kMix), 1);
ZELVO_COMPOSITING_BENCH(opacity_U8_8v1, opacity(state, "opacity_U8_8v1"), 1);

} // namespace

int main(int argc, char** argv) {
    int appArgc = 1;
    QCoreApplication app(appArgc, argv);
    const int status = runBenchmarks(argc, argv, "operation",
                                     "RGBA 8-bit " + std::to_string(kWidth) + " x " + std::to_string(kHeight) +
                                         ", ten layers; _t8 on 8 threads, _8v1 eight threads against one");
    for (const auto& kv : timings())
        if (kv.second.baseline == "1 thread" && kv.second.opMs > 0)
            std::printf("gain %s: %.2fx from 1 to 8 threads (median %.2f ms on 1, %.2f ms on 8)\n", kv.first.c_str(),
                        kv.second.memcpyMs / kv.second.opMs, kv.second.memcpyMs, kv.second.opMs);
    // The goal of Apply with both ranges: at or below the Normal combine.
    std::string met, missed;
    for (const auto& kv : timings()) {
        if (kv.first.rfind("apply_both", 0) != 0 || kv.second.memcpyMs <= 0)
            continue;
        const double ratio = kv.second.opMs / kv.second.memcpyMs;
        std::printf("goal %s: %.2fx the Normal combine, goal <= 1.00x: %s\n", kv.first.c_str(), ratio,
                    ratio <= 1.0 ? "met" : "missed");
        (ratio <= 1.0 ? met : missed) += " " + kv.first;
    }
    std::printf("summary %s: goals: met:%s; missed:%s\n", programName(argv[0]).c_str(),
                met.empty() ? " none" : met.c_str(), missed.empty() ? " none" : missed.c_str());
    return status;
}
