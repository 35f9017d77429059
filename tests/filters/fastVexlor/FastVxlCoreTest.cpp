// The prepress core: the tone curve's values and joins, the per-pixel result
// on uniform planes, the CPU pipeline against a plain model of it for Gray,
// RGB, RGB + Alpha and Lab in every pixel type, the null set, the refusal
// of other colour models, and CMYK through the Lab copy, also when cancelled.

#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/FastVxlCurve.h"
#include "filters/fastVexlor/FastVxlProcessing.h"
#include "filters/records/RecordNormalise.h"
#include "filters/fastVexlor/BoxReference.h"

#include "pixel/PlaneCopy.h"
#include "base/CpuFeatures.h"
#include "base/JobsPool.h"
#include "cmm/FakeConverter.h"
#include "support/MessageCapture.h"
#include "support/PhotoPlanes.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::runCases;

namespace {

constexpr std::uint32_t kCmykMaskForTest = 480;

double fullScale(ChannelType t) { return t == kTypeU8 ? 255.0 : (t == kTypeU16 ? 65535.0 : 1.0); }

// Reads one channel as doubles on the 0 to 1 scale.
std::vector<double> readScaled(const PixelPlane& p, ChannelId id) {
    const int w = p.size().width(), h = p.size().height();
    PixelPlane f(ChannelSet::of(id), kTypeF32, p.size());
    copyData(f, p, ChannelSet::of(id), IRect(0, 0, w, h), IPoint(0, 0));
    std::vector<float> v(std::size_t(w) * std::size_t(h));
    getData(*f.channel(id), IRect(0, 0, w, h), v.data(), std::uint32_t(w) * 4u);
    return std::vector<double>(v.begin(), v.end());
}

std::vector<double> readRaw(const PixelPlane& p, ChannelId id) {
    const double s = fullScale(p.channelType(id));
    std::vector<double> v = readScaled(p, id);
    for (double& x : v)
        x = std::round(x * s);
    return v;
}

// A photo-like plane of the channels in mask and the given type.
PixelPlane makePlane(ChannelSet mask, ChannelType type, int w, int h, unsigned seed) {
    PixelPlane f(mask, kTypeF32, QSize(w, h));
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.f, 0.05f);
    int k = 0;
    for (ChannelId id : mask) {
        std::vector<float> v(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float g = 0.1f + 0.7f * float(x + 13 * k) / float(w + 40) + ((x / 23 + y / 17 + k) % 3 == 0 ? 0.2f : 0.f);
                g += noise(rng);
                if (x > w - 30 && y < 25)
                    g = 1.f;
                if (x < 20 && y > h - 20)
                    g = 0.f;
                v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = g < 0.f ? 0.f : (g > 1.f ? 1.f : g);
            }
        setData(*f.channelForWrite(id), IRect(0, 0, w, h), v.data(), std::uint32_t(w) * 4u);
        ++k;
    }
    PixelPlane p(mask, type, QSize(w, h));
    copyData(p, f, mask, IRect(0, 0, w, h), IPoint(0, 0));
    return p;
}

float modelPixel(float a, float b, float g, const FastVxlParams& p) {
    const float t = (a - b) * p.amount + 0.5f;
    float v = t < 0.5f ? 2.f * t * g : 1.f - 2.f * (1.f - t) * (1.f - g);
    if (v <= 0.f)
        return 0.f;
    if (v >= 1.f)
        return 1.f;
    if (p.shadows != 0.f || p.highlights != 0.f) {
        const FastVxlHalfCurve lo = buildHalfCurve(p.shadows, p.highlights);
        const FastVxlHalfCurve hi = buildHalfCurve(p.highlights, p.shadows);
        const double x = double(v);
        const double r = x <= 0.5 ? evalHalfCurve(lo, 2.0 * x) / 2.0 : 1.0 - evalHalfCurve(hi, 2.0 * (1.0 - x)) / 2.0;
        v = float(r < 0.0 ? 0.0 : (r > 1.0 ? 1.0 : r));
    }
    return v;
}

// The pipeline written plainly: the working area grown by the margin, both
// blurs as three clamp-to-edge box passes, the operator per pixel.
std::vector<double> modelChannel(const PixelPlane& src, ChannelId id, const IRect& rect, const FastVxlParams& p) {
    const int w = src.size().width(), h = src.size().height();
    const std::vector<double> all = readScaled(src, id);
    std::vector<float> base(all.begin(), all.end());
    const int m = std::max(int(std::ceil(3.0f * p.radius)), 2);
    const IRect e = rect.adjusted(-(m + 1), -(m + 1), m + 1, m + 1).intersected(IRect(0, 0, w, h));
    const std::vector<double> sharp = ZelvoTest::referenceBlur(base, w, e, 0.5f);
    const std::vector<double> wide = ZelvoTest::referenceBlur(base, w, e, p.radius);
    std::vector<double> out = all;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const std::size_t i = std::size_t(y - e.top) * std::size_t(e.width()) + std::size_t(x - e.left);
            out[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                double(modelPixel(float(sharp[i]), float(wide[i]), base[std::size_t(y) * std::size_t(w) + std::size_t(x)], p));
        }
    return out;
}

} // namespace

