// What the window tests need of the process before any case runs: Mesa's
// software rasteriser on the calling thread and without a shader disk cache
// (the leak checker stops every thread, and the rasteriser's pool or the
// cache's writer thread could bring it down while it does), the one
// QApplication, and the leak check while the X connection and the driver's
// threads are still idle: at exit they are torn down just while the checker
// would stop them.

#include "support/WidgetApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

// The leak checker of a sanitized build (absent otherwise).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

namespace {

class WindowTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            FAIL() << "The window tests need an X display (run them under xvfb-run)";
        TestSupport::widgetApplication();
    }
    void TearDown() override {
        if (__lsan_do_leak_check) {
            // Threads the driver ended last settle before the checker stops the rest.
            ::usleep(100000);
            __lsan_do_leak_check();
        }
    }
};

const bool g_prepared = [] {
    ::setenv("LP_NUM_THREADS", "0", 0);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::testing::AddGlobalTestEnvironment(new WindowTestEnvironment);
    return true;
}();

} // namespace
