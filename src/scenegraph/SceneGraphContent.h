#pragma once
// The leaves of the scene graph. A content node shows a layer that holds
// pixels of its own (raster, text, shapes, text on a path): it places the
// layer's pixels in document coordinates (contentCache), applies the layer
// mask, Dissolve and the blend-if ranges to the alpha in its own level plane,
// and combines that plane onto the backdrop in the layer's mode. The four
// classes differ only in the layer kind they stand for.
//
// The anchor node holds no layer: the scene graph puts it into a node list to
// keep a snapshot of everything composited below it, so that a later pass over
// unchanged layers starts from the snapshot instead of compositing again.

#include "scenegraph/SceneGraphNode.h"

namespace Zelvo {
namespace Document {
namespace Detail {

class cBaseRasterLayerSG : public cBaseNodeSG {
public:
    // Both layer references aim at layer.
    cBaseRasterLayerSG(std::uint32_t kind, std::uint32_t layerId, std::uint32_t parentId, const Layer* layer);

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int indexShift) override;
    void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) override;
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override;

    // Marks dirty the tiles in which the layer's pixels differ from those of
    // the layer the previous node showed.
    void FindContentChanges(cBaseNodeSG& previous);

protected:
    // Whether an enabled group-1 effect draws through the Extra channel.
    bool UsesExtraChannel() const;
};

class cRasterLayerSG final : public cBaseRasterLayerSG {
public:
    explicit cRasterLayerSG(std::uint32_t layerId = 0, std::uint32_t parentId = 0, const Layer* layer = nullptr)
        : cBaseRasterLayerSG(kRaster, layerId, parentId, layer) {}
};

class cTextLayerSG final : public cBaseRasterLayerSG {
public:
    explicit cTextLayerSG(std::uint32_t layerId = 0, std::uint32_t parentId = 0, const Layer* layer = nullptr)
        : cBaseRasterLayerSG(kText, layerId, parentId, layer) {}
};

class cShapesLayerSG final : public cBaseRasterLayerSG {
public:
    explicit cShapesLayerSG(std::uint32_t layerId = 0, std::uint32_t parentId = 0, const Layer* layer = nullptr)
        : cBaseRasterLayerSG(kShapes, layerId, parentId, layer) {}
};

class cTextOnPathLayerSG final : public cBaseRasterLayerSG {
public:
    explicit cTextOnPathLayerSG(std::uint32_t layerId = 0, std::uint32_t parentId = 0, const Layer* layer = nullptr)
        : cBaseRasterLayerSG(kTextOnPath, layerId, parentId, layer) {}
};

class cAnchorBgrSG final : public cBaseNodeSG {
public:
    explicit cAnchorBgrSG(std::uint32_t layerId = 0, std::uint32_t parentId = 0)
        : cBaseNodeSG(kAnchor, layerId, parentId) {}

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int indexShift) override;
    // enabled takes the place of parentVisible; unchangedBelow is set exactly
    // when nothing changed below the anchor since its snapshot.
    void Refresh(ChannelRegion& changes, bool enabled, bool first, bool* unchangedBelow) override;
    void TakeCaches(cBaseNodeSG& other) override;
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override;

    // Set by Refresh when the snapshot still shows what lies below.
    bool restore = false;
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
