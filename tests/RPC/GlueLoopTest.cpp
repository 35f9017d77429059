// The worker loop against the test host: the handshake, every command the
// loop serves, the ways it ends (status 0, 15, or at once), and every
// transition of its state machine.

#include "GlueTestSupport.h"

#include "RPC/GlueEntryPoint2.h"
#include "RPC/GlueLoopRecords.h"

#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using Zelvo::TestHost::PeerRequest;

namespace {

// The test's filter: every selector leaves a trace in the answer. The about
// call hands back the plug-in reference as the data value.
bool g_throwInStart = false;
// What the start selector throws besides that: nothing, or one of the kinds
// the loop's handler tells apart.
enum class StartThrows { Nothing, NotImplemented, CString, Int };
// Read only inside the forked worker, which gets its copy at the fork. A test must therefore set
// this before forkLoop(); a later change in the parent would not reach the running worker.
StartThrows g_startThrows = StartThrows::Nothing;

// Gives answers a test can compute in advance. An ordinary selector raises the data by 1 and
// returns 100 plus its own number, so data 1000 with selector 1 comes back as 1001 and 101. That
// proves both that the call was made and which selector arrived.
void recordingEntry(std::int32_t selector, void* record, std::uint64_t* data, std::int16_t* result) {
    // The about call gets a different record type than the other selectors, so the cast to
    // AboutRecord holds only in this branch. It returns early so that the generic answer below
    // cannot overwrite the reference and the 7.
    if (selector == FilterSelectorAbout) {
        *data = gluePointerToAddress(static_cast<PI::AboutRecord*>(record)->plugInRef);
        *result = 7;
        return;
    }
    // Both throwing branches come before data and result are written, so a failing start leaves no
    // half-made answer that could be taken for a real one.
    if (selector == FilterSelectorStart && g_throwInStart)
        throw std::runtime_error("calculation broke down");
    if (selector == FilterSelectorStart) {
        switch (g_startThrows) {
        case StartThrows::Nothing:
            break;
        case StartThrows::NotImplemented:
            throw not_implemented("glueDisplayPixels");
        case StartThrows::CString:
            // Throws a plain character pointer, not an object derived from std::exception, so a
            // handler for std::exception alone would not catch it.
            throw "calculation broke down";
        case StartThrows::Int:
            throw 7;
        }
    }
    *data += 1;
    *result = static_cast<std::int16_t>(100 + selector);
}

// Maps "no status" and "ended by a signal" to -1. WEXITSTATUS gives 0 to 255, so -1 cannot be
// confused with a real exit code, and a killed worker fails both the check for 0 and the one for
// 15.
int exitCodeOf(const std::optional<int>& status) {
    if (!status || !WIFEXITED(*status))
        return -1;
    return WEXITSTATUS(*status);
}

// Keeps the order of arrival, so the element at index i is the i-th answer of that kind. The tests
// rely on this when they match answers with the commands they queued.
std::vector<PeerRequest> requestsWithId(const std::vector<PeerRequest>& all, std::uint32_t id) {
    std::vector<PeerRequest> out;
    for (const PeerRequest& r : all)
        if (r.id == id)
            out.push_back(r);
    return out;
}

class GlueLoop : public ::testing::Test {
protected:
    // Also called by hand from the table tests, after TearDown(), to give each case a fresh
    // channel. It must therefore put back everything a case can change, including the two throw
    // switches, or one case's exception would appear in the next.
    void SetUp() override {
        ::setenv("ZELVO_NONINTERACTIVE", "1", 1);
        Glue::resetGlueState();
        RpcSlaveBroker::setHostId(0);
        g_throwInStart = false;
        g_startThrows = StartThrows::Nothing;
        // The master has to exist first because the peer is built on a reference to it. TearDown()
        // releases the two in the opposite order for the same reason.
        master_ = std::make_unique<TestHost::TestMaster>();
        peer_ = std::make_unique<TestHost::HostPeer>(*master_);
    }

    void TearDown() override {
        peer_.reset();
        master_.reset();
        RpcSlaveBroker::setHostId(0);
    }

