#pragma once
// The scene-graph nodes that hold other nodes or act on what lies below them:
//
// - cGroupLayerSG composites the nodes of a layer group. Pass Through lets the
//   children composite straight onto the backdrop (with a layer mask through
//   a copy of the backdrop, interpolated back by the mask); every other mode
//   isolates: the children composite onto the group's own cleared plane, which
//   is then combined onto the backdrop in the group's mode.
// - cClippingMaskSG composites a run of clipped layers onto their base layer
//   and combines the result in the base layer's mode. The base's own mode and
//   opacity act once more when it lands on the cleared plane, so a base at 0.5
//   reaches the backdrop at 0.25: kept as the layer tree has always shown it.
// - cAdjustLayerSG runs an adjustment over a copy of what lies below it and
//   combines the adjusted pixels back within the area already drawn.
//
// The builder makes the nodes (count 1 held by its list) aimed at their
// layer; the scene graph drives them: Setup, Refresh, GrowForEffects and
// Evaluate, as for every node. Evaluate polls the abort flag between children
// and between operator runs; nothing is marked done after an abort, so the
// next pass computes the area again.

#include "scenegraph/SceneGraphNode.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

class cGroupLayerSG : public cBaseNodeSG {
public:
    using ptr_t = CountedPtr<cGroupLayerSG>;

    // Kind 0; both layer references aim at layer.
    cGroupLayerSG(std::uint32_t layerId, std::uint32_t parentId, const Layer* layer);
    ~cGroupLayerSG() override;

    cBaseNodeSG* FindNode(std::uint32_t id) override;
    void Invalidate(ChannelSet mask, int level) override;
    void CommitLayer() override;
    void UpdateLayer(const DocumentData& document) override;
    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int indexShift) override;
    void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) override;
    void GrowForEffects(int level, const IRect& rect, IRect& grown) override;
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override;

    // Bottom-most first. The builder swaps its current list with this one.
    std::vector<cBaseNodeSG::ptr_t> children;
    // The last child that reported an unchanged image below it at Refresh.
    std::int32_t resumeIndex = -1;

private:
    // The children from the resume point (or 0) into target over region.
    void EvaluateChildren(LevelCache::Entry& target, const ChannelRegion& region, bool firstFlag,
                          const AbortFlag& abort, EvaluationState* state, IRect& bounds);
    void EvaluatePassThrough(LevelCache::Entry& entry, const ChannelRegion& request, const AbortFlag& abort,
                             EvaluationState* state, IRect& bounds);
    // False when aborted (nothing marked done then).
    bool EvaluateMaskedPassThrough(LevelCache::Entry& entry, ChannelRegion& region, const AbortFlag& abort,
                                   EvaluationState* state, IRect& bounds);
    bool EvaluateIsolated(LevelCache::Entry& entry, const ChannelRegion& request, ChannelRegion& region,
                          const AbortFlag& abort, EvaluationState* state, IRect& bounds);
};

class cClippingMaskSG : public cBaseNodeSG {
public:
    using ptr_t = CountedPtr<cClippingMaskSG>;

    // Kind 6, with the id and layer of the run's base; its own combiner is a
    // new Normal one at opacity 1.
    cClippingMaskSG(std::uint32_t layerId, std::uint32_t parentId, const Layer* layer, cBaseNodeSG::ptr_t base,
                    std::vector<cBaseNodeSG::ptr_t> clipped);
    ~cClippingMaskSG() override;

    cBaseNodeSG* FindNode(std::uint32_t id) override;
    void CommitLayer() override;
    void UpdateLayer(const DocumentData& document) override;
    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int indexShift) override;
    void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) override;
    void GrowForEffects(int level, const IRect& rect, IRect& grown) override;
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override;

    cBaseNodeSG::ptr_t base;
    // Bottom-most first.
    std::vector<cBaseNodeSG::ptr_t> clipped;
    std::int32_t resumeIndex = -1;
};

class cAdjustLayerSG : public cBaseNodeSG {
public:
    using ptr_t = CountedPtr<cAdjustLayerSG>;

    // Kind 1; both layer references aim at layer.
    cAdjustLayerSG(std::uint32_t layerId, std::uint32_t parentId, const Layer* layer);
    ~cAdjustLayerSG() override;

    void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile, cBaseNodeSG* previous,
               int indexShift) override;
    void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) override;
    void TakeCaches(cBaseNodeSG& other) override;
    void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                  const AbortFlag& abort, EvaluationState* state) override;

    // Taken from the layer at every Refresh; null until then.
    Adjustment::ptr_t adjustment;
    // The planes in the format the adjustment works in, when that differs
    // from the node's own.
    LevelCache adjustCache;
    // What the adjustment keeps between passes; the first is handed to its
    // Apply. All three move with the caches.
    Adjustment::StateMap states[3];
};

// Region helpers of the nodes.
// Empty for an empty list; otherwise mask, with rects in the colour group
// (when mask names a colour id) and in the group of each of ids 13 to 16 it
// names.
ChannelRegion MakeChannelRegion(ChannelSet mask, const RectRegion& rects);
// Replaces the list of the group of id (colour group for 1 to 12); an empty
// list clears the group and its bits, a non-empty one sets id's bit. Ids above
// 16 do nothing.
void SetChannelRects(ChannelRegion& region, DataStorage::ChannelId id, const RectRegion& rects);
// Keeps of region what other also holds, group by group; the mask becomes the
// common mask less the groups left without rects.
void IntersectRegions(ChannelRegion& region, const ChannelRegion& other);
// Keeps of region what lies inside other's rects.
void IntersectRects(RectRegion& region, const RectRegion& other);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
