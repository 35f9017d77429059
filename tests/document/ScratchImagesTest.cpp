// The per-thread scratch images of vector layers: their growth limits, one
// image per thread and format, and the clearing of rows.

#include "document/ScratchImages.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Zelvo::Document::Private;

// Neither axis ever shrinks: each ends at the larger of its present size and the wanted size held
// between 256 and 2048. So 256x2048 asked for 300x10 becomes 300x2048.
TEST(ScratchImages, GrowWithinTheLimitsPerAxis) {
    struct Step {
        QSize wanted;
        QSize result;
    };
    // One image through the steps, in order.
    const std::vector<Step> steps = {
        {QSize(10, 3000), QSize(256, 2048)},  {QSize(300, 10), QSize(300, 2048)},  {QSize(100, 100), QSize(300, 2048)},
        {QSize(257, 5000), QSize(300, 2048)}, {QSize(4000, 1), QSize(2048, 2048)},
    };
    QImage image;
    for (const Step& s : steps) {
        // This copy shares the pixel buffer and keeps it alive, so a newly allocated buffer cannot
        // turn up at the old address and pass for the kept one.
        const QImage before = image;
        GrowImage(image, s.wanted, QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), s.result) << s.wanted.width() << "x" << s.wanted.height();
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        if (before.size() == s.result) {
            EXPECT_EQ(image.constBits(), before.constBits()) << "kept, not reallocated";
        }
    }
    // Starting from a null image, 257 is taken as it is, not rounded up to a larger step, while
    // the height of 1 rises to 256.
    QImage small;
    GrowImage(small, QSize(257, 1), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(small.size(), QSize(257, 256));
}

TEST(ScratchImages, OneImagePerThreadAndFormat) {
    QImage* premultiplied = GetScratchImage(QSize(64, 64), true);
    QImage* plain = GetScratchImage(QSize(64, 64), false);
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_NE(plain, premultiplied);
    EXPECT_EQ(premultiplied->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(plain->format(), QImage::Format_ARGB32);
    const uchar* bits = premultiplied->constBits();
    EXPECT_EQ(GetScratchImage(QSize(64, 64), true), premultiplied);
    EXPECT_EQ(premultiplied->constBits(), bits) << "the same size reallocates nothing";

    QImage* other = nullptr;
    // The join makes the write to other visible before it is read. The pointer is only compared,
    // never dereferenced, as the thread has ended by then.
    std::thread([&] { other = GetScratchImage(QSize(64, 64), true); }).join();
    EXPECT_NE(other, premultiplied);
}

TEST(ScratchImages, ClearImageRowsTouchesOnlyItsRectangle) {
    struct Row {
        std::uint32_t stride;
        int byteOffset;
        std::uint32_t firstRow;
    };
    // A row is 64 * 4 = 256 bytes, so stride 256 packs the rows without gaps, while stride 512
    // leaves 256 bytes after each that must stay untouched.
    const std::vector<Row> rows = {{512, 0, 0}, {512, 20, 2}, {256, 0, 1}, {256, 0, 0}};
    const int width = 64, count = 5;
    for (const Row& r : rows) {
        SCOPED_TRACE("stride " + std::to_string(r.stride) + ", offset " + std::to_string(r.byteOffset) +
                     ", first row " + std::to_string(r.firstRow));
        // Guard bytes before and after the rows.
        const std::size_t guard = 64;
        std::vector<std::uint8_t> memory(guard + std::size_t(r.stride) * (count + 4) + guard, 0xAB);
        std::uint8_t* bits = memory.data() + guard;
        ClearImageRows(bits, r.byteOffset, r.firstRow, width, count, r.stride);
        const std::size_t start = guard + std::size_t(r.byteOffset) + std::size_t(r.firstRow) * r.stride;
        for (std::size_t i = 0; i < memory.size(); ++i) {
            const bool inRows = i >= start && i < start + std::size_t(count) * r.stride;
            // The remainder is the position within a row. With stride 512, offset 20 and first row
            // 2, start is 64 + 20 + 1024 = 1108, so bytes 1108 to 1363 must be zero and 1364 to
            // 1619 still 0xAB.
            const bool cleared = inRows && (i - start) % r.stride < std::size_t(width) * 4;
            ASSERT_EQ(memory[i], cleared ? 0 : 0xAB) << "byte " << i;
        }
    }
}