    // Forks the worker loop with the test's filter in slot 0.
    void forkLoop() {
        const std::string path = master_->path();
        // The path is captured by value, so the child works with its own string. The entry point
        // is registered inside the child, which leaves the test process's own slots untouched.
        master_->forkWorker([path] {
            setEntryPoint(0, recordingEntry);
            return work_as_slave(path.c_str());
        });
    }

    // The index picks the worker's entry point slot. recordingEntry sits in slot 0, so tests that
    // want their selectors answered send 0; other values serve the failure cases.
    void sendInit(std::int32_t index) {
        InitMsg init = makeRecord<InitMsg>();
        init.entryPoint = index;
        master_->postRecord(M2S_Init, init);
    }

    // Serves the forked worker until it ends; its exit code (-1: killed or
    // not ended).
    int serveToEnd() {
        // An EXPECT rather than an ASSERT, so that the exit status is still collected after a
        // timeout and the caller sees -1 instead of a stale child.
        EXPECT_TRUE(peer_->serveUntilWorkerGone(GlueWait));
        return exitCodeOf(master_->waitWorkerExit(GlueWait));
    }

    // A small RGB record whose only varying part is the data value. Every selector except about
    // travels in this form, so one helper covers them all.
    static PackedFilterRecord selectorRecord(std::uint64_t data) {
        PackedFilterRecord p = packedRecord(64, 48, PI::ModeRGBColor, 3);
        p.data = data;
        return p;
    }

