// The extended box blur: its parameters, its impulse response, its result
// against three plain clamp-to-edge box passes per axis, the uniform-tile
// shortcut, and the same bits from the SSE and scalar kernels and from 1 and
// 8 threads.

#include "filters/fastVexlor/BoxBlur.h"
#include "filters/fastVexlor/BoxReference.h"

#include "base/CpuFeatures.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::runCases;
using ZelvoTest::boxTaps;
using ZelvoTest::convolve;
using ZelvoTest::referenceBlur;

namespace {

constexpr ChannelId kGray = kChannelGray;

PixelPlane floatPlane(int w, int h) { return PixelPlane(ChannelSet::of(kGray), kTypeF32, QSize(w, h)); }

// Returns the rows packed without gaps, so the pixel at x, y is element y * width + x. The last
// argument of getData is the row stride in bytes, four for each float.
std::vector<float> readChannel(const PixelPlane& plane, ChannelId id = kGray) {
    const QSize s = plane.size();
    std::vector<float> v(std::size_t(s.width()) * std::size_t(s.height()));
    getData(*plane.channel(id), IRect(0, 0, s.width(), s.height()), v.data(), std::uint32_t(s.width()) * 4u);
    return v;
}

// Expects v in the packed layout readChannel returns, with width * height values.
void writeChannel(PixelPlane& plane, const std::vector<float>& v, ChannelId id = kGray) {
    const QSize s = plane.size();
    setData(*plane.channelForWrite(id), IRect(0, 0, s.width(), s.height()), v.data(), std::uint32_t(s.width()) * 4u);
}

// A fixed seed repeats the same values in every run, so a failure can be reproduced.
std::vector<float> randomValues(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(0.f, 1.f);
    std::vector<float> v(std::size_t(w) * std::size_t(h));
    for (float& x : v)
        x = d(rng);
    return v;
}

// Smooth shading, hard edges, fine texture, a clipped highlight and flat
// patches (whole tiles among them).
std::vector<float> photoLikeValues(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.f, 0.04f);
    std::vector<float> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float f = 0.15f + 0.6f * float(x) / float(w) + 0.1f * std::sin(float(y) * 0.05f);
            // Raises every third cell of a 37 x 29 pixel grid, so the hard edges rarely coincide
            // with the 64-pixel tile borders.
            if ((x / 37 + y / 29) % 3 == 0)
                f += 0.25f;
            // Drawn for every pixel, also those overwritten below, so the flat patches do not
            // shift the noise of the pixels after them.
            f += noise(rng);
            if (x > w * 3 / 4 && y < h / 3)
                f = 1.f;
            // For 517 x 389 this covers columns 0 to 139 and rows 250 to 388, which includes the
            // four whole tiles of columns 0 to 127 and rows 256 to 383.
            if (x < 140 && y > h - 140)
                f = 0.05f;
            v[std::size_t(y) * std::size_t(w) + std::size_t(x)] = f < 0.f ? 0.f : (f > 1.f ? 1.f : f);
        }
    return v;
}

// Blurs src over rect inside clip into a destination prefilled with a marker;
// checks the rect against the reference and that nothing else changed.
void expectMatchesReference(const std::vector<float>& src, int w, int h, float sigma, const IRect& rect,
                            const IRect& clip) {
    PixelPlane source = floatPlane(w, h);
    writeChannel(source, src);
    PixelPlane dest = floatPlane(w, h);
    // Any value would serve that a blur is unlikely to produce; pixels outside the written area
    // must still equal it exactly.
    const float marker = 0.123f;
    dest.channelForWrite(kGray)->fill(IRect(0, 0, w, h), &marker);
    blurPlane(source, dest, sigma, sigma, rect, ChannelSet::of(kGray), clip, nullptr);
    const std::vector<double> ref = referenceBlur(src, w, clip, sigma);
    const std::vector<float> got = readChannel(dest);
    // blurPlane may write only where rect and clip overlap. Rows below rely on this by passing
    // rects that reach past the plane.
    const IRect inside = rect.intersected(clip);
    int bad = 0;
    // Gives up after five bad pixels, so a broken blur does not flood the log.
    for (int y = 0; y < h && bad < 5; ++y)
        for (int x = 0; x < w && bad < 5; ++x) {
            const float g = got[std::size_t(y) * std::size_t(w) + std::size_t(x)];
            if (inside.contains(x, y)) {
                // The reference covers the clip alone, so its rows are clip.width() long and its
                // origin is the clip's corner.
                const double r = ref[std::size_t(y - clip.top) * std::size_t(clip.width()) + std::size_t(x - clip.left)];
                if (std::fabs(double(g) - r) > 1e-5) {
                    ADD_FAILURE() << "at " << x << "," << y << ": " << g << " vs " << r;
                    ++bad;
                }
            } else if (g != marker) {
                ADD_FAILURE() << "outside the rect at " << x << "," << y << ": " << g;
                ++bad;
            }
        }
}

} // namespace

