/*
 * Builds the product's page and feed addresses from fixed patterns and hands addresses to the
 * desktop. The builders without arguments fetch product name and language and pass them to the
 * ones that take both openly. openUrlOrTell goes through openUrl, so a failure is logged first and
 * then shown in the window, if there is one.
 */
#include "app/WebLinks.h"

#include "app/Product.h"
#include "app/ApplicationContext.h"
#include "app/UserNotice.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QStatusTipEvent>

namespace Zelvo {

const char kMakerPagePattern[] = "http://www.zelvo.example/en/%1/index.php";
const char kMakerFeedAddress[] = "https://news.zelvo.example/rss.php";
const char kMakerProductId[] = "4";

QString interfaceLanguage() {
    const ApplicationContext* app = ApplicationContext::current();
    return app ? app->interfaceLanguage() : QStringLiteral("en");
}

QString productPageUrlFor(const QString& productName, const QString& language) {
    QString name = productName.toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    // Tested after the two steps above, so "Foo AI" becomes "foo-ai" and then "foo".
    if (name.endsWith(QLatin1String("-ai")))
        name.chop(3);
    QString url = QString::fromLatin1(kMakerPagePattern).arg(name);
    url.replace(QLatin1String("/en/"), QLatin1Char('/') + language + QLatin1Char('/'));
    if (!url.contains(QLatin1Char('?')))
        url += QLatin1String("?utm_source=btn");
    return url;
}

QString newsFeedUrlFor(const QString& language) {
    // The three values go in with one arg() call, so a '%' sequence inside a value is not
    // substituted again.
    return QString::fromLatin1(kMakerFeedAddress) +
           QStringLiteral("?lang=%1&appid=%2&platform=%3")
               .arg(language, QString::fromLatin1(kMakerProductId), QStringLiteral("mac"));
}

QString productPageUrl() {
    return productPageUrlFor(productName(), interfaceLanguage());
}

QString newsFeedUrl() {
    return newsFeedUrlFor(interfaceLanguage());
}

bool openUrl(const QUrl& url) {
    if (QDesktopServices::openUrl(url)) return true;
    // The log's line of it in the notices' category, which the built-in
    // rules keep; the window tells the user in its own words (the caller's
    // hint), so the line does not go to the notices' sink as well.
    qCCritical(lcUserNotice()).noquote()
        << QStringLiteral("An address was not opened: no browser could be started for %1").arg(url.toString());
    return false;
}

bool openUrlOrTell(const QUrl& url, QObject* window) {
    if (openUrl(url)) return true;
    if (window) {
        const QString text =
            QCoreApplication::translate("PluginUI", "NO_BROWSER_HINT %1").arg(url.toString().toHtmlEscaped());
        // The event queue takes ownership and deletes the event, so it must come from the heap.
        QCoreApplication::postEvent(window, new QStatusTipEvent(text));
    }
    return false;
}

} // namespace Zelvo
