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
// this machine at start, see FastLaplaceHalide.h) is the peer, on the
// schedule of Halide's own local Laplacian application: its result must
// agree with the project's within 0.01, and both run in alternating rounds
// on one thread and on eight, the medians and their ratio printed (left out
// when --benchmark_filter does not contain "halide"), as does the same
// pipeline with every level at the root in strips of 16 rows. That
// application itself runs the same job (ten levels, 13 intensities, a float
// plane) beside the peer, to show the yardstick takes no longer than it;
// ZELVO_BENCH_HALIDE_INLINED=1 also times the peer with its horizontal
// passes inlined. Then the whole core against the pyramid alone on its
// luminance, in alternating rounds. Each ratio with a goal prints the goal
// and whether it is met, on its row and in a summary line at the end.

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

// The goals of the comparisons below: the pyramid at the peer's time on
// eight threads, the whole core within 1.3 times the pyramid on its
// luminance, and the peer no slower than Halide's application on the job.
constexpr double kPyramidGoal = 1.0;
constexpr double kCoreGoal = 1.3;
constexpr double kPeerGoal = 1.0;

// The lines of the comparisons with a goal, printed again at the end.
std::vector<std::string>& goalLines() {
    static std::vector<std::string> lines;
    return lines;
}

// One row of a comparison: both medians, their ratio and, with a goal,
// whether it is met (the line also kept for the summary).
void printRatio(const std::string& name, double a, double b, double goal) {
    const double ratio = b > 0 ? a / b : 0;
    char line[256];
    if (goal > 0) {
        std::snprintf(line, sizeof line, "%-24s %12.1f %12.1f %8.2f   goal <= %.2f: %s", name.c_str(), a, b, ratio,
                      goal, ratio <= goal ? "met" : "NOT met");
        char kept[256];
        std::snprintf(kept, sizeof kept, "%s: %.2fx (median %.1f ms vs %.1f ms), goal <= %.2fx: %s", name.c_str(),
                      ratio, a, b, goal, ratio <= goal ? "met" : "missed");
        goalLines().push_back(kept);
    } else {
        std::snprintf(line, sizeof line, "%-24s %12.1f %12.1f %8.2f", name.c_str(), a, b, ratio);
    }
    std::printf("%s\n", line);
}

// The whole core on the RGB plane against the pyramid alone on its
// luminance, in alternating rounds, one and eight threads.
void coreAgainstPyramid() {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    const PixelFormat format(kRGB, kTypeU8);
    Block buffer = allocate(n * format.pixelSize());
    fillVaried(buffer.get(), kTypeU8, n * 3);
    PixelPlane source(kRGB, kTypeU8, QSize(kWidth, kHeight));
    tSetData(source, source.rect(), buffer.get(), 0, format);
    const auto* rgb = static_cast<const std::uint8_t*>(buffer.get());
    std::vector<float> values(n);
    for (std::size_t k = 0; k < n; ++k)
        values[k] = (0.299f * float(rgb[3 * k]) + 0.587f * float(rgb[3 * k + 1]) + 0.114f * float(rgb[3 * k + 2])) *
                    (1.f / 255.f);
    DataChannel input(kWidth, kHeight, kTypeF32);
    setData(input, input.rect(), values.data(), std::uint32_t(kWidth) * 4u);
    LaplaceBuffers buffers;
    DataChannel out;
    std::printf("\n%-24s %12s %12s %8s\n", "core vs pyramid", "core ms", "pyramid ms", "ratio");
    for (const float saturation : {1.f, 1.37f})
        for (const std::uint32_t threads : {1u, 8u}) {
            ParallelThreadCap cap(threads);
            const auto [a, b] = alternatingMedians(
                [&] {
                    PixelPlane destination = source;
                    QString text;
                    LaplaceParams params;
                    params.s = saturation;
                    FastLaplaceCore(source, params, destination, nullptr, &text);
                    benchmark::DoNotOptimize(destination.width());
                },
                [&] { FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f, buffers); });
            printRatio(std::string(saturation == 1.f ? "core_rgb8_t" : "core_rgb8_s137_t") + std::to_string(threads),
                       a, b, saturation == 1.f ? kCoreGoal : 0.0);
        }
}

#ifdef ZELVO_HAVE_HALIDE
constexpr float kAgreement = 0.01f;

// The peer with its horizontal passes inlined, as the application has its
// own, against the peer, one and eight threads.
void inlinedPasses(const std::vector<float>& values, HalidePeer::LocalLaplacianAppSchedule* peer) {
    const int levels = laplaceLevelCount(kWidth, kHeight);
    std::vector<float> out(values.size()), theirs(values.size());
    HalidePeer::LocalLaplacianAppSchedule other(kWidth, kHeight, levels, 13, 0.1f, 1.f, 1.f, false);
    std::printf("\n%-24s %12s %12s %8s\n", "passes inlined", "that ms", "peer ms", "ratio");
    for (const bool one : {true, false}) {
        const auto [a, b] = alternatingMedians([&] { other.run(values.data(), out.data(), one); },
                                               [&] { peer->run(values.data(), theirs.data(), one); });
        printRatio(std::string("inlined_passes") + (one ? "_t1" : "_t8"), a, b, 0.0);
    }
}

