#include "pixel/DataChannel.h"
#include "pixel/ConstantTileStore.h"

#include "base/Schedule.h"
#include "base/MemFill.h"
#include "base/PairLock.h"
#include "base/RowCopy.h"
#include "base/SampleConversion.h"
#include "base/SampleGroup.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kSide = Tile::kSide;


// Whether every element of a width x height block (rows 64 elements apart)
// equals value; 1-, 2-, 4- and 8-byte elements are compared as integers.
template <class T>
bool blockEquals(const unsigned char* p, const unsigned char* value, int width, int height) {
    T v;
    std::memcpy(&v, value, sizeof v);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = p + std::size_t(y) * kSide * sizeof(T);
        for (int x = 0; x < width; ++x) {
            T e;
            std::memcpy(&e, row + std::size_t(x) * sizeof(T), sizeof e);
            if (e != v)
                return false;
        }
    }
    return true;
}

bool blockEquals(const unsigned char* p, const unsigned char* value, std::uint32_t elementSize, int width,
                 int height) {
    switch (elementSize) {
    case 1: return blockEquals<std::uint8_t>(p, value, width, height);
    case 2: return blockEquals<std::uint16_t>(p, value, width, height);
    case 4: return blockEquals<std::uint32_t>(p, value, width, height);
    case 8: return blockEquals<std::uint64_t>(p, value, width, height);
    default:
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = p + std::size_t(y) * kSide * elementSize;
            for (int x = 0; x < width; ++x)
                if (std::memcmp(row + std::size_t(x) * elementSize, value, elementSize) != 0)
                    return false;
        }
        return true;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

DataChannel::DataChannel() = default;

DataChannel::DataChannel(std::int32_t width, std::int32_t height, ChannelType type) {
    init(width, height, type);
}

DataChannel::DataChannel(const QSize& size, ChannelType type) {
    init(size.width(), size.height(), type);
}

void DataChannel::init(std::int32_t width, std::int32_t height, ChannelType type) {
    const std::int32_t size = DataStorage::elementSize(type);
    if (size <= 0)
        throw std::runtime_error("DataChannel with element size = 0");
    m_type = type;
    m_elementSize = std::uint32_t(size);
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const Kit::TileGrid g(m_width, m_height);
    m_tilesPerRow = g.tilesPerRow();
    m_tileRows = g.tileRows();
    m_tiles.resize(std::size_t(m_tilesPerRow) * m_tileRows);
    if (m_tiles.empty())
        return;
    TilePtr zero;
    getConstantTile(zero, m_elementSize, nullptr);
    for (std::size_t n = 0; n < m_tiles.size(); ++n)
        m_tiles[n] = zero;
}

DataChannel::DataChannel(const DataChannel& src) : RefCounted(src), Tagged(src) {
    src.resolveSlots(0, kNoTile);
    TileSlotTable tiles;
    for (;;) {
        // The slots are allocated outside the lock, for the size seen last.
        tiles.resize(src.slotCount());
        SpinLockGuard guard(src.m_lock);
        if (src.m_tiles.size() != tiles.size())
            continue;
        m_type = src.m_type;
        m_elementSize = src.m_elementSize;
        m_width = src.m_width;
        m_height = src.m_height;
        m_tilesPerRow = src.m_tilesPerRow;
        m_tileRows = src.m_tileRows;
        std::copy(src.m_tiles.begin(), src.m_tiles.end(), tiles.begin());
        break;
    }
    m_tiles.swap(tiles);
}

DataChannel::DataChannel(const DataChannel& src, ChannelType type) : RefCounted(src), Tagged(src) {
    const std::int32_t size = DataStorage::elementSize(type);
    if (size <= 0)
        throw std::runtime_error("DataChannel with element size = 0");
    src.resolveSlots(0, kNoTile);
    ChannelType srcType;
    for (;;) {
        // The slots are allocated outside the lock, for the size seen last.
        m_tiles.resize(src.slotCount());
        SpinLockGuard guard(src.m_lock);
        if (src.m_tiles.size() != m_tiles.size())
            continue;
        srcType = src.m_type;
        m_width = src.m_width;
        m_height = src.m_height;
        m_tilesPerRow = src.m_tilesPerRow;
        m_tileRows = src.m_tileRows;
        m_type = type;
        m_elementSize = std::uint32_t(size);
        if (srcType == type)
            std::copy(src.m_tiles.begin(), src.m_tiles.end(), m_tiles.begin());
        break;
    }
    if (srcType == type)
        return;
    const std::uint32_t srcSize = std::uint32_t(DataStorage::elementSize(srcType));
    ElementValue srcValue(std::max<std::uint32_t>(srcSize, 8));
    ElementValue dstValue(std::max<std::uint32_t>(m_elementSize, 8));
    for (std::uint32_t n = 0; n < m_tiles.size(); ++n) {
        bool uniform = false;
        Tile* srcTile = src.acquireRead(n, &uniform);
        if (!srcTile) {
            TilePtr zero;
            getConstantTile(zero, m_elementSize, nullptr);
            m_tiles[n] = zero;
            continue;
        }
        if (uniform) {
            srcTile->readValue(srcValue.get());
            srcTile->endAccess(Tile::kRead);
            std::memset(dstValue.get(), 0, m_elementSize);
            convertMemory(dstValue.get(), srcValue.get(), type, srcType, 1);
            fillTile(n, dstValue.get());
            continue;
        }
        m_tiles[n] = TilePtr(new Tile(m_elementSize));
        {
            TileReadWrite dst(this, n, kQuickCheck);
            // A pair of types without a conversion (it is logged) leaves zeros,
            // as it does for a uniform source tile, not the new tile's
            // uninitialised bytes.
            if (!convertMemory(dst.data(), srcTile->data(), type, srcType, Tile::kElements))
                std::memset(dst.data(), 0, std::size_t(Tile::kElements) * m_elementSize);
            srcTile->endAccess(Tile::kRead);
        }
    }
}

DataChannel::~DataChannel() {
    for (std::size_t n = m_tiles.size(); n-- > 0;)
        m_tiles[n].reset();
}

DataChannel& DataChannel::operator=(const DataChannel& src) {
    if (this != &src) {
        DataChannel copy(src);
        swap(copy);
    }
    return *this;
}

void DataChannel::swap(DataChannel& other) {
    if (&other == this)
        return;
    PairLock locks(m_lock, other.m_lock);
    std::swap(m_type, other.m_type);
    std::swap(m_elementSize, other.m_elementSize);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_tilesPerRow, other.m_tilesPerRow);
    std::swap(m_tileRows, other.m_tileRows);
    m_tiles.swap(other.m_tiles);
}

