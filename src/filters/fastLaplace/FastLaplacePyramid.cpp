#include "filters/fastLaplace/FastLaplacePyramid.h"

#include "filters/fastLaplace/LaplaceParallel.h"
#include "filters/fastLaplace/LaplacePasses.h"
#include "base/Schedule.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>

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
PassPlan shrinkPlan(int n, int outCount, const BlurKernel& kernel) {
    PassPlan plan;
    plan.kind = PassKind::kShrink;
    plan.fullCount = 5;
    plan.taps.resize(static_cast<std::size_t>(outCount));
    for (int o = 0; o < outCount; ++o) {
        const int first = std::max(0, 2 * o - 2), last = std::min(n - 1, 2 * o + 2);
        plan.taps[std::size_t(o)] = makeTaps(first, last, kernel.k + (first - 2 * o + 2));
    }
    return plan;
}

// Outputs 2x and 2x + 1 of an expansion of n samples take x - 1 .. x + 1, cut
// to the row, with the even and the odd phase kernel.
PassPlan expandPlan(int n, int outCount, const BlurKernel& kernel) {
    const float even[3] = {kernel.k[0] + kernel.k[1], kernel.k[2] + kernel.k[3], kernel.k[4]};
    const float odd[3] = {kernel.k[0], kernel.k[1] + kernel.k[2], kernel.k[3] + kernel.k[4]};
    PassPlan plan;
    plan.kind = PassKind::kExpand;
    plan.fullCount = 3;
    plan.taps.resize(static_cast<std::size_t>(outCount));
    for (int o = 0; o < outCount; ++o) {
        const int x = o / 2;
        const int first = std::max(0, x - 1), last = std::min(n - 1, x + 1);
        plan.taps[std::size_t(o)] = makeTaps(first, last, ((o & 1) ? odd : even) + (first - x + 1));
    }
    return plan;
}

// The source samples one destination tile reads along an axis: 2 * 64 + 3
// for a decimation, 32 + 2 for an expansion; room for the row kernels'
// reading one past the end.
constexpr int kSpan = 2 * kSide + 8;
// The source tiles such a span meets.
constexpr int kSpanTiles = 4;

// Where a pass reads its samples: a float channel, or an index channel
// (unsigned 16-bit) whose samples are table[index].
struct PassSource {
    const DataChannel* channel = nullptr;
    const float* table = nullptr;
};

// The source tiles a destination tile reads, held for its whole pass.
class SourceBlock {
public:
    SourceBlock() {
        m_tiles.reserve(kSpanTiles * kSpanTiles);
        for (int i = 0; i < kSpanTiles * kSpanTiles; ++i)
            m_tiles.emplace_back(nullptr);
    }

    // Reads from source from now on (the tiles held so far are let go when
    // it is another channel).
    void use(const PassSource& source) {
        if (source.channel != m_source.channel)
            for (DataChannel::TileReadOnly& t : m_tiles)
                t.attach(source.channel);
        m_source = source;
    }

    // Takes the tiles of columns x0 .. x1 - 1 and rows y0 .. y1 - 1.
    void take(int x0, int x1, int y0, int y1) {
        m_tx0 = Kit::tileOf(x0);
        m_ty0 = Kit::tileOf(y0);
        const int across = Kit::tileOf(x1 - 1) - m_tx0 + 1;
        const int down = Kit::tileOf(y1 - 1) - m_ty0 + 1;
        const Kit::TileGrid grid = m_source.channel->grid();
        for (int r = 0; r < down; ++r)
            for (int c = 0; c < across; ++c) {
                DataChannel::TileReadOnly& t = m_tiles[std::size_t(r * kSpanTiles + c)];
                t.switchTo(grid.tileNumber(m_tx0 + c, m_ty0 + r));
                m_data[r][c] = t.data();
            }
    }

    // Samples x0 .. x1 - 1 of row y into out.
    void row(int y, int x0, int x1, float* out) const {
        const int r = Kit::tileOf(y) - m_ty0;
        const std::size_t offset = std::size_t(Kit::offsetInTile(y)) * kSide;
        for (int x = x0; x < x1;) {
            const int end = std::min(x1, int(Kit::tileStartOf(x)) + kSide);
            const std::size_t at = offset + std::size_t(Kit::offsetInTile(x));
            const void* tile = m_data[r][Kit::tileOf(x) - m_tx0];
            float* to = out + (x - x0);
            if (m_source.table) {
                gatherRow(m_source.table, static_cast<const std::uint16_t*>(tile) + at, to, end - x);
            } else {
                const float* from = static_cast<const float*>(tile) + at;
                std::copy(from, from + (end - x), to);
            }
            x = end;
        }
    }

private:
    PassSource m_source;
    std::vector<DataChannel::TileReadOnly> m_tiles;
    const void* m_data[kSpanTiles][kSpanTiles] = {};
    int m_tx0 = 0, m_ty0 = 0;
};

