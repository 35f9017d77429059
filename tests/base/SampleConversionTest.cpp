/*
 * Checks the conversion of samples between 8-bit, 16-bit, float and double, where integers stand
 * for 0 to 1 at full scale. convertMemory passes whole groups of 16 samples to vector kernels
 * where the pair has one and converts the rest one by one. The two paths round exact halves
 * differently from float to integer, so the helpers force one path by the length of the run and
 * each path has its own reference function. Later tests call the kernels directly, then cover
 * plain copies, rejected type pairs and layouts with byte strides between samples and rows.
 */
#include "base/SampleConversion.h"

#include "base/MemFill.h"
#include "base/CpuFeatures.h"

#include "support/PixelTestKit.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The general template has no body, so a sample type without a specialisation cannot be used by
// mistake with some default type code.
template <class T> constexpr int typeOf();
template <> constexpr int typeOf<u8>() { return kTypeU8; }
template <> constexpr int typeOf<u16>() { return kTypeU16; }
template <> constexpr int typeOf<float>() { return kTypeF32; }
template <> constexpr int typeOf<double>() { return kTypeF64; }

// Every sample on the vector path: one run whose length is a multiple of 16.
template <class D, class S>
std::vector<D> viaKernel(std::vector<S> src) {
    // The length is rounded up to whole groups, for example 13 to (13 + 15) / 16 * 16 = 16, so no
    // sample is left for the per-sample path. The zero padding is converted too and then cut off
    // again.
    const std::size_t n = src.size();
    src.resize((n + 15) / 16 * 16, S());
    std::vector<D> dst(src.size());
    EXPECT_TRUE(convertMemory(dst.data(), src.data(), typeOf<D>(), typeOf<S>(), static_cast<int>(src.size())));
    dst.resize(n);
    return dst;
}

// Every sample on the per-sample path: runs of one.
template <class D, class S>
std::vector<D> viaPerSample(const std::vector<S>& src) {
    std::vector<D> dst(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        EXPECT_TRUE(convertMemory(&dst[i], &src[i], typeOf<D>(), typeOf<S>(), 1));
    return dst;
}

template <class T>
std::vector<T> allValues() {
    // The size is computed in size_t because max + 1 does not fit in T. Each value sits at its own
    // index, so the tests can use the index as the input value.
    std::vector<T> v(std::size_t(std::numeric_limits<T>::max()) + 1);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<T>(i);
    return v;
}

// A float v with v * M exactly k + 0.5 in single precision.
float tieFor(float m, int k) {
    // Division rounds, so v * m may miss the half by a few steps. The search goes 64 floats down
    // and then tries 128 upwards, on both sides of the first guess. If none fits, the result is
    // NaN and the callers' check of the product fails, so no test runs on a value that is not a
    // tie.
    float v = (static_cast<float>(k) + 0.5f) / m;
    for (int i = 0; i < 64; ++i, v = std::nextafter(v, 0.0f))
        ;
    for (int i = 0; i < 128; ++i, v = std::nextafter(v, 1.0f))
        if (v * m == static_cast<float>(k) + 0.5f)
            return v;
    return std::numeric_limits<float>::quiet_NaN();
}

// The vector rule, written independently: nearest with ties to even, limited
// to 0..max, NaN to 0.
std::uint32_t kernelReference(float v, float max) {
    const float p = v * max;
    // Written as a negated comparison so that NaN, for which every comparison is false, ends here
    // as 0 as well. The upper limit is also tested before the cast, because converting infinity or
    // a huge float to an integer is undefined.
    if (!(p > 0.0f)) return 0;
    if (p >= max) return static_cast<std::uint32_t>(max);
    // In the default rounding mode nearbyint takes halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return static_cast<std::uint32_t>(std::nearbyint(p));
}
std::uint32_t perSampleReference(double v, double max) {
    // Adding 0.5 and taking the floor rounds halves up, so 2.5 gives 3 where the kernel rule gives
    // 2. A product of -0.4 becomes 0.1 and its floor is 0.
    const double p = v * max + 0.5;
    if (!(p > 0.0)) return 0;
    if (p >= max) return static_cast<std::uint32_t>(max);
    return static_cast<std::uint32_t>(std::floor(p));
}



} // namespace

