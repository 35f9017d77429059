// The tone-correction run: its paths, its result against a plain reference
// of the formulas, and its independence of the thread count.

#include "filters/CalcThread.h"
#include "filters/records/RecordNormalise.h"
#include "filters/records/ShadowCodec.h"
#include "filters/shadowVexlor/ShadowVexlor.h"
#include "filters/shadowVexlor/ToneReference.h"
#include "filters/shadowVexlor/ToneSupport.h"
#include "cmm/FakeConverter.h"
#include "support/MessageCapture.h"
#include "base/ChannelTraits.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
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

// All seven pairs are 40/20, so a run with these options takes one pair for every pixel and never
// blends by hue.
ShadowOptions equalOptions(int radius) { return ZelvoTest::equalToneOptions(radius); }
// The seven pairs all differ, so for RGB and Lab each pixel's amounts are blended from its hue and
// then drawn toward pair 6 the greyer the pixel is.
ShadowOptions basketOptions(int radius) { return ZelvoTest::basketToneOptions(radius); }

// T fixes both the sample type and the plane's channel type. Lab A and B are pulled toward the
// middle: a value of 1.0 becomes 0.5 + 0.5 * 0.6 = 0.8.
template <class T>
PixelPlane photoPlane(std::uint32_t mask, int w, int h) {
    return ZelvoTest::photoTonePlane<T>(mask, w, h);
}

// Runs ShadowImage with a fresh state, then gives the reference the bottom and top points which
// that run stored. The test therefore checks the correction and the stretch, but not how the two
// points were found. A failed ASSERT leaves this helper only; the caller goes on with its next
// combination.
template <class T>
void expectMatchesReference(std::uint32_t colourMask, const ShadowOptions& options) {
    const int w = 100, h = 76;
    // Leaves a margin on all four sides of the 100 x 76 plane, so copied pixels are checked next
    // to corrected ones. The right and bottom edges are exclusive.
    const IRect rect(10, 7, 93, 70);
    // Alpha is added to see that it passes through unchanged. The check for the last channel below
    // counts on Alpha having the highest id in the mask, since channelValues returns the channels
    // in ascending order.
    const std::uint32_t mask = colourMask | (1u << kChannelAlpha);
    PixelPlane source = photoPlane<T>(mask, w, h);
    PixelPlane result;
    ShadowState state;
    ASSERT_TRUE(ShadowImage(rect, source, options, result, state, nullptr, nullptr, true));

    const std::vector<std::vector<double>> in = ZelvoTest::channelValues<T>(source, mask);
    const std::vector<std::vector<double>> out = ZelvoTest::channelValues<T>(result, mask);
    // With the last argument false the reference follows the CPU rules, where each value has a
    // single rounding. lo and hi are then equal, and lo alone is enough.
    const std::vector<std::vector<double>> want =
        ZelvoTest::referenceRun<T>(source, colourMask, mask, rect, options, state.bottom, state.top, false).lo;

    // Integers: one unit before the stretch (float against double rounding
    // near a half), which the stretch multiplies by its gain.
    const bool integral = !Kit::ChannelTraits<T>::kIsFloat;
    // For 8-bit samples with the points 20 and 220 the gain is 255 / 200 = 1.275, so one unit of
    // difference before the stretch may become two after it, and the tolerance is 2.
    const double gain = ZelvoTest::stretchGain(Kit::ChannelTraits<T>::kFullScaleF, integral, state.bottom, state.top);
    const double tol = integral ? std::max(1.0, std::ceil(gain)) : 1e-5;
    double worst = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const bool inside = rect.contains(x, y);
            for (std::size_t c = 0; c < want.size(); ++c) {
                const double got = out[c][i];
                // Lab A and B, Alpha and pixels outside the rect are copies.
                const bool copied = !inside || (colourMask == 3584 && c > 0) || c + 1 == want.size();
                // Copies go through no arithmetic, so they must be exactly equal, for float
                // samples too.
                if (copied) {
                    ASSERT_EQ(got, in[c][i]) << x << ", " << y << " channel " << c;
                } else {
                    worst = std::max(worst, std::fabs(got - want[c][i]));
                    ASSERT_NEAR(got, want[c][i], tol) << x << ", " << y << " channel " << c;
                }
            }
        }
    ::testing::Test::RecordProperty("worst", std::to_string(worst));
}

} // namespace

