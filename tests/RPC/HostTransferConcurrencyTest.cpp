// Channels put into the host's image and planes loaded from it through a
// small channel, so that every plane takes several holders and the tiles of
// each holder are converted together on the pool: one thread and eight send
// the same messages and give the same samples, the samples each tile's rows
// give converted on their own (inks inverted), and the 16-bit write-back keeps
// its known bits over every 16-bit value.

#include "GlueTestSupport.h"

#include "RPC/HostServices.h"

#include "base/JobsPool.h"
#include "pixel/DataChannel.h"

#include <cmath>
#include <limits>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using namespace Zelvo::DataStorage;
using Zelvo::TestHost::ChannelOptions;
using Zelvo::TestHost::HostImage;

namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 230;  // 69000 pixels: every 16-bit value and more
constexpr std::uint32_t kSmallChannel = 16384;

struct Case {
    const char* name;
    std::int16_t mode;
    int planes;
    int hostBytes;
    ChannelType hostType;
    ChannelType channelType;
    ChannelId id;
};

const Case kCases[] = {
    {"Rgb48FromU16", PI::ModeRGB48, 3, 2, kTypeU16, kTypeU16, kChannelGreen},
    {"Rgb48FromF32", PI::ModeRGB48, 3, 2, kTypeU16, kTypeF32, kChannelBlue},
    {"Cmyk64FromU16Ink", PI::ModeCMYK64, 4, 2, kTypeU16, kTypeU16, kChannelMagenta},
    {"Rgb8FromF32", PI::ModeRGBColor, 3, 1, kTypeU8, kTypeF32, kChannelRed},
    {"Rgb8FromU16", PI::ModeRGBColor, 3, 1, kTypeU8, kTypeU16, kChannelGreen},
    {"Cmyk8FromU8Ink", PI::ModeCMYKColor, 4, 1, kTypeU8, kTypeU8, kChannelBlack},
    {"Rgb96FromU8", PI::ModeRGB96, 3, 4, kTypeF32, kTypeU8, kChannelRed},
};

std::uint64_t fnv1a(const unsigned char* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::size_t i = 0; i < n; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Sample i of a channel of the type: every 16-bit (and 8-bit) value in turn;
// floats below 0, above 1, exact halves of the 8-bit steps, NaN.
void channelSample(ChannelType type, std::size_t i, unsigned char* out) {
    if (type == kTypeU8) {
        out[0] = static_cast<unsigned char>(i * 7);
    } else if (type == kTypeU16) {
        const std::uint16_t v = static_cast<std::uint16_t>(i * 40503u);
        std::memcpy(out, &v, 2);
    } else {
        float f;
        switch (i % 5) {
        case 0: f = float(i % 1300) / 1000.0f - 0.1f; break;
        case 1: f = (float(i % 255) + 0.5f) / 255.0f; break;
        case 2: f = std::numeric_limits<float>::quiet_NaN(); break;
        case 3: f = float(i % 65536) / 65535.0f; break;
        default: f = -float(i % 3); break;
        }
        std::memcpy(out, &f, 4);
    }
}

DataChannel patternChannel(ChannelType type) {
    DataChannel channel(kWidth, kHeight, type);
    const std::size_t size = std::size_t(elementSize(type));
    std::vector<unsigned char> bytes(std::size_t(kWidth) * kHeight * size);
    for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i)
        channelSample(type, i, &bytes[i * size]);
    setData(channel, channel.rect(), bytes.data(), std::uint32_t(kWidth * size));
    return channel;
}

// A host plane of the case's samples: channel bytes become host rows,
// each tile's part of a row on its own (rows of at most 64 samples, as the
// tile walk hands them over).
std::vector<unsigned char> expectedHostPlane(const Case& c, const DataChannel& channel) {
    const std::vector<unsigned char> pixels = pixelsOf(channel);
    const std::size_t in = channel.elementSize();
    const std::size_t out = std::size_t(c.hostBytes);
    std::vector<unsigned char> plane(std::size_t(kWidth) * kHeight * out);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 64) {
            const int n = std::min(64, kWidth - x);
            const std::size_t at = std::size_t(y) * kWidth + std::size_t(x);
            unsigned char* row = &plane[at * out];
            EXPECT_TRUE(rowToHost(row, &pixels[at * in], c.hostType, c.channelType, n));
            if (isInk(c.id))
                invertHostRow(row, c.hostType, n);
        }
    }
    return plane;
}

std::vector<unsigned char> expectedChannel(const Case& c, const HostImage& host, int plane) {
    const std::size_t out = std::size_t(elementSize(c.channelType));
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * out);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 64) {
            const int n = std::min(64, kWidth - x);
            unsigned char* row = &pixels[(std::size_t(y) * kWidth + std::size_t(x)) * out];
            EXPECT_TRUE(rowFromHost(row, host.sample(plane, x, y), c.channelType, c.hostType, n));
            if (isInk(c.id))
                invertRow(row, c.channelType, n);
        }
    }
    return pixels;
}

std::vector<unsigned char> planeOf(const HostImage& image, int plane) {
    const std::size_t n = std::size_t(image.width) * image.height * image.bytesPerSample;
    const unsigned char* first = image.sample(plane, 0, 0);
    return std::vector<unsigned char>(first, first + n);
}

