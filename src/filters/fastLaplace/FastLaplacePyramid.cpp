#include "filters/fastLaplace/FastLaplacePyramid.h"

#include "filters/fastLaplace/LaplaceParallel.h"
#include "pixel/base/Schedule.h"
#include "processing/ArithmeticProcessing.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::DataChannel;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;
namespace Kit = DataStorage::Kit;

const BlurKernel kLaplaceKernel = {{0.05f, 0.25f, 0.4f, 0.25f, 0.05f}};

namespace {

constexpr int kSide = Kit::kTileSide;

// The taps of one output sample of a 1-D pass: source samples first ..
// first + count - 1 with their weights, and the sum of those weights (taken
// in the same order), by which the weighted sum is divided.
struct Taps {
    int first = 0;
    int count = 0;
    float w[5] = {};
    float sum = 0.f;
};

using TapPlan = std::vector<Taps>;

Taps makeTaps(int first, int last, const float* weights) {
    Taps t;
    t.first = first;
    t.count = last - first + 1;
    for (int j = 0; j < t.count; ++j) {
        t.w[j] = weights[j];
        t.sum += weights[j];
    }
    return t;
}

// Output o of a decimation of n samples takes 2o - 2 .. 2o + 2, cut to the row.
TapPlan shrinkPlan(int n, int outCount, const BlurKernel& kernel) {
    TapPlan plan(static_cast<std::size_t>(outCount));
    for (int o = 0; o < outCount; ++o) {
        const int first = std::max(0, 2 * o - 2), last = std::min(n - 1, 2 * o + 2);
        plan[std::size_t(o)] = makeTaps(first, last, kernel.k + (first - 2 * o + 2));
    }
    return plan;
}

// Outputs 2x and 2x + 1 of an expansion of n samples take x - 1 .. x + 1, cut
// to the row, with the even and the odd phase kernel.
TapPlan expandPlan(int n, int outCount, const BlurKernel& kernel) {
    const float even[3] = {kernel.k[0] + kernel.k[1], kernel.k[2] + kernel.k[3], kernel.k[4]};
    const float odd[3] = {kernel.k[0], kernel.k[1] + kernel.k[2], kernel.k[3] + kernel.k[4]};
    TapPlan plan(static_cast<std::size_t>(outCount));
    for (int o = 0; o < outCount; ++o) {
        const int x = o / 2;
        const int first = std::max(0, x - 1), last = std::min(n - 1, x + 1);
        plan[std::size_t(o)] = makeTaps(first, last, ((o & 1) ? odd : even) + (first - x + 1));
    }
    return plan;
}

// Along rows: rows rows of in (inPitch floats apart) into out.
void filterRows(const TapPlan& plan, const float* in, std::size_t inPitch, float* out, std::size_t outPitch, int rows) {
    for (int r = 0; r < rows; ++r, in += inPitch, out += outPitch) {
        for (std::size_t o = 0; o < plan.size(); ++o) {
            const Taps& t = plan[o];
            const float* s = in + t.first;
            float acc = 0.f;
            for (int j = 0; j < t.count; ++j)
                acc += t.w[j] * s[j];
            out[o] = acc / t.sum;
        }
    }
}

// Along columns: columns columns of in (rows pitch floats apart) into out
// (same pitch), each column computed exactly as filterRows computes a row.
void filterColumns(const TapPlan& plan, const float* in, float* out, std::size_t pitch, int columns) {
    for (std::size_t o = 0; o < plan.size(); ++o) {
        const Taps& t = plan[o];
        float* d = out + o * pitch;
        for (int c = 0; c < columns; ++c) {
            const float* s = in + std::size_t(t.first) * pitch + std::size_t(c);
            float acc = 0.f;
            for (int j = 0; j < t.count; ++j)
                acc += t.w[j] * s[std::size_t(j) * pitch];
            d[c] = acc / t.sum;
        }
    }
}

int tileCountOf(int length) { return std::max(1, int(Kit::tilesFor(length))); }

// One separable blur: the horizontal plan from source into mid (strips of 64
// source rows), then the vertical plan from mid into destination (strips of
// 64 columns). destination and mid have their sizes set.
bool separablePasses(const DataChannel& source, DataChannel& mid, DataChannel& destination, const TapPlan& across,
                     const TapPlan& down, ProgressData* progress) {
    ProgressStage stage(progress);
    const int w = source.width(), h = source.height();
    const int outW = destination.width(), outH = destination.height();
    if (progress)
        progress->setSteps(tileCountOf(outW) + tileCountOf(h));
    const std::size_t bufferFloats = std::size_t(std::max({w, h, outW, outH})) * kSide;
    // Each run of strips has its own buffers. A strip counts its step before
    // it stores: the strip that sees the cancel flag leaves its output alone.
    struct Buffers {
        std::vector<float> in, out;
    };
    const auto makeBuffers = [&] { return Buffers{std::vector<float>(bufferFloats), std::vector<float>(bufferFloats)}; };
    const auto counted = [&] {
        if (!progress)
            return true;
        progress->step();
        return !progress->isCancelled();
    };

    const Kit::SchedulePlan plan;
    // Strips are the tile rows of the source and the tile columns of the
    // output: grids one tile across.
    const Kit::TileGrid rowGrid(kSide, h), columnGrid(outW, kSide);
    const std::uint32_t rowStrips = rowGrid.tileRows(), columnStrips = columnGrid.tilesPerRow();
    const bool rowsDone = Kit::forEachStrip(rowStrips, plan, progress, [&] {
        return [&, b = makeBuffers()](std::uint32_t s) mutable {
            const IRect rows = rowGrid.tileExtent(0, int(s));
            const int y0 = rows.top, count = rows.height();
            getData(source, IRect(0, y0, w, y0 + count), b.in.data(), std::uint32_t(w) * 4u);
            filterRows(across, b.in.data(), std::size_t(w), b.out.data(), std::size_t(outW), count);
            if (counted())
                setData(mid, IRect(0, y0, outW, y0 + count), b.out.data(), std::uint32_t(outW) * 4u);
            return 0;
        };
    });
    if (!rowsDone)
        return false;

    return Kit::forEachStrip(columnStrips, plan, progress, [&] {
        return [&, b = makeBuffers()](std::uint32_t s) mutable {
            const IRect columns = columnGrid.tileExtent(int(s), 0);
            const int x0 = columns.left, count = columns.width();
            getData(mid, IRect(x0, 0, x0 + count, h), b.in.data(), std::uint32_t(count) * 4u);
            filterColumns(down, b.in.data(), b.out.data(), std::size_t(count), count);
            if (counted())
                setData(destination, IRect(x0, 0, x0 + count, outH), b.out.data(), std::uint32_t(count) * 4u);
            return 0;
        };
    });
}

void ensureChannel(DataChannel& channel, const QSize& size) {
    if (channel.size() != size || channel.type() != DataStorage::kTypeF32)
        channel = DataChannel(size, DataStorage::kTypeF32);
}

bool cancelled(const ProgressData* progress) { return progress && progress->isCancelled(); }

bool beginStep(ProgressData* progress, double span) {
    if (!progress)
        return true;
    progress->beginStep(span);
    return !progress->isCancelled();
}

bool shrinkInto(const DataChannel& source, DataChannel& destination, DataChannel& mid, const BlurKernel& kernel,
                ProgressData* progress) {
    const QSize half = halvedSize(source.size());
    ensureChannel(destination, half);
    ensureChannel(mid, QSize(half.width(), source.height()));
    return separablePasses(source, mid, destination, shrinkPlan(source.width(), half.width(), kernel),
                           shrinkPlan(source.height(), half.height(), kernel), progress);
}

bool expandInto(DataChannel& destination, const DataChannel& source, DataChannel& mid, const BlurKernel& kernel,
                ProgressData* progress) {
    const int outW = std::min(destination.width(), 2 * source.width());
    const int outH = std::min(destination.height(), 2 * source.height());
    ensureChannel(mid, QSize(outW, source.height()));
    return separablePasses(source, mid, destination, expandPlan(source.width(), outW, kernel),
                           expandPlan(source.height(), outH, kernel), progress);
}

// The step widths of a pyramid's build: level i's shrink, expansion and
// subtraction share 0.3, 0.65 and 0.05 of the stage in proportion to 0.25^i.
double levelWeightSum(int levels) {
    double s = 0.0;
    for (int i = 0; i + 2 <= levels; ++i)
        s += std::pow(0.25, i);
    return s;
}

} // namespace

