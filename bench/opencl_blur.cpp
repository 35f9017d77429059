// The GPU Gaussian blur of a 2048 x 2048 float plane (sigma 2: the recursive
// method from half window 6; sigma 20) against a plain CPU blur of the same
// plane measured in the same iterations: a separable convolution with the
// same normalised weights, columns then rows, on the calling thread. The
// counter "x_cpu" and the summary give GPU time / CPU time; the GPU time
// includes waiting for the queue, not the transfers nor the first launch
// (in which the driver compiles the kernels).

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/OpenCLhelpers.h"
#include "pixel/DataChannel.h"

#include "BenchSupport.h"
#include "OpenCLBenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::GPGPU;
using namespace ZelvoBench;

namespace {

constexpr int kSide = 2048;

bool g_ready = false;

// Columns then rows, taps outside the image left out and the rest renormalised.
void cpuBlur(const std::vector<float>& in, std::vector<float>& mid, std::vector<float>& out,
             const std::vector<float>& w) {
    const int h = int(w.size()) / 2;
    for (int y = 0; y < kSide; ++y) {
        const int t0 = std::max(-h, -y), t1 = std::min(h, kSide - 1 - y);
        float weight = 0;
        for (int t = t0; t <= t1; ++t) weight += w[std::size_t(t + h)];
        float* row = &mid[std::size_t(y) * kSide];
        for (int x = 0; x < kSide; ++x) row[x] = 0;
        for (int t = t0; t <= t1; ++t) {
            const float k = w[std::size_t(t + h)] / weight;
            const float* src = &in[std::size_t(y + t) * kSide];
            for (int x = 0; x < kSide; ++x) row[x] += k * src[x];
        }
    }
    for (int y = 0; y < kSide; ++y) {
        const float* src = &mid[std::size_t(y) * kSide];
        float* dst = &out[std::size_t(y) * kSide];
        for (int x = 0; x < kSide; ++x) {
            const int t0 = std::max(-h, -x), t1 = std::min(h, kSide - 1 - x);
            float sum = 0, weight = 0;
            for (int t = t0; t <= t1; ++t) {
                sum += w[std::size_t(t + h)] * src[x + t];
                weight += w[std::size_t(t + h)];
            }
            dst[x] = sum / weight;
        }
    }
}

void run(benchmark::State& state, const char* label, float sigma) {
    if (!g_ready) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const std::size_t count = std::size_t(kSide) * kSide;
    std::vector<float> image(count), mid(count), result(count);
    fillVaried(reinterpret_cast<unsigned char*>(image.data()), kTypeF32, count);
    DataChannel channel(kSide, kSide, kTypeF32);
    setData(channel, channel.rect(), image.data(), kSide * 4);

    OpenCLlayout& layout = OpenCLlayout::instance();
    OCLPlaneBuffer in, out;
    for (OCLPlaneBuffer* b : {&in, &out}) {
        b->setFormat(layout.context(), layout.queue(), CL_MEM_READ_WRITE, 4, 16, 1);
        b->allocate(IPoint(0, 0), IPoint(kSide, kSide));
    }
    in.writeChannel(layout.queue(), channel, channel.rect(), IPoint(0, 0), 0);
    BlurGPUFilter blur;
    blur.setSigma(255, sigma);
    std::vector<float> weights;
    gaussKernel(weights, 255, sigma);

    // The driver compiles a kernel for its work-group size at its first launch.
    blur.run(in, out, 2, 0, true);
    OpenCL.clFinish(*layout.queue());

    timeAgainstBaseline(
        state, label, "plain CPU blur", "x_cpu", [] {},
        [&] {
            blur.run(in, out, 2, 0, true);
            OpenCL.clFinish(*layout.queue());
        },
        [&] { cpuBlur(image, mid, result, weights); });
    benchmark::DoNotOptimize(result[count / 2]);
}

#define ZELVO_BLUR_BENCH(name, sigma)                                              \
    void name(benchmark::State& state) { run(state, #name, sigma); }               \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_BLUR_BENCH(Blur_F32_sigma2, 2.0f);
ZELVO_BLUR_BENCH(Blur_F32_sigma20, 20.0f);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    g_ready = startOpenCL(folder);
    return runBenchmarks(argc, argv, "blur",
                         "plain CPU blur of the same plane, " + std::to_string(kSide) + " x " + std::to_string(kSide));
}
