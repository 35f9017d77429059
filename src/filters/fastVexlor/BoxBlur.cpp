#include "filters/fastVexlor/BoxBlur.h"

#include "filters/fastVexlor/BoxBlurKernels.h"
#include "base/SampleConversion.h"
#include "base/Schedule.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
namespace Kit = DataStorage::Kit;

// The buffers of one running strip. A strip reads only rows it has loaded or
// written before (zeros where a skipped tile leaves them unloaded) and
// columns beyond its width, whose lanes no stored result uses; so a set may
// serve any number of strips and runs of the same workspace.
struct BoxBlurWorkspace::Buffers {
    Buffers() : result(std::size_t(Kit::kTileSide) * Kit::kTileSide, 0.f) {}
    ~Buffers();
    // A window of the loaded rows and of the passes between them (see
    // runStrip), and the last pass's transposed result of one tile, stored
    // before the next tile's.
    std::vector<float> first, second, result;
    // One running sum per column and pass, and per pass whether it runs.
    std::vector<float> acc;
    std::vector<std::uint8_t> running;
    TileMask uniform, skipCompute, skipLoad;
    std::vector<float> values;
    // Where a strip stands: the window's row mask, the next step, the tiles
    // loaded and the tiles classified.
    std::uint32_t mask = 0;
    int step = 0, loaded = 0, classified = 0;
};

BoxBlurWorkspace::Buffers::~Buffers() = default;

namespace {
constexpr int kSide = Kit::kTileSide;
} // namespace

void getFloatRows(const DataChannel& input, const IRect& rows, float* out, std::uint32_t stride) {
    const int type = input.type();
    if (type == DataStorage::kTypeF32) {
        getData(input, rows, out, stride * sizeof(float));
        return;
    }
    // Tile by tile through a tile's worth of the channel's samples.
    const int size = int(input.elementSize());
    unsigned char block[std::size_t(kSide) * kSide * sizeof(float)];
    for (int y = rows.top; y < rows.bottom;) {
        const int yEnd = std::min(rows.bottom, int(Kit::tileStartOf(y)) + kSide);
        for (int x = rows.left; x < rows.right;) {
            const IRect part(x, y, std::min(rows.right, int(Kit::tileStartOf(x)) + kSide), yEnd);
            getData(input, part, block, std::uint32_t(kSide * size));
            DataStorage::convertMemoryStrided(out + std::size_t(y - rows.top) * stride + std::size_t(x - rows.left),
                                              block, DataStorage::kTypeF32, type, part.width(), part.height(),
                                              int(sizeof(float)), size, int(stride * sizeof(float)), kSide * size);
            x = part.right;
        }
        y = yEnd;
    }
}

