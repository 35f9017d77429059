#include "pixel/TileBufferPool.h"

#include "base/RowCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif
#include <new>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr std::uint32_t kSizes = TileBufferPool::kLargestPooled + 1;
constexpr std::size_t kElements = 4096;
// A thread keeps up to two batches of a size: one to hand out, one to give
// back without meeting the depot at every other call.
constexpr std::size_t kLocalMost = 2 * TileBufferPool::kBatch;

// Size class 0 holds tile records; class s > 0 the buffers of element size s.
std::size_t bytesOf(std::uint32_t sizeClass) {
    return sizeClass == 0 ? TileBufferPool::kRecordBytes : std::size_t(sizeClass) * kElements;
}

unsigned char* allocateBuffer(std::uint32_t sizeClass) {
    return static_cast<unsigned char*>(::operator new(bytesOf(sizeClass), std::align_val_t(TileBufferPool::kAlignment)));
}

// A kept buffer is out of bounds for the address checker until it is handed
// out again, so a tile used after its end is still caught.
void markKept(unsigned char* buffer, std::uint32_t sizeClass) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(buffer, bytesOf(sizeClass));
#else
    (void)buffer;
    (void)sizeClass;
#endif
}

void markHandedOut(unsigned char* buffer, std::uint32_t sizeClass) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(buffer, bytesOf(sizeClass));
#else
    (void)buffer;
    (void)sizeClass;
#endif
}

void freeBuffer(unsigned char* buffer) noexcept {
    ::operator delete(buffer, std::align_val_t(TileBufferPool::kAlignment));
}

// Tile records are carved from slabs and never go back to the heap. Taken
// from the heap one by one, each record would lie between tile buffers, on a
// page of its own: a walk along a tile row then pays a TLB miss for every
// record it looks at. From slabs, the records made together share pages.
// What stays mapped is the records of the most tiles alive at once, 64
// bytes for every tile buffer of 4 KB or more.
class RecordSlabs {
public:
    // A whole number of records.
    static constexpr std::size_t kSlabBytes = std::size_t(64) << 10;
    static_assert(kSlabBytes % TileBufferPool::kRecordBytes == 0, "slabs hold whole records");

    // Up to want records into out, each kept (see markKept): free ones
    // first, then new ones off the current slab, at least one. out must
    // have room for want more without growing. Throws std::bad_alloc where
    // a slab was needed and could not be had; nothing is taken then.
    std::size_t takeSome(std::vector<unsigned char*>& out, std::size_t want) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        for (; n < want; ++n) {
            unsigned char* record = takeLocked(n == 0);
            if (!record)
                break;
            out.push_back(record);
        }
        return n;
    }

    // One record, handed out.
    unsigned char* takeOne() {
        std::lock_guard<std::mutex> lock(m_mutex);
        unsigned char* record = takeLocked(true);
        markHandedOut(record, 0);
        return record;
    }

    // A handed-out record back to the free ones.
    void give(unsigned char* record) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::memcpy(record, &m_free, sizeof m_free);
        markKept(record, 0);
        m_free = record;
    }

private:
    // A kept record: a free one, else the next of the slab; a new slab only
    // where mayGrow, else null once the slab is used up.
    unsigned char* takeLocked(bool mayGrow) {
        if (unsigned char* record = m_free) {
            markHandedOut(record, 0);
            std::memcpy(&m_free, record, sizeof m_free);
            markKept(record, 0);
            return record;
        }
        if (m_left == 0) {
            if (!mayGrow)
                return nullptr;
            m_slabs.reserve(m_slabs.size() + 1);
            unsigned char* slab =
                static_cast<unsigned char*>(::operator new(kSlabBytes, std::align_val_t(TileBufferPool::kAlignment)));
            m_slabs.push_back(slab);
            for (std::size_t o = 0; o < kSlabBytes; o += TileBufferPool::kRecordBytes)
                markKept(slab + o, 0);
            m_next = slab;
            m_left = kSlabBytes;
        }
        unsigned char* record = m_next;
        m_next += TileBufferPool::kRecordBytes;
        m_left -= TileBufferPool::kRecordBytes;
        return record;
    }

    std::mutex m_mutex;
    unsigned char* m_free = nullptr;  // each free record holds the next one
    unsigned char* m_next = nullptr;
    std::size_t m_left = 0;
    std::vector<unsigned char*> m_slabs;  // every slab, for the leak checker
};

// Never destroyed, like the depot.
RecordSlabs& recordSlabs() {
    static RecordSlabs* const r = new RecordSlabs();
    return *r;
}

