/*
 * Moves pixels between pyramids, planes, single channels and interleaved buffers, as plain copies,
 * fills or colour conversions. A transfer usually clips source and destination against each other,
 * takes a plane or channel reference brought up to date for the clipped area, and then works
 * channel by channel. Pyramid destinations are written through one helper that updates the current
 * level, writes under its lock and invalidates the other levels, in that order. When a copy would
 * replace everything with matching data, channel objects are shared instead of copied. The convert
 * functions run colour channels through a processing object if one can be created and hand the
 * remaining channels to the copy functions.
 */
#include "pixel/PyramidTransfer.h"

#include "cmm/CMMInterface.h"
#include "cmm/ColorFormat.h"
#include "pixel/ColorTransfer.h"
#include "pixel/InterleavedTransfer.h"
#include "pixel/PlaneCopy.h"
#include "base/MemFill.h"
#include "base/SampleConversion.h"
#include "base/TileGrid.h"

#include <cstring>

namespace Zelvo {
namespace DataStorage {

namespace {

// Bit n of a mask stands for channel id n, so bit 0 stays clear: 0x7FFFE000 has bits 13 to 30 set.
// The pyramid paths handle ids up to 16, while planes are also asked for ids up to 30.
constexpr std::uint32_t kIds1To16 = kStandardChannelsMask;
constexpr std::uint32_t kIds1To30 = 0x7FFFFFFEu;
constexpr std::uint32_t kIds13To30 = 0x7FFFE000u;
constexpr std::uint32_t kIds13To16 = kAuxChannelsMask;

bool isWholeRect(const IRect& r, const QSize& size) { return r == IRect(0, 0, size.width(), size.height()); }

} // namespace

// ---------------------------------------------------------------------------
// Planes from levels

PixelPlane::PixelPlane(const DataPyramid::Level& level, ChannelSet mask, const IRect& area) {
    // The plane takes the size of the whole level even when area is smaller, so level coordinates
    // apply to it unchanged. Only area is requested from the level; pixels outside it must not be
    // relied on.
    setGeometry(level.width(), level.height());
    m_palette = level.palette();
    m_profile = level.profile();
    for (ChannelId id = 1; id < DataPyramid::kSlots; ++id) {
        if (!mask.contains(id) || !level.hasChannel(id))
            continue;
        // The reference shares the level's channel object instead of copying pixels. Only non-null
        // results count, which keeps m_channelCount equal to the number of filled slots.
        m_channels[id] = level.channelRef(area, id);
        if (m_channels[id])
            ++m_channelCount;
    }
    // Has to follow the loop, since the common type depends on which channels were taken.
    recomputeCommonTypeLocked();
}

PixelPlane::PixelPlane(const DataPyramid::Level& level)
    : PixelPlane(level, ChannelSet(kIds1To16), level.rect()) {}

PixelPlane::PixelPlane(const DataPyramid& pyramid) {
    // An empty pyramid leaves the plane in its default state, so assigning one to a plane clears
    // that plane.
    if (pyramid.levels() > 0) {
        PixelPlane plane(pyramid.level(0));
        swap(plane);
    }
}

PixelPlane& PixelPlane::operator=(const DataPyramid::Level& level) {
    // The new plane is complete before the swap, so an exception while it is built leaves this one
    // as it was. The old channel references go away with the local.
    PixelPlane plane(level);
    swap(plane);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid) {
    PixelPlane plane(pyramid);
    swap(plane);
    return *this;
}

// ---------------------------------------------------------------------------
// Into pyramids

namespace {

// Writes rect of one channel of the current level through write, holding the
// level's lock, then marks rect invalid in every other level.
template <class Write>
void writeCurrent(DataPyramid& dst, ChannelId id, const IRect& rect, Write&& write) {
    // The order matters: the level is brought up to date first, so a later update cannot put older
    // pixels over the new ones, and the other levels are marked only once the write is done.
    // Callers pass a rect already clipped to the current level.
    DataPyramid::Level& cur = dst.current();
    // Bringing the current level up to date only takes rect off its dirty region.
    dst.updateLevel(cur, rect, id);
    DataPyramid::writeLocked(cur, id, write);
    DataPyramid::markWritten(cur, rect);
}

} // namespace

void copyData(DataPyramid& dst, const PixelPlane& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos) {
    if (dst.levels() == 0)
        return;
    const DataPyramid::Level& l0 = dst.level(0);
    const ChannelType type = src.commonPixelType();
    // Sharing needs a full match: whole source at the origin, same size, one valid common type,
    // same profile, both or neither with a palette, and a mask naming exactly the channels on both
    // sides. A source plane with an id above 16 cannot pass, because the level's mask stops at 16.
    if (isWholeRect(srcRect, src.size()) && dstPos == IPoint(0, 0) && src.size() == dst.current().size() &&
        type != kTypeInvalid && type == l0.channelType(kChannelNone) && src.profile() == dst.profile() &&
        bool(src.palette()) == bool(dst.palette()) && src.channelMask(ChannelSet(kIds1To30)) == mask &&
        l0.channelMask(ChannelSet(kIds1To16)) == mask) {
        dst.assign(src, std::vector<IRect>{srcRect});
        return;
    }
    // Clips against both sides at once. For example, a 100 x 100 source placed at (60, 60) in a
    // 100 x 100 level leaves source (0, 0, 40, 40) and d = (60, 60, 100, 100).
    const Kit::ShiftedCopy c = Kit::clipShiftedCopy(srcRect, src.rect(), dstPos, dst.current().rect());
    if (c.src.isEmpty())
        return;
    const IRect d = c.src.translated(c.shift.x, c.shift.y);
    for (ChannelId id : mask) {
        // Channels missing on either side are skipped without notice; a copy never adds a channel
        // to the pyramid.
        if (id > 16 || !l0.hasChannel(id) || !src.hasChannel(id))
            continue;
        const DataChannel::ptr_t from(src.channel(id));
        writeCurrent(dst, id, d, [&](DataChannel& ch) { ch.copyFrom(*from, c.src, IPoint(d.left, d.top)); });
    }
}

void copyData(DataPyramid& dst, const DataPyramid& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos) {
    if (dst.levels() == 0 || src.levels() == 0)
        return;
    const DataPyramid::Level& l0 = dst.level(0);
    const DataPyramid::Level& s0 = src.level(0);
    // Pixels and sizes come from the current level of each pyramid, while level 0 answers which
    // channels exist and what type they have.
    const DataPyramid::Level& from = src.current();
    const ChannelType type = s0.channelType(kChannelNone);
    if (isWholeRect(srcRect, from.size()) && dst.current().size() == from.size() && dstPos == IPoint(0, 0) &&
        type != kTypeInvalid && type == l0.channelType(kChannelNone) && src.profile() == dst.profile() &&
        bool(src.palette()) == bool(dst.palette()) && s0.channelMask(ChannelSet(kIds1To16)) == mask &&
        l0.channelMask(ChannelSet(kIds1To16)) == mask) {
        dst.assign(src, std::vector<IRect>{srcRect});
        return;
    }
    const Kit::ShiftedCopy c = Kit::clipShiftedCopy(srcRect, from.rect(), dstPos, dst.current().rect());
    if (c.src.isEmpty())
        return;
    const IRect d = c.src.translated(c.shift.x, c.shift.y);
    for (ChannelId id : mask) {
        if (id > 16 || !l0.hasChannel(id) || !s0.hasChannel(id))
            continue;
        // Requesting just c.src limits the update of the source level to the pixels that are read,
        // and the reference keeps the channel alive during the copy.
        const DataChannel::ptr_t channel = from.channelRef(c.src, id);
        writeCurrent(dst, id, d, [&](DataChannel& ch) { ch.copyFrom(*channel, c.src, IPoint(d.left, d.top)); });
    }
}

void copyData(DataPyramid& dst, const std::vector<IRect>& rects, const DataChannel& src, ChannelId id,
              const IPoint& offset) {
    if (dst.levels() == 0 || !dst.level(0).hasChannel(id))
        return;
    const ChannelType type = dst.level(0).channelType(kChannelNone);
    // With equal size, zero offset and the pyramid's common type, the whole channel is handed over
    // and rects only tells which area changed. Otherwise just the rects are copied.
    if (src.size() == dst.current().size() && offset == IPoint(0, 0) && src.type() == type &&
        type != kTypeInvalid) {
        dst.setChannel(id, src, rects);
        return;
    }
    for (const IRect& r : rects) {
        // The rects are in destination coordinates, and offset leads from source to destination.
        // With r = (10, 10, 20, 20), offset (5, 5) and a 12 x 12 source, s is (5, 5, 12, 12) and d
        // is (10, 10, 17, 17). The offset is widened to 64 bits before negation because the
        // smallest int has no positive counterpart.
        const IRect s = Kit::translatedClamped(r, -std::int64_t(offset.x), -std::int64_t(offset.y))
                            .intersected(src.rect());
        if (s.isEmpty())
            continue;
        const IRect d = s.translated(offset.x, offset.y).intersected(dst.current().rect());
        if (d.isEmpty())
            continue;
        // Clipping to the level may have shrunk d, so the source rect is derived from it again to
        // keep both the same size.
        const IRect sd = d.translated(-offset.x, -offset.y);
        writeCurrent(dst, id, d, [&](DataChannel& ch) { ch.copyFrom(src, sd, IPoint(d.left, d.top)); });
    }
}

void fillData(DataPyramid& dst, const std::vector<IRect>& rects, const void* pixel, const PixelFormat& format) {
    if (dst.levels() == 0)
        return;
    const DataPyramid::Level& l0 = dst.level(0);
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id > 16 || !l0.hasChannel(id))
            continue;
        const ChannelType chType = l0.channelType(id);
        // Holds one sample of the channel's type, at most 8 bytes. It stays zero when pixel is
        // null, so a null pixel fills the channels with zero.
        unsigned char value[8] = {};
        if (pixel) {
            const auto* component = static_cast<const unsigned char*>(pixel) + format.offset(i);
            // The component is converted once per channel and reused for each rect. A channel
            // whose type cannot be converted to is left untouched.
            if (chType == format.pixelType(i))
                std::memcpy(value, component, std::size_t(elementSize(chType)));
            else if (!convertMemory(value, component, chType, format.pixelType(i), 1))
                continue;
        }
        for (const IRect& r : rects) {
            const IRect d = r.intersected(dst.current().rect());
            if (d.isEmpty())
                continue;
            writeCurrent(dst, id, d, [&](DataChannel& ch) { ch.fill(d, value); });
        }
    }
}

