// The filter framework: a filter's identity from its class infos, the hooks
// in the order the workspace and the image window call them, the threaded
// base's availability checks, its job switch and progress bar, and a filter
// that computes on its thread and enters its result into the document the
// way the enhancement filters do.

#include "workspace/ThreadFilterUI.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceFilter.h"
#include "view/window/Navigator.h"

#include "workspace/WorkSpaceTestSupport.h"
#include "support/EventLoopWait.h"
#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTranslator>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

using namespace WorkSpaceTest;
using Zelvo::DataView::ImageWindow;
using Zelvo::Document::WorkSpace;
using Zelvo::Document::WorkSpaceFilter;
using Zelvo::Document::Filters::ThreadFilterUI;

namespace TestFilters {

// Records every hook it gets.
class Recording : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Sharpen")
    Q_CLASSINFO("FilterIcon", "filters/sharpen")
    Q_CLASSINFO("FilterDescription", "Sharpen_DESC")

public:
    std::vector<std::string> calls;
    void OnConnectWorkSpace() override { calls.push_back("Connect"); }
    void OnDisconnectWorkSpace() override { calls.push_back("Disconnect"); }
    void OnAttachImageWindow() override { calls.push_back("Attach"); }
    void OnDetachImageWindow() override { calls.push_back("Detach"); }
    void OnSetViewport(QWidget*) override { calls.push_back("SetViewport"); }
    void OnClearViewport() override { calls.push_back("ClearViewport"); }
    QWidget* GetOptionsWidget() override {
        calls.push_back("Options");
        return nullptr;
    }
    void OnImageZoomed(double) override { calls.push_back("Zoomed"); }
    void OnViewportSized(const Zelvo::ISize& size) override {
        calls.push_back("Sized " + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    }
    void OnDeferredViewUpdate() override { calls.push_back("Deferred"); }
    void OnWorkSpaceChanged(std::uint32_t flags) override { changes.push_back(flags); }
    std::vector<std::uint32_t> changes;
};

class WithContext : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Tone{TC}Filters")
};

class Photoshop : public WorkSpaceFilter {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "PhotoshopFilter")
};

// A threaded filter on raster layers whose job inverts the selected layer's
// first channel, stopping early when cancelled; with holdUntilCancel it
// works until cancelled.
class Invert : public ThreadFilterUI {
    Q_OBJECT
    Q_CLASSINFO("FilterName", "Invert")
    Q_CLASSINFO("FilterIcon", "filters/invert")

public:
    explicit Invert(std::uint32_t kind = 1) : ThreadFilterUI(kind) {}
    ~Invert() override { Stop(); }

    bool opensGroup = false;
    bool holdUntilCancel = false;
    // With holdUntilCancel: tests the flag at every step, without a pause,
    // and counts the cancels it saw while the job was still on.
    bool spin = false;
    std::atomic<int> cancelledWhileOn{0};
    int groupId = 0;
    std::atomic<int> runs{0};
    // Each activation asks for one more run.
    std::atomic<int> requested{0};
    std::atomic<bool> sawCancel{false};
    std::atomic<bool> running{false};
    PixelPlane::ptr_t source;
    PixelPlane::ptr_t result;

    void OnConnectWorkSpace() override {
        ThreadFilterUI::OnConnectWorkSpace();
        if (!opensGroup)
            return;
        WorkSpace* ws = GetWorkSpace();
        groupId = ws->CreateIsolationGroup(GetFilterName(), GetFilterIcon(), metaObject()->className(), 1);
        ws->BeginTransaction(GetFilterName(), GetFilterIcon(), 0x12);
    }
    void startTimerForTest() { m_evalTimerId = startTimer(200); }
    int evalTimerId() const { return m_evalTimerId; }

protected:
    void Apply(const void*) override {}
    bool HasWork() override { return !m_done || requested.load() > runs.load(); }
    void DoWork() override {
        m_done = true;
        ++runs;
        running = true;
        if (holdUntilCancel) {
            while (!progress.isCancelled())
                if (!spin)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (IsActive())
                ++cancelledWhileOn;
            sawCancel = true;
            running = false;
            return;
        }
        PixelPlane::ptr_t out(new PixelPlane(*source));
        const QSize size = out->size();
        DataChannel* c = out->channelForWrite(kChannelRed);
        std::vector<std::uint16_t> row(std::size_t(size.width()));
        for (int y = 0; y < size.height(); ++y) {
            getData(*c, IRect(0, y, size.width(), y + 1), row.data(), std::uint32_t(row.size() * 2));
            for (auto& v : row)
                v = std::uint16_t(65535 - v);
            setData(*c, IRect(0, y, size.width(), y + 1), row.data(), std::uint32_t(row.size() * 2));
        }
        EmitToGUI(1, out.get());
        running = false;
    }
    void SignalFromWorkThread(int code, const void* data) override {
        if (code != 1)
            return;
        result = PixelPlane::ptr_t(const_cast<PixelPlane*>(static_cast<const PixelPlane*>(data)));
        WorkSpace* ws = GetWorkSpace();
        Layer::ptr_t& slot = ws->MutableLayer(ws->MutableDocument(), 1, 0);
        static_cast<RasterLayer*>(slot.get())->MutableData() = result;
    }

public:
    bool m_done = false;
};

} // namespace TestFilters

