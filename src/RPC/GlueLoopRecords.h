#pragma once
// The message records of the worker loop itself: the handshake (M2S_Init,
// S2M_Inited), the about call and its answer, and the automation call and its
// answer. Both sides of the channel (this worker and the test host) use them.
// Like every record they start with their total size; the layouts are fixed
// and checked below.

#include "RPC/RpcMsgPad.h"

#include <cstddef>
#include <cstdint>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace Zelvo {
namespace RPC {

// M2S_Init: the master chooses the worker's entry point.
struct InitMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 8;
    std::int32_t entryPoint;
};
static_assert(sizeof(InitMsg) == 8 && offsetof(InitMsg, entryPoint) == 4, "init record");

// S2M_Inited: the worker's process id.
struct InitedMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t zero;
    std::int32_t pid;
    std::uint8_t unused20[4];
};
static_assert(sizeof(InitedMsg) == 24 && offsetof(InitedMsg, zero) == 8 && offsetof(InitedMsg, pid) == 16,
              "inited record");

// M2S_About.
struct AboutMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 40;
    std::uint32_t unused4;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t unused18[6];
    std::uint64_t plugInRef;  // host object
    std::uint8_t unused32[8];
};
static_assert(sizeof(AboutMsg) == 40 && offsetof(AboutMsg, data) == 8 && offsetof(AboutMsg, result) == 16 &&
                  offsetof(AboutMsg, plugInRef) == 24,
              "about record");

// S2M_Return after the about call.
struct AboutReturnMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 24;
    std::uint32_t unused4;
    std::uint64_t data;
    std::int16_t result;
    std::uint8_t unused18[6];
};
static_assert(sizeof(AboutReturnMsg) == 24 && offsetof(AboutReturnMsg, data) == 8 &&
                  offsetof(AboutReturnMsg, result) == 16,
              "about answer");

// M2S_Automation: the host's call of the automation entry point.
struct AutomationMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 176;
    static constexpr std::size_t TextSize = 64;
    std::uint32_t unused4;
    char caller[TextSize];    // zero-terminated within the field
    char selector[TextSize];  // zero-terminated within the field
    std::uint64_t self;       // host object
    std::uint64_t globals;    // host object
    std::int32_t playOptions;
    std::int32_t recordOptions;
    std::uint64_t descriptor;  // host object
    std::uint8_t hasParameters;
    std::uint8_t unused169[7];
};
static_assert(sizeof(AutomationMsg) == 176, "automation record");
static_assert(offsetof(AutomationMsg, caller) == 8 && offsetof(AutomationMsg, selector) == 72 &&
                  offsetof(AutomationMsg, self) == 136 && offsetof(AutomationMsg, globals) == 144 &&
                  offsetof(AutomationMsg, playOptions) == 152 && offsetof(AutomationMsg, recordOptions) == 156 &&
                  offsetof(AutomationMsg, descriptor) == 160 && offsetof(AutomationMsg, hasParameters) == 168,
              "automation record");

// S2M_AutomationReturn.
struct AutomationReturnMsg : SimpleMsgBase {
    static constexpr std::uint32_t Size = 48;
    std::uint32_t unused4;
    std::uint64_t descriptor;     // of the action parameters, 0 without them
    std::uint32_t hasParameters;  // 0 or 1
    std::int32_t recordOptions;
    std::uint8_t unused24[16];
    std::int32_t result;  // of the automation entry point
    std::uint8_t unused44[4];
};
static_assert(sizeof(AutomationReturnMsg) == 48 && offsetof(AutomationReturnMsg, descriptor) == 8 &&
                  offsetof(AutomationReturnMsg, hasParameters) == 16 &&
                  offsetof(AutomationReturnMsg, recordOptions) == 20 && offsetof(AutomationReturnMsg, result) == 40,
              "automation answer");

} // namespace RPC
} // namespace Zelvo

#pragma GCC diagnostic pop
