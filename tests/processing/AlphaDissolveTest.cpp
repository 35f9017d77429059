// The alpha dissolve operator through the one-input engine: the thresholds
// at named positions, the seed and tile terms, the opacity level, the
// prepare1 answers, and whole masks against a model of the threshold.

#include "processing/AlphaDissolveProcessing.h"

#include "processing/ApplyProcessing.h"

#include "support/ProcessingTestSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The threshold, written from its rule with 64-bit intermediates reduced
// modulo 2^32.
std::uint16_t modelThreshold(int h, int r, int c, std::uint32_t seed, std::uint32_t tile) {
    // Mask for the low 32 bits, applied after each product so that a 64-bit intermediate never
    // outgrows its type and unsigned 32-bit wraparound is reproduced exactly.
    const std::uint64_t w = 0xFFFFFFFFull;
    // Callers keep r below h, so h - r + c is at least 1 and the conversion to unsigned never sees
    // a negative number.
    const std::uint64_t k = std::uint64_t(h - r + c);
    // The remainder plus one keeps m in 1 to 67, so it can't zero the products below.
    const std::uint64_t m = k % 67 + 1;
    const std::uint64_t n = std::uint64_t(c) + 1;
    // Seed and tile enter only through this product, which is why different pairs can share one
    // pattern: seed 1 with tile 1 and seed 2 with tile 0 both give 46.
    const std::uint64_t q = (std::uint64_t(seed) * 23 * (std::uint64_t(tile) + 1)) & w;
    // Worked for h 1, r 0, c 0, seed 1, tile 0: m is 2, n is 1 and q is 23, so a is 2959060 *
    // 16807 reduced to 2488281164, and b below comes to 2322626558.
    const std::uint64_t a = ((((m * 214013 + q + 2531011) & w) * n & w) * 16807) & w;
    const std::uint64_t b = ((((q + n * 69069 + 5) & w) * m & w) * 16807) & w;
    // Reinterprets the 32-bit pattern as two's complement without relying on a narrowing cast. The
    // sign matters because it decides the sign of the remainders in mix.
    const std::int64_t sa = a >= 0x80000000ull ? std::int64_t(a) - 0x100000000ll : std::int64_t(a);
    const std::int64_t sb = b >= 0x80000000ull ? std::int64_t(b) - 0x100000000ll : std::int64_t(b);
    const std::int64_t mix = sa % 31 + sb % 13; // C++ remainders take the dividend's sign
    // A negative mix wraps modulo 2^64, which leaves the low 16 bits correct. Continuing the
    // example, mix is -25 - 4 = -29, the masked sum is 515940426, and the low 16 bits of their
    // product are 55198.
    return std::uint16_t(std::uint64_t(mix) * ((a + b) & w));
}

// Builds a channel of the given type code from a function of position: -1 stores u8, -2 stores
// u16, and every other code is written as a float. Integer values are truncated, so the function
// must return numbers within the element's range.
DataChannel::ptr_t channel(int code, int w, int h, const std::function<double(int, int)>& value) {
    DataChannel::ptr_t c(new DataChannel(w, h, code));
    ZelvoTest::fillChannel(*c, [&](int x, int y, void* s) {
        const double v = value(x, y);
        if (code == -1) {
            *static_cast<u8*>(s) = u8(v);
        } else if (code == -2) {
            // Copied bytewise because the callback hands over an untyped pointer.
            const u16 t = u16(v);
            std::memcpy(s, &t, 2);
        } else {
            const float f = float(v);
            std::memcpy(s, &f, 4);
        }
    });
    return c;
}

// Reads one element widened to double. All three element types convert exactly, so callers may
// compare the results with ==.
double sample(const DataChannel& c, int x, int y) {
    if (c.type() == -1)
        return ZelvoTest::at<u8>(c, x, y);
    if (c.type() == -2)
        return ZelvoTest::at<u16>(c, x, y);
    return ZelvoTest::at<float>(c, x, y);
}

