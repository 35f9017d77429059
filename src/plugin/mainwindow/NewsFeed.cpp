/*
 * Downloads the news feed, parses it and keeps its items with their read marks per interface
 * language. A timer or the network-ready signal makes Notifications start a request, whose body
 * gathers in the container's raw buffer. When the reply finishes, NewsContainer::merge parses that
 * buffer into the held items and emits newsChanged, from which onNewsChanged works out whether
 * stateChanged is due. A download dropped for its size, status, redirect or an error clears the
 * buffer, so nothing of it is merged. A language change saves the marks, loads those of the new
 * language and fetches again.
 */
#include "plugin/mainwindow/NewsFeed.h"

#include "plugin/mainwindow/NewsWidgets.h"

#include "app/ApplicationContext.h"
#include "app/UserNotice.h"
#include "app/WebLinks.h"
#include "application/ZelvoApplication.h"

#include <QLocale>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTextCodec>
#include <QXmlStreamReader>

#include <map>

namespace Zelvo {
namespace GUI {

namespace {

Q_LOGGING_CATEGORY(lcNews, "zelvo.gui.news")

// The codec of a document: its byte order mark, else the encoding its XML
// declaration names, else UTF-8; null for a name no codec has.
QTextCodec* documentCodec(const QByteArray& document) {
    if (QTextCodec* marked = QTextCodec::codecForUtfText(document, nullptr))
        return marked;
    static const QRegularExpression kDeclaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._:-]{1,40})[\"']"));
    // Latin-1 turns each byte into one character, so the declaration can be searched before the
    // encoding is known. The search covers the first 256 bytes.
    const QRegularExpressionMatch match = kDeclaration.match(QString::fromLatin1(document.left(256)));
    if (!match.hasMatch())
        return QTextCodec::codecForName("UTF-8");
    return QTextCodec::codecForName(match.captured(1).toLatin1());
}

int invalidCharacters(QTextCodec* codec, const QByteArray& document, int length) {
    // With a converter state, a multi-byte character cut off at the end of the prefix is held over
    // as incomplete and not counted as invalid. The search in decodedPrefix relies on this, as it
    // cuts at arbitrary bytes.
    QTextCodec::ConverterState state;
    codec->toUnicode(document.constData(), length, &state);
    return state.invalidChars;
}

// The document as text up to its first byte that its encoding cannot
// decode: the reader refuses a document with such a byte as a whole, so the
// items before it would be lost with it.
QString decodedPrefix(QTextCodec* codec, const QByteArray& document) {
    int length = document.size();
    if (invalidCharacters(codec, document, length) != 0) {
        // The shortest prefix that holds a fault; one byte less holds none.
        int good = 0;
        // Bisection: the prefix of `good` bytes decodes, the one of `length` bytes does not. With
        // 10 bytes and the seventh one bad, 5 passes, 7 fails and 6 passes; the two bounds are
        // then one apart and 6 bytes are kept.
        while (length - good > 1) {
            const int middle = good + (length - good) / 2;
            if (invalidCharacters(codec, document, middle) != 0)
                length = middle;
            else
                good = middle;
        }
        length = good;
    }
    QTextCodec::ConverterState state;
    return codec->toUnicode(document.constData(), length, &state);
}

// The text of the element whose start tag was just read: its last
// non-whitespace character data before its end tag; empty when the document
// ends or breaks first.
QString elementText(QXmlStreamReader& xml) {
    QString text;
    // Counts open child elements, so that a child's end tag is not taken for the end of the
    // element itself.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid || xml.hasError())
            return QString();
        if (token == QXmlStreamReader::Characters && !xml.isWhitespace()) {
            // Later text replaces earlier text, also when it comes from a child element.
            // Whitespace is skipped above, so line breaks around a CDATA section do not displace
            // its content.
            text = xml.text().toString();
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                return text;
            --depth;
        }
    }
    return QString();
}

