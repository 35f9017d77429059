// mul, add and sub through the two-input engine over 6000 x 4000 channels,
// with the row kernels and with the scalar loops (kernels capped off), beside
// a plain loop that reads the same inputs and writes the output once, and
// memcpy of the destination's bytes timed in the same iterations (counter
// "x_memcpy" and the summary at the end).
//
// The kernels write with ordinary stores. Kernel_* times the multiply kernel
// alone over the same number of whole tiles with ordinary stores and with
// streaming stores ended by a store fence, the other choice it could make.

#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/ArithmeticRowsImpl.h"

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

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int);

enum class Path { Kernel, Loop };

struct Channels {
    DataChannel dst, in1, in2;
    Channels(ChannelType d, ChannelType x, ChannelType y)
        : dst(kWidth, kHeight, d), in1(kWidth, kHeight, x), in2(kWidth, kHeight, y) {
        fill(in1, 1);
        fill(in2, 2);
        fill(dst, 3); // private tiles
    }
    static void fill(DataChannel& c, int seed) {
        const std::size_t n = std::size_t(kWidth) * kHeight;
        const std::size_t es = std::size_t(elementSize(c.type()));
        Block b = allocate((n + 256) * es);
        fillVaried(b.get(), c.type(), n + 256);
        // A different pattern per channel: start the varied samples elsewhere.
        setData(c, c.rect(), b.get() + std::size_t(seed) * 64 * es, std::uint32_t(kWidth * es));
    }
};

void runOperator(benchmark::State& state, const std::string& label, Factory create, ChannelType d, ChannelType x,
                 ChannelType y, Path path) {
    Channels c(d, x, y);
    const BaseDataProcessing::ptr_t op = create(d, x, y);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(d));
    Kit::Testing::ScopedSimdMax cap(path == Path::Loop ? Kit::SimdMax::Scalar : Kit::SimdMax::Avx2);
    timeAgainstMemcpy(state, label, bytes, [&] {
        ProcessingTarget target;
        target.channel = &c.dst;
        target.region = Detail::RectRegion(c.dst.rect());
        applyProcessing(*op, target, ProcessingSource{&c.in1, IPoint()}, ProcessingSource{&c.in2, IPoint()}, nullptr);
    });
}

// The baseline: flat arrays of the same types, one read of each input and
// one write of the output per element.
template <class D, class X, class Y>
void runPlain(benchmark::State& state, const std::string& label) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    Block a = allocate(n * sizeof(X)), b = allocate(n * sizeof(Y)), d = allocate(n * sizeof(D));
    fillVaried(a.get(), Kit::ChannelTraits<X>::kCode, n);
    fillVaried(b.get(), Kit::ChannelTraits<Y>::kCode, n);
    const X* pa = reinterpret_cast<const X*>(a.get());
    const Y* pb = reinterpret_cast<const Y*>(b.get());
    D* pd = reinterpret_cast<D*>(d.get());
    timeAgainstMemcpy(state, label, n * sizeof(D), [&] {
        for (std::size_t i = 0; i < n; ++i)
            pd[i] = static_cast<D>(pa[i] + pb[i]);
    });
    benchmark::DoNotOptimize(pd[n - 1]);
}

// The multiply kernel alone over whole tiles ({4096, 1} runs) of flat
// buffers, as many elements as a channel.
template <int D, int X, int Y, Simd::StorePolicy P>
void runKernelStores(benchmark::State& state, const std::string& label) {
    using TD = Kit::TypeOf<D>;
    using TX = Kit::TypeOf<X>;
    using TY = Kit::TypeOf<Y>;
    const std::size_t n = std::size_t(kWidth) * kHeight / 4096 * 4096;
    Block a = allocate(n * sizeof(TX)), b = allocate(n * sizeof(TY)), d = allocate(n * sizeof(TD));
    fillVaried(a.get(), X, n);
    fillVaried(b.get(), Y, n);
    const int size[2] = {4096, 1};
    timeAgainstMemcpy(state, label, n * sizeof(TD), [&] {
        for (std::size_t i = 0; i < n; i += 4096)
            Simd::binaryRows<Simd::MulTerm, D, X, Y, P>(size, 16, reinterpret_cast<TD*>(d.get()) + i,
                                                        reinterpret_cast<const TX*>(a.get()) + i,
                                                        reinterpret_cast<const TY*>(b.get()) + i);
    });
}

} // namespace

