// Channel fill, copy and buffer transfers of a 6000 x 4000 channel in each
// pixel type, on the calling thread alone and spread over the worker pool,
// against memcpy of the channel's bytes measured in the same iterations. The
// counter "x_memcpy" and the summary printed at the end give operation time /
// memcpy time.
//
// Fill shares constant tiles for whole tiles and writes only the partial ones;
// copy is shifted by one pixel so that no tile can be shared.
//
// Single-threaded: fill and copyFrom as they are (they run on the calling
// thread), getData/setData one tile at a time (a one-tile transfer does not
// use the pool). Pool: fill and copyFrom over bands of tile rows through
// parallelFor, getData/setData of the whole channel (up to 3 threads).

#include "pixel/DataChannel.h"
#include "pixel/JobsPool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSide = 64;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

Block allocate(std::size_t bytes) {
    void* p = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (!p)
        std::abort();
    std::memset(p, 0, bytes);
    return Block(static_cast<unsigned char*>(p));
}

struct Timing {
    double opMs;
    double memcpyMs;
};
std::map<std::string, Timing>& timings() {
    static std::map<std::string, Timing> t;
    return t;
}

// A buffer of varied samples of the type (no uniform tiles).
void fillVaried(unsigned char* p, ChannelType type, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        switch (type) {
        case kTypeU8: p[i] = static_cast<unsigned char>(i * 2654435761u >> 13); break;
        case kTypeU16: {
            const std::uint16_t v = static_cast<std::uint16_t>(i * 2654435761u >> 9);
            std::memcpy(p + 2 * i, &v, 2);
            break;
        }
        default: {
            const float v = static_cast<float>(i % 1009) / 1008.0f;
            std::memcpy(p + 4 * i, &v, 4);
            break;
        }
        }
    }
}

enum class Op { Fill, Copy, GetData, SetData };

const int kTileRows = (kHeight + kSide - 1) / kSide;
const int kTilesPerRow = (kWidth + kSide - 1) / kSide;

void run(benchmark::State& state, const std::string& label, Op op, ChannelType type, bool pool) {
    const std::size_t es = std::size_t(elementSize(type));
    const std::size_t bytes = std::size_t(kWidth) * kHeight * es;
    const std::uint32_t stride = std::uint32_t(kWidth * es);
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);
    Block copyFrom = allocate(bytes);
    Block copyTo = allocate(bytes);

    DataChannel channel(kWidth, kHeight, type);
    setData(channel, channel.rect(), buffer.get(), stride);
    DataChannel target(kWidth, kHeight, type);
    setData(target, target.rect(), buffer.get(), stride);  // private tiles, written in place

    double opSeconds = 0, copySeconds = 0;
    std::uint64_t iteration = 0;
    for (auto _ : state) {
        // A fill value that differs from the last one and is not uniform with
        // the tiles, and a copy offset that keeps the tile grids unaligned.
        const unsigned char value[4] = {static_cast<unsigned char>(iteration), 1, 2, 3};
        ++iteration;
        const auto t0 = std::chrono::steady_clock::now();
        switch (op) {
        case Op::Fill: {
            // All but the outer pixels: inner tiles become the constant tile of
            // the value, the edge tiles are written in place.
            const IRect r(1, 1, kWidth - 1, kHeight - 1);
            if (pool)
                parallelFor(0, std::uint32_t(kTileRows), [&](std::uint32_t a, std::uint32_t b) {
                    target.fill(r.intersected(IRect(0, int(a) * kSide, kWidth, int(b) * kSide)), value);
                });
            else
                target.fill(r, value);
            break;
        }
        case Op::Copy: {
            // Shifted by one pixel: every tile is converted piece by piece, none shared.
            if (pool)
                parallelFor(0, std::uint32_t(kTileRows), [&](std::uint32_t a, std::uint32_t b) {
                    const IRect band(0, int(a) * kSide, kWidth, int(b) * kSide);
                    target.copyFrom(channel, band.translated(1, 1).intersected(channel.rect()),
                                    IPoint(0, int(a) * kSide));
                });
            else
                target.copyFrom(channel, IRect(1, 1, kWidth, kHeight), IPoint(0, 0));
            break;
        }
        case Op::GetData:
            if (pool) {
                getData(channel, channel.rect(), buffer.get(), stride);
            } else {
                for (int ty = 0; ty < kTileRows; ++ty)
                    for (int tx = 0; tx < kTilesPerRow; ++tx) {
                        const IRect t = IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide)
                                            .intersected(channel.rect());
                        getData(channel, t, buffer.get() + std::size_t(t.top) * stride + std::size_t(t.left) * es,
                                stride);
                    }
            }
            break;
        case Op::SetData:
            if (pool) {
                setData(target, target.rect(), buffer.get(), stride);
            } else {
                for (int ty = 0; ty < kTileRows; ++ty)
                    for (int tx = 0; tx < kTilesPerRow; ++tx) {
                        const IRect t = IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide)
                                            .intersected(target.rect());
                        setData(target, t, buffer.get() + std::size_t(t.top) * stride + std::size_t(t.left) * es,
                                stride);
                    }
            }
            break;
        }
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copyTo.get(), copyFrom.get(), bytes);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        opSeconds += seconds;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(copyTo.get()[bytes - 1]);
    benchmark::DoNotOptimize(buffer.get()[bytes - 1]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["x_memcpy"] = opSeconds / copySeconds;
    const double n = static_cast<double>(state.iterations());
    timings()[label] = Timing{1e3 * opSeconds / n, 1e3 * copySeconds / n};
}

} // namespace

