// Interleaved transfers of a 6000 x 4000 RGBA plane in u8, u16 and f32: tGetData
// into and tSetData from a buffer whose components have the plane's type
// ("same") or another one ("other": u8 <-> u16, u16 <-> f32, f32 <-> u8), on
// the calling thread alone and over the worker pool, against memcpy of the
// bytes of the larger side measured in the same iterations. The counter
// "x_memcpy" and the summary printed at the end give transfer time / memcpy
// time.
//
// The larger side: a transfer between f32 planes and a u8 buffer reads or
// writes the plane's four bytes a sample whatever the buffer holds, so memory
// speed for it is a memcpy of the plane's bytes, not of the buffer's quarter
// of them. u8 -> u16 and u16 -> f32 buffers are already the larger side.

#include "pixel/InterleavedTransfer.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"
#include "pixel/PixelPlane.h"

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
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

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
    const std::size_t planeBytes = std::size_t(kWidth) * kHeight * 4 * std::size_t(elementSize(planeType));
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), bufferType, std::size_t(kWidth) * kHeight * 4);

    PixelPlane plane(kRGBA, planeType, QSize(kWidth, kHeight));
    // Private, varied tiles in every channel.
    tSetData(plane, plane.rect(), buffer.get(), 0, format);
    const std::uint32_t threads = pool ? 0 : 1;

    timeAgainstMemcpy(state, label, std::max(bytes, planeBytes), [&] {
        if (get)
            tGetDataCapped(plane, plane.rect(), buffer.get(), 0, format, threads);
        else
            tSetDataCapped(plane, plane.rect(), buffer.get(), 0, format, threads);
    });
    benchmark::DoNotOptimize(buffer.get()[bytes - 1]);
}

} // namespace

int main(int argc, char** argv) {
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
    return runBenchmarks(argc, argv, "transfer",
                         "memcpy of the larger side's bytes, RGBA " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight) + "; pool: " + std::to_string(processingWorkerCount()) +
                             " threads");
}
