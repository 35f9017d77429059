/*
 * Implements the nodes of the layer tree and the walk over them. Setters do not measure anything:
 * they mark bounds stale with flag bits, and GetBounds and GetMaskBounds measure on the next read
 * under m_lazyLock. A group keeps its topmost child at index 0, and insertion, clipping and
 * visiting order all rest on that. Copying a layer copies only the pointers to its pixels, mask,
 * effects and children, so whoever changes a copy must first detach the object being written to.
 */
#include "document/Layer.h"

#include "document/ContentLayers.h"
#include "base/ColorModel.h"

#include <algorithm>

namespace Zelvo {
namespace Document {

// The base answer makes no two effects equal, not even an effect and itself; an effect that can be
// compared has to override this.
bool LayerEffect::equals(const LayerEffect&) const { return false; }
bool LayerEffect::wantsExtraChannel() const { return false; }
void LayerEffect::changedRegion(DataStorage::ChannelRegion& out, DataStorage::ChannelSet,
                                const DataStorage::ChannelRegion& region) const {
    out.unite(region);
}
IRect LayerEffect::extent(float, const IRect&) const { return IRect(); }
void LayerEffect::render(const Zelvo::Detail::RectRegion&, float, const DataStorage::DataChannel&,
                         DataStorage::PixelPlane&, const std::atomic<std::uint32_t>&, Detail::EvaluationState*) {}
LayerEffectApplier::ptr_t LayerEffect::applier() const { return LayerEffectApplier::ptr_t(); }
std::uint32_t LayerEffect::id() const { return 0; }

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

namespace {

bool isValidRect(const IRect& r) { return r.right > r.left && r.bottom > r.top; }

bool hasPositiveSize(const DataChannel* c) { return c && c->width() > 0 && c->height() > 0; }

} // namespace

// --- Layer ------------------------------------------------------------------

Layer::Layer() = default;

Layer::Layer(const Layer& other)
    : Scriptable(other), m_id(other.m_id), m_name(other.m_name), m_flags(other.flags()), m_locks(other.m_locks),
      m_position(other.m_position), m_maskPosition(other.m_maskPosition), m_mask(other.m_mask),
      m_combiner(other.m_combiner), m_channelMask(other.m_channelMask), m_combinerFilter(other.m_combinerFilter),
      m_effects(other.m_effects), m_thumbnails(other.m_thumbnails), m_maskThumbnails(other.m_maskThumbnails) {
    // The lazy fields and their flags are read together, under the source's lock.
    std::lock_guard<std::mutex> lock(other.m_lazyLock);
    // The flags are stored again here because the value taken in the initialiser list was read
    // before the lock and may not match the bounds copied below.
    m_flags.store(other.flags(), std::memory_order_relaxed);
    m_bounds = other.m_bounds;
    m_maskBounds = other.m_maskBounds;
}

Layer::~Layer() = default;

const Layer::ptr_t& Layer::nullLayer() {
    static const ptr_t none;
    Q_ASSERT_X(!none, "Layer", "the not-found answer was written through");
    return none;
}

// Callers must test the returned slot before assigning to it: all failed searches share it, so a
// pointer written here would turn later misses into hits.
Layer::ptr_t& Layer::nullLayerSlot() {
    static ptr_t none;
    Q_ASSERT_X(!none, "Layer", "the not-found slot was written through");
    return none;
}

const PixelPlane& Layer::emptyPlane() {
    static const PixelPlane empty;
    return empty;
}

bool Layer::IsVisible() const { return (flags() & kVisible) && m_channelMask != 0; }

LayerMapping Layer::GetLayerMapping(bool atPosition, RenderContext*) const {
    LayerMapping mapping;
    // The bounds only decide whether there is anything to map; the mapping itself covers the whole
    // plane. A layer with empty bounds gets a default mapping.
    if (isValidRect(GetBounds())) {
        const PixelPlane& data = GetData();
        mapping.Set(atPosition ? m_position : IPoint(), data.size());
    }
    return mapping;
}

LayerMapping Layer::GetMaskMapping(bool atPosition) const {
    LayerMapping mapping;
    if (!m_mask)
        return mapping;
    if (isValidRect(GetMaskBounds()))
        mapping.Set(atPosition ? m_maskPosition : IPoint(), m_mask->size());
    return mapping;
}

const PixelPlane& Layer::GetData() const { return emptyPlane(); }

void Layer::ApplyMask() {}

void Layer::SetCombiner(const LayerCombiner::ptr_t& combiner) { m_combiner = combiner; }

void Layer::SetChannelMask(std::uint32_t mask) { m_channelMask = mask; }

void Layer::SetCombinerFilter(const LayerCombinerFilter::ptr_t& filter) { m_combinerFilter = filter; }

const Layer::ptr_t& Layer::FindLayer(std::uint32_t) const { return nullLayer(); }

Layer::ptr_t& Layer::FindLayerForChange(std::uint32_t) { return nullLayerSlot(); }

void Layer::Accept(LayerVisitor& visitor) { visitor.VisitLayer(*this); }

void Layer::SetPosition(const IPoint& position) {
    m_position = position;
    setFlagBits(kBoundsStale | kContentUnvalidated);
}

void Layer::SetContentChanged() { setFlagBits(kBoundsStale | kContentUnvalidated); }

void Layer::SetMaskPosition(const IPoint& position) {
    m_maskPosition = position;
    setFlagBits(kMaskBoundsStale | kMaskUnvalidated);
}

void Layer::SetMaskChanged() { setFlagBits(kMaskBoundsStale | kMaskUnvalidated); }

void Layer::SetMask(const DataChannel::ptr_t& mask) {
    setFlagBits(kMaskBoundsStale | kMaskUnvalidated);
    // A mask without area is stored as null, so the other methods can take a non-null m_mask as
    // present.
    m_mask = hasPositiveSize(mask.get()) ? mask : DataChannel::ptr_t();
}

// UpdateBounds runs with m_lazyLock held, and std::mutex is not recursive, so an override must not
// call GetBounds or GetMaskBounds on the same layer. The null argument means that no changed area
// is known, which leads to a full scan. While kBoundsEmpty is set, every call updates again.
const IRect& Layer::GetBounds() const {
    std::lock_guard<std::mutex> lock(m_lazyLock);
    if (flags() & (kBoundsEmpty | kBoundsStale))
        const_cast<Layer*>(this)->UpdateBounds(nullptr);
    return m_bounds;
}

// The caller must hold m_lazyLock. Without a usable mask the rectangle is emptied once and
// kMaskBoundsEmpty then records that, so later calls change nothing until a mask is set.
void Layer::updateMaskBoundsLocked() const {
    if (!(flags() & (kMaskBoundsEmpty | kMaskBoundsStale)))
        return;
    if (hasPositiveSize(m_mask.get())) {
        m_maskBounds = m_mask->contentBounds(m_mask->rect());
        const_cast<Layer*>(this)->clearFlagBits(kMaskBoundsEmpty | kMaskBoundsStale);
    } else if (!(flags() & kMaskBoundsEmpty)) {
        m_maskBounds = IRect();
        auto* self = const_cast<Layer*>(this);
        self->clearFlagBits(kMaskBoundsStale);
        self->setFlagBits(kMaskBoundsEmpty);
    }
}

const IRect& Layer::GetMaskBounds() const {
    std::lock_guard<std::mutex> lock(m_lazyLock);
    updateMaskBoundsLocked();
    return m_maskBounds;
}

// With clean false the flag bits stay as they are, so bounds already marked stale are measured
// again on the next GetBounds.
void Layer::SetBounds(const IRect& bounds, bool clean) {
    m_bounds = bounds;
    if (clean)
        clearFlagBits(kBoundsEmpty | kBoundsStale);
}

void Layer::SetMaskBounds(const IRect& bounds, bool clean) {
    m_maskBounds = bounds;
    if (clean)
        clearFlagBits(kMaskBoundsEmpty | kMaskBoundsStale);
}

// Narrows the scan as far as the changed rectangle allows. The shortcuts hold only if m_bounds was
// exact before the change; a caller unsure of that passes null. Alpha that is null or has no area
// gives empty bounds and sets kBoundsEmpty.
void Layer::UpdateBoundsFromData(const DataChannel* alpha, const IRect* changed) {
    if (!hasPositiveSize(alpha)) {
        if (flags() & kBoundsEmpty)
            return;
        clearFlagBits(kBoundsStale);
        setFlagBits(kBoundsEmpty);
        m_bounds = IRect();
        return;
    }
    // With kBoundsEmpty set, the stored rectangle says nothing about the pixels that have since
    // arrived, so the whole channel is scanned.
    if (!changed || !isValidRect(*changed) || (flags() & kBoundsEmpty)) {
        m_bounds = alpha->contentBounds(alpha->rect());
    } else if (!isValidRect(m_bounds)) {
        m_bounds = alpha->contentBounds(*changed);
    } else if (changed->left > m_bounds.left && changed->right < m_bounds.right && changed->top > m_bounds.top &&
               changed->bottom < m_bounds.bottom) {
        // A change strictly inside cannot move the bounds.
        clearFlagBits(kBoundsStale);
        return;
    } else if (changed->intersects(m_bounds)) {
        // The change may have erased pixels at an edge as well as added some, so the old area is
        // scanned too: bounds 10 to 50 and a change 40 to 60 scan 10 to 60.
        m_bounds = alpha->contentBounds(m_bounds.united(*changed));
    } else {
        const IRect found = alpha->contentBounds(*changed);
        if (found.isEmpty())
            return;
        m_bounds = m_bounds.united(found);
    }
    clearFlagBits(kBoundsEmpty | kBoundsStale);
}

std::uint32_t Layer::CountEffects(int group) const {
    // Group 3 stands for the effects of all groups together.
    if (group == 3)
        return static_cast<std::uint32_t>(m_effects.size());
    return static_cast<std::uint32_t>(std::count_if(m_effects.begin(), m_effects.end(),
                                                    [group](const LayerEffect::ptr_t& e) { return e->group() == group; }));
}

bool Layer::GetThumbnail(QImage& out, bool mask, int size) const {
    if (mask && !m_mask) {
        out = QImage();
        return false;
    }
    return (mask ? m_maskThumbnails : m_thumbnails).GetThumbnail(out, size);
}

void Layer::SetThumbnail(const QImage& image, bool mask, const QString& key) {
    ThumbnailVector& list = mask ? m_maskThumbnails : m_thumbnails;
    // SetMask does not touch the thumbnails, so those of a removed mask are dropped here.
    if (mask && !m_mask) {
        list.clear();
        return;
    }
    list.SetThumbnail(image, key);
}

QString Layer::GetThumbnailKey(bool mask) const { return (mask ? m_maskThumbnails : m_thumbnails).GetKey(); }

// --- LayerGroup -------------------------------------------------------------

LayerGroup::LayerGroup() { setObjectName(QStringLiteral("LayerGroup")); }

// The new group has its own list but shares the child layers with the source; a child must be
// detached before it is changed.
LayerGroup::LayerGroup(const LayerGroup& other) : Layer(other), m_children(other.m_children) {}

LayerGroup* LayerGroup::Clone() const { return new LayerGroup(*this); }

// A group without a visible child counts as hidden, an empty group included. Nested groups answer
// through the same override.
bool LayerGroup::IsVisible() const {
    if (!Layer::IsVisible())
        return false;
    return std::any_of(m_children.begin(), m_children.end(), [](const Layer::ptr_t& c) { return c->IsVisible(); });
}

// A group has no pixels of its own; marking the empty rectangle clean keeps GetBounds from
// updating it again.
void LayerGroup::UpdateBounds(const IRect*) { SetBounds(IRect(), true); }

// Searches depth first below this group and never returns the group itself. Id 0 belongs to the
// root, which is in no child list, so it finds nothing.
const Layer::ptr_t& LayerGroup::FindLayer(std::uint32_t id) const {
    if (id == 0)
        return nullLayer();
    for (const Layer::ptr_t& child : m_children) {
        if (child->id() == id)
            return child;
        const Layer::ptr_t& found = child->FindLayer(id);
        if (found)
            return found;
    }
    return nullLayer();
}

// Probes each child with the const search first, so that only groups on the path to the layer are
// detached and the other branches stay shared. This group must already be unshared. The found
// layer itself is not detached: that is left to the caller, who gets the slot inside its parent's
// list. The slot is valid only until that list changes.
Layer::ptr_t& LayerGroup::FindLayerForChange(std::uint32_t id) {
    if (id == 0)
        return nullLayerSlot();
    for (Layer::ptr_t& child : m_children) {
        if (child->id() == id)
            return child;
        if (child->FindLayer(id)) {
            child.detach();
            return child->FindLayerForChange(id);
        }
    }
    return nullLayerSlot();
}

void LayerGroup::Accept(LayerVisitor& visitor) {
    if (visitor.stop)
        return;
    visitor.BeginGroup(*this);
    // The count is taken once, so a visitor may replace children but must not shorten the list
    // during the walk.
    const std::size_t n = m_children.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (visitor.stop)
            break;
        const std::size_t i = visitor.topFirst ? k : n - 1 - k;
        // A counted copy: the visitor may change this group's children.
        Layer::ptr_t child = m_children[i];
        child->Accept(visitor);
    }
    // Runs even when stop ended the loop, so each BeginGroup has its EndGroup; LayersBounds relies
    // on this to clear stop.
    visitor.EndGroup(*this);
}

// With refId 0, or an id that is no direct child, the layer goes on top at index 0. Otherwise it
// goes directly above the reference layer, or directly below it for kBelow.
void LayerGroup::InsertLayer(const Layer::ptr_t& layer, std::uint32_t refId, std::uint32_t where) {
    std::size_t at = 0;
    if (refId != 0) {
        for (std::size_t i = 0; i < m_children.size(); ++i)
            if (m_children[i]->id() == refId) {
                at = where == kBelow ? i + 1 : i;
                break;
            }
    }
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(at), layer);
}

