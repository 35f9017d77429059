// The news feed: parsing RSS documents, merging them into the list with the
// read flags of each language, and downloading them from a loopback HTTPS
// server whose certificate each test makes and trusts for itself only.

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/NewsFeed.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <time.h>

#include <functional>

using Zelvo::GUI::NewsContainer;
using Zelvo::GUI::NewsItems;
using Zelvo::GUI::Notifications;
using Zelvo::GUI::parseNewsFeed;

namespace {

// "Mon, 02 Jan 2006 15:04:05 +0000" and others, read in UTC.
constexpr quint64 kJan2 = 1136214245000ull;
// One day is 86400000 milliseconds.
constexpr quint64 kJan3 = kJan2 + 86400000ull;
constexpr quint64 kJan4 = kJan3 + 86400000ull;

// A null date leaves the pubDate element out. The texts go in unescaped, so cases can pass markup
// or broken bytes; as C strings they end at the first null byte.
QByteArray item(const char* date, const char* title, const char* link = "https://news.example/a") {
    QByteArray out = "<item><title>" + QByteArray(title) + "</title><link>" + link + "</link>";
    if (date)
        out += "<pubDate>" + QByteArray(date) + "</pubDate>";
    return out + "<description>text of " + title + "</description></item>";
}

// The channel has a title of its own, which must not turn up as that of an item.
QByteArray feed(const QByteArray& items) {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>News</title>" + items +
           "</channel></rss>";
}

// Lists the titles in key order, oldest first, whatever order the document had. An entry without
// an item is an id known only from a read list.
QStringList titles(const NewsItems& items) {
    QStringList out;
    for (const auto& entry : items)
        out << (entry.second ? entry.second->title : QStringLiteral("<placeholder>"));
    return out;
}

class NewsTest : public ZelvoTest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The parser takes dates as local time. With the zone fixed to UTC, kJan2 and the other
        // keys hold on every machine.
        m_env.set("TZ", "UTC");
        tzset();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        tzset();
    }
};

// --- parsing

using NewsParse = NewsTest;

