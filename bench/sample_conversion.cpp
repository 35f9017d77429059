// Sample conversion throughput over 24 million samples, against memcpy of the
// destination's bytes measured in the same iterations. The counter
// "x_memcpy" is conversion time divided by memcpy time (1.0 = as fast as a
// plain copy of the output).

#include "pixel/SampleConversion.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Zelvo::DataStorage;

namespace {

constexpr std::size_t kSamples = 24u * 1000u * 1000u;
constexpr int kTile = 4096;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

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
void BM_Convert(benchmark::State& state, bool tiles) {
    Block src = allocate(kSamples * sizeof(S));
    Block dst = allocate(kSamples * sizeof(D));
    Block copy = allocate(kSamples * sizeof(D));
    fillSource<S>(src.get());
    const std::size_t dstBytes = kSamples * sizeof(D);

    double convSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (tiles) {
            for (std::size_t i = 0; i < kSamples; i += kTile)
                convertMemory(dst.get() + i * sizeof(D), src.get() + i * sizeof(S), typeOf<D>(), typeOf<S>(), kTile);
        } else {
            convertMemory(dst.get(), src.get(), typeOf<D>(), typeOf<S>(), static_cast<int>(kSamples));
        }
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copy.get(), dst.get(), dstBytes);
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
    std::printf("%s%s: conversion %.2f ms, memcpy of %zu bytes %.2f ms, ratio %.2f\n", state.name().c_str(),
                tiles ? " (tiles)" : "", 1e3 * convSeconds / double(state.iterations()), dstBytes,
                1e3 * copySeconds / double(state.iterations()), convSeconds / copySeconds);
}

} // namespace

BENCHMARK_CAPTURE(BM_Convert<float, std::uint8_t>, U8ToF32_run, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<std::uint8_t, float>, F32ToU8_run, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<float, std::uint16_t>, U16ToF32_run, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<std::uint16_t, float>, F32ToU16_run, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<float, std::uint8_t>, U8ToF32_tiles, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<std::uint8_t, float>, F32ToU8_tiles, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<float, std::uint16_t>, U16ToF32_tiles, true)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert<std::uint16_t, float>, F32ToU16_tiles, true)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
