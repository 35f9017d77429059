#include "pixel/GradientFill.h"

#include "base/ChannelTraits.h"
#include "base/Logging.h"
#include "base/Rounding.h"
#include "base/Schedule.h"
#include "base/TileGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace Zelvo {
namespace DataStorage {

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
constexpr double kDegree = 0.017453292519943295;
constexpr double kTurn = 6.283185307179586;
// The channels a gradient fills: ids 1 to 30.
constexpr std::uint32_t kFilledChannels = 0x7FFFFFFEu;
// The seed of the dither numbers of every render.
constexpr std::minstd_rand::result_type kDitherSeed = 1;

} // namespace

GradientGeometry::GradientGeometry(const Document::GradientFillParams& params, const IRect& reference)
    : Type(params.Type), Opacity(params.Opacity), Mode(params.Mode), Reverse(params.Reverse), Dither(params.Dither) {
    if (reference.right <= reference.left || reference.bottom <= reference.top)
        return;
    const double w = double(reference.right) - double(reference.left);
    const double h = double(reference.bottom) - double(reference.top);
    const double cx = (double(reference.left) + double(reference.right)) / 2 + params.CenterOffsetX * w;
    const double cy = (double(reference.top) + double(reference.bottom)) / 2 + params.CenterOffsetY * h;
    const double s = std::sin(params.Angle * kDegree);
    const double c = std::cos(params.Angle * kDegree);
    double half = 0;
    if (std::fabs(c) > kEpsilon) {
        half = std::fabs(0.5 * w / c);
        if (std::fabs(s) > kEpsilon)
            half = std::min(half, std::fabs(0.5 * h / s));
    } else if (std::fabs(s) > kEpsilon) {
        half = std::fabs(0.5 * h / s);
    }
    const double length = params.Scale * half;
    endX = cx + length * c;
    endY = cy - length * s;
    if (params.Type == Document::kGradientLinear) {
        startX = cx - length * c;
        startY = cy + length * s;
    } else {
        startX = cx;
        startY = cy;
    }
}

