// One raster layer through its scene-graph node, 8-bit and float, against
// memcpy of the layer's bytes measured in the same iterations:
// - FirstPass: the node made, set up, refreshed (the layer's pixels placed in
//   its content cache) and evaluated at level 0 onto a zero backdrop.
// - Recombine: a pass with nothing stale: only the combine onto the backdrop.
// At (0, 0) the content keeps its place in the tile grid and its tiles are
// shared; at (3, 5) every pixel is copied into place.

#include "document/Layer.h"
#include "scenegraph/SceneGraphContent.h"
#include "pixel/LevelCache.h"
#include "pixel/PixelPlane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document;
using namespace Zelvo::Document::Detail;
using namespace ZelvoBench;

namespace {

// Builds a synthetic RGBA layer and drives its node through Setup, Refresh and Evaluate, in that
// order, with a memcpy baseline of equal byte count. firstPass runs the whole chain inside the
// timed callable, while recombine runs it once beforehand and times a further Evaluate alone. The
// macros near the end turn each case into a registered benchmark, and main hands over to the
// shared runner.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// Four bits are set, one per channel; the literal 4 in the byte counts below must change along
// with this mask.
constexpr std::uint32_t kRGBA = 0x201C;

// One channel's worth of varied elements is generated and written to all four channels, so they
// hold identical data. The row stride passed to setData is 4000 bytes for 8-bit and 16000 for
// float.
RasterLayer::ptr_t makeLayer(ChannelType type, IPoint position) {
    const std::size_t es = std::size_t(elementSize(type));
    // Widening the first factor makes the whole product size_t arithmetic rather than int.
    Block buffer = allocate(std::size_t(kWidth) * kHeight * es);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(kRGBA), type, QSize(kWidth, kHeight)));
    for (ChannelId id : ChannelSet(kRGBA))
        setData(*plane->channelForWrite(id), plane->rect(), buffer.get(), std::uint32_t(kWidth * es));
    RasterLayer::ptr_t layer(new RasterLayer());
    layer->SetId(1);
    layer->SetData(plane);
    layer->SetChannelMask(kRGBA);
    layer->SetPosition(position);
    layer->SetCombiner(LayerCombiner::ptr_t(new LayerCombiner()));
    return layer;
}

ChannelRegion wholeRequest() {
    ChannelRegion request;
    request.set(ChannelSet(kRGBA), IRect(0, 0, kWidth, kHeight));
    return request;
}

// The layer is built once, outside the timing. The node receives only a raw pointer to it, so the
// layer is declared first and outlives every node.
void firstPass(benchmark::State& state, const std::string& label, ChannelType type, IPoint position) {
    const RasterLayer::ptr_t layer = makeLayer(type, position);
    const PixelFormat format(ChannelSet(kRGBA), type);
    const ChannelRegion request = wholeRequest();
    // 4000 x 3000 x 4 channels gives 48,000,000 bytes for 8-bit and 192,000,000 for float.
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(type)) * 4;
    timeAgainstMemcpy(state, label, bytes, [&] {
        // A new backdrop and node in each run keep cached content from carrying over; their
        // construction is therefore part of the callable.
        LevelCache backdrop(format, QSize(kWidth, kHeight), CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize);
        cRasterLayerSG node(1, 0, layer.get());
        node.Setup(format, QSize(kWidth, kHeight), CMM::cProfile::ptr_t(), nullptr, 0);
        ChannelRegion changes;
        node.Refresh(changes, true, true, nullptr);
        IRect done;
        AbortFlag abort{0};
        node.Evaluate(backdrop.entry(0), request, true, done, abort, nullptr);
        benchmark::DoNotOptimize(done);
    });
}

// The position is fixed at the offset case, so results differ only by element type.
void recombine(benchmark::State& state, const std::string& label, ChannelType type) {
    const RasterLayer::ptr_t layer = makeLayer(type, IPoint(3, 5));
    const PixelFormat format(ChannelSet(kRGBA), type);
    const ChannelRegion request = wholeRequest();
    LevelCache backdrop(format, QSize(kWidth, kHeight), CMM::cProfile::ptr_t(), cBaseNodeSG::kCacheBaseSize);
    cRasterLayerSG node(1, 0, layer.get());
    node.Setup(format, QSize(kWidth, kHeight), CMM::cProfile::ptr_t(), nullptr, 0);
    ChannelRegion changes;
    // This Refresh and the Evaluate after it must stay ahead of the timed part, otherwise the
    // first iteration would include filling the content cache.
    node.Refresh(changes, true, true, nullptr);
    AbortFlag abort{0};
    IRect done;
    node.Evaluate(backdrop.entry(0), request, true, done, abort, nullptr);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(type)) * 4;
    timeAgainstMemcpy(state, label, bytes, [&] {
        // The backdrop is not reset between iterations, so each combine lands on the previous
        // result.
        node.Evaluate(backdrop.entry(0), request, true, done, abort, nullptr);
        benchmark::DoNotOptimize(done);
    });
}

// The name serves twice: pasted into the function name and stringized as the summary label. The
// closing semicolon is left to the place of use.
#define ZELVO_FIRST_PASS_BENCH(name, type, x, y)                                                                       \
    void BM_##name(benchmark::State& state) {                                                                          \
        firstPass(state, #name, type, IPoint(x, y));                                                                   \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_RECOMBINE_BENCH(name, type)                                                                              \
    void BM_##name(benchmark::State& state) {                                                                          \
        recombine(state, #name, type);                                                                                 \
    }                                                                                                                  \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)

// This case and the next differ only in position, so their gap shows what the offset costs.
ZELVO_FIRST_PASS_BENCH(FirstPass_U8_aligned, kTypeU8, 0, 0);
ZELVO_FIRST_PASS_BENCH(FirstPass_U8_unaligned, kTypeU8, 3, 5);
ZELVO_FIRST_PASS_BENCH(FirstPass_F32_unaligned, kTypeF32, 3, 5);
ZELVO_RECOMBINE_BENCH(Recombine_U8, kTypeU8);
ZELVO_RECOMBINE_BENCH(Recombine_F32, kTypeF32);

} // namespace

// The BENCHMARK registrations run during static initialization, so the cases already exist here.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the layer's bytes, RGBA " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
