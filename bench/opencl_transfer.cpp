// Transfers of a 6000 x 4000 channel into an OpenCL plane buffer and back
// (through the 8 MiB host copy, in bands of 64-row tiles), 8-bit and float,
// against memcpy of the channel's bytes measured in the same iterations.

#include "GPGPU/OpenCLhelpers.h"
#include "pixel/DataChannel.h"

#include "BenchSupport.h"
#include "OpenCLBenchSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::GPGPU;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

bool g_ready = false;

void run(benchmark::State& state, const char* label, ChannelType type, bool toDevice) {
    if (!g_ready) {
        state.SkipWithError("no OpenCL device");
        return;
    }
    const std::size_t bytes = std::size_t(kWidth) * kHeight * std::size_t(elementSize(type));
    DataChannel channel(kWidth, kHeight, type);
    {
        Block data = allocate(bytes);
        fillVaried(data.get(), type, std::size_t(kWidth) * kHeight);
        setData(channel, channel.rect(), data.get(), std::uint32_t(kWidth * elementSize(type)));
    }
    OpenCLlayout& layout = OpenCLlayout::instance();
    OCLPlaneBuffer buffer;
    buffer.setFormat(layout.context(), layout.queue(), CL_MEM_READ_WRITE, unsigned(elementSize(type)), 16, 1);
    if (!buffer.allocate(IPoint(0, 0), IPoint(kWidth, kHeight))) {
        state.SkipWithError("no device memory");
        return;
    }
    const IRect rect(0, 0, kWidth, kHeight);
    buffer.writeChannel(layout.queue(), channel, rect, IPoint(0, 0), 0);
    DataChannel back(kWidth, kHeight, type);
    timeAgainstMemcpy(state, label, bytes, [&] {
        const bool ok = toDevice ? buffer.writeChannel(layout.queue(), channel, rect, IPoint(0, 0), 0)
                                 : buffer.readChannel(layout.queue(), back, rect, IPoint(0, 0), 0);
        if (!ok) state.SkipWithError("transfer failed");
    });
}

#define ZELVO_TRANSFER_BENCH(name, type, toDevice)                                 \
    void name(benchmark::State& state) { run(state, #name, type, toDevice); }      \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_TRANSFER_BENCH(Write_U8, kTypeU8, true);
ZELVO_TRANSFER_BENCH(Read_U8, kTypeU8, false);
ZELVO_TRANSFER_BENCH(Write_F32, kTypeF32, true);
ZELVO_TRANSFER_BENCH(Read_F32, kTypeF32, false);

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir folder;
    g_ready = startOpenCL(folder);
    return runBenchmarks(argc, argv, "transfer",
                         "memcpy of the channel's bytes, " + std::to_string(kWidth) + " x " + std::to_string(kHeight));
}
