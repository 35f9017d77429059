// The host callbacks of the worker-side filter record and of the suites the
// basic suite hands out: forwarded over the channel one request and one
// answer at a time, served here (buffers, memory blocks, the worker's pseudo
// handles), or not implemented.
//
// Forwarding, for every member: log the call, fill the request record, send
// it and wait for the master's answer, check that the answer carries the one
// id the member expects (any other ends the process), load the answer's
// record and return what it says. Host objects travel as 64-bit values and
// come back unchanged.

#include "RPC/GlueInternal.h"

#include <cstdlib>
#include <cstring>
#include <list>
#include <vector>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

template <class Pointer>
std::uint64_t addr(Pointer p) {
    return gluePointerToAddress(p);
}

void* ptr(std::uint64_t value) {
    return glueAddressToPointer<void*>(value);
}

// Members that end the run: alert, then the exception for the worker loop.
[[noreturn]] void throwNotImplemented(const char* name) {
    rpcAlert("Not implemented: %s", name);
    throw not_implemented(name);
}

// Members that end the process, with the log line of their family.
[[noreturn]] void endNotImplementedSuite(const char* name, int line) {
    rpcLog("%s,%d: %s - NOT IMPLEMENTED!!!\n", Unit, line, name);
    rpcAssertFailed(Unit, line, name, "false");
}

[[noreturn]] void endNotImplementedControl(const char* name, int line) {
    rpcLog("> %s, %d -- NOT IMPLEMENTED!! \n", name, line);
    rpcAssertFailed(Unit, line, name, "false");
}

bool isPseudoHandle(std::uint64_t value) {
    return value == SPD_TextHandle || value == SPD_WrittenList || value == SPD_ReadedList;
}

// ---- locked handles ---------------------------------------------------------

struct LockedHandle {
    std::uint64_t handle = 0;
    std::vector<char> copy;  // at least one byte, so that its address is never null
    std::uint32_t size = 0;
    std::int32_t lockCount = 0;
};

std::list<LockedHandle> lockedList;  // newest first

LockedHandle* findLocked(std::uint64_t handle) {
    for (LockedHandle& entry : lockedList) {
        if (entry.handle == handle)
            return &entry;
    }
    return nullptr;
}

} // namespace

namespace Detail {

void resetSuitesState() {
    lockedList.clear();
}

} // namespace Detail

std::vector<LockedHandleInfo> lockedHandles() {
    std::vector<LockedHandleInfo> out;
    for (const LockedHandle& entry : lockedList)
        out.push_back(LockedHandleInfo{entry.handle, entry.lockCount, entry.size});
    return out;
}

// ---- procedures of the record -----------------------------------------------

PI::Boolean glueTestAbort() {
    rpcLog("> glueTestAbort\n");
    RpcSlaveBroker::send_message(S2M_TestAbort, nullptr, 0);
    ZELVO_GLUE_EXPECT(M2S_Boolean);
    const Value32Msg reply = loadReply<Value32Msg>();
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
    RpcSlaveBroker::send_msg(S2M_ColorServices, msg, info->selector == PI::ColorServicesChooseColor);
    ZELVO_GLUE_EXPECT(M2S_ColorServicesReply);
    const ColorServicesMsg reply = loadReply<ColorServicesMsg>();
    info->resultSpace = reply.resultSpace;
    std::memcpy(info->colorComponents, reply.colorComponents, sizeof info->colorComponents);
    info->resultGamutValid = reply.resultGamutValid;
    info->resultInGamut = reply.resultInGamut;
    return reply.result;
}

// ---- buffer procedures --------------------------------------------------------

