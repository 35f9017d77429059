#pragma once
// The input commands of the test worker's view script: mouse, wheel and
// key input played on the image window's GPU widget, in its pixels, and the
// choice of the view tool.
//
//   tool hand|zoom          the filter palette's hand or zoom tool (its
//                           action, else the window's SetTool with a tool of
//                           the worker's own)
//   press X Y B [MODS]      a press of button B (left or right)
//   move X Y                a move with the buttons still held
//   release X Y B [MODS]    the release of button B
//   wheel X Y DELTA [MODS]  a vertical wheel turn, 120 a notch up
//   key K press|release     the key Qt::Key_K (K as "Space", "Alt", "A")
//
// MODS joins modifier names with '+': shift, ctrl, alt, meta
// ("alt+ctrl").

#include <QPoint>
#include <Qt>

#include <string>
#include <vector>

namespace InputScript {

enum class Kind { Tool, Press, Move, Release, Wheel, Key };

struct Command {
    Kind kind = Kind::Tool;
    QPoint pos;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    int delta = 0;
    int key = 0;
    bool press = true;      // key: press or release
    std::string tool;       // "hand" or "zoom"
};

// Whether the word starts one of these commands.
bool isInputCommand(const std::string& word);

// The command of a line split into blank-separated tokens, the command's word
// first; false with error set ("press needs X Y B [MODS]") otherwise.
bool parse(const std::vector<std::string>& tokens, Command& command, std::string& error);

} // namespace InputScript
