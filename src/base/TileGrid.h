#pragma once
// The kernel kit, part 4: the 64 by 64 tile grid of a channel and the one
// walker over it, on the square grid of any side (`SquareTileGrid<Side>`),
// which the texture grid (128) and the preview's job grid (196) use too.
//
// A grid covers the channel rectangle {0, 0, width, height}; tile (tx, ty)
// covers {64 tx, 64 ty, 64 tx + 64, 64 ty + 64}, its extent is that rectangle
// clipped to the channel, and its slot number is ty * tilesPerRow + tx. Element
// (x, y) lies at element index (y mod 64) * 64 + (x mod 64) of its tile, so rows
// of any piece of a tile are 64 elements apart.
//
// Everything that places a rectangle clips it first, computing edges in 64
// bits: caller positions may lie anywhere in the int range (near INT_MIN or
// INT_MAX too) and are clipped silently, never overflowed.

#include "base/Rect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace DataStorage {
namespace Kit {

constexpr int kTileSide = 64;
constexpr int kTileShift = 6;
constexpr int kTileElements = kTileSide * kTileSide;

// The element index of (x, y) in its tile; any int coordinates.
constexpr std::size_t elementIndex(int x, int y) {
    return std::size_t(y & (kTileSide - 1)) * kTileSide + std::size_t(x & (kTileSide - 1));
}

// An int limited to the int range.
constexpr std::int32_t clampToInt(std::int64_t v) {
    return v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : std::int32_t(v));
}

// A half-open span of tiles [tx0, tx1) x [ty0, ty1), visited row by row.
struct TileSpan {
    int tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;

    constexpr bool isEmpty() const { return tx1 <= tx0 || ty1 <= ty0; }
    constexpr std::uint32_t columns() const { return isEmpty() ? 0u : std::uint32_t(tx1 - tx0); }
    constexpr std::uint32_t rows() const { return isEmpty() ? 0u : std::uint32_t(ty1 - ty0); }
    constexpr std::uint32_t count() const { return columns() * rows(); }
    // Tile i of the span in row order.
    constexpr IPoint at(std::uint32_t i) const {
        return IPoint(tx0 + int(i % columns()), ty0 + int(i / columns()));
    }
};

// The arithmetic of a grid of Side by Side tiles over the image rectangle
// {0, 0, width, height}, for every tiled thing of the program: the storage
// tiles (TileGrid below), the display's textures and the filters' job tiles.
// Tile (tx, ty) covers {Side tx, Side ty, Side tx + Side, Side ty + Side}; its
// extent is that rectangle clipped to the image, and its number is
// ty * tilesPerRow + tx. Tile columns and rows of coordinates round towards
// minus infinity, so points outside the image lie in tiles outside the grid
// (containsTile tells). Edges are computed in 64 bits and limited to the int
// range, as in the rest of the kit.
//
// A side that is a power of two divides by shifts and masks, so the storage
// grid costs what its hand-written shifts cost; other sides divide.
template <int Side>
class SquareTileGrid {
    static_assert(Side > 0, "a tile side is positive");

public:
    static constexpr int kSide = Side;

    // v divided by the side, rounded towards minus infinity.
    static constexpr std::int64_t floorTiles(std::int64_t v) {
        if constexpr (kPowerOfTwo)
            return v >> kShift;
        else
            return v / Side - (v % Side < 0 ? 1 : 0);
    }
    // v divided by the side, rounded towards plus infinity.
    static constexpr std::int64_t ceilTiles(std::int64_t v) { return floorTiles(v + (Side - 1)); }

    // The tile column or row of a coordinate (floor division, also for negatives).
    static constexpr int tileOf(int v) {
        if constexpr (kPowerOfTwo)
            return v >> kShift;
        else
            return int(floorTiles(v));
    }
    // The tile of a point, which may lie outside the image.
    static constexpr IPoint tileAt(int x, int y) { return IPoint(tileOf(x), tileOf(y)); }
    // The position of a coordinate inside its tile, 0 to Side - 1 (also for negatives).
    static constexpr int offsetInTile(int v) {
        if constexpr (kPowerOfTwo)
            return v & (Side - 1);
        else
            return int(std::int64_t(v) - floorTiles(v) * Side);
    }
    // v rounded down to the start of its tile (floor, also for negatives).
    static constexpr std::int64_t tileStartOf(std::int64_t v) {
        if constexpr (kPowerOfTwo)
            return v & ~std::int64_t(Side - 1);
        else
            return floorTiles(v) * Side;
    }
    // The number of tiles that cover a length (0 for lengths below 1).
    static constexpr std::uint32_t tilesFor(std::int64_t length) {
        return length <= 0 ? 0u : std::uint32_t(ceilTiles(length));
    }

