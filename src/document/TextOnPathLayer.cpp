#include "document/ContentLayers.h"

#include "document/ContentPlane.h"

#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "document/ShapeFill.h"
#include "document/TextLayout2Path.h"
#include "pixel/ColorTransfer.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Private::sTextOnPathLayerCache;

namespace {

constexpr double kSkipLength = 0.001;
constexpr double kShortPath = 0.01;
constexpr double kLineWidth = 16000.0;
constexpr double kMiterLimit = 2.0;
const char* const kCacheName = "TextOnPathLayerCache";

int roundAway(double v) { return v < 0 ? int(v - 0.5) : int(v + 0.5); }

double distance(const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

QPointF unit(const QPointF& v) {
    const double len = std::hypot(v.x(), v.y());
    return len > 0 ? v / len : QPointF(0, 0);
}

bool emptyBounds(const double b[4]) { return !(b[0] < b[2]) || !(b[1] < b[3]); }

std::unique_ptr<RenderContext> contextFor(RenderContext*& context) {
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    return own;
}

} // namespace

// --- the cache ------------------------------------------------------------------

namespace Private {

sTextOnPathLayerCache::sTextOnPathLayerCache() : Device(1, 1, QImage::Format_Mono) {}

sTextOnPathLayerCache* sTextOnPathLayerCache::Get(RenderContext* context) {
    return context ? context->GetCache<sTextOnPathLayerCache>(QString::fromLatin1(kCacheName), true) : nullptr;
}

bool sTextOnPathLayerCache::SetPathPoints(const std::vector<QPointF>& points) {
    bool equal = points.size() == PathPoints.size();
    const bool reversed = (PlacementFlags & TextOnPathLayer::sDataHolder::kReversed) != 0;
    for (std::size_t i = 0; equal && i < points.size(); ++i) {
        const QPointF& mine = reversed ? PathPoints[PathPoints.size() - 1 - i] : PathPoints[i];
        equal = mine.x() == points[i].x() && mine.y() == points[i].y();
    }
    if (equal)
        return false;
    PathPoints = points;
    State |= kPlacementNeeded;
    return true;
}

void sTextOnPathLayerCache::LayoutText() {
    if (!(State & kLayoutNeeded))
        return;
    State = (State & ~std::uint32_t(kLayoutNeeded | kPlacementNeeded)) | kPlacementNeeded;
    Glyphs.clear();
    if (Text.isEmpty())
        return;
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    const QFont font(CharFormat.font(), &Device);
    const QFontMetricsF metrics(font, &Device);
    SpaceWidth = int(metrics.horizontalAdvance(QLatin1Char(' ')));
    ScriptShift = int((metrics.ascent() + metrics.descent()) * 2 / 3.0);
    QTextLayout layout(Text, font, &Device);
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    QTextLayout::FormatRange range;
    range.start = 0;
    range.length = Text.length();
    range.format = CharFormat;
    layout.setFormats(QVector<QTextLayout::FormatRange>{range});
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(kLineWidth);
    layout.endLayout();
    std::vector<std::pair<unsigned, sGlyphPath>> entries;
    TextLayout2Path(&layout, QPointF(0, 0), QRectF(0, 0, 0, 0), entries);
    Glyphs.reserve(entries.size());
    for (auto& e : entries) {
        Glyph g;
        g.code = e.second.code;
        g.baselineY = e.second.baselineY;
        g.outline = std::move(e.second.outline);
        Glyphs.push_back(std::move(g));
    }
}

int sTextOnPathLayerCache::StrokeMargin() const {
    if (Style.StrokeMode == kStrokeNone || Style.PenWidth < 2)
        return 0;
    const int half = int(CharFormat.fontPointSize()) / 2;
    return Style.JoinStyle == kMiterJoin ? int(half * kMiterLimit) : half;
}

void sTextOnPathLayerCache::PlaceGlyphs() {
    if (!(State & kPlacementNeeded))
        return;
    State &= ~std::uint32_t(kPlacementNeeded);
    Outlines.clear();
    if (Glyphs.empty()) {
        std::fill(Bounds, Bounds + 4, 0.0);
        PixelRect[0] = PixelRect[1] = IPoint();
        Position = IPoint();
        PositionFresh = 1;
        return;
    }
    if (PathPoints.empty()) {
        for (const Glyph& g : Glyphs)
            Outlines.push_back(g.outline);
    } else {
        struct Record {
            double left, right;
            bool empty;
        };
        const int n = int(Glyphs.size());
        std::vector<Record> records(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const QRectF r = Glyphs[std::size_t(i)].outline.boundingRect();
            records[std::size_t(i)] = Record{r.left(), r.right(), !(r.width() > 0) || !(r.height() > 0)};
        }
        const double o = Alignment == TextOnPathLayer::sDataHolder::kAlignEnd ? -Offset : Offset;
        int width = 0;
        for (int i = n - 1; i >= 0; --i)
            if (!records[std::size_t(i)].empty) {
                width = int(records[std::size_t(i)].right + 1.0 + double(n - 1 - i) * SpaceWidth);
                break;
            }
        double total = double(width) + double(n - 1) * LetterSpacing;
        double length = 0;
        for (std::size_t k = 1; k < PathPoints.size(); ++k)
            length += distance(PathPoints[k - 1], PathPoints[k]);
        const bool reversed = (PlacementFlags & TextOnPathLayer::sDataHolder::kReversed) != 0;
        double start = 0, advance = LetterSpacing;
        switch (Alignment) {
        case TextOnPathLayer::sDataHolder::kAlignStart:
            start = reversed ? std::trunc(length - (total + o)) : o;
            break;
        case TextOnPathLayer::sDataHolder::kAlignEnd: {
            const double e = std::trunc(length - o - total);
            start = reversed ? std::trunc(length - (total + e)) : e;
            break;
        }
        case TextOnPathLayer::sDataHolder::kAlignCentre:
            start = o + (length - total) / 2;
            if (reversed)
                start = length - (start + total);
            break;
        default: {
            int step = 0;
            if (n >= 2 && length > total) {
                const int extra = int(std::trunc(length - (o + total)));
                step = extra / (n - 1);
                total += extra;
            }
            start = o;
            advance = step + LetterSpacing;
            if (reversed)
                start = length - (start + total);
            break;
        }
        }
        int shift = BaselineShift;
        if (CharFormat.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            shift += ScriptShift / 2;
        else if (CharFormat.verticalAlignment() == QTextCharFormat::AlignSubScript)
            shift -= ScriptShift / 3;
        const QPointF orientation = GlyphOrientation(PlacementFlags);
        double s = start;
        for (int i = 0; i < n; ++i, s += advance) {
            const Record& r = records[std::size_t(i)];
            if (r.empty)
                continue;
            const Glyph& g = Glyphs[std::size_t(i)];
            const double c = (r.left + r.right) / 2;
            QPointF p, u;
            PointAtDistance(PathPoints, c + s, p, u);
            const double angle = std::atan2(u.y(), u.x()) * 180.0 / M_PI;
            if (std::fabs(angle) <= 1e-6 && PlacementFlags == 0) {
                Outlines.push_back(g.outline.translated(p.x() - c, p.y() - (g.baselineY + shift)));
                continue;
            }
            QTransform rotation;
            rotation.rotate(angle);
            const QTransform t = QTransform::fromTranslate(-c, -(g.baselineY + shift)) *
                                 QTransform::fromScale(orientation.x(), orientation.y()) * rotation *
                                 QTransform::fromTranslate(p.x(), p.y());
            const double m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.dx(), t.dy(), t.m33()};
            QPainterPath placed;
            placed.setFillRule(Qt::WindingFill);
            MapPath(g.outline, placed, m);
            Outlines.push_back(placed);
        }
    }
    Outline = QPainterPath();
    Outline.setFillRule(Qt::WindingFill);
    std::fill(Bounds, Bounds + 4, 0.0);
    for (const QPainterPath& path : Outlines) {
        Outline.addPath(path);
        const QRectF r = path.boundingRect();
        if (!(r.width() > 0) || !(r.height() > 0))
            continue;
        if (emptyBounds(Bounds)) {
            Bounds[0] = r.left();
            Bounds[1] = r.top();
            Bounds[2] = r.right();
            Bounds[3] = r.bottom();
        } else {
            Bounds[0] = std::min(Bounds[0], r.left());
            Bounds[1] = std::min(Bounds[1], r.top());
            Bounds[2] = std::max(Bounds[2], r.right());
            Bounds[3] = std::max(Bounds[3], r.bottom());
        }
    }
    const int m = StrokeMargin();
    const IPoint low(int(std::floor(Bounds[0])) - m, int(std::floor(Bounds[1])) - m);
    const IPoint high(int(std::ceil(Bounds[2])) + m, int(std::ceil(Bounds[3])) + m);
    PixelRect[0] = low;
    PixelRect[1] = high;
    Position = low;
    PositionFresh = 1;
    if (low != IPoint()) {
        PixelRect[0] = IPoint();
        PixelRect[1] = IPoint(high.x - low.x, high.y - low.y);
        Outline.translate(-low.x, -low.y);
        Bounds[0] -= low.x;
        Bounds[2] -= low.x;
        Bounds[1] -= low.y;
        Bounds[3] -= low.y;
    }
}

void PointAtDistance(const std::vector<QPointF>& points, double d, QPointF& point, QPointF& direction) {
    if (points.size() < 2) {
        point = points.empty() ? QPointF() : points.front();
        direction = QPointF(1, 0);
        return;
    }
    std::size_t s = 0, end = 0;
    double walked = 0, segment = 0;
    bool stopped = false, turned = false;
    QPointF lastDirection(1, 0);
    const std::size_t last = points.size() - 1;
    for (std::size_t k = 1; k <= last; ++k) {
        const double len = distance(points[s], points[k]);
        if (len < kSkipLength)
            continue;
        walked += len;
        if (d <= walked || k == last) {
            end = k;
            segment = len;
            stopped = true;
            break;
        }
        lastDirection = unit(points[k] - points[s]);
        turned = true;
        s = k;
    }
    if (!stopped) {
        // Only points within 0.001 of the last kept one are left.
        point = points[s];
        direction = turned ? lastDirection : QPointF(1, 0);
        return;
    }
    if (d > walked) {
        if (walked < kShortPath) {
            point = points[s];
            direction = QPointF(1, 0);
            return;
        }
        direction = unit(points[end] - points[s]);
        point = points[end] + direction * (d - walked);
        return;
    }
    direction = unit(points[end] - points[s]);
    point = points[s] + direction * (d - (walked - segment));
}

QPointF GlyphOrientation(std::uint32_t flags) {
    const bool flip = (flags & TextOnPathLayer::sDataHolder::kFlip) != 0;
    const bool mirror = (flags & TextOnPathLayer::sDataHolder::kMirror) != 0;
    const bool reversed = (flags & TextOnPathLayer::sDataHolder::kReversed) != 0;
    const double sy = flip != (mirror || reversed) ? -1.0 : 1.0;
    const double sx = reversed && !mirror ? -1.0 : 1.0;
    return QPointF(sx, sy);
}

} // namespace Private

// --- the data holder ------------------------------------------------------------

TextOnPathLayer::sDataHolder::sDataHolder() : FontFamily(QStringLiteral("DejaVu Sans")) {}

TextOnPathLayer::sDataHolder::sDataHolder(const sDataHolder& o)
    : Layer::base_data_holder_t(), PathSourceId(o.PathSourceId), Text(o.Text), FontFamily(o.FontFamily),
      FontSize(o.FontSize), FontWeight(o.FontWeight), Italic(o.Italic), Style(o.Style),
      Capitalization(o.Capitalization), VerticalAlignment(o.VerticalAlignment), PlacementFlags(o.PlacementFlags),
      Antialiasing(o.Antialiasing), Alignment(o.Alignment), Offset(o.Offset), BaselineShift(o.BaselineShift),
      LetterSpacing(o.LetterSpacing), Resolution{o.Resolution[0], o.Resolution[1]}, PathPoints(o.PathPoints),
      Changed(o.Changed), Pixels(o.Pixels) {}

void TextOnPathLayer::sDataHolder::SyncCache(std::uint32_t mask, RenderContext* context) {
    if (mask == 0)
        return;
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(context);
    if (!cache)
        return;
    constexpr std::uint32_t kRedo = sTextOnPathLayerCache::kLayoutNeeded | sTextOnPathLayerCache::kPlacementNeeded;
    if (cache->HolderTag != tag()) {
        cache->HolderTag = tag();
        mask = kSyncAll;
    }
    if (mask & kSyncFont) {
        QTextCharFormat format;
        format.setFontFamily(FontFamily);
        format.setFontPointSize(double(FontSize));
        format.setFontWeight(FontWeight);
        format.setFontItalic(Italic != 0);
        format.setFontCapitalization(QFont::Capitalization(Capitalization));
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(VerticalAlignment));
        if (format != cache->CharFormat) {
            cache->CharFormat = format;
            cache->State = kRedo;
        }
    }
    if ((mask & kSyncText) && Text != cache->Text) {
        cache->Text = Text;
        cache->State = kRedo;
    }
    if (mask & kSyncResolution) {
        const int x = roundAway(Resolution[0] * 100 / 2.54), y = roundAway(Resolution[1] * 100 / 2.54);
        if (x != cache->Device.dotsPerMeterX() || y != cache->Device.dotsPerMeterY()) {
            cache->Device.setDotsPerMeterX(x);
            cache->Device.setDotsPerMeterY(y);
            cache->State = kRedo;
        }
    }
    if ((mask & kSyncPlacement) &&
        (Alignment != cache->Alignment || Offset != cache->Offset || BaselineShift != cache->BaselineShift ||
         LetterSpacing != cache->LetterSpacing)) {
        cache->Alignment = Alignment;
        cache->Offset = Offset;
        cache->BaselineShift = BaselineShift;
        cache->LetterSpacing = LetterSpacing;
        cache->State = kRedo;
    }
    if ((mask & kSyncPoints) && cache->SetPathPoints(PathPoints) && (cache->PlacementFlags & kReversed)) {
        cache->PlacementFlags &= ~std::uint32_t(kReversed);
        mask |= kSyncFlags;
    }
    if ((mask & kSyncFlags) && PlacementFlags != cache->PlacementFlags) {
        if ((PlacementFlags ^ cache->PlacementFlags) & kReversed)
            std::reverse(cache->PathPoints.begin(), cache->PathPoints.end());
        cache->PlacementFlags = PlacementFlags;
        cache->State |= sTextOnPathLayerCache::kPlacementNeeded;
    }
    if (mask & kSyncStyle) {
        if (Antialiasing != cache->Antialiasing) {
            cache->Antialiasing = Antialiasing;
            if (Style != cache->Style)
                cache->Style = Style;
            Changed = 1;
        } else if (Style != cache->Style) {
            cache->Style = Style;
            Changed = 1;
        }
    }
    if (cache->State != 0)
        Changed = 1;
}

