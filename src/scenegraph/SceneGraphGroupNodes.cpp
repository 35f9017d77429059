/*
 * Composites the parts of the scene graph that hold other nodes or work on what lies below them:
 * groups, clipping runs and adjustments. Setup pairs a node with its predecessor and takes over or
 * creates the caches; Refresh then runs from the bottom up, each node adding its changes to the
 * region it was given and marking its own output stale. Evaluate comes last: it remakes the stale
 * part of the node's plane at one level and combines that plane onto the backdrop it was handed.
 * It relies on the combiner, channel bits and resumeIndex left by Refresh. Stale rects are
 * subtracted after the pixels are finished, so an aborted pass leaves them to be made again.
 */
#include "scenegraph/SceneGraphGroupNodes.h"
#include "scenegraph/SceneGraphBands.h"

#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "pixel/ColorTransfer.h"
#include "pixel/PlaneCopy.h"
#include "base/ChannelTraits.h"
#include "processing/AlphaDissolveProcessing.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/BlendNormalProcessing.h"
#include "processing/Ipol5Processing.h"

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Detail {

using namespace DataStorage;

namespace {

constexpr std::uint32_t kAlphaBit = cBaseNodeSG::kAlphaBit;
constexpr std::uint32_t kExtraBit = cBaseNodeSG::kExtraBit;

// A node without a combiner counts as Pass Through, so callers that go on to use the combiner's
// opacity have to allow for null.
bool isPassThrough(const LayerCombiner* combiner) {
    return !combiner || combiner->mode() == LayerCombiner::kPassThrough;
}

// A level-L rect back on level 0, clamped to the output.
IRect scaledBack(const IRect& rect, int level, const IRect& levelZero) {
    if (rect.isEmpty())
        return IRect();
    // A rect (1, 2, 3, 4) on level 2 becomes (4, 8, 12, 16). The clamp matters at the right and
    // bottom edges, where a coarse pixel can reach past the output: with a width of 10, a right
    // edge of 3 on level 2 gives 12 and is cut to 10.
    return IRect(rect.left << level, rect.top << level, rect.right << level, rect.bottom << level)
        .intersected(levelZero);
}

// Falls back on the first channel's type when the format names no common one, and on 8 bit when it
// has no channels at all.
ChannelType typeOfFormat(const PixelFormat& format) {
    return format.commonPixelType() ? format.commonPixelType() : (format.isEmpty() ? kTypeU8 : format.pixelType(0));
}

// The format with an Extra channel of the format's type when it has none,
// the ids kept in ascending order.
PixelFormat withExtra(const PixelFormat& format) {
    if (format.indexOf(kChannelExtra) >= 0 || format.isEmpty() || format.count() >= PixelFormat::kMaxEntries)
        return format;
    // One slot more than a format may hold: the early return leaves at most kMaxEntries - 1
    // entries, Extra makes it kMaxEntries, and the end marker needs the last slot.
    PixelFormat::Entry pairs[PixelFormat::kMaxEntries + 1];
    int n = 0;
    bool placed = false;
    for (int i = 0; i < format.count(); ++i) {
        if (format.channelId(i) == 0)
            continue;
        // Extra goes in before the first channel with a higher id. When every id is lower, the
        // loop ends with placed still false and Extra is appended.
        if (!placed && format.channelId(i) > kChannelExtra) {
            pairs[n++] = {kChannelExtra, typeOfFormat(format)};
            placed = true;
        }
        pairs[n++] = format.entry(i);
    }
    if (!placed)
        pairs[n++] = {kChannelExtra, typeOfFormat(format)};
    pairs[n] = {PixelFormat::kEndOfList, 0};
    return PixelFormat(pairs);
}

// Whether an enabled group-1 effect node asks for the Extra channel.
bool wantsExtra(const std::vector<cEffectNodeSG::ptr_t>& group1) {
    for (const cEffectNodeSG::ptr_t& n : group1)
        if (n->extraChannel && !n->disabled)
            return true;
    return false;
}

// Counts disabled effects too, unlike wantsExtra. Setup chooses the cache's channels by this test,
// so switching an effect off and on again does not add or remove a channel; Evaluate asks
// wantsExtra whether the channel is to be used.
bool anyEffectWantsExtra(const std::vector<cEffectNodeSG::ptr_t>& group1) {
    for (const cEffectNodeSG::ptr_t& n : group1)
        if (n->extraChannel)
            return true;
    return false;
}

// Changes of the Mask channel count as Alpha changes too.
void maskJoinsAlpha(ChannelRegion& region) {
    // Group 0 is shared by the colour channels and group g above it belongs to channel
    // kChannelAlpha + g - 1, so group 2 holds the Mask rects. The mask is multiplied into Alpha,
    // which therefore has to be made again wherever the mask changed.
    if (!region.group(2).isEmpty())
        region.add(ChannelSet(kAlphaBit), region.group(2));
}

// The whole region widened to every channel of mask over the union of its rects.
ChannelRegion widened(const ChannelRegion& region, ChannelSet mask) {
    // An empty region stays empty, mask bits included. Otherwise a change in one channel at a tile
    // becomes a change of all channels of mask at that tile, which callers need before they clear
    // and redraw the tile as a whole.
    return MakeChannelRegion(mask, UniteChangeRegions(region));
}

// Two lists of which one is empty do not meet; startIndex relies on this to resume at a child that
// has nothing stale.
bool meets(const RectRegion& a, const RectRegion& b) {
    for (const IRect& r : a)
        for (const IRect& s : b)
            if (r.intersects(s))
                return true;
    return false;
}

// dst = in1 x in2 over rects; false with a log line when the types have no
// operator or a channel is missing.
bool multiply(DataChannel* dst, const DataChannel* in1, const DataChannel* in2, const RectRegion& rects) {
    // The processing needs all three channels. Callers pass what channel lookups return, which can
    // be null, so the check is made here once for all of them.
    if (!dst || !in1 || !in2) {
        qCWarning(lcDocument, "scene graph: a channel of an alpha product is missing");
        return false;
    }
    const BaseDataProcessing::ptr_t op = createDataProcessing_mul(dst->type(), in1->type(), in2->type());
    if (!op)
        return false;
    // dst may be the same channel as in1: the callers weight an alpha in place this way. Each call
    // multiplies again, so the rects must hold freshly made values.
    ProcessingTarget target{dst, rects};
    applyProcessing(*op, target, ProcessingSource{in1, IPoint()}, ProcessingSource{in2, IPoint()}, nullptr);
    return true;
}

// The level plane of a node's mask cache, brought up to date over rects; null
// when the node keeps no mask at that level.
const DataChannel* maskAtLevel(PlainLevelCache& cache, int level, const RectRegion& rects) {
    if (level < 0 || level >= cache.levels())
        return nullptr;
    PlainLevelCache::Entry& e = cache.entry(level);
    // Empty rects skip the update and hand out the plane as it stands. The returned channel can be
    // null even at a valid level, so callers test it.
    if (!rects.isEmpty())
        cBaseNodeSG::RefreshLevel(e, rects);
    return e.plane().channel(kChannelMask);
}

LayerCombinerFilter::ptr_t filterOf(const Layer* layer) {
    // An identity filter is turned into null, so that a plain test of blendIf in Evaluate is
    // enough to skip the weighting by bands.
    if (!layer || IsIdentityFilter(layer->combinerFilter().get()))
        return LayerCombinerFilter::ptr_t();
    return layer->combinerFilter();
}

// The blend settings every holding node takes from its layer at Refresh.
void takeBlendSettings(cBaseNodeSG& node) {
    const Layer* l = node.layer.data();
    node.combiner = l ? l->combiner() : LayerCombiner::ptr_t();
    node.blendIf = filterOf(l);
    // The layer's channel mask carries two things: the channels the node may write and, in
    // kMaskBit, whether its mask takes part. They are split here so that the mask bit does not end
    // up among the channels to combine. Without a layer both come out as 0 and nothing is written.
    const std::uint32_t mask = l ? l->channelMask() : 0;
    node.channels = mask & ~std::uint32_t(Layer::kMaskBit);
    node.maskChannel = (mask & Layer::kMaskBit) ? 1 : 0;
}

bool layerVisible(const Layer* layer) {
    return layer && (layer->flags() & Layer::kVisible);
}

// Each node of the list is set up with the first node of the previous list
// that shows the same layer in the same kind; true when any node moved or the
// counts differ.
bool setupMembers(std::vector<cBaseNodeSG::ptr_t>& nodes, const std::vector<cBaseNodeSG::ptr_t>* before,
                  const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile) {
    // Different counts are enough to call the list reordered, even if the nodes that remain kept
    // their places. A node exchanged for another at the same index does not count: [A, B] becoming
    // [A, D] gives false, and D is set up without a predecessor.
    bool reordered = !before || before->size() != nodes.size();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cBaseNodeSG* previous = nullptr;
        int shift = 0;
        if (before) {
            for (std::size_t j = 0; j < before->size(); ++j) {
                cBaseNodeSG* candidate = (*before)[j].get();
                if (candidate->layerId != nodes[i]->layerId)
                    continue;
                if (candidate->kind == nodes[i]->kind) {
                    previous = candidate;
                    // The shift is the new index less the old one: with [A, B, C] before and [A,
                    // C] now, C moves from 2 to 1 and gets -1. The node is told so because its
                    // image below is another one now.
                    shift = int(i) - int(j);
                    reordered = reordered || shift != 0;
                }
                // The search ends at the first node with the same layer id, whether or not the
                // kind matched. A layer that changed its kind thus starts with new caches rather
                // than with those of an unlike node.
                break;
            }
        }
        nodes[i]->Setup(format, size, profile, previous, shift);
    }
    return reordered;
}

// The child to start at: resumeIndex when the region does not meet that
// child's stale region at the level (its image below is unchanged), else 0.
std::size_t startIndex(const std::vector<cBaseNodeSG::ptr_t>& nodes, std::int32_t resumeIndex, int level,
                       const ChannelRegion& region, bool& resumed) {
    resumed = false;
    // Refresh leaves -1 when no child reported an unchanged image below it; compositing then
    // starts at the bottom child.
    if (resumeIndex < 0 || std::size_t(resumeIndex) >= nodes.size())
        return 0;
    const cBaseNodeSG& child = *nodes[std::size_t(resumeIndex)];
    if (level >= child.outputCache.levels())
        return 0;
    // Staleness is taken at the level being evaluated, since each level keeps its own stale
    // region. A request for (0, 0, 256, 256) can resume while the child is stale at (512, 0, 768,
    // 256); one that overlaps the stale rect starts from 0.
    const ChannelRegion& stale = child.outputCache.entry(level).stale();
    if (meets(UniteChangeRegions(region), UniteChangeRegions(stale)))
        return 0;
    resumed = true;
    return std::size_t(resumeIndex);
}

} // namespace

