/*
 * Lays panels along one axis, holding palettes at the two ends while the panels between them
 * scroll when the line is too short. recompute() measures the visible items into records and
 * cached sizes; setGeometry() works on a copy of the records, shares out spare or lacking room,
 * places and masks the panels, and leaves the handle strips and pad rectangles for mouse handling
 * and painting. invalidate() drops these results, but is ignored during a pass. A split drag sets
 * a panel's size directly, and the next measuring reads it back as the hint of any panel that is
 * not a palette.
 */
#include "ui/widgets/LineDockLayout.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/StyleOptions.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/FloatingDock.h"
#include "ui/widgets/ToolPalette.h"

#include <QCursor>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

namespace Zelvo {
namespace GUI {

namespace {

constexpr int kMaxSize = QWIDGETSIZE_MAX;
constexpr int kScrollStep = 20;
constexpr int kSplitThreshold = 4;  // pixels a handle must move before the panel follows

// Sums are made in long long and cut to Qt's largest widget size, since several unlimited panels
// add up to far more than a widget may have.
int capped(long long v) { return int(std::min<long long>(v, kMaxSize)); }

// Main (along the line) and cross extents.
int mainOf(const QSize& s, bool h) { return h ? s.width() : s.height(); }
int crossOf(const QSize& s, bool h) { return h ? s.height() : s.width(); }
QSize sizeOf(int main, int cross, bool h) { return h ? QSize(main, cross) : QSize(cross, main); }
int mainStart(const QRect& r, bool h) { return h ? r.left() : r.top(); }
int mainEnd(const QRect& r, bool h) { return h ? r.right() : r.bottom(); }
int crossStart(const QRect& r, bool h) { return h ? r.top() : r.left(); }
int crossEnd(const QRect& r, bool h) { return h ? r.bottom() : r.right(); }
int mainOf(const QPoint& p, bool h) { return h ? p.x() : p.y(); }
// The rectangle from main position a to b (inclusive) and cross c0 to c1.
QRect span(int a, int b, int c0, int c1, bool h) {
    return h ? QRect(QPoint(a, c0), QPoint(b, c1)) : QRect(QPoint(c0, a), QPoint(c1, b));
}

bool isPalette(const QWidget* w) { return qobject_cast<const ToolPalette*>(w) != nullptr; }

Style::LineDockMetricOption metricOption(int area) {
    return Style::LineDockMetricOption(isHorizontalArea(area) ? Style::LineDockMetricOption::kHorizontal
                                                              : Style::LineDockMetricOption::kVertical);
}

} // namespace

// ---------------------------------------------------------------- item and bar

QSize LineDockLayoutItem::sizeHint() const {
    // The guard turns null when the widget is destroyed elsewhere, so it is asked before the base
    // class, which would use its own plain pointer.
    QWidget* w = m_guard.data();
    if (!w)
        return QSize(0, 0);
    if (isPalette(w))
        return QWidgetItem::sizeHint();
    // The current size is the hint, which is how a size set by a split drag or by the last pass
    // survives the next measuring.
    return w->size();
}

bool LineDockLayoutItem::isEmpty() const { return !m_guard || QWidgetItem::isEmpty(); }

void LineDockScrollBar::showEvent(QShowEvent* event) {
    QScrollBar::showEvent(event);
    emit showing();
}

// ---------------------------------------------------------------- layout

LineDockLayout::LineDockLayout(int area, QWidget* dock)
    : QLayout(dock), m_area(area), m_sideData(std::make_shared<DockSideData>()) {
    // With this constraint Qt applies maximumSize() to the dock itself, so that result limits how
    // far the dock can be stretched.
    setSizeConstraint(QLayout::SetMaximumSize);
    m_scrollBar = new LineDockScrollBar(isHorizontal() ? Qt::Horizontal : Qt::Vertical, dock);
    m_scrollBar->hide();
    m_scrollBar->setSingleStep(kScrollStep);
    updateStyleMetrics();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &LineDockLayout::onValueChanged);
    connect(m_scrollBar, &LineDockScrollBar::showing, this, &LineDockLayout::onShowScrollBar);
    // Queued, so that the scroll runs from the event loop and not inside insertWidget(), before
    // the new panel has a place.
    connect(this, &LineDockLayout::scrollToWidget, this, &LineDockLayout::onScrollToWidget, Qt::QueuedConnection);
}

LineDockLayout::~LineDockLayout() {
    std::vector<QLayoutItem*> items;
    // The list is emptied before the deletes, so a call back into the layout finds no dead items.
    // The widgets are children of the dock and are not deleted here.
    items.swap(m_items);
    for (QLayoutItem* item : items)
        delete item;
}

void LineDockLayout::updateStyleMetrics() {
    QStyle* s = dock()->style();
    setSpacing(s->pixelMetric(QStyle::PM_SplitterWidth, nullptr, dock()));
    const Style::LineDockMetricOption o = metricOption(m_area);
    setContentsMargins(s->pixelMetric(Style::toQt(Style::PM_LineDockMarginLeft), &o, dock()),
                       s->pixelMetric(Style::toQt(Style::PM_LineDockMarginTop), &o, dock()),
                       s->pixelMetric(Style::toQt(Style::PM_LineDockMarginRight), &o, dock()),
                       s->pixelMetric(Style::toQt(Style::PM_LineDockMarginBottom), &o, dock()));
}

bool LineDockLayout::inFloatingDock() const { return qobject_cast<const FloatingDock*>(dock()) != nullptr; }

int LineDockLayout::splitterWidth() const {
    return dock()->style()->pixelMetric(QStyle::PM_SplitterWidth, nullptr, dock());
}

void LineDockLayout::invalidate() {
    // Showing the scroll bar or changing its value during a pass leads back here; clearing the
    // handles then would undo what the pass is building.
    if (m_inLayout)
        return;
    m_records.clear();
    m_handles.clear();
    m_leadPadRect = QRect();
    m_trailPadRect = QRect();
    m_dirty = true;
    QLayout::invalidate();
}

void LineDockLayout::addItem(QLayoutItem* item) {
    if (!item)
        return;
    if (QWidget* w = item->widget()) {
        w->setParent(dock());
        w->show();
    }
    m_items.push_back(item);
    invalidate();
}

QLayoutItem* LineDockLayout::itemAt(int index) const {
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    return m_items[std::size_t(index)];
}

int LineDockLayout::count() const { return int(m_items.size()); }

QLayoutItem* LineDockLayout::takeAt(int index) {
    if (index < 0 || index >= int(m_items.size()))
        return nullptr;
    QLayoutItem* item = m_items[std::size_t(index)];
    m_items.erase(m_items.begin() + index);
    // A panel that already went to another parent (or is being destroyed)
    // keeps where it is.
    QWidget* w = nullptr;
    if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(item))
        w = lineItem->guardedWidget();
    else
        w = item->widget();
    // The parent is cleared just for a panel that is still a child of this dock. The returned item
    // belongs to the caller.
    if (w && w->parentWidget() == dock())
        w->setParent(nullptr);
    // The dock is deleted from the event loop, so code that has just taken the last panel can
    // still finish its work with the dock.
    if (m_items.empty())
        QTimer::singleShot(0, dock(), &QObject::deleteLater);
    invalidate();
    return item;
}

