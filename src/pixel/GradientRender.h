#pragma once
// The renderer of gradient fills (pixel/GradientFill.h) over the row
// kernels (pixel/GradientRowKernels.h): the colour table, the placement and
// the walk over the tiles. The renders of integer planes
// (pixel/GradientRenderIntegers.cpp) and of float planes
// (pixel/GradientRenderFloats.cpp) compile in units of their own, so that
// none of them is a large compile.

#include "pixel/GradientFill.h"
#include "pixel/GradientRowKernels.h"

#include "base/ChannelTraits.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zelvo {
namespace DataStorage {
namespace GradientRender {

// The renderer is the units' own; they compile the renders of their plane
// types only.
namespace {

using Kit::TilePiece;
using namespace GradientKernels;

// The channels a gradient fills: ids 1 to 30.
constexpr std::uint32_t kFilledChannels = 0x7FFFFFFEu;
// The seed of the dither numbers of every render.
constexpr std::uint32_t kDitherSeed = 1;

// The numbers of std::minstd_rand (x = 48271 x mod 2^31 - 1), the remainder
// taken without a division: with the product p = q 2^31 + r and 2^31 = 1
// modulo 2^31 - 1, p is q + r modulo it, and q + r stays below twice the
// modulus.
class MinimalStandardDraws {
public:
    explicit MinimalStandardDraws(std::uint32_t seed) : m_state(seed % kModulus == 0 ? 1 : seed % kModulus) {}

    std::uint32_t operator()() {
        const std::uint64_t p = std::uint64_t(m_state) * 48271u;
        std::uint32_t r = std::uint32_t(p & kModulus) + std::uint32_t(p >> 31);
        if (r >= kModulus)
            r -= kModulus;
        m_state = r;
        return r;
    }

private:
    static constexpr std::uint32_t kModulus = 0x7FFFFFFFu;
    std::uint32_t m_state;
};

template <class P>
auto storeOf(const RowKernels& k) {
    if constexpr (std::is_same<P, std::uint8_t>::value)
        return k.storeU8;
    else if constexpr (std::is_same<P, std::uint16_t>::value)
        return k.storeU16;
    else if constexpr (std::is_same<P, float>::value)
        return k.storeF32;
    else
        return k.storeF64;
}

template <class P>
auto channelOf(const RowKernels& k) {
    if constexpr (std::is_same<P, std::uint8_t>::value)
        return k.channelU8;
    else if constexpr (std::is_same<P, std::uint16_t>::value)
        return k.channelU16;
    else if constexpr (std::is_same<P, float>::value)
        return k.channelF32;
    else
        return k.channelF64;
}

// How beginTile answers: skip the tile, draw every pixel of the piece, or
// only those whose mask value is not 0.
enum TileAction : int { kSkipTile = 0, kEveryPixel = 1, kMaskedPixels = 2 };

// The part of a render that depends on the plane's sample type alone: the
// colour table, the placement, the row plan and the rows.
template <class P>
class GradientRows {
protected:
    // Out of line: one copy per plane type, which the mask types share.
    __attribute__((noinline)) GradientRows(PixelPlane& plane, const Gradient& gradient,
                                           const GradientGeometry& geometry, int level)
        : m_stops(gradient.stops),
          m_sigma(float(gradient.smoothness) * 0.01f),
          m_reverse(geometry.Reverse != 0),
          m_type(geometry.Type) {
        // One stop paints that stop: it is both ends.
        if (m_stops.size() == 1)
            m_stops.push_back(m_stops.front());
        const PixelFormat format = plane.pixelFormat(ChannelSet(kFilledChannels));
        m_format = format;
        m_channelCount = format.count();
        m_alphaIndex = format.indexOf(kChannelAlpha);
        m_allColour = gradient.AllStopsHaveColor();
        m_allOpacity = gradient.AllStopsHaveOpacity();
        buildColourTable(format, plane.profile());

        float levelScale = 1.0f;
        for (int l = 0; l < level; ++l)
            levelScale *= 0.5f;
        m_startX = double(levelScale) * geometry.startX;
        m_startY = double(levelScale) * geometry.startY;
        const double dx = double(levelScale) * (geometry.endX - geometry.startX);
        const double dy = double(levelScale) * (geometry.endY - geometry.startY);
        m_length = std::sqrt(dx * dx + dy * dy);
        m_ux = dx / (m_length * m_length);
        m_uy = dy / (m_length * m_length);
        m_startAngle = std::atan2(m_uy, m_ux);
        // Without a length the parameter is 0 everywhere.
        m_flat = !(m_length > 0) || !std::isfinite(m_ux) || !std::isfinite(m_uy);
        m_dither = !Kit::ChannelTraits<P>::kIsFloat && geometry.Dither != 0;
        // The eleven offsets a draw can give: (draw - 5) / 5 * 0.4 in single
        // precision.
        for (int draw = 0; draw < 11; ++draw)
            m_ditherOffsets[draw] = double(float(draw - 5) / 5.0f * 0.4f);
        buildRowPlan();
    }

