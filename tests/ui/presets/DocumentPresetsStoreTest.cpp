// The document presets store: fresh custom names, the names of a settings
// tree, imports with and without replacing, deleting all but the built-in
// presets, exports without gaps and the change signal.

#include "DocumentPresetsKit.h"

#include "app/SettingsXML.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace DocumentPresetsTest;
using Zelvo::Document::Presets;

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "zelvo_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication* existing = QCoreApplication::instance())
        return *existing;
    static QCoreApplication* made = new QCoreApplication(argc, argv);
    return *made;
}

class DocumentPresetsStore : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    TextPresets store;
    Zelvo::SettingsMap settings;
};

TEST_F(DocumentPresetsStore, CustomNamesSkipTakenOnesAndNeverRepeat) {
    store.fill({"Custom_0", "Custom_1"});
    EXPECT_EQ(store.uniqueCustomName(), QStringLiteral("Custom_2"));
    EXPECT_EQ(store.customCounter(), 3);
    EXPECT_EQ(store.uniqueCustomName(), QStringLiteral("Custom_3"));
    EXPECT_EQ(store.customCounter(), 4);
}

TEST_F(DocumentPresetsStore, NamesOfASettingsTree) {
    std::vector<QString> names;
    EXPECT_FALSE(store.readPresetNames(&settings, names)) << "no group";
    settings.setValue(QStringLiteral("SharpenPreset/presets/size"), 0);
    EXPECT_FALSE(store.readPresetNames(&settings, names)) << "an empty array";
    EXPECT_TRUE(names.empty());

    writeArray(settings, QStringLiteral("Sharpen"), {{"Soft", "a"}, {nullptr, "b"}, {"", "c"}, {"Hard", "d"}});
    EXPECT_TRUE(store.readPresetNames(&settings, names));
    EXPECT_EQ(names, chosen({"Soft", "Hard"})) << "unnamed elements are skipped";
    // Another filter's group is not this store's.
    TextPresets other(QStringLiteral("Blur"));
    names.clear();
    EXPECT_FALSE(other.readPresetNames(&settings, names));

    // An array of unnamed elements still holds elements: true, but nothing
    // listed and nothing imported.
    Zelvo::SettingsMap unnamed;
    writeArray(unnamed, QStringLiteral("Sharpen"), {{nullptr, "x"}, {"", "y"}});
    names.clear();
    EXPECT_TRUE(store.readPresetNames(&unnamed, names));
    EXPECT_TRUE(names.empty());
    store.importFrom(&unnamed, chosen({""}), false, false);
    EXPECT_TRUE(store.names().isEmpty());
}

// A file that states the largest array size and holds one element: both
// readers take the one element at once.
TEST_F(DocumentPresetsStore, AStatedSizeBeyondTheElementsEndsAtTheElements) {
    writeArray(settings, QStringLiteral("Sharpen"), {{"Soft", "a"}});
    settings.setValue(QStringLiteral("SharpenPreset/presets/size"), 2147483647);
    std::vector<QString> names;
    EXPECT_TRUE(store.readPresetNames(&settings, names));
    EXPECT_EQ(names, chosen({"Soft"}));
    store.importFrom(&settings, chosen({"Soft"}), false, false);
    EXPECT_TRUE(store.contains(QStringLiteral("Soft")));
}

