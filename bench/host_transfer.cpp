// The host round trip of a 6000 x 4000 image: every colour channel loaded
// from the host's planes and put back, through the transfer's own tile walk
// and row conversions. The host here is an in-process record whose
// advance-state callback points the record's data at its planes, so the
// channel to the host-side module costs nothing and only the worker's side
// is timed. Each round trip is timed against a memcpy of the host's image.
//
//   rgb16        16-bit RGB into 16-bit channels (the host's 0..32768 range)
//   rgb16_float  16-bit RGB into float channels
//   rgb8_float   8-bit RGB into float channels (the row kernels' pairs)

#include "BenchSupport.h"

#include "RPC/GlueAPI.h"
#include "RPC/HostInterface.h"
#include "RPC/HostServices.h"

#include "pixel/DataChannel.h"

#include <QLoggingCategory>

#include <vector>

namespace {

using namespace Zelvo;
using namespace Zelvo::DataStorage;

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kPlanes = 3;

// The host's image, plane after plane, rows packed.
struct FakeHost {
    int bytesPerSample = 2;
    std::vector<unsigned char> in[kPlanes];
    std::vector<unsigned char> out[kPlanes];
    PI::FilterRecord record{};

    std::size_t rowBytes() const { return std::size_t(kWidth) * std::size_t(bytesPerSample); }
    std::size_t imageBytes() const { return rowBytes() * kHeight * kPlanes; }
};

FakeHost* g_host = nullptr;

unsigned char* at(std::vector<unsigned char>& plane, const PI::Rect16& r) {
    return plane.data() + std::size_t(r.top) * g_host->rowBytes() + std::size_t(r.left) * g_host->bytesPerSample;
}

PI::OSErr advanceState() {
    PI::FilterRecord& fr = g_host->record;
    fr.inData = nullptr;
    fr.outData = nullptr;
    if (fr.inRect.bottom > fr.inRect.top)
        fr.inData = at(g_host->in[fr.inLoPlane], fr.inRect);
    if (fr.outRect.bottom > fr.outRect.top)
        fr.outData = at(g_host->out[fr.outLoPlane], fr.outRect);
    return PI::NoError;
}

void setUp(FakeHost& host, std::int16_t mode, int bytesPerSample) {
    host.bytesPerSample = bytesPerSample;
    const std::size_t planeBytes = host.rowBytes() * kHeight;
    for (int p = 0; p < kPlanes; ++p) {
        host.in[p].assign(planeBytes, 0);
        host.out[p].assign(planeBytes, 0);
        const std::size_t samples = planeBytes / std::size_t(bytesPerSample);
        if (bytesPerSample == 1) {
            ZelvoBench::fillVaried(host.in[p].data(), kTypeU8, samples);
        } else {
            // The host's 16-bit samples run from 0 to 32768.
            ZelvoBench::fillVaried(host.in[p].data(), kTypeU16, samples);
            for (std::size_t i = 0; i < samples; ++i) {
                std::uint16_t v;
                std::memcpy(&v, &host.in[p][2 * i], 2);
                v = std::uint16_t(v % 32769u);
                std::memcpy(&host.in[p][2 * i], &v, 2);
            }
        }
    }
    PI::FilterRecord& fr = host.record;
    fr = PI::FilterRecord{};
    fr.imageMode = mode;
    fr.wholeSize = PI::Point16{std::int16_t(kHeight), std::int16_t(kWidth)};
    fr.advanceState = &advanceState;
    fr.inRowBytes = fr.outRowBytes = std::int32_t(host.rowBytes());
    fr.inColumnBytes = fr.outColumnBytes = bytesPerSample;
    g_host = &host;
    Glue::setCurrentFilterRecord(&fr);
}

void roundTrip(benchmark::State& state, const char* label, std::int16_t mode, int bytesPerSample,
               ChannelType channelType) {
    FakeHost host;
    setUp(host, mode, bytesPerSample);
    const IRect rect(0, 0, kWidth, kHeight);
    const ChannelId ids[kPlanes] = {kChannelRed, kChannelGreen, kChannelBlue};
    std::vector<DataChannel> channels;
    for (int p = 0; p < kPlanes; ++p)
        channels.emplace_back(kWidth, kHeight, channelType);
    ZelvoBench::timeAgainstMemcpy(state, label, host.imageBytes(), [&] {
        for (int p = 0; p < kPlanes; ++p) {
            if (!loadPlane(channels[std::size_t(p)], ids[p], rect) ||
                !putChannel(channels[std::size_t(p)], ids[p], rect))
                std::abort();
        }
    });
    // The round trip must give the host's image back where it is exact.
    if (channelType == kTypeU16 || bytesPerSample == 1)
        for (int p = 0; p < kPlanes; ++p)
            if (host.in[p] != host.out[p])
                std::abort();
    Glue::setCurrentFilterRecord(nullptr);
    g_host = nullptr;
}

void BM_Rgb16(benchmark::State& state) { roundTrip(state, "rgb16", PI::ModeRGB48, 2, kTypeU16); }
void BM_Rgb16Float(benchmark::State& state) { roundTrip(state, "rgb16_float", PI::ModeRGB48, 2, kTypeF32); }
void BM_Rgb8Float(benchmark::State& state) { roundTrip(state, "rgb8_float", PI::ModeRGBColor, 1, kTypeF32); }

BENCHMARK(BM_Rgb16)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Rgb16Float)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Rgb8Float)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    // The transfer's debug lines would dominate the timing.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\ndefault.debug=false"));
    return ZelvoBench::runBenchmarks(argc, argv, "host round trip", "6000 x 4000, 3 channels, vs memcpy of the host image");
}
