// The tone-correction run: its paths, its result against a plain reference
// of the formulas, and its independence of the thread count.

#include "filters/CalcThread.h"
#include "filters/records/Shadow.h"
#include "filters/shadowVexlor/ShadowVexlor.h"
#include "filters/ToneSupport.h"
#include "cmm/FakeConverter.h"
#include "support/MessageCapture.h"
#include "pixel/base/ChannelTraits.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::makePlane;
using ZelvoTest::readChannel;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

ShadowOptions equalOptions(int radius) {
    ShadowOptions o;
    for (auto& a : o.amounts)
        a = ShadowOptions::Amounts{40, 20};
    o.radius = radius;
    return o;
}

ShadowOptions basketOptions(int radius) {
    ShadowOptions o;
    const int pairs[7][2] = {{80, 10}, {20, 30}, {50, 0}, {0, 60}, {30, 30}, {100, 5}, {60, 40}};
    for (int i = 0; i < 7; ++i)
        o.amounts[i] = ShadowOptions::Amounts{pairs[i][0], pairs[i][1]};
    o.radius = radius;
    return o;
}

template <class T>
PixelPlane photoPlane(std::uint32_t mask, int w, int h) {
    const ChannelType type = Kit::ChannelTraits<T>::kCode;
    return makePlane<T>(mask, type, w, h, [&](int x, int y, ChannelId id) {
        float v = ZelvoTest::photoValue(x, y, w, h, id);
        if (id == kChannelA || id == kChannelB)
            v = 0.5f + (v - 0.5f) * 0.6f;
        return ZelvoTest::toType<T>(v);
    });
}

// --- A plain reference of the formulas, in double ------------------------------

struct Reference {
    double fs;
    bool integral;
    double params[7][2];

    double store(double v) const {
        if (integral) {
            const double r = std::trunc(v < 0 ? v - 0.5 : v + 0.5);
            return std::min(fs, std::max(0.0, r));
        }
        return v < 0 ? 0.0 : std::min(1.0, v);
    }
    static double w4(double q) { return (5 - 4 * q) * q * q * q * q; }
    double delta(double avg, double s, double l) const {
        const double y0 = avg < 0 ? 0 : std::min(fs, avg) / fs;
        double d = 0;
        if (s > 0)
            d = 0.4 * s * (y0 > 0.25 ? w4((1 - y0) / 0.75) : 1.0);
        if (l > 0)
            d -= 0.4 * l * (y0 < 0.75 ? w4(y0 / 0.75) : 1.0);
        return d * fs;
    }
    void blend(double h, double grey, double& s, double& l) const {
        const double sec = h * 6 / (2 * M_PI);
        const int k = std::min(5, int(sec));
        const int n = k < 5 ? k + 1 : 0;
        const double f = sec - k;
        s = params[k][0] + f * (params[n][0] - params[k][0]);
        l = params[k][1] + f * (params[n][1] - params[k][1]);
        s += grey * (params[6][0] - s);
        l += grey * (params[6][1] - l);
    }
    void rgbParams(double r, double g, double b, double& s, double& l) const {
        const double d = 2 * ((r - g) * (r - g) + (r - b) * (r - b) + (g - b) * (g - b));
        if (d == 0) {
            s = params[6][0];
            l = params[6][1];
            return;
        }
        const double theta = std::acos(std::max(-1.0, std::min(1.0, (2 * r - g - b) / std::sqrt(d))));
        const double h = b > g ? 2 * M_PI - theta : theta;
        const double i = (r + g + b) / 3, m = std::min(r, std::min(g, b));
        const double c = m > 0 ? m / i : 0;
        blend(h, c * c * c * c, s, l);
    }
    void labParams(double a, double b, double& s, double& l) const {
        const double half = fs / 2, da = a - half, db = b - half;
        if (da == 0 && db == 0) {
            s = params[6][0];
            l = params[6][1];
            return;
        }
        const double c = 1 - std::max(std::fabs(da), std::fabs(db)) / half;
        double h = std::atan2(db, da) - M_PI / 4;
        if (h < 0)
            h += 2 * M_PI;
        blend(h, c * c * c * c, s, l);
    }
    double gray(double p, double d) const { return store(std::sqrt(p / fs) * d + p); }
    void rgb(double& r, double& g, double& b, double d) const {
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
        const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
        const double y2 = std::min(fs, std::max(0.0, std::sqrt((r + g + b) / (3 * fs)) * d + y));
        r = store(y2 + 1.402 * cr);
        g = store(y2 - 0.34414 * cb - 0.71414 * cr);
        b = store(y2 + 1.772 * cb);
    }
    double clipMono(double p, double bottom, double top) const {
        if (integral) {
            const double lo = std::trunc(bottom), hi = std::trunc(top);
            if (hi <= lo)
                return p;
            if (p <= lo)
                return 0;
            if (p >= hi)
                return fs;
            return std::floor((p - lo) * fs / (hi - lo));
        }
        if (!(top > bottom))
            return p;
        return p <= bottom ? 0 : (p >= top ? 1 : (p - bottom) / (top - bottom));
    }
    void clipRgb(double& r, double& g, double& b, double bottom, double top) const {
        if (!(top > bottom) || (integral && std::trunc(top) <= std::trunc(bottom)))
            return;
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        const double cb = -0.16874 * r - 0.33126 * g + 0.5 * b;
        const double cr = 0.5 * r - 0.41869 * g - 0.08131 * b;
        const double y2 = (std::min(top, std::max(bottom, y)) - bottom) * fs / (top - bottom);
        r = store(y2 + 1.402 * cr);
        g = store(y2 - 0.34414 * cb - 0.71414 * cr);
        b = store(y2 + 1.772 * cb);
    }
};

