#include "pixel/InterleavedTransfer.h"
#include "pixel/InterleavedRows.h"

#include "pixel/DataChannel.h"
#include "base/Schedule.h"
#include "base/MemFill.h"
#include "base/SampleConversion.h"
#include "pixel/Tile.h"
#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"
#include "base/Rounding.h"
#include "base/RowCopy.h"
#include "base/SampleGroup.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {

using namespace InterleavedRows;

// The group movers of both directions.
struct RowTable {
    const GetRowTable* get;
    const SetRowTable* set;
};

constexpr RowTable kSse2Rows = {&kSse2GetRows, &kSse2SetRows};

// The group movers need SSE2; without it (or capped below it) every piece
// goes sample by sample.
const RowTable* rowTable() {
    static const Kit::KernelChoice<const RowTable*> choice{{Kit::kSse2, &kSse2Rows}, {0, nullptr}};
    return choice.get();
}

// Whether entry i is the one that stands for its channel (placeholders and
// later entries of a repeated id are skipped).
inline bool isIndexedEntry(const PixelFormat& format, int i) {
    const ChannelId id = format.channelId(i);
    return id != kChannelNone && format.indexOf(id) == i;
}

// What one transfer call hands to its work items.
struct Transfer {
    IRect clip;       // the rectangle clipped to the plane
    IRect requested;  // the caller's rectangle: the buffer's origin
    std::ptrdiff_t stride;
    std::ptrdiff_t pixelSize;
    Kit::TileGrid grid;  // the plane's
    Kit::TileSpan span;  // tiles of clip
    PixelFormat format;
    // Group I/O: the buffer's sample type index, or -1.
    int groupBufferType = -1;
    // Long transfers write what they produce with streaming stores: it is
    // not read back soon, and it would only push the input out of the cache.
    bool stream = false;
};

// Buffers of at least this many bytes count as long.
constexpr std::size_t kStreamBytes = std::size_t(4) << 20;

// The buffer type's index (0..2) when the format packs 2 to 5 components of
// one of u8, u16, f32, one entry per channel; else -1.
int groupLayout(const PixelFormat& f) {
    const int n = f.count();
    if (n < kMinGroupComponents || n > kMaxGroupComponents)
        return -1;
    const ChannelType type = f.pixelType(0);
    if (type != kTypeU8 && type != kTypeU16 && type != kTypeF32)
        return -1;
    const std::uint32_t size = std::uint32_t(elementSize(type));
    if (f.pixelSize() != size * std::uint32_t(n))
        return -1;
    for (int i = 0; i < n; ++i)
        if (!isIndexedEntry(f, i) || f.pixelType(i) != type || f.offset(i) != size * std::uint32_t(i))
            return -1;
    return -type - 1;
}

// Clips and lays out a transfer; false when there is nothing to do.
bool prepare(Transfer& t, const PixelPlane& plane, const IRect& rect, unsigned int stride,
             const PixelFormat& format) {
    if (rect.isEmpty() || format.count() == 0)
        return false;
    t.clip = rect.intersected(plane.rect());
    if (t.clip.isEmpty())
        return false;
    t.requested = rect;
    t.pixelSize = std::ptrdiff_t(format.pixelSize());
    t.stride = stride != 0 ? std::ptrdiff_t(stride) : (std::ptrdiff_t(rect.right) - rect.left) * t.pixelSize;
    t.grid = Kit::TileGrid(plane.width(), plane.height());
    t.span = t.grid.spanOf(t.clip);
    t.format = format;
    t.groupBufferType = rowTable() ? groupLayout(format) : -1;
    t.stream = std::size_t(t.clip.width()) * std::size_t(t.clip.height()) * std::size_t(t.pixelSize) >= kStreamBytes;
    return true;
}

