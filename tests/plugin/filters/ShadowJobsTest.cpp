// Mode 3's jobs on the shared preview area: the full result against the core
// itself in every colour space and depth the core takes, a preset chosen in
// the panel, how a stop request ends a visible-area job, a core that fails
// or throws, a GPU failure turned into a rerun, and sets and rows changed
// while jobs run.

#include "plugin/filters/ShadowTestKit.h"

#include "ui/presets/PresetsPanelUI.h"
#include "view/viewport/FastViewport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

using namespace ShadowTest;
using Zelvo::GPU::DRect;
using Zelvo::XmlTools::OptionSet;
namespace F = Zelvo::Document::Filters;

// Runs the jobs of the shadow filter on a connected harness and checks both the pixels and the
// records of which options each tile and the whole image were computed with. Tone brings the
// filter to a settled start; the tests then set options, start jobs through the panel's handlers
// or call the job runners directly, and compare with toneOn, the core run on the same input. Hooks
// on the core calls stop, fail or slow the jobs, and a job that did not finish must leave no
// record behind.
constexpr int kSide = F::JobTileGrid::kSide;

// A connected tone filter with its panel, the first jobs done.
struct Tone {
    // The order matters: the widget exists before the filter is attached, the jobs this starts are
    // allowed to settle, and only then are the recorded calls and the counter cleared, so a test
    // counts nothing but its own jobs.
    explicit Tone(const PixelPlane& plane) : h(plane) {
        h.filter->GetOptionsWidget();
        h.attach();
        EXPECT_TRUE(h.settleTimers());
        h.filter->forget();
        h.filter->calls = 0;
    }
    HookedShadow& f() { return *h.filter; }
    // A copy of the level the jobs read, so references are computed from the filter's own input
    // and not from the plane handed to the constructor.
    PixelPlane input() { return PixelPlane(f().sourcePyramid().level(0)); }
    void load(const char* record) { EXPECT_TRUE(f().setParam(2, QVariantList{QString::fromLatin1(record)})); }
    ShadowHarness h;
};

// ---------------------------------------------------------------- results

TEST(ShadowJobs, TheFullResultIsTheCoreOnTheWholeImage) {
    using ZelvoTest::PhotoModel;
    struct Case {
        PhotoModel model;
        ChannelType type;
    };
    const Case cases[] = {
        {PhotoModel::Gray, kTypeU8}, {PhotoModel::Gray, kTypeU16}, {PhotoModel::RGB, kTypeU8},
        {PhotoModel::RGB, kTypeU16}, {PhotoModel::Lab, kTypeU8},   {PhotoModel::Lab, kTypeU16},
    };
    // One pair for every colour, and a pair per set.
    const char* const records[] = {
        "30;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0",
        "25;40/10/0;40/10/0;80/0/1;80/0/1;80/0/1;0/60/2;0/60/2",
    };
    for (const Case& c : cases) {
        for (const char* r : records) {
            SCOPED_TRACE(std::string(ZelvoTest::photoModelName(c.model)) + " " + std::to_string(c.type) + " " + r);
            // A new filter for each of the twelve combinations, so no tile can be left over from
            // another record.
            Tone t(photoOf(c.model, c.type, false, 150, 120));
            t.load(r);
            t.f().OnCalcResult();
            ASSERT_TRUE(t.h.settleTimers());
            ASSERT_TRUE(t.f().resultComplete());
            // The options must come back as the same text they were set from, both directly and
            // through the parameter.
            EXPECT_EQ(text(t.f().options()), r);
            EXPECT_EQ(t.f().getParam(2).toList(), QVariantList{QString::fromLatin1(r)});
            EXPECT_TRUE(sameChannels(t.f().resultPlane(), toneOn(t.input(), record(r), IRect(0, 0, 150, 120))));
            // The records say so: every tile and the whole image.
            EXPECT_EQ(text(t.f().imageOptions()), r);
            for (const ShadowOptions& o : t.f().tileOptions())
                EXPECT_EQ(text(o), r);
        }
    }
}