// Clipped layers lie above their base, at smaller indices. For children A and B clipped, C and D
// not, asking for A, B or C finds base 2 and top 0 and gives A, B, C; asking for D gives nothing,
// because C above it is not clipped. A clipped run with no base below it also gives nothing. The
// pointers are borrowed from this group.
void LayerGroup::GetClippingGroup(std::uint32_t childId, std::vector<Layer*>& out) const {
    out.clear();
    const std::size_t n = m_children.size();
    std::size_t index = n;
    for (std::size_t i = 0; i < n; ++i)
        if (m_children[i]->id() == childId) {
            index = i;
            break;
        }
    if (index == n)
        return;
    const auto clipped = [this](std::size_t i) { return (m_children[i]->flags() & kClipped) != 0; };
    std::size_t base = index;
    if (clipped(index)) {
        while (base < n && clipped(base))
            ++base;
        if (base == n)
            return;
    } else if (index == 0 || !clipped(index - 1)) {
        return;
    }
    std::size_t top = base;
    while (top > 0 && clipped(top - 1))
        --top;
    for (std::size_t i = top; i <= base; ++i)
        out.push_back(m_children[i].get());
}

// --- RasterLayer ------------------------------------------------------------

RasterLayer::RasterLayer() { setObjectName(QStringLiteral("RasterLayer")); }