void LineDockLayout::insertWidget(int index, QWidget* w, bool show, bool scrollTo) {
    if (!w)
        return;
    // One palette marks the whole line as a palette line, which turns off the side limits and the
    // room for the scroll bar in the size functions.
    if (isPalette(w))
        m_typeMask = kDockTypeToolPalette;
    w->setParent(dock());
    // In the line before it shows: showing a palette shows the dock, which
    // lays the line out at once.
    auto* item = new LineDockLayoutItem(w);
    // An index of -1 becomes the largest unsigned value and is cut to the item count, so it
    // appends, as does an index past the end.
    const std::size_t at = std::min<std::size_t>(static_cast<unsigned>(index), m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), item);
    invalidate();
    if (show)
        w->show();
    if (scrollTo)
        emit scrollToWidget(w);
}

int LineDockLayout::allowedAreas() const {
    int areas = kDockAreaAll;
    // The areas that every visible palette allows; other panels set no limit.
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            if (const auto* palette = qobject_cast<const ToolPalette*>(item->widget()))
                areas &= palette->allowedAreas();
    return areas;
}

void LineDockLayout::recompute() const {
    const bool h = isHorizontal();
    bool any = false;
    for (QLayoutItem* item : m_items)
        any = any || !item->isEmpty();
    // With nothing visible the dock hides itself and m_dirty stays true. The size functions test
    // the flag again after calling this to detect that case.
    if (!any) {
        if (!dock()->isHidden())
            dock()->setVisible(false);
        return;
    }
    const int s = splitterWidth();
    m_records.clear();
    long long minMain = 0, hintMain = 0, maxMain = 0;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items[i];
        if (item->isEmpty())
            continue;
        ItemRecord r;
        r.index = int(i);
        r.hint = item->sizeHint();
        r.max = item->maximumSize();
        r.min = item->minimumSize();
        const bool along = (item->expandingDirections() & (h ? Qt::Horizontal : Qt::Vertical)) != 0;
        // A panel may grow or shrink when its size policy expands along the line and its hint
        // leaves room towards the maximum or minimum.
        r.grow = along && mainOf(r.hint, h) < mainOf(r.max, h);
        r.shrink = along && mainOf(r.hint, h) > mainOf(r.min, h);
        r.pinned = isPalette(item->widget());
        minMain = capped(minMain + mainOf(r.min, h));
        hintMain = capped(hintMain + mainOf(r.hint, h));
        maxMain = capped(maxMain + mainOf(r.max, h));
        m_records.push_back(r);
    }
    for (std::size_t k = 0; k + 1 < m_records.size(); ++k) {
        const ItemRecord& r = m_records[k];
        // A panel at its maximum is followed by the plain spacing, any other by at least the
        // splitter width, so that a handle fits. Nothing is added after the last one.
        const int g = mainOf(r.hint, h) >= mainOf(r.max, h) ? spacing() : std::max(spacing(), s);
        minMain = capped(minMain + g);
        maxMain = capped(maxMain + g);
        hintMain = capped(hintMain + g);
    }
    // Only one panel stretches: the last flexible one of a column, the very
    // last one of a row.
    int keep = -1;
    if (h) {
        keep = int(m_records.size()) - 1;
    } else {
        for (int k = int(m_records.size()) - 1; k >= 0; --k)
            if (m_records[std::size_t(k)].grow || m_records[std::size_t(k)].shrink) {
                keep = k;
                break;
            }
    }
    for (int k = 0; k < int(m_records.size()); ++k)
        if (k != keep)
            m_records[std::size_t(k)].grow = m_records[std::size_t(k)].shrink = false;

    // The floating dock watches its first visible panel. The first panel can change with each
    // insertion or hiding, so the filter is set anew each time; Qt does not install the same
    // filter twice.
    if (inFloatingDock()) {
        QWidget* floating = dock();
        bool first = true;
        for (const ItemRecord& r : m_records) {
            QWidget* w = m_items[std::size_t(r.index)]->widget();
            if (first)
                w->installEventFilter(floating);
            else
                w->removeEventFilter(floating);
            first = false;
        }
    }
    // Palettes stay pinned at the two ends alone. In the order palette, panel, palette, panel,
    // palette, the middle palette lies between the first and last unpinned records and so scrolls
    // with the panels.
    int f = -1, l = -1;
    for (int k = 0; k < int(m_records.size()); ++k)
        if (!m_records[std::size_t(k)].pinned) {
            if (f < 0)
                f = k;
            l = k;
        }
    for (int k = f; f >= 0 && k < l; ++k)
        m_records[std::size_t(k)].pinned = false;

    int crossMin = 0, crossMax = kMaxSize;
    int crossHint = crossOf(geometry().size(), h);
    // Unless the user resized the dock, the earlier cross hint is kept, so adding a panel with a
    // wider hint does not widen the line. The limits below can still change it.
    if (m_userResized == 0 && m_hintCache.isValid()) {
        crossHint = crossOf(m_hintCache, h);
    } else {
        for (const ItemRecord& r : m_records)
            crossHint = std::max(crossHint, crossOf(r.hint, h));
    }
    for (const ItemRecord& r : m_records) {
        // The line is as wide as its widest minimum and no wider than its narrowest maximum, with
        // the minimum winning. Panels of 80 to 100 and 120 to 400 give 120 for both.
        crossMin = std::max(crossMin, crossOf(r.min, h));
        crossMax = std::min(std::max(crossMax, crossMin), crossOf(r.max, h));
    }
    m_minCache = sizeOf(capped(minMain), std::min(crossMin, kMaxSize), h);
    // The maximum is raised to the minimum where needed, because std::clamp below requires a lower
    // bound that does not exceed the upper one.
    m_maxCache = sizeOf(capped(std::max(minMain, maxMain)), std::min(std::max(crossMin, crossMax), kMaxSize), h);
    const int hintM = std::clamp(capped(hintMain), mainOf(m_minCache, h), mainOf(m_maxCache, h));
    const int hintC = std::clamp(std::min(crossHint, kMaxSize), crossOf(m_minCache, h), crossOf(m_maxCache, h));
    m_hintCache = sizeOf(hintM, hintC, h);
    m_dirty = false;
}

