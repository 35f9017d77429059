#pragma once
// The product's two web addresses, its home page and its news feed, in the
// interface language, and the opening of an address in the desktop's
// browser.

#include <QObject>
#include <QString>
#include <QUrl>

namespace Zelvo {

// The maker's web site and feed. The product's own hosts are not fixed: the
// addresses use hosts of the reserved ".example" domain.
extern const char kMakerPagePattern[];  // "http://www.zelvo.example/en/%1/index.php"
extern const char kMakerFeedAddress[];  // "https://news.zelvo.example/rss.php"
extern const char kMakerProductId[];    // the product's id on the maker's site, "4"

// The home page of the product in the application's interface language
// ("en" without an application object).
QString productPageUrl();
// The news feed of the product in that language.
QString newsFeedUrl();
// Opens the address with the desktop's default handler. When none starts,
// logs one "user.notice" line naming the address and answers false (the
// caller tells the user where it can).
bool openUrl(const QUrl& url);
// The same, and when no browser starts the window is told as well: the
// no-browser hint naming the address is posted as a status tip to `window`
// (the main window, whose hint panels show status tips); nothing is posted
// without one.
bool openUrlOrTell(const QUrl& url, QObject* window);

// --- building blocks, also used by the tests

// The interface language of the application object, "en" without one.
QString interfaceLanguage();
// The home page of a product name in a language: the name in lower case,
// blanks as '-', without a final "-ai", in the page pattern; every "/en/"
// replaced by the language; "?utm_source=btn" unless there is a query.
QString productPageUrlFor(const QString& productName, const QString& language);
// The feed address with "?lang=<language>&appid=<id>&platform=mac".
QString newsFeedUrlFor(const QString& language);

} // namespace Zelvo
