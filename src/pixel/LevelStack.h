#pragma once
// The stack of resolution levels that LevelCache and PlainLevelCache keep:
// level 0 at full size, each further level half the size of the one above
// (rounded up, at least 1), a base size limiting how many exist, and per
// level a plane and the stale region of what is still to be computed there.
//
// tLevelEntry is the common part of a level entry; each cache derives its
// own entry from it (merge grains, refresh) and itself from tLevelStack,
// which holds the entries, aims them at their cache whenever they change
// hands, builds the levels and spreads level-0 changes over the lower levels.
//
// No lock: one owner uses a cache from one thread. The planes' channel
// objects are shared with copies of the cache and copied on write.

#include "cmm/Profile.h"
#include "pixel/ChannelRegion.h"
#include "pixel/PixelPlane.h"
#include "base/ChannelTypes.h"
#include "base/PixelFormat.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <QSize>

#include <cstdint>
#include <utility>
#include <vector>

namespace Zelvo {
namespace DataStorage {

template <class Cache, class Entry>
class tLevelStack;

// The level number of an entry that no cache has filled yet.
constexpr std::uint32_t kNoCacheLevel = 0xFFFFFFFFu;

// Level geometry shared by the caches.
struct LevelGeometry {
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

    // Adds every rectangle of an aligned level-0 region, scaled to level k,
    // to stale for the mask; whether stale changed.
    static bool spreadToLevel(ChannelRegion& stale, int level, const Detail::RectRegion& aligned, ChannelSet mask);
    // The same for the groups of an aligned channel region: its colour list
    // with the colour bits of mask, each list of ids 13 to 16 that mask names
    // with its own id.
    static bool spreadToLevel(ChannelRegion& stale, int level, const ChannelRegion& aligned, ChannelSet mask);
};

// One level: its plane and its stale region (in the level's own
// coordinates), open to the owner of the cache.
template <class Cache>
class tLevelEntry {
public:
    Cache* owner() const { return m_owner; }
    std::uint32_t level() const { return m_level; }
    PixelPlane& plane() { return m_plane; }
    const PixelPlane& plane() const { return m_plane; }
    ChannelRegion& stale() { return m_stale; }
    const ChannelRegion& stale() const { return m_stale; }

protected:
    template <class, class>
    friend class tLevelStack;

    tLevelEntry() = default;
    // What an entry keeps besides plane and stale region returns to its
    // start when the level is rebuilt; the entries that keep more hide this.
    void resetLevelState() {}

    Cache* m_owner = nullptr;
    std::uint32_t m_level = kNoCacheLevel;
    PixelPlane m_plane;
    ChannelRegion m_stale;
};

template <class Cache, class Entry>
class tLevelStack : public LevelGeometry {
public:
    static constexpr std::uint32_t kNoLevel = kNoCacheLevel;

    std::int32_t baseSize() const { return m_baseSize; }
    int levels() const { return int(m_entries.size()); }
    Entry& entry(int level) { return m_entries[std::size_t(level)]; }
    const Entry& entry(int level) const { return m_entries[std::size_t(level)]; }
    const std::vector<Entry>& entries() const { return m_entries; }

    // Destroys all levels; the base size stays.
    void clear() { m_entries.clear(); }
    // Exchanges base sizes and levels; every entry of both is aimed again.
    void swap(Cache& other) noexcept {
        tLevelStack& o = other;
        std::swap(m_baseSize, o.m_baseSize);
        m_entries.swap(o.m_entries);
        aimEntries();
        o.aimEntries();
    }

protected:
    tLevelStack() = default;
    // Copies share the planes' channel objects; stale regions (and whatever
    // else the entries keep) are copied.
    tLevelStack(const tLevelStack& other) : m_baseSize(other.m_baseSize), m_entries(other.m_entries) {
        aimEntries();
    }
    // Copied aside first, then exchanged: a copy that fails leaves this as it was.
    tLevelStack& operator=(const tLevelStack& other) {
        if (this != &other) {
            std::vector<Entry> entries(other.m_entries);
            m_entries.swap(entries);
            m_baseSize = other.m_baseSize;
            aimEntries();
        }
        return *this;
    }
    ~tLevelStack() = default;

    // Rebuilds every level: zero planes of the format, the level's size and
    // the profile, each stale as a whole for its ids 1 to 16. An empty size
    // gives one 64 x 64 level.
    void buildLevels(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
                     std::int32_t baseSize) {
        m_baseSize = baseSize;
        const std::vector<QSize> sizes = levelSizes(size, baseSize);
        m_entries.resize(sizes.size());
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            Entry& e = m_entries[k];
            e.m_owner = self();
            e.m_level = std::uint32_t(k);
            e.m_plane = PixelPlane(format, sizes[k], profile);
            // A fresh region: marks of a previous format must not survive in
            // groups the new planes lack.
            e.m_stale = ChannelRegion();
            e.m_stale.set(e.m_plane.channelMask(ChannelSet(kStandardChannelsMask)), e.m_plane.rect());
            e.resetLevelState();
        }
    }

    IRect levelZeroRect() const { return m_entries.empty() ? IRect() : m_entries.front().m_plane.rect(); }

    std::int32_t m_baseSize = -1;
    std::vector<Entry> m_entries;

private:
    Cache* self() { return static_cast<Cache*>(this); }
    void aimEntries() {
        for (Entry& e : m_entries)
            e.m_owner = self();
    }
};

} // namespace DataStorage
} // namespace Zelvo