    // The tile's rectangle, its edges limited to the int range.
    static constexpr IRect tileRect(int tx, int ty) {
        return IRect(clampToInt(std::int64_t(tx) * Side), clampToInt(std::int64_t(ty) * Side),
                     clampToInt(std::int64_t(tx) * Side + Side), clampToInt(std::int64_t(ty) * Side + Side));
    }
    // The rectangle that the tiles of a span cover, edges limited to the int range.
    static constexpr IRect spanRect(const TileSpan& s) {
        return IRect(clampToInt(std::int64_t(s.tx0) * Side), clampToInt(std::int64_t(s.ty0) * Side),
                     clampToInt(std::int64_t(s.tx1) * Side), clampToInt(std::int64_t(s.ty1) * Side));
    }
    // The tile span that a rectangle touches, not clipped to any image (empty
    // for an empty rectangle).
    static constexpr TileSpan tileSpanOf(const IRect& r) {
        if (r.isEmpty())
            return TileSpan{};
        return TileSpan{tileOf(r.left), tileOf(r.top), int(ceilTiles(r.right)), int(ceilTiles(r.bottom))};
    }

    // The tile span a rectangle touches, where one without width (height)
    // still lies in the column (row) of its corner: a change of no area still
    // touches the tile it stands in. Not clipped to any image.
    static constexpr TileSpan tileSpanTouching(const IRect& r) { return tileSpanOf(atLeastOnePixel(r)); }

    constexpr SquareTileGrid() = default;
    // The grid of a width x height image (negative sizes count as 0).
    constexpr SquareTileGrid(std::int32_t width, std::int32_t height)
        : m_width(std::max(width, 0)),
          m_height(std::max(height, 0)),
          m_tilesPerRow(std::uint32_t(ceilTiles(m_width))),
          m_tileRows(std::uint32_t(ceilTiles(m_height))) {}

    constexpr std::int32_t width() const { return m_width; }
    constexpr std::int32_t height() const { return m_height; }
    constexpr IRect bounds() const { return IRect(0, 0, m_width, m_height); }
    constexpr std::uint32_t tilesPerRow() const { return m_tilesPerRow; }
    constexpr std::uint32_t tileRows() const { return m_tileRows; }
    constexpr std::uint32_t tileCount() const { return m_tilesPerRow * m_tileRows; }

    constexpr bool containsTile(std::int64_t tx, std::int64_t ty) const {
        return tx >= 0 && ty >= 0 && tx < std::int64_t(m_tilesPerRow) && ty < std::int64_t(m_tileRows);
    }
    // The slot of tile (tx, ty), which must lie in the grid.
    constexpr std::uint32_t tileNumber(int tx, int ty) const {
        return std::uint32_t(ty) * m_tilesPerRow + std::uint32_t(tx);
    }
    constexpr IPoint tileOfNumber(std::uint32_t n) const {
        return m_tilesPerRow == 0 ? IPoint() : IPoint(int(n % m_tilesPerRow), int(n / m_tilesPerRow));
    }

    // The tile's rectangle clipped to the image.
    constexpr IRect tileExtent(int tx, int ty) const { return tileRect(tx, ty).intersected(bounds()); }
    constexpr IRect tileExtent(std::uint32_t n) const {
        return tileExtent(tileOfNumber(n).x, tileOfNumber(n).y);
    }

    // The half-open span of the tiles of r clipped to the image.
    constexpr TileSpan spanOf(const IRect& r) const { return tileSpanOf(r.intersected(bounds())); }
    // The same for the tiles r touches (tileSpanTouching) inside the image.
    constexpr TileSpan spanTouching(const IRect& r) const { return spanOf(atLeastOnePixel(r)); }

private:
    // r, one pixel wide (high) where it has no width (height).
    static constexpr IRect atLeastOnePixel(const IRect& r) {
        return IRect(r.left, r.top, clampToInt(std::max<std::int64_t>(r.right, std::int64_t(r.left) + 1)),
                     clampToInt(std::max<std::int64_t>(r.bottom, std::int64_t(r.top) + 1)));
    }

