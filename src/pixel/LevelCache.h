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
// The levels themselves are a tLevelStack. No lock: one owner uses a cache
// from one thread. The planes' channel objects are shared with copies of the
// cache and copied on write.

#include "pixel/LevelStack.h"

#include <cstdint>

namespace Zelvo {
namespace DataStorage {

class LevelCache;

// Merge grains of the stale lists: the start and floor, and the ceiling.
constexpr std::int32_t kMinLevelGrain = 64;
constexpr std::int32_t kMaxLevelGrain = 6400;

// One level of a LevelCache: its plane, its stale region (in the level's own
// coordinates) and its merge grains. Open to the owner of the cache, which
// renders into the plane and takes what it rendered out of the stale region.
class LevelCacheEntry : public tLevelEntry<LevelCache> {
public:
    // The merge grains of an entry, in their stored order.
    enum GrainGroup : int {
        kGrainAlpha = 0,      // id 13
        kGrainMask = 1,       // id 14
        kGrainSelection = 2,  // id 15
        kGrainExtra = 3,      // id 16
        kGrainColor = 4,      // ids 1 to 12
    };
    static constexpr int kGrainGroups = 5;

    LevelCacheEntry() = default;

    std::int32_t grain(GrainGroup group) const { return m_grains[group]; }

private:
    friend class LevelCache;
    template <class, class>
    friend class tLevelStack;

    // After the stale region changed: each group's list that reached
    // kMergeCount rectangles is merged onto a doubled grain (kept inside its
    // old bounds); shorter lists halve their grain towards kMinGrain.
    void adaptGrains();
    // A rebuilt level starts at the finest grain in every group.
    void resetLevelState() { resetGrains(); }
    void resetGrains();

    std::int32_t m_grains[kGrainGroups] = {kMinLevelGrain, kMinLevelGrain, kMinLevelGrain, kMinLevelGrain,
                                           kMinLevelGrain};
};

class LevelCache : public tLevelStack<LevelCache, LevelCacheEntry> {
public:
    using Entry = LevelCacheEntry;
    using GrainGroup = Entry::GrainGroup;
    static constexpr GrainGroup kGrainAlpha = Entry::kGrainAlpha;
    static constexpr GrainGroup kGrainMask = Entry::kGrainMask;
    static constexpr GrainGroup kGrainSelection = Entry::kGrainSelection;
    static constexpr GrainGroup kGrainExtra = Entry::kGrainExtra;
    static constexpr GrainGroup kGrainColor = Entry::kGrainColor;
    static constexpr int kGrainGroups = Entry::kGrainGroups;
    // Grains of the stale lists: the start and floor, and the ceiling.
    static constexpr std::int32_t kMinGrain = kMinLevelGrain;
    static constexpr std::int32_t kMaxGrain = kMaxLevelGrain;
    // A stale list this long is merged onto the next coarser grain.
    static constexpr int kMergeCount = 100;

    // No levels, base size -1: the cache of an owner that builds it later.
    LevelCache();
    LevelCache(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
               std::int32_t baseSize);
    // One channel of pixelType per id of the mask.
    LevelCache(ChannelSet mask, ChannelType pixelType, const QSize& size, const CMM::cProfile::ptr_t& profile,
               std::int32_t baseSize);
    // Copies share the planes' channel objects; stale regions and grains are copied.
    LevelCache(const LevelCache& other) = default;
    LevelCache& operator=(const LevelCache& other) = default;
    ~LevelCache();

    // Rebuilds every level: zero planes of the format, the level's size and the
    // profile, each stale as a whole for its ids 1 to 16, all grains 64. An
    // empty size gives one 64 x 64 level.
    void init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
              std::int32_t baseSize);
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
};

inline void swap(LevelCache& a, LevelCache& b) noexcept { a.swap(b); }

} // namespace DataStorage
} // namespace Zelvo
