// Mode 2 in the image window: the prepress filter on the shared preview
// area and jobs (the job tiles and their records, the view hooks, the job
// ends, the runners against the core itself), its rows and parameter
// bridge, its settings and presets, and control changes against running
// visible-area jobs.

#include "plugin/filters/FastVexlorTestKit.h"

#include "ui_FastVxl.h"

#include "filters/records/OptionValues.h"

#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/ZelvoParam.h"
#include "view/viewport/FastViewport.h"

#include "ui/widgets/SettingsContextKit.h"
#include "support/TranslationFiles.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace VexlorTest;
using Zelvo::GPU::DRect;
using Zelvo::XmlTools::OptionSet;
namespace OC = Zelvo::Document::Filters::OptionCodes;

constexpr int kSide = Zelvo::Document::Filters::JobTileGrid::kSide;

// A harness whose filter computes nothing (the fake core) unless asked.
struct Prepress {
    explicit Prepress(int width = 500, int height = 400, bool fakeCore = true) : h(photo(width, height)) {
        h.filter->fake = fakeCore;
        h.filter->GetOptionsWidget();
        h.attach();
        EXPECT_TRUE(h.settleTimers());
        h.filter->forget();
        h.filter->calls = 0;
    }
    HookedFastVexlor& f() { return *h.filter; }
    Zelvo::GPU::FastViewport& master() { return *h.window.GetMasterViewport(); }
    // The visible rectangle of the master viewport, then a visible-area job.
    void view(const DRect& visible) {
        showImageRect(h.window, visible);
        f().OnViewAreaChanged();
        EXPECT_TRUE(h.settleTimers());
    }
    // Side by side: the window lays its viewports out again and the filter
    // asks for the area shown; the view goes back to the rectangle before
    // that job runs. Whether the timers settled.
    bool sideBySide(const DRect& shown) {
        h.window.SetSplitMode(3, 0);
        showImageRect(h.window, shown);
        return h.settleTimers();
    }
    void setRows(int radius, int amount, int dark, int light) {
        const int values[4] = {radius, amount, dark, light};
        for (int i = 0; i < 4; ++i)
            move(*f().row(i), values[i]);
    }
    // A row moved as by the user: its valueChanged follows.
    static void move(ZelvoParam& row, int value) {
        if (row.value() == value)
            return;
        row.setIntValue(value);
        row.calculateNowSignal();
    }
    PrepressHarness h;
};

// ---------------------------------------------------------------- rows and bridge

