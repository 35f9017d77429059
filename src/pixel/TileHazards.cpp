#include "pixel/TileHazards.h"
#include "pixel/Tile.h"

#include "base/ProcessServices.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Zelvo {
namespace DataStorage {

// The one place that frees tile records.
struct TileHazardsAccess {
    static void destroy(const Tile* tile) noexcept { delete tile; }
};

namespace {

// Records are made once and never freed: a record may be named by an
// accessor of any thread, and scans walk them without a lock.
struct Registry {
    std::atomic<HazardRecord*> head{nullptr};
    std::atomic<std::size_t> records{0};
    std::atomic<std::size_t> retired{0};
    // Copies of accessors are published under this mutex, which every scan
    // holds while it reads the records (see copy()).
    std::mutex scanMutex;
    // Tiles still named when their thread ended.
    std::mutex orphanMutex;
    std::vector<const Tile*> orphans;
    // Tables still named when they were retired (rare: a reader on a channel
    // while its table is replaced, or an accessor outliving its channel).
    std::mutex tableMutex;
    std::vector<std::pair<const void*, void (*)(const void*)>> tables;
    std::atomic<std::size_t> pendingTables{0};
};

Registry& registry() {
    static Registry* const r = new Registry();
    return *r;
}

// Records given back on this thread, kept in use for its next accessors.
constexpr std::size_t kKeptRecords = 32;
// A thread scans once its list holds this many tiles, or twice the number of
// records if that is more: each scan then frees at least half of the list.
constexpr std::size_t kScanAtLeast = 64;

struct ThreadState {
    std::vector<const Tile*> retired;
    std::vector<const Tile*> named;  // scratch of scans
    HazardRecord* kept[kKeptRecords] = {};
    std::size_t keptCount = 0;
    ~ThreadState();
};

thread_local ThreadState* t_state = nullptr;
thread_local bool t_stateGone = false;

ThreadState* threadState() {
    if (t_state)
        return t_state;
    // Past this thread's own end, or in the exit teardown (a thread-local
    // started now would never be ended): the callers go without.
    if (t_stateGone || ::Zelvo::Detail::ProcessServices::tearingDown())
        return nullptr;
    thread_local ThreadState state;
    t_state = &state;
    return t_state;
}

// The tiles the records name, sorted. Taken with the scan mutex held.
void readNamed(std::vector<const Tile*>& named) {
    named.clear();
    for (HazardRecord* r = registry().head.load(std::memory_order_acquire); r; r = r->next)
        if (const Tile* t = r->tile.load(std::memory_order_seq_cst))
            named.push_back(t);
    std::sort(named.begin(), named.end());
}

// Frees the tiles of list that no record names; keeps the others in it.
void scan(std::vector<const Tile*>& list, std::vector<const Tile*>& named) {
    Registry& reg = registry();
    {
        std::unique_lock<std::mutex> orphans(reg.orphanMutex, std::try_to_lock);
        if (orphans.owns_lock() && !reg.orphans.empty()) {
            list.insert(list.end(), reg.orphans.begin(), reg.orphans.end());
            reg.orphans.clear();
        }
    }
    std::vector<const Tile*> freed;
    {
        std::lock_guard<std::mutex> guard(reg.scanMutex);
        readNamed(named);
        auto keep = list.begin();
        for (const Tile* t : list) {
            if (std::binary_search(named.begin(), named.end(), t))
                *keep++ = t;
            else
                freed.push_back(t);
        }
        list.erase(keep, list.end());
    }
    for (const Tile* t : freed)
        TileHazardsAccess::destroy(t);
    reg.retired.fetch_sub(freed.size(), std::memory_order_relaxed);
}

bool tableNamed(const void* table) noexcept {
    for (HazardRecord* r = registry().head.load(std::memory_order_acquire); r; r = r->next)
        if (r->table.load(std::memory_order_seq_cst) == table)
            return true;
    return false;
}

// Frees the retired tables that no record names any more.
void scanTables() noexcept {
    Registry& reg = registry();
    if (reg.pendingTables.load(std::memory_order_acquire) == 0)
        return;
    std::vector<std::pair<const void*, void (*)(const void*)>> freed;
    {
        std::lock_guard<std::mutex> guard(reg.tableMutex);
        auto keep = reg.tables.begin();
        for (const auto& t : reg.tables) {
            if (tableNamed(t.first))
                *keep++ = t;
            else
                freed.push_back(t);
        }
        reg.tables.erase(keep, reg.tables.end());
        reg.pendingTables.store(reg.tables.size(), std::memory_order_release);
    }
    for (const auto& t : freed)
        t.second(t.first);
    reg.retired.fetch_sub(freed.size(), std::memory_order_relaxed);
}

void toOrphans(std::vector<const Tile*>& list) {
    if (list.empty())
        return;
    Registry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.orphanMutex);
    reg.orphans.insert(reg.orphans.end(), list.begin(), list.end());
    list.clear();
}

ThreadState::~ThreadState() {
    t_state = nullptr;
    t_stateGone = true;
    for (std::size_t i = 0; i < keptCount; ++i)
        kept[i]->inUse.store(false, std::memory_order_release);
    keptCount = 0;
    scan(retired, named);
    toOrphans(retired);
}

} // namespace

