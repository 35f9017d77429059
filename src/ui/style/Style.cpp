/*
 * Creates widget styles by name, installs one on the running application together with an
 * interface scale, and fills the combo box in which a style is chosen. Saved choices come from the
 * application object's settings, with a fallback when that object does not exist.
 * applySavedUIScale reads the saved scale and leaves the work to setUIScale, which prepares the
 * style, installs it, rescales the windows and only then announces the change.
 */
#include "ui/style/Style.h"

#include "application/ZelvoApplication.h"
#include "ui/style/ModernStyle.h"
#include "ui/style/ZelvoOldStyle.h"
#include "ui/style/ZelvoStyle.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>

namespace Zelvo {
namespace Style {

namespace {

const char* const kStyleNameContext = "StyleName";

QVariant setting(const QString& key, const QVariant& fallback) {
    ZelvoApplication* app = ZelvoApplication::instance();
    return app ? app->settingsGroup(QString()).value(key, fallback) : fallback;
}

} // namespace

Qt::WindowFlags dialogWindowFlags() {
    return Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
}

QString defaultStyleName() {
    return QStringLiteral("ModernGray");
}

// The order here is the order of the combo box entries. A name added here needs its branch in
// createStyle, or choosing it would give a ZelvoStyle.
QStringList styleNames() {
    return {QStringLiteral("ZelvoStyle"), QStringLiteral("MidStyle"), QStringLiteral("DarkStyle"),
            QStringLiteral("ModernStyle"), QStringLiteral("ModernGray")};
}

bool modernStylesOnly() { return true; }

bool showOldStyles() { return setting(QStringLiteral("Preferences/ShowOldStyle"), false).toBool(); }

QStyle* createStyle(const QString& name) {
    if (name == QLatin1String("ZelvoStyle")) return new ZelvoStyle;
    if (name == QLatin1String("MidStyle")) return new MidStyle;
    if (name == QLatin1String("DarkStyle")) return new DarkStyle;
    if (name == QLatin1String("ZelvoOldStyle")) return new ZelvoOldStyle;
    if (name == QLatin1String("ModernStyle")) return new ModernStyle;
    if (name == QLatin1String("ModernGray")) return new ModernGray;
    return new ZelvoStyle;
}

void setUIScale(QStyle* style, double scale) {
    if (!style) return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // The caller has handed over the style, so it is deleted here rather than leaked. The
        // pointer must not be used after the call.
        delete style;
        return;
    }
    // Resolved once at the start, so the style, the windows and the application object all get the
    // same number.
    scale = effectiveUIScale(scale);
    QGuiApplication::setDesktopSettingsAware(false);
    // Done before setStyle, so that the style already holds the scale when Qt polishes the widgets
    // with it.
    if (auto* skinned = qobject_cast<ZelvoStyle*>(style)) skinned->setUIScaleValue(scale);
    const QWidgetList widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) setFakeDisabled(w, kLeaveFakeDisabled, false);
    QApplication::setPalette(style->standardPalette());
    // Pixmaps cached under the former style or scale could otherwise be found again by the same
    // key and drawn.
    QPixmapCache::clear();
    QApplication::setStyle(style);
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->windowType() != Qt::Desktop) scaleWidgetBy(w, true, scale);
    if (ZelvoApplication* app = ZelvoApplication::instance()) {
        // The scale is stored before the change is announced.
        app->setStyleScale(scale);
        app->emitStyleChanged();
    }
}

void applySavedUIScale(QStyle* style) {
    if (!style) return;
    bool ok = false;
    double scale = setting(QStringLiteral("UIScale"), QVariant()).toDouble(&ok);
    if (!ok) scale = 0.0;  // automatic
    setUIScale(style, scale);
}

void fillStyleComboBox(QComboBox* combo) {
    if (!combo) return;
    // Signals are not blocked, so clearing and refilling can reach slots connected to the box's
    // index changes.
    combo->clear();
    combo->setIconSize(QSize(0, 0));
    const bool showOld = showOldStyles();
    const QString installed =
        qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style()->objectName() : QString();
    QString saved = setting(QStringLiteral("Style"), installed).toString();
    // With the old styles hidden, a saved "DarkStyle" would have no entry to select, so the
    // default "ModernGray" is selected instead. The setting itself is not rewritten.
    if (!saved.startsWith(QLatin1String("Modern")) && !showOld) saved = defaultStyleName();
    QStringList names = styleNames();
    if (names.isEmpty()) return;
    if (!showOld) {
        QStringList modern;
        for (const QString& name : names)
            if (name.contains(QLatin1String("Modern"))) modern << name;
        names = modern;
    }
    // The older styles share their names with the modern ones ("Light",
    // "Dark"); beside them they are told apart as the classic ones.
    for (const QString& name : names) {
        QString text = QCoreApplication::translate(kStyleNameContext, name.toUtf8().constData());
        if (!name.startsWith(QLatin1String("Modern")))
            text = QCoreApplication::translate(kStyleNameContext, "%1 (classic)").arg(text);
        combo->addItem(text, name);
    }
    // The search goes by item data, the object name, and not by the translated text. A saved name
    // that is not offered, such as "ZelvoOldStyle", gives -1 and selects the first entry.
    int current = combo->findData(saved);
    combo->setCurrentIndex(current >= 0 ? current : 0);
}

bool isModern() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    // A style that is no BaseStyle, such as one of Qt's own, makes the cast null and counts as not
    // modern.
    const auto* style = dynamic_cast<const BaseStyle*>(QApplication::style());
    return style && style->styleFamily() == 1;
}

void setComboEditable(QComboBox* combo, bool editable, bool flag) {
    Q_UNUSED(flag)
    if (combo) combo->setEditable(editable);
}

} // namespace Style
} // namespace Zelvo