class HostTransferConcurrency : public GlueChannelTest, public ::testing::WithParamInterface<Case> {
protected:
    void open(const Case& c) {
        ChannelOptions options;
        options.maxDataSize = kSmallChannel;
        openChannel(options);
        HostImage input(kWidth, kHeight, c.planes, c.hostBytes);
        input.fillPattern(91);
        // Host samples within the host's ranges.
        for (int p = 0; p < c.planes; ++p)
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::uint32_t v = input.value(p, x, y);
                    if (c.hostBytes == 2)
                        input.setValue(p, x, y, v % 32769);
                    else if (c.hostBytes == 4) {
                        const float f = float(v % 1025) / 1024.0f;
                        std::uint32_t bits;
                        std::memcpy(&bits, &f, 4);
                        input.setValue(p, x, y, bits);
                    }
                }
        m_input = input;
        peer_->setInput(input);
        initFilterRecord(packedRecord(kWidth, kHeight, c.mode, std::int16_t(c.planes)));
    }

    HostImage m_input;
};

class HostTransferConcurrencyBits : public GlueChannelTest {};

} // namespace

TEST_P(HostTransferConcurrency, OneAndEightThreadsPutAndLoadTheSameSamples) {
    const Case& c = GetParam();
    open(c);
    const DataChannel channel = patternChannel(c.channelType);
    const int plane = hostPlaneIndex(c.id, false);
    const std::vector<unsigned char> wanted = expectedHostPlane(c, channel);

    std::vector<unsigned char> written[2];
    std::vector<std::uint32_t> putMessages[2];
    std::vector<unsigned char> loaded[2];
    std::vector<std::uint32_t> loadMessages[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "1 thread" : "8 threads");
        const ParallelThreadCap cap(run == 0 ? 1 : 8);
        peer_->setOutput(HostImage(kWidth, kHeight, c.planes, c.hostBytes));
        peer_->clearRequests();
        ASSERT_TRUE(putChannel(channel, c.id, hostImageRect()));
        ASSERT_TRUE(saveOutRectData(true));
        EXPECT_EQ(peer_->error(), "");
        putMessages[run] = peer_->ids();
        const HostImage output = peer_->output();
        written[run] = planeOf(output, plane);
        // The other planes keep what the host had there (zeros).
        for (int p = 0; p < c.planes; ++p) {
            if (p != plane) {
                EXPECT_TRUE(planeOf(output, p) == std::vector<unsigned char>(planeOf(output, p).size(), 0))
                    << "plane " << p;
            }
        }

        peer_->clearRequests();
        DataChannel back(1, 1, c.channelType);
        ASSERT_TRUE(loadPlane(back, c.id, hostImageRect()));
        loadMessages[run] = peer_->ids();
        loaded[run] = pixelsOf(back);
    }
    // Several holders per plane, each asked for and sent once.
    EXPECT_GT(std::count(putMessages[0].begin(), putMessages[0].end(), std::uint32_t(S2M_SetRectData)), 3);
    EXPECT_EQ(putMessages[0], putMessages[1]);
    EXPECT_EQ(loadMessages[0], loadMessages[1]);
    EXPECT_TRUE(written[0] == wanted);
    EXPECT_TRUE(written[1] == wanted);
    const std::vector<unsigned char> read = expectedChannel(c, m_input, hostPlaneIndex(c.id, true));
    EXPECT_TRUE(loaded[0] == read);
    EXPECT_TRUE(loaded[1] == read);
}

INSTANTIATE_TEST_SUITE_P(Modes, HostTransferConcurrency, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The 16-bit write-back of every 16-bit value and of floats around the
// host's range, as the host receives them: known bits, whatever the threads.
TEST_F(HostTransferConcurrencyBits, SixteenBitWriteBackKeepsItsBits) {
    struct Known {
        ChannelType type;
        ChannelId id;
        std::uint64_t hash;
    };
    const Known known[] = {
        {kTypeU16, kChannelGreen, 0xb29920b4abf471a3ull},
        {kTypeU16, kChannelCyan, 0x98db8ff1a75cc1fbull},
        {kTypeF32, kChannelBlue, 0xe45fe08a29312e01ull},
    };
    for (const Known& k : known) {
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(testing::Message() << "type " << k.type << " id " << k.id << " threads " << threads);
            const ParallelThreadCap cap(threads);
            ChannelOptions options;
            options.maxDataSize = kSmallChannel;
            openChannel(options);
            const bool cmyk = isInk(k.id);
            const int planes = cmyk ? 4 : 3;
            peer_->setOutput(HostImage(kWidth, kHeight, planes, 2));
            initFilterRecord(packedRecord(kWidth, kHeight, cmyk ? PI::ModeCMYK64 : PI::ModeRGB48,
                                          std::int16_t(planes)));
            ASSERT_TRUE(putChannel(patternChannel(k.type), k.id, hostImageRect()));
            ASSERT_TRUE(saveOutRectData(true));
            const std::vector<unsigned char> plane = planeOf(peer_->output(), hostPlaneIndex(k.id, false));
            EXPECT_EQ(fnv1a(plane.data(), plane.size()), k.hash);
            closeChannel();
            Glue::resetGlueState();
        }
    }
}
