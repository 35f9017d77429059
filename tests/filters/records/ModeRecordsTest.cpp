// The mode records, their option values and their option strings.

#include "filters/records/FastVexlorCodec.h"
#include "filters/records/ModeRecords.h"
#include "filters/records/OptionValues.h"
#include "filters/records/ShadowCodec.h"

#include "app/OptionSet.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo::Document::Filters;

namespace {

// Builds the expected or input tone record for the tests below. Each entry is shadow amount, light
// amount and colour set for one colour, in colour order; an empty entry {} is three zeros. Colours
// without an entry keep what the default constructor gave them, so toneRecord(25, {{7, 8, 1}})
// differs from a default record in the radius and in colour 0 alone.
ShadowOptions toneRecord(std::int32_t radius, std::vector<std::array<std::int32_t, 3>> entries) {
    ShadowOptions o;
    o.radius = radius;
    // The loop stops at the shorter of the two lengths: a short list leaves the remaining colours
    // untouched, and entries past kColors are dropped instead of written beyond the arrays.
    for (int c = 0; c < ShadowOptions::kColors && c < int(entries.size()); ++c) {
        o.amounts[c].nShadowAmount = entries[c][0];
        o.amounts[c].nLightAmount = entries[c][1];
        // The cast keeps the low eight bits, so callers pass 0 to 255 here; 258 would be stored as
        // 2.
        o.basket[c] = static_cast<std::uint8_t>(entries[c][2]);
    }
    return o;
}

// The text of a default record: the radius, then seven colours written as shadow amount/light
// amount/colour set.
const char kDefaultTone[] = "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0";

} // namespace

// ---- records --------------------------------------------------------------------

TEST(ModeRecords, DefaultsAreTheDocumentedValues) {
    const LaplaceParams l;
    EXPECT_EQ(l.num_discr, 13);
    const float laplace[] = {l.s, l.sigma_blur, l.pr1, l.pr2, l.pr_up, l.pr_down, l.detail_coarse, l.detail_fine,
                             l.spare_level};
    // In the same order as the array above, since the loop pairs them by index. The comparison is
    // exact, so a default that is one float step off fails.
    const float laplaceWanted[] = {1.0f, 0.1f, 0.01f, 0.01f, 1.0f, 0.0f, 1.0f, 1.0f, 50.0f};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(laplace[i], laplaceWanted[i]) << i;
    EXPECT_EQ(l.spare_flag, 0);

    const FastVxlParams f;
    EXPECT_EQ(f.radius, 3.6f);
    EXPECT_EQ(f.amount, 0.75f);
    EXPECT_EQ(f.shadows, 0.035f);
    EXPECT_EQ(f.highlights, 0.028f);

    const ShadowOptions s;
    EXPECT_EQ(s.radius, 30);
    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        EXPECT_EQ(s.amounts[c].nShadowAmount, 0);
        EXPECT_EQ(s.amounts[c].nLightAmount, 0);
        EXPECT_EQ(s.basket[c], 0);
    }
    // allZero() differs from a default-constructed record in its radius, 0 against 30. Later tests
    // use it as a start value to see whether a parser really wrote the radius.
    EXPECT_EQ(ShadowOptions::allZero().radius, 0);
}

TEST(ModeRecords, NewRecordsHaveNoUndefinedBytes) {
    // The records are copied byte for byte into the host's block: padding too.
    unsigned char laplace[sizeof(LaplaceParams)];
    const LaplaceParams l;
    // Copying to raw bytes makes the padding visible, which operator== on the fields cannot do.
    std::memcpy(laplace, &l, sizeof l);
    // num_discr and the nine floats take 40 bytes and spare_flag is one more, so bytes 41 to 43
    // are padding up to the next multiple of four.
    EXPECT_EQ(laplace[41], 0);
    EXPECT_EQ(laplace[42], 0);
    EXPECT_EQ(laplace[43], 0);
    unsigned char tone[sizeof(ShadowOptions)];
    const ShadowOptions s;
    std::memcpy(tone, &s, sizeof s);
    // Seven pairs of 32-bit amounts fill bytes 0 to 55 and the seven colour sets 56 to 62. Byte 63
    // is then the gap that aligns the 32-bit radius at 64. A change of the field order or of
    // kColors moves this gap and the index with it.
    EXPECT_EQ(tone[63], 0);
}

