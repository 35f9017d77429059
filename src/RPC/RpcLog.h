#pragma once
// What the library zelvo_rpc (src/RPC) holds: host bridge: shared-memory
// channel to the host's plug-in module (its time-outs and waits on the
// monotonic clock, so that a change of the wall clock neither ends a wait
// early nor stretches it), callback suites, host image transfer and host
// services.
//
// The channel log of the host bridge, its error alert, and the small text
// helpers of the bridge (four-character codes, length-prefixed strings).
//
// The channel log is a plain text file, named by the process entry, to which
// every line is appended (the file is opened and closed around each line so
// that nothing is lost when the process ends abruptly). Ordinary trace lines
// are written only when the environment variable ZELVO_RPC_LOG switches the
// log on; assertion lines and alert texts are always written.
//
// Everything here is meant for the main thread; the file writes are
// serialised anyway so that a stray call from another thread cannot garble
// a line.
//
// Errors in the host bridge. A failure leaves the bridge in one of two ways:
// - A broken contract between this worker and the master (an answer with
//   another id than the exchange expects, a size beyond what the channel or
//   the request allows, a member that ends the process when it is called)
//   goes through the one assertion path, ZELVO_RPC_ASSERT and
//   rpcAssertFailed: the "ASSERTION FAILED" line is written to the channel
//   log and the process ends at once, without a reply and without clean-up.
// - Every other failure (the channel cannot be opened or mapped, the master
//   stopped, failed or stays silent, a record of the wrong size, a command or
//   event the loop does not serve) is raised by raiseHostFailure as a
//   std::runtime_error with the fixed text of its HostFailure below. Nothing
//   inside the bridge catches it: the worker loop (work_as_slave) is the one
//   place that recovers, by showing "std::exception std::runtime_error:
//   <text>" in the alert, closing the channel and ending with status 15.
// Two other exceptions reach the loop the same way: the semaphores' own
// boost::interprocess::interprocess_exception, which carries the system
// error, and not_implemented (GlueAPI.h), thrown after its alert by the
// callbacks this worker does not implement. A host found gone during an
// exchange ends the process with status 1 after its alert.
// Two more ends of the process sit beside the assertion path: the second
// slot of the entry table, which a master must never call, writes "Error at
// this point: RPC/GlueEntryPoint2, 16" as an ordinary trace line and aborts;
// hostPlaneIndex, asked for a channel the host's planes cannot hold (this
// worker's own mistake), ends it through the qFatal "Unsupported channel: %d
// for host plane\n". The bridge's other catches log what they caught and
// answer it: the descriptor reader's and writer's property-tree errors (a
// channel-log line, false), and the construction and destruction of the
// application object ("Exception during Application initialization",
// "... cleanup"); the semaphore waits take an interrupted wait as a timeout
// and let every other error through. Its product-side lines go to
// "lib.adobeplugin", except hostPixelFormat's, hostPlaneIndex's and
// "putChannel: done\n", which use Qt's default category.

