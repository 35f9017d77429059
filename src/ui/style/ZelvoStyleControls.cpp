// ZelvoStyle's control elements: flat bevels, triangular tabs, block
// progress bars, flat menus, skinned size grips and splitter handles,
// scroll-bar parts shaped by the widget's mark, tool-bar lines and frames
// whose line widths follow the interface scale. The rest is QCommonStyle's.

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleMetrics.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <qdrawutil.h>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextOption>
#include <QtMath>

#include <algorithm>
#include <cstdint>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;
using Drawing::styleRole;

namespace {

// Decides which tabs get a painted body and a bold selected label. The rounded shapes fail this
// test, so for them CE_TabBarTabShape paints nothing and only the label appears.
bool isTriangular(QTabBar::Shape s) {
    return s == QTabBar::TriangularNorth || s == QTabBar::TriangularSouth || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}

// Covers the tabs on the left and right sides, whose labels are drawn through a rotated painter.
bool isVertical(QTabBar::Shape s) {
    return s == QTabBar::RoundedWest || s == QTabBar::RoundedEast || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}

// Looks at the widget itself and then at its direct parent only, which is where a QTabWidget keeps
// its tab bar. Returns null for a null widget and, because qobject_cast accepts null, for a widget
// without a parent.
const QTabWidget* tabWidgetOf(const QWidget* widget) {
    if (!widget) return nullptr;
    if (const auto* t = qobject_cast<const QTabWidget*>(widget)) return t;
    return qobject_cast<const QTabWidget*>(widget->parentWidget());
}

// A working rect of a rotated bar: its top-left kept, width and height
// exchanged.
QRect turned(const QRect& r) { return QRect(r.left(), r.top(), r.height(), r.width()); }

} // namespace

