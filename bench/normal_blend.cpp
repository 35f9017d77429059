// The normal blend through the four-input engine over 6000 x 4000 channels,
// each of its six modes forced by the data and the opacity, in u8, u16, f32
// and mixed channels (u8 colours and backdrop alpha, u16 layer alpha), and
// with every input uniform (one computed pixel per tile). Beside it, in the
// same iterations, memcpy of the destination's bytes (counter "x_memcpy" and
// the summary at the end), and a plain loop that reads the four inputs and
// writes the output once per element (plain_*).
//
//   opacity_*      opacity 0.5, nothing uniform
//   constalpha_*   layer alpha uniform, opacity 0.5
//   full_*         opacity 1, nothing uniform
//   mask_*         backdrop alpha uniformly opaque, opacity 1
//   constweight_*  backdrop opaque and layer alpha uniform, opacity 0.5
//   maskopacity_*  backdrop opaque, opacity 0.5
//   uniform_*      every input uniform, opacity 0.5
//
// The compositing modes (opacity, constalpha, full) run their row kernels
// at the best level here (_*), and again at SSE2 (_sse2) and AVX2 (_avx2),
// and with the kernels capped off (_rows).
// The interpolation modes (mask, constweight, maskopacity) run their SSE2
// row kernels (_*) and the rows with the kernels capped off (_rows); the
// three-input interpolation likewise in its modes 0-2 (ipol3_*).

#include "base/CpuFeatures.h"
#include "processing/ApplyProcessing.h"
#include "processing/BlendNormalProcessing.h"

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

enum class Forced { Opacity, ConstAlpha, Full, Mask, ConstWeight, MaskOpacity, Uniform };

// The codes of one run: destination, colours and backdrop alpha share one,
// the layer alpha has its own.
struct Types {
    ChannelType colour;
    ChannelType layerAlpha;
};

void fillVariedChannel(DataChannel& c, int seed) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    const std::size_t es = std::size_t(elementSize(c.type()));
    Block b = allocate((n + 512) * es);
    fillVaried(b.get(), c.type(), n + 512);
    setData(c, c.rect(), b.get() + std::size_t(seed) * 64 * es, std::uint32_t(kWidth * es));
}

// A value of the type at about the given fraction of the full scale.
void fillUniform(DataChannel& c, double fraction) {
    unsigned char v[4];
    if (c.type() == kTypeU8) {
        v[0] = static_cast<unsigned char>(fraction * 255);
    } else if (c.type() == kTypeU16) {
        const std::uint16_t s = static_cast<std::uint16_t>(fraction * 65535);
        std::memcpy(v, &s, 2);
    } else {
        const float s = static_cast<float>(fraction);
        std::memcpy(v, &s, 4);
    }
    c.fill(c.rect(), v);
}

void runBlend(benchmark::State& state, const std::string& label, Forced forced, Types t,
              Kit::SimdMax level = Kit::SimdMax::Avx2) {
    Kit::Testing::ScopedSimdMax cap(level);
    DataChannel dst(kWidth, kHeight, t.colour), x1(kWidth, kHeight, t.colour), a1(kWidth, kHeight, t.colour),
        x2(kWidth, kHeight, t.colour), a2(kWidth, kHeight, t.layerAlpha);
    fillVariedChannel(dst, 5);
    const bool uniform = forced == Forced::Uniform;
    const bool opaqueBackdrop = forced == Forced::Mask || forced == Forced::ConstWeight || forced == Forced::MaskOpacity;
    const bool uniformLayerAlpha = uniform || forced == Forced::ConstAlpha || forced == Forced::ConstWeight;
    if (uniform) {
        fillUniform(x1, 0.25);
        fillUniform(x2, 0.75);
    } else {
        fillVariedChannel(x1, 1);
        fillVariedChannel(x2, 3);
    }
    if (opaqueBackdrop)
        fillUniform(a1, 1.0);
    else if (uniform)
        fillUniform(a1, 0.5);
    else
        fillVariedChannel(a1, 2);
    if (uniformLayerAlpha)
        fillUniform(a2, 0.6);
    else
        fillVariedChannel(a2, 4);
    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(t.colour, t.colour, t.colour, t.colour, t.layerAlpha);
    const bool full = forced == Forced::Full || forced == Forced::Mask;
    op->setOpacity(full ? 1.0f : 0.5f);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(t.colour));
    timeAgainstMemcpy(state, label, bytes, [&] {
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(dst.rect());
        applyProcessing(*op, target, ProcessingSource{&x1, IPoint()}, ProcessingSource{&a1, IPoint()},
                        ProcessingSource{&x2, IPoint()}, ProcessingSource{&a2, IPoint()}, nullptr);
    });
}

