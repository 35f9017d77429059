// Scaling methods 3 (bilinear) and 4 (cubic convolution): taps once per
// destination column and row, then per destination tile one pass over its
// pixels, reading the source tiles where they lie.

#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "pixel/Tile.h"
#include "base/BytePicks.h"
#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"
#include "base/Lanes.h"
#include "base/Logging.h"
#include "base/RawIntLanes.h"

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

using Resample::areaOf;

// Position i of a destination rect mapped into its source rect (pixel centres),
// not below 0. Single precision, in this order.
inline float tapPosition(std::int64_t i, float scale) {
    const float p = (float(i) + 0.5f) * scale - 0.5f;
    return p < 0.0f ? 0.0f : p;
}

// Keys' cubic convolution kernel, a = -0.75, every operation rounded in single
// precision in this order. inner: 0 <= d <= 1; outer: 1 <= d <= 2.
inline float cubicInner(float d) { return ((d * 1.25f + 0.75f) - 3.0f) * d * d + 1.0f; }
inline float cubicOuter(float d) { return (((d - 5.0f) * -0.75f) * d - 6.0f) * d + 3.0f; }

struct Rect64 {
    std::int64_t left, top, right, bottom;
    bool inside(const IRect& r) const { return left >= r.left && top >= r.top && right <= r.right && bottom <= r.bottom; }
    IRect clippedTo(const IRect& r) const {
        return IRect(int(std::max<std::int64_t>(left, r.left)), int(std::max<std::int64_t>(top, r.top)),
                     int(std::min<std::int64_t>(right, r.right)), int(std::min<std::int64_t>(bottom, r.bottom)));
    }
};

// What both methods share for one call. Taps are kept for the destination
// positions inside the destination channel only (index x - tapLeft); they are
// the taps of positions x - D.left of the whole rect.
template <class Tap>
struct InterpolationFrame {
    const DataChannel* src = nullptr;
    DataChannel* dst = nullptr;
    Kit::TileGrid srcGrid, dstGrid;
    IRect d, s;         // the rects as passed
    IRect clipDst;      // D'
    IRect clipSrc;      // S'
    bool sourceInside = false;  // S lies in the source channel
    int margin = 1;     // R is the footprint widened by this much
    IRect reach;        // what the regions R of D' cover, inside the source channel
    std::vector<Tap> columns, rows;

    const Tap& columnTap(int x) const { return columns[std::size_t(x - clipDst.left)]; }
    const Tap& rowTap(int y) const { return rows[std::size_t(y - clipDst.top)]; }

    // The footprint of destination piece t, in 64 bits.
    Rect64 footprintOf(const IRect& t) const {
        const std::int64_t sw = std::int64_t(s.right) - s.left, sh = std::int64_t(s.bottom) - s.top;
        const std::int64_t dw = std::int64_t(d.right) - d.left, dh = std::int64_t(d.bottom) - d.top;
        return Rect64{(std::int64_t(t.left) - d.left) * sw / dw + s.left, (std::int64_t(t.top) - d.top) * sh / dh + s.top,
                      ((std::int64_t(t.right) - d.left) * sw + dw - 1) / dw + s.left,
                      ((std::int64_t(t.bottom) - d.top) * sh + dh - 1) / dh + s.top};
    }
};

LinearTap linearTap(std::int64_t i, float scale, std::int64_t srcSize) {
    const float c = tapPosition(i, scale);
    LinearTap tap;
    tap.first = std::int32_t(c);
    tap.fraction = c - float(tap.first);
    tap.last = (tap.first >= srcSize - 1 || tap.first < 0) ? 1 : 0;
    return tap;
}

CubicTap cubicTap(std::int64_t i, float scale, std::int64_t srcSize) {
    const float p = tapPosition(i, scale);
    CubicTap tap;
    tap.base = std::int32_t(p);
    const float f = p - float(tap.base);
    tap.weights[0] = cubicOuter(1.0f + f);
    tap.weights[1] = cubicInner(f);
    tap.weights[2] = cubicInner(1.0f - f);
    tap.weights[3] = cubicOuter(2.0f - f);
    tap.edge = (tap.base < 1 || tap.base >= srcSize - 2) ? 1 : 0;
    return tap;
}

// Builds the frame's taps for the positions of [from, to) of a rect of
// dstSize mapped onto srcSize.
template <class Tap, class Make>
void buildTaps(std::vector<Tap>& taps, int from, int to, std::int64_t origin, std::int64_t dstSize,
               std::int64_t srcSize, Make&& make) {
    const float scale = float(srcSize) / float(dstSize);
    taps.resize(std::size_t(std::max(to - from, 0)));
    for (int x = from; x < to; ++x)
        taps[std::size_t(x - from)] = make(std::int64_t(x) - origin, scale, srcSize);
}

// The source samples of one destination tile, read where they lie. Column x
// of the source region becomes a place (a tile column of the region and an
// offset in it) and source row y a table of pointers, one per tile column, to
// the start of that row in each tile; samples are table[place.tile][place.offset].
// The tiles of a source tile row are held across the destination tiles that
// reach it, over the source columns the whole call reads (reach): a few tile
// rows at once, by tile row number, so that a band of destination tiles takes
// each source tile once. When source and destination are one channel the
// region is copied first instead (the destination tile may be one the source
// rows hold), and seen as a single tile column as wide as the region. A row
// may also be had as one run of the region's width (line), for loops that
// read it through byte picks: in place when the region lies in one tile
// column, else copied into a ring of lines by row number, so that the next
// destination rows reading the same source row find it there.
struct SamplePlace {
    std::int32_t tile, offset;
};

