// The layer operations that rebuild pixel stores: validation against the
// document, moves, rendering through a transform and baking the mask.

#include "document/LayerPixels.h"

#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/LayerResampling.h"
#include "pixel/ColorTransfer.h"
#include "pixel/PlaneCopy.h"
#include "base/ChannelTraits.h"
#include "base/TileGrid.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Document {

using DataStorage::ChannelSet;
using DataStorage::ChannelType;
using DataStorage::DataChannel;
using DataStorage::PixelPlane;
namespace Kit = DataStorage::Kit;

namespace {

// Absorbs rounding noise before rounding outwards: 100.0000004 becomes 100, where a plain ceil
// would add a pixel and give 101.
constexpr double kSnap = double(1e-6f);
// Gives a collapsed extent some width, so that 5 to 5 becomes 5 to 5.00001 and rounds out to the
// one pixel from 5 to 6.
constexpr double kWiden = double(1e-5f);
// Mapped coordinates are kept well inside the int range.
constexpr double kCoordinateLimit = 1 << 30;

// Callers use this to tell recorded bounds from absent ones; an empty or inverted rect counts as
// absent and the whole store is taken instead.
bool isValidRect(const IRect& r) { return r.right > r.left && r.bottom > r.top; }

// The result is in the coordinates of the new store, not of the document; adding
// placement.position gives document coordinates.
IRect placedRect(const IRect& r, const StorePlacement& placement) {
    return IRect(placement.offset.x, placement.offset.y, placement.offset.x + r.width(),
                 placement.offset.y + r.height());
}

double snapped(double v) {
    const double r = std::round(v);
    return std::fabs(v - r) <= kSnap ? r : v;
}

// The clamp comes before the cast because converting an out-of-range double to int is undefined.
// With this argument order std::min also turns NaN into the upper limit.
int clampedFloor(double v) { return static_cast<int>(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, std::floor(v)))); }
int clampedCeil(double v) { return static_cast<int>(std::max(-kCoordinateLimit, std::min(kCoordinateLimit, std::ceil(v)))); }

// Interpolation number of the mode word of Render and RenderMask.
int interpolationOf(std::uint32_t mode) {
    // Bicubic is the default: the bilinear flag has an effect only once bicubic is switched off,
    // and with neither the result is nearest.
    if (!(mode & Layer::kModeNoBicubic))
        return 2;
    return (mode & Layer::kModeBilinear) ? 1 : 0;
}

// The low bits are compared as one value, so a mode that merely shares a bit with the lazy one is
// not lazy.
bool isLazyMove(std::uint32_t mode) { return (mode & Layer::kModeLowBits) == Layer::kModeLazy; }

// A new 8-bit channel of the placement's size holding the old channel's
// content rect r at the placement's offset (converted to 8 bits).
DataChannel::ptr_t replacedMask(const DataChannel& old, const IRect& r, const StorePlacement& placement) {
    // The result is 8-bit whatever type the old channel has, so re-placing a mask also changes its
    // type.
    DataChannel::ptr_t mask(new DataChannel(placement.size, DataStorage::kTypeU8));
    mask->copyFrom(old, r, placement.offset);
    return mask;
}

// Copies r of src to offset in dst one destination tile at a time. The
// channel copy walks source tiles and would take every destination tile up
// to four times for an offset off the tile grid.
void copyByDestinationTiles(PixelPlane& dst, const PixelPlane& src, ChannelSet mask, const IRect& r,
                            const IPoint& offset) {
    // Moves source coordinates to destination coordinates; each piece is shifted back by it to
    // find what to read. For r starting at (10, 10) and offset (74, 10) the shift is (64, 0).
    const IPoint shift = offset - IPoint(r.left, r.top);
    const IRect placed = r.translated(shift.x, shift.y);
    Kit::TileGrid(dst.width(), dst.height()).forEachPiece(placed, [&](const Kit::TilePiece& piece) {
        DataStorage::copyData(dst, src, mask, piece.rect.translated(-shift.x, -shift.y),
                              IPoint(piece.rect.left, piece.rect.top));
    });
}