TEST(FastVexlorRows, RowsMapOntoTheRecordAndBack) {
    Prepress p(64, 48);
    struct Case {
        int row;
        int minimum, maximum;
        float atMinimum, atMaximum;
    };
    const Case cases[] = {
        {0, 1, 100, 0.3f, 30.0f},
        {1, 0, 100, 0.0f, 3.0f},
        {2, -50, 100, -0.07f, 0.14f},
        {3, -50, 100, -0.07f, 0.14f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        ZelvoParam* row = p.f().row(c.row);
        ASSERT_NE(row, nullptr);
        row->setIntValue(c.minimum - 5);
        EXPECT_EQ(row->value(), c.minimum);
        p.f().readControls();
        EXPECT_NEAR(p.f().options().*FastVexlor::kRows[c.row].field, c.atMinimum, 1e-6f);
        row->setIntValue(c.maximum + 5);
        EXPECT_EQ(row->value(), c.maximum);
        p.f().readControls();
        EXPECT_NEAR(p.f().options().*FastVexlor::kRows[c.row].field, c.atMaximum, 1e-6f);
    }
    // The default record shows as the table's defaults.
    p.f().optionsToControls(FastVxlParams());
    EXPECT_EQ(p.f().row(0)->value(), 12);
    EXPECT_EQ(p.f().row(1)->value(), 25);
    EXPECT_EQ(p.f().row(2)->value(), 25);
    EXPECT_EQ(p.f().row(3)->value(), 20);
}

TEST(FastVexlorRows, ParameterBridgeTakesOnlyWhatItCanUse) {
    Prepress p(640, 480);
    EXPECT_EQ(p.f().getParam(2).toList(), QVariantList{QStringLiteral("0;0;0;0")});

    PresetsPanelUI* panel = p.f().form()->presetsPanel;
    panel->setModifiedFlag(false);
    ASSERT_TRUE(p.f().setParam(2, QVariantList{QStringLiteral("1.2;0.57;0.0588;-0.0042")}));
    EXPECT_EQ(p.f().row(0)->value(), 4);
    EXPECT_EQ(p.f().row(1)->value(), 19);
    EXPECT_EQ(p.f().row(2)->value(), 42);
    EXPECT_EQ(p.f().row(3)->value(), -3);
    EXPECT_TRUE(panel->isModified());

    // Refused, nothing changed.
    struct Refused {
        int id;
        QVariant value;
    };
    const Refused refused[] = {
        {2, QVariant(QVariantList())}, {2, QVariant(QStringLiteral("1;2;3;4"))}, {1, QVariant(QStringLiteral("300"))},
        {1, QVariant()},               {3, QVariant(true)},                      {5, QVariant(1)},
        {6, QVariant(1)},              {7, QVariant(1)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.id);
        EXPECT_FALSE(p.f().setParam(r.id, r.value));
    }
    EXPECT_EQ(p.f().row(0)->value(), 4);
    EXPECT_EQ(p.f().getParam(1).toInt(), 300);

    // A new preview size re-places the rectangle around its centre.
    const IRect before = p.f().previewRect();
    ASSERT_TRUE(p.f().setParam(1, 400));
    EXPECT_EQ(p.f().getParam(1).toInt(), 400);
    const IRect after = p.f().previewTool().GetEffectRect();
    EXPECT_EQ(after.width(), 400);
    EXPECT_EQ(after.height(), 400);
    EXPECT_EQ((after.left + after.right) / 2, (before.left + before.right) / 2);
    EXPECT_EQ(p.f().previewRect(), after);

    EXPECT_TRUE(p.f().setParam(4, false));
    EXPECT_TRUE(p.f().getParam(4).toBool());
    EXPECT_FALSE(p.f().getParam(9).isValid());
}

TEST(FastVexlorRows, PreviewSizeAboveTheImageClampsToIt) {
    Prepress p(250, 150);
    ASSERT_TRUE(p.f().setParam(1, 500));
    const IRect r = p.f().previewTool().GetEffectRect();
    EXPECT_EQ(r, IRect(0, 0, 250, 150));
}

// ---------------------------------------------------------------- job tiles

TEST(FastVexlorTiles, TheVisibleSpanRunsOnlyItsStaleTiles) {
    Prepress p(500, 400);  // 3 x 3 tiles
    HookedFastVexlor& f = p.f();
    const std::vector<FastVxlParams> zero = f.tileRecords();
    ASSERT_EQ(zero.size(), 9u);

    // Inside one tile column and row: that tile alone.
    ASSERT_TRUE(f.visible(IRect(200, 10, 250, 60)));
    std::vector<HookedFastVexlor::Call> calls = f.recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, IRect(kSide, 0, 2 * kSide, kSide));
    EXPECT_EQ(f.changedRegion().members(), std::vector<IRect>{IRect(kSide, 0, 2 * kSide, kSide)});

    // A wider span runs the stale ones only, clipped to the image.
    f.forget();
    ASSERT_TRUE(f.visible(IRect(150, 0, 500, 150)));
    calls = f.recorded();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rect, IRect(0, 0, kSide, kSide));
    EXPECT_EQ(calls[1].rect, IRect(2 * kSide, 0, 500, kSide));

    // Every tile of the span current: nothing runs, nothing changes.
    f.forget();
    ASSERT_TRUE(f.visible(IRect(0, 0, 500, 150)));
    EXPECT_TRUE(f.recorded().empty());
    EXPECT_TRUE(f.changedRegion().isEmpty());
}

TEST(FastVexlorTiles, ControlsChangedAndBackComputeNothingNew) {
    Prepress p(500, 400);
    HookedFastVexlor& f = p.f();
    showImageRect(p.h.window, DRect(0, 0, 300, 300));
    ASSERT_TRUE(p.sideBySide(DRect(0, 0, 300, 300)));
    const int first = f.calls.load();
    EXPECT_EQ(first, 4);
    // Changed and back before a job takes the change up.
    f.gateClosed = true;
    p.setRows(40, 25, 25, 20);
    p.setRows(12, 25, 25, 20);
    f.gateClosed = false;
    f.OnViewAreaChanged();
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(f.calls.load(), first);
    // Changed for good: the span again.
    p.setRows(40, 25, 25, 20);
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(f.calls.load(), 2 * first);
    EXPECT_FALSE(f.resultComplete());
}