// Runs the operator once over region with no source offset, so source and destination coordinates
// coincide, and returns the destination. The opacity has to be set before applying, since a new
// operator starts at level 0.
DataChannel::ptr_t dissolve(int d, const DataChannel& src, float opacity, unsigned seed, const IRect& region) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_alpha_dissolve(d, src.type(), seed);
    EXPECT_TRUE(op);
    op->setOpacity(opacity);
    DataChannel::ptr_t dst(new DataChannel(src.width(), src.height(), d));
    ProcessingTarget target;
    target.channel = dst.get();
    target.region = Zelvo::Detail::RectRegion(region);
    applyProcessing(*op, target, ProcessingSource{&src, IPoint()}, nullptr);
    return dst;
}

TEST(AlphaDissolveFactory, NineInstancesWithLevelZeroAndTheSeed) {
    for (int d : {-1, -2, -3})
        for (int s : {-1, -2, -3}) {
            // Seed 0 is passed on purpose: the operator is expected to report 1 for it, as the
            // last check in the loop shows.
            const BaseDataProcessing::ptr_t op = createDataProcessing_alpha_dissolve(d, s, 0);
            ASSERT_TRUE(op);
            EXPECT_EQ(op->refCount(), 1u);
            EXPECT_EQ(op->opacity(), 0.0f);
            EXPECT_TRUE(op->wantsPrepareAlways()); // level 0 until the opacity is set
            EXPECT_EQ(op->channelType(0), d);
            EXPECT_EQ(op->channelType(1), s);
            EXPECT_EQ(op->channelType(2), 0);
            EXPECT_EQ(dynamic_cast<AlphaDissolveSeed*>(op.get())->seed(), 1u);
        }
    EXPECT_EQ(dynamic_cast<AlphaDissolveSeed*>(createDataProcessing_alpha_dissolve(-1, -2, 77).get())->seed(), 77u);
    EXPECT_EQ(dynamic_cast<AlphaDissolveSeed*>(createDataProcessing_alpha_dissolveImpl(-1, -2).get())->seed(), 1u);

    // Capturing starts only now, so the expected list holds just the messages of the two rejected
    // calls, in call order: first a bad source type, then a bad destination type.
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_alpha_dissolve(-1, -4, 5));
    EXPECT_FALSE(createDataProcessing_alpha_dissolve(0, -1, 5));
    EXPECT_EQ(log.messages(),
              (QStringList{"( -1, -4 ) unsupported parameters type\n", "( 0, -1 ) unsupported parameters type\n"}));
}

TEST(AlphaDissolveThreshold, NamedPositionsSeedAndTileTerms) {
    EXPECT_EQ(OperatorDetail::dissolveThreshold(1, 0, 0, 1, 0), 55198);
    EXPECT_EQ(OperatorDetail::dissolveThreshold(1, 0, 1, 1, 0), 21972);
    EXPECT_EQ(OperatorDetail::dissolveThreshold(64, 0, 0, 1, 0), 64512);
    // The column step 37 shares no factor with 67, so the 111 columns visited reach every value of
    // the modulo 67 term. For h 64 the rows tested are 0, 17, 34 and 51.
    for (int h : {1, 3, 64})
        for (int r = 0; r < h; r += 1 + h / 4)
            for (int c = 0; c < 4096; c += 37) {
                EXPECT_EQ(OperatorDetail::dissolveThreshold(h, r, c, 1, 1),
                          OperatorDetail::dissolveThreshold(h, r, c, 2, 0));
                // The largest seed forces the seed and tile product to wrap at 32 bits.
                for (std::uint32_t seed : {1u, 7u, 0xFFFFFFFFu})
                    for (std::uint32_t tile : {0u, 5u, 100000u})
                        ASSERT_EQ(OperatorDetail::dissolveThreshold(h, r, c, seed, tile),
                                  modelThreshold(h, r, c, seed, tile))
                            << h << " " << r << " " << c << " " << seed << " " << tile;
            }
}

