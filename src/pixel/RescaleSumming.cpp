// Area-summing reduction of whole planes: every source pixel spreads over at
// most two destination columns and two rows by its covered share; colour is
// weighted by alpha when the plane has a non-uniform Alpha channel.
//
// The sums are kept in double precision: a destination pixel may gather
// millions of source pixels (a whole photograph into one), and a single
// precision sum of that many loses whole levels of the mean.

#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "base/Schedule.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

constexpr std::uint32_t kIdsOneTo30 = PixelPlane::kAllChannels & ~1u;
constexpr float kNoAlpha = 0.000001f;

// For each source position: the destination cell it starts in and the share
// that stays there (the rest goes to the next cell).
struct AreaMap {
    std::vector<int> cell;
    std::vector<float> share;
};

AreaMap mapAxis(int srcSize, float k) {
    AreaMap m;
    m.cell.resize(std::size_t(srcSize));
    m.share.resize(std::size_t(srcSize));
    for (int x = 0; x < srcSize; ++x) {
        const float f = float(x) * k;
        const int c = int(f);
        m.cell[std::size_t(x)] = c;
        m.share[std::size_t(x)] = std::min((float(c + 1) - f) / k, 1.0f);
    }
    return m;
}

// The alpha weight of an alpha sample.
template <class T>
inline double alphaWeight(T a) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return double(a);
    else
        return double(a) / double(Kit::ChannelTraits<T>::kFullScaleF);
}

template <class T>
inline T summedSample(double v, bool clampToUnit) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat) {
        const float f = float(v);
        if (clampToUnit)
            return f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
        return f;
    } else {
        return Kit::RoundScaledHalfUp::toSample<T>(v);
    }
}

struct ChannelJob {
    ChannelId id;
    const DataChannel* src;
    DataChannel* dst;
};

template <class T>
struct SummingFrame {
    const PixelPlane* srcPlane;
    int srcW, srcH, dstW, dstH;
    AreaMap columns, rows;
    double k;
    std::vector<ChannelJob> channels;  // Alpha first when present
    bool hasAlpha;
    double byteWeights[256];  // alphaWeight of every byte, for T = unsigned char
    bool clampToUnit;
    ProgressData* progress;
};

// Columns from .. to - 1 of a source piece (counted from its left) whose
// shares fall into cell and cell + 1 of the destination tile; col0 and col1
// tell which of the two lie in the tile.
struct ColumnRun {
    int cell, from, to;
    bool col0, col1;
};

// The scratch of one run of tiles: the accumulator of the current tile and
// channel, the normalised alpha of the tile, and one row of cells.
struct SummingScratch {
    std::unique_ptr<double[]> block{new double[2 * Kit::kTileElements + Kit::kTileSide]()};
    double* acc() { return block.get(); }
    double* alphaNorm() { return block.get() + Kit::kTileElements; }
    double* line() { return block.get() + 2 * Kit::kTileElements; }
};

