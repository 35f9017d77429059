#pragma once
// The layout of the shared mapped file between the host-side plug-in module
// (the master) and this worker (the slave): the header, the message ids and
// the base of every message record. Both sides use these definitions.

#include <cstddef>
#include <cstdint>

namespace Zelvo {
namespace RPC {

// Message ids. Master-to-worker ids lie strictly between M2S_First and
// M2S_Last, worker-to-master ids strictly between S2M_First and S2M_Last.
enum RpcMessageId : std::uint32_t {
    M2S_First = 1,
    M2S_Init = 3,
    M2S_Stop = 4,
    M2S_About = 5,
    M2S_Parameters = 6,
    M2S_Prepare = 7,
    M2S_Start = 8,
    M2S_Continue = 9,
    M2S_Finish = 10,
    M2S_Void = 11,
    M2S_Boolean = 12,
    M2S_Int32 = 13,
    M2S_Handle = 14,
    M2S_DataStream = 16,
    M2S_ClearToSend = 17,
    M2S_ColorServicesReply = 18,
    M2S_PropertyReply = 19,
    M2S_Automation = 22,
    M2S_AcquireOrReleaseSuiteReply = 23,
    M2S_ActionDescriptorProcs_MakeReply = 24,
    M2S_ActionDescriptorProcs_FreeReply = 25,
    M2S_ActionDescriptorProcs_HasKeyReply = 26,
    M2S_ActionDescriptorProcs_PutIntegerReply = 27,
    M2S_ActionDescriptorProcs_PutDoubleReply = 28,
    M2S_ActionDescriptorProcs_PutUnitDoubleReply = 29,
    M2S_ActionDescriptorProcs_PutEnumeratedReply = 30,
    M2S_ActionDescriptorProcs_GetIntegerReply = 31,
    M2S_ActionDescriptorProcs_GetDoubleReply = 32,
    M2S_ActionDescriptorProcs_GetStringLengthReply = 33,
    M2S_ActionDescriptorProcs_GetStringReply = 34,
    M2S_ActionDescriptorProcs_GetEnumeratedReply = 35,
    M2S_ActionDescriptorProcs_GetZStringReply = 36,
    M2S_UIHooksSuite_GetPluginNameReply = 37,
    M2S_ASZStringSuite_ReleaseReply = 38,
    M2S_ActionReferenceProcs_MakeReply = 39,
    M2S_ActionReferenceProcs_FreeReply = 40,
    M2S_ActionReferenceProcs_PutIndexReply = 41,
    M2S_ActionReferenceProcs_PutPropertyReply = 42,
    M2S_ActionReferenceProcs_PutEnumeratedReply = 43,
    M2S_ActionControlProcs_PlayReply = 44,
    M2S_ActionControlProcs_GetReply = 45,
    M2S_ActionControlProcs_StringIDToTypeIDReply = 46,
    M2S_ActionControlProcs_SuspendHistoryReply = 47,
    M2S_ActionControlProcs_SuspendHistoryCallback = 48,
    M2S_ActionDescriptorProcs_PutStringReply = 49,
    M2S_ActionDescriptorProcs_PutBooleanReply = 52,
    M2S_AlienCall = 128,
    M2S_Last = 130,

