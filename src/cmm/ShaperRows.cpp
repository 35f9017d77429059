#include "cmm/ShaperRows.h"

#include "cmm/InterpolationCore.h"
#include "cmm/ShaperMatrix.h"
#include "base/CpuFeatures.h"
#include "base/DoubleLanes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zelvo {
namespace CMM {

namespace {

namespace Kit = DataStorage::Kit;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr u32 kBlock = 64;
// The widest level's lanes: blocks are padded to them.
constexpr u32 kMaxLanes = 8;

using BlockFn = void (*)(const double* matrix, const double (*x)[kBlock], u32 n, u16 (*y)[kBlock]);

// The matrix over the fixed-point inputs of n pixels (x, padded to whole
// lanes) and the stage's return from fixed point, as 16-bit values (y).
// Every product and sum is a multiple of 2^-16 below 2^46 in magnitude, so
// the doubles hold them exactly and the floor below is the stage's shift.
template <class L>
inline void matrixBlock(const double* matrix, const double (*x)[kBlock], u32 n, u16 (*y)[kBlock]) {
    using DL = Kit::DoubleLanes<L>;
    using D = typename DL::D;
    // Adding and taking away 1.5 * 2^52 rounds a double of magnitude below
    // 2^51 to the nearest integer.
    const D magic = DL::splat(6755399441055744.0);
    // The stage's (sum + 32768) >> 16 is the floor of sum / 65536 + 1/2;
    // with 2^-17 in place of the half, the nearest integer is that floor and
    // never a tie, since sum / 65536 is a multiple of 2^-16.
    const D bias = DL::splat(1.0 / 131072.0);
    const D one = DL::splat(1.0), zero = DL::splat(0.0);
    const D top = DL::splat(65536.0), carry = DL::splat(32769.0);
    D m[9];
    for (int j = 0; j < 9; ++j)
        m[j] = DL::splat(matrix[j]);
    for (u32 i = 0; i < n; i += L::kLanes) {
        const D a = DL::load(x[0] + i), b = DL::load(x[1] + i), c = DL::load(x[2] + i);
        for (int o = 0; o < 3; ++o) {
            const D s = a * m[3 * o] + b * m[3 * o + 1] + c * m[3 * o + 2] + bias;
            // v - ((v + 32767) >> 16) limited to 0..65535: below 0 and above
            // 65536 it saturates as at those ends, and between them the
            // shift is 1 from 32769 on.
            D v = Kit::min(Kit::max((s + magic) - magic, zero), top);
            v = Kit::select(Kit::less(v, carry), v, v - one);
            L::storeTruncated(y[o] + i, DL::narrow(v));
        }
    }
}

template <class L>
struct Level {
    static void block(const double* matrix, const double (*x)[kBlock], u32 n, u16 (*y)[kBlock]) {
        matrixBlock<L>(matrix, x, n, y);
    }
};

template <>
struct Level<Kit::Avx2FloatLanes> {
    ZELVO_AVX2_ENTRY static void block(const double* matrix, const double (*x)[kBlock], u32 n, u16 (*y)[kBlock]) {
        matrixBlock<Kit::Avx2FloatLanes>(matrix, x, n, y);
    }
};

// Below SSE2 the stage's own routine does the work.
const Kit::KernelChoice<BlockFn> kBlocks = {{Kit::kAvx2, &Level<Kit::Avx2FloatLanes>::block},
                                            {Kit::kSse2, &Level<Kit::Sse2FloatLanes>::block}};

} // namespace

void cShaperRows::build(const cShaperMatrix& stage) {
    {
        cShaperRows empty;
        swap(empty);
    }
    constexpr u32 kDevice = cShaperMatrix::InputIsDevice | cShaperMatrix::OutputIsDevice;
    if (!stage.isValid() || (stage.flags & kDevice) != kDevice)
        return;
    // Inputs reach 65536 at most: rows summing below 2^30 keep every result
    // well inside the 32 bits of the stage's matrix.
    for (int i = 0; i < 3; ++i) {
        double sum = 0;
        for (int j = 0; j < 3; ++j)
            sum += std::fabs(double(stage.matrix[i][j]));
        if (sum >= 1073741824.0)
            return;
    }
    const bool curves = (stage.flags & cShaperMatrix::HasCurves) != 0;
    for (u32 k = 0; k < 3; ++k) {
        u32 same = k;
        for (u32 j = 0; j < k && same == k; ++j)
            if (!curves || stage.curves[j] == stage.curves[k])
                same = j;
        if (same != k) {
            m_outputAt[k] = m_outputAt[same];
            continue;
        }
        m_outputAt[k] = u32(m_output.size());
        m_output.resize(m_output.size() + 65536);
        u16* table = m_output.data() + m_outputAt[k];
        for (u32 v = 0; v < 65536; ++v)
            table[v] = curves ? Detail::curveAt(stage.curveDomain.domain, u16(v), stage.curves[k].data()) : u16(v);
    }
    m_input.resize(3 * 256 + 9);
    for (int i = 0; i < 9; ++i)
        m_input[3 * 256 + i] = double(stage.matrix[i / 3][i % 3]) / 65536.0;
    const bool inputCurves = (stage.flags & cShaperMatrix::HasInputCurves) != 0;
    for (u32 k = 0; k < 3; ++k)
        for (u32 s = 0; s < 256; ++s) {
            const u32 w = s * 257u;
            m_input[256 * k + s] =
                inputCurves ? double(Detail::curveAt(stage.inputCurveDomain.domain, u16(w),
                                                     stage.inputCurves[k].data()))
                            : double(w + (w + 0x7FFFu) / 0xFFFFu);
        }
}

void cShaperRows::swap(cShaperRows& other) {
    m_input.swap(other.m_input);
    m_output.swap(other.m_output);
    for (u32 k = 0; k < 3; ++k)
        std::swap(m_outputAt[k], other.m_outputAt[k]);
}

bool cShaperRows::run(const u8* const planes[3], u32 count, u16* out, u32 step) const {
    const BlockFn block = kBlocks.get();
    if (!block)
        return false;
    double x[3][kBlock];
    u16 y[3][kBlock];
    const double* input = m_input.data();
    for (u32 first = 0; first < count; first += kBlock) {
        const u32 n = std::min(kBlock, count - first);
        const u32 padded = std::min(kBlock, (n + kMaxLanes - 1) / kMaxLanes * kMaxLanes);
        for (u32 k = 0; k < 3; ++k) {
            const double* table = input + 256 * k;
            const u8* plane = planes[k] + std::size_t(first) * step;
            for (u32 i = 0; i < n; ++i)
                x[k][i] = table[plane[std::size_t(i) * step]];
            for (u32 i = n; i < padded; ++i)
                x[k][i] = 0;
        }
        block(input + 3 * 256, x, n, y);
        u16* dst = out + 4 * std::size_t(first);
        const u16* t0 = m_output.data() + m_outputAt[0];
        const u16* t1 = m_output.data() + m_outputAt[1];
        const u16* t2 = m_output.data() + m_outputAt[2];
        for (u32 i = 0; i < n; ++i) {
            dst[4 * i] = t0[y[0][i]];
            dst[4 * i + 1] = t1[y[1][i]];
            dst[4 * i + 2] = t2[y[2][i]];
        }
    }
    return true;
}

} // namespace CMM
} // namespace Zelvo
