#pragma once
// The layer tree of a document: the abstract Layer, the group, raster and
// adjustment kinds, the content kinds (shapes, text, text on a path) and the
// visitor that walks the tree.
//
// Layers are shared copy-on-write between document states and read on the
// interface thread, the scene-graph and thumbnail threads and by the undo
// history; they are written only while unshared, on the interface thread.
// Two things are filled in lazily on read, also on a shared layer: the
// content and mask bounds (with their state flags) under the layer's lock,
// and the size cache of the thumbnail lists under each list's own lock. The
// flags word is atomic so that plain readers of other bits never race with
// those updates.
//
// A group's children are stored top first: index 0 is the top of the stack.
// "Not found" answers of the lookups are process-wide null pointers that
// callers only test.

#include "document/LayerCombiner.h"
#include "document/LayerMapping.h"
#include "document/Scriptable.h"
#include "document/Thumbnails.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"
#include "base/Rect.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace Zelvo {
namespace Document {

class DocumentData;
class LayerVisitor;
class LayerGroup;
class RasterLayer;
class AdjustLayer;
class ShapesLayer;
class TextLayer;
class TextOnPathLayer;

namespace Detail {
// The render context of one evaluation pass: named values, buffers, caches
// and the combiners' scratch planes.
using EvaluationState = CombinerBufferPool;
}

// The render context of layer operations: caches of paths and fills, and
// scratch planes. A null context stands for one made for the call.
using RenderContext = DataStorage::tBufferMgr<DataStorage::PixelPlane>;

// Puts an effect's result (a plane with its Alpha) onto a level plane.
class LayerEffectApplier : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<LayerEffectApplier>;
    virtual void apply(DataStorage::PixelPlane& target, const DataStorage::PixelPlane& effect,
                       const Zelvo::Detail::RectRegion& rects, Detail::EvaluationState* state) = 0;
};

// A layer effect as the document model sees it: enabled or not, the group
// (0, 1 or 2) it is drawn in, and what the scene graph asks of it. The kinds
// of effects live outside the document model; the defaults describe an effect
// that draws nothing.
class LayerEffect : public RefCounted<MultiThreadedLocks> {
public:
    using ptr_t = CountedPtr<LayerEffect>;
    std::uint8_t disabled = 0;
    virtual int group() const = 0;
    virtual bool equals(const LayerEffect& other) const;
    virtual bool wantsExtraChannel() const;
    // Adds to out the changed region widened by what the effect touches.
    virtual void changedRegion(DataStorage::ChannelRegion& out, DataStorage::ChannelSet channels,
                               const DataStorage::ChannelRegion& region) const;
    // The area the effect needs around rect at a level's scale.
    virtual IRect extent(float scale, const IRect& rect) const;
    // Draws the effect over rects of a level into plane from input; returns
    // early once abort is not 0.
    virtual void render(const Zelvo::Detail::RectRegion& rects, float scale, const DataStorage::DataChannel& input,
                        DataStorage::PixelPlane& plane, const std::atomic<std::uint32_t>& abort,
                        Detail::EvaluationState* state);
    virtual LayerEffectApplier::ptr_t applier() const;
    virtual std::uint32_t id() const;
};

