// A stand-in worker for the host's tests of what happens when the worker
// misbehaves; VEXLOR_FAKE_WORKER says how:
//   crash  ends by SIGABRT at once
//   hang   never shakes hands and waits until it is ended
//   exit   ends at once with status 3
//   fds    writes every open descriptor and what it names ("3 pipe:[123]")
//          to standard output, then ends with status 3
//   chatter writes 4 MiB of lines to standard output and error, every
//          other one a Qt painting line in the form of the worker's log
//          (now and then one longer than the copy's line, as the window's
//          lists of dirty widgets are), then "chatter ends" and ends with
//          status 3
// Anything else ends with status 2.

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main() {
    const char* how = std::getenv("VEXLOR_FAKE_WORKER");
    if (!how)
        return 2;
    if (std::strcmp(how, "crash") == 0)
        std::abort();
    if (std::strcmp(how, "hang") == 0) {
        for (;;)
            ::pause();
    }
    if (std::strcmp(how, "exit") == 0)
        return 3;
    if (std::strcmp(how, "chatter") == 0) {
        // A line a write, as the worker's log writes its lines.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        char line[128];
        for (int i = 0; i < 65536; ++i) {
            if (i % 1024 == 0) {
                std::string marked = "[12:00:00] [main] [inf] [qt.widgets.painting] Painting and flushing dirty widgets";
                while (marked.size() < 6000)
                    marked += " QWidget(0x5571f8a2a610, name=\"mark\"),";
                std::fputs((marked + "\n").c_str(), stdout);
                continue;
            }
            if (i % 2 == 0)
                std::snprintf(line, sizeof line, "[12:00:00] [main] [dbg] [qt.widgets.painting] Marked %d\n", i);
            else
                std::snprintf(line, sizeof line, "line %d of the worker's own output, to fill the copy\n", i);
            std::fputs(line, i % 3 == 0 ? stderr : stdout);
        }
        std::fflush(stdout);
        std::fputs("chatter ends\n", stdout);
        std::fflush(stdout);
        return 3;
    }
    if (std::strcmp(how, "fds") == 0) {
        std::string lines;
        for (int fd = 0; fd < 1024; ++fd) {
            const std::string link = "/proc/self/fd/" + std::to_string(fd);
            char target[PATH_MAX];
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n < 0)
                continue;
            target[n] = '\0';
            lines += std::to_string(fd) + " " + target + "\n";
        }
        std::fputs(lines.c_str(), stdout);
        std::fflush(stdout);
        return 3;
    }
    return 2;
}
