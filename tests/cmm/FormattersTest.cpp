// Sample formatters: every layout of the colour-format word against the
// layout rows written out here, the sample conversions at their range ends,
// the row loop with test transforms, and the colour-space tables.

#include "cmm/Formatters.h"

#include "cmm/CmmTestSupport.h"
#include "cmm/Profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo::CMM;
using Zelvo::CMM::Detail::sInputConv;
using Zelvo::CMM::Detail::sOutputConv;
using ZelvoTest::CmmCriticals;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

u32 word(u32 model, u32 colours, u32 extras, u32 type, bool reversed = false, bool extraFirst = false) {
    return cColorFormat::make(model, colours, extras, type, reversed, extraFirst);
}

// Working slot -> stored sample, from the layout rows.
std::vector<int> slotSources(u32 colours, u32 n, bool reversed, bool extraFirst) {
    std::vector<int> src(16, -1);
    if (colours == 1) {
        const int colour = reversed ? int(n) - 1 : 0;
        src[0] = src[1] = src[2] = colour;
        for (u32 k = 0; k + 1 < n; ++k)
            src[3 + k] = reversed ? int(n) - 2 - int(k) : 1 + int(k);
        return src;
    }
    for (u32 i = 0; i < n; ++i) {
        if (!reversed && !extraFirst)
            src[i] = int(i);
        else if (reversed && !extraFirst)
            src[i] = int(n - 1 - i);
        else if (!reversed && extraFirst)
            src[i] = i < n - 1 ? int(i + 1) : 0;
        else
            src[i] = i < n - 1 ? int(n - 2 - i) : int(n - 1);
    }
    return src;
}

// A transform whose pixel evaluation copies and counts.
class CopyTransform : public cXForm {
public:
    void pixelEval(const u16 in[16], u16 out[16]) const override {
        ++calls;
        for (int k = 0; k < 16; ++k)
            out[k] = in[k];
    }
    mutable int calls = 0;
};

template <class T>
std::vector<u8> bytesOf(const std::vector<T>& v) {
    std::vector<u8> b(v.size() * sizeof(T));
    std::memcpy(b.data(), v.data(), b.size());
    return b;
}

} // namespace

TEST(Formatters, EveryLayoutPlacesSamplesByItsRow) {
    std::mt19937 rng(101);
    for (u32 type : {u32(cColorFormat::UInt8), u32(cColorFormat::UInt16)}) {
        for (u32 colours : {1u, 3u, 4u}) {
            for (u32 extras : {0u, 1u, 2u}) {
                for (int order = 0; order < 4; ++order) {
                    const bool rev = order & 1, ef = order & 2;
                    const u32 w = word(cColorFormat::ModelRGB, colours, extras, type, rev, ef);
                    const sInputConv in(w);
                    const sOutputConv out(w);
                    ASSERT_TRUE(in.hasRoutine());
                    const u32 n = colours + extras;
                    // Words of one colour ignore the extra-first bit.
                    const std::vector<int> src = slotSources(colours, n, rev, colours == 1 ? false : ef);
                    const u32 size = type == cColorFormat::UInt8 ? 1 : 2;
                    std::uniform_int_distribution<int> v(0, type == cColorFormat::UInt8 ? 255 : 65535);
                    for (int trial = 0; trial < 50; ++trial) {
                        std::vector<u8> pixel(n * size + 1, 0xEE);
                        std::vector<u16> samples(n);
                        for (u32 i = 0; i < n; ++i) {
                            samples[i] = u16(v(rng));
                            if (size == 1)
                                pixel[i] = u8(samples[i]);
                            else
                                std::memcpy(&pixel[2 * i], &samples[i], 2);
                        }
                        u16 wp[16] = {};
                        const unsigned char* next = in.unpack(pixel.data(), wp, n);
                        ASSERT_EQ(next, pixel.data() + n * size);
                        for (int s = 0; s < 16; ++s) {
                            if (src[s] < 0)
                                continue;
                            const u32 expected = size == 1 ? samples[src[s]] * 257u : samples[src[s]];
                            ASSERT_EQ(wp[s], expected) << "word " << std::hex << w << std::dec << " slot " << s;
                        }
                        // The output side reads colours then extras from the
                        // first wp; pack what unpack made, in that form.
                        u16 outSlots[16] = {};
                        for (u32 j = 0; j < n; ++j)
                            outSlots[j] = wp[j < colours ? j : std::max(colours, 3u) + (j - colours)];
                        std::vector<u8> packed(n * size + 1, 0xEE);
                        ASSERT_EQ(out.pack(outSlots, packed.data(), n), packed.data() + n * size);
                        ASSERT_EQ(packed, pixel) << "word " << std::hex << w;
                    }
                }
            }
        }
    }
}

