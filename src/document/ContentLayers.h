#pragma once
// The content layer kinds: vector shapes, text and text on a path. Their
// content belongs to the layer-content library; here they are kinds of the
// tree with the base layer's placement and pixel behaviour and no content of
// their own yet.

#include "document/Layer.h"
#include "document/ShapeStyle.h"
#include "document/Shapes.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QString>
#include <QTextCharFormat>
#include <QTextDocument>

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {

class ShapesLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<ShapesLayer>;

    // What copies of a shapes layer share: the shapes, the style and the
    // drawn pixels. Replaced by a private copy before any change.
    class sDataHolder : public Layer::base_data_holder_t {
    public:
        using ptr_t = CountedPtr<sDataHolder>;

        // No shapes (named "ShapesLayer"), the default style, an empty plane.
        sDataHolder();
        // A new id; shares the shapes, copies the style and the plane (whose
        // channels it shares).
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;

        CountedPtr<Document::Shapes> Shapes;
        ShapeStyle Style;
        DataStorage::PixelPlane Pixels;

        // The margin the stroke needs around the shapes.
        int GetStrokeExtent() const;
        // The shapes' bounds grown by the stroke extent.
        IRect GetBounds(RenderContext* context);
        void FillLayerMapping(LayerMapping& out, RenderContext* context, const IPoint* offset);
        // Moves the shapes so that their padded bounds start at (0, 0) and
        // places layer where the mapping puts them.
        void UpdateGeometry(Layer& layer, const LayerMapping& mapping, RenderContext* context);
        // Draws the shapes into Pixels; changed (when given) receives what
        // changed, old content that is now clear included.
        void RenderPixels(const QSize& documentSize, const IPoint& position, RenderContext* context,
                          Zelvo::Detail::RectRegion* changed);
    };

    ShapesLayer();
    ShapesLayer(const ShapesLayer& other);

    ShapesLayer* Clone() const override;
    // The shapes layer panel, from the panel makers; the caller owns it.
    BaseAutomationUI* CreateAutomationUI(Layer* owner) override;
    int GetKind() const override { return 5; }
    std::uint32_t GetKindCode() const override { return 6; }
    // The position moves; a gradient tied to the document is drawn again.
    void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
              RenderContext* context = nullptr) override;
    LayerMapping GetLayerMapping(bool atPosition, RenderContext* context = nullptr) const override;
    // Takes the source's shapes seen through the mapping and draws them.
    void Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize, std::uint32_t mode,
                DataStorage::BaseProgressData* progress, RenderContext* context = nullptr) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& GetData() const override;
    // Brings the plane to the document's format (pixels converted).
    void Validate(const DocumentData& document, bool onlyIfChanged) override;
    void Accept(LayerVisitor& visitor) override;

    // Replaces the shared shapes data and marks the content changed.
    void SetData(const sDataHolder::ptr_t& data);
    // Marks the content changed and hands out the holder slot to replace.
    sDataHolder::ptr_t& MutableData();
    const sDataHolder::ptr_t& data() const { return m_data; }
    // The holder made private (a copy when shared), with private shapes.
    sDataHolder& DetachedData();

private:
    sDataHolder::ptr_t m_data;
};

class TextLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<TextLayer>;

    // What copies of a text layer share: the rich text, the resolution it is
    // laid out at (carried by the layout device's dots per metre), an
    // optional fixed box, the text transform and the rendered pixels.
    // Replaced by a private copy before any change.
    class sDataHolder : public Layer::base_data_holder_t {
    public:
        using ptr_t = CountedPtr<sDataHolder>;

        // An empty document laid out at 72 dpi, antialiased, no fixed box,
        // no transform, an empty plane.
        sDataHolder();
        // A new id; the document cloned and laid out for this holder's own
        // device; the plane's channels shared.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;
        ~sDataHolder() override;

        std::uint8_t Antialias = 1;
        std::int32_t BoxWidth = 0;
        std::int32_t BoxHeight = 0;
        float Rotation = 0;
        double ScaleX = 1.0, ScaleY = 1.0;
        double ShearX = 0, ShearY = 0;
        double PerspectiveX = 0, PerspectiveY = 0;
        double ResolutionX = 72, ResolutionY = 72;
        QImage LayoutDevice;
        // Owned; laid out on LayoutDevice.
        QTextDocument* Document = nullptr;
        DataStorage::PixelPlane Pixels;

        // Lays the text out again at the resolution (dots per inch, x then y)
        // unless it is the stored one.
        void SetResolution(const double resolution[2]);
        // Whether rotation, scale, shear or perspective differ from the
        // identity by more than 1e-6.
        bool HasTextTransform() const;
        // The fixed box, or the laid-out size (each side at most 16000); an
        // empty size when there is no text box.
        QSize TextBoxSize() const;
        // The text transform placed at (0, 0) for the box.
        LayerMapping TextMapping() const;
        // Paints the text (area in box coordinates, empty: all of it) into
        // Pixels tile by tile; changed receives what changed.
        void RenderPixels(const Zelvo::Detail::RectRegion& area, QAbstractTextDocumentLayout::PaintContext& context,
                          Zelvo::Detail::RectRegion* changed);
    };

    TextLayer();
    TextLayer(const TextLayer& other);

    TextLayer* Clone() const override;
    int GetKind() const override { return 3; }
    std::uint32_t GetKindCode() const override { return 22; }
    // Moves the position only; nothing is marked.
    void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
              RenderContext* context = nullptr) override;
    LayerMapping GetLayerMapping(bool atPosition, RenderContext* context = nullptr) const override;
    // The source text seen through the mapping: a new resolution (the
    // context's "DPI" buffer) for a plain scale, a new text transform
    // otherwise.
    void Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize, std::uint32_t mode,
                DataStorage::BaseProgressData* progress, RenderContext* context = nullptr) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& GetData() const override;
    // Brings the plane to the document's format: converted when only the
    // type or profile differ, drawn again for other channels.
    void Validate(const DocumentData& document, bool onlyIfChanged) override;
    void Accept(LayerVisitor& visitor) override;

    void SetData(const sDataHolder::ptr_t& data);
    const sDataHolder::ptr_t& data() const { return m_data; }
    // The holder made private (a copy when shared).
    sDataHolder& DetachedData();

private:
    sDataHolder::ptr_t m_data;
};

namespace Private {
// One pixel of premultiplied ARGB32 (as a 32-bit value) made plain: alpha 0
// gives 0, alpha 255 the pixel itself, otherwise each colour byte c becomes
// the low byte of (c * (0xFF00FF / alpha) + 0x8000) >> 16.
std::uint32_t UnpremultiplyPixel(std::uint32_t argb);
} // namespace Private

class TextOnPathLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<TextOnPathLayer>;

    // One line of text whose glyphs follow the outline of a shapes layer:
    // the text and its font, the style it is drawn with, how it sits on the
    // path, the path in document pixels and the rendered pixels.
    class sDataHolder : public Layer::base_data_holder_t {
    public:
        using ptr_t = CountedPtr<sDataHolder>;

        // What SyncCache copies: font, placement group, style, text,
        // resolution, points and placement flags.
        enum SyncMask : std::uint32_t {
            kSyncFont = 0x1,
            kSyncPlacement = 0x2,
            kSyncStyle = 0x4,
            kSyncText = 0x8,
            kSyncResolution = 0x10,
            kSyncPoints = 0x20,
            kSyncFlags = 0x40,
            kSyncAll = 0x7F,
        };
        // PlacementFlags: 0x4 runs the path the other way; with 0x1 and 0x2
        // they decide how the glyphs are turned and mirrored.
        enum PlacementBits : std::uint32_t { kFlip = 0x1, kMirror = 0x2, kReversed = 0x4 };
        // Alignment: 0 start, 1 centre, 2 end, other values stretch.
        enum AlignmentMode : std::int32_t { kAlignStart = 0, kAlignCentre = 1, kAlignEnd = 2 };

        // Empty text in DejaVu Sans 12 pt at 72 dpi, bound to no path.
        sDataHolder();
        // Every field copied (the plane's channels shared), a new id.
        sDataHolder(const sDataHolder& other);
        sDataHolder& operator=(const sDataHolder&) = delete;

        std::uint32_t PathSourceId = 0;
        QString Text;
        QString FontFamily;
        std::int32_t FontSize = 12;
        std::int32_t FontWeight = 50;
        std::uint8_t Italic = 0;
        ShapeStyle Style;
        std::int32_t Capitalization = 0;
        std::int32_t VerticalAlignment = 0;
        std::uint32_t PlacementFlags = 0;
        std::uint8_t Antialiasing = 1;
        std::int32_t Alignment = kAlignStart;
        std::int32_t Offset = 0;
        std::int32_t BaselineShift = 0;
        std::int32_t LetterSpacing = 0;
        double Resolution[2] = {72, 72};
        std::vector<QPointF> PathPoints;
        std::uint8_t Changed = 1;
        DataStorage::PixelPlane Pixels;

        // Copies the parts named by mask into the context's cache and marks
        // what must be laid out or placed again.
        void SyncCache(std::uint32_t mask, RenderContext* context);
        // The path the text follows, in document pixels; laid out and placed.
        void SetPath(std::uint32_t pathSourceId, const std::vector<QPointF>& points, RenderContext* context);
        // Brings the cache up to date and moves the layer to the text.
        void UpdateLayerGeometry(Layer& layer, RenderContext* context);
        // The mapping of the placed text's pixel rectangle at offset (size
        // (0, 0) without a holder).
        static void GetMapping(LayerMapping& out, sDataHolder* holder, RenderContext* context, const IPoint& offset);
        // Draws the placed outline into Pixels with the style (a gradient
        // spans the document of the size, the layer at position); dirty
        // receives what changed. Clears Changed.
        void RenderPixels(const QSize& documentSize, const IPoint& position, RenderContext* context,
                          Zelvo::Detail::RectRegion* dirty);
    };

    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& other);

    TextOnPathLayer* Clone() const override;
    int GetKind() const override { return 7; }
    std::uint32_t GetKindCode() const override { return 22; }
    // Moves the position only; nothing is marked.
    void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
              RenderContext* context = nullptr) override;
    LayerMapping GetLayerMapping(bool atPosition, RenderContext* context = nullptr) const override;
    // A new resolution (the context's "DPI" buffer) or a vertical scale of
    // the mapping (the font size scaled); a text bound to no path is drawn
    // again at once.
    void Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize, std::uint32_t mode,
                DataStorage::BaseProgressData* progress, RenderContext* context = nullptr) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& GetData() const override;
    // Converts the plane to the document's format.
    void Validate(const DocumentData& document, bool onlyIfChanged) override;
    void Accept(LayerVisitor& visitor) override;

    void SetData(const sDataHolder::ptr_t& data);
    const sDataHolder::ptr_t& data() const { return m_data; }
    // The holder made private (a copy when shared).
    sDataHolder& DetachedData();

