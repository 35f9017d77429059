/*
 * Traces one channel of a pyramid or plane at a threshold and keeps the outline in two forms:
 * point lists in image pixels and vertex groups in viewport pixels. A rebuild, which runs only
 * while the outline is dirty, fills the full point list and indexes it as chains; a geometry
 * update then maps the chains through the view transform into groups. Chains hold indices into the
 * point list in use, so switching lists rebuilds them. Dropping the geometry first saves its
 * rectangles, and the region calls hand these out for repainting.
 */
#include "view/viewport/SelectionOutline.h"
#include "view/viewport/ViewPointMaths.h"

#include "pixel/DataChannel.h"
#include "base/ChannelTypes.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace GPU {

using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::OutlinePoint;
using IRect = Detail::RectT<int>;

namespace {

using ViewPoints::mapPoint;
using ViewPoints::truncated;

// The channel an outline follows among the present ids: Gray; else, beside
// more than one channel, the lowest of two or more of alpha, mask, selection
// and extra; else the lowest id.
ChannelId outlineChannel(ChannelSet present) {
    if (present.isEmpty())
        return DataStorage::kChannelNone;
    if (present.contains(DataStorage::kChannelGray))
        return DataStorage::kChannelGray;
    const ChannelSet aux = present & ChannelSet(DataStorage::kAuxChannelsMask);
    // With red, green, blue and alpha, aux holds one id, so the lowest present id wins; a mask
    // added to them makes two, and the lower of those is followed.
    if (present.count() != 1 && aux.count() >= 2)
        return *aux.begin();
    return *present.begin();
}

} // namespace

cSelectionOutline::cSelectionOutline() = default;
cSelectionOutline::~cSelectionOutline() = default;

void cSelectionOutline::MarkDirty() {
    m_dirty = 1;
    Reset();
}

void cSelectionOutline::Reset() {
    // Must run before the groups are cleared: nothing else records where the old outline was
    // painted.
    for (const sVertexGroup& g : m_groups)
        if (g.HasBounds())
            m_repaint.add(IRect(g.x0, g.y0, g.x1, g.y1));
    // A zeroed clip differs from any non-empty one, so the next UpdateGeometry with a visible
    // image gets past its unchanged test.
    std::fill(std::begin(m_clip), std::end(m_clip), 0);
    m_groups.clear();
    m_chains.clear();
    m_listInUse = kFullList;
    m_fullChainCount = m_simplifiedChainCount = 0;
    m_fullPoints.clear();
    m_simplifiedPoints.clear();
    m_simplifiedBuilt = false;
}

bool cSelectionOutline::RebuildFromPyramid(const DataStorage::DataPyramid& pyramid) {
    if (!m_dirty)
        return true;
    const ChannelSet present = pyramid.levels() > 0
                                   ? pyramid.level(0).channelMask(ChannelSet(DataStorage::kStandardChannelsMask))
                                   : ChannelSet();
    const ChannelId id = outlineChannel(present);
    return Rebuild(id == DataStorage::kChannelNone ? nullptr : pyramid.channelForRead(id));
}

bool cSelectionOutline::RebuildFromPlane(const DataStorage::PixelPlane& plane) {
    if (!m_dirty)
        return true;
    // Bits 1 to 30, so ids 0 and 31 are left out of the choice.
    const ChannelId id = outlineChannel(plane.channelMask(ChannelSet(0x7FFFFFFEu)));
    return Rebuild(id == DataStorage::kChannelNone ? nullptr : plane.channel(id));
}

bool cSelectionOutline::Rebuild(const DataChannel* channel) {
    Reset();
    m_dirty = 0;
    if (!channel)
        return true;
    std::vector<DataStorage::OutlineSegment> segments;
    if (channel->type() == DataStorage::kTypeU8) {
        channel->traceOutline(channel->rect(), kThreshold, segments);
    } else {
        // The threshold is on the 8-bit scale, so other sample types are traced through a
        // temporary 8-bit copy.
        const DataChannel narrow(*channel, DataStorage::kTypeU8);
        narrow.traceOutline(narrow.rect(), kThreshold, segments);
    }
    const int chains = DataStorage::chainOutline(segments, m_fullPoints);
    m_fullChainCount = chains > 0 ? std::uint32_t(chains) : 0u;
    BuildChains(m_fullPoints);
    return !m_chains.empty();
}

