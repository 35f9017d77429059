// Scaling methods 3 (bilinear) and 4 (cubic convolution): taps once per
// destination column and row, then per destination tile one read of the
// source region it needs and one pass over its pixels.

#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "pixel/base/CpuFeatures.h"

#include <emmintrin.h>

#include <cstring>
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

// The tile loop both methods share: the footprint, the uniform shortcut, the
// region read; pixels(t, R, buffer, writer) computes the tile's pixels.
template <class T, class Tap, class Pixels>
class InterpolationWork {
public:
    InterpolationWork(const InterpolationFrame<Tap>& f, Pixels pixels)
        : m_f(f), m_pixels(pixels), m_reader(f.src), m_writer(f.dst) {}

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
        m_buffer.resize(std::size_t(r.width()) * std::size_t(r.height()));
        Resample::readRegion(*m_f.src, r, m_buffer.data(), m_reader);
        // The source is read before the destination tile is opened: one channel
        // may be both, with disjoint rects.
        m_writer.switchTo(piece.number);
        m_pixels(m_f, t, r, m_buffer.data(), m_writer.template pixels<T>());
        m_writer.release();
        return areaOf(t);
    }

private:
    const InterpolationFrame<Tap>& m_f;
    Pixels m_pixels;
    DataChannel::TileReadOnly m_reader;
    DataChannel::TileReadWrite m_writer;
    std::vector<T> m_buffer;
};

inline int limit(std::int64_t v, int lo, int hi) { return int(std::max<std::int64_t>(lo, std::min<std::int64_t>(v, hi))); }

// The source columns and weight of one destination column of method 3.
struct LinearColumn {
    int c0, c1;
    float a;
    bool write;
};

// The bytes of one destination row of method 3, four at a time while all
// four columns are written: the plain loop's weights, its sum in its order
// and its rounding (v + 0.5 truncated, 0 to 255, NaN 0) on SSE2 lanes.
// Answers the first column left to the plain loop.
int bytesOnLanes(const LinearColumn* cols, const IRect& t, const std::uint8_t* row0, const std::uint8_t* row1,
                 float b, float nb, std::uint8_t* o) {
    const __m128 bv = _mm_set1_ps(b), nbv = _mm_set1_ps(nb), one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f),
                 top = _mm_set1_ps(255.0f);
    int x = t.left;
    for (; x + 4 <= t.right; x += 4) {
        const LinearColumn* g = cols + (x - t.left);
        if (!(g[0].write && g[1].write && g[2].write && g[3].write))
            return x;
        const __m128 a = _mm_setr_ps(g[0].a, g[1].a, g[2].a, g[3].a);
        const __m128 na = _mm_sub_ps(one, a);
        const __m128 w00 = _mm_mul_ps(nbv, na), w01 = _mm_mul_ps(nbv, a), w10 = _mm_mul_ps(na, bv),
                     w11 = _mm_mul_ps(a, bv);
        const auto samples = [&](const std::uint8_t* row, int LinearColumn::*c) {
            return _mm_cvtepi32_ps(_mm_setr_epi32(row[g[0].*c], row[g[1].*c], row[g[2].*c], row[g[3].*c]));
        };
        const __m128 v = _mm_add_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(samples(row0, &LinearColumn::c0), w00),
                                  _mm_mul_ps(samples(row0, &LinearColumn::c1), w01)),
                       _mm_mul_ps(samples(row1, &LinearColumn::c0), w10)),
            _mm_mul_ps(samples(row1, &LinearColumn::c1), w11));
        // MAXPS answers its second operand, 0, for NaN.
        const __m128i i = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_add_ps(v, half), _mm_setzero_ps()), top));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(i, i), _mm_setzero_si128());
        const int packed = _mm_cvtsi128_si32(bytes);
        std::memcpy(o + (x - t.left), &packed, 4);
    }
    return x;
}