// Cases that finish their own drawing return. Those that break, and elements with no case, reach
// the QCommonStyle call at the end. If the option is not of the type a case needs, most cases
// return and leave the area unpainted, while CE_ItemViewItem falls back to QCommonStyle.
void ZelvoStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (!option || !painter) return;
    // Elements from CE_CustomBase up belong to the style itself and leave before the switch, so
    // the cases below deal with Qt's standard elements only.
    if (element >= CE_CustomBase) {
        drawOwnControl(element, option, painter, widget);
        return;
    }
    // A named local, so it lives until the function returns and spans all the drawing below. It
    // has to come before the colours, palette and state are read from the option.
    FakeEnabledScope fake(option, widget);
    const Drawing::BaseColors base = Drawing::baseColors(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool hovered = state & State_MouseOver;
    // Counts a checked, latched control as pressed as well as one held down by the mouse.
    const bool pressed = state & (State_Sunken | State_On);
    const QColor activeMidlight = pal.color(QPalette::Active, QPalette::Midlight);

    switch (static_cast<unsigned>(element)) {
    case CE_PushButtonBevel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button) return;
        // QCommonStyle leaves out the panel of a flat button that is not pressed, so this
        // translucent fill is the hover feedback. It goes on first, so that whatever the base
        // class draws lands on top of it.
        if ((button->features & QStyleOptionButton::Flat) && enabled && hovered && !pressed) {
            QColor fill = pal.color(QPalette::Button);
            fill.setAlphaF(0.4);
            painter->fillRect(r.adjusted(0, 0, -1, -1), fill);
        }
        QCommonStyle::drawControl(element, option, painter, widget);
        return;
    }
    case CE_TabBarTab: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) return;
        // The selected triangular tab is bold. The font is set on the painter inside the guard, so
        // the label drawn below picks it up and the next tab starts with the old font again.
        if (isTriangular(tab->shape) && (state & State_Selected)) {
            PainterStateGuard guard(painter, true);
            QFont bold = painter->font();
            bold.setWeight(75);
            painter->setFont(bold);
            if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
                // The option's text was elided for the normal font, and bold glyphs are wider. The
                // full text is therefore fetched from the bar again and elided with bold metrics
                // to the width of the label area. The selected tab is the current one, hence
                // currentIndex().
                QStyleOptionTab copy = *tab;
                const int width = subElementRect(SE_TabBarTabText, tab, widget).width();
                copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(), width,
                                                          Qt::TextShowMnemonic);
                drawControl(CE_TabBarTabShape, &copy, painter, widget);
                drawControl(CE_TabBarTabLabel, &copy, painter, widget);
            } else {
                drawControl(CE_TabBarTabShape, tab, painter, widget);
                drawControl(CE_TabBarTabLabel, tab, painter, widget);
            }
            return;
        }
        drawControl(CE_TabBarTabShape, tab, painter, widget);
        drawControl(CE_TabBarTabLabel, tab, painter, widget);
        return;
    }
    case CE_TabBarTabShape: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // Past this check the shape is one of four, which is why the last else and the default
        // label further down can stand for TriangularEast.
        if (!tab || !isTriangular(tab->shape)) return;
        const QTabBar::Shape shape = tab->shape;
        const QColor line = styleRole(this, TabLineHighlight, pal.color(QPalette::Dark));
        const QColor shadowLine = styleRole(this, TabLineShadow, pal.color(QPalette::Light));
        const QColor fill = styleRole(this, TabShadow, pal.color(QPalette::Mid));
        const QColor selectedFill = pal.color(QPalette::Window);
        const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
        QRect t = r;
        // Moves the tab by the tab widget's own contents margins. The top margin applies to every
        // tab, the left one only to the first, since the others start where their neighbour ends.
        // With margins of 4 left and 2 top, a first tab at (0, 0) starts at (4, 2).
        if (const QTabWidget* tw = tabWidgetOf(widget)) {
            const QMargins m = tw->contentsMargins();
            if (first) t.setLeft(t.left() + m.left());
            t.setTop(t.top() + m.top());
        }
        PainterStateGuard guard(painter);
        // Must precede the clip: the bottom row is taken out of the tab, so nothing below can
        // paint on it.
        if (shape == QTabBar::TriangularNorth) t.setBottom(t.bottom() - 1);
        painter->setClipRect(t);
        QRect d = t;
        // The clip is already set to the old rectangle, so moving the left edge out by one pixel
        // hides the first tab's left border. Setting the clip after this step would bring the
        // border back.
        if (shape == QTabBar::TriangularNorth && first && shapeOf(widget) == QLatin1String("BorderOver")) {
            t.setLeft(t.left() - 1);
            d = t.adjusted(0, 0, -1, 0);
        } else if (shape == QTabBar::TriangularNorth) {
            // An outline reaches one pixel beyond the rectangle's width and height. Each branch
            // trims the sides that must show and leaves the side facing the page just outside the
            // clip. For a north tab 20 pixels wide, the width becomes 19 and the right edge lands
            // on column 19, while the bottom edge falls one row below the clip and vanishes.
            d.adjust(0, 0, -1, 0);
        } else if (shape == QTabBar::TriangularSouth) {
            d.adjust(0, -1, -1, -1);
        } else if (shape == QTabBar::TriangularWest) {
            d.adjust(0, 0, 0, -1);
        } else {
            d.adjust(-1, 0, -1, -1);
        }
        const bool selected = state & State_Selected;
        painter->setPen(selected ? line : shadowLine);
        painter->setBrush(selected ? selectedFill : fill);
        painter->drawRect(d);
        // Only unselected tabs get a line along the page side. The selected one stays open there,
        // so it runs into the page.
        if (!selected) {
            painter->setPen(line);
            switch (shape) {
            case QTabBar::TriangularNorth: painter->drawLine(t.bottomLeft(), t.bottomRight()); break;
            case QTabBar::TriangularSouth: painter->drawLine(t.topLeft(), t.topRight()); break;
            case QTabBar::TriangularWest: painter->drawLine(t.topRight(), t.bottomRight()); break;
            default: painter->drawLine(t.topLeft(), t.bottomLeft()); break;
            }
        }
        return;
    }
    case CE_TabBarTabLabel: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab) return;
        QStyleOptionTab copy = *tab;
        int alignment = Qt::AlignCenter | Qt::TextShowMnemonic;
        // Without the style hint the ampersand is still consumed as a mnemonic marker, but no
        // underline is drawn.
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) alignment |= Qt::TextHideMnemonic;
        const bool vertical = isVertical(tab->shape);
        // Vertical tabs are laid out and drawn as if horizontal, in a rotated painter. For east
        // tabs the origin moves to the top right corner and text runs downwards; for west tabs it
        // moves to the bottom left and text runs upwards. The save here is paired with the restore
        // at the end under the same condition, so an early return between them would unbalance the
        // painter.
        if (vertical) {
            painter->save();
            if (tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast) {
                painter->translate(r.right() + 1, r.top());
                painter->rotate(90);
            } else {
                painter->translate(r.left(), r.bottom() + 1);
                painter->rotate(-90);
            }
        }
        QRect textRect, iconRect;
        // Works on the copy, so the caller's option stays as it was; the icon, its size and the
        // text are read from that copy afterwards.
        tabLayout(this, &copy, widget, &textRect, &iconRect);
        if (!copy.icon.isNull()) {
            const QPixmap pm = copy.icon.pixmap(copy.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                (state & State_Selected) ? QIcon::On : QIcon::Off);
            painter->drawPixmap(iconRect.topLeft(), pm);
        }
        proxy()->drawItemText(painter, textRect, alignment, copy.palette, enabled, copy.text, QPalette::WindowText);
        if (vertical) painter->restore();
        return;
    }
    case CE_ProgressBarGroove: {
        PainterStateGuard guard(painter);
        painter->setPen(mergedColors(activeMidlight, pal.color(QPalette::Active, QPalette::Window), 75));
        painter->setBrush(extendedColor(ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
        // The one-pixel outline adds one to width and height, so the right and bottom sides are
        // pulled in by one. A 100 by 20 groove then covers exactly 100 by 20 pixels. The same
        // correction recurs in the other outlines of this style.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    case CE_ProgressBarContents: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar) return;
        // A range of 0 to 0 is Qt's convention for a bar with unknown progress. Otherwise a
        // progress of -1 means nothing has been reported yet and no blocks are drawn.
        const bool busy = bar->minimum == 0 && bar->maximum == 0;
        if (!busy && bar->progress == -1) return;
        // Used both as the margin inside the frame and as the gap between blocks. The cast
        // truncates, so a scale of 1.5 still gives 1, and a scale below 1 gives 0.
        const int m = static_cast<int>(m_scale);
        PainterStateGuard guard(painter, true);
        const bool vertical = bar->orientation == Qt::Vertical;
        // For a horizontal bar, inverted appearance and right-to-left layout cancel each other
        // out. A vertical bar ignores the layout direction and is reversed unless inverted, so it
        // normally fills from the bottom up.
        const bool reverse = bar->invertedAppearance != (bar->direction == Qt::RightToLeft || vertical);
        QRect w = r;
        // The painter is turned so that the code below can always fill from left to right along w,
        // whatever the orientation. The transform is combined with the existing one, which keeps
        // the widget's own offset.
        if (vertical) {
            QTransform t;
            if (reverse) {
                t.translate(0, r.bottom() - r.top() + 1);
                t.rotate(-90);
            } else {
                t.translate(r.right() - r.left() + 1, 0);
                t.rotate(90);
            }
            painter->setTransform(t, true);
            w = turned(r);
        } else if (reverse) {
            QTransform t;
            t.translate(r.right() - r.left() + 1, r.bottom() - r.top() + 1);
            t.rotate(180);
            painter->setTransform(t, true);
        }
        // Takes one frame pixel and the margin m off each end. With a width of 100 and m of 1, 96
        // pixels remain, from column 2 to column 97.
        const int avail = std::max(0, w.width() - 2 * m - 2);
        int start = w.left() + m + 1;
        std::int64_t len = 0;
        // The busy block starts a full length before the trough and wraps once it has travelled
        // past the end. With avail 96 and a length of 24 the period is 120: step 0 gives an offset
        // of -24, step 119 gives 95, and step 120 is back at -24.
        if (busy) {
            len = pixelMetric(toQt(PM_BusyProgressLength), option, widget);
            const std::int64_t period = avail + len;
            // Guards the modulo below against a zero divisor when the bar has no room and the
            // block no length.
            if (period <= 0) return;
            // Equal bounds other than 0 would divide by zero in the general formula, so such a bar
            // is either full or empty.
            start += static_cast<int>(m_animateStep % period - len);
        } else if (bar->maximum == bar->minimum) {
            len = bar->progress >= bar->maximum ? avail : 0;
        } else {
            // The product is formed in 64 bits because a large range times the pixel width can
            // overflow int. For 50 in a range of 0 to 200 and 96 pixels, the length is 50 * 96 /
            // 200 = 24.
            len = (static_cast<std::int64_t>(bar->progress) - bar->minimum) * avail /
                  (static_cast<std::int64_t>(bar->maximum) - bar->minimum);
        }
        // Also catches progress below the minimum, where the length comes out negative.
        if (len < 1) return;
        const int top = w.top() + m + 1;
        const int bottom = w.bottom() - m - 1;
        const QRect area(QPoint(start, top), QPoint(static_cast<int>(start + len - 1), bottom));
        painter->setPen(Qt::NoPen);
        painter->setBrush(extendedColor(ProgressBarItem, QColor(Qt::gray)));
        // Blocks are drawn whole and cut off here, so the filled part ends at the exact pixel and
        // not at a block boundary.
        painter->setClipRect(area);
        // The block side equals the height between top and bottom, which makes the blocks square.
        // In a bar 20 high with m of 1, rows 2 to 17 are filled, so the side is 16 and the step
        // 17; a length of 24 shows one full block and 7 pixels of the next.
        const int s = w.bottom() - w.top() - 2 * m - 1;
        // A step of zero or less would keep the loop below from ever advancing, so a very thin bar
        // is painted in one piece.
        if (s + m <= 0) {
            painter->drawRect(area);
            return;
        }
        for (std::int64_t i = 0; i < len; i += s + m)
            painter->drawRect(QRect(QPoint(static_cast<int>(start + i), top),
                                    QPoint(static_cast<int>(start + i + s - 1), bottom)));
        return;
    }
    case CE_ProgressBarLabel: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar || (bar->minimum == 0 && bar->maximum == 0)) return;
        PainterStateGuard guard(painter, true);
        // A default-constructed QFont is the application font, so the family and size set on the
        // painter are not used for the percentage text.
        QFont font;
        font.setWeight(75);
        painter->setFont(font);
        painter->setPen(pal.color(QPalette::Text));
        const bool vertical = bar->orientation == Qt::Vertical;
        QRect w = r;
        // Turns the text only; bottomToTop decides whether it reads upwards or downwards. The fill
        // direction is worked out separately in flip.
        if (vertical) {
            QTransform t;
            if (bar->bottomToTop) {
                t.translate(0, r.height());
                t.rotate(-90);
            } else {
                t.translate(r.width(), 0);
                t.rotate(90);
            }
            painter->setTransform(t, true);
            w = turned(r);
        }
        // Kept at 1 or more so that equal bounds do not divide by zero. Doubles also avoid
        // overflow when the bounds are far apart.
        const double range = std::max(1.0, static_cast<double>(bar->maximum) - bar->minimum);
        const int pos = static_cast<int>((static_cast<double>(bar->progress) - bar->minimum) / range * w.width());
        const bool rtl = bar->direction == Qt::RightToLeft;
        // True when the fill begins at the end of the text line and not at its start. A vertical
        // bar that is not inverted fills from the bottom: text reading downwards then meets the
        // fill at its end, so flip is true, while text reading upwards meets it at its start.
        const bool flip = vertical ? bar->invertedAppearance == bar->bottomToTop
                                   : ((rtl && !bar->invertedAppearance) || (!rtl && bar->invertedAppearance));
        // The label is painted twice to stay readable over the boundary of the fill: once whole,
        // then again in the other colour, clipped to part. Where the fill covers all or none of
        // the text, part stays null and only the pen colour is chosen.
        QRect part;
        if (!flip) {
            if (pos >= 0 && pos <= w.width())
                part = QRect(w.left(), w.top(), pos, w.height());
            else if (pos > w.width())
                painter->setPen(pal.color(QPalette::BrightText));
            else
                painter->setPen(pal.color(QPalette::Text));
        } else {
            // Width of the unfilled stretch, which lies at the start of the text line here. With a
            // width of 100 and pos at 25, the whole text is drawn in BrightText and the first 75
            // pixels are then redrawn in Text.
            const int q = w.width() - pos;
            if (q >= 0 && pos >= 0) {
                painter->setPen(pal.color(QPalette::BrightText));
                part = QRect(w.left(), w.top(), q, w.height());
            } else if (pos < 0) {
                painter->setPen(pal.color(QPalette::Text));
            } else {
                painter->setPen(pal.color(QPalette::BrightText));
            }
        }
        const QTextOption textOption(Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter);
        painter->drawText(QRectF(w), bar->text, textOption);
        // A progress exactly at the minimum gives a part of zero width, which is not valid, so the
        // second pass is skipped. Both passes use the same rectangle and alignment, otherwise the
        // two colours would not line up within a letter.
        if (!part.isNull() && part.isValid()) {
            painter->setClipRect(part, Qt::IntersectClip);
            painter->setPen(pal.color(flip ? QPalette::Text : QPalette::BrightText));
            painter->drawText(QRectF(w), bar->text, textOption);
        }
        return;
    }
    case CE_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return;
        // Layout and painting of menu entries are left to Drawing::drawMenuItem; this style only
        // supplies the separator colour and asks for icons at their logical size.
        Drawing::MenuItemLook look;
        look.separatorLine = mergedColors(pal.color(QPalette::Disabled, QPalette::Window),
                                          pal.color(QPalette::Disabled, QPalette::WindowText), 50);
        look.iconAtLogicalSize = true;
        Drawing::drawMenuItem(this, item, painter, widget, look);
        return;
    }
    case CE_MenuBarItem: {
        if (!(enabled && (state & State_Selected))) {
            painter->fillRect(r, pal.brush(QPalette::Window));
        } else {
            // Draws a raised or pressed bevel one pixel inside the border, with separate colours
            // for the upper left and lower right lines. The guard ends with this block, so the
            // label drawn afterwards gets the painter's original pen and brush.
            PainterStateGuard guard(painter);
            painter->setPen(base.border);
            painter->setBrush(pal.color(QPalette::Window));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            painter->setPen(pressed ? pal.color(QPalette::Button).darker(118) : base.gradientStart);
            painter->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
            painter->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
            painter->setPen(pressed ? pal.color(QPalette::Button).darker(114) : base.gradientStop.darker(102));
            painter->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            painter->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
        }
        // The base class draws only the icon or text for this element, so it has to come after the
        // background.
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QStyleOptionMenuItem copy = *item;
            QCommonStyle::drawControl(element, &copy, painter, widget);
        }
        return;
    }
    case CE_MenuBarEmptyArea: {
        // Only a menu bar sitting directly in a main window gets the filled strip and the dark
        // line below it. Anywhere else the empty area is left as it is.
        if (!widget || !qobject_cast<const QMainWindow*>(widget->parentWidget())) return;
        PainterStateGuard guard(painter);
        painter->fillRect(r, pal.brush(QPalette::Window));
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        return;
    }
    case CE_HeaderSection: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header) return;
        PainterStateGuard guard(painter);
        QColor fill = base.gradientStart, line = base.gradientStart;
        if (enabled && (state & State_Sunken)) {
            fill = pal.color(QPalette::Window).darker(110);
            line = pal.color(QPalette::Window).darker(114);
        }
        // With h or v set, the outline starts one pixel before the section, on the neighbour's
        // last column or row, so adjacent sections share a single line. Sections 0 to 49 and 50 to
        // 99 both place a border on column 49. A lone horizontal section keeps its own left
        // border.
        const bool h = header->orientation == Qt::Horizontal && header->position != QStyleOptionHeader::OnlyOneSection;
        const bool v = header->orientation == Qt::Vertical;
        painter->setPen(base.border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(QPoint(r.left() - (h ? 1 : 0), r.top() - (v ? 1 : 0)), QPoint(r.right() - 1, r.bottom() - 1)));
        painter->setPen(line);
        painter->setBrush(fill);
        // The inner rectangle fills what the border leaves over. On the side where the border was
        // moved out it starts at the section's very edge, or an unpainted column or row would
        // remain.
        painter->drawRect(QRect(QPoint(r.left() + (h ? 0 : 1), r.top() + (v ? 0 : 1)), QPoint(r.right() - 2, r.bottom() - 2)));
        return;
    }
    case CE_SizeGrip: {
        // The order matters: disabled wins over pressed, and pressed over hover, since several of
        // these states can be set together.
        const char* name = !enabled                  ? "skin/statusbar-resizeico-disabled.png"
                           : (state & State_Sunken)  ? "skin/statusbar-resizeico-clicked.png"
                           : hovered                 ? "skin/statusbar-resizeico-hover.png"
                                                     : "skin/statusbar-resizeico.png";
        QPixmap pm;
        // The image is raised by kSizeGripClearRows above the option's rectangle. If no pixmap is
        // found the grip is simply not drawn.
        if (findPixmap(name, pm)) painter->drawPixmap(r.left(), r.top() - kSizeGripClearRows, pm);
        return;
    }
    case CE_Splitter: {
        if (enabled && hovered) painter->fillRect(r, styleRole(this, Splitter1, QColor(255, 255, 255, 128)));
        // The horizontal state describes the splitter, whose handle is then an upright bar. The
        // dots take a strip 3 pixels wide in the middle third of its height: for a handle 5 wide
        // and 300 high at the origin, columns 1 to 3 and rows 99 to 198.
        if (state & State_Horizontal) {
            const QRect strip(r.left() + (r.width() - 2) / 2, (r.top() + r.bottom()) / 2 - r.height() / 6, 3,
                              r.height() / 3);
            drawHandleDots(painter, option, strip, Qt::Horizontal, widget);
        } else {
            const QRect strip((r.left() + r.right()) / 2 - r.width() / 6, r.top() + (r.height() - 2) / 2,
                              r.width() / 3, 3);
            drawHandleDots(painter, option, strip, Qt::Vertical, widget);
        }
        return;
    }
    case CE_ScrollBarSlider: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // A bar with nothing to scroll can pass an empty rectangle; the outline and grip lines
        // would otherwise be drawn from inverted corners.
        if (!bar || r.left() > r.right() || r.top() > r.bottom()) return;
        PainterStateGuard guard(painter);
        const QColor frame = styleRole(this, SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
        QColor fill = pal.color(QPalette::Button);
        // Pressing only brightens the slider while the mouse is also over it; pressed without
        // hover keeps the plain button colour.
        if (hovered) fill = fill.lighter(pressed ? 120 : 110);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // Spans the full length of the slider but leaves one pixel free on each long side, so the
        // groove stays visible beside it.
        const QRect b = horizontal ? QRect(QPoint(r.left(), r.top() + 1), QPoint(r.right() - 1, r.bottom() - 2))
                                   : QRect(QPoint(r.left() + 1, r.top()), QPoint(r.right() - 2, r.bottom() - 1));
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(b);
        // A widget marked ScrollMidi gets longer grip lines, as the inset from the frame is
        // halved. Truncation applies after scaling: at 1.5 the insets are 1 and 3.
        const int inset = static_cast<int>((shapeOf(widget) == QLatin1String("ScrollMidi") ? 1 : 2) * m_scale);
        const int gap = static_cast<int>(2 * m_scale);
        painter->setPen(activeMidlight);
        if (horizontal) {
            // Three grip lines sit around the middle at equal distance. For b from 10 to 49 and a
            // scale of 1, they fall on columns 28, 30 and 32.
            const int c = (b.left() + b.right()) / 2 + 1;
            for (int x : {c, c + gap, c - gap}) painter->drawLine(x, b.top() + inset + 1, x, b.bottom() - inset);
        } else {
            const int c = (b.top() + b.bottom()) / 2 + 1;
            for (int y : {c, c + gap, c - gap}) painter->drawLine(b.left() + inset + 1, y, b.right() - inset, y);
        }
        return;
    }
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar) return;
        PainterStateGuard guard(painter);
        // The rectangle is widened so that its two short sides fall outside the clip. Only the
        // long edges show, and the page areas join the slider and buttons without a cross line.
        const QRect page = bar->orientation == Qt::Horizontal ? r.adjusted(-1, 0, 0, -1) : r.adjusted(0, -1, -1, 0);
        painter->setPen(activeMidlight);
        painter->setBrush(pal.brush(QPalette::Window));
        painter->setClipRect(r);
        painter->drawRect(page);
        return;
    }
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar) return;
        PainterStateGuard guard(painter);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        // Right-to-left direction exchanges the two buttons: both the arrow and the open side of
        // the outline follow toStart, not the element.
        const bool toStart = (element == CE_ScrollBarSubLine) != (bar->direction == Qt::RightToLeft);
        QColor arrow = styleRole(this, SliderArrow, pal.color(QPalette::BrightText));
        if (enabled && hovered) arrow = arrow.lighter(pressed ? 120 : 110);
        // The outline is shifted so that its side facing the groove lies one pixel outside r,
        // where the clip below removes it. The other three sides stay visible.
        QRect button = r;
        if (toStart)
            button = horizontal ? r.adjusted(0, 0, 0, -1) : r.adjusted(0, 0, -1, 0);
        else
            button = horizontal ? r.adjusted(-1, 0, -1, -1) : r.adjusted(0, -1, -1, -1);
        painter->setClipRect(r);
        painter->setPen(activeMidlight);
        painter->setBrush(pal.brush(QPalette::Window));
        painter->drawRect(button);
        // The arrow has one row fewer for ScrollMidi before scaling. At a scale of 1.5 the results
        // are 4 and 6 rows, as the fraction is dropped.
        const int rows = static_cast<int>((shapeOf(widget) == QLatin1String("ScrollMidi") ? 3 : 4) * m_scale);
        const int offset = static_cast<int>(2 * m_scale);
        const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
        const int direction = horizontal ? (toStart ? kArrowLeft : kArrowRight) : (toStart ? kArrowUp : kArrowDown);
        painter->setPen(arrow);
        drawArrowLines(painter, centre, rows, offset, direction);
        return;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) return;
        const QRect edit = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        PainterStateGuard guard(painter);
        // Needed because the text rectangle is later moved, not narrowed, when there is an icon;
        // its far end then sticks out of the edit field and is cut off here.
        painter->setClipRect(edit);
        QRect textRect = edit;
        if (!combo->currentIcon.isNull()) {
            const QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
            const QPixmap pm = combo->currentIcon.pixmap(combo->iconSize, mode);
            QRect iconRect(edit);
            iconRect.setWidth(combo->iconSize.width() + 4);
            iconRect = alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter, iconRect.size(), edit);
            // In an editable combo box the line edit covers only the text, so the area behind the
            // icon has to be given the same base colour by hand.
            if (combo->editable) painter->fillRect(iconRect, pal.brush(QPalette::Base));
            proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pm);
            // Text moves away from the icon by the icon width plus 4, to the left in right-to-left
            // layouts. A 16 pixel icon shifts it by 20.
            if (combo->direction == Qt::RightToLeft)
                textRect.translate(-4 - combo->iconSize.width(), 0);
            else
                textRect.translate(combo->iconSize.width() + 4, 0);
        }
        // An editable combo box shows its text in its own line edit, and drawing it here too would
        // double it. NoRole makes drawItemText keep the painter's current pen instead of taking a
        // palette colour.
        if (!combo->currentText.isEmpty() && !combo->editable)
            proxy()->drawItemText(painter, textRect.adjusted(1, 0, -1, 0),
                                  visualAlignment(combo->direction, Qt::AlignLeft | Qt::AlignVCenter), pal, enabled,
                                  combo->currentText, QPalette::NoRole);
        return;
    }
    case CE_ToolBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(option);
        // The line width acts only as a switch: 0 suppresses the lines, any other value gives the
        // same one-pixel lines. Tool bars marked TopBar have none either.
        if (!bar || bar->lineWidth == 0 || shapeOf(widget) == QLatin1String("TopBar")) return;
        // Only the pen is changed in this case, so it is saved here and put back after the switch.
        // Each area must therefore leave by break and not by return.
        const QPen before = painter->pen();
        const QColor light = pal.color(QPalette::Window).lighter(104);
        const QColor dark = base.corner;
        const auto line = [painter](const QColor& c, int x1, int y1, int x2, int y2) {
            painter->setPen(c);
            painter->drawLine(x1, y1, x2, y2);
        };
        using P = QStyleOptionToolBar;
        const P::ToolBarPosition pos = bar->positionOfLine;
        switch (bar->toolBarArea) {
        case Qt::TopToolBarArea:
            // The last or only row of tool bars borders on the window's content and gets a dark
            // line with a light one below it. Rows before it need just one dark line to part them
            // from the next.
            if (pos == P::End || pos == P::OnlyOne) {
                line(light, r.left(), r.bottom(), r.right(), r.bottom());
                line(dark, r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
            } else {
                line(dark, r.left(), r.bottom(), r.right(), r.bottom());
            }
            line(light, r.left(), r.top(), r.right(), r.top());
            break;
        case Qt::BottomToolBarArea:
            if (pos == P::Middle || pos == P::End) line(dark, r.left(), r.bottom(), r.right(), r.bottom());
            // At the bottom the Beginning and OnlyOne rows carry the dark and light pair on their
            // lower edge, while Middle and End have a single dark line there.
            if (pos == P::Beginning || pos == P::OnlyOne) {
                line(dark, r.left(), r.bottom() - 1, r.right(), r.bottom() - 1);
                line(light, r.left(), r.bottom(), r.right(), r.bottom());
            }
            if (pos == P::End) {
                line(dark, r.left(), r.top(), r.right(), r.top());
                line(light, r.left(), r.top() + 1, r.right(), r.top() + 1);
            } else {
                line(light, r.left(), r.top(), r.right(), r.top());
            }
            break;
        case Qt::LeftToolBarArea:
            // Beginning and OnlyOne get a single dark line on the right, Middle adds a light one
            // on the left, and End replaces the single right line with a dark and light pair.
            if (pos == P::Middle || pos == P::End) line(light, r.left(), r.top(), r.left(), r.bottom());
            if (pos == P::End) {
                line(dark, r.right() - 1, r.top(), r.right() - 1, r.bottom());
                line(light, r.right(), r.top(), r.right(), r.bottom());
            } else {
                line(dark, r.right(), r.top(), r.right(), r.bottom());
            }
            break;
        case Qt::RightToolBarArea:
            if (pos == P::Middle || pos == P::End) line(dark, r.right(), r.top(), r.right(), r.bottom());
            if (pos == P::End || pos == P::OnlyOne) {
                line(dark, r.left(), r.top(), r.left(), r.bottom());
                line(light, r.left() + 1, r.top(), r.left() + 1, r.bottom());
            } else {
                line(light, r.left(), r.top(), r.left(), r.bottom());
            }
            break;
        // A tool bar that is in none of the four areas gets no lines.
        default: break;
        }
        painter->setPen(before);
        return;
    }
    case CE_ToolBoxTabShape: {
        if (!qstyleoption_cast<const QStyleOptionToolBox*>(option)) return;
        PainterStateGuard guard(painter);
        const int w = r.width();
        // The slanted edge goes across as far as it goes down, which makes it a 45 degree slope.
        // For a left-to-right tab 200 by 30 at the origin, the line runs from (199, 27) to (179,
        // 27), up to (151, 0) and on to (0, 0).
        const int diag = r.height() - 2;
        QPoint rightMost, rightEdge, leftEdge, leftMost, one;
        if (option->direction != Qt::RightToLeft) {
            rightMost = QPoint(r.right(), r.bottom() - 2);
            rightEdge = QPoint(r.right() - w / 10, r.bottom() - 2);
            leftEdge = QPoint(r.right() - w / 10 - diag, r.top());
            leftMost = r.topLeft();
            // A one-pixel step in the drawing direction, so that each segment starts beside the
            // end of the previous one and not on top of it.
            one = QPoint(-1, 0);
        } else {
            rightMost = QPoint(r.left(), r.bottom() - 2);
            rightEdge = QPoint(r.left() + w / 10, r.bottom() - 2);
            leftEdge = QPoint(r.left() + w / 10 + diag, r.top());
            leftMost = r.topRight();
            one = QPoint(1, 0);
        }
        // The second pass repeats the line one row lower in the base colour, as a highlight under
        // the border. The diagonal ends two rows above the bottom to leave room for it.
        for (int pass = 0; pass < 2; ++pass) {
            const QPoint down(0, pass);
            painter->setPen(pass == 0 ? base.border : pal.color(QPalette::Base));
            painter->drawLine(rightMost + down, rightEdge + down);
            painter->drawLine(rightEdge + one + down, leftEdge + down);
            painter->drawLine(leftEdge + one + down, leftMost + down);
        }
        return;
    }
    case CE_ItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        // Items without an icon need no change and go to QCommonStyle as they are.
        if (!item || item->icon.isNull()) break;
        QStyleOptionViewItem copy = *item;
        // QIcon makes up a tinted pixmap for the Selected mode if none was supplied. Registering
        // the normal pixmaps for that mode keeps icons unchanged in selected rows. Only the
        // option's copy is altered, and an icon that reports no sizes keeps the default behaviour.
        for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
        QCommonStyle::drawControl(element, &copy, painter, widget);
        return;
    }
    case CE_ShapedFrame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame) return;
        drawShapedFrame(frame, painter, widget);
        return;
    }
    default: break;
    }
    QCommonStyle::drawControl(element, option, painter, widget);
}