// The area of a running visible-area job asked for again (as the window's
// deferred update does after a split change) lets that job finish: each
// tile is computed once. New options in between still stop it.
TEST(FastVexlorTiles, TheAreaAskedForAgainWhileItsJobRunsIsComputedOnce) {
    Prepress p(500, 400);
    HookedFastVexlor& f = p.f();
    showImageRect(p.h.window, DRect(0, 0, 300, 300));
    ASSERT_TRUE(p.sideBySide(DRect(0, 0, 300, 300)));
    const std::vector<HookedFastVexlor::Call> span = f.recorded();
    ASSERT_EQ(span.size(), 4u);

    // Each tile held for a while; the job is in its tiles (one after the
    // other or side by side, as the pool runs them) when asked again.
    f.forget();
    f.holdMs = 40;
    const int before = f.calls.load();
    p.setRows(40, 25, 25, 20);
    ASSERT_TRUE(TestSupport::eventually([&] { return f.calls.load() > before; }));
    f.OnViewAreaChanged();
    ASSERT_TRUE(p.h.settleTimers());
    std::vector<HookedFastVexlor::Call> calls = f.recorded();
    ASSERT_EQ(calls.size(), 4u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].rect, span[i].rect) << i;
        EXPECT_TRUE(calls[i].ok) << i;
    }

    // Moved again while its tiles are held: those tiles are given up and
    // the span runs again, each tile once, with the new options.
    f.forget();
    const int again = f.calls.load();
    p.setRows(60, 25, 25, 20);
    ASSERT_TRUE(TestSupport::eventually([&] { return f.calls.load() > again; }));
    p.setRows(70, 25, 25, 20);
    ASSERT_TRUE(p.h.settleTimers());
    f.holdMs = 0;
    calls = f.recorded();
    // A held tile either is given up or, when it was done before the move,
    // stands with the options of its own time; the current options reach
    // every tile of the span once.
    std::size_t givenUp = 0;
    std::vector<Zelvo::IRect> current;
    for (const HookedFastVexlor::Call& c : calls) {
        if (!c.ok)
            ++givenUp;
        else if (!f.optionsDiffer(c.options, f.options()))
            current.push_back(c.rect);
    }
    EXPECT_GE(givenUp, 1u) << "the held tiles were left to finish with old options";
    EXPECT_EQ(current.size(), span.size());
    for (const HookedFastVexlor::Call& c : span)
        EXPECT_EQ(std::count(current.begin(), current.end(), c.rect), 1) << "each tile of the span once";
}

TEST(FastVexlorTiles, TheWholeImageRecordFollowsTheTiles) {
    Prepress p(500, 400);
    HookedFastVexlor& f = p.f();
    const FastVxlParams current = f.options();
    const FastVxlParams other = record(9.0f, 1.0f, 0.0f, 0.0f);

    // Stale tiles left and the record differed: zeroed.
    f.setWhole(other);
    ASSERT_TRUE(f.visible(IRect(0, 0, 100, 100)));
    EXPECT_FALSE(f.optionsDiffer(f.wholeRecord(), f.zeroRecord()));
    // Stale tiles left and the record equal: kept.
    f.setWhole(current);
    ASSERT_TRUE(f.visible(IRect(0, 200, 100, 300)));
    EXPECT_FALSE(f.optionsDiffer(f.wholeRecord(), current));
    // Every tile current: the options.
    f.setWhole(other);
    ASSERT_TRUE(f.visible(IRect(0, 0, 499, 399)));
    EXPECT_FALSE(f.optionsDiffer(f.wholeRecord(), current));

    // The whole image at once: one core call, the stale tiles marked.
    f.setCurrent(other);
    f.forget();
    ASSERT_TRUE(f.visible(IRect(0, 0, 500, 400)));
    ASSERT_EQ(f.recorded().size(), 1u);
    EXPECT_EQ(f.changedRegion().bounds(), IRect(0, 0, 500, 400));
    for (const FastVxlParams& r : f.tileRecords())
        EXPECT_FALSE(f.optionsDiffer(r, other));
    EXPECT_FALSE(f.optionsDiffer(f.wholeRecord(), other));
}

