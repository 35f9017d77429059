// The fast local Laplacian filter of mode 1: level count, the shrink and
// expansion weights at the edges, build and collapse, the whole filter
// against the plain reference, its degenerate inputs, progress, cancellation,
// independence of the thread count and the run in the input's own tiles.

#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastLaplace/LaplaceReference.h"

#include "base/JobsPool.h"
#include "support/PhotoPlanes.h"
#include "support/PixelTestKit.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::runCases;
namespace Ref = ZelvoTest::LaplaceRef;
using RecordingProgress = ZelvoTest::StepValueRecorder;

namespace {

DataChannel channelOf(const Ref::Image& image) {
    DataChannel c(image.w, image.h, kTypeF32);
    setData(c, c.rect(), image.v.data(), std::uint32_t(image.w) * 4u);
    return c;
}

Ref::Image imageOf(const DataChannel& c) {
    Ref::Image image(c.width(), c.height());
    getData(c, c.rect(), image.v.data(), std::uint32_t(c.width()) * 4u);
    return image;
}

Ref::Image noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.f, 1.f);
    Ref::Image image(w, h);
    for (float& v : image.v)
        v = u(rng);
    return image;
}

// Noise around two levels with a vertical step edge between them.
Ref::Image noiseWithEdge(int w, int h, unsigned seed) {
    Ref::Image image = noise(w, h, seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y) = (x < w / 2 ? 0.2f : 0.75f) + 0.1f * (image.at(x, y) - 0.5f);
    return image;
}

// The luminance-like plane of the test photo: its Gray channel as floats.
Ref::Image photoLuminance(int w, int h, unsigned seed) {
    const PixelPlane p =
        ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::Gray, kTypeF32, false, w, h, seed});
    return imageOf(*p.channel(kChannelGray));
}

::testing::AssertionResult within(const Ref::Image& got, const Ref::Image& want, float tolerance) {
    if (got.w != want.w || got.h != want.h)
        return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t k = 0; k < got.v.size(); ++k)
        if (!(std::fabs(got.v[k] - want.v[k]) <= tolerance))
            return ::testing::AssertionFailure() << "pixel " << k % std::size_t(got.w) << "," << k / std::size_t(got.w)
                                                 << ": " << got.v[k] << " vs " << want.v[k];
    return ::testing::AssertionSuccess();
}

// The input's samples made again from an array of its own (not the
// channel's tiles, which the run writes over), counting the pieces asked for.
class InputFromArray final : public LaplaceInputTiles {
public:
    explicit InputFromArray(const Ref::Image& image) : m_image(image) {}
    void samples(const Kit::TilePiece& p, float* tile) const override {
        ++m_pieces;
        for (int y = p.rect.top; y < p.rect.bottom; ++y)
            for (int x = p.rect.left; x < p.rect.right; ++x)
                tile[p.index + std::size_t(y - p.rect.top) * Kit::kTileSide + std::size_t(x - p.rect.left)] =
                    m_image.at(x, y);
    }
    int pieces() const { return m_pieces; }

private:
    const Ref::Image& m_image;
    mutable std::atomic<int> m_pieces{0};
};

} // namespace

TEST(FastLaplacePyramid, LevelCount) {
    struct Row {
        int w, h, levels;
    };
    const std::vector<Row> rows = {{1000, 1500, 9}, {100, 100, 6}, {1, 1, 2}, {2, 2, 2}, {3, 3, 3}, {6000, 4000, 10}};
    runCases(rows, [](const Row& r) { EXPECT_EQ(laplaceLevelCount(r.w, r.h), r.levels); });
}

