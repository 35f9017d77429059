// The preview render functions and the preset-thumbnail thread: their
// thumbnails against the cores run on the same thumbnail, the skips, the
// queue rules of the thread and its end and restart.

#include "plugin/filters/CalcItemFn.h"
#include "plugin/filters/CalcPresetThread.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/records/RecordNormalise.h"
#include "filters/shadowVexlor/ShadowImage.h"
#include "ui/widgets/ScreenProfileKit.h"

#include "cmm/BuiltinProfiles.h"
#include "pixel/ImageBridge.h"
#include "pixel/Rescale.h"

#include "support/MessageCapture.h"
#include "support/PhotoPlanes.h"
#include "support/WidgetApplication.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using Zelvo::DataStorage::PixelPlane;
using Zelvo::XmlTools::OptionSet;
namespace F = Zelvo::Document::Filters;

namespace {

// Renders presets through the preview functions and through CalcPresetThread and compares the
// images byte for byte with the same mode's core run directly on the same plane. presetsOfMode
// supplies the options, sources the shared pictures and coreOnPlane the expected image. The thread
// tests set a source, queue presets, wait for the worker to end and then take the images by mode
// and preset id, while a ReadyLog connected before the first preset records what the worker
// announced. The concurrency tests queue presets around the moment the worker ends, and share one
// render object between several threads.
constexpr quint64 code(const char (&c)[5]) {
    // The first character lands in the highest byte: "sFSt" is 73 46 53 74 in hex and gives
    // 0x73465374. The array of five takes exactly four characters and the closing zero, so a
    // literal of another length does not compile. The quint8 casts keep a char above 127 from
    // being sign-extended over the bytes before it.
    return (quint64(quint8(c[0])) << 24) | (quint64(quint8(c[1])) << 16) | (quint64(quint8(c[2])) << 8) |
           quint64(quint8(c[3]));
}

QApplication& application() {
    return TestSupport::widgetApplication();
}

OptionSet preset(int id, std::initializer_list<std::pair<quint64, QString>> options) {
    OptionSet set(QStringLiteral("Preset %1").arg(id), QStringLiteral("1.1"));
    // This id, together with the mode, is what presetReady reports and what takeImage looks up.
    set.id = id;
    for (const auto& o : options)
        set.setStringValue(o.first, o.second);
    return set;
}

// Two presets of each mode that look different.
std::vector<OptionSet> presetsOfMode(int mode) {
    // Ids 1 and 2 repeat in every mode, so a thumbnail is only identified by mode and id together.
    // The tests pass 1 to 3; the default branch stands for 3.
    switch (mode) {
    case 1:
        return {preset(1, {{code("sFSt"), QStringLiteral("20")}, {code("sFDc"), QStringLiteral("30")}}),
                preset(2, {{code("sFSt"), QStringLiteral("-10")}, {code("sFDf"), QStringLiteral("40")},
                           {code("sFpd"), QStringLiteral("5")}})};
    case 2:
        return {preset(1, {{code("sFvR"), QStringLiteral("30")}, {code("sFvC"), QStringLiteral("60")}}),
                preset(2, {{code("sFvD"), QStringLiteral("80")}, {code("sFvL"), QStringLiteral("-20")}})};
    default:
        // A number, then seven entries of three numbers each, separated by semicolons.
        return {preset(1, {{code("sHOp"), QStringLiteral("30;40/20/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;30/10/6")}}),
                preset(2, {{code("sHOp"), QStringLiteral("12;0/0/0;50/0/1;0/0/2;0/30/3;0/0/4;0/0/5;0/60/6")}})};
    }
}

// The mode's core run directly on a plane with a fresh state, rendered as
// the previews render it.
QImage coreOnPlane(int mode, const OptionSet& p, const PixelPlane& source) {
    // Starting from a copy gives the destination the source's size, format and profile.
    PixelPlane destination(source);
    QString error;
    bool ok = false;
    if (mode == 1) {
        ok = F::FastLaplaceCore(source, F::laplaceParamsFromOptionSet(p), destination, nullptr, &error);
    } else if (mode == 2) {
        // A state of its own for every call keeps the expected image independent of whatever was
        // rendered before. That is what makes it a fair reference for the thread, which carries
        // its states from preset to preset.
        F::FastVxlState state;
        state.reset();
        ok = F::FastVxlCore(source.rect(), source, F::fastVxlParamsFromOptionSet(p), destination, state, nullptr,
                            true);
    } else {
        F::ShadowState state;
        ok = F::ShadowImage(source.rect(), source, F::shadowOptionsFromOptionSet(p), destination, state, nullptr,
                            &error, true);
    }
    // Stays null when the core fails, and sameImage never accepts a null image, so a failing core
    // cannot pass as a match.
    QImage image;
    if (ok)
        Zelvo::DataStorage::toQImage(image, destination, false);
    return image;
}

::testing::AssertionResult sameImage(const QImage& a, const QImage& b) {
    // Two null images count as different on purpose: a render and a reference that both failed
    // must not look like agreement.
    if (a.isNull() || b.isNull())
        return ::testing::AssertionFailure() << "a null image";
    // Has to come before the row loop, which takes the row length from a alone and would read
    // wrongly in a b of another width or format.
    if (a.size() != b.size() || a.format() != b.format())
        return ::testing::AssertionFailure() << "size or format differ";
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.bytesPerLine())) != 0)
            return ::testing::AssertionFailure() << "row " << y << " differs";
    return ::testing::AssertionSuccess();
}