int laplaceLevelCount(int width, int height) {
    const float m = float(std::min(width, height)) * 0.5f;
    return int(std::ceil(std::log(m)) + 2.0f);
}

QSize halvedSize(const QSize& size) { return QSize((size.width() + 1) / 2, (size.height() + 1) / 2); }

bool BlurAndShrink(const DataChannel& source, DataChannel& destination, const BlurKernel& kernel,
                   ProgressData* progress) {
    DataChannel mid;
    return shrinkInto(source, destination, mid, kernel, progress);
}

bool BlurAndExpand(DataChannel& destination, const DataChannel& source, const BlurKernel& kernel,
                   ProgressData* progress) {
    DataChannel mid;
    return expandInto(destination, source, mid, kernel, progress);
}

LaplaceWorkspace::LaplaceWorkspace(const QSize& size, int levels) {
    QSize s = size;
    for (int i = 0; i < levels; ++i) {
        m_sizes.push_back(s);
        s = halvedSize(s);
    }
    m_expanded.reserve(m_sizes.size());
    for (const QSize& l : m_sizes)
        m_expanded.emplace_back(l, DataStorage::kTypeF32);
}

DataChannel& LaplaceWorkspace::scratch(const QSize& size) {
    for (DataChannel& c : m_scratch)
        if (c.size() == size)
            return c;
    m_scratch.emplace_back(size, DataStorage::kTypeF32);
    return m_scratch.back();
}