namespace {

PI::OSErr glueAllocateBuffer(std::int32_t size, PI::BufferID* buffer) {
    if (size < 0)
        return PI::BufferMemoryError;
    void* memory = std::malloc(static_cast<std::size_t>(size));
    if (!memory)
        return PI::BufferMemoryError;
    if (buffer)
        *buffer = static_cast<PI::BufferID>(memory);
    return PI::NoError;
}

PI::OSErr glueAllocateBuffer64(std::int64_t size, PI::BufferID* buffer) {
    if (size < 0)
        return PI::BufferMemoryError;
    void* memory = std::malloc(static_cast<std::size_t>(size));
    if (!memory)
        return PI::BufferMemoryError;
    if (buffer)
        *buffer = static_cast<PI::BufferID>(memory);
    return PI::NoError;
}

PI::Ptr glueLockBuffer(PI::BufferID buffer, PI::Boolean) {
    return reinterpret_cast<PI::Ptr>(buffer);
}

void glueUnlockBuffer(PI::BufferID) {}

void glueFreeBuffer(PI::BufferID buffer) {
    std::free(buffer);
}

constexpr std::int32_t BufferSpace = 268435456;

std::int32_t glueBufferSpace() {
    return BufferSpace;
}

std::int64_t glueBufferSpace64() {
    return BufferSpace;
}

void glueReserveSpaceProc(std::int32_t) {
    throwNotImplemented("glueReserveSpaceProc");
}

PI::BufferProcs bufferProcs = {
    PI::BufferProcs::Version, PI::BufferProcs::Count, glueAllocateBuffer, glueLockBuffer, glueUnlockBuffer,
    glueFreeBuffer,           glueBufferSpace,        glueReserveSpaceProc, glueAllocateBuffer64, glueBufferSpace64,
};

} // namespace

PI::BufferProcs* glueBufferProcs() {
    return &bufferProcs;
}

// ---- resource procedures ------------------------------------------------------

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

// ---- handle procedures --------------------------------------------------------

PI::Handle glueNewPIHandle(std::int32_t size) {
    Value32Msg msg = makeRecord<Value32Msg>();
    msg.value = static_cast<std::uint32_t>(size);
    const ObjectMsg reply = ZELVO_GLUE_EXCHANGE(ObjectMsg, S2M_NewPIHandle, msg, M2S_Handle);
    const PI::Handle handle = glueAddressToPointer<PI::Handle>(reply.object);
    rpcLog("glueNewPIHandle( %d ) -> %p\n", size, static_cast<void*>(handle));
    return handle;
}

void glueDisposePIHandle(PI::Handle handle) {
    if (isPseudoHandle(addr(handle))) {
        rpcLog("glueDisposePIHandle : skip %p\n", static_cast<void*>(handle));
        return;
    }
    rpcLog("> glueDisposePIHandle h:%p\n", static_cast<void*>(handle));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(handle);
    ZELVO_GLUE_EXCHANGE(void, S2M_DisposePIHandle, msg, M2S_Void);
}

void glueDisposeRegularPIHandle(PI::Handle handle) {
    rpcLog("> glueDisposeRegularPIHandle h:%p\n", static_cast<void*>(handle));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(handle);
    ZELVO_GLUE_EXCHANGE(void, S2M_DisposeRegularPIHandle, msg, M2S_Void);
}

std::int32_t glueGetPIHandleSize(PI::Handle handle) {
    if (addr(handle) == SPD_TextHandle) {
        const std::string* cur_text = curText().get();
        ZELVO_RPC_ASSERT(Unit, cur_text);
        return static_cast<std::int32_t>(cur_text->size());
    }
    rpcLog("> glueGetPIHandleSize h:%p\n", static_cast<void*>(handle));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(handle);
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_GetPIHandleSize, msg, M2S_Int32);
    return static_cast<std::int32_t>(reply.value);
}

PI::OSErr glueSetPIHandleSize(PI::Handle handle, std::int32_t newSize) {
    if (addr(handle) == SPD_TextHandle) {
        std::string* cur_text = curText().get();
        ZELVO_RPC_ASSERT(Unit, cur_text);
        if (newSize < 0)
            return PI::ParameterError;
        cur_text->resize(static_cast<std::size_t>(newSize), '\0');
        return PI::NoError;
    }
    rpcLog("> glueSetPIHandleSize h:%p size:%d\n", static_cast<void*>(handle), newSize);
    HandleSizeMsg msg = makeRecord<HandleSizeMsg>();
    msg.handle = addr(handle);
    msg.newSize = newSize;
    const Value32Msg reply = ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_SetPIHandleSize, msg, M2S_Int32);
    return low16(static_cast<std::int32_t>(reply.value));
}

