// The user settings file: its INI text read back by Qt's own reader as the
// values Qt itself writes, a write that fails at any byte leaving the old
// file as it was, a link at the file's name replaced and never written
// through, and the changes of two stores on one file merged.
#include "app/FileReplace.h"
#include "app/SettingsIni.h"
#include "app/UserNotice.h"

#include <QColor>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QPoint>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using Zelvo::SettingsIni;

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every name in the folder but the ones given.
QStringList othersIn(const QString& folder, const QStringList& known) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!known.contains(name)) out << name;
    return out;
}

// A settings file of 100 user presets, as the filter frames keep them.
QByteArray presetsFile(const QString& folder) {
    const QString path = folder + QStringLiteral("/make.ini");
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("LangNo"), QStringLiteral("en"));
        for (int i = 0; i < 100; ++i)
            s.setValue(QStringLiteral("FastVexlor/UserPreset%1").arg(i),
                       QStringLiteral("preset %1;30;60/10/0;60/10/0;60/10/0").arg(i));
        s.setValue(QStringLiteral("FastVexlor/UserPresetCount"), 100);
    }
    const QByteArray bytes = readAll(path);
    QFile::remove(path);
    return bytes;
}

class SettingsIniTest : public ::testing::Test {
protected:
    void TearDown() override { Zelvo::setReplaceWriteLimitForTests(-1); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SettingsIniTest, TextReadsBackAsWhatQtWrites) {
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i) allBytes += char(i);
    struct Case {
        const char* name;
        QString key;
        QVariant value;
    };
    const Case cases[] = {
        {"plain", "Plain", QStringLiteral("text")},
        {"empty", "Empty", QString()},
        {"blanks", "Blanks", QStringLiteral("  both ends ")},
        {"separators", "Separators", QStringLiteral("a,b;c=d")},
        {"quotes and backslashes", "Quotes", QStringLiteral("say \"hi\" \\ there")},
        {"controls", "Controls", QStringLiteral("tab\there\nline\r\a\b\f\v")},
        {"hex after an escape", "Hex", QString(QStringLiteral("x\x01") + QStringLiteral("abc9"))},
        {"beyond ASCII", "Beyond", QString::fromUtf8("Fran\xc3\xa7" "ais \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80")},
        {"at sign", "At", QStringLiteral("@not a type")},
        {"null inside", "Null", QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
        {"int", "Int", 42},
        {"negative", "Negative", -7},
        {"long", "Long", qlonglong(1) << 40},
        {"double", "Double", 0.1},
        {"bool", "Bool", true},
        {"bytes", "Bytes", allBytes},
        {"empty list", "EmptyList", QStringList()},
        {"one item", "OneItem", QStringList{QStringLiteral("only")}},
        {"list", "List", QStringList{QStringLiteral("a"), QStringLiteral("b,c"), QStringLiteral(" d"), QString()}},
        {"rect", "Rect", QRect(1, -2, 30, 40)},
        {"size", "Size", QSize(5, 6)},
        {"point", "Point", QPoint(-3, 4)},
        {"colour", "Colour", QColor(10, 20, 30, 40)},
        {"date", "Date", QDateTime(QDate(2026, 12, 28), QTime(9, 30), Qt::UTC)},
        {"invalid", "Invalid", QVariant()},
        {"group", "Group/Key", QStringLiteral("in a group")},
        {"deep", "Group/Sub/Key", 3},
        {"array", "Presets/1/Name", QStringLiteral("first")},
        {"array size", "Presets/size", 1},
        {"group named General", "General/Key", QStringLiteral("not the top")},
        {"key with odd characters", "Odd key/with%per cent", QStringLiteral("x")},
        {"key beyond Latin-1", QString::fromUtf8("\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"), QStringLiteral("y")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const QString qtFile = path(QStringLiteral("qt-%1.ini").arg(n));
        const QString ownFile = path(QStringLiteral("own-%1.ini").arg(n));
        {
            QSettings qt(qtFile, QSettings::IniFormat);
            qt.setValue(c.key, c.value);
        }
        QMap<QString, QVariant> map;
        map.insert(c.key, c.value);
        writeAll(ownFile, SettingsIni::iniText(map));
        // Read from a copy: Qt keeps what it wrote in memory under the
        // file's own name.
        const QString qtCopy = path(QStringLiteral("qt-copy-%1.ini").arg(n));
        ASSERT_TRUE(QFile::copy(qtFile, qtCopy));
        const QSettings fromQt(qtCopy, QSettings::IniFormat);
        const QSettings fromOwn(ownFile, QSettings::IniFormat);
        EXPECT_EQ(fromOwn.status(), QSettings::NoError);
        EXPECT_EQ(fromOwn.allKeys(), fromQt.allKeys()) << readAll(ownFile).toStdString();
        EXPECT_EQ(fromOwn.value(c.key), fromQt.value(c.key)) << readAll(ownFile).toStdString();
        // And through the store itself.
        SettingsIni store(ownFile);
        EXPECT_EQ(store.value(c.key), fromQt.value(c.key));
    }
}

// The write fails at any byte (a full disk): the old file keeps every byte,
// no temporary file stays, the status says so and the changes wait for the
// next write, which then succeeds.
TEST_F(SettingsIniTest, AWriteCutShortLeavesTheOldFileAsItWas) {
    const QByteArray large = presetsFile(dir.path());
    const QByteArray small = "[General]\nLangNo=en\nInitOK=true\n";
    for (const QByteArray& old : {large, small}) {
        for (const qint64 cut : {qint64(0), qint64(1), qint64(old.size() / 2), qint64(old.size() - 1),
                                 qint64(old.size()), qint64(old.size() + 40)}) {
            SCOPED_TRACE(std::to_string(old.size()) + " bytes, cut at " + std::to_string(cut));
            const QString file = path(QStringLiteral("settings.ini"));
            writeAll(file, old);
            SettingsIni store(file);
            ASSERT_EQ(store.value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
            store.setValue(QStringLiteral("NewKey"), QString(60, QLatin1Char('n')));
            Zelvo::setReplaceWriteLimitForTests(cut);
            store.sync();
            EXPECT_EQ(store.status(), QSettings::AccessError);
            EXPECT_EQ(readAll(file), old);
            EXPECT_EQ(othersIn(dir.path(), {QStringLiteral("settings.ini")}), QStringList());
            EXPECT_EQ(store.value(QStringLiteral("NewKey")).toString(), QString(60, QLatin1Char('n')));

            Zelvo::setReplaceWriteLimitForTests(-1);
            store.sync();
            EXPECT_EQ(store.status(), QSettings::NoError);
            const QSettings back(file, QSettings::IniFormat);
            EXPECT_EQ(back.value(QStringLiteral("NewKey")).toString(), QString(60, QLatin1Char('n')));
            EXPECT_EQ(back.value(QStringLiteral("LangNo")).toString(), QStringLiteral("en"));
            EXPECT_EQ(back.allKeys().size(), QSettings(file, QSettings::IniFormat).allKeys().size());
        }
    }
}

// A link at the file's name: the values are read through it, a write puts
// a file of its own in the link's place, and the target keeps its bytes.
TEST_F(SettingsIniTest, ALinkIsReplacedNotWrittenThrough) {
    const QString target = path(QStringLiteral("stand-in.txt"));
    const QByteArray standIn = "[General]\nLangNo=de\n";
    writeAll(target, standIn);
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    const QString file = path(QStringLiteral("settings.ini"));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(file).constData()), 0);
    {
        SettingsIni store(file);
        EXPECT_EQ(store.value(QStringLiteral("LangNo")).toString(), QStringLiteral("de"));
        store.setValue(QStringLiteral("InitOK"), true);
    }
    EXPECT_EQ(readAll(target), standIn);
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const QSettings back(file, QSettings::IniFormat);
    EXPECT_EQ(back.value(QStringLiteral("LangNo")).toString(), QStringLiteral("de"));
    EXPECT_EQ(back.value(QStringLiteral("InitOK")).toBool(), true);
}

// Two stores on one file (two worker processes): each write keeps what the
// other wrote meanwhile, and a removal of one is not undone by the other.
TEST_F(SettingsIniTest, TwoStoresOnOneFileMergeTheirChanges) {
    const QString file = path(QStringLiteral("settings.ini"));
    writeAll(file, "[General]\nShared=0\nGone=1\n[Group]\nA=1\n");
    SettingsIni first(file);
    SettingsIni second(file);
    first.setValue(QStringLiteral("First"), 1);
    first.remove(QStringLiteral("Gone"));
    first.sync();
    second.setValue(QStringLiteral("Second"), 2);
    second.setValue(QStringLiteral("Group/B"), 2);
    second.sync();
    first.sync();  // reads what the second wrote
    for (const SettingsIni* store : {&first, &second}) {
        EXPECT_EQ(store->value(QStringLiteral("First")).toInt(), 1);
        EXPECT_EQ(store->value(QStringLiteral("Second")).toInt(), 2);
        EXPECT_EQ(store->value(QStringLiteral("Group/A")).toInt(), 1);
        EXPECT_EQ(store->value(QStringLiteral("Group/B")).toInt(), 2);
        EXPECT_FALSE(store->contains(QStringLiteral("Gone")));
        EXPECT_EQ(store->value(QStringLiteral("Shared")).toInt(), 0);
    }
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
}

// What is not a settings file of ours is not written over.
TEST_F(SettingsIniTest, AFolderOrAnOversizedFileIsNotWrittenOver) {
    const QString folder = path(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        SettingsIni store(folder);
        EXPECT_EQ(store.status(), QSettings::FormatError);
        store.setValue(QStringLiteral("Key"), 1);
        store.sync();
        EXPECT_NE(store.status(), QSettings::NoError);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString big = path(QStringLiteral("big.ini"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(SettingsIni::kMaxFileBytes + 1));
    }
    {
        SettingsIni store(big);
        EXPECT_EQ(store.status(), QSettings::FormatError);
        store.setValue(QStringLiteral("Key"), 1);
    }
    EXPECT_EQ(QFileInfo(big).size(), SettingsIni::kMaxFileBytes + 1);
}

// A settings file that is not read says so once, however often the store
// syncs its changes: one notice that it is not read and, for a file too
// large to read, one that it is not written over.
TEST_F(SettingsIniTest, AnUnreadFileIsToldOnceForAllItsSyncs) {
    const QString big = path(QStringLiteral("big.conf"));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(SettingsIni::kMaxFileBytes + 1));
    }
    QStringList notices;
    Zelvo::UserNoticeDetail::clearPending();
    const Zelvo::UserNoticeSink previous =
        Zelvo::setUserNoticeSink([&notices](const QString& text) { notices << text; });
    {
        SettingsIni store(big);
        for (int i = 0; i < 4; ++i) {
            store.setValue(QStringLiteral("Key"), i);
            store.sync();
            EXPECT_NE(store.status(), QSettings::NoError);
        }
    }
    Zelvo::setUserNoticeSink(previous);
    EXPECT_EQ(notices.filter(QStringLiteral("is not read")).size(), 1) << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(notices.filter(QStringLiteral("not written over")).size(), 1)
        << notices.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(QFileInfo(big).size(), SettingsIni::kMaxFileBytes + 1);
}

