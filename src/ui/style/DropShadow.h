#pragma once
// The soft shadow under the program's own frames: dialogs of the widget
// library and the styles' popup panels. It falls to the right of and below
// the rectangle, never above or left of it.

class QPainter;
class QRect;

namespace Zelvo {
namespace GUI {

// Paints the shadow of rect, size pixels deep, with corners of the given
// radius, at the given opacity (0..1) of black; returns 0.
int drawDropShadow(QPainter* painter, const QRect& rect, int size, int radius, double opacity);

} // namespace GUI
} // namespace Zelvo
