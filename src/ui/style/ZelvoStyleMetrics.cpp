// ZelvoStyle's sizes and rectangles: pixel metrics (almost all grow with the
// interface scale), style hints, sizes from contents, sub-element and
// sub-control rectangles, the hit test and the layout of a tab.
#include "ui/style/ZelvoStyle.h"

#include "ui/style/StyleMetrics.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/WidgetMarks.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Zelvo {
namespace Style {

namespace {

// Gives an empty string for a null widget and for one without the mark, so callers compare the
// result directly and need no null check of their own.
QString shapeOf(const QWidget* widget) {
    return widget ? widget->property(kShapeProperty).toString() : QString();
}

// Rounds an even length up to the next odd one and leaves an odd one alone: 14 becomes 15 and 15
// stays 15. An odd length has a middle pixel.
int oddUp(int v) { return v | 1; }

bool isRoundedShape(QTabBar::Shape s) {
    return s == QTabBar::RoundedNorth || s == QTabBar::RoundedSouth || s == QTabBar::RoundedWest ||
           s == QTabBar::RoundedEast;
}
// Defined as the complement of the rounded shapes, so each tab takes exactly one of the two
// branches wherever the metrics and the tab layout ask.
bool isTriangularShape(QTabBar::Shape s) { return !isRoundedShape(s); }
bool isVerticalShape(QTabBar::Shape s) {
    return s == QTabBar::RoundedWest || s == QTabBar::RoundedEast || s == QTabBar::TriangularWest ||
           s == QTabBar::TriangularEast;
}
bool isSouthShape(QTabBar::Shape s) { return s == QTabBar::RoundedSouth || s == QTabBar::TriangularSouth; }
bool isWestShape(QTabBar::Shape s) { return s == QTabBar::RoundedWest || s == QTabBar::TriangularWest; }

// Null for a null option, another option type or a version below 3. Callers read the side button
// sizes through the result, so they must test it and fall back to another answer first.
const QStyleOptionTab* tabOptionV3(const QStyleOption* option) {
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    return tab && tab->version >= 3 ? tab : nullptr;
}

// The orientation a line dock asks its margins with: 1 horizontal, 2
// vertical; 0 for an option of another type.
int lineDockOrientation(const QStyleOption* option) {
    if (const auto* metric = qstyleoption_cast<const LineDockMetricOption*>(option)) return metric->orientation;
    if (const auto* dock = qstyleoption_cast<const LineDockOption*>(option)) return dock->orientation;
    return 0;
}

} // namespace

// Truncates rather than rounds: 6 at scale 1.25 is 7.5 and gives 7. Lengths scaled one by one can
// therefore add up to less than their sum scaled at once: at 1.5 two lengths of 1 make 2, while a
// length of 2 makes 3.
int ZelvoStyle::scaledInt(double value) const { return static_cast<int>(value * m_scale); }

// Answers from the scale, the widget's shape mark, the option or a skin image. A case that lacks
// what it needs breaks out of the switch to QCommonStyle. Metrics built on other metrics go
// through proxy(), so a proxy style that overrides one changes the others with it. Option and
// widget may both be null.
int ZelvoStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const auto* slider = sliderOption(option);
    // Switching on the number lets the style's own metrics, such as the dock margins, stand beside
    // Qt's enumerators.
    switch (static_cast<unsigned>(metric)) {
    case PM_ButtonMargin: return scaledInt(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical: return 0;
    case PM_MenuButtonIndicator: return scaledInt(12);
    // A null widget fails the cast and gets the wider frame of 2, the same as one that is not a
    // menu.
    case PM_DefaultFrameWidth: return scaledInt(qobject_cast<const QMenu*>(widget) ? 1 : 2);
    case PM_SpinBoxFrameWidth: return scaledInt(1);
    case PM_MaximumDragDistance: return -1;
    // At scale 1 a bar marked midi is 11 thick and another one 15. The same number is the length
    // of each arrow button, as scrollBarGeometry takes it for both ends.
    case PM_ScrollBarExtent: return oddUp(scaledInt(shapeOf(widget) == QLatin1String(kShapeScrollMidi) ? 10 : 14));
    case PM_ScrollBarSliderMin: return oddUp(scaledInt(18));
    case PM_SliderThickness:
        // The scale is truncated before doubling, so the difference from the control thickness is
        // even and the slider rectangles can halve it exactly. At scale 1 this is 6 + 2 = 8; at
        // 1.5 it is 9 + 2 = 11.
        return proxy()->pixelMetric(PM_SliderControlThickness, option, widget) + 2 * static_cast<int>(m_scale);
    case PM_SliderControlThickness: return scaledInt(6);
    case PM_SliderLength: return scaledInt(26);
    case PM_SliderTickmarkOffset:
        // Ticks on either side give the offset. Zero also serves the slider rectangles as the sign
        // that there are no ticks.
        return slider && (slider->tickPosition & (QSlider::TicksAbove | QSlider::TicksBelow)) ? scaledInt(12) : 0;
    case PM_SliderSpaceAvailable:
        if (!slider) return 0;
        // The distance the handle can travel, not the groove's length: a horizontal slider 200
        // wide with a handle of 26 leaves 174. The handle's position is computed over this span,
        // so at the far end it stops flush with the edge.
        return (slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height()) -
               proxy()->pixelMetric(PM_SliderLength, option, widget);
    case PM_DockWidgetSeparatorExtent: return scaledInt(6);
    case PM_DockWidgetHandleExtent: return scaledInt(20);
    case PM_DockWidgetFrameWidth: return 1;
    case PM_TabBarTabOverlap:
        // The shape can only be read from a version 3 tab option; without one the answer is the
        // fixed 3 before scaling.
        if (const QStyleOptionTab* tab = tabOptionV3(option)) return scaledInt(isRoundedShape(tab->shape) ? 2 : 1);
        return scaledInt(3);
    case PM_TabBarTabHSpace:
        // tabLayout puts half of this on each side of a rounded tab's text, so at scale 1 a tab
        // with text has at least 12 pixels per side and one without text 3.
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return scaledInt(tab->text.isEmpty() ? 6 : 24);
        return scaledInt(24);
    case PM_TabBarTabVSpace:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option))
            return scaledInt(isRoundedShape(tab->shape) ? 6 : 7);
        return scaledInt(2);
    case PM_TabBarBaseOverlap: return 2;
    case PM_ProgressBarChunkWidth: return scaledInt(2);
    case PM_SplitterWidth: return scaledInt(1);
    case PM_TitleBarHeight: {
        // The widget's font comes before the option's metrics, and 30 is the least line spacing
        // used. The spacing itself is scaled as well: a font spacing of 36 at scale 1.5 gives 54.
        int spacing = 30;
        if (widget)
            spacing = QFontMetrics(widget->font()).lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return scaledInt(std::max(30, spacing));
    }
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin: return 0;
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin: return scaledInt(2);
    case PM_MenuBarPanelWidth: return scaledInt(1);
    case PM_MenuBarItemSpacing: return scaledInt(3);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight: {
        // The indicator's size is that of its skin image, with no scaling here. Check box
        // rectangles and the group box title are laid out from it, so replacing the image with one
        // of another size moves them too.
        QPixmap pm;
        findPixmap("skin/checkbox-normal.svg", pm);
        return metric == PM_IndicatorWidth ? pm.width() : pm.height();
    }
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        QPixmap pm;
        findPixmap("skin/radiobutton-normal.svg", pm);
        return metric == PM_ExclusiveIndicatorWidth ? pm.width() : pm.height();
    }
    case PM_MdiSubWindowFrameWidth: return scaledInt(4);
    case PM_HeaderMargin: return scaledInt(3);
    case PM_TabBarTabShiftVertical: return 0;
    case PM_TabBarScrollButtonWidth: return scaledInt(16);
    case PM_ToolBarFrameWidth: return shapeOf(widget) == QLatin1String(kShapeTopBar) ? 0 : scaledInt(2);
    case PM_ToolBarHandleExtent: return scaledInt(9);
    case PM_ToolBarItemSpacing: return scaledInt(1);
    case PM_ToolBarItemMargin: return 0;
    case PM_ToolBarSeparatorExtent: return scaledInt(3);
    case PM_ToolBarExtensionExtent: return scaledInt(11);
    case PM_ToolBarIconSize: return scaledInt(29);
    case PM_SmallIconSize: {
        // Without a widget there is no shape mark to choose by, so the common style's size is
        // used. With one, the mark gives 29, 21 or 16 before scaling, and the menu item size reads
        // its icon column from the same answer.
        if (!widget) break;
        const QString shape = shapeOf(widget);
        if (shape == QLatin1String(kShapeToolType) || shape == QLatin1String(kShapeToolButton)) return scaledInt(29);
        if (shape == QLatin1String(kShapeIconMenu)) return scaledInt(21);
        return scaledInt(16);
    }
    case PM_TabBarIconSize: return scaledInt(12);
    case PM_SizeGripSize: {
        // A grip image of at most 5 pixels (its top rows are clear) has no
        // size of its own: Qt's answers then.
        QPixmap pm;
        findPixmap("skin/statusbar-resizeico.png", pm);
        if (pm.height() > kSizeGripClearRows) return pm.height() - kSizeGripClearRows;
        break;
    }
    case PM_DockWidgetTitleMargin: return 2;
    case PM_MessageBoxIconSize: return scaledInt(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: {
        // When there is an option, its State_Window flag decides even if the widget says
        // otherwise; the widget is asked only without one. With neither, the margin is 9. These
        // margins do not follow the scale.
        const bool window = option ? (option->state & State_Window) != 0 : (widget && widget->isWindow());
        return window ? 11 : 9;
    }
    case PM_LayoutHorizontalSpacing:
    // A negative spacing tells Qt's layouts to ask layoutSpacing for each pair of neighbouring
    // controls instead of using one fixed gap.
    case PM_LayoutVerticalSpacing: return -1;
    case PM_LineDockSpacing: return 0;
    case PM_LineDockMarginLeft:
    case PM_LineDockMarginRight: {
        const int orientation = lineDockOrientation(option);
        if (orientation == 0) break;
        // The margin lies at the two ends of the dock's own direction: a horizontal dock has it
        // left and right and none above or below, and a vertical dock the reverse. The top and
        // bottom case below must stay the mirror of this one.
        return orientation == LineDockMetricOption::kHorizontal ? scaledInt(1) : 0;
    }
    case PM_LineDockMarginTop:
    case PM_LineDockMarginBottom: {
        const int orientation = lineDockOrientation(option);
        if (orientation == 0) break;
        return orientation == LineDockMetricOption::kHorizontal ? 0 : scaledInt(1);
    }
    case PM_FloatingDockMarginLeft:
    case PM_FloatingDockMarginRight: return scaledInt(2);
    case PM_FloatingDockMarginTop:
    case PM_FloatingDockMarginBottom: return scaledInt(1);
    case PM_NavigatorSliderMaxWidth: return scaledInt(133);
    case PM_TopBarHeight: return scaledInt(50);
    case PM_ParamSpinBoxWidth: return scaledInt(54);
    case PM_BusyProgressLength: return scaledInt(82);
    case PM_SliderGrooveWidth: return 0;
    default: break;
    }
    return QCommonStyle::pixelMetric(metric, option, widget);
}