CMM::cProcessing::ptr_t createColorProcessing(const PixelPlane& src, const DataPyramid& dst) {
    CMM::cProfile::ptr_t srcProfile = src.profile();
    CMM::cProfile::ptr_t dstProfile = dst.profile();
    // An empty pyramid contributes a default format. A null result tells convertData to copy the
    // colour channels unconverted.
    const PixelFormat dstFormat =
        dst.levels() > 0 ? dst.level(0).pixelFormat(ChannelSet(kColorChannelsMask)) : PixelFormat();
    return createCMMProcessing(src.pixelFormat(ChannelSet(kColorChannelsMask)), srcProfile, dstFormat, dstProfile, -1,
                               -1, -1);
}

CMM::cProcessing::ptr_t createColorProcessing(const DataPyramid& src, const DataPyramid& dst) {
    CMM::cProfile::ptr_t srcProfile = src.profile();
    CMM::cProfile::ptr_t dstProfile = dst.profile();
    const PixelFormat srcFormat =
        src.levels() > 0 ? src.level(0).pixelFormat(ChannelSet(kColorChannelsMask)) : PixelFormat();
    const PixelFormat dstFormat =
        dst.levels() > 0 ? dst.level(0).pixelFormat(ChannelSet(kColorChannelsMask)) : PixelFormat();
    return createCMMProcessing(srcFormat, srcProfile, dstFormat, dstProfile, -1, -1, -1);
}

