#pragma once
// Pixel buffers and records of tiles kept for reuse. A tile's 4096 elements are taken from
// the pool of their element size and given back to it when the tile goes, so
// that the tiles a run makes on the pool threads reuse memory that is already
// mapped instead of growing the allocator's heaps (page faults and the
// kernel's mapping lock) on every thread at once.
//
// Each thread keeps a few buffers of each size of its own; beyond that they
// go to a shared depot in batches, one mutex round-trip per batch. The depot
// keeps at most depotLimit() bytes; buffers beyond it are freed. Buffers hold what
// their last tile left in them: a tile's content is undefined until written.
//
// New buffers are not taken from the heap but carved, a batch at a time,
// from chunks of 8 MiB mapped for them on huge-page boundaries and marked for
// transparent huge pages where the system offers them: no thread's heap
// grows by a system call per buffer, and a first touch maps 2 MiB at once. A
// buffer freed (past the depot, on trim) gives its pages back to the system
// and its place to the next new buffer of its size; the chunks' address
// space stays reserved for the process.

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {

class TileBufferPool {
public:
    // Element sizes up to this have pools; larger ones are allocated and freed
    // each time.
    static constexpr std::uint32_t kLargestPooled = 16;
    // Buffers a thread moves to or from the depot at once.
    static constexpr std::size_t kBatch = 32;
    // The most buffer bytes the depot keeps, over all sizes: a sixteenth of
    // the machine's memory, within these bounds.
    static constexpr std::size_t kDepotLeast = std::size_t(64) << 20;
    static constexpr std::size_t kDepotMost = std::size_t(1024) << 20;
    static std::size_t depotLimit() noexcept;
    // Buffer alignment.
    static constexpr std::size_t kAlignment = 64;

    // A buffer of 4096 elements of elementSize bytes (never null: throws
    // std::bad_alloc as operator new does).
    static unsigned char* take(std::uint32_t elementSize);
    // Gives back a buffer that take(elementSize) handed out.
    static void give(unsigned char* buffer, std::uint32_t elementSize) noexcept;

    // The records of tiles (up to kRecordBytes each) are kept the same way:
    // freed on another thread than the one that made them, they would
    // otherwise go back to that thread's heap and be mapped afresh. They are
    // carved from slabs of their own, so that the records of the tiles made
    // together share pages, and never go back to the heap: past the depot,
    // and on trim(), they wait on a free list for the next tiles.
    static constexpr std::size_t kRecordBytes = 64;
    static void* takeRecord();
    static void giveRecord(void* record) noexcept;

    // Bytes the depot holds now (for tests and statistics).
    static std::size_t depotBytes() noexcept;
    // Frees the buffers the depot and the calling thread's cache hold (the
    // records among them go to the records' free list).
    static void trim() noexcept;
};

} // namespace DataStorage
} // namespace Zelvo