TEST(FastVxlCurve, ValuesAndJoins) {
    const FastVxlHalfCurve c = buildHalfCurve(0.14f, 0.14f);
    EXPECT_NEAR(evalHalfCurve(c, 0.0), 0.0, 1e-12);
    EXPECT_NEAR(evalHalfCurve(c, 1.0), 1.0, 1e-5);
    EXPECT_NEAR(evalHalfCurve(c, 0.5), 0.274443, 1e-5);
    for (float d : {0.14f, -0.07f, 0.035f}) {
        SCOPED_TRACE(d);
        const FastVxlHalfCurve h = buildHalfCurve(d, 0.f);
        const double jx = 0.5 + double(d);
        const double quad = (h.q1 * jx + h.q2) * jx;
        const double cubic = ((h.c3 * jx + h.c4) * jx + h.c5) * jx + h.c6;
        EXPECT_NEAR(quad, 0.5 - double(d), 1e-6);
        EXPECT_NEAR(cubic, 0.5 - double(d), 1e-6);
        EXPECT_NEAR(2.0 * h.q1 * jx + h.q2, 1.0, 1e-6);
        EXPECT_NEAR((3.0 * h.c3 * jx + 2.0 * h.c4) * jx + h.c5, 1.0, 1e-6);
        EXPECT_NEAR(evalHalfCurve(h, 1.0), 1.0, 1e-6);
    }
    const FastVxlHalfCurve identity = buildHalfCurve(0.f, 0.05f);
    EXPECT_EQ(identity.d, 1.0);
    EXPECT_FALSE(identity.hasCorrection);
    EXPECT_DOUBLE_EQ(evalHalfCurve(identity, 0.3), 0.3);
}

TEST(FastVxlCore, UniformPlanesFollowTheCurve) {
    struct Row {
        float in, out;
    };
    const std::vector<Row> rows = {{0.1f, 0.07882f}, {0.25f, 0.21509f}, {0.75f, 0.77791f}, {0.9f, 0.91675f}};
    runCases(rows, [](const Row& r) {
        PixelPlane src(ChannelSet::of(kChannelGray), kTypeF32, QSize(90, 70));
        src.channelForWrite(kChannelGray)->fill(IRect(0, 0, 90, 70), &r.in);
        PixelPlane dst;
        FastVxlState state;
        FastVxlParams p;
        p.amount = 0.f;
        ASSERT_TRUE(FastVxlCore(IRect(0, 0, 90, 70), src, p, dst, state, nullptr, true));
        const std::vector<double> v = readScaled(dst, kChannelGray);
        EXPECT_NEAR(v[35 * 90 + 45], r.out, 1e-5);
        EXPECT_NEAR(v[0], r.out, 1e-5);
    });
}

TEST(FastVxlCore, CpuPipelineMatchesThePlainModel) {
    struct Model {
        const char* name;
        std::uint32_t mask;
        std::uint32_t processed;
    };
    const std::vector<Model> models = {
        {"gray", 2, 2}, {"rgb", 28, 28}, {"rgb+alpha", 28 | (1u << 13), 28}, {"lab", 3584, 1u << 9}};
    const int w = 150, h = 110;
    const std::vector<IRect> rects = {IRect(30, 20, 120, 90), IRect(0, 0, 150, 110), IRect(100, 70, 150, 110),
                                      IRect(5, 5, 6, 6)};
    for (const Model& md : models)
        for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
            SCOPED_TRACE(md.name);
            SCOPED_TRACE(type);
            const PixelPlane src = makePlane(ChannelSet(md.mask), type, w, h, 21);
            for (const IRect& rect : rects) {
                SCOPED_TRACE(::testing::PrintToString(rect));
                FastVxlParams p;
                p.radius = rect.width() > 100 ? 3.6f : 1.5f;
                PixelPlane dst;
                FastVxlState state;
                ASSERT_TRUE(FastVxlCore(rect, src, p, dst, state, nullptr, true));
                const double tol = type == kTypeF32 ? 1e-5 : 1.0;
                for (ChannelId id : ChannelSet(md.mask)) {
                    SCOPED_TRACE(id);
                    const double s = fullScale(type);
                    const std::vector<double> got = type == kTypeF32 ? readScaled(dst, id) : readRaw(dst, id);
                    std::vector<double> want;
                    if (ChannelSet(md.processed).contains(id))
                        want = modelChannel(src, id, rect, p);
                    else
                        want = readScaled(src, id);
                    int bad = 0;
                    for (std::size_t i = 0; i < got.size() && bad < 3; ++i) {
                        const double wv = type == kTypeF32 ? want[i] : std::round(want[i] * s);
                        if (std::fabs(got[i] - wv) > tol) {
                            ADD_FAILURE() << "pixel " << i % std::size_t(w) << "," << i / std::size_t(w) << ": "
                                          << got[i] << " vs " << wv;
                            ++bad;
                        }
                    }
                }
            }
        }
}

TEST(FastVxlCore, NullSetCopiesTheRectAndWarns) {
    const PixelPlane src = makePlane(ChannelSet(28), kTypeU8, 80, 60, 3);
    PixelPlane dst(ChannelSet(28), kTypeU8, QSize(80, 60));
    FastVxlState state;
    FastVxlParams p{5.f, 0.f, 0.f, 0.f};
    ZelvoTest::MessageCapture capture;
    ASSERT_TRUE(FastVxlCore(IRect(10, 10, 40, 30), src, p, dst, state, nullptr, true));
    EXPECT_TRUE(capture.messages().contains(QStringLiteral("FastVxlCore(): options is a null set\n")));
    EXPECT_FALSE(state.ready);
    for (ChannelId id : {2u, 3u, 4u}) {
        const std::vector<double> s = readScaled(src, id), d = readScaled(dst, id);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const std::size_t i = std::size_t(y * 80 + x);
                ASSERT_EQ(d[i], IRect(10, 10, 40, 30).contains(x, y) ? s[i] : 0.0) << x << "," << y;
            }
    }
}

