// The UI hooks suite: only GetPluginName is set, forwarded.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

PI::SPErr glueGetPluginName(PI::SPPluginRef plugin, PI::ASZString* name) {
    rpcLog("> glueGetPluginName plugin:%p\n", static_cast<void*>(plugin));
    if (name)
        *name = nullptr;
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(plugin);
    const PluginNameReplyMsg reply = ZELVO_GLUE_EXCHANGE(PluginNameReplyMsg, S2M_UIHooksSuite_GetPluginName, msg,
                                                         M2S_UIHooksSuite_GetPluginNameReply);
    if (name)
        *name = glueAddressToPointer<PI::ASZString>(reply.name);
    rpcLog(" *** gluePluginName: result: %d, pluginName:%p\n", reply.result, ptr(reply.name));
    return reply.result;
}

PI::PSUIHooksSuite1 uiHooksSuite = {{}, glueGetPluginName};

} // namespace

PI::PSUIHooksSuite1* glueUIHooksSuite() {
    return &uiHooksSuite;
}

} // namespace Glue
} // namespace Zelvo
