// The default row converter of the bridge: sample rules at their ends, the
// stored layouts of the order bits, the row loop's extra channels and counts,
// and the converter factory with real transforms.

#include "cmm/RowConverters.h"

#include "cmm/CMMInterface.h"
#include "cmm/CmmTestSupport.h"
#include "cmm/ConverterTestSupport.h"
#include "cmm/Managers.h"
#include "cmm/StaticConverters.h"
#include "cmm/XFormTestProfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cColorFormat;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::cXForm;
using Zelvo::DataStorage::Detail::InputConvDo;
using Zelvo::DataStorage::Detail::OutputConvDo;
using ZelvoTest::CmmCriticals;
using ZelvoTest::EchoTransform;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// The low part of a word holds the sample type: float words lie one below their 8-bit ones (393240
// and 393241), 16-bit words one above. UnsupportedSampleTypesAreReported builds on this when it
// adds 2 to an 8-bit word to reach type 3.
constexpr u32 kRgb8 = 393241, kRgba8 = 393369, kRgbaF = 393368, kRgbF = 393240;
constexpr u32 kGray8 = 327689, kGrayA8 = 327817;
constexpr u32 kLab8 = 262169, kLab16 = 262170, kLabF = 262168;
constexpr u32 kBgra8 = 396441, kAbgr8 = kRgba8 | cColorFormat::kReversedBit;

u32 bitsOf(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

template <class T>
T encoded(u16 w, bool lab) {
    T s;
    if (lab)
        OutputConvDo::encodeLab(w, s);
    else
        OutputConvDo::encode(w, s);
    return s;
}

// A default converter over an echoing transform of the two words.
struct EchoRow {
    // xform has to stay declared before converter: members are initialised in declaration order,
    // and the converter is built from xform. The cast in echo() holds because this constructor
    // puts nothing but an EchoTransform there.
    EchoRow(u32 in, u32 out) : xform(new EchoTransform(in, out)), converter(new cDefCMMProcessing(xform)) {}
    const EchoTransform& echo() const { return static_cast<const EchoTransform&>(*xform); }
    cXForm::ptr_t xform;
    cProcessing::ptr_t converter;
};

} // namespace

TEST(SampleRules, DecodingAtTheEnds) {
    // Generic bytes widen by 257, so 200 gives 51400 and 255 reaches 65535. Lab bytes widen by
    // 256, so 255 stops at 65280 and the neutral 128 lands on 32768. 16-bit Lab shrinks by 256/257
    // with rounding: 32896 gives 32768, and 1 stays 1 as 0.996 rounds up.
    EXPECT_EQ(InputConvDo::decode(u8(200)), 51400);
    EXPECT_EQ(InputConvDo::decode(u8(255)), 65535);
    EXPECT_EQ(InputConvDo::decode(u16(1234)), 1234);
    EXPECT_EQ(InputConvDo::decodeLab(u8(255)), 65280);
    EXPECT_EQ(InputConvDo::decodeLab(u8(128)), 32768);
    EXPECT_EQ(InputConvDo::decodeLab(u16(65535)), 65280);
    EXPECT_EQ(InputConvDo::decodeLab(u16(32896)), 32768);
    EXPECT_EQ(InputConvDo::decodeLab(u16(1)), 1);

    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float f;
        u16 generic, lab;
    };
    // A float is scaled by 65535, or by 65280 for Lab, rounded to nearest and held to 0..65535;
    // NaN gives 0. For 0.5 that is 32767.5, up to 32768, and 32640 for Lab. 7.6e-06 and 7.7e-06
    // lie on either side of the half step. Lab is held at 65535 and not at 65280: 1.002 gives
    // 65411.
    const Case cases[] = {
        {0.0f, 0, 0},          {1.0f, 65535, 65280},     {1.5f, 65535, 65535}, {inf, 65535, 65535},
        {-inf, 0, 0},          {-0.2f, 0, 0},            {nan, 0, 0},          {7.6e-06f, 0, 0},
        {7.7e-06f, 1, 1},      {0.5f, 32768, 32640},     {0.50196081f, 32896, 32768},
        {1.002f, 65535, 65411}, {1.2f, 65535, 65535},    {-0.1f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputConvDo::decode(c.f), c.generic) << c.f;
        EXPECT_EQ(InputConvDo::decodeLab(c.f), c.lab) << c.f;
    }
}

