#include "filters/fastVexlor/FastVxlProcessing.h"

#include "base/ChannelTypes.h"

#include <cstdint>

namespace Zelvo {
namespace Document {
namespace Filters {

namespace {

constexpr int kRowStride = 64;

struct Curves {
    FastVxlHalfCurve low, high;
    bool bend;
};

inline float onePixel(float a, float b, float g, float amount, const Curves& c) {
    const float t = (a - b) * amount + 0.5f;
    float v = t < 0.5f ? 2.f * t * g : 1.f - 2.f * (1.f - t) * (1.f - g);
    if (v <= 0.f)
        return 0.f;
    if (v >= 1.f)
        return 1.f;
    if (c.bend) {
        if (v <= 0.5f)
            v = float(evalHalfCurve(c.low, 2.0 * double(v)) / 2.0);
        else
            v = float(1.0 - evalHalfCurve(c.high, 2.0 * (1.0 - double(v))) / 2.0);
        v = v > 0.f ? (v < 1.f ? v : 1.f) : 0.f;
    }
    return v;
}

inline bool overlaps(const float* a, const float* b, int n) {
    const auto pa = reinterpret_cast<std::uintptr_t>(a), pb = reinterpret_cast<std::uintptr_t>(b);
    return pa < pb + std::uintptr_t(n) * sizeof(float) && pb < pa + std::uintptr_t(n) * sizeof(float);
}

} // namespace

FastVxl_FloatDataProcessing::FastVxl_FloatDataProcessing(const FastVxlParams& params)
    : m_amount(params.amount), m_shadows(params.shadows), m_highlights(params.highlights) {}

int FastVxl_FloatDataProcessing::channelType(unsigned i) const { return i <= 3 ? DataStorage::kTypeF32 : 0; }

void FastVxl_FloatDataProcessing::process3(void* dst, const void* in1, const void* in2, const void* in3,
                                           const int* size, unsigned) {
    const Curves c{buildHalfCurve(m_shadows, m_highlights), buildHalfCurve(m_highlights, m_shadows),
                   !(m_shadows == 0.f && m_highlights == 0.f)};
    const int w = size[0], h = size[1];
    for (int y = 0; y < h; ++y) {
        float* out = static_cast<float*>(dst) + std::size_t(y) * kRowStride;
        const float* a = static_cast<const float*>(in1) + std::size_t(y) * kRowStride;
        const float* b = static_cast<const float*>(in2) + std::size_t(y) * kRowStride;
        const float* g = static_cast<const float*>(in3) + std::size_t(y) * kRowStride;
        int x = 0;
        if (w >= 4 && !overlaps(out, a, w) && !overlaps(out, b, w) && !overlaps(out, g, w)) {
            // Four at a time: the same formulas, loads before stores.
            for (; x + 4 <= w; x += 4) {
                float r[4];
                for (int k = 0; k < 4; ++k)
                    r[k] = onePixel(a[x + k], b[x + k], g[x + k], m_amount, c);
                for (int k = 0; k < 4; ++k)
                    out[x + k] = r[k];
            }
        }
        for (; x < w; ++x)
            out[x] = onePixel(a[x], b[x], g[x], m_amount, c);
    }
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