// One element checked in a uniform source. The region's shape matters as much as the position: a
// 64 wide piece is numbered as one long row, while the 1 x 64 strip uses its height and row in the
// threshold.
struct NamedElement {
    const char* name;
    int d, s;
    IRect region; // 64 x 64 channel, uniform source value
    double value;
    IPoint at;
    double expected;
};

TEST(AlphaDissolveEngine, NamedElementsAtFullOpacity) {
    // A u8 value is compared after scaling by 257, so neighbouring values bracket each threshold:
    // 215 * 257 = 55255 reaches 55198 but 214 * 257 = 54998 does not. The u16 pair shows that
    // equality passes.
    ZelvoTest::runCases(
        std::vector<NamedElement>{
            {"first element, T 55198, 215", -1, -1, IRect(0, 0, 64, 64), 215, IPoint(0, 0), 255},
            {"first element, T 55198, 214", -1, -1, IRect(0, 0, 64, 64), 214, IPoint(0, 0), 0},
            {"second element, T 21972, 86", -1, -1, IRect(0, 0, 64, 64), 86, IPoint(1, 0), 255},
            {"second element, T 21972, 85", -1, -1, IRect(0, 0, 64, 64), 85, IPoint(1, 0), 0},
            {"top of 1 x 64, T 64512, 252", -1, -1, IRect(0, 0, 1, 64), 252, IPoint(0, 0), 255},
            {"top of 1 x 64, T 64512, 251", -1, -1, IRect(0, 0, 1, 64), 251, IPoint(0, 0), 0},
            {"u16 source", -2, -2, IRect(0, 0, 64, 64), 55198, IPoint(0, 0), 65535},
            {"u16 source below", -2, -2, IRect(0, 0, 64, 64), 55197, IPoint(0, 0), 0},
            {"float destination", -3, -1, IRect(0, 0, 64, 64), 215, IPoint(0, 0), 1.0},
            // A float source above 1 saturates to 65535 and always passes.
            {"float 1.5", -1, -3, IRect(0, 0, 64, 64), 1.5, IPoint(0, 0), 255},
            {"float 1.5 top", -1, -3, IRect(0, 0, 1, 64), 1.5, IPoint(0, 0), 255},
            {"float NaN", -1, -3, IRect(0, 0, 64, 64), std::numeric_limits<double>::quiet_NaN(), IPoint(0, 0), 0},
        },
        [](const NamedElement& e) {
            SCOPED_TRACE(e.name);
            DataChannel::ptr_t src = channel(e.s, 64, 64, [&](int, int) { return e.value; });
            DataChannel::ptr_t dst = dissolve(e.d, *src, 1.0f, 1, e.region);
            EXPECT_EQ(sample(*dst, e.at.x, e.at.y), e.expected);
        });
}