namespace TileHazards {

HazardRecord* acquire() {
    ThreadState* state = threadState();
    if (state && state->keptCount > 0)
        return state->kept[--state->keptCount];
    Registry& reg = registry();
    for (HazardRecord* r = reg.head.load(std::memory_order_acquire); r; r = r->next) {
        bool expected = false;
        if (!r->inUse.load(std::memory_order_relaxed) &&
            r->inUse.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return r;
    }
    HazardRecord* r = new HazardRecord();
    r->inUse.store(true, std::memory_order_relaxed);
    r->next = reg.head.load(std::memory_order_relaxed);
    while (!reg.head.compare_exchange_weak(r->next, r, std::memory_order_release, std::memory_order_relaxed)) {
    }
    reg.records.fetch_add(1, std::memory_order_relaxed);
    return r;
}

void release(HazardRecord* record) noexcept {
    clear(record);
    record->table.store(nullptr, std::memory_order_release);
    ThreadState* state = threadState();
    if (state && state->keptCount < kKeptRecords) {
        state->kept[state->keptCount++] = record;
        return;
    }
    record->inUse.store(false, std::memory_order_release);
}

void copy(HazardRecord* record, const Tile* tile) noexcept {
    // A scan reads the records one by one: unguarded, it could read this one
    // before the store and the source's after the source moved on. Under the
    // scan mutex every scan reads either the source naming the tile or this.
    std::lock_guard<std::mutex> guard(registry().scanMutex);
    record->tile.store(tile, std::memory_order_seq_cst);
}

bool isNamed(const Tile* tile) noexcept {
    // Without the scan mutex: copies of accessors name only retired tiles,
    // which no writer asks about.
    for (HazardRecord* r = registry().head.load(std::memory_order_acquire); r; r = r->next)
        if (r->tile.load(std::memory_order_seq_cst) == tile)
            return true;
    return false;
}

void retire(const Tile* tile) noexcept {
    Registry& reg = registry();
    reg.retired.fetch_add(1, std::memory_order_relaxed);
    ThreadState* state = threadState();
    if (!state) {
        // Past the end of this thread's state (static destruction): the
        // tile goes now unless a record names it.
        std::vector<const Tile*> list{tile}, named;
        scan(list, named);
        toOrphans(list);
        return;
    }
    state->retired.push_back(tile);
    const std::size_t bound = std::max(kScanAtLeast, 2 * reg.records.load(std::memory_order_relaxed));
    if (state->retired.size() >= bound)
        scan(state->retired, state->named);
}

void retireTable(const void* table, void (*destroy)(const void*)) noexcept {
    Registry& reg = registry();
    if (!tableNamed(table)) {
        destroy(table);
    } else {
        std::lock_guard<std::mutex> guard(reg.tableMutex);
        reg.tables.emplace_back(table, destroy);
        reg.pendingTables.store(reg.tables.size(), std::memory_order_release);
        reg.retired.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    scanTables();
}

void collect() noexcept {
    scanTables();
    if (ThreadState* state = threadState()) {
        scan(state->retired, state->named);
        return;
    }
    std::vector<const Tile*> list, named;
    scan(list, named);
    toOrphans(list);
}

std::size_t retiredCount() noexcept {
    return registry().retired.load(std::memory_order_relaxed);
}

} // namespace TileHazards
} // namespace DataStorage
} // namespace Zelvo
