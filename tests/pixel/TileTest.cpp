/*
 * Checks the life cycle of a tile and the sharing of uniform tiles through ConstantTileStore. A
 * tile is kept by two separate counts, references and running accesses, and is freed when both
 * have reached zero. Its uniform state is worked out on demand from kUnchecked, and a result of
 * kFoundUniform is the cue to offer the tile to a store, which swaps in an equal tile or registers
 * the offered one. The last test races the two ways a tile can be freed against each other.
 */
#include "pixel/Tile.h"
#include "pixel/ConstantTileStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

// Copies value, elementSize bytes long, into each element and returns the tile with one reference.
// The uniform state is not set here, so tests that depend on it set kUnchecked themselves after
// the last write to the data.
TilePtr makeTile(std::uint32_t elementSize, const void* value) {
    TilePtr t(new Tile(elementSize));
    auto* p = t->data();
    for (int i = 0; i < Tile::kElements; ++i)
        std::memcpy(p + std::size_t(i) * elementSize, value, elementSize);
    return t;
}

} // namespace

// The first query does the comparison and reports the discovery; later ones return the stored
// result. A caller that wants to share the tile must therefore act on the first answer. The final
// check shows that neither the test nor readValue leaves a read access open.
TEST(Tile, UncheckedUniformTileReportsFoundOnceThenUniform) {
    const std::uint16_t v = 0x1234;
    TilePtr t = makeTile(2, &v);
    t->setUniformState(Tile::kUnchecked);
    EXPECT_EQ(t->uniformState(), std::uint32_t(Tile::kFoundUniform));
    EXPECT_EQ(t->uniformState(), std::uint32_t(Tile::kUniform));
    std::uint16_t out = 0;
    t->readValue(&out);
    EXPECT_EQ(out, v);
    EXPECT_EQ(t->readers(), 0u);
}

TEST(Tile, UniformTestComparesElementsNotJustWords) {
    // Patterns whose 32-bit words all match each other but whose elements do not.
    struct Case {
        std::uint32_t elementSize;
        std::vector<unsigned char> element;  // repeated pattern of elementSize * k bytes
        bool uniform;
    };
    // In the second case each 32-bit word is 1, 2, 1, 2, so comparing words alone would call the
    // tile uniform although neighbouring bytes differ. The 3-byte cases cover elements that do not
    // line up with words.
    const Case cases[] = {
        {1, {7}, true},
        {1, {1, 2, 1, 2}, false},
        {2, {1, 2, 3, 4}, false},
        {2, {5, 6}, true},
        {4, {1, 2, 3, 4}, true},
        {3, {1, 2, 3}, true},
        {3, {1, 2, 3, 1, 2, 4}, false},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {12, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "elementSize " << c.elementSize << " pattern bytes " << c.element.size());
        TilePtr t(new Tile(c.elementSize));
        const std::size_t bytes = std::size_t(Tile::kElements) * c.elementSize;
        for (std::size_t i = 0; i < bytes; ++i)
            t->data()[i] = c.element[i % c.element.size()];
        t->setUniformState(Tile::kUnchecked);
        EXPECT_EQ(t->testUniform(), c.uniform);
        // testUniform stores kUniform directly, without the kFoundUniform step, and leaves a tile
        // that fails the test at kUnchecked. uniformState, by contrast, records kNotUniform.
        EXPECT_EQ(t->storedUniformState(), std::uint32_t(c.uniform ? Tile::kUniform : Tile::kUnchecked));
    }
}