// Whole masks over several tiles against the model, for full and narrow
// pieces, every pair of types, at a partial opacity.
TEST(AlphaDissolveEngine, MasksFollowTheModelForEveryTypePair) {
    // The region cuts the 150 x 80 channel into pieces 54, 64 and 12 wide, so both ways of
    // numbering elements occur in one run.
    for (int d : {-1, -2, -3})
        for (int s : {-1, -2, -3}) {
            SCOPED_TRACE(std::to_string(d) + "," + std::to_string(s));
            const double full = s == -1 ? 255 : (s == -2 ? 65535 : 1.0);
            DataChannel::ptr_t src = channel(s, 150, 80, [&](int x, int y) {
                const double f = double((x * 37 + y * 101) % 1000) / 999.0;
                return s == -3 ? f : std::floor(f * full);
            });
            const float opacity = 0.7f;
            const std::uint32_t u8Level = std::uint32_t(opacity * 255.0f + 0.5f);
            const std::uint32_t u16Level = std::uint32_t(opacity * 65535.0f + 0.5f);
            const IRect region(10, 3, 140, 80);
            DataChannel::ptr_t dst = dissolve(d, *src, opacity, 9, region);
            const double dFull = d == -1 ? 255 : (d == -2 ? 65535 : 1.0);
            int mismatches = 0;
            // Stops after five mismatches so that a systematic error doesn't flood the log.
            for (int y = region.top; y < region.bottom && mismatches < 5; ++y)
                for (int x = region.left; x < region.right && mismatches < 5; ++x) {
                    // The piece of this pixel's tile inside the region.
                    const int tx = x / 64, ty = y / 64;
                    const IRect piece = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64)
                                            .intersected(region)
                                            .intersected(IRect(0, 0, 150, 80));
                    // A piece of full tile width is treated as a single row whose column continues
                    // across lines. Pixel (70, 5) lies in a piece starting at (64, 3), so c is 2 *
                    // 64 + 6 = 134. Narrower pieces keep their own rows: pixel (12, 5) gives h 61,
                    // r 2, c 2.
                    const bool run = piece.width() == 64;
                    const int h = run ? 1 : piece.height();
                    const int r = run ? 0 : y - piece.top;
                    const int c = run ? (y - piece.top) * 64 + (x - piece.left) : x - piece.left;
                    // Tiles are numbered row by row over the whole channel, three to a row for a
                    // width of 150, so pixel (130, 70) is in tile 5.
                    const std::uint32_t tile = std::uint32_t(ty * 3 + tx);
                    const double v = sample(*src, x, y);
                    std::uint32_t v16;
                    // The multiply and shift by 23 is a rounded division by 255 that fits in 32
                    // bits even for 255 * 255. The factor 257 then spreads 0 to 255 over 0 to
                    // 65535.
                    if (s == -1)
                        v16 = ((u8(v) * u8Level * 32897u + 4177919u) >> 23) * 257u;
                    else if (s == -2)
                        v16 = (u16(v) * u16Level + 32767u) / 65535u;
                    else
                        v16 = std::uint32_t(float(v) * opacity * 65535.0f + 0.5f);
                    // The zero test is needed because a threshold of 0 would otherwise let a zero
                    // value pass.
                    const double want = v16 != 0 && v16 >= modelThreshold(h, r, c, 9, tile) ? dFull : 0.0;
                    if (sample(*dst, x, y) != want) {
                        ++mismatches;
                        ADD_FAILURE() << x << "," << y << ": " << sample(*dst, x, y) << ", expected " << want;
                    }
                }
        }
}

TEST(AlphaDissolveEngine, SeedsOpacitiesAndRepeatability) {
    // The same pattern in both tiles of a 128 x 64 source.
    DataChannel::ptr_t src = channel(-1, 128, 64, [](int x, int y) { return double(((x % 64) * 7 + y * 13) % 256); });
    const IRect all(0, 0, 128, 64);
    const std::vector<unsigned char> seed1 = ZelvoTest::channelBytes(*dissolve(-1, *src, 1.0f, 1, all));
    const std::vector<unsigned char> seed2 = ZelvoTest::channelBytes(*dissolve(-1, *src, 1.0f, 2, all));
    // The second tile under seed 1 must equal the first tile under seed 2, because both have the
    // same seed and tile product and the source repeats every 64 columns.
    for (int y = 0; y < 64; ++y)
        ASSERT_EQ(std::memcmp(&seed1[std::size_t(y) * 128 + 64], &seed2[std::size_t(y) * 128], 64), 0) << y;
    EXPECT_NE(seed1, seed2);
    EXPECT_EQ(ZelvoTest::channelBytes(*dissolve(-1, *src, 1.0f, 0, all)), seed1); // 0 acts as 1
    EXPECT_EQ(ZelvoTest::channelBytes(*dissolve(-1, *src, 1.0f, 1, all)), seed1); // identical runs
    EXPECT_EQ(ZelvoTest::channelBytes(*dissolve(-1, *src, 1.5f, 1, all)), seed1); // above 1 acts as 1

    const std::vector<unsigned char> zeros(128 * 64, 0);
    // The level is rounded, so 0.0019 * 255 + 0.5 is about 0.98 and truncates to 0.
    for (float o : {0.0f, -0.5f, 0.0019f}) {
        SCOPED_TRACE(o);
        EXPECT_EQ(ZelvoTest::channelBytes(*dissolve(-1, *src, o, 1, all)), zeros);
    }
    // 0.002 is level 1 for a u8 source: not everything is 0 where the source is full.
    DataChannel::ptr_t full = channel(-1, 128, 64, [](int x, int) { return x % 2 ? 255.0 : 254.0; });
    // At level 1 both 254 and 255 scale to 1, or 257 in 16 bits, so only elements with a threshold
    // of at most 257 are set.
    EXPECT_NE(ZelvoTest::channelBytes(*dissolve(-1, *full, 0.002f, 1, all)), zeros);

    // Only 0 and full scale are written.
    DataChannel::ptr_t mask = dissolve(-2, *src, 0.6f, 3, all);
    std::set<u16> values;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 128; ++x)
            values.insert(ZelvoTest::at<u16>(*mask, x, y));
    // Equality of the sets also proves that both values occur.
    EXPECT_EQ(values, (std::set<u16>{0, 65535}));
}

