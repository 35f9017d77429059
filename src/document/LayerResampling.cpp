#include "document/LayerResampling.h"

#include "document/DocLogging.h"
#include "document/LayerSampling.h"
#include "document/LayerTapLanes.h"
#include "base/ChannelTraits.h"
#include "base/RowCopy.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

using DataStorage::BaseProgressData;
using DataStorage::ChannelId;
using DataStorage::ChannelSet;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using DataStorage::ProgressStage;
namespace Kit = DataStorage::Kit;

namespace {

constexpr std::uint32_t kColourIds = 8190;         // ids 1 to 12
constexpr std::uint32_t kAllButNone = 0x7ffffffeu;  // ids 1 to 30

template <class T>
constexpr T fullScale() {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return T(1);
    else
        return T(Kit::ChannelTraits<T>::kFullScale);
}

// Half the full scale, truncated.
template <class T>
constexpr T midGrey() {
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return T(0.5f);
    else
        return T(Kit::ChannelTraits<T>::kFullScale / 2);
}

int areaSteps(const IRect& r) {
    const std::int64_t a = std::int64_t(r.width()) * std::int64_t(r.height());
    return int(std::min<std::int64_t>(a, std::numeric_limits<int>::max()));
}

bool inside(const IRect& r, int width, int height) {
    return r.left >= 0 && r.top >= 0 && r.right <= width && r.bottom <= height;
}

// Positions stepped by addition over a tile rectangle for a transform free of
// perspective: the row start begins at p00 and gains dy per row, the
// position gains dx per element. offset is subtracted from every corner.
struct SteppedPositions {
    SamplePoint p00, dx, dy;

    SteppedPositions(const DAffineTransform& m, const IRect& r, double offset) {
        p00 = mapPoint(m, r.left + 0.5, r.top + 0.5);
        const SamplePoint p10 = mapPoint(m, r.right - 0.5, r.top + 0.5);
        const SamplePoint p01 = mapPoint(m, r.left + 0.5, r.bottom - 0.5);
        p00.x -= offset;
        p00.y -= offset;
        if (r.width() >= 2)
            dx = SamplePoint{(p10.x - offset - p00.x) / (r.width() - 1), (p10.y - offset - p00.y) / (r.width() - 1)};
        if (r.height() >= 2)
            dy = SamplePoint{(p01.x - offset - p00.x) / (r.height() - 1), (p01.y - offset - p00.y) / (r.height() - 1)};
    }

    // f(x, y, position) for every element of r, rows top to bottom.
    template <class F>
    void forEach(const IRect& r, F&& f) const {
        SamplePoint row = p00;
        for (int y = r.top; y < r.bottom; ++y) {
            SamplePoint p = row;
            for (int x = r.left; x < r.right; ++x) {
                f(x, y, p);
                p.x += dx.x;
                p.y += dx.y;
            }
            row.x += dy.x;
            row.y += dy.y;
        }
    }
};

// The positions of one tile's elements, each the one mapPoint gives at the
// element's centre. Without the divide by w the products of a column are
// taken once per tile and those of a row once per row, and a position is
// their sum plus the translation, in mapPoint's order.
class TilePositions {
public:
    explicit TilePositions(const DAffineTransform& m) : m_m(m), m_projective(isProjective(m)) {}

    __attribute__((noinline)) void columns(const IRect& r) {
        m_left = r.left;
        if (m_projective)
            return;
        for (int x = r.left; x < r.right; ++x) {
            m_cx[x - r.left] = (x + 0.5) * m_m.m[0];
            m_cy[x - r.left] = (x + 0.5) * m_m.m[1];
        }
    }

    void row(int y) {
        m_y = y;
        m_rx = (y + 0.5) * m_m.m[3];
        m_ry = (y + 0.5) * m_m.m[4];
    }

    // Whether at() divides by w; without it the column products of the
    // tile (from its left), the row's products and the translation give the
    // positions.
    bool projective() const { return m_projective; }
    const double* columnsX() const { return m_cx; }
    const double* columnsY() const { return m_cy; }
    double rowX() const { return m_rx; }
    double rowY() const { return m_ry; }

    SamplePoint at(int x) const {
        if (m_projective)
            return mapPoint(m_m, x + 0.5, m_y + 0.5);
        const int i = x - m_left;
        return SamplePoint{(m_cx[i] + m_rx) + m_m.m[6], (m_cy[i] + m_ry) + m_m.m[7]};
    }

private:
    const DAffineTransform& m_m;
    bool m_projective;
    int m_left = 0, m_y = 0;
    double m_rx = 0, m_ry = 0;
    double m_cx[Kit::kTileSide], m_cy[Kit::kTileSide];
};

// The state every tile of one call reads.
struct CallGeometry {
    DAffineTransform m, mi;
    IRect clip;
    int width = 0, height = 0;  // the source
    Reduction reduction;
    bool affine = true;         // free of perspective
    // Source columns follow destination columns and rows follow rows (no
    // divide by w, no turn or shear): a column's position is the same on
    // every row of a tile (the rows of a tile lie on one side of 0, so the
    // zero product keeps its sign) and a row's on every column.
    bool separable = false;

    void setTransform(const DAffineTransform& t) {
        m = t;
        affine = isFreeOfPerspective(t);
        separable = !isProjective(t) && t.m[1] == 0.0 && t.m[3] == 0.0;
    }
};

// What tapRowOnLanes reads for every row of the tile whose left column is
// left (each row then adds its own products); false when the positions
// divide by w or the block's offsets or the tile's columns would not all be
// exact in float.
__attribute__((noinline)) bool rowPlace(const TilePositions& positions, const CallGeometry& g, const BlockGeometry& k,
                                        std::ptrdiff_t stride, int left, TapRowPlace& place) {
    constexpr std::int64_t kExact = std::int64_t(1) << 24;
    if (positions.projective() || std::int64_t(stride) * std::int64_t(k.rh) >= kExact || left < 0 ||
        std::int64_t(left) + Kit::kTileSide >= kExact)
        return false;
    place.cx = positions.columnsX();
    place.cy = positions.columnsY();
    place.tx = g.m.m[6];
    place.ty = g.m.m[7];
    place.left = -double(k.fx);
    place.right = double(g.width) + k.fx;
    place.top = -double(k.fy);
    place.bottom = double(g.height) + k.fy;
    place.originX = k.bx0;
    place.originY = k.by0;
    place.fx = k.fx;
    place.fy = k.fy;
    place.rw = k.rw;
    place.rh = k.rh;
    place.stride = stride;
    place.x0 = left;
    return true;
}

// What every sample on one column (or row) of a tile shares when the
// transform is separable: its position, whether it is sampled at all
// (outsideSampling and tapsAt along that axis), whether its taps stay inside
// the block, and the taps with their weights.
template <int N>
struct AxisTaps {
    double position;
    bool sampled, interior;
    int index[N];
    float w[N];