TEST(Tile, OneDifferentLastElementIsNotUniform) {
    for (std::uint32_t es : {1u, 2u, 4u, 3u, 8u}) {
        const unsigned char value[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        TilePtr t = makeTile(es, value);
        // Changes only the very last byte. With 4-byte elements that is byte 16383, turning the
        // last element into 9, 9, 9, 1, so a comparison that stops early would miss it.
        t->data()[std::size_t(Tile::kElements) * es - 1] = 1;
        t->setUniformState(Tile::kUnchecked);
        EXPECT_EQ(t->uniformState(), std::uint32_t(Tile::kNotUniform)) << "elementSize " << es;
    }
}

TEST(Tile, RectUniformLooksOnlyInsideTheRect) {
    const std::uint8_t v = 3;
    TilePtr t = makeTile(1, &v);
    // Columns 36 and up differ.
    for (int y = 0; y < 64; ++y)
        for (int x = 36; x < 64; ++x)
            t->data()[y * 64 + x] = std::uint8_t(x);
    // Right and bottom edges are exclusive: 64 to 100 maps to columns 0 to 35, which all hold 3.
    // Going to 101 adds column 36, which holds 36. The last rectangle covers that column alone and
    // is uniform in itself.
    EXPECT_TRUE(t->isRectUniform(1, IRect(64, 0, 100, 64)));   // channel coordinates, taken modulo 64
    EXPECT_FALSE(t->isRectUniform(1, IRect(64, 0, 101, 64)));
    EXPECT_TRUE(t->isRectUniform(1, IRect(10, 10, 10, 20)));   // empty
    EXPECT_TRUE(t->isRectUniform(1, IRect(100, 5, 101, 9)));   // one column
}

TEST(Tile, AccessCountsAndReferencesMoveIndependently) {
    TilePtr t(new Tile(1));
    TilePtr second = t;
    for (int i = 0; i < 3; ++i)
        t->beginAccess(Tile::kRead);
    // Reads and writes are counted apart, and nothing here blocks a write access while reads are
    // open.
    t->beginAccess(Tile::kWrite);
    EXPECT_EQ(t->readers(), 3u);
    EXPECT_EQ(t->writers(), 1u);
    EXPECT_EQ(t->refCount(), 2u);
    second.reset();
    t->endAccess(Tile::kRead);
    t->endAccess(Tile::kWrite);
    EXPECT_EQ(t->readers(), 2u);
    EXPECT_EQ(t->writers(), 0u);
    EXPECT_EQ(t->refCount(), 1u);
    t->endAccess(Tile::kRead);
    t->endAccess(Tile::kRead);
    EXPECT_EQ(t->readers(), 0u);
    EXPECT_EQ(t->refCount(), 1u);  // still alive: the last reference frees it
}

TEST(Tile, ReaderKeepsDroppedTileAlive) {
    const std::uint32_t v = 0xdeadbeef;
    TilePtr t = makeTile(4, &v);
    Tile* raw = t.get();
    // This must come before the reset. Without an open access, dropping the last reference would
    // free the tile and leave raw dangling.
    raw->beginAccess(Tile::kRead);
    t.reset();  // the last reference goes; the read access keeps the record
    std::uint32_t first;
    std::memcpy(&first, raw->data(), 4);
    EXPECT_EQ(first, v);
    EXPECT_EQ(raw->refCount(), 0u);
    raw->endAccess(Tile::kRead);  // freed here (AddressSanitizer and LeakSanitizer watch both ways)
}

TEST(ConstantTileStore, EqualValuesShareOneTileAndNullIsZero) {
    ConstantTileStore store;
    TilePtr a, b, zeroA, zeroB;
    const std::uint16_t v = 77;
    store.getConstantTile(a, 2, &v);
    store.getConstantTile(b, 2, &v);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->storedUniformState(), std::uint32_t(Tile::kUniform));
    // Counts like this are exact because the store is local to the test; the process-wide store
    // may have other holders.
    EXPECT_EQ(a->refCount(), 3u);  // a, b and the store

    const std::uint16_t zero = 0;
    store.getConstantTile(zeroA, 2, nullptr);
    store.getConstantTile(zeroB, 2, &zero);
    EXPECT_EQ(zeroA, zeroB);
    EXPECT_NE(zeroA, a);
    // One entry for 77 and one for zero, whether zero was asked for by null or by value.
    EXPECT_EQ(store.size(), 2u);

    // Same value bytes, different element size: different tiles.
    TilePtr one;
    const std::uint8_t z8 = 0;
    store.getConstantTile(one, 1, &z8);
    EXPECT_NE(one, zeroA);
    EXPECT_EQ(one->elementSize(), 1u);
}

