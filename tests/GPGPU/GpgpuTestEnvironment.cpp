// Keeps the loaded OpenCL library, and the driver it loaded, mapped after the
// layer's exit handler has closed the library, so that the leak check at exit
// can still name their process-lifetime allocations (see scripts/lsan.supp)
// and does not walk thread-local blocks of unloaded modules.
#include "GPGPU/OpenCLEntryPoints.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

class PinOpenCLLibrary : public ::testing::Environment {
public:
    void TearDown() override {
        if (!Zelvo::GPGPU::Testing::libraryLoaded()) return;
        const std::string name = Zelvo::GPGPU::openCLLibraryName();
        for (const char* library : {name.c_str(), "libpocl.so.2", "libLLVM-15.so.1"})
            ::dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

::testing::Environment* const g_pin = ::testing::AddGlobalTestEnvironment(new PinOpenCLLibrary);

} // namespace

// With PoCL loaded, the leak check's walk over the threads' dynamic TLS blocks
// can meet a stale block and end the process with a fatal error; its roots
// are left out here. What then shows as unreachable (the event dispatcher's
// and the dynamic loader's thread data) is suppressed in scripts/lsan.supp.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
