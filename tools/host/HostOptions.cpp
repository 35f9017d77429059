#include "host/HostOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace Zelvo {
namespace VexlorHost {

const std::vector<ScriptCode>& scriptCodes() {
    static const std::vector<ScriptCode> codes = {
        {"sKPm", true, "VexlorFL|FastVexlor|Correction", "the mode (also --mode 1, 2, 3)"},
        {"sFSt", false, "-50..50", "mode 1: s"},
        {"sFBl", false, "1..15", "mode 1: sigma_blur"},
        {"sFDc", false, "0..50", "mode 1: detail_coarse"},
        {"sFDf", false, "0..50", "mode 1: detail_fine"},
        {"sFll", false, "0..50", "mode 1: pr1"},
        {"sFhl", false, "0..50", "mode 1: pr2"},
        {"sFpd", false, "0..20", "mode 1: pr_down"},
        {"sFvR", false, "1..100", "mode 2: radius, value x 30 / 100"},
        {"sFvC", false, "0..100", "mode 2: amount, value x 3 / 100"},
        {"sFvD", false, "-50..100", "mode 2: dark, value x 0.14 / 100"},
        {"sFvL", false, "-50..100", "mode 2: light, value x 0.14 / 100"},
        {"sHOp", true, "L;a/b/c;... (L, then a/b/c for seven colours)", "mode 3: options"},
    };
    return codes;
}

const ScriptCode* findScriptCode(const std::string& code) {
    for (const ScriptCode& c : scriptCodes())
        if (code == c.code)
            return &c;
    return nullptr;
}

const char* modeText(int mode) {
    switch (mode) {
    case 1:
        return "VexlorFL";
    case 2:
        return "FastVexlor";
    case 3:
        return "Correction";
    }
    return "";
}

namespace {

// A whole decimal integer in [lo, hi], nothing else.
bool parseInt(const std::string& text, long lo, long hi, long& out) {
    if (text.empty() || text.size() > 20)
        return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < lo || v > hi)
        return false;
    // strtol accepts leading blanks and a plus sign; option values allow neither.
    if (text[0] != '-' && (text[0] < '0' || text[0] > '9'))
        return false;
    out = v;
    return true;
}

enum class Arg { None, Value };

struct OptionSpec {
    const char* name;
    Arg arg;
};

const OptionSpec kOptions[] = {
    {"--help", Arg::None},      {"--mode", Arg::Value},    {"--set", Arg::Value},       {"--params", Arg::Value},
    {"--record", Arg::Value},   {"--show", Arg::None},     {"--overwrite", Arg::None},  {"--timeout", Arg::Value},
    {"--keep-logs", Arg::Value}, {"--trace", Arg::Value},  {"--quiet", Arg::None},      {"--worker", Arg::Value},
    {"--depth", Arg::Value},    {"--compression", Arg::Value}, {"--max-pixels", Arg::Value},
};

const OptionSpec* findOption(const std::string& name) {
    for (const OptionSpec& o : kOptions)
        if (name == o.name)
            return &o;
    return nullptr;
}

} // namespace