// Column x of the source channel in region r, read through a copy or not.
inline SamplePlace placeIn(const IRect& r, bool copied, int x) {
    if (copied)
        return SamplePlace{0, x - r.left};
    return SamplePlace{Kit::tileOf(x) - Kit::tileOf(r.left), Kit::offsetInTile(x)};
}

// The held source tile rows of one work object, for every sample type: a few
// at once, by tile row number, each over the tile columns of the reach.
class HeldTileRows {
public:
    static constexpr int kRows = 8;  // a power of two

    [[gnu::noinline]] HeldTileRows(const DataChannel* src, const IRect& reach) : m_src(src) {
        m_tx0 = reach.isEmpty() ? 0 : Kit::tileOf(reach.left);
        m_count = reach.isEmpty() ? 0u : std::uint32_t(Kit::tileOf(reach.right - 1) - m_tx0 + 1);
        m_bottom = reach.isEmpty() ? 0 : reach.bottom;
        for (int k = 0; k < kRows; ++k)
            m_held[k].reader = std::make_unique<DataChannel::TileRowReader>(src);
    }

    int bottom() const { return m_bottom; }

    // The data of the count tiles of tile row ty from tile column tx0, valid
    // until the next call; null when a tile could not be had (one log line).
    [[gnu::noinline]] const unsigned char* const* tiles(int ty, int tx0, std::uint32_t count) {
        m_out.resize(count);
        Held& h = held(ty);
        const std::uint32_t from = std::uint32_t(tx0 - m_tx0);
        for (std::uint32_t k = 0; k < count; ++k) {
            const unsigned char*& base = h.bases[from + k];
            if (!base) {
                const std::uint32_t first = m_src->grid().tileNumber(m_tx0, ty);
                const Tile* tile = h.reader->tile(first + from + k, first, m_count);
                if (!tile) {
                    qCWarning(lcDataStorage(), "rescale: source tile %u could not be read", unsigned(first + from + k));
                    return nullptr;
                }
                base = tile->data();
            }
            m_out[k] = base;
        }
        return m_out.data();
    }

    // Asks the memory for the bytes at offset in the count tiles of tile row
    // ty from tile column tx0.
    [[gnu::noinline]] void prefetch(int ty, int tx0, std::uint32_t count, std::size_t offset) {
        if (const unsigned char* const* bases = tiles(ty, tx0, count))
            for (std::uint32_t k = 0; k < count; ++k)
                __builtin_prefetch(bases[k] + offset);
    }

private:
    struct Held {
        std::unique_ptr<DataChannel::TileRowReader> reader;
        std::vector<const unsigned char*> bases;  // looked up as first needed
        int tileRow = -1;
    };

    Held& held(int ty) {
        Held& h = m_held[ty & (kRows - 1)];
        if (h.tileRow != ty) {
            h.bases.assign(m_count, nullptr);
            h.tileRow = ty;
        }
        return h;
    }

    const DataChannel* m_src;
    Held m_held[kRows];
    std::vector<const unsigned char*> m_out;
    int m_tx0 = 0;
    std::uint32_t m_count = 0;
    int m_bottom = 0;
};

template <class T>
class SourceRows {
public:
    static constexpr int kRows = 4;
    // Samples readable past the end of a line.
    static constexpr int kLinePad = 16;
    // How many rows ahead of a line its copy asks the memory for.
    static constexpr int kLineAhead = 8;

    // reach: the source columns the call reads, inside the channel.
    SourceRows(const DataChannel* src, const IRect& reach) : m_src(src), m_copyReader(src), m_held(src, reach) {}

    // Starts the region r of the next tile; copied says whether it is read
    // through a copy.
    void begin(const IRect& r, bool copied) {
        m_r = r;
        m_copied = copied;
        if (copied) {
            m_buffer.resize(std::size_t(r.width()) * std::size_t(r.height()) + kLinePad);
            Resample::readRegion(*m_src, r, m_buffer.data(), m_copyReader);
            m_count = 1;
        } else {
            m_tx0 = Kit::tileOf(r.left);
            m_count = std::uint32_t(Kit::tileOf(r.right - 1) - m_tx0 + 1);
        }
        for (int j = 0; j < kRows; ++j) {
            m_pointers[j].resize(m_count);
            m_rowOf[j] = -1;
        }
        m_lines = 0;
    }

    // Column x of the source channel, inside the region.
    SamplePlace place(int x) const { return placeIn(m_r, m_copied, x); }
    bool copied() const { return m_copied; }

