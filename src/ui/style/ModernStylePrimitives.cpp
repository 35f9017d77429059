// ModernStyle's primitive elements: flat frames, rounded push-button panels,
// tool-button panels in the extended palette's colours, skinned check boxes
// and radio buttons with keyboard-focus marks, and the program's news-item
// and shadow-widget frames. The rest is the skinned style's.

#include "ui/style/ModernStyle.h"

#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <qdrawutil.h>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;

// Draws primitive elements, both Qt's and the program's own, in one switch whose cases read their
// colours from the option's palette or from the style's extended roles. A null option or painter
// ends the call at once. Each case returns when it is done, even if it rejects the option and
// draws nothing, so only primitives without a case reach the base class call at the end. The tool
// palette panel also enters here for its handle, with the option's rectangle already narrowed to
// that handle.
void ModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (!option || !painter) return;
    // Stays alive until the method returns and must be created before state is copied below, so
    // that the copy is taken while the scope is in effect.
    FakeEnabledScope fake(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const QStyle::State state = option->state;
    const auto ext = [this](int role, const QColor& fallback = QColor()) {
        return Drawing::styleRole(this, role, fallback);
    };
    // Taken from the Active group on purpose of a steady look: frames drawn with it keep their
    // colour in inactive or disabled widgets, whereas pal.color(QPalette::Midlight) follows the
    // palette's current group.
    const QColor activeMidlight = pal.color(QPalette::Active, QPalette::Midlight);

    // The cast lets the program's own ids, which are not enumerators of PrimitiveElement, stand as
    // case labels.
    switch (static_cast<unsigned>(element)) {
    case PE_Frame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3 || frame->lineWidth < 1) return;
        // The null brush leaves the interior unpainted. A line width below 1 was rejected above,
        // so a frame without a line draws nothing.
        qDrawPlainRect(painter, r, pal.color(QPalette::Midlight), qRound(scaled(frame->lineWidth)), nullptr);
        return;
    }
    case PE_FrameDockWidget: {
        PainterStateGuard guard(painter);
        painter->setPen(activeMidlight);
        // Leaves one pixel free on each side: for a width of 100 the rectangle covers 1 to 97, and
        // the outline falls on x 1 and 98.
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        return;
    }
    case PE_FrameLineEdit: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3) return;
        PainterStateGuard guard(painter);
        painter->setBrush(pal.brush(QPalette::Base));
        const bool focus = state & State_HasFocus;
        // Focus doubles the frame from 1 to 2 px, and neither width is scaled. The rectangle is
        // inset by half the pen so that the stroke stays inside r: at width 100 and pen 2 it runs
        // from 1 to 99, and the stroke covers 0 to 100.
        const double pw = focus ? 2.0 : 1.0;
        QPen pen(focus ? ext(OnKeyBoardFocusColor) : activeMidlight, pw);
        // Keeps the corners square; a pen's default join would bevel them at the thicker focus
        // width.
        pen.setJoinStyle(Qt::MiterJoin);
        painter->setPen(pen);
        painter->drawRect(QRectF(r.left() + pw / 2, r.top() + pw / 2, r.width() - pw, r.height() - pw));
        return;
    }
    case PE_FrameMenu: {
        PainterStateGuard guard(painter);
        painter->setPen(pal.color(QPalette::Midlight));
        // drawRect with a 1 px pen covers one pixel more than the rectangle's size, so the right
        // and bottom are pulled in to keep the outline on r's last column and row.
        painter->drawRect(r.adjusted(0, 0, -1, -1));
        return;
    }
    case PE_FrameTabWidget: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!tab || tab->version < 2) return;
        PainterStateGuard guard(painter, true);
        // The frame lies inside the widget's contents margins; without a widget the whole option
        // rectangle is used.
        const QRect f = widget ? r.marginsRemoved(widget->contentsMargins()) : r;
        painter->fillRect(f, pal.brush(QPalette::Window));
        painter->setPen(pal.color(QPalette::Midlight));
        painter->setBackground(pal.brush(QPalette::Window));
        // With this shape two opposite sides are drawn and the other two stay open. Tabs at the
        // top or bottom give the top and bottom lines, tabs at the left or right give the left and
        // right lines.
        if (shapeOf(widget) == QLatin1String("BorderOver")) {
            switch (tab->shape) {
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                painter->drawLine(f.bottomLeft(), f.bottomRight());
                painter->drawLine(f.topLeft(), f.topRight());
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest:
                painter->drawLine(f.topLeft(), f.bottomLeft());
                painter->drawLine(f.topRight(), f.bottomRight());
                break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast:
                painter->drawLine(f.topRight(), f.bottomRight());
                painter->drawLine(f.topLeft(), f.bottomLeft());
                break;
            default:
                painter->drawLine(f.topLeft(), f.topRight());
                painter->drawLine(f.bottomLeft(), f.bottomRight());
                break;
            }
        } else if (!widget) {
            // The null test has to come before the property lookups below, which dereference the
            // widget.
            painter->drawRect(f.adjusted(0, 0, -1, -1));
        } else if (widget->property("rawDialogTabsIns").toBool()) {
            painter->drawLine(f.topLeft(), f.topRight());
        } else if (widget->property("offsetLeftTabBorder").toBool()) {
            // Moves the left edge one pixel outside the frame while the right edge stays on the
            // last column: for x 0 to 99 the lines fall on -1 and 99.
            painter->drawRect(f.adjusted(-1, 0, -1, -1));
        } else {
            painter->drawRect(f.adjusted(0, 0, -1, -1));
        }
        return;
    }
    case PE_PanelButtonCommand: {
        if (!qstyleoption_cast<const QStyleOptionButton*>(option)) return;
        PainterStateGuard guard(painter);
        QColor fill, pen;
        // The order sets the priority: disabled, hovered, checked, pressed, normal. A checked
        // button under the mouse therefore shows the hover colour, and the pressed colour appears
        // only when the button is neither hovered nor checked.
        if (!(state & State_Enabled)) {
            fill = ext(ButtonNormalColor);
            pen = ext(ComboBoxFrameColor);
        } else if (state & State_MouseOver) {
            fill = pen = ext(ButtonHoveredColor);
        } else if (state & State_On) {
            fill = pen = ext(ButtonCheckedColor);
        } else if (state & State_Sunken) {
            fill = pen = ext(ButtonClickedColor);
        } else {
            fill = ext(ButtonNormalColor);
            pen = ext(ComboBoxFrameColor);
        }
        double pw = qRound(scaled(1));
        // Focus replaces the outline's colour and width but keeps the fill chosen above, so the
        // button still shows its state. The width has to be settled before the rectangle is
        // computed, since the inset is half of it.
        if (state & State_HasFocus) {
            pen = ext(OnKeyBoardFocusColor);
            pw = 2.0;
        }
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(pen, pw));
        painter->setBrush(fill);
        const double radius = scaled(4);
        painter->drawRoundedRect(QRectF(r.left() + pw / 2, r.top() + pw / 2, r.width() - pw, r.height() - pw), radius,
                                 radius);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }
    case PE_PanelButtonTool: {
        QString shape = shapeOf(widget);
        // A button without a shape of its own takes its parent's, so a container can set the look
        // for the buttons in it.
        if (shape.isEmpty() && widget) shape = shapeOf(widget->parentWidget());
        // Truncates rather than rounds, so a scaled value of 1.75 still gives an inset of 1 px.
        const int k = static_cast<int>(scaled(1));
        const bool checked = state & State_On;
        const bool enabled = state & State_Enabled;
        const bool hovered = state & State_MouseOver;
        if (shape == QLatin1String("ToolButton") || shape == QLatin1String("None")) {
            PainterStateGuard guard(painter);
            // The factor passed to mergedColors starts at 100, or 80 when checked, and drops by 15
            // when pressed and by 10 when hovered. The lowest value is 80 - 15 - 10 = 55. The
            // enabled state plays no part in it.
            int p = checked ? 80 : 100;
            if (state & State_Sunken) p -= 15;
            if (hovered) p -= 10;
            painter->setPen(activeMidlight);
            painter->setBrush(mergedColors(ext(ButtonNormalColor), ext(ToolButtonHighlight, pal.color(QPalette::Dark)), p));
            painter->drawRect(r.adjusted(k, k, -k - 1, -k - 1));
            return;
        }
        // A disabled button gets no hover look: unless it is checked, it takes the flat fill even
        // under the mouse.
        if (!checked && !(enabled && hovered)) {
            painter->fillRect(r, ext(ButtonNormalColor));
        } else {
            PainterStateGuard guard(painter);
            const QColor h = ext(ToolButtonHighlight);
            const QColor b = ext(TooLButtonBorder, pal.color(QPalette::Dark));
            // Only a checked button gets the border. drawPath fills with the current brush as well
            // as stroking, so the outer shape ends up in the highlight colour with an edge in the
            // border colour.
            if (checked) {
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->setPen(b);
                painter->setBrush(h);
                QPainterPath outer;
                outer.addRoundedRect(QRectF(r), 4.0, 4.0);
                painter->fillPath(outer, b);
                painter->drawPath(outer);
                painter->drawRoundedRect(r.adjusted(k, k, -k - 1, -k - 1), 4.0, 4.0);
                painter->setRenderHint(QPainter::Antialiasing, false);
            }
            // Set again here because the checked branch has just switched it off, while a button
            // that is only hovered arrives without it.
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(h);
            QPainterPath inner;
            // The same rectangle as the inset one in the checked branch: for r 24 wide and k 1,
            // both are 21 wide. Painted last with a highlight pen, it covers that inner outline,
            // and the border colour remains at the outer edge.
            inner.addRoundedRect(QRectF(r.left() + k, r.top() + k, (r.right() - r.left()) - 2 * k,
                                        (r.bottom() - r.top()) - 2 * k),
                                 4.0, 4.0);
            painter->fillPath(inner, h);
            painter->drawPath(inner);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        // The plain frame is for unchecked buttons that do not auto-raise. The shape tested may be
        // the parent's, taken over above.
        if (shape != QLatin1String("ToolType") && !checked && !(state & State_AutoRaise)) {
            PainterStateGuard guard(painter);
            QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
            const int fw = pixelMetric(PM_DefaultFrameWidth, option, widget);
            if (fw > 1) {
                pen.setWidth(fw / 2);
                pen.setJoinStyle(Qt::MiterJoin);
            }
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // The insets grow with the pen so that the stroke stays within r. A frame width of 2
            // gives a 1 px pen with insets 0 and 1; a width of 4 gives a 2 px pen with insets 1
            // and 1.
            const int h = (fw / 2 + 1) / 2;
            painter->drawRect(r.adjusted(fw / 4, fw / 4, -h, -h));
        }
        return;
    }
    case PE_IndicatorCheckBox: {
        QPixmap pixmap;
        // The second argument picks the skin: false here, true for radio buttons. If no pixmap is
        // found the indicator is left out, but the focus mark is still drawn.
        if (findPixmap(Drawing::indicatorSkin(state, false), pixmap)) painter->drawPixmap(r.topLeft(), pixmap);
        if (state & State_HasFocus) {
            painter->setPen(QPen(ext(OnKeyBoardFocusColor), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The 2 px pen is centred on this rectangle's edge, so the one pixel inset keeps the
            // mark inside r: for a width of 16 the lines cover 0 to 2 and 14 to 16.
            painter->drawRect(r.adjusted(1, 1, -1, -1));
        }
        return;
    }
    case PE_IndicatorRadioButton: {
        QPixmap pixmap;
        const bool focus = state & State_HasFocus;
        if (findPixmap(Drawing::indicatorSkin(state, true), pixmap))
            painter->drawPixmap(QPoint(r.left() + (focus ? 1 : 0), r.top()), pixmap);
        if (focus) {
            const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
            painter->setRenderHint(QPainter::Antialiasing, true);
            // Without this the ellipses could be filled and hide the pixmap drawn just before.
            painter->setBrush(Qt::NoBrush);
            // First a 3 px ring in the window colour covers the picture's rim, then the thinner
            // focus ring goes on top. Swapping the two would wipe out part of the focus ring.
            painter->setPen(QPen(pal.color(QPalette::Window), 3.0));
            painter->drawEllipse(QRectF(r.left() + 1, r.top() + 1, r.width() - 2, r.height() - 2));
            painter->setPen(QPen(ext(OnKeyBoardFocusColor), 1.75));
            painter->drawEllipse(QRectF(r.left() + 1, r.top(), r.width() - 1, r.height() - 1));
            painter->setRenderHint(QPainter::Antialiasing, antialiased);
        }
        return;
    }
    case PE_IndicatorToolBarHandle: {
        if (option->version < 1) return;
        painter->setPen(extendedColor(ActiveTabHeaderColor));
        // A horizontal bar has its line down the right edge of the handle's rectangle, a vertical
        // one along the bottom edge.
        if (state & State_Horizontal)
            painter->drawLine(r.topRight(), r.bottomRight());
        else
            painter->drawLine(r.bottomLeft(), r.bottomRight());
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        PainterStateGuard guard(painter);
        const QColor splitter = ext(MenuAndComboboxSplittersColor);
        const QColor base = pal.color(QPalette::Base);
        // Two lines on opposite edges, each shortened at its ends: for a height of 20 they run
        // from y 1 to 17. If the rectangle is 1 px wide both fall on the same column, and the base
        // colour shows because it is drawn last.
        if (state & State_Horizontal) {
            painter->setPen(splitter);
            painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            painter->setPen(base);
            painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            painter->setPen(splitter);
            painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            painter->setPen(base);
            painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }
    case PE_PanelStatusBar: {
        PainterStateGuard guard(painter);
        // The background comes from the application's palette, not the option's, so a palette set
        // on one status bar does not change it.
        painter->fillRect(r, QGuiApplication::palette().brush(QPalette::Window));
        painter->setPen(activeMidlight);
        painter->drawLine(r.topLeft(), r.topRight());
        return;
    }
    case PE_NewsItemBackground: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        // The frame option serves only as a type check here; the rectangle comes from the common
        // option, and the radius of 12 is not scaled.
        if (!frame || frame->version < 3) return;
        const QColor c = ext(NotificationsNewsItemBackgroundColor);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(c);
        painter->setBrush(c);
        painter->drawRoundedRect(QRectF(r), 12.0, 12.0);
        painter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case PE_ShadowWidgetFrame: {
        if (option->version < 1) return;
        const auto* shadow = qstyleoption_cast<const ShadowWidgetOption*>(option);
        // Uses the separate shadow palette when the option carries one and the ordinary palette
        // otherwise.
        const QPalette& own = shadow ? shadow->shadowPalette : pal;
        const QColor window = own.color(QPalette::Window);
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setPen(window);
        painter->setBrush(window);
        painter->setRenderHint(QPainter::Antialiasing, true);
        const double q = qRound(uiScale() * 8);
        const double w = r.width(), h = r.height();
        // Only r's size is used, as the position is fixed at (3, 3). For a width of 100 the panel
        // spans x 3 to 104, so it reaches beyond r at the right, and at the bottom likewise.
        painter->drawRoundedRect(QRectF(3.0, 3.0, w + 1.0, h + 1.0), q, q);
        painter->setPen(extendedColor(FloatingDockFrameColor));
        // The half pixel shift centres the 1 px frame line on whole pixels. The window brush is
        // still set, so this pass fills the panel again and must keep the same size and radius as
        // the first.
        painter->drawRoundedRect(QRectF(3.5, 3.5, w + 1.0, h + 1.0), q, q);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }
    default: break;
    }
    // Reached only through the default label, for primitives this style does not restyle.
    ZelvoStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Style
} // namespace Zelvo