class Layer : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<Layer>;

    // Counted base of the data a content kind shares between its copies;
    // every holder, a copy too, has an id of its own.
    class base_data_holder_t : public RefCounted<MultiThreadedLocks>, public Tagged {};

    enum Flags : std::uint32_t {
        kVisible = 0x001,
        kEffectsHidden = 0x004,
        kMaskBoundsEmpty = 0x008,
        kMaskBoundsStale = 0x010,
        kMaskUnvalidated = 0x020,
        kBoundsEmpty = 0x040,
        kBoundsStale = 0x080,
        kContentUnvalidated = 0x100,
        kClipped = 0x400,
        kInitialFlags = 0x96B,
    };
    enum Locks : std::uint32_t { kLockAllData = 0x10 };
    // Channel-mask bits besides the colour ids.
    enum ChannelBits : std::uint32_t { kAlphaBit = 0x2000, kMaskBit = 0x4000 };
    // Mode word of Move, MoveMask, Render and RenderMask.
    enum ModeBits : std::uint32_t {
        kModeCrop = 0x1,        // the rebuilt store covers exactly the document
        kModeLowBits = 0x3,     // bits 0-1 equal to kModeLazy: only the position moves
        kModeLazy = 0x2,
        kModeNoBicubic = 0x2,      // Render: set picks bilinear (with 0x800) or nearest
        kModeBilinear = 0x800,
    };

    Layer();
    Layer(const Layer& other);
    ~Layer() override;

    Layer* Clone() const override = 0;

    // --- kind
    virtual int GetKind() const = 0;
    virtual std::uint32_t GetKindCode() const = 0;
    virtual bool IsVisible() const;

    // --- placement and pixels (Move .. ApplyMask in LayerPixels.cpp)
    virtual void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
                      RenderContext* context = nullptr);
    virtual LayerMapping GetLayerMapping(bool atPosition, RenderContext* context = nullptr) const;
    virtual void Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                        std::uint32_t mode, DataStorage::BaseProgressData* progress,
                        RenderContext* context = nullptr);
    // Recomputes the bounds; changed (layer pixels) narrows the search.
    virtual void UpdateBounds(const IRect* changed) = 0;
    virtual const DataStorage::PixelPlane& GetData() const;
    virtual void Validate(const DocumentData& document, bool onlyIfChanged);
    virtual void MoveMask(const IPoint& delta, const QSize& documentSize, std::uint32_t mode);
    virtual LayerMapping GetMaskMapping(bool atPosition) const;
    virtual void RenderMask(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                            std::uint32_t mode, DataStorage::BaseProgressData* progress);
    // The same operation under the name the layer-content callers use.
    void RenderTransformed(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                           std::uint32_t mode, DataStorage::BaseProgressData* progress) {
        RenderMask(source, mapping, documentSize, mode, progress);
    }
    virtual void ApplyMask();

    // The same operations under the names the layer-content callers use.
    LayerMapping GetMapping(RenderContext* context, bool withPosition) const {
        return GetLayerMapping(withPosition, context);
    }
    const DataStorage::PixelPlane* GetPixelData() const { return &GetData(); }
    void UpdateThumbnail(const DocumentData& document, bool onlyIfMarked) { Validate(document, onlyIfMarked); }

    // --- settings
    virtual void SetCombiner(const LayerCombiner::ptr_t& combiner);
    virtual void SetChannelMask(std::uint32_t mask);
    virtual void SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter);

    // --- tree
    virtual const ptr_t& FindLayer(std::uint32_t id) const;
    virtual ptr_t& FindLayerForChange(std::uint32_t id);
    virtual void Accept(LayerVisitor& visitor);

    // --- plain fields
    std::uint32_t id() const { return m_id; }
    void SetId(std::uint32_t id) { m_id = id; }
    const QString& name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    std::uint32_t flags() const { return m_flags.load(std::memory_order_acquire); }
    void SetFlags(std::uint32_t flags) { m_flags.store(flags, std::memory_order_release); }
    std::uint32_t locks() const { return m_locks; }
    void SetLocks(std::uint32_t locks) { m_locks = locks; }
    const IPoint& position() const { return m_position; }
    const IPoint& maskPosition() const { return m_maskPosition; }
    const DataStorage::DataChannel::ptr_t& mask() const { return m_mask; }
    const LayerCombiner::ptr_t& combiner() const { return m_combiner; }
    std::uint32_t channelMask() const { return m_channelMask; }
    const LayerCombinerFilter::ptr_t& combinerFilter() const { return m_combinerFilter; }
    std::vector<LayerEffect::ptr_t>& effects() { return m_effects; }
    const std::vector<LayerEffect::ptr_t>& effects() const { return m_effects; }

    // Stores the position; sets bounds stale and content unvalidated.
    void SetPosition(const IPoint& position);
    void SetContentChanged();
    void SetMaskPosition(const IPoint& position);
    void SetMaskChanged();
    // A channel without positive size is dropped: the layer has no mask then.
    void SetMask(const DataStorage::DataChannel::ptr_t& mask);

    const IRect& GetBounds() const;
    const IRect& GetMaskBounds() const;
    void SetBounds(const IRect& bounds, bool clean);
    void SetMaskBounds(const IRect& bounds, bool clean);
    // The bounds rule of the kinds that hold pixels: alpha is the channel that
    // defines the layer's extent (null: none).
    void UpdateBoundsFromData(const DataStorage::DataChannel* alpha, const IRect* changed);

    // Effects of the group; 3 counts them all.
    std::uint32_t CountEffects(int group) const;

    bool GetThumbnail(QImage& out, bool mask, int size) const;
    void SetThumbnail(const QImage& image, bool mask, const QString& key);
    QString GetThumbnailKey(bool mask) const;
    ThumbnailVector& thumbnails(bool mask) { return mask ? m_maskThumbnails : m_thumbnails; }

    // The process-wide null answers of FindLayer and FindLayerForChange, and
    // the empty plane of layers without pixels.
    static const ptr_t& nullLayer();
    static ptr_t& nullLayerSlot();
    static const DataStorage::PixelPlane& emptyPlane();

