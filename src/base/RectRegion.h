#pragma once
// A set of non-overlapping rectangles with a cached bounding rectangle: the
// dirty, changed and valid areas of channels, pyramids, caches and views.
// The merge and split order below decides how many rectangles the tile loops
// visit, so it is kept exactly as written.

#include "base/Rect.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Detail {

class RectRegion {
public:
    using Rect = RectT<int>;
    using const_iterator = std::vector<Rect>::const_iterator;

    RectRegion() = default;
    explicit RectRegion(const Rect& r) { add(r); }

    // Makes the region cover r; true when the region changed.
    bool add(const Rect& r);
    // Removes r from the region; true when the region changed.
    bool subtract(const Rect& r);
    // Removes every member of other from the region; true when the region changed.
    bool subtract(const RectRegion& other);
    // Clips the region to clip.
    void intersect(const Rect& clip);
    // Moves the edges of the region; negative dLeft/dTop and positive
    // dRight/dBottom grow. The result covers every member moved by the deltas
    // and stays inside the bounds moved by them: members grow by the outward
    // deltas, inward movement trims only at the moved outer bounds.
    RectRegion& adjust(std::int32_t dLeft, std::int32_t dTop, std::int32_t dRight, std::int32_t dBottom);
    // The region becomes r alone (empty when r is empty).
    RectRegion& assign(const Rect& r);
    // Widens every member outward onto a grain (the bits of grain - 1 cleared
    // from left and top, right and bottom rounded up the same way) and merges
    // the results; with clip the widened members are kept inside the old bounds.
    void coarsen(std::int32_t grain, bool clip);
    // Empties the region.
    void clear();

    // The bounding rectangle of all members, (0, 0, 0, 0) when empty.
    const Rect& bounds() const;

    const std::vector<Rect>& members() const { return m_members; }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    int size() const { return static_cast<int>(m_members.size()); }
    bool isEmpty() const { return m_members.empty(); }
    const Rect& operator[](int i) const { return m_members[static_cast<std::size_t>(i)]; }

    // Same members in the same order.
    bool operator==(const RectRegion& o) const { return m_members == o.m_members; }
    bool operator!=(const RectRegion& o) const { return !(*this == o); }

    void swap(RectRegion& o) noexcept;

private:
    std::vector<Rect> m_members;
    mutable Rect m_bounds;
    mutable std::uint8_t m_boundsDirty = 0;
};

// The process-wide empty region, the default where no region is given.
const RectRegion& emptyRegion();

std::ostream& operator<<(std::ostream& os, const RectRegion& region);

} // namespace Detail
} // namespace Zelvo
