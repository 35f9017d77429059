/*
 * Lays out rich text, paints it through an optional transform into a layer's pixel plane, and
 * updates text, transform and position when the layer is rendered from another one. The holder
 * owns the document, the small image that gives the layout its resolution, and the finished
 * pixels; copies of the layer share the holder until one detaches it. The box size comes from the
 * layout, so a resolution has to be set before the box is measured and painted. RenderPixels
 * paints tile by tile into one scratch image, converts the result to plain alpha in a second, and
 * stores that in the plane.
 */
#include "document/ContentLayers.h"

#include "document/ContentPlane.h"

#include "cmm/CMMInterface.h"
#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "document/ScratchImages.h"
#include "pixel/ColorTransfer.h"
#include "pixel/InterleavedTransfer.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// The single-precision 1e-6, widened.
constexpr double kEpsilon = double(1e-6f);
// The largest side of an automatic text box.
constexpr int kMaxBoxSide = 16000;
// A plane is kept while it is less than this much larger than its content.
constexpr double kKeepRatio = 1.6;
// Ids 1 to 30; the format of a plane that holds no channels yet.
constexpr std::uint32_t kPlaneChannels = 0x7FFFFFFEu;
constexpr std::uint32_t kDefaultChannels = 0x201Cu;
const char* const kDpiBuffer = "DPI";

// Halves go away from zero. dotsPerMetre depends on it: 72 dots per inch are 2834.6 per metre,
// which gives 2835.
int roundAway(double v) { return v < 0 ? int(v - 0.5) : int(v + 0.5); }
int roundUpTo64(int v) { return (v + 63) / 64 * 64; }
bool near(double a, double b) { return std::fabs(a - b) <= kEpsilon; }

// Dots per metre of a resolution in dots per inch.
int dotsPerMetre(double dpi) { return roundAway(dpi * 100.0 / 2.54); }

IRect roundedRect(const DRectF& r) {
    return IRect(roundAway(r.left), roundAway(r.top), roundAway(r.right), roundAway(r.bottom));
}

QTransform toQTransform(const DAffineTransform& t) {
    return QTransform(t.m[0], t.m[1], t.m[2], t.m[3], t.m[4], t.m[5], t.m[6], t.m[7], t.m[8]);
}

// Lays the document out again for the device, undo kept as it was.
void relayout(QTextDocument* document, QImage* device) {
    if (!document)
        return;
    // Undo is off while the layout is redone, so that this leaves no undo step. What comes back at
    // the end is the enabled flag; Qt empties the undo stack when undo is switched off.
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // The layout keeps this pointer and does not own the image, so the device has to outlive the
    // document's use of it.
    document->documentLayout()->setPaintDevice(device);
    // Setting the default text option to its own value changes no text, but makes Qt lay the whole
    // document out again, now with the new device's resolution.
    if (!document->isEmpty())
        document->setDefaultTextOption(document->defaultTextOption());
    else
        // An empty text has its one empty line, whose height is the
        // device's too: laid out again all the same.
        document->markContentsDirty(0, document->characterCount());
    document->setUndoRedoEnabled(undo);
}

// The 8-bit alpha of every rectangle set to 0.
void clearAlpha(PixelPlane& plane, const RectRegion& rects) {
    if (plane.width() <= 0 || plane.height() <= 0)
        return;
    if (DataChannel* alpha = plane.channelForWrite(kChannelAlpha))
        for (const IRect& r : rects)
            alpha->fill(r, nullptr);
}

} // namespace