// The pooled buffers are carved from chunks mapped for them, never from
// the heap. A thread's heap grows by one mprotect call per allocation past
// its top, and with every pool thread growing its own at once those calls
// queue on the process's mapping lock, which every page fault of every
// thread takes too. A chunk is one mapping of kChunkBytes on a huge-page
// boundary, marked for transparent huge pages where the system offers them
// (one fault maps 2 MiB instead of 4 KiB). Buffers are carved in batches
// under one mutex. A buffer freed for good (past the depot, on trim) gives
// its pages back to the system (MADV_DONTNEED) and keeps its place on a list
// of its size, the first to be handed out again; the chunks' address space
// stays reserved.
class BufferChunks {
public:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static constexpr std::size_t kChunkBytes = std::size_t(8) << 20;

    // Up to want buffers of the class into out, each kept, at least one.
    // out must have room for want more without growing. Throws
    // std::bad_alloc where a chunk was needed and could not be mapped.
    void takeSome(std::uint32_t sizeClass, std::vector<unsigned char*>& out, std::size_t want) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::size_t n = 0; n < want; ++n) {
            unsigned char* buffer = takeLocked(sizeClass, n == 0);
            if (!buffer)
                break;
            markKept(buffer, sizeClass);
            out.push_back(buffer);
        }
    }

    // One buffer, handed out.
    unsigned char* takeOne(std::uint32_t sizeClass) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return takeLocked(sizeClass, true);
    }

    // A handed-out buffer given back for good.
    void release(unsigned char* buffer, std::uint32_t sizeClass) noexcept {
        const std::size_t bytes = bytesOf(sizeClass);
        if (std::uintptr_t(buffer) % pageBytes() == 0 && bytes % pageBytes() == 0)
            ::madvise(buffer, bytes, MADV_DONTNEED);
        markKept(buffer, sizeClass);
        std::lock_guard<std::mutex> lock(m_mutex);
        try {
            m_released[sizeClass].push_back(buffer);
        } catch (const std::bad_alloc&) {
            // Its pages are back with the system; only its place is lost.
        }
    }

    // Kept buffers of the class given back for good at once, the list left
    // empty. In address order, each run of neighbours gives its pages back in
    // one call: one flush of the other threads' address caches for the run
    // instead of one a buffer, and huge pages go back whole instead of being
    // split first.
    void releaseAll(std::vector<unsigned char*>& buffers, std::uint32_t sizeClass) noexcept {
        if (buffers.empty())
            return;
        const std::size_t bytes = bytesOf(sizeClass);
        std::qsort(buffers.data(), buffers.size(), sizeof(unsigned char*), [](const void* a, const void* b) {
            const std::uintptr_t x = *static_cast<const std::uintptr_t*>(a);
            const std::uintptr_t y = *static_cast<const std::uintptr_t*>(b);
            return int(x > y) - int(x < y);
        });
        for (std::size_t i = 0, j = 0; i < buffers.size(); i = j) {
            for (j = i + 1; j < buffers.size() && buffers[j] == buffers[j - 1] + bytes;)
                ++j;
            if (std::uintptr_t(buffers[i]) % pageBytes() == 0 && bytes % pageBytes() == 0)
                ::madvise(buffers[i], (j - i) * bytes, MADV_DONTNEED);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        try {
            for (unsigned char* buffer : buffers)
                m_released[sizeClass].push_back(buffer);
        } catch (const std::bad_alloc&) {
            // Their pages are back with the system; only their places are lost.
        }
        buffers.clear();
    }

private:
    // Under the address checker, carved buffers are kept apart by a gap it
    // guards, as heap blocks are by their red zones: a tile that runs past
    // its end is caught there and not in its neighbour.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kGap = 256;
#else
    static constexpr std::size_t kGap = 0;
#endif

    static std::size_t pageBytes() noexcept {
        static const std::size_t bytes = [] {
            const long b = sysconf(_SC_PAGESIZE);
            return b > 0 ? std::size_t(b) : std::size_t(4096);
        }();
        return bytes;
    }

    // A buffer (not marked): a released one of the size, else the next of
    // the chunk; a new chunk only where mayGrow, else null once the chunk
    // is used up.
    unsigned char* takeLocked(std::uint32_t sizeClass, bool mayGrow) {
        std::vector<unsigned char*>& released = m_released[sizeClass];
        if (!released.empty()) {
            unsigned char* buffer = released.back();
            released.pop_back();
            markHandedOut(buffer, sizeClass);
            return buffer;
        }
        const std::size_t bytes = bytesOf(sizeClass) + kGap;
        if (m_left < bytes) {
            if (!mayGrow)
                return nullptr;
            mapChunk();
        }
        unsigned char* buffer = m_next;
        m_next += bytes;
        m_left -= bytes;
#if defined(__SANITIZE_ADDRESS__)
        ASAN_POISON_MEMORY_REGION(buffer + bytesOf(sizeClass), kGap);
#endif
        return buffer;
    }

    void mapChunk() {
        const std::size_t span = kChunkBytes + kHugePage;
        void* p = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        // The chunk on a huge-page boundary; the span around it is unmapped.
        const std::uintptr_t start = std::uintptr_t(p);
        const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
        if (aligned > start)
            ::munmap(p, aligned - start);
        const std::uintptr_t end = aligned + kChunkBytes;
        if (start + span > end)
            ::munmap(reinterpret_cast<void*>(end), start + span - end);
#if defined(MADV_HUGEPAGE)
        ::madvise(reinterpret_cast<void*>(aligned), kChunkBytes, MADV_HUGEPAGE);
#endif
        // What was left of the last chunk (less than one buffer) stays unused.
        m_next = reinterpret_cast<unsigned char*>(aligned);
        m_left = kChunkBytes;
    }

    std::mutex m_mutex;
    unsigned char* m_next = nullptr;
    std::size_t m_left = 0;
    std::vector<unsigned char*> m_released[kSizes];
};