namespace {

// The colour channels of src through processing into the current level of
// dst: the plane conversion runs into a plane sharing the level's channels,
// whose written rectangle then goes into the level channel by channel.
void convertIntoPyramid(DataPyramid& dst, const PixelPlane& src, CMM::cProcessing& processing, const IRect& srcRect,
                        const IPoint& dstPos) {
    const Kit::ShiftedCopy c = Kit::clipShiftedCopy(srcRect, src.rect(), dstPos, dst.current().rect());
    if (c.src.isEmpty())
        return;
    const IRect d = c.src.translated(c.shift.x, c.shift.y);
    // The target has the level's full size, so d means the same place in both.
    PixelPlane target(dst.current(), ChannelSet(kColorChannelsMask), d);
    convertColorData(target, src, processing, c.src, IPoint(d.left, d.top));
    for (ChannelId id : target.channelMask(ChannelSet(kColorChannelsMask))) {
        const DataChannel::ptr_t converted(target.channel(id));
        writeCurrent(dst, id, d, [&](DataChannel& ch) {
            // The conversion may have written straight into the level's own channel object, in
            // which case copying it onto itself is skipped. writeCurrent still has to run, as it
            // marks d invalid in the other levels.
            if (&ch != converted.get())
                ch.copyFrom(*converted, d, IPoint(d.left, d.top));
        });
    }
}

} // namespace

