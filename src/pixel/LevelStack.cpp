#include "pixel/LevelStack.h"

#include "pixel/DataPyramid.h"
#include "base/TileGrid.h"

#include <algorithm>

namespace Zelvo {
namespace DataStorage {

using Detail::RectRegion;

std::vector<QSize> LevelGeometry::levelSizes(const QSize& size, std::int32_t baseSize) {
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

IRect LevelGeometry::scaledToLevel(const IRect& rect, int level) {
    if (level <= 0)
        return rect;
    const int k = std::min(level, 32);
    const std::int64_t d = std::int64_t(1) << k;
    return IRect(Kit::clampToInt(std::int64_t(rect.left) >> k), Kit::clampToInt(std::int64_t(rect.top) >> k),
                 Kit::clampToInt((std::int64_t(rect.right) + d - 1) >> k),
                 Kit::clampToInt((std::int64_t(rect.bottom) + d - 1) >> k));
}

IRect LevelGeometry::alignedInside(const IRect& rect, const IRect& bounds) {
    const IRect inside = rect.intersected(bounds);
    if (inside.isEmpty())
        return IRect();
    const Kit::TileSpan span = Kit::tileSpanOf(inside);
    return Kit::TileGrid::tileRect(span.tx0, span.ty0)
        .united(Kit::TileGrid::tileRect(span.tx1 - 1, span.ty1 - 1))
        .intersected(bounds);
}

RectRegion LevelGeometry::alignedInside(const RectRegion& region, const IRect& bounds) {
    RectRegion aligned(region);
    aligned.intersect(bounds);
    if (aligned.isEmpty())
        return aligned;
    aligned.coarsen(Kit::kTileSide, false);
    aligned.intersect(bounds);
    return aligned;
}

ChannelRegion LevelGeometry::alignedInside(const ChannelRegion& region, const IRect& bounds) {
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

bool LevelGeometry::spreadToLevel(ChannelRegion& stale, int level, const RectRegion& aligned, ChannelSet mask) {
    bool changed = false;
    for (const IRect& r : aligned)
        changed |= stale.add(mask, scaledToLevel(r, level));
    return changed;
}

bool LevelGeometry::spreadToLevel(ChannelRegion& stale, int level, const ChannelRegion& aligned, ChannelSet mask) {
    bool changed = false;
    const std::uint32_t bits = mask.mask();
    if ((bits & kColorChannelsMask) != 0)
        for (const IRect& r : aligned.colorRects())
            changed |= stale.add(ChannelSet(bits & kColorChannelsMask), scaledToLevel(r, level));
    for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id) {
        if (!mask.contains(id))
            continue;
        for (const IRect& r : *aligned.rectsOf(id))
            changed |= stale.add(ChannelSet::of(id), scaledToLevel(r, level));
    }
    return changed;
}

} // namespace DataStorage
} // namespace Zelvo