// The three-input interpolation: by mask times opacity (mode 0, opacity
// 0.5), by mask (mode 1, opacity 1), by one weight (mode 2, uniform mask,
// opacity 0.5).
void runIpol3(benchmark::State& state, const std::string& label, int mode, Types t, Kit::SimdMax level) {
    Kit::Testing::ScopedSimdMax cap(level);
    DataChannel dst(kWidth, kHeight, t.colour), x(kWidth, kHeight, t.colour), y(kWidth, kHeight, t.colour),
        m(kWidth, kHeight, t.layerAlpha);
    fillVariedChannel(dst, 5);
    fillVariedChannel(x, 1);
    fillVariedChannel(y, 3);
    if (mode == 2)
        fillUniform(m, 0.6);
    else
        fillVariedChannel(m, 4);
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(t.colour, t.colour, t.colour, t.layerAlpha);
    op->setOpacity(mode == 1 ? 1.0f : 0.5f);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(t.colour));
    timeAgainstMemcpy(state, label, bytes, [&] {
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(dst.rect());
        applyProcessing(*op, target, ProcessingSource{&x, IPoint()}, ProcessingSource{&y, IPoint()},
                        ProcessingSource{&m, IPoint()}, nullptr);
    });
}

// The baseline: flat arrays, one read of each of the four inputs and one
// write of the output per element.
template <class T, class A>
void runPlain(benchmark::State& state, const std::string& label) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    Block in[3], alpha = allocate(n * sizeof(A)), d = allocate(n * sizeof(T));
    const T* p[3];
    for (int i = 0; i < 3; ++i) {
        in[i] = allocate(n * sizeof(T));
        fillVaried(in[i].get(), Kit::ChannelTraits<T>::kCode, n);
        p[i] = reinterpret_cast<const T*>(in[i].get());
    }
    fillVaried(alpha.get(), Kit::ChannelTraits<A>::kCode, n);
    const A* pa = reinterpret_cast<const A*>(alpha.get());
    T* pd = reinterpret_cast<T*>(d.get());
    timeAgainstMemcpy(state, label, n * sizeof(T), [&] {
        for (std::size_t k = 0; k < n; ++k)
            pd[k] = static_cast<T>(p[0][k] + p[1][k] + p[2][k] + static_cast<T>(pa[k]));
    });
    benchmark::DoNotOptimize(pd[n - 1]);
}

} // namespace