// --- region helpers -------------------------------------------------------

ChannelRegion MakeChannelRegion(ChannelSet mask, const RectRegion& rects) {
    ChannelRegion out;
    if (rects.isEmpty())
        return out;
    // The mask is set after the test for empty rects, which keeps the rule that a region without
    // rects names no channels.
    out.setMask(mask);
    // The colour channels share one rect list, so a single colour bit fills group 0 for all of
    // them; the mask still tells which colours are meant.
    if (mask.mask() & kColorChannelsMask)
        out.group(0) = rects;
    for (ChannelId id = kChannelAlpha; id <= kChannelExtra; ++id)
        if (mask.contains(id))
            *out.rectsOf(id) = rects;
    return out;
}

void SetChannelRects(ChannelRegion& region, ChannelId id, const RectRegion& rects) {
    RectRegion* list = region.rectsOf(id);
    if (!list)
        return;
    *list = rects;
    // Emptying the list of one colour channel takes the rects from all of them, so all colour bits
    // have to go with it. Setting rects adds just the bit of the id that was passed.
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
    if (other.size() == 1) {
        region.intersect(other[0]);
        return;
    }
    // The pieces are gathered in a list of their own, because region is read again for each clip
    // rect and must keep its old content until the last one.
    RectRegion out;
    for (const IRect& clip : other)
        for (const IRect& r : region) {
            // With region (0, 0, 10, 10) and clips (0, 0, 4, 4) and (6, 6, 12, 12), the pieces are
            // (0, 0, 4, 4) and (6, 6, 10, 10).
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
    // A channel survives when both regions name it and their rects overlap. If one side names
    // colours 1 and 2 and the other 2 and 3, colour 2 is left with the common rects.
    std::uint32_t mask = region.mask().mask() & other.mask().mask();
    for (int g = 0; g < ChannelRegion::kGroups; ++g) {
        const std::uint32_t bits = g == 0 ? kColorChannelsMask : (1u << (kChannelAlpha + g - 1));
        RectRegion& list = region.group(g);
        if ((mask & bits) == 0) {
            list.clear();
            continue;
        }
        IntersectRects(list, other.group(g));
        // Bits without rects left are dropped, so that a test of the mask and a test of the rects
        // agree; in group 0 this removes the colour bits together.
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

// Looks at the group itself first and then depth first through its children, returning null when
// no node carries the id.
cBaseNodeSG* cGroupLayerSG::FindNode(std::uint32_t id) {
    if (cBaseNodeSG* self = cBaseNodeSG::FindNode(id))
        return self;
    for (const cBaseNodeSG::ptr_t& child : children)
        if (cBaseNodeSG* found = child->FindNode(id))
            return found;
    return nullptr;
}

void cGroupLayerSG::Invalidate(ChannelSet mask, int level) {
    // Ordinary levels go to the base class; kLevelPassThrough is a marker value and is handled
    // here instead.
    if (level != kLevelPassThrough) {
        cBaseNodeSG::Invalidate(mask, level);
        return;
    }
    // Switching Pass Through changes how the children reach the backdrop:
    // the whole output is computed again.
    MarkAllDirty();
    invalidMask[kInvalidRecombine] |= mask.mask();
}

void cGroupLayerSG::CommitLayer() {
    // A changed child always comes with a new group object (copy on write),
    // so an unchanged group has nothing below it to commit.
    if (evaluatedLayer.data() == layer.data())
        return;
    evaluatedLayer = layer;
    for (const cBaseNodeSG::ptr_t& child : children)
        child->CommitLayer();
}

void cGroupLayerSG::UpdateLayer(const DocumentData& document) {
    cBaseNodeSG::UpdateLayer(document);
    for (const cBaseNodeSG::ptr_t& child : children)
        child->UpdateLayer(document);
}

void cGroupLayerSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                          cBaseNodeSG* previous, int) {
    // Only a group can hand its caches on to a group.
    cGroupLayerSG* before = previous ? dynamic_cast<cGroupLayerSG*>(previous) : nullptr;
    // Comes before the caches are created, because the choice of their format reads effects[1].
    SyncEffects(format, size, profile, before);
    if (!before) {
        for (const cBaseNodeSG::ptr_t& child : children)
            child->Setup(format, size, profile, nullptr, 0);
        InitCaches(anyEffectWantsExtra(effects[1]) ? withExtra(format) : format, size, profile);
        contentRect = LevelRect();
        return;
    }

    bool reordered = false;
    // Set up against itself, each child is its own predecessor with no shift, and the group keeps
    // its caches. Set up against another group, the children are matched by layer and the caches
    // are taken over.
    if (before != this) {
        reordered = setupMembers(children, &before->children, format, size, profile);
        TakeCaches(*before);
    } else {
        for (const cBaseNodeSG::ptr_t& child : children)
            child->Setup(format, size, profile, child.get(), 0);
    }
    // Reordered children change the whole result, also when the mask changed
    // as well (which alone would only make its own tiles dirty).
    CompareLayers(*before, reordered);
    if (reordered)
        MarkAllDirty();

    const Layer* l = layer.data();
    if (l && l->combiner() && outputCache.levels() > 0) {
        const bool wants = anyEffectWantsExtra(effects[1]);
        const bool has = outputCache.entry(0).plane().hasChannel(kChannelExtra);
        // Caches taken over may stem from a different set of effects. Extra is added or removed in
        // place instead of creating the caches anew, and every cache channel is then recorded as
        // invalid.
        if (wants != has) {
            if (wants)
                outputCache.addChannel(kChannelExtra, typeOfFormat(format));
            else
                outputCache.removeChannel(kChannelExtra);
            invalidMask[kInvalidAll] = CacheChannels().mask();
        }
    }
    // The bounds found by the last Evaluate no longer hold once something is dirty. The full
    // output is assumed until the next Evaluate narrows it again.
    if (!dirty.isEmpty() || invalidMask[0] || invalidMask[1] || invalidMask[2])
        contentRect = LevelRect();
}

void cGroupLayerSG::Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) {
    resumeIndex = -1;
    // Read again at each Refresh, which also brings back the layer's Pass Through after an earlier
    // Refresh put a Normal combiner in its place for the effects.
    takeBlendSettings(*this);

    // Collects the changes in stacking order: mask and dirty tiles of the group first, then for
    // Pass Through what changed beneath it, then child after child. Since the children all add to
    // this one region, child 2 sees the changes of children 0 and 1 as changes below it.
    ChannelRegion own;
    UpdateMask(own);
    if (!children.empty()) {
        own.unite(dirty);
        dirty = ChannelRegion();
        const bool visible = parentVisible && layerVisible(layer.data());
        const bool passThrough = isPassThrough(combiner.get());
        // Through Pass Through the children composite onto the backdrop
        // itself: what changed beneath the group changed beneath them too.
        if (passThrough)
            own.unite(changes);
        for (std::size_t i = 0; i < children.size(); ++i) {
            // A later child overwrites resumeIndex, so the topmost one with an unchanged image
            // below wins and the most work is saved.
            bool unchangedBelow = false;
            children[i]->Refresh(own, visible, i == 0 && passThrough, &unchangedBelow);
            if (unchangedBelow)
                resumeIndex = std::int32_t(i);
        }
        // An isolated result weighted by an Underlying range is made again
        // where the backdrop changed (changes holds only that so far).
        if (!passThrough)
            WeighAgainWhereBelowChanged(changes, contentRect, own);
        // Effects work on an isolated result: until the next refresh the
        // group composites like a Normal one.
        if (CollectChanges(changes, own, parentVisible) > 0 && isPassThrough(combiner.get()))
            combiner = LayerCombiner::ptr_t(new LayerCombiner());
    }
    // A masked Pass Through group mixes the backdrop back in through its
    // mask: what changed below shows through it.
    if (maskChannel && isPassThrough(combiner.get()) && !maskRect.isEmpty()) {
        // Limited to maskRect because EvaluateMaskedPassThrough clips its bounds to the same rect
        // and leaves the backdrop outside it alone.
        ChannelRegion below = changes;
        below.intersect(maskRect);
        own.unite(below);
    }
    // Has to come before the region goes into the cache and to the parent, or Alpha would be
    // remade in neither place after a change of the mask.
    maskJoinsAlpha(own);
    outputCache.invalidate(own);
    changes.unite(own);
}

void cGroupLayerSG::GrowForEffects(int level, const IRect& rect, IRect& grown) {
    if (!takesPart || children.empty())
        return;
    // The children get the original rect, not the grown one; all of them add to the same result.
    cBaseNodeSG::GrowForEffects(level, rect, grown);
    for (const cBaseNodeSG::ptr_t& child : children)
        child->GrowForEffects(level, rect, grown);
}

// Chooses one of three ways. Pass Through without a mask draws the children straight onto the
// backdrop, Pass Through with a mask draws them onto a copy and mixes that back, and any other
// mode makes the group's own plane first and combines it as one layer.
void cGroupLayerSG::Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool, IRect& done,
                             const AbortFlag& abort, EvaluationState* state) {
    const int level = int(entry.level());
    if (!takesPart || children.empty() || level >= outputCache.levels())
        return;
    LevelCache::Entry& own = outputCache.entry(level);
    ChannelRegion region = own.stale();
    IntersectRegions(region, request);
    IRect bounds;

    bool finished = false;
    if (isPassThrough(combiner.get()) && !maskChannel) {
        // The children go on from what is already drawn below the group. An adjustment among them
        // lands only inside these bounds, so starting from an empty rect would keep it from
        // reaching the backdrop.
        bounds = done;
        EvaluatePassThrough(entry, request, abort, state, bounds);
        finished = !abort.load();
        if (finished)
            own.stale().subtract(request);
    } else if (isPassThrough(combiner.get())) {
        // The mix depends on the backdrop, which the graph has cleared over
        // the whole request: it is made again there, not only where this
        // group is stale.
        region = request;
        finished = EvaluateMaskedPassThrough(entry, region, abort, state, bounds);
    } else {
        finished = EvaluateIsolated(entry, request, region, abort, state, bounds);
    }
    if (!finished)
        return;
    // Reached only by a finished pass; an aborted one leaves both done and contentRect as they
    // were. The bounds are kept on level 0 so that a later Evaluate on another level can scale
    // them for a cached plane.
    done = done.united(bounds);
    contentRect = scaledBack(bounds, level, LevelRect());
}

