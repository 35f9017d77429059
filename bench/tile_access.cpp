// Switching read accessors across the shared tiles of a 6000 x 4000 float
// channel (a copy of a written channel, every other tile row constant), on
// one thread and on eight: each thread walks its band of tile rows 20 times
// and reads one element per tile. The single-tile reader (TileReadOnly,
// which names its tile in a hazard record of its own) against the same walk
// through a run reader taking one tile at a time (one round-trip of the
// channel lock and a count of the tile per switch), measured in the same
// iterations. The counter "x_counted" and the summary give reader time /
// counted time.

#include "pixel/DataChannel.h"
#include "base/JobsPool.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kPasses = 20;

struct Channels {
    DataChannel written{kWidth, kHeight, kTypeF32};
    DataChannel shared;

    Channels() {
        for (std::uint32_t n = 0; n < written.tileCount(); ++n) {
            const IRect r = written.tileRect(n);
            if ((r.top / Tile::kSide) % 2) {
                const float v = float(n % 7);
                written.fillTile(n, &v);
                continue;
            }
            DataChannel::TileReadWrite w(&written, n, DataChannel::kQuickCheck);
            float* p = w.pixels<float>();
            for (int i = 0; i < Tile::kElements; ++i)
                p[i] = float((i * 31 + int(n)) % 101);
        }
        shared = written;
    }
};

// makeWalk() gives each band its own walk (and accessor).
template <class MakeWalk>
void overBands(const DataChannel& c, MakeWalk makeWalk) {
    parallelFor(0, c.tileRows(), [&](std::uint32_t a, std::uint32_t b) {
        auto walk = makeWalk();
        float sum = 0;
        for (int pass = 0; pass < kPasses; ++pass)
            for (std::uint32_t row = a; row < b; ++row)
                for (std::uint32_t col = 0; col < c.tilesPerRow(); ++col)
                    sum += walk(row * c.tilesPerRow() + col);
        benchmark::DoNotOptimize(sum);
    });
}

void run(benchmark::State& state, const std::string& label, std::uint32_t threads) {
    static Channels channels;
    const DataChannel& c = channels.shared;
    ParallelThreadCap cap(threads);
    timeAgainstBaseline(
        state, label, "counted", "x_counted", [] {},
        [&] {
            overBands(c, [&c] {
                return [&c, reader = DataChannel::TileReadOnly(&c)](std::uint32_t n) mutable {
                    reader.switchTo(n);
                    return reader.pixels<float>()[0];
                };
            });
        },
        [&] {
            overBands(c, [&c] {
                return [&c](std::uint32_t n) {
                    DataChannel::TileRunReader run(&c);
                    return reinterpret_cast<const float*>(run.tile(n, 1)->data())[0];
                };
            });
        });
}

} // namespace

#define ZELVO_TILE_BENCH(name, threads)                                                                   \
    static void BM_##name(benchmark::State& state) { run(state, #name, threads); }                        \
    BENCHMARK(BM_##name)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3)

ZELVO_TILE_BENCH(switch_t1, 1);
ZELVO_TILE_BENCH(switch_t8, 8);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "single-tile reader",
                         "one tile at a time through a run reader, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight) + " f32, " + std::to_string(kPasses) + " passes");
}
