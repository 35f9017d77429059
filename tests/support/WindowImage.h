#pragma once
// An image shown in an image window's viewport for as long as this object
// lives: a pyramid of the given size (8-bit RGB, black unless filled)
// connected as a base image of the viewport. A viewport shows one base image:
// with hideOthers the ones shown already are hidden first (and stay hidden),
// else the new one is only shown when there was none.

#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "base/PixelFormat.h"
#include "view/viewport/DrawItem.h"
#include "view/viewport/FastViewport.h"

#include <QSize>

namespace TestSupport {

class WindowImage {
public:
    WindowImage(Zelvo::GPU::FastViewport* viewport, const QSize& size, bool hideOthers = false)
        : m_pyramid(Zelvo::DataStorage::PixelPlane(rgbFormat(), size)), m_viewport(viewport) {
        if (m_viewport && hideOthers)
            for (Zelvo::GPU::DrawItemWO* item : m_viewport->Items())
                if (item->GetKind() == 0 && item->IsVisible())
                    if (auto* source = qobject_cast<Zelvo::DataStorage::DataPyramid*>(item->GetSource()))
                        m_viewport->ShowDataSource(source, false, true);
        if (m_viewport)
            m_viewport->ConnectDataSource(&m_pyramid, Zelvo::DPoint(0, 0), 0, Zelvo::GPU::FastViewport::kBefore,
                                          nullptr, 1.0f);
    }
    // From a plane of the caller's (its channels are shared).
    WindowImage(Zelvo::GPU::FastViewport* viewport, const Zelvo::DataStorage::PixelPlane& plane)
        : m_pyramid(plane), m_viewport(viewport) {
        if (m_viewport)
            m_viewport->ConnectDataSource(&m_pyramid, Zelvo::DPoint(0, 0), 0, Zelvo::GPU::FastViewport::kBefore,
                                          nullptr, 1.0f);
    }
    ~WindowImage() {
        if (m_viewport && m_viewport->IsConnected(&m_pyramid))
            m_viewport->DisconnectDataSource(&m_pyramid);
    }
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    Zelvo::DataStorage::DataPyramid& pyramid() { return m_pyramid; }

    static Zelvo::DataStorage::PixelFormat rgbFormat() {
        static const Zelvo::DataStorage::ChannelId rgb[] = {2, 3, 4};
        return Zelvo::DataStorage::PixelFormat(rgb, 3, -1);
    }

private:
    Zelvo::DataStorage::DataPyramid m_pyramid;
    Zelvo::GPU::FastViewport* m_viewport;
};

} // namespace TestSupport