QSize LineDockLayout::scrollBarHint() const { return m_scrollBar->sizeHint(); }

bool LineDockLayout::scrollBarCounts() const { return !m_scrollBar->isHidden() && m_typeMask != kDockTypeToolPalette; }

QSize LineDockLayout::sizeHint() const {
    if (m_dirty)
        recompute();
    if (m_dirty)
        return QSize(0, 0);  // nothing to show: the dock is hidden
    const bool h = isHorizontal();
    const int t = scrollBarCounts() ? crossOf(scrollBarHint(), h) : 0;
    // The bar first uses up slack between minimum and hint. With a hint of 200, a minimum of 190
    // and a bar of 16 the result is 206; with a hint of 220 it stays 220.
    int cross = std::max(crossOf(m_hintCache, h), crossOf(m_minCache, h) + t);
    if (m_typeMask == kDockTypePanelGroup) {
        const double scale = Style::uiScale();
        // The side limits are stored unscaled, and zero means no limit. A minCross of 200 at a
        // scale of 1.5 asks for 300. The upper limit comes last and wins in the hint.
        if (m_sideData->minCross != 0)
            cross = std::max(cross, int(m_sideData->minCross * scale));
        if (m_sideData->maxCross != 0)
            cross = std::min(cross, int(m_sideData->maxCross * scale));
    }
    return sizeOf(mainOf(m_hintCache, h), cross, h);
}

