#include "app/ChannelSetSettings.h"
#include "app/SettingsMap.h"

#include <gtest/gtest.h>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

TEST(ChannelSetSettings, WriteChannelSetStoresTextUnderSetKey) {
    SettingsMap store;
    SettingsGroupRW group(&store, QStringLiteral("BlendChannels"));
    ChannelSet set;
    for (ChannelId id : {2, 3, 4, 13})
        set.insert(id);
    writeChannelSet(set & ChannelSet(kColorChannelsMask), group);
    EXPECT_EQ(store.allKeys(), QStringList{QStringLiteral("BlendChannels/Set")});
    EXPECT_EQ(store.value(QStringLiteral("BlendChannels/Set"), {}), QVariant(QStringLiteral("Red|Green|Blue")));

    writeChannelSet(ChannelSet(), group);  // an empty set writes an empty string
    const QVariant v = store.value(QStringLiteral("BlendChannels/Set"), {});
    EXPECT_EQ(v.type(), QVariant::String);
    EXPECT_EQ(v.toString(), QString());
}