// Copies r of src to offset in dst in dst's format.
bool convertInto(PixelPlane& dst, const PixelPlane& src, const IRect& r, const IPoint& offset) {
    // The created processing is used only as a test of whether a colour conversion exists between
    // the two planes. Without one the channels are copied as they are, and that path always
    // reports success.
    if (DataStorage::createColorProcessing(src, dst))
        return DataStorage::convertData(dst, src, r, offset);
    copyByDestinationTiles(dst, src, src.channelMask(), r, offset);
    return true;
}

} // namespace

// --- resampling -------------------------------------------------------------

namespace Detail {

namespace {

// The instance of a type and mode; false for an unknown mode.
template <class Call>
bool withMode(int interpolation, Call&& call) {
    // The number becomes a type, so that the generic lambda can pass it on as a template argument.
    // For any other number the callable is not run at all.
    switch (interpolation) {
    case 0: call(std::integral_constant<int, 0>{}); return true;
    case 1: call(std::integral_constant<int, 1>{}); return true;
    case 2: call(std::integral_constant<int, 2>{}); return true;
    default: return false;
    }
}

} // namespace

bool TransformLayerPixels(ChannelType type, int interpolation, DataChannel& dst, const DataChannel& src,
                          const DAffineTransform& inverse, const IRect& srcRect, const IRect& dstRect,
                          DataStorage::BaseProgressData* progress) {
    // The sampling template is instantiated for this one type and used for both channels, so a
    // mismatch ends here, before dst is written.
    if (dst.type() != type || src.type() != type) {
        qCWarning(lcDocument()) << "TransformLayerPixels: channel types" << src.type() << dst.type()
                                << "differ from" << type;
        return false;
    }
    // Two flags keep a run that did not finish apart from an unsupported interpolation: both
    // return false, but only the latter is logged.
    bool done = false, known = false;
    const bool typed = Kit::withType(type, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        known = withMode(interpolation, [&](auto mode) {
            done = TransformLayerPixels<T, decltype(mode)::value>(src, dst, srcRect, dstRect, inverse, progress, T(0),
                                                                  true);
        });
    });
    if (!typed || !known) {
        qCWarning(lcDocument()) << "TransformLayerPixels: unsupported channel type" << type << "or interpolation"
                                << interpolation;
        return false;
    }
    return done;
}

bool RenderRasterPixels(ChannelType type, int interpolation, PixelPlane& dst, const PixelPlane& src,
                        const DAffineTransform& inverse, const IRect& srcRect, const IRect& dstRect,
                        DataStorage::BaseProgressData* progress) {
    // The source plane's own rectangle bounds what is sampled.
    Q_UNUSED(srcRect);
    // The destination's colour type decides the instance; the type argument is only the fallback
    // when that is not an arithmetic type.
    const ChannelType target = DataStorage::isArithmeticType(dst.colorChannelType()) ? dst.colorChannelType() : type;
    // Channels of another type are read through converted copies.
    const PixelPlane* in = &src;
    // Declared at function level because in may point to it until the rendering below has ended.
    PixelPlane converted;
    bool mixed = false;
    for (DataStorage::ChannelId id : src.channelMask())
        mixed = mixed || src.channelType(id) != target;
    // The copy is made only when some channel differs from the target type. Channels that already
    // match are taken over without conversion.
    if (mixed) {
        converted = PixelPlane(DataStorage::PixelFormat(src.channelMask(), target), src.size(), src.profile());
        for (DataStorage::ChannelId id : src.channelMask())
            converted.setChannel(id, src.channelType(id) == target ? DataChannel(*src.channel(id))
                                                                  : DataChannel(*src.channel(id), target));
        in = &converted;
    }
    bool done = false, known = false;
    const bool typed = Kit::withType(target, [&](auto tag) {
        using T = typename decltype(tag)::Type;
        known = withMode(interpolation, [&](auto mode) {
            done = RenderRasterPixels<T, decltype(mode)::value>(*in, dst, dstRect, inverse, progress, nullptr);
        });
    });
    if (!typed || !known) {
        qCWarning(lcDocument()) << "RenderRasterPixels: unsupported channel type" << target << "or interpolation"
                                << interpolation;
        return false;
    }
    return done;
}

} // namespace Detail