// Reads one item after its start tag; stores it at its end tag when it has
// a valid date.
void parseItem(QXmlStreamReader& xml, NewsItems& out) {
    auto item = std::make_shared<Notification>();
    // Zero means that no valid date has been read; an item that reaches its end tag with it is not
    // stored.
    quint64 key = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // The document broke inside this item: it is lost, while the items stored before it stay
        // in `out`.
        if (token == QXmlStreamReader::Invalid || xml.hasError())
            return;
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("item")) {
            if (key != 0) {
                // The date in milliseconds is the item's identity, in the feed as in the saved
                // read marks. Of two items with the same date, the later one in the document
                // replaces the earlier.
                out[key] = item;
                // Only the newest items are kept: the oldest gives way.
                if (out.size() > kMaxNewsItems)
                    out.erase(out.begin());
            }
            return;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("title")) {
            // elementText reads past the end tag of the element, so the loop goes on with its next
            // sibling.
            item->title = elementText(xml);
        } else if (name == QLatin1String("description")) {
            item->description = elementText(xml);
        } else if (name == QLatin1String("link")) {
            item->link = elementText(xml);
        } else if (name == QLatin1String("pubDate")) {
            const QDateTime date = parseNewsDate(elementText(xml));
            if (date.isValid()) {
                item->date = date;
                key = quint64(date.toMSecsSinceEpoch());
            }
        }
    }
}

QString currentLanguage() {
    return interfaceLanguage();
}

} // namespace

QDateTime parseNewsDate(const QString& text) {
    // Weekday, two-digit day, month, year and time fill exactly 25 characters, so a zone behind
    // them is cut off. With a one-digit day the 25th character is a space, which simplified()
    // removes.
    const QString cut = text.left(25).simplified();
    if (cut.isEmpty())
        return QDateTime();
    // The English locale is fixed because the feed's day and month names do not follow the user's
    // language.
    QDateTime date = QLocale(QLocale::English).toDateTime(cut, QStringLiteral("ddd, d MMM yyyy HH:mm:ss"));
    if (date.isValid())
        date.setTimeSpec(Qt::LocalTime);
    return date;
}

NewsItems parseNewsFeed(const QByteArray& document) {
    NewsItems out;
    QTextCodec* codec = documentCodec(document);
    // A text given as such is read in its own encoding, whatever the
    // declaration says; a document of an unknown encoding goes to the reader,
    // which refuses it.
    QXmlStreamReader xml;
    if (codec)
        xml.addData(decodedPrefix(codec, document));
    else
        xml.addData(document);
    // parseItem consumes an item up to its end tag, so this loop sees what lies between items.
    // After a break in the document the items gathered so far are returned.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::Invalid || xml.hasError())
            break;
        if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("item"))
            parseItem(xml, out);
    }
    return out;
}

// --- NewsContainer

NewsContainer::NewsContainer() {
    load(currentLanguage());
}

NewsContainer::~NewsContainer() {
    save(currentLanguage());
}

QString NewsContainer::groupName(const QString& language) {
    return QStringLiteral("Components/Notifications/%1").arg(language);
}

int NewsContainer::unreadCount() const {
    int count = 0;
    // An entry without an item is a read mark from the settings whose text no feed has brought
    // yet; it does not count as unread.
    for (const auto& entry : m_items)
        if (entry.second && !entry.second->read)
            ++count;
    return count;
}

void NewsContainer::load(const QString& language) {
    m_language = language;
    m_items.clear();
    ApplicationContext* context = ApplicationContext::current();
    if (!context)
        return;
    m_beyond.clear();
    const SettingsGroupRW group = context->settingsGroup(groupName(language));
    // The map sorts the marks from oldest to newest and drops duplicates; the split below depends
    // on that order.
    std::map<quint64, QVariant> stored;
    for (const QString& key : group.childKeys()) {
        const QVariant value = group.value(key, QVariant());
        bool ok = false;
        const quint64 id = value.toULongLong(&ok);
        // A value that is not a number is passed over.
        if (ok)
            stored.emplace(id, value);
    }
    // No feed shows more items than that: the newest are taken, and the
    // older ones stay in the settings as they are.
    for (const auto& entry : stored) {
        // With 103 marks and a limit of 100, the differences 103, 102 and 101 send the three
        // oldest to m_beyond; at 100 the rest go into m_items as marks without an item, which
        // merge fills in.
        if (stored.size() - m_beyond.size() > kMaxNewsItems)
            m_beyond.append(entry.second);
        else
            m_items.emplace(entry.first, nullptr);
    }
    if (!m_beyond.isEmpty())
        userNotice(QStringLiteral("%1 read news items in the settings, more than the %2 kept: the "
                                     "newest %2 are read, the others stay as they are")
                          .arg(stored.size())
                          .arg(kMaxNewsItems));
}

