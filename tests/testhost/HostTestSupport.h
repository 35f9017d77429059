#pragma once
// Helpers of the vexlor-host tests: running the program as a child process
// with its output captured (through pipes or a pseudo-terminal), private
// temporary folders, and small images written through Qt.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace Zelvo {
namespace VexlorHost {
namespace Test {

namespace fs = std::filesystem;

// A fresh folder removed with its content at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "vexlor-host-test.XXXXXX").string();
        std::vector<char> b(pattern.begin(), pattern.end());
        b.push_back('\0');
        if (::mkdtemp(b.data()))
            m_path = b.data();
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    // Every name in the folder, recursively, relative to it.
    std::vector<std::string> contents() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(m_path, ec); it != fs::recursive_directory_iterator(); ++it)
            out.push_back(fs::relative(it->path(), m_path).string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::string m_path;
};

struct ProcessResult {
    pid_t pid = -1;
    std::optional<int> status;  // raw wait status; nothing when killed after the time-out
    // The time-out ended the run: the program, or something that kept its
    // output open, still ran.
    bool timedOut = false;
    std::string out;
    std::string err;

    int exitCode() const { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }
};

struct ProcessSetup {
    std::vector<std::string> args;  // args[0] is the program
    std::map<std::string, std::string> env;  // set in the child (empty value: unset)
    bool terminal = false;          // standard error on a pseudo-terminal
    std::chrono::milliseconds timeout{60000};
    // Called while the child runs, until it answers true (then no more).
    std::function<bool(pid_t)> whileRunning;
};

// A child that opens its window on the X display. The window's view draws
// with Mesa's software rasteriser; the window workers keep its driver loaded
// until their leak check (see support/GLDriverPin.h), and the rasteriser
// draws on the calling thread and keeps no shader cache, so that no driver
// thread is still at work while the leak checker stops the threads.
// Without a session bus, Qt's D-Bus thread would have libdbus fork a bus
// launcher while other threads allocate; a child forked in the middle of an
// allocation can hang on the sanitizer's locks. An address that fails at once
// keeps it from forking.
inline void onRealDisplay(ProcessSetup& setup) {
    setup.env["QT_QPA_PLATFORM"] = "";
    setup.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/session-bus";
    setup.env["LP_NUM_THREADS"] = "0";
    setup.env["MESA_SHADER_CACHE_DISABLE"] = "true";
    // The window's news fetch goes to a closed loopback port, never out.
    setup.env["ZELVO_NEWS_FEED"] = "https://127.0.0.1:9";
}

inline ProcessResult runProcess(const ProcessSetup& setup) {
    ProcessResult r;
    int outPipe[2], errPipe[2];
    int master = -1;
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return r;
    if (setup.terminal) {
        int slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return r;
        errPipe[0] = master;
        errPipe[1] = slave;
    } else if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        return r;
    }
    std::vector<std::string> args = setup.args;
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a time-out also ends the worker the
        // program started (and anything that one forked), which would
        // otherwise keep the output pipes open.
        ::setpgid(0, 0);
        // Under load the leak checker's tracer now and then crashes at the
        // worker's exit while it follows the thread data of libraries loaded
        // at run time (the image plugins); the worker then ends with status
        // 1 after its work went well. The children's checker leaves that
        // data out and looks for leaks everywhere else.
        if (const char* asan = std::getenv("ASAN_OPTIONS"))
            ::setenv("ASAN_OPTIONS", (std::string(asan) + ":intercept_tls_get_addr=0").c_str(), 1);
        for (const auto& [k, v] : setup.env) {
            if (v.empty())
                ::unsetenv(k.c_str());
            else
                ::setenv(k.c_str(), v.c_str(), 1);
        }
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    r.pid = pid;
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + setup.timeout;
    bool outOpen = true, errOpen = true, done = false;
    bool watching = static_cast<bool>(setup.whileRunning);
    int status = 0;
    while (!done || outOpen || errOpen) {
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        ::poll(fds, 2, 10);
        char buffer[4096];
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(outPipe[0], buffer, sizeof buffer);
            if (n > 0)
                r.out.append(buffer, static_cast<std::size_t>(n));
            else
                outOpen = false;
        }
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(errPipe[0], buffer, sizeof buffer);
            if (n > 0)
                r.err.append(buffer, static_cast<std::size_t>(n));
            else
                errOpen = false;  // a pseudo-terminal reports EIO once the child is gone
        }
        if (!done) {
            const pid_t w = ::waitpid(pid, &status, WNOHANG);
            if (w == pid) {
                done = true;
                r.status = status;
            } else if (watching && setup.whileRunning(pid)) {
                watching = false;
            }
        }
        if (done && setup.terminal && !(fds[1].revents & POLLIN))
            errOpen = false;
        if (std::chrono::steady_clock::now() > deadline) {
            r.timedOut = true;
            ::kill(-pid, SIGKILL);
            if (!done) {
                ::waitpid(pid, &status, 0);
                done = true;
            }
            break;
        }
    }
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    return r;
}

