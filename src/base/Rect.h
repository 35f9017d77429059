/*
 * Two small value types for pixel coordinates, whose operators and methods build new values and
 * leave their operands alone. The rectangle code rests on one rule: isEmpty() also accepts crossed
 * edges, so intersected() can return whatever max and min give, and intersects(), united() and
 * contains() sort out the empty case through isEmpty(). Sums and differences are taken in the
 * coordinate type without a range check, so callers keep the edges small enough for them.
 */
#pragma once
// Integer geometry used by every pixel interface: rectangles with exclusive
// right and bottom edges, and points.

#include <algorithm>
#include <cstdint>
#include <ostream>

namespace Zelvo {

struct IPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr IPoint() = default;
    constexpr IPoint(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}
    constexpr bool operator==(const IPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const IPoint& o) const { return !(*this == o); }
    constexpr IPoint operator+(const IPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr IPoint operator-(const IPoint& o) const { return {x - o.x, y - o.y}; }
};

namespace Detail {

template <class T>
struct RectT {
    T left = 0;
    T top = 0;
    T right = 0;   // exclusive
    T bottom = 0;  // exclusive

    constexpr RectT() = default;
    constexpr RectT(T l, T t, T r, T b) : left(l), top(t), right(r), bottom(b) {}

    static constexpr RectT fromSize(T x, T y, T w, T h) { return RectT(x, y, x + w, y + h); }

    // Crossed edges count as empty too: (0, 0, 4, 4) intersected with (6, 0, 8, 4) gives (6, 0, 4,
    // 4), whose width() is -2. Test this before using a size.
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr T width() const { return right - left; }
    constexpr T height() const { return bottom - top; }

    // Compares edges, not covered area, so two empty rectangles with different edges are unequal.
    constexpr bool operator==(const RectT& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const RectT& o) const { return !(*this == o); }

    // Intersection; the result may be empty (then its edges are not meaningful).
    constexpr RectT intersected(const RectT& o) const {
        return RectT(std::max(left, o.left), std::max(top, o.top),
                     std::min(right, o.right), std::min(bottom, o.bottom));
    }
    // Rectangles that only touch do not intersect: (0, 0, 4, 4) and (4, 0, 8, 4) share (4, 0, 4,
    // 4), which is empty.
    constexpr bool intersects(const RectT& o) const { return !intersected(o).isEmpty(); }

    // Bounding rectangle of both; an empty operand does not count.
    constexpr RectT united(const RectT& o) const {
        // Without these two tests a default (0, 0, 0, 0) would pull the result to the origin. With
        // both operands empty, o comes back with its edges as they are.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return RectT(std::min(left, o.left), std::min(top, o.top),
                     std::max(right, o.right), std::max(bottom, o.bottom));
    }

    constexpr bool contains(T x, T y) const { return x >= left && x < right && y >= top && y < bottom; }
    constexpr bool contains(const RectT& o) const {
        // An empty o is never contained, even when its edges lie inside.
        return !o.isEmpty() && o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }

    constexpr RectT translated(T dx, T dy) const { return RectT(left + dx, top + dy, right + dx, bottom + dy); }
    // Deltas are added to the edges as signed values: (0, 0, 10, 10) with (1, 1, -1, -1) becomes
    // (1, 1, 9, 9). Large inward deltas can cross the edges.
    constexpr RectT adjusted(T dl, T dt, T dr, T db) const { return RectT(left + dl, top + dt, right + dr, bottom + db); }
};

template <class T>
std::ostream& operator<<(std::ostream& os, const RectT<T>& r) {
    return os << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

} // namespace Detail

using IRect = Detail::RectT<int>;

inline std::ostream& operator<<(std::ostream& os, const IPoint& p) { return os << '(' << p.x << ", " << p.y << ')'; }

} // namespace Zelvo
