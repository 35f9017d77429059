#pragma once
// Helpers of the vexlor-host tests: running the program as a child process
// with its output captured (through pipes or a pseudo-terminal), private
// temporary folders, and small images written through Qt.

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QString>

#include <zlib.h>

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
#include <cstring>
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
// What such a child's environment changes (an empty value: unset).
inline std::map<std::string, std::string> realDisplayEnvironment() {
    return {{"QT_QPA_PLATFORM", ""},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus"},
            {"LP_NUM_THREADS", "0"},
            {"MESA_SHADER_CACHE_DISABLE", "true"},
            // The window's news fetch goes to a closed loopback port, never out.
            {"ZELVO_NEWS_FEED", "https://127.0.0.1:9"}};
}

inline void onRealDisplay(ProcessSetup& setup) {
    for (const auto& [name, value] : realDisplayEnvironment())
        setup.env[name] = value;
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
    // The child's environment is made here: between the fork and the exec
    // the child only makes system calls. It is a copy of a threaded process
    // that has only the thread that forked, and a lock another thread held
    // at the fork (the allocator's) stays held there for good.
    std::map<std::string, std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals)
            environment.emplace(std::string(*entry, static_cast<std::size_t>(equals - *entry)), equals + 1);
    }
    // Under load the leak checker's tracer now and then crashes at the
    // worker's exit while it follows the thread data of libraries loaded
    // at run time (the image plugins); the worker then ends with status
    // 1 after its work went well. The children's checker leaves that
    // data out and looks for leaks everywhere else.
    const auto asan = environment.find("ASAN_OPTIONS");
    if (asan != environment.end())
        asan->second += ":intercept_tls_get_addr=0";
    for (const auto& [k, v] : setup.env) {
        if (v.empty())
            environment.erase(k);
        else
            environment[k] = v;
    }
    std::vector<std::string> entries;
    for (const auto& [k, v] : environment)
        entries.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, so that a time-out also ends the worker the
        // program started (and anything that one forked), which would
        // otherwise keep the output pipes open.
        ::setpgid(0, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        const int devnull = ::open("/dev/null", O_RDONLY);
        if (devnull >= 0)
            ::dup2(devnull, 0);
        ::execve(argv[0], argv.data(), envp.data());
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

// A baseline JPEG written by hand: 8x8 pixels, `components` components of
// one block each (every sample 128), with an Adobe APP14 marker of the
// given transform (-1: none) and an ICC profile in one APP2 piece (empty:
// none). Qt writes no CMYK or YCCK JPEG, so the tests make their own.
inline std::string handWrittenJpeg(int components, int adobeTransform = -1, const std::string& profile = {}) {
    std::string bytes = "\xFF\xD8";
    auto segment = [&bytes](unsigned char marker, const std::string& data) {
        bytes += char(0xFF);
        bytes += char(marker);
        bytes += char((data.size() + 2) >> 8);
        bytes += char((data.size() + 2) & 0xFF);
        bytes += data;
    };
    if (adobeTransform >= 0)
        segment(0xEE, std::string("Adobe\0\x64\0\0\0\0", 11) + char(adobeTransform));
    if (!profile.empty())
        segment(0xE2, std::string("ICC_PROFILE\0\x01\x01", 14) + profile);
    segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));  // every quantiser 1
    std::string frame = std::string("\x08\0\x08\0\x08", 5) + char(components);
    for (int c = 1; c <= components; ++c)
        frame += std::string(1, char(c)) + "\x11" + std::string(1, '\0');
    segment(0xC0, frame);
    // One code each, "0": a DC difference of category 0 and the end of block.
    const std::string oneCode = std::string(1, '\x01') + std::string(15, '\0') + std::string(1, '\0');
    segment(0xC4, std::string(1, '\0') + oneCode);
    segment(0xC4, std::string(1, '\x10') + oneCode);
    std::string scan(1, char(components));
    for (int c = 1; c <= components; ++c)
        scan += std::string(1, char(c)) + std::string(1, '\0');
    scan += std::string("\0\x3F\0", 3);
    segment(0xDA, scan);
    // Two bits of zeros a block (up to four components: one byte), the
    // byte filled up with ones.
    bytes += char(0xFF >> (2 * components));
    bytes += "\xFF\xD9";
    return bytes;
}