TEST(FastVexlorTiles, AFailedTileEndsTheJobAndKeepsTheFinishedOnes) {
    Prepress p(500, 400);
    HookedFastVexlor& f = p.f();
    // The first tile computed, then the next stale one fails.
    ASSERT_TRUE(f.visible(IRect(0, 0, 100, 100)));
    f.failCalls = 1;
    EXPECT_FALSE(f.visible(IRect(0, 0, 300, 100)));
    const std::vector<FastVxlParams> records = f.tileRecords();
    EXPECT_FALSE(f.optionsDiffer(records[0], f.options()));
    EXPECT_TRUE(f.optionsDiffer(records[1], f.options()));
}

// ---------------------------------------------------------------- views

TEST(FastVexlorViews, SideBySideAndDeferredUpdatesAskForTheVisibleArea) {
    Prepress p(500, 400);
    showImageRect(p.h.window, DRect(0, 0, 100, 100));
    ASSERT_TRUE(p.sideBySide(DRect(0, 0, 100, 100)));
    EXPECT_EQ(p.f().calls.load(), 1);
    EXPECT_EQ(p.f().viewRect(), IRect(0, 0, 100, 100));

    // At zoom 5 the view's edges fall inside pixels.
    showImageRect(p.h.window, DRect(250.4, 0, 350.6, 100), 5);
    p.f().OnDeferredViewUpdate();
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.f().viewRect(), IRect(250, 0, 351, 100));
    EXPECT_EQ(p.f().calls.load(), 2);

    // Not during a full job.
    p.f().holdMs = 300;
    const int before = p.f().calls.load() + 1;
    p.f().OnCalcResult();
    ASSERT_TRUE(TestSupport::eventually([&] { return p.f().calls.load() == before; }));
    p.f().OnDeferredViewUpdate();
    ASSERT_TRUE(p.h.settleTimers());
    p.f().holdMs = 0;
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.f().calls.load(), before);
    EXPECT_EQ(p.f().jobKind(), 0u);
}

TEST(FastVexlorViews, TheAfterTabAsksForAResultWhenTheOptionsMoved) {
    Prepress p(300, 200);
    ASSERT_EQ(p.h.window.GetSplitMode(), 1);
    p.f().forget();
    // Complete nothing; the current options differ from the zero result.
    p.h.window.SetSplitTabbedIndex(0, true);
    ASSERT_TRUE(p.h.settleTimers());
    const std::vector<HookedFastVexlor::Call> calls = p.f().recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, IRect(0, 0, 300, 200));
    EXPECT_TRUE(p.f().resultComplete());
    // Now complete: back to "After" asks for nothing.
    p.h.window.SetSplitTabbedIndex(1, true);
    p.h.window.SetSplitTabbedIndex(0, true);
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.f().recorded().size(), 1u);
}

TEST(FastVexlorViews, DetachingRestoresTheWindow) {
    PrepressHarness h(photo(200, 150));
    h.filter->fake = true;
    h.window.SetTabSwitchOnPress(true);
    h.attach();
    ASSERT_TRUE(h.settleTimers());
    EXPECT_EQ(h.window.GetSplitMode(), 1);
    EXPECT_EQ(h.window.GetSplitTabbedIndex(), 1);
    EXPECT_FALSE(h.window.IsTabSwitchOnPress());
    EXPECT_TRUE(h.window.GetSlaveViewport()->IsConnected(&h.filter->sourcePyramid()));
    EXPECT_TRUE(h.window.GetMasterViewport()->IsConnected(&h.filter->displayPyramid()));
    h.ws.SetFilter(WorkSpaceFilter::ptr_t());
    EXPECT_EQ(h.window.GetSplitMode(), 0);
    EXPECT_TRUE(h.window.IsTabSwitchOnPress());
    EXPECT_EQ(h.window.GetTool(), nullptr);
    EXPECT_FALSE(h.window.GetMasterViewport()->IsConnected(&h.filter->displayPyramid()));
}

// ---------------------------------------------------------------- ends

