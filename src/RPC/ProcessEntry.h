#pragma once
// The process entry of the worker: started by the host-side plug-in module
// with three arguments (the shared mapped file, the channel log, the
// application log), it sets up both logs, writes a line about the system and
// runs the worker loop until the host is done. Started any other way it only
// tells the user how the plug-in is installed.
//
// The program fills slot 0 of the entry table (GlueEntryPoint2.h) before it
// calls workerMain.

#include <string>

namespace Zelvo {

// Exit status after the installation message (the parent sees 255).
constexpr int kInstallationExitStatus = -1;

// Runs the steps of main with its argument count and vector; returns the
// exit status: the loop's result, or kInstallationExitStatus with fewer than
// three arguments. Arguments after the third are ignored.
int workerMain(int argc, char** argv);

// The critical box titled "Installation" that says where the plug-in
// belongs, on a temporary application object; returns when it is closed.
// Under ZELVO_NONINTERACTIVE, or without a display, the text goes to
// standard error instead and the call returns at once.
void showInstallationMessage(int argc, char** argv);

// "<system> <release> (<machine>)  Processors:<n> RAM:<MiB>Mb", from uname
// and the processor and memory counts of the system.
std::string systemInfoText();

} // namespace Zelvo
