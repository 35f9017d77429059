#include "pixel/TileBufferPool.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr std::uint32_t kSizes = TileBufferPool::kLargestPooled + 1;
constexpr std::size_t kElements = 4096;
// A thread keeps up to two batches of a size: one to hand out, one to give
// back without meeting the depot at every other call.
constexpr std::size_t kLocalMost = 2 * TileBufferPool::kBatch;

std::size_t bytesOf(std::uint32_t elementSize) { return std::size_t(elementSize) * kElements; }

unsigned char* allocateBuffer(std::uint32_t elementSize) {
    return static_cast<unsigned char*>(
        ::operator new(bytesOf(elementSize), std::align_val_t(TileBufferPool::kAlignment)));
}

void freeBuffer(unsigned char* buffer) noexcept {
    ::operator delete(buffer, std::align_val_t(TileBufferPool::kAlignment));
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
        const std::size_t room = (TileBufferPool::kDepotBytes - std::min(m_bytes, TileBufferPool::kDepotBytes)) / bytes;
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
        for (std::uint32_t s = 1; s < kSizes; ++s)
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
            freeBuffer(f.back());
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

unsigned char* TileBufferPool::take(std::uint32_t elementSize) {
    if (elementSize == 0 || elementSize > kLargestPooled)
        return allocateBuffer(elementSize);
    ThreadCache* c = cache();
    if (!c)
        return allocateBuffer(elementSize);
    std::vector<unsigned char*>& free = c->free[elementSize];
    if (free.empty() && depot().takeSome(elementSize, free, kBatch) == 0)
        return allocateBuffer(elementSize);
    unsigned char* buffer = free.back();
    free.pop_back();
    return buffer;
}

void TileBufferPool::give(unsigned char* buffer, std::uint32_t elementSize) noexcept {
    if (!buffer)
        return;
    if (elementSize == 0 || elementSize > kLargestPooled) {
        freeBuffer(buffer);
        return;
    }
    ThreadCache* c = cache();
    if (!c) {
        freeBuffer(buffer);
        return;
    }
    std::vector<unsigned char*>& free = c->free[elementSize];
    if (free.size() >= kLocalMost)
        c->spill(elementSize, kBatch);
    // Room for kLocalMost was reserved: no allocation here.
    free.push_back(buffer);
}

std::size_t TileBufferPool::depotBytes() noexcept {
    return depot().bytes();
}

void TileBufferPool::trim() noexcept {
    if (ThreadCache* c = t_cache)
        for (std::vector<unsigned char*>& f : c->free) {
            for (unsigned char* b : f)
                freeBuffer(b);
            f.clear();
        }
    std::vector<unsigned char*> all[kSizes];
    depot().drain(all);
    for (const std::vector<unsigned char*>& f : all)
        for (unsigned char* b : f)
            freeBuffer(b);
}

} // namespace DataStorage
} // namespace Zelvo