// Shared by every test of the run: the photo, its thumbnail image and plane.
struct Sources {
    PixelPlane photo;       // 600 x 400 RGB, 8-bit
    QImage thumbnail;       // 150 x 100 ARGB32, as the panels make it
    PixelPlane thumbPlane;  // the thumbnail loaded as the render functions load it
};

const Sources& sources() {
    // Built once at the first call; afterwards every test reads the same constant data, so no test
    // may depend on changing it.
    static const Sources s = [] {
        Sources r;
        ZelvoTest::PhotoParams photoParams;
        photoParams.width = 600;
        photoParams.height = 400;
        r.photo = ZelvoTest::photoPlane(photoParams);
        // The thumbnail is generated at 150 x 100 with a seed of its own, not scaled down from the
        // photo. Tests of the render functions use the thumbnail, tests of the thread the photo.
        photoParams.width = 150;
        photoParams.height = 100;
        photoParams.seed = 7;
        Zelvo::DataStorage::toQImage(r.thumbnail, ZelvoTest::photoPlane(photoParams), true);
        r.thumbnail = r.thumbnail.convertToFormat(QImage::Format_ARGB32);
        // Loaded back from the finished ARGB32 image instead of kept from photoPlane, so the
        // reference core starts from the same pixels as the render functions.
        Zelvo::DataStorage::fromQImage(r.thumbPlane, r.thumbnail, false, false);
        return r;
    }();
    return s;
}

CalcItem runFunction(int mode, const CalcItem& job, const QImage& thumbnail,
                     Zelvo::DataStorage::ProgressData* progress = nullptr) {
    // Each call builds a new render object. The null last argument means no screen profile, which
    // leaves the image unconverted and directly comparable with coreOnPlane.
    switch (mode) {
    case 1: return F::CalcItemFn(thumbnail, progress, nullptr)(job);
    case 2: return F::CalcItemFnFastVxl(thumbnail, progress, nullptr)(job);
    default: return F::CalcItemFnShadow(thumbnail, progress, nullptr)(job);
    }
}

// ---------------------------------------------------------------- render functions

TEST(CalcItemFn, EachModeRendersWhatItsCoreMakesOfTheThumbnail) {
    for (int mode = 1; mode <= 3; ++mode) {
        std::vector<QImage> seen;
        for (const OptionSet& p : presetsOfMode(mode)) {
            // The job carries no image but an extra string, to show that the render fills in the
            // image and hands preset and extra through.
            const CalcItem job(QImage(), p, {QStringLiteral("carried")});
            const CalcItem out = runFunction(mode, job, sources().thumbnail);
            const QImage expected = coreOnPlane(mode, p, sources().thumbPlane);
            ASSERT_FALSE(expected.isNull()) << "mode " << mode;
            EXPECT_TRUE(sameImage(out.image, expected)) << "mode " << mode << " preset " << p.id;
            EXPECT_EQ(out.preset.id, p.id);
            EXPECT_EQ(out.preset.options.size(), p.options.size());
            EXPECT_EQ(out.extra, QStringList{QStringLiteral("carried")});
            // Comparing with the core alone would still pass if the options were ignored by both
            // sides; the two presets of a mode must therefore also differ from each other.
            for (const QImage& other : seen)
                EXPECT_FALSE(sameImage(out.image, other)) << "mode " << mode << ": the preset made no difference";
            seen.push_back(out.image);
        }
    }
}

