#pragma once
// The keeper of a run's leftovers: a small child process of the host that
// outlives it. The host tells it, over a pipe, the names the run made (the
// semaphores) and the worker's process id, and at its orderly end that it
// cleaned up itself. When the pipe closes without that word the host was
// killed (kill -9, the out-of-memory killer, a crash): the keeper then gives
// the worker the time it needs to notice that its host is gone and end as
// after a cancel, ends what is left of the worker's process group, and
// removes the semaphores and the run folder.
//
// The keeper ignores the terminal's and the usual end signals (Ctrl-C goes
// to the whole foreground group; the host handles it and cleans up itself)
// and keeps no descriptor of the host's but its end of the pipe.

#include <sys/types.h>

#include <chrono>
#include <string>

namespace Zelvo {
namespace VexlorHost {

// How long the keeper waits for a worker to end on its own after its host
// was killed before it ends the worker's process group.
constexpr std::chrono::seconds kKeeperWorkerGrace{20};

class RunKeeper {
public:
    // Starts the keeper for the folder; without a folder, or when the keeper
    // cannot be started, the object does nothing (ok() false).
    explicit RunKeeper(const std::string& folder);
    // As finish().
    ~RunKeeper();
    RunKeeper(const RunKeeper&) = delete;
    RunKeeper& operator=(const RunKeeper&) = delete;

    bool ok() const { return m_pipe >= 0; }
    pid_t pid() const { return m_pid; }

    void semaphore(const std::string& name);
    void worker(pid_t pid);
    // The host cleans up itself: the keeper ends at once; waits for it.
    void finish();

private:
    void send(char kind, const std::string& text);

    int m_pipe = -1;
    pid_t m_pid = -1;
};

} // namespace VexlorHost
} // namespace Zelvo
