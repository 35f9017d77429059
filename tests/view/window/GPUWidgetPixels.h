#pragma once
// What a GPU widget shows: frames run until its viewports have nothing left
// to draw, then its back buffer read back as an image of the widget.

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "support/GPUWidgetReadback.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace WindowTest {

// Frames asked for one at a time, each waited for up to waitMs, at most
// `rounds` of them; with viewports named, they stop once (after the first
// two) those have nothing left to upload or paint, with none all rounds run.
// False when an asked-for frame never came.
inline bool settleFrames(Zelvo::GPU::GPUWidget* gpu, std::initializer_list<Zelvo::GPU::FastViewport*> viewports,
                         int rounds, int waitMs = 3000) {
    int frames = 0;
    const QMetaObject::Connection counter =
        QObject::connect(gpu, &Zelvo::GPU::GPUWidget::TestPaintGPU, [&](bool, int*, int*) { ++frames; });
    bool came = true;
    for (int i = 0; i < rounds; ++i) {
        const int before = frames;
        gpu->RequestUpdate();
        if (!QTest::qWaitFor([&] { return frames > before; }, waitMs)) {
            came = false;
            break;
        }
        QTest::qWait(20);
        if (viewports.size() == 0)
            continue;
        bool idle = true;
        for (Zelvo::GPU::FastViewport* viewport : viewports)
            idle = idle && !viewport->TimerRunning() && viewport->FrameRegion().isEmpty();
        if (i > 1 && idle)
            break;
    }
    QObject::disconnect(counter);
    return came;
}

// The frame the widget drew last, read back from its back buffer (null
// without a GL context).
using TestSupport::backBuffer;

inline QImage settledPixels(Zelvo::GPU::GPUWidget* gpu, std::initializer_list<Zelvo::GPU::FastViewport*> viewports) {
    settleFrames(gpu, viewports, 40);
    return backBuffer(gpu);
}

} // namespace WindowTest
