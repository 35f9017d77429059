#include "host/RunKeeper.h"

#include <dirent.h>
#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Zelvo {
namespace VexlorHost {

namespace {

constexpr char kSemaphore = 'S';
constexpr char kWorker = 'W';
constexpr char kDone = 'D';
constexpr std::uint32_t kMaxText = 4096;
// What the keeper holds of the run's names. It lives in a copy of a host
// that may have had other threads at the fork, so it allocates nothing:
// every buffer is fixed and it calls the system directly.
constexpr int kMaxSemaphores = 16;
constexpr std::size_t kMaxSemaphoreName = 255;
constexpr int kMaxFolderDepth = 16;
constexpr long kPollSliceNs = 50L * 1000 * 1000;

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
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    char line[512] = {};
    ssize_t n;
    do
        n = ::read(fd, line, sizeof line - 1);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    const char* close = n > 0 ? std::strrchr(line, ')') : nullptr;
    if (!close || close[1] == '\0' || close[2] == '\0')
        return true;
    return close[2] != 'Z' && close[2] != 'X';
}

void pause() {
    timespec slice{0, kPollSliceNs};
    while (::nanosleep(&slice, &slice) != 0 && errno == EINTR) {
    }
}

// Removes what the folder holds (not following links), then the folder
// itself from its parent. Directory entries are read straight from the
// system into a buffer of the stack; a pass over the folder starts again
// from its beginning while it removed something, as removing entries
// while reading may move the others.
void removeTree(int parent, const char* name, int depth) {
    if (depth < kMaxFolderDepth) {
        const int dir = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir >= 0) {
            alignas(8) char buffer[4096];
            bool removed = true;
            while (removed) {
                removed = false;
                ::lseek(dir, 0, SEEK_SET);
                for (;;) {
                    const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
                    if (n <= 0)
                        break;
                    for (long at = 0; at < n;) {
                        // The kernel's record: inode, offset, length, type, name.
                        const auto* record = buffer + at;
                        unsigned short length;
                        std::memcpy(&length, record + 16, sizeof length);
                        if (length == 0)
                            break;
                        at += length;
                        const unsigned char type = static_cast<unsigned char>(record[18]);
                        const char* entry = record + 19;
                        if (!std::strcmp(entry, ".") || !std::strcmp(entry, ".."))
                            continue;
                        bool folder = type == DT_DIR;
                        if (type == DT_UNKNOWN) {
                            struct stat st;
                            folder = ::fstatat(dir, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
                        }
                        if (folder)
                            removeTree(dir, entry, depth + 1);
                        else if (::unlinkat(dir, entry, 0) == 0)
                            removed = true;
                        if (folder && ::faccessat(dir, entry, F_OK, AT_SYMLINK_NOFOLLOW) != 0)
                            removed = true;
                    }
                }
            }
            ::close(dir);
        }
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// The keeper's whole life; never returns.
[[noreturn]] void keep(int fd, const char* folder) {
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

    static char semaphores[kMaxSemaphores][kMaxSemaphoreName + 1];
    int semaphoreCount = 0;
    static char text[kMaxText + 1];
    pid_t worker = -1;
    bool done = false;
    for (;;) {
        char kind = 0;
        std::uint32_t length = 0;
        if (!readAll(fd, &kind, 1) || !readAll(fd, &length, sizeof length) || length > kMaxText)
            break;
        if (length && !readAll(fd, text, length))
            break;
        text[length] = '\0';
        if (kind == kDone) {
            done = true;
            break;
        }
        // A name too long for the system could not have been made.
        if (kind == kSemaphore && semaphoreCount < kMaxSemaphores && length <= kMaxSemaphoreName)
            std::memcpy(semaphores[semaphoreCount++], text, length + 1);
        else if (kind == kWorker)
            worker = static_cast<pid_t>(std::strtol(text, nullptr, 10));
    }
    if (done)
        ::_exit(0);

    // The host is gone without cleaning up. Its worker notices that on its
    // own and ends as after a cancel; what still runs after the grace (or
    // what the worker started) ends with the group.
    if (worker > 0) {
        const auto deadline = std::chrono::steady_clock::now() + kKeeperWorkerGrace;
        while (running(worker) && std::chrono::steady_clock::now() < deadline)
            pause();
        ::kill(-worker, SIGKILL);
    }
    for (int i = 0; i < semaphoreCount; ++i)
        ::sem_unlink(semaphores[i]);
    removeTree(AT_FDCWD, folder, 0);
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
        keep(ends[1], folder.c_str());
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
