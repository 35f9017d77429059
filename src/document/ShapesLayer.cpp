/*
 * Paints vector outlines, filled with a colour or gradient and stroked, into a layer's pixel
 * plane, and keeps the layer's position in step with them. A counted holder groups the outlines,
 * their style and the finished pixels, and copies of a layer share it until DetachedData splits
 * them. A transform first moves the outline points, then UpdateGeometry shifts them so that their
 * padded bounds start at 0,0 and sets the position, and last RenderPixels paints. That order
 * matters, because painting takes shape space to begin at 0,0 and hands the position on to the
 * gradient fill. Painting goes chunk by chunk through a scratch image.
 */
#include "document/ContentLayers.h"

#include "document/ContentPlane.h"

#include "cmm/CMMInterface.h"
#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "document/PanelMakers.h"
#include "document/ScratchImages.h"
#include "document/ShapeFill.h"
#include "pixel/ColorTransfer.h"
#include "pixel/InterleavedTransfer.h"

#include <QPainter>
#include <QPen>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <memory>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
// Ids 1 to 30; a plane keeps the channels of these ids when it is resized.
constexpr std::uint32_t kPlaneChannels = 0x7FFFFFFEu;
// A plane is kept while it is less than this much larger than its content.
constexpr double kKeepRatio = 1.6;
// The miter limit of every stroke.
constexpr double kMiterLimit = 2.0;
// The format of a plane that holds no channels yet.
constexpr std::uint32_t kDefaultChannels = 0x201Cu;

// Halves go away from zero, the same on both sides: 2.5 gives 3 and -2.5 gives -3. The cast
// truncates towards zero, so the 0.5 has to carry the sign of v.
int roundAway(double v) { return v < 0 ? int(v - 0.5) : int(v + 0.5); }

// Meant for sizes of zero or more: 0 stays 0, 1 gives 64, 64 stays 64 and 65 gives 128.
int roundUpTo64(int v) { return (v + 63) / 64 * 64; }

// The tolerance is absolute and inclusive. A NaN is near nothing, since its comparison is false.
bool near(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

// Looks at the shape of the transform alone; the position and the rectangle of the mapping are not
// compared.
bool isIdentityPlacement(const LayerMapping& m) {
    return near(m.angle, 0) && near(m.scale.x(), 1) && near(m.scale.y(), 1) && near(m.shear.x(), 0) &&
           near(m.shear.y(), 0) && near(m.perspective.x(), 0) && near(m.perspective.y(), 0);
}

// The nine entries go over in the same order. Both types keep the translation in entries 6 and 7
// and apply the left factor of a product first, so products can be written alike for either.
QTransform toQTransform(const DAffineTransform& t) {
    return QTransform(t.m[0], t.m[1], t.m[2], t.m[3], t.m[4], t.m[5], t.m[6], t.m[7], t.m[8]);
}

// Rounds the four edges one by one rather than a corner and a size, so rectangles that share an
// edge still share it afterwards.
IRect roundedRect(const DRectF& r) {
    return IRect(roundAway(r.left), roundAway(r.top), roundAway(r.right), roundAway(r.bottom));
}

// QColor takes an alpha from 0 to 1, so an opacity outside that range is clamped first. The colour
// comes in by value and the caller's stays as it was.
QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(std::min(std::max(alpha, 0.0), 1.0));
    return c;
}

// Widths below 2 are drawn 1 wide. The cap, join and pen styles are cast straight to Qt's enums,
// so the stored numbers have to be Qt's own.
QPen strokePen(const ShapeStyle& style, const QColor& colour) {
    QPen pen(colour);
    pen.setWidthF(style.PenWidth < 2 ? 1.0 : double(style.PenWidth));
    pen.setCapStyle(Qt::PenCapStyle(style.CapStyle));
    pen.setJoinStyle(Qt::PenJoinStyle(style.JoinStyle));
    pen.setMiterLimit(kMiterLimit);
    if (style.PenStyle == kCustomDashes) {
        QVector<qreal> dashes;
        // Qt reads a pattern as dash and gap pairs, so the count must be even: {4, 2} is used,
        // while {4, 2, 1} or {4, 0} falls back to a solid line. The lengths are in units of the
        // pen width.
        bool usable = !style.DashPattern.empty() && style.DashPattern.size() % 2 == 0;
        for (float d : style.DashPattern) {
            usable = usable && d > 0 && std::isfinite(d);
            dashes.push_back(qreal(d));
        }
        if (usable) {
            pen.setDashPattern(dashes);
        } else {
            qCWarning(lcDocument, "Shapes layer: a dash pattern of %d lengths that is not pairs of positive lengths; "
                                  "the stroke is drawn solid",
                      int(style.DashPattern.size()));
            pen.setStyle(Qt::SolidLine);
        }
    } else {
        pen.setStyle(Qt::PenStyle(style.PenStyle));
    }
    return pen;
}

} // namespace