// For example, content (0, 0, 50, 50) at (-10, 20) in a 200 x 100 document first gives position
// (-10, 0) and width 210. Aligning to the grid moves the position to (-64, 0), which makes the
// width 264 and the offset (54, 20). Position plus offset is still (-10, 20), the content's place
// in the document.
StorePlacement PlaceStore(const IRect& r, const IPoint& p, const QSize& documentSize, bool crop) {
    const IRect content = r.translated(p.x, p.y);
    const bool hasDocument = documentSize.width() > 0 && documentSize.height() > 0;
    StorePlacement placement;
    // The offset may be negative here, when content begins left of or above the document. A crop
    // without a document size has nothing to crop to and takes the general path below.
    if (crop && hasDocument) {
        placement.size = documentSize;
        placement.offset = IPoint(content.left, content.top);
        return placement;
    }
    IRect extent;
    if (hasDocument) {
        // The union keeps content that hangs over an edge, so the store can reach beyond the
        // document on any side.
        extent = IRect(0, 0, documentSize.width(), documentSize.height()).united(content);
        placement.position = IPoint(std::min(0, content.left), std::min(0, content.top));
    } else {
        // Without a document size the content alone is the extent.
        extent = IRect(content.left, content.top, std::max(content.left, content.right),
                       std::max(content.top, content.bottom));
        placement.position = IPoint(content.left, content.top);
    }
    int width = extent.right - placement.position.x;
    int height = extent.bottom - placement.position.y;
    placement.offset = IPoint(content.left, content.top) - placement.position;
    const IPoint aligned(int(Kit::tileStartOf(placement.position.x)), int(Kit::tileStartOf(placement.position.y)));
    // What the position loses, size and offset gain. Changing only one of the three would shift
    // the content in the document or cut off its far edge.
    const IPoint grow = placement.position - aligned;
    width += grow.x;
    height += grow.y;
    placement.offset = placement.offset + grow;
    placement.position = aligned;
    placement.size = QSize(width, height);
    return placement;
}

IRect ComputeTransformTarget(const DAffineTransform& t, const IRect& source, const QSize& documentSize, bool crop) {
    const DRectF s(source.left, source.top, source.right, source.bottom);
    DRectF out;
    DAffineTransform inverse;
    // A projective divisor can come near zero and throw corners very far out, hence the clipping
    // to the document. An affine transform is not clipped even with crop, and neither is one
    // without an inverse.
    if (crop && !t.isAffine() && t.Invert(inverse))
        mapRectThroughTransform(t, inverse, s, DRectF(0, 0, documentSize.width(), documentSize.height()), out);
    else
        DAffineTransform::MapRect(t, s, out);
    // Snapping has to precede both the widening and the rounding: edges that differ only by noise
    // become equal and are then widened to one pixel.
    out = DRectF(snapped(out.left), snapped(out.top), snapped(out.right), snapped(out.bottom));
    if (out.right - out.left == 0)
        out.right += kWiden;
    if (out.bottom - out.top == 0)
        out.bottom += kWiden;
    // Rounding goes outwards so that partly covered pixels are included: -0.5 to 10.2 becomes -1
    // to 11.
    return IRect(clampedFloor(out.left), clampedFloor(out.top), clampedCeil(out.right), clampedCeil(out.bottom));
}

// --- validation -------------------------------------------------------------

