// The input commands of the test worker's view script: each form with its
// values, and the bad lines refused with the command's own message.

#include "buttonworker/InputScript.h"
#include "buttonworker/ViewScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Feeds whole scripts to ViewScript::parse, so the input commands are tested by the way they reach
// the worker and not by a call into InputScript itself. An input line comes back as a
// ViewScript::Command of kind Input, with its details in the input member, whose own kind tells
// press from wheel and so on. The first test checks one good script by index; the second checks
// that a single bad line gives an exact message and leaves no commands.
TEST(InputScript, EachCommandReadsItsValues) {
    std::vector<ViewScript::Command> commands;
    std::string error;
    ASSERT_TRUE(ViewScript::parse("tool zoom\npress 10 20 left alt+ctrl\nmove 30 -4\nrelease 30 -4 right\n"
                                  "wheel 5 6 -120 shift\nkey Space press\nkey A release\nzoom 2\n",
                                  commands, error))
        << error;
    // Must stop the test on failure: the checks below index up to commands[7], which a shorter
    // list would not hold.
    ASSERT_EQ(commands.size(), 8u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(commands[std::size_t(i)].kind, ViewScript::Kind::Input) << i;
    EXPECT_EQ(commands[7].kind, ViewScript::Kind::Zoom);
    const InputScript::Command& tool = commands[0].input;
    EXPECT_EQ(tool.kind, InputScript::Kind::Tool);
    EXPECT_EQ(tool.tool, "zoom");
    const InputScript::Command& press = commands[1].input;
    EXPECT_EQ(press.kind, InputScript::Kind::Press);
    EXPECT_EQ(press.pos, QPoint(10, 20));
    EXPECT_EQ(press.button, Qt::LeftButton);
    EXPECT_EQ(press.modifiers, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(commands[2].input.kind, InputScript::Kind::Move);
    EXPECT_EQ(commands[2].input.pos, QPoint(30, -4));
    EXPECT_EQ(commands[3].input.kind, InputScript::Kind::Release);
    EXPECT_EQ(commands[3].input.button, Qt::RightButton);
    EXPECT_EQ(commands[3].input.modifiers, Qt::KeyboardModifiers());
    const InputScript::Command& wheel = commands[4].input;
    EXPECT_EQ(wheel.kind, InputScript::Kind::Wheel);
    EXPECT_EQ(wheel.delta, -120);
    EXPECT_EQ(wheel.modifiers, Qt::KeyboardModifiers(Qt::ShiftModifier));
    // Key names stand without Qt's Key_ prefix, so "Space" gives Qt::Key_Space; the word after it
    // becomes the press flag, false for "release".
    EXPECT_EQ(commands[5].input.key, int(Qt::Key_Space));
    EXPECT_TRUE(commands[5].input.press);
    EXPECT_EQ(commands[6].input.key, int(Qt::Key_A));
    EXPECT_FALSE(commands[6].input.press);
}

TEST(InputScript, BadLinesAreRefusedNamingTheCommand) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"tool pen", "tool needs hand or zoom"},
        {"press 1 2", "press needs X Y left|right [MODS]"},
        {"press 1 2 middle", "press needs X Y left|right [MODS]"},
        {"release 1 x left", "release needs X Y left|right [MODS]"},
        {"press 1 2 left super", "press needs X Y left|right [MODS]"},
        {"move 1", "move needs X Y"},
        {"wheel 1 2", "wheel needs X Y DELTA [MODS]"},
        {"key Space down", "key needs a Qt key name without Key_ and press or release"},
        {"key Spacebar press", "key needs a Qt key name without Key_ and press or release"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<ViewScript::Command> commands;
        std::string error;
        EXPECT_FALSE(ViewScript::parse(std::string("zoom 1\n") + c.line + "\n", commands, error));
        EXPECT_EQ(error, std::string("line 2: ") + c.message + ": '" + c.line + "'");
        EXPECT_TRUE(commands.empty());
    }
}