void convertData(DataPyramid& dst, const PixelPlane& src, const IRect& srcRect, const IPoint& dstPos) {
    if (dst.levels() == 0)
        return;
    const CMM::cProcessing::ptr_t p = createColorProcessing(src, dst);
    if (p)
        convertIntoPyramid(dst, src, *p, srcRect, dstPos);
    // After a conversion only ids from 13 up remain to be copied; without one, all channels are.
    // The narrower mask also keeps copyData from taking its sharing shortcut when the source has
    // lower ids, which would replace the converted channels.
    const ChannelSet mask = src.channelMask(ChannelSet(p ? kIds13To30 : kIds1To30));
    if (!mask.isEmpty())
        copyData(dst, src, mask, srcRect, dstPos);
}

void convertData(DataPyramid& dst, const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos) {
    if (dst.levels() == 0 || src.levels() == 0)
        return;
    const CMM::cProcessing::ptr_t p = createColorProcessing(src, dst);
    if (p) {
        const Kit::ShiftedCopy c =
            Kit::clipShiftedCopy(srcRect, src.current().rect(), dstPos, dst.current().rect());
        if (!c.src.isEmpty()) {
            // Only c.src is brought up to date, yet the plane spans the whole level, so
            // convertIntoPyramid can take the original srcRect and dstPos and arrives at the same
            // clipped area.
            const PixelPlane from(src.current(), ChannelSet(kColorChannelsMask), c.src);
            convertIntoPyramid(dst, from, *p, srcRect, dstPos);
        }
    }
    const ChannelSet mask = src.level(0).channelMask(ChannelSet(p ? kIds13To30 : kIds1To30));
    if (!mask.isEmpty())
        copyData(dst, src, mask, srcRect, dstPos);
}

// ---------------------------------------------------------------------------
// Out of pyramids

void tGetData(const DataPyramid& src, const IRect& rect, void* buffer, unsigned rowBytes, const PixelFormat& format) {
    if (src.levels() > 0)
        tGetData(src.current(), rect, buffer, rowBytes, format);
}