void cSelectionOutline::BuildChains(const std::vector<OutlinePoint>& points) {
    m_chains.clear();
    std::size_t header = 0;
    while (header < points.size()) {
        // A header point's y is the index of the next header. With y = 6 in the header at 0,
        // points 1 to 5 form the chain and the next header is point 6.
        const std::size_t next = std::size_t(std::max(points[header].y, 0));
        // A link that does not advance would loop forever and one past the end would read outside
        // the list; a link equal to the size ends the list normally.
        if (next <= header || next > points.size())
            break;
        sChain chain;
        chain.first = std::uint32_t(header + 1);
        chain.count = std::int32_t(next - header - 1);
        chain.x0 = chain.y0 = INT32_MAX;
        chain.x1 = chain.y1 = INT32_MIN;
        for (std::size_t i = header + 1; i < next; ++i) {
            chain.x0 = std::min(chain.x0, points[i].x);
            chain.y0 = std::min(chain.y0, points[i].y);
            chain.x1 = std::max(chain.x1, points[i].x + 1);
            chain.y1 = std::max(chain.y1, points[i].y + 1);
        }
        m_chains.push_back(chain);
        header = next;
    }
}

void cSelectionOutline::UpdateGeometry(const IRect& clip, const DAffineTransform& transform) {
    double sx = 0, sy = 0;
    DAffineTransform::GetScale(transform, sx, sy);
    double ox = 0, oy = 0;
    mapPoint(transform, 0, 0, ox, oy);
    // Whole pixels are compared, so a pan from 10.2 to 10.4 keeps the groups as they are.
    const std::int32_t origin[2] = {truncated(std::round(ox)), truncated(std::round(oy))};
    if (clip.left == m_clip[0] && clip.top == m_clip[1] && clip.right == m_clip[2] && clip.bottom == m_clip[3] &&
        origin[0] == m_origin[0] && origin[1] == m_origin[1] && std::fabs(sx - m_scale[0]) <= 1e-6 &&
        std::fabs(sy - m_scale[1]) <= 1e-6)
        return;
    m_clip[0] = clip.left;
    m_clip[1] = clip.top;
    m_clip[2] = clip.right;
    m_clip[3] = clip.bottom;
    m_origin[0] = origin[0];
    m_origin[1] = origin[1];
    m_scale[0] = sx;
    m_scale[1] = sy;
    ++m_geometryBuilds;

    const double s = std::max(std::fabs(sx), std::fabs(sy));
    // At scale 4, d is 1 - 1/4 = 0.75 image pixels, or 3 viewport pixels: with the origin at 0, x
    // = 10 lands on 43, the last of the pixels 40 to 43 it covers.
    const double d = std::fabs(s - 1.0) <= 1e-6 ? 0.0 : 1.0 - 1.0 / s;
    const std::uint32_t wanted = s >= 0.5 ? kFullList : kSimplifiedList;
    // Simplified at most once per rebuild; later zoom changes reuse the list until Reset.
    if (wanted == kSimplifiedList && !m_simplifiedBuilt) {
        m_simplifiedPoints.clear();
        const int n = DataStorage::simplifyOutline(m_simplifiedPoints, m_fullPoints, int(m_fullChainCount));
        m_simplifiedChainCount = n > 0 ? std::uint32_t(n) : 0u;
        m_simplifiedBuilt = true;
    }
    if (wanted != m_listInUse) {
        m_listInUse = wanted;
        BuildChains(PointsInUse());
    }
    const std::vector<OutlinePoint>& points = PointsInUse();

    const std::size_t n = m_chains.size();
    const bool shared = n > kSingleChainGroups;
    // Rounded up so that k / perGroup stays below kGroups: 120 chains give 3 per group, which
    // fills groups 0 to 39 and leaves the other ten empty.
    const std::size_t perGroup = shared ? (n + kGroups - 1) / kGroups : 1;
    m_groups.resize(shared ? kGroups : n);
    for (sVertexGroup& g : m_groups) {
        g.flags = 0;
        g.x0 = g.y0 = g.x1 = g.y1 = 0;
        g.segments.clear();
        g.strip.clear();
        if (shared)
            g.segments.reserve(perGroup * kVerticesPerChain * 2);
    }
    for (std::size_t k = 0; k < n; ++k) {
        const sChain& chain = m_chains[k];
        sVertexGroup& g = m_groups[shared ? k / perGroup : k];
        const IRect bounds(chain.x0, chain.y0, chain.x1, chain.y1);
        // One point makes no line. A group whose chains are all skipped keeps its zero rectangle,
        // so HasBounds is false.
        if (chain.count < 2 || !bounds.intersects(clip))
            continue;
        bool p = false, q = false;
        float prevX = 0, prevY = 0;
        for (std::int32_t i = 0; i < chain.count; ++i) {
            const OutlinePoint& point = points[chain.first + std::uint32_t(i)];
            double x = point.x, y = point.y;
            const bool bit0 = (point.flags & 1u) != 0, bit1 = (point.flags & 2u) != 0;
            // p and q carry the previous point's shift in y and x to this one, so both ends of an
            // edge move alike. A point with flags 1 moves by d in x; a following one with flags 3
            // moves by d in y and, through q, also in x.
            if (bit0 && !bit1) {
                x += d;
                y += p ? d : 0.0;
                p = false;
                q = true;
            } else if (bit0) {
                x += q ? d : 0.0;
                y += d;
                p = true;
                q = false;
            } else {
                x += q ? d : 0.0;
                y += p ? d : 0.0;
                p = false;
                q = false;
            }
            double mx, my;
            mapPoint(transform, x, y, mx, my);
            const float fx = float(mx), fy = float(my);
            if (!shared) {
                g.strip.push_back(fx);
                g.strip.push_back(fy);
            } else if (i > 0) {
                // Chains in a shared group must not be joined, so every point after the first
                // repeats its predecessor: 5 points give 4 separate lines, 16 floats.
                g.segments.insert(g.segments.end(), {prevX, prevY, fx, fy});
            }
            prevX = fx;
            prevY = fy;
        }
        DRectF mapped;
        DAffineTransform::MapIRect(transform, bounds.intersected(clip), mapped);
        // Rounded outwards so that partly touched pixels are inside the group's rectangle.
        const IRect r(truncated(std::floor(mapped.left)), truncated(std::floor(mapped.top)), truncated(std::ceil(mapped.right)),
                      truncated(std::ceil(mapped.bottom)));
        const IRect united = g.HasBounds() ? IRect(g.x0, g.y0, g.x1, g.y1).united(r) : r;
        g.x0 = united.left;
        g.y0 = united.top;
        g.x1 = united.right;
        g.y1 = united.bottom;
        if (!shared || !g.segments.empty())
            g.flags |= kHasGeometry;
    }
}