namespace {

// Answers "context|source" for every text, so tests see the context used.
class ContextTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        return QStringLiteral("%1|%2").arg(QString::fromUtf8(context), QString::fromUtf8(source));
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(WorkSpaceFilter, IdentityComesFromTheClassInfos) {
    TestSupport::widgetApplication();
    ContextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    TestFilters::Recording recording;
    TestFilters::WithContext withContext;
    TestFilters::Photoshop photoshop;
    photoshop.setProperty("PhotoshopFilterName", QStringLiteral("Unsharp Mask"));
    EXPECT_EQ(recording.GetFilterName(), QStringLiteral("UndoRedo|Sharpen"));
    EXPECT_EQ(withContext.GetFilterName(), QStringLiteral("Filters|Tone"));
    EXPECT_EQ(photoshop.GetFilterName(), QStringLiteral("Unsharp Mask"));
    EXPECT_EQ(recording.GetFilterDescription(), QStringLiteral("DocumentFilters|Sharpen_DESC"));
    QCoreApplication::removeTranslator(&translator);

    EXPECT_EQ(recording.GetClassName(), QStringLiteral("TestFilters::Recording"));
    EXPECT_EQ(recording.GetName(), QStringLiteral("Recording"));
    EXPECT_EQ(recording.GetSettingsKey(), QStringLiteral("Filters/Parameters/Recording"));
    EXPECT_EQ(recording.GetFilterIcon(), QStringLiteral("filters/sharpen"));
    EXPECT_EQ(withContext.GetFilterIcon(), QString());
    EXPECT_FALSE(recording.HasOwnTools());
}

TEST(WorkSpaceFilter, SetFilterRunsTheHooksInOrderAndOnlyOnChange) {
    TestSupport::widgetApplication();
    ImageWindow window;
    window.resize(200, 160);
    window.show();
    // The filter's viewport is the navigator's, offered while it is shown.
    Zelvo::DataView::Navigator navigator;
    navigator.show();
    WorkSpace first(QThread::NormalPriority, true);
    WorkSpace second(QThread::NormalPriority, true);
    first.SetImageWindow(&window);
    first.SetViewportWidget(&navigator);
    WorkSpaceFilter::ptr_t filter(new TestFilters::Recording);
    auto& calls = static_cast<TestFilters::Recording*>(filter.get())->calls;

    first.SetFilter(filter);
    EXPECT_EQ(calls, (std::vector<std::string>{"Connect", "Options", "Attach", "SetViewport"}));
    EXPECT_EQ(filter->GetWorkSpace(), &first);
    EXPECT_EQ(filter->GetImageWindow(), &window);
    EXPECT_EQ(filter->GetMasterViewport(), window.GetMasterViewport());
    EXPECT_EQ(filter->GetViewport(), navigator.GetViewport());

    // The window's calls reach the filter through its adapter.
    calls.clear();
    window.GetFilter()->OnImageZoomed(2.0);
    window.GetFilter()->OnDefferedUpdate();
    // A new base image reaches the filter through the workspace.
    first.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU16, 32, 16)}, {1}), QString());
    first.sceneGraph().Validate(Zelvo::Document::Detail::kSGFullNow);
    EXPECT_EQ(calls, (std::vector<std::string>{"Zoomed", "Deferred", "Sized 32x16"}));

    calls.clear();
    first.SetFilter(filter);
    EXPECT_TRUE(calls.empty());

    // Moving it to another workspace detaches it from the first.
    second.SetFilter(filter);
    EXPECT_EQ(calls, (std::vector<std::string>{"ClearViewport", "Detach", "Disconnect", "Connect"}));
    EXPECT_EQ(first.filter(), nullptr);
    EXPECT_EQ(window.GetFilter(), nullptr);
    EXPECT_EQ(filter->GetWorkSpace(), &second);

    calls.clear();
    second.SetViewportWidget(&navigator);
    second.SetImageWindow(&window);
    second.SetFilter(WorkSpaceFilter::ptr_t());
    EXPECT_EQ(calls, (std::vector<std::string>{"Attach", "SetViewport", "ClearViewport", "Detach", "Disconnect"}));
    EXPECT_EQ(filter->GetWorkSpace(), nullptr);
    EXPECT_EQ(filter->GetImageWindow(), nullptr);
    EXPECT_EQ(second.filter(), nullptr);
}

