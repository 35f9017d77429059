// ModernStyle's complex controls: flat rounded spin boxes and combo boxes,
// scroll bars without arrow buttons, round-handled sliders with a two-colour
// band, flat tab-bar scroll buttons and the shaped tool buttons with their
// hover glow; and the rounded keyboard-focus mark they share. Title bars,
// dials, group boxes and MDI controls are the skinned style's.

#include "ui/style/ModernStyle.h"

#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleGlow.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/WidgetMarks.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;

namespace {

// Endings that arrowPath() completes. They must match the list preloaded in ModernStyle.cpp, or
// drawing would miss the cached images.
const char kArrowNormal[] = "/components/arrow_down-normal.svg";
const char kArrowChecked[] = "/components/arrow_down-checked.svg";
const char kArrowDisabled[] = "/components/arrow_down-disabled.svg";

// Uses the application style's name and not this object's, which gives the same cache key as the
// preloading: with ModernGray active, ":/Styles/ModernGray/components/arrow_down-normal.svg".
QString arrowPath(const char* ending) {
    const QStyle* app = QApplication::style();
    return QStringLiteral(":/Styles/") + (app ? app->objectName() : QString()) + QLatin1String(ending);
}

// The grey variant brightens its arrow images; the test reads the
// application's style, whichever style paints.
int arrowFactor() {
    const QStyle* app = QApplication::style();
    // A factor of 100 leaves the pixels as loaded.
    return app && app->objectName() == QLatin1String("ModernGray") ? 150 : 100;
}

// The join shapes the corners of a rectangle's outline; the square focus rectangle asks for a
// mitred one to keep them sharp.
QPen widthPen(const QColor& colour, double width, Qt::PenJoinStyle join = Qt::BevelJoin) {
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, join);
}

} // namespace

