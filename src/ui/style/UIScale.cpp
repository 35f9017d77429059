/*
 * Works out the interface scale, hands it to the installed ZelvoStyle and stretches live widgets
 * and layouts to match. changeUIScale is the central path: it limits the request by the screen,
 * repolishes the widgets under the new value, then walks the top-level widget trees through
 * scaleWidgetBy and scaleLayout. Those two multiply base values kept as dynamic properties on each
 * object, so repeating a pass with the same factor gives the same result. The screen metrics
 * provider and the cached automatic scale are shared state without locking.
 */
#include "ui/style/UIScale.h"

#include "application/ZelvoApplication.h"
#include "ui/style/ZelvoStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLayout>
#include <QPixmapCache>
#include <QRect>
#include <QScreen>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Zelvo {
namespace Style {

// A value placed in one of the size, margin, spacing or grid properties before the first scaling
// is taken as the base in place of what the object reports.
const char* const kIgnoreScaleProperty = "IgnoreScale";
const char* const kMinSizeScaledProperty = "MinSizeScaled";
const char* const kMaxSizeScaledProperty = "MaxSizeScaled";
const char* const kMarginsScaledProperty = "MarginsScaled";
const char* const kSpacingScaledProperty = "SpacingScaled";
const char* const kVSpacingScaledProperty = "VSpacingScaled";
const char* const kHSpacingScaledProperty = "HSpacingScaled";
const char* const kMinRowScaledProperty = "MinRowScaled";
const char* const kMinColumnScaledProperty = "MinColumnScaled";
const char* const kFontSizeScaledProperty = "FontSizeScaled";

namespace {

constexpr int kMaxWidgetSize = 16777215;  // Qt's QWIDGETSIZE_MAX
constexpr int kDefaultFontPixelSize = 12;
// These are the values roundToScaleStep can give between 1 and 3, so a screen limit always equals
// one of them. They must stay in ascending order, because fillScaleComboBox stops at the first one
// above the limit.
const double kScaleChoices[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0};

// Holds an empty function until one is set, which screenMetrics takes as the request for the real
// primary screen.
ScreenMetricsProvider& provider() {
    static ScreenMetricsProvider p;
    return p;
}

// -1 until the automatic scale was first worked out.
double g_autoScaleCache = -1.0;

// Truncates instead of rounding, so 5 at 1.25 gives 6 (from 6.25) and 30 at 1.25 gives 37 (from
// 37.5).
int scaledLength(int value, double scale) { return static_cast<int>(value * scale); }

// Tests presence, not value: an IgnoreScale property holding false still counts as set. Only an
// invalid QVariant removes a dynamic property.
bool hasProperty(const QObject* object, const char* name) { return object->property(name).isValid(); }

// Without a GUI application or a screen, the size stays invalid and the DPI 0, which leads both
// the screen limit and the automatic scale to 1.0.
ScreenMetrics primaryScreenMetrics() {
    ScreenMetrics m;
    m.baseDpi = platformBaseDpi();
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return m;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m.virtualSize = screen->virtualSize();
        m.logicalDpi = screen->logicalDotsPerInch();
    }
    return m;
}

ZelvoStyle* installedZelvoStyle() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return qobject_cast<ZelvoStyle*>(QApplication::style());
}

bool isDesktop(const QWidget* w) { return w->windowType() == Qt::Desktop; }

// Scales one spacing: from the stored unscaled value when present, else the
// current one (stored first when the scale is not 1 and storeZero or the
// value is not 0).
int scaledSpacing(QLayout* layout, const char* property, int current, double scale, bool storeZero) {
    const QVariant stored = layout->property(property);
    int base = current;
    if (stored.isValid()) {
        base = stored.toInt();
    } else if (scale != 1.0 && (storeZero || current != 0)) {
        // Stored before the caller applies the scaled spacing, since afterwards the layout can
        // only report the enlarged one. A spacing of 6 at 1.25 becomes 7, and going back to 1.0
        // gives 6 again from here.
        layout->setProperty(property, current);
    }
    return scaledLength(base, scale);
}

// Scales the minimum of each grid row or column through the two callbacks. The bases of all lines
// share one property as a comma-separated list in line order: minimums of 0 and 20 are stored as
// "0,20" and become 0 and 30 at 1.5.
template <typename GetMin, typename SetMin>
void scaleGridLines(QGridLayout* grid, const char* property, int count, double scale, GetMin getMin, SetMin setMin) {
    const QVariant stored = grid->property(property);
    if (stored.isValid()) {
        const QStringList parts = stored.toString().split(QLatin1Char(','));
        // The list is matched to the lines by index alone, so with a different count parts[i]
        // could run past its end or belong to another line.
        if (parts.size() != count) return;
        for (int i = 0; i < count; ++i) setMin(i, scaledLength(parts[i].toInt(), scale));
        return;
    }
    if (scale == 1.0) return;
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        const int value = getMin(i);
        parts << QString::number(value);
        setMin(i, scaledLength(value, scale));
    }
    grid->setProperty(property, parts.join(QLatin1Char(',')));
}