TEST(Formatters, EveryByteAndWordSurvivesUnpackThenPack) {
    const u32 w8 = word(cColorFormat::ModelRGB, 3, 1, cColorFormat::UInt8, true, true);
    const sInputConv in8(w8);
    const sOutputConv out8(w8);
    for (u32 v = 0; v < 256; ++v) {
        const u8 pixel[4] = {u8(v), u8(255 - v), u8(v ^ 0x5A), u8(v * 7)};
        u16 wp[16] = {};
        in8.unpack(pixel, wp, 4);
        EXPECT_EQ(wp[3], pixel[3] * 257u);
        u8 back[4];
        out8.pack(wp, back, 4);
        ASSERT_EQ(std::memcmp(back, pixel, 4), 0) << v;
    }
    // Working values go to bytes as (w + 127) / 257.
    const sOutputConv gray8(word(cColorFormat::ModelGray, 1, 0, cColorFormat::UInt8));
    for (u32 w = 0; w < 65536; ++w) {
        const u16 wp[16] = {u16(w)};
        u8 b = 0;
        gray8.pack(wp, &b, 1);
        ASSERT_EQ(b, (w + 127) / 257) << w;
    }
    const u32 w16 = word(cColorFormat::ModelCMYK, 4, 0, cColorFormat::UInt16);
    const sInputConv in16(w16);
    const sOutputConv out16(w16);
    for (u32 v = 0; v < 65536; ++v) {
        const u16 pixel[4] = {u16(v), u16(65535 - v), u16(v ^ 0x5A5A), u16(v * 7)};
        u16 wp[16] = {};
        in16.unpack(reinterpret_cast<const unsigned char*>(pixel), wp, 4);
        ASSERT_EQ(wp[0], v);
        u16 back[4];
        out16.pack(wp, reinterpret_cast<unsigned char*>(back), 4);
        ASSERT_EQ(std::memcmp(back, pixel, 8), 0) << v;
    }
}

TEST(Formatters, FloatSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        float in;
        u16 expected;
    };
    const Row rows[] = {
        {1.0f, 65535}, {1.5f, 65535}, {1e30f, 65535}, {inf, 65535},  {-0.2f, 0},
        {nan, 0},      {-inf, 0},     {0.5f, 32768},  {0.0f, 0},     {-0.0f, 0},
        {1.0f / 65535.0f, 1},         {0.25f, 16384}, {1.0f - 0.5f / 65535.0f, 65535},
    };
    const sInputConv in(word(cColorFormat::ModelRGB, 3, 0, cColorFormat::Float));
    for (const Row& row : rows) {
        const float pixel[3] = {row.in, row.in, 0.0f};
        u16 wp[16] = {};
        in.unpack(reinterpret_cast<const unsigned char*>(pixel), wp, 3);
        EXPECT_EQ(wp[0], row.expected) << row.in;
    }
    const sOutputConv out(word(cColorFormat::ModelRGB, 3, 1, cColorFormat::Float));
    for (u32 w = 0; w < 65536; ++w) {
        const u16 wp[16] = {u16(w), 0, 65535, u16(w)};
        float pixel[4];
        out.pack(wp, reinterpret_cast<unsigned char*>(pixel), 4);
        ASSERT_EQ(pixel[0], float(w) * 1.5259022e-05f) << w;
        ASSERT_EQ(pixel[3], pixel[0]);
        ASSERT_EQ(pixel[2], 1.0f);
        // And back to the same working value.
        u16 again[16] = {};
        in.unpack(reinterpret_cast<const unsigned char*>(pixel), again, 3);
        ASSERT_EQ(again[0], w);
    }
}

