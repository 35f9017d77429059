#include "cmm/CMMInterface.h"
#include "cmm/ColorFormat.h"
#include "cmm/FakeConverter.h"
#include "cmm/Profile.h"
#include "cmm/XForm.h"

#include "support/MessageCapture.h"

#include <QMetaType>
#include <QVariant>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using Zelvo::CMM::cProcessing;
using Zelvo::CMM::cProfile;
using Zelvo::CMM::cXForm;
using ZelvoTest::FakeConverter;
using ZelvoTest::FakeConverterProvider;
using ZelvoTest::ScopedProvider;

namespace {

constexpr ChannelId kEnd = PixelFormat::kEndOfList;

PixelFormat ids(std::initializer_list<ChannelId> list, ChannelType type) {
    std::vector<ChannelId> v(list);
    v.push_back(kEnd);
    return PixelFormat(v.data(), type);
}

std::vector<ChannelId> idsOf(const PixelFormat& f) {
    std::vector<ChannelId> out;
    for (int i = 0; i < f.count(); ++i)
        out.push_back(f.channelId(i));
    return out;
}

// The critical messages of the "lib.cmm" category while alive, trimmed.
class CmmLog {
public:
    std::vector<std::string> criticals() const {
        std::vector<std::string> out;
        for (const QString& m : m_capture.messages())
            out.push_back(m.trimmed().toStdString());
        return out;
    }

private:
    ZelvoTest::MessageCapture m_capture{"lib.cmm", QtCriticalMsg};
};

const char* const kMixedTypes = "Not identical pixel type in Zelvo pixel format not supported";
const char* const kFlavor = "CMM Flavor in color format not supported";

cProfile::ptr_t makeProfile(std::uint32_t space, const char* name = "") {
    cProfile::ptr_t p(new cProfile);
    p->SetColorSpace(space);
    p->SetName(QString::fromLatin1(name));
    return p;
}

} // namespace

TEST(ColorFormatWord, FieldsAndAssembly) {
    const CMM::cColorFormat w(396441);  // B G R A, 8-bit
    EXPECT_EQ(w.sampleType(), 1u);
    EXPECT_EQ(w.colorChannels(), 3u);
    EXPECT_EQ(w.extraChannels(), 1u);
    EXPECT_TRUE(w.reversed());
    EXPECT_TRUE(w.extraFirst());
    EXPECT_FALSE(w.flavor());
    EXPECT_EQ(w.colorModel(), 6u);
    EXPECT_EQ(CMM::cColorFormat::make(6, 3, 1, 1, true, true), 396441u);
    EXPECT_EQ(CMM::cColorFormat::make(5, 1, 1, 2), 327818u);
}

