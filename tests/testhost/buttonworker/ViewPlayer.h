#pragma once
// Plays a view script (ViewScript.h) on the main window's image window
// "mainView": before each command the worker waits until the view has
// settled, so that every command meets a view with nothing pending.

#include "ViewScript.h"

#include <QByteArray>

#include <string>
#include <vector>

class PluginUI;

namespace ViewScript {

// Ends the worker with the message; never returns.
using Fail = void (*)(const QByteArray& what);

// Waits until the window's filter is idle, the image view is up to date
// with the document, a frame has been drawn and, through the next round of
// events, no further one is owed: no shown viewport has tiles left to
// upload, a redraw or a repaint timer pending, and the window's deferred
// update timer is not running. A view that does not settle within 30 s
// fails.
void settle(PluginUI& ui, Fail fail);

// Writes the window as the X display shows it to path (PNG).
void grabWindow(PluginUI& ui, const std::string& path, Fail fail);

// Plays the commands; a grab needs grabPath (VEXLOR_TEST_GRAB).
void play(PluginUI& ui, const std::vector<Command>& commands, const char* grabPath, Fail fail);

} // namespace ViewScript
