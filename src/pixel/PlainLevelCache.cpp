/*
 * Marks parts of a level stack as stale and recomputes them only when a reader asks. invalidate
 * sends marks down from level 0 to the smaller levels, while refresh pulls pixels the other way:
 * the requested level first brings the level above it up to date, and so on up to level 0. The
 * refresh overloads all end in refreshChannel, which consults the stale list, lets recompute
 * rebuild what meets a mark and then drops the marks. A change must be reported through invalidate
 * before a refresh can pick it up, because unmarked rectangles are returned as they stand.
 */
#include "pixel/PlainLevelCache.h"

#include "pixel/Rescale.h"
#include "base/Logging.h"
#include "base/TileGrid.h"

namespace Zelvo {
namespace DataStorage {

using Detail::RectRegion;

namespace {

// Right and bottom edges are exclusive: spans 0 to 64 and 64 to 128 do not overlap, since 64 > 64
// fails.
inline bool overlaps(const IRect& a, const IRect& b) {
    return a.right > b.left && a.left < b.right && a.bottom > b.top && a.top < b.bottom;
}

// The stale-mask bits of the group that holds an id (1 to 16).
inline std::uint32_t groupBitsOf(ChannelId id) { return id <= kChannelIndexed ? kColorChannelsMask : (1u << id); }

// The highest colour id of a mask, 0 without one.
inline ChannelId highestColorId(ChannelSet mask) {
    const std::uint32_t colors = mask.mask() & kColorChannelsMask;
    // Zero is answered separately because __builtin_clz is undefined for it. Ids 1 to 3 give the
    // mask 14, which has 28 leading zeros, so the result is 31 - 28 = 3.
    return colors == 0 ? kChannelNone : ChannelId(31 - __builtin_clz(colors));
}

} // namespace

bool rectListIntersects(const RectRegion& region, const IRect& rect) {
    if (region.isEmpty() || rect.isEmpty())
        return false;
    // The bounds reject distant rectangles cheaply; they can also span gaps between members, so a
    // hit still needs the walk below.
    if (!overlaps(rect, region.bounds()))
        return false;
    for (const IRect& member : region)
        if (overlaps(rect, member))
            return true;
    return false;
}

bool rectListIntersects(const std::vector<IRect>& rects, const IRect& rect) {
    if (rect.isEmpty())
        return false;
    for (const IRect& member : rects)
        if (overlaps(rect, member))
            return true;
    return false;
}

// --- Entry ------------------------------------------------------------------

std::vector<IRect> PlainLevelEntry::clippedToLevel(const RectRegion& region) const {
    std::vector<IRect> rects;
    rects.reserve(std::size_t(region.size()));
    const IRect bounds = m_plane.rect();
    for (const IRect& r : region) {
        const IRect c = r.intersected(bounds);
        if (!c.isEmpty())
            rects.push_back(c);
    }
    return rects;
}

PixelPlane& PlainLevelEntry::refresh(const IRect& rect, ChannelSet mask) {
    const IRect r = rect.intersected(m_plane.rect());
    if (!r.isEmpty())
        refreshMask(std::vector<IRect>{r}, nullptr, mask);
    return m_plane;
}

PixelPlane& PlainLevelEntry::refresh(const RectRegion& region, ChannelSet mask) {
    refreshMask(clippedToLevel(region), &region, mask);
    return m_plane;
}

PixelPlane& PlainLevelEntry::refresh(const ChannelRegion& region) {
    // The region may be this entry's own stale region, whose mask and lists
    // change as the passes remove their marks.
    const ChannelSet mask = region.mask();
    const ChannelId lastColor = highestColorId(mask);
    if (lastColor != kChannelNone) {
        // The rectangles are copied out first, because the last pass may clear the very list they
        // came from.
        const std::vector<IRect> rects = clippedToLevel(region.colorRects());
        for (ChannelId id : mask & ChannelSet(kColorChannelsMask))
            refreshChannel(rects, &region.colorRects(), id, id == lastColor);
    }
    for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id)
        if (mask.contains(id))
            refreshChannel(clippedToLevel(*region.rectsOf(id)), region.rectsOf(id), id, true);
    return m_plane;
}

void PlainLevelEntry::refreshMask(const std::vector<IRect>& rects, const RectRegion* source,
                                         ChannelSet mask) {
    // The colour channels share one stale list: it loses its marks with the
    // last colour channel, after every colour channel has been computed.
    const ChannelId lastColor = highestColorId(mask);
    // With ids 1, 2 and 3 in the mask, 1 and 2 run with remove false and 3 with true. Dropping the
    // marks after id 1 would make ids 2 and 3 find nothing stale and keep their old pixels.
    for (ChannelId id : mask & ChannelSet(kColorChannelsMask))
        refreshChannel(rects, source, id, id == lastColor);
    for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id)
        if (mask.contains(id))
            refreshChannel(rects, source, id, true);
}

