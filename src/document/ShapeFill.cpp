/*
 * Colours vector shapes with a gradient fill and a plain stroke, using coverage channels as masks.
 * PrepareShapeCoverage comes first and names the channels that receive coverage: the target's
 * alpha for the fill, the alpha of a cached plane for the stroke. CopyImageAlpha can move painted
 * alpha from an image into such a channel. RenderShapeFill then brings the gradient into the
 * target and combines the stroke over it. The stroke plane lives in the context's cache, so
 * preparing and rendering must use the same context.
 */
#include "document/ShapeFill.h"

#include "compositing/CombinerModes.h"
#include "compositing/PlaneWithAlpha.h"
#include "document/DocLogging.h"
#include "pixel/PlaneCopy.h"
#include "base/SampleConversion.h"
#include "base/TileGrid.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"

#include <memory>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// Ids 1 to 30, and the colour ids 1 to 12.
constexpr std::uint32_t kPlaneChannels = 0x7FFFFFFEu;

const char* const kFillCacheName = "ShapesLayerFillCache";

// The slot of an alignment: 0 with the layer, 1 with the document.
int slotOf(const ShapeStyle& style) { return style.AlignWithLayer ? 0 : 1; }

} // namespace

namespace Private {

sShapesLayerFillCache::sShapesLayerFillCache() {
    // Black until a stroke colour is stored.
    StrokePlaneColor = ColorExchange(ColorExchange::ModelRGB);
}

sShapesLayerFillCache* GetShapesLayerFillCache(RenderContext* context) {
    return context ? context->GetCache<sShapesLayerFillCache>(QString::fromLatin1(kFillCacheName), true) : nullptr;
}

} // namespace Private

// Both outputs are null unless the fill is a gradient; the stroke output also stays null without a
// stroke or a cache.
void PrepareShapeCoverage(const ShapeStyle& style, RenderContext* context, PixelPlane& target,
                          DataChannel*& fillCoverage, DataChannel*& strokeCoverage) {
    fillCoverage = nullptr;
    strokeCoverage = nullptr;
    if (style.FillMode != kFillGradient)
        return;
    fillCoverage = target.channelForWrite(kChannelAlpha);
    if (style.StrokeMode == kStrokeNone)
        return;
    Private::sShapesLayerFillCache* cache = Private::GetShapesLayerFillCache(context);
    if (!cache)
        return;
    PixelPlane& stroke = cache->StrokePlane;
    const ChannelSet channels = target.channelMask(ChannelSet(kPlaneChannels));
    if (stroke.size() != target.size() || stroke.channelMask(ChannelSet(kPlaneChannels)) != channels ||
        stroke.profile() != target.profile()) {
        // Alpha is added whatever the target holds, because the stroke coverage is written there.
        PixelPlane fresh(channels | ChannelSet::of(kChannelAlpha), kTypeU8, target.size(), target.profile());
        stroke.swap(fresh);
        // A new plane holds no stroke colour yet. The component of -1 makes the remembered colour
        // differ from an ordinary one, so the comparison below fails and the plane is filled.
        cache->StrokePlaneColor.setComponent(0, -1.0f);
    }
    // Fetched after the swap, since a pointer taken earlier would belong to the replaced plane.
    strokeCoverage = stroke.channelForWrite(kChannelAlpha);
    if (!style.StrokeColor.isEqual(cache->StrokePlaneColor, false)) {
        cache->StrokePlaneColor = style.StrokeColor;
        // The format covers the colour channels only, so the fill leaves the coverage in alpha
        // alone.
        const PixelFormat colours = stroke.pixelFormat(ChannelSet(kColorChannelsMask));
        unsigned char pixel[PixelFormat::kMaxEntries * 8] = {};
        style.StrokeColor.toPixel(colours, stroke.profile(), pixel);
        fillData(stroke, stroke.rect(), pixel, colours);
    }
}

bool CopyImageAlpha(DataChannel* channel, const QImage& image, const IRect& rect, int alphaOffset,
                    int bytesPerPixel) {
    if (!channel)
        return false;
    // The alpha byte must lie inside the pixel and the pixel size must match the image: 4-byte
    // pixels with alpha at byte 3 need a 32-bit image.
    if (alphaOffset < 0 || bytesPerPixel < 1 || alphaOffset >= bytesPerPixel || image.depth() != bytesPerPixel * 8) {
        qCWarning(lcDocument, "CopyImageAlpha: byte %d of %d-byte pixels does not fit a %d-bit image; nothing copied",
                  alphaOffset, bytesPerPixel, image.depth());
        return false;
    }
    // Image pixel (0, 0) lands on the corner of rect, and a rect larger than the image is cut.
    // With rect (10, 20)-(110, 70) and a 64 x 64 image, (10, 20)-(74, 70) is copied, as far as it
    // lies in the channel.
    const IRect inImage(rect.left, rect.top, rect.left + image.width(), rect.top + image.height());
    const IRect clipped = rect.intersected(inImage).intersected(channel->rect());
    // Having nothing to copy counts as success; false is kept for a null channel or a layout that
    // does not fit.
    if (clipped.isEmpty())
        return true;
    const int es = int(channel->elementSize());
    const int line = image.bytesPerLine();
    const uchar* bits = image.constBits();
    DataChannel::TileReadWrite writer(channel);
    channel->grid().forEachPiece(clipped, [&](const Kit::TilePiece& piece) {
        // A partly covered tile must keep its other pixels; a fully covered one needs none of its
        // old content.
        writer.switchTo(piece.number, piece.wholeTile ? DataChannel::kOverwriteAll : DataChannel::kKeepContent);
        unsigned char* dst = static_cast<unsigned char*>(writer.data()) + piece.index * std::size_t(es);
        // Offsets count from the corner of rect, not of the clipped area: if rect starts at -5 and
        // the piece at 0, reading begins at image column 5.
        const uchar* src = bits + std::size_t(piece.rect.top - rect.top) * std::size_t(line) +
                           std::size_t(piece.rect.left - rect.left) * std::size_t(bytesPerPixel) +
                           std::size_t(alphaOffset);
        convertMemoryStrided(dst, src, channel->type(), kTypeU8, piece.rect.width(), piece.rect.height(), es,
                             bytesPerPixel, Kit::kTileSide * es, line);
    });
    return true;
}