TEST(ShadowImage, MatchesThePlainReferenceInEverySpaceTypeAndMode) {
    // At radius 60 every window is cut by an edge of the 100 x 76 plane: row 30 would reach from
    // -30 to 90 and is limited to 0 to 75. Radius 1 leaves the inner windows whole.
    for (int radius : {1, 30, 60})
        for (bool perBasket : {false, true}) {
            SCOPED_TRACE("radius " + std::to_string(radius) + (perBasket ? " per basket" : " equal pairs"));
            const ShadowOptions o = perBasket ? basketOptions(radius) : equalOptions(radius);
            // The masks are sets of channel bits: 2 is channel 1 alone, 28 is channels 2 to 4
            // (RGB), 3584 is channels 9 to 11 (Lab).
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
            // The state must be new for each run. With a shared one the second run would find the
            // statistics, table and mean of the first and would not compute them with its own
            // thread count.
            ShadowState state;
            ASSERT_TRUE(ShadowImage(IRect(5, 3, 330, 205), source, basketOptions(30), result, state, nullptr,
                                    nullptr, true));
            for (ChannelId id : ChannelSet(mask))
                results[run].push_back(readChannel<u16>(*result.channel(id)));
        }
        setShadowThreadCap(0);
        // The comparison sits inside EXPECT_TRUE, so a mismatch reports only false and prints no
        // samples.
        EXPECT_TRUE(results[0] == results[1]);
    }
}

TEST(ShadowImage, DefaultOptionsCopyTheRectangleAndOnlyWarn) {
    const PixelPlane source = photoPlane<u8>(28, 100, 80);
    // The result already has the source's channels, type and size, so its zero pixels outside the
    // rectangle can be told from copied source pixels.
    PixelPlane result(ChannelSet(28), kTypeU8, QSize(100, 80));
    ShadowState state;
    ZelvoTest::MessageCapture capture;
    ASSERT_TRUE(ShadowImage(IRect(10, 10, 50, 40), source, ShadowOptions(), result, state, nullptr, nullptr, true));
    EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("ShadowImage(): options is a default(null) set\n")});
    EXPECT_FALSE(state.valid);
    // A width of zero shows that the run returned before it built a summed-area table.
    EXPECT_EQ(state.lumSum.width(), 0);
    const std::vector<u8> in = readChannel<u8>(*source.channel(2)), out = readChannel<u8>(*result.channel(2));
    // The index is y * width + x, so this is pixel (20, 20), inside the rectangle.
    EXPECT_EQ(out[20 * 100 + 20], in[20 * 100 + 20]);
    EXPECT_EQ(out[5 * 100 + 5], 0);  // outside the rectangle: the result's own pixels
}

