// Linked into the test programs that run on the X display: before any
// application object exists, the platform is xcb and the session bus an
// address that fails at once, so that the accessibility bridge never forks a
// bus launcher from the sanitized, threaded process (see
// cmake/ZelvoHelpers.cmake).

#include <cstdlib>

namespace {

const bool g_xcbPlatform = [] {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/session-bus", 1);
    return true;
}();

} // namespace