void swap(DataChannel& a, DataChannel& b) {
    a.swap(b);
}

// ---------------------------------------------------------------------------
// Tiles

IRect DataChannel::tileRect(std::uint32_t n) const {
    if (m_tilesPerRow == 0)
        return IRect();
    const IPoint t = grid().tileOfNumber(n);
    return Kit::TileGrid::tileRect(t.x, t.y);
}

TilePtr DataChannel::tileAt(std::uint32_t n) const {
    SpinLockGuard guard(m_lock);
    return n < m_tiles.size() ? m_tiles[n] : TilePtr();
}

bool DataChannel::resolveUnchecked(std::uint32_t n, TilePtr tile) const {
    const std::uint32_t state = tile->uniformState();
    if (state == Tile::kFoundUniform) {
        offerToStore(n, std::move(tile));
        return true;
    }
    return state == Tile::kUniform;
}

void DataChannel::offerToStore(std::uint32_t n, TilePtr tile) const {
    TilePtr shared = tile;
    shareUniformTile(shared, m_elementSize);
    if (shared == tile)
        return;  // the store took this tile itself
    SpinLockGuard guard(m_lock);
    if (n < m_tiles.size() && m_tiles[n] == tile)
        m_tiles[n].swap(shared);
    // The slot's previous reference (now in shared) goes after the lock.
}

void DataChannel::resolveSlots(std::uint32_t first, std::uint32_t last) const {
    TilePtr pending[kMaxRun];
    std::uint32_t numbers[kMaxRun];
    while (first < last) {
        // At most a run of slots is looked at per lock round-trip.
        std::uint32_t count = 0;
        {
            SpinLockGuard guard(m_lock);
            last = std::min<std::uint32_t>(last, std::uint32_t(m_tiles.size()));
            const std::uint32_t end = first + std::min(kMaxRun, last > first ? last - first : 0u);
            for (; first < end; ++first)
                if (m_tiles[first]->storedUniformState() == Tile::kUnchecked) {
                    pending[count] = m_tiles[first];
                    numbers[count++] = first;
                }
        }
        for (std::uint32_t i = 0; i < count; ++i)
            resolveUnchecked(numbers[i], std::move(pending[i]));
    }
}

