// The compositing operator of the non-separable modes (DataProcessingHSL):
// pinned values, the tile check, the factory, the loop in lanes against the
// per-pixel loop, the general formula with B = x3 in double, and the
// five-input engine over uniform and varied tiles.

#include "processing/modes/HslBlend.h"

#include "processing/ApplyProcessing.h"

#include "base/SampleConversion.h"

#include "base/CpuFeatures.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <QLoggingCategory>
#include <gtest/gtest.h>
#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using Zelvo::IRect;
using namespace ZelvoTest;

namespace {

constexpr int kStride = 64;
using HslRows = Blend::CombinerRows<internalFuncHSL>;

std::size_t codeSize(int code) {
    return code == -1 ? 1 : code == -2 ? 2 : 4;
}

std::string demangled(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 ? name : t.name();
    std::free(name);
    return out;
}

struct HslValue {
    int d, x1, x2, a2;
    double vx1, va1, vx2, va2;
    float vx3;
    float opacity;
    bool invert;
    double expected;
};

// One pixel at the width given (every element the same): width 1 takes the
// loop, 16 the loop in lanes.
double hslResult(const HslValue& v, int width) {
    const BaseDataProcessing::ptr_t op = createDataProcessingHSL(v.d, v.x1, v.x1, v.x2, v.a2, -3);
    op->setOpacity(v.opacity);
    dynamic_cast<Blend::CombinerBase&>(*op).invertColors = v.invert;
    std::vector<unsigned char> x1(256), a1(256), x2(256), a2(256), out(256);
    std::vector<float> x3(64);
    for (int i = 0; i < width; ++i) {
        storeSample(v.x1, v.vx1, &x1[std::size_t(i) * codeSize(v.x1)]);
        storeSample(v.x1, v.va1, &a1[std::size_t(i) * codeSize(v.x1)]);
        storeSample(v.x2, v.vx2, &x2[std::size_t(i) * codeSize(v.x2)]);
        storeSample(v.a2, v.va2, &a2[std::size_t(i) * codeSize(v.a2)]);
        x3[std::size_t(i)] = v.vx3;
    }
    const int size[2] = {width, 1};
    op->process5(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), x3.data(), size, 0);
    return loadSample(v.d, &out[std::size_t(width - 1) * codeSize(v.d)]);
}

// The rows' bytes equal, a float NaN matching any NaN (its sign is the
// operation order's); "" or where they first differ.
std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int d) {
    const std::size_t s = codeSize(d);
    for (std::size_t i = 0; i + s <= a.size(); i += s)
        if (std::memcmp(&a[i], &b[i], s) != 0 &&
            !(d == -3 && std::isnan(loadSample(d, &a[i])) && std::isnan(loadSample(d, &b[i]))))
            return " at " + std::to_string(i / s) + ": " + std::to_string(loadSample(d, &a[i])) + " vs " +
                   std::to_string(loadSample(d, &b[i]));
    return "";
}

void fillRandom(std::vector<unsigned char>& b, int code, std::size_t n, std::mt19937& rng, bool alpha) {
    static const float kEdges[] = {0.0f, -0.0f, 1.0f, NAN, INFINITY, -INFINITY, 1e-40f, 1.5f, -0.5f, 0.5f};
    b.assign(n * codeSize(code), 0);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const bool zero = alpha && (i / 16) % 4 == 3;
        if (code == -3) {
            float f = zero ? 0.0f : u(rng);
            if (!zero && rng() % 8 == 0)
                f = kEdges[rng() % (sizeof(kEdges) / sizeof(float))];
            std::memcpy(&b[i * 4], &f, 4);
        } else {
            const double full = code == -1 ? 255.0 : 65535.0;
            storeSample(code, zero ? 0.0 : std::floor(u(rng) * full + 0.5), &b[i * codeSize(code)]);
        }
    }
}

} // namespace