void cGroupLayerSG::EvaluateChildren(LevelCache::Entry& target, const ChannelRegion& region, bool firstFlag,
                                     const AbortFlag& abort, EvaluationState* state, IRect& bounds) {
    bool resumed = false;
    // After a resume the starting child is told it is the first, though it may not be child 0: the
    // children below it are left out.
    const std::size_t start = startIndex(children, resumeIndex, int(target.level()), region, resumed);
    // The loop can end early without a return value to say so. Callers must read abort themselves
    // before they use the plane.
    for (std::size_t i = start; i < children.size() && !abort.load(); ++i)
        children[i]->Evaluate(target, region, i == start && (resumed || firstFlag), bounds, abort, state);
}

void cGroupLayerSG::EvaluatePassThrough(LevelCache::Entry& entry, const ChannelRegion& request, const AbortFlag& abort,
                                        EvaluationState* state, IRect& bounds) {
    // The flag is false because the target is the backdrop, which already holds the image below
    // the group.
    EvaluateChildren(entry, request, false, abort, state, bounds);
}

bool cGroupLayerSG::EvaluateMaskedPassThrough(LevelCache::Entry& entry, ChannelRegion& region, const AbortFlag& abort,
                                              EvaluationState* state, IRect& bounds) {
    const int level = int(entry.level());
    LevelCache::Entry& own = outputCache.entry(level);
    PixelPlane& backdrop = entry.plane();
    // Copying and drawing have to cover the same channels. A region of Alpha alone would otherwise
    // leave old colours in the copy.
    region = widened(region, CacheChannels());
    const RectRegion rects = UniteChangeRegions(region);

    // The children draw onto a copy of the backdrop, which the mask then mixes
    // back into the backdrop.
    copyData(own.plane(), region, backdrop, IPoint());
    EvaluateChildren(own, region, false, abort, state, bounds);
    if (abort.load())
        return false;

    // The mask has no effect outside its rect, so the mixing and the bounds reported to the caller
    // both end there.
    bounds = bounds.intersected(LevelCache::scaledToLevel(maskRect, level));
    const DataChannel* mask = maskAtLevel(maskCache, level, rects);
    const DataChannel* ownAlpha = own.plane().channel(kChannelAlpha);
    if (!mask || !ownAlpha || !backdrop.hasChannel(kChannelAlpha)) {
        qCWarning(lcDocument, "cGroupLayerSG::Evaluate: no %s at level %d", !mask ? "mask" : "alpha", level);
        return false;
    }
    RectRegion clipped = region.colorRects();
    clipped.intersect(bounds);
    const float opacity = combiner ? combiner->opacity() : 1.0f;
    const ChannelSet colours(channels & region.mask().mask() & kColorChannelsMask);
    // Colours are mixed before Alpha: each of them reads the backdrop's alpha as it was before the
    // group. With Alpha written first, they would be weighted by the result instead.
    for (ChannelId c : colours) {
        if (abort.load())
            return false;
        if (!backdrop.hasChannel(c) || !own.plane().hasChannel(c) || clipped.isEmpty())
            continue;
        DataChannel* x = backdrop.channelForWrite(c);
        const DataChannel* a = backdrop.channel(kChannelAlpha);
        const BaseDataProcessing::ptr_t op =
            createDataProcessing_ipol5(x->type(), x->type(), own.plane().channel(c)->type(), mask->type());
        if (!op)
            return false;
        op->setOpacity(opacity);
        ProcessingTarget target{x, clipped};
        applyProcessing(*op, target, ProcessingSource{x, IPoint()}, ProcessingSource{a, IPoint()},
                        ProcessingSource{own.plane().channel(c), IPoint()}, ProcessingSource{ownAlpha, IPoint()},
                        ProcessingSource{mask, IPoint()}, nullptr);
    }
    if (abort.load())
        return false;
    // Alpha has its own rects and its own formula: it needs the two alphas and the mask, but no
    // colour. It is the last channel to change in the backdrop.
    RectRegion alphaRects = region.group(1);
    alphaRects.intersect(bounds);
    if (!alphaRects.isEmpty()) {
        DataChannel* a = backdrop.channelForWrite(kChannelAlpha);
        const BaseDataProcessing::ptr_t op =
            createDataProcessing_ipol3(a->type(), a->type(), ownAlpha->type(), mask->type());
        if (!op)
            return false;
        op->setOpacity(opacity);
        ProcessingTarget target{a, alphaRects};
        applyProcessing(*op, target, ProcessingSource{a, IPoint()}, ProcessingSource{ownAlpha, IPoint()},
                        ProcessingSource{mask, IPoint()}, nullptr);
    }
    // Reached after all channels are mixed; each earlier return leaves the region stale.
    own.stale().subtract(region);
    return true;
}

