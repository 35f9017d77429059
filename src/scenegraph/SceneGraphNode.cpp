/*
 * Keeps the cached pixels of one scene-graph node in step with its layer and works out which areas
 * must be drawn again. Differences between two layer states are collected in dirty (areas whose
 * pixels changed) and invalidMask (channels whose combining or effects changed). UpdateMask and
 * UpdateContent use up dirty while copying pixels into their caches; CollectChanges then uses up
 * invalidMask, marks outputCache stale and reports the changed areas to the caller. GrowForEffects
 * and ApplyEffects work from those stale areas and share effectMargin, which CollectChanges
 * empties and GrowForEffects fills before any effect is applied. LevelRect and CacheChannels read
 * level 0 of outputCache, so both are empty until InitCaches or TakeCaches has supplied levels.
 */
#include "scenegraph/SceneGraphNode.h"

#include "document/DocumentData.h"
#include "pixel/ColorTransfer.h"
#include "pixel/PlaneCopy.h"

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Detail {

using namespace DataStorage;

namespace {

// Ids 1 to 16 without Extra.
constexpr std::uint32_t kCacheIds = kStandardChannelsMask & ~cBaseNodeSG::kExtraBit;

// The record a node looks up when the layer has none with its id.
class EmptyEffect final : public LayerEffect {
public:
    int group() const override { return 0; }
};

// The static holds a reference of its own, so a node that takes this record and later drops it
// cannot destroy it.
const LayerEffect::ptr_t& emptyEffect() {
    static const LayerEffect::ptr_t none(new EmptyEffect());
    return none;
}

// The pointers are borrowed from the layer and last only as long as it keeps its effects. Layer
// order is kept, because SyncEffects compares the lists position by position. A null layer gives
// an empty list.
std::vector<const LayerEffect*> recordsOf(const Layer* layer, int group) {
    std::vector<const LayerEffect*> out;
    if (layer)
        for (const LayerEffect::ptr_t& e : layer->effects())
            if (e && e->group() == group)
                out.push_back(e.get());
    return out;
}

// An identity filter is returned as null, so swapping no filter for an identity one does not count
// as a change in CompareLayers. The layer must not be null.
LayerCombinerFilter::ptr_t effectiveFilter(const Layer* layer) {
    const LayerCombinerFilter::ptr_t& f = layer->combinerFilter();
    return IsIdentityFilter(f.get()) ? LayerCombinerFilter::ptr_t() : f;
}

// Holds for negative offsets too: -128 % 64 is 0, while -130 % 64 is -2 and fails.
bool isTileAligned(const IPoint& p) {
    return p.x % 64 == 0 && p.y % 64 == 0;
}

// Each level halves the scale: level 3 gives 1 / 8 = 0.125. Level 0 and negative levels give 1.
float scaleOfLevel(int level) {
    return level <= 0 ? 1.0f : 1.0f / float(1 << level);
}

// Pairs each rectangle of one list with each of the other, so the result is empty as soon as
// either list is.
RectRegion intersectLists(const RectRegion& a, const RectRegion& b) {
    RectRegion out;
    for (const IRect& r : a)
        for (const IRect& s : b) {
            const IRect i = r.intersected(s);
            if (!i.isEmpty())
                out.add(i);
        }
    return out;
}

} // namespace

// --- region helpers -------------------------------------------------------

void OffsetRects(RectRegion& rects, const IPoint& offset) {
    RectRegion moved;
    for (const IRect& r : rects)
        moved.add(r.translated(offset.x, offset.y));
    rects = moved;
}

void AddRectsToChannel(ChannelRegion& region, ChannelId id, const RectRegion& rects) {
    if (id < 1 || id > kChannelExtra || rects.isEmpty())
        return;
    region.add(ChannelSet::of(id), rects);
}

void UniteRects(RectRegion& into, const RectRegion& other) {
    for (const IRect& r : other)
        into.add(r);
}

RectRegion UnionOfChannels(const ChannelRegion& region, ChannelSet mask) {
    RectRegion out;
    // Group 0 is shared by all colour channels, so one colour bit in mask is enough to bring in
    // its rectangles. From group 1 on, each group belongs to one channel, starting with alpha.
    if (mask.mask() & kColorChannelsMask)
        UniteRects(out, region.group(0));
    for (int g = 1; g < ChannelRegion::kGroups; ++g)
        if (mask.contains(ChannelId(kChannelAlpha + g - 1)))
            UniteRects(out, region.group(g));
    return out;
}

IRect ClipRect(const IRect& rect, const IRect& clip) {
    return rect.intersected(clip);
}

bool SubtractRects(ChannelRegion& region, ChannelSet mask, const RectRegion& rects) {
    bool changed = false;
    for (const IRect& r : rects)
        changed = region.subtract(mask, r) || changed;
    return changed;
}

bool SubtractRegion(ChannelRegion& region, const ChannelRegion& other) {
    return region.subtract(other);
}

const CMM::cProfile::ptr_t& ProfileOfCache(const LevelCache& cache) {
    // The result is a reference, so a cache without levels needs a null profile that outlives the
    // call.
    static const CMM::cProfile::ptr_t none;
    return cache.levels() > 0 ? cache.entry(0).plane().profile() : none;
}

bool IsIdentityFilter(const LayerCombinerFilter* filter) {
    return !filter || filter->isIdentity();
}

bool TestsUnderlying(const LayerCombinerFilter* filter) {
    return filter && !isIdentityRange(orderedRange(filter->underlyingLayer()));
}

// --- node -----------------------------------------------------------------

cBaseNodeSG::cBaseNodeSG(std::uint32_t kind_, std::uint32_t layerId_, std::uint32_t parentId_)
    : kind(kind_), parentId(parentId_), layerId(layerId_) {}

cBaseNodeSG::~cBaseNodeSG() = default;

cBaseNodeSG* cBaseNodeSG::FindNode(std::uint32_t id) {
    // A node whose layer is gone is not found, even when its id matches.
    return id == layerId && layer ? this : nullptr;
}

bool cBaseNodeSG::AddDirtyRect(ChannelSet mask, const IRect& rect) {
    return dirty.add(mask, rect);
}

bool cBaseNodeSG::AddDirtyRects(ChannelSet mask, const RectRegion& rects) {
    return dirty.add(mask, rects);
}

void cBaseNodeSG::Invalidate(ChannelSet mask, int level) {
    // Picks the slot by how much has to be redone; a level that is neither content nor recombine
    // lands in the slot for everything. Bits add up over several calls until CollectChanges uses
    // them.
    const int index = level == kLevelContent     ? kInvalidContent
                      : level == kLevelRecombine ? kInvalidRecombine
                                                 : kInvalidAll;
    invalidMask[index] |= mask.mask();
}

void cBaseNodeSG::CommitLayer() {
    if (evaluatedLayer.data() != layer.data())
        evaluatedLayer = layer;
}

void cBaseNodeSG::UpdateLayer(const DocumentData& document) {
    // The old layer has to be saved before the lookup replaces it: CompareLayers, when given this
    // same node, compares layer with evaluatedLayer.
    evaluatedLayer = layer;
    layer = document.FindLayer(layerId).get();
}

IRect cBaseNodeSG::LevelRect() const {
    return outputCache.levels() > 0 ? outputCache.entry(0).plane().rect() : IRect();
}

void cBaseNodeSG::InitCaches(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile) {
    // With both references equal, a comparison of the node with itself finds no difference. The
    // first fill is driven by dirty instead, which is set to the whole level below.
    evaluatedLayer = layer;
    outputCache.init(size, format, profile, kCacheBaseSize);
    dirty = ChannelRegion();
    // Must follow the init above, since the channels and the level rectangle are read from the new
    // planes. The mask is not among the cache channels by necessity, so its bit is added whenever
    // the layer has one.
    std::uint32_t mask = CacheChannels().mask();
    if (layer && layer->mask())
        mask |= kMaskBit;
    dirty.set(ChannelSet(mask), LevelRect());
    invalidMask[0] = invalidMask[1] = invalidMask[2] = 0;
}

ChannelSet cBaseNodeSG::CacheChannels() const {
    if (outputCache.levels() == 0)
        return ChannelSet();
    return outputCache.entry(0).plane().channelMask(ChannelSet(kCacheIds));
}

void cBaseNodeSG::MarkAllDirty() {
    // A pending mask change has its own rectangles in dirty. Adding keeps them, while set would
    // throw them away; with no mask change pending, the old rectangles can simply be replaced.
    if (dirty.mask().contains(kChannelMask))
        dirty.add(CacheChannels(), LevelRect());
    else
        dirty.set(CacheChannels(), LevelRect());
}

// Finds what differs between this node's layer and an earlier state, and notes it in dirty and
// invalidMask. Returns -1 when nothing relevant differs, and 1 when there was no earlier state to
// compare or, with maskOnly, when the mask changed. 0 means the full comparison ran; what it found
// is then only in the two fields, not in the result.
int cBaseNodeSG::CompareLayers(const cBaseNodeSG& other, bool maskOnly) {
    const Layer* l1 = layer.data();
    // Given itself, the node is compared with the state it last evaluated; given another node,
    // with that node's current layer.
    const Layer* l0 = &other == this ? evaluatedLayer.data() : other.layer.data();
    if (!other.evaluatedLayer || !other.layer || !l0) {
        if (maskOnly && (!l1 || !l1->mask()))
            return -1;
        std::uint32_t mask = CacheChannels().mask();
        if (l1 && l1->mask())
            mask |= kMaskBit;
        // With nothing to compare against, the whole level becomes dirty, which covers any
        // rectangles collected before.
        dirty = ChannelRegion();
        dirty.set(ChannelSet(mask), LevelRect());
        return 1;
    }
    if (!l1 || l1 == l0)
        return -1;

    // The mask and its placement.
    int result = -1;
    const IRect level = LevelRect();
    const DataChannel* m1 = l1->mask().get();
    const DataChannel* m0 = l0->mask().get();
    const bool samePlace = l1->maskPosition() == l0->maskPosition();
    if (m1 == m0 && samePlace) {
        result = -1;
    } else if (m1 && m0 && samePlace) {
        // Same placement but other pixels: only the differing tiles become dirty. They come in
        // mask coordinates and are moved to the level, so with the mask at x = 64 a tile at 0 to
        // 64 marks 64 to 128.
        RectRegion diff;
        m1->diffTiles(*m0, diff);
        OffsetRects(diff, l1->maskPosition());
        diff.intersect(level);
        if (!diff.isEmpty()) {
            dirty.add(ChannelSet(kMaskBit), diff);
            result = 1;
        }
    } else {
        // A mask that was added, removed or moved can alter pixels anywhere, so no tile comparison
        // is tried.
        if (!level.isEmpty())
            dirty.add(ChannelSet(kMaskBit), level);
        result = 1;
    }
    if (maskOnly)
        return result;

    // A moved layer lands on other pixels everywhere, even when its own data is unchanged.
    if (l1->position() != l0->position())
        MarkAllDirty();

    const LayerCombiner* c1 = l1->combiner().get();
    const LayerCombiner* c0 = l0->combiner().get();
    if (c1 != c0 && !(c1 && c0 && *c1 == *c0)) {
        // A missing combiner counts as mode 0. Switching Pass Through on or off goes into the slot
        // for everything, switching Dissolve on or off into the content slot, and any other
        // combiner change needs only a recombine.
        const std::uint32_t mode1 = c1 ? c1->mode() : 0, mode0 = c0 ? c0->mode() : 0;
        int invalid = kLevelRecombine;
        if ((mode1 == LayerCombiner::kPassThrough) != (mode0 == LayerCombiner::kPassThrough))
            invalid = kLevelPassThrough;
        else if ((mode1 == LayerCombiner::kDissolve) != (mode0 == LayerCombiner::kDissolve))
            invalid = kLevelContent;
        Invalidate(CacheChannels(), invalid);
    } else {
        const LayerCombinerFilter::ptr_t f1 = effectiveFilter(l1), f0 = effectiveFilter(l0);
        if (bool(f1) != bool(f0) || (f1 && *f1 != *f0)) {
            Invalidate(CacheChannels(), kLevelContent);
        } else {
            // The XOR leaves the channels switched on or off between the two states: 0101 against
            // 0110 gives 0011. If the mask bit is among them, all the differing bits go into the
            // content slot instead of the recombine slot.
            const std::uint32_t diff = l1->channelMask() ^ l0->channelMask();
            invalidMask[(diff & kMaskBit) ? kInvalidContent : kInvalidRecombine] |= diff;
        }
    }

    const auto& e1 = l1->effects();
    const auto& e0 = l0->effects();
    // Effects are compared in order, so two different effects that trade places count as a change.
    // Records shared by both states match by pointer without a deeper comparison.
    bool same =
        e1.size() == e0.size() && ((l1->flags() & Layer::kEffectsHidden) == (l0->flags() & Layer::kEffectsHidden));
    for (std::size_t i = 0; same && i < e1.size(); ++i)
        same = e1[i] == e0[i] || (e1[i] && e0[i] && e1[i]->disabled == e0[i]->disabled && e1[i]->equals(*e0[i]));
    if (!same)
        invalidMask[kInvalidAll] = CacheChannels().mask();
    return 0;
}

void cBaseNodeSG::MakeEffectNodes(const Layer* layer_, int group, std::vector<cEffectNodeSG::ptr_t>& list) {
    // The new nodes carry only id and flags. CollectChanges fills in record and applier for the
    // enabled ones, and until then the drawing loops skip them.
    const std::vector<const LayerEffect*> records = recordsOf(layer_, group);
    list.clear();
    for (const LayerEffect* r : records) {
        cEffectNodeSG::ptr_t node(new cEffectNodeSG());
        node->id = r->id();
        node->disabled = r->disabled;
        node->extraChannel = group == 1 && r->wantsExtraChannel() ? 1 : 0;
        list.push_back(node);
    }
}

namespace {

// Fits an effect cache to the graph's format; true when it was built.
bool fitEffectCache(LevelCache& cache, const PixelFormat& format, const QSize& size,
                    const CMM::cProfile::ptr_t& profile) {
    // When only the profile differs, the cache keeps its levels and gets the new profile, and the
    // result is false. Only a rebuilt cache gives true.
    const int fit = cBaseNodeSG::EnsureCache(cache, format, size, profile);
    if (fit == -1)
        cache.setProfile(profile);
    if (fit != 1)
        return false;
    cache.init(size, format, profile, cBaseNodeSG::kCacheBaseSize);
    return true;
}

} // namespace

void cBaseNodeSG::SyncEffects(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                              cBaseNodeSG* previous) {
    const Layer* l1 = layer.data();
    bool changed = false;
    if (!previous) {
        for (int g = 0; g < 3; ++g) {
            std::vector<cEffectNodeSG::ptr_t> list;
            MakeEffectNodes(l1, g, list);
            bool built = false;
            for (cEffectNodeSG::ptr_t& n : list)
                built = fitEffectCache(n->cache, format, size, profile) || built;
            changed = changed || !effects[g].empty() || built;
            effects[g].swap(list);
        }
    } else {
        // Uses the same choice of earlier state as CompareLayers.
        const Layer* l0 = previous == this ? evaluatedLayer.data() : previous->layer.data();
        // The same layer object means the same effects, so the nodes move over whole with their
        // caches and nothing is invalidated.
        if (l0 && l0 == l1) {
            if (previous != this)
                for (int g = 0; g < 3; ++g)
                    effects[g].swap(previous->effects[g]);
            return;
        }
        for (int g = 0; g < 3; ++g) {
            const std::vector<const LayerEffect*> now = recordsOf(l1, g);
            const std::vector<const LayerEffect*> before = recordsOf(l0, g);
            // A group keeps its nodes when ids, order and content all match. A record that is a
            // new object but compares equal still sets changed, so the output is made again
            // although the nodes stay.
            bool keep = now.size() == before.size();
            for (std::size_t k = 0; keep && k < now.size(); ++k) {
                if (now[k]->id() != before[k]->id()) {
                    keep = false;
                } else if (now[k] != before[k]) {
                    if (!now[k]->equals(*before[k]))
                        keep = false;
                    else
                        changed = true;
                }
            }
            if (keep && previous->effects[g].size() == now.size()) {
                if (previous != this)
                    effects[g].swap(previous->effects[g]);
                continue;
            }
            std::vector<cEffectNodeSG::ptr_t> list;
            MakeEffectNodes(l1, g, list);
            std::vector<cEffectNodeSG::ptr_t>& old = previous->effects[g];
            // Each old node can be claimed once, so repeated ids are paired one to one. With old
            // ids 7, 9 and new ids 9, 7, the first new node takes old index 1 and the second takes
            // index 0; both differ in position and set changed.
            std::vector<bool> taken(old.size(), false);
            changed = changed || list.size() != old.size();
            for (std::size_t i = 0; i < list.size(); ++i) {
                std::size_t j = 0;
                while (j < old.size() && (taken[j] || old[j]->id != list[i]->id))
                    ++j;
                cEffectNodeSG& n = *list[i];
                if (j < old.size()) {
                    taken[j] = true;
                    cEffectNodeSG& o = *old[j];
                    n.cache.swap(o.cache);
                    // The new node takes over the old disabled state, not the record's.
                    // CollectChanges compares that state with the record and so notices an effect
                    // that was switched on or off.
                    std::swap(n.disabled, o.disabled);
                    std::swap(n.extraChannel, o.extraChannel);
                    n.record.swap(o.record);
                    n.applier.swap(o.applier);
                    changed = changed || j != i;
                    fitEffectCache(n.cache, format, size, profile);
                } else {
                    fitEffectCache(n.cache, format, size, profile);
                    changed = true;
                }
            }
            effects[g].swap(list);
        }
    }
    if (changed)
        invalidMask[kInvalidAll] = format.channelMask().mask();
}

// Widens grown to the area the enabled effects need around rect, clipped to the plane of this
// level. With grown at 0 to 100, an extent of -10 to 110 and a plane of 0 to 200, grown becomes 0
// to 110.
void cBaseNodeSG::GrowForEffects(int level, const IRect& rect, IRect& grown) {
    if (!takesPart || effectsHidden || level < 0 || level >= outputCache.levels() ||
        outputCache.entry(level).stale().isEmpty())
        return;
    IRect result = grown;
    const float scale = scaleOfLevel(level);
    for (int g = 0; g < 3; ++g)
        for (const cEffectNodeSG::ptr_t& n : effects[g]) {
            if (n->disabled || !n->record)
                continue;
            const IRect e = n->record->extent(scale, rect);
            if (!e.isEmpty())
                result = result.isEmpty() ? e : result.united(e);
        }
    if (!result.isEmpty())
        result = result.intersected(outputCache.entry(level).plane().rect());
    // Has to be taken before grown is overwritten. The added border, 100 to 110 in the example, is
    // what ApplyEffects leaves stale after rendering.
    effectMargin = RectRegion(result);
    effectMargin.subtract(grown);
    grown = result;
}

void cBaseNodeSG::TakeCaches(cBaseNodeSG& other) {
    // Everything is exchanged rather than copied, so the other node ends up with this node's
    // former caches and pending changes. The layer references and the effect lists stay;
    // SyncEffects moves the latter.
    outputCache.swap(other.outputCache);
    std::swap(effectMargin, other.effectMargin);
    dirty.swap(other.dirty);
    for (int i = 0; i < 3; ++i)
        std::swap(invalidMask[i], other.invalidMask[i]);
    std::swap(takesPart, other.takesPart);
    std::swap(effectsHidden, other.effectsHidden);
    maskCache.swap(other.maskCache);
    std::swap(maskRect, other.maskRect);
    contentCache.swap(other.contentCache);
    std::swap(contentRect, other.contentRect);
}

void cBaseNodeSG::UpdateMask(ChannelRegion& changes) {
    if (!dirty.mask().contains(kChannelMask))
        return;
    const IRect level = LevelRect();
    const Layer* l = layer.data();
    if (!l || !l->mask()) {
        // Without a mask the cached one is dropped. The level count is tested before the clear,
        // because only a mask that was really in use makes the alpha of the whole level change.
        dirty.clear(ChannelSet(kMaskBit));
        if (maskCache.levels() > 0 && !level.isEmpty())
            changes.add(ChannelSet(kAlphaBit), level);
        maskCache.clear();
        maskRect = IRect();
        return;
    }
    const DataChannel& mask = *l->mask();
    const PixelFormat::Entry pairs[] = {{kChannelMask, mask.type()}, {PixelFormat::kEndOfList, 0}};
    const QSize size = level.isEmpty() ? QSize() : QSize(level.width(), level.height());
    // A result of 1 means a freshly built cache, so the area recorded for the old one no longer
    // applies.
    if (EnsurePlainCache(maskCache, PixelFormat(pairs), size, CMM::cProfile::ptr_t()) == 1)
        maskRect = IRect();

    const IPoint at = l->maskPosition();
    IRect now = l->GetMaskBounds().translated(at.x, at.y).intersected(level);
    if (now.isEmpty())
        now = IRect(0, 0, 1, 1);

    // What the mask no longer covers goes back to 0.
    RectRegion uncovered(maskRect);
    uncovered.subtract(now);
    PixelPlane& plane = maskCache.entry(0).plane();
    for (const IRect& r : uncovered)
        plane.channelForWrite(kChannelMask)->fill(r, nullptr);
    RectRegion& dirtyMask = dirty.group(2);
    dirtyMask.subtract(uncovered);
    RectRegion changed = dirtyMask;
    UniteRects(changed, uncovered);

    RectRegion copy = dirtyMask;
    copy.intersect(now);
    // When the offset is a multiple of 64 on both axes, the tiles of source and plane line up and
    // the copy can be widened to the tile grid. Widening may reach past the mask, hence the second
    // intersection.
    if (isTileAligned(at)) {
        copy.coarsen(64, false);
        copy.intersect(now);
    }
    if (!copy.isEmpty())
        copyData(plane, copy, mask, kChannelMask, at);

    // dirtyMask refers into dirty, so the group may be cleared only now that copy and changed have
    // been taken from it.
    dirty.clear(ChannelSet(kMaskBit));
    maskCache.invalidate(changed, ChannelSet(kMaskBit), true);
    // The mask acts through the node's transparency, so its changes are reported as alpha changes.
    if (!changed.isEmpty())
        changes.add(ChannelSet(kAlphaBit), changed);
    maskRect = now;
}

void cBaseNodeSG::UpdateContent(const PixelPlane& pixels, ChannelRegion& changes) {
    if (dirty.isEmpty())
        return;
    // With no pixels left, the area formerly covered is reported first, since its channels are
    // read from the plane that the next step discards.
    if (pixels.width() <= 0 || pixels.height() <= 0) {
        if (contentCache.levels() > 0 && !contentRect.isEmpty())
            changes.add(contentCache.entry(0).plane().channelMask(ChannelSet(kStandardChannelsMask)), contentRect);
        contentCache.clear();
        dirty = ChannelRegion();
        contentRect = IRect();
        return;
    }
    const IRect level = LevelRect();
    const QSize size = level.isEmpty() ? QSize() : QSize(level.width(), level.height());
    const PixelFormat format =
        outputCache.levels() > 0 ? outputCache.entry(0).plane().pixelFormat(ChannelSet(kCacheIds)) : PixelFormat();
    if (EnsurePlainCache(contentCache, format, size, ProfileOfCache(outputCache)) == 1)
        contentRect = IRect();

    const Layer* l = layer.data();
    const IPoint at = l ? l->position() : IPoint();
    const IRect bounds = l ? l->GetBounds() : pixels.rect();
    const IRect now = bounds.translated(at.x, at.y).intersected(level);

    // A copy of the pending changes as they were, taken before dirty is trimmed and coarsened for
    // copying, so that only real changes are reported.
    ChannelRegion own = dirty;
    PixelPlane& plane = contentCache.entry(0).plane();
    RectRegion uncovered(contentRect);
    uncovered.subtract(now);
    // Where the content has moved away only alpha is set to 0; the colours there stay as they
    // were. The area is then taken out of the pending alpha so that the copy below leaves it
    // alone.
    if (!uncovered.isEmpty() && plane.hasChannel(kChannelAlpha)) {
        for (const IRect& r : uncovered)
            plane.channelForWrite(kChannelAlpha)->fill(r, nullptr);
        own.add(ChannelSet(kAlphaBit), uncovered);
        dirty.group(1).subtract(uncovered);
        if (dirty.group(1).isEmpty())
            dirty.clear(ChannelSet(kAlphaBit));
    }
    contentRect = now;

    if (!dirty.isEmpty()) {
        if (isTileAligned(at))
            dirty.coarsen(64, false);
        const CMM::cProcessing::ptr_t processing = createColorProcessing(pixels, plane);
        if (!processing) {
            copyData(plane, dirty, pixels, at);
        } else {
            for (const IRect& r : dirty.colorRects()) {
                // Rectangles are in level coordinates and the source is in layer coordinates. With
                // the layer at x = 30, the range 0 to 200 becomes -30 to 170, is clipped to 0 to
                // 170, and is written back from x = 30.
                const IRect src = r.translated(-at.x, -at.y).intersected(pixels.rect());
                if (!src.isEmpty())
                    convertColorData(plane, pixels, *processing, src, IPoint(src.left + at.x, src.top + at.y));
            }
            // Only colours go through the profile conversion; alpha and the other channels are
            // copied unchanged.
            ChannelRegion rest = dirty;
            rest.clear(ChannelSet(kColorChannelsMask));
            copyData(plane, rest, pixels, at);
        }
    }

    dirty = ChannelRegion();
    // The content cache is invalidated before the colours are added below. Its own colours did not
    // change where only alpha did, but the composited colours do, so the callers are told of both.
    contentCache.invalidate(own, true);
    if (!own.group(1).isEmpty())
        own.add(plane.channelMask(ChannelSet(kColorChannelsMask)), own.group(1));
    changes.unite(own);
}

// Turns what is pending into stale areas of outputCache and into changes for the caller, and
// returns the number of enabled effects, or 0 for a hidden node. What lands in own makes this
// node's output stale; what goes only into changes is reported without touching that output.
int cBaseNodeSG::CollectChanges(ChannelRegion& changes, ChannelRegion& own, bool parentVisible) {
    effectMargin.clear();
    const Layer* l = layer.data();
    const bool visible = parentVisible && l && (l->flags() & Layer::kVisible);
    bool changed = false;
    if (std::uint8_t(visible) != takesPart) {
        // The flip alone re-renders nothing: a node shown again reuses its
        // cached output where nothing changed while it was hidden.
        takesPart = visible ? 1 : 0;
        // Showing or hiding affects everything the node covered, so its content area is reported
        // together with the reach of its effects. An effect using the extra channel widens copy
        // itself, so the effects after it start from the wider area.
        ChannelRegion copy = own;
        if (!contentRect.isEmpty())
            copy.add(ChannelSet(kAlphaBit), contentRect);
        if (!effectsHidden) {
            for (int g = 0; g < 3; ++g)
                for (const cEffectNodeSG::ptr_t& n : effects[g]) {
                    if (n->disabled || !n->record)
                        continue;
                    const ChannelRegion widened = copy;
                    n->record->changedRegion(n->extraChannel ? copy : changes, copy.mask(), widened);
                }
        }
        changes.unite(copy);
    }
    if (!takesPart) {
        // A hidden node keeps what changed meanwhile (its pixels, or those
        // beneath it that its ranges test) stale for when it shows again.
        if (!own.isEmpty()) {
            // A mask change makes alpha stale as well, since the mask acts on it.
            if (!own.group(2).isEmpty())
                own.add(ChannelSet(kAlphaBit), own.group(2));
            outputCache.invalidate(own);
        }
        // Leaves before invalidMask is looked at, so those bits wait until the node is shown
        // again.
        return 0;
    }

    // From here on l is not null, because takesPart is set only when there is a layer. Content
    // bits go into own and make the output stale.
    if (invalidMask[kInvalidContent]) {
        if (!contentRect.isEmpty())
            own.add(ChannelSet(invalidMask[kInvalidContent]), contentRect);
        invalidMask[kInvalidContent] = 0;
    }
    if (invalidMask[kInvalidRecombine]) {
        // A recombine leaves the node's cached output valid; only the result of combining it has
        // changed, so the area goes into changes alone.
        if (!contentRect.isEmpty())
            changes.add(ChannelSet(invalidMask[kInvalidRecombine]), contentRect);
        invalidMask[kInvalidRecombine] = 0;
    }

    const std::uint8_t hidden = l && (l->flags() & Layer::kEffectsHidden) ? 1 : 0;
    if (hidden != effectsHidden) {
        effectsHidden = hidden;
        changed = true;
    }
    if (!effectsHidden) {
        for (int g = 0; g < 3; ++g)
            for (const cEffectNodeSG::ptr_t& n : effects[g]) {
                // Records are looked up by id on each pass, since the layer may hold new record
                // objects with the same ids. An id that is no longer found gets the shared empty
                // record.
                const LayerEffect* record = emptyEffect().get();
                for (const LayerEffect::ptr_t& e : l->effects())
                    if (e && e->id() == n->id) {
                        record = e.get();
                        break;
                    }
                if (n->disabled != record->disabled) {
                    n->disabled = record->disabled;
                    changed = true;
                }
                if (!n->disabled) {
                    n->record = const_cast<LayerEffect*>(record);
                    n->applier = record->applier();
                } else if (n->record) {
                    // A disabled effect gives up its record and the areas noted in its cache, and
                    // the test on record keeps this from being repeated on each pass.
                    n->record.reset();
                    n->applier.reset();
                    n->cache.clearRegions();
                }
            }
    }

    if (changed)
        invalidMask[kInvalidAll] = CacheChannels().mask();
    if (invalidMask[kInvalidAll]) {
        // Takes the whole level and not just contentRect, because effects can draw outside the
        // content.
        own.add(ChannelSet(invalidMask[kInvalidAll]), LevelRect());
        invalidMask[kInvalidAll] = 0;
    }

    int enabled = 0;
    if (!effectsHidden) {
        for (int g = 0; g < 3; ++g)
            for (const cEffectNodeSG::ptr_t& n : effects[g]) {
                if (n->disabled)
                    continue;
                ++enabled;
                if (own.isEmpty() || !n->record)
                    continue;
                // Group 1 widens own, so every later effect, including those of group 2, sees the
                // enlarged area; the other groups only widen what is reported to the caller.
                const ChannelRegion copy = own;
                n->cache.invalidate(copy);
                ChannelRegion widened;
                n->record->changedRegion(widened, ChannelSet(channels), copy);
                (g == 1 ? own : changes).unite(widened);
            }
    }

    // Stands after the effect loop so that mask areas added there also reach alpha before the
    // output is marked stale.
    if (!own.group(2).isEmpty())
        own.add(ChannelSet(kAlphaBit), own.group(2));
    outputCache.invalidate(own);
    changes.unite(own);
    return enabled;
}

void cBaseNodeSG::WeighAgainWhereBelowChanged(const ChannelRegion& below, const IRect& area, ChannelRegion& own) const {
    // Matters only when the blend ranges test the layers beneath: a change there then alters this
    // node's own weighting, although its pixels are the same. Only the part inside area counts,
    // and nothing is added when the cache has no alpha.
    if (below.isEmpty() || area.isEmpty() || !TestsUnderlying(blendIf.get()))
        return;
    RectRegion rects = UniteChangeRegions(below);
    rects.intersect(area);
    const std::uint32_t weighted = CacheChannels().mask() & (kColorMask | kAlphaBit);
    if (!rects.isEmpty() && (weighted & kAlphaBit))
        own.add(ChannelSet(weighted), rects);
}

void cBaseNodeSG::ApplyEffects(int firstGroup, int lastGroup, LevelCache::Entry& entry, const ChannelRegion& region,
                               LevelCache::Entry& out, const AbortFlag& abort, EvaluationState* state) {
    if (effectsHidden)
        return;
    // Effects take alpha as input unless an enabled group 1 effect uses the extra channel. That
    // channel then feeds the effects up to and including that one, after which the input goes back
    // to alpha.
    ChannelId target = kChannelAlpha;
    if (firstGroup < 2)
        for (const cEffectNodeSG::ptr_t& n : effects[1])
            if (!n->disabled && n->extraChannel)
                target = kChannelExtra;
    const int level = int(entry.level());
    const float scale = scaleOfLevel(level);
    const RectRegion requested = UnionOfChannels(region, ChannelSet(kStandardChannelsMask));
    for (int g = std::max(firstGroup, 0); g <= std::min(lastGroup, 2) && !abort.load(); ++g) {
        RectRegion work = requested;
        // Group 1 draws into out itself and is limited to where its channels other than alpha and
        // extra are still stale. The other groups draw into entry over the whole request.
        if (g == 1) {
            const ChannelSet others(kStandardChannelsMask & ~(kAlphaBit | kExtraBit));
            work = intersectLists(requested, UnionOfChannels(out.stale(), others));
        }
        if (work.isEmpty())
            continue;
        PixelPlane& targetPlane = g == 1 ? out.plane() : entry.plane();
        for (const cEffectNodeSG::ptr_t& n : effects[g]) {
            if (abort.load())
                break;
            if (n->disabled || !n->record || level >= n->cache.levels())
                continue;
            LevelCache::Entry& fx = n->cache.entry(level);
            // Only the stale part is rendered, while the applier further down covers all of work.
            // With work at 0 to 100 and 60 to 100 stale, 60 to 100 is rendered and 0 to 100
            // applied.
            const RectRegion stale =
                intersectLists(UnionOfChannels(fx.stale(), ChannelSet(kStandardChannelsMask)), work);
            // Without its input channel the effect cannot be drawn: it stays stale.
            const DataChannel* input = out.plane().channel(target);
            if (!input)
                continue;
            if (!stale.isEmpty())
                n->record->render(stale, scale, *input, fx.plane(), abort, state);
            // Leaving here keeps the area stale after an abort, so a half-rendered effect is drawn
            // again in the next pass.
            if (abort.load())
                break;
            RectRegion done = stale;
            // The margin that GrowForEffects added stays stale in the effect cache even though it
            // was just rendered.
            done.subtract(effectMargin);
            for (const IRect& r : done)
                fx.stale().subtract(ChannelSet(kStandardChannelsMask), r);
            if (n->applier)
                n->applier->apply(targetPlane, fx.plane(), work, state);
            if (n->extraChannel)
                target = kChannelAlpha;
        }
    }
}

void cBaseNodeSG::RefreshLevel(PlainLevelCache::Entry& entry, const RectRegion& rects) {
    entry.refresh(rects, entry.plane().channelMask(ChannelSet(kStandardChannelsMask)));
}

// Makes the cache fit and tells how: 0 when it already did, -1 when only the profile was replaced,
// 1 when it was rebuilt. After a 1 the caller must forget any area it had recorded as filled, as
// UpdateMask and UpdateContent do.
int cBaseNodeSG::EnsurePlainCache(PlainLevelCache& cache, const PixelFormat& format, const QSize& size,
                                  const CMM::cProfile::ptr_t& profile) {
    if (cache.levels() == 0) {
        if (size.isEmpty() && format.isEmpty())
            return 0;
    } else {
        const PixelPlane& plane = cache.entry(0).plane();
        if (plane.pixelFormat(ChannelSet(kStandardChannelsMask)) == format && plane.size() == size) {
            if (plane.profile() == profile)
                return 0;
            cache.setProfile(profile);
            return -1;
        }
    }
    cache.init(size, format, profile, kCacheBaseSize);
    return 1;
}

// Gives the same three answers as EnsurePlainCache but changes nothing; the caller has to set the
// profile or rebuild, as fitEffectCache does.
int cBaseNodeSG::EnsureCache(const LevelCache& cache, const PixelFormat& format, const QSize& size,
                             const CMM::cProfile::ptr_t& profile) {
    if (cache.levels() == 0)
        return size.isEmpty() && format.isEmpty() ? 0 : 1;
    const PixelPlane& plane = cache.entry(0).plane();
    if (plane.pixelFormat(ChannelSet(kStandardChannelsMask)) != format || plane.size() != size)
        return 1;
    return plane.profile() == profile ? 0 : -1;
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
