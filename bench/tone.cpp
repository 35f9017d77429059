// Tone correction (mode 3) of a 6000 x 4000 RGB plane in u8 and u16: the
// first run on an image (statistics, brightness table, local mean, then
// correction and stretch) and a later run with the state kept (correction
// and stretch only), with equal pairs and per basket, on one thread and on
// eight; beside a plain loop of the per-pixel stage over flat arrays. Every
// figure is set against memcpy of the plane's colour bytes measured in the
// same iterations (counter "x_memcpy" and the summary at the end).

#include "filters/shadowVexlor/ShadowVexlor.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

PixelPlane sourcePlane(ChannelType type) {
    const PixelFormat format(kRGB, type);
    Block buffer = allocate(std::size_t(kWidth) * kHeight * format.pixelSize());
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight * 3);
    PixelPlane plane(kRGB, type, QSize(kWidth, kHeight));
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    return plane;
}

ShadowOptions options(bool perBasket) {
    ShadowOptions o;
    for (int i = 0; i < ShadowOptions::kColors; ++i)
        o.amounts[i] = ShadowOptions::Amounts{perBasket ? 10 * i + 20 : 40, perBasket ? 5 * i : 20};
    return o;
}

std::size_t colourBytes(ChannelType type) { return std::size_t(kWidth) * kHeight * 3 * std::size_t(elementSize(type)); }

void runCore(benchmark::State& state, const std::string& label, ChannelType type, bool firstRun, bool perBasket,
             std::uint32_t threads) {
    const PixelPlane source = sourcePlane(type);
    const ShadowOptions o = options(perBasket);
    PixelPlane result;
    ShadowState kept;
    setShadowThreadCap(threads);
    if (!firstRun)
        ShadowImage(source.rect(), source, o, result, kept, nullptr, nullptr, true);
    timeAgainstMemcpy(state, label, colourBytes(type), [&] {
        if (firstRun) {
            ShadowState fresh;
            ShadowImage(source.rect(), source, o, result, fresh, nullptr, nullptr, true);
        } else {
            ShadowImage(source.rect(), source, o, result, kept, nullptr, nullptr, true);
        }
    });
    setShadowThreadCap(0);
}

// The per-pixel stage alone: one pair, flat arrays, no tiles, one thread.
void runPlainLoop(benchmark::State& state, const std::string& label, ChannelType type) {
    const std::size_t n = std::size_t(kWidth) * kHeight;
    std::vector<float> r(n), g(n), b(n), mean(n);
    const float fs = type == kTypeU8 ? 255.0f : 65535.0f;
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = float((i * 2654435761u >> 13) & 255u) * fs / 255.0f;
        g[i] = float((i * 40503u >> 5) & 255u) * fs / 255.0f;
        b[i] = float((i * 9973u >> 3) & 255u) * fs / 255.0f;
        mean[i] = float(i % 256u) * fs / 255.0f;
    }
    const SL_Param p{0.4f, 0.2f};
    timeAgainstMemcpy(state, label, colourBytes(type), [&] {
        for (std::size_t i = 0; i < n; ++i) {
            float x = r[i], y = g[i], z = b[i];
            changePixelRGB(x, y, z, deltaY(mean[i], p, fs), fs, true);
            r[i] = x;
            g[i] = y;
            b[i] = z;
        }
        benchmark::DoNotOptimize(r.data());
    });
}

} // namespace

int main(int argc, char** argv) {
    for (const ChannelType type : {kTypeU8, kTypeU16}) {
        const std::string typeName = type == kTypeU8 ? "U8" : "U16";
        for (const bool firstRun : {true, false})
            for (const bool perBasket : {false, true})
                for (const std::uint32_t threads : {1u, 8u}) {
                    const std::string label = typeName + (firstRun ? "_first" : "_later") +
                                              (perBasket ? "_basket" : "_equal") + "_t" + std::to_string(threads);
                    benchmark::RegisterBenchmark(label.c_str(), [=](benchmark::State& s) {
                        runCore(s, label, type, firstRun, perBasket, threads);
                    })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
                }
        const std::string plain = typeName + "_plain_loop";
        benchmark::RegisterBenchmark(plain.c_str(), [=](benchmark::State& s) { runPlainLoop(s, plain, type); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return runBenchmarks(argc, argv, "tone", "memcpy of the RGB bytes, " + std::to_string(kWidth) + " x " +
                                                 std::to_string(kHeight) + "; pool: " +
                                                 std::to_string(processingWorkerCount()) + " threads");
}