bool cGroupLayerSG::EvaluateIsolated(LevelCache::Entry& entry, const ChannelRegion& request, ChannelRegion& region,
                                     const AbortFlag& abort, EvaluationState* state, IRect& bounds) {
    const int level = int(entry.level());
    LevelCache::Entry& own = outputCache.entry(level);
    PixelPlane& plane = own.plane();
    if (region.isEmpty()) {
        // Nothing stale here: the cached plane is combined as it is.
        bounds = LevelCache::scaledToLevel(contentRect, level);
    } else {
        region = widened(region, CacheChannels());
        // Extra must not be cleared with the rest. While the channels are swapped, it holds the
        // group's final Alpha of the earlier pass, which is still valid outside the region.
        region.clear(ChannelSet(kExtraBit));
        const bool extra = wantsExtra(effects[1]) && plane.hasChannel(kChannelExtra);
        // Lets the children draw their coverage into the storage of Extra, since they write to
        // whatever is called Alpha. After swapping back, Extra holds that coverage and Alpha gets
        // a copy in the redrawn rects, so the effects find both.
        if (extra)
            plane.swapChannel(kChannelAlpha, plane, kChannelExtra);

        fillData(plane, region, nullptr, plane.pixelFormat());
        EvaluateChildren(own, region, true, abort, state, bounds);
        // The swap has to be undone on this way out too, or the next pass would start with the two
        // channels exchanged.
        if (abort.load()) {
            if (extra)
                plane.swapChannel(kChannelAlpha, plane, kChannelExtra);
            return false;
        }

        const RectRegion alphaRects = region.group(1);
        const IRect maskAtL = LevelCache::scaledToLevel(maskRect, level);
        // The mask is applied just where Alpha was redrawn. On a cached tile it would count twice:
        // a coverage of 0.5 under a mask of 0.5 gives 0.25, and a second pass would make it 0.125.
        if (!alphaRects.isEmpty() && !maskAtL.isEmpty() && maskChannel) {
            const DataChannel* mask = maskAtLevel(maskCache, level, alphaRects);
            DataChannel* alpha = plane.channelForWrite(kChannelAlpha);
            if (mask)
                multiply(alpha, alpha, mask, alphaRects);
            bounds = bounds.intersected(maskAtL);
        }
        // The ranges look at the backdrop as well as at the group's own colours, which is why the
        // plane below is passed in before the group is combined onto it.
        if (blendIf)
            WeightByBands(*blendIf, plane, region.colorRects(), entry.plane(), state);
        if (extra) {
            plane.swapChannel(kChannelAlpha, plane, kChannelExtra);
            if (!alphaRects.isEmpty())
                plane.channelForWrite(kChannelAlpha)
                    ->copyRectsFrom(alphaRects, *plane.channel(kChannelExtra), IPoint());
        }
    }

    // Effect groups 0 and 1 run before the group's plane lands on the backdrop, group 2 after it.
    // The order of these calls is the stacking order of the effects.
    ApplyEffects(0, 1, entry, request, own, abort, state);
    if (abort.load())
        return false;
    // Tiles in effectMargin are taken out of region first and therefore stay stale in the cache,
    // although their pixels are used in this pass.
    SubtractRects(region, ChannelSet(kStandardChannelsMask), effectMargin);
    effectMargin.clear();
    own.stale().subtract(region);

    // Combining covers the whole request, not just what was stale: the backdrop is new there, and
    // tiles that needed no work come from the cached plane.
    RectRegion rects = UniteChangeRegions(request);
    rects.intersect(bounds);
    const ChannelSet combined(channels & request.mask().mask());
    if (!rects.isEmpty() && combiner && combiner->opacity() > 0.0f && !combined.isEmpty())
        CombineByBands(*combiner, entry.plane(), rects, combined, plane, plane.channel(kChannelAlpha), state);
    ApplyEffects(2, 2, entry, request, own, abort, state);
    return !abort.load();
}

