// The resampling methods against OpenCV's resize, an implementation of the
// same kernels written elsewhere.

#include "pixel/Rescale.h"

#include "RescaleSupport.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace ZelvoTest;

namespace {

template <class T>
constexpr int cvType() {
    return std::is_same<T, float>::value ? CV_32F : CV_8U;
}

template <class T>
cv::Mat matOf(const DataChannel& c) {
    const std::vector<T> v = contents<T>(c);
    return cv::Mat(c.height(), c.width(), cvType<T>(), const_cast<T*>(v.data())).clone();
}

template <class T>
double tolerance() {
    return std::is_same<T, float>::value ? 1e-4 : 1.0;
}

// The largest difference over the destination pixels inside [margin, size - margin).
template <class T>
double maxDifference(const DataChannel& ours, const cv::Mat& theirs, int margin, bool limitUnit) {
    const std::vector<T> v = contents<T>(ours);
    double worst = 0;
    for (int y = margin; y < ours.height() - margin; ++y)
        for (int x = margin; x < ours.width() - margin; ++x) {
            double t = theirs.at<T>(y, x);
            if (limitUnit)
                t = std::clamp(t, 0.0, 1.0);
            worst = std::max(worst, std::abs(double(v[std::size_t(y) * std::size_t(ours.width()) + std::size_t(x)]) - t));
        }
    return worst;
}

template <class T>
void compareWithOpenCv() {
    const DataChannel src = randomChannel<T>(1000, 700, 50);
    const cv::Mat in = matOf<T>(src);
    const bool isFloat = std::is_same<T, float>::value;
    const ChannelType type = codeOf<T>();

    cv::Mat linear, cubic, area;
    cv::resize(in, linear, cv::Size(370, 259), 0, 0, cv::INTER_LINEAR);
    cv::resize(in, cubic, cv::Size(370, 259), 0, 0, cv::INTER_CUBIC);
    cv::resize(in, area, cv::Size(370, 259), 0, 0, cv::INTER_AREA);

    DataChannel dst(370, 259, type);
    ASSERT_TRUE(rescale(ScalingMethod::Bilinear, dst, src, dst.rect(), src.rect(), nullptr));
    EXPECT_LE(maxDifference<T>(dst, linear, 0, false), tolerance<T>());
    ASSERT_TRUE(rescale(ScalingMethod::Bicubic, dst, src, dst.rect(), src.rect(), nullptr));
    // Only where all taps lie inside the source: the two differ at the edges.
    EXPECT_LE(maxDifference<T>(dst, cubic, 2, isFloat), tolerance<T>());

    PixelPlane plane;
    plane.setChannel(kChannelGray, src);
    PixelPlane reduced(plane.pixelFormat(), QSize(370, 259));
    rescaleSumming<T>(plane, reduced, nullptr, false);
    EXPECT_LE(maxDifference<T>(*reduced.channel(kChannelGray), area, 0, false), tolerance<T>());

    // Whole factors: 999 x 699 by 3.
    const DataChannel odd = randomChannel<T>(999, 699, 51);
    cv::Mat box;
    cv::resize(matOf<T>(odd), box, cv::Size(333, 233), 0, 0, cv::INTER_AREA);
    DataChannel third(333, 233, type);
    ASSERT_TRUE(rescale(ScalingMethod::Box, third, odd, third.rect(), odd.rect(), nullptr));
    EXPECT_LE(maxDifference<T>(third, box, 0, false), tolerance<T>());
}

} // namespace

TEST(RescaleOpenCv, EightBit) { compareWithOpenCv<std::uint8_t>(); }
TEST(RescaleOpenCv, Float) { compareWithOpenCv<float>(); }