// In 64 bits: the caller's rectangle may start anywhere in the int range.
inline std::ptrdiff_t bufferOffset(const Transfer& t, int x, int y) {
    return (std::ptrdiff_t(y) - t.requested.top) * t.stride + (std::ptrdiff_t(x) - t.requested.left) * t.pixelSize;
}

// The channel type index (0..2) shared by all channels, or -1.
template <class Channel>
int commonChannelType(Channel* const* channels, int n) {
    const ChannelType type = channels[0] ? channels[0]->type() : kTypeInvalid;
    if (type != kTypeU8 && type != kTypeU16 && type != kTypeF32)
        return -1;
    for (int i = 0; i < n; ++i)
        if (!channels[i] || channels[i]->type() != type)
            return -1;
    return -type - 1;
}

// Whether every channel covers the piece (channels of another size than the
// plane keep their own grid and may not).
template <class Channel>
bool allCover(Channel* const* channels, int n, const IRect& part) {
    for (int i = 0; i < n; ++i)
        if (!channels[i]->rect().contains(part))
            return false;
    return true;
}

void getPieceByEntries(const Transfer& t, const DataChannel* const* channels, unsigned char* base, int tx, int ty,
                       const IRect& part) {
    const PixelFormat& f = t.format;
    for (int i = 0; i < f.count(); ++i) {
        if (!isIndexedEntry(f, i))
            continue;
        const ChannelType type = f.pixelType(i);
        const std::int32_t size = elementSize(type);
        const DataChannel* ch = channels[i];
        if (!ch) {
            if (f.channelId(i) != kChannelAlpha)
                continue;
            // A plane without Alpha reads as opaque.
            const std::uint8_t opaque = 255;
            ElementValue value{std::size_t(std::max(size, 1))};
            if (convertMemory(value.get(), &opaque, type, kTypeU8, 1))
                fillBlockStrided(base + bufferOffset(t, part.left, part.top) + f.offset(i), value.get(), size,
                                 part.width(), part.height(), std::int32_t(t.pixelSize), std::int32_t(t.stride));
            continue;
        }
        const IRect p = part.intersected(ch->rect());
        if (p.isEmpty())
            continue;
        unsigned char* dst = base + bufferOffset(t, p.left, p.top) + f.offset(i);
        const std::uint32_t n = ch->grid().tileNumber(tx, ty);
        const ChannelType chType = ch->type();
        const std::int32_t es = std::int32_t(ch->elementSize());
        if (ch->isTileUniform(n)) {
            ElementValue value{std::size_t(es)};
            ch->tileValue(n, value.get());
            if (chType == type) {
                fillBlockStrided(dst, value.get(), size, p.width(), p.height(), std::int32_t(t.pixelSize),
                                 std::int32_t(t.stride));
            } else {
                ElementValue converted{std::size_t(std::max(size, 1))};
                if (convertMemory(converted.get(), value.get(), type, chType, 1))
                    fillBlockStrided(dst, converted.get(), size, p.width(), p.height(), std::int32_t(t.pixelSize),
                                     std::int32_t(t.stride));
            }
            continue;
        }
        const DataChannel::TileReadOnly tile(ch, n);
        if (!tile.hasTile())
            continue;
        const auto* src = static_cast<const unsigned char*>(tile.data()) + Kit::elementIndex(p.left, p.top) * std::size_t(es);
        convertMemoryStrided(dst, src, type, chType, p.width(), p.height(), std::int32_t(t.pixelSize), es,
                             std::int32_t(t.stride), es * kSide);
    }
}

