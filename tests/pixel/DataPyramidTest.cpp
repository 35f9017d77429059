/*
 * Checks an image pyramid, a stack of levels each half the size of the one before, through its
 * public calls, its signals and the planes made from it. Most tests write to the current level,
 * read another level and compare it with a reference built in plain arrays. Levels are derived
 * when read, so the order of reads and writes within a test matters. The signal tests first flush
 * pending changes with emitUpdated(), then attach spies, then act, so that just the step under
 * test is counted. The generation counter is shared by the pyramids of the process.
 */
#include "pixel/DataPyramid.h"
#include "pixel/PixelPlane.h"
#include "pixel/PyramidTransfer.h"
#include "PyramidReference.h"
#include "RescaleSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <random>

namespace ZelvoTest {
namespace {

using Zelvo::CMM::cProfile;
using Zelvo::Detail::RectRegion;

const ChannelSet kRedAlpha = ChannelSet::of(kChannelRed) | ChannelSet::of(kChannelAlpha);

// Each call makes a new profile object with its colour space set to RGB, so two results never
// share a pointer.
cProfile::ptr_t rgbProfile() {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(CMM::kSigRgbData);
    return p;
}

// Counts of the four announcements and the generations they carried.
struct Spies {
    // The spies connect here, so signals sent earlier are not counted. Build this after the setup
    // and its emitUpdated().
    explicit Spies(DataPyramid& p)
        : recreated(&p, &DataPyramid::Recreated),
          updated(&p, &DataPyramid::Updated),
          palette(&p, &DataPyramid::PaletteChanged),
          profile(&p, &DataPyramid::ProfileChanged) {}
    // Comparing this with a single spy's count shows that one announcement came alone: palette 1
    // and total 1 mean that nothing else was sent.
    int total() const { return recreated.count() + updated.count() + palette.count() + profile.count(); }
    QSignalSpy recreated, updated, palette, profile;
};

// --- Levels and construction ----------------------------------------------

TEST(DataPyramid, LevelSizesHalveUntilOneTile) {
    // Sizes are halved rounding up until both sides fit in a 64 pixel tile. 1000 goes to 500, 250,
    // 125 and 63, which makes five levels. A size with a side of zero or less is replaced by one
    // 64x64 level.
    struct Row {
        QSize size;
        int levels;
        QSize last;
    };
    const Row rows[] = {
        {QSize(0, 0), 1, QSize(64, 64)},     {QSize(-3, 10), 1, QSize(64, 64)},
        {QSize(64, 64), 1, QSize(64, 64)},   {QSize(65, 1), 2, QSize(33, 1)},
        {QSize(200, 100), 3, QSize(50, 25)}, {QSize(1000, 1000), 5, QSize(63, 63)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.size.width() << "x" << r.size.height());
        const DataPyramid p(kTypeU8, r.size);
        ASSERT_EQ(p.levels(), r.levels);
        EXPECT_EQ(p.level(r.levels - 1).size(), r.last);
        // Checks each level against the one before rather than against level 0, so the rounding
        // adds up level by level as it does for 125 to 63.
        for (int k = 1; k < p.levels(); ++k)
            EXPECT_EQ(p.level(k).size(), QSize((p.level(k - 1).width() + 1) / 2, (p.level(k - 1).height() + 1) / 2));
    }
    // The static count gives 0 for an empty size, unlike the constructor, which still makes one
    // level for it.
    EXPECT_EQ(DataPyramid::levelCount(QSize(0, 5)), 0);
    // 320 wide goes to 160, 80 and 40, so four levels; the height of 1 stays 1 throughout.
    EXPECT_EQ(DataPyramid::levelCount(QSize(64 * 5, 1)), 4);
}

// A type alone gives an Alpha pyramid that averages. A palette gives 8 bit Indexed that picks
// points, since the mean of two palette indices is an unrelated colour.
TEST(DataPyramid, ConstructorsChooseChannelsAndReduction) {
    const DataPyramid alpha(kTypeU16, QSize(100, 100));
    EXPECT_EQ(alpha.level(0).channelMask(), ChannelSet::of(kChannelAlpha));
    EXPECT_EQ(alpha.level(1).channelType(kChannelAlpha), kTypeU16);
    EXPECT_EQ(alpha.reductionMode(), DataPyramid::kAveraging);

    DataPalette::ptr_t pal(new DataPalette);
    const DataPyramid indexed(pal, QSize(100, 100), cProfile::ptr_t());
    EXPECT_EQ(indexed.level(0).channelMask(), ChannelSet::of(kChannelIndexed));
    EXPECT_EQ(indexed.level(0).channelType(kChannelIndexed), kTypeU8);
    EXPECT_EQ(indexed.reductionMode(), DataPyramid::kPointPick);

    // A new pyramid has its whole image pending, and no tile of another level valid.
    EXPECT_EQ(alpha.changedRegion(), RectRegion(IRect(0, 0, 100, 100)));
    // validity() holds one bit per channel for the numbered tile; 0 means that no channel of it
    // has been derived yet.
    EXPECT_EQ(alpha.level(1).validity(0), 0u);
}

TEST(DataPyramid, InvalidChannelSetsEndTheProcess) {
    // The threadsafe style runs the test afresh in a child process instead of going on from a bare
    // fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataPalette::ptr_t pal(new DataPalette);
    // Chooses the route by the palette: with one, the format travels in a plane; without one, it
    // goes straight to the format constructor.
    auto build = [](std::initializer_list<PixelFormat::Entry> entries, const DataPalette::ptr_t& palette) {
        PixelFormat f;
        for (const auto& e : entries)
            f.append(e.id, e.type);
        // The one valid combination with a palette returns early, so expecting a death from it
        // would fail.
        if (palette && f.channelMask().contains(kChannelIndexed) && f.count() == 1 && f.pixelType(0) == kTypeU8)
            return;
        if (palette) {
            // The palette constructor only makes Indexed; other sets reach init through a plane.
            PixelPlane plane(f, QSize(10, 10));
            plane.setPalette(palette);
            DataPyramid p(plane);
        } else {
            DataPyramid p(f, QSize(10, 10), cProfile::ptr_t());
        }
    };
    // Two types in one format, U16 for id 1 and F32 for id 13, are refused because the channels of
    // a pyramid share one type.
    EXPECT_DEATH(build({{1, kTypeU16}, {13, kTypeF32}}, {}), "Expected ChannelType: -2\n");
    EXPECT_DEATH(build({{kChannelIndexed, kTypeU8}}, {}), "For indexed mode, palette must be defined\n");
    EXPECT_DEATH(build({{kChannelAlpha, kTypeU8}}, pal), "Unsupported ChannelId: 13 with palette\n");
    EXPECT_DEATH(build({{kChannelIndexed, kTypeU16}}, pal), "Palette supported only 8bit channel type\n");
    EXPECT_DEATH(build({{kChannelRed, 3}}, {}), "Unsupported ChannelType: 3\n");
    EXPECT_DEATH(
        {
            PixelFormat f;
            f.append(17, kTypeU8);
            DataPyramid p(f, QSize(10, 10), cProfile::ptr_t());
        },
        "Unsupported ChannelId: 17\n");
}

// levelForScale() picks a coarser level for a small scale and rewrites the scale to what is left
// to apply on that level. 0.3 gives level 1 and 0.6, as 0.3 of the full size is 0.6 of the half
// size.
TEST(DataPyramid, LevelForScale) {
    struct Row {
        int levels;
        double scale;
        int level;
        double rewritten;
    };
    // With three levels, 0.01 stops at level 2 and leaves 0.04. A scale a hair above a quarter
    // still takes level 2, so the rewritten value can pass 1 slightly. With a single level nothing
    // is rewritten.
    const Row rows[] = {
        {3, 1.0, 0, 1.0},  {3, 2.0, 0, 2.0},   {3, 0.5, 1, 1.0},         {3, 0.3, 1, 0.6},
        {3, 0.25, 2, 1.0}, {3, 0.01, 2, 0.04}, {3, 0.2500001, 2, 1.0000004}, {1, 0.5, 0, 0.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.levels << " levels, " << r.scale);
        // Doubling 64 once per extra level gives exactly the wanted count: for 3, a width of 256
        // goes to 128 and 64.
        const DataPyramid p(kTypeU8, QSize(64 << (r.levels - 1), 64));
        ASSERT_EQ(p.levels(), r.levels);
        // The call changes its argument, so it works on a copy and the row stays intact.
        double s = r.scale;
        EXPECT_EQ(p.levelForScale(s), r.level);
        EXPECT_NEAR(s, r.rewritten, 1e-9);
    }
    // A default pyramid has no levels; the answer is then 0 and the scale must stay as it was, bit
    // for bit.
    const DataPyramid empty;
    double s = 0.3;
    EXPECT_EQ(empty.levelForScale(s), 0);
    EXPECT_EQ(s, 0.3);
}

// --- Derivation ------------------------------------------------------------

template <class T>
T randomSample(std::mt19937& rng) {
    // Floats are drawn from the unit range and integers from the full range with both ends: for 8
    // bits the remainder by 256 gives 0 to 255.
    if constexpr (Kit::ChannelTraits<T>::kIsFloat)
        return T(std::uniform_real_distribution<double>(0.0, 1.0)(rng));
    else
        return T(rng() % (Kit::ChannelTraits<T>::kFullScale + 1));
}

// The corner lies between -20 and 19 past the far edge, and the sides are 1 to 300 long. The
// rectangle is never empty but may lie partly or wholly outside the image, which exercises
// clipping.
IRect randomRect(std::mt19937& rng, int w, int h) {
    const int x0 = int(rng() % unsigned(w + 40)) - 20, y0 = int(rng() % unsigned(h + 40)) - 20;
    return IRect(x0, y0, x0 + 1 + int(rng() % 300), y0 + 1 + int(rng() % 300));
}

// Reads a rectangle of level k as interleaved Red and Alpha and compares it with the reference.
// Just the part inside the level is compared; nothing is claimed about buffer samples outside it.
template <class T>
void checkRead(const DataPyramid& p, int k, const IRect& rect, const std::vector<Image<T>>& red,
               const std::vector<Image<T>>& alpha) {
    const PixelFormat f(kRedAlpha, codeOf<T>());
    std::vector<T> buf(std::size_t(rect.width()) * std::size_t(rect.height()) * 2);
    tGetData(p.level(k), rect, buf.data(), 0, f);
    const IRect c = rect.intersected(p.level(k).rect());
    for (int y = c.top; y < c.bottom; ++y)
        for (int x = c.left; x < c.right; ++x) {
            // Rows are packed, with two samples per pixel, counted from the corner of the
            // unclipped rectangle. For a 20 wide rectangle at (-5, -2), pixel (0, 0) is at (2 * 20
            // + 5) * 2 = 90.
            const std::size_t i = (std::size_t(y - rect.top) * std::size_t(rect.width()) + std::size_t(x - rect.left)) * 2;
            ASSERT_EQ(buf[i], red[std::size_t(k)].at(x, y)) << "level " << k << " at " << x << "," << y;
            ASSERT_EQ(buf[i + 1], alpha[std::size_t(k)].at(x, y)) << "level " << k << " at " << x << "," << y;
        }
}

// Runs random fills, copies, invalidations and reads on a pyramid while repeating each write on
// two plain images. The reference levels are computed from those images in full, so a tile that
// was wrongly kept as valid shows up as a difference.
template <class T>
void derivationMatchesReference() {
    const int w = 1000, h = 700;
    // A fixed seed makes a failure repeat with the same sequence.
    std::mt19937 rng(20261217);
    DataPyramid p(kRedAlpha, codeOf<T>(), QSize(w, h), cProfile::ptr_t());
    Image<T> red(w, h), alpha(w, h);
    const PixelFormat f(kRedAlpha, codeOf<T>());
    for (int step = 0; step < 40; ++step) {
        const unsigned op = rng() % 4;
        const IRect r = randomRect(rng, w, h);
        // The model has no pixels outside the image, so its loops need the clipped rectangle. The
        // pyramid gets the unclipped one and must do its own clipping.
        const IRect c = r.intersected(IRect(0, 0, w, h));
        if (op == 0) {  // fill both channels
            const T px[2] = {randomSample<T>(rng), randomSample<T>(rng)};
            fillData(p, {r}, px, f);
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x) {
                    red.at(x, y) = px[0];
                    alpha.at(x, y) = px[1];
                }
        } else if (op == 1) {  // copy random pixels into Red only
            // The source is as large as the unclipped rectangle, so its pixel (0, 0) belongs at
            // r.left, r.top even when that point is negative. With r.left at -20, image column 0
            // comes from source column 20.
            const DataChannel src = randomChannel<T>(r.width(), r.height(), rng());
            PixelPlane plane(src, kChannelRed);
            copyData(p, plane, ChannelSet::of(kChannelRed), plane.rect(), IPoint(r.left, r.top));
            const Image<T> s = imageOf<T>(src);
            for (int y = c.top; y < c.bottom; ++y)
                for (int x = c.left; x < c.right; ++x)
                    red.at(x, y) = s.at(x - r.left, y - r.top);
        } else if (op == 2) {  // invalidation without a change of pixels
            // Any level may be hit, the current one included. The model is left alone because
            // invalidating may cost a new derivation but must not alter a pixel.
            p.invalidate(p.level(int(rng() % unsigned(p.levels()))), r, kChannelAlpha);
        } else {
            // Reads in the middle of the sequence leave some tiles derived and others stale, so
            // later writes meet both. Level 0 is left out, since it is not derived here.
            const auto reds = referenceLevels(red, p.levels(), false);
            const auto alphas = referenceLevels(alpha, p.levels(), false);
            checkRead<T>(p, 1 + int(rng() % unsigned(p.levels() - 1)), randomRect(rng, w / 2, h / 2), reds, alphas);
        }
    }
    // A last full comparison covers the tiles that the random reads missed.
    const auto reds = referenceLevels(red, p.levels(), false);
    const auto alphas = referenceLevels(alpha, p.levels(), false);
    for (int k = 0; k < p.levels(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(levelImage<T>(p.level(k), kChannelRed).v, reds[std::size_t(k)].v);
        EXPECT_EQ(levelImage<T>(p.level(k), kChannelAlpha).v, alphas[std::size_t(k)].v);
    }
}

// Samples are compared for exact equality, float included, so the reference and the pyramid must
// round in the same way.
TEST(DataPyramid, DerivedLevelsEqualEagerReference) {
    derivationMatchesReference<std::uint8_t>();
    derivationMatchesReference<std::uint16_t>();
    derivationMatchesReference<float>();
}

TEST(DataPyramid, IndexedLevelsPickSamples) {
    DataPalette::ptr_t pal(new DataPalette);
    DataPyramid p(pal, QSize(301, 203), cProfile::ptr_t());
    const DataChannel src = randomChannel<std::uint8_t>(301, 203, 5);
    copyData(p, {IRect(0, 0, 301, 203)}, src, kChannelIndexed, IPoint(0, 0));
    // The last argument asks the reference for picked samples; the averaging tests pass false.
    const auto ref = referenceLevels(imageOf<std::uint8_t>(src), p.levels(), true);
    // Starts at the coarsest level, so its derivation cannot lean on finer levels that an earlier
    // read has already filled in.
    for (int k = p.levels() - 1; k >= 0; --k)
        EXPECT_EQ(levelImage<std::uint8_t>(p.level(k), kChannelIndexed).v, ref[std::size_t(k)].v) << k;
}

// Levels finer than the current one are made by repeating pixels: two levels up, each sample
// covers a 4x4 block, so columns 0 to 3 of level 0 show column 0 of level 2.
TEST(DataPyramid, FinerLevelsDoubleTheCurrentLevel) {
    DataPyramid p(ChannelSet::of(kChannelGray), kTypeU8, QSize(1000, 700), cProfile::ptr_t());
    p.setCurrentLevel(2, false);
    // The changed region is given in level 0 pixels even when another level is current.
    EXPECT_EQ(p.changedRegion(), RectRegion(IRect(0, 0, 1000, 700)));
    // 250x175 is the size of level 2, a quarter of 1000x700 each way, because channelForWrite()
    // hands out the current level's channel.
    const DataChannel src = randomChannel<std::uint8_t>(250, 175, 9);
    p.channelForWrite(kChannelGray)->copyFrom(src, src.rect(), IPoint(0, 0));
    const Image<std::uint8_t> l2 = imageOf<std::uint8_t>(src);
    const Image<std::uint8_t> l0 = levelImage<std::uint8_t>(p.level(0), kChannelGray);
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 1000; ++x)
            ASSERT_EQ(l0.at(x, y), l2.at(x / 4, y / 4)) << x << "," << y;
}

TEST(DataPyramid, WritingOneChannelInvalidatesTheTileForAll) {
    DataPyramid p(kRedAlpha, kTypeU8, QSize(300, 300), cProfile::ptr_t());
    // Reading derives the tiles and sets their bits for that channel, hence one read per channel
    // before both bits can be expected.
    for (ChannelId id : kRedAlpha)
        p.level(1).channelForRead(p.level(1).rect(), id);
    const std::uint32_t both = (1u << kChannelRed) | (1u << kChannelAlpha);
    ASSERT_EQ(p.level(1).validity(0), both);
    const std::uint8_t v = 9;
    fillData(p, {IRect(10, 10, 20, 20)}, &v, PixelFormat(ChannelSet::of(kChannelRed), kTypeU8));
    EXPECT_EQ(p.level(1).validity(0), 0u);
    EXPECT_EQ(p.level(2).validity(0), 0u);
    // Tile 1 covers columns 64 to 127 of level 1, which come from 128 to 255 of level 0, well away
    // from the fill at 10 to 20.
    EXPECT_EQ(p.level(1).validity(1), both);  // untouched tile stays valid
}

// The current level has no source to derive from, so updating it just clears dirty tiles. The
// request is widened to whole tiles: 10 to 20 clears 0 to 64 both ways.
TEST(DataPyramid, UpdatingTheCurrentLevelOnlyClearsItsDirtyRegion) {
    DataPyramid p(kTypeU8, QSize(200, 200));
    p.updateLevel(p.level(0), IRect(10, 10, 20, 20), kChannelAlpha);
    RectRegion expected(IRect(0, 0, 200, 200));
    expected.subtract(IRect(0, 0, 64, 64));
    EXPECT_EQ(p.level(0).dirtyRegion(), expected);
    EXPECT_EQ(p.level(1).validity(0), 0u);
}

// --- Announcements ---------------------------------------------------------

TEST(DataPyramid, GenerationSkipsZero) {
    DataPyramid p(kTypeU8, QSize(10, 10));
    Spies s(p);
    // The next step from the highest 32 bit value would wrap to 0; the announcement must carry 1
    // instead.
    DataPyramid::setGenerationForTest(0xFFFFFFFFu);
    p.emitUpdated();
    ASSERT_EQ(s.updated.count(), 1);
    EXPECT_EQ(s.updated.at(0).at(0).toInt(), 1);
    // Sending the signal empties the changed region, which is why the second call below stays
    // silent.
    EXPECT_TRUE(p.changedRegion().isEmpty());
    p.emitUpdated();  // nothing pending
    EXPECT_EQ(s.updated.count(), 1);
}

TEST(DataPyramid, SwapRecreatesBothWithOneGeneration) {
    DataPyramid a(kTypeU8, QSize(100, 100)), b(kTypeF32, QSize(30, 300));
    Spies sa(a), sb(b);
    a.swap(b);
    ASSERT_EQ(sa.recreated.count(), 1);
    ASSERT_EQ(sb.recreated.count(), 1);
    // Both signals carry the same generation, so a listener to both pyramids can tell that they
    // belong to one swap.
    EXPECT_EQ(sa.recreated.at(0).at(0), sb.recreated.at(0).at(0));
    EXPECT_TRUE(a.changedRegion().isEmpty());
    EXPECT_TRUE(b.changedRegion().isEmpty());
    EXPECT_EQ(a.size(), QSize(30, 300));
    // The levels change hands, so their back pointers must be set to the new owner; a stale one
    // would lead to the other pyramid.
    EXPECT_EQ(a.level(0).pyramid(), &a);
    EXPECT_EQ(b.level(1).pyramid(), &b);
}

TEST(DataPyramid, AssigningLevelZerosOwnObjectsAnnouncesNothing) {
    PixelPlane plane(kRedAlpha, kTypeU8, QSize(150, 90), rgbProfile());
    DataPyramid p(plane);
    const PixelPlane same(p);  // takes level 0's objects, clearing its dirty region
    // Sends what construction left pending before the spies attach, or it could be counted as part
    // of the assignment.
    p.emitUpdated();
    Spies s(p);
    p = same;
    EXPECT_EQ(s.total(), 0);
}

// The blocks build on one another: each assignment changes p, and the next block starts from that
// state.
TEST(DataPyramid, AssignmentAnnouncesByWhatDiffers) {
    DataPalette::Color colours[3] = {1, 2, 3};
    PixelPlane plane(ChannelSet::of(kChannelIndexed), kTypeU8, QSize(150, 90));
    plane.setPalette(DataPalette::ptr_t(new DataPalette(colours, 3)));
    DataPyramid p(plane);
    p.emitUpdated();
    {
        SCOPED_TRACE("equal palette, other object, pixels changed");
        PixelPlane next(plane);
        // Palettes are compared by content, so a new object with the same colours is no palette
        // change.
        next.setPalette(DataPalette::ptr_t(new DataPalette(colours, 3)));
        const std::uint8_t v = 2;
        next.channelForWrite(kChannelIndexed)->fill(IRect(70, 0, 75, 5), &v);
        Spies s(p);
        p = next;
        EXPECT_EQ(s.palette.count(), 0);
        EXPECT_EQ(s.updated.count(), 1);
    }
    {
        SCOPED_TRACE("other palette content");
        // Starts from plane again, so the first block's fill is gone as well. The palette signal
        // must still be the sole one.
        PixelPlane next(plane);
        colours[1] = 7;
        next.setPalette(DataPalette::ptr_t(new DataPalette(colours, 3)));
        Spies s(p);
        p = next;
        EXPECT_EQ(s.palette.count(), 1);
        EXPECT_EQ(s.total(), 1);
        EXPECT_EQ(p.palette(), next.palette());
    }
    {
        SCOPED_TRACE("other profile");
        PixelPlane next(plane);
        // Takes the palette p holds now; plane's own differs from it since the block above and
        // would bring in a second difference.
        next.setPalette(p.palette());
        next.setProfile(rgbProfile());
        Spies s(p);
        p = next;
        EXPECT_EQ(s.profile.count(), 1);
        EXPECT_EQ(s.total(), 1);
        EXPECT_EQ(p.profile(), next.profile());
    }
}

TEST(DataPyramid, IncrementalAssignmentReportsDifferingTiles) {
    PixelPlane plane(kRedAlpha, kTypeU8, QSize(300, 200));
    DataPyramid p(plane);
    const PixelPlane read(p);  // level 0 read: nothing left dirty
    p.emitUpdated();
    PixelPlane next(plane);
    const std::uint8_t v = 5;
    next.channelForWrite(kChannelRed)->fill(IRect(70, 70, 80, 80), &v);
    next.channelForWrite(kChannelAlpha)->fill(IRect(200, 130, 201, 131), &v);
    RectRegion seen;
    // The region is read inside the slot because it is already empty again when the assignment
    // returns.
    QObject::connect(&p, &DataPyramid::Updated, [&](int) { seen = p.changedRegion(); });
    Spies s(p);
    p = next;
    ASSERT_EQ(s.updated.count(), 1);
    // Differences are reported as whole tiles: the fill at 70 to 80 lies in tile 64 to 128, and
    // the single pixel (200, 130) in 192 to 256 by 128 to 192.
    RectRegion expected(IRect(64, 64, 128, 128));
    expected.add(IRect(192, 128, 256, 192));
    // Subtracting both ways separates the failures: extra holds tiles reported without cause,
    // missing holds those that went unreported.
    RectRegion extra = seen, missing = expected;
    extra.subtract(expected);
    missing.subtract(seen);
    EXPECT_TRUE(extra.isEmpty()) << seen;
    EXPECT_TRUE(missing.isEmpty()) << seen;
    EXPECT_TRUE(p.changedRegion().isEmpty());
}

TEST(DataPyramid, RecreateToTheSameSizeDoesNothing) {
    DataPyramid p(kRedAlpha, kTypeU16, QSize(120, 80), cProfile::ptr_t());
    Spies s(p);
    p.recreate(QSize(120, 80));
    EXPECT_EQ(s.total(), 0);
    // A new size rebuilds the levels but keeps channels and type: 500 goes to 250, 125 and 63,
    // hence four levels below.
    p.recreate(QSize(500, 80));
    EXPECT_EQ(s.recreated.count(), 1);
    EXPECT_EQ(p.level(0).channelMask(), kRedAlpha);
    EXPECT_EQ(p.level(0).channelType(kChannelNone), kTypeU16);
    EXPECT_EQ(p.levels(), 4);
}

// Size and type match, yet b's data sits at level 1, so a takes over b's levels and its current
// level and sends Recreated instead of a list of tiles.
TEST(DataPyramid, IncrementalAssignmentFromANonZeroCurrentLevelRebuilds) {
    DataPyramid a(kTypeU8, QSize(300, 300)), b(kTypeU8, QSize(300, 300));
    b.setCurrentLevel(1, false);
    Spies s(a);
    a = b;
    EXPECT_EQ(s.recreated.count(), 1);
    EXPECT_EQ(a.currentLevel(), 1);
}

TEST(DataPyramid, CopySharesTilesAndMovingTheCurrentLevelKeepsData) {
    DataPyramid p(ChannelSet::of(kChannelGray), kTypeU8, QSize(300, 200), cProfile::ptr_t());
    const DataChannel src = randomChannel<std::uint8_t>(300, 200, 11);
    copyData(p, {IRect(0, 0, 300, 200)}, src, kChannelGray, IPoint(0, 0));
    p.emitUpdated();
    const DataPyramid copy(p);
    // The copy starts with its whole image pending although p has just sent its own changes, as
    // nobody has heard of the copy yet.
    EXPECT_EQ(copy.changedRegion(), RectRegion(IRect(0, 0, 300, 200)));
    EXPECT_EQ(copy.level(2).pyramid(), &copy);
    const auto ref = referenceLevels(imageOf<std::uint8_t>(src), p.levels(), false);
    EXPECT_EQ(levelImage<std::uint8_t>(copy.level(1), kChannelGray).v, ref[1].v);
    EXPECT_EQ(p.level(1).validity(0), 0u);  // the copy derived its own level

    // Passing true carries the pixels over to the new current level. Level 2 is then derived from
    // level 1 and must still match the reference made from level 0.
    p.setCurrentLevel(1, true);  // level 1 takes the data derived from level 0
    EXPECT_EQ(p.currentLevel(), 1);
    EXPECT_EQ(levelImage<std::uint8_t>(p.level(1), kChannelGray).v, ref[1].v);
    EXPECT_EQ(levelImage<std::uint8_t>(p.level(2), kChannelGray).v, ref[2].v);
}

// --- Planes from pyramids --------------------------------------------------

TEST(DataPyramidPlanes, PlaneHoldsLevelZerosObjects) {
    DataPyramid p(kRedAlpha, kTypeU8, QSize(100, 100), rgbProfile());
    const std::uint8_t v = 40;
    fillData(p, {IRect(0, 0, 100, 100)}, &v, PixelFormat(ChannelSet::of(kChannelRed), kTypeU8));
    PixelPlane plane(p);
    EXPECT_EQ(plane.channel(kChannelRed), p.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelRed));
    EXPECT_EQ(plane.profile(), p.profile());
    const std::uint8_t w = 1;
    plane.channelForWrite(kChannelRed)->fill(IRect(0, 0, 10, 10), &w);
    EXPECT_NE(plane.channel(kChannelRed), p.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelRed));
    EXPECT_EQ(at<std::uint8_t>(*p.level(0).channelForRead(IRect(0, 0, 1, 1), kChannelRed), 0, 0), 40);
}