TEST(BlendModeHsl, PinnedValuesOnTheLoopAndTheLoopInLanes) {
    const std::vector<HslValue> values = {
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.5f, 1.0f, false, 128},
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.2f, 1.0f, false, 51},
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.0f, 1.0f, false, 0},
        {-1, -1, -1, -1, 100, 255, 30, 255, 1.0f, 1.0f, false, 255},
        // The flag complements x1, x2 and the result, never x3.
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.2f, 1.0f, true, 204},
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.5f, 1.0f, true, 127},
        {-1, -1, -1, -1, 100, 255, 30, 255, 0.2f, 0.5f, false, 76},
        {-1, -1, -1, -1, 200, 128, 50, 128, 0.25f, 1.0f, false, 104},
        // A transparent backdrop gives the layer colour.
        {-1, -1, -1, -1, 200, 0, 50, 255, 0.9f, 1.0f, false, 50},
        // Nothing to composite: x1 (in D), whatever x3.
        {-1, -1, -1, -1, 77, 0, 50, 0, 0.9f, 1.0f, false, 77},
        {-2, -1, -1, -1, 200, 255, 30, 255, 0.5f, 1.0f, false, 32768},
        {-3, -1, -1, -1, 200, 255, 30, 255, 0.3f, 1.0f, false, 0.3f},
        {-3, -3, -3, -3, 0.2, 1.0, 0.4, 1.0, 1.5f, 1.0f, false, 1.0f},
        {-1, -3, -3, -3, 0.2, 1.0, 0.4, 1.0, -0.5f, 1.0f, false, 0},
    };
    for (const HslValue& v : values) {
        SCOPED_TRACE(std::to_string(v.vx1) + "/" + std::to_string(v.vx3) + " flag " + std::to_string(v.invert));
        EXPECT_EQ(hslResult(v, 1), v.expected);
        atEverySimdLevel([&] { EXPECT_EQ(hslResult(v, 16), v.expected); });
    }
}

TEST(BlendModeHsl, TileCheckCodesAndFactory) {
    const BaseDataProcessing::ptr_t op = createDataProcessingHSL(-1, -1, -1, -1, -1, -3);
    ASSERT_TRUE(op);
    const std::uint8_t zero = 0, half = 128, some = 100;
    const float x3 = 0.5f;
    EXPECT_EQ(op->prepare5(nullptr, nullptr, nullptr, &zero, nullptr), 0);  // a1 may vary
    EXPECT_EQ(op->prepare5(nullptr, &zero, nullptr, &zero, nullptr), 1);
    EXPECT_EQ(op->prepare5(&some, &zero, &some, &zero, &x3), 1);
    EXPECT_EQ(op->prepare5(&some, &half, &some, &half, &x3), -1);
    EXPECT_EQ(op->prepare5(&some, &half, &some, &half, nullptr), 0);
    EXPECT_EQ(op->prepare4(&some, &half, &some, &half), -1);  // the operator's defaults
    EXPECT_EQ(op->prepare4(&some, nullptr, &some, &half), 0);
    op->setOpacity(0.0f);
    EXPECT_TRUE(op->wantsPrepareAlways());
    EXPECT_EQ(op->prepare5(nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    op->setOpacity(1.0f);
    // a2 uniformly 0 over a varying a1: the loop keeps x1 element by element.
    {
        std::vector<std::uint8_t> x1(64, 100), a1(64, 128), x2(64, 7), a2(64, 0), out(64, 0);
        a1[3] = 9;
        std::vector<float> b(64, 0.9f);
        const int size[2] = {64, 1};
        op->process5(out.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data(), size, 0);
        for (std::uint8_t v : out)
            EXPECT_EQ(v, 100);
    }
    const int codes[] = {-1, -2, -3};
    for (int d : codes)
        for (int x1 : codes)
            for (int x2 : codes)
                for (int a2 : codes) {
                    const BaseDataProcessing::ptr_t m = createDataProcessingHSL(d, x1, x1, x2, a2, -3);
                    ASSERT_TRUE(m);
                    EXPECT_EQ(m->refCount(), 1u);
                    EXPECT_EQ(m->channelType(0), d);
                    EXPECT_EQ(m->channelType(1), x1);
                    EXPECT_EQ(m->channelType(2), x1);
                    EXPECT_EQ(m->channelType(3), x2);
                    EXPECT_EQ(m->channelType(4), a2);
                    EXPECT_EQ(m->channelType(5), -3);
                    EXPECT_EQ(m->channelType(6), 0);
                    EXPECT_EQ(demangled(typeid(*m)), "Zelvo::DataStorage::DataProcessingHSL<" + std::to_string(d) +
                                                         ", " + std::to_string(x1) + ", " + std::to_string(x1) +
                                                         ", " + std::to_string(x2) + ", " + std::to_string(a2) +
                                                         ", -3>");
                }
    MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessingHSL(-4, -1, -1, -2, -1, -3));
    EXPECT_EQ(log.messages(), (QStringList{"( -4, -1, -2 ) unsupported parameters type\n"}));
}

TEST(BlendModeHslDeathTest, MismatchedCodesEndTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessingHSL(-1, -1, -1, -1, -1, -1), "Assert x3 channelType same as x1 channelType\n");
    EXPECT_DEATH(createDataProcessingHSL(-1, -2, -2, -1, -1, -2), "Assert x3 channelType same as x1 channelType\n");
    EXPECT_DEATH(createDataProcessingHSL(-1, -1, -2, -1, -1, -3), "Assert a1 channelType same as x1 channelType\n");
}

