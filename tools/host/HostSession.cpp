#include "host/HostSession.h"

#include "host/ChannelTrace.h"

#include "RPC/GlueRecords.h"

#include <fcntl.h>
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

class Session {
public:
    explicit Session(const SessionSetup& setup) : setup_(setup) {}

    SessionResult run();

private:
    PackedFilterRecord packed() const;
    bool keepWaiting();
    void served(const TestHost::PeerRequest& request);
    void report(bool force);
    Millis remaining() const {
        const auto left = deadline_ - Clock::now();
        return left.count() > 0 ? std::chrono::duration_cast<Millis>(left) : Millis(0);
    }
    // Sets the result for a wait that did not bring the expected message.
    void failWait(TestHost::WaitResult r, const std::string& waitingFor);
    void startWorker();

    const SessionSetup& setup_;
    SessionResult result_;
    std::unique_ptr<TestHost::TestMaster> master_;
    std::unique_ptr<TestHost::HostPeer> peer_;
    Clock::time_point deadline_;
    bool interrupted_ = false;
    std::uint64_t parameters_ = 0;  // the parameters handle
    std::uint64_t data_ = 0;        // the plug-in's data value
    std::uint64_t iccHandle_ = 0;
    std::set<int> read_;
    std::set<int> written_;
    std::optional<Clock::time_point> allRead_;
    std::optional<Clock::time_point> firstWritten_;
    Clock::time_point lastReport_;
};

PackedFilterRecord Session::packed() const {
    const HostPicture& p = setup_.picture;
    PackedFilterRecord r = makeRecord<PackedFilterRecord>();
    r.data = data_;
    r.hasResourceProcs = r.hasHandleProcs = r.hasAdvanceState = r.hasColorServices = 1;
    r.hasPropertyProcs = r.hasBasicSuite = r.hasDescriptorParameters = 1;
    r.parameters = parameters_;
    r.imageWidth = r.wholeWidth = p.image.width;
    r.imageHeight = r.wholeHeight = p.image.height;
    r.planes = static_cast<std::int16_t>(p.image.planes);
    r.filterRect = PackedRect{0, 0, p.image.height, p.image.width};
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
    r.playInfo = setup_.playInfo;
    r.descriptor = setup_.script ? kDescriptor : 0;
    r.plugInRef = kPlugInRef;
    r.depth = p.depth;
    if (iccHandle_) {
        r.iCCprofileData = iccHandle_;
        r.iCCprofileSize = static_cast<std::int32_t>(p.colorSpace.iccProfile().size());
    }
    r.canUseICCProfiles = 1;
    return r;
}

void Session::report(bool force) {
    if (!setup_.progress)
        return;
    const auto now = Clock::now();
    if (!force && now - lastReport_ < Millis(200))
        return;
    lastReport_ = now;
    Progress p;
    p.planes = setup_.picture.image.planes;
    p.planesRead = static_cast<int>(read_.size());
    p.planesWritten = static_cast<int>(written_.size());
    if (allRead_)
        p.processingSeconds =
            std::chrono::duration<double>((firstWritten_ ? *firstWritten_ : now) - *allRead_).count();
    setup_.progress(p);
}

