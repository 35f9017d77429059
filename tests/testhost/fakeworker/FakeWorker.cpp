// A stand-in worker for the host's tests of what happens when the worker
// misbehaves; VEXLOR_FAKE_WORKER says how:
//   crash  ends by SIGABRT at once
//   hang   never shakes hands and waits until it is ended
//   exit   ends at once with status 3
// Anything else ends with status 2.

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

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
    return 2;
}