TEST(ShadowJobs, APresetChosenInThePanelGivesItsRecordsPixels) {
    Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU16, false, 160, 110));
    t.f().loadPresets();
    const QList<OptionSet> list = t.f().presets();
    int index = -1;
    // Presets are found by name, as their position in the list is not fixed here; without a match
    // index stays -1 and the test ends.
    for (int i = 0; i < list.size(); ++i)
        if (list[i].name == QLatin1String("ZELVO Intensify Blue"))
            index = i;
    ASSERT_GE(index, 0);
    ShadowOptions wanted;
    ShadowCodec::optionsFromPreset(list[index], wanted);
    // A preset equal to the default options would let the rest pass without having been applied.
    ASSERT_NE(wanted, ShadowOptions());
    t.f().OnComboPresetsChanged(index);
    ASSERT_TRUE(t.h.settleTimers());
    EXPECT_EQ(text(t.f().options()), text(wanted));
    t.f().OnCalcResult();
    ASSERT_TRUE(t.h.settleTimers());
    EXPECT_TRUE(sameChannels(t.f().resultPlane(), toneOn(t.input(), wanted, IRect(0, 0, 160, 110))));
}

// ---------------------------------------------------------------- stopping

TEST(ShadowJobs, ATileWhoseRunEndsStoppedStaysStale) {
    // A 3 x 2 grid; the span of (0, 0, 300, 150) is tiles 0 and 1.
    for (bool firstDone : {false, true}) {
        SCOPED_TRACE(firstDone ? "tile 0 computed before, tile 1 stopped" : "tile 0 stopped");
        Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 450, 300));
        const ShadowOptions options = record("20;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0");
        t.f().setCurrent(options);
        if (firstDone) {
            // This rectangle covers tile 0 alone, so tile 1 is still to be computed by the run
            // that gets stopped.
            ASSERT_TRUE(t.f().visible(IRect(0, 0, 150, 150)));
        }
        // Drops the call made for tile 0, so that the count of one below refers to the stopped job
        // only.
        t.f().forget();
        t.f().cancelAfter = 1;
        EXPECT_FALSE(t.f().visible(IRect(0, 0, 300, 150)));
        // One run, the one the stop ended: the loop went no further.
        ASSERT_EQ(t.f().recorded().size(), 1u);
        // With tile 0 done the loop skips it and its one run is tile 1, (150, 0, 300, 150);
        // otherwise it is tile 0, (0, 0, 150, 150).
        EXPECT_EQ(t.f().recorded()[0].rect, IRect(firstDone ? kSide : 0, 0, firstDone ? 2 * kSide : kSide, kSide));
        const std::vector<ShadowOptions> tiles = t.f().tileOptions();
        ASSERT_EQ(tiles.size(), 6u);
        // Tile 0 carries the options exactly when it was finished beforehand; the stopped job must
        // not add it.
        EXPECT_EQ(tiles[0] == options, firstDone);
        EXPECT_EQ(tiles[1], ShadowOptions::allZero()) << "the stopped tile is not recorded";
        EXPECT_TRUE(t.f().changedRegion().isEmpty());
        EXPECT_EQ(t.f().imageOptions(), ShadowOptions::allZero());
    }
}

TEST(ShadowJobs, AStoppedWholeImageRunMarksNothingAndKeepsTheImageRecord) {
    Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 300, 220));
    const ShadowOptions first = record("20;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0;30/30/0");
    const ShadowOptions second = record("40;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0");
    t.f().setCurrent(first);
    // Completes the image once, so that the image and all its tiles are recorded with the first
    // options.
    ASSERT_TRUE(t.f().full());
    ASSERT_EQ(t.f().imageOptions(), first);
    t.f().setCurrent(second);
    t.f().cancelAfter = 1;
    // The rectangle is the whole 300 x 220 image, and the stop arrives during its first core call.
    EXPECT_FALSE(t.f().visible(IRect(0, 0, 300, 220)));
    EXPECT_EQ(t.f().imageOptions(), first);
    for (const ShadowOptions& o : t.f().tileOptions())
        EXPECT_EQ(o, first);
    EXPECT_TRUE(t.f().changedRegion().isEmpty());
}

