#pragma once
// Reading tiles without the channel lock.
//
// A channel's slots are atomic pointers (TileSlot). A reader publishes the
// tile it is about to read in a hazard record of its own, then loads the slot
// again: when the slot still holds that tile, the tile cannot be freed until
// the record is cleared or moved on, however the channel changes meanwhile.
// A switch thus writes only the reader's own record, never a count of the
// tile or a lock of the channel.
//
// A tile whose last reference and access go is not freed at once but retired:
// it waits in a list of the thread that retired it until a scan of all
// records finds none that names it. Scans run when a thread's list grows
// past a bound, when a thread ends (what is still named then waits in a shared
// list that later scans take over) and on collect().
//
// A channel's table of slots is read the same way: a reader names the table
// in the second field of its record before it looks at a slot, and keeps
// naming it while it switches between the table's tiles (a switch then only
// compares the channel's table with the one named). A table that a channel
// replaces (swap, assignment, resize) or ends with lets go of its tiles at
// once and is freed once no record names it.

#include <atomic>
#include <cstddef>

namespace Zelvo {
namespace DataStorage {

class Tile;

struct alignas(64) HazardRecord {
    std::atomic<const Tile*> tile{nullptr};
    std::atomic<const void*> table{nullptr};
    std::atomic<bool> inUse{false};
    HazardRecord* next = nullptr;
};

namespace TileHazards {

// A record of one's own (cleared); given back with release().
HazardRecord* acquire();
// Clears the record and gives it back (on any thread).
void release(HazardRecord* record) noexcept;

// Publishes and answers the tile slot holds now (null for an empty slot).
template <class T>
inline T* protect(HazardRecord* record, const std::atomic<T*>& slot) noexcept {
    T* p = slot.load(std::memory_order_acquire);
    for (;;) {
        record->tile.store(p, std::memory_order_seq_cst);
        T* q = slot.load(std::memory_order_seq_cst);
        if (q == p)
            return p;
        p = q;
    }
}

// Publishes and answers the table slot holds now; a table the record names
// already is taken without a store.
template <class T>
inline T* protectTable(HazardRecord* record, const std::atomic<T*>& slot) noexcept {
    T* p = slot.load(std::memory_order_acquire);
    if (p == record->table.load(std::memory_order_relaxed))
        return p;
    for (;;) {
        record->table.store(p, std::memory_order_seq_cst);
        T* q = slot.load(std::memory_order_seq_cst);
        if (q == p)
            return p;
        p = q;
    }
}

inline void clear(HazardRecord* record) noexcept {
    record->tile.store(nullptr, std::memory_order_release);
}

// Publishes a tile that another record names now (a copy of an accessor). The
// other record must keep naming it until this returns. For retired tiles:
// isNamed() may miss a record published this way.
void copy(HazardRecord* record, const Tile* tile) noexcept;

// Whether a record names tile now. A record that starts naming it later
// must have found it in a slot.
bool isNamed(const Tile* tile) noexcept;

// Frees tile once no record names it.
void retire(const Tile* tile) noexcept;

// Frees table by destroy once no record names it: at once when none does
// now (the caller has taken it out of its channel first).
void retireTable(const void* table, void (*destroy)(const void*)) noexcept;

// Scans the calling thread's retired tiles and those of ended threads, and
// the retired tables, and frees every one that no record names.
void collect() noexcept;

// Tiles and tables retired and not yet freed, over all threads.
std::size_t retiredCount() noexcept;

} // namespace TileHazards
} // namespace DataStorage
} // namespace Zelvo
