// Colour transforms of a 6000 x 4000 image through the engine's internal row
// converter: sRGB to the built-in "*Lab" and "*CMYK", 8-bit and float
// samples, the precalculated grid and the per-pixel pipeline (`NoPrecalc`),
// on the calling thread and in row bands on the worker pool. Each is timed
// against memcpy of the output's bytes in the same iterations (counter
// "x_memcpy" and the summary); the transforms' creation times follow the
// summary.

#include "cmm/CMMInterface.h"
#include "cmm/Processing.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

using namespace Zelvo;
using namespace Zelvo::CMM;
using namespace ZelvoBench;

namespace {

constexpr std::uint32_t kWidth = 6000;
constexpr std::uint32_t kHeight = 4000;

// Colour-format words: model << 16 | channels << 3 | sample type (0 float, 1 u8).
constexpr std::uint32_t word(std::uint32_t model, std::uint32_t channels, std::uint32_t type) {
    return (model << 16) | (channels << 3) | type;
}
constexpr std::uint32_t kModelLab = 4, kModelRgb = 6, kModelCmyk = 8;

struct Target {
    const char* name;  // built-in profile
    std::uint32_t model;
    std::uint32_t channels;
};
const Target kLab = {"*Lab", kModelLab, 3};
const Target kCmyk = {"*CMYK", kModelCmyk, 4};

enum class Samples { U8, F32 };
enum class Threads { One, Pool };

std::map<std::string, double>& creationMs() {
    static std::map<std::string, double> t;
    return t;
}

void run(benchmark::State& state, const std::string& label, const Target& target, Samples samples,
         std::uint32_t flags, Threads threads) {
    const std::uint32_t type = samples == Samples::U8 ? 1 : 0;
    const std::size_t sampleBytes = samples == Samples::U8 ? 1 : 4;
    const std::uint32_t inWord = word(kModelRgb, 3, type);
    const std::uint32_t outWord = word(target.model, target.channels, type);

    const cProfile::ptr_t srgb = builtinProfile("*sRGB");
    const cProfile::ptr_t out = builtinProfile(target.name);
    if (!srgb || !out) {
        state.SkipWithError("built-in profile missing");
        return;
    }
    const auto t0 = std::chrono::steady_clock::now();
    cXForm xform(srgb.get(), inWord, out.get(), outWord, Perceptual, flags);
    const double createMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!xform.isUsable()) {
        state.SkipWithError("transform not usable");
        return;
    }
    creationMs()[std::string(target.name) + (samples == Samples::U8 ? " u8" : " f32") +
                 ((flags & cXForm::NoPrecalc) ? " pipeline" : " precalc")] = createMs;
    state.counters["create_ms"] = createMs;

    cInternalProcessing processing(xform, inWord, outWord);
    const std::size_t inStride = std::size_t(kWidth) * 3 * sampleBytes;
    const std::size_t outStride = std::size_t(kWidth) * target.channels * sampleBytes;
    Block src = allocate(inStride * kHeight);
    Block dst = allocate(outStride * kHeight);
    fillVaried(src.get(), samples == Samples::U8 ? DataStorage::kTypeU8 : DataStorage::kTypeF32,
               std::size_t(kWidth) * kHeight * 3);

    auto rows = [&](std::uint32_t first, std::uint32_t last) {
        for (std::uint32_t y = first; y < last; ++y)
            processing.process(src.get() + y * inStride, dst.get() + y * outStride, kWidth);
    };
    timeAgainstMemcpy(state, label, outStride * kHeight, [&] {
        if (threads == Threads::One)
            rows(0, kHeight);
        else
            DataStorage::parallelFor(0, kHeight, rows, 16);
    });
}

void registerAll() {
    struct Flavour {
        const char* name;
        std::uint32_t flags;
    };
    const Flavour flavours[] = {{"precalc", 0}, {"pipeline", cXForm::NoPrecalc}};
    for (const Target* target : {&kLab, &kCmyk}) {
        for (Samples samples : {Samples::U8, Samples::F32}) {
            for (const Flavour& flavour : flavours) {
                for (Threads threads : {Threads::One, Threads::Pool}) {
                    const std::string label = std::string(target == &kLab ? "Lab" : "CMYK") +
                                              (samples == Samples::U8 ? " u8 " : " f32 ") + flavour.name +
                                              (threads == Threads::One ? " 1t" : " pool");
                    auto* b = benchmark::RegisterBenchmark(
                        label.c_str(), [=](benchmark::State& s) { run(s, label, *target, samples, flavour.flags, threads); });
                    b->UseManualTime()->Unit(benchmark::kMillisecond);
                    // The per-pixel pipeline takes seconds per image.
                    if (flavour.flags & cXForm::NoPrecalc)
                        b->Iterations(1);
                }
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // The "*CMYK" profile lives in the library's resources.
    Q_INIT_RESOURCE(zelvolib);
    registerAll();
    const int rc = runBenchmarks(argc, argv, "sRGB to", "memcpy of the output's bytes");
    std::printf("\n%-24s %10s\n", "transform creation", "ms");
    for (const auto& kv : creationMs())
        std::printf("%-24s %10.2f\n", kv.first.c_str(), kv.second);
    return rc;
}
