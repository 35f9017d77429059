/*
 * Brings a layer's cached plane up to date and combines it onto the composite beneath it, and for
 * the anchor keeps a snapshot of that composite. Setup runs first: it creates the caches or takes
 * over those of a previous node, and notes in dirty what has to be computed again. Refresh then
 * fixes what Evaluate will use and merges the node's own changes with those reported from below.
 * Evaluate works at one pyramid level, recomputes only where the stale and requested regions meet,
 * and writes into an entry shared by the whole stack, so the nodes have to run bottom first.
 */
#include "scenegraph/SceneGraphContent.h"

#include "document/DocLogging.h"
#include "scenegraph/SceneGraphBands.h"
#include "scenegraph/SceneGraphGroupNodes.h"
#include "pixel/PlaneCopy.h"
#include "processing/AlphaDissolveProcessing.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"

namespace Zelvo {
namespace Document {
namespace Detail {

using namespace DataStorage;

namespace {

// Ids 1 to 16 without Extra.
constexpr std::uint32_t kOutputIds = kStandardChannelsMask & ~cBaseNodeSG::kExtraBit;

bool aborted(const AbortFlag& abort) {
    return abort.load() != 0;
}

// The type an added Extra channel takes: the format's common one, else that
// of its first channel.
ChannelType typeOfFormat(const PixelFormat& format) {
    if (format.commonPixelType() != 0 || format.isEmpty())
        return format.commonPixelType();
    return format.pixelType(0);
}

// Whether some group-1 record of the layer asks for the Extra channel.
bool recordsWantExtra(const Layer* layer) {
    if (layer)
        for (const LayerEffect::ptr_t& e : layer->effects())
            if (e && e->group() == 1 && e->wantsExtraChannel())
                return true;
    return false;
}

// The part of region whose channels the plane holds.
ChannelRegion restrictedTo(const ChannelRegion& region, const PixelPlane& plane) {
    ChannelRegion out = region;
    // Setup can add Extra to the output cache alone, so a stale region may name a channel the
    // content plane lacks. Such channels are dropped here before the content is asked to refresh
    // them.
    const std::uint32_t missing = region.mask().mask() & ~plane.channelMask(ChannelSet(kStandardChannelsMask)).mask();
    if (missing)
        out.clear(ChannelSet(missing));
    return out;
}

// A level-L rect brought back to level 0.
IRect scaledBack(const IRect& rect, int level) {
    if (level <= 0 || rect.isEmpty())
        return rect;
    // At level 2 the rect (3, 1, 5, 4) becomes (12, 4, 20, 16). The result covers whole level-0
    // blocks and can reach past the image edge, so the caller clips it.
    return IRect(rect.left << level, rect.top << level, rect.right << level, rect.bottom << level);
}

// The own alpha over rects becomes alpha x factor.
void multiplyAlpha(DataChannel& alpha, const RectRegion& rects, const DataChannel& source, const DataChannel& factor) {
    // The product is taken from source and not from what alpha held before, so computing the same
    // rect twice does not apply the factor twice.
    const BaseDataProcessing::ptr_t mul = createDataProcessing_mul(alpha.type(), source.type(), factor.type());
    if (!mul)
        return;
    ProcessingTarget target{&alpha, rects};
    applyProcessing(*mul, target, ProcessingSource{&source, IPoint()}, ProcessingSource{&factor, IPoint()}, nullptr);
}

} // namespace

// --- content nodes --------------------------------------------------------

cBaseRasterLayerSG::cBaseRasterLayerSG(std::uint32_t kind_, std::uint32_t layerId_, std::uint32_t parentId_,
                                       const Layer* layer_)
    : cBaseNodeSG(kind_, layerId_, parentId_) {
    // Both start out as the same layer. They can differ once the node is set up against itself,
    // and FindContentChanges then compares the two.
    evaluatedLayer = layer_;
    layer = layer_;
}

// Asks the effect nodes, where recordsWantExtra asks the layer's records. The cache may therefore
// hold an Extra channel that Evaluate leaves alone because the effects wanting it are disabled.
bool cBaseRasterLayerSG::UsesExtraChannel() const {
    for (const cEffectNodeSG::ptr_t& n : effects[1])
        if (n->extraChannel && !n->disabled)
            return true;
    return false;
}

void cBaseRasterLayerSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                               cBaseNodeSG* previous, int) {
    SyncEffects(format, size, profile, previous);
    const Layer* l = layer.data();
    const bool wantExtra = recordsWantExtra(l);
    if (!previous) {
        PixelFormat withExtra = format;
        if (wantExtra && !format.channelMask().contains(kChannelExtra))
            withExtra.append(kChannelExtra, typeOfFormat(format));
        InitCaches(withExtra, size, profile);
        return;
    }
    // A node set up against itself already owns its caches; only another node's have to be taken
    // over.
    if (previous != this)
        TakeCaches(*previous);
    FindContentChanges(*previous);

    if (l && l->combiner() && outputCache.levels() > 0) {
        const bool hasExtra = outputCache.entry(0).plane().hasChannel(kChannelExtra);
        // Whether Extra exists decides how Evaluate builds Alpha, so a change in either direction
        // invalidates the cached channels. The cache itself is kept and just this one channel is
        // added or removed.
        if (wantExtra != hasExtra) {
            invalidMask[kInvalidAll] = CacheChannels().mask();
            if (wantExtra)
                outputCache.addChannel(kChannelExtra, typeOfFormat(format));
            else
                outputCache.removeChannel(kChannelExtra);
        }
    }
}

// Compares the pixels of the old and new layer by tiles, so that a small edit marks only the tiles
// it touched instead of the whole layer.
void cBaseRasterLayerSG::FindContentChanges(cBaseNodeSG& previous) {
    if (CompareLayers(previous, false) != 0)
        return;
    const Layer* now = layer.data();
    // When the node is its own predecessor, its layer field already names the new layer; the old
    // one is then found in evaluatedLayer.
    const Layer* before = &previous == this ? evaluatedLayer.data() : previous.layer.data();
    if (!now || !before)
        return;
    const PixelPlane& pixels = now->GetData();
    const PixelPlane& old = before->GetData();
    if (&pixels == &old)
        return;
    const IRect level = LevelRect();
    const IPoint at = now->position();
    for (ChannelId id = 1; id <= 30; ++id) {
        const DataChannel* c1 = pixels.channel(id);
        if (!c1)
            continue;
        RectRegion diff;
        // A channel the old layer did not have has nothing to be compared with and counts as
        // changed over its full size.
        if (const DataChannel* c0 = old.channel(id))
            c1->diffTiles(*c0, diff);
        else
            diff.add(IRect(0, 0, c1->width(), c1->height()));
        // The differences are in the layer's own coordinates and must be moved before they are
        // clipped. With the layer at (-16, 100), a changed rect (0, 0, 64, 64) becomes (-16, 100,
        // 48, 164), and clipping leaves (0, 100, 48, 164).
        if (at.x != 0 || at.y != 0)
            OffsetRects(diff, at);
        diff.intersect(level);
        AddRectsToChannel(dirty, id, diff);
    }
}

// On entry changes describes what lies beneath; on return it also carries this layer's part for
// the nodes above. Own changes are gathered apart and joined last, because the blend-if step has
// to see the changes from below alone.
void cBaseRasterLayerSG::Refresh(ChannelRegion& changes, bool parentVisible, bool, bool* unchangedBelow) {
    if (unchangedBelow)
        *unchangedBelow = false;
    const Layer* l = layer.data();
    combiner = l ? l->combiner() : LayerCombiner::ptr_t();
    // A filter that weights nothing is stored as null, which lets Evaluate skip the blend-if step.
    blendIf = l && !IsIdentityFilter(l->combinerFilter().get()) ? l->combinerFilter() : LayerCombinerFilter::ptr_t();
    // Without a layer the mask is 0, so no channel is left to combine and Evaluate adds no pixels
    // of its own plane to the backdrop.
    const std::uint32_t mask = l ? l->channelMask() : 0;
    channels = mask & ~kMaskBit;
    maskChannel = (mask & kMaskBit) ? 1 : 0;
    ChannelRegion own;
    UpdateMask(own);
    UpdateContent(l ? l->GetData() : Layer::emptyPlane(), own);
    // The ranges multiply the alpha in place: where only colours changed, the
    // alpha is taken from the content again before it is weighted.
    if (blendIf && !own.colorRects().isEmpty() && CacheChannels().contains(kChannelAlpha))
        own.add(ChannelSet(kAlphaBit), own.colorRects());
    // changes holds, so far, what changed beneath this layer.
    WeighAgainWhereBelowChanged(changes, contentRect, own);
    CollectChanges(changes, own, parentVisible);
}

void cBaseRasterLayerSG::Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool, IRect& done,
                                  const AbortFlag& abort, EvaluationState* state) {
    if (!takesPart || contentCache.levels() == 0)
        return;
    const int level = int(entry.level());
    if (level < 0 || level >= outputCache.levels() || level >= contentCache.levels()) {
        qCWarning(lcDocument, "cBaseRasterLayerSG::Evaluate: level %d is not cached", level);
        return;
    }
    LevelCache::Entry& out = outputCache.entry(level);
    PixelPlane& own = out.plane();
    PlainLevelCache::Entry& content = contentCache.entry(level);

    // 1. What is stale and asked for; the content brought up to date there.
    ChannelRegion stale = out.stale();
    // Only the requested part is handled now; whatever else is stale keeps its mark for a later
    // request.
    IntersectRegions(stale, request);
    content.refresh(restrictedTo(stale, content.plane()));
    IRect bounds = LevelCache::scaledToLevel(contentRect, level);
    // Copied before steps 3 and 4 take channels out of stale: the later steps and the bookkeeping
    // in step 10 still need to know where Alpha was due.
    const RectRegion alphaRects = stale.group(1);
    // The stale marks are removed only in step 10, so leaving before it keeps these rects marked.
    if (aborted(abort))
        return;

    if (!stale.isEmpty()) {
        // 3. The Extra channel stands in for Alpha while a group-1 effect
        // draws through it.
        stale.clear(ChannelSet(kExtraBit));
        // After the swap the name Alpha reaches the plane that was Extra, so steps 4 to 7 write
        // there without knowing of the exchange. The former Alpha waits under the name Extra until
        // step 8 swaps them back.
        const bool exchange = UsesExtraChannel() && own.hasChannel(kChannelExtra) && own.hasChannel(kChannelAlpha);
        if (exchange)
            own.swapChannel(kChannelAlpha, own, kChannelExtra);

        // 4. Alpha through the layer mask.
        const IRect maskAtLevel = LevelCache::scaledToLevel(maskRect, level);
        if (!alphaRects.isEmpty() && !maskAtLevel.isEmpty() && maskChannel && level < maskCache.levels() &&
            own.hasChannel(kChannelAlpha) && content.plane().hasChannel(kChannelAlpha)) {
            // Taken out so that step 5 does not overwrite the masked product with the plain
            // content alpha. Where there is no mask to apply, Alpha stays in stale and step 5
            // copies it.
            stale.clear(ChannelSet(kAlphaBit));
            PlainLevelCache::Entry& maskLevel = maskCache.entry(level);
            maskLevel.refresh(alphaRects, ChannelSet(kMaskBit));
            if (const DataChannel* m = maskLevel.plane().channel(kChannelMask))
                multiplyAlpha(*own.channelForWrite(kChannelAlpha), alphaRects, *content.plane().channel(kChannelAlpha),
                              *m);
            if (aborted(abort))
                return;
            bounds = bounds.intersected(maskAtLevel);
        }

        // 5. The rest of the stale channels as they are.
        copyData(own, stale, content.plane(), IPoint());
        if (aborted(abort))
            return;

        // 6. Dissolve drops pixels by a fixed pattern: seed 0 every pass.
        if (combiner && combiner->mode() == LayerCombiner::kDissolve && !alphaRects.isEmpty() &&
            own.hasChannel(kChannelAlpha)) {
            DataChannel* alpha = own.channelForWrite(kChannelAlpha);
            const BaseDataProcessing::ptr_t dissolve =
                createDataProcessing_alpha_dissolve(alpha->type(), alpha->type(), 0);
            if (dissolve) {
                dissolve->setOpacity(combiner->opacity());
                ProcessingTarget target{alpha, alphaRects};
                applyProcessing(*dissolve, target, ProcessingSource{alpha, IPoint()}, nullptr);
            }
            if (aborted(abort))
                return;
        }

        // 7. Blend-if ranges against the backdrop.
        if (blendIf) {
            // Has to come before step 9: the entry still holds the bare backdrop here, and effects
            // drawn under the layer would change the weights.
            WeightByBands(*blendIf, own, stale.colorRects(), entry.plane(), state);
            if (aborted(abort))
                return;
        }

        // 8. The weighted alpha now lies in Extra; Alpha takes it as well.
        if (exchange) {
            own.swapChannel(kChannelAlpha, own, kChannelExtra);
            own.channelForWrite(kChannelAlpha)->copyRectsFrom(alphaRects, *own.channel(kChannelExtra), IPoint());
        }
    }

    // 9. Effects drawn under and with the layer.
    ApplyEffects(0, 1, entry, request, out, abort, state);
    if (aborted(abort))
        return;

    // 10. What was computed leaves the stale region.
    if (!stale.mask().contains(kChannelAlpha)) {
        // Step 4 may have removed Alpha from stale although it was computed. Without putting it
        // back, a masked alpha would stay marked and be computed again with each request.
        stale.group(1) = alphaRects;
        if (alphaRects.isEmpty())
            stale.clear(ChannelSet(kAlphaBit));
        else
            stale.setMask(ChannelSet(stale.mask().mask() | kAlphaBit));
    }
    // Margin rects are removed from what counts as finished, so they remain stale in the cache and
    // are computed again later.
    for (const IRect& r : effectMargin)
        stale.subtract(ChannelSet(kStandardChannelsMask), r);
    effectMargin.clear();
    out.stale().subtract(stale);

    // 11. The own plane onto the backdrop.
    RectRegion rects = UniteChangeRegions(request);
    // The rects come from the request and not from stale: even an unchanged layer must be combined
    // again where the backdrop beneath it was rebuilt.
    rects.intersect(bounds);
    const ChannelSet combined(channels & request.mask().mask());
    if (!rects.isEmpty() && combiner && combiner->opacity() > 0.0f && !combined.isEmpty())
        CombineByBands(*combiner, entry.plane(), rects, combined, own, own.channel(kChannelAlpha), state);
    if (aborted(abort))
        return;

    // 12. Effects drawn over the layer.
    ApplyEffects(2, 2, entry, request, out, abort, state);
    if (aborted(abort))
        return;
    // Extends the area covered so far by this layer's part. An anchor further up reads it to learn
    // the extent of what lies below.
    if (!bounds.isEmpty())
        done = done.isEmpty() ? bounds : done.united(bounds);
}

// --- anchor ---------------------------------------------------------------

void cAnchorBgrSG::Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                         cBaseNodeSG* previous, int indexShift) {
    if (!previous) {
        InitCaches(format, size, profile);
        return;
    }
    if (previous != this)
        TakeCaches(*previous);
    // Moved in its list: what lies below is another stack now.
    if (indexShift != 0) {
        // The region set next spans the full level for all output channels, so anything noted
        // earlier is contained in it.
        dirty = ChannelRegion();
        dirty.set(ChannelSet(CacheChannels().mask() & kOutputIds), LevelRect());
    }
}

