#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "PyramidReference.h"
#include "RescaleSupport.h"
#include "base/JobsPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace ZelvoTest {
namespace {

const ChannelSet kRGBA = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelGreen) |
                         ChannelSet::of(kChannelBlue) | ChannelSet::of(kChannelAlpha);

// An assignment lets go of the channels level 0 held: those it held alone go
// with their tiles (on the pool's threads), those a plane still shares stay
// whole; on one thread and on eight alike.
TEST(DataPyramidConcurrency, AssignmentLetsGoOfTheChannelsLevelZeroHeld) {
    const QSize size(300, 200);
    const std::vector<IRect> whole{IRect(0, 0, 300, 200)};
    // A plane of private tiles: each channel's corner tile written with v.
    const auto planeOf = [&](std::uint8_t v) {
        PixelPlane plane(kRGBA, kTypeU8, size);
        for (ChannelId id : kRGBA)
            plane.channelForWrite(id)->fill(IRect(0, 0, 10, 10), &v);
        return plane;
    };
    for (std::uint32_t threads : {1u, 8u}) {
        const ParallelThreadCap cap(threads);
        DataPyramid p(kRGBA, kTypeU8, size, CMM::cProfile::ptr_t());
        std::vector<TilePtr> alone, kept;
        {
            const PixelPlane first = planeOf(1);
            for (ChannelId id : kRGBA)
                alone.push_back(first.channel(id)->tileAt(0));
            p.assign(first, whole);
        }
        const PixelPlane second = planeOf(2);
        p.assign(second, whole);
        for (const TilePtr& t : alone)
            EXPECT_EQ(t->refCount(), 1u) << threads << " threads";  // only the reference kept here

        const PixelPlane held(p);  // shares level 0's channels
        for (ChannelId id : kRGBA)
            kept.push_back(held.channel(id)->tileAt(0));
        p.assign(planeOf(3), whole);
        std::size_t k = 0;
        for (ChannelId id : kRGBA) {
            const DataChannel& c = *held.channel(id);
            EXPECT_EQ(c.tileAt(0), kept[k]) << threads << " threads, channel " << id;
            EXPECT_EQ(static_cast<const std::uint8_t*>(c.tileAt(0)->data())[0], 2) << threads << " threads";
            std::uint8_t v = 9;
            c.tileValue(1, &v);
            EXPECT_EQ(v, 0) << threads << " threads";
            ++k;
        }
        const PixelPlane now(p);
        for (ChannelId id : kRGBA)
            EXPECT_EQ(static_cast<const std::uint8_t*>(now.channel(id)->tileAt(0)->data())[0], 3) << threads;
    }
}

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