TEST(SampleRules, EncodingAtTheEnds) {
    struct Case {
        u16 w;
        u8 byte, labByte;
        u16 lab16;
    };
    // Generic bytes step up at 130 and 387, 257 apart. Lab bytes follow a step of 256, so 32768
    // gives 128 where the generic byte is 127, and they stay at 255 above 65280. 16-bit Lab
    // stretches by 257/256: 128 becomes 128.5 and rounds to 129, and from 65280 up it stays at
    // 65535.
    const Case cases[] = {
        {0, 0, 0, 0},           {128, 0, 0, 129},         {129, 0, 1, 130},         {130, 1, 1, 131},
        {386, 1, 2, 388},       {387, 2, 2, 389},         {32768, 127, 128, 32896}, {65280, 254, 255, 65535},
        {65281, 254, 255, 65535}, {65535, 255, 255, 65535},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoded<u8>(c.w, false), c.byte) << c.w;
        EXPECT_EQ(encoded<u8>(c.w, true), c.labByte) << c.w;
        EXPECT_EQ(encoded<u16>(c.w, false), c.w) << c.w;
        EXPECT_EQ(encoded<u16>(c.w, true), c.lab16) << c.w;
    }
    EXPECT_EQ(bitsOf(Detail::kInv65535), 0x37800080u);
    EXPECT_EQ(bitsOf(Detail::kInv65280), 0x37808081u);
    EXPECT_EQ(encoded<float>(65535, false), 1.0f);
    EXPECT_EQ(encoded<float>(65280, true), 1.0f);
    EXPECT_EQ(encoded<float>(65281, true), 1.0f);
    EXPECT_EQ(encoded<float>(65535, true), 1.0f);
    EXPECT_EQ(encoded<float>(32768, true), 32768.0f * Detail::kInv65280);
    EXPECT_NEAR(encoded<float>(32768, true), 0.50196081f, 1e-7f);
}

TEST(SampleRules, FloatEncodingsDecodeBackToTheirWorkingValue) {
    // The counter is wider than the values: a u16 could not pass 65535 and the loop would not end.
    // Lab stops at 65280, since the words above it share the encoding 1.0f and cannot come back as
    // themselves.
    for (u32 w = 0; w <= 65535; ++w) {
        ASSERT_EQ(InputConvDo::decode(encoded<float>(u16(w), false)), w);
        if (w <= 65280) {
            ASSERT_EQ(InputConvDo::decodeLab(encoded<float>(u16(w), true)), w);
        }
    }
    // Above the Lab top everything comes back as the top.
    EXPECT_EQ(InputConvDo::decodeLab(encoded<float>(65400, true)), 65280);
}

TEST(DefaultConverter, LabSamplesReachTheTransformInTheWorkingEncoding) {
    struct Case {
        const char* name;
        u32 word;
        std::vector<u8> pixel;
    };
    auto bytes = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const u8*>(p);
        return std::vector<u8>(b, b + n);
    };
    const u16 lab16[3] = {65535, 32896, 32896};
    const float labF[3] = {1.0f, 0.50196f, 0.50196f};
    const Case cases[] = {
        {"8-bit", kLab8, {255, 128, 128}},
        {"16-bit", kLab16, bytes(lab16, sizeof lab16)},
        {"float", kLabF, bytes(labF, sizeof labF)},
    };
    for (const Case& c : cases) {
        EchoRow row(c.word, c.word);
        std::vector<u8> out(c.pixel.size());
        row.converter->process(c.pixel.data(), out.data(), 1);
        ASSERT_EQ(row.echo().calls(), 1) << c.name;
        EXPECT_EQ(row.echo().inputs[0][0], 65280) << c.name;
        EXPECT_EQ(row.echo().inputs[0][1], 32768) << c.name;
        EXPECT_EQ(row.echo().inputs[0][2], 32768) << c.name;
        // 0.50196 is not the exact encoding of 32768, so the float pixel comes back slightly
        // changed and can't be compared by bytes.
        if (c.word != kLabF) {  // and back to the stored form
            EXPECT_EQ(out, c.pixel) << c.name;
        }
    }
    // The float form comes back as the exact Lab encoding of the working values.
    EchoRow row(kLabF, kLabF);
    float out[3];
    row.converter->process(labF, out, 1);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 32768.0f * Detail::kInv65280);

    // 16-bit Lab through the working encoding: 128 comes back as 129.
    EchoRow row16(kLab16, kLab16);
    // 128 x 256/257 is 127.502 and decodes to 128; on the way out 128 x 257/256 is 128.5 and
    // rounds up to 129. The ends 0 and 65535 survive.
    const u16 in16[3] = {128, 0, 65535};
    u16 back[3];
    row16.converter->process(in16, back, 1);
    EXPECT_EQ(back[0], 129);
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 65535);
}