void RenderShapeFill(const QSize& documentSize, const IPoint& layerPosition, const ShapeStyle& style,
                     RenderContext* context, DataChannel* strokeCoverage, PixelPlane& target,
                     DataChannel* fillCoverage) {
    std::unique_ptr<RenderContext> own;
    if (!context) {
        // Without a caller's context a temporary one supplies the cache, so its gradient plane is
        // lost when the call ends.
        own.reset(new RenderContext());
        context = own.get();
    }
    Private::sShapesLayerFillCache* cache = Private::GetShapesLayerFillCache(context);
    const IRect bounds = fillCoverage ? fillCoverage->contentBounds(fillCoverage->rect()) : IRect();
    if (fillCoverage && !bounds.isEmpty()) {
        // Aligned with the layer, the gradient spans the covered bounds; otherwise it spans the
        // document. Each alignment has its own slot, so switching between them does not discard
        // the other plane.
        const QSize fillSize = style.AlignWithLayer ? QSize(bounds.width(), bounds.height()) : documentSize;
        const int slot = slotOf(style);
        PixelPlane& plane = cache->Planes[slot];
        const ChannelSet channels = target.channelMask(ChannelSet(kPlaneChannels));
        const bool fits = plane.size() == fillSize &&
                          (plane.colorChannelType() == target.colorChannelType() ||
                           plane.channelMask(ChannelSet(kPlaneChannels)) == channels) &&
                          plane.profile() == target.profile();
        // A changed gradient or changed parameters redraw into the existing plane. A layer-aligned
        // shape that merely moves keeps its bounds size, so the plane is reused and only the
        // origin below changes.
        if (!fits || !SameGradient(cache->Gradients[slot], style.FillGradient) ||
            !SameGradientParams(cache->Params[slot], style.GradientParams)) {
            if (!fits) {
                PixelPlane fresh(channels, target.colorChannelType(), fillSize, target.profile());
                plane.swap(fresh);
            }
            cache->Gradients[slot] = style.FillGradient;
            cache->Params[slot] = style.GradientParams;
            const DataStorage::GradientGeometry geometry(style.GradientParams,
                                                         IRect(0, 0, fillSize.width(), fillSize.height()));
            renderGradient(plane, style.FillGradient, geometry, RectRegion(plane.rect()), nullptr, 0, nullptr);
        }
        // The origin is where the plane's corner lies in target coordinates. With the layer at
        // (40, 30) and document alignment it is (-40, -30), so target pixel (0, 0) takes plane
        // pixel (40, 30).
        const IPoint origin = style.AlignWithLayer ? IPoint(bounds.left, bounds.top)
                                                   : IPoint(-layerPosition.x, -layerPosition.y);
        const RectRegion area(bounds);
        // The colours go first because they use the coverage as drawn; the multiplication further
        // down changes it.
        for (ChannelId id : ChannelSet(kColorChannelsMask)) {
            if (!target.hasChannel(id) || !plane.hasChannel(id))
                continue;
            DataChannel* out = target.channelForWrite(id);
            const BaseDataProcessing::ptr_t copy =
                createDataProcessing_copy_not_zero(out->type(), plane.channelType(id), fillCoverage->type());
            if (!copy)
                continue;
            ProcessingTarget where{out, area};
            applyProcessing(*copy, where, ProcessingSource{plane.channel(id), origin},
                            ProcessingSource{fillCoverage, IPoint()}, nullptr);
        }
        if (plane.hasChannel(kChannelAlpha)) {
            // The coverage as it was, read while it is rewritten.
            const DataChannel coverage(*fillCoverage);
            // Gradient transparency scales the coverage: a half-covered pixel under a
            // half-transparent gradient ends at about a quarter.
            const BaseDataProcessing::ptr_t mul = createDataProcessing_mul(
                fillCoverage->type(), coverage.type(), plane.channelType(kChannelAlpha));
            if (mul) {
                ProcessingTarget where{fillCoverage, area};
                applyProcessing(*mul, where, ProcessingSource{&coverage, IPoint()},
                                ProcessingSource{plane.channel(kChannelAlpha), origin}, nullptr);
            }
        }
    }
    // Combined after the fill so that the stroke lies on top. Both offsets are zero because the
    // stroke plane was made with the target's size and shares its coordinates.
    if (strokeCoverage && cache) {
        const IPoint zero;
        CombinePlaneWithAlpha(target, RectRegion(cache->StrokePlane.rect()),
                              target.channelMask(ChannelSet(kPlaneChannels)), cache->StrokePlane, strokeCoverage,
                              &zero, &zero, kModeNormal, true, context, 0, 1.0f);
    }
}

} // namespace Document
} // namespace Zelvo
