#pragma once
// The frame a GPU widget drew last, read back from its back buffer: what the
// widget painted, whatever the screen shows over its window. For the view
// tests only (tests/view and below).

#include "view/opengl/GPUWidget.h"

#include <qopengl.h>
#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstring>
#include <vector>

namespace TestSupport {

// The widget's size, top row first; null when its context cannot be made
// current.
inline QImage backBuffer(Zelvo::GPU::GPUWidget* gpu) {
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

} // namespace TestSupport
