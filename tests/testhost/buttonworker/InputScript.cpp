/*
 * Turns the tokens of one script line into a Command by checking the first word, the token count
 * and each value in turn. The small converters report failure by returning false, and parse
 * answers that with one usage message for the whole command. Nothing here touches a window; a
 * parsed command takes effect when the player gets it.
 */
#include "InputScript.h"

#include <QMetaEnum>
#include <QString>
#include <QStringList>

namespace InputScript {

namespace {

// Decimal only, and the whole text must be a number: "12px" fails and leaves out at 0.
bool toInt(const std::string& text, int& out) {
    bool ok = false;
    out = QString::fromStdString(text).toInt(&ok);
    return ok;
}

bool toButton(const std::string& text, Qt::MouseButton& out) {
    if (text == "left")
        out = Qt::LeftButton;
    else if (text == "right")
        out = Qt::RightButton;
    else
        return false;
    return true;
}

// An empty part matches no name, so "shift+" and an empty text both fail. A repeated name just
// sets the same flag again.
bool toModifiers(const std::string& text, Qt::KeyboardModifiers& out) {
    out = Qt::NoModifier;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char('+'))) {
        if (part == QLatin1String("shift"))
            out |= Qt::ShiftModifier;
        else if (part == QLatin1String("ctrl"))
            out |= Qt::ControlModifier;
        else if (part == QLatin1String("alt"))
            out |= Qt::AltModifier;
        else if (part == QLatin1String("meta"))
            out |= Qt::MetaModifier;
        else
            return false;
    }
    return true;
}

// The lookup is by Qt's enum name and case-sensitive: "Space" becomes "Key_Space" and gives
// Qt::Key_Space.
bool toKey(const std::string& text, int& out) {
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    bool ok = false;
    out = keys.keyToValue(("Key_" + text).c_str(), &ok);
    return ok;
}

} // namespace

// These words must match the branches of parse, which rejects any other.
bool isInputCommand(const std::string& word) {
    return word == "tool" || word == "press" || word == "move" || word == "release" || word == "wheel" ||
           word == "key";
}

bool parse(const std::vector<std::string>& t, Command& c, std::string& error) {
    // The conditional yields a temporary string that the reference keeps alive, so an empty token
    // list is handled as an empty word.
    const std::string& word = t.empty() ? std::string() : t[0];
    // Clears what an earlier line left, such as its modifiers. After a failure the command may be
    // partly filled.
    c = Command();
    int x = 0, y = 0;
    if (word == "tool") {
        c.kind = Kind::Tool;
        if (t.size() != 2 || (t[1] != "hand" && t[1] != "zoom")) {
            error = "tool needs hand or zoom";
            return false;
        }
        c.tool = t[1];
        return true;
    }
    if (word == "press" || word == "release") {
        c.kind = word == "press" ? Kind::Press : Kind::Release;
        // The size tests come first, so the indexing after them stays in range.
        if (t.size() < 4 || t.size() > 5 || !toInt(t[1], x) || !toInt(t[2], y) || !toButton(t[3], c.button) ||
            (t.size() == 5 && !toModifiers(t[4], c.modifiers))) {
            error = word + " needs X Y left|right [MODS]";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "move") {
        c.kind = Kind::Move;
        if (t.size() != 3 || !toInt(t[1], x) || !toInt(t[2], y)) {
            error = "move needs X Y";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "wheel") {
        c.kind = Kind::Wheel;
        // DELTA may be negative: "wheel 10 20 -120" is a turn of one notch down.
        if (t.size() < 4 || t.size() > 5 || !toInt(t[1], x) || !toInt(t[2], y) || !toInt(t[3], c.delta) ||
            (t.size() == 5 && !toModifiers(t[4], c.modifiers))) {
            error = "wheel needs X Y DELTA [MODS]";
            return false;
        }
        c.pos = QPoint(x, y);
        return true;
    }
    if (word == "key") {
        c.kind = Kind::Key;
        if (t.size() != 3 || !toKey(t[1], c.key) || (t[2] != "press" && t[2] != "release")) {
            error = "key needs a Qt key name without Key_ and press or release";
            return false;
        }
        c.press = t[2] == "press";
        return true;
    }
    error = "no input command '" + word + "'";
    return false;
}

} // namespace InputScript