// Method 3's pixels of one tile.
template <class T>
struct LinearPixels {
    void operator()(const InterpolationFrame<LinearTap>& f, const IRect& t, const IRect& r, const T* buf, T* out) const {
        using Column = LinearColumn;
        Column cols[Kit::kTileSide];
        const bool vector = Kit::hasFeatures(Kit::kSse2);
        bool tileLast = !f.sourceInside;
        for (int x = t.left; x < t.right; ++x)
            tileLast = tileLast || f.columnTap(x).last != 0;
        for (int x = t.left; x < t.right; ++x) {
            const LinearTap& tap = f.columnTap(x);
            const std::int64_t c0 = std::int64_t(tap.first) + f.s.left - r.left;
            Column& c = cols[x - t.left];
            c.a = tap.fraction;
            c.write = true;
            c.c0 = int(c0);
            c.c1 = int(c0 + 1);
            if (tileLast) {
                c.write = r.left + c0 + 1 >= f.clipSrc.left && r.left + c0 < f.clipSrc.right;
                c.c0 = limit(c0, 0, r.width() - 1);
                c.c1 = limit(c0 + 1, 0, r.width() - 1);
            }
        }
        const int rw = r.width();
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
            const T* row0 = buf + std::size_t(r0) * std::size_t(rw);
            const T* row1 = buf + std::size_t(r1) * std::size_t(rw);
            const float b = rt.fraction;
            const float nb = 1.0f - b;
            T* o = out + Kit::elementIndex(t.left, y);
            int x = t.left;
            if constexpr (std::is_same<T, std::uint8_t>::value)
                if (vector)
                    x = bytesOnLanes(cols, t, row0, row1, b, nb, o);
            for (; x < t.right; ++x) {
                const Column& c = cols[x - t.left];
                if (!c.write)
                    continue;
                const float a = c.a;
                const float w00 = nb * (1.0f - a), w01 = nb * a, w10 = (1.0f - a) * b, w11 = a * b;
                if constexpr (std::is_same<T, double>::value) {
                    const double v = ((row0[c.c0] * double(w00) + row0[c.c1] * double(w01)) + row1[c.c0] * double(w10)) +
                                     row1[c.c1] * double(w11);
                    o[x - t.left] = Resample::limitUnit(float(v));
                } else {
                    const float v = ((float(row0[c.c0]) * w00 + float(row0[c.c1]) * w01) + float(row1[c.c0]) * w10) +
                                    float(row1[c.c1]) * w11;
                    o[x - t.left] = Resample::toInterpolated<T>(v);
                }
            }
        }
    }
};

// Method 4's pixels of one tile. Taps are always taken limited to the source
// channel: for pixels whose taps all lie inside a source rect inside the
// channel the limits change nothing.
template <class T>
struct CubicPixels {
    void operator()(const InterpolationFrame<CubicTap>& f, const IRect& t, const IRect& r, const T* buf, T* out) const {
        const int ws = f.srcGrid.width(), hs = f.srcGrid.height();
        struct Column {
            int c[4];
            bool write;
        };
        Column cols[Kit::kTileSide];
        for (int x = t.left; x < t.right; ++x) {
            const CubicTap& tap = f.columnTap(x);
            const std::int64_t sx = std::int64_t(f.s.left) + tap.base;
            Column& c = cols[x - t.left];
            c.write = sx >= f.clipSrc.left && sx < f.clipSrc.right;
            for (int i = 0; i < 4; ++i)
                c.c[i] = limit(sx - 1 + i, 0, ws - 1) - r.left;
        }
        const std::size_t rw = std::size_t(r.width());
        for (int y = t.top; y < t.bottom; ++y) {
            const CubicTap& rt = f.rowTap(y);
            const std::int64_t sy = std::int64_t(f.s.top) + rt.base;
            if (sy < f.clipSrc.top || sy >= f.clipSrc.bottom)
                continue;
            const T* rows[4];
            for (int j = 0; j < 4; ++j)
                rows[j] = buf + std::size_t(limit(sy - 1 + j, 0, hs - 1) - r.top) * rw;
            const float* wy = rt.weights;
            T* o = out + Kit::elementIndex(t.left, y);
            for (int x = t.left; x < t.right; ++x) {
                const Column& c = cols[x - t.left];
                if (!c.write)
                    continue;
                const float* wx = f.columnTap(x).weights;
                if constexpr (std::is_same<T, double>::value) {
                    float v = 0.0f;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i)
                            v = float(double(v) + (rows[j][c.c[i]] * double(wx[i])) * double(wy[j]));
                    o[x - t.left] = Resample::limitUnit(v);
                } else {
                    float v = 0.0f;
                    for (int j = 0; j < 4; ++j)
                        for (int i = 0; i < 4; ++i)
                            v = v + (float(rows[j][c.c[i]]) * wx[i]) * wy[j];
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
