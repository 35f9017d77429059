// The caption's 8-bit Gaussian blur: copies for sigma 0 or blurring off, the
// direct convolution for tiny buffers and small sigmas, the recursive filter
// against a double-precision Gaussian, in-place use and cancellation.

#include "view/viewport/GaussianBlur8.h"

#include "pixel/ProgressData.h"
#include "processing/GaussianWeights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::GPU;
namespace DS = Zelvo::DataStorage;

namespace {

struct Buffer {
    int width = 0, height = 0, stride = 0;
    std::vector<unsigned char> bytes;
    Buffer(int w, int h, int s, unsigned char fill = 0)
        : width(w), height(h), stride(s), bytes(std::size_t(s) * h, fill) {}
    unsigned char& at(int x, int y) { return bytes[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; }
    unsigned char at(int x, int y) const { return bytes[std::size_t(y) * std::size_t(stride) + std::size_t(x)]; }
};

// Strokes and blocks like a caption's coverage: full-scale bars of several
// widths, antialiased edges, and a little noise.
Buffer captionLike(int w, int h, int stride) {
    Buffer b(w, h, stride);
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v = 0;
            if ((x / 7) % 3 == 0 && y > h / 5 && y < h - h / 5)
                v = 255;
            if (y % 11 < 2)
                v = 200;
            if ((x + y) % 13 == 0)
                v = 128;
            v += int(random() % 9) - 4;
            b.at(x, y) = static_cast<unsigned char>(std::min(255, std::max(0, v)));
        }
    return b;
}

// A separable convolution in double precision with the given kernel,
// renormalised at the borders.
std::vector<double> convolve(const Buffer& in, const std::vector<double>& kernel) {
    const int r = int(kernel.size()) / 2, w = in.width, h = in.height;
    std::vector<double> rows(std::size_t(w) * h), out(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum = 0, weights = 0;
            for (int k = std::max(0, x - r); k <= std::min(w - 1, x + r); ++k) {
                sum += in.at(k, y) * kernel[std::size_t(k - x + r)];
                weights += kernel[std::size_t(k - x + r)];
            }
            rows[std::size_t(y) * w + x] = sum / weights;
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            double sum = 0, weights = 0;
            for (int k = std::max(0, y - r); k <= std::min(h - 1, y + r); ++k) {
                sum += rows[std::size_t(k) * w + x] * kernel[std::size_t(k - y + r)];
                weights += kernel[std::size_t(k - y + r)];
            }
            out[std::size_t(y) * w + x] = sum / weights;
        }
    return out;
}

bool blur(const Buffer& in, Buffer& out, float sigma, bool enabled = true, DS::ProgressData* progress = nullptr) {
    sBlurOptions options;
    options.blur = enabled;
    return GaussianBlur8(in.width, in.height, in.bytes.data(), in.stride, out.bytes.data(), out.stride, sigma, options,
                         nullptr, progress);
}

} // namespace

