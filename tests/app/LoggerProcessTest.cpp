// The installed logger, seen from outside: each case runs this test program
// again as a child process (the logger is process-wide and initialised once),
// with its own environment, log folders and log file in a temporary folder,
// and then reads what the child wrote.
#include "app/Logger.h"
#include "app/SettingsIni.h"
#include "app/UserNotice.h"
#include "base/Logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace Zelvo;

namespace {
constexpr int kThreads = 8;
constexpr int kLinesPerThread = 200;

// Whether the thread `tid` (once it has stored its id) is seen blocked in the
// system call `number` within 20 seconds.
bool inSyscall(const std::atomic<pid_t>& tid, long number) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
        if (tid.load() != 0) {
            std::ifstream in("/proc/self/task/" + std::to_string(tid.load()) + "/syscall");
            long current = -1;
            if (in >> current && current == number)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}
} // namespace

// ------------------------------------------------------------ child side

TEST(LoggerChild, Scenario) {
    const char* scenario = std::getenv("ZELVO_LOGGER_SCENARIO");
    if (!scenario) GTEST_SKIP() << "runs only as the child process of the LoggerProcess tests";
    const std::string sc = scenario;
    const char* path = std::getenv("ZELVO_LOGGER_TEST_FILE");

    if (sc == "default") {
        Logger::setLogFilePath(path);
        Logger::init();
        qCWarning(DataStorage::lcDataStorage) << "ds-warning";
        qCCritical(DataStorage::lcDataStorage) << "ds-critical";
        QLoggingCategory qpa("qt.qpa.zelvotest");
        qCWarning(qpa) << "qt-warning";
        qCDebug(qpa) << "qt-debug";
        qCDebug(lcKernel()) << "kernel-debug";
        std::thread([] { qCCritical(lcKernel()) << "from-thread"; }).join();
        qCCritical(lcKernel(), "ends\n");
        qt_message_output(QtCriticalMsg, QMessageLogContext("a", 12, "f", "lib.ctx"), "with-context");
        qt_message_output(QtWarningMsg, QMessageLogContext("a", 12, "f", "lib.ctx"), "warn-context");
        // Once the file is open, neither a new path nor a second init changes anything.
        Logger::setLogFilePath(std::getenv("ZELVO_LOGGER_TEST_FILE2"));
        Logger::init();
        qCCritical(lcKernel()) << "after-second-init";
    } else if (sc == "rules") {
        Logger::init();  // default log file in the first log folder
        qCDebug(lcKernel()) << "kernel-debug";
        qCDebug(DataStorage::lcDataStorage) << "ds-debug";
        qCWarning(DataStorage::lcDataStorage) << "ds-warning";
        QLoggingCategory sub("lib.kernel.sub");
        qCCritical(sub) << "sub-critical";
        QLoggingCategory other("lib.x");
        qCDebug(other) << "x-debug";
    } else if (sc == "threads") {
        // Several threads log at once from the first message on, so the
        // lazy opening of the file races too.
        Logger::setLogFilePath(path);
        Logger::init();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t, &ready] {
                ++ready;
                while (ready.load() < kThreads) std::this_thread::yield();
                for (int i = 0; i < kLinesPerThread; ++i)
                    qCCritical(lcKernel(), "thread %d line %d of a line long enough to be split", t, i);
            });
        for (std::thread& th : threads) th.join();
    } else if (sc == "stuck") {
        // One thread's line is stuck in a full standard error; a second
        // thread that logs meanwhile must wait asleep in the kernel (a futex)
        // rather than spin. Exit status 0 when it was seen asleep, 3 when not.
        Logger::setLogFilePath(path);
        Logger::init();
        qCCritical(lcKernel()) << "before";
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const int savedErr = ::dup(2);
        ::dup2(fds[1], 2);
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const char fill[4096] = {};
        while (::write(fds[1], fill, sizeof fill) > 0) {
        }
        ::fcntl(fds[1], F_SETFL, 0);

        std::atomic<pid_t> writer{0}, waiter{0};
        std::thread a([&writer] {
            writer = pid_t(::syscall(SYS_gettid));
            qCCritical(lcKernel()) << "stuck-line";
        });
        bool asleep = inSyscall(writer, SYS_write);
        std::thread b([&waiter] {
            waiter = pid_t(::syscall(SYS_gettid));
            qCCritical(lcKernel()) << "waiting-line";
        });
        asleep = asleep && inSyscall(waiter, SYS_futex);

        std::thread drain([fd = fds[0]] {
            char buf[4096];
            while (::read(fd, buf, sizeof buf) > 0) {
            }
        });
        a.join();
        b.join();
        ::dup2(savedErr, 2);
        ::close(fds[1]);
        drain.join();
        std::fflush(nullptr);
        ::_exit(asleep ? 0 : 3);
    } else if (sc == "flood") {
        // Qt's painting category at its default info level, as a window in
        // use writes it: numbered lines, then one line far longer than any.
        Logger::setLogFilePath(path);
        Logger::init();
        QLoggingCategory painting("qt.widgets.painting");
        const int lines = std::atoi(std::getenv("ZELVO_LOGGER_FLOOD_LINES"));
        for (int i = 0; i < lines; ++i)
            qCInfo(painting, "Marking QRect(0,0 250x30) of QToolButton(0x55d0, name=\"btnOK\") dirty %d", i);
        qCInfo(painting) << QString(12000, QLatin1Char('w'));
        qCCritical(lcKernel()) << "last-line";
    } else if (sc == "brim") {
        // Lines that fill the file to ZELVO_LOGGER_BRIM_GAP bytes short of
        // its bound, without moving it aside; the process then ends.
        Logger::setLogFilePath(path);
        Logger::init();
        const qint64 bound = std::atoll(std::getenv("ZELVO_LOG_MAX_BYTES"));
        const qint64 gap = std::atoll(std::getenv("ZELVO_LOGGER_BRIM_GAP"));
        const auto size = [path] { return QFileInfo(QString::fromLocal8Bit(path)).size(); };
        // The bytes a line takes besides its text (the file and its header
        // come with the first line).
        qCCritical(lcKernel(), "first");
        const qint64 before = size();
        qCCritical(lcKernel(), "x");
        const qint64 frame = size() - before - 1;
        ASSERT_GT(frame, 0);
        while (bound - gap - size() > 2000)
            qCCritical(lcKernel(), "%s", std::string(1000, 'f').c_str());
        const qint64 last = bound - gap - size() - frame;
        ASSERT_GT(last, 0);
        qCCritical(lcKernel(), "%s", std::string(std::size_t(last - 1), 'f').append("L").c_str());
        ASSERT_EQ(size(), bound - gap);
    } else if (sc == "notices") {
        // Settings files that are a folder and a named pipe, under the
        // built-in rules: each is refused at once with a notice.
        Logger::setLogFilePath(path);
        Logger::init();
        const QString folder = QString::fromLocal8Bit(std::getenv("ZELVO_LOGGER_NOTICE_DIR"));
        for (const char* name : {"folder.conf", "pipe.conf"}) {
            SettingsIni settings(folder + QLatin1Char('/') + QLatin1String(name));
            EXPECT_EQ(settings.status(), QSettings::FormatError);
            EXPECT_FALSE(settings.hasKeys());
        }
    } else {
        Logger::setLogFilePath(path);
        Logger::init();
        qCCritical(lcKernel()) << "new-line";
    }
}