// What a pass does with the blurred samples of each destination tile. Sinks
// are shared by the threads of a pass: they keep no state of a tile. scratch
// is a tile of floats of the calling thread's own: what wanted writes there,
// finish of the same piece finds there.
class PassSink {
public:
    virtual ~PassSink() = default;
    // Whether the piece needs its samples at all.
    virtual bool wanted(const Kit::TilePiece&, float* /*scratch*/) const { return true; }
    // samples holds the piece's blurred samples, rows kSide floats apart.
    virtual void finish(const Kit::TilePiece& p, const float* samples, float* scratch) const = 0;
};

// The samples of a tile of level 0: the channel's, or made again into
// scratch when the level lives on only as again.
const float* levelZeroTile(const DataChannel* channel, const LaplaceInputTiles* again, const Kit::TilePiece& p,
                           DataChannel::TileReadOnly& holder, float* scratch) {
    if (again) {
        again->samples(p, scratch);
        return scratch;
    }
    holder.attach(channel);
    holder.switchTo(p.number);
    return holder.pixels<float>();
}

// The least and the greatest sample within a tile (NaN samples left out:
// a tile of NaN alone has lo above hi).
struct ValueRange {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
};

// The range of a piece's samples, rows kSide floats apart.
ValueRange rangeOf(const float* v, int w, int h) {
    ValueRange r;
    for (int y = 0; y < h; ++y, v += kSide)
        for (int x = 0; x < w; ++x) {
            r.lo = v[x] < r.lo ? v[x] : r.lo;
            r.hi = v[x] > r.hi ? v[x] : r.hi;
        }
    return r;
}

// The samples are the destination's; with ranges (one per tile of the
// destination), each tile's range is noted as it is written.
class StoreSink final : public PassSink {
public:
    StoreSink(DataChannel& destination, std::vector<ValueRange>* ranges)
        : m_destination(destination), m_ranges(ranges) {}
    void finish(const Kit::TilePiece& p, const float* samples, float*) const override {
        DataChannel::TileReadWrite to(&m_destination);
        to.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        float* out = to.pixels<float>() + p.index;
        const int w = p.rect.width();
        for (int y = 0; y < p.rect.height(); ++y)
            std::copy(samples + std::size_t(y) * kSide, samples + std::size_t(y) * kSide + std::size_t(w),
                      out + std::size_t(y) * kSide);
        if (m_ranges)
            (*m_ranges)[p.number] = rangeOf(samples, w, p.rect.height());
    }

private:
    DataChannel& m_destination;
    std::vector<ValueRange>* m_ranges;
};

// destination = first - samples, or first + samples (destination may be first).
class CombineSink final : public PassSink {
public:
    CombineSink(DataChannel& destination, const DataChannel& first, bool subtract)
        : m_destination(destination), m_first(first), m_subtract(subtract) {}
    void finish(const Kit::TilePiece& p, const float* samples, float*) const override {
        const bool inPlace = &m_destination == &m_first;
        DataChannel::TileReadOnly from(&m_first);
        if (!inPlace)
            from.switchTo(p.number);
        DataChannel::TileReadWrite to(&m_destination);
        to.switchTo(p.number, p.wholeTile && !inPlace ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        float* out = to.pixels<float>() + p.index;
        const float* a = (inPlace ? to.pixels<float>() : from.pixels<float>()) + p.index;
        const int w = p.rect.width();
        for (int y = 0; y < p.rect.height(); ++y) {
            const std::size_t r = std::size_t(y) * kSide;
            combineRows(a + r, samples + r, out + r, w, m_subtract);
        }
    }

private:
    DataChannel& m_destination;
    const DataChannel& m_first;
    bool m_subtract;
};

// The detail of one reference level, level - samples, added into the output
// pyramid's level where the Gaussian lies near gamma; pieces far from gamma
// everywhere are left alone (no blur, no private copy). With again, the
// Gaussian's samples are made again for each piece (level 0 of a run in
// place), in wanted, and finish reads them from the scratch tile.
class DetailSink final : public PassSink {
public:
    DetailSink(DataChannel& accumulated, const DataChannel& gaussian, const std::vector<ValueRange>& ranges,
               const PassSource& level, float gamma, float delta, float gain, const LaplaceInputTiles* again)
        : m_accumulated(accumulated), m_gaussian(gaussian), m_ranges(ranges), m_level(level), m_gamma(gamma),
          m_delta(delta), m_gain(gain), m_again(again) {}

