/*
 * Lends each thread two reusable byte buffers and copies runs of elements between per-channel
 * tiles and interleaved pixels. Both buffer functions go through one lookup that builds the
 * calling thread's record on first use and replaces a buffer that is too small. The two copy
 * functions pick the element type once per call, then run a typed loop for each channel. Buffers
 * and allocation counts are thread-local and need no lock; only the count of living records is
 * shared.
 */
#include "pixel/ScratchBuffer.h"

#include "base/ChannelTraits.h"
#include "base/Logging.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr std::size_t kInitialCapacity = 65536;

std::atomic<std::uint64_t> g_recordsAlive{0};
thread_local std::uint64_t t_allocations = 0;

// The bytes are left uninitialised. A failed allocation throws before the counter moves, so only
// buffers really obtained are counted.
std::unique_ptr<unsigned char[]> allocateBuffer(std::size_t size) {
    std::unique_ptr<unsigned char[]> p(new unsigned char[size]);
    ++t_allocations;
    return p;
}

// The two buffers of one thread. Built completely or not at all.
struct ScratchRecord {
    // If the second allocation throws, the first buffer is freed as a finished member and the
    // destructor does not run, so the alive count must go up last to stay balanced.
    ScratchRecord() {
        buffers[0] = allocateBuffer(kInitialCapacity);
        buffers[1] = allocateBuffer(kInitialCapacity);
        capacity[0] = capacity[1] = kInitialCapacity;
        g_recordsAlive.fetch_add(1, std::memory_order_relaxed);
    }
    ~ScratchRecord() { g_recordsAlive.fetch_sub(1, std::memory_order_relaxed); }
    ScratchRecord(const ScratchRecord&) = delete;
    ScratchRecord& operator=(const ScratchRecord&) = delete;

    std::uint64_t capacity[2] = {0, 0};
    std::unique_ptr<unsigned char[]> buffers[2];
};

// Freed by the thread's exit, with both buffers.
thread_local std::unique_ptr<ScratchRecord> t_record;

void* threadBuffer(int which, std::size_t size, bool zero) {
    if (!t_record)
        t_record.reset(new ScratchRecord);
    ScratchRecord& r = *t_record;
    // After a request for 70000 bytes the capacity is 70000, and a later one for 40000 keeps that
    // buffer. Old contents are not carried over.
    if (size > r.capacity[which]) {
        // The new buffer exists before the old one goes, so the record never
        // holds a freed pointer.
        r.buffers[which] = allocateBuffer(size);
        // Set only after the allocation succeeded; a throw leaves the old buffer with its matching
        // capacity.
        r.capacity[which] = size;
    }
    unsigned char* p = r.buffers[which].get();
    if (zero && size > 0)
        std::memset(p, 0, size);
    return p;
}

// Works channel by channel: the source advances by one element, the destination by a whole pixel.
// With 1-byte elements, 4-byte pixels, offset 2, element 10 and count 3, tile bytes 10, 11 and 12
// go to pixel bytes 2, 6 and 10.
template <class T>
void gather(unsigned char* pixels, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int element,
            int count) {
    const std::size_t step = format.pixelSize();
    int k = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.channelId(i) == kChannelNone)
            continue;
        // k advances only for entries with a channel, so tiles has no gap where the format has a
        // placeholder.
        const auto* src = static_cast<const unsigned char*>(tiles[k++].data()) + std::size_t(element) * sizeof(T);
        unsigned char* dst = pixels + format.offset(i);
        for (int j = 0; j < count; ++j, dst += step, src += sizeof(T))
            std::memcpy(dst, src, sizeof(T));
    }
}

template <class T>
void scatter(DataChannel::TileReadWrite* tiles, const unsigned char* pixels, const PixelFormat& format, int element,
             int count) {
    const std::size_t step = format.pixelSize();
    int k = 0;
    for (int i = 0; i < format.count(); ++i) {
        if (format.channelId(i) == kChannelNone)
            continue;
        auto* dst = static_cast<unsigned char*>(tiles[k++].data()) + std::size_t(element) * sizeof(T);
        const unsigned char* src = pixels + format.offset(i);
        for (int j = 0; j < count; ++j, src += step, dst += sizeof(T))
            std::memcpy(dst, src, sizeof(T));
    }
}

} // namespace

void* scratchBuffer(std::size_t size, bool zero) {
    return threadBuffer(0, size, zero);
}

void* scratchBuffer2(std::size_t size, bool zero) {
    return threadBuffer(1, size, zero);
}

bool interleaveTiles(void* pixels, const DataChannel::TileReadOnly* tiles, const PixelFormat& format, int element,
                     int count) {
    // Tested before the type, so an empty run succeeds without a log line even for an unsupported
    // format.
    if (count < 1)
        return true;
    auto* p = static_cast<unsigned char*>(pixels);
    const bool known = Kit::withType(format.commonPixelType(), [&](auto tag) {
        gather<typename decltype(tag)::Type>(p, tiles, format, element, count);
    });
    if (!known)
        qCCritical(lcDataStorage(), "interleaveTiles: unsupported pixel type %d", format.commonPixelType());
    return known;
}

bool deinterleaveTiles(DataChannel::TileReadWrite* tiles, const void* pixels, const PixelFormat& format, int element,
                       int count) {
    if (count < 1)
        return true;
    const auto* p = static_cast<const unsigned char*>(pixels);
    const bool known = Kit::withType(format.commonPixelType(), [&](auto tag) {
        scatter<typename decltype(tag)::Type>(tiles, p, format, element, count);
    });
    if (!known)
        qCCritical(lcDataStorage(), "deinterleaveTiles: unsupported pixel type %d", format.commonPixelType());
    return known;
}

namespace Testing {
std::uint64_t scratchAllocationsOnThisThread() {
    return t_allocations;
}
std::uint64_t scratchRecordsAlive() {
    return g_recordsAlive.load(std::memory_order_relaxed);
}
} // namespace Testing

} // namespace DataStorage
} // namespace Zelvo