void PlainLevelEntry::refreshChannel(const std::vector<IRect>& rects, const RectRegion* source,
                                            ChannelId id, bool remove) {
    RectRegion* list = m_stale.rectsOf(id);
    if (!list)
        return;
    // Level 0 is the owner's; a default entry has no level above.
    if (m_level != 0 && m_level != kNoCacheLevel && m_owner) {
        // Marks are tested per rectangle, but a rectangle that meets one is recomputed as a whole.
        // The list stays unchanged during this loop, since recompute only alters the stale lists
        // of the levels above.
        for (const IRect& r : rects)
            if (rectListIntersects(*list, r))
                recompute(r, id, remove);
    }
    if (!remove)
        return;
    // When the rectangles came from this very list, it is emptied in one step instead of being
    // subtracted from while it is also the source. Marks outside the clipped rectangles go too,
    // and the mask loses the bits of the whole group.
    if (source == list) {
        list->clear();
        m_stale.setMask(ChannelSet(m_stale.mask().mask() & ~groupBitsOf(id)));
        return;
    }
    for (const IRect& r : rects)
        m_stale.subtract(ChannelSet::of(id), r);
}

// Recursion with refreshChannel climbs one level per call and ends at level 0, where
// refreshChannel computes nothing but still removes marks when asked.
void PlainLevelEntry::recompute(const IRect& rect, ChannelId id, bool remove) {
    PlainLevelEntry& above = m_owner->entry(int(m_level - 1));
    if (!m_plane.hasChannel(id) || !above.m_plane.hasChannel(id)) {
        qCWarning(lcDataStorage(), "PlainLevelCache::refresh: channel %u is missing on level %u or %u", id,
                  m_level - 1, m_level);
        return;
    }
    // A palette switches every channel of the plane to rescaleMethod1, not just the indexed one.
    const bool pick = bool(m_plane.palette());
    const Kit::TileGrid grid(m_plane.width(), m_plane.height());
    const IRect aboveRect = above.m_plane.rect();
    const Kit::TileSpan span = grid.spanOf(rect);
    for (int ty = span.ty0; ty < span.ty1; ++ty)
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            // Whole tiles are written, even where rect covers only part of one. Doubling is done
            // in 64 bits and clamped so that large coordinates cannot overflow. If this level is
            // 65 wide and the one above 129, the tile from 64 to 65 doubles to 128 to 130 and is
            // cut to 129.
            const IRect dst = grid.tileExtent(tx, ty);
            // The last tile of a level below an odd size takes the source up
            // to the odd edge only.
            const IRect src = IRect(Kit::clampToInt(2 * std::int64_t(dst.left)),
                                    Kit::clampToInt(2 * std::int64_t(dst.top)),
                                    Kit::clampToInt(2 * std::int64_t(dst.right)),
                                    Kit::clampToInt(2 * std::int64_t(dst.bottom)))
                                  .intersected(aboveRect);
            // Passing remove upward keeps the levels consistent: level 0 loses its marks along
            // with the lower level. If they stayed, a later invalidate of the same area would find
            // nothing new on level 0 and return before marking this level again.
            above.refreshChannel(std::vector<IRect>{src}, nullptr, id, remove);
            // Taken per tile: bringing the level above up to date may have
            // replaced its channel object.
            const DataChannel* from = above.m_plane.channel(id);
            // The channel object may be shared with a copy of the cache, so it is made private
            // before the write. It cannot be null here, as its presence was checked above.
            DataChannel* to = m_plane.channelForWrite(id);
            if (pick)
                rescaleMethod1(*to, *from, dst, src, nullptr);
            else
                rescaleMethod0(*to, *from, dst, src, nullptr);
        }
}

// --- Cache ------------------------------------------------------------------

PlainLevelCache::PlainLevelCache() = default;

PlainLevelCache::PlainLevelCache(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                                 std::int32_t baseSize) {
    init(size, format, profile, baseSize);
}

PlainLevelCache::~PlainLevelCache() = default;

void PlainLevelCache::init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
                           std::int32_t baseSize) {
    buildLevels(size, format, profile, baseSize);
}

void PlainLevelCache::setProfile(const CMM::cProfile::ptr_t& profile) {
    for (Entry& e : m_entries)
        e.m_plane.setProfile(profile);
}

void PlainLevelCache::invalidate(const RectRegion& region, ChannelSet mask, bool levelZeroValid) {
    if (mask.isEmpty() || region.isEmpty() || m_entries.empty())
        return;
    // Aligning once, in level 0 coordinates, gives every level the same starting area; the loop
    // below derives each level's marks from it directly, not from the previous level's list.
    const RectRegion aligned = alignedInside(region, levelZeroRect());
    if (aligned.isEmpty())
        return;
    ChannelRegion& top = m_entries.front().m_stale;
    if (levelZeroValid)
        top = ChannelRegion();
    else if (!top.add(mask, aligned))
        return;  // already stale there, and so are the lower levels
    for (std::size_t k = 1; k < m_entries.size(); ++k)
        spreadToLevel(m_entries[k].m_stale, int(k), aligned, mask);
}

void PlainLevelCache::invalidate(const ChannelRegion& region, bool levelZeroValid) {
    if (region.mask().isEmpty() || m_entries.empty())
        return;
    const ChannelRegion aligned = alignedInside(region, levelZeroRect());
    if (aligned.mask().isEmpty())
        return;
    ChannelRegion& top = m_entries.front().m_stale;
    // With levelZeroValid the early exit is skipped, because an emptied level 0 list says nothing
    // about what the lower levels already have marked.
    if (levelZeroValid)
        top = ChannelRegion();
    else if (!top.unite(aligned))
        return;

    for (std::size_t k = 1; k < m_entries.size(); ++k)
        spreadToLevel(m_entries[k].m_stale, int(k), aligned, region.mask());
}

} // namespace DataStorage
} // namespace Zelvo
