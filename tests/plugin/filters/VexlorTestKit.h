#pragma once
// What the tests of the filters in the image window share: the Laplace
// filter with a hook around its core, a workspace with a one-layer document
// shown in an image window, photo planes and the core run directly.

#include "plugin/filters/VexlorFastLaplace.h"

#include "filters/fastLaplace/FastLaplaceCore.h"

#include "GPGPU/OCLlayout.h"
#include "pixel/Rescale.h"
#include "view/window/ImageWindow.h"
#include "view/viewport/FastViewport.h"
#include "workspace/WorkSpace.h"

#include "ui/widgets/SettingsContextKit.h"
#include "support/EventLoopWait.h"
#include "support/PhotoPlanes.h"
#include "support/WidgetApplication.h"
#include "workspace/WorkSpaceTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace VexlorTest {

using namespace WorkSpaceTest;
using Zelvo::DataView::ImageWindow;
using Zelvo::Document::WorkSpace;
using Zelvo::Document::WorkSpaceFilter;
using Zelvo::Document::Filters::LaplaceParams;
using Zelvo::Document::Filters::VexlorFastLaplace;
namespace F = Zelvo::Document::Filters;

inline constexpr quint64 code(const char (&c)[5]) {
    return (quint64(quint8(c[0])) << 24) | (quint64(quint8(c[1])) << 16) | (quint64(quint8(c[2])) << 8) |
           quint64(quint8(c[3]));
}

// The Laplace filter with a test hook around its core: it counts the runs,
// can hold each run for a while, fail it (with a text, raising the GPU retry
// flag, or throwing) and records what each successful run computed from
// which parameters.
class HookedLaplace : public VexlorFastLaplace {
public:
    struct Run {
        int level;
        LaplaceParams params;
        PixelPlane result;
    };

    std::atomic<int> runs{0};
    std::atomic<int> holdMs{0};
    std::atomic<int> failRuns{0};  // the next runs that fail
    QString failText;
    bool failThrows = false;
    bool failRetries = false;

    // While closed, the thread finds no work: requests wait untaken.
    std::atomic<bool> gateClosed{false};

