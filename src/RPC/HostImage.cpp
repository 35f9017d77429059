#include "RPC/HostImage.h"

#include "RPC/HostServices.h"

namespace Zelvo {

using namespace DataStorage;

bool loadImageFromHost(PixelPlane& image, const IRect& area, bool withTransparency) {
    const PixelFormat format = hostPixelFormat(withTransparency);
    if (format.isEmpty())
        return false;
    const IRect clipped = area.isEmpty() ? area : area.intersected(hostImageRect());
    image = PixelPlane(format, QSize(clipped.width(), clipped.height()), hostColorProfile());
    for (ChannelId id = 1; id < PixelPlane::kSlots; ++id) {
        if (format.indexOf(id) < 0)
            continue;
        DataChannel* channel = image.channelForWrite(id);
        if (!channel || !loadPlane(*channel, id, clipped))
            return false;
    }
    return true;
}

bool saveImageToHost(const PixelPlane& image, const IRect& area) {
    for (ChannelId id = 1; id < PixelPlane::kSlots; ++id) {
        const DataChannel* channel = image.channel(id);
        if (!channel)
            continue;
        if (!putChannel(*channel, id, area))
            return false;
    }
    return true;
}

} // namespace Zelvo
