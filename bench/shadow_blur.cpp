// The floating dock's shadow blur (the recursive Gaussian of the shadow
// window) over 256^2 and 1024^2 alpha images holding a shape 4 sigma inside
// the border, beside the direct Gaussian convolution the blur's tests check
// it against, measured in the same run (counter "x_direct" and the summary:
// blur time / direct convolution time), at the shadow's radius 4 and at 8.

#include "BenchSupport.h"

#include "ui/widgets/ShadowBlur.h"
#include "ui/widgets/ShadowBlurReference.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void runBlur(benchmark::State& state, int size, int radius) {
    const std::vector<std::uint8_t> source = ShadowBlurReference::shape(size, size, radius, 96);
    std::vector<std::uint8_t> work(source.size());
    std::vector<std::uint8_t> direct;
    const std::string label = std::to_string(size) + "x" + std::to_string(size) + " radius " + std::to_string(radius);
    ZelvoBench::timeAgainstBaseline(
        state, label, "direct convolution", "x_direct", [&] { std::memcpy(work.data(), source.data(), work.size()); },
        [&] { Zelvo::GUI::shadowBlur(work.data(), size, size, size, radius); },
        [&] { direct = ShadowBlurReference::blur(source, size, size, radius); });
    benchmark::DoNotOptimize(work.data());
    benchmark::DoNotOptimize(direct.data());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

} // namespace

int main(int argc, char** argv) {
    for (const int size : {256, 1024})
        for (const int radius : {4, 8}) {
            const std::string name = "ShadowBlur/" + std::to_string(size) + "/r" + std::to_string(radius);
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { runBlur(s, size, radius); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
    return ZelvoBench::runBenchmarks(argc, argv, "image", "ratio = recursive blur / direct Gaussian convolution");
}