TEST(CalcItemFn, PreviewsAreConvertedIntoTheScreensProfile) {
    const Zelvo::CMM::cProfile::ptr_t display = WidgetTest::gammaScreenProfile();
    ASSERT_TRUE(display);
    const OptionSet p = presetsOfMode(1)[0];
    const CalcItem out = F::CalcItemFn(sources().thumbnail, nullptr, display)(CalcItem(QImage(), p));
    QImage expected = coreOnPlane(1, p, sources().thumbPlane);
    // Kept from before the conversion. If the profile changed no pixel, the first check below
    // would pass without any conversion having run, so the second one demands a difference.
    const QImage unconverted = expected;
    Zelvo::DataStorage::convertImageToProfile(expected, display);
    EXPECT_TRUE(sameImage(out.image, expected));
    EXPECT_FALSE(sameImage(out.image, unconverted));
}

TEST(CalcItemFn, AnEmptyThumbnailOrACancelGivesTheJobBack) {
    Zelvo::DataStorage::ProgressData progress;
    // Cancelled before any render starts, and one record serves all three modes because nothing
    // here resets it.
    progress.cancel();
    for (int mode = 1; mode <= 3; ++mode) {
        const CalcItem job(QImage(), presetsOfMode(mode)[0]);
        {
            ZelvoTest::MessageCapture log("default");
            EXPECT_TRUE(runFunction(mode, job, QImage()).image.isNull());
            EXPECT_TRUE(log.messages().contains(QStringLiteral("CalcItem: skip empty image\n")))
                << log.messages().join(QLatin1Char('|')).toStdString();
        }
        {
            ZelvoTest::MessageCapture log("default");
            // The thumbnail is valid this time, so the cancel alone is what leaves the image null.
            const CalcItem out = runFunction(mode, job, sources().thumbnail, &progress);
            EXPECT_TRUE(out.image.isNull());
            EXPECT_EQ(out.preset.id, job.preset.id);
            EXPECT_TRUE(log.messages().contains(QStringLiteral("CalcItem: skip by cancel\n")));
        }
    }
}

// ---------------------------------------------------------------- thread

// Collects presetReady as it is emitted on the worker.
struct ReadyLog {
    explicit ReadyLog(CalcPresetThread& thread) {
        // The connection holds this and lasts as long as the thread object, so the worker must
        // have finished emitting before the log goes out of scope. It has to be direct: a queued
        // call would wait for an event loop that the tests do not run while they wait.
        QObject::connect(&thread, &CalcPresetThread::presetReady, &thread,
                         [this](int mode, int id) {
                             std::lock_guard<std::mutex> lock(mutex);
                             ready.push_back({mode, id});
                         },
                         Qt::DirectConnection);
    }
    // Hands out a copy made under the lock, so a test can walk through it while the worker is
    // still appending.
    std::vector<std::pair<int, int>> snapshot() {
        std::lock_guard<std::mutex> lock(mutex);
        return ready;
    }
    std::mutex mutex;
    std::vector<std::pair<int, int>> ready;
};

// True once the worker's run has ended, false if that takes longer than ms. Idle means ended, not
// sleeping: the worker's run finishes when its queue is empty, and a later preset starts it again.
bool waitIdle(CalcPresetThread& thread, int ms = 60000) {
    return thread.wait(unsigned(ms));
}