// Every member: the loop in lanes stores the bytes of the per-pixel loop,
// widths 1 to 67 over two rows, random data with edge floats, in place too.
TEST(BlendModeHsl, LoopInLanesEqualsTheLoopForEveryMember) {
    const int codes[] = {-1, -2, -3};
    std::mt19937 rng(96);
    for (int d : codes)
        for (int x1 : codes)
            for (int x2 : codes)
                for (int a2 : codes) {
                    SCOPED_TRACE(std::to_string(d) + "," + std::to_string(x1) + "," + std::to_string(x2) + "," +
                                 std::to_string(a2));
                    const std::size_t n = std::size_t(kStride) * 2 + 16;
                    std::vector<unsigned char> bx1, ba1, bx2, ba2, bx3;
                    fillRandom(bx1, x1, n, rng, false);
                    fillRandom(ba1, x1, n, rng, true);
                    fillRandom(bx2, x2, n, rng, false);
                    fillRandom(ba2, a2, n, rng, true);
                    fillRandom(bx3, -3, n, rng, false);
                    for (float o : {1.0f, 0.5f})
                        for (int invert = 0; invert < 2; ++invert)
                            for (int width = 1; width <= 67; ++width) {
                                const int size[2] = {width, 2};
                                const std::size_t bytes = n * codeSize(d);
                                auto callOf = [&](void* out) {
                                    Blend::CombinerCall c{size, d, x1, x2, a2, out, bx1.data(), ba1.data(),
                                                          bx2.data(), ba2.data(), o, invert != 0};
                                    c.px3 = bx3.data();
                                    return c;
                                };
                                std::vector<unsigned char> loop(bytes, 0);
                                HslRows::loop(callOf(loop.data()));
                                atEverySimdLevel([&] {
                                    // The operator's rows: the loop in lanes at the widths it takes.
                                    std::vector<unsigned char> rows(bytes, 0);
                                    const BaseDataProcessing::ptr_t op =
                                        createDataProcessingHSL(d, x1, x1, x2, a2, -3);
                                    op->setOpacity(o);
                                    dynamic_cast<Blend::CombinerBase&>(*op).invertColors = std::uint8_t(invert);
                                    op->process5(rows.data(), bx1.data(), ba1.data(), bx2.data(), ba2.data(),
                                                 bx3.data(), size, 0);
                                    EXPECT_EQ(firstDifference(rows, loop, d), "") << "width " << width;
                                    if (width % 16 == 0) {
                                        std::vector<unsigned char> lanes(bytes, 0);
                                        HslRows::lanes(callOf(lanes.data()));
                                        EXPECT_EQ(firstDifference(lanes, loop, d), "") << "width " << width;
                                    }
                                });
                            }
                }
}