#define ZELVO_OP_BENCH(name, factory, d, x, y, path)                                                                   \
    void name(benchmark::State& state) {                                                                               \
        runOperator(state, #name, factory, d, x, y, path);                                                             \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_OP_BENCH_BOTH(op, suffix, d, x, y)                                                                       \
    ZELVO_OP_BENCH(op##_##suffix##_kernel, createDataProcessing_##op, d, x, y, Path::Kernel);                          \
    ZELVO_OP_BENCH(op##_##suffix##_loop, createDataProcessing_##op, d, x, y, Path::Loop)

ZELVO_OP_BENCH_BOTH(mul, u8, kTypeU8, kTypeU8, kTypeU8);
ZELVO_OP_BENCH_BOTH(mul, u16, kTypeU16, kTypeU16, kTypeU16);
ZELVO_OP_BENCH_BOTH(mul, f32, kTypeF32, kTypeF32, kTypeF32);
ZELVO_OP_BENCH_BOTH(mul, u8_u16_f32, kTypeU8, kTypeU16, kTypeF32);
ZELVO_OP_BENCH_BOTH(add, u8, kTypeU8, kTypeU8, kTypeU8);
ZELVO_OP_BENCH_BOTH(add, u16, kTypeU16, kTypeU16, kTypeU16);
ZELVO_OP_BENCH_BOTH(add, f32, kTypeF32, kTypeF32, kTypeF32);
ZELVO_OP_BENCH_BOTH(add, u8_u16_f32, kTypeU8, kTypeU16, kTypeF32);
ZELVO_OP_BENCH_BOTH(sub, u8, kTypeU8, kTypeU8, kTypeU8);
ZELVO_OP_BENCH_BOTH(sub, u16, kTypeU16, kTypeU16, kTypeU16);
ZELVO_OP_BENCH_BOTH(sub, f32, kTypeF32, kTypeF32, kTypeF32);
ZELVO_OP_BENCH_BOTH(sub, u8_u16_f32, kTypeU8, kTypeU16, kTypeF32);

#define ZELVO_PLAIN_BENCH(name, D, X, Y)                                                                               \
    void name(benchmark::State& state) {                                                                               \
        runPlain<D, X, Y>(state, #name);                                                                               \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_PLAIN_BENCH(plain_u8, std::uint8_t, std::uint8_t, std::uint8_t);
ZELVO_PLAIN_BENCH(plain_u16, std::uint16_t, std::uint16_t, std::uint16_t);
ZELVO_PLAIN_BENCH(plain_f32, float, float, float);
ZELVO_PLAIN_BENCH(plain_u8_u16_f32, std::uint8_t, std::uint16_t, float);

#define ZELVO_STORE_BENCH(name, d, x, y, policy)                                                                       \
    void name(benchmark::State& state) {                                                                               \
        runKernelStores<d, x, y, Simd::StorePolicy::policy>(state, #name);                                             \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_STORE_BENCH(Kernel_mul_u8_ordinary, -1, -1, -1, Ordinary);
ZELVO_STORE_BENCH(Kernel_mul_u8_streaming, -1, -1, -1, StreamingFenced);
ZELVO_STORE_BENCH(Kernel_mul_f32_ordinary, -3, -3, -3, Ordinary);
ZELVO_STORE_BENCH(Kernel_mul_f32_streaming, -3, -3, -3, StreamingFenced);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the destination's bytes, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