// --- clipping node ----------------------------------------------------------

cClippingMaskSG::cClippingMaskSG(std::uint32_t layerId_, std::uint32_t parentId_, const Layer* layer_,
                                 cBaseNodeSG::ptr_t base_, std::vector<cBaseNodeSG::ptr_t> clipped_)
    : cBaseNodeSG(kClipping, layerId_, parentId_), base(std::move(base_)), clipped(std::move(clipped_)) {
    evaluatedLayer = layer_;
    layer = layer_;
    // The run has a combiner of its own, which Evaluate exchanges with the base's for the final
    // combination.
    combiner = LayerCombiner::ptr_t(new LayerCombiner());
}

cClippingMaskSG::~cClippingMaskSG() = default;

// The run does not offer itself: an id leads to the base or to a clipped node inside it, with the
// base asked first.
cBaseNodeSG* cClippingMaskSG::FindNode(std::uint32_t id) {
    if (base)
        if (cBaseNodeSG* found = base->FindNode(id))
            return found;
    for (const cBaseNodeSG::ptr_t& node : clipped)
        if (cBaseNodeSG* found = node->FindNode(id))
            return found;
    return nullptr;
}

void cClippingMaskSG::CommitLayer() {
    if (base) {
        base->CommitLayer();
        // The run stands for its base layer, so its reference follows the base's, which must have
        // been committed before.
        evaluatedLayer = base->evaluatedLayer;
    }
    for (const cBaseNodeSG::ptr_t& node : clipped)
        node->CommitLayer();
}