// The local mean of the whole image from a float summed-area table built
// in the documented order (its rounding is part of the result): window rows
// ya + 1 .. yb and columns xa + 1 .. xb summed, divided by
// (xb - xa + 1)(yb - ya + 1).
std::vector<double> referenceMean(const std::vector<float>& lum, int w, int h, int r) {
    std::vector<float> t(lum.size());
    auto T = [&](int i, int j) { return t[std::size_t(j) * w + i]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = lum[std::size_t(y) * w + x];
            float s = v;
            if (x > 0 && y > 0)
                s = ((v + T(x - 1, y)) - T(x - 1, y - 1)) + T(x, y - 1);
            else if (x > 0)
                s = v + T(x - 1, y);
            else if (y > 0)
                s = v + T(x, y - 1);
            t[std::size_t(y) * w + x] = s;
        }
    std::vector<double> out(lum.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int ya = std::max(y - r, 0), yb = std::min(y + r, h - 1);
            const int xa = std::max(x - r, 0), xb = std::min(x + r, w - 1);
            const float sum = (T(xb, yb) - T(xa, yb)) - (T(xb, ya) - T(xa, ya));
            out[std::size_t(y) * w + x] = double(sum / float((xb - xa + 1) * (yb - ya + 1)));
        }
    return out;
}

