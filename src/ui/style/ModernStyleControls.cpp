// ModernStyle's control elements: push-button labels, rounded tabs square on
// the pane side, flat menus and menu-bar items, bordered header sections,
// pill-shaped scroll-bar sliders without arrow buttons, combo-box labels,
// item views and frames whose lines follow the scale. The rest is the
// skinned style's.

#include "ui/style/ModernStyle.h"

#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QTextOption>
#include <qdrawutil.h>

#include <algorithm>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;

namespace {

// True for tabs on the left or right side. CE_TabBarTabLabel turns the painter for these shapes,
// so a side shape missing here would get its label drawn unturned.
bool isVerticalTab(QTabBar::Shape s) {
    return s == QTabBar::RoundedWest || s == QTabBar::RoundedEast || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}
// The east, west and south tests cover the rounded and the triangular form of a side. There is no
// test for north: the if chains in CE_TabBarTabShape treat whatever is left over as a tab above
// its pane.
bool isEastTab(QTabBar::Shape s) { return s == QTabBar::RoundedEast || s == QTabBar::TriangularEast; }
bool isWestTab(QTabBar::Shape s) { return s == QTabBar::RoundedWest || s == QTabBar::TriangularWest; }
bool isSouthTab(QTabBar::Shape s) { return s == QTabBar::RoundedSouth || s == QTabBar::TriangularSouth; }

// Null when the option is null, is not a tab option or has a version below 3. Callers take null as
// a reason to draw nothing.
const QStyleOptionTab* tabV3(const QStyleOption* option) {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 ? tab : nullptr;
}

} // namespace

