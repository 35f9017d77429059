#pragma once
// One channel of one pixel type, stored as a grid of 64 by 64 tiles that are
// shared between copies, copied on the first write and replaced by shared
// constant tiles where they are uniform; with its tile accessors.
//
// Tile slots are numbered row by row: slot n holds the tile at column
// n % tilesPerRow, row n / tilesPerRow. Element (x, y) of the channel lies in
// slot (y / 64) * tilesPerRow + x / 64, at element index (y % 64) * 64 + x % 64
// of that tile; tile rows are 64 elements apart.

#include "base/ChannelTypes.h"
#include "base/Rect.h"
#include "base/RectRegion.h"
#include "base/RefCounted.h"
#include "base/SpinLock.h"
#include "base/Tagged.h"
#include "pixel/Tile.h"
#include "base/TileGrid.h"

#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

namespace Zelvo {
namespace DataStorage {

struct OutlineSegment;

class DataChannel : public RefCounted<MultiThreadedLocks>, public Tagged {
public:
    using ptr_t = CountedPtr<DataChannel>;

    // Slot number meaning "no tile" (all 32 bits set).
    static constexpr std::uint32_t kNoTile = 0xffffffffu;

    // How the last writer of a tile decides whether it became uniform: by a
    // quick sample of its first and last elements (a candidate is resolved
    // later, on demand) or by comparing every element at once.
    enum UniformCheck : std::uint32_t { kQuickCheck = 0, kFullCheck = 1 };
    // What a writer does with a tile it takes: keeps its content, or
    // overwrites all 4096 elements (a shared tile is then replaced by a new
    // tile without copying it first).
    enum WriteIntent : std::uint32_t { kKeepContent = 0, kOverwriteAll = 1 };

    class TileReadOnly;
    class TileReadWrite;
    class TileNeighbours;
    class TileRunReader;
    class TileRowReader;
    class TileRunWriter;
    class TileShares;

    // The most tiles a run accessor holds at once.
    static constexpr std::uint32_t kMaxRun = 16;

    // 0 by 0, type -1, no tiles.
    DataChannel();
    // A zero-filled channel: every slot holds the store's zero tile. Throws
    // std::runtime_error "DataChannel with element size = 0" for type 0.
    DataChannel(std::int32_t width, std::int32_t height, ChannelType type);
    DataChannel(const QSize& size, ChannelType type);
    // Shares every tile of src (resolving their uniform states first).
    DataChannel(const DataChannel& src);
    // A copy converted to type; tiles are shared when the types are equal.
    DataChannel(const DataChannel& src, ChannelType type);
    ~DataChannel() override;

    DataChannel& operator=(const DataChannel& src);
    // Exchanges type, size, grid and tiles (tags stay). Operations on two
    // channels (swap, copyTile, diffTiles) hold both locks, taken in address
    // order so that opposite calls on two threads cannot deadlock.
    void swap(DataChannel& other);

