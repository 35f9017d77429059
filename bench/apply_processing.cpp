// The two-input apply engine over 6000 x 4000 channels with an operator that
// copies its first input, against memcpy of the destination's bytes measured
// in the same iterations (counter "x_memcpy" and the summary at the end).
//
// Placements: both inputs on the destination's grid (one piece per tile), the
// first at (16, 16) (four pieces per tile) and at (8, 0) (two pieces per
// tile), and a mostly uniform first input on the grid, where the operator's
// copy answer lets whole tiles be shared or made constant instead of copied.
// The engine runs on the calling thread.

#include "processing/ApplyProcessing.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kSide = 64;

// dst = in1; a uniform first input is answered "copy input 1".
class CopyFirst : public BaseDataProcessing {
public:
    explicit CopyFirst(ChannelType type) : m_type(type), m_size(std::size_t(elementSize(type))) {}
    int channelType(unsigned i) const override { return i < 3 ? m_type : 0; }
    int prepare2(const void* in1, const void*) override { return in1 ? 1 : 0; }
    void process2(void* dst, const void* in1, const void*, const int* size, unsigned) override {
        const std::size_t row = std::size_t(size[0]) * m_size;
        const std::size_t stride = std::size_t(kSide) * m_size;
        auto* d = static_cast<unsigned char*>(dst);
        const auto* s = static_cast<const unsigned char*>(in1);
        for (int y = 0; y < size[1]; ++y, d += stride, s += stride)
            std::memcpy(d, s, row);
    }

private:
    ChannelType m_type;
    std::size_t m_size;
};

enum class Input { Varied, MostlyUniform };

void run(benchmark::State& state, const std::string& label, ChannelType type, IPoint offset, Input input) {
    const std::size_t es = std::size_t(elementSize(type));
    const std::size_t bytes = std::size_t(kWidth) * kHeight * es;
    const std::uint32_t stride = std::uint32_t(kWidth * es);
    Block buffer = allocate(bytes);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);

    DataChannel in1(kWidth, kHeight, type), in2(kWidth, kHeight, type);
    setData(in1, in1.rect(), buffer.get(), stride);
    setData(in2, in2.rect(), buffer.get(), stride);
    if (input == Input::MostlyUniform) {
        // Nine tiles in ten uniform, every tenth left varied.
        const unsigned char value[4] = {7, 7, 7, 7};
        for (std::uint32_t n = 0; n < in1.tileCount(); ++n)
            if (n % 10 != 0)
                in1.fillTile(n, value);
    }
    DataChannel dst(kWidth, kHeight, type);
    setData(dst, dst.rect(), buffer.get(), stride); // private tiles

    CopyFirst op(type);
    timeAgainstMemcpy(state, label, bytes, [&] {
        ProcessingTarget target;
        target.channel = &dst;
        target.region = Detail::RectRegion(dst.rect());
        applyProcessing(op, target, ProcessingSource{&in1, offset}, ProcessingSource{&in2, IPoint()}, nullptr);
    });
}

} // namespace

#define ZELVO_APPLY_BENCH(name, type, x, y, input)                                                                     \
    void name(benchmark::State& state) {                                                                               \
        run(state, #name, type, IPoint(x, y), input);                                                                  \
    }                                                                                                                  \
    BENCHMARK(name)->UseManualTime()->Unit(benchmark::kMillisecond)

ZELVO_APPLY_BENCH(Copy2_U8_at_0_0, kTypeU8, 0, 0, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_U8_at_16_16, kTypeU8, 16, 16, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_U8_at_8_0, kTypeU8, 8, 0, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_U8_mostly_uniform, kTypeU8, 0, 0, Input::MostlyUniform);
ZELVO_APPLY_BENCH(Copy2_F32_at_0_0, kTypeF32, 0, 0, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_F32_at_16_16, kTypeF32, 16, 16, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_F32_at_8_0, kTypeF32, 8, 0, Input::Varied);
ZELVO_APPLY_BENCH(Copy2_F32_mostly_uniform, kTypeF32, 0, 0, Input::MostlyUniform);

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv, "operation",
                         "memcpy of the destination's bytes, " + std::to_string(kWidth) + " x " +
                             std::to_string(kHeight));
}
