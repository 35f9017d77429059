#pragma once
// The direct Gaussian convolution that the recursive shadow blur
// approximates: separable, sigma = the radius, kernel cut at 4 sigma,
// samples beyond the image count as 0, results truncated to bytes.
// Shared by the blur's tests and its benchmark.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ShadowBlurReference {

inline std::vector<double> gaussianKernel(int radius) {
    const double sigma = double(radius);
    const int half = int(std::ceil(4 * sigma));
    std::vector<double> k(std::size_t(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i)
        sum += k[std::size_t(i + half)] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& v : k)
        v /= sum;
    return k;
}

// width x height bytes, rows `width` apart.
inline std::vector<std::uint8_t> blur(const std::vector<std::uint8_t>& in, int width, int height, int radius) {
    const std::vector<double> k = gaussianKernel(radius);
    const int half = int(k.size() / 2);
    std::vector<double> rows(in.size(), 0.0), cols(in.size(), 0.0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -half; i <= half; ++i) {
                const int xx = x + i;
                if (xx >= 0 && xx < width)
                    s += k[std::size_t(i + half)] * in[std::size_t(y * width + xx)];
            }
            rows[std::size_t(y * width + x)] = s;
        }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double s = 0;
            for (int i = -half; i <= half; ++i) {
                const int yy = y + i;
                if (yy >= 0 && yy < height)
                    s += k[std::size_t(i + half)] * rows[std::size_t(yy * width + x)];
            }
            cols[std::size_t(y * width + x)] = s;
        }
    std::vector<std::uint8_t> out(in.size());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = std::uint8_t(std::clamp(cols[i], 0.0, 255.0));
    return out;
}

// A width x height alpha image with a filled rectangle at least 4 radii
// from every edge.
inline std::vector<std::uint8_t> shape(int width, int height, int radius, std::uint8_t alpha) {
    std::vector<std::uint8_t> img(std::size_t(width * height), 0);
    const int m = 4 * radius;
    for (int y = m; y < height - m; ++y)
        for (int x = m; x < width - m; ++x)
            img[std::size_t(y * width + x)] = alpha;
    return img;
}

} // namespace ShadowBlurReference