TEST(ModeRecords, EqualityComparesEveryField) {
    EXPECT_EQ(LaplaceParams(), LaplaceParams());
    // Pointers to members let one loop change a single field at a time. A new float in
    // LaplaceParams has to be added here, or its comparison goes untested.
    float LaplaceParams::*const floats[] = {&LaplaceParams::s,           &LaplaceParams::sigma_blur,
                                            &LaplaceParams::pr1,         &LaplaceParams::pr2,
                                            &LaplaceParams::pr_up,       &LaplaceParams::pr_down,
                                            &LaplaceParams::detail_coarse, &LaplaceParams::detail_fine,
                                            &LaplaceParams::spare_level};
    for (float LaplaceParams::*field : floats) {
        LaplaceParams changed;
        // The smallest possible step upwards, as all defaults lie below 100. Laplace records
        // therefore compare exactly, unlike the prepress records further down, and the spare
        // fields count as well.
        changed.*field = std::nextafter(changed.*field, 100.0f);
        EXPECT_NE(changed, LaplaceParams());
    }
    LaplaceParams levels;
    levels.num_discr = 12;
    EXPECT_NE(levels, LaplaceParams());
    LaplaceParams flag;
    flag.spare_flag = 1;
    EXPECT_NE(flag, LaplaceParams());

    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        // One record per kind of value, each changed at the same colour, so that a comparison
        // which skips one array or one colour index is noticed.
        ShadowOptions a, b, k;
        a.amounts[c].nShadowAmount = 1;
        b.amounts[c].nLightAmount = -1;
        k.basket[c] = 2;
        EXPECT_NE(a, ShadowOptions()) << c;
        EXPECT_NE(b, ShadowOptions()) << c;
        EXPECT_NE(k, ShadowOptions()) << c;
    }
    EXPECT_NE(ShadowOptions::allZero(), ShadowOptions());
    EXPECT_EQ(ShadowOptions::allZero(), ShadowOptions::allZero());

    // Prepress records are equal within 1e-5 per value.
    float FastVxlParams::*const fast[] = {&FastVxlParams::radius, &FastVxlParams::amount, &FastVxlParams::shadows,
                                          &FastVxlParams::highlights};
    for (float FastVxlParams::*field : fast) {
        FastVxlParams near, far;
        // The two offsets lie clearly on either side of the 1e-5 limit. Float rounding near the
        // largest default, 3.6, is about 2e-7 and cannot push either of them across it.
        near.*field += 0.5e-5f;
        far.*field += 3e-5f;
        EXPECT_EQ(near, FastVxlParams());
        EXPECT_NE(far, FastVxlParams());
    }
}

// ---- option values -----------------------------------------------------------------

TEST(OptionValues, KnownValues) {
    using namespace OptionCodes;
    struct Case {
        std::uint32_t code;
        std::int32_t option;
        float value;
    };
    // The rows fix both step and offset of a scale. Saturation maps -50 to 0.5 and 0 to 1.0, so it
    // has 0.01 per step and an offset of 1; radius has 0.3 per step, amount 0.03, dark and light
    // 0.0014, lightness 0.0075.
    const Case cases[] = {
        {kSaturation, -50, 0.5f}, {kSaturation, 0, 1.0f},   {kThreshold, 15, 1.5f},  {kThreshold, 1, 0.1f},
        {kRadius, 4, 1.2f},       {kAmount, 19, 0.57f},     {kDark, 42, 0.0588f},    {kLight, -3, -0.0042f},
        {kRadius, 12, 3.6f},      {kAmount, 25, 0.75f},     {kContrast, 10, 1.0f},   {kLevelOfDetails, 10, 1.0f},
        {kShadows, 1, 0.01f},     {kHighlights, 1, 0.01f},  {kLightness, 0, 0.0f},   {kLightness, 20, 0.15f},
    };
    for (const Case& c : cases) {
        const float v = optionToValue(c.code, c.option);
        EXPECT_NEAR(v, c.value, 1e-6f) << std::hex << c.code << std::dec << " " << c.option;
        // The way back starts from the computed float, not from the table's literal, and must hit
        // the integer exactly: rounding has to absorb the float error of the way out.
        EXPECT_EQ(valueToOption(c.code, v), c.option) << std::hex << c.code << std::dec << " " << c.option;
    }
    // The mode-2 defaults are the values their default options give.
    const FastVxlParams f;
    // The steps give 3.6 / 0.3 = 12, 0.75 / 0.03 = 25, 0.035 / 0.0014 = 25 and 0.028 / 0.0014 =
    // 20.
    EXPECT_EQ(valueToOption(kRadius, f.radius), 12);
    EXPECT_EQ(valueToOption(kAmount, f.amount), 25);
    EXPECT_EQ(valueToOption(kDark, f.shadows), 25);
    EXPECT_EQ(valueToOption(kLight, f.highlights), 20);
}

