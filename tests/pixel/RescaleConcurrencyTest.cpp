#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ZelvoTest;

namespace {

// Varied tiles with some uniform ones among them.
template <class T>
DataChannel mixedChannel(int w, int h, unsigned seed) {
    DataChannel c = randomChannel<T>(w, h, seed);
    const T v = T(Kit::ChannelTraits<T>::kIsFloat ? 0.25 : 99);
    c.fill(IRect(64, 0, 256, 128), &v);
    c.fill(IRect(0, 192, 100, 256), &v);
    return c;
}

template <class T>
std::vector<unsigned char> bytesOf(const DataChannel& c) {
    const std::vector<T> v = contents<T>(c);
    const auto* p = reinterpret_cast<const unsigned char*>(v.data());
    return std::vector<unsigned char>(p, p + v.size() * sizeof(T));
}

} // namespace

// Every method and type: the calling thread and eight threads give the bytes
// of the serial form, progress included.
TEST(RescaleConcurrency, CappedFormsEqualTheSerialForm) {
    struct Row {
        ScalingMethod method;
        IRect dst, src;
    };
    const std::vector<Row> rows = {
        {ScalingMethod::Mean2x2, IRect(0, 0, 200, 150), IRect(0, 0, 400, 300)},
        {ScalingMethod::Pick2x2, IRect(32, 32, 182, 182), IRect(64, 64, 364, 364)},
        {ScalingMethod::Nearest, IRect(3, 5, 290, 333), IRect(0, 0, 400, 300)},
        {ScalingMethod::Bilinear, IRect(0, 0, 173, 311), IRect(7, 3, 390, 290)},
        {ScalingMethod::Bicubic, IRect(10, 0, 380, 140), IRect(0, 0, 400, 300)},
        {ScalingMethod::Bilinear, IRect(0, 0, 400, 340), IRect(20, 10, 220, 180)},
        {ScalingMethod::Bicubic, IRect(0, 0, 400, 340), IRect(130, 0, 330, 300)},
        {ScalingMethod::Bilinear, IRect(5, 0, 260, 29), IRect(0, 0, 400, 300)},
        {ScalingMethod::Box, IRect(0, 0, 137, 101), IRect(0, 0, 400, 300)},
        {ScalingMethod::Box, IRect(0, 0, 400, 340), IRect(0, 0, 400, 300)},
    };
    runCases(rows, [](const Row& r) {
        for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
            Kit::withType<Kit::TypeSet::Samples>(type, [&](auto tag) {
                using T = typename decltype(tag)::Type;
                SCOPED_TRACE("type " + std::to_string(type));
                const DataChannel src = mixedChannel<T>(400, 300, 60);
                DataChannel serial = randomChannel<T>(400, 340, 61);
                StepLog serialProgress;
                ASSERT_TRUE(rescale(r.method, serial, src, r.dst, r.src, &serialProgress));
                for (std::uint32_t threads : {1u, 8u}) {
                    DataChannel capped = randomChannel<T>(400, 340, 61);
                    StepLog progress;
                    ASSERT_TRUE(rescaleCapped(r.method, capped, src, r.dst, r.src, &progress, threads));
                    EXPECT_TRUE(bytesOf<T>(capped) == bytesOf<T>(serial)) << threads;
                    EXPECT_EQ(progress.done(), serialProgress.done()) << threads;
                }
            });
        }
    });
}

