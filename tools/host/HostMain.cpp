#include "host/HostMain.h"

#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ImageFiles.h"
#include "host/RunKeeper.h"
#include "host/SafeFiles.h"

#include "app/ParamTree.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

namespace Zelvo {
namespace VexlorHost {

namespace {

volatile sig_atomic_t g_signal = 0;

void onSignal(int sig) {
    if (g_signal == 0)
        g_signal = sig;
}

// Catches Ctrl-C and the usual end signals for the time of a run, so that
// the run can clean up; the previous handlers come back afterwards.
class SignalGuard {
public:
    SignalGuard() {
        g_signal = 0;
        struct sigaction sa = {};
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &sa, &m_old[i]);
    }
    ~SignalGuard() {
        for (int i = 0; i < 3; ++i)
            ::sigaction(kSignals[i], &m_old[i], nullptr);
    }

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[3];
};

// The length of the UTF-8 sequence at `at` (1 to 4), 0 when the bytes there
// are not one (a stray, overlong or cut sequence, a surrogate).
std::size_t utf8Length(const std::string& text, std::size_t at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return 1;
    std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    if (n == 0 || c > 0xF4 || at + n > text.size())
        return 0;
    std::uint32_t v = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) {
        const unsigned char d = static_cast<unsigned char>(text[at + i]);
        if ((d & 0xC0) != 0x80)
            return 0;
        v = (v << 6) | (d & 0x3F);
    }
    const bool overlong = (n == 3 && v < 0x800) || (n == 4 && v < 0x10000);
    if (overlong || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
        return 0;
    return n;
}

int fail(int status, const std::string& line) {
    std::fprintf(stderr, "vexlor-host: %s\n", printableText(line).c_str());
    return status;
}

constexpr std::size_t kMaxParamsBytes = 1 << 20;
// The scripting text the host writes again from a --params file with --mode
// or --set: the same items, each line indented by its level.
constexpr std::size_t kMaxScriptBytes = 4 * kMaxParamsBytes;

// Reads a regular file of at most `limit` bytes. It is opened without
// blocking (a pipe put in its place answers at once) and checked as opened.
bool readSmallFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + path + ": not a file";
        return false;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    // One byte more than the limit tells a file that grew meanwhile.
    std::string text(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = "cannot read " + path + ": " + std::strerror(errno);
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    text.resize(got);
    out.swap(text);
    return true;
}

// A text sink that takes at most `limit` characters and fails its stream
// on the next one.
class BoundedText : public std::streambuf {
public:
    explicit BoundedText(std::size_t limit) : m_limit(limit) {}
    std::string& text() { return m_text; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (m_text.size() >= m_limit)
            return traits_type::eof();
        m_text.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const std::size_t room = m_limit - m_text.size();
        const std::size_t take = std::min(room, static_cast<std::size_t>(n));
        m_text.append(s, take);
        return static_cast<std::streamsize>(take);
    }

private:
    std::size_t m_limit;
    std::string m_text;
};

// The INFO text of the tree, false when it would be longer than `limit`.
bool infoText(const boost::property_tree::ptree& tree, std::size_t limit, std::string& text) {
    BoundedText sink(limit);
    std::ostream out(&sink);
    try {
        boost::property_tree::write_info(out, tree, boost::property_tree::info_writer_make_settings(' ', 4));
    } catch (const boost::property_tree::ptree_error&) {
        // The writer reports the full sink as a write error.
        return false;
    }
    if (!out)
        return false;
    text.swap(sink.text());
    return true;
}

std::string lowerCase(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Writes `text` to `path` through a temporary file beside it.
bool writeTextFile(const std::string& path, const std::string& text, bool overwrite, std::string& error) {
    TempBeside temp(path);
    if (!temp.ok()) {
        error = "cannot write beside " + path + ": " + temp.error();
        return false;
    }
    {
        std::ofstream out(temp.path(), std::ios::binary | std::ios::trunc);
        out << text;
        out.close();  // the close too: a full disk may show only there
        if (!out) {
            error = "cannot write " + temp.path();
            return false;
        }
    }
    if (!temp.commit(overwrite)) {
        error = "cannot rename onto " + path + ": " + temp.error();
        return false;
    }
    return true;
}

std::string baseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// worker.log.1: the earlier lines of a worker log that reached its size bound.
// worker-output.txt.1: the same of the copy of the worker's output.
const char* const kLogNames[] = {"channel.log",       "worker.log",          "worker.log.1",
                                 "worker-output.txt", "worker-output.txt.1", nullptr};

class ProgressLine {
public:
    explicit ProgressLine(bool on) : m_on(on) {}
    ~ProgressLine() { finish(); }

    void show(const Progress& p) {
        m_last = p;
        if (!m_on)
            return;
        char line[200];
        std::snprintf(line, sizeof line,
                      "\r\033[Kvexlor-host: planes read %d/%d, processing %.1f s, planes written %d/%d",
                      p.planesRead, p.planes, p.processingSeconds, p.planesWritten, p.planes);
        std::fputs(line, stderr);
        std::fflush(stderr);
        m_shown = true;
    }
    // The split of the whole run, in place of the line: decoding the input,
    // the transfer to the worker, its processing, the transfer back, and
    // encoding the output.
    void split(double readSeconds, double writeSeconds) {
        if (!m_on)
            return;
        char line[200];
        std::snprintf(line, sizeof line,
                      "\r\033[Kvexlor-host: read %.2f s, transfer %.2f s, process %.2f s, transfer %.2f s, "
                      "write %.2f s",
                      readSeconds, m_last.transferInSeconds, m_last.processingSeconds, m_last.transferOutSeconds,
                      writeSeconds);
        std::fputs(line, stderr);
        std::fflush(stderr);
        m_shown = true;
        finish();
    }
    void finish() {
        if (m_shown) {
            std::fputc('\n', stderr);
            std::fflush(stderr);
        }
        m_shown = false;
    }

private:
    bool m_on;
    bool m_shown = false;
    Progress m_last;
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Writes the result into `folder` as "NAME-rescued.EXT" (the output's name;
// "NAME-rescued-2.EXT" and on when that is taken), never over another file.
// The path written, or empty with a line in `error`.
std::string writeRescue(const HostPicture& picture, const std::string& folder, const std::string& output,
                        const QByteArray& format, Compression compression, std::string& error) {
    const std::string name = baseName(output);
    const std::size_t dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (int n = 1; n <= 100; ++n) {
        const std::string target =
            folder + "/" + stem + "-rescued" + (n > 1 ? "-" + std::to_string(n) : std::string()) + extension;
        if (nameExists(target))
            continue;
        TempBeside temp(target);
        if (!temp.ok()) {
            error = "cannot write beside " + target + ": " + temp.error();
            return std::string();
        }
        WriteControl control;
        control.stop = [] { return g_signal != 0; };
        std::string why;
        if (!writePicture(picture, QString::fromStdString(temp.path()), format, why, compression, &control)) {
            error = "cannot write " + target + ": " + why;
            return std::string();
        }
        if (temp.commit(false))
            return target;
        if (!nameExists(target)) {
            error = "cannot rename onto " + target + ": " + temp.error();
            return std::string();
        }
    }
    error = "every rescue name in " + folder + " is taken";
    return std::string();
}

// After Apply in the window the result is the user's work: when the output
// cannot be written, it goes beside the logs the run keeps (the --keep-logs
// folder, or a new one, named in `logFolder`), or into the user's home when
// that fails too. The path written, or empty with the reasons in `error`.
std::string rescueResult(const HostPicture& picture, const HostOptions& o, const QByteArray& format,
                         std::string& logFolder, std::string& error) {
    const Compression compression = o.smallOutput ? Compression::Small : Compression::Fast;
    std::string folder = o.keepLogs;
    bool made = false;
    if (folder.empty()) {
        folder = newLogFolder();
        made = !folder.empty();
    }
    std::string why = "no folder for kept logs";
    if (!folder.empty()) {
        const std::string path = writeRescue(picture, folder, o.output, format, compression, why);
        if (!path.empty()) {
            if (made)
                logFolder = folder;
            return path;
        }
        if (made)
            ::rmdir(folder.c_str());
    }
    error = why;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        error += "; no home folder";
        return std::string();
    }
    const std::string path = writeRescue(picture, home, o.output, format, compression, why);
    if (path.empty())
        error += "; " + why;
    return path;
}

// A file name as Qt can open it. Qt turns names into text and back through
// the locale's encoding, which loses bytes that are not UTF-8: such a name
// is opened here by its bytes and given to Qt as the descriptor's path
// under /proc/self/fd. Any other name is given as it is.
class QtFileName {
public:
    QtFileName(const std::string& bytes, int flags) {
        const QByteArray raw = QByteArray::fromStdString(bytes);
        if (QFile::encodeName(QFile::decodeName(raw)) == raw) {
            m_path = QFile::decodeName(raw);
            return;
        }
        m_fd = ::open(bytes.c_str(), flags | O_CLOEXEC | O_NOCTTY);
        m_path = m_fd < 0 ? QFile::decodeName(raw) : QStringLiteral("/proc/self/fd/%1").arg(m_fd);
        m_standIn = m_fd >= 0 ? m_path.toStdString() : std::string();
    }
    ~QtFileName() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    QtFileName(const QtFileName&) = delete;
    QtFileName& operator=(const QtFileName&) = delete;

    const QString& path() const { return m_path; }
    // A message about the file with the name's own bytes in place of the
    // descriptor's path.
    std::string named(std::string text, const std::string& bytes) const {
        if (m_standIn.empty())
            return text;
        for (std::size_t at = 0; (at = text.find(m_standIn, at)) != std::string::npos; at += bytes.size())
            text.replace(at, m_standIn.size(), bytes);
        return text;
    }

private:
    QString m_path;
    int m_fd = -1;
    std::string m_standIn;
};

// The input read on a thread of its own, so that the run's time-out covers
// the decoding too. When the time-out passes first, nothing can stop the
// decoder: the host says so and ends at once, without unwinding (the
// decoder's thread still holds what it uses). Where no thread can be
// started the input is read on this one.
ReadResult readWithin(const QString& path, int depth, const PixelBudget& budget, std::chrono::seconds timeout,
                      const std::string& shownName) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        ReadResult result;
    };
    auto shared = std::make_shared<Shared>();
    try {
        std::thread([shared, path, depth, budget] {
            ReadResult r = readPicture(path, depth, budget);
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->result = std::move(r);
            shared->finished = true;
            shared->done.notify_all();
        }).detach();
    } catch (const std::system_error&) {
        return readPicture(path, depth, budget);
    }
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, timeout, [&shared] { return shared->finished; })) {
        fail(ExitTimeout, "time-out after " + std::to_string(timeout.count()) + " s while the host read " + shownName);
        std::fflush(nullptr);
        std::_Exit(ExitTimeout);
    }
    return std::move(shared->result);
}

} // namespace

