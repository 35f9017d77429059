#include "app/Product.h"

#include <QCoreApplication>

namespace Zelvo {

QString productName() { return QStringLiteral("Vexlor"); }
QString productVersion() { return QStringLiteral("17.7"); }
QString makerName() { return QStringLiteral("ZELVO"); }
QString fullVersionText() { return QStringLiteral("17.7.2540.25358" " plugin" " (64bit)"); }

namespace MacMenu {

QString apply() { return QCoreApplication::translate("MacMenu", "Apply"); }
QString run() { return QCoreApplication::translate("MacMenu", "&Run"); }
QString helpMenu() { return QCoreApplication::translate("MacMenu", "&Help"); }

QString help() {
    return QStringLiteral("ZELVO ") + productName() + QLatin1Char(' ') +
           QCoreApplication::translate("MacMenu", "&help...");
}

QString webSite() { return QCoreApplication::translate("MacMenu", "ZELVO web-site"); }

QString about() {
    return QCoreApplication::translate("MacMenu", "About ZELVO") + QLatin1Char(' ') + productName() +
           QStringLiteral("...");
}

QString preferences() { return QCoreApplication::translate("MacMenu", "Preferences..."); }
QString cancel() { return QCoreApplication::translate("MacMenu", "Cancel"); }

QString quit() {
    return QCoreApplication::translate("MacMenu", "Quit") + QStringLiteral(" ZELVO ") + productName();
}

QString homePage() {
    return QCoreApplication::translate("MacMenu", "%1 home page...").arg(QStringLiteral("ZELVO ") + productName());
}

} // namespace MacMenu
} // namespace Zelvo
