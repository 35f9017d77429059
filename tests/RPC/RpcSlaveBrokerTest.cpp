// The worker side of the shared-memory channel against the test host.
//
// Most tests run the worker on a thread of the test and the master on the
// test's own thread. Whatever ends the worker process (failed contract
// checks, a host that is gone) runs in a forked child.

#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"
#include "RpcTestSupport.h"
#include "testhost/TestMaster.h"

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/sync/named_semaphore.hpp>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Zelvo::RPC;
using namespace Zelvo::TestHost;
using Zelvo::RPC::Test::countOf;
using Zelvo::RPC::Test::readFile;
using Zelvo::RPC::Test::ScopedChannelLog;
using Zelvo::RPC::Test::ScopedEnv;

namespace bip = boost::interprocess;

namespace {

// The comma expression runs setenv while the globals are initialised, before any test body and
// before any fork, so the worker children inherit the variable. The third argument 0 leaves a
// value already in the environment alone.
const int g_nonInteractive = (::setenv("ZELVO_NONINTERACTIVE", "1", 0), 0);

// Upper bound for a single handshake step or for a worker's end. Tests that must show that
// something other than the time-out ended a worker set the worker's own time-out above it, to 30
// or 60 seconds.
constexpr std::chrono::seconds Wait{10};

// The inherited size field takes four bytes and value the next four, 8 in all. The tests rely on
// that number, for example in the log line "master msg 13 [8]".
struct Int32Msg : SimpleMsgBase {
    std::int32_t value = 0;
};

// Four bytes of size are followed by four bytes of padding, because done needs an 8-byte boundary:
// 4 + 4 + 8 + 8 = 24.
struct ProgressMsg : SimpleMsgBase {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// Here a fills the gap that is padding in ProgressMsg, so all 24 bytes belong to a field.
// SimpleMsgLoadTest depends on it: it compares the whole record with memcmp, and padding bytes
// would make that comparison unreliable.
struct Rec24 : SimpleMsgBase {
    std::uint32_t a = 0;
    std::uint64_t b = 0;
    std::uint64_t c = 0;
};

// Records cross the channel as raw bytes and both sides must agree on the layout. A changed field
// stops the build here instead of showing up as a wrong size in some test further down.
static_assert(sizeof(Int32Msg) == 8, "record layout");
static_assert(sizeof(ProgressMsg) == 24, "record layout");
static_assert(sizeof(Rec24) == 24, "record layout");

// The text of the runtime error `f` raises, empty when it raises none.
std::string errorOf(const std::function<void()>& f) {
    // Whatever does not derive from std::exception passes through to the test framework. An
    // exception with an empty text would look like success, so callers compare with the exact
    // message.
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

// The multiplier alone would repeat every 256 bytes, and a stream block put at a wrong multiple of
// 4096 would go unnoticed. The slow term i / 251 breaks that up: byte 0 is 0, while byte 4096 is 0
// + 16 = 16. Byte 1 is 131 and byte 2 is 262 & 0xFF = 6.
std::vector<unsigned char> pattern(std::size_t size) {
    std::vector<unsigned char> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<unsigned char>((i * 131u + i / 251u) & 0xFF);
    return data;
}

// Polls until `condition` holds, at most `timeout`.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout = Wait) {
    // The steady clock keeps the limit independent of changes to the system time. The condition is
    // tested before the deadline, so even a time-out of zero gives it one chance.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// RpcSlaveBroker is used through static calls, so its mapping, host id and time-out belong to the
// process and outlive a single test. The fixture puts them into a known state on both sides of
// each test; the parameterised channel fixtures derive from it to get the same.
class RpcChannelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An opening keeps a host id that is already set, so without the reset a test would watch
        // the process named by the test before it.
        RpcSlaveBroker::setHostId(0);
        RpcSlaveBroker::setTimeoutSeconds(10);
    }
    void TearDown() override {
        // Runs after a failed ASSERT as well, so an open channel does not leak into the next test,
        // where initBroker would find it mapped and change nothing. The test's local TestMaster is
        // gone by then; a channel closed earlier by the test is fine too, since a second
        // doneBroker has no effect.
        RpcSlaveBroker::doneBroker();
        RpcSlaveBroker::setTimeoutSeconds(RpcSlaveBroker::DefaultTimeoutSeconds);
        RpcSlaveBroker::setHostId(0);
    }

    // Runs `workerBody` in a forked child over the master's channel, lets
    // `masterSide` play the master, and expects the child to end through
    // the failed assertion `condition` in `function`.
    void expectWorkerAssertion(TestMaster& master, const std::function<void()>& workerBody,
                               const std::function<void()>& masterSide, const char* function,
                               const char* condition) {
        // The child works on a copy of the test's memory, so references captured by workerBody
        // stay valid in it. Returning 0 is the outcome for an assertion that did not fire, and the
        // SIGABRT check below turns that into a failure.
        master.forkWorker([&] {
            workerBody();
            return 0;
        });
        // Has to come before the wait for the exit: a worker inside send_message is blocked until
        // the master answers. An ASSERT that fails inside masterSide leaves just that function,
        // and the child is still waited for here.
        masterSide();
        const std::optional<int> status = master.waitWorkerExit(Wait);
        ASSERT_TRUE(status.has_value()) << "the worker did not end";
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGABRT) << "status " << *status;
        // Read after the child has ended, so its last line is complete.
        const std::string text = log_.text();
        // The separators in front and the newline behind force a match of the whole condition. For
        // "buff" the text searched is ", send_message: buff\n", which a failed "buff_len <= ..."
        // does not contain.
        const std::string line = std::string(", ") + function + ": " + condition + "\n";
        EXPECT_NE(text.find("[S]: ASSERTION FAILED: RPC/RpcSlaveBroker:"), std::string::npos) << text;
        EXPECT_NE(text.find(line), std::string::npos) << "missing" << line << "in\n" << text;
    }

    // A member, not a local of SetUp, so the log is in place before SetUp and stays until after
    // TearDown. Tests that need the log switched off put a second ScopedChannelLog(nullptr) in
    // front of it.
    ScopedChannelLog log_{"On"};
};

// ---- opening the channel ------------------------------------------------------

TEST(RpcSlaveBrokerTest, SemaphoreBaseIsTheFileName) {
    // The name is what follows the last separator, where slash and backslash both count, whatever
    // the platform. A name without a separator is returned whole.
    EXPECT_EQ(RpcSlaveBroker::semaphoreBase("/tmp/x/chan.map"), "chan.map");
    EXPECT_EQ(RpcSlaveBroker::semaphoreBase("chan.map"), "chan.map");
    EXPECT_EQ(RpcSlaveBroker::semaphoreBase("C:\\dir\\chan.map"), "chan.map");
    EXPECT_EQ(RpcSlaveBroker::semaphoreBase("/tmp/a\\b\\c.map"), "c.map");
    // The mixed case fixes the order: the slash comes after the backslash and wins. Cutting at the
    // backslash alone would leave "x/chan.map".
    EXPECT_EQ(RpcSlaveBroker::semaphoreBase("/tmp/dir\\x/chan.map"), "chan.map");
}