    // The pointer table of source row y (inside the region) for the j-th
    // row a destination row reads; null when a tile could not be had (one
    // log line). Out of line, once per sample type.
    [[gnu::noinline]] const T* const* row(int j, int y) {
        const T** p = m_pointers[j].data();
        if (m_copied) {
            p[0] = m_buffer.data() + std::size_t(y - m_r.top) * std::size_t(m_r.width());
            return p;
        }
        // A row further down the same tiles moves the table the j-th row
        // had last; another tile row looks its tiles up.
        const int last = m_rowOf[j];
        m_rowOf[j] = y;
        if (last >= 0 && Kit::tileOf(last) == Kit::tileOf(y)) {
            const std::ptrdiff_t by = std::ptrdiff_t(y - last) * Kit::kTileSide;
            for (std::uint32_t k = 0; k < m_count; ++k)
                p[k] += by;
            return p;
        }
        const unsigned char* const* tiles = m_held.tiles(Kit::tileOf(y), m_tx0, m_count);
        if (!tiles) {
            m_rowOf[j] = -1;
            return nullptr;
        }
        const std::size_t start = Kit::elementIndex(0, y);
        for (std::uint32_t k = 0; k < m_count; ++k)
            p[k] = reinterpret_cast<const T*>(tiles[k]) + start;
        return p;
    }

    // Source row y of the region as one run from its left edge, kLinePad
    // samples readable past its end; table is what row(j, y) answered.
    // Once a row, out of line.
    [[gnu::noinline]] const T* line(int y, const T* const* table) {
        if (m_copied)
            return m_buffer.data() + std::size_t(y - m_r.top) * std::size_t(m_r.width());
        const int left = Kit::offsetInTile(m_r.left);
        // In one tile column the row is read in place: what lies past its
        // end is the tile's next row, or for the last row, the rest of it.
        if (m_count == 1 &&
            (Kit::offsetInTile(y) < Kit::kTileSide - 1 || left + m_r.width() + kLinePad <= Kit::kTileSide))
            return table[0] + left;
        // The lines, each the whole rows of the region's tiles side by side
        // (a fixed size to move), seen from the region's left edge.
        const std::size_t stride = std::size_t(m_count) * Kit::kTileSide + kLinePad;
        if (m_buffer.size() < kRows * stride)
            m_buffer.resize(kRows * stride);
        const int slot = y & (kRows - 1);
        T* const run = m_buffer.data() + std::size_t(slot) * stride;
        T* const seen = run + left;
        if ((m_lines >> slot & 1u) != 0 && m_lineRow[slot] == y)
            return seen;
        // The row a few further down comes soon: it is asked for now, as the
        // processor's own prefetch starts afresh at every tile, in the tiles
        // below when it lies there.
        const bool ahead = Kit::offsetInTile(y) + kLineAhead < Kit::kTileSide;
        for (std::uint32_t k = 0; k < m_count; ++k) {
            std::memcpy(run + std::size_t(k) * Kit::kTileSide, table[k], Kit::kTileSide * sizeof(T));
            if (ahead)
                __builtin_prefetch(table[k] + kLineAhead * Kit::kTileSide);
        }
        const int below = y + kLineAhead;
        if (!ahead && below < m_held.bottom())
            m_held.prefetch(Kit::tileOf(below), m_tx0, m_count, Kit::elementIndex(0, below) * sizeof(T));
        m_lineRow[slot] = y;
        m_lines |= 1u << slot;
        return seen;
    }

private:
    const DataChannel* m_src;
    DataChannel::TileReadOnly m_copyReader;
    HeldTileRows m_held;
    std::vector<const T*> m_pointers[kRows];
    int m_rowOf[kRows];         // the source row of each table since begin, or -1
    std::uint32_t m_lines = 0;  // bit k: line k holds source row m_lineRow[k] of this region
    int m_lineRow[kRows];
    std::vector<T> m_buffer;    // the copied region, or the lines
    IRect m_r;
    bool m_copied = false;
    int m_tx0 = 0;
    std::uint32_t m_count = 0;
};

// The tile loop both methods share: the footprint, the uniform shortcut, the
// region R; pixels(f, t, rows, out) computes the tile's pixels from rows.
template <class T, class Tap, class Pixels>
class InterpolationWork {
public:
    InterpolationWork(const InterpolationFrame<Tap>& f, Pixels pixels)
        : m_f(f), m_pixels(pixels), m_rows(new SourceRows<T>(f.src, f.reach)), m_writer(f.dst) {}

    int operator()(const Kit::TilePiece& piece) {
        const IRect& t = piece.rect;
        const IRect bounds = m_f.srcGrid.bounds();
        const Rect64 foot = m_f.footprintOf(t);
        if (foot.clippedTo(bounds).isEmpty())
            return areaOf(t);
        if (foot.inside(bounds)) {
            T value;
            if (m_f.src->isUniform(IRect(int(foot.left), int(foot.top), int(foot.right), int(foot.bottom)), &value)) {
                m_f.dst->fill(t, &value);
                return areaOf(t);
            }
        }
        const int m = m_f.margin;
        const IRect r = Rect64{foot.left - m, foot.top - m, foot.right + m, foot.bottom + m}.clippedTo(bounds);
        m_rows->begin(r, m_f.src == m_f.dst);
        m_writer.switchTo(piece.number);
        m_pixels(m_f, t, r, *m_rows, m_writer.template pixels<T>());
        m_writer.release();
        return areaOf(t);
    }

private:
    const InterpolationFrame<Tap>& m_f;
    Pixels m_pixels;
    std::unique_ptr<SourceRows<T>> m_rows;
    DataChannel::TileReadWrite m_writer;
};

inline int limit(std::int64_t v, int lo, int hi) { return int(std::max<std::int64_t>(lo, std::min<std::int64_t>(v, hi))); }

