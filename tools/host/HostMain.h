#pragma once
// vexlor-host as a function: the whole program behind main, so that the
// tests can drive the parts that need no worker.

#include <string>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

enum ExitStatus : int {
    ExitDone = 0,
    ExitBadArguments = 2,
    ExitBadInput = 3,
    ExitOutputRefused = 4,
    ExitWorkerFailed = 5,
    ExitTimeout = 6,
    ExitNotApplied = 7,
    ExitInterrupted = 130,
};

// The scripting text of the options: the INFO text of --params (as it is
// when nothing else is given), then --mode, then every --set. Empty when
// there is none.
struct ScriptText {
    bool ok = true;
    std::string error;
    bool present = false;
    std::string text;
};
struct HostOptions;
ScriptText scriptTextOf(const HostOptions& options);

// Runs the program with the arguments after the program's name; `self` is
// the path of the running program (to find vexlor-worker beside it).
int hostMain(const std::vector<std::string>& args, const std::string& self);

} // namespace VexlorHost
} // namespace Zelvo
