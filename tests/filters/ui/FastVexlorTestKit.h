#pragma once
// The prepress filter under test: FastVexlor with a hook around its core
// that counts the calls and their rectangles, can hold a call, fail it
// (plainly, raising the GPU retry flag, or throwing) and can stand in a
// fake core that only records; on the harness of the filters in the image
// window.

#include "filters/ui/VexlorTestKit.h"

#include "filters/ui/FastVexlor.h"

#include "filters/fastVexlor/FastVxlCore.h"

#include <stdexcept>

namespace VexlorTest {

using Zelvo::IRect;
using Zelvo::Document::Filters::FastVexlor;
using Zelvo::Document::Filters::FastVxlParams;
using Zelvo::Document::Filters::FastVxlState;

class HookedFastVexlor : public FastVexlor {
public:
    struct Call {
        IRect rect;
        FastVxlParams options;
        bool ok;
    };

    std::atomic<int> calls{0};
    std::atomic<int> holdMs{0};
    std::atomic<int> failCalls{0};  // the next calls that fail
    std::atomic<bool> failRetries{false};
    std::atomic<bool> failThrows{false};
    // The fake core writes nothing and succeeds.
    std::atomic<bool> fake{false};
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
    // The jobs' runners on the caller's thread, as the work thread runs
    // them: the job copy of the options first, the changed region cleared.
    bool visible(const IRect& rect) {
        takeJobOptions();
        {
            std::lock_guard<std::mutex> lock(m_jobMutex);
            m_changedRegion.clear();
        }
        return calcVisibleArea(rect);
    }
    bool full() {
        takeJobOptions();
        return calcFullResult();
    }
    void setCurrent(const FastVxlParams& r) { setOptions(r); }
    void setWhole(const FastVxlParams& r) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_wholeRecord = r;
    }
    using FastVexlor::readControls;

protected:
    bool HasWork() override { return !gateClosed.load() && FastVexlor::HasWork(); }
    bool runCore(const IRect& rect, const PixelPlane& source, const FastVxlParams& options, PixelPlane& destination,
                 FastVxlState& state, Zelvo::DataStorage::ProgressData* progress) override {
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
                throw std::runtime_error("Unexpected Color Space");
            ok = false;
        } else if (!fake.load()) {
            ok = FastVexlor::runCore(rect, source, options, destination, state, progress);
        }
        std::lock_guard<std::mutex> lock(m_callsMutex);
        m_calls.push_back({rect, options, ok});
        return ok;
    }

private:
    mutable std::mutex m_callsMutex;
    std::vector<Call> m_calls;
};

using PrepressHarness = FilterHarness<HookedFastVexlor>;

inline FastVxlParams record(float radius, float amount, float shadows, float highlights) {
    FastVxlParams r;
    r.radius = radius;
    r.amount = amount;
    r.shadows = shadows;
    r.highlights = highlights;
    return r;
}

// The prepress core itself on the source over rect, into a fresh
// full-size destination, on the CPU.
inline PixelPlane prepressOn(const PixelPlane& source, const FastVxlParams& options, const IRect& rect) {
    PixelPlane destination(source);
    FastVxlState state;
    EXPECT_TRUE(Zelvo::Document::Filters::FastVxlCore(rect, source, options, destination, state, nullptr, true));
    return destination;
}

inline PixelPlane photoOf(ZelvoTest::PhotoModel model, ChannelType type, bool alpha, int w, int h) {
    ZelvoTest::PhotoParams p;
    p.model = model;
    p.type = type;
    p.alpha = alpha;
    p.width = w;
    p.height = h;
    return ZelvoTest::photoPlane(p);
}

// Every channel of two planes holds the same bytes.
inline ::testing::AssertionResult sameChannels(const PixelPlane& a, const PixelPlane& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    if (a.channelMask() != b.channelMask())
        return ::testing::AssertionFailure() << "channels differ";
    for (ChannelId id : a.channelMask())
        if (ZelvoTest::channelBytes(a, id) != ZelvoTest::channelBytes(b, id))
            return ::testing::AssertionFailure() << "channel " << id << " differs";
    return ::testing::AssertionSuccess();
}

// The part rect of a plane as a plane of its own.
inline PixelPlane cut(const PixelPlane& plane, const IRect& rect) {
    PixelPlane out(plane.pixelFormat(), QSize(rect.width(), rect.height()), plane.profile());
    for (ChannelId id : out.channelMask())
        out.channelForWrite(id)->copyFrom(*plane.channel(id), rect, Zelvo::IPoint(0, 0));
    return out;
}

} // namespace VexlorTest