TEST_F(RpcChannelTest, OpensTheMastersFileAndSemaphores) {
    ChannelOptions options;
    options.maxDataSize = 8192;
    // Differs from the byte order the worker runs with, so byte_order_differs() is true below. The
    // second master of this test uses the default options and gives false.
    options.byteOrder = 4321;
    // The parent is a live process other than the test itself, so hostId() and is_host_alive()
    // show that the id was taken from the header.
    options.hostPid = ::getppid();
    TestMaster master(options);

    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    EXPECT_TRUE(RpcSlaveBroker::isOpen());
    EXPECT_FALSE(RpcSlaveBroker::flagMode());
    EXPECT_EQ(RpcSlaveBroker::get_max_data_size(), 8192u);
    EXPECT_TRUE(RpcSlaveBroker::byte_order_differs());
    EXPECT_EQ(RpcSlaveBroker::hostId(), ::getppid());
    EXPECT_TRUE(RpcSlaveBroker::is_host_alive());

    // Opening again while mapped changes nothing.
    RpcMsgPad* pad = RpcSlaveBroker::pad();
    EXPECT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    EXPECT_EQ(RpcSlaveBroker::pad(), pad);

    // The worker's view of the payload area is the one it checked.
    master.pad()->max_data_size = 1u << 30;
    EXPECT_EQ(RpcSlaveBroker::get_max_data_size(), 8192u);

    // Leaving the channel posts the master once.
    RpcSlaveBroker::post_master();
    // The first call takes the one signal without waiting, the second finds none. Together they
    // prove a count of exactly one.
    EXPECT_TRUE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
    EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));

    RpcSlaveBroker::doneBroker();
    RpcSlaveBroker::doneBroker();
    EXPECT_FALSE(RpcSlaveBroker::isOpen());
    EXPECT_EQ(RpcSlaveBroker::get_max_data_size(), 0u);
    // With the channel closed the wait reports that there was no signal, instead of reaching for a
    // semaphore that is no longer open.
    EXPECT_FALSE(RpcSlaveBroker::slave_wait(0));
    EXPECT_EQ(RpcSlaveBroker::hostId(), ::getppid());  // the host id stays

    // A host id once set is kept by the next opening.
    TestMaster second;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(second.path().c_str()));
    EXPECT_EQ(RpcSlaveBroker::hostId(), ::getppid());
    EXPECT_FALSE(RpcSlaveBroker::byte_order_differs());

    const std::string text = log_.text();
    EXPECT_NE(text.find("[S]: RpcSlaveBroker::initBroker(), byte order = 1234\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: RpcSlaveBroker::InitBroker: set host_id to pid = " + std::to_string(::getppid())),
              std::string::npos);
    // Two openings but one line: the second master's opening finds the id set and leaves it.
    EXPECT_EQ(countOf(text, "set host_id"), 1u);
}

TEST_F(RpcChannelTest, RejectsAnotherProtocolVersionAfterOpeningTheSemaphores) {
    ChannelOptions options;
    options.version = 4;
    TestMaster master(options);
    EXPECT_EQ(errorOf([&] { RpcSlaveBroker::initBroker(master.path().c_str()); }),
              "Incompatible RpcDataVersion 4 [expected:5]");
    // The version is compared late in the opening, after both semaphores exist for the worker. The
    // log line pins that order, which the error text alone would not show.
    EXPECT_NE(log_.text().find("semaphores ready"), std::string::npos);
}

TEST_F(RpcChannelTest, MissingFileOrSemaphoreFails) {
    EXPECT_EQ(errorOf([] { RpcSlaveBroker::initBroker("/nonexistent-dir/zelvo.map"); }), "slave open failed");
    EXPECT_FALSE(RpcSlaveBroker::isOpen());

    TestMaster master;
    // Removes the name, so the worker cannot open the semaphore by it although the file is intact.
    // That failure reaches the caller as the Boost exception, unlike the missing file above with
    // its "slave open failed".
    bip::named_semaphore::remove(master.slaveSemaphoreName().c_str());
    EXPECT_THROW(RpcSlaveBroker::initBroker(master.path().c_str()), bip::interprocess_exception);
}

// The file size is given apart from the capacity written in the header, so a file can claim more
// payload than it holds. It is 64 bits wide, as a capacity near 4 GiB plus the header does not fit
// into 32.
struct SizeCase {
    const char* name;
    std::int64_t fileSize;
    std::uint32_t maxDataSize;
    const char* error;  // null: accepted
};

class RpcChannelSizeTest : public RpcChannelTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(RpcChannelSizeTest, FileMustHoldTheHeaderAndThePayloadItClaims) {
    const SizeCase c = GetParam();
    ScopedChannelLog quiet(nullptr);  // the error line is written anyway
    ChannelOptions options;
    options.fileSize = c.fileSize;
    options.maxDataSize = c.maxDataSize;
    TestMaster master(options);

    const std::string error = errorOf([&] { RpcSlaveBroker::initBroker(master.path().c_str()); });
    if (!c.error) {
        EXPECT_EQ(error, "");
        EXPECT_TRUE(RpcSlaveBroker::isOpen());
        EXPECT_EQ(RpcSlaveBroker::get_max_data_size(), c.maxDataSize);
        return;
    }
    EXPECT_EQ(error, c.error);
    // A refused file must leave nothing mapped. Otherwise the next initBroker would take the
    // channel for open and return true without looking at its file.
    EXPECT_FALSE(RpcSlaveBroker::isOpen());
    EXPECT_EQ(RpcSlaveBroker::pad(), nullptr);
    EXPECT_NE(quiet.text().find(std::string("[S]: ") + c.error), std::string::npos) << quiet.text();
}

// The header takes 41 bytes and the payload follows directly. OneByteShort has 41 + 4095 = 4136
// bytes where 4137 are needed. ClaimBeyondFourGiB guards the sum: 0xFFFFFFFF + 41 computed in 32
// bits wraps to 40 and would pass for a file of 4137 bytes. The two cases with a small capacity
// have a file that is long enough, so the limit of 600 bytes is what rejects 599 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcChannelSizeTest,
    ::testing::Values(SizeCase{"Empty", 0, 4096, "RpcSlaveBroker: mapped file too short"},
                      SizeCase{"ShorterThanHeader", 40, 4096, "RpcSlaveBroker: mapped file too short"},
                      SizeCase{"HeaderOnly", 41, 4096, "RpcSlaveBroker: mapped file too short"},
                      SizeCase{"OneByteShort", 41 + 4095, 4096, "RpcSlaveBroker: mapped file too short"},
                      SizeCase{"ClaimBeyondFourGiB", 41 + 4096, 0xFFFFFFFFu, "RpcSlaveBroker: mapped file too short"},
                      SizeCase{"BelowLargestMessage", 41 + 4096, 599, "RpcSlaveBroker: max data size too small"},
                      SizeCase{"ZeroCapacity", 41 + 4096, 0, "RpcSlaveBroker: max data size too small"},
                      SizeCase{"ExactlyLargestMessage", 41 + 600, 600, nullptr},
                      SizeCase{"LongerThanNeeded", 41 + 9000, 4096, nullptr}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

TEST_F(RpcChannelTest, FlagModeOpensNoSemaphoreAndCountsInTheHeader) {
    ChannelOptions options;
    options.flagMode = true;
    TestMaster master(options);
    // No semaphore of the channel's names exists.
    EXPECT_THROW(bip::named_semaphore(bip::open_only, master.masterSemaphoreName().c_str()),
                 bip::interprocess_exception);
    EXPECT_THROW(bip::named_semaphore(bip::open_only, master.slaveSemaphoreName().c_str()),
                 bip::interprocess_exception);

    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    EXPECT_TRUE(RpcSlaveBroker::flagMode());
    RpcSlaveBroker::post_master();  // nothing in flag mode
    EXPECT_EQ(master.flagMaster(), 0u);

    // send_message returns only with the answer, so it needs a thread of its own while the test's
    // thread plays the master.
    WorkerThread worker;
    worker.start([] { RpcSlaveBroker::send_message(S2M_TestAbort, nullptr, 0); });
    master.setWorkerWatch(worker.watch());
    // Has to be looked at before waitForWorker, which takes the signal: the counter goes from 0 to
    // 1 with the worker's post and back to 0 with the master's wait.
    EXPECT_TRUE(eventually([&] { return master.flagMaster() == 1u; }));
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    EXPECT_EQ(master.flagMaster(), 0u);
    EXPECT_EQ(master.messageId(), S2M_TestAbort);
    master.post(M2S_Boolean);
    worker.join();
    EXPECT_EQ(worker.error(), "");
    EXPECT_EQ(master.flagSlave(), 0u);
    EXPECT_EQ(RpcSlaveBroker::message_code(), uint32_t(M2S_Boolean));

    // slave_wait takes the worker's counter.
    master.signalWorker();
    EXPECT_EQ(master.flagSlave(), 1u);
    EXPECT_TRUE(RpcSlaveBroker::slave_wait(1000));
    EXPECT_EQ(master.flagSlave(), 0u);
    EXPECT_FALSE(RpcSlaveBroker::slave_wait(20));

    // Both calls work on the worker's own counter from the worker's side. try_flag_slave does not
    // wait: it takes one count if there is one, so the second call returns false straight away.
    RpcSlaveBroker::post_flag_slave();
    EXPECT_EQ(master.flagSlave(), 1u);
    EXPECT_TRUE(RpcSlaveBroker::try_flag_slave());
    EXPECT_FALSE(RpcSlaveBroker::try_flag_slave());
    EXPECT_EQ(master.flagSlave(), 0u);

    const std::string text = log_.text();
    EXPECT_NE(text.find("[S]: post_flag_master(), 1\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: timed_flag_slave() : ok\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: try_flag_slave() : false\n"), std::string::npos);
    EXPECT_NE(text.find("broken_system = 1\n"), std::string::npos);
}

// ---- messages -------------------------------------------------------------------

class RpcChannelModeTest : public RpcChannelTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RpcChannelModeTest, MessageAndAnswerRoundTrip) {
    ChannelOptions options;
    options.flagMode = GetParam();
    TestMaster master(options);
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    EXPECT_EQ(RpcSlaveBroker::flagMode(), GetParam());

