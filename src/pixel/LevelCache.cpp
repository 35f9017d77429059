#include "pixel/LevelCache.h"

#include "pixel/DataPyramid.h"
#include "pixel/base/TileGrid.h"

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
    if (grainGroup == LevelCache::kGrainColor)
        return (mask.mask() & kColorChannelsMask) != 0;
    return mask.contains(kChannelAlpha + ChannelId(grainGroup));
}

} // namespace

// --- Entry ------------------------------------------------------------------

void LevelCache::Entry::adaptGrains() {
    for (int g = 0; g < kGrainGroups; ++g) {
        RectRegion& list = m_stale.group(regionGroupOf(g));
        std::int32_t& grain = m_grains[g];
        if (list.size() >= kMergeCount) {
            grain = grain <= 0 ? kMinGrain : std::min(2 * grain, kMaxGrain);
            list.coarsen(grain, true);
        } else if (grain > kMinGrain) {
            grain = std::max(kMinGrain, grain / 2);
        }
    }
}

void LevelCache::Entry::resetGrains() { std::fill_n(m_grains, kGrainGroups, kMinGrain); }

// --- Geometry ---------------------------------------------------------------

std::vector<QSize> LevelCache::levelSizes(const QSize& size, std::int32_t baseSize) {
    int n = DataPyramid::levelCount(size);
    QSize s = size;
    if (n == 0) {
        s = QSize(Kit::kTileSide, Kit::kTileSide);
        n = 1;
    }
    if (baseSize > Kit::kTileSide) {
        // Drop the levels smaller than a base-size image's coarsest one.
        const int m = std::max(1, DataPyramid::levelCount(QSize(baseSize, baseSize)));
        n = n > m ? n - m + 1 : 1;
    }
    std::vector<QSize> sizes;
    sizes.reserve(std::size_t(n));
    for (int k = 0; k < n; ++k) {
        sizes.push_back(s);
        s = QSize(std::max(1, (s.width() + 1) / 2), std::max(1, (s.height() + 1) / 2));
    }
    return sizes;
}

IRect LevelCache::scaledToLevel(const IRect& rect, int level) {
    if (level <= 0)
        return rect;
    const int k = std::min(level, 32);
    const std::int64_t d = std::int64_t(1) << k;
    return IRect(Kit::clampToInt(std::int64_t(rect.left) >> k), Kit::clampToInt(std::int64_t(rect.top) >> k),
                 Kit::clampToInt((std::int64_t(rect.right) + d - 1) >> k),
                 Kit::clampToInt((std::int64_t(rect.bottom) + d - 1) >> k));
}

IRect LevelCache::alignedInside(const IRect& rect, const IRect& bounds) {
    const IRect inside = rect.intersected(bounds);
    if (inside.isEmpty())
        return IRect();
    const Kit::TileSpan span = Kit::tileSpanOf(inside);
    return Kit::TileGrid::tileRect(span.tx0, span.ty0)
        .united(Kit::TileGrid::tileRect(span.tx1 - 1, span.ty1 - 1))
        .intersected(bounds);
}

RectRegion LevelCache::alignedInside(const RectRegion& region, const IRect& bounds) {
    RectRegion aligned(region);
    aligned.intersect(bounds);
    if (aligned.isEmpty())
        return aligned;
    aligned.coarsen(Kit::kTileSide, false);
    aligned.intersect(bounds);
    return aligned;
}

ChannelRegion LevelCache::alignedInside(const ChannelRegion& region, const IRect& bounds) {
    ChannelRegion aligned(region);
    // intersect leaves the lists of ids 13 to 16 outside the mask alone, but
    // level 0 takes every list.
    auto clip = [&] {
        aligned.intersect(bounds);
        for (int g = 1; g < ChannelRegion::kGroups; ++g)
            aligned.group(g).intersect(bounds);
    };
    clip();
    aligned.coarsen(Kit::kTileSide, false);
    clip();
    return aligned;
}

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

LevelCache::LevelCache(const LevelCache& other) : m_baseSize(other.m_baseSize), m_entries(other.m_entries) {
    aimEntries();
}

LevelCache& LevelCache::operator=(const LevelCache& other) {
    if (this != &other) {
        LevelCache copy(other);
        swap(copy);
    }
    return *this;
}

LevelCache::~LevelCache() = default;

void LevelCache::aimEntries() {
    for (Entry& e : m_entries)
        e.m_owner = this;
}

IRect LevelCache::levelZeroRect() const { return m_entries.empty() ? IRect() : m_entries.front().m_plane.rect(); }

void LevelCache::init(const QSize& size, const PixelFormat& format, const CMM::cProfile::ptr_t& profile,
                      std::int32_t baseSize) {
    m_baseSize = baseSize;
    const std::vector<QSize> sizes = levelSizes(size, baseSize);
    m_entries.resize(sizes.size());
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        Entry& e = m_entries[k];
        e.m_owner = this;
        e.m_level = std::uint32_t(k);
        e.m_plane = PixelPlane(format, sizes[k], profile);
        // A fresh region: marks of a previous format must not survive in
        // groups the new planes lack.
        e.m_stale = ChannelRegion();
        e.m_stale.set(e.m_plane.channelMask(ChannelSet(kStandardChannelsMask)), e.m_plane.rect());
        e.resetGrains();
    }
}

void LevelCache::clear() { m_entries.clear(); }

void LevelCache::swap(LevelCache& other) noexcept {
    std::swap(m_baseSize, other.m_baseSize);
    m_entries.swap(other.m_entries);
    aimEntries();
    other.aimEntries();
}

void LevelCache::setProfile(const CMM::cProfile::ptr_t& profile) {
    if (m_entries.empty())
        return;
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
        bool changed = false;
        for (const IRect& r : aligned)
            changed |= e.m_stale.add(mask, scaledToLevel(r, int(k)));
        if (changed)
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

    const std::uint32_t mask = region.mask().mask();
    bool changed = false;
    for (std::size_t k = 1; k < m_entries.size(); ++k) {
        ChannelRegion& stale = m_entries[k].m_stale;
        if ((mask & kColorChannelsMask) != 0)
            for (const IRect& r : aligned.colorRects())
                changed |= stale.add(ChannelSet(mask & kColorChannelsMask), scaledToLevel(r, int(k)));
        for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id) {
            if (!region.mask().contains(id))
                continue;
            for (const IRect& r : *aligned.rectsOf(id))
                changed |= stale.add(ChannelSet::of(id), scaledToLevel(r, int(k)));
        }
    }
    if (changed)
        for (std::size_t k = 1; k < m_entries.size(); ++k)
            m_entries[k].adaptGrains();
}

void LevelCache::clearRegions() {
    for (Entry& e : m_entries)
        e.m_stale = ChannelRegion();
}

void LevelCache::addChannel(ChannelId id, ChannelType pixelType) {
    for (Entry& e : m_entries) {
        if (e.m_plane.hasChannel(id))
            continue;
        e.m_plane.setChannelType(id, pixelType);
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
        const std::uint32_t bits = id <= kChannelIndexed ? kColorChannelsMask : (1u << id);
        e.m_stale.setMask(ChannelSet(e.m_stale.mask().mask() & ~bits));
    }
}

} // namespace DataStorage
} // namespace Zelvo