namespace Private {

// Turns a premultiplied pixel into a plain one. Colour values must not exceed the alpha, as holds
// for premultiplied data; larger ones would wrap at the 8-bit mask.
std::uint32_t UnpremultiplyPixel(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 255)
        return argb;
    // Without coverage there is no colour to recover, and the division below needs an alpha other
    // than 0.
    if (alpha == 0)
        return 0;
    // q is 255 / alpha with 16 fraction bits, so one division serves three channels. For alpha
    // 128, q is 130561; a stored 64 gives 64 * 130561 + 32768 = 8388672, and shifted right by 16
    // that is 128. The added 0x8000 rounds to the nearest value.
    const std::uint32_t q = 0xFF00FFu / alpha;
    auto plain = [q](std::uint32_t c) { return ((c * q + 0x8000u) >> 16) & 0xFFu; };
    return alpha << 24 | plain((argb >> 16) & 0xFF) << 16 | plain((argb >> 8) & 0xFF) << 8 | plain(argb & 0xFF);
}

} // namespace Private

// --- the data holder ------------------------------------------------------------

TextLayer::sDataHolder::sDataHolder() : LayoutDevice(1, 1, QImage::Format_ARGB32) {
    // The image is a single pixel; it is there for its resolution, from which Qt turns point sizes
    // into pixels.
    LayoutDevice.setDotsPerMeterX(dotsPerMetre(ResolutionX));
    LayoutDevice.setDotsPerMeterY(dotsPerMetre(ResolutionY));
    Document = new QTextDocument();
    Document->setUndoRedoEnabled(false);
    Document->documentLayout()->setPaintDevice(&LayoutDevice);
}

// Unlike a shapes holder, this one copies its content in depth: the text is cloned, so edits in
// one holder do not reach the other.
TextLayer::sDataHolder::sDataHolder(const sDataHolder& other)
    : Layer::base_data_holder_t(), Antialias(other.Antialias), BoxWidth(other.BoxWidth), BoxHeight(other.BoxHeight),
      Rotation(other.Rotation), ScaleX(other.ScaleX), ScaleY(other.ScaleY), ShearX(other.ShearX),
      ShearY(other.ShearY), PerspectiveX(other.PerspectiveX), PerspectiveY(other.PerspectiveY),
      ResolutionX(other.ResolutionX), ResolutionY(other.ResolutionY), LayoutDevice(other.LayoutDevice),
      Document(other.Document ? other.Document->clone(nullptr) : new QTextDocument()), Pixels(other.Pixels) {
    const bool undo = other.Document ? other.Document->isUndoRedoEnabled() : false;
    // The clone has to be laid out against this holder's own device, since the other holder's
    // image may be gone first. The undo flag is then taken from the source document, as relayout
    // restores just what the clone had.
    relayout(Document, &LayoutDevice);
    Document->setUndoRedoEnabled(undo);
}

// The document goes in the destructor's body, while LayoutDevice, which its layout points at,
// still exists.
TextLayer::sDataHolder::~sDataHolder() { delete Document; }

// Lays the text out again but does not paint; the pixels stay at the old resolution until
// RenderPixels runs. An unchanged resolution is found by exact comparison and costs no layout.
void TextLayer::sDataHolder::SetResolution(const double resolution[2]) {
    if (resolution[0] == ResolutionX && resolution[1] == ResolutionY)
        return;
    ResolutionX = resolution[0];
    ResolutionY = resolution[1];
    LayoutDevice.setDotsPerMeterX(dotsPerMetre(ResolutionX));
    LayoutDevice.setDotsPerMeterY(dotsPerMetre(ResolutionY));
    relayout(Document, &LayoutDevice);
}

// The position is not part of it. If this is false, a single tile can be painted with a plain
// shift.
bool TextLayer::sDataHolder::HasTextTransform() const {
    return !(std::fabs(Rotation) <= 1e-6f && near(ScaleX, 1) && near(ScaleY, 1) && near(ShearX, 0) &&
             near(ShearY, 0) && near(PerspectiveX, 0) && near(PerspectiveY, 0));
}

