// Apply's write-back conversion: the finest level of a 6000 x 4000 result
// pyramid copied into a plane of the host's format, as the main window does
// before it hands the plane to the host, against memcpy of the output's
// bytes measured in the same iterations. The counter "x_memcpy" and the
// summary printed at the end give conversion time / memcpy time.
//
//   rgb8        8-bit RGB result into the host's 8-bit RGB
//   rgba8       8-bit RGB with transparency
//   rgb16       16-bit RGB result into the host's 16-bit RGB
//   rgb16_rgb8  16-bit RGB result into an 8-bit host plane (the type changes)
//
// Where the types agree the output shares the result's tiles (they are
// copied on write), so those cases time the tile hand-over alone.

#include "pixel/DataPyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "base/PixelFormat.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const ChannelSet kRGB = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) | ChannelSet::of(kChannelBlue);
const ChannelSet kRGBA = kRGB | ChannelSet::of(kChannelAlpha);

// A result pyramid of the type with varied samples on its finest level.
DataPyramid resultPyramid(ChannelSet mask, ChannelType type) {
    const PixelFormat format(mask, type);
    const std::size_t samples = std::size_t(kWidth) * kHeight * format.pixelSize() / std::size_t(elementSize(type));
    Block buffer = allocate(samples * std::size_t(elementSize(type)));
    fillVaried(buffer.get(), type, samples);
    PixelPlane plane(mask, type, QSize(kWidth, kHeight));
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    DataPyramid pyramid(mask, type, QSize(kWidth, kHeight), CMM::cProfile::ptr_t());
    copyData(pyramid, plane, mask, plane.rect(), IPoint(0, 0));
    pyramid.emitUpdated();
    return pyramid;
}

void run(benchmark::State& state, const std::string& label, ChannelSet mask, ChannelType resultType,
         ChannelType hostType) {
    const DataPyramid result = resultPyramid(mask, resultType);
    const PixelFormat hostFormat(mask, hostType);
    const IRect whole(0, 0, kWidth, kHeight);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(hostFormat.pixelSize());
    PixelPlane output;
    timeAgainstMemcpy(
        state, label, bytes,
        // A fresh output plane each round, as each Apply builds one.
        [&] { output = PixelPlane(hostFormat, QSize(kWidth, kHeight)); },
        [&] { convertData(output, result, whole, IPoint(0, 0)); });
    if (output.width() != kWidth || output.height() != kHeight)
        std::abort();
}

} // namespace

int main(int argc, char** argv) {
    struct Case {
        const char* label;
        ChannelSet mask;
        ChannelType result;
        ChannelType host;
    };
    const Case cases[] = {{"rgb8", kRGB, kTypeU8, kTypeU8},
                          {"rgba8", kRGBA, kTypeU8, kTypeU8},
                          {"rgb16", kRGB, kTypeU16, kTypeU16},
                          {"rgb16_rgb8", kRGB, kTypeU16, kTypeU8}};
    for (const Case& c : cases) {
        const std::string label = c.label;
        benchmark::RegisterBenchmark(label.c_str(),
                                     [=](benchmark::State& s) { run(s, label, c.mask, c.result, c.host); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return runBenchmarks(argc, argv, "apply write-back",
                         "memcpy of the host-format output, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
