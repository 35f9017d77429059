// The per-type arithmetic of the mixing operators: the working and
// interpolation types of every input triple, the rounded integer product and
// interpolation, and the conversions between the types by the rows' rule.

#include "processing/NormalBlendRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <type_traits>

using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The table of the working type P and the interpolation type L by colour
// pair (either order) and weight, written out as the operators document it.
struct TypeRow {
    int x, y, w, p, l;
};
constexpr TypeRow kTypeRows[] = {
    {-1, -1, -1, -1, -1}, {-1, -1, -2, -2, -1}, {-1, -1, -3, -1, -1},
    {-1, -3, -1, -1, -1}, {-1, -3, -2, -2, -1}, {-1, -3, -3, -1, -1},
    {-3, -3, -1, -1, -3}, {-3, -3, -2, -2, -3}, {-3, -3, -3, -3, -3},
};

} // namespace

TEST(MixingTypes, WorkingAndInterpolationTypesOfEveryTriple) {
    int count[3] = {0, 0, 0};
    for (int x : {-1, -2, -3})
        for (int y : {-1, -2, -3})
            for (int w : {-1, -2, -3}) {
                const int p = Simd::mixWorkingCode(x, y, w), l = Simd::mixInterpolationCode(x, y);
                ++count[-p - 1];
                int ep = -2, el = -2;  // any pair holding a 16-bit input
                for (const TypeRow& r : kTypeRows)
                    if (r.w == w && ((r.x == x && r.y == y) || (r.x == y && r.y == x))) {
                        ep = r.p;
                        el = r.l;
                    }
                EXPECT_EQ(p, ep) << x << " " << y << " " << w;
                EXPECT_EQ(l, el) << x << " " << y << " " << w;
            }
    EXPECT_EQ(count[0], 7);
    EXPECT_EQ(count[1], 19);
    EXPECT_EQ(count[2], 1);
    // L is the kernels' working type of the two colour inputs.
    static_assert(std::is_same<Simd::WorkingType<u8, float>, Kit::TypeOf<Simd::mixInterpolationCode(-1, -3)>>::value,
                  "");
    static_assert(std::is_same<Simd::WorkingType<float, u16>, Kit::TypeOf<Simd::mixInterpolationCode(-3, -2)>>::value,
                  "");
}

TEST(MixingArithmetic, ProductsAndInterpolationsAtTheirEdges) {
    using T8 = Kit::ChannelTraits<u8>;
    using T16 = Kit::ChannelTraits<u16>;
    EXPECT_EQ(T8::mulUnit(255, 255), 255);
    EXPECT_EQ(T8::mulUnit(128, 128), 64);
    EXPECT_EQ(T16::mulUnit(65535, 32768), 32768);
    EXPECT_EQ(T8::lerpUnit(0, 255, 128), 128);
    EXPECT_EQ(T16::lerpUnit(0, 65535, 16384), 16384);
    // Weight 0 gives x and full weight y, whatever x and y.
    EXPECT_EQ(T16::lerpUnit(65535, 0, 0), 65535);
    EXPECT_EQ(T16::lerpUnit(65535, 0, 65535), 0);
    EXPECT_EQ(T16::lerpUnit(65535, 65535, 32768), 65535);  // the numerator's largest value stays in 32 bits
    EXPECT_EQ(Kit::ChannelTraits<float>::lerpUnit(0.25f, 0.75f, 100 * T8::kUnit), 0.44607848f);
}

TEST(MixingArithmetic, MultiplyAndShiftIsTheRoundedQuotientForEverySixteenBitSum) {
    for (std::uint32_t p = 0; p <= 65535; ++p)
        ASSERT_EQ((p * 32897u + 4177919u) >> 23, (p + 127u) / 255u) << p;
}

TEST(MixingArithmetic, EightBitInterpolationEqualsItsFormulaForEveryTriple) {
    std::uint32_t wrong = 0;
    for (std::uint32_t w = 0; w < 256; ++w)
        for (std::uint32_t x = 0; x < 256; ++x)
            for (std::uint32_t y = 0; y < 256; ++y)
                wrong += Kit::ChannelTraits<u8>::lerpUnit(x, y, w) != (y * w + (255 - w) * x + 127) / 255;
    EXPECT_EQ(wrong, 0u);
}

TEST(MixingArithmetic, ConversionsByTheRowsRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Simd::mixSample<u16>(u8(255)), 65535);
    EXPECT_EQ(Simd::mixSample<u8>(u16(32896)), 128);
    EXPECT_EQ(Simd::mixSample<u8>(u16(32767)), 127);
    EXPECT_EQ(Simd::mixSample<u8>(2.5f / 255.0f), 3);  // half up, where the kernels give 2
    EXPECT_EQ(Simd::mixSample<u8>(1.5f), 255);
    EXPECT_EQ(Simd::mixSample<u16>(1.5f), 65535);
    EXPECT_EQ(Simd::mixSample<u8>(-0.002f), 0);
    EXPECT_EQ(Simd::mixSample<u16>(-0.002f), 0);
    EXPECT_EQ(Simd::mixSample<u8>(nan), 0);
    EXPECT_EQ(Simd::mixSample<u16>(nan), 0);
    // Integers into float multiply by the unit, so full scale is exactly 1.
    EXPECT_EQ(Simd::mixSample<float>(u8(255)), 1.0f);
    EXPECT_EQ(Simd::mixSample<float>(u16(65535)), 1.0f);
    EXPECT_EQ(Simd::mixSample<float>(u8(51)), 0.20000002f);
    EXPECT_EQ(Simd::mixSample<float>(u16(32768)), 0.50000763f);
}