// Walks every option of every scaled code, ends included, to show that no two neighbouring options
// fall together after the trip through float. The ASSERT ends the whole test at the first
// mismatch, which keeps the output short.
TEST(OptionValues, EveryIntegerOfEachRangeComesBack) {
    for (std::uint32_t code : {OptionCodes::kRadius, OptionCodes::kAmount, OptionCodes::kDark, OptionCodes::kLight,
                               OptionCodes::kSaturation, OptionCodes::kThreshold, OptionCodes::kContrast,
                               OptionCodes::kLevelOfDetails, OptionCodes::kShadows, OptionCodes::kHighlights,
                               OptionCodes::kLightness}) {
        const OptionScale* s = findOptionScale(code);
        ASSERT_NE(s, nullptr);
        for (std::int32_t v = s->minimum; v <= s->maximum; ++v)
            ASSERT_EQ(valueToOption(code, optionToValue(code, v)), v) << std::hex << code << std::dec << " " << v;
    }
    // These two codes have no linear scale. findOptionScale reports that with a null pointer, so
    // its callers have to check the result.
    EXPECT_EQ(findOptionScale(OptionCodes::kDiscretization), nullptr);
    EXPECT_EQ(findOptionScale(OptionCodes::kCorrectionOptions), nullptr);
}

