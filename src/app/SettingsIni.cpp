#include "app/SettingsIni.h"

#include "app/FileReplace.h"
#include "app/UserNotice.h"
#include "base/RegularFile.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QSysInfo>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <utility>

namespace Zelvo {

namespace {

// How long a write waits for another process's lock on the file.
constexpr int kLockWaitMs = 5000;
// How long an unreadable lock is left to its maker before it is taken over.
constexpr int kFreshLockPauseMs = 50;

const char kHexDigits[] = "0123456789ABCDEF";

// A key or section name in INI form: letters, digits and "_-." as they are,
// '/' as '\', other characters as %XX or %UXXXX.
void appendEscapedKey(const QString& key, QByteArray& out) {
    for (const QChar qc : key) {
        const ushort ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
                   ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch >> 4];
            out += kHexDigits[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
}

// One value text in INI form: control characters, quotes, backslashes and
// everything beyond ASCII escaped (a hex digit after a hex escape too, which
// would otherwise extend it), in quotes when it holds ';', ',' or '=' or
// starts or ends with a blank.
void appendEscapedText(const QString& text, QByteArray& out) {
    const int start = out.size();
    bool quote = false;
    bool afterHex = false;
    for (const QChar qc : text) {
        const ushort ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=') quote = true;
        const bool hexDigit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
        if (afterHex && hexDigit) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        afterHex = false;
        switch (ch) {
        case 0: out += "\\0"; afterHex = true; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        case '"':
        case '\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch < 0x20 || ch >= 0x7F) {
                out += "\\x" + QByteArray::number(ch, 16);
                afterHex = true;
            } else {
                out += char(ch);
            }
        }
    }
    if (quote || (out.size() > start && (out.at(start) == ' ' || out.at(out.size() - 1) == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

// The text of one value in Qt's conventions: "@Invalid()", "@ByteArray(…)",
// "@Rect(x y w h)", "@Size(w h)", "@Point(x y)", numbers and booleans as
// text, a string starting with '@' with a second one, and anything else as
// "@Variant(…)" of its data stream.
QString valueText(const QVariant& v) {
    switch (v.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray:
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(v.toByteArray().constData(), v.toByteArray().size()) + QLatin1Char(')');
    case QMetaType::QString: {
        QString s = v.toString();
        if (s.contains(QChar::Null)) return QStringLiteral("@String(") + s + QLatin1Char(')');
        if (s.startsWith(QLatin1Char('@'))) s.prepend(QLatin1Char('@'));
        return s;
    }
    case QMetaType::QRect: {
        const QRect r = v.toRect();
        return QStringLiteral("@Rect(%1 %2 %3 %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    case QMetaType::QSize: {
        const QSize s = v.toSize();
        return QStringLiteral("@Size(%1 %2)").arg(s.width()).arg(s.height());
    }
    case QMetaType::QPoint: {
        const QPoint p = v.toPoint();
        return QStringLiteral("@Point(%1 %2)").arg(p.x()).arg(p.y());
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QKeySequence:
        return v.toString();
    default: {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.setVersion(QDataStream::Qt_4_0);
        stream << v;
        return QStringLiteral("@Variant(") + QString::fromLatin1(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    }
}

void appendValue(const QVariant& v, QByteArray& out) {
    QStringList list;
    bool isList = false;
    if (v.userType() == QMetaType::QStringList) {
        list = v.toStringList();
        for (QString& s : list)
            if (s.startsWith(QLatin1Char('@'))) s.prepend(QLatin1Char('@'));
        isList = true;
    } else if (v.userType() == QMetaType::QVariantList && v.toList().size() != 1) {
        for (const QVariant& item : v.toList()) list << valueText(item);
        isList = true;
    }
    if (!isList) {
        appendEscapedText(valueText(v), out);
        return;
    }
    // An empty list reads back as an invalid value, whose list is empty.
    if (list.isEmpty()) {
        out += "@Invalid()";
        return;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        appendEscapedText(list.at(i), out);
    }
}

// The process id a lock file of QLockFile names ("pid\napp\nhost\n"),
// when it names one on this machine that is alive; 0 for an empty,
// unreadable or garbage lock, a dead process and a lock that is not a file.
// A lock of another machine counts as alive (-1): its process cannot be
// asked.
qint64 liveLockOwner(const QString& lockPath) {
    QFile file;
    QString reason;
    if (!openRegularFile(file, lockPath, reason)) return 0;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool ok = false;
    const qint64 pid = lines.isEmpty() ? 0 : lines.at(0).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return 0;
    const QString host = lines.size() > 2 ? QString::fromLocal8Bit(lines.at(2)) : QString();
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) return -1;
    return (::kill(pid_t(pid), 0) == 0 || errno == EPERM) ? pid : 0;
}

// Takes the settings' lock file: one that no live process holds (empty or
// garbage, as a crash while it was written leaves it, or its process gone)
// is taken over at once; a wait for a live holder is told.
bool takeSettingsLock(QLockFile& lock, const QString& lockPath, const QString& settingsPath) {
    if (lock.tryLock(0)) return true;
    const qint64 owner = liveLockOwner(lockPath);
    if (owner == 0) {
        // A lock that is just being made is empty for a moment: look again
        // after a pause, under QLockFile's own guard against two removers.
        QThread::msleep(kFreshLockPauseMs);
        QLockFile guard(lockPath + QStringLiteral(".rmlock"));
        if (guard.tryLock(0) && liveLockOwner(lockPath) == 0) QFile::remove(lockPath);
        if (guard.isLocked()) guard.unlock();
        if (lock.tryLock(0)) return true;
    }
    const qint64 holder = liveLockOwner(lockPath);
    userNotice(holder > 0 ? QStringLiteral("Settings file %1: waiting for its lock, held by process %2")
                                .arg(settingsPath)
                                .arg(holder)
                          : QStringLiteral("Settings file %1: waiting for its lock").arg(settingsPath));
    return lock.tryLock(kLockWaitMs);
}

} // namespace

QByteArray SettingsIni::iniText(const QMap<QString, QVariant>& map) {
    // Keys without a group go under [General]; a group of that name itself
    // is written "%General".
    QMap<QString, QVector<QMap<QString, QVariant>::const_iterator>> sections;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const int slash = it.key().indexOf(QLatin1Char('/'));
        sections[slash < 0 ? QString() : it.key().left(slash)].append(it);
    }
    QByteArray out;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        if (!out.isEmpty()) out += '\n';
        if (s.key().isEmpty()) {
            out += "[General]";
        } else if (s.key().compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) {
            out += "[%General]";
        } else {
            out += '[';
            appendEscapedKey(s.key(), out);
            out += ']';
        }
        out += '\n';
        for (const auto& it : s.value()) {
            const int slash = it.key().indexOf(QLatin1Char('/'));
            appendEscapedKey(slash < 0 ? it.key() : it.key().mid(slash + 1), out);
            out += '=';
            appendValue(it.value(), out);
            out += '\n';
        }
    }
    return out;
}

// ---------------------------------------------------------------- the store

SettingsIni::SettingsIni(const QString& fileName) : m_fileName(fileName) {
    m_stamp = stampOf();
    m_status = readFile(m_map);
    m_readable = m_status == QSettings::NoError;
    m_modified = false;
}

SettingsIni::~SettingsIni() {
    sync();
}

SettingsIni::Stamp SettingsIni::stampOf() const {
    Stamp s;
    struct stat st;
    if (::stat(QFile::encodeName(m_fileName).constData(), &st) != 0) return s;
    s.exists = true;
    s.size = st.st_size;
    s.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    return s;
}

QSettings::Status SettingsIni::readFile(QMap<QString, QVariant>& map) const {
    map.clear();
    const QFileInfo info(m_fileName);
    if (!info.exists()) return QSettings::NoError;
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        if (!std::exchange(m_toldUnread, true))
            userNotice(QStringLiteral("Settings file %1 is not read: %2")
                           .arg(m_fileName, info.isFile() ? QStringLiteral("larger than 16 MiB")
                                                          : QStringLiteral("not a file")));
        return QSettings::FormatError;
    }
    // Qt's own INI reader, on a file of its own name: nothing is written.
    const QSettings reader(m_fileName, QSettings::IniFormat);
    if (reader.status() != QSettings::NoError) {
        if (!std::exchange(m_toldUnread, true))
            userNotice(QStringLiteral("Settings file %1 is not read: it does not read as INI").arg(m_fileName));
        return reader.status();
    }
    for (const QString& key : reader.allKeys()) map.insert(key, reader.value(key));
    return QSettings::NoError;
}

void SettingsIni::apply(QMap<QString, QVariant>& map, const Change& change) {
    // The map's own rules (a removed key takes everything below it along),
    // run on `map` in place of this object's.
    std::swap(m_map, map);
    switch (change.kind) {
    case Change::Set:
        SettingsMap::setValue(change.key, change.value);
        break;
    case Change::Clear:
        SettingsMap::clear();
        break;
    case Change::Remove:
        SettingsMap::remove(change.key);
        break;
    }
    std::swap(m_map, map);
}

void SettingsIni::changed(Change change) {
    m_changes.append(std::move(change));
    if (m_writeRequested || !QCoreApplication::instance()) return;
    m_writeRequested = true;
    QMetaObject::invokeMethod(
        &m_events,
        [this] {
            {
                QMutexLocker locker(&m_lock);
                m_writeRequested = false;
            }
            sync();
        },
        Qt::QueuedConnection);
}

void SettingsIni::clear() {
    QMutexLocker locker(&m_lock);
    SettingsMap::clear();
    changed({Change::Clear, QString(), QVariant()});
}

void SettingsIni::setValue(const QString& key, const QVariant& value) {
    QMutexLocker locker(&m_lock);
    SettingsMap::setValue(key, value);
    changed({Change::Set, key, value});
}

void SettingsIni::remove(const QString& key) {
    QMutexLocker locker(&m_lock);
    SettingsMap::remove(key);
    changed({Change::Remove, key, QVariant()});
}

QVariant SettingsIni::value(const QString& key, const QVariant& defaultValue) const {
    QMutexLocker locker(&m_lock);
    refresh();
    return SettingsMap::value(key, defaultValue);
}

bool SettingsIni::contains(const QString& key) const {
    QMutexLocker locker(&m_lock);
    refresh();
    return SettingsMap::contains(key);
}

bool SettingsIni::hasKeys() const {
    QMutexLocker locker(&m_lock);
    refresh();
    return SettingsMap::hasKeys();
}

QStringList SettingsIni::allKeys() const {
    QMutexLocker locker(&m_lock);
    refresh();
    return SettingsMap::allKeys();
}

void SettingsIni::refresh() const {
    const Stamp now = stampOf();
    if (now == m_stamp) return;
    auto* self = const_cast<SettingsIni*>(this);
    QMap<QString, QVariant> fresh;
    self->m_readable = readFile(fresh) == QSettings::NoError;
    self->m_stamp = now;
    if (!self->m_readable) return;
    for (const Change& c : m_changes) self->apply(fresh, c);
    self->m_map = fresh;
}

QSettings::Status SettingsIni::status() const {
    QMutexLocker locker(&m_lock);
    return m_status;
}

void SettingsIni::sync() {
    QMutexLocker locker(&m_lock);
    if (m_changes.isEmpty()) {
        // Another process may have written the file meanwhile.
        refresh();
        m_status = m_readable ? QSettings::NoError : QSettings::FormatError;
        m_modified = false;
        return;
    }

    const QFileInfo info(m_fileName);
    QDir().mkpath(info.absolutePath());
    const QString lockPath = m_fileName + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!takeSettingsLock(lock, lockPath, m_fileName)) {
        m_status = QSettings::AccessError;
        userNotice(QStringLiteral("Settings not written to %1: its lock file cannot be taken").arg(m_fileName));
        return;
    }
    // This object's changes over what the file holds now.
    refresh();
    if (!m_readable) {
        m_status = QSettings::FormatError;
        if (!std::exchange(m_toldNotWritten, true))
            userNotice(QStringLiteral("Settings not written over %1: the file there does not read as settings")
                           .arg(m_fileName));
        return;
    }
    const QMap<QString, QVariant> merged = m_map;
    const FileReplaceResult written = replaceFile(m_fileName, iniText(merged));
    if (!written.ok) {
        m_status = QSettings::AccessError;
        userNotice(QStringLiteral("Settings not written, the old file kept: %1").arg(written.error));
        return;
    }
    if (written.replacedLink)
        userNotice(
            QStringLiteral("Settings file %1 was a symbolic link: replaced by a file, its target left as it was")
                .arg(m_fileName));
    m_changes.clear();
    m_stamp = stampOf();
    m_status = QSettings::NoError;
    m_modified = false;
}

} // namespace Zelvo