// --- the data holder ------------------------------------------------------------

ShapesLayer::sDataHolder::sDataHolder() : Shapes(new Document::Shapes("ShapesLayer")) {}

// The outlines are shared by pointer, not cloned, so a copied holder still points at the same
// Shapes. Whoever writes to them has to clone them first, as DetachedData and UpdateGeometry do.
ShapesLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : Layer::base_data_holder_t(), Shapes(other.Shapes), Style(other.Style), Pixels(other.Pixels) {}

// How far the stroke may reach beyond the outline, in whole units. A miter join can stick out by
// the miter limit times the width, so width 5 gives 10; other joins reach half the width, so 5
// gives 2. Bounds, mapping and rendering all take their margin from here and have to agree on it.
int ShapesLayer::sDataHolder::GetStrokeExtent() const {
    if (Style.StrokeMode == kStrokeNone || Style.PenWidth <= 1)
        return 0;
    if (Style.JoinStyle == kMiterJoin)
        return int(kMiterLimit * double(Style.PenWidth));
    return int(Style.PenWidth / 2);
}

// Without shapes the rectangle is the margin around 0,0, which is not empty when there is a wide
// stroke.
IRect ShapesLayer::sDataHolder::GetBounds(RenderContext* context) {
    const IRect b = Shapes ? Shapes->GetBounds(context) : IRect(0, 0, 0, 0);
    const int p = GetStrokeExtent();
    return IRect(b.left - p, b.top - p, b.right + p, b.bottom + p);
}

void ShapesLayer::sDataHolder::FillLayerMapping(LayerMapping& out, RenderContext* context, const IPoint* offset) {
    if (!Shapes) {
        out.Reset();
        return;
    }
    Shapes->FillLayerMapping(out, context, offset, GetStrokeExtent());
}

// Brings the outlines back to the origin and puts the layer where they were. Call it after the
// points change and before RenderPixels.
void ShapesLayer::sDataHolder::UpdateGeometry(Layer& layer, const LayerMapping& mapping, RenderContext* context) {
    const IRect b = Shapes ? Shapes->GetBounds(context) : IRect();
    const int p = GetStrokeExtent();
    // With no area there is nothing to place, and the layer goes back to the default position.
    if (b.isEmpty()) {
        if (layer.position() != IPoint())
            layer.SetPosition(IPoint());
        return;
    }
    if (b.left - p != 0 || b.top - p != 0) {
        // Other holders may point at the same outlines; shifting them in place would move those
        // layers' shapes too.
        if (Shapes->refCount() >= 2)
            Shapes = CountedPtr<Document::Shapes>(Shapes->Clone());
        // Moves the outline so that its bounds start at p,p, leaving room for the stroke. With a
        // left edge of 30 and an extent of 10 the shift is -20: the outline then starts at 10 and
        // the stroke at 0.
        const double shift[9] = {1, 0, 0, 0, 1, 0, double(p - b.left), double(p - b.top), 1};
        Shapes->Transform(shift);
    }
    DRectF placed;
    // b still holds the bounds from before the shift, so this maps the old padded rectangle, and
    // the layer lands where the outlines stood before they were moved to the origin.
    DAffineTransform::MapRect(mapping.forward, DRectF(b.left - p, b.top - p, b.right + p, b.bottom + p), placed);
    const IPoint position(roundAway(placed.left), roundAway(placed.top));
    if (position != layer.position())
        layer.SetPosition(position);
}

