// The sampling rules of layer pixels on their own: source bounds of a
// destination rectangle, shrink factors, the box reductions, and the three
// per-element rules with their edge treatment and rounding.

#include "document/LayerSampling.h"

#include "DocTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::Document;
using namespace Zelvo::Document::Detail;
using DocTest::entries;

namespace {

DAffineTransform scaled(double s, double dx = 0, double dy = 0) { return entries(s, 0, 0, 0, s, 0, dx, dy, 1); }

DAffineTransform inverseOf(const DAffineTransform& m) {
    DAffineTransform mi;
    EXPECT_TRUE(invertSampling(m, mi));
    return mi;
}

// A block of w x h source pixels at (x0, y0), unreduced.
template <class T>
SourceBlock<T> blockOf(int x0, int y0, int w, int h, const std::vector<T>& values) {
    SourceBlock<T> b;
    b.setBlock(IRect(x0, y0, x0 + w, y0 + h), 1, 1, false);
    b.buffer = values;
    b.rowStride = w;
    return b;
}

const auto kUnitFootprint = [] { return Footprint{}; };

} // namespace

TEST(LayerSampling, SourceBoundsOfADestinationRectangle) {
    const struct {
        const char* name;
        DAffineTransform m;
        IRect rect;
        IRect expected;
    } rows[] = {
        {"identity", DAffineTransform(), IRect(0, 0, 64, 64), IRect(0, 0, 65, 65)},
        {"half-pixel move", scaled(1, 10.5, 0), IRect(0, 0, 64, 64), IRect(10, 0, 75, 65)},
        {"halving", scaled(2), IRect(64, 0, 128, 64), IRect(128, 0, 257, 129)},
        {"mirror", entries(-1, 0, 0, 0, 1, 0, 64, 0, 1), IRect(0, 0, 64, 64), IRect(0, 0, 65, 65)},
        {"empty", DAffineTransform(), IRect(5, 5, 5, 9), IRect(0, 0, 0, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MapRectBounds(row.rect, IRect(0, 0, 1000, 1000), row.m, inverseOf(row.m)), row.expected);
    }
    // A perspective whose horizon crosses the rectangle is bounded by the
    // part of it that lands inside the clip.
    const DAffineTransform horizon = entries(1, 0, -1.0 / 32, 0, 1, 0, 0, 0, 1);
    const IRect clip(0, 0, 100, 100);
    const IRect b = MapRectBounds(IRect(0, 0, 64, 64), clip, horizon, inverseOf(horizon));
    EXPECT_FALSE(b.isEmpty());
    // The box is widened by 1e-5 before it is rounded out.
    EXPECT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= 101 && b.bottom <= 101) << b.left << b.top << b.right << b.bottom;
}