    // Out of line: one copy serves every type.
    __attribute__((noinline)) void set(double p, int size, int factor, int origin, int reduced) {
        position = p;
        sampled = p <= double(size) + factor && p >= -double(factor);
        if (!sampled)
            return;
        float t;
        const int i = floorWithFraction(blockCoordinate(p, origin, factor), t);
        sampled = i >= -1 && i <= reduced;
        if (!sampled)
            return;
        constexpr int first = N == 2 ? 0 : -1;
        interior = i >= -first && i < reduced - (N + first - 1);
        for (int k = 0; k < N; ++k)
            index[k] = interior ? i + first + k : std::min(std::max(i + first + k, 0), reduced - 1);
        tapWeights<N>(t, w);
    }

    // The taps of the sample on this column and the row's.
    void into(const AxisTaps& row, Taps<N>& t) const {
        for (int k = 0; k < N; ++k) {
            t.col[k] = index[k];
            t.row[k] = row.index[k];
            t.wx[k] = w[k];
            t.wy[k] = row.w[k];
        }
        t.edge = !(interior && row.interior);
    }
};

// The interior columns of one tile under a separable transform, in column
// order, laid out as a row batch wants them: on a row whose taps stay inside
// the block every such column's sample is interior, and the batch is these
// columns with the row's weights and row offset. The other sampled columns,
// whose taps reach past the block's edge, are listed apart (edge, from 0 at
// the tile's left): all that such a row leaves to the per-element loop.
template <int N>
struct ColumnBatch {
    float w[N][Kit::kTileSide] = {};
    std::int32_t index[Kit::kTileSide] = {}, x[Kit::kTileSide] = {};
    std::int32_t edge[Kit::kTileSide] = {};
    int count = 0, edges = 0;
    // The row batch still holds these columns' weights and columns from the
    // last into(): nothing else was put into it since.
    bool given = false;

    __attribute__((noinline)) void set(const AxisTaps<N>* columns, int left, int width) {
        count = 0;
        edges = 0;
        given = false;
        for (int i = 0; i < width; ++i)
            if (columns[i].sampled && columns[i].interior) {
                for (int k = 0; k < N; ++k)
                    w[k][count] = columns[i].w[k];
                index[count] = columns[i].index[0];
                x[count] = left + i;
                ++count;
            } else if (columns[i].sampled) {
                edge[edges++] = i;
            }
    }

    void add(const float* weights, int column, int at) {
        given = false;
        for (int k = 0; k < N; ++k)
            w[k][count] = weights[k];
        index[count] = column;
        x[count] = at;
        ++count;
    }

    // The batch of a row whose taps stay inside, with rows stride apart.
    __attribute__((noinline)) void into(const AxisTaps<N>& row, std::ptrdiff_t stride, TapBatch<N>& b) {
        const int n = count;
        const std::int32_t rowOffset = std::int32_t(std::ptrdiff_t(row.index[0]) * stride);
        const std::size_t bytes = std::size_t(n) * sizeof(float);
        if (!given) {
            for (int k = 0; k < N; ++k)
                std::memcpy(b.wx[k], w[k], bytes);
            std::memcpy(b.x, x, bytes);
            given = true;
        }
#pragma GCC unroll 1
        for (int k = 0; k < N; ++k)
            std::fill_n(b.wy[k], n, row.w[k]);
        for (int i = 0; i < n; ++i)
            b.offset[i] = rowOffset + index[i];
        b.count = n;
    }
};

// The margin of a mode's block.
template <int Mode>
void blockMargin(const Reduction& r, int& mx, int& my) {
    if constexpr (Mode == 0) {
        mx = my = 1;
    } else {
        mx = Mode == 1 ? r.fx : 2 * r.fx;
        my = Mode == 1 ? r.fy : 2 * r.fy;
    }
}

// Reads rect (inside the channel) into out, rows stride elements apart, on
// the calling thread: every thread of a driver reads its own blocks, and a
// transfer spread over the pool from each of them only queues for the pool.
template <class T>
void copyBlock(const DataChannel& c, const IRect& rect, T* out, std::size_t stride) {
    DataChannel::TileReadOnly reader(&c);
    c.grid().forEachPiece(rect, [&](const Kit::TilePiece& piece) {
        reader.switchTo(piece.number);
        const T* from = reader.pixels<T>() + piece.index;
        T* to = out + std::size_t(piece.rect.top - rect.top) * stride + std::size_t(piece.rect.left - rect.left);
        Kit::copyRows(reinterpret_cast<unsigned char*>(to), std::ptrdiff_t(stride * sizeof(T)),
                      reinterpret_cast<const unsigned char*>(from), std::ptrdiff_t(Kit::kTileSide * sizeof(T)),
                      std::size_t(piece.rect.width()) * sizeof(T), piece.rect.height(), false);
    });
}

// The first size elements of an integer block as floats in out: the
// samples themselves, or for alpha (quotients) a / F, each divided as the
// per-element loop divides it. Out of line, once for each integer type.
template <class T>
__attribute__((noinline)) const float* floatsOf(const std::vector<T>& from, std::size_t size, bool quotients,
                                                std::vector<float>& out) {
    out.resize(size);
    const float full = Kit::ChannelTraits<T>::kFullScaleF;
    if (quotients) {
        for (std::size_t e = 0; e < size; ++e)
            out[e] = float(from[e]) / full;
    } else {
        for (std::size_t e = 0; e < size; ++e)
            out[e] = float(from[e]);
    }
    return out.data();
}

// Stops one thread's run once it has seen the cancel flag after a looped tile.
struct RunStop {
    bool stopped = false;
};

// What a driver does with the samples of its tile walk (tileWalk): a
// sample whose taps reach past the block's edge, taken at once, and the
// batch of one destination row's interior samples once the row is walked.
template <int N>
class TileSamples {
public:
    virtual void edge(int x, int y, const SamplePoint& p, const Taps<N>& t) = 0;
    virtual void rowDone(int y) = 0;

protected:
    ~TileSamples() = default;
};

// The rows of tile r in modes 1 and 2 at exact positions over the block k
// (rows stride elements apart): every sample is skipped, handed to
// samples.edge or put into batch, whose row goes to samples.rowDone. Under a
// separable transform the taps of each column are taken once per tile
// (into columns and columnBatch) and those of a row once per row; otherwise
// per element, and without the divide by w groups of samples wholly inside
// the block go to the batch on lanes. One copy serves every type.
template <int N>
__attribute__((noinline)) void tileWalk(const IRect& r, const CallGeometry& g, const BlockGeometry& k,
                                        std::ptrdiff_t stride, TilePositions& positions, AxisTaps<N>* columns,
                                        ColumnBatch<N>& columnBatch, TapBatch<N>& b, TileSamples<N>& samples) {
    const bool separable = g.separable;
    positions.columns(r);
    AxisTaps<N> rows{};
    if (separable) {
        positions.row(r.top);
        for (int x = r.left; x < r.right; ++x)
            columns[x - r.left].set(positions.at(x).x, g.width, k.fx, k.bx0, k.rw);
        columnBatch.set(columns, r.left, r.width());
    }
    TapRowPlace place{};
    const bool lanes = !separable && rowPlace(positions, g, k, stride, r.left, place);
    for (int y = r.top; y < r.bottom; ++y) {
        positions.row(y);
        if (separable) {
            rows.set(positions.at(r.left).y, g.height, k.fy, k.by0, k.rh);
            if (!rows.sampled)
                continue;
        }
        // On a row inside the block only the edge columns are left.
        const bool inner = separable && rows.interior;
        b.count = 0;
        if (inner)
            columnBatch.into(rows, stride, b);
        else
            columnBatch.given = false;  // the row's samples go in one by one
        const int columnCount = inner ? columnBatch.edges : r.width();
        // After a lane group leaves, the per-element loop takes the next
        // columns.
        int lanesFrom = lanes ? 0 : columnCount;
        if (lanes) {
            place.rx = positions.rowX();
            place.ry = positions.rowY();
        }
        for (int j = 0; j < columnCount; ++j) {
            if (j == lanesFrom) {
                j = tapRowOnLanes<N>(place, j, columnCount, b);
                lanesFrom = j + kTapLanesMost;
                if (j == columnCount)
                    break;
            }
            const int x = r.left + (inner ? columnBatch.edge[j] : j);
            SamplePoint p;
            Taps<N> t;
            if (separable) {
                const AxisTaps<N>& c = columns[x - r.left];
                if (!c.sampled)
                    continue;
                p = SamplePoint{c.position, rows.position};
                c.into(rows, t);
            } else {
                p = positions.at(x);
                if (outsideSampling(p, g.width, g.height, k.fx, k.fy))
                    continue;
                if (!tapsAt<N>(blockCoordinate(p.x, k.bx0, k.fx), blockCoordinate(p.y, k.by0, k.fy), k.rw, k.rh, t))
                    continue;
            }
            if (!t.edge) {
                const int n = b.count++;
                for (int c = 0; c < N; ++c) {
                    b.wx[c][n] = t.wx[c];
                    b.wy[c][n] = t.wy[c];
                }
                b.offset[n] = std::int32_t(std::ptrdiff_t(t.row[0]) * stride + t.col[0]);
                b.x[n] = x;
                continue;
            }
            samples.edge(x, y, p, t);
        }
        samples.rowDone(y);
    }
}

// ---- one channel ------------------------------------------------------------

// What the channel driver's filtered loop keeps from row to row: the batch of
// a destination row's interior samples, the lanes' rows, the taps of the
// columns under a separable transform and an integer block as floats.
template <int N>
struct ChannelLanes {
    TapBatch<N> batch;
    float weights[N * N][kTapRow];
    float sum[kTapRow];
    float result[kTapRow];
    AxisTaps<N> columns[Kit::kTileSide];
    ColumnBatch<N> columnBatch;
    std::vector<float> floats;

