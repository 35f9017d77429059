/*
 * Paints a bar of up to three coloured segments and guards access to their colours and weights.
 * The setters store a value, schedule a repaint and then announce the change; the shares are
 * worked out afresh in each paint from the stored weights.
 */
#include "plugin/filters/TriWeight.h"

#include <QPainter>

#include <cmath>

namespace Zelvo {
namespace Document {
namespace Filters {

TriWeight::TriWeight(QWidget* parent) : QWidget(parent) {}

bool TriWeight::validIndex(int index) {
    if (index >= 0 && index < kSegments)
        return true;
    qWarning("TriWeight: segment %d does not exist", index);
    return false;
}

void TriWeight::setColor(int index, const QColor& color) {
    if (!validIndex(index) || m_color[index] == color)
        return;
    m_color[index] = color;
    update();
    emit changed();
}

void TriWeight::setWeight(int index, float weight) {
    if (!validIndex(index) || m_weight[index] == weight)
        return;
    m_weight[index] = weight;
    update();
    emit changed();
}

// Unlike the setters, the getters answer a bad index silently, here with an invalid colour and
// below with zero.
QColor TriWeight::color(int index) const { return index >= 0 && index < kSegments ? m_color[index] : QColor(); }

float TriWeight::weight(int index) const { return index >= 0 && index < kSegments ? m_weight[index] : 0.0f; }

void TriWeight::paintEvent(QPaintEvent*) {
    float sum = 0.0f;
    for (float w : m_weight)
        sum += w;

    QPainter painter(this);
    painter.setBrush(QBrush(palette().brush(QPalette::Light).color(), Qt::SolidPattern));
    painter.setPen(Qt::gray);
    painter.drawRect(rect());

    // The inner area: columns 2 .. width - 2 and rows 2 .. height - 2.
    const QRect inner = rect().adjusted(2, 2, -1, -1);
    // Equals inner.width(): the adjustment takes two columns on the left and one on the right.
    const int n = width() - 3;
    if (n <= 0 || inner.height() <= 0)
        return;
    // Written as a negation so that a NaN sum also ends here instead of reaching the division.
    if (!(sum > 0.0f)) {
        painter.fillRect(inner, Qt::gray);
        return;
    }
    float fraction = 0.0f;
    int p = 0;
    for (int i = 0; i < kSegments; ++i) {
        fraction += m_weight[i] / sum;
        // With a width of 103, n is 100, and weights 1, 1, 2 put the segment ends at 25, 50 and
        // 100.
        const int q = int(std::floor(float(n) * fraction + 0.5f));
        if (q > p)
            painter.fillRect(QRect(inner.left() + p, inner.top(), q - p, inner.height()), m_color[i]);
        p = q;
    }
}

} // namespace Filters
} // namespace Document
} // namespace Zelvo