// Against W3C source-over with B = x3, in double: every u8 pair of x1 and x2
// on a grid, alphas {0, 1, 127, 128, 254, 255}, opacity 1 and .5; off by one
// only within 1e-4 of a half.
TEST(BlendModeHsl, MatchesTheGeneralFormulaInDouble) {
    const BaseDataProcessing::ptr_t op = createDataProcessingHSL(-1, -1, -1, -1, -1, -3);
    const int alphas[] = {0, 1, 127, 128, 254, 255};
    const float blends[] = {0.0f, 0.1f, 0.25f, 0.5f, 0.77f, 1.0f};
    std::vector<std::uint8_t> x1, a1, x2, a2;
    std::vector<float> x3;
    for (int c1 = 0; c1 < 256; c1 += 15)
        for (int c2 = 0; c2 < 256; c2 += 17)
            for (int u : alphas)
                for (int v : alphas)
                    for (float b : blends) {
                        x1.push_back(std::uint8_t(c1));
                        a1.push_back(std::uint8_t(u));
                        x2.push_back(std::uint8_t(c2));
                        a2.push_back(std::uint8_t(v));
                        x3.push_back(b);
                    }
    for (float o : {1.0f, 0.5f}) {
        op->setOpacity(o);
        for (int width : {1, 16}) {
            int bad = 0;
            for (std::size_t start = 0; start + std::size_t(width) <= x1.size(); start += std::size_t(width)) {
                std::uint8_t out[16];
                const int size[2] = {width, 1};
                op->process5(out, &x1[start], &a1[start], &x2[start], &a2[start], &x3[start], size, 0);
                for (int i = 0; i < width; ++i) {
                    const std::size_t k = start + std::size_t(i);
                    const double ab = a1[k] / 255.0, as = a2[k] / 255.0 * o;
                    const double ar = as + ab * (1 - as);
                    if (ar == 0) {
                        bad += out[i] != x1[k];
                        continue;
                    }
                    const double cb = x1[k] / 255.0, cs = x2[k] / 255.0;
                    const double co = cs * as * (1 - ab) + cb * ab * (1 - as) + double(x3[k]) * ab * as;
                    const double exact = std::min(1.0, co / ar) * 255.0;
                    const double rounded = std::floor(exact + 0.5);
                    const bool nearHalf = std::fabs(exact - std::floor(exact) - 0.5) < 1e-4;
                    if (out[i] != rounded && !(nearHalf && std::fabs(out[i] - rounded) <= 1))
                        ++bad;
                }
            }
            EXPECT_EQ(bad, 0) << "opacity " << o << " width " << width;
        }
    }
}