// Hints that are not listed go to QCommonStyle. Only the window mask writes to returnData; the
// other cases here answer with the return value alone.
int ZelvoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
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
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren: return 1;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons: return Qt::LeftButton;
    case SH_FormLayoutFieldGrowthPolicy: return 1;  // QFormLayout::ExpandingFieldsGrow
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    case SH_FormLayoutWrapPolicy: return 0;  // QFormLayout::DontWrapRows
    case SH_ComboBox_Popup:
        // A combo box that cannot be edited opens its list as a popup menu would; an editable one,
        // or an option of another type, gets the plain drop-down list.
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) return combo->editable ? 0 : 1;
        return 0;
    case SH_ToolButton_PopupDelay: return 400;
    case SH_DialogButtonLayout: return 2;  // QDialogButtonBox::KdeLayout
    case SH_FormLayoutLabelAlignment: return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags: return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment: return Qt::AlignLeft | Qt::AlignTop;
    case SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        // The answer is 1 even when the caller passed no mask object to fill in.
        if (!mask) return 1;
        // Without a plain option there is no rectangle to cut corners from, so the mask is left
        // empty while the hint still answers 1.
        if (!option || qstyleoption_cast<const QStyleOptionComplex*>(option)) {
            mask->region = QRegion();
            return 1;
        }
        const QRect r = option->rect;
        // Cuts the corners pixel by pixel. QRect::right() is the last column inside, so for a
        // rectangle 100 wide at x 0 the top row loses columns 0, 1, 98 and 99, and the second row
        // and the bottom row lose columns 0 and 99. The cuts are fixed pixels and do not scale.
        QRegion region(r);
        region -= QRegion(r.left(), r.top(), 2, 1);
        region -= QRegion(r.right() - 1, r.top(), 2, 1);
        region -= QRegion(r.left(), r.top() + 1, 1, 1);
        region -= QRegion(r.right(), r.top() + 1, 1, 1);
        region -= QRegion(r.left(), r.bottom(), 1, 1);
        region -= QRegion(r.right(), r.bottom(), 1, 1);
        mask->region = region;
        return 1;
    }
    default: break;
    }
    return QCommonStyle::styleHint(hint, option, widget, returnData);
}

