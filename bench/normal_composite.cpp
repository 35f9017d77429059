// A 6000 x 4000 RGBA layer of 8-bit channels composited in normal mode over
// a backdrop, both alphas varying, at opacity 1 and 0.6, by the Normal
// combine function (CmbFn_Normal): the three colours by the normal blend in
// place on the backdrop and then the alpha by the alpha blend, band by band
// of one tile row, on 1 and on 8 threads (the process's thread cap).
//
// Beside it, in the same iterations and on as many threads: memcpy of the
// same traffic, (bytes read + bytes written) / 2 = 6 bytes a pixel (counter
// "x_memcpy" and the summary); and, as timed alone, pixman's
// pixman_image_composite32 OVER on premultiplied a8r8g8b8 (the same opacity
// as a solid mask), on as many threads by bands of rows (pixman_*).
//
// The opaque_* runs put the same layer over an opaque backdrop (alpha 255
// everywhere): the normal blend then interpolates the colours by the layer
// alpha (opacity 1) or by layer alpha times opacity (0.6); the memcpy
// baseline stays 6 bytes a pixel, and pixman composites over the same opaque
// backdrop.

#include "compositing/CombineFunctions.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr std::size_t kPixels = std::size_t(kWidth) * kHeight;
// What the composite of a pixel must move, as pixman's OVER does: the four
// samples of the backdrop and the four of the layer read, the backdrop's
// four written. (8 + 4) / 2. (The channels composited one by one, then the
// alpha, moved 9: x1, a1, x2, a2 read and the colour written three times,
// a1 and a2 read and a1 written for the alpha.)
constexpr std::size_t kTrafficPerPixel = 6;
constexpr int kBands = 8;

// Band i of kBands in whole tile rows.
IRect band(int i) {
    const int tileRows = (kHeight + 63) / 64;
    const int top = tileRows * i / kBands * 64, bottom = std::min(kHeight, tileRows * (i + 1) / kBands * 64);
    return IRect(0, top, kWidth, bottom);
}

struct Planes {
    std::vector<unsigned char> samples[4];  // R, G, B, A of one plane
};

Planes makePlanes(int seed, bool opaque = false) {
    Planes p;
    for (int c = 0; c < 4; ++c) {
        p.samples[c].resize(kPixels);
        for (std::size_t i = 0; i < kPixels; ++i)
            p.samples[c][i] = static_cast<unsigned char>((i + std::size_t(seed) * 7919 + std::size_t(c) * 104729) *
                                                             2654435761u >>
                                                         13);
    }
    if (opaque)
        std::fill(p.samples[3].begin(), p.samples[3].end(), 255);
    return p;
}

const ChannelId kIds[4] = {kChannelRed, kChannelGreen, kChannelBlue, kChannelAlpha};
constexpr std::uint32_t kRGBA = 1u << kChannelRed | 1u << kChannelGreen | 1u << kChannelBlue | 1u << kChannelAlpha;

