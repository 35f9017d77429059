#pragma once
// The prepress filter under test: FastVexlor with the hook around its core
// that counts the calls and their rectangles, can hold a call, fail it
// (plainly, raising the GPU retry flag, or throwing) and can stand in a
// fake core that only records; on the harness of the filters in the image
// window.

#include "plugin/filters/VexlorTestKit.h"

#include "plugin/filters/FastVexlor.h"

#include "filters/fastVexlor/FastVxlCore.h"

#include "support/HookedPreviewArea.h"

#include <stdexcept>

namespace VexlorTest {

using Zelvo::IRect;
using Zelvo::Document::Filters::FastVexlor;
using Zelvo::Document::Filters::FastVxlParams;
using Zelvo::Document::Filters::FastVxlState;

class HookedFastVexlor : public ZelvoTest::HookedPreviewArea<FastVexlor, FastVxlParams, FastVxlState> {
public:
    // The fake core writes nothing and succeeds.
    std::atomic<bool> fake{false};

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
    void setWhole(const FastVxlParams& r) {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_wholeRecord = r;
    }
    using FastVexlor::readControls;

protected:
    void throwFailure() override { throw std::runtime_error("Unexpected Color Space"); }
    bool runHookedCore(const IRect& rect, const PixelPlane& source, const FastVxlParams& options,
                       PixelPlane& destination, FastVxlState& state,
                       Zelvo::DataStorage::ProgressData* progress) override {
        return fake.load() || HookedPreviewArea::runHookedCore(rect, source, options, destination, state, progress);
    }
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
