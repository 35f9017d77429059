#include "document/ContentPlane.h"

#include "document/DocLogging.h"
#include "document/DocumentData.h"
#include "pixel/ColorTransfer.h"

namespace Zelvo {
namespace Document {
namespace Private {

using namespace DataStorage;

DocumentPlane PlaneForDocument(const PixelPlane& pixels, ChannelType type, const DocumentData& document,
                               const char* kind, ConvertPixels convert) {
    DocumentPlane out;
    const ChannelSet wanted = ChannelSet(document.channels()) | ChannelSet::of(kChannelAlpha);
    out.sameChannels = pixels.channelMask(ChannelSet(kStandardChannelsMask)) == wanted;
    if (out.sameChannels && type == document.pixelType() && pixels.profile() == document.profile())
        return out;
    if (!isArithmeticType(document.pixelType())) {
        qCWarning(lcDocument, "%s::Validate: a document of pixel type %d; the layer keeps its plane", kind,
                  int(document.pixelType()));
        return out;
    }
    out.made = true;
    out.fresh = PixelPlane(wanted, document.pixelType(), pixels.size(), document.profile());
    const bool wantsPixels = convert == ConvertPixels::kAlways || out.sameChannels;
    if (wantsPixels && pixels.width() > 0 && pixels.height() > 0 && pixels.channelCount() > 0)
        convertData(out.fresh, pixels, pixels.rect(), IPoint());
    return out;
}

} // namespace Private
} // namespace Document
} // namespace Zelvo
