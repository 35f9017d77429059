#include "app/Logger.h"

#include "app/Locations.h"
#include "app/Product.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>

namespace Zelvo {

// ---------------------------------------------------------------- LogRule

namespace {

struct LevelWord {
    const char* word;
    quint32 level;
};

const LevelWord kLevelWords[] = {
    {"debug", LogRule::Debug}, {"true", LogRule::Debug},   {"warning", LogRule::Warning},
    {"critical", LogRule::Critical}, {"fatal", LogRule::Fatal}, {"off", LogRule::Fatal},
    {"none", LogRule::Fatal},  {"false", LogRule::Fatal},  {"info", LogRule::Info},
};

// Which of debug, info, warning, critical each level lets through.
struct Switches {
    bool debug, info, warning, critical;
};

const Switches kSwitches[5] = {
    {true, true, true, true},     // debug
    {false, false, true, true},   // warning
    {false, false, false, true},  // critical
    {false, false, false, false}, // fatal
    {false, true, true, true},    // info
};

} // namespace

bool LogRule::parse(const QString& piece, LogRule& out, QString& errors) {
    auto fail = [&] {
        errors += QStringLiteral("Logger ERROR: LogRule::parse() failed on \"") + piece + QLatin1Char('"');
        return false;
    };
    if (piece.count(QLatin1Char('=')) != 1) return fail();
    const int eq = piece.indexOf(QLatin1Char('='));
    QString pattern = piece.left(eq).trimmed();
    const QString word = piece.mid(eq + 1).trimmed();
    if (pattern.isEmpty() || word.isEmpty()) return fail();

    bool known = false;
    quint32 level = Critical;
    for (const LevelWord& w : kLevelWords)
        if (word == QLatin1String(w.word)) {
            known = true;
            level = w.level;
            break;
        }
    if (!known) return fail();

    const int stars = pattern.count(QLatin1Char('*'));
    quint32 kind = Exact;
    if (stars > 1) return fail();
    if (stars == 1) {
        if (!pattern.endsWith(QLatin1Char('*'))) return fail();
        pattern.chop(1);
        kind = Prefix;
    }
    out.pattern = pattern.toUtf8();
    out.level = level;
    out.kind = kind;
    return true;
}

bool LogRule::matches(const char* categoryName) const {
    const char* name = categoryName ? categoryName : "";
    if (kind == Exact) return pattern == QByteArray(name);
    return std::strncmp(name, pattern.constData(), size_t(pattern.size())) == 0;
}

bool LogRule::covers(const LogRule& other) const {
    if (other.pattern.size() < pattern.size()) return false;
    if (kind == Prefix) return pattern.isEmpty() || other.pattern.startsWith(pattern);
    return other.kind == Exact && other.pattern == pattern;
}

QString LogRule::describe() const {
    return QString::fromUtf8(pattern) + (kind == Prefix ? QStringLiteral("*") : QString()) + QLatin1Char('=') +
           QLatin1String(Logger::Detail::levelName(level));
}

namespace Logger {
namespace Detail {

const char* levelName(quint32 level) {
    switch (level) {
    case LogRule::Debug: return "debug";
    case LogRule::Warning: return "warning";
    case LogRule::Critical: return "critical";
    case LogRule::Fatal: return "fatal";
    case LogRule::Info: return "info";
    }
    return "";
}

void applyLevel(QLoggingCategory* category, quint32 level) {
    const Switches& s = kSwitches[level < 5 ? level : quint32(LogRule::Critical)];
    category->setEnabled(QtDebugMsg, s.debug);
    category->setEnabled(QtInfoMsg, s.info);
    category->setEnabled(QtWarningMsg, s.warning);
    category->setEnabled(QtCriticalMsg, s.critical);
}

QVector<LogRule> builtInRules() {
    LogRule all;
    all.pattern = QByteArray();
    all.level = LogRule::Critical;
    all.kind = LogRule::Prefix;
    LogRule qt;
    qt.pattern = QByteArrayLiteral("qt");
    qt.level = LogRule::Info;
    qt.kind = LogRule::Prefix;
    return {all, qt};
}

void parseRuleText(const QString& text, QVector<LogRule>& rules, QString& errors) {
    QString t = text;
    const int hash = t.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        t = t.left(hash).trimmed();
        if (t.isEmpty()) return;
    }
    int start = 0;
    while (start <= t.size()) {
        int end = start;
        while (end < t.size() && t.at(end) != QLatin1Char(';') && t.at(end) != QLatin1Char('\n')) ++end;
        const QString piece = t.mid(start, end - start);
        if (!piece.isEmpty()) {
            LogRule rule;
            if (LogRule::parse(piece, rule, errors)) rules.append(rule);
        }
        start = end + 1;
    }
}

void readRulesFile(QIODevice& device, const QString& productSection, QString& common, QString& product) {
    enum { None, Common, Product } section = None;
    while (!device.atEnd()) {
        QString line = QString::fromUtf8(device.readLine());
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0) line.truncate(hash);
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).trimmed().toLower();
            section = name == QLatin1String("common") ? Common : name == productSection ? Product : None;
            continue;
        }
        if (section == Common)
            common += line + QLatin1Char(';');
        else if (section == Product)
            product += line + QLatin1Char(';');
    }
}

