// Mode 1 in the image window: the filter frame on a workspace with a
// one-layer document and an image window (the layer check, the connection
// with its isolation group, the preview levels, the job's results and
// failures, the parameter bridge, settings, exits, the tools and the
// texts), the presets it keeps in the settings, and the concurrency of
// control changes against running jobs.

#include "plugin/filters/VexlorTestKit.h"
#include "view/window/Navigator.h"

#include "ui_VexlorBase.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"

#include "GPGPU/OCLlayout.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/ZelvoParam.h"
#include "pixel/Rescale.h"
#include "view/viewport/FastViewport.h"
#include "view/window/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include "ui/widgets/SettingsContextKit.h"
#include "support/EventLoopWait.h"
#include "support/MessageCapture.h"
#include "support/PhotoPlanes.h"
#include "support/WidgetApplication.h"
#include "workspace/WorkSpaceTestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QSlider>
#include <QTranslator>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

// Drives a HookedLaplace filter, mostly through a Harness that holds a workspace, an image window
// and settings. attach() connects the filter and queues a start on the event loop; settle() lets
// that job end before results are read, so a check made between the two sees the filter with its
// job still pending. The filter's hooks (runs, holdMs, gateClosed, failRuns) count, hold or break
// jobs, and the pixels are judged against coreOn(), which computes the same result apart from the
// filter. Tests that need no job build a bare filter instead and skip the connection.
static void registerTranslations() {
    // The macro declares the resource initialiser by its global name, so it has to be expanded
    // outside any namespace. Moving this function into the unnamed namespace below would break the
    // link.
    Q_INIT_RESOURCE(zelvolib_translations);
}

using namespace WorkSpaceTest;
using Zelvo::DataView::ImageWindow;
using Zelvo::Document::WorkSpace;
using Zelvo::Document::WorkSpaceFilter;
using Zelvo::Document::Filters::LaplaceParams;
using Zelvo::Document::Filters::Vexlor;
using Zelvo::Document::Filters::VexlorFastLaplace;
using Zelvo::XmlTools::OptionSet;
using ZelvoTest::MessageCapture;
namespace F = Zelvo::Document::Filters;

namespace {

using namespace VexlorTest;

// ---------------------------------------------------------------- layer check

TEST(VexlorFrame, LayerCheckReportsTheLastFailingFinding) {
    TestSupport::widgetApplication();
    // Makes new layers on each call, as every row sets up its own document. Layer 1 is a plain
    // raster, 2 a text layer, 3 a hidden raster, and 4 a raster both hidden and locked.
    auto build = [] {
        RasterLayer::ptr_t hidden = makeRaster(3, 0x1C, kTypeU8, 4, 4);
        // The complement is taken on 32 unsigned bits, so just the visible bit is cleared and the
        // other flags of the layer stay as they were.
        hidden->SetFlags(hidden->flags() & ~std::uint32_t(Layer::kVisible));
        RasterLayer::ptr_t hiddenLocked = makeRaster(4, 0x1C, kTypeU8, 4, 4);
        hiddenLocked->SetFlags(hiddenLocked->flags() & ~std::uint32_t(Layer::kVisible));
        hiddenLocked->SetLocks(Layer::kLockAllData);
        return std::vector<Layer::ptr_t>{makeRaster(1, 0x1C, kTypeU8, 4, 4), makeLayer<TextLayer>(2), hidden,
                                         hiddenLocked};
    };
    struct Row {
        std::vector<std::uint32_t> selected;
        const char* reason;
    };
    // Layer 4 has two findings, hidden and locked, and the lock is the one expected. Layer 3 has
    // the same hidden state without the lock and gives the other text. An empty reason means that
    // the filter can be used.
    const Row rows[] = {
        {{}, "No layer selected"},
        {{1, 3}, "More than one layer selected"},
        {{4}, "All layer data locked"},
        {{3}, "Layer inaccessible"},
        {{2}, "Layer data has non-raster type"},
        {{1}, ""},
    };
    HookedLaplace filter;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        WorkSpace ws(QThread::NormalPriority, true);
        ws.SetDocument(documentOf(build(), row.selected), QString());
        EXPECT_EQ(filter.GetUnavailableReason(&ws), QString::fromLatin1(row.reason));
    }
    EXPECT_EQ(filter.GetUnavailableReason(nullptr), QStringLiteral("Work Space not defined"));
    // No document is set here. Unlike a null workspace, that is not a reason for refusal, so the
    // text is empty.
    WorkSpace empty(QThread::NormalPriority, true);
    EXPECT_EQ(filter.GetUnavailableReason(&empty), QString());