void cAnchorBgrSG::TakeCaches(cBaseNodeSG& other) {
    outputCache.swap(other.outputCache);
    dirty.swap(other.dirty);
    std::swap(takesPart, other.takesPart);
    std::swap(contentRect, other.contentRect);
    // Only another anchor has a restore mark; from a node of a different kind just the common
    // state is taken.
    if (auto* anchor = dynamic_cast<cAnchorBgrSG*>(&other))
        std::swap(restore, anchor->restore);
}

void cAnchorBgrSG::Refresh(ChannelRegion& changes, bool enabled, bool, bool* unchangedBelow) {
    // Cleared at each refresh, so permission to reuse the snapshot has to be earned anew.
    restore = false;
    if (unchangedBelow)
        *unchangedBelow = false;
    if (std::uint8_t(enabled) != takesPart) {
        takesPart = enabled ? 1 : 0;
        if (!enabled) {
            // Switched off: the snapshot misses what changes from now on.
            if (!changes.isEmpty())
                outputCache.invalidate(changes);
            return;
        }
    } else if (!takesPart) {
        return;
    }
    if (!dirty.isEmpty()) {
        // The anchor's own dirty region joins changes before the invalidation below, so both the
        // snapshot and the nodes above treat it as stale.
        changes.unite(dirty);
        dirty = ChannelRegion();
    } else if (changes.isEmpty()) {
        restore = true;
        if (unchangedBelow)
            *unchangedBelow = true;
    }
    if (!changes.isEmpty())
        outputCache.invalidate(changes);
}