void tGetData(const DataPyramid::Level& level, const IRect& rect, void* buffer, unsigned rowBytes,
              const PixelFormat& format) {
    const IRect clipped = rect.intersected(level.rect());
    if (clipped.isEmpty())
        return;
    // The plane holds counted references: the pixels stay while it reads.
    const PixelPlane plane(level, format.channelMask() & ChannelSet(kIds1To16), clipped);
    // A rowBytes of 0 means tightly packed rows of the requested rect, not of its clipped part: a
    // width of 100 with 4-byte pixels gives 400. The full rect is passed on as well, so buffer
    // positions stay relative to its corner.
    const unsigned stride = rowBytes ? rowBytes : unsigned(rect.width()) * format.pixelSize();
    tGetDataCapped(plane, rect, buffer, stride, format, 1);
}

void expandPalette(const DataPyramid::Level& level, const IRect& rect, void* buffer, unsigned rowBytes,
                   const DataPalette& palette) {
    const IRect clipped = rect.intersected(level.rect());
    if (clipped.isEmpty() || !level.hasChannel(kChannelIndexed))
        return;
    // Each output pixel takes 4 bytes. With rect (-10, 0, 90, 50) and rowBytes 0 the stride is 400
    // and level pixel (0, 0) lands at byte 40; the bytes for columns left of the level are not
    // written.
    const std::size_t stride = rowBytes ? rowBytes : std::size_t(rect.width()) * 4u;
    auto* base = static_cast<unsigned char*>(buffer);
    const Kit::TileGrid grid(level.width(), level.height());
    grid.forEachPiece(clipped, [&](const Kit::TilePiece& piece) {
        const DataChannel::ptr_t channel = level.channelRef(piece.rect, kChannelIndexed);
        unsigned char* dst = base + std::size_t(piece.rect.top - rect.top) * stride +
                             std::size_t(piece.rect.left - rect.left) * 4u;
        // A uniform tile needs a single palette lookup, and its pixels need not be read.
        if (channel->isTileUniform(piece.number)) {
            std::uint8_t index = 0;
            channel->tileValue(piece.number, &index);
            const DataPalette::Color colour = palette.color(index);
            fillBlock(dst, &colour, 4, piece.rect.width(), piece.rect.height(), std::int32_t(stride));
            return;
        }
        const DataChannel::TileReadOnly tile(channel.get(), piece.number);
        // The index points at the piece's first pixel inside its tile. Source rows advance by the
        // tile side, destination rows by stride. Samples are read as 8-bit palette indices.
        const std::uint8_t* src = tile.pixels<std::uint8_t>() + piece.index;
        for (int y = 0; y < piece.rect.height(); ++y) {
            auto* row = dst + std::size_t(y) * stride;
            for (int x = 0; x < piece.rect.width(); ++x) {
                const DataPalette::Color colour = palette.color(src[y * Kit::kTileSide + x]);
                std::memcpy(row + std::size_t(x) * 4u, &colour, 4);
            }
        }
    });
}

// ---------------------------------------------------------------------------
// Into planes from levels

void copyData(PixelPlane& dst, const DataPyramid::Level& src, ChannelSet mask, const IRect& srcRect,
              const IPoint& dstPos) {
    const ChannelType type = src.channelType(kChannelNone);
    // Here the mask must cover all channels of the level and the plane must already have the same
    // set; the assignment then replaces the plane's channels with references to the level's.
    if (isWholeRect(srcRect, src.size()) && dstPos == IPoint(0, 0) && dst.size() == src.size() &&
        dst.commonPixelType() == type && dst.profile() == src.profile() &&
        bool(dst.palette()) == bool(src.palette()) && dst.channelMask(ChannelSet(kIds1To16)) == src.channelMask() &&
        src.channelMask(mask) == src.channelMask()) {
        dst = src;
        return;
    }
    const Kit::ShiftedCopy c = Kit::clipShiftedCopy(srcRect, src.rect(), dstPos, dst.rect());
    if (c.src.isEmpty())
        return;
    const PixelPlane from(src, mask & ChannelSet(kIds1To16), c.src);
    // The clipped rect needs the equally shifted corner. If clipping cuts 10 columns off the left,
    // passing the original dstPos would place the pixels 10 columns too far left.
    copyData(dst, from, from.channelMask(mask), c.src, IPoint(c.src.left + c.shift.x, c.src.top + c.shift.y));
}