    // What one thread keeps for its rows: the segment cache, the staging
    // and the flags of a masked row.
    struct RowState {
        int segment = -1;
        std::unique_ptr<RowStage> stage{new RowStage};
        alignas(64) P samples[Kit::kTileSide];
        std::uint8_t drawn[Kit::kTileSide];
    };

    // The terms of every segment, the stop values as the interpolation reads
    // them, and whether the end stops' values come through the stores as
    // they are (else they are written again after the stores).
    void buildRowPlan() {
        const std::size_t cc = std::size_t(m_channelCount), n = m_stops.size();
        const std::size_t segments = n - 1;
        m_segments.resize(segments);
        m_pairValues.assign(segments * cc * 2, 0.0);
        for (std::size_t s = 0; s < segments; ++s) {
            const GradientSpan span = gradientSpanOf(m_stops, int(s));
            auto pairOf = [&](int left, int right) {
                PairTerms pair;
                const float l = m_stops[std::size_t(left)].position, r = m_stops[std::size_t(right)].position;
                const float width = r - l;
                pair.flat = width == 0.0f;
                pair.left = double(l);
                pair.span = double(width);
                return pair;
            };
            m_segments[s].colour = pairOf(span.colorLeft, span.colorRight);
            m_segments[s].opacity = pairOf(span.opacityLeft, span.opacityRight);
            for (std::size_t c = 0; c < cc; ++c) {
                const bool alpha = int(c) == m_alphaIndex;
                const std::size_t l = std::size_t(alpha ? span.opacityLeft : span.colorLeft);
                const std::size_t r = std::size_t(alpha ? span.opacityRight : span.colorRight);
                m_pairValues[(s * cc + c) * 2] = double(m_table[l * cc + c]);
                m_pairValues[(s * cc + c) * 2 + 1] = double(m_table[r * cc + c]);
            }
        }
        // A pair of equal values a gives a (1 - g) + a g within a few units
        // of the last double place of a whenever |g| and |1 - g| stay
        // within about 1 (finite positions and a smoothness of 0 to 100),
        // far less than half a single-precision step of a: the value
        // rounded to single precision is a itself when a is 0 or a normal
        // single-precision number.
        m_constantPairs.assign(segments * cc, 0);
        const bool boundedWeights = m_sigma >= 0.0f && m_sigma <= 1.0f;
        for (std::size_t s = 0; s < segments && boundedWeights; ++s) {
            const SegmentTerms& terms = m_segments[s];
            for (std::size_t c = 0; c < cc; ++c) {
                const PairTerms& pair = int(c) == m_alphaIndex ? terms.opacity : terms.colour;
                const double a = m_pairValues[(s * cc + c) * 2], b = m_pairValues[(s * cc + c) * 2 + 1];
                const bool finitePair = pair.flat || (std::isfinite(pair.left) && std::isfinite(pair.span));
                const bool single = a == 0 || (std::fabs(a) >= double(std::numeric_limits<float>::min()) &&
                                               std::fabs(a) <= double(std::numeric_limits<float>::max()) &&
                                               double(float(a)) == a);
                m_constantPairs[s * cc + c] = finitePair && a == b && single && !std::signbit(a) ? 1 : 0;
            }
        }
        m_endValues.assign(2 * cc, 0.0);
        m_rewriteEnds = false;
        for (std::size_t c = 0; c < cc; ++c)
            for (int e = 0; e < 2; ++e) {
                const P v = m_table[(e == 0 ? 0 : (n - 1) * cc) + c];
                m_endValues[std::size_t(e) * cc + c] = double(v);
                // The stores limit floats to 0..1 in single precision.
                if constexpr (Kit::ChannelTraits<P>::kIsFloat)
                    m_rewriteEnds =
                        m_rewriteEnds || !(v >= P(0) && v <= P(1) && !std::signbit(v) && P(float(v)) == v);
            }
        m_plan.kind = m_type;
        m_plan.flat = m_flat;
        m_plan.reverse = m_reverse;
        m_plan.startX = m_startX;
        m_plan.startY = m_startY;
        m_plan.ux = m_ux;
        m_plan.uy = m_uy;
        m_plan.length = m_length;
        m_plan.startAngle = m_startAngle;
        m_plan.sigma = m_sigma;
        m_plan.oneMinusSigma = double(1.0f - m_sigma);
        m_plan.channels = m_channelCount;
        m_plan.alphaIndex = m_alphaIndex;
        m_plan.sharedWeight = m_allColour && m_allOpacity;
        m_plan.segments = m_segments.data();
        m_plan.pairValues = m_pairValues.data();
        m_plan.endValues = m_endValues.data();
        m_plan.constantPairs = m_constantPairs.data();
        m_kernels = rowKernels();
    }