TEST(BoxBlurParams, WeightsAndReachFollowSigma) {
    struct Row {
        float sigma;
        int half;
        float w1, w2;
        int tileReach;
    };
    // The rows fit two overlaid boxes, 2 * half - 1 taps of w1 and 2 * half + 1 taps of w2. For
    // sigma 3.6 that is 7 * 0.1257143 + 9 * 0.0133333 = 1. The reach in tiles covers all three
    // passes: 3 * 4 = 12 pixels fit in one 64-pixel tile, 3 * 30 = 90 need two. Sigma 0 leaves a
    // single tap of 1.
    const std::vector<Row> rows = {
        {0.5f, 1, 0.875f, 1.f / 24.f, 1},
        {3.6f, 4, 0.1257143f, 0.0133333f, 1},
        {30.f, 30, 0.0084746f, 0.0081967f, 2},
        {0.f, 1, 1.f, 0.f, 1},
    };
    runCases(rows, [](const Row& r) {
        const BoxBlurParams p = makeBoxBlurParams(3, r.sigma, r.sigma);
        for (const BoxBlurAxis* a : {&p.x, &p.y}) {
            EXPECT_EQ(a->half, r.half);
            EXPECT_EQ(a->passes, 3);
            EXPECT_NEAR(a->innerWeight, r.w1, 1e-6);
            EXPECT_NEAR(a->outerWeight, r.w2, 1e-6);
            EXPECT_FLOAT_EQ(a->centreWeight, a->innerWeight + a->outerWeight);
            EXPECT_EQ(a->tileReach, r.tileReach);
        }
        // Three passes together: weights summing to 1 and variance sigma^2.
        const std::vector<double> one = boxTaps(p.x);
        // Running passes in sequence equals convolving their taps, and variances add: each pass
        // contributes a third of sigma squared, 4.32 of 12.96 for sigma 3.6.
        const std::vector<double> three = convolve(convolve(one, one), one);
        double sum = 0.0, var = 0.0;
        const int c = int(three.size() / 2);
        for (int i = 0; i < int(three.size()); ++i) {
            sum += three[std::size_t(i)];
            var += three[std::size_t(i)] * double(i - c) * double(i - c);
        }
        EXPECT_NEAR(sum, 1.0, 1e-5);
        // The variance is compared as a ratio so that one tolerance suits small and large sigmas;
        // sigma 0 would divide by zero and is compared directly.
        if (r.sigma > 0.f) {
            EXPECT_NEAR(var / (double(r.sigma) * double(r.sigma)), 1.0, 1e-4);
        } else
            EXPECT_NEAR(var, 0.0, 1e-6);
    });
}

TEST(BoxBlurParams, AxesAreIndependent) {
    // A sigma of 0 on one axis must reduce that axis to a single tap of 1 without touching the
    // other, which keeps its half of 4.
    const BoxBlurParams p = makeBoxBlurParams(3, 0.f, 3.6f);
    EXPECT_EQ(p.x.half, 1);
    EXPECT_FLOAT_EQ(p.x.innerWeight, 1.f);
    EXPECT_FLOAT_EQ(p.x.outerWeight, 0.f);
    EXPECT_EQ(p.y.half, 4);
}

