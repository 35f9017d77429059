#include "app/Locations.h"

#include "app/Product.h"

#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace Zelvo {
namespace Locations {

namespace {

const QString kMaker = QStringLiteral("ZELVO");

QString envPath(const char* name) {
    const char* v = std::getenv(name);
    return v ? QFile::decodeName(QByteArray(v)) : QString();
}

QString executableDir() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return QString();
    const QString path = QString::fromUtf8(buf, int(n));
    return QFileInfo(path).path();
}

} // namespace

QString kindName(Kind kind) {
    switch (kind) {
    case InstalledData: return QStringLiteral("InstalledData");
    case UserData: return QStringLiteral("UserData");
    case CommonData: return QStringLiteral("CommonData");
    case CommonDoc: return QStringLiteral("CommonDoc");
    case Log: return QStringLiteral("Log");
    case Binaries: return QStringLiteral("Binaries");
    case Help: return QStringLiteral("Help");
    case Config: return QStringLiteral("Config");
    case NN: return QStringLiteral("NN");
    case Cache: return QStringLiteral("Cache");
    case Textures: return QStringLiteral("Textures");
    case Presets: return QStringLiteral("Presets");
    case UserPresets: return QStringLiteral("UserPresets");
    case ZelvoPresets: return QStringLiteral("ZelvoPresets");
    case FramePacks: return QStringLiteral("FramePacks");
    case ZelvoActions: return QStringLiteral("ZelvoActions");
    case UserActions: return QStringLiteral("UserActions");
    case Plugins: return QStringLiteral("Plugins");
    }
    return QString();
}

QString joinPath(const QString& dir, const QString& name) {
    if (dir.isEmpty()) return name;
    if (dir.endsWith(QLatin1Char('/'))) return dir + name;
    return dir + QDir::separator() + name;
}

QString ensureDir(const QString& path) {
    if (!path.isEmpty() && !QFileInfo::exists(path)) QDir().mkpath(path);
    return path;
}

namespace Detail {
QString lookupHomeDir() {
    if (const char* home = std::getenv("HOME")) return QFile::decodeName(QByteArray(home));
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0) size = 16384;
    std::vector<char> buf(static_cast<size_t>(size));
    struct passwd pw;
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_dir)
        return QFile::decodeName(QByteArray(result->pw_dir));
    return QString();
}
} // namespace Detail

QString homeDir() {
    static const QString home = Detail::lookupHomeDir();
    return home;
}

QString installedDataDir() {
    static const QString dir = [] {
        const QString overridden = envPath("ZELVO_INSTALLED_DATA_DIR");
        return overridden.isEmpty() ? executableDir() : overridden;
    }();
    return dir;
}

QString userDataBaseDir() {
    const QString xdg = envPath("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
    return joinPath(homeDir(), QStringLiteral(".local/share"));
}

QString systemDataBaseDir() {
    const QString v = envPath("ZELVO_SYSTEM_DATA_DIR");
    return v.isEmpty() ? QStringLiteral("/usr/local/share") : v;
}

QString sharedBaseDir() {
    const QString v = envPath("ZELVO_SHARED_DIR");
    return v.isEmpty() ? QStringLiteral("/var/lib") : v;
}

QString userAppSupportDir() { return joinPath(joinPath(userDataBaseDir(), kMaker), productName()); }

QString commonAppSupportDir() { return joinPath(joinPath(systemDataBaseDir(), kMaker), productName()); }

QStringList dirs(Kind kind) {
    switch (kind) {
    case InstalledData:
    case Binaries:
        return {installedDataDir()};
    case UserData:
        return {userAppSupportDir(), commonAppSupportDir()};
    case CommonData:
        return {commonAppSupportDir(), installedDataDir()};
    case CommonDoc:
        return {joinPath(sharedBaseDir(), kMaker)};
    case Log:
        return {joinPath(userDataBaseDir(), QStringLiteral("ZELVO/Logs")),
                joinPath(systemDataBaseDir(), QStringLiteral("ZELVO/Logs")),
                joinPath(sharedBaseDir(), kMaker)};
    case Help:
        return {joinPath(installedDataDir(), QStringLiteral("help"))};
    case Config:
        return {homeDir(), sharedBaseDir()};
    case NN:
    case Textures:
        return {installedDataDir()};
    case Cache:
        return {userAppSupportDir() + QStringLiteral(".x64")};
    case Presets:
        return dirs(UserPresets) + dirs(ZelvoPresets);
    case UserPresets:
        return {joinPath(userAppSupportDir(), QStringLiteral("Presets")), userAppSupportDir()};
    case ZelvoPresets:
        return {joinPath(installedDataDir(), QStringLiteral("Presets"))};
    case FramePacks:
        return {joinPath(sharedBaseDir(), kMaker), installedDataDir()};
    case ZelvoActions:
        return {joinPath(installedDataDir(), QStringLiteral("Presets/Actions"))};
    case UserActions:
        return {joinPath(userAppSupportDir(), QStringLiteral("Actions"))};
    case Plugins:
        return {joinPath(installedDataDir(), QStringLiteral("plugins"))};
    }
    throw std::runtime_error(("Locations::dirs(" + kindName(kind) + "): unhandled value").toStdString());
}

QString writable(Kind kind) {
    if (kind == InstalledData || kind == Binaries)
        throw std::logic_error(
            ("Locations::writable(" + kindName(kind) + ") called; it's RO").toStdString());
    return ensureDir(dirs(kind).first());
}

QString find(Kind kind, const QString& fileName) {
    for (const QString& dir : dirs(kind)) {
        const QString path = joinPath(dir, fileName);
        if (QFileInfo::exists(path)) return path;
    }
    return QString();
}

QString findOrFirst(Kind kind, const QString& fileName) {
    const QStringList list = dirs(kind);
    for (const QString& dir : list) {
        const QString path = joinPath(dir, fileName);
        if (QFileInfo::exists(path)) return path;
    }
    return joinPath(list.first(), fileName);
}

} // namespace Locations
} // namespace Zelvo
