// The resource procedures, forwarded.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

std::int16_t glueCountPIResources(PI::ResType type) {
    rpcLog("> glueCountPIResources type:%s\n", fourCCToQuoted(type).c_str());
    Value32Msg msg = makeRecord<Value32Msg>();
    msg.value = type;
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_CountPIResources, msg, M2S_Int32);
    return low16(static_cast<std::int32_t>(reply.value));
}

PI::Handle glueGetPIResource(PI::ResType type, std::int16_t index) {
    rpcLog("> glueGetPIResource type:%s index:%d\n", fourCCToQuoted(type).c_str(), index);
    ResourceMsg msg = makeRecord<ResourceMsg>();
    msg.type = type;
    msg.index = index;
    const ObjectMsg reply = ZELVO_GLUE_EXCHANGE(ObjectMsg, S2M_GetPIResource, msg, M2S_Handle);
    return glueAddressToPointer<PI::Handle>(reply.object);
}

void glueDeletePIResource(PI::ResType type, std::int16_t index) {
    rpcLog("> glueDeletePIResource type:%s index:%d\n", fourCCToQuoted(type).c_str(), index);
    ResourceMsg msg = makeRecord<ResourceMsg>();
    msg.type = type;
    msg.index = index;
    ZELVO_GLUE_EXCHANGE(void, S2M_DeletePIResource, msg, M2S_Void);
}

PI::OSErr glueAddPIResource(PI::ResType type, PI::Handle data) {
    rpcLog("> glueAddPIResource type:%s data:%p\n", fourCCToQuoted(type).c_str(), static_cast<void*>(data));
    AddResourceMsg msg = makeRecord<AddResourceMsg>();
    msg.data = addr(data);
    msg.type = type;
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_AddPIResource, msg, M2S_Int32);
    return low16(static_cast<std::int32_t>(reply.value));
}

PI::ResourceProcs resourceProcs = {
    PI::ResourceProcs::Version, PI::ResourceProcs::Count, glueCountPIResources,
    glueGetPIResource,          glueDeletePIResource,     glueAddPIResource,
};

} // namespace

PI::ResourceProcs* glueResourceProcs() {
    return &resourceProcs;
}

} // namespace Glue
} // namespace Zelvo