std::string printableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (n > 1 || (n == 1 && c >= 0x20 && c != 0x7F)) {
            out.append(text, i, n);
            i += n;
            continue;
        }
        char escaped[8];
        if (c == '\n')
            std::snprintf(escaped, sizeof escaped, "\\n");
        else if (c == '\t')
            std::snprintf(escaped, sizeof escaped, "\\t");
        else if (c == '\r')
            std::snprintf(escaped, sizeof escaped, "\\r");
        else
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        out += escaped;
        ++i;
    }
    return out;
}

ScriptText scriptTextOf(const HostOptions& o) {
    if (o.paramsFile.empty())
        return scriptTextFrom(nullptr, std::string(), o);
    std::string raw;
    ScriptText s;
    if (!readSmallFile(o.paramsFile, kMaxParamsBytes, raw, s.error)) {
        s.ok = false;
        return s;
    }
    return scriptTextFrom(&raw, o.paramsFile, o);
}

ScriptText scriptTextFrom(const std::string* info, const std::string& name, const HostOptions& o) {
    ScriptText s;
    namespace pt = boost::property_tree;
    pt::ptree tree;
    // The tree may be deep (up to the reader's limit): it goes level by level.
    struct Dismantle {
        pt::ptree& tree;
        ~Dismantle() { dismantleParamTree(tree); }
    } dismantle{tree};
    if (info) {
        std::string error;
        if (!readParamText(*info, tree, error)) {
            s.ok = false;
            s.error = name + " is not a scripting text the worker reads: " + error;
            return s;
        }
        s.present = true;
    }
    if (o.mode == 0 && o.settings.empty()) {
        if (info)
            s.text = *info;
        return s;
    }
    if (o.mode != 0)
        putStringParam(tree, fourCCFromString("sKPm"), modeText(o.mode));
    for (const ScriptSetting& set : o.settings) {
        const ScriptCode* code = findScriptCode(set.code);
        if (code->text)
            putStringParam(tree, fourCCFromString(set.code), set.value);
        else
            putIntegerParam(tree, fourCCFromString(set.code), std::stoi(set.value));
    }
    s.present = true;
    if (!infoText(tree, kMaxScriptBytes, s.text)) {
        s.ok = false;
        s.text.clear();
        s.error = name + " with --mode and --set would make a scripting text larger than " +
                  std::to_string(kMaxScriptBytes) + " bytes";
        return s;
    }
    // The writer leaves some keys bare that were quoted (one that starts
    // with '#' then begins a directive): the worker must read what it gets.
    pt::ptree again;
    std::string error;
    const bool readsBack = readParamText(s.text, again, error);
    dismantleParamTree(again);
    if (!readsBack) {
        s.ok = false;
        s.text.clear();
        s.error = name + " written again with --mode and --set would not read back: " + error;
    }
    return s;
}

