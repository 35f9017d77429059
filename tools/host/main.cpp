// vexlor-host: runs the Vexlor worker on an image from the command line,
// playing the host's part of the channel.

#include "host/HostMain.h"

#include <QCoreApplication>

#include <unistd.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string self = argv[0];
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0)
        self.assign(buffer, static_cast<std::size_t>(n));
    return Zelvo::VexlorHost::hostMain(args, self);
}
