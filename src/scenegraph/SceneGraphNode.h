#pragma once
// The base of the scene-graph nodes: one node per layer that takes part in
// compositing. A node keeps what is expensive to recompute: its result per
// pyramid level (outputCache), the layer's pixels and mask placed in document
// coordinates per level (contentCache, maskCache), the part of the layer that
// changed since the last evaluation (dirty) and which channels must be
// re-rendered or only recombined (invalidMask).
//
// A node never owns its layer: layers are copy-on-write, so an edited layer is
// a new object and a change shows as a different object than the one last
// evaluated. The layer references are QPointers and never keep a layer alive.
//
// Setup, Refresh, Invalidate, AddDirtyRect(s), UpdateLayer and CommitLayer run
// on the interface thread; GrowForEffects, Evaluate and ApplyEffects on the
// scene graph's work thread. The graph never lets the two overlap.

#include "document/Layer.h"
#include "document/LayerCombiner.h"
#include "pixel/ChannelRegion.h"
#include "pixel/LevelCache.h"
#include "pixel/PixelPlane.h"
#include "pixel/PlainLevelCache.h"
#include "base/PixelFormat.h"
#include "base/RectRegion.h"
#include "base/RefCounted.h"

#include <QPointer>
#include <QSize>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace Zelvo {
namespace Document {

class DocumentData;

namespace Detail {

using DataStorage::ChannelRegion;
using DataStorage::ChannelSet;
using DataStorage::LevelCache;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::PlainLevelCache;
using Zelvo::Detail::RectRegion;

// The abort word of a pass: evaluation stops once it is not 0.
using AbortFlag = std::atomic<std::uint32_t>;

// Per-node state of one layer effect.
class cEffectNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<cEffectNodeSG>;

    std::uint32_t id = 0;
    LevelCache cache;
    std::uint8_t disabled = 0;
    std::uint8_t extraChannel = 0;
    LayerEffect::ptr_t record;
    LayerEffectApplier::ptr_t applier;
};

class cBaseNodeSG : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<cBaseNodeSG>;

    enum Kind : std::uint32_t {
        kGroup = 0,
        kAdjust = 1,
        kRaster = 2,
        kText = 3,
        kShapes = 4,
        kTextOnPath = 5,
        kClipping = 6,
        kAnchor = 7,
    };
    // Indexes of invalidMask: the masks of the invalidation levels -1, -2, -3.
    enum InvalidIndex : int { kInvalidAll = 0, kInvalidRecombine = 1, kInvalidContent = 2 };
    // Invalidation levels.
    enum InvalidLevel : int { kLevelAll = -1, kLevelRecombine = -2, kLevelContent = -3, kLevelPassThrough = -4 };

    // The coarsest level of every cache a node builds.
    static constexpr std::int32_t kCacheBaseSize = 512;
    static constexpr std::uint32_t kColorMask = DataStorage::kColorChannelsMask;
    static constexpr std::uint32_t kAlphaBit = 1u << DataStorage::kChannelAlpha;
    static constexpr std::uint32_t kMaskBit = 1u << DataStorage::kChannelMask;
    static constexpr std::uint32_t kExtraBit = 1u << DataStorage::kChannelExtra;

    explicit cBaseNodeSG(std::uint32_t kind = kGroup, std::uint32_t layerId = 0, std::uint32_t parentId = 0);
    ~cBaseNodeSG() override;

    cBaseNodeSG(const cBaseNodeSG&) = delete;
    cBaseNodeSG& operator=(const cBaseNodeSG&) = delete;

    virtual cBaseNodeSG* FindNode(std::uint32_t id);
    virtual bool AddDirtyRect(ChannelSet mask, const IRect& rect);
    virtual bool AddDirtyRects(ChannelSet mask, const RectRegion& rects);
    virtual void Invalidate(ChannelSet mask, int level);
    virtual void CommitLayer();
    virtual void UpdateLayer(const DocumentData& document);
    virtual void Setup(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                       cBaseNodeSG* previous, int indexShift) = 0;
    virtual void Refresh(ChannelRegion& changes, bool parentVisible, bool first, bool* unchangedBelow) = 0;
    virtual void GrowForEffects(int level, const IRect& rect, IRect& grown);
    virtual void TakeCaches(cBaseNodeSG& other);
    virtual void UpdateMask(ChannelRegion& changes);
    virtual void UpdateContent(const PixelPlane& pixels, ChannelRegion& changes);
    virtual void Evaluate(LevelCache::Entry& entry, const ChannelRegion& request, bool first, IRect& done,
                          const AbortFlag& abort, EvaluationState* state) = 0;