// The 2:1 reductions over many bands of many tiles, their source rect
// stopping short of the channel's edges and uniform tiles between varied
// ones: eight threads give the calling thread's bytes, and the destination
// outside the half of the source rect keeps what it held.
TEST(RescaleConcurrency, HalvingBandsEqualTheCallingThread) {
    struct Row {
        ScalingMethod method;
        IRect src;
    };
    const std::vector<Row> rows = {
        {ScalingMethod::Mean2x2, IRect(70, 0, 900, 700)},
        {ScalingMethod::Mean2x2, IRect(0, 129, 1000, 760)},
        {ScalingMethod::Pick2x2, IRect(131, 65, 777, 701)},
    };
    runCases(rows, [](const Row& r) {
        const IRect d(r.src.left / 2, r.src.top / 2, (r.src.right + 1) / 2, (r.src.bottom + 1) / 2);
        for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
            Kit::withType<Kit::TypeSet::Samples>(type, [&](auto tag) {
                using T = typename decltype(tag)::Type;
                SCOPED_TRACE("type " + std::to_string(type));
                DataChannel src = randomChannel<T>(1000, 760, 66);
                const T v = T(Kit::ChannelTraits<T>::kIsFloat ? 0.75 : 201);
                src.fill(IRect(192, 128, 448, 320), &v);
                src.fill(IRect(640, 0, 704, 760), &v);
                DataChannel one = randomChannel<T>(520, 400, 67), eight = randomChannel<T>(520, 400, 67);
                const std::vector<T> before = contents<T>(one);
                ASSERT_TRUE(rescaleCapped(r.method, one, src, d, r.src, nullptr, 1));
                ASSERT_TRUE(rescaleCapped(r.method, eight, src, d, r.src, nullptr, 8));
                EXPECT_TRUE(bytesOf<T>(eight) == bytesOf<T>(one));
                const std::vector<T> after = contents<T>(one);
                int kept = 0, outside = 0;
                for (int y = 0; y < one.height(); ++y)
                    for (int x = 0; x < one.width(); ++x)
                        if (!d.contains(x, y)) {
                            const std::size_t i = std::size_t(y) * std::size_t(one.width()) + std::size_t(x);
                            ++outside;
                            kept += std::memcmp(&after[i], &before[i], sizeof(T)) == 0;
                        }
                EXPECT_EQ(kept, outside);
            });
        }
    });
}

TEST(RescaleConcurrency, SummingEqualsTheCallingThread) {
    const auto check = [](auto tag, bool withAlpha) {
        using T = typename decltype(tag)::Type;
        PixelPlane src;
        src.setChannel(kChannelRed, mixedChannel<T>(700, 500, 62));
        src.setChannel(kChannelGreen, randomChannel<T>(700, 500, 63));
        if (withAlpha)
            src.setChannel(kChannelAlpha, mixedChannel<T>(700, 500, 64));
        PixelPlane one(src.pixelFormat(), QSize(260, 190)), eight(src.pixelFormat(), QSize(260, 190));
        rescaleSummingCapped<T>(src, one, nullptr, true, 1);
        rescaleSummingCapped<T>(src, eight, nullptr, true, 8);
        for (ChannelId id : src.channelMask())
            EXPECT_TRUE(bytesOf<T>(*one.channel(id)) == bytesOf<T>(*eight.channel(id))) << id;
    };
    for (bool alpha : {false, true}) {
        check(Kit::TypeTag<std::uint8_t>{}, alpha);
        check(Kit::TypeTag<std::uint16_t>{}, alpha);
        check(Kit::TypeTag<float>{}, alpha);
    }
}

// Cancelled before the call: every band stops after its first tile and the
// call answers false, as the serial form does.
TEST(RescaleConcurrency, CancelledBandsAnswerFalse) {
    const DataChannel src = mixedChannel<std::uint16_t>(400, 300, 65);
    for (int m = 0; m < 6; ++m) {
        DataChannel dst(400, 340, kTypeU16);
        StepLog progress;
        progress.cancel();
        const IRect d = m < 2 ? IRect(0, 0, 200, 150) : IRect(0, 0, 130, 290);
        EXPECT_FALSE(rescaleCapped(ScalingMethod(m), dst, src, d, src.rect(), &progress, 8)) << m;
        EXPECT_TRUE(progress.steps.empty()) << m;
        EXPECT_EQ(progress.stageDepth(), 0u) << m;
    }
}
