#pragma once
// What every benchmark here shares: aligned buffers, varied sample data, and
// timing an operation against a baseline measured in the same iterations
// (memcpy of the same bytes, or a peer library's call), warmed up and
// repeated. Each benchmark gets a ratio counter ("x_memcpy" for memcpy:
// operation time / baseline time, medians), and the program prints a
// summary of all ratios at the end, one "summary " line per benchmark.

#include "base/ChannelTypes.h"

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
#include <utility>
#include <vector>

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

// Every measurement is warmed up once and then repeated: each benchmark
// iteration runs kRounds rounds of the operation and its baseline, taking
// turns which goes first, and keeps the minimum and the median of each.
// ZELVO_BENCH_ROUNDS (1..99) sets another number of rounds.
constexpr int kRounds = 5;

inline int rounds() {
    if (const char* text = std::getenv("ZELVO_BENCH_ROUNDS")) {
        const int n = std::atoi(text);
        if (n >= 1 && n <= 99)
            return n;
    }
    return kRounds;
}

// Seconds of the rounds of one side.
struct Samples {
    std::vector<double> seconds;

    double min() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
    double median() const {
        if (seconds.empty())
            return 0;
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : 0.5 * (sorted[n / 2 - 1] + sorted[n / 2]);
    }
};

struct Timing {
    double opMs;        // median
    double memcpyMs;    // the baseline's median (memcpy unless named)
    double opMinMs = 0;
    double baselineMinMs = 0;
    std::string baseline = "memcpy";
};

// The last measurement of each benchmark, for the summary.
inline std::map<std::string, Timing>& timings() {
    static std::map<std::string, Timing> t;
    return t;
}

// Goals: the largest ratio a benchmark is to reach, by its label. The table
// prints each beside its ratio and the summary line says whether the run
// met it.
inline std::map<std::string, double>& goals() {
    static std::map<std::string, double> g;
    return g;
}
inline void setGoal(const std::string& label, double ratio) {
    goals()[label] = ratio;
}
// " (goal <= 1.50x: met)" for a label with a goal and its ratio, else "".
inline std::string goalNote(const std::string& label, double ratio) {
    const auto it = goals().find(label);
    if (it == goals().end())
        return std::string();
    char text[64];
    std::snprintf(text, sizeof text, " (goal <= %.2fx: %s)", it->second, ratio <= it->second ? "met" : "missed");
    return text;
}

