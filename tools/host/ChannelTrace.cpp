#include "host/ChannelTrace.h"

#include "RPC/GlueRecords.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

using namespace RPC;

std::string messageName(std::uint32_t id) {
    switch (id) {
#define ZELVO_NAME(x) \
    case x:           \
        return #x;
        ZELVO_NAME(M2S_Init)
        ZELVO_NAME(M2S_Stop)
        ZELVO_NAME(M2S_About)
        ZELVO_NAME(M2S_Parameters)
        ZELVO_NAME(M2S_Prepare)
        ZELVO_NAME(M2S_Start)
        ZELVO_NAME(M2S_Continue)
        ZELVO_NAME(M2S_Finish)
        ZELVO_NAME(M2S_Void)
        ZELVO_NAME(M2S_Boolean)
        ZELVO_NAME(M2S_Int32)
        ZELVO_NAME(M2S_Handle)
        ZELVO_NAME(M2S_DataStream)
        ZELVO_NAME(M2S_ClearToSend)
        ZELVO_NAME(M2S_ColorServicesReply)
        ZELVO_NAME(M2S_PropertyReply)
        ZELVO_NAME(M2S_Automation)
        ZELVO_NAME(M2S_AcquireOrReleaseSuiteReply)
        ZELVO_NAME(M2S_UIHooksSuite_GetPluginNameReply)
        ZELVO_NAME(M2S_ASZStringSuite_ReleaseReply)
        ZELVO_NAME(M2S_AlienCall)
        ZELVO_NAME(S2M_Inited)
        ZELVO_NAME(S2M_Return)
        ZELVO_NAME(S2M_Progress)
        ZELVO_NAME(S2M_TestAbort)
        ZELVO_NAME(S2M_NewPIHandle)
        ZELVO_NAME(S2M_DisposePIHandle)
        ZELVO_NAME(S2M_DisposeRegularPIHandle)
        ZELVO_NAME(S2M_GetPIHandleSize)
        ZELVO_NAME(S2M_SetPIHandleSize)
        ZELVO_NAME(S2M_LockPIHandle)
        ZELVO_NAME(S2M_NextDataBlock)
        ZELVO_NAME(S2M_UnlockPIHandle)
        ZELVO_NAME(S2M_DataBlock)
        ZELVO_NAME(S2M_ColorServices)
        ZELVO_NAME(S2M_CountPIResources)
        ZELVO_NAME(S2M_GetPIResource)
        ZELVO_NAME(S2M_DeletePIResource)
        ZELVO_NAME(S2M_AddPIResource)
        ZELVO_NAME(S2M_GetProperty)
        ZELVO_NAME(S2M_SetProperty)
        ZELVO_NAME(S2M_GetRectData)
        ZELVO_NAME(S2M_SetRectData)
        ZELVO_NAME(S2M_AutomationReturn)
        ZELVO_NAME(S2M_AcquireOrReleaseSuite)
        ZELVO_NAME(S2M_UIHooksSuite_GetPluginName)
        ZELVO_NAME(S2M_ASZStringSuite_Release)
        ZELVO_NAME(S2M_ReadParameters)
        ZELVO_NAME(S2M_WriteParameters)
#undef ZELVO_NAME
    default:
        return "#" + std::to_string(id);
    }
}

namespace {

template <class Record>
bool load(const std::vector<unsigned char>& bytes, Record& r) {
    if (bytes.size() != sizeof r)
        return false;
    std::memcpy(static_cast<void*>(&r), bytes.data(), sizeof r);
    return true;
}

std::string hex(std::uint64_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%llx", static_cast<unsigned long long>(v));
    return b;
}

std::string fourCC(std::uint32_t c) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char ch = static_cast<char>((c >> shift) & 0xFF);
        s += (ch >= 32 && ch < 127) ? ch : '?';
    }
    return s;
}

std::string details(const std::vector<unsigned char>& bytes, std::uint32_t id) {
    switch (id) {
    case M2S_Init: {
        std::int32_t index = 0;
        if (bytes.size() >= 8)
            std::memcpy(&index, bytes.data() + 4, 4);
        return " index=" + std::to_string(index);
    }
    case S2M_GetRectData:
    case S2M_SetRectData: {
        RectDataMsg m;
        if (!load(bytes, m))
            return "";
        static const char* const kinds[] = {"in", "out", "mask"};
        return std::string(" ") + (m.index < 3 ? kinds[m.index] : "?") + " [" + std::to_string(m.left) + "," +
               std::to_string(m.top) + "," + std::to_string(m.right) + "," + std::to_string(m.bottom) + "] planes " +
               std::to_string(m.firstPlane) + ":" + std::to_string(m.lastPlane);
    }
    case S2M_NewPIHandle: {
        Value32Msg m;
        return load(bytes, m) ? " size=" + std::to_string(static_cast<std::int32_t>(m.value)) : "";
    }
    case S2M_DisposePIHandle:
    case S2M_DisposeRegularPIHandle:
    case S2M_GetPIHandleSize:
    case S2M_LockPIHandle:
    case S2M_UnlockPIHandle:
    case M2S_Handle: {
        ObjectMsg m;
        return load(bytes, m) ? " h=" + hex(m.object) : "";
    }
    case S2M_SetPIHandleSize: {
        HandleSizeMsg m;
        return load(bytes, m) ? " h=" + hex(m.handle) + " size=" + std::to_string(m.newSize) : "";
    }
    case M2S_Int32:
    case M2S_Boolean: {
        Value32Msg m;
        return load(bytes, m) ? " value=" + std::to_string(static_cast<std::int32_t>(m.value)) : "";
    }
    case S2M_Progress: {
        ProgressMsg m;
        return load(bytes, m) ? " " + std::to_string(m.done) + "/" + std::to_string(m.total) : "";
    }
    case S2M_GetProperty: {
        PropertyMsg m;
        return load(bytes, m) ? " " + fourCC(m.key) : "";
    }
    case M2S_PropertyReply: {
        PropertyMsg m;
        return load(bytes, m) ? " h=" + hex(m.complexValue) + " error=" + std::to_string(m.error) : "";
    }
    case S2M_WriteParameters: {
        TextLengthMsg m;
        return load(bytes, m) ? " length=" + std::to_string(m.length) : "";
    }
    case S2M_Return: {
        if (bytes.size() == sizeof(FilterReturnMsg)) {
            FilterReturnMsg m;
            load(bytes, m);
            return " result=" + std::to_string(m.result) + " parameters=" + hex(m.changes.parameters) +
                   " descriptor=" + hex(m.changes.descriptor);
        }
        if (bytes.size() >= 24) {
            std::int16_t result = 0;
            std::memcpy(&result, bytes.data() + 16, 2);
            return " result=" + std::to_string(result);
        }
        return "";
    }
    default:
        return "";
    }
}

} // namespace

std::string traceLine(const TestHost::TestMaster& master, bool toWorker, std::uint32_t id) {
    std::string line = toWorker ? "-> " : "<- ";
    line += messageName(id) + " " + std::to_string(master.dataSize());
    if (id == M2S_DataStream || id == S2M_DataBlock)
        return line + " #" + std::to_string(master.blockNumber());
    return line + details(master.payload(), id);
}

} // namespace VexlorHost
} // namespace Zelvo
