#pragma once
// What a GPU widget shows: frames run until its viewports have nothing left
// to draw, then its back buffer read back as an image of the widget.

#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace WindowTest {

inline QImage settledPixels(Zelvo::GPU::GPUWidget* gpu, std::initializer_list<Zelvo::GPU::FastViewport*> viewports) {
    int frames = 0;
    const QMetaObject::Connection counter =
        QObject::connect(gpu, &Zelvo::GPU::GPUWidget::TestPaintGPU, [&](bool, int*, int*) { ++frames; });
    for (int i = 0; i < 40; ++i) {
        const int before = frames;
        gpu->RequestUpdate();
        if (!QTest::qWaitFor([&] { return frames > before; }, 3000))
            break;
        QTest::qWait(20);
        bool idle = true;
        for (Zelvo::GPU::FastViewport* viewport : viewports)
            idle = idle && !viewport->TimerRunning() && viewport->FrameRegion().isEmpty();
        if (i > 1 && idle)
            break;
    }
    QObject::disconnect(counter);
    QCoreApplication::processEvents();
    QImage image(gpu->width(), gpu->height(), QImage::Format_RGB32);
    if (!gpu->MakeCurrent())
        return QImage();
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<std::uint32_t> rows(std::size_t(image.width()) * std::size_t(image.height()));
    glReadPixels(0, 0, image.width(), image.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    gpu->DoneCurrent();
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(image.height() - 1 - y), rows.data() + std::size_t(y) * std::size_t(image.width()),
                    std::size_t(image.width()) * 4);
    return image;
}

} // namespace WindowTest
