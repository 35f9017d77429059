#include "compositing/PlaneWithAlpha.h"

#include "compositing/CombinerModes.h"
#include "compositing/CompositingLogging.h"
#include "base/TileGrid.h"
#include "processing/AlphaDissolveProcessing.h"

#include <algorithm>
#include <memory>

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

const char* const kOpaqueAlphaPlane = "CmbFn_Alpha";
const char* const kDissolvedAlphaPlane = "CmbFn_dissAlpha";

namespace {

// Ids 1 to 30.
constexpr std::uint32_t kPlaneChannels = 0x7FFFFFFEu;

// The region's bounds widened to whole tiles and kept inside the plane.
IRect tileAlignedBounds(const RectRegion& region, const PixelPlane& plane) {
    const IRect b = region.bounds();
    const Kit::TileSpan span = Kit::tileSpanOf(b);
    IRect widened = Kit::spanRect(span);
    if (!widened.isEmpty())
        widened = widened.intersected(plane.rect());
    return widened;
}

// Fills the channel over rect with the full scale of its type; false for a
// type without one.
bool fillFullScale(DataChannel& channel, const IRect& rect) {
    return Kit::withType(channel.type(), [&](auto tag) {
        using Traits = typename decltype(tag)::Traits;
        const typename Traits::Type full = Traits::kFullScaleF;
        channel.fill(rect, &full);
    });
}

} // namespace

void RunCombineFunction(PixelPlane& dst, const RectRegion& region, const ChannelSet* channels,
                        const PixelPlane& backdrop, const DataChannel* backdropAlpha, const PixelPlane& source,
                        const DataChannel* sourceAlpha, DataChannel* dissolvedAlpha, const IPoint* sourcePosition,
                        const IPoint* alphaPosition, int mode, bool writeAlpha, CombinerBufferPool* context,
                        std::uint32_t seed, float opacity) {
    const CombinerFunction combine = FunctionOfMode(mode);
    if (!combine)
        return;
    ChannelSet set = channels ? *channels : ChannelSet();
    if (!writeAlpha)
        set.remove(kChannelAlpha);
    const IPoint sourceAt = sourcePosition ? *sourcePosition : IPoint();
    IPoint alphaAt = alphaPosition ? *alphaPosition : IPoint();
    const DataChannel* coverage = sourceAlpha;
    if (mode == kModeDissolve) {
        if (!dissolvedAlpha || !sourceAlpha) {
            qCWarning(lcCompositing, "RunCombineFunction: Dissolve without %s; nothing combined",
                      !sourceAlpha ? "a coverage" : "a plane for the dissolved coverage");
            return;
        }
        const BaseDataProcessing::ptr_t dissolve =
            createDataProcessing_alpha_dissolve(dissolvedAlpha->type(), sourceAlpha->type(), seed);
        if (!dissolve)
            return;
        dissolve->setOpacity(opacity);
        // The scattered coverage lies in destination coordinates: what the
        // region holds outside the coverage is 0.
        ProcessingTarget target{dissolvedAlpha, region, 1, 0};
        applyProcessing(*dissolve, target, ProcessingSource{sourceAlpha, alphaAt}, nullptr);
        coverage = dissolvedAlpha;
        alphaAt = IPoint();
    }
    combine(dst, region, set, backdrop, backdropAlpha, source, coverage, sourceAt, alphaAt, context, opacity);
}

void CombinePlaneWithAlpha(PixelPlane& dst, const RectRegion& region, ChannelSet channels, const PixelPlane& source,
                           const DataChannel* sourceAlpha, const IPoint* sourcePosition, const IPoint* alphaPosition,
                           int mode, bool writeAlpha, CombinerBufferPool* context, std::uint32_t seed,
                           float opacity) {
    if (!FunctionOfMode(mode))
        return;
    if (!sourceAlpha) {
        qCWarning(lcCompositing, "CombinePlaneWithAlpha: no coverage; nothing combined");
        return;
    }
    std::unique_ptr<CombinerBufferPool> own;
    if (!context) {
        own.reset(new CombinerBufferPool());
        context = own.get();
    }
    // A channel the destination lacks cannot be written.
    channels &= dst.channelMask(ChannelSet(kPlaneChannels));

    const ChannelSet present = dst.channelMask(ChannelSet(kPlaneChannels));
    const DataChannel* backdropAlpha = nullptr;
    if (present.contains(kChannelAlpha) && present.count() > 1) {
        backdropAlpha = dst.channel(kChannelAlpha);
    } else {
        const ChannelType type = dst.channelType(0);
        if (type != kTypeU8 && type != kTypeU16 && type != kTypeF32) {
            qCWarning(lcCompositing, "CombinePlaneWithAlpha: a destination of pixel type %d without its own alpha; "
                                     "nothing combined",
                      int(type));
            return;
        }
        PixelPlane& opaque = context->GetPlane(QString::fromLatin1(kOpaqueAlphaPlane), type, dst.size(),
                                               ChannelSet::of(kChannelAlpha), true);
        DataChannel* alpha = opaque.channelForWrite(kChannelAlpha);
        const IRect tiles = tileAlignedBounds(region, dst);
        if (!tiles.isEmpty())
            fillFullScale(*alpha, tiles);
        backdropAlpha = alpha;
    }

    DataChannel* dissolved = nullptr;
    if (mode == kModeDissolve) {
        PixelPlane& plane = context->GetPlane(QString::fromLatin1(kDissolvedAlphaPlane), sourceAlpha->type(),
                                              dst.size(), ChannelSet::of(kChannelAlpha), true);
        dissolved = plane.channelForWrite(kChannelAlpha);
    }
    RunCombineFunction(dst, region, &channels, dst, backdropAlpha, source, sourceAlpha, dissolved, sourcePosition,
                       alphaPosition, mode, writeAlpha, context, seed, opacity);
}

} // namespace Document
} // namespace Zelvo