// Shape space runs from 0,0 to the given size, margin included, and the path must already lie
// there. The style pointer is read without a check. The changed region, if asked for, receives
// what was drawn plus what was cleared.
void RenderOutline(const OutlineRender& what, PixelPlane& pixels, const QSize& documentSize, const IPoint& position,
                   RenderContext* context, RectRegion* changed) {
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    const ShapeStyle& style = *what.style;
    const int w = what.size.width(), h = what.size.height();
    const int p = what.margin;
    const bool visibleFill = style.FillMode != kFillNone && style.GradientParams.Opacity != 0;
    const bool stroke = style.StrokeMode != kStrokeNone;
    // Nothing visible to paint: the plane keeps its size and channels, and just its alpha is
    // zeroed, which hides the old picture.
    if (w < 1 || h < 1 || (!visibleFill && !stroke)) {
        if (pixels.width() > 0 && pixels.height() > 0) {
            if (DataChannel* alpha = pixels.channelForWrite(kChannelAlpha))
                alpha->fill(pixels.rect(), nullptr);
            if (changed)
                changed->assign(pixels.rect());
        }
        return;
    }

    // The painter's state: pen A and the brush draw, pen B draws the
    // stroke's coverage over a gradient fill.
    const double fillAlpha = double(style.GradientParams.Opacity) / 100.0;
    QBrush brush(Qt::NoBrush);
    QPen penA(Qt::NoPen), penB(Qt::NoPen);
    // For a gradient the brush is plain white, because just the alpha of the painted image is
    // used, as coverage. RenderShapeFill brings in the gradient once the chunks are done.
    if (style.FillMode == kFillColor)
        brush = QBrush(withAlpha(style.FillColor.toQColor(), fillAlpha));
    else if (style.FillMode == kFillGradient)
        brush = QBrush(withAlpha(QColor(Qt::white), fillAlpha));
    // With a gradient the stroke gets a pen of its own and a second pass, so that its coverage
    // stays apart from the fill's. Otherwise fill and stroke are painted together in one drawPath.
    if (stroke) {
        if (style.FillMode == kFillGradient)
            penB = strokePen(style, QColor(Qt::white));
        else
            penA = strokePen(style, style.StrokeColor.toQColor());
    }

    const LayerMapping& mapping = what.mapping;
    const bool identity = isIdentityPlacement(mapping);
    IRect content(0, 0, w, h);
    if (!identity) {
        DRectF mapped;
        LayerMapping::MapRect(mapped, mapping, DRectF(0, 0, w, h));
        content = roundedRect(mapped);
    }

    // Taken from the plane before it may be replaced: the old area the new content no longer
    // covers. Chunks the path misses join it in the loop, and the alpha of the whole region is
    // zeroed at the end.
    RectRegion clear(pixels.rect());
    if (!content.isEmpty())
        clear.subtract(content);

    // The plane: content size, or the old size while it is not much larger;
    // whole tiles.
    QSize size(std::max(content.width(), 0), std::max(content.height(), 0));
    const QSize old = pixels.size();
    // Keeping a plane that is slightly too large saves allocating one for each small change of
    // size. Content of 300x300 allows up to 144000 pixels, so an old plane of 384x320 (122880)
    // stays, while one of 448x448 (200704) gives way to 320x320.
    const bool larger = what.keepOnlyWhenLarger ? old.width() > size.width() && old.height() > size.height()
                                                : old.width() >= size.width() && old.height() >= size.height();
    if (larger &&
        double(old.width()) * old.height() < kKeepRatio * double(size.width()) * size.height())
        size = old;
    size = QSize(roundUpTo64(size.width()), roundUpTo64(size.height()));
    // The new plane takes over the channels, type and profile of the old one, or the defaults if
    // it had none of use. Alpha is added in either case, since the clearing steps work on it.
    if (size != old || pixels.channelCount() == 0) {
        ChannelSet channels = pixels.channelMask(ChannelSet(kPlaneChannels));
        ChannelType type = pixels.colorChannelType();
        if (channels.isEmpty() || !isArithmeticType(type)) {
            channels = ChannelSet(kDefaultChannels);
            type = kTypeU8;
        }
        PixelPlane fresh(channels | ChannelSet::of(kChannelAlpha), type, size, pixels.profile());
        pixels.swap(fresh);
    }

    DataChannel* fillCoverage = nullptr;
    DataChannel* strokeCoverage = nullptr;
    // Runs after the plane has its final size and channels. It fills in the two coverage pointers
    // for the gradient passes; a null stroke coverage means that the second pass is skipped.
    PrepareShapeCoverage(style, context, pixels, fillCoverage, strokeCoverage);

    CMM::cProfile::ptr_t imageProfile;
    CMM::cProfile::ptr_t planeProfile = pixels.profile();
    const PixelFormat planeFormat = pixels.pixelFormat(ChannelSet(kStandardChannelsMask));
    const CMM::cProcessing::ptr_t converter =
        createCMMProcessing(bgraPixelFormat(), imageProfile, planeFormat, planeProfile, -1, -1, -1);

    QImage* image = Private::GetScratchImage(QSize(content.width(), content.height()), false);
    if (!image || image->isNull()) {
        qCWarning(lcDocument, "Shapes layer: no scratch image of %dx%d; nothing drawn", content.width(),
                  content.height());
        return;
    }
    // The scratch image may be smaller than the content, which is then painted in pieces. Content
    // 1000 wide over an image 512 wide takes (1000 + 511) / 512 = 2 chunks, and the cut against
    // the content makes the second one 488 wide.
    const int chunkW = std::min(content.width(), image->width());
    const int chunkH = std::min(content.height(), image->height());
    const int across = (content.width() + chunkW - 1) / chunkW;
    const int down = (content.height() + chunkH - 1) / chunkH;

    const QPainterPath& path = what.path;
    RectRegion drawn;
    QPainter painter(image);
    painter.setPen(penA);
    painter.setBrush(brush);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::Antialiasing, what.antialias);
    const IRect shapeSpace(0, 0, w, h);
    for (int cy = 0; cy < down; ++cy)
        for (int cx = 0; cx < across; ++cx) {
            const IRect chunk = IRect(content.left + cx * chunkW, content.top + cy * chunkH,
                                      content.left + (cx + 1) * chunkW, content.top + (cy + 1) * chunkH)
                                    .intersected(content);
            if (chunk.isEmpty())
                continue;
            // One untransformed chunk needs no more than a shift. The hit test uses the chunk
            // grown by the margin, because an outline just outside it can still send its stroke
            // inside.
            if (across * down == 1 && identity) {
                const QRectF grown(chunk.left - p, chunk.top - p, chunk.width() + 2 * p, chunk.height() + 2 * p);
                if (path.isEmpty() || !path.intersects(grown)) {
                    clear.add(chunk);
                    continue;
                }
                painter.setTransform(QTransform::fromTranslate(-chunk.left, -chunk.top));
            } else {
                // The chunk is taken back into shape space, where the path lives. Two rectangles
                // come out of it: the plain one becomes the clip, the one grown by the stroke
                // margin tests whether the path comes near. Both are held within the shape size.
                DRectF inShapes(chunk.left, chunk.top, chunk.right, chunk.bottom);
                if (!identity)
                    DAffineTransform::MapRect(mapping.inverse, inShapes, inShapes);
                const DRectF grownShapes(inShapes.left - p, inShapes.top - p, inShapes.right + p, inShapes.bottom + p);
                const DRectF limit(0, 0, w, h);
                const DRectF clamped = inShapes.intersected(limit);
                const DRectF grownClamped = grownShapes.intersected(limit);
                const QRectF grown(grownClamped.left, grownClamped.top, grownClamped.width(), grownClamped.height());
                if (clamped.isEmpty() || path.isEmpty() || grownClamped.isEmpty() || !path.intersects(grown)) {
                    clear.add(chunk);
                    continue;
                }
                // The left factor applies first: shape space to plane, then plane to the chunk's
                // corner in the image.
                painter.setTransform(toQTransform(identity ? DAffineTransform() : mapping.forward) *
                                     QTransform::fromTranslate(-chunk.left, -chunk.top));
                // Rounded outwards so that partly covered units stay in: 10.3 to 20.2 becomes 10
                // to 21. QPainter reads a clip rectangle in the current transform's coordinates,
                // so the transform has to be set before it.
                const int x0 = int(std::floor(clamped.left)), y0 = int(std::floor(clamped.top));
                const int x1 = int(std::ceil(clamped.right)), y1 = int(std::ceil(clamped.bottom));
                painter.setClipRect(QRect(x0, y0, x1 - x0, y1 - y0), Qt::ReplaceClip);
            }
            const std::uint32_t stride = std::uint32_t(image->bytesPerLine());
            // The image is used again for the next chunk, and source-over painting would blend
            // with what the last one left there.
            Private::ClearImageRows(image->bits(), 0, 0, chunk.width(), chunk.height(), stride);
            painter.drawPath(path);
            if (style.FillMode == kFillGradient) {
                CopyImageAlpha(fillCoverage, *image, chunk, 3, 4);
                // The second pass starts from a cleared image and draws the stroke alone. Brush
                // and pen are put back afterwards, as the next chunk begins with the fill again.
                if (strokeCoverage) {
                    painter.setBrush(Qt::NoBrush);
                    painter.setPen(penB);
                    Private::ClearImageRows(image->bits(), 0, 0, chunk.width(), chunk.height(), stride);
                    painter.drawPath(path);
                    CopyImageAlpha(strokeCoverage, *image, chunk, 3, 4);
                    painter.setBrush(brush);
                    painter.setPen(penA);
                }
            } else if (converter) {
                tSetConvertedData(pixels, chunk, image->constBits(), stride, *converter);
            } else {
                tSetData(pixels, chunk, image->constBits(), stride, bgraPixelFormat());
            }
            drawn.add(chunk);
        }
    painter.end();

    // Runs once after the loop, when the coverage of the chunks is complete.
    if (style.FillMode == kFillGradient)
        RenderShapeFill(documentSize, position, style, context, strokeCoverage, pixels, fillCoverage);

    if (changed) {
        *changed = drawn;
        for (const IRect& r : clear)
            changed->add(r);
    }
    // Keeps pixels that were just painted from having their alpha zeroed.
    clear.subtract(drawn);
    if (!clear.isEmpty() && pixels.width() > 0 && pixels.height() > 0)
        if (DataChannel* alpha = pixels.channelForWrite(kChannelAlpha))
            for (const IRect& r : clear)
                alpha->fill(r, nullptr);
}

