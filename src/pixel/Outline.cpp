#include "pixel/Outline.h"

#include "base/Logging.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Zelvo {
namespace DataStorage {

namespace {

// The run list of one pixel row: 0, then the x positions where the row
// changes between outside and inside (starting outside), closed by the
// extended rect's right edge when it ends inside, then right + 1. Pairs
// (0, 1), (2, 3), ... are outside runs, (1, 2), (3, 4), ... inside runs.
using Runs = std::vector<int>;

class Tracer {
public:
    Tracer(const IRect& r, const IRect& e, std::vector<OutlineSegment>& out)
        : m_r(r), m_e(e), m_out(out), m_columns(std::size_t(e.width()) + 1, -1) {}

    // Row y's runs arrive top to bottom; a row's borders go out once the row
    // below it is known.
    void push(Runs&& row, int y) {
        if (m_havePending)
            emitRow(m_pending, m_pendingY, m_previous, row);
        if (m_havePending)
            m_previous.swap(m_pending);
        m_pending.swap(row);
        m_pendingY = y;
        m_havePending = true;
    }
    void finish() {
        if (m_havePending)
            emitRow(m_pending, m_pendingY, m_previous, outsideRow());
        m_havePending = false;
    }
    Runs outsideRow() const { return Runs{0, m_e.right + 1}; }
    void start() { m_previous = outsideRow(); }

private:
    void emitRow(const Runs& row, int y, const Runs& above, const Runs& below) {
        for (std::size_t k = 1; k + 1 < row.size(); k += 2) {
            border(row[k], row[k + 1], y, above, 1);
            border(row[k], row[k + 1], y + 1, below, 0);
        }
    }

    // The border of the inside run [a, b) against the outside runs of a
    // neighbouring row, on corner row y; side 1: the inside lies below.
    void border(int a, int b, int y, const Runs& neighbour, std::uint32_t side) {
        for (std::size_t k = 0; k + 1 < neighbour.size(); k += 2) {
            const int l = std::max(a, neighbour[k]);
            const int r = std::min(b, neighbour[k + 1]);
            if (l >= r)
                continue;
            corner(l, y, side);
            corner(r, y, side ^ 1u);
            add(l, y, r, y, (side ^ 1u) | OutlineSegment::kHorizontal);
        }
    }

    // A vertical border is opened at its upper corner and added at its lower one.
    void corner(int x, int y, std::uint32_t flags) {
        int& start = m_columns[std::size_t(x - m_e.left)];
        if (start >= 0) {
            add(x, start, x, y, flags);
            start = -1;
        } else {
            start = y;
        }
    }

    void add(int x1, int y1, int x2, int y2, std::uint32_t flags) {
        const bool horizontal = y1 == y2;
        if (m_r.left > x1 && m_r.left >= x2)
            return;
        x1 = std::max(x1, m_r.left);
        if (m_r.top > y1 && m_r.top >= y2)
            return;
        y1 = std::max(y1, m_r.top);
        if (m_r.right < x2 && m_r.right <= x1)
            return;
        x2 = std::min(x2, m_r.right);
        if (m_r.bottom < y2 && m_r.bottom <= y1)
            return;
        y2 = std::min(y2, m_r.bottom);
        if (horizontal)
            flags |= OutlineSegment::kHorizontal;
        m_out.push_back(OutlineSegment{x1, y1, x2, y2, flags});
    }

