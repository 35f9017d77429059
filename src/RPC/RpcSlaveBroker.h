#pragma once
// The worker side of the shared-memory channel to the host-side plug-in
// module (the master).
//
// One shared mapped file carries a fixed header (RpcMsgPad) and a payload
// area holding one message at a time; two named semaphores, or in flag mode
// two counters of the header, signal each side. Every exchange is a strict
// ping-pong: the worker writes a message, signals the master and blocks
// until the master has answered. Large buffers travel as data streams of
// numbered blocks.
//
// The broker keeps its state in process-wide variables (one channel per
// process) and is used from the main thread only, so it takes no locks.

#include "RPC/RpcMsgPad.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace Zelvo {
namespace RPC {

class RpcSlaveBroker {
public:
    static constexpr int DefaultTimeoutSeconds = 121;
    static constexpr int WaitSliceMs = 10;

    // Maps the file at `path` and opens the master's and the worker's
    // semaphores ("/" + base + "_m", "/" + base + "_s", base being the file
    // name), unless the header asks for flag mode. Checks that the file holds
    // the header and the payload area the header claims, and the protocol
    // version. Returns true; every failure raises its HostFailure (RpcLog.h),
    // a semaphore that cannot be opened boost's interprocess_exception (the
    // broker is then closed again when the file itself is unusable). A second
    // call while the file is mapped returns true at once.
    static bool initBroker(const char* path);

    // Closes both semaphores, unmaps and closes the file. Safe when nothing
    // is open. The host id stays.
    static void doneBroker();

    // Writes one message, signals the master and blocks until the master's
    // answer is in the header. Waits in slices of WaitSliceMs, testing the
    // host's fatal flag, the time-out (unless `ignore` is set) and the host's
    // liveness in each. Returns true; failures raise, contract violations end
    // the process, and a host found gone ends it with status 1.
    static bool send_message(std::uint32_t id, const void* buff, std::size_t buff_len, bool ignore = false);

    // send_message with the length taken from the record's size field.
    static bool send_msg(std::uint32_t id, const SimpleMsgBase& message, bool ignore = false);

    // The id of the message now in the header.
    static std::uint32_t message_code();

    // The length of the message now in the header.
    static std::uint32_t data_size();

    // Loads the message now in the payload into `message`, whose size field
    // holds the size expected.
    static void receive_msg(SimpleMsgBase& message);

    // Waits at most `milliseconds` for the worker's signal; false also when
    // the broker is closed.
    static bool slave_wait(int milliseconds);

    // Posts the master's semaphore once; nothing in flag mode.
    static void post_master();

    // Receives a data stream from the master (the caller has just sent the
    // request whose answer is block 0) into a buffer of exactly `size` bytes.
    // False without touching the channel for a null buffer or size 0.
    static bool receive_data_block(void* buffer, std::int64_t size);

    // Sends a buffer as a data stream. False for a null buffer; true
    // otherwise (size 0 sends nothing). The master's answer to the last
    // block is left in the header.
    static bool send_data_block(const void* buffer, std::int64_t size);

    static std::uint32_t get_max_data_size();
    static bool byte_order_differs();
    static bool is_host_alive();

    // Flag mode: the counters of the header stand in for the semaphores.
    static void post_flag_master();
    static bool try_flag_slave();
    static bool timed_flag_slave(int milliseconds);
    static void post_flag_slave();

    // The mapped header; null while closed.
    static RpcMsgPad* pad();
    static bool isOpen();
    static bool flagMode();
    static std::size_t mappedLength();

    // The host's process id: 0 until initBroker takes it from the header.
    static pid_t hostId();
    static void setHostId(pid_t pid);

    // The time-out of one exchange in seconds (DefaultTimeoutSeconds unless
    // changed; tests shorten it).
    static int timeoutSeconds();
    static void setTimeoutSeconds(int seconds);

    // The base of the semaphore names for a mapped file path: the text after
    // the last slash, and of that the text after the last backslash.
    static std::string semaphoreBase(const std::string& path);
};

// Whether a process with this id exists and has not ended (a zombie that
// its parent has not yet reaped counts as ended). Ids of 0 and below name no
// single process and are never alive.
bool processAlive(pid_t pid);

} // namespace RPC
} // namespace Zelvo