TEST(OptionValues, ClampingAndRounding) {
    EXPECT_EQ(clampOption(OptionCodes::kRadius, 0), 1);
    EXPECT_EQ(clampOption(OptionCodes::kRadius, 250), 100);
    EXPECT_EQ(clampOption(OptionCodes::kSaturation, -80), -50);
    EXPECT_EQ(clampOption(OptionCodes::kDark, -51), -50);
    // A code without a scale has no range to clamp to, and the option passes through unchanged.
    EXPECT_EQ(clampOption(OptionCodes::kDiscretization, 12345), 12345);

    // Halves go away from zero on both sides; rounding to even would give 2 and -2 here.
    EXPECT_EQ(roundHalfAway(2.5f), 3);
    EXPECT_EQ(roundHalfAway(-2.5f), -3);
    EXPECT_EQ(roundHalfAway(2.4999998f), 2);
    EXPECT_EQ(roundHalfAway(-0.4f), 0);
    // NaN and values beyond 32 bits need a defined answer of their own, because in C++ converting
    // such a float straight to an integer is undefined. NaN gives 0 and the rest stops at the
    // nearest integer limit.
    EXPECT_EQ(roundHalfAway(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(roundHalfAway(1e30f), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundHalfAway(-1e30f), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(roundHalfAway(std::numeric_limits<float>::infinity()), std::numeric_limits<std::int32_t>::max());
    // Unclamped extremes stay defined.
    EXPECT_TRUE(std::isfinite(optionToValue(OptionCodes::kSaturation, std::numeric_limits<std::int32_t>::max())));
    // The value only has to be finite here; its size is not checked. Adding an offset to an option
    // at the integer limits has no room in 32 bits, so the arithmetic has to be done in a wider
    // type or in float.
    EXPECT_TRUE(std::isfinite(optionToValue(OptionCodes::kThreshold, std::numeric_limits<std::int32_t>::min())));
}

// A record value beyond its option's range gives the range's end, NaN the
// control's default, whatever the offset the code adds after rounding; the
// defaults are the options of the records' own defaults.
TEST(OptionValues, RecordValuesSaturateIntoTheOptionRange) {
    using namespace OptionCodes;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const LaplaceParams l;
    const FastVxlParams f;
    struct Code {
        std::uint32_t code;
        float recordDefault;
    };
    // Ties each code to the record field it feeds, so the loop can also check that the scale's
    // default option and the record's default agree. Changing one of the two without the other
    // fails below.
    for (const Code& c : {Code{kRadius, f.radius}, Code{kAmount, f.amount}, Code{kDark, f.shadows},
                          Code{kLight, f.highlights}, Code{kSaturation, l.s}, Code{kThreshold, l.sigma_blur},
                          Code{kContrast, l.detail_coarse}, Code{kLevelOfDetails, l.detail_fine}, Code{kShadows, l.pr1},
                          Code{kHighlights, l.pr2}, Code{kLightness, l.pr_down}}) {
        const OptionScale* s = findOptionScale(c.code);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(testing::Message() << std::hex << c.code);
        EXPECT_EQ(valueToOption(c.code, c.recordDefault), s->defaultOption);
        // valueToOption sends NaN to the control's default, whereas roundHalfAway alone gives 0.
        // For radius that is 12, and 0 would not even be in its range.
        EXPECT_EQ(valueToOption(c.code, std::numeric_limits<float>::quiet_NaN()), s->defaultOption);
        // 3e7 is finite but, at 0.0014 per step, stands for about 2.1e10 steps, more than 32 bits
        // hold. The last value is just one step too far: radius option 101 is 30.3 and has to come
        // back as 100.
        for (float high : {kInf, kMax, 3e7f, optionToValue(c.code, s->maximum + 1)})
            EXPECT_EQ(valueToOption(c.code, high), s->maximum) << high;
        // The mirror case at the low end: radius option 0 gives 0.0 and has to come back as 1.
        for (float low : {-kInf, -kMax, -3e7f, optionToValue(c.code, s->minimum - 1)})
            EXPECT_EQ(valueToOption(c.code, low), s->minimum) << low;
    }
}

// ---- tone option string -------------------------------------------------------------

TEST(ToneOptionString, DefaultRecordAndBack) {
    EXPECT_EQ(ShadowCodec::optionsString(ShadowOptions()), QString::fromLatin1(kDefaultTone));
    // Starts from a record with radius 0, so the comparison with the default record proves that
    // the parser wrote the 30.
    ShadowOptions o = ShadowOptions::allZero();
    // A successful parse has to clear an error text left over from an earlier call, as the last
    // check of this test shows.
    QString error = QStringLiteral("stale");
    EXPECT_TRUE(ShadowCodec::parseOptionsString(o, QString::fromLatin1(kDefaultTone), &error));
    EXPECT_EQ(o, ShadowOptions());
    EXPECT_TRUE(error.isEmpty());
}

TEST(ToneOptionString, ExtremeRecordsRoundTrip) {
    const std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    // The second record puts both integer limits into the amounts and colour sets beyond 2 into
    // the basket: the text carries them unchanged, with no clamping on the way out or back. The
    // third relies on an empty list leaving all colours at their defaults.
    const ShadowOptions records[] = {
        toneRecord(1, {{-5, -100, 255}, {100, 0, 1}, {0, 0, 2}, {7, 8, 255}, {-1, -1, 0}, {60, 40, 1}, {3, 3, 2}}),
        toneRecord(lo, {{lo, hi, 255}, {hi, lo, 254}, {0, 0, 0}, {1, 2, 3}, {lo, lo, 128}, {hi, hi, 127}, {-9, 9, 9}}),
        toneRecord(hi, {}),
        ShadowOptions::allZero(),
    };
    for (const ShadowOptions& r : records) {
        const QString text = ShadowCodec::optionsString(r);
        ShadowOptions back;
        QString error;
        EXPECT_TRUE(ShadowCodec::parseOptionsString(back, text, &error)) << text.toStdString() << ": "
                                                                     << error.toStdString();
        EXPECT_EQ(back, r) << text.toStdString();
    }
    // A round trip alone would also pass if writer and reader swapped the same two fields. The
    // literal text pins the order radius, then shadow/light/set for each colour.
    EXPECT_EQ(ShadowCodec::optionsString(records[0]), QStringLiteral("1;-5/-100/255;100/0/1;0/0/2;7/8/255;-1/-1/0;60/40/1;3/3/2"));
}

// Parsing fails softly: the return value and the error text report the problem, while the record
// is still filled in a defined way that depends on where the text went wrong.
TEST(ToneOptionString, MalformedTextKeepsTheReadValuesAndFails) {
    struct Case {
        const char* text;
        ShadowOptions wanted;
        const char* errorPart;
    };
    // A wrong number of parts gives the whole default record, even if the radius was readable; a
    // trailing ';' counts as an empty ninth part. An unreadable radius gives the all-zero record.
    // A bad field zeroes itself and the rest of its colour, so 10/x/1 becomes 10, 0, 0, but the
    // next colours are still read. A colour set outside 0 to 255 is reported and keeps its low
    // eight bits: 258 becomes 2, -1 becomes 255. Readable but non-standard spellings such as +25
    // or 07 keep their value and still fail.
    const Case cases[] = {
        {"30;0/0/0;0/0/0", ShadowOptions(), "expected 8 parts separated by ';', found 3"},
        {"30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", ShadowOptions(), "found 9"},
        {"", ShadowOptions(), "found 1"},
        {"25;1/2/3;1/2/3;1/2/3;1/2/3;1/2/3;1/2/3;1/2/3;", ShadowOptions(), "found 9"},
        {"x;5/5/1;5/5/1;5/5/1;5/5/1;5/5/1;5/5/1;5/5/1", ShadowOptions::allZero(),
         "radius: expected an integer, found 'x'"},
        {"25;10/x/1;20/30/2;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
         toneRecord(25, {{10, 0, 0}, {20, 30, 2}}), "colour 0 field 1: expected an integer, found 'x'"},
        {"25;1/2/258;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{1, 2, 2}}),
         "colour 0: expected a colour set 0 to 255, found 258"},
        {"25;1/2/-1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{1, 2, 255}}), "found -1"},
        {"25;;4/5/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{0, 0, 0}, {4, 5, 1}}),
         "colour 0: expected 3 fields separated by '/', found 1"},
        {"25;7;4/5/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{7, 0, 0}, {4, 5, 1}}), "found 1"},
        {"25;7/8/1/9;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{7, 8, 1}}), "found 4"},
        {"+25;7/8/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{7, 8, 1}}),
         "radius: expected '25', found '+25'"},
        {"25;07/8/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0", toneRecord(25, {{7, 8, 1}}),
         "colour 0 field 0: expected '7', found '07'"},
        {"25;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;1/2/y", toneRecord(25, {{}, {}, {}, {}, {}, {}, {1, 2, 0}}),
         "colour 6 field 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No expected record contains 99 or 9, so anything the parser leaves unwritten shows up in
        // the comparison.
        ShadowOptions o = toneRecord(99, {{9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}, {9, 9, 9}});
        QString error;
        EXPECT_FALSE(ShadowCodec::parseOptionsString(o, QString::fromLatin1(c.text), &error));
        EXPECT_EQ(o, c.wanted) << ShadowCodec::optionsString(o).toStdString();
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorPart))) << error.toStdString();
        // The error text is optional.
        ShadowOptions again;
        // The second call starts from a default record instead of the nines and passes no error
        // pointer; the result has to be the same, so it depends on the text alone.
        EXPECT_FALSE(ShadowCodec::parseOptionsString(again, QString::fromLatin1(c.text)));
        EXPECT_EQ(again, c.wanted);
    }
}

TEST(ToneOptionString, FromPreset) {
    Zelvo::XmlTools::OptionSet preset(QStringLiteral("p"), QStringLiteral("1.1"));
    ShadowOptions o = ShadowOptions::allZero();
    // A false return does not mean the record is untouched: the empty text counts as one part,
    // which gives the default record, and the radius goes from 0 to 30.
    EXPECT_FALSE(ShadowCodec::optionsFromPreset(preset, o));  // no "sHOp": the empty text
    EXPECT_EQ(o, ShadowOptions());
    preset.setStringValue(OptionCodes::kCorrectionOptions, QStringLiteral("12;1/2/1;3/4/2;0/0/0;0/0/0;0/0/0;0/0/0;5/6/0"));
    EXPECT_TRUE(ShadowCodec::optionsFromPreset(preset, o));
    EXPECT_EQ(o, toneRecord(12, {{1, 2, 1}, {3, 4, 2}, {}, {}, {}, {}, {5, 6, 0}}));
}

// ---- prepress option string ------------------------------------------------------------

TEST(PrepressOptionString, DefaultRecordInEveryLocale) {
    // A default-constructed QLocale holds the current default, kept here because setDefault
    // changes it for the whole process and would reach the tests that run later.
    const QLocale saved;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::French, QLocale::France)}) {
        // German and French write a decimal comma. The option string has to keep its point in both
        // directions, or a text saved under one locale could not be read under another.
        QLocale::setDefault(locale);
        EXPECT_EQ(FastVexlorCodec::optionsString(FastVxlParams()), QStringLiteral("3.6;0.75;0.035;0.028"))
            << locale.name().toStdString();
        // Ones in all fields, so that a field the parser skips cannot pass as the expected value.
        FastVxlParams r{1, 1, 1, 1};
        EXPECT_TRUE(FastVexlorCodec::parseOptionsString(r, QStringLiteral("3.6;0.75;0.035;0.028")));
        // Fields are compared one by one because operator== of this record would let differences
        // up to 1e-5 through.
        EXPECT_EQ(r.radius, 3.6f);
        EXPECT_EQ(r.amount, 0.75f);
        EXPECT_EQ(r.shadows, 0.035f);
        EXPECT_EQ(r.highlights, 0.028f);
    }
    // Reached even after a failure above, since the loop uses EXPECT and not ASSERT.
    QLocale::setDefault(saved);
}

TEST(PrepressOptionString, MalformedText) {
    struct Case {
        const char* text;
        FastVxlParams wanted;
        const char* errorPart;
    };
    // A wrong part count gives the default record, as for the tone text. A bad part, however,
    // becomes 0 and the others are still read, the first part included: 1,5;2;3;4 gives 0, 2, 3,
    // 4. The text 3.60 is read as 3.6 but fails because writing the value again gives a different
    // spelling.
    const Case cases[] = {
        {"1;;3;4", {1, 0, 3, 4}, "part 1: expected a number, found ''"},
        {"1;2;3", FastVxlParams(), "expected 4 parts separated by ';', found 3"},
        {"1;2;3;4;5", FastVxlParams(), "found 5"},
        {"", FastVxlParams(), "found 1"},
        {"1;2;x;4", {1, 2, 0, 4}, "part 2: expected a number, found 'x'"},
        {"1,5;2;3;4", {0, 2, 3, 4}, "part 0: expected a number, found '1,5'"},
        {"3.60;2;3;4", {3.6f, 2, 3, 4}, "part 0: expected '3.6', found '3.60'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FastVxlParams r{9, 9, 9, 9};
        QString error;
        EXPECT_FALSE(FastVexlorCodec::parseOptionsString(r, QString::fromLatin1(c.text), &error));
        EXPECT_EQ(r.radius, c.wanted.radius);
        EXPECT_EQ(r.amount, c.wanted.amount);
        EXPECT_EQ(r.shadows, c.wanted.shadows);
        EXPECT_EQ(r.highlights, c.wanted.highlights);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorPart))) << error.toStdString();
    }
}