void Layer::replaceMask(const IPoint& position, const QSize& documentSize, bool crop) {
    // r is in the coordinates of the present store and is held by value, so it stays usable after
    // SetMask has replaced that store.
    const IRect bounds = GetMaskBounds();
    const IRect r = isValidRect(bounds) ? bounds : m_mask->rect();
    const StorePlacement placement = PlaceStore(r, position, documentSize, crop);
    // Size, position and content offset must all agree, otherwise the mask is rebuilt. The channel
    // type is not compared, so a mask that is already in place keeps its type.
    const bool same = placement.size == m_mask->size() && placement.position == m_maskPosition &&
                      placement.offset == IPoint(r.left, r.top);
    if (!same) {
        DataChannel::ptr_t mask = replacedMask(*m_mask, r, placement);
        SetMask(mask);
        IRect placed = placedRect(r, placement);
        // With crop the store and the document coincide, so store coordinates can be clipped
        // against the document directly. Without crop the store was sized to hold all of the
        // content.
        if (crop)
            placed = placed.intersected(IRect(0, 0, documentSize.width(), documentSize.height()));
        SetMaskPosition(placement.position);
        // Content moved completely outside leaves an inverted or empty intersection; a default
        // rect is recorded in its place.
        SetMaskBounds(isValidRect(placed) ? placed : IRect(), true);
    }
}

// Runs in two strengths. With onlyIfChanged it only re-places a mask that a lazy move has flagged;
// otherwise it re-places the mask regardless of the flag and also aligns profile, channel
// selection and thumbnail keys with the document.
void Layer::Validate(const DocumentData& document, bool onlyIfChanged) {
    if (onlyIfChanged && !(flags() & kMaskUnvalidated))
        return;
    if (m_mask)
        replaceMask(m_maskPosition, document.size(), false);
    // Cleared before the early return, so that the next onlyIfChanged pass does not repeat the
    // work. A layer without a mask loses the flag as well.
    clearFlagBits(kMaskUnvalidated);
    if (onlyIfChanged)
        return;

    const PixelPlane& data = GetData();
    // A plane without a profile takes over the document's, provided its format matches that
    // profile. This only labels the plane; no pixel is converted.
    if (!data.profile() && data.channelCount() > 0 && document.profile() && data.matchesProfile(document.profile())) {
        // Only a raster layer holds a plane of its own; it is made private first.
        if (auto* raster = qobject_cast<RasterLayer*>(this)) {
            PixelPlane::ptr_t& slot = raster->MutableData();
            // Other holders of a shared plane must not see the new profile, so the layer gets its
            // own copy before the profile is set.
            if (slot->refCount() > 1)
                slot = new PixelPlane(*slot);
            slot->setProfile(document.profile());
        }
    }

    // The model and the mask bit of the present selection are read before anything is assigned,
    // because the assignments below overwrite the bits they come from.
    const std::uint32_t documentChannels = document.channels();
    const int d = FamilyColorModel(documentChannels);
    const std::uint32_t ownColours = m_channelMask & DataStorage::kColorChannelsMask;
    const int l = FamilyColorModel(m_channelMask);
    const bool maskBit = (m_channelMask & kMaskBit) != 0;
    // Colour bits of a known but different family mean nothing in this document, so the whole
    // document selection replaces them.
    if (ownColours && l != 0 && l != d)
        m_channelMask = documentChannels;
    // Covers the opposite case, no colour bits or an unrecognised model, and acts only if bits
    // other than mask and alpha are set. A layer that selects just those keeps its empty colour
    // selection.
    if (d != 0 && (!ownColours || l == 0) && (m_channelMask & ~(kMaskBit | kAlphaBit)))
        m_channelMask = documentChannels;
    // Replacing the selection can drop the mask bit, so it is put back if it was set before, but
    // only while there is a mask.
    if (maskBit)
        m_channelMask = m_mask ? (m_channelMask | kMaskBit) : (m_channelMask & ~kMaskBit);
    m_channelMask |= kAlphaBit;

    // Only lists that hold thumbnails and have no key yet are touched; an existing key stays.
    for (ThumbnailVector* list : {&m_maskThumbnails, &m_thumbnails})
        if (!list->isEmpty() && list->GetKey().isEmpty())
            list->SetKey(MakeThumbnailKey(document, *this));
}