TEST(ToColorFormat, WordsOfLayouts) {
    const ChannelType u8 = kTypeU8, u16 = kTypeU16, f32 = kTypeF32;
    struct Case {
        const char* name;
        PixelFormat format;
        std::uint32_t word;
    };
    const Case cases[] = {
        {"RGBA u8", ids({2, 3, 4, 13}, u8), 393369},
        {"ARGB u8", ids({13, 2, 3, 4}, u8), 393369 + 2048},
        {"ABGR u8", ids({13, 4, 3, 2}, u8), 393369 + 1024},
        {"BGRA u8", ids({4, 3, 2, 13}, u8), 396441},
        {"BGR u8", ids({4, 3, 2}, u8), 394265},
        {"RGB u16", ids({2, 3, 4}, u16), 393242},
        {"RGB f32", ids({2, 3, 4}, f32), 393240},
        {"Gray Alpha u16", ids({1, 13}, u16), 327818},
        {"Alpha Gray u8", ids({13, 1}, u8), 327817 + 2048},
        {"Gray f32", ids({1}, f32), 327688},
        {"Lab u16", ids({9, 10, 11}, u16), 262170},
        {"Lab Alpha f32", ids({9, 10, 11, 13}, f32), 262296},
        {"CMYK u8", ids({5, 6, 7, 8}, u8), 524321},
        {"KYMC u8", ids({8, 7, 6, 5}, u8), 524321 + 1024},
        {"CMYK Alpha u16", ids({5, 6, 7, 8, 13}, u16), 524450},
        {"RGB Alpha Mask u8", ids({2, 3, 4, 13, 14}, u8), 393241 + 256},
        {"RGB placeholder u8", ids({2, 3, 4, 0}, u8), 393369},
        // No word.
        {"RBG", ids({2, 4, 3}, u8), 0},
        {"RGAB", ids({2, 3, 13, 4}, u8), 0},
        {"ARGBM", ids({13, 2, 3, 4, 14}, u8), 0},
        {"RG", ids({2, 3}, u8), 0},
        {"RGBR", ids({2, 3, 4, 2}, u8), 0},
        {"Indexed", ids({12}, u8), 0},
        {"Alpha only", ids({13}, u8), 0},
        {"RGB plus Gray", ids({1, 2, 3, 4}, u8), 0},
        {"RGBA f64", ids({2, 3, 4, 13}, kTypeF64), 0},
        {"RGB opaque", ids({2, 3, 4}, 4), 0},
        {"empty", PixelFormat(), 0},
        {"RGB and eight extras", ids({2, 3, 4, 13, 14, 15, 16, 17, 18, 19, 20}, u8), 0},
    };
    for (const Case& c : cases) {
        CmmLog log;
        EXPECT_EQ(toColorFormat(c.format), c.word) << c.name;
        EXPECT_TRUE(log.criticals().empty()) << c.name;
    }
}

TEST(ToColorFormat, MixedPixelTypesAreRefusedWithAMessage) {
    const PixelFormat::Entry pairs[] = {{2, kTypeU8}, {3, kTypeU16}, {4, kTypeU8}, {kEnd, 0}};
    CmmLog log;
    EXPECT_EQ(toColorFormat(PixelFormat(pairs)), 0u);
    ASSERT_EQ(log.criticals().size(), 1u);
    EXPECT_EQ(log.criticals()[0], kMixedTypes);
}

TEST(ToPixelFormat, GivesBackTheLayoutOfEveryWordThatHasOne) {
    // Every colour run of every model, ascending or reversed, without an extra
    // channel or with Alpha before or after it, in each sample type.
    const std::vector<std::vector<ChannelId>> runs = {{1}, {2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11}};
    int checked = 0;
    for (ChannelType type : {kTypeU8, kTypeU16, kTypeF32}) {
        for (const auto& run : runs) {
            for (bool reversed : {false, true}) {
                if (reversed && run.size() == 1)
                    continue;
                std::vector<ChannelId> colours(run);
                if (reversed)
                    std::reverse(colours.begin(), colours.end());
                for (int alpha = 0; alpha < 3; ++alpha) {  // none, after, before
                    std::vector<ChannelId> list(colours);
                    if (alpha == 1)
                        list.push_back(kChannelAlpha);
                    if (alpha == 2)
                        list.insert(list.begin(), kChannelAlpha);
                    list.push_back(kEnd);
                    const PixelFormat f(list.data(), type);
                    const std::uint32_t word = toColorFormat(f);
                    ASSERT_NE(word, 0u) << checked;
                    EXPECT_EQ(toPixelFormat(word), f) << word;
                    ++checked;
                }
            }
        }
    }
    EXPECT_EQ(checked, 3 * (3 + 6 + 6 + 6));
}