void NewsContainer::save(const QString& language) {
    // merge sets the flag, so marks that were merely loaded are not written back.
    if (!m_dirty)
        return;
    m_dirty = false;
    ApplicationContext* context = ApplicationContext::current();
    if (!context)
        return;
    SettingsGroupRW group = context->settingsGroup(groupName(language));
    group.remove(QString());
    // The keys are running numbers without meaning, since load looks at the values alone. Unread
    // items get no entry; a later feed that still carries them brings them in as new.
    int next = 1;
    for (const auto& entry : m_items)
        if (entry.second && entry.second->read)
            group.setValue(QString::number(next++), QString::number(entry.first));
    for (const QVariant& value : m_beyond)
        group.setValue(QString::number(next++), value);
}

void NewsContainer::switchLanguage() {
    // The save comes first and names the language the marks were loaded for; load then overwrites
    // m_language and empties the items.
    save(m_language);
    load(currentLanguage());
}

void NewsContainer::merge() {
    // An empty buffer comes from a download without a body and leaves the list as it was.
    if (m_raw.isEmpty())
        return;
    m_dirty = true;
    const NewsItems parsed = parseNewsFeed(m_raw);
    bool changed = false;
    for (auto it = m_items.begin(); it != m_items.end();) {
        // An item that has left the feed goes once it is read, and so does a bare mark; an unread
        // one stays until the user has seen it.
        if (parsed.count(it->first) == 0 && (!it->second || it->second->read)) {
            it = m_items.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const auto& entry : parsed) {
        const auto held = m_items.find(entry.first);
        if (held == m_items.end()) {
            m_items.emplace(entry.first, entry.second);
            changed = true;
        } else if (!held->second) {
            // The entry was a bare mark, and a mark stands for a read item, so the text now
            // arriving must not count as unread. An entry that already has its item keeps it, with
            // its read flag.
            held->second = entry.second;
            held->second->read = true;
            changed = true;
        }
    }
    // While unread items are shown, the signal goes out even after a feed that changed nothing;
    // onNewsChanged still reports a state only when it differs.
    if (changed || m_state == HasUnread)
        emit newsChanged();
}

// --- Notifications

QUrl Notifications::feedAddress(const QString& language) {
    // The override replaces scheme, host and port; path and query stay those of the language's
    // feed. A value without a host is ignored.
    QUrl url(newsFeedUrlFor(language));
    const QByteArray configured = qgetenv("ZELVO_NEWS_FEED");
    if (!configured.isEmpty()) {
        const QUrl host(QString::fromUtf8(configured));
        if (host.isValid() && !host.host().isEmpty()) {
            if (host.scheme() != QLatin1String("https")) {
                userNotice(QStringLiteral("ZELVO_NEWS_FEED refused: the news come over https only, not %1")
                               .arg(host.scheme()));
                // The empty address is invalid, and onTimer starts no fetch for it.
                return QUrl();
            }
            url.setScheme(host.scheme());
            url.setHost(host.host());
            // Without a port in the override, port() gives -1, which setPort() takes as the
            // scheme's default port.
            url.setPort(host.port());
        }
    }
    return url;
}

Notifications::Notifications() : m_container(std::make_shared<NewsContainer>()) {
    // The type has to be known by this name for stateChanged to work across a queued connection.
    qRegisterMetaType<NewsContainer::eState>("Zelvo::GUI::NewsContainer::eState");
    m_timer.setInterval(kIntervalMs);
    m_timer.setSingleShot(false);
    connect(&m_timer, &QTimer::timeout, this, &Notifications::onTimer);
    m_timer.start();
    ZelvoApplication* app = ZelvoApplication::instance();
    if (app)
        connect(app, &ZelvoApplication::languageChanged, this, &Notifications::onLanguageChanged);
    connect(m_container.get(), &NewsContainer::newsChanged, this, &Notifications::onNewsChanged);
    m_url = feedAddress(currentLanguage());
    // The first fetch does not wait for the timer's first interval: it runs from the event loop
    // when the network is ready, otherwise on networkReady.
    if (app && app->isNetworkReady())
        QTimer::singleShot(0, this, &Notifications::onTimer);
    else if (app)
        connect(app, &ZelvoApplication::networkReady, this, &Notifications::onTimer);
}

Notifications::~Notifications() {
    release(true);
}

QWidget* Notifications::newsWidget(QWidget* parent) {
    // One list is made and handed out again; a later call's parent has no effect while that list
    // exists.
    if (!m_list)
        m_list = new NewsWidgetsContainer(m_container, parent);
    return m_list;
}

bool Notifications::mayFetch() const {
    const ZelvoApplication* app = ZelvoApplication::instance();
    return app && app->isNetworkReady() && !app->noInternet();
}

void Notifications::onTimer() {
    const ZelvoApplication* app = ZelvoApplication::instance();
    if (m_url.isValid() && app && !app->noInternet())
        fetch(m_url);
}

void Notifications::fetch(const QUrl& url) {
    // Reset here and not in start(), which also runs for each redirect; there the count would
    // never reach its limit.
    m_redirects = 0;
    start(url);
}

void Notifications::release(bool abort) {
    QNetworkReply* reply = m_reply;
    // The member is cleared and the signals are cut before abort(), which emits error and finished
    // at once and would otherwise lead back into onError and onFinished. Deletion is deferred
    // because this often runs inside one of the reply's own signals.
    m_reply = nullptr;
    if (!reply)
        return;
    disconnect(reply, nullptr, this, nullptr);
    if (abort)
        reply->abort();
    reply->deleteLater();
}

void Notifications::start(const QUrl& url) {
    // A download still running is dropped and its partial body cleared, so two bodies never mix in
    // the buffer.
    release(true);
    m_container->raw().clear();
    ZelvoApplication* app = ZelvoApplication::instance();
    if (!app)
        return;
    if (url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        qCWarning(lcNews) << "news address refused, not https:" << url.scheme();
        return;
    }
    QNetworkRequest request(url);
    // Redirects are followed here, under this feed's own rules.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = app->networkManager()->get(request);
    // The reply keeps no more than a feed may hold until it is read here.
    m_reply->setReadBufferSize(kMaxBodyBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &Notifications::onReadyRead);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Notifications::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::finished, this, &Notifications::onFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &Notifications::onError);
}

