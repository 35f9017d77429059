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

// G groups of L::kLanes columns from column c on, row by row: each group
// keeps its own running sum, so the G sums of a row do not wait for one
// another. The buffers hold 64 columns, so the last group may run past the
// strip's width into columns nobody reads; a transposed row is written for
// the strip's columns only.
template <class L, int G>
inline void columnBlock(const BoxColumnJob& job, const BoxBlurAxis& axis, int c) {
    using V = typename L::V;
    constexpr int kL = L::kLanes;
    const int h = axis.half;
    const V w1 = L::splat(axis.innerWeight), w2 = L::splat(axis.outerWeight), wc = L::splat(axis.centreWeight);
    const int n = job.length;
    const float* in = job.in + c;
    const std::uint32_t mask = job.rowMask;
    const auto row = [n, in, mask](int y) { return in + std::size_t(std::uint32_t(clampRow(y, n)) & mask) * kRow; };
    V s[G];
    for (int i = 0; i < G; ++i)
        s[i] = L::load(job.acc + c + i * kL);
    if (job.init) {
        const int y0 = job.r0 - 1;
        for (int i = 0; i < G; ++i)
            s[i] = w2 * L::load(row(y0 - h) + i * kL);
        for (int k = -(h - 1); k <= h - 1; ++k) {
            const float* r = row(y0 + k);
            for (int i = 0; i < G; ++i)
                s[i] = s[i] + wc * L::load(r + i * kL);
        }
        for (int i = 0; i < G; ++i)
            s[i] = s[i] + w2 * L::load(row(y0 + h) + i * kL);
    }
    // Transposed, the sums of kL rows are kept and turned in registers, so
    // that each column gets kL consecutive elements per store; the rows
    // left at the end of the tile are stored lane by lane.
    V kept[G][kL];
    int pending = 0;
    const auto storeKept = [&](int yFirst, int rows) {
        for (int i = 0; i < G; ++i) {
            const int first = c + i * kL;
            const int m = std::min(kL, job.width - first);
            float* column = job.out + std::size_t(first) * job.outStride + std::size_t(yFirst - job.r0);
            if (rows == kL) {
                L::transpose(kept[i]);
                for (int j = 0; j < m; ++j)
                    L::store(column + std::size_t(j) * job.outStride, kept[i][j]);
            } else {
                for (int r = 0; r < rows; ++r) {
                    float lanes[kL];
                    L::store(lanes, kept[i][r]);
                    for (int j = 0; j < m; ++j)
                        column[std::size_t(j) * job.outStride + std::size_t(r)] = lanes[j];
                }
            }
        }
    };
    for (int y = job.r0; y < job.r1; ++y) {
        const float *ahead = row(y + h), *behind = row(y - h - 1);
        const float *innerAhead = row(y + h - 1), *innerBehind = row(y - h);
        for (int i = 0; i < G; ++i) {
            const V outer = L::load(ahead + i * kL) - L::load(behind + i * kL);
            const V inner = L::load(innerAhead + i * kL) - L::load(innerBehind + i * kL);
            s[i] = s[i] + w2 * outer + w1 * inner;
        }
        if (job.transposed) {
            for (int i = 0; i < G; ++i)
                kept[i][pending] = s[i];
            if (++pending == kL) {
                storeKept(y + 1 - kL, kL);
                pending = 0;
            }
        } else {
            for (int i = 0; i < G; ++i)
                L::store(job.out + std::size_t(std::uint32_t(y) & mask) * kRow + std::size_t(c + i * kL), s[i]);
        }
    }
    if (pending > 0)
        storeKept(job.r1 - pending, pending);
    for (int i = 0; i < G; ++i)
        L::store(job.acc + c + i * kL, s[i]);
}

// The strip's column groups, eight at a time and the rest one by one; every
// column sees the same operations in the same order either way.
template <class L>
inline void columnsTerm(const BoxColumnJob& job, const BoxBlurAxis& axis) {
    constexpr int kBlock = 8;
    const int groups = (job.width + L::kLanes - 1) / L::kLanes;
    int g = 0;
    for (; g + kBlock <= groups; g += kBlock)
        columnBlock<L, kBlock>(job, axis, g * L::kLanes);
    for (; g < groups; ++g)
        columnBlock<L, 1>(job, axis, g * L::kLanes);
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
