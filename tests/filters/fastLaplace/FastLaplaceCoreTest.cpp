// The core of mode 1 against the plain reference in every colour model and
// pixel type, the channels it must leave alone, the stretch's ends and its
// meeting clip points, monotone images, the record's normalisation,
// progress, cancellation, thread-count independence and the calculation
// thread's mode 1.

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastLaplace/FastLaplacePyramid.h"
#include "filters/fastLaplace/LaplacePasses.h"
#include "filters/CalcThread.h"
#include "filters/fastLaplace/LaplaceReference.h"

#include "base/JobsPool.h"
#include "base/Schedule.h"
#include "support/PhotoPlanes.h"
#include "support/PixelTestKit.h"
#include "support/ProgressRecorder.h"

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace Zelvo::Document::Filters;
using ZelvoTest::PhotoModel;
using ZelvoTest::PhotoParams;
using ZelvoTest::runCases;
namespace Ref = ZelvoTest::LaplaceRef;
namespace Kit = Zelvo::DataStorage::Kit;
using RecordingProgress = ZelvoTest::StepValueRecorder;

namespace {

float fullScale(ChannelType t) { return t == kTypeU8 ? 255.f : (t == kTypeU16 ? 65535.f : 1.f); }

// The samples of one channel as floats on their own scale (0..255, 0..65535, 0..1).
Ref::Image samples(const PixelPlane& p, ChannelId id) {
    const DataChannel* c = p.channel(id);
    Ref::Image image(p.width(), p.height());
    const std::size_t n = image.v.size();
    switch (p.channelType(id)) {
    case kTypeU8: {
        std::vector<std::uint8_t> b(n);
        getData(*c, p.rect(), b.data(), std::uint32_t(p.width()));
        std::copy(b.begin(), b.end(), image.v.begin());
        break;
    }
    case kTypeU16: {
        std::vector<std::uint16_t> b(n);
        getData(*c, p.rect(), b.data(), std::uint32_t(p.width()) * 2u);
        std::copy(b.begin(), b.end(), image.v.begin());
        break;
    }
    default: getData(*c, p.rect(), image.v.data(), std::uint32_t(p.width()) * 4u); break;
    }
    return image;
}

Ref::Model refModel(PhotoModel m) {
    switch (m) {
    case PhotoModel::Gray: return Ref::Model::Gray;
    case PhotoModel::RGB: return Ref::Model::RGB;
    case PhotoModel::CMYK: return Ref::Model::CMYK;
    default: return Ref::Model::Lab;
    }
}

std::vector<ChannelId> rewritten(PhotoModel m) {
    return m == PhotoModel::Lab ? std::vector<ChannelId>{kChannelL} : ZelvoTest::photoModelChannels(m);
}

// The reference run: the luminance and the stretched D (empty D when monotone).
struct RefRun {
    Ref::Image y, d;
};

RefRun referenceRun(const PixelPlane& source, PhotoModel model, const LaplaceParams& p) {
    const float f = fullScale(source.commonPixelType());
    std::vector<Ref::Image> in;
    for (ChannelId id : rewritten(model))
        in.push_back(samples(source, id));
    RefRun r;
    r.y = Ref::luminance(refModel(model), in, f);
    r.d = Ref::fastLaplace(r.y, p.num_discr, p.sigma_blur, p.detail_fine, p.detail_coarse);
    if (!Ref::stretch(r.d, p.pr1, p.pr2, p.pr_down))
        r.d = Ref::Image();
    return r;
}

DataChannel floatChannel(const Ref::Image& image) {
    DataChannel c(image.w, image.h, kTypeF32);
    setData(c, c.rect(), image.v.data(), std::uint32_t(image.w) * 4u);
    return c;
}

} // namespace