void cClippingMaskSG::UpdateLayer(const DocumentData& document) {
    // The base is updated before its two references are copied; the other way round the run would
    // keep pointing at the earlier layers.
    if (base) {
        base->UpdateLayer(document);
        evaluatedLayer = base->evaluatedLayer;
        layer = base->layer;
    }
    for (const cBaseNodeSG::ptr_t& node : clipped)
        node->UpdateLayer(document);
}

// Adds no margin for the run itself; the growth comes from the base and the clipped nodes.
void cClippingMaskSG::GrowForEffects(int level, const IRect& rect, IRect& grown) {
    if (!takesPart)
        return;
    if (base)
        base->GrowForEffects(level, rect, grown);
    for (const cBaseNodeSG::ptr_t& node : clipped)
        node->GrowForEffects(level, rect, grown);
}

void cClippingMaskSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                            cBaseNodeSG* previous, int) {
    cClippingMaskSG* before = previous ? dynamic_cast<cClippingMaskSG*>(previous) : nullptr;
    // Also the way for a predecessor that is not a clipping run, since the cast then gives null:
    // everything starts with new caches.
    if (!before) {
        if (base)
            base->Setup(format, size, profile, nullptr, 0);
        for (const cBaseNodeSG::ptr_t& node : clipped)
            node->Setup(format, size, profile, nullptr, 0);
        InitCaches(format, size, profile);
        return;
    }
    if (before == this) {
        if (base)
            base->Setup(format, size, profile, base.get(), 0);
        for (const cBaseNodeSG::ptr_t& node : clipped)
            node->Setup(format, size, profile, node.get(), 0);
        return;
    }
    // The base is held apart from the clipped list, so it is matched here by hand, under the same
    // rule of equal layer id and kind. A run with a new base layer sets that base up from nothing.
    if (base) {
        cBaseNodeSG* previousBase =
            before->base && before->base->layerId == base->layerId && before->base->kind == base->kind
                ? before->base.get()
                : nullptr;
        base->Setup(format, size, profile, previousBase, 0);
    }
    setupMembers(clipped, &before->clipped, format, size, profile);
    // The planes change hands by swapping, without copying pixels. The earlier run is left with
    // whatever this one held and is not fit for evaluation afterwards.
    outputCache.swap(before->outputCache);
    std::swap(takesPart, before->takesPart);
}

void cClippingMaskSG::Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) {
    resumeIndex = -1;
    if (!base)
        return;
    // The base lands on the run's cleared plane, not on the backdrop: what
    // changed beneath the run is not beneath the base.
    ChannelRegion fromBase;
    base->Refresh(fromBase, parentVisible, first, unchangedBelow);
    changes.unite(fromBase);
    // The run takes part exactly when its base does, whatever the clipped layers say.
    takesPart = base->takesPart;
    ChannelRegion own;
    // What the base has to make again is read from its cache after its Refresh; the clipped nodes
    // are then refreshed with this as the change below them.
    if (base->outputCache.levels() > 0)
        own = base->outputCache.entry(0).stale();
    const bool visible = parentVisible && layerVisible(base->layer.data());
    for (std::size_t i = 0; i < clipped.size(); ++i) {
        bool below = false;
        clipped[i]->Refresh(own, visible, i == 0, &below);
        if (below)
            resumeIndex = std::int32_t(i);
    }
    maskJoinsAlpha(own);
    outputCache.invalidate(own);
    changes.unite(own);
}

void cClippingMaskSG::Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                               const AbortFlag& abort, EvaluationState* state) {
    const int level = int(entry.level());
    // The base's cache must have this level too, because its alpha is read from there further
    // down.
    if (!takesPart || !base || level >= outputCache.levels() || level >= base->outputCache.levels())
        return;
    LevelCache::Entry& own = outputCache.entry(level);
    PixelPlane& plane = own.plane();
    ChannelRegion region = own.stale();
    IntersectRegions(region, request);
    // Clearing and redrawing work on whole pixels, so every cache channel is included wherever any
    // of them is stale.
    region = widened(region, CacheChannels());
    fillData(plane, region, nullptr, plane.pixelFormat());

    IRect bounds;
    base->Evaluate(own, region, first, bounds, abort, state);
    if (abort.load())
        return;
    // Kept before the clipped nodes widen bounds. A clipped layer may reach far past the base, and
    // the run's bounds are cut back to this rect.
    const IRect baseBounds = bounds;

    bool resumed = false;
    const std::size_t start = startIndex(clipped, resumeIndex, level, region, resumed);
    for (std::size_t i = start; i < clipped.size() && !abort.load(); ++i)
        clipped[i]->Evaluate(own, region, i == start && resumed, bounds, abort, state);
    if (abort.load())
        return;

    // The run shows only where its base has coverage.
    const RectRegion alphaRects = region.group(1);
    if (!alphaRects.isEmpty()) {
        DataChannel* alpha = plane.channelForWrite(kChannelAlpha);
        multiply(alpha, alpha, base->outputCache.entry(level).plane().channel(kChannelAlpha), alphaRects);
        bounds = bounds.intersected(baseBounds);
    }
    if (abort.load())
        return;
    own.stale().subtract(region);

    // Taken from the request rather than from the stale region, so that tiles still valid in the
    // cache reach the backdrop as well.
    RectRegion rects = UniteChangeRegions(request);
    rects.intersect(bounds);
    if (!rects.isEmpty() && combiner && combiner->opacity() > 0.0f && !request.mask().isEmpty()) {
        // The run lands in the base layer's mode and opacity.
        std::swap(combiner, base->combiner);
        if (combiner)
            CombineByBands(*combiner, entry.plane(), rects, request.mask(), plane, plane.channel(kChannelAlpha), state);
        // Exchanged back at once, so that base and run each hold their own combiner again when the
        // next Evaluate begins.
        std::swap(combiner, base->combiner);
    }
    if (abort.load())
        return;
    done = done.united(bounds);
}