void pruneRules(QVector<LogRule>& rules) {
    // A rule covered by any later rule can never decide.
    for (int i = 0; i < rules.size();) {
        bool covered = false;
        for (int j = i + 1; j < rules.size() && !covered; ++j) covered = rules[j].covers(rules[i]);
        if (covered)
            rules.remove(i);
        else
            ++i;
    }
    // A rule that repeats the level of the nearest earlier rule covering it
    // changes nothing.
    for (int i = rules.size() - 1; i >= 1; --i) {
        for (int j = i - 1; j >= 0; --j) {
            if (rules[j].covers(rules[i])) {
                if (rules[j].level == rules[i].level) rules.remove(i);
                break;
            }
        }
    }
}

bool filterCategory(const QVector<LogRule>& rules, QLoggingCategory* category) {
    bool matched = false;
    const char* name = category->categoryName();
    for (const LogRule& rule : rules) {
        if (rule.matches(name)) {
            applyLevel(category, rule.level);
            matched = true;
        }
    }
    return matched;
}

QString formatLine(QtMsgType type, const QMessageLogContext& context, const QString& message,
                   const QString& processPrefix, const QString& time, const QString& thread) {
    QString line;
    line.reserve(1024);
    line += processPrefix;
    line += QLatin1Char('[') + time + QStringLiteral("] ");
    line += QLatin1Char('[') + thread + QStringLiteral("] ");
    switch (type) {
    case QtDebugMsg: line += QStringLiteral("[dbg] ["); break;
    case QtInfoMsg: line += QStringLiteral("[inf] ["); break;
    case QtWarningMsg: line += QStringLiteral("[wrn] ["); break;
    case QtCriticalMsg: line += QStringLiteral("[crt] ["); break;
    case QtFatalMsg: line += QStringLiteral("[fatal] ["); break;
    default: line += QStringLiteral("[#%1] [").arg(int(type)); break;
    }
    line += QString::fromUtf8(context.category ? context.category : "");
    line += QStringLiteral("] ");
    const bool hasFile = context.file && *context.file;
    const bool hasFunction = context.function && *context.function;
    if ((type == QtCriticalMsg || type == QtFatalMsg) && (hasFile || hasFunction)) {
        line += QLatin1Char('[');
        if (hasFile) line += QString::fromUtf8(context.file) + QLatin1Char(':') + QString::number(context.line);
        if (hasFile && hasFunction) line += QLatin1Char(' ');
        if (hasFunction) line += QString::fromUtf8(context.function);
        line += QStringLiteral("] ");
    }
    line += message;
    if (!message.endsWith(QLatin1Char('\n'))) line += QLatin1Char('\n');
    return line;
}

QString executablePath() {
    // readlink cuts a long path silently: a full buffer counts as a failure.
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n > 0 && size_t(n) < sizeof(buf) - 1) {
        buf[n] = '\0';
        char resolved[PATH_MAX];
        if (::realpath(buf, resolved)) return QString::fromUtf8(resolved);
        return QString::fromUtf8(buf);
    }
    return QCoreApplication::applicationFilePath();
}

namespace {
// The value of the first "key : value" line of /proc/cpuinfo whose key is one
// of the names given.
bool cpuInfoField(std::initializer_list<const char*> keys, std::string& value) {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        for (const char* k : keys) {
            if (key == k) {
                size_t start = colon + 1;
                while (start < line.size() && line[start] == ' ') ++start;
                value = line.substr(start);
                return true;
            }
        }
    }
    return false;
}
} // namespace

