// Feature detection, the caps and the kernel choice, and the 16-sample group
// I/O against its scalar model at every SIMD level.

#include "base/MemFill.h"
#include "base/CpuFeatures.h"
#include "base/SampleGroup.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace Zelvo::DataStorage::Kit;

namespace {

// Expectations about the processor are masks of what was detected or active, not fixed numbers, so
// the test also holds where fewer features exist and in a run that starts under a cap.
TEST(CpuFeatures, LevelsNestAndTheCapLimitsThem) {
    const std::uint32_t detected = detectedFeatures();
#if defined(__x86_64__)
    EXPECT_TRUE(detected & kSse2);
#endif
    // Each feature implies the ones below it.
    for (std::uint32_t bit = kSsse3; bit <= kAvx2; bit <<= 1)
        if (detected & bit) {
            // bit >> 1 is the next lower feature, so this check relies on the feature constants
            // being adjacent single bits in ascending order. A processor reporting AVX2 without
            // the bit just below it would fail here.
            EXPECT_TRUE(detected & (bit >> 1)) << bit;
        }
    EXPECT_EQ(featuresUpTo(SimdMax::Scalar), 0u);
    EXPECT_EQ(featuresUpTo(SimdMax::Sse41), kSse2 | kSsse3 | kSse41);

    // Taken before any scoped cap, because a cap from the environment may already be in force; the
    // checks below compare with this state rather than with the detected features.
    const std::uint32_t before = activeFeatures();
    {
        Testing::ScopedSimdMax cap(SimdMax::Sse2);
        EXPECT_EQ(activeFeatures(), before & kSse2);
        EXPECT_EQ(Simd::simdLevel(), (before & kSse2) ? 1 : 0);  // SSE2 is all the row kernels need
        // The second cap is nested in the first and destroyed before it. The comparison after the
        // block therefore needs each guard to put back the state it found, not merely to lift the
        // cap.
        Testing::ScopedSimdMax none(SimdMax::Scalar);
        EXPECT_EQ(activeFeatures(), 0u);
        EXPECT_EQ(Simd::simdLevel(), 0);
    }
    EXPECT_EQ(activeFeatures(), before);
}

TEST(CpuFeatures, EnvironmentNamesParse) {
    struct Row {
        const char* text;
        bool ok;
        SimdMax level;
    };
    // The accepted spellings are exact: lower case and without a dot, so "AVX2" and "sse4.1" are
    // refused, as is the empty string.
    ZelvoTest::runCases(std::vector<Row>{{"scalar", true, SimdMax::Scalar},
                                         {"sse2", true, SimdMax::Sse2},
                                         {"ssse3", true, SimdMax::Ssse3},
                                         {"sse41", true, SimdMax::Sse41},
                                         {"avx2", true, SimdMax::Avx2},
                                         {"AVX2", false, SimdMax::Scalar},
                                         {"sse4.1", false, SimdMax::Scalar},
                                         {"", false, SimdMax::Scalar}},
                        [](const Row& r) {
                            SimdMax level = SimdMax::Scalar;
                            EXPECT_EQ(parseSimdMax(r.text, level), r.ok);
                            // The level is compared after a successful parse only, so what a
                            // refused name leaves in the output argument is not pinned down.
                            if (r.ok) {
                                EXPECT_EQ(level, r.level);
                            }
                        });
    // A run under ZELVO_SIMD_MAX sees no more than it allows.
    const char* env = std::getenv("ZELVO_SIMD_MAX");
    // Left uninitialised because it is read only after parseSimdMax has returned true; the && also
    // keeps a null environment pointer from reaching the parser.
    SimdMax cap;
    if (env && parseSimdMax(env, cap)) {
        // A subset test, not equality, since the processor may offer less than the cap allows.
        // With a cap of sse2, a surviving kSsse3 bit would make the masked value nonzero.
        EXPECT_EQ(activeFeatures() & ~featuresUpTo(cap), 0u);
    }
}

// The three kernels return different numbers, so the value of a call tells which variant was
// chosen.
int scalarKernel() { return 0; }
int sse2Kernel() { return 1; }
int avx2Kernel() { return 4; }

TEST(KernelChoice, TakesTheBestAllowedVariantAndFollowsTheCap) {
    // The entries go from the most demanding to one that needs nothing. The zero mask gives the
    // family an answer even when the cap removes every feature.
    const KernelChoice<int (*)()> family{{kAvx2 | kSse41 | kSsse3 | kSse2, avx2Kernel},
                                         {kSse2, sse2Kernel},
                                         {0, scalarKernel}};
    const int best = family.get()();
    // Asking for kAvx2 alone is enough although the first entry lists four features, because the
    // features nest, as the first test checks.
    EXPECT_EQ(best, hasFeatures(kAvx2) ? 4 : hasFeatures(kSse2) ? 1 : 0);
    {
        Testing::ScopedSimdMax cap(SimdMax::Scalar);
        EXPECT_EQ(family.get()(), 0);
    }
    {
        // This cap removes AVX2, and no entry is made for SSE4.1, so the choice has to drop to the
        // SSE2 kernel and give 1 rather than fall through to 0.
        Testing::ScopedSimdMax cap(SimdMax::Sse41);
        EXPECT_EQ(family.get()(), hasFeatures(kSse2) ? 1 : 0);
    }
    // The same family object answered differently under the two caps and must now return its first
    // answer, so a choice stored for good at the first call would fail.
    EXPECT_EQ(family.get()(), best);
}

template <class T>
std::array<T, 16> sampleValues(std::mt19937& rng) {
    // Random floats reach a little beyond 0 and 1 so that both ends of the saturation are met;
    // integers keep the low bits of each draw and so cover their whole range.
    std::array<T, 16> out{};
    for (auto& v : out) {
        if constexpr (std::is_same<T, float>::value)
            v = std::uniform_real_distribution<float>(-0.2f, 1.2f)(rng);
        else
            v = static_cast<T>(rng());
    }
    // Fixed values replace the first four random floats, so each round meets a NaN, values at or
    // near a rounding half and an infinity. 2.5 / 255 scales to 2.5, which gives 2 with ties to
    // even and 3 with half up.
    if constexpr (std::is_same<T, float>::value) {
        out[0] = std::numeric_limits<float>::quiet_NaN();
        out[1] = 2.5f / 255.0f;  // a tie for u8
        out[2] = 1000.5f / 65535.0f;
        out[3] = -std::numeric_limits<float>::infinity();
    }
    return out;
}

template <class D, class S, class Policy>
void groupConversionMatchesModel() {
    // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
    std::mt19937 rng(3);
    for (int round = 0; round < 50; ++round) {
        const std::array<S, 16> in = sampleValues<S>(rng);
        std::array<D, 16> model{};
        for (int i = 0; i < 16; ++i)
            model[i] = convertSample<D, Policy, S>(in[i]);
        Group16<S> g;
        load(g, in.data());
        std::array<D, 16> out{};
        store(out.data(), convert<D, Policy>(g));
        // Bytes are compared instead of values, so a zero of the wrong sign would count as a
        // difference. The unary plus prints an 8-bit sample as a number, not as a character.
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(std::memcmp(&out[i], &model[i], sizeof(D)), 0) << i << " " << +in[i];
    }
}

TEST(SampleGroup, ConversionsMatchTheScalarModel) {
    using u8 = std::uint8_t;
    using u16 = std::uint16_t;
    // The template arguments are destination, source, policy: this line widens bytes to words,
    // while the float sources further down are where the policies can give different results.
    groupConversionMatchesModel<u16, u8, RoundTiesToEven>();
    groupConversionMatchesModel<float, u8, RoundTiesToEven>();
    groupConversionMatchesModel<u8, u16, RoundTiesToEven>();
    groupConversionMatchesModel<float, u16, RoundTiesToEven>();
    groupConversionMatchesModel<u8, float, RoundTiesToEven>();
    groupConversionMatchesModel<u16, float, RoundTiesToEven>();
    groupConversionMatchesModel<u8, float, RoundHalfUp>();
    groupConversionMatchesModel<u16, float, RoundHalfUp>();
    groupConversionMatchesModel<u8, float, RoundFrame>();
    groupConversionMatchesModel<u8, u8, RoundHalfUp>();
}

template <int N, class T>
void componentsRoundTrip() {
    std::array<T, 16 * N> pixels{};
    // The values wrap in 8 bits, as i = 37 gives 260 and is stored as 4, but the factor 7 is odd,
    // so the 64 bytes of four components stay distinct and a misplaced sample shows.
    for (int i = 0; i < 16 * N; ++i)
        pixels[i] = static_cast<T>(i * 7 + 1);
    Group16<T> g[N];
    loadComponents<N>(g, pixels.data());
    // The split is checked by itself before the join, since two matching mistakes would cancel in
    // a round trip. With N = 3, component 2 of pixel 4 must come from index 14.
    for (int c = 0; c < N; ++c) {
        std::array<T, 16> planar{};
        store(planar.data(), g[c]);
        for (int k = 0; k < 16; ++k)
            ASSERT_EQ(planar[k], pixels[k * N + c]) << "component " << c << " pixel " << k;
    }
    std::array<T, 16 * N> back{};
    storeComponents<N>(back.data(), g);
    EXPECT_EQ(back, pixels);
}

TEST(SampleGroup, InterleavedComponentsSplitAndJoin) {
    componentsRoundTrip<4, std::uint8_t>();
    componentsRoundTrip<4, std::uint16_t>();
    componentsRoundTrip<4, float>();
    componentsRoundTrip<3, std::uint8_t>();
    componentsRoundTrip<3, float>();
    componentsRoundTrip<2, std::uint16_t>();
    componentsRoundTrip<5, float>();
}

// Every count from none to past two groups of four: each pixel's first three
// floats in order, the fourth dropped, nothing written after the last.
TEST(SampleGroup, PixelsOfFourFloatsPackToThree) {
    for (std::size_t n = 0; n <= 9; ++n) {
        std::vector<float> src(4 * n);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = float(i) + 0.25f;
        // Four spare floats follow the result, holding -1, which no source value equals. A kernel
        // that stores four floats for the last pixel would change the first of them.
        std::vector<float> dst(3 * n + 4, -1.0f);
        packThreeOfFour(dst.data(), src.data(), n);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t c = 0; c < 3; ++c)
                ASSERT_EQ(dst[3 * k + c], src[4 * k + c]) << "n " << n << " pixel " << k << " sample " << c;
        for (std::size_t i = 3 * n; i < dst.size(); ++i)
            EXPECT_EQ(dst[i], -1.0f) << "n " << n << " written past the end at " << i;
    }
}

