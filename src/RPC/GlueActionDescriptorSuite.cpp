// The action descriptor suite: the members the filter code of the product
// may use are forwarded; the others end the process.

#include "RPC/GlueInternal.h"

#include <cstring>
#include <vector>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace ActionDescriptor {
namespace {

using PI::SPErr;
using namespace PI;

SPErr glueMake(PIActionDescriptor* descriptor) {
    rpcLog("> glueMake (descriptor)\n");
    const ObjectReplyMsg reply = ZELVO_GLUE_EXCHANGE_OUT(ObjectReplyMsg, Outgoing(S2M_ActionDescriptorProcs_Make),
                                                         M2S_ActionDescriptorProcs_MakeReply);
    if (descriptor)
        *descriptor = glueAddressToPointer<PIActionDescriptor>(reply.object);
    return reply.error;
}

SPErr glueFree(PIActionDescriptor descriptor) {
    rpcLog("> glueFree descriptor:%p\n", static_cast<void*>(descriptor));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(descriptor);
    const ErrorMsg reply =
        ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_Free, msg, M2S_ActionDescriptorProcs_FreeReply);
    return reply.error;
}

SPErr glueHasKey(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean* hasKey) {
    rpcLog("> glueHasKey descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    KeyMsg msg = makeRecord<KeyMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    const HasKeyReplyMsg reply = ZELVO_GLUE_EXCHANGE(HasKeyReplyMsg, S2M_ActionDescriptorProcs_HasKey, msg,
                                                     M2S_ActionDescriptorProcs_HasKeyReply);
    if (hasKey)
        *hasKey = reply.has;
    return reply.error;
}

SPErr gluePutInteger(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t value) {
    rpcLog("> gluePutInteger descriptor:%p key:%d value:%d\n", static_cast<void*>(descriptor), static_cast<int>(key),
           value);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    msg.value32 = static_cast<std::uint32_t>(value);
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_PutInteger, msg,
                                               M2S_ActionDescriptorProcs_PutIntegerReply);
    return reply.error;
}

SPErr gluePutFloat(PIActionDescriptor descriptor, DescriptorKeyID key, double value) {
    rpcLog("> gluePutFloat descriptor:%p key:%d value:%g\n", static_cast<void*>(descriptor), static_cast<int>(key),
           value);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    msg.real = value;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_PutDouble, msg,
                                               M2S_ActionDescriptorProcs_PutDoubleReply);
    return reply.error;
}

SPErr gluePutUnitFloat(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorUnitID unit, double value) {
    rpcLog("> gluePutUnitFloat descriptor:%p key:%d unit:%d value:%g\n", static_cast<void*>(descriptor),
           static_cast<int>(key), static_cast<int>(unit), value);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    msg.real = value;
    msg.word32 = unit;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_PutUnitDouble, msg,
                                               M2S_ActionDescriptorProcs_PutUnitDoubleReply);
    return reply.error;
}

SPErr gluePutString(PIActionDescriptor descriptor, DescriptorKeyID key, const char* text) {
    rpcLog("> gluePutString descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const std::size_t length = text ? std::strlen(text) : 0;
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.word32 = key;
    msg.word36 = static_cast<std::uint32_t>(length);
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE_OUT(
        ErrorMsg,
        Outgoing(S2M_ActionDescriptorProcs_PutString, msg).withStream(text, static_cast<std::int64_t>(length)),
        M2S_ActionDescriptorProcs_PutStringReply);
    return reply.error;
}

SPErr gluePutBoolean(PIActionDescriptor descriptor, DescriptorKeyID key, Boolean value) {
    rpcLog("> gluePutBoolean descriptor:%p key:%d value:%d\n", static_cast<void*>(descriptor), static_cast<int>(key),
           value);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    msg.value32 = value;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_PutBoolean, msg,
                                               M2S_ActionDescriptorProcs_PutBooleanReply);
    return reply.error;
}

SPErr gluePutEnumerated(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID type,
                        DescriptorEnumID value) {
    rpcLog("> gluePutEnumerated descriptor:%p key:%d type:%d value:%d\n", static_cast<void*>(descriptor),
           static_cast<int>(key), static_cast<int>(type), static_cast<int>(value));
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.word32 = key;
    msg.word36 = value;
    msg.word40 = type;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionDescriptorProcs_PutEnumerated, msg,
                                               M2S_ActionDescriptorProcs_PutEnumeratedReply);
    return reply.error;
}

