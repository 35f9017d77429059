/*
 * Keeps an ascending list of colour indices, shows it as a centred row of markers and lets colours
 * be dragged between baskets. Painting, hit testing and dragging share the geometry of markerPos()
 * and markerSize(), so a marker is hit where it is drawn. A press on a marker removes its colour
 * before the drag runs and restores it if no move results, while the receiving side checks the
 * colour with acceptableIndex() and inserts it. A click or drop never changes the selection
 * directly: selectMe() asks for it, and select() or unSelect() sets it.
 */
#include "ui/widgets/ColorBasket.h"

#include "ui/style/Palette.h"
#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The widget pictures are built into the resources library; Q_INIT_RESOURCE
// must be used outside any namespace.
static void initWidgetBundle() {
    Q_INIT_RESOURCE(zelvowidgets);
}

namespace Zelvo {
namespace GUI {

namespace {

Q_LOGGING_CATEGORY(lcBasket, "zelvo.gui.basket")

constexpr QRgb kItemColors[ColorBasket::kColors] = {0xFFFF0000u, 0xFFFFFF00u, 0xFF00FF00u, 0xFF00FFFFu,
                                                    0xFF0000FFu, 0xFFFF00FFu, 0xFF808080u};

// A scale of 0 means none is set, and the automatic one is used.
double basketScale() {
    const double s = Style::uiScale();
    return s != 0 ? s : Style::autoUIScale();
}

int roundedScaled(double v, double s) { return int(std::round(v * s)); }

} // namespace

const char* const ColorBasket::kMimeType = "application/colorbasket-item";

ColorBasket::ColorBasket(QWidget* parent) : QWidget(parent) {
    // The static makes the first basket register the pictures once for the whole process. It must
    // happen before loadImages(), which reads them.
    static const bool registered = (initWidgetBundle(), true);
    (void)registered;
    setAcceptDrops(true);
    loadImages();
}

void ColorBasket::loadImages() {
    // Remembers the raw scale, not basketScale(), because paintEvent() compares it with the same
    // raw value to decide on a reload.
    m_imageScale = Style::uiScale();
    if (!Style::loadPixmapForScale(m_emptyImage, QStringLiteral(":/baskets/basket7.svg")) ||
        !Style::loadPixmapForScale(m_disabledImage, QStringLiteral(":/baskets/basketDisable.svg")))
        qCWarning(lcBasket) << "the basket's marker pictures are missing";
    for (int i = 0; i < kColors; ++i)
        if (!Style::loadPixmapForScale(m_colorImage[i], QStringLiteral(":/baskets/basket%1.svg").arg(i)))
            qCWarning(lcBasket) << "the basket's picture of colour" << i << "is missing";
}

int ColorBasket::item(int position) const {
    return position >= 0 && position < m_count ? m_items[position] : -1;
}

int ColorBasket::indexOf(int index) const {
    for (int k = 0; k < m_count; ++k)
        if (m_items[k] == index)
            return k;
    return -1;
}

QRgb ColorBasket::itemColor(int index) {
    // An index out of range gives 0, which is fully transparent.
    return index >= 0 && index < kColors ? kItemColors[index] : 0;
}

// Needs a free slot, so callers check for room first. Putting 3 into {1, 4} finds slot 1, shifts
// the 4 to slot 2 and gives {1, 3, 4}. The ranges overlap to the right, hence the backward copy.
void ColorBasket::insertSorted(int index) {
    const int at = int(std::lower_bound(m_items, m_items + m_count, index) - m_items);
    std::copy_backward(m_items + at, m_items + m_count, m_items + m_count + 1);
    m_items[at] = index;
    ++m_count;
}

void ColorBasket::addItem(int index) {
    if (index < 0 || index >= kColors || m_count >= kColors) {
        qCWarning(lcBasket) << "a basket holding" << m_count << "colours refused colour" << index;
        return;
    }
    insertSorted(index);
    update();
    emit changed();
}

void ColorBasket::setMarkerCount(int n) {
    // Only the number of places changes; the colours held are left as they are.
    m_markerCount = std::clamp(n, 0, int(kColors));
    update();
}

int ColorBasket::markerSize() const { return roundedScaled(32, basketScale()); }

QPoint ColorBasket::markerPos(int k) const {
    const double s = basketScale();
    const int d = roundedScaled(32, s);
    const int gap = roundedScaled(3, s);
    const int step = d + gap;
    // One gap is added because n markers have only n - 1 gaps between them. At scale 1 a width of
    // 250 with 7 markers gives (250 + 3 - 245) / 2 = 4, so the row starts at 4 and leaves 4 pixels
    // on the right.
    return QPoint((width() + gap - m_markerCount * step) / 2 + k * step, (height() - d) / 2);
}

int ColorBasket::itemAt(const QPoint& p) const {
    const int d = markerSize();
    const int r = d / 2;
    // A marker under two pixels wide has no radius to divide by.
    if (r <= 0)
        return -1;
    // Only places holding a colour can be hit, and only within the circle inscribed in the square.
    for (int k = 0; k < m_count; ++k) {
        const QPoint tl = markerPos(k);
        const int cx = (2 * tl.x() + d - 1) / 2;
        const int cy = (2 * tl.y() + d - 1) / 2;
        const double dx = double(p.x() - cx) / r;
        const double dy = double(p.y() - cy) / r;
        if (dx * dx + dy * dy <= 1.0)
            return k;
    }
    return -1;
}

void ColorBasket::select() { setSelected(true); }
void ColorBasket::unSelect() { setSelected(false); }

void ColorBasket::setSelected(bool selected) {
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ColorBasket::fill() {
    if (m_count == kColors)
        return;
    for (int i = 0; i < kColors; ++i) m_items[i] = i;
    m_count = kColors;
    update();
    emit changed();
}

void ColorBasket::clear() {
    if (m_count == 0)
        return;
    m_count = 0;
    // An emptied basket also loses its selection, while one that was already empty returns above
    // without a signal.
    m_selected = false;
    update();
    emit changed();
}

void ColorBasket::paintEvent(QPaintEvent*) {
    const QColor outer = Style::extendedColor(Style::ColorBasketDark, QColor(153, 153, 153));
    const QColor inner = Style::extendedColor(Style::ColorBasketLight, Qt::white);
    const QColor selectedFill = Style::extendedColor(Style::ColorBasketSelected, Qt::white);
    const QColor normalFill = Style::extendedColor(Style::ColorBasketNormal, Qt::transparent);

    QPainter painter(this);
    painter.setBrush(m_selected && isEnabled() ? selectedFill : normalFill);
    const QRect frame(QPoint(0, 0), QPoint(width() - 2, height() - 2));
    painter.setPen(outer);
    painter.drawRect(frame);
    painter.setPen(inner);
    painter.drawRect(frame.adjusted(1, 1, -1, -1));

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A change of scale is noticed at the next repaint, before the pictures are used.
    if (Style::uiScale() != m_imageScale)
        loadImages();
    const int d = markerSize();
    for (int k = 0; k < m_markerCount; ++k) {
        const QRect square(markerPos(k), QSize(d, d));
        // When disabled, every held colour shows the same picture, so the colours cannot be told
        // apart.
        const QPixmap& image =
            k < m_count ? (isEnabled() ? m_colorImage[m_items[k]] : m_disabledImage) : m_emptyImage;
        painter.drawPixmap(square, image);
    }
}

void ColorBasket::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at(int(std::round(event->localPos().x())), int(std::round(event->localPos().y())));
    const int k = itemAt(at);
    if (k < 0) {
        // A press beside the markers asks for the selection, but an empty basket never asks.
        if (!m_selected && m_count > 0)
            emit selectMe(this);
        event->accept();
        return;
    }
    const int c = m_items[k];
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeType), QByteArray(1, char(c)));
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const int d = markerSize();
    const QPixmap picture = m_colorImage[c].scaled(d, d, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width() / 2, picture.height() / 2));

    // The colour leaves before the drag starts so that this basket can take it back:
    // acceptableIndex() refuses a colour already held.
    std::copy(m_items + k + 1, m_items + m_count, m_items + k);
    --m_count;
    update();
    emit changed();
    // exec() returns after the drop. If the colour was dropped back here, dropEvent() has already
    // inserted it, so it is restored only when no move took place.
    if (drag->exec(Qt::MoveAction) != Qt::MoveAction) {
        insertSorted(c);
        update();
        emit changed();
    }
    event->accept();
}

