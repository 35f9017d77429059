// Row conversions between the host's samples and the pixel storage's: every
// type pair against a plain loop of the formulas, with and without the row
// kernels, the exhaustive round trips of the host's 16-bit range, and the
// inversions of CMYK inks.

#include "RPC/HostServices.h"

#include "base/CpuFeatures.h"
#include "support/CriticalLog.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using ZelvoTest::CriticalLog;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

// The tests cross this list with itself, so nine type pairs run in each direction. The helpers
// below treat a type that is neither 8-bit nor 16-bit as float.
const ChannelType kTypes[] = {kTypeU8, kTypeU16, kTypeF32};

// The formulas, written out: float to integer rounding half up (or to even
// in a kernel's head), saturating, NaN 0.
std::uint32_t floatTo(float f, std::uint32_t full, bool toEven) {
    // A kernel's head and the scalar code part only at ties: a product of 100.5 becomes 100 here
    // and 101 in the half-up branch below.
    if (toEven) {
        const float p = f * float(full);
        // Written as a negated comparison so that NaN, which compares false with everything,
        // returns 0 along with zero and the negatives.
        if (!(p > 0.0f)) return 0;
        if (p >= float(full)) return full;
        return std::uint32_t(std::nearbyint(p));
    }
    const float p = f * float(full) + 0.5f;
    if (!(p > 0.0f)) return 0;
    // Full scale and infinity have to return before the cast, because converting a float outside
    // the integer's range is undefined.
    if (p >= float(full)) return full;
    return std::uint32_t(p);
}

// One sample as a double holder of any of the three types.
struct Sample {
    // Integer types use only this member and floats only the other. The unused one stays zero, so
    // code that reads a sample must know its type.
    std::uint32_t u = 0;
    float f = 0.0f;
};

// The index counts samples, not bytes. Wider types go through memcpy because the byte buffer
// promises neither their alignment nor their type.
Sample read(const std::vector<unsigned char>& bytes, ChannelType type, int i) {
    Sample s;
    if (type == kTypeU8) s.u = bytes[i];
    else if (type == kTypeU16) { u16 v; std::memcpy(&v, &bytes[2 * i], 2); s.u = v; }
    else std::memcpy(&s.f, &bytes[4 * i], 4);
    return s;
}

void write(std::vector<unsigned char>& bytes, ChannelType type, int i, const Sample& s) {
    if (type == kTypeU8) bytes[i] = u8(s.u);
    else if (type == kTypeU16) { const u16 v = u16(s.u); std::memcpy(&bytes[2 * i], &v, 2); }
    else std::memcpy(&bytes[4 * i], &s.f, 4);
}

// Host sample to channel sample; `head` when the kernel converts it.
Sample fromHostReference(ChannelType dst, ChannelType host, const Sample& in, bool head) {
    // The head flag matters only for float input going to an integer. The other pairs have one
    // expected value, so a kernel has to agree with the scalar code there.
    Sample out;
    // The host's 16-bit full scale is 32768, not 65535, so larger words are capped first. Without
    // the cap 40000 would scale to 311 for an 8-bit channel and be stored as 55.
    const std::uint32_t v16 = std::min<std::uint32_t>(in.u, 32768);
    switch (host) {
    case kTypeU8:
        // Multiplying by 257 repeats the byte in both halves of the word, so 255 lands exactly on
        // 65535.
        if (dst == kTypeU8) out.u = in.u;
        else if (dst == kTypeU16) out.u = in.u * 257;
        else out.f = float(in.u) * (1.0f / 255.0f);
        break;
    case kTypeU16:
        // Adding 16384, half of 32768, before the shift rounds half up: 16384 * 255 + 16384 is
        // 4194304, and shifted by 15 that is 128. The 16-bit product peaks at 32768 * 65535 and
        // still fits 32 unsigned bits.
        if (dst == kTypeU8) out.u = (v16 * 255 + 16384) >> 15;
        else if (dst == kTypeU16) out.u = (v16 * 65535 + 16384) >> 15;
        else out.f = float(v16) / 32768.0f;
        break;
    default:
        if (dst == kTypeU8) out.u = floatTo(in.f, 255, head);
        else if (dst == kTypeU16) out.u = floatTo(in.f, 65535, head);
        else out.f = in.f;
        break;
    }
    return out;
}