QSize LineDockLayout::minimumSize() const {
    if (m_dirty)
        recompute();
    if (m_dirty)
        return QSize(0, 0);
    const bool h = isHorizontal();
    int main = mainOf(m_minCache, h);
    int cross = crossOf(m_minCache, h);
    if (scrollBarCounts()) {
        cross += crossOf(scrollBarHint(), h);
        // Length that scrolls need not fit into the dock: a minimum of 900 with an overflow of 300
        // becomes 600.
        main -= m_overflow;
    }
    if (m_typeMask == kDockTypePanelGroup && m_sideData->minCross != 0)
        cross = int(m_sideData->minCross * Style::uiScale());
    return sizeOf(main, cross, h);
}

QSize LineDockLayout::maximumSize() const {
    if (m_dirty)
        recompute();
    // With nothing to show, the limit stays open; a zero size here would be applied to the dock as
    // its maximum.
    if (m_dirty)
        return QSize(kMaxSize, kMaxSize);
    const bool h = isHorizontal();
    const int t = scrollBarCounts() ? crossOf(scrollBarHint(), h) : 0;
    int cross = std::min(std::max(crossOf(m_maxCache, h), crossOf(m_minCache, h) + t), kMaxSize);
    if (m_typeMask == kDockTypePanelGroup && m_sideData->maxCross != 0)
        cross = int(m_sideData->maxCross * Style::uiScale());
    return sizeOf(mainOf(m_maxCache, h), cross, h);
}

