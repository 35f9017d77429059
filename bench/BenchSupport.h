#pragma once
// What every benchmark here shares: aligned buffers, varied sample data, and
// timing an operation against memcpy of the same bytes in the same iterations.
// Each benchmark gets the counter "x_memcpy" (operation time / memcpy time),
// and the program prints a summary of all ratios at the end.

#include "pixel/base/ChannelTypes.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace ZelvoBench {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// A zeroed, 64-byte aligned buffer.
inline Block allocate(std::size_t bytes) {
    void* p = std::aligned_alloc(64, (bytes + 63) / 64 * 64);
    if (!p)
        std::abort();
    std::memset(p, 0, bytes);
    return Block(static_cast<unsigned char*>(p));
}

// Varied samples of the type (no uniform tiles), floats within 0..1.
inline void fillVaried(unsigned char* p, Zelvo::DataStorage::ChannelType type, std::size_t count) {
    using namespace Zelvo::DataStorage;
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

struct Timing {
    double opMs;
    double memcpyMs;
};

// The last measurement of each benchmark, for the summary.
inline std::map<std::string, Timing>& timings() {
    static std::map<std::string, Timing> t;
    return t;
}

// Times op() and then a memcpy of copyBytes in every iteration; the
// iteration's reported time is the operation's alone. prepare() runs
// untimed before op() in every iteration, for operations that consume what
// they work on.
template <class Prepare, class Op>
void timeAgainstMemcpy(benchmark::State& state, const std::string& label, std::size_t copyBytes, Prepare&& prepare,
                       Op&& op) {
    Block copyFrom = allocate(copyBytes);
    Block copyTo = allocate(copyBytes);
    double opSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        prepare();
        const auto t0 = std::chrono::steady_clock::now();
        op();
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copyTo.get(), copyFrom.get(), copyBytes);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(t1 - t0).count();
        opSeconds += seconds;
        copySeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(seconds);
    }
    benchmark::DoNotOptimize(copyTo.get()[copyBytes - 1]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copyBytes));
    state.counters["x_memcpy"] = opSeconds / copySeconds;
    const double n = static_cast<double>(state.iterations());
    timings()[label] = Timing{1e3 * opSeconds / n, 1e3 * copySeconds / n};
}

// The same without a preparation.
template <class Op>
void timeAgainstMemcpy(benchmark::State& state, const std::string& label, std::size_t copyBytes, Op&& op) {
    timeAgainstMemcpy(state, label, copyBytes, [] {}, std::forward<Op>(op));
}

// Runs the registered benchmarks and prints the summary table.
inline int runBenchmarks(int argc, char** argv, const char* column, const std::string& baselineNote) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-24s %10s %10s %8s   (%s)\n", column, "ms", "memcpy ms", "ratio", baselineNote.c_str());
    for (const auto& kv : timings())
        std::printf("%-24s %10.2f %10.2f %8.2f\n", kv.first.c_str(), kv.second.opMs, kv.second.memcpyMs,
                    kv.second.opMs / kv.second.memcpyMs);
    return 0;
}

} // namespace ZelvoBench
