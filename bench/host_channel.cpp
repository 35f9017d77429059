// The worker's write-back and load of a 5312 x 2988 RGB image through the
// glue and the real channel: a host peer of the test host serves the
// rectangle requests on a thread of this process, the glue asks for each
// holder and sends it back as the worker does. The transfer on up to eight
// of the pool's threads is timed against the same transfer on one thread,
// in the same rounds (counter "x_one_thread": eight threads / one).
//
//   put_rgb8     three 8-bit channels into the host's 8-bit RGB
//   put_rgb16    three 16-bit channels into the host's 16-bit RGB (0..32768)
//   load_rgb16   the three 16-bit planes of the host into channels

#include "BenchSupport.h"

#include "RPC/GlueAPI.h"
#include "RPC/HostServices.h"
#include "RPC/RpcSlaveBroker.h"
#include "base/JobsPool.h"
#include "pixel/DataChannel.h"
#include "testhost/HostPeer.h"
#include "testhost/TestMaster.h"

#include <QLoggingCategory>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoBench;

constexpr int kWidth = 5312;
constexpr int kHeight = 2988;
const ChannelId kIds[] = {kChannelRed, kChannelGreen, kChannelBlue};

// The channel, its peer serving on a thread and the glue's record of an RGB
// document of the mode.
class Channel {
public:
    Channel(std::int16_t mode, int bytesPerSample) {
        ::setenv("ZELVO_NONINTERACTIVE", "1", 1);
        Glue::resetGlueState();
        RPC::RpcSlaveBroker::setHostId(0);
        m_master = std::make_unique<TestHost::TestMaster>();
        if (!RPC::RpcSlaveBroker::initBroker(m_master->path().c_str()))
            std::abort();
        m_peer = std::make_unique<TestHost::HostPeer>(*m_master);
        TestHost::HostImage image(kWidth, kHeight, 3, bytesPerSample);
        fillVaried(image.bytes.data(), bytesPerSample == 1 ? kTypeU8 : kTypeU16,
                   image.bytes.size() / std::size_t(bytesPerSample));
        if (bytesPerSample == 2) {
            for (std::size_t i = 0; i < image.bytes.size(); i += 2)
                image.bytes[i + 1] &= 0x7F;  // within the host's 0..32768
        }
        m_peer->setInput(image);
        m_peer->setOutput(image);
        m_peer->start();
        RPC::PackedFilterRecord p = RPC::makeRecord<RPC::PackedFilterRecord>();
        p.imageWidth = p.wholeWidth = kWidth;
        p.imageHeight = p.wholeHeight = kHeight;
        p.planes = 3;
        p.imageMode = mode;
        p.filterRect = RPC::PackedRect{0, 0, kHeight, kWidth};
        p.hasResourceProcs = p.hasHandleProcs = p.hasAdvanceState = p.hasColorServices = 1;
        p.hasPropertyProcs = p.hasBasicSuite = 1;
        Glue::initFilterRecord(p);
    }
    ~Channel() {
        m_peer->stop();
        m_peer.reset();
        RPC::RpcSlaveBroker::doneBroker();
        m_master.reset();
        Glue::resetGlueState();
    }

private:
    std::unique_ptr<TestHost::TestMaster> m_master;
    std::unique_ptr<TestHost::HostPeer> m_peer;
};

DataChannel variedChannel(ChannelType type, unsigned seed) {
    DataChannel c(kWidth, kHeight, type);
    const std::size_t size = std::size_t(elementSize(type));
    Block buffer = allocate(std::size_t(kWidth) * kHeight * size);
    fillVaried(buffer.get(), type, std::size_t(kWidth) * kHeight);
    buffer.get()[seed] ^= 1;
    setData(c, c.rect(), buffer.get(), std::uint32_t(kWidth * size));
    return c;
}

void put(benchmark::State& state, const std::string& label, std::int16_t mode, int bytesPerSample,
         ChannelType type) {
    const Channel channel(mode, bytesPerSample);
    std::vector<DataChannel> channels;
    for (unsigned i = 0; i < 3; ++i)
        channels.push_back(variedChannel(type, i));
    const auto putAll = [&](std::uint32_t threads) {
        const ParallelThreadCap cap(threads);
        for (int i = 0; i < 3; ++i) {
            if (!putChannel(channels[std::size_t(i)], kIds[i], hostImageRect()))
                std::abort();
        }
        if (!Glue::saveOutRectData(true))
            std::abort();
    };
    timeAgainstBaseline(state, label, "one thread", "x_one_thread", [] {}, [&] { putAll(8); }, [&] { putAll(1); });
}

void load(benchmark::State& state, const std::string& label) {
    const Channel channel(PI::ModeRGB48, 2);
    const auto loadAll = [&](std::uint32_t threads) {
        const ParallelThreadCap cap(threads);
        for (ChannelId id : kIds) {
            DataChannel c(1, 1, kTypeU16);
            if (!loadPlane(c, id, hostImageRect()))
                std::abort();
        }
    };
    timeAgainstBaseline(state, label, "one thread", "x_one_thread", [] {}, [&] { loadAll(8); }, [&] { loadAll(1); });
}

} // namespace

int main(int argc, char** argv) {
    // The transfer's debug lines stay off.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    benchmark::RegisterBenchmark("put_rgb8", [](benchmark::State& s) {
        put(s, "put_rgb8", PI::ModeRGBColor, 1, kTypeU8);
    })->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("put_rgb16", [](benchmark::State& s) {
        put(s, "put_rgb16", PI::ModeRGB48, 2, kTypeU16);
    })->UseManualTime()->Iterations(1);
    benchmark::RegisterBenchmark("load_rgb16", [](benchmark::State& s) { load(s, "load_rgb16"); })
        ->UseManualTime()
        ->Iterations(1);
    return runBenchmarks(argc, argv, "transfer (8 threads v 1)", "medians, alternating");
}
