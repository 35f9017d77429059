#include "host/OutputCopy.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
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

struct OutputCopy::State {
    std::string path;
    std::int64_t bound = kDefaultBound;
    int readEnd = -1;
    int file = -1;
    std::int64_t bytes = 0;
    std::string partial;
    std::thread thread;
    std::atomic<bool> finishing{false};
    std::atomic<std::int64_t> deadlineMs{0};  // steady clock, once finishing

    static std::int64_t nowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void put(const char* data, std::size_t size) {
        if (file < 0)
            return;
        if (bytes > 0 && bytes + std::int64_t(size) > bound) {
            ::close(file);
            ::rename(path.c_str(), (path + ".1").c_str());
            file = openCopy(path);
            bytes = 0;
            if (file < 0)
                return;
        }
        writeAll(file, data, size);
        bytes += std::int64_t(size);
    }

    void line(const std::string& text) {
        if (text.find(kPaintingLine) != std::string::npos)
            return;
        put(text.data(), text.size());
    }

    // Whole lines go out as they come; a line longer than a quarter of the
    // bound is cut there, so that a new file holds it.
    void take(const char* data, std::size_t size) {
        partial.append(data, size);
        const std::size_t longest = std::size_t(bound / 4);
        std::size_t from = 0;
        for (;;) {
            const std::size_t end = partial.find('\n', from);
            if (end == std::string::npos)
                break;
            std::string text = partial.substr(from, end + 1 - from);
            if (text.size() > longest)
                text = text.substr(0, longest - 7) + " [cut]\n";
            line(text);
            from = end + 1;
        }
        partial.erase(0, from);
        if (partial.size() > longest) {
            line(partial.substr(0, longest - 7) + " [cut]\n");
            partial.clear();
        }
    }

    void run() {
        char buffer[65536];
        for (;;) {
            pollfd p = {readEnd, POLLIN, 0};
            const int r = ::poll(&p, 1, kPollMs);
            if (r > 0) {
                const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
                if (n > 0)
                    take(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || (errno != EINTR && errno != EAGAIN))
                    break;  // every writer is gone
            }
            if (finishing.load() && nowMs() >= deadlineMs.load())
                break;
        }
        if (!partial.empty())
            line(partial + "\n");
        partial.clear();
    }
};

OutputCopy::OutputCopy(const std::string& path, std::int64_t bound) : m_state(std::make_unique<State>()) {
    State& s = *m_state;
    s.path = path;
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
    if (s.readEnd < 0 || s.thread.joinable())
        return;
    try {
        s.thread = std::thread([&s] { s.run(); });
    } catch (const std::system_error&) {
        // No thread for the copy: the worker's output is dropped (its
        // writes fail once the read end is closed).
        ::close(s.readEnd);
        s.readEnd = -1;
    }
}

OutputCopy::~OutputCopy() {
    finish(std::chrono::milliseconds(0));
    if (m_state->file >= 0)
        ::close(m_state->file);
}

void OutputCopy::closeWriteEnd() {
    if (m_writeEnd >= 0)
        ::close(m_writeEnd);
    m_writeEnd = -1;
}

void OutputCopy::finish(std::chrono::milliseconds grace) {
    closeWriteEnd();
    State& s = *m_state;
    if (s.thread.joinable()) {
        s.deadlineMs = State::nowMs() + grace.count();
        s.finishing = true;
        s.thread.join();
    }
    if (s.readEnd >= 0)
        ::close(s.readEnd);
    s.readEnd = -1;
}

} // namespace VexlorHost
} // namespace Zelvo