// Through the five-input engine: a plane of 2 x 2 tiles whose inputs are
// uniform in some tiles (both alphas 0 in tile 0, all five in tile 1, a2
// alone 0 in tile 2, nothing in tile 3), over the whole plane and over a
// region off the tile grid, into another channel and in place. Inside the
// region every pixel equals the operator's own one-pixel answer for that
// pixel's inputs, except where the operator's tile check keeps x1 (opacity
// 0 into the backdrop's own type, both alphas 0), which is x1 converted as
// the engine copies it or, in place, left; outside the region the
// destination stays.
TEST(BlendModeHsl, FiveInputEngineOverUniformAndVariedTilesEqualsEachPixel) {
    constexpr int kSide = 128;
    struct Member {
        int d, x1, x2, a2;
    };
    const Member members[] = {{-1, -1, -1, -1}, {-2, -1, -3, -1}, {-3, -3, -2, -2}, {-1, -2, -2, -3}};
    // Per input (x1, a1, x2, a2, x3): the value of each uniform tile on the
    // unit scale, or -1 where the tile varies.
    const double uniformAt[5][4] = {
        {-1, 0.4, 0.7, -1},  // x1
        {0, 0.8, -1, -1},    // a1
        {-1, 0.3, -1, -1},   // x2
        {0, 0.6, 0, -1},     // a2
        {-1, 0.25, -1, -1},  // x3
    };
    auto fullOf = [](int code) { return code == -1 ? 255.0 : code == -2 ? 65535.0 : 1.0; };
    // The channel of one input: varied samples, then its uniform tiles.
    auto inputChannel = [&](int code, int input, unsigned seed) {
        DataChannel::ptr_t c(new DataChannel(kSide, kSide, code));
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        std::vector<unsigned char> bytes(std::size_t(kSide) * kSide * codeSize(code));
        for (std::size_t i = 0; i < std::size_t(kSide) * kSide; ++i) {
            const double v = u(rng);
            storeSample(code, code == -3 ? v : std::floor(v * fullOf(code) + 0.5), &bytes[i * codeSize(code)]);
        }
        setData(*c, IRect(0, 0, kSide, kSide), bytes.data(), std::uint32_t(kSide * codeSize(code)));
        for (int t = 0; t < 4; ++t) {
            const double v = uniformAt[input][t];
            if (v < 0)
                continue;
            unsigned char sample[4];
            storeSample(code, code == -3 ? v : std::floor(v * fullOf(code) + 0.5), sample);
            c->fill(IRect((t % 2) * 64, (t / 2) * 64, (t % 2) * 64 + 64, (t / 2) * 64 + 64), sample);
        }
        return c;
    };
    auto bytesOf = [](const DataChannel& c) {
        std::vector<unsigned char> out(std::size_t(c.width()) * c.height() * codeSize(c.type()));
        getData(c, IRect(0, 0, c.width(), c.height()), out.data(), std::uint32_t(c.width() * codeSize(c.type())));
        return out;
    };
    const IRect regions[] = {IRect(0, 0, kSide, kSide), IRect(3, 5, 125, 121)};
    for (const Member& m : members)
        for (float opacity : {1.0f, 0.6f, 0.0f})
            for (const IRect& region : regions)
                for (bool inPlace : {false, true}) {
                    if (inPlace && m.d != m.x1)
                        continue;
                    SCOPED_TRACE(std::to_string(m.d) + "," + std::to_string(m.x1) + "," + std::to_string(m.x2) + "," +
                                 std::to_string(m.a2) + " opacity " + std::to_string(opacity) +
                                 (region.left ? " inner region" : " whole plane") + (inPlace ? " in place" : ""));
                    const DataChannel::ptr_t x1 = inputChannel(m.x1, 0, 1), a1 = inputChannel(m.x1, 1, 2);
                    const DataChannel::ptr_t x2 = inputChannel(m.x2, 2, 3), a2 = inputChannel(m.a2, 3, 4);
                    const DataChannel::ptr_t x3 = inputChannel(-3, 4, 5);
                    const DataChannel::ptr_t other = inputChannel(m.d, 0, 6);
                    DataChannel* dst = inPlace ? x1.get() : other.get();
                    const std::vector<unsigned char> before = bytesOf(*dst);
                    const std::vector<unsigned char> in[5] = {bytesOf(*x1), bytesOf(*a1), bytesOf(*x2), bytesOf(*a2),
                                                              bytesOf(*x3)};
                    const BaseDataProcessing::ptr_t op = createDataProcessingHSL(m.d, m.x1, m.x1, m.x2, m.a2, -3);
                    op->setOpacity(opacity);
                    ProcessingTarget target{dst, Zelvo::Detail::RectRegion(region)};
                    applyProcessing(*op, target, ProcessingSource{x1.get(), {}}, ProcessingSource{a1.get(), {}},
                                    ProcessingSource{x2.get(), {}}, ProcessingSource{a2.get(), {}},
                                    ProcessingSource{x3.get(), {}}, nullptr);
                    const std::vector<unsigned char> got = bytesOf(*dst);
                    const BaseDataProcessing::ptr_t one = createDataProcessingHSL(m.d, m.x1, m.x1, m.x2, m.a2, -3);
                    one->setOpacity(opacity);
                    const int codes[5] = {m.x1, m.x1, m.x2, m.a2, -3};
                    const std::size_t ds = codeSize(m.d);
                    int wrong = 0;
                    for (int y = 0; y < kSide; ++y)
                        for (int x = 0; x < kSide; ++x) {
                            const std::size_t i = std::size_t(y) * kSide + std::size_t(x);
                            unsigned char expected[4];
                            // Opacity 0 into x1's own type and both alphas uniformly 0
                            // keep x1: in place nothing is written, else x1 is copied
                            // in dst's type.
                            const bool keepsX1 = (opacity == 0.0f && m.d == m.x1) || (x < 64 && y < 64);
                            if (region.contains(x, y) && keepsX1 && !inPlace) {
                                ASSERT_TRUE(convertMemory(expected, &in[0][i * codeSize(m.x1)], m.d, m.x1, 1));
                            } else if (region.contains(x, y) && !keepsX1) {
                                const int size[2] = {1, 1};
                                one->process5(expected, &in[0][i * codeSize(codes[0])], &in[1][i * codeSize(codes[1])],
                                              &in[2][i * codeSize(codes[2])], &in[3][i * codeSize(codes[3])],
                                              &in[4][i * 4], size, 0);
                            } else {
                                std::memcpy(expected, &before[i * ds], ds);
                            }
                            if (std::memcmp(expected, &got[i * ds], ds) != 0 && wrong++ < 5)
                                ADD_FAILURE() << "at " << x << "," << y << ": " << loadSample(m.d, &got[i * ds])
                                              << " vs " << loadSample(m.d, expected);
                        }
                    EXPECT_EQ(wrong, 0);
                }
}

