// The prepress mode's box blur on a 6000 x 4000 float plane at sigma 3.6 and
// 30, on one thread and on eight, beside three plain running-sum box passes
// per axis of the nearest odd widths on one flat buffer of the same plane and
// memcpy of its bytes; and the whole prepress core with its defaults on a
// 6000 x 4000 8-bit RGB plane over the whole pool, on one thread and on
// eight. The counter "x_memcpy" and the summary printed
// at the end give time / memcpy time.

#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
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
constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight;

std::vector<float> variedValues() {
    std::vector<float> v(kPixels);
    fillVaried(reinterpret_cast<unsigned char*>(v.data()), kTypeF32, kPixels);
    return v;
}

PixelPlane grayPlane(const std::vector<float>& values) {
    PixelPlane plane(ChannelSet::of(kChannelGray), kTypeF32, QSize(kWidth, kHeight));
    setData(*plane.channelForWrite(kChannelGray), IRect(0, 0, kWidth, kHeight), values.data(), kWidth * 4u);
    return plane;
}

void blurPlaneBench(benchmark::State& state, float sigma, std::uint32_t threads) {
    const PixelPlane src = grayPlane(variedValues());
    PixelPlane dst(ChannelSet::of(kChannelGray), kTypeF32, QSize(kWidth, kHeight));
    Testing::ScopedBoxBlurThreads limit(threads);
    const std::string label = "blurPlane s" + std::to_string(sigma).substr(0, 4) + " t" + std::to_string(threads);
    timeAgainstMemcpy(state, label, kPixels * 4, [&] {
        blurPlane(src, dst, sigma, sigma, IRect(0, 0, kWidth, kHeight), ChannelSet::of(kChannelGray),
                  IRect(0, 0, kWidth, kHeight), nullptr);
    });
}

// One running-sum box of odd width along rows (step 1) or columns (step width).
void plainBox(const float* in, float* out, int lines, int length, std::size_t lineStep, std::size_t step, int width) {
    const int r = width / 2;
    const float scale = 1.f / float(width);
    for (int l = 0; l < lines; ++l) {
        const float* a = in + std::size_t(l) * lineStep;
        float* o = out + std::size_t(l) * lineStep;
        float s = 0.f;
        for (int k = -r; k <= r; ++k)
            s += a[std::size_t(std::min(std::max(k, 0), length - 1)) * step];
        o[0] = s * scale;
        for (int i = 1; i < length; ++i) {
            s += a[std::size_t(std::min(i + r, length - 1)) * step] - a[std::size_t(std::max(i - r - 1, 0)) * step];
            o[std::size_t(i) * step] = s * scale;
        }
    }
}

void plainBoxBench(benchmark::State& state, float sigma) {
    std::vector<float> a = variedValues(), b(kPixels);
    int width = int(std::lround(std::sqrt(12.f * sigma * sigma / 3.f + 1.f)));
    if (width % 2 == 0)
        ++width;
    const std::string label = "plain box s" + std::to_string(sigma).substr(0, 4) + " w" + std::to_string(width);
    timeAgainstMemcpy(state, label, kPixels * 4, [&] {
        for (int p = 0; p < 3; ++p) {
            plainBox(a.data(), b.data(), kHeight, kWidth, kWidth, 1, width);
            a.swap(b);
        }
        for (int p = 0; p < 3; ++p) {
            plainBox(a.data(), b.data(), kWidth, kHeight, 1, kWidth, width);
            a.swap(b);
        }
    });
}

void coreBench(benchmark::State& state, std::uint32_t threads) {
    const ChannelSet rgb(28);
    const PixelFormat format(rgb, kTypeU8);
    Block buffer = allocate(kPixels * 3);
    fillVaried(buffer.get(), kTypeU8, kPixels * 3);
    PixelPlane src(rgb, kTypeU8, QSize(kWidth, kHeight));
    int k = 0;
    for (ChannelId id : rgb)
        setData(*src.channelForWrite(id), IRect(0, 0, kWidth, kHeight), buffer.get() + kPixels * std::size_t(k++),
                kWidth);
    PixelPlane dst;
    FastVxlState fv;
    // 0: the whole pool.
    std::unique_ptr<ParallelThreadCap> cap;
    if (threads != 0)
        cap = std::make_unique<ParallelThreadCap>(threads);
    const std::string label = threads == 0 ? "core defaults RGB8" : "core RGB8 t" + std::to_string(threads);
    timeAgainstMemcpy(state, label, kPixels * 3, [&] {
        FastVxlCore(IRect(0, 0, kWidth, kHeight), src, FastVxlParams{}, dst, fv, nullptr, true);
    });
}

} // namespace

BENCHMARK_CAPTURE(blurPlaneBench, s3_6_t1, 3.6f, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s3_6_t8, 3.6f, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s30_t1, 30.f, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(blurPlaneBench, s30_t8, 30.f, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainBoxBench, s3_6, 3.6f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(plainBoxBench, s30, 30.f)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(coreBench, pool, 0u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(coreBench, t1, 1u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(coreBench, t8, 8u)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return runBenchmarks(argc, argv, "operation", "memcpy of the plane's bytes"); }