TEST(FastVexlorEnds, AFullResultShowsAfterAndACancelledOneBefore) {
    Prepress p(300, 200);
    p.f().OnCalcResult();
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.h.window.GetSplitTabbedIndex(), 0);
    EXPECT_TRUE(p.f().resultComplete());
    EXPECT_EQ(p.h.window.GetTool(), &p.f().previewTool());
    EXPECT_EQ(p.f().getParam(2).toList(), QVariantList{FastVexlor::optionsString(p.f().options())});

    // The bar's "Cancel" stops the next one: -3, "Before", still complete.
    p.setRows(50, 25, 25, 20);
    ASSERT_TRUE(p.h.settleTimers());
    p.f().holdMs = 5000;
    const int started = p.f().calls.load() + 1;
    p.f().OnCalcResult();
    ASSERT_TRUE(TestSupport::eventually([&] { return p.f().calls.load() == started; }));
    ASSERT_NE(p.f().progressBar(), nullptr);
    const bool completeBefore = p.f().resultComplete();
    emit p.f().progressBar()->Canceled();
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.h.window.GetSplitTabbedIndex(), 1);
    EXPECT_EQ(p.f().resultComplete(), completeBefore);
    EXPECT_TRUE(p.f().IsActive());
}

TEST(FastVexlorEnds, TheMovedRectangleIsStoredExclusive) {
    Prepress p(300, 200);
    emit p.f().previewTool().effectRectChanged(QRect(10, 10, 100, 100));
    EXPECT_EQ(p.f().previewRect(), IRect(10, 10, 110, 110));
    ASSERT_TRUE(p.h.settleTimers());
    const std::vector<HookedFastVexlor::Call> calls = p.f().recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, IRect(10, 10, 110, 110));
}

TEST(FastVexlorEnds, AThrowingOrFailingCoreEndsTheJobShowingNothing) {
    for (bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        Prepress p(300, 200);
        p.f().failThrows = throws;
        p.f().failCalls = 1;
        p.f().OnCalcResult();
        ASSERT_TRUE(p.h.settleTimers());
        EXPECT_FALSE(p.f().resultComplete());
        EXPECT_EQ(p.h.window.GetSplitTabbedIndex(), 1);
        EXPECT_TRUE(p.f().changedRegion().isEmpty());
        EXPECT_EQ(p.h.ws.busyStack().end(),
                  std::find(p.h.ws.busyStack().begin(), p.h.ws.busyStack().end(), 10u));
    }
}

TEST(FastVexlorEnds, AGpuFailureRepostsTheSameKindOfJob) {
    struct Case {
        const char* name;
        bool full;
    };
    for (const Case& c : {Case{"preview", false}, Case{"full", true}}) {
        SCOPED_TRACE(c.name);
        Prepress p(300, 200);
        p.f().failRetries = true;
        p.f().failCalls = 1;
        if (c.full)
            p.f().OnCalcResult();
        else
            p.f().OnCalcPreview();
        ASSERT_TRUE(p.h.settleTimers());
        ASSERT_TRUE(p.h.settleTimers());
        const std::vector<HookedFastVexlor::Call> calls = p.f().recorded();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_FALSE(calls[0].ok);
        EXPECT_TRUE(calls[1].ok);
        EXPECT_EQ(calls[1].rect, calls[0].rect);
        EXPECT_EQ(p.f().resultComplete(), c.full);
    }
}

// ---------------------------------------------------------------- the core itself

TEST(FastVexlorCore, JobsEqualTheCoreBitForBit) {
    using ZelvoTest::PhotoModel;
    struct Case {
        PhotoModel model;
        ChannelType type;
        bool alpha;
    };
    const Case cases[] = {
        {PhotoModel::RGB, kTypeU8, false},
        {PhotoModel::RGB, kTypeU16, false},
        {PhotoModel::RGB, kTypeU8, true},
        {PhotoModel::Lab, kTypeU16, false},
    };
    for (const Case& c : cases) {
        const PixelPlane source = photoOf(c.model, c.type, c.alpha, 230, 210);
        SCOPED_TRACE(std::string(ZelvoTest::photoModelName(c.model)) + " " + std::to_string(c.type));
        PrepressHarness h(source);
        h.filter->GetOptionsWidget();
        h.attach();
        ASSERT_TRUE(h.settleTimers());
        const FastVxlParams options = h.filter->options();
        const PixelPlane input(h.filter->sourcePyramid().level(0));

        // The preview plane: the core on the preview rectangle.
        const IRect previewRect = h.filter->previewRect();
        EXPECT_EQ(previewRect, IRect(0, 0, 230, 210));
        EXPECT_TRUE(sameChannels(h.filter->previewPlane(), cut(prepressOn(input, options, previewRect), previewRect)));

        // A visible-area job over the whole image: level 0 of the display
        // pyramid is the result plane.
        showImageRect(h.window, DRect(0, 0, 230, 210));
        h.filter->OnViewAreaChanged();
        ASSERT_TRUE(h.settleTimers());
        EXPECT_TRUE(sameChannels(PixelPlane(h.filter->displayPyramid().level(0)), h.filter->resultPlane()));

        // The full result: the core on the whole image.
        const int rows[4] = {1, 60, 50, -20};
        for (int i = 0; i < 4; ++i)
            h.filter->row(i)->setIntValue(rows[i]);
        ASSERT_TRUE(h.settleTimers());
        h.filter->OnCalcResult();
        ASSERT_TRUE(h.settleTimers());
        EXPECT_TRUE(sameChannels(h.filter->resultPlane(),
                                 prepressOn(input, h.filter->options(), IRect(0, 0, 230, 210))));
    }
}