PI::Ptr glueLockPIHandle(PI::Handle handle, PI::Boolean) {
    const std::uint64_t value = addr(handle);
    rpcLog("> glueLockPIHandle h:%p\n", static_cast<void*>(handle));
    if (value == SPD_TextHandle) {
        std::string* cur_text = curText().get();
        ZELVO_RPC_ASSERT(Unit, cur_text);
        return &(*cur_text)[0];
    }
    if (LockedHandle* lh = findLocked(value)) {
        ++lh->lockCount;
        return lh->copy.data();
    }

    const std::int32_t size = glueGetPIHandleSize(handle);
    const std::uint32_t bytes = size > 0 ? static_cast<std::uint32_t>(size) : 0u;
    // The host's size decides an allocation here: no more than one data
    // stream can bring.
    if (bytes > RpcMsgPad::MaxDataStreamSize)
        throw std::runtime_error("RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize");
    lockedList.push_front(LockedHandle());
    LockedHandle& lh = lockedList.front();
    lh.handle = value;
    lh.size = bytes;
    lh.copy.assign(bytes > 0 ? bytes : 1u, 0);
    rpcLog("addToLockedList( %p, %d ) -> %p\n", static_cast<void*>(handle), size, static_cast<void*>(lh.copy.data()));

    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = value;
    RpcSlaveBroker::send_msg(S2M_LockPIHandle, msg);
    // A handle without bytes gets no data stream (the channel carries none of
    // 0 bytes); the master's answer is not looked at then.
    if (bytes > 0) {
        const bool ok = RpcSlaveBroker::receive_data_block(lh.copy.data(), bytes);
        ZELVO_RPC_ASSERT(Unit, ok);
    }
    rpcLog("glueLockPIHandle -- LoadHandleMemory done\n");
    lh.lockCount = 1;
    return lh.copy.data();
}

void glueUnlockPIHandle(PI::Handle handle) {
    const std::uint64_t value = addr(handle);
    rpcLog("> glueUnlockPIHandle h:%p\n", static_cast<void*>(handle));
    if (value == SPD_TextHandle)
        return;
    LockedHandle* lh = findLocked(value);
    ZELVO_RPC_ASSERT(Unit, lh);
    if (lh->lockCount-- > 1)
        return;

    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = value;
    RpcSlaveBroker::send_msg(S2M_UnlockPIHandle, msg);
    if (lh->size > 0)
        RpcSlaveBroker::send_data_block(lh->copy.data(), lh->size);
    ZELVO_GLUE_EXPECT(M2S_Void);
    rpcLog("glueUnlockPIHandle -- StoreHandleMemory done\n");
    rpcLog("dropFromLockedList( %p ) handle = %p size = %d\n", static_cast<void*>(lh->copy.data()),
           static_cast<void*>(handle), static_cast<int>(lh->size));
    ZELVO_RPC_ASSERT_TEXT(Unit, !lockedList.empty(), "lockedList");
    ZELVO_RPC_ASSERT(Unit, lh->lockCount == 0);
    for (auto it = lockedList.begin(); it != lockedList.end(); ++it) {
        if (&*it == lh) {
            lockedList.erase(it);
            break;
        }
    }
}

