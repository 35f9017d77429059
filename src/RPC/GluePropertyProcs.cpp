// The property procedures: get and set a host property, forwarded.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

PI::OSErr glueGetProperty(PI::PIType signature, PI::PIType key, std::int32_t index, std::intptr_t* simpleProperty,
                          PI::Handle* complexProperty) {
    rpcLog("> glueGetProperty signature:%s key:%s index:%d\n", fourCCToQuoted(signature).c_str(),
           fourCCToQuoted(key).c_str(), index);
    PropertyMsg msg = makeRecord<PropertyMsg>();
    msg.signature = signature;
    msg.key = key;
    msg.index = index;
    const PropertyMsg reply = ZELVO_GLUE_EXCHANGE(PropertyMsg, S2M_GetProperty, msg, M2S_PropertyReply);
    if (simpleProperty)
        *simpleProperty = static_cast<std::intptr_t>(reply.simpleValue);
    if (complexProperty)
        *complexProperty = glueAddressToPointer<PI::Handle>(reply.complexValue);
    return reply.error;
}

PI::OSErr glueSetProperty(PI::PIType signature, PI::PIType key, std::int32_t index, std::intptr_t simpleProperty,
                          PI::Handle complexProperty) {
    rpcLog("> glueSetProperty signature:%s key:%s index:%d\n", fourCCToQuoted(signature).c_str(),
           fourCCToQuoted(key).c_str(), index);
    PropertyMsg msg = makeRecord<PropertyMsg>();
    msg.signature = signature;
    msg.key = key;
    msg.index = index;
    msg.simpleValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(simpleProperty)));
    msg.complexValue = addr(complexProperty);
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_SetProperty, msg, M2S_Int32);
    return low16(static_cast<std::int32_t>(reply.value));
}

namespace {

PI::PropertyProcs propertyProcs = {
    PI::PropertyProcs::Version,
    PI::PropertyProcs::Count,
    glueGetProperty,
    glueSetProperty,
};

} // namespace

PI::PropertyProcs* gluePropertyProcs() {
    return &propertyProcs;
}

} // namespace Glue
} // namespace Zelvo