// ---------------------------------------------------------------- settings and presets

TEST(FastVexlorSettings, AFullWriteReplacesTheSubgroupAndAScreenReadKeepsTheRows) {
    Prepress p(64, 48);
    Zelvo::SettingsGroupRW base(p.h.settings.settings(), QStringLiteral("Test"));
    {
        Zelvo::SettingsGroupRW sub(base, QStringLiteral("FastVexlor"));
        sub.setValue(QStringLiteral("Stale"), 1);
    }
    p.setRows(4, 19, 42, -3);
    ASSERT_TRUE(p.f().setParam(1, 450));
    p.f().SaveSettings(base, false);
    {
        const Zelvo::SettingsGroupRO sub(base, QStringLiteral("FastVexlor"));
        EXPECT_FALSE(sub.contains(QStringLiteral("Stale")));
        EXPECT_EQ(sub.value(QStringLiteral("Filter/FastVxlOptions"), QString()).toString(),
                  FastVexlor::optionsString(p.f().options()));
        EXPECT_EQ(sub.value(QStringLiteral("Option/PreviewSize"), 0).toInt(), 450);
    }
    // Read back into a fresh filter.
    Prepress q(64, 48);
    Zelvo::SettingsGroupRO& readBase = base;
    q.f().LoadSettings(readBase, false);
    EXPECT_EQ(q.f().row(0)->value(), 4);
    EXPECT_EQ(q.f().row(3)->value(), -3);
    EXPECT_EQ(q.f().previewSize(), 450);

    // The screen preset: the options follow, the rows stay.
    {
        Zelvo::SettingsGroupRW sub(base, QStringLiteral("FastVexlor"));
        OptionSet set(QStringLiteral("Mine"), QStringLiteral("1.1"));
        set.setIntValue(OC::kRadius, 50);
        QString text;
        set.toParamString(text);
        sub.setValue(QStringLiteral("userScreenPreset"), text);
    }
    q.f().LoadSettings(readBase, true);
    EXPECT_NEAR(q.f().options().radius, 15.0f, 1e-5f);
    EXPECT_NEAR(q.f().options().amount, 0.75f, 1e-5f);
    EXPECT_EQ(q.f().row(0)->value(), 4);
}

TEST(FastVexlorPresets, BuiltInPresetsAndTheirSwitch) {
    Prepress p(300, 200);
    p.f().loadPresets();
    const QStringList names = p.f().getParam(5).toStringList();
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(0, 4), (QStringList{QStringLiteral("ZELVO Default"), QStringLiteral("ZELVO Natural"),
                                            QStringLiteral("ZELVO Impressive"), QStringLiteral("ZELVO Brighten")}));
    // Split mode 1: the preview.
    p.f().forget();
    p.f().OnComboPresetsChanged(1);
    ASSERT_TRUE(p.h.settleTimers());
    EXPECT_EQ(p.f().row(0)->value(), 4);
    EXPECT_EQ(p.f().row(3)->value(), -3);
    std::vector<HookedFastVexlor::Call> calls = p.f().recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, p.f().previewRect());
    EXPECT_EQ(p.f().getParam(6).toInt(), 1);
    // Side by side: the visible area.
    showImageRect(p.h.window, DRect(0, 0, 100, 100));
    ASSERT_TRUE(p.sideBySide(DRect(0, 0, 100, 100)));
    p.f().forget();
    p.f().OnComboPresetsChanged(2);
    ASSERT_TRUE(p.h.settleTimers());
    calls = p.f().recorded();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rect, IRect(0, 0, kSide, kSide));
}