template <class T>
void expectMatchesReference(std::uint32_t colourMask, const ShadowOptions& options) {
    const int w = 100, h = 76;
    const IRect rect(10, 7, 93, 70);
    PixelPlane source = photoPlane<T>(colourMask | (1u << kChannelAlpha), w, h);
    PixelPlane result;
    ShadowState state;
    ASSERT_TRUE(ShadowImage(rect, source, options, result, state, nullptr, nullptr, true));

    Reference ref;
    ref.fs = Kit::ChannelTraits<T>::kFullScaleF;
    ref.integral = !Kit::ChannelTraits<T>::kIsFloat;
    for (int i = 0; i < 7; ++i) {
        ref.params[i][0] = options.amounts[i].nShadowAmount / 100.0;
        ref.params[i][1] = options.amounts[i].nLightAmount / 100.0;
    }
    bool equal = true;
    for (int i = 1; i < 7; ++i)
        equal = equal && options.amounts[i].nShadowAmount == options.amounts[0].nShadowAmount &&
                options.amounts[i].nLightAmount == options.amounts[0].nLightAmount;

    std::vector<std::vector<T>> in, out;
    for (ChannelId id : ChannelSet(colourMask | (1u << kChannelAlpha))) {
        in.push_back(readChannel<T>(*source.channel(id)));
        out.push_back(readChannel<T>(*result.channel(id)));
    }
    std::vector<float> lum(std::size_t(w) * h);
    for (std::size_t i = 0; i < lum.size(); ++i)
        lum[i] = colourMask == 28 ? 0.114f * float(in[2][i]) + (0.299f * float(in[0][i]) + 0.587f * float(in[1][i]))
                                  : float(in[0][i]);
    const std::vector<double> mean = referenceMean(lum, w, h, options.radius);

    // Integers: one unit before the stretch (float against double rounding
    // near a half), which the stretch multiplies by its gain.
    const double gain = state.top > state.bottom && std::trunc(state.top) > std::trunc(state.bottom)
                            ? ref.fs / (std::trunc(double(state.top)) - std::trunc(double(state.bottom)))
                            : 1.0;
    const double tol = ref.integral ? std::max(1.0, std::ceil(gain)) : 1e-5;
    double worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const bool inside = rect.contains(x, y);
            std::vector<double> want;
            for (const auto& c : in)
                want.push_back(double(c[i]));
            if (inside) {
                double s = ref.params[0][0], l = ref.params[0][1];
                if (colourMask == 2) {
                    s = ref.params[6][0];
                    l = ref.params[6][1];
                } else if (!equal && colourMask == 28) {
                    ref.rgbParams(want[0] / ref.fs, want[1] / ref.fs, want[2] / ref.fs, s, l);
                } else if (!equal) {
                    ref.labParams(want[1], want[2], s, l);
                }
                const double d = ref.delta(mean[i], s, l);
                if (colourMask == 28) {
                    ref.rgb(want[0], want[1], want[2], d);
                    ref.clipRgb(want[0], want[1], want[2], state.bottom, state.top);
                } else {
                    want[0] = ref.clipMono(ref.gray(want[0], d), state.bottom, state.top);
                }
            }
            for (std::size_t c = 0; c < want.size(); ++c) {
                const double got = double(out[c][i]);
                // Lab A and B, Alpha and pixels outside the rect are copies.
                const bool copied = !inside || (colourMask == 3584 && c > 0) || c + 1 == want.size();
                if (copied) {
                    ASSERT_EQ(got, double(in[c][i])) << x << ", " << y << " channel " << c;
                } else {
                    worst = std::max(worst, std::fabs(got - want[c]));
                    ASSERT_NEAR(got, want[c], tol) << x << ", " << y << " channel " << c;
                }
            }
        }
    ::testing::Test::RecordProperty("worst", std::to_string(worst));
}

} // namespace

TEST(ShadowImage, MatchesThePlainReferenceInEverySpaceTypeAndMode) {
    for (int radius : {1, 30, 60})
        for (bool perBasket : {false, true}) {
            SCOPED_TRACE("radius " + std::to_string(radius) + (perBasket ? " per basket" : " equal pairs"));
            const ShadowOptions o = perBasket ? basketOptions(radius) : equalOptions(radius);
            for (std::uint32_t mask : {2u, 28u, 3584u}) {
                SCOPED_TRACE(mask);
                expectMatchesReference<u8>(mask, o);
                expectMatchesReference<u16>(mask, o);
                expectMatchesReference<float>(mask, o);
            }
        }
}

TEST(ShadowImageConcurrency, OneAndEightThreadsGiveTheSameBytes) {
    for (std::uint32_t mask : {2u, 28u, 3584u}) {
        SCOPED_TRACE(mask);
        const PixelPlane source = photoPlane<u16>(mask, 333, 211);
        std::vector<std::vector<u16>> results[2];
        for (int run = 0; run < 2; ++run) {
            setShadowThreadCap(run == 0 ? 1 : 8);
            PixelPlane result;
            ShadowState state;
            ASSERT_TRUE(ShadowImage(IRect(5, 3, 330, 205), source, basketOptions(30), result, state, nullptr,
                                    nullptr, true));
            for (ChannelId id : ChannelSet(mask))
                results[run].push_back(readChannel<u16>(*result.channel(id)));
        }
        setShadowThreadCap(0);
        EXPECT_TRUE(results[0] == results[1]);
    }
}

TEST(ShadowImage, DefaultOptionsCopyTheRectangleAndOnlyWarn) {
    const PixelPlane source = photoPlane<u8>(28, 100, 80);
    PixelPlane result(ChannelSet(28), kTypeU8, QSize(100, 80));
    ShadowState state;
    ZelvoTest::MessageCapture capture;
    ASSERT_TRUE(ShadowImage(IRect(10, 10, 50, 40), source, ShadowOptions(), result, state, nullptr, nullptr, true));
    EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("ShadowImage(): options is a default(null) set\n")});
    EXPECT_FALSE(state.valid);
    EXPECT_EQ(state.lumSum.width(), 0);
    const std::vector<u8> in = readChannel<u8>(*source.channel(2)), out = readChannel<u8>(*result.channel(2));
    EXPECT_EQ(out[20 * 100 + 20], in[20 * 100 + 20]);
    EXPECT_EQ(out[5 * 100 + 5], 0);  // outside the rectangle: the result's own pixels
}