TEST(BoxBlur, ErodeTileMaskCountsTheEndsAsSet) {
    struct Row {
        std::vector<bool> in;
        int radius;
        std::vector<bool> out;
    };
    // An unset tile clears every tile within the radius, and positions past either end count as
    // set. In the first row the gap at index 3 clears 2 to 4, while index 0 survives although it
    // has no left neighbour.
    const std::vector<Row> rows = {
        {{true, true, true, false, true, true}, 1, {true, true, false, false, false, true}},
        {{true, true, true, true, true}, 2, {true, true, true, true, true}},
        {{true, false, true, true, true, true}, 2, {false, false, false, false, true, true}},
        {{false}, 1, {false}},
    };
    runCases(rows, [](const Row& r) {
        TileMask out;
        erodeTileMask(out, r.in, int(r.in.size()), r.radius);
        EXPECT_EQ(out, r.out);
    });
}

TEST(BoxBlur, ImpulseResponseIsThreePassesOnEachAxis) {
    // The impulse lies far enough inside that edge clamping plays no part: at sigma 30 three
    // passes reach 90 pixels, which spans columns 60 to 240 and rows 50 to 230.
    const int w = 320, h = 300, cx = 150, cy = 140;
    for (float sigma : {0.5f, 3.6f, 30.f}) {
        SCOPED_TRACE(sigma);
        std::vector<float> src(std::size_t(w) * std::size_t(h), 0.f);
        src[std::size_t(cy) * std::size_t(w) + std::size_t(cx)] = 1.f;
        PixelPlane source = floatPlane(w, h);
        writeChannel(source, src);
        PixelPlane dest = floatPlane(w, h);
        blurPlane(source, dest, sigma, sigma, IRect(0, 0, w, h), ChannelSet::of(kGray), IRect(0, 0, w, h), nullptr);
        const BoxBlurParams p = makeBoxBlurParams(3, sigma, sigma);
        const std::vector<double> one = boxTaps(p.x);
        const std::vector<double> k = convolve(convolve(one, one), one);
        const int c = int(k.size() / 2);
        const std::vector<float> got = readChannel(dest);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Shifts the offset from the impulse to an index into k, whose middle is c.
                // Indices outside k are beyond the blur's reach and must read 0.
                const int dx = x - cx + c, dy = y - cy + c;
                // The blur is separable, so the expected value is the product of the two
                // one-dimensional responses.
                const double want = (dx >= 0 && dy >= 0 && dx < int(k.size()) && dy < int(k.size()))
                                        ? k[std::size_t(dx)] * k[std::size_t(dy)]
                                        : 0.0;
                ASSERT_NEAR(got[std::size_t(y) * std::size_t(w) + std::size_t(x)], want, 1e-6) << x << "," << y;
            }
    }
}

TEST(BoxBlur, MatchesPlainBoxPassesOverRectsAndClips) {
    struct Plane {
        const char* name;
        int w, h;
        std::vector<float> values;
    };
    const std::vector<Plane> planes = {
        {"random", 300, 200, randomValues(300, 200, 7)},
        {"photo-like", 517, 389, photoLikeValues(517, 389, 11)},
    };
    struct Row {
        const char* name;
        float sigma;
        IRect rect;  // for the 300 x 200 plane; scaled to the other
        bool innerClip;
    };
    // The rects start and end off the tile grid in most rows. The second clip-edge rect extends
    // past the smaller plane, and the last row is the corner pixel of the inner clip, where much
    // of the kernel falls on clamped samples.
    const std::vector<Row> rows = {
        {"inside", 3.6f, IRect(70, 50, 230, 150), false},
        {"inside", 0.5f, IRect(33, 17, 201, 133), false},
        {"inside", 30.f, IRect(90, 70, 200, 130), false},
        {"whole", 0.5f, IRect(0, 0, 300, 200), false},
        {"whole", 30.f, IRect(0, 0, 300, 200), false},
        {"clip edge", 3.6f, IRect(0, 0, 120, 90), true},
        {"clip edge", 30.f, IRect(150, 100, 400, 400), true},
        {"one pixel", 3.6f, IRect(100, 100, 101, 101), false},
        {"one pixel", 30.f, IRect(9, 6, 10, 7), true},
    };
    for (const Plane& pl : planes) {
        SCOPED_TRACE(pl.name);
        runCases(rows, [&](const Row& r) {
            SCOPED_TRACE(r.name);
            SCOPED_TRACE(r.sigma);
            // The inner clip is off the tile grid on all four sides; for 300 x 200 it is 9, 6 to
            // 287, 195. Samples outside it must not influence the result, since the reference
            // clamps at the clip's edge.
            const IRect clip = r.innerClip ? IRect(9, 6, pl.w - 13, pl.h - 5) : IRect(0, 0, pl.w, pl.h);
            expectMatchesReference(pl.values, pl.w, pl.h, r.sigma, r.rect, clip);
        });
    }
}

