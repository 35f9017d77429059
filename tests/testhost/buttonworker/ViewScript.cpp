/*
 * Turns the text of a view script into a list of checked commands. The file is read whole and its
 * text cut into numbered lines, and the tokens of each line that is not blank become one command,
 * with input and navigator verbs handed on to their own parsers. A reason travels back as a
 * string, empty when the line was good, and gains the line number and then the path on its way
 * out. The first bad line ends the parse and empties the list, so a caller never gets part of a
 * script. The two path functions at the end only compute names and do not touch the disk.
 */
#include "ViewScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace ViewScript {

namespace {

constexpr std::size_t kMaxNameLength = 64;

std::vector<std::string> tokensOf(const std::string& line) {
    std::vector<std::string> tokens;
    std::istringstream in(line);
    std::string token;
    while (in >> token) tokens.push_back(token);
    return tokens;
}

// Takes a token only when all of it is one decimal number in low to high: "2x" stops at the x and
// is refused. out is written on success alone, so a refused token leaves the caller's value as it
// was.
bool integerOf(const std::string& token, int low, int high, int& out) {
    if (token.empty()) return false;
    // strtol reports an overflow through errno but never resets it, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = int(v);
    return true;
}

bool numberOf(const std::string& token, double& out) {
    if (token.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(token.c_str(), &end);
    // strtod also reads "inf" and "nan", hence the check for a finite value.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// The name of a grab becomes part of file names below; without '/' and '.' it can bring in neither
// a folder nor an extension of its own.
bool nameOf(const std::string& token) {
    if (token.empty() || token.size() > kMaxNameLength) return false;
    for (const char c : token)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// The command of one line's tokens, or the reason it is none.
std::string commandOf(const std::vector<std::string>& t, const std::string& line, Command& c) {
    const std::string& verb = t[0];
    // Each branch compares this count before it reads t[1] and beyond; the short circuit of ||
    // keeps a line with too few tokens from an index out of range.
    const std::size_t args = t.size() - 1;
    if (verb == "split") {
        c.kind = Kind::Split;
        if (args != 2 || !integerOf(t[1], 0, 3, c.first) || !integerOf(t[2], 0, 1, c.second))
            return "split needs a mode 0 to 3 and a direction 0 or 1";
    } else if (verb == "swap") {
        c.kind = Kind::Swap;
        if (args != 1 || !integerOf(t[1], 0, 1, c.first)) return "swap needs 0 or 1";
    } else if (verb == "tab") {
        c.kind = Kind::Tab;
        if (args != 1 || !integerOf(t[1], 0, 1, c.first)) return "tab needs 0 (After) or 1 (Before)";
    } else if (verb == "divider") {
        c.kind = Kind::Divider;
        if (args != 1 || !numberOf(t[1], c.x) || c.x < 0.0 || c.x > 1.0) return "divider needs a position 0 to 1";
    } else if (verb == "zoom") {
        c.kind = Kind::Zoom;
        if (args != 1 || !numberOf(t[1], c.x) || !(c.x > 0.0)) return "zoom needs a number above 0";
    } else if (verb == "pivot") {
        c.kind = Kind::Pivot;
        if (args != 2 || !numberOf(t[1], c.x) || !numberOf(t[2], c.y)) return "pivot needs two numbers";
    } else if (verb == "grab") {
        c.kind = Kind::Grab;
        if (args != 1 || !nameOf(t[1])) return "grab needs one name of letters, digits, '_' or '-'";
        c.name = t[1];
    } else if (verb == "basket") {
        c.kind = Kind::Basket;
        if (args != 3 || !nameOf(t[1]) || !nameOf(t[2]) || !integerOf(t[3], 0, 6, c.first))
            return "basket needs two basket names and a colour 0 to 6";
        c.name = t[1];
        c.to = t[2];
    } else if (verb == "click") {
        c.kind = Kind::Click;
        if (args != 1 || !nameOf(t[1])) return "click needs one button name";
        c.name = t[1];
    } else if (verb == "splitctl") {
        c.kind = Kind::SplitControl;
        static const std::pair<const char*, int> kButtons[] = {{"tabs", 0}, {"vert1", 1}, {"vert2", 2},
                                                               {"hor1", 3}, {"hor2", 4},  {"swap", 9}};
        // -1 stays when the count of arguments is wrong as well as when no name matches, so both
        // cases end in the same message.
        c.first = -1;
        for (const auto& b : kButtons)
            if (args == 1 && t[1] == b.first) c.first = b.second;
        if (c.first < 0) return "splitctl needs one of tabs, vert1, vert2, hor1, hor2, swap";
    } else if (InputScript::isInputCommand(verb)) {
        c.kind = Kind::Input;
        std::string why;
        if (!InputScript::parse(t, c.input, why)) return why;
    } else if (NavScript::isNavCommand(verb)) {
        c.kind = Kind::Nav;
        std::string why;
        // The navigator's parser gets the raw line besides the tokens, which no longer show the
        // blanks between them.
        if (!NavScript::parse(t, line, c.nav, why)) return why;
    } else {
        return "unknown command '" + verb + "'";
    }
    return std::string();
}

} // namespace

bool parse(const std::string& text, std::vector<Command>& commands, std::string& error) {
    commands.clear();
    if (text.size() > kMaxScriptBytes) {
        error = "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines count too, so the number in a message is the one an editor shows.
        ++number;
        // getline cuts at '\n' only; the '\r' of a CRLF file would otherwise reach the navigator's
        // parser and the quoted line in the error.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::vector<std::string> tokens = tokensOf(line);
        if (tokens.empty()) continue;
        Command c;
        c.line = number;
        const std::string why = commandOf(tokens, line, c);
        if (!why.empty()) {
            commands.clear();
            error = "line " + std::to_string(number) + ": " + why + ": '" + line + "'";
            return false;
        }
        commands.push_back(c);
    }
    return true;
}

bool load(const std::string& path, std::vector<Command>& commands, std::string& error) {
    commands.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg gives -1 on failure, so the sign is tested before the cast to an unsigned type. A file
    // of exactly kMaxScriptBytes still passes.
    if (size < 0 || std::size_t(size) > kMaxScriptBytes) {
        error = path + " is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
        return false;
    }
    file.seekg(0);
    std::string text(std::size_t(size), '\0');
    // An empty file skips the read and loads successfully as a script without commands.
    if (size > 0 && !file.read(&text[0], size)) {
        error = "cannot read " + path;
        return false;
    }
    if (!parse(text, commands, error)) {
        error = path + " " + error;
        return false;
    }
    return true;
}

std::string grabFile(const std::string& grabPath, const std::string& name) {
    const std::size_t slash = grabPath.rfind('/');
    const std::size_t dot = grabPath.rfind('.');
    // Start of the file name proper. In "/t.d/grab" the last dot is at 2 and the name starts at 5,
    // so the dot belongs to the folder and ".a" is appended: "/t.d/grab.a".
    const std::size_t base = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file, not an extension.
    if (dot == std::string::npos || dot <= base) return grabPath + "." + name;
    return grabPath.substr(0, dot) + "." + name + grabPath.substr(dot);
}

std::string geometryFile(const std::string& grabPath, const std::string& name) {
    const std::size_t slash = grabPath.rfind('/');
    // Keeps the slash with the folder: "/t/grab.png" and "a" give "/t/a.txt"; a path without a
    // slash gives just "a.txt".
    return (slash == std::string::npos ? std::string() : grabPath.substr(0, slash + 1)) + name + ".txt";
}

} // namespace ViewScript