    // The batch's samples from the float block (rows stride apart) into row,
    // the destination row of the tile: the plain weighted sums stored as the
    // per-element rule stores them (integers rounded on the lanes).
    template <class T>
    __attribute__((noinline)) void flush(const float* block, std::ptrdiff_t stride, T* row, bool clamp) {
        TapBatch<N>& b = batch;
        if (b.count == 0)
            return;
        // The lanes past the count read the block's first taps.
        for (int i = b.count; i < kTapRow; ++i)
            b.offset[i] = 0;
        constexpr bool kInteger = !Kit::ChannelTraits<T>::kIsFloat;
        const float full = kInteger ? Kit::ChannelTraits<T>::kFullScaleF : 0.0f;
        tapWeightsOnLanes<N>(b, nullptr, stride, 1.0f, weights[0], sum, nullptr, 0.0f);
        tapChannelOnLanes<N>(b, weights[0], block, stride, sum, TapOutput::kPlain, 0.0f, full, result);
        constexpr int kColumn = Kit::kTileSide - 1;
        const int count = b.count;
        if constexpr (kInteger) {
            if (b.x[count - 1] - b.x[0] == count - 1 && tapStoreRun(result, count, row + (b.x[0] & kColumn)))
                return;
        }
        for (int i = 0; i < count; ++i)
            row[b.x[i] & kColumn] = kInteger ? T(int(result[i])) : storeSample<T>(result[i], clamp);
    }
};

template <class T, int Mode>
class ChannelTileRun {
public:
    ChannelTileRun(const DataChannel& source, DataChannel& destination, const CallGeometry& g,
                   BaseProgressData* progress, T background, bool clamp, std::atomic<bool>& cancelled)
        : m_source(source),
          m_destination(destination),
          m_g(g),
          m_progress(progress),
          m_background(background),
          m_clamp(clamp),
          m_cancelled(cancelled),
          m_writer(&destination),
          m_positions(g.m) {}

    int operator()(const Kit::TilePiece& piece) {
        if (m_stop.stopped)
            return 0;
        const IRect& t = piece.rect;
        const int area = areaSteps(t);
        const IRect r = MapRectBounds(t, m_g.clip, m_g.m, m_g.mi);
        if (r.intersected(IRect(0, 0, m_g.width, m_g.height)).isEmpty()) {
            advance(area);
            return 0;
        }
        int mx, my;
        blockMargin<Mode>(m_g.reduction, mx, my);
        const bool reducing = Mode != 0 && m_g.reduction.reduces();
        const IRect e = expandBlock(r, mx, my, m_g.reduction.fx, m_g.reduction.fy, reducing);
        T value;
        if (inside(e, m_g.width, m_g.height) && m_source.isUniform(e, &value)) {
            if (piece.wholeTile)
                m_destination.fillTile(piece.number, &value);
            else
                m_destination.fill(t, &value);
            advance(area);
            return 0;
        }
        readBlock(e.intersected(IRect(0, 0, m_g.width, m_g.height)), reducing);
        m_writer.switchTo(piece.number);
        T* out = m_writer.pixels<T>();
        if constexpr (Mode == 0)
            nearestLoop(t, out);
        else
            filteredLoop(t, out);
        if (m_progress && m_progress->isCancelled()) {
            m_stop.stopped = true;
            m_cancelled.store(true, std::memory_order_relaxed);
            return 0;
        }
        advance(area);
        return 0;
    }

private:
    void advance(int area) {
        if (m_progress)
            m_progress->step(area);
    }

