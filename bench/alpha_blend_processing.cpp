// The alpha blend's three kernel families and the five-input interpolation
// through the apply engines over 6000 x 4000 channels, in u8, u16 and f32,
// each with the row kernels and with the scalar loops (kernels capped off),
// beside a plain loop that reads the same inputs and writes the output once,
// and memcpy of the destination's bytes timed in the same iterations
// (counter "x_memcpy" and the summary at the end).
//
//   blend_*   opacity 0.5, neither input uniform (alphaBlendRowsOpacity)
//   full_*    opacity 1 (alphaBlendRows)
//   scale_*   first input uniformly 0 (alphaScaleRows; reads one input)
//   ipol5_*   opacity 0.75, no input uniform (scalar loop only)

#include "processing/AlphaBlendProcessing.h"
#include "processing/ApplyProcessing.h"
#include "processing/Ipol5Processing.h"

#include "base/CpuFeatures.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

enum class Path { Kernel, Loop };
enum class Family { Blend, Full, Scale, Ipol5 };

void fill(DataChannel& c, int seed) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    const std::size_t es = std::size_t(elementSize(c.type()));
    Block b = allocate((n + 512) * es);
    fillVaried(b.get(), c.type(), n + 512);
    setData(c, c.rect(), b.get() + std::size_t(seed) * 64 * es, std::uint32_t(kWidth * es));
}

void runOperator(benchmark::State& state, const std::string& label, Family family, ChannelType t, Path path) {
    DataChannel dst(kWidth, kHeight, t), in1(kWidth, kHeight, t), in2(kWidth, kHeight, t), in3(kWidth, kHeight, t),
        in4(kWidth, kHeight, t), in5(kWidth, kHeight, t);
    fill(dst, 3);
    if (family == Family::Scale)
        in1.fill(in1.rect(), nullptr);
    else
        fill(in1, 1);
    fill(in2, 2);
    const bool five = family == Family::Ipol5;
    if (five) {
        fill(in3, 4);
        fill(in4, 5);
        fill(in5, 6);
    }
    const BaseDataProcessing::ptr_t op =
        five ? createDataProcessing_ipol5(t, t, t, t) : createDataProcessing_alpha_blend(t, t, t);
    op->setOpacity(family == Family::Full ? 1.0f : (five ? 0.75f : 0.5f));
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(t));
    Kit::Testing::ScopedSimdMax cap(path == Path::Loop ? Kit::SimdMax::Scalar : Kit::SimdMax::Avx2);
    timeAgainstMemcpy(state, label, bytes, [&] {
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(dst.rect());
        if (five)
            applyProcessing(*op, target, ProcessingSource{&in1, IPoint()}, ProcessingSource{&in2, IPoint()},
                            ProcessingSource{&in3, IPoint()}, ProcessingSource{&in4, IPoint()},
                            ProcessingSource{&in5, IPoint()}, nullptr);
        else
            applyProcessing(*op, target, ProcessingSource{&in1, IPoint()}, ProcessingSource{&in2, IPoint()}, nullptr);
    });
}

// The baseline: flat arrays of the type, one read of each input and one
// write of the output per element.
template <class T, int Inputs>
void runPlain(benchmark::State& state, const std::string& label) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    Block in[Inputs];
    const T* p[Inputs];
    for (int i = 0; i < Inputs; ++i) {
        in[i] = allocate(n * sizeof(T));
        fillVaried(in[i].get(), Kit::ChannelTraits<T>::kCode, n);
        p[i] = reinterpret_cast<const T*>(in[i].get());
    }
    Block d = allocate(n * sizeof(T));
    T* pd = reinterpret_cast<T*>(d.get());
    timeAgainstMemcpy(state, label, n * sizeof(T), [&] {
        for (std::size_t k = 0; k < n; ++k) {
            T s = p[0][k];
            for (int i = 1; i < Inputs; ++i)
                s = static_cast<T>(s + p[i][k]);
            pd[k] = s;
        }
    });
    benchmark::DoNotOptimize(pd[n - 1]);
}

} // namespace

#define ZELVO_OP_BENCH(name, family, t, path)                                                                          \
    void name(benchmark::State& state) {                                                                               \
        runOperator(state, #name, Family::family, t, Path::path);                                                      \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_OP_BENCH_TYPES(prefix, family)                                                                           \
    ZELVO_OP_BENCH(prefix##_u8_kernel, family, kTypeU8, Kernel);                                                       \
    ZELVO_OP_BENCH(prefix##_u8_loop, family, kTypeU8, Loop);                                                           \
    ZELVO_OP_BENCH(prefix##_u16_kernel, family, kTypeU16, Kernel);                                                     \
    ZELVO_OP_BENCH(prefix##_u16_loop, family, kTypeU16, Loop);                                                         \
    ZELVO_OP_BENCH(prefix##_f32_kernel, family, kTypeF32, Kernel);                                                     \
    ZELVO_OP_BENCH(prefix##_f32_loop, family, kTypeF32, Loop)

ZELVO_OP_BENCH_TYPES(blend, Blend);
ZELVO_OP_BENCH_TYPES(full, Full);
ZELVO_OP_BENCH_TYPES(scale, Scale);
ZELVO_OP_BENCH(ipol5_u8, Ipol5, kTypeU8, Loop);
ZELVO_OP_BENCH(ipol5_u16, Ipol5, kTypeU16, Loop);
ZELVO_OP_BENCH(ipol5_f32, Ipol5, kTypeF32, Loop);

#define ZELVO_PLAIN_BENCH(name, T, inputs)                                                                             \
    void name(benchmark::State& state) {                                                                               \
        runPlain<T, inputs>(state, #name);                                                                             \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_PLAIN_BENCH(plain2_u8, std::uint8_t, 2);
ZELVO_PLAIN_BENCH(plain2_u16, std::uint16_t, 2);
ZELVO_PLAIN_BENCH(plain2_f32, float, 2);
ZELVO_PLAIN_BENCH(plain5_u8, std::uint8_t, 5);
ZELVO_PLAIN_BENCH(plain5_u16, std::uint16_t, 5);
ZELVO_PLAIN_BENCH(plain5_f32, float, 5);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the destination's bytes, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
