// The Gaussian weight table: sizes from sigma and maxSize, the shape of the
// taps, symmetry and the sum.

#include "processing/GaussianWeights.h"

#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Zelvo::DataStorage::gaussianWeights;

namespace {

struct SizeRow {
    float sigma;
    int maxSize;
    std::size_t taps;
};

TEST(GaussianWeights, SizeFollowsSigmaAndMaxSizeAndIsOdd) {
    ZelvoTest::runCases(std::vector<SizeRow>{{1.0f, 255, 7},
                                             {10.1f, 255, 63},
                                             {0.0f, 255, 3},
                                             {-1.0f, 255, 3},
                                             {0.3f, 255, 3},
                                             {2.0f, 2, 3},
                                             {2.0f, 1, 1},
                                             {2.0f, 0, 1},
                                             {2.0f, 8, 9},
                                             {100.0f, 255, 255},
                                             {1e9f, 255, 255}},
                        [](const SizeRow& r) {
                            std::vector<float> w(40, 5.0f);
                            gaussianWeights(w, r.maxSize, r.sigma);
                            ASSERT_EQ(w.size(), r.taps);
                            double sum = 0;
                            for (std::size_t i = 0; i < w.size(); ++i) {
                                EXPECT_EQ(w[i], w[w.size() - 1 - i]) << i;
                                EXPECT_LE(w[i], w[w.size() / 2]) << i;
                                sum += w[i];
                            }
                            EXPECT_NEAR(sum, 1.0, 1e-6);
                        });
}

TEST(GaussianWeights, TapsFollowTheBellCurve) {
    std::vector<float> w;
    gaussianWeights(w, 255, 1.0f);
    ASSERT_EQ(w.size(), 7u);
    const double e[] = {std::exp(-4.5), std::exp(-2.0), std::exp(-0.5), 1.0};
    const double sum = 1.0 + 2 * (e[0] + e[1] + e[2]);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(w[std::size_t(i)], e[i] / sum, 1e-6) << i;
        EXPECT_NEAR(w[std::size_t(6 - i)], e[i] / sum, 1e-6) << i;
    }

    gaussianWeights(w, 255, 0.0f);
    EXPECT_EQ(w, (std::vector<float>{0.0f, 1.0f, 0.0f}));

    // A negative sigma gives 3 taps with the weights of its absolute value.
    std::vector<float> negative, positive;
    gaussianWeights(negative, 255, -0.4f);
    gaussianWeights(positive, 3, 0.4f);
    EXPECT_EQ(negative, positive);

    gaussianWeights(w, 1, 3.0f);
    EXPECT_EQ(w, std::vector<float>{1.0f});

    // A wide kernel cut to 255 taps: the outer taps close to the centre one.
    gaussianWeights(w, 255, 1000.0f);
    ASSERT_EQ(w.size(), 255u);
    EXPECT_GT(w.front() / w[127], 0.99f);
}

} // namespace