TEST(BoxBlur, UniformImageGivesUniformTilesWithoutKernelRuns) {
    struct Row {
        float value, expected;
    };
    // The shortcut must clamp to 0..1 as well, which the second and third rows show: 1.5 gives 1
    // and -0.2 gives 0.
    const std::vector<Row> rows = {{0.3f, 0.3f}, {1.5f, 1.f}, {-0.2f, 0.f}};
    runCases(rows, [](const Row& r) {
        const int w = 300, h = 200;
        PixelPlane source = floatPlane(w, h);
        source.channelForWrite(kGray)->fill(IRect(0, 0, w, h), &r.value);
        PixelPlane dest = floatPlane(w, h);
        // The counter accumulates over blurs, so it is cleared right before the one being
        // measured.
        Testing::resetBoxKernelRuns();
        blurPlane(source, dest, 3.6f, 3.6f, IRect(0, 0, w, h), ChannelSet::of(kGray), IRect(0, 0, w, h), nullptr);
        EXPECT_EQ(Testing::boxKernelRuns(), 0u);
        const DataChannel& ch = *dest.channel(kGray);
        for (std::uint32_t n = 0; n < ch.tileCount(); ++n) {
            ASSERT_TRUE(ch.isTileUniform(n)) << n;
            // No row expects -1, so a tile value that was never filled in cannot pass.
            float v = -1.f;
            ch.tileValue(n, &v);
            EXPECT_EQ(v, r.expected);
        }
    });
}

TEST(BoxBlur, AdjacentUniformTilesOfTwoValuesBlurAsIfNotUniform) {
    const int w = 384, h = 320;
    struct Row {
        const char* name;
        bool vertical;  // the values change from one tile row to the next
    };
    const std::vector<Row> rows = {{"rows", true}, {"columns", false}};
    runCases(rows, [&](const Row& r) {
        SCOPED_TRACE(r.name);
        std::vector<float> src(std::size_t(w) * std::size_t(h));
        // The change at 128 falls exactly on a tile border, so every source tile is uniform, yet
        // those beside the border must come out blended. A shortcut that looked only at a tile
        // itself, not at its neighbours, would leave a hard step.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                src[std::size_t(y) * std::size_t(w) + std::size_t(x)] = ((r.vertical ? y : x) < 128) ? 0.2f : 0.8f;
        for (float sigma : {3.6f, 30.f}) {
            SCOPED_TRACE(sigma);
            expectMatchesReference(src, w, h, sigma, IRect(0, 0, w, h), IRect(0, 0, w, h));
        }
    });
}