TEST(ShadowImage, ZeroAmountsStretchOnlyAndEqualPairsCorrectGreyWithPairZero) {
    const PixelPlane source = photoPlane<u8>(28, 120, 90);
    ShadowOptions contrastOnly = ShadowOptions::allZero();
    contrastOnly.radius = 25;
    {
        PixelPlane result;
        ShadowState state;
        ZelvoTest::MessageCapture capture;
        ASSERT_TRUE(ShadowImage(source.rect(), source, contrastOnly, result, state, nullptr, nullptr, true));
        EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("autocontrast only\n")});
        PixelPlane stretched(source);
        do_clip(stretched, stretched.rect(), nullptr, state.bottom, state.top);
        EXPECT_EQ(readChannel<u8>(*result.channel(3)), readChannel<u8>(*stretched.channel(3)));
    }
    {
        // A grey image with pair 0 at 100 % shadow and grey at 0: the grey
        // pixels still change, with pair 0.
        const PixelPlane grey = makePlane<u8>(28, kTypeU8, 64, 64, [](int x, int, ChannelId) { return u8(20 + x); });
        ShadowOptions o;
        for (auto& a : o.amounts)
            a = ShadowOptions::Amounts{100, 0};
        PixelPlane result;
        ShadowState state;
        ZelvoTest::MessageCapture capture;
        ASSERT_TRUE(ShadowImage(grey.rect(), grey, o, result, state, nullptr, nullptr, true));
        EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("ShadowImage(): equal params\n")});
        EXPECT_GT(readChannel<u8>(*result.channel(2))[0], 20);
    }
}

TEST(ShadowImage, ANewRadiusRecomputesOnlyTheMean) {
    const PixelPlane source = photoPlane<u8>(2, 130, 70);
    ShadowState state;
    PixelPlane result;
    ProgressData progress;
    ASSERT_TRUE(ShadowImage(source.rect(), source, equalOptions(30), result, state, &progress, nullptr, true));
    const float bottom = state.bottom, top = state.top;
    const DataChannel table(state.lumSum), mean(state.avg);
    progress.reset();
    ASSERT_TRUE(ShadowImage(source.rect(), source, equalOptions(5), result, state, &progress, nullptr, true));
    EXPECT_EQ(state.bottom, bottom);
    EXPECT_EQ(state.top, top);
    EXPECT_EQ(state.radius, 5.0f);
    Detail::RectRegion tableDiff, meanDiff;
    state.lumSum.diffTiles(table, tableDiff);
    state.avg.diffTiles(mean, meanDiff);
    EXPECT_TRUE(tableDiff.isEmpty());
    EXPECT_FALSE(meanDiff.isEmpty());
}

TEST(ShadowImage, IndexedImagesFailWithTheStatisticsText) {
    PixelPlane indexed(ChannelSet(4096), kTypeU8, QSize(16, 16));
    PixelPlane result;
    ShadowState state;
    try {
        ShadowImage(indexed.rect(), indexed, equalOptions(30), result, state, nullptr, nullptr, true);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in calc_stat");
    }
    EXPECT_FALSE(state.valid);
    ShadowOptions o = equalOptions(30);
    CalcThread thread;
    thread.setShadow(indexed, &o);
    thread.progress().reset();
    thread.start();
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_FALSE(thread.succeeded());
    EXPECT_EQ(thread.errorText(), QStringLiteral("Unexpected color space in calc_stat"));
}

