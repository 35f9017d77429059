#pragma once
// The scene graph of a workspace: its nodes are built from the document's
// layer tree by the scene-graph builder, with background anchors and the
// child lists of group and clipping nodes.

#include "document/SceneGraph.h"

namespace Zelvo {
namespace Document {
namespace Detail {

class DocumentSceneGraph : public cSceneGraph {
    Q_OBJECT

public:
    using cSceneGraph::cSceneGraph;
    // The run loop calls the job operations through this object's table.
    ~DocumentSceneGraph() override;

protected:
    void BuildNodes(const DocumentData& doc, std::uint32_t colorModel, NodeList& list) override;
    cBaseNodeSG::ptr_t MakeAnchor(std::uint32_t parentId, std::uint32_t layerId) override;
    NodeList* ChildList(cBaseNodeSG& node) override;
};

} // namespace Detail
} // namespace Document
} // namespace Zelvo
