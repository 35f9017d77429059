#pragma once
// The 64 by 64 tile record that holds all pixel data, and the process-wide
// store of shared constant (uniform) tiles.
//
// A tile carries three counts: owning references (tile slots of channels, the
// store, temporary holders), counted read accesses (runs of tiles) and write
// accesses in progress. The record is retired when all three are zero, and
// freed once no reader's hazard record names it (see TileHazards.h; single
// tile readers are not counted). Every change of any count also moves one
// combined hold count, and whoever takes that hold count to zero retires the
// record; so the last reference drop and the end of the last access on two
// threads can never both retire it, and nobody reads the counts of a record
// that is being freed. The read count shares one 64-bit word with the
// hold count, so that a read access, the most frequent change, starts and ends
// with one atomic operation each; the hold count never carries into it, as it
// is never more than the three counts together.

#include "base/Rect.h"
#include "base/RefCounted.h"
#include "pixel/TileHazards.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace DataStorage {

class Tile {
public:
    static constexpr int kSide = 64;
    static constexpr int kElements = kSide * kSide;  // 4096

    // Uniform states. kFoundUniform is never stored: operations that resolve an
    // unchecked tile report it to say "offer this tile to the store".
    enum UniformState : std::uint32_t {
        kNotUniform = 0,
        kUniform = 1,
        kUnchecked = 2,
        kFoundUniform = 3,
    };

    // Access modes of beginAccess/endAccess.
    enum AccessMode : int { kRead = 0, kWrite = 1 };

    // A tile of the given element size with all counts 0, state kNotUniform and
    // an uninitialised buffer of 4096 elements.
    explicit Tile(std::uint32_t elementSize);
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // Records come from the tile pool (see TileBufferPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* record) noexcept;

    // Owning references (used by CountedPtr<Tile>).
    void addRef() const noexcept;
    void release() const noexcept;

    void beginAccess(AccessMode mode) const noexcept;
    void endAccess(AccessMode mode) const noexcept;
    // Starts a read access unless the tile has been retired (false then);
    // for a tile that only a hazard record keeps alive.
    bool tryBeginRead() const noexcept;

    // Makes the tile live for the rest of the process and count nothing any
    // more: references and accesses leave it as it is, it reads as shared (so
    // writers copy it) and it is never retired. For the store's zero tiles,
    // which nearly every channel holds in many slots: threads that fill,
    // clear or replace slots of any channel at once would otherwise all
    // change the same counts. Called once, before anybody else sees the tile.
    void pin() noexcept;
    bool pinned() const noexcept { return m_pinned; }

    std::uint32_t refCount() const noexcept { return m_refCount.load(std::memory_order_acquire); }
    std::uint32_t readers() const noexcept {
        return std::uint32_t(m_holdsReaders.load(std::memory_order_acquire) >> kReadersShift);
    }
    std::uint32_t writers() const noexcept { return m_writers.load(std::memory_order_acquire); }

    std::uint32_t elementSize() const noexcept { return m_elementSize; }
    unsigned char* data() const noexcept { return m_data; }

    // Set when a slot lets go of the tile: readers that came through that
    // slot may still be reading it, also once the tile is no longer shared.
    // A writer that finds such a tile unshared writes into it in place only
    // when no reader is left (see DataChannel::TileReadWrite).
    void markLetGo() const noexcept {
        if (!m_pinned)
            m_letGo.store(1, std::memory_order_relaxed);
    }
    bool wasLetGo() const noexcept { return m_letGo.load(std::memory_order_relaxed) != 0; }
    void clearLetGo() const noexcept { m_letGo.store(0, std::memory_order_relaxed); }

    // Stores s; a non-zero state also caches the first element (sizes up to 4).
    // Every writer stores a state, so this also forgets a found quiet state.
    void setUniformState(std::uint32_t s) noexcept;
    // Set by a reader that found the tile's float elements free of signalling
    // NaNs; the next stored uniform state (a write) clears it.
    bool foundQuiet() const noexcept { return m_foundQuiet.load(std::memory_order_acquire) != 0; }
    void markFoundQuiet() const noexcept {
        if (!m_pinned)
            m_foundQuiet.store(1, std::memory_order_release);
    }
    // The stored state, without resolving an unchecked one.
    std::uint32_t storedUniformState() const noexcept { return m_uniformState.load(std::memory_order_acquire); }

    // Whether the tile is uniform; an unchecked tile is compared in full and
    // marked uniform when it is and is still unchecked (a failed test leaves
    // the state unchanged, and so does a writer's mark made meanwhile).
    bool testUniform() noexcept;

    // The state, resolving an unchecked tile inside a temporary read access:
    // kFoundUniform when it was found uniform just now, else the stored state.
    std::uint32_t uniformState() noexcept;

    // Whether the part of the tile given by rect (channel coordinates taken
    // modulo 64) holds one value; true for a uniform tile and for an empty rect.
    bool isRectUniform(std::uint32_t elementSize, const IRect& rect) const noexcept;

    // Writes one element: the cached value for sizes up to 4, the first element
    // of the buffer otherwise. The tile's value only when it is uniform. The
    // caller keeps the tile alive (a reference, an access or a hazard record).
    void readValue(void* out) const noexcept;

private:
    friend struct TileHazardsAccess;

    ~Tile();
    void dropHold() const noexcept;

    static constexpr unsigned kReadersShift = 32;
    static constexpr std::uint64_t kOneHold = 1;
    static constexpr std::uint64_t kOneReader = std::uint64_t(1) << kReadersShift;
    static constexpr std::uint64_t kHoldsMask = kOneReader - 1;