QString cpuBrand() {
    std::string value;
    if (!cpuInfoField({"model name", "Model", "Hardware"}, value)) return QString();
    if (value.size() > 1023) value.resize(1023);
    return QString::fromUtf8(value.data(), int(value.size()));
}

bool cpuFeatures(QString& features) {
    std::string value;
    if (!cpuInfoField({"flags", "Features"}, value)) return false;
    features = QString::fromUtf8(value.data(), int(value.size()));
    return true;
}

} // namespace Detail

// ---------------------------------------------------------------- state

namespace {

struct State {
    QVector<LogRule> rules = Detail::builtInRules();
    QString logPath;
    bool logPathSet = false;  // otherwise the default path is used
    QString processPrefix;
    QByteArray header;
    QString errors;
    std::unique_ptr<QFile> file;
    bool fileOpened = false;
    bool fileDone = false;  // opened (or tried) once; never reopened
    // What the file holds now, and the size at which it moves aside.
    QString filePath;
    qint64 fileBytes = 0;
    qint64 maxFileBytes = 0;
    Qt::HANDLE mainThread = nullptr;
    QLoggingCategory::CategoryFilter previousFilter = nullptr;
    std::atomic<bool> initialised{false};
    // Held for a whole line, across the system log, standard error and the
    // file with its flush: a thread waiting for it must sleep, not spin.
    std::mutex lock;
};

// Lives until the process ends (categories may be created and messages
// logged during static destruction).
std::atomic<State*> g_state{nullptr};

State& state() {
    static State* s = [] {
        State* created = new State;
        g_state.store(created);
        return created;
    }();
    return *s;
}

thread_local bool t_inHandler = false;

QString threadText(Qt::HANDLE id) { return QString::number(quintptr(id), 16); }

// What the log file is made with, and the widest it may be left at.
constexpr mode_t kLogFileMode = 0600;
constexpr mode_t kLogFileWidestMode = 0644;

QString defaultLogPath() {
    const QString dir = Locations::writable(Locations::Log);
    if (dir.endsWith(QLatin1Char('/'))) return dir + QStringLiteral("ZELVO.log");
    return dir + QLatin1Char('/') + QStringLiteral("ZELVO.log");
}

// The log file's size bound. Qt's own categories pass their info messages by
// default, and some of them write a line for every repaint of a widget
// ("qt.widgets.painting"), so that an open window fills the log as long as it
// is used: at this size the file moves aside to "<path>.1" (replacing the one
// there) and a new file starts, so the log never takes more than twice this.
constexpr qint64 kDefaultMaxFileBytes = 8 * 1024 * 1024;
// ZELVO_LOG_MAX_BYTES may set the bound, not below this.
constexpr qint64 kLeastMaxFileBytes = 16 * 1024;

qint64 maxFileBytesFromEnvironment() {
    const QByteArray text = qgetenv("ZELVO_LOG_MAX_BYTES");
    if (text.isEmpty()) return kDefaultMaxFileBytes;
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok || value <= 0) return kDefaultMaxFileBytes;
    return std::max(value, kLeastMaxFileBytes);
}

// The path of the file a full log moves to.
QString olderLogPath(const QString& path) { return path + QStringLiteral(".1"); }

