// The normalised copies the cores work on, and records read from option sets.

#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"

#include "app/OptionSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

using namespace Zelvo::Document::Filters;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares raw memory instead of using operator==. A NaN with the same bits counts as equal,
// padding takes part, and the 1e-5 tolerance of the prepress records does not apply. It fits plain
// records that can be copied as bytes.
template <class R>
bool sameBytes(const R& a, const R& b) {
    return std::memcmp(&a, &b, sizeof(R)) == 0;
}

} // namespace

TEST(RecordNormalise, LaplaceOutsideValuesComeBack) {
    // set puts one field out of range or at a limit; expected looks at that field after
    // normalising. set is run twice per case, so it must write a fixed value and not depend on
    // what the field held.
    struct Case {
        const char* name;
        std::function<void(LaplaceParams&)> set;
        std::function<bool(const LaplaceParams&)> expected;
    };
    // num_discr is not clamped: outside 2 to 64 it falls back to 13, so 65 gives 13 and not 64.
    // The floats do clamp, to the values of their end options, and only NaN takes the default:
    // sigma goes to 1.5 (option 15 at 0.1), pr_down to 0.15 (option 20 at 0.0075). Sigma 0 gives
    // 0.1 as the low end, which is also its default.
    const std::vector<Case> cases = {
        {"N 0", [](LaplaceParams& p) { p.num_discr = 0; }, [](const LaplaceParams& p) { return p.num_discr == 13; }},
        {"N 1", [](LaplaceParams& p) { p.num_discr = 1; }, [](const LaplaceParams& p) { return p.num_discr == 13; }},
        {"N 10^6", [](LaplaceParams& p) { p.num_discr = 1000000; },
         [](const LaplaceParams& p) { return p.num_discr == 13; }},
        {"N 2", [](LaplaceParams& p) { p.num_discr = 2; }, [](const LaplaceParams& p) { return p.num_discr == 2; }},
        {"N 64", [](LaplaceParams& p) { p.num_discr = 64; }, [](const LaplaceParams& p) { return p.num_discr == 64; }},
        {"N 65", [](LaplaceParams& p) { p.num_discr = 65; }, [](const LaplaceParams& p) { return p.num_discr == 13; }},
        {"sigma NaN", [](LaplaceParams& p) { p.sigma_blur = kNaN; },
         [](const LaplaceParams& p) { return p.sigma_blur == 0.1f; }},
        {"sigma 0", [](LaplaceParams& p) { p.sigma_blur = 0.0f; },
         [](const LaplaceParams& p) { return p.sigma_blur == 0.1f; }},
        {"sigma inf", [](LaplaceParams& p) { p.sigma_blur = kInf; },
         [](const LaplaceParams& p) { return std::fabs(p.sigma_blur - 1.5f) < 1e-6f; }},
        {"s -inf", [](LaplaceParams& p) { p.s = -kInf; }, [](const LaplaceParams& p) { return p.s == 0.5f; }},
        {"s NaN", [](LaplaceParams& p) { p.s = kNaN; }, [](const LaplaceParams& p) { return p.s == 1.0f; }},
        {"pr1 1e9", [](LaplaceParams& p) { p.pr1 = 1e9f; }, [](const LaplaceParams& p) { return p.pr1 == 0.5f; }},
        {"pr2 -1", [](LaplaceParams& p) { p.pr2 = -1.0f; }, [](const LaplaceParams& p) { return p.pr2 == 0.0f; }},
        {"pr_down 7", [](LaplaceParams& p) { p.pr_down = 7.0f; },
         [](const LaplaceParams& p) { return std::fabs(p.pr_down - 0.15f) < 1e-6f; }},
        {"coarse NaN", [](LaplaceParams& p) { p.detail_coarse = kNaN; },
         [](const LaplaceParams& p) { return p.detail_coarse == 1.0f; }},
        {"fine 1e30", [](LaplaceParams& p) { p.detail_fine = 1e30f; },
         [](const LaplaceParams& p) { return p.detail_fine == 5.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaplaceParams p;
        c.set(p);
        const LaplaceParams n = normalised(p);
        EXPECT_TRUE(c.expected(n));
        // Nothing else moves.
        LaplaceParams rest = n;
        // Writing the same outside value into the normalised copy undoes the one permitted change.
        // For sigma NaN the copy holds 0.1 and gets its NaN back; if the bytes then differ from
        // the input, normalising touched another field. The byte comparison is needed here because
        // NaN never equals itself.
        c.set(rest);
        EXPECT_TRUE(sameBytes(rest, p));
    }
}

TEST(RecordNormalise, PrepressAndToneOutsideValuesComeBack) {
    FastVxlParams f;
    // All four fields are wrong at once, to show that each is handled on its own: three stop at a
    // range end, while the NaN amount takes its default of 0.75.
    f.radius = 1e9f;
    f.amount = kNaN;
    f.shadows = -1.0f;
    f.highlights = 1.0f;
    const FastVxlParams n = normalised(f);
    EXPECT_FLOAT_EQ(n.radius, 30.0f);
    EXPECT_EQ(n.amount, 0.75f);
    EXPECT_FLOAT_EQ(n.shadows, -0.07f);
    EXPECT_FLOAT_EQ(n.highlights, 0.14f);
    // The low end of the radius is option 1, that is 0.3, so a normalised radius is never zero.
    f.radius = 0.0f;
    EXPECT_FLOAT_EQ(normalised(f).radius, 0.3f);

    // The tone radius is clamped to 0 to 992. A negative one becomes 0, not the default of 30,
    // which differs from how num_discr is treated.
    struct Case {
        std::int32_t radius, expected;
    };
    for (const Case& c : {Case{-5, 0}, Case{5000, 992}, Case{0, 0}, Case{992, 992}, Case{30, 30},
                          Case{std::numeric_limits<std::int32_t>::min(), 0}}) {
        SCOPED_TRACE(c.radius);
        ShadowOptions o;
        o.amounts[3].nLightAmount = -7000;  // amounts are not limited
        // A colour set far above the usual small numbers has to pass unchanged too.
        o.basket[2] = 255;
        o.radius = c.radius;
        // Copied from the input after the amounts and the set were filled in, so the byte
        // comparison below allows a change in the radius alone.
        ShadowOptions expected = o;
        expected.radius = c.expected;
        EXPECT_TRUE(sameBytes(normalised(o), expected));
    }
}

// Whatever the panels can produce passes bit for bit.
TEST(RecordNormalise, InRangeRecordsPassBitForBit) {
    std::mt19937 rng(42);
    // Draws one integer option from the code's full range and converts it the way a control would.
    // The + 1 makes the maximum reachable: radius has 1 to 100, so the remainder runs from 0 to
    // 99. The code must have a scale, as the pointer is used unchecked.
    auto option = [&](std::uint32_t code) {
        const OptionScale* s = findOptionScale(code);
        return optionToValue(code, s->minimum + std::int32_t(rng() % std::uint32_t(s->maximum - s->minimum + 1)));
    };
    using namespace OptionCodes;
    // The range ends are the delicate values. The limits used by normalised() have to be the very
    // floats optionToValue gives for the end options; a limit one float step lower would alter a
    // valid maximum.
    for (int i = 0; i < 500; ++i) {
        LaplaceParams l;
        // The remainder runs from 0 to 62, which covers exactly the accepted 2 to 64.
        l.num_discr = 2 + std::int32_t(rng() % 63);
        l.s = option(kSaturation);
        l.sigma_blur = option(kThreshold);
        l.pr1 = option(kShadows);
        l.pr2 = option(kHighlights);
        l.pr_up = float(rng() % 100) - 50.0f;  // carried, not read
        l.pr_down = option(kLightness);
        l.detail_coarse = option(kContrast);
        l.detail_fine = option(kLevelOfDetails);
        // Even a NaN is kept in this field, so normalising must not treat all floats of the record
        // alike.
        l.spare_level = kNaN;
        l.spare_flag = std::uint8_t(rng());
        EXPECT_TRUE(sameBytes(normalised(l), l)) << i;

        FastVxlParams f{option(kRadius), option(kAmount), option(kDark), option(kLight)};
        EXPECT_TRUE(sameBytes(normalised(f), f)) << i;
    }
    // The defaults are written as literals in the records and do not come from optionToValue, so
    // they are checked separately.
    EXPECT_TRUE(sameBytes(normalised(LaplaceParams()), LaplaceParams()));
    EXPECT_TRUE(sameBytes(normalised(FastVxlParams()), FastVxlParams()));
    EXPECT_TRUE(sameBytes(normalised(ShadowOptions()), ShadowOptions()));
}

// A code absent from the set has to act like its default option, so an empty set and a
// default-constructed record describe the same settings.
TEST(RecordsFromOptionSets, EmptySetsGiveTheDefaultRecords) {
    const Zelvo::XmlTools::OptionSet empty(QStringLiteral("Default"), QStringLiteral("1.1"));
    const LaplaceParams l = laplaceParamsFromOptionSet(empty);
    const LaplaceParams d;
    EXPECT_EQ(l.num_discr, 13);
    // Values that pass through an option scale may differ from the literal in the last bits, hence
    // the comparison within a few float steps. Fields compared with EXPECT_EQ have to match
    // exactly.
    EXPECT_FLOAT_EQ(l.s, d.s);
    EXPECT_FLOAT_EQ(l.sigma_blur, d.sigma_blur);
    EXPECT_FLOAT_EQ(l.pr1, d.pr1);
    EXPECT_FLOAT_EQ(l.pr2, d.pr2);
    EXPECT_EQ(l.pr_up, 1.0f);
    EXPECT_EQ(l.pr_down, 0.0f);
    EXPECT_FLOAT_EQ(l.detail_coarse, 1.0f);
    EXPECT_FLOAT_EQ(l.detail_fine, 1.0f);
    EXPECT_EQ(l.spare_level, 50.0f);
    // This operator== accepts 1e-5 per value, while the one for the tone record below compares
    // integers.
    EXPECT_TRUE(fastVxlParamsFromOptionSet(empty) == FastVxlParams());
    EXPECT_TRUE(shadowOptionsFromOptionSet(empty) == ShadowOptions());
}

TEST(RecordsFromOptionSets, EachCodeFillsItsField) {
    using namespace OptionCodes;
    // Each option set here differs from its default, and codes that share a scale get different
    // numbers, such as 4 and 50 for shadows and highlights or 42 and -3 for dark and light. A
    // field that is left out or filled from the wrong code therefore gives a wrong value below.
    Zelvo::XmlTools::OptionSet set(QStringLiteral("Default"), QStringLiteral("1.1"));
    set.setIntValue(kSaturation, -50);
    set.setIntValue(kThreshold, 15);
    set.setIntValue(kShadows, 4);
    set.setIntValue(kHighlights, 50);
    set.setIntValue(kLightness, 20);
    set.setIntValue(kContrast, 0);
    set.setIntValue(kLevelOfDetails, 50);
    set.setIntValue(kRadius, 4);
    set.setIntValue(kAmount, 19);
    set.setIntValue(kDark, 42);
    set.setIntValue(kLight, -3);
    set.setStringValue(kCorrectionOptions, QStringLiteral("25;10/0/0;20/30/2;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0"));

    const LaplaceParams l = laplaceParamsFromOptionSet(set);
    EXPECT_FLOAT_EQ(l.s, 0.5f);
    EXPECT_FLOAT_EQ(l.sigma_blur, 1.5f);
    EXPECT_FLOAT_EQ(l.pr1, 0.04f);
    EXPECT_FLOAT_EQ(l.pr2, 0.5f);
    EXPECT_FLOAT_EQ(l.pr_down, 0.15f);
    // Contrast 0 has to arrive as 0.0; a reader that took a stored 0 for a missing entry would
    // return the default of 1.0.
    EXPECT_FLOAT_EQ(l.detail_coarse, 0.0f);
    EXPECT_FLOAT_EQ(l.detail_fine, 5.0f);

    const FastVxlParams f = fastVxlParamsFromOptionSet(set);
    EXPECT_FLOAT_EQ(f.radius, 1.2f);
    EXPECT_FLOAT_EQ(f.amount, 0.57f);
    EXPECT_FLOAT_EQ(f.shadows, 0.0588f);
    // Light accepts negative options: -3 times 0.0014 is -0.0042.
    EXPECT_FLOAT_EQ(f.highlights, -0.0042f);

    const ShadowOptions o = shadowOptionsFromOptionSet(set);
    EXPECT_EQ(o.radius, 25);
    // The checks pick one value of each kind, and from two different colours, so that mixed-up
    // fields or colour indexes show: 10 is the shadow amount of colour 0, 30 the light amount of
    // colour 1.
    EXPECT_EQ(o.amounts[0].nShadowAmount, 10);
    EXPECT_EQ(o.amounts[1].nLightAmount, 30);
    EXPECT_EQ(o.basket[1], 2);
}
