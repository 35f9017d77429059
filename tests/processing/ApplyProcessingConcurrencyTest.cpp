// Callers parallelise an apply by tile-row strips, one operator object per
// call: the result must be byte for byte that of one serial call. The banded
// apply on the pool must give the same bytes at any thread count.

#include "processing/ApplyByBands.h"
#include "processing/ApplyProcessing.h"

#include "support/ProcessingTestSupport.h"
#include "base/JobsPool.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoTest;

namespace {

// dst = in1 + 3 * in2 (modulo 256); a uniform pair is answered with one pixel,
// a uniform zero second input copies the first.
class WeightedSum : public BaseDataProcessing {
public:
    int channelType(unsigned i) const override { return i < 3 ? kTypeU8 : 0; }
    int prepare2(const void* in1, const void* in2) override {
        if (in2 && *static_cast<const std::uint8_t*>(in2) == 0)
            return 1;
        return BaseDataProcessing::prepare2(in1, in2);
    }
    void process2(void* dst, const void* in1, const void* in2, const int* size, unsigned) override {
        const IPoint wh = pieceSize(size);
        for (int y = 0; y < wh.y; ++y)
            for (int x = 0; x < wh.x; ++x) {
                const int i = 64 * y + x;
                static_cast<std::uint8_t*>(dst)[i] = std::uint8_t(static_cast<const std::uint8_t*>(in1)[i] +
                                                                  3 * static_cast<const std::uint8_t*>(in2)[i]);
            }
    }
};

DataChannel::ptr_t pattern(int w, int h, int seed) {
    DataChannel::ptr_t c(new DataChannel(w, h, kTypeU8));
    fillChannel(*c, [seed](int x, int y, void* s) {
        // Uniform blocks here and there, so that every shortcut is taken.
        const bool flat = ((x / 80) + (y / 90) + seed) % 3 == 0;
        *static_cast<std::uint8_t*>(s) = flat ? std::uint8_t(seed * 40) : std::uint8_t(x * 13 + y * 7 + seed);
    });
    return c;
}

TEST(ApplyProcessingConcurrency, StripsOnEightThreadsEqualOneSerialCall) {
    constexpr int kWidth = 700, kHeight = 1000;
    const DataChannel::ptr_t in1 = pattern(kWidth, kHeight, 1);
    const DataChannel::ptr_t in2 = pattern(kWidth, kHeight, 0);
    const IRect whole(0, 0, kWidth, kHeight);
    // Both inputs at (16, 16), and the second at (48, 48): nine pieces per tile.
    for (const IPoint second : {IPoint(16, 16), IPoint(48, 48)}) {
        SCOPED_TRACE(testing::Message() << "second input at " << second);
        const ProcessingSource a{in1.get(), IPoint(16, 16)}, b{in2.get(), second};

        DataChannel serial(kWidth, kHeight, kTypeU8);
        {
            WeightedSum op;
            ProcessingTarget target;
            target.channel = &serial;
            target.region = Detail::RectRegion(whole);
            target.fillOutside = 1;
            target.outsideValue = 5;
            applyProcessing(op, target, a, b, nullptr);
        }

        DataChannel parallel(kWidth, kHeight, kTypeU8);
        std::atomic<int> nextStrip{0};
        const int strips = (kHeight + 63) / 64;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                for (int s = nextStrip++; s < strips; s = nextStrip++) {
                    WeightedSum op;
                    ProcessingTarget target;
                    target.channel = &parallel;
                    target.region = Detail::RectRegion(IRect(0, 64 * s, kWidth, 64 * s + 64).intersected(whole));
                    target.fillOutside = 1;
                    target.outsideValue = 5;
                    applyProcessing(op, target, a, b, nullptr);
                }
            });
        for (std::thread& t : threads)
            t.join();

