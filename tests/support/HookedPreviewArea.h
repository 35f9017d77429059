#pragma once
// A filter of the preview-area frame (the modes with preview jobs) with a
// test hook around its core: it counts the calls and records their
// rectangles, options and answers, can hold a call, fail it (plainly,
// raising the GPU retry flag, or throwing the failure the mode's test names)
// and, while its gate is closed, finds no work. For the tests of the filters
// in the image window (tests/plugin/filters) only.

#include "GPGPU/OCLlayout.h"
#include "base/Rect.h"
#include "pixel/PixelPlane.h"
#include "pixel/ProgressData.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace ZelvoTest {

template <class Filter, class Record, class State>
class HookedPreviewArea : public Filter {
public:
    struct Call {
        Zelvo::IRect rect;
        Record options;
        bool ok;
    };

    std::atomic<int> calls{0};
    std::atomic<int> holdMs{0};
    std::atomic<int> failCalls{0};  // the next calls that fail
    std::atomic<bool> failRetries{false};
    std::atomic<bool> failThrows{false};
    // While closed, the thread finds no work.
    std::atomic<bool> gateClosed{false};

    std::vector<Call> recorded() const {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        return m_calls;
    }
    void forget() {
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.clear();
    }
    void setCurrent(const Record& r) { this->setOptions(r); }

protected:
    using PixelPlane = Zelvo::DataStorage::PixelPlane;
    using ProgressData = Zelvo::DataStorage::ProgressData;

    bool HasWork() override { return !gateClosed.load() && Filter::HasWork(); }
    bool runCore(const Zelvo::IRect& rect, const PixelPlane& source, const Record& options, PixelPlane& destination,
                 State& state, ProgressData* progress) override {
        ++calls;
        for (int waited = 0; waited < holdMs.load() && !progress->isCancelled(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool ok = !progress->isCancelled();
        if (!ok) {
        } else if (failCalls.load() > 0) {
            --failCalls;
            if (failRetries.load())
                Zelvo::GPGPU::OpenCLlayout::instance().RetryOnCpu();
            if (failThrows.load())
                throwFailure();
            ok = false;
        } else {
            ok = runHookedCore(rect, source, options, destination, state, progress);
        }
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.push_back({rect, options, ok});
        return ok;
    }
    // What a failing call throws when failThrows is set.
    virtual void throwFailure() = 0;
    // The call that neither was cancelled nor fails: the filter's own core.
    virtual bool runHookedCore(const Zelvo::IRect& rect, const PixelPlane& source, const Record& options,
                               PixelPlane& destination, State& state, ProgressData* progress) {
        return Filter::runCore(rect, source, options, destination, state, progress);
    }

private:
    mutable std::mutex m_callsMutex;
    std::vector<Call> m_calls;
};

} // namespace ZelvoTest
