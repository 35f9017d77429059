#include "host/RunKeeper.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

namespace {

constexpr char kSemaphore = 'S';
constexpr char kWorker = 'W';
constexpr char kDone = 'D';
constexpr std::uint32_t kMaxText = 4096;
constexpr std::chrono::milliseconds kPollSlice{50};

bool readAll(int fd, void* buffer, std::size_t size) {
    auto* out = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::read(fd, out, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Whether the process runs; an ended one its new parent has not yet reaped
// counts as ended.
bool running(pid_t pid) {
    if (pid <= 0 || ::kill(pid, 0) != 0)
        return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return true;
    char line[512] = {};
    const std::size_t n = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    const char* close = std::strrchr(line, ')');
    if (n == 0 || !close || close[1] == '\0' || close[2] == '\0')
        return true;
    return close[2] != 'Z' && close[2] != 'X';
}

// The keeper's whole life; never returns.
[[noreturn]] void keep(int fd, const std::string& folder) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
        ::signal(sig, SIG_IGN);
    // Nothing of the host's stays open here: its callers wait for the
    // output pipes to close, not for this process.
    const int devnull = ::open("/dev/null", O_RDWR);
    if (devnull >= 0) {
        for (int i = 0; i < 3; ++i)
            ::dup2(devnull, i);
        if (devnull > 2)
            ::close(devnull);
    }
    ::dup2(fd, 3);
    ::close_range(4, ~0u, 0);
    fd = 3;

    std::vector<std::string> semaphores;
    pid_t worker = -1;
    bool done = false;
    for (;;) {
        char kind = 0;
        std::uint32_t length = 0;
        if (!readAll(fd, &kind, 1) || !readAll(fd, &length, sizeof length) || length > kMaxText)
            break;
        std::string text(length, '\0');
        if (length && !readAll(fd, text.data(), length))
            break;
        if (kind == kDone) {
            done = true;
            break;
        }
        if (kind == kSemaphore)
            semaphores.push_back(text);
        else if (kind == kWorker)
            worker = static_cast<pid_t>(std::atol(text.c_str()));
    }
    if (done)
        ::_exit(0);

    // The host is gone without cleaning up. Its worker notices that on its
    // own and ends as after a cancel; what still runs after the grace (or
    // what the worker started) ends with the group.
    if (worker > 0) {
        const auto deadline = std::chrono::steady_clock::now() + kKeeperWorkerGrace;
        while (running(worker) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollSlice);
        ::kill(-worker, SIGKILL);
    }
    for (const std::string& name : semaphores)
        ::sem_unlink(name.c_str());
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    ::_exit(0);
}

} // namespace

RunKeeper::RunKeeper(const std::string& folder) {
    if (folder.empty())
        return;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    if (pid == 0) {
        ::close(ends[0]);
        keep(ends[1], folder);
    }
    ::close(ends[1]);
    m_pipe = ends[0];
    m_pid = pid;
}

RunKeeper::~RunKeeper() {
    finish();
}

void RunKeeper::send(char kind, const std::string& text) {
    if (m_pipe < 0)
        return;
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    std::string bytes(1, kind);
    bytes.append(reinterpret_cast<const char*>(&length), sizeof length);
    bytes += text;
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::send(m_pipe, at, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += n;
        left -= static_cast<std::size_t>(n);
    }
}

void RunKeeper::semaphore(const std::string& name) {
    send(kSemaphore, name);
}

void RunKeeper::worker(pid_t pid) {
    send(kWorker, std::to_string(pid));
}

void RunKeeper::finish() {
    if (m_pipe < 0)
        return;
    send(kDone, std::string());
    ::close(m_pipe);
    m_pipe = -1;
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

} // namespace VexlorHost
} // namespace Zelvo