TEST(FastVxlCore, OtherColourModelsAreRefused) {
    PixelPlane src(ChannelSet::of(kChannelIndexed), kTypeU8, QSize(20, 20));
    PixelPlane dst;
    FastVxlState state;
    try {
        FastVxlCore(IRect(0, 0, 20, 20), src, FastVxlParams{}, dst, state, nullptr, true);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected Color Space");
    }
}

TEST(FastVxlCore, FlatAndSinglePixelPlanesGiveFiniteResults) {
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32})
        for (QSize size : {QSize(1, 1), QSize(1, 40), QSize(40, 1)}) {
            SCOPED_TRACE(type);
            const PixelPlane src = makePlane(ChannelSet(28), type, size.width(), size.height(), 9);
            PixelPlane dst;
            FastVxlState state;
            ASSERT_TRUE(FastVxlCore(IRect(0, 0, size.width(), size.height()), src, FastVxlParams{}, dst, state,
                                    nullptr, true));
            for (double v : readScaled(dst, 2))
                EXPECT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0);
        }
}

TEST(FastVxlCore, CancelledRunLeavesTheRectAlone) {
    const PixelPlane src = makePlane(ChannelSet(28), kTypeU8, 120, 90, 4);
    PixelPlane dst(ChannelSet(28), kTypeU8, QSize(120, 90));
    FastVxlState state;
    ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(FastVxlCore(IRect(0, 0, 120, 90), src, FastVxlParams{}, dst, state, &progress, true));
    EXPECT_TRUE(state.ready);
    for (ChannelId id : {2u, 3u, 4u})
        for (double v : readScaled(dst, id))
            ASSERT_EQ(v, 0.0);
}

TEST(FastVxlCoreConcurrency, OneAndEightThreadsAreBitIdentical) {
    const PixelPlane src = makePlane(ChannelSet(28), kTypeF32, 300, 220, 8);
    std::vector<std::vector<double>> results;
    for (std::uint32_t threads : {1u, 8u}) {
        Testing::ScopedBoxBlurThreads limit(threads);
        PixelPlane dst;
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(IRect(10, 10, 290, 200), src, FastVxlParams{}, dst, state, nullptr, true));
        std::vector<double> all;
        for (ChannelId id : {2u, 3u, 4u}) {
            const std::vector<double> v = readScaled(dst, id);
            all.insert(all.end(), v.begin(), v.end());
        }
        results.push_back(all);
    }
    EXPECT_TRUE(results[0] == results[1]);
}

TEST(FastVxlCore, CmykRunsThroughOneLabCopyPerState) {
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    const PixelPlane src = makePlane(ChannelSet(kCmykMaskForTest), kTypeU8, 96, 72, 12);
    PixelPlane dst;
    FastVxlState state;
    const IRect first(10, 8, 50, 40), second(60, 30, 90, 70);
    ASSERT_TRUE(FastVxlCore(first, src, FastVxlParams{}, dst, state, nullptr, true));
    ASSERT_TRUE(state.ready);
    ASSERT_EQ(state.labSource.channelMask(kColorChannelsMask).mask(), 3584u);
    const DataChannel* lab = state.labSource.channel(kChannelL);
    const std::size_t firstCalls = provider.calls.size();
    ASSERT_TRUE(FastVxlCore(second, src, FastVxlParams{}, dst, state, nullptr, true));
    // The second run reuses the Lab copy: it only converts its rect back.
    EXPECT_EQ(state.labSource.channel(kChannelL), lab);
    EXPECT_GT(firstCalls, 0u);
    EXPECT_LT(provider.calls.size() - firstCalls, firstCalls);
    // Outside both rects the destination still holds the source.
    for (ChannelId id : {5u, 6u, 7u, 8u}) {
        const std::vector<double> s = readScaled(src, id), d = readScaled(dst, id);
        int changedInside = 0;
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 96; ++x) {
                const std::size_t i = std::size_t(y * 96 + x);
                if (first.contains(x, y) || second.contains(x, y))
                    changedInside += d[i] != s[i];
                else
                    ASSERT_EQ(d[i], s[i]) << id << " at " << x << "," << y;
            }
        EXPECT_GT(changedInside, 0) << id;
    }
}

// Without a converter a CMYK run cannot make its Lab copy: it answers false
// instead of reporting success over an untouched image, and tries again next
// time.
TEST(FastVxlCore, CmykWithoutAConverterFails) {
    ZelvoTest::ScopedProvider none(nullptr);
    const PixelPlane src = makePlane(ChannelSet(kCmykMaskForTest), kTypeU8, 64, 48, 21);
    PixelPlane dst;
    FastVxlState state;
    EXPECT_FALSE(FastVxlCore(IRect(0, 0, 64, 48), src, FastVxlParams{}, dst, state, nullptr, true));
    EXPECT_FALSE(state.ready);
    for (ChannelId id : {5u, 6u, 7u, 8u})
        EXPECT_EQ(readScaled(dst, id), readScaled(src, id)) << id;
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    EXPECT_TRUE(FastVxlCore(IRect(0, 0, 64, 48), src, FastVxlParams{}, dst, state, nullptr, true));
    EXPECT_TRUE(state.ready);
}