namespace {

// Neighbouring uniform tiles whose values differ by more than this start a new run.
constexpr float kRunTolerance = 0.000001f;

std::atomic<std::uint32_t> g_threadLimit{0};
std::atomic<bool> g_countRuns{false};
std::atomic<std::uint64_t> g_kernelRuns{0};

BoxBlurAxis makeAxis(int passes, float sigma) {
    BoxBlurAxis a;
    a.passes = passes;
    const float n = float(passes);
    const int L = int(std::sqrt(12.f * sigma * sigma / n + 1.f));
    const int L2 = (L % 2 == 0) ? L : L + 1;
    const int l = L2 - 1, u = L2 + 1;
    a.half = L2 / 2;
    const float vl = float(l * l - 1) / 12.f;
    const float vu = float(u * u - 1) / 12.f;
    a.innerWeight = (sigma * sigma / n - vu) / ((vl - vu) * float(l));
    a.outerWeight = (1.f - float(l) * a.innerWeight) / float(u);
    a.centreWeight = a.innerWeight + a.outerWeight;
    // At least one tile, also for a reach of no pixels.
    a.tileReachPerPass = int(Kit::tilesFor(std::max(a.half, 1)));
    a.tileReach = int(Kit::tilesFor(std::max(a.half * passes, 1)));
    return a;
}

inline float clamp01(float v) { return v > 0.f ? (v < 1.f ? v : 1.f) : 0.f; }

void runColumns(const Detail::BoxColumnJob& job, const BoxBlurAxis& axis) {
    if (g_countRuns.load(std::memory_order_relaxed))
        g_kernelRuns.fetch_add(1, std::memory_order_relaxed);
    Detail::boxColumns(job, axis);
}

using StripBuffers = BoxBlurWorkspace::Buffers;

// Gives a workspace's strip buffers back when the run that held them ends.
struct BuffersLease {
    BoxBlurWorkspace* workspace;
    std::unique_ptr<StripBuffers> buffers;
    BuffersLease(BoxBlurWorkspace& ws) : workspace(&ws), buffers(ws.take()) {}
    BuffersLease(BuffersLease&&) = default;
    ~BuffersLease() {
        if (buffers)
            workspace->give(std::move(buffers));
    }
};

struct StripGeometry {
    IRect area;       // input pixels of the strip
    int ty0;          // input tile row of the strip's first tile
    int tx;           // input tile column
    int tiles;        // tile rows of the strip
    // Rows of tile t, relative to the strip's first row.
    int rowBegin(int t) const { return std::max(Kit::TileGrid::tileRect(tx, ty0 + t).top, area.top) - area.top; }
    int rowEnd(int t) const { return std::min(Kit::TileGrid::tileRect(tx, ty0 + t).bottom, area.bottom) - area.top; }
};


// A uniform tile's value as a float, converted as getFloatRows converts.
float tileValueOf(const DataChannel& input, std::uint32_t slot) {
    float v = 0.f;
    if (input.type() == DataStorage::kTypeF32) {
        input.tileValue(slot, &v);
        return v;
    }
    unsigned char raw[sizeof(double)] = {};
    input.tileValue(slot, raw);
    DataStorage::convertMemory(&v, raw, DataStorage::kTypeF32, input.type(), 1);
    return v;
}

// Which of the strip's tiles up to `to` are uniform, and which of them need
// no computing and no loading: right for every tile whose reach lies within
// the tiles classified.
void classifyTiles(const DataChannel& input, const StripGeometry& g, const BoxBlurAxis& axis, StripBuffers& b,
                   int to) {
    const int nt = g.tiles;
    const Kit::TileGrid grid = input.grid();
    for (int t = b.classified; t < to; ++t) {
        const std::uint32_t slot = grid.tileNumber(g.tx, g.ty0 + t);
        if (!input.isTileUniform(slot))
            continue;
        const float v = tileValueOf(input, slot);
        if (t > 0 && b.uniform[std::size_t(t - 1)] && std::fabs(v - b.values[std::size_t(t - 1)]) > kRunTolerance)
            continue;
        b.uniform[std::size_t(t)] = true;
        b.values[std::size_t(t)] = v;
    }
    b.classified = std::max(b.classified, to);
    erodeTileMask(b.skipCompute, b.uniform, nt, axis.tileReach);
    erodeTileMask(b.skipLoad, b.skipCompute, nt, axis.tileReachPerPass);
}

// Rows r0 to r1 - 1 of the strip (at most one tile's) in a window buffer:
// f(first row, end row, data of the first row) for each piece that lies in
// one run of the buffer.
template <class F>
void forWindowRows(std::vector<float>& buffer, std::uint32_t mask, int r0, int r1, F&& f) {
    while (r0 < r1) {
        const int end = std::min(r1, int(std::uint32_t(r0) | mask) + 1);
        f(r0, end, buffer.data() + std::size_t(std::uint32_t(r0) & mask) * kSide);
        r0 = end;
    }
}

// The rows of tile t, or its value, or zeros for a tile that needs no
// loading, into the first buffer.
void loadTile(const DataChannel& input, const StripGeometry& g, StripBuffers& b, int t, std::uint32_t mask) {
    const int width = g.area.width();
    const bool uniform = b.uniform[std::size_t(t)];
    const float v = b.skipLoad[std::size_t(t)] ? 0.f : b.values[std::size_t(t)];
    forWindowRows(b.first, mask, g.rowBegin(t), g.rowEnd(t), [&](int r0, int r1, float* at) {
        if (!uniform) {
            getFloatRows(input, IRect(g.area.left, g.area.top + r0, g.area.right, g.area.top + r1), at, kSide);
            return;
        }
        for (int r = r0; r < r1; ++r)
            std::fill_n(at + std::size_t(r - r0) * kSide, width, v);
    });
}

// Tile t of the strip once the last pass has left it: its value when it was
// skipped, else its transposed result (input column c, row r of the tile at
// c * kSide + r).
void storeTile(DataChannel& output, const StripGeometry& g, StripBuffers& b, int t, const IRect& write,
               const IPoint& origin, bool clamp, const StripSink* sink) {
    const int r0 = g.rowBegin(t), r1 = g.rowEnd(t);
    const IRect placed(g.area.top + r0 - origin.y, g.area.left - origin.x, g.area.top + r1 - origin.y,
                       g.area.right - origin.x);
    const IRect cut = placed.intersected(write);
    if (cut.isEmpty())
        return;
    if (b.skipCompute[std::size_t(t)]) {
        float v = b.values[std::size_t(t)];
        if (clamp)
            v = clamp01(v);
        if (sink)
            sink->fill(cut, v);
        else
            output.fill(cut, &v);
        return;
    }
    float* base = b.result.data() + std::size_t(cut.top - placed.top) * kSide + std::size_t(cut.left - placed.left);
    if (clamp)
        for (int y = 0; y < cut.height(); ++y)
            for (int x = 0; x < cut.width(); ++x)
                base[std::size_t(y) * kSide + std::size_t(x)] = clamp01(base[std::size_t(y) * kSide + std::size_t(x)]);
    if (sink)
        sink->store(cut, base, kSide);
    else
        setData(output, cut, base, kSide * sizeof(float));
}

// One strip, computed on its own buffers. False when cancelled.
//
// The passes run tile by tile in one sweep down the strip, each `lag` tiles
// behind the one before, so that the rows a pass reads were written just
// before and are still in the cache. A pass reads its input up to its reach
// (at most tileReachPerPass tiles) beyond the tile it computes, all computed
// by then; and it writes over the buffer the pass before reads, only in
// tiles that pass has left for good (its reach below plus one row), which
// the lag of one tile more than the reach guarantees. Every column still
// sees the same operations in the same order as with whole passes.
void beginStrip(const BoxBlurAxis& axis, const StripGeometry& g, StripBuffers& b) {
    const int passes = axis.passes;
    const int lag = axis.tileReachPerPass + 1;
    const int reach = axis.tileReachPerPass;
    b.acc.assign(std::size_t(kSide) * std::size_t(passes), 0.f);
    b.running.assign(std::size_t(passes), 0);
    b.uniform.assign(std::size_t(g.tiles), false);
    b.values.assign(std::size_t(g.tiles), 0.f);
    b.step = b.loaded = b.classified = 0;
    const int length = g.area.height();
    // At a step, the first pass reads tiles up to `reach` ahead of the one it
    // computes, and the last pass reads tiles up to `reach` behind the one it
    // computes, (passes - 1) * lag behind the first: the buffers hold a
    // window of that many tiles, whose rows the next tiles' then take.
    const int window = (passes - 1) * lag + 2 * reach + 1;
    std::uint32_t rows = kSide;
    while (rows < std::uint32_t(std::min(length, window * kSide)))
        rows <<= 1;
    b.mask = rows - 1;
    if (b.first.size() < std::size_t(rows) * kSide) {
        b.first.assign(std::size_t(rows) * kSide, 0.f);
        b.second.assign(std::size_t(rows) * kSide, 0.f);
    }
}

int stripSteps(const BoxBlurAxis& axis, const StripGeometry& g) {
    return g.tiles + (axis.passes - 1) * (axis.tileReachPerPass + 1);
}

// The steps of a begun strip up to `stepEnd`, its tiles classified as far as
// those steps read. False when cancelled.
bool runSteps(const DataChannel& input, DataChannel& output, const BoxBlurAxis& axis, const StripGeometry& g,
              const IRect& write, const IPoint& origin, ProgressData* progress, bool clamp, StripBuffers& b,
              const StripSink* sink, int stepEnd) {
    const int passes = axis.passes;
    const int reach = axis.tileReachPerPass;
    const int lag = reach + 1;
    const int width = g.area.width();
    const int length = g.area.height();
    const std::uint32_t mask = b.mask;
    for (; b.step < stepEnd; ++b.step) {
        const int step = b.step;
        for (; b.loaded < g.tiles && b.loaded <= step + reach; ++b.loaded)
            loadTile(input, g, b, b.loaded, mask);
        for (int p = 0; p < passes; ++p) {
            const int t = step - p * lag;
            if (t < 0 || t >= g.tiles)
                continue;
            const bool last = p == passes - 1;
            const std::vector<float>& in = (p % 2 == 0) ? b.first : b.second;
            std::vector<float>& out = last ? b.result : ((p % 2 == 0) ? b.second : b.first);
            const int r0 = g.rowBegin(t), r1 = g.rowEnd(t);
            // The running sum restarts at the first computed tile and after every
            // skipped run, so it never carries a value across tiles it did not see.
            std::uint8_t& running = b.running[std::size_t(p)];
            if (!b.skipCompute[std::size_t(t)]) {
                Detail::BoxColumnJob job{in.data(), out.data(), b.acc.data() + std::size_t(p) * kSide, r0, r1,
                                         length, width, std::uint32_t(kSide), last, running == 0, mask};
                runColumns(job, axis);
                running = 1;
            } else {
                running = 0;
                // Its value, or zeros where the next pass needs none.
                const float v = b.skipLoad[std::size_t(t)] ? 0.f : b.values[std::size_t(t)];
                if (!last)
                    forWindowRows(out, mask, r0, r1, [&](int from, int to, float* at) {
                        for (int r = from; r < to; ++r)
                            std::fill_n(at + std::size_t(r - from) * kSide, width, v);
                    });
            }
            if (last)
                storeTile(output, g, b, t, write, origin, clamp, sink);
            if (progress) {
                progress->step();
                if (progress->isCancelled()) {
                    ++b.step;
                    return false;
                }
            }
        }
    }
    return true;
}

bool runStrip(const DataChannel& input, DataChannel& output, const BoxBlurAxis& axis, const StripGeometry& g,
              const IRect& write, const IPoint& origin, ProgressData* progress, bool clamp, StripBuffers& b,
              const StripSink* sink) {
    beginStrip(axis, g, b);
    classifyTiles(input, g, axis, b, g.tiles);
    return runSteps(input, output, axis, g, write, origin, progress, clamp, b, sink, stripSteps(axis, g));
}

// Strip i of the tile columns of `tiles`, cut to `cut`.
StripGeometry stripOf(const Kit::TileSpan& tiles, const IRect& cut, std::uint32_t i) {
    StripGeometry g;
    g.tx = tiles.tx0 + int(i);
    g.ty0 = tiles.ty0;
    g.tiles = int(tiles.rows());
    g.area = Kit::spanRect(Kit::TileSpan{g.tx, tiles.ty0, g.tx + 1, tiles.ty1}).intersected(cut);
    return g;
}

// Whether a strip's output meets the write rectangle: one that misses it is
// not needed.
bool stripNeeded(const StripGeometry& g, const IPoint& origin, const IRect& write) {
    const IRect placed(g.area.top - origin.y, g.area.left - origin.x, g.area.bottom - origin.y,
                       g.area.right - origin.x);
    return !placed.intersected(write).isEmpty();
}

} // namespace

