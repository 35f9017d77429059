// Specialised converters: every factory pair and every display member gives
// the default converter's bytes over the same transform, out of place and in
// place; the paths of the three sample types meet in the same working values.

#include "cmm/StaticConverters.h"

#include "cmm/BuiltinProfiles.h"
#include "cmm/CMMInterface.h"
#include "cmm/ConverterTestSupport.h"
#include "cmm/FakeConverter.h"
#include "cmm/RowConverters.h"
#include "cmm/XFormTestProfiles.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cColorFormat;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::cXForm;
using ZelvoTest::DelegateTransform;
using Zelvo::DataStorage::PixelFormat;
using ZelvoTest::EchoTransform;
using ZelvoTest::HashTransform;
using ZelvoTest::kCanonicalFloat;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

constexpr int kPixels = 67;

u32 sampleSize(u32 word) {
    switch (cColorFormat(word).sampleType()) {
    case cColorFormat::UInt8: return 1;
    case cColorFormat::UInt16: return 2;
    default: return 4;
    }
}

u32 pixelSize(u32 word) {
    return cColorFormat(word).sampleCount() * sampleSize(word);
}

// A row of the word's samples: the ends of the range (and, for floats, what
// lies beyond it) first, random values after them.
std::vector<u8> makeRow(u32 word, unsigned seed) {
    const u32 size = sampleSize(word);
    const std::size_t samples = std::size_t(kPixels) * cColorFormat(word).sampleCount();
    std::vector<u8> row(samples * size);
    std::mt19937 rng(seed);
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1.5f, -0.25f,
                              0.5f, 0.50196081f, 1.002f, 7.7e-06f};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (std::size_t i = 0; i < samples; ++i) {
        u8* at = row.data() + i * size;
        if (size == 4) {
            const float f = i < 3 * std::size(specials) ? specials[i % std::size(specials)] : unit(rng);
            std::memcpy(at, &f, 4);
        } else {
            const u32 top = size == 1 ? 255 : 65535;
            const u32 v = i < 8 ? (i % 2 ? top : 0) : u32(rng()) % (top + 1);
            if (size == 1)
                *at = u8(v);
            else {
                const u16 s = u16(v);
                std::memcpy(at, &s, 2);
            }
        }
    }
    return row;
}

// The real transforms of the equality test: one per pair of models and flag
// set, between the default profiles, with 16-bit words.
class RealTransforms {
public:
    RealTransforms() {
        initXFormTestResources();
        const char* names[4] = {"*Gray22", "*sRGB", "*Lab", "*CMYK"};
        for (int m = 0; m < 4; ++m)
            m_profiles[m] = CMM::builtinProfile(QString::fromLatin1(names[m]));
    }
    // Model index: 0 Gray, 1 RGB, 2 Lab, 3 CMYK (canonical index / 2).
    cXForm::ptr_t get(int in, int out, u32 flags) {
        const auto key = std::make_tuple(in, out, flags);
        auto it = m_cache.find(key);
        if (it != m_cache.end())
            return it->second;
        const u32 words[4] = {327690, 393242, 262170, 524322};
        cXForm::ptr_t xf(new cXForm(m_profiles[in].get(), words[in], m_profiles[out].get(), words[out],
                                    CMM::Perceptual, flags));
        m_cache[key] = xf;
        return xf;
    }
    bool ready() const {
        for (const cProfile::ptr_t& p : m_profiles)
            if (!p)
                return false;
        return true;
    }

private:
    cProfile::ptr_t m_profiles[4];
    std::map<std::tuple<int, int, u32>, cXForm::ptr_t> m_cache;
};