// Never destroyed, like the depot.
BufferChunks& bufferChunks() {
    static BufferChunks* const c = new BufferChunks();
    return *c;
}

unsigned char* allocateOfClass(std::uint32_t sizeClass) {
    return sizeClass == 0 ? recordSlabs().takeOne() : bufferChunks().takeOne(sizeClass);
}

// Out of line: the paths that free one buffer share one copy.
__attribute__((noinline)) void freeOfClass(unsigned char* buffer, std::uint32_t sizeClass) noexcept {
    if (sizeClass == 0)
        recordSlabs().give(buffer);
    else
        bufferChunks().release(buffer, sizeClass);
}

class Depot {
public:
    // Takes up to want buffers of the size into out; answers how many.
    std::size_t takeSome(std::uint32_t elementSize, std::vector<unsigned char*>& out, std::size_t want) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<unsigned char*>& free = m_free[elementSize];
        const std::size_t n = std::min(want, free.size());
        out.insert(out.end(), free.end() - std::ptrdiff_t(n), free.end());
        free.resize(free.size() - n);
        m_bytes -= n * bytesOf(elementSize);
        return n;
    }

    // Keeps the last count buffers of from as far as the depot has room and
    // removes them from from; the rest of those stay in from for the caller
    // to free.
    void keepSome(std::uint32_t elementSize, std::vector<unsigned char*>& from, std::size_t count) {
        const std::size_t bytes = bytesOf(elementSize);
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::size_t limit = TileBufferPool::depotLimit();
        const std::size_t room = (limit - std::min(m_bytes, limit)) / bytes;
        const std::size_t n = std::min(room, count);
        std::vector<unsigned char*>& free = m_free[elementSize];
        free.insert(free.end(), from.end() - std::ptrdiff_t(n), from.end());
        from.resize(from.size() - n);
        m_bytes += n * bytes;
    }

    std::size_t bytes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bytes;
    }

    // Hands every list over to out (swapped, nothing allocated).
    void drain(std::vector<unsigned char*> (&out)[kSizes]) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (std::uint32_t s = 0; s < kSizes; ++s)
            out[s].swap(m_free[s]);
        m_bytes = 0;
    }

private:
    std::mutex m_mutex;
    std::vector<unsigned char*> m_free[kSizes];
    std::size_t m_bytes = 0;
};

// Never destroyed: threads that end during the process's exit still give
// their buffers back to it.
Depot& depot() {
    static Depot* const d = new Depot();
    return *d;
}

struct ThreadCache;

// The calling thread's cache: null before it is made and after the thread's
// exit has destroyed it (tiles let go later on that thread are freed).
thread_local ThreadCache* t_cache = nullptr;
thread_local bool t_cacheGone = false;

struct ThreadCache {
    std::vector<unsigned char*> free[kSizes];