// The source columns and weight of one destination column of method 3.
struct LinearColumn {
    SamplePlace c0, c1;
    float a;
    bool write;
    bool pair;  // c1 is the sample right after c0 in the same row of the same tile
};

template <class T>
inline T sampleAt(const T* const* row, const SamplePlace& p) {
    return row[p.tile][p.offset];
}

// The bytes of columns [from, to) of one destination row of method 3 (cols
// and the weights from column left), four at a time while all four columns
// are written: the plain loop's weights, its sum in its order and its
// rounding (v + 0.5 truncated, 0 to 255, NaN 0) on SSE2 lanes. Answers the
// first column left to the plain loop.
int bytesOnLanes(const LinearColumn* cols, const float* weights, const float* complements, int left, int from,
                 int to, const std::uint8_t* const* row0, const std::uint8_t* const* row1, float b, float nb,
                 std::uint8_t* o) {
    using F = Kit::Sse2FloatLanes;
    using R = Kit::RawIntSse2;
    const F::V bv = F::splat(b), nbv = F::splat(nb), half = F::splat(0.5f), top = F::splat(255.0f),
               zero = F::splat(0.0f);
    int x = from;
    for (; x + 4 <= to; x += 4) {
        const LinearColumn* g = cols + (x - left);
        if (!(g[0].write && g[1].write && g[2].write && g[3].write))
            return x;
        const bool pairs = g[0].pair && g[1].pair && g[2].pair && g[3].pair;
        const F::V a = F::load(weights + (x - left));
        const F::V na = F::load(complements + (x - left));
        const F::V w00 = nbv * na, w01 = nbv * a, w10 = na * bv, w11 = a * bv;
        const auto samples = [&](const std::uint8_t* const* row, SamplePlace LinearColumn::*c) {
            return R::toFloat32(R::lanes32(sampleAt(row, g[0].*c), sampleAt(row, g[1].*c), sampleAt(row, g[2].*c),
                                           sampleAt(row, g[3].*c)));
        };
        // Both samples of a column in one 16-bit read: c0 in the low byte.
        // Columns only move right: the first and the last in one tile put
        // all four there.
        const bool oneTile = g[0].c0.tile == g[3].c0.tile;
        const auto both = [&](const std::uint8_t* const* row) {
            std::uint16_t q[4];
            if (oneTile) {
                const std::uint8_t* base = row[g[0].c0.tile];
                for (int k = 0; k < 4; ++k)
                    std::memcpy(&q[k], base + g[k].c0.offset, 2);
            } else {
                for (int k = 0; k < 4; ++k)
                    std::memcpy(&q[k], &row[g[k].c0.tile][g[k].c0.offset], 2);
            }
            return R::lanes32(q[0], q[1], q[2], q[3]);
        };
        F::V s00, s01, s10, s11;
        if (pairs) {
            const R::Vec low = R::set32(0xff);
            const R::Vec q0 = both(row0), q1 = both(row1);
            s00 = R::toFloat32(R::bitAnd(q0, low));
            s01 = R::toFloat32(R::shr32(q0, 8));
            s10 = R::toFloat32(R::bitAnd(q1, low));
            s11 = R::toFloat32(R::shr32(q1, 8));
        } else {
            s00 = samples(row0, &LinearColumn::c0);
            s01 = samples(row0, &LinearColumn::c1);
            s10 = samples(row1, &LinearColumn::c0);
            s11 = samples(row1, &LinearColumn::c1);
        }
        const F::V v = ((s00 * w00 + s01 * w01) + s10 * w10) + s11 * w11;
        // MAXPS answers its second operand, 0, for NaN.
        const std::uint32_t packed = R::bytes32(R::truncate32(Kit::min(Kit::max(v + half, zero), top)));
        std::memcpy(o + (x - left), &packed, 4);
    }
    return x;
}

// The lines' lane groups: sixteen destination columns of a tile whose N
// taps are read from the region's lines by byte picks, one set per tap.
constexpr int kLineGroup = 16;
constexpr int kLineGroups = Kit::kTileSide / kLineGroup;

template <int N>
struct LineGroup {
    Kit::BytePicks picks[N];
    Kit::ByteWindows windows;
    bool ok;
};

// Sets a group's n picks and its windows from taps[i][k], the region column
// of tap i of the group's column k (columns and taps move right; -1 for a
// column not written); false (the group left to the other loops) when a
// column is not written or a quarter's taps do not lie within 16 samples of
// its first.
[[gnu::noinline, gnu::noclone]] bool pickLineGroup(int n, Kit::BytePicks* picks, Kit::ByteWindows& windows,
                                                   const std::int32_t (*taps)[Kit::kTileSide], int first, int width) {
    std::memset(static_cast<void*>(picks), 0x80, std::size_t(n) * sizeof(Kit::BytePicks));
#pragma GCC unroll 1
    for (int q = 0; q < 4; ++q) {
        const int start = taps[0][first + 4 * q];
        if (start < 0)
            return false;
        windows.start[q] = start;
        for (int i = 0; i < n; ++i)
#pragma GCC unroll 1
            for (int k = 0; k < 4; ++k) {
                const int c = taps[i][first + 4 * q + k];
                if (unsigned(c - start) > 15u || c >= width)
                    return false;
                picks[i].pick[q][4 * k] = std::uint8_t(c - start);
            }
    }
    return true;
}

