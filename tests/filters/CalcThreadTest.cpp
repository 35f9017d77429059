// The calculation thread as the host bridge drives it: the mode chosen by
// the setter, the result flag and error text of each run, cancellation
// across runs, failures of the cores, and results independent of the number
// of worker threads.

#include "filters/CalcThread.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "cmm/FakeConverter.h"

#include "base/JobsPool.h"
#include "support/MessageCapture.h"
#include "support/PhotoPlanes.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <system_error>

using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::PhotoModel;
using ZelvoTest::PhotoParams;

namespace {

// Reaches a mode value that no setter selects.
class ModeCalcThread : public CalcThread {
public:
    void forceMode(int mode) { m_mode = mode; }
};

// What the host bridge does before every start.
void runOnce(CalcThread& thread) {
    if (!thread.progress().isFlat())
        thread.progress().reset();
    thread.start(QThread::InheritPriority);
    ASSERT_TRUE(thread.wait(120000));
}

struct Records {
    LaplaceParams laplace;
    FastVxlParams fast;
    ShadowOptions shadow;

    Records() {
        // Not the null or default sets, so that modes 2 and 3 reach their
        // colour-space checks.
        shadow.amounts[0].nShadowAmount = 40;
        shadow.radius = 25;
    }

    void select(CalcThread& thread, int mode, PixelPlane& plane) {
        switch (mode) {
        case 1: thread.setVexlorFL(plane, &laplace); break;
        case 2: thread.setFastVexlor(plane, &fast); break;
        case 3: thread.setShadow(plane, &shadow); break;
        }
    }
};

} // namespace

TEST(CalcThread, UnknownModeFailsWithItsTextAndLeavesThePlane) {
    for (int mode : {0, 4, -1}) {
        SCOPED_TRACE(mode);
        PixelPlane plane = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, true, 70, 40, 3});
        const PixelPlane before = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, true, 70, 40, 3});
        Records records;
        ModeCalcThread thread;
        records.select(thread, 2, plane);
        thread.forceMode(mode);
        runOnce(thread);
        EXPECT_FALSE(thread.succeeded());
        EXPECT_EQ(thread.errorText(), QStringLiteral("Unknown filter mode"));
        EXPECT_TRUE(ZelvoTest::samePixels(plane, before));
    }
}

TEST(CalcThread, EverySetterSelectsItsModeAndClearsTheResult) {
    PixelPlane plane = ZelvoTest::photoPlane(PhotoParams{PhotoModel::Gray, kTypeU8, false, 20, 10, 1});
    Records records;
    CalcThread thread;
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        runOnce(thread);  // leaves succeeded set after the first turn
        records.select(thread, mode, plane);
        EXPECT_EQ(thread.mode(), mode);
        EXPECT_FALSE(thread.succeeded());
        runOnce(thread);
        EXPECT_TRUE(thread.succeeded());
        EXPECT_TRUE(thread.errorText().isEmpty());
    }
}

TEST(CalcThread, CancelBeforeTheResetDoesNotReachTheNextRun) {
    PixelPlane plane = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU16, false, 30, 30, 1});
    Records records;
    CalcThread thread;
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        records.select(thread, mode, plane);
        thread.setCancel();
        runOnce(thread);
        EXPECT_TRUE(thread.succeeded());
        EXPECT_FALSE(thread.progress().isCancelled());
    }
}

TEST(CalcThread, CancelAfterTheResetFailsTheRun) {
    PixelPlane plane = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeF32, false, 30, 30, 1});
    Records records;
    CalcThread thread;
    for (int mode = 1; mode <= 3; ++mode) {
        SCOPED_TRACE(mode);
        records.select(thread, mode, plane);
        thread.progress().reset();
        thread.setCancel();
        thread.start();
        ASSERT_TRUE(thread.wait(120000));
        EXPECT_FALSE(thread.succeeded());
        EXPECT_TRUE(thread.progress().isCancelled());
    }
}

// The prepress and tone cores refuse an Indexed image by throwing; the run
// fails with the core's text, and the same object runs again afterwards.
TEST(CalcThread, ACoreThatThrowsFailsTheRunWithItsText) {
    struct Case {
        int mode;
        const char* text;
    };
    const Case cases[] = {
        {2, "Unexpected Color Space"},
        {3, "Unexpected color space in calc_stat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PixelPlane indexed = ZelvoTest::photoPlane(PhotoParams{PhotoModel::Indexed, kTypeU8, false, 40, 30, 2});
        const PixelPlane before = indexed;
        Records records;
        CalcThread thread;
        records.select(thread, c.mode, indexed);
        runOnce(thread);
        EXPECT_FALSE(thread.succeeded());
        EXPECT_EQ(thread.errorText(), QString::fromLatin1(c.text));
        EXPECT_TRUE(ZelvoTest::samePixels(indexed, before));

        // A second run clears what the first one left.
        PixelPlane rgb = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 40, 30, 2});
        records.select(thread, c.mode, rgb);
        runOnce(thread);
        EXPECT_TRUE(thread.succeeded());
        EXPECT_TRUE(thread.errorText().isEmpty());
    }
}