TEST_F(NewsParse, ItemsNeedAValidDateAndTheLaterOfOneDateWins) {
    struct Case {
        const char* what;
        QByteArray document;
        QStringList titles;
    };
    // In "same date" the offsets differ but both clocks say 15:04:05; the offset is ignored, the
    // keys are equal and the second item replaces the first. In "cut off" the last item has title
    // and date but no end tag, so it is not taken. In "broken" the parser stops at the fault, and
    // the valid item behind it is never reached. Depth does not matter: "nested items" finds an
    // item below an unknown element.
    const Case cases[] = {
        {"no date", feed(item(nullptr, "undated") + item("Mon, 02 Jan 2006 15:04:05 +0000", "dated")), {"dated"}},
        {"bad date", feed(item("yesterday", "bad") + item("Tue, 3 Jan 2006 15:04:05 GMT", "good")), {"good"}},
        {"same date", feed(item("Mon, 02 Jan 2006 15:04:05 +0000", "first") +
                           item("Mon, 02 Jan 2006 15:04:05 +0100", "second")),
         {"second"}},
        {"cut off", "<rss><channel>" + item("Mon, 02 Jan 2006 15:04:05 +0000", "whole") +
                        "<item><title>cut</title><pubDate>Wed, 04 Jan 2006 15:04:05 +0000</pubDate>",
         {"whole"}},
        {"broken", "<rss><channel>" + item("Mon, 02 Jan 2006 15:04:05 +0000", "whole") + "<item><</rss>" +
                       item("Tue, 03 Jan 2006 15:04:05 +0000", "after the fault"),
         {"whole"}},
        {"not RSS", QByteArray("<html><body>no feed</body>"), {}},
        {"nested items", "<rss><channel><x>" + item("Wed, 04 Jan 2006 15:04:05 +0000", "deep") + "</x></channel></rss>",
         {"deep"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(titles(parseNewsFeed(c.document)), c.titles);
    }
}

TEST_F(NewsParse, TheKeyIsThePublicationTimeAndTextsTheirLastToken) {
    // The break element splits the description into two pieces of text, of which the last is kept
    // with its spaces and line end. The date has a one-digit day, a line end inside it and words
    // behind the time, and still gives a key.
    const QByteArray document = feed(
        "<item><title><![CDATA[Big <b>news</b> & more]]></title>"
        "<description>first part<br/>  second part  \n  </description>"
        "<link>\n  https://news.example/x?a=1&amp;b=2\n</link>"
        "<pubDate>Mon, 2\nJan 2006 15:04:05 and more</pubDate></item>");
    const NewsItems items = parseNewsFeed(document);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->first, kJan2);
    const Zelvo::GUI::Notification& n = *items.begin()->second;
    EXPECT_EQ(n.title, QStringLiteral("Big <b>news</b> & more")) << "CDATA kept as it is";
    EXPECT_EQ(n.description, QStringLiteral("  second part  \n  "));
    // Equal to the UTC time only because SetUp() fixed the zone.
    EXPECT_EQ(n.date, QDateTime(QDate(2006, 1, 2), QTime(15, 4, 5), Qt::LocalTime));
    EXPECT_FALSE(n.read);
}

TEST_F(NewsParse, AByteItsEncodingCannotDecodeKeepsTheItemsBeforeIt) {
    QFile reproducer(QStringLiteral(ZELVO_SOURCE_DIR "/../fuzz/corpus/news_feed/news_feed-bad-byte-drops-earlier-items"));
    ASSERT_TRUE(reproducer.open(QIODevice::ReadOnly));
    EXPECT_EQ(titles(parseNewsFeed(reproducer.readAll())), QStringList({"before"}));

    const QByteArray first = item("Mon, 02 Jan 2006 15:04:05 +0000", "first");
    const QByteArray second = item("Tue, 03 Jan 2006 15:04:05 +0000", "second");
    struct Case {
        const char* what;
        QByteArray document;
        QStringList titles;
    };
    // The fault ends the parse where it stands. Behind a whole item it leaves "first"; inside the
    // first item it leaves nothing, and "second" is not reached either. The last two cases are
    // valid and must pass: é as two bytes of UTF-8, and as the single byte E9 under a declared
    // ISO-8859-1. The literal "se\xe2\x82" "cond" is split because the c would otherwise be read
    // as one more hex digit.
    const Case cases[] = {
        {"a lone continuation byte", feed(first + "\x80" + second), {"first"}},
        {"an overlong form", feed(first + "\xc0\x80" + second), {"first"}},
        {"a sequence cut short", feed(first + item("Tue, 03 Jan 2006 15:04:05 +0000", "se\xe2\x82" "cond")), {"first"}},
        {"in the first item", feed(item("Mon, 02 Jan 2006 15:04:05 +0000", "\xfe") + second), {}},
        {"none: two bytes of one character", feed(item("Mon, 02 Jan 2006 15:04:05 +0000", "caf\xc3\xa9") + second),
         {"caf\u00e9", "second"}},
        {"none: a declared single-byte encoding",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel>" +
             item("Mon, 02 Jan 2006 15:04:05 +0000", "caf\xe9") + second + "</channel></rss>",
         {"caf\u00e9", "second"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(titles(parseNewsFeed(c.document)), c.titles);
    }
}

TEST_F(NewsParse, OnlyTheNewestItemsAreKept) {
    // The titles are the day numbers from 0 to count - 1. With 20 items too many, days 0 to 19 are
    // dropped and the oldest one kept is "20".
    const int count = int(Zelvo::GUI::kMaxNewsItems) + 20;
    QByteArray items;
    // Newest first, as feeds list them; one day apart from 1 January 2000.
    const QDateTime start(QDate(2000, 1, 1), QTime(12, 0), Qt::UTC);
    for (int i = count - 1; i >= 0; --i) {
        // Feed dates use English day and month names, so the locale is named instead of taking the
        // machine's own. No zone is written, and the parser accepts that.
        const QByteArray date = QLocale(QLocale::English)
                                    .toString(start.addDays(i), QStringLiteral("ddd, d MMM yyyy HH:mm:ss"))
                                    .toLatin1();
        items += item(date.constData(), QByteArray::number(i).constData());
    }
    const NewsItems parsed = parseNewsFeed(feed(items));
    ASSERT_EQ(parsed.size(), Zelvo::GUI::kMaxNewsItems);
    EXPECT_EQ(parsed.begin()->second->title, QStringLiteral("20"));
    EXPECT_EQ(parsed.rbegin()->second->title, QString::number(count - 1));
}

// --- merging and the read lists

class NewsMerge : public NewsTest {
protected:
    // The read lists live in the application's settings, so it must run before group() is used or
    // a Notifications is made.
    void SetUp() override {
        NewsTest::SetUp();
        startApp();
    }
    Zelvo::SettingsGroupRW group(const char* language) {
        return m_app->settingsGroup(NewsContainer::groupName(QLatin1String(language)));
    }
    // Puts a document where a download would leave it and merges it, so these tests need no
    // server.
    static void merge(Notifications& n, const QByteArray& items) {
        n.container()->raw() = feed(items);
        n.container()->merge();
    }
    // An item of 2 to 5 January 2006, 15:04:05.
    static QByteArray jan(int day, const char* title) {
        // 2 January 2006 was a Monday, so day 4 takes index 2 and gives "Wed, 04 Jan 2006 15:04:05
        // +0000". Only days 2 to 5 have an entry.
        static const char* const kWeekdays[] = {"Mon", "Tue", "Wed", "Thu"};
        const QByteArray date =
            kWeekdays[day - 2] + QByteArray(", 0") + QByteArray::number(day) + " Jan 2006 15:04:05 +0000";
        return item(date.constData(), title);
    }
};

TEST_F(NewsMerge, ReadFlagsComeFromTheLanguagesOwnList) {
    // The marks are stored before the Notifications is made, because it loads the list of the
    // current language at once.
    group("en").setValue(QStringLiteral("1"), QString::number(kJan2));
    group("de").setValue(QStringLiteral("1"), QString::number(kJan3));
    Notifications n;
    ASSERT_EQ(n.container()->items().size(), 1u) << "one placeholder for the read id";
    merge(n, jan(2, "read before") + jan(3, "read in German"));
    const NewsItems& items = n.container()->items();
    ASSERT_EQ(titles(items), QStringList({"read before", "read in German"}));
    EXPECT_TRUE(items.at(kJan2)->read);
    // The mark for 3 January stands in the German list and must not reach the English one.
    EXPECT_FALSE(items.at(kJan3)->read);
}

TEST_F(NewsMerge, UnreadItemsStayReadOnesGoAndTheirIdsLeaveTheSettings) {
    group("en").setValue(QStringLiteral("1"), QString::number(kJan2));
    group("en").setValue(QStringLiteral("2"), QStringLiteral("42"));  // never in the feed
    {
        Notifications n;
        merge(n, jan(2, "read") + jan(3, "unread") + jan(4, "also read"));
        n.container()->items().at(kJan4)->read = true;
        // The feed drops all three.
        merge(n, item("Thu, 05 Jan 2006 15:04:05 +0000", "new"));
        // The read items of 2 and 4 January and the placeholder for 42 are gone. The item of 3
        // January was unread and stays, although the feed no longer lists it.
        EXPECT_EQ(titles(n.container()->items()), QStringList({"unread", "new"}));
        n.container()->items().at(kJan3)->read = true;
        // Only read items are written, so 3 January becomes number 1 and "new" is left out. The
        // old entries 1 and 2 are replaced, not added to.
        n.container()->save(QStringLiteral("en"));
    }
    Zelvo::SettingsGroupRW en = group("en");
    EXPECT_EQ(en.childKeys(), QStringList({"1"}));
    EXPECT_EQ(en.value(QStringLiteral("1")).toULongLong(), kJan3);
    // The title of a known item is not refreshed by the feed.
    Notifications again;
    // The saved id makes 3 January a placeholder, which takes its title from this merge. By the
    // next merge the item exists and keeps the title it has.
    merge(again, jan(3, "renamed"));
    ASSERT_EQ(titles(again.container()->items()), QStringList({"renamed"}));
    merge(again, jan(3, "renamed twice"));
    EXPECT_EQ(titles(again.container()->items()), QStringList({"renamed"}));
}

TEST_F(NewsMerge, OnlyTheNewestReadKeysAreLoaded) {
    const int count = int(Zelvo::GUI::kMaxNewsItems) + 50;
    for (int i = 1; i <= count; ++i)
        group("en").setValue(QString::number(i), QString::number(kJan2 + quint64(i)));
    Notifications n;
    const NewsItems& items = n.container()->items();
    ASSERT_EQ(items.size(), Zelvo::GUI::kMaxNewsItems);
    // The ids run from kJan2 + 1 to kJan2 + count. Without the 50 lowest, the first is kJan2 + 51.
    EXPECT_EQ(items.begin()->first, kJan2 + 51);
    EXPECT_EQ(items.rbegin()->first, kJan2 + quint64(count));
}

// The read marks older than the newest ones kept were not read: a save
// writes them back after the marks it has, as they were stored.
TEST_F(NewsMerge, ReadKeysBeyondTheNewestStayInTheSettings) {
    const int count = int(Zelvo::GUI::kMaxNewsItems) + 50;
    for (int i = 1; i <= count; ++i)
        group("en").setValue(QString::number(i), QString::number(kJan2 + quint64(i)));
    {
        Notifications n;
        // None of the loaded marks is in this feed, so their placeholders leave the list and only
        // the item of 2 January remains.
        merge(n, jan(2, "read"));
        n.container()->items().at(kJan2)->read = true;
        n.container()->save(QStringLiteral("en"));
    }
    Zelvo::SettingsGroupRW en = group("en");
    QSet<quint64> stored;
    for (const QString& key : en.childKeys())
        stored.insert(en.value(key).toULongLong());
    // The mark just made and the 50 oldest ones, which were never loaded, make 51 ids. Those that
    // were loaded and then dropped by the merge must not come back.
    QSet<quint64> expected{kJan2};
    for (int i = 1; i <= 50; ++i)
        expected.insert(kJan2 + quint64(i));
    EXPECT_EQ(stored, expected);
}

TEST_F(NewsMerge, SavedKeysAreNumberedFromOneInKeyOrder) {
    {
        Notifications n;
        // The feed gives 4, 2 and 3 January; the map sorts them, so the numbers 1 to 3 follow the
        // dates and not the feed.
        merge(n, jan(4, "c") + jan(2, "a") + jan(3, "b"));
        for (auto& entry : n.container()->items())
            entry.second->read = true;
        // The container saves under the current language when it ends.
    }
    Zelvo::SettingsGroupRW en = group("en");
    EXPECT_EQ(en.childKeys(), QStringList({"1", "2", "3"}));
    EXPECT_EQ(en.value(QStringLiteral("1")).toULongLong(), kJan2);
    EXPECT_EQ(en.value(QStringLiteral("3")).toULongLong(), kJan4);
    // Writes out pending values before the stored entry is read by its full path.
    m_app->settings()->sync();
    EXPECT_EQ(user(QStringLiteral("Components/Notifications/en/2")).toULongLong(), kJan3)
        << settingsBytes().toStdString();
}

TEST_F(NewsMerge, StateChangesAreSignalledOnlyOnTransitions) {
    Notifications n;
    // 14400000 milliseconds are four hours.
    EXPECT_EQ(n.timer().interval(), 14400000);
    EXPECT_FALSE(n.timer().isSingleShot());
    EXPECT_TRUE(n.timer().isActive());
    QSignalSpy state(&n, &Notifications::stateChanged);
    // The count ends at 3: one from each of the first two merges and one emitted by hand. The
    // merge of an all-read list and the one without a document add nothing.
    QSignalSpy changed(n.container().get(), &NewsContainer::newsChanged);

    merge(n, jan(2, "a"));
    ASSERT_EQ(state.count(), 1);
    EXPECT_EQ(state.at(0).at(0).value<NewsContainer::eState>(), NewsContainer::HasUnread);
    merge(n, jan(2, "a"));
    EXPECT_EQ(changed.count(), 2) << "unread news is announced again";
    EXPECT_EQ(state.count(), 1);

    n.container()->items().at(kJan2)->read = true;
    // Setting a read flag sends no signal of its own. Emitting this one makes the Notifications
    // work out its state again.
    emit n.container()->newsChanged();
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(1).at(0).value<NewsContainer::eState>(), NewsContainer::NoUnread);
    merge(n, jan(2, "a"));
    EXPECT_EQ(state.count(), 2) << "nothing changed, nothing unread";
    n.container()->raw().clear();
    n.container()->merge();
    EXPECT_EQ(changed.count(), 3) << "an empty download merges nothing";
}

} // namespace