    bool wanted(const Kit::TilePiece& p, float* scratch) const override {
        // g - gamma rounds monotonically in g: when the greatest sample is
        // delta or more below gamma, or the least delta or more above it, no
        // sample of the tile is near (its scan would find none).
        const ValueRange& range = m_ranges[p.number];
        if (range.hi - m_gamma <= -m_delta || range.lo - m_gamma >= m_delta)
            return false;
        DataChannel::TileReadOnly g(nullptr);
        const float* gs = levelZeroTile(&m_gaussian, m_again, p, g, scratch) + p.index;
        for (int y = 0; y < p.rect.height(); ++y)
            if (anyNear(gs + std::size_t(y) * kSide, p.rect.width(), m_gamma, m_delta))
                return true;
        return false;
    }

    void finish(const Kit::TilePiece& p, const float* samples, float* scratch) const override {
        DataChannel::TileReadOnly g(nullptr);
        if (!m_again)
            g.attach(&m_gaussian), g.switchTo(p.number);
        DataChannel::TileReadOnly l(m_level.channel, p.number);
        DataChannel::TileReadWrite out(&m_accumulated, p.number, DataChannel::kQuickCheck);
        const float* gs = (m_again ? scratch : g.pixels<float>()) + p.index;
        float* d = out.pixels<float>() + p.index;
        const int w = p.rect.width();
        float remapped[kSide];
        for (int y = 0; y < p.rect.height(); ++y) {
            const std::size_t r = std::size_t(y) * kSide;
            const float* level;
            if (m_level.table) {
                gatherRow(m_level.table, l.pixels<std::uint16_t>() + p.index + r, remapped, w);
                level = remapped;
            } else {
                level = l.pixels<float>() + p.index + r;
            }
            accumulateNear(d + r, gs + r, level, samples + r, w, m_gamma, m_delta, m_gain);
        }
    }

private:
    DataChannel& m_accumulated;
    const DataChannel& m_gaussian;
    const std::vector<ValueRange>& m_ranges;
    PassSource m_level;
    float m_gamma, m_delta, m_gain;
    const LaplaceInputTiles* m_again;
};

// The blur into one destination level: its grid, the plans along both axes
// (they give the part of the grid written), where it reads and what takes
// its samples.
struct LevelJob {
    Kit::TileGrid grid;
    PassPlan across, down;
    PassSource source;
    const PassSink* sink = nullptr;
};

// Fewer units than this are not worth waking the pool for: a tile takes some
// tens of microseconds, about what a wake-up and the wait for the last thread
// cost (more on a loaded machine).
constexpr std::uint32_t kLeastParallelUnits = 8;

// The tiles of several levels as one run of units, level after level.
class LevelUnits {
public:
    // The tiles of grid within rect (clipped to the grid).
    void add(const Kit::TileGrid& grid, const IRect& rect) {
        const IRect clipped = rect.intersected(grid.bounds());
        m_spans.push_back(Kit::tileSpanOf(clipped));
        m_grids.push_back(grid);
        m_rects.push_back(clipped);
        m_starts.push_back(m_count);
        m_count += m_spans.back().count();
    }
    std::uint32_t count() const { return m_count; }

    // The level of unit u, and the tile of that level it stands for.
    std::size_t levelOf(std::uint32_t u) const {
        return std::size_t(std::upper_bound(m_starts.begin(), m_starts.end(), u) - m_starts.begin()) - 1;
    }
    Kit::TilePiece tileAt(std::size_t level, std::uint32_t u) const {
        const IPoint t = m_spans[level].at(u - m_starts[level]);
        const Kit::TileGrid& grid = m_grids[level];
        return grid.pieceOf(m_rects[level], t.x, t.y);
    }

