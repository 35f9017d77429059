/*
 * Stores requests for a certain look as dynamic properties on widgets and applies their direct
 * effects on icons, line thickness and palettes. The fake-disabled part uses two marks:
 * FakeDisabled says that a widget is in the state, FakePalette that its palette was set here and
 * may be taken back. setFakeDisabled sets or clears the first and hands the palette work to
 * applyFakePalette or restorePalette.
 */
#include "ui/style/WidgetMarks.h"

#include "ui/style/StyleIcons.h"
#include "ui/style/UIScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QPalette>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace Zelvo {
namespace Style {

const char* const kShapeProperty = "zelvoShape";
const char* const kIconProperty = "zelvoIcon";
const char* const kIconSizeProperty = "zelvoIconSize";
const char* const kFakeDisabledProperty = "FakeDisabled";
const char* const kFakePaletteProperty = "FakePalette";

const char* const kShapeNone = "None";
const char* const kShapeToolType = "ToolType";
const char* const kShapeToolButton = "ToolButton";
const char* const kShapeTopBar = "TopBar";
const char* const kShapeScrollMidi = "ScrollMidi";
const char* const kShapeBorderOver = "BorderOver";
const char* const kShapeIconMenu = "IconMenu";

namespace {

const QSize kNaturalIconBound(512, 512);
constexpr int kPaletteRoles = 20;  // roles 0..19 of QPalette

bool hasProperty(const QWidget* w, const char* name) { return w->property(name).isValid(); }

// Taken from the style and not from the application palette; without a QApplication there is no
// style to ask.
QPalette styleStandardPalette() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return QPalette();
    return QApplication::style()->standardPalette();
}

} // namespace

void setButtonShape(QWidget* widget, const char* shape) {
    if (!widget) return;
    widget->setProperty(kShapeProperty, QString::fromUtf8(shape ? shape : ""));
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QIcon icon = button->icon();
        // actualSize never returns more than the bound, so a 24 x 24 image gives 24 x 24 and a
        // larger one is held to 512.
        if (!icon.isNull()) button->setIconSize(icon.actualSize(kNaturalIconBound, QIcon::Normal, QIcon::Off));
    }
}

void setupButton(QAbstractButton* button, const char* iconName, const char* shape, const QSize& iconSize) {
    if (!button) return;
    const QString name = QString::fromUtf8(iconName ? iconName : "");
    button->setProperty(kShapeProperty, QString::fromUtf8(shape ? shape : ""));
    button->setProperty(kIconProperty, name);
    button->setProperty(kIconSizeProperty, iconSize);
    button->setIcon(iconByPrefix(name, iconSize));
}

// A fixed size sets both minimum and maximum, and scaleWidgetBy would multiply them: at 2.0 the
// line would be two pixels thick. ignoreScale prevents this. Other frame shapes only get the plain
// shadow.
void setupLine(QFrame* line, bool ignoreScale) {
    if (!line) return;
    line->setFrameShadow(QFrame::Plain);
    if (line->frameShape() == QFrame::HLine)
        line->setFixedHeight(1);
    else if (line->frameShape() == QFrame::VLine)
        line->setFixedWidth(1);
    if (ignoreScale) line->setProperty(kIgnoreScaleProperty, true);
}

void setFakeDisabled(QWidget* widget, int state, bool recursive) {
    if (!widget || (state != kEnterFakeDisabled && state != kLeaveFakeDisabled)) return;
    const int current = hasProperty(widget, kFakeDisabledProperty) ? kEnterFakeDisabled : kLeaveFakeDisabled;
    if (state == current) return;
    if (state == kLeaveFakeDisabled) {
        widget->setProperty(kFakeDisabledProperty, QVariant());
        restorePalette(widget, recursive);
        return;
    }
    // Must be set before applyFakePalette runs, as that function gives the palette only to widgets
    // carrying this property.
    widget->setProperty(kFakeDisabledProperty, 1);
    QPalette palette = styleStandardPalette();
    for (int role = 0; role < kPaletteRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        // Copies the active colour into the disabled group, so a widget Qt treats as disabled is
        // painted in enabled colours.
        palette.setBrush(QPalette::Disabled, r, QBrush(palette.color(QPalette::Active, r)));
    }
    applyFakePalette(widget, palette, recursive);
}

bool isFakeDisabled(const QWidget* widget, bool inherited) {
    Q_UNUSED(inherited)
    bool result = false;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const bool carrier = hasProperty(w, kFakeDisabledProperty);
        // This holds at any level: a marked panel inside a group box that was itself disabled with
        // setEnabled(false) yields false, although the panel already set result.
        if (w->testAttribute(Qt::WA_ForceDisabled) && !carrier) return false;
        if (carrier) result = true;
        if (w->isWindow()) break;
    }
    return result;
}

// A widget with a palette of its own is skipped together with its subtree. Unmarked children need
// no palette set, since they inherit their parent's.
void applyFakePalette(QWidget* widget, const QPalette& palette, bool recursive) {
    if (!widget || widget->testAttribute(Qt::WA_SetPalette)) return;
    if (hasProperty(widget, kFakeDisabledProperty)) {
        widget->setPalette(palette);
        widget->setProperty(kFakePaletteProperty, 1);
    } else if (widget->testAttribute(Qt::WA_ForceDisabled)) {
        // A part disabled on its own should still look disabled, so it gets the standard palette
        // back. The walk ends here because its children inherit that.
        widget->setPalette(styleStandardPalette());
        widget->setProperty(kFakePaletteProperty, 1);
        return;
    }
    if (!recursive) return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType()) applyFakePalette(static_cast<QWidget*>(child), palette, true);
}

void restorePalette(QWidget* widget, bool recursive) {
    if (!widget) return;
    if (hasProperty(widget, kFakePaletteProperty)) {
        // An empty palette makes the widget inherit again and clears WA_SetPalette, which would
        // otherwise make a later applyFakePalette skip it. Palettes without the FakePalette mark
        // are left alone.
        widget->setPalette(QPalette());
        widget->setProperty(kFakePaletteProperty, QVariant());
    }
    if (!recursive) return;
    const QObjectList children = widget->children();
    for (QObject* child : children)
        if (child->isWidgetType()) restorePalette(static_cast<QWidget*>(child), true);
}

} // namespace Style
} // namespace Zelvo
