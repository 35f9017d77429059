// The skinned style's drawing of the program's own control elements: the
// tool palette's panel and grip, the popup panel, push buttons drawn as
// tabs and the colour wells of the colour widgets.

#include "ui/style/ZelvoStyle.h"

#include "ui/style/Palette.h"
#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QWidget>

namespace Zelvo {
namespace Style {

namespace {

QColor wellColour(const ColorWellOption& well) {
    if (well.enabled) return well.color;
    const int grey = (11 * well.color.red() + 16 * well.color.green() + 5 * well.color.blue()) / 32;
    return QColor(grey, grey, grey, well.color.alpha());
}

void drawColorWell(const ColorWellOption& well, QPainter* painter) {
    QRect r = well.rect;
    const QColor c = wellColour(well);
    const int fw = well.frameWidth;
    if (fw == 0) {
        painter->fillRect(r, c);
        return;
    }
    PainterStateGuard guard(painter);
    if (well.radius == 0) {
        painter->setPen(QPen(QBrush(well.frameColor), fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const int k = fw / 2;
        if (!well.bevel) {
            painter->drawRect(QRect(QPoint(r.left() + k, r.top() + k), QPoint(r.right() - k - 1, r.bottom() - k - 1)));
        } else {
            painter->setPen(extendedColor(ColorPalette1, QColor(0, 0, 0, 100)));
            painter->drawLine(r.left() + k, r.top() + k, r.right() - k - 1, r.top() + k);
            painter->drawLine(r.left() + k, r.top() + k + 1, r.left() + k, r.bottom() - k - 1);
            painter->setPen(extendedColor(ColorPalette2, QColor(255, 255, 255, 155)));
            painter->drawLine(r.right() - k, r.top() + k, r.right() - k, r.bottom() - k);
            painter->drawLine(r.left() + k, r.bottom() - k, r.right() - k - 1, r.bottom() - k);
        }
        r.adjust(fw, fw, -fw, -fw);
        if (well.innerRing) {
            painter->setPen(well.palette.color(QPalette::Window));
            painter->drawRect(r.adjusted(0, 0, -1, -1));
            r.adjust(1, 1, -1, -1);
        }
        if (c.alpha() != 0) painter->fillRect(r, c);
        return;
    }
    if (well.radius < 0) return;
    const double radius = well.radius;
    const int w = r.width(), h = r.height();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QBrush frame(well.frameColor);
    if (well.bevel) {
        painter->setPen(extendedColor(ColorPaletteInnerFrame, QColor(217, 217, 217)));
        if (!well.innerRing) painter->setBrush(c);
        painter->drawRoundedRect(QRectF(r.left() + fw - 0.5, r.top() + fw + 0.5, w - 2 * (fw - 0.5), h - 2 * (fw + 0.5)),
                                 radius, radius);
        QLinearGradient g(r.left(), r.top(), r.left(), r.bottom());
        // The stops as fractions of the height: an integer quotient would
        // collapse the middle band to the ends.
        const double t = radius / double(h);
        const QColor middle = extendedColor(ColorPaletteGradient1, QColor(185, 185, 185));
        g.setColorAt(0.0, extendedColor(ColorPaletteGradient0, QColor(119, 119, 119)));
        g.setColorAt(qBound(0.0, t, 1.0), middle);
        g.setColorAt(qBound(0.0, 1.0 - t, 1.0), middle);
        g.setColorAt(1.0, extendedColor(ColorPaletteGradient2, QColor(Qt::white)));
        frame = QBrush(g);
    }
    painter->setPen(QPen(frame, fw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    if (!well.bevel && !well.innerRing)
        painter->setBrush(c);
    else
        painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(r.left() + fw / 2.0, r.top() + fw / 2.0, w - fw, h - fw), radius, radius);
    r.adjust(fw, fw, -fw, -fw);
    if (well.bevel) r.adjust(0, 1, 0, -1);
    if (well.innerRing) {
        painter->setBrush(c);
        painter->setPen(extendedColor(ColorPaletteDelimiter, QColor(Qt::white)));
        painter->drawRoundedRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1), radius, radius);
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

void ZelvoStyle::drawOwnControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    if (!option || !painter) return;
    switch (static_cast<unsigned>(element)) {
    case CE_ToolPalettePanel: {
        const auto* palette = qstyleoption_cast<const ToolPaletteOption*>(option);
        if (!palette || !widget) return;
        painter->fillRect(palette->rect, palette->palette.color(QPalette::Active, QPalette::Window));
        if (palette->hasHandle) {
            const QRect hr = subElementRect(SE_ToolBarHandle, option, widget);
            if (hr.left() <= hr.right() && hr.top() <= hr.bottom()) {
                // The caller's option keeps the handle rectangle.
                const_cast<ToolPaletteOption*>(palette)->rect = hr;
                drawPrimitive(PE_IndicatorToolBarHandle, option, painter, widget);
            }
        }
        return;
    }
    case CE_PopupPanel: {
        if (!widget) return;
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            if (frame->version >= 3)
                if (const QStyle* app = QApplication::style()) app->drawPrimitive(PE_FrameMenu, option, painter, widget);
        PainterStateGuard guard(painter);
        QPainterPath path;
        path.addRect(QRectF(0, 0, widget->width() - 1, widget->height() - 1));
        painter->setPen(extendedColor(ComboBoxFrameColor, QColor()));
        painter->fillPath(path, extendedColor(WindowBase, QColor()));
        painter->drawPath(path);
        return;
    }
    case CE_PushButtonTab: {
        const auto* tab = qstyleoption_cast<const PushButtonTabOption*>(option);
        if (!tab || !widget) return;
        PainterStateGuard guard(painter);
        const QPalette& wpal = widget->palette();
        const QRect r = tab->rect;
        const int w = r.width(), h = r.height();
        painter->fillRect(r, wpal.color(QPalette::Window));
        painter->setPen(Drawing::styleRole(this, TabLineHighlight, wpal.color(QPalette::Dark)));
        if (tab->checked) {
            const QPoint points[] = {QPoint(1, h - 1), QPoint(1, 0), QPoint(w - 2, 0), QPoint(w - 2, h - 1)};
            painter->drawPolyline(points, 4);
            painter->drawLine(0, h - 1, 1, h - 1);
            painter->drawLine(w - 2, h - 1, w - 1, h - 1);
        } else {
            painter->drawLine(0, h - 1, w, h - 1);
        }
        const QFont saved = painter->font();
        QFont font = tab->font;
        font.setWeight(tab->checked ? 75 : 50);
        painter->setFont(font);
        const QStyle* app = QApplication::style() ? QApplication::style() : this;
        app->drawItemText(painter, r, Qt::AlignCenter, wpal, tab->enabled, tab->text, QPalette::ButtonText);
        painter->setFont(saved);
        return;
    }
    case CE_ColorWell: {
        const auto* well = qstyleoption_cast<const ColorWellOption*>(option);
        if (!well) return;
        drawColorWell(*well, painter);
        return;
    }
    default:
        return;
    }
}

void ZelvoStyle::drawOwnComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (!option || !painter) return;
    const QRect r = option->rect;
    const bool enabled = option->state & State_Enabled;
    switch (static_cast<unsigned>(control)) {
    case CC_NewsButton: {
        const auto* news = qstyleoption_cast<const NewsButtonOption*>(option);
        if (!news || news->icon.isNull()) return;
        const QIcon::Mode mode = !enabled                                   ? QIcon::Disabled
                                 : news->down                               ? QIcon::Selected
                                 : (news->state & State_MouseOver) ? QIcon::Active
                                                                            : QIcon::Normal;
        news->icon.paint(painter, r, Qt::AlignCenter, mode, news->highlighted ? QIcon::On : QIcon::Off);
        return;
    }
    case CC_LineDockFrame: {
        const auto* dock = qstyleoption_cast<const LineDockOption*>(option);
        if (!dock || !widget) return;
        PainterStateGuard guard(painter);
        painter->setPen(dock->palette.color(QPalette::Active, QPalette::Midlight));
        const int w = r.right(), h = r.bottom();
        const int area = dock->dockArea;
        if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea) {
            painter->drawLine(0, 0, w, 0);
            painter->drawLine(0, h, w, h);
            if (dock->margins.left() > 0) painter->drawLine(0, 0, 0, h);
            if (dock->margins.right() > 0) painter->drawLine(w, 0, w, h);
        } else {
            painter->drawLine(0, 0, 0, h);
            painter->drawLine(w, 0, w, h);
            if (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea) {
                if (dock->margins.top() > 0) painter->drawLine(0, 0, w, 0);
                if (dock->margins.bottom() > 0) painter->drawLine(0, h, w, h);
            }
        }
        return;
    }
    case CC_FloatingDockFrame: {
        if (option->version < 1) return;
        // The floating dock asks with a plain complex option: only its
        // rectangle and palette are read.
        if (option->type != QStyleOption::SO_Complex) return;
        PainterStateGuard guard(painter);
        painter->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
        painter->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
        return;
    }
    case CC_ColorSlider: {
        const auto* slider = qstyleoption_cast<const ColorSliderOption*>(option);
        if (!slider || !widget) return;
        PainterStateGuard guard(painter);
        const int t = proxy()->pixelMetric(PM_SliderControlThickness, option, widget);
        const QRect c = widget->contentsRect();
        const int rr = slider->handleRadius;
        const QRect bar(QPoint(c.left() + rr, (c.bottom() - c.top() - t + 1) / 2),
                        QPoint(c.right() - rr, (c.bottom() - c.top() - t + 1) / 2 + t - 1));
        painter->fillRect(bar, slider->barBrush);
        painter->setPen(QColor(Qt::darkGray));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(bar.adjusted(-1, -1, 0, 0));
        const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QBrush(extendedColor(RGBSliderHandleColor, QColor())), 1.1));
        painter->setBrush(Qt::white);
        const int y0 = bar.top() - 1 - int(uiScale());
        const int x0 = slider->handlePos;
        const QPoint diamond[] = {QPoint(x0 + rr, y0), QPoint(x0, y0 + rr), QPoint(x0 + rr, y0 + 2 * rr),
                                  QPoint(x0 + 2 * rr, y0 + rr)};
        painter->drawPolygon(diamond, 4, Qt::OddEvenFill);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }
    default:
        return;
    }
}

} // namespace Style
} // namespace Zelvo