namespace {

void glueRecoverSpace(std::int32_t) {}

PI::HandleProcs handleProcs = {
    PI::HandleProcs::Version, PI::HandleProcs::Count,
    glueNewPIHandle,          glueDisposePIHandle,
    glueGetPIHandleSize,      glueSetPIHandleSize,
    glueLockPIHandle,         glueUnlockPIHandle,
    glueRecoverSpace,         glueDisposeRegularPIHandle,
};

void glueLockPiHandle2(PI::Handle handle, PI::Boolean lock, PI::Ptr* address, PI::Boolean* oldLock) {
    rpcLog("> glueLockPiHandle2 h:%p\n", static_cast<void*>(handle));
    if (oldLock)
        *oldLock = findLocked(addr(handle)) ? 1 : 0;
    if (!lock) {
        glueUnlockPIHandle(handle);
        return;
    }
    PI::Ptr p = glueLockPIHandle(handle, 0);
    if (address)
        *address = p;
}

void glueRecoverSpace2(std::int32_t) {
    rpcLog(" *** [PSHandleSuite2] %s - NOT IMPLEMENTED YET ***\n", "glueRecoverSpace2");
    rpcAssertFailed(Unit, __LINE__, "glueRecoverSpace2", "false");
}

PI::PSHandleSuite2 handleSuite = {
    glueNewPIHandle,     glueDisposePIHandle, glueDisposeRegularPIHandle, glueLockPiHandle2,
    glueGetPIHandleSize, glueSetPIHandleSize, glueRecoverSpace2,
};

} // namespace

PI::HandleProcs* glueHandleProcs() {
    return &handleProcs;
}

PI::PSHandleSuite2* glueHandleSuite() {
    return &handleSuite;
}

// ---- image services and channel ports (not implemented) -----------------------

namespace {

PI::OSErr glueInterpolate1D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect16*, PI::Fixed*, std::int16_t) {
    throwNotImplemented("glueInterpolate1D");
}
PI::OSErr glueInterpolate2D(PI::PSImagePlane*, PI::PSImagePlane*, PI::Rect16*, PI::Fixed*, std::int16_t) {
    throwNotImplemented("glueInterpolate2D");
}
PI::OSErr glueInterpolate1DMulti(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::Rect16*, PI::Fixed*,
                                 std::int16_t) {
    throwNotImplemented("glueInterpolate1DMulti");
}
PI::OSErr glueInterpolate2DMulti(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::Rect16*, PI::Fixed*,
                                 std::int16_t) {
    throwNotImplemented("glueInterpolate2DMulti");
}
PI::OSErr glueInterpolate1DMulti32(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::VRect*, std::int32_t*,
                                   std::int16_t) {
    throwNotImplemented("glueInterpolate1DMulti32");
}
PI::OSErr glueInterpolate2DMulti32(PI::PSImageMultiPlane*, PI::PSImageMultiPlane*, PI::VRect*, std::int32_t*,
                                   std::int16_t) {
    throwNotImplemented("glueInterpolate2DMulti32");
}

PI::ImageServicesProcs imageServicesProcs = {
    PI::ImageServicesProcs::Version, PI::ImageServicesProcs::Count, glueInterpolate1D,        glueInterpolate2D,
    glueInterpolate1DMulti,          glueInterpolate2DMulti,        glueInterpolate1DMulti32, glueInterpolate2DMulti32,
};

PI::OSErr glueReadPixels(PI::ChannelReadPort, const PI::PSScaling*, const PI::VRect*, const PI::PixelMemoryDesc*,
                         PI::VRect*) {
    throwNotImplemented("glueReadPixels");
}
PI::OSErr glueWriteBasePixels(PI::ChannelWritePort, const PI::VRect*, const PI::PixelMemoryDesc*) {
    throwNotImplemented("glueWriteBasePixels");
}
PI::OSErr glueReadPortForWritePort(PI::ChannelReadPort*, PI::ChannelWritePort) {
    throwNotImplemented("glueReadPortForWritePort");
}

PI::ChannelPortProcs channelPortProcs = {
    PI::ChannelPortProcs::Version, PI::ChannelPortProcs::Count, glueReadPixels, glueWriteBasePixels,
    glueReadPortForWritePort,
};

PI::PropertyProcs propertyProcs = {
    PI::PropertyProcs::Version,
    PI::PropertyProcs::Count,
    glueGetProperty,
    glueSetProperty,
};

} // namespace

PI::ImageServicesProcs* glueImageServicesProcs() {
    return &imageServicesProcs;
}

