// The string suite: only Release is set, forwarded.

#include "RPC/GlueInternal.h"

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

PI::ASErr glueRelease(PI::ASZString text) {
    rpcLog("> glueRelease string:%p\n", static_cast<void*>(text));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(text);
    const Value32Msg reply =
        ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_ASZStringSuite_Release, msg, M2S_ASZStringSuite_ReleaseReply);
    return static_cast<PI::ASErr>(reply.value);
}

PI::ASZStringSuite stringSuite = {{}, glueRelease};

} // namespace

PI::ASZStringSuite* glueStringSuite() {
    return &stringSuite;
}

} // namespace Glue
} // namespace Zelvo