// Sets the groups of a tile row of the given region width; answers whether
// any of them reads lines.
template <int N>
[[gnu::noinline]] bool pickLineGroups(LineGroup<N>* groups, int count, const std::int32_t (*taps)[Kit::kTileSide],
                                      int width) {
    bool any = false;
    for (int g = 0; g < count; ++g) {
        groups[g].ok = pickLineGroup(N, groups[g].picks, groups[g].windows, taps, g * kLineGroup, width);
        any = any || groups[g].ok;
    }
    return any;
}

// The bytes of one destination row of method 3 on the lanes of level L, for
// the groups that read lines: the plain loop's weights, its sum in its order
// and its rounding (v + 0.5 truncated, 0 to 255, NaN 0).
template <class L>
inline void linearLinesTerm(const LineGroup<2>* groups, int count, const std::uint8_t* line0,
                            const std::uint8_t* line1, const float* weights, const float* complements, float b,
                            float nb, std::uint8_t* o) {
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    const auto bv = IO::splat(b), nbv = IO::splat(nb);
    const auto zero = IO::splat(0.0f), half = IO::splat(0.5f), top = IO::splat(255.0f);
    for (int g = 0; g < count; ++g) {
        if (!groups[g].ok)
            continue;
        const int x = g * kLineGroup;
        const auto a = IO::template load<float>(weights + x);
        const auto na = IO::template load<float>(complements + x);
        const auto w00 = nbv * na, w01 = nbv * a, w10 = na * bv, w11 = a * bv;
        const LineGroup<2>& lg = groups[g];
        const auto s00 = pickBytes(L{}, line0, lg.windows, lg.picks[0]);
        const auto s01 = pickBytes(L{}, line0, lg.windows, lg.picks[1]);
        const auto s10 = pickBytes(L{}, line1, lg.windows, lg.picks[0]);
        const auto s11 = pickBytes(L{}, line1, lg.windows, lg.picks[1]);
        const auto v = ((s00 * w00 + s01 * w01) + s10 * w10) + s11 * w11;
        // MAXPS answers its second operand, 0, for NaN.
        IO::store(o + x, truncBytes(L{}, min(max(v + half, zero), top)));
    }
}

using LinearLinesFn = void (*)(const LineGroup<2>*, int, const std::uint8_t*, const std::uint8_t*, const float*,
                               const float*, float, float, std::uint8_t*);

ZELVO_AVX2_ENTRY void linearLinesAvx2(const LineGroup<2>* groups, int count, const std::uint8_t* line0,
                                      const std::uint8_t* line1, const float* weights, const float* complements,
                                      float b, float nb, std::uint8_t* o) {
    linearLinesTerm<Kit::Avx2Lanes>(groups, count, line0, line1, weights, complements, b, nb, o);
}

// Only the AVX2 level picks bytes in one shuffle; below it the lines gain
// nothing over the per-tile tables.
LinearLinesFn linearLinesKernel() {
    static const Kit::KernelChoice<LinearLinesFn> choice{{Kit::kAvx2, &linearLinesAvx2}, {0, nullptr}};
    return choice.get();
}

// What method 3 takes once for a destination tile column: the source
// places and weights of its columns and the groups that read lines, the same
// for every tile of the column (its region has the same columns), with what
// it was made for.
struct LinearSetup {
    LinearColumn cols[Kit::kTileSide];
    // The columns' weights and 1 - weights, for loads as lanes.
    alignas(16) float weights[Kit::kTileSide], complements[Kit::kTileSide];
    LineGroup<2> groups[kLineGroups];
    int groupCount = 0;
    bool anyGroup = false;
    int left = 0, right = 0, regionLeft = 0, regionWidth = -1;
};

// The setup of destination tile t's column from setups (one per tile column
// of D', made when first met); copied: the region is read through a copy;
// lanes: the groups may read lines.
[[gnu::noinline]] const LinearSetup& linearSetupOf(std::vector<LinearSetup>& setups,
                                                   const InterpolationFrame<LinearTap>& f, const IRect& t,
                                                   const IRect& r, bool copied, bool lanes) {
    const std::size_t n = std::size_t(Kit::tileOf(t.left) - Kit::tileOf(f.clipDst.left));
    // Every tile column's at once: growing one by one would move the setups
    // made so far each time the room runs out.
    if (setups.empty())
        setups.resize(std::size_t(Kit::tileOf(f.clipDst.right - 1) - Kit::tileOf(f.clipDst.left) + 1));
    LinearSetup& u = setups[n];
    if (u.left == t.left && u.right == t.right && u.regionLeft == r.left && u.regionWidth == r.width())
        return u;
    u.left = t.left;
    u.right = t.right;
    u.regionLeft = r.left;
    u.regionWidth = r.width();
    // The region columns of each column's two taps, for the lines.
    std::int32_t taps[2][Kit::kTileSide];
    bool tileLast = !f.sourceInside;
    for (int x = t.left; x < t.right; ++x)
        tileLast = tileLast || f.columnTap(x).last != 0;
    for (int x = t.left; x < t.right; ++x) {
        const LinearTap& tap = f.columnTap(x);
        const std::int64_t c0 = std::int64_t(tap.first) + f.s.left - r.left;
        LinearColumn& c = u.cols[x - t.left];
        c.a = tap.fraction;
        u.weights[x - t.left] = tap.fraction;
        u.complements[x - t.left] = 1.0f - tap.fraction;
        c.write = true;
        std::int64_t i0 = c0, i1 = c0 + 1;
        if (tileLast) {
            c.write = r.left + c0 + 1 >= f.clipSrc.left && r.left + c0 < f.clipSrc.right;
            i0 = limit(c0, 0, r.width() - 1);
            i1 = limit(c0 + 1, 0, r.width() - 1);
        }
        c.pair = false;
        if (c.write) {
            c.c0 = placeIn(r, copied, int(r.left + i0));
            c.c1 = placeIn(r, copied, int(r.left + i1));
            c.pair = c.c1.tile == c.c0.tile && c.c1.offset == c.c0.offset + 1;
        }
        taps[0][x - t.left] = c.write ? std::int32_t(i0) : -1;
        taps[1][x - t.left] = c.write ? std::int32_t(i1) : -1;
    }
    u.groupCount = lanes ? t.width() / kLineGroup : 0;
    u.anyGroup = u.groupCount > 0 && pickLineGroups(u.groups, u.groupCount, taps, r.width());
    return u;
}