// Starts from QCommonStyle's size and replaces one or both dimensions by type. Several cases read
// sizes back through proxy()'s pixelMetric and subControlRect, so a change to those metrics or
// rectangles also changes the sizes returned here.
QSize ZelvoStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const {
    if (type == CT_HeaderSection) {
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            // The option is const, so the icon is taken out of a copy. The common style then sizes
            // the section without making room for the icon.
            QStyleOptionHeader copy = *header;
            copy.icon = QIcon();
            return QCommonStyle::sizeFromContents(type, &copy, contentsSize, widget);
        }
        return QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
    }
    const QSize b = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
    // Types that come after CT_SizeGrip in Qt's enumeration keep the common size, so a case added
    // for one of them below would not be reached.
    if (type > CT_SizeGrip) return b;
    const double s = m_scale;
    switch (type) {
    case CT_PushButton: {
        // The height is fixed and the contents' height ignored. At scale 1, contents 40 wide on a
        // button with text give 40 + 10 + 20 = 70 by 19; without text, contents 20 wide give 40
        // and are raised to the minimum of 50. The extra 10 depends on the widget's text, not the
        // option's.
        int w0 = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty()) w0 = static_cast<int>(w0 + 10 * s);
        const int space = scaledInt(10);
        return QSize(std::max(scaledInt(50), w0 + space + space), oddUp(scaledInt(18)));
    }
    case CT_ToolButton: {
        const QString shape = shapeOf(widget);
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        // Only buttons with one of these three marks take the size of their icon; any other widget
        // keeps the common size.
        if (!button || (shape != QLatin1String(kShapeNone) && shape != QLatin1String(kShapeToolType) &&
                        shape != QLatin1String(kShapeToolButton)))
            return b;
        QSize size;
        if (button->icon().isNull()) {
            if (!button->text().isEmpty()) return b;
            size = button->iconSize();
        } else {
            // Asks for the icon at up to 512 pixels a side, so the button follows the size the
            // icon itself offers rather than the button's iconSize. That property is used only
            // when there is no icon, or when the icon answers with a negative size.
            size = button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
            if (size.width() < 0 || size.height() < 0) size = button->iconSize();
        }
        const auto* tool = qobject_cast<const QToolButton*>(widget);
        // A button with a separate menu part needs the arrow's strip beside the icon, 12 pixels at
        // scale 1.
        if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
            size.rwidth() += proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
        return size;
    }
    case CT_ComboBox: return QSize(b.width(), oddUp(scaledInt(19)));
    case CT_Splitter: {
        const int m = proxy()->pixelMetric(PM_SplitterWidth, option, widget);
        // The line may be 1 pixel wide, but the handle's size never goes below 3. From 4 pixels
        // on, the metric itself is the size.
        return m < 4 ? QSize(3, 3) : QSize(m, m);
    }
    case CT_ProgressBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar || bar->version < 2) return b;
        const int across = static_cast<int>(18 * s + 1);
        // The horizontal state flag outranks the orientation field, so a bar counts as vertical
        // only when both agree. Only the dimension across the bar is replaced: 19 at scale 1 and
        // 28 at 1.5.
        const bool vertical = !(bar->state & State_Horizontal) && bar->orientation == Qt::Vertical;
        return vertical ? QSize(across, b.height()) : QSize(b.width(), across);
    }
    // Builds the width from the contents plus what the row adds: room for a shortcut, bold text,
    // the submenu arrow, the icon column and the text gap. The height is needed first because the
    // arrow's width derives from it.
    case CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) return b;
        const QFontMetrics& fm = item->fontMetrics;
        int h;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            h = item->text.isEmpty() ? 2 : fm.lineSpacing();
        } else if (item->icon.isNull()) {
            h = fm.height() + scaledInt(6);
        } else {
            const int iconSize = proxy()->pixelMetric(PM_SmallIconSize, option, widget);
            const int iconHeight = item->icon.actualSize(QSize(iconSize, iconSize)).height();
            // The taller of icon and text decides, each with its own margin. At scale 1 an icon 21
            // high and a font 16 high give max(21 + 4, 6 + 16) = 25.
            h = std::max(iconHeight + 2 * scaledInt(2), scaledInt(6) + fm.height());
        }
        int w = contentsSize.width();
        if (item->text.contains(QLatin1Char('\t'))) w = static_cast<int>(w + 12 * s);
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = item->font;
            bold.setWeight(QFont::Bold);
            // Adds only what bold costs over the normal font, because the contents' width was
            // measured without it: a text of 80 that is 86 in bold adds 6.
            w += QFontMetrics(bold).horizontalAdvance(item->text) - fm.horizontalAdvance(item->text);
        }
        // The arrow grows with the row: a height of 22 adds (22 - 4) / 2 + 8 = 17 pixels.
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) w += (h - 4) / 2 + 8;
        const QString shape = shapeOf(widget);
        int column;
        if (shape == QLatin1String(kShapeToolType) || shape == QLatin1String(kShapeToolButton) ||
            shape == QLatin1String(kShapeIconMenu))
            column = std::max(item->maxIconWidth - scaledInt(4), proxy()->pixelMetric(PM_SmallIconSize, option, widget));
        else
            column = std::max(item->maxIconWidth, scaledInt(14));
        w += column;
        if (!item->text.isEmpty()) w = static_cast<int>(w + 6 * s);
        return QSize(w, h);
    }
    case CT_MenuBarItem:
        // An item the common style gives no width or height stays empty and gets no padding.
        // Otherwise scale 1 adds 12 to the width and 6 to the height.
        if (b.width() >= 1 && b.height() >= 1)
            return QSize(b.width() + static_cast<int>(4 * 3 * s), b.height() + static_cast<int>(2 * 3 * s));
        return b;
    case CT_Slider: {
        const auto* slider = sliderOption(option);
        if (!slider) return b;
        const int t = proxy()->pixelMetric(PM_SliderTickmarkOffset, option, widget);
        // Each side with ticks adds one offset to the thickness. At scale 1 that is 8 without
        // ticks, 20 with ticks on one side and 32 with both. The slider rectangles use this size
        // to centre the control in a larger widget.
        int across = proxy()->pixelMetric(PM_SliderThickness, option, widget);
        if (slider->tickPosition & QSlider::TicksAbove) across += t;
        if (slider->tickPosition & QSlider::TicksBelow) across += t;
        return slider->orientation == Qt::Horizontal ? QSize(b.width(), across) : QSize(across, b.height());
    }
    case CT_ScrollBar: {
        const auto* bar = sliderOption(option);
        if (!bar) return b;
        const int e = proxy()->pixelMetric(PM_ScrollBarExtent, option, widget);
        const int m = proxy()->pixelMetric(PM_ScrollBarSliderMin, option, widget);
        // The shortest usable bar holds both arrow buttons and the smallest slider: 19 + 2 * 15 =
        // 49 by 15 at scale 1.
        return bar->orientation == Qt::Horizontal ? QSize(m + 2 * e, e) : QSize(e, m + 2 * e);
    }
    case CT_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin) return b;
        const int H = oddUp(scaledInt(18));
        const int T = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000"));
        QStyleOptionSpinBox copy = *spin;
        // Two trial layouts find what the frame and buttons take from the edit field. At scale 1
        // with a frame and T = 28, the first rectangle is 65 wide and its field 45; the second is
        // 56 - 45 + 39 = 50 wide and its field 30. The width below is then 84 + 41 - 45 - 30 = 50,
        // which leaves the text of four digits plus 2 pixels. Changing the edit field in
        // subControlRect changes this result.
        copy.rect = QRect(0, 0, T + 37, H + 6);
        const QRect edit = proxy()->subControlRect(CC_SpinBox, &copy, SC_SpinBoxEditField, widget);
        copy.rect = QRect(0, 0, 2 * T - edit.width() + 39, 2 * H - edit.height() + 6);
        const QRect edit2 = proxy()->subControlRect(CC_SpinBox, &copy, SC_SpinBoxEditField, widget);
        const int frame = spin->frame ? proxy()->pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
        // The second candidate is the contents plus the buttons and both frame sides. H stands for
        // the buttons' width here, which works because subControlRect computes that width with the
        // same expression.
        const int width = std::max(3 * T + 41 - edit.width() - edit2.width(), contentsSize.width() + H + 2 * frame);
        return QSize(width, H);
    }
    case CT_SizeGrip: {
        QPixmap pm;
        findPixmap("skin/statusbar-resizeico.png", pm);
        return QSize(pm.width(), pm.height() - kSizeGripClearRows);
    }
    default: break;
    }
    return b;
}

