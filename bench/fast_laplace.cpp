// Mode 1 on a 6000 x 4000 image: the fast local Laplacian filter on a float
// luminance plane (N 13, sigma 0.1, gains 1) on one thread and on eight,
// beside the plain reference of the tests (whole-image arrays, one thread)
// on the same plane; and the whole core on an 8-bit RGB plane on one and on
// eight threads, at the default saturation and at 1.37, beside the filter
// alone on that plane's luminance (core_pyramid). Every figure is set
// against memcpy of the plane's bytes measured in the same iterations
// (counter "x_memcpy" and the summary at the end); the filter's ratio to the
// reference follows from the two rows.
//
// Where Halide is installed, the same filter written in Halide (compiled for
// this machine at start, see FastLaplaceHalide.h) is the peer: its result
// must agree with the project's within 0.01, and both run in alternating
// rounds on one thread and on eight, the medians and their ratio printed
// (left out when --benchmark_filter does not contain "halide"). Halide's own
// local Laplacian application with its published schedule is then timed
// against the peer, to show the yardstick is as fast as that application;
// ZELVO_BENCH_HALIDE_APP_SCHEDULE=1 also times the peer on that schedule.

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "../tests/filters/fastLaplace/LaplaceReference.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#ifdef ZELVO_HAVE_HALIDE
#include "FastLaplaceHalide.h"
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <memory>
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
    // As the core runs it: the channels and the output kept from call to
    // call, as the peer's output buffer is.
    LaplaceBuffers buffers;
    DataChannel out;
    timeAgainstMemcpy(state, label, planeBytes(), [&] {
        FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f, buffers);
        benchmark::DoNotOptimize(out.width());
    });
}

// The pyramid alone on the luminance of the core's RGB plane (the core's
// formula), the yardstick of the core's own steps around it.
void runPyramidOfCore(benchmark::State& state, const std::string& label, std::uint32_t threads) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    Block buffer = allocate(n * 3);
    fillVaried(buffer.get(), kTypeU8, n * 3);
    const auto* rgb = static_cast<const std::uint8_t*>(buffer.get());
    std::vector<float> values(n);
    for (std::size_t k = 0; k < n; ++k)
        values[k] = (0.299f * float(rgb[3 * k]) + 0.587f * float(rgb[3 * k + 1]) + 0.114f * float(rgb[3 * k + 2])) *
                    (1.f / 255.f);
    DataChannel input(kWidth, kHeight, kTypeF32);
    setData(input, input.rect(), values.data(), std::uint32_t(kWidth) * 4u);
    ParallelThreadCap cap(threads);
    LaplaceBuffers buffers;
    DataChannel out;
    timeAgainstMemcpy(state, label, planeBytes(), [&] {
        FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f, buffers);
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

void runCore(benchmark::State& state, const std::string& label, std::uint32_t threads, float saturation) {
    const PixelFormat format(kRGB, kTypeU8);
    Block buffer = allocate(std::size_t(kWidth) * kHeight * format.pixelSize());
    fillVaried(buffer.get(), kTypeU8, std::size_t(kWidth) * kHeight * 3);
    PixelPlane source(kRGB, kTypeU8, QSize(kWidth, kHeight));
    tSetData(source, source.rect(), buffer.get(), 0, format);
    ParallelThreadCap cap(threads);
    timeAgainstMemcpy(state, label, std::size_t(kWidth) * kHeight * 3, [&] {
        PixelPlane destination = source;
        QString text;
        LaplaceParams params;
        params.s = saturation;
        FastLaplaceCore(source, params, destination, nullptr, &text);
        benchmark::DoNotOptimize(destination.width());
    });
}

#ifdef ZELVO_HAVE_HALIDE
constexpr float kAgreement = 0.01f;

// The peer on the schedule of Halide's application (inlined and strip
// variants) against the peer, one and eight threads.
void appSchedule(const std::vector<float>& values, HalidePeer::LocalLaplacian* peer) {
    const int levels = laplaceLevelCount(kWidth, kHeight);
    std::vector<float> out(values.size()), theirs(values.size());
    std::printf("\n%-24s %12s %12s %8s\n", "application's schedule", "that ms", "peer ms", "ratio");
    for (const bool strips : {false, true}) {
        HalidePeer::LocalLaplacianAppSchedule other(kWidth, kHeight, levels, 13, 0.1f, 1.f, 1.f, strips);
        for (const bool one : {true, false}) {
            const auto [a, b] = alternatingMedians([&] { other.run(values.data(), out.data(), one); },
                                                   [&] { peer->run(values.data(), theirs.data(), one); });
            std::printf("%-24s %12.1f %12.1f %8.2f\n",
                        (std::string(strips ? "strip_passes" : "inlined") + (one ? "_t1" : "_t8")).c_str(), a, b,
                        a / b);
        }
    }
}

// Halide's own local Laplacian application (16-bit RGB, eight intensities,
// eight levels) with its published schedule, timed beside the peer: the
// yardstick is right when the peer, which does more work per pixel (13
// intensities, five taps, ten levels), takes no longer than the application.
void application(const std::vector<float>& values, HalidePeer::LocalLaplacian* peer) {
    std::vector<std::uint16_t> in(values.size() * 3), out(in.size());
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t k = 0; k < values.size(); ++k)
            in[c * values.size() + k] = std::uint16_t(std::min(1.f, values[k] * (0.8f + 0.1f * float(c))) * 65535.f);
    std::unique_ptr<HalidePeer::Application> app;
    const double compileMs = 1000.0 * secondsOf(
        [&] { app = std::make_unique<HalidePeer::Application>(kWidth, kHeight, 8, 8, 1.f, 1.f); });
    std::printf("\nHalide application: compiled in %.0f ms (8 levels, 8 intensities, 16-bit RGB)\n", compileMs);
    std::vector<float> theirs(values.size());
    std::printf("%-24s %12s %12s %8s\n", "application vs peer", "app ms", "peer ms", "ratio");
    for (const bool one : {true, false}) {
        const auto [a, b] = alternatingMedians([&] { app->run(in.data(), out.data(), one); },
                                               [&] { peer->run(values.data(), theirs.data(), one); });
        std::printf("%-24s %12.1f %12.1f %8.2f\n", one ? "application_t1" : "application_t8", a, b, a / b);
    }
}

