// The news button and list: the pulse seen through the style option the
// button paints with, the list that marks its items read when shown, the
// items' date, title and links, and the links a news item may open.

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/NewsFeed.h"
#include "plugin/mainwindow/NewsWidgets.h"
#include "ui/style/StyleOptions.h"
#include "support/MessageCapture.h"
#include "support/RecordingProxyStyle.h"
#include "app/WebLinks.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStatusTipEvent>
#include <QStringList>
#include <QStyleFactory>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

#include <time.h>

using Zelvo::GUI::NewsButton;
using Zelvo::GUI::NewsContainer;
using Zelvo::GUI::NewsItem;
using Zelvo::GUI::Notifications;

namespace {

// Keeps the highlight flag of every news button option it is asked to draw.
class NewsButtonStyle : public TestSupport::RecordingProxyStyle {
public:
    // Drawing goes through Fusion, so the result does not depend on the platform's own style.
    NewsButtonStyle() : RecordingProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    // Mutable because the style's drawing methods are const.
    mutable std::vector<bool> highlighted;
    mutable int optionType = 0;

    void drawComplexControl(ComplexControl c, const QStyleOptionComplex* o, QPainter* p,
                            const QWidget* w) const override {
        // The news button is a control of the program's own, outside Qt's enumeration, hence the
        // cast.
        if (c == static_cast<ComplexControl>(Zelvo::Style::CC_NewsButton)) {
            // Noted before the cast below, which gives null for another type or version. A wrong
            // option thus shows its type here while `highlighted` stays empty.
            optionType = o->type;
            if (const auto* news = qstyleoption_cast<const Zelvo::Style::NewsButtonOption*>(o))
                highlighted.push_back(news->highlighted);
        }
        RecordingProxyStyle::drawComplexControl(c, o, p, w);
    }
};

class NewsWidgets : public ZelvoTest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        m_env.set("TZ", "UTC");
        tzset();
        startApp();
    }
    void TearDown() override {
        // Widgets must not outlive the application, so the window goes before the base's teardown.
        m_window.reset();
        MainWindowTest::TearDown();
        tzset();
    }
    // Paints the button once; whether the style was told to highlight it.
    static bool paintedLit(NewsButton& button, NewsButtonStyle& style) {
        // Cleared so that the one entry expected afterwards comes from this paint. grab() paints
        // at once, even while the button has never been shown.
        style.highlighted.clear();
        button.grab();
        EXPECT_EQ(style.highlighted.size(), 1u);
        // If nothing was drawn the answer is false; back() must not be called on an empty vector.
        return !style.highlighted.empty() && style.highlighted.back();
    }
    // The parser needs neither an XML declaration nor a channel title, so both are left out.
    static QByteArray rss(const QByteArray& items) { return "<rss><channel>" + items + "</channel></rss>"; }

    std::unique_ptr<QWidget> m_window;
};

TEST_F(NewsWidgets, TheButtonPulsesWhileNewsIsUnread) {
    NewsButton button(nullptr, QSize());
    NewsButtonStyle style;
    button.setStyle(&style);
    button.resize(32, 32);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Notifications"));
    EXPECT_FALSE(paintedLit(button, style));
    // Qt's range for custom complex style options begins at 0xF000000; the button's option is the
    // first number after that.
    EXPECT_EQ(style.optionType, 0xF000001);

    button.setState(NewsContainer::HasUnread);
    Zelvo::GUI::IntAnimation& pulse = button.pulse();
    EXPECT_EQ(pulse.state(), QAbstractAnimation::Running);
    // Two seconds a turn, repeated without end until the state changes.
    EXPECT_EQ(pulse.duration(), 2000);
    EXPECT_EQ(pulse.loopCount(), -1);
    struct Case {
        int ms;
        bool lit;
    };
    // The phase rises to 100 in the first quarter and falls in the last;
    // the highlight shows from phase 51.
    const Case cases[] = {{0, false},   {200, false},  {250, false}, {255, true},  {260, true},  {1000, true},
                          {1745, true}, {1750, false}, {1900, false}, {1999, false}};
    // In the first 500 ms the phase is ms / 5: 250 gives 50 and stays dark, 255 gives 51 and
    // lights. In the last 500 ms it is (2000 - ms) / 5: 1745 gives 51 and 1750 gives 50. The cases
    // sit on both sides of each edge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // Setting the time moves the phase directly. No event loop runs before the paint, so the
        // clock cannot shift it meanwhile.
        pulse.setCurrentTime(c.ms);
        EXPECT_EQ(paintedLit(button, style), c.lit) << "phase " << button.phase();
    }

    // Disabled, the running pulse never lights the button.
    pulse.setCurrentTime(1000);
    // The times used below would light an enabled button, so only the disabled state can keep it
    // dark.
    button.setEnabled(false);
    for (int ms : {300, 1000, 1500}) {
        pulse.setCurrentTime(ms);
        EXPECT_FALSE(paintedLit(button, style)) << ms;
    }
    button.setEnabled(true);
    pulse.setCurrentTime(1000);
    EXPECT_TRUE(paintedLit(button, style));

    button.setState(NewsContainer::NoUnread);
    EXPECT_EQ(pulse.state(), QAbstractAnimation::Stopped);
    // The pulse last stood at 1000 ms, its brightest, so stopping it must also take the highlight
    // away.
    EXPECT_FALSE(paintedLit(button, style));
    // A widget does not own its style. This one was declared after the button and is destroyed
    // before it, so it is taken off first.
    button.setStyle(nullptr);
}