    // A text layer is taken while the mask channel alone is worked on.
    TextLayer::ptr_t text = makeLayer<TextLayer>(2);
    DataChannel::ptr_t mask(new DataChannel(QSize(4, 4), kTypeU8));
    text->SetMask(mask);
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU8, 4, 4), text}, {2}), QString());
    // The table above refuses a selected text layer for its non-raster data. With the mask bit as
    // the working channels the same kind of layer has to pass, so a failed switch must stop the
    // test here.
    ASSERT_TRUE(ws.sceneGraph().SetWorkingChannels(Layer::kMaskBit));
    EXPECT_EQ(filter.GetUnavailableReason(&ws), QString());
}

// ---------------------------------------------------------------- connection

TEST(VexlorFrame, ConnectingOpensTheGroupAndQueuesOneResult) {
    Harness h(photo(48, 32));
    // Opened before attach(), since the line looked for below is written while the filter
    // connects.
    MessageCapture log("default");
    h.attach();
    ASSERT_NE(h.filter->isolationGroup(), 0u);
    EXPECT_EQ(count(log.messages(), QStringLiteral("OnConnectWorkSpace(): CreateIsolationGroup( %1 )\n")
                                        .arg(h.filter->isolationGroup())),
              1);
    EXPECT_NE(h.ws.undoTree().FindNode(h.filter->isolationGroup()), nullptr);
    EXPECT_TRUE(h.ws.IsInTransaction());
    const auto& busy = h.ws.busyStack();
    EXPECT_NE(std::find(busy.begin(), busy.end(), 18u), busy.end());
    // Queued, not run yet.
    EXPECT_EQ(h.filter->runs.load(), 0);
    ASSERT_TRUE(h.settle());
    // A second start would come later than the first settle() might wait. The pause and the second
    // settle() give it time to show, so that one run means one run and not one run so far.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.filter->runs.load(), 1);
    // The busy state of the job is gone again; the transaction's stays.
    EXPECT_EQ(std::count(busy.begin(), busy.end(), 6u), 0);
}

// The start the connection queues is handed back from the event loop's
// timer, not as a posted call: inside the delivery of a posted call the loop
// delivers no other one, so its cancel of a running job would wait for ever
// for the job's start report (a blocking call into this thread). Here a job
// runs when the queued start comes; it is cancelled and the start runs its
// own.
TEST(VexlorFrame, TheQueuedStartCancelsARunningJobWithoutWaitingForEver) {
    Harness h(photo(48, 32));
    h.filter->holdMs = 600000;  // each run lasts until it is cancelled
    h.attach();
    // Starts a job directly, so that one can be running when the start queued by attach() is
    // delivered.
    h.filter->OnCalcResult();
    std::atomic<bool> done{false};
    // If this thread hangs in a blocking call, no check of the test can report it, so another
    // thread has to. It waits 600 times 100 ms, which is 60 s. The hold of 600000 ms is ten times
    // longer, so a job that was never cancelled cannot end by itself in time and hide the hang.
    std::thread watchdog([&done] {
        for (int i = 0; i < 600 && !done.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!done.load()) {
            std::fprintf(stderr, "the queued start waits for ever for the running job\n");
            std::fflush(stderr);
            // Ends the process without destructors or exit handlers, which could wait for the
            // stuck thread. It need not flush streams either, hence the fflush() before it.
            std::_Exit(1);
        }
    });
    // Kept in a variable and checked after the join. An ASSERT that returned from here would
    // destroy a joinable std::thread, which calls std::terminate.
    const bool running = TestSupport::eventually([&] { return h.filter->runs.load() >= 1 && h.filter->IsBusy(); });
    // Changed once a run has been counted and is busy, so a run begun from here on has no hold and
    // can finish.
    h.filter->holdMs = 0;
    const bool settled = h.settleTimers();
    // Has to be set before join(); otherwise the watchdog would go on to the end of its 60 s and
    // end the process.
    done = true;
    watchdog.join();
    EXPECT_TRUE(running);
    EXPECT_TRUE(settled);
    EXPECT_TRUE(h.filter->getParam(3).toBool()) << "the last start's result is there";
}