TEST(ToPixelFormat, EntryOrderOfTheOrderBits) {
    EXPECT_EQ(idsOf(toPixelFormat(393369)), (std::vector<ChannelId>{2, 3, 4, 13}));
    EXPECT_EQ(idsOf(toPixelFormat(393369 + 2048)), (std::vector<ChannelId>{13, 2, 3, 4}));
    EXPECT_EQ(idsOf(toPixelFormat(393369 + 1024)), (std::vector<ChannelId>{13, 4, 3, 2}));
    EXPECT_EQ(idsOf(toPixelFormat(396441)), (std::vector<ChannelId>{4, 3, 2, 13}));
    EXPECT_EQ(toPixelFormat(396441), bgraPixelFormat());
    EXPECT_EQ(idsOf(toPixelFormat(394265)), (std::vector<ChannelId>{4, 3, 2}));
    const PixelFormat lab16 = toPixelFormat(262170);
    EXPECT_EQ(idsOf(lab16), (std::vector<ChannelId>{9, 10, 11}));
    EXPECT_EQ(lab16.commonPixelType(), kTypeU16);
    EXPECT_EQ(toPixelFormat(327688).commonPixelType(), kTypeF32);
}

TEST(ToPixelFormat, WordsWithoutALayout) {
    {
        CmmLog log;
        EXPECT_EQ(idsOf(toPixelFormat(393369 + 128)), (std::vector<ChannelId>{2, 3, 4}));  // two extras: no entry for them
        EXPECT_TRUE(toPixelFormat(393369 - 1 + 3).isEmpty());   // sample type 3
        EXPECT_TRUE(toPixelFormat(393369 - 1 + 7).isEmpty());   // sample type 7
        EXPECT_TRUE(toPixelFormat((7u << 16) | 24 | 1).isEmpty());  // CMY has no bridge model
        EXPECT_TRUE(toPixelFormat((3u << 16) | 24 | 1).isEmpty());  // XYZ neither
        EXPECT_TRUE(toPixelFormat(24 | 1).isEmpty());               // no model
        EXPECT_TRUE(toPixelFormat(0).isEmpty());
        EXPECT_TRUE(log.criticals().empty());
    }
    CmmLog log;
    EXPECT_TRUE(toPixelFormat(393369 | (1u << 13)).isEmpty());
    ASSERT_EQ(log.criticals().size(), 1u);
    EXPECT_EQ(log.criticals()[0], kFlavor);
}

TEST(BuiltinProfiles, OneObjectPerNameWithItsHeader) {
    struct Case {
        const char* name;
        std::uint32_t space, deviceClass, pcs;
    };
    const Case cases[] = {
        {"*sRGB", CMM::kSigRgbData, CMM::kSigDisplayClass, CMM::kSigXYZData},
        {"*Gray22", CMM::kSigGrayData, CMM::kSigDisplayClass, CMM::kSigXYZData},
        {"*CMYK", CMM::kSigCmykData, CMM::kSigOutputClass, CMM::kSigLabData},
        {"*Lab", CMM::kSigLabData, CMM::kSigAbstractClass, CMM::kSigLabData},
    };
    for (const Case& c : cases) {
        const cProfile::ptr_t p = CMM::builtinProfile(QString::fromLatin1(c.name));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p, CMM::builtinProfile(QString::fromLatin1(c.name))) << c.name;
        EXPECT_EQ(p->Name(), QString::fromLatin1(c.name));
        EXPECT_EQ(p->ColorSpace(), c.space) << c.name;
        EXPECT_EQ(p->DeviceClass(), c.deviceClass) << c.name;
        EXPECT_EQ(p->PCS(), c.pcs) << c.name;
    }
    EXPECT_FALSE(CMM::builtinProfile(QStringLiteral("*Nothing")));
    EXPECT_FALSE(CMM::builtinProfile(QString()));
    EXPECT_EQ(CMM::iccSignature("RGB "), 0x52474220u);

    const cProfile fresh;
    EXPECT_EQ(fresh.ColorSpace(), CMM::kSigRgbData);
    EXPECT_EQ(fresh.DeviceClass(), 0xFFFFFFFFu);
    EXPECT_TRUE(fresh.Name().isEmpty());
}

