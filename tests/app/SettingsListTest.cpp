// Numbered lists in the settings read with a bound: a session that saw only
// the first entries of 100,000 writes its shown entries back (one added, one
// edited, one removed) and every entry it did not read stays, its value byte
// for byte, after the shown ones.
#include "app/SettingsIni.h"
#include "app/SettingsList.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zelvo;

namespace {

constexpr int kStored = 100000;
constexpr int kBound = 1000;

QString entryText(int i) {
    return QStringLiteral("Preset %1;30;60/10/0;60/10/%2;ab\\\"c").arg(i).arg(i % 97);
}

// The INI text of kStored entries in group Presets, written directly
// (Qt's writer takes long for so many keys).
QByteArray storedFile() {
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("Presets/UserPresetCount"), kStored);
    map.insert(QStringLiteral("Other/Key"), QStringLiteral("kept"));
    for (int i = 1; i <= kStored; ++i)
        map.insert(QStringLiteral("Presets/UserPreset%1").arg(i), entryText(i));
    return SettingsIni::iniText(map);
}

// The lines of the file that hold entries beyond the bound, by key.
QMap<QString, QByteArray> linesBeyond(const QByteArray& file, int bound) {
    QMap<QString, QByteArray> out;
    for (const QByteArray& line : file.split('\n')) {
        if (!line.startsWith("UserPreset") || line.startsWith("UserPresetCount"))
            continue;
        const int eq = line.indexOf('=');
        const QString key = QString::fromLatin1(line.left(eq));
        if (key.midRef(10).toInt() > bound)
            out.insert(key, line.mid(eq));
    }
    return out;
}

} // namespace

TEST(SettingsList, EntriesBeyondTheBoundStayAsTheFileHoldsThem) {
    struct Case {
        const char* what;
        int shownCount;  // the shown entries the session writes back
        bool editFirst;
    };
    const Case cases[] = {
        {"one added", kBound + 1, false},
        {"one edited", kBound, true},
        {"one removed", kBound - 1, false},
    };
    const QByteArray original = storedFile();
    const SettingsListShape shape{QStringLiteral("UserPresetCount"), QStringLiteral("UserPreset"), kBound};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("settings.ini"));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(original), original.size());
        }
        {
            SettingsIni store(path);
            SettingsGroupRW group(&store, QStringLiteral("Presets"));
            ASSERT_EQ(storedListCount(group, shape), kStored);
            // The session: the first entries read, then changed.
            QVector<QVariant> shown;
            for (int i = 1; i <= std::min(c.shownCount, kBound); ++i)
                shown.append(group.value(QStringLiteral("UserPreset%1").arg(i)));
            if (c.shownCount > kBound)
                shown.append(QStringLiteral("A new preset;1;2"));
            if (c.editFirst)
                shown[0] = QStringLiteral("Edited;5;6");
            const QVector<QVariant> unread = unreadListEntries(group, shape);
            ASSERT_EQ(unread.size(), kStored - kBound);
            writeList(group, shape, shown, unread);
            store.sync();
            ASSERT_EQ(store.status(), QSettings::NoError);
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        const QSettings back(path, QSettings::IniFormat);
        const int total = c.shownCount + kStored - kBound;
        EXPECT_EQ(back.value(QStringLiteral("Presets/UserPresetCount")).toInt(), total);
        EXPECT_EQ(back.value(QStringLiteral("Other/Key")).toString(), QStringLiteral("kept"));
        EXPECT_FALSE(back.contains(QStringLiteral("Presets/UserPreset%1").arg(total + 1)));
        if (c.editFirst) {
            EXPECT_EQ(back.value(QStringLiteral("Presets/UserPreset1")).toString(), QStringLiteral("Edited;5;6"));
        }
        if (c.shownCount > kBound) {
            EXPECT_EQ(back.value(QStringLiteral("Presets/UserPreset%1").arg(kBound + 1)).toString(),
                      QStringLiteral("A new preset;1;2"));
        }
        // Every unread entry, its stored line's value unchanged, shifted by
        // what the shown part gained or lost.
        const QMap<QString, QByteArray> before = linesBeyond(original, kBound);
        const QMap<QString, QByteArray> after = linesBeyond(written, c.shownCount);
        ASSERT_EQ(after.size(), kStored - kBound);
        int wrong = 0;
        for (int i = kBound + 1; i <= kStored; ++i) {
            const QString from = QStringLiteral("UserPreset%1").arg(i);
            const QString to = QStringLiteral("UserPreset%1").arg(i - kBound + c.shownCount);
            if (before.value(from) != after.value(to) && wrong++ < 3)
                ADD_FAILURE() << from.toStdString() << " became " << after.value(to).toStdString();
        }
        EXPECT_EQ(wrong, 0);
        if (c.shownCount == kBound) {
            EXPECT_EQ(linesBeyond(written, kBound), before);
        }
    }
}