TEST(ShadowImage, CmykIsCorrectedInALabCopyMadeOnceAndWrittenBack) {
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    const PixelPlane source = photoPlane<u8>(480, 90, 70);
    PixelPlane result;
    ShadowState state;
    ASSERT_TRUE(ShadowImage(IRect(0, 0, 40, 30), source, basketOptions(30), result, state, nullptr, nullptr, true));
    EXPECT_EQ(state.labSource.channelMask(kColorChannelsMask).mask(), 3584u);
    const DataChannel* labL = state.labSource.channel(kChannelL);
    const std::vector<u8> before = readChannel<u8>(*source.channel(5));
    std::vector<u8> out = readChannel<u8>(*result.channel(5));
    // The test converter maps CMYK to a Lab of zeros and back to zeros.
    EXPECT_EQ(out[10 * 90 + 10], 0);
    EXPECT_NE(before[10 * 90 + 10], 0);
    EXPECT_EQ(out[50 * 90 + 60], before[50 * 90 + 60]);
    // Autocontrast only: the rectangle still goes back into the CMYK result;
    // the Lab copy is not made again.
    ShadowOptions contrastOnly = ShadowOptions::allZero();
    contrastOnly.radius = 25;  // all zero with radius 30 is the default set
    ASSERT_TRUE(ShadowImage(IRect(50, 40, 90, 70), source, contrastOnly, result, state, nullptr, nullptr, true));
    EXPECT_EQ(state.labSource.channel(kChannelL), labL);
    out = readChannel<u8>(*result.channel(5));
    EXPECT_EQ(out[50 * 90 + 60], 0);
    EXPECT_NE(before[50 * 90 + 60], 0);
    EXPECT_EQ(out[35 * 90 + 45], before[35 * 90 + 45]);
}

TEST(ShadowImage, FlatAndSinglePixelPlanesStayFiniteWithTheIdentityStretch) {
    ShadowOptions o;
    ASSERT_TRUE(Shadow::parseOptionsString(o, QStringLiteral("5000;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0")));
    for (QSize size : {QSize(1, 1), QSize(70, 65)}) {
        SCOPED_TRACE(size.width());
        struct Row { std::uint32_t mask; ChannelType type; };
        for (const Row& r : {Row{28, kTypeU8}, Row{2, kTypeU16}, Row{3584, kTypeF32}}) {
            SCOPED_TRACE(r.type);
            PixelPlane plane(ChannelSet(r.mask), r.type, size);
            const u8 v8 = 90;
            const u16 v16 = 30000;
            const float vf = 0.4f;
            const void* v = r.type == kTypeU8 ? static_cast<const void*>(&v8)
                          : r.type == kTypeU16 ? static_cast<const void*>(&v16) : static_cast<const void*>(&vf);
            for (ChannelId id : ChannelSet(r.mask))
                plane.channelForWrite(id)->fill(plane.rect(), v);
            PixelPlane result;
            ShadowState state;
            ASSERT_TRUE(ShadowImage(plane.rect(), plane, o, result, state, nullptr, nullptr, true));
            EXPECT_EQ(state.radius, 992.0f);
            const ChannelId first = *ChannelSet(r.mask).begin();
            double value = 0;
            if (r.type == kTypeU8)
                value = readChannel<u8>(*result.channel(first))[0] / 255.0;
            else if (r.type == kTypeU16)
                value = readChannel<u16>(*result.channel(first))[0] / 65535.0;
            else
                value = double(readChannel<float>(*result.channel(first))[0]);
            // Neither black nor white: the stretch of a flat image is the identity.
            EXPECT_TRUE(std::isfinite(value));
            EXPECT_GT(value, 0.3);
            EXPECT_LT(value, 0.9);
        }
    }
}

TEST(ShadowImage, AnEmptyRectangleTouchesNothing) {
    const PixelPlane source = photoPlane<u8>(2, 40, 40);
    PixelPlane result(ChannelSet(28), kTypeU16, QSize(3, 3));
    ShadowState state;
    ASSERT_TRUE(ShadowImage(IRect(50, 50, 60, 60), source, equalOptions(30), result, state, nullptr, nullptr, true));
    EXPECT_EQ(result.width(), 3);
    EXPECT_FALSE(state.valid);
}

TEST(ShadowImage, ACancelledFirstRunLeavesTheStateInvalidAndTheNextRunStartsOver) {
    const PixelPlane source = photoPlane<u8>(28, 200, 150);
    PixelPlane result;
    ShadowState state;
    ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(ShadowImage(source.rect(), source, basketOptions(30), result, state, &progress, nullptr, true));
    EXPECT_FALSE(state.valid);
    progress.reset();
    EXPECT_TRUE(ShadowImage(source.rect(), source, basketOptions(30), result, state, &progress, nullptr, true));
    EXPECT_TRUE(state.valid);
    EXPECT_EQ(state.radius, 30.0f);
}