// The opposite direction, with the destination's type again first. Here only float to 8-bit
// depends on the head flag.
Sample toHostReference(ChannelType host, ChannelType src, const Sample& in, bool head) {
    Sample out;
    switch (src) {
    case kTypeU8:
        // 255 maps to exactly 32768, and 1 gives (32768 + 127) / 255 = 129.
        if (host == kTypeU8) out.u = in.u;
        else if (host == kTypeU16) out.u = (in.u * 32768 + 127) / 255;
        else out.f = float(in.u) * (1.0f / 255.0f);
        break;
    case kTypeU16:
        // With 127 added, the result steps from 0 to 1 at word 130, as 129 + 127 is still below
        // 257. In the 16-bit case the largest sum is 65535 * 32768 + 32767 = 2147483647, so it
        // does not overflow.
        if (host == kTypeU8) out.u = (in.u + 127) / 257;
        else if (host == kTypeU16) out.u = (in.u * 32768 + 32767) / 65535;
        else out.f = float(in.u) * (1.0f / 65535.0f);
        break;
    default:
        // The 16-bit host case rounds half up in the head and the tail alike. It tests for NaN
        // first because min and max in this argument order would pass NaN on to the integer cast.
        if (host == kTypeU8) out.u = floatTo(in.f, 255, head);
        else if (host == kTypeU16) out.u = std::isnan(in.f) ? 0 : std::uint32_t(std::floor(std::min(std::max(in.f, 0.0f), 1.0f) * 32768.0f + 0.5f));
        else out.f = in.f;
        break;
    }
    return out;
}

// Pairs that a kernel may start: host float to 8/16, host 8 to 16/float;
// channel 8/16 to host float, channel float/16 to host 8.
bool fromHostHasKernel(ChannelType dst, ChannelType host) {
    // A 16-bit host source is in neither clause, so its expected values come from the scalar
    // formulas at every position.
    return (host == kTypeF32 && dst != kTypeF32) || (host == kTypeU8 && dst != kTypeU8);
}
bool toHostHasKernel(ChannelType host, ChannelType src) {
    // This mirrors the function above with the host as destination: a 16-bit host row has no
    // kernel, whatever the channel's type.
    return (host == kTypeF32 && src != kTypeF32) || (host == kTypeU8 && src != kTypeU8);
}

// Samples of a type with the values worth having at every position.
std::vector<unsigned char> samples(ChannelType type, int count, std::mt19937& rng, bool hostRange) {
    // The 16 spare bytes keep the buffer non-empty at count 0, so its data pointer can still be
    // passed on.
    std::vector<unsigned char> bytes(std::size_t(count) * elementSize(type) + 16, 0xEE);
    for (int i = 0; i < count; ++i) {
        Sample s;
        if (type == kTypeU8) {
            s.u = rng() & 0xFF;
        } else if (type == kTypeU16) {
            // Both ends of the range, the middle, and words just above and far above the host's
            // full scale of 32768. About a third of the samples come from this table.
            static const std::uint32_t special[] = {0, 1, 16384, 32767, 32768, 32769, 40000, 65535};
            s.u = (rng() % 3 == 0) ? special[rng() % 8] : (hostRange ? rng() % 32769 : rng() & 0xFFFF);
        } else {
            // Besides out-of-range values and NaN, the quotients sit on or beside rounding ties:
            // 1.5 and 100.5 steps of 255, and 7.5 steps of 65535.
            static const float special[] = {0.0f, 1.0f, 1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                                            std::numeric_limits<float>::infinity(), 0.5f / 255.0f * 3.0f,
                                            (100.5f) / 255.0f, (7.5f) / 65535.0f, 0.5f};
            s.f = (rng() % 3 == 0) ? special[rng() % 10] : float(rng() % 100001) / 100000.0f;
        }
        write(bytes, type, i, s);
    }
    return bytes;
}

bool sameSample(ChannelType type, const Sample& a, const Sample& b) {
    if (type != kTypeF32) return a.u == b.u;
    // Floats must match bit for bit, so 0.0 and -0.0 count as different and no tolerance hides a
    // changed formula. Any two NaNs match, whatever their payload.
    return std::memcmp(&a.f, &b.f, 4) == 0 || (std::isnan(a.f) && std::isnan(b.f));
}

