// ZelvoStyle's complex controls: spin boxes, combo boxes, scroll bars,
// sliders (blended tick marks, the groove brush of the program's sliders),
// tool buttons (tab-bar scroll buttons, shaped buttons with a hover glow)
// and group boxes. Title bars, dials and MDI controls are QCommonStyle's.

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleGlow.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QPainter>
#include <QSizePolicy>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QtMath>

#include <algorithm>
#include <cstdint>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;
using Drawing::styleRole;

namespace {

// Rows of a line-drawn arrow: row i at `y(i)` from cx - i to cx + i.
template <class RowY>
void drawArrowRows(QPainter* painter, int cx, int rows, RowY y) {
    // Row i is 2i + 1 pixels wide, so three rows are 1, 3 and 5 wide. Row 0 is the tip: a y that
    // grows with i points the arrow up, one that shrinks points it down. With rows at 0 nothing is
    // drawn.
    for (int i = 0; i < rows; ++i) painter->drawLine(cx - i, y(i), cx + i, y(i));
}

// The first state that applies wins: not live, then pressed, then hot. The factors are
// percentages, so a Shadow colour of brightness 100 becomes 83, 130 or 110. Pure black stays black
// whatever the factor.
QColor buttonFill(const QColor& shadow, bool live, bool pressed, bool hot) {
    if (!live) return shadow.darker(120);
    if (pressed) return shadow.lighter(130);
    if (hot) return shadow.lighter(110);
    return shadow;
}

} // namespace