// Expects outlines whose padded bounds start at 0,0, as UpdateGeometry leaves them: just the size
// of the bounds is passed on, not their corner. A context made here serves the bounds, the path
// and the mapping as well as the painting.
void ShapesLayer::sDataHolder::RenderPixels(const QSize& documentSize, const IPoint& position,
                                            RenderContext* context, RectRegion* changed) {
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    const IRect padded = GetBounds(context);
    OutlineRender what;
    what.path = Shapes ? Shapes->GetPath(context) : QPainterPath();
    what.style = &Style;
    what.size = QSize(padded.width(), padded.height());
    what.margin = GetStrokeExtent();
    // A default point instead of the layer's position keeps the mapping in the plane's own
    // coordinates.
    const IPoint origin;
    FillLayerMapping(what.mapping, context, &origin);
    RenderOutline(what, Pixels, documentSize, position, context, changed);
}

// --- the layer ------------------------------------------------------------------

ShapesLayer::ShapesLayer() { setObjectName(QStringLiteral("ShapesLayer")); }

BaseAutomationUI* ShapesLayer::CreateAutomationUI(Layer* owner) {
    return MakePanel(PanelKind::kShapesLayer, this, owner);
}

// Copies the pointer, so both layers use one holder until a write goes through DetachedData.
ShapesLayer::ShapesLayer(const ShapesLayer& other) : Layer(other), m_data(other.m_data) {}