TEST(FastVxlCore, EmptyRectTouchesNothing) {
    const PixelPlane src = makePlane(ChannelSet(28), kTypeU8, 40, 30, 2);
    for (const IRect& rect : {IRect(10, 10, 10, 20), IRect(50, 0, 60, 10), IRect(-20, -20, 0, 0)}) {
        SCOPED_TRACE(::testing::PrintToString(rect));
        PixelPlane dst;
        FastVxlState state;
        EXPECT_TRUE(FastVxlCore(rect, src, FastVxlParams{}, dst, state, nullptr, true));
        EXPECT_EQ(dst.size(), QSize(0, 0));
        EXPECT_FALSE(state.ready);
    }
}

TEST(FastVxlOperator, SaturatedValuesSkipTheCurveAndRowsMatchSinglePixels) {
    FastVxl_FloatDataProcessing op(FastVxlParams{3.6f, 3.f, 0.1f, -0.05f});
    EXPECT_EQ(op.channelType(0), kTypeF32);
    EXPECT_EQ(op.channelType(3), kTypeF32);
    EXPECT_EQ(op.channelType(4), 0);
    // Row of 7: sharp, wide, base driving the blend below 0, above 1 and inside.
    std::vector<float> a(64, 0.f), b(64, 0.f), g(64, 0.f), out(64, -1.f);
    const float rowA[] = {0.f, 1.f, 0.5f, 0.3f, 0.6f, 0.52f, 0.48f};
    const float rowB[] = {1.f, 0.f, 0.5f, 0.4f, 0.5f, 0.5f, 0.5f};
    const float rowG[] = {0.5f, 0.5f, 0.5f, 0.2f, 0.8f, 0.1f, 0.95f};
    for (int i = 0; i < 7; ++i) {
        a[std::size_t(i)] = rowA[i];
        b[std::size_t(i)] = rowB[i];
        g[std::size_t(i)] = rowG[i];
    }
    const int row[2] = {7, 1};
    op.process3(out.data(), a.data(), b.data(), g.data(), row, 0);
    EXPECT_EQ(out[0], 0.f);
    EXPECT_EQ(out[1], 1.f);
    const int one[2] = {1, 1};
    for (int i = 0; i < 7; ++i) {
        float single = -1.f;
        op.process3(&single, &a[std::size_t(i)], &b[std::size_t(i)], &g[std::size_t(i)], one, 0);
        EXPECT_EQ(single, out[std::size_t(i)]) << i;
        EXPECT_EQ(single, modelPixel(rowA[i], rowB[i], rowG[i], FastVxlParams{3.6f, 3.f, 0.1f, -0.05f})) << i;
    }
    // Written in place over the base row: the same values.
    std::vector<float> inPlace = g;
    op.process3(inPlace.data(), a.data(), b.data(), inPlace.data(), row, 0);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(inPlace[std::size_t(i)], out[std::size_t(i)]) << i;
}

// The operator's vector levels give the bits of the per-pixel model: every
// curve shape (none, one half, both halves sharing a part, opposite signs),
// pixels driven below 0, above 1, onto middle grey and through the join of a
// half's quadratic and cubic, NaN, rows of every width of a tile (the tail pixel by
// pixel), written apart and in place over each input.
TEST(FastVxlOperator, EveryKernelLevelGivesTheModelsBits) {
    const std::vector<FastVxlParams> curves = {
        {3.6f, 0.f, 0.f, 0.f},      {3.6f, 2.5f, 0.1f, 0.f},   {3.6f, 1.f, 0.05f, 0.12f},
        {3.6f, 3.f, 0.14f, -0.07f}, {3.6f, 0.7f, -0.07f, -0.03f}, {3.6f, 40.f, 0.035f, 0.028f},
    };
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.f, 1.f), near(-0.02f, 0.02f);
    const int rows = 9;
    std::vector<float> a(64 * rows), b(64 * rows), g(64 * rows);
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int kind = int(i % 5);
        a[i] = unit(rng);
        b[i] = kind == 1 ? a[i] + near(rng) : unit(rng);
        g[i] = kind == 2 ? 0.5f : unit(rng);
        if (kind == 3)
            b[i] = a[i];
    }
    a[5] = std::nanf("");
    g[70] = std::nanf("");
    b[200] = std::numeric_limits<float>::infinity();
    for (const FastVxlParams& p : curves) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{p.amount, p.shadows, p.highlights}));
        FastVxl_FloatDataProcessing op(p);
        for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
            Kit::Testing::ScopedSimdMax simd(level);
            for (int w : {1, 3, 4, 7, 8, 9, 15, 17, 31, 33, 63, 64}) {
                SCOPED_TRACE(std::to_string(int(level)) + " width " + std::to_string(w));
                const int size[2] = {w, rows};
                for (int target = 0; target < 4; ++target) {
                    std::vector<float> x = a, y = b, z = g, out(64 * rows, -1.f);
                    float* dst = target == 0 ? out.data() : target == 1 ? x.data() : target == 2 ? y.data() : z.data();
                    op.process3(dst, x.data(), y.data(), z.data(), size, 0);
                    for (int r = 0; r < rows; ++r)
                        for (int c = 0; c < w; ++c) {
                            const std::size_t i = std::size_t(r) * 64 + std::size_t(c);
                            float want = modelPixel(a[i], b[i], g[i], p);
                            // The curve's final limit takes NaN to 0.
                            if (want != want && (p.shadows != 0.f || p.highlights != 0.f))
                                want = 0.f;
                            const float got = dst[i];
                            ASSERT_TRUE(std::memcmp(&want, &got, 4) == 0 || (want != want && got != got))
                                << "pixel " << c << "," << r << " target " << target << ": " << got << " for "
                                << want;
                        }
                }
            }
        }
    }
}