TEST(LayerSampling, ShrinkFactorsFollowTheFootprint) {
    const struct {
        const char* name;
        DAffineTransform m;  // destination to source
        int fx, fy;
        bool precomputed;
    } rows[] = {
        {"40 %", scaled(1 / 0.4), 2, 2, true},
        {"51 %", scaled(1 / 0.51), 1, 1, true},
        {"quarter", scaled(4), 4, 4, true},
        {"enlarged", scaled(0.5), 1, 1, true},
        {"anisotropic", entries(3, 0, 0, 0, 1, 0, 0, 0, 1), 3, 1, true},
        {"perspective at a quarter", entries(4, 0, 0.001, 0, 4, 0, 0, 0, 1), 1, 1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Reduction r = ReductionFactors(row.m, inverseOf(row.m));
        EXPECT_EQ(r.fx, row.fx);
        EXPECT_EQ(r.fy, row.fy);
        EXPECT_EQ(r.precomputed, row.precomputed);
    }
}

TEST(LayerSampling, BoxReductionsAverageFixedCells) {
    {
        std::vector<std::uint8_t> b = {1, 2, 2, 2};
        std::vector<ReduceSum<std::uint8_t>> acc;
        BoxReduce(2, 2, 2, 2, b.data(), acc);
        EXPECT_EQ(b[0], 1);  // 7 / 4, truncated
        std::vector<float> f = {1, 2, 2, 2};
        std::vector<float> facc;
        BoxReduce(2, 2, 2, 2, f.data(), facc);
        EXPECT_FLOAT_EQ(f[0], 1.75f);
    }
    {
        // 5 wide, fx 2: three columns, the last averaging one source column.
        std::vector<std::uint16_t> b = {10, 20, 30, 40, 50,  //
                                        12, 22, 32, 42, 70};
        std::vector<ReduceSum<std::uint16_t>> acc;
        BoxReduce(2, 2, 5, 2, b.data(), acc);
        EXPECT_EQ(b[0], (10 + 20 + 12 + 22) / 4);
        EXPECT_EQ(b[1], (30 + 40 + 32 + 42) / 4);
        EXPECT_EQ(b[2], (50 + 70) / 2);
    }
    {
        // One interleaved channel: the same values at row stride width.
        std::vector<std::uint8_t> plain(7 * 5), inter;
        for (std::size_t i = 0; i < plain.size(); ++i)
            plain[i] = std::uint8_t(i * 37 % 251);
        inter = plain;
        std::vector<ReduceSum<std::uint8_t>> acc;
        BoxReduce(3, 2, 7, 5, plain.data(), acc);
        BoxReduceInterleaved(3, 2, 7, 5, inter.data(), acc, 1);
        for (int cy = 0; cy < 3; ++cy)
            for (int cx = 0; cx < 3; ++cx)
                EXPECT_EQ(inter[cy * 7 + cx], plain[cy * 3 + cx]) << cx << "," << cy;
        // Fewer than one channel leaves the block alone.
        const std::vector<std::uint8_t> before = inter;
        BoxReduceInterleaved(3, 2, 7, 5, inter.data(), acc, 0);
        EXPECT_EQ(inter, before);
    }
    {
        // Two interleaved channels are reduced apart.
        std::vector<float> b = {0, 1, 0.5f, 1, 0, 1, 0.5f, 1};  // 2 x 2 pixels of (c0, c1)
        std::vector<float> acc;
        BoxReduceInterleaved(2, 2, 2, 2, b.data(), acc, 2);
        EXPECT_FLOAT_EQ(b[0], 0.25f);
        EXPECT_FLOAT_EQ(b[1], 1.0f);
    }
    {
        // A cell of 300 x 300 full-scale 16-bit pixels sums beyond 32 bits.
        std::vector<std::uint16_t> b(300 * 300, 65535);
        std::vector<ReduceSum<std::uint16_t>> acc;
        BoxReduce(300, 300, 300, 300, b.data(), acc);
        EXPECT_EQ(b[0], 65535);
    }
}

TEST(LayerSampling, WeightedReductionsIgnoreTransparentPixels) {
    // Value 200 opaque beside value 0 transparent: the cell is 200, not 100.
    std::vector<std::uint8_t> b = {200, 0, 200, 0}, alpha = {255, 0, 255, 0};
    std::vector<float> sums, weights;
    BoxReduceWeighted(2, 2, 2, 2, b.data(), sums, alpha.data(), weights);
    EXPECT_EQ(b[0], 200);
    // Integer results round half away from zero: (1 + 2) / 2 = 1.5 -> 2, while
    // the plain reduction truncates to 1.
    std::vector<std::uint16_t> w = {1, 2}, wa = {65535, 65535};
    BoxReduceWeighted(2, 1, 2, 1, w.data(), sums, wa.data(), weights);
    EXPECT_EQ(w[0], 2);
    // No weight at all keeps the (zero) sum.
    std::vector<float> f = {0.7f, 0.3f}, fa = {0, 0};
    BoxReduceWeighted(2, 1, 2, 1, f.data(), sums, fa.data(), weights);
    EXPECT_EQ(f[0], 0.0f);
    // Interleaved: each channel weighted by the one alpha block.
    std::vector<std::uint8_t> two = {100, 10, 50, 250}, a2 = {255, 0};
    BoxReduceWeightedInterleaved(2, 1, 2, 1, two.data(), sums, a2.data(), weights, 2);
    EXPECT_EQ(two[0], 100);
    EXPECT_EQ(two[1], 10);
}

TEST(LayerSampling, NearestPicksThePixelWhoseCentreIsNearest) {
    const SourceBlock<std::uint8_t> b = blockOf<std::uint8_t>(0, 0, 4, 1, {10, 20, 30, 40});
    const struct {
        double px;
        bool stored;
        std::uint8_t value;
    } rows[] = {
        {0.0, false, 99},   // column -1: outside the block
        {1.0, true, 20},    // the border between 0 and 1 picks 1
        {0.99, true, 10},
        {3.9, true, 40},
        {4.5, false, 99},   // column 4
        {std::numeric_limits<double>::quiet_NaN(), false, 99},
        {1e300, false, 99},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.px);
        std::uint8_t out = 99;
        EXPECT_EQ(SampleNearest(SamplePoint{row.px, 0.5}, b, out), row.stored);
        EXPECT_EQ(out, row.value);
    }
}

