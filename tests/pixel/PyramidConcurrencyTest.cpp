#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "PyramidReference.h"
#include "RescaleSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace ZelvoTest {
namespace {

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

// Readers derive tiles of the coarser levels while a writer changes level 0:
// no reader may leave a tile valid over pixels the writer replaced, and no
// access may race (the suite runs under ThreadSanitizer).
TEST(DataPyramidConcurrency, ReadersAndOneWriter) {
    const int w = 1000, h = 700;
    DataPyramid p(kRGBA, kTypeU8, QSize(w, h), CMM::cProfile::ptr_t());
    const PixelFormat f(kRGBA, kTypeU8);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (unsigned t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            std::mt19937 rng(100 + t);
            std::vector<std::uint8_t> buf;
            while (!done.load(std::memory_order_acquire)) {
                const int k = 1 + int(rng() % unsigned(p.levels() - 1));
                const DataPyramid::Level& level = p.level(k);
                const int x = int(rng() % unsigned(level.width())), y = int(rng() % unsigned(level.height()));
                const IRect r(x, y, x + 1 + int(rng() % 150), y + 1 + int(rng() % 150));
                if (rng() % 2) {
                    buf.assign(std::size_t(r.width()) * std::size_t(r.height()) * 4, 0);
                    tGetData(level, r, buf.data(), 0, f);
                } else {
                    PixelPlane plane(level);
                    plane.channelForWrite(kChannelRed);  // the plane's own copy; the level keeps its object
                }
            }
        });
    std::mt19937 rng(7);
    for (int step = 0; step < 60; ++step) {
        const int x = int(rng() % unsigned(w)) - 30, y = int(rng() % unsigned(h)) - 30;
        const IRect r(x, y, x + 1 + int(rng() % 200), y + 1 + int(rng() % 200));
        if (step % 2) {
            const std::uint8_t px[4] = {std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng()),
                                        std::uint8_t(rng())};
            fillData(p, {r}, px, f);
        } else {
            PixelPlane src(kRGBA, kTypeU8, QSize(r.width(), r.height()));
            for (ChannelId id : kRGBA) {
                const DataChannel c = randomChannel<std::uint8_t>(r.width(), r.height(), rng());
                src.setChannel(id, c);
            }
            copyData(p, src, kRGBA, src.rect(), IPoint(r.left, r.top));
        }
    }
    done.store(true, std::memory_order_release);
    for (auto& t : readers)
        t.join();
    for (ChannelId id : kRGBA) {
        const auto ref = referenceLevels(levelImage<std::uint8_t>(p.level(0), id), p.levels(), false);
        for (int k = 1; k < p.levels(); ++k)
            EXPECT_EQ(levelImage<std::uint8_t>(p.level(k), id).v, ref[std::size_t(k)].v) << "id " << id << " level " << k;
    }
}

} // namespace
} // namespace ZelvoTest