    ProgressMsg progress;
    // The size field is part of the record and the caller fills it in. The master side reads it
    // back as 24 below, and receive_msg needs it on the worker's answer too.
    progress.size = sizeof progress;
    progress.done = 3;
    // Eight different bytes, so a lost half or swapped words cannot give the same number.
    progress.total = 0x1122334455667788ull;
    Int32Msg answer;
    WorkerThread worker;
    // The lambda works on progress and answer by reference. They may be read again after join,
    // which is also what makes answer.value visible to this thread.
    worker.start([&] {
        RpcSlaveBroker::send_msg(S2M_Progress, progress);
        answer.size = sizeof answer;
        RpcSlaveBroker::receive_msg(answer);
    });
    master.setWorkerWatch(worker.watch());

    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    EXPECT_EQ(master.messageId(), S2M_Progress);
    const ProgressMsg got = master.record<ProgressMsg>();
    EXPECT_EQ(got.size, 24u);
    EXPECT_EQ(got.done, 3u);
    EXPECT_EQ(got.total, 0x1122334455667788ull);

    Int32Msg reply;
    reply.size = sizeof reply;
    reply.value = -5;
    master.postRecord(M2S_Int32, reply);
    worker.join();
    EXPECT_EQ(worker.error(), "");
    EXPECT_EQ(answer.value, -5);
    EXPECT_EQ(RpcSlaveBroker::message_code(), uint32_t(M2S_Int32));
    EXPECT_EQ(RpcSlaveBroker::data_size(), 8u);
    // Every signal was taken by the other side. With semaphores the two counters are not used and
    // stay at zero, so the check holds in both modes.
    EXPECT_EQ(master.flagMaster(), 0u);
    EXPECT_EQ(master.flagSlave(), 0u);

    const std::string text = log_.text();
    // 261 is the id of S2M_Progress and 13 the id of M2S_Int32; the numbers in brackets are the
    // payload sizes of the two records.
    EXPECT_NE(text.find("[S]: RpcSlaveBroker::send_message( 261 ["), std::string::npos) << text;
    EXPECT_NE(text.find(" size:24] )\n"), std::string::npos);
    EXPECT_NE(text.find("[S]: master msg 13 [8]\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, RpcChannelModeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FlagMode" : "Semaphores");
                         });

TEST_F(RpcChannelTest, SendAfterStopFailsBeforeWritingAnything) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    const unsigned char marker[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Written without a signal, because send_message looks at the id that stands in the header
    // before it puts its own there. The marker bytes show later that the payload was not touched
    // either.
    master.writeMessage(M2S_Stop, marker, sizeof marker);

    const std::vector<unsigned char> data = pattern(16);
    // The second attempt proves that the stop is not used up by the first failure; it holds for as
    // long as the id stays in the header.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(errorOf([&] { RpcSlaveBroker::send_message(S2M_Progress, data.data(), data.size()); }),
                  "send_message: M2S_Stop encountered");
    }
    EXPECT_EQ(master.messageId(), uint32_t(M2S_Stop));
    EXPECT_EQ(master.payload(), std::vector<unsigned char>(marker, marker + 8));
    EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
}

TEST_F(RpcChannelTest, HostFatalFlagWinsOverTheTimeOutInTheFirstSlice) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    // With no time left at all, the first slice would time out; the fatal
    // flag is tested before that.
    RpcSlaveBroker::setTimeoutSeconds(0);
    master.setHostFatal(true);
    EXPECT_EQ(errorOf([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0); }),
              "Fatal error in host process\nCan't continue");
    // The message itself went out.
    EXPECT_TRUE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
    EXPECT_EQ(master.messageId(), uint32_t(S2M_Progress));
}

TEST_F(RpcChannelTest, HostFatalFlagSetDuringTheWaitEndsIt) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    // Longer than the test should ever take, so the flag ends the wait and not the time-out. The
    // master posts no signal here: the worker has to notice the flag between two slices of its
    // wait.
    RpcSlaveBroker::setTimeoutSeconds(60);
    WorkerThread worker;
    worker.start([] { RpcSlaveBroker::send_message(S2M_GetProperty, nullptr, 0); });
    master.setWorkerWatch(worker.watch());
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    master.setHostFatal(true);
    worker.join();
    EXPECT_EQ(worker.error(), "Fatal error in host process\nCan't continue");
}

TEST_F(RpcChannelTest, NoAnswerWithinTheTimeOutFails) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    RpcSlaveBroker::setTimeoutSeconds(1);
    EXPECT_EQ(errorOf([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0); }), "RpcSlaveBroker: Timeout");
}

TEST_F(RpcChannelTest, IgnoredTimeOutKeepsWaitingAndLogsEverySlice) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    RpcSlaveBroker::setTimeoutSeconds(0);
    WorkerThread worker;
    // The last argument makes the worker carry on after an expired time-out. With zero seconds
    // allowed every slice counts as expired, and three log lines therefore mean at least three
    // slices survived.
    worker.start([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0, true); });
    master.setWorkerWatch(worker.watch());
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    EXPECT_TRUE(eventually([&] { return countOf(log_.text(), "[S]: ... ignoring timeout ...\n") >= 3; }));
    master.post(M2S_Void);
    worker.join();
    EXPECT_EQ(worker.error(), "");
    EXPECT_EQ(RpcSlaveBroker::message_code(), uint32_t(M2S_Void));
}

struct AnswerCase {
    std::uint32_t id;  // 0 with `writeNothing`: only the signal, no answer
    bool writeNothing;
    bool accepted;
    // Whether the worker logs a yield before it gives up. It does so when the id in the header is
    // one of the worker's own, which means that its message is still standing there and the answer
    // may be on its way.
    bool yields;
};

