#pragma once
// What the two frameless dialogs of the kit paint and set up alike: the
// translucent window, the shadowed rounded panel, the bold title on its
// baseline, the separator under the title bar, the skinned title-bar buttons
// and their places, and the move by a drag. Lengths at interface scale 1 go
// through scaled(); the callers give scaled lengths to the painting, the
// button places take lengths at scale 1.

#include <QPoint>
#include <QRect>
#include <QString>
#include <QToolButton>

class QPainter;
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

// The window of a frameless dialog: no background fill, hover events and a
// translucent background (the shadow is painted); contents margins 3 at the
// left and top and the given room for the shadow at the right and bottom.
void setUpWindow(QWidget* dialog, int shadowRight, int shadowBottom);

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
// The same, its click connected to the dialog's slot.
template <class Dialog, class Slot>
QToolButton* makeButton(Dialog* dialog, const char* iconName, int side, Slot slot) {
    QToolButton* button = makeButton(static_cast<QWidget*>(dialog), iconName, side);
    QObject::connect(button, &QToolButton::clicked, dialog, slot);
    return button;
}
// Places a title-bar button (null: nothing) as a square of `side`, `top`
// below the contents' top edge, its left edge `fromRight` left of the
// contents' right edge plus one; all three at interface scale 1.
void placeButton(QToolButton* button, const QRect& contents, int fromRight, int top, int side);

// Moves the dialog so that the point pressed at `pressed` (dialog
// coordinates) comes under the pointer, now at `position`.
void dragMove(QWidget* dialog, const QPoint& pressed, const QPoint& position);

// The primary screen's available area, grown as a maximized frame takes it
// (its shadow falls beyond the right and bottom edge); empty without screen.
QRect maximizedGeometry();
QRect availableGeometry();

} // namespace DialogFrame
} // namespace GUI
} // namespace Zelvo