// The fixed box counts when both sides are set; a width of 300 with a height of 0 still follows
// the text. An automatic box truncates the laid-out size and stops at 16000 a side. An empty size
// means that there is nothing to paint.
QSize TextLayer::sDataHolder::TextBoxSize() const {
    if (BoxWidth > 0 && BoxHeight > 0)
        return QSize(BoxWidth, BoxHeight);
    if (!Document)
        return QSize();
    const QSizeF laid = Document->size();
    const int w = int(laid.width()), h = int(laid.height());
    if (w > 0 && h > 0)
        return QSize(std::min(w, kMaxBoxSide), std::min(h, kMaxBoxSide));
    return QSize();
}

// The same parts as in GetLayerMapping, but placed at the default point, so that the result is in
// the plane's coordinates and not the document's.
LayerMapping TextLayer::sDataHolder::TextMapping() const {
    LayerMapping m;
    m.Reset();
    m.angle = Rotation;
    m.scale = QPointF(ScaleX, ScaleY);
    m.shear = QPointF(ShearX, ShearY);
    m.perspective = QPointF(PerspectiveX, PerspectiveY);
    m.Set(IPoint(), TextBoxSize());
    return m;
}

// An empty area stands for the whole text. Otherwise the area is given in the text box's
// coordinates, before the transform, and the rectangle around it is painted. The caller's paint
// context is written to: its text brush, and its clip when tiles or a transform are used.
void TextLayer::sDataHolder::RenderPixels(const RectRegion& area, QAbstractTextDocumentLayout::PaintContext& context,
                                          RectRegion* changed) {
    const QSize box = TextBoxSize();
    // The plane is kept and just made transparent, so a text that comes back can use it again.
    if (box.isEmpty()) {
        if (Pixels.width() > 0 && Pixels.height() > 0) {
            clearAlpha(Pixels, RectRegion(Pixels.rect()));
            if (changed)
                changed->assign(Pixels.rect());
        }
        return;
    }
    const int w = box.width(), h = box.height();
    const LayerMapping mapping = TextMapping();
    const bool transformed = HasTextTransform();
    IRect bounds(0, 0, w, h);
    if (transformed) {
        DRectF mapped;
        LayerMapping::MapRect(mapped, mapping, DRectF(0, 0, w, h));
        bounds = roundedRect(mapped);
    }
    // Starts as the whole old plane and shrinks to the part the text no longer covers. Tiles that
    // miss the text box are added later, and the alpha of what remains is zeroed at the end.
    RectRegion stale;
    if (Pixels.width() > 0 && Pixels.height() > 0)
        stale.assign(Pixels.rect());

    IRect renderRect = bounds;
    int margin = 0;
    if (!area.isEmpty()) {
        renderRect = area.bounds();
        if (transformed) {
            DRectF mapped;
            LayerMapping::MapRect(mapped, mapping,
                                  DRectF(renderRect.left, renderRect.top, renderRect.right, renderRect.bottom));
            renderRect = roundedRect(mapped);
        }
        if (!renderRect.isEmpty())
            renderRect = renderRect.intersected(bounds);
        // A partial repaint below the top edge gets an extra band, one line high, above the tile.
        // The text is drawn shifted down by that height and the rows are read from below the band,
        // so what falls into it does not reach the plane.
        if (Antialias && renderRect.top > 0 && Document) {
            const QTextLayout* first = Document->firstBlock().layout();
            if (first && first->lineCount() > 0 && first->lineAt(0).isValid())
                margin = int(first->lineAt(0).height());
        }
    }
    // Leaves before the plane is touched, and the changed region stays as the caller passed it.
    if (renderRect.isEmpty())
        return;
    stale.subtract(bounds);

    // The plane: the bounds' size, or the old one while it is not much
    // larger and the box follows the text; whole tiles.
    QSize size(bounds.width(), bounds.height());
    // Bounds of 300x120 are 36000 pixels. An old plane of 384x128 has 49152, a ratio of 1.37, and
    // is kept, although rounding alone would give 320x128. A fixed box skips this and takes its
    // own size, rounded up to whole tiles.
    const QSize old = Pixels.size();
    const bool fixedBox = BoxWidth > 0 && BoxHeight > 0;
    if (old.width() > 0 && old.height() > 0 && !fixedBox && size.width() < old.width() &&
        size.height() < old.height() &&
        double(old.width()) * old.height() / (double(size.width()) * size.height()) < kKeepRatio)
        size = old;
    size = QSize(roundUpTo64(size.width()), roundUpTo64(size.height()));
    if (size != old || Pixels.channelCount() == 0) {
        ChannelSet channels = Pixels.channelMask(ChannelSet(kPlaneChannels));
        ChannelType type = Pixels.commonPixelType();
        if (channels.isEmpty() || !isArithmeticType(type)) {
            channels = ChannelSet(kDefaultChannels);
            type = kTypeU8;
        }
        PixelPlane fresh(channels | ChannelSet::of(kChannelAlpha), type, size, Pixels.profile());
        // A partial repaint fills just renderRect, so the rest of the text has to come over from
        // the old plane. The stale part is left out because it lies outside the new bounds.
        if (old.width() > 0 && old.height() > 0 && Pixels.channelCount() > 0) {
            RectRegion keep(Pixels.rect());
            keep.subtract(renderRect);
            keep.subtract(stale);
            convertData(fresh, Pixels, keep, IPoint());
        }
        Pixels.swap(fresh);
    }

    CMM::cProfile::ptr_t imageProfile;
    CMM::cProfile::ptr_t planeProfile = Pixels.profile();
    const CMM::cProcessing::ptr_t converter =
        createCMMProcessing(bgraPixelFormat(), imageProfile, Pixels.pixelFormat(ChannelSet(kStandardChannelsMask)),
                            planeProfile, -1, -1, -1);

    // Both images have room for the band. Qt paints into the first, whose pixels are read as
    // premultiplied, and the second takes the plain ones for the plane.
    const QSize wanted(renderRect.width(), renderRect.height() + margin);
    QImage* painted = Private::GetScratchImage(wanted, true);
    QImage* plain = Private::GetScratchImage(wanted, false);
    if (!painted || !plain || painted->isNull() || plain->isNull()) {
        qCWarning(lcDocument, "Text layer: no scratch image of %dx%d; nothing drawn", wanted.width(),
                  wanted.height());
        return;
    }
    // A band as tall as the image leaves no room: the tile goes without it.
    if (painted->height() - margin < 1)
        margin = 0;
    // Must match the layout's device: the painter sizes glyphs by its own device's resolution, and
    // a different one would not fit the line positions already worked out.
    painted->setDotsPerMeterX(LayoutDevice.dotsPerMeterX());
    painted->setDotsPerMeterY(LayoutDevice.dotsPerMeterY());
    const int tileW = std::min(renderRect.width(), painted->width());
    // The band takes up rows of the image, so a tile can use just those below it. An image 512
    // high with a band of 20 leaves tiles of up to 492 rows.
    const int tileH = std::min(renderRect.height(), painted->height() - margin);
    const int across = (renderRect.width() + tileW - 1) / tileW;
    const int down = (renderRect.height() + tileH - 1) / tileH;
    // Several tiles or a transform need the source area worked out for each tile. A single
    // untransformed tile gets by with a shift, and its own edges already cut the text to the box.
    const bool full = across > 1 || down > 1 || transformed;
    bool boxClip = false;
    if (full && fixedBox && Document) {
        const QSizeF laid = Document->size();
        // Text laid out larger than its fixed box, say 260 wide in a box of 200, has to be cut off
        // by the painter.
        boxClip = BoxWidth < int(laid.width()) || BoxHeight < int(laid.height());
    }

    // Black is used for text that has no colour set in its own format.
    context.palette.setBrush(QPalette::Text, QBrush(Qt::black));
    const std::uint32_t paintedStride = std::uint32_t(painted->bytesPerLine());
    const std::uint32_t plainStride = std::uint32_t(plain->bytesPerLine());
    RectRegion rendered;
    QPainter painter(painted);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::TextAntialiasing, Antialias != 0);
    for (int row = 0; row < down; ++row)
        for (int column = 0; column < across; ++column) {
            const IRect tile = IRect(renderRect.left + column * tileW, renderRect.top + row * tileH,
                                     renderRect.left + (column + 1) * tileW, renderRect.top + (row + 1) * tileH)
                                   .intersected(renderRect);
            if (tile.isEmpty())
                continue;
            if (!full) {
                // Moves the tile's corner to the image's left edge, just under the band. If all
                // three values are 0, the transform is left as identity.
                painter.setTransform(tile.left || tile.top || margin
                                         ? QTransform::fromTranslate(-tile.left, margin - tile.top)
                                         : QTransform());
            } else {
                const DRectF tileRect(tile.left, tile.top, tile.right, tile.bottom);
                const DRectF boxRect(0, 0, w, h);
                DRectF source;
                if (transformed) {
                    // Finds which part of the text box can show in this tile, by going back
                    // through the transform.
                    mapRectThroughTransform(mapping.inverse, mapping.forward, tileRect, boxRect, source);
                    if (!source.isEmpty())
                        source = source.intersected(boxRect);
                } else {
                    source = tileRect.intersected(boxRect);
                }
                // Written with negated comparisons so that a NaN edge also counts as empty. The
                // tile then shows no text, and as part of stale it loses whatever alpha it had.
                if (!(source.left < source.right) || !(source.top < source.bottom)) {
                    stale.add(tile);
                    continue;
                }
                // Widened to whole units so that glyph pixels on the edge are not lost: 3.2 to 9.1
                // becomes 3 to 10. The layout takes this clip as a hint about what needs drawing,
                // which is why an overrunning text also gets a real painter clip.
                const double x0 = std::floor(source.left), y0 = std::floor(source.top);
                context.clip = QRectF(x0, y0, std::ceil(source.right) - x0, std::ceil(source.bottom) - y0);
                // The text goes through its transform first and is then shifted to the tile, so
                // the shift is in plane pixels and is not scaled or rotated.
                painter.setTransform(toQTransform(mapping.forward) *
                                     QTransform::fromTranslate(-tile.left, margin - tile.top));
                if (boxClip)
                    painter.setClipRect(context.clip, Qt::ReplaceClip);
            }
            // Clears the tile's rows of what the last tile left. The band above is not cleared, as
            // its rows are not read.
            Private::ClearImageRows(painted->bits(), margin * int(paintedStride), 0, tile.width(), tile.height(),
                                    paintedStride);
            if (Document)
                Document->documentLayout()->draw(&painter, context);
            // Rows are addressed through each image's own stride, since the two need not be equal.
            // The band is skipped in both.
            for (int y = 0; y < tile.height(); ++y) {
                const auto* from = reinterpret_cast<const std::uint32_t*>(painted->constBits() +
                                                                          std::size_t(margin + y) * paintedStride);
                auto* to = reinterpret_cast<std::uint32_t*>(plain->bits() + std::size_t(margin + y) * plainStride);
                for (int x = 0; x < tile.width(); ++x)
                    to[x] = Private::UnpremultiplyPixel(from[x]);
            }
            const uchar* tileBits = plain->constBits() + std::size_t(margin) * plainStride;
            // Without a converter the pixels go in as they are, described by the image's format.
            if (converter)
                tSetConvertedData(Pixels, tile, tileBits, plainStride, *converter);
            else
                tSetData(Pixels, tile, tileBits, plainStride, bgraPixelFormat());
            rendered.add(tile);
        }
    painter.end();

    if (changed) {
        *changed = rendered;
        for (const IRect& r : stale)
            changed->add(r);
    }
    // Tiles painted in this run keep their alpha; just the leftovers are made transparent.
    stale.subtract(rendered);
    clearAlpha(Pixels, stale);
}

