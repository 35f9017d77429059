#pragma once
// Marks that the interface code puts on widgets to ask the styles for a
// particular look: the shape a button is drawn with, its icon name and size
// (so its icon follows the style), plain one-pixel lines, and the
// fake-disabled state in which a disabled part of a window keeps the colours
// of an enabled one.

#include <QSize>

class QAbstractButton;
class QFrame;
class QPalette;
class QWidget;

namespace Zelvo {
namespace Style {

// Dynamic property names.
extern const char* const kShapeProperty;         // "zelvoShape" (QString)
extern const char* const kIconProperty;          // "zelvoIcon" (QString)
extern const char* const kIconSizeProperty;      // "zelvoIconSize" (QSize)
extern const char* const kFakeDisabledProperty;  // "FakeDisabled" (int 1)
extern const char* const kFakePaletteProperty;   // "FakePalette" (int 1)

// Values of zelvoShape.
extern const char* const kShapeNone;        // "None"
extern const char* const kShapeToolType;    // "ToolType"
extern const char* const kShapeToolButton;  // "ToolButton"
extern const char* const kShapeTopBar;      // "TopBar"
extern const char* const kShapeScrollMidi;  // "ScrollMidi"
extern const char* const kShapeBorderOver;  // "BorderOver"
extern const char* const kShapeIconMenu;    // "IconMenu"

// The states of setFakeDisabled.
enum FakeDisabledState : int { kLeaveFakeDisabled = -1, kEnterFakeDisabled = 1 };

// The shape; a button with an icon shows it at its natural size up to 512.
void setButtonShape(QWidget* widget, const char* shape);
// Shape, icon name, icon size and the icon itself in one call.
void setupButton(QAbstractButton* button, const char* iconName, const char* shape, const QSize& iconSize);
// A horizontal or vertical frame line becomes a plain line one pixel thick.
void setupLine(QFrame* line, bool ignoreScale);

// 1 enters the state, -1 leaves it; any other value, or the current state,
// does nothing.
void setFakeDisabled(QWidget* widget, int state, bool recursive);
// Whether the widget or an ancestor up to its window carries FakeDisabled
// and nothing on the way was disabled itself with setEnabled(false).
bool isFakeDisabled(const QWidget* widget, bool inherited = false);
void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive);
void restorePalette(QWidget* widget, bool recursive);

} // namespace Style
} // namespace Zelvo