TEST(WorkSpaceFilter, BaseReasonsAskForAWorkSpaceOutsideTransactions) {
    TestSupport::widgetApplication();
    TestFilters::Recording filter;
    WorkSpace busy(QThread::NormalPriority, true);
    WorkSpace idle(QThread::NormalPriority, true);
    busy.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 4, 4)}, {1}), QString());
    idle.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 4, 4)}, {1}), QString());
    busy.BeginTransaction(QStringLiteral("Step"), QString(), 0);
    EXPECT_EQ(filter.GetUnavailableReason(nullptr), QStringLiteral("Work Space not defined"));
    EXPECT_EQ(filter.GetUnavailableReason(&busy), QStringLiteral("Work Space in transaction"));
    EXPECT_EQ(filter.GetUnavailableReason(&idle), QString());
    busy.RollbackTransaction();
}

TEST(ThreadFilterUI, UnavailableReasonsOfTheSelectedLayer) {
    TestSupport::widgetApplication();
    // Top level: raster 1, text 2, group 10 (hidden) holding raster 11,
    // raster 3 with all data locked, and raster 4 inside locked group 20.
    auto build = [] {
        LayerGroup::ptr_t hidden = makeLayer<LayerGroup>(10);
        hidden->children() = {makeRaster(11, 0x201C, kTypeU8, 4, 4)};
        hidden->SetFlags(hidden->flags() & ~std::uint32_t(Layer::kVisible));
        RasterLayer::ptr_t locked = makeRaster(3, 0x201C, kTypeU8, 4, 4);
        locked->SetLocks(Layer::kLockAllData);
        LayerGroup::ptr_t lockedGroup = makeLayer<LayerGroup>(20);
        lockedGroup->SetLocks(Layer::kLockAllData);
        lockedGroup->children() = {makeRaster(4, 0x201C, kTypeU8, 4, 4)};
        return std::vector<Layer::ptr_t>{makeRaster(1, 0x201C, kTypeU8, 4, 4), makeLayer<TextLayer>(2), hidden,
                                         locked, lockedGroup};
    };
    struct Row {
        std::vector<std::uint32_t> selected;
        std::uint32_t requiredKind;
        const char* reason;
    };
    const Row rows[] = {
        {{}, 1, "No layer selected"},
        {{0}, 1, "More than one layer selected"},
        {{1, 3}, 1, "More than one layer selected"},
        {{2}, 1, "Layer data has non-raster type"},
        {{2}, ThreadFilterUI::kAnyKind, ""},
        {{11}, 1, "Layer inaccessible"},
        {{99}, 1, "Layer inaccessible"},
        {{3}, 1, "All layer data locked"},
        {{4}, 1, "All layer data locked"},
        {{1}, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reason);
        WorkSpace ws(QThread::NormalPriority, true);
        ws.SetDocument(documentOf(build(), row.selected), QString());
        TestFilters::Invert filter(row.requiredKind);
        EXPECT_EQ(filter.GetUnavailableReason(&ws), QString::fromLatin1(row.reason));
    }

    // The mask of a text layer alone as working channel: a raster filter may
    // work on it; with the colour channels it may not.
    TextLayer::ptr_t text = makeLayer<TextLayer>(2);
    DataChannel::ptr_t mask(new DataChannel(QSize(4, 4), kTypeU8));
    std::vector<std::uint8_t> grey(16, 128);
    setData(*mask, IRect(0, 0, 4, 4), grey.data(), 4);
    text->SetMask(mask);
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOf({makeRaster(1, 0x201C, kTypeU8, 4, 4), text}, {2}), QString());
    TestFilters::Invert filter(1);
    EXPECT_EQ(filter.GetUnavailableReason(&ws), QStringLiteral("Layer data has non-raster type"));
    ASSERT_TRUE(ws.sceneGraph().SetWorkingChannels(Layer::kMaskBit));
    ASSERT_EQ(ws.GetWorkingChannels(), std::uint32_t(Layer::kMaskBit));
    EXPECT_EQ(filter.GetUnavailableReason(&ws), QString());
}

