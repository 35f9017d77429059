#include "app/OptionSet.h"
#include "app/ParamTree.h"

#include <gtest/gtest.h>

#include <vector>

using Zelvo::XmlTools::OptionSet;

namespace {

QString paramString(const OptionSet& set) {
    QString out = "previous text";
    set.toParamString(out);
    return out;
}

QString dump(const OptionSet& set) {
    QString s = set.name + "|" + set.version;
    for (const OptionSet::Option& o : set.options)
        s += "|" + QString::number(o.id) + "=" + o.value;
    return s;
}

} // namespace

TEST(OptionSet, ValueAccessorsUseTheFirstOptionWithTheId) {
    OptionSet set("Default", Zelvo::XmlTools::optionSetVersion);
    EXPECT_EQ(set.version, QString("1.1"));
    EXPECT_EQ(set.intValue(1, -1), -1);
    EXPECT_EQ(set.stringValue(1, "none"), QString("none"));
    EXPECT_TRUE(set.stringValue(1).isNull());

    set.options = {{7, "abc"}, {9, "12"}, {9, "13"}};
    EXPECT_EQ(set.intValue(7, 5), 0);  // not a number: 0, not the default
    EXPECT_EQ(set.intValue(9, 5), 12);
    set.setIntValue(9, -4);
    set.setStringValue(10, "new");
    set.setIntValue(11, 8);
    EXPECT_EQ(dump(set), QString("Default|1.1|7=abc|9=-4|9=13|10=new|11=8"));
}

TEST(OptionSet, WritesTheParameterStringWithTheCurrentVersion) {
    OptionSet set("Soft", "9.9");
    set.setIntValue(1, 12);
    set.setStringValue(2, "abc");
    EXPECT_EQ(paramString(set), QString("name{=}Soft{;}version{=}1.1{;}1{=}12{;}2{=}abc"));

    OptionSet back;
    ASSERT_TRUE(back.fromParamString(paramString(set)));
    EXPECT_EQ(dump(back), QString("Soft|1.1|1=12|2=abc"));

    EXPECT_EQ(paramString(OptionSet("Empty", "")), QString("name{=}Empty{;}version{=}1.1"));
}

// Names and values are written literally, also text that looks like a
// placeholder of Qt's argument substitution.
TEST(OptionSet, PlaceholderLikeTextRoundTrips) {
    OptionSet set("50%1 %2", "1.1");
    set.setStringValue(0x73484F70, "30;0/0/%1");
    EXPECT_EQ(paramString(set), QString("name{=}50%1 %2{;}version{=}1.1{;}1934118768{=}30;0/0/%1"));
    OptionSet back;
    ASSERT_TRUE(back.fromParamString(paramString(set)));
    EXPECT_EQ(back.name, set.name);
    EXPECT_EQ(back.stringValue(0x73484F70), QString("30;0/0/%1"));
}

TEST(OptionSet, ReadsParameterStrings) {
    struct Case {
        const char* text;
        bool ok;
        const char* result;  // the set afterwards, starting from "Old|0.9|3=z"
    };
    const std::vector<Case> cases{
        {"name{=}A{;}version{=}1.1", true, "A|1.1"},
        {"name{=}A{;}version{=}1.1{;}{;}5{=}x{;}", true, "A|1.1|5=x"},
        {"name=A;version=1.0;5=x", true, "A|1.0|5=x"},
        {"name=A;version=1.0;5=x;6=;7=y", true, "A|1.0|5=x|6=|7=y"},
        {"name{=}{;}version{=}", true, "|"},
        {"name{=}A{;}version{=}1.1{;}q{=}v", true, "A|1.1|0=v"},
        {"name{=}A{;}version{=}1.1{;}7{=}x{;}8", false, "A|1.1|7=x"},
        {"name{=}A{;}version{=}1.1{;}7{=}x{=}y", false, "A|1.1"},
        {"", false, "Old|0.9|3=z"},
        {"name{=}A", false, "Old|0.9|3=z"},
        {"version{=}1.1{;}name{=}A", false, "Old|0.9|3=z"},
        {"name{=}A{;}ver{=}1.1", false, "Old|0.9|3=z"},
        {"name{=}A{=}B{;}version{=}1.1", false, "Old|0.9|3=z"},
        {"name=A;version=1.1;5=x", false, "Old|0.9|3=z"},  // not the old form: no "{;}" entries
        // The current form decided by its head, whatever the name or a
        // value holds.
        {"name{=}A;version=1.0;B{;}version{=}1.1{;}5{=}x;version=1.0;y", true, "A;version=1.0;B|1.1|5=x;version=1.0;y"},
        {"name{=};version=1.0;{;}version{=}1.1", true, ";version=1.0;|1.1"},
    };
    for (const Case& c : cases) {
        OptionSet set("Old", "0.9");
        set.setStringValue(3, "z");
        set.id = 4;
        EXPECT_EQ(set.fromParamString(c.text), c.ok) << c.text;
        EXPECT_EQ(dump(set), QString(c.result)) << c.text;
        EXPECT_EQ(set.id, 4);
    }
}