bool DataChannel::lockResolved(std::uint32_t n) const {
    for (;;) {
        m_lock.lock();
        const std::uint32_t state = m_tiles[n]->storedUniformState();
        if (state != Tile::kUnchecked)
            return state == Tile::kUniform;
        TilePtr pending = m_tiles[n];
        m_lock.unlock();
        resolveUnchecked(n, std::move(pending));
    }
}

Tile* DataChannel::acquireRead(std::uint32_t n, bool* uniform) const {
    TilePtr pending;
    Tile* tile;
    {
        SpinLockGuard guard(m_lock);
        if (n >= m_tiles.size())
            return nullptr;
        tile = m_tiles[n].get();
        const std::uint32_t state = tile->storedUniformState();
        *uniform = state == Tile::kUniform;
        if (state == Tile::kUnchecked)
            pending = m_tiles[n];
        tile->beginAccess(Tile::kRead);
    }
    if (pending)
        *uniform = resolveUnchecked(n, std::move(pending));
    return tile;
}

void DataChannel::fillTile(std::uint32_t n, const void* value) {
    TilePtr tile;
    getConstantTile(tile, m_elementSize, value);
    {
        SpinLockGuard guard(m_lock);
        m_tiles[n].swap(tile);
    }
    // The previous tile is let go outside the lock.
}

void DataChannel::copyTile(std::uint32_t n, const DataChannel& src, std::uint32_t m) {
    shareRun(n, src, m, 1);
}

void DataChannel::copyTiles(std::uint32_t n, const DataChannel& src, std::uint32_t m, std::uint32_t count) {
    while (count != 0) {
        const std::uint32_t run = std::min(count, kMaxRun);
        shareRun(n, src, m, run);
        n += run;
        m += run;
        count -= run;
    }
}

void DataChannel::shareRun(std::uint32_t n, const DataChannel& src, std::uint32_t m, std::uint32_t count) {
    count = std::min(count, kMaxRun);
    // The source's tiles, then the tiles the slots held: they go after the
    // locks. Their records, written last by other threads more often than
    // not, are asked for before the source's lock (the slots of a grid do not
    // change place while tiles are shared out of it).
    const std::size_t slots = src.m_tiles.size();
    for (std::uint32_t i = 0; i < count && m + i < slots; ++i)
        Kit::prefetchLine(src.m_tiles[m + i].get());
    TilePtr tiles[kMaxRun];
    for (int round = 0;; ++round) {
        bool unchecked = false;
        {
            SpinLockGuard guard(src.m_lock);
            count = std::uint32_t(
                std::min<std::size_t>(count, src.m_tiles.size() - std::min<std::size_t>(m, src.m_tiles.size())));
            for (std::uint32_t i = 0; i < count; ++i) {
                tiles[i] = src.m_tiles[m + i];
                unchecked = unchecked || tiles[i]->storedUniformState() == Tile::kUnchecked;
            }
        }
        if (!unchecked || round != 0)
            break;
        // Unchecked tiles are resolved before they are shared, and the run
        // is taken again.
        for (std::uint32_t i = 0; i < count; ++i)
            tiles[i].reset();
        src.resolveSlots(m, m + count);
    }
    SpinLockGuard guard(m_lock);
    count = std::uint32_t(std::min<std::size_t>(count, m_tiles.size() - std::min<std::size_t>(n, m_tiles.size())));
    for (std::uint32_t i = 0; i < count; ++i)
        m_tiles[n + i].exchange(tiles[i]);
}

std::size_t DataChannel::slotCount() const {
    SpinLockGuard guard(m_lock);
    return m_tiles.size();
}

void DataChannel::tileValue(std::uint32_t n, void* out) const {
    lockResolved(n);
    m_tiles[n]->readValue(out);
    m_lock.unlock();
}

bool DataChannel::isTileUniform(std::uint32_t n) const {
    const bool uniform = lockResolved(n);
    m_lock.unlock();
    return uniform;
}

// ---------------------------------------------------------------------------
// Whole-channel operations