int ColorBasket::acceptableIndex(const QMimeData* data) const {
    // The limit is the number of places shown, not the number of colours that exist.
    if (!data || !data->hasFormat(QString::fromLatin1(kMimeType)) || m_count >= m_markerCount)
        return -1;
    const QByteArray payload = data->data(QString::fromLatin1(kMimeType));
    // An empty payload counts as colour 0. Bytes from 128 up become negative and are refused
    // below.
    const int c = payload.isEmpty() ? 0 : int(static_cast<signed char>(payload.at(0)));
    if (c < 0 || c >= kColors || indexOf(c) >= 0)
        return -1;
    return c;
}

void ColorBasket::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptableIndex(event->mimeData()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ColorBasket::dropEvent(QDropEvent* event) {
    const int c = acceptableIndex(event->mimeData());
    if (c < 0) {
        if (event->mimeData() && event->mimeData()->hasFormat(QString::fromLatin1(kMimeType)))
            qCWarning(lcBasket) << "a basket holding" << m_count << "of" << m_markerCount
                                << "colours refused a dropped colour";
        event->ignore();
        return;
    }
    insertSorted(c);
    update();
    emit changed();
    event->acceptProposedAction();
    // A colour returning to its own basket reports changed(), but neither dragndrop() nor a
    // request for the selection.
    const bool fromItself = event->source() == this;
    if (!fromItself)
        emit dragndrop(c);
    if (!m_selected && !fromItself)
        emit selectMe(this);
}

} // namespace GUI
} // namespace Zelvo
