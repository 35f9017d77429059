// Plane copies run by bands of destination tile rows on the pool: one thread
// and eight leave the same bytes and share the same tile records; readers
// that switch over the source's tiles meanwhile see it unchanged, also while
// writers copy the shared tiles of the destination on write. Tile buffers
// given back on one thread are taken again on others.

#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/PlaneCopy.h"
#include "pixel/TileBufferPool.h"
#include "base/JobsPool.h"
#include "base/PixelFormat.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <cstdint>
#include <random>
#include <set>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using Bytes = std::vector<unsigned char>;

const PixelFormat::Entry kPairs[] = {{kChannelRed, kTypeU8},
                                     {kChannelGreen, kTypeU16},
                                     {kChannelBlue, kTypeU8},
                                     {kChannelAlpha, kTypeF32},
                                     {PixelFormat::kEndOfList, 0}};

// Random samples with a uniform block of whole tiles and a uniform corner.
PixelPlane randomPlane(int w, int h, unsigned seed) {
    PixelPlane plane{PixelFormat(kPairs), QSize(w, h)};
    std::mt19937 rng(seed);
    for (ChannelId id : plane.channelMask()) {
        DataChannel* c = plane.channelForWrite(id);
        Bytes b(std::size_t(w) * std::size_t(h) * c->elementSize());
        for (auto& v : b)
            v = static_cast<unsigned char>(rng() % 7);  // small values: partial tiles turn up uniform too
        setData(*c, c->rect(), b.data(), std::uint32_t(w) * c->elementSize());
        c->fill(IRect(128, 128, 448, 320), nullptr);
        c->fill(IRect(0, 0, 20, 30), nullptr);
    }
    return plane;
}

Bytes bytesOf(const DataChannel& c) {
    Bytes b(std::size_t(c.width()) * std::size_t(c.height()) * c.elementSize());
    getData(c, c.rect(), b.data(), std::uint32_t(c.width()) * c.elementSize());
    return b;
}

// Per channel: the bytes and which slots hold the very tile records of src.
struct Outcome {
    std::vector<Bytes> bytes;
    std::vector<std::vector<bool>> sharedWithSource;
    bool operator==(const Outcome& o) const { return bytes == o.bytes && sharedWithSource == o.sharedWithSource; }
};

Outcome outcomeOf(const PixelPlane& dst, const PixelPlane& src) {
    Outcome out;
    for (ChannelId id : dst.channelMask()) {
        const DataChannel& d = *dst.channel(id);
        out.bytes.push_back(bytesOf(d));
        std::vector<bool> shared(d.tileCount(), false);
        if (const DataChannel* s = src.channel(id))
            for (std::uint32_t n = 0; n < d.tileCount() && n < s->tileCount(); ++n)
                shared[n] = d.tileAt(n) == s->tileAt(n);
        out.sharedWithSource.push_back(shared);
    }
    return out;
}

struct CopyCase {
    const char* name;
    std::vector<IRect> rects;  // destination coordinates
    IPoint offset;             // destination minus source
    bool intoItself;           // source and destination are one plane
};

TEST(PlaneCopyConcurrency, BandsOnEightThreadsLeaveWhatOneThreadLeaves) {
    const CopyCase cases[] = {
        {"aligned whole plane part: tiles are shared", {IRect(0, 0, 1000, 700)}, IPoint(64, 128), false},
        {"unaligned shift: every tile written", {IRect(5, 3, 990, 690)}, IPoint(37, -21), false},
        {"several rects across bands", {IRect(0, 0, 300, 500), IRect(300, 100, 1000, 130), IRect(640, 400, 700, 700)},
         IPoint(0, 0), false},
        {"within one plane, overlapping", {IRect(0, 0, 900, 600)}, IPoint(64, 64), true},
    };
    for (const CopyCase& c : cases) {
        Detail::RectRegion region;
        for (const IRect& r : c.rects)
            region.add(r);
        Outcome got[2];
        for (int run = 0; run < 2; ++run) {
            const ParallelThreadCap cap(run == 0 ? 1 : 8);
            PixelPlane src = randomPlane(1000, 700, 11);
            PixelPlane dst = c.intoItself ? src : randomPlane(1000, 700, 12);
            const PixelPlane before = src;
            copyData(dst, region, c.intoItself ? before : src, dst.channelMask(), c.offset);
            got[run] = outcomeOf(dst, before);
            // The walk over the list one channel and one rect at a time.
            PixelPlane expected = c.intoItself ? before : randomPlane(1000, 700, 12);
            for (ChannelId id : expected.channelMask())
                for (const IRect& r : c.rects) {
                    const IRect d = r.intersected(expected.rect());
                    expected.channelForWrite(id)->copyFrom(*before.channel(id), d.translated(-c.offset.x, -c.offset.y),
                                                           IPoint(d.left, d.top));
                }
            EXPECT_TRUE(outcomeOf(expected, before).bytes == got[run].bytes) << c.name << ", run " << run;
        }
        EXPECT_TRUE(got[0] == got[1]) << c.name;
    }
}