    // Declared before the master and the peer, so it is constructed first and destroyed last, and
    // it covers everything the two of them do.
    ScopedChannelLog log_{"On"};
    std::unique_ptr<TestHost::TestMaster> master_;
    std::unique_ptr<TestHost::HostPeer> peer_;
};

TEST_F(GlueLoop, StopFirstEndsWithZeroAndOneGoodbye) {
    forkLoop();
    const pid_t worker = master_->workerPid();
    // Queued before the init message goes out, so the command is already waiting when the worker
    // reports in. Sending the init first would leave a moment in which the peer has nothing to
    // hand over.
    peer_->queueCommand(M2S_Stop);
    sendInit(0);
    EXPECT_EQ(serveToEnd(), 0);

    const std::vector<PeerRequest> requests = peer_->requests();
    // An ASSERT, because the lines below index both elements. Exactly two requests also proves
    // that a stop as first command causes no return message.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].id, S2M_Inited);
    // The worker reports its own process id at offset 16; comparing it with the id from the fork
    // shows that the message came from the child and not from the test process.
    EXPECT_EQ(rawAt<std::int32_t>(requests[0].record, 16), worker);
    EXPECT_EQ(rawAt<std::uint64_t>(requests[0].record, 8), 0u);
    // The goodbye: the master's semaphore posted once, nothing written.
    EXPECT_EQ(requests[1].id, M2S_Stop);
    const std::string log = log_.text();
    EXPECT_NE(log.find("selected EP # 0"), std::string::npos);
    EXPECT_NE(log.find("work_as_slave: machine terminated"), std::string::npos);
    EXPECT_NE(log.find("Glue: disconnectFromMaster()"), std::string::npos);
    EXPECT_TRUE(peer_->error().empty()) << peer_->error();
}

TEST_F(GlueLoop, HandshakeFailuresEndWithFifteen) {
    struct Case {
        const char* name;
        std::uint32_t firstId;  // 0: the master sends nothing
        std::int32_t index;
        const char* logged;
    };
    // The two index cases get past the message check and fail on the slot lookup. The third
    // carries a valid message of the wrong kind, and the last one runs into the worker's wait. All
    // four must end in the same connection error.
    const Case cases[] = {
        {"index 2", M2S_Init, 2, "no entry point # 2"},
        {"index -1", M2S_Init, -1, "no entry point # -1"},
        {"another message first", M2S_Start, 0, "message_code() == 8, expected 3 [M2S_Init]"},
        {"nothing within the wait", 0, 0, "slave_wait() failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp() once and will run TearDown() at the end. Calling
        // them here in this order keeps the pairs balanced and gives each case a new master, peer
        // and worker.
        TearDown();
        SetUp();
        ScopedChannelLog log("On");
        forkLoop();
        if (c.firstId == M2S_Init) {
            sendInit(c.index);
        } else if (c.firstId != 0) {
            const PackedFilterRecord p = selectorRecord(0);
            master_->postRecord(c.firstId, p);
        }
        EXPECT_EQ(serveToEnd(), kExceptionExitStatus);
        const std::string text = log.text();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        EXPECT_NE(text.find("std::exception std::runtime_error: Error connecting to master"), std::string::npos);
        // The worker reports in only after the whole handshake has succeeded, so a count of 0
        // shows that no failed case got as far as asking for commands.
        EXPECT_EQ(peer_->count(S2M_Inited), 0u);
    }
}

TEST_F(GlueLoop, UnexpectedCommandsEndWithFifteen) {
    // M2S_Init is in the list because it is valid only as the first message. Here the proper init
    // comes first through sendInit(0), so the queued one is a second init and is rejected by its
    // number like the others.
    const std::uint32_t ids[] = {M2S_Void, M2S_Init, 21, M2S_DataStream};
    for (const std::uint32_t id : ids) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        ScopedChannelLog log("On");
        forkLoop();
        peer_->queueCommand(id);
        sendInit(0);
        EXPECT_EQ(serveToEnd(), kExceptionExitStatus);
        EXPECT_NE(log.text().find("std::exception std::runtime_error: Unexpected message id = " + std::to_string(id)),
                  std::string::npos)
            << log.text();
    }
}

// The four commands must reach the filter as selectors 1 to 4. Command i carries 1000 + i, so for
// i = 2 (start) the answer holds 1002 + 1 = 1003 and the result 100 + 3 = 103; a mixed-up mapping
// or order fails at once.
TEST_F(GlueLoop, SelectorsAreAnsweredWithTheFilterResultAndData) {
    forkLoop();
    const std::uint32_t commands[] = {M2S_Parameters, M2S_Prepare, M2S_Start, M2S_Continue};
    for (std::size_t i = 0; i < 4; ++i)
        peer_->queueCommandRecord(commands[i], selectorRecord(1000 + i));
    peer_->queueCommand(M2S_Stop);
    sendInit(0);
    EXPECT_EQ(serveToEnd(), 0);

    const std::vector<PeerRequest> returns = requestsWithId(peer_->requests(), S2M_Return);
    ASSERT_EQ(returns.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Checked with ASSERT before the reads by offset, which would otherwise run past the end
        // of a short record. The next line also wants the size stated inside the record to agree.
        ASSERT_EQ(returns[i].record.size(), FilterReturnMsg::Size);
        EXPECT_EQ(rawAt<std::uint32_t>(returns[i].record, 0), FilterReturnMsg::Size);
        EXPECT_EQ(rawAt<std::uint64_t>(returns[i].record, 8), 1001 + i);
        EXPECT_EQ(rawAt<std::int16_t>(returns[i].record, 16), static_cast<std::int16_t>(101 + i));
    }
    const std::string log = log_.text();
    EXPECT_NE(log.find("... sync (load) data"), std::string::npos);
    // Two saves for four commands: the output is not synchronised after every selector. The return
    // event, by contrast, must appear once for each command.
    EXPECT_EQ(countOf(log, "... sync (save) data"), 2u);
    EXPECT_EQ(countOf(log, "Slave: Ev_Return"), 4u);
    EXPECT_TRUE(peer_->error().empty()) << peer_->error();
}

TEST_F(GlueLoop, OneShotCallsEndTheLoopWithZero) {
    struct Case {
        const char* name;
        std::uint32_t command;
        std::size_t returns;  // S2M_Return answers expected
    };
    // The alien call ends the loop like the other two but sends no return message, which is why
    // the expected number of answers is part of the table.
    const Case cases[] = {
        {"about", M2S_About, 1},
        {"finish", M2S_Finish, 1},
        {"alien call", M2S_AlienCall, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ScopedChannelLog log("On");
        forkLoop();
        if (c.command == M2S_About) {
            AboutMsg about = makeRecord<AboutMsg>();
            // The reference needs more than 32 bits, so a cut anywhere on its way to the filter
            // and back would change the value compared below.
            about.plugInRef = 0x5000'0000'0777ull;
            about.data = 3;
            peer_->queueCommandRecord(M2S_About, about);
        } else if (c.command == M2S_Finish) {
            peer_->queueCommandRecord(M2S_Finish, selectorRecord(9));
        } else {
            peer_->queueCommand(M2S_AlienCall);
        }
        // Never looked at: the machine has ended before.
        peer_->queueCommand(M2S_Void);
        sendInit(0);
        EXPECT_EQ(serveToEnd(), 0);

        const std::vector<PeerRequest> returns = requestsWithId(peer_->requests(), S2M_Return);
        ASSERT_EQ(returns.size(), c.returns);
        if (c.command == M2S_About) {
            EXPECT_EQ(returns[0].record.size(), AboutReturnMsg::Size);
            // The data sent was 3. The filter replaced it with the plug-in reference, so finding
            // the reference here proves that it reached the filter's about record and that the
            // changed data value travelled back.
            EXPECT_EQ(rawAt<std::uint64_t>(returns[0].record, 8), 0x5000'0000'0777ull);
            EXPECT_EQ(rawAt<std::int16_t>(returns[0].record, 16), 7);
        }
        if (c.command == M2S_Finish) {
            EXPECT_EQ(rawAt<std::int16_t>(returns[0].record, 16), 105);
        }
        const std::string text = log.text();
        EXPECT_NE(text.find("work_as_slave: machine terminated"), std::string::npos);
        // Had the loop gone on, the queued M2S_Void would have been refused with this text, as the
        // test of unexpected commands shows. Its absence proves that the command was never taken.
        EXPECT_EQ(text.find("Unexpected message id"), std::string::npos);
        EXPECT_EQ(countOf(text, "Glue: disconnectFromMaster()"), 1u);
    }
}

TEST_F(GlueLoop, AutomationAnswersZeroAndEchoesTheDescriptor) {
    forkLoop();
    AutomationMsg a = makeRecord<AutomationMsg>();
    std::strcpy(a.caller, "caller");
    std::memset(a.selector, 'x', sizeof a.selector);  // no terminating zero
    a.self = 0x1111;
    a.globals = 0x2222;
    a.playOptions = 1;
    a.recordOptions = 2;
    a.descriptor = 0x6000'0000'4242ull;
    a.hasParameters = 1;
    peer_->queueCommandRecord(M2S_Automation, a);
    // Differs from the first message only in hasParameters; the descriptor value is still there.
    // The second answer must nevertheless carry descriptor 0, so it is the flag that decides, not
    // the value.
    AutomationMsg none = a;
    none.hasParameters = 0;
    peer_->queueCommandRecord(M2S_Automation, none);
    peer_->queueCommand(M2S_Stop);
    sendInit(0);
    EXPECT_EQ(serveToEnd(), 0);

    const std::vector<PeerRequest> answers = requestsWithId(peer_->requests(), S2M_AutomationReturn);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].record.size(), AutomationReturnMsg::Size);
    EXPECT_EQ(rawAt<std::uint64_t>(answers[0].record, 8), 0x6000'0000'4242ull);
    // This field follows hasParameters: 1 in the first answer and 0 in the second, although the
    // play and record options are the same in both messages.
    EXPECT_EQ(rawAt<std::uint32_t>(answers[0].record, 16), 1u);
    EXPECT_EQ(rawAt<std::int32_t>(answers[0].record, 20), 2);
    EXPECT_EQ(rawAt<std::int32_t>(answers[0].record, 40), 0);
    EXPECT_EQ(rawAt<std::uint64_t>(answers[1].record, 8), 0u);
    EXPECT_EQ(rawAt<std::uint32_t>(answers[1].record, 16), 0u);
    EXPECT_EQ(rawAt<std::int32_t>(answers[1].record, 40), 0);
    // The call passes through the start state and back.
    EXPECT_EQ(countOf(log_.text(), "Slave: Ev_Start"), 2u);
}