// Weights outside the row are dropped and the rest renormalised; the two
// expansion phases use their own three-tap kernels.
TEST(FastLaplacePyramid, EdgeWeightsOfShrinkAndExpand) {
    const float s[5] = {0.9f, 0.3f, 0.6f, 0.1f, 0.5f};
    Ref::Image row(5, 1);
    std::copy(s, s + 5, row.v.begin());
    DataChannel shrunk;
    ASSERT_TRUE(BlurAndShrink(channelOf(row), shrunk, kLaplaceKernel, nullptr));
    ASSERT_EQ(shrunk.size(), QSize(3, 1));
    const Ref::Image small = imageOf(shrunk);
    EXPECT_NEAR(small.v[0], (0.4f * s[0] + 0.25f * s[1] + 0.05f * s[2]) / 0.7f, 1e-6f);
    EXPECT_NEAR(small.v[1], 0.05f * s[0] + 0.25f * s[1] + 0.4f * s[2] + 0.25f * s[3] + 0.05f * s[4], 1e-6f);
    EXPECT_NEAR(small.v[2], (0.05f * s[2] + 0.25f * s[3] + 0.4f * s[4]) / 0.7f, 1e-6f);

    const float c[3] = {0.2f, 0.7f, 0.4f};
    Ref::Image coarse(3, 1);
    std::copy(c, c + 3, coarse.v.begin());
    DataChannel wide(5, 1, kTypeF32);
    ASSERT_TRUE(BlurAndExpand(wide, channelOf(coarse), kLaplaceKernel, nullptr));
    const Ref::Image e = imageOf(wide);
    const float want[5] = {(0.65f * c[0] + 0.05f * c[1]) / 0.70f, (0.65f * c[0] + 0.30f * c[1]) / 0.95f,
                           0.30f * c[0] + 0.65f * c[1] + 0.05f * c[2], 0.05f * c[0] + 0.65f * c[1] + 0.30f * c[2],
                           (0.30f * c[1] + 0.65f * c[2]) / 0.95f};
    for (int x = 0; x < 5; ++x)
        EXPECT_NEAR(e.v[std::size_t(x)], want[x], 1e-6f) << "column " << x;

    // The same along columns, on a plane several tiles wide and tall.
    const Ref::Image big = noise(131, 77, 4);
    DataChannel out;
    ASSERT_TRUE(BlurAndShrink(channelOf(big), out, kLaplaceKernel, nullptr));
    EXPECT_TRUE(within(imageOf(out), Ref::shrink(big), 1e-6f));
    DataChannel back(131, 77, kTypeF32);
    ASSERT_TRUE(BlurAndExpand(back, out, kLaplaceKernel, nullptr));
    EXPECT_TRUE(within(imageOf(back), Ref::expand(Ref::shrink(big), 131, 77), 1e-6f));
}

TEST(FastLaplacePyramid, BuildThenCollapseGivesTheImageBack) {
    const Ref::Image image = noise(97, 61, 11);
    const int levels = laplaceLevelCount(97, 61);
    LaplaceWorkspace workspace(QSize(97, 61), levels);
    std::vector<DataChannel> pyramid(static_cast<std::size_t>(levels));
    pyramid[0] = channelOf(image);
    ASSERT_TRUE(buildLaplacianPyramid(levels, pyramid, workspace, kLaplaceKernel, nullptr));
    const std::vector<Ref::Image> want = Ref::laplacianPyramid(image, levels);
    for (int i = 0; i < levels; ++i)
        EXPECT_TRUE(within(imageOf(pyramid[std::size_t(i)]), want[std::size_t(i)], 1e-6f)) << "level " << i;
    std::vector<DataChannel> result;
    ASSERT_TRUE(collapseLaplacianPyramid(levels, pyramid, result, workspace, kLaplaceKernel, nullptr));
    EXPECT_TRUE(within(imageOf(result[0]), image, 1e-6f));
}

TEST(FastLaplacePyramid, MatchesThePlainReference) {
    struct Row {
        const char* name;
        Ref::Image input;
        float sigma, fine, coarse;
    };
    const Ref::Image edge = noiseWithEdge(130, 70, 3);
    const Ref::Image photo = photoLuminance(300, 200, 5);
    std::vector<Row> rows;
    for (const Ref::Image* in : {&edge, &photo})
        for (float sigma : {0.1f, 1.0f})
            for (std::pair<float, float> gains : {std::make_pair(1.f, 1.f), std::make_pair(0.5f, 3.f)})
                rows.push_back(Row{in == &edge ? "edge" : "photo", *in, sigma, gains.first, gains.second});
    runCases(rows, [](const Row& r) {
        SCOPED_TRACE(std::string(r.name) + " sigma " + std::to_string(r.sigma) + " gains " + std::to_string(r.fine) +
                     "/" + std::to_string(r.coarse));
        DataChannel out;
        ASSERT_TRUE(FastLaplacePyramid(channelOf(r.input), out, 13, nullptr, r.sigma, r.fine, r.coarse));
        EXPECT_TRUE(within(imageOf(out), Ref::fastLaplace(r.input, 13, r.sigma, r.fine, r.coarse), 1e-5f));
    });
}

TEST(FastLaplacePyramid, DegenerateInputs) {
    // Without gain the detail terms vanish and the image comes back.
    for (QSize size : {QSize(1, 1), QSize(100, 80)}) {
        SCOPED_TRACE(size.width());
        const Ref::Image in = noise(size.width(), size.height(), 8);
        DataChannel out;
        ASSERT_TRUE(FastLaplacePyramid(channelOf(in), out, 13, nullptr, 0.1f, 0.f, 0.f));
        EXPECT_TRUE(within(imageOf(out), in, 1e-6f));
    }
    // A constant 0 stays exactly 0: only gamma 0 is near, and its entry 0 is 0.
    DataChannel zero(70, 90, kTypeF32), out;
    ASSERT_TRUE(FastLaplacePyramid(zero, out, 13, nullptr, 0.1f, 1.f, 1.f));
    const Ref::Image z = imageOf(out);
    for (float v : z.v)
        ASSERT_EQ(v, 0.f);
}

