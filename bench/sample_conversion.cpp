// Sample conversion throughput over 24 million samples, against memcpy of the
// same samples' float buffer (24 million x 4 bytes, the wider side of every
// pair) measured in the same iterations. The counter "x_memcpy" and the
// summary printed at the end give conversion time / memcpy time.

#include "pixel/SampleConversion.h"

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

namespace {

constexpr std::size_t kSamples = 24u * 1000u * 1000u;
constexpr int kTile = 4096;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

struct Timing {
    double conversionMs;
    double memcpyMs;
};
// The last (final) measurement of each benchmark, for the summary.
std::map<std::string, Timing>& timings() {
    static std::map<std::string, Timing> t;
    return t;
}

Block allocate(std::size_t bytes) {
    void* p = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (!p) std::abort();
    std::memset(p, 0, bytes);
    return Block(static_cast<unsigned char*>(p));
}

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
    Block copyFrom = allocate(copyBytes);
    Block copyTo = allocate(copyBytes);
    fillSource<S>(src.get());
    const std::size_t dstBytes = kSamples * sizeof(D);

    double convSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (tiles) {
            for (std::size_t i = 0; i < kSamples; i += kTile) {
                const int n = static_cast<int>(std::min<std::size_t>(kTile, kSamples - i));
                convertMemory(dst.get() + i * sizeof(D), src.get() + i * sizeof(S), typeOf<D>(), typeOf<S>(), n);
            }
        } else {
            convertMemory(dst.get(), src.get(), typeOf<D>(), typeOf<S>(), static_cast<int>(kSamples));
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copyTo.get(), copyFrom.get(), copyBytes);
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        const double conv = std::chrono::duration<double>(t1 - t0).count();
        convSeconds += conv;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(conv);
    }
    benchmark::DoNotOptimize(dst.get()[kSamples * sizeof(D) - 1]);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kSamples));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dstBytes));
    state.counters["x_memcpy"] = convSeconds / copySeconds;
    const double n = static_cast<double>(state.iterations());
    timings()[label] = Timing{1e3 * convSeconds / n, 1e3 * copySeconds / n};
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-16s %12s %12s %8s   (memcpy of %zu bytes)\n", "conversion", "ms", "memcpy ms", "ratio",
                kSamples * sizeof(float));
    for (const auto& kv : timings())
        std::printf("%-16s %12.2f %12.2f %8.2f\n", kv.first.c_str(), kv.second.conversionMs, kv.second.memcpyMs,
                    kv.second.conversionMs / kv.second.memcpyMs);
    return 0;
}