// A stored value that does not convert to a number gives the fallback, as does a missing
// application object.
double savedScaleSetting(double fallback) {
    if (ZelvoApplication* app = ZelvoApplication::instance()) {
        bool ok = false;
        const double v = app->settingsGroup(QString()).value(QStringLiteral("UIScale"), fallback).toDouble(&ok);
        return ok ? v : fallback;
    }
    return fallback;
}

} // namespace

double platformBaseDpi() {
#ifdef Q_OS_MACOS
    return 72.0;
#else
    return 96.0;
#endif
}

void setScreenMetricsProvider(ScreenMetricsProvider p) {
    provider() = std::move(p);
    resetAutoUIScale();
}

ScreenMetrics screenMetrics() { return provider() ? provider()() : primaryScreenMetrics(); }

void resetAutoUIScale() { g_autoScaleCache = -1.0; }

// Adding half a step before truncating rounds to the nearest step: 1.1 / 0.25 + 0.5 = 4.9 gives 4
// steps, or 1.0, while 2.3 / 0.5 + 0.5 = 5.1 gives 5 steps, or 2.5.
double roundToScaleStep(double value) {
    const double step = value > 2.0 ? 0.5 : 0.25;
    const double half = value >= 0 ? 0.5 : -0.5;
    return std::trunc(value / step + half) * step;
}

double screenScaleLimit() {
    const QSize size = screenMetrics().virtualSize;
    // A 1920 x 1080 desktop gives min(2.16, 2.13) = 2.13, which is rounded to 2.0 below. An
    // invalid size gives a negative number and is raised to 1.
    double limit = std::min(size.height() / 500.0, size.width() / 900.0);
    if (!(limit >= 1.0)) limit = 1.0;  // also NaN
    if (limit > 3.0) limit = 3.0;
    return roundToScaleStep(limit);
}

double uiScale() {
    const ZelvoStyle* style = installedZelvoStyle();
    return style ? style->uiScaleValue() : 1.0;
}

double autoUIScale() {
    if (g_autoScaleCache < 0) {
        // Set before the metrics are checked, so that unusable ones still leave a valid cache
        // entry instead of the -1 marker.
        g_autoScaleCache = 1.0;
        const ScreenMetrics m = screenMetrics();
        if (m.baseDpi > 0 && std::isfinite(m.logicalDpi))
            g_autoScaleCache = std::trunc(m.logicalDpi) / m.baseDpi;
    }
    const double limit = screenScaleLimit();
    const double cached = g_autoScaleCache < 1.0 ? 1.0 : g_autoScaleCache;
    // The limit is applied again on each call, so a desktop that shrinks lowers the cached value
    // for good, until resetAutoUIScale. As the limit is itself a whole step, rounding the result
    // cannot exceed it: 110 DPI on a base of 96 is cached as about 1.146 and returned as 1.25 if
    // the limit allows.
    g_autoScaleCache = std::min(limit, cached);
    return roundToScaleStep(g_autoScaleCache);
}

// The limit is never below 1, so the result stays within 1 and the limit whatever is passed. With
// a limit of 2.0, a request of 2.5 gives 2.0, while 1.3 stays 1.3.
double effectiveUIScale(double requested) {
    if (!std::isfinite(requested) || requested <= 0) requested = autoUIScale();
    // The saved scale is outside input: kept within the choices of the
    // preferences, from 100% to the screen's limit.
    return std::min(screenScaleLimit(), std::max(1.0, requested));
}