BoxBlurParams makeBoxBlurParams(int passes, float sigmaX, float sigmaY) {
    return BoxBlurParams{makeAxis(passes, sigmaX), makeAxis(passes, sigmaY)};
}

void erodeTileMask(TileMask& out, const TileMask& in, int count, int radius) {
    out.assign(std::size_t(std::max(count, 0)), false);
    for (int i = 0; i < count; ++i) {
        bool all = true;
        for (int j = std::max(i - radius, 0); all && j <= std::min(i + radius, count - 1); ++j)
            all = in[std::size_t(j)];
        out[std::size_t(i)] = all;
    }
}

BoxBlurWorkspace::BoxBlurWorkspace(int length)
    : m_length(std::max(length, 1)) {}

BoxBlurWorkspace::~BoxBlurWorkspace() = default;

std::unique_ptr<BoxBlurWorkspace::Buffers> BoxBlurWorkspace::take() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free.empty()) {
            std::unique_ptr<Buffers> b = std::move(m_free.back());
            m_free.pop_back();
            return b;
        }
    }
    return std::make_unique<Buffers>();
}

void BoxBlurWorkspace::give(std::unique_ptr<Buffers> buffers) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_free.push_back(std::move(buffers));
}

BoxBlurScratch::BoxBlurScratch() = default;
BoxBlurScratch::~BoxBlurScratch() = default;