class RpcChannelAnswerTest : public RpcChannelTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RpcChannelAnswerTest, OnlyMasterIdsAreAnswers) {
    const AnswerCase c = GetParam();
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    WorkerThread worker;
    worker.start([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0); });
    master.setWorkerWatch(worker.watch());
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    if (c.writeNothing)
        master.signalWorker();
    else
        master.post(c.id);
    worker.join();

    const std::string text = log_.text();
    EXPECT_EQ(worker.error(), c.accepted ? "" : "RpcSlaveBroker: Synchronization error");
    EXPECT_EQ(text.find("___ slave sync: yield ___") != std::string::npos, c.yields) << text;
    if (!c.accepted) {
        EXPECT_NE(text.find("[S]: M2S_First:1 M2S_Last:130\n"), std::string::npos);
        // With nothing written the header still holds the worker's message, so the id reported as
        // the master's is S2M_Progress, 261.
        const std::uint32_t seen = c.writeNothing ? uint32_t(S2M_Progress) : c.id;
        EXPECT_NE(text.find("[S]: master msg " + std::to_string(seen) + " [0]\n"), std::string::npos);
    }
}

// The bounds M2S_First (1) and M2S_Last (130) are exclusive: 2 and 129 are answers, 1 and 130 are
// not. The worker's range has the same form, so 257 and 319 lead to a yield, while 256 and 320 are
// plain errors. The last case sends a bare signal and finds 261, inside that range.
INSTANTIATE_TEST_SUITE_P(Ids, RpcChannelAnswerTest,
                         ::testing::Values(AnswerCase{2, false, true, false}, AnswerCase{129, false, true, false},
                                           AnswerCase{M2S_Void, false, true, false},
                                           AnswerCase{0, false, false, false}, AnswerCase{1, false, false, false},
                                           AnswerCase{130, false, false, false},
                                           AnswerCase{200, false, false, false},
                                           AnswerCase{256, false, false, false},
                                           AnswerCase{257, false, false, true}, AnswerCase{319, false, false, true},
                                           AnswerCase{320, false, false, false},
                                           AnswerCase{0, true, false, true}));

TEST_P(RpcChannelModeTest, EarlySignalIsRepostedSoTheCountStays) {
    ChannelOptions options;
    options.flagMode = GetParam();
    TestMaster master(options);
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    WorkerThread worker;
    worker.start([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0); });
    master.setWorkerWatch(worker.watch());
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    // Two signals and no answer: one is taken by the wait, the second by
    // the re-check and given back.
    if (GetParam()) {
        // Both counts are added in one atomic step, so the worker cannot wake on the first alone.
        // The wait takes the counter from 2 to 1, the re-check from 1 to 0, and giving it back
        // makes it 1 again, the number in the expected log line. With semaphores the worker may
        // wake between the two posts; one count is left either way, so the log is checked in flag
        // mode only.
        __atomic_add_fetch(&master.pad()->flag_slave, 2u, __ATOMIC_ACQ_REL);
    } else {
        master.signalWorker();
        master.signalWorker();
    }
    worker.join();
    EXPECT_EQ(worker.error(), "RpcSlaveBroker: Synchronization error");
    if (GetParam()) {
        EXPECT_EQ(master.flagSlave(), 1u);
        EXPECT_NE(log_.text().find("[S]: try_flag_slave() : ok\n[S]: post_flag_slave(), 1\n"), std::string::npos);
    }
    // Works in both modes: exactly one signal is left, so the first call gets it and the second
    // gets none.
    EXPECT_TRUE(RpcSlaveBroker::slave_wait(0));
    EXPECT_FALSE(RpcSlaveBroker::slave_wait(0));
}

// ---- data streams ---------------------------------------------------------------

struct StreamCase {
    const char* name;
    std::uint32_t maxDataSize;
    std::int64_t size;
    std::vector<std::uint32_t> blocks;
};

std::string streamCaseName(const ::testing::TestParamInfo<StreamCase>& info) {
    return info.param.name;
}

// A block holds the smaller of the channel's capacity and RpcMsgPad::MaxDataSize, 4194304 bytes. A
// capacity 100 bytes larger therefore still splits 4194305 bytes into 4194304 and 1. With 4096 the
// 10000 bytes go as 4096 + 4096 and a rest of 1808. A size that fits exactly must not be followed
// by an empty block.
const StreamCase kStreamCases[] = {
    {"ExactlyOneFullBlock", RpcMsgPad::MaxDataSize, 4194304, {4194304}},
    {"OneByteMore", RpcMsgPad::MaxDataSize, 4194305, {4194304, 1}},
    {"ChannelLargerThanABlock", RpcMsgPad::MaxDataSize + 100, 4194305, {4194304, 1}},
    {"SmallChannel", 4096, 10000, {4096, 4096, 1808}},
    {"SmallChannelOneBlock", 4096, 4096, {4096}},
    {"OneByte", 4096, 1, {1}},
    {"Empty", 4096, 0, {}},
};

class RpcSendStreamTest : public RpcChannelTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(RpcSendStreamTest, WorkerStreamGoesInNumberedBlocks) {
    const StreamCase& c = GetParam();
    ChannelOptions options;
    options.maxDataSize = c.maxDataSize;
    TestMaster master(options);
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));

    const std::vector<unsigned char> data = pattern(static_cast<std::size_t>(c.size));
    bool ok = false;
    std::uint32_t lastAnswer = 0;
    WorkerThread worker;
    // data() of an empty vector may be null, and a null buffer is a case of its own in
    // send_data_block. The address of this byte keeps the empty stream a test of the size alone.
    const unsigned char none = 0;
    worker.start([&] {
        ok = RpcSlaveBroker::send_data_block(c.size ? data.data() : &none, c.size);
        lastAnswer = RpcSlaveBroker::message_code();
    });
    master.setWorkerWatch(worker.watch());

    // Sending nothing succeeds without a message, so there is no handshake for the master to play.
    // The receiving side differs: there a size of zero returns false.
    if (c.blocks.empty()) {
        worker.join();
        EXPECT_TRUE(ok);
        EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
        EXPECT_TRUE(master.received().empty());
        return;
    }

    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    std::vector<unsigned char> out;
    std::vector<TestMaster::Block> blocks;
    // Answers each block but the last with M2S_ClearToSend. The answer to the last one is left to
    // the test, which posts M2S_Void next; without it the worker would stay in send_data_block and
    // join would hang until its time-out.
    ASSERT_TRUE(master.receiveStream(out, data.size(), Wait, &blocks));
    master.post(M2S_Void);
    worker.join();
    EXPECT_EQ(worker.error(), "");
    EXPECT_TRUE(ok);
    EXPECT_EQ(lastAnswer, uint32_t(M2S_Void));  // the answer to the last block stays for the caller
    EXPECT_TRUE(out == data);

    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].number, i);
        EXPECT_EQ(blocks[i].size, c.blocks[i]);
    }
    // One clearance stands between each two blocks, so three blocks need two and a single block
    // needs none. The worker's log confirms the number from its side.
    const std::size_t clearToSend =
        std::count(master.sent().begin(), master.sent().end(), std::uint32_t(M2S_ClearToSend));
    EXPECT_EQ(clearToSend, c.blocks.size() - 1);
    EXPECT_EQ(countOf(log_.text(), "[S]: master msg 17 [0]\n"), c.blocks.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RpcSendStreamTest, ::testing::ValuesIn(kStreamCases), streamCaseName);