    void readBlock(const IRect& block, bool reducing) {
        m_block.setBlock(block, m_g.reduction.fx, m_g.reduction.fy, reducing);
        m_block.buffer.resize(std::size_t(m_block.bw) * std::size_t(m_block.bh));
        copyBlock(m_source, block, m_block.buffer.data(), std::size_t(m_block.bw));
        m_block.rowStride = m_block.bw;
        if (reducing) {
            if constexpr (Mode == 1) {
                BoxReduce(m_block.fx, m_block.fy, m_block.bw, m_block.bh, m_block.buffer.data(), m_block.acc);
                m_block.rowStride = m_block.rw;
            } else {
                BoxReduceInterleaved(m_block.fx, m_block.fy, m_block.bw, m_block.bh, m_block.buffer.data(),
                                     m_block.acc, 1);
            }
        }
    }

    void nearestLoop(const IRect& t, T* out) {
        const auto sample = [&](int x, int y, const SamplePoint& p) {
            SampleNearest(p, m_block, out[Kit::elementIndex(x, y)]);
        };
        if (m_g.affine) {
            // Stepped positions are already less the half pixel.
            const SteppedPositions steps(m_g.m, t, 0.5);
            steps.forEach(t, [&](int x, int y, const SamplePoint& q) {
                int i, j;
                if (!roundToIndex(q.x, i) || !roundToIndex(q.y, j))
                    return;
                i -= m_block.bx0;
                j -= m_block.by0;
                if (i >= 0 && j >= 0 && i < m_block.bw && j < m_block.bh)
                    out[Kit::elementIndex(x, y)] = m_block.at(i, j);
            });
            return;
        }
        for (int y = t.top; y < t.bottom; ++y)
            for (int x = t.left; x < t.right; ++x)
                sample(x, y, mapPoint(m_g.m, x + 0.5, y + 0.5));
    }

    // Modes 1 and 2: samples whose taps all lie inside the block are weighed
    // on lanes a destination row at a time (integer blocks as floats), edge
    // samples one by one.
    void filteredLoop(const IRect& t, T* out) {
        constexpr int kTaps = Mode == 1 ? 2 : 4;
        if (!m_lanes)
            m_lanes.reset(new ChannelLanes<kTaps>());
        const float* block;
        if constexpr (Kit::ChannelTraits<T>::kIsFloat)
            block = m_block.buffer.data();
        else
            block = floatsOf(m_block.buffer, std::size_t(m_block.rowStride) * std::size_t(m_block.rh), false,
                             m_lanes->floats);
        struct Samples final : TileSamples<kTaps> {
            ChannelTileRun& run;
            T* out;
            Samples(ChannelTileRun& r, T* o, const float* b) : run(r), out(o), block(b) {}
            void edge(int x, int y, const SamplePoint& p, const Taps<kTaps>& taps) override {
                const CallGeometry& g = run.m_g;
                const auto footprint = [&] {
                    return g.reduction.precomputed ? g.reduction.footprint : perspectiveFootprint(g.m, x, y, p);
                };
                out[Kit::elementIndex(x, y)] = SamplingDetail::weighTaps<kTaps>(
                    p, run.m_block, taps, g.width, g.height, footprint, run.m_background, Mode == 2 && run.m_clamp);
            }
            const float* block;
            void rowDone(int y) override {
                run.m_lanes->flush(block, run.m_block.rowStride, out + Kit::elementIndex(0, y),
                                   Mode == 2 && run.m_clamp);
            }
        } samples(*this, out, block);
        ChannelLanes<kTaps>& lanes = *m_lanes;
        tileWalk<kTaps>(t, m_g, m_block, m_block.rowStride, m_positions, lanes.columns, lanes.columnBatch, lanes.batch,
                        samples);
    }

    const DataChannel& m_source;
    DataChannel& m_destination;
    const CallGeometry& m_g;
    BaseProgressData* m_progress;
    T m_background;
    bool m_clamp;
    std::atomic<bool>& m_cancelled;
    DataChannel::TileReadWrite m_writer;
    TilePositions m_positions;
    SourceBlock<T> m_block;
    std::unique_ptr<ChannelLanes<Mode == 2 ? 4 : 2>> m_lanes;  // the filtered loop's rows
    RunStop m_stop;
};

// The schedule of destination tiles: threads take consecutive runs of tiles.
Kit::SchedulePlan tilePlan() {
    Kit::SchedulePlan plan;
    plan.handout = Kit::Handout::kRuns;
    return plan;
}

} // namespace

template <class T, int Mode>
bool TransformLayerPixels(const DataChannel& source, DataChannel& destination, const IRect& clip,
                          const IRect& target, const DAffineTransform& m, BaseProgressData* progress, T background,
                          bool clamp) {
    static_assert(Mode >= 0 && Mode <= 2, "modes 0 nearest, 1 bilinear, 2 bicubic");
    ProgressData* staged = dynamic_cast<ProgressData*>(progress);
    // The nearest instances open their stage only once the early exits are past.
    std::optional<ProgressStage> stage;
    if (Mode != 0)
        stage.emplace(staged);
    const IRect d = target.intersected(destination.rect());
    if (d.isEmpty())
        return true;
    CallGeometry g;
    g.setTransform(m);
    if (!invertSampling(m, g.mi)) {
        qCWarning(lcDocument()) << "TransformLayerPixels: the sampling transform is singular or not finite";
        return true;
    }
    g.clip = clip;
    g.width = source.width();
    g.height = source.height();
    const IRect sourceRect = source.rect();
    const IRect s = MapRectBounds(d, clip, g.m, g.mi);
    if (s.intersected(sourceRect).isEmpty()) {
        destination.fill(d, &background);
        return true;
    }
    T value;
    if (inside(s, g.width, g.height) && source.isUniform(s, &value)) {
        if (progress && Mode != 1)
            progress->setSteps(1);
        destination.fill(d, &value);
        if (progress && Mode != 1)
            progress->step(1);
        return true;
    }
    if (Mode == 0)
        stage.emplace(staged);
    if (progress)
        progress->setSteps(areaSteps(d));
    destination.fill(d, &background);
    if (Mode != 0)
        g.reduction = ReductionFactors(g.m, g.mi);

    std::atomic<bool> cancelled{false};
    Kit::forEachTile(destination.grid(), d, tilePlan(), Kit::noRecord(), [&] {
        return ChannelTileRun<T, Mode>(source, destination, g, progress, background, clamp, cancelled);
    });
    return !cancelled.load();
}

// ---- a plane ----------------------------------------------------------------