// Readers walk the source's tiles while bands share them into copies and
// writers then write into the copies (each shared tile copied first): the
// source stays as it was, every read sees it whole.
TEST(PlaneCopyConcurrency, ReadersSeeTheSourceWhileCopiesShareAndWrite) {
    const PixelPlane src = randomPlane(1024, 768, 21);
    std::vector<const DataChannel*> channels;
    std::vector<Bytes> expected;
    for (ChannelId id : src.channelMask()) {
        channels.push_back(src.channel(id));
        expected.push_back(bytesOf(*src.channel(id)));
    }
    std::atomic<bool> done{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            while (!done.load(std::memory_order_relaxed)) {
                for (std::size_t k = 0; k < channels.size(); ++k) {
                    const DataChannel* c = channels[k];
                    const Bytes& all = expected[k];
                    const std::uint32_t es = c->elementSize();
                    DataChannel::TileReadOnly tile(c);
                    for (std::uint32_t i = 0; i < c->tileCount(); ++i) {
                        const std::uint32_t n = (i * 7u + std::uint32_t(t)) % c->tileCount();
                        tile.switchTo(n);
                        const IRect r = c->tileRect(n).intersected(c->rect());
                        const auto* p = static_cast<const unsigned char*>(tile.data());
                        // The first and the last element of the tile's part in the channel.
                        const std::size_t first =
                            (std::size_t(r.top) * std::size_t(c->width()) + std::size_t(r.left)) * es;
                        const std::size_t last =
                            (std::size_t(r.bottom - 1) * std::size_t(c->width()) + std::size_t(r.right - 1)) * es;
                        const std::size_t lastInTile =
                            (std::size_t(r.height() - 1) * Tile::kSide + std::size_t(r.width() - 1)) * es;
                        if (std::memcmp(p, all.data() + first, es) != 0 ||
                            std::memcmp(p + lastInTile, all.data() + last, es) != 0)
                            mismatches.fetch_add(1, std::memory_order_relaxed);
                    }
                }
            }
        });
    for (int round = 0; round < 6; ++round) {
        const ParallelThreadCap cap(8);
        PixelPlane dst{PixelFormat(kPairs), QSize(1024, 768)};
        copyData(dst, Detail::RectRegion(dst.rect()), src, dst.channelMask(), IPoint(0, 0));
        // Every tile of the copy written: shared ones are copied on write.
        const std::uint8_t v = std::uint8_t(round + 1);
        for (ChannelId id : dst.channelMask()) {
            DataChannel* c = dst.channelForWrite(id);
            for (std::uint32_t n = 0; n < c->tileCount(); n += 3) {
                DataChannel::TileReadWrite w(c, n, DataChannel::kQuickCheck);
                static_cast<unsigned char*>(w.data())[0] = v;
            }
        }
    }
    done.store(true);
    for (std::thread& r : readers)
        r.join();
    EXPECT_EQ(mismatches.load(), 0);
    for (std::size_t k = 0; k < channels.size(); ++k)
        EXPECT_TRUE(bytesOf(*channels[k]) == expected[k]) << "channel " << k;
}

// Tiles made and dropped on many threads at once: every live tile has its own
// aligned buffer, and the depot never keeps more than it may.
TEST(TileBufferPoolConcurrency, BuffersMoveBetweenThreadsOneOwnerEach) {
    constexpr int kThreads = 8;
    constexpr int kTiles = 300;
    std::vector<std::vector<TilePtr>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kTiles; ++i) {
                const std::uint32_t es = 1u << (i % 4);
                TilePtr tile(new Tile(es));
                std::memset(tile->data(), t, std::size_t(Tile::kElements) * es);
                made[std::size_t(t)].push_back(tile);
            }
        });
    for (std::thread& t : threads)
        t.join();
    std::set<const unsigned char*> buffers;
    for (int t = 0; t < kThreads; ++t)
        for (const TilePtr& tile : made[std::size_t(t)]) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tile->data()) % TileBufferPool::kAlignment, 0u);
            EXPECT_TRUE(buffers.insert(tile->data()).second);
            // Nobody else wrote into it while it was held.
            const std::size_t bytes = std::size_t(Tile::kElements) * tile->elementSize();
            bool own = true;
            for (std::size_t b = 0; b < bytes; b += 61)
                own = own && tile->data()[b] == static_cast<unsigned char>(t);
            EXPECT_TRUE(own);
        }
    // Dropped on this thread, taken again on others.
    for (auto& list : made)
        list.clear();
    threads.clear();
    std::atomic<int> reused{0};
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            std::vector<TilePtr> held;
            for (int i = 0; i < kTiles; ++i)
                held.push_back(TilePtr(new Tile(1u << (i % 4))));
            for (const TilePtr& tile : held)
                if (buffers.count(tile->data()))
                    reused.fetch_add(1, std::memory_order_relaxed);
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_GT(reused.load(), 0);
    EXPECT_LE(TileBufferPool::depotBytes(), TileBufferPool::depotLimit());
    TileBufferPool::trim();
}