PI::ChannelPortProcs* glueChannelPortProcs() {
    return &channelPortProcs;
}

PI::PropertyProcs* gluePropertyProcs() {
    return &propertyProcs;
}

// ---- UI hooks and string suites -----------------------------------------------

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

PI::ASErr glueRelease(PI::ASZString text) {
    rpcLog("> glueRelease string:%p\n", static_cast<void*>(text));
    ObjectMsg msg = makeRecord<ObjectMsg>();
    msg.object = addr(text);
    const Value32Msg reply =
        ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_ASZStringSuite_Release, msg, M2S_ASZStringSuite_ReleaseReply);
    return static_cast<PI::ASErr>(reply.value);
}

PI::PSUIHooksSuite1 uiHooksSuite = {{}, glueGetPluginName};
PI::ASZStringSuite stringSuite = {{}, glueRelease};

PI::SPErr glueUnsupported() {
    return -1;
}

} // namespace

PI::PSUIHooksSuite1* glueUIHooksSuite() {
    return &uiHooksSuite;
}

PI::ASZStringSuite* glueStringSuite() {
    return &stringSuite;
}

// ---- action descriptor suite ----------------------------------------------------

namespace ActionDescriptor {
namespace {

using PI::SPErr;
using namespace PI;

#define ZELVO_GLUE_SUITE_NOT_IMPLEMENTED(name, ...)      \
    SPErr name(__VA_ARGS__) {                            \
        endNotImplementedSuite(#name, __LINE__);         \
    }

SPErr glueMake(PIActionDescriptor* descriptor) {
    rpcLog("> glueMake (descriptor)\n");
    RpcSlaveBroker::send_message(S2M_ActionDescriptorProcs_Make, nullptr, 0);
    ZELVO_GLUE_EXPECT(M2S_ActionDescriptorProcs_MakeReply);
    const ObjectReplyMsg reply = loadReply<ObjectReplyMsg>();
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
    RpcSlaveBroker::send_msg(S2M_ActionDescriptorProcs_PutString, msg);
    if (length != 0)
        RpcSlaveBroker::send_data_block(text, static_cast<std::int64_t>(length));
    const ErrorMsg reply = loadReply<ErrorMsg>();
    ZELVO_GLUE_EXPECT(M2S_ActionDescriptorProcs_PutStringReply);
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
        throw std::runtime_error("RpcSlaveBroker: data size > RpcMsgPad::MaxDataStreamSize");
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

// ---- action reference suite -----------------------------------------------------

namespace ActionReference {
namespace {

using PI::SPErr;
using namespace PI;

SPErr glueMake(PIActionReference* reference) {
    rpcLog("> glueMake (reference)\n");
    RpcSlaveBroker::send_message(S2M_ActionReferenceProcs_Make, nullptr, 0);
    ZELVO_GLUE_EXPECT(M2S_ActionReferenceProcs_MakeReply);
    const ObjectReplyMsg reply = loadReply<ObjectReplyMsg>();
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

#undef ZELVO_GLUE_SUITE_NOT_IMPLEMENTED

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

// ---- action control suite -------------------------------------------------------

namespace ActionControl {
namespace {

using PI::SPErr;
using namespace PI;

#define ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED(name, ...)    \
    SPErr name(__VA_ARGS__) {                            \
        endNotImplementedControl(#name, __LINE__);       \
    }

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
    rpcLog("> glueStringIDToTypeID id:%s\n", stringID);
    const std::size_t length = std::strlen(stringID) + 1;
    Value32Msg msg = makeRecord<Value32Msg>();
    msg.value = static_cast<std::uint32_t>(length);
    RpcSlaveBroker::send_msg(S2M_ActionControlProcs_StringIDToTypeID, msg);
    ZELVO_GLUE_EXPECT(M2S_Void);
    RpcSlaveBroker::send_data_block(stringID, static_cast<std::int64_t>(length));
    ZELVO_GLUE_EXPECT(M2S_ActionControlProcs_StringIDToTypeIDReply);
    const TypeIDReplyMsg reply = loadReply<TypeIDReplyMsg>();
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

#undef ZELVO_GLUE_CONTROL_NOT_IMPLEMENTED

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

// ---- basic suite ----------------------------------------------------------------

namespace {

struct SuiteEntry {
    const char* name;
    std::int32_t version;
    const void* (*table)();
};

const SuiteEntry suiteEntries[] = {
    {"df135115-c769-11d0-8079-00c04fd7ec47", 2, [] { return static_cast<const void*>(glueActionDescriptorSuite()); }},
    {"bc1e4d70-f953-11d0-8d9f-00c04fd5f7ee", 2, [] { return static_cast<const void*>(glueActionControlSuite()); }},
    {"df135117-c769-11d0-8079-00c04fd7ec47", 2, [] { return static_cast<const void*>(glueActionReferenceSuite()); }},
    {"Photoshop Handle Suite for Plug-ins", 2, [] { return static_cast<const void*>(glueHandleSuite()); }},
    {"Photoshop UIHooks Suite for Plug-ins", 1, [] { return static_cast<const void*>(glueUIHooksSuite()); }},
    {"AS ZString Suite", 1, [] { return static_cast<const void*>(glueStringSuite()); }},
};

PI::SPErr tellMasterOfSuite(bool acquire, const char* name, std::int32_t version) {
    SuiteMsg msg = makeRecord<SuiteMsg>();
    msg.acquire = acquire ? 1 : 0;
    if (name)
        std::memcpy(msg.name, name, strnlen(name, sizeof msg.name));
    msg.version = static_cast<std::uint32_t>(version);
    const Value32Msg reply =
        ZELVO_GLUE_EXCHANGE(Value32Msg, S2M_AcquireOrReleaseSuite, msg, M2S_AcquireOrReleaseSuiteReply);
    return static_cast<PI::SPErr>(reply.value);
}

PI::SPBoolean glueSPIsEqual(const char* token1, const char* token2) {
    return std::strcmp(token1, token2) == 0 ? 1 : 0;
}

PI::SPErr glueSPAllocateBlock(std::size_t size, void** block) {
    void* memory = std::malloc(size);
    if (block)
        *block = memory;
    return memory ? 0 : PI::BlockMemoryError;
}

PI::SPErr glueSPFreeBlock(void* block) {
    std::free(block);
    return 0;
}

PI::SPErr glueSPReallocateBlock(void* block, std::size_t newSize, void** newBlock) {
    void* memory = std::realloc(block, newSize);
    if (newBlock)
        *newBlock = memory;
    return memory ? 0 : PI::BlockMemoryError;
}

PI::SPErr glueSPUndefined() {
    throwNotImplemented("glueSPUndefined");
}

PI::SPBasicSuite basicSuite = {
    glueSPAcquireSuite,  glueSPReleaseSuite,    glueSPIsEqual,   glueSPAllocateBlock,
    glueSPFreeBlock,     glueSPReallocateBlock, glueSPUndefined,
};

} // namespace

PI::SPErr glueSPAcquireSuite(const char* name, std::int32_t version, const void** suite) {
    rpcLog("glueSPAcquireSuite. name:%s version:%ld\n", name ? name : "(null)", static_cast<long>(version));
    if (!name)
        return PI::SuiteNotFound;
    for (const SuiteEntry& entry : suiteEntries) {
        if (version == entry.version && std::strcmp(name, entry.name) == 0) {
            if (suite)
                *suite = entry.table();
            return tellMasterOfSuite(true, name, version);
        }
    }
    return PI::SuiteNotFound;
}

PI::SPErr glueSPReleaseSuite(const char* name, std::int32_t version) {
    rpcLog("glueSPAcquireRelease. name:%s version:%ld\n", name ? name : "(null)", static_cast<long>(version));
    return tellMasterOfSuite(false, name, version);
}

PI::SPBasicSuite* glueBasicSuite() {
    return &basicSuite;
}

} // namespace Glue
} // namespace Zelvo
