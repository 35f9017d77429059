// The all-8-bit normal blend at full opacity over every one of its 2^32
// inputs, its scalar rows and its row kernel, against source-over computed
// exactly in integers. Each runs over all 65536 (x1, x2) pairs per call, for
// every (a1, a2), on the kit's schedule; each check is a pair of integer
// comparisons.

#include "processing/BlendNormalProcessing.h"

#include "base/CpuFeatures.h"
#include "base/Schedule.h"
#include "processing/NormalBlendRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;

struct Tally {
    std::atomic<std::uint64_t> different{0};
    std::atomic<std::uint64_t> beyondOne{0};
    std::atomic<std::uint64_t> notLerp{0};
};
struct Tallies {
    Tally rows, kernel;
    std::atomic<std::uint64_t> kernelNotRows{0};
    std::atomic<std::uint64_t> kernelNotRowsWithoutTie{0};
};

// Where the two paths may part: the scaled value v lies at a half, so that
// the rows' v + 0.5 (in single precision) is a whole number, which they
// truncate, while the kernel rounds v to even. Besides the exact halves this
// takes in the values just below a half whose sum rounds up to the whole
// number.
bool atAHalf(int x1, int a1, int x2, int a2) {
    const float k = Kit::ChannelTraits<u8>::kUnit;
    const float b = float(a1) * k, a = float(a2) * k, r = (b + a) - b * a;
    const float c = ((b * (float(x1) * k)) * (1.0f - a)) + (float(x2) * k) * a;
    const float v = (c < r ? c / r : 1.0f) * 255.0f;
    const float sum = v + 0.5f;
    return sum == std::floor(sum);
}

// One run of the schedule: an operator of its own (the mode lives in it)
// and the inputs of one call, element i = x1 * 256 + x2.
struct AlphaRun {
    DataProcessing_blend<-1, -1, -1, -1, -1> op;
    std::vector<u8> x1, x2, a1, a2, d, k;
    AlphaRun() : x1(65536), x2(65536), a1(65536), a2(65536), d(65536), k(65536) {
        for (int i = 0; i < 65536; ++i) {
            x1[i] = u8(i >> 8);
            x2[i] = u8(i);
        }
    }
};

// The results d of all x1, x2 for one (a1, a2) against the exact value
// n / m rounded half up, with
//   n = 255 * x2 * a2 + x1 * a1 * (255 - a2),  m = 255 * a2 + a1 * (255 - a2);
// d equals it when (2d - 1) m <= 2n < (2d + 1) m and is within one when
// (2d - 3) m <= 2n < (2d + 3) m. Where m is 0 the backdrop stays.
void checkAgainstExact(const u8* results, int a1, int a2, Tally& tally) {
    // Unsigned throughout (no product reaches 2^31: 2n <= 4 * 255^3 and
    // (2d + 3) m <= 513 * 130050), the bounds moved to the side without a
    // difference.
    const std::uint32_t p = 255u * a2, q = std::uint32_t(a1) * (255u - a2), m = p + q;
    std::uint32_t different = 0, beyond = 0, notLerp = 0;
    for (std::uint32_t x1 = 0; x1 < 256; ++x1) {
        const u8* d = results + x1 * 256;
        if (m == 0) {
            for (std::uint32_t x2 = 0; x2 < 256; ++x2)
                different += d[x2] != x1;
            continue;
        }
        std::uint32_t n2 = 2 * q * x1;
        for (std::uint32_t x2 = 0; x2 < 256; ++x2, n2 += 2 * p) {
            const std::uint32_t dm = 2u * d[x2] * m;
            different += !(n2 + m >= dm && n2 < dm + m);
            beyond += !(n2 + 3 * m >= dm && n2 < dm + 3 * m);
        }
        if (a1 == 255)
            for (std::uint32_t x2 = 0; x2 < 256; ++x2)
                notLerp += d[x2] != (x2 * a2 + (255u - a2) * x1 + 127u) / 255u;
    }
    beyond += m == 0 ? different : 0;
    tally.different += different;
    tally.beyondOne += beyond;
    tally.notLerp += notLerp;
}

// One (a1, a2): the operator's full-opacity rows (the scalar level is
// capped by the test) and the row kernel called directly.
void checkAlphas(AlphaRun& run, int a1, int a2, Tallies& tallies) {
    std::fill(run.a1.begin(), run.a1.end(), u8(a1));
    std::fill(run.a2.begin(), run.a2.end(), u8(a2));
    ASSERT_EQ(run.op.prepare4(nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(run.op.mode(), NormalBlend::Mode::Full);
    const int size[2] = {65536, 1};
    run.op.process4(run.d.data(), run.x1.data(), run.a1.data(), run.x2.data(), run.a2.data(), size, 0);
    Simd::blendRows<-1, -1, -1, -1, -1>(size, run.k.data(), run.x1.data(), run.a1.data(), run.x2.data(),
                                        run.a2.data());
    checkAgainstExact(run.d.data(), a1, a2, tallies.rows);
    checkAgainstExact(run.k.data(), a1, a2, tallies.kernel);
    std::uint32_t parted = 0, withoutTie = 0;
    for (int i = 0; i < 65536; ++i)
        if (run.d[i] != run.k[i]) {
            ++parted;
            withoutTie += !atAHalf(i >> 8, a1, i & 255, a2) || run.d[i] != run.k[i] + 1;
        }
    tallies.kernelNotRows += parted;
    tallies.kernelNotRowsWithoutTie += withoutTie;
}

} // namespace

TEST(NormalBlendExhaustive, FullOpacityOverEveryEightBitInputAgainstExactSourceOver) {
    // The operator's scalar rows; the kernel entry runs its SSE2 variant.
    Kit::Testing::ScopedSimdMax scalar(Kit::SimdMax::Scalar);
    Tallies tallies;
    const bool complete = Kit::forEachStrip(256, Kit::SchedulePlan{}, Kit::noRecord(), [&] {
        return [&, run = std::make_shared<AlphaRun>()](std::uint32_t a1) {
            for (int a2 = 0; a2 < 256; ++a2)
                checkAlphas(*run, int(a1), a2, tallies);
            return 0;
        };
    });
    EXPECT_TRUE(complete);
    EXPECT_EQ(tallies.rows.beyondOne.load(), 0u);
    EXPECT_EQ(tallies.rows.different.load(), 94531u);
    EXPECT_EQ(tallies.kernel.beyondOne.load(), 0u);
    EXPECT_EQ(tallies.kernel.different.load(), 226474u);
    // The two paths part only at halves, which the rows round up and the
    // kernel to even.
    EXPECT_EQ(tallies.kernelNotRows.load(), 144873u);
    EXPECT_EQ(tallies.kernelNotRowsWithoutTie.load(), 0u);
    // An opaque backdrop: the compositing is the 8-bit interpolation.
    EXPECT_EQ(tallies.rows.notLerp.load(), 0u);
    EXPECT_EQ(tallies.kernel.notLerp.load(), 0u);
}