// Runs both converters over the row and compares, out of place and (for
// equal pixel sizes) in place.
void expectSameBytes(const cProcessing::ptr_t& specialised, const cXForm::ptr_t& xf, const char* what) {
    const u32 in = xf->inputFormat, out = xf->outputFormat;
    const cProcessing::ptr_t reference(new cDefCMMProcessing(xf));
    const std::vector<u8> src = makeRow(in, in ^ out);
    std::vector<u8> a(std::size_t(kPixels) * pixelSize(out), 0xA5), b(a.size(), 0x5A);
    specialised->process(src.data(), a.data(), kPixels);
    reference->process(src.data(), b.data(), kPixels);
    ASSERT_EQ(a, b) << what << ": " << in << " to " << out;
    if (pixelSize(in) == pixelSize(out)) {
        std::vector<u8> inPlace = src;
        specialised->process(inPlace.data(), inPlace.data(), kPixels);
        ASSERT_EQ(inPlace, b) << what << " in place: " << in << " to " << out;
    }
}

struct TypePair {
    u32 in, out;  // added to the float words
};
const TypePair kTypePairs[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {0, 0}};

} // namespace

TEST(StaticConverters, EveryFactoryPairEqualsTheDefaultConverter) {
    RealTransforms real;
    ASSERT_TRUE(real.ready());
    int members = 0;
    for (const TypePair& t : kTypePairs) {
        for (int i = 0; i < 8; ++i) {
            for (int o = 0; o < 8; ++o) {
                const u32 in = kCanonicalFloat[i] + t.in, out = kCanonicalFloat[o] + t.out;
                const cXForm::ptr_t transforms[] = {
                    cXForm::ptr_t(new HashTransform(in, out)),
                    cXForm::ptr_t(new DelegateTransform(real.get(i / 2, o / 2, 0), in, out)),
                    cXForm::ptr_t(new DelegateTransform(real.get(i / 2, o / 2, cXForm::NoPrecalc), in, out)),
                };
                const char* names[] = {"hash", "precalculated", "not precalculated"};
                for (int k = 0; k < 3; ++k) {
                    const cProcessing::ptr_t p = Detail::createSpecialised(in, out, transforms[k]);
                    ASSERT_TRUE(p) << in << " to " << out;
                    ASSERT_TRUE(dynamic_cast<cDefCMMProcessing*>(p.get()) == nullptr);
                    expectSameBytes(p, transforms[k], names[k]);
                }
                ++members;
            }
        }
    }
    EXPECT_EQ(members, 320);
    // No member for mixed sample types or order bits.
    EXPECT_FALSE(Detail::createSpecialised(393241, 393240, cXForm::ptr_t(new HashTransform(393241, 393240))));
    EXPECT_FALSE(Detail::createSpecialised(396441, 393241, cXForm::ptr_t(new HashTransform(396441, 393241))));
}

TEST(StaticConverters, DisplayMembersEqualTheDefaultConverter) {
    RealTransforms real;
    ASSERT_TRUE(real.ready());
    std::vector<std::pair<u32, u32>> members;
    for (u32 type : {0u, 1u, 2u})
        for (u32 w : kCanonicalFloat)
            members.emplace_back(w + type, cColorFormat(w).extraChannels() ? kDisplayBgra8 : kDisplayBgr8);
    members.emplace_back(kDisplayBgra8, kDisplayBgra8);
    ASSERT_EQ(members.size(), 25u);
    for (const auto& m : members) {
        const int model = Detail::canonicalIndex(m.first & ~(cColorFormat::kReversedBit | cColorFormat::kExtraFirstBit));
        const cXForm::ptr_t transforms[] = {
            cXForm::ptr_t(new HashTransform(m.first, m.second)),
            cXForm::ptr_t(new DelegateTransform(real.get(model < 0 ? 1 : model / 2, 1, 0), m.first, m.second)),
        };
        for (const cXForm::ptr_t& xf : transforms) {
            const cProcessing::ptr_t p = Detail::createDisplayConverter(xf);
            ASSERT_TRUE(p) << m.first;
            expectSameBytes(p, xf, "display");
        }
    }
    // B G R A into itself through an echo: the bytes stay.
    const cXForm::ptr_t echo(new EchoTransform(kDisplayBgra8, kDisplayBgra8));
    const u8 in[4] = {30, 20, 10, 40};
    u8 out[4];
    Detail::createDisplayConverter(echo)->process(in, out, 1);
    EXPECT_EQ(std::vector<u8>(out, out + 4), std::vector<u8>(in, in + 4));
    EXPECT_EQ(static_cast<const EchoTransform&>(*echo).inputs[0][0], 10 * 257);
}