    static constexpr bool kPowerOfTwo = (Side & (Side - 1)) == 0;
    static constexpr int shiftOf(int v) { return v <= 1 ? 0 : 1 + shiftOf(v >> 1); }
    static constexpr int kShift = shiftOf(Side);

    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_tilesPerRow = 0;
    std::uint32_t m_tileRows = 0;
};

using StorageTileGrid = SquareTileGrid<kTileSide>;
static_assert(StorageTileGrid::tileRect(1, 0).left == 1 << kTileShift, "the shift and the side agree");

// The storage grid's arithmetic as free functions.
constexpr int tileOf(int v) { return StorageTileGrid::tileOf(v); }
constexpr int offsetInTile(int v) { return StorageTileGrid::offsetInTile(v); }
constexpr std::int64_t tileStartOf(std::int64_t v) { return StorageTileGrid::tileStartOf(v); }
constexpr std::uint32_t tilesFor(std::int64_t length) { return StorageTileGrid::tilesFor(length); }
constexpr IRect spanRect(const TileSpan& s) { return StorageTileGrid::spanRect(s); }
constexpr TileSpan tileSpanOf(const IRect& r) { return StorageTileGrid::tileSpanOf(r); }

// r moved by (dx, dy), edges limited to the int range. Parts that leave the
// range are cut off; no channel reaches them.
constexpr IRect translatedClamped(const IRect& r, std::int64_t dx, std::int64_t dy) {
    return IRect(clampToInt(std::int64_t(r.left) + dx), clampToInt(std::int64_t(r.top) + dy),
                 clampToInt(std::int64_t(r.right) + dx), clampToInt(std::int64_t(r.bottom) + dy));
}

// One piece of a walk: the part of a rectangle inside one tile.
struct TilePiece {
    IPoint tile;          // tile column and row
    std::uint32_t number; // slot number in the grid
    IRect rect;           // channel coordinates, inside the tile's extent
    std::size_t index;    // element index of rect's top-left corner
    bool wholeTile;       // rect is the tile's whole extent
};

// The storage grid of a channel with its walker.
class TileGrid : public StorageTileGrid {
public:
    constexpr TileGrid() = default;
    // The grid of a width x height channel (negative sizes count as 0).
    constexpr TileGrid(std::int32_t width, std::int32_t height) : StorageTileGrid(width, height) {}

    // The piece of r (already clipped to the channel) in tile (tx, ty); its
    // rect is empty when r misses the tile.
    constexpr TilePiece pieceOf(const IRect& clipped, int tx, int ty) const {
        const IRect extent = tileExtent(tx, ty);
        const IRect part = extent.intersected(clipped);
        return TilePiece{IPoint(tx, ty), tileNumber(tx, ty), part, elementIndex(part.left, part.top),
                         !part.isEmpty() && part == extent};
    }

    // Calls f(const TilePiece&) for every non-empty piece of r clipped to the
    // channel, tile rows top to bottom, left to right within a row.
    template <class F>
    void forEachPiece(const IRect& r, F&& f) const {
        const IRect clipped = r.intersected(bounds());
        forEachPieceIn(clipped, tileSpanOf(clipped), f);
    }
    // The same for the tiles of span (part of r's span) only; work split over
    // threads by tiles or by tile rows uses this.
    template <class F>
    void forEachPieceIn(const IRect& clipped, const TileSpan& span, F&& f) const {
        if (clipped.isEmpty())
            return;
        for (int ty = span.ty0; ty < span.ty1; ++ty)
            for (int tx = span.tx0; tx < span.tx1; ++tx) {
                const TilePiece piece = pieceOf(clipped, tx, ty);
                if (!piece.rect.isEmpty())
                    f(piece);
            }
    }
};

// A copy of a source rectangle to a destination position, clipped to both
// channels: the source rectangle and the shift (destination minus source).
struct ShiftedCopy {
    IRect src;     // inside the source channel; empty when nothing is copied
    IPoint shift;  // destination = source + shift; both ends lie in their channels
};

