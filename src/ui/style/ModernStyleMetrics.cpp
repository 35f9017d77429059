// ModernStyle's sizes and rectangles: flatter and tighter than the skinned
// style's, with scroll bars without arrow buttons and a thin handle, a thin
// slider groove with a round handle, spin and combo boxes of one height and
// push buttons of a least width. What is not answered here is the skinned
// style's, except style hints, which go to QCommonStyle.

#include "ui/style/ModernStyle.h"

#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QAbstractSpinBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QPolygon>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>

#include <algorithm>
#include <cstdint>

namespace Zelvo {
namespace Style {

namespace {

// Reads the widget's shape property, which picks variants of some sizes below. A null widget or an
// unset property gives an empty string, which matches none of the names compared with.
QString shapeOf(const QWidget* widget) {
    return widget ? widget->property(kShapeProperty).toString() : QString();
}

// This and the next function split Qt's eight tab shapes between them, so the third value in the
// metrics that ask both is reached only by a shape outside that set.
bool isRounded(QTabBar::Shape s) {
    return s == QTabBar::RoundedNorth || s == QTabBar::RoundedSouth || s == QTabBar::RoundedWest ||
           s == QTabBar::RoundedEast;
}
bool isTriangular(QTabBar::Shape s) {
    return s == QTabBar::TriangularNorth || s == QTabBar::TriangularSouth || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}
bool isVertical(QTabBar::Shape s) {
    return s == QTabBar::RoundedWest || s == QTabBar::RoundedEast || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}

const QStyleOptionTab* tabV3(const QStyleOption* option) {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 ? tab : nullptr;
}

// An invalid rectangle of width and height 0, equal to a default QRect. It is the answer of
// subElementRect when the option is missing or of the wrong kind.
const QRect kEmpty(QPoint(0, 0), QPoint(-1, -1));

} // namespace

// Builds a rectangle with its four corners cut off at an angle. The points start at 0,0 and use
// only the size of rect, not its position. An empty rectangle gives an empty region.
QRegion chamferedFrameMask(const QRect& rect) {
    if (rect.left() > rect.right() || rect.top() > rect.bottom()) return QRegion();
    // Length of the cut along each side, so a scale of 1.5 gives 12. For a frame of 100 by 60 and
    // a cut of 8, the top edge runs from 8 to 92 and the right edge from 8 to 52.
    const int c = qRound(8 * uiScale());
    const int w = rect.width();
    const int h = rect.height();
    QPolygon octagon;
    octagon << QPoint(0, c) << QPoint(c, 0) << QPoint(w - c, 0) << QPoint(w, c) << QPoint(w, h - c)
            << QPoint(w - c, h) << QPoint(c, h) << QPoint(0, h - c) << QPoint(0, c);
    return QRegion(octagon, Qt::OddEvenFill);
}

// The single source of sizes for the methods below, which ask it again instead of repeating
// numbers, so a change here moves layout, hit areas and drawing together. Some answers follow the
// scale through scaledInt, the others are fixed pixels.
int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    // Switching on an unsigned value lets the style's own PM constants stand as cases next to
    // those of Qt's enumeration.
    switch (static_cast<unsigned>(metric)) {
    case PM_LineDockSpacing: return 2;
    case PM_LineDockMarginLeft:
    case PM_LineDockMarginTop:
    case PM_LineDockMarginRight:
    case PM_LineDockMarginBottom: return 0;
    case PM_FloatingDockMarginLeft:
    case PM_FloatingDockMarginTop:
    case PM_FloatingDockMarginRight: return 1;
    case PM_FloatingDockMarginBottom: return 3;
    case PM_NavigatorSliderMaxWidth: return 233;
    case PM_TopBarHeight: return scaledInt(40);
    case PM_ParamSpinBoxWidth: return 62;
    case PM_BusyProgressLength: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        // A quarter of the bar's width, so a bar of 200 gives 50. Without a usable progress-bar
        // option the length is a fixed 82.
        if (bar && bar->version >= 2) return qRound(static_cast<float>(bar->rect.width()) * 0.25f);
        return 82;
    }
    case PM_SliderGrooveWidth: return 5;
    case PM_SpinBoxFrameWidth: return 2;
    // The fixed 4 is what the insets use up: subControlRect leaves one pixel on either side of the
    // handle and the slider drawing one more. A bar of 12 thus gives a handle rectangle of 10 and
    // a visible pill of 8, the scaled part alone.
    case PM_ScrollBarExtent: return scaledInt(shapeOf(widget) == QLatin1String("ScrollMidi") ? 6 : 8) + 4;
    // Setting the lowest bit makes the length odd, so 38 becomes 39 while 25 stays. The fixed
    // heights in sizeFromContents are made odd in the same way.
    case PM_ScrollBarSliderMin: return scaledInt(25) | 1;
    case PM_SliderThickness: return scaledInt(15);
    // Thickness and length of the handle share one value, which keeps it square and so lets it be
    // drawn round. It must not exceed PM_SliderThickness, as the handle is centred within that
    // strip.
    case PM_SliderControlThickness:
    case PM_SliderLength: return scaledInt(13);
    case PM_SliderTickmarkOffset:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin: return 0;
    case PM_SliderSpaceAvailable: {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider) return 0;
        const int length = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        // The distance the handle's leading edge can travel. A slider 200 long with a handle of 13
        // leaves 187, so at the far end the handle finishes exactly on the slider's edge.
        return length - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_DockWidgetSeparatorExtent:
    case PM_ToolBarHandleExtent: return 6;
    case PM_DockWidgetHandleExtent: return 20;
    case PM_DockWidgetFrameWidth:
    case PM_SplitterWidth:
    case PM_ToolBarItemSpacing: return 1;
    case PM_TabBarTabOverlap: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return 3;
        return isRounded(tab->shape) ? 2 : isTriangular(tab->shape) ? 1 : 3;
    }
    case PM_TabBarTabHSpace: return 24;
    case PM_TabBarTabVSpace: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return -1;
        return isRounded(tab->shape) ? scaledInt(12) : isTriangular(tab->shape) ? scaledInt(6) : -1;
    }
    case PM_TabBarBaseOverlap: return 2;
    case PM_TitleBarHeight: {
        // The widget's font counts before the option's metrics, and 30 is the least height
        // whichever is used.
        if (widget) return std::max(30, QFontMetrics(widget->font()).lineSpacing());
        if (option) return std::max(30, option->fontMetrics.lineSpacing());
        return 30;
    }
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent: return 3;
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarIconSize: return 12;
    case PM_ToolBarFrameWidth: return shapeOf(widget) == QLatin1String("TopBar") ? 0 : 1;
    case PM_ToolBarExtensionExtent: return 11;
    case PM_ToolBarIconSize: return 29;
    case PM_CheckBoxLabelSpacing: return 8;
    case PM_SizeGripSize: {
        QPixmap grip;
        // The size is taken from the height of the skin's picture less 5, so a picture 16 high
        // gives 11 and a skin with another picture changes the metric.
        findPixmap("skin/statusbar-resizeico.png", grip);
        return (grip.isNull() ? 0 : grip.height()) - 5;
    }
    default: break;
    }
    return ZelvoStyle::pixelMetric(metric, option, widget);
}