// Each case either draws its element and returns, or leaves the switch for the skinned style at
// the end. A case that gets an option of the wrong type returns without drawing instead of falling
// back; only CE_ItemViewItem hands such an option on, to QCommonStyle.
void ModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (!option || !painter) return;
    // The style's own elements are numbered from CE_CustomBase upwards and leave here, before the
    // scope below is set up, so the switch sees none of them.
    if (element >= CE_CustomBase) {
        drawModernOwnControl(element, option, painter, widget);
        return;
    }
    // The scope object lives until this function returns and so spans the drawing of every case
    // below. CE_ItemViewItem also asks it whether it is active.
    FakeEnabledScope fake(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    // Looks a colour role up for this style. Calls that name no fallback hand on an invalid
    // QColor, so the roles used that way have no palette colour behind them here.
    const auto ext = [this](int role, const QColor& fallback = QColor()) {
        return Drawing::styleRole(this, role, fallback);
    };

    switch (static_cast<unsigned>(element)) {
    // Draws icon and text only. With an icon, the two are centred as one block and the text is
    // then left-aligned behind the icon; without one, the text is centred by itself.
    case CE_PushButtonLabel: {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (!button) return;
        // One extra pixel at the top moves the vertical centre up by half a pixel, which lifts
        // icon and text slightly.
        QRect tr = r.adjusted(0, -1, 0, 0);
        int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
        // TextShowMnemonic stays set so that the ampersand is still taken out of the text;
        // TextHideMnemonic just suppresses the underline.
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
        const bool shifted = state & (State_On | State_Sunken);
        const int sx = shifted ? proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget) : 0;
        const int sy = shifted ? proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget) : 0;
        if (!button->icon.isNull()) {
            const QIcon::Mode mode = !enabled ? QIcon::Disabled : (state & State_HasFocus) ? QIcon::Active : QIcon::Normal;
            const QPixmap pm = button->icon.pixmap(widgetWindowHandle(widget), button->iconSize, mode,
                                                   (state & State_On) ? QIcon::On : QIcon::Off);
            // A pixmap's width and height count device pixels, while the layout works in logical
            // ones: 32 pixels at a ratio of 2 take up 16 here.
            const int pw = static_cast<int>(pm.width() / pm.devicePixelRatio());
            const int ph = static_cast<int>(pm.height() / pm.devicePixelRatio());
            int lw = pw;
            // Width of the whole block, with a gap of 4 if there is text. In a button 100 wide, an
            // icon of 16 and a text of 40 make 60, so the icon starts at 20 and ends at 35, and
            // the text rectangle below starts at 40.
            if (!button->text.isEmpty()) lw += button->fontMetrics.boundingRect(r, flags, button->text).width() + 4;
            QRect iconRect(tr.x() + (tr.width() - lw) / 2, tr.y() + (tr.height() - ph) / 2, pw, ph);
            iconRect = visualRect(button->direction, tr, iconRect);
            flags |= Qt::AlignLeft;
            if (button->direction == Qt::RightToLeft)
                tr.setRight(iconRect.left() - 4);
            else
                tr.setLeft(iconRect.right() + 5);
            // The icon moves only after the text rectangle has been derived from it. That
            // rectangle gets its own shift further down, so shifting the icon earlier would move
            // the text twice.
            iconRect.translate(sx, sy);
            painter->drawPixmap(iconRect, pm);
        } else {
            flags |= Qt::AlignHCenter;
        }
        tr.translate(sx, sy);
        // Takes the menu indicator's room off the trailing side, left in a right-to-left layout.
        // This comes after the block was placed, so an icon stays where it is and only the text
        // loses width.
        if (button->features & QStyleOptionButton::HasMenu) {
            const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
            if (button->direction == Qt::RightToLeft)
                tr.setLeft(tr.left() + indicator);
            else
                tr.setRight(tr.right() - indicator);
        }
        const QPalette::ColorRole role =
            enabled && (state & (State_MouseOver | State_On | State_Sunken)) ? QPalette::HighlightedText : QPalette::ButtonText;
        proxy()->drawItemText(painter, tr, flags, pal, enabled, button->text, role);
        return;
    }
    // Splits a tab into shape and label, shape first because its fill would cover the text. A
    // selected tab gets a bold painter font for both calls, which the label then draws with.
    case CE_TabBarTab: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return;
        if (!(state & State_Selected)) {
            drawControl(CE_TabBarTabShape, tab, painter, widget);
            drawControl(CE_TabBarTabLabel, tab, painter, widget);
            return;
        }
        const QFont before = painter->font();
        QFont bold = before;
        bold.setWeight(75);
        painter->setFont(bold);
        // Bold text is wider, so the current tab's full text is fetched from the bar and elided
        // anew with the bold metrics to the width the layout leaves. Only the copy carries it; the
        // caller's option stays as it was. Without a tab bar widget the option's text is used
        // unchanged.
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            QStyleOptionTab copy = *tab;
            const int width = subElementRect(SE_TabBarTabText, option, widget).width();
            copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(), width,
                                                      Qt::TextShowMnemonic);
            drawControl(CE_TabBarTabShape, &copy, painter, widget);
            drawControl(CE_TabBarTabLabel, &copy, painter, widget);
        } else {
            drawControl(CE_TabBarTabShape, tab, painter, widget);
            drawControl(CE_TabBarTabLabel, tab, painter, widget);
        }
        // The font is the one painter setting this case changes itself, so it is put back by hand.
        painter->setFont(before);
        return;
    }
    case CE_TabBarTabShape: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return;
        const QColor line = ext(TabLineHighlight, pal.color(QPalette::Dark));
        const QColor shadow = ext(TabLineShadow, pal.color(QPalette::Light));
        const QColor fill = ext(TabShadow, pal.color(QPalette::Mid));
        const QColor active = ext(ActiveTabHeaderColor, pal.color(QPalette::Dark));
        PainterStateGuard guard(painter);
        // The rectangle below may reach one pixel past the tab, and this clip cuts that part off.
        painter->setClipRect(r);
        // Every tab but the End one is stretched by a pixel along the bar, which pushes its
        // trailing outline out of the clip. Neighbours are thus parted by one line, the leading
        // edge of the next tab, and the End tab closes the row with its own edge.
        const int e = tab->position == QStyleOptionTab::End ? 0 : 1;
        const QTabBar::Shape shape = tab->shape;
        // Besides the stretch, b gives up one pixel on the side facing the pane: top for south
        // tabs, right for west, left for east and bottom for north.
        QRect b = r;
        if (isSouthTab(shape))
            b.adjust(0, 1, e, 0);
        else if (isWestTab(shape))
            b.adjust(0, 0, -1, e);
        else if (isEastTab(shape))
            b.adjust(1, 0, 0, e);
        else
            b.adjust(0, 0, e, -1);
        const bool selected = state & State_Selected;
        painter->setPen(selected ? line : shadow);
        painter->setBrush(selected ? active : fill);
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        // Half-pixel offsets put a one-pixel pen squarely on whole pixels. A b of 20 pixels from 0
        // gives 0.5 to 19.5, whose stroke covers 0 to 20 without blurred edges.
        const QRectF f(b.left() + 0.5, b.top() + 0.5, b.width() - 1, b.height() - 1);
        QPainterPath path;
        // The shape is a fully rounded rectangle plus a plain one over the half next to the pane,
        // which squares those two corners. They overlap, so the fill rule must be winding:
        // odd-even would leave the shared half as a hole.
        path.setFillRule(Qt::WindingFill);
        const double radius = scaled(4);
        path.addRoundedRect(f, radius, radius);
        if (isSouthTab(shape))
            path.addRect(QRectF(f.left(), f.top(), f.width(), f.height() / 2));
        else if (isWestTab(shape))
            path.addRect(QRectF(f.left() + f.width() / 2, f.top(), f.width() / 2, f.height()));
        else if (isEastTab(shape))
            path.addRect(QRectF(f.left(), f.top(), f.width() / 2, f.height()));
        else
            path.addRect(QRectF(f.left(), f.top() + f.height() / 2, f.width(), f.height() / 2));
        // simplified() merges the two rectangles into one outline; without it the pen would also
        // trace the edges that run through the middle.
        painter->drawPath(path.simplified());
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        // The last stroke goes along the pane side. On a selected tab it has the fill colour and
        // stops one pixel short at either end, wiping out the outline there but keeping the side
        // lines, so the tab opens into the pane. Other tabs get a full line that closes them off.
        const int inset = selected ? 1 : 0;
        painter->setPen(QPen(QBrush(selected ? active : line), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        if (isSouthTab(shape))
            painter->drawLine(b.left() + inset, b.top(), b.right() - inset, b.top());
        else if (isWestTab(shape))
            painter->drawLine(b.right(), b.top() + inset, b.right(), b.bottom() - inset);
        else if (isEastTab(shape))
            painter->drawLine(b.left(), b.top() + inset, b.left(), b.bottom() - inset);
        else
            painter->drawLine(b.left() + inset, b.bottom(), b.right() - inset, b.bottom());
        return;
    }
    case CE_TabBarTabLabel: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return;
        QStyleOptionTab c = *tab;
        int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) flags |= Qt::TextHideMnemonic;
        const bool vertical = isVerticalTab(tab->shape);
        // The painter is turned about a corner of the tab. East tabs start at the top right and
        // read downwards, west tabs start at the bottom left and read upwards. The layout function
        // answers for vertical shapes in coordinates from 0,0, which fit this turned system.
        if (vertical) {
            painter->save();
            QTransform t;
            if (isEastTab(tab->shape)) {
                t.translate(r.right() + 1, r.top());
                t.rotate(90);
            } else {
                t.translate(r.left(), r.bottom() + 1);
                t.rotate(-90);
            }
            // Passing true multiplies the turn onto the transform already in force; replacing it
            // would lose any offset the painter came with.
            painter->setTransform(t, true);
        }
        QRect textRect, iconRect;
        modernTabLayout(&c, widget, &textRect, &iconRect);
        const bool selected = state & State_Selected;
        if (!c.icon.isNull())
            painter->drawPixmap(iconRect.topLeft(), c.icon.pixmap(c.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                                  selected ? QIcon::On : QIcon::Off));
        // Raising the top edge by 3 pixels moves the centred text up by about one and a half.
        drawItemText(painter, textRect.adjusted(0, -3, 0, 0), flags, pal, enabled, c.text,
                     selected ? QPalette::HighlightedText : QPalette::WindowText);
        if (vertical) painter->restore();
        return;
    }
    // Drawing::drawMenuItem does all the painting of a row; this case just fills in the settings
    // by which it is to draw.
    case CE_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return;
        Drawing::MenuItemLook look;
        look.saveWholePainter = true;
        look.separatorLine = ext(MenuAndComboboxSplittersColor);
        look.separatorOverhang = 2;
        look.titleByOptionMetrics = true;
        look.shortcutGap = 4;
        Drawing::drawMenuItem(this, item, painter, widget, look);
        return;
    }
    case CE_MenuBarItem: {
        PainterStateGuard guard(painter);
        const bool selected = state & State_Selected;
        if (selected && enabled) {
            painter->setPen(pal.color(QPalette::Highlight));
            painter->setBrush(pal.brush(QPalette::Highlight));
            const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
            painter->setRenderHint(QPainter::Antialiasing, true);
            // Width and height are taken as right minus left and bottom minus top, one less than
            // the item's size. The right and bottom strokes therefore stay inside the item: 40
            // pixels from 0 give a far edge at 39.
            painter->drawRoundedRect(QRectF(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top()), scaled(4),
                                     scaled(4));
            painter->setRenderHint(QPainter::Antialiasing, antialiased);
        } else {
            painter->fillRect(r, pal.brush(QPalette::Window));
        }
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            const int m = static_cast<int>(scaled(5));
            const bool lit = (state & (State_Sunken | State_On | State_MouseOver)) || (selected && enabled);
            // The text call below passes NoRole, with which QStyle::drawItemText leaves the pen
            // alone, so the colour chosen here is what the text gets. The same applies to the
            // combo-box label.
            painter->setPen(lit ? ext(TabSelectedTextColor) : pal.color(QPalette::Text));
            drawItemText(painter, QRect(QPoint(r.left() + m, r.top()), QPoint(r.right() - m, r.bottom())),
                         Qt::AlignLeft | Qt::AlignVCenter, pal, enabled, item->text, QPalette::NoRole);
        }
        return;
    }
    case CE_HeaderSection: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header) return;
        PainterStateGuard guard(painter);
        const bool hz = header->orientation == Qt::Horizontal && header->position != QStyleOptionHeader::OnlyOneSection;
        const bool vt = header->orientation == Qt::Vertical;
        // Starting one pixel early lets neighbouring sections share a line. For sections 0 to 99
        // and 100 to 199, the first has b ending at 98 and drawRect strokes its right edge at 99;
        // the second has b starting at 99 and strokes the same column. Vertical headers do this
        // with the top edge.
        const QRect b(QPoint(r.left() - (hz ? 1 : 0), r.top() - (vt ? 1 : 0)), QPoint(r.right() - 1, r.bottom() - 1));
        painter->setBrush(ext(WindowBase));
        painter->setPen(ext(WindowBorder));
        painter->drawRect(b);
        // A second rectangle one pixel further in doubles the border to two pixels.
        painter->drawRect(b.adjusted(1, 1, -1, -1));
        return;
    }
    case CE_HeaderLabel: {
        const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
        if (!header) return;
        // Just the text, in the painter's current pen and font, centred over the whole rectangle.
        // QTextOption wraps at words by default, so a long title may run over several lines.
        painter->drawText(QRectF(r), header->text, QTextOption(Qt::AlignCenter));
        return;
    }
    // Returning here keeps the arrow buttons from reaching the skinned style at the end, which
    // matches the empty rectangles subControlRect gives for them.
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine: return;
    case CE_ScrollBarSlider: {
        const QStyleOptionSlider* bar = sliderOption(option);
        if (!bar) return;
        PainterStateGuard guard(painter);
        QColor fill = ext(ScrollSliderColor);
        // Pressing brightens the pill only while the mouse is over it: 110 per cent on hover, 120
        // when also pressed, and the plain colour otherwise.
        if (state & State_MouseOver) fill = fill.lighter((state & (State_Sunken | State_On)) ? 120 : 110);
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(ext(SliderFrame, pal.color(QPalette::Active, QPalette::Mid)));
        painter->setBrush(fill);
        int left, right, top, bottom;
        if (bar->orientation == Qt::Horizontal) {
            left = r.left() + 2;
            right = r.right() - 2;
            top = r.top() + 1;
            bottom = r.bottom() - 1;
        } else {
            // A widget with this property gets no free pixel on the right of a vertical bar.
            // sizeFromContents makes such a bar one pixel narrower, so both places must treat the
            // property alike.
            const bool noRight = widget && widget->property("noScrollRightBorder").toBool();
            top = r.top() + 2;
            bottom = r.bottom() - 2;
            left = r.left() + 1;
            right = noRight ? r.right() : r.right() - 1;
        }
        const QRectF f(left + 0.5, top + 0.5, right - left, bottom - top);
        // Half the shorter side makes the ends full half circles. A vertical slider rectangle of 0
        // to 9 across gives left 1 and right 8, so f is 7 wide and the radius 3.5.
        const double radius = std::min(f.width(), f.height()) / 2;
        painter->drawRoundedRect(f, radius, radius);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) return;
        PainterStateGuard guard(painter, true);
        QRect e = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        // Neither this clip nor the pen set later is undone by hand, so the guard above has to
        // cover each way out, including the early return once the icon is drawn.
        painter->setClipRect(e);
        if (!combo->currentIcon.isNull()) {
            const QPixmap pm =
                combo->currentIcon.pixmap(combo->iconSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
            const QRect iconRect = alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                               QSize(combo->iconSize.width() + 4, e.height()), e);
            if (combo->editable) painter->fillRect(iconRect, pal.brush(QPalette::Window));
            proxy()->drawItemPixmap(painter, iconRect, Qt::AlignCenter, pm);
            // Moves the text field past the icon cell and cuts off what then sticks out. A field
            // of 0 to 99 with a 16-pixel icon moves to 20 to 119 and is trimmed to 20 to 99; right
            // to left it moves the other way.
            const QRect before = e;
            e.translate(combo->direction == Qt::RightToLeft ? -(combo->iconSize.width() + 4) : combo->iconSize.width() + 4, 0);
            e = e.intersected(before);
        }
        // An editable box shows its text in its own line edit, so drawing it here as well would
        // double it. Fields under 9 pixels wide are left without text.
        if (combo->editable || e.width() < 9 || combo->currentText.isEmpty()) return;
        if (enabled && (state & (State_MouseOver | State_Sunken | State_On))) painter->setPen(ext(TabSelectedTextColor));
        const QRect t = e.translated(1, 0);
        const QFontMetrics fm = widget ? QFontMetrics(widget->font()) : combo->fontMetrics;
        const QString text = fm.elidedText(combo->currentText, Qt::ElideRight, t.width());
        proxy()->drawItemText(painter, t, visualAlignment(combo->direction, Qt::AlignCenter), pal, enabled, text,
                              QPalette::NoRole);
        return;
    }
    case CE_ItemViewItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        // While the scope is active QCommonStyle is not given the widget and has to work from the
        // option alone.
        const QWidget* passed = fake.active() ? nullptr : widget;
        if (!item || item->version < 4 || item->icon.isNull()) {
            QCommonStyle::drawControl(element, option, painter, passed);
            return;
        }
        QStyleOptionViewItem copy = *item;
        // Stores the normal pixmaps for the selected mode too, so that a selected row shows the
        // icon unchanged instead of the tinted picture QIcon would otherwise generate. The pixmaps
        // go into the copy; the model's icon, which is shared, detaches on the first write and is
        // not altered.
        for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
        QCommonStyle::drawControl(element, &copy, painter, passed);
        return;
    }
    case CE_ShapedFrame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3) return;
        drawShapedFrame(frame, painter, widget);
        return;
    }
    default: break;
    }
    ZelvoStyle::drawControl(element, option, painter, widget);
}

} // namespace Style
} // namespace Zelvo
