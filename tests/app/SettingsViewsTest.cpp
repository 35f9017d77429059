/*
 * Checks the group and array views over a real INI file: a view composes a full key and passes it
 * to the adapter, which forwards it to QSettings. The fixture owns one QSettings and one adapter
 * over it, so a test can write through a view and look through the adapter, the raw QSettings or a
 * second QSettings on the same path. That second reader needs a sync first, which reread() does.
 * An array view made with -1 writes its size only when it ends, so such views sit in inner blocks
 * that close before the size is read.
 */
#include "app/Settings.h"

#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace Zelvo;

namespace {

// Views over the adapter of an INI-file QSettings in a temporary folder.
class SettingsViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp keeps the test body from running, so no test meets an adapter
        // without its backend.
        ASSERT_TRUE(tmp.isValid());
        path = tmp.filePath("settings.ini");
        qs.reset(new QSettings(path, QSettings::IniFormat));
        store.setBackend(qs.get());
    }

    // A fresh QSettings over what was written, independent of the views.
    std::unique_ptr<QSettings> reread() {
        store.sync();
        return std::unique_ptr<QSettings>(new QSettings(path, QSettings::IniFormat));
    }

    // The order of these members matters. They are destroyed from the last to the first: the
    // adapter goes before the QSettings it points to, and the QSettings, which may still write on
    // its way out, before the folder is removed.
    QTemporaryDir tmp;
    QString path;
    std::unique_ptr<QSettings> qs;
    TSettings<QSettings> store;
};

// A store that refuses writes, to tell the views' answers apart.
class ReadOnlyStore : public ISettings {
public:
    void clear() override {}
    void sync() override {}
    QSettings::Status status() const override { return QSettings::AccessError; }
    bool isWritable() const override { return false; }
    QString group() const override { return QString(); }
    bool hasKeys() const override { return false; }
    QStringList allKeys() const override { return {}; }
    void setValue(const QString&, const QVariant&) override {}
    QVariant value(const QString&, const QVariant& def) const override { return def; }
    void remove(const QString&) override {}
    bool contains(const QString&) const override { return false; }
};

} // namespace