// Elements without a case, and most options of an unexpected type, go to QCommonStyle. Rectangles
// are worked out left to right and then mirrored with visualRect where the direction matters.
QRect ZelvoStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    switch (element) {
    case SE_RadioButtonIndicator: {
        if (!option) break;
        // Mirroring twice restores a rectangle, so this call turns the common style's
        // right-to-left answer back to left-to-right. The extra column is then added on the
        // logical right and the last call mirrors the result, which puts it on the left in a
        // right-to-left layout.
        QRect r = visualRect(option->direction, option->rect,
                             QCommonStyle::subElementRect(element, option, widget));
        r.adjust(0, 0, 1, 1);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        // Groove, contents and label share the whole rectangle, so the label lies over the bar and
        // takes no room from it.
        if (option) return option->rect;
        break;
    case SE_HeaderLabel: {
        if (!option) break;
        const QRect r = QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabWidgetTabContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!frame || frame->version < 2) return QRect();
        QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        // Keeps the page clear of the pane's frame by 2 unscaled pixels a side; a pane without a
        // line gives its page the full area.
        if (frame->lineWidth >= 1) r.adjust(2, 2, -2, -2);
        return r;
    }
    case SE_GroupBoxLayoutItem: {
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!group) break;
        QRect r = option->rect;
        // A group box with a title or check box is placed by layouts as if it began 2 pixels lower
        // than its widget does.
        if (group->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel)) r.setTop(r.top() + 2);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton: {
        const QStyleOptionTab* tab = tabOptionV3(option);
        if (!tab) break;
        // The same padding as in tabLayout, also from uiScale() rather than m_scale. The two must
        // stay equal, or the space left beside the text no longer matches where the button sits.
        const int p = static_cast<int>(4 * uiScale());
        const bool left = element == SE_TabBarTabLeftButton;
        const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
        const int w = size.width();
        const int h = size.height();
        const bool selected = tab->state & State_Selected;
        int vShift = selected ? 0 : proxy()->pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
        int hShift = selected ? 0 : proxy()->pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
        if (isSouthShape(tab->shape)) vShift = -vShift;
        const QRect tr = tab->rect;
        if (!isVerticalShape(tab->shape)) {
            const int midHeight = static_cast<int>(std::ceil(double(tr.height() + vShift - h) / 2.0));
            const QRect r = left ? QRect(tr.left() + p, midHeight, w, h) : QRect(tr.right() - p - w, midHeight, w, h);
            return visualRect(tab->direction, tab->rect, r);
        }
        hShift = -vShift;
        if (isWestShape(tab->shape)) hShift = -hShift;
        const int midWidth = (tr.width() + hShift - w) / 2;
        // The left button belongs to the start of the text. Text on a west tab runs from bottom to
        // top, so its left button is at the bottom; on an east tab the text runs downwards and the
        // left button is at the top.
        const bool atBottom = (left && isWestShape(tab->shape)) || (!left && !isWestShape(tab->shape));
        return atBottom ? QRect(midWidth, tr.bottom() + 1 - p - h, w, h) : QRect(midWidth, tr.top() + p, w, h);
    }
    case SE_TabBarTabText: {
        const QStyleOptionTab* tab = tabOptionV3(option);
        if (!tab) break;
        QStyleOptionTab copy = *tab;
        QRect text, icon;
        tabLayout(this, &copy, widget, &text, &icon);
        return visualRect(option->direction, option->rect, text);
    }
    case SE_ToolBarHandle: {
        // A real tool bar option is left to the common style. Any other option gets a handle
        // measured from the widget's contents margins.
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option) || !option)
            return QCommonStyle::subElementRect(element, option, widget);
        const QMargins m = widget ? widget->contentsMargins() : QMargins();
        const int x = proxy()->pixelMetric(PM_ToolBarHandleExtent, nullptr, nullptr);
        // A rectangle made of two points includes both, hence the subtracted 1: without margins
        // and with an extent of 9, the handle covers columns 0 to 8.
        if (option->state & State_Horizontal)
            return QRect(QPoint(m.left(), m.top()), QPoint(m.left() + x - 1, m.top() + option->rect.height() - 1 - m.bottom()));
        return QRect(QPoint(m.left(), m.top()), QPoint(m.left() + option->rect.width() - 1 - m.right(), m.top() + x - 1));
    }
    default: break;
    }
    return QCommonStyle::subElementRect(element, option, widget);
}

