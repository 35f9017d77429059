// What a run leaves behind when its processes end the hard way: the host
// killed (kill -9) at different moments, with and without the window, a
// worker started through a wrapper that outlives the host's time-out, and a
// temporary folder on a full filesystem. Nothing of the run may stay in the
// temporary folder or /dev/shm, and no process of it may keep running.

#include "HostTestSupport.h"

#include <QImageWriter>

#include <dirent.h>

#include <thread>

using namespace Zelvo::VexlorHost::Test;

namespace {

using Clock = std::chrono::steady_clock;

// The processes (other than this one) whose arguments contain `text`.
std::vector<pid_t> processesNaming(const std::string& text) {
    std::vector<pid_t> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == ::getpid())
            continue;
        const std::string cmdline = readFile(entry.path().string() + "/cmdline");
        if (cmdline.find(text) != std::string::npos)
            out.push_back(pid);
    }
    return out;
}

// Every name in the folder, recursively, relative to it; names that vanish
// while it looks (the run removes them) are left out.
std::vector<std::string> namesIn(const TempFolder& folder) {
    std::vector<std::string> out;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder.path(), ec), end;
    while (!ec && it != end) {
        out.push_back(fs::relative(it->path(), folder.path(), ec).string());
        it.increment(ec);
    }
    return out;
}

// Asks `done` again and again until it answers true or the time is up.
bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The first file of that name in the folder's run folders, empty if none.
std::string runFile(const TempFolder& tmp, const std::string& name) {
    for (const std::string& entry : namesIn(tmp)) {
        const fs::path p(entry);
        if (p.filename() == name && p.parent_path().string().rfind("vexlor-host.", 0) == 0)
            return tmp.file(entry);
    }
    return std::string();
}

class HostLeftovers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_work.path().empty());
        ASSERT_FALSE(m_tmp.path().empty());
        m_input = m_work.file("in.png");
        ASSERT_EQ(::mkdir(m_work.file("runtime").c_str(), 0700), 0);
        ASSERT_TRUE(QImageWriter(QString::fromStdString(m_input), "png")
                        .write(patternImage(480, 360, QImage::Format_RGB888, 3)));
    }

    void TearDown() override {
        // A process a failed case left running must not outlive the test.
        for (const pid_t pid : processesNaming(m_tmp.path()))
            ::kill(pid, SIGKILL);
    }

    ProcessSetup hostSetup(std::vector<std::string> args) {
        m_semaphoresBefore = rpcSemaphores();
        ProcessSetup setup;
        setup.args = {VEXLOR_HOST_PATH, "--quiet"};
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.env["TMPDIR"] = m_tmp.path();
        setup.env["XDG_CONFIG_HOME"] = m_work.file("config");
        setup.env["ZELVO_NONINTERACTIVE"] = "1";
        // Qt's own runtime folder would otherwise go into the temporary one.
        setup.env["XDG_RUNTIME_DIR"] = m_work.file("runtime");
        return setup;
    }

    // The host is gone; within the time its worker needs to notice that,
    // nothing of the run is left: no file or folder in the temporary
    // folder, no semaphore, no process naming the run's files.
    void expectNothingLeftAfter(pid_t host, std::chrono::seconds limit) {
        const bool clean = waitUntil(
            [&] {
                return namesIn(m_tmp).empty() && semaphoresOf(host, m_semaphoresBefore).empty() &&
                       processesNaming(m_tmp.path()).empty();
            },
            limit);
        EXPECT_TRUE(clean) << "left behind: " << namesIn(m_tmp).size() << " names in the temporary folder, "
                           << semaphoresOf(host, m_semaphoresBefore).size() << " semaphores, " << processesNaming(m_tmp.path()).size()
                           << " processes";
    }

    TempFolder m_work;
    TempFolder m_tmp;
    std::string m_input;
    std::set<std::string> m_semaphoresBefore;
};

#ifdef VEXLOR_WORKER_PATH

