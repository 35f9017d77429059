// The buffer procedures, served in the worker: a buffer is plain memory of
// this process.

#include "RPC/GlueInternal.h"

#include <cstdlib>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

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

} // namespace Glue
} // namespace Zelvo