TEST(ShadowImage, ZeroAmountsStretchOnlyAndEqualPairsCorrectGreyWithPairZero) {
    const PixelPlane source = photoPlane<u8>(28, 120, 90);
    ShadowOptions contrastOnly = ShadowOptions::allZero();
    // Any radius other than 30 will do: zero amounts together with radius 30 are the default set,
    // which would only copy.
    contrastOnly.radius = 25;
    {
        PixelPlane result;
        ShadowState state;
        ZelvoTest::MessageCapture capture;
        ASSERT_TRUE(ShadowImage(source.rect(), source, contrastOnly, result, state, nullptr, nullptr, true));
        EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("autocontrast only\n")});
        // Stretching a plain copy of the source between the run's own points must give the same
        // channel, which shows that no tone correction came before the stretch.
        PixelPlane stretched(source);
        do_clip(stretched, stretched.rect(), nullptr, state.bottom, state.top);
        EXPECT_EQ(readChannel<u8>(*result.channel(3)), readChannel<u8>(*stretched.channel(3)));
    }
    {
        // A grey image with pair 0 at 100 % shadow and grey at 0: the grey
        // pixels still change, with pair 0.
        const PixelPlane grey = makePlane<u8>(28, kTypeU8, 64, 64, [](int x, int, ChannelId) { return u8(20 + x); });
        // The loop below gives every pair the same 100/0, which selects the equal-pairs path that
        // the captured message reports.
        ShadowOptions o;
        for (auto& a : o.amounts)
            a = ShadowOptions::Amounts{100, 0};
        PixelPlane result;
        ShadowState state;
        ZelvoTest::MessageCapture capture;
        ASSERT_TRUE(ShadowImage(grey.rect(), grey, o, result, state, nullptr, nullptr, true));
        EXPECT_EQ(capture.messages(), QStringList{QStringLiteral("ShadowImage(): equal params\n")});
        // Pixel 0 starts at 20. Its local mean is below a quarter of full scale, so by the
        // reference formula the shift is 0.4 * 1.0 * 255 = 102, scaled by sqrt(20 / 255), about
        // 0.28. That adds nearly 29 before the stretch.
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
    // Taken between the two runs, to compare with what the second one leaves in the state. The
    // table sums the brightness of the whole image and does not depend on the radius, which only
    // decides the corners read from it for each mean.
    const DataChannel table(state.lumSum), mean(state.avg);
    progress.reset();
    ASSERT_TRUE(ShadowImage(source.rect(), source, equalOptions(5), result, state, &progress, nullptr, true));
    EXPECT_EQ(state.bottom, bottom);
    EXPECT_EQ(state.top, top);
    EXPECT_EQ(state.radius, 5.0f);
    Detail::RectRegion tableDiff, meanDiff;
    state.lumSum.diffTiles(table, tableDiff);
    state.avg.diffTiles(mean, meanDiff);
    // No differing tile in the table means it was kept. The mean must differ, or the new radius
    // had no effect.
    EXPECT_TRUE(tableDiff.isEmpty());
    EXPECT_FALSE(meanDiff.isEmpty());
}

TEST(ShadowImage, IndexedImagesFailWithTheStatisticsText) {
    PixelPlane indexed(ChannelSet(4096), kTypeU8, QSize(16, 16));
    PixelPlane result;
    ShadowState state;
    // Caught by hand instead of with EXPECT_THROW because the text matters: the thread below must
    // hand on the same words.
    try {
        ShadowImage(indexed.rect(), indexed, equalOptions(30), result, state, nullptr, nullptr, true);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected color space in calc_stat");
    }
    EXPECT_FALSE(state.valid);
    // The same failure through the worker thread: the exception has to end as a failed run with an
    // error text, not leave the thread.
    ShadowOptions o = equalOptions(30);
    CalcThread thread;
    thread.setShadow(indexed, &o);
    thread.progress().reset();
    thread.start();
    // An ASSERT, so that the outcome is read only once the thread has finished.
    ASSERT_TRUE(thread.wait(60000));
    EXPECT_FALSE(thread.succeeded());
    EXPECT_EQ(thread.errorText(), QStringLiteral("Unexpected color space in calc_stat"));
}