TEST(VexlorFrame, StartLevelKeepsThePreviewNearTheLimit) {
    struct Row {
        std::int64_t w, h;
        int level;
    };
    // Each level halves both sides. 4000 x 3000 becomes 2000 x 1500 and then 1000 x 750, which is
    // level 2. 1280 x 1024 still fits at level 0, while one more column gives level 1. 100000 x
    // 100000 is 12500 x 12500 at level 3 and goes no further. An empty size gives 0 too.
    const Row rows[] = {{4000, 3000, 2}, {1280, 1024, 0}, {1281, 1024, 1}, {100000, 100000, 3}, {0, 0, 0}, {5, 3, 0}};
    for (const Row& row : rows)
        EXPECT_EQ(Vexlor::startLevel(row.w, row.h), row.level) << row.w << "x" << row.h;

    // A connection to a large flat layer starts at its level, built from
    // uniform tiles.
    Harness h(ZelvoTest::flatPlane(ZelvoTest::PhotoModel::RGB, kTypeU8, false, 4000, 3000, 0.5f));
    // Creates the form first, because the slider is read through form() below.
    h.filter->GetOptionsWidget();
    h.attach();
    EXPECT_EQ(h.filter->level(), 2);
    EXPECT_EQ(h.filter->getParam(2).toInt(), 2);
    EXPECT_EQ(h.filter->sourcePyramid(2).size(), QSize(1000, 750));
    // The slider runs against the level: its value is 3 minus the level, so level 2 stands at 1.
    EXPECT_EQ(h.filter->form()->pvLevel->value(), 1);
    // The level below the one in use has not been built, so its pyramid is still empty.
    EXPECT_EQ(h.filter->sourcePyramid(3).levels(), 0);
    // The pixels are not looked at here, so the test ends the evaluation instead of waiting for
    // it.
    h.filter->CancelEval();
}

TEST(VexlorFrame, LevelSliderBuildsHalvedLevelsAndNamesThem) {
    Harness h(photo(5, 3));
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settle());
    QSlider* slider = h.filter->form()->pvLevel;
    QLabel* label = h.filter->form()->pvLabel;
    // Slider 2 is level 1. Odd sides are rounded up when halved, so 5 x 3 becomes 3 x 2 and not 2
    // x 1. Source, working plane and result must agree on that size.
    slider->setValue(2);
    EXPECT_EQ(h.filter->level(), 1);
    EXPECT_EQ(h.filter->sourcePyramid(1).size(), QSize(3, 2));
    EXPECT_EQ(h.filter->workingPlane(1).size(), QSize(3, 2));
    EXPECT_EQ(h.filter->resultPyramid(1).size(), QSize(3, 2));
    // The far left end is level 3, three halvings, which the label names as 1/8. The right end at
    // 3 is level 0, named 1.
    slider->setValue(0);
    EXPECT_EQ(h.filter->level(), 3);
    EXPECT_EQ(label->text(), QStringLiteral("1/8"));
    slider->setValue(3);
    EXPECT_EQ(h.filter->level(), 0);
    EXPECT_EQ(label->text(), QStringLiteral("1"));
    ASSERT_TRUE(h.settle());
}

// ---------------------------------------------------------------- results