bool Session::keepWaiting() {
    if (setup_.interrupted && setup_.interrupted()) {
        interrupted_ = true;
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
    const std::size_t before = read_.size() + written_.size();
    for (int plane = m.firstPlane; plane <= m.lastPlane; ++plane) {
        if (request.id == S2M_GetRectData && m.index == 0)
            read_.insert(plane);
        else if (request.id == S2M_SetRectData)
            written_.insert(plane);
    }
    const int planes = setup_.picture.image.planes;
    if (!allRead_ && static_cast<int>(read_.size()) >= planes)
        allRead_ = Clock::now();
    if (!firstWritten_ && !written_.empty())
        firstWritten_ = Clock::now();
    if (read_.size() + written_.size() != before)
        report(true);
}

void Session::failWait(TestHost::WaitResult r, const std::string& waitingFor) {
    if (interrupted_) {
        result_.outcome = Outcome::Interrupted;
        result_.message = "interrupted";
        return;
    }
    if (r == TestHost::WaitResult::WorkerGone) {
        result_.workerStatus = master_->workerStatus();
        result_.outcome = Outcome::WorkerFailed;
        result_.message = (result_.workerStatus ? describeStatus(*result_.workerStatus) : "the worker ended") +
                          " while the host waited for " + waitingFor;
        return;
    }
    result_.outcome = Outcome::TimedOut;
    result_.message = "time-out after " + std::to_string(setup_.timeout.count() / 1000) +
                      " s while the host waited for " + waitingFor;
}

void Session::startWorker() {
    // The worker's output goes to a file of its own: it is kept with the
    // logs, and the host's standard error stays for the host's lines.
    int saved1 = -1, saved2 = -1, fd = -1;
    if (!setup_.workerOutput.empty()) {
        fd = ::open(setup_.workerOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            std::fflush(nullptr);
            saved1 = ::dup(1);
            saved2 = ::dup(2);
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
    }
    // The worker inherits the environment: set for the fork, then restored.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    if (setup_.headless)
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"QT_QPA_PLATFORM", "minimal"},
                                          {"ZELVO_NONINTERACTIVE", "1"}}) {
            const char* old = std::getenv(name);
            saved.push_back(Saved{name, old ? std::optional<std::string>(old) : std::nullopt});
            ::setenv(name, value, 1);
        }
    if (setup_.workerBody) {
        const std::function<int(int, char**)> body = setup_.workerBody;
        std::vector<std::string> args = {setup_.worker, master_->path(), setup_.channelLog, setup_.appLog};
        master_->forkWorker([body, args]() mutable {
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            return body(static_cast<int>(args.size()), argv.data());
        });
    } else {
        master_->startWorker(setup_.worker, setup_.channelLog, setup_.appLog);
    }
    for (const Saved& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
    if (fd >= 0) {
        ::dup2(saved1, 1);
        ::dup2(saved2, 2);
        ::close(saved1);
        ::close(saved2);
        ::close(fd);
    }
}

