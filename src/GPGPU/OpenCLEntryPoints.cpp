#include "GPGPU/OpenCLEntryPoints.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include <dlfcn.h>

namespace Zelvo {
namespace GPGPU {

OpenCLEntryPoints OpenCL;

namespace {

void* g_library = nullptr;
std::atomic<int> g_openCount{0};
std::atomic<int> g_exitHandlers{0};

std::mutex g_nameMutex;
std::string g_libraryName;

enum EntryIndex : std::size_t {
#define ZELVO_OPENCL_INDEX(name) k_##name,
    ZELVO_OPENCL_FUNCTIONS(ZELVO_OPENCL_INDEX)
#undef ZELVO_OPENCL_INDEX
    kEntryCount
};
static_assert(kEntryCount == kOpenCLEntryPointCount, "66 entry points");

const char* const kEntryNames[kEntryCount] = {
#define ZELVO_OPENCL_NAME(name) #name,
    ZELVO_OPENCL_FUNCTIONS(ZELVO_OPENCL_NAME)
#undef ZELVO_OPENCL_NAME
};

// A pending failure of one entry point: the call that brings the countdown
// to zero fails with the status.
struct FailureHook {
    std::atomic<int> countdown{0};
    std::atomic<cl_int> status{CL_SUCCESS};
    void (*original)() = nullptr;
    bool installed = false;
};
FailureHook g_hooks[kEntryCount];
std::mutex g_hookMutex;  // arming and installing (never held by a call)

bool takeFailure(std::size_t index, cl_int& status) {
    FailureHook& hook = g_hooks[index];
    int left = hook.countdown.load(std::memory_order_acquire);
    while (left > 0) {
        if (hook.countdown.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel)) {
            if (left == 1) {
                status = hook.status.load(std::memory_order_acquire);
                return true;
            }
            return false;
        }
    }
    return false;
}

template <class T>
void storeStatus(T, cl_int) {}
inline void storeStatus(cl_int* target, cl_int status) {
    if (target) *target = status;
}

template <class F, std::size_t I>
struct Hook;

template <class R, class... A, std::size_t I>
struct Hook<R(CL_API_CALL*)(A...), I> {
    static R CL_API_CALL call(A... args) {
        cl_int status = CL_SUCCESS;
        if (takeFailure(I, status)) {
            if constexpr (std::is_same<R, cl_int>::value) {
                return status;
            } else {
                (storeStatus(args, status), ...);
                return R();
            }
        }
        return reinterpret_cast<R(CL_API_CALL*)(A...)>(g_hooks[I].original)(args...);
    }
};

// Routes a loaded entry point through its hook (once); under g_hookMutex.
void installHook(std::size_t index) {
    FailureHook& hook = g_hooks[index];
    if (hook.installed) return;
    switch (index) {
#define ZELVO_OPENCL_HOOK(name)                                                        \
    case k_##name:                                                                     \
        if (!OpenCL.name) return;                                                      \
        hook.original = reinterpret_cast<void (*)()>(OpenCL.name);                     \
        OpenCL.name = &Hook<decltype(OpenCL.name), k_##name>::call;                    \
        break;
        ZELVO_OPENCL_FUNCTIONS(ZELVO_OPENCL_HOOK)
#undef ZELVO_OPENCL_HOOK
    default: return;
    }
    hook.installed = true;
}

void installArmedHooks() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (g_hooks[i].countdown.load(std::memory_order_acquire) > 0) installHook(i);
}

} // namespace

int OpenCLLoadLibrary(const char* path) {
    if (g_library) return 0;
    // The library and the driver it loads keep state for the life of the
    // process (platform lists, worker threads); the exit handler closes the
    // handle but the code stays mapped, so that nothing runs or is freed
    // under threads that still exist, and the leak check at exit still sees
    // that state as held.
    void* library = ::dlopen(path, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    if (!library) return -1;
    g_openCount.fetch_add(1, std::memory_order_relaxed);
    if (std::atexit(&OpenCLUnloadLibrary) != 0) {
        ::dlclose(library);
        return -2;
    }
    g_exitHandlers.fetch_add(1, std::memory_order_relaxed);
    g_library = library;
#define ZELVO_OPENCL_RESOLVE(name) OpenCL.name = reinterpret_cast<decltype(OpenCL.name)>(::dlsym(library, #name));
    ZELVO_OPENCL_FUNCTIONS(ZELVO_OPENCL_RESOLVE)
#undef ZELVO_OPENCL_RESOLVE
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        for (FailureHook& hook : g_hooks) hook.installed = false;
    }
    installArmedHooks();
    return 0;
}

void OpenCLUnloadLibrary() {
    if (!g_library) return;
    OpenCL = OpenCLEntryPoints();
    ::dlclose(g_library);
    g_library = nullptr;
}

std::string openCLLibraryName() {
    std::lock_guard<std::mutex> lock(g_nameMutex);
    return g_libraryName.empty() ? std::string("libOpenCL.so.1") : g_libraryName;
}

namespace Testing {

void setLibraryName(const char* path) {
    std::lock_guard<std::mutex> lock(g_nameMutex);
    g_libraryName = path ? path : "";
}

bool failCall(const char* name, int nth, cl_int status) {
    if (!name || nth < 1) return false;
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        if (std::strcmp(kEntryNames[i], name) != 0) continue;
        std::lock_guard<std::mutex> lock(g_hookMutex);
        g_hooks[i].status.store(status, std::memory_order_release);
        g_hooks[i].countdown.store(nth, std::memory_order_release);
        if (g_library) installHook(i);
        return true;
    }
    return false;
}

void clearFailures() {
    for (FailureHook& hook : g_hooks) hook.countdown.store(0, std::memory_order_release);
}

int libraryOpenCount() { return g_openCount.load(std::memory_order_relaxed); }
int exitHandlerCount() { return g_exitHandlers.load(std::memory_order_relaxed); }
bool libraryLoaded() { return g_library != nullptr; }

} // namespace Testing

} // namespace GPGPU
} // namespace Zelvo