TEST(AlphaDissolvePrepare, AnswersByUniformValueAndLevel) {
    const BaseDataProcessing::ptr_t op = createDataProcessing_alpha_dissolve(-2, -1, 1);
    const u8 zero = 0, full = 255, mid = 100;
    EXPECT_EQ(op->prepare1(nullptr), -1); // level 0
    // A zero source answers 1 even at level 0, where the other inputs give -1.
    EXPECT_EQ(op->prepare1(&zero), 1);
    EXPECT_EQ(op->prepare1(&full), -1);
    EXPECT_EQ(op->prepare1(&mid), -1);
    op->setOpacity(0.5f);
    EXPECT_FALSE(op->wantsPrepareAlways());
    EXPECT_EQ(op->prepare1(nullptr), 0);
    EXPECT_EQ(op->prepare1(&zero), 1);
    // Only full scale at full level reaches 65535, which no 16-bit threshold exceeds. At half
    // opacity the outcome varies by position again.
    EXPECT_EQ(op->prepare1(&full), 0); // full scale with a lower level
    EXPECT_EQ(op->prepare1(&mid), 0);
    op->setOpacity(1.0f);
    EXPECT_EQ(op->prepare1(&full), 1);
    EXPECT_EQ(op->prepare1(&mid), 0);

    const BaseDataProcessing::ptr_t f = createDataProcessing_alpha_dissolve(-1, -3, 1);
    f->setOpacity(1.0f);
    const float one = 1.0f, nan = std::numeric_limits<float>::quiet_NaN(), negZero = -0.0f;
    EXPECT_EQ(f->prepare1(&one), 1);
    // NaN gets the general answer 0, while negative zero counts as zero.
    EXPECT_EQ(f->prepare1(&nan), 0);
    EXPECT_EQ(f->prepare1(&negZero), 1);
}

// A source value of 0 gives 0 even where the threshold is 0.
TEST(AlphaDissolveEngine, ZeroSourceStaysZeroWhereTheThresholdIsZero) {
    // Looks for a zero threshold using the same seed, tile and single-row numbering that the run
    // below will use.
    int column = -1;
    for (int c = 0; c < 4096 && column < 0; ++c)
        if (OperatorDetail::dissolveThreshold(1, 0, c, 1, 0) == 0)
            column = c;
    if (column < 0)
        GTEST_SKIP() << "no zero threshold in a full tile run";
    // Only the chosen element is zero, and the index matches the column of a full width tile.
    DataChannel::ptr_t src = channel(-1, 64, 64, [&](int x, int y) { return y * 64 + x == column ? 0.0 : 200.0; });
    DataChannel::ptr_t dst = dissolve(-1, *src, 1.0f, 1, IRect(0, 0, 64, 64));
    EXPECT_EQ(sample(*dst, column % 64, column / 64), 0);
}

} // namespace