TEST(MakeUniqueName, FindsTheFirstFreeNumber) {
    struct Case {
        QStringList taken;
        const char* name;
        const char* result;
    };
    const std::vector<Case> cases{
        {{"Preset (1)", "Preset (2)"}, "Preset (1)", "Preset (3)"},
        {{"Preset"}, "Preset", "Preset (1)"},
        {{"Preset (1)"}, "Preset", "Preset (2)"},
        {{"A"}, "A (abc)", "A (1)"},
        {{}, "A (12)", "A (1)"},
        {{}, "A (abcd)", "A (abcd) (1)"},  // four characters: kept
        {{}, "A(1)", "A(1) (1)"},          // no blank before the parenthesis
        {{}, " (1)", " (1) (1)"},          // too short to cut
        {{}, "x (1)", "x (1)"},
        {{"preset (1)"}, "Preset", "Preset (1)"},  // compared case-sensitively
        {{"50%1 (1)"}, "50%1", "50%1 (2)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zelvo::makeUniqueName(c.taken, c.name), QString(c.result)) << c.name;
}

TEST(MakeUniqueName, GivesUpAfterAThousand) {
    QStringList taken;
    for (int i = 1; i <= 1000; ++i)
        taken << QString("Preset (%1)").arg(i);
    EXPECT_EQ(Zelvo::makeUniqueName(taken, "Preset (7)"), QString("Preset (7) [?]"));

    QList<OptionSet> presets;
    for (const QString& n : taken)
        presets << OptionSet(n, "1.1");
    EXPECT_EQ(Zelvo::makeUniqueName(presets, "Preset"), QString("Preset [?]"));
    presets.removeAt(41);
    EXPECT_EQ(Zelvo::makeUniqueName(presets, "Preset"), QString("Preset (42)"));
}

TEST(FourCC, TextForms) {
    EXPECT_EQ(Zelvo::fourCCFromString("long"), 1819242087u);
    EXPECT_EQ(Zelvo::fourCCToString(1819242087u), "0x6C6F6E67");
    EXPECT_EQ(Zelvo::fourCCFromString(Zelvo::fourCCToString(1819242087u)), 1819242087u);
    EXPECT_EQ(Zelvo::fourCCToString(0), "0x00000000");
    EXPECT_EQ(Zelvo::fourCCToString(0xFFFFFFFFu), "0xFFFFFFFF");

    struct Case {
        std::string text;
        std::uint32_t code;
    };
    const std::vector<Case> cases{
        {"lon", 0},
        {"longer", 0},
        {"", 0},
        {"0x", 0},
        {"0xz", 0},
        {"0x0xzz", 0},
        {"0x1A", 0x30783141u},  // four bytes: taken as characters
        {"0x1a2", 0x1A2u},
        {"0xffffffff", 0xFFFFFFFFu},
        {"0x00000001", 1u},
        // Nothing but plain hexadecimal of at most 32 bits after "0x".
        {"0x12G", 0},
        {"0x100000000", 0},
        {"0x100000041", 0},
        {"0x0000000041", 0x41u},
        {"0x-01", 0},
        {"0x+12", 0},
        {"0x 1f", 0},
        {"0x1f ", 0},
        {std::string("\xC8" "abc"), 0xC8616263u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Zelvo::fourCCFromString(c.text), c.code) << c.text;
}

TEST(ParamTree, EachParameterIsOneItemWithValueKeyTypeAndFlags) {
    boost::property_tree::ptree tree;
    Zelvo::putStringParam(tree, Zelvo::fourCCFromString("sKPm"), "FastVexlor");
    Zelvo::putIntegerParam(tree, Zelvo::fourCCFromString("sFvR"), -12);
    Zelvo::putIntegerParam(tree, Zelvo::fourCCFromString("sFvR"), 13);  // added again, not replaced

    std::vector<std::string> lines;
    for (const auto& item : tree) {
        std::string line = item.first + ":";
        for (const auto& child : item.second)
            line += " " + child.first + "=" + child.second.data();
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "z: v=FastVexlor n=0x734B506D t=0x54455854 f=0",
                         "z: v=-12 n=0x73467652 t=0x6C6F6E67 f=0",
                         "z: v=13 n=0x73467652 t=0x6C6F6E67 f=0",
                     }));
}