// One destination tile d, every channel in order. Steps one per channel and
// answers false once the record is cancelled (later channels stay unwritten).
template <class T>
bool summingTile(const SummingFrame<T>& f, const Kit::TilePiece& tile, SummingScratch& scratch) {
    double* acc = scratch.acc();
    double* alphaNorm = scratch.alphaNorm();
    double* line = scratch.line();
    const IRect& d = tile.rect;
    const auto weightOf = [&f](T a) {
        if constexpr (std::is_same<T, std::uint8_t>::value)
            return f.byteWeights[a];
        else
            return alphaWeight<T>(a);
    };
    const DataChannel* alpha = f.hasAlpha ? f.channels.front().src : nullptr;
    DataChannel::TileReadOnly alphaReader(alpha);
    // One source pixel more on each side brings in the shares that fall
    // into d from pixels of the neighbouring tiles. 64 bits: sizes times
    // positions pass 32 bits.
    const std::int64_t sw = f.srcW, sh = f.srcH, dw = f.dstW, dh = f.dstH;
    const IRect window(int(std::max<std::int64_t>(0, sw * d.left / dw - 1)),
                       int(std::max<std::int64_t>(0, sh * d.top / dh - 1)),
                       int(std::min<std::int64_t>(sw, (dw + sw * d.right - 1) / dw + 1)),
                       int(std::min<std::int64_t>(sh, (dh + sh * d.bottom - 1) / dh + 1)));
    for (const ChannelJob& job : f.channels) {
        const bool isAlpha = f.hasAlpha && job.id == kChannelAlpha;
        const bool weighted = f.hasAlpha && !isAlpha;
        DataChannel::TileReadOnly reader(job.src);
        std::fill(acc, acc + Kit::kTileElements, 0.0);
        job.src->grid().forEachPiece(window, [&](const Kit::TilePiece& piece) {
            reader.switchTo(piece.number);
            if (weighted)
                alphaReader.switchTo(piece.number);
            const T* s = reader.pixels<T>();
            const T* a = weighted ? alphaReader.pixels<T>() : nullptr;
            const IRect& p = piece.rect;
            // The cells of d this piece's columns reach (cells only grow
            // from left to right).
            const int cellLo = std::max(0, f.columns.cell[std::size_t(p.left)] - d.left);
            const int cellHi = std::min(d.width() - 1, f.columns.cell[std::size_t(p.right - 1)] - d.left + 1);
            // The piece's columns in runs of one cell (columns that reach no
            // cell of d left out), the same for every row: the two cells of
            // a run are summed in registers, the same additions in the same
            // order as one column at a time through the line.
            ColumnRun runs[Kit::kTileSide];
            double shares[Kit::kTileSide], complements[Kit::kTileSide];
            int runCount = 0;
            for (int x = p.left; x < p.right; ++x) {
                const int c = f.columns.cell[std::size_t(x)] - d.left;
                const bool col0 = c >= 0 && c < d.width();
                const bool col1 = c + 1 >= 0 && c + 1 < d.width();
                const double wx = f.columns.share[std::size_t(x)];
                shares[x - p.left] = wx;
                complements[x - p.left] = 1.0 - wx;
                if (!col0 && !col1)
                    continue;
                if (runCount > 0 && runs[runCount - 1].cell == c && runs[runCount - 1].to == x - p.left) {
                    ++runs[runCount - 1].to;
                    continue;
                }
                runs[runCount++] = ColumnRun{c, x - p.left, x - p.left + 1, col0, col1};
            }
            for (int y = p.top; y < p.bottom; ++y) {
                const int r = f.rows.cell[std::size_t(y)] - d.top;
                const double wy = f.rows.share[std::size_t(y)];
                const bool row0 = r >= 0 && r < d.height();
                const bool row1 = r + 1 >= 0 && r + 1 < d.height();
                if (!row0 && !row1)
                    continue;
                // The row's shares by column first, then into the two rows.
                const std::size_t at = Kit::elementIndex(p.left, y);
                for (int k = 0; k < runCount; ++k) {
                    const ColumnRun& run = runs[k];
                    double l0 = run.col0 ? line[run.cell] : 0.0;
                    double l1 = run.col1 ? line[run.cell + 1] : 0.0;
                    const T* sr = s + at + std::size_t(run.from);
                    const double* wx = shares + run.from;
                    const double* cx = complements + run.from;
                    const int n = run.to - run.from;
                    if (weighted) {
                        const T* ar = a + at + std::size_t(run.from);
                        for (int i = 0; i < n; ++i) {
                            const double v = double(sr[i]) * weightOf(ar[i]);
                            l0 += v * wx[i];
                            l1 += v * cx[i];
                        }
                    } else {
                        for (int i = 0; i < n; ++i) {
                            const double v = double(sr[i]);
                            l0 += v * wx[i];
                            l1 += v * cx[i];
                        }
                    }
                    if (run.col0)
                        line[run.cell] = l0;
                    if (run.col1)
                        line[run.cell + 1] = l1;
                }
                const std::ptrdiff_t first = std::ptrdiff_t(r) * Kit::kTileSide;
                for (int c = cellLo; c <= cellHi; ++c) {
                    if (row0)
                        acc[first + c] += line[c] * wy;
                    if (row1)
                        acc[first + Kit::kTileSide + c] += line[c] * (1.0 - wy);
                    line[c] = 0.0;
                }
            }
        });
        DataChannel::TileReadWrite writer(job.dst, tile.number, DataChannel::kQuickCheck);
        T* out = writer.pixels<T>();
        for (int y = 0; y < d.height(); ++y) {
            T* o = out + Kit::elementIndex(d.left, d.top + y);
            for (int x = 0; x < d.width(); ++x) {
                const std::size_t cell = std::size_t(y) * Kit::kTileSide + std::size_t(x);
                const double sum = acc[cell] * f.k;
                if (isAlpha) {
                    alphaNorm[cell] =
                        Kit::ChannelTraits<T>::kIsFloat ? sum : sum / double(Kit::ChannelTraits<T>::kFullScaleF);
                    o[x] = summedSample<T>(sum, f.clampToUnit);
                } else if (weighted) {
                    const double na = alphaNorm[cell];
                    o[x] = na < double(kNoAlpha) ? T(0) : summedSample<T>(sum / na, f.clampToUnit);
                } else {
                    o[x] = summedSample<T>(sum, f.clampToUnit);
                }
            }
        }
        writer.release();
        if (f.progress) {
            f.progress->step(1);
            if (f.progress->isCancelled())
                return false;
        }
    }
    return true;
}