// Places the parts of the complex controls. Hit testing and parts of sizeFromContents read these
// rectangles through proxy(), so moving a part also moves where clicks land and can change size
// hints.
QRect ZelvoStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                 const QWidget* widget) const {
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin) break;
        const int bw = oddUp(scaledInt(18));
        // A spin box without a frame still keeps its text 1 pixel from the edge.
        const int fw = spin->frame ? proxy()->pixelMetric(PM_SpinBoxFrameWidth, spin, widget) : 1;
        const QRect r = spin->rect;
        const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
        switch (subControl) {
        case SC_SpinBoxEditField: {
            // Without buttons the field reaches to the frame on the right. In a framed box 60 wide
            // at scale 1, it covers columns 1 to 40 with buttons and 1 to 58 without.
            const int b = noButtons ? fw : bw;
            return visualRect(spin->direction, r,
                              QRect(QPoint(r.left() + fw, r.top() + fw), QPoint(r.right() - b, r.bottom() - fw)));
        }
        case SC_SpinBoxUp:
            if (noButtons) return QRect();
            // The halves meet without a gap, and an odd height gives the spare row to the down
            // button: of 19 rows, up has 0 to 8 and down has 9 to 18.
            return QRect(QPoint(r.right() - bw + 1, r.top()), QPoint(r.right(), r.top() + r.height() / 2 - 1));
        case SC_SpinBoxDown:
            if (noButtons) return QRect();
            return QRect(QPoint(r.right() - bw + 1, r.top() + r.height() / 2), QPoint(r.right(), r.bottom()));
        default: return r;
        }
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) break;
        // As wide as a combo box is high in sizeFromContents, so the arrow area is square at the
        // preferred height.
        const int a = oddUp(scaledInt(19));
        const QRect r = combo->rect;
        if (subControl == SC_ComboBoxArrow)
            return visualRect(combo->direction, r, QRect(r.right() - a + 1, r.top(), a, r.height()));
        if (subControl == SC_ComboBoxEditField) {
            // The field loses the frame on each side and the arrow on the right: at scale 1 a box
            // 100 wide leaves columns 2 to 78.
            const int f = proxy()->pixelMetric(PM_DefaultFrameWidth, nullptr, widget);
            return visualRect(combo->direction, r, r.adjusted(f, f, -f - a, -f));
        }
        break;
    }
    case CC_ScrollBar: {
        const auto* bar = sliderOption(option);
        // The first and last buttons have no place in this geometry, so the common style answers
        // for them.
        if (!bar || subControl == SC_ScrollBarFirst || subControl == SC_ScrollBarLast) break;
        const ScrollBarGeometry g = scrollBarGeometry(
            bar->orientation == Qt::Horizontal ? bar->rect.width() : bar->rect.height(),
            proxy()->pixelMetric(PM_ScrollBarExtent, bar, widget), proxy()->pixelMetric(PM_ScrollBarSliderMin, bar, widget),
            bar->minimum, bar->maximum, bar->pageStep, bar->sliderPosition, bar->upsideDown,
            (bar->state & State_Enabled) != 0);
        int start = 0, length = 0;
        switch (subControl) {
        case SC_ScrollBarSubLine: start = 0; length = g.extent; break;
        case SC_ScrollBarAddLine: start = g.length - g.extent; length = g.extent; break;
        // The two page areas meet at the slider's middle and so run beneath the slider. With a
        // length of 200, buttons of 15 and a middle at 100, each page area is 85 long.
        case SC_ScrollBarSubPage: start = g.extent; length = g.mid - g.extent; break;
        case SC_ScrollBarAddPage: start = g.mid; length = g.length - g.extent - g.mid; break;
        case SC_ScrollBarSlider:
            // A disabled bar has no slider rectangle, so nothing can be hit there; its page areas
            // then meet at the middle of the bar.
            if (!g.sliderShown) return QRect();
            start = g.sliderStart;
            length = g.sliderLength;
            break;
        case SC_ScrollBarGroove: start = g.extent; length = g.length - 2 * g.extent; break;
        default: break;
        }
        const QRect r = bar->rect;
        const QRect out = bar->orientation == Qt::Horizontal ? QRect(r.left() + start, r.top(), length, r.height())
                                                             : QRect(r.left(), r.top() + start, r.width(), length);
        if (!out.isValid()) return out;
        return subControl == SC_ScrollBarSlider ? out : visualRect(bar->direction, r, out);
    }
    case CC_Slider: {
        const auto* slider = sliderOption(option);
        if (!slider || (subControl != SC_SliderGroove && subControl != SC_SliderHandle)) break;
        const int t = proxy()->pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        const int c = proxy()->pixelMetric(PM_SliderControlThickness, slider, widget);
        const int k = proxy()->pixelMetric(PM_SliderThickness, slider, widget);
        const int d = (k - c) / 2;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        QRect r = slider->rect;
        const QSize wanted = proxy()->sizeFromContents(CT_Slider, slider, r.size(), widget);
        // Centres the control when the widget is larger across than it needs: 30 high with 8
        // wanted leaves 22, so everything moves down 11. A spare pixel alone moves nothing.
        const int spare = horizontal ? r.height() - wanted.height() : r.width() - wanted.width();
        if (spare >= 2) {
            if (horizontal)
                r.translate(0, spare / 2);
            else
                r.translate(spare / 2, 0);
        }
        const int length = horizontal ? r.width() : r.height();
        if (subControl == SC_SliderGroove) {
            // The handle is d thicker than the groove on both sides, and the two offsets keep it
            // so. At scale 1 without ticks the groove covers rows 1 to 6 and the handle 0 to 7;
            // with ticks, 12 to 17 and 11 to 18. Change this and the handle's offset below
            // together.
            const int from = t > 0 ? t : d;
            return horizontal ? QRect(r.left(), r.top() + from, length, c) : QRect(r.left() + from, r.top(), c, length);
        }
        const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                proxy()->pixelMetric(PM_SliderSpaceAvailable, slider, widget),
                                                slider->upsideDown);
        const int handleLength = proxy()->pixelMetric(PM_SliderLength, slider, widget);
        const int across = t > 0 ? t - d : t;
        return horizontal ? QRect(r.left() + pos, r.top() + across, handleLength, k)
                          : QRect(r.left() + across, r.top() + pos, k, handleLength);
    }
    case CC_GroupBox: {
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!group) break;
        const bool hasCheck = group->subControls & SC_GroupBoxCheckBox;
        if (subControl == SC_GroupBoxCheckBox || subControl == SC_GroupBoxLabel) {
            QFont font = widget ? widget->font() : QFont();
            // The title is measured in bold, so the check box and label positions fit only a title
            // that is also painted in bold.
            font.setWeight(QFont::Bold);
            const QFontMetrics fm(font);
            const int fh = fm.height();
            const QSize textSize = fm.size(Qt::TextShowMnemonic, group->text + QLatin1Char(' '));
            const int m = scaledInt(8);
            const QRect area(group->rect.left() + m, group->rect.top(), group->rect.width() - 2 * m, fh);
            const int indicatorW = proxy()->pixelMetric(PM_IndicatorWidth, group, widget);
            const int indicatorH = proxy()->pixelMetric(PM_IndicatorHeight, group, widget);
            // The part of the title taken up by the check box and its gap; zero without one, which
            // makes the label the whole title. An indicator 16 wide with a spacing of 6 gives 21.
            const int c = hasCheck ? indicatorW + proxy()->pixelMetric(PM_CheckBoxLabelSpacing, group, widget) - 1 : 0;
            const QRect title = alignedRect(group->direction, Qt::Alignment(group->textAlignment),
                                            QSize(textSize.width() + c, fh), area);
            if (!hasCheck) return title;
            const bool rtl = group->direction == Qt::RightToLeft;
            if (subControl == SC_GroupBoxCheckBox) {
                const int x = rtl ? title.right() - indicatorW : title.left();
                return QRect(x, title.top() + (fh - indicatorH) / 2, indicatorW, indicatorH);
            }
            QRect label = title;
            // The left edge must be set before the width: setWidth counts from the left edge,
            // while setLeft afterwards would change the width again. Right to left, the label
            // keeps the title's left edge because the check box stands at the right end.
            if (!rtl) label.setLeft(title.left() + c - 2);
            label.setWidth(title.width() - c);
            return label;
        }
        if (subControl == SC_GroupBoxFrame || subControl == SC_GroupBoxContents) {
            // A check box without text still reserves the height of a title line; with neither,
            // the frame and contents start at the top.
            const int th = (!group->text.isEmpty() || hasCheck) ? group->fontMetrics.height() : 0;
            const int align = proxy()->styleHint(SH_GroupBox_TextLabelVerticalAlignment, group, widget);
            const int topMargin = (align & Qt::AlignVCenter) ? th / 2 : ((align & Qt::AlignTop) ? th : 0);
            const QRect frame(QPoint(group->rect.left(), topMargin), group->rect.bottomRight());
            if (subControl == SC_GroupBoxFrame) return frame;
            const bool flat = (group->features & QStyleOptionFrame::Flat) || (widget && widget->inherits("Q3GroupBox"));
            const int w = flat ? 0 : proxy()->pixelMetric(PM_DefaultFrameWidth, group, widget);
            QRect contents = frame.adjusted(w, w, -w, -w);
            // The contents start below the whole title even when the frame line runs through its
            // middle: a title 16 high, centred, with a frame of 2 puts the frame at 8 and the
            // contents at 18.
            contents.setTop(th + w);
            return contents;
        }
        break;
    }
    default: break;
    }
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