void copyData(PixelPlane& dst, const DataPyramid& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos) {
    // Reads level 0, unlike the buffer reads above, which use the current level.
    if (src.levels() > 0)
        copyData(dst, src.level(0), mask, srcRect, dstPos);
}

CMM::cProcessing::ptr_t createColorProcessing(const DataPyramid::Level& src, const PixelPlane& dst) {
    CMM::cProfile::ptr_t srcProfile = src.profile();
    CMM::cProfile::ptr_t dstProfile = dst.profile();
    return createCMMProcessing(src.pixelFormat(ChannelSet(kColorChannelsMask)), srcProfile,
                               dst.pixelFormat(ChannelSet(kColorChannelsMask)), dstProfile, -1, -1, -1);
}

void convertColorData(PixelPlane& dst, const DataPyramid::Level& src, CMM::cProcessing& processing,
                      const IRect& srcRect, const IPoint& dstPos) {
    const Kit::ShiftedCopy c = Kit::clipShiftedCopy(srcRect, src.rect(), dstPos, dst.rect());
    if (c.src.isEmpty())
        return;
    const PixelPlane from(src, ChannelSet(kIds1To16), c.src);
    // srcRect and dstPos go on as the original pair and are clipped again there; mixing a clipped
    // rect with the unclipped position would shift the result.
    convertColorData(dst, from, processing, srcRect, dstPos);
}

void convertData(PixelPlane& dst, const DataPyramid& src, const IRect& srcRect, const IPoint& dstPos) {
    if (src.levels() == 0)
        return;
    const DataPyramid::Level& l0 = src.level(0);
    const CMM::cProcessing::ptr_t p = createColorProcessing(l0, dst);
    if (p)
        convertColorData(dst, l0, *p, srcRect, dstPos);
    // A level is asked for ids up to 16 only, so the range left after a conversion ends there too.
    const ChannelSet mask = l0.channelMask(ChannelSet(p ? kIds13To16 : kIds1To16));
    if (!mask.isEmpty())
        copyData(dst, l0, mask, srcRect, dstPos);
}

// ---------------------------------------------------------------------------
// Tile accessors

int openTiles(DataChannel::TileReadOnly out[], const PixelPlane& plane, const PixelFormat& format, unsigned tile,
              std::vector<DataChannel::ptr_t>& keep) {
    int uniform = 0;
    int placed = 0;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        if (id == kChannelNone) {
            ++uniform;
            continue;
        }
        const DataChannel::ptr_t channel(plane.channel(id));
        if (!channel)
            continue;
        out[placed].attach(channel.get());
        out[placed].switchTo(tile);
        if (channel->isTileUniform(tile))
            ++uniform;
        ++placed;
        // References are appended and keep is not cleared, so a caller can collect several calls
        // in one vector. It must outlive the use of the accessors.
        keep.push_back(channel);
    }
    return uniform;
}

int openTiles(DataChannel::TileReadOnly out[], const DataPyramid& pyramid, const PixelFormat& format,
              const IRect& rect, unsigned tile, std::vector<DataChannel::ptr_t>& keep) {
    // Returns 0 with nothing opened, so a result of 0 alone does not tell that accessors are
    // available.
    if (pyramid.levels() == 0)
        return 0;
    return pyramid.current().openTiles(out, format, rect, tile, keep);
}

} // namespace DataStorage
} // namespace Zelvo
