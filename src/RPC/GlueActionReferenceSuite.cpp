// The action reference suite: make, free and three put members are
// forwarded; the others end the process.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace ActionReference {
namespace {

using PI::SPErr;
using namespace PI;

SPErr glueMake(PIActionReference* reference) {
    rpcLog("> glueMake (reference)\n");
    const ObjectReplyMsg reply = ZELVO_GLUE_EXCHANGE_OUT(ObjectReplyMsg, Outgoing(S2M_ActionReferenceProcs_Make),
                                                         M2S_ActionReferenceProcs_MakeReply);
    if (reference)
        *reference = glueAddressToPointer<PIActionReference>(reply.object);
    return reply.error;
}

SPErr glueFree(PIActionReference reference) {
    rpcLog("> glueFree reference:%p\n", static_cast<void*>(reference));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(reference);
    const ErrorMsg reply =
        ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionReferenceProcs_Free, msg, M2S_ActionReferenceProcs_FreeReply);
    return reply.error;
}

SPErr gluePutIndex(PIActionReference reference, DescriptorClassID type, std::uint32_t index) {
    rpcLog("> gluePutIndex reference:%p class:%d index:%u\n", static_cast<void*>(reference), static_cast<int>(type),
           index);
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(reference);
    msg.key = type;
    msg.value32 = index;
    const ErrorMsg reply =
        ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionReferenceProcs_PutIndex, msg, M2S_ActionReferenceProcs_PutIndexReply);
    return reply.error;
}

SPErr gluePutProperty(PIActionReference reference, DescriptorClassID type, DescriptorKeyID key) {
    rpcLog("> gluePutProperty reference:%p class:%d key:%d\n", static_cast<void*>(reference), static_cast<int>(type),
           static_cast<int>(key));
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(reference);
    msg.key = type;
    msg.value32 = key;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionReferenceProcs_PutProperty, msg,
                                               M2S_ActionReferenceProcs_PutPropertyReply);
    return reply.error;
}

SPErr gluePutEnumerated(PIActionReference reference, DescriptorClassID type, DescriptorEnumTypeID enumType,
                        DescriptorEnumID value) {
    rpcLog("> gluePutEnumerated reference:%p class:%d type:%d value:%d\n", static_cast<void*>(reference),
           static_cast<int>(type), static_cast<int>(enumType), static_cast<int>(value));
    ValueMsg msg = makeRecord<ValueMsg>();
    msg.object = addr(reference);
    msg.key = type;
    msg.value32 = value;
    msg.word36 = enumType;
    const ErrorMsg reply = ZELVO_GLUE_EXCHANGE(ErrorMsg, S2M_ActionReferenceProcs_PutEnumerated, msg,
                                               M2S_ActionReferenceProcs_PutEnumeratedReply);
    return reply.error;
}

ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetForm, PIActionReference, DescriptorFormID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetDesiredClass, PIActionReference, DescriptorClassID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutName, PIActionReference, DescriptorClassID, const char*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutIdentifier, PIActionReference, DescriptorClassID, std::uint32_t)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutOffset, PIActionReference, DescriptorClassID, std::int32_t)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutClass, PIActionReference, DescriptorClassID)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetNameLength, PIActionReference, std::uint32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetName, PIActionReference, char*, std::uint32_t)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetIndex, PIActionReference, std::uint32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetIdentifier, PIActionReference, std::uint32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetOffset, PIActionReference, std::int32_t*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetEnumerated, PIActionReference, DescriptorEnumTypeID*, DescriptorEnumID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetProperty, PIActionReference, DescriptorKeyID*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetContainer, PIActionReference, PIActionReference*)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(gluePutNameZString, PIActionReference, DescriptorClassID, ASZString)
ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(glueGetNameZString, PIActionReference, ASZString*)

PSActionReferenceProcs suite = {
    glueMake,          glueFree,         glueGetForm,     glueGetDesiredClass, gluePutName,
    gluePutIndex,      gluePutIdentifier, gluePutOffset,  gluePutEnumerated,   gluePutProperty,
    gluePutClass,      glueGetNameLength, glueGetName,    glueGetIndex,        glueGetIdentifier,
    glueGetOffset,     glueGetEnumerated, glueGetProperty, glueGetContainer,   gluePutNameZString,
    glueGetNameZString,
};

} // namespace
} // namespace ActionReference

PI::PSActionReferenceProcs* glueActionReferenceSuite() {
    return &ActionReference::suite;
}

} // namespace Glue
} // namespace Zelvo