BoxBlurWorkspace& BoxBlurScratch::workspace(int length) {
    if (!m_workspace || m_workspace->length() != std::max(length, 1))
        m_workspace = std::make_unique<BoxBlurWorkspace>(length);
    return *m_workspace;
}

DataChannel& BoxBlurScratch::intermediate(int width, int height, const IRect& written) {
    if (!m_intermediate || m_intermediate->width() != width || m_intermediate->height() != height ||
        !(m_written == written)) {
        m_intermediate = std::make_unique<DataChannel>(width, height, DataStorage::kTypeF32);
        m_written = written;
    }
    return *m_intermediate;
}

bool blurChannel(const DataChannel& source, DataChannel& destination, DataChannel& intermediate,
                 const BoxBlurParams& params, BoxBlurWorkspace& workspace, const IRect& rect, const IRect& clip,
                 ProgressData* progress, const StripSink* sink) {
    DataStorage::ProgressStage stage(progress);
    if (progress && progress->isCancelled())
        return false;
    const int n = params.x.passes;
    const IRect input = rect.adjusted(-n * params.x.half, -n * params.y.half, n * params.x.half, n * params.y.half)
                            .intersected(clip);
    if (input.isEmpty())
        return true;
    const Kit::TileSpan range = Kit::tileSpanOf(input);
    const IRect rangeRect = Kit::spanRect(range);
    const IRect area = rangeRect.intersected(clip);
    // The intermediate starts at the range's first tile, turned on its
    // diagonal: image (x, y) lies at (y - ay0, x - ax0). Its tiles then line
    // up with the strips of both passes, so no two strips share a tile.
    const int ax0 = rangeRect.left, ay0 = rangeRect.top;
    const IRect turned(area.top - ay0, area.left - ax0, area.bottom - ay0, area.right - ax0);


    // The first direction's strips (tile columns of the image, each a tile
    // row of the intermediate) run a band at a time, while the second
    // direction's strips (tile columns of the intermediate) go on down the
    // tile rows the bands before wrote, and the intermediate's tiles they
    // have loaded are given up: the intermediate holds a few bands, not the
    // whole turned channel. Each strip runs the same steps as in one sweep.
    const BoxBlurAxis& ay = params.y;
    const BoxBlurAxis& ax = params.x;
    const IPoint origin1(ax0, ay0), origin2(-ay0, -ax0);
    const IRect cut1 = rangeRect.intersected(area).intersected(source.rect());
    const IRect write2 = rect.intersected(clip);
    const IRect cut2 = Kit::spanRect(Kit::tileSpanOf(turned)).intersected(turned).intersected(intermediate.rect());
    if (cut1.isEmpty() || cut2.isEmpty())
        return true;
    const Kit::TileSpan tiles1 = Kit::tileSpanOf(cut1);
    const Kit::TileSpan tiles2 = Kit::tileSpanOf(cut2);
    const int n1 = int(tiles1.columns());
    const int n2 = int(tiles2.columns());
    const int rows2 = int(tiles2.rows());
    if (progress)
        progress->setSteps(int(tiles1.count()) * ay.passes + int(tiles2.count()) * ax.passes);

    struct Second {
        StripGeometry g;
        std::unique_ptr<StripBuffers> buffers;
        bool done = false;
    };
    std::vector<Second> second(static_cast<std::size_t>(n2));
    int skippedSteps = 0;
    for (int i = 0; i < n2; ++i) {
        Second& s = second[std::size_t(i)];
        s.g = stripOf(tiles2, cut2, std::uint32_t(i));
        if (!stripNeeded(s.g, origin2, write2)) {
            s.done = true;
            skippedSteps += s.g.tiles * ax.passes;
            continue;
        }
        s.buffers = workspace.take();
        beginStrip(ax, s.g, *s.buffers);
    }
    if (progress && skippedSteps > 0)
        progress->step(skippedSteps);
    // The steps a second-direction strip may run once `ready` of its tiles
    // are written: the tiles they load, and those whose classification they
    // use, lie before it.
    const int ahead = 2 * ax.tileReachPerPass + ax.tileReach;
    Kit::SchedulePlan plan;
    plan.maxThreads = g_threadLimit.load(std::memory_order_relaxed);
    plan.handout = Kit::Handout::kNextFree;
    constexpr int kBand = 12;
    bool ok = true;
    int given = 0; // tile rows of the intermediate given up
    for (int done1 = 0; ok;) {
        const int next1 = std::min(n1, done1 + kBand);
        const int ready =
            done1 >= n1 ? rows2 : std::clamp(tiles1.tx0 + done1 - range.tx0 - tiles2.ty0, 0, rows2);
        bool open = done1 < n1;
        for (const Second& s : second)
            open = open || !s.done;
        if (!open)
            break;
        const std::uint32_t firsts = std::uint32_t(next1 - done1);
        ok = Kit::forEachStrip(firsts + std::uint32_t(n2), plan, progress, [&] {
            return [&, lease = BuffersLease(workspace)](std::uint32_t i) mutable {
                if (i < firsts) {
                    const StripGeometry g = stripOf(tiles1, cut1, std::uint32_t(done1) + i);
                    if (!stripNeeded(g, origin1, turned))
                        return g.tiles * ay.passes;
                    runStrip(source, intermediate, ay, g, turned, origin1, progress, false, *lease.buffers,
                             nullptr);
                    return 0;
                }
                Second& s = second[i - firsts];
                if (s.done)
                    return 0;
                StripBuffers& b = *s.buffers;
                const int total = stripSteps(ax, s.g);
                classifyTiles(intermediate, s.g, ax, b, ready);
                const int end = ready >= s.g.tiles ? total : std::min(total, ready - ahead);
                runSteps(intermediate, destination, ax, s.g, write2, origin2, progress, true, b, sink, end);
                s.done = b.step >= total;
                return 0;
            };
        });
        ok = ok && !(progress && progress->isCancelled());
        // The tile rows every running strip has loaded are read no more.
        int loaded = rows2;
        for (const Second& s : second)
            if (s.buffers)
                loaded = std::min(loaded, s.buffers->loaded);
        const Kit::TileGrid grid = intermediate.grid();
        for (; given < loaded; ++given)
            for (int tx = tiles2.tx0; tx < tiles2.tx1; ++tx)
                intermediate.fillTile(grid.tileNumber(tx, tiles2.ty0 + given), nullptr);
        done1 = next1;
    }
    for (Second& s : second)
        if (s.buffers)
            workspace.give(std::move(s.buffers));
    return ok;
}