// ------------------------------------------------------------ parent side

namespace {

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

std::string selfPath() {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

void setModifiedSecondsAgo(const QString& path, long seconds) {
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    struct timeval times[2] = {{now.tv_sec - seconds, 0}, {now.tv_sec - seconds, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

class LoggerProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        home = tmp.filePath("home");
        data = tmp.filePath("data");
        system = tmp.filePath("system");
        shared = tmp.filePath("shared");
        logFile = tmp.filePath("app.log");
        QDir().mkpath(home);
    }

    // Runs the child scenario with the given extra environment; fills pid,
    // err (its standard error) and returns its wait status.
    int run(const char* scenario, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "HOME" || name.rfind("XDG_", 0) == 0 || name.rfind("ZELVO_", 0) == 0) continue;
            env.push_back(entry);
        }
        env.push_back("HOME=" + home.toStdString());
        env.push_back("XDG_DATA_HOME=" + data.toStdString());
        env.push_back("ZELVO_SYSTEM_DATA_DIR=" + system.toStdString());
        env.push_back("ZELVO_SHARED_DIR=" + shared.toStdString());
        env.push_back("ZELVO_NONINTERACTIVE=1");
        env.push_back(std::string("ZELVO_LOGGER_SCENARIO=") + scenario);
        env.push_back("ZELVO_LOGGER_TEST_FILE=" + logFile.toStdString());
        env.push_back("ZELVO_LOGGER_TEST_FILE2=" + tmp.filePath("second.log").toStdString());
        for (const std::string& e : extra) env.push_back(e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);

        std::string exe = executable.empty() ? selfPath() : executable;
        std::string filter = "--gtest_filter=LoggerChild.Scenario";
        char* argv[] = {&exe[0], &filter[0], nullptr};

        const std::string errPath = tmp.filePath("stderr.txt").toStdString();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc = ::posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            ADD_FAILURE() << "posix_spawn failed: " << std::strerror(rc);
            return -1;
        }

        int status = -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            const pid_t r = ::waitpid(pid, &status, WNOHANG);
            if (r == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                ADD_FAILURE() << "child timed out";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        err = readAll(QString::fromStdString(errPath));
        return status;
    }

    // The message lines of a log text (everything after the header's last
    // star row), each checked against the line format.
    QStringList messageLines(const QString& log) {
        const QString stars(40, QLatin1Char('*'));
        const int end = log.lastIndexOf(stars + "\n");
        EXPECT_GE(end, 0);
        QStringList lines = log.mid(end + 41).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
        const QRegularExpression format(QStringLiteral(
            R"(^\[(\d+)\] (\*\*\* Logger( shutdown|: earlier lines are in .*) \*\*\*|\[\d\d:\d\d:\d\d\] \[(main|[0-9a-f]+)\] \[(dbg|inf|wrn|crt|fatal)\] \[[^\]]*\] .*)$)"));
        for (const QString& line : lines) {
            const auto m = format.match(line);
            EXPECT_TRUE(m.hasMatch()) << "bad line: " << line.toStdString();
            if (m.hasMatch()) {
                EXPECT_EQ(m.captured(1).toLongLong(), pid) << line.toStdString();
            }
        }
        return lines;
    }

    static bool hasLine(const QStringList& lines, const QString& tail) {
        for (const QString& l : lines)
            if (l.endsWith(tail)) return true;
        return false;
    }

    static QString header(const QString& rules) {
        const QString stars(40, QLatin1Char('*'));
        return stars + "\nActive Log Rules:\n" + rules + stars + "\n";
    }

    QTemporaryDir tmp;
    QString home, data, system, shared, logFile;
    QString err;
    pid_t pid = 0;
    std::string executable;  // the program to run as the child; empty: this one
};

} // namespace