// The base part comes first and handles the mask under its own flag. The content flag is tested
// separately, so a layer whose mask alone was moved does not have its pixels rebuilt.
void RasterLayer::Validate(const DocumentData& document, bool onlyIfChanged) {
    Layer::Validate(document, onlyIfChanged);
    if (onlyIfChanged && !(flags() & kContentUnvalidated))
        return;
    if (m_plane) {
        const IRect bounds = GetBounds();
        const IRect r = isValidRect(bounds) ? bounds : m_plane->rect();
        const StorePlacement placement = PlaceStore(r, m_position, document.size(), false);
        const ChannelSet documentChannels(document.channels());
        // Pixel type, standard channels and profile must all match the document. A difference in
        // any of them rebuilds the plane even if it already lies in the right place.
        const bool sameFormat = m_plane->commonPixelType() == document.pixelType() &&
                                m_plane->channelMask(DataStorage::kStandardChannelsMask) == documentChannels &&
                                m_plane->profile() == document.profile();
        const bool samePlace = placement.size == m_plane->size() && placement.position == m_position &&
                               placement.offset == IPoint(r.left, r.top);
        if (!sameFormat || !samePlace) {
            PixelPlane::ptr_t plane(
                new PixelPlane(documentChannels, document.pixelType(), placement.size, document.profile()));
            // A failed conversion is only logged; the new plane is installed either way.
            if (!convertInto(*plane, *m_plane, r, placement.offset))
                qCWarning(lcDocument()) << "Validate: the colour conversion of layer" << m_id << "failed";
            SetData(plane);
            // After a change of format alone the store has the same origin as before, so the
            // position is left untouched.
            if (!samePlace)
                SetPosition(placement.position);
            SetBounds(placedRect(r, placement), true);
        }
    }
    clearFlagBits(kContentUnvalidated);
}

void AdjustLayer::Validate(const DocumentData& document, bool onlyIfChanged) {
    Layer::Validate(document, onlyIfChanged);
    // Whether the adjustment suits the document's colour model is examined in a full validation
    // only, as moving a layer cannot change the answer.
    if (onlyIfChanged || !m_adjustment)
        return;
    if (!m_adjustment->AppliesToModel(ExactColorModel(document.channels()))) {
        m_adjustment.detach();
        m_adjustment->Reset();
    }
}

// Follows the same re-placement as a layer mask, for a channel record. A record without data
// returns early and keeps its unvalidated flag.
void ValidateChannel(ChannelRecord& record, const DocumentData& document, bool onlyIfChanged) {
    if ((onlyIfChanged && !(record.flags() & ChannelRecord::kUnvalidated)) || !record.Data())
        return;
    const DataChannel& channel = *record.Data();
    const IRect bounds = record.GetBounds();
    const IRect r = isValidRect(bounds) ? bounds : channel.rect();
    const StorePlacement placement = PlaceStore(r, record.position(), document.size(), false);
    const bool same = placement.size == channel.size() && placement.position == record.position() &&
                      placement.offset == IPoint(r.left, r.top);
    if (!same) {
        // channel refers to the store that SetData replaces; the new store is therefore filled
        // from it first, and it is not read afterwards.
        record.SetData(replacedMask(channel, r, placement));
        record.SetPosition(placement.position);
        record.SetBounds(placedRect(r, placement), true);
    }
    record.setFlags(record.flags() & static_cast<std::uint8_t>(~ChannelRecord::kUnvalidated));
    if (!onlyIfChanged && !record.thumbnails().isEmpty() && record.thumbnails().GetKey().isEmpty())
        record.thumbnails().SetKey(MakeThumbnailKey(document, record));
}