// Method 3's pixels of one tile.
template <class T>
struct LinearPixels {
    // The setups of the destination tile columns this work object met.
    std::vector<LinearSetup> m_setups;

    void operator()(const InterpolationFrame<LinearTap>& f, const IRect& t, const IRect& r, SourceRows<T>& source,
                    T* out) {
        using Column = LinearColumn;
        const bool vector = Kit::hasFeatures(Kit::kSse2);
        LinearLinesFn lines = nullptr;
        if constexpr (std::is_same<T, std::uint8_t>::value)
            lines = linearLinesKernel();
        const LinearSetup& u = linearSetupOf(m_setups, f, t, r, source.copied(), lines != nullptr);
        const Column* const cols = u.cols;
        const float* const weights = u.weights;
        const float* const complements = u.complements;
        const LineGroup<2>* const groups = u.groups;
        const int groupCount = u.groupCount;
        const bool anyGroup = u.anyGroup;
        for (int y = t.top; y < t.bottom; ++y) {
            const LinearTap& rt = f.rowTap(y);
            const std::int64_t sy = std::int64_t(f.s.top) + rt.first;
            if (sy < f.clipSrc.top || sy >= f.clipSrc.bottom)
                continue;
            std::int64_t r0 = sy - r.top, r1 = r0 + 1;
            if (rt.last || !f.sourceInside) {
                r0 = limit(r0, 0, r.height() - 1);
                r1 = limit(r1, 0, r.height() - 1);
            }
            const T* const* row0 = source.row(0, int(r.top + r0));
            const T* const* row1 = source.row(1, int(r.top + r1));
            if (!row0 || !row1)
                continue;
            const float b = rt.fraction;
            const float nb = 1.0f - b;
            T* o = out + Kit::elementIndex(t.left, y);
            if constexpr (std::is_same<T, std::uint8_t>::value)
                if (anyGroup)
                    lines(groups, groupCount, source.line(int(r.top + r0), row0),
                          source.line(int(r.top + r1), row1), weights, complements, b, nb, o);
            // What the lines left: groups they do not read and the row's tail.
            for (int g = 0; g <= groupCount; ++g) {
                if (g < groupCount && groups[g].ok)
                    continue;
                const int from = t.left + g * kLineGroup, to = g < groupCount ? from + kLineGroup : t.right;
                int x = from;
                if constexpr (std::is_same<T, std::uint8_t>::value)
                    if (vector)
                        x = bytesOnLanes(cols, weights, complements, t.left, from, to, row0, row1, b, nb, o);
                for (; x < to; ++x) {
                    const Column& c = cols[x - t.left];
                    if (!c.write)
                        continue;
                    const float a = c.a;
                    const float w00 = nb * (1.0f - a), w01 = nb * a, w10 = (1.0f - a) * b, w11 = a * b;
                    const T s00 = sampleAt(row0, c.c0), s01 = sampleAt(row0, c.c1), s10 = sampleAt(row1, c.c0),
                            s11 = sampleAt(row1, c.c1);
                    if constexpr (std::is_same<T, double>::value) {
                        const double v =
                            ((s00 * double(w00) + s01 * double(w01)) + s10 * double(w10)) + s11 * double(w11);
                        o[x - t.left] = Resample::limitUnit(float(v));
                    } else {
                        const float v = ((float(s00) * w00 + float(s01) * w01) + float(s10) * w10) + float(s11) * w11;
                        o[x - t.left] = Resample::toInterpolated<T>(v);
                    }
                }
            }
        }
    }
};

// The source places and weights of one tile's destination columns of
// method 4; the weights by tap, so that a run of columns loads as lanes.
struct CubicColumns {
    struct Column {
        SamplePlace c[4];
        bool write;
        bool quad;  // the four samples lie side by side in one row of one tile
    };
    Column cols[Kit::kTileSide];
    alignas(64) float weights[4][Kit::kTileSide];
};