TEST(DefaultConverter, OrderBitsPlaceSamples) {
    struct Case {
        const char* name;
        u32 word;
        std::vector<u8> pixel;
        std::vector<u16> working;  // working slots 0 to 3
    };
    // pixel is in memory order, working in slot order. In the RGB rows 10, 20, 30 and 40 belong to
    // slots 0 to 3: B G R A stores 30 first, yet it must reach slot 2 as 30 * 257 = 7710. Gray is
    // repeated in slots 0 to 2, and its extra sample still goes to slot 3, which is 0 when there
    // is none.
    const Case cases[] = {
        {"B G R A", kBgra8, {30, 20, 10, 40}, {10 * 257, 20 * 257, 30 * 257, 40 * 257}},
        {"A B G R", kAbgr8, {40, 30, 20, 10}, {10 * 257, 20 * 257, 30 * 257, 40 * 257}},
        {"A R G B", kRgba8 | cColorFormat::kExtraFirstBit, {40, 10, 20, 30}, {10 * 257, 20 * 257, 30 * 257, 40 * 257}},
        {"Gray", kGray8, {200}, {51400, 51400, 51400, 0}},
        {"Gray A", kGrayA8, {200, 40}, {51400, 51400, 51400, 40 * 257}},
        {"A Gray", kGrayA8 | cColorFormat::kExtraFirstBit, {40, 200}, {51400, 51400, 51400, 40 * 257}},
        {"A Gray, reversed", kGrayA8 | cColorFormat::kReversedBit, {40, 200}, {51400, 51400, 51400, 40 * 257}},
        // Both bits keep the last sample in place, as pixel formats of the word have it.
        {"Gray A, both bits", kGrayA8 | cColorFormat::kReversedBit | cColorFormat::kExtraFirstBit, {200, 40},
         {51400, 51400, 51400, 40 * 257}},
    };
    for (const Case& c : cases) {
        EchoRow row(c.word, c.word);
        // 0xEE is in none of the pixels, so a byte the converter fails to write shows in the
        // comparison.
        std::vector<u8> out(c.pixel.size(), 0xEE);
        row.converter->process(c.pixel.data(), out.data(), 1);
        ASSERT_EQ(row.echo().calls(), 1) << c.name;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(row.echo().inputs[0][std::size_t(k)], c.working[std::size_t(k)]) << c.name << " slot " << k;
        EXPECT_EQ(out, c.pixel) << c.name;  // packed back in the same layout
    }
    // The alpha byte passes B G R A to R G B A unchanged.
    EchoRow row(kBgra8, kRgba8);
    const u8 in[4] = {30, 20, 10, 77};
    u8 out[4];
    row.converter->process(in, out, 1);
    EXPECT_EQ(std::vector<u8>(out, out + 4), (std::vector<u8>{10, 20, 30, 77}));
}