TEST(FastVxlCore, RecordsAreNormalisedOnEntry) {
    const float nan = std::nanf("");
    struct Row {
        FastVxlParams in, out;
    };
    const std::vector<Row> rows = {
        {{3.6f, 0.75f, 0.035f, 0.028f}, {3.6f, 0.75f, 0.035f, 0.028f}},
        {{0.3f, 3.f, -0.07f, 0.14f}, {0.3f, 3.f, -0.07f, 0.14f}},
        {{nan, nan, nan, nan}, {3.6f, 0.75f, 0.035f, 0.028f}},
        {{1e9f, -1.f, 0.25f, -0.5f}, {30.f, 0.f, 0.14f, -0.07f}},
        {{0.f, 100.f, -1e30f, 1e30f}, {0.3f, 3.f, -0.07f, 0.14f}},
    };
    runCases(rows, [](const Row& r) {
        const FastVxlParams n = normalised(r.in);
        EXPECT_EQ(n.radius, r.out.radius);
        EXPECT_EQ(n.amount, r.out.amount);
        EXPECT_EQ(n.shadows, r.out.shadows);
        EXPECT_EQ(n.highlights, r.out.highlights);
        // The working margin stays within 91 pixels.
        EXPECT_LE(std::max(int(std::ceil(3.0f * n.radius)), 2), 91);
    });
    // A record at the curve's pole runs and gives finite values.
    const PixelPlane src = makePlane(ChannelSet(2), kTypeF32, 70, 50, 6);
    PixelPlane dst;
    FastVxlState state;
    ASSERT_TRUE(FastVxlCore(IRect(0, 0, 70, 50), src, FastVxlParams{2.f, 1.f, 0.25f, 0.25f}, dst, state, nullptr, true));
    for (double v : readScaled(dst, 1))
        ASSERT_TRUE(std::isfinite(v) && v >= 0.0 && v <= 1.0);

    // The core runs on the very record the records' normaliser gives: a tone
    // parameter below the panels' -0.07 acts as -0.07, not as itself.
    const PixelPlane rgb = makePlane(ChannelSet(28), kTypeU16, 60, 40, 8);
    for (const FastVxlParams& wild : {FastVxlParams{2.f, 1.f, -0.14f, -0.1f}, FastVxlParams{2.f, 1.f, 0.14f, -1e30f},
                                      FastVxlParams{-5.f, nan, -0.0701f, 0.2f}}) {
        SCOPED_TRACE(wild.shadows);
        PixelPlane asGiven, asNormalised;
        FastVxlState s1, s2;
        ASSERT_TRUE(FastVxlCore(rgb.rect(), rgb, wild, asGiven, s1, nullptr, true));
        ASSERT_TRUE(FastVxlCore(rgb.rect(), rgb, normalised(wild), asNormalised, s2, nullptr, true));
        for (ChannelId id : ChannelSet(28))
            EXPECT_EQ(readRaw(asGiven, id), readRaw(asNormalised, id)) << id;
    }
}

namespace {

// Cancels at the step that ends the light blur (0.4 of the core's run) and
// remembers how far the run went.
class CancelAfterLightBlur : public ProgressData {
public:
    void step() override { step(1); }
    void step(int n) override {
        ProgressData::step(n);
        m_furthest = std::max(m_furthest.load(), value());
        if (value() >= 0.4 - 1e-6)
            cancel();
    }
    double furthest() const { return m_furthest.load(); }

private:
    std::atomic<double> m_furthest{0.0};
};

} // namespace

// A cancel that arrives once the light blur is done: the run stops at the
// check after that blur, converts nothing back, and leaves the CMYK
// destination and the Lab working copy as they were; the state's Lab copy
// serves the next run.
TEST(FastVxlCore, CmykCancelAfterTheBlurLeavesTheDestination) {
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    const PixelPlane src = makePlane(ChannelSet(kCmykMaskForTest), kTypeU8, 96, 72, 14);
    PixelPlane dst = makePlane(ChannelSet(kCmykMaskForTest), kTypeU8, 96, 72, 15);
    const PixelPlane before = makePlane(ChannelSet(kCmykMaskForTest), kTypeU8, 96, 72, 15);
    FastVxlState state;
    const IRect rect(10, 8, 80, 60);
    CancelAfterLightBlur progress;
    EXPECT_FALSE(FastVxlCore(rect, src, FastVxlParams{}, dst, state, &progress, true));
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_NEAR(progress.furthest(), 0.4, 1e-6);  // the wide blur never started
    EXPECT_TRUE(ZelvoTest::samePixels(dst, before));
    ASSERT_TRUE(state.ready);
    EXPECT_TRUE(ZelvoTest::samePixels(state.labWork, state.labSource));

    const DataChannel* lab = state.labSource.channel(kChannelL);
    ASSERT_TRUE(FastVxlCore(rect, src, FastVxlParams{}, dst, state, nullptr, true));
    EXPECT_EQ(state.labSource.channel(kChannelL), lab);
    EXPECT_FALSE(ZelvoTest::samePixels(dst, before));
}

