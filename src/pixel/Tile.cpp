/*
 * Implements the life of a tile, its cached uniform state and the table of slots that refer to
 * tiles. References and running accesses all take holds in one atomic word, and whoever drops the
 * last hold passes the tile to TileHazards instead of deleting it. The uniform state is resolved
 * lazily from the data by compare-and-exchange, so a state set by a writer wins over a late
 * comparison. The slot table publishes whole blocks through an atomic pointer and retires replaced
 * ones the same way as tiles.
 */
#include "pixel/Tile.h"
#include "pixel/TileBufferPool.h"

#include "base/MemFill.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

// memcpy keeps the read valid for any alignment and element type.
std::uint32_t loadWord(const unsigned char* p) noexcept {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

template <class T>
T loadAs(const unsigned char* p) noexcept {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Whether all 4096 elements equal the first. Sizes 1, 2 and 4 compare the
// buffer as 32-bit words once the first word is known to repeat one element.
bool allElementsEqual(const unsigned char* data, std::uint32_t elementSize) noexcept {
    if (elementSize == 1 || elementSize == 2 || elementSize == 4) {
        const std::uint32_t first = loadWord(data);
        // Multiplying spreads the lowest byte over the word: 0x07 gives 0x07070707, so a first
        // word of 0x07070807 fails here. Without this test a pattern repeating every four bytes
        // would pass as uniform.
        if (elementSize == 1 && (first & 0xffu) * 0x01010101u != first)
            return false;
        if (elementSize == 2 && (first & 0xffffu) * 0x00010001u != first)
            return false;
        const std::size_t words = std::size_t(Tile::kElements) * elementSize / 4;
        for (std::size_t i = 1; i < words; ++i)
            if (loadWord(data + 4 * i) != first)
                return false;
        return true;
    }
    const std::size_t n = elementSize;
    for (std::size_t i = 1; i < std::size_t(Tile::kElements); ++i)
        if (std::memcmp(data + i * n, data, n) != 0)
            return false;
    return true;
}

// Called with unsigned integer types, so bits are compared, not numbers: a float NaN equals its
// own copy, while 0.0 and -0.0 differ. Rows are a full tile side apart whatever the width.
template <class T>
bool blockEqualsFirst(const unsigned char* first, int width, int height) noexcept {
    const T v = loadAs<T>(first);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = first + std::size_t(y) * Tile::kSide * sizeof(T);
        for (int x = 0; x < width; ++x)
            if (loadAs<T>(row + std::size_t(x) * sizeof(T)) != v)
                return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Tile

static_assert(sizeof(Tile) <= TileBufferPool::kRecordBytes && alignof(Tile) <= TileBufferPool::kAlignment,
              "a tile record fits the pool's record size");

void* Tile::operator new(std::size_t size) {
    // The assertion above covers Tile alone; a larger derived class would arrive here with its own
    // size.
    if (size > TileBufferPool::kRecordBytes)
        throw std::bad_alloc();
    return TileBufferPool::takeRecord();
}

void Tile::operator delete(void* record) noexcept {
    TileBufferPool::giveRecord(record);
}

// The tile owns this buffer until its destructor gives it back under the same element size.
Tile::Tile(std::uint32_t elementSize) : m_data(TileBufferPool::take(elementSize)), m_elementSize(elementSize) {}

Tile::~Tile() {
    TileBufferPool::give(m_data, m_elementSize);
}

void Tile::dropHold() const noexcept {
    // fetch_sub answers the word before the subtraction, so a masked count of 1 means this was the
    // last hold. Acquire-release makes the work of earlier holders visible to the thread that
    // retires the tile.
    if ((m_holdsReaders.fetch_sub(kOneHold, std::memory_order_acq_rel) & kHoldsMask) == 1)
        TileHazards::retire(this);
}

// Overwrites the counts instead of adding to them, so it belongs before the tile is shared.
// Afterwards the counting methods return early and leave these values alone.
void Tile::pin() noexcept {
    // Counts no holder could ever wear down: the tile reads as shared and
    // its hold count never reaches zero.
    constexpr std::uint32_t kPinnedCount = std::uint32_t(1) << 30;
    m_refCount.store(kPinnedCount, std::memory_order_relaxed);
    m_holdsReaders.store(kPinnedCount, std::memory_order_relaxed);
    m_pinned = true;
}

// A reference counts twice, as a hold and in m_refCount. Relaxed order is enough because the
// caller must already be keeping the tile alive.
void Tile::addRef() const noexcept {
    if (m_pinned)
        return;
    m_holdsReaders.fetch_add(kOneHold, std::memory_order_relaxed);
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void Tile::release() const noexcept {
    if (m_pinned)
        return;
    // The hold goes last: once it is dropped the tile may be retired, and no member may be touched
    // after that.
    m_refCount.fetch_sub(1, std::memory_order_acq_rel);
    dropHold();
}

// The caller must already keep the tile alive; a reader without that guarantee uses tryBeginRead.
// One addition raises holds and readers together, so no thread sees one without the other.
void Tile::beginAccess(AccessMode mode) const noexcept {
    if (m_pinned)
        return;
    if (mode == kWrite) {
        m_holdsReaders.fetch_add(kOneHold, std::memory_order_relaxed);
        m_writers.fetch_add(1, std::memory_order_acq_rel);
    } else {
        m_holdsReaders.fetch_add(kOneHold | kOneReader, std::memory_order_acq_rel);
    }
}

bool Tile::tryBeginRead() const noexcept {
    if (m_pinned)
        return true;
    std::uint64_t w = m_holdsReaders.load(std::memory_order_relaxed);
    // A count of zero means the tile has been retired and must not be revived. A failed exchange
    // reloads w, so the test is repeated on the fresh value.
    while ((w & kHoldsMask) != 0)
        if (m_holdsReaders.compare_exchange_weak(w, w + (kOneHold | kOneReader), std::memory_order_acq_rel,
                                                 std::memory_order_relaxed))
            return true;
    return false;
}

void Tile::endAccess(AccessMode mode) const noexcept {
    if (m_pinned)
        return;
    if (mode == kWrite) {
        // The writer count falls while the hold still protects the tile.
        m_writers.fetch_sub(1, std::memory_order_acq_rel);
        dropHold();
    } else if ((m_holdsReaders.fetch_sub(kOneHold | kOneReader, std::memory_order_acq_rel) & kHoldsMask) == 1) {
        TileHazards::retire(this);
    }
}

void Tile::setUniformState(std::uint32_t s) noexcept {
    // The value is stored before the release store of the state, so a thread that acquires the
    // state also sees the value belonging to it.
    if (s != kNotUniform && m_elementSize <= 4)
        m_inlineValue.store(loadWord(m_data), std::memory_order_relaxed);
    m_foundQuiet.store(0, std::memory_order_relaxed);
    m_uniformState.store(s, std::memory_order_release);
}

// A negative result is not recorded: the state stays kUnchecked and the next call compares again,
// unlike in uniformState. No access is opened here, so the caller must hold the tile.
bool Tile::testUniform() noexcept {
    const std::uint32_t s = m_uniformState.load(std::memory_order_acquire);
    if (s != kUnchecked)
        return s == kUniform;
    if (!allElementsEqual(m_data, m_elementSize))
        return false;
    if (m_elementSize <= 4)
        m_inlineValue.store(loadWord(m_data), std::memory_order_relaxed);
    // A writer that started during the comparison has set its own state,
    // which stands.
    std::uint32_t expected = kUnchecked;
    return m_uniformState.compare_exchange_strong(expected, kUniform, std::memory_order_acq_rel);
}

// Resolves an unchecked tile and records either outcome. Only the call that finds it uniform gets
// kFoundUniform; what is stored is kUniform, which later calls return.
std::uint32_t Tile::uniformState() noexcept {
    std::uint32_t s = m_uniformState.load(std::memory_order_acquire);
    if (s != kUnchecked)
        return s;
    beginAccess(kRead);
    // Read again because the state may have been settled before the access was registered.
    s = m_uniformState.load(std::memory_order_acquire);
    std::uint32_t result = s;
    if (s == kUnchecked) {
        const bool uniform = allElementsEqual(m_data, m_elementSize);
        if (uniform && m_elementSize <= 4)
            m_inlineValue.store(loadWord(m_data), std::memory_order_relaxed);
        // Only an unchecked state is resolved; a writer that started meanwhile
        // has set its own state, which stands.
        std::uint32_t expected = kUnchecked;
        // On failure expected receives the state that another thread set, and that is the answer
        // given.
        if (m_uniformState.compare_exchange_strong(expected, uniform ? kUniform : kNotUniform,
                                                   std::memory_order_acq_rel))
            result = uniform ? kFoundUniform : kNotUniform;
        else
            result = expected;
    }
    endAccess(kRead);
    return result;
}

// Looks only at the tile part of rect that starts at its top left corner. An empty rect counts as
// uniform.
bool Tile::isRectUniform(std::uint32_t elementSize, const IRect& rect) const noexcept {
    if (m_uniformState.load(std::memory_order_acquire) == kUniform)
        return true;
    if (rect.isEmpty())
        return true;
    const int x0 = DataStorage::Kit::offsetInTile(rect.left);
    const int y0 = DataStorage::Kit::offsetInTile(rect.top);
    // Cuts the rectangle at the tile's edge: with a side of 64, x0 = 60 and a width of 10, four
    // columns are compared.
    const int w = std::min(rect.right - rect.left, kSide - x0);
    const int h = std::min(rect.bottom - rect.top, kSide - y0);
    const std::size_t n = elementSize;
    const unsigned char* first = m_data + DataStorage::Kit::elementIndex(rect.left, rect.top) * n;
    switch (elementSize) {
    case 1: return blockEqualsFirst<std::uint8_t>(first, w, h);
    case 2: return blockEqualsFirst<std::uint16_t>(first, w, h);
    case 4: return blockEqualsFirst<std::uint32_t>(first, w, h);
    case 8: return blockEqualsFirst<std::uint64_t>(first, w, h);
    default:
        for (int y = 0; y < h; ++y) {
            const unsigned char* row = first + std::size_t(y) * kSide * n;
            for (int x = 0; x < w; ++x)
                if (std::memcmp(row + std::size_t(x) * n, first, n) != 0)
                    return false;
        }
        return true;
    }
}

// Meaningful for a uniform tile only. Small elements come from the inline word without touching
// the buffer; copying its first bytes in memory order returns the first element on either byte
// order.
void Tile::readValue(void* out) const noexcept {
    if (m_elementSize <= 4) {
        const std::uint32_t v = m_inlineValue.load(std::memory_order_relaxed);
        std::memcpy(out, &v, m_elementSize);
        return;
    }
    std::memcpy(out, m_data, m_elementSize);
}

// ---------------------------------------------------------------------------
// TileSlotTable

static_assert(alignof(TileSlot) <= alignof(TileSlotTable::Block) && sizeof(TileSlotTable::Block) % alignof(TileSlot) == 0,
              "the slots follow the block's header");

namespace {

// Undoes resize by hand in reverse: slots, header, then the raw memory, since all were built by
// placement new in one allocation.
void destroyBlock(const void* p) noexcept {
    auto* block = static_cast<TileSlotTable::Block*>(const_cast<void*>(p));
    TileSlot* held = block->entries();
    for (std::size_t n = 0; n < block->count; ++n)
        held[n].~TileSlot();
    block->~Block();
    ::operator delete(block);
}

} // namespace

// Does not keep old entries: the new block starts with n empty slots, and 0 leaves no block. The
// memory is obtained before the old block is touched, so a failed allocation leaves the table as
// it was.
void TileSlotTable::resize(std::size_t n) {
    Block* block = nullptr;
    if (n != 0) {
        void* memory = ::operator new(sizeof(Block) + n * sizeof(TileSlot));
        block = new (memory) Block{n};
        TileSlot* held = block->entries();
        for (std::size_t i = 0; i < n; ++i)
            new (held + i) TileSlot();
    }
    replace(block);
}

// Two separate stores, not one atomic step: in between, both tables name the same block. Nothing
// is retired, as both blocks stay in use.
void TileSlotTable::swap(TileSlotTable& other) noexcept {
    Block* mine = m_block.load(std::memory_order_relaxed);
    Block* theirs = other.m_block.load(std::memory_order_relaxed);
    m_block.store(theirs, std::memory_order_seq_cst);
    other.m_block.store(mine, std::memory_order_seq_cst);
}

void TileSlotTable::replace(Block* block) noexcept {
    // The new block is published before the old slots are emptied; in the other order a reader
    // coming back could find the emptied block again.
    Block* old = m_block.exchange(block, std::memory_order_seq_cst);
    if (!old)
        return;
    // The tiles go now, last slot first; a reader still on the block then
    // finds empty slots and comes back for the new one.
    TileSlot* held = old->entries();
    for (std::size_t n = old->count; n-- > 0;)
        held[n].reset();
    // The block's memory must outlast readers that still hold its address, so it is retired with
    // its destroy function rather than freed here.
    TileHazards::retireTable(old, &destroyBlock);
}

} // namespace DataStorage
} // namespace Zelvo