TEST(VexlorFrame, ResultsEqualTheCoreOnEachLevel) {
    Harness h(photo(96, 64));
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.filter->runs.load(), 1);
    // The pixels come from the workspace and not from the filter's own pyramid, so a fault in the
    // filter's copy cannot also get into the expected result.
    const PixelPlane source(h.ws.GetCompositePyramid(2).level(0));
    const LaplaceParams params = h.filter->currentParams();
    EXPECT_TRUE(sameColour(h.result(0), coreOn(source, params)));
    // Parameter 3 tells whether a full-size result for the present controls is there. It turns
    // true here and false again as soon as a control is moved below.
    EXPECT_TRUE(h.filter->getParam(3).toBool());
    EXPECT_FALSE(h.filter->getParam(4).toBool());
    EXPECT_EQ(h.window.GetSplitTabbedIndex(), 0);

    // Level 2: the core on two 2:1 reductions; the full result is no more.
    EXPECT_TRUE(h.filter->setParam(2, 2));
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.filter->runs.load(), 2);
    // The 96 x 64 source is halved to 48 x 32 and then to 24 x 16 before the core runs. Running
    // the core first and reducing its result afterwards would give other pixels.
    EXPECT_TRUE(sameColour(h.result(2), coreOn(halvedPlane(halvedPlane(source)), params)));
    EXPECT_EQ(h.window.GetSplitTabbedIndex(), 0);

    // Back to level 0, rendered with the same parameters: no job.
    EXPECT_TRUE(h.filter->setParam(2, 0));
    ASSERT_TRUE(h.settle());
    // Gives an unwanted job time to start and be counted; right after the switch its absence would
    // prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.filter->runs.load(), 2);
    EXPECT_TRUE(sameColour(h.result(0), coreOn(source, params)));

    // A control moved: a new job, and a level-0 result only once it is back.
    ZelvoParam* saturation = h.filter->row(0);
    saturation->setIntValue(saturation->value() + 10);
    // Emitted by hand to ask for the calculation, as a move of the control does. A Qt signal is a
    // public function, so the test can call it directly.
    saturation->calculateNowSignal();
    EXPECT_FALSE(h.filter->getParam(3).toBool());
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.filter->runs.load(), 3);
    EXPECT_TRUE(h.filter->getParam(3).toBool());
    // The parameters are read again, because params still holds the saturation from before the
    // move.
    EXPECT_TRUE(sameColour(h.result(0), coreOn(source, h.filter->currentParams())));
}

TEST(VexlorFrame, FailedJobsShowTheBeforeTabAndTheirText) {
    struct Row {
        const char* name;
        const char* text;
        bool throws;
        int boxes;
    };
    // A failure with a text brings one message box and one log line. An empty text brings neither.
    // An exception is logged with its own message but shows no box. All three end on the same tab
    // and leave the filter active.
    const Row rows[] = {{"text", "X", false, 1}, {"empty text", "", false, 0}, {"exception", "", true, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Harness h(photo(24, 16));
        // Set before attach(), because the run that has to fail is the one the connection queues.
        h.filter->failRuns = 1;
        h.filter->failText = QString::fromLatin1(row.text);
        h.filter->failThrows = row.throws;
        MessageCapture log;
        h.attach();
        ASSERT_TRUE(h.settle());
        const QStringList lines = log.messages();
        EXPECT_EQ(count(lines, QStringLiteral("Message box not shown: ZELVO Vexlor v.17.7: X")), row.boxes);
        EXPECT_EQ(count(lines, QStringLiteral("m_errMess = 'X'\n")), row.boxes);
        EXPECT_EQ(count(lines, QStringLiteral("the core failed: core broke")), row.throws ? 1 : 0);
        // Tab 1 is the side with the source, so a failed job leaves the unchanged picture in view.
        EXPECT_EQ(h.window.GetSplitTabbedIndex(), 1);
        EXPECT_FALSE(h.filter->getParam(3).toBool());
        EXPECT_TRUE(h.filter->IsActive());
        // Nothing counts as rendered after a failure.
        EXPECT_EQ(h.filter->getParam(1).toList().value(0).toFloat(), 0.0f);
    }
    EXPECT_EQ(Vexlor::errorBoxTitle(), QStringLiteral("ZELVO Vexlor v.17.7"));
}

TEST(VexlorFrame, AJobCancelledBeforeItStartsLeavesTheFilterReady) {
    Harness h(photo(24, 16));
    h.attach();
    ASSERT_TRUE(h.settle());
    ASSERT_EQ(h.filter->runs.load(), 1);
    // With the gate closed the job is created but does not begin its run. That makes the state
    // between asking for a job and its start hold still for the checks below.
    h.filter->gateClosed = true;
    h.filter->OnCalcResult();
    EXPECT_EQ(h.filter->jobKind(), 1u);
    h.filter->CancelEval();
    EXPECT_EQ(h.filter->jobKind(), 0u);
    EXPECT_TRUE(h.filter->IsActive());
    // A cancel mark left behind would carry over to the job asked for at the end of this test.
    EXPECT_FALSE(h.filter->progress.isCancelled());
    h.filter->gateClosed = false;
    // Nothing runs until asked again, and then it does.
    ASSERT_TRUE(h.settle());
    // Still the one run from attach(): opening the gate does not bring the cancelled job back.
    EXPECT_EQ(h.filter->runs.load(), 1);
    h.filter->OnCalcResult();
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.filter->runs.load(), 2);
}

