#include "filters/fastLaplace/FastLaplaceCore.h"

#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastLaplace/LaplaceParallel.h"
#include "filters/fastLaplace/LaplacePasses.h"
#include "filters/records/ColorSpaceCode.h"
#include "filters/records/RecordNormalise.h"
#include "base/ChannelTraits.h"
#include "base/JobsPool.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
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
constexpr int kMaxModelChannels = kLuminanceChannels;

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

// The samples of row r of a piece whose first sample is at p, elements of
// the size given (rows kSide elements apart).
inline const void* pieceRow(const void* p, std::size_t size, int r) {
    return static_cast<const unsigned char*>(p) + std::size_t(r) * kSide * size;
}
inline void* pieceRow(void* p, std::size_t size, int r) {
    return static_cast<unsigned char*>(p) + std::size_t(r) * kSide * size;
}

// A piece as wide as its tile is taken kRunRows rows at a time, as one run
// of samples; a narrower one row by row. Pieces start at their tile's first
// column, so a row kernel's reading on to a whole group stays within the
// tile's row.
constexpr int kRunRows = kLongestSynthesisRow / kSide;

struct PieceRuns {
    int step, w, h;
    PieceRuns(int width, int height) : step(width == kSide ? kRunRows : 1), w(width), h(height) {}
    // The samples of the run from row r.
    int samples(int r) const { return w == kSide ? std::min(h - r, kRunRows) * kSide : w; }
};

// The type's full scale and unit, as the formulas take them.
struct TypeScale {
    float full = 1.f, unit = 1.f;
    explicit TypeScale(ChannelType type) {
        Kit::withType(type, [&](auto tag) {
            full = float(decltype(tag)::Traits::kFullScaleF);
            unit = float(decltype(tag)::Traits::kUnit);
        });
    }
};

// Y of one tile piece on lanes: 8-bit and float samples read where they are,
// 16-bit ones staged as floats first.
void luminanceTile(ChannelType type, std::size_t size, int channels, const void* const* in, float* y, int w, int h) {
    alignas(64) float staged[kMaxModelChannels][kRunRows * kSide];
    const bool stages = type == DataStorage::kTypeU16;
    const TypeScale scale(type);
    const PieceRuns runs(w, h);
    for (int r = 0; r < h; r += runs.step) {
        const int n = runs.samples(r);
        const void* rows[kMaxModelChannels] = {};
        for (int c = 0; c < channels; ++c) {
            rows[c] = pieceRow(in[c], size, r);
            if (stages) {
                stageSamples(rows[c], type, staged[c], n);
                rows[c] = staged[c];
            }
        }
        luminanceRow(channels, stages ? DataStorage::kTypeF32 : type, rows, y + std::size_t(r) * kSide, n,
                     scale.full, scale.unit);
    }
}

// Y made from the source's tiles, piece by piece, the same values each time:
// the luminance plane is written from it, and once the filter has turned that
// plane into D, Y is made again wherever it is read.
class LuminanceTiles final : public LaplaceInputTiles {
public:
    LuminanceTiles(const PixelPlane& source, ChannelType type, const ModelChannels& channels)
        : m_source(source), m_type(type), m_channels(channels) {}

    void samples(const Kit::TilePiece& p, float* tile) const override {
        DataChannel::TileReadOnly tiles[kMaxModelChannels] = {
            DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr),
            DataChannel::TileReadOnly(nullptr), DataChannel::TileReadOnly(nullptr)};
        const void* in[kMaxModelChannels] = {};
        std::size_t size = 1;
        for (int c = 0; c < m_channels.count; ++c) {
            const DataChannel* channel = m_source.channel(m_channels.ids[c]);
            size = channel->elementSize();
            tiles[c].attach(channel);
            tiles[c].switchTo(p.number);
            in[c] = static_cast<const unsigned char*>(tiles[c].data()) + p.index * size;
        }
        luminanceTile(m_type, size, m_channels.count, in, tile + p.index, p.rect.width(), p.rect.height());
    }

private:
    const PixelPlane& m_source;
    ChannelType m_type;
    ModelChannels m_channels;
};