ParseResult parseArguments(const std::vector<std::string>& args) {
    ParseResult r;
    HostOptions& o = r.options;
    std::vector<std::string> positional;
    auto refuse = [&r](const std::string& text) {
        r.ok = false;
        r.error = text;
        return r;
    };

    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-' || a == "-") {
            positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a;
        std::string value;
        bool inlineValue = false;
        const std::size_t eq = a.find('=');
        if (a.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
            inlineValue = true;
        }
        const OptionSpec* option = findOption(name);
        if (!option)
            return refuse("unknown option " + name);
        if (option->arg == Arg::None && inlineValue)
            return refuse(name + " takes no value");
        if (option->arg == Arg::Value && !inlineValue) {
            if (i + 1 >= args.size())
                return refuse(name + " needs a value");
            value = args[++i];
        }

        long n = 0;
        if (name == "--help") {
            o.help = true;
        } else if (name == "--mode") {
            if (!parseInt(value, 1, 3, n))
                return refuse("--mode must be 1, 2 or 3, not '" + value + "'");
            o.mode = static_cast<int>(n);
        } else if (name == "--set") {
            const std::size_t sep = value.find('=');
            if (sep == std::string::npos)
                return refuse("--set needs CODE=VALUE, not '" + value + "'");
            ScriptSetting s{value.substr(0, sep), value.substr(sep + 1)};
            const ScriptCode* code = findScriptCode(s.code);
            if (!code)
                return refuse("unknown scripting code '" + s.code + "' (see --help)");
            if (!code->text && !parseInt(s.value, INT_MIN, INT_MAX, n))
                return refuse("--set " + s.code + " needs an integer, not '" + s.value + "'");
            if (s.code == "sKPm" && s.value != modeText(1) && s.value != modeText(2) && s.value != modeText(3))
                return refuse("--set sKPm must be VexlorFL, FastVexlor or Correction, not '" + s.value + "'");
            o.settings.push_back(s);
        } else if (name == "--params") {
            o.paramsFile = value;
        } else if (name == "--record") {
            o.recordFile = value;
        } else if (name == "--show") {
            o.show = true;
        } else if (name == "--overwrite") {
            o.overwrite = true;
        } else if (name == "--timeout") {
            if (!parseInt(value, 1, 1000000, n))
                return refuse("--timeout must be a whole number of seconds from 1 to 1000000, not '" + value + "'");
            o.timeoutSeconds = static_cast<int>(n);
        } else if (name == "--keep-logs") {
            o.keepLogs = value;
        } else if (name == "--trace") {
            o.traceFile = value;
        } else if (name == "--quiet") {
            o.quiet = true;
        } else if (name == "--worker") {
            o.worker = value;
        } else if (name == "--depth") {
            if (value != "8" && value != "16")
                return refuse("--depth must be 8 or 16, not '" + value + "'");
            o.depth = value == "8" ? 8 : 16;
        } else if (name == "--max-pixels") {
            // Up to the largest image the side limit lets through.
            if (!parseInt(value, 1, 900000000L, n))
                return refuse("--max-pixels must be a whole number from 1 to 900000000, not '" + value + "'");
            o.maxPixels = static_cast<std::uint64_t>(n);
        } else if (name == "--compression") {
            if (value != "fast" && value != "small")
                return refuse("--compression must be fast or small, not '" + value + "'");
            o.smallOutput = value == "small";
        }
        if (option->arg == Arg::Value && value.empty() && name != "--set")
            return refuse(name + " needs a value");
    }

    if (o.help) {
        r.ok = true;
        return r;
    }
    if (positional.size() != 2)
        return refuse(positional.size() < 2 ? "INPUT and OUTPUT are needed (see --help)"
                                            : "only INPUT and OUTPUT are taken, not '" + positional[2] + "'");
    o.input = positional[0];
    o.output = positional[1];
    if (o.input.empty() || o.output.empty())
        return refuse("INPUT and OUTPUT must not be empty");
    if (!o.recordFile.empty() && !o.show)
        return refuse("--record needs --show: only Apply in the window writes parameters");
    r.ok = true;
    return r;
}

std::string helpText() {
    std::ostringstream s;
    s << "Usage: vexlor-host [options] INPUT OUTPUT\n"
         "\n"
         "Runs the Vexlor worker on an image as its host would: the worker gets the\n"
         "image over the shared-memory channel, runs a mode and writes the result back.\n"
         "INPUT: PNG, TIFF or JPEG (8/16-bit grey, RGB, RGBA; palette and 1-bit read\n"
         "as 8-bit). OUTPUT: .png, .tif or .tiff; it keeps the input's kind, depth,\n"
         "resolution and ICC profile.\n"
         "\n"
         "Options:\n"
         "  --mode 1|2|3          run mode 1 (Improve Detail), 2 (Prepress) or\n"
         "                        3 (Tone Correction) with its defaults\n"
         "  --set CODE=VALUE      a scripting parameter (codes below); repeatable\n"
         "  --params FILE         replay scripting parameters recorded with --record\n"
         "  --record FILE         keep the parameters written after Apply (with --show)\n"
         "  --show                open the worker's window (needs a display)\n"
         "  --depth 8|16          bits per sample of the image the worker gets and of\n"
         "                        the output\n"
         "  --compression fast|small\n"
         "                        fast (default): PNG at zlib's fastest level, TIFF\n"
         "                        unpacked; small: PNG at zlib's default level, TIFF\n"
         "                        with LZW (several times slower, same pixels)\n"
         "  --max-pixels N        refuse an input of more than N pixels (width x\n"
         "                        height); inputs whose run would need more memory\n"
         "                        than the host may use are refused anyway\n"
         "  --overwrite           replace an existing OUTPUT\n"
         "  --timeout SECONDS     end the worker after this long (default 1800)\n"
         "  --keep-logs DIR       copy the worker's logs into DIR after the run\n"
         "  --trace FILE          write every channel message to FILE\n"
         "  --worker PATH         the worker executable (default: vexlor-worker\n"
         "                        beside this program)\n"
         "  --quiet               no progress line\n"
         "  --help                this text\n"
         "\n"
         "Without --mode, --set or --params the worker runs the mode its parameter\n"
         "block holds (mode 1 for a new block). --mode, --set and --params go to the\n"
         "worker as scripting parameters: --params first, then --mode, then each\n"
         "--set in order; a later code overrides an earlier one.\n"
         "\n"
         "Scripting codes for --set (what the worker takes; integers outside are clamped):\n";
    for (const ScriptCode& c : scriptCodes())
        s << "  " << c.code << "  " << (c.text ? "text " : "integer ") << c.range << "\n        " << c.meaning << "\n";
    s << "\n"
         "Exit status: 0 done; 2 bad arguments; 3 unreadable or unsupported input;\n"
         "4 output refused or not writable; 5 worker failed; 6 time-out; 7 window\n"
         "closed without Apply; 130 interrupted.\n";
    return s.str();
}

} // namespace VexlorHost
} // namespace Zelvo