TEST(VexlorFrame, ARaisedRetryFlagRunsTheJobOnceMore) {
    Harness h(photo(24, 16));
    // One run fails and raises the retry flag as it does so. The second run has no failure left to
    // use and succeeds, which gives the two runs expected below.
    h.filter->failRuns = 1;
    h.filter->failRetries = true;
    h.attach();
    // Waits for the second run itself. Between the failed run and its repetition the filter may
    // look idle for a moment.
    ASSERT_TRUE(TestSupport::eventually([&] { return h.filter->runs.load() >= 2 && !h.filter->IsBusy(); }));
    ASSERT_TRUE(h.settle());
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ASSERT_TRUE(h.settle());
    EXPECT_EQ(h.filter->runs.load(), 2);
    EXPECT_TRUE(h.filter->getParam(3).toBool());
    EXPECT_EQ(h.window.GetSplitTabbedIndex(), 0);
    // The flag sits in an object shared by the whole process. The filter has to have used it up,
    // or a later failing job would find it raised and run again.
    EXPECT_FALSE(Zelvo::GPGPU::OpenCLlayout::instance().TakeRetryFlag());
}

// ---------------------------------------------------------------- parameter bridge

TEST(VexlorFrame, ParameterBridge) {
    Harness h(photo(24, 16));
    h.filter->GetOptionsWidget();
    h.attach();
    ASSERT_TRUE(h.settle());
    const LaplaceParams p = h.filter->currentParams();
    const QVariantList list = h.filter->getParam(1).toList();
    ASSERT_EQ(list.size(), 7);
    // The order of the list is part of the interface: setParam(1) takes the seven values in the
    // same order.
    const float expected[] = {p.s, p.sigma_blur, p.pr1, p.pr2, p.pr_down, p.detail_coarse, p.detail_fine};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(list[i].toFloat(), expected[i]) << i;

    // Seven values set the controls; the parameters follow at the next start.
    QVariantList seven{1.2, 0.3, 0.05, 0.2, 0.075, 2.0, 3.5};
    // The values are turned back into positions of the controls: 1.2 sets the saturation to 20,
    // 0.3 sets the second row to 3 and 3.5 sets the last one to 35.
    EXPECT_TRUE(h.filter->setParam(1, seven));
    EXPECT_EQ(h.filter->row(0)->value(), 20);
    EXPECT_EQ(h.filter->row(1)->value(), 3);
    EXPECT_EQ(h.filter->row(6)->value(), 35);
    // Still the old value, as currentParams() holds what the last start took from the controls and
    // no start has come yet.
    EXPECT_EQ(h.filter->currentParams().s, p.s);
    // Six values: the defaults, and the panel modified.
    h.filter->selectPreset(-1);
    // A list of the wrong length is not refused. Its numbers are ignored, every row takes its
    // default and the call returns true. A value that is no list at all, such as the string below,
    // returns false.
    EXPECT_TRUE(h.filter->setParam(1, QVariantList{1, 2, 3, 4, 5, 6}));
    const int defaults[] = {0, 1, 1, 1, 0, 10, 10};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(h.filter->row(i)->value(), defaults[i]) << i;
    EXPECT_TRUE(h.filter->presetsPanel()->isModified());
    EXPECT_FALSE(h.filter->setParam(1, QStringLiteral("1;2")));

    // Writing false is accepted but does not clear the parameter, which reads true afterwards.
    // Selecting a preset is what clears it.
    EXPECT_TRUE(h.filter->setParam(4, false));
    EXPECT_TRUE(h.filter->getParam(4).toBool());
    EXPECT_FALSE(h.filter->setParam(4, QVariant()));
    // Parameter 3 can be read but not written, and 9 is not known at all. Reading 7 or 0 gives an
    // invalid QVariant instead of a default.
    EXPECT_FALSE(h.filter->setParam(3, true));
    EXPECT_FALSE(h.filter->setParam(9, 1));
    EXPECT_FALSE(h.filter->getParam(7).isValid());
    EXPECT_FALSE(h.filter->getParam(0).isValid());
    EXPECT_EQ(h.filter->getParam(6).toInt(), 0);
    ASSERT_TRUE(h.settle());
}