TEST(StaticConverters, RowLoopCountsAndExtraChannels) {
    const cXForm::ptr_t echo(new EchoTransform(393369, 393370));
    const EchoTransform& e = static_cast<const EchoTransform&>(*echo);
    const cProcessing::ptr_t p = Detail::createSpecialised(393369, 393370, echo);
    std::vector<u8> in(20, 7);
    std::vector<u16> out(20, 0xEEEE);
    p->process(in.data(), out.data(), 0);
    p->process(in.data(), out.data(), std::uint32_t(-1));
    EXPECT_EQ(e.calls(), 0);
    EXPECT_EQ(out, std::vector<u16>(20, 0xEEEE));
    p->process(in.data(), out.data(), 5);  // five equal pixels, five evaluations
    EXPECT_EQ(e.calls(), 5);
    EXPECT_EQ(out[3], 7 * 257);

    // An added alpha is full scale; 16-bit alpha rounds to 8 bits with 127.
    const cXForm::ptr_t add(new EchoTransform(393241, 393370));
    const u8 rgb[3] = {1, 2, 3};
    u16 rgba[4];
    Detail::createSpecialised(393241, 393370, add)->process(rgb, rgba, 1);
    EXPECT_EQ(rgba[3], 65535);
    const cXForm::ptr_t down(new EchoTransform(393370, 393369));
    const u16 alphas[5 * 4] = {0, 0, 0, 65535, 0, 0, 0, 32768, 0, 0, 0, 129, 0, 0, 0, 130, 0, 0, 0, 0};
    u8 bytes[5 * 4];
    Detail::createSpecialised(393370, 393369, down)->process(alphas, bytes, 5);
    EXPECT_EQ((std::vector<u8>{bytes[3], bytes[7], bytes[11], bytes[15], bytes[19]}),
              (std::vector<u8>{255, 127, 0, 1, 0}));
}