// --- adjustment node --------------------------------------------------------

namespace {

// Gives null for a missing layer, for a layer of another kind and for an adjustment layer without
// an adjustment; callers need just one test.
const Adjustment* adjustmentOf(const Layer* layer) {
    const AdjustLayer* adjust = dynamic_cast<const AdjustLayer*>(layer);
    return adjust ? adjust->adjustment().get() : nullptr;
}

} // namespace

cAdjustLayerSG::cAdjustLayerSG(std::uint32_t layerId_, std::uint32_t parentId_, const Layer* layer_)
    : cBaseNodeSG(kAdjust, layerId_, parentId_) {
    evaluatedLayer = layer_;
    layer = layer_;
}

cAdjustLayerSG::~cAdjustLayerSG() = default;

void cAdjustLayerSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                           cBaseNodeSG* previous, int indexShift) {
    if (!previous) {
        const Adjustment* a = adjustmentOf(layer.data());
        // Without an alpha of its own the adjustment lands through an opaque
        // Extra channel.
        InitCaches(a && a->ChangesAlpha() ? format : withExtra(format), size, profile);
        // Each level has a plane of its own, so the opaque Extra is filled in on all of them. A
        // format without Extra has it on no level, and the loop ends at once.
        for (int l = 0; l < outputCache.levels(); ++l) {
            LevelCache::Entry& e = outputCache.entry(l);
            DataChannel* extra = e.plane().channelForWrite(kChannelExtra);
            if (!extra)
                break;
            const bool known = DataStorage::Kit::withType(extra->type(), [&](auto tag) {
                using Traits = typename decltype(tag)::Traits;
                // Full scale depends on the channel type, so the value is formed inside the
                // dispatch, where the type is known.
                const typename Traits::Type full = static_cast<typename Traits::Type>(Traits::kFullScaleF);
                extra->fill(e.plane().rect(), &full);
            });
            if (!known)
                qCWarning(lcDocument, "cAdjustLayerSG::Setup: no full scale for channel type %d", int(extra->type()));
            // This constant is valid from the start and is not derived from the image below.
            // Evaluate leaves Extra out of its region for the same reason, or copying the backdrop
            // would overwrite it.
            e.stale().clear(ChannelSet(kExtraBit));
        }
        return;
    }
    if (previous != this)
        TakeCaches(*previous);
    // Moved in its list, the node sees another image below it: the whole
    // output is dirty, also when the mask changed as well.
    const int answer = CompareLayers(*previous, indexShift != 0);
    if (indexShift != 0) {
        MarkAllDirty();
    } else if (answer == 0) {
        // Set up against itself, the node finds its former layer in evaluatedLayer; against
        // another node, the former layer is that node's current one.
        const Layer* before = previous == this ? evaluatedLayer.data() : previous->layer.data();
        const Adjustment* now = adjustmentOf(layer.data());
        const Adjustment* then = adjustmentOf(before);
        // The same object needs no comparison. Two different objects are compared by their
        // settings, and an adjustment on one side alone counts as a change.
        if (now != then && !(now && then && now->SameAs(*then, layer.data(), before)))
            MarkAllDirty();
    }
}

void cAdjustLayerSG::TakeCaches(cBaseNodeSG& other) {
    cBaseNodeSG::TakeCaches(other);
    // The working planes and the adjustment's states belong together with the output cache, so
    // they move along with it, but just between two adjustment nodes.
    if (cAdjustLayerSG* o = dynamic_cast<cAdjustLayerSG*>(&other)) {
        adjustCache.swap(o->adjustCache);
        for (int i = 0; i < 3; ++i)
            states[i].swap(o->states[i]);
    }
}

void cAdjustLayerSG::Refresh(ChannelRegion& changes, bool parentVisible, bool, bool*) {
    const AdjustLayer* adjust = dynamic_cast<const AdjustLayer*>(layer.data());
    adjustment = adjust ? adjust->adjustment() : Adjustment::ptr_t();
    takeBlendSettings(*this);

    // What changed below is stale here too.
    ChannelRegion own = changes;
    UpdateMask(dirty);
    // The adjustment has no extent of its own. It counts as covering the whole output while
    // CollectChanges runs and is set back to an empty rect after that.
    contentRect = LevelRect();
    own.unite(dirty);
    dirty = ChannelRegion();
    if (!own.isEmpty() && adjustment && outputCache.levels() > 0) {
        const PixelPlane& plane = outputCache.entry(0).plane();
        const ChannelSet mine = CacheChannels();
        // OutputFormat changes its arguments in place, so the node's own channels stay in mine for
        // the comparison that follows.
        ChannelSet asked = mine;
        int type = plane.colorChannelType();
        CMM::cProfile::ptr_t profile = plane.profile();
        adjustment->OutputFormat(asked, type, profile);
        // In these cases the channels cannot be remade one by one. A tile where just Alpha changed
        // then becomes stale in all colours as well, and in Alpha itself if the adjustment writes
        // it.
        if (adjustment->NeedsWholeInput() || asked != mine || !own.group(1).isEmpty()) {
            std::uint32_t mask = mine.mask() & kColorChannelsMask;
            if (adjustment->ChangesAlpha())
                mask |= kAlphaBit;
            own.unite(MakeChannelRegion(ChannelSet(mask), UniteChangeRegions(own)));
        }
    }
    CollectChanges(changes, own, parentVisible);
    contentRect = IRect();
}