// Opens the log file at `path`, appended to when `append`, else emptied.
bool openLogFd(State& s, const QString& path, bool append) {
    // The log is read back by whoever looks into a failure: only its owner
    // may write it. A new file is made 0600, an older one readable or
    // writable by others beyond 0644 is narrowed to 0600, and a symbolic
    // link in its place is not followed.
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, kLogFileMode);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return false;
    }
    if (fd < 0) return false;
    if ((st.st_mode & 07777 & ~kLogFileWidestMode) != 0) ::fchmod(fd, kLogFileMode);
    s.fileBytes = append ? qint64(st.st_size) : 0;
    if (!s.file->open(fd, append ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly,
                      QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

void writeToFile(State& s, const QByteArray& bytes) {
    s.file->write(bytes);
    s.file->flush();
    s.fileBytes += bytes.size();
}

// Moves the full file aside and starts a new one with the header.
void rotateLogFile(State& s) {
    const QString path = s.filePath;
    s.file->close();
    ::rename(QFile::encodeName(path).constData(), QFile::encodeName(olderLogPath(path)).constData());
    s.fileOpened = openLogFd(s, path, false);
    if (!s.fileOpened) {
        const QByteArray text = "*** log file: can't open " + path.toUtf8() + " again after moving it aside";
        ::syslog(LOG_ERR, "%s", text.constData());
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    writeToFile(s, s.header);
    writeToFile(s, s.processPrefix.toUtf8() + "*** Logger: earlier lines are in " +
                       QFile::encodeName(olderLogPath(path)) + " ***\n");
}

// One line into the file: a line that would take the file past its bound
// moves the file aside first; a line longer than a quarter of the bound is
// cut, so that the new file holds it.
void writeLine(State& s, QByteArray line) {
    const qint64 longest = s.maxFileBytes / 4;
    if (line.size() > longest) {
        static const QByteArray cut = " [cut]\n";
        line.truncate(int(longest - cut.size()));
        line += cut;
    }
    if (s.fileBytes + line.size() > s.maxFileBytes) {
        rotateLogFile(s);
        if (!s.fileOpened) return;
    }
    writeToFile(s, line);
}

void openLogFile(State& s) {
    s.fileDone = true;
    s.maxFileBytes = maxFileBytesFromEnvironment();
    const QString path = s.logPathSet ? s.logPath : defaultLogPath();
    s.filePath = path;
    s.file.reset(new QFile(path));
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        const bool fresh =
            info.exists() && info.lastModified() > QDateTime::currentDateTime().addDays(-1);
        s.fileOpened = openLogFd(s, path, fresh);
        if (s.fileOpened && fresh) {
            // A file of an earlier run that is full already moves aside now.
            if (s.fileBytes + 3 + s.header.size() > s.maxFileBytes) {
                rotateLogFile(s);
                return;
            }
            writeToFile(s, "\n\n\n");
        }
    }
    if (s.fileOpened) {
        writeToFile(s, s.header);
    } else {
        const QByteArray text = "*** initLogFile() FAILED: can't open " + path.toUtf8();
        ::syslog(LOG_ERR, "%s", text.constData());
        std::fprintf(stderr, "%s\n", text.constData());
    }
}

int syslogPriority(QtMsgType type) {
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_CRIT;
    case QtFatalMsg: return LOG_ALERT;
    }
    return LOG_NOTICE;
}

void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    State& s = state();
    if (t_inHandler) {
        // A message raised while this thread writes a line: the lock is ours
        // already, so it goes to standard error alone.
        const QByteArray text = message.toUtf8();
        std::fprintf(stderr, "%s\n", text.constData());
        return;
    }
    t_inHandler = true;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.fileDone) openLogFile(s);
        const Qt::HANDLE self = QThread::currentThreadId();
        const QString line = Detail::formatLine(
            type, context, message, s.processPrefix, QTime::currentTime().toString(QStringLiteral("hh:mm:ss")),
            self == s.mainThread ? QStringLiteral("main") : threadText(self));
        const QByteArray utf8 = line.toUtf8();
        ::syslog(syslogPriority(type), "%s", utf8.constData());
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        std::fflush(stderr);
        if (s.fileOpened) writeLine(s, utf8);
    }
    t_inHandler = false;
}

void categoryFilter(QLoggingCategory* category) {
    State& s = state();
    if (!Detail::filterCategory(s.rules, category) && s.previousFilter) s.previousFilter(category);
}

QByteArray buildHeader(const State& s) {
    const QString stars(40, QLatin1Char('*'));
    QString h;
    h.reserve(4096);
    h += stars;
    h += QStringLiteral("\nStarted  : ") + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    h += QStringLiteral("\nProcess  : ") + Detail::executablePath();
    h += QStringLiteral("\nVersion  : ") + QCoreApplication::applicationVersion() + QStringLiteral(" / ") +
         fullVersionText();
    h += QStringLiteral("\nOS       : ") + QSysInfo::prettyProductName();
    h += QStringLiteral("\nCPU      : ") + Detail::cpuBrand();
    QString features;
    if (Detail::cpuFeatures(features)) h += QStringLiteral(" Features: ") + features;
    h += QStringLiteral("\nPID      : ") + QString::number(::getpid());
    h += QStringLiteral("\nThread ID: ") + threadText(QThread::currentThreadId()) + QStringLiteral(" - main");
    h += QLatin1Char('\n') + stars + QLatin1Char('\n') + QStringLiteral("Active Log Rules:\n");
    for (const LogRule& rule : s.rules) h += rule.describe() + QLatin1Char('\n');
    h += stars + QLatin1Char('\n');
    return h.toUtf8();
}

