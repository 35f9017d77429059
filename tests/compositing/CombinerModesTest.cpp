// The blend-mode table: which ids are valid, the function each id selects
// (every listed mode its own), and the settings keys.

#include "CompositingTestSupport.h"

#include <set>

using namespace CompositingTest;

namespace {

// Written out by hand rather than taken from the table, so that a row added, lost or renumbered
// there shows up as a difference. The ids have gaps, for instance 4 to 9 and 44 to 50.
const std::set<std::uint32_t> kListedIds = {1,  2,  3,  10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 30,
                                            31, 32, 33, 34, 35, 36, 40, 41, 42, 43, 51, 52, 53, 54};

} // namespace

TEST(CombinerModes, TheMaskYieldsExactlyTheTwentyEightRowsInOrder) {
    std::set<std::uint32_t> valid;
    // Probes below 0 and past the last id, 54, so a mask test that wraps or shifts too far is
    // caught as an extra id.
    for (int id = -2; id <= 70; ++id)
        if (IsValidMode(id))
            valid.insert(std::uint32_t(id));
    EXPECT_EQ(valid, kListedIds);

    std::uint32_t previous = 0;
    for (const CombinerMode& row : CombinerModes) {
        // Strictly rising from 0 means that no id is 0 and none occurs twice.
        EXPECT_GT(row.id, previous);
        previous = row.id;
        // Compares addresses: ModeRow must return the table entry itself, which is also why the
        // loop binds by reference.
        ASSERT_EQ(ModeRow(int(row.id)), &row);
        // The hint key is the key with "_HINT".
        EXPECT_EQ(QString::fromLatin1(row.hint), ModeKey(int(row.id)) + QStringLiteral("_HINT"));
    }
    // A gap, zero and the first id past the end give null, unlike FunctionOfMode, which falls back
    // to Normal for such ids.
    EXPECT_EQ(ModeRow(7), nullptr);
    EXPECT_EQ(ModeRow(0), nullptr);
    EXPECT_EQ(ModeRow(55), nullptr);
}

TEST(CombinerModes, FunctionOfModeCoversEveryIdWithNormalForTheUnlisted) {
    // Pass Through is valid but has no function, so a caller has to check for null before calling
    // the result.
    EXPECT_EQ(FunctionOfMode(1), nullptr);
    EXPECT_EQ(FunctionOfMode(2), &CmbFn_Normal);
    EXPECT_EQ(FunctionOfMode(3), &CmbFn_Dissolve);
    for (int id : {0, -1, 4, 7, 9, 15, 29, 44, 50, 55, 1000})
        EXPECT_EQ(FunctionOfMode(id), &CmbFn_Normal) << id;
    // Every listed mode but Pass Through has a function of its own entry.
    std::set<CombinerFunction> distinct;
    for (std::uint32_t id : kListedIds) {
        if (id == kModePassThrough)
            continue;
        const CombinerFunction f = FunctionOfMode(int(id));
        ASSERT_NE(f, nullptr) << id;
        distinct.insert(f);
    }
    // Two ids sharing a function would collapse in the set; 28 ids less Pass Through must leave
    // 27.
    EXPECT_EQ(distinct.size(), kListedIds.size() - 1);
}

TEST(CombinerModes, KeysAreNamesWithoutBlanksMatchedExactly) {
    EXPECT_EQ(ModeKey(34), QStringLiteral("VividLight"));
    EXPECT_EQ(ModeKey(1), QStringLiteral("PassThrough"));
    EXPECT_EQ(ModeKey(36), QStringLiteral("HardMix"));
    EXPECT_TRUE(ModeKey(7).isEmpty());
    EXPECT_TRUE(ModeKey(0).isEmpty());
    // The round trip holds for listed ids; an unmatched key comes back as 2, the id of Normal.
    for (const CombinerMode& row : CombinerModes)
        EXPECT_EQ(ModeFromKey(ModeKey(int(row.id))), row.id) << row.name;

    struct Row {
        const char* key;
        std::uint32_t id;
    };
    // Blanks, case and leading spaces all count: "ColorBurn" finds 12, while "Color Burn" and
    // "colorburn" fall back to 2.
    const std::vector<Row> rows = {
        {"ColorBurn", 12}, {"Color Burn", 2}, {"colorburn", 2}, {"", 2}, {" Multiply", 2}, {"Luminosity", 54},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ModeFromKey(QString::fromLatin1(r.key)), r.id) << '"' << r.key << '"';
}