// A lock file beside the settings that no live process holds (left empty or
// half written by a crash, or naming a process that is gone) is taken over
// at once; one a live process holds is waited for, and the wait is told.
TEST_F(SettingsIniTest, ALockOfNoLiveProcessIsTakenOverAtOnce) {
    const struct {
        const char* name;
        QByteArray lock;
    } cases[] = {
        {"empty", QByteArray()},
        {"garbage", QByteArray("\x01\xfe garbage\n\n\n", 13)},
        {"gone", QByteArray("2147483000\nvexlor\n") + QSysInfo::machineHostName().toLocal8Bit() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QStringLiteral("%1.conf").arg(QLatin1String(c.name)));
        {
            QFile lock(file + QStringLiteral(".lock"));
            ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
            ASSERT_EQ(lock.write(c.lock), c.lock.size());
        }
        SettingsIni store(file);
        store.setValue(QStringLiteral("Key"), 7);
        QElapsedTimer timer;
        timer.start();
        store.sync();
        // Far below the wait for a live lock (5 s), generous under load.
        EXPECT_LT(timer.elapsed(), 2500);
        EXPECT_EQ(store.status(), QSettings::NoError);
        EXPECT_EQ(QSettings(file, QSettings::IniFormat).value(QStringLiteral("Key")).toInt(), 7);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
    }

    const QString file = path(QStringLiteral("held.conf"));
    QLockFile held(file + QStringLiteral(".lock"));
    ASSERT_TRUE(held.tryLock(0));
    QStringList notices;
    Zelvo::UserNoticeDetail::clearPending();
    const Zelvo::UserNoticeSink previous =
        Zelvo::setUserNoticeSink([&notices](const QString& text) { notices << text; });
    {
        SettingsIni store(file);
        store.setValue(QStringLiteral("Key"), 7);
        store.sync();
        EXPECT_EQ(store.status(), QSettings::AccessError);
        held.unlock();
    }
    Zelvo::setUserNoticeSink(previous);
    ASSERT_GE(notices.size(), 1);
    EXPECT_EQ(notices.first(), QStringLiteral("Settings file %1: waiting for its lock, held by process %2")
                                   .arg(file)
                                   .arg(QCoreApplication::applicationPid()));
}