// Writes the closing line and closes the log file when the process ends.
struct ShutdownWriter {
    ~ShutdownWriter() {
        if (!g_state.load()) return;
        State& s = *g_state.load();
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.file) {
            if (s.fileOpened) {
                // Within the bound as every line: a file it would take past
                // the bound moves aside first.
                writeLine(s, s.processPrefix.toUtf8() + "*** Logger shutdown ***\n");
                if (s.fileOpened) s.file->close();
            }
            s.file.reset();
            s.fileOpened = false;
        }
    }
} g_shutdownWriter;

} // namespace

void setLogFilePath(const char* utf8Path) {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.fileDone) return;
    s.logPath = utf8Path ? QString::fromUtf8(utf8Path) : QString();
    s.logPathSet = true;
}

void openLogFile() {
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.fileDone) openLogFile(s);
}

namespace {

// The rules file is outside input: only a regular file of at most
// kMaxRulesBytes is read. It is opened without waiting, so that a pipe or a
// device in its place cannot hold up the start, and judged by what was
// opened. Null when read; else what is appended to the error line (empty
// when it could not be opened at all, or is a folder).
constexpr qint64 kMaxRulesBytes = 64 * 1024;

QString readRulesBytes(const QString& path, QByteArray& out) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QStringLiteral("");
    struct stat info {};
    QString refused;
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        refused = QStringLiteral("");
    } else if (!S_ISREG(info.st_mode)) {
        refused = QStringLiteral(" (not a regular file)");
    } else if (info.st_size > kMaxRulesBytes) {
        refused = QStringLiteral(" (larger than %1 bytes)").arg(kMaxRulesBytes);
    } else {
        // Read to the cap and one byte beyond: a file that grew meanwhile
        // is refused as well.
        out.resize(int(kMaxRulesBytes) + 1);
        qint64 filled = 0;
        while (filled < out.size()) {
            const ssize_t n = ::read(fd, out.data() + filled, size_t(out.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled += n;
        }
        out.truncate(int(filled));
        if (filled > kMaxRulesBytes) {
            out.clear();
            refused = QStringLiteral(" (larger than %1 bytes)").arg(kMaxRulesBytes);
        }
    }
    ::close(fd);
    return refused;
}

} // namespace

void init() {
    State& s = state();
    if (s.initialised.exchange(true)) return;

    const QByteArray envRules = qgetenv("ZELVO_LOG_RULES");

    QString common, product;
    const QString rulesPath = Locations::find(Locations::Log, QStringLiteral("LogRules.txt"));
    if (!rulesPath.isEmpty()) {
        QByteArray text;
        const QString refused = readRulesBytes(rulesPath, text);
        if (!refused.isNull()) {
            s.errors += QStringLiteral("Error opening \"") + rulesPath + QLatin1Char('"') + refused +
                        QLatin1Char('\n');
        } else {
            QBuffer file(&text);
            file.open(QIODevice::ReadOnly | QIODevice::Text);
            QString section = productName();
            section.remove(QLatin1Char(' '));
            Detail::readRulesFile(file, section.toLower(), common, product);
        }
    }

    Detail::parseRuleText(QString::fromUtf8(envRules), s.rules, s.errors);
    Detail::parseRuleText(common, s.rules, s.errors);
    Detail::parseRuleText(product, s.rules, s.errors);
    Detail::pruneRules(s.rules);

    s.previousFilter = QLoggingCategory::installFilter(categoryFilter);

    s.header = buildHeader(s);
    s.mainThread = QThread::currentThreadId();
    s.processPrefix = QLatin1Char('[') + QString::number(::getpid()) + QStringLiteral("] ");

    qInstallMessageHandler(messageHandler);

    if (!s.errors.isEmpty()) {
        const QString errors = s.errors;
        s.errors.clear();
        QMessageLogger(nullptr, 0, nullptr, "default").critical() << "Errors during Logger initialization:" << errors;
    }
}

} // namespace Logger
} // namespace Zelvo
