// The worker executable started the way the host-side module starts it (and
// the ways it must not be started), served by the test host.

#include "RPC/GlueLoopRecords.h"
#include "RPC/GlueRecords.h"
#include "testhost/HostPeer.h"
#include "testhost/TestMaster.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::RPC;
using Zelvo::TestHost::HostImage;
using Zelvo::TestHost::PeerRequest;

namespace {

namespace fs = std::filesystem;

// An upper limit, not a pause: waits end as soon as the worker is gone. serve() can use it twice
// in a row, once for the message loop and once for the exit code.
constexpr std::chrono::seconds kWait{60};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A started worker: its process id, standard error in a file, its status
// once reaped.
class WorkerProcess {
public:
    WorkerProcess(const std::vector<std::string>& args, const fs::path& stderrFile) {
        // execv takes pointers to writable characters, so the arguments are copied first. The
        // pointers are gathered only once the copy is complete, and it must stay alive and
        // unchanged until the exec.
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // Built before the fork, like argv, so that the child has only system calls left to make
        // and allocates no memory between fork and exec.
        const std::string errPath = stderrFile.string();
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // If the file can't be opened, the child keeps the test's own standard error and still
            // starts. Status 127 then means that execv itself failed.
            if (fd >= 0)
                ::dup2(fd, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // Also covers a test that leaves early on a failed assertion: a live worker is killed and
    // reaped, so no zombie stays. Asking running() first keeps the signal away from a process id
    // that was already reaped.
    ~WorkerProcess() {
        if (running()) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }

    // Not a plain query: the call that finds the process ended also reaps it and keeps its status.
    // A process can be reaped only once, so later calls answer from m_status and leave the process
    // id alone.
    bool running() {
        if (m_status)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_status = status;
            return false;
        }
        return true;
    }

    // The exit code, or -1 when the process did not exit normally in time.
    int exitCode(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // Polls every 5 ms. On a timeout the process is left running for the destructor to kill;
        // death by a signal also gives -1, even though a status was stored.
        while (running() && std::chrono::steady_clock::now() < deadline)
            ::usleep(5000);
        if (!m_status || !WIFEXITED(*m_status))
            return -1;
        return WEXITSTATUS(*m_status);
    }

private:
    pid_t m_pid = -1;
    std::optional<int> m_status;
};

// Gives each test its own directory and points the home and XDG paths into it. The variables are
// set in the test process itself, because execv hands its environment on; a WorkerProcess must
// therefore be built after SetUp has run.
class WorkerExecutable : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep parallel runs apart. A directory left by an earlier
        // run with the same id is cleared first.
        m_dir = fs::temp_directory_path() / ("zelvo-worker-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        // Only "home" is created, not the config, data and cache directories named below, so a
        // test can tell from an empty "home" that the worker wrote nothing there.
        fs::create_directories(m_dir / "home");
        m_env.emplace_back("HOME", (m_dir / "home").string());
        m_env.emplace_back("XDG_CONFIG_HOME", (m_dir / "home" / "config").string());
        m_env.emplace_back("XDG_DATA_HOME", (m_dir / "home" / "data").string());
        m_env.emplace_back("XDG_CACHE_HOME", (m_dir / "home" / "cache").string());
        m_env.emplace_back("ZELVO_NONINTERACTIVE", "1");
        m_env.emplace_back("ZELVO_RPC_LOG", "On");
        m_env.emplace_back("QT_QPA_PLATFORM", "offscreen");
        // Leaks of the libraries at exit would change the exit status.
        m_env.emplace_back("ASAN_OPTIONS", "detect_leaks=0");
        for (const auto& e : m_env) {
            const char* old = std::getenv(e.first.c_str());
            // An empty optional marks a variable that was unset, which TearDown must unset again
            // rather than set to an empty string.
            m_saved.emplace_back(e.first, old ? std::optional<std::string>(old) : std::nullopt);
            ::setenv(e.first.c_str(), e.second.c_str(), 1);
        }
    }
    void TearDown() override {
        for (const auto& s : m_saved) {
            if (s.second)
                ::setenv(s.first.c_str(), s.second->c_str(), 1);
            else
                ::unsetenv(s.first.c_str());
        }
        std::error_code ec;
        // The overload with an error code doesn't throw, so a failed clean-up can't fail the test.
        fs::remove_all(m_dir, ec);
    }

    fs::path channelLog() const { return m_dir / "channel.log"; }
    fs::path appLog() const { return m_dir / "app.log"; }
    fs::path errors() const { return m_dir / "stderr.txt"; }

    // Serves a worker started on the master's channel until it ends.
    int serve(TestHost::TestMaster& master, TestHost::HostPeer& peer, WorkerProcess& worker) {
        // The watch does the reaping as well: whichever running() call sees the end stores the
        // status that exitCode() reads below.
        master.setWorkerWatch([&worker] { return worker.running(); });
        InitMsg init = makeRecord<InitMsg>();
        master.postRecord(M2S_Init, init);
        EXPECT_TRUE(peer.serveUntilWorkerGone(kWait));
        return worker.exitCode(kWait);
    }