TEST_F(DocumentPresetsStore, ImportWithoutReplaceNumbersTheClash) {
    store.fill({"Portrait", "Portrait1"});
    writeArray(settings, QStringLiteral("Sharpen"), {{"Portrait", "new"}, {"Skipped", "s"}, {"Empty", ""}});
    QSignalSpy changed(&store, &Presets::changed);
    store.importFrom(&settings, chosen({"Portrait", "Empty"}), false, false);
    EXPECT_EQ(store.names(), QStringList({"Portrait", "Portrait1", "Portrait2"}));
    EXPECT_EQ(textOf(store.find(QStringLiteral("Portrait"))), QStringLiteral("Portrait text"));
    EXPECT_EQ(textOf(store.find(QStringLiteral("Portrait2"))), QStringLiteral("new"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    EXPECT_EQ(changed.at(0).at(1).toInt(), int(Presets::Added));
}

TEST_F(DocumentPresetsStore, ImportWithReplaceReloadsAndDropsWhatLoadsEmpty) {
    store.fill({"Portrait", "Soft"});
    writeArray(settings, QStringLiteral("Sharpen"), {{"Portrait", "replaced"}, {"Soft", ""}});
    store.importFrom(&settings, chosen({"Portrait", "Soft"}), true, false);
    EXPECT_EQ(store.names(), QStringList({"Portrait"}));
    EXPECT_EQ(textOf(store.find(QStringLiteral("Portrait"))), QStringLiteral("replaced"));
}

TEST_F(DocumentPresetsStore, DeleteAllKeepsOnlyBuiltInPresets) {
    store.fill({".Soft", "(old)", "Portrait", "zebra"});
    writeArray(settings, QStringLiteral("Sharpen"), {{"New", "n"}});
    store.importFrom(&settings, chosen({"New"}), false, true);
    EXPECT_EQ(store.names(), QStringList({".Soft", "New"}));
}

TEST_F(DocumentPresetsStore, ASettingsObjectWithAnErrorStatusImportsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.presets"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<Zelvo><group name=\"SharpenPreset\"><broken");
    }
    std::unique_ptr<Zelvo::SettingsXML> broken;
    {
        // Its warning is expected.
        broken.reset(new Zelvo::SettingsXML(path, true));
    }
    ASSERT_NE(broken->status(), QSettings::NoError);
    store.fill({"Portrait", "zebra"});
    QSignalSpy changed(&store, &Presets::changed);
    store.importFrom(broken.get(), chosen({"Portrait"}), true, true);
    EXPECT_EQ(store.names(), QStringList({"Portrait", "zebra"}));
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DocumentPresetsStore, ExportSkipsUnknownNamesWithoutGaps) {
    store.fill({".Soft", "Alpha", "beta"});
    settings.setValue(QStringLiteral("SharpenPreset/stale"), 1);
    settings.setValue(QStringLiteral("Other/kept"), 2);
    store.exportTo(&settings, chosen({"beta", "missing", "Alpha"}));
    EXPECT_EQ(settings.allKeys(), QStringList({"Other/kept", "SharpenPreset/presets/1/Name",
                                               "SharpenPreset/presets/1/Text", "SharpenPreset/presets/2/Name",
                                               "SharpenPreset/presets/2/Text", "SharpenPreset/presets/size"}));
    EXPECT_EQ(settings.value(QStringLiteral("SharpenPreset/presets/size")).toInt(), 2);
    EXPECT_EQ(settings.value(QStringLiteral("SharpenPreset/presets/1/Name")).toString(), QStringLiteral("beta"));
    EXPECT_EQ(settings.value(QStringLiteral("SharpenPreset/presets/2/Name")).toString(), QStringLiteral("Alpha"));

    // Round trip into another store.
    TextPresets back;
    back.importFrom(&settings, chosen({"Alpha", "beta"}), false, false);
    EXPECT_EQ(back.names(), QStringList({"Alpha", "beta"}));
    EXPECT_EQ(textOf(back.find(QStringLiteral("beta"))), QStringLiteral("beta text"));
}

TEST_F(DocumentPresetsStore, AnEmptyStoreOnlyClearsItsGroup) {
    writeArray(settings, QStringLiteral("Sharpen"), {{"Old", "o"}});
    settings.setValue(QStringLiteral("Other/kept"), 2);
    store.exportTo(&settings, chosen({"Old"}));
    EXPECT_EQ(settings.allKeys(), QStringList({"Other/kept"}));
}

TEST_F(DocumentPresetsStore, ChangesAreSignalledWithTheirKind) {
    QSignalSpy changed(&store, &Presets::changed);
    store.add(QStringLiteral("A"), preset(QStringLiteral("1")));
    store.replace(QStringLiteral("A"), preset(QStringLiteral("2")));
    store.remove(QStringLiteral("missing"));
    store.remove(QStringLiteral("A"));
    ASSERT_EQ(changed.count(), 3) << "removing an absent name signals nothing";
    const std::pair<const char*, int> expected[] = {{"A", Presets::Added}, {"A", Presets::Replaced},
                                                    {"A", Presets::Removed}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(changed.at(i).at(0).toString(), QLatin1String(expected[i].first));
        EXPECT_EQ(changed.at(i).at(1).toInt(), expected[i].second);
    }
    EXPECT_TRUE(store.names().isEmpty());
}

TEST_F(DocumentPresetsStore, TheMapOrdersByCodeUnit) {
    store.fill({"beta", "Gamma", ".Soft", "Alpha"});
    EXPECT_EQ(store.names(), QStringList({".Soft", "Alpha", "Gamma", "beta"}));
}

} // namespace
