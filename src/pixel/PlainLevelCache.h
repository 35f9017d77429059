#pragma once
// Per-level planes for a consumer that writes the full-size level itself and
// wants the smaller levels on demand. Levels and stale regions follow
// LevelCache (level 0 at full size, each further level half the size of the
// one above, a base size limiting how many exist), without merge grains.
//
// Writers of level 0 report what they changed (invalidate), coarsened once to
// whole tiles and spread over every level. A reader asks one level's entry to
// bring a rectangle up to date (refresh): the level's tiles under it are
// recomputed by 2:1 reduction from the level above, which is brought up to
// date over their source first, up to level 0, whose content is the owner's.
// Only tiles of rectangles that meet a stale mark are computed.
//
// The levels themselves are a tLevelStack. No lock: one owner uses a cache
// from one thread. The planes' channel objects are shared with copies of the
// cache and copied on write.

#include "pixel/LevelStack.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace DataStorage {

// Whether some rectangle of the list overlaps rect; rectangles that only
// touch do not.
bool rectListIntersects(const Detail::RectRegion& region, const IRect& rect);
bool rectListIntersects(const std::vector<IRect>& rects, const IRect& rect);

class PlainLevelCache;

// One level of a PlainLevelCache: its plane and its stale region (in the
// level's own coordinates). Open to the owner of the cache.
class PlainLevelEntry : public tLevelEntry<PlainLevelCache> {
public:
    PlainLevelEntry() = default;

    // Brings the mask's channels up to date inside rect (level
    // coordinates, clipped to the level) and takes rect out of their stale
    // marks. Colour channels share one stale list, which loses its marks
    // only after every colour channel of the mask has been computed. Ids
    // outside 1 to 16 are ignored. The mask should name the channels the
    // plane has among ids 1 to 16 (channelMask(kStandardChannelsMask)).
    PixelPlane& refresh(const IRect& rect, ChannelSet mask);
    // The same for every rectangle of the region (which may be this
    // entry's own stale list).
    PixelPlane& refresh(const Detail::RectRegion& region, ChannelSet mask);
    // Each group's list of the region for the channels of its mask.
    PixelPlane& refresh(const ChannelRegion& region);

private:
    friend class PlainLevelCache;

    // One channel over rects (clipped to this level). source is the list
    // the rects came from, or null; with remove the rects leave the stale
    // list of id's group, all at once when source is that list.
    void refreshChannel(const std::vector<IRect>& rects, const Detail::RectRegion* source, ChannelId id,
                        bool remove);
    // Recomputes every tile of this level under rect from the level
    // above, bringing the level above up to date over the source first.
    void recompute(const IRect& rect, ChannelId id, bool remove);
    // The colour ids of the mask, then its ids 13 to 16.
    void refreshMask(const std::vector<IRect>& rects, const Detail::RectRegion* colorSource, ChannelSet mask);
    std::vector<IRect> clippedToLevel(const Detail::RectRegion& region) const;
};

class PlainLevelCache : public tLevelStack<PlainLevelCache, PlainLevelEntry> {
public:
    using Entry = PlainLevelEntry;

    // No levels, base size -1: the cache of an owner that builds it later.
    PlainLevelCache();
    PlainLevelCache(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                    std::int32_t baseSize);
    // Copies share the planes' channel objects; stale regions are copied.
    PlainLevelCache(const PlainLevelCache& other) = default;
    PlainLevelCache& operator=(const PlainLevelCache& other) = default;
    ~PlainLevelCache();

    // Rebuilds every level: zero planes of the format, the level's size and
    // the profile, each stale as a whole for its ids 1 to 16. An empty size
    // gives one 64 x 64 level.
    void init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
              std::int32_t baseSize);
    // Every plane takes the profile; nothing becomes stale.
    void setProfile(const CMM::cProfile::ptr_t& profile);

    // A changed area of level 0 for the channels of the mask. With
    // levelZeroValid the writer has brought level 0 up to date itself: its
    // stale region is emptied (every group) and only the lower levels are
    // marked.
    void invalidate(const Detail::RectRegion& region, ChannelSet mask, bool levelZeroValid);
    // The groups and rectangles of a channel region.
    void invalidate(const ChannelRegion& region, bool levelZeroValid);
};

inline void swap(PlainLevelCache& a, PlainLevelCache& b) noexcept { a.swap(b); }

} // namespace DataStorage
} // namespace Zelvo
