#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "base/Logging.h"
#include "base/RawIntLanes.h"
#include "base/RowCopy.h"
#include "base/Rounding.h"
#include "base/SampleGroup.h"

#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace Zelvo {
namespace DataStorage {

// ---------------------------------------------------------------------------
// Shared pieces

namespace Resample {

bool checkTypes(const DataChannel& dst, const DataChannel& src, const char* method) {
    if (!isArithmeticType(src.type())) {
        qCWarning(lcDataStorage(), "%s: source pixel type %d cannot be resampled", method, int(src.type()));
        return false;
    }
    if (dst.type() != src.type()) {
        qCWarning(lcDataStorage(), "%s: destination pixel type %d differs from source type %d", method,
                  int(dst.type()), int(src.type()));
        return false;
    }
    return true;
}

void readRegion(const DataChannel& channel, const IRect& r, void* buffer, DataChannel::TileReadOnly& reader) {
    const std::size_t es = channel.elementSize();
    const std::size_t pitch = std::size_t(r.width()) * es;
    auto* base = static_cast<unsigned char*>(buffer);
    channel.grid().forEachPiece(r, [&](const Kit::TilePiece& piece) {
        reader.switchTo(piece.number);
        const auto* from = static_cast<const unsigned char*>(reader.data()) + piece.index * es;
        unsigned char* to = base + std::size_t(piece.rect.top - r.top) * pitch + std::size_t(piece.rect.left - r.left) * es;
        const std::size_t bytes = std::size_t(piece.rect.width()) * es;
        for (int y = 0; y < piece.rect.height(); ++y)
            std::memcpy(to + std::size_t(y) * pitch, from + std::size_t(y) * Kit::kTileSide * es, bytes);
    });
}

} // namespace Resample

namespace {

using Resample::areaOf;
using Resample::setStageTotal;
using Resample::walkTileBands;

// ---------------------------------------------------------------------------
// Methods 0 and 1: 2:1 reductions

// Method 1's view of a sample: truncated toward zero to 64 bits by the
// processor's conversion (NaN and values out of range give the "integer
// indefinite", whose low 32 bits are 0), of which the low 32 bits count.
inline std::uint32_t pickBits(std::uint8_t v) { return v; }
inline std::uint32_t pickBits(std::uint16_t v) { return v; }
inline std::uint32_t pickBits(float v) { return std::uint32_t(Kit::truncateToInt64(v)); }
inline std::uint32_t pickBits(double v) { return std::uint32_t(Kit::truncateToInt64(v)); }

template <class T>
struct MeanReduce {
    // a, b top row; c, d bottom row.
    static T block(T a, T b, T c, T d) {
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            return (((a + b) + c) + d) * T(0.25);
        else
            return T((std::uint32_t(a) + b + c + d + 2u) >> 2);
    }
    static T pair(T a, T b) {
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            return (a + b) * T(0.5);
        else
            return T((std::uint32_t(a) + b + 1u) >> 1);
    }
};

template <class T>
struct PickReduce {
    static T block(T a, T b, T c, T d) {
        const T s[4] = {a, b, c, d};
        const std::uint32_t bits = pickBits(a) ^ pickBits(b) ^ pickBits(c) ^ pickBits(d);
        return s[((bits >> 16) & 3u) ^ 1u];
    }
    // a is the upper (left) sample, b the lower (right) one.
    static T pair(T a, T b) { return ((pickBits(a) ^ pickBits(b)) >> 16) & 1u ? a : b; }
};

// Means of 2 x 2 blocks of bytes on the kit's 16-byte groups: outputs
// o[0 .. count - 1] from bytes 0 .. 2 * count - 1 of rows r0 and r1. The
// even and odd bytes of both rows are summed in 16-bit lanes, 2 added and the
// sum shifted by 2: the integer (a + b + c + d + 2) >> 2 of the plain loop.
// Answers how many outputs it wrote (a multiple of 16); the plain loop does
// the rest.
int meanBlocksU8(const std::uint8_t* r0, const std::uint8_t* r1, std::uint8_t* o, int count) {
    using R = Kit::RawIntSse2;
    const R::Vec low = R::set16(0xff), two = R::set16(2);
    const auto pairs = [&](R::Vec v) { return R::add16(R::bitAnd(v, low), R::shr16(v, 8)); };
    int i = 0;
    for (; i + Kit::kGroupSize <= count; i += Kit::kGroupSize) {
        Kit::Group16<std::uint8_t> top0, top1, bottom0, bottom1;
        Kit::load(top0, r0 + 2 * i);
        Kit::load(top1, r0 + 2 * i + Kit::kGroupSize);
        Kit::load(bottom0, r1 + 2 * i);
        Kit::load(bottom1, r1 + 2 * i + Kit::kGroupSize);
        const R::Vec first = R::add16(pairs(top0.v), pairs(bottom0.v));
        const R::Vec second = R::add16(pairs(top1.v), pairs(bottom1.v));
        Kit::store(o + i, Kit::Group16<std::uint8_t>{
                              R::packBytes16(R::shr16(R::add16(first, two), 2), R::shr16(R::add16(second, two), 2))});
    }
    return i;
}

// The same for 16-bit samples, eight outputs at a time: the pairs of each
// row summed in 32-bit lanes, 2 added and the sum shifted by 2, which is at
// most 65535; the lanes are packed to 16 bits with signed saturation about
// 32768, which keeps every value.
int meanBlocksU16(const std::uint16_t* r0, const std::uint16_t* r1, std::uint16_t* o, int count) {
    using R = Kit::RawIntSse2;
    const R::Vec low = R::set32(0xffff), two = R::set32(2), middle = R::set32(32768), flip = R::set16(-32768);
    const auto pairs = [&](R::Vec v) { return R::add32(R::bitAnd(v, low), R::shr32(v, 16)); };
    const auto means = [&](const std::uint16_t* a, const std::uint16_t* b) {
        return R::sub32(R::shr32(R::add32(R::add32(pairs(R::load(a)), pairs(R::load(b))), two), 2), middle);
    };
    int i = 0;
    for (; i + 8 <= count; i += 8)
        R::store(o + i,
                 R::bitXor(R::packs32(means(r0 + 2 * i, r1 + 2 * i), means(r0 + 2 * i + 8, r1 + 2 * i + 8)), flip));
    return i;
}

struct HalveFrame {
    const DataChannel* src;
    DataChannel* dst;
    Kit::TileGrid srcGrid;
    Kit::TileGrid dstGrid;
    int spanRight;  // the tile column past the walked source tiles
};

// Tiles are blocks of their own in memory, where the processor's own
// prefetch starts afresh: the next tile of the row (a band's next piece, up
// to the tile column spanRight) is asked for while this one is reduced. One
// copy serves every type and reduction.
__attribute__((noinline)) void askForNextTile(DataChannel::TileReadOnly& ahead, const Kit::TilePiece& piece, int spanRight,
                    std::size_t tileBytes) {
    if (Kit::tileOf(piece.rect.left) + 1 >= spanRight)
        return;
    ahead.switchTo(piece.number + 1);
    if (ahead.hasTile() && ahead.tile()->storedUniformState() != Tile::kUniform)
        Kit::prefetchBytes(ahead.data(), tileBytes);
}

template <class T, class Reduce>
class HalveWork {
public:
    explicit HalveWork(const HalveFrame& f) : m_f(f), m_reader(f.src), m_ahead(f.src), m_writer(f.dst) {}

