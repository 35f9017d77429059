// The recursive shadow blur against the direct Gaussian convolution it
// stands for, its symmetry, the reuse of repeated rows and refused sizes.

#include "ShadowBlurReference.h"

#include "ui/widgets/ShadowBlur.h"
#include "support/MessageCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using Zelvo::GUI::shadowBlur;

namespace {

// Compares byte by byte and returns the largest distance, 0 for equal images. The loop runs over
// the size of a, so b must be at least as long.
int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

// The size has to exceed 8 radii in both directions, or the shape's rectangle is empty. The
// narrowest case, 36 wide with radius 3, has margins of 12 and so keeps the 12 columns 12 to 23.
struct BlurCase {
    int width;
    int height;
    int radius;
    std::uint8_t alpha;
};

TEST(ShadowBlur, FollowsTheDirectConvolutionOfAShape) {
    const BlurCase cases[] = {
        {64, 48, 4, 96}, {100, 60, 4, 255}, {120, 120, 2, 96}, {160, 90, 8, 200}, {36, 200, 3, 96},
    };
    for (const BlurCase& c : cases) {
        std::vector<std::uint8_t> image = ShadowBlurReference::shape(c.width, c.height, c.radius, c.alpha);
        // The blur works in place, so the reference has to be computed while the image still holds
        // the unblurred shape.
        const std::vector<std::uint8_t> expected = ShadowBlurReference::blur(image, c.width, c.height, c.radius);
        ASSERT_TRUE(shadowBlur(image.data(), c.width, c.height, c.width, c.radius));
        // Three levels leave room for the approximation and for the reference's truncation, which
        // turns 95.9 into 95.
        EXPECT_LE(maxDifference(image, expected), 3) << c.width << "x" << c.height << " radius " << c.radius;
    }
}

TEST(ShadowBlur, AWideConstantInteriorKeepsItsLevel) {
    const int w = 240, h = 200, r = 4;
    std::vector<std::uint8_t> image = ShadowBlurReference::shape(w, h, r, 96);
    ASSERT_TRUE(shadowBlur(image.data(), w, h, w, r));
    // Eight radii inside the shape's edge: the recursion's ripple near an
    // edge (a quarter level, once per pass) has died out there.
    const int inner = 4 * r + 8 * r;
    // With radius 4 the shape starts at 16 and inner is 48, so columns 48 to 191 and rows 48 to
    // 151 are checked.
    for (int y = inner; y < h - inner; ++y)
        for (int x = inner; x < w - inner; ++x)
            ASSERT_NEAR(int(image[std::size_t(y * w + x)]), 96, 1) << x << "," << y << " of " << w << "x" << h;
}

TEST(ShadowBlur, AnImpulseSpreadsSymmetrically) {
    for (int r : {2, 4, 6}) {
        // An odd side gives a true middle pixel. For radius 2 the side is 33 and the middle 16, so
        // offsets up to 8 stay inside the image.
        const int n = 16 * r + 1, c = n / 2;
        std::vector<std::uint8_t> image(std::size_t(n * n), 0);
        image[std::size_t(c * n + c)] = 255;
        // A brighter block, so that the response is above the truncation.
        for (int y = c - 1; y <= c + 1; ++y)
            for (int x = c - 1; x <= c + 1; ++x)
                image[std::size_t(y * n + x)] = 255;
        ASSERT_TRUE(shadowBlur(image.data(), n, n, n, r));
        int peak = 0;
        for (int d = -4 * r; d <= 4 * r; ++d) {
            const int right = image[std::size_t(c * n + c + d)], left = image[std::size_t(c * n + c - d)];
            // Right against left tests the mirror symmetry within a row; right against below tests
            // that the horizontal and the vertical pass spread alike.
            const int below = image[std::size_t((c + d) * n + c)];
            EXPECT_NEAR(right, left, 1) << "radius " << r << " offset " << d;
            EXPECT_NEAR(right, below, 1) << "radius " << r << " offset " << d;
            peak = std::max(peak, right);
        }
        // Other pixels may equal the middle one after truncation, but none on the horizontal line
        // may exceed it.
        EXPECT_EQ(peak, int(image[std::size_t(c * n + c)])) << "the peak stays in the middle";
        EXPECT_GT(peak, 0);
    }
}

TEST(ShadowBlur, ReusingRepeatedRowsGivesTheSameBytes) {
    // The stride is two bytes longer than the width, so each row ends in padding that the blur
    // must skip.
    const int w = 130, h = 70, stride = 132, r = 4;
    std::vector<std::uint8_t> image(std::size_t(stride * h), 0);
    // Runs of equal rows and columns with a few odd ones between them.
    for (int y = 10; y < 60; ++y)
        for (int x = 12; x < 118; ++x)
            image[std::size_t(y * stride + x)] = (y == 30 || x == 50) ? 200 : 96;
    // Both runs start from the same bytes, so a difference can only come from the last argument.
    std::vector<std::uint8_t> reused = image, fresh = image;
    ASSERT_TRUE(shadowBlur(reused.data(), w, h, stride, r, true));
    ASSERT_TRUE(shadowBlur(fresh.data(), w, h, stride, r, false));
    EXPECT_EQ(reused, fresh);
    for (int y = 0; y < h; ++y)
        for (int x = w; x < stride; ++x)
            ASSERT_EQ(reused[std::size_t(y * stride + x)], 0) << "padding left alone";
}

TEST(ShadowBlur, RefusesSizesItCannotWorkOn) {
    std::vector<std::uint8_t> image(64, 7);
    struct Case {
        int w, h, stride, r;
    };
    // In order: no width, a negative height, a stride shorter than the row, and radius 0.
    const Case cases[] = {{0, 8, 8, 4}, {8, -1, 8, 4}, {8, 8, 4, 4}, {8, 8, 8, 0}};
    for (const Case& c : cases) {
        // A new capture for each case makes the count start at 0, so exactly one warning per
        // refusal is required.
        ZelvoTest::MessageCapture capture("zelvo.gui.shadow", QtWarningMsg);
        EXPECT_FALSE(shadowBlur(image.data(), c.w, c.h, c.stride, c.r));
        EXPECT_EQ(capture.count(), 1);
    }
    // A refused call must not have written a single byte.
    EXPECT_EQ(image, std::vector<std::uint8_t>(64, 7));
}

} // namespace
