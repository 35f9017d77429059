#pragma once
// An image whose pixels tell where they are, so that every pixel read back
// from a GPU widget tells which image pixel it shows.

#include "view/viewport/ViewportPixels.h"

#include <QPoint>
#include <QRgb>

#include <cstdint>
#include <memory>

namespace WindowTest {

// Pixel (x, y) of the image carries its position: red x mod 256, green
// y mod 256, blue 16 ⌊x / 256⌋ + ⌊y / 256⌋.
inline std::unique_ptr<Zelvo::DataStorage::DataPyramid> codedImage(const Zelvo::ISize& size) {
    using namespace ViewportTest;
    return pyramidOf(planeOf(formatOf({2, 3, 4}, -1), size,
                             [](int x, int y, unsigned char* p) {
                                 p[0] = std::uint8_t(x & 0xFF);
                                 p[1] = std::uint8_t(y & 0xFF);
                                 p[2] = std::uint8_t(16 * (x >> 8) + (y >> 8));
                             }),
                     "");
}

// The image pixel a read-back pixel of codedImage shows.
inline QPoint decoded(QRgb pixel) {
    return QPoint(256 * (qBlue(pixel) >> 4) + qRed(pixel), 256 * (qBlue(pixel) & 15) + qGreen(pixel));
}

} // namespace WindowTest