// Every word with every order bit reads its pixel the way the pixel format of
// the word lays it out: each channel reaches its working slot.
TEST(DefaultConverter, LayoutsAgreeWithThePixelFormatsOfTheWords) {
    struct Model {
        u32 model;
        std::vector<ChannelId> colours;
    };
    const Model models[] = {{cColorFormat::ModelGray, {1}},
                            {cColorFormat::ModelRGB, {2, 3, 4}},
                            {cColorFormat::ModelLab, {9, 10, 11}},
                            {cColorFormat::ModelCMYK, {5, 6, 7, 8}}};
    for (const Model& m : models) {
        const u32 colours = u32(m.colours.size());
        for (u32 extras : {0u, 1u}) {
            for (int order = 0; order < 4; ++order) {
                const u32 word = cColorFormat::make(m.model, colours, extras, cColorFormat::UInt8, order & 1, order & 2);
                const PixelFormat format = toPixelFormat(word);
                ASSERT_EQ(u32(format.count()), colours + extras) << word;
                std::vector<u8> pixel(std::size_t(format.count()));
                // Each sample is 10 plus its channel id, so a value tells which channel it came
                // from: the RGB colours 2, 3 and 4 hold 12, 13 and 14 wherever the layout puts
                // them.
                for (int i = 0; i < format.count(); ++i)
                    pixel[std::size_t(i)] = u8(10 + format.channelId(i));
                EchoRow row(word, word);
                std::vector<u8> out(pixel.size());
                row.converter->process(pixel.data(), out.data(), 1);
                const auto& w = row.echo().inputs.at(0);
                for (u32 k = 0; k < colours; ++k) {
                    const u8 s = u8(10 + m.colours[k]);
                    const u16 want = m.model == cColorFormat::ModelLab ? u16(s << 8) : u16(s * 257);
                    EXPECT_EQ(w[k], want) << word << " colour " << k;
                    if (colours == 1) {
                        EXPECT_EQ(w[1], want) << word;
                        EXPECT_EQ(w[2], want) << word;
                    }
                }
                if (extras) {
                    // The extra sample follows the colours but never sits below slot 3, as gray
                    // fills slots 0 to 2: gray, RGB and Lab use slot 3, CMYK slot 4. It widens by
                    // 257 even beside Lab colours, which widen by 256.
                    EXPECT_EQ(w[std::max(colours, 3u)], (10 + kChannelAlpha) * 257) << word;
                }
                EXPECT_EQ(out, pixel) << word;  // and written back in the same layout
            }
        }
    }
}

TEST(DefaultConverter, ExtraChannelsAndCounts) {
    {  // An alpha the input lacks is opaque.
        EchoRow row(kRgb8, kRgbaF);
        const u8 in[6] = {0, 128, 255, 1, 2, 3};
        float out[8];
        row.converter->process(in, out, 2);
        EXPECT_EQ(out[3], 1.0f);
        EXPECT_EQ(out[7], 1.0f);
        EXPECT_EQ(out[2], 1.0f);
        EXPECT_EQ(out[1], float(128 * 257) * Detail::kInv65535);
    }
    {  // Dropped when the output has none.
        EchoRow row(kRgbaF, kRgbF);
        const float in[4] = {0.25f, 0.5f, 0.75f, 0.3f};
        // The buffer is one sample longer than the RGB output. The -1 left in out[3] shows that
        // the alpha wasn't written, while slot 3 shows that it still reached the transform: 0.3f x
        // 65535 is just over 19660.5 and rounds to 19661.
        float out[4] = {-1, -1, -1, -1};
        row.converter->process(in, out, 1);
        EXPECT_EQ(out[3], -1.0f);
        EXPECT_EQ(row.echo().inputs[0][3], 19661);
    }
    {  // Nothing for no pixels and for counts from a negative int; one call a pixel.
        EchoRow row(kRgb8, kRgb8);
        // Both buffers hold exactly five RGB pixels. Counts of 0xFFFFFFFF and 0x80000000 are
        // negative as a signed int and must do nothing; taken as unsigned they would run far past
        // the 15 bytes.
        std::vector<u8> in(15, 9), out(15, 0xEE);
        row.converter->process(in.data(), out.data(), 0);
        row.converter->process(in.data(), out.data(), std::uint32_t(-1));
        row.converter->process(in.data(), out.data(), 0x80000000u);
        EXPECT_EQ(out, std::vector<u8>(15, 0xEE));
        EXPECT_EQ(row.echo().calls(), 0);
        row.converter->process(in.data(), out.data(), 5);
        EXPECT_EQ(row.echo().calls(), 5);
        EXPECT_EQ(out, in);
    }
}

