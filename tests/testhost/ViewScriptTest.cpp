// The test worker's view script: every command read with its values, every
// kind of bad line refused with its line number, and the names of a named
// grab's files.

#include "buttonworker/ViewScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ViewScript::Command;
using ViewScript::Kind;

// Checks the view script from text to commands: ViewScript::parse turns each line that is not
// blank into a Command, or refuses the script with the line's number. The kinds share a few
// members, so first, second, x, y, name and to mean something different for each kind. The later
// tests cover refused lines, the size limit, a file that cannot be read, and the file names built
// for a named grab.
TEST(ViewScript, ReadsEveryCommandWithItsValues) {
    const std::string text =
        "split 2 1\n"
        "\n"
        "  swap 1  \r\n"
        "tab 0\n"
        "divider 0.25\n"
        "zoom 2\n"
        "pivot 1000 -7.5\n"
        "grab joined-2_b\n"
        "basket basket1 basket2 6\n"
        "click btnRun\n"
        "splitctl hor2\n";
    std::vector<Command> commands;
    std::string error;
    ASSERT_TRUE(ViewScript::parse(text, commands, error)) << error;
    // Eleven lines give ten commands, since the blank second line yields none. The checks below
    // index up to 9, so a wrong count has to end the test here.
    ASSERT_EQ(commands.size(), 10u);
    EXPECT_EQ(commands[0].kind, Kind::Split);
    EXPECT_EQ(commands[0].first, 2);
    EXPECT_EQ(commands[0].second, 1);
    EXPECT_EQ(commands[0].line, 1);
    EXPECT_EQ(commands[1].kind, Kind::Swap);
    EXPECT_EQ(commands[1].first, 1);
    // The second command stands on the third line: line numbers start at 1 and follow the text,
    // not the command's index.
    EXPECT_EQ(commands[1].line, 3) << "blank lines count";
    EXPECT_EQ(commands[2].kind, Kind::Tab);
    EXPECT_EQ(commands[2].first, 0);
    EXPECT_EQ(commands[3].kind, Kind::Divider);
    EXPECT_DOUBLE_EQ(commands[3].x, 0.25);
    EXPECT_EQ(commands[4].kind, Kind::Zoom);
    EXPECT_DOUBLE_EQ(commands[4].x, 2.0);
    EXPECT_EQ(commands[5].kind, Kind::Pivot);
    EXPECT_DOUBLE_EQ(commands[5].x, 1000.0);
    EXPECT_DOUBLE_EQ(commands[5].y, -7.5);
    EXPECT_EQ(commands[6].kind, Kind::Grab);
    EXPECT_EQ(commands[6].name, "joined-2_b");
    EXPECT_EQ(commands[7].kind, Kind::Basket);
    EXPECT_EQ(commands[7].name, "basket1");
    EXPECT_EQ(commands[7].to, "basket2");
    EXPECT_EQ(commands[7].first, 6);
    EXPECT_EQ(commands[8].kind, Kind::Click);
    EXPECT_EQ(commands[8].name, "btnRun");
    EXPECT_EQ(commands[9].kind, Kind::SplitControl);
    // The word is stored as a number in first: hor2 becomes 4.
    EXPECT_EQ(commands[9].first, 4);
}

struct BadLine {
    const char* text;
    const char* error;  // the start of the message
};

TEST(ViewScript, RefusesABadLineNamingIt) {
    // Several cases sit just past a value accepted above: basket takes 6 but not 7, and split
    // takes 2 1 but not 1 2. "nan" and "inf" are here because C's own number readers accept them.
    // Command words are case-sensitive, and "#" starts no comment.
    const BadLine cases[] = {
        {"split 4 0", "line 1: split needs"},
        {"basket basket1 basket2 7", "line 1: basket needs"},
        {"click", "line 1: click needs"},
        {"splitctl diagonal", "line 1: splitctl needs"},
        {"basket basket1 0", "line 1: basket needs"},
        {"basket basket/1 basket2 0", "line 1: basket needs"},
        {"split 1", "line 1: split needs"},
        {"split 1 2", "line 1: split needs"},
        {"split 1 0 0", "line 1: split needs"},
        {"split 1.5 0", "line 1: split needs"},
        {"swap 2", "line 1: swap needs"},
        {"swap yes", "line 1: swap needs"},
        {"tab -1", "line 1: tab needs"},
        {"divider 1.5", "line 1: divider needs"},
        {"divider nan", "line 1: divider needs"},
        {"zoom 0", "line 1: zoom needs"},
        {"zoom -2", "line 1: zoom needs"},
        {"zoom inf", "line 1: zoom needs"},
        {"zoom 2x", "line 1: zoom needs"},
        {"pivot 3", "line 1: pivot needs"},
        {"pivot 3 y", "line 1: pivot needs"},
        {"grab", "line 1: grab needs"},
        {"grab ../out", "line 1: grab needs"},
        {"grab a b", "line 1: grab needs"},
        {"Split 1 0", "line 1: unknown command 'Split'"},
        {"# a note", "line 1: unknown command '#'"},
        {"zoom 2\nfit", "line 2: unknown command 'fit'"},
    };
    for (const BadLine& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Command> commands;
        std::string error;
        EXPECT_FALSE(ViewScript::parse(c.text, commands, error));
        // rfind with position 0 can match only at the very start, so 0 means that the message
        // begins with the expected text; what follows is left open.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(commands.empty()) << "nothing of a bad script is played";
    }
}

TEST(ViewScript, RefusesAScriptTooLargeAndAMissingFile) {
    std::vector<Command> commands;
    std::string error;
    // Newlines alone would be blank lines and no error, so only the size, one byte over the limit,
    // can cause the refusal.
    EXPECT_FALSE(ViewScript::parse(std::string(ViewScript::kMaxScriptBytes + 1, '\n'), commands, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    EXPECT_FALSE(ViewScript::load("/nonexistent/view.txt", commands, error));
    // The same error string is passed again, so the exact match also shows that load replaces the
    // earlier message. A file that cannot be read has no line number to name.
    EXPECT_EQ(error, "cannot read /nonexistent/view.txt");
}

TEST(ViewScript, NamesTheFilesOfANamedGrab) {
    // The name goes in before the last extension. A dot in a folder, as in "/t.d/grab", or at the
    // start of the file name, as in ".grab", begins no extension, so there the name goes at the
    // end.
    EXPECT_EQ(ViewScript::grabFile("/t/grab.png", "a"), "/t/grab.a.png");
    EXPECT_EQ(ViewScript::grabFile("/t.d/grab", "a"), "/t.d/grab.a");
    EXPECT_EQ(ViewScript::grabFile("/t/.grab", "a"), "/t/.grab.a");
    EXPECT_EQ(ViewScript::grabFile("grab.x.png", "b"), "grab.x.b.png");
    // Only the folder of the grab's path is kept: "grab.png" is dropped whole and the name gets
    // ".txt". A path without a folder gives a bare file name.
    EXPECT_EQ(ViewScript::geometryFile("/t/grab.png", "a"), "/t/a.txt");
    EXPECT_EQ(ViewScript::geometryFile("grab.png", "a"), "a.txt");
}

} // namespace