ShapesLayer* ShapesLayer::Clone() const { return new ShapesLayer(*this); }

void ShapesLayer::Accept(LayerVisitor& visitor) { visitor.VisitShapes(*this); }

void ShapesLayer::SetData(const sDataHolder::ptr_t& data) {
    m_data = data;
    SetContentChanged();
}

// Hands out the pointer itself and does not detach it, so a change made through it to a shared
// holder shows in the other layers too. The layer is marked as changed beforehand, whatever the
// caller then does.
ShapesLayer::sDataHolder::ptr_t& ShapesLayer::MutableData() {
    SetContentChanged();
    return m_data;
}

// Detaches on two levels, because copying a holder still leaves its Shapes shared. Afterwards the
// holder has a Shapes object that no other holder points at. Use it before writing to style,
// outlines or pixels.
ShapesLayer::sDataHolder& ShapesLayer::DetachedData() {
    Private::DetachHolder(m_data);
    if (!m_data->Shapes)
        m_data->Shapes = CountedPtr<Document::Shapes>(new Document::Shapes("ShapesLayer"));
    else if (m_data->Shapes->refCount() >= 2)
        m_data->Shapes = CountedPtr<Document::Shapes>(m_data->Shapes->Clone());
    return *m_data;
}

const PixelPlane& ShapesLayer::GetData() const { return m_data ? m_data->Pixels : emptyPlane(); }

// A plane without area is passed on as a null channel.
void ShapesLayer::UpdateBounds(const IRect* changed) {
    const PixelPlane& pixels = GetData();
    UpdateBoundsFromData(pixels.width() > 0 && pixels.height() > 0 ? pixels.channel(kChannelAlpha) : nullptr,
                         changed);
}

LayerMapping ShapesLayer::GetLayerMapping(bool atPosition, RenderContext* context) const {
    LayerMapping mapping;
    if (!m_data)
        return mapping;
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    const IPoint offset = atPosition ? m_position : IPoint();
    m_data->FillLayerMapping(mapping, context, &offset);
    return mapping;
}