// --- the layer ------------------------------------------------------------------

TextLayer::TextLayer() { setObjectName(QStringLiteral("TextLayer")); }

// Shares the holder with the other layer; DetachedData is what separates them before a write.
TextLayer::TextLayer(const TextLayer& other) : Layer(other), m_data(other.m_data) {}

TextLayer* TextLayer::Clone() const { return new TextLayer(*this); }

void TextLayer::Accept(LayerVisitor& visitor) { visitor.VisitText(*this); }

void TextLayer::SetData(const sDataHolder::ptr_t& data) {
    m_data = data;
    SetContentChanged();
}

TextLayer::sDataHolder& TextLayer::DetachedData() { return Private::DetachHolder(m_data); }

const PixelPlane& TextLayer::GetData() const { return m_data ? m_data->Pixels : emptyPlane(); }

// Neither the text nor its transform depends on the position, so moving the layer repaints
// nothing.
void TextLayer::Move(const IPoint& delta, const QSize&, std::uint32_t, RenderContext*) {
    m_position = m_position + delta;
}

// With no plane the changed rectangle is dropped as well, so the update is not limited to a part.
void TextLayer::UpdateBounds(const IRect* changed) {
    if (m_data && m_data->Pixels.width() > 0 && m_data->Pixels.height() > 0)
        UpdateBoundsFromData(m_data->Pixels.channel(kChannelAlpha), changed);
    else
        UpdateBoundsFromData(nullptr, nullptr);
}

