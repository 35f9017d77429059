#pragma once
// The application's widget styles as the rest of the program reaches them:
// the default style's name, a style object for a name, and installing a
// style on the application. This build knows one style, "ModernGray", drawn
// by Qt's own Fusion style at the interface scale 1.

#include <QString>

class QStyle;

namespace Zelvo {
namespace Style {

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
