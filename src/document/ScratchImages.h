#pragma once
// The surfaces vector layers paint on: two images per thread (premultiplied
// ARGB32 and plain ARGB32), reused by every render on that thread and
// deleted when the thread ends, and a routine that clears rows of such a
// surface.
//
// Images only grow, and per axis their size lies between 256 and 2048
// pixels, so larger content is painted in tiles of at most 2048 by 2048. The
// contents after growing are undefined: callers clear what they use.

#include <QImage>
#include <QSize>

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Private {

// The calling thread's image of format ARGB32_Premultiplied (premultiplied)
// or ARGB32, grown to at least wanted where the limits allow. The same
// object for the life of the thread. A null image when the system refuses
// the memory.
QImage* GetScratchImage(const QSize& wanted, bool premultiplied);

// Per axis the larger of the image's size and wanted (wanted alone for a
// null image), below 257 raised to 256 and from 2048 on limited to 2048; the
// image is replaced by a new one of that size and format unless the size is
// already its own.
void GrowImage(QImage& image, const QSize& wanted, QImage::Format format);

// Zeroes width x 4 bytes in each of rows rows, stride bytes apart, from
// bits + byteOffset + firstRow x stride; rows that fill their stride are
// cleared in one go. Nothing for a null pointer or a width or row count
// below 1.
void ClearImageRows(std::uint8_t* bits, int byteOffset, std::uint32_t firstRow, int width, int rows,
                    std::uint32_t stride);

} // namespace Private
} // namespace Document
} // namespace Zelvo