// Every rewritten channel within 1 (integers) or 1e-5 (float) of the
// reference; Alpha, an extra channel and Lab's a and b keep their bits; a
// black RGB pixel stays black; a CMYK channel at 0 whose intermediate
// reaches full scale stays 0.
TEST(FastLaplaceCore, MatchesThePlainReference) {
    std::vector<PhotoParams> photos;
    for (PhotoModel m : {PhotoModel::Gray, PhotoModel::RGB, PhotoModel::Lab, PhotoModel::CMYK})
        for (ChannelType t : {kTypeU8, kTypeU16, kTypeF32}) {
            photos.push_back(PhotoParams{m, t, true, 64, 64, 3});
            photos.push_back(PhotoParams{m, t, t == kTypeU8, 500, 350, 7});
        }
    int cmykHits = 0, blackPixels = 0;
    runCases(photos, [&](const PhotoParams& photo) {
        SCOPED_TRACE(photo.name());
        PixelPlane source = ZelvoTest::photoPlane(photo);
        // An extra channel beside the colour channels.
        DataChannel extra(photo.width, photo.height, photo.type);
        const std::uint8_t seven = 7;
        if (photo.type == kTypeU8)
            extra.fill(IRect(3, 2, 40, 30), &seven);
        source.setChannel(kChannelExtra, extra);
        const PixelPlane before = source;
        PixelPlane destination = source;
        const LaplaceParams params;
        ProgressData progress;
        QString text;
        ASSERT_TRUE(FastLaplaceCore(source, params, destination, &progress, &text));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_TRUE(ZelvoTest::samePixels(source, before)) << "the source is only read";

        const RefRun ref = referenceRun(source, photo.model, params);
        ASSERT_FALSE(ref.d.v.empty());
        const float f = fullScale(photo.type);
        const bool integer = photo.type != kTypeF32;
        const float tolerance = integer ? 1.f : 1e-5f;
        for (ChannelId id : rewritten(photo.model)) {
            SCOPED_TRACE(id);
            const Ref::Image in = samples(source, id), got = samples(destination, id);
            int bad = 0;
            for (std::size_t k = 0; k < got.v.size() && bad < 3; ++k) {
                const float want =
                    Ref::synthesise(refModel(photo.model), in.v[k], ref.y.v[k], ref.d.v[k], params.s, f, integer);
                if (!(std::fabs(got.v[k] - want) <= tolerance)) {
                    ADD_FAILURE() << "pixel " << k % std::size_t(got.w) << "," << k / std::size_t(got.w) << ": "
                                  << got.v[k] << " vs " << want;
                    ++bad;
                }
                if (photo.model == PhotoModel::CMYK && in.v[k] == 0.f &&
                    Ref::intermediate(f, ref.y.v[k], ref.d.v[k], params.s, f) >= f) {
                    ++cmykHits;
                    EXPECT_EQ(got.v[k], 0.f);
                }
            }
        }
        if (photo.model == PhotoModel::RGB) {
            const Ref::Image r = samples(source, kChannelRed), g = samples(source, kChannelGreen),
                             b = samples(source, kChannelBlue);
            for (std::size_t k = 0; k < r.v.size(); ++k)
                if (r.v[k] == 0.f && g.v[k] == 0.f && b.v[k] == 0.f) {
                    ++blackPixels;
                    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue})
                        EXPECT_EQ(samples(destination, id).v[k], 0.f);
                    break;  // one per plane keeps the check quick
                }
        }
        std::vector<ChannelId> kept = {kChannelExtra};
        if (photo.alpha)
            kept.push_back(kChannelAlpha);
        if (photo.model == PhotoModel::Lab) {
            kept.push_back(kChannelA);
            kept.push_back(kChannelB);
        }
        for (ChannelId id : kept)
            EXPECT_EQ(ZelvoTest::channelBytes(destination, id), ZelvoTest::channelBytes(source, id)) << "channel " << id;
    });
    EXPECT_GT(cmykHits, 0) << "no CMYK channel at 0 reached full scale";
    EXPECT_GT(blackPixels, 0);
}

