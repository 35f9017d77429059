#pragma once
// The command line of vexlor-host: options, their checks and the help text.
//
//   vexlor-host [options] INPUT OUTPUT
//
// Parsing never touches a file; it only checks the form of the arguments.
// Every refusal comes with one line of text and exit status 2.

#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {
namespace VexlorHost {

// A scripting parameter the worker reads from the host (one "z" item).
struct ScriptCode {
    const char* code;   // the four characters
    bool text;          // 'TEXT', else 'long'
    const char* range;  // what the worker accepts, for the help text
    const char* meaning;
};

// Every code the worker reads, in the order the help lists them.
const std::vector<ScriptCode>& scriptCodes();
const ScriptCode* findScriptCode(const std::string& code);

// The mode texts of the item sKPm: 1 "VexlorFL", 2 "FastVexlor", 3 "Correction".
const char* modeText(int mode);

struct ScriptSetting {
    std::string code;
    std::string value;  // checked: an integer for 'long' codes
};

struct HostOptions {
    std::string input;
    std::string output;
    std::string worker;     // empty: vexlor-worker beside this program
    int mode = 0;           // 0: none given
    std::vector<ScriptSetting> settings;
    std::string paramsFile;
    std::string recordFile;
    bool show = false;
    bool overwrite = false;
    int timeoutSeconds = 1800;
    std::string keepLogs;
    std::string traceFile;
    bool quiet = false;
    int depth = 0;          // 0: the input's
    bool smallOutput = false;  // --compression small
    std::uint64_t maxPixels = 0;  // --max-pixels; 0: only the memory limit
    bool help = false;
};

struct ParseResult {
    bool ok = false;
    std::string error;      // one line, without the program name
    HostOptions options;
};

ParseResult parseArguments(const std::vector<std::string>& args);

std::string helpText();

} // namespace VexlorHost
} // namespace Zelvo