// Only slashes at the ends are trimmed, so "a//b" keeps its inner pair. The prefix is the trimmed
// name plus one slash, except that a name with nothing left gives an empty prefix and not "/".
TEST(SettingsKeys, TrimSlashesAndGroupPrefix) {
    const struct {
        const char* in;
        const char* trimmed;
        const char* prefix;
    } cases[] = {
        {"", "", ""}, {"///", "", ""}, {"/a/b/", "a/b", "a/b/"}, {"a//b", "a//b", "a//b/"}, {"a", "a", "a/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimSlashes(c.in), QString::fromLatin1(c.trimmed)) << c.in;
        EXPECT_EQ(groupPrefix(c.in), QString::fromLatin1(c.prefix)) << c.in;
    }
}

TEST_F(SettingsViewsTest, AdapterForwardsAndTracksChanges) {
    EXPECT_FALSE(store.hasKeys());
    EXPECT_FALSE(store.isModified());
    store.setValue("a/b", 5);
    EXPECT_TRUE(store.isModified());
    EXPECT_TRUE(store.hasKeys());
    EXPECT_TRUE(store.contains("a/b"));
    EXPECT_EQ(store.value("a/b").toInt(), 5);
    EXPECT_EQ(store.value("missing", 7).toInt(), 7);
    // A sync clears the modified flag, and the later remove and clear must each set it again.
    store.sync();
    EXPECT_FALSE(store.isModified());
    EXPECT_EQ(store.status(), QSettings::NoError);
    EXPECT_TRUE(store.isWritable());
    store.remove("a");
    EXPECT_TRUE(store.isModified());
    EXPECT_FALSE(store.contains("a/b"));
    store.setValue("x", 1);
    // "x" is synced before the clear, so the reread shows that clearing also empties what was
    // already written out.
    store.sync();
    store.clear();
    EXPECT_TRUE(store.isModified());
    EXPECT_FALSE(store.hasKeys());
    EXPECT_EQ(reread()->allKeys(), QStringList());
}

TEST_F(SettingsViewsTest, EmptyNameAddressesTheRoot) {
    SettingsGroupRW root(&store, "/");
    EXPECT_EQ(root.name(), QString());
    EXPECT_EQ(root.prefix(), QString());
    EXPECT_EQ(root.fullKey("Key"), QStringLiteral("Key"));
    // Slashes around a key are trimmed as they are for group names, so this is stored as "Key".
    root.setValue("/Key/", 3);
    EXPECT_EQ(store.value("Key").toInt(), 3);
    store.setValue("Other/Deep", 1);
    EXPECT_EQ(root.allKeys(), (QStringList{"Key", "Other/Deep"}));
}

TEST_F(SettingsViewsTest, GroupKeysAndCaseInsensitivePrefix) {
    store.setValue("foo/a", 1);
    store.setValue("Foo/sub/b", 2);
    store.setValue("food/c", 3);
    store.setValue("bar/d", 4);
    // The group collects keys by prefix without regard to case, so "foo/a" belongs to "Foo". The
    // slash is part of the comparison, which keeps "food/c" out.
    SettingsGroupRO group(&store, "/Foo/");
    EXPECT_EQ(group.name(), QStringLiteral("Foo"));
    EXPECT_EQ(group.prefix(), QStringLiteral("Foo/"));
    // Sorted here so that the check does not depend on the order in which the store lists its
    // keys.
    QStringList keys = group.allKeys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"a", "sub/b"}));
    EXPECT_EQ(group.childKeys(), QStringList{"a"});
    // This key was stored with the same spelling as the view's name, so the lookup does not depend
    // on how the store treats case.
    EXPECT_EQ(group.value("sub/b").toInt(), 2);
    EXPECT_TRUE(group.contains("/sub/b/"));
    EXPECT_FALSE(group.contains("c"));
    EXPECT_EQ(group.value("c", "none").toString(), QStringLiteral("none"));
}

TEST_F(SettingsViewsTest, WritableViewsAndNestedGroups) {
    SettingsGroupRW app(&store, "Application");
    SettingsGroupRW window(app, "/Window/");
    EXPECT_EQ(window.name(), QStringLiteral("Application/Window"));
    window.setValue("Width", 640);
    EXPECT_EQ(store.value("Application/Window/Width").toInt(), 640);
    window.setValue("Height", 480);
    window.remove("Width");
    EXPECT_FALSE(store.contains("Application/Window/Width"));
    // Removing a group's name through its parent takes the keys below it, here the remaining
    // "Height".
    app.remove("Window");
    EXPECT_FALSE(store.contains("Application/Window/Height"));
}

TEST_F(SettingsViewsTest, Writability) {
    SettingsGroupRO ro(&store, "g");
    SettingsGroupRW rw(&store, "g");
    // The read-only view says no even over a writable store, while the writable view passes on the
    // store's answer.
    EXPECT_FALSE(ro.isWritable());
    EXPECT_TRUE(rw.isWritable());
    ReadOnlyStore locked;
    EXPECT_FALSE(SettingsGroupRW(&locked, "g").isWritable());
    const SettingsGroupRO& asBase = rw;
    EXPECT_TRUE(asBase.isWritable());  // answered by the dynamic type
}

TEST_F(SettingsViewsTest, ArrayKeyForms) {
    SettingsGroupRW root(&store, "");
    SettingsArrayRW presets(root, "presets", -1);
    // Before an index is set the array addresses keys directly below its name, which is where the
    // size lives. After setArrayIndex(2) the same call leads into element 3, because indexes count
    // from 0 and stored elements from 1.
    EXPECT_EQ(presets.fullKey("size"), QStringLiteral("presets/size"));
    presets.setArrayIndex(2);
    EXPECT_EQ(presets.prefix(), QStringLiteral("presets/3/"));
    EXPECT_EQ(presets.fullKey("Name"), QStringLiteral("presets/3/Name"));
    EXPECT_EQ(presets.fullKey("/Name/"), QStringLiteral("presets/3/Name"));
    SettingsGroupRW data(presets, "Data");
    EXPECT_EQ(data.name(), QStringLiteral("presets/3/Data"));
    data.setValue("x", 1);
    EXPECT_TRUE(store.contains("presets/3/Data/x"));
}

