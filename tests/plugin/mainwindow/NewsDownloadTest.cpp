// The news feed's download from a loopback HTTPS server. Each test makes
// its certificate with openssl and, where it should be trusted, adds it to
// the trusted certificates of that test only.

#include "MainWindowTestKit.h"

#include "plugin/mainwindow/NewsFeed.h"
#include "support/WidgetWait.h"

#include "app/UserNotice.h"

#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <time.h>

#include <functional>
#include <memory>

using Zelvo::GUI::NewsContainer;
using Zelvo::GUI::Notifications;

namespace {

// The title goes in unescaped, so callers pass plain words. The default date is 1136214245000 in
// milliseconds since 1970, the number under which a read list stores this item.
QByteArray feedWith(const char* title, const char* date = "Mon, 02 Jan 2006 15:04:05 +0000") {
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><item><title>" + QByteArray(title) +
           "</title><pubDate>" + date + "</pubDate></item></channel></rss>";
}

// An answer; without its length the body ends with the connection.
QByteArray response(int status, const QByteArray& body, const QByteArray& headers = QByteArray(),
                    bool withLength = true) {
    // The length counts the body alone, in bytes. Each line of `headers` must bring its own line
    // end, since the empty line that closes the head follows directly.
    const QByteArray length = withLength ? "Content-Length: " + QByteArray::number(body.size()) + "\r\n" : "";
    return "HTTP/1.1 " + QByteArray::number(status) + " Answer\r\nContent-Type: application/rss+xml\r\n" + length +
           "Connection: close\r\n" + headers + "\r\n" + body;
}

// An HTTPS server on the loopback interface that answers each request with
// what `answer` gives for its path, then closes the connection.
class FeedServer : public QTcpServer {
public:
    // No port is given to listen(), so the system picks a free one and origin() reports it. Tests
    // thus cannot collide over a fixed port.
    FeedServer(const QSslCertificate& certificate, const QSslKey& key) : m_certificate(certificate), m_key(key) {
        EXPECT_TRUE(listen(QHostAddress::LocalHost));
    }
    // Runs inside the readyRead handler of the connection, in the test's own thread. While it is
    // unset, requests get an empty 404.
    std::function<QByteArray(const QByteArray& path)> answer;
    // Request paths with their queries, in order of arrival. An entry needs a finished handshake
    // and a whole request head, whereas `connections` rises as soon as a client connects. The
    // difference shows a connection that the client gave up before asking.
    QList<QByteArray> paths;
    int connections = 0;
    // When positive, the answer goes on with this many bytes of filler, sent
    // as the client takes them; `streamed` counts what was sent.
    qint64 streamBytes = 0;
    // Counts the filler only, over all connections, when it is handed to the socket. Bytes still
    // waiting in buffers are included, so the client may have received less.
    qint64 streamed = 0;

    QString origin() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

protected:
    // Takes over the raw descriptor, since the base class would make a plain QTcpSocket without
    // TLS. The socket is a child of the server and goes with it if the connection is still open
    // then.
    void incomingConnection(qintptr descriptor) override {
        ++connections;
        auto* socket = new QSslSocket(this);
        // A request head may arrive in several pieces, so what came is kept between calls of the
        // handler.
        auto buffer = std::make_shared<QByteArray>();
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // The certificate, key and verify mode have to be set before startServerEncryption(),
        // which begins the handshake with them.
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // A request line such as "GET /rss.php?lang=en HTTP/1.1" is split at its spaces, so
            // entry 1 is the path with its query. value(1) gives an empty path where there is no
            // second word.
            const QList<QByteArray> request = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QByteArray path = request.value(1);
            paths << path;
            buffer->clear();
            socket->write(answer ? answer(path) : response(404, QByteArray()));
            if (streamBytes <= 0) {
                // disconnectFromHost() lets the written answer go out before it closes, so the
                // body is not cut.
                socket->disconnectFromHost();
                return;
            }
            // Sending the answer makes this signal fire, and sending each block of filler makes it
            // fire again, so the stream drives itself until `streamBytes` is reached. For 64 MiB
            // that takes 1024 blocks of 64 KiB.
            QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, [this, socket] {
                // Holding back while more than 256 KiB waits ties the sending to the client's
                // pace. Without it `streamed` could run far ahead of a client that stopped
                // reading.
                if (socket->bytesToWrite() > 256 * 1024 || socket->state() != QAbstractSocket::ConnectedState)
                    return;
                if (streamed >= streamBytes) {
                    socket->disconnectFromHost();
                    return;
                }
                const QByteArray filler(64 * 1024, 'x');
                streamed += filler.size();
                socket->write(filler);
            });
        });
        // The signal comes from the socket itself, so the socket is deleted later from the event
        // loop and not inside its own handler.
        QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

