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
#include "base/JobsPool.h"

#include "BenchSupport.h"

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
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSide = 64;

enum class Op { Fill, Copy, GetData, SetData };

const int kTileRows = (kHeight + kSide - 1) / kSide;
const int kTilesPerRow = (kWidth + kSide - 1) / kSide;

void run(benchmark::State& state, const std::string& label, Op op, ChannelType type, bool pool) {
    const std::size_t es = std::size_t(elementSize(type));
    const std::size_t bytes = std::size_t(kWidth) * kHeight * es;
    const std::uint32_t stride = std::uint32_t(kWidth * es);
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);

    DataChannel channel(kWidth, kHeight, type);
    setData(channel, channel.rect(), buffer.get(), stride);
    DataChannel target(kWidth, kHeight, type);
    setData(target, target.rect(), buffer.get(), stride);  // private tiles, written in place

    std::uint64_t iteration = 0;
    timeAgainstMemcpy(state, label, bytes, [&] {
        // A fill value that differs from the last one and is not uniform with
        // the tiles, and a copy offset that keeps the tile grids unaligned.
        const unsigned char value[4] = {static_cast<unsigned char>(iteration), 1, 2, 3};
        ++iteration;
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
    });
    benchmark::DoNotOptimize(buffer.get()[bytes - 1]);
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
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the channel's bytes, " + std::to_string(kWidth) + " x " + std::to_string(kHeight));
}