void DataChannel::fill(const IRect& rect, const void* value) {
    if (rect.isEmpty())
        return;
    const IRect clip = rect.intersected(this->rect());
    if (clip.isEmpty())
        return;
    ElementValue zero(m_elementSize);
    const auto* v = static_cast<const unsigned char*>(value ? value : zero.get());
    ElementValue current(m_elementSize);

    // The constant tile of the value, looked up in the store once (on the
    // first whole tile): threads filling bands of one channel would
    // otherwise meet at the store's mutex on every tile.
    TilePtr constant;

    const Kit::TileGrid g = grid();
    g.forEachPiece(clip, [&](const Kit::TilePiece& piece) {
        const std::uint32_t n = piece.number;
        if (piece.wholeTile) {
            if (!constant)
                getConstantTile(constant, m_elementSize, v);
            TilePtr previous = constant;
            SpinLockGuard guard(m_lock);
            // A tile known to hold the value stays (an unchecked one is
            // replaced without comparing it: the content is the same).
            const Tile* tile = m_tiles[n].get();
            if (tile->storedUniformState() == Tile::kUniform) {
                tile->readValue(current.get());
                if (std::memcmp(current.get(), v, m_elementSize) == 0)
                    return;
            }
            // The slot takes the reference; the previous tile goes after the lock.
            m_tiles[n].exchange(previous);
            return;
        }
        bool uniform = false;
        if (const Tile* tile = acquireRead(n, &uniform)) {
            bool same = false;
            if (uniform) {
                tile->readValue(current.get());
                same = std::memcmp(current.get(), v, m_elementSize) == 0;
            }
            tile->endAccess(Tile::kRead);
            if (same)
                return;
        }
        TileReadWrite dst(this, n, kQuickCheck);
        fillBlock(static_cast<unsigned char*>(dst.data()) + piece.index * m_elementSize, v,
                  std::int32_t(m_elementSize), piece.rect.width(), piece.rect.height(),
                  std::int32_t(m_elementSize) * kSide);
    });
}

