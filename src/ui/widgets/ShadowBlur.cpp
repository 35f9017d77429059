#include "ui/widgets/ShadowBlur.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace GUI {

namespace {

Q_LOGGING_CATEGORY(lcShadow, "zelvo.gui.shadow")

constexpr float kTruncationSlack = 1.f / 64.f;

// One line: bytes to floats, forward and backward recursion (zero beyond
// both ends), floats back to truncated, clamped bytes.
class LineFilter {
public:
    LineFilter(const ShadowBlurCoefficients& c, int length)
        : m_c(c), m_w(std::size_t(length) + 6, 0.f), m_in(std::size_t(length)), m_out(std::size_t(length)),
          m_previous(std::size_t(length)) {}

    // in/out are `n` samples `step` bytes apart.
    void run(std::uint8_t* line, int n, std::ptrdiff_t step, bool reuse) {
        std::uint8_t* in = m_in.data();
        for (int i = 0; i < n; ++i)
            in[i] = line[i * step];
        if (!(reuse && m_havePrevious && m_previousLength == n && std::memcmp(in, m_previous.data(), std::size_t(n)) == 0)) {
            filter(n);
            std::memcpy(m_previous.data(), in, std::size_t(n));
            m_previousLength = n;
            m_havePrevious = true;
        }
        const std::uint8_t* out = m_out.data();
        for (int i = 0; i < n; ++i)
            line[i * step] = out[i];
    }

private:
    void filter(int n) {
        // w holds three zero samples before and after the line.
        float* w = m_w.data() + 3;
        const float g = m_c.gain, b1 = m_c.b1, b2 = m_c.b2, b3 = m_c.b3;
        w[-1] = w[-2] = w[-3] = 0.f;
        const std::uint8_t* in = m_in.data();
        for (int i = 0; i < n; ++i)
            w[i] = float(in[i]);
        for (int i = 0; i < n; ++i)
            w[i] = g * w[i] + b1 * w[i - 1] + b2 * w[i - 2] + b3 * w[i - 3];
        w[n] = w[n + 1] = w[n + 2] = 0.f;
        for (int i = n - 1; i >= 0; --i)
            w[i] = g * w[i] + b1 * w[i + 1] + b2 * w[i + 2] + b3 * w[i + 3];
        std::uint8_t* out = m_out.data();
        for (int i = 0; i < n; ++i) {
            // The recursion's rounding leaves a level a hair below its exact
            // value; the slack keeps truncation from taking a whole level
            // off flat areas on every pass.
            const float v = w[i] + kTruncationSlack;
            // NaN and negatives to 0, truncation toward zero, at most 255.
            out[i] = v > 0.f ? std::uint8_t(std::min(v, 255.f)) : std::uint8_t(0);
        }
    }

    ShadowBlurCoefficients m_c;
    std::vector<float> m_w;
    std::vector<std::uint8_t> m_in;
    std::vector<std::uint8_t> m_out;
    std::vector<std::uint8_t> m_previous;
    int m_previousLength = 0;
    bool m_havePrevious = false;
};

} // namespace

ShadowBlurCoefficients shadowBlurCoefficients(int radius) {
    const double s = double(radius);
    const double u = 1.0 / (s * s * s * s);
    const double p1 = (((1.1442707 * s + 0.0130625) * s - 0.750091) * s + 0.254673) * u;
    const double p2 = (((1.364287 * s + 0.0088755) * s - 0.325534) * s + 0.301621) * u;
    const double p3 = (((1.2397166 * s - 0.0001644) * s - 0.636358) * s - 0.0536068) * u;
    const float a = std::exp(float(p1));
    const float c = std::cos(float(p2));
    const float b = std::exp(float(p3));
    const float ba2 = b * a * a;
    ShadowBlurCoefficients k;
    k.b1 = (2.f * a * c * b + a * a) / ba2;
    k.b2 = -(2.f * a * c + b) / ba2;
    k.b3 = 1.f / ba2;
    k.gain = 1.f - k.b1 - k.b2 - k.b3;
    return k;
}

bool shadowBlur(std::uint8_t* bits, int width, int height, int stride, int radius, bool reuseRepeats) {
    if (!bits || width <= 0 || height <= 0 || stride < width || radius <= 0) {
        qCWarning(lcShadow) << "shadowBlur: refused" << width << "x" << height << "stride" << stride << "radius"
                            << radius;
        return false;
    }
    const ShadowBlurCoefficients c = shadowBlurCoefficients(radius);
    LineFilter filter(c, std::max(width, height));
    for (int y = 0; y < height; ++y)
        filter.run(bits + std::ptrdiff_t(y) * stride, width, 1, reuseRepeats);
    LineFilter columns(c, std::max(width, height));
    for (int x = 0; x < width; ++x)
        columns.run(bits + x, height, stride, reuseRepeats);
    return true;
}

} // namespace GUI
} // namespace Zelvo
