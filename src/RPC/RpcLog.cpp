#include "RPC/RpcLog.h"

#include "app/ParamTree.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace Zelvo {
namespace RPC {

namespace {

// This process is the worker side of the channel.
constexpr char SideChar = 'S';

std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& logPathStorage() {
    static std::string path;
    return path;
}

bool& logPathSet() {
    static bool set = false;
    return set;
}

// -1 not yet decided, 0 off, 1 on.
std::atomic<int> g_logSwitch{-1};

// What the channel log is made with, and the widest it may be left at: like
// the worker's own log, only its owner may write it.
constexpr mode_t kLogFileMode = 0600;
constexpr mode_t kLogFileWidestMode = 0644;

// Appends `text` to the channel log, or writes the standard-error notice when
// no path is set. A new file is made 0600 whatever the umask, an older one
// open to others beyond 0644 is narrowed to 0600; a file that cannot be
// opened, a symbolic link or anything but a plain file in its place is
// skipped.
void appendToLog(const char* text) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (!logPathSet()) {
        std::fputs("!!! Log file for thunk is not set !!!\n", stderr);
        return;
    }
    const int fd = ::open(logPathStorage().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW,
                          kLogFileMode);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if ((st.st_mode & 07777 & ~kLogFileWidestMode) != 0)
            ::fchmod(fd, kLogFileMode);
        const std::size_t n = std::strlen(text);
        std::size_t done = 0;
        while (done < n) {
            const ssize_t w = ::write(fd, text + done, n - done);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            done += std::size_t(w);
        }
    }
    ::close(fd);
}

void writeLine(const char* format, va_list args) {
    char line[RpcLogLineSize];
    int prefix = std::snprintf(line, sizeof line, "[%c]: ", SideChar);
    if (prefix < 0)
        prefix = 0;
    std::vsnprintf(line + prefix, sizeof line - static_cast<std::size_t>(prefix), format, args);
    appendToLog(line);
}

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// A platform on which a modal box could be seen and closed by someone.
bool displayAvailable() {
    if (QCoreApplication::instance()) {
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return false;
        const QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (startsWith(platform, "offscreen") || startsWith(platform, "minimal")))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

void showAlertBox(const char* text) {
    auto run = [text]() {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("RPC Error"), QStringLiteral("RPC Error"),
                        QMessageBox::NoButton);
        box.setInformativeText(QString::fromUtf8(text));
        box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
        box.exec();
    };
    if (QCoreApplication::instance()) {
        run();
        return;
    }
    // The alert must work while no application object exists (between two
    // commands of the host): make a temporary one for the box.
    static int argc = 1;
    static char name[] = "zelvo-worker";
    static char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    run();
}

} // namespace

void setLogPath(const char* path) {
    std::lock_guard<std::mutex> lock(logMutex());
    if (path) {
        logPathStorage() = path;
        logPathSet() = true;
    } else {
        logPathStorage().clear();
        logPathSet() = false;
    }
}

bool rpcLogSwitchFromText(const char* value) {
    if (!value)
        return false;
    switch (value[0]) {
    case 'N':
    case 'n':
        return false;
    case 'O':
    case 'o':
        return !(value[1] == 'F' || value[1] == 'f');
    case '0':
        return false;
    default:
        return true;  // also the empty text
    }
}

bool rpcLogEnabled() {
    int state = g_logSwitch.load(std::memory_order_acquire);
    if (state < 0) {
        state = rpcLogSwitchFromText(std::getenv("ZELVO_RPC_LOG")) ? 1 : 0;
        int expected = -1;
        if (!g_logSwitch.compare_exchange_strong(expected, state))
            state = expected;
    }
    return state == 1;
}

void rpcLogReloadSwitchForTesting() {
    g_logSwitch.store(rpcLogSwitchFromText(std::getenv("ZELVO_RPC_LOG")) ? 1 : 0);
}

void rpcLog(const char* format, ...) {
    if (!rpcLogEnabled())
        return;
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

void rpcAssertLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    writeLine(format, args);
    va_end(args);
}

bool rpcNonInteractive() {
    const char* value = std::getenv("ZELVO_NONINTERACTIVE");
    return value && std::strcmp(value, "0") != 0;
}

void rpcAlert(const char* format, ...) {
    const std::string header = alertProductHeader(pluginBundle());

    // Header, a blank line, the caller's text, all cut to the alert buffer;
    // then the closing newline (the buffer keeps room for it).
    char text[RpcAlertTextSize + 2];
    int used = std::snprintf(text, RpcAlertTextSize, "%s\n", header.c_str());
    if (used < 0)
        used = 0;
    if (static_cast<std::size_t>(used) >= RpcAlertTextSize)
        used = static_cast<int>(RpcAlertTextSize) - 1;
    va_list args;
    va_start(args, format);
    std::vsnprintf(text + used, RpcAlertTextSize - static_cast<std::size_t>(used), format, args);
    va_end(args);
    std::size_t length = std::strlen(text);
    text[length] = '\n';
    text[length + 1] = '\0';

    appendToLog(text);

    text[length] = '\0';
    rpcLog("__Show string to user__\n");
    if (rpcNonInteractive())
        return;
    if (!displayAvailable()) {
        std::fprintf(stderr, "RPC Error\n%s\n", text);
        return;
    }
    showAlertBox(text);
}

void rpcErrorBox(const char* text) {
    if (rpcNonInteractive())
        return;
    if (!displayAvailable()) {
        std::fprintf(stderr, "RPC Error\n%s\n", text ? text : "");
        return;
    }
    showAlertBox(text ? text : "");
}