// The bytes of the core on a photo-like 8-bit plane are pinned, at one and
// at eight pool threads and at every kernel level: the blend step runs by
// bands and the blur by strips, and neither may change a sample. A rect that
// starts and ends inside tiles makes the band seams and the partial tiles
// count. The last step's conversion into 8 bits rounds exact halves up per
// sample and to even in the vector row conversions, which take whole tile
// rows only above the scalar level; this plane's result has two such halves,
// so the scalar level has a hash of its own.
TEST(FastVxlCoreConcurrency, PhotoPlaneKeepsItsChecksumAtOneAndEightThreads) {
    const PixelPlane src = ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, kTypeU8, false,
                                                                      333, 250, 6});
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2})
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(int(level)) + " threads " + std::to_string(threads));
            Kit::Testing::ScopedSimdMax simd(level);
            ParallelThreadCap cap(threads);
            PixelPlane dst;
            FastVxlState state;
            ASSERT_TRUE(FastVxlCore(IRect(7, 70, 321, 249), src, FastVxlParams{}, dst, state, nullptr, true));
            // FNV-1a over the samples of R, G and B.
            std::uint64_t h = 1469598103934665603ull;
            for (ChannelId id : {2u, 3u, 4u})
                for (double v : readScaled(dst, id)) {
                    const auto byte = static_cast<unsigned char>(std::lround(v * 255.0));
                    h = (h ^ byte) * 1099511628211ull;
                }
            const std::uint64_t expected =
                Kit::hasFeatures(Kit::kSse2) ? 0xd7fa16f06b7bd95cull : 0x54b4491547149264ull;
            EXPECT_EQ(h, expected) << std::hex << "0x" << h;
        }
}

// On 8-bit input every kernel level computes the same floats: the core's
// result from an 8-bit plane, taken as floats, has the same bits at every
// level, and the 8-bit result is that float rounded half up per sample at
// the scalar level; above it a sample may differ from that only where
// v * 255 is an exact half in single precision (the vector row conversions
// round those to even). Both blurs' reach and the curve's two halves count.
TEST(FastVxlCoreConcurrency, EightBitInputGivesTheSameFloatsAtEveryLevel) {
    const int w = 203, h = 141;
    const PixelPlane src =
        ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, kTypeU8, false, w, h, 11});
    const ChannelSet rgb = src.channelMask(kColorChannelsMask);
    const IRect all(0, 0, w, h), rect(5, 9, 198, 137);
    const FastVxlParams params{6.f, 1.2f, 0.06f, -0.03f};
    // The 8-bit source as floats: the core's own first step.
    PixelPlane floats(rgb, kTypeF32, src.size());
    copyData(floats, src, rgb, all, IPoint(0, 0));
    std::vector<float> reference;
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        SCOPED_TRACE(int(level));
        Kit::Testing::ScopedSimdMax simd(level);
        PixelPlane fdst, bdst;
        FastVxlState fstate, bstate;
        ASSERT_TRUE(FastVxlCore(rect, floats, params, fdst, fstate, nullptr, true));
        ASSERT_TRUE(FastVxlCore(rect, src, params, bdst, bstate, nullptr, true));
        std::vector<float> f(std::size_t(w) * std::size_t(h) * 3u);
        std::vector<std::uint8_t> b(f.size());
        std::size_t plane = 0;
        for (ChannelId id : rgb) {
            getData(*fdst.channel(id), all, f.data() + plane, std::uint32_t(w) * 4u);
            getData(*bdst.channel(id), all, b.data() + plane, std::uint32_t(w));
            plane += std::size_t(w) * std::size_t(h);
        }
        if (reference.empty())
            reference = f;
        ASSERT_EQ(std::memcmp(f.data(), reference.data(), f.size() * sizeof(float)), 0);
        const bool vector = Kit::hasFeatures(Kit::kSse2);
        int changed = 0;
        for (std::size_t c = 0; c < 3; ++c)
            for (int y = rect.top; y < rect.bottom; ++y)
                for (int x = rect.left; x < rect.right; ++x) {
                    const std::size_t i = c * std::size_t(w) * std::size_t(h) + std::size_t(y) * std::size_t(w) +
                                          std::size_t(x);
                    const float v = f[i];
                    ASSERT_TRUE(v >= 0.f && v <= 1.f) << i;
                    const float scaled = v * 255.f;
                    const int halfUp = int(scaled + 0.5f);
                    const bool tie = scaled - std::floor(scaled) == 0.5f;
                    const int even = tie ? 2 * int(std::nearbyint(scaled / 2.f)) : halfUp;
                    const int got = b[i];
                    if (got != halfUp) {
                        ASSERT_TRUE(vector && tie && got == even)
                            << "x " << x << " y " << y << " channel " << c << ": " << got << " for " << v;
                        ++changed;
                    }
                }
        if (!vector) {
            EXPECT_EQ(changed, 0);
        }
    }
}