TEST_F(SettingsViewsTest, AutoSizedArrayReadsBackWithQSettings) {
    SettingsGroupRW filters(&store, "Filters");
    {
        SettingsArrayRW presets(filters, "presets", -1);
        for (int i = 0; i < 3; ++i) {
            presets.setArrayIndex(i);
            presets.setValue("Name", QStringLiteral("preset %1").arg(i));
            // Made anew in each round and after setArrayIndex(), because the element number
            // becomes part of the group's name.
            SettingsGroupRW data(presets, "Data");
            data.setValue("Amount", i * 10);
        }
        EXPECT_FALSE(store.contains("Filters/presets/size"));  // written when the view ends
    }
    EXPECT_EQ(store.value("Filters/presets/size").toInt(), 3);

    // Reading with QSettings' own array calls proves that the layout is the one Qt expects: a
    // "size" key beside elements numbered from 1.
    auto check = reread();
    check->beginGroup("Filters");
    const int n = check->beginReadArray("presets");
    ASSERT_EQ(n, 3);
    for (int i = 0; i < n; ++i) {
        check->setArrayIndex(i);
        EXPECT_EQ(check->value("Name").toString(), QStringLiteral("preset %1").arg(i));
        EXPECT_EQ(check->value("Data/Amount").toInt(), i * 10);
    }
    check->endArray();
    check->endGroup();
}

TEST_F(SettingsViewsTest, ArrayWrittenByQSettingsReadsThroughTheView) {
    // Written past the adapter. The view still sees the elements because the adapter stands over
    // this same QSettings object.
    qs->beginWriteArray("list");
    for (int i = 0; i < 4; ++i) {
        qs->setArrayIndex(i);
        qs->setValue("v", i * i);
    }
    qs->endArray();
    SettingsGroupRO root(&store, "");
    SettingsArrayRO list(root, "list");
    ASSERT_EQ(list.size(), 4);
    for (int i = 0; i < list.size(); ++i) {
        list.setArrayIndex(i);
        EXPECT_EQ(list.value("v").toInt(), i * i);
        EXPECT_EQ(list.childKeys(), QStringList{"v"});
    }
    // An array that was never stored reads as empty.
    SettingsArrayRO missing(root, "nothing");
    EXPECT_EQ(missing.size(), 0);
}

