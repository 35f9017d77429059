#include "processing/GaussianWeights.h"

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace DataStorage {

void gaussianWeights(std::vector<float>& out, int maxSize, float sigma) {
    // 6 sigma rounded half away from zero. Beyond 2^30 the size is limited
    // by maxSize anyway; the bound keeps the conversion to int defined.
    const float sixSigma = 6.0f * sigma;
    const float rounded = sixSigma >= 0.0f ? sixSigma + 0.5f : sixSigma - 0.5f;
    constexpr float kBound = 1073741824.0f;
    const int n = !(rounded < kBound) ? int(kBound) : (rounded <= -kBound ? -int(kBound) : int(rounded));

    int size = n < 3 ? 3 : n + 1;
    size = std::min(size, maxSize) | 1;
    out.assign(std::size_t(size), 0.0f);

    const int centre = size / 2;
    out[std::size_t(centre)] = 1.0f;
    float sum = 1.0f;
    if (size >= 2) {
        const float g = -1.0f / (sigma * sigma + sigma * sigma);
        for (int i = 1; i <= centre; ++i) {
            const float w = std::exp(float(i * i) * g);
            out[std::size_t(centre - i)] = w;
            out[std::size_t(centre + i)] = w;
            sum += 2.0f * w;
        }
    }
    for (float& w : out)
        w /= sum;
}

} // namespace DataStorage
} // namespace Zelvo