// --- moves ------------------------------------------------------------------

void Layer::Move(const IPoint& delta, const QSize&, std::uint32_t, RenderContext*) {
    // Only the position changes. The flag makes a later Validate with onlyIfChanged rebuild the
    // store on the grid, so a series of lazy moves costs one copy.
    m_position = m_position + delta;
    setFlagBits(kContentUnvalidated);
}

// An adjustment has no pixels to place, so neither the delta nor the mode matters and no content
// work is left pending.
void AdjustLayer::Move(const IPoint&, const QSize&, std::uint32_t, RenderContext*) { clearFlagBits(kContentUnvalidated); }

void RasterLayer::Move(const IPoint& delta, const QSize& documentSize, std::uint32_t mode, RenderContext*) {
    if (isLazyMove(mode)) {
        Layer::Move(delta, documentSize, mode);
        return;
    }
    // m_position keeps its old value until the new store is installed, because the comparison
    // below needs the place of the present store.
    const IPoint moved = m_position + delta;
    if (m_plane) {
        // With crop the store becomes exactly the document, so content pushed over an edge is lost
        // and moving back does not return it.
        const bool crop = (mode & kModeCrop) != 0;
        const IRect bounds = GetBounds();
        const IRect r = isValidRect(bounds) ? bounds : m_plane->rect();
        const StorePlacement placement = PlaceStore(r, moved, documentSize, crop);
        // Position plus offset is the moved content corner, so this can hold only for a zero delta
        // on a store that is already placed by the rule.
        const bool same = placement.size == m_plane->size() && placement.position == m_position &&
                          placement.offset == IPoint(r.left, r.top);
        if (!same) {
            // The plane keeps its own format: a plain copy of every channel.
            PixelPlane::ptr_t plane(new PixelPlane(m_plane->pixelFormat(), placement.size, m_plane->profile()));
            copyByDestinationTiles(*plane, *m_plane, m_plane->channelMask(), r, placement.offset);
            IRect placed = placedRect(r, placement);
            if (crop)
                placed = placed.intersected(IRect(0, 0, documentSize.width(), documentSize.height()));
            SetData(plane);
            SetPosition(placement.position);
            SetBounds(isValidRect(placed) ? placed : IRect(), true);
        }
    } else {
        // Without pixels there is no store to align, so the position may lie off the grid.
        SetPosition(moved);
    }
    clearFlagBits(kContentUnvalidated);
}

// The lazy branch shifts the position even if there is no mask, while the immediate one leaves
// everything alone in that case.
void Layer::MoveMask(const IPoint& delta, const QSize& documentSize, std::uint32_t mode) {
    if (isLazyMove(mode)) {
        m_maskPosition = m_maskPosition + delta;
        setFlagBits(kMaskUnvalidated);
        return;
    }
    if (!m_mask)
        return;
    // The new position is passed as an argument and not stored first, since replaceMask compares
    // the result with the old m_maskPosition.
    replaceMask(m_maskPosition + delta, documentSize, (mode & kModeCrop) != 0);
    clearFlagBits(kMaskUnvalidated);
}

// --- rendering --------------------------------------------------------------

void Layer::Render(const Layer&, const LayerMapping&, const QSize&, std::uint32_t, DataStorage::BaseProgressData*,
                   RenderContext*) {}

namespace {

// The transform from the source's content to the document, through the mapping
// of the region mapping.rect.
DAffineTransform combinedTransform(const LayerMapping& sourceMapping, const LayerMapping& mapping) {
    // Source pixels go to the document, then relative to the corner of the mapped region, then
    // through the new mapping. With a region at (100, 50), document point (130, 70) enters
    // mapping.forward as (30, 20).
    return sourceMapping.forward * DAffineTransform::translation(-mapping.rect.left, -mapping.rect.top) *
           mapping.forward;
}

} // namespace