namespace {

struct HostFailureEntry {
    HostFailure failure;
    const char* text;
    int values;  // how many "%d" the text holds
};

constexpr HostFailureEntry kHostFailures[] = {
    {HostFailure::SlaveOpenFailed, "slave open failed", 0},
    {HostFailure::SlaveMmapFailed, "slave mmap failed", 0},
    {HostFailure::MappedFileTooShort, "RpcSlaveBroker: mapped file too short", 0},
    {HostFailure::MaxDataSizeTooSmall, "RpcSlaveBroker: max data size too small", 0},
    {HostFailure::IncompatibleVersion, "Incompatible RpcDataVersion %d [expected:%d]", 2},
    {HostFailure::StopEncountered, "send_message: M2S_Stop encountered", 0},
    {HostFailure::HostFatal, "Fatal error in host process\nCan't continue", 0},
    {HostFailure::Timeout, "RpcSlaveBroker: Timeout", 0},
    {HostFailure::SynchronizationError, "RpcSlaveBroker: Synchronization error", 0},
    {HostFailure::DataStreamTooLarge, "RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize", 0},
    {HostFailure::LoadSmallBuffer, "SimpleMsgBase::load failed -- small buffer", 0},
    {HostFailure::LoadInvalidSize, "SimpleMsgBase::load failed -- invalid size", 0},
    {HostFailure::ConnectingToMasterFailed, "Error connecting to master", 0},
    {HostFailure::UnexpectedMessageId, "Unexpected message id = %d", 1},
    {HostFailure::UnconsumedEvent, "Unconsumed event", 0},
    {HostFailure::MappedFileShrunk, "RpcSlaveBroker: mapped file shrank to %d bytes", 1},
};

constexpr bool hostFailuresInOrder() {
    int i = 0;
    for (const HostFailureEntry& entry : kHostFailures)
        if (static_cast<int>(entry.failure) != i++)
            return false;
    return i == kHostFailureCount;
}
static_assert(hostFailuresInOrder(), "one entry per HostFailure, in the order of the enum");

const HostFailureEntry& hostFailureEntry(HostFailure failure) {
    const int index = static_cast<int>(failure);
    // Only a value cast from outside the enum gets here; it is a fault of
    // this program, and its text must not be made up.
    ZELVO_RPC_ASSERT("RPC/RpcLog", index >= 0 && index < kHostFailureCount);
    return kHostFailures[index];
}

} // namespace

const char* hostFailureText(HostFailure failure) {
    return hostFailureEntry(failure).text;
}

void raiseHostFailure(HostFailure failure, int value, int second) {
    const HostFailureEntry& entry = hostFailureEntry(failure);
    if (entry.values == 0)
        throw std::runtime_error(entry.text);
    char text[128];
    std::snprintf(text, sizeof text, entry.text, value, second);
    throw std::runtime_error(text);
}

void rpcAssertFailed(const char* unit, int line, const char* function, const char* condition) {
    rpcAssertLog("ASSERTION FAILED: %s:%d, %s: %s\n", unit, line, function, condition);
    std::abort();
}

std::string bundleInfoString(const BundleInfo* bundle, const char* key) {
    if (!bundle)
        return "[no bundle]";
    if (!bundle->hasInfo)
        return "[no info]";
    const QString qkey = QString::fromUtf8(key ? key : "");
    const auto it = bundle->info.constFind(qkey);
    if (it == bundle->info.constEnd())
        return std::string("[No value for ") + (key ? key : "") + "]";
    if (it.value().userType() != QMetaType::QString)
        return "[not a string]";
    return it.value().toString().toUtf8().toStdString();
}

const BundleInfo* pluginBundle() {
    static const BundleInfo bundle = [] {
        BundleInfo b;
        char path[4096];
        const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
        if (n > 0) {
            path[n] = '\0';
            const char* slash = std::strrchr(path, '/');
            b.info.insert(QStringLiteral("CFBundleExecutable"), QString::fromUtf8(slash ? slash + 1 : path));
        }
        return b;
    }();
    return &bundle;
}

std::string alertProductHeader(const BundleInfo* bundle) {
    return "[M] Product: \t" + bundleInfoString(bundle, "CFBundleExecutable") + "\nVersion: \t\t" +
           bundleInfoString(bundle, "CFBundleVersion") + "\n";
}

const char* fourCCToQuoted(std::uint32_t code, char* buffer, std::size_t size) {
    if (!buffer || size == 0)
        return buffer;
    const unsigned char c[4] = {static_cast<unsigned char>(code >> 24), static_cast<unsigned char>(code >> 16),
                                static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
    bool printable = true;
    for (unsigned char ch : c)
        printable = printable && std::isprint(ch);
    if (printable)
        std::snprintf(buffer, size, "'%c%c%c%c'", c[0], c[1], c[2], c[3]);
    else
        std::snprintf(buffer, size, "0x%X", static_cast<unsigned>(code));
    return buffer;
}

std::string fourCCToQuoted(std::uint32_t code) {
    char buffer[16];
    return fourCCToQuoted(code, buffer, sizeof buffer);
}

std::uint32_t code_from_string(const std::string& text) {
    if (text.size() != 4 && text.compare(0, 2, "0x") != 0) {
        rpcLog("code_from_string : unexpected parameter '%s'\n", text.c_str());
        return 0;
    }
    return fourCCFromString(text);
}

std::string fourCCToText(std::uint32_t code) {
    const char c[4] = {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                       static_cast<char>(code)};
    for (char ch : c) {
        if (static_cast<signed char>(ch) < 32) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(code));
            return buffer;
        }
    }
    return std::string(c, 4);
}

void copyPascalString(unsigned char* destination, const unsigned char* source) {
    if (!destination || !source)
        return;
    const unsigned length = source[0];
    std::memcpy(destination, source, length + 1u);
    if (length < 255)
        destination[length + 1] = 0;
}

} // namespace RPC
} // namespace Zelvo
