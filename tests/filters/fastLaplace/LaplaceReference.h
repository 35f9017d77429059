/*
 * Works through a complete filter one whole image at a time, so that another implementation can be
 * compared with it. fastLaplace builds a Gaussian pyramid with shrink and a Laplacian one with
 * laplacianPyramid, adds remapped detail to the latter for each gamma, and rebuilds the picture
 * with collapse, which undoes the pyramid through expand. luminance reduces channel planes to one
 * image, stretch rescales an image in place, and synthesise turns one channel sample, its
 * luminance and a new brightness into an output sample. Calls share no state: each works on its
 * arguments and local buffers.
 */
#pragma once
// Mode 1 written plainly, for comparison: whole-image float arrays, every
// formula in single precision in the order the filter defines it, no tiles,
// strips or threads. The fast local Laplacian filter, the luminance, the
// stretch and the synthesis.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ZelvoTest {
namespace LaplaceRef {

struct Image {
    int w = 0, h = 0;
    std::vector<float> v;

    Image() = default;
    Image(int width, int height, float fill = 0.f) : w(width), h(height), v(std::size_t(width) * std::size_t(height), fill) {}
    float& at(int x, int y) { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    float at(int x, int y) const { return v[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

constexpr float kKernel[5] = {0.05f, 0.25f, 0.4f, 0.25f, 0.05f};

// The logarithm is natural: a shorter side of 200 gives ln(100) = 4.61, rounded up to 5, so 7
// levels. Sides of 1 or 2 give 2 levels. Both sides must be at least 1.
inline int levelCount(int w, int h) { return int(std::ceil(std::log(float(std::min(w, h)) * 0.5f)) + 2.0f); }

// Sum of weight * sample over the taps, divided by the sum of those weights.
inline float weighted(const float* weights, const float* samples, int count) {
    float acc = 0.f, sum = 0.f;
    for (int j = 0; j < count; ++j)
        acc += weights[j] * samples[j];
    for (int j = 0; j < count; ++j)
        sum += weights[j];
    // Callers leave out the taps that fall beyond an edge, and this division makes up for them, so
    // a flat image stays flat up to the border. At least one tap is needed.
    return acc / sum;
}

inline Image shrink(const Image& s) {
    // Rounding up keeps the last column of an odd side: a width of 5 gives 3 samples, centred on
    // columns 0, 2 and 4.
    const int w2 = (s.w + 1) / 2, h2 = (s.h + 1) / 2;
    Image mid(w2, s.h), out(w2, h2);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < w2; ++x) {
            float wt[5], sm[5];
            int n = 0;
            // At x = 0 only columns 0 to 2 are taken, with weights 0.4, 0.25 and 0.05, which
            // weighted divides by 0.7.
            for (int j = std::max(0, 2 * x - 2); j <= std::min(s.w - 1, 2 * x + 2); ++j, ++n) {
                wt[n] = kKernel[j - 2 * x + 2];
                sm[n] = s.at(j, y);
            }
            mid.at(x, y) = weighted(wt, sm, n);
        }
    for (int y = 0; y < h2; ++y)
        for (int x = 0; x < w2; ++x) {
            float wt[5], sm[5];
            int n = 0;
            for (int j = std::max(0, 2 * y - 2); j <= std::min(s.h - 1, 2 * y + 2); ++j, ++n) {
                wt[n] = kKernel[j - 2 * y + 2];
                sm[n] = mid.at(x, j);
            }
            out.at(x, y) = weighted(wt, sm, n);
        }
    return out;
}

inline Image expand(const Image& s, int W, int H) {
    // Equivalent to doubling every coarse sample and running the five-tap kernel over the result,
    // so taps that land on the same coarse sample are added: 0.3, 0.65, 0.05 for even positions
    // and 0.05, 0.65, 0.3 for odd ones.
    const float even[3] = {kKernel[0] + kKernel[1], kKernel[2] + kKernel[3], kKernel[4]};
    const float odd[3] = {kKernel[0], kKernel[1] + kKernel[2], kKernel[3] + kKernel[4]};
    Image mid(W, s.h), out(W, H);
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            float we[3], wo[3], sm[3];
            int n = 0;
            for (int j = std::max(0, x - 1); j <= std::min(s.w - 1, x + 1); ++j, ++n) {
                we[n] = even[j - x + 1];
                wo[n] = odd[j - x + 1];
                sm[n] = s.at(j, y);
            }
            // Written without a bounds check, so s must have the size shrink gives for W x H. Only
            // the odd position can fall outside, when W is odd.
            mid.at(2 * x, y) = weighted(we, sm, n);
            if (2 * x + 1 < W)
                mid.at(2 * x + 1, y) = weighted(wo, sm, n);
        }
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < W; ++x) {
            float we[3], wo[3], sm[3];
            int n = 0;
            for (int j = std::max(0, y - 1); j <= std::min(s.h - 1, y + 1); ++j, ++n) {
                we[n] = even[j - y + 1];
                wo[n] = odd[j - y + 1];
                sm[n] = mid.at(x, j);
            }
            out.at(x, 2 * y) = weighted(we, sm, n);
            if (2 * y + 1 < H)
                out.at(x, 2 * y + 1) = weighted(wo, sm, n);
        }
    return out;
}

inline std::vector<Image> laplacianPyramid(const Image& in, int levels) {
    std::vector<Image> g{in};
    for (int i = 1; i < levels; ++i)
        g.push_back(shrink(g.back()));
    // Runs from fine to coarse because level i needs level i + 1 still as a Gaussian image; the
    // other way round it would subtract an expanded difference. The last level stays Gaussian and
    // carries the residual.
    for (int i = 0; i + 1 < levels; ++i) {
        const Image e = expand(g[std::size_t(i + 1)], g[std::size_t(i)].w, g[std::size_t(i)].h);
        for (std::size_t k = 0; k < e.v.size(); ++k)
            g[std::size_t(i)].v[k] = g[std::size_t(i)].v[k] - e.v[k];
    }
    return g;
}

inline Image collapse(const std::vector<Image>& l) {
    Image t = l.back();
    // Starts from the residual and adds one finer level at a time, reversing laplacianPyramid up
    // to rounding. The list must not be empty.
    for (int i = int(l.size()) - 2; i >= 0; --i) {
        const Image& level = l[std::size_t(i)];
        const Image e = expand(t, level.w, level.h);
        Image sum(level.w, level.h);
        for (std::size_t k = 0; k < e.v.size(); ++k)
            sum.v[k] = level.v[k] + e.v[k];
        t = sum;
    }
    return t;
}

inline Image fastLaplace(const Image& in, int n, float sigma, float fine, float coarse) {
    const int levels = levelCount(in.w, in.h);
    std::vector<Image> g{in};
    for (int i = 1; i < levels; ++i)
        g.push_back(shrink(g.back()));
    std::vector<Image> lout = laplacianPyramid(in, levels);
    std::vector<int> index(in.v.size());
    for (std::size_t k = 0; k < in.v.size(); ++k) {
        const float t = in.v[k] * 1000.f;
        // The negated comparison also sends NaN to 0, and the upper test keeps the index inside
        // the 1001-entry table. A sample of 0.4567 gives 456.
        index[k] = !(t > 0.f) ? 0 : (t >= 1000.f ? 1000 : int(t));
    }
    // The spacing of the gamma values; n must be at least 2.
    const float delta = 1.f / float(n - 1);
    const float kk = 1.f / ((sigma + sigma) * sigma);
    for (int j = 0; j < n; ++j) {
        const float gamma = float(j) * (1.f / float(n - 1));
        float table[1001];
        for (int i = 0; i <= 1000; ++i) {
            const float d = float(i) / 1000.f - gamma;
            table[i] = d * std::exp(-d * d * kk);
        }
        Image remapped(in.w, in.h);
        for (std::size_t k = 0; k < in.v.size(); ++k)
            remapped.v[k] = table[index[k]];
        const std::vector<Image> t = laplacianPyramid(remapped, levels);
        // Stops before the last level, so the residual of the input passes through unchanged.
        for (int i = 0; i + 1 < levels; ++i) {
            const float gain = i < 2 ? fine : coarse;
            for (std::size_t k = 0; k < t[std::size_t(i)].v.size(); ++k) {
                const float a = std::fabs(g[std::size_t(i)].v[k] - gamma);
                // Interpolates linearly between the two nearest gammas. With n = 5 delta is 0.25,
                // and a sample of 0.3 takes 0.8 of the detail for gamma 0.25 and 0.2 of that for
                // 0.5.
                if (a < delta)
                    lout[std::size_t(i)].v[k] = lout[std::size_t(i)].v[k] + (1.f - a / delta) * gain * t[std::size_t(i)].v[k];
            }
        }
    }
    return collapse(lout);
}

// The core's steps on planes of 0..F samples held as floats: channels in the
// order of the model's luminance formula.
enum class Model { Gray, RGB, CMYK, Lab };

inline Image luminance(Model m, const std::vector<Image>& c, float f) {
    Image y(c[0].w, c[0].h);
    const float scale = 1.f / f;
    for (std::size_t k = 0; k < y.v.size(); ++k) {
        float v;
        switch (m) {
        case Model::RGB: v = 0.299f * c[0].v[k] + 0.587f * c[1].v[k] + 0.114f * c[2].v[k]; break;
        case Model::CMYK:
            // The mean of the inverted first three channels, scaled by the inverted fourth: four
            // zeros with f = 255 give 255 * 765 / 765 = 255, hence 1 after scaling.
            v = (f - c[3].v[k]) * ((f - c[0].v[k]) + (f - c[1].v[k]) + (f - c[2].v[k])) / (3.f * f);
            break;
        default: v = c[0].v[k]; break;
        }
        y.v[k] = v * scale;
    }
    return y;
}

// False when D is one value everywhere.
inline bool stretch(Image& d, float pr1, float pr2, float down) {
    float mn = 1.f, mx = 0.f;
    for (float v : d.v) {
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    if (mn == mx)
        return false;
    std::vector<double> hist(3000, 0.0);
    for (float v : d.v) {
        int b = int(3000.f * (v - mn) / (mx - mn));
        // The largest sample computes bin 3000, which is clamped into the last bin.
        hist[std::size_t(std::min(std::max(b, 0), 2999))] += 1.0;
    }
    const float n = float(d.v.size());
    int low = 0, high = 3000;
    const float tl = pr2 / 100.f * n, th = pr1 / 100.f * n;
    if (tl > 0.f) {
        low = 2999;
        double s = 0;
        for (int i = 0; i < 2999; ++i) {
            s += hist[std::size_t(i)];
            if (s >= double(tl)) {
                // The cut lies at the upper edge of the bin that reaches the count, while the
                // bright cut below uses the lower edge of its bin. For 1000 samples and pr2 = 1,
                // low follows the bin holding the tenth darkest sample.
                low = i + 1;
                break;
            }
        }
    }
    if (th > 0.f) {
        high = 0;
        double s = 0;
        for (int i = 2999; i >= 0; --i) {
            s += hist[std::size_t(i)];
            if (s >= double(th)) {
                high = i;
                break;
            }
        }
    }
    float lo = mn + (mx - mn) * float(low) / 3000.f, hi = mn + (mx - mn) * float(high) / 3000.f;
    // Large percentages can make the cuts meet or cross; the full range then replaces them, which
    // keeps the divisor below positive.
    if (!(hi > lo)) {
        lo = mn;
        hi = mx;
    }
    const float k = (1.f - down) / (hi - lo);
    for (float& v : d.v)
        v = std::min(std::max((v - lo) * k + down, down), 1.f);
    return true;
}

// One output sample before rounding (not clamped), or 0 for a ratio that is
// not above 0.
inline float intermediate(float c, float y, float d, float s, float f) {
    // The 0.01 keeps the division finite where the luminance is 0.
    const float ratio = (c / f) / (y + 0.01f);
    return ratio > 0.f ? std::pow(ratio, s) * d * f : 0.f;
}

// The written sample: clamped to 0..F, integers truncated; CMYK inverted.
inline float synthesise(Model m, float c, float y, float d, float s, float f, bool integer) {
    const float in = m == Model::CMYK ? f - c : c;
    float v = intermediate(in, y, d, s, f);
    v = !(v > 0.f) ? 0.f : std::min(v, f);
    // For CMYK the truncation happens before the inversion, so the written value rounds up: 127.9
    // with f = 255 becomes 127 and is written as 128.
    if (integer)
        v = std::trunc(v);
    return m == Model::CMYK ? f - v : v;
}

} // namespace LaplaceRef
} // namespace ZelvoTest