// The process-wide store's zero tiles count nothing: references and accesses
// leave them as they are and they always read as shared. The zero tiles of
// other stores and the process-wide tiles of other values count as any tile.
TEST(ConstantTileStore, ProcessWideZeroTilesArePinned) {
    TilePtr zero, again, seven, local;
    getConstantTile(zero, 4, nullptr);
    const std::uint32_t zeroValue = 0;
    getConstantTile(again, 4, &zeroValue);
    ASSERT_EQ(zero, again);
    EXPECT_TRUE(zero->pinned());
    const std::uint32_t refs = zero->refCount();
    EXPECT_GE(refs, 2u);
    {
        // A hundred copies would raise an ordinary count by 100; here it must not move.
        std::vector<TilePtr> holders(100, zero);
        zero->beginAccess(Tile::kRead);
        zero->beginAccess(Tile::kWrite);
        EXPECT_EQ(zero->refCount(), refs);
        EXPECT_EQ(zero->readers(), 0u);
        EXPECT_EQ(zero->writers(), 0u);
        zero->endAccess(Tile::kWrite);
        zero->endAccess(Tile::kRead);
    }
    EXPECT_TRUE(zero->tryBeginRead());
    // On a pinned tile the mark has no effect, as the next check shows.
    zero->markLetGo();
    EXPECT_FALSE(zero->wasLetGo());
    EXPECT_EQ(zero->refCount(), refs);

    const std::uint32_t v = 7;
    getConstantTile(seven, 4, &v);
    EXPECT_FALSE(seven->pinned());
    // Other code may hold this tile too, so only the change made by one more copy is checked.
    const std::uint32_t sevenRefs = seven->refCount();
    TilePtr more = seven;
    EXPECT_EQ(seven->refCount(), sevenRefs + 1);

    ConstantTileStore store;
    store.getConstantTile(local, 4, nullptr);
    EXPECT_NE(local, zero);
    EXPECT_FALSE(local->pinned());
    EXPECT_EQ(local->refCount(), 2u);  // local and the store
}

TEST(ConstantTileStore, FourByteValuesWithTheSameKeyAreToldApartByValue) {
    ConstantTileStore store;
    const std::uint32_t v1 = 0x01000005u, v2 = 0x02000005u;  // differ only in the top byte
    TilePtr a, b, a2, b2;
    store.getConstantTile(a, 4, &v1);
    store.getConstantTile(b, 4, &v2);
    EXPECT_NE(a, b);
    // Asking again after both are registered shows that the second entry did not displace the
    // first under the shared key.
    store.getConstantTile(a2, 4, &v1);
    store.getConstantTile(b2, 4, &v2);
    EXPECT_EQ(a, a2);
    EXPECT_EQ(b, b2);
    std::uint32_t out = 0;
    b->readValue(&out);
    EXPECT_EQ(out, v2);
}

TEST(ConstantTileStore, LargeElementKeyDoesNotMatchSmallElement) {
    ConstantTileStore store;
    // A 257-byte element whose key equals the key of the 1-byte value 1.
    std::vector<unsigned char> big(257, 0);
    TilePtr large, small;
    // The large tile goes in first so that the lookup for the 1-byte value meets it under the same
    // key. The element size has to be compared as well, or small would receive a tile of 257-byte
    // elements.
    store.getConstantTile(large, 257, big.data());
    const std::uint8_t one = 1;
    store.getConstantTile(small, 1, &one);
    EXPECT_NE(large, small);
    EXPECT_EQ(small->elementSize(), 1u);
    EXPECT_EQ(small->data()[4095], 1);
}