TEST(ColorModel, OfFormatsAndTheirDefaultProfiles) {
    EXPECT_EQ(colorModelOfFormat(ids({1, 13}, kTypeU8)), CMMModelGray);
    EXPECT_EQ(colorModelOfFormat(ids({4, 3, 2, 13, 14}, kTypeU8)), CMMModelRGB);
    EXPECT_EQ(colorModelOfFormat(ids({8, 5, 6, 7}, kTypeU8)), CMMModelCMYK);
    EXPECT_EQ(colorModelOfFormat(ids({9, 10, 11}, kTypeU8)), CMMModelLab);
    EXPECT_EQ(colorModelOfFormat(ids({12}, kTypeU8)), CMMModelIndexed);
    EXPECT_EQ(colorModelOfFormat(ids({2, 3}, kTypeU8)), CMMModelNone);
    EXPECT_EQ(colorModelOfFormat(ids({1, 2, 3, 4}, kTypeU8)), CMMModelNone);
    EXPECT_EQ(colorModelOfFormat(ids({13}, kTypeU8)), CMMModelNone);
    EXPECT_EQ(colorModelOfFormat(PixelFormat()), CMMModelNone);
    EXPECT_EQ(defaultProfileName(CMMModelIndexed), QStringLiteral("*sRGB"));
    EXPECT_TRUE(defaultProfileName(0).isEmpty());
    EXPECT_TRUE(defaultProfileName(6).isEmpty());
}

class CreateCMMProcessing : public ::testing::Test {
protected:
    FakeConverterProvider provider;
    ScopedProvider scope{&provider};
    const PixelFormat rgb8 = ids({2, 3, 4}, kTypeU8);
    const cProfile::ptr_t other = makeProfile(CMM::kSigRgbData, "other RGB");
    const cProfile::ptr_t srgb = CMM::builtinProfile(QStringLiteral("*sRGB"));
};

TEST_F(CreateCMMProcessing, SameModelAndProfileNeedsNoConverter) {
    struct Case {
        const char* name;
        PixelFormat src, dst;
        bool profiles;  // both sides the same profile object, else both null
    };
    const Case cases[] = {
        {"RGB u8 to RGB u8", rgb8, rgb8, false},
        {"RGB u8 to BGRA u16", rgb8, ids({4, 3, 2, 13}, kTypeU16), false},
        {"RGB u8 to BGRA f32, one profile", rgb8, ids({4, 3, 2, 13}, kTypeF32), true},
        {"no model on either side", ids({13}, kTypeU8), ids({2, 3}, kTypeU8), false},
    };
    for (const Case& c : cases) {
        cProfile::ptr_t s = c.profiles ? other : cProfile::ptr_t();
        cProfile::ptr_t d = s;
        EXPECT_FALSE(createCMMProcessing(c.src, s, c.dst, d, -1, -1, -1)) << c.name;
        EXPECT_EQ(s, c.profiles ? other : cProfile::ptr_t()) << c.name;  // nothing written back
        EXPECT_EQ(d, s) << c.name;
    }
    EXPECT_TRUE(provider.calls.empty());
}

TEST_F(CreateCMMProcessing, MissingProfileBecomesTheDefaultAndIsWrittenBack) {
    cProfile::ptr_t s, d = srgb;
    EXPECT_FALSE(createCMMProcessing(rgb8, s, ids({2, 3, 4, 13}, kTypeU16), d, -1, -1, -1));
    EXPECT_EQ(s, srgb);  // the default RGB profile is the destination's own: nothing to convert
    EXPECT_TRUE(provider.calls.empty());

    struct Case {
        const char* name;
        PixelFormat format;
        const char* profile;
    };
    const Case cases[] = {
        {"Gray", ids({1}, kTypeU8), "*Gray22"},
        {"RGB", ids({4, 3, 2, 13}, kTypeU8), "*sRGB"},
        {"CMYK", ids({5, 6, 7, 8}, kTypeU16), "*CMYK"},
        {"Lab", ids({9, 10, 11}, kTypeF32), "*Lab"},
        {"Indexed", ids({12}, kTypeU8), "*sRGB"},
    };
    for (const Case& c : cases) {
        cProfile::ptr_t src, dst = other;
        createCMMProcessing(c.format, src, rgb8, dst, -1, -1, -1);
        ASSERT_TRUE(src) << c.name;
        EXPECT_EQ(src, CMM::builtinProfile(QString::fromLatin1(c.profile))) << c.name;
        EXPECT_EQ(dst, other) << c.name;

        cProfile::ptr_t s2 = other, d2;  // the same for the destination side
        createCMMProcessing(rgb8, s2, c.format, d2, -1, -1, -1);
        EXPECT_EQ(d2, CMM::builtinProfile(QString::fromLatin1(c.profile))) << c.name;
    }
}