template <class T>
void summing(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit,
             std::uint32_t maxThreads) {
    ProgressStage stage(progress);
    constexpr ChannelType kType = Kit::ChannelTraits<T>::kCode;
    std::vector<ChannelJob> left;
    for (ChannelId id : src.channelMask(kIdsOneTo30)) {
        if (!dst.hasChannel(id) || src.channelType(id) != kType || dst.channelType(id) != kType) {
            qCWarning(lcDataStorage(), "rescaleSumming: channel %u skipped (source type %d, destination type %d, wanted %d)",
                      unsigned(id), int(src.channelType(id)), int(dst.channelType(id)), int(kType));
            continue;
        }
        const DataChannel* s = src.channel(id);
        T value;
        if (s->isUniform(&value)) {
            DataChannel* d = dst.channelForOverwrite(id);
            d->fill(IRect(0, 0, dst.width(), dst.height()), &value);
            continue;
        }
        left.push_back(ChannelJob{id, s, nullptr});
    }
    if (left.empty())
        return;

    SummingFrame<T> f;
    f.srcPlane = &src;
    f.srcW = src.width();
    f.srcH = src.height();
    f.dstW = dst.width();
    f.dstH = dst.height();
    const float kx = float(f.dstW) / float(f.srcW), ky = float(f.dstH) / float(f.srcH);
    f.k = double(kx * ky);
    f.columns = mapAxis(f.srcW, kx);
    f.rows = mapAxis(f.srcH, ky);
    const Kit::TileGrid dstGrid(f.dstW, f.dstH);
    Resample::setStageTotal(progress, std::int64_t(dstGrid.tileCount()) * std::int64_t(left.size()));

    // Alpha goes first: colour needs its normalised values.
    for (std::size_t i = 1; i < left.size(); ++i)
        if (left[i].id == kChannelAlpha)
            std::swap(left[0], left[i]);
    f.hasAlpha = left.front().id == kChannelAlpha;
    // The writable destination channels are taken once, before the workers start.
    for (ChannelJob& job : left)
        job.dst = dst.channelForWrite(job.id);
    f.channels = left;
    f.clampToUnit = clampToUnit;
    f.progress = progress;
    for (int v = 0; v < 256; ++v)
        f.byteWeights[v] = alphaWeight<T>(T(v));

    // The tiles of the destination; a tile's body counts its own steps and
    // stops at the channel that sees the cancel flag, and so does the schedule.
    Kit::SchedulePlan plan;
    plan.maxThreads = &src == &dst ? 1 : maxThreads;
    Kit::forEachTile(dstGrid, dstGrid.bounds(), plan, progress, [&] {
        return [&f, scratch = SummingScratch{}](const Kit::TilePiece& tile) mutable {
            summingTile(f, tile, scratch);
            return 0;
        };
    });
}

} // namespace

template <class T>
void rescaleSumming(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit) {
    summing<T>(src, dst, progress, clampToUnit, 0);
}

template <class T>
void rescaleSummingCapped(const PixelPlane& src, PixelPlane& dst, ProgressData* progress, bool clampToUnit,
                          std::uint32_t maxThreads) {
    summing<T>(src, dst, progress, clampToUnit, maxThreads);
}

template void rescaleSumming<std::uint8_t>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<std::uint16_t>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSumming<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool);
template void rescaleSummingCapped<std::uint8_t>(const PixelPlane&, PixelPlane&, ProgressData*, bool, std::uint32_t);
template void rescaleSummingCapped<std::uint16_t>(const PixelPlane&, PixelPlane&, ProgressData*, bool, std::uint32_t);
template void rescaleSummingCapped<float>(const PixelPlane&, PixelPlane&, ProgressData*, bool, std::uint32_t);

} // namespace DataStorage
} // namespace Zelvo