// The base moves the layer first, so the new position is what RenderPixels receives. Pixels are
// painted again just for a gradient that is not aligned with the layer; other fills look the same
// wherever the layer stands.
void ShapesLayer::Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode, RenderContext* context) {
    Layer::Move(delta, documentSize, mode, context);
    if (!m_data || m_data->Style.FillMode != kFillGradient || m_data->Style.AlignWithLayer != 0)
        return;
    SetContentChanged();
    DetachedData().RenderPixels(documentSize, m_position, context, nullptr);
}

void ShapesLayer::Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize, std::uint32_t,
                         BaseProgressData*, RenderContext* context) {
    if (mapping.IsUnset())
        return;
    const ShapesLayer* from = qobject_cast<const ShapesLayer*>(&source);
    if (!from || !from->m_data || !from->m_data->Shapes) {
        qCWarning(lcDocument, "ShapesLayer::Render: the source layer %u holds no shapes; nothing rendered",
                  source.id());
        return;
    }
    std::unique_ptr<RenderContext> own;
    if (!context) {
        own.reset(new RenderContext());
        context = own.get();
    }
    SetContentChanged();
    // The source's shapes, read before this layer's are changed (they may be
    // the same objects).
    const CountedPtr<Document::Shapes> sourceShapes = from->m_data->Shapes;
    // sourceShapes holds a reference of its own. If the source is this layer, or shares its
    // outlines, the count is at least 2 here and DetachedData clones them, so the source points
    // stay as they were while the new ones are written.
    sDataHolder& data = DetachedData();
    const LayerMapping m = source.GetLayerMapping(true, context);
    // Read from left to right: from shape space to the source's place, relative to the target
    // rectangle's corner, through the requested transform, then back into shape space. The last
    // step is needed because UpdateGeometry applies m.forward again to place the result.
    const DAffineTransform f =
        m.forward * DAffineTransform::translation(-mapping.rect.left, -mapping.rect.top) * mapping.forward * m.inverse;

    // Shapes that do not match the source's one by one are replaced by copies
    // of the source's.
    std::vector<Shape_Elements::ptr_t>& mine = data.Shapes->Elements;
    const std::vector<Shape_Elements::ptr_t>& theirs = sourceShapes->Elements;
    bool matching = mine.size() == theirs.size();
    for (std::size_t i = 0; matching && i < mine.size(); ++i)
        matching = mine[i] && theirs[i] && mine[i]->Points.size() == theirs[i]->Points.size();
    if (!matching) {
        mine.clear();
        for (const Shape_Elements::ptr_t& s : theirs)
            if (s)
                mine.emplace_back(new Shape_Elements(*s));
    }
    // Testing before the decrement lets the unsigned index stop after 0 and skips an empty list.
    for (std::size_t k = mine.size(); k-- > 0;) {
        Shape_Elements::ptr_t& shape = mine[k];
        if (shape->refCount() >= 2)
            shape = Shape_Elements::ptr_t(new Shape_Elements(*shape));
        // The points are computed from the source's, not from this layer's own, so rendering
        // repeatedly from an unchanged source does not pile up transforms.
        const std::vector<ShapePoint>& points = theirs[k]->Points;
        for (std::size_t i = 0; i < shape->Points.size(); ++i) {
            const QPointF q = f.map(QPointF(points[i].X, points[i].Y));
            shape->Points[i].X = q.x();
            shape->Points[i].Y = q.y();
        }
        shape->SetChanged(true);
    }
    // Shifts the outlines and sets the position first; the rendering relies on both.
    data.UpdateGeometry(*this, m, context);
    data.RenderPixels(documentSize, m_position, context, nullptr);
}

// Brings the pixels into the document's format. If no new plane was made, it returns before
// detaching, so a shared holder stays shared and the layer is not marked as changed.
void ShapesLayer::Validate(const DocumentData& document, bool onlyIfChanged) {
    Layer::Validate(document, onlyIfChanged);
    if (onlyIfChanged || !m_data)
        return;
    const PixelPlane& pixels = m_data->Pixels;
    Private::DocumentPlane plane = Private::PlaneForDocument(pixels, pixels.colorChannelType(), document,
                                                             "ShapesLayer", Private::ConvertPixels::kAlways);
    if (!plane.made)
        return;
    SetContentChanged();
    // Detached before the swap, so that another layer with the same holder keeps its old plane.
    DetachedData().Pixels.swap(plane.fresh);
}

} // namespace Document
} // namespace Zelvo
