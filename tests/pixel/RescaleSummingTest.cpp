#include "pixel/Rescale.h"

#include "RescaleSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace ZelvoTest;

namespace {

using u8 = std::uint8_t;

PixelPlane planeOf(const std::vector<std::pair<ChannelId, DataChannel>>& channels) {
    PixelPlane p;
    for (const auto& c : channels)
        p.setChannel(c.first, c.second);
    return p;
}

} // namespace

TEST(RescaleSumming, RowsReduceByCoveredArea) {
    struct Row {
        std::vector<u8> src;
        int dw;
        std::vector<u8> expected;
    };
    const std::vector<Row> rows = {
        {{0, 100, 200, 40}, 2, {50, 120}},
        {{30, 60, 90}, 2, {40, 80}},
        {{10, 20, 30, 40, 50}, 1, {30}},
    };
    runCases(rows, [](const Row& r) {
        const PixelPlane src = planeOf({{kChannelGray, channelOf<u8>(int(r.src.size()), 1, r.src)}});
        PixelPlane dst(src.pixelFormat(), QSize(r.dw, 1));
        rescaleSumming<u8>(src, dst, nullptr, false);
        EXPECT_EQ(contents<u8>(*dst.channel(kChannelGray)), r.expected);
    });
}

TEST(RescaleSumming, ColourIsWeightedByAlpha) {
    const PixelPlane src = planeOf({{kChannelRed, channelOf<u8>(2, 1, {200, 50})},
                                    {kChannelGreen, channelOf<u8>(2, 1, {10, 250})},
                                    {kChannelAlpha, channelOf<u8>(2, 1, {255, 0})}});
    PixelPlane dst(src.pixelFormat(), QSize(1, 1));
    rescaleSumming<u8>(src, dst, nullptr, false);
    EXPECT_EQ(at<u8>(*dst.channel(kChannelAlpha), 0, 0), 128);  // 127.5 rounded
    EXPECT_EQ(at<u8>(*dst.channel(kChannelRed), 0, 0), 200);
    EXPECT_EQ(at<u8>(*dst.channel(kChannelGreen), 0, 0), 10);

    // Where every source pixel is transparent the colour is 0.
    const PixelPlane clear = planeOf({{kChannelRed, channelOf<u8>(4, 1, {200, 50, 7, 9})},
                                      {kChannelAlpha, channelOf<u8>(4, 1, {255, 255, 0, 0})}});
    PixelPlane half(clear.pixelFormat(), QSize(2, 1));
    rescaleSumming<u8>(clear, half, nullptr, false);
    EXPECT_EQ(contents<u8>(*half.channel(kChannelRed)), (std::vector<u8>{125, 0}));
}

TEST(RescaleSumming, UniformChannelsAreFilledAndNotCounted) {
    DataChannel opaque(300, 200, kTypeU8);
    const u8 full = 255;
    opaque.fill(opaque.rect(), &full);
    const PixelPlane src = planeOf({{kChannelRed, randomChannel<u8>(300, 200, 40)},
                                    {kChannelGreen, randomChannel<u8>(300, 200, 41)},
                                    {kChannelAlpha, opaque}});
    PixelPlane dst(src.pixelFormat(), QSize(100, 70));
    StepLog progress;
    rescaleSumming<u8>(src, dst, &progress, false);
    // 2 x 2 destination tiles, two channels left; a uniform alpha is no alpha.
    EXPECT_EQ(progress.steps, std::vector<int>(8, 1));
    EXPECT_EQ(progress.totals, std::vector<int>(8, 8));
    u8 v = 0;
    EXPECT_TRUE(dst.channel(kChannelAlpha)->isUniform(&v));
    EXPECT_EQ(v, 255);
}

TEST(RescaleSumming, FloatsAboveOneAreLimitedOnlyWhenAsked) {
    for (bool clamp : {false, true}) {
        const PixelPlane src = planeOf({{kChannelGray, channelOf<float>(2, 1, {1.25f, 1.5f})}});
        PixelPlane dst(src.pixelFormat(), QSize(1, 1));
        rescaleSumming<float>(src, dst, nullptr, clamp);
        EXPECT_EQ(at<float>(*dst.channel(kChannelGray), 0, 0), clamp ? 1.0f : 1.375f);
    }
}

