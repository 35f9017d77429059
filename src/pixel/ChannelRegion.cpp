/*
 * Carries out area operations on five rectangle lists, picking the lists to touch from a channel
 * mask. groupBits gives the mask bits of a list, names tests a mask against them, and the
 * mask-driven operations loop over the groups with these two. The mask field and the lists can
 * disagree between calls, so it matters whether an operation goes by the mask, by the content of
 * the lists or by both. The results of add, unite and subtract report changes to the rectangles,
 * not to the mask.
 */
#include "pixel/ChannelRegion.h"

namespace Zelvo {
namespace DataStorage {

// Index 0 gives bits 1 to 12 (8190), index 1 gives 1 << 13 = 8192 and index 4 gives 1 << 16 =
// 65536. The index must lie in 0 to kGroups - 1.
std::uint32_t ChannelRegion::groupBits(int index) {
    return index == 0 ? kColorChannelsMask : (1u << (kChannelAlpha + std::uint32_t(index) - 1));
}

const ChannelRegion::RectRegion* ChannelRegion::rectsOf(ChannelId id) const {
    if (id >= kChannelGray && id <= kChannelIndexed)
        return &m_lists[0];
    // Id 13 leads to list 1 and id 16 to list 4, the same numbering that groupBits uses.
    if (id >= kChannelAlpha && id <= kChannelExtra)
        return &m_lists[id - kChannelAlpha + 1];
    return nullptr;
}

ChannelRegion::RectRegion* ChannelRegion::rectsOf(ChannelId id) {
    return const_cast<RectRegion*>(static_cast<const ChannelRegion*>(this)->rectsOf(id));
}

bool ChannelRegion::isEmpty() const {
    for (const RectRegion& list : m_lists)
        if (!list.isEmpty())
            return false;
    return true;
}

void ChannelRegion::set(ChannelSet mask, const IRect& rect) {
    if (rect.isEmpty()) {
        clear(mask);
        return;
    }
    // The old mask is replaced, yet groups the new mask does not name keep their rectangles, so
    // these still count in isEmpty and operator==.
    m_mask = mask;
    for (int g = 0; g < kGroups; ++g)
        if (names(mask, g))
            m_lists[g].assign(rect);
}

void ChannelRegion::clear(ChannelSet mask) {
    const std::uint32_t touched = mask.mask() & m_mask.mask();
    if (touched == 0)
        return;
    std::uint32_t m = m_mask.mask();
    for (int g = 0; g < kGroups; ++g) {
        if ((touched & groupBits(g)) == 0)
            continue;
        // One shared colour id is enough to drop the whole group: clearing id 3 while the field
        // holds it removes all of 8190 and empties the list of all twelve colour ids.
        m &= ~groupBits(g);
        m_lists[g].clear();
    }
    m_mask = ChannelSet(m);
}

bool ChannelRegion::add(ChannelSet mask, const IRect& rect) {
    if (rect.isEmpty() || mask.isEmpty())
        return false;
    m_mask |= mask;
    bool changed = false;
    // The |= runs add for every named group; a short-circuiting || would skip the groups after the
    // first change.
    for (int g = 0; g < kGroups; ++g)
        if (names(mask, g))
            changed |= m_lists[g].add(rect);
    return changed;
}

bool ChannelRegion::add(ChannelSet mask, const RectRegion& region) {
    if (region.isEmpty() || mask.isEmpty())
        return false;
    m_mask |= mask;
    bool changed = false;
    for (int g = 0; g < kGroups; ++g) {
        if (!names(mask, g))
            continue;
        RectRegion& list = m_lists[g];
        if (list.isEmpty()) {
            list = region;
            changed = true;
        } else {
            for (const IRect& r : region)
                changed |= list.add(r);
        }
    }
    return changed;
}

bool ChannelRegion::unite(const ChannelRegion& other) {
    m_mask |= other.m_mask;
    // Merging a region into itself adds nothing, and going on would add to a list while iterating
    // over that same list.
    if (&other == this)
        return false;
    bool changed = false;
    for (int g = 0; g < kGroups; ++g) {
        const RectRegion& from = other.m_lists[g];
        if (from.isEmpty())
            continue;
        RectRegion& list = m_lists[g];
        if (list.isEmpty()) {
            list = from;
            changed = true;
        } else {
            for (const IRect& r : from)
                changed |= list.add(r);
        }
    }
    return changed;
}

void ChannelRegion::intersect(const IRect& rect) {
    if (m_mask.isEmpty())
        return;
    if (rect.isEmpty()) {
        m_mask = ChannelSet();
        for (RectRegion& list : m_lists)
            list.clear();
        return;
    }
    std::uint32_t m = m_mask.mask();
    // The colour list is clipped whenever it has content, whether or not the mask names it, and
    // colour bits over an already empty list stay set. The loop below goes by the mask instead and
    // leaves unnamed groups unclipped.
    if (!m_lists[0].isEmpty()) {
        m_lists[0].intersect(rect);
        if (m_lists[0].isEmpty())
            m &= ~kColorChannelsMask;
    }
    for (int g = 1; g < kGroups; ++g) {
        if ((m & groupBits(g)) == 0)
            continue;
        m_lists[g].intersect(rect);
        if (m_lists[g].isEmpty())
            m &= ~groupBits(g);
    }
    m_mask = ChannelSet(m);
}

void ChannelRegion::coarsen(int grain, bool clip) {
    for (RectRegion& list : m_lists)
        if (!list.isEmpty())
            list.coarsen(grain, clip);
}

bool ChannelRegion::subtract(ChannelSet mask, const IRect& rect) {
    bool changed = false;
    std::uint32_t m = m_mask.mask();
    for (int g = 0; g < kGroups; ++g) {
        if (!names(mask, g))
            continue;
        changed |= m_lists[g].subtract(rect);
        // Tested even when nothing was removed, so a named group that was already empty loses its
        // bits here. The overload taking a region skips empty lists and leaves their bits alone.
        if (m_lists[g].isEmpty())
            m &= ~groupBits(g);
    }
    m_mask = ChannelSet(m);
    return changed;
}

bool ChannelRegion::subtract(const ChannelRegion& other) {
    bool changed = false;
    std::uint32_t m = m_mask.mask();
    for (int g = 0; g < kGroups; ++g) {
        if (other.m_lists[g].isEmpty() || m_lists[g].isEmpty())
            continue;
        if (m_lists[g].subtract(other.m_lists[g])) {
            changed = true;
            if (m_lists[g].isEmpty())
                m &= ~groupBits(g);
        }
    }
    m_mask = ChannelSet(m);
    return changed;
}

void ChannelRegion::swap(ChannelRegion& other) noexcept {
    std::swap(m_mask, other.m_mask);
    for (int g = 0; g < kGroups; ++g)
        m_lists[g].swap(other.m_lists[g]);
}

bool ChannelRegion::operator==(const ChannelRegion& o) const {
    if (m_mask != o.m_mask)
        return false;
    for (int g = 0; g < kGroups; ++g)
        if (m_lists[g] != o.m_lists[g])
            return false;
    return true;
}

} // namespace DataStorage
} // namespace Zelvo