TEST(ShadowImage, CmykIsCorrectedInALabCopyMadeOnceAndWrittenBack) {
    // Declared before the scope object, so it is destroyed after it and stays alive for as long as
    // it is registered.
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    const PixelPlane source = photoPlane<u8>(480, 90, 70);
    PixelPlane result;
    ShadowState state;
    ASSERT_TRUE(ShadowImage(IRect(0, 0, 40, 30), source, basketOptions(30), result, state, nullptr, nullptr, true));
    EXPECT_EQ(state.labSource.channelMask(kColorChannelsMask).mask(), 3584u);
    // Kept to compare addresses after the second run: the same channel object means that the Lab
    // copy was reused.
    const DataChannel* labL = state.labSource.channel(kChannelL);
    // Mask 480 is channels 5 to 8, so channel 5 is the first of the CMYK channels.
    const std::vector<u8> before = readChannel<u8>(*source.channel(5));
    std::vector<u8> out = readChannel<u8>(*result.channel(5));
    // The test converter maps CMYK to a Lab of zeros and back to zeros.
    EXPECT_EQ(out[10 * 90 + 10], 0);
    EXPECT_NE(before[10 * 90 + 10], 0);
    // Pixel (60, 50) lies outside the first rectangle and still has its source value. The second
    // run covers it, and then it must become 0.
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
    // Pixel (45, 35) lies outside both rectangles, so neither run may change it.
    EXPECT_EQ(out[35 * 90 + 45], before[35 * 90 + 45]);
}

// Without a converter the Lab copy cannot be made: the run answers false
// instead of reporting success over an untouched image, and the state stays
// invalid so a later run with a converter makes the copy.
TEST(ShadowImage, CmykWithoutAConverterFails) {
    ZelvoTest::ScopedProvider none(nullptr);
    const PixelPlane source = photoPlane<u8>(480, 90, 70);
    PixelPlane result;
    ShadowState state;
    EXPECT_FALSE(ShadowImage(IRect(0, 0, 40, 30), source, basketOptions(30), result, state, nullptr, nullptr, true));
    EXPECT_FALSE(state.valid);
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    // Uses the state of the failed run on purpose: nothing left in it may block the retry.
    EXPECT_TRUE(ShadowImage(IRect(0, 0, 40, 30), source, basketOptions(30), result, state, nullptr, nullptr, true));
    EXPECT_TRUE(state.valid);
}

TEST(ShadowImage, FlatAndSinglePixelPlanesStayFiniteWithTheIdentityStretch) {
    ShadowOptions o;
    // Sets a radius above the limit and the same small shadow amount, 10, in every pair, with no
    // light amount.
    ASSERT_TRUE(ShadowCodec::parseOptionsString(o, QStringLiteral("5000;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0;10/0/0")));
    // With tiles of 64 x 64 pixels the larger plane spans 2 x 2 tiles, three of them only partly
    // filled.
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
            // The radius is limited to 992 without regard to the image size, so the window reaches
            // past every edge of both planes.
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
            // By the reference formula the shift before the stretch is at most 0.04 * sqrt(p), so
            // the inputs of about 0.35, 0.46 and 0.4 rise only slightly. A stretch that went wrong
            // on equal points would push them to 0 or 1.
            EXPECT_GT(value, 0.3);
            EXPECT_LT(value, 0.9);
        }
    }
}

// The core limits the radius exactly as the records' normaliser does.
TEST(ShadowImage, RadiiOutsideTheRangeActAsTheNormalisedRecord) {
    const PixelPlane source = photoPlane<u8>(28, 60, 45);
    // The smallest int has no positive counterpart, so a limit that negated it would overflow.
    // kMaxToneRadius tests the end of the range itself.
    for (std::int32_t radius : {-5, 5000, std::numeric_limits<std::int32_t>::min(), kMaxToneRadius}) {
        SCOPED_TRACE(radius);
        const ShadowOptions wild = basketOptions(radius);
        PixelPlane asGiven, asNormalised;
        // Two states, or the second run would reuse the statistics and mean of the first and prove
        // nothing.
        ShadowState s1, s2;
        ASSERT_TRUE(ShadowImage(source.rect(), source, wild, asGiven, s1, nullptr, nullptr, true));
        ASSERT_TRUE(ShadowImage(source.rect(), source, normalised(wild), asNormalised, s2, nullptr, nullptr, true));
        EXPECT_EQ(s1.radius, float(normalised(wild).radius));
        EXPECT_EQ(ZelvoTest::channelValues<u8>(asGiven, 28), ZelvoTest::channelValues<u8>(asNormalised, 28));
    }
}

