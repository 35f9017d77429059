/*
 * Combines channel regions and provides the group, clipping and adjustment nodes of the scene
 * graph. A region pairs a channel mask with rectangle lists: the colour channels share group 0,
 * and each later channel has a list of its own. The helpers keep mask and lists in step, clearing
 * the bits of a list that becomes empty. The nodes record their layer on construction, prepare
 * their caches in Setup and are found by id through a recursive search.
 */
#include "document/SceneGraphGroupNodes.h"

#include "document/DocumentData.h"

namespace Zelvo {
namespace Document {
namespace Detail {

using namespace DataStorage;

// --- region helpers -------------------------------------------------------

ChannelRegion MakeChannelRegion(ChannelSet mask, const RectRegion& rects) {
    ChannelRegion out;
    // Without rectangles the result is a default region, whatever the mask says, so no channel is
    // marked that has no area.
    if (rects.isEmpty())
        return out;
    out.setMask(mask);
    // One assignment serves every colour channel, as they share this list.
    if (mask.mask() & kColorChannelsMask)
        out.group(0) = rects;
    for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id)
        if (mask.contains(id))
            *out.rectsOf(id) = rects;
    return out;
}

void SetChannelRects(ChannelRegion& region, ChannelId id, const RectRegion& rects) {
    // An id that has no list is ignored.
    RectRegion* list = region.rectsOf(id);
    if (!list)
        return;
    *list = rects;
    // The two branches differ on purpose of the shared list: emptying it through one colour
    // channel leaves no colour channel with an area, so all colour bits go, while filling it adds
    // only the bit of id.
    const std::uint32_t bits = id <= kChannelIndexed ? kColorChannelsMask : (1u << id);
    if (rects.isEmpty())
        region.setMask(ChannelSet(region.mask().mask() & ~bits));
    else
        region.setMask(ChannelSet(region.mask().mask() | (1u << id)));
}

void IntersectRects(RectRegion& region, const RectRegion& other) {
    if (other.isEmpty()) {
        region.clear();
        return;
    }
    // A single rectangle can clip the list in place, without building a second one.
    if (other.size() == 1) {
        region.intersect(other[0]);
        return;
    }
    // Every rectangle is cut with every clip, so 3 rectangles against 2 clips give at most 6
    // pieces. The result is collected apart because region is still being read, and swapped in at
    // the end.
    RectRegion out;
    for (const IRect& clip : other)
        for (const IRect& r : region) {
            const IRect piece = r.intersected(clip);
            if (!piece.isEmpty())
                out.add(piece);
        }
    region.swap(out);
}

void IntersectRegions(ChannelRegion& region, const ChannelRegion& other) {
    if (region.isEmpty())
        return;
    if (other.isEmpty()) {
        region = ChannelRegion();
        return;
    }
    std::uint32_t mask = region.mask().mask() & other.mask().mask();
    for (int g = 0; g < ChannelRegion::kGroups; ++g) {
        // Group 1 stands for kChannelAlpha, group 2 for the id after it, and so on.
        const std::uint32_t bits = g == 0 ? kColorChannelsMask : (1u << (kChannelAlpha + g - 1));
        RectRegion& list = region.group(g);
        if ((mask & bits) == 0) {
            // A channel missing from either mask must not keep old rectangles behind a cleared
            // bit.
            list.clear();
            continue;
        }
        IntersectRects(list, other.group(g));
        // Both regions may hold a channel and still not overlap in it; its bits are then dropped,
        // so the final mask names only groups with an area left.
        if (list.isEmpty())
            mask &= ~bits;
    }
    region.setMask(ChannelSet(mask));
}

// --- group node -------------------------------------------------------------

cGroupLayerSG::cGroupLayerSG(std::uint32_t layerId_, std::uint32_t parentId_, const Layer* layer_)
    : cBaseNodeSG(kGroup, layerId_, parentId_) {
    evaluatedLayer = layer_;
    layer = layer_;
}

cGroupLayerSG::~cGroupLayerSG() = default;

// Tests the node itself first, then searches the children depth first and returns the first match.
// Children are called without a test, so the list must not hold null pointers.
cBaseNodeSG* cGroupLayerSG::FindNode(std::uint32_t id) {
    if (cBaseNodeSG* self = cBaseNodeSG::FindNode(id))
        return self;
    for (const cBaseNodeSG::ptr_t& child : children)
        if (cBaseNodeSG* found = child->FindNode(id))
            return found;
    return nullptr;
}

void cGroupLayerSG::Invalidate(ChannelSet mask, int level) { cBaseNodeSG::Invalidate(mask, level); }
void cGroupLayerSG::CommitLayer() { cBaseNodeSG::CommitLayer(); }
void cGroupLayerSG::UpdateLayer(const DocumentData& document) { cBaseNodeSG::UpdateLayer(document); }
// Only the caches are prepared; the parent node and the last number are not used.
void cGroupLayerSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                          cBaseNodeSG*, int) {
    InitCaches(format, size, profile);
}
void cGroupLayerSG::Refresh(ChannelRegion&, bool, bool, bool*) {}
void cGroupLayerSG::GrowForEffects(int level, const IRect& rect, IRect& grown) {
    cBaseNodeSG::GrowForEffects(level, rect, grown);
}
void cGroupLayerSG::Evaluate(LevelCache::Entry&, const ChannelRegion&, bool, IRect&, const AbortFlag&,
                             EvaluationState*) {}

// --- clipping node ----------------------------------------------------------

cClippingMaskSG::cClippingMaskSG(std::uint32_t layerId_, std::uint32_t parentId_, const Layer* layer_,
                                 cBaseNodeSG::ptr_t base_, std::vector<cBaseNodeSG::ptr_t> clipped_)
    : cBaseNodeSG(kClipping, layerId_, parentId_), base(std::move(base_)), clipped(std::move(clipped_)) {
    evaluatedLayer = layer_;
    layer = layer_;
    // Each clipping node starts with a default combiner of its own.
    combiner = LayerCombiner::ptr_t(new LayerCombiner());
}

cClippingMaskSG::~cClippingMaskSG() = default;

// Unlike a group, this node does not compare its own id: the search goes straight to the base,
// then to the clipped nodes in order. The base may be null, the clipped entries may not.
cBaseNodeSG* cClippingMaskSG::FindNode(std::uint32_t id) {
    if (base)
        if (cBaseNodeSG* found = base->FindNode(id))
            return found;
    for (const cBaseNodeSG::ptr_t& node : clipped)
        if (cBaseNodeSG* found = node->FindNode(id))
            return found;
    return nullptr;
}

void cClippingMaskSG::CommitLayer() {}
void cClippingMaskSG::UpdateLayer(const DocumentData&) {}
void cClippingMaskSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                            cBaseNodeSG*, int) {
    InitCaches(format, size, profile);
}
void cClippingMaskSG::Refresh(ChannelRegion&, bool, bool, bool*) {}
void cClippingMaskSG::GrowForEffects(int, const IRect&, IRect&) {}
void cClippingMaskSG::Evaluate(LevelCache::Entry&, const ChannelRegion&, bool, IRect&, const AbortFlag&,
                               EvaluationState*) {}

// --- adjustment node --------------------------------------------------------

cAdjustLayerSG::cAdjustLayerSG(std::uint32_t layerId_, std::uint32_t parentId_, const Layer* layer_)
    : cBaseNodeSG(kAdjust, layerId_, parentId_) {
    evaluatedLayer = layer_;
    layer = layer_;
}

cAdjustLayerSG::~cAdjustLayerSG() = default;

void cAdjustLayerSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                           cBaseNodeSG*, int) {
    InitCaches(format, size, profile);
}
void cAdjustLayerSG::Refresh(ChannelRegion&, bool, bool, bool*) {}
void cAdjustLayerSG::TakeCaches(cBaseNodeSG& other) { cBaseNodeSG::TakeCaches(other); }
void cAdjustLayerSG::Evaluate(LevelCache::Entry&, const ChannelRegion&, bool, IRect&, const AbortFlag&,
                              EvaluationState*) {}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