// A layer without a holder gives a reset mapping. The box size is read from the current layout, so
// the result changes with the text and its resolution.
LayerMapping TextLayer::GetLayerMapping(bool atPosition, RenderContext*) const {
    LayerMapping mapping;
    mapping.Reset();
    if (!m_data)
        return mapping;
    mapping.angle = m_data->Rotation;
    mapping.scale = QPointF(m_data->ScaleX, m_data->ScaleY);
    mapping.shear = QPointF(m_data->ShearX, m_data->ShearY);
    mapping.perspective = QPointF(m_data->PerspectiveX, m_data->PerspectiveY);
    mapping.Set(atPosition ? m_position : IPoint(), m_data->TextBoxSize());
    return mapping;
}

// Takes over the source's text and applies the target transform in one of three ways: a new layout
// at another resolution, an added rotation, or a decomposition of the combined matrix. Then it
// places the layer and paints everything.
void TextLayer::Render(const Layer& source, const LayerMapping& target, const QSize&, std::uint32_t,
                       BaseProgressData*, RenderContext* context) {
    if (target.IsUnset())
        return;
    const TextLayer* from = qobject_cast<const TextLayer*>(&source);
    if (!from || !from->m_data) {
        qCWarning(lcDocument, "TextLayer::Render: the source layer %u holds no text; nothing rendered", source.id());
        return;
    }
    const LayerMapping sourceMapping = source.GetLayerMapping(true, context);
    // From left to right: the source box to its place, relative to the target rectangle's corner,
    // then through the target transform.
    const DAffineTransform combined = sourceMapping.forward *
                                      DAffineTransform::translation(-target.rect.left, -target.rect.top) *
                                      target.forward;
    DRectF placed;
    DAffineTransform::MapRect(combined, DRectF(0, 0, sourceMapping.rect.width(), sourceMapping.rect.height()),
                              placed);
    // Rounded down rather than to the nearest: a corner at -0.5 gives -1 and one at 7.9 gives 7.
    const IPoint position(int(std::floor(placed.left)), int(std::floor(placed.top)));

    SetContentChanged();
    // The source's text and transform, in a holder of this layer's own.
    const sDataHolder::ptr_t sourceData = from->m_data;
    // A different source is copied into a new holder, text and pixels included. sourceData keeps
    // the source's values within reach, as the branches below read the old transform from it while
    // they write the new one.
    if (m_data != sourceData)
        m_data = sDataHolder::ptr_t(new sDataHolder(*sourceData));
    sDataHolder& data = DetachedData();

    // The resolution comes from the context's buffer; without a context or buffer the pointer is
    // null and the first branch is skipped.
    const double* dpi = context ? static_cast<const double*>(context->GetBuffer(QString::fromLatin1(kDpiBuffer), 1,
                                                                                 false))
                                : nullptr;
    const bool onlyScales = std::fabs(target.angle) <= 1e-6f && near(target.shear.x(), 0) &&
                            near(target.shear.y(), 0) && near(target.perspective.x(), 0) &&
                            near(target.perspective.y(), 0);
    // When the context brings another resolution and the target does no more than scale, the text
    // is laid out again instead of stretched. From 72 to 144 dots per inch the glyphs are set at
    // the new size, and the scale copied from the source stays untouched.
    if (dpi && std::fabs(*dpi - sourceData->ResolutionY) > kEpsilon && onlyScales) {
        const double resolution[2] = {*dpi, *dpi};
        data.SetResolution(resolution);
    } else if (near(target.scale.x(), 1) && near(target.scale.y(), 1) && near(target.shear.x(), 0) &&
               near(target.shear.y(), 0) && near(target.perspective.x(), 0) && near(target.perspective.y(), 0)) {
        // With no new scale, shear or perspective the angles simply add up: a source at 10
        // rendered with 20 ends at 30. No matrix has to be taken apart, and the source's other
        // parts carry over.
        data.Rotation = sourceData->Rotation + target.angle;
        data.ScaleX = target.scale.x() * sourceData->ScaleX;
        data.ScaleY = target.scale.y() * sourceData->ScaleY;
        data.ShearX = sourceData->ShearX + target.shear.x();
        data.ShearY = sourceData->ShearY + target.shear.y();
        data.PerspectiveX = sourceData->PerspectiveX;
        data.PerspectiveY = sourceData->PerspectiveY;
    } else {
        // About the source box's centre.
        DAffineTransform about = combined;
        // The combined matrix's translation is replaced by the point where the source's pivot
        // lands. If the matrix can't be decomposed, the transform copied from the source stays.
        const QPointF centre = combined.map(sourceMapping.pivot);
        about.m[6] = centre.x();
        about.m[7] = centre.y();
        TransformParams parts;
        if (LayerMapping::Decompose(parts, about)) {
            data.Rotation = float(parts.angle);
            data.ScaleX = parts.scaleX;
            data.ScaleY = parts.scaleY;
            data.ShearX = parts.shearX;
            data.ShearY = parts.shearY;
            data.PerspectiveX = parts.perspectiveA;
            data.PerspectiveY = parts.perspectiveB;
        }
    }
    SetPosition(position);
    QAbstractTextDocumentLayout::PaintContext fresh;
    // The empty region asks for the whole text. This has to come last, after the resolution and
    // transform are settled, since both determine the size of the plane.
    data.RenderPixels(RectRegion(), fresh, nullptr);
}

// Gives the pixels the document's format. Without a new plane it ends before detaching, so a
// shared holder stays shared.
void TextLayer::Validate(const DocumentData& document, bool onlyIfChanged) {
    Layer::Validate(document, onlyIfChanged);
    if (onlyIfChanged || !m_data)
        return;
    const PixelPlane& pixels = m_data->Pixels;
    // Other channels are drawn again rather than converted.
    Private::DocumentPlane plane = Private::PlaneForDocument(pixels, pixels.commonPixelType(), document, "TextLayer",
                                                             Private::ConvertPixels::kSameChannelsOnly);
    if (!plane.made)
        return;
    SetContentChanged();
    sDataHolder& data = DetachedData();
    // The new plane goes in before the text is painted again, because RenderPixels takes channels,
    // type and profile from the plane it finds.
    data.Pixels.swap(plane.fresh);
    if (!plane.sameChannels) {
        QAbstractTextDocumentLayout::PaintContext context;
        data.RenderPixels(RectRegion(), context, nullptr);
    }
}

} // namespace Document
} // namespace Zelvo
