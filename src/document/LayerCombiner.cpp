#include "document/LayerCombiner.h"

#include "document/DocLogging.h"
#include "processing/AlphaBlendProcessing.h"
#include "processing/ApplyProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/BlendNormalProcessing.h"

namespace Zelvo {
namespace Document {

using namespace DataStorage;

LayerCombiner::LayerCombiner() {
    setObjectName(QStringLiteral("LayerCombiner"));
}

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), m_opacity(other.m_opacity), m_mode(other.m_mode) {}

LayerCombiner* LayerCombiner::Clone() const {
    return new LayerCombiner(*this);
}

bool LayerCombiner::Combine(PixelPlane& dst, const Zelvo::Detail::RectRegion& rects, ChannelSet channels,
                            const PixelPlane& source, const DataChannel* sourceAlpha, const DataChannel* mask,
                            bool useMask, BaseProgressData*) const {
    if (m_mode == kPassThrough)
        return true;
    if (!sourceAlpha || !dst.hasChannel(kChannelAlpha)) {
        qCWarning(lcDocument, "LayerCombiner::Combine: %s", !sourceAlpha ? "no source alpha" : "no destination alpha");
        return false;
    }
    if (rects.isEmpty())
        return true;

    // The layer's coverage through its mask, in a scratch channel.
    CountedPtr<DataChannel> masked;
    const DataChannel* a2 = sourceAlpha;
    if (useMask && mask) {
        masked = new DataChannel(sourceAlpha->width(), sourceAlpha->height(), sourceAlpha->type());
        const BaseDataProcessing::ptr_t mul =
            createDataProcessing_mul(sourceAlpha->type(), sourceAlpha->type(), mask->type());
        if (!mul)
            return false;
        ProcessingTarget target{masked.get(), rects};
        applyProcessing(*mul, target, ProcessingSource{sourceAlpha, IPoint()}, ProcessingSource{mask, IPoint()},
                        nullptr);
        a2 = masked.get();
    }

    const DataChannel* a1 = dst.channel(kChannelAlpha);
    const ChannelSet colours(channels.mask() & kColorChannelsMask);
    if (!colours.isEmpty()) {
        const BaseDataProcessing::ptr_t blend = createDataProcessing_blend(
            dst.colorChannelType(), dst.colorChannelType(), a1->type(), source.colorChannelType(), a2->type());
        if (blend) {
            blend->setOpacity(m_opacity);
            for (ChannelId id : colours) {
                if (!dst.hasChannel(id) || !source.hasChannel(id))
                    continue;
                DataChannel* x1 = dst.channelForWrite(id);
                ProcessingTarget target{x1, rects};
                applyProcessing(*blend, target, ProcessingSource{x1, IPoint()}, ProcessingSource{a1, IPoint()},
                                ProcessingSource{source.channel(id), IPoint()}, ProcessingSource{a2, IPoint()},
                                nullptr);
            }
        }
    }

    if (channels.contains(kChannelAlpha)) {
        DataChannel* alpha = dst.channelForWrite(kChannelAlpha);
        const BaseDataProcessing::ptr_t unite =
            createDataProcessing_alpha_blend(alpha->type(), alpha->type(), a2->type());
        if (!unite)
            return false;
        unite->setOpacity(m_opacity);
        ProcessingTarget target{alpha, rects};
        applyProcessing(*unite, target, ProcessingSource{alpha, IPoint()}, ProcessingSource{a2, IPoint()}, nullptr);
    }
    return true;
}

void LayerCombinerFilter::Apply(DataChannel*, const Zelvo::Detail::RectRegion&, const PixelPlane&, const PixelPlane&,
                                BaseProgressData*) const {}

Zelvo::Detail::RectRegion UniteChangeRegions(const ChannelRegion& region) {
    Zelvo::Detail::RectRegion out;
    for (int g = 0; g < ChannelRegion::kGroups; ++g)
        for (const IRect& r : region.group(g))
            out.add(r);
    return out;
}

} // namespace Document
} // namespace Zelvo