TEST_F(NewsWidgets, TheButtonRunsThePulseInRealTime) {
    NewsButton button(nullptr, QSize(24, 24));
    NewsButtonStyle style;
    button.setStyle(&style);
    button.resize(32, 32);
    button.setState(NewsContainer::HasUnread);
    bool seenLit = false;
    QElapsedTimer clock;
    clock.start();
    // The button is lit from about 255 to 1745 ms of each 2000 ms turn, so looking every 20 ms
    // finds it in the first turn. The 5 seconds leave room for a busy machine.
    while (!seenLit && clock.elapsed() < 5000) {
        QTest::qWait(20);
        seenLit = paintedLit(button, style);
    }
    EXPECT_TRUE(seenLit);
    button.setStyle(nullptr);
}

TEST_F(NewsWidgets, ShowingTheListMarksAllReadAndListsOldestFirst) {
    Notifications n;
    QSignalSpy state(&n, &Notifications::stateChanged);
    // The later item comes first, so the order of the list cannot simply be that of the feed. The
    // quotes in the link and the escaped tags in the description test the two ways text is handled
    // below.
    n.container()->raw() = rss(
        "<item><title>later</title><pubDate>Wed, 04 Jan 2006 10:00:00 GMT</pubDate>"
        "<link>https://news.example/?a=1&amp;b=\"2\"</link><description>the &lt;b&gt;text&lt;/b&gt;</description></item>"
        "<item><title>earlier</title><pubDate>Mon, 02 Jan 2006 10:00:00 GMT</pubDate></item>");
    n.container()->merge();
    ASSERT_EQ(state.count(), 1);

    m_window.reset(new QWidget);
    auto* layout = new QVBoxLayout(m_window.get());
    // The first call makes the list with the given parent; later calls return the same one, so
    // their parent has no effect.
    QWidget* list = n.newsWidget(m_window.get());
    EXPECT_EQ(n.newsWidget(nullptr), list) << "made once";
    layout->addWidget(list);
    m_window->resize(300, 400);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    // The merge announced unread news; showing the list marks the items as read, which is the
    // second change.
    ASSERT_EQ(state.count(), 2);
    EXPECT_EQ(state.at(1).at(0).value<NewsContainer::eState>(), NewsContainer::NoUnread);
    for (const auto& entry : n.container()->items())
        EXPECT_TRUE(entry.second->read);

    auto* container = qobject_cast<Zelvo::GUI::NewsWidgetsContainer*>(list);
    ASSERT_TRUE(container);
    QList<NewsItem*> items;
    // Only direct children are looked at, which is enough to count the items. Their order is
    // checked through the layout.
    for (QObject* child : container->inner()->children())
        if (auto* item = qobject_cast<NewsItem*>(child))
            items << item;
    ASSERT_EQ(items.size(), 2);
    // Children in the order of the layout.
    QVBoxLayout* inner = qobject_cast<QVBoxLayout*>(container->inner()->layout());
    ASSERT_TRUE(inner);
    ASSERT_EQ(inner->count(), 2);
    auto* first = qobject_cast<NewsItem*>(inner->itemAt(0)->widget());
    auto* second = qobject_cast<NewsItem*>(inner->itemAt(1)->widget());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->titleLabel()->text(), QStringLiteral("earlier")) << "no link: the plain title";
    // The link came out of the XML with bare & and quotes. Both are escaped again for the
    // attribute, where a bare quote would end the address early.
    EXPECT_EQ(second->titleLabel()->text(),
              QStringLiteral("<a href=\"https://news.example/?a=1&amp;b=&quot;2&quot;\">later</a>"));
    // The feed's &lt;b&gt; is decoded once, by the XML parser, and stays as markup for the label.
    EXPECT_EQ(second->descriptionLabel()->text(), QStringLiteral("the <b>text</b>"));
    EXPECT_EQ(first->dateLabel()->text(), Zelvo::GUI::formatNewsDate(QDateTime(QDate(2006, 1, 2), QTime(10, 0))));
    EXPECT_FALSE(first->dateLabel()->isHidden());
    EXPECT_EQ(second->titleLabel()->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(second->titleLabel()->font().pixelSize(), 15);
    EXPECT_EQ(second->descriptionLabel()->font().pixelSize(), 13);

    // An empty map leaves the list as it was.
    n.container()->items().clear();
    emit n.container()->newsChanged();
    // The two item widgets remain although the map that gave them is empty.
    EXPECT_EQ(inner->count(), 2);
}