TEST(SampleConversion, U8AndU16) {
    const auto bytes = allValues<u8>();
    for (const auto& out : {viaKernel<u16>(bytes), viaPerSample<u16>(bytes)})
        for (unsigned v = 0; v < 256; ++v)
            ASSERT_EQ(out[v], v * 257) << v;

    const auto words = allValues<u16>();
    for (const auto& out : {viaKernel<u8>(words), viaPerSample<u8>(words)})
        for (unsigned v = 0; v < 65536; ++v)
            ASSERT_EQ(out[v], (v + 127) / 257) << v;

    // The adder is 127, so the step comes just after the midpoint 128.5: 129 gives 256 / 257 = 0
    // and 130 gives 257 / 257 = 1. In the same way 386 gives 513 / 257 = 1 and 387 gives 514 / 257
    // = 2. An adder of 128 would move each step one value lower.
    const std::vector<u16> samples = {0, 128, 129, 130, 257, 386, 387, 65535};
    const std::vector<u8> expected = {0, 0, 0, 1, 1, 1, 2, 255};
    EXPECT_EQ(viaKernel<u8>(samples), expected);
    EXPECT_EQ(viaPerSample<u8>(samples), expected);
}

TEST(SampleConversion, IntegersRoundTripThroughF32) {
    const auto bytes = allValues<u8>();
    for (const auto& f : {viaKernel<float>(bytes), viaPerSample<float>(bytes)}) {
        EXPECT_EQ(f[255], 1.0f);
        // The comparison is exact and the rule is a product with the rounded reciprocal. Dividing
        // by 255.0f instead could differ in the last bit.
        for (unsigned v = 0; v < 256; ++v)
            ASSERT_EQ(f[v], static_cast<float>(v) * (1.0f / 255.0f)) << v;
        EXPECT_EQ(viaKernel<u8>(f), bytes);
        EXPECT_EQ(viaPerSample<u8>(f), bytes);
    }
    const auto words = allValues<u16>();
    for (const auto& f : {viaKernel<float>(words), viaPerSample<float>(words)}) {
        EXPECT_EQ(f[65535], 1.0f);
        for (unsigned v = 0; v < 65536; ++v)
            ASSERT_EQ(f[v], static_cast<float>(v) * (1.0f / 65535.0f)) << v;
        EXPECT_EQ(viaKernel<u16>(f), words);
        EXPECT_EQ(viaPerSample<u16>(f), words);
    }
}