TEST(RescaleSumming, SkipsChannelsTheDestinationCannotTake) {
    const PixelPlane src = planeOf({{kChannelRed, randomChannel<u8>(20, 20, 42)},
                                    {kChannelGreen, randomChannel<u8>(20, 20, 43)},
                                    {kChannelBlue, randomChannel<std::uint16_t>(20, 20, 44)}});
    PixelPlane dst(PixelFormat(), QSize(10, 10));
    dst.setChannelType(kChannelRed, kTypeU8);
    dst.setChannelType(kChannelBlue, kTypeU8);
    MessageCapture log("lib.ds", QtWarningMsg);
    rescaleSumming<u8>(src, dst, nullptr, false);
    EXPECT_EQ(log.count(), 2);  // Green is missing, Blue is 16-bit in the source
    EXPECT_FALSE(dst.channel(kChannelRed)->isUniform(nullptr));
    EXPECT_TRUE(dst.channel(kChannelBlue)->isUniform(nullptr));
    EXPECT_FALSE(dst.hasChannel(kChannelGreen));
}

TEST(RescaleSumming, OnePixelIsTheMeanOfTheWholeSource) {
    const DataChannel c = randomChannel<float>(150, 90, 45);
    const PixelPlane src = planeOf({{kChannelGray, c}});
    PixelPlane dst(src.pixelFormat(), QSize(1, 1));
    rescaleSumming<float>(src, dst, nullptr, true);
    double sum = 0;
    for (float v : contents<float>(c))
        sum += v;
    EXPECT_NEAR(at<float>(*dst.channel(kChannelGray), 0, 0), sum / (150 * 90), 1e-4);
}

// A destination without pixels has no tiles: nothing is written, nothing is
// counted and no cell size is divided by its zero width or height.
TEST(RescaleSumming, DestinationWithoutPixelsIsLeftAlone) {
    const PixelPlane src = planeOf({{kChannelGray, randomChannel<u8>(40, 30, 46)}});
    for (const QSize size : {QSize(0, 5), QSize(5, 0), QSize(0, 0)}) {
        PixelPlane dst(src.pixelFormat(), size);
        StepLog progress;
        rescaleSumming<u8>(src, dst, &progress, false);
        EXPECT_TRUE(progress.steps.empty()) << size.width() << "x" << size.height();
    }
}

// --- Area means of large planes ---------------------------------------------
//
// A whole photograph (5312 x 2988, about 15.9 million samples) reduced to a
// few pixels: every destination pixel must stay within half a level of the
// exact area mean. Sums of that many samples in single precision drift by
// whole levels (12 8-bit levels for 1 x 1).