KeyMsg keyRequest(PIActionDescriptor descriptor, DescriptorKeyID key) {
    KeyMsg msg = makeRecord<KeyMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    return msg;
}

SPErr glueGetInteger(PIActionDescriptor descriptor, DescriptorKeyID key, std::int32_t* value) {
    rpcLog("> glueGetInteger descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const ValueMsg reply = ZELVO_GLUE_EXCHANGE(ValueMsg, S2M_ActionDescriptorProcs_GetInteger,
                                               keyRequest(descriptor, key), M2S_ActionDescriptorProcs_GetIntegerReply);
    if (value)
        *value = static_cast<std::int32_t>(reply.value32);
    return reply.error;
}

SPErr glueGetFloat(PIActionDescriptor descriptor, DescriptorKeyID key, double* value) {
    rpcLog("> glueGetFloat descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const ValueMsg reply = ZELVO_GLUE_EXCHANGE(ValueMsg, S2M_ActionDescriptorProcs_GetDouble,
                                               keyRequest(descriptor, key), M2S_ActionDescriptorProcs_GetDoubleReply);
    if (value)
        *value = reply.real;
    return reply.error;
}

SPErr glueGetStringLength(PIActionDescriptor descriptor, DescriptorKeyID key, std::uint32_t* length) {
    rpcLog("> glueGetStringLength descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const ValueMsg reply =
        ZELVO_GLUE_EXCHANGE(ValueMsg, S2M_ActionDescriptorProcs_GetStringLength, keyRequest(descriptor, key),
                            M2S_ActionDescriptorProcs_GetStringLengthReply);
    if (length)
        *length = reply.value32;
    return reply.error;
}

SPErr glueGetString(PIActionDescriptor descriptor, DescriptorKeyID key, char* text, std::uint32_t maxLength) {
    rpcLog("> glueGetString descriptor:%p key:%d maxLength:%u\n", static_cast<void*>(descriptor),
           static_cast<int>(key), maxLength);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(descriptor);
    msg.key = key;
    msg.value32 = maxLength;
    const StringReplyMsg reply = ZELVO_GLUE_EXCHANGE(StringReplyMsg, S2M_ActionDescriptorProcs_GetString, msg,
                                                     M2S_ActionDescriptorProcs_GetStringReply);

    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_GetString, nullptr, 0);
    if (reply.error != 0 || reply.length == 0)
        return reply.error;
    // The text arrives whole; the caller's buffer gets no more than it holds.
    if (reply.length > RpcMsgPad::MaxDataStreamSize)
        RPC::raiseHostFailure(RPC::HostFailure::DataStreamTooLarge);
    if (text && reply.length <= maxLength) {
        RpcSlaveBroker::receive_data_block(text, reply.length);
        return reply.error;
    }
    std::vector<char> whole(reply.length);
    RpcSlaveBroker::receive_data_block(whole.data(), reply.length);
    if (text && maxLength > 0) {
        std::memcpy(text, whole.data(), maxLength);
        text[maxLength - 1] = '\0';
        rpcLog("glueGetString : %u bytes cut to the buffer's %u\n", reply.length, maxLength);
    }
    return reply.error;
}