TEST_F(CreateCMMProcessing, NullCasesAfterTheDefaults) {
    {  // Indexed has a default profile but no word.
        cProfile::ptr_t s, d = other;
        EXPECT_FALSE(createCMMProcessing(ids({12}, kTypeU8), s, rgb8, d, -1, -1, -1));
        EXPECT_EQ(s, srgb);
    }
    {  // A side without model keeps its null profile.
        cProfile::ptr_t s, d = other;
        EXPECT_FALSE(createCMMProcessing(ids({2, 3}, kTypeU8), s, rgb8, d, -1, -1, -1));
        EXPECT_FALSE(s);
    }
    {  // A side without model but with a profile has no word.
        cProfile::ptr_t s = other, d;
        EXPECT_FALSE(createCMMProcessing(ids({13}, kTypeU8), s, rgb8, d, -1, -1, -1));
        EXPECT_EQ(d, srgb);
    }
    {  // Mixed pixel types: no word, reported, defaults kept.
        const PixelFormat::Entry pairs[] = {{2, kTypeU8}, {3, kTypeU16}, {4, kTypeU8}, {kEnd, 0}};
        cProfile::ptr_t s, d = other;
        CmmLog log;
        EXPECT_FALSE(createCMMProcessing(PixelFormat(pairs), s, rgb8, d, -1, -1, -1));
        EXPECT_EQ(s, srgb);
        ASSERT_EQ(log.criticals().size(), 1u);
        EXPECT_EQ(log.criticals()[0], kMixedTypes);
    }
    EXPECT_TRUE(provider.calls.empty());

    {  // The engine has no transform.
        provider.refuse = true;
        cProfile::ptr_t s, d = other;
        EXPECT_FALSE(createCMMProcessing(rgb8, s, rgb8, d, -1, -1, -1));
        EXPECT_EQ(s, srgb);
        EXPECT_EQ(provider.calls.size(), 1u);
    }
}

TEST_F(CreateCMMProcessing, AsksTheEngineForTheTransformOfBothWords) {
    cProfile::ptr_t s, d = other;
    const cProcessing::ptr_t p = createCMMProcessing(rgb8, s, bgraPixelFormat(), d, -1, -1, 64);
    ASSERT_TRUE(p);
    ASSERT_EQ(provider.calls.size(), 1u);
    const FakeConverterProvider::Call& call = provider.calls[0];
    EXPECT_EQ(call.srcProfile, srgb);
    EXPECT_EQ(call.dstProfile, other);
    EXPECT_EQ(call.srcFormat, 393241u);
    EXPECT_EQ(call.dstFormat, 396441u);
    EXPECT_EQ(call.intent, -1);
    EXPECT_EQ(call.proofIntent, -1);
    EXPECT_EQ(call.flags, 64);
    EXPECT_EQ(p->inputFormat(), 393241u);
    EXPECT_EQ(p->outputFormat(), 396441u);

    // The converter does what its words say: R G B in, B G R A out.
    const std::uint8_t in[2 * 3] = {10, 20, 30, 0, 128, 255};
    std::uint8_t out[2 * 4] = {};
    p->process(in, out, 2);
    const std::uint8_t expected[2 * 4] = {225, 235, 245, 255, 0, 127, 255, 255};
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 8), std::vector<std::uint8_t>(expected, expected + 8));
    EXPECT_EQ(static_cast<FakeConverter&>(*p).pixels.load(), 2);

    // Different models convert even with one profile object on both sides.
    cProfile::ptr_t s2 = other, d2 = other;
    EXPECT_TRUE(createCMMProcessing(ids({1}, kTypeU8), s2, rgb8, d2, 0, 3, 0));
    EXPECT_EQ(provider.calls.back().srcFormat, 327689u);
    EXPECT_EQ(provider.calls.back().intent, 0);
    EXPECT_EQ(provider.calls.back().proofIntent, 3);
}