TEST(Formatters, LabFloatSamples) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        float lab[3];
        u16 expected[3];
    };
    const Row rows[] = {
        {{100, 0, 0}, {65280, 32768, 32768}},
        {{50, -128, 127.9961f}, {32640, 0, 65535}},
        {{120, -200, 300}, {65280, 0, 65535}},
        {{-5, 0.5f, -0.5f}, {0, 32896, 32640}},
        {{nan, nan, 1}, {0, 0, 33024}},
    };
    const sInputConv in(word(cColorFormat::ModelLab, 3, 1, cColorFormat::Float));
    for (const Row& row : rows) {
        const float pixel[4] = {row.lab[0], row.lab[1], row.lab[2], 0.5f};
        u16 wp[16] = {};
        in.unpack(reinterpret_cast<const unsigned char*>(pixel), wp, 4);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(wp[k], row.expected[k]) << row.lab[0] << " " << row.lab[1] << " " << row.lab[2] << " @" << k;
        // The extra channel is a plain value.
        EXPECT_EQ(wp[3], 32768);
    }
    // In reverse order: b a L.
    const sInputConv reversed(word(cColorFormat::ModelLab, 3, 0, cColorFormat::Float, true));
    const float bal[3] = {127.9961f, -128, 50};
    u16 wp[16] = {};
    reversed.unpack(reinterpret_cast<const unsigned char*>(bal), wp, 3);
    EXPECT_EQ(wp[0], 32640);
    EXPECT_EQ(wp[1], 0);
    EXPECT_EQ(wp[2], 65535);

    const sOutputConv out(word(cColorFormat::ModelLab, 3, 1, cColorFormat::Float));
    const u16 white[16] = {65280, 32768, 32768, 65535};
    float lab[4];
    out.pack(white, reinterpret_cast<unsigned char*>(lab), 4);
    EXPECT_NEAR(lab[0], 100.0f, 1e-4);
    EXPECT_EQ(lab[1], 0.0f);
    EXPECT_EQ(lab[2], 0.0f);
    EXPECT_EQ(lab[3], 1.0f);
    // Not limited on the way out.
    const u16 top[16] = {65535, 65535, 0};
    out.pack(top, reinterpret_cast<unsigned char*>(lab), 3);
    EXPECT_NEAR(lab[0], 65535 * 100.0 / 65280.0, 1e-3);
    EXPECT_EQ(lab[1], 65535.0f / 256.0f - 128.0f);
    EXPECT_EQ(lab[2], -128.0f);
}

TEST(Formatters, AlphaLayoutsUnpackToRGBA) {
    struct Row {
        const char* name;
        bool reversed, extraFirst;
        u8 stored[4];
    };
    // R = 10, G = 20, B = 30, A = 40 in each memory order.
    const Row rows[] = {
        {"RGBA", false, false, {10, 20, 30, 40}},
        {"BGRA", true, true, {30, 20, 10, 40}},
        {"ARGB", false, true, {40, 10, 20, 30}},
        {"ABGR", true, false, {40, 30, 20, 10}},
    };
    for (const Row& row : rows) {
        const u32 w = word(cColorFormat::ModelRGB, 3, 1, cColorFormat::UInt8, row.reversed, row.extraFirst);
        const sInputConv in(w);
        u16 wp[16] = {};
        in.unpack(row.stored, wp, 4);
        EXPECT_EQ(wp[0], 10 * 257) << row.name;
        EXPECT_EQ(wp[1], 20 * 257) << row.name;
        EXPECT_EQ(wp[2], 30 * 257) << row.name;
        EXPECT_EQ(wp[3], 40 * 257) << row.name;
        u8 back[4];
        sOutputConv(w).pack(wp, back, 4);
        EXPECT_EQ(std::memcmp(back, row.stored, 4), 0) << row.name;
    }
    // One gray value fills the three colour wp; its alpha follows them.
    const u8 gray[2] = {77, 200};
    u16 wp[16] = {};
    sInputConv(word(cColorFormat::ModelGray, 1, 1, cColorFormat::UInt8)).unpack(gray, wp, 2);
    EXPECT_EQ(wp[0], 77 * 257);
    EXPECT_EQ(wp[1], 77 * 257);
    EXPECT_EQ(wp[2], 77 * 257);
    EXPECT_EQ(wp[3], 200 * 257);
    const u8 ag[2] = {200, 77};
    sInputConv(word(cColorFormat::ModelGray, 1, 1, cColorFormat::UInt8, true)).unpack(ag, wp, 2);
    EXPECT_EQ(wp[2], 77 * 257);
    EXPECT_EQ(wp[3], 200 * 257);
}

