// The five-input interpolation: factory, the prepare5 table, the per-pixel
// rules with named values, and the operator in place through the
// five-input engine.

#include "processing/Ipol5Processing.h"

#include "processing/ApplyProcessing.h"

#include "support/ProcessingTestSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

TEST(Ipol5Factory, EveryCodeQuadrupleGivesItsOperatorAtFullOpacity) {
    for (int t0 : {-1, -2, -3})
        for (int t1 : {-1, -2, -3})
            for (int t2 : {-1, -2, -3})
                for (int t3 : {-1, -2, -3}) {
                    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol5(t0, t1, t2, t3);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1u);
                    EXPECT_EQ(op->opacity(), 1.0f);
                    EXPECT_FALSE(op->wantsPrepareAlways());
                    const int expected[] = {t0, t1, t1, t2, t2, t3, 0, 0};
                    for (unsigned i = 0; i < 8; ++i)
                        EXPECT_EQ(op->channelType(i), expected[i]) << i;
                }
    EXPECT_TRUE(
        (dynamic_cast<DataProcessing_ipol5<-3, -1, -2, -3>*>(createDataProcessing_ipol5(-3, -1, -2, -3).get())));

    // The message names the destination and the two colour types only.
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_ipol5(-1, -2, -3, -4));
    EXPECT_FALSE(createDataProcessing_ipol5(-1, 0, -3, -1));
    EXPECT_EQ(log.messages(), (QStringList{"( -1, -2, -3 ) unsupported parameters type\n",
                                           "( -1, 0, -3 ) unsupported parameters type\n"}));
}

// One pixel through process5.
template <int T0, int T1, int T2, int T3>
double pixel(float opacity, double xA, double aA, double xB, double aB, double m) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol5(T0, T1, T2, T3);
    op->setOpacity(opacity);
    Kit::TypeOf<T0> d{};
    const Kit::TypeOf<T1> xa = Kit::TypeOf<T1>(xA), aa = Kit::TypeOf<T1>(aA);
    const Kit::TypeOf<T2> xb = Kit::TypeOf<T2>(xB), ab = Kit::TypeOf<T2>(aB);
    const Kit::TypeOf<T3> mm = Kit::TypeOf<T3>(m);
    const int size[2] = {1, 1};
    op->process5(&d, &xa, &aa, &xb, &ab, &mm, size, 0);
    return double(d);
}

struct PixelRow {
    const char* name;
    double (*run)(float, double, double, double, double, double);
    float opacity;
    double xA, aA, xB, aB, m;
    double expected;
};

