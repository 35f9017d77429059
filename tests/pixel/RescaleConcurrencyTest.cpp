#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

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
