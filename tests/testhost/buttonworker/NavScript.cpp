/*
 * Parses the navigator commands of the view script. Clicks and drags are read from the tokens,
 * while an edit takes its text from the raw line, because splitting would lose the blanks inside
 * it.
 */
#include "NavScript.h"

#include <QString>

namespace NavScript {

namespace {

// Counts bytes of the std::string, so a character outside ASCII can use up several.
constexpr std::size_t kMaxEditText = 64;

bool toInt(const std::string& text, int& out) {
    bool ok = false;
    out = QString::fromStdString(text).toInt(&ok);
    return ok;
}

} // namespace

bool isNavCommand(const std::string& word) { return word == "navclick" || word == "navdrag" || word == "navedit"; }

bool parse(const std::vector<std::string>& t, const std::string& line, Command& c, std::string& error) {
    const std::string& word = t.empty() ? std::string() : t[0];
    c = Command();
    int v[4] = {0, 0, 0, 0};
    if (word == "navclick") {
        c.kind = Kind::Click;
        if (t.size() != 3 || !toInt(t[1], v[0]) || !toInt(t[2], v[1])) {
            error = "navclick needs X Y";
            return false;
        }
        c.from = QPoint(v[0], v[1]);
        return true;
    }
    if (word == "navdrag") {
        c.kind = Kind::Drag;
        if (t.size() != 5 || !toInt(t[1], v[0]) || !toInt(t[2], v[1]) || !toInt(t[3], v[2]) || !toInt(t[4], v[3])) {
            error = "navdrag needs X1 Y1 X2 Y2";
            return false;
        }
        c.from = QPoint(v[0], v[1]);
        c.to = QPoint(v[2], v[3]);
        return true;
    }
    if (word == "navedit") {
        c.kind = Kind::Edit;
        // The first occurrence is the command word itself, and 7 is its length, so the text may
        // contain the word again.
        const std::size_t at = line.find("navedit");
        std::string text = at == std::string::npos ? std::string() : line.substr(at + 7);
        const std::size_t first = text.find_first_not_of(" \t");
        text = first == std::string::npos ? std::string() : text.substr(first);
        // Blanks inside the text stay: from "navedit  50 % " followed by a carriage return, "50 %"
        // is left.
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
            text.pop_back();
        // A text of blanks alone is empty by now and fails too.
        if (text.empty() || text.size() > kMaxEditText) {
            error = "navedit needs a text of 1 to " + std::to_string(kMaxEditText) + " bytes";
            return false;
        }
        c.text = text;
        return true;
    }
    error = "no navigator command '" + word + "'";
    return false;
}

} // namespace NavScript