void getTileRows(const PixelPlane& plane, const Transfer& t, unsigned char* base, int ty0, int ty1) {
    const PixelFormat& f = t.format;
    const DataChannel* channels[PixelFormat::kMaxEntries] = {};
    for (int i = 0; i < f.count(); ++i) {
        if (isIndexedEntry(f, i))
            channels[i] = plane.channel(f.channelId(i));
    }
    const int n = f.count();
    const int channelType = t.groupBufferType >= 0 ? commonChannelType(channels, n) : -1;
    const GetRowsFn rows = channelType >= 0 ? rowTable()->get->rows[0][n - kMinGroupComponents][t.groupBufferType][channelType]
                                            : nullptr;
    const GetRowsFn streamRows =
        rows && t.stream ? rowTable()->get->rows[1][n - kMinGroupComponents][t.groupBufferType][channelType] : nullptr;
    const auto groupChannel = [&](int c) { return rows && c < n ? channels[c] : nullptr; };
    DataChannel::TileReadOnly readers[kMaxGroupComponents] = {
        DataChannel::TileReadOnly(groupChannel(0)), DataChannel::TileReadOnly(groupChannel(1)),
        DataChannel::TileReadOnly(groupChannel(2)), DataChannel::TileReadOnly(groupChannel(3)),
        DataChannel::TileReadOnly(groupChannel(4))};

    const Kit::TileSpan rowsSpan{t.span.tx0, ty0, t.span.tx1, ty1};
    t.grid.forEachPieceIn(t.clip, rowsSpan, [&](const Kit::TilePiece& piece) {
        const IRect& part = piece.rect;
        if (rows && allCover(channels, n, part)) {
            const unsigned char* tiles[kMaxGroupComponents];
            bool complete = true;
            for (int c = 0; c < n; ++c) {
                readers[c].switchTo(channels[c]->grid().tileNumber(piece.tile.x, piece.tile.y));
                if (!readers[c].hasTile()) {
                    complete = false;
                    break;
                }
                tiles[c] = static_cast<const unsigned char*>(readers[c].data()) +
                           piece.index * channels[c]->elementSize();
            }
            if (complete) {
                unsigned char* out = base + bufferOffset(t, part.left, part.top);
                const bool stream = streamRows && Kit::aligned16(out) && t.stride % 16 == 0;
                (stream ? streamRows : rows)(out, t.stride, tiles, part.width(), part.height());
                return;
            }
        }
        getPieceByEntries(t, channels, base, piece.tile.x, piece.tile.y, part);
    });
}

void setPieceByEntries(const Transfer& t, DataChannel* const* channels, const unsigned char* base, int tx, int ty,
                       const IRect& part) {
    const PixelFormat& f = t.format;
    for (int i = 0; i < f.count(); ++i) {
        DataChannel* ch = channels[i];
        if (!ch)
            continue;
        const IRect p = part.intersected(ch->rect());
        if (p.isEmpty())
            continue;
        const std::uint32_t n = ch->grid().tileNumber(tx, ty);
        const std::int32_t es = std::int32_t(ch->elementSize());
        DataChannel::TileReadWrite tile(ch, n, DataChannel::kFullCheck);
        if (!tile.hasTile())
            continue;
        auto* dst = static_cast<unsigned char*>(tile.data()) + Kit::elementIndex(p.left, p.top) * std::size_t(es);
        const unsigned char* src = base + bufferOffset(t, p.left, p.top) + f.offset(i);
        convertMemoryStrided(dst, src, ch->type(), f.pixelType(i), p.width(), p.height(), es,
                             std::int32_t(t.pixelSize), es * kSide, std::int32_t(t.stride));
    }
}