namespace {

using Kit::TilePiece;

// How beginTile answers: skip the tile, draw every pixel of the piece, or
// only those whose mask value is not 0.
enum TileAction : int { kSkipTile = 0, kEveryPixel = 1, kMaskedPixels = 2 };

// One render of a plane of sample type P through a mask of sample type M
// (M is not read without a mask).
template <class P, class M>
class GradientRenderer {
public:
    GradientRenderer(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                     const DataChannel* mask, int level)
        : m_grid(plane.width(), plane.height()),
          m_mask(mask),
          m_stops(gradient.stops),
          m_sigma(float(gradient.smoothness) * 0.01f),
          m_reverse(geometry.Reverse != 0),
          m_type(geometry.Type) {
        // One stop paints that stop: it is both ends.
        if (m_stops.size() == 1)
            m_stops.push_back(m_stops.front());
        const PixelFormat format = plane.pixelFormat(ChannelSet(kFilledChannels));
        m_channelCount = format.count();
        m_alphaIndex = format.indexOf(kChannelAlpha);
        m_allColour = gradient.AllStopsHaveColor();
        m_allOpacity = gradient.AllStopsHaveOpacity();
        buildColourTable(format, plane.profile());
        for (int i = 0; i < m_channelCount; ++i)
            m_channels.push_back(plane.channelForOverwrite(format.channelId(i)));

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
    // the mask reader, the current tile's origin and the segment cache.
    struct Run {
        GradientRenderer* self = nullptr;
        std::vector<DataChannel::TileReadWrite> writers;
        DataChannel::TileReadOnly maskReader{nullptr};
        int originX = 0;
        int originY = 0;
        int segment = -1;
        GradientSpan span;

        int operator()(const TilePiece& piece) { return self->renderPiece(*this, piece); }
    };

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

    void renderRect(const IRect& rect, ProgressData* progress) {
        ProgressStage stage(progress);
        const IRect clipped = rect.intersected(m_grid.bounds());
        if (progress)
            progress->setSteps(int(Kit::tileSpanOf(clipped).count()));
        Kit::SchedulePlan plan;
        // The dither numbers follow the walk: one thread walks.
        plan.maxThreads = m_dither ? 1 : 0;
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
        for (int y = r.top; y < r.bottom; ++y) {
            const std::size_t rowStart = Kit::elementIndex(0, y);
            for (int x = r.left; x < r.right; ++x) {
                const std::size_t index = rowStart + std::size_t(Kit::offsetInTile(x));
                // A NaN mask value is not 0.
                if (maskPixels && maskPixels[index] == M(0))
                    continue;
                renderPixel(run, out, index);
            }
        }
        return 0;
    }

    double parameterAt(double x, double y) const {
        if (m_flat)
            return 0;
        const double dx = x - m_startX, dy = y - m_startY;
        switch (m_type) {
        case Document::kGradientLinear: return dx * m_ux + dy * m_uy;
        case Document::kGradientReflected: return std::fabs(dx * m_ux + dy * m_uy);
        case Document::kGradientRadial: return std::sqrt(dx * dx + dy * dy) / m_length;
        case Document::kGradientAngle: {
            const double t = (std::atan2(dy, dx) - m_startAngle) / kTurn;
            return t < 0 ? t + 1 : t;
        }
        case Document::kGradientDiamond:
            return std::fabs(dx * m_ux + dy * m_uy) + std::fabs(dx * m_uy - dy * m_ux);
        default: return 0;
        }
    }

    static void store(P* at, double v) {
        const float f = float(v);
        if constexpr (Kit::ChannelTraits<P>::kIsFloat) {
            // Limited to 0..1; NaN gives 0.
            *at = P(f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f);
        } else {
            *at = P(Kit::RoundHalfAwayFromZero::toRange(f, 0, Kit::ChannelTraits<P>::kFullScale));
        }
    }

    void renderPixel(Run& run, P* const* out, std::size_t index) {
        double t = parameterAt(double(run.originX + int(index % Kit::kTileSide)),
                               double(run.originY + int(index / Kit::kTileSide)));
        if (m_reverse)
            t = 1 - t;
        const std::size_t cc = std::size_t(m_channelCount);
        if (!(t > 0) || t >= 1) {
            const P* row = m_table.data() + (t >= 1 ? (m_stops.size() - 1) * cc : 0);
            for (std::size_t c = 0; c < cc; ++c)
                out[c][index] = row[c];
            return;
        }
        const int segment = run.segment < 0 ? gradientSegmentOf(m_stops, t)
                                            : gradientSegmentFrom(m_stops, run.segment, t);
        if (segment != run.segment) {
            run.segment = segment;
            run.span = gradientSpanOf(m_stops, segment);
        }
        const GradientSpan& s = run.span;
        const double gColour =
            gradientWeight(m_stops[std::size_t(s.colorLeft)].position, m_stops[std::size_t(s.colorRight)].position,
                           t, m_sigma);
        const double gOpacity =
            m_allColour && m_allOpacity
                ? gColour
                : gradientWeight(m_stops[std::size_t(s.opacityLeft)].position,
                                 m_stops[std::size_t(s.opacityRight)].position, t, m_sigma);
        for (std::size_t c = 0; c < cc; ++c) {
            const bool alpha = int(c) == m_alphaIndex;
            const std::size_t l = std::size_t(alpha ? s.opacityLeft : s.colorLeft);
            const std::size_t r = std::size_t(alpha ? s.opacityRight : s.colorRight);
            const double g = alpha ? gOpacity : gColour;
            double v = double(m_table[l * cc + c]) * (1 - g) + double(m_table[r * cc + c]) * g;
            if (m_dither) {
                const int draw = int(m_random() % 11u);
                v += double(float(draw - 5) / 5.0f * 0.4f);
            }
            store(out[c] + index, v);
        }
    }

    Kit::TileGrid m_grid;
    const DataChannel* m_mask;
    std::vector<GradientStop> m_stops;
    float m_sigma;
    bool m_reverse;
    std::uint32_t m_type;
    int m_channelCount = 0;
    int m_alphaIndex = -1;
    bool m_allColour = true;
    bool m_allOpacity = true;
    std::vector<P> m_table;
    std::vector<DataChannel*> m_channels;
    double m_startX = 0, m_startY = 0;
    double m_ux = 0, m_uy = 0;
    double m_length = 0;
    double m_startAngle = 0;
    bool m_flat = false;
    bool m_dither = false;
    // Drawn only while one thread walks (dithered integer planes).
    std::minstd_rand m_random{kDitherSeed};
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

} // namespace

bool renderGradient(PixelPlane& plane, const Gradient& gradient, const GradientGeometry& geometry,
                    const Detail::RectRegion& rects, const DataChannel* mask, int level, ProgressData* progress) {
    if (gradient.stops.empty()) {
        qCWarning(lcDataStorage, "renderGradient: a gradient without stops; nothing drawn");
        return false;
    }
    if (mask && (mask->width() != plane.width() || mask->height() != plane.height())) {
        qCWarning(lcDataStorage, "renderGradient: a %dx%d mask on a %dx%d plane; nothing drawn", mask->width(),
                  mask->height(), plane.width(), plane.height());
        return false;
    }
    const ChannelType planeType = plane.channelType(0);
    const ChannelType maskType = mask ? mask->type() : kTypeU8;
    bool known = false;
    Kit::withType<Kit::TypeSet::Samples>(planeType, [&](auto planeTag) {
        known = Kit::withType<Kit::TypeSet::Samples>(maskType, [&](auto maskTag) {
            fillGradient<typename decltype(planeTag)::Type, typename decltype(maskTag)::Type>(
                plane, gradient, geometry, rects, mask, level, progress);
        });
    });
    if (!known) {
        qCWarning(lcDataStorage, "renderGradient: plane type %d, mask type %d: not a sample type; nothing drawn",
                  int(planeType), int(maskType));
        return false;
    }
    return true;
}

} // namespace DataStorage
} // namespace Zelvo