TEST(FastLaplaceCore, StretchEnds) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(0.2f, 0.7f);
    Ref::Image d(90, 70);
    for (float& v : d.v)
        v = u(rng);
    d.at(10, 10) = 0.15f;
    d.at(80, 60) = 0.85f;
    LaplaceParams p;
    p.pr1 = 0.f;
    p.pr2 = 0.f;
    p.pr_down = 0.05f;
    DataChannel c = floatChannel(d);
    ASSERT_TRUE(stretchLuminance(c, p, nullptr));
    Ref::Image got(90, 70);
    getData(c, c.rect(), got.v.data(), 90u * 4u);
    EXPECT_EQ(got.at(10, 10), 0.05f);
    EXPECT_NEAR(got.at(80, 60), 1.0f, 1e-6f);

    // Clip points that meet: everything in one bin but for a few outliers.
    Ref::Image one(100, 100, 0.5f);
    one.at(0, 0) = 0.1f;
    one.at(1, 0) = 0.9f;
    one.at(2, 0) = 0.95f;
    p.pr1 = 0.5f;
    p.pr2 = 0.5f;
    p.pr_down = 0.f;
    DataChannel m = floatChannel(one);
    ASSERT_TRUE(stretchLuminance(m, p, nullptr));
    Ref::Image s(100, 100);
    getData(m, m.rect(), s.v.data(), 400u);
    for (float v : s.v)
        ASSERT_TRUE(std::isfinite(v));
    EXPECT_EQ(s.at(0, 0), 0.f);
    EXPECT_NEAR(s.at(2, 0), 1.f, 1e-6f);
    EXPECT_GT(s.at(50, 50), 0.f);
    EXPECT_LT(s.at(50, 50), 1.f);

    // One value everywhere: no stretch.
    DataChannel flat(30, 30, kTypeF32);
    EXPECT_FALSE(stretchLuminance(flat, p, nullptr));
}

// Float samples outside 0 to 1 never make the synthesis write NaN: a
// negative colour ratio gives 0, results stay within 0 to 1.
TEST(FastLaplaceCore, FloatSamplesOutsideTheRangeGiveNoNaN) {
    PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeF32, false, 96, 80, 4});
    const float negative = -0.5f, large = 1.75f;
    // Where green and blue keep the luminance above 0, the ratio is negative.
    source.channelForWrite(kChannelRed)->fill(IRect(60, 30, 70, 40), &negative);
    source.channelForWrite(kChannelGreen)->fill(IRect(10, 30, 20, 40), &large);
    source.channelForWrite(kChannelBlue)->fill(IRect(70, 50, 72, 52), &large);
    PixelPlane destination = source;
    QString text;
    // A fractional exponent: a negative ratio raised to it is NaN.
    LaplaceParams params;
    params.s = 1.25f;
    ASSERT_TRUE(FastLaplaceCore(source, params, destination, nullptr, &text));
    for (ChannelId id : {kChannelRed, kChannelGreen, kChannelBlue}) {
        const Ref::Image out = samples(destination, id);
        for (float v : out.v)
            ASSERT_TRUE(v >= 0.f && v <= 1.f) << "channel " << id << " holds " << v;
    }
    EXPECT_EQ(samples(destination, kChannelRed).at(65, 35), 0.f);
}

// The synthesis overwrites whole destination tiles: a tile the destination
// shares with another plane is replaced without being copied first. Under
// AddressSanitizer the shared tiles' memory is made unreadable while the core
// runs, so a copy of one stops the test at the copy; the result is the one of
// a destination that shares the source's tiles instead.
TEST(FastLaplaceCore, SynthesisReplacesSharedTilesWithoutCopyingThem) {
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "needs AddressSanitizer to see a read of the shared tiles";
#else
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU16, false, 150, 100, 3});
    PixelPlane expected = source;
    QString text;
    ASSERT_TRUE(FastLaplaceCore(source, LaplaceParams(), expected, nullptr, &text));

    const PixelPlane keeper = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU16, false, 150, 100, 9});
    PixelPlane destination = keeper;
    const ChannelId ids[] = {kChannelRed, kChannelGreen, kChannelBlue};
    std::vector<TilePtr> shared;
    for (ChannelId id : ids) {
        // The channel objects part now; their tiles stay shared with keeper.
        destination.channelForWrite(id);
        const DataChannel& c = *keeper.channel(id);
        for (std::uint32_t n = 0; n < c.tileCount(); ++n)
            if (!c.isTileUniform(n))
                shared.push_back(c.tileAt(n));
    }
    ASSERT_FALSE(shared.empty());
    const std::size_t bytes = std::size_t(Tile::kElements) * 2;
    for (const TilePtr& t : shared)
        ASAN_POISON_MEMORY_REGION(t->data(), bytes);
    const bool ok = FastLaplaceCore(source, LaplaceParams(), destination, nullptr, &text);
    for (const TilePtr& t : shared)
        ASAN_UNPOISON_MEMORY_REGION(t->data(), bytes);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ZelvoTest::samePixels(destination, expected));
    // Every tile was written: none is keeper's any more.
    for (ChannelId id : ids)
        for (std::uint32_t n = 0; n < keeper.channel(id)->tileCount(); ++n)
            EXPECT_NE(destination.channel(id)->tileAt(n).get(), keeper.channel(id)->tileAt(n).get()) << id << " " << n;