class RpcReceiveStreamTest : public RpcChannelTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(RpcReceiveStreamTest, MasterStreamArrivesWhole) {
    const StreamCase& c = GetParam();
    ChannelOptions options;
    options.maxDataSize = c.maxDataSize;
    TestMaster master(options);
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));

    if (c.blocks.empty()) {
        unsigned char byte = 0;
        // Zero bytes and a missing buffer both return false without a message. In particular no
        // block is requested, which the check for a signal confirms.
        EXPECT_FALSE(RpcSlaveBroker::receive_data_block(&byte, 0));
        EXPECT_FALSE(RpcSlaveBroker::receive_data_block(nullptr, 10));
        EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
        return;
    }

    const std::vector<unsigned char> data = pattern(static_cast<std::size_t>(c.size));
    std::vector<unsigned char> in(data.size(), 0xEE);
    bool ok = false;
    WorkerThread worker;
    worker.start([&] {
        // The request returns when the first block's header has arrived, so receive_data_block
        // starts with a message that is already there and asks only for the blocks after it.
        RpcSlaveBroker::send_message(S2M_GetRectData, nullptr, 0);
        ok = RpcSlaveBroker::receive_data_block(in.data(), c.size);
        // An ordinary message behind the stream shows that both sides are still in step: a signal
        // left over from the stream would make this exchange fail.
        RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0);
    });
    master.setWorkerWatch(worker.watch());

    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    ASSERT_EQ(master.messageId(), uint32_t(S2M_GetRectData));
    ASSERT_TRUE(master.sendStream(data.data(), data.size(), Wait));
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    master.post(M2S_Void);
    worker.join();
    EXPECT_EQ(worker.error(), "");
    EXPECT_TRUE(ok);
    EXPECT_TRUE(in == data);

    // The worker asks for each block after the first with S2M_NextDataBlock. Three blocks give
    // S2M_GetRectData, two such requests and then S2M_Progress.
    std::vector<std::uint32_t> expected{S2M_GetRectData};
    expected.insert(expected.end(), c.blocks.size() - 1, S2M_NextDataBlock);
    expected.push_back(S2M_Progress);
    EXPECT_EQ(master.received(), expected);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RpcReceiveStreamTest, ::testing::ValuesIn(kStreamCases), streamCaseName);

TEST_F(RpcChannelTest, StreamArgumentsAreChecked) {
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    unsigned char byte = 0;
    const char* tooLarge = "RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize";
    EXPECT_FALSE(RpcSlaveBroker::send_data_block(nullptr, 10));
    // Widened before adding, so the sum is formed in 64 bits. The buffer behind these calls is a
    // single byte, hence the size has to be refused before any byte is copied.
    const std::int64_t over = std::int64_t(RpcMsgPad::MaxDataStreamSize) + 1;
    EXPECT_EQ(errorOf([&] { RpcSlaveBroker::send_data_block(&byte, over); }), tooLarge);
    // A negative size gets the same error as one that is too large, and not the quiet false of a
    // missing buffer.
    EXPECT_EQ(errorOf([&] { RpcSlaveBroker::send_data_block(&byte, -1); }), tooLarge);
    EXPECT_EQ(errorOf([&] { RpcSlaveBroker::receive_data_block(&byte, over); }), tooLarge);
    EXPECT_EQ(errorOf([&] { RpcSlaveBroker::receive_data_block(&byte, -1); }), tooLarge);
    EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
}

// ---- records ----------------------------------------------------------------------

struct LoadCase {
    const char* name;
    std::uint32_t expected;
    std::uint32_t inBuffer;
    std::uint32_t total;
    const char* error;
    bool logged;
};

// load works on a plain buffer, so no channel and no master are set up.
class SimpleMsgLoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SimpleMsgLoadTest, CopiesOnlyARecordOfTheExpectedSize) {
    const LoadCase c = GetParam();
    ScopedChannelLog log("On");
    std::vector<unsigned char> source(64);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i + 1);
    std::memcpy(source.data(), &c.inBuffer, 4);

    Rec24 record;
    record.size = c.expected;
    // A value the source does not hold at that place. When load refuses the data it has to be
    // unchanged, which proves that the checks come before the copy.
    record.b = 0xDEADull;
    const std::string error = errorOf([&] { SimpleMsgBase::load(record, source.data(), c.total); });
    if (c.error) {
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(record.b, 0xDEADull);
    } else {
        EXPECT_EQ(error, "");
        EXPECT_EQ(std::memcmp(&record, source.data(), 24), 0);
    }
    char line[160];
    std::snprintf(line, sizeof line, "[S]: SimpleMsgBase::load()  : expected %08X, size in buffer %08X, total %d\n",
                  c.expected, c.inBuffer, static_cast<int>(c.total));
    // Compares the entire log with the line, so a logged case must have written this line and
    // nothing else.
    EXPECT_EQ(log.text() == line, c.logged) << log.text();
}