namespace {

// The channels of one raster render and what every tile reads of them.
template <class T>
struct RasterCall {
    CallGeometry g;
    std::vector<ChannelId> ids;
    std::vector<const DataChannel*> in;
    std::vector<DataChannel*> out;
    std::vector<T> background;
    const DataChannel* sourceAlpha = nullptr;
    DataChannel* destinationAlpha = nullptr;
    bool alphaCounts = false;
    BaseProgressData* progress = nullptr;
};

template <class T, int Mode>
class RasterTileRun {
    static constexpr int kTaps = Mode == 1 ? 2 : 4;

public:
    RasterTileRun(const RasterCall<T>& call, std::atomic<bool>& cancelled)
        : m_c(call), m_cancelled(cancelled), m_alphaWriter(call.destinationAlpha), m_positions(call.g.m) {
        const std::size_t n = call.ids.size();
        m_blocks.resize(n);
        m_writers.reserve(n);
        for (DataChannel* c : call.out)
            m_writers.emplace_back(c);
        m_outs.resize(n);
        m_acc.resize(n);
    }

    int operator()(const Kit::TilePiece& piece) {
        if (m_stop.stopped)
            return 0;
        const CallGeometry& g = m_c.g;
        const IRect& r = piece.rect;
        const int area = areaSteps(r);
        const IRect srcRect(0, 0, g.width, g.height);
        const IRect b = MapRectBounds(r, g.clip, g.m, g.mi);
        if (b.isEmpty() || b.intersected(srcRect).isEmpty()) {
            advance(area);
            return 0;
        }
        int mx, my;
        blockMargin<Mode>(g.reduction, mx, my);
        const bool reducing = Mode != 0 && g.reduction.reduces();
        const IRect e = expandBlock(b, mx, my, g.reduction.fx, g.reduction.fy, reducing);

        bool general = true;
        if (inside(e, g.width, g.height)) {
            bool settled = true;
            if (m_c.alphaCounts) {
                T a;
                if (!m_c.sourceAlpha->isUniform(e, &a)) {
                    settled = false;
                } else if (a == T(0)) {
                    advance(area);
                    return 0;
                } else {
                    if (m_c.destinationAlpha)
                        setOver(*m_c.destinationAlpha, piece, a);
                    settled = a == fullScale<T>();
                }
            } else if (m_c.destinationAlpha) {
                setOver(*m_c.destinationAlpha, piece, fullScale<T>());
            }
            if (settled) {
                std::vector<T>& values = m_values;
                values.resize(m_c.ids.size());
                bool uniform = true;
                for (std::size_t k = 0; k < m_c.ids.size() && uniform; ++k)
                    uniform = m_c.in[k]->isUniform(e, &values[k]);
                if (uniform) {
                    for (std::size_t k = 0; k < m_c.ids.size(); ++k)
                        setOver(*m_c.out[k], piece, values[k]);
                    advance(area);
                    return 0;
                }
                general = false;
            }
        }

        const IRect block = e.intersected(srcRect);
        const bool withAlpha = general && m_c.alphaCounts;
        fetch(block, reducing, withAlpha);
        for (std::size_t k = 0; k < m_writers.size(); ++k) {
            m_writers[k].switchTo(piece.number);
            m_outs[k] = m_writers[k].template pixels<T>();
        }
        m_alphaOut = nullptr;
        if (m_c.destinationAlpha && general) {
            m_alphaWriter.switchTo(piece.number);
            m_alphaOut = m_alphaWriter.template pixels<T>();
        }
        if constexpr (Mode == 0) {
            nearestLoop(r, general, withAlpha);
        } else {
            const bool copy = !general && g.affine && r.width() >= Mode + 1 && r.height() >= Mode + 1;
            if (copy) {
                copyLoop(r);
            } else if (general) {
                generalLoop(r, withAlpha, false);
            } else {
                // A tile too small for the copy loop, or one under a
                // perspective: composited, its settled alpha left alone.
                generalLoop(r, false, true);
            }
        }
        if (m_c.progress && m_c.progress->isCancelled()) {
            m_stop.stopped = true;
            m_cancelled.store(true, std::memory_order_relaxed);
            return 0;
        }
        advance(area);
        return 0;
    }

private:
    void advance(int area) {
        if (m_c.progress)
            m_c.progress->step(area);
    }

    static void setOver(DataChannel& c, const Kit::TilePiece& piece, T v) {
        if (piece.wholeTile)
            c.fillTile(piece.number, &v);
        else
            c.fill(piece.rect, &v);
    }

    void fetch(const IRect& block, bool reducing, bool withAlpha) {
        const Reduction& red = m_c.g.reduction;
        m_geometry.setBlock(block, red.fx, red.fy, reducing);
        const std::size_t size = std::size_t(m_geometry.bw) * std::size_t(m_geometry.bh);
        const std::size_t stride = std::size_t(m_geometry.bw);
        if (withAlpha) {
            m_alpha.resize(size);
            copyBlock(*m_c.sourceAlpha, block, m_alpha.data(), stride);
        }
        for (std::size_t k = 0; k < m_blocks.size(); ++k) {
            m_blocks[k].resize(size);
            copyBlock(*m_c.in[k], block, m_blocks[k].data(), stride);
        }
        m_stride = m_geometry.bw;
        if (!reducing)
            return;
        const int fx = m_geometry.fx, fy = m_geometry.fy, bw = m_geometry.bw, bh = m_geometry.bh;
        for (std::size_t k = 0; k < m_blocks.size(); ++k) {
            if (withAlpha)
                BoxReduceWeighted(fx, fy, bw, bh, m_blocks[k].data(), m_sums, m_alpha.data(), m_weights);
            else
                BoxReduce(fx, fy, bw, bh, m_blocks[k].data(), m_reduceAcc);
        }
        if (withAlpha)
            BoxReduce(fx, fy, bw, bh, m_alpha.data(), m_reduceAcc);
        m_stride = m_geometry.rw;
    }

    T blockAt(const std::vector<T>& b, int col, int row) const {
        return b[std::size_t(row) * std::size_t(m_stride) + std::size_t(col)];
    }

    // Mode 0, both loops.
    void nearestLoop(const IRect& r, bool general, bool withAlpha) {
        const CallGeometry& g = m_c.g;
        const std::size_t n = m_blocks.size();
        const T full = fullScale<T>();
        const bool greyFirst = !general && !g.affine;
        const auto pixel = [&](int x, int y, const SamplePoint& q) {
            const std::size_t at = Kit::elementIndex(x, y);
            if (greyFirst) {
                const T grey = midGrey<T>();
                for (std::size_t k = 0; k < n; ++k)
                    m_outs[k][at] = grey;
            }
            int i, j;
            if (!roundToIndex(q.x, i) || !roundToIndex(q.y, j))
                return;
            i -= m_geometry.bx0;
            j -= m_geometry.by0;
            if (i < 0 || j < 0 || i >= m_geometry.bw || j >= m_geometry.bh)
                return;
            if (!general) {
                for (std::size_t k = 0; k < n; ++k)
                    m_outs[k][at] = blockAt(m_blocks[k], i, j);
                return;
            }
            const T a = withAlpha ? blockAt(m_alpha, i, j) : full;
            if (a == T(0))
                return;
            if (m_alphaOut) {
                m_alphaOut[at] = a;
                for (std::size_t k = 0; k < n; ++k)
                    m_outs[k][at] = blockAt(m_blocks[k], i, j);
                return;
            }
            for (std::size_t k = 0; k < n; ++k) {
                const T s = blockAt(m_blocks[k], i, j);
                m_outs[k][at] = a == full ? s : composite(s, a, m_c.background[k]);
            }
        };
        if (g.affine) {
            const SteppedPositions steps(g.m, r, 0.5);
            steps.forEach(r, pixel);
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                SamplePoint q = mapPoint(g.m, x + 0.5, y + 0.5);
                q.x -= 0.5;
                q.y -= 0.5;
                pixel(x, y, q);
            }
    }

