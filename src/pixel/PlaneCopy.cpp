#include "pixel/PlaneCopy.h"

#include "base/SampleConversion.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr std::uint32_t kIdsOneTo30 = PixelPlane::kAllChannels & ~1u;

// Moves in 64 bits, edges limited to the int range: offsets near its ends
// move a rectangle out of every plane instead of overflowing.
IRect moved(const IRect& r, const IPoint& by) { return Kit::translatedClamped(r, by.x, by.y); }
IRect movedBack(const IRect& r, const IPoint& by) {
    return Kit::translatedClamped(r, -std::int64_t(by.x), -std::int64_t(by.y));
}
IPoint topLeft(const IRect& r) { return IPoint(r.left, r.top); }

// A counted hold on a source slot's object: it stays alive for the copy, and
// when source and destination are the same plane, the destination's
// channelForWrite sees the object shared and writes into a private one, so an
// overlapping copy reads the original tiles.
DataChannel::ptr_t sourceChannel(const PixelPlane& src, ChannelId id) { return DataChannel::ptr_t(src.channel(id)); }

// Whole-plane sharing: when srcRect covers all of src, lands at (0, 0) and
// both planes have the same layout, dst becomes a copy of src that shares its
// channel objects, palette and profile.
bool shareWholePlane(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const IRect& srcRect,
                     const IPoint& dstPos) {
    if (srcRect != src.rect() || dstPos != IPoint(0, 0))
        return false;
    if (dst.width() != src.width() || dst.height() != src.height())
        return false;
    if (src.commonPixelType() == kTypeInvalid || src.commonPixelType() != dst.commonPixelType())
        return false;
    if (src.profile() != dst.profile())
        return false;
    if (bool(src.palette()) != bool(dst.palette()))
        return false;
    if (src.channelMask(kIdsOneTo30) != mask || dst.channelMask(kIdsOneTo30) != mask)
        return false;
    dst = src;
    return true;
}

// One channel's share of a copy: rectangles in destination coordinates,
// each taken from its place minus offset.
struct ChannelCopy {
    DataChannel* to = nullptr;
    const DataChannel* from = nullptr;
    std::vector<IRect> rects;
    IPoint offset;
};

void addRect(ChannelCopy& c, const IRect& d) {
    if (!d.isEmpty())
        c.rects.push_back(d);
}

