#include "host/HostSession.h"

#include "host/ChannelTrace.h"
#include "host/OutputCopy.h"

#include "RPC/GlueRecords.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace Zelvo {
namespace VexlorHost {

using namespace RPC;
using Clock = std::chrono::steady_clock;
using Millis = std::chrono::milliseconds;

namespace {

// M2S_About: size, data value, result, the host's plug-in reference.
struct AboutMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 40;
    std::uint32_t unused4;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t unused18[6];
    std::uint64_t plugInRef;
    std::uint8_t unused32[8];
};
static_assert(sizeof(AboutMsg) == 40, "about record");

struct InitMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 8;
    std::int32_t index;
};
static_assert(sizeof(InitMsg) == 8, "init record");

constexpr std::uint64_t kPlugInRef = 0x5000'0000'0001ull;
constexpr std::uint64_t kDescriptor = 0x6000'0000'1000ull;
constexpr std::uint32_t kHostSignature = 0x3842494Du;  // '8BIM'

std::uint32_t commandId(Command c) {
    switch (c) {
    case Command::About:
        return M2S_About;
    case Command::Parameters:
        return M2S_Parameters;
    case Command::Prepare:
        return M2S_Prepare;
    case Command::Start:
        return M2S_Start;
    case Command::Continue:
        return M2S_Continue;
    case Command::Finish:
        return M2S_Finish;
    case Command::Stop:
        return M2S_Stop;
    }
    return M2S_Stop;
}

// Resolution in dots per inch as 16.16 fixed point; 72 when the file has none.
std::int32_t fixedResolution(int dotsPerMeter) {
    const double dpi = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 72.0;
    return static_cast<std::int32_t>(std::lround(dpi * 65536.0));
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 127)
            return "the worker could not be started (exit status 127)";
        return "the worker ended with exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status))
        return "the worker was ended by signal " + std::to_string(WTERMSIG(status));
    return "the worker ended with wait status " + std::to_string(status);
}

// A length-prefixed string of the worker, as one printable line: control
// characters and bytes above 126 become '?'.
std::string pascalText(const unsigned char (&text)[256]) {
    std::string out;
    for (int i = 1; i <= text[0]; ++i)
        out.push_back(text[i] >= 32 && text[i] < 127 ? static_cast<char>(text[i]) : '?');
    return out;
}

class Session {
public:
    // With `handOver` (the setup's own planes) the host's input takes the
    // planes themselves instead of a copy.
    explicit Session(const SessionSetup& setup, TestHost::HostImage* handOver = nullptr)
        : m_setup(setup),
          m_handOver(handOver),
          m_width(setup.picture.image.width),
          m_height(setup.picture.image.height),
          m_planes(setup.picture.image.planes) {}

    // The run's result, moved out (the output image is not copied).
    SessionResult run() {
        play();
        // The worker's group ends with the channel; the copy of its output
        // then sees the pipe close.
        m_peer.reset();
        m_master.reset();
        if (m_output)
            m_output->finish(std::chrono::seconds(2));
        return std::move(m_result);
    }

private:
    void play();
    PackedFilterRecord packed() const;
    bool keepWaiting();
    void served(const TestHost::PeerRequest& request);
    void report(bool force);
    Millis remaining() const {
        const auto left = m_deadline - Clock::now();
        return left.count() > 0 ? std::chrono::duration_cast<Millis>(left) : Millis(0);
    }
    // Sets the result for a wait that did not bring the expected message.
    void failWait(TestHost::WaitResult r, const std::string& waitingFor);
    void startWorker();