bool buildLaplacianPyramid(int levels, std::vector<DataChannel>& pyramid, LaplaceWorkspace& workspace,
                           const BlurKernel& kernel, ProgressData* progress) {
    ProgressStage stage(progress);
    const double s = levelWeightSum(levels);
    for (int i = 1; i < levels; ++i) {
        if (!beginStep(progress, 0.3 * std::pow(0.25, i - 1) / s))
            return false;
        const DataChannel& above = pyramid[std::size_t(i - 1)];
        DataChannel& mid = workspace.scratch(QSize(halvedSize(above.size()).width(), above.height()));
        if (!shrinkInto(above, pyramid[std::size_t(i)], mid, kernel, progress))
            return false;
    }
    for (int i = 0; i + 1 < levels; ++i) {
        if (!beginStep(progress, 0.65 * std::pow(0.25, i) / s))
            return false;
        DataChannel& tmp = workspace.expanded(i);
        const DataChannel& below = pyramid[std::size_t(i + 1)];
        DataChannel& mid = workspace.scratch(QSize(tmp.width(), below.height()));
        if (!expandInto(tmp, below, mid, kernel, progress))
            return false;
        if (!beginStep(progress, 0.05 * std::pow(0.25, i) / s))
            return false;
        DataChannel& level = pyramid[std::size_t(i)];
        if (!applyInBands(DataStorage::createDataProcessing_sub, level, level, tmp, progress))
            return false;
    }
    return true;
}

