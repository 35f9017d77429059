#pragma once
// What the two frameless dialogs of the kit paint and set up alike: the
// shadowed rounded panel, the bold title on its baseline, the separator under
// the title bar and the skinned title-bar buttons. Lengths at interface
// scale 1 go through scaled(); the callers give scaled lengths here.

#include <QRect>
#include <QString>

class QPainter;
class QToolButton;
class QWidget;

namespace Zelvo {
namespace GUI {
namespace DialogFrame {

// The skin names of the title-bar buttons.
extern const char* const kCloseIcon;    // "skin/top-icon-closew"
extern const char* const kMaximizeIcon; // "skin/top-icon-maxw"
extern const char* const kRestoreIcon;  // "skin/top-icon-restoresize"
extern const char* const kMinimizeIcon; // "skin/top-icon-minw"

// int(length x interface scale), truncated.
int scaled(int length);
// length x interface scale, rounded to the nearest integer.
int scaledRounded(int length);

// The shadow of the panel, size 8 at 0.3, then the panel: the style's tab
// border as a one-pixel pen and its window base as the brush, a rounded
// rectangle of the radius on the contents rectangle moved by half a pixel.
void paintPanel(QPainter& painter, const QRect& contents, int radius);
// The title in the bold application font, in the style's window title
// colour, with its baseline centred in a bar `barHeight` high at the top of
// the contents rectangle.
void paintTitle(QPainter& painter, const QRect& contents, int x, int barHeight, const QString& title);
// The line under a title bar `barHeight` high, across the contents
// rectangle.
void paintSeparator(QPainter& painter, const QRect& contents, int barHeight);

// A title-bar button: no focus, shape "None", the skin icon at the size.
QToolButton* makeButton(QWidget* parent, const char* iconName, int side);
void setButtonIcon(QToolButton* button, const char* iconName, int side);

// The primary screen's available area, grown as a maximized frame takes it
// (its shadow falls beyond the right and bottom edge); empty without screen.
QRect maximizedGeometry();
QRect availableGeometry();

} // namespace DialogFrame
} // namespace GUI
} // namespace Zelvo