TEST_F(LoggerProcess, DefaultRulesAndLineFormat) {
    const int status = run("default");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    ASSERT_FALSE(log.isEmpty());

    // Header block.
    const QString stars(40, QLatin1Char('*'));
    const QString exe = QFileInfo(QString::fromStdString(selfPath())).canonicalFilePath();
    EXPECT_TRUE(log.startsWith(stars + "\nStarted  : ")) << log.left(200).toStdString();
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\nStarted  : \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n)")));
    EXPECT_TRUE(log.contains("\nProcess  : " + exe + "\n"));
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\nVersion  : [^\n]* / 17\.7\.2540\.25358 plugin \(64bit\)\n)")));
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\nOS       : [^\n]*\nCPU      : [^\n]*\n)")));
    EXPECT_TRUE(log.contains(QStringLiteral("\nPID      : %1\n").arg(pid)));
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\nThread ID: [0-9a-f]+ - main\n)")));
    EXPECT_TRUE(log.contains(header("*=critical\nqt*=info\n")));
    EXPECT_EQ(log.count("Active Log Rules:"), 1);

    const QStringList lines = messageLines(log);
    EXPECT_TRUE(hasLine(lines, "[main] [crt] [lib.ds] ds-critical"));
    EXPECT_FALSE(log.contains("ds-warning"));
    EXPECT_TRUE(hasLine(lines, "[main] [wrn] [qt.qpa.zelvotest] qt-warning"));
    EXPECT_FALSE(log.contains("qt-debug"));
    EXPECT_FALSE(log.contains("kernel-debug"));
    EXPECT_TRUE(log.contains(QRegularExpression(R"(\] \[[0-9a-f]+\] \[crt\] \[lib\.kernel\] from-thread\n)")));
    EXPECT_FALSE(hasLine(lines, "[main] [crt] [lib.kernel] from-thread"));
    EXPECT_TRUE(log.contains("[main] [crt] [lib.kernel] ends\n["));  // no second line feed
    EXPECT_TRUE(hasLine(lines, "[main] [crt] [lib.ctx] [a:12 f] with-context"));
    EXPECT_TRUE(hasLine(lines, "[main] [wrn] [lib.ctx] warn-context"));
    EXPECT_TRUE(hasLine(lines, "[main] [crt] [lib.kernel] after-second-init"));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("second.log")));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("[%1] *** Logger shutdown ***").arg(pid));

    // The same lines went to standard error.
    EXPECT_TRUE(err.contains("[main] [crt] [lib.ds] ds-critical\n"));
    EXPECT_FALSE(err.contains("ds-warning"));

    EXPECT_EQ(QFileInfo(logFile).permissions() & 0x7777, QFile::Permissions(0x6600));
}

