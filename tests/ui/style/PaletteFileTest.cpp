// Palette files: the two readers on small documents that show each rule of
// the format, the shipped ModernGray files against their tables, and the
// extended-colour lookup through the installed style.
#include "StyleTestFixture.h"

#include "ui/style/Palette.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Zelvo::Style;

namespace {

// Small palette documents are put together in memory, run through the extended and the standard
// reader, and the resulting maps and palettes are compared cell by cell with what the format's
// rules give. Both readers start from a set of defaults, so the tests choose defaults that differ
// from the values in the document and can tell a stored colour from one left alone. The shipped
// files go through the same readers but come from the program's resources, which must be
// registered before they are opened. The last test leaves the readers and asks for colours through
// whichever application style is installed at that moment.
QByteArray document(const QByteArray& colors, const QByteArray& doctype = "<!DOCTYPE palette>") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + doctype + "\n<palette version=\"1.0\">\n" + colors +
           "\n</palette>\n";
}

// A stream reader only moves forward, so each call makes a new one and the same document can be
// read more than once. With no defaults given, whatever the result holds came from the document.
ExtendedPalette readExtended(const QByteArray& xml, const ExtendedPalette& defaults = {}) {
    QXmlStreamReader reader(xml);
    return readExtendedPalette(reader, defaults);
}

QPalette readStandard(const QByteArray& xml, const QPalette& defaults) {
    QXmlStreamReader reader(xml);
    return readStandardPalette(reader, defaults);
}

// Every role in every group gets the same odd colour, 1, 2, 3, so a cell that a reader has not
// touched can be recognised whatever its role.
QPalette plainPalette() {
    QPalette p;
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(1, 2, 3));
    return p;
}

} // namespace