// A stated size is outside input: an array read through the view ends at
// the highest element the file holds.
TEST_F(SettingsViewsTest, AReadArrayEndsAtTheElementsTheFileHolds) {
    struct Case {
        const char* what;
        const char* size;
        std::vector<int> elements;  // 1-based, as stored
        int expected;
    };
    // The expected size is the smaller of the stated size and the highest element present: "5"
    // with elements 1 and 3 gives 3, and "2" with four elements gives 2. A negative or unreadable
    // size counts as 0.
    const Case cases[] = {
        {"the largest int, no element", "2147483647", {}, 0},
        {"the largest int, two elements", "2147483647", {1, 2}, 2},
        {"a gap is kept", "5", {1, 3}, 3},
        {"elements past the size are not read", "2", {1, 2, 3, 4}, 2},
        {"negative", "-3", {1}, 0},
        {"not a number", "many", {1}, 0},
        {"as stated", "3", {1, 2, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store, so elements left by the case before would raise the highest
        // element found.
        qs->clear();
        qs->setValue("list/size", QString::fromLatin1(c.size));
        qs->setValue("listed/1/v", 1);  // a sibling whose name begins alike
        for (int element : c.elements)
            qs->setValue(QStringLiteral("list/%1/v").arg(element), element);
        SettingsGroupRO root(&store, "");
        SettingsArrayRO list(root, "list");
        EXPECT_EQ(list.size(), c.expected);
    }
}

TEST_F(SettingsViewsTest, AutoSizeCountsTheHighestElement) {
    SettingsGroupRW root(&store, "");
    {
        SettingsArrayRW a(root, "sparse", -1);
        // The higher index comes first, so the size of 5 can come neither from the last index used
        // nor from the number of writes, which is 2.
        a.setArrayIndex(4);
        a.setValue("k", "e4");
        a.setArrayIndex(0);
        a.setValue("k", "e0");
    }
    EXPECT_EQ(store.value("sparse/size").toInt(), 5);
    EXPECT_EQ(reread()->beginReadArray("sparse"), 5);

    store.setValue("empty/size", 9);  // a stale count is replaced
    { SettingsArrayRW e(root, "empty", -1); }
    EXPECT_TRUE(store.contains("empty/size"));
    EXPECT_EQ(store.value("empty/size").toInt(), 0);
}

TEST_F(SettingsViewsTest, FixedSizeArrayWritesItsSizeAtOnce) {
    SettingsGroupRW root(&store, "");
    {
        // With a size given, the count is stored in the constructor. Index 5 then lands in
        // "fixed/6/k", and the stored size stays 3 even after the view has ended.
        SettingsArrayRW a(root, "fixed", 3);
        EXPECT_EQ(store.value("fixed/size").toInt(), 3);
        EXPECT_EQ(a.size(), 3);
        a.setArrayIndex(5);
        a.setValue("k", 1);
    }
    EXPECT_EQ(store.value("fixed/size").toInt(), 3);
    EXPECT_TRUE(store.contains("fixed/6/k"));
}

TEST_F(SettingsViewsTest, ArrayInsideAnArrayElement) {
    SettingsGroupRW root(&store, "");
    {
        SettingsArrayRW outer(root, "outer", -1);
        outer.setArrayIndex(1);
        // The inner array's keys start with "outer/2/inner/". No value is set through the outer
        // view directly, yet its size must come out as 2.
        SettingsArrayRW inner(outer, "inner", -1);
        inner.setArrayIndex(0);
        inner.setValue("v", 42);
    }
    auto check = reread();
    ASSERT_EQ(check->beginReadArray("outer"), 2);
    check->setArrayIndex(1);
    ASSERT_EQ(check->beginReadArray("inner"), 1);
    check->setArrayIndex(0);
    EXPECT_EQ(check->value("v").toInt(), 42);
    check->endArray();
    check->endArray();
}

TEST_F(SettingsViewsTest, ReadOnlyNestedGroups) {
    SettingsGroupRO app(&store, "Application");
    const SettingsGroupRO window(app, "/Window/");
    EXPECT_EQ(window.name(), QStringLiteral("Application/Window"));
    EXPECT_EQ(window.settings(), &store);
    EXPECT_FALSE(window.isWritable());
    store.setValue("Application/Window/Width", 640);
    EXPECT_EQ(window.value("Width").toInt(), 640);

    // Inside an array element the group takes the element's key, and is no
    // array itself.
    SettingsGroupRW root(&store, "");
    SettingsArrayRW list(root, "List", 2);
    list.setArrayIndex(1);
    list.setValue("Sub/Key", 5);
    SettingsGroupRO sub(list, "Sub");
    EXPECT_EQ(sub.prefix(), QStringLiteral("List/2/Sub/"));
    EXPECT_EQ(sub.value("Key").toInt(), 5);
    // Setting an index on a plain group has no effect, so the prefix keeps pointing at the element
    // the group was made in.
    sub.setArrayIndex(0);
    EXPECT_EQ(sub.prefix(), QStringLiteral("List/2/Sub/"));
}