// Parts overlap, so the order of the tests decides the answer. The part drawn on top is asked
// first, and a point that hits none of those tested here goes on to QCommonStyle.
QStyle::SubControl ZelvoStyle::hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                                     const QPoint& pos, const QWidget* widget) const {
    if (control == CC_ScrollBar && sliderOption(option)) {
        // The page areas extend under the slider up to its middle, so a press on the slider would
        // count as a page step if they were tested first.
        if (proxy()->subControlRect(control, option, SC_ScrollBarSlider, widget).contains(pos))
            return SC_ScrollBarSlider;
    } else if (control == CC_Slider && sliderOption(option)) {
        // The handle lies over the groove and must win where both contain the point.
        const QRect handle = proxy()->subControlRect(control, option, SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(pos)) return SC_SliderHandle;
        const QRect groove = proxy()->subControlRect(control, option, SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(pos)) return SC_SliderGroove;
    }
    return QCommonStyle::hitTestComplexControl(control, option, pos, widget);
}

// Lays the bar out along its own axis, starting at 0; the caller adds the position and
// orientation. With a length of 200, extent 15, range 0 to 100, page step 25 and position 50, the
// groove is 170, the slider 25 * 170 / 125 = 34, its start 15 + 68 = 83 and the middle 100.
ScrollBarGeometry scrollBarGeometry(int length, int extent, int sliderMin, int minimum, int maximum, int pageStep,
                                    int position, bool upsideDown, bool enabled) {
    ScrollBarGeometry g;
    g.length = length;
    g.extent = extent;
    const int L = length - 2 * extent;
    // With nothing to scroll the slider fills the space between the buttons.
    int sliderLength = L;
    if (maximum != minimum) {
        // In 64 bits: page step times the length overflows an int for long ranges.
        const std::int64_t range = std::int64_t(maximum) - minimum;
        const std::int64_t denominator = std::int64_t(pageStep) + range;
        const std::int64_t numerator = std::int64_t(pageStep) * L;
        // The check avoids dividing by zero, as when a page step cancels out the range; the slider
        // then fills the groove.
        sliderLength = denominator > 0 ? static_cast<int>(numerator / denominator) : L;
        // The minimum comes first and the groove's length last, so on a short bar the groove wins:
        // a length of 40 with buttons of 15 leaves 10, and a minimum of 19 is cut to 10.
        sliderLength = std::max(sliderLength, sliderMin);
        if (sliderLength > L) sliderLength = L;
    }
    g.sliderLength = sliderLength;
    // The position is computed over the groove less the slider, so at the maximum the slider ends
    // exactly where the second button starts.
    g.sliderStart = extent + QStyle::sliderPositionFromValue(minimum, maximum, position, std::max(0, L - sliderLength),
                                                             upsideDown);
    g.sliderShown = enabled;
    g.mid = enabled ? g.sliderStart + sliderLength / 2 : length / 2;
    return g;
}