RasterLayer::RasterLayer(const RasterLayer& other) : Layer(other), m_plane(other.m_plane) {}

RasterLayer* RasterLayer::Clone() const { return new RasterLayer(*this); }

void RasterLayer::UpdateBounds(const IRect* changed) {
    const DataChannel* alpha = nullptr;
    if (m_plane && m_plane->width() > 0 && m_plane->height() > 0)
        alpha = m_plane->channel(DataStorage::kChannelAlpha);
    // A null alpha is allowed here and gives empty bounds, as for a layer without a plane.
    UpdateBoundsFromData(alpha, changed);
}

const PixelPlane& RasterLayer::GetData() const { return m_plane ? *m_plane : emptyPlane(); }

void RasterLayer::Accept(LayerVisitor& visitor) { visitor.VisitRaster(*this); }

void RasterLayer::SetData(const PixelPlane::ptr_t& plane) {
    setFlagBits(kBoundsStale | kContentUnvalidated);
    m_plane = (plane && plane->width() > 0 && plane->height() > 0) ? plane : PixelPlane::ptr_t();
}

// The bits are set before the caller writes. If the bounds are read in between, they are marked
// clean again, so a later write needs another call or SetContentChanged.
PixelPlane::ptr_t& RasterLayer::MutableData() {
    setFlagBits(kBoundsStale | kContentUnvalidated);
    return m_plane;
}