void DataChannel::copyFrom(const DataChannel& src, const IRect& srcRect, const IPoint& dstPos) {
    // Clipped to both channels in 64 bits: positions anywhere in the int
    // range are clipped, never overflowed.
    const Kit::ShiftedCopy copy = Kit::clipShiftedCopy(srcRect, src.rect(), dstPos, rect());
    if (copy.src.isEmpty())
        return;

    const ChannelType srcType = src.m_type;
    const std::uint32_t srcSize = src.m_elementSize;
    const bool sameSize = srcSize == m_elementSize;
    ElementValue srcValue(std::max<std::uint32_t>(srcSize, 8));
    ElementValue dstValue(std::max<std::uint32_t>(m_elementSize, 8));

    // One piece from a source tile (uniform: its value) into the destination
    // tile whose data is tileData; distinct buffers (another channel, or a
    // tile already made private) go through the inline row copy. With
    // through, the piece's rows are copied as one block, gaps between them
    // included: its rows are whole tile rows, or the caller writes the gaps
    // (the rest of each row) with a later piece.
    const auto copyPiece = [&](const Kit::ShiftedPiece& p, unsigned char* tileData, const Tile* in, bool uniform,
                               bool distinct, bool through) {
        const IRect& piece = p.dst.rect;
        auto* out = tileData + p.dst.index * m_elementSize;
        if (uniform) {
            in->readValue(srcValue.get());
            const unsigned char* value = srcValue.get();
            if (srcType != m_type) {
                std::memset(dstValue.get(), 0, m_elementSize);
                convertMemory(dstValue.get(), srcValue.get(), m_type, srcType, 1);
                value = dstValue.get();
            }
            fillBlock(out, value, std::int32_t(m_elementSize), piece.width(), piece.height(),
                      std::int32_t(m_elementSize) * kSide);
        } else if (distinct && srcType == m_type && through) {
            const std::size_t bytes =
                (std::size_t(piece.height() - 1) * kSide + std::size_t(piece.width())) * m_elementSize;
            std::memcpy(out, in->data() + p.src.index * srcSize, bytes);
        } else if (distinct && srcType == m_type) {
            Kit::copyRows(out, std::ptrdiff_t(kSide) * m_elementSize, in->data() + p.src.index * srcSize,
                          std::ptrdiff_t(kSide) * srcSize, std::size_t(piece.width()) * srcSize, piece.height(),
                          false);
        } else {
            const unsigned char* from = in->data() + p.src.index * srcSize;
            convertMemoryStrided(out, from, m_type, srcType, piece.width(), piece.height(), int(m_elementSize),
                                 int(srcSize), int(m_elementSize) * kSide, int(srcSize) * kSide);
        }
    };
    // A piece moved by whole tiles that is all of its source tile within the
    // source and all of its destination tile within this channel takes the
    // source tile as it is: what else the tile holds lies outside both
    // channels. So the edge tiles of two channels of one size are shared like
    // the others.
    const bool byWholeTiles = (copy.shift.x & (kSide - 1)) == 0 && (copy.shift.y & (kSide - 1)) == 0;
    const IRect inside = rect(), srcInside = src.rect();
    const auto wholeTile = [&](const Kit::ShiftedPiece& p) {
        if (!sameSize)
            return false;
        if (p.dst.rect.width() == kSide && p.dst.rect.height() == kSide)
            return true;
        return byWholeTiles &&
               p.dst.rect == Kit::TileGrid::tileRect(p.dst.tile.x, p.dst.tile.y).intersected(inside) &&
               p.src.rect == Kit::TileGrid::tileRect(p.src.tile.x, p.src.tile.y).intersected(srcInside);
    };

    if (&src == this) {
        // Within one channel the pieces see what earlier pieces wrote: source
        // tiles in order, each taken afresh for every piece.
        TileReadWrite dst(this);
        Kit::forEachShiftedPiece(src.grid(), grid(), copy, [&](const Kit::ShiftedPiece& p) {
            if (wholeTile(p)) {
                dst.switchTo(kNoTile);
                copyTile(p.dst.number, src, p.src.number);
                return;
            }
            dst.switchTo(p.dst.number);
            bool uniform = false;
            Tile* in = src.acquireRead(p.src.number, &uniform);
            if (!in)
                return;
            copyPiece(p, static_cast<unsigned char*>(dst.data()), in, uniform, false, false);
            in->endAccess(Tile::kRead);
        });
        return;
    }

    // A shift by whole tiles whose rectangle ends on tile edges or on the
    // channels' edges, on both sides, is made of whole tiles only: they are
    // shared a tile row at a time, without the walk's pieces.
    const IRect moved = copy.src.translated(copy.shift.x, copy.shift.y);
    const auto onEdges = [](int low, int high, int limit) {
        return (low & (kSide - 1)) == 0 && ((high & (kSide - 1)) == 0 || high == limit);
    };
    if (sameSize && byWholeTiles && onEdges(moved.left, moved.right, m_width) &&
        onEdges(moved.top, moved.bottom, m_height) && onEdges(copy.src.left, copy.src.right, src.m_width) &&
        onEdges(copy.src.top, copy.src.bottom, src.m_height)) {
        const Kit::TileSpan span = Kit::tileSpanOf(moved);
        const int sx = Kit::tileOf(copy.shift.x), sy = Kit::tileOf(copy.shift.y);
        const Kit::TileGrid srcGrid = src.grid(), dstGrid = grid();
        for (int ty = span.ty0; ty < span.ty1; ++ty)
            copyTiles(dstGrid.tileNumber(span.tx0, ty), src, srcGrid.tileNumber(span.tx0 - sx, ty - sy), span.columns());
        return;
    }

    // Destination tiles one after the other in row order, each written under
    // one access. Both channels hand out their tiles in runs along a tile
    // row, one lock round-trip per run rather than per tile: threads copying
    // bands of one channel would otherwise queue at its lock. A destination
    // row reads one or two source tile rows, each held by its own reader
    // until the walk is past it: the next destination row reads it again.
    const Kit::TileSpan srcSpan = Kit::tileSpanOf(copy.src);
    const Kit::TileSpan dstSpan = Kit::tileSpanOf(copy.src.translated(copy.shift.x, copy.shift.y));
    // A shift by whole tiles shares the whole tiles instead of writing them:
    // the writer then takes one tile at a time.
    const bool mayShare = sameSize && byWholeTiles;
    // A piece that starts a row of a destination tile the copy covers in
    // full is followed by the piece that ends the row: its rows and the gaps
    // between them can go as one block, which the next piece overwrites.
    const IRect dstRect = copy.src.translated(copy.shift.x, copy.shift.y);
    const auto through = [&](const Kit::ShiftedPiece& p) {
        if (p.dst.rect.width() == kSide)
            return true;
        return (p.dst.rect.left & (kSide - 1)) == 0 &&
               dstRect.contains(Kit::TileGrid::tileRect(p.dst.tile.x, p.dst.tile.y));
    };
    TileRunWriter dst(this, kQuickCheck);
    TileRowReader rows[2] = {TileRowReader(&src), TileRowReader(&src)};
    const Kit::TileGrid srcGrid = src.grid();
    const std::uint32_t rowLength = std::uint32_t(srcSpan.tx1 - srcSpan.tx0);
    // The piece already copied with the one before it in the walk: its
    // destination tile, left column and top row.
    std::uint32_t pairedTile = kNoTile;
    int pairedLeft = 0, pairedTop = 0;
    // Whole tiles next to each other along a row are shared together, one
    // lock round-trip per run: threads copying bands of one channel would
    // otherwise meet at both locks on every tile.
    TileShares shares(this);
    Kit::forEachShiftedPieceByDestination(srcGrid, grid(), copy, [&](const Kit::ShiftedPiece& p) {
        // The piece's fields are read where the walk wrote them; a copy of
        // the piece would stall (see the walk).
        if (p.dst.number == pairedTile && p.dst.rect.left == pairedLeft && p.dst.rect.top == pairedTop)
            return;
        if (wholeTile(p)) {
            dst.release();
            shares.add(p.dst.number, src, p.src.number);
            return;
        }
        shares.flush();
        unsigned char* out = dst.data(p.dst.number, mayShare ? 1u : std::uint32_t(dstSpan.tx1 - p.dst.tile.x));
        if (!out)
            return;
        TileRowReader& row = rows[p.src.tile.y & 1];
        const std::uint32_t rowFirst = srcGrid.tileNumber(srcSpan.tx0, p.src.tile.y);
        const Tile* in = row.tile(p.src.number, rowFirst, rowLength);
        if (!in)
            return;
        const bool uniform = row.isUniform(p.src.number);
        // A piece that ends its source tile's rows inside its destination row
        // is followed by the piece that goes on with the next source tile's
        // rows. The two go together, a destination row at a time: copied
        // apart, the second piece's few elements per row would meet every
        // line of the destination and of its source tile once more, each a
        // wait of its own.
        const int rowEnd = p.dst.rect.right & (kSide - 1);
        if (!uniform && srcType == m_type && rowEnd != 0 && (p.src.rect.right & (kSide - 1)) == 0 &&
            p.src.tile.x + 1 < srcSpan.tx1) {
            const int pairRight = std::min(p.dst.rect.right - rowEnd + kSide, dstRect.right);
            const Tile* next = pairRight > p.dst.rect.right ? row.tile(p.src.number + 1, rowFirst, rowLength) : nullptr;
            if (next && !row.isUniform(p.src.number + 1)) {
                const Tile* after =
                    p.src.tile.x + 2 < srcSpan.tx1 ? row.tile(p.src.number + 2, rowFirst, rowLength) : nullptr;
                const bool afterRead = after && !row.isUniform(p.src.number + 2);
                Kit::copyRowPairs(out + p.dst.index * m_elementSize, in->data() + p.src.index * srcSize,
                                  std::size_t(p.src.rect.width()) * srcSize,
                                  next->data() + Kit::elementIndex(0, p.src.rect.top) * srcSize,
                                  std::size_t(pairRight - p.dst.rect.right) * srcSize, std::ptrdiff_t(kSide) * srcSize,
                                  p.src.rect.height(),
                                  afterRead ? after->data() + Kit::elementIndex(0, p.src.rect.top) * srcSize : nullptr);
                pairedTile = p.dst.number;
                pairedLeft = p.dst.rect.right;
                pairedTop = p.dst.rect.top;
                return;
            }
        }
        // A narrow column piece copied alone reads a line per row, spread
        // over its tile: the lines are asked for at once rather than met one
        // by one.
        if (!uniform && p.src.rect.width() < kSide / 4) {
            const unsigned char* first = in->data() + p.src.index * srcSize;
            for (int y = 0; y < p.src.rect.height(); ++y)
                Kit::prefetchLine(first + std::size_t(y) * kSide * srcSize);
        }
        copyPiece(p, out, in, uniform, true, through(p));
    });
    shares.flush();
}