// Hints without a case go straight to QCommonStyle and skip ZelvoStyle, unlike in the other
// methods here. An answer that ZelvoStyle gives therefore has no effect in this style unless it is
// repeated in the switch.
int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_ScrollBar_LeftClickAbsolutePosition:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren: return 1;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons: return Qt::LeftButton;
    case SH_FormLayoutFieldGrowthPolicy: return QFormLayout::ExpandingFieldsGrow;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_FormLayoutWrapPolicy: return QFormLayout::DontWrapRows;
    case SH_ComboBox_Popup: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        // Boxes that cannot be edited open as a popup over the box; editable ones, or an option of
        // another type, get the plain drop-down list.
        return combo && !combo->editable ? 1 : 0;
    }
    case SH_ToolButton_PopupDelay: return 400;
    case SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        // The region is filled in only for a complex option and a mask return object; the type
        // test does by hand what a cast to QStyleOptionComplex would check. The answer is 1 in
        // either case.
        if (option && option->version >= 1 && option->type >= QStyleOption::SO_Complex && mask)
            mask->region = chamferedFrameMask(option->rect);
        return 1;
    }
    case SH_DialogButtonLayout: return QDialogButtonBox::KdeLayout;
    case SH_MessageBox_TextInteractionFlags: return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment: return Qt::AlignLeft | Qt::AlignTop;
    case SH_FormLayoutLabelAlignment: return Qt::AlignRight;
    default: break;
    }
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

