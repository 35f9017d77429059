#pragma once
// The application's widget styles as the rest of the program reaches them:
// what the program's windows share (dialog window flags), the default
// style's name, a style object for a name, and installing a style on the
// application; with the palettes, the interface scale, the style icons and
// the widget marks of the headers below. Until the modern styles exist,
// createStyle answers with Qt's Fusion style under the asked name.

#include "gui/style/Palette.h"
#include "gui/style/StyleIcons.h"
#include "gui/style/UIScale.h"
#include "gui/style/WidgetMarks.h"

#include <QString>
#include <Qt>

class QStyle;

namespace Zelvo {
namespace Style {

// The window flags of the program's dialogs: a title bar without a close button.
Qt::WindowFlags dialogWindowFlags();

// "ModernGray".
QString defaultStyleName();

// A new style object whose object name is `name`; an unknown name gives the
// same base style under that name. The caller (or the application it is
// installed on) owns it.
QStyle* createStyle(const QString& name);

// Installs the style on the application (which takes it over); nothing
// without a QApplication.
void applySavedUIScale(QStyle* style);

} // namespace Style
} // namespace Zelvo