TEST(Formatters, RowLoopCarriesExtraChannels) {
    CopyTransform copy;
    // Gray without alpha into RGB with alpha: every alpha is opaque.
    {
        const cDynamicProcessor p(word(cColorFormat::ModelGray, 1, 0, cColorFormat::UInt8),
                                  word(cColorFormat::ModelRGB, 3, 1, cColorFormat::UInt8));
        const std::vector<u8> src = {0, 90, 255};
        std::vector<u8> dst(3 * 4 + 1, 0xEE);
        p.process(src.data(), dst.data(), 3, copy);
        EXPECT_EQ(dst, (std::vector<u8>{0, 0, 0, 255, 90, 90, 90, 255, 255, 255, 255, 255, 0xEE}));
        EXPECT_EQ(copy.calls, 3);
    }
    // RGB with alpha into RGB: the alpha is dropped.
    {
        const cDynamicProcessor p(word(cColorFormat::ModelRGB, 3, 1, cColorFormat::UInt8),
                                  word(cColorFormat::ModelRGB, 3, 0, cColorFormat::UInt8));
        const std::vector<u8> src = {1, 2, 3, 4, 5, 6, 7, 8};
        std::vector<u8> dst(7, 0xEE);
        p.process(src.data(), dst.data(), 2, copy);
        EXPECT_EQ(dst, (std::vector<u8>{1, 2, 3, 5, 6, 7, 0xEE}));
    }
    // RGB with alpha into gray with alpha: the alpha passes unchanged.
    {
        const cDynamicProcessor p(word(cColorFormat::ModelRGB, 3, 1, cColorFormat::UInt8, true, true),
                                  word(cColorFormat::ModelGray, 1, 1, cColorFormat::UInt16));
        const std::vector<u8> src = {30, 20, 10, 40};  // B G R A
        std::vector<u16> dst(3, 0xEEEE);
        p.process(src.data(), dst.data(), 1, copy);
        EXPECT_EQ(dst, (std::vector<u16>{10 * 257, 40 * 257, 0xEEEE}));
    }
    // Two extras in, one out: the first one passes.
    {
        const cDynamicProcessor p(word(cColorFormat::ModelCMYK, 4, 2, cColorFormat::UInt16),
                                  word(cColorFormat::ModelCMYK, 4, 1, cColorFormat::Float));
        const std::vector<u16> src = {1, 2, 3, 4, 65535, 9};
        std::vector<float> dst(5, -1.0f);
        p.process(src.data(), dst.data(), 1, copy);
        EXPECT_EQ(dst[3], 4.0f * 1.5259022e-05f);
        EXPECT_EQ(dst[4], 1.0f);
    }
    // The empty transform writes nothing into the output working pixel.
    {
        cXForm empty;
        const u16 in[16] = {1, 2, 3};
        u16 out[16] = {9, 9, 9};
        empty.pixelEval(in, out);
        EXPECT_EQ(out[0], 9);
    }
}