    fs::path m_dir;
    std::vector<std::pair<std::string, std::string>> m_env;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST_F(WorkerExecutable, FewerThanThreeArgumentsShowTheInstallationText) {
    const std::vector<std::vector<std::string>> calls = {
        {VEXLOR_WORKER_PATH},
        {VEXLOR_WORKER_PATH, (m_dir / "file").string(), channelLog().string()},
    };
    for (const auto& args : calls) {
        SCOPED_TRACE(args.size());
        WorkerProcess worker(args, errors());
        // An exit status keeps only its low eight bits, so 255 is also what an exit with -1 looks
        // like. It can't be confused with the -1 that exitCode() gives for a timeout.
        EXPECT_EQ(worker.exitCode(kWait), 255);
        const std::string text = readText(errors());
        EXPECT_NE(text.find("Installation"), std::string::npos) << text;
        EXPECT_NE(text.find("Please drag this file into the Plugins folder of Photoshop or Photoshop Elements."),
                  std::string::npos);
        // The second call passes a log path, yet no log may appear: the worker has to stop before
        // it opens one.
        EXPECT_FALSE(fs::exists(channelLog()));
        EXPECT_TRUE(fs::is_empty(m_dir / "home"));
    }
}

TEST_F(WorkerExecutable, AboutRunWithAFifthArgumentEndsWithZeroAndBothLogs) {
    TestHost::TestMaster master;
    TestHost::HostPeer peer(master);
    AboutMsg about = makeRecord<AboutMsg>();
    peer.queueCommandRecord(M2S_About, about);
    peer.queueCommand(M2S_Stop);  // never looked at: the about call ends the loop
    WorkerProcess worker(
        {VEXLOR_WORKER_PATH, master.path(), channelLog().string(), appLog().string(), "ignored"}, errors());
    // The logs and the peer's requests are looked at only after this returns, when the worker has
    // ended and writes no more.
    EXPECT_EQ(serve(master, peer, worker), 0);

    ASSERT_EQ(peer.count(S2M_Return), 1u);
    const std::string log = readText(channelLog());
    EXPECT_NE(log.find("System info:\n\tLinux "), std::string::npos) << log;
    EXPECT_NE(log.find(" Processors:"), std::string::npos);
    EXPECT_NE(log.find(" RAM:"), std::string::npos);
    EXPECT_NE(log.find("[GlueMain] Start"), std::string::npos);
    EXPECT_NE(log.find("[GlueMain] Finish"), std::string::npos);
    // Opened at start, before the loop: the header is there although the
    // default rules let nothing of this run through.
    EXPECT_NE(readText(appLog()).find("Active Log Rules:"), std::string::npos);
    EXPECT_TRUE(peer.error().empty()) << peer.error();
}

TEST_F(WorkerExecutable, HeadlessStartGivesThePixelsBack) {
    TestHost::TestMaster master;
    TestHost::HostPeer peer(master);
    HostImage input(130, 70, 3, 1);
    input.fillPattern(12);
    peer.setInput(input);
    peer.setOutput(HostImage(130, 70, 3, 1));
    PackedFilterRecord p = makeRecord<PackedFilterRecord>();
    p.imageWidth = p.wholeWidth = 130;
    p.imageHeight = p.wholeHeight = 70;
    p.planes = 3;
    p.imageMode = PI::ModeRGBColor;
    // The order is top, left, bottom, right: 70 is the height and 130 the width, so the rectangle
    // covers the whole image.
    p.filterRect = PackedRect{0, 0, 70, 130};
    p.hasResourceProcs = p.hasHandleProcs = p.hasAdvanceState = p.hasColorServices = 1;
    p.hasPropertyProcs = p.hasBasicSuite = 1;
    for (const std::uint32_t id : {M2S_Prepare, M2S_Start, M2S_Finish})
        peer.queueCommandRecord(id, p);
    peer.queueCommand(M2S_Stop);  // never looked at: the finish call ends the loop
    WorkerProcess worker({VEXLOR_WORKER_PATH, master.path(), channelLog().string(), appLog().string()}, errors());
    EXPECT_EQ(serve(master, peer, worker), 0);

    std::vector<std::int16_t> results;
    for (const PeerRequest& r : peer.requests()) {
        // Other return records may have a different size and are skipped. The result is copied out
        // of bytes 16 and 17 because a byte buffer promises no alignment for a 16-bit read.
        if (r.id == S2M_Return && r.record.size() == FilterReturnMsg::Size) {
            std::int16_t result = 0;
            std::memcpy(&result, r.record.data() + 16, sizeof result);
            results.push_back(result);
        }
    }
    // One zero each for prepare, start and finish; comparing the whole vector also catches a
    // missing or an extra answer.
    EXPECT_EQ(results, (std::vector<std::int16_t>{0, 0, 0}));
    // Mode 1, the default, writes the enhanced image back.
    EXPECT_EQ(peer.output().bytes.size(), input.bytes.size());
    // Both comparisons are needed: an unchanged copy of the input would pass the second, and an
    // untouched output image would pass the first.
    EXPECT_NE(peer.output().bytes, input.bytes);
    EXPECT_NE(peer.output().bytes, HostImage(130, 70, 3, 1).bytes) << "nothing was written back";
    EXPECT_TRUE(peer.error().empty()) << peer.error();
}

} // namespace