    ChannelType type() const { return m_type; }
    std::uint32_t elementSize() const { return m_elementSize; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    QSize size() const { return QSize(m_width, m_height); }
    IRect rect() const { return IRect(0, 0, m_width, m_height); }
    std::uint32_t tilesPerRow() const { return m_tilesPerRow; }
    std::uint32_t tileRows() const { return m_tileRows; }
    std::uint32_t tileCount() const { return m_tilesPerRow * m_tileRows; }
    // The rectangle of tile n, not clipped to the channel.
    IRect tileRect(std::uint32_t n) const;
    // The channel's tile grid, for walks over its tiles.
    Kit::TileGrid grid() const { return Kit::TileGrid(m_width, m_height); }

    // The tile record in slot n (a counted reference), for inspection.
    TilePtr tileAt(std::uint32_t n) const;

    // Tile-level operations; n and m are slot numbers inside the grids.
    // Slot n becomes the constant tile of value (null: the zero element).
    void fillTile(std::uint32_t n, const void* value);
    // Slot n shares src's tile m. The element sizes must be equal.
    void copyTile(std::uint32_t n, const DataChannel& src, std::uint32_t m);
    void copyTile(std::uint32_t n, const DataChannel* src, std::uint32_t m) { copyTile(n, *src, m); }
    // Slots n .. n + count - 1 share src's tiles m .. m + count - 1 (as far
    // as both grids reach), as count copyTile calls would leave them, with
    // one round-trip of each lock per kMaxRun slots. Within one channel the
    // two ranges must not overlap.
    void copyTiles(std::uint32_t n, const DataChannel& src, std::uint32_t m, std::uint32_t count);
    // Writes slot n's value (meaningful for a uniform tile).
    void tileValue(std::uint32_t n, void* out) const;
    // Whether slot n's tile is uniform (resolving an unchecked state).
    bool isTileUniform(std::uint32_t n) const;

    // Sets every element of rect (clipped to the channel) to value (null: zero).
    void fill(const IRect& rect, const void* value);
    // Copies srcRect of src to dstPos of this channel, converting the type.
    void copyFrom(const DataChannel& src, const IRect& srcRect, const IPoint& dstPos);
    // For each rectangle r (destination coordinates): copies r - offset of src
    // (clipped to src) to its place plus offset.
    void copyRectsFrom(const Detail::RectRegion& rects, const DataChannel& src, const IPoint& offset);
    void copyRectsFrom(const std::vector<IRect>& rects, const DataChannel& src, const IPoint& offset);
    // Adds to out the rectangles of the tiles in which the channels hold
    // different tile records (the whole channel when the sizes differ).
    void diffTiles(const DataChannel& other, Detail::RectRegion& out) const;
    // Whether every element of rect holds one value, written to value when not
    // null. A rect that lies outside the channel answers true and writes the
    // zero element.
    bool isUniform(const IRect& rect, void* value) const;
    bool isUniform(void* value) const { return isUniform(rect(), value); }
    // Takes the new size; with keepContent the tiles of the common grid move over.
    void resize(std::int32_t width, std::int32_t height, bool keepContent);
    void resize(const QSize& size, bool keepContent) { resize(size.width(), size.height(), keepContent); }

    // The bounding rectangle of the pixels of rect (clipped to the channel)
    // whose value is not 0; floats compare as numbers (-0.0 is no content, NaN
    // is). Without such pixels: the clipped rect turned inside out (right,
    // bottom, left, top). (0, 0, 0, 0) for an empty clipped rect or a type
    // outside -1 to -4.
    IRect contentBounds(const IRect& rect) const;
    // The borders between the pixels of rect (clipped to the channel) above
    // threshold and the others, as segments on the grid of pixel corners (see
    // pixel/Outline.h). Pixels just outside rect decide whether its edge is a
    // border; beyond the channel everything is outside. An 8-bit channel only:
    // other types give no segments.
    void traceOutline(const IRect& rect, std::uint8_t threshold, std::vector<OutlineSegment>& segments) const;

private:
    friend void getData(const DataChannel&, const IRect&, void*, std::uint32_t);
    friend void setData(DataChannel&, const IRect&, const void*, std::uint32_t);

    void init(std::int32_t width, std::int32_t height, ChannelType type);
    // Resolving an unchecked uniform state compares a whole tile and may reach
    // the constant-tile store, so it happens outside m_lock: the tile is taken
    // under the lock with a reference of its own (writers then copy it instead
    // of writing into it), compared, and a tile found uniform is offered to the
    // store; the slot takes the store's tile only if it still holds this one.
    // true when the tile is uniform.
    bool resolveUnchecked(std::uint32_t n, TilePtr tile) const;
    // The store's tile for a uniform tile (this one when the store has none of
    // its value) goes into slot n if the slot still holds tile.
    void offerToStore(std::uint32_t n, TilePtr tile) const;
    // Resolves the unchecked states of the slots in [first, last).
    void resolveSlots(std::uint32_t first, std::uint32_t last) const;
    // Takes m_lock with slot n's state resolved (the lock is held on return);
    // true when the slot's tile is uniform.
    bool lockResolved(std::uint32_t n) const;
    // The number of slots, read under the lock.
    std::size_t slotCount() const;
    // Takes a read access on slot n's tile after resolving its state; the
    // caller ends it with endAccess(Tile::kRead).
    Tile* acquireRead(std::uint32_t n, bool* uniform) const;
    // The same for slots first .. first + count - 1 (count <= kMaxRun) in one
    // lock round-trip; answers how many slots exist of them and were taken.
    std::uint32_t acquireReadRun(std::uint32_t first, std::uint32_t count, Tile** tiles, bool* uniform) const;
    // Write accesses on the private tiles of slots first .. first + count - 1
    // (count <= kMaxRun) in one lock round-trip, stopping before the first
    // shared tile (which a writer has to copy first); answers how many.
    std::uint32_t acquireWriteRun(std::uint32_t first, std::uint32_t count, Tile** tiles);
    // Slots n .. n + count - 1 share src's tiles m .. m + count - 1 (count <=
    // kMaxRun; cut to both grids): the references are taken under src's lock
    // and put in the slots under this one's, never both at once, so that
    // threads sharing runs into one channel from another hold each lock only
    // for the pointer work of one side.
    void shareRun(std::uint32_t n, const DataChannel& src, std::uint32_t m, std::uint32_t count);

    ChannelType m_type = kTypeU8;
    std::uint32_t m_elementSize = 1;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_tilesPerRow = 0;
    std::uint32_t m_tileRows = 0;
    // Slots are logically part of the value: resolving a uniform tile may swap
    // in the equal constant tile, also on a const channel.
    mutable TileSlotTable m_tiles;
    // On a cache line of its own: threads writing bands of one channel take
    // the lock at every tile, and each taking would otherwise drive the line
    // of the fields above, which every tile access reads, out of the other
    // threads' caches.
    alignas(64) mutable SpinLock m_lock;
};

void swap(DataChannel& a, DataChannel& b);

// Copies rect of the channel into buffer: row y lands at buffer + (y - rect.top)
// * stride, element x at byte (x - rect.left) * elementSize within the row.
// Rows and columns outside the channel are skipped (the buffer keeps its
// addressing). Runs on up to 3 threads.
void getData(const DataChannel& channel, const IRect& rect, void* buffer, std::uint32_t stride);
// The reverse of getData; every tile written is fully tested for uniformity.
void setData(DataChannel& channel, const IRect& rect, const void* buffer, std::uint32_t stride);

// Read access to one tile of a channel. Holds neither a reference nor a count
// of the tile but a hazard record of its own (see TileHazards.h), and takes no
// lock to switch: the tile stays alive, also when the channel lets go of it,
// until the accessor moves on. (A copy of an accessor holds a counted read
// access instead.) The record also names the channel's table of slots, so
// that switching by slot number is safe beside any change of the channel,
// its grid too (resize, swap, assignment): a switch then takes a tile of the
// table before or of the table after the change, whole. Switching by tile
// position reads the grid's width, which must not change meanwhile.
class DataChannel::TileReadOnly {
public:
    explicit TileReadOnly(const DataChannel* channel, std::uint32_t n = kNoTile);
    TileReadOnly(const TileReadOnly& o);
    TileReadOnly& operator=(const TileReadOnly& o);
    ~TileReadOnly();