// The project against the Halide peer; false when the results disagree.
bool compareWithHalide() {
    const std::vector<float> values = luminance();
    DataChannel input(kWidth, kHeight, kTypeF32);
    setData(input, input.rect(), values.data(), std::uint32_t(kWidth) * 4u);
    const int levels = laplaceLevelCount(kWidth, kHeight);
    std::printf("\nHalide peer: compiling for this machine ...\n");
    std::fflush(stdout);
    std::unique_ptr<HalidePeer::LocalLaplacian> peer;
    const double compileMs = 1000.0 * secondsOf(
        [&] { peer = std::make_unique<HalidePeer::LocalLaplacian>(kWidth, kHeight, levels, 13, 0.1f, 1.f, 1.f, true); });
    std::printf("Halide peer: compiled in %.0f ms (%d levels, 13 intensities, sigma 0.1)\n", compileMs, levels);

    std::vector<float> theirs(values.size()), ours(values.size());
    LaplaceBuffers buffers;
    DataChannel out;
    const auto runOurs = [&] { FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f, buffers); };
    {
        ParallelThreadCap cap(8);
        runOurs();
        getData(out, out.rect(), ours.data(), std::uint32_t(kWidth) * 4u);
    }
    peer->run(values.data(), theirs.data(), false);
    float worst = 0.f;
    for (std::size_t k = 0; k < values.size(); ++k)
        worst = std::max(worst, std::fabs(ours[k] - theirs[k]));
    const bool agree = worst <= kAgreement;
    std::printf("Halide peer: largest difference %.6f (%s %.2f)\n", double(worst), agree ? "within" : "NOT within",
                double(kAgreement));

    std::printf("\n%-24s %12s %12s %8s   (median of %d alternating rounds)\n", "fast laplace vs Halide",
                "project ms", "Halide ms", "ratio", rounds());
    for (const std::uint32_t threads : {1u, 8u}) {
        ParallelThreadCap cap(threads);
        const auto [a, b] =
            alternatingMedians(runOurs, [&] { peer->run(values.data(), theirs.data(), threads == 1); });
        std::printf("%-24s %12.1f %12.1f %8.2f\n", ("pyramid_f32_t" + std::to_string(threads)).c_str(), a, b, a / b);
    }
    if (const char* all = std::getenv("ZELVO_BENCH_HALIDE_APP_SCHEDULE"); all && std::string(all) == "1")
        appSchedule(values, peer.get());
    application(values, peer.get());
    return agree;
}
#endif

} // namespace

int main(int argc, char** argv) {
#ifdef ZELVO_HAVE_HALIDE
    // Halide's pool has eight threads, like the project's widest run here.
    setenv("HL_NUM_THREADS", "8", 1);
#endif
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
        const std::string label = "core_pyramid_f32_t" + std::to_string(threads);
        benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) { runPyramidOfCore(s, label, threads); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    // The default saturation (1, where the synthesis needs no power) and
    // another (std::pow per sample).
    for (const float saturation : {1.f, 1.37f})
        for (const std::uint32_t threads : {1u, 8u}) {
            const std::string label =
                std::string(saturation == 1.f ? "core_rgb8_t" : "core_rgb8_s137_t") + std::to_string(threads);
            benchmark::RegisterBenchmark(label.c_str(),
                                         [=](benchmark::State& s) { runCore(s, label, threads, saturation); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
    const int status = runBenchmarks(argc, argv, "fast laplace",
                         "memcpy of the plane's bytes (float plane; RGB bytes for the core), " +
                             std::to_string(kWidth) + " x " + std::to_string(kHeight) +
                             "; pool: " + std::to_string(processingWorkerCount()) + " threads");
#ifdef ZELVO_HAVE_HALIDE
    // A filter that does not name the peer leaves it out.
    bool peer = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_filter=", 0) == 0 && a.find("halide") == std::string::npos)
            peer = false;
    }
    if (status == 0 && peer && !compareWithHalide())
        return 1;
#else
    std::printf("\nHalide peer: not built (install libhalide14-0-dev)\n");
#endif
    return status;
}
