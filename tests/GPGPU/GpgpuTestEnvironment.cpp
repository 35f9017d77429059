// Keeps the loaded OpenCL library mapped after the layer's exit handler has
// closed it, so the leak check at exit can still name the library's own
// process-lifetime allocations (see scripts/lsan.supp).
#include "GPGPU/OpenCLEntryPoints.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

class PinOpenCLLibrary : public ::testing::Environment {
public:
    void TearDown() override {
        if (!Zelvo::GPGPU::Testing::libraryLoaded()) return;
        const std::string name = Zelvo::GPGPU::openCLLibraryName();
        ::dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
};

::testing::Environment* const g_pin = ::testing::AddGlobalTestEnvironment(new PinOpenCLLibrary);

} // namespace