// The host killed while the channel is being made, while the worker starts
// and while it computes mode 2.
TEST_F(HostLeftovers, AHostKilledAtAnyMomentLeavesNothing) {
    struct Moment {
        const char* name;
        std::function<bool(const TempFolder&)> reached;
    };
    const std::vector<Moment> moments = {
        {"the channel exists",
         [](const TempFolder& tmp) {
             for (const std::string& e : namesIn(tmp))
                 if (e.find(".map") != std::string::npos)
                     return true;
             return false;
         }},
        {"the worker has started", [](const TempFolder& tmp) { return !runFile(tmp, "worker.log").empty(); }},
        {"the worker computes",
         [](const TempFolder& tmp) {
             const std::string log = runFile(tmp, "worker.log");
             // The progress window of the run without the window paints.
             return !log.empty() && readFile(log).find("ZelvoProgressWindow") != std::string::npos;
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        ProcessSetup setup = hostSetup({"--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvR=20", m_input,
                                        m_work.file("out.png")});
        bool killed = false;
        const TempFolder& tmp = m_tmp;
        setup.whileRunning = [&](pid_t pid) {
            if (!m.reached(tmp))
                return false;
            ::kill(pid, SIGKILL);
            killed = true;
            return true;
        };
        const ProcessResult r = runProcess(setup);
        ASSERT_TRUE(killed) << failureText(r);
        ASSERT_TRUE(r.status && WIFSIGNALED(*r.status)) << failureText(r);
        expectNothingLeftAfter(r.pid, std::chrono::seconds(40));
        EXPECT_FALSE(nameExistsIn(m_work, "out.png"));
    }
}

// A time-out ends the worker's whole process group: here a wrapper that
// runs the worker as its child.
TEST_F(HostLeftovers, TheTimeOutEndsAWorkerStartedThroughAWrapper) {
    const std::string wrapper = m_work.file("wrapper.sh");
    writeFile(wrapper, "#!/bin/sh\n\"$VEXLOR_WRAPPED\" \"$@\"\n");
    ASSERT_EQ(::chmod(wrapper.c_str(), 0700), 0);
    ProcessSetup setup = hostSetup({"--worker", wrapper, "--timeout", "2", m_input, m_work.file("out.png")});
    setup.env["VEXLOR_WRAPPED"] = VEXLOR_FAKE_WORKER_PATH;
    setup.env["VEXLOR_FAKE_WORKER"] = "hang";
    // The wrapped worker keeps the host's output open while it runs.
    setup.timeout = std::chrono::seconds(30);
    const ProcessResult r = runProcess(setup);
    EXPECT_FALSE(r.timedOut) << "a process of the run outlived the host";
    EXPECT_EQ(r.exitCode(), 6) << r.err;
    const bool ended = waitUntil([&] { return processesNaming(m_tmp.path()).empty(); }, std::chrono::seconds(10));
    EXPECT_TRUE(ended) << processesNaming(m_tmp.path()).size() << " processes of the run still run";
}

// A temporary folder on a filesystem without room for the mapped file: a
// clear failure (status 5) at the start, not a SIGBUS in the middle.
TEST_F(HostLeftovers, NoRoomForTheMappedFileEndsWithFive) {
    const std::string mount = m_work.file("small");
    ASSERT_EQ(::mkdir(mount.c_str(), 0700), 0);
    const std::string script = "mount -t tmpfs -o size=64k vexlor-small \"$0\" && exec \"$@\"";
    ProcessSetup probe;
    probe.args = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, mount, "/bin/true"};
    if (::access(probe.args[0].c_str(), X_OK) != 0 || runProcess(probe).exitCode() != 0)
        GTEST_SKIP() << "no private mount of a small filesystem here (unshare -m, mount -t tmpfs)";

    ProcessSetup setup = hostSetup({"--worker", VEXLOR_WORKER_PATH, "--mode", "2", m_input, m_work.file("out.png")});
    setup.args.insert(setup.args.begin(), {"/usr/bin/unshare", "-m", "/bin/sh", "-c", script, mount});
    setup.env["TMPDIR"] = mount;
    const ProcessResult r = runProcess(setup);
    ASSERT_TRUE(r.status.has_value());
    EXPECT_FALSE(WIFSIGNALED(*r.status)) << "ended by signal " << WTERMSIG(*r.status) << "\n" << r.err;
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    EXPECT_NE(r.err.find("no room for the"), std::string::npos) << r.err;
    EXPECT_FALSE(nameExistsIn(m_work, "out.png"));
    EXPECT_TRUE(processesNaming(mount).empty());
}

// The window open, its host killed: the worker notices, closes the window
// as after a cancel (its settings written) and ends; nothing is left.
class HostWindowWithoutHost : public HostLeftovers {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "no X display";
        HostLeftovers::SetUp();
    }
};

TEST_F(HostWindowWithoutHost, TheWindowEndsWhenItsHostIsKilled) {
    ProcessSetup setup =
        hostSetup({"--worker", VEXLOR_WORKER_PATH, "--show", "--mode", "2", m_input, m_work.file("out.png")});
    onRealDisplay(setup);
    bool killed = false;
    const TempFolder& tmp = m_tmp;
    setup.whileRunning = [&](pid_t pid) {
        const std::string log = runFile(tmp, "worker.log");
        // The window paints.
        if (log.empty() || readFile(log).find("name=\"PluginUIClass\"") == std::string::npos)
            return false;
        ::kill(pid, SIGKILL);
        killed = true;
        return true;
    };
    const ProcessResult r = runProcess(setup);
    ASSERT_TRUE(killed) << failureText(r);
    expectNothingLeftAfter(r.pid, std::chrono::seconds(40));
    // The window's settings went to the disk as after a cancel.
    bool settingsKept = false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(m_work.file("config"), ec); it != fs::recursive_directory_iterator();
         ++it)
        if (it->is_regular_file() && readFile(it->path().string()).find("currentUserMode") != std::string::npos)
            settingsKept = true;
    EXPECT_TRUE(settingsKept);
}

#endif

} // namespace
