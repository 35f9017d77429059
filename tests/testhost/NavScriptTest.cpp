// The navigator commands of the test worker's view script: what each line
// asks for, and the lines refused with the reason.
#include "buttonworker/NavScript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Splits a line at whitespace, as NavScript::parse wants both the tokens and the raw line. The
// tests below run each line through this split and compare the resulting command, or the exact
// reason for refusal. A "\r" at the end is whitespace to the stream, so it is gone from the tokens
// but still in the raw line.
std::vector<std::string> tokensOf(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

TEST(NavScript, LinesBecomeCommands) {
    struct Case {
        const char* line;
        NavScript::Kind kind;
        QPoint from, to;
        const char* text;
    };
    // Members a command does not use are expected at their defaults: a click leaves to at (0, 0)
    // and text empty. The edit text loses its outer blanks and the "\r" but keeps the blank inside
    // "Fit image".
    const Case cases[] = {
        {"navclick 10 20", NavScript::Kind::Click, {10, 20}, {}, ""},
        {"navdrag 1 2 30 40", NavScript::Kind::Drag, {1, 2}, {30, 40}, ""},
        {"navedit 200", NavScript::Kind::Edit, {}, {}, "200"},
        {"  navedit   Fit image  ", NavScript::Kind::Edit, {}, {}, "Fit image"},
        {"navedit 150%\r", NavScript::Kind::Edit, {}, {}, "150%"},
    };
    for (const Case& c : cases) {
        NavScript::Command command;
        std::string error;
        // Taking token 0 needs a line with at least one word; a blank case would index an empty
        // vector.
        ASSERT_TRUE(NavScript::isNavCommand(tokensOf(c.line)[0])) << c.line;
        ASSERT_TRUE(NavScript::parse(tokensOf(c.line), c.line, command, error)) << c.line << ": " << error;
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.from, c.from) << c.line;
        EXPECT_EQ(command.to, c.to) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

TEST(NavScript, BadLinesSayWhy) {
    // Coordinates are whole numbers and their count is exact, so 4.5 and a third number after
    // navclick both fail. Blanks alone count as no text.
    const std::pair<const char*, const char*> cases[] = {
        {"navclick 10", "navclick needs X Y"},
        {"navclick 10 y", "navclick needs X Y"},
        {"navclick 1 2 3", "navclick needs X Y"},
        {"navdrag 1 2 3", "navdrag needs X1 Y1 X2 Y2"},
        {"navdrag 1 2 3 4.5", "navdrag needs X1 Y1 X2 Y2"},
        {"navedit", "navedit needs a text of 1 to 64 bytes"},
        {"navedit    ", "navedit needs a text of 1 to 64 bytes"},
    };
    for (const auto& c : cases) {
        NavScript::Command command;
        std::string error;
        std::vector<std::string> tokens = tokensOf(c.first);
        EXPECT_FALSE(NavScript::parse(tokens, c.first, command, error)) << c.first;
        EXPECT_EQ(error, c.second) << c.first;
    }
    // 65 bytes is one more than the longest text the message above allows.
    const std::string longText = "navedit " + std::string(65, '1');
    NavScript::Command command;
    std::string error;
    EXPECT_FALSE(NavScript::parse(tokensOf(longText), longText, command, error));
    // Starting with "nav" is not enough; the whole word has to match.
    EXPECT_FALSE(NavScript::isNavCommand("navigate"));
    EXPECT_FALSE(NavScript::isNavCommand("tool"));
}

} // namespace