// One colour written as 8-bit, 16-bit and float rows reaches the transform
// as the same working values; one working value leaves as 16-bit w, 8-bit
// (w + 127) / 257 and float w x (1 / 65535).
TEST(StaticConverters, SampleTypesMeetInTheSameWorkingValues) {
    for (int model = 0; model < 4; ++model) {
        const u32 word = kCanonicalFloat[model * 2];
        const u32 n = cColorFormat(word).sampleCount();
        const bool lab = model == 2;
        std::vector<u8> row8(n * 256);
        std::vector<u16> row16(n * 256);
        std::vector<float> rowF(n * 256);
        for (u32 i = 0; i < n * 256; ++i) {
            const u32 v = (i * 37u + i / n) % 256u;
            row8[i] = u8(v);
            row16[i] = u16(v * 257);  // v4 Lab is 257 times the 8-bit code too
            rowF[i] = float(lab ? v * 256 : v * 257) / (lab ? 65280.0f : 65535.0f);
        }
        const void* rows[3] = {row8.data(), row16.data(), rowF.data()};
        const u32 types[3] = {1, 2, 0};
        std::vector<std::array<u16, 16>> seen[3];
        for (int t = 0; t < 3; ++t) {
            const u32 w = word + types[t];
            const cXForm::ptr_t echo(new EchoTransform(w, w));
            std::vector<u8> out(256 * pixelSize(w));
            Detail::createSpecialised(w, w, echo)->process(rows[t], out.data(), 256);
            seen[t] = static_cast<const EchoTransform&>(*echo).inputs;
        }
        for (int p = 0; p < 256; ++p)
            for (u32 k = 0; k < 4; ++k) {
                ASSERT_EQ(seen[0][p][k], seen[1][p][k]) << model << " pixel " << p;
                ASSERT_EQ(seen[0][p][k], seen[2][p][k]) << model << " pixel " << p;
            }
    }

    // RGB and CMYK outputs of one transform in the three sample types.
    initXFormTestResources();
    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t cmyk = CMM::builtinProfile(QStringLiteral("*CMYK"));
    ASSERT_TRUE(cmyk);
    for (const cProfile::ptr_t& target : {srgb, cmyk}) {
        const u32 outWord = target == srgb ? 393240u : 524320u;
        const cXForm::ptr_t real(new cXForm(srgb.get(), 393242, target.get(), outWord + 2, CMM::Perceptual, 0));
        const std::vector<u8> src = makeRow(393242, 5);
        const u32 n = cColorFormat(outWord).sampleCount();
        std::vector<u16> w16(kPixels * n);
        std::vector<u8> w8(kPixels * n);
        std::vector<float> wF(kPixels * n);
        const cXForm::ptr_t to16(new DelegateTransform(real, 393242, outWord + 2));
        const cXForm::ptr_t to8(new DelegateTransform(real, 393242, outWord + 1));
        const cXForm::ptr_t toF(new DelegateTransform(real, 393242, outWord));
        Detail::createSpecialised(393242, outWord + 2, to16)->process(src.data(), w16.data(), kPixels);
        Detail::createSpecialised(393242, outWord + 1, to8)->process(src.data(), w8.data(), kPixels);
        // Float output from 16-bit input has no specialised member.
        cProcessing::ptr_t(new cDefCMMProcessing(toF))->process(src.data(), wF.data(), kPixels);
        for (std::size_t i = 0; i < w16.size(); ++i) {
            ASSERT_EQ(w8[i], (w16[i] + 127) / 257) << i;
            // w times the single-precision 1/65535 (within one step of w / 65535,
            // and read back as w).
            ASSERT_EQ(wF[i], float(w16[i]) * Detail::kInv65535) << i;
            ASSERT_EQ(Detail::InputConvDo::decode(wF[i]), w16[i]) << i;
        }
    }
}