class NewsDownload : public ZelvoTest::MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Feed dates are read as local time, so a fixed zone keeps the expected keys equal on
        // every machine. tzset() makes the C library take up the new value.
        m_env.set("TZ", "UTC");
        tzset();
        ASSERT_TRUE(m_certDir.isValid());
        makeCertificate();
        // Saved before a test can call trustCertificate(), as the default configuration belongs to
        // the whole process and would carry the added certificate into later tests.
        m_savedSsl = QSslConfiguration::defaultConfiguration();
        setUser(QStringLiteral("NoInternet"), false);
    }
    void TearDown() override {
        // The feed goes first, while the server its download may still be talking to exists.
        m_notifications.reset();
        QSslConfiguration::setDefaultConfiguration(m_savedSsl);
        m_server.reset();
        MainWindowTest::TearDown();
        // Comes after the base's teardown, so that the C library takes up the value TZ has by
        // then.
        tzset();
    }

    void makeCertificate() {
        const QString key = m_certDir.filePath(QStringLiteral("key.pem"));
        const QString cert = m_certDir.filePath(QStringLiteral("cert.pem"));
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // Also false when the program could not be started, so a machine without openssl fails
        // here.
        ASSERT_TRUE(openssl.waitForFinished(30000));
        ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
        QFile keyFile(key), certFile(cert);
        ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
        m_key = QSslKey(keyFile.readAll(), QSsl::Rsa);
        m_certificate = QSslCertificate(certFile.readAll());
        ASSERT_FALSE(m_key.isNull());
        ASSERT_FALSE(m_certificate.isNull());
    }
    // Acts on connections made afterwards, so tests call it before they make the feed. A
    // self-signed certificate is its own authority, and adding it alone completes the chain.
    void trustCertificate() {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.addCaCertificate(m_certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }

    // The application and, on its event loop, the server that the feed
    // address names.
    void startWithServer() {
        // An earlier server goes before the application is started, and the new one is made after
        // it because its sockets need the event loop. The address is set last, once listen() has
        // fixed the port, and must be there before a Notifications is made.
        m_server.reset();
        startApp();
        m_server.reset(new FeedServer(m_certificate, m_key));
        m_env.set("ZELVO_NEWS_FEED", m_server->origin());
    }
    // The same with the network ready.
    void startReady() {
        startWithServer();
        // With the network ready, a Notifications made next starts its download at once.
        ASSERT_TRUE(WidgetWait([&] { return m_app->isNetworkReady(); }, 10000));
    }
    static bool WidgetWait(const std::function<bool()>& condition, int ms) {
        return TestSupport::waitFor(condition, ms, 5);
    }
    // Processes events until the download that began has ended.
    bool downloadEnded(int requests = 1, int ms = 10000) {
        // Both conditions are needed: downloading() is also false before a download has begun, and
        // the number of requests says nothing about the reply. The number is a lower limit, so
        // tests that must rule out extra requests compare `paths` exactly.
        return WidgetWait([&] { return m_server->paths.size() >= requests && !m_notifications->downloading(); },
                          ms);
    }
    QStringList titles() const {
        QStringList out;
        for (const auto& entry : m_notifications->container()->items())
            out << (entry.second ? entry.second->title : QStringLiteral("<placeholder>"));
        return out;
    }

    QTemporaryDir m_certDir;
    QSslCertificate m_certificate;
    QSslKey m_key;
    QSslConfiguration m_savedSsl;
    std::unique_ptr<FeedServer> m_server;
    std::unique_ptr<Notifications> m_notifications;
};

