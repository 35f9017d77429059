// The GL tests' main: the xcb platform on the X display without a session
// bus, and the one QApplication of the process.
//
// Without a session bus, Qt's D-Bus thread would have libdbus fork a bus
// launcher while other threads allocate; a child forked in the middle of an
// allocation can hang on the sanitizer's locks, so the address fails at once.
// No full unwind on allocation here: llvmpipe registers the frames of the
// code it compiles while libgcc holds its frame lock, and an unwinding
// allocator then waits for that lock for ever.

#include "GLTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

// The leak checker of a sanitized build (absent otherwise).
extern "C" void __lsan_do_leak_check() __attribute__((weak));

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    // llvmpipe rasterises on the calling thread: the leak checker stops every
    // thread of the process, and the rasteriser's pool of threads could bring
    // it down doing so.
    ::setenv("LP_NUM_THREADS", "0", 0);
    // Nor a shader disk cache: its writer thread stores the shaders a test
    // compiled last just while the checker stops the threads (and the tests
    // leave nothing in the home folder).
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the program: the X connection's threads do not
    // survive a plain fork.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::AddGlobalTestEnvironment(new GLTest::DisplayEnvironment);
    const int result = RUN_ALL_TESTS();
    // The leak check runs now, while the rasteriser's and the X connection's
    // threads are idle: at exit they are torn down while the checker stops
    // them, which can bring the checker down.
    if (__lsan_do_leak_check) {
        // Threads the driver ended last settle before the checker stops the rest.
        ::usleep(100000);
        __lsan_do_leak_check();
    }
    return result;
}