template <class F>
double secondsOf(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Median milliseconds of the project and of its peer over the rounds, the
// two taking turns which goes first.
template <class Ours, class Theirs>
std::pair<double, double> alternatingMedians(Ours&& ours, Theirs&& theirs) {
    Samples mine, peers;
    for (int r = 0; r < rounds(); ++r) {
        if (r % 2) peers.seconds.push_back(secondsOf(theirs));
        mine.seconds.push_back(secondsOf(ours));
        if (!(r % 2)) peers.seconds.push_back(secondsOf(theirs));
    }
    return {mine.median() * 1000.0, peers.median() * 1000.0};
}

// A ratio of the project's time to a peer's, measured in one run, beside the
// ratio it is meant to stay within: one "summary " line that says whether the
// goal is met.
inline void printGoalLine(const std::string& program, const std::string& what, double oursMs, double peerMs,
                          const char* peer, double goal) {
    const double ratio = peerMs > 0 ? oursMs / peerMs : 0.0;
    std::printf("summary %s: %s: %.2fx %s, goal %.2fx: %s (median %.1f ms vs %.1f ms)\n", program.c_str(),
                what.c_str(), ratio, peer, goal, ratio <= goal ? "met" : "missed", oursMs, peerMs);
}

// Times op() against baseline() in every iteration (after one untimed
// warm-up of both); the iteration's reported time is the operation's median.
// prepare() runs untimed before every op(), for operations that consume
// what they work on. The counter `counter` holds the ratio of the medians.
template <class Prepare, class Op, class Baseline>
void timeAgainstBaseline(benchmark::State& state, const std::string& label, const std::string& baselineName,
                         const char* counter, Prepare&& prepare, Op&& op, Baseline&& baseline) {
    prepare();
    op();
    baseline();
    Samples ops, bases;
    const int n = rounds();
    for (auto _ : state) {
        Samples iteration;
        for (int r = 0; r < n; ++r) {
            const bool opFirst = (ops.seconds.size() % 2) == 0;
            if (!opFirst)
                bases.seconds.push_back(secondsOf(baseline));
            prepare();
            iteration.seconds.push_back(secondsOf(op));
            ops.seconds.push_back(iteration.seconds.back());
            if (opFirst)
                bases.seconds.push_back(secondsOf(baseline));
        }
        state.SetIterationTime(iteration.median());
    }
    const double ratio = bases.median() > 0 ? ops.median() / bases.median() : 0;
    state.counters[counter] = ratio;
    Timing t{1e3 * ops.median(), 1e3 * bases.median()};
    t.opMinMs = 1e3 * ops.min();
    t.baselineMinMs = 1e3 * bases.min();
    t.baseline = baselineName;
    timings()[label] = t;
}

// Times op() against a memcpy of copyBytes (counter "x_memcpy").
template <class Prepare, class Op>
void timeAgainstMemcpy(benchmark::State& state, const std::string& label, std::size_t copyBytes, Prepare&& prepare,
                       Op&& op) {
    Block copyFrom = allocate(copyBytes);
    Block copyTo = allocate(copyBytes);
    timeAgainstBaseline(state, label, "memcpy", "x_memcpy", std::forward<Prepare>(prepare), std::forward<Op>(op),
                        [&] { std::memcpy(copyTo.get(), copyFrom.get(), copyBytes); });
    benchmark::DoNotOptimize(copyTo.get()[copyBytes - 1]);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * copyBytes));
}

// The same without a preparation.
template <class Op>
void timeAgainstMemcpy(benchmark::State& state, const std::string& label, std::size_t copyBytes, Op&& op) {
    timeAgainstMemcpy(state, label, copyBytes, [] {}, std::forward<Op>(op));
}

// The program's name without its folder, for the summary lines.
inline std::string programName(const char* argv0) {
    const std::string path = argv0 ? argv0 : "bench";
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether a --benchmark_filter among the arguments leaves out a comparison
// named by word: any filter that does not contain it. To be asked before
// runBenchmarks, whose benchmark::Initialize takes its flags out of argv.
inline bool filterLeavesOut(int argc, char** argv, const char* word) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_filter=", 0) == 0 && a.find(word) == std::string::npos)
            return true;
    }
    return false;
}

// Runs the registered benchmarks and prints the table (medians and minima
// over the rounds) and then one line per benchmark, starting "summary ",
// with the ratio of the medians; `make bench` gathers those lines.
inline int runBenchmarks(int argc, char** argv, const char* column, const std::string& baselineNote) {
    const std::string program = programName(argc > 0 ? argv[0] : nullptr);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-28s %10s %10s %12s %12s %8s   (%d rounds; %s)\n", column, "median ms", "min ms",
                "base med ms", "base min ms", "ratio", rounds(), baselineNote.c_str());
    const auto ratioOf = [](const Timing& t) { return t.memcpyMs > 0 ? t.opMs / t.memcpyMs : 0.0; };
    for (const auto& kv : timings())
        std::printf("%-28s %10.2f %10.2f %12.2f %12.2f %8.2f  vs %s%s\n", kv.first.c_str(), kv.second.opMs,
                    kv.second.opMinMs, kv.second.memcpyMs, kv.second.baselineMinMs, ratioOf(kv.second),
                    kv.second.baseline.c_str(), goalNote(kv.first, ratioOf(kv.second)).c_str());
    for (const auto& kv : timings())
        std::printf("summary %s: %s: %.2fx %s (median %.2f ms vs %.2f ms)%s\n", program.c_str(), kv.first.c_str(),
                    ratioOf(kv.second), kv.second.baseline.c_str(), kv.second.opMs, kv.second.memcpyMs,
                    goalNote(kv.first, ratioOf(kv.second)).c_str());
    return 0;
}

} // namespace ZelvoBench