namespace {

constexpr int kPhotoWidth = 5312;
constexpr int kPhotoHeight = 2988;

// Samples of a photo-like scene: a slow shading, a sharp edge, clipped
// highlights, a deep shadow and fine noise; or plain random samples.
template <class T>
std::vector<T> largeSamples(bool photoLike, unsigned seed) {
    std::vector<T> v(std::size_t(kPhotoWidth) * kPhotoHeight);
    std::mt19937 rng(seed);
    for (int y = 0; y < kPhotoHeight; ++y)
        for (int x = 0; x < kPhotoWidth; ++x) {
            const float noise = float(rng() >> 8) / float(1u << 24);
            float f = noise;
            if (photoLike) {
                const float u = float(x) / kPhotoWidth, w = float(y) / kPhotoHeight;
                if (u > 0.8f && w < 0.4f)
                    f = 1.0f;
                else if (u < 0.2f)
                    f = 0.02f + 0.03f * w + 0.01f * noise;
                else
                    f = std::clamp(0.45f + 0.3f * std::sin(7.0f * u) * std::cos(5.0f * w) + (u > 0.55f ? 0.15f : -0.1f) +
                                       0.08f * (noise - 0.5f),
                                   0.0f, 1.0f);
            }
            v[std::size_t(y) * kPhotoWidth + std::size_t(x)] = Kit::toSample<T, Kit::RoundHalfUp>(f);
        }
    return v;
}

// For each source position along an axis: the cell it starts in and its
// exact share of that cell (the rest belongs to the next cell).
void exactAxis(int src, int dst, std::vector<int>& cell, std::vector<double>& share) {
    cell.resize(std::size_t(src));
    share.resize(std::size_t(src));
    for (int x = 0; x < src; ++x) {
        const int c = int(std::int64_t(x) * dst / src);
        const double end = double(c + 1) * double(src) / double(dst);
        cell[std::size_t(x)] = c;
        share[std::size_t(x)] = std::min(end - double(x), 1.0);
    }
}

// The exact area means of a dw x dh reduction, in double precision, on the
// sample scale.
template <class T>
std::vector<double> areaMeans(const std::vector<T>& v, int dw, int dh) {
    std::vector<int> cx, cy;
    std::vector<double> sx, sy;
    exactAxis(kPhotoWidth, dw, cx, sx);
    exactAxis(kPhotoHeight, dh, cy, sy);
    std::vector<double> cells(std::size_t(dw) * dh, 0.0), row(std::size_t(dw) + 1);
    for (int y = 0; y < kPhotoHeight; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        const T* line = v.data() + std::size_t(y) * kPhotoWidth;
        for (int x = 0; x < kPhotoWidth; ++x) {
            const double s = double(line[x]);
            row[std::size_t(cx[std::size_t(x)])] += s * sx[std::size_t(x)];
            row[std::size_t(cx[std::size_t(x)]) + 1] += s * (1.0 - sx[std::size_t(x)]);
        }
        const int r = cy[std::size_t(y)];
        for (int i = 0; i < dw; ++i) {
            cells[std::size_t(r) * dw + std::size_t(i)] += row[std::size_t(i)] * sy[std::size_t(y)];
            if (r + 1 < dh)
                cells[std::size_t(r + 1) * dw + std::size_t(i)] += row[std::size_t(i)] * (1.0 - sy[std::size_t(y)]);
        }
    }
    const double area = (double(kPhotoWidth) / dw) * (double(kPhotoHeight) / dh);
    for (double& c : cells)
        c /= area;
    return cells;
}

template <class T>
void expectAreaMeans() {
    // Half a level, and for floats half a 16-bit level; the thousandth lets
    // a mean on an exact half round either way.
    const double level = Kit::ChannelTraits<T>::kIsFloat ? 1.0 / 65535.0 : 1.0;
    for (bool photoLike : {false, true}) {
        SCOPED_TRACE(photoLike ? "photo-like" : "random");
        const std::vector<T> samples = largeSamples<T>(photoLike, photoLike ? 71u : 72u);
        PixelPlane src;
        src.setChannel(kChannelGray, channelOf<T>(kPhotoWidth, kPhotoHeight, samples));
        for (const QSize size : {QSize(1, 1), QSize(7, 5), QSize(8, 5)}) {
            SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
            PixelPlane dst(src.pixelFormat(), size);
            rescaleSumming<T>(src, dst, nullptr, false);
            const std::vector<T> got = contents<T>(*dst.channel(kChannelGray));
            const std::vector<double> want = areaMeans(samples, size.width(), size.height());
            for (std::size_t i = 0; i < want.size(); ++i)
                EXPECT_LE(std::abs(double(got[i]) - want[i]), 0.5005 * level) << i << ": " << want[i];
        }
    }
}

} // namespace

TEST(RescaleSummingAreaMean, EightBitPhotographsKeepTheirMean) { expectAreaMeans<std::uint8_t>(); }
TEST(RescaleSummingAreaMean, SixteenBitPhotographsKeepTheirMean) { expectAreaMeans<std::uint16_t>(); }
TEST(RescaleSummingAreaMean, FloatPhotographsKeepTheirMean) { expectAreaMeans<float>(); }