// Chooses shaded drawing for sunken or raised frames and a plain line in the active Midlight
// colour for the rest. The widths are scaled in local variables, so the option itself keeps its
// unscaled values.
void ZelvoStyle::drawShapedFrame(const QStyleOptionFrame* frame, QPainter* painter, const QWidget* widget) const {
    const QRect r = frame->rect;
    const QPalette& pal = frame->palette;
    const QStyle::State state = frame->state;
    int lw = frame->lineWidth;
    int mw = frame->midLineWidth;
    // A widget opts out through its IgnoreScale property. An unset property converts to false, so
    // scaling is the default, also when there is no widget.
    if (!(widget && widget->property("IgnoreScale").toBool())) {
        lw = qRound(scaled(lw));
        mw = qRound(scaled(mw));
    }
    const bool sunken = state & State_Sunken;
    const bool shaded = state & (State_Sunken | State_Raised);
    const QColor plain = pal.color(QPalette::Active, QPalette::Midlight);
    switch (frame->frameShape) {
    case QFrame::Box:
        if (shaded)
            qDrawShadeRect(painter, r, pal, sunken, lw, mw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::Panel:
        if (shaded)
            qDrawShadePanel(painter, r, pal, sunken, lw);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    // The shaded Windows panel has a fixed thickness, so the scaled line width matters only in the
    // plain form.
    case QFrame::WinPanel:
        if (shaded)
            qDrawWinPanel(painter, r, pal, sunken);
        else
            qDrawPlainRect(painter, r, plain, lw);
        break;
    case QFrame::HLine:
    // Both end points share one coordinate, which qDrawShadeLine depends on, as it draws nothing
    // for slanted lines. The far end lies one past the rectangle, at its left plus width or top
    // plus height.
    case QFrame::VLine: {
        QPoint p1, p2;
        if (frame->frameShape == QFrame::HLine) {
            p1 = QPoint(r.left(), r.top() + r.height() / 2);
            p2 = QPoint(r.right() + 1, p1.y());
        } else {
            p1 = QPoint(r.left() + r.width() / 2, r.top());
            p2 = QPoint(p1.x(), r.bottom() + 1);
        }
        if (shaded) {
            qDrawShadeLine(painter, p1, p2, pal, sunken, lw, mw);
        } else {
            const QPen before = painter->pen();
            // Qt treats a pen of width 0 as a one-pixel cosmetic pen, so a plain line remains
            // visible even if the width is 0.
            painter->setPen(QPen(QBrush(plain), lw));
            painter->drawLine(p1, p2);
            painter->setPen(before);
        }
        break;
    }
    // The panel is drawn by the style set on the widget, which may be a style sheet or proxy style
    // wrapped around this one. It receives the original option, so the widths scaled above do not
    // apply to it.
    case QFrame::StyledPanel:
        if (widget)
            widget->style()->drawPrimitive(PE_Frame, frame, painter, widget);
        else
            proxy()->drawPrimitive(PE_Frame, frame, painter, nullptr);
        break;
    // Covers QFrame::NoFrame, for which nothing is drawn.
    default: break;
    }
}

} // namespace Style
} // namespace Zelvo