TEST_F(NewsWidgets, AnItemWithoutADateShowsNoDateAndPaintsItsBackground) {
    // Without a date set, the QDateTime is invalid, and that is what hides the label.
    auto notification = std::make_shared<Zelvo::GUI::Notification>();
    notification->title = QStringLiteral("undated");
    NewsItem item(notification, nullptr);
    // The item has not been shown, so isVisible() would be false for any label. isHidden() tells
    // that this one was hidden on purpose.
    EXPECT_TRUE(item.dateLabel()->isHidden());
    TestSupport::RecordingProxyStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    item.setStyle(&style);
    item.resize(200, 100);
    item.grab();
    EXPECT_EQ(style.count(TestSupport::StyleCall::Primitive, Zelvo::Style::PE_NewsItemBackground), 1);
    // The style is destroyed before the item, as it was declared later, so the item lets go of it
    // here.
    item.setStyle(nullptr);
}

TEST_F(NewsWidgets, OnlyWebLinksAreOpened) {
    ZelvoTest::UrlRecorder recorder;
    auto notification = std::make_shared<Zelvo::GUI::Notification>();
    notification->title = QStringLiteral("title");
    notification->link = QStringLiteral("file:///etc/passwd");
    NewsItem item(notification, nullptr);
    // The signal is emitted directly, so the check under test is the one made when a link is
    // activated, not what the label would turn into a link.
    for (const char* link :
         {"file:///etc/passwd", "javascript:alert(1)", "https://news.example/a", "http://news.example/b"})
        emit item.titleLabel()->linkActivated(QLatin1String(link));
    for (const char* link :
         {"file:///etc/passwd", "javascript:alert(1)", "https://news.example/a", "http://news.example/b"})
        emit item.descriptionLabel()->linkActivated(QLatin1String(link));
    // Of the eight activations four pass: the https and http addresses, first from the title and
    // then from the description.
    EXPECT_EQ(recorder.take(), QStringList({"https://news.example/a", "http://news.example/b",
                                            "https://news.example/a", "http://news.example/b"}));
    EXPECT_FALSE(item.titleLabel()->openExternalLinks()) << "the label itself opens nothing";
}

// Where no browser can be started (the test platform has none), the link
// that was not opened is told in the log, once.
TEST_F(NewsWidgets, ALinkNoBrowserOpensIsLogged) {
    ZelvoTest::MessageCapture log;
    Zelvo::openUrl(QUrl(QStringLiteral("https://news.example/a")));
    int told = 0;
    for (const QString& line : log.messages())
        told += line.contains(QLatin1String("no browser could be started for https://news.example/a")) ? 1 : 0;
    EXPECT_EQ(told, 1);
}

// Keeps the status tips that reach it, as the main window's hint panels
// show them.
class StatusTipWindow : public QWidget {
public:
    QStringList tips;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::StatusTip) {
            // Taking the event here and returning true ends its way, so a tip is counted once.
            tips << static_cast<QStatusTipEvent*>(event)->tip();
            return true;
        }
        return QWidget::event(event);
    }
};