SPErr glueGetEnumerated(PIActionDescriptor descriptor, DescriptorKeyID key, DescriptorEnumTypeID* type,
                        DescriptorEnumID* value) {
    rpcLog("> glueGetEnumerated descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const ValueMsg reply =
        ZELVO_GLUE_EXCHANGE(ValueMsg, S2M_ActionDescriptorProcs_GetEnumerated, keyRequest(descriptor, key),
                            M2S_ActionDescriptorProcs_GetEnumeratedReply);
    if (value)
        *value = reply.value32;
    if (type)
        *type = reply.word36;
    return reply.error;
}

SPErr glueGetZString(PIActionDescriptor descriptor, DescriptorKeyID key, ASZString* text) {
    rpcLog("> glueGetZString descriptor:%p key:%d\n", static_cast<void*>(descriptor), static_cast<int>(key));
    const ObjectReplyMsg reply =
        ZELVO_GLUE_EXCHANGE(ObjectReplyMsg, S2M_ActionDescriptorProcs_GetZString, keyRequest(descriptor, key),
                            M2S_ActionDescriptorProcs_GetZStringReply);
    if (text)
        *text = glueAddressToPointer<ASZString>(reply.object);
    return reply.error;
}

ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetType, PIActionDescriptor, DescriptorKeyID, DescriptorTypeID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetKey, PIActionDescriptor, std::uint32_t, DescriptorKeyID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetCount, PIActionDescriptor, std::uint32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueIsEqual, PIActionDescriptor, PIActionDescriptor, Boolean*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueErase, PIActionDescriptor, DescriptorKeyID)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueClear, PIActionDescriptor)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutList, PIActionDescriptor, DescriptorKeyID, PIActionList)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutObject, PIActionDescriptor, DescriptorKeyID, DescriptorClassID,
                                 PIActionDescriptor)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutGlobalObject, PIActionDescriptor, DescriptorKeyID, DescriptorClassID,
                                 PIActionDescriptor)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutReference, PIActionDescriptor, DescriptorKeyID, PIActionReference)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutClass, PIActionDescriptor, DescriptorKeyID, DescriptorClassID)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutGlobalClass, PIActionDescriptor, DescriptorKeyID, DescriptorClassID)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutAlias, PIActionDescriptor, DescriptorKeyID, Handle)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetUnitFloat, PIActionDescriptor, DescriptorKeyID, DescriptorUnitID*, double*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetBoolean, PIActionDescriptor, DescriptorKeyID, Boolean*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetList, PIActionDescriptor, DescriptorKeyID, PIActionList*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetObject, PIActionDescriptor, DescriptorKeyID, DescriptorClassID*,
                                 PIActionDescriptor*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetGlobalObject, PIActionDescriptor, DescriptorKeyID, DescriptorClassID*,
                                 PIActionDescriptor*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetReference, PIActionDescriptor, DescriptorKeyID, PIActionReference*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetClass, PIActionDescriptor, DescriptorKeyID, DescriptorClassID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetGlobalClass, PIActionDescriptor, DescriptorKeyID, DescriptorClassID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetAlias, PIActionDescriptor, DescriptorKeyID, Handle*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueHasKeys, PIActionDescriptor, DescriptorKeyID*, Boolean*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutIntegers, PIActionDescriptor, DescriptorKeyID, std::uint32_t, std::int32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetIntegers, PIActionDescriptor, DescriptorKeyID, std::uint32_t, std::int32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueAsHandle, PIActionDescriptor, PIDescriptorHandle*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueHandleToDescriptor, PIDescriptorHandle, PIActionDescriptor*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutZString, PIActionDescriptor, DescriptorKeyID, ASZString)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutData, PIActionDescriptor, DescriptorKeyID, std::int32_t, void*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetDataLength, PIActionDescriptor, DescriptorKeyID, std::int32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetData, PIActionDescriptor, DescriptorKeyID, void*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutInteger64, PIActionDescriptor, DescriptorKeyID, std::int64_t)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetInteger64, PIActionDescriptor, DescriptorKeyID, std::int64_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueMakeWithClass, DescriptorClassID, PIActionDescriptor*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetDescriptorClass, PIActionDescriptor, DescriptorClassID*)

PSActionDescriptorProcs suite = {
    glueMake,         glueFree,          glueGetType,        glueGetKey,          glueHasKey,
    glueGetCount,     glueIsEqual,       glueErase,          glueClear,           gluePutInteger,
    gluePutFloat,     gluePutUnitFloat,  gluePutString,      gluePutBoolean,      gluePutList,
    gluePutObject,    gluePutGlobalObject, gluePutEnumerated, gluePutReference,   gluePutClass,
    gluePutGlobalClass, gluePutAlias,    glueGetInteger,     glueGetFloat,        glueGetUnitFloat,
    glueGetStringLength, glueGetString,  glueGetBoolean,     glueGetList,         glueGetObject,
    glueGetGlobalObject, glueGetEnumerated, glueGetReference, glueGetClass,       glueGetGlobalClass,
    glueGetAlias,     glueHasKeys,       gluePutIntegers,    glueGetIntegers,     glueAsHandle,
    glueHandleToDescriptor, gluePutZString, glueGetZString,  gluePutData,         glueGetDataLength,
    glueGetData,      gluePutInteger64,  glueGetInteger64,   glueMakeWithClass,   glueGetDescriptorClass,
    {glueUnsupported, glueUnsupported, glueUnsupported},
};

} // namespace
} // namespace ActionDescriptor

PI::PSActionDescriptorProcs* glueActionDescriptorSuite() {
    return &ActionDescriptor::suite;
}

} // namespace Glue
} // namespace Zelvo
