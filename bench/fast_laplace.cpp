// Mode 1 on a 6000 x 4000 image: the fast local Laplacian filter on a float
// luminance plane (N 13, sigma 0.1, gains 1) on one thread and on eight,
// beside the plain reference of the tests (whole-image arrays, one thread)
// on the same plane; and the whole core on an 8-bit RGB plane on one and on
// eight threads. Every figure is set against memcpy of the plane's bytes
// measured in the same iterations (counter "x_memcpy" and the summary at the
// end); the filter's ratio to the reference follows from the two rows.

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "pixel/base/JobsPool.h"
#include "pixel/base/PixelFormat.h"

#include "../tests/filters/LaplaceReference.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
const ChannelSet kRGB(28);

// A smooth scene with texture, so that every gamma finds pixels near it.
std::vector<float> luminance() {
    std::vector<float> v(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float ramp = float(x) / float(kWidth);
            const float texture = float((std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u) >> 24) / 2550.f;
            v[std::size_t(y) * kWidth + std::size_t(x)] = std::min(1.f, 0.9f * ramp + texture);
        }
    return v;
}

std::size_t planeBytes() { return std::size_t(kWidth) * kHeight * 4; }

void runPyramid(benchmark::State& state, const std::string& label, std::uint32_t threads) {
    const std::vector<float> values = luminance();
    DataChannel input(kWidth, kHeight, kTypeF32);
    setData(input, input.rect(), values.data(), std::uint32_t(kWidth) * 4u);
    ParallelThreadCap cap(threads);
    timeAgainstMemcpy(state, label, planeBytes(), [&] {
        DataChannel out;
        FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f);
        benchmark::DoNotOptimize(out.width());
    });
}

void runReference(benchmark::State& state, const std::string& label) {
    ZelvoTest::LaplaceRef::Image input(kWidth, kHeight);
    input.v = luminance();
    timeAgainstMemcpy(state, label, planeBytes(), [&] {
        const ZelvoTest::LaplaceRef::Image out = ZelvoTest::LaplaceRef::fastLaplace(input, 13, 0.1f, 1.f, 1.f);
        benchmark::DoNotOptimize(out.v.data());
    });
}

void runCore(benchmark::State& state, const std::string& label, std::uint32_t threads) {
    const PixelFormat format(kRGB, kTypeU8);
    Block buffer = allocate(std::size_t(kWidth) * kHeight * format.pixelSize());
    fillVaried(buffer.get(), kTypeU8, std::size_t(kWidth) * kHeight * 3);
    PixelPlane source(kRGB, kTypeU8, QSize(kWidth, kHeight));
    tSetData(source, source.rect(), buffer.get(), 0, format);
    ParallelThreadCap cap(threads);
    timeAgainstMemcpy(state, label, std::size_t(kWidth) * kHeight * 3, [&] {
        PixelPlane destination = source;
        QString text;
        FastLaplaceCore(source, LaplaceParams(), destination, nullptr, &text);
        benchmark::DoNotOptimize(destination.width());
    });
}

} // namespace

int main(int argc, char** argv) {
    for (const std::uint32_t threads : {1u, 8u}) {
        const std::string label = "pyramid_f32_t" + std::to_string(threads);
        benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) { runPyramid(s, label, threads); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    benchmark::RegisterBenchmark("reference_f32_t1", [](benchmark::State& s) { runReference(s, "reference_f32_t1"); })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    for (const std::uint32_t threads : {1u, 8u}) {
        const std::string label = "core_rgb8_t" + std::to_string(threads);
        benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) { runCore(s, label, threads); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return runBenchmarks(argc, argv, "fast laplace",
                         "memcpy of the plane's bytes (float plane; RGB bytes for the core), " +
                             std::to_string(kWidth) + " x " + std::to_string(kHeight) +
                             "; pool: " + std::to_string(processingWorkerCount()) + " threads");
}
