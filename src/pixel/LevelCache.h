#pragma once
// Per-level planes for a consumer that renders an image itself at whichever
// resolution it needs: level 0 at full size, each further level half the size
// of the one above (rounded up, at least 1). Next to each level's plane the
// cache keeps the stale region of that level: what its owner still has to
// recompute. The cache computes nothing; writers report changed areas in
// level-0 coordinates, the cache widens them to whole tiles and spreads them
// over every level, and the owner renders the stale rectangles of a level
// into its plane and takes them out of the region.
//
// A base size limits the levels: with a base size above 64 the coarsest level
// kept is the one about that many pixels across; smaller levels are not
// cached at all.
//
// Many small changes would make the stale lists long, so each level keeps a
// merge grain per channel group: a list that reaches 100 rectangles is merged
// onto a coarser grid (the grain doubles, up to 6400) and the grain halves
// again, down to 64, with each later change that leaves the list shorter.
//
// No lock: one owner uses a cache from one thread. The planes' channel
// objects are shared with copies of the cache and copied on write.

#include "cmm/Profile.h"
#include "pixel/ChannelRegion.h"
#include "pixel/PixelPlane.h"
#include "pixel/base/ChannelTypes.h"
#include "pixel/base/PixelFormat.h"
#include "pixel/base/Rect.h"
#include "pixel/base/RectRegion.h"

#include <QSize>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace DataStorage {

class LevelCache {
public:
    // The level number of an entry that no cache has filled yet.
    static constexpr std::uint32_t kNoLevel = 0xFFFFFFFFu;
    // Grains of the stale lists: the start and floor, and the ceiling.
    static constexpr std::int32_t kMinGrain = 64;
    static constexpr std::int32_t kMaxGrain = 6400;
    // A stale list this long is merged onto the next coarser grain.
    static constexpr int kMergeCount = 100;

    // The merge grains of an entry, in their stored order.
    enum GrainGroup : int {
        kGrainAlpha = 0,      // id 13
        kGrainMask = 1,       // id 14
        kGrainSelection = 2,  // id 15
        kGrainExtra = 3,      // id 16
        kGrainColor = 4,      // ids 1 to 12
    };
    static constexpr int kGrainGroups = 5;

    // One level: its plane, its stale region (in the level's own coordinates)
    // and its merge grains. Open to the owner of the cache, which renders into
    // the plane and takes what it rendered out of the stale region.
    class Entry {
    public:
        Entry() = default;

        LevelCache* owner() const { return m_owner; }
        std::uint32_t level() const { return m_level; }
        PixelPlane& plane() { return m_plane; }
        const PixelPlane& plane() const { return m_plane; }
        ChannelRegion& stale() { return m_stale; }
        const ChannelRegion& stale() const { return m_stale; }
        std::int32_t grain(GrainGroup group) const { return m_grains[group]; }

    private:
        friend class LevelCache;

        // After the stale region changed: each group's list that reached
        // kMergeCount rectangles is merged onto a doubled grain (kept inside its
        // old bounds); shorter lists halve their grain towards kMinGrain.
        void adaptGrains();
        void resetGrains();

        LevelCache* m_owner = nullptr;
        std::uint32_t m_level = kNoLevel;
        PixelPlane m_plane;
        ChannelRegion m_stale;
        std::int32_t m_grains[kGrainGroups] = {kMinGrain, kMinGrain, kMinGrain, kMinGrain, kMinGrain};
    };

    // No levels, base size -1: the cache of an owner that builds it later.
    LevelCache();
    LevelCache(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
               std::int32_t baseSize);
    // One channel of pixelType per id of the mask.
    LevelCache(ChannelSet mask, ChannelType pixelType, const QSize& size, const CMM::cProfile::ptr_t& profile,
               std::int32_t baseSize);
    // Copies share the planes' channel objects; stale regions and grains are copied.
    LevelCache(const LevelCache& other);
    LevelCache& operator=(const LevelCache& other);
    ~LevelCache();

    // Rebuilds every level: zero planes of the format, the level's size and the
    // profile, each stale as a whole for its ids 1 to 16, all grains 64. An
    // empty size gives one 64 x 64 level.
    void init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
              std::int32_t baseSize);
    // Destroys all levels; the base size stays.
    void clear();
    void swap(LevelCache& other) noexcept;
    // Every plane takes the profile; every level becomes stale as a whole for
    // the ids 1 to 16 of level 0's plane and all grains return to 64.
    void setProfile(const CMM::cProfile::ptr_t& profile);
    // The level to render at a zoom factor; scale becomes the factor left to
    // apply to it (the rule of DataPyramid::levelForScale on the cached levels).
    int levelForScale(double& scale) const;

    // Every level becomes stale as a whole for the mask (which then is the
    // stale mask); the grains of the groups it names return to 64.
    void invalidateAll(ChannelSet mask);
    // A changed area in level-0 coordinates, for the channels of the mask.
    void invalidate(const IRect& rect, ChannelSet mask);
    void invalidate(const Detail::RectRegion& region, ChannelSet mask);
    // The groups and rectangles of a channel region.
    void invalidate(const ChannelRegion& region);
    // Empties every stale region; grains stay.
    void clearRegions();

    // Every level that lacks the id gets a zero channel of the type; ids 1 to
    // 16 become stale there as a whole.
    void addChannel(ChannelId id, ChannelType pixelType);
    // Every level that has the id loses it, with the stale marks of its group
    // (all colour marks for a colour id).
    void removeChannel(ChannelId id);

    std::int32_t baseSize() const { return m_baseSize; }
    int levels() const { return int(m_entries.size()); }
    Entry& entry(int level) { return m_entries[std::size_t(level)]; }
    const Entry& entry(int level) const { return m_entries[std::size_t(level)]; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // The sizes of the cached levels of an image of `size`, level 0 first.
    static std::vector<QSize> levelSizes(const QSize& size, std::int32_t baseSize);
    // A level-0 rectangle (not negative) on level k: left and top rounded
    // down, right and bottom rounded up.
    static IRect scaledToLevel(const IRect& rect, int level);
    // A reported area as the levels take it: clipped to the level-0 bounds,
    // widened outward to whole 64 x 64 tiles and clipped again, so that what
    // lies outside the image marks nothing. The channel-region form clips
    // every list, also those its mask does not name.
    static IRect alignedInside(const IRect& rect, const IRect& bounds);
    static Detail::RectRegion alignedInside(const Detail::RectRegion& region, const IRect& bounds);
    static ChannelRegion alignedInside(const ChannelRegion& region, const IRect& bounds);

private:
    void aimEntries();
    IRect levelZeroRect() const;

    std::int32_t m_baseSize = -1;
    std::vector<Entry> m_entries;
};

inline void swap(LevelCache& a, LevelCache& b) noexcept { a.swap(b); }

} // namespace DataStorage
} // namespace Zelvo