// The line is logged when the three sizes are not all equal, so Exact stays quiet. A claim of 48
// with 40 bytes present breaks two rules, and "small buffer" shows that the length is tested
// before the match with the record; 16 fits into 40 and gets as far as "invalid size". With 3
// bytes the size field itself cannot be read, which is why that case fails without a log line.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleMsgLoadTest,
    ::testing::Values(LoadCase{"MoreDataThanRecord", 24, 24, 40, nullptr, true},
                      LoadCase{"Exact", 24, 24, 24, nullptr, false},
                      LoadCase{"ClaimsMoreThanThereIs", 24, 48, 40, "SimpleMsgBase::load failed -- small buffer", true},
                      LoadCase{"OtherSize", 24, 16, 40, "SimpleMsgBase::load failed -- invalid size", true},
                      LoadCase{"HugeClaim", 24, 0xFFFFFFFFu, 40, "SimpleMsgBase::load failed -- small buffer", true},
                      LoadCase{"NoRoomForTheSize", 24, 24, 3, "SimpleMsgBase::load failed -- small buffer", false}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// ---- contract checks (end the worker process) ----------------------------------

TEST_F(RpcChannelTest, SendMessageContractChecks) {
    struct Case {
        std::uint32_t maxDataSize;
        std::uint32_t id;
        bool nullBuffer;
        std::size_t length;
        const char* condition;
    };
    // The range markers S2M_First and S2M_Last are not messages themselves, and an id of the
    // master's range is refused as well. The last case raises the channel's capacity to
    // MaxDataSize + 1, so the length passes the channel's limit and meets the limit for a single
    // block.
    const Case cases[] = {
        {4096, S2M_First, false, 0, "S2M_First < id && id < S2M_Last"},
        {4096, S2M_Last, false, 0, "S2M_First < id && id < S2M_Last"},
        {4096, M2S_Void, false, 0, "S2M_First < id && id < S2M_Last"},
        {4096, S2M_Progress, true, 8, "buff"},
        {4096, S2M_Progress, false, 4097, "buff_len <= pad()->get_max_data_size()"},
        {RpcMsgPad::MaxDataSize + 1, S2M_Progress, false, RpcMsgPad::MaxDataSize + 1,
         "buff_len <= RpcMsgPad::MaxDataSize"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        ChannelOptions options;
        options.maxDataSize = c.maxDataSize;
        TestMaster master(options);
        std::vector<unsigned char> data(c.length);
        expectWorkerAssertion(
            master,
            [&] {
                RpcSlaveBroker::initBroker(master.path().c_str());
                RpcSlaveBroker::send_message(c.id, c.nullBuffer ? nullptr : data.data(), c.length);
            },
            [] {}, "send_message", c.condition);
        // The checks precede the signal: a message that is refused does not wake the master.
        EXPECT_FALSE(master.takeWorkerSignal(std::chrono::milliseconds(0)));
    }
}

TEST_F(RpcChannelTest, OpeningWithoutAPathIsAContractViolation) {
    // A null path is the caller's mistake and ends the process, whereas a path that cannot be
    // opened raises an error the caller can catch.
    TestMaster master;
    expectWorkerAssertion(
        master, [] { RpcSlaveBroker::initBroker(nullptr); }, [] {}, "initBroker", "name");
}

TEST_F(RpcChannelTest, ReceivedMessageLargerThanThePayloadAreaIsRefused) {
    ChannelOptions options;
    options.maxDataSize = 4096;
    TestMaster master(options);
    expectWorkerAssertion(
        master,
        [&] {
            RpcSlaveBroker::initBroker(master.path().c_str());
            RpcSlaveBroker::send_message(S2M_GetProperty, nullptr, 0);
            Int32Msg reply;
            reply.size = 5000;  // a record this large must not be read past the channel
            RpcSlaveBroker::receive_msg(reply);
        },
        [&] {
            ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
            // Just the header claims 5000 bytes; no payload is written, since the channel has room
            // for 4096. The id is a valid answer, so send_message returns normally and the length
            // is refused by receive_msg.
            master.writeHeader(M2S_PropertyReply, 5000);
            master.signalWorker();
        },
        "receive_msg", "total <= pad()->get_max_data_size()");
}

// expected is what the worker asks for, and the three block fields go into the header as they are.
// The test can thus announce blocks that a well-behaved master would not send.
struct BadBlockCase {
    const char* name;
    std::uint32_t maxDataSize;
    std::int64_t expected;  // bytes the worker waits for
    std::uint32_t id;
    std::uint32_t blockSize;
    std::uint32_t blockNumber;
    const char* condition;
};

class RpcBadBlockTest : public RpcChannelTest, public ::testing::WithParamInterface<BadBlockCase> {};

TEST_P(RpcBadBlockTest, ReceivingStopsAtABlockThatBreaksTheContract) {
    const BadBlockCase c = GetParam();
    ChannelOptions options;
    options.maxDataSize = c.maxDataSize;
    TestMaster master(options);
    expectWorkerAssertion(
        master,
        [&] {
            RpcSlaveBroker::initBroker(master.path().c_str());
            std::vector<unsigned char> buffer(static_cast<std::size_t>(c.expected));
            RpcSlaveBroker::send_message(S2M_GetRectData, nullptr, 0);
            RpcSlaveBroker::receive_data_block(buffer.data(), c.expected);
        },
        [&] {
            ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
            // No payload is written. Each rule has to be checked on the header alone, before the
            // worker copies a byte.
            master.writeHeader(c.id, c.blockSize, c.blockNumber);
            master.signalWorker();
        },
        "receive_data_block", c.condition);
}

// Each case breaks one rule and keeps the others, so the condition found in the log is
// unambiguous. For LargerThanABlock the capacity is MaxDataSize + 8, otherwise its MaxDataSize + 1
// bytes would fail the channel's limit. MoreThanMissing announces 1001 bytes, fine for a channel
// of 4096 but one more than the 1000 still missing. Block numbers start at 0, so WrongNumber sends
// 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, RpcBadBlockTest,
    ::testing::Values(
        BadBlockCase{"NotADataStream", 4096, 100, M2S_Void, 100, 0, "message_code() == M2S_DataStream"},
        BadBlockCase{"EmptyBlock", 4096, 100, M2S_DataStream, 0, 0, "block_size > 0"},
        BadBlockCase{"LargerThanTheChannel", 4096, 10000, M2S_DataStream, 4097, 0,
                     "block_size <= pad()->get_max_data_size()"},
        BadBlockCase{"LargerThanABlock", RpcMsgPad::MaxDataSize + 8, RpcMsgPad::MaxDataSize + 8, M2S_DataStream,
                     RpcMsgPad::MaxDataSize + 1, 0, "block_size <= RpcMsgPad::MaxDataSize"},
        BadBlockCase{"WrongNumber", 4096, 10000, M2S_DataStream, 4096, 1, "bnum == block_number"},
        BadBlockCase{"MoreThanMissing", 4096, 1000, M2S_DataStream, 1001, 0, "block_size <= size"}),
    [](const ::testing::TestParamInfo<BadBlockCase>& info) { return std::string(info.param.name); });

TEST_F(RpcChannelTest, WorkerStreamNeedsClearToSendBetweenBlocks) {
    ChannelOptions options;
    options.maxDataSize = 4096;
    TestMaster master(options);
    // Two blocks are needed, 4096 and 904 bytes, so the worker has to be cleared once.
    const std::vector<unsigned char> data = pattern(5000);
    expectWorkerAssertion(
        master,
        [&] {
            RpcSlaveBroker::initBroker(master.path().c_str());
            RpcSlaveBroker::send_data_block(data.data(), static_cast<std::int64_t>(data.size()));
        },
        [&] {
            ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
            // M2S_Void is a valid answer and would be accepted after the last block. Between two
            // blocks the worker insists on M2S_ClearToSend and stops instead of overwriting the
            // payload.
            master.post(M2S_Void);
        },
        "send_data_block", "first_pass || message_code() == M2S_ClearToSend");
}

// ---- the host's liveness ------------------------------------------------------

pid_t startSleeper() {
    // Output still in the stdio buffers would be copied into the child by fork; flushing first
    // keeps it from being written twice.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    // The child sleeps until a signal kills it, with the loop covering a pause that returns. The
    // caller has to kill and reap it, and must check the result first, as a failed fork returns
    // -1.
    if (pid == 0) {
        for (;;)
            ::pause();
    }
    return pid;
}

char processState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself contain spaces and parentheses, so the
    // last closing one marks its end. In "12 (a) b) Z 1" the state is the character two places
    // after it, Z. Without such a process the line is empty and the result is '?'.
    const std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST(RpcProcessAliveTest, LivingZombieAndReapedProcesses) {
    EXPECT_TRUE(processAlive(::getpid()));
    // For kill, zero and negative numbers address process groups or every process, so probing them
    // with signal 0 can succeed without there being one such process. They must count as not
    // alive.
    EXPECT_FALSE(processAlive(0));
    EXPECT_FALSE(processAlive(-1));
    EXPECT_FALSE(processAlive(-::getpid()));

    const pid_t child = startSleeper();
    ASSERT_GT(child, 0);
    EXPECT_TRUE(processAlive(child));
    ::kill(child, SIGKILL);
    // The signal is handled asynchronously, so the test waits until the child is really a zombie
    // before it asks.
    ASSERT_TRUE(eventually([&] { return processState(child) == 'Z'; }));
    EXPECT_EQ(::kill(child, 0), 0);  // the kernel still knows it
    EXPECT_FALSE(processAlive(child));
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_FALSE(processAlive(child));
}

// The three ways a host can be gone: ended but still in the process table, ended and reaped, or
// missing before the worker sends at all. The first needs more than a probe with kill, which still
// succeeds for a zombie.
enum class HostEnd { ZombieDuringWait, ReapedDuringWait, GoneBeforeSend };

class RpcHostGoneTest : public RpcChannelTest, public ::testing::WithParamInterface<HostEnd> {};

TEST_P(RpcHostGoneTest, WorkerShowsTheAlertAndExitsWithOne) {
    const HostEnd end = GetParam();
    const pid_t host = startSleeper();
    ASSERT_GT(host, 0);
    bool hostReaped = false;
    // The host is a child of the test, so it stays a zombie until waitpid collects it. The reap
    // argument therefore chooses between the two states, and hostReaped prevents a second wait for
    // a pid that is already free.
    auto endHost = [&](bool reap) {
        ::kill(host, SIGKILL);
        if (reap) {
            ::waitpid(host, nullptr, 0);
            hostReaped = true;
        }
    };
    if (end == HostEnd::GoneBeforeSend)
        endHost(true);

    ChannelOptions options;
    options.hostPid = host;
    TestMaster master(options);
    master.forkWorker([&] {
        // Longer than the 10 seconds the test waits for the exit, so a worker that merely ran into
        // its time-out would not pass for one that noticed the missing host.
        RpcSlaveBroker::setTimeoutSeconds(30);
        RpcSlaveBroker::initBroker(master.path().c_str());
        RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0);
        return 0;  // an answer: wrong
    });
    if (end != HostEnd::GoneBeforeSend) {
        ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
        endHost(end == HostEnd::ReapedDuringWait);
    }
    const std::optional<int> status = master.waitWorkerExit(Wait);
    // Left until the worker has ended. Reaping the host earlier would turn the zombie case into
    // the reaped one.
    if (!hostReaped)
        ::waitpid(host, nullptr, 0);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status)) << *status;
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string text = log_.text();
    // Two different lines are expected: the channel log's own, with its "[S]: ###" prefix, and the
    // alert, which starts directly at the beginning of a line.
    EXPECT_NE(text.find("[S]: ### Slave: host is not running anymore\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSlave: host is not running anymore\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Ends, RpcHostGoneTest,
                         ::testing::Values(HostEnd::ZombieDuringWait, HostEnd::ReapedDuringWait,
                                           HostEnd::GoneBeforeSend),
                         [](const ::testing::TestParamInfo<HostEnd>& info) {
                             switch (info.param) {
                             case HostEnd::ZombieDuringWait:
                                 return std::string("ZombieDuringWait");
                             case HostEnd::ReapedDuringWait:
                                 return std::string("ReapedDuringWait");
                             case HostEnd::GoneBeforeSend:
                                 return std::string("GoneBeforeSend");
                             }
                             return std::string("?");
                         });

TEST_F(RpcChannelTest, HostGoneSilentlyWithTheLogOff) {
    ScopedChannelLog quiet(nullptr);
    const pid_t host = startSleeper();
    ASSERT_GT(host, 0);
    ChannelOptions options;
    options.hostPid = host;
    TestMaster master(options);
    master.forkWorker([&] {
        RpcSlaveBroker::initBroker(master.path().c_str());
        RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0);
        return 0;
    });
    ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
    ::kill(host, SIGKILL);
    ::waitpid(host, nullptr, 0);
    const std::optional<int> status = master.waitWorkerExit(Wait);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    // Only the alert reaches the log.
    const std::string text = quiet.text();
    // With the log off the channel's prefix must not appear at all, while the alert is written
    // regardless of that setting.
    EXPECT_EQ(text.find("[S]: "), std::string::npos) << text;
    EXPECT_NE(text.find("\nSlave: host is not running anymore\n"), std::string::npos) << text;
}

