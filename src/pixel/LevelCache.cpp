/*
 * Keeps track of which parts of each level of an image pyramid are out of date, per channel group.
 * Changes arrive in level 0 coordinates, are aligned inside level 0 and then carried to every
 * level's stale region. When a region reports a change, its entry adapts its grains, which merge
 * long rectangle lists into coarser ones and relax again once the lists stay short. Changes to the
 * profile or to the set of channels update the planes and the stale regions together.
 */
#include "pixel/LevelCache.h"

#include "pixel/DataPyramid.h"

#include <algorithm>

namespace Zelvo {
namespace DataStorage {

using Detail::RectRegion;

namespace {

// The channel region's list of a grain group: the region keeps colour first,
// the grains keep it last.
int regionGroupOf(int grainGroup) { return grainGroup == LevelCache::kGrainColor ? 0 : grainGroup + 1; }

// Whether the mask names the channels of a grain group.
bool namesGrainGroup(ChannelSet mask, int grainGroup) {
    // Colour channels share one group, so a single colour channel in the mask is enough.
    if (grainGroup == LevelCache::kGrainColor)
        return (mask.mask() & kColorChannelsMask) != 0;
    return mask.contains(kChannelAlpha + ChannelId(grainGroup));
}

} // namespace

// --- Entry ------------------------------------------------------------------

void LevelCacheEntry::adaptGrains() {
    // Each call moves a grain by at most one step: a list of kMergeCount rectangles or more
    // doubles it and is coarsened with the new value, a shorter list halves it. Callers therefore
    // call this only after a reported change; otherwise repeated identical invalidations would
    // keep shifting the grain.
    for (int g = 0; g < kGrainGroups; ++g) {
        RectRegion& list = m_stale.group(regionGroupOf(g));
        std::int32_t& grain = m_grains[g];
        if (list.size() >= LevelCache::kMergeCount) {
            // A grain of zero or less starts at the minimum, since doubling zero would never raise
            // it.
            grain = grain <= 0 ? kMinLevelGrain : std::min(2 * grain, kMaxLevelGrain);
            list.coarsen(grain, true);
        } else if (grain > kMinLevelGrain) {
            grain = std::max(kMinLevelGrain, grain / 2);
        }
    }
}

void LevelCacheEntry::resetGrains() { std::fill_n(m_grains, kGrainGroups, kMinLevelGrain); }

// --- Cache ------------------------------------------------------------------

LevelCache::LevelCache() = default;

LevelCache::LevelCache(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                       std::int32_t baseSize) {
    init(size, format, profile, baseSize);
}

LevelCache::LevelCache(ChannelSet mask, ChannelType pixelType, const QSize& size,
                       const CMM::cProfile::ptr_t& profile, std::int32_t baseSize) {
    init(size, PixelFormat(mask, pixelType), profile, baseSize);
}

LevelCache::~LevelCache() = default;

void LevelCache::init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
                      std::int32_t baseSize) {
    buildLevels(size, format, profile, baseSize);
}

void LevelCache::setProfile(const CMM::cProfile::ptr_t& profile) {
    if (m_entries.empty())
        return;
    // front() needs at least one entry, hence the test above. Level 0 decides which standard
    // channels are marked for all levels.
    const ChannelSet present = m_entries.front().m_plane.channelMask(ChannelSet(kStandardChannelsMask));
    for (Entry& e : m_entries) {
        e.m_plane.setProfile(profile);
        e.m_stale.set(present, e.m_plane.rect());
        e.resetGrains();
    }
}

int LevelCache::levelForScale(double& scale) const { return DataPyramid::levelForScale(levels(), scale); }

void LevelCache::invalidateAll(ChannelSet mask) {
    if (mask.isEmpty())
        return;
    for (Entry& e : m_entries) {
        e.m_stale.set(mask, e.m_plane.rect());
        // Only the groups named by the mask start over, since their lists were just replaced; the
        // others keep the grain their own lists have led to.
        for (int g = 0; g < kGrainGroups; ++g)
            if (namesGrainGroup(mask, g))
                e.m_grains[g] = kMinGrain;
    }
}

void LevelCache::invalidate(const IRect& rect, ChannelSet mask) {
    if (mask.isEmpty() || rect.isEmpty() || m_entries.empty())
        return;
    const IRect r = alignedInside(rect, levelZeroRect());
    if (r.isEmpty())
        return;
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        Entry& e = m_entries[k];
        // Each level is scaled from the level 0 rectangle, not from the level before it, so
        // rounding does not build up from level to level.
        if (e.m_stale.add(mask, scaledToLevel(r, int(k))))
            e.adaptGrains();
    }
}

void LevelCache::invalidate(const RectRegion& region, ChannelSet mask) {
    if (mask.isEmpty() || region.isEmpty() || m_entries.empty())
        return;
    const RectRegion aligned = alignedInside(region, levelZeroRect());
    if (aligned.isEmpty())
        return;
    if (m_entries.front().m_stale.add(mask, aligned))
        m_entries.front().adaptGrains();
    for (std::size_t k = 1; k < m_entries.size(); ++k) {
        Entry& e = m_entries[k];
        if (spreadToLevel(e.m_stale, int(k), aligned, mask))
            e.adaptGrains();
    }
}

void LevelCache::invalidate(const ChannelRegion& region) {
    if (region.mask().isEmpty() || m_entries.empty())
        return;
    const ChannelRegion aligned = alignedInside(region, levelZeroRect());
    if (aligned.mask().isEmpty())
        return;
    if (m_entries.front().m_stale.unite(aligned))
        m_entries.front().adaptGrains();

    bool changed = false;
    // The non-short-circuiting |= matters: with || the first level to change would keep all later
    // levels from receiving the region.
    for (std::size_t k = 1; k < m_entries.size(); ++k)
        changed |= spreadToLevel(m_entries[k].m_stale, int(k), aligned, region.mask());
    // Levels above 0 adapt together here: one change among them steps the grains of all.
    if (changed)
        for (std::size_t k = 1; k < m_entries.size(); ++k)
            m_entries[k].adaptGrains();
}

// The grains are left as they are, so later invalidations go on from the coarseness reached so
// far.
void LevelCache::clearRegions() {
    for (Entry& e : m_entries)
        e.m_stale = ChannelRegion();
}

void LevelCache::addChannel(ChannelId id, ChannelType pixelType) {
    for (Entry& e : m_entries) {
        if (e.m_plane.hasChannel(id))
            continue;
        e.m_plane.setChannelType(id, pixelType);
        // Asks again because the plane may still lack the channel; ids outside gray to extra get
        // no stale area.
        if (!e.m_plane.hasChannel(id) || id < kChannelGray || id > kChannelExtra)
            continue;
        e.m_stale.add(ChannelSet::of(id), e.m_plane.rect());
    }
}

void LevelCache::removeChannel(ChannelId id) {
    for (Entry& e : m_entries) {
        if (!e.m_plane.hasChannel(id))
            continue;
        e.m_plane.removeChannel(id);
        RectRegion* list = e.m_stale.rectsOf(id);
        if (!list)
            continue;
        list->clear();
        // Colour ids share the list just cleared, so all colour bits leave the mask with it;
        // another id drops only its own bit.
        const std::uint32_t bits = id <= kChannelIndexed ? kColorChannelsMask : (1u << id);
        e.m_stale.setMask(ChannelSet(e.m_stale.mask().mask() & ~bits));
    }
}

} // namespace DataStorage
} // namespace Zelvo