#endif
}

// Indexed, other channel sets, flat planes and a 1x1 plane: false, the text
// with a progress record only, the destination untouched.
TEST(FastLaplaceCore, MonotoneImages) {
    struct Row {
        std::string name;
        PixelPlane plane;
    };
    std::vector<Row> rows;
    rows.push_back({"indexed", ZelvoTest::photoPlane(PhotoParams{PhotoModel::Indexed, kTypeU8, false, 80, 50, 2})});
    rows.push_back({"alpha only", PixelPlane(ChannelSet::of(kChannelAlpha), kTypeU8, QSize(20, 20))});
    for (PhotoModel m : {PhotoModel::Gray, PhotoModel::RGB, PhotoModel::CMYK, PhotoModel::Lab})
        for (ChannelType t : {kTypeU8, kTypeU16, kTypeF32}) {
            rows.push_back({std::string("flat ") + ZelvoTest::photoModelName(m) + " " + std::to_string(t),
                            ZelvoTest::flatPlane(m, t, true, 70, 65, 0.4f)});
            rows.push_back({std::string("1x1 ") + ZelvoTest::photoModelName(m) + " " + std::to_string(t),
                            ZelvoTest::photoPlane(PhotoParams{m, t, false, 1, 1, 4})});
        }
    runCases(rows, [](const Row& r) {
        SCOPED_TRACE(r.name);
        const PixelPlane before = r.plane;
        PixelPlane destination = r.plane;
        ProgressData progress;
        QString text;
        EXPECT_FALSE(FastLaplaceCore(r.plane, LaplaceParams(), destination, &progress, &text));
        EXPECT_EQ(text, QStringLiteral("Monotone color image"));
        EXPECT_TRUE(ZelvoTest::samePixels(destination, before));
        QString silent;
        EXPECT_FALSE(FastLaplaceCore(r.plane, LaplaceParams(), destination, nullptr, &silent));
        EXPECT_TRUE(silent.isEmpty());
        EXPECT_TRUE(ZelvoTest::samePixels(destination, before));
    });
}

TEST(FastLaplaceCore, RefusesWhatItCannotProcess) {
    const PixelPlane rgb = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 40, 30, 1});
    ZelvoTest::MessageCapture capture;
    QString text;
    PixelPlane smaller = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 39, 30, 1});
    const PixelPlane smallerBefore = smaller;
    EXPECT_FALSE(FastLaplaceCore(rgb, LaplaceParams(), smaller, nullptr, &text));
    EXPECT_TRUE(ZelvoTest::samePixels(smaller, smallerBefore));
    PixelPlane otherType = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU16, false, 40, 30, 1});
    EXPECT_FALSE(FastLaplaceCore(rgb, LaplaceParams(), otherType, nullptr, &text));
    PixelPlane empty;
    EXPECT_FALSE(FastLaplaceCore(PixelPlane(), LaplaceParams(), empty, nullptr, &text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_GE(capture.count(), 3);
}

// The record is normalised on entry: wild values run as their defaults.
TEST(FastLaplaceCore, NormalisesTheRecord) {
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 90, 60, 2});
    PixelPlane plain = source, wild = source;
    QString text;
    ASSERT_TRUE(FastLaplaceCore(source, LaplaceParams(), plain, nullptr, &text));
    LaplaceParams p;
    p.num_discr = 0;
    p.sigma_blur = std::numeric_limits<float>::quiet_NaN();
    p.s = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(FastLaplaceCore(source, p, wild, nullptr, &text));
    EXPECT_TRUE(ZelvoTest::samePixels(plain, wild));
    EXPECT_FALSE(ZelvoTest::samePixels(plain, source)) << "the image is enhanced";
}

