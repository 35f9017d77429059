#pragma once
// Colours shown by the kit's widgets are sRGB values converted to the
// display profile of the screen that shows the widget, and painted opaque.

#include <QColor>
#include <QVector>

class QWidget;

namespace Zelvo {
namespace GUI {

// Converts each colour in place from sRGB to the display profile of the
// screen showing the widget; every colour comes back opaque. Without a
// converter (the screen is sRGB) the colours keep their RGB.
void convertToScreen(const QWidget* widget, QVector<QColor>& colors);

} // namespace GUI
} // namespace Zelvo