TEST(SampleConversion, FloatToIntegerSaturates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // After scaling by 255, 1e10f and 3e9f / 255.0f exceed the signed 32-bit range, so a kernel
    // that converts to int before limiting would get them wrong. The small negative values have
    // products near -0.7 and must end at 0 rather than wrap round.
    const std::vector<float> src = {1.2f, -0.003f, nan, -nan, inf, -inf, 1e10f, -1e10f, 3e9f / 255.0f, 1.0f, 0.0f,
                                    -0.7f / 255.0f, 1.5f};
    const std::vector<u8> bytes = {255, 0, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(viaKernel<u8>(src), bytes);
    EXPECT_EQ(viaPerSample<u8>(src), bytes);
    const std::vector<u16> words = {65535, 0, 0, 0, 65535, 0, 65535, 0, 65535, 65535, 0, 0, 65535};
    EXPECT_EQ(viaKernel<u16>(src), words);
    EXPECT_EQ(viaPerSample<u16>(src), words);

    // Doubles keep the half-up rule at any run length, so both helpers expect 1 for 0.5 / 255 and
    // 3 for 2.5 / 255.
    const std::vector<double> wide = {1.2, -0.003, std::nan(""), 1e300, -1e300, 1.0, 0.5 / 255.0, 2.5 / 255.0};
    EXPECT_EQ(viaPerSample<u8>(wide), (std::vector<u8>{255, 0, 0, 255, 0, 255, 1, 3}));
    EXPECT_EQ(viaKernel<u8>(wide), (std::vector<u8>{255, 0, 0, 255, 0, 255, 1, 3}));
    EXPECT_EQ(viaKernel<u16>(wide)[0], 65535);
    EXPECT_EQ(viaKernel<u16>(wide)[2], 0);
}

// Ties show which path a sample took: half up per sample, to even in the kernel.
TEST(SampleConversion, RunLengthChoosesThePath) {
    // Without vector paths all samples would round half up, and the even results expected below
    // would not appear.
    if (!Kit::hasFeatures(Kit::kSse2))
        GTEST_SKIP() << "vector paths are off (processor or ZELVO_SIMD_MAX)";
    const float tie8 = tieFor(255.0f, 2);
    ASSERT_EQ(tie8 * 255.0f, 2.5f);
    // These lengths give 0, 16, 16 and 32 samples to the kernel. At 17 and 33 the last sample
    // alone shows the other rule: 2.5 becomes 2 in the groups and 3 after them.
    for (int count : {15, 16, 17, 33}) {
        std::vector<float> src(static_cast<std::size_t>(count), tie8);
        std::vector<u8> dst(src.size());
        ASSERT_TRUE(convertMemory(dst.data(), src.data(), kTypeU8, kTypeF32, count));
        const int kernelPart = count / 16 * 16;
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(dst[static_cast<std::size_t>(i)], i < kernelPart ? 2 : 3) << "count " << count << " at " << i;
    }
    const float tie16 = tieFor(65535.0f, 1000);
    ASSERT_EQ(tie16 * 65535.0f, 1000.5f);
    std::vector<float> src(17, tie16);
    std::vector<u16> dst(17);
    ASSERT_TRUE(convertMemory(dst.data(), src.data(), kTypeU16, kTypeF32, 17));
    EXPECT_EQ(dst[0], 1000);
    EXPECT_EQ(dst[15], 1000);
    EXPECT_EQ(dst[16], 1001);
}

// Every kernel against the per-sample rules, for aligned, unaligned and
// streaming (long aligned) runs, with untouched bytes after the kernel part.
TEST(SampleConversion, KernelsMatchReferenceInEveryStoreMode) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> spread(-0.25f, 1.25f);
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.0f, -0.0f, 1.0f, 0.5f};

    struct Mode { std::size_t count; std::size_t offset; };
    // The counts leave 13 or 5 samples after the last whole group, since 4109 / 16 * 16 = 4096.
    // Offset 1 puts the data off even its own element alignment, while offset 4 makes the long run
    // unaligned.
    const Mode modes[] = {{4096 + 13, 0}, {4096 + 13, 1}, {(1u << 20) + 5, 0}, {(1u << 20) + 5, 4}};
    for (const Mode& mode : modes) {
        SCOPED_TRACE(::testing::Message() << "count " << mode.count << " offset " << mode.offset);
        const std::size_t n = mode.count, done = n / 16 * 16;

        ZelvoTest::PitchBuffer f(n * 4, 1, mode.offset);
        std::vector<float> fv(n);
        // The first 7 of every 97 samples are special values. 97 and 16 share no factor, so over
        // the run each special value reaches every position within a group of 16.
        for (std::size_t i = 0; i < n; ++i)
            fv[i] = i % 97 < 7 ? specials[i % 97] : spread(rng);
        // Values are copied as bytes, because at offset 1 the address is not aligned for a float
        // and a direct access would be undefined.
        std::memcpy(f.data(), fv.data(), n * 4);
        ZelvoTest::PitchBuffer b(n, 1, mode.offset), w(n * 2, 1, mode.offset), g(n * 4, 1, mode.offset);

        // A kernel returns how many samples it converted and leaves the remainder to its caller,
        // so the result must be done and not n.
        ASSERT_EQ(Simd::convertRowF32ToU8(int(n), reinterpret_cast<u8*>(b.data()), reinterpret_cast<float*>(f.data())),
                  int(done));
        ASSERT_EQ(Simd::convertRowF32ToU16(int(n), reinterpret_cast<u16*>(w.data()), reinterpret_cast<float*>(f.data())),
                  int(done));
        for (std::size_t i = 0; i < done; ++i) {
            u16 word;
            std::memcpy(&word, w.data() + 2 * i, 2);
            ASSERT_EQ(b.data()[i], kernelReference(fv[i], 255.0f)) << i << " " << fv[i];
            ASSERT_EQ(word, kernelReference(fv[i], 65535.0f)) << i << " " << fv[i];
        }
        // This relies on the buffer starting out filled with 0xCD, and it must run before the loop
        // below refills b as a source.
        for (std::size_t i = done; i < n; ++i)
            ASSERT_EQ(b.data()[i], 0xCD) << "written past the kernel part at " << i;

        // Integer sources: u8 -> u16/f32 and u16 -> u8/f32.
        for (std::size_t i = 0; i < n; ++i) b.data()[i] = static_cast<u8>(rng());
        ASSERT_EQ(Simd::convertRowU8ToU16(int(n), reinterpret_cast<u16*>(w.data()), b.data()), int(done));
        ASSERT_EQ(Simd::convertRowU8ToF32(int(n), reinterpret_cast<float*>(g.data()), b.data()), int(done));
        for (std::size_t i = 0; i < done; ++i) {
            u16 word;
            float fl;
            std::memcpy(&word, w.data() + 2 * i, 2);
            std::memcpy(&fl, g.data() + 4 * i, 4);
            ASSERT_EQ(word, b.data()[i] * 257u) << i;
            ASSERT_EQ(fl, static_cast<float>(b.data()[i]) * (1.0f / 255.0f)) << i;
        }
        // w held the output of the 8-bit conversion, which has been checked by now. It becomes the
        // source here, and b and g are overwritten as outputs.
        for (std::size_t i = 0; i < n; ++i) {
            const u16 word = static_cast<u16>(rng());
            std::memcpy(w.data() + 2 * i, &word, 2);
        }
        ASSERT_EQ(Simd::convertRowU16ToU8(int(n), b.data(), reinterpret_cast<u16*>(w.data())), int(done));
        ASSERT_EQ(Simd::convertRowU16ToF32(int(n), reinterpret_cast<float*>(g.data()), reinterpret_cast<u16*>(w.data())),
                  int(done));
        for (std::size_t i = 0; i < done; ++i) {
            u16 word;
            float fl;
            std::memcpy(&word, w.data() + 2 * i, 2);
            std::memcpy(&fl, g.data() + 4 * i, 4);
            ASSERT_EQ(b.data()[i], (word + 127u) / 257u) << i;
            ASSERT_EQ(fl, static_cast<float>(word) * (1.0f / 65535.0f)) << i;
        }
    }
}

