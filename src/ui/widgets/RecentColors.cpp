/*
 * Builds a row of colour swatches and keeps them as a most-recent-first list that can be stored
 * and reloaded. The first m_count entries of m_swatches are in use; PushColor moves or inserts a
 * colour at the front, and the settings methods write and read that same range. A swatch's
 * colorSelected signal is passed on as ColorSelected without reordering the list here. An event
 * filter on the inner frame refits its maximum size to the swatches whenever it is resized.
 */
#include "ui/widgets/RecentColors.h"

#include "app/Settings.h"
#include "app/UserNotice.h"
#include "ui/style/Palette.h"
#include "ui/style/StyleIcons.h"
#include "ui/widgets/ColorWidget.h"

#include <QEvent>
#include <QHBoxLayout>

#include <algorithm>

namespace Zelvo {
namespace GUI {

using DataStorage::ColorExchange;

namespace {
const char* const kRecentGroup = "Gradient/RecentColors";
constexpr int kSwatchSide = 15;
// The style's colour "ColorComponent1".
constexpr int kSwatchFrameRole = 11;
} // namespace

// At least two swatches are made because sizeFrame measures the second one.
RecentColors::RecentColors(QWidget* parent, int swatchCount) : QWidget(parent) {
    createSwatches(std::max(2, swatchCount));
}

void RecentColors::createSwatches(int n) {
    setCursor(Style::loadCursor(QStringLiteral("EyeDrop_32x32.png"), 2, 15, -1));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_frame = new QWidget(this);
    outer->addWidget(m_frame);
    // Fits the default strip: nine swatches of 15 pixels, each with a 1-pixel gap, plus a closing
    // pixel make 9 * 16 + 1 = 145, and 15 + 2 gives 17. sizeFrame works out the limits for other
    // counts.
    m_frame->setMaximumSize(145, 17);
    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(1, 1, 1, 1);
    row->setSpacing(1);
    QPalette grid = m_frame->palette();
    // The black background shows through the 1-pixel margins and gaps and forms the grid lines.
    grid.setBrush(QPalette::All, QPalette::Window, Qt::black);
    m_frame->setPalette(grid);
    m_frame->setAutoFillBackground(true);

    FrameStyle frame;
    frame.color = Style::extendedColor(kSwatchFrameRole, QColor());
    frame.width = 0;
    frame.radius = 0;
    frame.bevel = false;
    frame.inset = false;
    for (int i = 1; i <= n; ++i) {
        auto* swatch = new ColorWidget(this);
        QPalette pal = swatch->palette();
        pal.setBrush(QPalette::All, QPalette::Window, QColor(180, 180, 180));
        swatch->setPalette(pal);
        swatch->setAutoFillBackground(true);
        swatch->setFrameStyle(frame);
        // Counts from 1, while positions in m_swatches count from 0.
        swatch->index = i;
        swatch->clickMode = ColorWidget::SelectOnly;
        swatch->setFixedSize(kSwatchSide, kSwatchSide);
        // The layout makes the swatch a child of m_frame, so Qt deletes it; m_swatches only refers
        // to it.
        row->addWidget(swatch);
        connect(swatch, &ColorWidget::colorSelected, this, &RecentColors::ColorSelected);
        m_swatches.push_back(swatch);
    }
    // Installed last, since a resize leads to sizeFrame, which needs the swatches to be in place.
    m_frame->installEventFilter(this);
}

void RecentColors::sizeFrame() {
    const ColorWidget* second = m_swatches[1];
    m_frame->setMaximumHeight(second->height() + 2);
    m_frame->setMaximumWidth((second->width() + 1) * int(m_swatches.size()) + 1);
    m_frame->layout()->setContentsMargins(1, 1, 1, 1);
    m_frame->layout()->setSpacing(1);
}

bool RecentColors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_frame && event->type() == QEvent::Resize) {
        sizeFrame();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// With A, B, C in use, pushing C finds it at k = 2 and gives C, A, B with the count unchanged;
// pushing D gives k = 3 and D, A, B, C with a count of 4. In a full strip k is the last swatch,
// whose colour is lost.
void RecentColors::PushColor(ColorExchange color) {
    const int n = int(m_swatches.size());
    if (m_count > 0 && m_swatches[0]->isFilled() && m_swatches[0]->color().isEqual(color, false))
        return;
    int k = 0;
    if (m_count > 0) {
        k = std::min(n - 1, m_count);
        for (int j = 0; j < m_count; ++j) {
            const ColorWidget* s = m_swatches[std::size_t(j)];
            // An empty swatch among those in use ends the search as well: the shift fills that
            // gap, and the colours behind it stay where they are.
            if (!s->isFilled() || s->color().isEqual(color, false)) {
                k = j;
                break;
            }
        }
    }
    // Runs from the back so that each colour is copied on before its swatch is overwritten.
    for (int j = k; j >= 1; --j) {
        const ColorWidget* from = m_swatches[std::size_t(j - 1)];
        ColorWidget* to = m_swatches[std::size_t(j)];
        if (from->isFilled())
            to->setColor(from->color());
    }
    m_swatches[0]->setColor(color);
    // The count grows only when an unused swatch was taken, not when a colour moved up or replaced
    // the oldest.
    if (k == m_count)
        m_count = std::min(m_count + 1, n);
}

void RecentColors::saveSettings(const SettingsGroupRW& group) const {
    SettingsGroupRW recent(group.settings(), QString::fromLatin1(kRecentGroup));
    // The stored colours beyond the swatches were not read: their points
    // stay as they are, and the count keeps reaching them.
    recent.setValue(QStringLiteral("Count"), std::max(m_count, m_storedCount));
    for (int i = 0; i < m_count; ++i) {
        SettingsGroupRW point(recent, QStringLiteral("Point_%1").arg(i));
        const ColorWidget* s = m_swatches[std::size_t(i)];
        // An empty swatch writes just this flag; loadSettings checks it first and then doesn't
        // read a colour.
        point.setValue(QStringLiteral("Empty"), !s->isFilled());
        if (s->isFilled())
            ColorExchange::save(point, "Color", s->color());
    }
}

void RecentColors::loadSettings(const SettingsGroupRO& group) {
    const SettingsGroupRO recent(group.settings(), QString::fromLatin1(kRecentGroup));
    const int stored = recent.value(QStringLiteral("Count"), 0).toInt();
    // A negative stored count is treated as 0, both here and in m_storedCount.
    m_count = std::clamp(stored, 0, int(m_swatches.size()));
    m_storedCount = std::max(stored, 0);
    if (stored > m_count)
        userNotice(QStringLiteral("%1 recent colours in the settings, more than the %2 shown: the "
                                     "first %2 are read, the others stay as they are")
                          .arg(stored)
                          .arg(m_count));
    for (int i = 0; i < m_count; ++i) {
        const SettingsGroupRO point(recent, QStringLiteral("Point_%1").arg(i));
        ColorWidget* s = m_swatches[std::size_t(i)];
        // A point without the flag counts as filled.
        if (!point.value(QStringLiteral("Empty"), false).toBool())
            s->setColor(ColorExchange::load(point, "Color", ColorExchange(ColorExchange::ModelRGB)));
        else
            s->dropColor();
    }
}

} // namespace GUI
} // namespace Zelvo
