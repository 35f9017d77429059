// The menu item of both style families, written once; the families differ
// only in what MenuItemLook holds.

#include "ui/style/StyleDrawing.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace Zelvo {
namespace Style {
namespace Drawing {

// Paints in layers, so the order counts: background, check mark or box, icon, text, submenu arrow.
// Separators take a path of their own and return early. Positions are worked out for left-to-right
// and mirrored within the item by visualRect.
void drawMenuItem(const ZelvoStyle* style, const QStyleOptionMenuItem* item, QPainter* painter,
                  const QWidget* widget, const MenuItemLook& look) {
    const QRect r = item->rect;
    const QPalette& pal = item->palette;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool rtl = item->direction == Qt::RightToLeft;
    const double s = style->uiScaleValue();
    PainterStateGuard guard(painter, look.saveWholePainter);
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->fillRect(r, pal.color(QPalette::Window).lighter(103));
        const int n = static_cast<int>(5 * s);
        int titleWidth = 0;
        if (!item->text.isEmpty()) {
            painter->setFont(item->font);
            style->drawItemText(painter, QRect(QPoint(r.left() + n, r.top()), QPoint(r.right() - n, r.bottom())),
                                Qt::AlignLeft | Qt::AlignVCenter, pal, enabled, item->text, QPalette::Text);
            const QFontMetrics metrics = look.titleByOptionMetrics ? item->fontMetrics : QFontMetrics(item->font);
            titleWidth = metrics.horizontalAdvance(item->text) + n;
        }
        painter->setPen(look.separatorLine);
        const int y = (r.top() + r.bottom()) / 2;
        // The line begins after the title, or ends before it in right-to-left menus. With left 0,
        // scale 1 and a title 40 wide, n is 5 and titleWidth 45, so the line starts at 50.
        painter->drawLine(r.left() + n + (rtl ? 0 : titleWidth), y,
                          r.right() - n + look.separatorOverhang - (rtl ? titleWidth : 0), y);
        return;
    }
    const QString shape = shapeOf(widget);
    const bool iconMenu = shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton") ||
                          shape == QLatin1String("IconMenu");
    const bool selected = item->state & QStyle::State_Selected;
    // A disabled item can still be selected; it then gets neither the highlight nor the
    // highlighted text colour.
    const bool active = selected && enabled;
    painter->fillRect(r, active ? styleRole(style, MenuItemHighlight, pal.color(QPalette::Dark))
                                : pal.color(QPalette::Window).lighter(103));
    const bool checkable = item->checkType != QStyleOptionMenuItem::NotCheckable;
    // Also the narrowest icon column of an icon menu: with maxIconWidth 18 and scale 1, 18 - 4 =
    // 14 gives way to a small size of 16. Other menus keep at least 14 times the scale.
    const int small = style->pixelMetric(QStyle::PM_SmallIconSize, item, widget);
    // The icon column.
    const int cw = iconMenu ? std::max(item->maxIconWidth - static_cast<int>(4 * s), small)
                            : std::max(item->maxIconWidth, static_cast<int>(14 * s));
    if (checkable && item->icon.isNull()) {
        QStyleOptionMenuItem copy = *item;
        // At scale 1 the mark is 13 pixels square. In a row from 0 to 21 the middle is 10, so it
        // covers rows 4 to 16.
        const int k = static_cast<int>(12 * s + 1);
        copy.rect = QStyle::visualRect(
            item->direction, r,
            QRect(static_cast<int>(r.left() + 2 * s), static_cast<int>((r.top() + r.bottom()) / 2 - 6 * s), k, k));
        // Tells the primitive through the mouse-over state that the item is active.
        if (active) copy.state |= QStyle::State_MouseOver;
        style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &copy, painter, widget);
    }
    // An item with an icon shows its checked state as a box, painted first so that the icon lies
    // on top. A box of 24 in a row of 20 would start 2 pixels above it, hence the intersection
    // with the row.
    if (checkable && item->checked && !item->icon.isNull()) {
        PainterStateGuard boxGuard(painter);
        const int side = iconMenu ? cw : item->maxIconWidth;
        const int m = static_cast<int>(s);
        const QRect box =
            QStyle::visualRect(item->direction, r, QRect(r.left(), r.top() + (r.height() - side) / 2, side, side))
                .intersected(r)
                .adjusted(m, m, -m, -m);
        const QColor highlight = styleRole(style, ToolButtonHighlight, pal.color(QPalette::Dark));
        QColor fill = mergedColors(pal.color(QPalette::Window), highlight, 85);
        // Half transparent on a selected item, so that the background shows through.
        fill.setAlphaF(selected ? 0.5 : 1.0);
        painter->setBrush(fill);
        painter->setPen(mergedColors(pal.color(QPalette::Window), highlight, 40));
        painter->drawRect(box);
    }
    const QRect column = QStyle::visualRect(item->direction, r, QRect(r.left(), r.top(), cw, r.height()));
    if (!item->icon.isNull()) {
        // Disabled is tested first and wins over selected.
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        const QPixmap pm = item->icon.pixmap(small, mode, checkable && item->checked ? QIcon::On : QIcon::Off);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::NoBrush);
        // At logical size, a pixmap 32 pixels wide with pixel ratio 2 is centred as 16 wide. The
        // other branch counts the pixmap's own pixels: 16 wide starts 7 left of the centre.
        if (look.iconAtLogicalSize) {
            QRect target(QPoint(0, 0), pm.size() / pm.devicePixelRatio());
            target.moveCenter(column.center());
            painter->drawPixmap(target.topLeft(), pm);
        } else {
            const QPoint c = column.center();
            painter->drawPixmap(c.x() - (pm.width() - 1) / 2, c.y() - (pm.height() - 1) / 2, pm);
        }
    }
    painter->setPen(pal.color(active ? QPalette::HighlightedText : QPalette::ButtonText));
    if (!item->text.isEmpty()) {
        PainterStateGuard textGuard(painter, true);
        // The right edge leaves room for the shortcut column. For an item from 0 to 199 at scale
        // 1, with cw 16 and tabWidth 40, the text runs from 19 to 145.
        const QRect textRect = QStyle::visualRect(
            item->direction, r,
            QRect(QPoint(r.left() + static_cast<int>(3 * s + cw), r.top() + static_cast<int>(2 * s)),
                  QPoint(r.right() - item->tabWidth - static_cast<int>(15 * s) + 1,
                         r.bottom() - static_cast<int>(2 * s))));
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
        if (!style->styleHint(QStyle::SH_UnderlineShortcut, item, widget)) flags |= Qt::TextHideMnemonic;
        QString text = item->text;
        const int tab = text.indexOf(QLatin1Char('\t'));
        // "Open\tCtrl+O" is split at the first tab. The shortcut is drawn before the font is set
        // below, so a default item's weight affects the label only.
        if (tab >= 0) {
            const QRect shortcut = QStyle::visualRect(
                item->direction, r,
                QRect(QPoint(textRect.right() + look.shortcutGap, textRect.top()), QPoint(r.right(), textRect.bottom())));
            painter->drawText(shortcut, flags, text.mid(tab + 1));
            text = text.left(tab);
        }
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) font.setWeight(75);
        painter->setFont(font);
        painter->drawText(textRect, flags, text);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow's square is about half the row: height 22 gives d = 9, starting 7 below the
        // top. Mirroring moves the square only, so the arrow's direction is chosen separately.
        const int d = (r.height() - 4) / 2;
        QStyleOptionMenuItem copy = *item;
        copy.rect = QStyle::visualRect(item->direction, r,
                                       QRect(r.right() - d - 3, r.top() + r.height() / 2 - (r.height() - 4) / 4, d, d));
        style->drawPrimitive(rtl ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight, &copy, painter,
                             widget);
    }
}

} // namespace Drawing
} // namespace Style
} // namespace Zelvo