// ---------------------------------------------------------------- texts

TEST(FastVexlorTexts, FormRowsAndToolsExistInNineLanguages) {
    using Text = TestSupport::FormText;  // context, source
    QString error;
    std::vector<Text> texts =
        TestSupport::readFormTexts(QStringLiteral(ZELVO_FILTER_FORMS_DIR "/FastVxl.ui"), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_GE(texts.size(), 6u);
    for (const FastVexlor::Row& row : FastVexlor::kRows)
        texts.emplace_back(QStringLiteral("FastVxl"), QLatin1String(row.label));
    texts.emplace_back(QStringLiteral("FastVxl"), QStringLiteral("Preview window size (pixels)"));
    texts.emplace_back(QStringLiteral("FastVxlTools"), QStringLiteral("Preview"));
    texts.emplace_back(QStringLiteral("FastVxlTools"), QStringLiteral("btnPreview_HINT"));
    texts.emplace_back(QStringLiteral("UndoRedo"), QStringLiteral("FastVxl"));
    texts.emplace_back(QStringLiteral("DocumentFilters"), QStringLiteral("FastVxl_HINT"));
    for (const char* language : TestSupport::kTranslationLanguages) {
        const TestSupport::TranslationContexts found = TestSupport::readTranslationFile(
            TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("vexlor"),
                                         QLatin1String(language)),
            &error);
        ASSERT_TRUE(error.isEmpty()) << language << ": " << error.toStdString();
        for (const Text& t : texts) {
            const std::string where = std::string(language) + ": " + (t.first + QLatin1Char('|') + t.second).toStdString();
            ASSERT_TRUE(found.value(t.first).contains(t.second)) << where;
            EXPECT_FALSE(found.value(t.first).value(t.second).unfinished) << where;
        }
    }
    // The English texts the window shows.
    const TestSupport::TranslationContexts english = TestSupport::readTranslationFile(
        TestSupport::translationFile(QStringLiteral(ZELVO_TRANSLATIONS_DIR), QStringLiteral("vexlor"),
                                     QStringLiteral("en")),
        &error);
    struct Shown {
        const char* context;
        const char* source;
        const char* english;
    };
    const Shown shown[] = {
        {"FastVxl", "FastVxls", "Strength"},
        {"FastVxl", "Parameters 1", "Sharpness"},
        {"FastVxl", "Parameters 2", "Contrast"},
        {"FastVxlTools", "Preview", "Quick Preview"},
    };
    for (const Shown& t : shown)
        EXPECT_EQ(english.value(QLatin1String(t.context)).value(QLatin1String(t.source)).translation,
                  QLatin1String(t.english))
            << t.source;
}

// ---------------------------------------------------------------- concurrency

TEST(FastVexlorConcurrency, ControlsMovedWhileVisibleAreaJobsRun) {
    Prepress p(420, 300, false);
    HookedFastVexlor& f = p.f();
    p.h.window.SetSplitMode(3, 0);  // side by side
    ASSERT_TRUE(p.h.settleTimers());
    const PixelPlane input(f.sourcePyramid().level(0));
    f.holdMs = 2;
    const int radii[] = {5, 20, 7, 33, 12};
    for (int i = 0; i < 5; ++i) {
        showImageRect(p.h.window, DRect(i * 40, 0, i * 40 + 250, 300));
        Prepress::move(*f.row(0), radii[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_TRUE(p.h.settleTimers());
    f.holdMs = 0;
    // Every tile stored equals the core with the options its job took.
    const Zelvo::Document::Filters::JobTileGrid grid = f.tileGrid();
    const std::vector<FastVxlParams> records = f.tileRecords();
    std::vector<HookedFastVexlor::Call> calls = f.recorded();
    int checked = 0;
    for (int ty = 0; ty < grid.rows(); ++ty)
        for (int tx = 0; tx < grid.columns(); ++tx) {
            const FastVxlParams r = records[std::size_t(ty * grid.columns() + tx)];
            if (!f.optionsDiffer(r, f.zeroRecord()))
                continue;
            const IRect tile = grid.tileRect(tx, ty);
            const PixelPlane expected = cut(prepressOn(input, r, tile), tile);
            EXPECT_TRUE(sameChannels(cut(f.resultPlane(), tile), expected)) << tx << "," << ty;
            ++checked;
        }
    EXPECT_GT(checked, 0);
}

} // namespace