TEST(Ipol5Pixels, RulesGiveTheNamedValues) {
    const float k16 = 0.000015259022f;
    ZelvoTest::runCases(
        std::vector<PixelRow>{
            {"u8 mask 255 at 0.5", pixel<-1, -1, -1, -1>, 0.5f, 200, 255, 50, 255, 255, 125},
            {"u8 mask 128 at 1", pixel<-1, -1, -1, -1>, 1.0f, 200, 255, 50, 255, 128, 125},
            {"u16 mask 32768", pixel<-2, -2, -2, -2>, 1.0f, 40000, 65535, 10000, 65535, 32768, 25000},
            {"float mask 0.5", pixel<-3, -3, -3, -3>, 1.0f, 0.8, 1.0, 0.2, 1.0, 0.5, double(32767 * k16)},
            {"mask 0 gives A's copy form", pixel<-2, -1, -1, -1>, 0.7f, 100, 0, 50, 255, 0, 25700},
            {"float mask -0 gives A", pixel<-3, -3, -2, -3>, 1.0f, 0.3, 0.5, 9, 9, -0.0, double(0.3f)},
            {"full mask at 1 gives B with alpha B 0", pixel<-1, -1, -1, -1>, 1.0f, 200, 255, 50, 0, 255, 50},
            {"full weight from 0.99999237", pixel<-1, -1, -2, -1>, 0.99999237f, 200, 255, 12850, 9, 255, 50},
            {"alpha B 0 gives A", pixel<-1, -1, -1, -1>, 1.0f, 200, 255, 50, 0, 128, 200},
            {"alpha A 0 gives B", pixel<-1, -1, -1, -1>, 1.0f, 200, 0, 50, 255, 128, 50},
            {"both alphas 0 give A", pixel<-1, -1, -1, -1>, 1.0f, 200, 0, 50, 0, 128, 200},
            {"opacity 0 premultiplies A to 0", pixel<-1, -1, -1, -1>, 0.0f, 3, 2, 200, 255, 255, 0},
            {"7/1 in both pairs", pixel<-1, -1, -1, -1>, 1.0f, 7, 1, 7, 1, 128, 0},
            {"float colour copied exactly", pixel<-3, -3, -1, -1>, 1.0f, 0.123f, 0.5, 9, 0, 128, double(0.123f)},
            // Floats outside 0..1 saturate: a mask of 1.5 is full.
            {"float mask beyond 1 is full", pixel<-1, -1, -1, -3>, 1.0f, 200, 255, 50, 255, 1.5, 50},
            {"float colour beyond 1 into u8", pixel<-1, -3, -3, -1>, 1.0f, 1.5, 1.0, 0.0, 1.0, 0, 255},
            {"NaN colour into u16", pixel<-2, -3, -3, -1>, 1.0f, std::nan(""), 1.0, 0.0, 1.0, 0, 0},
            // Float alphas too small for the working scale: A's copy form.
            {"float alphas give ar 0", pixel<-1, -3, -3, -1>, 1.0f, 0.4, 1e-6, 0.9, 1e-6, 128, 102},
            {"8-bit form of a float alpha is 0", pixel<-1, -3, -1, -1>, 1.0f, 0.4, 1e-3, 200, 1, 1, 102},
        },
        [](const PixelRow& r) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(r.run(r.opacity, r.xA, r.aA, r.xB, r.aB, r.m), r.expected);
        });
}

// prepare5 with uniform values (null: not uniform).
struct PrepareRow {
    const char* name;
    float opacity;
    bool uxA, uaA, uxB, uaB, um;
    double xA, aA, xB, aB, m;
    int answer;
};

template <int T0, int T1, int T2, int T3>
void checkPrepare(const PrepareRow& r) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol5(T0, T1, T2, T3);
    op->setOpacity(r.opacity);
    const Kit::TypeOf<T1> xa = Kit::TypeOf<T1>(r.xA), aa = Kit::TypeOf<T1>(r.aA);
    const Kit::TypeOf<T2> xb = Kit::TypeOf<T2>(r.xB), ab = Kit::TypeOf<T2>(r.aB);
    const Kit::TypeOf<T3> mm = Kit::TypeOf<T3>(r.m);
    EXPECT_EQ(op->prepare5(r.uxA ? &xa : nullptr, r.uaA ? &aa : nullptr, r.uxB ? &xb : nullptr, r.uaB ? &ab : nullptr,
                           r.um ? &mm : nullptr),
              r.answer);
}

