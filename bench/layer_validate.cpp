// Validation of a 6000 x 4000 RGBA raster layer against a document of its
// own size, 8-bit and float, against memcpy of the plane's bytes measured in
// the same iterations. The counter "x_memcpy" and the summary printed at the
// end give operation time / memcpy time.
//
// At (-64, 0) the content keeps its place in the tile grid, so the new plane
// shares every tile; at (-30, 5) every pixel moves within its tile and is
// copied.

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "pixel/PixelPlane.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::uint32_t kRGBA = 0x201C;

void run(benchmark::State& state, const std::string& label, ChannelType type, IPoint position) {
    const std::size_t es = std::size_t(elementSize(type));
    const std::size_t channelBytes = std::size_t(kWidth) * kHeight * es;
    Block buffer = allocate(channelBytes);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);
    PixelPlane::ptr_t plane(new PixelPlane(ChannelSet(kRGBA), type, QSize(kWidth, kHeight)));
    for (ChannelId id : ChannelSet(kRGBA))
        setData(*plane->channelForWrite(id), plane->rect(), buffer.get(), std::uint32_t(kWidth * es));

    DocumentData document;
    document.SetSize(QSize(kWidth, kHeight));
    document.SetChannels(kRGBA);
    document.SetPixelType(type);

    RasterLayer::ptr_t layer;
    timeAgainstMemcpy(state, label, channelBytes * 4, [&] {
        layer = new RasterLayer();
        layer->SetData(plane);
        layer->SetChannelMask(kRGBA);
        layer->SetPosition(position);
        layer->Validate(document, false);
        benchmark::DoNotOptimize(layer->plane().get());
    });
}

#define ZELVO_VALIDATE_BENCH(name, type, x, y)                                                       \
    void BM_##name(benchmark::State& state) { run(state, #name, type, IPoint(x, y)); }                \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_VALIDATE_BENCH(Validate_U8_unaligned, kTypeU8, -30, 5);
ZELVO_VALIDATE_BENCH(Validate_U8_aligned, kTypeU8, -64, 0);
ZELVO_VALIDATE_BENCH(Validate_F32_unaligned, kTypeF32, -30, 5);
ZELVO_VALIDATE_BENCH(Validate_F32_aligned, kTypeF32, -64, 0);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the plane's bytes, RGBA " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