// A pixel does not depend on the path its tile takes: a tile the check
// keeps (opacity 0, or both alphas uniformly 0) and a tile the loop computes
// give the values the operator's own one-pixel loop gives for the same
// inputs. u16 samples whose narrowing to u8 lies just above a half (45875 is
// 178.502 of 255) are where a copy by (v + 127) / 257 and the loop's
// rounding part: the loop rounds a result (179) and keeps x1 where nothing
// is left to composite (178).
TEST(BlendModeHsl, KeptAndComputedTilesGiveTheLoopsValue) {
    struct Case {
        int d, x1;
        double vx1, va1, va2;
        float opacity;
        double expected;
    };
    const Case cases[] = {
        {-1, -2, 45875, 65535, 65535, 0.0f, 179},  // opacity 0: the loop rounds
        {-1, -2, 45875, 30000, 0, 0.0f, 179},
        {-1, -2, 129, 65535, 0, 0.0f, 1},
        {-1, -2, 45875, 0, 0, 1.0f, 178},  // both alphas 0: x1 narrowed
        {-1, -2, 45875, 0, 0, 0.0f, 178},
        {-1, -2, 129, 0, 0, 0.5f, 0},
        {-2, -1, 178, 255, 255, 0.0f, 45746},  // widening: every path 178 x 257
        {-1, -1, 178, 255, 255, 0.0f, 178},
    };
    auto fullOf = [](int code) { return code == -1 ? 255.0 : code == -2 ? 65535.0 : 1.0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + " from " + std::to_string(c.x1) + ": x1 " + std::to_string(c.vx1) +
                     " a1 " + std::to_string(c.va1) + " a2 " + std::to_string(c.va2) + " opacity " +
                     std::to_string(c.opacity));
        const int a2Code = c.x1;
        // The loop's answer for one pixel of these values.
        const BaseDataProcessing::ptr_t one = createDataProcessingHSL(c.d, c.x1, c.x1, -1, a2Code, -3);
        one->setOpacity(c.opacity);
        unsigned char px1[4], pa1[4], px2[4] = {40}, pa2[4], out[4] = {};
        const float px3 = 0.3f;
        storeSample(c.x1, c.vx1, px1);
        storeSample(c.x1, c.va1, pa1);
        storeSample(a2Code, c.va2, pa2);
        const int size[2] = {1, 1};
        one->process5(out, px1, pa1, px2, pa2, &px3, size, 0);
        EXPECT_EQ(loadSample(c.d, out), c.expected);
        // Tile 0 holds the values uniformly (the tile check sees uniform
        // alphas); tile 1 the same values with one other pixel in each alpha,
        // so that the loop runs over it.
        DataChannel x1(128, 64, c.x1), a1(128, 64, c.x1), x2(128, 64, -1), a2(128, 64, a2Code), x3(128, 64, -3);
        x1.fill(x1.rect(), px1);
        a1.fill(a1.rect(), pa1);
        a2.fill(a2.rect(), pa2);
        x2.fill(x2.rect(), px2);
        x3.fill(x3.rect(), &px3);
        unsigned char other[4];
        storeSample(c.x1, fullOf(c.x1) / 2, other);
        a1.fill(IRect(127, 63, 128, 64), other);
        a2.fill(IRect(127, 63, 128, 64), other);
        DataChannel dst(128, 64, c.d);
        const BaseDataProcessing::ptr_t op = createDataProcessingHSL(c.d, c.x1, c.x1, -1, a2Code, -3);
        op->setOpacity(c.opacity);
        ProcessingTarget target{&dst, Zelvo::Detail::RectRegion(dst.rect())};
        applyProcessing(*op, target, ProcessingSource{&x1, {}}, ProcessingSource{&a1, {}}, ProcessingSource{&x2, {}},
                        ProcessingSource{&a2, {}}, ProcessingSource{&x3, {}}, nullptr);
        std::vector<unsigned char> got(std::size_t(128) * 64 * codeSize(c.d));
        getData(dst, dst.rect(), got.data(), std::uint32_t(128 * codeSize(c.d)));
        for (int x : {0, 63, 64, 126})
            EXPECT_EQ(loadSample(c.d, &got[std::size_t(x) * codeSize(c.d)]), c.expected) << "at " << x;
    }
}