private:
    sDataHolder::ptr_t m_data;
};

namespace Private {

// The layout and placement of one text-on-path holder at a time, kept in a
// render context under "TextOnPathLayerCache".
class sTextOnPathLayerCache : public RefCounted<MultiThreadedLocks> {
public:
    enum StateBits : std::uint32_t { kLayoutNeeded = 0x1, kPlacementNeeded = 0x2 };

    struct Glyph {
        std::uint16_t code = 0;
        double baselineY = 0;
        QPainterPath outline;
    };

    sTextOnPathLayerCache();

    // The context's cache, made on first use (null for a null context).
    static sTextOnPathLayerCache* Get(RenderContext* context);

    // Copies the points unless they equal the cached ones (compared in
    // reverse while the cached flags reverse the path); true when copied.
    bool SetPathPoints(const std::vector<QPointF>& points);
    // One line laid out into glyph outlines (while kLayoutNeeded).
    void LayoutText();
    // The glyphs moved along the path and united (while kPlacementNeeded).
    void PlaceGlyphs();
    // The stroke margin around the placed text.
    int StrokeMargin() const;

    std::uint32_t HolderTag = 0;
    std::uint32_t State = kLayoutNeeded | kPlacementNeeded;
    QImage Device;
    QTextCharFormat CharFormat;
    std::int32_t Alignment = 0, Offset = 0, BaselineShift = 0, LetterSpacing = 0;
    QString Text;
    ShapeStyle Style;
    std::uint8_t Antialiasing = 0;
    std::vector<QPointF> PathPoints;
    std::uint32_t PlacementFlags = 0;
    std::int32_t SpaceWidth = 0;
    std::int32_t ScriptShift = 0;
    std::vector<Glyph> Glyphs;
    std::vector<QPainterPath> Outlines;
    QPainterPath Outline;
    double Bounds[4] = {0, 0, 0, 0};
    IPoint PixelRect[2];
    IPoint Position;
    std::uint8_t PositionFresh = 1;
};

// The point at arc length d along the polyline and the path's unit direction
// there; beyond either end the first or last segment continues straight.
void PointAtDistance(const std::vector<QPointF>& points, double d, QPointF& point, QPointF& direction);
// How PlacementFlags turn a glyph: the scale of x and of y.
QPointF GlyphOrientation(std::uint32_t placementFlags);

} // namespace Private

} // namespace Document
} // namespace Zelvo