    IRect m_r, m_e;
    std::vector<OutlineSegment>& m_out;
    std::vector<int> m_columns;  // per corner column: the row an open vertical border began, or -1
    Runs m_previous, m_pending;
    int m_pendingY = 0;
    bool m_havePending = false;
};

} // namespace

void DataChannel::traceOutline(const IRect& rect, std::uint8_t threshold, std::vector<OutlineSegment>& segments) const {
    segments.clear();
    if (m_type != kTypeU8) {
        qCWarning(lcDataStorage(), "traceOutline: pixel type %d is not 8-bit; no outline", int(m_type));
        return;
    }
    const IRect r = rect.isEmpty() ? rect : rect.intersected(this->rect());
    if (r.isEmpty())
        return;
    segments.reserve(1024);
    const IRect e(std::max(0, r.left - 1), std::max(0, r.top - 1), std::min(m_width, r.right + 1),
                  std::min(m_height, r.bottom + 1));
    Tracer tracer(r, e, segments);
    tracer.start();
    const Kit::TileGrid g = grid();
    const Kit::TileSpan span = g.spanOf(e);
    TileReadOnly reader(this);
    const std::size_t reserve = std::size_t(std::max(3, e.width() / 3));
    for (int ty = span.ty0; ty < span.ty1; ++ty) {
        const IRect rows = g.tileExtent(span.tx0, ty).intersected(IRect(e.left, e.top, e.right, e.bottom));
        const int y0 = std::max(rows.top, e.top), y1 = std::min(rows.bottom, e.bottom);
        const int n = y1 - y0;
        std::vector<Runs> runs(static_cast<std::size_t>(n));
        std::vector<char> inside(static_cast<std::size_t>(n), 0);
        for (Runs& row : runs) {
            row.reserve(reserve);
            row.push_back(0);
        }
        for (int tx = span.tx0; tx < span.tx1; ++tx) {
            const Kit::TilePiece piece = g.pieceOf(e, tx, ty);
            const IRect& p = piece.rect;
            if (p.isEmpty())
                continue;
            reader.switchTo(piece.number);
            if (isTileUniform(piece.number)) {
                std::uint8_t value = 0;
                reader.uniformValue(&value);
                const char state = threshold < value;
                for (int y = p.top; y < p.bottom; ++y) {
                    const std::size_t i = std::size_t(y - y0);
                    if (inside[i] != state) {
                        inside[i] = state;
                        runs[i].push_back(p.left);
                    }
                }
                continue;
            }
            const std::uint8_t* data = reader.pixels<std::uint8_t>();
            for (int y = p.top; y < p.bottom; ++y) {
                const std::size_t i = std::size_t(y - y0);
                const std::uint8_t* row = data + Kit::elementIndex(0, y);
                for (int x = p.left; x < p.right; ++x) {
                    const char state = threshold < row[x & (Kit::kTileSide - 1)];
                    if (inside[i] != state) {
                        inside[i] = state;
                        runs[i].push_back(x);
                    }
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            if (inside[std::size_t(i)])
                runs[std::size_t(i)].push_back(e.right);
            runs[std::size_t(i)].push_back(e.right + 1);
            tracer.push(std::move(runs[std::size_t(i)]), y0 + i);
        }
    }
    tracer.finish();
}

int chainOutline(std::vector<OutlineSegment>& segments, std::vector<OutlinePoint>& points) {
    points.clear();
    if (segments.empty())
        return 0;
    points.reserve(std::max<std::size_t>(3, segments.size() / 2));

    struct End {
        std::int32_t x, y;
        std::uint32_t segment;
    };
    std::vector<End> index;
    index.reserve(segments.size() * 2);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        OutlineSegment& s = segments[i];
        s.flags &= ~std::uint32_t(OutlineSegment::kChained);
        index.push_back(End{s.x1, s.y1, std::uint32_t(i)});
        index.push_back(End{s.x2, s.y2, std::uint32_t(i)});
    }
    const auto key = [](const End& e) { return std::make_tuple(e.y, e.x, e.segment); };
    std::sort(index.begin(), index.end(), [&](const End& a, const End& b) { return key(a) < key(b); });

    const auto vertex = [](std::int32_t x, std::int32_t y, std::uint32_t flags) {
        return OutlinePoint{x, y, flags & ~std::uint32_t(OutlineSegment::kChained)};
    };
    int count = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        OutlineSegment& first = segments[i];
        if (first.flags & OutlineSegment::kChained)
            continue;
        first.flags |= OutlineSegment::kChained;
        const std::size_t header = points.size();
        points.push_back(OutlinePoint{OutlinePoint::kHeaderX, 0, OutlinePoint::kHeaderFlag});
        points.push_back(vertex(first.x1, first.y1, first.flags));
        ++count;
        std::int32_t cx = first.x2, cy = first.y2;
        std::uint32_t lastFlags = first.flags;
        for (;;) {
            auto at = std::lower_bound(index.begin(), index.end(), End{cx, cy, 0}, [](const End& a, const End& b) {
                return std::make_tuple(a.y, a.x) < std::make_tuple(b.y, b.x);
            });
            OutlineSegment* next = nullptr;
            for (; at != index.end() && at->x == cx && at->y == cy; ++at)
                if (!(segments[at->segment].flags & OutlineSegment::kChained)) {
                    next = &segments[at->segment];
                    break;
                }
            if (!next)
                break;
            next->flags |= OutlineSegment::kChained;
            points.push_back(vertex(cx, cy, next->flags));
            if (next->x1 == cx && next->y1 == cy) {
                cx = next->x2;
                cy = next->y2;
            } else {
                cx = next->x1;
                cy = next->y1;
            }
            lastFlags = next->flags;
        }
        points.push_back(vertex(cx, cy, lastFlags));
        // Onto the inside pixels: an edge with the inside on its negative side
        // moves, with both its ends, one pixel toward it.
        for (std::size_t m = header + 1; m + 1 < points.size(); ++m) {
            const std::uint32_t f = points[m].flags;
            if (!(f & OutlineSegment::kInsideNegative))
                continue;
            if (f & OutlineSegment::kHorizontal) {
                points[m].y -= 1;
                points[m + 1].y -= 1;
            } else {
                points[m].x -= 1;
                points[m + 1].x -= 1;
            }
        }
        points[header].y = std::int32_t(points.size());
    }
    return count;
}

namespace {

// Appends the vertices kept from first up to, not including, last: a span
// whose inner vertices lie within about one pixel of its chord keeps only
// its first vertex; others are split at the middle index.
void reduce(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, std::size_t first, std::size_t last) {
    while (last - first >= 2) {
        const OutlinePoint& p = in[first];
        const OutlinePoint& q = in[last];
        // 64 bits: squares and cross products of coordinates pass 32 bits.
        const std::int64_t dx = std::int64_t(q.x) - p.x, dy = std::int64_t(q.y) - p.y;
        bool flat = true;
        if (dx == 0 && dy == 0) {
            for (std::size_t i = first + 1; i < last && flat; ++i) {
                const std::int64_t ex = std::int64_t(in[i].x) - p.x, ey = std::int64_t(in[i].y) - p.y;
                flat = ex * ex + ey * ey <= 1;
            }
        } else {
            const std::int64_t tol = std::int64_t(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
            for (std::size_t i = first + 1; i < last && flat; ++i) {
                const std::int64_t ex = std::int64_t(in[i].x) - p.x, ey = std::int64_t(in[i].y) - p.y;
                const std::int64_t cross = ex * dy - ey * dx;
                flat = (cross < 0 ? -cross : cross) <= tol;
            }
        }
        if (flat) {
            out.push_back(in[first]);
            return;
        }
        const std::size_t mid = (first + last) / 2;
        reduce(out, in, first, mid);
        first = mid;
    }
    out.push_back(in[first]);
}

} // namespace

int simplifyOutline(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, int chainCount) {
    if (chainCount < 1) {
        chainCount = 0;
        for (std::size_t h = 0; h < in.size(); h = std::size_t(in[h].y))
            ++chainCount;
    }
    out.reserve(out.size() + in.size() * 2 / 3);
    int written = 0;
    std::size_t h = 0;
    for (int c = 0; c < chainCount && h < in.size(); ++c) {
        const std::size_t e = std::size_t(in[h].y);
        if (e - h - 1 != 1) {
            const std::size_t g = out.size();
            out.push_back(OutlinePoint{OutlinePoint::kHeaderX, 0, OutlinePoint::kHeaderFlag});
            reduce(out, in, h + 1, e - 1);
            out.push_back(in[e - 1]);
            out[g].y = std::int32_t(out.size());
            ++written;
        }
        h = e;
    }
    return written;
}

} // namespace DataStorage
} // namespace Zelvo
