#include "RPC/ProcessEntry.h"

#include "RPC/GlueEntryPoint2.h"
#include "RPC/RpcLog.h"

#include "app/Logger.h"
#include "app/NSZelvoApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Zelvo {

namespace {

// As the alert decides it: a display is named and Qt is not told to draw
// off screen.
bool displayReachable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && (std::string(platform).rfind("offscreen", 0) == 0 || std::string(platform).rfind("minimal", 0) == 0))
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

} // namespace

void showInstallationMessage(int argc, char** argv) {
    const QString title = QCoreApplication::translate("PluginErrorMessage", "Installation");
    const QString text = QCoreApplication::translate(
        "PluginErrorMessage", "Please drag this file into the Plugins folder of Photoshop or Photoshop Elements.");
    if (RPC::rpcNonInteractive() || !displayReachable()) {
        std::fprintf(stderr, "%s\n%s\n", title.toUtf8().constData(), text.toUtf8().constData());
        return;
    }
    QApplication application(argc, argv);
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}

std::string systemInfoText() {
    struct utsname names {};
    std::string text;
    if (::uname(&names) == 0)
        text = std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
    else
        text = "Unknown system";
    const long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (processors > 0 && pages > 0 && pageSize > 0) {
        const unsigned long long mebibytes = (static_cast<unsigned long long>(pages) * pageSize) >> 20;
        text += "  Processors:" + std::to_string(processors) + " RAM:" + std::to_string(mebibytes) + "Mb";
    }
    return text;
}

int workerMain(int argc, char** argv) {
    NSZelvoApplication* application = NSZelvoApplication::sharedApplication();
    if (argc < 4 || !argv) {
        showInstallationMessage(argc, argv);
        return kInstallationExitStatus;
    }
    const std::string mappedFile = argv[1];
    const std::string channelLog = argv[2];
    const std::string applicationLog = argv[3];

    RPC::setLogPath(channelLog.c_str());
    Logger::setLogFilePath(applicationLog.c_str());
    Logger::init();
    // The application log exists from here on, also for runs that log
    // nothing to it.
    Logger::openLogFile();

    RPC::rpcLog("System info:\n\t%s\n", systemInfoText().c_str());

    RPC::rpcLog("[GlueMain] Start\n");
    application->run();
    const int result = Glue::work_as_slave(mappedFile.c_str());
    RPC::rpcLog("[GlueMain] Finish\n");
    return result;
}

} // namespace Zelvo