void TextOnPathLayer::sDataHolder::SetPath(std::uint32_t pathSourceId, const std::vector<QPointF>& points,
                                           RenderContext* context) {
    const std::unique_ptr<RenderContext> own = contextFor(context);
    PathSourceId = pathSourceId;
    if (&points != &PathPoints)
        PathPoints = points;
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(context);
    SyncCache(cache->HolderTag != tag() ? std::uint32_t(kSyncAll) : std::uint32_t(kSyncPoints), context);
    cache->LayoutText();
    cache->PlaceGlyphs();
}

void TextOnPathLayer::sDataHolder::UpdateLayerGeometry(Layer& layer, RenderContext* context) {
    const std::unique_ptr<RenderContext> own = contextFor(context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(context);
    if (cache->HolderTag != tag())
        SyncCache(kSyncAll, context);
    cache->LayoutText();
    cache->PlaceGlyphs();
    if (emptyBounds(cache->Bounds))
        return;
    const int m = cache->StrokeMargin();
    const IPoint low(int(std::floor(cache->Bounds[0])) - m, int(std::floor(cache->Bounds[1])) - m);
    const IPoint high(int(std::ceil(cache->Bounds[2])) + m, int(std::ceil(cache->Bounds[3])) + m);
    if (low != cache->PixelRect[0] || high != cache->PixelRect[1]) {
        cache->PixelRect[0] = low;
        cache->PixelRect[1] = high;
        // The local origin moves to the new corner in the document.
        cache->Position = cache->Position + low;
        if (low != IPoint()) {
            cache->Outline.translate(-low.x, -low.y);
            cache->Bounds[0] -= low.x;
            cache->Bounds[2] -= low.x;
            cache->Bounds[1] -= low.y;
            cache->Bounds[3] -= low.y;
            cache->PixelRect[0] = IPoint();
            cache->PixelRect[1] = IPoint(high.x - low.x, high.y - low.y);
        }
    }
    if (cache->Position != layer.position())
        layer.SetPosition(cache->Position);
    cache->PositionFresh = 0;
}

void TextOnPathLayer::sDataHolder::GetMapping(LayerMapping& out, sDataHolder* holder, RenderContext* context,
                                              const IPoint& offset) {
    out.Reset();
    if (!holder) {
        out.Set(offset, QSize(0, 0));
        return;
    }
    const std::unique_ptr<RenderContext> own = contextFor(context);
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(context);
    if (cache->HolderTag != holder->tag())
        holder->SyncCache(kSyncAll, context);
    cache->LayoutText();
    cache->PlaceGlyphs();
    out.Set(offset, QSize(cache->PixelRect[1].x - cache->PixelRect[0].x, cache->PixelRect[1].y - cache->PixelRect[0].y));
}

void TextOnPathLayer::sDataHolder::RenderPixels(const QSize& documentSize, const IPoint& position,
                                                RenderContext* context, Zelvo::Detail::RectRegion* dirty) {
    const std::unique_ptr<RenderContext> own = contextFor(context);
    Changed = 0;
    OutlineRender what;
    GetMapping(what.mapping, this, context, IPoint());
    sTextOnPathLayerCache* cache = sTextOnPathLayerCache::Get(context);
    what.path = cache->Outline;
    what.style = &Style;
    what.antialias = Antialiasing != 0;
    what.size = QSize(cache->PixelRect[1].x - cache->PixelRect[0].x, cache->PixelRect[1].y - cache->PixelRect[0].y);
    what.margin = cache->StrokeMargin();
    what.keepOnlyWhenLarger = true;
    RenderOutline(what, Pixels, documentSize, position, context, dirty);
}

// --- the layer ------------------------------------------------------------------

TextOnPathLayer::TextOnPathLayer() { setObjectName(QStringLiteral("TextOnPathLayer")); }

TextOnPathLayer::TextOnPathLayer(const TextOnPathLayer& other) : Layer(other), m_data(other.m_data) {}

TextOnPathLayer* TextOnPathLayer::Clone() const { return new TextOnPathLayer(*this); }

void TextOnPathLayer::Accept(LayerVisitor& visitor) { visitor.VisitTextOnPath(*this); }

void TextOnPathLayer::SetData(const sDataHolder::ptr_t& data) {
    m_data = data;
    SetContentChanged();
}

TextOnPathLayer::sDataHolder& TextOnPathLayer::DetachedData() { return Private::DetachHolder(m_data); }

const PixelPlane& TextOnPathLayer::GetData() const { return m_data ? m_data->Pixels : emptyPlane(); }

void TextOnPathLayer::Move(const IPoint& delta, const QSize&, std::uint32_t, RenderContext*) {
    m_position = m_position + delta;
}

void TextOnPathLayer::UpdateBounds(const IRect* changed) {
    if (m_data && m_data->Pixels.width() > 0 && m_data->Pixels.height() > 0)
        UpdateBoundsFromData(m_data->Pixels.channel(kChannelAlpha), changed);
    else
        UpdateBoundsFromData(nullptr, nullptr);
}

void TextOnPathLayer::Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                             std::uint32_t, BaseProgressData*, RenderContext* context) {
    if (mapping.IsUnset())
        return;
    const TextOnPathLayer* from = qobject_cast<const TextOnPathLayer*>(&source);
    if (!from || !from->m_data) {
        qCWarning(lcDocument, "TextOnPathLayer::Render: the source layer %u holds no text; nothing rendered",
                  source.id());
        return;
    }
    const double* dpi =
        context ? static_cast<const double*>(context->GetBuffer(QString::fromLatin1("DPI"), 1, false)) : nullptr;
    const double sy = mapping.scale.y();
    const bool plain = std::fabs(mapping.angle) <= 1e-6f && std::fabs(mapping.shear.x()) <= double(1e-6f) &&
                       std::fabs(mapping.shear.y()) <= double(1e-6f) &&
                       std::fabs(mapping.perspective.x()) <= double(1e-6f) &&
                       std::fabs(mapping.perspective.y()) <= double(1e-6f);
    const bool newResolution = dpi && std::fabs(*dpi - from->m_data->Resolution[1]) > double(1e-6f) && plain;
    if (!newResolution && std::fabs(std::fabs(sy) - 1) <= double(1e-6f))
        return;
    SetContentChanged();
    if (m_data != from->m_data)
        m_data = sDataHolder::ptr_t(new sDataHolder(*from->m_data));
    sDataHolder& data = DetachedData();
    if (newResolution) {
        data.Resolution[0] = data.Resolution[1] = *dpi;
    } else {
        data.FontSize = std::max(1, roundAway(std::fabs(sy) * data.FontSize));
    }
    if (data.PathSourceId == 0) {
        const std::unique_ptr<RenderContext> own = contextFor(context);
        data.SyncCache(sDataHolder::kSyncFont, context);
        data.RenderPixels(documentSize, m_position, context, nullptr);
    }
}

void TextOnPathLayer::Validate(const DocumentData& document, bool onlyIfChanged) {
    Layer::Validate(document, onlyIfChanged);
    if (onlyIfChanged || !m_data)
        return;
    const PixelPlane& pixels = m_data->Pixels;
    Private::DocumentPlane plane = Private::PlaneForDocument(pixels, pixels.commonPixelType(), document,
                                                             "TextOnPathLayer", Private::ConvertPixels::kAlways);
    if (!plane.made)
        return;
    SetContentChanged();
    DetachedData().Pixels.swap(plane.fresh);
}

LayerMapping TextOnPathLayer::GetLayerMapping(bool atPosition, RenderContext* context) const {
    LayerMapping mapping;
    sDataHolder::GetMapping(mapping, m_data.get(), context, atPosition ? m_position : IPoint());
    return mapping;
}

} // namespace Document
} // namespace Zelvo
