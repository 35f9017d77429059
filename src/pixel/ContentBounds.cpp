// DataChannel::contentBounds: the bounds of the non-zero pixels, found from
// the four sides inwards. The top and bottom phases fix the top and bottom
// edges (and a first guess of left and right) and stop at the first tile row
// with content; the side phases then look only at the columns outside the
// part already known to hold content, between those rows.

#include "pixel/DataChannel.h"

#include "base/ChannelTraits.h"

#include <algorithm>

namespace Zelvo {
namespace DataStorage {

namespace {

// Bounds of content found so far, inside out while nothing is found.
struct Bounds {
    int left, top, right, bottom;
    bool found = false;

    void add(const IRect& r) {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
        found = true;
    }
};

template <class T>
class ContentScan {
public:
    explicit ContentScan(const DataChannel& channel) : m_channel(channel), m_grid(channel.grid()), m_reader(&channel) {}

    enum Order { kTopDown, kBottomUp, kWhole };

    // The bounds of the content within area, added to b. The tiles of area
    // are visited row by row; the top-down and bottom-up walks stop after the
    // first tile row with content.
    void scan(const IRect& area, Bounds& b, Order order) {
        const bool bottomUp = order == kBottomUp;
        const Kit::TileSpan span = m_grid.spanOf(area);
        if (span.isEmpty())
            return;
        for (int i = 0; i < span.ty1 - span.ty0; ++i) {
            const int ty = bottomUp ? span.ty1 - 1 - i : span.ty0 + i;
            bool rowFound = false;
            for (int tx = span.tx0; tx < span.tx1; ++tx) {
                const Kit::TilePiece piece = m_grid.pieceOf(area, tx, ty);
                if (!piece.rect.isEmpty())
                    rowFound = scanPiece(piece, b) || rowFound;
            }
            if (rowFound && order != kWhole)
                return;
        }
    }

private:
    static bool content(T v) { return v != T(0); }

    bool scanPiece(const Kit::TilePiece& piece, Bounds& b) {
        const IRect& p = piece.rect;
        if (m_channel.isTileUniform(piece.number)) {
            T v;
            m_channel.tileValue(piece.number, &v);
            if (!content(v))
                return false;
            b.add(p);
            return true;
        }
        m_reader.switchTo(piece.number);
        const T* data = m_reader.pixels<T>();
        bool any = false;
        for (int y = p.top; y < p.bottom; ++y) {
            const T* row = data + Kit::elementIndex(0, y);
            int first = -1, last = -1;
            for (int x = p.left; x < p.right; ++x)
                if (content(row[x & (Kit::kTileSide - 1)])) {
                    first = x;
                    break;
                }
            if (first < 0)
                continue;
            for (int x = p.right - 1; x >= first; --x)
                if (content(row[x & (Kit::kTileSide - 1)])) {
                    last = x;
                    break;
                }
            b.add(IRect(first, y, last + 1, y + 1));
            any = true;
        }
        return any;
    }

    const DataChannel& m_channel;
    Kit::TileGrid m_grid;
    DataChannel::TileReadOnly m_reader;
};

} // namespace

IRect DataChannel::contentBounds(const IRect& rect) const {
    const IRect c = rect.isEmpty() ? rect : rect.intersected(this->rect());
    if (c.isEmpty())
        return IRect();
    IRect result;
    const bool known = Kit::withType<Kit::TypeSet::Samples>(m_type, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        ContentScan<T> scan(*this);
        Bounds b{c.right, c.bottom, c.left, c.top};
        scan.scan(c, b, ContentScan<T>::kTopDown);
        if (!b.found) {
            result = IRect(b.left, b.top, b.right, b.bottom);
            return;
        }
        // The bottom edge, from the last tile row up to the one holding the top.
        const int top = b.top;
        scan.scan(IRect(c.left, top, c.right, c.bottom), b, ContentScan<T>::kBottomUp);
        // The sides, between the rows found, outside the columns known.
        if (b.left > c.left)
            scan.scan(IRect(c.left, top, b.left, b.bottom), b, ContentScan<T>::kWhole);
        if (b.right < c.right)
            scan.scan(IRect(b.right, top, c.right, b.bottom), b, ContentScan<T>::kWhole);
        result = IRect(b.left, b.top, b.right, b.bottom);
    });
    return known ? result : IRect();
}

} // namespace DataStorage
} // namespace Zelvo