// Every mode on every model, type, with and without Alpha, and on a flat
// and a 1x1 plane: no throw outside the refused cases, and the same pixels
// with one worker thread as with eight.
TEST(CalcThread, EveryModelAndTypeGivesTheSameResultOnOneAndEightThreads) {
    std::vector<PhotoParams> photos = ZelvoTest::everyPhotoParams(131, 70, 5);
    for (const PhotoParams& s : ZelvoTest::everyPhotoParams(1, 1, 6))
        photos.push_back(s);
    for (int mode = 1; mode <= 3; ++mode) {
        for (const PhotoParams& photo : photos) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " " << photo.name());
            // Modes 2 and 3 refuse Indexed; mode 1 finds its luminance (none
            // for Indexed, one pixel for 1x1) monotone.
            const bool refused = photo.model == PhotoModel::Indexed || (mode == 1 && photo.width == 1);
            PixelPlane results[2];
            const std::uint32_t caps[2] = {1, 8};
            for (int i = 0; i < 2; ++i) {
                ParallelThreadCap cap(caps[i]);
                results[i] = ZelvoTest::photoPlane(photo);
                Records records;
                CalcThread thread;
                records.select(thread, mode, results[i]);
                runOnce(thread);
                EXPECT_EQ(thread.succeeded(), !refused);
            }
            EXPECT_TRUE(ZelvoTest::samePixels(results[0], results[1]));
        }
    }
}

TEST(CalcThread, FlatPlanesRunInEveryMode) {
    for (int mode = 1; mode <= 3; ++mode) {
        for (float value : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " value " << value);
            PixelPlane plane = ZelvoTest::flatPlane(PhotoModel::RGB, kTypeU16, true, 90, 65, value);
            Records records;
            CalcThread thread;
            records.select(thread, mode, plane);
            runOnce(thread);
            // Mode 1 has no detail to enhance in a flat image.
            EXPECT_EQ(thread.succeeded(), mode != 1);
            if (mode == 1) {
                EXPECT_EQ(thread.errorText(), QStringLiteral("Monotone color image"));
            }
        }
    }
}

TEST(CalcThread, DestructorSaysSo) {
    ZelvoTest::MessageCapture capture("default", QtWarningMsg);
    { CalcThread thread; }
    EXPECT_TRUE(capture.messages().contains(QStringLiteral("~CalcThread() exec\n")));
}

// Mode 2 processes the plane in place exactly as a direct call of the core
// with a fresh state writes a separate destination, CMYK included (through
// the test's own CMYK and Lab converter).
TEST(CalcThread, ModeTwoEqualsADirectCoreCall) {
    ZelvoTest::FakeConverterProvider provider;
    ZelvoTest::ScopedProvider scoped(&provider);
    struct Row {
        PhotoParams photo;
        FastVxlParams params;
    };
    const std::vector<Row> rows = {
        {PhotoParams{PhotoModel::Gray, kTypeF32, false, 97, 64, 3}, FastVxlParams{}},
        {PhotoParams{PhotoModel::RGB, kTypeU8, true, 140, 90, 4}, FastVxlParams{12.f, 2.f, -0.07f, 0.14f}},
        {PhotoParams{PhotoModel::Lab, kTypeU16, false, 80, 120, 5}, FastVxlParams{0.3f, 0.5f, 0.1f, 0.f}},
        {PhotoParams{PhotoModel::CMYK, kTypeU8, false, 90, 70, 6}, FastVxlParams{}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.photo.name());
        const PixelPlane source = ZelvoTest::photoPlane(r.photo);
        PixelPlane direct;
        FastVxlState state;
        ASSERT_TRUE(FastVxlCore(source.rect(), source, r.params, direct, state, nullptr, false));

        PixelPlane plane = ZelvoTest::photoPlane(r.photo);
        FastVxlParams params = r.params;
        CalcThread thread;
        thread.setFastVexlor(plane, &params);
        runOnce(thread);
        ASSERT_TRUE(thread.succeeded());
        EXPECT_TRUE(ZelvoTest::samePixels(plane, direct));
        EXPECT_FALSE(ZelvoTest::samePixels(plane, source));
    }
}

