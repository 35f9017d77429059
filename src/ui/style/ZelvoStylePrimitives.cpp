// ZelvoStyle's primitive elements: flat one-pixel frames and panels in
// palette colours, skinned check boxes and radio buttons, cached arrows,
// tool-bar handles and separators, tree branches, the menu check mark and
// item-view rows. The rest is QCommonStyle's.

#include "ui/style/StyleDrawing.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/ZelvoStyle.h"
#include "ui/style/ZelvoStyleDrawingSupport.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <qdrawutil.h>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QVector>
#include <QtMath>

#include <algorithm>
#include <cstdio>

namespace Zelvo {
namespace Style {

using Drawing::shapeOf;
using Drawing::styleRole;

namespace {

// The indexed handle image recoloured: 1 corner, 2 corner/Light mix, 3 Light.
QImage recolouredHandle(const char* name, const QColor& corner, const QPalette& palette) {
    // The path from resourcePath() is tried first and the built-in resource prefix second. A
    // picture with fewer than four colour table entries comes back as loaded; that covers every
    // image without a colour table, whose colorCount() is 0, so the indices 1 to 3 set below
    // already exist.
    QImage image(resourcePath(QString::fromLatin1(name)));
    if (image.isNull()) image = QImage(QStringLiteral(":/Styles/ZelvoStyle/") + QLatin1String(name));
    if (image.isNull() || image.colorCount() < 4) return image;
    const QColor light = palette.color(QPalette::Light);
    // rgba() keeps the alpha, so a translucent corner colour gives translucent pixels. Entry 0
    // stays as the picture has it.
    image.setColor(1, corner.rgba());
    image.setColor(2, mergedColors(corner, light, 50).rgba());
    image.setColor(3, light.rgba());
    return image;
}

} // namespace

void ZelvoStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // Everything below dereferences both pointers, so a call lacking either one draws nothing.
    if (!option || !painter) return;
    // Lives until the function returns, so it also spans the nested drawPrimitive() calls and the
    // QCommonStyle ones.
    FakeEnabledScope fake(option, widget);
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const Drawing::BaseColors base = Drawing::baseColors(option, widget);
    // Taken from the Active group whatever the option's state, so the frames drawn with it look
    // the same in disabled widgets and inactive windows.
    const QColor activeMidlight = pal.color(QPalette::Active, QPalette::Midlight);