    // (bg (F - a) + s a) / F, the integer division truncating.
    static T composite(T s, T a, T bg) {
        if constexpr (Kit::ChannelTraits<T>::kIsFloat) {
            return (1.0f - a) * bg + a * s;
        } else {
            constexpr std::uint64_t f = Kit::ChannelTraits<T>::kFullScale;
            return T((std::uint64_t(bg) * (f - a) + std::uint64_t(s) * a) / f);
        }
    }

    // Modes 1 and 2 over a settled, opaque, interior block.
    void copyLoop(const IRect& r) {
        const CallGeometry& g = m_c.g;
        constexpr int first = kTaps == 2 ? 0 : -1;
        // The margin keeps the taps inside; the limits only guard rounding.
        const int loX = -first, hiX = m_geometry.rw - kTaps - first;
        const int loY = -first, hiY = m_geometry.rh - kTaps - first;
        const SteppedPositions steps(g.m, r, 0.0);
        floatBlocks(false);
        TapBatch<kTaps>& b = *m_batch;
        if (g.separable) {
            separableCopyLoop(r, steps);
            return;
        }
        SamplePoint row = steps.p00;
        for (int y = r.top; y < r.bottom; ++y) {
            SamplePoint p = row;
            b.count = 0;
            for (int x = r.left; x < r.right; ++x) {
                const float u = blockCoordinate(p.x, m_geometry.bx0, m_geometry.fx);
                const float v = blockCoordinate(p.y, m_geometry.by0, m_geometry.fy);
                int i = int(u), j = int(v);
                const float tx = u - float(i), ty = v - float(j);
                i = std::min(std::max(i, loX), hiX);
                j = std::min(std::max(j, loY), hiY);
                addInterior(b, x, tx, ty, i + first, j + first);
                p.x += steps.dx.x;
                p.y += steps.dx.y;
            }
            flushInterior(y, TapOutput::kPlain, false, nullptr);
            row.x += steps.dy.x;
            row.y += steps.dy.y;
        }
    }

    // The copy loop under a transform that keeps the axes. Its stepped
    // positions then gain nothing across (dx.y and dy.x are 0), so every row
    // has the same column positions and every column the row's: the taps of
    // the columns are taken once and each row's batch is built from them.
    void separableCopyLoop(const IRect& r, const SteppedPositions& steps) {
        constexpr int first = kTaps == 2 ? 0 : -1;
        const int loX = -first, hiX = m_geometry.rw - kTaps - first;
        const int loY = -first, hiY = m_geometry.rh - kTaps - first;
        ColumnBatch<kTaps>& columns = m_columnBatch;
        columns.count = 0;
        columns.given = false;
        double px = steps.p00.x;
        for (int x = r.left; x < r.right; ++x) {
            const float u = blockCoordinate(px, m_geometry.bx0, m_geometry.fx);
            int i = int(u);
            const float tx = u - float(i);
            i = std::min(std::max(i, loX), hiX);
            float wx[kTaps];
            tapWeights<kTaps>(tx, wx);
            columns.add(wx, i + first, x);
            px += steps.dx.x;
        }
        double py = steps.p00.y;
        AxisTaps<kTaps> row{};
        for (int y = r.top; y < r.bottom; ++y) {
            const float v = blockCoordinate(py, m_geometry.by0, m_geometry.fy);
            int j = int(v);
            const float ty = v - float(j);
            j = std::min(std::max(j, loY), hiY);
            row.index[0] = j + first;
            tapWeights<kTaps>(ty, row.w);
            columns.into(row, m_stride, *m_batch);
            flushInterior(y, TapOutput::kPlain, false, nullptr);
            py += steps.dy.y;
        }
    }

    // One interior sample into the row's batch: its tap weights and the block
    // element of its top-left tap (column col, row rowIndex).
    void addInterior(TapBatch<kTaps>& b, int x, float tx, float ty, int col, int rowIndex) {
        float wx[kTaps], wy[kTaps];
        tapWeights<kTaps>(tx, wx);
        tapWeights<kTaps>(ty, wy);
        push(b, x, wx, wy, col, rowIndex);
    }

    // The same with the weights given.
    void push(TapBatch<kTaps>& b, int x, const float* wx, const float* wy, int col, int rowIndex) {
        const int n = b.count++;
        for (int k = 0; k < kTaps; ++k) {
            b.wx[k][n] = wx[k];
            b.wy[k][n] = wy[k];
        }
        b.offset[n] = std::int32_t(std::ptrdiff_t(rowIndex) * m_stride + col);
        b.x[n] = x;
    }

    // The prepared blocks as floats for the gathers (float blocks as they
    // are), and the alpha block as alpha / F, each quotient the one the
    // per-element loop takes (for floats F is 1 and the block is its own).
    void floatBlocks(bool withAlpha) {
        const std::size_t size = std::size_t(m_stride) * std::size_t(m_geometry.rh);
        m_floatBlocks.resize(m_blocks.size());
        m_floatData.resize(m_blocks.size());
        m_floatAlphaData = nullptr;
        if constexpr (Kit::ChannelTraits<T>::kIsFloat) {
            for (std::size_t k = 0; k < m_blocks.size(); ++k)
                m_floatData[k] = m_blocks[k].data();
            if (withAlpha)
                m_floatAlphaData = m_alpha.data();
        } else {
            for (std::size_t k = 0; k < m_blocks.size(); ++k)
                m_floatData[k] = floatsOf(m_blocks[k], size, false, m_floatBlocks[k]);
            if (withAlpha)
                m_floatAlphaData = floatsOf(m_alpha, size, true, m_floatAlpha);
        }
    }