// Without kernels the features are capped to scalar code; with them they
// stay as the processor and ZELVO_SIMD_MAX leave them.
class KernelSwitch {
public:
    // The object must be a named local that outlives the conversions, since its destructor lifts
    // the cap.
    explicit KernelSwitch(bool on) {
        if (!on)
            Kit::Testing::setSimdMax(Kit::SimdMax::Scalar);
    }
    // This also runs when a failed ASSERT returns early from the test, so a scalar cap does not
    // leak into later tests.
    ~KernelSwitch() { Kit::Testing::clearSimdMax(); }
};

} // namespace

TEST(HostRows, EveryPairAndLengthMatchesTheFormulas) {
    // A fixed seed gives the same samples on every run, so a failure at a given count and index
    // can be repeated.
    std::mt19937 rng(108);
    for (bool kernels : {false, true}) {
        KernelSwitch kernelSwitch(kernels);
        // Asked after the switch is in place. Where SSE2 is not available, the pass with kernels
        // also expects scalar rounding throughout.
        const bool simd = kernels && Kit::hasFeatures(Kit::kSse2);
        for (ChannelType channel : kTypes) {
            for (ChannelType host : kTypes) {
                // These lengths cover the empty row, rows too short for a kernel, exact multiples
                // of 16, and one or two blocks with a tail.
                for (int count = 0; count <= 40; ++count) {
                    SCOPED_TRACE(testing::Message() << "channel " << channel << " host " << host << " count "
                                                    << count << " kernels " << kernels);
                    // Kernels take whole blocks of 16 samples: count 37 gives a head of 32 and a
                    // tail of 5, while count 15 gives no head.
                    const int head = simd && count >= 16 ? count & ~15 : 0;

                    // Passing false lets 16-bit words range up to 65535, so the cap at 32768 is
                    // exercised too.
                    const std::vector<unsigned char> hostIn = samples(host, count, rng, false);
                    std::vector<unsigned char> channelOut(std::size_t(count) * elementSize(channel) + 16, 0xAB);
                    const std::vector<unsigned char> untouched = channelOut;
                    ASSERT_TRUE(rowFromHost(channelOut.data(), hostIn.data(), channel, host, count));
                    for (int i = 0; i < count; ++i) {
                        // Both conditions are needed: the position must lie in whole blocks and
                        // the pair must have a kernel. Otherwise half-up rounding is expected.
                        const bool inHead = i < head && fromHostHasKernel(channel, host);
                        const Sample want = fromHostReference(channel, host, read(hostIn, host, i), inHead);
                        ASSERT_TRUE(sameSample(channel, read(channelOut, channel, i), want)) << "at " << i;
                    }
                    // Nothing beyond the row is written.
                    const std::size_t end = std::size_t(count) * elementSize(channel);
                    ASSERT_TRUE(std::equal(channelOut.begin() + end, channelOut.end(), untouched.begin() + end));

                    const std::vector<unsigned char> channelIn = samples(channel, count, rng, false);
                    std::vector<unsigned char> hostOut(std::size_t(count) * elementSize(host) + 16, 0xAB);
                    // The destination's type comes first in both calls, so host and channel swap
                    // places compared with rowFromHost.
                    ASSERT_TRUE(rowToHost(hostOut.data(), channelIn.data(), host, channel, count));
                    for (int i = 0; i < count; ++i) {
                        const bool inHead = i < head && toHostHasKernel(host, channel);
                        const Sample want = toHostReference(host, channel, read(channelIn, channel, i), inHead);
                        ASSERT_TRUE(sameSample(host, read(hostOut, host, i), want)) << "at " << i;
                    }
                    // The first byte after the row must keep its fill value. The spare bytes make
                    // this index valid even at count 0.
                    ASSERT_EQ(hostOut[std::size_t(count) * elementSize(host)], 0xAB);
                }
            }
        }
    }
}