bool collapseLaplacianPyramid(int levels, const std::vector<DataChannel>& pyramid, std::vector<DataChannel>& result,
                              LaplaceWorkspace& workspace, const BlurKernel& kernel, ProgressData* progress) {
    ProgressStage stage(progress);
    result.resize(std::size_t(levels));
    result[std::size_t(levels - 1)] = pyramid[std::size_t(levels - 1)];
    for (int i = levels - 2; i >= 0; --i) {
        if (!beginStep(progress, 0.9 / double(levels - 1)))
            return false;
        DataChannel& tmp = workspace.expanded(i);
        const DataChannel& below = result[std::size_t(i + 1)];
        if (!expandInto(tmp, below, workspace.scratch(QSize(tmp.width(), below.height())), kernel, progress))
            return false;
        if (!beginStep(progress, 0.1 / double(levels - 1)))
            return false;
        DataChannel& level = result[std::size_t(i)];
        ensureChannel(level, tmp.size());
        // Counted like the subtractions, so that the value reaches the end of
        // the step and a cancel is seen between tiles here too.
        if (!applyInBands(DataStorage::createDataProcessing_add, level, pyramid[std::size_t(i)], tmp, progress))
            return false;
    }
    return !cancelled(progress);
}

bool MakeIndices(const DataChannel& input, DataChannel& index, ProgressData* progress) {
    return forEachTileInParallel(input.grid(), progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadOnly from(&input, p.number);
        DataChannel::TileReadWrite to(&index);
        to.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        const float* s = from.pixels<float>() + p.index;
        std::uint16_t* d = to.pixels<std::uint16_t>() + p.index;
        const int w = p.rect.width(), h = p.rect.height();
        for (int y = 0; y < h; ++y, s += kSide, d += kSide)
            for (int x = 0; x < w; ++x) {
                const float v = s[x] * 1000.f;
                // Written so that NaN lands at 0.
                d[x] = !(v > 0.f) ? std::uint16_t(0) : (v >= 1000.f ? std::uint16_t(1000) : std::uint16_t(v));
            }
    });
}

void buildRemapTable(float gamma, float sigma, float* table) {
    const float k = 1.f / ((sigma + sigma) * sigma);
    for (int i = 0; i < kRemapEntries; ++i) {
        const float d = float(i) / 1000.f - gamma;
        table[i] = d * std::exp(-d * d * k);
    }
}

bool Remap(const DataChannel& index, const float* table, DataChannel& destination, ProgressData* progress) {
    return forEachTileInParallel(index.grid(), progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadOnly from(&index, p.number);
        DataChannel::TileReadWrite to(&destination);
        to.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        const std::uint16_t* s = from.pixels<std::uint16_t>() + p.index;
        float* d = to.pixels<float>() + p.index;
        const int w = p.rect.width(), h = p.rect.height();
        for (int y = 0; y < h; ++y, s += kSide, d += kSide)
            for (int x = 0; x < w; ++x)
                d[x] = table[s[x]];
    });
}

bool CycleFunction(DataChannel& accumulated, const DataChannel& gaussian, const DataChannel& detail, float gamma,
                   float delta, float gain, ProgressData* progress) {
    return forEachTileInParallel(accumulated.grid(), progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadOnly g(&gaussian, p.number);
        DataChannel::TileReadOnly t(&detail, p.number);
        const float* gs = g.pixels<float>() + p.index;
        const float* ts = t.pixels<float>() + p.index;
        const int w = p.rect.width(), h = p.rect.height();
        // Tiles far from gamma everywhere are left alone (no private copy).
        bool any = false;
        for (int y = 0; y < h && !any; ++y)
            for (int x = 0; x < w; ++x)
                if (std::fabs(gs[std::size_t(y) * kSide + std::size_t(x)] - gamma) < delta) {
                    any = true;
                    break;
                }
        if (!any)
            return;
        DataChannel::TileReadWrite out(&accumulated, p.number, DataChannel::kQuickCheck);
        float* d = out.pixels<float>() + p.index;
        for (int y = 0; y < h; ++y, gs += kSide, ts += kSide, d += kSide)
            for (int x = 0; x < w; ++x) {
                const float a = std::fabs(gs[x] - gamma);
                if (a < delta)
                    d[x] = d[x] + (1.f - a / delta) * gain * ts[x];
            }
    });
}

