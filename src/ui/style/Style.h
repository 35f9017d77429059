#pragma once
// What the library zelvo_ui_style (src/ui/style) holds: the styles: palette
// files, the interface scale, style icons, pixmaps and cursors, widget marks
// (fake-disabled), the skinned family (ZelvoStyle, DarkStyle, MidStyle) and
// the modern one (ModernStyle, ModernGray, the default) with their metrics and
// painting, the program's own elements in both families, drawDropShadow,
// ZelvoOldStyle over Fusion, the option records of the program's own elements;
// style messages log under "lib.style".
//
// The application's widget styles as the rest of the program reaches them:
// the style names, creating a style by name and installing it with the
// interface scale, the style list of the preferences, what the program's
// windows share (dialog window flags), and the palettes, interface scale,
// style icons and widget marks of the headers below.
//
// Six classes: ZelvoStyle, DarkStyle and MidStyle (the skinned family),
// ModernStyle and ModernGray (the modern family; ModernGray is the default)
// and ZelvoOldStyle (a proxy style, never offered). A style's object name is
// its identity: the settings store it and icon lookups test it.
//
// Errors in the styles: nothing thrown leaves the library, and nothing ends
// the process. A picture a style folder lacks is looked up in the fallback
// folders (the ZelvoStyle folder last); a pixmap still missing answers false,
// an icon still missing is an empty icon with one warning in "lib.style". A
// missing palette file is one debug line in "lib.style" and the default
// palette. The palette readers answer a malformed document with the defaults
// alone and throw std::runtime_error("Type of document is not a palette") for
// another document type; the style's loaders catch it, log "Can not parse
// standard palette file:" (or extended) with the path as a "lib.style" debug
// line and keep the default palette.

#include "ui/style/Palette.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QString>
#include <QStringList>
#include <Qt>

class QComboBox;
class QStyle;

namespace Zelvo {
namespace Style {

// The window flags of the program's dialogs: a title bar without a close
// button (0x2001003).
Qt::WindowFlags dialogWindowFlags();

// "ModernGray".
QString defaultStyleName();
// The selectable styles: ZelvoStyle, MidStyle, DarkStyle, ModernStyle,
// ModernGray.
QStringList styleNames();
// True: the saved choice is kept to the modern styles unless the old ones
// are shown.
bool modernStylesOnly();
// The setting "Preferences/ShowOldStyle" (false without one).
bool showOldStyles();

// A new style object without parent for the name (compared exactly); any
// other name, the empty one included, gives a ZelvoStyle. Never null.
QStyle* createStyle(const QString& name);

// Installs the style on the application, which takes it over and deletes the
// one before, with the interface scale (not finite or not above 0:
// automatic; at most the screen's limit), the style's standard palette, and
// the application object told of the scale and the style. Without a
// QApplication the style is deleted.
void setUIScale(QStyle* style, double scale);
// The same with the saved "UIScale" (automatic without one).
void applySavedUIScale(QStyle* style);

// The offered styles by their translated names (the object name as item
// data), the saved or installed one selected.
void fillStyleComboBox(QComboBox* combo);

// Whether the installed style is of the modern family.
bool isModern();

// Makes a combo box editable or not; the second flag only means something
// to a customised Qt and is ignored here.
void setComboEditable(QComboBox* combo, bool editable, bool flag);

} // namespace Style
} // namespace Zelvo
