#pragma once
// The outline of a selection or of an image-shaped decoration: one channel
// (of a pyramid or of a plane) traced into closed pixel-boundary chains once
// per content change, and the chains turned into line vertices in viewport
// pixels whenever the view transform or the visible part changes. Below 50 %
// zoom a simplified copy of the chains is drawn; more than 49 chains are
// packed into 50 vertex groups, so drawing issues at most 50 batches.
//
// The painting items read the groups directly: each group with geometry
// whose bounds meet the paint region draws its segment vertices as separate
// lines and its strip vertices as one connected strip, and sets its drawn
// bit. Interface thread only.

#include "app/AffineTransform.h"
#include "pixel/DataPyramid.h"
#include "pixel/Outline.h"
#include "pixel/PixelPlane.h"
#include "base/Rect.h"
#include "base/RectRegion.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace GPU {

class cSelectionOutline {
public:
    // The outline threshold of the traced channel (8-bit samples).
    static constexpr std::uint8_t kThreshold = 127;
    // Chains up to this many get a group each; more share kGroups groups.
    static constexpr std::uint32_t kSingleChainGroups = 49;
    static constexpr std::uint32_t kGroups = 50;
    // Segment vertices reserved per chain of a shared group.
    static constexpr std::uint32_t kVerticesPerChain = 30;

    enum GroupFlag : std::uint32_t {
        kHasGeometry = 1u << 0,
        kGroupDrawn = 1u << 1,
    };
    enum PointList : std::uint32_t { kFullList = 0, kSimplifiedList = 1 };

    struct sChain {
        std::uint32_t first = 0;  // index of the first point
        std::int32_t count = 0;
        // Image pixels, right and bottom one past the maximum; inverted
        // without points.
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };

    struct sVertexGroup {
        std::uint32_t flags = 0;
        std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // viewport pixels
        std::vector<float> segments;  // pairs of points (x, y, x, y)
        std::vector<float> strip;     // one connected strip (x, y, ...)

        bool HasBounds() const { return x1 > x0 && y1 > y0; }
    };

    cSelectionOutline();
    ~cSelectionOutline();

    // The chains must be rebuilt from the channel; the old geometry's
    // rectangles go to the repaint region.
    void MarkDirty();
    void Invalidate() { MarkDirty(); }

    // When dirty: chooses the channel, rebuilds the chains and answers
    // whether any exists; otherwise true and nothing changes.
    bool RebuildFromPyramid(const DataStorage::DataPyramid& pyramid);
    bool RebuildFromPlane(const DataStorage::PixelPlane& plane);

    // Recomputes the vertex groups when the clip (visible image rectangle),
    // the scale or the origin of the transform changed.
    void UpdateGeometry(const Detail::RectT<int>& clip, const DAffineTransform& transform);

    // The union of the chains with two points or more (image pixels); empty
    // while dirty.
    DRectF Bounds() const;
    // Moves the repaint region, clipped, into region, then adds every
    // group's bounds clipped to the rectangle; true when something was added.
    bool CollectRegion(Detail::RectRegion& region, const Detail::RectT<int>& clip);
    // The first half of CollectRegion alone.
    bool FlushRepaint(Detail::RectRegion& region, const Detail::RectT<int>& clip);

    std::vector<sVertexGroup>& Groups() { return m_groups; }
    const std::vector<sVertexGroup>& Groups() const { return m_groups; }
    const std::vector<sChain>& Chains() const { return m_chains; }
    const std::vector<DataStorage::OutlinePoint>& FullPoints() const { return m_fullPoints; }
    const std::vector<DataStorage::OutlinePoint>& SimplifiedPoints() const { return m_simplifiedPoints; }
    std::uint32_t ListInUse() const { return m_listInUse; }
    bool IsDirty() const { return m_dirty != 0; }
    // Times the vertex groups were computed.
    std::uint64_t GeometryBuilds() const { return m_geometryBuilds; }

private:
    void Reset();
    bool Rebuild(const DataStorage::DataChannel* channel);
    void BuildChains(const std::vector<DataStorage::OutlinePoint>& points);
    const std::vector<DataStorage::OutlinePoint>& PointsInUse() const {
        return m_listInUse == kSimplifiedList ? m_simplifiedPoints : m_fullPoints;
    }

    std::uint8_t m_dirty = 1;
    std::int32_t m_clip[4] = {0, 0, 0, 0};
    double m_scale[2] = {-1, -1};
    std::int32_t m_origin[2] = {0, 0};
    std::vector<sChain> m_chains;
    std::vector<sVertexGroup> m_groups;
    std::uint32_t m_listInUse = kFullList;
    std::uint32_t m_fullChainCount = 0;
    std::uint32_t m_simplifiedChainCount = 0;
    std::vector<DataStorage::OutlinePoint> m_fullPoints;
    std::vector<DataStorage::OutlinePoint> m_simplifiedPoints;
    bool m_simplifiedBuilt = false;
    Detail::RectRegion m_repaint;
    std::uint64_t m_geometryBuilds = 0;
};

} // namespace GPU
} // namespace Zelvo
