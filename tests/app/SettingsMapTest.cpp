/*
 * Exercises the in-memory settings map alone, then as the store behind the group and array views.
 * Each test builds its own map, so nothing carries over between them. The tests pin the key order,
 * the reach of a removal and the lookup of groups, because the views only compose full keys and
 * leave those rules to the map.
 */
#include "app/SettingsMap.h"

#include <gtest/gtest.h>

#include <vector>

using Zelvo::SettingsMap;

namespace {

void fill(SettingsMap& m, const QStringList& keys) {
    for (const QString& k : keys)
        m.setValue(k, k);
}

} // namespace

TEST(SettingsMap, StoresValuesInKeyOrder) {
    SettingsMap m;
    EXPECT_FALSE(m.hasKeys());
    EXPECT_FALSE(m.isModified());
    EXPECT_EQ(m.status(), QSettings::NoError);
    EXPECT_TRUE(m.isWritable());
    EXPECT_TRUE(m.group().isEmpty());

    m.setValue("b", 2);
    m.setValue("B", 3);
    m.setValue("a/z", "text");
    m.setValue("b", 4);  // replaces
    EXPECT_TRUE(m.isModified());
    EXPECT_TRUE(m.hasKeys());
    // Case-sensitive UTF-16 order: upper case before lower case.
    EXPECT_EQ(m.allKeys(), (QStringList{"B", "a/z", "b"}));
    EXPECT_EQ(m.value("b"), QVariant(4));
    EXPECT_EQ(m.value("missing", "dflt"), QVariant("dflt"));
    EXPECT_FALSE(m.value("missing").isValid());

    m.clear();
    EXPECT_FALSE(m.hasKeys());
}

// Removing a key takes the key and the keys below it, never a key that only
// begins with the same text ("ab" survives removing "a").
TEST(SettingsMap, RemoveTakesKeyAndKeysBelow) {
    const QStringList keys{"a", "a/b", "a/b/c", "a/bc", "ab", "b"};
    struct Case {
        const char* remove;
        QStringList left;
    };
    // The trailing slash in "a/" takes the three keys below "a" and leaves "a" itself, while the
    // empty key takes everything.
    const std::vector<Case> cases{
        {"a", {"ab", "b"}},
        {"a/b", {"a", "a/bc", "ab", "b"}},
        {"a/", {"a", "ab", "b"}},
        {"", {}},
        {"x", keys},
        {"b", {"a", "a/b", "a/b/c", "a/bc", "ab"}},
    };
    for (const Case& c : cases) {
        SettingsMap m;
        fill(m, keys);
        ASSERT_EQ(m.allKeys(), keys);
        m.remove(c.remove);
        EXPECT_EQ(m.allKeys(), c.left) << "remove " << c.remove;
        // fill() has already set the flag, so this holds for "x" too, where no key goes.
        EXPECT_TRUE(m.isModified());
    }
}

TEST(SettingsMap, ContainsKeysAndGroups) {
    SettingsMap m;
    fill(m, {"a/b", "c", "d-e/f"});
    struct Case {
        const char* key;
        bool expected;
    };
    // A group is found through the keys below it, with or without a slash at the end. A key that
    // only holds a value is not a group, so "c/" is false, and "d" is not found through "d-e/f".
    const std::vector<Case> cases{
        {"a/b", true}, {"a", true},  {"a/", true},  {"c", true},     {"c/", false},
        {"a/b/", false}, {"d", false}, {"d-e", true}, {"a/bx", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.contains(c.key), c.expected) << c.key;
}

// The map behind the group and array views, as the scriptable objects and
// command arguments use it.
TEST(SettingsMap, BacksGroupAndArrayViews) {
    SettingsMap m;
    {
        Zelvo::SettingsGroupRW root(&m, "Blend");
        root.setValue("Opacity", 50);
        Zelvo::SettingsArrayRW arr(root, "ranges", -1);
        arr.setArrayIndex(0);
        arr.setValue("lo", 1);
        arr.setArrayIndex(1);
        arr.setValue("lo", 2);
    }
    // Index 0 is stored as element 1. The size is there because the array view ended with the
    // block above.
    EXPECT_EQ(m.allKeys(), (QStringList{"Blend/Opacity", "Blend/ranges/1/lo", "Blend/ranges/2/lo", "Blend/ranges/size"}));
    Zelvo::SettingsGroupRO root(&m, "Blend");
    Zelvo::SettingsArrayRO arr(root, "ranges");
    ASSERT_EQ(arr.size(), 2);
    arr.setArrayIndex(1);
    EXPECT_EQ(arr.value("lo").toInt(), 2);

    Zelvo::SettingsGroupRW rw(&m, "Blend");
    rw.remove("ranges");
    EXPECT_EQ(m.allKeys(), QStringList{"Blend/Opacity"});
}