    const SessionSetup& m_setup;
    TestHost::HostImage* m_handOver;
    int m_width;  // the picture's shape, kept when its planes are handed over
    int m_height;
    int m_planes;
    SessionResult m_result;
    std::unique_ptr<TestHost::TestMaster> m_master;
    std::unique_ptr<TestHost::HostPeer> m_peer;
    std::unique_ptr<OutputCopy> m_output;
    Clock::time_point m_deadline;
    bool m_interrupted = false;
    std::uint64_t m_parameters = 0;  // the parameters handle
    std::uint64_t m_data = 0;        // the plug-in's data value
    std::uint64_t m_iccHandle = 0;
    std::set<int> m_read;
    std::set<int> m_written;
    std::optional<Clock::time_point> m_firstRead;
    std::optional<Clock::time_point> m_allRead;
    std::optional<Clock::time_point> m_firstWritten;
    std::optional<Clock::time_point> m_lastWritten;
    Clock::time_point m_lastReport;
};

PackedFilterRecord Session::packed() const {
    const HostPicture& p = m_setup.picture;
    PackedFilterRecord r = makeRecord<PackedFilterRecord>();
    r.data = m_data;
    r.hasResourceProcs = r.hasHandleProcs = r.hasAdvanceState = r.hasColorServices = 1;
    r.hasPropertyProcs = r.hasBasicSuite = r.hasDescriptorParameters = 1;
    r.parameters = m_parameters;
    r.imageWidth = r.wholeWidth = m_width;
    r.imageHeight = r.wholeHeight = m_height;
    r.planes = static_cast<std::int16_t>(m_planes);
    r.filterRect = PackedRect{0, 0, m_height, m_width};
    r.foreground[0] = r.foreground[1] = r.foreground[2] = 0;
    r.background[0] = r.background[1] = r.background[2] = 0xFFFF;
    r.backColor[0] = r.backColor[1] = r.backColor[2] = 255;
    r.hostSig = kHostSignature;
    r.imageMode = p.hostMode();
    r.imageHRes = fixedResolution(p.dotsPerMeterX);
    r.imageVRes = fixedResolution(p.dotsPerMeterY);
    const std::int16_t colour = static_cast<std::int16_t>(p.colourPlanes());
    const std::int16_t alpha = p.hasAlpha() ? 1 : 0;
    r.planeCounts[InLayerPlanes] = r.planeCounts[OutLayerPlanes] = r.planeCounts[AbsLayerPlanes] = colour;
    r.planeCounts[InTransparencyMask] = r.planeCounts[OutTransparencyMask] = r.planeCounts[AbsTransparencyMask] =
        alpha;
    r.playInfo = m_setup.playInfo;
    r.descriptor = m_setup.script ? kDescriptor : 0;
    r.plugInRef = kPlugInRef;
    r.depth = p.depth;
    if (m_iccHandle) {
        r.iCCprofileData = m_iccHandle;
        r.iCCprofileSize = static_cast<std::int32_t>(p.iccProfile.size());
    }
    r.canUseICCProfiles = 1;
    return r;
}

void Session::report(bool force) {
    if (!m_setup.progress)
        return;
    const auto now = Clock::now();
    if (!force && now - m_lastReport < Millis(200))
        return;
    m_lastReport = now;
    Progress p;
    p.planes = m_planes;
    p.planesRead = static_cast<int>(m_read.size());
    p.planesWritten = static_cast<int>(m_written.size());
    const auto seconds = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double>(to - from).count();
    };
    if (m_firstRead)
        p.transferInSeconds = seconds(*m_firstRead, m_allRead ? *m_allRead : now);
    if (m_allRead)
        p.processingSeconds = seconds(*m_allRead, m_firstWritten ? *m_firstWritten : now);
    if (m_firstWritten)
        p.transferOutSeconds = seconds(*m_firstWritten, *m_lastWritten);
    m_setup.progress(p);
}

bool Session::keepWaiting() {
    if (m_setup.interrupted && m_setup.interrupted()) {
        m_interrupted = true;
        return false;
    }
    report(false);
    return true;
}