// Most cases start from QCommonStyle's size, skipping ZelvoStyle, and then replace or widen it. If
// the option is not of the type a case needs, that common size is returned unchanged.
QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const {
    switch (type) {
    case CT_PushButton: {
        int w0 = contentsSize.width();
        // Extra width is given only to a real QPushButton with text; an icon-only button does
        // without it.
        if (const auto* button = qobject_cast<const QPushButton*>(widget))
            if (!button->text().isEmpty()) w0 = static_cast<int>(w0 + scaled(10));
        // The height ignores the contents, so buttons line up whatever they hold. At scale 1, a
        // text content of 40 gives 40 + 10 + 20 = 70, which is raised to 76, while 60 gives 90.
        // The height is 24 made odd, 25.
        return QSize(std::max(w0 + 2 * scaledInt(10), scaledInt(76)), scaledInt(24) | 1);
    }
    case CT_ComboBox: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option)) return b;
        // Only the width follows the contents. The height is the same expression as in CT_SpinBox
        // below, and the two have to change together if both boxes are to stay level in a row.
        return QSize(b.width(), scaledInt(23) | 1);
    }
    // The height is settled first because the submenu allowance further down depends on it. The
    // width is built up from contentsSize; the size computed by QCommonStyle serves only when the
    // option is not a menu item.
    case CT_MenuItem: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return b;
        const QFontMetrics& fm = item->fontMetrics;
        int height;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            // A separator without text is a 3-pixel gap for the line; one with text acts as a
            // title and gets a full text line.
            height = item->text.isEmpty() ? 3 : fm.lineSpacing() + 1;
        } else if (item->icon.isNull()) {
            height = fm.height() + scaledInt(6);
        } else {
            const int small = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            const int a = item->icon.actualSize(QSize(small, small), QIcon::Normal, QIcon::Off).height();
            // Text and icon are padded separately and the taller wins. At scale 1, a font 14 high
            // gives 20 and so does an icon of 16 with its 2 above and below; an icon of 22 would
            // raise the row to 26.
            height = std::max(scaledInt(6) + fm.height(), a + 2 * scaledInt(2));
        }
        int w = contentsSize.width();
        // A tab character separates the label from its shortcut, and such rows get extra space
        // between the two.
        if (item->text.contains(QLatin1Char('\t'))) w = static_cast<int>(w + scaled(12));
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = item->font;
            bold.setWeight(75);
            // contentsSize was measured without regard to the bold face of a default item, so only
            // the difference between the bold and the normal width is added.
            w += QFontMetrics(bold).horizontalAdvance(item->text) - QFontMetrics(item->font).horizontalAdvance(item->text);
        }
        // Room for the submenu arrow, which grows with the row: a height of 20 gives 8 + 8 = 16.
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) w += (height - 4) / 2 + 8;
        const QString shape = shapeOf(widget);
        const bool toolMenu = shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton") ||
                              shape == QLatin1String("IconMenu");
        // The icon column. For the three tool menu shapes it is the widest icon less a small
        // margin, but at least one small icon; other menus keep a scaled 14 even if no row has an
        // icon.
        w += toolMenu ? std::max(item->maxIconWidth - scaledInt(4), pixelMetric(PM_SmallIconSize, option, widget))
                      : std::max(item->maxIconWidth, scaledInt(14));
        if (item->text.isEmpty()) return QSize(w, height);
        return QSize(static_cast<int>(w + scaled(6)), height);
    }
    case CT_MenuBarItem: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        // An empty common size is passed on as it is, so that an item without contents does not
        // gain a visible area from the padding.
        if (b.width() < 1 || b.height() < 1) return b;
        // The padding is summed before it is cut to a whole number. If scaled(3) is 3.75, the
        // width grows by 15 and the height by 7, from 7.5.
        return QSize(b.width() + static_cast<int>(scaled(3) * 4), b.height() + static_cast<int>(scaled(3) + scaled(3)));
    }
    case CT_Slider: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider) return b;
        // This style sets the tick mark offset to 0, so tick marks add no thickness. The sums
        // below take effect only if that metric gets another value. Along the slider the common
        // length is kept.
        const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        int thickness = pixelMetric(PM_SliderThickness, option, widget);
        if (slider->tickPosition & QSlider::TicksAbove) thickness += offset;
        if (slider->tickPosition & QSlider::TicksBelow) thickness += offset;
        return slider->orientation == Qt::Horizontal ? QSize(b.width(), thickness) : QSize(thickness, b.height());
    }
    case CT_ScrollBar: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        const QStyleOptionSlider* bar = sliderOption(option);
        if (!bar) return b;
        const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
        const int m = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        // Along the bar the least size is that of the shortest handle, since no arrow buttons need
        // room; across it is the bar's extent. A vertical bar whose right border is left out is
        // one pixel narrower, while horizontal bars ignore the property.
        if (bar->orientation == Qt::Horizontal) return QSize(m, e);
        const bool noRight = widget && widget->property("noScrollRightBorder").toBool();
        return QSize(noRight ? e - 1 : e, m);
    }
    case CT_SpinBox: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        if (!qstyleoption_cast<const QStyleOptionSpinBox*>(option)) return b;
        // PM_ParamSpinBoxWidth is answered as an unscaled 62, so the scale is applied here and
        // must not be added to the metric as well. At 1.5 the least width is 93.
        return QSize(std::max(b.width(), qRound(scaled(pixelMetric(toQt(PM_ParamSpinBoxWidth), option, widget)))),
                     scaledInt(23) | 1);
    }
    case CT_HeaderSection: {
        const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        return QSize(b.width(), scaledInt(16));
    }
    default: break;
    }
    return ZelvoStyle::sizeFromContents(type, option, contentsSize, widget);
}