TEST(Ipol5Prepare, AnswersFollowTheTable) {
    ZelvoTest::runCases(
        std::vector<PrepareRow>{
            {"1: mask 0", 1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1},
            {"2: full mask at opacity 1", 1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 255, 3},
            {"2 needs exactly 1", 0.99999237f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 255, 0},
            {"3: alpha B 0", 0.5f, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
            {"2 before 3", 1.0f, 0, 0, 0, 1, 1, 0, 0, 0, 0, 255, 3},
            {"3 with a full mask below 1", 0.5f, 0, 0, 0, 1, 1, 0, 0, 0, 0, 255, 1},
            {"4: alpha A 0", 0.5f, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3},
            {"5: equal uniform colours", 0.5f, 1, 0, 1, 0, 0, 7, 0, 7, 0, 0, 1},
            {"5: different colours", 0.5f, 1, 0, 1, 0, 0, 7, 0, 8, 0, 0, 0},
            {"6: all five uniform", 0.5f, 1, 1, 1, 1, 1, 7, 9, 8, 9, 100, -1},
            {"7: otherwise", 0.5f, 1, 1, 0, 1, 1, 7, 9, 8, 9, 100, 0},
        },
        [](const PrepareRow& r) {
            SCOPED_TRACE(r.name);
            checkPrepare<-1, -1, -1, -1>(r);
        });
    // Copy forms compared in the destination type: u16 25700 and 25800 are
    // both 100 in 8 bits, not in 16.
    checkPrepare<-1, -2, -2, -1>({"u16 equal as u8", 0.5f, 1, 0, 1, 0, 0, 25700, 0, 25800, 0, 0, 1});
    checkPrepare<-2, -2, -2, -1>({"u16 differ as u16", 0.5f, 1, 0, 1, 0, 0, 25700, 0, 25800, 0, 0, 0});
    checkPrepare<-1, -1, -1, -3>({"float full mask", 1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.0, 3});
    checkPrepare<-1, -1, -1, -2>({"u16 full mask", 1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 65535, 3});
    checkPrepare<-1, -1, -1, -2>({"u16 255 is not full", 1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 255, 0});
}

// Through the engine, in place (colour A is the destination channel).
DataChannel::ptr_t channel(int code, double value, bool varied = false) {
    DataChannel::ptr_t c(new DataChannel(128, 64, code));
    Kit::withType(code, [&](auto t) {
        using T = typename decltype(t)::Type;
        ZelvoTest::fillChannel(*c, [&](int x, int y, void* s) {
            const T v = T(varied && x == 3 && y == 2 ? value + 1 : value);
            std::memcpy(s, &v, sizeof v);
        });
    });
    return c;
}

void applyIpol5(BaseDataProcessing& op, DataChannel& dst, const DataChannel& aA, const DataChannel& xB,
                const DataChannel& aB, const DataChannel& m) {
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Zelvo::Detail::RectRegion(dst.rect());
    applyProcessing(op, target, ProcessingSource{&dst, IPoint()}, ProcessingSource{&aA, IPoint()},
                    ProcessingSource{&xB, IPoint()}, ProcessingSource{&aB, IPoint()}, ProcessingSource{&m, IPoint()},
                    nullptr);
}

TEST(Ipol5Engine, UniformEqualColoursKeepAWherePixelsWouldGiveZero) {
    // 7 with alpha 1 in both pairs, mask 128: uniform colour tiles are taken
    // as A (the copy forms are equal), while computed pixels premultiply to 0.
    for (bool variedColour : {false, true}) {
        SCOPED_TRACE(variedColour ? "colour A not uniform" : "uniform");
        DataChannel::ptr_t xA = channel(-1, 7, variedColour);
        const BaseDataProcessing::ptr_t op = createDataProcessing_ipol5(-1, -1, -1, -1);
        applyIpol5(*op, *xA, *channel(-1, 1, true), *channel(-1, 7), *channel(-1, 1), *channel(-1, 128));
        // The second tile of every input is uniform in both runs.
        EXPECT_EQ(ZelvoTest::at<u8>(*xA, 100, 40), 7);
        EXPECT_EQ(ZelvoTest::at<u8>(*xA, 10, 10), variedColour ? 0 : 7);
    }
}

TEST(Ipol5Engine, InPlaceInterpolationMatchesThePixelRule) {
    DataChannel::ptr_t xA(new DataChannel(128, 64, -2)), m(new DataChannel(128, 64, -1));
    ZelvoTest::fillChannel(*xA, [](int x, int y, void* s) {
        const u16 v = u16(x * 500 + y * 7);
        std::memcpy(s, &v, 2);
    });
    ZelvoTest::fillChannel(*m, [](int x, int y, void* s) { *static_cast<u8*>(s) = u8((x + y * 3) % 256); });
    const BaseDataProcessing::ptr_t op = createDataProcessing_ipol5(-2, -2, -1, -1);
    op->setOpacity(0.75f);
    applyIpol5(*op, *xA, *channel(-2, 50000), *channel(-1, 30), *channel(-1, 200), *m);
    for (int y = 0; y < 64; y += 9)
        for (int x = 0; x < 128; x += 5)
            EXPECT_EQ(ZelvoTest::at<u16>(*xA, x, y),
                      (pixel<-2, -2, -1, -1>(0.75f, x * 500 + y * 7, 50000, 30, 200, (x + y * 3) % 256)))
                << x << "," << y;
}

} // namespace