    void switchTo(std::uint32_t n);
    void switchTo(const IPoint& tile);
    // Becomes an accessor of another channel, without a tile.
    void attach(const DataChannel* channel);
    // Writes the tile's value (meaningful for a uniform tile).
    void uniformValue(void* out) const;

    const DataChannel* channel() const { return m_channel; }
    std::uint32_t tileNumber() const { return m_tNum; }
    bool hasTile() const { return m_tile != nullptr; }
    const Tile* tile() const { return m_tile; }
    const void* data() const { return m_data; }
    template <class T>
    const T* pixels() const { return reinterpret_cast<const T*>(m_data); }

private:
    void end();
    void holdCopy(Tile* tile);

    const DataChannel* m_channel;
    std::uint32_t m_tNum = kNoTile;
    const unsigned char* m_data = nullptr;
    Tile* m_tile = nullptr;
    HazardRecord* m_hazard = nullptr;  // taken at the first tile, kept until the end
    // A copy holds a counted read access instead (see the copy constructor).
    bool m_counted = false;
};

// Write access to one tile of a channel: a shared tile is first replaced by a
// private copy (copy on write, made outside the channel lock). When the last writer leaves, uniform content
// is detected (in full with kFullCheck, by a quick sample with kQuickCheck) and
// uniform tiles go back to the constant-tile store.
class DataChannel::TileReadWrite {
public:
    explicit TileReadWrite(DataChannel* channel);
    TileReadWrite(DataChannel* channel, std::uint32_t n, UniformCheck checkUniform);
    TileReadWrite(const TileReadWrite& o);
    TileReadWrite& operator=(const TileReadWrite& o);
    ~TileReadWrite();

