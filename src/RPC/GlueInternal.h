#pragma once
// Pieces shared by the glue's source files; not for use outside src/RPC.

#include "RPC/GlueAPI.h"
#include "RPC/RpcLog.h"
#include "RPC/RpcSlaveBroker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Zelvo {
namespace Glue {
namespace Detail {

// The source unit named by the glue's assertion lines.
constexpr const char* Unit = "RPC/GlueAPI";

// The id of the master's message now in the channel. Named so that the
// assertion lines read "message_code() == <expected id>".
inline std::uint32_t message_code() {
    return RPC::RpcSlaveBroker::message_code();
}

// The current record; its absence ends the process ("filterRecord").
PI::FilterRecord* checkedRecord();

// The text buffer behind the pseudo handle SPD_TextHandle (none at start).
std::unique_ptr<std::string>& curText();

// Low 16 bits of a 32-bit value, as a signed 16-bit value.
inline std::int16_t low16(std::int32_t value) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu));
}

// Host objects travel as 64-bit values and come back unchanged.
template <class Pointer>
std::uint64_t addr(Pointer p) {
    return gluePointerToAddress(p);
}

inline void* ptr(std::uint64_t value) {
    return glueAddressToPointer<void*>(value);
}

// The worker's pseudo handles, which the handle procedures serve themselves.
inline bool isPseudoHandle(std::uint64_t value) {
    return value == SPD_TextHandle || value == SPD_WrittenList || value == SPD_ReadedList;
}

// Members that end the run: alert, then the exception for the worker loop.
[[noreturn]] inline void throwNotImplemented(const char* name) {
    RPC::rpcAlert("Not implemented: %s", name);
    throw RPC::not_implemented(name);
}

// Members that end the process, with the log line of their family.
[[noreturn]] inline void endNotImplementedSuite(const char* name, int line) {
    RPC::rpcLog("%s,%d: %s - NOT IMPLEMENTED!!!\n", Unit, line, name);
    RPC::rpcAssertFailed(Unit, line, name, "false");
}

[[noreturn]] inline void endNotImplementedControl(const char* name, int line) {
    RPC::rpcLog("> %s, %d -- NOT IMPLEMENTED!! \n", name, line);
    RPC::rpcAssertFailed(Unit, line, name, "false");
}

// The entries of the action suites beyond the host interface's version 2.
inline PI::SPErr glueUnsupported() {
    return -1;
}

// A record of the master, loaded from the channel.
template <class Record>
Record loadReply() {
    Record record = RPC::makeRecord<Record>();
    RPC::RpcSlaveBroker::receive_msg(record);
    return record;
}

// Where a forwarder waits for its answer, for the assertion line written
// when the answer carries another id.
struct ExpectSite {
    const char* function;
    int line;
    const char* condition;
};

// What a forwarded call sends before it looks at the master's answer: a
// message (its id with a record, or the id alone) or a data stream alone,
// and after the message a data stream (none when its length is 0).
class Outgoing {
public:
    explicit Outgoing(std::uint32_t id) : m_id(id), m_hasMessage(true) {}
    Outgoing(std::uint32_t id, const RPC::SimpleMsgBase& record) : m_id(id), m_record(&record), m_hasMessage(true) {}

    // A data stream alone, for the master that has asked for it.
    static Outgoing stream(const void* data, std::int64_t length) {
        Outgoing out;
        return out.withStream(data, length);
    }
    // The data stream that follows the message.
    Outgoing& withStream(const void* data, std::int64_t length) {
        m_stream = data;
        m_streamLength = length;
        return *this;
    }
    // The answer may take longer than the channel's time-out (the host may
    // be waiting for the user).
    Outgoing& untimed(bool noTimeout = true) {
        m_noTimeout = noTimeout;
        return *this;
    }

    void send() const {
        if (m_hasMessage) {
            if (m_record)
                RPC::RpcSlaveBroker::send_msg(m_id, *m_record, m_noTimeout);
            else
                RPC::RpcSlaveBroker::send_message(m_id, nullptr, 0, m_noTimeout);
        }
        if (m_streamLength > 0)
            RPC::RpcSlaveBroker::send_data_block(m_stream, m_streamLength);
    }

private:
    Outgoing() = default;

    std::uint32_t m_id = 0;
    const RPC::SimpleMsgBase* m_record = nullptr;
    bool m_hasMessage = false;
    const void* m_stream = nullptr;
    std::int64_t m_streamLength = 0;
    bool m_noTimeout = false;
};

// One forwarded call: sends `out`, requires the master's answer to carry
// `expected` (any other id ends the process, as ZELVO_GLUE_EXPECT does) and
// only then loads and returns the answer's record; a void Reply loads none.
// Use it through ZELVO_GLUE_EXCHANGE or ZELVO_GLUE_EXCHANGE_OUT, which name
// the site.
template <class Reply>
Reply exchange(const Outgoing& out, std::uint32_t expected, const ExpectSite& site) {
    out.send();
    if (!(message_code() == expected))
        RPC::rpcAssertFailed(Unit, site.line, site.function, site.condition);
    if constexpr (std::is_void<Reply>::value)
        return;
    else
        return loadReply<Reply>();
}

// State resets for resetGlueState.
void resetRecordState();
void resetSuitesState();  // the locked handles
void resetDescriptorState();

} // namespace Detail
} // namespace Glue
} // namespace Zelvo

// The master's answer must carry `id`; any other id ends the process.
#define ZELVO_GLUE_EXPECT(id) ZELVO_RPC_ASSERT(::Zelvo::Glue::Detail::Unit, message_code() == id)

// Sends `message` as `request` and returns the answer's record of type
// `Reply` (void: none), which must carry `expected`; the assertion line is
// the one ZELVO_GLUE_EXPECT(expected) would write here.
#define ZELVO_GLUE_EXCHANGE(Reply, request, message, expected)                                   \
    ZELVO_GLUE_EXCHANGE_OUT(Reply, ::Zelvo::Glue::Detail::Outgoing((request), (message)), expected)

// The same for any Outgoing (a message without a record, a message followed
// by a data stream, a data stream alone, an answer without time limit).
#define ZELVO_GLUE_EXCHANGE_OUT(Reply, outgoing, expected)                                       \
    ::Zelvo::Glue::Detail::exchange<Reply>(                                                      \
        (outgoing), (expected),                                                                  \
        ::Zelvo::Glue::Detail::ExpectSite{__func__, __LINE__, "message_code() == " #expected})

// A member of the action descriptor or reference suite that ends the process.
#define ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(name, ...)                                               \
    SPErr name(__VA_ARGS__) {                                                                    \
        ::Zelvo::Glue::Detail::endNotImplementedSuite(#name, __LINE__);                          \
    }

// A member of the action control suite that ends the process.
#define ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(name, ...)                                             \
    SPErr name(__VA_ARGS__) {                                                                    \
        ::Zelvo::Glue::Detail::endNotImplementedControl(#name, __LINE__);                        \
    }