// The default time-out takes two minutes; run with ZELVO_SLOW_TESTS=1.
TEST_F(RpcChannelTest, SlowDefaultTimeOutIs121Seconds) {
    if (!std::getenv("ZELVO_SLOW_TESTS"))
        GTEST_SKIP() << "slow: set ZELVO_SLOW_TESTS=1 to run";
    TestMaster master;
    ASSERT_TRUE(RpcSlaveBroker::initBroker(master.path().c_str()));
    // SetUp has shortened the time-out to 10 seconds, so the default has to be put back before it
    // can be measured.
    RpcSlaveBroker::setTimeoutSeconds(RpcSlaveBroker::DefaultTimeoutSeconds);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([] { RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0); }), "RpcSlaveBroker: Timeout");
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The measured time is cut down to whole seconds, so 120.9 counts as 120. The lower bound
    // allows for that, and the upper one for the last slice and the scheduling.
    EXPECT_GE(seconds, 120);
    EXPECT_LE(seconds, 123);
}

// ---- the wall clock -----------------------------------------------------------

// The worker side of RpcWallClockTest, run as a program of its own under
// libfaketime: sends one message over the channel ZELVO_RPC_CLOCK_CHANNEL and
// writes "answered" or the error into ZELVO_RPC_CLOCK_RESULT.
TEST(RpcWallClockChild, SendsAndWaits) {
    // In an ordinary run of the test program the variable is missing and the test skips itself.
    // RpcWallClockTest starts the same executable again with a filter for this one test and sets
    // the variables in a script.
    const char* channel = std::getenv("ZELVO_RPC_CLOCK_CHANNEL");
    if (!channel)
        GTEST_SKIP() << "runs only as the worker of RpcWallClockTest";
    RpcSlaveBroker::setTimeoutSeconds(std::atoi(std::getenv("ZELVO_RPC_CLOCK_TIMEOUT")));
    std::string result = "answered";
    try {
        RpcSlaveBroker::initBroker(channel);
        RpcSlaveBroker::send_message(S2M_Progress, nullptr, 0);
    } catch (const std::exception& e) {
        result = e.what();
    }
    RpcSlaveBroker::doneBroker();
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the process leaves. The parent compares this text, as the exit status is 0 for an error too.
    std::ofstream(std::getenv("ZELVO_RPC_CLOCK_RESULT")) << result;
    // _exit runs no destructors or exit handlers and flushes no stdio buffers, so that is done by
    // hand. The test framework's own summary is skipped as well.
    std::fflush(nullptr);
    ::_exit(0);
}

struct WallClockCase {
    const char* name;
    const char* jump;  // the fake clock's offset once the worker waits
    bool answer;       // whether the master answers, 1.5 s after the jump
    int timeoutSeconds;
    const char* result;
};

class RpcWallClockTest : public ::testing::TestWithParam<WallClockCase> {};

// A jump of the wall clock while the worker waits for the master neither ends
// the wait as a time-out (forward) nor stretches the time-out (backward).
TEST_P(RpcWallClockTest, AJumpOfTheWallClockChangesNoWait) {
    const WallClockCase& c = GetParam();
    const std::string faketime = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
    ASSERT_TRUE(std::filesystem::exists(faketime)) << "libfaketime is missing: scripts/install-deps installs it";

    char self[4096];
    // readlink does not terminate the string, so the length n is used when the path goes into the
    // script.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // Process id and case name together keep the files of parallel runs and of the two cases
    // apart.
    const std::string tag = std::to_string(::getpid()) + "-" + c.name;
    const std::string script = (dir / ("zelvo-clock-worker-" + tag + ".sh")).string();
    const std::string stamp = (dir / ("zelvo-clock-" + tag + ".txt")).string();
    const std::string result = (dir / ("zelvo-clock-result-" + tag + ".txt")).string();
    // The file has to exist with a zero offset before the worker starts; writing a new offset into
    // it later is what makes the clock jump. A result left by an earlier run is removed, so it
    // cannot be taken for this worker's.
    std::ofstream(stamp) << "+0\n";
    std::filesystem::remove(result);
    {
        // The inner scope closes the script before it is started; a file still open for writing
        // may be incomplete and cannot be executed.
        std::ofstream out(script);
        // FAKETIME_NO_CACHE makes the library read the offset again on each call, otherwise the
        // jump would reach the worker late. FAKETIME_DONT_FAKE_MONOTONIC leaves the monotonic
        // clock real, so wall time alone moves. The ASan option is needed because a preloaded
        // library comes ahead of the sanitizer's runtime. The first argument of the script is the
        // channel's path, and the exec keeps the process id that the master waits for.
        out << "#!/bin/sh\n"
            << "export LD_PRELOAD='" << faketime << "' FAKETIME_TIMESTAMP_FILE='" << stamp << "'\n"
            << "export FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1\n"
            << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
            << "export ZELVO_RPC_CLOCK_CHANNEL=\"$1\" ZELVO_RPC_CLOCK_TIMEOUT=" << c.timeoutSeconds
            << " ZELVO_RPC_CLOCK_RESULT='" << result << "'\n"
            << "exec '" << std::string(self, std::size_t(n)) << "' --gtest_filter=RpcWallClockChild.SendsAndWaits\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    TestMaster master;
    master.startWorker(script, "/dev/null", "/dev/null");
    ASSERT_EQ(master.waitForWorker(std::chrono::seconds(60)), WaitResult::Message);
    EXPECT_EQ(master.messageId(), S2M_Progress);
    // Taken once the message has arrived, so the worker's time-out is already running and its
    // start-up does not count.
    const auto jumped = std::chrono::steady_clock::now();
    std::ofstream(stamp) << c.jump << "\n";
    if (c.answer) {
        // Long enough for the worker to go through its wait under the new time, yet well below its
        // time-out of 5 seconds. A wait measured by the wall clock would see three hours pass and
        // fail before this answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        Int32Msg reply;
        reply.size = sizeof reply;
        master.postRecord(M2S_Int32, reply);
    }
    const std::optional<int> status = master.waitWorkerExit(std::chrono::seconds(60));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - jumped).count();
    ASSERT_TRUE(status.has_value()) << "the worker did not end";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status;
    EXPECT_EQ(readFile(result), c.result);
    // The time-out runs from the message on, the jump came after it.
    if (!c.answer) {
        // Set back by three hours, a wait measured by the wall clock would last about three hours
        // and two seconds. The bound of 2 + 30 = 32 seconds leaves room for a slow machine and
        // still tells the two apart.
        EXPECT_LT(seconds, c.timeoutSeconds + 30.0);
    }
    std::filesystem::remove(script);
    std::filesystem::remove(stamp);
    std::filesystem::remove(result);
}