TEST(ThreadFilterUI, SetActiveSwitchesTheJobOnlyOnChange) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU16, 8, 8)}, {1}), QString());
    Zelvo::CountedPtr<TestFilters::Invert> filter(new TestFilters::Invert);
    filter->holdUntilCancel = true;
    ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));

    // Inactive: switching off changes nothing, not even a cleared cancel flag.
    filter->progress.setCancelFlag(0);
    filter->SetActive(false);
    EXPECT_FALSE(filter->progress.isCancelled());

    filter->startTimerForTest();
    filter->SetActive(true);
    ASSERT_TRUE(TestSupport::eventually([&] { return filter->running.load(); }));
    filter->SetActive(true);
    EXPECT_FALSE(filter->progress.isCancelled());
    EXPECT_NE(filter->evalTimerId(), -1);

    filter->SetActive(false);
    EXPECT_FALSE(filter->IsBusy());
    EXPECT_TRUE(filter->sawCancel);
    EXPECT_TRUE(filter->progress.isCancelled());
    EXPECT_EQ(filter->evalTimerId(), -1);
    EXPECT_EQ(filter->runs, 1);
    ws.SetFilter(WorkSpaceFilter::ptr_t());
}

TEST(ThreadFilterUI, CancelOnTheBarReturnsWithTheJobIdle) {
    TestSupport::widgetApplication();
    ImageWindow window;
    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetImageWindow(&window);
    ws.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU16, 8, 8)}, {1}), QString());
    Zelvo::CountedPtr<TestFilters::Invert> filter(new TestFilters::Invert);
    filter->holdUntilCancel = true;
    ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));
    ASSERT_NE(filter->progressBar(), nullptr);
    EXPECT_EQ(filter->progressBar()->parent(), &window);

    window.SetProgressWidget(filter->progressBar(), 0);
    filter->SetActive(true);
    ASSERT_TRUE(TestSupport::eventually([&] { return filter->running.load(); }));
    filter->progressBar()->cancelButton()->click();
    EXPECT_FALSE(filter->IsActive());
    EXPECT_FALSE(filter->IsBusy());
    EXPECT_TRUE(filter->sawCancel);

    // Detaching from the window takes the bar away.
    ws.SetFilter(WorkSpaceFilter::ptr_t());
    EXPECT_EQ(window.GetProgressWidget(), nullptr);
    EXPECT_EQ(filter->progressBar(), nullptr);
}

