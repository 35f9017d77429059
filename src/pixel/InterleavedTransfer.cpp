#include "pixel/InterleavedTransfer.h"

#include "pixel/DataChannel.h"
#include "pixel/base/JobsPool.h"
#include "pixel/base/MemFill.h"
#include "pixel/base/SampleConversion.h"
#include "pixel/Tile.h"

#include <algorithm>
#include <cstddef>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr int kSide = Tile::kSide;

// What one transfer call hands to its work items.
struct Transfer {
    IRect clip;       // the rectangle clipped to the plane
    IRect requested;  // the caller's rectangle: the buffer's origin
    std::ptrdiff_t stride;
    std::ptrdiff_t pixelSize;
    int tx0, tx1;  // tile columns, end exclusive
    int ty0, ty1;  // tile rows, end exclusive
    PixelFormat format;
};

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
    t.stride = stride != 0 ? std::ptrdiff_t(stride) : std::ptrdiff_t(rect.width()) * t.pixelSize;
    t.tx0 = t.clip.left / kSide;
    t.tx1 = (t.clip.right + kSide - 1) / kSide;
    t.ty0 = t.clip.top / kSide;
    t.ty1 = (t.clip.bottom + kSide - 1) / kSide;
    t.format = format;
    return true;
}

inline IRect tileRect(int tx, int ty) {
    return IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide);
}

inline std::ptrdiff_t bufferOffset(const Transfer& t, int x, int y) {
    return std::ptrdiff_t(y - t.requested.top) * t.stride + std::ptrdiff_t(x - t.requested.left) * t.pixelSize;
}

inline std::size_t elementIndex(int x, int y) {
    return std::size_t(y % kSide) * kSide + std::size_t(x % kSide);
}

// Whether entry i is the one that stands for its channel (placeholders and
// later entries of a repeated id are skipped).
inline bool isIndexedEntry(const PixelFormat& format, int i) {
    const ChannelId id = format.channelId(i);
    return id != kChannelNone && format.indexOf(id) == i;
}

void getTileRows(const PixelPlane& plane, const Transfer& t, unsigned char* base, int ty0, int ty1) {
    const PixelFormat& f = t.format;
    const DataChannel* channels[PixelFormat::kMaxEntries] = {};
    for (int i = 0; i < f.count(); ++i) {
        if (isIndexedEntry(f, i))
            channels[i] = plane.channel(f.channelId(i));
    }
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = t.tx0; tx < t.tx1; ++tx) {
            const IRect part = tileRect(tx, ty).intersected(t.clip);
            if (part.isEmpty())
                continue;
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
                                         part.width(), part.height(), std::int32_t(t.pixelSize),
                                         std::int32_t(t.stride));
                    continue;
                }
                const IRect p = part.intersected(ch->rect());
                if (p.isEmpty())
                    continue;
                unsigned char* dst = base + bufferOffset(t, p.left, p.top) + f.offset(i);
                const std::uint32_t n = std::uint32_t(ty) * ch->tilesPerRow() + std::uint32_t(tx);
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
                            fillBlockStrided(dst, converted.get(), size, p.width(), p.height(),
                                             std::int32_t(t.pixelSize), std::int32_t(t.stride));
                    }
                    continue;
                }
                const DataChannel::TileReadOnly tile(ch, n);
                if (!tile.hasTile())
                    continue;
                const auto* src =
                    static_cast<const unsigned char*>(tile.data()) + elementIndex(p.left, p.top) * std::size_t(es);
                convertMemoryStrided(dst, src, type, chType, p.width(), p.height(), std::int32_t(t.pixelSize), es,
                                     std::int32_t(t.stride), es * kSide);
            }
        }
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
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = t.tx0; tx < t.tx1; ++tx) {
            const IRect part = tileRect(tx, ty).intersected(t.clip);
            if (part.isEmpty())
                continue;
            for (int i = 0; i < f.count(); ++i) {
                DataChannel* ch = channels[i];
                if (!ch)
                    continue;
                const IRect p = part.intersected(ch->rect());
                if (p.isEmpty())
                    continue;
                const std::uint32_t n = std::uint32_t(ty) * ch->tilesPerRow() + std::uint32_t(tx);
                const std::int32_t es = std::int32_t(ch->elementSize());
                DataChannel::TileReadWrite tile(ch, n, DataChannel::kFullCheck);
                if (!tile.hasTile())
                    continue;
                auto* dst = static_cast<unsigned char*>(tile.data()) + elementIndex(p.left, p.top) * std::size_t(es);
                const unsigned char* src = base + bufferOffset(t, p.left, p.top) + f.offset(i);
                convertMemoryStrided(dst, src, ch->type(), f.pixelType(i), p.width(), p.height(), es,
                                     std::int32_t(t.pixelSize), es * kSide, std::int32_t(t.stride));
            }
        }
    }
}

} // namespace

void tGetDataCapped(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads) {
    Transfer t;
    if (!prepare(t, plane, rect, stride, format))
        return;
    auto* base = static_cast<unsigned char*>(buffer);
    parallelFor(
        std::uint32_t(t.ty0), std::uint32_t(t.ty1),
        [&](std::uint32_t first, std::uint32_t last) { getTileRows(plane, t, base, int(first), int(last)); }, 1,
        maxThreads);
}

void tSetDataCapped(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned int stride,
                    const PixelFormat& format, std::uint32_t maxThreads) {
    Transfer t;
    if (!prepare(t, plane, rect, stride, format))
        return;
    const auto* base = static_cast<const unsigned char*>(buffer);
    parallelFor(
        std::uint32_t(t.ty0), std::uint32_t(t.ty1),
        [&](std::uint32_t first, std::uint32_t last) { setTileRows(plane, t, base, int(first), int(last)); }, 1,
        maxThreads);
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
