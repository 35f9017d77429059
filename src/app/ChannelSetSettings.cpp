#include "app/ChannelSetSettings.h"

namespace Zelvo {
namespace DataStorage {

void writeChannelSet(const ChannelSet& set, Zelvo::SettingsGroupRW& group) {
    group.setValue(QStringLiteral("Set"), channelSetText(set));
}

} // namespace DataStorage
} // namespace Zelvo