    void buildColourTable(const PixelFormat& format, const CMM::cProfile::ptr_t& profile) {
        const std::size_t n = m_stops.size(), cc = std::size_t(m_channelCount);
        m_table.assign(n * cc, P(0));
        if (cc == 0)
            return;
        // Colour values write no 64-bit samples: a double row is the float
        // row widened.
        constexpr bool kWide = std::is_same<P, double>::value;
        using Row = std::conditional_t<kWide, float, P>;
        PixelFormat rowFormat = format;
        if (kWide) {
            rowFormat.clear();
            for (int i = 0; i < format.count(); ++i)
                rowFormat.append(format.channelId(i), kTypeF32);
        }
        std::vector<Row> row(cc);
        for (std::size_t i = 0; i < n; ++i) {
            std::fill(row.begin(), row.end(), Row(0));
            m_stops[i].color.toPixel(rowFormat, profile, row.data());
            for (std::size_t c = 0; c < cc; ++c)
                m_table[i * cc + c] = P(row[c]);
            if (m_alphaIndex >= 0)
                m_table[i * cc + std::size_t(m_alphaIndex)] = opacitySample(m_stops[i].opacity);
        }
    }

    static P opacitySample(std::int32_t opacity) {
        const double unit = double(opacity) * 0.01;
        if constexpr (Kit::ChannelTraits<P>::kIsFloat)
            return P(unit);
        else
            return P(Kit::saturateTruncate(unit * double(Kit::ChannelTraits<P>::kFullScale), Kit::ChannelTraits<P>::kFullScale));
    }

    // The staged values of every channel into the samples of a row.
    void storeRows(RowState& run, P* const* out, std::size_t rowStart, const std::uint8_t* drawn, int n) {
        const auto store = storeOf<P>(*m_kernels);
        for (std::size_t c = 0; c < std::size_t(m_channelCount); ++c) {
            P* row = out[c] + rowStart;
            if (!drawn) {
                store(row, run.stage->value[c], n);
                continue;
            }
            store(run.samples, run.stage->value[c], n);
            for (int i = 0; i < n; ++i)
                if (drawn[i])
                    row[i] = run.samples[i];
        }
    }

