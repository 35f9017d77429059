/*
 * Hands out per-thread scratch images for painting and clears rows in them. GetScratchImage picks
 * the thread's slot by format, creates an empty image on first use and lets GrowImage bring it to
 * size, so later renders on the thread reuse the memory.
 */
#include "document/ScratchImages.h"

#include "document/DocLogging.h"

#include <QThreadStorage>

#include <algorithm>
#include <cstring>

namespace Zelvo {
namespace Document {
namespace Private {

namespace {

constexpr int kSmallestSide = 256;
constexpr int kLargestSide = 2048;

// A null image asked for 100 gives 256; a side of 300 asked for 500 gives 500, and asked for 3000
// gives 2048.
int limitedSide(int current, int wanted, bool null) {
    const int side = null ? wanted : std::max(current, wanted);
    if (side < kSmallestSide + 1)
        return kSmallestSide;
    return std::min(side, kLargestSide);
}

// One slot per format; each thread's image is deleted when the thread ends.
QThreadStorage<QImage*>& slotOf(bool premultiplied) {
    static QThreadStorage<QImage*> premultipliedImages;
    static QThreadStorage<QImage*> plainImages;
    return premultiplied ? premultipliedImages : plainImages;
}

} // namespace

void GrowImage(QImage& image, const QSize& wanted, QImage::Format format) {
    const bool null = image.isNull();
    const QSize size(limitedSide(image.width(), wanted.width(), null),
                     limitedSide(image.height(), wanted.height(), null));
    // Only the size is compared, not the format, so an image must always be grown with the same
    // format; the separate slots ensure that here.
    if (!null && size == image.size())
        return;
    image = QImage(size, format);
    if (image.isNull())
        qCWarning(lcDocument, "GrowImage: no memory for a %d x %d scratch image", size.width(), size.height());
}

QImage* GetScratchImage(const QSize& wanted, bool premultiplied) {
    QThreadStorage<QImage*>& slot = slotOf(premultiplied);
    if (!slot.hasLocalData())
        slot.setLocalData(new QImage());
    QImage* image = slot.localData();
    GrowImage(*image, wanted, premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32);
    return image;
}

void ClearImageRows(std::uint8_t* bits, int byteOffset, std::uint32_t firstRow, int width, int rows,
                    std::uint32_t stride) {
    if (!bits || width < 1 || rows < 1)
        return;
    const std::size_t rowBytes = std::size_t(width) * 4;
    // Widening before the multiplication keeps large row offsets from wrapping at 32 bits.
    std::uint8_t* start = bits + byteOffset + std::size_t(firstRow) * stride;
    if (rowBytes == stride) {
        std::memset(start, 0, rowBytes * std::size_t(rows));
        return;
    }
    // Bytes between the cleared width and the stride are left untouched.
    for (int r = 0; r < rows; ++r)
        std::memset(start + std::size_t(r) * stride, 0, rowBytes);
}

} // namespace Private
} // namespace Document
} // namespace Zelvo
