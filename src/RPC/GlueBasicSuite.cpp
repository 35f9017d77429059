// The basic suite: hands out the worker's suites by name and version (and
// tells the master, which acquires the host's), and serves memory blocks.

#include "RPC/GlueInternal.h"

#include <cstdlib>
#include <cstring>

namespace Zelvo {
namespace Glue {

using namespace RPC;
using namespace Detail;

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