// Buffers made on many threads, more of them than one chunk of the pool
// holds, and freed for good (the threads end, the pool is trimmed): the next
// tiles of each size get those places again, of their own size, each its
// own, aligned, and keep what is written into them.
TEST(TileBufferPoolConcurrency, BuffersFreedForGoodServeTheNextTilesOfTheirSize) {
    constexpr int kThreads = 8;
    constexpr int kTiles = 100;
    const std::uint32_t sizes[] = {4, 16};
    TileBufferPool::trim();
    std::vector<std::vector<TilePtr>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, &sizes, t] {
            for (int i = 0; i < kTiles; ++i)
                for (const std::uint32_t es : sizes) {
                    made[std::size_t(t)].push_back(TilePtr(new Tile(es)));
                    std::memset(made[std::size_t(t)].back()->data(), t + 1, std::size_t(Tile::kElements) * es);
                }
        });
    for (std::thread& t : threads)
        t.join();
    // Every tile is alive until here: the places are all different.
    std::set<const unsigned char*> freed[2];
    for (auto& list : made) {
        for (std::size_t i = 0; i < list.size(); ++i)
            freed[i % 2].insert(list[i]->data());
        list.clear();
    }
    TileBufferPool::trim();
    ASSERT_EQ(freed[0].size() + freed[1].size(), std::size_t(2 * kThreads * kTiles));
    std::vector<TilePtr> again;
    std::set<const unsigned char*> taken;
    int reused[2] = {0, 0};
    for (int i = 0; i < kThreads * kTiles; ++i)
        for (int k = 0; k < 2; ++k) {
            again.push_back(TilePtr(new Tile(sizes[k])));
            const unsigned char* data = again.back()->data();
            reused[k] += int(freed[k].count(data));
            EXPECT_TRUE(taken.insert(data).second);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % TileBufferPool::kAlignment, 0u);
            std::memset(again.back()->data(), i & 0xFF, std::size_t(Tile::kElements) * sizes[k]);
        }
    for (std::size_t j = 0; j < again.size(); ++j) {
        const int i = int(j / 2);
        EXPECT_EQ(again[j]->data()[std::size_t(Tile::kElements) * again[j]->elementSize() - 1],
                  static_cast<unsigned char>(i & 0xFF));
    }
    // The threads' unused batches were freed too; they may come first.
    for (int k = 0; k < 2; ++k)
        EXPECT_GT(reused[k], kThreads * kTiles / 2) << sizes[k];
    again.clear();
    TileBufferPool::trim();
}

// Tile records made, dropped and trimmed away on many threads at once, more
// of them than a slab holds: every live record is its own, keeps its tile's
// fields, and records given back (also by a trim) serve the next tiles.
TEST(TileBufferPoolConcurrency, RecordsComeBackAfterTrimOneOwnerEach) {
    constexpr int kThreads = 8;
    constexpr int kTiles = 1500;
    std::vector<std::vector<TilePtr>> made(kThreads);
    // Each thread keeps two tiles of three; the third goes, and every 500
    // tiles the thread trims its pool.
    auto makeAndDrop = [&made](int t) {
        std::vector<TilePtr> dropped;
        for (int i = 0; i < kTiles; ++i) {
            TilePtr tile(new Tile(1u << (i % 3)));
            tile->data()[0] = static_cast<unsigned char>(t);
            (i % 3 == 2 ? dropped : made[std::size_t(t)]).push_back(tile);
            if (i % 500 == 499) {
                dropped.clear();
                TileBufferPool::trim();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(makeAndDrop, t);
    for (std::thread& t : threads)
        t.join();
    std::set<const Tile*> records;
    for (int t = 0; t < kThreads; ++t)
        for (const TilePtr& tile : made[std::size_t(t)]) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(tile.get()) % TileBufferPool::kAlignment, 0u);
            EXPECT_TRUE(records.insert(tile.get()).second);
            EXPECT_LE(tile->elementSize(), 2u);
            EXPECT_EQ(tile->data()[0], static_cast<unsigned char>(t));
        }
    // Let go and trimmed here, the records are taken again.
    for (auto& list : made)
        list.clear();
    TileBufferPool::trim();
    std::vector<TilePtr> again;
    int reused = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        again.push_back(TilePtr(new Tile(1)));
        reused += records.count(again.back().get()) ? 1 : 0;
    }
    EXPECT_GT(reused, int(records.size()) / 2);
    again.clear();
    TileBufferPool::trim();
}

} // namespace