void changeUIScale(double scale) {
    scale = effectiveUIScale(scale);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    if (ZelvoStyle* style = installedZelvoStyle()) {
        // Pixmaps cached under the previous scale must not be found again once the style has the
        // new one.
        QPixmapCache::clear();
        const QWidgetList widgets = QApplication::allWidgets();
        // Unpolishing has to come before setUIScaleValue, so that the style undoes its work under
        // the same scale it was done with. Widgets not polished yet are left out, as Qt polishes
        // them when they are first shown.
        for (QWidget* w : widgets)
            if (!isDesktop(w) && w->testAttribute(Qt::WA_WState_Polished) && w->style() == style) style->unpolish(w);
        style->unpolish(app);
        style->setUIScaleValue(scale);
        style->polish(app);
        for (QWidget* w : widgets) {
            if (isDesktop(w) || !w->testAttribute(Qt::WA_WState_Polished)) continue;
            // A widget with its own style sheet reports a different style object. Setting the same
            // sheet again makes Qt apply it afresh.
            if (w->style() == style)
                style->polish(w);
            else if (w->testAttribute(Qt::WA_SetStyle))
                w->setStyleSheet(w->styleSheet());
        }
        // A separate pass, so that handlers of the event run when the repolishing above is
        // complete. sendEvent delivers at once, not through the event queue.
        for (QWidget* w : widgets) {
            if (isDesktop(w) || w->testAttribute(Qt::WA_SetStyle)) continue;
            QEvent e(QEvent::StyleChange);
            QApplication::sendEvent(w, &e);
            w->update();
        }
    }
    // This runs even without a ZelvoStyle, where uiScale() would be 1.0, so the factor is passed
    // along. A dialog with a parent can be reached twice, as a top-level widget and as a child;
    // the stored bases keep the second pass from enlarging it again.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (!isDesktop(w)) scaleWidgetBy(w, true, scale);
    if (ZelvoApplication* zapp = ZelvoApplication::instance()) zapp->setStyleScale(scale);
}

void scaleWidget(QWidget* widget, bool recursive) {
    if (!installedZelvoStyle()) return;
    scaleWidgetBy(widget, recursive, uiScale());
}

// Scales from the stored base once there is one: a minimum of 100 x 30 becomes 150 x 45 at 1.5,
// then 125 x 37 at 1.25, not a multiple of 150 x 45. A size set directly after the first scaling
// is therefore overwritten by the next one. At 1.0 with nothing stored, the sizes are not touched.
void scaleWidgetBy(QWidget* widget, bool recursive, double scale) {
    if (!widget) return;
    if (!hasProperty(widget, kIgnoreScaleProperty)) {
        const QLayout::SizeConstraint constraint =
            widget->layout() ? widget->layout()->sizeConstraint() : QLayout::SetDefaultConstraint;
        // Under these constraints the layout sets the widget's minimum size itself, so a value set
        // here would compete with it. The maximum is treated the same way below.
        if (constraint != QLayout::SetMinimumSize && constraint != QLayout::SetMinAndMaxSize) {
            const QVariant stored = widget->property(kMinSizeScaledProperty);
            QSize base;
            if (stored.isValid()) {
                base = stored.toSize();
            } else if (scale != 1.0 && widget->minimumSize() != QSize(0, 0)) {
                base = widget->minimumSize();
                widget->setProperty(kMinSizeScaledProperty, base);
            }
            if (base.isValid())
                widget->setMinimumSize(scaledLength(base.width(), scale), scaledLength(base.height(), scale));
        }
        if (constraint != QLayout::SetMaximumSize && constraint != QLayout::SetMinAndMaxSize) {
            const QVariant stored = widget->property(kMaxSizeScaledProperty);
            QSize base;
            if (stored.isValid()) {
                base = stored.toSize();
            } else if (scale != 1.0 && widget->maximumSize() != QSize(kMaxWidgetSize, kMaxWidgetSize)) {
                base = widget->maximumSize();
                widget->setProperty(kMaxSizeScaledProperty, base);
            }
            if (base.isValid()) {
                // In double: a large size times the scale leaves the int range.
                auto capped = [scale](int v) {
                    const double s = std::trunc(v * scale);
                    return s >= kMaxWidgetSize ? kMaxWidgetSize : static_cast<int>(s);
                };
                // A maximum limited in one direction only keeps the other unlimited: 200 x
                // 16777215 at 1.5 becomes 300 x 16777215.
                widget->setMaximumSize(capped(base.width()), capped(base.height()));
            }
        }
    }
    // Reached for an ignored widget too: IgnoreScale protects the object's own sizes, not its
    // layout or children. The widget's layout is scaled even when recursive is false.
    const QObjectList children = widget->children();
    for (QObject* child : children) {
        if (auto* layout = qobject_cast<QLayout*>(child))
            scaleLayout(layout, scale);
        else if (recursive && child->isWidgetType())
            scaleWidgetBy(static_cast<QWidget*>(child), true, scale);
    }
}