    void switchTo(std::uint32_t n);
    void switchTo(std::uint32_t n, WriteIntent intent);
    void switchTo(const IPoint& tile);
    void attach(DataChannel* channel);
    // Ends the write access (the accessor keeps no tile).
    void release();

    DataChannel* channel() const { return m_channel; }
    std::uint32_t tileNumber() const { return m_tNum; }
    bool hasTile() const { return m_tile != nullptr; }
    Tile* tile() const { return m_tile; }
    void* data() const { return m_data; }
    template <class T>
    T* pixels() const { return reinterpret_cast<T*>(m_data); }
    UniformCheck checkUniform() const { return m_checkUniform; }

private:
    friend class DataChannel::TileRunWriter;
    friend class DataChannel::TileShares;

    void take(std::uint32_t n, WriteIntent intent);
    static void finish(DataChannel* channel, std::uint32_t tNum, Tile* tile, UniformCheck checkUniform) noexcept;

    DataChannel* m_channel;
    std::uint32_t m_tNum = kNoTile;
    unsigned char* m_data = nullptr;
    Tile* m_tile = nullptr;
    UniformCheck m_checkUniform = kQuickCheck;
};

// Read accesses on a run of consecutive slots, taken in one round-trip of the
// channel lock instead of one per tile: for walks that meet the tiles of a tile
// row one after the other, on many threads at once. A tile stays alive while
// the run holds it, as with TileReadOnly.
class DataChannel::TileRunReader {
public:
    explicit TileRunReader(const DataChannel* channel) : m_channel(channel) {}
    TileRunReader(const TileRunReader&) = delete;
    TileRunReader& operator=(const TileRunReader&) = delete;
    ~TileRunReader() { end(); }

    // The tile of slot n (null when the channel has no such slot). A slot
    // outside the held run ends it and takes slots n .. n + ahead - 1 (ahead
    // is limited to 1 .. kMaxRun; slots beyond the channel are left out).
    const Tile* tile(std::uint32_t n, std::uint32_t ahead);
    // Whether slot n's tile (which must be held) was uniform when taken.
    bool isUniform(std::uint32_t n) const { return m_uniform[n - m_first]; }
    bool holds(std::uint32_t n) const { return n - m_first < m_count; }
    // Ends every access of the run.
    void end();

private:
    const DataChannel* m_channel;
    std::uint32_t m_first = kNoTile;
    std::uint32_t m_count = 0;
    Tile* m_tiles[kMaxRun] = {};
    bool m_uniform[kMaxRun] = {};
};

// Read accesses on a span of consecutive slots (a tile row of a walk), taken
// in runs of up to kMaxRun as the walk reaches them and all kept until the
// reader moves to another span: for walks that come back to a row of tiles.
// A copy shifted vertically reads every source tile row for two destination
// rows; kept, each tile's access starts and ends once instead of twice.
class DataChannel::TileRowReader {
public:
    explicit TileRowReader(const DataChannel* channel) : m_channel(channel) {}
    TileRowReader(const TileRowReader&) = delete;
    TileRowReader& operator=(const TileRowReader&) = delete;
    ~TileRowReader() { end(); }