TEST(LayerSampling, FilteredSamplesInTheInteriorAndAtTheEdges) {
    // Bilinear at an interior pixel centre returns that pixel exactly.
    std::vector<std::uint16_t> ramp(8 * 8);
    for (int i = 0; i < 64; ++i)
        ramp[i] = std::uint16_t(i * 1000 + 7);
    const SourceBlock<std::uint16_t> rb = blockOf<std::uint16_t>(0, 0, 8, 8, ramp);
    std::uint16_t v = 0;
    ASSERT_TRUE(SampleBilinear(SamplePoint{3.5, 4.5}, rb, 8, 8, kUnitFootprint, std::uint16_t(0), v));
    EXPECT_EQ(v, ramp[4 * 8 + 3]);
    // Halfway between two pixels: the rounded mean.
    ASSERT_TRUE(SampleBilinear(SamplePoint{4.0, 4.5}, rb, 8, 8, kUnitFootprint, std::uint16_t(0), v));
    EXPECT_EQ(v, (ramp[4 * 8 + 3] + ramp[4 * 8 + 4] + 1) / 2);

    // Bicubic over a step from 0 to 255 overshoots: 8-bit results saturate,
    // float ones clamp only with the flag.
    std::vector<std::uint8_t> step(8 * 4);
    std::vector<float> fstep(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            step[y * 8 + x] = x < 4 ? 0 : 255;
            fstep[y * 8 + x] = x < 4 ? 0.0f : 1.0f;
        }
    const SourceBlock<std::uint8_t> sb = blockOf<std::uint8_t>(0, 0, 8, 4, step);
    const SourceBlock<float> fb = blockOf<float>(0, 0, 8, 4, fstep);
    bool sawLow = false, sawHigh = false;
    for (double px = 2.0; px <= 6.0; px += 0.125) {
        std::uint8_t o = 77;
        float fc = 0, fu = 0;
        ASSERT_TRUE(SampleBicubic(SamplePoint{px, 2.0}, sb, 8, 4, kUnitFootprint, std::uint8_t(0), false, o));
        ASSERT_TRUE(SampleBicubic(SamplePoint{px, 2.0}, fb, 8, 4, kUnitFootprint, 0.0f, true, fc));
        ASSERT_TRUE(SampleBicubic(SamplePoint{px, 2.0}, fb, 8, 4, kUnitFootprint, 0.0f, false, fu));
        EXPECT_TRUE(fc >= 0.0f && fc <= 1.0f) << px;
        sawLow = sawLow || fu < 0.0f;
        sawHigh = sawHigh || fu > 1.0f;
        if (fu < 0.0f) {
            EXPECT_EQ(o, 0) << px;
        }
        if (fu > 1.0f) {
            EXPECT_EQ(o, 255) << px;
        }
    }
    EXPECT_TRUE(sawLow && sawHigh);

    // A sample centred on the right border with footprint 1 covers half its
    // pixel: 200 over background 0 stores 100.
    const SourceBlock<std::uint8_t> edge = blockOf<std::uint8_t>(0, 0, 2, 2, {200, 200, 200, 200});
    EXPECT_FLOAT_EQ(EdgeCoverage(SamplePoint{2.0, 1.0}, Footprint{}, 2, 2), 0.5f);
    std::uint8_t e = 0;
    ASSERT_TRUE(SampleBilinear(SamplePoint{2.0, 1.0}, edge, 2, 2, kUnitFootprint, std::uint8_t(0), e));
    EXPECT_EQ(e, 100);
    // P.x = W + fx is still sampled and stores the background; beyond it the
    // element is not touched.
    std::uint8_t far = 9;
    ASSERT_TRUE(SampleBilinear(SamplePoint{3.0, 1.0}, edge, 2, 2, kUnitFootprint, std::uint8_t(40), far));
    EXPECT_EQ(far, 40);
    far = 9;
    EXPECT_FALSE(SampleBilinear(SamplePoint{3.0001, 1.0}, edge, 2, 2, kUnitFootprint, std::uint8_t(40), far));
    EXPECT_EQ(far, 9);
    EXPECT_FALSE(SampleBicubic(SamplePoint{std::numeric_limits<double>::infinity(), 1.0}, edge, 2, 2, kUnitFootprint,
                               std::uint8_t(40), true, far));
    EXPECT_EQ(far, 9);
}