    ThreadCache() {
        for (std::vector<unsigned char*>& f : free)
            f.reserve(kLocalMost);
        t_cache = this;
    }
    ~ThreadCache() {
        t_cache = nullptr;
        t_cacheGone = true;
        for (std::uint32_t s = 0; s < kSizes; ++s)
            spill(s, free[s].size());
    }
    // Moves the last count buffers of size s to the depot, freeing those it
    // has no room for.
    void spill(std::uint32_t s, std::size_t count) noexcept {
        std::vector<unsigned char*>& f = free[s];
        const std::size_t keep = f.size() - count;
        try {
            depot().keepSome(s, f, count);
        } catch (const std::bad_alloc&) {
            // The depot could not grow its list: the buffers are freed below.
        }
        while (f.size() > keep) {
            markHandedOut(f.back(), s);
            freeOfClass(f.back(), s);
            f.pop_back();
        }
    }
};

ThreadCache* cache() {
    if (t_cache || t_cacheGone)
        return t_cache;
    thread_local ThreadCache c;
    return &c;
}

} // namespace

namespace {

unsigned char* takeOfClass(std::uint32_t sizeClass) {
    ThreadCache* c = cache();
    if (!c)
        return allocateOfClass(sizeClass);
    std::vector<unsigned char*>& free = c->free[sizeClass];
    if (free.empty() && depot().takeSome(sizeClass, free, TileBufferPool::kBatch) == 0) {
        // A batch at once: records next to each other on a slab, buffers
        // off a chunk.
        if (sizeClass != 0)
            bufferChunks().takeSome(sizeClass, free, TileBufferPool::kBatch);
        else
            recordSlabs().takeSome(free, TileBufferPool::kBatch);
    }
    unsigned char* buffer = free.back();
    free.pop_back();
    markHandedOut(buffer, sizeClass);
    // The record the next tile of this thread takes is asked for now: kept
    // since its last tile went, it has left the cache more often than not,
    // and the new tile's first count change would wait for it.
    if (sizeClass == 0 && !free.empty())
        Kit::prefetchLine(free.back());
    return buffer;
}

// Out of line: the buffers and the records given back share one copy.
__attribute__((noinline)) void giveOfClass(unsigned char* buffer, std::uint32_t sizeClass) noexcept {
    ThreadCache* c = cache();
    if (!c) {
        freeOfClass(buffer, sizeClass);
        return;
    }
    std::vector<unsigned char*>& free = c->free[sizeClass];
    if (free.size() >= kLocalMost)
        c->spill(sizeClass, TileBufferPool::kBatch);
    // Room for kLocalMost was reserved: no allocation here.
    markKept(buffer, sizeClass);
    free.push_back(buffer);
}

} // namespace

void* TileBufferPool::takeRecord() {
    return takeOfClass(0);
}

void TileBufferPool::giveRecord(void* record) noexcept {
    if (record)
        giveOfClass(static_cast<unsigned char*>(record), 0);
}

unsigned char* TileBufferPool::take(std::uint32_t elementSize) {
    if (elementSize == 0 || elementSize > kLargestPooled)
        return allocateBuffer(elementSize);
    return takeOfClass(elementSize);
}

void TileBufferPool::give(unsigned char* buffer, std::uint32_t elementSize) noexcept {
    if (!buffer)
        return;
    if (elementSize == 0 || elementSize > kLargestPooled) {
        freeBuffer(buffer);
        return;
    }
    giveOfClass(buffer, elementSize);
}

std::size_t TileBufferPool::depotLimit() noexcept {
    static const std::size_t limit = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGESIZE);
        if (pages <= 0 || pageSize <= 0)
            return kDepotLeast;
        const std::size_t sixteenth = std::size_t(pages) / 16 * std::size_t(pageSize);
        return std::min(std::max(sixteenth, kDepotLeast), kDepotMost);
    }();
    return limit;
}

std::size_t TileBufferPool::depotBytes() noexcept {
    return depot().bytes();
}

namespace {

// A list of kept buffers (or records) of the class freed for good, left empty.
void freeAllOfClass(std::vector<unsigned char*>& list, std::uint32_t sizeClass) noexcept {
    if (sizeClass != 0) {
        bufferChunks().releaseAll(list, sizeClass);
        return;
    }
    for (unsigned char* record : list) {
        markHandedOut(record, 0);
        recordSlabs().give(record);
    }
    list.clear();
}

} // namespace

void TileBufferPool::trim() noexcept {
    if (ThreadCache* c = t_cache)
        for (std::uint32_t s = 0; s < kSizes; ++s)
            freeAllOfClass(c->free[s], s);
    std::vector<unsigned char*> all[kSizes];
    depot().drain(all);
    for (std::uint32_t s = 0; s < kSizes; ++s)
        freeAllOfClass(all[s], s);
}

} // namespace DataStorage
} // namespace Zelvo