// Custom controls go to their own painter first. Each control handled in the switch returns from
// its case, even when its option has the wrong type and nothing is painted; the remaining ones
// reach the skinned style at the end.
void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    if (!option || !painter) return;
    if (control >= CC_CustomBase) {
        drawModernOwnComplexControl(control, option, painter, widget);
        return;
    }
    FakeEnabledScope fake(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const auto ext = [this](int role, const QColor& fallback = QColor()) {
        return Drawing::styleRole(this, role, fallback);
    };

    switch (static_cast<unsigned>(control)) {
    // Paints just the background and the frame; no step buttons are drawn here.
    case CC_SpinBox: {
        if (!qstyleoption_cast<const QStyleOptionSpinBox*>(option)) return;
        PainterStateGuard guard(painter);
        const bool focus = state & State_HasFocus;
        // The focus frame is a fixed 2 pixels wide, while the ordinary one follows the interface
        // scale in whole pixels.
        const double d = focus ? 2.0 : double(qRound(scaled(1)));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(widthPen(ext(focus ? OnKeyBoardFocusColor : SpinBoxFrameColor), d));
        painter->setBrush(ext(SpinBoxBackgroundColor));
        // A pen is centred on its path, so the path is inset by half the width to keep the stroke
        // inside: with d of 2 and a width of 100 the path runs from 1 to 99 and the stroke covers
        // 0 to 100.
        painter->drawRoundedRect(QRectF(r.left() + d / 2, r.top() + d / 2, r.width() - d, r.height() - d),
                                 scaled(4), scaled(4));
        painter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo) return;
        PainterStateGuard guard(painter);
        // Holds for a pressed, hovered or switched-on box, and never for a disabled one.
        const bool highlighted = enabled && (state & (State_Sunken | State_MouseOver | State_On));
        const bool editable = enabled && combo->editable;
        // Editable is tested first, so an editable box keeps its field background under the mouse.
        if (editable)
            painter->setBrush(ext(SpinBoxBackgroundColor));
        else if (highlighted)
            painter->setBrush(ext(ActiveTabHeaderColor));
        else
            painter->setBrush(pal.brush(QPalette::Window));
        const QRect f = proxy()->subControlRect(CC_ComboBox, option, SC_ComboBoxFrame, widget);
        const bool focus = state & State_HasFocus;
        const double d = focus ? 2.0 : double(qRound(scaled(1)));
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(widthPen(ext(focus ? OnKeyBoardFocusColor : ComboBoxFrameColor), d));
        painter->drawRoundedRect(QRectF(f.left() + d / 2, f.top() + d / 2, f.width() - d, f.height() - d),
                                 scaled(4), scaled(4));
        painter->setRenderHint(QPainter::Antialiasing, false);
        const QRect a = proxy()->subControlRect(CC_ComboBox, option, SC_ComboBoxArrow, widget);
        // The checked arrow goes with the highlighted background, so an editable box, which does
        // not get that background, keeps the normal arrow.
        const char* ending = !enabled ? kArrowDisabled : (highlighted && !editable) ? kArrowChecked : kArrowNormal;
        // The arrow's centre is shifted left and down from the middle of its area. At a scale of
        // 1, an area 20 wide and 24 high at (80, 0) puts it at (87, 13).
        drawLightenedPixmap(painter, arrowPath(ending), arrowFactor(), a.left() + a.width() * 0.5 - scaled(3),
                            a.top() + a.height() * 0.5 + scaled(1));
        return;
    }
    case CC_ScrollBar: {
        const QStyleOptionSlider* bar = sliderOption(option);
        if (!bar) return;
        painter->setBrush(pal.brush(QPalette::Window));
        // The background goes first, then the border lines, then the slider on top.
        painter->fillRect(r, pal.brush(QPalette::Window));
        painter->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        if (bar->orientation == Qt::Vertical) {
            painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
            // A widget can opt out of the right line through this dynamic property; when it is not
            // set, toBool() gives false and the line is drawn.
            const bool noRight = widget && widget->property("noScrollRightBorder").toBool();
            if (!noRight) painter->drawLine(r.right(), r.top(), r.right(), r.bottom());
        } else {
            painter->drawLine(r.left(), r.top(), r.right(), r.top());
            painter->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        QStyleOptionSlider copy(*bar);
        // With equal limits there is nothing to scroll, so the slider is shown disabled.
        if (copy.minimum == copy.maximum) copy.state &= ~State_Enabled;
        if (bar->subControls & SC_ScrollBarSlider) {
            // The lookup needs copy.rect to be still the whole bar; the slider's rectangle
            // replaces it only once the call has returned.
            copy.rect = proxy()->subControlRect(CC_ScrollBar, &copy, SC_ScrollBarSlider, widget);
            if (copy.rect.left() <= copy.rect.right() && copy.rect.top() <= copy.rect.bottom()) {
                // The state describes the whole bar. Unless the slider is the active part, hover
                // and press are dropped, so pointing at the groove does not light up the slider.
                if (!(bar->activeSubControls & SC_ScrollBarSlider)) copy.state &= ~(State_MouseOver | State_Sunken);
                proxy()->drawControl(CE_ScrollBarSlider, &copy, painter, widget);
            }
        }
        return;
    }
    case CC_Slider: {
        const QStyleOptionSlider* slider = sliderOption(option);
        if (!slider) return;
        PainterStateGuard guard(painter);
        const QRect g = proxy()->subControlRect(CC_Slider, option, SC_SliderGroove, widget);
        // The band has one colour before the handle, to its left or above it, and another after
        // it.
        QBrush after(ext(WindowBase).darker(120));
        QBrush before(ext(SliderLeftColor));
        if (const auto* general = qstyleoption_cast<const GeneralSliderOption*>(option)) {
            const QBrush& groove = general->grooveBrush;
            // A solid, fully transparent black brush means that no groove brush was given, and the
            // two default colours stay. Anything else replaces both, including a NoBrush, which
            // then leaves the band unpainted.
            const bool absent = groove.style() == Qt::SolidPattern && groove.color() == QColor(Qt::transparent);
            if (!absent) after = before = groove;
        }
        const int t = int(scaled(proxy()->pixelMetric(QStyle::PixelMetric(PM_SliderGrooveWidth), option, widget)));
        // Centres the band across the slider: a thickness of 20 and a band of 4 give an inset of
        // 8, so the band covers offsets 8 to 11. QRect's corner points are inclusive, hence the -1
        // below.
        const int o = (proxy()->pixelMetric(PM_SliderThickness, option, widget) - t) / 2;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        const QRect band = horizontal ? QRect(QPoint(g.left(), g.top() + o), QPoint(g.right(), g.top() + o + t - 1))
                                      : QRect(QPoint(g.left() + o, g.top()), QPoint(g.left() + o + t - 1, g.bottom()));
        const QRect h = proxy()->subControlRect(CC_Slider, option, SC_SliderHandle, widget);
        painter->setRenderHint(QPainter::Antialiasing, true);
        if (horizontal) {
            // The colours change at the handle's middle: a handle from 30 to 43 gives 37, so the
            // first part ends at 36 and the second starts at 37. They do not overlap, which would
            // show with translucent brushes. The handle is drawn last, over the join.
            const int s = h.left() + (h.right() - h.left() + 1) / 2;
            painter->fillRect(QRect(QPoint(band.left(), band.top()), QPoint(s - 1, band.bottom())), before);
            painter->fillRect(QRect(QPoint(s, band.top()), QPoint(band.right(), band.bottom())), after);
        } else {
            const int s = h.top() + (h.bottom() - h.top() + 1) / 2;
            painter->fillRect(QRect(QPoint(band.left(), band.top()), QPoint(band.right(), s - 1)), before);
            painter->fillRect(QRect(QPoint(band.left(), s), QPoint(band.right(), band.bottom())), after);
        }
        painter->setBrush(ext(enabled ? SliderHandleColor : SliderDisableHandleColor));
        painter->setPen(ext(enabled ? SliderHandleFrameColor : SliderDisableHandleFrameColor));
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it stays within the
        // handle's rectangle.
        painter->drawEllipse(QRectF(h.left() + 0.5, h.top() + 0.5, h.width() - 1, h.height() - 1));
        painter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case CC_ToolButton:
        drawModernToolButton(option, painter, widget);
        return;
    default:
        break;
    }
    ZelvoStyle::drawComplexControl(control, option, painter, widget);
}

// Handles three kinds of button in turn: a tab bar's scroll arrows, buttons with one of three
// shape marks, and all others through Qt's common painting. The caller has already ruled out a
// null option or painter.
void ModernStyle::drawModernToolButton(const QStyleOptionComplex* option, QPainter* painter,
                                       const QWidget* widget) const {
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const bool enabled = state & State_Enabled;
    const auto ext = [this](int role, const QColor& fallback = QColor()) {
        return Drawing::styleRole(this, role, fallback);
    };

    // The scroll buttons of a tab bar.
    const auto* button = qobject_cast<const QToolButton*>(widget);
    // Recognised by the widget alone, so this comes before the check that the option is a tool
    // button's.
    if (button && button->arrowType() != Qt::NoArrow && qobject_cast<const QTabBar*>(button->parentWidget())) {
        PainterStateGuard guard(painter);
        // A one-pixel outline reaches one pixel past the rectangle's width and height, so both
        // shrink by one; the longer side gives up one more. A 16 x 24 button gets 15 x 22, whose
        // outline covers 16 x 23.
        const QRect b = r.width() < r.height() ? r.adjusted(0, 0, -1, -2) : r.adjusted(0, 0, -2, -1);
        const QColor frame = pal.color(QPalette::Active, QPalette::Midlight);
        QColor arrow = ext(SliderArrow, pal.color(QPalette::BrightText));
        QColor fill = ext(ButtonNormalColor);
        if (enabled && (state & State_MouseOver)) {
            // Pressed or checked brightens more than plain hover, but only while the mouse is over
            // the button.
            const int f = (state & (State_Sunken | State_On)) ? 120 : 110;
            arrow = arrow.lighter(f);
            fill = fill.lighter(f);
        } else if (!enabled) {
            arrow = mergedColors(arrow, fill, 50);
        }
        painter->setPen(frame);
        painter->setBrush(fill);
        painter->drawRect(b);
        painter->setPen(arrow);
        // Direction codes run 0 left, 1 up, 2 right, 3 down; up is the default.
        int direction = 1;
        switch (button->arrowType()) {
        case Qt::DownArrow: direction = 3; break;
        case Qt::LeftArrow: direction = 0; break;
        case Qt::RightArrow: direction = 2; break;
        default: break;
        }
        drawArrowLines(painter, QPoint((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2), int(scaled(4)),
                       int(scaled(2)), direction);
        return;
    }
    if (!tool) return;

    const QString shape = shapeOf(widget);
    const bool isNone = shape == QLatin1String(kShapeNone);
    const bool isToolType = shape == QLatin1String(kShapeToolType);
    if (isNone || isToolType || shape == QLatin1String(kShapeToolButton)) {
        // The two tool shapes always get a panel. The kShapeNone one gets it only when it has
        // neither icon nor text; otherwise it is at most filled with the window colour. A null
        // icon reports an invalid size, which is how its absence is detected.
        if (!isNone) {
            proxy()->drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        } else if (!tool->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off).isValid() &&
                   tool->text.isEmpty()) {
            proxy()->drawPrimitive(PE_PanelButtonTool, option, painter, widget);
        } else if (widget && widget->autoFillBackground()) {
            painter->fillRect(r, widget->palette().brush(QPalette::Window));
        }
        // The hover glow belongs to text-only buttons of the kShapeNone shape. Among these, a
        // Preferred vertical size policy selects left-aligned, wrapping text with a margin of n.
        const bool glow = tool->toolButtonStyle == Qt::ToolButtonTextOnly && isNone;
        const int n = qRound(scaled(5));
        const bool preferred = widget && widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
        int alignment = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom)
                                                                             : int(Qt::AlignCenter);
        if (glow && preferred) alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        if (glow && enabled && (state & State_MouseOver)) {
            QImage text(r.size(), QImage::Format_ARGB32);
            // A new QImage holds undefined pixels, so it must be cleared before text is drawn on
            // it.
            text.fill(0);
            {
                // The inner block ends this painter before the image is read for the glow.
                QPainter p(&text);
                p.setFont(tool->font);
                // This rectangle must match textRect below, or the halo would be displaced from
                // the text. Both leave (n + 1) / 2 rows free at the bottom, 3 for n of 5, and n
                // columns on the left when preferred.
                drawItemText(&p, QRect(QPoint(preferred ? n : 0, 0), QPoint(r.width() - 1, r.height() - 1 - (n + 1) / 2)),
                             alignment, pal, true, tool->text, QPalette::ButtonText);
            }
            // Painted before the text, which then lies on top of its halo.
            painter->drawImage(r.topLeft(), glowImage(text, n, ext(ProductModeHoveredColor)));
        } else if (tool->toolButtonStyle != Qt::ToolButtonTextOnly && !tool->icon.isNull()) {
            // A checked kShapeToolType button looks hovered even without the mouse; other shapes
            // need the mouse over them. A press turns the emphasised icon from Active to Selected.
            const bool emphasised = (state & State_MouseOver) || (isToolType && (state & State_On));
            const QIcon::Mode mode = !enabled ? QIcon::Disabled
                                     : emphasised ? ((state & State_Sunken) ? QIcon::Selected : QIcon::Active)
                                                  : QIcon::Normal;
            tool->icon.paint(painter, r, Qt::AlignCenter, mode, (state & State_On) ? QIcon::On : QIcon::Off);
        }
        if (tool->toolButtonStyle != Qt::ToolButtonIconOnly && !tool->text.isEmpty()) {
            QRect textRect = r;
            if (glow) {
                textRect.setBottom(textRect.bottom() - (n + 1) / 2);
                if (preferred) textRect.setLeft(textRect.left() + n);
            }
            drawItemText(painter, textRect, alignment, pal, enabled, tool->text, QPalette::ButtonText);
        }
        if (tool->features & QStyleOptionToolButton::HasMenu) {
            QStyle::State st = state;
            // An auto-raise button that is not hovered stays flat, so its menu part gets no panel
            // on account of being raised.
            if ((st & State_AutoRaise) && !(st & State_MouseOver)) st &= ~State_Raised;
            // With a separate menu part, that part gets its own panel and arrow, sunken while it
            // is the active one. Otherwise a small arrow goes into the button's lower right
            // corner, except for kShapeNone.
            if (tool->subControls & SC_ToolButtonMenu) {
                QStyleOption menu;
                menu.palette = pal;
                const QRect m = proxy()->subControlRect(CC_ToolButton, option, SC_ToolButtonMenu, widget);
                menu.rect = m;
                menu.state = st;
                if (tool->activeSubControls & SC_ToolButtonMenu) menu.state |= State_Sunken;
                if (menu.state & (State_Sunken | State_On | State_Raised))
                    proxy()->drawPrimitive(PE_PanelButtonTool, &menu, painter, widget);
                menu.rect = QRect(QPoint(m.left() + 1, m.top() + 1), QPoint(m.right(), m.bottom() - 1));
                proxy()->drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
            } else if (!isNone) {
                const int m = proxy()->pixelMetric(PM_MenuButtonIndicator, option, widget);
                const int k = int(scaled(6));
                QStyleOptionToolButton copy(*tool);
                // For a 40 x 40 button at the origin with m of 12 and k of 6, both axes run from
                // 34 to 39: a square of m - k pixels in the corner.
                copy.rect = QRect(QPoint(r.right() + k + 1 - m, r.height() - m + k), QPoint(r.right(), r.height() - 1));
                proxy()->drawPrimitive(PE_IndicatorArrowDown, &copy, painter, widget);
            }
        }
        // Drawn last so that neither the icon nor the text covers the focus mark.
        if (state & State_HasFocus) drawFocusFrame(option, painter);
        return;
    }

    // Every other tool button: Qt's common painting with the hover colours.
    QStyleOptionToolButton copy(*tool);
    if (enabled) {
        // Colours are changed in the copy's palette, so the caller's option keeps its own.
        if (state & State_MouseOver)
            copy.palette.setBrush(QPalette::ButtonText, pal.brush(QPalette::HighlightedText));
        if ((tool->features & QStyleOptionToolButton::HasMenu) && widget &&
            shapeOf(widget->parentWidget()) == QLatin1String(kShapeTopBar))
            copy.palette.setBrush(QPalette::Dark, pal.brush(QPalette::HighlightedText));
    }
    // Calls QCommonStyle directly, bypassing the skinned style's tool button. Qt's code still asks
    // the proxy for panels and labels, so those parts keep this style's look.
    QCommonStyle::drawComplexControl(CC_ToolButton, &copy, painter, widget);
    if (state & State_HasFocus) {
        // These buttons have square corners, so their focus mark is a plain rectangle, inset by
        // half of the 2-pixel pen.
        painter->setPen(widthPen(ext(OnKeyBoardFocusColor), 2.0, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
    }
}

// Can be called without checking focus first: it does nothing for a null argument or an option
// without State_HasFocus.
void ModernStyle::drawFocusFrame(const QStyleOption* option, QPainter* painter) const {
    if (!option || !painter || !(option->state & State_HasFocus)) return;
    PainterStateGuard guard(painter);
    const double opacity = painter->opacity();
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const double radius = scaled(4);
    const QRect r = option->rect;
    // Replaces the painter's opacity instead of multiplying it, so a painter at 0.5 still draws
    // the mark at 0.7; the earlier value and the antialiasing hint are put back at the end.
    painter->setOpacity(0.7);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(widthPen(Drawing::styleRole(this, OnKeyBoardFocusColor, QColor()), 2.0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2), radius, radius);
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

} // namespace Style
} // namespace Zelvo