// The JPEG with an EXIF segment holding the Orientation tag (1 to 8) put
// after its start, in big-endian ("MM") or little-endian ("II") order.
inline std::string withExifOrientation(const std::string& jpeg, int orientation, bool bigEndian = true) {
    auto two = [bigEndian](unsigned v) {
        return bigEndian ? std::string{char(v >> 8), char(v & 0xFF)} : std::string{char(v & 0xFF), char(v >> 8)};
    };
    auto four = [&two, bigEndian](unsigned v) {
        return bigEndian ? two(v >> 16) + two(v & 0xFFFF) : two(v & 0xFFFF) + two(v >> 16);
    };
    std::string tiff = bigEndian ? std::string("MM") : std::string("II");
    tiff += two(42) + four(8);
    // One entry: Orientation, SHORT, one value; then no next directory.
    tiff += two(1) + two(0x0112) + two(3) + four(1) + two(unsigned(orientation)) + two(0) + four(0);
    const std::string data = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xFF\xE1";
    segment += char((data.size() + 2) >> 8);
    segment += char((data.size() + 2) & 0xFF);
    segment += data;
    return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

// The chunks of a PNG file, type and data, in order; empty when the bytes
// are no PNG.
struct PngChunk {
    std::string type;
    std::string data;
};
inline std::vector<PngChunk> pngChunksOf(const std::string& png) {
    std::vector<PngChunk> out;
    if (png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return out;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
        const std::size_t length = (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | p[3];
        if (at + 12 + length > png.size())
            break;
        out.push_back({png.substr(at + 4, 4), png.substr(at + 8, length)});
        at += 12 + length;
    }
    return out;
}

// One PNG chunk's bytes: length, type, data and CRC.
inline std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    const std::size_t n = data.size();
    chunk += {char(n >> 24), char((n >> 16) & 0xFF), char((n >> 8) & 0xFF), char(n & 0xFF)};
    chunk += type + data;
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(4 + n));
    chunk += {char(crc >> 24), char((crc >> 16) & 0xFF), char((crc >> 8) & 0xFF), char(crc & 0xFF)};
    return chunk;
}

// A gAMA chunk of the gamma times 100000 (45455: 1/2.2).
inline std::string pngGammaChunk(unsigned gamma = 45455) {
    return pngChunk("gAMA", {char(gamma >> 24), char((gamma >> 16) & 0xFF), char((gamma >> 8) & 0xFF),
                             char(gamma & 0xFF)});
}

// An iCCP chunk of the profile under the name.
inline std::string pngProfileChunk(const std::string& name, const std::string& profile) {
    std::string packed(std::size_t(compressBound(uLong(profile.size()))), '\0');
    uLongf size = packed.size();
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(profile.data()),
                 uLong(profile.size())) != Z_OK)
        return std::string();
    packed.resize(size);
    return pngChunk("iCCP", name + std::string(2, '\0') + packed);
}

// The PNG with the chunks put right after its header chunk.
inline std::string withPngChunks(const std::string& png, const std::string& chunks) {
    return png.substr(0, 33) + chunks + png.substr(33);
}

// The colour chunks of a PNG file in order, one line each: "gAMA", "cHRM"
// and "sRGB" with their data's bytes in hex, "iCCP" with the profile's name
// and its unpacked bytes in hex ("unpacks badly" when they do not unpack).
inline std::vector<std::string> pngColourLines(const std::string& png) {
    auto hex = [](const std::string& bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned char c : bytes) {
            out += digits[c >> 4];
            out += digits[c & 15];
        }
        return out;
    };
    std::vector<std::string> out;
    for (const PngChunk& c : pngChunksOf(png)) {
        if (c.type == "gAMA" || c.type == "cHRM" || c.type == "sRGB") {
            out.push_back(c.type + " " + hex(c.data));
        } else if (c.type == "iCCP") {
            const std::size_t zero = c.data.find('\0');
            std::string profile(std::size_t(16) << 20, '\0');
            uLongf size = profile.size();
            const bool unpacked = zero != std::string::npos && zero + 2 <= c.data.size() &&
                                  uncompress(reinterpret_cast<Bytef*>(&profile[0]), &size,
                                             reinterpret_cast<const Bytef*>(c.data.data() + zero + 2),
                                             uLong(c.data.size() - zero - 2)) == Z_OK;
            profile.resize(unpacked ? size : 0);
            out.push_back("iCCP " + c.data.substr(0, zero) + " " + (unpacked ? hex(profile) : "unpacks badly"));
        }
    }
    return out;
}

// The messages Qt (and libpng through it) prints while it reads the file.
inline std::string messagesReading(const std::string& path) {
    static std::string* s_messages = nullptr;
    std::string messages;
    s_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        *s_messages += text.toStdString() + "\n";
    });
    QImageReader reader(QString::fromStdString(path));
    reader.setAutoTransform(false);
    const QImage image = reader.read();
    qInstallMessageHandler(previous);
    s_messages = nullptr;
    if (image.isNull())
        messages += "does not read: " + reader.errorString().toStdString() + "\n";
    return messages;
}

// A 160 x 120 crop of the demo photograph, from a third of its width and
// height on, written as "crop.png" into the folder. Empty without the
// photograph, and empty with a failure recorded when the crop is not written
// (a case that then skips still counts as failed).
inline std::string demoPhotoCrop(const TempFolder& folder) {
    const QImage photo(QStringLiteral("/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg"));
    if (photo.isNull()) return {};
    const std::string in = folder.file("crop.png");
    const bool saved = photo.copy(photo.width() / 3, photo.height() / 3, 160, 120)
                           .convertToFormat(QImage::Format_RGB888)
                           .save(QString::fromStdString(in));
    EXPECT_TRUE(saved) << "the crop is written to " << in;
    return saved ? in : std::string();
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