#define ZELVO_BLEND_BENCH(name, forced, colour, alpha)                                                                 \
    void name(benchmark::State& state) {                                                                               \
        runBlend(state, #name, Forced::forced, Types{colour, alpha});                                                  \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_BLEND_BENCH_TYPES(prefix, forced)                                                                        \
    ZELVO_BLEND_BENCH(prefix##_u8, forced, kTypeU8, kTypeU8);                                                          \
    ZELVO_BLEND_BENCH(prefix##_u16, forced, kTypeU16, kTypeU16);                                                       \
    ZELVO_BLEND_BENCH(prefix##_f32, forced, kTypeF32, kTypeF32);                                                       \
    ZELVO_BLEND_BENCH(prefix##_mixed, forced, kTypeU8, kTypeU16)

ZELVO_BLEND_BENCH_TYPES(opacity, Opacity);
ZELVO_BLEND_BENCH_TYPES(constalpha, ConstAlpha);
ZELVO_BLEND_BENCH_TYPES(full, Full);
ZELVO_BLEND_BENCH_TYPES(mask, Mask);
ZELVO_BLEND_BENCH_TYPES(constweight, ConstWeight);
ZELVO_BLEND_BENCH_TYPES(maskopacity, MaskOpacity);
ZELVO_BLEND_BENCH_TYPES(uniform, Uniform);

#define ZELVO_LEVEL_BENCH(name, forced, colour, alpha, level)                                                          \
    void name(benchmark::State& state) {                                                                               \
        runBlend(state, #name, Forced::forced, Types{colour, alpha}, Kit::SimdMax::level);                             \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_LEVEL_BENCH_TYPES(prefix, forced)                                                                        \
    ZELVO_LEVEL_BENCH(prefix##_u8_sse2, forced, kTypeU8, kTypeU8, Sse2);                                               \
    ZELVO_LEVEL_BENCH(prefix##_u8_avx2, forced, kTypeU8, kTypeU8, Avx2);                                               \
    ZELVO_LEVEL_BENCH(prefix##_u8_rows, forced, kTypeU8, kTypeU8, Scalar);                                             \
    ZELVO_LEVEL_BENCH(prefix##_u16_sse2, forced, kTypeU16, kTypeU16, Sse2);                                            \
    ZELVO_LEVEL_BENCH(prefix##_u16_avx2, forced, kTypeU16, kTypeU16, Avx2);                                            \
    ZELVO_LEVEL_BENCH(prefix##_f32_sse2, forced, kTypeF32, kTypeF32, Sse2);                                            \
    ZELVO_LEVEL_BENCH(prefix##_f32_avx2, forced, kTypeF32, kTypeF32, Avx2);                                            \
    ZELVO_LEVEL_BENCH(prefix##_mixed_sse2, forced, kTypeU8, kTypeU16, Sse2);                                           \
    ZELVO_LEVEL_BENCH(prefix##_mixed_avx2, forced, kTypeU8, kTypeU16, Avx2)

ZELVO_LEVEL_BENCH_TYPES(opacity, Opacity);
ZELVO_LEVEL_BENCH_TYPES(constalpha, ConstAlpha);
ZELVO_LEVEL_BENCH_TYPES(full, Full);

// The interpolation modes of the blend: the kernel (SSE2) beside the rows.
#define ZELVO_KERNEL_ROWS_BENCH_TYPES(prefix, forced)                                                                  \
    ZELVO_LEVEL_BENCH(prefix##_u8_rows, forced, kTypeU8, kTypeU8, Scalar);                                             \
    ZELVO_LEVEL_BENCH(prefix##_u16_rows, forced, kTypeU16, kTypeU16, Scalar);                                          \
    ZELVO_LEVEL_BENCH(prefix##_f32_rows, forced, kTypeF32, kTypeF32, Scalar);                                          \
    ZELVO_LEVEL_BENCH(prefix##_mixed_rows, forced, kTypeU8, kTypeU16, Scalar)

ZELVO_KERNEL_ROWS_BENCH_TYPES(mask, Mask);
ZELVO_KERNEL_ROWS_BENCH_TYPES(constweight, ConstWeight);
ZELVO_KERNEL_ROWS_BENCH_TYPES(maskopacity, MaskOpacity);

#define ZELVO_IPOL3_BENCH(name, mode, colour, alpha, level)                                                            \
    void name(benchmark::State& state) {                                                                               \
        runIpol3(state, #name, mode, Types{colour, alpha}, Kit::SimdMax::level);                                       \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

#define ZELVO_IPOL3_BENCH_TYPES(prefix, mode)                                                                          \
    ZELVO_IPOL3_BENCH(prefix##_u8, mode, kTypeU8, kTypeU8, Avx2);                                                      \
    ZELVO_IPOL3_BENCH(prefix##_u8_rows, mode, kTypeU8, kTypeU8, Scalar);                                               \
    ZELVO_IPOL3_BENCH(prefix##_u16, mode, kTypeU16, kTypeU16, Avx2);                                                   \
    ZELVO_IPOL3_BENCH(prefix##_u16_rows, mode, kTypeU16, kTypeU16, Scalar);                                            \
    ZELVO_IPOL3_BENCH(prefix##_f32, mode, kTypeF32, kTypeF32, Avx2);                                                   \
    ZELVO_IPOL3_BENCH(prefix##_f32_rows, mode, kTypeF32, kTypeF32, Scalar);                                            \
    ZELVO_IPOL3_BENCH(prefix##_mixed, mode, kTypeU8, kTypeU16, Avx2);                                                  \
    ZELVO_IPOL3_BENCH(prefix##_mixed_rows, mode, kTypeU8, kTypeU16, Scalar)

ZELVO_IPOL3_BENCH_TYPES(ipol3_maskopacity, 0);
ZELVO_IPOL3_BENCH_TYPES(ipol3_mask, 1);
ZELVO_IPOL3_BENCH_TYPES(ipol3_constweight, 2);

#define ZELVO_PLAIN_BENCH(name, T, A)                                                                                  \
    void name(benchmark::State& state) {                                                                               \
        runPlain<T, A>(state, #name);                                                                                  \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_PLAIN_BENCH(plain_u8, std::uint8_t, std::uint8_t);
ZELVO_PLAIN_BENCH(plain_u16, std::uint16_t, std::uint16_t);
ZELVO_PLAIN_BENCH(plain_f32, float, float);
ZELVO_PLAIN_BENCH(plain_mixed, std::uint8_t, std::uint16_t);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the destination's bytes, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
