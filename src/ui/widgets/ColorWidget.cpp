/*
 * Keeps two copies of a colour: the exact value, and an opaque version converted for the screen
 * that is what gets painted. The alpha of the painted copy doubles as the filled flag, so emptying
 * the swatch sets that alpha to 0 and storing a colour converts it anew. New colours come in
 * through setColor, also used by drops, or through onColorSelected, where the dialog's answer
 * arrives. Both store the value first and emit signals afterwards, so receivers that read the
 * swatch back see the new colour.
 */
#include "ui/widgets/ColorWidget.h"

#include "ui/widgets/DefaultColorDialog.h"

#include "cmm/DragAndDropColorExchange.h"
#include "ui/style/StyleOptions.h"
#include "ui/widgets/ScreenColors.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

// callColorDlg calls through this pointer without a check, so a replacement must be a real
// function, never null.
ColorDialogRoutine ColorDialogFunction = &defaultColorDialog;

void defaultColorDialog(ColorExchange* value, QWidget* parent, const QString& title) {
    // The dialog hands the chosen colour to the parent's onColorSelected.
    DefaultColorDialog dialog(value ? value->toQColor() : QColor(Qt::black), parent, title);
    // The constructor may have switched the alpha channel on for a translucent value; this call
    // has to come after it to win.
    dialog.setOption(QColorDialog::ShowAlphaChannel, false);
    dialog.exec();
}

ColorWidget::ColorWidget(QWidget* parent) : QWidget(parent) {
    // The function-local static runs the registration once, however many swatches are made. The
    // name is the fully qualified one used in the signal signatures, which Qt needs to carry the
    // type through queued connections.
    static const int registered = qRegisterMetaType<ColorExchange>("Zelvo::DataStorage::ColorExchange");
    (void)registered;
    setMouseTracking(true);
    setAcceptDrops(true);
}

ColorWidget::~ColorWidget() = default;

// The position is ignored, as a swatch has one colour. An emptied swatch still hands out its kept
// value.
bool ColorWidget::getColor(int, int, ColorExchange& out) {
    out = m_value;
    return true;
}

// Taking rgb() discards the alpha, so even a value with alpha 0 goes into the conversion opaque.
// The list has one entry, which convertToScreen changes in place.
QColor ColorWidget::toScreenColor() const {
    QVector<QColor> colors{QColor::fromRgb(m_value.toQColor().rgb())};
    convertToScreen(this, colors);
    return colors.front();
}

void ColorWidget::announceChanged() {
    if (index >= 0)
        emit changed(index);
}

void ColorWidget::setColor(ColorExchange color) {
    // An emptied swatch keeps its old value, so equality alone is not enough: without isFilled(),
    // setting that same colour again would leave the swatch empty.
    if (isFilled() && color.isEqual(m_value, true)) {
        update();
        return;
    }
    // After the swap the parameter holds the old colour, so the signal below must send m_value.
    m_value.swap(color);
    m_displayColor = toScreenColor();
    emit colorChanged(m_value);
    announceChanged();
    update();
}

void ColorWidget::onColorSelected(ColorExchange color) {
    static const ColorExchange noColor{QColor(Qt::transparent)};
    // Transparent stands for no choice; DefaultColorDialog sends it when its current colour is
    // invalid. There is no check against m_value, so picking the same colour again is still
    // reported.
    if (color.isEqual(noColor, false))
        return;
    m_value.swap(color);
    m_displayColor = toScreenColor();
    update();
    emit colorSelected(m_value);
    emit colorChanged(m_value);
    announceChanged();
}

void ColorWidget::callColorDlg() {
    const QString title = QCoreApplication::translate("ColorDialog", "Select Color");
    ColorDialogFunction(&m_value, this, title);
}

void ColorWidget::openDialogLater() {
    // The zero timer lets the mouse handler return before the modal dialog starts its own event
    // loop. With this as context, the call lapses if the swatch is destroyed first.
    QTimer::singleShot(0, this, &ColorWidget::callColorDlg);
}

void ColorWidget::dropColor() {
    if (!isFilled())
        return;
    m_displayColor.setAlpha(0);
    update();
    emit colorDropped();
    announceChanged();
}

void ColorWidget::setFrameStyle(const FrameStyle& frame) {
    m_frame = frame;
    // A fully transparent frame colour means no frame, so frameStyle() then reports width 0
    // whatever width was passed.
    if (m_frame.color.alpha() == 0)
        m_frame.width = 0;
    update();
}

bool ColorWidget::event(QEvent* event) {
    // Swallowed because the right button already empties the swatch; otherwise the same click
    // could also open a context menu here or in a parent.
    if (event->type() == QEvent::ContextMenu && isEnabled() && clearable)
        return true;
    return QWidget::event(event);
}

void ColorWidget::mousePressEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::LeftButton && clickMode != OpenDialogOnClick && isFilled())
        emit colorSelected(m_value);
    QWidget::mousePressEvent(event);
}

void ColorWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled())
        return;
    if (event->button() == Qt::RightButton && clearable) {
        // Rounded to whole pixels before the test: in a swatch 20 wide, x 19.4 becomes 19 and
        // clears it, while 19.6 becomes 20 and does not.
        const QPoint at(int(std::round(event->localPos().x())), int(std::round(event->localPos().y())));
        if (rect().contains(at))
            dropColor();
    } else if (event->button() == Qt::LeftButton && clickMode == OpenDialogOnClick) {
        openDialogLater();
    }
    QWidget::mouseReleaseEvent(event);
}

void ColorWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (isEnabled() && event->button() == Qt::LeftButton && clickMode == SelectOnPress)
        openDialogLater();
}

void ColorWidget::enterEvent(QEvent*) {
    if (isEnabled())
        emit colorHoverEnter(m_value);
}

void ColorWidget::leaveEvent(QEvent*) {
    if (isEnabled())
        emit colorHoverLeave();
}

void ColorWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Style::ColorWellOption option;
    option.initFrom(this);
    option.color = m_displayColor;
    option.enabled = isEnabled();
    option.frameColor = m_frame.color;
    option.frameWidth = m_frame.width;
    option.radius = m_frame.radius;
    option.bevel = m_frame.bevel;
    option.innerRing = m_frame.inset;
    style()->drawControl(Style::toQt(Style::CE_ColorWell), &option, &painter, this);
}

void ColorWidget::dragEnterEvent(QDragEnterEvent* event) {
    if (isEnabled() && event->mimeData() &&
        event->mimeData()->hasFormat(QString::fromLatin1(DataStorage::DragAndDropColorExchange::kMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorWidget::dropEvent(QDropEvent* event) {
    // The cast needs the very object class, not just the format accepted on entry, so a drag whose
    // data arrives as plain QMimeData is ignored here.
    const auto* data = qobject_cast<const DataStorage::DragAndDropColorExchange*>(event->mimeData());
    if (!isEnabled() || !data) {
        event->ignore();
        return;
    }
    setColor(data->color());
    event->acceptProposedAction();
}

} // namespace GUI
} // namespace Zelvo