void RasterLayer::Render(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                         std::uint32_t mode, DataStorage::BaseProgressData* progress, RenderContext*) {
    // This also catches a mapping whose forward transform had no inverse, because Update makes
    // such a mapping unset. The layer is left as it was.
    if (mapping.IsUnset())
        return;
    // The source may be this very layer, so its bounds and mapping are taken before anything here
    // is replaced, and its plane is not read after SetData.
    const IRect sourceBounds = source.GetBounds();
    const PixelPlane& sourceData = source.GetData();
    // An empty source leaves a mapping at identity and renders an empty layer.
    const LayerMapping sourceMapping = source.GetLayerMapping(true);
    const DAffineTransform c = combinedTransform(sourceMapping, mapping);
    DAffineTransform inverse;
    // Sampling runs backwards from destination to source, so a product without an inverse cannot
    // be rendered.
    if (!c.Invert(inverse))
        return;
    const bool crop = (mode & kModeCrop) != 0;
    const IRect target = ComputeTransformTarget(c, sourceBounds, documentSize, crop);
    // The target is already in document coordinates, hence the zero store position.
    const StorePlacement placement = PlaceStore(target, IPoint(), documentSize, crop);
    // Nothing to render: the position and the flag are brought up to date, and the existing plane
    // stays.
    if (placement.size.isEmpty()) {
        SetPosition(placement.position);
        clearFlagBits(kContentUnvalidated);
        return;
    }
    const IRect area = placedRect(target, placement);
    PixelPlane::ptr_t plane;
    // The existing plane serves as a base only if size and format fit, nobody else holds it and it
    // is not the plane being read. Otherwise a new one is built.
    if (m_plane && m_plane->size() == placement.size && m_plane->refCount() == 1 && m_plane.get() != &sourceData &&
        m_plane->pixelFormat() == sourceData.pixelFormat()) {
        // Written through a copy that shares the tiles, so that a cancelled
        // render leaves the layer's own plane as it was.
        plane = new PixelPlane(*m_plane);
        // The reused tiles still hold the previous rendering, so the alpha of the area is reset
        // before sampling; the other channels are not reset.
        if (plane->hasChannel(DataStorage::kChannelAlpha))
            plane->channelForWrite(DataStorage::kChannelAlpha)->fill(area, nullptr);
    } else {
        plane = new PixelPlane(sourceData.pixelFormat(), placement.size, sourceData.profile());
    }
    // Sampling asks for store pixels, so they are first moved to the document. For a store at
    // (-64, 0), pixel (64, 10) stands for document point (0, 10).
    const DAffineTransform toSource =
        DAffineTransform::translation(placement.position.x, placement.position.y) * inverse;
    const bool done = Detail::RenderRasterPixels(sourceData.colorChannelType(), interpolationOf(mode), *plane,
                                                 sourceData, toSource, sourceBounds, area, progress);
    // Returning before the setters keeps plane, position and flag of the layer consistent with
    // each other after a cancelled or failed run.
    if (!done || (progress && progress->isCancelled()))
        return;
    SetData(plane);
    SetPosition(placement.position);
    clearFlagBits(kContentUnvalidated);
}