// Splits a tab into a rectangle for the icon and one for the text, for both the label drawing and
// SE_TabBarTabText, so eliding and painting agree on the width. Either output pointer may be null.
// With a null option nothing is written, and without an icon iconRect keeps its old value, so
// callers should initialise what they read.
void ModernStyle::modernTabLayout(const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
                                  QRect* iconRect) const {
    if (!option) return;
    int vs = pixelMetric(PM_TabBarTabShiftVertical, option, widget);
    const int vpad = pixelMetric(PM_TabBarTabVSpace, option, widget);
    (void)pixelMetric(PM_TabBarTabHSpace, option, widget);
    QRect tr = option->rect;
    const bool vertical = isVertical(option->shape);
    if (vertical) tr = QRect(QPoint(0, 0), QPoint(tr.right() - tr.left(), tr.bottom() - tr.top()));
    // On tabs below the pane a vertical shift has to point the other way.
    if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth) vs = -vs;
    // Grows the rectangle by half the vertical space at top and bottom. Padding of 12 adds 6 on
    // each side, which leaves the centre in place but allows for text taller than the tab.
    tr.setTop(tr.top() + vs - vpad / 2);
    tr.setBottom(tr.bottom() + vpad / 2);
    const int g = static_cast<int>(uiScale() * 4);
    // Space taken at one end of the tab: a corner button with a gap on both sides, or a single gap
    // when there is none. With a gap of 4, a button of 16 takes 24 and no button takes 4. Along a
    // vertical tab it is the button's height that counts.
    const auto room = [&](const QSize& s) {
        if (s.width() > 0 && s.height() > 0) return (vertical ? s.height() : s.width()) + 2 * g;
        return g;
    };
    int lw = room(option->leftButtonSize);
    const int rw = room(option->rightButtonSize);
    if (!option->icon.isNull()) {
        QSize size = option->iconSize;
        // An option that sets no icon size falls back to the small icon size of the style.
        if (size.width() < 0 || size.height() < 0) {
            const int small = pixelMetric(PM_SmallIconSize, nullptr, nullptr);
            size = QSize(small, small);
        }
        const QSize a = option->icon.actualSize(size, (option->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                (option->state & State_Selected) ? QIcon::On : QIcon::Off);
        const int x = (tr.left() + tr.right()) / 2 - a.width() / 2;
        const int y = (tr.top() + tr.bottom()) / 2 - a.height() / 2;
        // The corners are inclusive, so the rectangle has exactly the icon's size; y + 1 puts it
        // one pixel below the centre.
        QRect icon(QPoint(x, y + 1), QPoint(x + a.width() - 1, y + a.height()));
        // Mirroring is done within option->rect, so it suits horizontal tabs only. The rectangles
        // of vertical tabs lie in the painter's turned coordinates.
        if (!vertical) icon = visualRect(option->direction, option->rect, icon);
        if (iconRect) *iconRect = icon;
        lw = lw + g + icon.width();
    }
    // At least 2 pixels stay free at either end, even when a small scale cuts the gap to less.
    QRect text(QPoint(tr.left() + std::max(lw, 2), tr.top()), QPoint(tr.right() - std::max(rw, 2), tr.bottom()));
    if (!vertical) text = visualRect(option->direction, option->rect, text);
    if (textRect) *textRect = text;
}