void DataChannel::copyRectsFrom(const Detail::RectRegion& rects, const DataChannel& src, const IPoint& offset) {
    copyRectsFrom(rects.members(), src, offset);
}

void DataChannel::copyRectsFrom(const std::vector<IRect>& rects, const DataChannel& src, const IPoint& offset) {
    for (const IRect& r : rects) {
        if (r.isEmpty())
            continue;
        // In 64 bits: an offset near the ends of the int range moves the
        // rectangle out of every channel instead of overflowing.
        const IRect s = Kit::translatedClamped(r, -std::int64_t(offset.x), -std::int64_t(offset.y))
                            .intersected(src.rect());
        if (s.isEmpty())
            continue;
        copyFrom(src, s,
                 IPoint(Kit::clampToInt(std::int64_t(s.left) + offset.x), Kit::clampToInt(std::int64_t(s.top) + offset.y)));
    }
}

void DataChannel::diffTiles(const DataChannel& other, Detail::RectRegion& out) const {
    if (&other == this)
        return;
    const IRect full = rect();
    if (other.m_width != m_width || other.m_height != m_height) {
        out.add(full);
        return;
    }
    if (out.size() == 1 && out[0] == full)
        return;
    resolveSlots(0, kNoTile);
    other.resolveSlots(0, kNoTile);
    // Slots are compared under both locks 64 at a time; the region, which
    // allocates, grows after the locks.
    std::size_t count = 0;
    for (std::uint32_t first = 0;; first += 64) {
        std::uint64_t differ = 0;
        {
            PairLock locks(m_lock, other.m_lock);
            count = std::min(m_tiles.size(), other.m_tiles.size());
            if (first >= count)
                break;
            const std::uint32_t last = std::uint32_t(std::min<std::size_t>(count, std::size_t(first) + 64));
            for (std::uint32_t n = first; n < last; ++n)
                if (m_tiles[n] != other.m_tiles[n])
                    differ |= std::uint64_t(1) << (n - first);
        }
        for (std::uint32_t i = 0; differ != 0; ++i, differ >>= 1)
            if (differ & 1)
                out.add(tileRect(first + i));
    }
    // A channel without tiles leaves the caller's region alone.
    if (count != 0)
        out.intersect(full);
}

