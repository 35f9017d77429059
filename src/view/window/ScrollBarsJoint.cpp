/*
 * Paints the joint in one of two looks: modern styles get a flat fill with a line along the bottom
 * edge, the others an outlined square with a diagonal.
 */
#include "view/window/ScrollBarsJoint.h"

#include "ui/style/Palette.h"
#include "ui/style/Style.h"

#include <QPainter>

namespace Zelvo {
namespace DataView {

namespace {
// Extended colours of the joint in the modern styles.
constexpr int kJointPenColor = 84;
constexpr int kJointFillColor = 101;
} // namespace

ScrollBarsJoint::ScrollBarsJoint(QWidget* parent) : QWidget(parent) {}
ScrollBarsJoint::~ScrollBarsJoint() = default;

void ScrollBarsJoint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setBrush(palette().brush(QPalette::Window));
    if (Style::isModern()) {
        painter.setPen(Style::extendedColor(kJointPenColor));
        painter.fillRect(rect(), Style::extendedColor(kJointFillColor));
        painter.drawLine(-1, height() - 1, width() - 1, height() - 1);
    } else {
        painter.setPen(palette().color(QPalette::Midlight));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle each way, so a 17
        // pixel wide widget takes an outline 16 wide.
        const QRect outline(0, 0, width() - 1, height() - 1);
        painter.drawRect(outline);
        painter.drawLine(outline.topLeft(), QPoint(width() - 2, height() - 2));
    }
}

} // namespace DataView
} // namespace Zelvo