void LineDockLayout::setGeometry(const QRect& r) {
    if (!m_dirty && r == geometry())
        return;
    const bool h = isHorizontal();
    const QRect old = geometry();
    // Taken before this pass changes the bar or the stored rectangle. It is true for a change in
    // either dimension while the bar is hidden, and false when there is no valid earlier
    // rectangle. It decides below whether panels shrink before the line scrolls.
    const bool mainChanged = m_scrollBar->isHidden() && old.isValid() &&
                             (r.width() != old.width() || r.height() != old.height());
    if (m_dirty)
        recompute();
    // A copy, because the pass changes hints and flags that hold for this one layout.
    std::vector<ItemRecord> records = m_records;
    if (records.empty())
        return;
    m_inLayout = true;
    QLayout::setGeometry(r);
    const bool floating = inFloatingDock();
    const int s = splitterWidth();
    const int userResized = m_userResized;

    if (!m_dragging && (m_userResized & kResizedHeight)) {
        // The height the user added or removed goes to the panels one after another, starting at
        // the edge that was dragged. With 50 to add and a first panel that can grow by 30, that
        // panel takes 30 and the next one 20.
        int d = r.height() - m_hintCache.height();
        const int n = int(records.size());
        for (int j = 0; j < n && d != 0; ++j) {
            ItemRecord& rec = records[std::size_t(m_resizedFromTop ? j : n - 1 - j)];
            const int wanted = std::clamp(rec.hint.height() + d, rec.min.height(), rec.max.height());
            d -= wanted - rec.hint.height();
            rec.hint.setHeight(wanted);
        }
        // Done by hand, since invalidate() does nothing while m_inLayout is set. The changed hints
        // live in the local copy, so the caches have to be measured again from the new panel
        // sizes.
        m_records.clear();
        m_handles.clear();
        m_leadPadRect = QRect();
        m_trailPadRect = QRect();
        m_dirty = true;
    }

    const int gap = std::max(spacing(), s);
    const Style::LineDockMetricOption metric = metricOption(m_area);
    const int pad = dock()->style()->pixelMetric(Style::toQt(Style::PM_LineDockSpacing), &metric, dock());
    const int n = int(records.size());
    auto fixed = [h](const ItemRecord& rec) {
        return mainOf(rec.min, h) >= mainOf(rec.hint, h) && mainOf(rec.hint, h) >= mainOf(rec.max, h);
    };
    // The space after a record: none after the last, plain spacing after one whose size cannot
    // change, and otherwise the wider gap that holds a handle.
    auto gapAfter = [&](int k) { return k == n - 1 ? 0 : (fixed(records[std::size_t(k)]) ? spacing() : gap); };

    long long total = 0;
    for (int k = 0; k < n; ++k)
        total += mainOf(records[std::size_t(k)].hint, h) + gapAfter(k);
    if (records.front().pinned)
        total += pad;
    // One pad for a pinned head and one for a pinned tail; the count check keeps a single palette
    // from being given both.
    if (n > 1 && records.back().pinned)
        total += pad;
    const int rMain = mainOf(r.size(), h);
    // Positive when the line is too long, negative when room is left: 900 in a line of 700 gives
    // 200, and 600 gives -100.
    m_overflow = capped(total) - rMain;

    int room = 0;
    // A floating dock does not stretch or squeeze its panels; it is told at the end to adjust its
    // own size.
    if (!floating) {
        // A split drag changes the sizes as a new length of the line does:
        // the panels after the handle give up what the dragged one takes.
        const bool squeeze = mainChanged || m_dragging;
        if (m_dragging && (m_overflow < 0 || (m_overflow > 0 && squeeze)))
            for (ItemRecord& rec : records)
                if (rec.index <= m_dragHandle)
                    rec.grow = rec.shrink = false;
        if (m_overflow < 0) {
            long long spare = 0;
            for (const ItemRecord& rec : records)
                if (rec.grow)
                    spare += mainOf(rec.max, h) - mainOf(rec.hint, h);
            room = int(std::min<long long>(spare, -m_overflow));
        } else if (m_overflow > 0 && squeeze) {
            long long give = 0;
            for (const ItemRecord& rec : records)
                if (rec.shrink)
                    give += mainOf(rec.min, h) - mainOf(rec.hint, h);
            // Both values are zero or less, so the larger one is the smaller cut. With an overflow
            // of 200 and a panel that can give up 150, room is -150 and the remaining 50 scroll.
            room = int(std::max<long long>(give, -m_overflow));
        }
    }
    m_overflow += room;

    // Sizes, and which records scroll.
    const QSize t = scrollBarHint();
    std::vector<int> sizes(std::size_t(n), 0);
    std::vector<bool> scrolls(std::size_t(n), false);
    int flexible = 0;
    for (const ItemRecord& rec : records)
        flexible += (rec.grow || rec.shrink) ? 1 : 0;
    int scrollLength = 0, lead = 0, trail = 0;
    bool startRun = true, tooShort = false;
    for (int k = 0; k < n; ++k) {
        ItemRecord& rec = records[std::size_t(k)];
        if (auto* lineItem = dynamic_cast<LineDockLayoutItem*>(m_items[std::size_t(rec.index)])) {
            if (lineItem->scrollToMe) {
                // The length of the scrolling panels before this one, negated, brings it to the
                // start of the area. The request is used up at once, and the offset is limited
                // further down.
                m_scrollOffset = -scrollLength;
                lineItem->scrollToMe = false;
            }
        }
        int size = mainOf(rec.hint, h);
        if (flexible > 0 && (rec.grow || rec.shrink)) {
            // The share is worked out anew for each flexible record, so what one cannot take
            // passes on to the next. The inner std::max keeps the clamp bounds in order when a
            // maximum is below the minimum.
            const int share = room / flexible;
            const int delta = std::clamp(share, mainOf(rec.min, h) - size, std::max(mainOf(rec.min, h) - size, mainOf(rec.max, h) - size));
            size += delta;
            room -= delta;
            --flexible;
        }
        sizes[std::size_t(k)] = size;
        const int length = size + gapAfter(k);
        // Pinned records before the first scrolling one form the head, later ones the tail. Once
        // head, tail and the current panel, counted at least as long as the scroll bar's hint,
        // exceed the line, the palettes that follow lose their pin and scroll too.
        if (!rec.pinned || tooShort) {
            scrolls[std::size_t(k)] = true;
            rec.pinned = false;
            scrollLength += length;
            startRun = false;
            if (lead + trail + std::max(length, mainOf(t, h)) > rMain)
                tooShort = true;
        } else if (startRun) {
            lead += length;
        } else {
            trail += length;
        }
    }

    bool scrolling = false;
    if (!floating && m_overflow > 0) {
        // The offset is zero or negative, and stopping it at -m_overflow keeps the end of the
        // content from moving past the end of the area.
        m_scrollOffset = std::max(-m_overflow, m_scrollOffset);
        scrolling = true;
    }
    const bool showBar = scrolling || (m_sideData->alwaysScroll && scrollLength > 0 && !floating);

    QRect areaRect = r;
    if (lead > 0) {
        if (h)
            areaRect.setLeft(areaRect.left() + lead + pad);
        else
            areaRect.setTop(areaRect.top() + lead + pad);
    }
    if (trail > 0) {
        // Spare room is taken off as well, so the tail follows the panels directly and does not
        // sit at the far end. With a tail of 60, a pad of 6 and an overflow of -100, the area ends
        // 166 before the line does.
        const int in = trail + pad - std::min(m_overflow, 0);
        if (h)
            areaRect.setRight(areaRect.right() - in);
        else
            areaRect.setBottom(areaRect.bottom() - in);
    }
    if (showBar) {
        const int w = crossOf(t, h);
        // The bar takes its thickness from the outer side of the area. On the left, with L at 0
        // and a thickness of 16, it covers -1 to 14 and the panels start at 15.
        const int L = areaRect.left(), T = areaRect.top(), R = areaRect.right(), B = areaRect.bottom();
        QRect bar;
        if (!h && m_area == kDockAreaLeft) {
            bar = QRect(QPoint(L - 1, T), QPoint(L + w - 2, B));
            areaRect.setLeft(L + w - 1);
        } else if (!h) {
            bar = QRect(QPoint(R - w + 1, T), QPoint(R, B));
            areaRect.setRight(R - w);
        } else if (m_area == kDockAreaBottom) {
            bar = QRect(QPoint(L, B - w + 2), QPoint(R, B + 1));
            areaRect.setBottom(B - w + 1);
        } else {
            bar = QRect(QPoint(L, T), QPoint(R, T + w - 1));
            areaRect.setTop(T + w - 1);
        }
        m_scrollBar->setGeometry(bar);
        const int page = mainOf(areaRect.size(), h);
        // The range is set before the value, because the slider cuts a value to its current range.
        // A bar that is shown without overflow gets the range 0 to 0.
        m_scrollBar->setRange(0, std::max(0, m_overflow));
        m_scrollBar->setPageStep(page);
        m_scrollBar->setValue(-m_scrollOffset);
        if (m_scrollBar->isHidden())
            m_scrollBar->show();
        m_scrollBar->raise();
    } else if (!m_scrollBar->isHidden()) {
        m_scrollBar->hide();
    }

    // Placement.
    m_handles.clear();
    int pinnedCursor = mainStart(r, h);
    // Pinned and scrolling panels advance separate cursors. With the area starting at 40 and an
    // offset of -120, the first scrolling panel starts at -80.
    int scrollCursor = mainStart(areaRect, h) + (scrolling ? m_scrollOffset : 0);
    bool leadPadDone = lead == 0, trailPadDone = false, sawScrolling = false;
    std::vector<QRect> placed(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        const ItemRecord& rec = records[std::size_t(k)];
        const int size = sizes[std::size_t(k)];
        const bool resizable = size < mainOf(rec.max, h) || size > mainOf(rec.min, h);
        const int step = k == n - 1 ? size : size + (resizable ? gap : spacing());
        if (scrolls[std::size_t(k)]) {
            if (!leadPadDone) {
                m_leadPadRect = span(pinnedCursor, pinnedCursor + pad - 1, crossStart(r, h), crossEnd(r, h), h);
                pinnedCursor += pad;
                leadPadDone = true;
            }
            sawScrolling = true;
            placed[std::size_t(k)] =
                span(scrollCursor, scrollCursor + size - 1, crossStart(areaRect, h), crossEnd(areaRect, h), h);
            if (resizable) {
                // Cut to the visible area, so a handle that has scrolled out cannot be grabbed,
                // and at least one pixel long even when the gap is zero.
                const QRect strip = span(scrollCursor + size, scrollCursor + size + std::max(gap, 1) - 1,
                                         crossStart(areaRect, h), crossEnd(areaRect, h), h) &
                                    areaRect;
                if (strip.isValid())
                    m_handles[rec.index] = strip;
            }
            scrollCursor += step;
        } else {
            if (sawScrolling && !trailPadDone) {
                const int end = mainEnd(areaRect, h);
                // The tail begins one pad after the scrolling area, wherever the head's cursor
                // stood.
                m_trailPadRect = span(end + 1, end + pad, crossStart(r, h), crossEnd(r, h), h);
                pinnedCursor = end + pad + 1;
                trailPadDone = true;
            }
            placed[std::size_t(k)] = span(pinnedCursor, pinnedCursor + size - 1, crossStart(r, h), crossEnd(r, h), h);
            if (resizable)
                m_handles[rec.index] = span(pinnedCursor + size, pinnedCursor + size + std::max(gap, 1) - 1,
                                            crossStart(r, h), crossEnd(r, h), h);
            pinnedCursor += step;
        }
    }

    const QRect contents = contentsRect();
    // The panels are children of the dock without a viewport between them, so masks do the
    // clipping.
    const QRect clip = areaRect & contents;
    for (int k = 0; k < n; ++k) {
        QLayoutItem* item = m_items[std::size_t(records[std::size_t(k)].index)];
        QWidget* w = item->widget();
        const QRect R = placed[std::size_t(k)];
        if (w) {
            QWindow* native = w->testAttribute(Qt::WA_NativeWindow) ? w->windowHandle() : nullptr;
            if (scrolls[std::size_t(k)]) {
                const QRect visible = R & clip;
                if (visible.isEmpty()) {
                    // This pixel lies outside the widget, so nothing of the panel shows. An empty
                    // region would not do, as Qt takes it for no mask.
                    w->setMask(QRegion(-1, -1, 1, 1));
                    if (native)
                        native->hide();
                } else {
                    // A mask is in the widget's own coordinates: for a panel at -80 with the area
                    // starting at 40, it begins at 120.
                    w->setMask(QRegion(visible.translated(-R.topLeft())));
                    if (native)
                        native->show();
                }
                w->lower();
            } else if (contents.contains(R)) {
                w->clearMask();
                w->raise();
            } else {
                w->setMask(QRegion((R & contents).translated(-R.topLeft())));
                w->lower();
            }
        }
        item->setGeometry(R);
    }
    // Raising the pinned panels above may have put them over the bar.
    if (!m_scrollBar->isHidden())
        m_scrollBar->raise();

    m_userResized = 0;
    // Uses the copy taken at the start, as the member has just been reset. A height the user chose
    // is left alone unless a split drag is under way.
    if (floating && (userResized == 0 || m_dragging) && r.isValid() && r.height() != m_hintCache.height())
        emit FloatingDockAdjustSize();
    m_inLayout = false;
}