void cAnchorBgrSG::Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                            const AbortFlag&, EvaluationState*) {
    if (!takesPart)
        return;
    const int level = int(entry.level());
    if (level < 0 || level >= outputCache.levels()) {
        qCWarning(lcDocument, "cAnchorBgrSG::Evaluate: level %d is not cached", level);
        return;
    }
    LevelCache::Entry& out = outputCache.entry(level);
    // The snapshot may only replace the entry's pixels when this node is the first to run; later,
    // the entry already holds the work of the nodes beneath.
    if (restore && first) {
        // Reports the extent recorded when the snapshot was taken, as if the nodes beneath had
        // run.
        done = LevelCache::scaledToLevel(contentRect, level);
        copyData(entry.plane(), request, out.plane(), IPoint());
        return;
    }
    // Kept at level 0 so that a restore at another level can scale it. A right edge of 51 at level
    // 1 becomes 102 and is cut to 101 in an image 101 wide.
    contentRect = scaledBack(done, level).intersected(LevelRect());
    ChannelRegion stale = out.stale();
    IntersectRegions(stale, request);
    // Rects stale in any one channel are copied for all standard channels of the snapshot, which
    // keeps its channels in step with each other there.
    const RectRegion rects = UniteChangeRegions(stale);
    if (!rects.isEmpty())
        copyData(out.plane(), rects, entry.plane(), out.plane().channelMask(ChannelSet(kStandardChannelsMask)),
                 IPoint());
    out.stale().subtract(stale);
}

} // namespace Detail
} // namespace Document
} // namespace Zelvo
