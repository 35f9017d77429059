// The tile accessors of DataChannel: read access, write access with copy on
// write and uniform detection at the end of the last write, and neighbours.

#include "pixel/DataChannel.h"
#include "pixel/ConstantTileStore.h"

#include "base/Logging.h"
#include "base/RowCopy.h"

#include <algorithm>
#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kSide = Tile::kSide;

// The quick test at the end of a write without the full check: the first and
// the last few elements are compared. True means "may be uniform".
bool sampleLooksUniform(const unsigned char* data, std::uint32_t elementSize) {
    const std::size_t total = std::size_t(Tile::kElements) * elementSize;
    if (elementSize == 1 || elementSize == 2 || elementSize == 4) {
        const unsigned char* tail = data + total - 64;
        std::uint32_t first;
        std::memcpy(&first, tail, 4);
        if (elementSize == 1 && (first & 0xffu) * 0x01010101u != first)
            return false;
        if (elementSize == 2 && (first & 0xffffu) * 0x00010001u != first)
            return false;
        for (int i = 0; i < 16; ++i) {
            std::uint32_t a, b;
            std::memcpy(&a, tail + 4 * i, 4);
            std::memcpy(&b, data + 4 * i, 4);
            if (a != first || b != first)
                return false;
        }
        return true;
    }
    std::uint32_t k = 64 / elementSize;
    if (k < 4)
        k = 3;
    const std::size_t n = elementSize;
    const unsigned char* sample = data + (std::size_t(Tile::kElements) - k) * n;
    for (std::uint32_t i = 0; i < k; ++i) {
        if (std::memcmp(sample + i * n, sample, n) != 0)
            return false;
        if (std::memcmp(data + i * n, sample, n) != 0)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// TileReadOnly

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, std::uint32_t n) : m_channel(channel) {
    switchTo(n);
}

// A copy holds a counted read access on the tile: a writer that finds the
// tile let go of by its slot sees the count. Only a retired tile (no
// reference, no access, so nobody can write it any more) is named by a hazard
// record of the copy instead.
void DataChannel::TileReadOnly::holdCopy(Tile* tile) {
    if (tile->tryBeginRead()) {
        m_counted = true;
        return;
    }
    if (!m_hazard)
        m_hazard = TileHazards::acquire();
    TileHazards::copy(m_hazard, tile);
}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& o)
    : m_channel(o.m_channel), m_tNum(o.m_tNum), m_data(o.m_data), m_tile(o.m_tile) {
    if (m_tile)
        holdCopy(m_tile);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& o) {
    if (this == &o)
        return *this;
    Tile* old = m_tile;
    const bool oldCounted = m_counted;
    m_counted = false;
    if (o.m_tile)
        holdCopy(o.m_tile);  // moves our record on only when it must name the tile
    else if (old && !oldCounted)
        TileHazards::clear(m_hazard);
    if (old && !oldCounted && m_counted)
        TileHazards::clear(m_hazard);
    if (old && oldCounted)
        old->endAccess(Tile::kRead);
    m_channel = o.m_channel;
    m_tNum = o.m_tNum;
    m_data = o.m_data;
    m_tile = o.m_tile;
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly() {
    end();
    if (m_hazard)
        TileHazards::release(m_hazard);
}

void DataChannel::TileReadOnly::end() {
    if (m_tile) {
        if (m_counted)
            m_tile->endAccess(Tile::kRead);
        else
            TileHazards::clear(m_hazard);
    }
    m_counted = false;
    m_tile = nullptr;
    m_data = nullptr;
    m_tNum = kNoTile;
}

void DataChannel::TileReadOnly::switchTo(std::uint32_t n) {
    if (n == m_tNum)
        return;
    const std::uint32_t old = m_tNum;
    if (n == kNoTile || !m_channel) {
        end();
        return;
    }
    if (m_counted)
        end();
    if (!m_hazard)
        m_hazard = TileHazards::acquire();
    const TileSlotTable::Block* block;
    Tile* tile;
    for (;;) {
        // The record names the channel's table (a switch within the table
        // named already stores nothing), then moves on from the previous
        // tile to this one.
        block = TileHazards::protectTable(m_hazard, m_channel->m_tiles.atom());
        const std::size_t slotCount = block ? block->count : 0;
        if (n >= slotCount) {
            end();
            qCDebug(lcDataStorage(),
                    "DataChannel::TileReadOnly::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n", int(old),
                    int(n), long(slotCount));
            return;
        }
        tile = TileHazards::protect(m_hazard, block->entries()[n].atom());
        if (tile)
            break;
        // A table the channel let go of has given up its tiles: the
        // channel's new table is taken (a channel's own table has no empty
        // slot).
        if (m_channel->m_tiles.atom().load(std::memory_order_seq_cst) == block) {
            end();
            return;
        }
    }
    // Walks go along tile rows: the next record is asked for now and arrives
    // while this tile is worked on (a record another thread wrote last is a
    // miss in this core's cache).
    if (n + 1 < block->count)
        Kit::prefetchLine(block->entries()[n + 1].get());
    m_tile = tile;
    m_data = tile->data();
    m_tNum = n;
    if (tile->storedUniformState() != Tile::kUnchecked)
        return;
    // An unchecked tile is resolved with a reference of its own, taken under
    // the lock (writers then copy it instead of writing into it), while the
    // slot still holds it.
    TilePtr pending;
    {
        SpinLockGuard guard(m_channel->m_lock);
        if (n < m_channel->m_tiles.size() && m_channel->m_tiles[n] == tile)
            pending = m_channel->m_tiles[n];
    }
    if (pending)
        m_channel->resolveUnchecked(n, std::move(pending));
}

void DataChannel::TileReadOnly::switchTo(const IPoint& tile) {
    if (!m_channel) {
        end();
        return;
    }
    switchTo(m_channel->m_tilesPerRow * std::uint32_t(tile.y) + std::uint32_t(tile.x));
}

void DataChannel::TileReadOnly::attach(const DataChannel* channel) {
    end();
    m_channel = channel;
}

void DataChannel::TileReadOnly::uniformValue(void* out) const {
    if (m_tile)
        m_tile->readValue(out);
}

// ---------------------------------------------------------------------------
// TileReadWrite

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel) : m_channel(channel) {}

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, std::uint32_t n, UniformCheck checkUniform)
    : m_channel(channel), m_checkUniform(checkUniform) {
    switchTo(n);
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& o)
    : m_channel(o.m_channel), m_tNum(o.m_tNum), m_data(o.m_data), m_tile(o.m_tile), m_checkUniform(o.m_checkUniform) {
    if (m_tile)
        m_tile->beginAccess(Tile::kWrite);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& o) {
    if (this == &o)
        return *this;
    if (o.m_tile)
        o.m_tile->beginAccess(Tile::kWrite);
    DataChannel* oldChannel = m_channel;
    const std::uint32_t oldNum = m_tNum;
    Tile* oldTile = m_tile;
    const UniformCheck oldCheck = m_checkUniform;
    m_channel = o.m_channel;
    m_tNum = o.m_tNum;
    m_data = o.m_data;
    m_tile = o.m_tile;
    m_checkUniform = o.m_checkUniform;
    finish(oldChannel, oldNum, oldTile, oldCheck);
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite() {
    release();
}

void DataChannel::TileReadWrite::release() {
    Tile* tile = m_tile;
    const std::uint32_t n = m_tNum;
    m_tile = nullptr;
    m_data = nullptr;
    m_tNum = kNoTile;
    finish(m_channel, n, tile, m_checkUniform);
}

// Entered with the channel lock held, left with it released. A shared tile
// (referenced twice or more) is copied into a new private tile outside the
// lock, and the copy is put in the slot only if the slot still holds the
// shared tile; otherwise the copy is dropped and the slot looked at again.
void DataChannel::TileReadWrite::take(std::uint32_t n, WriteIntent intent) {
    DataChannel& ch = *m_channel;
    const std::size_t bytes = std::size_t(Tile::kElements) * ch.m_elementSize;
    for (;;) {
        Tile* tile = ch.m_tiles[n].get();
        tile->beginAccess(Tile::kWrite);
        const bool alone = tile->refCount() < 2;
        if (alone && !tile->wasLetGo()) {
            tile->setUniformState(Tile::kNotUniform);
            ch.m_lock.unlock();
            m_tile = tile;
            m_data = tile->data();
            m_tNum = n;
            return;
        }
        TilePtr shared(ch.m_tiles[n]);
        ch.m_lock.unlock();
        if (alone) {
            // Another slot let go of this tile: readers that came through it
            // may still read it and must not see it change. Without any, it
            // is written in place like any tile of one's own (no other slot
            // holds it, so no new reader can come but through this channel).
            const bool readersLeft = TileHazards::isNamed(tile) || tile->readers() != 0;
            if (!readersLeft) {
                tile->clearLetGo();
                tile->endAccess(Tile::kWrite);
                shared.reset();
                ch.m_lock.lock();
                if (n >= ch.m_tiles.size()) {
                    ch.m_lock.unlock();
                    return;
                }
                continue;
            }
        }

        TilePtr own(new Tile(ch.m_elementSize));
        own->beginAccess(Tile::kWrite);
        if (intent == kKeepContent)
            std::memcpy(own->data(), shared->data(), bytes);
        own->setUniformState(Tile::kNotUniform);
        Tile* const fresh = own.get();

        ch.m_lock.lock();
        const bool stillShared = n < ch.m_tiles.size() && ch.m_tiles[n] == shared;
        if (stillShared) {
            // The slot takes our reference to the new tile and hands us its
            // reference to the shared tile, which goes after the lock (as
            // does ours in shared). The slot then holds the new tile alone: a
            // writer that takes it next writes into it too, instead of copying
            // it while we are still writing (its copy would then replace the
            // slot and lose what we write after it).
            ch.m_tiles[n].exchange(own);
            m_tile = fresh;
            m_data = fresh->data();
            m_tNum = n;
        }
        ch.m_lock.unlock();
        shared->endAccess(Tile::kWrite);
        if (stillShared)
            return;
        own->endAccess(Tile::kWrite);
        own.reset();
        ch.m_lock.lock();
        if (n >= ch.m_tiles.size()) {
            ch.m_lock.unlock();
            return;
        }
    }
}

void DataChannel::TileReadWrite::switchTo(std::uint32_t n) {
    switchTo(n, kKeepContent);
}

void DataChannel::TileReadWrite::switchTo(std::uint32_t n, WriteIntent intent) {
    if (n == m_tNum)
        return;
    const std::uint32_t old = m_tNum;
    release();
    if (n == kNoTile || !m_channel)
        return;
    // The tile's counts are changed under the lock: their line, last written
    // by another thread more often than not, is asked for before it, so
    // that threads writing bands of one channel do not wait at the lock for
    // each other's cache misses. (The grid does not change under an accessor.)
    if (n < m_channel->m_tiles.size())
        Kit::prefetchLine(m_channel->m_tiles[n].get());
    m_channel->m_lock.lock();
    const std::size_t slotCount = m_channel->m_tiles.size();
    if (n < slotCount) {
        take(n, intent);
        return;
    }
    m_channel->m_lock.unlock();
    qCDebug(lcDataStorage(), "DataChannel::TileReadWrite::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n",
            int(old), int(n), long(slotCount));
}

void DataChannel::TileReadWrite::switchTo(const IPoint& tile) {
    if (!m_channel) {
        release();
        return;
    }
    switchTo(m_channel->m_tilesPerRow * std::uint32_t(tile.y) + std::uint32_t(tile.x));
}

void DataChannel::TileReadWrite::attach(DataChannel* channel) {
    release();
    m_channel = channel;
}

void DataChannel::TileReadWrite::finish(DataChannel* channel, std::uint32_t tNum, Tile* tile,
                                        UniformCheck checkUniform) noexcept {
    if (!tile)
        return;
    if (tile->writers() != 1 || !channel) {
        tile->endAccess(Tile::kWrite);
        return;
    }
    DataChannel& ch = *channel;
    // Writers start under the channel lock, so the tile is marked unchecked
    // under it and only while this is still its one writer. A writer that
    // starts later marks it not uniform, which then stands; marked outside
    // the lock, the mark could land after such a writer's and let a reader
    // compare, and replace, a tile that is being written.
    const auto markUncheckedIfAlone = [](DataChannel& owner, Tile* written) {
        SpinLockGuard guard(owner.m_lock);
        if (written->writers() != 1)
            return false;
        written->setUniformState(Tile::kUnchecked);
        return true;
    };
    const std::uint32_t es = ch.m_elementSize;
    const Kit::TileGrid grid = ch.grid();
    const IPoint t = grid.tileOfNumber(tNum);
    const bool lastColumnPartial = std::uint32_t(t.x) == ch.m_tilesPerRow - 1 && ch.m_width % kSide != 0;
    const bool lastRowPartial = std::uint32_t(t.y) == ch.m_tileRows - 1 && ch.m_height % kSide != 0;

    if (lastColumnPartial || lastRowPartial) {
        // Only the part inside the channel counts (the grid clips without
        // overflowing next to INT_MAX).
        const IRect part = grid.tileExtent(t.x, t.y);
        if (!markUncheckedIfAlone(ch, tile) || !tile->isRectUniform(es, part)) {
            tile->endAccess(Tile::kWrite);
            return;
        }
        // The store's tile is found before the lock; the slot takes it
        // under the lock, and lets go of this tile after it.
        ElementValue value(es);
        std::memcpy(value.get(), tile->data(), es);
        TilePtr constant;
        getConstantTile(constant, es, value.get());
        SpinLockGuard guard(ch.m_lock);
        // A writer that started after the mark has set its own state: what
        // was compared may be outdated, and the tile stays.
        const bool stillInSlot = tNum < ch.m_tiles.size() && ch.m_tiles[tNum].get() == tile &&
                                 tile->storedUniformState() == Tile::kUnchecked && tile->writers() == 1;
        tile->endAccess(Tile::kWrite);
        if (stillInSlot)
            ch.m_tiles[tNum].swap(constant);
        return;
    }

    if (checkUniform == kFullCheck) {
        if (!markUncheckedIfAlone(ch, tile) || !tile->testUniform()) {
            tile->endAccess(Tile::kWrite);
            return;
        }
        // Offered to the store outside the lock. The reference taken under
        // it makes later writers copy the tile; a writer that took it in the
        // meantime has marked it not uniform, and then it stays as it is.
        TilePtr held;
        {
            SpinLockGuard guard(ch.m_lock);
            if (tNum < ch.m_tiles.size() && ch.m_tiles[tNum].get() == tile &&
                tile->storedUniformState() == Tile::kUniform)
                held = ch.m_tiles[tNum];
            tile->endAccess(Tile::kWrite);
        }
        if (held)
            ch.offerToStore(tNum, std::move(held));
        return;
    }

    if (sampleLooksUniform(tile->data(), es))
        markUncheckedIfAlone(ch, tile);
    tile->endAccess(Tile::kWrite);
}

// ---------------------------------------------------------------------------
// Runs of tiles

namespace {

// The records of a run are asked for together before their counts change:
// taken one by one, each would be a cache miss while the lock is held.
void prefetchRecords(const TileSlotTable& tiles, std::uint32_t first, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        Kit::prefetchLine(tiles[first + i].get());
}

// The records of the run that a walk along a tile row takes next (as long
// as this one, from slot next): asked for now, they arrive while this run's
// tiles are worked on, instead of being waited for under the lock.
void prefetchNextRun(const TileSlotTable& tiles, std::uint32_t next, std::uint32_t count) {
    if (next < tiles.size())
        prefetchRecords(tiles, next, std::uint32_t(std::min<std::size_t>(count, tiles.size() - next)));
}

inline std::uint32_t runLength(std::uint32_t ahead) {
    return std::min(std::max(ahead, 1u), DataChannel::kMaxRun);
}

} // namespace

std::uint32_t DataChannel::acquireReadRun(std::uint32_t first, std::uint32_t count, Tile** tiles,
                                          bool* uniform) const {
    // Unchecked tiles are resolved after the lock (they are held meanwhile).
    TilePtr pending[kMaxRun];
    std::uint32_t pendingAt[kMaxRun];
    std::uint32_t pendingCount = 0;
    {
        SpinLockGuard guard(m_lock);
        if (first >= m_tiles.size())
            return 0;
        count = std::uint32_t(std::min<std::size_t>(count, m_tiles.size() - first));
        prefetchRecords(m_tiles, first, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            Tile* tile = m_tiles[first + i].get();
            const std::uint32_t state = tile->storedUniformState();
            uniform[i] = state == Tile::kUniform;
            if (state == Tile::kUnchecked) {
                pending[pendingCount] = m_tiles[first + i];
                pendingAt[pendingCount++] = i;
            }
            tile->beginAccess(Tile::kRead);
            tiles[i] = tile;
        }
        prefetchNextRun(m_tiles, first + count, count);
    }
    for (std::uint32_t k = 0; k < pendingCount; ++k) {
        const std::uint32_t i = pendingAt[k];
        uniform[i] = resolveUnchecked(first + i, std::move(pending[k]));
    }
    return count;
}

std::uint32_t DataChannel::acquireWriteRun(std::uint32_t first, std::uint32_t count, Tile** tiles) {
    SpinLockGuard guard(m_lock);
    if (first >= m_tiles.size())
        return 0;
    count = std::uint32_t(std::min<std::size_t>(count, m_tiles.size() - first));
    prefetchRecords(m_tiles, first, count);
    std::uint32_t taken = 0;
    for (; taken < count; ++taken) {
        Tile* tile = m_tiles[first + taken].get();
        // References to a slot's tile are added under this lock only: one
        // reference now means nobody else can start sharing it. A tile that
        // another slot let go of is left to the one-tile writer, which asks
        // whether readers of that slot remain.
        if (tile->refCount() >= 2 || tile->wasLetGo())
            break;
        tile->beginAccess(Tile::kWrite);
        tile->setUniformState(Tile::kNotUniform);
        tiles[taken] = tile;
    }
    prefetchNextRun(m_tiles, first + taken, std::max(taken, 1u));
    return taken;
}

const Tile* DataChannel::TileRunReader::tile(std::uint32_t n, std::uint32_t ahead) {
    if (n - m_first < m_count)
        return m_tiles[n - m_first];
    end();
    if (n == kNoTile || !m_channel)
        return nullptr;
    m_count = m_channel->acquireReadRun(n, runLength(ahead), m_tiles, m_uniform);
    if (m_count == 0) {
        qCDebug(lcDataStorage(), "DataChannel::TileRunReader::tile() -- tileNum = %d, size = %d\n", int(n),
                int(m_channel->tileCount()));
        return nullptr;
    }
    m_first = n;
    return m_tiles[0];
}

void DataChannel::TileRunReader::end() {
    for (std::uint32_t i = 0; i < m_count; ++i)
        m_tiles[i]->endAccess(Tile::kRead);
    m_count = 0;
    m_first = kNoTile;
}

const Tile* DataChannel::TileRowReader::tile(std::uint32_t n, std::uint32_t first, std::uint32_t count) {
    if (first != m_first || count != m_count) {
        end();
        if (first == kNoTile || count == 0 || !m_channel)
            return nullptr;
        if (m_tiles.size() < count) {
            m_tiles.resize(count);
            m_uniform.reset(new bool[count]);
        }
        m_first = first;
        m_count = count;
    }
    const std::uint32_t i = n - m_first;
    if (i < m_taken)
        return m_tiles[i];
    if (i >= m_count)
        return nullptr;
    while (m_taken <= i) {
        const std::uint32_t ahead = std::min(m_count - m_taken, kMaxRun);
        const std::uint32_t got =
            m_channel->acquireReadRun(m_first + m_taken, ahead, m_tiles.data() + m_taken, m_uniform.get() + m_taken);
        m_taken += got;
        if (got < ahead)
            break;
    }
    if (i >= m_taken) {
        qCDebug(lcDataStorage(), "DataChannel::TileRowReader::tile() -- tileNum = %d, size = %d\n", int(n),
                int(m_channel->tileCount()));
        return nullptr;
    }
    return m_tiles[i];
}

void DataChannel::TileRowReader::end() {
    for (std::uint32_t i = 0; i < m_taken; ++i)
        m_tiles[i]->endAccess(Tile::kRead);
    m_taken = 0;
    m_count = 0;
    m_first = kNoTile;
}

unsigned char* DataChannel::TileRunWriter::data(std::uint32_t n, std::uint32_t ahead, WriteIntent intent) {
    if (n - m_first < m_count)
        return m_tiles[n - m_first]->data();
    release();
    if (n == kNoTile || !m_channel)
        return nullptr;
    m_count = m_channel->acquireWriteRun(n, runLength(ahead), m_tiles);
    if (m_count == 0) {
        // Slot n's tile is shared: copied outside the lock by the one-tile
        // writer (which also logs a slot beyond the channel).
        m_single.switchTo(n, intent);
        if (!m_single.hasTile())
            return nullptr;
        m_tiles[0] = m_single.tile();
        m_count = 1;
    }
    m_first = n;
    return m_tiles[0]->data();
}

void DataChannel::TileRunWriter::release() {
    if (m_single.hasTile()) {
        m_single.release();
    } else {
        for (std::uint32_t i = 0; i < m_count; ++i)
            TileReadWrite::finish(m_channel, m_first + i, m_tiles[i], m_checkUniform);
    }
    m_count = 0;
    m_first = kNoTile;
}

// ---------------------------------------------------------------------------
// TileNeighbours

DataChannel::TileNeighbours::TileNeighbours(const DataChannel* channel)
    : m_centre(channel), m_top(channel), m_left(channel), m_right(channel), m_bottom(channel) {}

void DataChannel::TileNeighbours::switchTo(const IPoint& t) {
    const DataChannel* channel = m_centre.channel();
    const Kit::TileGrid grid = channel ? channel->grid() : Kit::TileGrid();
    // Each tile by its own position, in signed 64 bits: a position left of or
    // above the grid has no tile (never one of a wrapped slot number).
    const auto slot = [&grid](std::int64_t x, std::int64_t y) {
        return grid.containsTile(x, y) ? grid.tileNumber(int(x), int(y)) : kNoTile;
    };
    const std::int64_t x = t.x, y = t.y;
    m_centre.switchTo(slot(x, y));
    m_position = t;
    m_top.switchTo(slot(x, y - 1));
    m_left.switchTo(slot(x - 1, y));
    m_right.switchTo(slot(x + 1, y));
    m_bottom.switchTo(slot(x, y + 1));
}

void DataChannel::TileNeighbours::release() {
    m_centre.switchTo(kNoTile);
    m_top.switchTo(kNoTile);
    m_left.switchTo(kNoTile);
    m_right.switchTo(kNoTile);
    m_bottom.switchTo(kNoTile);
}

} // namespace DataStorage
} // namespace Zelvo