// RGB rows through real precalculated transforms, which the converters of
// fixed layouts hand to the transform's grid as planes: the default
// converter's bytes (pixel by pixel through pixelEval) at every level the
// kit can be capped at, for every sample-type pair, with and without alpha
// on either side, with and without the grid's curves. A grey ramp from
// black crosses the edge cells that take the stages.
TEST(StaticConverters, RgbRowsThroughTheGridEqualTheDefaultConverterAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    initXFormTestResources();
    const char* names[4] = {"*Gray22", "*sRGB", "*Lab", "*CMYK"};
    cProfile::ptr_t profiles[4];
    for (int m = 0; m < 4; ++m) {
        profiles[m] = CMM::builtinProfile(QString::fromLatin1(names[m]));
        ASSERT_TRUE(profiles[m]) << names[m];
    }
    const u32 bare16[4] = {327690, 393242, 262170, 524322};
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        for (int model = 0; model < 4; ++model) {
            for (u32 flags : {0u, u32(cXForm::NoPrelinearization), u32(cXForm::BlackPointCompensation)}) {
                const cXForm::ptr_t real(new cXForm(profiles[1].get(), bare16[1], profiles[model].get(),
                                                    bare16[model], CMM::Perceptual, flags));
                ASSERT_TRUE(real->isUsable());
                if (model >= 2) {
                    // Lab and CMYK go through the grid.
                    const u16 zero[1] = {0};
                    const u16* const planes[3] = {zero, zero, zero};
                    u16 values[4];
                    ASSERT_TRUE(real->evalPlanes(planes, 1, values)) << names[model] << " flags " << flags;
                }
                for (const TypePair& t : kTypePairs) {
                    for (int i : {2, 3}) {
                        for (int o : {2 * model, 2 * model + 1}) {
                            const u32 in = kCanonicalFloat[i] + t.in, out = kCanonicalFloat[o] + t.out;
                            SCOPED_TRACE(std::to_string(in) + " to " + std::to_string(out) + ", flags " +
                                         std::to_string(flags) + ", level " + std::to_string(int(level)));
                            const cProcessing::ptr_t p = Detail::createSpecialised(in, out, real);
                            ASSERT_TRUE(p);
                            const cProcessing::ptr_t reference(
                                new cDefCMMProcessing(cXForm::ptr_t(new DelegateTransform(real, in, out))));
                            std::vector<u8> src = makeRow(in, in * 31 + out);
                            // A grey ramp with its alpha, from black.
                            const u32 samples = cColorFormat(in).sampleCount(), size = sampleSize(in);
                            const u32 ramp = 300;
                            for (u32 k = 0; k < ramp * samples; ++k) {
                                const float f = float(k / samples) / float(ramp - 1) * 0.4f;
                                u8 bytes[4];
                                if (size == 4) {
                                    std::memcpy(bytes, &f, 4);
                                } else if (size == 2) {
                                    const u16 v = u16(f * 65535.0f + 0.5f);
                                    std::memcpy(bytes, &v, 2);
                                } else {
                                    bytes[0] = u8(f * 255.0f + 0.5f);
                                }
                                src.insert(src.end(), bytes, bytes + size);
                            }
                            const u32 count = u32(src.size() / pixelSize(in));
                            std::vector<u8> a(std::size_t(count) * pixelSize(out), 0xA5), b(a.size(), 0x5A);
                            p->process(src.data(), a.data(), count);
                            reference->process(src.data(), b.data(), count);
                            ASSERT_EQ(a, b);
                            // Rows of other lengths give the same pixels.
                            std::vector<u8> parts(a.size(), 0xA5);
                            for (u32 first = 0, n = 1; first < count; first += n, n = n * 3 % 97 + 1) {
                                n = std::min(n, count - first);
                                p->process(src.data() + std::size_t(first) * pixelSize(in),
                                           parts.data() + std::size_t(first) * pixelSize(out), n);
                            }
                            ASSERT_EQ(parts, b);
                        }
                    }
                }
            }
        }
    }
}

// The float samples' rules of the planes' runs, on every working value and
// on float inputs around every decoding step: those of InputConvDo and
// OutputConvDo.
TEST(StaticConverters, FloatRulesOfThePlanesAreTheSampleRules) {
    initXFormTestResources();
    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t lab = CMM::builtinProfile(QStringLiteral("*Lab"));
    const cXForm::ptr_t real(new cXForm(srgb.get(), 393242, lab.get(), 262170, CMM::Perceptual, 0));
    const cProcessing::ptr_t p = Detail::createSpecialised(393240, 262168, real);
    const cProcessing::ptr_t reference(
        new cDefCMMProcessing(cXForm::ptr_t(new DelegateTransform(real, 393240, 262168))));
    std::vector<float> src;
    const float inf = std::numeric_limits<float>::infinity();
    for (float f : {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf, -1e-9f, -0.4999f, 1.0f,
                    1.0000001f, 2.0f, 7.6e-06f, 7.7e-06f, 0.99999f})
        src.push_back(f);
    for (u32 w = 0; w < 65536; w += 1) {
        // Halfway between two working values and one step either side.
        const float mid = (float(w) + 0.5f) / 65535.0f;
        src.push_back(std::nextafter(mid, 0.0f));
        src.push_back(mid);
        src.push_back(std::nextafter(mid, 1.0f));
    }
    while (src.size() % 3)
        src.push_back(0.5f);
    const u32 count = u32(src.size() / 3);
    std::vector<float> a(src.size(), 0.0f), b(src.size(), 1.0f);
    p->process(src.data(), a.data(), count);
    reference->process(src.data(), b.data(), count);
    ASSERT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float)));
    // The planes' branch-free Lab encoding is OutputConvDo's for every
    // working value, those the transform did not give above included.
    for (u32 w = 0; w < 65536; ++w) {
        float rule;
        Detail::OutputConvDo::encodeLab(u16(w), rule);
        const float f = float(w) * Detail::kInv65280;
        ASSERT_EQ(f < 1.0f ? f : 1.0f, rule) << w;
    }
}