// Mode 1 rewrites the plane's tiles in place: the result equals a direct
// call of the core into a separate destination, for every colour model and
// type it takes, and alpha keeps its values.
TEST(CalcThread, ModeOneInPlaceEqualsADirectCoreCall) {
    const PhotoParams photos[] = {
        PhotoParams{PhotoModel::RGB, kTypeU8, true, 150, 90, 7},
        PhotoParams{PhotoModel::Gray, kTypeU16, false, 97, 130, 8},
        PhotoParams{PhotoModel::CMYK, kTypeU8, false, 90, 70, 9},
        PhotoParams{PhotoModel::Lab, kTypeF32, true, 80, 120, 10},
    };
    for (const PhotoParams& photo : photos) {
        SCOPED_TRACE(photo.name());
        const PixelPlane source = ZelvoTest::photoPlane(photo);
        PixelPlane direct(source);
        const LaplaceParams params;
        QString error;
        ASSERT_TRUE(FastLaplaceCore(source, params, direct, nullptr, &error));

        PixelPlane plane = ZelvoTest::photoPlane(photo);
        LaplaceParams record;
        CalcThread thread;
        thread.setVexlorFL(plane, &record);
        runOnce(thread);
        ASSERT_TRUE(thread.succeeded());
        EXPECT_TRUE(ZelvoTest::samePixels(plane, direct));
        EXPECT_FALSE(ZelvoTest::samePixels(plane, source));
    }
}

// What modes 1 and 2 keep for a next run of the same size is given back by
// releaseKeptModeBuffers, and the runs after it give the same pixels.
TEST(CalcThread, KeptPlanesAreGivenBackAndLaterRunsAgree) {
    const PhotoParams photo{PhotoModel::RGB, kTypeU16, true, 200, 140, 11};
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        PixelPlane results[2];
        for (int i = 0; i < 2; ++i) {
            results[i] = ZelvoTest::photoPlane(photo);
            Records records;
            CalcThread thread;
            records.select(thread, mode, results[i]);
            runOnce(thread);
            ASSERT_TRUE(thread.succeeded());
            EXPECT_GT(mode == 1 ? Testing::keptLaplaceBytes() : Testing::keptPrepressBytes(), 0u);
            releaseKeptModeBuffers();
            EXPECT_EQ(Testing::keptLaplaceBytes(), 0u);
            EXPECT_EQ(Testing::keptPrepressBytes(), 0u);
        }
        EXPECT_TRUE(ZelvoTest::samePixels(results[0], results[1]));
    }
}

// A core that throws something that is no std::exception (a text, a value,
// an object of its own) fails the run with one warning instead of ending
// the process from the thread body.
TEST(CalcThread, AnythingACoreThrowsFailsTheRunWithOneLogLine) {
    struct Unrelated {};
    struct Case {
        const char* what;
        std::function<void()> raise;
        const char* text;
    };
    const Case cases[] = {
        {"a C string", [] { throw "core gave up"; }, "core gave up"},
        {"an int", [] { throw 7; }, "Unknown error"},
        {"an object of its own", [] { throw Unrelated{}; }, "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        class ThrowingThread : public CalcThread {
        public:
            std::function<void()> raise;

        protected:
            bool runMode() override {
                raise();
                return true;
            }
        };
        ThrowingThread thread;
        thread.raise = c.raise;
        ZelvoTest::MessageCapture capture("", QtWarningMsg);
        runOnce(thread);
        EXPECT_FALSE(thread.succeeded());
        EXPECT_EQ(thread.errorText(), QString::fromLatin1(c.text));
        EXPECT_EQ(capture.count(), 1) << capture.messages().join(QLatin1Char('|')).toStdString();
    }
}

// A core that runs out of memory fails the run with that reason, which the
// host shows the user, and one warning.
TEST(CalcThread, MemoryThatRunsOutFailsTheRunWithThatReason) {
    class StarvedThread : public CalcThread {
    protected:
        bool runMode() override { throw std::bad_alloc(); }
    };
    StarvedThread thread;
    ZelvoTest::MessageCapture capture("", QtWarningMsg);
    runOnce(thread);
    EXPECT_FALSE(thread.succeeded());
    EXPECT_EQ(thread.errorText(), QStringLiteral("not enough memory for the calculation"));
    EXPECT_EQ(capture.count(), 1) << capture.messages().join(QLatin1Char('|')).toStdString();
}

// A pool thread the system would not start (under an address-space limit
// its stack finds no room) is a want of memory too: the run fails with that
// reason and one warning; another system error keeps its own text.
TEST(CalcThread, AThreadThatCannotStartFailsTheRunForWantOfMemory) {
    struct Case {
        std::errc code;
        const char* text;
    };
    const Case cases[] = {
        {std::errc::resource_unavailable_try_again, "not enough memory for the calculation (a thread could not be started)"},
        {std::errc::not_enough_memory, "not enough memory for the calculation (a thread could not be started)"},
        {std::errc::operation_not_permitted, "thread start: Operation not permitted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        class RefusedThread : public CalcThread {
        public:
            std::errc code = std::errc::resource_unavailable_try_again;

        protected:
            bool runMode() override { throw std::system_error(std::make_error_code(code), "thread start"); }
        };
        RefusedThread thread;
        thread.code = c.code;
        ZelvoTest::MessageCapture capture("", QtWarningMsg);
        runOnce(thread);
        EXPECT_FALSE(thread.succeeded());
        EXPECT_EQ(thread.errorText(), QString::fromLatin1(c.text));
        EXPECT_EQ(capture.count(), 1) << capture.messages().join(QLatin1Char('|')).toStdString();
    }
}
