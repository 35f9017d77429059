// The parameter block: its bytes, and its scripting form in both directions.

#include "plugin/params/HostParams.h"

#include "app/ParamTree.h"
#include "filters/records/OptionValues.h"
#include "filters/records/RecordNormalise.h"
#include "filters/records/ShadowCodec.h"
#include "support/CriticalLog.h"

#include <QStringList>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <sstream>

using namespace Zelvo;
using namespace Zelvo::Document::Filters;
using boost::property_tree::ptree;
using ZelvoTest::CriticalLog;

namespace {

// Checks that a parameter block becomes a property tree of items and comes back with the same
// meaning. Trees are built by hand or by Glue::blockToTree, read by Glue::blockFromTree, and
// compared through itemsOf, which flattens each item into a record. The block's mode decides which
// items are written, while reading takes the items of other modes too, so the tests set the mode
// before they write. Numbers travel as whole steps of an option's scale, a radius of 3.6 as 12 for
// example, so much of the checking is about rounding and clamping. The bytes below are a freshly
// constructed block.
const unsigned char kDefaultBlock[136] = {
    0x0D, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0xCD, 0xCC, 0xCC, 0x3D, 0x0A, 0xD7, 0x23, 0x3C,
    0x0A, 0xD7, 0x23, 0x3C, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F,
    0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x48, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00,
    0x66, 0x66, 0x66, 0x40, 0x00, 0x00, 0x40, 0x3F, 0x29, 0x5C, 0x0F, 0x3D, 0x42, 0x60, 0xE5, 0x3C,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

// One item of a tree as written: its key and its four children in order.
struct Item {
    // The values are kept as the stored text and not parsed, so two spellings of one number would
    // count as different.
    std::string key, v, n, t, f;
    bool operator==(const Item& o) const {
        return key == o.key && v == o.v && n == o.n && t == o.t && f == o.f;
    }
};
// GoogleTest finds this operator because it stands in Item's own namespace, and prints the items
// of a failed comparison with it; otherwise the failure would show them as raw bytes.
std::ostream& operator<<(std::ostream& os, const Item& i) {
    return os << i.key << "{v=" << i.v << " n=" << i.n << " t=" << i.t << " f=" << i.f << "}";
}

// Flattens the tree in stored order, so that comparing two results also compares the order of the
// items. It uses EXPECT and not ASSERT because an ASSERT cannot return from a function that has a
// result.
std::vector<Item> itemsOf(const ptree& tree) {
    std::vector<Item> items;
    for (const auto& child : tree) {
        Item item{child.first, "", "", "", ""};
        std::vector<std::string> keys;
        // The child keys are gathered in order because the lookups by name below would not notice
        // swapped, extra or repeated children.
        for (const auto& field : child.second)
            keys.push_back(field.first);
        EXPECT_EQ(keys, (std::vector<std::string>{"v", "n", "t", "f"}));
        // The fallback "?" keeps a missing child from throwing, so the comparison goes on and the
        // printed item shows which child was absent.
        item.v = child.second.get<std::string>("v", "?");
        item.n = child.second.get<std::string>("n", "?");
        item.t = child.second.get<std::string>("t", "?");
        item.f = child.second.get<std::string>("f", "?");
        items.push_back(item);
    }
    return items;
}

// The texts expected in an item's t child. kLong spells the same number that putRaw passes as the
// type of its items.
const std::string kLong = "0x6C6F6E67";
const std::string kText = "0x54455854";

// The code goes through fourCCFromString and back, so the expected name has whatever form
// fourCCToString gives it. The form itself is therefore pinned separately, by a literal in
// EachModeWritesOnlyItsItems.
Item number(const char* code, int v) {
    return Item{"z", std::to_string(v), fourCCToString(fourCCFromString(code)), kLong,
                "0"};
}
Item text(const char* code, const std::string& v) {
    return Item{"z", v, fourCCToString(fourCCFromString(code)), kText, "0"};
}

// A tree item with a raw value text.
void putRaw(ptree& tree, const char* code, const std::string& value) {
    // The value is put as text, which lets a test store what putIntegerParam could not, such as
    // "abc" or a number too large for 32 bits.
    ptree v;
    v.put("v", value);
    putParam(tree, fourCCFromString(code), 0x6C6F6E67u, v);
}

} // namespace

// The size is asserted first, since memcmp over blocks of different size would read past the
// shorter one. The comparison covers every byte, so any padding or spare field has to be
// initialised too.
TEST(HostParams, DefaultBlockBytes) {
    const HostParams block;
    ASSERT_EQ(sizeof block, sizeof kDefaultBlock);
    EXPECT_EQ(std::memcmp(&block, kDefaultBlock, sizeof kDefaultBlock), 0);
}

// Expects the exact list for each mode, so an item of another mode, a missing one or a changed
// order all fail. The numbers are steps: the amount 0.75 is written as 25 because one step is
// 0.03, and the shadows 0.035 as 25 because one step is 0.0014.
TEST(HostParams, EachModeWritesOnlyItsItems) {
    HostParams block;
    ptree detail;
    Glue::blockToTree(block, detail);
    EXPECT_EQ(itemsOf(detail), (std::vector<Item>{text("sKPm", "VexlorFL"), number("sFSt", 0), number("sFBl", 1),
                                                  number("sFDc", 10), number("sFDf", 10), number("sFll", 1),
                                                  number("sFhl", 1), number("sFpd", 0)}));

    block.mode = FilterModePrepress;
    ptree prepress;
    Glue::blockToTree(block, prepress);
    EXPECT_EQ(itemsOf(prepress), (std::vector<Item>{text("sKPm", "FastVexlor"), number("sFvR", 12),
                                                    number("sFvC", 25), number("sFvD", 25), number("sFvL", 20)}));
    // A literal, because text() would follow any change of the conversion functions. The name is
    // the hexadecimal of the four characters, first one highest: s is 73, K is 4B, P is 50 and m
    // is 6D.
    EXPECT_EQ(prepress.front().second.get<std::string>("n"), "0x734B506D");

    block.mode = FilterModeToneCorrection;
    ptree tone;
    Glue::blockToTree(block, tone);
    // The tone options share one string: the radius, then for each colour a group of shadow
    // amount, light amount and basket.
    EXPECT_EQ(itemsOf(tone), (std::vector<Item>{text("sKPm", "Correction"),
                                                text("sHOp", "30;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0")}));

    // Items are appended to what the tree holds.
    Glue::blockToTree(block, tone);
    // Two items from the first call and two from the second; the writer neither clears the tree
    // nor replaces items of the same name.
    EXPECT_EQ(tone.size(), 4u);

    // Values that are no known mode leave the tree empty and log exactly one critical line each.
    // The log is made anew in each round, so the lines do not add up.
    for (std::int32_t mode : {0, 4, -1}) {
        CriticalLog log;
        block.mode = mode;
        ptree none;
        Glue::blockToTree(block, none);
        EXPECT_TRUE(none.empty()) << mode;
        EXPECT_EQ(log.lines().size(), 1);
    }
}

TEST(HostParams, PrepressDefaultsReadBack) {
    HostParams block;
    block.mode = FilterModePrepress;
    ptree tree;
    Glue::blockToTree(block, tree);
    // A new block starts in detail mode, so finding prepress afterwards shows that the mode text
    // was read.
    HostParams back;
    Glue::blockFromTree(back, tree);
    EXPECT_EQ(back.mode, FilterModePrepress);
    EXPECT_EQ(back.fastOptions.radius, 3.6f);
    EXPECT_EQ(back.fastOptions.amount, 0.75f);
    EXPECT_EQ(back.fastOptions.shadows, 0.035f);
    // The highlights return one float below 0.028f: the item holds only the whole number 20, and
    // 20 steps scaled back do not land on the same float. Writing has to round such a value back
    // to 20.
    EXPECT_EQ(back.fastOptions.highlights, std::nextafter(0.028f, 0.0f));
}

// Each case fills a tree, reads it into a block and checks the fields. Numbers are clamped to the
// option's range before they are scaled: a radius of 250 becomes 100 and then 30.0, a saturation
// of -80 becomes -50 and then 0.5, and a threshold of 0 becomes 1 and then 0.1.
TEST(HostParams, ReadingClampsAndConverts) {
    struct Case {
        const char* name;
        std::function<void(ptree&)> build;
        std::function<void(const HostParams&)> check;
    };
    const Case cases[] = {
        {"radius 0", [](ptree& t) { putIntegerParam(t, OptionCodes::kRadius, 0); },
         [](const HostParams& b) { EXPECT_EQ(b.fastOptions.radius, 0.3f); }},
        {"radius 250", [](ptree& t) { putIntegerParam(t, OptionCodes::kRadius, 250); },
         [](const HostParams& b) { EXPECT_EQ(b.fastOptions.radius, 30.0f); }},
        {"saturation -80", [](ptree& t) { putIntegerParam(t, OptionCodes::kSaturation, -80); },
         [](const HostParams& b) { EXPECT_EQ(b.laplace.s, 0.5f); }},
        {"threshold 0", [](ptree& t) { putIntegerParam(t, OptionCodes::kThreshold, 0); },
         [](const HostParams& b) { EXPECT_EQ(b.laplace.sigma_blur, 0.1f); }},
        {"threshold 1", [](ptree& t) { putIntegerParam(t, OptionCodes::kThreshold, 1); },
         [](const HostParams& b) { EXPECT_EQ(b.laplace.sigma_blur, 0.1f); }},
        {"dark -99", [](ptree& t) { putIntegerParam(t, OptionCodes::kDark, -99); },
         [](const HostParams& b) { EXPECT_FLOAT_EQ(b.fastOptions.shadows, -0.07f); }},
        {"every mode in one tree",
         [](ptree& t) {
             // Items of all three modes are read, whatever the block's mode is. With no mode text
             // in the tree the mode stays at detail.
             putIntegerParam(t, OptionCodes::kContrast, 20);
             putIntegerParam(t, OptionCodes::kAmount, 50);
             putStringParam(t, OptionCodes::kCorrectionOptions, "12;1/2/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
         },
         [](const HostParams& b) {
             EXPECT_EQ(b.laplace.detail_coarse, 2.0f);
             EXPECT_EQ(b.fastOptions.amount, 1.5f);
             EXPECT_EQ(b.shadowOptions.radius, 12);
             EXPECT_EQ(b.shadowOptions.amounts[0].nLightAmount, 2);
             EXPECT_EQ(b.mode, FilterModeDetail);
         }},
        {"mode in other letter case", [](ptree& t) { putStringParam(t, optionCode("sKPm"), "fastvexlor"); },
         [](const HostParams& b) { EXPECT_EQ(b.mode, FilterModeDetail); }},
        {"mode texts",
         [](ptree& t) {
             // Two mode texts in one tree follow the same rule as repeated numbers: the later one
             // decides.
             putStringParam(t, optionCode("sKPm"), "Correction");
             putStringParam(t, optionCode("sKPm"), "FastVexlor");
         },
         [](const HostParams& b) { EXPECT_EQ(b.mode, FilterModePrepress); }},
        {"later item wins",
         [](ptree& t) {
             // 50 would give 15.0; the expected 6.0 is 20 steps of 0.3.
             putIntegerParam(t, OptionCodes::kRadius, 50);
             putIntegerParam(t, OptionCodes::kRadius, 20);
         },
         [](const HostParams& b) { EXPECT_EQ(b.fastOptions.radius, 6.0f); }},
        {"unknown ids skipped",
         [](ptree& t) {
             putIntegerParam(t, optionCode("sFDs"), 3);
             putIntegerParam(t, optionCode("zzzz"), 3);
         },
         [](const HostParams& b) { EXPECT_EQ(std::memcmp(&b, kDefaultBlock, 136), 0); }},
        {"tone string of three parts",
         [](ptree& t) { putStringParam(t, OptionCodes::kCorrectionOptions, "25;1/1/1;2/2/2"); },
         [](const HostParams& b) { EXPECT_EQ(b.shadowOptions, ShadowOptions()); }},
        {"tone string with a bad field",
         [](ptree& t) {
             // The x spoils only its own group. The 10 before it is kept, the x and the 1 after it
             // leave zeros, and the next group is read in full. A string with too few groups, as
             // in the case above, leaves the default options instead.
             putStringParam(t, OptionCodes::kCorrectionOptions, "25;10/x/1;20/30/2;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0");
         },
         [](const HostParams& b) {
             EXPECT_EQ(b.shadowOptions.radius, 25);
             EXPECT_EQ(b.shadowOptions.amounts[0].nShadowAmount, 10);
             EXPECT_EQ(b.shadowOptions.amounts[0].nLightAmount, 0);
             EXPECT_EQ(b.shadowOptions.basket[0], 0);
             EXPECT_EQ(b.shadowOptions.amounts[1].nShadowAmount, 20);
             EXPECT_EQ(b.shadowOptions.amounts[1].nLightAmount, 30);
             EXPECT_EQ(b.shadowOptions.basket[1], 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ptree tree;
        c.build(tree);
        HostParams block;
        // The 77 makes a reset visible: the case with three parts expects default options, which a
        // reader that merely ignored the string would not deliver.
        block.shadowOptions.amounts[3].nShadowAmount = 77;  // reset by any tone string
        // This case compares the whole block with the default bytes and has no tone string that
        // would clear the 77, so the options are put back by hand.
        if (std::string(c.name) == "unknown ids skipped")
            block.shadowOptions = ShadowOptions();
        Glue::blockFromTree(block, tree);
        c.check(block);
    }
}

// Four items cannot be read: a value that is no number, one without a name, one without a value,
// and one beyond 32 bits. Good items stand between and after them, so the test also shows that
// reading continues past each failure.
TEST(HostParams, BadItemsAreLoggedAndSkipped) {
    ptree tree;
    putRaw(tree, "sFvR", "abc");
    putIntegerParam(tree, OptionCodes::kAmount, 10);
    ptree noName;
    noName.put("v", "5");
    tree.push_back(ptree::value_type("z", noName));
    ptree noValue;
    noValue.put("n", fourCCToString(OptionCodes::kDark));
    tree.push_back(ptree::value_type("z", noValue));
    // kLight names the same option, so the readable 50 further down has to reach the highlights
    // although this item was dropped.
    putRaw(tree, "sFvL", "99999999999");
    putIntegerParam(tree, OptionCodes::kLight, 50);
    // Any key is an item.
    ptree other;
    other.put("v", "40");
    // The name is given as the plain four letters, not in the hexadecimal form blockToTree writes;
    // both forms are understood.
    other.put("n", "sFvD");
    tree.push_back(ptree::value_type("anything", other));

    // Opened once the tree is complete, so the four lines expected below come from the reading.
    CriticalLog log;
    HostParams block;
    Glue::blockFromTree(block, tree);
    // Still the default, since the only radius item was "abc".
    EXPECT_EQ(block.fastOptions.radius, 3.6f);
    EXPECT_EQ(block.fastOptions.amount, 0.3f);
    EXPECT_EQ(block.fastOptions.highlights, 0.07f);
    EXPECT_FLOAT_EQ(block.fastOptions.shadows, 0.056f);
    ASSERT_EQ(log.lines().size(), 4);
    for (const QString& line : log.lines())
        EXPECT_TRUE(line.startsWith(QStringLiteral("lib.adobeplugin:ptree_error caught, "))) << line.toStdString();
}

// Takes every whole number of every option's range into a block and out again through the INFO
// text. The float in between need not be exact: a highlights value of 20 is held just below 0.028,
// where cutting off instead of rounding could write 19.
TEST(HostParams, EveryOptionValueRoundTripsThroughTheInfoText) {
    struct ModeItems {
        std::int32_t mode;
        std::vector<std::uint32_t> codes;
    };
    const ModeItems modes[] = {
        {FilterModeDetail,
         {OptionCodes::kSaturation, OptionCodes::kThreshold, OptionCodes::kContrast, OptionCodes::kLevelOfDetails,
          OptionCodes::kShadows, OptionCodes::kHighlights, OptionCodes::kLightness}},
        {FilterModePrepress, {OptionCodes::kRadius, OptionCodes::kAmount, OptionCodes::kDark, OptionCodes::kLight}},
    };
    for (const ModeItems& m : modes) {
        for (std::uint32_t code : m.codes) {
            const OptionScale* scale = findOptionScale(code);
            ASSERT_NE(scale, nullptr);
            for (std::int32_t v = scale->minimum; v <= scale->maximum; ++v) {
                ptree in;
                putIntegerParam(in, code, v);
                HostParams block;
                // Only items of the block's mode are written, so without this the prepress options
                // would not appear in the output.
                block.mode = m.mode;
                Glue::blockFromTree(block, in);

                ptree out;
                Glue::blockToTree(block, out);
                std::ostringstream info;
                boost::property_tree::write_info(info, out);
                std::istringstream back(info.str());
                ptree read;
                boost::property_tree::read_info(back, read);
                bool found = false;
                for (const auto& child : read) {
                    if (fourCCFromString(child.second.get<std::string>("n")) == code) {
                        EXPECT_EQ(child.second.get<int>("v"), v) << std::hex << code << std::dec;
                        found = true;
                    }
                }
                // Without this check a missing item would pass, because the comparison inside the
                // loop would simply not run.
                ASSERT_TRUE(found);
            }
        }
    }

    HostParams tone;
    tone.mode = FilterModeToneCorrection;
    // Each colour and field gets a value of its own, so swapped colours or fields show up. Colour
    // 2, for example, holds -2000, 26 and 253.
    for (int c = 0; c < ShadowOptions::kColors; ++c) {
        tone.shadowOptions.amounts[c].nShadowAmount = -c * 1000;
        tone.shadowOptions.amounts[c].nLightAmount = c * 13;
        tone.shadowOptions.basket[c] = std::uint8_t(255 - c);
    }
    // Comes back as 992, so the radius of the tone options is not cut to the range of the prepress
    // radius.
    tone.shadowOptions.radius = 992;
    ptree out;
    Glue::blockToTree(tone, out);
    std::ostringstream info;
    boost::property_tree::write_info(info, out);
    std::istringstream in(info.str());
    ptree read;
    boost::property_tree::read_info(in, read);
    HostParams back;
    Glue::blockFromTree(back, read);
    EXPECT_EQ(back.mode, FilterModeToneCorrection);
    EXPECT_EQ(back.shadowOptions, tone.shadowOptions);
}

// Whatever floats the host leaves in the block, the items written stay
// within their options' ranges and are those of the records the cores run
// on (RecordNormalise.h): ends for values beyond the range, the default for
// NaN. The two first rows are blocks that once overflowed the conversion.
TEST(HostParams, WildFloatsWriteTheRowsOfTheNormalisedRecords) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kMax = std::numeric_limits<float>::max();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Crafted {
        std::size_t offset;
        float value;
        const char* item;
        int expected;
    };
    // A value of -3e7 is finite, but at 100 steps per unit it becomes about -3e9, below the
    // smallest 32-bit integer, so it has to be clamped before the conversion. NaN compares false
    // with both ends of a range and needs its own path to the default, 12 steps for the radius.
    for (const Crafted& c : {Crafted{offsetof(HostParams, laplace.s), -kInf, "sFSt", -50},
                             Crafted{offsetof(HostParams, laplace.sigma_blur), kInf, "sFBl", 15},
                             Crafted{offsetof(HostParams, laplace.s), -3e7f, "sFSt", -50},
                             Crafted{offsetof(HostParams, laplace.s), kNaN, "sFSt", 0},
                             Crafted{offsetof(HostParams, laplace.sigma_blur), -kMax, "sFBl", 1},
                             Crafted{offsetof(HostParams, fastOptions.shadows), -kInf, "sFvD", -50},
                             Crafted{offsetof(HostParams, fastOptions.radius), kNaN, "sFvR", 12}}) {
        HostParams block;
        // Relies on laplace lying before fastOptions in the block. The mode has to match the
        // field, or its item would not be written and found would stay false.
        block.mode = c.offset >= offsetof(HostParams, fastOptions) ? FilterModePrepress : FilterModeDetail;
        // Writing through the byte offset lets one loop reach fields of different nested
        // structures.
        std::memcpy(reinterpret_cast<unsigned char*>(&block) + c.offset, &c.value, sizeof c.value);
        ptree tree;
        Glue::blockToTree(block, tree);
        bool found = false;
        for (const Item& i : itemsOf(tree))
            if (i.n == fourCCToString(fourCCFromString(c.item))) {
                EXPECT_EQ(i.v, std::to_string(c.expected)) << c.item << " " << c.value;
                found = true;
            }
        EXPECT_TRUE(found) << c.item;
    }

    const std::size_t floatFields[] = {
        offsetof(HostParams, laplace.s),           offsetof(HostParams, laplace.sigma_blur),
        offsetof(HostParams, laplace.pr1),         offsetof(HostParams, laplace.pr2),
        offsetof(HostParams, laplace.pr_up),       offsetof(HostParams, laplace.pr_down),
        offsetof(HostParams, laplace.detail_coarse), offsetof(HostParams, laplace.detail_fine),
        offsetof(HostParams, laplace.spare_level), offsetof(HostParams, fastOptions.radius),
        offsetof(HostParams, fastOptions.amount),  offsetof(HostParams, fastOptions.shadows),
        offsetof(HostParams, fastOptions.highlights),
    };
    // Covers 3 modes, 13 fields and 5 values, including fields that the mode in question does not
    // write; those must leave its items unchanged.
    for (std::int32_t mode : {FilterModeDetail, FilterModePrepress, FilterModeToneCorrection}) {
        for (std::size_t offset : floatFields) {
            for (float wild : {kInf, -kInf, kNaN, kMax, -kMax}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " offset " << offset << " value " << wild);
                HostParams block;
                block.mode = mode;
                std::memcpy(reinterpret_cast<unsigned char*>(&block) + offset, &wild, sizeof wild);
                ptree tree;
                Glue::blockToTree(block, tree);

                // The block's mode and tone options are kept and only the float records are
                // normalised, so a difference between the two trees comes from the floats alone.
                HostParams tame = block;
                tame.laplace = normalised(block.laplace);
                tame.fastOptions = normalised(block.fastOptions);
                ptree expected;
                Glue::blockToTree(tame, expected);
                EXPECT_EQ(itemsOf(tree), itemsOf(expected));

                for (const auto& child : tree) {
                    const std::uint32_t code = fourCCFromString(child.second.get<std::string>("n"));
                    // Items for which no scale is found are passed over here; the comparison above
                    // has already covered them.
                    if (const OptionScale* scale = findOptionScale(code)) {
                        const int v = child.second.get<int>("v");
                        EXPECT_GE(v, scale->minimum) << std::hex << code;
                        EXPECT_LE(v, scale->maximum) << std::hex << code;
                    }
                }
            }
        }
    }
}