#define ZELVO_CHANNEL_BENCH(name, op, type, pool)                                  \
    void name(benchmark::State& state) { run(state, #name, op, type, pool); }      \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_CHANNEL_BENCH(Fill_U8_single, Op::Fill, kTypeU8, false);
ZELVO_CHANNEL_BENCH(Fill_U16_single, Op::Fill, kTypeU16, false);
ZELVO_CHANNEL_BENCH(Fill_F32_single, Op::Fill, kTypeF32, false);
ZELVO_CHANNEL_BENCH(Fill_U8_pool, Op::Fill, kTypeU8, true);
ZELVO_CHANNEL_BENCH(Fill_U16_pool, Op::Fill, kTypeU16, true);
ZELVO_CHANNEL_BENCH(Fill_F32_pool, Op::Fill, kTypeF32, true);
ZELVO_CHANNEL_BENCH(Copy_U8_single, Op::Copy, kTypeU8, false);
ZELVO_CHANNEL_BENCH(Copy_U16_single, Op::Copy, kTypeU16, false);
ZELVO_CHANNEL_BENCH(Copy_F32_single, Op::Copy, kTypeF32, false);
ZELVO_CHANNEL_BENCH(Copy_U8_pool, Op::Copy, kTypeU8, true);
ZELVO_CHANNEL_BENCH(Copy_U16_pool, Op::Copy, kTypeU16, true);
ZELVO_CHANNEL_BENCH(Copy_F32_pool, Op::Copy, kTypeF32, true);
ZELVO_CHANNEL_BENCH(GetData_U8_single, Op::GetData, kTypeU8, false);
ZELVO_CHANNEL_BENCH(GetData_U16_single, Op::GetData, kTypeU16, false);
ZELVO_CHANNEL_BENCH(GetData_F32_single, Op::GetData, kTypeF32, false);
ZELVO_CHANNEL_BENCH(GetData_U8_pool, Op::GetData, kTypeU8, true);
ZELVO_CHANNEL_BENCH(GetData_U16_pool, Op::GetData, kTypeU16, true);
ZELVO_CHANNEL_BENCH(GetData_F32_pool, Op::GetData, kTypeF32, true);
ZELVO_CHANNEL_BENCH(SetData_U8_single, Op::SetData, kTypeU8, false);
ZELVO_CHANNEL_BENCH(SetData_U16_single, Op::SetData, kTypeU16, false);
ZELVO_CHANNEL_BENCH(SetData_F32_single, Op::SetData, kTypeF32, false);
ZELVO_CHANNEL_BENCH(SetData_U8_pool, Op::SetData, kTypeU8, true);
ZELVO_CHANNEL_BENCH(SetData_U16_pool, Op::SetData, kTypeU16, true);
ZELVO_CHANNEL_BENCH(SetData_F32_pool, Op::SetData, kTypeF32, true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-20s %10s %10s %8s   (memcpy of the channel's bytes, %d x %d)\n", "operation", "ms", "memcpy ms",
                "ratio", kWidth, kHeight);
    for (const auto& kv : timings())
        std::printf("%-20s %10.2f %10.2f %8.2f\n", kv.first.c_str(), kv.second.opMs, kv.second.memcpyMs,
                    kv.second.opMs / kv.second.memcpyMs);
    return 0;
}