// Works inwards from the tab's rectangle: shift and padding first, then the side buttons, the
// icon, and what is left for the text. With a null style or option it returns without writing to
// the outputs, so callers should pass rectangles that are already initialised. Either output
// pointer may be null.
void tabLayout(const QStyle* style, const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
               QRect* iconRect) {
    if (!style || !option) return;
    const QTabBar::Shape shape = option->shape;
    QRect tr = option->rect;
    const bool vertical = isVerticalShape(shape);
    // A vertical tab is laid out lying flat from the origin: 24 by 100 becomes 100 by 24 at (0,
    // 0). Its rectangles come back in those turned coordinates, not the widget's, which is also
    // why the mirroring below is skipped for it.
    if (vertical) tr = QRect(0, 0, tr.height(), tr.width());
    int vs = style->pixelMetric(QStyle::PM_TabBarTabShiftVertical, option, widget);
    const int hs = style->pixelMetric(QStyle::PM_TabBarTabShiftHorizontal, option, widget);
    const int hp = isTriangularShape(shape) ? 2 : style->pixelMetric(QStyle::PM_TabBarTabHSpace, option, widget) / 2;
    const int vp = style->pixelMetric(QStyle::PM_TabBarTabVSpace, option, widget) / 2;
    if (isSouthShape(shape)) vs = -vs;
    // Top and bottom move out by the same padding, so the middle line stays put while the text
    // gets more height: at scale 1 a rounded tab of 24 rows gives an area of 30.
    tr.setTop(tr.top() + vs - vp);
    tr.setBottom(tr.bottom() + vp);
    if ((option->state & QStyle::State_Selected) && !isTriangularShape(shape)) {
        // Takes back the shift added above, so a selected tab's contents stay unshifted.
        tr.setTop(tr.top() - vs);
        tr.setRight(tr.right() - hs);
    }
    const int p = static_cast<int>(4 * uiScale());
    auto extra = [&](const QSize& button) {
        // A button takes its size plus padding on both sides: 16 wide at scale 1 takes 24, and no
        // button takes just the padding of 4. On vertical tabs the button's height counts, as that
        // is its length along the text.
        if (button.width() > 0 && button.height() > 0) return (vertical ? button.height() : button.width()) + 2 * p;
        return p;
    };
    int left = extra(option->leftButtonSize);
    const int right = extra(option->rightButtonSize);
    QRect icon;
    if (!option->icon.isNull()) {
        QSize size = option->iconSize;
        // A size not set in the option is negative; the small icon metric then gives a square
        // instead.
        if (size.width() < 0 || size.height() < 0) {
            const int e = style->pixelMetric(QStyle::PM_SmallIconSize, option, widget);
            size = QSize(e, e);
        }
        const QSize a = option->icon.actualSize(size, (option->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                (option->state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        // The added 1 evens out the rounding of the inclusive edges. On a tab of 24 rows from 0
        // with a padding of 3, the middle is (-3 + 26) / 2 = 11 and an icon 12 high starts at 11 -
        // 6 + 1 = 6, leaving 6 rows above and below.
        icon = QRect(tr.left() + left, (tr.top() + tr.bottom()) / 2 - a.height() / 2 + 1, a.width(), a.height());
        if (!vertical) icon = QStyle::visualRect(option->direction, option->rect, icon);
        left += p + a.width();
    }
    // Uses the larger of the tab's padding and the room for button and icon, not their sum. At
    // scale 1 a plain tab starts its text at 12; an icon 12 wide without a button makes 4 + 4 + 12
    // = 20. This must follow the icon's placement, which still counts from the unmoved left edge.
    tr.setLeft(tr.left() + std::max(hp, left));
    tr.setRight(tr.right() - std::max(hp, right));
    if (!vertical) tr = QStyle::visualRect(option->direction, option->rect, tr);
    if (textRect) *textRect = tr;
    // Without an icon the caller receives a null rectangle, which overwrites whatever it held
    // before.
    if (iconRect) *iconRect = icon;
}

} // namespace Style
} // namespace Zelvo
