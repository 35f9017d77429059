#pragma once
// The content layer kinds: vector shapes, text and text on a path. Their
// content belongs to the layer-content library; here they are kinds of the
// tree with the base layer's placement and pixel behaviour and no content of
// their own yet.

#include "document/Layer.h"
#include "document/ShapeStyle.h"
#include "document/Shapes.h"

#include <QString>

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

    TextLayer();
    TextLayer(const TextLayer& other) = default;

    TextLayer* Clone() const override;
    int GetKind() const override { return 3; }
    std::uint32_t GetKindCode() const override { return 22; }
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

class TextOnPathLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<TextOnPathLayer>;

    TextOnPathLayer();
    TextOnPathLayer(const TextOnPathLayer& other) = default;

    TextOnPathLayer* Clone() const override;
    int GetKind() const override { return 7; }
    std::uint32_t GetKindCode() const override { return 22; }
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;
};

} // namespace Document
} // namespace Zelvo
