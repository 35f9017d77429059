#pragma once
// One run of the worker as its host: the channel, the worker process, the
// handshake, the selectors of a plan, and the host's side of every callback
// (image rectangles, handles, scripting text, title, ICC profile).

#include "host/ImageFiles.h"
#include "testhost/HostPeer.h"
#include "testhost/TestMaster.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

enum class Command { About, Parameters, Prepare, Start, Continue, Finish, Stop };

// The usual plan: Prepare, Start, Finish, Stop; Parameters first when the
// window opens without scripting parameters.
std::vector<Command> standardPlan(bool parametersFirst);

struct Progress {
    int planes = 0;        // planes of the image
    int planesRead = 0;    // distinct input planes asked for
    int planesWritten = 0; // distinct output planes sent back
    double transferInSeconds = 0;   // from the first rectangle read to the last plane's
    double processingSeconds = 0;   // from the last plane read to the first written
    double transferOutSeconds = 0;  // from the first rectangle written to the latest
};

struct SessionSetup {
    std::string worker;              // executable
    // Set in the worker's environment besides what `headless` sets (an
    // empty value: unset there).
    std::map<std::string, std::string> workerEnvironment;
    TestHost::ChannelOptions channel;
    std::string channelLog;          // the worker's second and third argument
    std::string appLog;
    std::string workerOutput;        // the worker's stdout and stderr go here; empty: inherited
    HostPicture picture;
    std::string title;               // the document title
    std::vector<Command> plan;       // Stop is added when missing
    std::optional<std::string> script;  // scripting text handed to the worker
    std::int16_t playInfo = 0;
    bool window = false;             // a Start result of -128 means: closed without Apply
    // The worker gets Qt's display-less platform and ZELVO_NONINTERACTIVE.
    bool headless = true;
    std::chrono::milliseconds timeout{1800 * 1000};
    std::function<bool()> interrupted;              // asked between waits
    std::function<void(const Progress&)> progress;  // a few times a second and on each plane
    // Told the semaphores' names just before the channel makes them, and the
    // worker's process id once it runs (what someone cleaning up after a killed host
    // needs to know).
    std::function<void(const std::string& masterSemaphore, const std::string& slaveSemaphore)> channelOpened;
    std::function<void(pid_t worker)> workerStarted;
    std::ostream* trace = nullptr;
};

enum class Outcome { Done, WorkerFailed, TimedOut, Interrupted, NotApplied };

struct SessionResult {
    Outcome outcome = Outcome::WorkerFailed;
    std::string message;               // one line when not Done
    std::vector<std::int16_t> results; // per answered selector, in order
    TestHost::HostImage output;        // the host's image after the run
    std::string writtenText;           // scripting text the worker wrote, empty if none
    std::vector<unsigned char> block;  // the parameters handle's bytes at the end
    std::optional<int> workerStatus;   // raw wait status
};

SessionResult runSession(const SessionSetup& setup);
// The same, with the setup's planes handed to the host's input (the setup's
// image is left empty).
SessionResult runSession(SessionSetup&& setup);

} // namespace VexlorHost
} // namespace Zelvo
