/*
 * Stateless helpers that build and paint a frameless dialog: window attributes, panel, title,
 * separator, buttons and dragging. The painting functions work on the contents rectangle, inside
 * the margins that setUpWindow reserves for the shadow. The panel has to be painted before the
 * title and separator, since its fill would cover them.
 */
#include "ui/widgets/DialogFrame.h"

#include "ui/style/DropShadow.h"
#include "ui/style/Palette.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QToolButton>

#include <cmath>

namespace Zelvo {
namespace GUI {
namespace DialogFrame {

const char* const kCloseIcon = "skin/top-icon-closew";
const char* const kMaximizeIcon = "skin/top-icon-maxw";
const char* const kRestoreIcon = "skin/top-icon-restoresize";
const char* const kMinimizeIcon = "skin/top-icon-minw";

namespace {

constexpr int kShadowSize = 8;
constexpr double kShadowOpacity = 0.3;
// Weights on Qt 5's scale of 0 to 99, where bold is 75 and normal is 50.
constexpr int kBoldWeight = 75;
constexpr int kNormalWeight = 50;

} // namespace

// At scale 1.5 a length of 25 gives 37.5 and becomes 37 here, but 38 in scaledRounded. Lengths
// that must line up should go through the same one of the two.
int scaled(int length) {
    return static_cast<int>(length * Style::uiScale());
}

int scaledRounded(int length) {
    return static_cast<int>(std::lround(length * Style::uiScale()));
}

void setUpWindow(QWidget* dialog, int shadowRight, int shadowBottom) {
    dialog->setAutoFillBackground(false);
    dialog->setAttribute(Qt::WA_Hover, true);
    dialog->setAttribute(Qt::WA_TranslucentBackground, true);
    dialog->setContentsMargins(3, 3, shadowRight, shadowBottom);
}

void paintPanel(QPainter& painter, const QRect& contents, int radius) {
    // The shadow goes first so that the panel's fill covers its inner part.
    drawDropShadow(&painter, contents, kShadowSize, radius, kShadowOpacity);
    QPen pen(Style::extendedColor(Style::TabBorder), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(pen);
    painter.setBrush(Style::extendedColor(Style::WindowBase));
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The half pixel puts the one-pixel pen on pixel centres; on whole coordinates antialiasing
    // would smear the border over two rows or columns.
    painter.drawRoundedRect(QRectF(contents).translated(0.5, 0.5), radius, radius, Qt::AbsoluteSize);
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintTitle(QPainter& painter, const QRect& contents, int x, int barHeight, const QString& title) {
    QFont font = QApplication::font();
    font.setWeight(kBoldWeight);
    painter.setFont(font);
    painter.setPen(Style::extendedColor(Style::WindowTitle));
    const QFontMetrics metrics(font);
    // drawText takes the baseline, not the top. With a bar of 30, font height 16, ascent 13 and
    // contents top 3, y is 7 + 13 + 3 + 1 = 24.
    const int y = (barHeight - metrics.height()) / 2 + metrics.ascent() + contents.top() + 1;
    painter.drawText(QPoint(x, y), title);
    font.setWeight(kNormalWeight);
    painter.setFont(font);
}

void paintSeparator(QPainter& painter, const QRect& contents, int barHeight) {
    painter.setPen(QPen(Style::extendedColor(Style::TabBorder), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The last row inside the bar: with top 3 and a bar of 30, y is 32.
    const int y = contents.top() + barHeight - 1;
    painter.drawLine(QPoint(contents.left(), y), QPoint(contents.right(), y));
}

QToolButton* makeButton(QWidget* parent, const char* iconName, int side) {
    auto* button = new QToolButton(parent);
    button->setFocusPolicy(Qt::NoFocus);
    setButtonIcon(button, iconName, side);
    return button;
}

void setButtonIcon(QToolButton* button, const char* iconName, int side) {
    Style::setupButton(button, iconName, Style::kShapeNone, QSize(side, side));
}

void placeButton(QToolButton* button, const QRect& contents, int fromRight, int top, int side) {
    if (!button)
        return;
    const int length = scaled(side);
    // QRect::right() is the last column inside, hence the plus one. At scale 1, with right() 402
    // and fromRight 30, the button starts at 373, and a side of 30 ends it at 402.
    button->setGeometry(contents.right() - scaled(fromRight) + 1, contents.top() + scaled(top), length, length);
}

void dragMove(QWidget* dialog, const QPoint& pressed, const QPoint& position) {
    // Both points are in dialog coordinates, so their difference is the step to add: pressed at
    // (10, 10) and now at (15, 12) moves the dialog by (5, 2). The pressed point stays valid
    // during the drag because the dialog follows the pointer.
    dialog->move(position.x() - pressed.x() + dialog->x(), position.y() - pressed.y() + dialog->y());
}

QRect availableGeometry() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QRect maximizedGeometry() {
    const QRect available = availableGeometry();
    // An available area of 1920 x 1040 at the origin becomes 1937 x 1057 at (3, 3). The empty case
    // is returned as it is, since adjusting a null rectangle would make a valid one of 17 x 17.
    return available.isEmpty() ? available : available.adjusted(3, 3, 20, 20);
}

} // namespace DialogFrame
} // namespace GUI
} // namespace Zelvo