// What the client adds to the origin in ZELVO_NEWS_FEED when the language is English.
const QByteArray kFeedPath = "/rss.php?lang=en&appid=4&platform=mac";

TEST_F(NewsDownload, TheFeedOfTheLanguageIsRequestedAndMergedOnlyWhenFound) {
    struct Case {
        int status;
        QStringList titles;
    };
    // Both statuses carry the same valid feed, so only the status can explain why the 404 gives no
    // title.
    for (const Case& c : {Case{200, {"found"}}, Case{404, {}}}) {
        SCOPED_TRACE(c.status);
        trustCertificate();
        startReady();
        m_server->paths.clear();
        m_server->answer = [&](const QByteArray&) { return response(c.status, feedWith("found")); };
        // Making the object starts the first download; no timer has to fire.
        m_notifications.reset(new Notifications);
        ASSERT_TRUE(downloadEnded());
        EXPECT_EQ(m_server->paths, QList<QByteArray>({kFeedPath}));
        EXPECT_EQ(titles(), c.titles);
        // The `answer` closure refers to this turn's `c`, so the server must not outlive the turn.
        // The application goes last, and the next case starts a new one.
        m_notifications.reset();
        m_server.reset();
        m_app.reset();
    }
}

TEST_F(NewsDownload, ARedirectRestartsAndItsOwnBodyIsNeverKept) {
    trustCertificate();
    startReady();
    // The redirect's body is a valid feed of 3 January, while the target's item has 2 January. If
    // it were merged, both titles would stand in the list; with equal dates one could hide the
    // other.
    m_server->answer = [&](const QByteArray& path) {
        if (path == kFeedPath)
            return response(302, feedWith("redirect body", "Tue, 03 Jan 2006 15:04:05 +0000"),
                            "Location: /moved/rss.php\r\n");
        return response(200, feedWith("moved"));
    };
    m_notifications.reset(new Notifications);
    ASSERT_TRUE(downloadEnded(2));
    // The Location names no host, so it is resolved against the address that sent it.
    EXPECT_EQ(m_server->paths, QList<QByteArray>({kFeedPath, "/moved/rss.php"}));
    EXPECT_EQ(titles(), QStringList({"moved"}));
}