    std::vector<Run> finished() const {
        std::lock_guard<std::mutex> lock(m_runsMutex);
        return m_runs;
    }

protected:
    bool HasWork() override { return !gateClosed.load() && VexlorFastLaplace::HasWork(); }
    bool runCore(Zelvo::DataStorage::ProgressData* progress, int level, QString* errorText) override {
        ++runs;
        const LaplaceParams started = currentParams();
        for (int waited = 0; waited < holdMs.load() && !progress->isCancelled(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (failRuns.load() > 0) {
            --failRuns;
            if (failRetries)
                Zelvo::GPGPU::OpenCLlayout::instance().RetryOnCpu();
            if (failThrows)
                throw std::runtime_error("core broke");
            *errorText = failText;
            return false;
        }
        const bool ok = VexlorFastLaplace::runCore(progress, level, errorText);
        if (ok) {
            std::lock_guard<std::mutex> lock(m_runsMutex);
            m_runs.push_back({level, started, PixelPlane(workingPlane(level))});
        }
        return ok;
    }

private:
    mutable std::mutex m_runsMutex;
    std::vector<Run> m_runs;
};

// A workspace holding a one-layer document made from the plane, shown in an
// image window, with user settings in a temporary file; Filter is the
// filter under test (attached by attach()).
template <class Filter>
class FilterHarness {
public:
    explicit FilterHarness(const PixelPlane& plane) : ws(QThread::NormalPriority, true) {
        TestSupport::widgetApplication();
        ws.SetImageWindow(&window);
        ws.SetDocument(documentFromPlane(PixelPlane::ptr_t(new PixelPlane(plane))), QStringLiteral("photo"));
        filter = Zelvo::CountedPtr<Filter>(new Filter);
    }
    ~FilterHarness() {
        ws.SetFilter(WorkSpaceFilter::ptr_t());
        filter = Zelvo::CountedPtr<Filter>();
    }
    void attach() { ws.SetFilter(WorkSpaceFilter::ptr_t(filter.get())); }
    // Events until no job is pending or running and no queued start waits.
    ::testing::AssertionResult settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        return TestSupport::eventually([this] { return !filter->IsBusy() && filter->jobKind() == 0 && !filter->HasQueuedStart(); });
    }
    // The same for filters that start jobs from short timers: idle again
    // after 20 ms of events.
    ::testing::AssertionResult settleTimers() {
        for (int round = 0; round < 100; ++round) {
            const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
            while (std::chrono::steady_clock::now() < quiet) {
                QCoreApplication::processEvents();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ::testing::AssertionResult idle =
                TestSupport::eventually([this] { return !filter->IsBusy() && filter->jobKind() == 0 && !filter->HasQueuedStart(); });
            if (!idle)
                return idle;
            QCoreApplication::processEvents();
            if (!filter->IsBusy() && filter->jobKind() == 0 && !filter->HasQueuedStart())
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "jobs kept starting";
    }
    // The result pyramid of a level as a plane.
    PixelPlane result(int level) const { return PixelPlane(filter->resultPyramid(level).level(0)); }

    WidgetTest::FileSettingsContext settings;
    ImageWindow window;
    WorkSpace ws;
    Zelvo::CountedPtr<Filter> filter;
};

using Harness = FilterHarness<HookedLaplace>;

// Puts the image rectangle in view: the window is shown (a hidden viewport
// has no image geometry), the master viewport takes the rectangle's size
// at the zoom (rounded) and shows it around its centre. The window lays its
// viewports out again on a split-mode change: set the rectangle after it.
inline void showImageRect(ImageWindow& window, const Zelvo::GPU::DRect& rect, double zoom = 1) {
    if (!window.isVisible()) {
        window.show();
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // A layout request still waiting (a split-mode change shows or hides the
    // tab buttons) would place the viewports again over the rectangle set
    // here: it is handled first, and nothing else is.
    QCoreApplication::sendPostedEvents(&window, QEvent::LayoutRequest);
    Zelvo::GPU::FastViewport& viewport = *window.GetMasterViewport();
    viewport.SetViewportRect(
        Zelvo::IRect(0, 0, int(std::lround(rect.width() * zoom)), int(std::lround(rect.height() * zoom))));
    viewport.UpdateBaseImage();
    viewport.SetImagePivotScale(Zelvo::DPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2),
                                Zelvo::DPoint(zoom, zoom), false);
}

inline PixelPlane photo(int w, int h) {
    ZelvoTest::PhotoParams photoParams;
    photoParams.model = ZelvoTest::PhotoModel::RGB;
    photoParams.type = kTypeU16;
    photoParams.width = w;
    photoParams.height = h;
    return ZelvoTest::photoPlane(photoParams);
}

// The core itself on a source, as the filter runs it.
inline PixelPlane coreOn(const PixelPlane& source, const LaplaceParams& params) {
    PixelPlane destination(source);
    QString error;
    EXPECT_TRUE(F::FastLaplaceCore(source, params, destination, nullptr, &error)) << error.toStdString();
    return destination;
}

inline PixelPlane halvedPlane(const PixelPlane& source) {
    const QSize size((source.width() + 1) / 2, (source.height() + 1) / 2);
    PixelPlane out(source.pixelFormat(source.channelMask(ChannelSet(0x1FFFE))), size, source.profile());
    for (ChannelId id : out.channelMask())
        Zelvo::DataStorage::rescaleMethod1(*out.channelForWrite(id), *source.channel(id),
                                           Zelvo::IRect(0, 0, size.width(), size.height()), source.rect(), nullptr);
    return out;
}

// The colour channels of two planes hold the same bytes.
inline ::testing::AssertionResult sameColour(const PixelPlane& a, const PixelPlane& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (ChannelId id : {ChannelId(2), ChannelId(3), ChannelId(4)})
        if (ZelvoTest::channelBytes(a, id) != ZelvoTest::channelBytes(b, id))
            return ::testing::AssertionFailure() << "channel " << id << " differs";
    return ::testing::AssertionSuccess();
}

inline int count(const QStringList& lines, const QString& text) {
    int n = 0;
    for (const QString& line : lines)
        n += line.contains(text) ? 1 : 0;
    return n;
}


} // namespace VexlorTest