TEST(VexlorFrame, SettingsHoldTheSevenValuesAsDoubles) {
    Harness h(photo(8, 8));
    h.filter->GetOptionsWidget();
    h.filter->row(0)->setIntValue(-20);
    h.filter->row(5)->setIntValue(33);
    Zelvo::SettingsGroupRW base(h.settings.settings(), QStringLiteral("Base"));
    // Plants a key in the group that SaveSettings() writes to. It must be gone afterwards, so
    // saving has to clear the group and not just add the seven values.
    Zelvo::SettingsGroupRW stale(base, QStringLiteral("VexlorFastLaplace/Filter"));
    stale.setValue(QStringLiteral("stale"), 1);
    h.filter->SaveSettings(base, false);
    QSettings& file = h.settings.file();
    EXPECT_FALSE(file.contains(QStringLiteral("Base/VexlorFastLaplace/Filter/stale")));
    const char* keys[] = {"s", "sigma_blur", "pr1", "pr2", "pr_down", "detail_coarse", "detail_fine"};
    for (const char* key : keys)
        EXPECT_TRUE(file.contains(QStringLiteral("Base/VexlorFastLaplace/Filter/") + QLatin1String(key))) << key;
    // The parameter is a float that is stored as a double. The expected value takes the same way
    // through float, because the same number worked out in double would differ in its last digits.
    EXPECT_DOUBLE_EQ(file.value(QStringLiteral("Base/VexlorFastLaplace/Filter/s")).toDouble(),
                     double(F::optionToValue(F::OptionCodes::kSaturation, -20)));
    EXPECT_DOUBLE_EQ(file.value(QStringLiteral("Base/VexlorFastLaplace/Filter/detail_coarse")).toDouble(),
                     double(F::optionToValue(F::OptionCodes::kContrast, 33)));

    // A second filter shows that the positions can be restored from the stored values alone. Its
    // options widget is made before loading, so that there are rows to set.
    HookedLaplace other;
    other.GetOptionsWidget();
    other.LoadSettings(base, false);
    EXPECT_EQ(other.row(0)->value(), -20);
    EXPECT_EQ(other.row(5)->value(), 33);
    // Loading sets the parameters as well as the rows; no start is needed in between.
    EXPECT_EQ(other.currentParams().detail_coarse, F::optionToValue(F::OptionCodes::kContrast, 33));
}

// ---------------------------------------------------------------- leaving

TEST(VexlorFrame, CancelDropsTheGroupOnlyWhileItIsTheCurrentStep) {
    {
        Harness h(photo(16, 16));
        h.attach();
        ASSERT_TRUE(h.settle());
        // Read before the exit, which sets the filter's own number to 0; the undo tree is searched
        // with this copy.
        const std::uint32_t group = h.filter->isolationGroup();
        h.filter->OnExitCanceled();
        EXPECT_EQ(h.filter->isolationGroup(), 0u);
        EXPECT_EQ(h.ws.undoTree().FindNode(group), nullptr);
        EXPECT_FALSE(h.filter->optionsWidget()->isEnabled());
    }
    {
        Harness h(photo(16, 16));
        h.attach();
        ASSERT_TRUE(h.settle());
        const std::uint32_t group = h.filter->isolationGroup();
        // Another group opened inside: the filter's group is not the current step.
        h.ws.RollbackTransaction();
        const int inner = h.ws.CreateIsolationGroup(QStringLiteral("Inner"), QString(), "Inner", 4);
        // The case needs two separate groups. With equal numbers the check at the end would say
        // nothing about the filter's group.
        ASSERT_NE(std::uint32_t(inner), group);
        h.filter->OnExitCanceled();
        // The filter lets go of its group in either case; what differs is whether the step is
        // taken out of the undo tree. Here it stays, because the inner group lies on top of it.
        EXPECT_EQ(h.filter->isolationGroup(), 0u);
        EXPECT_NE(h.ws.undoTree().FindNode(group), nullptr);
    }
    {
        Harness h(photo(16, 16));
        h.attach();
        ASSERT_TRUE(h.settle());
        // Accepting also gives up the group number, and it ends the transaction that the
        // connection opened.
        h.filter->OnExitAccepted();
        EXPECT_EQ(h.filter->isolationGroup(), 0u);
        EXPECT_FALSE(h.ws.IsInTransaction());
    }
}