// The reference thumbnail of the thread: the source resampled as the thread
// does it, then the core.
const PixelPlane& resampledPhoto() {
    static const PixelPlane plane = [] {
        const PixelPlane& photo = sources().photo;
        // 600 x 400 becomes 450 x 300. The 8-bit instance of the rescaler below fits because the
        // photo is 8-bit.
        PixelPlane t(photo.pixelFormat(), CalcPresetThread::thumbnailSizeFor(photo.size()), photo.profile());
        Zelvo::DataStorage::rescaleSumming<std::uint8_t>(photo, t, nullptr, false);
        return t;
    }();
    return plane;
}

TEST(CalcPresetThread, ThumbnailSizesFitIntoTheLongerSide) {
    // The longer side is brought to 450 and the other follows, rounded: 3000 * 450 / 4000 = 337.5
    // gives 338. A source that already fits, such as 200 x 100, is not enlarged. The shorter side
    // may vanish: 1 * 450 / 1001 is about 0.45 and gives 0. In portrait the height is the longer
    // side, so 300 x 4500 gives 30 x 450.
    const struct {
        QSize source, expected;
    } cases[] = {{{4000, 3000}, {450, 338}}, {{3000, 2000}, {450, 300}}, {{200, 100}, {200, 100}},
                 {{1001, 1}, {450, 0}},      {{300, 4500}, {30, 450}},   {{0, 0}, {0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(CalcPresetThread::thumbnailSizeFor(c.source), c.expected) << c.source.width() << "x"
                                                                             << c.source.height();
}

TEST(CalcPresetThread, ThumbnailsEqualTheCoresOnTheResampledSource) {
    application();
    CalcPresetThread thread;
    ReadyLog log(thread);
    const PixelPlane& photo = sources().photo;
    for (int mode = 1; mode <= 3; ++mode) {
        // One thread object goes through all three modes, with the source set anew for each.
        thread.setSource(photo, CalcPresetThread::thumbnailSizeFor(photo.size()), mode);
        const std::vector<OptionSet> presets = presetsOfMode(mode);
        thread.renderPresets(mode, QList<OptionSet>(presets.begin(), presets.end()));
        ASSERT_TRUE(waitIdle(thread));
        for (const OptionSet& p : presets) {
            QImage image;
            ASSERT_TRUE(thread.takeImage(mode, p.id, &image)) << "mode " << mode << " preset " << p.id;
            EXPECT_EQ(image.size(), QSize(450, 300));
            // Later presets of a source reuse the working states of earlier ones.
            EXPECT_TRUE(sameImage(image, coreOnPlane(mode, p, resampledPhoto())))
                << "mode " << mode << " preset " << p.id;
        }
    }
    // Three modes with two presets each: one announcement per thumbnail, none twice.
    EXPECT_EQ(log.snapshot().size(), 6u);
}

TEST(CalcPresetThread, QueueRules) {
    application();
    CalcPresetThread thread;
    ReadyLog log(thread);
    ZelvoTest::PhotoParams photoParams;
    photoParams.width = 64;
    photoParams.height = 48;
    const PixelPlane small = ZelvoTest::photoPlane(photoParams);
    // The thumbnail size equals the source size, so the expected image below can be computed on
    // small itself.
    thread.setSource(small, small.size(), 1);

    OptionSet zero = presetsOfMode(1)[0];
    zero.id = 0;
    OptionSet negative = presetsOfMode(1)[1];
    negative.id = -3;
    OptionSet first = presetsOfMode(1)[0];   // id 1
    OptionSet later = presetsOfMode(1)[1];   // the same id, other options
    later.id = 1;
    OptionSet odd = presetsOfMode(1)[1];
    odd.id = 9;

    {
        // Holding the progress record keeps the worker from taking anything.
        std::lock_guard<std::recursive_mutex> hold(thread.progress().mutex());
        // A batch leaves out ids of zero and below, so only first enters the queue.
        thread.renderPresets(1, {zero, negative, first});
        EXPECT_EQ(thread.queuedCount(), 1);
        thread.renderPreset(1, later);
        thread.renderPreset(4, odd);   // no mode 4
        thread.renderPreset(1, zero);  // one preset is queued whatever its id
        // The entry of id 1 now holds the later options instead of counting twice; odd and zero
        // add one each, which makes 1 + 1 + 1 = 3.
        EXPECT_EQ(thread.queuedCount(), 3);
    }
    ASSERT_TRUE(waitIdle(thread));
    const auto ready = log.snapshot();
    // Three were queued but two announced: the preset of mode 4 is taken from the queue without a
    // thumbnail. Id 1 keeps its place ahead of id 0 although its options were replaced.
    EXPECT_EQ(ready, (std::vector<std::pair<int, int>>{{1, 1}, {1, 0}}));

    QImage image;
    ASSERT_TRUE(thread.takeImage(1, 1, &image));
    EXPECT_TRUE(sameImage(image, coreOnPlane(1, later, small)));  // the later options
    // A filled image shows whether a failing takeImage leaves the caller's image alone.
    QImage untouched(3, 3, QImage::Format_ARGB32);
    untouched.fill(Qt::red);
    QImage probe = untouched;
    EXPECT_FALSE(thread.takeImage(1, 1, &probe));  // already taken
    EXPECT_FALSE(thread.takeImage(4, 9, &probe));  // dropped without a thumbnail
    EXPECT_FALSE(thread.takeImage(2, 0, &probe));  // another mode's key
    EXPECT_TRUE(sameImage(probe, untouched));
    EXPECT_TRUE(thread.takeImage(1, 0, &image));
}

TEST(CalcPresetThread, AnEmptySourceKeepsTheQueueUntilANewSource) {
    application();
    CalcPresetThread thread;
    ReadyLog log(thread);
    thread.setSource(PixelPlane(), QSize(0, 0), 1);
    const std::vector<OptionSet> presets = presetsOfMode(1);
    thread.renderPresets(1, QList<OptionSet>(presets.begin(), presets.end()));
    ASSERT_TRUE(waitIdle(thread));
    // The worker ran and ended without taking either preset, since there was nothing to render
    // them on.
    EXPECT_EQ(thread.queuedCount(), 2);
    EXPECT_TRUE(log.snapshot().empty());
    thread.reset(1);
    EXPECT_EQ(thread.queuedCount(), 0);
}

TEST(CalcPresetThread, AnIndexedSourceGivesNoThumbnailInAnyMode) {
    application();
    CalcPresetThread thread;
    ReadyLog log(thread);
    ZelvoTest::PhotoParams photoParams;
    photoParams.model = ZelvoTest::PhotoModel::Indexed;
    photoParams.width = 80;
    photoParams.height = 60;
    const PixelPlane indexed = ZelvoTest::photoPlane(photoParams);
    thread.setSource(indexed, QSize(40, 30), 1);
    // The source was set for mode 1 only, yet presets of all three modes are queued against it.
    for (int mode = 1; mode <= 3; ++mode)
        thread.renderPreset(mode, presetsOfMode(mode)[0]);
    ASSERT_TRUE(waitIdle(thread));
    EXPECT_TRUE(log.snapshot().empty());
    // Unlike with an empty source, the presets are used up here: they leave the queue although
    // none gives a thumbnail.
    EXPECT_EQ(thread.queuedCount(), 0);
}

// ---------------------------------------------------------------- concurrency

// Presets queued one by one while the worker keeps finding its queue empty
// and ending: every one of them is rendered.
TEST(CalcPresetThreadConcurrency, PresetsQueuedAsTheLoopEndsAllRender) {
    application();
    CalcPresetThread thread;
    ReadyLog log(thread);
    ZelvoTest::PhotoParams photoParams;
    photoParams.width = 8;
    photoParams.height = 8;
    thread.setSource(ZelvoTest::photoPlane(photoParams), QSize(8, 8), 2);
    constexpr int kPresets = 150;
    OptionSet p = presetsOfMode(2)[0];
    for (int id = 1; id <= kPresets; ++id) {
        p.id = id;
        thread.renderPreset(2, p);
        // The pause after every third preset varies from 0 to 300 microseconds, for example 150
        // after id 3 and none after id 21, so that presets arrive at different moments of the
        // worker's ending.
        if (id % 3 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(50 * (id % 7)));
    }
    QElapsedTimer clock;
    clock.start();
    // Waiting for the thread alone would not do, because a run can end before the last preset has
    // started the next one. A lost preset lets the clock run out and fails the count below.
    while (log.snapshot().size() < std::size_t(kPresets) && clock.elapsed() < 60000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(waitIdle(thread));
    // A set, so that an id announced twice cannot make up for a missing one.
    std::set<int> ids;
    for (const auto& r : log.snapshot())
        ids.insert(r.second);
    EXPECT_EQ(ids.size(), std::size_t(kPresets));
    EXPECT_EQ(thread.queuedCount(), 0);
}

// A worker held right after it found its queue empty: a preset queued in
// that moment still renders.
class HeldAtTheEnd : public CalcPresetThread {
public:
    // Fulfilled by the worker when it first reaches runEnding; the test waits on its future to
    // know that the queue was found empty.
    std::promise<void> ending;
    // Must be assigned before the first preset is queued, since the worker waits on it.
    std::shared_future<void> go;
    bool first = true;

protected:
    void runEnding() override {
        // Only the first ending is held. A promise takes its value once, so a second set_value
        // from the restarted worker would throw.
        if (!first)
            return;
        first = false;
        ending.set_value();
        go.wait();
    }
};

TEST(CalcPresetThreadConcurrency, APresetQueuedWhileTheWorkerEndsRestartsIt) {
    application();
    HeldAtTheEnd thread;
    std::promise<void> release;
    thread.go = release.get_future().share();
    ReadyLog log(thread);
    ZelvoTest::PhotoParams photoParams;
    photoParams.width = 16;
    photoParams.height = 16;
    thread.setSource(ZelvoTest::photoPlane(photoParams), QSize(16, 16), 2);
    OptionSet p = presetsOfMode(2)[0];
    thread.renderPreset(2, p);
    thread.ending.get_future().wait();
    // Another thread lets the worker go, so that the renderPreset below overlaps the held ending
    // and could even wait for it without locking up the test.
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        release.set_value();
    });
    p.id = 2;
    thread.renderPreset(2, p);
    releaser.join();
    QElapsedTimer clock;
    clock.start();
    while (log.snapshot().size() < 2u && clock.elapsed() < 20000)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(waitIdle(thread));
    // Both presets of mode 2 appear once each and in the order queued: the second is neither lost
    // nor rendered twice.
    EXPECT_EQ(log.snapshot(), (std::vector<std::pair<int, int>>{{2, 1}, {2, 2}}));
    EXPECT_EQ(thread.queuedCount(), 0);
}

// The previews of a batch do not depend on how many threads render it.
TEST(CalcItemFnConcurrency, OneAndEightThreadsRenderTheSameBatch) {
    application();
    std::vector<CalcItem> jobs;
    for (int i = 0; i < 8; ++i) {
        OptionSet p = presetsOfMode(1)[std::size_t(i % 2)];
        p.id = i + 1;
        // Runs from -20 for i = 0 to 15 for i = 7. Jobs built on the same preset still differ, so
        // a result written to the wrong slot would show.
        p.setStringValue(code("sFSt"), QString::number(5 * i - 20));
        jobs.emplace_back(QImage(), p);
    }
    // One constant object is called by all the threads at once; that sharing is what the test
    // exercises.
    const F::CalcItemFn render(sources().thumbnail, nullptr, nullptr);
    // Threads of our own: the pool's bookkeeping sits behind Qt's locks,
    // which the thread sanitizer does not see.
    auto runOn = [&](int threads) {
        std::vector<CalcItem> batch = jobs;
        std::atomic<std::size_t> next{0};
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&] {
                // The atomic counter gives each index to one thread only, and the vector keeps its
                // size, so the elements can be written without a lock. Each thread stops at the
                // first index past the end.
                for (std::size_t i = next++; i < batch.size(); i = next++)
                    batch[i] = render(batch[i]);
            });
        // The batch may be read only after every worker has been joined.
        for (std::thread& w : workers)
            w.join();
        return batch;
    };
    const std::vector<CalcItem> one = runOn(1);
    const std::vector<CalcItem> eight = runOn(8);
    for (std::size_t i = 0; i < jobs.size(); ++i)
        EXPECT_TRUE(sameImage(one[i].image, eight[i].image)) << i;
}

} // namespace
