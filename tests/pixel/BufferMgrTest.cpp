// The render context: named raw buffers (growth, refusal of sizes that do
// not fit), named caches by type, and named scratch planes by pixel type
// (keys, growth, exact sizes, added channels).

#include "pixel/BufferMgr.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using Context = tBufferMgr<PixelPlane>;

struct CountingCache : RefCounted<MultiThreadedLocks> {
    int uses = 0;
};
struct OtherCache : RefCounted<MultiThreadedLocks> {};

bool allZero(const DataChannel& c) {
    std::vector<std::uint8_t> bytes(std::size_t(c.width()) * std::size_t(c.height()) * 4);
    getData(c, IRect(0, 0, c.width(), c.height()), bytes.data(),
            std::uint32_t(c.width() * (c.type() == kTypeU8    ? 1
                                       : c.type() == kTypeU16 ? 2
                                                              : 4)));
    for (std::uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

} // namespace

TEST(RenderContextBuffers, CreateOnRequestGrowKeepingContentsRefuseWhatDoesNotFit) {
    Context context;
    ZelvoTest::MessageCapture log("lib.ds", QtWarningMsg);
    EXPECT_EQ(context.GetBuffer(QStringLiteral("DPI"), 1, false), nullptr);
    EXPECT_EQ(context.bufferCount(), 0u);

    void* dpi = context.GetBuffer(QStringLiteral("DPI"), 1, true);
    ASSERT_NE(dpi, nullptr);
    const double resolution = 300.0;
    std::memcpy(dpi, &resolution, 8); // the block holds 8 bytes
    EXPECT_EQ(context.GetBuffer(QStringLiteral("DPI"), 1, false), dpi);
    EXPECT_EQ(context.GetBuffer(QStringLiteral("DPI"), 0, true), dpi);
    EXPECT_EQ(context.bufferCount(), 1u);

    // Growing keeps what the block held.
    auto* grown = static_cast<double*>(context.GetBuffer(QStringLiteral("DPI"), 1000, false));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown[0], resolution);
    grown[999] = 1.0; // 8000 bytes are there
    EXPECT_TRUE(log.messages().isEmpty());

    // 2^62 elements of 8 bytes do not fit in 64 bits: null, one line, the
    // buffer as it was; a new name is not inserted.
    EXPECT_EQ(context.GetBuffer(QStringLiteral("DPI"), std::size_t(1) << 62, true), nullptr);
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(context.GetBuffer(QStringLiteral("DPI"), 1, false), grown);
    EXPECT_EQ(grown[0], resolution);
    EXPECT_EQ(context.GetBuffer(QStringLiteral("Huge"), SIZE_MAX, true), nullptr);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(context.bufferCount(), 1u);
}

TEST(RenderContextCaches, KeptByNameAndTypeUntilTheContextEnds) {
    Context context;
    EXPECT_EQ(context.GetCache<CountingCache>(QStringLiteral("Shapes"), false), nullptr);
    CountingCache* cache = context.GetCache<CountingCache>(QStringLiteral("Shapes"), true);
    ASSERT_NE(cache, nullptr);
    cache->uses = 3;
    EXPECT_EQ(context.GetCache<CountingCache>(QStringLiteral("Shapes"), true), cache);
    EXPECT_EQ(context.GetCache<CountingCache>(QStringLiteral("Shapes"), false)->uses, 3);
    EXPECT_EQ(cache->refCount(), 1u);

    ZelvoTest::MessageCapture log("lib.ds", QtWarningMsg);
    EXPECT_EQ(context.GetCache<OtherCache>(QStringLiteral("Shapes"), true), nullptr);
    EXPECT_EQ(log.count(), 1);
    EXPECT_EQ(context.cacheCount(), 1u);
}

TEST(RenderContextPlanes, KeysSizesAndChannels) {
    Context context;
    const QString name = QStringLiteral("CmbFn_HSL");
    EXPECT_EQ(Context::PlaneKey(name, kTypeU8), QStringLiteral("CmbFn_HSL_8bit"));
    EXPECT_EQ(Context::PlaneKey(name, kTypeU16), QStringLiteral("CmbFn_HSL_16bit"));
    EXPECT_EQ(Context::PlaneKey(name, kTypeF32), QStringLiteral("CmbFn_HSL_Float"));
    EXPECT_EQ(Context::PlaneKey(name, 0), name);

    // One name, two types: two planes.
    const ChannelSet rgb(0xE);
    PixelPlane* f = context.Get(name, kTypeF32, QSize(100, 50), rgb, false);
    PixelPlane* s = context.Get(name, kTypeU16, QSize(100, 50), rgb, false);
    ASSERT_NE(f, s);
    EXPECT_EQ(f->channelType(kChannelRed), kTypeF32);
    EXPECT_EQ(s->channelType(kChannelRed), kTypeU16);
    EXPECT_EQ(context.planeCount(), 2u);

    // Without exactSize a plane only grows, per axis, and loses its content.
    {
        DataChannel* red = f->channelForWrite(kChannelRed);
        const std::vector<float> ones(100 * 50, 1.0f);
        setData(*red, IRect(0, 0, 100, 50), ones.data(), 400);
    }
    EXPECT_EQ(context.Get(name, kTypeF32, QSize(80, 60), rgb, false), f);
    EXPECT_EQ(f->size(), QSize(100, 60));
    for (ChannelId id : rgb)
        EXPECT_TRUE(allZero(*f->channel(id))) << id;
    EXPECT_EQ(context.Get(name, kTypeF32, QSize(10, 10), rgb, false)->size(), QSize(100, 60));
    // With exactSize it takes the size asked for.
    EXPECT_EQ(context.Get(name, kTypeF32, QSize(80, 60), rgb, true)->size(), QSize(80, 60));

    // Asking for Alpha adds it in the requested type and keeps the others.
    PixelPlane& plane = context.GetPlane(name, kTypeU16, QSize(100, 50), ChannelSet::of(kChannelAlpha), true);
    EXPECT_EQ(&plane, s);
    EXPECT_EQ(plane.channelMask().mask(), rgb.mask() | (1u << kChannelAlpha));
    EXPECT_EQ(plane.channelType(kChannelAlpha), kTypeU16);
    EXPECT_EQ(context.planeCount(), 2u);
}