// A notice for the user (settings not read) passes the built-in rules, and
// reaches a sink installed after it was sent.
TEST_F(LoggerProcess, UserNoticesPassTheBuiltInRules) {
    const QString folder = tmp.filePath("settings");
    QDir().mkpath(folder + "/folder.conf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe.conf").constData(), 0600), 0);
    const int status = run("notices", {"ZELVO_LOGGER_NOTICE_DIR=" + folder.toStdString()});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_TRUE(log.contains(header("*=critical\nqt*=info\n")));
    const QStringList lines = messageLines(log);
    for (const char* name : {"folder.conf", "pipe.conf"})
        EXPECT_TRUE(hasLine(lines, QStringLiteral("[main] [crt] [user.notice] Settings file %1/%2 is not read: not a file")
                                       .arg(folder, QLatin1String(name))))
            << log.toStdString();
}

TEST(UserNotice, WaitingNoticesReachTheSink) {
    UserNoticeDetail::clearPending();
    for (int i = 0; i < UserNoticeDetail::kMaxPending + 2; ++i) userNotice(QStringLiteral("notice %1").arg(i));
    QStringList seen;
    const UserNoticeSink previous = setUserNoticeSink([&seen](const QString& text) { seen << text; });
    EXPECT_FALSE(previous);
    userNotice(QStringLiteral("after"));
    setUserNoticeSink({});
    userNotice(QStringLiteral("unseen"));
    UserNoticeDetail::clearPending();
    ASSERT_EQ(seen.size(), UserNoticeDetail::kMaxPending + 1);
    EXPECT_EQ(seen.first(), QStringLiteral("notice 2"));  // the oldest ones made room
    EXPECT_EQ(seen.last(), QStringLiteral("after"));
}