    // The cast allows PE_NewsItemBackground, which is not one of Qt's own PrimitiveElement values,
    // as a label beside the standard ones. A case that returns without calling QCommonStyle
    // replaces the common drawing entirely.
    switch (static_cast<unsigned>(element)) {
    case PE_Frame: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3 || frame->lineWidth < 1) return;
        PainterStateGuard guard(painter);
        // The null brush leaves the interior untouched. The line width follows the scale and is
        // rounded, so a width of 1 at scale 1.5 gives 2 pixels.
        qDrawPlainRect(painter, r, pal.color(QPalette::Midlight), qRound(frame->lineWidth * m_scale), nullptr);
        return;
    }
    // Returning here, where a break would reach QCommonStyle, is what keeps these elements
    // invisible: no focus rectangle, no default-button ring, no tab bar base line.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
    case PE_ShadowWidgetFrame: return;
    case PE_FrameDockWidget: {
        PainterStateGuard guard(painter);
        painter->setPen(activeMidlight);
        painter->setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect() reaches one pixel past the QRect's right and bottom
        // edges, so outlines in this function are given a smaller rectangle. For r from 0 to 99
        // this one is 1 to 97 and paints columns 1 and 98, one pixel inside r on each side.
        painter->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
        return;
    }
    case PE_FrameGroupBox: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame) return;
        // A flat group box gets a single line along its top edge instead of a closed frame.
        if (frame->features & QStyleOptionFrame::Flat) {
            PainterStateGuard guard(painter);
            painter->setPen(QPen(pal.brush(QPalette::Midlight), qRound(frame->lineWidth * m_scale)));
            painter->drawLine(r.topLeft(), r.topRight());
            return;
        }
        // The PE_Frame case checks the option again, so an older option version or a line width
        // below 1 still draws nothing.
        drawPrimitive(PE_Frame, option, painter, widget);
        return;
    }
    case PE_FrameLineEdit: {
        if (!qstyleoption_cast<const QStyleOptionFrame*>(option)) return;
        PainterStateGuard guard(painter);
        painter->setPen(activeMidlight);
        // The brush makes this case fill the interior as well as outline it, so it covers whatever
        // was painted in r before and has to come ahead of the text.
        painter->setBrush(pal.brush(QPalette::Base));
        painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
        return;
    }
    case PE_FrameMenu: {
        PainterStateGuard guard(painter);
        // Two nested outlines: for r from 0 to 99 the Dark one lies on 0 and 99 and the Light one
        // on 1 and 98.
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
        painter->setPen(pal.color(QPalette::Light));
        painter->drawRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)));
        return;
    }
    case PE_FrameStatusBarItem: {
        PainterStateGuard guard(painter);
        painter->setPen(base.border);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
        return;
    }
    case PE_FrameTabWidget: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!tab || tab->version < 2) return;
        const QTabBar::Shape shape = tab->shape;
        // Rounded tab shapes keep the common look; what follows deals with the triangular ones.
        if (shape == QTabBar::RoundedNorth || shape == QTabBar::RoundedSouth || shape == QTabBar::RoundedWest ||
            shape == QTabBar::RoundedEast) {
            QCommonStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        PainterStateGuard guard(painter, true);
        QRect f = widget ? r.marginsRemoved(widget->contentsMargins()) : r;
        painter->fillRect(f, pal.brush(QPalette::Window));
        painter->setPen(styleRole(this, TabLineHighlight, pal.color(QPalette::Dark)));
        painter->setBrush(Qt::NoBrush);
        // The edge next to the tab bar is pulled in by one pixel: the bottom for South, the left
        // for West, the right for East. North keeps its full rectangle.
        if (shape == QTabBar::TriangularSouth) f.setBottom(f.bottom() - 1);
        if (shape == QTabBar::TriangularWest) f.setLeft(f.left() + 1);
        if (shape == QTabBar::TriangularEast) f.setRight(f.right() - 1);
        // Widening by one pixel after the clip is set pushes both side lines out of view, leaving
        // only the top and bottom ones. For f from 0 to 99 the sides would fall on -1 and 100,
        // outside the clip.
        if (shapeOf(widget) == QLatin1String("BorderOver") && shape == QTabBar::TriangularNorth) {
            painter->setClipRect(f);
            f.adjust(-1, 0, 1, 0);
        }
        painter->drawRect(QRect(f.topLeft(), QPoint(f.right() - 1, f.bottom() - 1)));
        return;
    }
    case PE_FrameWindow: {
        PainterStateGuard guard(painter);
        QPalette p = pal;
        // An inactive window takes its highlight and window colours from the Disabled group.
        if (!(option->state & State_Active)) p.setCurrentColorGroup(QPalette::Disabled);
        // The side lines start below the title bar. The height is asked from proxy(), so a style
        // wrapped around this one can change it.
        const int t = r.top() + proxy()->pixelMetric(PM_TitleBarHeight, option, widget);
        const QColor highlight = p.color(QPalette::Highlight);
        const QColor window = p.color(QPalette::Window);
        const bool active = option->state & State_Active;
        // The outermost line. The bottom stroke starts one pixel in and the side strokes end one
        // pixel up, so the two bottom corner pixels stay unpainted and the corners look slightly
        // rounded.
        painter->setPen(mergedColors(highlight, Qt::black, 50));
        painter->drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        painter->drawLine(r.left(), t, r.left(), r.bottom() - 1);
        painter->drawLine(r.right(), t, r.right(), r.bottom() - 1);
        painter->drawPoint(r.left() + 1, r.bottom() - 1);
        painter->drawPoint(r.right() - 1, r.bottom() - 1);
        painter->setPen(mergedColors(highlight, window, 55));
        painter->drawPoint(r.left() + 2, r.bottom() - 1);
        painter->drawPoint(r.left() + 1, r.bottom() - 2);
        painter->drawPoint(r.right() - 2, r.bottom() - 1);
        painter->drawPoint(r.right() - 1, r.bottom() - 2);
        // The inner line blends the highlight into an active window's edge. An inactive one only
        // darkens the window colour, by 120 on the left and 130 on the right and bottom.
        painter->setPen(active ? mergedColors(highlight, window, 50) : window.darker(120));
        painter->drawLine(r.left() + 1, t, r.left() + 1, r.bottom() - 2);
        painter->setPen(active ? mergedColors(highlight, window, 57) : window.darker(130));
        painter->drawLine(r.right() - 1, t, r.right() - 1, r.bottom() - 2);
        painter->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        return;
    }
    case PE_PanelButtonCommand: {
        if (!qstyleoption_cast<const QStyleOptionButton*>(option)) return;
        PainterStateGuard guard(painter);
        QColor fill = pal.color(QPalette::Button);
        // Only an enabled button under the mouse changes its fill: 110 brightens it by a tenth,
        // 120 by a fifth when it is also pressed or checked. Without the mouse a pressed button
        // looks like an idle one.
        if ((option->state & State_Enabled) && (option->state & State_MouseOver))
            fill = fill.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
        painter->setBrush(fill);
        painter->setPen(activeMidlight);
        painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
        return;
    }
    case PE_IndicatorButtonDropDown:
    case PE_PanelButtonTool: {
        QString shape = shapeOf(widget);
        // A button without a shape of its own takes its parent's, so setting the shape on the
        // container is enough for all its direct children.
        if (shape.isEmpty() && widget) shape = shapeOf(widget->parentWidget());
        // Truncated, not rounded: scale 1.5 still insets by one pixel. With k = 1 and r from 0 to
        // 23, the outline of inner runs from 1 to 22.
        const int k = static_cast<int>(m_scale);
        const QColor c = styleRole(this, ToolButtonHighlight, pal.color(QPalette::Dark));
        const bool checked = option->state & State_On;
        const bool enabled = option->state & State_Enabled;
        const bool hovered = option->state & State_MouseOver;
        const QRect inner(QPoint(r.left() + k, r.top() + k), QPoint(r.right() - k - 1, r.bottom() - k - 1));
        PainterStateGuard guard(painter);
        if (shape == QLatin1String("ToolButton") || shape == QLatin1String("None")) {
            // The mix factor falls as the button becomes more active: 100 when idle, 90 under the
            // mouse, 80 when checked, and 80 - 15 - 10 = 55 when checked, pressed and hovered
            // together.
            int f = checked ? 80 : 100;
            if (option->state & State_Sunken) f -= 15;
            if (hovered) f -= 10;
            painter->setPen(activeMidlight);
            painter->setBrush(mergedColors(pal.color(QPalette::Window), c, f));
            painter->drawRect(inner);
            return;
        }
        // Hovering counts only for an enabled button, while a checked one is filled in either
        // case.
        if (!(hovered && enabled) && !checked) {
            painter->fillRect(r, pal.brush(QPalette::Window));
        } else {
            painter->fillRect(r, c);
            if (checked) {
                QColor fill = mergedColors(pal.color(QPalette::Window), c, 85);
                // Half transparent when enabled, so the highlight painted just before shows
                // through; a disabled button gets the opaque mix.
                fill.setAlphaF(enabled ? 0.5 : 1.0);
                painter->setPen(mergedColors(pal.color(QPalette::Window), c, 40));
                painter->setBrush(fill);
                painter->drawRect(inner);
            }
        }
        // A resting border is drawn only for buttons that do not auto-raise. Checked buttons
        // already have the inner outline, and ToolType buttons go without a border.
        if (shape != QLatin1String("ToolType") && !checked && !(option->state & State_AutoRaise)) {
            QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
            const int f = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
            if (f >= 2) {
                pen.setWidth(f / 2);
                pen.setJoinStyle(Qt::MiterJoin);
            }
            // The offsets keep a thick pen inside r. With f = 4 the pen is 2 wide and the outline
            // runs from left + 1 to right, so the stroke covers the first two and the last two
            // columns. With f = 2 it is one pixel wide and lies on the edges themselves.
            const int h = (f / 2 + 1) / 2;
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(QRect(QPoint(r.left() + f / 4, r.top() + f / 4), QPoint(r.right() - h, r.bottom() - h)));
        }
        return;
    }
    case PE_PanelLineEdit: {
        // The editor inside a combo box or spin box draws no panel here, leaving the field's frame
        // and background to its parent.
        if (widget && (qobject_cast<const QComboBox*>(widget->parentWidget()) ||
                       qobject_cast<const QAbstractSpinBox*>(widget->parentWidget())))
            return;
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3) return;
        const int w = frame->lineWidth;
        {
            PainterStateGuard guard(painter);
            // Filled before the frame is drawn over it. With a line width of 0 this fills the
            // whole of r and no frame follows.
            painter->fillRect(r.adjusted(w, w, -w, -w), pal.brush(QPalette::Base));
        }
        if (w >= 1) drawPrimitive(PE_FrameLineEdit, option, painter, widget);
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp: {
        // A size of 1 would round down to an image of zero pixels below.
        if (r.width() < 2 || r.height() < 2) return;
        const int size = std::min(r.width(), r.height());
        const QString shape = shapeOf(widget);
        const int toolFlag = shape == QLatin1String("ToolButton") || shape == QLatin1String("ToolType") ? 1 : 0;
        char key[256];
        // The key has to hold everything the picture depends on: state, direction, size, palette
        // and tool shape. A new input to the drawing below must be added here too, or arrows drawn
        // for other values would be reused from the cache.
        std::snprintf(key, sizeof key, "%s-%s-%d-%d-%d-%lld%d", "$zelvo_ia", metaObject()->className(),
                      static_cast<int>(option->state), static_cast<int>(element), size,
                      static_cast<long long>(pal.cacheKey()), toolFlag);
        const QString cacheKey = QString::fromLatin1(key);
        QPixmap pixmap;
        if (!QPixmapCache::find(cacheKey, &pixmap)) {
            // Rounded down to an even side, so that h is its exact middle: size 11 gives q = 10
            // and h = 5. The margin b is a fifth of the size.
            const int q = 2 * (size / 2);
            QImage image(q, q, QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            const int b = size / 5;
            const int h = size / 2;
            QPolygon points;
            switch (element) {
            case PE_IndicatorArrowDown:
                // Tool buttons get a corner triangle with its right angle at the bottom right;
                // other widgets get an ordinary arrow pointing down.
                if (toolFlag)
                    points << QPoint(b, q - b) << QPoint(q - b, b) << QPoint(q - b, q - b);
                else
                    points << QPoint(b, h) << QPoint(h, q - b) << QPoint(q - b, h);
                break;
            case PE_IndicatorArrowLeft: points << QPoint(b, h) << QPoint(h, b) << QPoint(h, q - b); break;
            case PE_IndicatorArrowRight: points << QPoint(q - b, h) << QPoint(h, b) << QPoint(h, q - b); break;
            // Only PE_IndicatorArrowUp can reach the default, as the enclosing case admits just
            // the four arrows.
            default: points << QPoint(b, h) << QPoint(h, b) << QPoint(q - b, h); break;
            }
            const QRect bounds = points.boundingRect();
            const int cx = (bounds.left() + bounds.right()) / 2;
            const int cy = (bounds.top() + bounds.bottom()) / 2;
            QPainter p(&image);
            // Moves the triangle's centre to just before the middle of the image. For a down arrow
            // of size 10 the points (2,5), (5,8), (8,5) have the centre (5,6), the shift is
            // (-1,-2), and the arrow spans 1 to 7 across and 3 to 6 down.
            p.translate(h - cx - 1, h - cy - 1);
            const bool enabled = option->state & State_Enabled;
            const bool lit = option->state & (State_Selected | State_MouseOver);
            QColor colour = lit ? styleRole(this, IndicatorArrowHidhlight, pal.color(QPalette::HighlightedText))
                                : styleRole(this, IndicatorArrowBase, pal.color(QPalette::Dark));
            // Overrides the choice above, so a disabled arrow looks the same whether or not it is
            // selected or hovered.
            if (!enabled) colour = styleRole(this, IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
            p.setPen(colour);
            p.setBrush(colour);
            p.drawPolygon(points, Qt::OddEvenFill);
            if (enabled && !lit && toolFlag) {
                p.setPen(styleRole(this, IndicatorArrowShadow, pal.color(QPalette::Dark)));
                // Retraces the polygon's first edge in the shadow colour; for the down arrow that
                // is the slanted side. It must follow drawPolygon(), whose own outline would cover
                // it.
                p.drawLine(points[0], points[1]);
            }
            // The painter has to let go of the image before it is converted.
            p.end();
            pixmap = QPixmap::fromImage(image);
            QPixmapCache::insert(cacheKey, pixmap);
        }
        painter->drawPixmap(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, pixmap);
        return;
    }
    case PE_IndicatorBranch: {
        PainterStateGuard guard(painter);
        const QColor soft = mergedColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);
        const QBrush dots(soft, Qt::Dense4Pattern);
        const int mx = r.left() + r.width() / 2;
        const int my = r.top() + r.height() / 2;
        // The horizontal arm runs from the middle column to the item's side of the cell, so it is
        // mirrored for right-to-left layouts.
        if (option->state & State_Item) {
            if (option->direction == Qt::RightToLeft)
                painter->fillRect(QRect(QPoint(r.left(), my), QPoint(mx - 1, my)), dots);
            else
                painter->fillRect(QRect(QPoint(mx, my), QPoint(r.right(), my)), dots);
        }
        // The lower half of the vertical line is needed only when another sibling follows. The
        // upper half stops at my - 1, just where this one begins.
        if (option->state & State_Sibling) painter->fillRect(QRect(QPoint(mx, my), QPoint(mx, r.bottom())), dots);
        if (option->state & (State_Open | State_Children | State_Item | State_Sibling))
            painter->fillRect(QRect(QPoint(mx, r.top()), QPoint(mx, my - 1)), dots);
        // Painted after the dotted lines so that the filled box hides the part beneath it.
        if (option->state & State_Children) {
            const int cx = (r.left() + r.right()) / 2;
            const int cy = (r.top() + r.bottom()) / 2;
            const int a = static_cast<int>(3 * m_scale);
            painter->setPen(soft);
            painter->setBrush(pal.brush(QPalette::Base));
            // In a 20-pixel cell at scale 1, cx is 9 and a is 3, so the outline runs from 6 to 14.
            // Its middle is cx + 1 = 10, the same column as mx, and that is why the signs below
            // are drawn around cx + 1.
            painter->drawRect(QRect(QPoint(cx - a, cy - a), QPoint(cx + a + 1, cy + a + 1)));
            const int e = (a + 1) / 2;
            painter->drawLine(cx + 1 - e, cy + 1, cx + 1 + e, cy + 1);
            // The second stroke turns the minus of an open branch into the plus of a closed one.
            if (!(option->state & State_Open)) painter->drawLine(cx + 1, cy + 1 - e, cx + 1, cy + 1 + e);
        }
        return;
    }
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        QPixmap pixmap;
        // The picture is drawn unscaled at the top left of r; if it cannot be found, nothing is
        // drawn. Item-view check marks share the check box pictures.
        if (findPixmap(Drawing::indicatorSkin(option->state, element == PE_IndicatorRadioButton), pixmap))
            painter->drawPixmap(r.topLeft(), pixmap);
        return;
    }
    case PE_IndicatorHeaderArrow: {
        PainterStateGuard guard(painter, true);
        // The arrow itself is the common one; only the smoothing is added.
        painter->setRenderHint(QPainter::Antialiasing, true);
        QCommonStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    case PE_IndicatorMenuCheckMark: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item) {
            QCommonStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!item->checked) return;
        const bool inCombo = widget && qobject_cast<const QComboBox*>(widget);
        // An exclusive item, or any checked item drawn for a combo box, gets a round dot instead
        // of a check mark.
        if (inCombo || item->checkType == QStyleOptionMenuItem::Exclusive) {
            PainterStateGuard guard(painter, true);
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->setPen(Qt::NoPen);
            painter->setBrush(pal.color((option->state & State_MouseOver) ? QPalette::HighlightedText
                                                                          : QPalette::ButtonText));
            const int radius = static_cast<int>(2 * m_scale);
            painter->drawEllipse(QPoint((r.left() + r.right()) / 2 + 1, (r.top() + r.bottom()) / 2 + 1), radius,
                                 radius);
            return;
        }
        PainterStateGuard guard(painter);
        const int m = std::min(r.width(), static_cast<int>(7 * m_scale));
        int x = r.left() + (r.width() - m) / 2 + 1;
        int y = static_cast<int>(r.top() + (r.height() - m) / 2 + 3 * m_scale);
        const int length = static_cast<int>(2 * m_scale);
        painter->setPen(pal.color((option->state & State_On) ? QPalette::HighlightedText : QPalette::Text));
        QVector<QLine> lines;
        int i = 0;
        // The mark is built from vertical strokes, stepping down to the right and then up. At
        // scale 1 in a 16-pixel square at 0, m is 7 and the first three strokes start at (5,7),
        // (6,8) and (7,9).
        for (; i < m / 2; ++i, ++x, ++y) lines << QLine(x, y, x, y + length - 1);
        // The loop has already stepped one row below the last stroke, and the rising arm must
        // start one row above it. In the example y goes from 10 to 8, and the arm runs through
        // (8,8), (9,7), (10,6) and (11,5).
        y -= 2;
        for (; i < m; ++i, ++x, --y) lines << QLine(x, y, x, y + length - 1);
        // Below scale 0.5 the length truncates to 0 and the end points would lie above the start
        // points, so nothing is drawn.
        if (length > 0) painter->drawLines(lines);
        return;
    }
    case PE_IndicatorToolBarHandle: {
        QPixmap pixmap(r.size());
        pixmap.fill(Qt::transparent);
        QColor corner = base.corner;
        // Carried into the picture's colour table, which lets the background painted below show
        // through the handle.
        corner.setAlpha(170);
        const QImage image = recolouredHandle("skin/toolbar-handle.png", corner, pal);
        {
            QPainter p(&pixmap);
            // The widget's own background role is used, so the handle blends into a bar that is
            // not window-coloured.
            p.fillRect(pixmap.rect(), pal.brush(widget ? widget->backgroundRole() : QPalette::Window));
            // The sizes are checked because they are divisors below.
            if (!image.isNull() && image.width() > 0 && image.height() > 0) {
                const int o = 3;
                if (option->state & State_Horizontal) {
                    // Only whole copies are drawn, and the space left over is split between both
                    // ends. A height of 50 with a 12-pixel picture gives n = 4 and a start at (50
                    // - 48) / 2 = 1.
                    const int n = r.height() / image.height();
                    for (int i = 0; i < n; ++i)
                        p.drawImage(o, (r.height() - n * image.height()) / 2 + i * image.height(), image);
                } else {
                    const int n = r.width() / image.width();
                    for (int i = 0; i < n; ++i)
                        p.drawImage((r.width() - n * image.width()) / 2 + i * image.width(), o, image);
                }
            }
        }
        painter->drawPixmap(r.topLeft(), pixmap);
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        PainterStateGuard guard(painter);
        const QColor baseColour = pal.color(QPalette::Base);
        // State_Horizontal describes the tool bar, so the separator's lines are vertical here: one
        // at each side edge of r, kept slightly short of its top and bottom.
        if (option->state & State_Horizontal) {
            painter->setPen(base.corner);
            painter->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            painter->setPen(baseColour);
            painter->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            painter->setPen(base.corner);
            painter->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            painter->setPen(baseColour);
            painter->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }
    case PE_IndicatorItemViewItemDrop: {
        // An empty rectangle means there is no drop position to show. One with no height marks a
        // gap between rows, one with no width a gap between columns, and a full one outlines the
        // item itself. The painter's current pen is used for all three.
        if (r.width() == 0 && r.height() == 0) return;
        if (r.height() == 0)
            painter->drawLine(r.topLeft(), QPoint(r.right(), r.top()));
        else if (r.width() == 0)
            painter->drawLine(r.topLeft(), QPoint(r.left(), r.bottom()));
        else if (r.isValid())
            painter->drawRect(QRect(r.topLeft(), QPoint(r.right() - 1, r.bottom() - 1)));
        return;
    }
    case PE_PanelItemViewRow: {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        if (!item || item->version < 4) return;
        // Disabled takes precedence over the window being active or not.
        const QPalette::ColorGroup group = !(option->state & State_Enabled) ? QPalette::Disabled
                                           : (option->state & State_Active)  ? QPalette::Active
                                                                             : QPalette::Inactive;
        const bool selected = option->state & State_Selected;
        // The selection is painted across the row only if the style hint asks for it. Otherwise a
        // selected row still gets its alternate background here.
        if (selected && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, option, widget))
            painter->fillRect(r, pal.brush(group, QPalette::Highlight));
        else if (item->features & QStyleOptionViewItem::Alternate)
            painter->fillRect(r, pal.brush(group, QPalette::AlternateBase));
        return;
    }
    case PE_PanelStatusBar: {
        PainterStateGuard guard(painter);
        // The application palette is used instead of the option's, so a palette set on the status
        // bar itself has no effect on its panel.
        const QPalette app = QApplication::palette();
        painter->fillRect(r, app.brush(QPalette::Window));
        painter->setPen(app.color(QPalette::Midlight));
        painter->drawLine(r.topLeft(), r.topRight());
        return;
    }
    case PE_NewsItemBackground: {
        const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
        if (!frame || frame->version < 3) return;
        PainterStateGuard guard(painter);
        // Styles without a colour of their own for it show the item on the
        // window colour, which its texts are drawn for (the list under the
        // items wears the base colour).
        const QColor c =
            styleRole(this, NotificationsNewsItemBackgroundColor, QApplication::palette().color(QPalette::Window));
        painter->setPen(c);
        painter->setBrush(c);
        painter->drawRect(r);
        return;
    }
    default: break;
    }
    // Reached only from the default label, for elements this style does not draw itself.
    QCommonStyle::drawPrimitive(element, option, painter, widget);
}

} // namespace Style
} // namespace Zelvo