// The list shows in a popup of the main window: a clicked link no browser
// takes is told to the main window, naming the address, and logged once.
TEST_F(NewsWidgets, ALinkNoBrowserOpensIsToldToTheWindowUnderThePopup) {
    auto notification = std::make_shared<Zelvo::GUI::Notification>();
    notification->title = QStringLiteral("title");
    notification->description = QStringLiteral("<a href=\"https://news.example/d\">read all of it here</a> or not");
    StatusTipWindow window;
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A window of its own with `window` as its parent, so a tip sent to the popup's parent chain
    // can end at `window`.
    QWidget popup(&window, Qt::Tool | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(&popup);
    auto* item = new NewsItem(notification, &popup);
    layout->addWidget(item);
    popup.resize(300, 200);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    Zelvo::GUI::NewsText* text = item->descriptionLabel();
    // The click below is at x = 4 in the first line, and needs a label that has been laid out.
    ASSERT_GT(text->height(), 4);
    // Started just before the click, so the count below covers the click alone.
    ZelvoTest::MessageCapture log;
    // Half a line down and 4 pixels in, the click meets the first words, which are the link.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, text->fontMetrics().height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&window] { return !window.tips.isEmpty(); }, 2000)) << "no status tip came";
    // A second tip may still be waiting in the event queue; delivering it now lets the exact count
    // below catch it.
    QCoreApplication::processEvents();
    ASSERT_EQ(window.tips.size(), 1);
    EXPECT_TRUE(window.tips[0].contains(QLatin1String("https://news.example/d"))) << window.tips[0].toStdString();
    int told = 0;
    for (const QString& line : log.messages())
        told += line.contains(QLatin1String("no browser could be started for https://news.example/d")) ? 1 : 0;
    EXPECT_EQ(told, 1);
}

TEST_F(NewsWidgets, AClickOnALinkOfTheDescriptionOpensIt) {
    ZelvoTest::UrlRecorder recorder;
    auto notification = std::make_shared<Zelvo::GUI::Notification>();
    notification->title = QStringLiteral("title");
    notification->description = QStringLiteral("<a href=\"https://news.example/c\">read all of it here</a> or not");
    // The window pointer owns the item, so a failed assertion still deletes it before the
    // application ends.
    m_window.reset(new NewsItem(notification, nullptr));
    auto* item = static_cast<NewsItem*>(m_window.get());
    item->resize(300, 200);
    item->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(item));
    Zelvo::GUI::NewsText* text = item->descriptionLabel();
    ASSERT_GT(text->height(), 4);
    // The middle of the first line.
    const int line = text->fontMetrics().height() / 2;
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, line));
    // take() also empties the recorder, so the check after the second press sees only what that
    // press did.
    EXPECT_EQ(recorder.take(), QStringList({"https://news.example/c"}));
    // Pressed on the link and released beside it: nothing.
    QTest::mousePress(text, Qt::LeftButton, Qt::NoModifier, QPoint(4, line));
    // The release is at the right edge of the label, away from the words of the link, so press and
    // release do not meet on one link.
    QTest::mouseRelease(text, Qt::LeftButton, Qt::NoModifier, QPoint(text->width() - 2, line));
    EXPECT_TRUE(recorder.take().isEmpty());
}