TEST(DefaultConverter, UnsupportedSampleTypesAreReported) {
    CmmCriticals log;
    const Detail::sInputConv in(kRgb8 + 2);  // sample type 3
    const Detail::sOutputConv labOut(kLab8 + 2);
    EXPECT_FALSE(in.hasRoutine());
    EXPECT_FALSE(labOut.hasRoutine());
    // The texts differ by one space, so neither message can satisfy the other's check and both
    // have to be in the log.
    EXPECT_TRUE(log.contains("Unsupported bytes size:3"));
    EXPECT_TRUE(log.contains("Unsupported bytes size: 3"));
}

class ConverterFactory : public ::testing::Test {
protected:
    static void SetUpTestSuite() { initXFormTestResources(); }

    static cXForm::ptr_t transform(u32 in, u32 out, u32 flags = cXForm::NoPrecalc) {
        const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
        return cManagerCMM_XForm::Instance()->GetXForm(srgb, in, srgb, out, cProfile::ptr_t(), -1, -1,
                                                       std::int32_t(flags));
    }
};

TEST_F(ConverterFactory, ChoosesTheSpecialisedConverterForPlainKnownPairs) {
    const cProcessing::ptr_t p = createProcessing(transform(kRgb8, 393370));
    ASSERT_TRUE(p);
    // The second pair of parentheses keeps the comma of the template arguments from splitting the
    // macro's argument in two.
    EXPECT_TRUE((dynamic_cast<tDefCMMProcessing<393241, 393370>*>(p.get()) != nullptr));

    struct Case {
        const char* name;
        u32 in, out;
    };
    // Each row brings something that leaves the pair to the default converter: a float output,
    // order bits on the input, two extra channels, or an extra sample put first.
    const Case defaults[] = {
        {"RGB 8-bit to RGB float", kRgb8, kRgbF},
        {"B G R A 8-bit to RGB 8-bit", kBgra8, kRgb8},
        {"RGB + Alpha + Mask to RGB", cColorFormat::make(cColorFormat::ModelRGB, 3, 2, 1), kRgb8},
        {"RGB 8-bit to A R G B 8-bit", kRgb8, kRgba8 | cColorFormat::kExtraFirstBit},
    };
    for (const Case& c : defaults) {
        const cXForm::ptr_t xf = transform(c.in, c.out);
        ASSERT_TRUE(xf && xf->isUsable()) << c.name;
        const cProcessing::ptr_t d = createProcessing(xf);
        ASSERT_TRUE(d) << c.name;
        EXPECT_TRUE(dynamic_cast<cDefCMMProcessing*>(d.get()) != nullptr) << c.name;
        EXPECT_EQ(d->xform(), xf.get()) << c.name;
    }
}

TEST_F(ConverterFactory, RefusesUnusableTransformsAndReservedBits) {
    CmmCriticals log;
    EXPECT_FALSE(createProcessing(cXForm::ptr_t(new cXForm)));
    EXPECT_FALSE(createProcessing(cXForm::ptr_t()));
    EXPECT_TRUE(log.contains("XForm not valid"));

    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
    for (u32 bit : {cColorFormat::kReservedBit, cColorFormat::kFlavorBit}) {
        // The transform is built with plain words and proved usable first; the bit is added
        // afterwards, so the refusal can come only from the factory. It is constructed directly
        // and not through the manager, so the altered outputFormat stays in this one object.
        cXForm::ptr_t xf(new cXForm(srgb.get(), kRgb8, srgb.get(), kRgb8, CMM::Perceptual, cXForm::NoPrecalc));
        ASSERT_TRUE(xf->isUsable());
        xf->outputFormat |= bit;
        EXPECT_FALSE(createProcessing(xf)) << bit;
    }
    EXPECT_TRUE(log.contains("Pixel format not supported"));
}

TEST_F(ConverterFactory, ConverterKeepsItsTransform) {
    const cXForm::ptr_t xf = transform(kRgb8, kRgb8);
    // Only the change counts, since other holders may exist. a adds one reference and gives it
    // back at the end of the block; b, over a transform with another output word, must add none.
    const unsigned before = xf->refCount();
    {
        const cProcessing::ptr_t a = createProcessing(xf);
        const cProcessing::ptr_t b = createProcessing(transform(kRgb8, kRgbF));
        EXPECT_EQ(xf->refCount(), before + 1);
    }
    EXPECT_EQ(xf->refCount(), before);
}