// What a failed run printed, followed by the ends of the worker's logs the
// program kept and named ("logs kept in DIR"): the folder usually lives in
// the test's temporary folder and is gone by the time anyone looks.
inline std::string failureText(const ProcessResult& r) {
    std::string text = r.err;
    // A program killed at the time-out leaves its worker to find its host
    // gone (which it answers with exit status 1): the time-out is the cause.
    if (r.timedOut)
        text = "--- the run did not end within its time-out and was killed ---\n" + text;
    const std::string marker = "logs kept in ";
    const std::size_t at = r.err.rfind(marker);
    if (at == std::string::npos)
        return text;
    std::string folder = r.err.substr(at + marker.size());
    folder = folder.substr(0, folder.find('\n'));
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string content = bytes.str();
        constexpr std::size_t kTail = 6000;
        if (content.size() > kTail)
            content = "[...]" + content.substr(content.size() - kTail);
        text += "\n--- " + entry.path().filename().string() + " ---\n" + content;
    }
    return text;
}

inline bool nameExistsIn(const TempFolder& folder, const std::string& name) {
    struct stat st;
    return ::lstat(folder.file(name).c_str(), &st) == 0;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Semaphores of the channel of a host process, as the system lists them.
// Process numbers are reused: a semaphore that an earlier host, killed
// before it could remove it, left under the same number is named in before
// (rpcSemaphores() taken before the run) and is not counted.
inline std::vector<std::string> semaphoresOf(pid_t hostPid, const std::set<std::string>& before = {}) {
    std::vector<std::string> out;
    const std::string prefix = "sem.zelvo-rpc-" + std::to_string(hostPid) + "-";
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().rfind(prefix, 0) == 0 && !before.count(e.path().string()))
            out.push_back(e.path().string());
    return out;
}

// Every semaphore of a worker channel there is now, whichever host made it.
inline std::set<std::string> rpcSemaphores() {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/dev/shm", ec))
        if (e.path().filename().string().rfind("sem.zelvo-rpc-", 0) == 0)
            out.insert(e.path().string());
    return out;
}

// Lines of a text, without their line ends.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// An image whose samples all differ from their neighbours.
inline QImage patternImage(int w, int h, QImage::Format format, unsigned seed) {
    QImage image(w, h, format);
    unsigned v = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        for (int i = 0; i < image.bytesPerLine(); ++i) {
            v = v * 1103515245u + 12345u;
            row[i] = static_cast<uchar>(v >> 16);
        }
    }
    return image;
}

// A baseline TIFF written by hand (little-endian, one strip, uncompressed,
// 8 bits per sample): Qt writes no CMYK or Lab, so the tests make their
// own. Every sample is `value`.
inline std::string handWrittenTiff(int photometric, int samples, int width, int height, unsigned char value = 100) {
    std::string bytes = std::string("II*\0", 4);
    auto put16 = [&bytes](unsigned v) {
        bytes.push_back(char(v & 0xFF));
        bytes.push_back(char((v >> 8) & 0xFF));
    };
    auto put32 = [&put16](unsigned v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const int entries = 10;
    const unsigned ifd = 8;
    const unsigned bitsAt = ifd + 2 + 12 * entries + 4;  // after the directory
    const unsigned dataAt = bitsAt + 2 * unsigned(samples);
    const unsigned dataBytes = unsigned(width * height * samples);
    put32(ifd);
    put16(entries);
    auto entry = [&](unsigned tag, unsigned type, unsigned count, unsigned value) {
        put16(tag);
        put16(type);
        put32(count);
        if (type == 3 && count == 1) {
            put16(value);
            put16(0);
        } else {
            put32(value);
        }
    };
    entry(256, 3, 1, unsigned(width));
    entry(257, 3, 1, unsigned(height));
    if (samples == 1)
        entry(258, 3, 1, 8);
    else if (samples == 2)
        entry(258, 3, 2, 8 | (8u << 16));
    else
        entry(258, 3, unsigned(samples), bitsAt);
    entry(259, 3, 1, 1);
    entry(262, 3, 1, unsigned(photometric));
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, unsigned(samples));
    entry(278, 3, 1, unsigned(height));
    entry(279, 4, 1, dataBytes);
    entry(284, 3, 1, 1);
    put32(0);
    for (int i = 0; i < samples; ++i)
        put16(8);
    bytes.append(dataBytes, char(value));
    return bytes;
}

// A JPEG's bytes with the size its frame header announces replaced (the
// data stays that of the image it was written from).
inline std::string withAnnouncedSize(std::string jpeg, int width, int height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
        if (static_cast<unsigned char>(jpeg[i]) == 0xFF && m >= 0xC0 && m <= 0xC2) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
    }
    return jpeg;
}

// Whether an X display is there for a shown window.
inline bool haveDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Points XDG_CONFIG_HOME at a folder of the case's own (the window keeps its
// state in the user settings) until leave, which restores what was there;
// leave without enter does nothing.
class OwnUserSettings {
public:
    void enter(const std::string& folder) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        m_hadConfig = config != nullptr;
        if (config) m_savedConfig = config;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        m_entered = true;
    }
    void leave() {
        if (!m_entered) return;
        if (m_hadConfig)
            ::setenv("XDG_CONFIG_HOME", m_savedConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        m_entered = false;
    }

private:
    bool m_entered = false;
    bool m_hadConfig = false;
    std::string m_savedConfig;
};

} // namespace Test
} // namespace VexlorHost
} // namespace Zelvo