// Network text names a red picture or a red style sheet in the temporary
// folder; the item, painted, shows no red: nothing it names was opened.
TEST_F(NewsWidgets, NothingANewsTextNamesIsLoaded) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("red.png"));
    const QString sheet = dir.filePath(QStringLiteral("red.css"));
    QImage red(48, 48, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    // The file has to exist and be a valid picture. Otherwise a load that was attempted would fail
    // quietly and the test would prove nothing.
    ASSERT_TRUE(red.save(picture));
    {
        // The block closes the file, so the sheet is complete on disk before an item is made.
        QFile css(sheet);
        ASSERT_TRUE(css.open(QIODevice::WriteOnly));
        css.write("p, body, td { background-color: #ff0000; color: #ff0000 }");
    }
    struct Case {
        const char* what;
        bool inTitle;
        QString text;
    };
    // The ways a rich text can name a file: an image by path and by file address, a table
    // background, and a linked sheet. The title gets only the image.
    const Case cases[] = {
        {"a picture in the title", true, QStringLiteral("<img src=\"%1\" width=48 height=48>").arg(picture)},
        {"a picture in the description", false, QStringLiteral("<img src=\"%1\" width=48 height=48>").arg(picture)},
        {"a picture by its file address", false,
         QStringLiteral("<img src=\"%1\" width=48 height=48>").arg(QUrl::fromLocalFile(picture).toString())},
        {"a table's background", false,
         QStringLiteral("<table background=\"%1\" width=64 height=64><tr><td>cell</td></tr></table>").arg(picture)},
        {"a style sheet", false,
         QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"%1\"><p>some words</p>").arg(sheet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto notification = std::make_shared<Zelvo::GUI::Notification>();
        // The field not under test gets harmless words, so any red comes from the case's own text.
        notification->title = c.inTitle ? c.text : QStringLiteral("title");
        notification->description = c.inTitle ? QStringLiteral("text") : c.text;
        NewsItem item(notification, nullptr);
        item.resize(300, 240);
        // Converted to a format without transparency, so the colours compared below are those that
        // would be seen.
        const QImage shown = item.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int reds = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                // The limits leave room for blending at edges, where a red picture would not give
                // pure red. A picture drawn at 48 by 48 would give about 2300 such pixels.
                if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60)
                    ++reds;
            }
        EXPECT_EQ(reds, 0);
        if (c.inTitle) {
            // A title is escaped as a whole, so a tag in it is read as words.
            EXPECT_TRUE(item.titleLabel()->text().startsWith(QStringLiteral("&lt;img"))) << "shown as text";
        }
    }
}

// Sizes in the millions that a news text names (a 35-byte picture among
// them) are bounded before the layout, which then ends at once.
TEST_F(NewsWidgets, HugeSizesANewsTextNamesAreBoundedBeforeTheLayout) {
    const QString huge = QStringLiteral("10000000");
    // The sizes come in by attributes, inline styles and a style element, and reach pictures,
    // tables, fonts, margins and spacing, since a bound on one path would leave the others open.
    // The last case writes its number with an exponent.
    const QString cases[] = {
        QStringLiteral("<img width=6777757>"),
        QStringLiteral("<img width=%1>").arg(huge),
        QStringLiteral("<img height=%1>").arg(huge),
        QStringLiteral("<img width=\"%1\" height=\"%1\">").arg(huge),
        QStringLiteral("<img style=\"width: %1px; height: %1px\">").arg(huge),
        QStringLiteral("<table width=%1 height=%1><tr><td>cell</td></tr></table>").arg(huge),
        QStringLiteral("<table cellspacing=%1 cellpadding=%1 border=%1><tr><td>c</td></tr></table>").arg(huge),
        QStringLiteral("<table><tr><td width=%1 height=%1>c</td><td colspan=%1 rowspan=%1>d</td></tr></table>")
            .arg(huge),
        QStringLiteral("<p style=\"font-size: %1pt\">big</p>").arg(huge),
        QStringLiteral("<p style=\"font-size: %1px\">big</p>").arg(huge),
        QStringLiteral("<font size=%1>big</font>").arg(huge),
        QStringLiteral("<p style=\"margin: %1px; margin-left: %1px; text-indent: %1px\">wide</p>").arg(huge),
        QStringLiteral("<p style=\"line-height: %1px; letter-spacing: %1px; word-spacing: %1px\">a b</p>")
            .arg(huge),
        QStringLiteral("<div style=\"-qt-block-indent: %1; padding: %1px\">deep</div>").arg(huge),
        QStringLiteral("<style>p { font-size: %1pt; margin: %1px }</style><p>sheet</p>").arg(huge),
        QStringLiteral("<img width=1e9>"),
    };
    for (const QString& text : cases) {
        SCOPED_TRACE(text.toStdString());
        auto notification = std::make_shared<Zelvo::GUI::Notification>();
        notification->title = QStringLiteral("title");
        notification->description = text;
        QElapsedTimer timer;
        // Started before the item is made, since setting the text may already lay it out.
        timer.start();
        NewsItem item(notification, nullptr);
        item.resize(300, 240);
        // Asking for the size forces the layout even though the item is never shown.
        const QSize hint = item.sizeHint();
        (void)item.grab();
        // Generous under load: the unbounded layouts ran for minutes.
        EXPECT_LT(timer.elapsed(), 10000);
        // The bound is 4000 pixels, against sizes of 10000000 in the texts.
        EXPECT_LE(item.descriptionLabel()->sizeHint().width(), 2 * 2000) << hint.width();
    }
}