TEST(ShadowImage, AnEmptyRectangleTouchesNothing) {
    const PixelPlane source = photoPlane<u8>(2, 40, 40);
    // Differs from the source in channels, type and size. Its width staying 3 shows that the run
    // returned, with success, before it prepared the result.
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
    // Cancelled before the start, so the run meets the request at its first check.
    progress.cancel();
    EXPECT_FALSE(ShadowImage(source.rect(), source, basketOptions(30), result, state, &progress, nullptr, true));
    EXPECT_FALSE(state.valid);
    // Clears the cancel request; without this the second run would stop as well.
    progress.reset();
    EXPECT_TRUE(ShadowImage(source.rect(), source, basketOptions(30), result, state, &progress, nullptr, true));
    EXPECT_TRUE(state.valid);
    EXPECT_EQ(state.radius, 30.0f);
}

namespace {

// A stretch of consecutive steps that share one range and one total.
struct Phase {
    double range;
    std::int32_t total;
    std::int32_t counted;  // steps seen in it
};

// The phases of the run's own stage (depth 1), in order.
std::vector<Phase> phasesOf(const std::vector<ZelvoTest::RecordingProgress::Step>& steps) {
    std::vector<Phase> out;
    for (const auto& s : steps) {
        if (s.depth != 1)
            continue;
        // A change of range or total opens a new phase. Two neighbouring phases with the same
        // range and total would be merged into one.
        if (out.empty() || out.back().range != s.range || out.back().total != s.total)
            out.push_back({s.range, s.total, 0});
        ++out.back().counted;
    }
    return out;
}

} // namespace

// First run: statistics, table and mean in 0.7 of the stage, correction and
// stretch in 0.3; a new radius: the mean in 0.3, the rest in 0.7; the same
// radius: the correction alone in the whole stage.
TEST(ShadowImage, ProgressPhasesShareTheStageAsTheRunGoes) {
    const PixelPlane source = photoPlane<u8>(28, 200, 150);  // 4 x 3 tiles, not reduced
    const IRect rect(10, 10, 150, 120);                        // touches 3 x 2 tiles
    ShadowState state;
    PixelPlane result;
    ZelvoTest::RecordingProgress progress;
    struct Run {
        // The state is kept across the rows, so their order matters: the first run builds
        // everything, the second only a new mean, and the third finds all of it ready.
        int radius;
        std::vector<Phase> phases;
    };
    // The correction phase has 12 steps because the rectangle touches 6 tiles, each counted once
    // for the correction and once for the stretch. A counted value of 0 means that the number of
    // steps is not checked.
    const Run runs[] = {
        {30, {{0.7, 12 + 12 + 12 + 3, 0}, {0.3, 12, 12}}},
        {5, {{0.3, 12, 0}, {0.7, 12, 12}}},
        {5, {{1.0, 12, 12}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.radius);
        progress.reset();
        ASSERT_TRUE(ShadowImage(rect, source, basketOptions(run.radius), result, state, &progress, nullptr, true));
        const std::vector<Phase> phases = phasesOf(progress.takeSteps());
        // Must be an ASSERT, because the loop below uses the same index for both lists.
        ASSERT_EQ(phases.size(), run.phases.size());
        for (std::size_t i = 0; i < phases.size(); ++i) {
            EXPECT_NEAR(phases[i].range, run.phases[i].range, 1e-12) << i;
            EXPECT_EQ(phases[i].total, run.phases[i].total) << i;
            // The mean counts per 4096 pixels, the correction and the stretch
            // one step per tile each.
            if (run.phases[i].counted) {
                EXPECT_EQ(phases[i].counted, run.phases[i].counted) << i;
            }
        }
        // Every stage that the run opened must be closed again when it returns.
        EXPECT_EQ(progress.stageDepth(), 0u);
    }
}