// The custom cases need a usable option and answer with the empty rectangle when they lack one;
// other elements go to the skinned style.
QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    switch (element) {
    case SE_HeaderLabel: {
        if (!option) return kEmpty;
        const QRect r = QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabWidgetTabContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!frame || frame->version < 2) return kEmpty;
        const QRect p = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        // With a frame, the page is moved in by 2 pixels on all sides so that it does not cover
        // the lines; a line width of 0 gives it the entire pane.
        return frame->lineWidth < 1 ? p : p.adjusted(2, 2, -2, -2);
    }
    case SE_TabBarTabText: {
        const QStyleOptionTab* tab = tabV3(option);
        if (!tab) return kEmpty;
        QStyleOptionTab copy = *tab;
        QRect text = kEmpty, icon;
        modernTabLayout(&copy, widget, &text, &icon);
        return visualRect(option->direction, option->rect, text);
    }
    case SE_ToolBarHandle: {
        if (!option) return kEmpty;
        if (option->type == QStyleOption::SO_ToolBar) return QCommonStyle::subElementRect(element, option, widget);
        const QRect r = option->rect;
        const int e = pixelMetric(PM_ToolBarHandleExtent, nullptr, nullptr);
        // A strip along the leading edge of a horizontal bar or the top of a vertical one, kept
        // one pixel away from the outer edges. The corners are inclusive, so an extent of 6 gives
        // left + 1 to left + 5, which is 5 pixels.
        const QRect strip = (option->state & State_Horizontal)
                                ? QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.left() + e - 1, r.bottom() - 1))
                                : QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.top() + e - 1));
        return visualRect(option->direction, r, strip);
    }
    default: break;
    }
    return ZelvoStyle::subElementRect(element, option, widget);
}