void Session::served(const TestHost::PeerRequest& request) {
    if (request.id != S2M_GetRectData && request.id != S2M_SetRectData)
        return;
    RectDataMsg m;
    if (request.record.size() != sizeof m)
        return;
    std::memcpy(static_cast<void*>(&m), request.record.data(), sizeof m);
    const std::size_t before = m_read.size() + m_written.size();
    const auto now = Clock::now();
    if (request.id == S2M_GetRectData && !m_firstRead)
        m_firstRead = now;
    for (int plane = m.firstPlane; plane <= m.lastPlane; ++plane) {
        if (request.id == S2M_GetRectData && m.index == 0)
            m_read.insert(plane);
        else if (request.id == S2M_SetRectData)
            m_written.insert(plane);
    }
    const int planes = m_planes;
    if (!m_allRead && static_cast<int>(m_read.size()) >= planes)
        m_allRead = now;
    if (request.id == S2M_SetRectData) {
        if (!m_firstWritten)
            m_firstWritten = now;
        m_lastWritten = Clock::now();
    }
    if (m_read.size() + m_written.size() != before)
        report(true);
}

void Session::failWait(TestHost::WaitResult r, const std::string& waitingFor) {
    if (m_interrupted) {
        m_result.outcome = Outcome::Interrupted;
        m_result.message = "interrupted";
        return;
    }
    if (r == TestHost::WaitResult::WorkerGone) {
        m_result.workerStatus = m_master->workerStatus();
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = (m_result.workerStatus ? describeStatus(*m_result.workerStatus) : "the worker ended") +
                          " while the host waited for " + waitingFor;
        return;
    }
    m_result.outcome = Outcome::TimedOut;
    m_result.message = "time-out after " + std::to_string(m_setup.timeout.count() / 1000) +
                      " s while the host waited for " + waitingFor;
}

