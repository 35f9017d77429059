#include "view/viewport/GaussianBlur8.h"

#include "view/opengl/GLLogging.h"

#include "pixel/ProgressData.h"
#include "processing/GaussianWeights.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace GPU {

namespace {

constexpr int kMaxKernel = 255;

unsigned char toByte(double v) {
    const double r = std::round(v); // half away from zero
    if (!(r > 0.0))
        return 0;
    return r >= 255.0 ? 255 : static_cast<unsigned char>(r);
}

void copyRows(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
              int destinationStride) {
    if (source == destination && sourceStride == destinationStride)
        return;
    for (int y = 0; y < height; ++y)
        std::memmove(destination + std::ptrdiff_t(y) * destinationStride, source + std::ptrdiff_t(y) * sourceStride,
                     std::size_t(width));
}

bool usable(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
            int destinationStride) {
    if (width <= 0 || height <= 0)
        return true;
    if (!source || !destination || sourceStride < width || destinationStride < width) {
        qCWarning(lcDataView, "GaussianBlur8: unusable buffers %dx%d, strides %d and %d\n", width, height, sourceStride,
                  destinationStride);
        return false;
    }
    return true;
}

// The progress stage of one blur: width + height steps.
class BlurProgress {
public:
    BlurProgress(DataStorage::ProgressData* progress, int steps) : m_progress(progress) {
        if (m_progress) {
            m_progress->pushStage();
            m_progress->setSteps(steps);
        }
    }
    ~BlurProgress() {
        if (m_progress)
            m_progress->popStage();
    }
    // One step; false when the blur must stop.
    bool Step(int n = 1) {
        if (!m_progress)
            return true;
        m_progress->step(n);
        return !m_progress->isCancelled();
    }

private:
    DataStorage::ProgressData* m_progress;
};

// The scratch of width x height floats, the caller's or an own one.
float* scratchOf(float* given, std::vector<float>& own, int width, int height) {
    if (given)
        return given;
    own.assign(std::size_t(width) * std::size_t(height), 0.0f);
    return own.data();
}

// Young and van Vliet's coefficients: B and b1..b3 already divided by b0.
struct Recursive {
    double B, b1, b2, b3;
    explicit Recursive(double sigma) {
        const double q =
            sigma >= 2.5 ? 0.98711 * sigma - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * sigma);
        const double q2 = q * q, q3 = q2 * q;
        const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q2 + 0.422205 * q3;
        b1 = (2.44413 * q + 2.85619 * q2 + 1.26661 * q3) / b0;
        b2 = -(1.4281 * q2 + 1.26661 * q3) / b0;
        b3 = 0.422205 * q3 / b0;
        B = 1.0 - (b1 + b2 + b3);
    }

    // Filters line (n samples, extended in place by pad copies of the last)
    // forward and backward; work holds n + pad doubles.
    void Run(std::vector<double>& line, int n, int pad) const {
        const int L = n + pad;
        for (int i = n; i < L; ++i)
            line[std::size_t(i)] = line[std::size_t(n - 1)];
        double* w = line.data();
        const double x0 = w[0];
        if (L > 1)
            w[1] = B * w[1] + (b1 + b2 + b3) * x0;
        if (L > 2)
            w[2] = B * w[2] + b1 * w[1] + (b2 + b3) * x0;
        for (int i = 3; i < L; ++i)
            w[i] = B * w[i] + b1 * w[i - 1] + b2 * w[i - 2] + b3 * w[i - 3];
        const double last = w[L - 1];
        if (L > 1)
            w[L - 2] = B * w[L - 2] + (b1 + b2 + b3) * last;
        if (L > 2)
            w[L - 3] = B * w[L - 3] + b1 * w[L - 2] + (b2 + b3) * last;
        for (int i = L - 4; i >= 0; --i)
            w[i] = B * w[i] + b1 * w[i + 1] + b2 * w[i + 2] + b3 * w[i + 3];
    }
};

} // namespace

bool ConvolveGaussian8(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
                       int destinationStride, float sigma, sBlurOptions options, float* scratch,
                       DataStorage::ProgressData* progress) {
    if (!usable(width, height, source, sourceStride, destination, destinationStride))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    if (!(sigma > 0.0f)) {
        copyRows(width, height, source, sourceStride, destination, destinationStride);
        return true;
    }
    BlurProgress steps(progress, width + height);
    if (!options.blur) {
        copyRows(width, height, source, sourceStride, destination, destinationStride);
        steps.Step(width + height);
        return true;
    }
    std::vector<float> kernel;
    DataStorage::gaussianWeights(kernel, kMaxKernel, sigma);
    const int r = int(kernel.size()) / 2;
    std::vector<float> own;
    float* tmp = scratchOf(scratch, own, width, height);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + std::ptrdiff_t(y) * sourceStride;
        float* out = tmp + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x) {
            double sum = 0, weights = 0;
            for (int k = std::max(0, x - r); k <= std::min(width - 1, x + r); ++k) {
                const double w = kernel[std::size_t(k - x + r)];
                sum += row[k] * w;
                weights += w;
            }
            out[x] = float(weights > 0 ? sum / weights : row[x]);
        }
        if (!steps.Step())
            return false;
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            double sum = 0, weights = 0;
            for (int k = std::max(0, y - r); k <= std::min(height - 1, y + r); ++k) {
                const double w = kernel[std::size_t(k - y + r)];
                sum += double(tmp[std::ptrdiff_t(k) * width + x]) * w;
                weights += w;
            }
            destination[std::ptrdiff_t(y) * destinationStride + x] =
                toByte(weights > 0 ? sum / weights : tmp[std::ptrdiff_t(y) * width + x]);
        }
        if (!steps.Step())
            return false;
    }
    return true;
}

bool GaussianBlur8(int width, int height, const unsigned char* source, int sourceStride, unsigned char* destination,
                   int destinationStride, float sigma, sBlurOptions options, float* scratch,
                   DataStorage::ProgressData* progress) {
    // Small images, small sigmas and the plain copies take the direct form,
    // which also checks the buffers.
    if (!(width >= 4 && height >= 4 && sigma >= 0.5f))
        return ConvolveGaussian8(width, height, source, sourceStride, destination, destinationStride, sigma, options,
                                 scratch, progress);
    if (!usable(width, height, source, sourceStride, destination, destinationStride))
        return false;
    BlurProgress steps(progress, width + height);
    if (!options.blur) {
        copyRows(width, height, source, sourceStride, destination, destinationStride);
        steps.Step(width + height);
        return true;
    }
    const Recursive filter(sigma);
    const int pad = int(std::round(3.0 * double(sigma)));
    std::vector<float> own;
    float* tmp = scratchOf(scratch, own, width, height);
    std::vector<double> line(std::size_t(std::max(width, height) + pad));
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = source + std::ptrdiff_t(y) * sourceStride;
        for (int x = 0; x < width; ++x)
            line[std::size_t(x)] = row[x];
        filter.Run(line, width, pad);
        float* out = tmp + std::ptrdiff_t(y) * width;
        for (int x = 0; x < width; ++x)
            out[x] = float(line[std::size_t(x)]);
        if (!steps.Step())
            return false;
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y)
            line[std::size_t(y)] = tmp[std::ptrdiff_t(y) * width + x];
        filter.Run(line, height, pad);
        for (int y = 0; y < height; ++y)
            destination[std::ptrdiff_t(y) * destinationStride + x] = toByte(line[std::size_t(y)]);
        if (!steps.Step())
            return false;
    }
    return true;
}

} // namespace GPU
} // namespace Zelvo
