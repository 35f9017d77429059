// Reading every level of a just-written 6000 x 4000 RGBA pyramid in u8 and
// f32: each iteration hands a plane to level 0 (which invalidates all other
// levels) and brings every channel of levels 1 to 7 up to date, against
// memcpy of level 0's bytes measured in the same iterations. The counter
// "x_memcpy" and the summary printed at the end give read time / memcpy time.
#include "pixel/DataPyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "base/PixelFormat.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

PixelPlane sourcePlane(ChannelType type) {
    const PixelFormat format(kRGBA, type);
    Block buffer = allocate(std::size_t(kWidth) * kHeight * format.pixelSize());
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight * 4);
    PixelPlane plane(kRGBA, type, QSize(kWidth, kHeight));
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    return plane;
}

void run(benchmark::State& state, const std::string& label, ChannelType type) {
    const PixelPlane src = sourcePlane(type);
    DataPyramid pyramid(kRGBA, type, QSize(kWidth, kHeight), CMM::cProfile::ptr_t());
    const std::size_t bytes = std::size_t(kWidth) * kHeight * 4 * std::size_t(elementSize(type));
    timeAgainstMemcpy(state, label, bytes, [&] {
        copyData(pyramid, src, kRGBA, src.rect(), IPoint(0, 0));
        for (int k = 1; k < pyramid.levels(); ++k)
            for (ChannelId id : kRGBA)
                pyramid.level(k).channelForRead(pyramid.level(k).rect(), id);
    });
}

} // namespace

int main(int argc, char** argv) {
    for (const ChannelType type : {kTypeU8, kTypeF32}) {
        const std::string label = std::string("AllLevels_") + (type == kTypeU8 ? "U8" : "F32");
        benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) { run(s, label, type); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return runBenchmarks(argc, argv, "pyramid",
                         "memcpy of level 0's bytes, RGBA " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
