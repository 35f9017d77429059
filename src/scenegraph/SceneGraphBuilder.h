#pragma once
// The visitor that turns a document's layer tree into scene-graph nodes: one
// node per layer, a group's nodes nested in the group's node, and every run of
// layers clipped to the layer below gathered with its base into one clipping
// node. Adjustment layers that do not apply to the document's colour model
// and groups that end up empty get no node; hidden layers do (they skip
// themselves when evaluated).
//
// Every list it fills is in compositing order: index 0 is the bottom-most
// member. One builder serves one walk from the root group, made by the scene
// graph as a local object.

#include "document/Layer.h"
#include "scenegraph/SceneGraphGroupNodes.h"
#include "scenegraph/SceneGraphNode.h"

#include <cstdint>
#include <vector>

namespace Zelvo {
namespace Document {
namespace Detail {

class BuildSceneGraph : public LayerVisitor {
public:
    // list: the top-level list to fill; colorModel: the exact colour model
    // code of the document's channels (ExactColorModel).
    BuildSceneGraph(std::vector<cBaseNodeSG::ptr_t>& list, std::uint32_t colorModel);
    // After an exception inside the walk the lists parked in open group nodes
    // go back, so that no group node is left holding itself.
    ~BuildSceneGraph() override;

    BuildSceneGraph(const BuildSceneGraph&) = delete;
    BuildSceneGraph& operator=(const BuildSceneGraph&) = delete;

    void BeginGroup(LayerGroup& group) override;
    void EndGroup(LayerGroup& group) override;
    void VisitAdjust(AdjustLayer& layer) override;
    void VisitRaster(RasterLayer& layer) override;
    void VisitShapes(ShapesLayer& layer) override;
    void VisitText(TextLayer& layer) override;
    void VisitTextOnPath(TextOnPathLayer& layer) override;

private:
    struct OpenGroup {
        cGroupLayerSG::ptr_t node;
        int clipped;
    };

    std::uint32_t ParentId() const;
    void Append(const cBaseNodeSG::ptr_t& node, const Layer& layer);
    // Replaces every run of clipped members that has a base by one clipping
    // node; a run reaching the bottom of the list stays as it is.
    void GatherClippingRuns(std::vector<cBaseNodeSG::ptr_t>& list);

    std::uint32_t m_colorModel;
    std::vector<cBaseNodeSG::ptr_t>* m_list;
    cGroupLayerSG::ptr_t m_group;
    // Clipped members of the current list not yet gathered.
    int m_clipped = 0;
    std::vector<OpenGroup> m_stack;
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
