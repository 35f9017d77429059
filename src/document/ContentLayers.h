#pragma once
// The content layer kinds: vector shapes, text and text on a path. Their
// content belongs to the layer-content library; here they are kinds of the
// tree with the base layer's placement and pixel behaviour and no content of
// their own yet.

#include "document/Layer.h"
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

    // The shapes data shared between copies of the layer.
    class sDataHolder : public Layer::base_data_holder_t {
    public:
        using ptr_t = CountedPtr<sDataHolder>;
        sDataHolder() = default;
    };

    ShapesLayer();
    ShapesLayer(const ShapesLayer& other);

    ShapesLayer* Clone() const override;
    int GetKind() const override { return 5; }
    std::uint32_t GetKindCode() const override { return 6; }
    void UpdateBounds(const IRect* changed) override;
    void Accept(LayerVisitor& visitor) override;

    // Replaces the shared shapes data and marks the content changed.
    void SetData(const sDataHolder::ptr_t& data);
    const sDataHolder::ptr_t& data() const { return m_data; }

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