TEST_F(NewsWidgets, TheListIsMadeWhenShown) {
    Notifications n;
    m_window.reset(new QWidget);
    auto* layout = new QVBoxLayout(m_window.get());
    QWidget* list = n.newsWidget(m_window.get());
    layout->addWidget(list);
    n.container()->raw() = rss("<item><title>a</title><pubDate>Mon, 02 Jan 2006 10:00:00 GMT</pubDate></item>"
                               "<item><title>b</title><pubDate>Tue, 03 Jan 2006 10:00:00 GMT</pubDate></item>");
    n.container()->merge();
    auto* container = qobject_cast<Zelvo::GUI::NewsWidgetsContainer*>(list);
    ASSERT_TRUE(container);
    // Searches anew at each call, so the same check serves before and after the list is shown.
    const auto itemCount = [&] { return container->inner()->findChildren<NewsItem*>().size(); };
    // The merge has announced its two items, but the list is hidden and leaves the widgets for
    // later.
    EXPECT_EQ(itemCount(), 0) << "nothing made while hidden";
    m_window->resize(300, 400);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    EXPECT_EQ(itemCount(), 2);
}

// With no news ever had the list says so instead of showing an empty
// column; the first items take the notice's place.
TEST_F(NewsWidgets, WithoutNewsTheListSaysNoneCouldBeFetched) {
    Notifications n;
    m_window.reset(new QWidget);
    auto* layout = new QVBoxLayout(m_window.get());
    QWidget* list = n.newsWidget(m_window.get());
    layout->addWidget(list);
    m_window->resize(300, 400);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    auto* container = qobject_cast<Zelvo::GUI::NewsWidgetsContainer*>(list);
    ASSERT_TRUE(container);
    QLabel* notice = container->emptyNotice();
    ASSERT_TRUE(notice);
    // The layout shows what it takes in from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([notice] { return notice->isVisible(); }));
    EXPECT_EQ(notice->text(), QStringLiteral("No news could be fetched."));
    EXPECT_TRUE(container->inner()->findChildren<NewsItem*>().isEmpty());

    n.container()->raw() = rss("<item><title>a</title><pubDate>Mon, 02 Jan 2006 10:00:00 GMT</pubDate></item>");
    // The list is on screen now, so the merge itself swaps the notice for the item. The checks
    // that follow run no events in between.
    n.container()->merge();
    // The list gives up its pointer to the notice, so a caller must ask again after a merge and
    // not keep the old one.
    EXPECT_EQ(container->emptyNotice(), nullptr);
    EXPECT_EQ(container->inner()->findChildren<NewsItem*>().size(), 1);
    QVBoxLayout* inner = qobject_cast<QVBoxLayout*>(container->inner()->layout());
    ASSERT_TRUE(inner);
    // The notice must leave the layout as well, or an entry besides the item would be counted.
    EXPECT_EQ(inner->count(), 1);
    EXPECT_TRUE(qobject_cast<NewsItem*>(inner->itemAt(0)->widget()));
}

TEST_F(NewsWidgets, DatesFollowTheInterfaceLanguage) {
    const QDateTime date(QDate(2006, 1, 2), QTime(10, 0));
    struct Case {
        const char* language;
        QLocale locale;
    };
    // The codes "jp" and "cn" are the program's own and are not the language codes of QLocale, so
    // each is paired with the locale that it must lead to.
    const Case cases[] = {
        {"en", QLocale(QLocale::English)}, {"de", QLocale(QLocale::German)}, {"ru", QLocale(QLocale::Russian)},
        {"jp", QLocale(QLocale::Japanese)}, {"cn", QLocale(QLocale::Chinese)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        m_app->switchLanguage(QLatin1String(c.language));
        EXPECT_EQ(Zelvo::GUI::formatNewsDate(date), c.locale.toString(date.date(), QLocale::ShortFormat));
    }
    m_app->switchLanguage(QStringLiteral("de"));
    // Compared with a written-out text, as the loop takes both sides from QLocale and would not
    // notice a wrong form shared by them.
    EXPECT_EQ(Zelvo::GUI::formatNewsDate(date), QStringLiteral("02.01.06"));
}

} // namespace