// Takes the same path as the rendering of pixels, but with the mask's own bounds, mapping,
// position and flag, so content and mask can be rendered independently.
void Layer::RenderMask(const Layer& source, const LayerMapping& mapping, const QSize& documentSize,
                       std::uint32_t mode, DataStorage::BaseProgressData* progress) {
    if (mapping.IsUnset() || !source.m_mask)
        return;
    const IRect sourceBounds = source.GetMaskBounds();
    const LayerMapping sourceMapping = source.GetMaskMapping(true);
    const DAffineTransform c = combinedTransform(sourceMapping, mapping);
    DAffineTransform inverse;
    if (!c.Invert(inverse))
        return;
    const bool crop = (mode & kModeCrop) != 0;
    const IRect target = ComputeTransformTarget(c, sourceBounds, documentSize, crop);
    const StorePlacement placement = PlaceStore(target, IPoint(), documentSize, crop);
    if (placement.size.isEmpty()) {
        SetMaskPosition(placement.position);
        clearFlagBits(kMaskUnvalidated);
        return;
    }
    const IRect area = placedRect(target, placement);
    DataChannel::ptr_t mask;
    // Besides size and sole ownership the type has to be 8-bit, as that is the only type written
    // here. The source's own mask is never reused.
    if (m_mask && m_mask->size() == placement.size && m_mask->type() == DataStorage::kTypeU8 &&
        m_mask->refCount() == 1 && m_mask != source.m_mask) {
        // As with the pixels, a copy is written, so the present mask survives a cancelled run.
        mask = new DataChannel(*m_mask);
        mask->fill(area, nullptr);
    } else {
        mask = new DataChannel(placement.size, DataStorage::kTypeU8);
    }
    const DAffineTransform toSource =
        DAffineTransform::translation(placement.position.x, placement.position.y) * inverse;
    const DataChannel& in = *source.m_mask;
    bool done;
    // The dispatcher refuses channels of differing types, so a mask of any other type is read
    // through a temporary 8-bit copy.
    if (in.type() == DataStorage::kTypeU8) {
        done = Detail::TransformLayerPixels(DataStorage::kTypeU8, interpolationOf(mode), *mask, in, toSource,
                                            sourceBounds, area, progress);
    } else {
        const DataChannel converted(in, DataStorage::kTypeU8);
        done = Detail::TransformLayerPixels(DataStorage::kTypeU8, interpolationOf(mode), *mask, converted, toSource,
                                            sourceBounds, area, progress);
    }
    if (!done || (progress && progress->isCancelled()))
        return;
    // Reached only after a complete run; the new mask and its position have to change together, or
    // the mask would show at the wrong place.
    SetMask(mask);
    SetMaskPosition(placement.position);
    clearFlagBits(kMaskUnvalidated);
}

// --- mask baking ------------------------------------------------------------

void RasterLayer::ApplyMask() {
    // The mask is baked into the alpha, so a plane without that channel is left alone.
    if (!m_mask || !m_plane || !m_plane->hasChannel(DataStorage::kChannelAlpha))
        return;
    // The multiplication writes into the plane itself, so a shared plane is copied first. The
    // alpha pointer has to be fetched after this step, or it would belong to the plane the others
    // still hold.
    if (m_plane->refCount() > 1)
        m_plane = new PixelPlane(*m_plane);
    DataChannel* alpha = m_plane->channelForWrite(DataStorage::kChannelAlpha);
    // The operator reads the alpha through a copy sharing its tiles.
    const DataChannel before(*alpha);
    DataStorage::BaseDataProcessing::ptr_t op =
        DataStorage::createDataProcessing_mul(alpha->type(), alpha->type(), m_mask->type());
    // No pixel has been changed at this point, so returning leaves the visible result as it was.
    if (!op) {
        qCWarning(lcDocument()) << "ApplyMask: no multiply for types" << alpha->type() << m_mask->type();
        return;
    }
    DataStorage::ProcessingTarget target;
    target.channel = alpha;
    target.region.assign(alpha->rect());
    DataStorage::ProcessingSource in1{&before, IPoint()};
    // The two stores have separate origins, so the mask is given relative to the plane: a mask at
    // (64, 0) over a plane at (-64, 0) has the offset (128, 0).
    DataStorage::ProcessingSource in2{m_mask.get(), m_maskPosition - m_position};
    DataStorage::applyProcessing(*op, target, in1, in2, nullptr);
    // The mask itself stays attached to the layer; a second call would multiply it in again.
    SetContentChanged();
}

} // namespace Document
} // namespace Zelvo