// The 8-bit Lab encoding of the planes' rows on every working value, in the
// L, a and b slots of four-value pixels (the fourth holding another value),
// for counts around its groups of four pixels: OutputConvDo::encodeLab's
// bytes, and no byte written after the last pixel.
TEST(StaticConverters, LabBytesOfThePlanesAreTheSampleRule) {
    std::vector<u16> values(4 * 65536 / 3 + 8);
    for (u32 k = 0; k < values.size(); ++k)
        values[k] = u16(k % 4 == 3 ? 65535 - k : (k / 4 * 3 + k % 4));
    for (u32 n : {1u, 3u, 4u, 5u, 8u, 9u, 63u, 64u, u32(values.size() / 4)}) {
        SCOPED_TRACE(n);
        std::vector<u8> bytes(3 * std::size_t(n) + 16, 0xA5);
        Detail::encodeLab8Pixels(values.data(), bytes.data(), n);
        for (u32 i = 0; i < n; ++i)
            for (u32 o = 0; o < 3; ++o) {
                u8 rule;
                Detail::OutputConvDo::encodeLab(values[4 * i + o], rule);
                ASSERT_EQ(rule, bytes[3 * i + o]) << "working value " << values[4 * i + o];
            }
        for (std::size_t k = 3 * std::size_t(n); k < bytes.size(); ++k)
            ASSERT_EQ(0xA5, bytes[k]) << "byte " << k;
    }
}

// sRGB to Lab through the grid where its edge cells lie: every dark 8-bit
// colour up to 47, float rows that stay near grey over the whole range (the
// three samples of a pixel one step of 1/1008 apart) and a dark float
// lattice, and float rows spread over the whole cube, in rows of several
// lengths, give the pixel path's samples at every level the kit can be
// capped at.
TEST(StaticConverters, LabFromSrgbInItsEdgeCellsEqualsThePixelPathAtEveryLevel) {
    namespace Kit = Zelvo::DataStorage::Kit;
    initXFormTestResources();
    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
    const cProfile::ptr_t lab = CMM::builtinProfile(QStringLiteral("*Lab"));
    ASSERT_TRUE(srgb && lab);
    std::vector<u8> bytes;
    for (u32 r = 0; r < 48; ++r)
        for (u32 g = 0; g < 48; ++g)
            for (u32 b = 0; b < 48; ++b)
                bytes.insert(bytes.end(), {u8(r), u8(g), u8(b)});
    std::vector<float> floats;
    for (u32 i = 0; i < 3 * 20000; ++i)
        floats.push_back(float(i % 1009) / 1008.0f);
    for (u32 r = 0; r < 40; ++r)
        for (u32 g = 0; g < 40; ++g)
            for (u32 b = 0; b < 40; ++b)
                floats.insert(floats.end(), {float(r) / 400.0f, float(g) / 400.0f, float(b) / 400.0f});
    // Float samples hashed over the whole cube, whose few edge pixels lie
    // apart among plain ones.
    std::vector<float> spread;
    for (u32 i = 0; i < 3 * 20000; ++i)
        spread.push_back(float((i * 2654435761u) >> 8) / 16777215.0f);
    struct Case {
        u32 in, out;
        const u8* src;
        u32 count;
    };
    const Case cases[] = {
        {393241, 262169, bytes.data(), u32(bytes.size() / 3)},
        {393240, 262168, reinterpret_cast<const u8*>(floats.data()), u32(floats.size() / 3)},
        {393240, 262168, reinterpret_cast<const u8*>(spread.data()), u32(spread.size() / 3)},
    };
    for (Kit::SimdMax level : {Kit::SimdMax::Scalar, Kit::SimdMax::Sse2, Kit::SimdMax::Avx2}) {
        Kit::Testing::ScopedSimdMax cap(level);
        const cXForm::ptr_t real(new cXForm(srgb.get(), 393242, lab.get(), 262170, CMM::Perceptual, 0));
        ASSERT_TRUE(real->isUsable());
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.in) + " to " + std::to_string(c.out) + ", level " +
                         std::to_string(int(level)));
            const cProcessing::ptr_t p = Detail::createSpecialised(c.in, c.out, real);
            ASSERT_TRUE(p);
            const cProcessing::ptr_t reference(
                new cDefCMMProcessing(cXForm::ptr_t(new DelegateTransform(real, c.in, c.out))));
            const u32 inSize = pixelSize(c.in), outSize = pixelSize(c.out);
            std::vector<u8> a(std::size_t(c.count) * outSize, 0xA5), b(a.size(), 0x5A);
            reference->process(c.src, b.data(), c.count);
            p->process(c.src, a.data(), c.count);
            ASSERT_EQ(a, b);
            std::vector<u8> parts(a.size(), 0xA5);
            for (u32 first = 0, n = 1; first < c.count; first += n, n = n * 7 % 601 + 1) {
                n = std::min(n, c.count - first);
                p->process(c.src + std::size_t(first) * inSize, parts.data() + std::size_t(first) * outSize, n);
            }
            ASSERT_EQ(parts, b);
        }
    }
}