bool DataChannel::isUniform(const IRect& rect, void* value) const {
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected(this->rect());
    if (r.isEmpty()) {
        if (value)
            std::memset(value, 0, m_elementSize);
        return true;
    }
    ElementValue candidate(std::max<std::uint32_t>(m_elementSize, 8));
    ElementValue tileValue(std::max<std::uint32_t>(m_elementSize, 8));
    bool haveCandidate = false;

    const Kit::TileGrid g = grid();
    const Kit::TileSpan span = g.spanOf(r);
    for (int ty = span.ty0; ty < span.ty1; ++ty) {
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const std::uint32_t n = g.tileNumber(tx, ty);
            bool uniform = false;
            Tile* tile = acquireRead(n, &uniform);
            if (!tile)
                continue;
            if (uniform) {
                tile->readValue(tileValue.get());
                tile->endAccess(Tile::kRead);
                if (!haveCandidate) {
                    std::memcpy(candidate.get(), tileValue.get(), m_elementSize);
                    haveCandidate = true;
                } else if (std::memcmp(candidate.get(), tileValue.get(), m_elementSize) != 0) {
                    return false;
                }
                continue;
            }
            const IRect part = g.tileExtent(tx, ty);
            if (r.contains(part)) {
                tile->endAccess(Tile::kRead);
                return false;
            }
            const IRect piece = part.intersected(r);
            bool same = true;
            if (!piece.isEmpty()) {
                const unsigned char* p = tile->data() + Kit::elementIndex(piece.left, piece.top) * m_elementSize;
                if (!haveCandidate) {
                    std::memcpy(candidate.get(), p, m_elementSize);
                    haveCandidate = true;
                }
                same = blockEquals(p, candidate.get(), m_elementSize, piece.width(), piece.height());
            }
            tile->endAccess(Tile::kRead);
            if (!same)
                return false;
        }
    }
    if (value)
        std::memcpy(value, candidate.get(), m_elementSize);
    return true;
}

void DataChannel::resize(std::int32_t width, std::int32_t height, bool keepContent) {
    DataChannel fresh(width, height, m_type);
    if (keepContent) {
        resolveSlots(0, kNoTile);
        SpinLockGuard guard(m_lock);
        const std::uint32_t rows = std::min(m_tileRows, fresh.m_tileRows);
        const std::uint32_t cols = std::min(m_tilesPerRow, fresh.m_tilesPerRow);
        for (std::uint32_t ty = 0; ty < rows; ++ty) {
            for (std::uint32_t tx = 0; tx < cols; ++tx) {
                const std::uint32_t n = ty * m_tilesPerRow + tx;
                fresh.m_tiles[ty * fresh.m_tilesPerRow + tx] = m_tiles[n];
            }
        }
    }
    swap(fresh);
}

// ---------------------------------------------------------------------------
// Buffer transfers