// The bytes of one destination row of method 4 on the lanes of level L, a
// group of kStep columns at a time while all of a group's columns are
// written: the plain loop's sum, v + (s * wx) * wy over the rows and then the
// columns, started at 0, and its rounding (v + 0.5 truncated, 0 to 255, NaN 0).
// Answers the first column (from 0) left to the plain loop. With kLines the
// groups that read lines take their samples by byte picks from lines[j],
// the region's rows.
template <class L, bool kLines>
inline int cubicBytesTerm(const CubicColumns& c, int width, const std::uint8_t* const* const* rows, const float* wy,
                          const LineGroup<4>* groups, const std::uint8_t* const* lines, std::uint8_t* o) {
    // A destination row may start anywhere in its tile.
    using IO = typename L::template IO<Kit::Access::Unaligned>;
    constexpr int kStep = L::kStep;
    const auto zero = IO::splat(0.0f), half = IO::splat(0.5f), top = IO::splat(255.0f);
    int x = 0;
    for (; x + kStep <= width; x += kStep) {
        bool all = true;
        for (int k = 0; k < kStep; ++k)
            all = all && c.cols[x + k].write;
        if (!all)
            return x;
        auto v = zero;
        bool picked = false;
        if constexpr (kLines) {
            static_assert(kStep == kLineGroup, "a lane group is a line group");
            if (groups && groups[x / kLineGroup].ok) {
                const LineGroup<4>& g = groups[x / kLineGroup];
#pragma GCC unroll 1
                for (int j = 0; j < 4; ++j) {
                    const auto wyv = IO::splat(wy[j]);
                    for (int i = 0; i < 4; ++i) {
                        const auto sv = pickBytes(L{}, lines[j], g.windows, g.picks[i]);
                        const auto wxv = IO::template load<float>(c.weights[i] + x);
                        v = v + (sv * wxv) * wyv;
                    }
                }
                picked = true;
            }
        }
        for (int j = 0; j < 4 && !picked; ++j) {
            // The four samples of each column as whole numbers in floats (the
            // kit's byte loads go to the unit scale), in one 32-bit read when
            // they are neighbours in one tile.
            alignas(64) float gathered[4][kStep];
            for (int k = 0; k < kStep; ++k) {
                const CubicColumns::Column& col = c.cols[x + k];
                if (col.quad) {
                    std::uint32_t q;
                    std::memcpy(&q, rows[j][col.c[0].tile] + col.c[0].offset, 4);
                    for (int i = 0; i < 4; ++i)
                        gathered[i][k] = float((q >> (8 * i)) & 0xffu);
                } else {
                    for (int i = 0; i < 4; ++i)
                        gathered[i][k] = float(sampleAt(rows[j], col.c[i]));
                }
            }
            const auto wyv = IO::splat(wy[j]);
            for (int i = 0; i < 4; ++i) {
                const auto sv = IO::template load<float>(gathered[i]);
                const auto wxv = IO::template load<float>(c.weights[i] + x);
                v = v + (sv * wxv) * wyv;
            }
        }
        // MAXPS answers its second operand, 0, for NaN.
        IO::store(o + x, truncBytes(L{}, min(max(v + half, zero), top)));
    }
    return x;
}

using CubicBytesFn = int (*)(const CubicColumns&, int, const std::uint8_t* const* const*, const float*,
                             const LineGroup<4>*, const std::uint8_t* const*, std::uint8_t*);

// Below AVX2 the lines gain nothing over the per-tile tables: that level
// takes no groups.
int cubicBytesSse2(const CubicColumns& c, int width, const std::uint8_t* const* const* rows, const float* wy,
                   const LineGroup<4>* groups, const std::uint8_t* const* lines, std::uint8_t* o) {
    return cubicBytesTerm<Kit::Sse2Lanes, false>(c, width, rows, wy, groups, lines, o);
}

ZELVO_AVX2_ENTRY int cubicBytesAvx2(const CubicColumns& c, int width, const std::uint8_t* const* const* rows,
                                    const float* wy, const LineGroup<4>* groups, const std::uint8_t* const* lines,
                                    std::uint8_t* o) {
    return cubicBytesTerm<Kit::Avx2Lanes, true>(c, width, rows, wy, groups, lines, o);
}

struct CubicBytesKernel {
    CubicBytesFn fn;
    bool lines;  // the kernel reads the groups' lines
};

CubicBytesKernel cubicBytesKernel() {
    static const Kit::KernelChoice<CubicBytesFn> choice{
        {Kit::kAvx2, &cubicBytesAvx2}, {Kit::kSse2, &cubicBytesSse2}, {0, nullptr}};
    const CubicBytesFn fn = choice.get();
    return CubicBytesKernel{fn, fn == &cubicBytesAvx2};
}