#include <QVariantMap>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelvo {
namespace RPC {

// Size of a log line including its "[S]: " prefix, and of an alert text.
constexpr std::size_t RpcLogLineSize = 4096;
constexpr std::size_t RpcAlertTextSize = 4094;

// Stores a copy of the channel log path; a later call replaces it, a null
// path forgets it. Until a path is set every line goes to standard error as
// "!!! Log file for thunk is not set !!!".
void setLogPath(const char* path);

// The log switch as the text of ZELVO_RPC_LOG gives it (null: unset).
bool rpcLogSwitchFromText(const char* value);

// Whether ordinary lines are written. Computed from ZELVO_RPC_LOG on first
// use and kept for the rest of the process.
bool rpcLogEnabled();

// Reads ZELVO_RPC_LOG again. Only the tests need this: the process itself
// decides once.
void rpcLogReloadSwitchForTesting();

// A trace line, written when the switch is on. Callers put the newline
// into their format.
void rpcLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same line, written whatever the switch says.
void rpcAssertLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes the product header and the text to the channel log, then shows
// them in a modal "RPC Error" box and returns when it is closed.
//
// The box is a QMessageBox. When no Qt application object exists one is
// created for the box and destroyed afterwards. When ZELVO_NONINTERACTIVE is
// set (to anything but "0"), or no display can be reached, no box is shown:
// the text is only in the channel log and the call returns as if the user had
// dismissed it.
void rpcAlert(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The modal "RPC Error" box with the text and one button "Ok", as rpcAlert
// shows it, without writing anything to the log; not shown when rpcAlert
// would not show it.
void rpcErrorBox(const char* text);

// Whether error paths must not show modal boxes (ZELVO_NONINTERACTIVE).
bool rpcNonInteractive();

// Logs "ASSERTION FAILED: <unit>:<line>, <function>: <condition>" with the
// assertion logger and ends the process at once, without clean-up.
[[noreturn]] void rpcAssertFailed(const char* unit, int line, const char* function, const char* condition);

// The failures the bridge raises. Their fixed texts are kept in one table
// (RpcLog.cpp, hostFailureText); a "%d" in a text stands for a value given
// to raiseHostFailure.
enum class HostFailure {
    SlaveOpenFailed,          // the mapped file cannot be opened
    SlaveMmapFailed,          // the mapped file cannot be mapped
    MappedFileTooShort,       // shorter than the header and the payload it claims
    MaxDataSizeTooSmall,      // a payload area that cannot hold the largest record
    IncompatibleVersion,      // another protocol version (found, expected)
    StopEncountered,          // a send after the master's stop
    HostFatal,                // the host's fatal flag seen while waiting
    Timeout,                  // no answer within the time-out
    SynchronizationError,     // an answer id outside the master's range
    DataStreamTooLarge,       // a data stream beyond the protocol's largest
    LoadSmallBuffer,          // a record longer than the data in the header
    LoadInvalidSize,          // a record of another size than expected
    ConnectingToMasterFailed, // the handshake failed
    UnexpectedMessageId,      // a command the loop does not serve (its id)
    UnconsumedEvent,          // an event without a transition in the current state
    MappedFileShrunk,         // the mapped file cut below what the header announced (its size)
};
constexpr int kHostFailureCount = static_cast<int>(HostFailure::MappedFileShrunk) + 1;

// The fixed text of a failure, with its "%d" places unfilled.
const char* hostFailureText(HostFailure failure);

// Throws std::runtime_error with the failure's text, the first "%d" filled
// with `value` and the second with `second`; failures without a value ignore
// both.
[[noreturn]] void raiseHostFailure(HostFailure failure, int value = 0, int second = 0);

// A contract check between this process and the host-side module.
#define ZELVO_RPC_ASSERT(unit, cond)                                          \
    do {                                                                      \
        if (!(cond))                                                          \
            ::Zelvo::RPC::rpcAssertFailed((unit), __LINE__, __func__, #cond); \
    } while (0)

// The same with the condition's text given separately.
#define ZELVO_RPC_ASSERT_TEXT(unit, cond, text)                               \
    do {                                                                      \
        if (!(cond))                                                          \
            ::Zelvo::RPC::rpcAssertFailed((unit), __LINE__, __func__, (text)); \
    } while (0)

// The information dictionary of a plug-in bundle. `hasInfo` false stands
// for a bundle without a dictionary.
struct BundleInfo {
    bool hasInfo = true;
    QVariantMap info;
};

// A value of the bundle's information dictionary as text, or a bracketed
// fallback: "[no bundle]", "[no info]", "[No value for <key>]",
// "[not a string]".
std::string bundleInfoString(const BundleInfo* bundle, const char* key);

// The bundle whose name and version head every alert. On this platform the
// host-side module has no bundle the worker can reach, so the worker's own
// executable stands in: its file name is "CFBundleExecutable"; no version is
// known.
const BundleInfo* pluginBundle();

// The header written before every alert text.
std::string alertProductHeader(const BundleInfo* bundle);

// A four-character code as "'ABCD'" when all four bytes are printable in
// the current C locale, else as "0x%X". The buffer form writes at most
// `size` bytes including the terminating zero (11 bytes hold every code).
const char* fourCCToQuoted(std::uint32_t code, char* buffer, std::size_t size);
std::string fourCCToQuoted(std::uint32_t code);

// A four-character code from text, read by fourCCFromString: four characters
// give the code with the first one in the most significant byte; "0x" and
// plain hexadecimal digits of at most 32 bits give that number, any other
// text after "0x" gives 0; text of neither form logs
// "code_from_string : unexpected parameter" and gives 0.
std::uint32_t code_from_string(const std::string& text);

// The four characters of a code, or "0x%08X" when one of them is below 32
// as a signed byte.
std::string fourCCToText(std::uint32_t code);

// Copies a length-prefixed string (length byte, then the characters) into a
// 256-byte buffer; below length 255 a zero byte follows the characters.
void copyPascalString(unsigned char* destination, const unsigned char* source);

} // namespace RPC
} // namespace Zelvo
