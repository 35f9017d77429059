#include "host/OutputCopy.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Zelvo {
namespace VexlorHost {

namespace {

constexpr std::int64_t kDefaultBound = 8 * 1024 * 1024;
constexpr std::int64_t kLeastBound = 16 * 1024;
constexpr int kPollMs = 50;

// The category Qt writes a line in for every repaint of a widget, in the
// form of the worker's log lines ("[hh:mm:ss] [main] [inf] [category] ...").
constexpr const char* kPaintingLine = "] [qt.widgets.painting] ";

int openCopy(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
}

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a full disk: the copy loses the rest
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

} // namespace

std::int64_t outputCopyBound() {
    const char* text = std::getenv("ZELVO_LOG_MAX_BYTES");
    if (!text || !*text)
        return kDefaultBound;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n'))
        ++end;
    if (errno != 0 || end == text || (end && *end) || value <= 0)
        return kDefaultBound;
    return std::max<std::int64_t>(value, kLeastBound);
}

// The copy runs in a process of its own, forked from the host: no thread of
// the host's takes part, and the copy goes on to the worker's end even when
// the host is killed. It allocates nothing (fixed buffers, system calls
// alone), as a process forked from one with other threads must not.
struct OutputCopy::State {
    char path[4096] = {};
    char older[4096 + 2] = {};
    std::int64_t bound = kDefaultBound;
    int readEnd = -1;
    int file = -1;
    pid_t copier = -1;
};

namespace {

struct Copier {
    const char* path = nullptr;
    const char* older = nullptr;
    std::int64_t bound = kDefaultBound;
    int file = -1;
    std::int64_t bytes = 0;
    char line[kLeastBound / 4];  // a line longer than this is cut
    std::size_t length = 0;
    bool cut = false;

    void put(const char* data, std::size_t size) {
        if (file < 0)
            return;
        if (bytes > 0 && bytes + std::int64_t(size) > bound) {
            ::close(file);
            ::rename(path, older);
            file = openCopy(path);
            bytes = 0;
            if (file < 0)
                return;
        }
        writeAll(file, data, size);
        bytes += std::int64_t(size);
    }
    // A whole line out: painting ones not at all (a long one too: its mark
    // stands near its start, in the part kept), cut ones with the mark.
    void endLine() {
        static const char kCut[] = " [cut]\n";
        const std::size_t mark = std::strlen(kPaintingLine);
        if (!::memmem(line, length, kPaintingLine, mark)) {
            put(line, length);
            if (cut)
                put(kCut, sizeof kCut - 1);
        }
        length = 0;
        cut = false;
    }
    void take(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const bool end = data[i] == '\n';
            if (length < sizeof line && !(cut && end))
                line[length++] = data[i];
            else if (!end)
                cut = true;
            if (end)
                endLine();
        }
    }
    // What is left of a last line without its line end.
    void rest() {
        if (length == 0)
            return;
        if (!cut && length < sizeof line)
            line[length++] = '\n';
        else
            cut = true;
        endLine();
    }
};

[[noreturn]] void copy(int readEnd, const char* path, const char* older, std::int64_t bound, int file) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::signal(sig, SIG_IGN);
    Copier c;
    c.path = path;
    c.older = older;
    c.bound = bound;
    c.file = file;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;  // every writer is gone
        c.take(buffer, static_cast<std::size_t>(n));
    }
    c.rest();
    ::_exit(0);
}

} // namespace

OutputCopy::OutputCopy(const std::string& path, std::int64_t bound) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    if (path.size() + 1 > sizeof s.path)
        return;
    std::memcpy(s.path, path.c_str(), path.size() + 1);
    std::memcpy(s.older, path.c_str(), path.size());
    std::memcpy(s.older + path.size(), ".1", 3);
    s.bound = bound;
    s.file = openCopy(path);
    int ends[2];
    if (s.file < 0 || ::pipe2(ends, O_CLOEXEC) != 0)
        return;
    s.readEnd = ends[0];
    m_writeEnd = ends[1];
}

void OutputCopy::start() {
    State& s = *m_state;
    if (s.readEnd < 0 || s.copier > 0)
        return;
    // The copier holds the read end alone: the host's own copies go.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (m_writeEnd >= 0)
            ::close(m_writeEnd);
        copy(s.readEnd, s.path, s.older, s.bound, s.file);
    }
    s.copier = pid;
    ::close(s.readEnd);
    s.readEnd = -1;
    ::close(s.file);
    s.file = -1;
}

OutputCopy::~OutputCopy() {
    finish(std::chrono::milliseconds(0));
    if (m_state->file >= 0)
        ::close(m_state->file);
    if (m_state->readEnd >= 0)
        ::close(m_state->readEnd);
}

void OutputCopy::closeWriteEnd() {
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
    m_writeEnd = -1;
}

void OutputCopy::finish(std::chrono::milliseconds grace) {
    closeWriteEnd();
    State& s = *m_state;
    if (s.copier <= 0)
        return;
    // The copier ends once every writer is gone; after the grace it ends
    // here.
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(s.copier, &status, WNOHANG);
        if (r == s.copier || (r < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(s.copier, SIGKILL);
            while (::waitpid(s.copier, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs / 5));
    }
    s.copier = -1;
}

} // namespace VexlorHost
} // namespace Zelvo
