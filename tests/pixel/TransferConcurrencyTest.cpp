// Buffer transfers of channels (on up to 3 threads) and interleaved transfers
// of planes (rows of tiles, each thread taking the next free row) give the
// bytes of one thread on eight, on shared, uniform and partial tiles alike.

#include "pixel/DataChannel.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PixelPlane.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& v : b)
        v = static_cast<unsigned char>(rng());
    return b;
}

// A 16-bit channel of random samples with a uniform block of whole tiles
// and a uniform part of one tile.
DataChannel mixedChannel(int w, int h, unsigned seed) {
    DataChannel c(w, h, kTypeU16);
    const Bytes b = randomBytes(std::size_t(w) * std::size_t(h) * 2, seed);
    setData(c, c.rect(), b.data(), std::uint32_t(w) * 2u);
    const std::uint16_t flat = 4242;
    c.fill(IRect(128, 64, 384, 256), &flat);
    c.fill(IRect(10, 300, 40, 330), &flat);
    return c;
}

Bytes bytesOf(const DataChannel& c) {
    Bytes b(std::size_t(c.width()) * std::size_t(c.height()) * c.elementSize());
    getData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
    return b;
}

TEST(DataChannelTransferConcurrency, OneAndEightThreadsMoveTheSameBytes) {
    const DataChannel source = mixedChannel(1000, 700, 5);
    // Reads of a rectangle partly outside, into a buffer with a gap per row.
    const IRect rect(-30, 17, 990, 690);
    const std::uint32_t stride = std::uint32_t(rect.width()) * 2u + 6u;
    Bytes read[2];
    // Writes over shared tiles of a copy (the source keeps its own).
    const Bytes written = randomBytes(std::size_t(stride) * std::size_t(rect.height()), 6);
    Bytes after[2];
    for (int run = 0; run < 2; ++run) {
        const ParallelThreadCap cap(run == 0 ? 1 : 8);
        read[run] = randomBytes(std::size_t(stride) * std::size_t(rect.height()), 7);
        getData(source, rect, read[run].data(), stride);
        DataChannel copy = source;
        setData(copy, rect, written.data(), stride);
        after[run] = bytesOf(copy);
    }
    EXPECT_TRUE(read[0] == read[1]);
    EXPECT_TRUE(after[0] == after[1]);
    EXPECT_TRUE(bytesOf(source) == bytesOf(mixedChannel(1000, 700, 5)));
}

TEST(InterleavedTransferConcurrency, OneAndEightThreadsMoveTheSameBytes) {
    const PixelFormat::Entry planePairs[] = {{kChannelRed, kTypeU8},
                                             {kChannelGreen, kTypeU16},
                                             {kChannelBlue, kTypeU8},
                                             {kChannelAlpha, kTypeF32},
                                             {PixelFormat::kEndOfList, 0}};
    PixelPlane plane{PixelFormat(planePairs), QSize(900, 1300)};
    for (ChannelId id : plane.channelMask()) {
        DataChannel* c = plane.channelForWrite(id);
        Bytes b = randomBytes(std::size_t(c->width()) * std::size_t(c->height()) * c->elementSize(), id);
        if (c->type() == kTypeF32)
            for (std::size_t i = 0; i + 4 <= b.size(); i += 4) {
                const float v = float(b[i]) / 255.0f;
                std::memcpy(&b[i], &v, 4);
            }
        setData(*c, c->rect(), b.data(), std::uint32_t(c->width()) * c->elementSize());
    }
    for (const PixelFormat& f : {PixelFormat(ChannelSet(28), kTypeU8), PixelFormat(ChannelSet(28 | 8192), kTypeU16)}) {
        SCOPED_TRACE(f.pixelSize());
        const IRect rect(-7, 33, 880, 1290);
        const unsigned stride = unsigned(std::size_t(rect.width()) * f.pixelSize() + 3);
        const Bytes initial = randomBytes(std::size_t(stride) * std::size_t(rect.height()), 9);
        Bytes one = initial, eight = initial;
        tGetDataCapped(plane, rect, one.data(), stride, f, 1);
        tGetDataCapped(plane, rect, eight.data(), stride, f, 8);
        EXPECT_TRUE(one == eight);

        PixelPlane a(plane), b(plane);
        tSetDataCapped(a, rect, initial.data(), stride, f, 1);
        tSetDataCapped(b, rect, initial.data(), stride, f, 8);
        for (ChannelId id : plane.channelMask())
            EXPECT_TRUE(bytesOf(*a.channel(id)) == bytesOf(*b.channel(id))) << id;
    }
}

} // namespace