    mutable std::atomic<std::uint32_t> m_refCount{0};
    mutable std::atomic<std::uint32_t> m_writers{0};
    // Low half: references plus accesses, taken before any count rises, given
    // back after a count falls. High half: the read accesses.
    mutable std::atomic<std::uint64_t> m_holdsReaders{0};
    std::atomic<std::uint32_t> m_inlineValue{0};
    unsigned char* m_data;
    std::atomic<std::uint32_t> m_uniformState{kNotUniform};
    std::uint32_t m_elementSize;
    mutable std::atomic<std::uint32_t> m_letGo{0};
    bool m_pinned = false;
    mutable std::atomic<std::uint8_t> m_foundQuiet{0};
};

using TilePtr = CountedPtr<Tile>;

// A tile slot of a channel: an owning reference held in an atomic pointer, so
// that readers may load it without the channel lock (see TileHazards.h).
// Changes are made under the channel lock; the new tile is stored before the
// old one's reference goes, and that never drops the last reference while
// the lock is held (a temporary reference keeps the old tile until after it).
class TileSlot {
public:
    TileSlot() noexcept = default;
    TileSlot(const TileSlot& o) noexcept : m_p(o.get()) { if (Tile* p = get()) p->addRef(); }
    ~TileSlot() {
        if (Tile* p = get()) {
            p->markLetGo();
            p->release();
        }
    }
    TileSlot& operator=(const TileSlot& o) noexcept { put(o.get()); return *this; }
    TileSlot& operator=(const TilePtr& o) noexcept { put(o.get()); return *this; }

    Tile* get() const noexcept { return m_p.load(std::memory_order_relaxed); }
    Tile* operator->() const noexcept { return get(); }
    operator TilePtr() const noexcept { return TilePtr(get()); }
    const std::atomic<Tile*>& atom() const noexcept { return m_p; }

    void reset() noexcept { put(nullptr); }
    // Exchanges the slot's tile with o's.
    void swap(TilePtr& o) noexcept {
        TilePtr old(get());
        put(o.get());
        o = std::move(old);
    }
    // The same, passing the two references over instead of counting them
    // again: only the slot's previous tile is marked as let go. The tile o
    // takes keeps its last reference, so nothing is freed here.
    void exchange(TilePtr& o) noexcept {
        Tile* old = m_p.exchange(o.detach(), std::memory_order_seq_cst);
        if (old)
            old->markLetGo();
        o = TilePtr::adopt(old);
    }

    bool operator==(const TilePtr& o) const noexcept { return get() == o.get(); }
    bool operator!=(const TilePtr& o) const noexcept { return get() != o.get(); }
    bool operator==(const TileSlot& o) const noexcept { return get() == o.get(); }
    bool operator!=(const TileSlot& o) const noexcept { return get() != o.get(); }
    bool operator==(const Tile* p) const noexcept { return get() == p; }

private:
    void put(Tile* p) noexcept {
        if (p)
            p->addRef();
        Tile* old = m_p.exchange(p, std::memory_order_seq_cst);
        if (old) {
            old->markLetGo();
            old->release();
        }
    }

    std::atomic<Tile*> m_p{nullptr};
};

// The slots of a channel's grid: one block of slots, held in an atomic
// pointer so that readers may take it without the channel lock (see
// TileHazards.h). A block keeps its size: resize() puts a block of empty
// slots in place. The block a table lets go of (resize, the end of the
// table; swap only exchanges blocks) gives up its tiles at once, and its
// memory goes once no reader's record names it: a reader still on it finds
// its slots empty and takes the channel's new block. Changes are made under
// the channel lock.
class TileSlotTable {
public:
    struct Block {
        std::size_t count;
        TileSlot* entries() noexcept { return reinterpret_cast<TileSlot*>(this + 1); }
        const TileSlot* entries() const noexcept { return reinterpret_cast<const TileSlot*>(this + 1); }
    };

    TileSlotTable() noexcept = default;
    TileSlotTable(const TileSlotTable&) = delete;
    TileSlotTable& operator=(const TileSlotTable&) = delete;
    ~TileSlotTable() { replace(nullptr); }

    std::size_t size() const noexcept {
        const Block* b = m_block.load(std::memory_order_relaxed);
        return b ? b->count : 0;
    }
    bool empty() const noexcept { return size() == 0; }
    TileSlot& operator[](std::size_t n) const noexcept { return m_block.load(std::memory_order_relaxed)->entries()[n]; }
    TileSlot* begin() const noexcept {
        Block* b = m_block.load(std::memory_order_relaxed);
        return b ? b->entries() : nullptr;
    }
    TileSlot* end() const noexcept {
        Block* b = m_block.load(std::memory_order_relaxed);
        return b ? b->entries() + b->count : nullptr;
    }
    // A block of n empty slots takes the place of the one held.
    void resize(std::size_t n);
    void swap(TileSlotTable& other) noexcept;
    const std::atomic<Block*>& atom() const noexcept { return m_block; }

private:
    void replace(Block* block) noexcept;

    std::atomic<Block*> m_block{nullptr};
};

// One element value, zero-initialised: on the stack, on the heap for large
// opaque elements.
class ElementValue {
public:
    explicit ElementValue(std::size_t size) {
        if (size > sizeof m_local)
            m_heap.resize(size);
        std::memset(get(), 0, size);
    }
    ElementValue(const ElementValue&) = delete;
    ElementValue& operator=(const ElementValue&) = delete;
    unsigned char* get() noexcept { return m_heap.empty() ? m_local : m_heap.data(); }

private:
    alignas(8) unsigned char m_local[64];
    std::vector<unsigned char> m_heap;
};

} // namespace DataStorage
} // namespace Zelvo