// The float bits of the core are pinned at one and eight pool threads and at
// every kernel level: a photo-like RGB plane with the defaults inside a rect
// that starts and ends inside tiles, and a gray plane with a flat block of
// whole tiles (the blur fills those instead of computing them) at the widest
// radius and both halves of the curve. Any change of an operation, its order
// or the values a skipped tile leaves behind changes the hash.
TEST(FastVxlCoreConcurrency, FloatBitsKeepTheirChecksumAtEveryLevelAndThreadCount) {
    struct Case {
        const char* name;
        PixelPlane source;
        IRect rect;
        FastVxlParams params;
        std::uint64_t hash;
    };
    PixelPlane flat = ZelvoTest::photoPlane(
        ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::Gray, kTypeF32, false, 690, 590, 3});
    {
        const float v = 0.375f;
        flat.channelForWrite(kChannelGray)->fill(IRect(64, 64, 640, 576), &v);
        ASSERT_TRUE(flat.channel(kChannelGray)->isTileUniform(flat.channel(kChannelGray)->grid().tileNumber(3, 3)));
    }
    const std::vector<Case> cases = {
        {"rgb defaults",
         ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, kTypeF32, false, 333, 250, 6}),
         IRect(7, 70, 321, 249), FastVxlParams{}, 0x81e58c19c5693f4cull},
        {"gray flat block", flat, IRect(0, 0, 690, 590), FastVxlParams{30.f, 1.5f, 0.1f, -0.05f}, 0x5f2d34b89f752e30ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2})
            for (std::uint32_t threads : {1u, 8u}) {
                SCOPED_TRACE(std::to_string(int(level)) + " threads " + std::to_string(threads));
                Kit::Testing::ScopedSimdMax simd(level);
                ParallelThreadCap cap(threads);
                PixelPlane dst;
                FastVxlState state;
                ASSERT_TRUE(FastVxlCore(c.rect, c.source, c.params, dst, state, nullptr, true));
                const int w = dst.size().width(), hgt = dst.size().height();
                std::vector<float> v(std::size_t(w) * std::size_t(hgt));
                // FNV-1a over the bytes of every float sample of every colour channel.
                std::uint64_t h = 1469598103934665603ull;
                for (ChannelId id : dst.channelMask(kColorChannelsMask)) {
                    getData(*dst.channel(id), IRect(0, 0, w, hgt), v.data(), std::uint32_t(w) * 4u);
                    const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
                    for (std::size_t i = 0; i < v.size() * 4; ++i)
                        h = (h ^ bytes[i]) * 1099511628211ull;
                }
                EXPECT_EQ(h, c.hash) << std::hex << "0x" << h;
            }
    }
}

// The core keeps its working planes from one call to the next; what a call
// leaves there never shows in a later result. Runs of other content, rects,
// radii, types and channel sets between two runs of the same call give it
// the same bits, and a float source or destination shares no tile with
// what the core keeps (changing them afterwards changes no later result).
TEST(FastVxlCoreConcurrency, KeptWorkingPlanesLeaveNoTraceInLaterRuns) {
    const auto photo = [](ZelvoTest::PhotoModel model, ChannelType type, int w, int h, unsigned seed) {
        return ZelvoTest::photoPlane(ZelvoTest::PhotoParams{model, type, false, w, h, seed});
    };
    const PixelPlane rgb8 = photo(ZelvoTest::PhotoModel::RGB, kTypeU8, 300, 230, 1);
    const PixelPlane other8 = photo(ZelvoTest::PhotoModel::RGB, kTypeU8, 300, 230, 2);
    const PixelPlane gray32 = photo(ZelvoTest::PhotoModel::Gray, kTypeF32, 300, 230, 3);
    struct Run {
        const PixelPlane* source;
        IRect rect;
        FastVxlParams params;
    };
    // The same working area (the whole image) with another rect inside it,
    // another image, another radius, another type and channel set.
    const Run probe{&rgb8, IRect(0, 0, 300, 230), FastVxlParams{}};
    const std::vector<Run> between = {
        {&other8, IRect(0, 0, 300, 230), FastVxlParams{}},
        {&other8, IRect(40, 30, 260, 200), FastVxlParams{3.6f, 0.75f, 0.035f, 0.028f}},
        {&other8, IRect(0, 0, 300, 230), FastVxlParams{30.f, 2.f, 0.1f, 0.05f}},
        {&gray32, IRect(0, 0, 300, 230), FastVxlParams{}},
        {&other8, IRect(0, 0, 150, 100), FastVxlParams{}},
    };
    const auto run = [](const Run& r) {
        PixelPlane dst;
        FastVxlState state;
        EXPECT_TRUE(FastVxlCore(r.rect, *r.source, r.params, dst, state, nullptr, true));
        return dst;
    };
    for (std::uint32_t threads : {1u, 8u}) {
        SCOPED_TRACE(threads);
        ParallelThreadCap cap(threads);
        const PixelPlane first = run(probe);
        for (std::size_t i = 0; i < between.size(); ++i) {
            SCOPED_TRACE(i);
            run(between[i]);
            EXPECT_TRUE(ZelvoTest::samePixels(run(probe), first));
        }
        // A float source and destination, changed after the run.
        PixelPlane source = photo(ZelvoTest::PhotoModel::Gray, kTypeF32, 300, 230, 4);
        const PixelPlane sourceCopy = photo(ZelvoTest::PhotoModel::Gray, kTypeF32, 300, 230, 4);
        PixelPlane dst;
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(source.rect(), source, FastVxlParams{}, dst, state, nullptr, true));
        const float v = 0.5f;
        source.channelForWrite(kChannelGray)->fill(source.rect(), &v);
        dst.channelForWrite(kChannelGray)->fill(dst.rect(), &v);
        PixelPlane again;
        FastVxlState fresh;
        ASSERT_TRUE(FastVxlCore(sourceCopy.rect(), sourceCopy, FastVxlParams{}, again, fresh, nullptr, true));
        PixelPlane reference;
        FastVxlState third;
        ASSERT_TRUE(FastVxlCore(sourceCopy.rect(), sourceCopy, FastVxlParams{}, reference, third, nullptr, true));
        EXPECT_TRUE(ZelvoTest::samePixels(again, reference));
        EXPECT_FALSE(ZelvoTest::samePixels(again, dst));
    }
}