// The rectangles of each copy in order, by bands of destination tile rows on
// the pool's threads: every destination tile is written by one band alone,
// its rectangles in the order of the list, so the tiles come out as one walk over
// the list would leave them. A channel copied into itself (or one copy's
// destination read by another) goes in one walk on the calling thread.
void runCopies(const std::vector<ChannelCopy>& copies) {
    const auto copyRows = [](const ChannelCopy& c, const IRect& rows) {
        for (const IRect& r : c.rects) {
            const IRect d = r.intersected(rows);
            if (!d.isEmpty())
                c.to->copyFrom(*c.from, movedBack(d, c.offset), topLeft(d));
        }
    };
    bool apart = true;
    for (const ChannelCopy& a : copies)
        for (const ChannelCopy& b : copies)
            apart = apart && a.to != b.from;
    const IRect everywhere(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    if (!apart) {
        for (const ChannelCopy& c : copies)
            copyRows(c, everywhere);
        return;
    }
    struct Unit {
        const ChannelCopy* copy;
        IRect rows;
    };
    // Band by band, the copies of a band next to each other: threads taking
    // neighbouring units then work in different channels, each behind a
    // lock of its own, rather than all in one.
    std::vector<std::pair<const ChannelCopy*, Kit::BandPlan>> plans;
    std::uint32_t most = 0;
    for (const ChannelCopy& c : copies) {
        if (c.rects.empty())
            continue;
        IRect bounds = c.rects.front();
        for (const IRect& r : c.rects)
            bounds = bounds.united(r);
        plans.emplace_back(&c, Kit::BandPlan(c.to->grid(), bounds, 1));
        most = std::max(most, plans.back().second.count);
    }
    std::vector<Unit> units;
    for (std::uint32_t i = 0; i < most; ++i)
        for (const auto& plan : plans)
            if (i < plan.second.count)
                units.push_back({plan.first, plan.second.band(i).rect});
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kNextFree;
    Kit::forEachStrip(std::uint32_t(units.size()), plan, Kit::noRecord(), [&] {
        return [&](std::uint32_t i) {
            copyRows(*units[i].copy, units[i].rows);
            return 0;
        };
    });
}

// The copy of rects (destination coordinates) of the source channel into the
// destination channel: each r - offset clipped to clip (the source side),
// placed at its own position plus offset.
ChannelCopy rectsClippedToSource(DataChannel& dst, const DataChannel& src, const Detail::RectRegion& rects,
                                 const IRect& clip, const IPoint& offset) {
    ChannelCopy c;
    c.to = &dst;
    c.from = &src;
    c.offset = offset;
    for (const IRect& r : rects)
        addRect(c, moved(movedBack(r, offset).intersected(clip), offset).intersected(dst.rect()));
    return c;
}

void copyRectsClippedToSource(DataChannel& dst, const DataChannel& src, const Detail::RectRegion& rects,
                              const IRect& clip, const IPoint& offset) {
    runCopies({rectsClippedToSource(dst, src, rects, clip, offset)});
}

// Whether the bounds of rects, moved back by offset and clipped to clip, are empty.
bool nothingToTake(const Detail::RectRegion& rects, const IRect& clip, const IPoint& offset) {
    return rects.isEmpty() || movedBack(rects.bounds(), offset).intersected(clip).isEmpty();
}

// The channels of one id to copy: the source channel, held so that a copy
// within one plane reads the original tiles (the destination's channelForWrite
// then takes a private object), and the destination's writable channel. Empty
// when either plane lacks the id.
struct ChannelPair {
    DataChannel::ptr_t from;
    DataChannel* to = nullptr;
    explicit operator bool() const { return to != nullptr; }
};

ChannelPair channelsToCopy(PixelPlane& dst, const PixelPlane& src, ChannelId id) {
    if (!dst.hasChannel(id))
        return {};
    DataChannel::ptr_t from = sourceChannel(src, id);
    if (!from)
        return {};
    DataChannel* to = dst.channelForWrite(id);
    if (!to)
        return {};
    return {from, to};
}

// The region copy in destination coordinates for one channel id present in
// both planes, added to copies (the source channel held in holds).
void addIdRects(std::vector<ChannelCopy>& copies, std::vector<DataChannel::ptr_t>& holds, PixelPlane& dst,
                const Detail::RectRegion& rects, const PixelPlane& src, ChannelId id, const IPoint& offset) {
    if (const ChannelPair c = channelsToCopy(dst, src, id)) {
        copies.push_back(rectsClippedToSource(*c.to, *c.from, rects, src.rect(), offset));
        holds.push_back(c.from);
    }
}

// The list of a channel-region group for an id: colour list for 1 to 12, the
// own list for 13 to 16, null (nothing) for the others.
const Detail::RectRegion* groupRects(const ChannelRegion& region, ChannelId id) { return region.rectsOf(id); }

// One component of a fill pixel, converted to a channel's type.
class FillValue {
public:
    // False when the pair of types does not convert.
    bool take(const void* pixel, const PixelFormat& format, int entry, ChannelType channelType) {
        if (!pixel) {
            m_value = nullptr;
            return true;
        }
        const ChannelType entryType = format.pixelType(entry);
        const std::int32_t entrySize = elementSize(entryType);
        const std::int32_t channelSize = elementSize(channelType);
        if (entrySize <= 0 || channelSize <= 0)
            return false;
        // Aligned copies: the component may sit at any byte of the pixel.
        m_in.assign((std::size_t(entrySize) + 7) / 8, 0);
        std::memcpy(m_in.data(), static_cast<const unsigned char*>(pixel) + format.offset(entry),
                    std::size_t(entrySize));
        if (entryType == channelType) {
            m_value = m_in.data();
            return true;
        }
        m_out.assign((std::size_t(channelSize) + 7) / 8, 0);
        if (!convertMemory(m_out.data(), m_in.data(), channelType, entryType, 1))
            return false;
        m_value = m_out.data();
        return true;
    }

    const void* value() const { return m_value; }

private:
    std::vector<std::uint64_t> m_in;
    std::vector<std::uint64_t> m_out;
    const void* m_value = nullptr;
};

// Fills, for every channel the format names and the plane has, the rectangles
// that rectsFor(id) gives (already clipped as the caller wants).
template <class RectsFor>
void fillEntries(PixelPlane& plane, const void* pixel, const PixelFormat& format, RectsFor rectsFor) {
    FillValue value;
    std::vector<IRect> rects;
    for (int i = 0; i < format.count(); ++i) {
        const ChannelId id = format.channelId(i);
        // Placeholders fill nothing; an id named twice is filled once, from
        // the entry the format indexes for it.
        if (id == kChannelNone || format.indexOf(id) != i)
            continue;
        if (!plane.hasChannel(id))
            continue;
        rects.clear();
        rectsFor(id, rects);
        if (rects.empty())
            continue;
        DataChannel* channel = plane.channelForWrite(id);
        if (!channel)
            continue;
        if (!value.take(pixel, format, i, channel->type()))
            continue;
        for (const IRect& r : rects)
            channel->fill(r, value.value());
    }
}

// The members of rects clipped to the plane, empty ones left out.
void clippedMembers(const Detail::RectRegion& rects, const IRect& plane, std::vector<IRect>& out) {
    for (const IRect& r : rects) {
        const IRect c = r.intersected(plane);
        if (!c.isEmpty())
            out.push_back(c);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Copies

void copyData(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const IRect& srcRect, const IPoint& dstPos) {
    if (shareWholePlane(dst, src, mask, srcRect, dstPos))
        return;
    if (srcRect.isEmpty() || mask.isEmpty())
        return;
    // Clipped to the destination plane only (each channel copy clips to its
    // own source channel), in 64 bits.
    const IRect everywhere(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const Kit::ShiftedCopy copy = Kit::clipShiftedCopy(srcRect, everywhere, dstPos, dst.rect());
    if (copy.src.isEmpty())
        return;
    const IRect& s = copy.src;
    const IRect d = s.translated(copy.shift.x, copy.shift.y);
    std::vector<ChannelCopy> copies;
    std::vector<DataChannel::ptr_t> holds;
    for (ChannelId id : mask)
        if (const ChannelPair c = channelsToCopy(dst, src, id)) {
            ChannelCopy one;
            one.to = c.to;
            one.from = c.from.get();
            one.offset = IPoint(copy.shift.x, copy.shift.y);
            addRect(one, d);
            copies.push_back(std::move(one));
            holds.push_back(c.from);
        }
    runCopies(copies);
}

void copyData(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const Detail::RectRegion& rects,
              const IPoint& offset) {
    if (rects.size() == 1 && offset == IPoint(0, 0) && shareWholePlane(dst, src, mask, rects[0], topLeft(rects[0])))
        return;
    if (rects.isEmpty() || mask.isEmpty())
        return;
    const IRect dstRect = dst.rect();
    if (moved(rects.bounds(), offset).intersected(dstRect).isEmpty())
        return;
    std::vector<ChannelCopy> copies;
    std::vector<DataChannel::ptr_t> holds;
    for (ChannelId id : mask) {
        const ChannelPair c = channelsToCopy(dst, src, id);
        if (!c)
            continue;
        ChannelCopy one;
        one.to = c.to;
        one.from = c.from.get();
        one.offset = offset;
        for (const IRect& r : rects)
            addRect(one, moved(r, offset).intersected(dstRect));
        copies.push_back(std::move(one));
        holds.push_back(c.from);
    }
    runCopies(copies);
}

void copyData(PixelPlane& dst, const Detail::RectRegion& rects, const PixelPlane& src, ChannelSet mask,
              const IPoint& offset) {
    if (rects.size() == 1 && offset == IPoint(0, 0) && shareWholePlane(dst, src, mask, rects[0], topLeft(rects[0])))
        return;
    if (mask.isEmpty() || nothingToTake(rects, src.rect(), offset))
        return;
    std::vector<ChannelCopy> copies;
    std::vector<DataChannel::ptr_t> holds;
    for (ChannelId id : mask)
        addIdRects(copies, holds, dst, rects, src, id, offset);
    runCopies(copies);
}

void copyData(PixelPlane& dst, const Detail::RectRegion& rects, const DataChannel& src, ChannelId id,
              const IPoint& offset) {
    if (!dst.hasChannel(id) || nothingToTake(rects, src.rect(), offset))
        return;
    DataChannel* to = dst.channelForWrite(id);
    if (to)
        copyRectsClippedToSource(*to, src, rects, src.rect(), offset);
}

void copyData(DataChannel& dst, const Detail::RectRegion& rects, const PixelPlane& src, ChannelId id,
              const IPoint& offset) {
    if (nothingToTake(rects, src.rect(), offset))
        return;
    const DataChannel::ptr_t from = sourceChannel(src, id);
    if (from)
        copyRectsClippedToSource(dst, *from, rects, src.rect(), offset);
}

void copyData(PixelPlane& dst, const ChannelRegion& region, const PixelPlane& src, const IPoint& offset) {
    std::vector<ChannelCopy> copies;
    std::vector<DataChannel::ptr_t> holds;
    for (ChannelId id : region.mask()) {
        const Detail::RectRegion* rects = groupRects(region, id);
        if (!rects || nothingToTake(*rects, src.rect(), offset))
            continue;
        addIdRects(copies, holds, dst, *rects, src, id, offset);
    }
    runCopies(copies);
}

// ---------------------------------------------------------------------------
// Fills

void fillData(PixelPlane& plane, const IRect& rect, const void* pixel, const PixelFormat& format) {
    if (rect.isEmpty())
        return;
    fillEntries(plane, pixel, format, [&rect](ChannelId, std::vector<IRect>& out) { out.push_back(rect); });
}

void fillData(PixelPlane& plane, const Detail::RectRegion& rects, const void* pixel, const PixelFormat& format) {
    const IRect bounds = plane.rect();
    fillEntries(plane, pixel, format,
                [&rects, &bounds](ChannelId, std::vector<IRect>& out) { clippedMembers(rects, bounds, out); });
}

void fillData(PixelPlane& plane, const ChannelRegion& region, const void* pixel, const PixelFormat& format) {
    const IRect bounds = plane.rect();
    fillEntries(plane, pixel, format, [&region, &bounds](ChannelId id, std::vector<IRect>& out) {
        if (const Detail::RectRegion* rects = groupRects(region, id))
            clippedMembers(*rects, bounds, out);
    });
}

} // namespace DataStorage
} // namespace Zelvo