TEST(SampleConversion, KernelCountsOnlyWholeGroupsOfSixteen) {
    std::vector<u8> src(64, 9);
    // Counts below 16, negative ones included, must return 0 and write nothing, while 47 returns
    // 32. The fill 0xBEEF differs from 9 * 257 = 2313, so each slot shows whether it was written.
    for (int count : {-5, 0, 1, 15, 16, 31, 32, 47}) {
        std::vector<u16> dst(64, 0xBEEF);
        const int done = Simd::convertRowU8ToU16(count, dst.data(), src.data());
        EXPECT_EQ(done, count < 16 ? 0 : count / 16 * 16) << count;
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(dst[static_cast<std::size_t>(i)], i < done ? 9 * 257 : 0xBEEF) << count << " " << i;
    }
}

TEST(SampleConversion, DoublePrecisionPairsArePerSample) {
    const auto bytes = allValues<u8>();
    const auto d = viaKernel<double>(bytes);
    for (unsigned v = 0; v < 256; ++v)
        ASSERT_EQ(d[v], static_cast<double>(v) * (1.0 / 255.0));
    EXPECT_EQ(viaKernel<u8>(d), bytes);
    const auto words = allValues<u16>();
    const auto dw = viaKernel<double>(words);
    EXPECT_EQ(dw[65535], 1.0);
    EXPECT_EQ(viaKernel<u16>(dw), words);

    std::mt19937 rng(3);
    std::uniform_real_distribution<double> spread(-0.5, 1.5);
    std::vector<double> src(1000);
    for (auto& v : src) v = spread(rng);
    const auto u8s = viaKernel<u8>(src);
    const auto u16s = viaKernel<u16>(src);
    // Double to float is a plain narrowing cast: values below 0 or above 1 are kept, while the
    // integer targets limit them.
    const auto floats = viaKernel<float>(src);
    for (std::size_t i = 0; i < src.size(); ++i) {
        ASSERT_EQ(u8s[i], perSampleReference(src[i], 255.0));
        ASSERT_EQ(u16s[i], perSampleReference(src[i], 65535.0));
        ASSERT_EQ(floats[i], static_cast<float>(src[i]));
    }
    const auto back = viaKernel<double>(floats);
    for (std::size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ(back[i], static_cast<double>(floats[i]));
}

TEST(SampleConversion, SameTypeAndOpaqueElementsAreCopied) {
    const unsigned char src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    unsigned char dst[16];
    std::memset(dst, 0xCD, sizeof dst);
    // Type 3 stands for an opaque element of 3 bytes, so 4 elements are 12 bytes and dst[12] must
    // stay untouched.
    EXPECT_TRUE(convertMemory(dst, src, 3, 3, 4));
    EXPECT_EQ(std::memcmp(dst, src, 12), 0);
    EXPECT_EQ(dst[12], 0xCD);

    std::memset(dst, 0xCD, sizeof dst);
    EXPECT_TRUE(convertMemory(dst, src, kTypeU16, kTypeU16, 3));
    EXPECT_EQ(std::memcmp(dst, src, 6), 0);
    EXPECT_EQ(dst[6], 0xCD);

    EXPECT_TRUE(convertMemory(dst, src, kTypeF32, kTypeU8, 0));
    EXPECT_TRUE(convertMemory(dst, src, kTypeF32, kTypeU8, -3));
    EXPECT_TRUE(convertMemoryStrided(dst, src, kTypeF32, kTypeU8, 0, 5, 4, 1, 4, 1));
    EXPECT_TRUE(convertMemoryStrided(dst, src, kTypeF32, kTypeU8, 5, 0, 4, 1, 4, 1));
    EXPECT_EQ(dst[6], 0xCD);
}

TEST(SampleConversion, UnsupportedPairsLogAndFail) {
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=true"));
    // The struct puts the destination first but the message names the source first. The last two
    // rows use equal types that are not valid, so being equal is not enough to be accepted as a
    // copy.
    const struct { int dst, src; const char* text; } cases[] = {
        {4, 3, "lib.ds:can't convert memory for src type: 3, dst type: 4\n"},
        {0, -1, "lib.ds:can't convert memory for src type: -1, dst type: 0\n"},
        {5, -3, "lib.ds:can't convert memory for src type: -3, dst type: 5\n"},
        {-1, 2, "lib.ds:can't convert memory for src type: 2, dst type: -1\n"},
        {0, 0, "lib.ds:can't convert memory for src type: 0, dst type: 0\n"},
        {-5, -5, "lib.ds:can't convert memory for src type: -5, dst type: -5\n"},
    };
    for (const auto& c : cases) {
        unsigned char src[64] = {};
        unsigned char dst[64];
        std::memset(dst, 0xCD, sizeof dst);
        {
            ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
            EXPECT_FALSE(convertMemory(dst, src, c.dst, c.src, 4));
            EXPECT_FALSE(convertMemoryStrided(dst, src, c.dst, c.src, 2, 2, 8, 8, 16, 16));
            // Even a count of 0 fails here, so the types are checked before an empty run is
            // accepted. Each of the three calls logs one message, the strided one too, despite its
            // two rows.
            EXPECT_FALSE(convertMemory(dst, src, c.dst, c.src, 0));
            ASSERT_EQ(log.messages().size(), 3);
            for (const QString& m : log.messages())
                EXPECT_EQ("lib.ds:" + m, QString::fromLatin1(c.text));
        }
        for (unsigned char x : dst)
            ASSERT_EQ(x, 0xCD);
    }
}

// Interleaved and padded layouts against the per-sample conversion of each
// sample; integer-valued floats keep both rounding rules in agreement.
TEST(SampleConversion, StridedLayouts) {
    // A width of 37 is two groups of 16 and 5 more samples, so row runs use both paths.
    const int width = 37, height = 5;
    std::vector<u8> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<u8>(i * 7 + 3);

    // One channel out of interleaved pixels into a padded float plane.
    const int planeStride = 48 * 4;
    std::vector<float> plane(static_cast<std::size_t>(48 * height), -1.0f);
    // Strides are in bytes, destination before source: first the step between samples, then the
    // step between rows. Both sample steps are 4, one being a float and the other a four-byte
    // pixel. Starting at rgba.data() + 2 selects the third channel.
    ASSERT_TRUE(convertMemoryStrided(plane.data(), rgba.data() + 2, kTypeF32, kTypeU8, width, height, 4, 4,
                                     planeStride, width * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 48; ++x) {
            const float got = plane[static_cast<std::size_t>(y * 48 + x)];
            if (x < width) {
                ASSERT_EQ(got, static_cast<float>(rgba[static_cast<std::size_t>((y * width + x) * 4 + 2)]) * (1.0f / 255.0f));
            } else
                ASSERT_EQ(got, -1.0f) << "padding written at " << x << "," << y;
        }

    // Padded rows (row runs), then a packed rectangle (one run across rows).
    std::vector<u8> back(static_cast<std::size_t>(width * height), 0);
    ASSERT_TRUE(convertMemoryStrided(back.data(), plane.data(), kTypeU8, kTypeF32, width, height, 1, 4, width,
                                     planeStride));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(back[static_cast<std::size_t>(y * width + x)], rgba[static_cast<std::size_t>((y * width + x) * 4 + 2)]);

    std::vector<u16> words(back.size());
    ASSERT_TRUE(convertMemoryStrided(words.data(), back.data(), kTypeU16, kTypeU8, width, height, 2, 1, width * 2,
                                     width));
    for (std::size_t i = 0; i < back.size(); ++i)
        ASSERT_EQ(words[i], back[i] * 257u);

    // Into one component of interleaved 16-bit pixels: other components stay.
    std::vector<u16> px(static_cast<std::size_t>(width * 3), 0x5A5A);
    // A step of 6 bytes is three 16-bit components. With a height of 1 there is no next row, so
    // row strides of 0 do no harm.
    ASSERT_TRUE(convertMemoryStrided(px.data() + 1, back.data(), kTypeU16, kTypeU8, width, 1, 6, 1, 0, 0));
    for (int x = 0; x < width; ++x) {
        EXPECT_EQ(px[static_cast<std::size_t>(x * 3)], 0x5A5A);
        EXPECT_EQ(px[static_cast<std::size_t>(x * 3 + 1)], back[static_cast<std::size_t>(x)] * 257u);
        EXPECT_EQ(px[static_cast<std::size_t>(x * 3 + 2)], 0x5A5A);
    }
}

TEST(SampleConversion, StridedCopiesOfOneType) {
    for (int type : {-1, -2, -3, -4, 3, 8, 6}) {
        const int n = elementSize(type);
        const int width = 5, height = 3;
        std::vector<unsigned char> src(static_cast<std::size_t>(width * height * n * 2));
        for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i + 1);

        // Source elements two apart, destination rows padded.
        const int dstStride = width * n + 5;
        std::vector<unsigned char> dst(static_cast<std::size_t>(dstStride * height), 0xCD);
        ASSERT_TRUE(convertMemoryStrided(dst.data(), src.data(), type, type, width, height, n, 2 * n, dstStride,
                                         width * 2 * n));
        for (int y = 0; y < height; ++y)
            for (int b = 0; b < dstStride; ++b) {
                const unsigned char got = dst[static_cast<std::size_t>(y * dstStride + b)];
                if (b < width * n) {
                    // Maps a destination byte to its source. With 3-byte elements, b = 7 is byte 1
                    // of element 2, and as source elements lie 6 bytes apart it comes from offset
                    // 2 * 6 + 1 = 13 within a row of 30 bytes.
                    const int x = b / n;
                    ASSERT_EQ(got, src[static_cast<std::size_t>(y * width * 2 * n + x * 2 * n + b % n)])
                        << type << " " << y << " " << b;
                } else {
                    ASSERT_EQ(got, 0xCD);
                }
            }

        // Packed on both sides: one block.
        std::vector<unsigned char> packed(static_cast<std::size_t>(width * height * n));
        ASSERT_TRUE(convertMemoryStrided(packed.data(), src.data(), type, type, width, height, n, n, width * n,
                                         width * n));
        EXPECT_EQ(std::memcmp(packed.data(), src.data(), packed.size()), 0);
    }
}

namespace {

// Runs of every pair at every SIMD level give the per-sample results (no
// sample lies on an exact half, where the kernels round to even).
TEST(SampleConversion, EveryPairAgreesAtEverySimdLevel) {
    // 151 samples: nine whole groups of 16 and 7 left for the per-sample path.
    constexpr int kCount = 16 * 9 + 7;
    std::mt19937 rng(5);
    std::vector<unsigned char> source(std::size_t(kCount) * 8);
    for (const int srcType : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
        const int sourceSize = elementSize(srcType);
        for (int i = 0; i < kCount; ++i) {
            unsigned char* p = source.data() + std::size_t(i) * std::size_t(sourceSize);
            const float f = std::uniform_real_distribution<float>(-0.1f, 1.1f)(rng);
            // The double is widened from the float, so both source types get values from the same
            // range, slightly past 0 and 1 to include the limits.
            const double d = f;
            const std::uint32_t r = rng();
            std::memcpy(p, srcType == kTypeF32 ? static_cast<const void*>(&f)
                           : srcType == kTypeF64 ? static_cast<const void*>(&d) : static_cast<const void*>(&r),
                        std::size_t(sourceSize));
        }
        for (const int dstType : {kTypeU8, kTypeU16, kTypeF32, kTypeF64}) {
            SCOPED_TRACE(::testing::Message() << "src " << srcType << " dst " << dstType);
            using Bytes = std::vector<unsigned char>;
            const std::size_t bytes = std::size_t(kCount) * std::size_t(elementSize(dstType));
            // The first function converts the whole run at once and the second one sample at a
            // time, which never fills a group of 16 and so gives the per-sample result as the
            // model. Both clear their output first, so the comparison covers only what the
            // conversion wrote.
            ZelvoTest::expectSameAsModel<Bytes>(
                [&](Bytes& out) {
                    out.assign(bytes, 0);
                    ASSERT_TRUE(convertMemory(out.data(), source.data(), dstType, srcType, kCount));
                },
                [&](Bytes& out) {
                    out.assign(bytes, 0);
                    for (int i = 0; i < kCount; ++i)
                        ASSERT_TRUE(convertMemory(out.data() + std::size_t(i) * std::size_t(elementSize(dstType)),
                                                  source.data() + std::size_t(i) * std::size_t(elementSize(srcType)),
                                                  dstType, srcType, 1));
                });
        }
    }
}

} // namespace
