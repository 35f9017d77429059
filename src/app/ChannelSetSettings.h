#pragma once
// Channel sets kept in settings: the text form of a set under a group's "Set" key.

#include "app/Settings.h"
#include "base/ChannelTypes.h"

namespace Zelvo {
namespace DataStorage {

// Writes the text form of the set under the key "Set" of the group.
void writeChannelSet(const ChannelSet& set, Zelvo::SettingsGroupRW& group);

} // namespace DataStorage
} // namespace Zelvo
