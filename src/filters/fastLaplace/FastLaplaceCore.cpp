#include "filters/fastLaplace/FastLaplaceCore.h"

#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastLaplace/LaplaceParallel.h"
#include "filters/fastLaplace/LaplacePasses.h"
#include "filters/records/ColorSpaceCode.h"
#include "filters/records/RecordNormalise.h"
#include "base/ChannelTraits.h"
#include "base/Rounding.h"
#include "base/JobsPool.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::ChannelId;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;
namespace Kit = DataStorage::Kit;

const char* const kMonotoneColorImage = "Monotone color image";

namespace {

constexpr int kSide = Kit::kTileSide;
constexpr int kMaxModelChannels = 4;

bool beginStep(ProgressData* progress, double span) {
    if (!progress)
        return true;
    progress->beginStep(span);
    return !progress->isCancelled();
}

bool cancelled(const ProgressData* progress) { return progress && progress->isCancelled(); }

// The colour channels a model reads and rewrites, in the order of its
// luminance formula.
struct ModelChannels {
    int count = 0;
    ChannelId ids[kMaxModelChannels] = {};
};

ModelChannels modelChannels(ColorSpaceCode model) {
    using namespace DataStorage;
    switch (model) {
    case kColorSpaceGray: return ModelChannels{1, {kChannelGray}};
    case kColorSpaceRGB: return ModelChannels{3, {kChannelRed, kChannelGreen, kChannelBlue}};
    case kColorSpaceCMYK: return ModelChannels{4, {kChannelCyan, kChannelMagenta, kChannelYellow, kChannelBlack}};
    case kColorSpaceLab: return ModelChannels{1, {kChannelL}};
    default: return ModelChannels{};
    }
}

// Y of one row from its channels' samples as floats (f: the type's full
// scale, scale: its unit), shared by every sample type.
[[gnu::noinline]] void luminanceRow(ColorSpaceCode model, const float* const* in, float* y, int w, float f,
                                    float scale) {
    if (model == kColorSpaceRGB) {
        for (int x = 0; x < w; ++x)
            y[x] = (0.299f * in[0][x] + 0.587f * in[1][x] + 0.114f * in[2][x]) * scale;
    } else if (model == kColorSpaceCMYK) {
        for (int x = 0; x < w; ++x) {
            const float c = f - in[0][x], m = f - in[1][x], ye = f - in[2][x];
            y[x] = ((f - in[3][x]) * (c + m + ye) / (3.f * f)) * scale;
        }
    } else {
        for (int x = 0; x < w; ++x)
            y[x] = in[0][x] * scale;
    }
}

// Y of one tile piece, its rows staged as floats (float samples are read
// where they are). A piece as wide as the tile is one run of samples, taken
// kRunRows rows at a time.
template <class T>
void luminanceTile(ColorSpaceCode model, int channels, const T* const* in, float* y, int w, int h) {
    constexpr int kRunRows = 16;
    float staged[kMaxModelChannels][kRunRows * kSide];
    const float* rows[kMaxModelChannels] = {staged[0], staged[1], staged[2], staged[3]};
    const int step = w == kSide ? kRunRows : 1;
    for (int r = 0; r < h; r += step) {
        const std::size_t row = std::size_t(r) * kSide;
        const int n = w == kSide ? std::min(h - r, kRunRows) * kSide : w;
        for (int c = 0; c < channels; ++c) {
            if constexpr (std::is_same_v<T, float>)
                rows[c] = in[c] + row;
            else
                for (int x = 0; x < n; ++x)
                    staged[c][x] = float(in[c][row + std::size_t(x)]);
        }
        luminanceRow(model, rows, y + row, n, Kit::ChannelTraits<T>::kFullScaleF, Kit::ChannelTraits<T>::kUnit);
    }
}

// Y made from the source's tiles, piece by piece, the same values each time:
// the luminance plane is written from it, and once the filter has turned that
// plane into D, Y is made again wherever it is read.
template <class T>
class LuminanceTiles final : public LaplaceInputTiles {
public:
    LuminanceTiles(const PixelPlane& source, ColorSpaceCode model, const ModelChannels& channels)
        : m_source(source), m_model(model), m_channels(channels) {}