// Each control has its own case that draws it from sub-control rectangles and returns; a control
// without a case reaches QCommonStyle at the end. An option of the wrong type mostly paints
// nothing, since the casts below return null for it.
void ZelvoStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                    const QWidget* widget) const {
    if (!option || !painter) return;
    // Checked before anything is read from the option, because the program's own controls have
    // their own function and option types.
    if (control >= CC_CustomBase) {
        drawOwnComplexControl(control, option, painter, widget);
        return;
    }
    // Constructed before the state is copied below and alive until the function returns, so it
    // spans both the reading of the option and all the drawing.
    FakeEnabledScope fake(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool hovered = state & State_MouseOver;
    const QColor activeMidlight = pal.color(QPalette::Active, QPalette::Midlight);

    switch (static_cast<unsigned>(control)) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin) return;
        PainterStateGuard guard(painter);
        painter->setPen(activeMidlight);
        painter->setBrush(pal.brush(QPalette::Base));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        for (const SubControl part : {SC_SpinBoxUp, SC_SpinBoxDown}) {
            if (!(spin->subControls & part)) continue;
            const QRect b = subControlRect(CC_SpinBox, spin, part, widget);
            const bool up = part == SC_SpinBoxUp;
            // Each button is live on its own: at the maximum value the up button is drawn disabled
            // while the down button stays normal.
            const bool live = enabled && (spin->stepEnabled & (up ? QAbstractSpinBox::StepUpEnabled
                                                                  : QAbstractSpinBox::StepDownEnabled));
            const bool hot = hovered && (spin->activeSubControls & part);
            // State_Sunken belongs to the whole spin box, so the active sub-control has to tell
            // which of the two buttons is held.
            const bool pressed = (state & (State_Sunken | State_On)) && (spin->activeSubControls & part);
            const QColor fill = buttonFill(pal.color(QPalette::Shadow), live, pressed, hot);
            QColor arrow = pal.color(live ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
            if (hot && live) arrow = arrow.lighter(pressed ? 130 : 110);
            // The clip cuts off whatever the outline below draws outside this button.
            painter->setClipRect(b);
            painter->setPen(activeMidlight);
            painter->setBrush(fill);
            // A one-pixel outline reaches one pixel beyond its rectangle on the right and bottom.
            // The up button's bottom edge therefore falls one row below b, and the down button's
            // top edge one row above it. The clip removes both, so no line is drawn where the two
            // buttons meet.
            if (up)
                painter->drawRect(QRect(b.topLeft(), QPoint(b.right() - 1, b.bottom())));
            else
                painter->drawRect(QRect(QPoint(b.left(), b.top() - 1), QPoint(b.right() - 1, b.bottom() - 1)));
            painter->setPen(arrow);
            // Truncated, not rounded: 3 rows at scale 1 and at 1.25, 4 rows at 1.5.
            const int rows = static_cast<int>(3 * m_scale);
            const int cx = (b.left() + b.right()) / 2;
            const int cy = (b.top() + b.bottom()) / 2;
            if (up) {
                // The tip is the top row and the rows widen downwards. At scale 1 they lie at cy +
                // 1 to cy + 3.
                const int y0 = cy + static_cast<int>(m_scale);
                drawArrowRows(painter, cx, rows, [y0](int i) { return y0 + i; });
            } else {
                // The tip is the bottom row and the rows widen upwards, at scale 1 from cy to cy -
                // 2.
                const int y0 = cy - static_cast<int>(0.5 * m_scale);
                drawArrowRows(painter, cx, rows, [y0](int i) { return y0 - i; });
            }
        }
        return;
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) return;
        PainterStateGuard guard(painter);
        painter->setPen(activeMidlight);
        painter->setBrush(pal.brush(QPalette::Base));
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        const QRect a = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        const bool pressed = state & (State_Sunken | State_On);
        // The arrow field lights up when the mouse is anywhere over the combo box, since the
        // active sub-control is not consulted here.
        const QColor fill = buttonFill(pal.color(QPalette::Shadow), enabled, pressed, hovered);
        QColor arrow = pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
        if (enabled && hovered) arrow = arrow.lighter(pressed ? 130 : 110);
        painter->setBrush(fill);
        painter->drawRect(a.adjusted(0, 0, -1, -1));
        painter->setPen(arrow);
        const int rows = static_cast<int>(4 * m_scale);
        // Starts below the middle because the rows run upwards: at scale 1 the tip is at middle +
        // 2 and the widest of the 4 rows, 7 pixels, at middle - 1.
        const int y0 = (a.top() + a.bottom()) / 2 + static_cast<int>(2 * m_scale);
        drawArrowRows(painter, (a.left() + a.right()) / 2, rows, [y0](int i) { return y0 - i; });
        return;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar) return;
        QStyleOptionSlider copy = *bar;
        QStyle::State saved = copy.state;
        // With an empty range there is nothing to scroll, so all parts are drawn disabled even if
        // the widget is enabled.
        if (bar->minimum == bar->maximum) saved &= ~State_Enabled;
        // Also the drawing order: the slider comes last and so lies over the page areas.
        static const struct {
            SubControl part;
            ControlElement element;
        } kParts[] = {{SC_ScrollBarSubLine, CE_ScrollBarSubLine}, {SC_ScrollBarAddLine, CE_ScrollBarAddLine},
                      {SC_ScrollBarSubPage, CE_ScrollBarSubPage}, {SC_ScrollBarAddPage, CE_ScrollBarAddPage},
                      {SC_ScrollBarFirst, CE_ScrollBarFirst},     {SC_ScrollBarLast, CE_ScrollBarLast},
                      {SC_ScrollBarSlider, CE_ScrollBarSlider}};
        for (const auto& p : kParts) {
            if (!(bar->subControls & p.part)) continue;
            // The copy still holds the previous part's rectangle and trimmed state, so both are
            // restored before the next part is measured.
            copy.rect = bar->rect;
            copy.state = saved;
            copy.rect = subControlRect(CC_ScrollBar, &copy, p.part, widget);
            // A part without width or height is skipped; an empty QRect has its right edge left of
            // its left edge.
            if (copy.rect.left() > copy.rect.right() || copy.rect.top() > copy.rect.bottom()) continue;
            // Only the part under the mouse or being pressed keeps the hover and sunken look;
            // otherwise the whole bar would light up at once.
            if (!(bar->activeSubControls & p.part)) copy.state &= ~(State_Sunken | State_MouseOver);
            drawControl(p.element, &copy, painter, widget);
        }
        return;
    }
    case CC_Slider: {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider) return;
        PainterStateGuard guard(painter);
        const int tickOffset = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        const QRect g = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
        const bool horizontal = slider->orientation == Qt::Horizontal;
        // Ticks are drawn before the groove and the handle, so these cover any overlap.
        if ((slider->subControls & SC_SliderTickmarks) && tickOffset > 0) {
            const int len = pixelMetric(PM_SliderLength, slider, widget);
            const int avail = pixelMetric(PM_SliderSpaceAvailable, slider, widget);
            int interval = slider->tickInterval;
            // Without a tick interval the single step is used, unless its marks would be less than
            // 3 pixels apart. For 0 to 100 on 100 pixels, a single step of 1 moves 1 pixel, so the
            // page step is taken.
            if (interval < 1) {
                interval = slider->singleStep;
                if (sliderPositionFromValue(slider->minimum, slider->maximum, slider->singleStep, avail) -
                        sliderPositionFromValue(slider->minimum, slider->maximum, 0, avail) <
                    3)
                    interval = slider->pageStep;
            }
            // At least 1, or a step of 0 would keep the loop below from ending. The 64-bit type
            // lets v pass the largest int without overflow when the maximum lies close to it.
            const std::int64_t step = std::max(1, interval);
            const QColor line = extendedColor(NavigatorTicks, QColor(179, 179, 179));
            const QColor window = pal.color(QPalette::Window);
            // The span over which mark lengths vary: marks start 3 scaled pixels from the groove
            // and end at most tickOffset away from it.
            const double reach = tickOffset - 3 * m_scale;
            // The extra 1 lets a range that ends one short of a full step still mark its maximum.
            // For 0 to 99 by 10, v reaches 100 and is clamped to 99 on the next line.
            const std::int64_t last = static_cast<std::int64_t>(slider->maximum) + (interval < 2 ? 0 : 1);
            for (std::int64_t v = slider->minimum; v <= last; v += step) {
                const int vv = static_cast<int>(std::min<std::int64_t>(v, slider->maximum));
                // How much the mark is shortened: nothing at the maximum, the full reach at the
                // minimum, so marks grow with the value. With a tick offset of 10 at scale 1 the
                // reach is 7, and 50 of 0 to 100 gives 3.5. An empty range would divide by zero
                // and uses 0.
                const double f = slider->maximum == slider->minimum
                                     ? 0.0
                                     : (static_cast<double>(slider->maximum) - vv) * reach /
                                           (static_cast<double>(slider->maximum) - slider->minimum);
                // The whole part shortens the line and the fraction sets the colour of its last
                // pixel. A value of 3.5 gives k = 3 and a mixing weight of 50, so lengths seem to
                // change smoothly from mark to mark.
                const int k = static_cast<int>(f);
                // Half the handle length is added so that the mark lines up with the middle of the
                // handle, not its edge.
                const int p = sliderPositionFromValue(slider->minimum, slider->maximum, vv, avail) + len / 2;
                const QColor blend = mergedColors(window, line, static_cast<int>((f - k) * 100));
                // The blended point goes over the end of the line just drawn, so the line has to
                // come first.
                const auto mark = [&](QPoint from, QPoint to) {
                    painter->setPen(line);
                    painter->drawLine(from, to);
                    painter->setPen(blend);
                    painter->drawPoint(to);
                };
                if (horizontal) {
                    const int x = g.left() + p;
                    if (slider->tickPosition & QSlider::TicksAbove)
                        mark(QPoint(x, static_cast<int>(g.top() - 3 * m_scale)),
                             QPoint(x, g.top() - tickOffset + k));
                    // Not an else: a slider with ticks on both sides has both flags set and gets
                    // both marks.
                    if (slider->tickPosition & QSlider::TicksBelow)
                        mark(QPoint(x, static_cast<int>(g.bottom() + 3 * m_scale)),
                             QPoint(x, g.bottom() + tickOffset - k));
                } else {
                    const int y = g.top() + p;
                    if (slider->tickPosition & QSlider::TicksLeft)
                        mark(QPoint(static_cast<int>(g.left() - 3 * m_scale), y),
                             QPoint(g.left() - tickOffset + k, y));
                    if (slider->tickPosition & QSlider::TicksRight)
                        mark(QPoint(static_cast<int>(g.right() + 3 * m_scale), y),
                             QPoint(g.right() + tickOffset - k, y));
                }
            }
        }
        if (slider->subControls & SC_SliderGroove) {
            QBrush groove = pal.brush(QPalette::Button);
            // The program's own slider option can carry a groove brush. The version is checked
            // before the cast, so a plain slider option keeps the Button brush.
            if (slider->version >= 2) {
                if (const auto* general = qstyleoption_cast<const GeneralSliderOption*>(option)) {
                    const QBrush& b = general->grooveBrush;
                    // A solid transparent brush stands for no brush given and leaves the default.
                    // Other brushes replace it, even one of style NoBrush, which leaves the groove
                    // unfilled.
                    if (!(b.style() == Qt::SolidPattern && b.color() == QColor(Qt::transparent))) groove = b;
                }
            }
            painter->setPen(activeMidlight);
            painter->setBrush(groove);
            painter->drawRect(g.adjusted(0, 0, -1, -1));
        }
        if (slider->subControls & SC_SliderHandle) {
            QColor frame = styleRole(this, SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
            if (!enabled) frame = mergedColors(frame, pal.color(QPalette::Active, QPalette::Window), 75);
            QColor fill = pal.color(QPalette::Button).lighter(enabled ? 120 : 105);
            // Hover and press brighten the fill only while the handle itself is the active
            // sub-control, not when the mouse is over the groove.
            if ((slider->activeSubControls & SC_SliderHandle) && hovered && enabled)
                fill = fill.lighter((state & (State_Sunken | State_On)) ? 120 : 110);
            const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
            const int d = (pixelMetric(PM_SliderThickness, slider, widget) -
                           pixelMetric(PM_SliderControlThickness, slider, widget)) /
                          2;
            const QRect body(QPoint(h.left(), h.top() + d), QPoint(h.right() - 1, h.bottom() - d - 1));
            painter->setPen(frame);
            painter->setBrush(fill);
            painter->drawRect(body);
            // Distance between the three grip lines, 2 pixels at scale 1 and 4 at scale 2. The
            // inset that shortens them is 0 until scale 2.
            const int gap = static_cast<int>(2 * m_scale);
            const int inset = static_cast<int>(0.5 * m_scale);
            painter->setPen(activeMidlight);
            if (horizontal) {
                // The middle grip line. A handle from x = 10 to 20 gives c = 15, with the other
                // lines at 17 and 13 at scale 1.
                const int c = (h.left() + h.right() - 1) / 2 + 1;
                for (int x : {c, c + gap, c - gap})
                    painter->drawLine(x, body.top() + inset + 1, x, body.bottom() - inset);
            } else {
                const int c = (body.top() + body.bottom()) / 2 + 1;
                for (int y : {c, c + gap, c - gap}) painter->drawLine(h.left() + inset + 1, y, h.right() - 1 - inset, y);
            }
        }
        return;
    }
    case CC_ToolButton: {
        const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        const bool on = state & State_On;
        const auto* button = qobject_cast<const QToolButton*>(widget);
        // Recognised by the widget: a tool button with an arrow whose parent is a tab bar. This
        // test stands before the check of the option type, so the branch relies only on the common
        // option fields.
        if (button && button->arrowType() != Qt::NoArrow && qobject_cast<const QTabBar*>(button->parentWidget())) {
            PainterStateGuard guard(painter);
            // The longer side gives up one pixel more than the outline needs: a 20 x 30 button
            // gets an outline 20 wide and 29 high.
            const QRect b = r.height() > r.width() ? r.adjusted(0, 0, -1, -2) : r.adjusted(0, 0, -2, -1);
            QColor arrow = styleRole(this, SliderArrow, pal.color(QPalette::BrightText));
            QColor fill = button->palette().color(QPalette::Window);
            if (enabled && hovered) {
                // One factor for both colours keeps arrow and background in step: 10 percent
                // brighter under the mouse, 20 when pressed or on.
                const int f = (state & (State_Sunken | State_On)) ? 120 : 110;
                arrow = arrow.lighter(f);
                fill = fill.lighter(f);
            } else if (!enabled) {
                arrow = mergedColors(arrow, fill, 50);
            }
            painter->setPen(activeMidlight);
            painter->setBrush(fill);
            painter->drawRect(b);
            painter->setPen(arrow);
            // Up is the starting value, so the switch needs no case for Qt::UpArrow.
            int direction = kArrowUp;
            switch (button->arrowType()) {
            case Qt::DownArrow: direction = kArrowDown; break;
            case Qt::LeftArrow: direction = kArrowLeft; break;
            case Qt::RightArrow: direction = kArrowRight; break;
            default: break;
            }
            drawArrowLines(painter, QPoint((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2),
                           static_cast<int>(4 * m_scale), static_cast<int>(2 * m_scale), direction);
            return;
        }
        if (!tool) {
            QCommonStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QString shape = shapeOf(widget);
        const bool none = shape == QLatin1String("None");
        const bool toolType = shape == QLatin1String("ToolType");
        if (none || toolType || shape == QLatin1String("ToolButton")) {
            // A null icon reports an invalid size whatever is asked for, which is how a missing
            // icon is told here.
            const bool nullIcon = !tool->icon.actualSize(QSize(512, 512)).isValid();
            // Shape "None" goes without a panel unless the button has neither icon nor text and
            // would otherwise be invisible. With content it gets at most its own Window
            // background.
            if (!none || (nullIcon && tool->text.isEmpty()))
                drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
            else if (widget && widget->autoFillBackground())
                painter->fillRect(r, widget->palette().brush(QPalette::Window));
            if (tool->toolButtonStyle != Qt::ToolButtonTextOnly && !tool->icon.isNull()) {
                // A checked "ToolType" button stays lit without the mouse; the other shapes light
                // up only on hover. An enabled, lit button then uses the Selected image while held
                // down and the Active one otherwise.
                const bool lit = hovered || (toolType && on);
                const QIcon::Mode mode = enabled && lit ? ((state & State_Sunken) ? QIcon::Selected : QIcon::Active)
                                                        : (enabled ? QIcon::Normal : QIcon::Disabled);
                tool->icon.paint(painter, r, Qt::AlignCenter, mode, on ? QIcon::On : QIcon::Off);
            }
            const bool textOnlyNone = tool->toolButtonStyle == Qt::ToolButtonTextOnly && none;
            const bool wrap = widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
            // Raises the text of a text-only "None" button slightly: 1 pixel at scale 1, 3 at
            // scale 2.
            const int lift = qRound(1.4 * m_scale);
            // The glow is built by drawing the text into an image, deriving a glow from it and
            // painting that under the real text. The rectangle, alignment and font must match the
            // text drawing further down, or glow and text drift apart.
            if (textOnlyNone && enabled && hovered && !tool->text.isEmpty()) {
                const int radius = qRound(5 * m_scale);
                // The margin of one radius on each side leaves room for the glow to spread: at
                // scale 1 a 100 x 20 button needs a 110 x 30 image.
                QImage text(r.width() + 2 * radius, r.height() + 2 * radius, QImage::Format_ARGB32);
                // A new QImage has undefined contents, so it must be cleared before the text is
                // drawn.
                text.fill(Qt::transparent);
                {
                    // The painter lives in its own block so that it has finished with the image
                    // before glowImage() reads it.
                    QPainter p(&text);
                    p.setFont(tool->font);
                    drawItemText(&p,
                                 QRect(QPoint(radius, radius - lift),
                                       QPoint(radius + r.width() - 1, radius - lift + r.height() - 1)),
                                 wrap ? int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap) : int(Qt::AlignCenter),
                                 pal, true, tool->text, QPalette::ButtonText);
                }
                const QImage glow = glowImage(text, radius, pal.color(QPalette::BrightText));
                // Shifted back by the margin, so that the text inside the image falls exactly
                // where the real text is drawn next.
                painter->drawImage(QPoint(r.left() - radius, r.top() - radius), glow);
            }
            if (tool->toolButtonStyle != Qt::ToolButtonIconOnly && !tool->text.isEmpty()) {
                QRect textRect = r;
                int alignment = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom)
                                                                                      : int(Qt::AlignCenter);
                if (textOnlyNone) {
                    // The same lift as in the glow image above.
                    textRect.translate(0, -lift);
                    if (wrap) alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
                }
                PainterStateGuard fontGuard(painter, true);
                painter->setFont(tool->font);
                drawItemText(painter, textRect, alignment, pal, enabled, tool->text, QPalette::ButtonText);
            }
            if (tool->features & QStyleOptionToolButton::HasMenu) {
                QStyle::State menuState = state;
                // An auto-raise button without the mouse over it counts as flat, so its menu part
                // gets no panel unless it is sunken or on.
                if ((menuState & State_AutoRaise) && !(menuState & State_MouseOver)) menuState &= ~State_Raised;
                // Two layouts: a separate menu part with its own panel and arrow, or, when the
                // menu belongs to the whole button, a small arrow in the corner.
                if (tool->subControls & SC_ToolButtonMenu) {
                    QStyleOption menu;
                    menu.palette = pal;
                    menu.direction = tool->direction;
                    const QRect m = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
                    menu.rect = m;
                    menu.state = menuState;
                    // The menu part looks pressed while it is the active sub-control, even if the
                    // button itself is not.
                    if (tool->activeSubControls & SC_ToolButtonMenu) menu.state |= State_Sunken;
                    if (menu.state & (State_Sunken | State_On | State_Raised))
                        drawPrimitive(PE_PanelButtonTool, &menu, painter, widget);
                    menu.rect = QRect(QPoint(m.left() + 1, m.top() + 1), QPoint(m.right(), m.bottom() - 1));
                    drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
                } else if (!none) {
                    const int mbi = pixelMetric(PM_MenuButtonIndicator, tool, widget);
                    const int k = static_cast<int>(6 * m_scale);
                    QStyleOptionToolButton copy = *tool;
                    copy.state = menuState;
                    // Places the arrow in the bottom right corner. A 100 x 30 button at the origin
                    // with an indicator of 12 at scale 1 has k = 6, so the arrow is 6 x 6 at (94,
                    // 24) and ends on the button's last column and row.
                    copy.rect = QRect(r.right() + k + 1 - mbi, r.height() + k - mbi, mbi - k, mbi - k);
                    drawPrimitive(PE_IndicatorArrowDown, &copy, painter, widget);
                }
            }
            return;
        }
        // Buttons without one of the shapes above are left to QCommonStyle. Palette changes go
        // into a copy, because the option is const and belongs to the caller.
        QStyleOptionToolButton copy = *tool;
        if (enabled) {
            // setBrush() with only a role changes all colour groups, so the text colour holds
            // whichever group is used for drawing.
            if (hovered) copy.palette.setBrush(QPalette::ButtonText, pal.brush(QPalette::HighlightedText));
            if ((tool->features & QStyleOptionToolButton::HasMenu) && widget &&
                shapeOf(widget->parentWidget()) == QLatin1String("TopBar"))
                copy.palette.setBrush(QPalette::Dark, pal.brush(QPalette::HighlightedText));
        }
        QCommonStyle::drawComplexControl(control, &copy, painter, widget);
        return;
    }
    case CC_GroupBox: {
        const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!group) return;
        const QRect title = proxy()->subControlRect(CC_GroupBox, group, SC_GroupBoxLabel, widget);
        const QRect check = proxy()->subControlRect(CC_GroupBox, group, SC_GroupBoxCheckBox, widget);
        if (group->subControls & SC_GroupBoxFrame) {
            // The base-class assignment copies the common fields, such as state, direction and
            // palette. The frame's own fields have to be filled in one by one.
            QStyleOptionFrame frame;
            frame.QStyleOption::operator=(*group);
            frame.features = group->features;
            frame.lineWidth = group->lineWidth;
            frame.midLineWidth = group->midLineWidth;
            frame.rect = proxy()->subControlRect(CC_GroupBox, group, SC_GroupBoxFrame, widget);
            PainterStateGuard guard(painter);
            // The frame is drawn through a region with the title cut out, so its line stops at the
            // text without a background being painted behind it.
            QRegion region(group->rect);
            if (!group->text.isEmpty()) {
                const bool ltr = group->direction == Qt::LeftToRight;
                QRect finalRect;
                if (group->subControls & SC_GroupBoxCheckBox) {
                    finalRect = check.united(title);
                    // Widens the gap by 4 pixels on the outer side of the check box, which is the
                    // left in left-to-right layouts and the right otherwise. A check box starting
                    // at x = 10 opens the gap at 6.
                    finalRect.adjust(ltr ? -4 : 0, 0, ltr ? 0 : 4, 0);
                } else {
                    finalRect = title;
                }
                region -= finalRect;
            }
            painter->setClipRegion(region);
            proxy()->drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        }
        // The title takes its font from the widget, so without one it is not drawn, while the
        // frame and the check box still are.
        if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty() && widget) {
            PainterStateGuard guard(painter, true);
            QFont font = widget->font();
            // On Qt 5's weight scale 75 is QFont::Bold.
            font.setWeight(75);
            painter->setFont(font);
            QColor textColour = group->textColor;
            if (textColour.isValid()) painter->setPen(textColour);
            int alignment = int(group->textAlignment) | Qt::AlignHCenter | Qt::TextShowMnemonic;
            // With both mnemonic flags set, Qt still drops the ampersand from the text but draws
            // no underline.
            if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget)) alignment |= Qt::TextHideMnemonic;
            // A valid text colour was set as the pen above; NoRole makes drawItemText() keep that
            // pen instead of replacing it with a palette colour.
            proxy()->drawItemText(painter, title, alignment, group->palette, enabled, group->text,
                                  textColour.isValid() ? QPalette::NoRole : QPalette::WindowText);
            if (state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*group);
                focus.rect = title;
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
            }
        }
        // Drawn outside the frame's clip region, whose guard has already ended; inside it the box
        // would be cut away with the title.
        if (group->subControls & SC_GroupBoxCheckBox) {
            QStyleOptionButton box;
            box.QStyleOption::operator=(*group);
            box.rect = check;
            proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
        }
        return;
    }
    default: break;
    }
    QCommonStyle::drawComplexControl(control, option, painter, widget);
}

} // namespace Style
} // namespace Zelvo
