#include "document/WorkSpaceSceneGraph.h"

#include "document/SceneGraphBuilder.h"
#include "document/SceneGraphContent.h"
#include "document/SceneGraphGroupNodes.h"

namespace Zelvo {
namespace Document {
namespace Detail {

DocumentSceneGraph::~DocumentSceneGraph() { Stop(); }

void DocumentSceneGraph::BuildNodes(const DocumentData& doc, std::uint32_t colorModel, NodeList& list) {
    BuildSceneGraph builder(list, colorModel);
    // The builder only reads the tree; the visitor interface is not const.
    const_cast<LayerGroup&>(*doc.root()).Accept(builder);
}

cBaseNodeSG::ptr_t DocumentSceneGraph::MakeAnchor(std::uint32_t parentId, std::uint32_t layerId) {
    return cBaseNodeSG::ptr_t(new cAnchorBgrSG(layerId, parentId));
}

cSceneGraph::NodeList* DocumentSceneGraph::ChildList(cBaseNodeSG& node) {
    if (auto* group = dynamic_cast<cGroupLayerSG*>(&node))
        return &group->children;
    if (auto* clipping = dynamic_cast<cClippingMaskSG*>(&node))
        return &clipping->clipped;
    return nullptr;
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