    void samples(const Kit::TilePiece& p, float* tile) const override {
        DataChannel::TileReadOnly tiles[kMaxModelChannels] = {
            DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
            DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
        const T* in[kMaxModelChannels] = {};
        for (int c = 0; c < m_channels.count; ++c) {
            tiles[c].attach(m_source.channel(m_channels.ids[c]));
            tiles[c].switchTo(p.number);
            in[c] = tiles[c].pixels<T>() + p.index;
        }
        luminanceTile<T>(m_model, m_channels.count, in, tile + p.index, p.rect.width(), p.rect.height());
    }

private:
    const PixelPlane& m_source;
    ColorSpaceCode m_model;
    ModelChannels m_channels;
};

// One output sample from the synthesis's v: integers keep the whole part
// (RoundTruncate), floats are limited to 0..1; CMYK samples are inverted back.
template <class T>
T synthesisSample(float v, bool inverted) {
    constexpr float f = Kit::ChannelTraits<T>::kFullScaleF;
    T out;
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        out = !(v > 0.f) ? T(0) : (v >= 1.f ? T(1) : T(v));
    else
        out = Kit::RoundTruncate::toSample<T>(v);
    return inverted ? T(f - float(out)) : out;
}

// The synthesis of the samples of one tile: the samples (inverted, for CMYK) staged
// as floats, the row on lanes (LaplacePasses), the results written back. A
// ratio that is negative or undefined (float samples outside 0 to 1) gives
// 0, so no NaN is ever written.
template <class T>
void synthesisTile(bool inverted, const T* in, T* out, const float* y, const float* d, int w, int h, float s) {
    constexpr float f = Kit::ChannelTraits<T>::kFullScaleF;
    float c[kSide], v[kSide];
    for (int r = 0; r < h; ++r) {
        const std::size_t row = std::size_t(r) * kSide;
        for (int x = 0; x < w; ++x)
            c[x] = inverted ? f - float(in[row + std::size_t(x)]) : float(in[row + std::size_t(x)]);
        synthesisRow(c, y + row, d + row, v, w, f, s);
        for (int x = 0; x < w; ++x)
            out[row + std::size_t(x)] = synthesisSample<T>(v[x], inverted);
    }
}

// The least and greatest sample of a piece (rows kSide apart), starting from
// 1 and 0; NaN samples are passed over. Kept in locals until the end: lo and
// hi are entries of arrays that other threads write beside them.
[[gnu::noinline]] void pieceRange(const float* v, int w, int h, float& lo, float& hi) {
    float l = 1.f, g = 0.f;
    for (int r = 0; r < h; ++r, v += kSide)
        for (int x = 0; x < w; ++x) {
            l = std::min(l, v[x]);
            g = std::max(g, v[x]);
        }
    lo = l;
    hi = g;
}

// Y into y, and its least and greatest value.
bool luminanceOf(const LaplaceInputTiles& luminance, DataChannel& y, float& lo, float& hi, ProgressData* progress) {
    const Kit::TileGrid grid = y.grid();
    std::vector<float> los(grid.tileCount(), 1.f), his(grid.tileCount(), 0.f);
    const bool ok = forEachTileInParallel(grid, progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadWrite out(&y);
        out.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        luminance.samples(p, out.pixels<float>());
        pieceRange(out.pixels<float>() + p.index, p.rect.width(), p.rect.height(), los[p.number], his[p.number]);
    });
    // min and max do not depend on the order: any thread count gives these.
    lo = *std::min_element(los.begin(), los.end());
    hi = *std::max_element(his.begin(), his.end());
    return ok;
}

// Y is made again for each piece before any of its channels is written (the
// destination may be the source).
template <class T>
bool synthesisOf(const PixelPlane& source, PixelPlane& destination, ColorSpaceCode model,
                 const ModelChannels& channels, const LaplaceInputTiles& luminance, const DataChannel& d, float s,
                 ProgressData* progress) {
    DataChannel* outs[kMaxModelChannels] = {};
    for (int c = 0; c < channels.count; ++c)
        outs[c] = destination.channelForWrite(channels.ids[c]);
    const bool inverted = model == kColorSpaceCMYK;
    return forEachTileInParallel(d.grid(), progress, [&](const Kit::TilePiece& p) {
        float y[Kit::kTileElements];
        luminance.samples(p, y);
        DataChannel::TileReadOnly dt(&d, p.number);
        const float* ys = y + p.index;
        const float* ds = dt.pixels<float>() + p.index;
        for (int c = 0; c < channels.count; ++c) {
            DataChannel::TileReadOnly in(source.channel(channels.ids[c]), p.number);
            // Every sample of the piece is written: a tile the destination
            // shares (with the source, mostly) is replaced, not copied first.
            DataChannel::TileReadWrite out(outs[c]);
            out.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
            synthesisTile<T>(inverted, in.pixels<T>() + p.index, out.pixels<T>() + p.index, ys, ds, p.rect.width(),
                             p.rect.height(), s);
        }
    });
}

// The clip index of the dark end: bins summed from the bottom until they
// reach t; the bin after the last one summed.
int darkClipIndex(const std::vector<std::uint64_t>& histogram, float t) {
    if (!(t > 0.f))
        return 0;
    double sum = 0.0;
    for (int i = 0; i < kStretchBins - 1; ++i) {
        sum += double(histogram[std::size_t(i)]);
        if (sum >= double(t))
            return i + 1;
    }
    return kStretchBins - 1;
}

// The clip index of the bright end: bins summed from the top until they
// reach t; the last bin summed.
int brightClipIndex(const std::vector<std::uint64_t>& histogram, float t) {
    if (!(t > 0.f))
        return kStretchBins;
    double sum = 0.0;
    for (int i = kStretchBins - 1; i >= 0; --i) {
        sum += double(histogram[std::size_t(i)]);
        if (sum >= double(t))
            return i;
    }
    return 0;
}

} // namespace