    Kit::SchedulePlan plan() const {
        Kit::SchedulePlan plan;
        // Tiles go to whichever thread is free, so a thread the system holds
        // up delays only its own tiles.
        plan.handout = Kit::Handout::kNextFree;
        if (m_count < kLeastParallelUnits)
            plan.maxThreads = 1;
        return plan;
    }

private:
    std::vector<Kit::TileSpan> m_spans;
    std::vector<Kit::TileGrid> m_grids;
    std::vector<IRect> m_rects;
    std::vector<std::uint32_t> m_starts;
    std::uint32_t m_count = 0;
};

// The separable blurs of jobs, fused, in one schedule over the pool: each
// destination tile of every job is a unit that takes the source rows its vertical taps need through the horizontal pass
// into a buffer of its own (the rows at a tile's seam are computed by both
// tiles, the same way), then the vertical pass into a tile buffer the sink
// takes. The jobs must not depend on each other. One step per destination
// tile, counted after the sink has taken it. False when cancelled.
bool runLevelJobs(const std::vector<LevelJob>& jobs, ProgressData* progress) {
    ProgressStage stage(progress);
    LevelUnits units;
    for (const LevelJob& job : jobs)
        units.add(job.grid, IRect(0, 0, int(job.across.taps.size()), int(job.down.taps.size())));
    if (progress)
        progress->setSteps(int(units.count()));
    struct Run {
        SourceBlock block;
        std::vector<float> mid, row, out, scratch;
    };
    return Kit::forEachStrip(units.count(), units.plan(), progress, [&] {
        return [&, run = Run{SourceBlock(), std::vector<float>(std::size_t(kSpan) * kSide),
                             std::vector<float>(std::size_t(kSpan) + 8),
                             std::vector<float>(std::size_t(Kit::kTileElements)),
                             std::vector<float>(std::size_t(Kit::kTileElements))}](std::uint32_t u) mutable {
            const std::size_t level = units.levelOf(u);
            const LevelJob& job = jobs[level];
            const Kit::TilePiece p = units.tileAt(level, u);
            const int ox0 = p.rect.left, ox1 = p.rect.right, oy0 = p.rect.top, oy1 = p.rect.bottom;
            const Taps& top = job.down.taps[std::size_t(oy0)];
            const Taps& bottom = job.down.taps[std::size_t(oy1 - 1)];
            const int my0 = top.first, my1 = bottom.first + bottom.count;
            const Taps& left = job.across.taps[std::size_t(ox0)];
            const Taps& right = job.across.taps[std::size_t(ox1 - 1)];
            const int sx0 = left.first, sx1 = right.first + right.count;
            if (!job.sink->wanted(p, run.scratch.data()))
                return 1;
            run.block.use(job.source);
            run.block.take(sx0, sx1, my0, my1);
            float* mid = run.mid.data();
            for (int y = my0; y < my1; ++y) {
                run.block.row(y, sx0, sx1, run.row.data());
                passAlongRow(job.across, run.row.data(), sx0, mid + std::size_t(y - my0) * kSide, ox0, ox1);
            }
            float* out = run.out.data();
            const float* rows[5];
            for (int oy = oy0; oy < oy1; ++oy, out += kSide) {
                const Taps& t = job.down.taps[std::size_t(oy)];
                for (int j = 0; j < t.count; ++j)
                    rows[j] = mid + std::size_t(t.first + j - my0) * kSide;
                passAcrossRows(t, rows, out, ox1 - ox0);
            }
            job.sink->finish(p, run.out.data(), run.scratch.data());
            return 1;
        };
    });
}

// One blur of source into grid, fused as above.
bool separablePasses(const PassSource& source, const Kit::TileGrid& grid, PassPlan across, PassPlan down,
                     const PassSink& sink, ProgressData* progress) {
    std::vector<LevelJob> jobs(1);
    jobs[0].grid = grid;
    jobs[0].across = std::move(across);
    jobs[0].down = std::move(down);
    jobs[0].source = source;
    jobs[0].sink = &sink;
    return runLevelJobs(jobs, progress);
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

// With ranges, the range of every tile of the destination goes there.
bool shrinkFrom(const PassSource& source, const QSize& size, DataChannel& destination, const BlurKernel& kernel,
                ProgressData* progress, std::vector<ValueRange>* ranges = nullptr) {
    const QSize half = halvedSize(size);
    ensureChannel(destination, half);
    if (ranges)
        ranges->assign(destination.grid().tileCount(), ValueRange());
    const StoreSink sink(destination, ranges);
    return separablePasses(source, destination.grid(), shrinkPlan(size.width(), half.width(), kernel),
                           shrinkPlan(size.height(), half.height(), kernel), sink, progress);
}

bool shrinkInto(const DataChannel& source, DataChannel& destination, const BlurKernel& kernel,
                ProgressData* progress, std::vector<ValueRange>* ranges = nullptr) {
    return shrinkFrom(PassSource{&source, nullptr}, source.size(), destination, kernel, progress, ranges);
}

// The expansion of source to size (at most twice its size each way) handed
// to sink, over grid.
bool expandTo(const DataChannel& source, const QSize& size, const Kit::TileGrid& grid, const PassSink& sink,
              const BlurKernel& kernel, ProgressData* progress) {
    return separablePasses(PassSource{&source, nullptr}, grid, expandPlan(source.width(), size.width(), kernel),
                           expandPlan(source.height(), size.height(), kernel), sink, progress);
}

bool expandInto(DataChannel& destination, const DataChannel& source, const BlurKernel& kernel,
                ProgressData* progress) {
    const QSize size(std::min(destination.width(), 2 * source.width()),
                     std::min(destination.height(), 2 * source.height()));
    const StoreSink sink(destination, nullptr);
    return expandTo(source, size, destination.grid(), sink, kernel, progress);
}

// destination = first - expand(below) (subtract) or first + expand(below),
// first of destination's size; destination may be first.
bool combineWithExpansion(DataChannel& destination, const DataChannel& first, const DataChannel& below,
                          bool subtract, const BlurKernel& kernel, ProgressData* progress) {
    const CombineSink sink(destination, first, subtract);
    return expandTo(below, destination.size(), destination.grid(), sink, kernel, progress);
}

// The step widths of a pyramid's build: level i's shrink and its expansion
// fused with the step that takes it share 0.3 and 0.7 of the stage in
// proportion to 0.25^i.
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
    return shrinkInto(source, destination, kernel, progress);
}

bool BlurAndExpand(DataChannel& destination, const DataChannel& source, const BlurKernel& kernel,
                   ProgressData* progress) {
    return expandInto(destination, source, kernel, progress);
}

LaplaceWorkspace::LaplaceWorkspace(const QSize& size, int levels) {
    QSize s = size;
    for (int i = 0; i < levels; ++i) {
        m_sizes.push_back(s);
        s = halvedSize(s);
    }
}

bool buildLaplacianPyramid(int levels, std::vector<DataChannel>& pyramid, LaplaceWorkspace& workspace,
                           const BlurKernel& kernel, ProgressData* progress) {
    ProgressStage stage(progress);
    const double s = levelWeightSum(levels);
    for (int i = 1; i < levels; ++i) {
        if (!beginStep(progress, 0.3 * std::pow(0.25, i - 1) / s))
            return false;
        const DataChannel& above = pyramid[std::size_t(i - 1)];
        if (!shrinkInto(above, pyramid[std::size_t(i)], kernel, progress))
            return false;
    }
    // Each level less the expansion of the next, in place, tile by tile.
    for (int i = 0; i + 1 < levels; ++i) {
        if (!beginStep(progress, 0.7 * std::pow(0.25, i) / s))
            return false;
        DataChannel& level = pyramid[std::size_t(i)];
        if (!combineWithExpansion(level, level, pyramid[std::size_t(i + 1)], true, kernel, progress))
            return false;
    }
    return true;
}

bool collapseLaplacianPyramid(int levels, const std::vector<DataChannel>& pyramid, std::vector<DataChannel>& result,
                              LaplaceWorkspace& workspace, const BlurKernel& kernel, ProgressData* progress) {
    ProgressStage stage(progress);
    result.resize(std::size_t(levels));
    if (&result != &pyramid)
        result[std::size_t(levels - 1)] = pyramid[std::size_t(levels - 1)];
    for (int i = levels - 2; i >= 0; --i) {
        if (!beginStep(progress, 1.0 / double(levels - 1)))
            return false;
        DataChannel& level = result[std::size_t(i)];
        ensureChannel(level, workspace.levelSize(i));
        if (!combineWithExpansion(level, pyramid[std::size_t(i)], result[std::size_t(i + 1)], false, kernel, progress))
            return false;
    }
    return !cancelled(progress);
}

namespace {

// The indices; with ranges (one per tile of the input), each input tile's
// range is noted as it is read. With again, the input's samples are made
// again through it.
bool makeIndices(const DataChannel& input, DataChannel& index, std::vector<ValueRange>* ranges,
                 ProgressData* progress, const LaplaceInputTiles* again = nullptr) {
    if (ranges)
        ranges->assign(input.grid().tileCount(), ValueRange());
    return forEachTileInParallel(input.grid(), progress, [&](const Kit::TilePiece& p) {
        DataChannel::TileReadOnly from(nullptr);
        float scratch[Kit::kTileElements];
        const float* tile = levelZeroTile(&input, again, p, from, scratch);
        DataChannel::TileReadWrite to(&index);
        to.switchTo(p.number, p.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        const float* s = tile + p.index;
        std::uint16_t* d = to.pixels<std::uint16_t>() + p.index;
        const int w = p.rect.width(), h = p.rect.height();
        for (int y = 0; y < h; ++y, s += kSide, d += kSide)
            for (int x = 0; x < w; ++x) {
                const float v = s[x] * 1000.f;
                // Written so that NaN lands at 0.
                d[x] = !(v > 0.f) ? std::uint16_t(0) : (v >= 1000.f ? std::uint16_t(1000) : std::uint16_t(v));
            }
        if (ranges)
            (*ranges)[p.number] = rangeOf(tile + p.index, w, h);
    });
}

} // namespace

bool MakeIndices(const DataChannel& input, DataChannel& index, ProgressData* progress) {
    return makeIndices(input, index, nullptr, progress);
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

namespace {

// The process's kept set; empty while a run holds it. Made at the first run
// and never freed: it stays reachable until the process ends.
struct KeptSlot {
    std::mutex lock;
    std::unique_ptr<LaplaceBuffers> buffers = std::make_unique<LaplaceBuffers>();
};

KeptSlot& keptSlot() {
    static KeptSlot* slot = new KeptSlot;
    return *slot;
}

// References to the run's input and output dropped, the channels of the
// levels kept.
void dropReferences(LaplaceBuffers& b) {
    if (!b.gauss.empty())
        b.gauss[0] = DataChannel();
    if (!b.lout.empty()) {
        b.lout[0] = DataChannel();
        b.lout.back() = DataChannel();
    }
    if (!b.t.empty()) {
        b.t[0] = DataChannel();
        b.t.back() = DataChannel();
    }
}

// The filter on the channels of b; the result in b.lout[0]. With again, input
// is b.lout[0] itself: the output pyramid's finest level is made in its
// tiles, and from then on its samples are made again through again.
bool runPyramid(const DataChannel& input, std::int32_t intensities, ProgressData* progress, float sigma,
                float fineGain, float coarseGain, LaplaceBuffers& b, const LaplaceInputTiles* again = nullptr) {
    ProgressStage outer(progress);
    const int n = std::max(intensities, std::int32_t(2));
    const double s1 = 1.0 / double(n + 3);
    if (!beginStep(progress, s1))
        return false;

    // Every channel of the run is set here, once: the Gaussian and output
    // pyramids and the reference levels' Gaussian pyramid from level 1 on
    // (its level 0 is the table read through the indices); the collapse
    // adds into the output pyramid itself, level by level from the coarsest,
    // so the result needs no plane of its own. A channel of the right size
    // from an earlier run is written over.
    const int levels = laplaceLevelCount(input.width(), input.height());
    LaplaceWorkspace workspace(input.size(), levels);
    const std::size_t count = static_cast<std::size_t>(levels);
    std::vector<DataChannel>& gauss = b.gauss;
    std::vector<DataChannel>& lout = b.lout;
    std::vector<DataChannel>& t = b.t;
    gauss.resize(count);
    lout.resize(count);
    t.resize(count);
    gauss[0] = input;
    // The range of every tile of the Gaussian levels 0 .. L - 2, which tells
    // the tiles no reference level comes near.
    std::vector<std::vector<ValueRange>> ranges(count - 1);
    const double s = levelWeightSum(levels);
    // The expansions of a pyramid's levels do not depend on each other: all
    // of them run in one schedule.
    const auto expansionJobs = [&] {
        std::vector<LevelJob> jobs(static_cast<std::size_t>(levels - 1));
        for (int i = 0; i + 1 < levels; ++i) {
            const QSize& size = workspace.levelSize(i);
            const QSize& below = workspace.levelSize(i + 1);
            LevelJob& job = jobs[std::size_t(i)];
            job.grid = Kit::TileGrid(size.width(), size.height());
            job.across = expandPlan(below.width(), size.width(), kLaplaceKernel);
            job.down = expandPlan(below.height(), size.height(), kLaplaceKernel);
        }
        return jobs;
    };
    {
        ProgressStage stage(progress);
        for (int i = 1; i < levels; ++i) {
            if (!beginStep(progress, 0.3 * std::pow(0.25, i - 1) / s))
                return false;
            // The ranges of the levels the details are weighted on, noted
            // as they are written.
            std::vector<ValueRange>* noted = i + 1 < levels ? &ranges[std::size_t(i)] : nullptr;
            if (!shrinkInto(gauss[std::size_t(i - 1)], gauss[std::size_t(i)], kLaplaceKernel, progress, noted))
                return false;
        }
        lout[std::size_t(levels - 1)] = gauss[std::size_t(levels - 1)];
        if (!beginStep(progress, 0.7))
            return false;
        // In place, level 0 is the input less the expansion in the input's
        // own tiles: the Gaussian's share of them is given up first, so no
        // tile is copied.
        if (again)
            gauss[0] = DataChannel();
        std::vector<LevelJob> jobs = expansionJobs();
        std::vector<std::unique_ptr<CombineSink>> sinks;
        for (int i = 0; i + 1 < levels; ++i) {
            ensureChannel(lout[std::size_t(i)], workspace.levelSize(i));
            const DataChannel& first = again && i == 0 ? lout[0] : gauss[std::size_t(i)];
            sinks.push_back(std::make_unique<CombineSink>(lout[std::size_t(i)], first, true));
            jobs[std::size_t(i)].source = PassSource{&gauss[std::size_t(i + 1)], nullptr};
            jobs[std::size_t(i)].sink = sinks.back().get();
        }
        if (!runLevelJobs(jobs, progress))
            return false;
    }
    for (int i = 1; i < levels; ++i)
        ensureChannel(t[std::size_t(i)], workspace.levelSize(i));

    if (!beginStep(progress, s1))
        return false;
    if (b.index.size() != input.size() || b.index.type() != DataStorage::kTypeU16)
        b.index = DataChannel(input.size(), DataStorage::kTypeU16);
    const DataChannel& index = b.index;
    if (!makeIndices(input, b.index, &ranges[0], progress, again))
        return false;

    // For each reference level: its Gaussian pyramid, then the detail of
    // every level (the level less the expansion of the next) weighted into
    // the output pyramid where the input's Gaussian is near gamma, fused with
    // the expansion tile by tile, all levels in one schedule.
    std::vector<float> table(kRemapEntries);
    const float delta = 1.f / float(n - 1);
    for (int j = 0; j < n; ++j) {
        const float gamma = float(j) * (1.f / float(n - 1));
        if (!beginStep(progress, s1))
            return false;
        buildRemapTable(gamma, sigma, table.data());
        const PassSource remapped{&index, table.data()};
        ProgressStage stage(progress);
        for (int i = 1; i < levels; ++i) {
            if (!beginStep(progress, 0.3 * std::pow(0.25, i - 1) / s))
                return false;
            const bool done = i == 1 ? shrinkFrom(remapped, input.size(), t[1], kLaplaceKernel, progress)
                                     : shrinkInto(t[std::size_t(i - 1)], t[std::size_t(i)], kLaplaceKernel, progress);
            if (!done)
                return false;
        }
        if (!beginStep(progress, 0.7))
            return false;
        std::vector<LevelJob> jobs = expansionJobs();
        std::vector<std::unique_ptr<DetailSink>> sinks;
        for (int i = 0; i + 1 < levels; ++i) {
            const float gain = i < 2 ? fineGain : coarseGain;
            const PassSource detail = i == 0 ? remapped : PassSource{&t[std::size_t(i)], nullptr};
            sinks.push_back(std::make_unique<DetailSink>(lout[std::size_t(i)], gauss[std::size_t(i)],
                                                         ranges[std::size_t(i)], detail, gamma, delta, gain,
                                                         i == 0 ? again : nullptr));
            jobs[std::size_t(i)].source = PassSource{&t[std::size_t(i + 1)], nullptr};
            jobs[std::size_t(i)].sink = sinks.back().get();
        }
        if (!runLevelJobs(jobs, progress))
            return false;
    }

    if (!beginStep(progress, s1) ||
        !collapseLaplacianPyramid(levels, lout, lout, workspace, kLaplaceKernel, progress))
        return false;
    return !cancelled(progress);
}

} // namespace

KeptLaplaceBuffers::KeptLaplaceBuffers() {
    KeptSlot& slot = keptSlot();
    {
        std::lock_guard<std::mutex> lock(slot.lock);
        m_buffers = std::move(slot.buffers);
    }
    m_kept = m_buffers != nullptr;
    if (!m_buffers)
        m_buffers = std::make_unique<LaplaceBuffers>();
}

KeptLaplaceBuffers::~KeptLaplaceBuffers() {
    dropReferences(*m_buffers);
    if (!m_kept)
        return;
    KeptSlot& slot = keptSlot();
    std::lock_guard<std::mutex> lock(slot.lock);
    slot.buffers = std::move(m_buffers);
}

void releaseKeptLaplaceBuffers() {
    std::unique_ptr<LaplaceBuffers> gone;
    KeptSlot& slot = keptSlot();
    {
        std::lock_guard<std::mutex> lock(slot.lock);
        if (slot.buffers)
            gone = std::exchange(slot.buffers, std::make_unique<LaplaceBuffers>());
    }
    // Freed outside the lock.
}

namespace Testing {

std::uint64_t keptLaplaceBytes() {
    KeptSlot& slot = keptSlot();
    std::lock_guard<std::mutex> lock(slot.lock);
    if (!slot.buffers)
        return 0;
    const LaplaceBuffers& b = *slot.buffers;
    std::uint64_t bytes = 0;
    const auto add = [&bytes](const DataChannel& c) {
        bytes += std::uint64_t(c.width()) * std::uint64_t(c.height()) * c.elementSize();
    };
    for (const std::vector<DataChannel>* levels : {&b.gauss, &b.lout, &b.t})
        for (const DataChannel& c : *levels)
            add(c);
    add(b.index);
    add(b.luminance);
    return bytes;
}

} // namespace Testing


namespace {

// The filter on buffers with the output pyramid's finest level, and so the
// result, in output's tiles; without input, output holds the input too.
bool runInto(const DataChannel* input, DataChannel& output, std::int32_t intensities, ProgressData* progress,
             float sigma, float fineGain, float coarseGain, LaplaceBuffers& buffers, const LaplaceInputTiles* again) {
    const DataChannel& image = input ? *input : output;
    if (image.width() < 1 || image.height() < 1) {
        qWarning("FastLaplacePyramid(): empty input %dx%d\n", image.width(), image.height());
        return false;
    }
    // At the run's own level count, so that the run does not move the
    // channel its input may be.
    buffers.lout.resize(std::size_t(laplaceLevelCount(image.width(), image.height())));
    std::swap(buffers.lout[0], output);
    const bool ok = runPyramid(input ? *input : buffers.lout[0], intensities, progress, sigma, fineGain, coarseGain,
                               buffers, again);
    std::swap(buffers.lout[0], output);
    buffers.lout[0] = DataChannel();
    return ok;
}

} // namespace

bool FastLaplacePyramid(const DataChannel& input, DataChannel& output, std::int32_t intensities,
                        ProgressData* progress, float sigma, float fineGain, float coarseGain) {
    // The result goes to a channel of its own, which output then shares.
    KeptLaplaceBuffers kept;
    DataChannel result;
    if (!runInto(&input, result, intensities, progress, sigma, fineGain, coarseGain, kept.get(), nullptr))
        return false;
    output = result;
    return true;
}

bool FastLaplacePyramid(const DataChannel& input, DataChannel& output, std::int32_t intensities,
                        ProgressData* progress, float sigma, float fineGain, float coarseGain,
                        LaplaceBuffers& buffers) {
    return runInto(&input, output, intensities, progress, sigma, fineGain, coarseGain, buffers, nullptr);
}

bool FastLaplacePyramidInPlace(DataChannel& image, std::int32_t intensities, ProgressData* progress, float sigma,
                               float fineGain, float coarseGain, LaplaceBuffers& buffers,
                               const LaplaceInputTiles& again) {
    return runInto(nullptr, image, intensities, progress, sigma, fineGain, coarseGain, buffers, &again);
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
