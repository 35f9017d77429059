// The product's web addresses. Nothing here opens an address.

#include "app/WebLinks.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Zelvo;

TEST(WebLinks, ProductPage) {
    struct Case {
        const char* product;
        const char* language;
        const char* page;  // after the pattern's host
    };
    const Case cases[] = {
        {"Vexlor", "en", "/en/vexlor/index.php?utm_source=btn"},
        {"Vexlor", "de", "/de/vexlor/index.php?utm_source=btn"},
        {"Vexlor Pro AI", "fr", "/fr/vexlor-pro/index.php?utm_source=btn"},
        {"Vexlor Ai", "jp", "/jp/vexlor/index.php?utm_source=btn"},
        {"Paint AIR", "en", "/en/paint-air/index.php?utm_source=btn"},
    };
    const QString host = QString::fromLatin1(kMakerPagePattern).section(QLatin1Char('/'), 0, 2);
    EXPECT_TRUE(host.endsWith(QLatin1String(".example")));
    for (const Case& c : cases) {
        EXPECT_EQ(productPageUrlFor(QString::fromLatin1(c.product), QString::fromLatin1(c.language)),
                  host + QString::fromLatin1(c.page))
            << c.product << " " << c.language;
    }
}

TEST(WebLinks, NewsFeed) {
    const QString feed = newsFeedUrlFor(QStringLiteral("de"));
    EXPECT_TRUE(feed.startsWith(QLatin1String("https://")));
    EXPECT_TRUE(feed.endsWith(QLatin1String("/rss.php?lang=de&appid=4&platform=mac"))) << feed.toStdString();
    EXPECT_TRUE(QString::fromLatin1(kMakerFeedAddress).section(QLatin1Char('/'), 2, 2).endsWith(QLatin1String(".example")));
}

TEST(WebLinks, WithoutAnApplicationObjectTheLanguageIsEnglish) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(interfaceLanguage(), QStringLiteral("en"));
    EXPECT_TRUE(productPageUrl().endsWith(QLatin1String("/en/vexlor/index.php?utm_source=btn")))
        << productPageUrl().toStdString();
    EXPECT_TRUE(newsFeedUrl().endsWith(QLatin1String("/rss.php?lang=en&appid=4&platform=mac")))
        << newsFeedUrl().toStdString();
}