// A run over the whole of an 8- or 16-bit source reads the source itself
// where other runs read its float copy: its result is, sample for sample,
// the run on that float copy converted to the source's type. The cases have
// flat blocks of whole tiles (the blurs fill those), a flat area reaching the
// partial edge tiles, and a frame that starts inside the tiles; both in
// place and into another plane, at every kernel level and one or eight
// threads.
TEST(FastVxlCoreConcurrency, AWholeRunOnIntegersEqualsTheRunOnTheirFloatCopy) {
    struct Case {
        const char* name;
        ZelvoTest::PhotoModel model;
        ChannelType type;
        int width, height;
        IRect flat;  // filled with one value; empty for none
        FastVxlParams params;
    };
    const std::vector<Case> cases = {
        {"rgb 8 defaults", ZelvoTest::PhotoModel::RGB, kTypeU8, 333, 250, IRect(), FastVxlParams{}},
        {"gray 8 flat block", ZelvoTest::PhotoModel::Gray, kTypeU8, 690, 590, IRect(64, 64, 640, 576),
         FastVxlParams{30.f, 1.5f, 0.1f, -0.05f}},
        {"rgb 16 flat edge", ZelvoTest::PhotoModel::RGB, kTypeU16, 301, 197, IRect(128, 64, 301, 197),
         FastVxlParams{6.f, 1.2f, 0.06f, -0.03f}},
        {"lab 16 no blur reach", ZelvoTest::PhotoModel::Lab, kTypeU16, 140, 90, IRect(0, 0, 64, 64),
         FastVxlParams{0.f, 1.f, 0.04f, 0.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane source =
            ZelvoTest::photoPlane(ZelvoTest::PhotoParams{c.model, c.type, false, c.width, c.height, 5});
        const ChannelSet colours = source.channelMask(kColorChannelsMask);
        if (!c.flat.isEmpty())
            for (ChannelId id : colours) {
                const std::uint16_t v = c.type == kTypeU8 ? 96 : 24000;
                const std::uint8_t v8 = 96;
                source.channelForWrite(id)->fill(c.flat, c.type == kTypeU8 ? static_cast<const void*>(&v8)
                                                                          : static_cast<const void*>(&v));
            }
        const IRect all = source.rect();
        PixelPlane floats(colours, kTypeF32, source.size());
        copyData(floats, source, colours, all, IPoint(0, 0));
        for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2})
            for (std::uint32_t threads : {1u, 8u}) {
                SCOPED_TRACE(std::to_string(int(level)) + " threads " + std::to_string(threads));
                Kit::Testing::ScopedSimdMax simd(level);
                ParallelThreadCap cap(threads);
                PixelPlane fromFloats;
                FastVxlState floatState;
                ASSERT_TRUE(FastVxlCore(all, floats, c.params, fromFloats, floatState, nullptr, true));
                PixelPlane expected(colours, c.type, source.size());
                copyData(expected, fromFloats, colours, all, IPoint(0, 0));
                PixelPlane into;
                FastVxlState state;
                ASSERT_TRUE(FastVxlCore(all, source, c.params, into, state, nullptr, true));
                PixelPlane inPlace = source;
                FastVxlState placeState;
                ASSERT_TRUE(FastVxlCore(all, inPlace, c.params, inPlace, placeState, nullptr, true));
                for (ChannelId id : colours) {
                    SCOPED_TRACE(id);
                    EXPECT_EQ(readRaw(into, id), readRaw(expected, id));
                    EXPECT_EQ(readRaw(inPlace, id), readRaw(expected, id));
                }
            }
    }
}

// What the core keeps after a run: the light blur's channel of the working
// area and, unless the run covered the whole source and read its base from
// it, the base channel beside it; nothing once given back.
TEST(FastVxlCore, AWholeRunKeepsNoBaseChannel) {
    const PixelPlane source =
        ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, kTypeU8, false, 400, 300, 2});
    const std::uint64_t channelBytes = 400u * 300u * 4u;
    struct Case {
        const char* name;
        IRect rect;
        std::uint64_t kept;
    };
    // The defaults' working area reaches 12 pixels around the rect.
    const std::vector<Case> cases = {
        {"whole", IRect(0, 0, 400, 300), channelBytes},
        {"inside the reach of every edge", IRect(10, 10, 390, 290), channelBytes},
        {"away from the top left", IRect(100, 80, 400, 300), 2u * (400u - 88u) * (300u - 68u) * 4u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        releaseKeptPrepressBuffers();
        PixelPlane dst;
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(c.rect, source, FastVxlParams{}, dst, state, nullptr, true));
        EXPECT_EQ(Testing::keptPrepressBytes(), c.kept);
        releaseKeptPrepressBuffers();
        EXPECT_EQ(Testing::keptPrepressBytes(), 0u);
    }
}
