#include "cmm/FixedPlanes.h"

#include "base/CpuFeatures.h"
#include "base/LaneGather.h"
#include "base/RawIntLanes.h"

#include <cstdlib>

namespace Zelvo {
namespace CMM {

namespace {

using u16 = std::uint16_t;
using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;
namespace Kit = DataStorage::Kit;

// The AVX2 lanes are compiled inside their entry only; the note on 256-bit
// values passed between functions does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Each coefficient c as floor(c / 2^16) and c mod 2^16. Bits 16 to 47 of
// 2^15 + sum(c_j v_j) are then, modulo 2^32, sum(floor(c_j / 2^16) v_j) +
// sum of the high halves of (c_j mod 2^16) v_j + (2^15 + the sum of their
// low halves) / 2^16; a negative high part times v is its 16 low bits
// times v less v * 2^16.
struct sSplitRow {
    i32 high[3], low[3], negative[3];  // negative: all bits set or none
};

template <class R>
struct FixedLanes {
    using Vec = typename R::Vec;
    static constexpr u32 kWide = R::kLanes / 2;  // colours per 32-bit lane vector

    // Products of 32-bit lanes whose values are below 2^16.
    static Vec product(Vec a, Vec b) { return R::bitOr(R::mullo16(a, b), R::shl32(R::mulhi16(a, b), 16)); }
    static Vec pick(Vec mask, Vec a, Vec b) { return R::bitOr(R::bitAnd(mask, a), R::bitAndNot(mask, b)); }

    // Detail::curveAt: the cell and rest of position, the blend of the
    // cell's two entries; 65535 takes the last entry.
    static Vec curve(Vec v, const u16* table, Vec domain) {
        const Vec scaled = product(v, domain);
        const Vec t = R::add32(scaled, R::set32(32767));
        const Vec f = R::add32(scaled, R::shr32(R::add32(R::add32(t, R::shr32(t, 16)), R::set32(1)), 16));
        const Vec top = R::equal32(v, R::set32(65535));
        // The top's cell is the domain; the pair below it holds its entry.
        const Vec pair = Kit::GatherU16Pair(table, R::sub32(R::shr32(f, 16), R::bitAnd(top, R::set32(1))));
        const Vec rest = R::bitAnd(f, R::set32(0xFFFF));
        const Vec low = R::bitAnd(pair, R::set32(0xFFFF)), high = R::shr32(pair, 16);
        // (l << 16) + h r - l r + 2^15 lies in [0, 2^32): wrapping lanes hold it.
        const Vec blend = R::add32(R::add32(R::shl32(pair, 16), R::sub32(product(high, rest), product(low, rest))),
                                   R::set32(32768));
        return pick(top, high, R::shr32(blend, 16));
    }

    // One lane group in place; the loops stay rolled (code bytes), the
    // curves' gathers and the sums' products take the time.
    static void group(const sFixedPlaneSteps& s, const sSplitRow (&rows)[3], u16* const at[3]) {
        Vec v[3];
#pragma GCC unroll 1
        for (int k = 0; k < 3; ++k) {
            v[k] = R::widen16(at[k]);
            if (s.curves[0])
                v[k] = curve(v[k], s.curves[k], R::set32(i32(s.domain)));
        }
        u32 result[3][kWide];
#pragma GCC unroll 1
        for (int i = 0; i < 3; ++i) {
            const sSplitRow& row = rows[i];
            Vec whole = R::set32(s.offset[i]), part = R::set32(32768);
#pragma GCC unroll 1
            for (int j = 0; j < 3; ++j) {
                const Vec lowProduct = product(R::set32(row.low[j]), v[j]);
                whole = R::add32(whole, R::add32(product(R::set32(row.high[j]), v[j]), R::shr32(lowProduct, 16)));
                whole = R::sub32(whole, R::bitAnd(R::set32(row.negative[j]), R::shl32(v[j], 16)));
                part = R::add32(part, R::bitAnd(lowProduct, R::set32(0xFFFF)));
            }
            const Vec x = R::add32(whole, R::shr32(part, 16));
            const Vec below = R::greater32(R::zero(), x), above = R::greater32(x, R::set32(131071));
            R::store32(result[i], R::bitAndNot(below, pick(above, R::set32(65535), R::shr32(x, 1))));
        }
        for (int i = 0; i < 3; ++i)
            for (u32 l = 0; l < kWide; ++l)
                at[i][l] = u16(result[i][l]);
    }

    // Whole groups in place, the last colours through a zero-filled group.
    static void run(const sFixedPlaneSteps& s, const sSplitRow (&rows)[3], u16* const planes[3], u32 count) {
        for (u32 i = 0; i < count; i += kWide) {
            const u32 n = count - i < kWide ? count - i : kWide;
            u16 rest[3][kWide] = {};
            u16* const at[3] = {n == kWide ? planes[0] + i : rest[0], n == kWide ? planes[1] + i : rest[1],
                                n == kWide ? planes[2] + i : rest[2]};
            if (n < kWide)
#pragma GCC unroll 1
                for (u32 k = 0; k < 3; ++k)
#pragma GCC unroll 1
                    for (u32 l = 0; l < n; ++l)
                        rest[k][l] = planes[k][i + l];
            group(s, rows, at);
            if (n < kWide)
#pragma GCC unroll 1
                for (u32 k = 0; k < 3; ++k)
#pragma GCC unroll 1
                    for (u32 l = 0; l < n; ++l)
                        planes[k][i + l] = rest[k][l];
        }
    }
};

using RunFn = void (*)(const sFixedPlaneSteps&, const sSplitRow (&)[3], u16* const[3], u32);

void runSse2(const sFixedPlaneSteps& s, const sSplitRow (&rows)[3], u16* const planes[3], u32 count) {
    FixedLanes<Kit::RawIntSse2>::run(s, rows, planes, count);
}
ZELVO_AVX2_ENTRY void runAvx2(const sFixedPlaneSteps& s, const sSplitRow (&rows)[3], u16* const planes[3],
                              u32 count) {
    FixedLanes<Kit::RawIntAvx2>::run(s, rows, planes, count);
}

} // namespace

bool fixedPlanesToXYZ(const sFixedPlaneSteps& steps, u16* const planes[3], u32 count) {
    static const Kit::KernelChoice<RunFn> choice{
        {Kit::kAvx2, &runAvx2}, {Kit::kSse2, &runSse2}, {0, nullptr}};
    const RunFn run = choice.get();
    if (!run || (steps.curves[0] && (steps.domain == 0 || steps.domain > 65535)))
        return false;
    // Each row's sum and offset within 2^30, so no lane wraps in the end.
    sSplitRow rows[3];
#pragma GCC unroll 1
    for (int i = 0; i < 3; ++i) {
        i64 bound = std::llabs(i64(steps.offset[i])) + 2;
#pragma GCC unroll 1
        for (int j = 0; j < 3; ++j) {
            const i64 c = steps.coefficients[3 * i + j];
            if (c <= -(i64(1) << 31) || c >= (i64(1) << 31))
                return false;
            bound += (std::llabs(c) * 65535 + 65535) >> 16;
            rows[i].high[j] = i32(u32(c >> 16) & 0xFFFFu);
            rows[i].low[j] = i32(u32(c) & 0xFFFFu);
            rows[i].negative[j] = c < 0 ? -1 : 0;
        }
        if (bound >= (i64(1) << 30))
            return false;
    }
    run(steps, rows, planes, count);
    return true;
}

} // namespace CMM
} // namespace Zelvo