// The same from 16-bit values, scaled and capped: each value as the scalar
// product, the cap from where the product reaches it.
TEST(SampleGroup, PixelsOfFourWordsScaleToThreeFloats) {
    const float scale = 1.0f / 65280.0f;
    for (std::size_t n = 0; n <= 9; ++n) {
        std::vector<std::uint16_t> src(4 * n);
        // Index 0 gives 65535, which scales to about 1.004 and meets the cap; index 3 gives 65244,
        // about 0.9994, and must stay below it.
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = std::uint16_t(i % 3 == 0 ? 65535 - 97 * i : 7919 * i);
        std::vector<float> dst(3 * n + 4, -1.0f);
        scaleThreeOfFour(dst.data(), src.data(), n, scale, 1.0f);
        for (std::size_t k = 0; k < n; ++k)
            for (std::size_t c = 0; c < 3; ++c) {
                const float product = float(src[4 * k + c]) * scale;
                ASSERT_EQ(dst[3 * k + c], product < 1.0f ? product : 1.0f)
                    << "n " << n << " pixel " << k << " sample " << c;
            }
        for (std::size_t i = 3 * n; i < dst.size(); ++i)
            EXPECT_EQ(dst[i], -1.0f) << "n " << n << " written past the end at " << i;
    }
}

} // namespace
