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
        // A case may have closed the library again (the fixture's reset):
        // what it loaded is still mapped.
        if (Zelvo::GPGPU::Testing::libraryOpenCount() == 0) return;
        const std::string name = Zelvo::GPGPU::openCLLibraryName();
        for (const char* library : {name.c_str(), "libpocl.so.2", "libLLVM-15.so.1"})
            ::dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

::testing::Environment* const g_pin = ::testing::AddGlobalTestEnvironment(new PinOpenCLLibrary);

} // namespace

// With PoCL loaded, the leak check's walk over the threads' dynamic TLS blocks
// can meet a stale block and end the process with a fatal error; its roots
// are left out here. What is then held only through thread-local storage
// (GLib's per-thread data, the dynamic loader's scope array) is suppressed
// here too, so that it holds for every run of this program, the test
// discovery at build time included.
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\nleak:add_to_global_resize\n";
}