int hostMain(const std::vector<std::string>& args, const std::string& self) {
    const ParseResult parsed = parseArguments(args);
    if (!parsed.ok)
        return fail(ExitBadArguments, parsed.error);
    const HostOptions& o = parsed.options;
    if (o.help) {
        std::fputs(helpText().c_str(), stdout);
        return ExitDone;
    }
    if (o.show && !hasDisplay())
        return fail(ExitBadArguments, "--show needs a display (DISPLAY or WAYLAND_DISPLAY)");
    if (!o.keepLogs.empty()) {
        struct stat st;
        if (::stat(o.keepLogs.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return fail(ExitBadArguments, "--keep-logs: " + o.keepLogs + " is not a folder");
    }
    const ScriptText script = scriptTextOf(o);
    if (!script.ok)
        return fail(ExitBadArguments, "--params: " + script.error);

    // The input must be there before anything else is looked at.
    struct stat st;
    if (::stat(o.input.c_str(), &st) != 0)
        return fail(ExitBadInput, "cannot read " + o.input + ": " +
                                      (errno == ENOENT ? std::string("no such file") : lowerCase(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        return fail(ExitBadInput, "cannot read " + o.input + ": not a file");

    const QByteArray format = outputFormat(QFile::decodeName(QByteArray::fromStdString(o.output)));
    if (format.isEmpty())
        return fail(ExitOutputRefused, "output " + o.output + ": only .png, .tif and .tiff are written");
    std::string refusal = checkWritable(o.output, o.input, o.overwrite, "output");
    if (refusal.empty() && !o.recordFile.empty())
        refusal = checkWritable(o.recordFile, o.input, o.overwrite, "--record");
    if (refusal.empty() && !o.traceFile.empty())
        refusal = checkWritable(o.traceFile, o.input, o.overwrite, "--trace");
    if (!refusal.empty())
        return fail(ExitOutputRefused, refusal);
    // The files themselves are compared, not their spelling.
    if ((!o.recordFile.empty() && sameFile(o.output, o.recordFile)) ||
        (!o.traceFile.empty() && sameFile(o.output, o.traceFile)) ||
        (!o.recordFile.empty() && !o.traceFile.empty() && sameFile(o.recordFile, o.traceFile)))
        return fail(ExitOutputRefused, "output, --record and --trace must be different files");

    const auto readStart = std::chrono::steady_clock::now();
    PixelBudget budget;
    budget.maxPixels = o.maxPixels;
    budget.memory = hostMemoryLimit();
    // The worker's need too, for the mode asked for; the window may choose any.
    budget.workerMode = o.show ? 0 : o.mode;
    budget.system = systemMemory();
    const QtFileName inputName(o.input, O_RDONLY | O_NONBLOCK);
    ReadResult in = readWithin(inputName.path(), o.depth, budget, std::chrono::seconds(o.timeoutSeconds), o.input);
    const double readSeconds = secondsSince(readStart);
    if (in.status != ReadStatus::Ok)
        return fail(ExitBadInput, inputName.named(in.error, o.input));
    HostPicture& picture = in.picture;
    if (!writesExactly(picture.kind, picture.depth, format))
        return fail(ExitOutputRefused, std::string("output ") + o.output + ": Qt cannot write " +
                                           std::to_string(picture.depth) + "-bit " + kindName(picture.kind) +
                                           " as " + format.toStdString() + " without loss");

    std::string worker = o.worker;
    if (worker.empty()) {
        const std::size_t slash = self.find_last_of('/');
        worker = (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) + "/vexlor-worker";
    }

    SignalGuard signalGuard;
    RunFolder folder;
    if (!folder.ok())
        return fail(ExitWorkerFailed, "cannot make a temporary folder");
    // Cleans up after this process if it is killed before it can itself.
    RunKeeper keeper(folder.path());

    SessionSetup setup;
    setup.worker = worker;
    setup.channel.directory = folder.path();
    setup.channelLog = folder.file("channel.log");
    setup.appLog = folder.file("worker.log");
    setup.workerOutput = folder.file("worker-output.txt");
    // The planes go to the session without a copy; the rest of the picture
    // stays here for the output.
    TestHost::HostImage planes = std::move(picture.image);
    setup.picture = picture;
    setup.picture.image = std::move(planes);
    setup.title = baseName(o.input);
    setup.plan = standardPlan(o.show && !script.present);
    if (script.present)
        setup.script = script.text;
    setup.playInfo = (o.show && script.present) ? 1 : 0;
    setup.window = o.show;
    setup.headless = !o.show;
    setup.timeout = std::chrono::seconds(o.timeoutSeconds);
    setup.interrupted = [] { return g_signal != 0; };
    setup.channelOpened = [&keeper](const std::string& master, const std::string& slave) {
        keeper.semaphore(master);
        keeper.semaphore(slave);
    };
    setup.workerStarted = [&keeper](pid_t worker) { keeper.worker(worker); };
    ProgressLine line(!o.quiet && ::isatty(STDERR_FILENO));
    setup.progress = [&line](const Progress& p) { line.show(p); };
    std::ostringstream trace;
    if (!o.traceFile.empty())
        setup.trace = &trace;

    // The planes go to the host's input; only the result's are needed after.
    SessionResult result = runSession(std::move(setup));

    std::string error;
    if (!o.traceFile.empty() && !writeTextFile(o.traceFile, trace.str(), o.overwrite, error))
        std::fprintf(stderr, "vexlor-host: --trace: %s\n", printableText(error).c_str());

    int status = ExitDone;
    std::string message;
    switch (result.outcome) {
    case Outcome::Done:
        break;
    case Outcome::WorkerFailed:
        status = ExitWorkerFailed;
        break;
    case Outcome::TimedOut:
        status = ExitTimeout;
        break;
    case Outcome::Interrupted:
        status = g_signal == SIGINT || g_signal == 0 ? ExitInterrupted : 128 + g_signal;
        break;
    case Outcome::NotApplied:
        status = ExitNotApplied;
        break;
    }
    message = result.message;

    if (status == ExitDone && g_signal != 0) {
        status = g_signal == SIGINT ? ExitInterrupted : 128 + g_signal;
        message = "interrupted";
    }

    if (status != ExitDone)
        line.finish();
    // A kept-log folder made to hold the rescued result.
    std::string rescueFolder;
    if (status == ExitDone) {
        const auto writeStart = std::chrono::steady_clock::now();
        HostPicture out = picture;
        out.image = std::move(result.output);
        TempBeside temp(o.output);
        // Ctrl-C stops the write at the encoder's next band of rows; the
        // temporary file goes with `temp`.
        WriteControl control;
        control.stop = [] { return g_signal != 0; };
        if (!temp.ok()) {
            status = ExitOutputRefused;
            message = "cannot write beside " + o.output + ": " + temp.error();
        } else if (!writePicture(out, QtFileName(temp.path(), O_RDWR).path(), format, error,
                                 o.smallOutput ? Compression::Small : Compression::Fast, &control) &&
                   !control.stopped) {
            status = ExitOutputRefused;
            message = "cannot write " + o.output + ": " + error;
        } else if (control.stopped || g_signal != 0) {
            status = g_signal == SIGINT || g_signal == 0 ? ExitInterrupted : 128 + g_signal;
            message = "interrupted";
        } else if (!temp.commit(o.overwrite)) {
            status = ExitOutputRefused;
            message = "cannot rename onto " + o.output + ": " + temp.error();
        }
        if (status == ExitOutputRefused && o.show) {
            std::string why;
            const std::string rescued = rescueResult(out, o, format, rescueFolder, why);
            if (!rescued.empty())
                message += "; the result is written to " + rescued + " instead";
            else
                message += "; the result could not be written elsewhere either (" + why + ")";
        }
        if (status == ExitDone)
            line.split(readSeconds, secondsSince(writeStart));
        else
            line.finish();
    }
    if (status == ExitDone && !o.recordFile.empty()) {
        if (result.writtenText.empty())
            std::fprintf(stderr, "vexlor-host: --record: the worker wrote no parameters\n");
        else if (!writeTextFile(o.recordFile, result.writtenText, o.overwrite, error)) {
            status = ExitOutputRefused;
            message = "--record: " + error;
        }
    }

    // Logs: copied when asked; on a failure kept and named. When they
    // cannot be copied, the run's folder stays with them and is named.
    std::string kept;
    std::string notKept;
    const bool failed = status != ExitDone && status != ExitNotApplied && status != ExitOutputRefused;
    if (!o.keepLogs.empty() || ((failed || !rescueFolder.empty()) && anyFile(folder.path(), kLogNames))) {
        std::string target = !o.keepLogs.empty() ? o.keepLogs : rescueFolder;
        if (target.empty())
            target = newLogFolder();
        if (target.empty())
            error = "cannot make a folder for them";
        else
            kept = keepFiles(folder.path(), target, kLogNames, error);
        if (kept.empty()) {
            notKept = "the logs could not be kept" + (target.empty() ? std::string() : " in " + target) + " (" +
                      error + "); they stay in " + folder.path();
            folder.keepOnly(kLogNames);
        }
    }
    folder.remove();
    keeper.finish();

    if (status != ExitDone) {
        if (!notKept.empty())
            message += "; " + notKept;
        else if (!kept.empty() && status != ExitNotApplied)
            message += "; logs kept in " + kept;
        return fail(status, message);
    }
    if (!notKept.empty())
        std::fprintf(stderr, "vexlor-host: --keep-logs: %s\n", notKept.c_str());
    return ExitDone;
}

} // namespace VexlorHost
} // namespace Zelvo