// A plane wider than the blur's bands of tile columns, with a run of uniform
// tile columns that crosses two bands' edges: the run's inner tiles are still
// filled with its value, not computed (their neighbours were known before
// they were decided), and every pixel, also in the partial last tile column,
// matches the reference, whole and over a rect that spans the bands.
TEST(BoxBlur, PlanesOfManyBandsSkipRunsAcrossBandEdgesAndMatchTheReference) {
    // 1731 = 27 * 64 + 3, so the 28th tile column is 3 pixels wide; 300 rows make 5 tile rows, the
    // last one 44 high.
    const int w = 1731, h = 300;
    const int runBegin = 10, runEnd = 25; // tile columns of the run of 0.4
    const std::vector<float> noise = randomValues(w, h, 5);
    std::vector<float> src(noise);
    for (int y = 0; y < h; ++y)
        for (int x = runBegin * 64; x < runEnd * 64; ++x)
            src[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 0.4f;
    for (float sigma : {3.6f, 30.f}) {
        SCOPED_TRACE(sigma);
        expectMatchesReference(src, w, h, sigma, IRect(0, 0, w, h), IRect(0, 0, w, h));
        // The rect begins inside the run, which covers pixel columns 640 to 1599, and ends in the
        // noise after it.
        expectMatchesReference(src, w, h, sigma, IRect(700, 40, 1650, 260), IRect(0, 0, w, h));
        PixelPlane source = floatPlane(w, h);
        writeChannel(source, src);
        PixelPlane dest = floatPlane(w, h);
        Testing::resetBoxKernelRuns();
        blurPlane(source, dest, sigma, sigma, IRect(0, 0, w, h), ChannelSet::of(kGray), IRect(0, 0, w, h), nullptr);
        // One tile for sigma 3.6 and two for sigma 30, so the expected count below differs between
        // the two.
        const int reach = makeBoxBlurParams(3, sigma, sigma).x.tileReach;
        const DataChannel& ch = *dest.channel(kGray);
        // Three passes of each tile row computed: down the 13 tile columns
        // outside the run (5 tile rows each), then along the 5 tile rows,
        // all but the run's tiles that lie the reach inside it.
        const int columns = 28, rows = 5, run = runEnd - runBegin;
        // For sigma 3.6 this is 3 * (13 * 5 + 5 * (28 - 13)) = 420 runs, for sigma 30 3 * (65 + 5
        // * (28 - 11)) = 450. The run's own columns are constant from top to bottom, so they need
        // no vertical passes at all.
        EXPECT_EQ(Testing::boxKernelRuns(),
                  std::uint64_t(3 * ((columns - run) * rows + rows * (columns - (run - 2 * reach)))));
        // Tiles nearer to the run's ends than the reach mix in noise and are left out. Columns 11
        // to 23 remain for sigma 3.6 and 12 to 22 for sigma 30.
        for (int tx = runBegin + reach; tx < runEnd - reach; ++tx)
            for (std::uint32_t ty = 0; ty < ch.tileRows(); ++ty) {
                // Tiles are numbered row by row.
                const std::uint32_t n = ty * ch.tilesPerRow() + std::uint32_t(tx);
                ASSERT_TRUE(ch.isTileUniform(n)) << tx << "," << ty;
                float v = -1.f;
                ch.tileValue(n, &v);
                EXPECT_EQ(v, 0.4f) << tx << "," << ty;
            }
    }
}

TEST(BoxBlurConcurrency, EveryKernelLevelAtOneAndEightThreadsIsBitIdentical) {
    const int w = 517, h = 389;
    const std::vector<float> src = photoLikeValues(w, h, 3);
    PixelPlane source = floatPlane(w, h);
    writeChannel(source, src);
    for (float sigma : {0.5f, 3.6f, 30.f}) {
        SCOPED_TRACE(sigma);
        std::vector<std::vector<float>> results;
        // The first result, scalar on one thread, is the yardstick. The index printed on failure
        // follows the loops: 3, for instance, is Sse2 on eight threads.
        for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2})
            for (std::uint32_t threads : {1u, 8u}) {
                Kit::Testing::ScopedSimdMax simd(level);
                Testing::ScopedBoxBlurThreads limit(threads);
                PixelPlane dest = floatPlane(w, h);
                // The source has whole flat tiles and the rect starts and ends inside tiles, so
                // the comparison covers filled tiles and partial ones together.
                blurPlane(source, dest, sigma, sigma, IRect(20, 10, 500, 380), ChannelSet::of(kGray),
                          IRect(0, 0, w, h), nullptr);
                results.push_back(readChannel(dest));
            }
        for (std::size_t i = 1; i < results.size(); ++i)
            EXPECT_EQ(std::memcmp(results[0].data(), results[i].data(), results[0].size() * 4), 0) << i;
    }
}

