#pragma once
// Plays the input commands of the view script (InputScript.h) on an image
// window: QTest on the GPU widget's native window for the mouse, events
// sent to the widget for the wheel and the keys.

#include "InputScript.h"

#include <Qt>

#include <string>

class PluginUI;

namespace Zelvo {
namespace DataView {
class ImageWindow;
}
}

namespace InputScript {

// Plays commands in order, keeping the buttons a press left held.
class Player {
public:
    // False with error set when the window cannot take the command.
    bool play(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const Command& command, std::string& error);

    // Whether a press left a button held.
    bool HoldsButtons() const { return m_held != Qt::NoButton; }

private:
    Qt::MouseButtons m_held;
    Qt::KeyboardModifiers m_modifiers;
};

// The worker's one player: buttons pressed by one line stay held for the next.
Player& player();

// Writes "gpu L T R B": the GPU widget in pixels of the window's grab, where
// the input commands' pixels lie.
void writeWidgetRect(PluginUI& ui, Zelvo::DataView::ImageWindow& window, const std::string& path);

} // namespace InputScript