TEST(ConstantTileStore, SharingFindsTheEqualTileOrRegistersTheSlot) {
    ConstantTileStore store;
    const std::uint8_t v = 42;
    TilePtr constant;
    store.getConstantTile(constant, 1, &v);

    TilePtr slot = makeTile(1, &v);
    slot->setUniformState(Tile::kUnchecked);
    ASSERT_EQ(slot->uniformState(), std::uint32_t(Tile::kFoundUniform));
    // The slot is passed by reference: when an equal tile is registered, the pointer itself is
    // redirected to it and the slot's own tile loses that reference.
    store.shareUniformTile(slot, 1);
    EXPECT_EQ(slot, constant);

    const std::uint8_t w = 43;
    TilePtr other = makeTile(1, &w);
    Tile* raw = other.get();
    other->setUniformState(Tile::kUnchecked);
    ASSERT_EQ(other->uniformState(), std::uint32_t(Tile::kFoundUniform));
    store.shareUniformTile(other, 1);
    EXPECT_EQ(other.get(), raw);  // registered as the constant tile of 43
    TilePtr again;
    store.getConstantTile(again, 1, &w);
    EXPECT_EQ(again.get(), raw);
}

TEST(ConstantTileStore, PrunesTilesOnlyTheStoreHoldsWhenGrowingPastHundred) {
    ConstantTileStore store;
    std::vector<TilePtr> kept;
    // Values 1 to 30 lose their holder at the end of each pass and 31 to 101 stay in kept, which
    // makes 71 held tiles out of 101.
    for (std::uint16_t v = 1; v <= 101; ++v) {
        TilePtr t;
        store.getConstantTile(t, 2, &v);
        if (v > 30)
            kept.push_back(t);  // 71 kept by a holder, 30 left to the store alone
    }
    ASSERT_EQ(store.size(), 101u);

    // getConstantTile never prunes, also past 100 entries.
    {
        TilePtr dropped;
        const std::uint16_t e = 500;
        store.getConstantTile(dropped, 2, &e);
    }
    ASSERT_EQ(store.size(), 102u);

    const std::uint16_t fresh = 1000;
    TilePtr slot = makeTile(2, &fresh);
    slot->setUniformState(Tile::kUnchecked);
    ASSERT_EQ(slot->uniformState(), std::uint32_t(Tile::kFoundUniform));
    store.shareUniformTile(slot, 2);
    // Of 102 entries, the 30 unheld ones and the tile of 500 are pruned, leaving 71, and the tile
    // of 1000 is added.
    EXPECT_EQ(store.size(), 72u);  // the 71 held elsewhere and the new one
    // The two references are kept and the store; iterating by const reference adds none.
    for (const TilePtr& t : kept)
        EXPECT_EQ(t->refCount(), 2u);
}

// The last reference drop and the end of the last access race on two threads;
// exactly one of them must free the record.
TEST(TileConcurrency, ReferenceDropRacesEndOfAccess) {
    constexpr int kRounds = 100000;
    std::atomic<Tile*> shared{nullptr};
    std::atomic<int> arrived{0};
    // Starts at -1 so that the helper thread waits until round 0 has been set up.
    std::atomic<int> round{-1};

    auto spinUntil = [](const std::atomic<int>& a, int v) {
        while (a.load(std::memory_order_acquire) != v)
            std::this_thread::yield();
    };

    std::thread accessEnder([&] {
        for (int r = 0; r < kRounds; ++r) {
            spinUntil(round, r);
            Tile* t = shared.load(std::memory_order_acquire);
            // The access kind must match the one begun for the same round: write in odd rounds,
            // read in even ones. The helper does not touch t afterwards, as this call may free it.
            t->endAccess(r % 2 ? Tile::kWrite : Tile::kRead);
            arrived.fetch_add(1, std::memory_order_acq_rel);
        }
    });

    for (int r = 0; r < kRounds; ++r) {
        TilePtr t(new Tile(1));
        t->beginAccess(r % 2 ? Tile::kWrite : Tile::kRead);
        Tile* raw = t.get();
        shared.store(raw, std::memory_order_release);
        // Cleared before the round is announced. Done later, it could wipe out the helper's
        // increment and the wait below would not end.
        arrived.store(0, std::memory_order_release);
        // The release store publishes the tile pointer and the cleared counter along with the
        // round number that the helper waits for.
        round.store(r, std::memory_order_release);
        t.reset();  // races the other thread's endAccess
        // The helper waits for an exact round number, so moving on before it has finished could
        // make it miss a round and spin forever.
        while (arrived.load(std::memory_order_acquire) == 0)
            std::this_thread::yield();
    }
    accessEnder.join();
}
