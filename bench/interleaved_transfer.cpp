// Interleaved transfers of a 6000 x 4000 RGBA plane in u8, u16 and f32: tGetData
// into and tSetData from a buffer whose components have the plane's type
// ("same") or another one ("other": u8 <-> u16, u16 <-> f32, f32 <-> u8), on
// the calling thread alone and over the worker pool, against memcpy of the
// buffer's bytes measured in the same iterations. The counter "x_memcpy" and
// the summary printed at the end give transfer time / memcpy time.

#include "pixel/InterleavedTransfer.h"
#include "pixel/JobsPool.h"
#include "pixel/PixelFormat.h"
#include "pixel/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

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

// Varied samples of the type (no uniform tiles), floats within 0..1.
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

ChannelType otherType(ChannelType t) {
    switch (t) {
    case kTypeU8: return kTypeU16;
    case kTypeU16: return kTypeF32;
    default: return kTypeU8;
    }
}

const char* typeName(ChannelType t) {
    switch (t) {
    case kTypeU8: return "U8";
    case kTypeU16: return "U16";
    default: return "F32";
    }
}

void run(benchmark::State& state, const std::string& label, bool get, ChannelType planeType, ChannelType bufferType,
         bool pool) {
    const PixelFormat format(kRGBA, bufferType);
    const std::size_t bytes = std::size_t(kWidth) * kHeight * format.pixelSize();
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), bufferType, std::size_t(kWidth) * kHeight * 4);
    Block copyTo = allocate(bytes);

    PixelPlane plane(kRGBA, planeType, QSize(kWidth, kHeight));
    // Private, varied tiles in every channel.
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    const std::uint32_t threads = pool ? 0 : 1;

    double opSeconds = 0, copySeconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (get)
            tGetDataCapped(plane, plane.rect(), buffer.get(), 0, format, threads);
        else
            tSetDataCapped(plane, plane.rect(), buffer.get(), 0, format, threads);
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        std::memcpy(copyTo.get(), buffer.get(), bytes);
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

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const bool get : {true, false})
        for (const ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
            for (const bool same : {true, false})
                for (const bool pool : {false, true}) {
                    const ChannelType bufferType = same ? type : otherType(type);
                    const std::string label = std::string(get ? "Get" : "Set") + "_" + typeName(type) + "_" +
                                              (same ? "same" : std::string("to_") + typeName(bufferType)) + "_" +
                                              (pool ? "pool" : "single");
                    benchmark::RegisterBenchmark(label.c_str(),
                                                 [=](benchmark::State& s) {
                                                     run(s, label, get, type, bufferType, pool);
                                                 })
                        ->UseManualTime()
                        ->Unit(benchmark::kMillisecond);
                }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\n%-24s %10s %10s %8s   (memcpy of the buffer's bytes, RGBA %d x %d; pool: %u threads)\n",
                "transfer", "ms", "memcpy ms", "ratio", kWidth, kHeight, unsigned(processingWorkerCount()));
    for (const auto& kv : timings())
        std::printf("%-24s %10.2f %10.2f %8.2f\n", kv.first.c_str(), kv.second.opMs, kv.second.memcpyMs,
                    kv.second.opMs / kv.second.memcpyMs);
    return 0;
}