    // The batch of destination row y computed on lanes and stored: plain
    // sums (the copy loop), or the general loop's results with alpha into
    // alphaOut (coverage) or over the background values (composite).
    __attribute__((noinline)) void flushInterior(int y, TapOutput output, bool withAlpha, T* alphaOut) {
        TapBatch<kTaps>& b = *m_batch;
        if (b.count == 0)
            return;
        const float full = Kit::ChannelTraits<T>::kFullScaleF;
        // The lanes past the count read the block's first taps.
        for (int i = b.count; i < kTapRow; ++i)
            b.offset[i] = 0;
        float* weights = m_tapWeights.data();
        float* sum = m_tapSum.data();
        float* result = m_tapResult.data();
        constexpr bool kInteger = !Kit::ChannelTraits<T>::kIsFloat;
        float* coverage = m_tapCoverage.data();
        // Without alpha every sum is 1 and every sample kept.
        const bool all = tapWeightsOnLanes<kTaps>(b, withAlpha ? m_floatAlphaData : nullptr, m_stride, full, weights,
                                                  sum, alphaOut ? coverage : nullptr, kInteger ? full : 0.0f);
        // The stores below may alias the batch for the compiler: its count
        // and columns are read once.
        const int count = b.count;
        const std::int32_t* xs = b.x;
        const std::size_t rowStart = Kit::elementIndex(0, y);
        constexpr int kColumn = Kit::kTileSide - 1;
        m_keepAll = all;
        // Integer samples kept on consecutive columns take stores on lanes
        // without checks.
        const bool run = kInteger && all && xs[count - 1] - xs[0] == count - 1;
        const std::size_t first = rowStart + std::size_t(xs[0] & kColumn);
        // A kept coverage lies in 1e-5..1 (times F rounded for integers):
        // the float store's limits leave it as it is.
        if (alphaOut)
            store(coverage, alphaOut, run, first, rowStart, false);
        for (std::size_t k = 0; k < m_blocks.size(); ++k) {
            tapChannelOnLanes<kTaps>(b, weights, m_floatData[k], m_stride, sum, output, float(m_c.background[k]),
                                     kInteger ? full : 0.0f, result);
            store(result, m_outs[k], run, first, rowStart, Mode == 2);
        }
    }

    // A row's results into out: integers come rounded and limited, their
    // truncation is the sample; floats limited to 0..1 when clamping.
    __attribute__((noinline)) void store(const float* values, T* out, bool run, std::size_t first, std::size_t rowStart, bool clamp) const {
        if constexpr (!Kit::ChannelTraits<T>::kIsFloat) {
            if (run && tapStoreRun(values, m_batch->count, out + first))
                return;
        }
        constexpr int kColumn = Kit::kTileSide - 1;
        const std::int32_t* xs = m_batch->x;
        // Unless all are, a sample is kept where its sum passes the limit.
        const float* sum = m_tapSum.data();
        const bool all = m_keepAll;
        const int count = m_batch->count;
        for (int i = 0; i < count; ++i)
            if (all || (Mode == 1 ? sum[i] > 1e-5f : sum[i] >= 1e-5f))
                out[rowStart + std::size_t(xs[i] & kColumn)] =
                    Kit::ChannelTraits<T>::kIsFloat ? storeSample<T>(values[i], clamp) : T(int(values[i]));
    }

    // Modes 1 and 2, exact positions. composite: results go over the
    // background values and the destination alpha is not written. Samples
    // whose taps all lie inside the block run on lanes, row by row; edge
    // samples, with their coverage, one by one.
    void generalLoop(const IRect& r, bool withAlpha, bool composite) {
        T* alphaOut = composite ? nullptr : m_alphaOut;
        const TapOutput output = alphaOut ? TapOutput::kCoverage : TapOutput::kComposite;
        floatBlocks(withAlpha);
        struct Samples final : TileSamples<kTaps> {
            RasterTileRun& run;
            bool withAlpha;
            T* alphaOut;
            TapOutput output;
            Samples(RasterTileRun& r, bool a, T* o, TapOutput t) : run(r), withAlpha(a), alphaOut(o), output(t) {}
            void edge(int x, int y, const SamplePoint& p, const Taps<kTaps>& t) override {
                run.edgeSample(x, y, p, t, withAlpha, alphaOut);
            }
            void rowDone(int y) override { run.flushInterior(y, output, withAlpha, alphaOut); }
        } samples(*this, withAlpha, alphaOut, output);
        tileWalk<kTaps>(r, m_c.g, m_geometry, m_stride, m_positions, m_columns, m_columnBatch, *m_batch, samples);
    }

    // One sample of the general loop whose taps reach past the block's edge.
    void edgeSample(int x, int y, const SamplePoint& p, const Taps<kTaps>& t, bool withAlpha, T* alphaOut) {
        const CallGeometry& g = m_c.g;
        const std::size_t n = m_blocks.size();
        const float full = Kit::ChannelTraits<T>::kFullScaleF;
        float* acc = m_acc.data();
        const float c = EdgeCoverage(
            p, g.reduction.precomputed ? g.reduction.footprint : perspectiveFootprint(g.m, x, y, p), g.width,
            g.height);
        std::fill(acc, acc + n, 0.0f);
        float sum = 0.0f;
        for (int rr = 0; rr < kTaps; ++rr)
            for (int cc = 0; cc < kTaps; ++cc) {
                float w = t.wx[cc] * t.wy[rr];
                if (withAlpha)
                    w *= float(blockAt(m_alpha, t.col[cc], t.row[rr])) / full;
                sum += w;
                for (std::size_t k = 0; k < n; ++k)
                    acc[k] += w * float(blockAt(m_blocks[k], t.col[cc], t.row[rr]));
            }
        if (!withAlpha && Mode != 2)
            sum = 1.0f;
        if (!(c > 0.0f))
            return;
        if (Mode == 1 ? !(sum > 1e-5f) : !(sum >= 1e-5f))
            return;
        const float a = Mode == 1 ? c * sum : c * std::min(sum, 1.0f);
        const std::size_t at = Kit::elementIndex(x, y);
        if (alphaOut) {
            alphaOut[at] = storeSample<T>(Kit::ChannelTraits<T>::kIsFloat ? a : a * full, Mode == 2);
            for (std::size_t k = 0; k < n; ++k)
                m_outs[k][at] = storeSample<T>(acc[k] / sum, Mode == 2);
        } else {
            for (std::size_t k = 0; k < n; ++k)
                m_outs[k][at] =
                    storeSample<T>(a * (acc[k] / sum) + (1.0f - a) * float(m_c.background[k]), Mode == 2);
        }
    }

