/*
 * Keeps an area as disjoint rectangles by splitting and merging them as areas are added or
 * removed. add() is the central step: intersect(), assign(), coarsen() and the general case of
 * adjust() feed their rectangles through it, so overlaps they create are resolved there.
 * subtract() cuts members in place and does not merge the pieces. Changes to the members either
 * set the cached bounds directly or mark them dirty, and bounds() recomputes them on the next
 * request.
 */
#include "base/RectRegion.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace Zelvo {
namespace Detail {

namespace {
using Rect = RectRegion::Rect;

// Rounds down / up onto a grain by clearing the bits of grain - 1; results
// beyond the integer range stay at its limits.
std::int32_t grainDown(std::int32_t v, std::int32_t grain) {
    // Gives multiples of grain only when grain is a power of two. Negative values go down as well:
    // with grain 8, 13 becomes 8 and -5 becomes -8.
    return static_cast<std::int32_t>(v & ~(grain - 1));
}
std::int32_t grainUp(std::int32_t v, std::int32_t grain) {
    // Summed in 64 bits, because v + grain - 1 can pass the 32-bit limit: INT32_MAX with grain 8
    // rounds to 2147483648 and is then held at INT32_MAX.
    const std::int64_t w = (std::int64_t(v) + grain - 1) & ~std::int64_t(grain - 1);
    return static_cast<std::int32_t>(std::min<std::int64_t>(w, INT32_MAX));
}
} // namespace

bool RectRegion::add(const Rect& rIn) {
    if (rIn.isEmpty())
        return false;
    if (m_members.empty()) {
        m_bounds = rIn;
        m_boundsDirty = 0;
        m_members.push_back(rIn);
        return true;
    }
    m_boundsDirty = 1;
    // A working copy, since r grows as it absorbs neighbours while rIn stays untouched.
    Rect r = rIn;
    std::size_t i = 0;
    while (i < m_members.size()) {
        const Rect m = m_members[i];
        const Rect in = r.intersected(m);
        if (!in.isEmpty()) {
            // With a real overlap, the union equals one operand exactly when that operand contains
            // the other. If m contains r there is nothing to add; if r contains m, m is dropped
            // and i stays, as the next member has moved into its place.
            const Rect u = r.united(m);
            if (u == m)
                return false;
            if (u == r) {
                m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            // Partial overlap: m stays whole and r minus the overlap is cut into a full-width top
            // band, left and right pieces beside the overlap, and a full-width bottom band. For r
            // (0, 0, 10, 10) and m (5, 5, 15, 15), that leaves (0, 0, 10, 5) and (0, 5, 5, 10);
            // the other two are empty.
            const Rect parts[4] = {
                Rect(r.left, r.top, r.right, in.top),
                Rect(r.left, in.top, in.left, in.bottom),
                Rect(in.right, in.top, r.right, in.bottom),
                Rect(r.left, in.bottom, r.right, r.bottom),
            };
            bool changed = false;
            // Each piece goes through the whole scan again, because it may still overlap or join
            // other members. The recursion stores the pieces, so r itself is not pushed.
            for (const Rect& p : parts)
                if (!p.isEmpty() && add(p))
                    changed = true;
            return changed;
        }
        // Members that share a full edge join into one exact rectangle; edges are exclusive, so
        // equal coordinates mean they touch.
        if (m.top == r.top && m.bottom == r.bottom && (m.right == r.left || r.right == m.left)) {
            r = Rect(std::min(r.left, m.left), r.top, std::max(r.right, m.right), r.bottom);
            m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
            // The scan restarts because the larger r may now line up with members it has already
            // passed.
            i = 0;
            continue;
        }
        if (m.left == r.left && m.right == r.right && (m.bottom == r.top || r.bottom == m.top)) {
            r = Rect(r.left, std::min(r.top, m.top), r.right, std::max(r.bottom, m.bottom));
            m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
            continue;
        }
        ++i;
    }
    m_members.push_back(r);
    return true;
}

bool RectRegion::subtract(const Rect& r) {
    if (m_members.empty() || r.isEmpty())
        return false;
    bool changed = false;
    // Walking backwards keeps the indices still to be visited valid: erasing at k shifts only
    // later members, and pieces appended at the end are not visited again.
    for (std::size_t k = m_members.size(); k-- > 0;) {
        const Rect m = m_members[k];
        const Rect in = m.intersected(r);
        if (in.isEmpty())
            continue;
        changed = true;
        if (r.contains(m)) {
            m_members.erase(m_members.begin() + static_cast<std::ptrdiff_t>(k));
            continue;
        }
        // The same band split as in add(), here keeping what lies outside r: (0, 0, 10, 10) minus
        // (2, 2, 4, 4) leaves (0, 0, 10, 2), (0, 2, 2, 4), (4, 2, 10, 4) and (0, 4, 10, 10).
        const Rect parts[4] = {
            Rect(m.left, m.top, m.right, in.top),
            Rect(m.left, in.top, in.left, in.bottom),
            Rect(in.right, in.top, m.right, in.bottom),
            Rect(m.left, in.bottom, m.right, m.bottom),
        };
        bool first = true;
        for (const Rect& p : parts) {
            if (p.isEmpty())
                continue;
            // The first piece reuses slot k. There is always one, since r does not contain m here,
            // so the old member never survives.
            if (first) {
                m_members[k] = p;
                first = false;
            } else {
                m_members.push_back(p);
            }
        }
    }
    if (changed)
        m_boundsDirty = 1;
    return changed;
}

bool RectRegion::subtract(const RectRegion& other) {
    // Handled apart because the loop below would change the very vector it iterates over.
    if (&other == this) {
        if (m_members.empty())
            return false;
        clear();
        return true;
    }
    bool changed = false;
    for (const Rect& r : other.m_members) {
        if (m_members.empty())
            break;
        if (subtract(r))
            changed = true;
    }
    return changed;
}

void RectRegion::intersect(const Rect& clip) {
    if (m_members.empty())
        return;
    if (clip.isEmpty()) {
        clear();
        return;
    }
    // Rebuilt through add() because clipping can make members joinable: (0, 0, 5, 10) and (5, 0,
    // 8, 5) clipped to a height of 5 become (0, 0, 8, 5). Member order can change, which
    // operator== notices.
    RectRegion fresh;
    for (std::size_t k = m_members.size(); k-- > 0;) {
        const Rect c = m_members[k].intersected(clip);
        if (!c.isEmpty())
            fresh.add(c);
    }
    swap(fresh);
}

RectRegion& RectRegion::adjust(std::int32_t dLeft, std::int32_t dTop, std::int32_t dRight, std::int32_t dBottom) {
    if (m_members.empty())
        return *this;
    if (m_members.size() == 1) {
        const Rect moved = m_members.front().adjusted(dLeft, dTop, dRight, dBottom);
        // Inward movement beyond the member's size leaves nothing: the region
        // becomes empty rather than holding an empty member.
        if (moved.isEmpty()) {
            clear();
            return *this;
        }
        m_members.front() = moved;
        m_bounds = moved;
        m_boundsDirty = 0;
        return *this;
    }
    // A pure shift counts as inward as well as outward: moving left by 5 has dLeft and dRight both
    // -5, so members grow on the left and are then trimmed on the right.
    const bool inward = dLeft > 0 || dTop > 0 || dRight < 0 || dBottom < 0;
    const Rect movedBounds = bounds().adjusted(dLeft, dTop, dRight, dBottom);
    const std::int32_t growLeft = std::min(dLeft, 0);
    const std::int32_t growTop = std::min(dTop, 0);
    const std::int32_t growRight = std::max(dRight, 0);
    const std::int32_t growBottom = std::max(dBottom, 0);
    if (growLeft == 0 && growTop == 0 && growRight == 0 && growBottom == 0) {
        if (inward)
            intersect(movedBounds);
        return *this;
    }
    // Each member grows by the outward deltas before the region is trimmed
    // at the moved bounds: trimming first would cut away members that the
    // deltas move back inside (a shift left drops a member at the right edge).
    RectRegion fresh;
    for (const Rect& m : m_members) {
        const Rect grown = m.adjusted(growLeft, growTop, growRight, growBottom);
        // Grown members may overlap, which add() resolves; those trimmed to nothing are ignored by
        // it.
        fresh.add(inward ? grown.intersected(movedBounds) : grown);
    }
    swap(fresh);
    m_boundsDirty = 1;
    return *this;
}

RectRegion& RectRegion::assign(const Rect& r) {
    // The new region is complete before the swap, so r may refer to a member or to the bounds of
    // this region.
    RectRegion fresh;
    fresh.add(r);
    swap(fresh);
    return *this;
}

void RectRegion::coarsen(std::int32_t grain, bool clip) {
    if (m_members.empty())
        return;
    // A copy, not a reference, because clear() below resets the cached rectangle.
    const Rect b = bounds();
    std::vector<Rect> taken;
    taken.swap(m_members);
    clear();
    // A grain below 1 widens nothing.
    const std::int32_t g = std::max<std::int32_t>(grain, 1);
    for (const Rect& m : taken) {
        Rect w(grainDown(m.left, g), grainDown(m.top, g), grainUp(m.right, g), grainUp(m.bottom, g));
        if (clip && !w.isEmpty())
            w = w.intersected(b);
        // Widening can make members coincide: with grain 8, (0, 0, 3, 8) and (5, 0, 8, 8) both
        // become (0, 0, 8, 8), and the second add() changes nothing.
        add(w);
    }
}

void RectRegion::clear() {
    m_members.clear();
    m_bounds = Rect();
    m_boundsDirty = 0;
}

const RectRegion::Rect& RectRegion::bounds() const {
    if (!m_boundsDirty)
        return m_bounds;
    // The cache is written even through a const region, but only while the flag is set.
    m_boundsDirty = 0;
    if (m_members.empty()) {
        m_bounds = Rect();
        return m_bounds;
    }
    m_bounds = m_members.front();
    for (std::size_t k = 1; k < m_members.size(); ++k) {
        const Rect& m = m_members[k];
        if (m.isEmpty())
            continue;
        m_bounds = m_bounds.isEmpty() ? m : m_bounds.united(m);
    }
    return m_bounds;
}

void RectRegion::swap(RectRegion& o) noexcept {
    m_members.swap(o.m_members);
    std::swap(m_bounds, o.m_bounds);
    std::swap(m_boundsDirty, o.m_boundsDirty);
}

const RectRegion& emptyRegion() {
    // Built on the first call, so it is available to initialisers that run earlier than the one
    // below. Its dirty flag is 0, so bounds() on it writes nothing.
    static const RectRegion region;
    return region;
}

namespace {
// Creates the empty region at start-up, before any thread can race for it.
[[maybe_unused]] const RectRegion& g_emptyRegionAtStartup = emptyRegion();
} // namespace

std::ostream& operator<<(std::ostream& os, const RectRegion& region) {
    os << '{';
    for (int i = 0; i < region.size(); ++i)
        os << (i ? ", " : "") << region[i];
    return os << '}';
}

} // namespace Detail
} // namespace Zelvo