// The project against the Halide peers; false when the results disagree.
bool compareWithHalide() {
    const std::vector<float> values = luminance();
    DataChannel input(kWidth, kHeight, kTypeF32);
    setData(input, input.rect(), values.data(), std::uint32_t(kWidth) * 4u);
    const int levels = laplaceLevelCount(kWidth, kHeight);
    std::printf("\nHalide peers: compiling for %s ...\n",
                Halide::get_jit_target_from_environment().to_string().c_str());
    std::fflush(stdout);
    std::unique_ptr<HalidePeer::LocalLaplacianAppSchedule> peer;
    double ms = 1000.0 * secondsOf([&] {
        peer = std::make_unique<HalidePeer::LocalLaplacianAppSchedule>(kWidth, kHeight, levels, 13, 0.1f, 1.f, 1.f,
                                                                       true);
    });
    std::printf("Halide peer: compiled in %.0f ms (%d levels, 13 intensities, sigma 0.1; the application's schedule, "
                "horizontal passes per task)\n",
                ms, levels);
    std::unique_ptr<HalidePeer::LocalLaplacian> rooted;
    ms = 1000.0 * secondsOf([&] {
        rooted = std::make_unique<HalidePeer::LocalLaplacian>(kWidth, kHeight, levels, 13, 0.1f, 1.f, 1.f, true);
    });
    std::printf("Halide peer, every level at the root: compiled in %.0f ms\n", ms);
    std::unique_ptr<HalidePeer::Application> app;
    ms = 1000.0 * secondsOf(
        [&] { app = std::make_unique<HalidePeer::Application>(kWidth, kHeight, 13, levels, 1.f, 1.f); });
    std::printf("Halide application: compiled in %.0f ms (%d levels, 13 intensities, float luminance)\n", ms, levels);

    std::vector<float> theirs(values.size()), ours(values.size());
    LaplaceBuffers buffers;
    DataChannel out;
    const auto runOurs = [&] { FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f, buffers); };
    {
        ParallelThreadCap cap(8);
        runOurs();
        getData(out, out.rect(), ours.data(), std::uint32_t(kWidth) * 4u);
    }
    bool agree = true;
    for (const bool root : {false, true}) {
        if (root)
            rooted->run(values.data(), theirs.data(), false);
        else
            peer->run(values.data(), theirs.data(), false);
        float worst = 0.f;
        for (std::size_t k = 0; k < values.size(); ++k)
            worst = std::max(worst, std::fabs(ours[k] - theirs[k]));
        agree = agree && worst <= kAgreement;
        std::printf("%s: largest difference %.6f (%s %.2f)\n", root ? "Halide peer, every level at the root" : "Halide peer",
                    double(worst), worst <= kAgreement ? "within" : "NOT within", double(kAgreement));
    }

    // Halide's application on the same job: the peer is the yardstick when it
    // takes no longer.
    std::vector<float> appOut(values.size());
    std::printf("\n%-24s %12s %12s %8s   (median of %d alternating rounds)\n", "peer vs application", "peer ms",
                "app ms", "ratio", rounds());
    for (const bool one : {true, false}) {
        const auto [a, b] = alternatingMedians([&] { peer->run(values.data(), theirs.data(), one); },
                                               [&] { app->run(values.data(), appOut.data(), one); });
        printRatio(one ? "peer_vs_app_t1" : "peer_vs_app_t8", a, b, kPeerGoal);
    }

    std::printf("\n%-24s %12s %12s %8s\n", "fast laplace vs Halide", "project ms", "Halide ms", "ratio");
    for (const std::uint32_t threads : {1u, 8u}) {
        ParallelThreadCap cap(threads);
        const bool one = threads == 1;
        const auto [a, b] = alternatingMedians(runOurs, [&] { peer->run(values.data(), theirs.data(), one); });
        printRatio("pyramid_f32_t" + std::to_string(threads), a, b, one ? 0.0 : kPyramidGoal);
        const auto [c, d] = alternatingMedians(runOurs, [&] { rooted->run(values.data(), theirs.data(), one); });
        printRatio("pyramid_f32_root_t" + std::to_string(threads), c, d, one ? 0.0 : kPyramidGoal);
    }
    if (const char* all = std::getenv("ZELVO_BENCH_HALIDE_INLINED"); all && std::string(all) == "1")
        inlinedPasses(values, peer.get());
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
    // A filter that does not name the peer leaves the comparisons out (read
    // before the benchmark library takes its own flags out of argv).
    const bool compare = !filterLeavesOut(argc, argv, "halide");
    const int status = runBenchmarks(argc, argv, "fast laplace",
                         "memcpy of the plane's bytes (float plane; RGB bytes for the core), " +
                             std::to_string(kWidth) + " x " + std::to_string(kHeight) +
                             "; pool: " + std::to_string(processingWorkerCount()) + " threads");
    bool agree = true;
    if (status == 0 && compare) {
#ifdef ZELVO_HAVE_HALIDE
        agree = compareWithHalide();
#else
        std::printf("\nHalide peer: not built (install libhalide14-0-dev)\n");
#endif
        coreAgainstPyramid();
        for (const std::string& line : goalLines())
            std::printf("summary %s: %s\n", programName(argv[0]).c_str(), line.c_str());
    }
    if (!agree)
        return 1;
    return status;
}