void load(PixelPlane& plane, const Planes& p) {
    for (int c = 0; c < 4; ++c) {
        DataChannel* channel = plane.channelForWrite(kIds[c]);
        setData(*channel, channel->rect(), p.samples[c].data(), kWidth);
    }
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void parallelMemcpy(unsigned char* to, const unsigned char* from, std::size_t bytes, std::uint32_t threads) {
    parallelFor(
        0, kBands,
        [&](std::uint32_t first, std::uint32_t last) {
            for (std::uint32_t i = first; i < last; ++i) {
                const std::size_t a = bytes * i / kBands, b = bytes * (i + 1) / kBands;
                std::memcpy(to + a, from + a, b - a);
            }
        },
        1, threads);
}

void runComposite(benchmark::State& state, const std::string& label, float opacity, std::uint32_t threads,
                  bool opaque = false) {
    const Planes backdrop = makePlanes(1, opaque), layerPlanes = makePlanes(2);
    const QSize size(kWidth, kHeight);
    PixelPlane dst(ChannelSet(kRGBA), kTypeU8, size), layer(ChannelSet(kRGBA), kTypeU8, size);
    load(layer, layerPlanes);
    const Zelvo::Detail::RectRegion region(IRect(0, 0, kWidth, kHeight));
    const std::size_t traffic = kPixels * kTrafficPerPixel;
    Block from = allocate(traffic), to = allocate(traffic);
    double opSeconds = 0, copySeconds = 0;
    ParallelThreadCap cap(threads);
    for (auto _ : state) {
        load(dst, backdrop);  // untimed: the composite works in place
        const auto t0 = std::chrono::steady_clock::now();
        Document::CmbFn_Normal(dst, region, ChannelSet(kRGBA), dst, dst.channel(kChannelAlpha), layer,
                               layer.channel(kChannelAlpha), IPoint(), IPoint(), nullptr, opacity);
        const auto t1 = std::chrono::steady_clock::now();
        parallelMemcpy(to.get(), from.get(), traffic, threads);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        opSeconds += seconds(t0, t1);
        copySeconds += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    benchmark::DoNotOptimize(to.get()[traffic - 1]);
    state.counters["x_memcpy"] = opSeconds / copySeconds;
    const double n = double(state.iterations());
    timings()[label] = Timing{1e3 * opSeconds / n, 1e3 * copySeconds / n};
}

// pixman OVER on premultiplied pixels of the same content, by the same bands.
void runPixman(benchmark::State& state, const std::string& label, float opacity, std::uint32_t threads,
               bool opaque = false) {
    const Planes backdrop = makePlanes(1, opaque), layerPlanes = makePlanes(2);
    auto premultiplied = [](const Planes& p) {
        std::vector<std::uint32_t> px(kPixels);
        for (std::size_t i = 0; i < kPixels; ++i) {
            const std::uint32_t a = p.samples[3][i];
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            px[i] = a << 24 | pm(p.samples[0][i]) << 16 | pm(p.samples[1][i]) << 8 | pm(p.samples[2][i]);
        }
        return px;
    };
    const std::vector<std::uint32_t> src = premultiplied(layerPlanes), start = premultiplied(backdrop);
    std::vector<std::uint32_t> dst(kPixels);
    pixman_image_t* srcImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight,
                                                        const_cast<std::uint32_t*>(src.data()), kWidth * 4);
    pixman_image_t* dstImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.data(), kWidth * 4);
    const pixman_color_t solid{0, 0, 0, static_cast<std::uint16_t>(opacity * 65535.0f + 0.5f)};
    pixman_image_t* mask = opacity < 1.0f ? pixman_image_create_solid_fill(&solid) : nullptr;
    const std::size_t traffic = kPixels * kTrafficPerPixel;
    Block from = allocate(traffic), to = allocate(traffic);
    double opSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        std::memcpy(dst.data(), start.data(), kPixels * 4);
        const auto t0 = std::chrono::steady_clock::now();
        parallelFor(
            0, kBands,
            [&](std::uint32_t first, std::uint32_t last) {
                for (std::uint32_t i = first; i < last; ++i) {
                    const IRect r = band(int(i));
                    pixman_image_composite32(PIXMAN_OP_OVER, srcImage, mask, dstImage, 0, r.top, 0, 0, 0, r.top,
                                             kWidth, r.bottom - r.top);
                }
            },
            1, threads);
        const auto t1 = std::chrono::steady_clock::now();
        parallelMemcpy(to.get(), from.get(), traffic, threads);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        opSeconds += seconds(t0, t1);
        copySeconds += seconds(t1, t2);
        state.SetIterationTime(seconds(t0, t1));
    }
    benchmark::DoNotOptimize(dst[kPixels - 1]);
    if (mask)
        pixman_image_unref(mask);
    pixman_image_unref(dstImage);
    pixman_image_unref(srcImage);
    state.counters["x_memcpy"] = opSeconds / copySeconds;
    const double n = double(state.iterations());
    timings()[label] = Timing{1e3 * opSeconds / n, 1e3 * copySeconds / n};
}

} // namespace

#define ZELVO_COMPOSITE_BENCH(name, fn, opacity, threads)                                                              \
    void name(benchmark::State& state) {                                                                               \
        fn(state, #name, opacity, threads);                                                                            \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_COMPOSITE_BENCH(normal_op1_t1, runComposite, 1.0f, 1);
ZELVO_COMPOSITE_BENCH(normal_op1_t8, runComposite, 1.0f, 8);
ZELVO_COMPOSITE_BENCH(normal_op06_t1, runComposite, 0.6f, 1);
ZELVO_COMPOSITE_BENCH(normal_op06_t8, runComposite, 0.6f, 8);
ZELVO_COMPOSITE_BENCH(pixman_op1_t1, runPixman, 1.0f, 1);
ZELVO_COMPOSITE_BENCH(pixman_op1_t8, runPixman, 1.0f, 8);
ZELVO_COMPOSITE_BENCH(pixman_op06_t1, runPixman, 0.6f, 1);
ZELVO_COMPOSITE_BENCH(pixman_op06_t8, runPixman, 0.6f, 8);

#define ZELVO_OPAQUE_BENCH(name, fn, opacity, threads)                                                                 \
    void name(benchmark::State& state) {                                                                               \
        fn(state, #name, opacity, threads, true);                                                                      \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_OPAQUE_BENCH(opaque_normal_op1_t1, runComposite, 1.0f, 1);
ZELVO_OPAQUE_BENCH(opaque_normal_op1_t8, runComposite, 1.0f, 8);
ZELVO_OPAQUE_BENCH(opaque_normal_op06_t1, runComposite, 0.6f, 1);
ZELVO_OPAQUE_BENCH(opaque_normal_op06_t8, runComposite, 0.6f, 8);
ZELVO_OPAQUE_BENCH(opaque_pixman_op1_t1, runPixman, 1.0f, 1);
ZELVO_OPAQUE_BENCH(opaque_pixman_op1_t8, runPixman, 1.0f, 8);
ZELVO_OPAQUE_BENCH(opaque_pixman_op06_t1, runPixman, 0.6f, 1);
ZELVO_OPAQUE_BENCH(opaque_pixman_op06_t8, runPixman, 0.6f, 8);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "composite",
                         "memcpy of 6 bytes a pixel on as many threads, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