void cAdjustLayerSG::Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool, IRect& done,
                              const AbortFlag& abort, EvaluationState* state) {
    const int level = int(entry.level());
    if (!takesPart || !adjustment || level >= outputCache.levels())
        return;
    LevelCache::Entry& own = outputCache.entry(level);
    PixelPlane& plane = own.plane();
    PixelPlane& backdrop = entry.plane();
    const IRect maskAtL = LevelCache::scaledToLevel(maskRect, level);
    const bool masked = maskChannel && !maskAtL.isEmpty();

    // With a mask, nothing outside its rect is computed or combined. An empty mask rect makes
    // limit empty, and the backdrop stays as it is.
    ChannelRegion limit = request;
    if (maskChannel)
        limit.intersect(maskAtL);
    ChannelRegion region = own.stale();
    IntersectRegions(region, limit);
    region.clear(ChannelSet(kExtraBit));

    if (!region.isEmpty()) {
        const RectRegion alphaRects = region.group(1);
        bool alphaTaken = false;
        // Under a mask the plane's Alpha is the product of the backdrop's alpha and the mask,
        // written directly. Alpha then leaves the region so that copying the backdrop does not
        // overwrite the product.
        if (!alphaRects.isEmpty() && masked) {
            const DataChannel* mask = maskAtLevel(maskCache, level, alphaRects);
            multiply(plane.channelForWrite(kChannelAlpha), backdrop.channel(kChannelAlpha), mask, alphaRects);
            region.clear(ChannelSet(kAlphaBit));
            alphaTaken = true;
        }
        copyData(plane, region, backdrop, IPoint());
        if (combiner && combiner->mode() == LayerCombiner::kDissolve && !alphaRects.isEmpty()) {
            DataChannel* alpha = plane.channelForWrite(kChannelAlpha);
            const BaseDataProcessing::ptr_t op = createDataProcessing_alpha_dissolve(alpha->type(), alpha->type(), 0);
            if (op) {
                op->setOpacity(combiner->opacity());
                ProcessingTarget target{alpha, alphaRects};
                applyProcessing(*op, target, ProcessingSource{alpha, IPoint()}, nullptr);
            }
        }
        if (blendIf)
            WeightByBands(*blendIf, plane, region.colorRects(), backdrop, state);
        // Alpha comes back into the region before the adjustment runs, and so that it is also
        // subtracted from the stale rects at the end.
        if (alphaTaken)
            SetChannelRects(region, kChannelAlpha, alphaRects);
        if (abort.load())
            return;

        const ChannelSet mine = plane.channelMask(ChannelSet(kStandardChannelsMask & ~kExtraBit));
        ChannelSet asked = mine;
        int type = plane.colorChannelType();
        CMM::cProfile::ptr_t profile = backdrop.profile();
        adjustment->OutputFormat(asked, type, profile);
        // The adjustment can work in place when it accepts the plane's channels, type and profile.
        // The separate working planes are not needed then and are released.
        if (asked == mine && type == plane.colorChannelType() && profile == backdrop.profile()) {
            adjustCache.clear();
            adjustment->Apply(plane, plane, region, level, nullptr, states[0]);
        } else {
            const PixelFormat format(asked, type);
            const QSize size = outputCache.entry(0).plane().size();
            // A nonzero answer means that the working cache does not serve for this format, size
            // and profile, and it is created anew.
            if (EnsureCache(adjustCache, format, size, profile) != 0)
                adjustCache.init(size, format, profile, kCacheBaseSize);
            if (level >= adjustCache.levels())
                return;
            PixelPlane& work = adjustCache.entry(level).plane();
            // With the same channel ids, the rects of each channel hold for both planes and a copy
            // there and back will do. With other channels they have no counterpart, so the plane
            // is converted over the union of all rects, adjusted in full and converted back.
            if (asked == mine) {
                copyData(work, region, plane, IPoint());
                adjustment->Apply(work, work, region, level, nullptr, states[0]);
                copyData(plane, region, work, IPoint());
            } else {
                const RectRegion rects = UniteChangeRegions(region);
                convertData(work, plane, rects, IPoint());
                adjustment->Apply(work, work, MakeChannelRegion(asked, rects), level, nullptr, states[0]);
                convertData(plane, work, rects, IPoint());
            }
        }
        if (abort.load())
            return;
        own.stale().subtract(region);
    }

    // The adjusted pixels land only where something below has been drawn.
    RectRegion rects = UniteChangeRegions(limit);
    // Inside an isolated group where nothing has been drawn yet, done is empty and the adjustment
    // leaves no trace. The node does not extend done itself.
    rects.intersect(done);
    if (rects.isEmpty() || !combiner)
        return;
    const bool ownAlpha = adjustment->ChangesAlpha();
    std::uint32_t mask = channels & request.mask().mask();
    // An adjustment that leaves alpha alone must not write it: a request for colours and Alpha is
    // reduced to the colours, and the backdrop keeps its coverage.
    if (!ownAlpha)
        mask &= ~kAlphaBit;
    if (combiner->opacity() <= 0.0f || mask == 0)
        return;
    // The plane's Alpha is the weight when the adjustment makes its own or a mask was multiplied
    // in. Otherwise the opaque Extra filled by Setup is used, so the adjusted colours land at the
    // combiner's opacity without being weakened by the backdrop's coverage.
    const DataChannel* sourceAlpha = ownAlpha || masked ? plane.channel(kChannelAlpha) : plane.channel(kChannelExtra);
    CombineByBands(*combiner, backdrop, rects, ChannelSet(mask), plane, sourceAlpha, state);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
