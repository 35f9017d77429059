#include "scenegraph/SceneGraphBuilder.h"

#include "document/ContentLayers.h"
#include "scenegraph/SceneGraphContent.h"

namespace Zelvo {
namespace Document {
namespace Detail {

namespace {

bool isClipped(const Layer* layer) {
    return layer && (layer->flags() & Layer::kClipped);
}

bool isClipped(const cBaseNodeSG& node) {
    return isClipped(node.layer.data());
}

} // namespace

// Groups first, bottom child first: each list comes out in compositing order.
BuildSceneGraph::BuildSceneGraph(std::vector<cBaseNodeSG::ptr_t>& list, std::uint32_t colorModel)
    : LayerVisitor(true, false), m_colorModel(colorModel), m_list(&list) {}

BuildSceneGraph::~BuildSceneGraph() {
    while (!m_stack.empty()) {
        if (m_group)
            m_list->swap(m_group->children);
        m_group = m_stack.back().node;
        m_stack.pop_back();
    }
}

std::uint32_t BuildSceneGraph::ParentId() const {
    return m_group ? m_group->layerId : 0;
}

void BuildSceneGraph::Append(const cBaseNodeSG::ptr_t& node, const Layer& layer) {
    if (isClipped(&layer))
        ++m_clipped;
    m_list->push_back(node);
}

void BuildSceneGraph::BeginGroup(LayerGroup& group) {
    // The root makes no node: its children are the top-level list.
    if (group.id() == 0)
        return;
    cGroupLayerSG::ptr_t node(new cGroupLayerSG(group.id(), ParentId(), &group));
    m_stack.push_back(OpenGroup{m_group, m_clipped + (isClipped(&group) ? 1 : 0)});
    m_group = node;
    m_clipped = 0;
    // The enclosing list is parked in the group node while the children fill
    // the current one; EndGroup swaps them back.
    m_list->push_back(node);
    m_list->swap(node->children);
}

void BuildSceneGraph::EndGroup(LayerGroup& group) {
    GatherClippingRuns(*m_list);
    if (group.id() == 0 || !m_group || m_group->layerId != group.id())
        return;
    const cGroupLayerSG::ptr_t node = m_group;
    m_list->swap(node->children);
    m_group = m_stack.back().node;
    m_clipped = m_stack.back().clipped;
    m_stack.pop_back();
    // A group holds no content of its own: without children it draws nothing.
    if (node->children.empty() && !m_list->empty() && m_list->back() == node) {
        m_list->pop_back();
        if (isClipped(&group))
            --m_clipped;
    }
}

void BuildSceneGraph::VisitAdjust(AdjustLayer& layer) {
    const Adjustment* adjustment = layer.adjustment().get();
    if (!adjustment || !adjustment->AppliesToModel(int(m_colorModel)))
        return;
    Append(cBaseNodeSG::ptr_t(new cAdjustLayerSG(layer.id(), ParentId(), &layer)), layer);
}

void BuildSceneGraph::VisitRaster(RasterLayer& layer) {
    Append(cBaseNodeSG::ptr_t(new cRasterLayerSG(layer.id(), ParentId(), &layer)), layer);
}

void BuildSceneGraph::VisitShapes(ShapesLayer& layer) {
    Append(cBaseNodeSG::ptr_t(new cShapesLayerSG(layer.id(), ParentId(), &layer)), layer);
}

void BuildSceneGraph::VisitText(TextLayer& layer) {
    Append(cBaseNodeSG::ptr_t(new cTextLayerSG(layer.id(), ParentId(), &layer)), layer);
}

void BuildSceneGraph::VisitTextOnPath(TextOnPathLayer& layer) {
    Append(cBaseNodeSG::ptr_t(new cTextOnPathLayerSG(layer.id(), ParentId(), &layer)), layer);
}

void BuildSceneGraph::GatherClippingRuns(std::vector<cBaseNodeSG::ptr_t>& list) {
    std::size_t i = list.size();
    // The count only ends the scan early once every clipped member is placed.
    while (i >= 1 && m_clipped >= 1) {
        const std::size_t j = i - 1;
        if (!isClipped(*list[j])) {
            i = j;
            continue;
        }
        // A clipped bottom-most member has nothing to clip to.
        if (j == 0)
            return;
        std::size_t k = j - 1;
        while (isClipped(*list[k])) {
            if (k == 0)
                return;
            --k;
        }
        const cBaseNodeSG::ptr_t base = list[k];
        std::vector<cBaseNodeSG::ptr_t> clipped(list.begin() + std::ptrdiff_t(k + 1),
                                                list.begin() + std::ptrdiff_t(j + 1));
        list[k] = cBaseNodeSG::ptr_t(
            new cClippingMaskSG(base->layerId, ParentId(), base->layer.data(), base, std::move(clipped)));
        list.erase(list.begin() + std::ptrdiff_t(k + 1), list.begin() + std::ptrdiff_t(j + 1));
        m_clipped -= int(j - k);
        i = k;
    }
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
