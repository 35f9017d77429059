// The action control suite: play, get, string id to type id and suspend
// history are forwarded; the others end the process.

#include "RPC/GlueInternal.h"

#include <cstring>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace ActionControl {
namespace {

using PI::SPErr;
using namespace PI;

SPErr gluePlay(PIActionDescriptor* result, DescriptorEventID event, PIActionDescriptor descriptor,
               PIDialogPlayOptions options) {
    rpcLog("> gluePlay event:%s descriptor:%p options:%u\n", fourCCToQuoted(event).c_str(),
           static_cast<void*>(descriptor), options);
    PlayMsg msg = makeRecord<PlayMsg>();
    msg.descriptor = addr(descriptor);
    msg.event = event;
    msg.options = options;
    const ObjectReplyMsg reply =
        ZELVO_GLUE_EXCHANGE(ObjectReplyMsg, S2M_ActionControlProcs_Play, msg, M2S_ActionControlProcs_PlayReply);
    if (result)
        *result = glueAddressToPointer<PIActionDescriptor>(reply.object);
    return reply.error;
}

SPErr glueGet(PIActionDescriptor* result, PIActionReference reference) {
    rpcLog("> glueGet reference:%p\n", static_cast<void*>(reference));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(reference);
    const ObjectReplyMsg reply =
        ZELVO_GLUE_EXCHANGE(ObjectReplyMsg, S2M_ActionControlProcs_Get, msg, M2S_ActionControlProcs_GetReply);
    if (result)
        *result = glueAddressToPointer<PIActionDescriptor>(reply.object);
    return reply.error;
}

SPErr glueStringIDToTypeID(const char* stringID, DescriptorTypeID* typeID) {
    // A null id goes as the empty text: its terminating zero alone.
    const char* text = stringID ? stringID : "";
    rpcLog("> glueStringIDToTypeID id:%s\n", text);
    const std::size_t length = std::strlen(text) + 1;
    Value32Msg msg = makeRecord<Value32Msg>();
    msg.value = static_cast<std::uint32_t>(length);
    ZELVO_GLUE_EXCHANGE(void, S2M_ActionControlProcs_StringIDToTypeID, msg, M2S_Void);
    const TypeIDReplyMsg reply =
        ZELVO_GLUE_EXCHANGE_OUT(TypeIDReplyMsg, Outgoing::stream(text, static_cast<std::int64_t>(length)),
                                M2S_ActionControlProcs_StringIDToTypeIDReply);
    if (typeID)
        *typeID = reply.typeID;
    return reply.error;
}

SPErr glueSuspendHistory(PIActionReference document, SuspendHistoryCallback procedure, void* data,
                         ASZString operationName) {
    rpcLog("> glueSuspendHistory reference:%p name:%p\n", static_cast<void*>(document),
           static_cast<void*>(operationName));
    SuspendHistoryMsg msg = makeRecord<SuspendHistoryMsg>();
    msg.reference = addr(document);
    msg.operationName = addr(operationName);
    RpcSlaveBroker::send_msg(S2M_ActionControlProcs_SuspendHistory, msg);
    rpcLog("glueSuspendHistory: step (1) message: %d\n", static_cast<int>(message_code()));
    if (message_code() == M2S_ActionControlProcs_SuspendHistoryCallback) {
        // The host runs the operation now: it is ours.
        Value32Msg result = makeRecord<Value32Msg>();
        result.value = static_cast<std::uint32_t>(procedure ? procedure(data) : 0);
        RpcSlaveBroker::send_msg(S2M_ActionControlProcs_SuspendHistoryCallbackReturn, result);
        rpcLog("glueSuspendHistory: step (2) message: %d\n", static_cast<int>(message_code()));
    }
    ZELVO_GLUE_EXPECT(M2S_ActionControlProcs_SuspendHistoryReply);
    return loadReply<ErrorMsg>().error;
}

ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(glueTypeIDToStringID, DescriptorTypeID, char*, std::uint32_t)
ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(glueAddNotify, SPPluginRef, DescriptorEventID, PIEventNotifierProc, void*)
ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(glueRemoveNotify, SPPluginRef, DescriptorEventID)
ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(glueMakeStringAlias, const char*, const char*)

PSActionControlProcs suite = {
    gluePlay,           glueGet,          glueStringIDToTypeID, glueTypeIDToStringID, glueAddNotify,
    glueRemoveNotify,   glueSuspendHistory, glueMakeStringAlias,
    {glueUnsupported, glueUnsupported, glueUnsupported, glueUnsupported, glueUnsupported, glueUnsupported,
     glueUnsupported},
};

} // namespace
} // namespace ActionControl

PI::PSActionControlProcs* glueActionControlSuite() {
    return &ActionControl::suite;
}

} // namespace Glue
} // namespace Zelvo