TEST_F(LoggerProcess, EnvironmentAndRulesFile) {
    // The rules file sits in the second log folder; the default log file is
    // made in the first.
    QDir().mkpath(system + "/ZELVO/Logs");
    {
        QFile rules(system + "/ZELVO/Logs/LogRules.txt");
        ASSERT_TRUE(rules.open(QIODevice::WriteOnly));
        rules.write("# logging rules\n"
                    "[Common]\n"
                    "lib.ds=warning   # quieter storage\n"
                    "[vexlor]\n"
                    "lib.kernel.sub=off\n"
                    "[other]\n"
                    "lib.x=off\n");
    }
    const int status = run("rules", {"ZELVO_LOG_RULES=lib.*=debug"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(data + "/ZELVO/Logs/ZELVO.log");
    ASSERT_FALSE(log.isEmpty()) << err.toStdString();
    EXPECT_TRUE(log.contains(header("*=critical\nqt*=info\nlib.*=debug\nlib.ds=warning\nlib.kernel.sub=fatal\n")));

    const QStringList lines = messageLines(log);
    EXPECT_TRUE(hasLine(lines, "[main] [dbg] [lib.kernel] kernel-debug"));
    EXPECT_FALSE(log.contains("ds-debug"));
    EXPECT_TRUE(hasLine(lines, "[main] [wrn] [lib.ds] ds-warning"));
    EXPECT_FALSE(log.contains("sub-critical"));
    EXPECT_TRUE(hasLine(lines, "[main] [dbg] [lib.x] x-debug"));
    EXPECT_FALSE(log.contains("Errors during"));
}

TEST_F(LoggerProcess, InitialisationErrorsInOneCriticalMessage) {
    // A rules file that exists but cannot be read (a folder of that name).
    const QString rulesPath = data + "/ZELVO/Logs/LogRules.txt";
    QDir().mkpath(rulesPath);
    const int status = run("errors", {"ZELVO_LOG_RULES=lib*.x=debug;a=b=debug;lib=verbose;=debug;lib = info"});
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_TRUE(log.contains(header("*=critical\nqt*=info\nlib=info\n")));

    const QStringList lines = messageLines(log);
    const QString expected =
        "[main] [crt] [default] Errors during Logger initialization: \"Error opening \\\"" + rulesPath +
        "\\\"\\n"
        "Logger ERROR: LogRule::parse() failed on \\\"lib*.x=debug\\\""
        "Logger ERROR: LogRule::parse() failed on \\\"a=b=debug\\\""
        "Logger ERROR: LogRule::parse() failed on \\\"lib=verbose\\\""
        "Logger ERROR: LogRule::parse() failed on \\\"=debug\\\"\"";
    EXPECT_TRUE(hasLine(lines, expected)) << log.toStdString();
    EXPECT_EQ(log.count("Errors during Logger initialization"), 1);
}

// The log folder is outside input: a pipe or a device named LogRules.txt
// would stop the start in its open or its read, and a large file would be
// read whole. Each is refused with one line and the defaults stay.
TEST_F(LoggerProcess, ARulesFileThatIsNoRegularFileOrTooLargeIsRefused) {
    const QString folder = system + "/ZELVO/Logs";
    const QString rulesPath = folder + "/LogRules.txt";
    struct Case {
        const char* what;
        std::function<bool()> make;
        QString error;
    };
    const Case cases[] = {
        {"a pipe", [&] { return ::mkfifo(rulesPath.toLocal8Bit().constData(), 0600) == 0; },
         "Error opening \\\"" + rulesPath + "\\\" (not a regular file)"},
        {"a link to a pipe",
         [&] {
             const QString pipe = tmp.filePath("pipe");
             return ::mkfifo(pipe.toLocal8Bit().constData(), 0600) == 0 && QFile::link(pipe, rulesPath);
         },
         "Error opening \\\"" + rulesPath + "\\\" (not a regular file)"},
        {"over 64 KiB",
         [&] {
             QFile rules(rulesPath);
             if (!rules.open(QIODevice::WriteOnly))
                 return false;
             rules.write("[Common]\nlib.ds=warning\n");
             rules.write(QByteArray(64 * 1024, '#'));
             return true;
         },
         "Error opening \\\"" + rulesPath + "\\\" (larger than 65536 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(system).removeRecursively();
        QDir(data).removeRecursively();
        QFile::remove(tmp.filePath("pipe"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(c.make());
        const int status = run("rules");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
        const QString log = readAll(data + "/ZELVO/Logs/ZELVO.log");
        EXPECT_TRUE(log.contains(header("*=critical\nqt*=info\n"))) << log.toStdString();
        EXPECT_TRUE(log.contains(c.error)) << log.toStdString();
        EXPECT_EQ(log.count("Errors during Logger initialization"), 1);
    }
}

TEST_F(LoggerProcess, RecentLogFileIsAppendedTo) {
    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OLD\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    setModifiedSecondsAgo(logFile, 3600);
    const int status = run("append");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_TRUE(log.startsWith("OLD\n\n\n\n" + QString(40, QLatin1Char('*')) + "\nStarted  : ")) << log.toStdString();
    EXPECT_TRUE(hasLine(messageLines(log), "[main] [crt] [lib.kernel] new-line"));
    EXPECT_EQ(QFileInfo(logFile).permissions() & 0x7777, QFile::Permissions(0x6600));
}

// Only the owner may write the log: a new one is made 0600, an older one
// open to others beyond 0644 is narrowed, and a link in its place is not
// followed (its target keeps its bytes and its mode).
TEST_F(LoggerProcess, LogFileIsTheOwnersAlone) {
    struct Case {
        const char* name;
        int before;  // mode of an older log (recent, so it is appended to); -1 none, -2 a link
        mode_t after;
    };
    const Case cases[] = {
        {"new file", -1, 0600},
        {"older world-writable file", 0666, 0600},
        {"older group-writable file", 0660, 0600},
        {"older file readable by all", 0644, 0644},
        {"older private file", 0600, 0600},
        {"symbolic link", -2, 0},
    };
    const std::string target = tmp.filePath("target.txt").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logFile);
        if (c.before == -2) {
            {
                std::ofstream out(target, std::ios::binary | std::ios::trunc);
                out << "TARGET\n";
            }
            ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
            ASSERT_EQ(::symlink(target.c_str(), QFile::encodeName(logFile).constData()), 0);
        } else if (c.before >= 0) {
            {
                std::ofstream out(QFile::encodeName(logFile).toStdString(), std::ios::binary | std::ios::trunc);
                out << "OLD\n";
            }
            ASSERT_EQ(::chmod(QFile::encodeName(logFile).constData(), mode_t(c.before)), 0);
        }
        const int status = run("append");
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
        struct stat st;
        if (c.before == -2) {
            EXPECT_TRUE(err.contains("*** initLogFile() FAILED: can't open " + logFile + "\n")) << err.toStdString();
            EXPECT_EQ(readAll(QString::fromStdString(target)), "TARGET\n");
            ASSERT_EQ(::stat(target.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0640u);
            ASSERT_EQ(::lstat(QFile::encodeName(logFile).constData(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            continue;
        }
        ASSERT_EQ(::lstat(QFile::encodeName(logFile).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        const QString log = readAll(logFile);
        EXPECT_TRUE(hasLine(messageLines(log), "[main] [crt] [lib.kernel] new-line"));
        EXPECT_EQ(log.startsWith("OLD\n"), c.before >= 0) << log.toStdString();
    }
}

TEST_F(LoggerProcess, DayOldLogFileStartsAnew) {
    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OLD\n");
    }
    setModifiedSecondsAgo(logFile, 25 * 3600);
    const int status = run("append");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_TRUE(log.startsWith(QString(40, QLatin1Char('*')) + "\nStarted  : ")) << log.toStdString();
    EXPECT_FALSE(log.contains("OLD"));
    EXPECT_TRUE(hasLine(messageLines(log), "[main] [crt] [lib.kernel] new-line"));
}

// The log stays within its bound however much is logged: at the bound the
// file moves to "<name>.1" and a new one starts with the header and a note
// where the earlier lines are; the two files hold the lines in order without
// a gap, and a line longer than a quarter of the bound is cut. A recent file
// of an earlier run that is full already moves aside at the start.
TEST_F(LoggerProcess, TheLogFileMovesAsideAtItsBound) {
    constexpr qint64 kBound = 16 * 1024;
    struct Case {
        const char* name;
        qint64 earlierBytes;  // a recent log of an earlier run; 0 none
        int lines;
    };
    const Case cases[] = {
        {"a flood from an empty start", 0, 3000},
        {"a full file of an earlier run", kBound, 10},
    };
    const QString older = logFile + ".1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logFile);
        QFile::remove(older);
        if (c.earlierBytes > 0) {
            QFile f(logFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(int(c.earlierBytes - 4), 'e') + "OLD\n");
        }
        const int status = run("flood", {"ZELVO_LOG_MAX_BYTES=" + std::to_string(kBound),
                                         "ZELVO_LOGGER_FLOOD_LINES=" + std::to_string(c.lines)});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
        EXPECT_LE(QFileInfo(logFile).size(), kBound);
        EXPECT_LE(QFileInfo(older).size(), kBound);
        const QString log = readAll(logFile);
        EXPECT_TRUE(log.startsWith(QString(40, QLatin1Char('*')) + "\nStarted  : ")) << log.left(200).toStdString();
        const QStringList lines = messageLines(log);
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[0].endsWith("*** Logger: earlier lines are in " + older + " ***")) << lines[0].toStdString();
        EXPECT_TRUE(lines[lines.size() - 2].endsWith("[crt] [lib.kernel] last-line"));
        EXPECT_TRUE(hasLine(lines, "ww [cut]")) << "the long line is cut";
        if (c.earlierBytes > 0) {
            EXPECT_TRUE(readAll(older).endsWith("OLD\n")) << "the earlier run's file moved aside whole";
            continue;
        }
        // The numbered lines of both files, older first, run on without a
        // gap to the last one logged.
        const QRegularExpression numbered(QStringLiteral(R"(\[inf\] \[qt\.widgets\.painting\] .* dirty (\d+)$)"));
        std::vector<int> kept;
        for (const QString& line : readAll(older).split('\n', Qt::SkipEmptyParts) + lines) {
            const auto m = numbered.match(line);
            if (m.hasMatch()) kept.push_back(m.captured(1).toInt());
        }
        ASSERT_GT(kept.size(), 100u);
        EXPECT_EQ(kept.back(), c.lines - 1);
        for (std::size_t k = 1; k < kept.size(); ++k) ASSERT_EQ(kept[k], kept[k - 1] + 1) << k;
    }
}

// The closing line keeps to the bound as well: a file too full for it moves
// aside whole first, and the new one ends with it; with room left it is
// written into the same file.
TEST_F(LoggerProcess, TheClosingLineKeepsTheLogWithinItsBound) {
    constexpr qint64 kBound = 16 * 1024;
    struct Case {
        const char* name;
        qint64 gap;  // bytes short of the bound at the end
        bool movesAside;
    };
    const Case cases[] = {
        {"at the bound", 0, true},
        {"one byte short of it", 1, true},
        {"with room for the line", 200, false},
    };
    const QString older = logFile + ".1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(logFile);
        QFile::remove(older);
        const int status = run("brim", {"ZELVO_LOG_MAX_BYTES=" + std::to_string(kBound),
                                        "ZELVO_LOGGER_BRIM_GAP=" + std::to_string(c.gap)});
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
        const QString closing = QStringLiteral("[%1] *** Logger shutdown ***").arg(pid);
        EXPECT_LE(QFileInfo(logFile).size(), kBound);
        const QStringList lines = messageLines(readAll(logFile));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), closing);
        if (c.movesAside) {
            ASSERT_EQ(lines.size(), 2);
            EXPECT_TRUE(lines[0].endsWith("*** Logger: earlier lines are in " + older + " ***"))
                << lines[0].toStdString();
            EXPECT_EQ(QFileInfo(older).size(), kBound - c.gap) << "the full file moved aside whole";
            EXPECT_TRUE(readAll(older).endsWith("L\n"));
        } else {
            EXPECT_FALSE(QFileInfo::exists(older));
            EXPECT_EQ(QFileInfo(logFile).size(), kBound - c.gap + closing.size() + 1);
            ASSERT_GE(lines.size(), 2);
            EXPECT_TRUE(lines[lines.size() - 2].endsWith("L"));
        }
    }
}

TEST_F(LoggerProcess, UnopenableLogFileStillLogsToStandardError) {
    logFile = tmp.filePath("missing/folder/app.log");
    const int status = run("append");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    EXPECT_TRUE(err.contains("*** initLogFile() FAILED: can't open " + logFile + "\n")) << err.toStdString();
    EXPECT_TRUE(err.contains(QRegularExpression(R"(\[\d+\] \[\d\d:\d\d:\d\d\] \[main\] \[crt\] \[lib\.kernel\] new-line\n)")));
    EXPECT_FALSE(QFileInfo::exists(logFile));
}

TEST_F(LoggerProcess, LinesFromManyThreadsStayWhole) {
    const int status = run("threads");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_EQ(log.count("Active Log Rules:"), 1);  // opened once
    const QStringList lines = messageLines(log);    // each line well-formed
    ASSERT_EQ(lines.size(), kThreads * kLinesPerThread + 1) << log.right(2000).toStdString();
    const QRegularExpression body(QStringLiteral(R"(\] \[([0-9a-f]+)\] \[crt\] \[lib\.kernel\] thread (\d) line (\d+) of a line long enough to be split$)"));
    std::vector<int> next(kThreads, 0);
    std::vector<QString> ids(kThreads);
    for (int k = 0; k < lines.size() - 1; ++k) {
        const auto m = body.match(lines[k]);
        ASSERT_TRUE(m.hasMatch()) << lines[k].toStdString();
        const int t = m.captured(2).toInt();
        ASSERT_LT(t, kThreads);
        // Each thread's lines come in order and under one thread id.
        EXPECT_EQ(m.captured(3).toInt(), next[t]++) << lines[k].toStdString();
        if (ids[t].isEmpty()) ids[t] = m.captured(1);
        EXPECT_EQ(m.captured(1), ids[t]);
    }
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[t], kLinesPerThread) << t;
    EXPECT_EQ(err.count(" of a line long enough to be split\n"), kThreads * kLinesPerThread);
}

TEST_F(LoggerProcess, ThreadWaitingForAStuckLineSleeps) {
    const int status = run("stuck");
    ASSERT_TRUE(WIFEXITED(status)) << err.toStdString();
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the waiting thread did not sleep on the lock";
    const QStringList lines = messageLines(readAll(logFile));
    EXPECT_TRUE(hasLine(lines, "stuck-line"));
    EXPECT_TRUE(hasLine(lines, "waiting-line"));
}

TEST_F(LoggerProcess, LogPathNamingAFolderLeavesTheFolderAlone) {
    logFile = tmp.filePath("folder");
    ASSERT_TRUE(QDir().mkpath(logFile));
    const QFile::Permissions before = QFileInfo(logFile).permissions();
    ASSERT_TRUE(before & QFile::ExeOwner);
    const int status = run("append");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    EXPECT_TRUE(err.contains("*** initLogFile() FAILED: can't open " + logFile + "\n")) << err.toStdString();
    EXPECT_EQ(QFileInfo(logFile).permissions(), before);
}

TEST_F(LoggerProcess, HeaderNamesAProgramInADeepFolderInFull) {
    // The same program under a path longer than 1024 bytes (a hard link).
    QString deep = tmp.path();
    while (deep.size() <= 1100) deep += "/" + QString(100, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    const QString linked = deep + "/test_app";
    if (::link(selfPath().c_str(), QFile::encodeName(linked).constData()) != 0)
        GTEST_SKIP() << "cannot link the test program: " << std::strerror(errno);
    executable = QFile::encodeName(linked).toStdString();
    const int status = run("append");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err.toStdString();
    const QString log = readAll(logFile);
    EXPECT_TRUE(log.contains("\nProcess  : " + linked + "\n")) << log.left(1600).toStdString();
}
