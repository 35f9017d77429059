// Area-summing reduction of whole planes: every source pixel spreads over at
// most two destination columns and two rows by its covered share; colour is
// weighted by alpha when the plane has a non-uniform Alpha channel.

#include "pixel/Rescale.h"

#include "pixel/RescaleSupport.h"
#include "pixel/base/Logging.h"

#include <memory>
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

// The working value of a sample and the alpha weight it takes.
template <class T>
inline float alphaWeight(T a) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return a;
    else
        return float(a) / Kit::ChannelTraits<T>::kFullScaleF;
}

template <class T>
inline T summedSample(float v, bool clampToUnit) {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat) {
        if (clampToUnit)
            return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return v;
    } else {
        // Below zero, v - 0.5 and v + 0.5 both truncate to 0 or less: both give 0.
        return T(Kit::saturateTruncate(v + 0.5f, Kit::ChannelTraits<T>::kFullScale));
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
    std::uint32_t tilesX;
    AreaMap columns, rows;
    float k;
    std::vector<ChannelJob> channels;  // Alpha first when present
    bool hasAlpha;
    bool clampToUnit;
    ProgressData* progress;
};

template <class T>
bool summingTiles(const SummingFrame<T>& f, std::uint32_t first, std::uint32_t last) {
    // The accumulator of the current tile and channel, then the normalised alpha.
    std::unique_ptr<float[]> scratch(new float[2 * Kit::kTileElements]());
    float* acc = scratch.get();
    float* alphaNorm = scratch.get() + Kit::kTileElements;
    const DataChannel* alpha = f.hasAlpha ? f.channels.front().src : nullptr;
    DataChannel::TileReadOnly alphaReader(alpha);
    for (std::uint32_t tn = first; tn < last; ++tn) {
        const int tx = int(tn % f.tilesX), ty = int(tn / f.tilesX);
        const IRect d(tx * Kit::kTileSide, ty * Kit::kTileSide, std::min(tx * Kit::kTileSide + Kit::kTileSide, f.dstW),
                      std::min(ty * Kit::kTileSide + Kit::kTileSide, f.dstH));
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
            std::fill(acc, acc + Kit::kTileElements, 0.0f);
            job.src->grid().forEachPiece(window, [&](const Kit::TilePiece& piece) {
                reader.switchTo(piece.number);
                if (weighted)
                    alphaReader.switchTo(piece.number);
                const T* s = reader.pixels<T>();
                const T* a = weighted ? alphaReader.pixels<T>() : nullptr;
                const IRect& p = piece.rect;
                for (int y = p.top; y < p.bottom; ++y) {
                    const int r = f.rows.cell[std::size_t(y)] - d.top;
                    const float wy = f.rows.share[std::size_t(y)];
                    const bool row0 = r >= 0 && r < d.height();
                    const bool row1 = r + 1 >= 0 && r + 1 < d.height();
                    if (!row0 && !row1)
                        continue;
                    const std::size_t at = Kit::elementIndex(p.left, y);
                    for (int x = p.left; x < p.right; ++x) {
                        const int c = f.columns.cell[std::size_t(x)] - d.left;
                        const bool col0 = c >= 0 && c < d.width();
                        const bool col1 = c + 1 >= 0 && c + 1 < d.width();
                        if (!col0 && !col1)
                            continue;
                        const std::size_t i = at + std::size_t(x - p.left);
                        float v = float(s[i]);
                        if (weighted)
                            v = v * alphaWeight<T>(a[i]);
                        const float wx = f.columns.share[std::size_t(x)];
                        const std::ptrdiff_t cell = std::ptrdiff_t(r) * Kit::kTileSide + c;
                        if (row0 && col0)
                            acc[cell] += v * wx * wy;
                        if (row0 && col1)
                            acc[cell + 1] += v * (1.0f - wx) * wy;
                        if (row1 && col0)
                            acc[cell + Kit::kTileSide] += v * wx * (1.0f - wy);
                        if (row1 && col1)
                            acc[cell + Kit::kTileSide + 1] += v * (1.0f - wx) * (1.0f - wy);
                    }
                }
            });
            DataChannel::TileReadWrite writer(job.dst, job.dst->grid().tileNumber(tx, ty), DataChannel::kQuickCheck);
            T* out = writer.pixels<T>();
            for (int y = 0; y < d.height(); ++y) {
                T* o = out + Kit::elementIndex(d.left, d.top + y);
                for (int x = 0; x < d.width(); ++x) {
                    const std::size_t cell = std::size_t(y) * Kit::kTileSide + std::size_t(x);
                    const float sum = acc[cell] * f.k;
                    if (isAlpha) {
                        alphaNorm[cell] = Kit::ChannelTraits<T>::kIsFloat ? sum : sum / Kit::ChannelTraits<T>::kFullScaleF;
                        o[x] = summedSample<T>(sum, f.clampToUnit);
                    } else if (weighted) {
                        const float na = alphaNorm[cell];
                        o[x] = na < kNoAlpha ? T(0) : summedSample<T>(sum / na, f.clampToUnit);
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
    f.k = kx * ky;
    f.columns = mapAxis(f.srcW, kx);
    f.rows = mapAxis(f.srcH, ky);
    f.tilesX = std::max<std::uint32_t>(1, std::uint32_t((std::int64_t(f.dstW) + Kit::kTileSide - 1) / Kit::kTileSide));
    const std::uint32_t tilesY =
        std::max<std::uint32_t>(1, std::uint32_t((std::int64_t(f.dstH) + Kit::kTileSide - 1) / Kit::kTileSide));
    const std::uint32_t tileCount = f.tilesX * tilesY;
    Resample::setStageTotal(progress, std::int64_t(tileCount) * std::int64_t(left.size()));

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

    if (&src == &dst)
        maxThreads = 1;
    if (maxThreads == 1) {
        summingTiles(f, 0, tileCount);
        return;
    }
    parallelFor(
        0, tileCount, [&](std::uint32_t first, std::uint32_t last) { summingTiles(f, first, last); }, 1, maxThreads);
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