protected:
    void setFlagBits(std::uint32_t bits) { m_flags.fetch_or(bits, std::memory_order_acq_rel); }
    void clearFlagBits(std::uint32_t bits) { m_flags.fetch_and(~bits, std::memory_order_acq_rel); }
    // Re-places the mask for the document (validation) or by a move.
    void replaceMask(const IPoint& position, const QSize& documentSize, bool crop);
    // The mask bounds brought up to date; the caller holds m_lazyLock.
    void updateMaskBoundsLocked() const;

    std::uint32_t m_id = 0;
    QString m_name;
    std::atomic<std::uint32_t> m_flags{kInitialFlags};
    std::uint32_t m_locks = 0;
    IPoint m_position;
    mutable IRect m_bounds;
    IPoint m_maskPosition;
    mutable IRect m_maskBounds;
    DataStorage::DataChannel::ptr_t m_mask;
    LayerCombiner::ptr_t m_combiner;
    std::uint32_t m_channelMask = 0;
    LayerCombinerFilter::ptr_t m_combinerFilter;
    std::vector<LayerEffect::ptr_t> m_effects;
    ThumbnailVector m_thumbnails;
    ThumbnailVector m_maskThumbnails;
    // Guards the lazy bounds updates of readers.
    mutable std::mutex m_lazyLock;
};

class LayerGroup : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<LayerGroup>;

    // Where InsertLayer puts a layer relative to the reference.
    enum Where : std::uint32_t { kAbove = 1, kBelow = 2 };

    LayerGroup();
    LayerGroup(const LayerGroup& other);

    LayerGroup* Clone() const override;
    int GetKind() const override { return 0; }
    std::uint32_t GetKindCode() const override { return 0; }
    bool IsVisible() const override;
    void UpdateBounds(const IRect* changed) override;
    const Layer::ptr_t& FindLayer(std::uint32_t id) const override;
    Layer::ptr_t& FindLayerForChange(std::uint32_t id) override;
    void Accept(LayerVisitor& visitor) override;

    std::vector<Layer::ptr_t>& children() { return m_children; }
    const std::vector<Layer::ptr_t>& children() const { return m_children; }

    void InsertLayer(const Layer::ptr_t& layer, std::uint32_t refId, std::uint32_t where);
    // The clipping run of a child: its clipped members top down, then the base.
    void GetClippingGroup(std::uint32_t childId, std::vector<Layer*>& out) const;

private:
    std::vector<Layer::ptr_t> m_children;
};

class RasterLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<RasterLayer>;

    RasterLayer();
    RasterLayer(const RasterLayer& other);

    RasterLayer* Clone() const override;
    int GetKind() const override { return 1; }
    std::uint32_t GetKindCode() const override { return 11; }
    void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
              RenderContext* context = nullptr) override;
    void Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize, std::uint32_t mode,
                DataStorage::BaseProgressData* progress, RenderContext* context = nullptr) override;
    void UpdateBounds(const IRect* changed) override;
    const DataStorage::PixelPlane& GetData() const override;
    void Validate(const DocumentData& document, bool onlyIfChanged) override;
    void ApplyMask() override;
    void Accept(LayerVisitor& visitor) override;

    // A plane without positive size is dropped.
    void SetData(const DataStorage::PixelPlane::ptr_t& plane);
    // Marks the content changed and hands out the plane slot to fill or detach.
    DataStorage::PixelPlane::ptr_t& MutableData();
    const DataStorage::PixelPlane::ptr_t& plane() const { return m_plane; }

