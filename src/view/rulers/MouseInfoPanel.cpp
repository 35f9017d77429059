#include "view/rulers/MouseInfoPanel.h"

#include "app/Units.h"
#include "ui/style/Style.h"
#include "ui/style/StyleOptions.h"
#include "view/opengl/GPUWidget.h"
#include "view/viewport/FastViewport.h"
#include "view/rulers/RulersAndGuides.h"
#include "view/tools/ToolHost.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace Zelvo {
namespace DataView {

namespace {

// The screen's available area keeps this far from the panel (inclusive corners).
constexpr int kInsideTopLeft = 2;
constexpr int kInsideBottomRight = 1;
// A panel above the pointer ends this far below it.
constexpr int kBelowPointer = 5;

// The screen that shows g, among the screens of the desktop the widget is on
// (separate X screens all start at (0, 0)); the widget's own screen, else
// the primary one, when none does.
QScreen* screenFor(const QWidget* widget, const QPoint& g) {
    const QWindow* handle = widget ? widget->window()->windowHandle() : nullptr;
    QScreen* own = handle ? handle->screen() : nullptr;
    if (own) {
        if (QScreen* sibling = own->virtualSiblingAt(g))
            return sibling;
        return own;
    }
    if (QScreen* at = QGuiApplication::screenAt(g))
        return at;
    return QGuiApplication::primaryScreen();
}

} // namespace

MouseInfoPanel::MouseInfoPanel(RulersAndGuides* holder, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_holder(holder) {
    if (Style::isModern()) {
        setAttribute(Qt::WA_TranslucentBackground, true);
        setAutoFillBackground(false);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 3, 7, 7);
    layout->setSpacing(2);
    setFocusProxy(parent);
}

MouseInfoPanel::~MouseInfoPanel() = default;

void MouseInfoPanel::SetContent(QWidget* widget) {
    QLayout* box = layout();
    if (QLayoutItem* item = box->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    if (!widget) {
        hide();
        return;
    }
    widget->setFocusProxy(parentWidget());
    box->addWidget(widget);
}

QWidget* MouseInfoPanel::GetContent() const {
    QLayoutItem* item = layout()->itemAt(0);
    return item ? item->widget() : nullptr;
}

QLabel* MouseInfoPanel::GetLabel() {
    if (auto* label = qobject_cast<QLabel*>(GetContent()))
        return label;
    auto* label = new QLabel;
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetContent(label);
    return label;
}

void MouseInfoPanel::MoveNear(QPoint pos, int offset) {
    move(PositionFor(pos, offset));
    if (!isVisible()) {
        show();
        raise();
    }
}

void MouseInfoPanel::MoveNear(const GPU::FastViewport& viewport, QPoint pos, int offset) {
    const IRect& r = viewport.GetViewportRect();
    MoveNear(pos + QPoint(r.left, r.top), offset);
}

QPoint MouseInfoPanel::PositionFor(QPoint pos, int offset) const {
    // Pixels of the GPU widget when the panel stands in its holder's window.
    ToolHost* window = m_holder ? m_holder->GetWindow() : nullptr;
    if (window && (!parentWidget() || window->GetHostWidget() != parentWidget()))
        window = nullptr;
    QWidget* gpu = window ? static_cast<QWidget*>(window->GetGPUWidget()) : nullptr;
    const QPoint g = gpu ? gpu->mapToGlobal(pos) : (parentWidget() ? parentWidget()->mapToGlobal(pos) : pos);

    QScreen* screen = screenFor(gpu ? gpu : parentWidget(), g);
    const QRect a = screen ? screen->availableGeometry() : QRect(g, QSize(1, 1));
    const int left = a.left() + kInsideTopLeft;
    const int top = a.top() + kInsideTopLeft;
    const int right = a.right() - kInsideBottomRight;
    const int bottom = a.bottom() - kInsideBottomRight;

    // The layout gives the panel its minimum size (the content and the
    // margins); before the panel was first shown, or after the label's text
    // changed, that is not done yet.
    if (QLayout* box = layout())
        box->activate();
    const QWidget* content = GetContent();
    QSize hint = content ? content->sizeHint() : sizeHint();
    hint = hint.expandedTo(minimumSize()).boundedTo(maximumSize());
    const int w = hint.width();
    const int h = hint.height();

    const int x = g.x() + std::abs(offset);
    const int y = offset >= 0 ? g.y() + offset : g.y() + kBelowPointer - h;
    int dx = 0;
    if (x < left)
        dx = left - x;
    else if (x + w > right)
        dx = right - (x + w);
    int dy = 0;
    if (y < top)
        dy = top - y;
    else if (y + h > bottom)
        dy = bottom - (y + h);
    // A panel pushed left would cover the pointer: below it, when there is room.
    const int extra = offset < 0 && dx < 0 && y + 2 * h <= bottom ? h : 0;
    return QPoint(x + dx, y + dy + extra);
}

void MouseInfoPanel::HideIfVisible() {
    if (isVisible())
        hide();
}

int MouseInfoPanel::GetUnits() const {
    RulerColors colors;
    m_holder->GetColors(colors);
    return colors.unit;
}

DPoint MouseInfoPanel::GetResolution() const { return m_holder->GetResolution(); }

const MeasureUnit& MouseInfoPanel::Unit() const {
    const MeasureUnit* unit = MeasureUnit::unit(GetUnits());
    return unit ? *unit : *MeasureUnit::unit(MeasureUnit::Pixels);
}

DPoint MouseInfoPanel::InUnits(const DPoint& image, const ISize& imageSize) const {
    const MeasureUnit* pixels = MeasureUnit::unit(MeasureUnit::Pixels);
    const MeasureUnit* unit = &Unit();
    if (unit == pixels)
        return image;
    const DPoint resolution = GetResolution();
    return DPoint(MeasureUnit::convert(pixels, unit, imageSize.width(), image.x(), resolution.x()),
                  MeasureUnit::convert(pixels, unit, imageSize.height(), image.y(), resolution.y()));
}

void MouseInfoPanel::paintEvent(QPaintEvent* event) {
    QStyleOptionFrame option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawControl(Style::toQt(Style::CE_PopupPanel), &option, &painter, this);
    painter.end();
    QWidget::paintEvent(event);
}

} // namespace DataView
} // namespace Zelvo