bool LineDockLayout::splitHandleAt(const QPoint& globalPos) {
    // During a drag the handle stays the one that was grabbed, even when the pointer runs off it.
    if (m_dragging)
        return true;
    const QPoint p = dock()->mapFromGlobal(globalPos);
    // Makes thin handles easier to hit: at a scale of 2, a strip from 200 to 203 answers from 198
    // to 205 in a row, and from 198 to 203 in a column.
    const int k = int(Style::uiScale());
    for (const auto& entry : m_handles) {
        QRect handle = entry.second;
        if (isHorizontal()) {
            handle.setLeft(handle.left() - k);
            handle.setRight(handle.right() + k);
        } else {
            handle.setTop(handle.top() - k);
        }
        if (handle.contains(p)) {
            // The key is the item index of the panel before the handle, which is the one a drag
            // resizes.
            m_dragHandle = entry.first;
            return true;
        }
    }
    return false;
}

bool LineDockLayout::beginSplitDrag(const QPoint& globalPos) {
    m_lastDragPos = globalPos;
    if (!splitHandleAt(globalPos))
        return false;
    m_dragging = true;
    return true;
}

bool LineDockLayout::dragSplit(const QPoint& globalPos) {
    if (!m_dragging)
        return false;
    const bool h = isHorizontal();
    const int d = mainOf(globalPos, h) - mainOf(m_lastDragPos, h);
    // The last position is not updated here, so small moves add up until they reach the threshold.
    if (std::abs(d) < kSplitThreshold)
        return false;
    QLayoutItem* item = itemAt(m_dragHandle);
    if (!item || item->isEmpty())
        return false;
    const QRect g = item->geometry();
    const int current = mainOf(g.size(), h);
    const int wanted = current + d;
    const int newSize = std::clamp(wanted, mainOf(item->minimumSize(), h),
                                   std::max(mainOf(item->minimumSize(), h), mainOf(item->maximumSize(), h)));
    QPoint cursor = globalPos;
    // When a limit stops the panel, the pointer is moved back by the excess. A panel of 100 with a
    // minimum of 80, dragged by -30, stops at 80 and the pointer goes forward by 10, so it stays
    // on the handle.
    const int c = newSize - wanted;
    if (c != 0) {
        cursor += h ? QPoint(c, 0) : QPoint(0, c);
        QCursor::setPos(cursor);
    }
    if (newSize == current)
        return false;
    QRect ng = g;
    if (h)
        ng.setRight(g.left() + newSize - 1);
    else
        ng.setBottom(g.top() + newSize - 1);
    // The size must reach the panel before the caches are dropped, because the next measuring
    // takes its hint from there.
    item->setGeometry(ng);
    m_lastDragPos = cursor;
    invalidate();
    return true;
}