    int operator()(const Kit::TilePiece& piece) {
        const IRect& p = piece.rect;
        const IRect d = IRect(p.left / 2, p.top / 2, (p.right + 1) / 2, (p.bottom + 1) / 2)
                            .intersected(m_f.dstGrid.bounds());
        if (d.isEmpty())
            return 1;
        const std::uint32_t dstTile = m_f.dstGrid.tileNumber(Kit::tileOf(d.left), Kit::tileOf(d.top));
        // The reader resolves an unchecked tile as it takes it, so its state
        // is the channel's answer without a round-trip of the channel lock,
        // which the threads of all bands would otherwise take for each tile.
        m_reader.switchTo(piece.number);
        const Tile* tile = m_reader.tile();
        if (!tile)
            return 1;
        if (tile->storedUniformState() == Tile::kUniform) {
            T value;
            m_reader.uniformValue(&value);
            m_writer.switchTo(dstTile);
            T* out = m_writer.pixels<T>();
            for (int y = d.top; y < d.bottom; ++y)
                std::fill_n(out + Kit::elementIndex(d.left, y), d.width(), value);
            return 1;
        }
        m_writer.switchTo(dstTile);
        const T* s = m_reader.pixels<T>();
        T* out = m_writer.pixels<T>();
        askForNextTile(m_ahead, piece, m_f.spanRight, std::size_t(Tile::kElements) * sizeof(T));
        // Destination columns whose two source columns both lie in the piece.
        const int fullLeft = std::max(d.left, (p.left + 1) / 2);
        const int fullRight = std::max(fullLeft, std::min(d.right, p.right / 2));
        for (int dy = d.top; dy < d.bottom; ++dy) {
            const int y0 = std::max(2 * dy, p.top);
            const bool twoRows = 2 * dy + 1 < p.bottom && 2 * dy >= p.top;
            const T* r0 = s + Kit::elementIndex(0, y0);
            const T* r1 = r0 + Kit::kTileSide;
            T* o = out + Kit::elementIndex(0, dy);
            for (int dx = d.left; dx < d.right; ++dx) {
                if (dx == fullLeft && dx < fullRight) {
                    // The columns with both samples in the piece.
                    if (twoRows) {
                        if constexpr (std::is_same<Reduce, MeanReduce<std::uint8_t>>::value) {
                            const int x = (2 * dx) & (Kit::kTileSide - 1);
                            dx += meanBlocksU8(r0 + x, r1 + x, o + (dx & (Kit::kTileSide - 1)), fullRight - dx);
                        }
                        if constexpr (std::is_same<Reduce, MeanReduce<std::uint16_t>>::value) {
                            const int x = (2 * dx) & (Kit::kTileSide - 1);
                            dx += meanBlocksU16(r0 + x, r1 + x, o + (dx & (Kit::kTileSide - 1)), fullRight - dx);
                        }
                        for (; dx < fullRight; ++dx) {
                            const int x = (2 * dx) & (Kit::kTileSide - 1);
                            o[dx & (Kit::kTileSide - 1)] = Reduce::block(r0[x], r0[x + 1], r1[x], r1[x + 1]);
                        }
                    } else
                        for (; dx < fullRight; ++dx) {
                            const int x = (2 * dx) & (Kit::kTileSide - 1);
                            o[dx & (Kit::kTileSide - 1)] = Reduce::pair(r0[x], r0[x + 1]);
                        }
                    if (dx >= d.right)
                        break;
                }
                const int x0 = std::max(2 * dx, p.left);
                const bool twoColumns = 2 * dx + 1 < p.right && 2 * dx >= p.left;
                const int x = x0 & (Kit::kTileSide - 1);
                T v;
                if (twoRows && twoColumns)
                    v = Reduce::block(r0[x], r0[x + 1], r1[x], r1[x + 1]);
                else if (twoRows)
                    v = Reduce::pair(r0[x], r1[x]);
                else if (twoColumns)
                    v = Reduce::pair(r0[x], r0[x + 1]);
                else
                    v = r0[x];
                o[dx & (Kit::kTileSide - 1)] = v;
            }
        }
        return 1;
    }

private:
    const HalveFrame& m_f;
    DataChannel::TileReadOnly m_reader;
    DataChannel::TileReadOnly m_ahead;
    DataChannel::TileReadWrite m_writer;
};

template <template <class> class Reduce>
bool halve(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
           ProgressData* progress, std::uint32_t maxThreads, const char* name) {
    const IRect half(srcRect.left / 2, srcRect.top / 2, int((std::int64_t(srcRect.right) + 1) / 2),
                     int((std::int64_t(srcRect.bottom) + 1) / 2));
    if (dstRect != half) {
        qCWarning(lcDataStorage(), "%s: destination rect (%d, %d, %d, %d) is not the half of the source rect", name,
                  dstRect.left, dstRect.top, dstRect.right, dstRect.bottom);
        return false;
    }
    if (!Resample::checkTypes(dst, src, name))
        return false;
    ProgressStage stage(progress);
    const Kit::TileGrid srcGrid = src.grid();
    // Only the source tiles inside the source channel are visited.
    const IRect clipped = srcRect.intersected(srcGrid.bounds());
    const Kit::TileSpan span = srcGrid.spanOf(srcRect);
    const HalveFrame frame{&src, &dst, srcGrid, dst.grid(), span.tx1};
    setStageTotal(progress, span.count());
    bool ok = true;
    Kit::withType<Kit::TypeSet::Samples>(src.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        // Source tile rows 2k and 2k + 1 write destination tile row k: a band of
        // row pairs is the only writer of its destination tiles.
        ok = walkTileBands(frame.srcGrid, clipped, span, 2, progress, maxThreads,
                           [&] { return HalveWork<T, Reduce<T>>(frame); });
    });
    return ok;
}

// ---------------------------------------------------------------------------
// Method 2: nearest neighbour

// Source position of destination position i (counted from the destination
// rect's start): the pixel-centre mapping rounded half away from zero, in
// single precision.
inline std::int64_t nearestOffset(std::int64_t i, float scale) {
    const float v = (float(i) + 0.5f) * scale - 0.5f;
    const float r = v >= 0.0f ? v + 0.5f : v - 0.5f;
    return std::int64_t(r);
}

struct Rect64 {
    std::int64_t left, top, right, bottom;
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool inside(const IRect& r) const { return left >= r.left && top >= r.top && right <= r.right && bottom <= r.bottom; }
    IRect clippedTo(const IRect& r) const {
        return IRect(int(std::max<std::int64_t>(left, r.left)), int(std::max<std::int64_t>(top, r.top)),
                     int(std::min<std::int64_t>(right, r.right)), int(std::min<std::int64_t>(bottom, r.bottom)));
    }
};

// The footprint of destination piece t: the source pixels its positions map
// into, in 64 bits (products of a rect's width by an offset pass 32 bits).
inline Rect64 footprintOf(const IRect& t, const IRect& d, const IRect& s) {
    const std::int64_t sw = std::int64_t(s.right) - s.left, sh = std::int64_t(s.bottom) - s.top;
    const std::int64_t dw = std::int64_t(d.right) - d.left, dh = std::int64_t(d.bottom) - d.top;
    return Rect64{s.left + ((std::int64_t(t.left) - d.left) * sw) / dw,
                  s.top + ((std::int64_t(t.top) - d.top) * sh) / dh,
                  s.left + ((std::int64_t(t.right) - d.left) * sw + dw - 1) / dw,
                  s.top + ((std::int64_t(t.bottom) - d.top) * sh + dh - 1) / dh};
}

struct NearestFrame {
    const DataChannel* src;
    DataChannel* dst;
    Kit::TileGrid srcGrid;
    Kit::TileGrid dstGrid;
    IRect d, s;        // the rects as passed
    IRect clipSrc;     // s inside the source channel
    float scaleX, scaleY;