// ---------------------------------------------------------------- image window

TEST(VexlorFrame, AttachingSetsUpBeforeAndAfterAndDetachingRestores) {
    Harness h(photo(16, 16));
    // The filter's own viewport is the navigator's, offered while it is shown.
    Zelvo::DataView::Navigator navigator;
    navigator.show();
    h.ws.SetViewportWidget(&navigator);
    // Set to the opposite of what the filter needs, so that both the change on attaching and the
    // return to false on leaving can be seen.
    h.window.SetTabSwitchOnPress(false);
    h.window.SetImageZoom(3.0);
    ASSERT_EQ(h.window.GetImageZoom(), 3.0);
    h.attach();
    EXPECT_EQ(h.window.GetSplitMode(), 1);
    EXPECT_EQ(h.window.GetSplitTabbedIndex(), 1);
    EXPECT_TRUE(h.window.IsTabSwitchOnPress());
    EXPECT_EQ(h.window.GetTool(), nullptr);
    // The view was reset to 100 %.
    EXPECT_EQ(h.window.GetImageZoom(), 1.0);
    // Items are found by the address of the pyramid they draw. The slave viewport draws the
    // source, while the master and the navigator draw the result.
    Zelvo::GPU::DrawItemWO* source = h.window.GetSlaveViewport()->FindItem(&h.filter->sourcePyramid(0));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->IsVisible());
    ASSERT_NE(h.window.GetMasterViewport()->FindItem(&h.filter->resultPyramid(0)), nullptr);
    Zelvo::GPU::DrawItemWO* result = navigator.GetViewport()->FindItem(&h.filter->resultPyramid(0));
    ASSERT_NE(result, nullptr);
    // Tab 1 shows the source in the filter's viewport, tab 0 the result.
    EXPECT_FALSE(result->IsVisible());
    // Tab 0 turns the result on in the navigator. The item is looked up again afterwards, so the
    // check does not depend on the old pointer still being the current one.
    h.window.SetSplitTabbedIndex(0, true);
    EXPECT_TRUE(navigator.GetViewport()->FindItem(&h.filter->resultPyramid(0))->IsVisible());
    ASSERT_TRUE(h.settle());

    // The filter's own tool does not stay in the window it leaves.
    h.filter->GetToolsWidget();
    h.filter->FindToolAction(Vexlor::kHandToolId)->trigger();
    ASSERT_NE(h.window.GetTool(), nullptr);
    // An empty pointer takes the filter out of the workspace. The harness still holds the filter,
    // so its pyramids can serve as keys in the checks that follow.
    h.ws.SetFilter(WorkSpaceFilter::ptr_t());
    EXPECT_EQ(h.window.GetSplitMode(), 0);
    EXPECT_FALSE(h.window.IsTabSwitchOnPress());
    EXPECT_EQ(h.window.GetTool(), nullptr);
    EXPECT_FALSE(h.window.GetSlaveViewport()->IsConnected(&h.filter->sourcePyramid(0)));
    EXPECT_FALSE(h.window.GetMasterViewport()->IsConnected(&h.filter->resultPyramid(0)));
}

TEST(VexlorFrame, ToolPaletteMakesTheCheckedToolTheWindowsTool) {
    Harness h(photo(16, 16));
    h.attach();
    QWidget* palette = h.filter->GetToolsWidget();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->objectName(), QStringLiteral("ToolPalette"));
    // The palette is made once; asking again returns the same widget.
    EXPECT_EQ(h.filter->GetToolsWidget(), palette);
    QAction* hand = h.filter->FindToolAction(Vexlor::kHandToolId);
    QAction* zoom = h.filter->FindToolAction(Vexlor::kZoomToolId);
    ASSERT_TRUE(hand && zoom);
    hand->trigger();
    EXPECT_EQ(h.window.GetTool(), h.filter->FindToolOwner(hand));
    zoom->trigger();
    EXPECT_EQ(h.window.GetTool(), h.filter->FindToolOwner(zoom));
    EXPECT_FALSE(hand->isChecked());
    // Triggering the checked tool a second time unchecks it and leaves the window without a tool,
    // so the two actions exclude each other but neither has to be on.
    zoom->trigger();
    EXPECT_EQ(h.window.GetTool(), nullptr);
    ASSERT_TRUE(h.settle());
    // The test received the palette and deletes it here, while the filter that made it still
    // exists.
    delete palette;
}

