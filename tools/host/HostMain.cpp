#include "host/HostMain.h"

#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ImageFiles.h"
#include "host/SafeFiles.h"

#include "app/ParamTree.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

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

int fail(int status, const std::string& line) {
    std::fprintf(stderr, "vexlor-host: %s\n", line.c_str());
    return status;
}

constexpr std::size_t kMaxParamsBytes = 1 << 20;

bool readSmallFile(const std::string& path, std::size_t limit, std::string& out, std::string& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot read " + path;
        return false;
    }
    if (static_cast<std::size_t>(st.st_size) > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    if (!in.good() && !in.eof()) {
        error = "cannot read " + path;
        return false;
    }
    out = s.str();
    if (out.size() > limit) {
        error = path + " is larger than " + std::to_string(limit) + " bytes";
        return false;
    }
    return true;
}

std::string infoText(const boost::property_tree::ptree& tree) {
    std::ostringstream s;
    boost::property_tree::write_info(s, tree, boost::property_tree::info_writer_make_settings(' ', 4));
    return s.str();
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

const char* const kLogNames[] = {"channel.log", "worker.log", "worker-output.txt", nullptr};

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

} // namespace

ScriptText scriptTextOf(const HostOptions& o) {
    ScriptText s;
    namespace pt = boost::property_tree;
    pt::ptree tree;
    std::string raw;
    if (!o.paramsFile.empty()) {
        if (!readSmallFile(o.paramsFile, kMaxParamsBytes, raw, s.error)) {
            s.ok = false;
            return s;
        }
        try {
            std::istringstream in(raw);
            pt::read_info(in, tree);
        } catch (const pt::ptree_error& e) {
            s.ok = false;
            s.error = o.paramsFile + " is not an INFO text: " + e.what();
            return s;
        }
        s.present = true;
    }
    if (o.mode == 0 && o.settings.empty()) {
        s.text = raw;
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
    s.text = infoText(tree);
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
        return fail(ExitBadInput, "cannot read " + o.input + ": no such file");
    if (!S_ISREG(st.st_mode))
        return fail(ExitBadInput, "cannot read " + o.input + ": not a file");

    const QByteArray format = outputFormat(QString::fromStdString(o.output));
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
    ReadResult in = readPicture(QString::fromStdString(o.input), o.depth);
    const double readSeconds = secondsSince(readStart);
    if (in.status != ReadStatus::Ok)
        return fail(ExitBadInput, in.error);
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

    SessionSetup setup;
    setup.worker = worker;
    setup.channel.directory = folder.path();
    setup.channelLog = folder.file("channel.log");
    setup.appLog = folder.file("worker.log");
    setup.workerOutput = folder.file("worker-output.txt");
    setup.picture = picture;
    setup.title = baseName(o.input);
    setup.plan = standardPlan(o.show && !script.present);
    if (script.present)
        setup.script = script.text;
    setup.playInfo = (o.show && script.present) ? 1 : 0;
    setup.window = o.show;
    setup.headless = !o.show;
    setup.timeout = std::chrono::seconds(o.timeoutSeconds);
    setup.interrupted = [] { return g_signal != 0; };
    ProgressLine line(!o.quiet && ::isatty(STDERR_FILENO));
    setup.progress = [&line](const Progress& p) { line.show(p); };
    std::ostringstream trace;
    if (!o.traceFile.empty())
        setup.trace = &trace;

    const SessionResult result = runSession(setup);

    std::string error;
    if (!o.traceFile.empty() && !writeTextFile(o.traceFile, trace.str(), o.overwrite, error))
        std::fprintf(stderr, "vexlor-host: --trace: %s\n", error.c_str());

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
    if (status == ExitDone) {
        const auto writeStart = std::chrono::steady_clock::now();
        HostPicture out = picture;
        out.image = result.output;
        TempBeside temp(o.output);
        // Ctrl-C stops the write at the encoder's next band of rows; the
        // temporary file goes with `temp`.
        WriteControl control;
        control.stop = [] { return g_signal != 0; };
        if (!temp.ok()) {
            status = ExitOutputRefused;
            message = "cannot write beside " + o.output + ": " + temp.error();
        } else if (!writePicture(out, QString::fromStdString(temp.path()), format, error,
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

    // Logs: copied when asked; on a failure kept and named.
    std::string kept;
    if (!o.keepLogs.empty())
        kept = keepFiles(folder.path(), o.keepLogs, kLogNames, error);
    else if (status != ExitDone && status != ExitNotApplied && status != ExitOutputRefused &&
             anyFile(folder.path(), kLogNames)) {
        const std::string target = newLogFolder();
        if (!target.empty())
            kept = keepFiles(folder.path(), target, kLogNames, error);
    }
    folder.remove();

    if (status != ExitDone) {
        if (!kept.empty() && status != ExitNotApplied)
            message += "; logs kept in " + kept;
        return fail(status, message);
    }
    return ExitDone;
}

} // namespace VexlorHost
} // namespace Zelvo