TEST(FastLaplacePyramid, IndicesAndTheirTable) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Ref::Image in(8, 1);
    in.v = {0.f, 0.0009f, 0.5f, 0.9999f, 1.f, 1.5f, -0.2f, nan};
    DataChannel index(8, 1, kTypeU16);
    ASSERT_TRUE(MakeIndices(channelOf(in), index, nullptr));
    std::uint16_t got[8];
    getData(index, index.rect(), got, 16);
    const std::uint16_t want[8] = {0, 0, 500, 999, 1000, 1000, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(got[i], want[i]) << "input " << in.v[std::size_t(i)];

    // Input 1.0 reads the last entry of the table.
    std::vector<float> table(kRemapEntries);
    buildRemapTable(0.25f, 0.1f, table.data());
    const float d = 1.f - 0.25f;
    EXPECT_EQ(table[1000], d * std::exp(-d * d * (1.f / ((0.1f + 0.1f) * 0.1f))));
    DataChannel remapped(8, 1, kTypeF32);
    ASSERT_TRUE(Remap(index, table.data(), remapped, nullptr));
    EXPECT_EQ(imageOf(remapped).v[4], table[1000]);
}

// N + 3 top-level steps of equal width: the value passes every k / (N + 3)
// and never goes back.
TEST(FastLaplacePyramid, ProgressSteps) {
    ParallelThreadCap cap(1);
    const int n = 5;
    RecordingProgress progress;
    DataChannel out;
    ASSERT_TRUE(FastLaplacePyramid(channelOf(noise(150, 90, 2)), out, n, &progress, 0.1f, 1.f, 1.f));
    ASSERT_FALSE(progress.values.empty());
    for (std::size_t i = 1; i < progress.values.size(); ++i)
        ASSERT_GE(progress.values[i], progress.values[i - 1] - 1e-12) << "step " << i;
    for (int k = 1; k <= n + 2; ++k) {
        const double mark = double(k) / double(n + 3);
        const bool reached = std::any_of(progress.values.begin(), progress.values.end(),
                                         [&](double v) { return std::fabs(v - mark) < 1e-9; });
        EXPECT_TRUE(reached) << "top-level step " << k;
    }
    EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
    EXPECT_EQ(progress.stageDepth(), 0u);
}

// A cancel inside any stage stops before the stage's step ends and leaves
// the output as it was: inside the expansions of the input's pyramid (all
// levels in one schedule), inside the Laplacian pyramid of the first gamma
// past its remapping, and inside that gamma's details (all levels in one
// schedule). Each stops three stages deep (the pyramid's, the step's and a
// blur's).
TEST(FastLaplacePyramid, CancelDuringOneGammaLeavesTheOutput) {
    const int n = 5;
    const double s1 = 1.0 / double(n + 3);
    struct Row {
        const char* where;
        double after;  // the value past which the cancel comes
        double before; // a value the run must not reach
    };
    const std::vector<Row> rows = {
        {"input pyramid expansions", 0.5 * s1, s1},
        {"first gamma's pyramid", 2.2 * s1, 3.0 * s1},
        {"first gamma's details", 2.6 * s1, 3.0 * s1},
    };
    runCases(rows, [&](const Row& r) {
        SCOPED_TRACE(r.where);
        for (std::uint32_t threads : {1u, 8u}) {
            ParallelThreadCap cap(threads);
            RecordingProgress progress;
            progress.cancelWhen = [&](const RecordingProgress& p) {
                return p.value() > r.after && p.stageDepth() == 3;
            };
            DataChannel out(7, 7, kTypeF32);
            const float sentinel = 0.25f;
            out.fill(out.rect(), &sentinel);
            EXPECT_FALSE(FastLaplacePyramid(channelOf(noise(150, 90, 2)), out, n, &progress, 0.1f, 1.f, 1.f));
            ASSERT_TRUE(progress.isCancelled());
            EXPECT_LT(progress.value(), r.before);
            EXPECT_EQ(out.size(), QSize(7, 7));
            float v = 0.f;
            EXPECT_TRUE(out.isUniform(&v));
            EXPECT_EQ(v, sentinel);
            EXPECT_EQ(progress.stageDepth(), 0u);
        }
    });
}

