#include "ui/widgets/RobotoFont.h"

#include <QFontDatabase>
#include <QLoggingCategory>
#include <QStringList>

// The font bundle of the resources library; Q_INIT_RESOURCE must be used
// outside any namespace.
static void initFontBundle() {
    Q_INIT_RESOURCE(zelvofonts);
}

namespace {

Q_LOGGING_CATEGORY(lcRoboto, "lib.gui")

const char* const kRobotoFile = ":/fonts/Roboto-Regular.ttf";

// The family the kit uses; it changes at most once.
QByteArray& robotoFamily() {
    static QByteArray family("Roboto");
    return family;
}

} // namespace

QFont getRobotoFont() {
    qCDebug(lcRoboto, "getRobotoFont()");
    QByteArray& family = robotoFamily();
    // The file is added once at most, also when the fallback is missing too.
    static bool fileAdded = false;
    const QFontDatabase database;
    if (!fileAdded && database.styles(QString::fromUtf8(family)).isEmpty()) {
        fileAdded = true;
        initFontBundle();
        qCDebug(lcRoboto, "getRobotoFont(): %s not found", family.constData());
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kRobotoFile));
        qCDebug(lcRoboto, "getRobotoFont(): add font, id0 %d", id);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            family = families.first().toUtf8();
            qCDebug(lcRoboto, "getRobotoFont(): family %s", family.constData());
            qCDebug(lcRoboto, "getRobotoFont(): str_Robot set to %s", family.constData());
        } else {
            family = "Verdana";
            qCDebug(lcRoboto, "getRobotoFont(): fallback, str_Robot set to %s", family.constData());
        }
    }
    return QFont(QString::fromUtf8(family));
}