private:
    DataStorage::PixelPlane::ptr_t m_plane;
};

// An adjustment object held by an adjustment layer. The objects themselves
// belong to the filters; the document model only asks and resets them.
class Adjustment : public Scriptable {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<Adjustment>;
    using Scriptable::Scriptable;

    Adjustment* Clone() const override = 0;
    // Whether the adjustment applies to the colour model (exact model code).
    virtual bool AppliesToModel(int model) const = 0;
    virtual void Reset() = 0;

    // What the adjustment node asks of its adjustment. The defaults describe
    // an adjustment that keeps the pixels as they are.
    using StateMap = std::map<std::uint64_t, QVariant>;
    // Whether the adjustment writes the alpha channel.
    virtual bool ChangesAlpha() const { return false; }
    // True: a change anywhere below makes the whole changed area stale for
    // every channel; false: only the changed channels.
    virtual bool NeedsWholeInput() const { return false; }
    // Given the node's channels, pixel type and profile, sets the ones the
    // adjustment works in.
    virtual void OutputFormat(DataStorage::ChannelSet& channels, int& pixelType,
                              CMM::cProfile::ptr_t& profile) const {
        (void)channels;
        (void)pixelType;
        (void)profile;
    }
    // Computes the adjusted pixels of region at a pyramid level from source
    // into destination (the two may be one plane). state is kept by the node
    // between passes.
    virtual void Apply(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                       const DataStorage::ChannelRegion& region, int level, void* reserved, StateMap& state) const {
        (void)source;
        (void)destination;
        (void)region;
        (void)level;
        (void)reserved;
        (void)state;
    }
    // Whether previous (the object of previousLayer) gives the same result as
    // this one on newLayer.
    virtual bool SameAs(const Adjustment& previous, const Layer* newLayer, const Layer* previousLayer) const {
        (void)previous;
        (void)newLayer;
        (void)previousLayer;
        return false;
    }
};

class AdjustLayer : public Layer {
    Q_OBJECT

public:
    using ptr_t = ScriptablePtr<AdjustLayer>;

    AdjustLayer();
    AdjustLayer(const AdjustLayer& other);

    AdjustLayer* Clone() const override;
    BaseAutomationUI* CreateAutomationUI(Layer* owner) override;
    int GetKind() const override { return 4; }
    std::uint32_t GetKindCode() const override { return 0; }
    void Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode,
              RenderContext* context = nullptr) override;
    void UpdateBounds(const IRect* changed) override;
    void Validate(const DocumentData& document, bool onlyIfChanged) override;
    void Accept(LayerVisitor& visitor) override;

    const Adjustment::ptr_t& adjustment() const { return m_adjustment; }
    void SetAdjustment(const Adjustment::ptr_t& adjustment) { m_adjustment = adjustment; }

private:
    Adjustment::ptr_t m_adjustment;
};

// The walk over the layer tree. A group calls BeginGroup, its children in
// the order topFirst asks for, and EndGroup (also after a stop).
class LayerVisitor {
public:
    LayerVisitor(bool groupsFirst = false, bool topFirst = true)
        : groupsFirst(groupsFirst ? 1 : 0), topFirst(topFirst ? 1 : 0) {}
    virtual ~LayerVisitor();

    std::uint8_t stop = 0;
    std::uint8_t groupsFirst = 0;
    std::uint8_t topFirst = 1;

    virtual void BeginGroup(LayerGroup& group);
    virtual void EndGroup(LayerGroup& group);
    virtual void VisitGroup(LayerGroup& group);
    virtual void VisitAdjust(AdjustLayer& layer);
    virtual void VisitRaster(RasterLayer& layer);
    virtual void VisitShapes(ShapesLayer& layer);
    virtual void VisitText(TextLayer& layer);
    virtual void VisitTextOnPath(TextOnPathLayer& layer);
    virtual void VisitLayer(Layer& layer);
};

// Colour models of a channel set as DataStorage::ColorModel codes: the exact
// model (colorModelOf) and the family, where part of the RGB, Lab or CMYK
// channels counts as that model.
int ExactColorModel(std::uint32_t channels);
int FamilyColorModel(std::uint32_t channels);

} // namespace Document
} // namespace Zelvo