    // Pixels left .. right - 1 of row y of the tile at origin (every pixel,
    // or those whose flag in mask, from left on, is set).
    void renderRow(RowState& run, P* const* out, const std::uint8_t* mask, int originX, int originY, int y, int left,
                   int right) {
        RowStage& st = *run.stage;
        const int n = right - left;
        const std::size_t rowStart = Kit::elementIndex(Kit::offsetInTile(left), Kit::offsetInTile(y));
        auto drawn = [&](int i) { return !mask || mask[i] != 0; };
        m_kernels->parameters(m_plan, double(originX + Kit::offsetInTile(left)),
                              double(originY + Kit::offsetInTile(y)), n, st.t);
        // The segments, from the segment of the pixel before.
        const std::size_t stops = m_stops.size();
        if (stops == 2) {
            st.uniformSegment = 0;
        } else {
            int uniform = -2;
            for (int i = 0; i < Kit::kTileSide; ++i) {
                const double t = st.t[i];
                if (i >= n || !(t > 0) || t >= 1 || !drawn(i)) {
                    st.segment[i] = -1;
                    continue;
                }
                run.segment = run.segment < 0 ? gradientSegmentOf(m_stops, t)
                                              : gradientSegmentFrom(m_stops, run.segment, t);
                st.segment[i] = double(run.segment);
                uniform = uniform == -2 ? run.segment : uniform == run.segment ? uniform : -1;
            }
            st.uniformSegment = uniform == -2 ? 0 : uniform;
        }
        // The dither numbers of the interpolated samples, in walk order.
        st.dithered = m_dither;
        if (m_dither) {
            const std::size_t cc = std::size_t(m_channelCount);
            for (int i = 0; i < Kit::kTileSide; ++i) {
                const double t = st.t[i];
                const bool inside = i < n && t > 0 && t < 1 && drawn(i);
                for (std::size_t c = 0; c < cc; ++c) {
                    double offset = 0;
                    if (inside)
                        offset = m_ditherOffsets[m_random() % 11u];
                    st.dither[c][i] = offset;
                }
            }
        }
        const std::size_t cc = std::size_t(m_channelCount);
        if (st.uniformSegment >= 0) {
            // One segment: the weights once, then channel by channel from
            // the weights straight into the samples.
            st.hasEnds = m_kernels->weights(m_plan, st, n);
            const auto channel = channelOf<P>(*m_kernels);
            for (std::size_t c = 0; c < cc; ++c) {
                P* row = out[c] + rowStart;
                if (!mask) {
                    channel(m_plan, st, int(c), n, row);
                    continue;
                }
                channel(m_plan, st, int(c), n, run.samples);
                for (int i = 0; i < n; ++i)
                    if (drawn(i))
                        row[i] = run.samples[i];
            }
        } else {
            m_kernels->values(m_plan, st, n, st.value);
            storeRows(run, out, rowStart, mask, n);
        }
        if (m_rewriteEnds) {
            for (int i = 0; i < n; ++i) {
                const double t = st.t[i];
                if ((t > 0 && t < 1) || !drawn(i))
                    continue;
                const P* ends = m_table.data() + (t >= 1 ? (stops - 1) * cc : 0);
                for (std::size_t c = 0; c < cc; ++c)
                    out[c][rowStart + std::size_t(i)] = ends[c];
            }
        }
    }

    std::vector<GradientStop> m_stops;
    float m_sigma;
    bool m_reverse;
    std::uint32_t m_type;
    int m_channelCount = 0;
    int m_alphaIndex = -1;
    bool m_allColour = true;
    bool m_allOpacity = true;
    std::vector<P> m_table;
    double m_startX = 0, m_startY = 0;
    double m_ux = 0, m_uy = 0;
    double m_length = 0;
    double m_startAngle = 0;
    bool m_flat = false;
    bool m_dither = false;
    std::vector<SegmentTerms> m_segments;
    std::vector<double> m_pairValues;
    std::vector<double> m_endValues;
    std::vector<std::uint8_t> m_constantPairs;
    bool m_rewriteEnds = false;
    RowPlan m_plan;
    const RowKernels* m_kernels = nullptr;
    PixelFormat m_format;
    double m_ditherOffsets[11] = {};
    // Drawn only while one thread walks (dithered integer planes).
    MinimalStandardDraws m_random{kDitherSeed};
};

// One render of a plane of sample type P through a mask of sample type M
// (M is not read without a mask).
template <class P, class M>
class GradientRenderer : private GradientRows<P> {
public:
    GradientRenderer(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                     const DataChannel* mask, int level)
        : GradientRows<P>(plane, gradient, geometry, level), m_grid(plane.width(), plane.height()), m_mask(mask) {
        for (int i = 0; i < this->m_channelCount; ++i)
            m_channels.push_back(plane.channelForOverwrite(this->m_format.channelId(i)));
    }

    void render(const Detail::RectRegion& rects, ProgressData* progress) {
        ProgressStage stage(progress);
        double total = 0;
        if (rects.size() == 1) {
            const IRect& b = rects.bounds();
            total = double(b.width()) * double(b.height());
        } else {
            for (const IRect& r : rects)
                if (!r.isEmpty())
                    total += double(r.width()) * double(r.height());
        }
        for (const IRect& r : rects) {
            if (progress && progress->isCancelled())
                break;
            if (progress && !progress->isFlat() && total > 0)
                progress->beginStep(r.isEmpty() ? 0.0 : double(r.width()) * double(r.height()) / total);
            renderRect(r, progress);
        }
    }

private:
    // What one thread holds while it draws its tiles: the channel writers,
    // the mask reader, the current tile's origin and the row state.
    struct Run {
        GradientRenderer* self = nullptr;
        std::vector<DataChannel::TileReadWrite> writers;
        DataChannel::TileReadOnly maskReader{nullptr};
        int originX = 0;
        int originY = 0;
        typename GradientRows<P>::RowState rows;

        int operator()(const TilePiece& piece) { return self->renderPiece(*this, piece); }
    };

