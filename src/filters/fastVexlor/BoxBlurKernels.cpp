#include "filters/fastVexlor/BoxBlurKernels.h"

#include "base/CpuFeatures.h"
#include "base/FloatLanes.h"
#include "base/TileGrid.h"

#include <algorithm>

namespace Zelvo {
namespace Document {
namespace Filters {
namespace Detail {

namespace Kit = DataStorage::Kit;

// The AVX2 level is compiled inside its entry only; the note on 256-bit
// values passed between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// Rows of the strips are one storage tile row apart.
constexpr int kRow = Kit::kTileSide;

inline int clampRow(int y, int length) { return y < 0 ? 0 : (y >= length ? length - 1 : y); }

// L::kLanes columns at a time. The buffers hold 64 columns, so the last group
// may run past the strip's width into columns nobody reads; a transposed row
// is written for the strip's columns only.
template <class L>
inline void columnsTerm(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    using V = typename L::V;
    const int h = axis.half;
    const V w1 = L::splat(axis.innerWeight), w2 = L::splat(axis.outerWeight), wc = L::splat(axis.centreWeight);
    const int n = job.length;
    const auto row = [n](const float* in, int y) { return in + clampRow(y, n) * kRow; };
    for (int c = 0; c < job.width; c += L::kLanes) {
        const float* in = job.in + c;
        V s = L::load(job.acc + c);
        if (job.init) {
            const int y0 = job.r0 - 1;
            s = w2 * L::load(row(in, y0 - h));
            for (int k = -(h - 1); k <= h - 1; ++k)
                s = s + wc * L::load(row(in, y0 + k));
            s = s + w2 * L::load(row(in, y0 + h));
        }
        const int m = std::min(L::kLanes, job.width - c);
        for (int y = job.r0; y < job.r1; ++y) {
            const V outer = L::load(row(in, y + h)) - L::load(row(in, y - h - 1));
            const V inner = L::load(row(in, y + h - 1)) - L::load(row(in, y - h));
            s = s + w2 * outer + w1 * inner;
            if (job.transposed) {
                float lanes[L::kLanes];
                L::store(lanes, s);
                for (int j = 0; j < m; ++j)
                    job.out[std::size_t(c + j) * job.outStride + std::size_t(y)] = lanes[j];
            } else {
                L::store(job.out + std::size_t(y) * kRow + std::size_t(c), s);
            }
        }
        L::store(job.acc + c, s);
    }
}

using ColumnsFn = void (*)(const BoxColumnJob&, const BoxBlurAxis&);

ZELVO_AVX2_ENTRY void columnsAvx2(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    columnsTerm<Kit::Avx2FloatLanes>(job, axis);
}
void columnsSse2(const BoxColumnJob& job, const BoxBlurAxis& axis) { columnsTerm<Kit::Sse2FloatLanes>(job, axis); }
void columnsScalar(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    columnsTerm<Kit::ScalarFloatLanes>(job, axis);
}

const Kit::KernelChoice<ColumnsFn> kColumns = {
    {Kit::kAvx2, columnsAvx2}, {Kit::kSse2, columnsSse2}, {0, columnsScalar}};

} // namespace

void boxColumns(const BoxColumnJob& job, const BoxBlurAxis& axis) { kColumns.get()(job, axis); }

} // namespace Detail
} // namespace Filters
} // namespace Document
} // namespace Zelvo