DRectF cSelectionOutline::Bounds() const {
    DRectF out;
    if (m_dirty)
        return out;
    for (const sChain& chain : m_chains) {
        if (chain.count < 2 || chain.x1 <= chain.x0 || chain.y1 <= chain.y0)
            continue;
        out = out.united(DRectF(chain.x0, chain.y0, chain.x1, chain.y1));
    }
    return out;
}

bool cSelectionOutline::FlushRepaint(Detail::RectRegion& region, const IRect& clip) {
    bool added = false;
    for (const IRect& r : m_repaint) {
        const IRect part = r.intersected(clip);
        if (!part.isEmpty()) {
            region.add(part);
            added = true;
        }
    }
    // Parts outside the clip are dropped too; a second call adds nothing until Reset saves new
    // rectangles.
    m_repaint.clear();
    return added;
}

bool cSelectionOutline::CollectRegion(Detail::RectRegion& region, const IRect& clip) {
    // The old rectangles go in beside the current ones, so a moved outline is repainted at both
    // places.
    bool added = FlushRepaint(region, clip);
    for (const sVertexGroup& g : m_groups) {
        if (!g.HasBounds())
            continue;
        const IRect part = IRect(g.x0, g.y0, g.x1, g.y1).intersected(clip);
        if (!part.isEmpty()) {
            region.add(part);
            added = true;
        }
    }
    return added;
}

} // namespace GPU
} // namespace Zelvo
