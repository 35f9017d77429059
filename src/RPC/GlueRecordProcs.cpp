// The callbacks stored in the filter record itself: abort test, progress,
// the host procedure, event processing and pixel display (not implemented)
// and the colour services.

#include "RPC/GlueInternal.h"

#include <cstring>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

PI::Boolean glueTestAbort() {
    rpcLog("> glueTestAbort\n");
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE_OUT(Value32Msg, Outgoing(S2M_TestAbort), M2S_Boolean);
    return reply.value != 0 ? 1 : 0;
}

void glueProgress(std::int32_t done, std::int32_t total) {
    rpcLog("> glueProgress done:%d total:%d\n", done, total);
    ProgressMsg msg = makeRecord<ProgressMsg>();
    msg.done = done;
    msg.total = total;
    ZELVO_GLUE_EXCHANGE(void, S2M_Progress, msg, M2S_Void);
}

void glueHostProc(std::int16_t, std::intptr_t*) {}

void glueProcessEvent(void*) {
    throwNotImplemented("glueProcessEvent");
}

PI::OSErr glueDisplayPixels(const PI::PSPixelMap*, const PI::VRect*, std::int32_t, std::int32_t, void*) {
    throwNotImplemented("glueDisplayPixels");
}

PI::OSErr glueColorServices(PI::ColorServicesInfo* info) {
    if (!info)
        return PI::ParameterError;
    ZELVO_RPC_ASSERT_TEXT(Unit, info->infoSize >= static_cast<int>(sizeof(PI::ColorServicesInfo)),
                          "info->infoSize >= (int)sizeof( ColorServicesInfo )");
    if (info->selector < PI::ColorServicesChooseColor || info->selector > PI::ColorServicesGetSpecialColor)
        return PI::ParameterError;
    rpcLog("> glueColorServices selector:%d\n", info->selector);

    ColorServicesMsg msg = makeRecord<ColorServicesMsg>();
    msg.selector = info->selector;
    msg.sourceSpace = info->sourceSpace;
    msg.resultSpace = info->resultSpace;
    std::memcpy(msg.colorComponents, info->colorComponents, sizeof msg.colorComponents);
    switch (info->selector) {
    case PI::ColorServicesChooseColor:
        if (info->selectorParameter.pickerPrompt)
            copyPascalString(msg.pickerPrompt, *info->selectorParameter.pickerPrompt);
        break;
    case PI::ColorServicesSamplePoint:
        if (info->selectorParameter.globalSamplePoint) {
            msg.sampleH = info->selectorParameter.globalSamplePoint->h;
            msg.sampleV = info->selectorParameter.globalSamplePoint->v;
        }
        break;
    case PI::ColorServicesGetSpecialColor:
        msg.specialColorID = info->selectorParameter.specialColorID;
        break;
    default:
        break;
    }
    // The host may show its colour picker: no time limit for that one.
    const ColorServicesMsg reply =
        ZELVO_GLUE_EXCHANGE_OUT(ColorServicesMsg,
                                Outgoing(S2M_ColorServices, msg).untimed(info->selector == PI::ColorServicesChooseColor),
                                M2S_ColorServicesReply);
    info->resultSpace = reply.resultSpace;
    std::memcpy(info->colorComponents, reply.colorComponents, sizeof info->colorComponents);
    info->resultGamutValid = reply.resultGamutValid;
    info->resultInGamut = reply.resultInGamut;
    return reply.result;
}

} // namespace Glue
} // namespace Zelvo