// The synthesis of the samples of one tile piece of a channel: the samples
// staged as for Y, the rest on lanes (CMYK samples inverted, and inverted
// back). A ratio that is negative or undefined (float samples outside 0 to
// 1) gives 0, so no NaN is ever written. in and out may be one buffer.
void synthesisTile(ChannelType type, std::size_t size, bool inverted, const void* in, void* out, const float* y,
                   const float* d, int w, int h, float s) {
    alignas(64) float staged[kRunRows * kSide];
    const bool isFloat = type == DataStorage::kTypeF32;
    const TypeScale scale(type);
    const PieceRuns runs(w, h);
    for (int r = 0; r < h; r += runs.step) {
        const int n = runs.samples(r);
        const std::size_t row = std::size_t(r) * kSide;
        const void* from = pieceRow(in, size, r);
        const float* c = staged;
        if (isFloat)
            c = static_cast<const float*>(from);
        else
            stageSamples(from, type, staged, n);
        synthesisRow(c, y + row, d + row, pieceRow(out, size, r), type, n, scale.full, s, inverted);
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
bool synthesisOf(const PixelPlane& source, PixelPlane& destination, ChannelType type, ColorSpaceCode model,
                 const ModelChannels& channels, const LaplaceInputTiles& luminance, const DataChannel& d, float s,
                 ProgressData* progress) {
    DataChannel* outs[kMaxModelChannels] = {};
    for (int c = 0; c < channels.count; ++c)
        outs[c] = destination.channelForWrite(channels.ids[c]);
    const bool inverted = model == kColorSpaceCMYK;
    return forEachTileInParallel(d.grid(), progress, [&](const Kit::TilePiece& p) {
        alignas(64) float y[Kit::kTileElements];
        luminance.samples(p, y);
        DataChannel::TileReadOnly dt(&d, p.number);
        const float* ys = y + p.index;
        const float* ds = dt.pixels<float>() + p.index;
        for (int c = 0; c < channels.count; ++c) {
            const DataChannel* channel = source.channel(channels.ids[c]);
            const std::size_t size = channel->elementSize();
            DataChannel::TileReadOnly in(channel, p.number);
            // Every sample of the piece is written: a tile the destination
            // shares (with the source, mostly) is replaced, not copied first.
            DataChannel::TileReadWrite out(outs[c]);
            out.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
            synthesisTile(type, size, inverted, static_cast<const unsigned char*>(in.data()) + p.index * size,
                          static_cast<unsigned char*>(out.data()) + p.index * size, ys, ds, p.rect.width(),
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
    // One histogram per tile row, counted by the one thread that runs the
    // row's tiles; integer sums, so any split gives the same total.
    const float range = maximum - minimum;
    std::vector<std::vector<std::uint32_t>> rows(grid.tileRows(), std::vector<std::uint32_t>(kStretchBins, 0));
    if (!forEachTileByRows(grid, progress, [&](const Kit::TilePiece& p) {
            DataChannel::TileReadOnly t(&d, p.number);
            std::uint32_t* row = rows[std::size_t(p.tile.y)].data();
            std::uint16_t bins[kRunRows * kSide];
            const PieceRuns runs(p.rect.width(), p.rect.height());
            for (int r = 0; r < runs.h; r += runs.step) {
                const int n = runs.samples(r);
                histogramBins(t.pixels<float>() + p.index + std::size_t(r) * kSide, bins, n, minimum, range,
                              kStretchBins - 1);
                for (int x = 0; x < n; ++x)
                    ++row[bins[x]];
            }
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
    const LuminanceTiles luminance(source, type, channels);
    float lo = 0.f, hi = 0.f;
    if (!luminanceOf(luminance, y, lo, hi, progress) || cancelled(progress))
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
                                   params.detail_coarse, buffers, luminance) ||
        cancelled(progress))
        return false;

    if (!beginStep(progress, 1.0 / 63.0))
        return false;
    if (!stretchLuminance(d, params, progress))
        return cancelled(progress) ? false : monotone();

    if (!beginStep(progress, 10.0 / 63.0))
        return false;
    synthesisOf(source, destination, type, model, channels, luminance, d, params.s, progress);
    return !cancelled(progress);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
