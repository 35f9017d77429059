#pragma once
// Keeps Mesa's DRI driver in memory for the rest of a window child's life.
//
// Mesa's software rasteriser keeps a few blocks of its one-time set-up until
// the process ends. The driver is unloaded when the X display closes, which
// happens before the leak checker runs at exit; the blocks' frames then lie
// in a module nobody can name, and no suppression can match them. Unwinding
// in full on every allocation would reach named frames, but llvmpipe
// registers the frames of the code it compiles while the unwinder's lock is
// held, and an allocating unwinder then waits on that lock for ever.
//
// So the window children keep the fast unwinder and, before the display
// closes, mark every loaded DRI driver as never to be unloaded (the
// application's post routines run while the display is still open). The
// driver's data stays mapped: the leak checker finds the blocks it keeps
// through it, and anything else it reported would come from frames with a
// module name that a suppression could name.

#include <QCoreApplication>

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

// The loaded DRI drivers ("…/dri/<name>_dri.so") made resident; how many.
inline int pinLoadedGLDrivers() {
    std::vector<std::string> paths;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const char* name = info->dlpi_name;
            const std::size_t n = name ? std::strlen(name) : 0;
            if (n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0)
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &paths);
    int pinned = 0;
    for (const std::string& path : paths)
        if (::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            ++pinned;
    return pinned;
}

// Pins the drivers when the application object goes, before the display
// closes. Call once before the application runs.
inline void pinGLDriversAtExit() {
    qAddPostRoutine([] { pinLoadedGLDrivers(); });
}

} // namespace TestSupport