// Gives the rectangles by which parts of spin boxes, combo boxes, scroll bars and sliders are
// placed. Most are worked out for a left-to-right layout and mirrored by visualRect as the last
// step.
QRect ModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                  const QWidget* widget) const {
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin) return QCommonStyle::subControlRect(control, option, subControl, widget);
        const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, spin, widget) : 1;
        const QRect r = spin->rect;
        QRect out = r;
        // Only the edit field is smaller than the box; any other part, the step buttons included,
        // gets the whole rectangle. For a framed box of 62 by 23 the field runs from 2 to 59
        // across and from 0 to 20 down.
        if (subControl == SC_SpinBoxEditField)
            out = QRect(QPoint(r.left() + fw, r.top() + fw - 2), QPoint(r.right() - fw, r.bottom() - fw));
        return visualRect(spin->direction, r, out);
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) return QCommonStyle::subControlRect(control, option, subControl, widget);
        const QRect r = combo->rect;
        switch (subControl) {
        case SC_ComboBoxArrow: {
            const int p = qRound(scaled(1));
            // The arrow's width, which the edit field below repeats as its right margin. In a box
            // of 0 to 99 at scale 1 the arrow takes 83 to 98 and the field ends at 83, so both
            // values must be changed together.
            const int a = qRound(scaled(16));
            return visualRect(combo->direction, r,
                              QRect(QPoint(r.right() - a, r.top() + p), QPoint(r.right() - 1, r.bottom() - p)));
        }
        case SC_ComboBoxEditField: {
            const int a = qRound(scaled(16));
            const int f = pixelMetric(PM_DefaultFrameWidth, nullptr, nullptr);
            return visualRect(combo->direction, r,
                              QRect(QPoint(r.left() + f, r.top() + f), QPoint(r.right() - a, r.bottom() - f)));
        }
        case SC_ComboBoxFrame: return r;
        default: return QCommonStyle::subControlRect(control, option, subControl, widget);
        }
    }
    case CC_ScrollBar: {
        const QStyleOptionSlider* bar = sliderOption(option);
        if (!bar) return QCommonStyle::subControlRect(control, option, subControl, widget);
        const QRect r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        QRect out;
        switch (subControl) {
        case SC_ScrollBarAddLine:
        // Without arrow buttons these parts have no area, which leaves the full length to the
        // groove and the handle.
        case SC_ScrollBarSubLine: return QRect();
        case SC_ScrollBarSlider: {
            // A disabled bar has no handle at all.
            if (!(bar->state & State_Enabled)) return QRect();
            const int len = horizontal ? r.width() : r.height();
            const int min = pixelMetric(PM_ScrollBarSliderMin, option, widget);
            // Done in 64 bits because the distance between two int limits, and the product with
            // the length below, can overflow an int.
            const std::int64_t range = static_cast<std::int64_t>(bar->maximum) - bar->minimum;
            // The handle fills the bar unless there is something to scroll. The check below also
            // keeps a zero or negative sum from becoming the divisor.
            std::int64_t sl = len;
            const std::int64_t whole = static_cast<std::int64_t>(bar->pageStep) + range;
            if (range != 0 && whole > 0) {
                // The handle has the share of the bar that a page has of the whole. In a bar of
                // 200, a page of 50 with a range of 50 gives 100; a page of 10 with a range of 90
                // gives 20, which is raised to the minimum, 25 at scale 1. Very large ranges get
                // the minimum straight away.
                sl = static_cast<std::int64_t>(bar->pageStep) * len / whole;
                if (range > 0x3FFFFFFF || sl < min) sl = min;
                // Comes after the minimum on purpose: in a bar shorter than the least handle, the
                // handle shrinks to the bar instead of sticking out and leaving a negative travel.
                if (sl >= len) sl = len;
            }
            const int length = static_cast<int>(sl);
            // The handle can travel over what it leaves free. In a bar of 200 with a handle of 25,
            // positions run from 0 to 175, and upsideDown reverses the direction.
            const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, len - length,
                                                    bar->upsideDown);
            // Leaves one pixel free on both sides across the bar, the first part of the fixed 4 in
            // PM_ScrollBarExtent.
            out = horizontal ? QRect(QPoint(r.left() + pos, r.top() + 1), QPoint(r.left() + pos + length - 1, r.bottom() - 1))
                             : QRect(QPoint(r.left() + 1, r.top() + pos), QPoint(r.right() - 1, r.top() + pos + length - 1));
            break;
        }
        case SC_ScrollBarGroove: out = r; break;
        default: out = QCommonStyle::subControlRect(control, option, subControl, widget); break;
        }
        // An empty rectangle is handed back before the mirroring, which would otherwise move its
        // corners about.
        if (!out.isValid()) return out;
        return visualRect(bar->direction, r, out);
    }
    case CC_Slider: {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider) return QCommonStyle::subControlRect(control, option, subControl, widget);
        const QRect r = slider->rect;
        const int ct = pixelMetric(PM_SliderControlThickness, option, widget);
        const int th = pixelMetric(PM_SliderThickness, option, widget);
        const bool horizontal = slider->orientation == Qt::Horizontal;
        switch (subControl) {
        case SC_SliderGroove:
            // The groove area is a strip as thick as PM_SliderThickness at the top or left edge,
            // not centred in a larger slider. The handle is placed relative to the same strip, so
            // the two stay aligned.
            return horizontal ? QRect(QPoint(r.left(), r.top()), QPoint(r.right(), r.top() + th - 1))
                              : QRect(QPoint(r.left(), r.top()), QPoint(r.left() + th - 1, r.bottom()));
        case SC_SliderHandle: {
            // Centres the handle across the strip: a strip of 15 and a handle of 13 leave 1 pixel
            // in front. Along the slider, the travel comes from PM_SliderSpaceAvailable, which
            // already has the handle's length taken off.
            const int o = (th - ct) / 2;
            const int space = pixelMetric(PM_SliderSpaceAvailable, option, widget);
            const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition, space,
                                                    slider->upsideDown);
            return horizontal ? QRect(r.left() + pos, r.top() + o, ct, ct) : QRect(r.left() + o, r.top() + pos, ct, ct);
        }
        default: return QCommonStyle::subControlRect(control, option, subControl, widget);
        }
    }
    default: break;
    }
    return ZelvoStyle::subControlRect(control, option, subControl, widget);
}

} // namespace Style
} // namespace Zelvo