    int column(int x) const {
        return Kit::clampToInt(s.left + nearestOffset(std::int64_t(x) - d.left, scaleX));
    }
    int row(int y) const { return Kit::clampToInt(s.top + nearestOffset(std::int64_t(y) - d.top, scaleY)); }
};

template <class T>
class NearestWork {
public:
    explicit NearestWork(const NearestFrame& f) : m_f(f), m_reader(f.src), m_writer(f.dst, DataChannel::kNoTile, DataChannel::kFullCheck) {}

    int operator()(const Kit::TilePiece& piece) {
        const IRect& t = piece.rect;
        const Rect64 foot = footprintOf(t, m_f.d, m_f.s);
        if (foot.isEmpty() || foot.clippedTo(m_f.srcGrid.bounds()).isEmpty())
            return areaOf(t);
        if (foot.inside(m_f.srcGrid.bounds())) {
            T value;
            if (m_f.src->isUniform(IRect(int(foot.left), int(foot.top), int(foot.right), int(foot.bottom)), &value)) {
                m_writer.release();
                m_f.dst->fill(t, &value);
                return areaOf(t);
            }
        }
        m_writer.switchTo(piece.number);
        T* out = m_writer.pixels<T>();
        int cols[Kit::kTileSide];
        const int w = t.width();
        for (int i = 0; i < w; ++i)
            cols[i] = m_f.column(t.left + i);
        const IRect& cs = m_f.clipSrc;
        const bool oneSourceTile = Kit::tileOf(cols[0]) == Kit::tileOf(cols[w - 1]) && cols[0] >= cs.left &&
                                   cols[w - 1] < cs.right;
        for (int y = t.top; y < t.bottom; ++y) {
            const int sy = m_f.row(y);
            if (sy < cs.top || sy >= cs.bottom)
                continue;
            T* o = out + Kit::elementIndex(t.left, y);
            if (oneSourceTile) {
                m_reader.switchTo(m_f.srcGrid.tileNumber(Kit::tileOf(cols[0]), Kit::tileOf(sy)));
                const T* r = m_reader.pixels<T>() + Kit::elementIndex(0, sy);
                for (int i = 0; i < w; ++i)
                    o[i] = r[cols[i] & (Kit::kTileSide - 1)];
                continue;
            }
            for (int i = 0; i < w; ++i) {
                const int sx = cols[i];
                if (sx < cs.left || sx >= cs.right)
                    continue;
                m_reader.switchTo(m_f.srcGrid.tileNumber(Kit::tileOf(sx), Kit::tileOf(sy)));
                o[i] = m_reader.pixels<T>()[Kit::elementIndex(sx, sy)];
            }
        }
        return areaOf(t);
    }

private:
    const NearestFrame& m_f;
    DataChannel::TileReadOnly m_reader;
    DataChannel::TileReadWrite m_writer;
};

bool nearest(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
             ProgressData* progress, std::uint32_t maxThreads) {
    if (!Resample::checkTypes(dst, src, "rescaleMethod2"))
        return false;
    if (dstRect.isEmpty() || srcRect.isEmpty())
        return true;
    NearestFrame frame{&src, &dst, src.grid(), dst.grid(), dstRect, srcRect, IRect(), 0.0f, 0.0f};
    frame.clipSrc = srcRect.intersected(frame.srcGrid.bounds());
    frame.scaleX = float(std::int64_t(srcRect.right) - srcRect.left) / float(std::int64_t(dstRect.right) - dstRect.left);
    frame.scaleY = float(std::int64_t(srcRect.bottom) - srcRect.top) / float(std::int64_t(dstRect.bottom) - dstRect.top);
    const IRect clipDst = dstRect.intersected(frame.dstGrid.bounds());
    ProgressStage stage(progress);
    setStageTotal(progress, clipDst.isEmpty() ? 0 : std::int64_t(clipDst.width()) * clipDst.height());
    if (clipDst.isEmpty() || frame.clipSrc.isEmpty())
        return true;
    bool ok = true;
    Kit::withType<Kit::TypeSet::Samples>(src.type(), [&](auto tag) {
        using T = typename decltype(tag)::Type;
        ok = walkTileBands(frame.dstGrid, clipDst, frame.dstGrid.spanOf(clipDst), 1, progress, maxThreads,
                           [&] { return NearestWork<T>(frame); });
    });
    return ok;
}

} // namespace