void scaleLayout(QLayout* layout, double scale) {
    if (!layout) return;
    if (!hasProperty(layout, kIgnoreScaleProperty)) {
        const QMargins current = layout->contentsMargins();
        const QVariant stored = layout->property(kMarginsScaledProperty);
        QMargins base = current;
        if (stored.isValid()) {
            // The rectangle is only a container for four numbers: x, y, width and height hold
            // left, top, right and bottom. The code that stores it below must use the same order.
            const QRect r = stored.toRect();
            base = QMargins(r.x(), r.y(), r.width(), r.height());
        } else if (scale != 1.0 && !current.isNull()) {
            layout->setProperty(kMarginsScaledProperty,
                                QRect(current.left(), current.top(), current.right(), current.bottom()));
        }
        layout->setContentsMargins(scaledLength(base.left(), scale), scaledLength(base.top(), scale),
                                   scaledLength(base.right(), scale), scaledLength(base.bottom(), scale));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            grid->setVerticalSpacing(
                scaledSpacing(grid, kVSpacingScaledProperty, grid->verticalSpacing(), scale, true));
            grid->setHorizontalSpacing(
                scaledSpacing(grid, kHSpacingScaledProperty, grid->horizontalSpacing(), scale, true));
            scaleGridLines(
                grid, kMinRowScaledProperty, grid->rowCount(), scale, [grid](int i) { return grid->rowMinimumHeight(i); },
                [grid](int i, int v) { grid->setRowMinimumHeight(i, v); });
            scaleGridLines(
                grid, kMinColumnScaledProperty, grid->columnCount(), scale,
                [grid](int i) { return grid->columnMinimumWidth(i); },
                [grid](int i, int v) { grid->setColumnMinimumWidth(i, v); });
        } else if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            form->setVerticalSpacing(
                scaledSpacing(form, kVSpacingScaledProperty, form->verticalSpacing(), scale, true));
            form->setHorizontalSpacing(
                scaledSpacing(form, kHSpacingScaledProperty, form->horizontalSpacing(), scale, true));
        } else {
            layout->setSpacing(scaledSpacing(layout, kSpacingScaledProperty, layout->spacing(), scale, false));
        }
    }
    // Covers nested layouts only; widgets placed in a layout are children of the widget that owns
    // it and are reached by scaleWidgetBy.
    const QObjectList children = layout->children();
    for (QObject* child : children)
        if (auto* sub = qobject_cast<QLayout*>(child)) scaleLayout(sub, scale);
    layout->invalidate();
}

// Scaling checks the mark on each object separately and passes through marked ones, so protecting
// a whole subtree takes recursive. Sizes already scaled are not put back here.
void setIgnoreScale(QObject* object, bool ignore, bool recursive) {
    if (!object) return;
    object->setProperty(kIgnoreScaleProperty, ignore ? QVariant(true) : QVariant());
    if (!recursive) return;
    const QObjectList children = object->children();
    for (QObject* child : children)
        if (child->isWidgetType() || qobject_cast<QLayout*>(child)) setIgnoreScale(child, ignore, true);
}

// Goes depth first, so the inner layouts are refreshed before an outer one measures them.
void updateLayouts(QWidget* widget) {
    if (!widget) return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType()) updateLayouts(static_cast<QWidget*>(child));
    updateLayout(widget->layout());
}

void updateLayout(QLayout* layout) {
    if (!layout) return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (QLayout* sub = item->layout())
            updateLayout(sub);
        else
            item->invalidate();
    }
    // activate() does nothing for a layout Qt still considers up to date, so it must be
    // invalidated first.
    layout->invalidate();
    layout->activate();
}

// Reads the scale from the installed style, so it has to run after the style received a new value.
// The base comes from the property and not from the current font, which may already be enlarged:
// 12 at 1.25 gives 15 on every call.
void updateApplicationFont(QApplication* application) {
    if (!application) return;
    const double s = uiScale();
    QVariant stored = application->property(kFontSizeScaledProperty);
    if (!stored.isValid()) {
        stored = kDefaultFontPixelSize;
        application->setProperty(kFontSizeScaledProperty, stored);
    }
    QFont font = QApplication::font();
    // Qt does not accept a pixel size of 0 or less, hence the lower bound of 1.
    font.setPixelSize(std::max(1, static_cast<int>(s * stored.toInt())));
    QApplication::setFont(font);
}

// Clearing and refilling changes the current index, so slots connected to the combo box can run
// during this call.
void fillScaleComboBox(QComboBox* combo) {
    if (!combo) return;
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    const double saved = savedScaleSetting(0.0);
    combo->addItem(QApplication::translate("QApplication", "Auto"), 0.0);
    combo->insertSeparator(1);
    const double limit = screenScaleLimit();
    for (double value : kScaleChoices) {
        if (value > limit) break;
        combo->addItem(QString::number(static_cast<int>(value * 100)) + QLatin1Char('%'), value);
    }
    // Auto stays selected when no entry equals the saved number, for example 1.3, or 3.0 on a
    // screen limited to 2.0. The exact comparison works because the choices are multiples of 0.25,
    // which a double holds exactly.
    int current = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant data = combo->itemData(i);
        if (data.isValid() && data.toDouble() == saved && i != 1) {
            current = i;
            break;
        }
    }
    combo->setCurrentIndex(current);
}

} // namespace Style
} // namespace Zelvo