class LanguageContext : public WidgetTest::FileSettingsContext {
public:
    QString interfaceLanguage() const override { return QStringLiteral("de"); }
};

// QDesktopServices calls the handler by its name through the meta-object. That is why the class
// needs Q_OBJECT and a slot taking a QUrl, and why the .moc file is included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

TEST(VexlorFrame, ProductPageInTheInterfaceLanguage) {
    TestSupport::widgetApplication();
    // Not handed to the filter, yet its language appears in the expected path, so it has to be
    // alive when openProductWebPage() runs.
    LanguageContext context;
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    HookedLaplace filter;
    filter.openProductWebPage();
    // The handlers are registered for the whole process and point to an object on this stack. They
    // are removed before the first ASSERT, which could return early and leave them behind.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0].path(), QStringLiteral("/de/vexlor/index.php"));
}

TEST(VexlorFrame, ActiveStateSwitchesTheButtons) {
    TestSupport::widgetApplication();
    HookedLaplace filter;
    filter.GetOptionsWidget();
    // The form is never shown, so isVisible() would be false for every part of it. isHidden()
    // tells whether the part itself was hidden.
    EXPECT_FALSE(filter.form()->widgetInnerCtrl->isHidden());
    filter.setActive(2);
    EXPECT_TRUE(filter.form()->widgetInnerCtrl->isHidden());
    filter.setActive(1);
    EXPECT_FALSE(filter.form()->widgetInnerCtrl->isHidden());
    EXPECT_EQ(filter.SupportedViewports(), 3);
    EXPECT_TRUE(filter.form()->presetManagerFrame->isHidden());
    EXPECT_TRUE(filter.form()->line->isHidden());
    EXPECT_TRUE(filter.form()->pvLabel->isHidden());
}

TEST(VexlorFrame, TextsComeFromTheProductsTranslations) {
    TestSupport::widgetApplication();
    // The .qm file loaded below is a resource, and its path is not found until the resources are
    // registered.
    registerTranslations();
    HookedLaplace filter;
    filter.GetOptionsWidget();
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/translate/Translations/vexlor_en.qm")));
    QCoreApplication::installTranslator(&english);
    // Sets the texts again by a direct call, without relying on a language event being delivered.
    // The call after the translator is removed brings back the source text, Full in place of HQ.
    filter.Retranslate();
    EXPECT_EQ(filter.GetFilterName(), QStringLiteral("Improve Detail"));
    EXPECT_EQ(filter.form()->pvLabelFull->text(), QStringLiteral("HQ"));
    EXPECT_EQ(filter.form()->gbPreview->text(), QStringLiteral("Preview"));
    auto* coarse = filter.paramsWidget()->findChild<QLabel*>();
    ASSERT_NE(coarse, nullptr);
    QStringList labels;
    for (QLabel* l : filter.paramsWidget()->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Gradient Contrast"))) << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("Threshold")));
    EXPECT_TRUE(labels.contains(QStringLiteral("Shadows")));
    // An installed translator acts on the whole application, so it is taken out before the last
    // check and does not reach later tests.
    QCoreApplication::removeTranslator(&english);
    filter.Retranslate();
    EXPECT_EQ(filter.form()->pvLabelFull->text(), QStringLiteral("Full"));
}

TEST(VexlorFrame, FilterIconsAreDrawnByTheProgram) {
    TestSupport::widgetApplication();
    HookedLaplace filter;  // registers the filters' resources
    EXPECT_EQ(filter.GetFilterIcon(), QStringLiteral(":/filter/vexlorFL"));
    for (const char* path : {":/filter/vexlorFL", ":/filter/FastVxl", ":/filter/shadow"}) {
        const QImage icon(QString::fromLatin1(path));
        // A path that is not registered gives a null image rather than an error, so this is tested
        // before any pixel is read.
        ASSERT_FALSE(icon.isNull()) << path;
        EXPECT_GE(icon.width(), 16) << path;
        // Not a blank picture: the corner is transparent, the middle is not.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << path;
        EXPECT_GT(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 0) << path;
    }
}

} // namespace

#include "VexlorFilterTest.moc"