TEST(PrepressOptionString, RandomInRangeRecordsRoundTrip) {
    // A fixed seed gives the same generator sequence on each run, so a failing record can be
    // reproduced.
    std::mt19937 rng(17);
    // The spans of the controls in record units: radius options 1 to 100 at 0.3, amount 0 to 100
    // at 0.03, and dark and light -50 to 100 at 0.0014.
    std::uniform_real_distribution<float> radius(0.3f, 30.0f), amount(0.0f, 3.0f), tone(-0.07f, 0.14f);
    for (int i = 0; i < 2000; ++i) {
        // Values inside braces are evaluated from left to right, which fixes which draw goes to
        // which field.
        const FastVxlParams r{radius(rng), amount(rng), tone(rng), tone(rng)};
        const QString text = FastVexlorCodec::optionsString(r);
        FastVxlParams back;
        QString error;
        ASSERT_TRUE(FastVexlorCodec::parseOptionsString(back, text, &error)) << text.toStdString() << error.toStdString();
        const float in[] = {r.radius, r.amount, r.shadows, r.highlights};
        const float out[] = {back.radius, back.amount, back.shadows, back.highlights};
        // The limit is relative, unlike the fixed 1e-5 of operator==, which would say little about
        // a shadow value of 0.0001. Six significant digits are enough to meet it, as they are off
        // by at most 5e-6 of the value.
        for (int k = 0; k < 4; ++k)
            ASSERT_LE(std::fabs(out[k] - in[k]), 1e-5f * std::fabs(in[k])) << text.toStdString();
    }
}