bool stretchLuminance(DataChannel& d, const LaplaceParams& params, ProgressData* progress) {
    ProgressStage stage(progress);
    const Kit::TileGrid grid = d.grid();

    if (!beginStep(progress, 0.1))
        return false;
    std::vector<float> los(grid.tileCount(), 1.f), his(grid.tileCount(), 0.f);
    if (!forEachTileInParallel(grid, progress, [&](const Kit::TilePiece& p) {
            DataChannel::TileReadOnly t(&d, p.number);
            pieceRange(t.pixels<float>() + p.index, p.rect.width(), p.rect.height(), los[p.number], his[p.number]);
        }))
        return false;
    const float minimum = *std::min_element(los.begin(), los.end());
    const float maximum = *std::max_element(his.begin(), his.end());
    if (!(minimum < maximum))
        return false;

    if (!beginStep(progress, 0.3))
        return false;
    // One histogram per tile row; integer sums, so any split gives the same total.
    const float range = maximum - minimum;
    std::vector<std::vector<std::uint32_t>> rows(grid.tileRows(), std::vector<std::uint32_t>(kStretchBins, 0));
    std::mutex rowLock;
    if (!forEachTileInParallel(grid, progress, [&](const Kit::TilePiece& p) {
            std::vector<std::uint32_t> local(kStretchBins, 0);
            DataChannel::TileReadOnly t(&d, p.number);
            const float* v = t.pixels<float>() + p.index;
            for (int r = 0; r < p.rect.height(); ++r, v += kSide)
                for (int x = 0; x < p.rect.width(); ++x) {
                    const float b = 3000.f * (v[x] - minimum) / range;
                    const int bin = int(Kit::saturateTruncate(b, kStretchBins - 1));
                    ++local[std::size_t(bin)];
                }
            // Tiles of one row may run on two threads: their sums meet under a lock.
            std::lock_guard<std::mutex> lock(rowLock);
            std::vector<std::uint32_t>& row = rows[std::size_t(p.tile.y)];
            for (int i = 0; i < kStretchBins; ++i)
                row[std::size_t(i)] += local[std::size_t(i)];
        }))
        return false;
    std::vector<std::uint64_t> histogram(kStretchBins, 0);
    for (const std::vector<std::uint32_t>& row : rows)
        for (int i = 0; i < kStretchBins; ++i)
            histogram[std::size_t(i)] += row[std::size_t(i)];

    const float n = float(std::int64_t(d.width()) * std::int64_t(d.height()));
    const int iLow = darkClipIndex(histogram, params.pr2 / 100.f * n);
    const int iHigh = brightClipIndex(histogram, params.pr1 / 100.f * n);
    float lo = minimum + range * float(iLow) / 3000.f;
    float hi = minimum + range * float(iHigh) / 3000.f;
    // Clip points that meet or cross (most pixels in one or two bins) would
    // divide by zero or invert the stretch: the full range is used instead.
    if (!(hi > lo)) {
        lo = minimum;
        hi = maximum;
    }

    if (!beginStep(progress, 0.6))
        return false;
    const float down = params.pr_down;
    const float k = (1.f - down) / (hi - lo);
    return forEachTileInParallel(grid, progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadWrite t(&d, p.number, DataChannel::kQuickCheck);
        float* v = t.pixels<float>() + p.index;
        for (int r = 0; r < p.rect.height(); ++r, v += kSide)
            for (int x = 0; x < p.rect.width(); ++x) {
                const float s = (v[x] - lo) * k + down;
                v[x] = std::min(std::max(s, down), 1.f);
            }
    });
}