        const std::vector<unsigned char> expected = channelBytes(serial);
        EXPECT_EQ(channelBytes(parallel), expected);
        // The outside fill and the computed part both took part.
        EXPECT_EQ(at<std::uint8_t>(serial, 10, 10), 5);
        EXPECT_EQ(at<std::uint8_t>(serial, 100, 100),
                  std::uint8_t(at<std::uint8_t>(*in1, 84, 84) +
                               3 * at<std::uint8_t>(*in2, 100 - second.x, 100 - second.y)));
    }
}

// dst = in1 - in2 + 2 * in3 (modulo 256), counting its operator objects.
class ThreeWay : public BaseDataProcessing {
public:
    explicit ThreeWay(std::atomic<int>& made) { ++made; }
    int channelType(unsigned i) const override { return i < 4 ? kTypeU8 : 0; }
    void process3(void* dst, const void* in1, const void* in2, const void* in3, const int* size,
                  unsigned) override {
        const IPoint wh = pieceSize(size);
        for (int y = 0; y < wh.y; ++y)
            for (int x = 0; x < wh.x; ++x) {
                const int i = 64 * y + x;
                static_cast<std::uint8_t*>(dst)[i] = std::uint8_t(static_cast<const std::uint8_t*>(in1)[i] -
                                                                  static_cast<const std::uint8_t*>(in2)[i] +
                                                                  2 * static_cast<const std::uint8_t*>(in3)[i]);
            }
    }
};

// By bands of tile rows on the pool, one operator per band, the bytes of one
// serial call over a rect that starts and ends inside tiles, with inputs at
// offsets; every tile of the rect counted once on the record.
TEST(ApplyProcessingConcurrency, BandsOnThePoolEqualOneSerialCall) {
    constexpr int kWidth = 300, kHeight = 410;
    const DataChannel::ptr_t in1 = pattern(kWidth, kHeight, 1);
    const DataChannel::ptr_t in2 = pattern(kWidth, kHeight, 2);
    const DataChannel::ptr_t in3 = pattern(kWidth, kHeight, 0);
    const IRect rect(5, 70, 290, 400);
    const std::vector<ProcessingSource> inputs = {
        {in1.get(), IPoint()}, {in2.get(), IPoint(16, 16)}, {in3.get(), IPoint(48, 0)}};
    std::atomic<int> made{0};

    DataChannel serial(kWidth, kHeight, kTypeU8);
    {
        ThreeWay op(made);
        ProcessingTarget target;
        target.channel = &serial;
        target.region = Detail::RectRegion(rect);
        applyProcessing(op, target, inputs[0], inputs[1], inputs[2], nullptr);
    }
    const std::vector<unsigned char> expected = channelBytes(serial);
    for (std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        ParallelThreadCap cap(threads);
        made = 0;
        DataChannel banded(kWidth, kHeight, kTypeU8);
        ProgressData progress;
        ASSERT_TRUE(applyProcessingByBands([&] { return BaseDataProcessing::ptr_t(new ThreeWay(made)); }, banded,
                                           rect, inputs, &progress));
        EXPECT_EQ(channelBytes(banded), expected);
        EXPECT_EQ(made.load(), 6) << "one operator per band of tile rows";
        EXPECT_EQ(progress.done(), progress.total());
        EXPECT_EQ(progress.total(), 5 * 6);
    }
}

// No input, or more than three, is refused with a log line and writes nothing.
TEST(ApplyProcessingConcurrency, BandsRefuseAnInputCountOutsideOneToThree) {
    const DataChannel::ptr_t in = pattern(100, 100, 1);
    std::atomic<int> made{0};
    for (std::size_t n : {std::size_t(0), std::size_t(4)}) {
        SCOPED_TRACE(n);
        DataChannel out(100, 100, kTypeU8);
        MessageCapture log;
        EXPECT_FALSE(applyProcessingByBands([&] { return BaseDataProcessing::ptr_t(new ThreeWay(made)); }, out,
                                            out.rect(), std::vector<ProcessingSource>(n, {in.get(), IPoint()}),
                                            nullptr));
        EXPECT_EQ(log.count(), 1);
        EXPECT_TRUE(out.isUniform(nullptr));
    }
    EXPECT_EQ(made.load(), 0);
}

} // namespace