    S2M_First = 256,
    S2M_Inited = 257,
    S2M_Return = 259,
    S2M_Progress = 261,
    S2M_TestAbort = 262,
    S2M_NewPIHandle = 263,
    S2M_DisposePIHandle = 264,
    S2M_DisposeRegularPIHandle = 265,
    S2M_GetPIHandleSize = 266,
    S2M_SetPIHandleSize = 267,
    S2M_LockPIHandle = 268,
    S2M_NextDataBlock = 269,
    S2M_UnlockPIHandle = 270,
    S2M_DataBlock = 271,
    S2M_ColorServices = 272,
    S2M_CountPIResources = 273,
    S2M_GetPIResource = 274,
    S2M_DeletePIResource = 275,
    S2M_AddPIResource = 276,
    S2M_GetProperty = 277,
    S2M_SetProperty = 278,
    S2M_GetRectData = 286,
    S2M_SetRectData = 287,
    S2M_AutomationReturn = 288,
    S2M_AcquireOrReleaseSuite = 289,
    S2M_ActionDescriptorProcs_Make = 290,
    S2M_ActionDescriptorProcs_Free = 291,
    S2M_ActionDescriptorProcs_HasKey = 292,
    S2M_ActionDescriptorProcs_PutInteger = 293,
    S2M_ActionDescriptorProcs_PutDouble = 294,
    S2M_ActionDescriptorProcs_PutUnitDouble = 295,
    S2M_ActionDescriptorProcs_PutEnumerated = 296,
    S2M_ActionDescriptorProcs_GetInteger = 297,
    S2M_ActionDescriptorProcs_GetDouble = 298,
    S2M_ActionDescriptorProcs_GetStringLength = 299,
    S2M_ActionDescriptorProcs_GetString = 300,
    S2M_ActionDescriptorProcs_GetEnumerated = 301,
    S2M_ActionDescriptorProcs_GetZString = 302,
    S2M_ActionDescriptorProcs_PutString = 303,
    S2M_UIHooksSuite_GetPluginName = 304,
    S2M_ASZStringSuite_Release = 305,
    S2M_ActionReferenceProcs_Make = 306,
    S2M_ActionReferenceProcs_Free = 307,
    S2M_ActionReferenceProcs_PutIndex = 308,
    S2M_ActionReferenceProcs_PutProperty = 309,
    S2M_ActionReferenceProcs_PutEnumerated = 310,
    S2M_ActionControlProcs_Play = 311,
    S2M_ActionControlProcs_Get = 312,
    S2M_ActionControlProcs_StringIDToTypeID = 313,
    S2M_ActionControlProcs_SuspendHistory = 314,
    S2M_ActionControlProcs_SuspendHistoryCallbackReturn = 315,
    S2M_ReadParameters = 317,
    S2M_WriteParameters = 318,
    S2M_ActionDescriptorProcs_PutBoolean = 319,
    S2M_Last = 320,
};

// The header at offset 0 of the mapped file, in native byte order; the
// payload follows at offset HeaderSize (41), so it is not aligned and is only
// ever copied in and out.
//
// Fields both processes touch at once (the message id, data size, block
// number, the two counters and the fatal flag) are accessed atomically, see
// RpcSlaveBroker and the test host.
struct RpcMsgPad {
    static constexpr std::uint32_t DataVersion = 5;
    static constexpr std::uint32_t ByteOrderMark = 1234;
    static constexpr std::uint32_t HeaderSize = 41;
    // The largest message or data-stream block.
    static constexpr std::uint32_t MaxDataSize = 4194304;
    // The largest data stream.
    static constexpr std::uint32_t MaxDataStreamSize = 1073741824;
    // The largest message of fixed size (the packed filter record of a
    // selector); a payload area smaller than this cannot carry the protocol.
    static constexpr std::uint32_t MinDataSize = 600;

    std::uint32_t RpcDataVersion;
    std::uint32_t max_data_size;
    std::uint32_t master_pid;
    std::uint32_t byte_order;
    std::uint32_t flag_master;
    std::uint32_t flag_slave;
    std::uint32_t message_code;
    std::uint32_t data_size;
    std::uint32_t block_number;
    std::uint32_t host_fatal;
    std::uint8_t broken_system;

    std::uint32_t get_max_data_size() const { return max_data_size; }
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this) + HeaderSize; }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(this) + HeaderSize; }
};

static_assert(offsetof(RpcMsgPad, RpcDataVersion) == 0, "header layout");
static_assert(offsetof(RpcMsgPad, max_data_size) == 4, "header layout");
static_assert(offsetof(RpcMsgPad, master_pid) == 8, "header layout");
static_assert(offsetof(RpcMsgPad, byte_order) == 12, "header layout");
static_assert(offsetof(RpcMsgPad, flag_master) == 16, "header layout");
static_assert(offsetof(RpcMsgPad, flag_slave) == 20, "header layout");
static_assert(offsetof(RpcMsgPad, message_code) == 24, "header layout");
static_assert(offsetof(RpcMsgPad, data_size) == 28, "header layout");
static_assert(offsetof(RpcMsgPad, block_number) == 32, "header layout");
static_assert(offsetof(RpcMsgPad, host_fatal) == 36, "header layout");
static_assert(offsetof(RpcMsgPad, broken_system) == 40, "header layout");

// Atomic access to a header field that the other process may change.
inline std::uint32_t padLoad(const std::uint32_t& field) {
    return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}
inline std::uint8_t padLoad(const std::uint8_t& field) {
    return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}
inline std::uint32_t padExchange(std::uint32_t& field, std::uint32_t value) {
    return __atomic_exchange_n(&field, value, __ATOMIC_ACQ_REL);
}

// Every message with content is a plain record whose first field is its
// total size in bytes, followed by its fields at their natural alignment.
// Records derive from this base and add their fields.
struct SimpleMsgBase {
    std::uint32_t size = 0;

    // Copies a message out of `source` (`total` bytes of payload) into
    // `record`, whose size field already holds the size expected. Raises
    // "SimpleMsgBase::load failed -- small buffer" when the message claims
    // more bytes than there are, and "... -- invalid size" when it is not
    // of the expected size.
    static void load(SimpleMsgBase& record, const void* source, std::uint32_t total);
};

} // namespace RPC
} // namespace Zelvo
