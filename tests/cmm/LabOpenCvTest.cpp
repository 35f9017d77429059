// sRGB to Lab through the engine's converters against OpenCV's cvtColor, an
// implementation of the same formulas written elsewhere. OpenCV's Lab is
// relative to D65; it is taken back to XYZ, adapted to D50 with the Bradford
// matrix and made Lab again before the comparison.

#include "cmm/CMMInterface.h"
#include "cmm/FakeConverter.h"
#include "cmm/XFormTestProfiles.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;

namespace {

struct Lab {
    double L, a, b;
};

double labF(double t) {
    const double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}
double labFInverse(double f) {
    const double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    const double f3 = f * f * f;
    return f3 > e ? f3 : (116.0 * f - 16.0) / k;
}

// OpenCV's D65 Lab (its white 0.950456, 1, 1.088754) as D50 Lab.
Lab toD50(const Lab& d65) {
    const double fy = (d65.L + 16.0) / 116.0, fx = fy + d65.a / 500.0, fz = fy - d65.b / 200.0;
    const double X = 0.950456 * labFInverse(fx), Y = labFInverse(fy), Z = 1.088754 * labFInverse(fz);
    // Bradford D65 to D50.
    const double x = 1.0478112 * X + 0.0228866 * Y - 0.0501270 * Z;
    const double y = 0.0295424 * X + 0.9904844 * Y - 0.0170491 * Z;
    const double z = -0.0092345 * X + 0.0150436 * Y + 0.7521316 * Z;
    const double gx = labF(x / 0.9642), gy = labF(y / 1.0), gz = labF(z / 0.8249);
    return Lab{116.0 * gy - 16.0, 500.0 * (gx - gy), 200.0 * (gy - gz)};
}

cProcessing::ptr_t converter(const PixelFormat& from, const PixelFormat& to, int flags) {
    cProfile::ptr_t s = CMM::builtinProfile(QStringLiteral("*sRGB")), d = CMM::builtinProfile(QStringLiteral("*Lab"));
    return createCMMProcessing(from, s, to, d, -1, -1, flags);
}

} // namespace

TEST(LabAgainstOpenCv, FloatLatticeWithinOneDeltaE) {
    initXFormTestResources();
    ZelvoTest::ScopedProvider engine(CMM::engineConverterProvider());
    constexpr int kSteps = 32, kCount = kSteps * kSteps * kSteps;
    std::vector<float> rgb(std::size_t(kCount) * 3);
    for (int i = 0; i < kCount; ++i) {
        rgb[std::size_t(i) * 3 + 0] = float(i % kSteps) / float(kSteps - 1);
        rgb[std::size_t(i) * 3 + 1] = float(i / kSteps % kSteps) / float(kSteps - 1);
        rgb[std::size_t(i) * 3 + 2] = float(i / (kSteps * kSteps)) / float(kSteps - 1);
    }
    cv::Mat in(1, kCount, CV_32FC3, rgb.data()), reference;
    cv::cvtColor(in, reference, cv::COLOR_RGB2Lab);

    struct Case {
        const char* name;
        int flags;
        double limit;
    };
    const Case cases[] = {{"precalculated", 0, 1.0}, {"not precalculated", 64, 0.5}};
    for (const Case& c : cases) {
        const cProcessing::ptr_t p =
            converter(PixelFormat(ChannelSet(28u), kTypeF32), PixelFormat(ChannelSet(3584u), kTypeF32), c.flags);
        ASSERT_TRUE(p) << c.name;
        std::vector<float> lab(rgb.size());
        p->process(rgb.data(), lab.data(), kCount);
        double worst = 0.0;
        int worstAt = 0;
        for (int i = 0; i < kCount; ++i) {
            const cv::Vec3f r = reference.at<cv::Vec3f>(0, i);
            const Lab want = toD50(Lab{r[0], r[1], r[2]});
            // Float Lab rows: L* = 100 s, a* = 255 s - 128.
            const Lab got{100.0 * lab[std::size_t(i) * 3], 255.0 * lab[std::size_t(i) * 3 + 1] - 128.0,
                          255.0 * lab[std::size_t(i) * 3 + 2] - 128.0};
            const double dE = std::sqrt((got.L - want.L) * (got.L - want.L) + (got.a - want.a) * (got.a - want.a) +
                                        (got.b - want.b) * (got.b - want.b));
            if (dE > worst) {
                worst = dE;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, c.limit) << c.name << " at lattice point " << worstAt;
    }
}

TEST(LabAgainstOpenCv, GreyRampWithinOneCode) {
    initXFormTestResources();
    ZelvoTest::ScopedProvider engine(CMM::engineConverterProvider());
    std::vector<unsigned char> rgb(256 * 3);
    for (int v = 0; v < 256; ++v)
        rgb[std::size_t(v) * 3] = rgb[std::size_t(v) * 3 + 1] = rgb[std::size_t(v) * 3 + 2] = (unsigned char)v;
    cv::Mat in(1, 256, CV_8UC3, rgb.data()), reference;
    cv::cvtColor(in, reference, cv::COLOR_RGB2Lab);

    const cProcessing::ptr_t p =
        converter(PixelFormat(ChannelSet(28u), kTypeU8), PixelFormat(ChannelSet(3584u), kTypeU8), -1);
    ASSERT_TRUE(p);
    std::vector<unsigned char> lab(rgb.size());
    p->process(rgb.data(), lab.data(), 256);
    for (int v = 0; v < 256; ++v) {
        const cv::Vec3b r = reference.at<cv::Vec3b>(0, v);
        for (int k = 0; k < 3; ++k)
            EXPECT_LE(std::abs(int(lab[std::size_t(v) * 3 + std::size_t(k)]) - int(r[k])), 1)
                << "grey " << v << " component " << k;
    }
}