// Clips srcRect to srcBounds and the moved rectangle at dstPos (the position
// of srcRect's top-left corner) to dstBounds, in 64 bits.
ShiftedCopy clipShiftedCopy(const IRect& srcRect, const IRect& srcBounds, const IPoint& dstPos,
                            const IRect& dstBounds);

// One piece of a two-grid walk: inside one source tile and one destination tile.
struct ShiftedPiece {
    TilePiece src;  // src.rect and dst.rect have the same size
    TilePiece dst;
};

// Calls f(const ShiftedPiece&) for every piece of a clipped copy: source
// tiles in row order, and within each the destination tiles it lands on in
// row order. Both rectangles lie inside their grids.
template <class F>
void forEachShiftedPiece(const TileGrid& srcGrid, const TileGrid& dstGrid, const ShiftedCopy& copy, F&& f) {
    if (copy.src.isEmpty())
        return;
    const int ox = copy.shift.x, oy = copy.shift.y;
    srcGrid.forEachPiece(copy.src, [&](const TilePiece& s) {
        const IRect moved = s.rect.translated(ox, oy);
        dstGrid.forEachPiece(moved, [&](const TilePiece& d) {
            const IRect back = d.rect.translated(-ox, -oy);
            TilePiece sp = s;
            sp.rect = back;
            sp.index = elementIndex(back.left, back.top);
            sp.wholeTile = s.wholeTile && back == s.rect;
            f(ShiftedPiece{sp, d});
        });
    });
}

// The same pieces, destination tiles in row order and within each the source
// tiles it takes from in row order: every destination tile is visited once,
// which suits writers that hold one destination tile at a time.
//
// The piece handed to f is one object filled field by field from values in
// registers. Pieces built whole and then copied into it were read back with
// wide loads over the narrow stores that had just written them, which the
// processor cannot forward: a stall on every piece.
template <class F>
void forEachShiftedPieceByDestination(const TileGrid& srcGrid, const TileGrid& dstGrid, const ShiftedCopy& copy,
                                      F&& f) {
    if (copy.src.isEmpty())
        return;
    const int ox = copy.shift.x, oy = copy.shift.y;
    const IRect dstClipped = copy.src.translated(ox, oy).intersected(dstGrid.bounds());
    const TileSpan dstSpan = tileSpanOf(dstClipped);
    ShiftedPiece p{};
    for (int dty = dstSpan.ty0; dty < dstSpan.ty1; ++dty)
        for (int dtx = dstSpan.tx0; dtx < dstSpan.tx1; ++dtx) {
            const IRect dExtent = dstGrid.tileExtent(dtx, dty);
            const IRect d = dExtent.intersected(dstClipped);
            if (d.isEmpty())
                continue;
            const bool dWhole = d == dExtent;
            const IRect srcClipped = d.translated(-ox, -oy).intersected(srcGrid.bounds());
            const TileSpan srcSpan = tileSpanOf(srcClipped);
            for (int sty = srcSpan.ty0; sty < srcSpan.ty1; ++sty)
                for (int stx = srcSpan.tx0; stx < srcSpan.tx1; ++stx) {
                    const IRect sExtent = srcGrid.tileExtent(stx, sty);
                    const IRect s = sExtent.intersected(srcClipped);
                    if (s.isEmpty())
                        continue;
                    p.src.tile.x = stx;
                    p.src.tile.y = sty;
                    p.src.number = srcGrid.tileNumber(stx, sty);
                    p.src.rect.left = s.left;
                    p.src.rect.top = s.top;
                    p.src.rect.right = s.right;
                    p.src.rect.bottom = s.bottom;
                    p.src.index = elementIndex(s.left, s.top);
                    p.src.wholeTile = s == sExtent;
                    p.dst.tile.x = dtx;
                    p.dst.tile.y = dty;
                    p.dst.number = dstGrid.tileNumber(dtx, dty);
                    p.dst.rect.left = s.left + ox;
                    p.dst.rect.top = s.top + oy;
                    p.dst.rect.right = s.right + ox;
                    p.dst.rect.bottom = s.bottom + oy;
                    p.dst.index = elementIndex(s.left + ox, s.top + oy);
                    p.dst.wholeTile = dWhole && s.translated(ox, oy) == d;
                    f(static_cast<const ShiftedPiece&>(p));
                }
        }
}

} // namespace Kit
} // namespace DataStorage
} // namespace Zelvo