TEST_F(CreateCMMProcessing, DefaultProfilesComeFromTheInstalledEngine) {
    struct OwnProfiles : FakeConverterProvider {
        cProfile::ptr_t own = makeProfile(CMM::kSigRgbData, "*sRGB");
        cProfile::ptr_t profileByName(const QString& name) override {
            return name == QLatin1String("*sRGB") ? own : cProfile::ptr_t();
        }
    } engine;
    ScopedProvider inner(&engine);
    cProfile::ptr_t s, d = other;
    EXPECT_TRUE(createCMMProcessing(rgb8, s, rgb8, d, -1, -1, -1));
    EXPECT_EQ(s, engine.own);
    // A default that the engine does not have leaves the handle null: no converter.
    cProfile::ptr_t g, d2 = other;
    EXPECT_FALSE(createCMMProcessing(ids({1}, kTypeU8), g, rgb8, d2, -1, -1, -1));
    EXPECT_FALSE(g);
    EXPECT_EQ(engine.calls.size(), 1u);
}

TEST(CreateCMMProcessingWithoutEngine, ResolvesDefaultsButBuildsNoConverter) {
    ScopedProvider none(nullptr);
    cProfile::ptr_t s, d = makeProfile(CMM::kSigRgbData);
    EXPECT_FALSE(createCMMProcessing(PixelFormat(ChannelSet(28u), kTypeU8), s, bgraPixelFormat(), d, -1, -1, -1));
    EXPECT_EQ(s, CMM::builtinProfile(QStringLiteral("*sRGB")));
}

TEST(Processing, ConverterHoldsItsTransform) {
    cXForm::ptr_t xf(new cXForm);
    xf->inputFormat = 393241;
    xf->outputFormat = 393241;
    {
        const cProcessing::ptr_t p(new FakeConverter(xf));
        EXPECT_EQ(xf->refCount(), 2u);
        EXPECT_EQ(p->xform(), xf.get());
        // In place, as the image bridge converts rows of 32-bit images.
        std::uint8_t row[3] = {0, 100, 255};
        p->process(row, row, 1);
        EXPECT_EQ(row[0], 255);
        EXPECT_EQ(row[1], 155);
        EXPECT_EQ(row[2], 0);
    }
    EXPECT_EQ(xf->refCount(), 1u);

    const cXForm empty;
    EXPECT_EQ(empty.inputFormat, 0u);
    EXPECT_EQ(empty.outputFormat, 0u);
    EXPECT_EQ(empty.intent, 0xFFFFFFFFu);
}

TEST(MetaTypes, HandlesTravelInVariantsUnderTheirNames) {
    CMM::registerCMMMetaTypes();
    EXPECT_NE(QMetaType::type("Zelvo::CMM::cProfile::ptr_t"), int(QMetaType::UnknownType));
    EXPECT_NE(QMetaType::type("Zelvo::CMM::cXForm::ptr_t"), int(QMetaType::UnknownType));

    cProfile::ptr_t p(new cProfile);
    {
        const QVariant v = QVariant::fromValue(p);
        EXPECT_EQ(p->refCount(), 2u);
        EXPECT_EQ(v.value<cProfile::ptr_t>(), p);
    }
    EXPECT_EQ(p->refCount(), 1u);

    cXForm::ptr_t x(new cXForm);
    const QVariant vx = QVariant::fromValue(x);
    EXPECT_EQ(vx.value<cXForm::ptr_t>(), x);
    EXPECT_STREQ(vx.typeName(), "Zelvo::CMM::cXForm::ptr_t");
}