void Session::startWorker() {
    // The worker's output goes to a file of its own, through the host's
    // bounded copy: it is kept with the logs, and the host's standard output
    // and error stay for the host (where the copy cannot be made, the
    // worker's output is dropped). The host's own copies are kept
    // close-on-exec, so the worker never holds them.
    int saved1 = -1, saved2 = -1, fd = -1;
    if (!m_setup.workerOutput.empty()) {
        m_output = std::make_unique<OutputCopy>(m_setup.workerOutput, outputCopyBound());
        fd = m_output->writeEnd() >= 0 ? ::fcntl(m_output->writeEnd(), F_DUPFD_CLOEXEC, 3) : -1;
        m_output->closeWriteEnd();
        if (fd < 0)
            fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (fd >= 0) {
            std::fflush(nullptr);
            saved1 = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
            saved2 = ::fcntl(2, F_DUPFD_CLOEXEC, 3);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
    }
    // The worker inherits the environment: set for the fork, then restored.
    struct Saved {
        std::string name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    const auto set = [&saved](const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved.push_back(Saved{name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    };
    if (m_setup.headless) {
        set("QT_QPA_PLATFORM", "minimal");
        set("ZELVO_NONINTERACTIVE", "1");
    }
    for (const auto& [name, value] : m_setup.workerEnvironment)
        set(name, value);
    // The worker's writes into the copy's pipe fail, instead of ending it,
    // once the host is gone (killed): it still ends as after a cancel.
    struct sigaction ignore = {};
    struct sigaction pipeAction = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool pipeIgnored = m_output && ::sigaction(SIGPIPE, &ignore, &pipeAction) == 0;
    m_master->startWorker(m_setup.worker, m_setup.channelLog, m_setup.appLog);
    if (pipeIgnored)
        ::sigaction(SIGPIPE, &pipeAction, nullptr);
    // Last set, first restored: a name set twice gets its first value back.
    for (auto s = saved.rbegin(); s != saved.rend(); ++s) {
        if (s->value)
            ::setenv(s->name.c_str(), s->value->c_str(), 1);
        else
            ::unsetenv(s->name.c_str());
    }
    if (fd >= 0) {
        if (saved1 >= 0) {
            ::dup2(saved1, 1);
            ::close(saved1);
        }
        if (saved2 >= 0) {
            ::dup2(saved2, 2);
            ::close(saved2);
        }
        ::close(fd);
    }
    // Only the worker holds the write end now: the copy ends with it.
    if (m_output)
        m_output->start();
}

void Session::play() {
    m_deadline = Clock::now() + m_setup.timeout;
    m_lastReport = Clock::now() - Millis(1000);
    if (::access(m_setup.worker.c_str(), X_OK) != 0) {
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = "no worker executable at " + m_setup.worker;
        return;
    }
    try {
        // The names go out before the semaphores exist: a host killed while
        // the channel is made leaves none behind.
        TestHost::ChannelOptions channel = m_setup.channel;
        if (m_setup.channelOpened)
            channel.semaphoresNamed = m_setup.channelOpened;
        m_master = std::make_unique<TestHost::TestMaster>(channel);
    } catch (const std::exception& e) {
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = std::string("cannot open the channel: ") + e.what();
        return;
    }
    if (m_setup.trace) {
        std::ostream* trace = m_setup.trace;
        TestHost::TestMaster* master = m_master.get();
        m_master->setObserver([trace, master](bool toWorker, std::uint32_t id) {
            *trace << traceLine(*master, toWorker, id) << '\n';
        });
    }
    m_peer = std::make_unique<TestHost::HostPeer>(*m_master);
    const HostPicture& p = m_setup.picture;
    m_peer->setDocumentTitle(m_setup.title);
    if (m_setup.script)
        m_peer->setScriptText(*m_setup.script);
    // The file's own profile (of the image's kind), as the file holds it.
    const QByteArray& icc = p.iccProfile;
    if (!icc.isEmpty())
        m_iccHandle = m_peer->addHandle(std::vector<unsigned char>(icc.begin(), icc.end()));

    // What the host answers to the callbacks it does not serve itself.
    Value32Msg no = makeRecord<Value32Msg>();
    m_peer->setReplyRecord(S2M_TestAbort, M2S_Boolean, no);
    m_peer->setReply(S2M_Progress, M2S_Void, {});
    PropertyMsg noProperty = makeRecord<PropertyMsg>();
    noProperty.error = -1;
    m_peer->setReplyRecord(S2M_GetProperty, M2S_PropertyReply, noProperty);
    Value32Msg failed = makeRecord<Value32Msg>();
    failed.value = static_cast<std::uint32_t>(-1);
    m_peer->setReplyRecord(S2M_SetProperty, M2S_Int32, failed);
    m_peer->setReplyRecord(S2M_AcquireOrReleaseSuite, M2S_AcquireOrReleaseSuiteReply, failed);
    ColorServicesMsg noColour = makeRecord<ColorServicesMsg>();
    noColour.result = -1;
    m_peer->setReplyRecord(S2M_ColorServices, M2S_ColorServicesReply, noColour);
    m_peer->setReplyRecord(S2M_CountPIResources, M2S_Int32, no);

    // The worker starts before the host's images are filled (a smaller
    // process to fork), and boots while they are: it waits for the init.
    startWorker();
    if (m_setup.workerStarted && m_master->workerPid() > 0)
        m_setup.workerStarted(m_master->workerPid());
    m_peer->setOutput(p.image);
    if (m_handOver)
        m_peer->setInput(std::move(*m_handOver));
    else
        m_peer->setInput(p.image);

    const auto keep = [this] { return keepWaiting(); };
    const auto onServed = [this](const TestHost::PeerRequest& r) { served(r); };

    InitMsg init = makeRecord<InitMsg>();
    init.index = 0;
    m_master->postRecord(M2S_Init, init);
    TestHost::WaitResult w = m_peer->serveUntil(S2M_Inited, remaining(), keep, onServed);
    if (w != TestHost::WaitResult::Message) {
        failWait(w, "the handshake");
        return;
    }
    // The worker has opened the file and both semaphores: their names can
    // go, so that nothing named outlives the two processes.
    m_master->unlinkNames();

    std::vector<Command> plan = m_setup.plan;
    if (plan.empty() || plan.back() != Command::Stop)
        plan.push_back(Command::Stop);
    std::optional<std::size_t> startIndex;
    // The error string of each answer (the worker's reason for a failure).
    std::vector<std::string> reasons;
    for (const Command c : plan) {
        const std::uint32_t id = commandId(c);
        if (c == Command::Stop) {
            m_master->post(id);
            break;
        }
        if (c == Command::About) {
            AboutMsg about = makeRecord<AboutMsg>();
            about.data = m_data;
            about.plugInRef = kPlugInRef;
            m_master->postRecord(id, about);
        } else {
            m_master->postRecord(id, packed());
        }
        w = m_peer->serveUntil(S2M_Return, remaining(), keep, onServed);
        if (w != TestHost::WaitResult::Message) {
            failWait(w, "the answer to " + messageName(id));
            return;
        }
        const std::vector<unsigned char> bytes = m_master->payload();
        std::int16_t answer = 0;
        if (c == Command::About && bytes.size() == 24) {
            std::memcpy(&m_data, bytes.data() + 8, 8);
            std::memcpy(&answer, bytes.data() + 16, 2);
        } else if (c != Command::About && bytes.size() == sizeof(FilterReturnMsg)) {
            FilterReturnMsg m;
            std::memcpy(static_cast<void*>(&m), bytes.data(), sizeof m);
            m_data = m.data;
            answer = m.result;
            m_parameters = m.changes.parameters;
            reasons.resize(m_result.results.size());
            reasons.push_back(pascalText(m.changes.errorString));
        } else {
            m_result.outcome = Outcome::WorkerFailed;
            m_result.message = "the worker answered " + messageName(id) + " with " + std::to_string(bytes.size()) +
                              " bytes";
            return;
        }
        if (c == Command::Start)
            startIndex = m_result.results.size();
        m_result.results.push_back(answer);
    }

    // The worker ends once it has seen the stop (or served its last call).
    for (;;) {
        const std::optional<int> status = m_master->waitWorkerExit(std::min(remaining(), Millis(50)));
        if (status) {
            m_result.workerStatus = status;
            break;
        }
        if (!m_master->workerRunning()) {
            m_result.workerStatus = m_master->workerStatus();
            break;
        }
        if (!keepWaiting() || remaining().count() == 0) {
            failWait(TestHost::WaitResult::Timeout, "the worker to end");
            return;
        }
    }
    report(true);

    m_result.output = m_peer->takeOutput();
    m_result.writtenText = m_peer->writtenText();
    if (m_parameters)
        m_result.block = m_peer->handleBytes(m_parameters);

    if (!m_result.workerStatus || !WIFEXITED(*m_result.workerStatus) || WEXITSTATUS(*m_result.workerStatus) != 0) {
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = m_result.workerStatus ? describeStatus(*m_result.workerStatus) : "the worker vanished";
        return;
    }
    const std::string peerError = m_peer->error();
    if (!peerError.empty()) {
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = "the host could not serve the worker: " + peerError;
        return;
    }
    for (std::size_t i = 0; i < m_result.results.size(); ++i) {
        const std::int16_t r = m_result.results[i];
        if (r == 0)
            continue;
        if (m_setup.window && r == -128 && startIndex && *startIndex == i) {
            m_result.outcome = Outcome::NotApplied;
            m_result.message = "the window was closed without Apply";
            return;
        }
        m_result.outcome = Outcome::WorkerFailed;
        m_result.message = "the worker answered with error " + std::to_string(r);
        if (i < reasons.size() && !reasons[i].empty())
            m_result.message += ": " + reasons[i];
        return;
    }
    m_result.outcome = Outcome::Done;
    return;
}

} // namespace

std::vector<Command> standardPlan(bool parametersFirst) {
    std::vector<Command> plan;
    if (parametersFirst)
        plan.push_back(Command::Parameters);
    plan.insert(plan.end(), {Command::Prepare, Command::Start, Command::Finish, Command::Stop});
    return plan;
}

SessionResult runSession(const SessionSetup& setup) {
    Session session(setup);
    return session.run();
}

SessionResult runSession(SessionSetup&& setup) {
    Session session(setup, &setup.picture.image);
    return session.run();
}

} // namespace VexlorHost
} // namespace Zelvo
