// Sample conversion throughput over 24 million samples, against memcpy of the
// same samples' float buffer (24 million x 4 bytes, the wider side of every
// pair) measured in the same iterations. The counter "x_memcpy" and the
// summary printed at the end give conversion time / memcpy time.

#include "base/SampleConversion.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr std::size_t kSamples = 24u * 1000u * 1000u;
constexpr int kTile = 4096;

template <class T> constexpr int typeOf();
template <> constexpr int typeOf<std::uint8_t>() { return kTypeU8; }
template <> constexpr int typeOf<std::uint16_t>() { return kTypeU16; }
template <> constexpr int typeOf<float>() { return kTypeF32; }

template <class S>
void fillSource(unsigned char* p) {
    S* s = reinterpret_cast<S*>(p);
    for (std::size_t i = 0; i < kSamples; ++i) {
        if constexpr (std::is_same<S, float>::value)
            s[i] = static_cast<float>(i % 1000) / 999.0f;
        else
            s[i] = static_cast<S>(i * 2654435761u);
    }
}

// tiles = false: one call over the whole run; true: calls of one tile (4096
// samples), the way channels convert.
template <class D, class S>
void runConversion(benchmark::State& state, const char* label, bool tiles) {
    Block src = allocate(kSamples * sizeof(S));
    Block dst = allocate(kSamples * sizeof(D));
    constexpr std::size_t copyBytes = kSamples * sizeof(float);
    fillSource<S>(src.get());

    timeAgainstMemcpy(state, label, copyBytes, [&] {
        if (tiles) {
            for (std::size_t i = 0; i < kSamples; i += kTile) {
                const int n = static_cast<int>(std::min<std::size_t>(kTile, kSamples - i));
                convertMemory(dst.get() + i * sizeof(D), src.get() + i * sizeof(S), typeOf<D>(), typeOf<S>(), n);
            }
        } else {
            convertMemory(dst.get(), src.get(), typeOf<D>(), typeOf<S>(), static_cast<int>(kSamples));
        }
    });
    benchmark::DoNotOptimize(dst.get()[kSamples * sizeof(D) - 1]);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSamples));
}

} // namespace

using u8 = std::uint8_t;
using u16 = std::uint16_t;

#define ZELVO_CONVERSION_BENCH(name, D, S, tiles)                                             \
    void name(benchmark::State& state) { runConversion<D, S>(state, #name, tiles); }          \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_CONVERSION_BENCH(U8ToF32_run, float, u8, false);
ZELVO_CONVERSION_BENCH(F32ToU8_run, u8, float, false);
ZELVO_CONVERSION_BENCH(U16ToF32_run, float, u16, false);
ZELVO_CONVERSION_BENCH(F32ToU16_run, u16, float, false);
ZELVO_CONVERSION_BENCH(U8ToF32_tiles, float, u8, true);
ZELVO_CONVERSION_BENCH(F32ToU8_tiles, u8, float, true);
ZELVO_CONVERSION_BENCH(U16ToF32_tiles, float, u16, true);
ZELVO_CONVERSION_BENCH(F32ToU16_tiles, u16, float, true);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "conversion",
                         "memcpy of " + std::to_string(kSamples * sizeof(float)) + " bytes, the float side");
}