TEST(Formatters, WordsWithoutRoutine) {
    for (u32 type = 3; type <= 7; ++type) {
        CmmCriticals log;
        const u32 w = word(cColorFormat::ModelRGB, 3, 0, type);
        const sInputConv in(w);
        const sOutputConv out(w);
        EXPECT_FALSE(in.hasRoutine()) << type;
        EXPECT_FALSE(out.hasRoutine()) << type;
        EXPECT_EQ(in.word(), w);
        ASSERT_EQ(log.messages().size(), 2u) << type;
        EXPECT_EQ(log.messages()[0], "Unsupported bytes size: " + std::to_string(type) + "\n");

        const u8 pixel[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        u16 wp[16] = {};
        EXPECT_EQ(in.unpack(pixel, wp, 3), pixel);
        EXPECT_EQ(wp[0], 0);
    }
    // More working wp than a pixel has: 15 colours and 2 extras.
    {
        CmmCriticals log;
        const sInputConv wide(word(0, 15, 2, cColorFormat::UInt8));
        EXPECT_FALSE(wide.hasRoutine());
        EXPECT_EQ(log.messages().size(), 1u);
        EXPECT_TRUE(sInputConv(word(0, 15, 1, cColorFormat::UInt8)).hasRoutine());
    }
    // A processor with either side missing converts nothing.
    CmmCriticals log;
    CopyTransform copy;
    const cDynamicProcessor p(word(cColorFormat::ModelRGB, 3, 0, 3), word(cColorFormat::ModelRGB, 3, 0, 1));
    std::vector<u8> dst(6, 0xEE);
    const std::vector<u8> src(12, 1);
    p.process(src.data(), dst.data(), 2, copy);
    EXPECT_EQ(dst, std::vector<u8>(6, 0xEE));
    EXPECT_EQ(copy.calls, 0);
    EXPECT_TRUE(log.contains("nothing converted"));
}

TEST(Formatters, ColourSpaceTables) {
    struct Row {
        const char sig[5];
        u32 model;
        u32 channels;
    };
    const Row rows[] = {
        {"XYZ ", 3, 3},  {"Lab ", 4, 3},  {"GRAY", 5, 1},  {"RGB ", 6, 3},  {"CMY ", 7, 3},  {"CMYK", 8, 4},
        {"YCbr", 9, 3},  {"Luv ", 10, 3}, {"LuvK", 11, 4}, {"HSV ", 12, 3}, {"HLS ", 13, 3}, {"Yxy ", 14, 3},
        {"2CLR", 0, 2},  {"3CLR", 0, 3},  {"4CLR", 0, 4},  {"5CLR", 0, 5},  {"6CLR", 15, 6}, {"MCH6", 15, 6},
        {"9CLR", 18, 9}, {"MCH9", 18, 9}, {"ACLR", 19, 10}, {"MCHA", 19, 10}, {"FCLR", 24, 15}, {"MCHF", 24, 15},
        {"MCH5", 0, 5},  {"MCH4", 0, 3},  {"1CLR", 0, 3},  {"GCLR", 0, 3},  {"abcd", 0, 3},  {"nmcl", 0, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(colorModelOfSpace(iccSignature(row.sig)), row.model) << row.sig;
        EXPECT_EQ(channelsOfSpace(iccSignature(row.sig)), row.channels) << row.sig;
    }

    struct Ends {
        const char sig[5];
        std::vector<u16> white, black;
    };
    const Ends ends[] = {
        {"GRAY", {65535}, {0}},
        {"RGB ", {65535, 65535, 65535}, {0, 0, 0}},
        {"Lab ", {65280, 32768, 32768}, {0, 32768, 32768}},
        {"CMYK", {0, 0, 0, 0}, {65535, 65535, 65535, 65535}},
        {"CMY ", {0, 0, 0}, {65535, 65535, 65535}},
    };
    for (const Ends& e : ends) {
        const u16* white = nullptr;
        const u16* black = nullptr;
        const u32 n = endPointsOfSpace(iccSignature(e.sig), &white, &black);
        ASSERT_EQ(n, e.white.size()) << e.sig;
        EXPECT_EQ(std::vector<u16>(white, white + n), e.white) << e.sig;
        EXPECT_EQ(std::vector<u16>(black, black + n), e.black) << e.sig;
        EXPECT_EQ(endPointsOfSpace(iccSignature(e.sig), nullptr, &black), n);
        EXPECT_EQ(endPointsOfSpace(iccSignature(e.sig), &white, nullptr), n);
    }
    const u16* untouched = nullptr;
    EXPECT_EQ(endPointsOfSpace(iccSignature("XYZ "), &untouched, &untouched), 0u);
    EXPECT_EQ(untouched, nullptr);
}

TEST(Formatters, WordAccessors) {
    const cColorFormat f(393369);  // RGB plus alpha, 8-bit
    EXPECT_EQ(f.sampleType(), 1u);
    EXPECT_EQ(f.colorChannels(), 3u);
    EXPECT_EQ(f.extraChannels(), 1u);
    EXPECT_EQ(f.sampleCount(), 4u);
    EXPECT_EQ(f.colorModel(), 6u);
    EXPECT_FALSE(f.reversed());
    EXPECT_FALSE(f.extraFirst());
    EXPECT_EQ(word(cColorFormat::ModelLab, 3, 0, cColorFormat::Float), 262168u);
    EXPECT_EQ(word(cColorFormat::ModelCMYK, 4, 0, cColorFormat::UInt16), 524322u);
    EXPECT_EQ(word(cColorFormat::ModelGray, 1, 0, cColorFormat::UInt8), 327689u);
    EXPECT_TRUE(cColorFormat(word(6, 3, 1, 1, true, true) | cColorFormat::kFlavorBit).flavor());
}