SessionResult Session::run() {
    deadline_ = Clock::now() + setup_.timeout;
    lastReport_ = Clock::now() - Millis(1000);
    if (!setup_.workerBody && ::access(setup_.worker.c_str(), X_OK) != 0) {
        result_.outcome = Outcome::WorkerFailed;
        result_.message = "no worker executable at " + setup_.worker;
        return result_;
    }
    try {
        master_ = std::make_unique<TestHost::TestMaster>(setup_.channel);
    } catch (const std::exception& e) {
        result_.outcome = Outcome::WorkerFailed;
        result_.message = std::string("cannot open the channel: ") + e.what();
        return result_;
    }
    if (setup_.trace) {
        std::ostream* trace = setup_.trace;
        TestHost::TestMaster* master = master_.get();
        master_->setObserver([trace, master](bool toWorker, std::uint32_t id) {
            *trace << traceLine(*master, toWorker, id) << '\n';
        });
    }
    peer_ = std::make_unique<TestHost::HostPeer>(*master_);
    const HostPicture& p = setup_.picture;
    peer_->setInput(p.image);
    peer_->setOutput(p.image);
    peer_->setDocumentTitle(setup_.title);
    if (setup_.script)
        peer_->setScriptText(*setup_.script);
    const QByteArray icc = p.colorSpace.isValid() ? p.colorSpace.iccProfile() : QByteArray();
    if (!icc.isEmpty())
        iccHandle_ = peer_->addHandle(std::vector<unsigned char>(icc.begin(), icc.end()));

    // What the host answers to the callbacks it does not serve itself.
    Value32Msg no = makeRecord<Value32Msg>();
    peer_->setReplyRecord(S2M_TestAbort, M2S_Boolean, no);
    peer_->setReply(S2M_Progress, M2S_Void, {});
    PropertyMsg noProperty = makeRecord<PropertyMsg>();
    noProperty.error = -1;
    peer_->setReplyRecord(S2M_GetProperty, M2S_PropertyReply, noProperty);
    Value32Msg failed = makeRecord<Value32Msg>();
    failed.value = static_cast<std::uint32_t>(-1);
    peer_->setReplyRecord(S2M_SetProperty, M2S_Int32, failed);
    peer_->setReplyRecord(S2M_AcquireOrReleaseSuite, M2S_AcquireOrReleaseSuiteReply, failed);
    ColorServicesMsg noColour = makeRecord<ColorServicesMsg>();
    noColour.result = -1;
    peer_->setReplyRecord(S2M_ColorServices, M2S_ColorServicesReply, noColour);
    peer_->setReplyRecord(S2M_CountPIResources, M2S_Int32, no);

    startWorker();

    const auto keep = [this] { return keepWaiting(); };
    const auto onServed = [this](const TestHost::PeerRequest& r) { served(r); };

    InitMsg init = makeRecord<InitMsg>();
    init.index = 0;
    master_->postRecord(M2S_Init, init);
    TestHost::WaitResult w = peer_->serveUntil(S2M_Inited, remaining(), keep, onServed);
    if (w != TestHost::WaitResult::Message) {
        failWait(w, "the handshake");
        return result_;
    }

    std::vector<Command> plan = setup_.plan;
    if (plan.empty() || plan.back() != Command::Stop)
        plan.push_back(Command::Stop);
    std::optional<std::size_t> startIndex;
    for (const Command c : plan) {
        const std::uint32_t id = commandId(c);
        if (c == Command::Stop) {
            master_->post(id);
            break;
        }
        if (c == Command::About) {
            AboutMsg about = makeRecord<AboutMsg>();
            about.data = data_;
            about.plugInRef = kPlugInRef;
            master_->postRecord(id, about);
        } else {
            master_->postRecord(id, packed());
        }
        w = peer_->serveUntil(S2M_Return, remaining(), keep, onServed);
        if (w != TestHost::WaitResult::Message) {
            failWait(w, "the answer to " + messageName(id));
            return result_;
        }
        const std::vector<unsigned char> bytes = master_->payload();
        std::int16_t answer = 0;
        if (c == Command::About && bytes.size() == 24) {
            std::memcpy(&data_, bytes.data() + 8, 8);
            std::memcpy(&answer, bytes.data() + 16, 2);
        } else if (c != Command::About && bytes.size() == sizeof(FilterReturnMsg)) {
            FilterReturnMsg m;
            std::memcpy(static_cast<void*>(&m), bytes.data(), sizeof m);
            data_ = m.data;
            answer = m.result;
            parameters_ = m.changes.parameters;
        } else {
            result_.outcome = Outcome::WorkerFailed;
            result_.message = "the worker answered " + messageName(id) + " with " + std::to_string(bytes.size()) +
                              " bytes";
            return result_;
        }
        if (c == Command::Start)
            startIndex = result_.results.size();
        result_.results.push_back(answer);
    }

    // The worker ends once it has seen the stop (or served its last call).
    for (;;) {
        const std::optional<int> status = master_->waitWorkerExit(std::min(remaining(), Millis(50)));
        if (status) {
            result_.workerStatus = status;
            break;
        }
        if (!master_->workerRunning()) {
            result_.workerStatus = master_->workerStatus();
            break;
        }
        if (!keepWaiting() || remaining().count() == 0) {
            failWait(TestHost::WaitResult::Timeout, "the worker to end");
            return result_;
        }
    }
    report(true);

    result_.output = peer_->output();
    result_.writtenText = peer_->writtenText();
    if (parameters_)
        result_.block = peer_->handleBytes(parameters_);

    if (!result_.workerStatus || !WIFEXITED(*result_.workerStatus) || WEXITSTATUS(*result_.workerStatus) != 0) {
        result_.outcome = Outcome::WorkerFailed;
        result_.message = result_.workerStatus ? describeStatus(*result_.workerStatus) : "the worker vanished";
        return result_;
    }
    const std::string peerError = peer_->error();
    if (!peerError.empty()) {
        result_.outcome = Outcome::WorkerFailed;
        result_.message = "the host could not serve the worker: " + peerError;
        return result_;
    }
    for (std::size_t i = 0; i < result_.results.size(); ++i) {
        const std::int16_t r = result_.results[i];
        if (r == 0)
            continue;
        if (setup_.window && r == -128 && startIndex && *startIndex == i) {
            result_.outcome = Outcome::NotApplied;
            result_.message = "the window was closed without Apply";
            return result_;
        }
        result_.outcome = Outcome::WorkerFailed;
        result_.message = "the worker answered with error " + std::to_string(r);
        return result_;
    }
    result_.outcome = Outcome::Done;
    return result_;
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

} // namespace VexlorHost
} // namespace Zelvo