// Method 4's pixels of one tile. Taps are always taken limited to the source
// channel: for pixels whose taps all lie inside a source rect inside the
// channel the limits change nothing.
template <class T>
struct CubicPixels {
    void operator()(const InterpolationFrame<CubicTap>& f, const IRect& t, const IRect& r, SourceRows<T>& source,
                    T* out) const {
        const int ws = f.srcGrid.width(), hs = f.srcGrid.height();
        CubicColumns columns;
        // The region columns of each column's four taps, for the lines.
        std::int32_t taps[4][Kit::kTileSide];
        for (int x = t.left; x < t.right; ++x) {
            const CubicTap& tap = f.columnTap(x);
            const std::int64_t sx = std::int64_t(f.s.left) + tap.base;
            CubicColumns::Column& c = columns.cols[x - t.left];
            c.write = sx >= f.clipSrc.left && sx < f.clipSrc.right;
            c.quad = true;
            for (int i = 0; i < 4; ++i) {
                const int at = limit(sx - 1 + i, 0, ws - 1);
                taps[i][x - t.left] = c.write ? at - r.left : -1;
                c.c[i] = source.place(at);
                columns.weights[i][x - t.left] = tap.weights[i];
                c.quad = c.quad && c.c[i].tile == c.c[0].tile && c.c[i].offset == c.c[0].offset + i;
            }
        }
        CubicBytesKernel lanes{nullptr, false};
        if constexpr (std::is_same<T, std::uint8_t>::value)
            lanes = cubicBytesKernel();
        LineGroup<4> groups[kLineGroups];
        const int groupCount = lanes.lines ? t.width() / kLineGroup : 0;
        const bool anyGroup = groupCount > 0 && pickLineGroups(groups, groupCount, taps, r.width());
        for (int y = t.top; y < t.bottom; ++y) {
            const CubicTap& rt = f.rowTap(y);
            const std::int64_t sy = std::int64_t(f.s.top) + rt.base;
            if (sy < f.clipSrc.top || sy >= f.clipSrc.bottom)
                continue;
            const T* const* rows[4];
            const T* lines[4] = {};
            bool ok = true;
            for (int j = 0; j < 4; ++j) {
                const int y = limit(sy - 1 + j, 0, hs - 1);
                rows[j] = source.row(j, y);
                ok = ok && rows[j];
                if (anyGroup && rows[j])
                    lines[j] = source.line(y, rows[j]);
            }
            if (!ok)
                continue;
            const float* wy = rt.weights;
            T* o = out + Kit::elementIndex(t.left, y);
            int x = t.left;
            if constexpr (std::is_same<T, std::uint8_t>::value)
                if (lanes.fn)
                    x += lanes.fn(columns, t.width(), rows, wy, anyGroup ? groups : nullptr, lines, o);
            for (; x < t.right; ++x) {
                const CubicColumns::Column& c = columns.cols[x - t.left];
                if (!c.write)
                    continue;
                const float* wx = f.columnTap(x).weights;
                if constexpr (std::is_same<T, double>::value) {
                    float v = 0.0f;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i)
                            v = float(double(v) + (sampleAt(rows[j], c.c[i]) * double(wx[i])) * double(wy[j]));
                    o[x - t.left] = Resample::limitUnit(v);
                } else {
                    float v = 0.0f;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i)
                            v = v + (float(sampleAt(rows[j], c.c[i])) * wx[i]) * wy[j];
                    o[x - t.left] = Resample::toInterpolated<T>(v);
                }
            }
        }
    }
};

template <class Tap, template <class> class Pixels, class MakeTap>
bool interpolate(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                 ProgressData* progress, std::uint32_t maxThreads, const char* name, int margin, MakeTap&& makeTap) {
    if (!Resample::checkTypes(dst, src, name))
        return false;
    if (dstRect.isEmpty() || srcRect.isEmpty())
        return true;
    InterpolationFrame<Tap> f;
    f.src = &src;
    f.dst = &dst;
    f.srcGrid = src.grid();
    f.dstGrid = dst.grid();
    f.d = dstRect;
    f.s = srcRect;
    f.clipDst = dstRect.intersected(f.dstGrid.bounds());
    f.clipSrc = srcRect.intersected(f.srcGrid.bounds());
    f.sourceInside = f.srcGrid.bounds().contains(srcRect);
    f.margin = margin;
    if (f.clipDst.isEmpty())
        return true;
    const std::int64_t sw = std::int64_t(srcRect.right) - srcRect.left, sh = std::int64_t(srcRect.bottom) - srcRect.top;
    const std::int64_t dw = std::int64_t(dstRect.right) - dstRect.left, dh = std::int64_t(dstRect.bottom) - dstRect.top;
    const Rect64 foot = f.footprintOf(f.clipDst);
    f.reach = Rect64{foot.left - margin, foot.top - margin, foot.right + margin, foot.bottom + margin}.clippedTo(
        f.srcGrid.bounds());
    buildTaps(f.columns, f.clipDst.left, f.clipDst.right, dstRect.left, dw, sw, makeTap);
    buildTaps(f.rows, f.clipDst.top, f.clipDst.bottom, dstRect.top, dh, sh, makeTap);

    ProgressStage stage(progress);
    Resample::setStageTotal(progress, std::int64_t(f.clipDst.width()) * f.clipDst.height());
    bool ok = true;
    Kit::withType<Kit::TypeSet::Samples>(src.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        ok = Resample::walkTileBands(f.dstGrid, f.clipDst, f.dstGrid.spanOf(f.clipDst), 1, progress, maxThreads, [&] {
            return InterpolationWork<T, Tap, Pixels<T>>(f, Pixels<T>{});
        });
    });
    return ok;
}

} // namespace

bool Resample::bilinearCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                              ProgressData* progress, std::uint32_t maxThreads) {
    return interpolate<LinearTap, LinearPixels>(dst, src, dstRect, srcRect, progress, maxThreads, "rescaleMethod3", 1,
                                                linearTap);
}

bool Resample::bicubicCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                             ProgressData* progress, std::uint32_t maxThreads) {
    return interpolate<CubicTap, CubicPixels>(dst, src, dstRect, srcRect, progress, maxThreads, "rescaleMethod4", 2,
                                              cubicTap);
}

} // namespace DataStorage
} // namespace Zelvo