    const RasterCall<T>& m_c;
    std::atomic<bool>& m_cancelled;
    std::vector<DataChannel::TileReadWrite> m_writers;
    DataChannel::TileReadWrite m_alphaWriter;
    std::vector<T*> m_outs;
    T* m_alphaOut = nullptr;
    BlockGeometry m_geometry;
    std::ptrdiff_t m_stride = 0;
    std::vector<std::vector<T>> m_blocks;
    std::vector<T> m_alpha;
    std::vector<T> m_values;
    std::vector<ReduceSum<T>> m_reduceAcc;
    std::vector<float> m_sums, m_weights, m_acc;
    // The lanes' rows of one destination row of interior samples.
    std::unique_ptr<TapBatch<kTaps>> m_batch{new TapBatch<kTaps>()};
    std::vector<float> m_tapWeights = std::vector<float>(std::size_t(kTaps * kTaps) * kTapRow, 0.0f);
    std::vector<float> m_tapSum = std::vector<float>(std::size_t(kTapRow), 0.0f);
    std::vector<float> m_tapCoverage = std::vector<float>(std::size_t(kTapRow), 0.0f);
    std::vector<float> m_tapResult = std::vector<float>(std::size_t(kTapRow), 0.0f);
    bool m_keepAll = true;  // every sample of the row's batch is kept
    std::vector<std::vector<float>> m_floatBlocks;
    std::vector<const float*> m_floatData;
    std::vector<float> m_floatAlpha;
    const float* m_floatAlphaData = nullptr;
    TilePositions m_positions;
    AxisTaps<kTaps> m_columns[Kit::kTileSide];
    ColumnBatch<kTaps> m_columnBatch;
    RunStop m_stop;
};

} // namespace

namespace {

// What a raster render of every mode does before sampling: the channels it
// renders, the destination's fills and the call's geometry. False when no
// sample is to be taken.
template <class T>
__attribute__((noinline)) bool prepareRaster(const PixelPlane& source, PixelPlane& destination, const IRect& d,
                                             const DAffineTransform& m, const T* background, int mode,
                                             RasterCall<T>& call) {
    constexpr DataStorage::ChannelType kType = Kit::ChannelTraits<T>::kCode;
    const ChannelSet rendered =
        source.channelMask(ChannelSet(mode == 2 ? kAllButNone & ~(1u << DataStorage::kChannelAlpha) : kColourIds));
    for (ChannelId id : rendered) {
        const DataChannel* in = source.channel(id);
        if (!in || in->type() != kType || !destination.hasChannel(id) || destination.channelType(id) != kType) {
            qCWarning(lcDocument()) << "RenderRasterPixels: channel" << id << "is missing or not of type" << kType;
            continue;
        }
        call.ids.push_back(id);
        call.in.push_back(in);
    }
    const DataChannel* sourceAlpha = source.channel(DataStorage::kChannelAlpha);
    if (sourceAlpha && sourceAlpha->type() == kType) {
        T a;
        call.sourceAlpha = sourceAlpha;
        call.alphaCounts = !sourceAlpha->isUniform(&a) || a != fullScale<T>();
    }
    const bool hasDestinationAlpha = destination.hasChannel(DataStorage::kChannelAlpha) &&
                                     destination.channelType(DataStorage::kChannelAlpha) == kType;
    call.background.assign(call.ids.size(), T(0));
    if (!hasDestinationAlpha)
        for (std::size_t k = 0; k < call.ids.size(); ++k)
            call.background[k] = background ? background[k] : fullScale<T>();

    // Writers are taken before the walk: a shared channel object is replaced
    // by a private copy here, on the calling thread.
    for (ChannelId id : call.ids)
        call.out.push_back(destination.channelForWrite(id));
    if (hasDestinationAlpha) {
        call.destinationAlpha = destination.channelForWrite(DataStorage::kChannelAlpha);
        const T zero(0);
        call.destinationAlpha->fill(d, &zero);
    } else {
        for (std::size_t k = 0; k < call.out.size(); ++k)
            call.out[k]->fill(d, &call.background[k]);
    }

    CallGeometry& g = call.g;
    g.setTransform(m);
    if (!invertSampling(m, g.mi)) {
        qCWarning(lcDocument()) << "RenderRasterPixels: the sampling transform is singular or not finite";
        return false;
    }
    g.width = source.width();
    g.height = source.height();
    g.clip = source.rect();
    if (mode != 0)
        g.reduction = ReductionFactors(g.m, g.mi);
    const IRect b0 = MapRectBounds(d, g.clip, g.m, g.mi);
    return !(b0.isEmpty() || b0.intersected(g.clip).isEmpty());
}

} // namespace

template <class T, int Mode>
bool RenderRasterPixels(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                        const DAffineTransform& m, BaseProgressData* progress, const T* background) {
    static_assert(Mode >= 0 && Mode <= 2, "modes 0 nearest, 1 bilinear, 2 bicubic");
    if (!(rect.right > rect.left && rect.bottom > rect.top))
        return true;
    const IRect d = rect.intersected(destination.rect());
    if (d.isEmpty())
        return true;
    ProgressStage stage(dynamic_cast<ProgressData*>(progress));
    if (progress)
        progress->setSteps(areaSteps(d));

    RasterCall<T> call;
    call.progress = progress;
    if (!prepareRaster(source, destination, d, m, background, Mode, call))
        return true;

    std::atomic<bool> cancelled{false};
    Kit::forEachTile(Kit::TileGrid(destination.width(), destination.height()), d, tilePlan(), Kit::noRecord(),
                     [&] { return RasterTileRun<T, Mode>(call, cancelled); });
    return !cancelled.load();
}

#define ZELVO_RESAMPLING_INSTANCES(T)                                                                              \
    template bool TransformLayerPixels<T, 0>(const DataChannel&, DataChannel&, const IRect&, const IRect&,         \
                                             const DAffineTransform&, BaseProgressData*, T, bool);                \
    template bool TransformLayerPixels<T, 1>(const DataChannel&, DataChannel&, const IRect&, const IRect&,         \
                                             const DAffineTransform&, BaseProgressData*, T, bool);                \
    template bool TransformLayerPixels<T, 2>(const DataChannel&, DataChannel&, const IRect&, const IRect&,         \
                                             const DAffineTransform&, BaseProgressData*, T, bool);                \
    template bool RenderRasterPixels<T, 0>(const PixelPlane&, PixelPlane&, const IRect&, const DAffineTransform&, \
                                           BaseProgressData*, const T*);                                           \
    template bool RenderRasterPixels<T, 1>(const PixelPlane&, PixelPlane&, const IRect&, const DAffineTransform&, \
                                           BaseProgressData*, const T*);                                           \
    template bool RenderRasterPixels<T, 2>(const PixelPlane&, PixelPlane&, const IRect&, const DAffineTransform&, \
                                           BaseProgressData*, const T*);

ZELVO_RESAMPLING_INSTANCES(std::uint8_t)
ZELVO_RESAMPLING_INSTANCES(std::uint16_t)
ZELVO_RESAMPLING_INSTANCES(float)

#undef ZELVO_RESAMPLING_INSTANCES

} // namespace Detail
} // namespace Document
} // namespace Zelvo