// The host range has 32769 values, both ends included, hence the vector sizes.
TEST(HostRows, HostSixteenBitRangeRoundTrips) {
    for (bool kernels : {false, true}) {
        KernelSwitch kernelSwitch(kernels);
        // Every host value through a 16-bit channel and back.
        std::vector<u16> host(32769), channel(32769), back(32769);
        for (int v = 0; v <= 32768; ++v) host[v] = u16(v);
        // The trip is exact because the channel has about twice as many steps as the host, so
        // rounding into it loses less than half a host step.
        ASSERT_TRUE(rowFromHost(channel.data(), host.data(), kTypeU16, kTypeU16, 32769));
        ASSERT_TRUE(rowToHost(back.data(), channel.data(), kTypeU16, kTypeU16, 32769));
        for (int v = 0; v <= 32768; ++v) ASSERT_EQ(back[v], v);
        EXPECT_EQ(channel[32768], 65535);
        // Half scale goes to (16384 * 65535 + 16384) >> 15 = 32768, and the way back returns
        // 16384.
        EXPECT_EQ(channel[16384], 32768);
        EXPECT_EQ(back[16384], 16384);

        // Every 16-bit channel value through the host and back, within 1.
        std::vector<u16> words(65536), viaHost(65536), words2(65536);
        for (int w = 0; w <= 65535; ++w) words[w] = u16(w);
        ASSERT_TRUE(rowToHost(viaHost.data(), words.data(), kTypeU16, kTypeU16, 65536));
        ASSERT_TRUE(rowFromHost(words2.data(), viaHost.data(), kTypeU16, kTypeU16, 65536));
        // An exact trip is impossible here, as 65536 words share 32769 host values. Word 1 becomes
        // host 1, which comes back as 2.
        for (int w = 0; w <= 65535; ++w) ASSERT_LE(std::abs(int(words2[w]) - w), 1) << w;

        // Every 8-bit value through the host's 16 bits and back, exactly.
        std::vector<u8> bytes(256), bytes2(256);
        std::vector<u16> host8(256);
        for (int w = 0; w < 256; ++w) bytes[w] = u8(w);
        ASSERT_TRUE(rowToHost(host8.data(), bytes.data(), kTypeU16, kTypeU8, 256));
        ASSERT_TRUE(rowFromHost(bytes2.data(), host8.data(), kTypeU8, kTypeU16, 256));
        // The host's steps are finer than 8-bit ones, so nothing is lost: 1 becomes 129 and
        // returns as 1.
        for (int w = 0; w < 256; ++w) ASSERT_EQ(bytes2[w], w);
        EXPECT_EQ(host8[255], 32768);

        // Values above the host's full scale read as full scale.
        const u16 over[] = {40000, 32769, 65535};
        u16 w16[3];
        u8 w8[3];
        float f[3];
        ASSERT_TRUE(rowFromHost(w16, over, kTypeU16, kTypeU16, 3));
        ASSERT_TRUE(rowFromHost(w8, over, kTypeU8, kTypeU16, 3));
        ASSERT_TRUE(rowFromHost(f, over, kTypeF32, kTypeU16, 3));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w16[i], 65535);
            EXPECT_EQ(w8[i], 255);
            EXPECT_EQ(f[i], 1.0f);
        }
    }
}

TEST(HostRows, FloatsSaturateOnEveryPath) {
    // 32 samples: a kernel's head (16) and the per-sample tail hold each value.
    const float special[] = {1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // The expected arrays run parallel to the special values, so an entry added to one needs its
    // partner in the others and a new loop bound.
    const std::uint32_t want8[] = {255, 0, 0, 255, 0};
    const std::uint32_t want16[] = {65535, 0, 0, 65535, 0};
    // Full scale for the host is 32768 here, where the 16-bit channel expects 65535.
    const std::uint32_t wantHost16[] = {32768, 0, 0, 32768, 0};
    for (bool kernels : {false, true}) {
        KernelSwitch kernelSwitch(kernels);
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(testing::Message() << "value " << special[k] << " kernels " << kernels);
            std::vector<float> row(32, special[k]);
            std::vector<u8> b(32);
            std::vector<u16> w(32), h(32);
            ASSERT_TRUE(rowFromHost(b.data(), row.data(), kTypeU8, kTypeF32, 32));
            ASSERT_TRUE(rowFromHost(w.data(), row.data(), kTypeU16, kTypeF32, 32));
            ASSERT_TRUE(rowToHost(h.data(), row.data(), kTypeU16, kTypeF32, 32));
            std::vector<u8> hb(32);
            ASSERT_TRUE(rowToHost(hb.data(), row.data(), kTypeU8, kTypeF32, 32));
            // Each row repeats one value, so every position is checked against the same
            // expectation, whichever path converted it.
            for (int i = 0; i < 32; ++i) {
                ASSERT_EQ(b[i], want8[k]) << i;
                ASSERT_EQ(hb[i], want8[k]) << i;
                ASSERT_EQ(w[i], want16[k]) << i;
                ASSERT_EQ(h[i], wantHost16[k]) << i;
            }
        }
    }
}