// --- AdjustLayer ------------------------------------------------------------

AdjustLayer::AdjustLayer() { setObjectName(QStringLiteral("AdjustLayer")); }

AdjustLayer::AdjustLayer(const AdjustLayer& other) : Layer(other), m_adjustment(other.m_adjustment) {}

AdjustLayer* AdjustLayer::Clone() const { return new AdjustLayer(*this); }

BaseAutomationUI* AdjustLayer::CreateAutomationUI(Layer*) {
    // The adjustment is given this layer, not the one passed in.
    return m_adjustment ? m_adjustment->CreateAutomationUI(this) : nullptr;
}

void AdjustLayer::UpdateBounds(const IRect*) { SetBounds(IRect(), true); }

void AdjustLayer::Accept(LayerVisitor& visitor) { visitor.VisitAdjust(*this); }

// --- LayerVisitor -----------------------------------------------------------

LayerVisitor::~LayerVisitor() = default;

// Together with EndGroup this visits a group exactly once, before or after its children as
// groupsFirst says. An override of either must keep that visit if it is wanted.
void LayerVisitor::BeginGroup(LayerGroup& group) {
    if (groupsFirst)
        VisitGroup(group);
}

void LayerVisitor::EndGroup(LayerGroup& group) {
    if (!groupsFirst)
        VisitGroup(group);
}

