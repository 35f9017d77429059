/*
 * Maps channel ids to names through one table indexed by id, and joins the names of a set into a
 * single text.
 */
#include "base/ChannelTypes.h"

namespace Zelvo {
namespace DataStorage {

const char* const kChannelNames[kChannelNameCount] = {
    "(None)", "Gray",    "Red",    "Green",     "Blue",  "Cyan",         "Magenta",      "Yellow",       "Black",
    "L",      "A",       "B",      "Indexed",   "Alpha", "Mask",         "Selection",    "Extra",        "(UserType0)",
    "(UserType1)", "(UserType2)", "(UserType3)", "(UserType4)", "(UserType5)", "(UserType6)", "(UserType7)",
};

const char* channelName(ChannelId id) {
    // Ids are unsigned, so this one comparison guards both ends: 24 gives "(UserType7)", 25 never
    // reaches the table.
    return id < static_cast<ChannelId>(kChannelNameCount) ? kChannelNames[id] : "(wrong channel id)";
}

QString channelSetText(const ChannelSet& set) {
    QString text;
    bool first = true;
    for (ChannelId id : set) {
        const QString name = QString::fromLatin1(channelName(id));
        if (first) {
            text = name;
            first = false;
        } else {
            // The separator goes before every name but the first: mask 0x1C gives
            // "Red|Green|Blue".
            text += QStringLiteral("|%1").arg(name);
        }
    }
    return text;
}

} // namespace DataStorage
} // namespace Zelvo
