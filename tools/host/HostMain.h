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
// The --params file is read only when it is a regular file of at most
// 1 MiB, and refused when the worker's reader would refuse it (a directive,
// nesting deeper than the worker reads); the text written again with
// --mode and --set is at most 4 MiB.
struct HostOptions;
ScriptText scriptTextOf(const HostOptions& options);
// The same from the text of a --params file already read (null: none),
// named `name` in the error.
ScriptText scriptTextFrom(const std::string* info, const std::string& name, const HostOptions& options);

// A line as printable text: bytes that are not UTF-8, control characters
// and DEL are escaped ("\n", "\t", "\r", "\xff"), so that a file name of any
// bytes prints on one line.
std::string printableText(const std::string& text);

// Runs the program with the arguments after the program's name; `self` is
// the path of the running program (to find vexlor-worker beside it).
int hostMain(const std::vector<std::string>& args, const std::string& self);

} // namespace VexlorHost
} // namespace Zelvo
