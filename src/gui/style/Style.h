#pragma once
// What the program's windows share of the application's styles.

#include <Qt>

namespace Zelvo {
namespace Style {

// The window flags of the program's dialogs: a title bar without a close button.
Qt::WindowFlags dialogWindowFlags();

} // namespace Style
} // namespace Zelvo
