#pragma once
// What the main-window tests share: the OpenCL layer's test fixture (a
// temporary home, data, settings and temp folder, an application object
// with English texts, the log lines of the category "default", CPU devices
// allowed and PoCL's kernel cache seeded from the run's shared one), the
// folder of the product's program cache files, and a recorder of the
// addresses the desktop was asked to open.

#include "GPGPU/GpgpuTestSupport.h"

#include "app/Locations.h"

#include <QDesktopServices>
#include <QDir>
#include <QObject>
#include <QSettings>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace ZelvoTest {

// The fixture with the settings file of the application object at hand.
class MainWindowTest : public GpgpuTest {
protected:
    // The bytes of the user settings file as the application last synced it.
    QByteArray settingsBytes() {
        m_app->settings()->sync();
        QFile file(QSettings(QSettings::UserScope, Zelvo::makerName(), Zelvo::productName()).fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The product's program cache files ("program*.cache") in the home's
    // cache folder.
    static QStringList programCacheFiles() {
        const QString folder = Zelvo::Locations::dirs(Zelvo::Locations::Cache).first();
        return QDir(folder).entryList({QStringLiteral("program*.cache")}, QDir::Files);
    }

    static int countLines(const QStringList& lines, const QString& text) {
        return int(std::count(lines.begin(), lines.end(), text));
    }
};

// Takes the addresses given to QDesktopServices::openUrl for the schemes
// http, https and file while it lives.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    UrlRecorder() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlRecorder() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QStringList take() {
        QStringList out;
        out.swap(m_urls);
        return out;
    }

public slots:
    void open(const QUrl& url) { m_urls << url.toString(); }

private:
    QStringList m_urls;
};

} // namespace ZelvoTest