TEST(FastLaplaceCore, ProgressAndCancel) {
    ParallelThreadCap cap(1);
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, false, 150, 100, 2});
    {
        SCOPED_TRACE("whole run");
        RecordingProgress progress;
        PixelPlane destination = source;
        QString text;
        ASSERT_TRUE(FastLaplaceCore(source, LaplaceParams(), destination, &progress, &text));
        for (std::size_t i = 1; i < progress.values.size(); ++i)
            ASSERT_GE(progress.values[i], progress.values[i - 1] - 1e-12) << "step " << i;
        for (double mark : {1.0 / 63.0, 2.0 / 63.0, 52.0 / 63.0, 53.0 / 63.0}) {
            EXPECT_TRUE(std::any_of(progress.values.begin(), progress.values.end(),
                                    [&](double v) { return std::fabs(v - mark) < 1e-9; }))
                << mark * 63.0 << "/63";
        }
        EXPECT_NEAR(progress.values.back(), 1.0, 1e-9);
        EXPECT_EQ(progress.stageDepth(), 0u);
    }
    struct Row {
        const char* name;
        double after;
        bool destinationKept;
    };
    const std::vector<Row> rows = {{"in the filter", 10.0 / 63.0, true}, {"in the synthesis", 53.5 / 63.0, false}};
    runCases(rows, [&](const Row& r) {
        SCOPED_TRACE(r.name);
        RecordingProgress progress;
        progress.cancelWhen = [&](const RecordingProgress& p) { return p.value() > r.after; };
        PixelPlane destination = source;
        QString text;
        EXPECT_FALSE(FastLaplaceCore(source, LaplaceParams(), destination, &progress, &text));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_EQ(ZelvoTest::samePixels(destination, source), r.destinationKept);
        EXPECT_EQ(progress.stageDepth(), 0u);
    });
}

TEST(FastLaplaceCoreConcurrency, OneAndEightThreadsGiveTheSameBits) {
    const PixelPlane source = ZelvoTest::photoPlane(PhotoParams{PhotoModel::RGB, kTypeU8, true, 1000, 700, 6});
    PixelPlane one = source, eight = source;
    QString text;
    {
        ParallelThreadCap cap(1);
        ASSERT_TRUE(FastLaplaceCore(source, LaplaceParams(), one, nullptr, &text));
    }
    {
        ParallelThreadCap cap(8);
        ProgressData progress;
        ASSERT_TRUE(FastLaplaceCore(source, LaplaceParams(), eight, &progress, &text));
    }
    EXPECT_TRUE(ZelvoTest::samePixels(one, eight));
}

TEST(FastLaplaceCore, CalcThreadModeOneGivesTheCoresPixels) {
    struct Row {
        PhotoParams photo;
        bool succeeds;
    };
    const std::vector<Row> rows = {{PhotoParams{PhotoModel::RGB, kTypeU16, true, 120, 90, 3}, true},
                                   {PhotoParams{PhotoModel::Indexed, kTypeU8, false, 60, 40, 3}, false}};
    runCases(rows, [](const Row& r) {
        SCOPED_TRACE(r.photo.name());
        PixelPlane plane = ZelvoTest::photoPlane(r.photo);
        const PixelPlane before = plane;
        PixelPlane direct = before;
        QString directText;
        LaplaceParams params;
        params.detail_fine = 2.f;
        const bool directOk = FastLaplaceCore(before, params, direct, nullptr, &directText);

        CalcThread thread;
        thread.setVexlorFL(plane, &params);
        thread.progress().reset();
        thread.start();
        ASSERT_TRUE(thread.wait(120000));
        EXPECT_EQ(thread.succeeded(), r.succeeds);
        EXPECT_EQ(directOk, r.succeeds);
        if (r.succeeds) {
            EXPECT_TRUE(thread.errorText().isEmpty());
            EXPECT_TRUE(ZelvoTest::samePixels(plane, direct));
            EXPECT_FALSE(ZelvoTest::samePixels(plane, before));
        } else {
            EXPECT_EQ(thread.errorText(), QStringLiteral("Monotone color image"));
            EXPECT_TRUE(ZelvoTest::samePixels(plane, before));
        }
    });
}