void setTileRows(PixelPlane& plane, const Transfer& t, const unsigned char* base, int ty0, int ty1) {
    const PixelFormat& f = t.format;
    // Private channel objects: the first work item to ask makes them, the
    // others find them unshared.
    DataChannel* channels[PixelFormat::kMaxEntries] = {};
    for (int i = 0; i < f.count(); ++i) {
        if (isIndexedEntry(f, i))
            channels[i] = plane.channelForWrite(f.channelId(i));
    }
    const int n = f.count();
    const int channelType = t.groupBufferType >= 0 ? commonChannelType(channels, n) : -1;
    const SetRowsFn rows = channelType >= 0 ? rowTable()->set->rows[0][n - kMinGroupComponents][t.groupBufferType][channelType]
                                            : nullptr;
    // Tiles are written normally: the last writer of each reads it back at
    // once for its uniformity test.
    const SetRowsFn streamRows = nullptr;

    const Kit::TileSpan rowsSpan{t.span.tx0, ty0, t.span.tx1, ty1};
    t.grid.forEachPieceIn(t.clip, rowsSpan, [&](const Kit::TilePiece& piece) {
        const IRect& part = piece.rect;
        if (rows && allCover(channels, n, part)) {
            // A piece of all 64 x 64 elements overwrites the tile: a shared
            // tile is replaced without being copied first.
            const auto intent = part.width() == kSide && part.height() == kSide ? DataChannel::kOverwriteAll
                                                                                 : DataChannel::kKeepContent;
            const auto writer = [&](int c) {
                return DataChannel::TileReadWrite(c < n ? channels[c] : nullptr, DataChannel::kNoTile,
                                                  DataChannel::kFullCheck);
            };
            DataChannel::TileReadWrite writers[kMaxGroupComponents] = {writer(0), writer(1), writer(2), writer(3),
                                                                       writer(4)};
            unsigned char* tiles[kMaxGroupComponents];
            bool complete = true;
            for (int c = 0; c < n; ++c) {
                writers[c].switchTo(channels[c]->grid().tileNumber(piece.tile.x, piece.tile.y), intent);
                if (!writers[c].hasTile()) {
                    complete = false;
                    break;
                }
                tiles[c] = static_cast<unsigned char*>(writers[c].data()) + piece.index * channels[c]->elementSize();
            }
            if (complete) {
                // Tile rows are 16-byte aligned when the piece starts on a
                // 16-byte column (tile buffers are aligned further).
                const bool stream = streamRows && (piece.index * channels[0]->elementSize()) % 16 == 0;
                (stream ? streamRows : rows)(tiles, base + bufferOffset(t, part.left, part.top), t.stride,
                                             part.width(), part.height());
                return;
            }
        }
        setPieceByEntries(t, channels, base, piece.tile.x, piece.tile.y, part);
    });
}

// Runs rows(ty) for every tile row of the transfer on up to maxThreads
// threads. Each thread takes the next row not yet taken, so a thread that
// the system holds up delays only its own rows; every row is done by one
// thread and its result does not depend on which.
template <class Rows>
void forEachTileRow(const Transfer& t, std::uint32_t maxThreads, Rows&& rows) {
    // Streaming stores are ordered before a thread's end is signalled.
    struct StreamFence {
        ~StreamFence() { Kit::storeFence(); }
    };
    const Kit::SchedulePlan plan{maxThreads, Kit::CancelPoint::kAfterSteps, Kit::Handout::kNextFree};
    Kit::forEachBand(t.grid, t.clip, 1, plan, Kit::noRecord(), [&] {
        return [&, fence = StreamFence{}](const Kit::TileBand& band) {
            rows(band.span.ty0);
            return 0;
        };
    });
}

} // namespace

void tGetDataCapped(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads) {
    Transfer t;
    if (!prepare(t, plane, rect, stride, format))
        return;
    auto* base = static_cast<unsigned char*>(buffer);
    forEachTileRow(t, maxThreads, [&](int ty) { getTileRows(plane, t, base, ty, ty + 1); });
}

void tSetDataCapped(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads) {
    Transfer t;
    if (!prepare(t, plane, rect, stride, format))
        return;
    const auto* base = static_cast<const unsigned char*>(buffer);
    forEachTileRow(t, maxThreads, [&](int ty) { setTileRows(plane, t, base, ty, ty + 1); });
}

void tGetData(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
              const PixelFormat& format) {
    tGetDataCapped(plane, rect, buffer, stride, format, 0);
}

void tSetData(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
              const PixelFormat& format) {
    tSetDataCapped(plane, rect, buffer, stride, format, 0);
}

} // namespace DataStorage
} // namespace Zelvo