bool Resample::nearestCapped(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                             ProgressData* progress, std::uint32_t maxThreads) {
    return nearest(dst, src, dstRect, srcRect, progress, maxThreads);
}

bool rescaleMethod0(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return halve<MeanReduce>(dst, src, dstRect, srcRect, progress, 1, "rescaleMethod0");
}

bool rescaleMethod1(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return halve<PickReduce>(dst, src, dstRect, srcRect, progress, 1, "rescaleMethod1");
}

bool rescaleMethod2(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return nearest(dst, src, dstRect, srcRect, progress, 1);
}

bool rescaleMethod3(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return Resample::bilinearCapped(dst, src, dstRect, srcRect, progress, 1);
}

bool rescaleMethod4(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return Resample::bicubicCapped(dst, src, dstRect, srcRect, progress, 1);
}

bool rescaleMethod5(DataChannel& dst, const DataChannel& src, const IRect& dstRect, const IRect& srcRect,
                    ProgressData* progress) {
    return Resample::boxCapped(dst, src, dstRect, srcRect, progress, 1);
}

// ---------------------------------------------------------------------------
// The entry

bool rescaleCapped(ScalingMethod method, DataChannel& dst, const DataChannel& src, const IRect& dstRect,
                   const IRect& srcRect, ProgressData* progress, std::uint32_t maxThreads) {
    if (dstRect.isEmpty() || dstRect.intersected(dst.rect()).isEmpty())
        return true;
    if (srcRect.isEmpty() || srcRect.intersected(src.rect()).isEmpty())
        return true;
    if (&dst == &src) {
        if (dstRect.intersects(srcRect)) {
            qCWarning(lcDataStorage(), "rescale: overlapping rects of one channel");
            return false;
        }
        // Bands would read tiles that other bands write.
        maxThreads = 1;
    }
    switch (static_cast<unsigned>(method)) {
    case 0: return halve<MeanReduce>(dst, src, dstRect, srcRect, progress, maxThreads, "rescaleMethod0");
    case 1: return halve<PickReduce>(dst, src, dstRect, srcRect, progress, maxThreads, "rescaleMethod1");
    case 2: return nearest(dst, src, dstRect, srcRect, progress, maxThreads);
    case 3: return Resample::bilinearCapped(dst, src, dstRect, srcRect, progress, maxThreads);
    case 4: return Resample::bicubicCapped(dst, src, dstRect, srcRect, progress, maxThreads);
    case 5: return Resample::boxCapped(dst, src, dstRect, srcRect, progress, maxThreads);
    default: throw std::logic_error("Unexpected ScalingMethod");
    }
}

bool rescale(ScalingMethod method, DataChannel& dst, const DataChannel& src, const IRect& dstRect,
             const IRect& srcRect, ProgressData* progress) {
    return rescaleCapped(method, dst, src, dstRect, srcRect, progress, 1);
}

} // namespace DataStorage
} // namespace Zelvo
