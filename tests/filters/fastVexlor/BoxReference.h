#pragma once
// Plain models of the box blur for the filter tests: the taps of one pass,
// their convolution, and three clamp-to-edge passes per axis in double.

#include "filters/fastVexlor/BoxBlur.h"

#include <vector>

namespace ZelvoTest {

using Zelvo::IRect;
using Zelvo::Document::Filters::BoxBlurAxis;
using Zelvo::Document::Filters::BoxBlurParams;
using Zelvo::Document::Filters::makeBoxBlurParams;

// The taps of one box pass, from -h to h.
inline std::vector<double> boxTaps(const BoxBlurAxis& a) {
    std::vector<double> taps(std::size_t(2 * a.half + 1), double(a.centreWeight));
    taps.front() = taps.back() = double(a.outerWeight);
    return taps;
}

inline std::vector<double> convolve(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            out[i + j] += a[i] * b[j];
    return out;
}

// Three box passes along each axis over clip, each repeating the clip's edge
// values outward; the result clamped to [0, 1].
inline std::vector<double> referenceBlur(const std::vector<float>& src, int w, const IRect& clip, float sigma) {
    const BoxBlurParams p = makeBoxBlurParams(3, sigma, sigma);
    const int cw = clip.width(), ch = clip.height();
    std::vector<double> cur(std::size_t(cw) * std::size_t(ch));
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x)
            cur[std::size_t(y) * std::size_t(cw) + std::size_t(x)] =
                double(src[std::size_t(y + clip.top) * std::size_t(w) + std::size_t(x + clip.left)]);
    auto passes = [&](const BoxBlurAxis& a, bool vertical) {
        const std::vector<double> taps = boxTaps(a);
        const int n = vertical ? ch : cw;
        for (int pass = 0; pass < 3; ++pass) {
            std::vector<double> next(cur.size());
            for (int y = 0; y < ch; ++y)
                for (int x = 0; x < cw; ++x) {
                    double s = 0.0;
                    for (int k = -a.half; k <= a.half; ++k) {
                        int i = (vertical ? y : x) + k;
                        i = i < 0 ? 0 : (i >= n ? n - 1 : i);
                        const int sx = vertical ? x : i, sy = vertical ? i : y;
                        s += taps[std::size_t(k + a.half)] * cur[std::size_t(sy) * std::size_t(cw) + std::size_t(sx)];
                    }
                    next[std::size_t(y) * std::size_t(cw) + std::size_t(x)] = s;
                }
            cur.swap(next);
        }
    };
    passes(p.y, true);
    passes(p.x, false);
    for (double& v : cur)
        v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
    return cur;
}

} // namespace ZelvoTest