TEST(LayerSampling, ReducedBlocksAreSampledOnTheCellGrid) {
    // A 4 x 2 block reduced by 2: cell 0 holds 10, cell 1 holds 30. The
    // position in the reduced block is (P.x - 0.5) / 2, so P.x 0.5 reads cell
    // 0, 2.5 reads cell 1, and 1.0 (cell 0's own centre) lies a quarter of the
    // way to cell 1.
    SourceBlock<std::uint8_t> b;
    b.setBlock(IRect(0, 0, 4, 2), 2, 2, true);
    b.buffer = {10, 10, 30, 30, 10, 10, 30, 30};
    BoxReduce(2, 2, 4, 2, b.buffer.data(), b.acc);
    b.rowStride = b.rw;
    ASSERT_EQ(b.rw, 2);
    for (const auto& row : {std::pair<double, int>{0.5, 10}, {1.0, 15}, {2.5, 30}}) {
        std::uint8_t v = 0;
        ASSERT_TRUE(SampleBilinear(SamplePoint{row.first, 1.0}, b, 100, 100, kUnitFootprint, std::uint8_t(0), v));
        EXPECT_EQ(v, row.second) << row.first;
    }
}

// The bicubic taps take each weight from its piece of the kernel without the
// kernel's tests: for every fraction (a sweep over the float values of 0..1,
// their ends and the values whose distances round to 1 or 2) the four weights
// are the kernel's at the four distances, bit for bit.
TEST(LayerSampling, BicubicWeightsAreTheKernelAtTheirDistances) {
    const auto bitsOf = [](float v) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    };
    const auto fromBits = [](std::uint32_t b) {
        float v;
        std::memcpy(&v, &b, 4);
        return v;
    };
    std::vector<float> fractions = {0.0f, 1.0f, std::nextafter(1.0f, 0.0f), std::nextafter(0.0f, 1.0f),
                                    0x1p-25f, 0x1p-24f, 1.0f - 0x1p-24f, 0.5f, 0.25f, 0.75f};
    for (std::uint32_t b = 0; b <= bitsOf(1.0f); b += 4093)
        fractions.push_back(fromBits(b));
    int wrong = 0;
    for (const float t : fractions) {
        float w[4];
        tapWeights<4>(t, w);
        const float d[4] = {1.0f + t, t, 1.0f - t, 2.0f - t};
        for (int k = 0; k < 4; ++k)
            if (bitsOf(w[k]) != bitsOf(cubicWeight(d[k])) && ++wrong <= 5)
                ADD_FAILURE() << "t " << t << " tap " << k << ": " << w[k] << " against " << cubicWeight(d[k]);
    }
    EXPECT_EQ(wrong, 0);
}