// Blurs on one scratch, one after the other, give the bits of blurs on
// fresh buffers whatever ran on the scratch before: other sigmas (other
// strip lengths of the intermediate's use), other rects and clips (another
// intermediate), a plane with flat tiles after a varied one and back, and
// the same blur twice.
TEST(BoxBlurConcurrency, ScratchKeptAcrossBlursGivesTheFreshBits) {
    const int w = 517, h = 389;
    PixelPlane varied = floatPlane(w, h), flat = floatPlane(w, h);
    writeChannel(varied, photoLikeValues(w, h, 4));
    std::vector<float> f = photoLikeValues(w, h, 5);
    // Flattens six by four whole tiles, columns 1 to 6 and rows 1 to 4, so that some tiles have
    // uniform neighbours on every side at the smaller sigmas.
    for (int y = 64; y < 320; ++y)
        for (int x = 64; x < 448; ++x)
            f[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 0.25f;
    writeChannel(flat, f);
    struct Blur {
        const PixelPlane* source;
        float sigma;
        IRect rect, clip;
    };
    // The order matters: each blur inherits what the previous one left in the scratch. Sigma,
    // source and rect change from row to row, and the last two rows are identical to cover plain
    // reuse.
    const std::vector<Blur> blurs = {
        {&varied, 3.6f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
        {&flat, 30.f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
        {&varied, 0.5f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
        {&flat, 3.6f, IRect(30, 70, 400, 300), IRect(10, 66, 480, 380)},
        {&varied, 30.f, IRect(30, 70, 400, 300), IRect(10, 66, 480, 380)},
        {&flat, 0.5f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
        {&flat, 0.5f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
    };
    for (std::uint32_t threads : {1u, 8u}) {
        Testing::ScopedBoxBlurThreads limit(threads);
        // Lives through all the blurs of one thread count; declared inside the loop below, it
        // would start empty each time and the test would prove nothing.
        BoxBlurScratch scratch;
        for (std::size_t i = 0; i < blurs.size(); ++i) {
            SCOPED_TRACE(std::to_string(threads) + " threads, blur " + std::to_string(i));
            const Blur& b = blurs[i];
            PixelPlane fresh = floatPlane(w, h), kept = floatPlane(w, h);
            blurPlane(*b.source, fresh, b.sigma, b.sigma, b.rect, ChannelSet::of(kGray), b.clip, nullptr);
            blurPlane(*b.source, kept, b.sigma, b.sigma, b.rect, ChannelSet::of(kGray), b.clip, nullptr, scratch);
            // Whole planes are compared, so a stray write outside the rect through the kept
            // scratch shows up too.
            const std::vector<float> x = readChannel(fresh), y = readChannel(kept);
            EXPECT_EQ(std::memcmp(x.data(), y.data(), x.size() * 4), 0);
        }
    }
}

namespace {

// Writes what a sink is handed into an image of its own (the cuts of the
// threads never meet), and checks the promises: cuts inside the write
// rectangle, within one tile row, a filled cut within one tile.
class RecordingSink final : public StripSink {
public:
    // Prefilled with the marker the test puts into its destination plane, so pixels that were
    // never handed over compare equal on both sides.
    RecordingSink(int w, int h, const IRect& write)
        : m_width(w), m_values(std::size_t(w) * std::size_t(h), 0.123f), m_write(write) {}
    // The stride counts floats, unlike the byte strides of getData and setData. The first sample
    // of rows belongs to the cut's top left corner.
    void store(const IRect& cut, const float* rows, std::uint32_t stride) const override {
        check(cut, false);
        for (int y = cut.top; y < cut.bottom; ++y)
            for (int x = cut.left; x < cut.right; ++x)
                at(x, y) = rows[std::size_t(y - cut.top) * stride + std::size_t(x - cut.left)];
    }
    void fill(const IRect& cut, float value) const override {
        check(cut, true);
        for (int y = cut.top; y < cut.bottom; ++y)
            for (int x = cut.left; x < cut.right; ++x)
                at(x, y) = value;
    }
    const std::vector<float>& values() const { return m_values; }

private:
    float& at(int x, int y) const { return m_values[std::size_t(y) * std::size_t(m_width) + std::size_t(x)]; }
    void check(const IRect& cut, bool oneTile) const {
        // Intersecting leaves a rectangle unchanged only if it already lies inside the other.
        EXPECT_EQ(cut.intersected(m_write), cut);
        // The bottom edge is exclusive, hence the - 1: a cut of rows 64 to 128 lies in one tile
        // row, although row 128 starts the next.
        EXPECT_EQ(Kit::tileOf(cut.top), Kit::tileOf(cut.bottom - 1));
        if (oneTile) {
            EXPECT_EQ(Kit::tileOf(cut.left), Kit::tileOf(cut.right - 1));
        }
    }
    int m_width;
    // Mutable because store and fill are const overrides. Threads write to it without a lock,
    // which holds only as long as their cuts do not overlap.
    mutable std::vector<float> m_values;
    IRect m_write;
};

} // namespace

// A sink is handed exactly the samples the blur would store, uniform runs
// and the copy of sigmas of zero included, at one and at eight threads.
TEST(BoxBlurConcurrency, ASinkGetsWhatTheDestinationWouldHold) {
    const int w = 517, h = 389;
    std::vector<float> f = photoLikeValues(w, h, 6);
    for (int y = 64; y < 320; ++y)
        for (int x = 64; x < 448; ++x)
            f[std::size_t(y) * std::size_t(w) + std::size_t(x)] = 0.25f;
    PixelPlane source = floatPlane(w, h);
    writeChannel(source, f);
    struct Case {
        float sigma;
        IRect rect, clip;
    };
    // The second case has a clip smaller than the plane, and the last one, with sigma 0, takes the
    // copying path, which must go through the sink as well.
    const Case cases[] = {
        {3.6f, IRect(0, 0, w, h), IRect(0, 0, w, h)},
        {30.f, IRect(30, 70, 400, 300), IRect(10, 66, 480, 380)},
        {0.5f, IRect(5, 3, 500, 380), IRect(0, 0, w, h)},
        {0.f, IRect(10, 20, 460, 350), IRect(0, 0, w, h)},
    };
    for (std::uint32_t threads : {1u, 8u}) {
        Testing::ScopedBoxBlurThreads limit(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(threads) + " threads, sigma " + std::to_string(c.sigma));
            PixelPlane stored = floatPlane(w, h), untouched = floatPlane(w, h);
            const float marker = 0.123f;
            stored.channelForWrite(kGray)->fill(IRect(0, 0, w, h), &marker);
            untouched.channelForWrite(kGray)->fill(IRect(0, 0, w, h), &marker);
            BoxBlurScratch scratch;
            blurPlane(source, stored, c.sigma, c.sigma, c.rect, ChannelSet::of(kGray), c.clip, nullptr, scratch);
            // The sink is told the overlap of rect and clip, the only area in which cuts may
            // arrive.
            RecordingSink sink(w, h, c.rect.intersected(c.clip));
            blurPlane(source, untouched, c.sigma, c.sigma, c.rect, ChannelSet::of(kGray), c.clip, nullptr, scratch,
                      &sink);
            const std::vector<float> want = readChannel(stored), got = sink.values();
            // Covers the whole plane: a missing cut leaves the marker where a blurred sample is
            // wanted, and an extra one overwrites a marker.
            EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * 4), 0);
            const std::vector<float> left = readChannel(untouched);
            // With a sink given, the destination plane must not be written at all, so every pixel
            // still holds the marker.
            EXPECT_TRUE(std::all_of(left.begin(), left.end(), [&](float v) { return v == marker; }));
        }
    }
}

TEST(BoxBlur, SigmasOfZeroCopyTheRect) {
    const int w = 100, h = 80;
    const std::vector<float> src = randomValues(w, h, 5);
    PixelPlane source = floatPlane(w, h);
    writeChannel(source, src);
    PixelPlane dest = floatPlane(w, h);
    const IRect rect(10, 20, 60, 50);
    // A negative sigma counts as no blur, just like 0, so both axes pass the samples through.
    blurPlane(source, dest, 0.f, -1.f, rect, ChannelSet::of(kGray), IRect(0, 0, w, h), nullptr);
    const std::vector<float> got = readChannel(dest);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(got[std::size_t(y * w + x)], rect.contains(x, y) ? src[std::size_t(y * w + x)] : 0.f);
}

TEST(BoxBlur, CancelStopsBeforeTheSecondChannel) {
    const int w = 200, h = 150;
    // 28 is 4 + 8 + 16, the bits of channels 2, 3 and 4.
    PixelPlane source(ChannelSet(28), kTypeF32, QSize(w, h));
    for (ChannelId id : {2u, 3u, 4u})
        writeChannel(source, randomValues(w, h, id), id);
    PixelPlane dest(ChannelSet(28), kTypeF32, QSize(w, h));
    ProgressData progress;
    // Cancelled before the blur begins, so the checks below expect all three channels, the first
    // included, to be untouched.
    progress.cancel();
    blurPlane(source, dest, 3.6f, 3.6f, IRect(0, 0, w, h), ChannelSet(28), IRect(0, 0, w, h), &progress);
    for (ChannelId id : {2u, 3u, 4u}) {
        float v = -1.f;
        // The sources are random, so a channel that is still uniformly 0 cannot have been blurred.
        EXPECT_TRUE(dest.channel(id)->isUniform(&v));
        EXPECT_EQ(v, 0.f);
    }
}
