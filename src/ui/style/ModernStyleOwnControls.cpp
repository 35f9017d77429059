// ModernStyle's drawing of the program's own elements: the rounded tool
// palette panel, the popup panel with its soft shadow, push buttons drawn
// as rounded tabs, the line and floating dock frames, the news button's
// focus mark and the colour slider's pointer. Colour wells are the skinned
// style's.

#include "ui/style/ModernStyle.h"

#include "ui/style/DropShadow.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

namespace Zelvo {
namespace Style {

// Paints the program's own control elements by switching on the id, cast to unsigned so that
// values outside Qt's enumerators can serve as case labels. A case that finds the wrong option
// type, or lacks a widget it needs, returns without drawing and does not fall back to the base
// class. Ids with no case here go on to ZelvoStyle. The tool palette's handle takes a longer path:
// its rectangle comes from subElementRect and its drawing from drawPrimitive. The complex-control
// method below follows the same pattern for the news button, the dock frames and the colour
// slider.
void ModernStyle::drawModernOwnControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                       const QWidget* widget) const {
    switch (static_cast<unsigned>(element)) {
    case CE_ToolPalettePanel: {
        const auto* palette = qstyleoption_cast<const ToolPaletteOption*>(option);
        if (!palette || !widget) return;
        {
            // The inner block ends the guard's scope before the handle is drawn, so the panel's
            // painter settings are confined to the panel.
            PainterStateGuard guard(painter);
            const QRect cr = widget->contentsRect();
            const QColor c = palette->palette.color(QPalette::Active, QPalette::Window);
            painter->setPen(c);
            painter->setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            // The panel stops short of the contents' bottom by 5 px times the scale, truncated: 5
            // px at scale 1, 7 px at 1.5. The corner radius of 4 is not scaled.
            path.addRoundedRect(QRectF(cr.left(), cr.top(), cr.width(), cr.height() - int(5 * uiScale())), 4, 4);
            painter->fillPath(path, QBrush(c));
            painter->drawPath(path);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        if (palette->hasHandle) {
            const QRect hr = subElementRect(SE_ToolBarHandle, option, widget);
            // Tests for an empty rectangle in QRect's inclusive coordinates: a rectangle of width
            // 0 at x 0 has right() -1, so it fails and no handle is drawn.
            if (hr.left() <= hr.right() && hr.top() <= hr.bottom()) {
                // The handle primitive takes its position from option->rect, and palette and
                // option point to the same object, so the handle's rectangle has to be stored
                // there before the call. It must be computed first, as subElementRect is given the
                // same option.
                const_cast<ToolPaletteOption*>(palette)->rect = hr;
                drawPrimitive(PE_IndicatorToolBarHandle, option, painter, widget);
            }
        }
        return;
    }
    case CE_PopupPanel: {
        if (!widget) return;
        PainterStateGuard guard(painter);
        const int w = widget->width(), h = widget->height();
        painter->setPen(extendedColor(WindowBorder, QColor()));
        painter->setBrush(extendedColor(WindowBase, QColor()));
        // The two-point QRect includes its last point, and a 1 px outline falls one pixel beyond
        // the rectangle. For a widget 200 wide the points run from 0 to 194, the width is 195 and
        // the right outline lands on x 195. That fills the 196 px passed to drawDropShadow below
        // and leaves 4 px free at the right and bottom. Change both rectangles together.
        painter->drawRect(QRect(QPoint(0, 0), QPoint(w - 6, h - 6)));
        Zelvo::GUI::drawDropShadow(painter, QRect(0, 0, w - 4, h - 4), 4, 0, 0.3);
        return;
    }
    case CE_PushButtonTab: {
        const auto* tab = qstyleoption_cast<const PushButtonTabOption*>(option);
        if (!tab || !widget) return;
        PainterStateGuard guard(painter);
        const QPalette& wpal = widget->palette();
        const QRect r = tab->rect;
        const double w = r.width(), h = r.height();
        painter->fillRect(r, wpal.color(QPalette::Window));
        const QColor c = Drawing::styleRole(this, TabLineHighlight, wpal.color(QPalette::Dark));
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        const int pw = qRound(uiScale());
        painter->setPen(QPen(QBrush(c), pw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // The half-pen offset hp centres the stroke on whole pixels, which keeps straight lines
        // sharp under antialiasing. At scale 1 with a 100 by 24 tab, pw is 1, hp 0.5, b 1.5, right
        // 98.5 and bottom 23.5. These values count from 0, so the outline expects the tab's
        // rectangle to start at the origin.
        const double hp = pw / 2.0, b = 1.5 * pw, rr = 5 * uiScale(), right = w - b, bottom = h - hp;
        if (tab->checked) {
            // The checked tab is an open path: a short foot on the baseline, up the left side, a
            // quarter circle of radius rr at each top corner, down the right side and out to the
            // other foot. Negative sweeps run clockwise in Qt. With the numbers above, the first
            // arc goes from (1.5, 5.5) to (6.5, 0.5).
            QPainterPath path(QPointF(hp, bottom));
            path.lineTo(b, bottom);
            path.lineTo(b, rr + hp);
            path.arcTo(QRectF(b, hp, 2 * rr, 2 * rr), 180, -90);
            path.lineTo(right - rr, hp);
            path.arcTo(QRectF(right - 2 * rr, hp, 2 * rr, 2 * rr), 90, -90);
            path.lineTo(right, bottom);
            path.lineTo(w - hp, bottom);
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(path);
        } else {
            // Uses the same height as the checked tab's feet, so neighbouring tabs share one
            // baseline that is open only under the checked one. The square cap adds half a pen
            // width at each end and so carries the line to the tab's edges.
            painter->drawLine(QPointF(hp, bottom), QPointF(w - hp, bottom));
        }
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        const QFont saved = painter->font();
        QFont font = tab->font;
        // On QFont's 0 to 99 weight scale 75 is bold and 50 is normal, so the checked tab's text
        // may be wider than the same text unchecked.
        font.setWeight(tab->checked ? 75 : 50);
        painter->setFont(font);
        const QStyle* app = QApplication::style() ? QApplication::style() : this;
        app->drawItemText(painter, r, Qt::AlignCenter, wpal, tab->enabled, tab->text, QPalette::ButtonText);
        painter->setFont(saved);
        return;
    }
    default:
        ZelvoStyle::drawOwnControl(element, option, painter, widget);
        return;
    }
}

// Draws the program's own complex controls. The option must not be null, as its rectangle is read
// before any case checks the type.
void ModernStyle::drawModernOwnComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const {
    const QRect r = option->rect;
    switch (static_cast<unsigned>(control)) {
    case CC_NewsButton:
        if (!qstyleoption_cast<const NewsButtonOption*>(option)) return;
        ZelvoStyle::drawOwnComplexControl(control, option, painter, widget);
        // The focus frame follows the base class drawing so that the button does not paint over
        // it.
        if (option->state & State_HasFocus) drawFocusFrame(option, painter);
        return;
    case CC_LineDockFrame: {
        const auto* dock = qstyleoption_cast<const LineDockOption*>(option);
        if (!dock || !widget) return;
        PainterStateGuard guard(painter);
        painter->setPen(dock->palette.color(QPalette::Active, QPalette::Midlight));
        const int x = r.right(), y = r.bottom();
        switch (dock->dockArea) {
        case Qt::LeftDockWidgetArea:
        case Qt::RightDockWidgetArea: {
            // For side docks the bottom line is unconditional, while the left and right lines
            // appear only where the dock has a margin on that side. A non-empty second layout
            // rectangle gets its own line along its bottom edge.
            painter->drawLine(0, y, x, y);
            if (dock->margins.left() > 0) painter->drawLine(0, 0, 0, y);
            if (dock->margins.right() > 0) painter->drawLine(x, 0, x, y);
            const QRect q = dock->secondLayoutRect;
            if (q.left() <= q.right() && q.top() <= q.bottom()) painter->drawLine(q.left(), q.bottom(), q.right(), q.bottom());
            break;
        }
        case Qt::TopDockWidgetArea:
        case Qt::BottomDockWidgetArea:
            // Here the conditions are reversed: the side lines are unconditional and start 4 px
            // above the frame, and the top and bottom lines depend on the margins.
            painter->drawLine(0, -4, 0, y);
            painter->drawLine(x, -4, x, y);
            if (dock->margins.top() > 0) painter->drawLine(0, 0, x, 0);
            if (dock->margins.bottom() > 0) painter->drawLine(0, y, x, y);
            break;
        default:
            // Any other dock area value gets just the two side lines, whatever the margins.
            painter->drawLine(0, 0, 0, y);
            painter->drawLine(x, 0, x, y);
            break;
        }
        return;
    }
    case CC_FloatingDockFrame: {
        // Accepts only the plain complex option; one that carries its own type value draws
        // nothing.
        if (option->type != QStyleOption::SO_Complex) return;
        painter->setPen(option->palette.color(QPalette::Window));
        const int c = qRound(scaled(7));
        const int w = r.width() - 1, h = r.height() - 1;
        // A rectangle with its corners cut off at c pixels. For 100 by 60 with c 7, w is 99 and h
        // 59, so the top edge runs from (7, 0) to (92, 0) and the right edge from (99, 7) to (99,
        // 52). drawPolygon closes the shape and fills it with the brush the painter already has.
        const QPoint outline[] = {QPoint(0, c), QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h - c),
                                  QPoint(w - c, h), QPoint(c, h), QPoint(0, h - c)};
        painter->drawPolygon(outline, 8);
        return;
    }
    case CC_ColorSlider: {
        const auto* slider = qstyleoption_cast<const ColorSliderOption*>(option);
        if (!slider || !widget) return;
        PainterStateGuard guard(painter);
        const double u = uiScale();
        const int t = proxy()->pixelMetric(PM_SliderControlThickness, option, widget);
        const QRect c = widget->contentsRect();
        const int m = slider->handleRadius;
        // The strip is inset by the handle radius at both ends, because the pointer's tip sits m
        // to the right of handlePos. With contents starting at x 0 and handlePos 0, the tip is
        // exactly on the strip's left end.
        QRect strip(QPoint(c.left() + m, 1), QPoint(c.right() - m, t / 2));
        painter->fillRect(strip, slider->barBrush);
        // Growing the rectangle up and left by one pixel places the outline just around the filled
        // strip. A fill over x 4 to 195 becomes 3 to 195, and drawRect then puts its lines on x 3
        // and 196.
        strip.adjust(-1, -1, 0, 0);
        painter->setPen(QColor(Qt::darkGray));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(strip);
        painter->setPen(QPen(QBrush(extendedColor(RGBSliderHandleColor, QColor())), 1.1));
        painter->setBrush(Qt::white);
        painter->setRenderHint(QPainter::Antialiasing, true);
        const int b = -int(u);
        const int v = slider->handlePos;
        // A triangle that points up into the strip, with handlePos as its left edge and 2 * m as
        // its width. At scale 1 with m 4 and v 0, b is -1, the tip is (4, 6) and the base runs
        // from (0, 13) to (8, 13).
        const QPoint pointer[] = {QPoint(v + m, b + 2 * m - 1), QPoint(v, b + 3 * m + 2), QPoint(v + 2 * m, b + 3 * m + 2)};
        painter->drawPolygon(pointer, 3, Qt::OddEvenFill);
        painter->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    default:
        ZelvoStyle::drawOwnComplexControl(control, option, painter, widget);
        return;
    }
}

} // namespace Style
} // namespace Zelvo