void Notifications::onReadyRead() {
    if (!m_reply)
        return;
    // A reply without an HTTP status reads as 0 and is dropped as well.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        // The body of an error or of a redirect not followed is never kept,
        // nor left to pile up in the reply.
        m_container->raw().clear();
        release(true);
        return;
    }
    QByteArray& raw = m_container->raw();
    // Checked before reading, so the buffer never grows past the limit: with 4,000,000 bytes held,
    // 300,000 more would exceed 4 MiB (4,194,304) and end the download. It also covers replies
    // that announce no length.
    if (raw.size() + m_reply->bytesAvailable() > kMaxBodyBytes) {
        // Outside input larger than any feed: the download is dropped.
        raw.clear();
        release(true);
        return;
    }
    raw += m_reply->readAll();
}

void Notifications::onMetaDataChanged() {
    if (!m_reply)
        return;
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > kMaxBodyBytes) {
        // Announced larger than any feed: dropped before its body comes.
        m_container->raw().clear();
        release(true);
        return;
    }
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (!target.isValid())
        return;
    // A relative target is resolved against the address that sent it, which must happen before
    // start() releases this reply.
    const QUrl next = m_reply->url().resolved(target);
    // The count is that of redirects already followed. With a limit of 5, the values 0 to 4 let
    // the next one through and the sixth redirect is dropped.
    if (next.scheme() != QLatin1String("https") || m_redirects >= kMaxRedirects) {
        m_container->raw().clear();
        release(true);
        return;
    }
    ++m_redirects;
    start(next);
}

void Notifications::onFinished() {
    if (!m_reply)
        return;
    const bool finished = m_reply->isFinished();
    // Released before the merge, so slots that answer newsChanged find no reply pending and may
    // start a new fetch.
    release(false);
    if (finished)
        m_container->merge();
}

void Notifications::onError(QNetworkReply::NetworkError) {
    // The error signal precedes finished; release() cuts the connections, so onFinished does not
    // follow with a merge.
    m_container->raw().clear();
    release(false);
}

void Notifications::onLanguageChanged(const QString&) {
    // The address is renewed before the fetch is queued, since onTimer uses m_url. That fetch then
    // drops a download still running for the former language.
    m_url = feedAddress(currentLanguage());
    m_container->switchLanguage();
    if (mayFetch())
        QTimer::singleShot(0, this, &Notifications::onTimer);
}

void Notifications::onNewsChanged() {
    NewsContainer& container = *m_container;
    if (container.items().empty()) {
        if (container.state() != NewsContainer::NoUnread) {
            container.setState(NewsContainer::NoUnread);
            emit stateChanged(NewsContainer::NoUnread);
        }
        return;
    }
    const NewsContainer::eState state =
        container.unreadCount() != 0 ? NewsContainer::HasUnread : NewsContainer::NoUnread;
    if (state != container.state()) {
        // Stored before the signal, so a receiver that asks the container sees the new state. An
        // unchanged state emits nothing.
        container.setState(state);
        emit stateChanged(state);
    }
}

} // namespace GUI
} // namespace Zelvo