TEST_F(GlueLoop, ExceptionOfTheFilterIsShownAndEndsWithFifteenWithoutAnswer) {
    g_throwInStart = true;
    forkLoop();
    peer_->queueCommandRecord(M2S_Start, selectorRecord(1));
    sendInit(0);
    EXPECT_EQ(serveToEnd(), kExceptionExitStatus);
    EXPECT_EQ(peer_->count(S2M_Return), 0u);
    const std::string log = log_.text();
    EXPECT_NE(log.find("std::exception std::runtime_error: calculation broke down"), std::string::npos) << log;
    EXPECT_NE(log.find("[HostEmu] slave_exception_handler"), std::string::npos);
}

// The loop's handler is the one place that recovers: whatever the filter
// throws is shown with what can be known of it (the dynamic type, not the
// caught one), written to the channel log, and the process ends with 15.
TEST_F(GlueLoop, EveryKindOfExceptionIsShownByTheLoopAndEndsWithFifteen) {
    struct Case {
        StartThrows kind;
        const char* shown;
    };
    const Case cases[] = {
        {StartThrows::NotImplemented, "std::exception Zelvo::RPC::not_implemented: glueDisplayPixels"},
        {StartThrows::CString, "exception: calculation broke down"},
        {StartThrows::Int, "Unknown Exception raised"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TearDown();
        SetUp();
        ScopedChannelLog log("On");
        // Has to stand between SetUp(), which puts the switch back to Nothing, and forkLoop(),
        // which copies it into the worker. Moved to either side, the case would run without an
        // exception.
        g_startThrows = c.kind;
        forkLoop();
        peer_->queueCommandRecord(M2S_Start, selectorRecord(1));
        sendInit(0);
        EXPECT_EQ(serveToEnd(), kExceptionExitStatus);
        EXPECT_EQ(peer_->count(S2M_Return), 0u);
        const std::string text = log.text();
        // Exactly one occurrence: a layer that caught, reported and rethrew the exception would
        // make it two.
        EXPECT_EQ(countOf(text, c.shown), 1u) << text;
        EXPECT_NE(text.find("[HostEmu] slave_exception_handler"), std::string::npos) << text;
    }
}

// A failure raised deep in the channel while a selector is served (here the
// selector record of another size) passes every layer of the bridge
// untouched and is recovered only by the loop: shown, no answer, status 15.
TEST_F(GlueLoop, ChannelFailureInASelectorIsShownByTheLoopAndEndsWithFifteen) {
    PackedFilterRecord p = selectorRecord(1);
    // The size field and the number of bytes sent agree on 100, so the message itself is
    // consistent. What fails is the comparison with the size the worker expects for a selector
    // record.
    p.size = 100;
    std::vector<unsigned char> bytes(100);
    std::memcpy(bytes.data(), &p, bytes.size());
    forkLoop();
    peer_->queueCommand(M2S_Start, bytes);
    sendInit(0);
    EXPECT_EQ(serveToEnd(), kExceptionExitStatus);
    EXPECT_EQ(peer_->count(S2M_Return), 0u);
    const std::string log = log_.text();
    EXPECT_NE(log.find("std::exception std::runtime_error: SimpleMsgBase::load failed -- invalid size"),
              std::string::npos)
        << log;
    // The record is refused while it is being loaded, so the filter must not have been called with
    // a partly filled one.
    EXPECT_EQ(log.find("calling active_entrypoint"), std::string::npos) << log;
    EXPECT_NE(log.find("[HostEmu] slave_exception_handler"), std::string::npos);
}

TEST_F(GlueLoop, SecondSlotEndsTheProcessAtOnce) {
    forkLoop();
    peer_->queueCommandRecord(M2S_Prepare, selectorRecord(1));
    sendInit(1);
    EXPECT_TRUE(peer_->serveUntilWorkerGone(GlueWait));
    // The handshake accepts slot 1, unlike 2 or -1, so the failure comes later, when the command
    // is served. The process aborts instead of going through the loop's handler, hence no exit
    // code 15 here.
    EXPECT_TRUE(abortedWith(master_->waitWorkerExit(GlueWait)));
    EXPECT_NE(log_.text().find("Error at this point: RPC/GlueEntryPoint2, 16"), std::string::npos);
    EXPECT_EQ(peer_->count(S2M_Return), 0u);
}

// The machine itself, in this process: the peer answers the handshake and
// records the goodbye.
class GlueMachineTransitions : public GlueLoop {
protected:
    void SetUp() override {
        GlueLoop::SetUp();
        // The handshake's report needs some reply before the machine start can return. M2S_Void
        // serves for that because these tests post events directly and the loop that would reject
        // the command is not running.
        peer_->setReply(S2M_Inited, M2S_Void, {});
        peer_->start();
    }
    void TearDown() override {
        // The machine is stopped while the peer still serves, since closing the channel sends the
        // goodbye the peer records. The call must also cope with a machine that is already
        // stopped, as it is after a complete run of the table.
        stopGlueMachine();
        peer_->stop();
        GlueLoop::TearDown();
    }
    void start() {
        // Posted before the machine starts, because the start waits for this message in the same
        // thread; in the other order nobody would be left to send it.
        sendInit(0);
        setEntryPoint(0, recordingEntry);
        startGlueMachine(master_->path().c_str());
    }
};

template <class Event>
std::function<void()> post() {
    // Wraps the event type in a callable of one common type, so that events of different classes
    // can sit in the same table and be posted later, inside the case that needs them.
    return [] { postGlueEvent<Event>(); };
}

TEST_F(GlueMachineTransitions, EveryTransitionAndTheUnconsumedEvents) {
    struct Case {
        const char* name;
        std::vector<std::function<void()>> before;
        std::function<void()> event;
        const char* after;  // "": terminated; null: "Unconsumed event" raised
    };
    // A return leads back to idle from parameters, prepare, start and continue, but ends the
    // machine from about, finish and alien call. The null rows show that a command is accepted in
    // the idle state only and a return never there.
    const Case cases[] = {
        {"idle about", {}, post<Ev_About>(), "State_About"},
        {"idle parameters", {}, post<Ev_Parameters>(), "State_Parameters"},
        {"idle prepare", {}, post<Ev_Prepare>(), "State_Prepare"},
        {"idle start", {}, post<Ev_Start>(), "State_Start"},
        {"idle continue", {}, post<Ev_Continue>(), "State_Continue"},
        {"idle finish", {}, post<Ev_Finish>(), "State_Finish"},
        {"idle alien call", {}, post<Ev_AlienCall>(), "State_AlienCall"},
        {"parameters return", {post<Ev_Parameters>()}, post<Ev_Return>(), "State_Idle"},
        {"prepare return", {post<Ev_Prepare>()}, post<Ev_Return>(), "State_Idle"},
        {"start return", {post<Ev_Start>()}, post<Ev_Return>(), "State_Idle"},
        {"continue return", {post<Ev_Continue>()}, post<Ev_Return>(), "State_Idle"},
        {"about return", {post<Ev_About>()}, post<Ev_Return>(), ""},
        {"finish return", {post<Ev_Finish>()}, post<Ev_Return>(), ""},
        {"alien call return", {post<Ev_AlienCall>()}, post<Ev_Return>(), ""},
        {"twice round", {post<Ev_Start>(), post<Ev_Return>(), post<Ev_Continue>()}, post<Ev_Return>(), "State_Idle"},
        {"idle return", {}, post<Ev_Return>(), nullptr},
        {"start about", {post<Ev_Start>()}, post<Ev_About>(), nullptr},
        {"about start", {post<Ev_About>()}, post<Ev_Start>(), nullptr},
        {"parameters parameters", {post<Ev_Parameters>()}, post<Ev_Parameters>(), nullptr},
        {"finish alien call", {post<Ev_Finish>()}, post<Ev_AlienCall>(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer_->clearRequests();
        start();
        ASSERT_STREQ(glueMachineState(), "State_Idle");
        for (const auto& step : c.before)
            step();
        if (!c.after) {
            // Taken as a string, so that the later comparison is between the names and not between
            // two pointers.
            const std::string before = glueMachineState();
            try {
                c.event();
                ADD_FAILURE() << "no exception";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Unconsumed event");
            }
            // A refused event must leave the state as it was. For "start about" the machine stays
            // in State_Start and could still accept its return.
            EXPECT_EQ(glueMachineState(), before);
        } else {
            c.event();
            EXPECT_STREQ(glueMachineState(), c.after);
            // Leaving the top state closes the channel.
            EXPECT_EQ(RpcSlaveBroker::isOpen(), *c.after != '\0');
        }
        // Called for terminated machines too; the channel must be closed afterwards either way,
        // because the next case opens it again with its own start().
        stopGlueMachine();
        EXPECT_FALSE(RpcSlaveBroker::isOpen());
    }
    EXPECT_TRUE(peer_->error().empty()) << peer_->error();
}

} // namespace
