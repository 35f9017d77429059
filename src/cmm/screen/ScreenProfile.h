#pragma once
// What the library zelvo_cmm_screen (src/cmm/screen) holds: the display
// profile's name (the one use of Qt Widgets below the interface).
//
// The name of the display profile of the screen showing a widget. It is the
// one place of colour management that needs Qt Widgets, so it sits in a
// target of its own and the engine stays off Widgets.
//
// Errors: nothing fails here. A widget that lies on no screen gets the name of
// screen 0; nothing is logged or thrown.

#include <QString>

class QWidget;

namespace Zelvo {
namespace DataStorage {

// "*SCREEN%1" with the screen number QDesktopWidget gives for the widget, 0
// when that number is negative.
QString ScreenProfileName(const QWidget* widget);

} // namespace DataStorage
} // namespace Zelvo