bool FastLaplaceCore(const PixelPlane& source, const LaplaceParams& record, PixelPlane& destination,
                     ProgressData* progress, QString* errorText) {
    ProgressStage stage(progress);
    if (!beginStep(progress, 1.0 / 63.0))
        return false;
    const LaplaceParams params = normalised(record);
    const int w = source.width(), h = source.height();
    const DataStorage::ChannelSet present = source.channelMask();
    if (w < 1 || h < 1 || present.isEmpty()) {
        qWarning("FastLaplaceCore(): empty image %dx%d\n", w, h);
        return false;
    }
    const ChannelType type = source.channelType(*present.begin());
    if (!Kit::withType(type, [](auto) {})) {
        qWarning("FastLaplaceCore(): unsupported pixel type %d\n", int(type));
        return false;
    }
    const ColorSpaceCode model = colorSpaceCode(source);
    const ModelChannels channels = modelChannels(model);
    for (int c = 0; c < channels.count; ++c) {
        const ChannelId id = channels.ids[c];
        if (source.channelType(id) != type || destination.size() != source.size() ||
            destination.channelType(id) != type) {
            qWarning("FastLaplaceCore(): channel %d does not match the image's type or the destination\n", int(id));
            return false;
        }
    }

    const auto monotone = [&] {
        if (progress && !progress->isCancelled() && errorText)
            *errorText = QString::fromLatin1(kMonotoneColorImage);
        return false;
    };

    // Indexed and other channel sets have no luminance: it stays 0 everywhere.
    if (channels.count == 0)
        return monotone();
    // Y, which the filter turns into D in its own tiles, and the pyramid's
    // channels are those of the previous call when the size is the same:
    // written over, not paged in afresh.
    KeptLaplaceBuffers kept;
    LaplaceBuffers& buffers = kept.get();
    DataChannel& y = buffers.luminance;
    if (y.size() != source.size() || y.type() != DataStorage::kTypeF32)
        y = DataChannel(source.size(), DataStorage::kTypeF32);
    std::unique_ptr<LaplaceInputTiles> luminance;
    Kit::withType(type, [&](auto tag) {
        luminance = std::make_unique<LuminanceTiles<typename decltype(tag)::Type>>(source, model, channels);
    });
    float lo = 0.f, hi = 0.f;
    if (!luminanceOf(*luminance, y, lo, hi, progress) || cancelled(progress))
        return false;
    // A luminance of one value enhances to that value exactly; the filter's
    // rounding would only leave ulp noise for the stretch to blow up.
    if (lo == hi)
        return monotone();

    // A step without work of its own: counted at once, so that the value
    // still reaches 1 at the end.
    if (!beginStep(progress, 1.0 / 63.0))
        return false;
    if (progress) {
        progress->setSteps(1);
        progress->step();
    }
    if (!beginStep(progress, 50.0 / 63.0))
        return false;
    DataChannel& d = y;
    if (!FastLaplacePyramidInPlace(d, params.num_discr, progress, params.sigma_blur, params.detail_fine,
                                   params.detail_coarse, buffers, *luminance) ||
        cancelled(progress))
        return false;

    if (!beginStep(progress, 1.0 / 63.0))
        return false;
    if (!stretchLuminance(d, params, progress))
        return cancelled(progress) ? false : monotone();

    if (!beginStep(progress, 10.0 / 63.0))
        return false;
    Kit::withType(type, [&](auto tag) {
        synthesisOf<typename decltype(tag)::Type>(source, destination, model, channels, *luminance, d, params.s,
                                                  progress);
    });
    return !cancelled(progress);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