// These defaults lead every layer kind, groups included, to VisitLayer, so a visitor that treats
// all kinds alike overrides only that.
void LayerVisitor::VisitGroup(LayerGroup& group) { VisitLayer(group); }
void LayerVisitor::VisitAdjust(AdjustLayer& layer) { VisitLayer(layer); }
void LayerVisitor::VisitRaster(RasterLayer& layer) { VisitLayer(layer); }
void LayerVisitor::VisitShapes(ShapesLayer& layer) { VisitLayer(layer); }
void LayerVisitor::VisitText(TextLayer& layer) { VisitLayer(layer); }
void LayerVisitor::VisitTextOnPath(TextOnPathLayer& layer) { VisitLayer(layer); }
void LayerVisitor::VisitLayer(Layer&) {}

// --- colour models ----------------------------------------------------------

int ExactColorModel(std::uint32_t channels) { return DataStorage::colorModelOf(DataStorage::ChannelSet(channels)); }

// Accepts incomplete sets: channels outside the colour mask are dropped, and any non-empty subset
// of the RGB channels, even a single one, gives RGB. Only a mixture that fits none of the three
// families is passed on to colorModelOf.
int FamilyColorModel(std::uint32_t channels) {
    using namespace DataStorage;
    const std::uint32_t c = channels & kColorChannelsMask;
    if (c == 0)
        return kColorModelNone;
    if ((c & ~kRGBChannels) == 0)
        return kColorModelRGB;
    if ((c & ~kLabChannels) == 0)
        return kColorModelLab;
    if ((c & ~kCMYKChannels) == 0)
        return kColorModelCMYK;
    return colorModelOf(ChannelSet(c));
}

// --- content kinds ----------------------------------------------------------


} // namespace Document
} // namespace Zelvo

