#pragma once
// The maker's news feed: an RSS document downloaded at start and every four
// hours, parsed into news items keyed by their publication time, and merged
// into the list the user sees. Which items were read is remembered per
// interface language in the settings group "Components/Notifications/<code>"
// as the keys "1", "2", ... holding the read items' keys.
//
// The feed address is the product's feed address; the switch ZELVO_NEWS_FEED
// (an address such as "https://127.0.0.1:4433") replaces its host and port;
// an address of any scheme but https is refused with a log line, and nothing
// is fetched. Redirects are followed only to https addresses, at most five
// in a row; a body over 4 MiB, an error status (its body is dropped as it
// comes), a certificate error or a broken connection drop the download and
// keep the list as it was. Of a feed only the newest kMaxNewsItems items
// are kept.

#include <QByteArray>
#include <QDateTime>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include <map>
#include <memory>

class QWidget;

namespace Zelvo {
namespace GUI {

// One news item.
struct Notification {
    QDateTime date;  // null when not parsed
    QString title;
    QString description;  // rich text allowed
    QString link;
    bool read = false;
};

// Key: publication time in milliseconds since the epoch. A null value is a
// placeholder for a key known to be read.
using NewsItems = std::map<quint64, std::shared_ptr<Notification>>;

// The most items a feed gives the list, and the most read keys loaded from
// the settings: the newest of them.
constexpr std::size_t kMaxNewsItems = 100;

// The items of an RSS document, the newest kMaxNewsItems of them; an item
// without a valid "pubDate" is dropped, a later item with the same time
// replaces an earlier one, and a document cut off or broken (also by a byte
// its encoding cannot decode) keeps the items before the fault.
NewsItems parseNewsFeed(const QByteArray& document);
// The "pubDate" text read as local time ("ddd, d MMM yyyy HH:mm:ss" in the
// first 25 characters); invalid when it does not parse.
QDateTime parseNewsDate(const QString& text);

class NewsContainer : public QObject {
    Q_OBJECT

public:
    enum eState : int { NoUnread = 0, HasUnread = 1 };
    Q_ENUM(eState)

    // Loads the read list of the application's current language.
    NewsContainer();
    // Saves under the application's current language.
    ~NewsContainer() override;

    void load(const QString& language);
    void save(const QString& language);
    // Saves under the remembered language, then loads the current one.
    void switchLanguage();
    // Merges the downloaded document (nothing when it is empty).
    void merge();

    NewsItems& items() { return m_items; }
    QByteArray& raw() { return m_raw; }
    const QString& language() const { return m_language; }
    bool dirty() const { return m_dirty; }
    eState state() const { return m_state; }
    void setState(eState state) { m_state = state; }
    int unreadCount() const;

    static QString groupName(const QString& language);

signals:
    void newsChanged();

private:
    NewsItems m_items;
    // The stored read marks older than the kMaxNewsItems newest, not read:
    // written back after the others as they were.
    QVector<QVariant> m_beyond;
    QByteArray m_raw;
    QString m_language;
    bool m_dirty = false;
    eState m_state = NoUnread;
};

class Notifications : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 4 * 60 * 60 * 1000;
    static constexpr int kMaxRedirects = 5;
    static constexpr qint64 kMaxBodyBytes = 4 * 1024 * 1024;

    Notifications();
    ~Notifications() override;

    // The news list over the container, made on the first call with that
    // parent and returned again afterwards.
    QWidget* newsWidget(QWidget* parent);
    // Starts a download, replacing one in progress.
    void fetch(const QUrl& url);

    const QUrl& url() const { return m_url; }
    const QTimer& timer() const { return m_timer; }
    const std::shared_ptr<NewsContainer>& container() const { return m_container; }
    bool downloading() const { return m_reply != nullptr; }

    // The feed address of a language, with ZELVO_NEWS_FEED applied.
    static QUrl feedAddress(const QString& language);

signals:
    void stateChanged(Zelvo::GUI::NewsContainer::eState state);

public slots:
    void onFinished();
    void onReadyRead();
    void onMetaDataChanged();
    void onError(QNetworkReply::NetworkError error);
    void onTimer();
    void onLanguageChanged(const QString& language);
    void onNewsChanged();

private:
    void start(const QUrl& url);
    // Forgets the reply; aborted when `abort`, deleted later.
    void release(bool abort);
    bool mayFetch() const;

    QUrl m_url;
    QNetworkReply* m_reply = nullptr;
    QTimer m_timer;
    std::shared_ptr<NewsContainer> m_container;
    QPointer<QWidget> m_list;
    int m_redirects = 0;
};

} // namespace GUI
} // namespace Zelvo