    // The tile of slot n of the span first .. first + count - 1 (null when the
    // channel has no such slot, or n lies outside the span). A span other
    // than the held one ends the held one. Slots of the span are taken in
    // order, up to kMaxRun at once, from the first one not yet taken.
    const Tile* tile(std::uint32_t n, std::uint32_t first, std::uint32_t count);
    // Whether slot n's tile (which must be held) was uniform when taken.
    bool isUniform(std::uint32_t n) const { return m_uniform[n - m_first]; }
    bool holds(std::uint32_t n) const { return n - m_first < m_taken; }
    // Ends every access of the span.
    void end();

private:
    const DataChannel* m_channel;
    std::uint32_t m_first = kNoTile;
    std::uint32_t m_count = 0;
    std::uint32_t m_taken = 0;
    std::vector<Tile*> m_tiles;
    std::unique_ptr<bool[]> m_uniform;
};

// Write accesses on a run of consecutive slots in one round-trip of the
// channel lock: private tiles are taken as they are; a shared tile is copied
// first (outside the lock, as TileReadWrite does) and is then a run of its
// own. Each tile is finished like TileReadWrite's when the run ends, with the
// given uniform check.
class DataChannel::TileRunWriter {
public:
    TileRunWriter(DataChannel* channel, UniformCheck checkUniform)
        : m_channel(channel), m_single(channel, kNoTile, checkUniform), m_checkUniform(checkUniform) {}
    TileRunWriter(const TileRunWriter&) = delete;
    TileRunWriter& operator=(const TileRunWriter&) = delete;
    ~TileRunWriter() { release(); }

    // The data of slot n's tile (null when the channel has no such slot). A
    // slot outside the held run ends it and takes slots n .. n + ahead - 1 as
    // with TileRunReader. intent tells whether a shared tile's content has to
    // be copied first; a private tile keeps its content anyway.
    unsigned char* data(std::uint32_t n, std::uint32_t ahead, WriteIntent intent = kKeepContent);
    // Ends every access of the run, finishing each tile.
    void release();

private:
    DataChannel* m_channel;
    TileReadWrite m_single;  // a tile copied on write: a run of one
    std::uint32_t m_first = kNoTile;
    std::uint32_t m_count = 0;
    Tile* m_tiles[kMaxRun] = {};
    UniformCheck m_checkUniform;
};

// Tile shares gathered into runs: slots that follow one another taking
// slots of one source that follow one another go together, one lock
// round-trip of each channel per run of up to kMaxRun. flush() hands over
// the run still held; the caller flushes before it writes any of the
// destination's slots itself, and at its end.
class DataChannel::TileShares {
public:
    explicit TileShares(DataChannel* channel) : m_channel(channel) {}
    TileShares(const TileShares&) = delete;
    TileShares& operator=(const TileShares&) = delete;

    // Slot n takes slot m of src.
    void add(std::uint32_t n, const DataChannel& src, std::uint32_t m) {
        if (m_count != 0 && m_count < kMaxRun && m_src == &src && n == m_first + m_count &&
            m == m_srcFirst + m_count) {
            ++m_count;
            return;
        }
        flush();
        m_src = &src;
        m_first = n;
        m_srcFirst = m;
        m_count = 1;
    }
    void flush() {
        if (m_count != 0)
            m_channel->shareRun(m_first, *m_src, m_srcFirst, m_count);
        m_count = 0;
    }

private:
    DataChannel* m_channel;
    const DataChannel* m_src = nullptr;
    std::uint32_t m_first = 0;
    std::uint32_t m_srcFirst = 0;
    std::uint32_t m_count = 0;
};

// Read access to a tile and its four edge neighbours.
class DataChannel::TileNeighbours {
public:
    explicit TileNeighbours(const DataChannel* channel);

    // The centre goes to tile t, the others to its neighbours; a neighbour
    // outside the grid gets no tile.
    void switchTo(const IPoint& t);
    void release();

    const TileReadOnly& centre() const { return m_centre; }
    const TileReadOnly& top() const { return m_top; }
    const TileReadOnly& left() const { return m_left; }
    const TileReadOnly& right() const { return m_right; }
    const TileReadOnly& bottom() const { return m_bottom; }
    const IPoint& position() const { return m_position; }

private:
    TileReadOnly m_centre;
    TileReadOnly m_top;
    TileReadOnly m_left;
    TileReadOnly m_right;
    TileReadOnly m_bottom;
    IPoint m_position;
};

} // namespace DataStorage
} // namespace Zelvo