TEST(HostRows, Inversions) {
    u8 b[] = {0, 1, 254, 255};
    ASSERT_TRUE(invertRow(b, kTypeU8, 4));
    EXPECT_EQ(std::vector<u8>(b, b + 4), (std::vector<u8>{255, 254, 1, 0}));
    // A 16-bit channel inverts around 65535, so 32768 becomes 32767.
    u16 w[] = {0, 1, 32768, 65535};
    ASSERT_TRUE(invertRow(w, kTypeU16, 4));
    EXPECT_EQ(std::vector<u16>(w, w + 4), (std::vector<u16>{65535, 65534, 32767, 0}));
    float f[] = {0.0f, 0.25f, 1.0f};
    ASSERT_TRUE(invertRow(f, kTypeF32, 3));
    EXPECT_EQ(std::vector<float>(f, f + 3), (std::vector<float>{1.0f, 0.75f, 0.0f}));

    u8 hb[] = {0, 200, 255};
    ASSERT_TRUE(invertHostRow(hb, kTypeU8, 3));
    EXPECT_EQ(std::vector<u8>(hb, hb + 3), (std::vector<u8>{255, 55, 0}));
    // A 16-bit host row inverts around 32768, which leaves 16384 unchanged. 40000 must give 0; a
    // plain subtraction would wrap to 58304.
    u16 hw[] = {0, 1, 16384, 32768, 40000};
    ASSERT_TRUE(invertHostRow(hw, kTypeU16, 5));
    EXPECT_EQ(std::vector<u16>(hw, hw + 5), (std::vector<u16>{32768, 32767, 16384, 0, 0}));
    float hf[] = {0.0f, 1.0f};
    ASSERT_TRUE(invertHostRow(hf, kTypeF32, 2));
    EXPECT_EQ(std::vector<float>(hf, hf + 2), (std::vector<float>{1.0f, 0.0f}));
}

TEST(HostRows, UnknownTypesAreLoggedAndRefused) {
    CriticalLog log;
    u8 buffer[64] = {};
    const u8 before[64] = {};
    // Each call has one unknown type, in the host's or the channel's position, and that position
    // decides the wording of the logged message.
    EXPECT_FALSE(rowFromHost(buffer, buffer, kTypeU8, -4, 4));
    EXPECT_FALSE(rowFromHost(buffer, buffer, 3, kTypeU8, 4));
    EXPECT_FALSE(rowToHost(buffer, buffer, 0, kTypeU8, 4));
    EXPECT_FALSE(rowToHost(buffer, buffer, kTypeU16, 1, 4));
    EXPECT_FALSE(invertRow(buffer, 2, 4));
    EXPECT_FALSE(invertHostRow(buffer, -4, 4));
    // Inverting zeros would store full scale, so an unchanged buffer shows that the inversions
    // refused before writing.
    EXPECT_EQ(std::memcmp(buffer, before, sizeof buffer), 0);
    // One line per refused call, in call order. The last comes from invertHostRow, which reports
    // its type with the channel wording although the row is the host's.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("lib.adobeplugin:Unknown host channel type: -4"),
                                        QStringLiteral("lib.adobeplugin:Unknown zelvo channel type: 3"),
                                        QStringLiteral("lib.adobeplugin:Unknown host channel type: 0"),
                                        QStringLiteral("lib.adobeplugin:Unknown zelvo channel type: 1"),
                                        QStringLiteral("lib.adobeplugin:Unknown zelvo channel type: 2"),
                                        QStringLiteral("lib.adobeplugin:Unknown zelvo channel type: -4")}));
    // Known types with nothing to do succeed.
    EXPECT_TRUE(rowFromHost(buffer, buffer, kTypeU8, kTypeU16, 0));
    // A negative count is treated as an empty row and not as an error.
    EXPECT_TRUE(rowToHost(buffer, buffer, kTypeF32, kTypeU8, -3));
}
