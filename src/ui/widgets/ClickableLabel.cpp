/*
 * Turns each mouse release into clicked() and bypasses QLabel's own release handling, which is not
 * called here.
 */
#include "ui/widgets/ClickableLabel.h"

#include <QMouseEvent>

namespace Zelvo {
namespace GUI {

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent) {}

ClickableLabel::~ClickableLabel() = default;

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    emit clicked();
}

} // namespace GUI
} // namespace Zelvo