    void renderRect(const IRect& rect, ProgressData* progress) {
        ProgressStage stage(progress);
        const IRect clipped = rect.intersected(m_grid.bounds());
        if (progress)
            progress->setSteps(int(Kit::tileSpanOf(clipped).count()));
        Kit::SchedulePlan plan;
        // The dither numbers follow the walk: one thread walks.
        plan.maxThreads = this->m_dither ? 1 : 0;
        plan.stepsBefore = 1;
        plan.cancelPoint = Kit::CancelPoint::kAfterSteps;
        Kit::forEachTile(m_grid, clipped, plan, progress, [this] { return makeRun(); });
    }

    Run makeRun() {
        Run run;
        run.self = this;
        run.writers.reserve(m_channels.size());
        for (DataChannel* c : m_channels)
            run.writers.emplace_back(c);
        run.maskReader.attach(m_mask);
        return run;
    }

    int beginTile(Run& run, const TilePiece& piece) {
        int action = kEveryPixel;
        if (m_mask) {
            if (m_mask->isTileUniform(piece.number)) {
                M value{};
                m_mask->tileValue(piece.number, &value);
                if (value == M(0))
                    return kSkipTile;
            } else {
                run.maskReader.switchTo(piece.number);
                action = kMaskedPixels;
            }
        }
        run.originX = piece.tile.x * Kit::kTileSide;
        run.originY = piece.tile.y * Kit::kTileSide;
        const DataChannel::WriteIntent intent =
            action == kEveryPixel && piece.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent;
        for (DataChannel::TileReadWrite& w : run.writers)
            w.switchTo(piece.number, intent);
        return action;
    }

    int renderPiece(Run& run, const TilePiece& piece) {
        const int action = beginTile(run, piece);
        if (action == kSkipTile)
            return 0;
        const IRect& r = piece.rect;
        const M* maskPixels = action == kMaskedPixels ? run.maskReader.template pixels<M>() : nullptr;
        P* out[PixelFormat::kMaxEntries];
        for (std::size_t c = 0; c < run.writers.size(); ++c)
            out[c] = run.writers[c].template pixels<P>();
        const int n = r.right - r.left;
        for (int y = r.top; y < r.bottom; ++y) {
            const std::uint8_t* drawn = nullptr;
            if (maskPixels) {
                // A NaN mask value is not 0.
                const M* mask = maskPixels + Kit::elementIndex(Kit::offsetInTile(r.left), Kit::offsetInTile(y));
                for (int i = 0; i < n; ++i)
                    run.rows.drawn[i] = mask[i] == M(0) ? 0 : 1;
                drawn = run.rows.drawn;
            }
            this->renderRow(run.rows, out, drawn, run.originX, run.originY, y, r.left, r.right);
        }
        return 0;
    }

    Kit::TileGrid m_grid;
    const DataChannel* m_mask;
    std::vector<DataChannel*> m_channels;
};

// The render of one pair of sample types.
template <class P, class M>
void fillGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                  const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress) {
    if (rects.isEmpty())
        return;
    GradientRenderer<P, M> renderer(plane, gradient, geometry, mask, level);
    renderer.render(rects, progress);
}

// The render of a plane of sample type P through a mask of the type
// maskType; false, with nothing drawn, when maskType is no sample type.
template <class P>
bool fillGradientPlane(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                       const Detail::RectRegion& rects, const DataChannel* mask, ChannelType maskType, int level,
                       ProgressData* progress) {
    return Kit::withType<Kit::TypeSet::Samples>(maskType, [&](auto maskTag) {
        fillGradient<P, typename decltype(maskTag)::Type>(plane, gradient, geometry, rects, mask, level, progress);
    });
}

} // namespace

// fillGradientPlane<P> for each plane type, defined by the unit of its kind.
template <class P>
bool renderPlane(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                 const Detail::RectRegion& rects, const DataChannel* mask, ChannelType maskType, int level,
                 ProgressData* progress);

#define ZELVO_GRADIENT_PLANE(P)                                                                                        \
    template <>                                                                                                        \
    bool renderPlane<P>(PixelPlane & plane, const Gradient& gradient, const GradientGeometry& geometry,                \
                        const Detail::RectRegion& rects, const DataChannel* mask, ChannelType maskType, int level,     \
                        ProgressData* progress)
ZELVO_GRADIENT_PLANE(std::uint8_t);
ZELVO_GRADIENT_PLANE(std::uint16_t);
ZELVO_GRADIENT_PLANE(float);
ZELVO_GRADIENT_PLANE(double);

} // namespace GradientRender
} // namespace DataStorage
} // namespace Zelvo