TEST_F(NewsDownload, RedirectsEndAfterFiveInARowAndNeverLeaveHttps) {
    struct Case {
        const char* what;
        std::function<QByteArray(const QByteArray&)> location;
        int requests;
    };
    // Each loop path carries the length of the one before: the 37 characters of kFeedPath lead to
    // /loop37, its 7 to /loop7, its 6 to /loop6, which leads to itself. The first request and five
    // redirects make 6, and the sixth answer's redirect is not followed. The plain http target is
    // refused at once, which leaves 1.
    const Case cases[] = {
        {"loop", [](const QByteArray& path) { return "/loop" + QByteArray::number(path.size()); }, 6},
        {"plain http",
         [this](const QByteArray&) {
             return QStringLiteral("http://127.0.0.1:%1/plain").arg(m_server->serverPort()).toUtf8();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        trustCertificate();
        startReady();
        m_server->paths.clear();
        m_server->connections = 0;
        m_server->answer = [&](const QByteArray& path) {
            return response(301, feedWith("redirect"), "Location: " + c.location(path) + "\r\n");
        };
        m_notifications.reset(new Notifications);
        ASSERT_TRUE(downloadEnded(c.requests));
        // downloadEnded() returns at the expected number of requests, so this leaves time for one
        // too many to arrive.
        QTest::qWait(300);
        EXPECT_EQ(m_server->paths.size(), c.requests);
        // Answers close their connection, so each request has its own. The http target names this
        // same port and would raise the number even if no readable request followed.
        EXPECT_EQ(m_server->connections, c.requests) << "no connection for a refused target";
        EXPECT_FALSE(m_notifications->downloading());
        EXPECT_TRUE(titles().isEmpty());
        m_notifications.reset();
        m_server.reset();
        m_app.reset();
    }
}

TEST_F(NewsDownload, AnUntrustedCertificateGivesNothing) {
    startReady();
    m_server->answer = [&](const QByteArray&) { return response(200, feedWith("untrusted")); };
    m_notifications.reset(new Notifications);
    // downloadEnded() would wait for a request that never comes, as the client breaks off in the
    // handshake. The connection count shows that it tried.
    ASSERT_TRUE(WidgetWait([&] { return m_server->connections > 0 && !m_notifications->downloading(); }, 10000));
    EXPECT_TRUE(m_server->paths.isEmpty()) << "no request is sent over the refused connection";
    EXPECT_TRUE(titles().isEmpty());
}

TEST_F(NewsDownload, ABodyOverFourMebibytesIsDropped) {
    QByteArray big = feedWith("big");
    // The filler sits in an XML comment behind the item, so the document stays well formed and
    // would give the title "big" if its size were not checked.
    big.insert(big.indexOf("</channel>"), "<!--" + QByteArray(5 * 1024 * 1024, 'x') + "-->");
    // Announced by its length, or found while it arrives.
    for (bool withLength : {true, false}) {
        SCOPED_TRACE(withLength);
        trustCertificate();
        startReady();
        m_server->answer = [&](const QByteArray&) { return response(200, big, QByteArray(), withLength); };
        m_notifications.reset(new Notifications);
        ASSERT_TRUE(downloadEnded());
        EXPECT_TRUE(titles().isEmpty());
        // The container must not hold on to the part that did arrive, either.
        EXPECT_TRUE(m_notifications->container()->raw().isEmpty());
        m_notifications.reset();
        m_server.reset();
        m_app.reset();
    }
    // The same feed within the bound arrives whole without its length.
    trustCertificate();
    startReady();
    // Shows that the missing length was not what emptied the lists above.
    const QByteArray fits = feedWith("fits");
    m_server->answer = [&](const QByteArray&) { return response(200, fits, QByteArray(), false); };
    m_notifications.reset(new Notifications);
    ASSERT_TRUE(downloadEnded());
    EXPECT_EQ(titles(), QStringList({"fits"}));
}

TEST_F(NewsDownload, TheBodyOfAnErrorIsDroppedAsItComes) {
    // 64 MiB that no feed reader should take in: the download ends long
    // before the server is done.
    trustCertificate();
    startReady();
    // Both statuses share this one server, so each turn of the loop resets the counters.
    m_server->streamBytes = 64 * 1024 * 1024;
    for (int status : {404, 500}) {
        SCOPED_TRACE(status);
        m_server->streamed = 0;
        m_server->paths.clear();
        m_server->answer = [&](const QByteArray&) { return response(status, "<rss>", QByteArray(), false); };
        m_notifications.reset(new Notifications);
        ASSERT_TRUE(downloadEnded(1, 60000));
        // What the server got rid of before the reply was dropped is what the
        // reply's own buffer and the loopback's socket buffers took in
        // meanwhile: on a busy machine the network thread fills them before
        // the first readyRead reaches this thread, so allow for those too.
        EXPECT_LT(m_server->streamed, qint64(Notifications::kMaxBodyBytes) * 2 + 8 * 1024 * 1024);
        EXPECT_TRUE(titles().isEmpty());
        EXPECT_TRUE(m_notifications->container()->raw().isEmpty());
        m_notifications.reset();
    }
}

TEST_F(NewsDownload, OnlyHttpsAddressesAreFetched) {
    trustCertificate();
    startReady();
    // Names the HTTPS server's own port, so an address fetched in spite of its scheme would raise
    // `connections`.
    const QString plain = QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort());
    m_env.set("ZELVO_NEWS_FEED", plain);
    QStringList notices;
    Zelvo::UserNoticeDetail::clearPending();
    const Zelvo::UserNoticeSink previous =
        Zelvo::setUserNoticeSink([&notices](const QString& text) { notices << text; });
    EXPECT_TRUE(Notifications::feedAddress(QStringLiteral("en")).isEmpty()) << "refused, not the product's address";
    // The sink refers to the local `notices`, so the previous one is put back before that list
    // ends.
    Zelvo::setUserNoticeSink(previous);
    // The refusal is a notice, which the built-in log rules keep.
    EXPECT_EQ(notices, QStringList{QStringLiteral("ZELVO_NEWS_FEED refused: the news come over https only, not http")});
    m_notifications.reset(new Notifications);
    m_notifications->onTimer();
    EXPECT_FALSE(m_notifications->downloading());
    for (const QString& address : {plain + QStringLiteral("/rss.php"), QStringLiteral("file:///dev/zero"),
                                   QStringLiteral("ftp://127.0.0.1/rss.php")}) {
        SCOPED_TRACE(address.toStdString());
        // The address goes straight to fetch(), past feedAddress(), so fetch() has to check the
        // scheme on its own.
        m_notifications->fetch(QUrl(address));
        EXPECT_FALSE(m_notifications->downloading());
    }
    // The same server by https is fetched.
    m_env.set("ZELVO_NEWS_FEED", m_server->origin());
    m_server->answer = [&](const QByteArray&) { return response(200, feedWith("secure")); };
    m_notifications.reset(new Notifications);
    ASSERT_TRUE(downloadEnded());
    EXPECT_EQ(titles(), QStringList({"secure"}));
    EXPECT_EQ(m_server->connections, 1) << "no connection for a refused address";
}

TEST_F(NewsDownload, NoInternetMakesNoConnection) {
    trustCertificate();
    setUser(QStringLiteral("NoInternet"), true);
    startWithServer();
    m_notifications.reset(new Notifications);
    m_notifications->onTimer();
    // That nothing happens can only be seen by waiting; half a second of events gives a wrong
    // connection time to arrive.
    QTest::qWait(500);
    EXPECT_EQ(m_server->connections, 0);
    EXPECT_FALSE(m_notifications->downloading());
}

TEST_F(NewsDownload, ANetworkNotYetReadyFetchesWhenItBecomesReady) {
    trustCertificate();
    startWithServer();
    m_server->answer = [&](const QByteArray&) { return response(200, feedWith("when ready")); };
    ASSERT_FALSE(m_app->isNetworkReady()) << "the warm-up reports through the event loop";
    // Made before the network is ready, the feed holds its first download back. downloadEnded()
    // then runs the event loop, in which readiness arrives and starts it.
    m_notifications.reset(new Notifications);
    EXPECT_FALSE(m_notifications->downloading());
    ASSERT_TRUE(downloadEnded());
    EXPECT_TRUE(m_app->isNetworkReady());
    EXPECT_EQ(titles(), QStringList({"when ready"}));
}

TEST_F(NewsDownload, ALanguageSwitchSavesLoadsAndFetchesTheNewLanguage) {
    trustCertificate();
    startReady();
    // Marks the item of feedWith()'s default date as read in German only, so the same item can
    // tell the two lists apart.
    m_app->settingsGroup(NewsContainer::groupName(QStringLiteral("de")))
        .setValue(QStringLiteral("1"), QStringLiteral("1136214245000"));
    m_server->answer = [&](const QByteArray&) { return response(200, feedWith("news")); };
    m_notifications.reset(new Notifications);
    ASSERT_TRUE(downloadEnded());
    ASSERT_EQ(titles(), QStringList({"news"}));
    // The switch has to save this mark under "en" before it loads the German list.
    m_notifications->container()->items().begin()->second->read = true;

    m_app->switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(m_notifications->container()->language(), QStringLiteral("de"));
    ASSERT_TRUE(downloadEnded(2));
    EXPECT_EQ(m_server->paths.value(1), QByteArray("/rss.php?lang=de&appid=4&platform=mac"));
    EXPECT_EQ(m_app->settingsGroup(NewsContainer::groupName(QStringLiteral("en"))).value(QStringLiteral("1")),
              QVariant(QStringLiteral("1136214245000")))
        << "the English read list was saved";
    ASSERT_EQ(m_notifications->container()->items().size(), 1u);
    // The German list began with the bare id. That the entry now has an item shows that the
    // download filled it and kept the mark.
    EXPECT_TRUE(m_notifications->container()->items().begin()->second->read) << "read in the German list";
}

} // namespace
