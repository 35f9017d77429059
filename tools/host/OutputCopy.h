#pragma once
// The worker's standard output and error, copied by the host into a file of
// the run's folder. The worker writes into a pipe; a small process the host
// forks copies whole lines into the file, which at its bound moves aside to
// "<path>.1" (replacing an earlier one) while a new file starts, as the
// worker's log does: the copy never takes more than twice the bound. Lines
// of Qt's painting category ("qt.widgets.painting"), which the log rules let
// into the worker's log already (within its own bound), are left out: an
// open window writes one for every repaint. A line longer than 4 KiB is cut
// there.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Zelvo {
namespace VexlorHost {

// The bound of the copy: the worker log's, 8 MiB, or ZELVO_LOG_MAX_BYTES as
// the worker reads it (not below 16 KiB).
std::int64_t outputCopyBound();

class OutputCopy {
public:
    // Opens the file (0600, a link in its place not followed) and the pipe;
    // writeEnd() is -1 when either cannot be made.
    OutputCopy(const std::string& path, std::int64_t bound);
    ~OutputCopy();
    OutputCopy(const OutputCopy&) = delete;
    OutputCopy& operator=(const OutputCopy&) = delete;

    // The pipe's end for the worker's descriptors 1 and 2 (close-on-exec
    // here: dup2 makes inheritable copies).
    int writeEnd() const { return m_writeEnd; }
    // Starts the copying process, once the worker is started (the copier
    // holds the pipe's read end alone, so the worker's writes fail rather
    // than wait once the copier is gone).
    void start();
    // Closes the host's own copy of the write end, once the worker has it.
    void closeWriteEnd();
    // Waits at most `grace` for everything that holds the write end to end
    // (the copier then writes what is left of the last line and ends), then
    // ends the copier.
    void finish(std::chrono::milliseconds grace);

private:
    struct State;
    std::unique_ptr<State> m_state;
    int m_writeEnd = -1;
};

} // namespace VexlorHost
} // namespace Zelvo