// Rows converted by 8 threads sharing one converter give the bytes of one
// thread, for a specialised and for the default converter.
TEST(RowConverterConcurrency, EightThreadsGiveTheOneThreadBytes) {
    initXFormTestResources();
    ZelvoTest::ScopedProvider engine(CMM::engineConverterProvider());
    const PixelFormat rgb(ChannelSet(28u), kTypeU8);
    struct Case {
        const char* name;
        PixelFormat dst;
        cProfile::ptr_t profile;
    };
    const PixelFormat::Entry bgra[] = {{4, kTypeU8}, {3, kTypeU8}, {2, kTypeU8}, {13, kTypeU8}, {PixelFormat::kEndOfList, 0}};
    const Case cases[] = {
        {"RGB to CMYK", PixelFormat(ChannelSet(480u), kTypeU8), CMM::builtinProfile(QStringLiteral("*CMYK"))},
        {"RGB to Lab", PixelFormat(ChannelSet(3584u), kTypeU8), CMM::builtinProfile(QStringLiteral("*Lab"))},
        {"RGB to B G R A in gamma 1.8", PixelFormat(bgra), ZelvoTest::gammaRgb(1.8f)},
    };
    constexpr int kRows = 64, kWidth = 500;
    for (const Case& c : cases) {
        cProfile::ptr_t s, d = c.profile;
        ASSERT_TRUE(d) << c.name;
        const cProcessing::ptr_t p = createCMMProcessing(rgb, s, c.dst, d, -1, -1, -1);
        ASSERT_TRUE(p) << c.name;
        std::vector<u8> src(std::size_t(kRows) * kWidth * 3);
        std::mt19937 rng(9);
        for (auto& b : src)
            b = u8(rng());
        const std::size_t outRow = std::size_t(kWidth) * c.dst.pixelSize();
        std::vector<u8> one(kRows * outRow), many(kRows * outRow, 0);
        for (int r = 0; r < kRows; ++r)
            p->process(&src[std::size_t(r) * kWidth * 3], &one[r * outRow], kWidth);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int r = t; r < kRows; r += 8)
                    p->process(&src[std::size_t(r) * kWidth * 3], &many[r * outRow], kWidth);
            });
        for (std::thread& t : threads)
            t.join();
        EXPECT_EQ(one, many) << c.name;
    }
}