INSTANTIATE_TEST_SUITE_P(Jumps, RpcWallClockTest,
                         ::testing::Values(WallClockCase{"Forward", "+3h", true, 5, "answered"},
                                           WallClockCase{"Backward", "-3h", false, 2, "RpcSlaveBroker: Timeout"}),
                         [](const ::testing::TestParamInfo<WallClockCase>& info) { return std::string(info.param.name); });

// ---- the test host itself -------------------------------------------------------

TEST_F(RpcChannelTest, TestHostStartsAWorkerExecutableWithItsThreeArguments) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const std::string script = (dir / ("zelvo-fake-worker-" + tag + ".sh")).string();
    const std::string channelLog = (dir / ("zelvo-fake-worker-" + tag + ".rpc.txt")).string();
    {
        std::ofstream out(script);
        out << "#!/bin/sh\nprintf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > \"$2\"\nexit 7\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    TestMaster master;
    master.startWorker(script, channelLog, "/tmp/app.log");
    const std::optional<int> status = master.waitWorkerExit(Wait);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(WEXITSTATUS(*status), 7);
    EXPECT_EQ(readFile(channelLog), master.path() + "|" + channelLog + "|/tmp/app.log");

    TestMaster missing;
    // A missing executable does not make startWorker fail. It shows as the exit status 127 of the
    // child, the shell's convention for a command that was not found.
    missing.startWorker((dir / "zelvo-no-such-worker").string(), channelLog, "/tmp/app.log");
    const std::optional<int> missingStatus = missing.waitWorkerExit(Wait);
    ASSERT_TRUE(missingStatus.has_value());
    EXPECT_EQ(WEXITSTATUS(*missingStatus), 127);

    std::filesystem::remove(script);
    std::filesystem::remove(channelLog);
}

TEST_F(RpcChannelTest, TestHostNoticesAWorkerThatEndsWithoutAnswering) {
    TestMaster master;
    master.forkWorker([] { return 3; });
    // The child ends without a message, so the master must report that instead of waiting out its
    // time. The exit status is kept and can be asked for afterwards.
    EXPECT_EQ(master.waitForWorker(Wait), WaitResult::WorkerGone);
    ASSERT_TRUE(master.workerStatus().has_value());
    EXPECT_EQ(WEXITSTATUS(*master.workerStatus()), 3);
}

TEST_F(RpcChannelTest, TestHostRemovesItsFileAndSemaphores) {
    // Copied out of the master, because the checks need the names after it has been destroyed.
    std::string path, masterName, slaveName;
    {
        TestMaster master;
        path = master.path();
        masterName = master.masterSemaphoreName();
        slaveName = master.slaveSemaphoreName();
        EXPECT_TRUE(std::filesystem::exists(path));
        EXPECT_NO_THROW(bip::named_semaphore(bip::open_only, masterName.c_str()));
        // A worker that would never end by itself: the master's destructor must get past it and
        // still remove the file and both names.
        master.forkWorker([] {
            for (;;)
                ::pause();
            return 0;
        });
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_THROW(bip::named_semaphore(bip::open_only, masterName.c_str()), bip::interprocess_exception);
    EXPECT_THROW(bip::named_semaphore(bip::open_only, slaveName.c_str()), bip::interprocess_exception);
}

} // namespace

namespace {

// The host cuts the mapped file after the handshake, between writing its
// answer (a stream block past the first page) and signalling it, or while
// the worker waits: the worker ends with the channel's error, logged, and
// not by SIGBUS. Cut to one page the master's own header and message stay
// mapped.
TEST_F(RpcChannelTest, MappedFileCutUnderTheWorkerEndsWithTheChannelsError) {
    struct Case {
        const char* name;
        // Without it the worker needs nothing but the header, which lies in the page that remains.
        // No access fails then, so the error has to come from the worker noticing the file's new
        // length.
        bool streamBlock;  // the answer is a stream block the worker reads past the cut
    };
    const Case cases[] = {{"stream block after the cut", true}, {"answer after the cut", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Far more than the 4096 bytes kept, so most of the block lies behind the cut: with the
        // header of 41 bytes, only its first 4055 bytes are still in the file.
        constexpr std::size_t kBlock = 256 * 1024;
        TestMaster master;
        const std::string path = master.path();
        const bool stream = c.streamBlock;
        master.forkWorker([path, stream] {
            RpcSlaveBroker::setTimeoutSeconds(30);
            RpcSlaveBroker::initBroker(path.c_str());
            RpcSlaveBroker::send_message(S2M_GetRectData, nullptr, 0);
            if (stream) {
                std::vector<unsigned char> buffer(kBlock);
                RpcSlaveBroker::receive_data_block(buffer.data(), static_cast<std::int64_t>(buffer.size()));
            }
            return 0;
        });
        ASSERT_EQ(master.waitForWorker(Wait), WaitResult::Message);
        std::vector<unsigned char> block(kBlock, 0x5a);
        // Written in full before the file is cut, as the test's own mapping would fault as well if
        // it touched the pages behind the new end.
        master.writeMessage(M2S_DataStream, block.data(), block.size());
        ASSERT_EQ(::truncate(path.c_str(), 4096), 0);
        // Sent after the cut, so the worker wakes up to a file that is already shorter than its
        // mapping.
        master.signalWorker();
        const std::optional<int> status = master.waitWorkerExit(Wait);
        ASSERT_TRUE(status.has_value());
        EXPECT_FALSE(WIFSIGNALED(*status)) << "signal " << WTERMSIG(*status);
        // forkWorker's status for a body that threw.
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 98) << *status;
        const std::string text = log_.text();
        // The announced length is the header plus the master's default capacity: 41 + 4194304 =
        // 4194345.
        EXPECT_NE(text.find("RpcSlaveBroker: the mapped file has 4096 bytes, the header announced 4194345"),
                  std::string::npos)
            << text;
    }
}

} // namespace
