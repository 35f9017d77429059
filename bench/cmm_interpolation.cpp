// The grid kernels' vector sets against the scalar kernels timed in the same
// iterations, on tables with many outputs (where the vector sets are used):
// a million random inputs per round. Counter "x_scalar" (vector time /
// scalar time) and a summary at the end.

#include "cmm/Interpolation.h"
#include "cmm/InterpolationCore.h"
#include "base/CpuFeatures.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::CMM;
using namespace ZelvoBench;

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 kPixels = 1u << 20;

// One table layout: `points` grid nodes along each input axis, `outputs` values stored at each
// node. In kernelOf, `tetrahedral` matters for three inputs and is ignored for other counts.
struct Shape {
    const char* name;
    u32 points, inputs, outputs;
    bool tetrahedral;
};
const Shape kShapes[] = {
    {"1 in 4096 pt 16 out", 4096, 1, 16, false},   {"3 in 17 pt 24 out tri", 17, 3, 24, false},
    {"3 in 17 pt 32 out tet", 17, 3, 32, true},    {"4 in 9 pt 8 out", 9, 4, 8, false},
    {"4 in 9 pt 16 out", 9, 4, 16, false},         {"6 in 5 pt 16 out", 5, 6, 16, false},
    {"8 in 3 pt 16 out", 3, 8, 16, false},
};

// Picks the kernel by input count from either set, so the vector and scalar runs of a shape use
// the same scheme. Counts without a case fall through to the eight-input kernel, so a new shape
// with two inputs would need its own case first.
sInterpParams::KernelFn kernelOf(const sInterpKernels& k, const sInterpParams& p) {
    switch (p.inputCount) {
    case 1: return k.one;
    case 3: return p.tetrahedral ? k.tetrahedral : k.trilinear;
    case 4: return k.four;
    case 5: return k.five;
    case 6: return k.six;
    case 7: return k.seven;
    default: return k.eight;
    }
}

void run(benchmark::State& state, const std::string& label, const Shape& s, const sInterpKernels* set) {
    // A null set means the CPU lacks the feature or the build supplied no kernels; the benchmark
    // stays listed and reports the skip.
    if (!set) {
        state.SkipWithError("kernel set not available here");
        return;
    }
    sInterpParams p;
    p.set(s.points, s.inputs, s.outputs, s.tetrahedral);
    // The grid has points to the power of inputs nodes: 6 inputs at 5 points give 15625 nodes, and
    // with 16 outputs 250000 table entries.
    std::size_t nodes = 1;
    for (u32 k = 0; k < s.inputs; ++k)
        nodes *= s.points;
    // The fixed seed repeats the same table and inputs from run to run, and both kernels read the
    // same data.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> value(0, 65535);
    std::vector<u16> grid(nodes * s.outputs), inputs(std::size_t(kPixels) * s.inputs), out(s.outputs);
    for (u16& v : grid)
        v = u16(value(rng));
    for (u16& v : inputs)
        v = u16(value(rng));

    const sInterpParams::KernelFn vec = kernelOf(*set, p);
    const sInterpParams::KernelFn scalar = kernelOf(scalarInterpKernels(), p);
    auto sweep = [&](sInterpParams::KernelFn k) {
        const auto t0 = std::chrono::steady_clock::now();
        for (u32 i = 0; i < kPixels; ++i) {
            (p.*k)(inputs.data() + std::size_t(i) * s.inputs, out.data(), grid.data());
            // Each pixel overwrites `out`, so without this the compiler could drop stores whose
            // results are never read.
            benchmark::DoNotOptimize(out.data());
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    timeAgainstBaseline(
        state, label, "scalar kernels", "x_scalar", [] {}, [&] { sweep(vec); }, [&] { sweep(scalar); });
}

} // namespace

int main(int argc, char** argv) {
    namespace Kit = Zelvo::DataStorage::Kit;
    // The feature test comes before the set is requested; a null entry is passed on to run, which
    // skips it.
    const struct {
        const char* name;
        const sInterpKernels* set;
    } sets[] = {{"avx2", Kit::hasFeatures(Kit::kAvx2) ? Detail::avx2InterpKernels() : nullptr},
                {"sse2", Kit::hasFeatures(Kit::kSse2) ? Detail::sse2InterpKernels() : nullptr}};
    for (const auto& set : sets)
        for (const Shape& s : kShapes) {
            const std::string label = std::string(set.name) + " " + s.name;
            const sInterpKernels* k = set.set;
            // The capture by value is needed: the lambda runs inside runBenchmarks, after this
            // iteration's label has gone.
            benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& st) { run(st, label, s, k); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    return runBenchmarks(argc, argv, "kernel set, table", "scalar kernels, same iterations");
}