bool FastLaplacePyramid(const DataChannel& input, DataChannel& output, std::int32_t intensities,
                        ProgressData* progress, float sigma, float fineGain, float coarseGain) {
    if (input.width() < 1 || input.height() < 1) {
        qWarning("FastLaplacePyramid(): empty input %dx%d\n", input.width(), input.height());
        return false;
    }
    ProgressStage outer(progress);
    const int n = std::max(intensities, std::int32_t(2));
    const double s1 = 1.0 / double(n + 3);
    if (!beginStep(progress, s1))
        return false;

    const int levels = laplaceLevelCount(input.width(), input.height());
    LaplaceWorkspace workspace(input.size(), levels);
    const std::size_t count = static_cast<std::size_t>(levels);
    std::vector<DataChannel> gauss(count), lout(count), t(count);
    gauss[0] = input;
    {
        ProgressStage stage(progress);
        const double s = levelWeightSum(levels);
        for (int i = 1; i < levels; ++i) {
            if (!beginStep(progress, 0.3 * std::pow(0.25, i - 1) / s))
                return false;
            const DataChannel& above = gauss[std::size_t(i - 1)];
            DataChannel& mid = workspace.scratch(QSize(halvedSize(above.size()).width(), above.height()));
            if (!shrinkInto(above, gauss[std::size_t(i)], mid, kLaplaceKernel, progress))
                return false;
        }
        lout[std::size_t(levels - 1)] = gauss[std::size_t(levels - 1)];
        for (int i = 0; i + 1 < levels; ++i) {
            if (!beginStep(progress, 0.65 * std::pow(0.25, i) / s))
                return false;
            DataChannel& tmp = workspace.expanded(i);
            const DataChannel& below = gauss[std::size_t(i + 1)];
            if (!expandInto(tmp, below, workspace.scratch(QSize(tmp.width(), below.height())), kLaplaceKernel,
                            progress))
                return false;
            if (!beginStep(progress, 0.05 * std::pow(0.25, i) / s))
                return false;
            lout[std::size_t(i)] = DataChannel(workspace.levelSize(i), DataStorage::kTypeF32);
            if (!applyInBands(DataStorage::createDataProcessing_sub, lout[std::size_t(i)], gauss[std::size_t(i)], tmp,
                              progress))
                return false;
        }
    }
    for (int i = 0; i < levels; ++i)
        t[std::size_t(i)] = DataChannel(workspace.levelSize(i), DataStorage::kTypeF32);

    if (!beginStep(progress, s1))
        return false;
    DataChannel index(input.size(), DataStorage::kTypeU16);
    if (!MakeIndices(input, index, progress))
        return false;

    std::vector<float> table(kRemapEntries);
    const float delta = 1.f / float(n - 1);
    for (int j = 0; j < n; ++j) {
        const float gamma = float(j) * (1.f / float(n - 1));
        if (!beginStep(progress, 0.1 * s1))
            return false;
        buildRemapTable(gamma, sigma, table.data());
        if (!Remap(index, table.data(), t[0], progress))
            return false;
        if (!beginStep(progress, 0.8 * s1))
            return false;
        if (!buildLaplacianPyramid(levels, t, workspace, kLaplaceKernel, progress))
            return false;
        for (int i = 0; i + 1 < levels; ++i) {
            const float gain = i < 2 ? fineGain : coarseGain;
            if (!beginStep(progress, 0.1 * s1 / double(levels - 1)))
                return false;
            if (!CycleFunction(lout[std::size_t(i)], gauss[std::size_t(i)], t[std::size_t(i)], gamma, delta, gain,
                               progress))
                return false;
        }
    }

    if (!beginStep(progress, s1) || !collapseLaplacianPyramid(levels, lout, t, workspace, kLaplaceKernel, progress))
        return false;
    if (cancelled(progress))
        return false;
    output = t[0];
    return true;
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