void LineDockLayout::endSplitDrag() {
    if (!m_dragging)
        return;
    // Cleared before the layout is invalidated, so that the next pass no longer holds the panels
    // up to the handle at fixed sizes.
    m_dragging = false;
    m_dragHandle = -1;
    invalidate();
    setGeometry(geometry());
}

bool LineDockLayout::updateSplitCursor(const QPoint& globalPos) {
    const bool onHandle = splitHandleAt(globalPos);
    // Returns true when the split cursor has just been set; a pointer that stays on a handle gives
    // false.
    if (m_cursorSet && !onHandle) {
        dock()->unsetCursor();
        m_cursorSet = false;
        return false;
    }
    if (!m_cursorSet && onHandle) {
        m_cursorSet = true;
        dock()->setCursor(Style::loadCursor(isHorizontal() ? "split_hor_cursor.svg" : "split_ver_cursor.svg", -1, -1));
        return true;
    }
    return false;
}

void LineDockLayout::clearSplitCursor() {
    // Leaves alone a cursor that was not set by updateSplitCursor().
    if (!m_cursorSet)
        return;
    dock()->unsetCursor();
    m_cursorSet = false;
}

void LineDockLayout::onValueChanged(int v) {
    // The bar counts up from zero while the offset runs down from it, hence the sign.
    m_scrollOffset = -v;
    invalidate();
}

void LineDockLayout::onShowScrollBar() { invalidate(); }

void LineDockLayout::onScrollToWidget(const QWidget* w) {
    if (!w)
        return;
    const int top = m_scrollBar->geometry().top();
    const int v = m_scrollBar->value();
    const int p = m_scrollBar->pageStep();
    // The panel's top within the scrolled content: its distance from the bar's top plus what has
    // already scrolled past.
    const int y = w->geometry().top() - top + v;
    const int hgt = w->height();
    if (y - v >= 0 && y + hgt <= v + p)
        return;
    if (hgt <= p)
        m_scrollBar->setValue(y < v ? y : y + hgt - p);
    else
        m_scrollBar->setValue(y);
}

} // namespace GUI
} // namespace Zelvo