TEST(GaussianBlur8, NoSigmaOrBlurringOffCopiesTheRowsOnly) {
    const Buffer in = captionLike(20, 12, 23);
    struct Case {
        std::string name;
        float sigma;
        bool enabled;
    };
    for (const Case& c : std::vector<Case>{{"sigma 0", 0.0f, true},
                                           {"negative sigma", -2.0f, true},
                                           {"blurring off", 1.5f, false},
                                           {"off, direct form", 0.3f, false}}) {
        Buffer out(20, 12, 29, 0xAB);
        EXPECT_TRUE(blur(in, out, c.sigma, c.enabled)) << c.name;
        int wrong = 0;
        for (int y = 0; y < 12; ++y) {
            for (int x = 0; x < 20; ++x)
                wrong += out.at(x, y) != in.at(x, y);
            for (int x = 20; x < 29; ++x)
                wrong += out.at(x, y) != 0xAB; // the padding beyond the width is left alone
        }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

TEST(GaussianBlur8, TinyBuffersAndSmallSigmasTakeTheRenormalisedDirectConvolution) {
    struct Case {
        std::string name;
        int width, height;
        float sigma;
    };
    for (const Case& c : std::vector<Case>{
             {"3 wide, sigma 1.5", 3, 40, 1.5f}, {"3 high, sigma 2", 30, 3, 2.0f}, {"sigma 0.4", 25, 25, 0.4f}}) {
        const Buffer in = captionLike(c.width, c.height, c.width);
        Buffer out(c.width, c.height, c.width);
        ASSERT_TRUE(blur(in, out, c.sigma)) << c.name;
        std::vector<float> taps;
        DS::gaussianWeights(taps, 255, c.sigma);
        const std::vector<double> reference = convolve(in, std::vector<double>(taps.begin(), taps.end()));
        int worst = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                worst = std::max(
                    worst, std::abs(int(out.at(x, y)) - int(std::lround(reference[std::size_t(y) * c.width + x]))));
        EXPECT_LE(worst, 1) << c.name;
        // The border pixels keep their level: a uniform buffer stays uniform.
        Buffer flat(c.width, c.height, c.width, 90), flatOut(c.width, c.height, c.width);
        ASSERT_TRUE(blur(flat, flatOut, c.sigma));
        EXPECT_EQ(std::count(flatOut.bytes.begin(), flatOut.bytes.end(), 90), long(flatOut.bytes.size())) << c.name;
    }
}

// Young and van Vliet's recursive Gaussian in double precision along one
// line, with the line's ends held (textbook form: coefficients over b0).
std::vector<double> youngVanVliet(std::vector<double> x, double sigma) {
    const double q = sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1 - 0.26891 * sigma);
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    const double b1 = 2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q;
    const double b2 = -(1.4281 * q * q + 1.26661 * q * q * q);
    const double b3 = 0.422205 * q * q * q;
    const double B = 1 - (b1 + b2 + b3) / b0;
    const int n = int(x.size()), pad = int(std::lround(3 * sigma));
    std::vector<double> w(std::size_t(n + pad), x.back());
    std::copy(x.begin(), x.end(), w.begin());
    auto at = [&](int i) { return w[std::size_t(std::min(std::max(i, 0), n + pad - 1))]; };
    for (int i = 1; i < n + pad; ++i)
        w[std::size_t(i)] = B * w[std::size_t(i)] + (b1 * at(i - 1) + b2 * at(i - 2) + b3 * at(i - 3)) / b0;
    for (int i = n + pad - 2; i >= 0; --i)
        w[std::size_t(i)] = B * w[std::size_t(i)] + (b1 * at(i + 1) + b2 * at(i + 2) + b3 * at(i + 3)) / b0;
    w.resize(std::size_t(n));
    return w;
}

std::vector<double> recursive2D(const Buffer& in, double sigma) {
    const int w = in.width, h = in.height;
    std::vector<double> plane(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        std::vector<double> row(static_cast<std::size_t>(w));
        for (int x = 0; x < w; ++x)
            row[std::size_t(x)] = in.at(x, y);
        row = youngVanVliet(row, sigma);
        std::copy(row.begin(), row.end(), plane.begin() + std::ptrdiff_t(y) * w);
    }
    for (int x = 0; x < w; ++x) {
        std::vector<double> column(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            column[std::size_t(y)] = plane[std::size_t(y) * w + x];
        column = youngVanVliet(column, sigma);
        for (int y = 0; y < h; ++y)
            plane[std::size_t(y) * w + x] = column[std::size_t(y)];
    }
    return plane;
}

TEST(GaussianBlur8, TheRecursiveFilterFollowsTheGaussianAwayFromTheBorders) {
    for (float sigma : {1.5f, 5.0f}) {
        const int w = 160, h = 120;
        const Buffer in = captionLike(w, h, w);
        Buffer out(w, h, w);
        ASSERT_TRUE(blur(in, out, sigma));
        const std::vector<double> reference = recursive2D(in, sigma);
        const int margin = int(std::ceil(6 * sigma));
        int worst = 0, changed = 0;
        for (int y = margin; y < h - margin; ++y)
            for (int x = margin; x < w - margin; ++x) {
                worst =
                    std::max(worst, std::abs(int(out.at(x, y)) - int(std::lround(reference[std::size_t(y) * w + x]))));
                changed += out.at(x, y) != in.at(x, y);
            }
        EXPECT_LE(worst, 2) << "sigma " << sigma;
        EXPECT_GT(changed, (w - 2 * margin) * (h - 2 * margin) / 2) << "it blurs";

        // The response to a bright square is a centred bump of the same mass
        // and about the asked width (this recursion runs some 10 to 17 % wide).
        Buffer square(w, h, w), bump(w, h, w);
        for (int y = 58; y < 62; ++y)
            for (int x = 78; x < 82; ++x)
                square.at(x, y) = 255;
        ASSERT_TRUE(blur(square, bump, sigma));
        double mass = 0, mx = 0, my = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                mass += bump.at(x, y);
                mx += (x + 0.5) * bump.at(x, y);
                my += (y + 0.5) * bump.at(x, y);
            }
        mx /= mass;
        my /= mass;
        double vx = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                vx += (x + 0.5 - mx) * (x + 0.5 - mx) * bump.at(x, y);
        const double spread = std::sqrt(vx / mass - 16.0 / 12.0); // less the square's own width
        EXPECT_NEAR(mass, 16 * 255.0, 16 * 255.0 * 0.03) << "sigma " << sigma;
        EXPECT_NEAR(mx, 80.0, 0.05);
        EXPECT_NEAR(my, 60.0, 0.05);
        EXPECT_GT(spread, sigma * 0.95);
        EXPECT_LT(spread, sigma * 1.25);
        // A uniform buffer comes back unchanged, borders included.
        Buffer flat(w, h, w, 200), flatOut(w, h, w);
        ASSERT_TRUE(blur(flat, flatOut, sigma));
        EXPECT_EQ(std::count(flatOut.bytes.begin(), flatOut.bytes.end(), 200), long(flatOut.bytes.size()))
            << "sigma " << sigma;
    }
}

TEST(GaussianBlur8, InPlaceEqualsOutOfPlace) {
    for (float sigma : {1.5f, 0.45f, 6.0f}) {
        const Buffer in = captionLike(37, 21, 40);
        Buffer out(37, 21, 40);
        ASSERT_TRUE(blur(in, out, sigma));
        Buffer same = in;
        std::vector<float> scratch(37 * 21);
        ASSERT_TRUE(GaussianBlur8(37, 21, same.bytes.data(), 40, same.bytes.data(), 40, sigma, sBlurOptions(),
                                  scratch.data(), nullptr));
        for (int y = 0; y < 21; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(same.at(x, y), out.at(x, y)) << "sigma " << sigma << " at " << x << ", " << y;
    }
}

TEST(GaussianBlur8, ACancelledProgressStopsTheBlur) {
    const Buffer in = captionLike(64, 48, 64);
    for (float sigma : {1.5f, 0.3f}) {
        DS::ProgressData progress;
        progress.cancel();
        Buffer out(64, 48, 64, 0x55);
        EXPECT_FALSE(blur(in, out, sigma, true, &progress)) << "sigma " << sigma;
        EXPECT_EQ(std::count(out.bytes.begin(), out.bytes.end(), 0x55), long(out.bytes.size()))
            << "the columns, which write the destination, never ran";
    }
    // Running to the end counts width + height steps.
    DS::ProgressData progress;
    progress.setFlat(true);
    Buffer out(64, 48, 64);
    ASSERT_TRUE(blur(in, out, 1.5f, true, &progress));
    EXPECT_DOUBLE_EQ(progress.value(), 1.0);
}