TEST(DataPyramidPlanes, StaleLevelGivesDerivedPixels) {
    DataPyramid p(ChannelSet::of(kChannelGray), kTypeU16, QSize(333, 129), cProfile::ptr_t());
    const DataChannel src = randomChannel<std::uint16_t>(333, 129, 3);
    copyData(p, {IRect(0, 0, 333, 129)}, src, kChannelGray, IPoint(0, 0));
    const auto ref = referenceLevels(imageOf<std::uint16_t>(src), 3, false);
    PixelPlane plane;
    // Level 2 has not been read before, so taking it into a plane must derive it first; otherwise
    // the plane would hold stale samples.
    plane = p.level(2);
    EXPECT_EQ(imageOf<std::uint16_t>(*plane.channel(kChannelGray)).v, ref[2].v);
}

TEST(DataPyramidPlanes, NoLevelsGiveTheEmptyPlane) {
    const DataPyramid p;
    const PixelPlane plane(p);
    EXPECT_EQ(plane.size(), QSize(0, 0));
    EXPECT_EQ(plane.channelCount(), 0u);
    EXPECT_FALSE(plane.palette());
    EXPECT_FALSE(plane.profile());
}

TEST(DataPyramidPlanes, CopyFromALevelSkipsIdsItLacks) {
    DataPyramid p(ChannelSet::of(kChannelRed), kTypeU8, QSize(200, 200), cProfile::ptr_t());
    const std::uint8_t v = 8;
    fillData(p, {IRect(0, 0, 200, 200)}, &v, PixelFormat(ChannelSet::of(kChannelRed), kTypeU8));
    PixelPlane dst(kRedAlpha, kTypeU8, QSize(50, 50));
    const std::uint8_t a = 3;
    dst.channelForWrite(kChannelAlpha)->fill(dst.rect(), &a);
    // Alpha is asked for but the level has none, so the plane's Alpha keeps its 3. The last target
    // pixel (49, 49) comes from (59, 59) of the 100x100 level.
    copyData(dst, p.level(1), kRedAlpha, IRect(10, 10, 60, 60), IPoint(0, 0));
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(kChannelRed), 49, 49), 8);
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(kChannelAlpha), 49, 49), 3);
}

} // namespace
} // namespace ZelvoTest