    void InitCaches(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile);
    ChannelSet CacheChannels() const;
    void MarkAllDirty();
    // What a layer change costs: -1 nothing changed, 0 or 1 something was
    // recorded in dirty or invalidMask (see the .cpp for the rules).
    int CompareLayers(const cBaseNodeSG& other, bool maskOnly);
    void SyncEffects(const PixelFormat& format, const QSize& size, const CMM::cProfile::ptr_t& profile,
                     cBaseNodeSG* previous);
    static void MakeEffectNodes(const Layer* layer, int group, std::vector<cEffectNodeSG::ptr_t>& list);
    int CollectChanges(ChannelRegion& changes, ChannelRegion& own, bool parentVisible);
    // The weights of an Underlying range follow the pixels beneath the node:
    // with such a range, the rects of below (what changed beneath it) within
    // area join own for the output's colour channels and Alpha, so that they
    // are weighted again. Nothing for ranges that test only the layer itself.
    void WeighAgainWhereBelowChanged(const ChannelRegion& below, const IRect& area, ChannelRegion& own) const;
    void ApplyEffects(int firstGroup, int lastGroup, LevelCache::Entry& entry, const ChannelRegion& region,
                      LevelCache::Entry& out, const AbortFlag& abort, EvaluationState* state);

    static void RefreshLevel(PlainLevelCache::Entry& entry, const RectRegion& rects);
    // 0: the cache already has the format (ids 1 to 16 of level 0), size and
    // profile; -1: only the profile differed and was set; 1: rebuilt empty.
    static int EnsurePlainCache(PlainLevelCache& cache, const PixelFormat& format, const QSize& size,
                                const CMM::cProfile::ptr_t& profile);
    // The same test for a LevelCache, which stays as it is.
    static int EnsureCache(const LevelCache& cache, const PixelFormat& format, const QSize& size,
                           const CMM::cProfile::ptr_t& profile);

    // The level-0 rect of the output (empty without levels).
    IRect LevelRect() const;

    std::uint32_t kind;
    std::uint32_t parentId;
    std::uint32_t layerId;
    QPointer<const Layer> evaluatedLayer;
    QPointer<const Layer> layer;
    LevelCache outputCache;
    std::vector<cEffectNodeSG::ptr_t> effects[3];
    RectRegion effectMargin;
    ChannelRegion dirty;
    std::uint32_t invalidMask[3] = {0, 0, 0};
    std::uint8_t takesPart = 1;
    std::uint8_t effectsHidden = 0;
    PlainLevelCache maskCache;
    IRect maskRect;
    PlainLevelCache contentCache;
    IRect contentRect;
    std::uint32_t channels = 0;
    std::uint32_t maskChannel = 0;
    LayerCombiner::ptr_t combiner;
    LayerCombinerFilter::ptr_t blendIf;
};

// Region helpers of the nodes.
// Every rect of the list moved by offset.
void OffsetRects(RectRegion& rects, const IPoint& offset);
// Adds rects to the group of one channel id (colour ids share one list).
void AddRectsToChannel(ChannelRegion& region, DataStorage::ChannelId id, const RectRegion& rects);
void UniteRects(RectRegion& into, const RectRegion& other);
// The union of the lists of region whose groups mask names.
RectRegion UnionOfChannels(const ChannelRegion& region, ChannelSet mask);
IRect ClipRect(const IRect& rect, const IRect& clip);
// Removes rects from the groups mask names; true when something changed.
bool SubtractRects(ChannelRegion& region, ChannelSet mask, const RectRegion& rects);
bool SubtractRegion(ChannelRegion& region, const ChannelRegion& other);
// The profile of level 0 (a null profile for an empty cache).
const CMM::cProfile::ptr_t& ProfileOfCache(const LevelCache& cache);
bool IsIdentityFilter(const LayerCombinerFilter* filter);
// Whether the filter's Underlying range, once ordered, weights anything.
bool TestsUnderlying(const LayerCombinerFilter* filter);

} // namespace Detail
} // namespace Document
} // namespace Zelvo
