// The channel log, the alert and the text helpers of the host bridge.

#include "RPC/RpcLog.h"
#include "app/ParamTree.h"
#include "RpcTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Zelvo::RPC;
using Zelvo::RPC::Test::countOf;
using Zelvo::RPC::Test::ScopedChannelLog;
using Zelvo::RPC::Test::ScopedEnv;

namespace {

// No error path of these tests may open a box, also when the program is run
// outside CTest (which sets this already).
const int g_nonInteractive = (::setenv("ZELVO_NONINTERACTIVE", "1", 0), 0);

// One row of the switch table: the text handed to the log guard, and whether trace lines are then
// expected to be written.
struct SwitchCase {
    const char* value;  // null: unset
    bool on;
};

class RpcLogSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

// The parser is tried on the bare text first, then the same text goes through the log guard, so a
// wrong reading can be told apart from a wrong use of the switch.
TEST_P(RpcLogSwitchTest, TraceLinesFollowTheSwitchWhileAssertAndAlertAlwaysWrite) {
    const SwitchCase c = GetParam();
    EXPECT_EQ(rpcLogSwitchFromText(c.value), c.on);

    ScopedChannelLog log(c.value);
    EXPECT_EQ(rpcLogEnabled(), c.on);
    rpcLog("trace %d\n", 1);
    rpcAssertLog("assert %d\n", 2);
    // The alert writes twice: its text, which ignores the switch, and a trace line, which follows
    // it. The checks below count the two separately.
    rpcAlert("alert %d", 3);

    const std::string text = log.text();
    EXPECT_EQ(countOf(text, "[S]: trace 1\n"), c.on ? 1u : 0u) << text;
    EXPECT_EQ(countOf(text, "[S]: assert 2\n"), 1u) << text;
    // The alert text has no "[S]: " prefix. The leading newline in the pattern is there because
    // the product header comes before the text.
    EXPECT_EQ(countOf(text, "\nalert 3\n"), 1u) << text;
    EXPECT_EQ(countOf(text, "[S]: __Show string to user__"), c.on ? 1u : 0u) << text;
}

// Letter case makes no difference ("Off" and "OFF" agree) and single letters are accepted. "of"
// reads as off but a lone "O" as on, so a change to prefix matching has to keep that pair apart.
INSTANTIATE_TEST_SUITE_P(Values, RpcLogSwitchTest,
                         ::testing::Values(SwitchCase{nullptr, false}, SwitchCase{"Off", false},
                                           SwitchCase{"of", false}, SwitchCase{"OFF", false},
                                           SwitchCase{"0", false}, SwitchCase{"no", false},
                                           SwitchCase{"N", false}, SwitchCase{"On", true},
                                           SwitchCase{"O", true}, SwitchCase{"Yes", true},
                                           SwitchCase{"yes", true}, SwitchCase{"1", true},
                                           SwitchCase{"", true}));

TEST(RpcLogTest, TheSwitchIsDecidedOnceUntilReloaded) {
    ScopedChannelLog log("On");
    ASSERT_TRUE(rpcLogEnabled());
    {
        // The variable changes here but no reload follows, so the decision made for "On" has to
        // hold and the next trace line still reaches the file.
        ScopedEnv off("ZELVO_RPC_LOG", "Off");
        EXPECT_TRUE(rpcLogEnabled());  // the process decided already
        rpcLog("still on\n");
    }
    EXPECT_NE(log.text().find("[S]: still on\n"), std::string::npos);
}

TEST(RpcLogTest, WithoutPathEveryLineAndAlertGoesToStandardError) {
    ScopedChannelLog log("On");
    // Clears the path after the guard has set one, so the final check can show that the guard's
    // file received nothing. The switch has to be on for the count of 4: with it off, both trace
    // lines would drop out and 2 would remain.
    setLogPath(nullptr);
    ::testing::internal::CaptureStderr();
    rpcLog("a\n");
    rpcAssertLog("b\n");
    rpcAlert("c");
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The trace line, the assertion line, the alert text and the
    // "__Show string to user__" trace line.
    EXPECT_EQ(countOf(err, "!!! Log file for thunk is not set !!!\n"), 4u) << err;
    EXPECT_TRUE(log.text().empty());
}

TEST(RpcLogTest, LinesAreAppendedAndCutToTheLineBuffer) {
    ScopedChannelLog log("On");
    rpcLog("first\n");
    rpcLog("second\n");
    // The text must be longer than the line buffer, or nothing would be cut and the length check
    // below would fail.
    const std::string longText(5000, 'x');
    rpcAssertLog("%s", longText.c_str());
    const std::string text = log.text();
    // rfind with position 0 is a starts-with test. It shows that a later write neither replaces
    // earlier lines nor changes their order.
    ASSERT_EQ(text.rfind("[S]: first\n[S]: second\n[S]: ", 0), 0u) << text.substr(0, 60);
    const std::size_t start = text.find("[S]: xxx");
    ASSERT_NE(start, std::string::npos);
    // The count starts at the prefix, so "[S]: " uses up part of the buffer too. One byte goes to
    // the terminator, and no newline is added after the cut.
    EXPECT_EQ(text.size() - start, RpcLogLineSize - 1);
}

// The channel log is its owner's alone: made 0600 under any umask, an older
// file open to others narrowed (one left at 0644 kept), and a symbolic link
// in its place not followed.
TEST(RpcLogTest, TheLogIsMadePrivateAndNoLinkIsFollowed) {
    struct Case {
        const char* what;
        // Permission bits the log file has before the first write.
        int existing;  // -1: no file yet
        mode_t mode;
    };
    const Case cases[] = {{"new", -1, 0600}, {"world-writable", 0666, 0600}, {"group-writable", 0660, 0600},
                          {"readable", 0644, 0644}, {"private", 0600, 0600}};
    // With a umask of 0 nothing is masked off: 0666 below really yields 0666, and a new log ends
    // up 0600 only if the logging code itself asks for that. The umask belongs to the whole
    // process, so the old one is put back after the loop.
    const mode_t old = ::umask(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedChannelLog log("On");
        if (c.existing >= 0) {
            // O_EXCL makes the open fail if the file is already there, so the starting mode is
            // known to be the one in the row.
            const int fd = ::open(log.path().c_str(), O_WRONLY | O_CREAT | O_EXCL, mode_t(c.existing));
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        rpcAssertLog("line\n");
        struct stat st;
        ASSERT_EQ(::stat(log.path().c_str(), &st), 0);
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits. 0644
        // stays as it is because others can read but not write such a file.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(log.text(), "[S]: line\n");
    }
    ::umask(old);

    ScopedChannelLog log("On");
    const std::string target = log.path() + ".target";
    {
        std::FILE* f = std::fopen(target.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("kept\n", f);
        std::fclose(f);
    }
    // symlink fails when the name is taken, so this also confirms that no log file exists yet at
    // the path.
    ASSERT_EQ(::symlink(target.c_str(), log.path().c_str()), 0);
    rpcAssertLog("line\n");
    // Unchanged content shows that the line was not appended through the link and that the target
    // was not truncated.
    EXPECT_EQ(Zelvo::RPC::Test::readFile(target), "kept\n");
    std::remove(target.c_str());
}

TEST(RpcLogTest, AlertWritesProductHeaderAndTextAndReturnsWhenNonInteractive) {
    ScopedChannelLog log("On");
    ScopedEnv nonInteractive("ZELVO_NONINTERACTIVE", "1");
    rpcAlert("Slave: %s", "host is not running anymore");
    // The header ends with its own newline, so the added one leaves a blank line before the
    // message. The trace line comes last, after the alert text.
    const std::string expected =
        alertProductHeader(pluginBundle()) + "\nSlave: host is not running anymore\n[S]: __Show string to user__\n";
    EXPECT_EQ(log.text(), expected);
    // The expected text above is built with the same header function, so these two checks pin the
    // header's fixed parts independently.
    EXPECT_EQ(alertProductHeader(pluginBundle()).rfind("[M] Product: \t", 0), 0u);
    EXPECT_NE(alertProductHeader(pluginBundle()).find("\nVersion: \t\t"), std::string::npos);
}

TEST(RpcLogTest, AlertTextIsCutToItsBuffer) {
    // The switch is off here so that the alert's trace line does not add to the measured size.
    ScopedChannelLog log(nullptr);
    ScopedEnv nonInteractive("ZELVO_NONINTERACTIVE", "1");
    const std::string longText(6000, 'y');
    rpcAlert("%s", longText.c_str());
    const std::string text = log.text();
    // At most the 4094-byte buffer less its terminator, then the newline.
    EXPECT_EQ(text.size(), RpcAlertTextSize - 1 + 1);
    EXPECT_EQ(text.back(), '\n');
}

TEST(RpcLogTest, AlertWithoutDisplayDoesNotBlock) {
    ScopedChannelLog log(nullptr);
    // Unsets the variable that is set when the program starts; otherwise the alert would return
    // early and the display path would go untested.
    ScopedEnv interactive("ZELVO_NONINTERACTIVE", nullptr);
    // Nobody could press a button on the offscreen platform, so a box opened there would hang the
    // test. The alert is expected on standard error instead, and in the log as usual.
    ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
    ::testing::internal::CaptureStderr();
    rpcAlert("no display here");
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("RPC Error"), std::string::npos) << err;
    EXPECT_NE(log.text().find("no display here\n"), std::string::npos);
}

TEST(RpcLogTest, NonInteractiveSwitch) {
    {
        ScopedEnv e("ZELVO_NONINTERACTIVE", "1");
        EXPECT_TRUE(rpcNonInteractive());
    }
    {
        // "0" counts the same as unset, so a set variable alone does not make the process
        // non-interactive.
        ScopedEnv e("ZELVO_NONINTERACTIVE", "0");
        EXPECT_FALSE(rpcNonInteractive());
    }
    {
        ScopedEnv e("ZELVO_NONINTERACTIVE", nullptr);
        EXPECT_FALSE(rpcNonInteractive());
    }
}

TEST(RpcLogDeathTest, FailedAssertionLogsItsLineAndEndsTheProcess) {
    ScopedChannelLog log(nullptr);
    // The statement runs in a child process, and the empty pattern accepts whatever it prints. The
    // parent can still check the line because the child leaves it in the log file, which also
    // shows that it was written before the process ended.
    EXPECT_DEATH(rpcAssertFailed("RPC/RpcSlaveBroker", 42, "send_message", "buff"), "");
    EXPECT_EQ(log.text(), "[S]: ASSERTION FAILED: RPC/RpcSlaveBroker:42, send_message: buff\n");
}

// Every failure the bridge raises reaches the worker loop as exactly a
// std::runtime_error (the loop's alert names the dynamic type) with its fixed
// text; a member without a row here, a changed text or another exception
// type fails.
TEST(RpcLogTest, EveryHostFailureRaisesARuntimeErrorWithItsFixedText) {
    struct Case {
        HostFailure failure;
        // Fills the number in some texts: 4 and 5 both appear for IncompatibleVersion, while
        // Timeout ignores its 7 and 8.
        int value;
        int second;
        const char* text;
    };
    // The row with -2147483647 - 1 passes the smallest int, written that way because 2147483648
    // does not fit in an int. Its text must keep the sign.
    const Case cases[] = {
        {HostFailure::SlaveOpenFailed, 0, 0, "slave open failed"},
        {HostFailure::SlaveMmapFailed, 0, 0, "slave mmap failed"},
        {HostFailure::MappedFileTooShort, 0, 0, "RpcSlaveBroker: mapped file too short"},
        {HostFailure::MaxDataSizeTooSmall, 0, 0, "RpcSlaveBroker: max data size too small"},
        {HostFailure::IncompatibleVersion, 4, 5, "Incompatible RpcDataVersion 4 [expected:5]"},
        {HostFailure::StopEncountered, 0, 0, "send_message: M2S_Stop encountered"},
        {HostFailure::HostFatal, 0, 0, "Fatal error in host process\nCan't continue"},
        {HostFailure::Timeout, 7, 8, "RpcSlaveBroker: Timeout"},
        {HostFailure::SynchronizationError, 0, 0, "RpcSlaveBroker: Synchronization error"},
        {HostFailure::DataStreamTooLarge, 0, 0, "RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize"},
        {HostFailure::LoadSmallBuffer, 0, 0, "SimpleMsgBase::load failed -- small buffer"},
        {HostFailure::LoadInvalidSize, 0, 0, "SimpleMsgBase::load failed -- invalid size"},
        {HostFailure::ConnectingToMasterFailed, 0, 0, "Error connecting to master"},
        {HostFailure::UnexpectedMessageId, -2147483647 - 1, 9, "Unexpected message id = -2147483648"},
        {HostFailure::UnconsumedEvent, 0, 0, "Unconsumed event"},
        {HostFailure::MappedFileShrunk, 40, 0, "RpcSlaveBroker: mapped file shrank to 40 bytes"},
    };
    // Counts the rows for each failure. The final loop wants exactly 1, so a forgotten member and
    // a duplicate row both fail.
    std::vector<int> rows(kHostFailureCount, 0);
    for (const Case& c : cases) {
        const int index = static_cast<int>(c.failure);
        SCOPED_TRACE(index);
        // Has to come before the increment, which would otherwise write outside the vector for a
        // bad index.
        ASSERT_TRUE(index >= 0 && index < kHostFailureCount);
        ++rows[index];
        std::string what;
        const std::type_info* type = nullptr;
        try {
            raiseHostFailure(c.failure, c.value, c.second);
        } catch (const std::exception& e) {
            // The text is copied because the exception is gone after the handler. The type_info
            // lives as long as the program, so keeping a pointer to it is fine.
            what = e.what();
            type = &typeid(e);
        }
        // Still null if nothing was thrown.
        ASSERT_NE(type, nullptr);
        // typeid on the reference gives the dynamic type, so a class derived from
        // std::runtime_error fails here even though a handler for the base would catch it.
        EXPECT_TRUE(*type == typeid(std::runtime_error)) << type->name();
        EXPECT_EQ(what, c.text);
    }
    for (int i = 0; i < kHostFailureCount; ++i)
        EXPECT_EQ(rows[i], 1) << "HostFailure " << i;
}

TEST(RpcLogTest, BundleInfoStringFallbacks) {
    BundleInfo noInfo;
    noInfo.hasInfo = false;
    BundleInfo bundle;
    bundle.info.insert(QStringLiteral("CFBundleExecutable"), QString::fromUtf8("Zelv\xC3\xB6"));
    // A number on purpose: it is reported as "[not a string]" rather than converted to "7".
    bundle.info.insert(QStringLiteral("CFBundleVersion"), 7);

    EXPECT_EQ(bundleInfoString(nullptr, "CFBundleExecutable"), "[no bundle]");
    EXPECT_EQ(bundleInfoString(&noInfo, "CFBundleExecutable"), "[no info]");
    EXPECT_EQ(bundleInfoString(&bundle, "Missing"), "[No value for Missing]");
    EXPECT_EQ(bundleInfoString(&bundle, "CFBundleVersion"), "[not a string]");
    EXPECT_EQ(bundleInfoString(&bundle, "CFBundleExecutable"), "Zelv\xC3\xB6");
    // A fallback text goes into the header like any other value, so an incomplete bundle still
    // gives a complete header.
    EXPECT_EQ(alertProductHeader(&bundle), "[M] Product: \tZelv\xC3\xB6\nVersion: \t\t[not a string]\n");
}

TEST(RpcLogTest, FourCCToQuoted) {
    // The high byte is the first character: 38 42 49 4D reads as 8, B, I, M.
    EXPECT_EQ(fourCCToQuoted(0x3842494Du), "'8BIM'");
    EXPECT_EQ(fourCCToQuoted(1u), "0x1");
    EXPECT_EQ(fourCCToQuoted(0xFFFFFFFFu), "0xFFFFFFFF");
    // One unprintable byte, here the 00 in third place, turns the whole code into hexadecimal.
    EXPECT_EQ(fourCCToQuoted(0x41420043u), "0x41420043");

    // Exactly enough for the quoted form: two quotes, four characters and the terminator.
    char buffer[7];
    EXPECT_STREQ(fourCCToQuoted(0x3842494Du, buffer, sizeof buffer), "'8BIM'");
    // A non-printable code needs more than 7 bytes; the text is cut, never
    // written past the buffer.
    std::memset(buffer, 'z', sizeof buffer);
    // Six characters and the terminator fill the 7 bytes. The 'z' filling would show up in the
    // comparison if the terminator were missing.
    EXPECT_STREQ(fourCCToQuoted(0xFFFFFFFFu, buffer, sizeof buffer), "0xFFFF");
}

TEST(RpcLogTest, FourCCToText) {
    EXPECT_EQ(fourCCToText(0x3842494Du), "8BIM");
    EXPECT_EQ(fourCCToText(0xC8414243u), "0xC8414243");  // first byte 200
    EXPECT_EQ(fourCCToText(0x41421F43u), "0x41421F43");  // a control character
    // Spaces count as printable, so the code stays text.
    EXPECT_EQ(fourCCToText(0x20202020u), "    ");
}

TEST(RpcLogTest, CodeFromString) {
    ScopedChannelLog log("On");
    EXPECT_EQ(code_from_string("8BIM"), 0x3842494Du);
    // Four characters are taken as they stand before any "0x" is considered: 30 78 31 46 are the
    // bytes of "0x1F".
    EXPECT_EQ(code_from_string("0x1F"), 0x30783146u);  // four characters, not 31
    EXPECT_EQ(code_from_string("0x1F00"), 7936u);
    EXPECT_EQ(code_from_string("0xzzzz"), 0u);
    EXPECT_EQ(code_from_string("0x12345678"), 0x12345678u);
    // The bad hexadecimal in "0xzzzz" gave 0 without a log line. "abc", which is neither four
    // characters nor "0x" text, gives 0 and is logged.
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(code_from_string("abc"), 0u);
    EXPECT_EQ(log.text(), "[S]: code_from_string : unexpected parameter 'abc'\n");
    // Both text forms read back.
    EXPECT_EQ(code_from_string(fourCCToText(0xC8414243u)), 0xC8414243u);

    // The channel's reader and the parameter tree's agree on every text:
    // after "0x" only plain hexadecimal of at most 32 bits is a code.
    for (const char* text : {"0x100000041", "0x-01", "0x+12", "0x 1f", "0x0x1f", "0x1fz", "0x", "0xFFFFFFFF",
                             "0x00000041", "0x12345", "0x1F"}) {
        // This shows only that the two readers agree; the checks after the loop pin the value
        // itself.
        EXPECT_EQ(code_from_string(text), Zelvo::fourCCFromString(text)) << text;
    }
    // Needs 33 bits. Dropping the top one would give 0x41, a valid-looking code, instead of 0.
    EXPECT_EQ(code_from_string("0x100000041"), 0u);
    EXPECT_EQ(code_from_string("0x-01"), 0u);
}

TEST(RpcLogTest, CopyPascalString) {
    // Heap buffers of exactly 256 bytes, so a write past the end is caught.
    std::vector<unsigned char> source(256, 'a');
    std::vector<unsigned char> destination(256, 0xAA);

    // The longest length a Pascal string can hold: the length byte and 255 characters fill all 256
    // bytes, leaving no room for a terminator, so the copy must leave it out.
    source[0] = 255;
    copyPascalString(destination.data(), source.data());
    EXPECT_EQ(destination, source);

    std::fill(destination.begin(), destination.end(), 0xAA);
    source[0] = 3;
    // Lies just past the three characters. The copy must put a 0 there, so finding 'b' would mean
    // it took one byte too many.
    source[4] = 'b';
    copyPascalString(destination.data(), source.data());
    EXPECT_EQ(destination[0], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&destination[1])), "aaa");
    EXPECT_EQ(destination[4], 0);
    // The filling survives, so nothing is written beyond the terminator.
    EXPECT_EQ(destination[5], 0xAA);

    std::fill(destination.begin(), destination.end(), 0xAA);
    // An empty string still gets its terminator, directly after the length byte.
    source[0] = 0;
    copyPascalString(destination.data(), source.data());
    EXPECT_EQ(destination[0], 0);
    EXPECT_EQ(destination[1], 0);
    EXPECT_EQ(destination[2], 0xAA);
}

} // namespace
