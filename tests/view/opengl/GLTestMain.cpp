// The GL tests' main: the xcb platform on the X display without a session
// bus, and the one QApplication of the process.
//
// Without a session bus, Qt's D-Bus thread would have libdbus fork a bus
// launcher while other threads allocate; a child forked in the middle of an
// allocation can hang on the sanitizer's locks, so the address fails at once.
// Mesa's one-time set-up keeps a block it never frees and its driver is
// unloaded before the leak check runs: a full unwind on allocation reaches
// the frames of Mesa's libraries that the leak suppressions name.

#include "GLTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the program: the X connection's threads do not
    // survive a plain fork.
    ::testing::GTEST_FLAG(death_test_style) = "threadsafe";
    ::testing::AddGlobalTestEnvironment(new GLTest::DisplayEnvironment);
    return RUN_ALL_TESTS();
}