TEST(FastLaplacePyramidConcurrency, OneAndEightThreadsGiveTheSameBits) {
    const DataChannel input = channelOf(photoLuminance(1000, 700, 9));
    DataChannel one, eight;
    {
        ParallelThreadCap cap(1);
        ASSERT_TRUE(FastLaplacePyramid(input, one, 13, nullptr, 0.1f, 1.f, 1.f));
    }
    {
        ParallelThreadCap cap(8);
        ProgressData progress;
        ASSERT_TRUE(FastLaplacePyramid(input, eight, 13, &progress, 0.1f, 1.f, 1.f));
    }
    const Ref::Image a = imageOf(one), b = imageOf(eight);
    EXPECT_EQ(std::memcmp(a.v.data(), b.v.data(), a.v.size() * 4), 0);
}

// The bits of the filter on the photo-like plane are pinned: the blur passes
// may be vectorised, fused and scheduled differently, but every sample keeps
// its operations and their order, so any drift (a reordered sum, a fused
// multiply-add, a reciprocal instead of the division, a band seam computed
// differently) changes the hash. Sizes that end in partial tiles and odd
// level sizes make the seams and edge taps count.
TEST(FastLaplacePyramidConcurrency, PhotoPlaneKeepsItsChecksumAtOneAndEightThreads) {
    struct Row {
        int w, h;
        unsigned seed;
        std::uint64_t hash;
    };
    const std::vector<Row> rows = {{1000, 700, 9, 0xd0a88eeb098a7860ull}, {333, 129, 4, 0xe94e7577ec20bd7bull}};
    runCases(rows, [](const Row& r) {
        const DataChannel input = channelOf(photoLuminance(r.w, r.h, r.seed));
        for (std::uint32_t threads : {1u, 8u}) {
            SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " threads " + std::to_string(threads));
            ParallelThreadCap cap(threads);
            DataChannel out;
            ASSERT_TRUE(FastLaplacePyramid(input, out, 13, nullptr, 0.1f, 1.f, 1.f));
            const Ref::Image image = imageOf(out);
            // FNV-1a over the bytes of the floats.
            std::uint64_t h = 1469598103934665603ull;
            const auto* bytes = reinterpret_cast<const unsigned char*>(image.v.data());
            for (std::size_t k = 0; k < image.v.size() * 4; ++k)
                h = (h ^ bytes[k]) * 1099511628211ull;
            EXPECT_EQ(h, r.hash) << std::hex << "0x" << h;
        }
    });
}

// The run in the input's own tiles gives the bits of the run into a plane of
// its own, at 1 and 8 threads and again on the buffers the first run left:
// level 0 of the input is read through the maker once the output's finest
// level has taken its tiles, and no tile is copied on the way (a share left
// to the Gaussian pyramid would copy every tile, a second full plane).
TEST(FastLaplacePyramidConcurrency, InPlaceRunEqualsTheRunIntoAPlaneOfItsOwn) {
    struct Row {
        int w, h;
        unsigned seed;
        int intensities;
    };
    const std::vector<Row> rows = {{333, 129, 4, 13}, {520, 300, 7, 5}, {64, 64, 2, 13}};
    runCases(rows, [](const Row& r) {
        const Ref::Image source = photoLuminance(r.w, r.h, r.seed);
        const DataChannel input = channelOf(source);
        LaplaceBuffers apart, inPlace;
        for (std::uint32_t threads : {1u, 8u, 1u}) {
            SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " threads " + std::to_string(threads));
            ParallelThreadCap cap(threads);
            DataChannel expected;
            ASSERT_TRUE(FastLaplacePyramid(input, expected, r.intensities, nullptr, 0.1f, 1.5f, 0.8f, apart));

            DataChannel image = channelOf(source);
            std::vector<const void*> before(image.tileCount());
            // A uniform tile is the store's shared one: writing it takes a new tile.
            for (std::uint32_t n = 0; n < image.tileCount(); ++n)
                before[n] = image.isTileUniform(n) ? nullptr : image.tileAt(n).get();
            const InputFromArray again(source);
            ASSERT_TRUE(FastLaplacePyramidInPlace(image, r.intensities, nullptr, 0.1f, 1.5f, 0.8f, inPlace, again));
            EXPECT_GT(again.pieces(), 0);
            const Ref::Image a = imageOf(expected), b = imageOf(image);
            ASSERT_EQ(a.v.size(), b.v.size());
            EXPECT_EQ(std::memcmp(a.v.data(), b.v.data(), a.v.size() * 4), 0);
            for (std::uint32_t n = 0; n < image.tileCount(); ++n)
                if (before[n]) {
                    EXPECT_EQ(image.tileAt(n).get(), before[n]) << "tile " << n;
                }
        }
    });
}