TEST(ShadowJobs, AThrowingOrFailingCoreEndsTheJobShowingNothing) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 120, 90));
        t.f().failThrows = throws;
        // Only the next core call fails, either by returning false or, with failThrows, by
        // throwing; both must end the same way.
        t.f().failCalls = 1;
        t.f().OnCalcResult();
        ASSERT_TRUE(t.h.settleTimers());
        EXPECT_FALSE(t.f().resultComplete());
        EXPECT_EQ(t.h.window.GetSplitTabbedIndex(), 1);
        EXPECT_TRUE(t.f().changedRegion().isEmpty());
        EXPECT_EQ(t.f().imageOptions(), ShadowOptions::allZero());
    }
}

TEST(ShadowJobs, AGpuFailureRunsTheSameJobAgainToTheCoresResult) {
    Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU16, false, 140, 100));
    t.load("30;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0;20/10/0");
    t.f().forget();
    // Makes the failure raise the GPU retry flag, which is what separates it from the plain
    // failure that ends a job.
    t.f().failRetries = true;
    t.f().failCalls = 1;
    t.f().OnCalcResult();
    ASSERT_TRUE(t.h.settleTimers());
    // Settled a second time for the rerun that the failed job asks for.
    ASSERT_TRUE(t.h.settleTimers());
    const std::vector<HookedShadow::Call> calls = t.f().recorded();
    // The failed call and one rerun, no more: failCalls was 1, so the second call goes through to
    // the core.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].ok);
    EXPECT_TRUE(calls[1].ok);
    EXPECT_EQ(calls[1].rect, IRect(0, 0, 140, 100));
    EXPECT_TRUE(t.f().resultComplete());
    EXPECT_TRUE(sameChannels(t.f().resultPlane(), toneOn(t.input(), t.f().options(), IRect(0, 0, 140, 100))));
}

// ---------------------------------------------------------------- concurrency

TEST(ShadowConcurrency, SetsAndRowsChangedWhileJobsRun) {
    Tone t(photoOf(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 420, 300));
    HookedShadow& f = t.f();
    t.h.window.SetSplitMode(2, 0);
    ASSERT_TRUE(t.h.settleTimers());
    const PixelPlane input = t.input();
    // Slows the core calls so that the changes below arrive while jobs are still running.
    f.holdMs = 2;
    const int amounts[] = {10, 60, 25, 90, 40};
    for (int i = 0; i < 5; ++i) {
        // The view moves 40 pixels to the right at each step, from 0..250 to 160..410 in an image
        // 420 wide, so successive jobs overlap and reach new tiles.
        showImageRect(t.h.window, DRect(i * 40, 0, i * 40 + 250, 300));
        f.form()->ap_AmountShadow->setIntValue(amounts[i]);
        f.OnFilterValueChanged();
        if (i == 2)
            dropColour(f.colorSet(0), f.colorSet(1), 4);  // blue into set 1
        if (i == 3)
            f.selectColorBasket(f.colorSet(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(t.h.settleTimers());
    f.holdMs = 0;
    // Every recorded tile equals the core with the options of its job.
    const F::JobTileGrid grid = f.tileGrid();
    const std::vector<ShadowOptions> records = f.tileOptions();
    int checked = 0;
    for (int ty = 0; ty < grid.rows(); ++ty)
        for (int tx = 0; tx < grid.columns(); ++tx) {
            // Tiles may come from different jobs, so each is compared with the core run on its own
            // recorded options. The records lie row by row: in this grid of 3 columns, tile (1, 1)
            // is record 4. An all-zero record marks a tile that no job has finished, and it is
            // skipped.
            const ShadowOptions r = records[std::size_t(ty * grid.columns() + tx)];
            if (r == ShadowOptions::allZero())
                continue;
            const IRect tile = grid.tileRect(tx, ty);
            EXPECT_TRUE(sameIn(f.resultPlane(), toneOn(input, r, tile), tile)) << tx << "," << ty;
            ++checked;
        }
    // Without this the test would pass even if every tile had been skipped.
    EXPECT_GT(checked, 0);
}

} // namespace
