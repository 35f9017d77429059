// The handle procedures and the handle suite. Handles live in the host; a
// locked handle is a copy in the worker, fetched when it is first locked and
// sent back when its last lock ends. The worker's pseudo handles are served
// here without a message.

#include "RPC/GlueInternal.h"

#include <list>
#include <vector>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

namespace {

// The handles locked now.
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
        RPC::raiseHostFailure(RPC::HostFailure::DataStreamTooLarge);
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
    ZELVO_GLUE_EXCHANGE_OUT(void, Outgoing(S2M_UnlockPIHandle, msg).withStream(lh->copy.data(), lh->size), M2S_Void);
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

} // namespace Glue
} // namespace Zelvo