TEST(ThreadFilterUI, ResultEntersTheDocumentAndTheGroupDecidesWhatStays) {
    TestSupport::widgetApplication();
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        PixelPlane::ptr_t plane = makeRgbPlane(40, 30);
        WorkSpace ws(QThread::NormalPriority, true);
        ws.SetDocument(documentFromPlane(plane), QString());
        const DocumentData::ptr_t opened = ws.document();
        const PixelPlane* openedPlane = static_cast<const RasterLayer*>(opened->FindLayer(1).get())->plane().get();

        Zelvo::CountedPtr<TestFilters::Invert> filter(new TestFilters::Invert);
        filter->opensGroup = true;
        filter->source = static_cast<const RasterLayer*>(opened->FindLayer(1).get())->plane();
        ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));
        EXPECT_TRUE(ws.IsInTransaction());
        EXPECT_EQ(ws.GetBusyState(), 0x12u);
        filter->SetActive(true);
        ASSERT_TRUE(TestSupport::eventually([&] { return bool(filter->result); }));
        filter->SetActive(false);

        const auto* layer = static_cast<const RasterLayer*>(ws.document()->FindLayer(1).get());
        EXPECT_EQ(layer->plane().get(), filter->result.get());
        EXPECT_EQ(sampleAt(*layer->plane()->channel(kChannelRed), 3, 2),
                  65535 - sampleAt(*openedPlane->channel(kChannelRed), 3, 2));

        if (keep) {
            ws.CommitTransaction();
            ws.EndIsolationGroup(filter->groupId, true);
            const Zelvo::Document::UndoRedo* root = ws.undoTree().currentRecord().root.get();
            ASSERT_EQ(root->steps.size(), 2u);
            EXPECT_EQ(root->steps[1].name, QStringLiteral("Invert"));
            EXPECT_EQ(ws.document()->FindLayer(1)->GetData().channel(kChannelRed),
                      filter->result->channel(kChannelRed));
            const auto* rootLayer =
                static_cast<const RasterLayer*>(ws.undoTree().GetRootDocument()->FindLayer(1).get());
            EXPECT_EQ(rootLayer->plane().get(), openedPlane);
        } else {
            ws.EndIsolationGroup(filter->groupId, false);
            EXPECT_EQ(ws.document(), opened);
            const auto* restored = static_cast<const RasterLayer*>(ws.document()->FindLayer(1).get());
            EXPECT_EQ(restored->plane().get(), openedPlane);
            EXPECT_EQ(ws.undoTree().currentRecord().root->steps.size(), 1u);
        }
        EXPECT_FALSE(ws.IsInTransaction());
        EXPECT_EQ(ws.GetBusyState(), 0u);
        EXPECT_EQ(sampleAt(*openedPlane->channel(kChannelRed), 3, 2),
                  sampleAt(*plane->channel(kChannelRed), 3, 2));
        ws.SetFilter(WorkSpaceFilter::ptr_t());
    }
}

TEST(ThreadFilterUIConcurrency, RepeatedCancelsFromTheBarAlwaysReturnIdle) {
    TestSupport::widgetApplication();
    ImageWindow window;
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetImageWindow(&window);
    ws.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU16, 8, 8)}, {1}), QString());
    Zelvo::CountedPtr<TestFilters::Invert> filter(new TestFilters::Invert);
    filter->holdUntilCancel = true;
    ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        filter->requested = i;
        filter->sawCancel = false;
        filter->SetActive(true);
        ASSERT_TRUE(TestSupport::eventually([&] { return filter->runs.load() == i && filter->running.load(); }));
        filter->progressBar()->buttonClick();
        EXPECT_FALSE(filter->IsBusy());
        EXPECT_FALSE(filter->running);
        EXPECT_TRUE(filter->sawCancel);
    }
    ws.SetFilter(WorkSpaceFilter::ptr_t());
}

// The evaluation switched on from the interface thread and off from another
// one while the job on its thread tests the cancel flag at every step; the
// test holds the job's mutex for a moment during each switch-off, so that
// the switch waits there. A job that sees the flag finds itself off, never
// cancelled while still on.
TEST(ThreadFilterUIConcurrency, ACancelFindsTheJobSwitchedOff) {
    TestSupport::widgetApplication();
    WorkSpace ws(QThread::NormalPriority, false);
    ws.SetDocument(documentOf({makeRaster(1, 0x1C, kTypeU16, 8, 8)}, {1}), QString());
    Zelvo::CountedPtr<TestFilters::Invert> filter(new TestFilters::Invert);
    filter->holdUntilCancel = true;
    filter->spin = true;
    ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get()));
    for (int i = 1; i <= 20; ++i) {
        SCOPED_TRACE(i);
        filter->requested = i;
        filter->SetEvalActive(true);
        ASSERT_TRUE(TestSupport::eventually([&] { return filter->runs.load() == i && filter->running.load(); }));
        std::mutex* mutex = filter->GetMutex();
        ASSERT_NE(mutex, nullptr);
        std::thread off;
        {
            const std::lock_guard<std::mutex> hold(*mutex);
            off = std::thread([&] { filter->SetEvalActive(false); });
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        off.join();
        ASSERT_FALSE(filter->IsActive());
        ASSERT_TRUE(TestSupport::eventually([&] { return !filter->running.load(); }));
    }
    EXPECT_EQ(filter->cancelledWhileOn.load(), 0);
    ws.SetFilter(WorkSpaceFilter::ptr_t());
}

#include "WorkSpaceFilterTest.moc"