TEST(PaletteFile, ExtendedValuesAreCountedAfterDroppingEmptyParts) {
    struct Case {
        const char* value;
        bool stored;
        // Read only when stored is true; the 0 in the other rows is a filler.
        QRgb expected;
    };
    // Three parts give an opaque colour and four give colour and alpha; other counts are not
    // stored. The empty parts go first: ";1;;2;3;" splits into six parts, of which 1, 2 and 3
    // remain, so it counts as three and gets alpha 255.
    const Case cases[] = {
        {"96;96;96;", true, qRgba(96, 96, 96, 255)},
        {"96;96;96", true, qRgba(96, 96, 96, 255)},
        {"0;0;0;0", true, qRgba(0, 0, 0, 0)},
        {"74;74;74;74", true, qRgba(74, 74, 74, 74)},
        {";1;;2;3;", true, qRgba(1, 2, 3, 255)},
        {"1;2", false, 0},
        {"1;2;3;4;5", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        const ExtendedPalette result =
            readExtended(document(QByteArray("<color name=\"Button1\" active=\"") + c.value + "\"/>"));
        // Presence is checked apart from the value because value() returns 0 for a missing key,
        // and 0 is also the right result for "0;0;0;0".
        EXPECT_EQ(result.contains(Button1), c.stored) << c.value;
        if (c.stored) {
            EXPECT_EQ(result.value(Button1), c.expected) << c.value;
        }
    }
}

TEST(PaletteFile, ASkippedExtendedValueKeepsTheEarlierOneAndTheLaterDuplicateWins) {
    // The default for Button2 stands in for an earlier value: the elements with two and with five
    // parts must both leave it as it is.
    const ExtendedPalette defaults{{Button2, qRgba(9, 9, 9, 9)}};
    const ExtendedPalette result = readExtended(document(
        "<color name=\"Button2\" active=\"1;2\"/>\n"
        "<color name=\"Button2\" active=\"1;2;3;4;5\"/>\n"
        "<color name=\"Splitter1\" active=\"10;10;10\"/>\n"
        "<group><color name=\" Splitter1 \" active=\"20;20;20;20\"/></group>\n"
        "<color name=\"None\" active=\"1;1;1\"/>\n"
        "<color name=\"splitter1\" active=\"30;30;30\"/>\n"
        "<color name=\"TabTextColor\" active=\"1;1;1\"/>"),
        defaults);
    EXPECT_EQ(result.value(Button2), qRgba(9, 9, 9, 9));
    // Nested and with blanks around the name, the second element wins.
    EXPECT_EQ(result.value(Splitter1), qRgba(20, 20, 20, 20));
    // Two entries, Button2 and Splitter1, show that "None", "splitter1" and "TabTextColor" added
    // nothing. Names are case-sensitive: had "splitter1" matched, Splitter1 would hold 30, 30, 30.
    EXPECT_EQ(result.size(), 2);
}

TEST(PaletteFile, StandardValuesAreOpaqueWhateverTheirFourthPart) {
    const QPalette result = readStandard(
        document("<color name=\"Window\" active=\"96;96;96;\" inactive=\"96;96;96\" disabled=\"10;20;30;40\"/>"),
        plainPalette());
    EXPECT_EQ(result.color(QPalette::Active, QPalette::Window), QColor(96, 96, 96));
    EXPECT_EQ(result.color(QPalette::Inactive, QPalette::Window), QColor(96, 96, 96));
    // The fourth part, 40, is accepted but dropped, whereas the extended reader would have kept it
    // as the alpha.
    EXPECT_EQ(result.color(QPalette::Disabled, QPalette::Window), QColor(10, 20, 30, 255));
    // A role the document does not name keeps its default.
    EXPECT_EQ(result.color(QPalette::Active, QPalette::Button), QColor(1, 2, 3));
}

TEST(PaletteFile, AStandardGroupWithoutAUsableValueIsSkippedAlone) {
    // Text has a good active value, no inactive attribute and a disabled value of only two parts,
    // so one group is set and two keep 1, 2, 3. The unknown name carries values for all three
    // groups; had they landed on Text, the inactive and disabled checks would see 5, 6, 7.
    const QPalette result = readStandard(
        document("<color name=\"Text\" active=\"5;6;7\" disabled=\"8;9\"/>\n"
                 "<color name=\"Unknown\" active=\"5;6;7\" inactive=\"5;6;7\" disabled=\"5;6;7\"/>"),
        plainPalette());
    EXPECT_EQ(result.color(QPalette::Active, QPalette::Text), QColor(5, 6, 7));
    EXPECT_EQ(result.color(QPalette::Inactive, QPalette::Text), QColor(1, 2, 3));
    EXPECT_EQ(result.color(QPalette::Disabled, QPalette::Text), QColor(1, 2, 3));
}

TEST(PaletteFile, AnotherDocumentTypeThrowsAndNoneIsAccepted) {
    const QByteArray colors = "<color name=\"Button1\" active=\"1;2;3\"/>";
    for (bool extended : {false, true}) {
        const QByteArray foreign = document(colors, "<!DOCTYPE html>");
        try {
            if (extended)
                readExtended(foreign);
            else
                readStandard(foreign, QPalette());
            // This is reached only if the reader returned normally. The failure is recorded and
            // the loop goes on, so both readers are tried even if the first accepts the document.
            ADD_FAILURE() << "no error for another document type";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Type of document is not a palette");
        }
    }
    // An empty string leaves a blank line where the document type would stand, which is still
    // well-formed XML.
    EXPECT_EQ(readExtended(document(colors, "")).value(Button1), qRgba(1, 2, 3, 255));
}

TEST(PaletteFile, ACutOffDocumentGivesTheDefaultsOnly) {
    const ExtendedPalette extDefaults{{Layers1, qRgba(7, 7, 7, 7)}};
    const QByteArray ext = document(
        "<color name=\"Button1\" active=\"1;2;3\"/>\n<color name=\"Button2\" active=\"4;5;6\"/>");
    // Ten characters past the start of the second element the text ends in "<color nam", so the
    // first element is complete and the XML breaks off inside the second. Comparing the whole map
    // shows both that Layers1 is kept and that Button1, although read in full, is not.
    EXPECT_EQ(readExtended(ext.left(ext.indexOf("<color name=\"Button2\"") + 10), extDefaults), extDefaults);

    const QPalette stdDefaults = plainPalette();
    const QByteArray standard = document(
        "<color name=\"Window\" active=\"50;50;50\" inactive=\"50;50;50\" disabled=\"50;50;50\"/>\n"
        "<color name=\"Button\" active=\"60;60;60\" inactive=\"60;60;60\" disabled=\"60;60;60\"/>");
    const QPalette cut = readStandard(standard.left(standard.indexOf("<color name=\"Button\"") + 10), stdDefaults);
    // The colour read before the cut is dropped too.
    EXPECT_EQ(cut.color(QPalette::Active, QPalette::Window), QColor(1, 2, 3));
    // The same document uncut does give 50, 50, 50, so it is the cut that caused the defaults
    // above and not a mistake in the elements.
    EXPECT_EQ(readStandard(standard, stdDefaults).color(QPalette::Active, QPalette::Window), QColor(50, 50, 50));
}

TEST(PaletteFile, RoleNamesRoundTrip) {
    EXPECT_EQ(extendedRoleName(ToolButtonHighlight), QStringLiteral("ToolButtonHighlight"));
    EXPECT_EQ(extendedRoleName(ScrollSliderColor), QStringLiteral("ScrollSliderColor"));
    // Valid roles start at 1 and end at 117; the numbers just outside on either side have an empty
    // name.
    EXPECT_TRUE(extendedRoleName(0).isEmpty());
    EXPECT_TRUE(extendedRoleName(118).isEmpty());
    // Going from number to name and back also proves the names distinct: if two roles shared one,
    // at least one of them would come back as the other's number.
    for (int role = 1; role <= ExtendedRoleCount; ++role) EXPECT_EQ(extendedRoleByName(extendedRoleName(role)), role);
    EXPECT_EQ(extendedRoleByName(QStringLiteral("None")), 0);
}

// The ModernGray files as the palette tables give them, cell by cell.
TEST(PaletteFile, ModernGrayFilesHoldTheirTables) {
    // This test uses no fixture, so it registers the resources itself; the ":/" paths below cannot
    // be opened until they are.
    registerStyleResources();
    struct Ext {
        int role, r, g, b, a;
    };
    // Rows are keyed by role number, so inserting or reordering roles shifts what each row is
    // compared with. Row 21 has alpha 0 but blue 3: colours are compared unpremultiplied, and a
    // fully transparent one must still keep its channels.
    const Ext extended[] = {
        {1, 52, 52, 52, 255},
        {2, 52, 52, 52, 255},
        {3, 141, 141, 141, 255},
        {4, 171, 171, 171, 255},
        {5, 74, 74, 74, 74},
        {6, 44, 44, 44, 255},
        {7, 187, 187, 187, 255},
        {8, 255, 0, 0, 255},
        {9, 179, 179, 179, 255},
        {10, 30, 30, 30, 255},
        {11, 94, 94, 94, 255},
        {12, 135, 131, 126, 255},
        {13, 74, 74, 74, 255},
        {14, 200, 0, 0, 255},
        {15, 0, 0, 0, 100},
        {16, 74, 74, 74, 155},
        {17, 74, 74, 74, 255},
        {18, 217, 217, 217, 255},
        {19, 80, 80, 80, 255},
        {20, 185, 185, 185, 255},
        {21, 0, 0, 3, 0},
        {22, 70, 70, 70, 255},
        {23, 96, 96, 96, 255},
        {24, 123, 123, 123, 255},
        {25, 0, 0, 0, 0},
        {26, 192, 220, 192, 255},
        {27, 217, 217, 217, 255},
        {28, 119, 119, 119, 255},
        {29, 185, 185, 185, 255},
        {30, 74, 74, 74, 255},
        {31, 102, 102, 102, 255},
        {32, 102, 102, 102, 255},
        {33, 255, 255, 255, 160},
        {34, 64, 64, 64, 255},
        {35, 119, 119, 119, 255},
        {36, 22, 24, 26, 255},
        {37, 255, 160, 0, 255},
        {38, 255, 160, 0, 100},
        {39, 4, 94, 94, 255},
        {40, 201, 201, 201, 255},
        {41, 102, 102, 102, 255},
        {42, 102, 102, 102, 255},
        {43, 96, 96, 96, 255},
        {44, 74, 74, 74, 255},
        {45, 74, 74, 74, 255},
        {46, 96, 96, 96, 255},
        {47, 220, 220, 220, 255},
        {48, 96, 96, 96, 255},
        {49, 165, 165, 165, 255},
        {50, 48, 48, 48, 255},
        {51, 136, 136, 136, 255},
        {52, 160, 160, 160, 255},
        {53, 74, 74, 74, 255},
        {54, 194, 194, 194, 255},
        {55, 126, 126, 126, 255},
        {56, 255, 255, 255, 255},
        {57, 126, 126, 126, 255},
        {58, 102, 102, 102, 255},
        {59, 224, 225, 227, 255},
        {60, 74, 74, 74, 255},
        {61, 74, 74, 74, 255},
        {62, 136, 136, 136, 255},
        {63, 131, 131, 131, 255},
        {64, 74, 74, 74, 255},
        {65, 96, 96, 96, 255},
        {66, 74, 74, 74, 255},
        {67, 91, 91, 91, 255},
        {68, 225, 225, 225, 255},
        {69, 128, 128, 128, 255},
        {70, 108, 109, 109, 255},
        {71, 255, 255, 255, 255},
        {72, 74, 74, 74, 255},
        {73, 52, 52, 52, 255},
        {74, 93, 93, 93, 255},
        {75, 38, 38, 38, 255},
        {76, 66, 66, 66, 255},
        {77, 38, 38, 38, 255},
        {78, 220, 220, 220, 255},
        {79, 96, 96, 96, 255},
        {80, 74, 74, 74, 255},
        {81, 74, 74, 74, 255},
        {82, 96, 96, 96, 255},
        {83, 92, 92, 92, 255},
        {84, 96, 96, 96, 255},
        {85, 0, 0, 0, 128},
        {86, 150, 150, 150, 255},
        {87, 137, 137, 137, 255},
        {88, 130, 131, 131, 255},
        {89, 91, 91, 91, 255},
        {90, 151, 151, 151, 255},
        {91, 41, 41, 41, 255},
        {92, 108, 109, 109, 255},
        {93, 33, 33, 33, 255},
        {94, 47, 47, 47, 255},
        {95, 52, 52, 52, 255},
        {96, 96, 96, 96, 255},
        {97, 102, 102, 102, 255},
        {98, 120, 120, 120, 255},
        {99, 96, 96, 96, 255},
        {100, 150, 150, 150, 255},
        {101, 84, 84, 84, 255},
        {102, 110, 110, 110, 255},
        {103, 108, 108, 108, 255},
        {104, 66, 66, 66, 255},
        {105, 151, 151, 151, 255},
        {106, 113, 114, 114, 255},
        {107, 61, 61, 61, 255},
        {108, 124, 124, 124, 255},
        {109, 110, 110, 110, 255},
        {110, 87, 87, 87, 255},
        {111, 76, 76, 76, 255},
        {112, 215, 215, 215, 255},
        {113, 255, 255, 255, 255},
        {114, 164, 164, 164, 255},
        {115, 52, 158, 217, 255},
        {116, 174, 174, 174, 255},
        {117, 144, 144, 144, 255},
    };
    QFile extFile(QStringLiteral(":/Styles/ModernGray/Extended.palette"));
    ASSERT_TRUE(extFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QXmlStreamReader extReader(&extFile);
    const ExtendedPalette ext = readExtendedPalette(extReader, {});
    // The count is needed besides the rows: a missing role reads as 0, which is just what row 25
    // expects. Since the rows cover 117 different roles, it also rules out extra entries.
    ASSERT_EQ(ext.size(), 117);
    for (const Ext& e : extended) EXPECT_EQ(ext.value(e.role), qRgba(e.r, e.g, e.b, e.a)) << extendedRoleName(e.role).toStdString();

    struct Std {
        const char* name;
        const char* active;
        const char* inactive;
        const char* disabled;
    };
    // The values are written as in the file, and the groups are listed separately because they can
    // differ, as in AlternateBase with 52 when active and 90 otherwise.
    const Std standard[] = {
        {"WindowText", "220;220;220", "220;220;220", "105;105;105"},
        {"Button", "74;74;74", "74;74;74", "66;66;66"},
        {"Light", "96;96;96", "96;96;96", "96;96;96"},
        {"Midlight", "96;96;96", "96;96;96", "96;96;96"},
        {"Dark", "41;41;41", "41;41;41", "41;41;41"},
        {"Mid", "52;52;52", "52;52;52", "52;52;52"},
        {"Text", "220;220;220", "220;220;220", "105;105;105"},
        {"BrightText", "255;255;255", "255;255;255", "52;52;52"},
        {"ButtonText", "220;220;220", "220;220;220", "105;105;105"},
        {"Base", "96;96;96", "96;96;96", "96;96;96"},
        {"Window", "74;74;74", "74;74;74", "74;74;74"},
        {"Shadow", "102;102;102", "102;102;102", "102;102;102"},
        {"Highlight", "52;52;52", "52;52;52", "52;52;52"},
        {"HighlightedText", "255;255;255", "255;255;255", "255;255;255"},
        {"Link", "198;230;252", "198;230;252", "198;230;252"},
        {"LinkVisited", "198;230;252", "198;230;252", "198;230;252"},
        {"AlternateBase", "52;52;52", "90;90;90", "90;90;90"},
        {"ToolTipBase", "255;255;220", "255;255;220", "255;255;220"},
        {"ToolTipText", "24;24;24", "24;24;24", "53;53;53"},
    };
    QFile stdFile(QStringLiteral(":/Styles/ModernGray/Standard.palette"));
    ASSERT_TRUE(stdFile.open(QIODevice::ReadOnly | QIODevice::Text));
    QXmlStreamReader stdReader(&stdFile);
    // With 1, 2, 3 as the default everywhere, a role absent from the file cannot match its row by
    // chance.
    const QPalette pal = readStandardPalette(stdReader, plainPalette());
    int checked = 0;
    for (const Std& s : standard) {
        // One palette per row, read the same way, gives the role of the name.
        QPalette one = plainPalette();
        // The row's role is set to 1, 1, 1 in a palette that is 1, 2, 3 elsewhere, so the cell
        // that changed gives the role and the test needs no name list of its own.
        QXmlStreamReader rowReader(document(QByteArray("<color name=\"") + s.name + "\" active=\"1;1;1\" inactive=\"1;1;1\" disabled=\"1;1;1\"/>"));
        one = readStandardPalette(rowReader, one);
        int role = -1;
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            if (one.color(QPalette::Active, QPalette::ColorRole(r)) == QColor(1, 1, 1)) role = r;
        // A name the reader does not know changes no cell and leaves -1, which must not reach the
        // cast to a colour role below.
        ASSERT_GE(role, 0) << s.name;
        // This simple split does not drop empty parts and reads the first three without checking,
        // so every string in the table needs three numbers.
        const auto color = [](const char* v) {
            const QStringList parts = QString::fromLatin1(v).split(QLatin1Char(';'));
            return QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        };
        const auto r = QPalette::ColorRole(role);
        EXPECT_EQ(pal.color(QPalette::Active, r), color(s.active)) << s.name;
        EXPECT_EQ(pal.color(QPalette::Inactive, r), color(s.inactive)) << s.name;
        EXPECT_EQ(pal.color(QPalette::Disabled, r), color(s.disabled)) << s.name;
        ++checked;
    }
    // The number has to be changed together with the table when a row is added or removed.
    EXPECT_EQ(checked, 19);
}

namespace {
// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the fixture get a
// suite name other than PaletteFile.
class ExtendedColorLookup : public StyleTest::StyleFixture {};
} // namespace

// The application has one current style, and each lookup answers from the one installed last, so
// the checks belong to the install or setStyle call above them and cannot be moved freely.
TEST_F(ExtendedColorLookup, FallsBackForRoleZeroAMissingRoleAndAForeignStyle) {
    const QColor fallback(1, 2, 3);
    install(QStringLiteral("ModernGray"), QStringLiteral(":/Styles/ModernGray/"));
    EXPECT_EQ(extendedColor(TopBarBackground, fallback), QColor(74, 74, 74));
    // The alpha of 100 has to survive the lookup; a conversion that ignores alpha would return
    // opaque black.
    EXPECT_EQ(extendedColor(ColorPalette1, fallback), QColor(0, 0, 0, 100));
    EXPECT_EQ(extendedColor(0, fallback), fallback);
    // Like role 0, a number beyond the last role falls back instead of failing.
    EXPECT_EQ(extendedColor(500, fallback), fallback);
    install(QStringLiteral("ZelvoStyle"), QStringLiteral(":/Styles/TestKit/"));
    EXPECT_EQ(extendedColor(TopBarBackground, fallback), fallback);
    QApplication::setStyle(QStringLiteral("Fusion"));
    EXPECT_EQ(extendedColor(TopBarBackground, fallback), fallback);
    // colorFromPalette takes the map as an argument, so these two checks work although Fusion is
    // the current style.
    ExtendedPalette map{{Layers2, qRgba(5, 6, 7, 8)}};
    EXPECT_EQ(colorFromPalette(map, Layers2, fallback), QColor(5, 6, 7, 8));
    EXPECT_EQ(colorFromPalette(map, Layers3, fallback), fallback);
}