void blurPlane(const PixelPlane& source, PixelPlane& destination, float sigmaX, float sigmaY, const IRect& rect,
               ChannelSet channels, const IRect& clip, ProgressData* progress) {
    BoxBlurScratch scratch;
    blurPlane(source, destination, sigmaX, sigmaY, rect, channels, clip, progress, scratch);
}

void blurPlane(const PixelPlane& source, PixelPlane& destination, float sigmaX, float sigmaY, const IRect& rect,
               ChannelSet channels, const IRect& clip, ProgressData* progress, BoxBlurScratch& scratch,
               const StripSink* sink) {
    DataStorage::ProgressStage stage(progress);
    if (sigmaX <= 0.f && sigmaY <= 0.f) {
        for (ChannelId id : channels) {
            const DataChannel* from = source.channel(id);
            if (!from || !destination.hasChannel(id))
                continue;
            if (!sink) {
                destination.channelForWrite(id)->copyFrom(*from, rect, IPoint(rect.left, rect.top));
                continue;
            }
            // The samples themselves, handed over a tile row at a time.
            const IRect out = rect.intersected(from->rect());
            if (out.isEmpty())
                continue;
            std::vector<float> rows(std::size_t(Kit::kTileSide) * std::size_t(out.width()));
            for (int y = out.top; y < out.bottom;) {
                const int end = std::min(out.bottom, int(Kit::tileStartOf(y)) + Kit::kTileSide);
                const IRect band(out.left, y, out.right, end);
                getFloatRows(*from, band, rows.data(), std::uint32_t(out.width()));
                sink->store(band, rows.data(), std::uint32_t(out.width()));
                y = band.bottom;
            }
        }
        return;
    }
    const IRect sourceBounds(0, 0, source.size().width(), source.size().height());
    const IRect cutClip = clip.intersected(sourceBounds);
    const IRect out = rect.intersected(cutClip);
    if (out.isEmpty())
        return;
    const BoxBlurParams params = makeBoxBlurParams(3, sigmaX, sigmaY);
    const IRect input = rect.adjusted(-3 * params.x.half, -3 * params.y.half, 3 * params.x.half, 3 * params.y.half)
                            .intersected(cutClip);
    const Kit::TileSpan range = Kit::tileSpanOf(input);
    // Turned on its diagonal and starting at the range's first tile (see
    // blurChannel); it ends where the clipped area ends, so that the edge
    // tiles of a uniform area stay whole uniform tiles.
    const IRect rangeRect = Kit::spanRect(range);
    const IRect area = rangeRect.intersected(cutClip);
    const IRect turned(area.top - rangeRect.top, area.left - rangeRect.left, area.bottom - rangeRect.top,
                       area.right - rangeRect.left);
    DataChannel& intermediate =
        scratch.intermediate(area.bottom - rangeRect.top, area.right - rangeRect.left, turned);
    BoxBlurWorkspace& workspace = scratch.workspace(std::max(cutClip.width(), cutClip.height()));
    const double span = 1.0 / std::max(channels.count(), 1);
    for (ChannelId id : channels) {
        if (progress) {
            progress->beginStep(span);
            if (progress->isCancelled())
                return;
        }
        const DataChannel* from = source.channel(id);
        if (!from || !destination.hasChannel(id))
            continue;
        DataChannel* to = sink ? destination.channel(id) : destination.channelForWrite(id);
        if (!blurChannel(*from, *to, intermediate, params, workspace, rect, cutClip, progress, sink))
            return;
    }
}

namespace Testing {

ScopedBoxBlurThreads::ScopedBoxBlurThreads(std::uint32_t threads) { g_threadLimit.store(threads); }
ScopedBoxBlurThreads::~ScopedBoxBlurThreads() { g_threadLimit.store(0); }

std::uint64_t boxKernelRuns() { return g_kernelRuns.load(); }
void resetBoxKernelRuns() {
    g_countRuns.store(true);
    g_kernelRuns.store(0);
}

} // namespace Testing

} // namespace Filters
} // namespace Document
} // namespace Zelvo
