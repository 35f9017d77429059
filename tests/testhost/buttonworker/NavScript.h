#pragma once
// The navigator commands of the test worker's view script, played with
// QTest on the main window's navigator "mainNavigator": on its GPU widget in
// its own pixels, and on its zoom edit.
//
//   navclick X Y              a left click on the thumbnail
//   navdrag X1 Y1 X2 Y2       a left drag on the thumbnail, from the first
//                             point to the second in a few moves
//   navedit TEXT              TEXT typed into the zoom edit (all of the
//                             rest of the line, blanks included) and
//                             finished with Return
//
// A grab names the navigator's thumbnail in NAME.txt with the line
// "navigator L T R B" (grab pixels, right and bottom exclusive).

#include <QByteArray>
#include <QPoint>

#include <string>
#include <vector>

class PluginUI;

namespace NavScript {

enum class Kind { Click, Drag, Edit };

struct Command {
    Kind kind = Kind::Click;
    QPoint from;
    QPoint to;
    std::string text;
};

// Whether the word starts one of these commands.
bool isNavCommand(const std::string& word);

// The command of a line: its blank-separated tokens (the command's word
// first) and, for navedit, the text after the word. False with error set
// ("navclick needs X Y") otherwise.
bool parse(const std::vector<std::string>& tokens, const std::string& line, Command& command, std::string& error);

// NavPlayer.cpp: plays a command; false with error set when the window has
// no shown navigator.
bool play(PluginUI& ui, const Command& command, std::string& error);

// "navigator L T R B\n" of the navigator's thumbnail in the window's client
// pixels; empty without a shown navigator.
QByteArray geometryLine(PluginUI& ui);

} // namespace NavScript
