#include "compositing/CombineFunctions.h"

#include "compositing/CompositingLogging.h"
#include "processing/AlphaBlendProcessing.h"
#include "processing/ArithmeticProcessing.h"
#include "processing/BlendNormalProcessing.h"

namespace Zelvo {
namespace Document {

using namespace DataStorage;
using Zelvo::Detail::RectRegion;

namespace {

// The arguments of one combine call.
struct CombineCall {
    PixelPlane& dst;
    const RectRegion& region;
    const ChannelSet& channels;
    const PixelPlane& backdrop;
    const DataChannel* backdropAlpha;
    const PixelPlane& source;
    const DataChannel* sourceAlpha;
    const IPoint& sourceOffset;
    const IPoint& alphaOffset;
    float opacity;
};

// The frame of the separable modes. Term::name names the function in log
// lines; Term::build(call) makes the mode's operator for the plane types;
// Term::run(op, target, call, id) runs it over one colour channel. The one
// operator serves every colour channel of the call; the alpha step follows.
template <class Term>
void combineSeparable(const CombineCall& c) {
    if (!c.backdropAlpha || !c.sourceAlpha) {
        qCWarning(lcCompositing, "%s: %s; nothing combined", Term::kName,
                  !c.backdropAlpha ? "no backdrop alpha" : "no source alpha");
        return;
    }
    if (c.channels.contains(kChannelAlpha) && !c.dst.hasChannel(kChannelAlpha)) {
        qCWarning(lcCompositing, "%s: the destination has no Alpha; nothing combined", Term::kName);
        return;
    }
    const ChannelSet colours(c.channels.mask() & kColorChannelsMask);
    for (ChannelId id : colours)
        if (c.backdrop.hasChannel(id) && c.source.hasChannel(id) && !c.dst.hasChannel(id)) {
            qCWarning(lcCompositing, "%s: the destination lacks channel %u; nothing combined", Term::kName,
                      unsigned(id));
            return;
        }
    {
        const BaseDataProcessing::ptr_t op = Term::build(c);
        if (!op) {
            qCWarning(lcCompositing, "%s: combine skipped: unsupported pixel types", Term::kName);
            return;
        }
        for (ChannelId id : colours) {
            if (!c.backdrop.hasChannel(id) || !c.source.hasChannel(id))
                continue;
            ProcessingTarget target{c.dst.channelForWrite(id), c.region};
            Term::run(*op, target, c, id);
        }
    }
    CombineAlphaChannel(c.dst, c.region, c.channels, c.backdropAlpha, ProcessingSource{c.sourceAlpha, c.alphaOffset},
                        c.opacity);
}

struct NormalTerm {
    static constexpr const char* kName = "CmbFn_Normal";
    static BaseDataProcessing::ptr_t build(const CombineCall& c) {
        BaseDataProcessing::ptr_t op =
            createDataProcessing_blend(c.dst.colorChannelType(), c.backdrop.colorChannelType(), c.backdropAlpha->type(),
                                       c.source.colorChannelType(), c.sourceAlpha->type());
        if (op)
            op->setOpacity(c.opacity);
        return op;
    }
    static void run(BaseDataProcessing& op, ProcessingTarget& target, const CombineCall& c, ChannelId id) {
        applyProcessing(op, target, ProcessingSource{c.backdrop.channel(id), IPoint()},
                        ProcessingSource{c.backdropAlpha, IPoint()},
                        ProcessingSource{c.source.channel(id), c.sourceOffset},
                        ProcessingSource{c.sourceAlpha, c.alphaOffset}, nullptr);
    }
};

// The copied colour is never weakened: the operator's opacity stays unset.
struct DissolveTerm {
    static constexpr const char* kName = "CmbFn_Dissolve";
    static BaseDataProcessing::ptr_t build(const CombineCall& c) {
        return createDataProcessing_copy_not_zero(c.dst.colorChannelType(), c.source.colorChannelType(),
                                                  c.sourceAlpha->type());
    }
    static void run(BaseDataProcessing& op, ProcessingTarget& target, const CombineCall& c, ChannelId id) {
        applyProcessing(op, target, ProcessingSource{c.source.channel(id), c.sourceOffset},
                        ProcessingSource{c.sourceAlpha, c.alphaOffset}, nullptr);
    }
};

} // namespace

void CmbFn_Normal(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                  const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                  const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<NormalTerm>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha,
                                             sourceOffset, alphaOffset, opacity});
}

void CmbFn_Dissolve(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels, const PixelPlane& backdrop,
                    const DataChannel* backdropAlpha, const PixelPlane& source, const DataChannel* sourceAlpha,
                    const IPoint& sourceOffset, const IPoint& alphaOffset, CombinerBufferPool*, float opacity) {
    combineSeparable<DissolveTerm>(CombineCall{dst, region, channels, backdrop, backdropAlpha, source, sourceAlpha,
                                               sourceOffset, alphaOffset, opacity});
}

bool CombineAlphaChannel(PixelPlane& dst, const RectRegion& region, const ChannelSet& channels,
                         const DataChannel* backdropAlpha, const ProcessingSource& sourceAlpha, float opacity) {
    if (!channels.contains(kChannelAlpha))
        return true;
    if (!dst.hasChannel(kChannelAlpha) || !backdropAlpha || !sourceAlpha.channel) {
        qCWarning(lcCompositing, "CombineAlphaChannel: %s; alpha kept",
                  !dst.hasChannel(kChannelAlpha) ? "the destination has no Alpha"
                  : !backdropAlpha               ? "no backdrop alpha"
                                                 : "no source alpha");
        return false;
    }
    DataChannel* alpha = dst.channelForWrite(kChannelAlpha);
    const BaseDataProcessing::ptr_t unite =
        createDataProcessing_alpha_blend(alpha->type(), backdropAlpha->type(), sourceAlpha.channel->type());
    if (!unite) {
        qCWarning(lcCompositing, "CombineAlphaChannel: combine skipped: unsupported pixel types");
        return false;
    }
    unite->setOpacity(opacity);
    ProcessingTarget target{alpha, region};
    applyProcessing(*unite, target, ProcessingSource{backdropAlpha, IPoint()}, sourceAlpha, nullptr);
    return true;
}

} // namespace Document
} // namespace Zelvo