// The bits of the core's output are pinned per model and type: the synthesis
// may run on lanes and the buffers may be kept from one call to the next, but
// every sample keeps its operations, so any drift changes the hash. Each
// case runs twice at each thread count, so that a second call on kept
// buffers gives the first one's bits.
TEST(FastLaplaceCoreConcurrency, OutputKeepsItsChecksumAtOneAndEightThreads) {
    struct Row {
        PhotoParams photo;
        std::uint64_t hash;
        float s = 1.f;  // the saturation: 1 skips std::pow
    };
    const std::vector<Row> rows = {
        {PhotoParams{PhotoModel::RGB, kTypeU8, false, 200, 130, 7}, 0x7bf88b9015c33ba8ull, 1.37f},
        {PhotoParams{PhotoModel::CMYK, kTypeU16, false, 150, 100, 4}, 0x7f9e8a76bed06f3cull, 0.62f},
        {PhotoParams{PhotoModel::RGB, kTypeF32, false, 140, 90, 9}, 0x4ceb89bafc87d065ull, 1.5f},
        {PhotoParams{PhotoModel::RGB, kTypeU8, true, 333, 129, 6}, 0x366c3846ba47ebe4ull},
        {PhotoParams{PhotoModel::RGB, kTypeF32, false, 200, 150, 3}, 0x661dd09cc15a6265ull},
        {PhotoParams{PhotoModel::CMYK, kTypeU16, false, 190, 140, 5}, 0x19f81589f0fe289cull},
        {PhotoParams{PhotoModel::Gray, kTypeU16, false, 130, 70, 2}, 0x6fc48ab0594156a5ull},
        {PhotoParams{PhotoModel::Lab, kTypeU8, false, 129, 65, 8}, 0xb7661f6ff5a08e2aull},
    };
    runCases(rows, [](const Row& r) {
        const PixelPlane source = ZelvoTest::photoPlane(r.photo);
        for (std::uint32_t threads : {1u, 8u, 1u, 8u}) {
            SCOPED_TRACE(r.photo.name() + " threads " + std::to_string(threads));
            ParallelThreadCap cap(threads);
            PixelPlane out = source;
            QString text;
            LaplaceParams params;
            params.s = r.s;
            ASSERT_TRUE(FastLaplaceCore(source, params, out, nullptr, &text));
            // FNV-1a over the bytes of every channel's samples as floats.
            std::uint64_t h = 1469598103934665603ull;
            for (ChannelId id : ZelvoTest::photoModelChannels(r.photo.model)) {
                const Ref::Image image = samples(out, id);
                const auto* bytes = reinterpret_cast<const unsigned char*>(image.v.data());
                for (std::size_t k = 0; k < image.v.size() * 4; ++k)
                    h = (h ^ bytes[k]) * 1099511628211ull;
            }
            EXPECT_EQ(h, r.hash) << std::hex << "0x" << h;
        }
    });
}

// The synthesis skips std::pow at s = 1: that is only allowed if std::pow
// gives every ratio the synthesis can reach (every float above 0, up to
// infinity) back unchanged, checked here for all of them. The exponent comes
// through a volatile, so the compiler cannot fold the call it is checked
// against; any other exponent must still give std::pow's bits.
TEST(FastLaplaceCore, SaturationPowerIsStdPowForEveryRatio) {
    volatile float exponent = 1.f;
    const float s = exponent;
    constexpr std::uint32_t kLast = 0x7f800000u;  // +infinity
    constexpr std::uint32_t kStrips = 512;
    std::atomic<std::uint32_t> mismatches{0}, first{0};
    Kit::forEachStrip<Kit::NoRecord>(kStrips, Kit::SchedulePlan{}, nullptr, [&] {
        return [&](std::uint32_t strip) {
            const std::uint32_t begin = std::uint32_t(std::uint64_t(kLast) * strip / kStrips) + 1u;
            const std::uint32_t end = std::uint32_t(std::uint64_t(kLast) * (strip + 1) / kStrips) + 1u;
            for (std::uint32_t bits = begin; bits < end; ++bits) {
                float x;
                std::memcpy(&x, &bits, 4);
                const float a = saturationPower(x, s), b = std::pow(x, s);
                if (std::memcmp(&a, &b, 4) != 0 && mismatches.fetch_add(1) == 0)
                    first = bits;
            }
            return 0;
        };
    });
    EXPECT_EQ(mismatches.load(), 0u) << "first at bits 0x" << std::hex << first.load();
    struct Row {
        float ratio, s;
    };
    const std::vector<Row> rows = {{0.37f, 0.5f}, {2.5f, 1.5f}, {1e-3f, 0.73f}, {0.999f, 1.01f}};
    runCases(rows, [](const Row& r) {
        volatile float e = r.s;
        EXPECT_EQ(saturationPower(r.ratio, e), std::pow(r.ratio, float(e)));
    });
}
