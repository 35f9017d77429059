#include "filters/fastVexlor/BoxBlurKernels.h"

#include "base/TileGrid.h"

#include <immintrin.h>

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Filters {
namespace Detail {

namespace {

// Rows of the strips are one storage tile row apart.
constexpr int kRow = DataStorage::Kit::kTileSide;

inline int clampRow(int y, int length) { return y < 0 ? 0 : (y >= length ? length - 1 : y); }

} // namespace

// The kernels do the same float operations in the same order per column, so
// their results are identical.
void boxColumnsScalar(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    const int h = axis.half;
    const float w1 = axis.innerWeight, w2 = axis.outerWeight, wc = axis.centreWeight;
    const int n = job.length;
    for (int c = 0; c < job.width; ++c) {
        const float* in = job.in + c;
        float s = job.acc[c];
        if (job.init) {
            const int y0 = job.r0 - 1;
            s = w2 * in[clampRow(y0 - h, n) * kRow];
            for (int k = -(h - 1); k <= h - 1; ++k)
                s = s + wc * in[clampRow(y0 + k, n) * kRow];
            s = s + w2 * in[clampRow(y0 + h, n) * kRow];
        }
        for (int y = job.r0; y < job.r1; ++y) {
            const float outer = in[clampRow(y + h, n) * kRow] - in[clampRow(y - h - 1, n) * kRow];
            const float inner = in[clampRow(y + h - 1, n) * kRow] - in[clampRow(y - h, n) * kRow];
            s = s + w2 * outer + w1 * inner;
            if (job.transposed)
                job.out[std::size_t(c) * job.outStride + std::size_t(y)] = s;
            else
                job.out[std::size_t(y) * kRow + std::size_t(c)] = s;
        }
        job.acc[c] = s;
    }
}

void boxColumnsSse2(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    const int h = axis.half;
    const __m128 w1 = _mm_set1_ps(axis.innerWeight), w2 = _mm_set1_ps(axis.outerWeight),
                 wc = _mm_set1_ps(axis.centreWeight);
    const int n = job.length;
    // The buffers hold 64 columns, so the last group of four may run past the
    // strip's width into columns nobody reads.
    for (int c = 0; c < job.width; c += 4) {
        const float* in = job.in + c;
        __m128 s = _mm_loadu_ps(job.acc + c);
        if (job.init) {
            const int y0 = job.r0 - 1;
            s = _mm_mul_ps(w2, _mm_loadu_ps(in + clampRow(y0 - h, n) * kRow));
            for (int k = -(h - 1); k <= h - 1; ++k)
                s = _mm_add_ps(s, _mm_mul_ps(wc, _mm_loadu_ps(in + clampRow(y0 + k, n) * kRow)));
            s = _mm_add_ps(s, _mm_mul_ps(w2, _mm_loadu_ps(in + clampRow(y0 + h, n) * kRow)));
        }
        for (int y = job.r0; y < job.r1; ++y) {
            const __m128 outer = _mm_sub_ps(_mm_loadu_ps(in + clampRow(y + h, n) * kRow),
                                            _mm_loadu_ps(in + clampRow(y - h - 1, n) * kRow));
            const __m128 inner = _mm_sub_ps(_mm_loadu_ps(in + clampRow(y + h - 1, n) * kRow),
                                            _mm_loadu_ps(in + clampRow(y - h, n) * kRow));
            s = _mm_add_ps(_mm_add_ps(s, _mm_mul_ps(w2, outer)), _mm_mul_ps(w1, inner));
            if (job.transposed) {
                alignas(16) float lanes[4];
                _mm_store_ps(lanes, s);
                const int m = std::min(4, job.width - c);
                for (int j = 0; j < m; ++j)
                    job.out[std::size_t(c + j) * job.outStride + std::size_t(y)] = lanes[j];
            } else {
                _mm_storeu_ps(job.out + std::size_t(y) * kRow + std::size_t(c), s);
            }
        }
        _mm_storeu_ps(job.acc + c, s);
    }
}

// The SSE2 kernel's operations on eight columns at a time.
__attribute__((target("avx2"))) void boxColumnsAvx2(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    const int h = axis.half;
    const __m256 w1 = _mm256_set1_ps(axis.innerWeight), w2 = _mm256_set1_ps(axis.outerWeight),
                 wc = _mm256_set1_ps(axis.centreWeight);
    const int n = job.length;
    // The buffers hold 64 columns, so the last group of eight may run past
    // the strip's width into columns nobody reads.
    for (int c = 0; c < job.width; c += 8) {
        const float* in = job.in + c;
        __m256 s = _mm256_loadu_ps(job.acc + c);
        if (job.init) {
            const int y0 = job.r0 - 1;
            s = _mm256_mul_ps(w2, _mm256_loadu_ps(in + clampRow(y0 - h, n) * kRow));
            for (int k = -(h - 1); k <= h - 1; ++k)
                s = _mm256_add_ps(s, _mm256_mul_ps(wc, _mm256_loadu_ps(in + clampRow(y0 + k, n) * kRow)));
            s = _mm256_add_ps(s, _mm256_mul_ps(w2, _mm256_loadu_ps(in + clampRow(y0 + h, n) * kRow)));
        }
        for (int y = job.r0; y < job.r1; ++y) {
            const __m256 outer = _mm256_sub_ps(_mm256_loadu_ps(in + clampRow(y + h, n) * kRow),
                                               _mm256_loadu_ps(in + clampRow(y - h - 1, n) * kRow));
            const __m256 inner = _mm256_sub_ps(_mm256_loadu_ps(in + clampRow(y + h - 1, n) * kRow),
                                               _mm256_loadu_ps(in + clampRow(y - h, n) * kRow));
            s = _mm256_add_ps(_mm256_add_ps(s, _mm256_mul_ps(w2, outer)), _mm256_mul_ps(w1, inner));
            if (job.transposed) {
                alignas(32) float lanes[8];
                _mm256_store_ps(lanes, s);
                const int m = std::min(8, job.width - c);
                for (int j = 0; j < m; ++j)
                    job.out[std::size_t(c + j) * job.outStride + std::size_t(y)] = lanes[j];
            } else {
                _mm256_storeu_ps(job.out + std::size_t(y) * kRow + std::size_t(c), s);
            }
        }
        _mm256_storeu_ps(job.acc + c, s);
    }
}

} // namespace Detail
} // namespace Filters
} // namespace Document
} // namespace Zelvo