namespace {

// At most this many threads move a channel's tiles to or from a buffer.
constexpr std::uint32_t kTransferThreads = 3;

// Transfers of at least this many bytes write with streaming stores: their
// output is not read back soon and would only push the input out of the cache.
constexpr std::size_t kStreamBytes = std::size_t(4) << 20;

inline bool isLong(const IRect& clip, std::uint32_t es) {
    return std::size_t(clip.width()) * std::size_t(clip.height()) * es >= kStreamBytes;
}

// The buffer's byte offset of channel position (x, y) for a transfer of
// rect; in 64 bits, since rect may start anywhere in the int range.
inline std::ptrdiff_t bufferOffset(const IRect& rect, int x, int y, std::uint32_t stride, std::uint32_t es) {
    return (std::ptrdiff_t(y) - rect.top) * std::ptrdiff_t(stride) + (std::ptrdiff_t(x) - rect.left) * std::ptrdiff_t(es);
}

// The schedule of a transfer: the tiles of the span on up to 3 threads, in
// runs of neighbouring tiles; a single tile runs on the calling thread.
constexpr Kit::SchedulePlan kTransferPlan{kTransferThreads, Kit::CancelPoint::kAfterSteps, Kit::Handout::kRuns};

// Ends a run of streaming stores: they are ordered before the run's end is
// signalled to the thread that waits for it.
struct StreamFence {
    bool streaming;
    ~StreamFence() {
        if (streaming)
            Kit::storeFence();
    }
};

} // namespace

void getData(const DataChannel& channel, const IRect& rect, void* buffer, std::uint32_t stride) {
    const IRect clip = rect.intersected(channel.rect());
    if (rect.isEmpty() || clip.isEmpty())
        return;
    const Kit::TileGrid grid = channel.grid();
    const Kit::TileSpan span = grid.spanOf(clip);
    const std::uint32_t es = channel.elementSize();
    const bool stream = isLong(clip, es);
    auto* base = static_cast<unsigned char*>(buffer);
    // The tiles of a row of the span in runs: one lock round-trip each.
    Kit::forEachTile(grid, clip, kTransferPlan, Kit::noRecord(), [&] {
        return [&, run = DataChannel::TileRunReader(&channel), fence = StreamFence{stream}](
                   const Kit::TilePiece& piece, std::uint32_t left) mutable {
            const std::uint32_t rowLeft = std::min(std::uint32_t(span.tx1 - piece.tile.x), left);
            const Tile* tile = run.tile(piece.number, rowLeft);
            if (!tile)
                return 0;
            const IRect& part = piece.rect;
            const auto* from = static_cast<const unsigned char*>(tile->data()) + piece.index * es;
            unsigned char* to = base + bufferOffset(rect, part.left, part.top, stride, es);
            Kit::copyRows(to, std::ptrdiff_t(stride), from, std::ptrdiff_t(kSide) * es, std::size_t(part.width()) * es,
                          part.height(), stream);
            return 0;
        };
    });
}

void setData(DataChannel& channel, const IRect& rect, const void* buffer, std::uint32_t stride) {
    const IRect clip = rect.intersected(channel.rect());
    if (rect.isEmpty() || clip.isEmpty())
        return;
    const Kit::TileGrid grid = channel.grid();
    const Kit::TileSpan span = grid.spanOf(clip);
    const std::uint32_t es = channel.elementSize();
    // Tiles are written normally: the last writer reads each back at once
    // for its uniformity test.
    const bool stream = false;
    const auto* base = static_cast<const unsigned char*>(buffer);
    // The tiles of a row of the span in runs: one lock round-trip each.
    Kit::forEachTile(grid, clip, kTransferPlan, Kit::noRecord(), [&] {
        return [&, run = DataChannel::TileRunWriter(&channel, DataChannel::kFullCheck)](
                   const Kit::TilePiece& piece, std::uint32_t left) mutable {
            // A piece of all 64 x 64 elements overwrites the tile: a shared
            // tile is replaced without being copied first.
            const bool whole = piece.rect.width() == kSide && piece.rect.height() == kSide;
            const std::uint32_t rowLeft = std::min(std::uint32_t(span.tx1 - piece.tile.x), left);
            unsigned char* data =
                run.data(piece.number, rowLeft, whole ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
            if (!data)
                return 0;
            const IRect& part = piece.rect;
            unsigned char* to = data + piece.index * es;
            const unsigned char* from = base + bufferOffset(rect, part.left, part.top, stride, es);
            Kit::copyRows(to, std::ptrdiff_t(kSide) * es, from, std::ptrdiff_t(stride), std::size_t(part.width()) * es,
                          part.height(), stream);
            return 0;
        };
    });
}

} // namespace DataStorage
} // namespace Zelvo
