/*
 * Checks that Locations maps each folder kind to an ordered list of folders, and that the other
 * calls follow that order: writable takes the first folder and creates it, find walks the list,
 * and findOrFirst falls back to the first entry. The fixture tests steer the user, system and
 * shared bases through environment variables, so expected paths are built from the same three
 * strings. The plain tests below them cover the pieces the lists are made of: joining paths,
 * creating folders, and working out each base with and without its variable.
 */
#include "app/Locations.h"

#include "AppTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

using namespace Zelvo;
using ZelvoTest::ScopedEnv;

namespace {

// Every overridable base points into a temporary folder.
class LocationsTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so no test runs with an unusable
    // temporary folder. The three folders are only named, not created; tests that check creation
    // rely on that.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        data = tmp.filePath(QStringLiteral("data"));
        system = tmp.filePath(QStringLiteral("system"));
        shared = tmp.filePath(QStringLiteral("shared"));
        env.set("XDG_DATA_HOME", data);
        env.set("ZELVO_SYSTEM_DATA_DIR", system);
        env.set("ZELVO_SHARED_DIR", shared);
    }

    // Creates missing parents, then leaves an empty file at the path. ASSERT_TRUE needs a void
    // function and returns from this helper only, so the calling test carries on after a failure.
    static void touch(const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QTemporaryDir tmp;
    // Members are destroyed in reverse order, so env goes before tmp deletes the folder its values
    // point into.
    ScopedEnv env;
    QString data, system, shared;
};

} // namespace

TEST_F(LocationsTest, FoldersOfEachKind) {
    // Asked from Locations rather than spelled out, because it depends on where the test program
    // lies. The rows using it therefore check what is appended and in which position, while
    // InstalledDataNextToTheExecutable checks the value itself.
    const QString inst = Locations::installedDataDir();
    const QString user = data + "/ZELVO/Vexlor";
    const QString common = system + "/ZELVO/Vexlor";
    struct Case {
        Locations::Kind kind;
        const char* name;
        QStringList dirs;
    };
    // The order within each list matters, since it is the search order and its head is the folder
    // to write to. Cache is a sibling of the user folder, not a child: the suffix gives
    // data/ZELVO/Vexlor.x64.
    const Case cases[] = {
        {Locations::InstalledData, "InstalledData", {inst}},
        {Locations::UserData, "UserData", {user, common}},
        {Locations::CommonData, "CommonData", {common, inst}},
        {Locations::CommonDoc, "CommonDoc", {shared + "/ZELVO"}},
        {Locations::Log, "Log", {data + "/ZELVO/Logs", system + "/ZELVO/Logs", shared + "/ZELVO"}},
        {Locations::Binaries, "Binaries", {inst}},
        {Locations::Help, "Help", {inst + "/help"}},
        {Locations::Config, "Config", {Locations::homeDir(), shared}},
        {Locations::NN, "NN", {inst}},
        {Locations::Cache, "Cache", {user + ".x64"}},
        {Locations::Textures, "Textures", {inst}},
        {Locations::Presets, "Presets", {user + "/Presets", user, inst + "/Presets"}},
        {Locations::UserPresets, "UserPresets", {user + "/Presets", user}},
        {Locations::ZelvoPresets, "ZelvoPresets", {inst + "/Presets"}},
        {Locations::FramePacks, "FramePacks", {shared + "/ZELVO", inst}},
        {Locations::ZelvoActions, "ZelvoActions", {inst + "/Presets/Actions"}},
        {Locations::UserActions, "UserActions", {user + "/Actions"}},
        {Locations::Plugins, "Plugins", {inst + "/plugins"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Locations::kindName(c.kind), QString::fromLatin1(c.name));
        EXPECT_EQ(Locations::dirs(c.kind), c.dirs);
    }
}

TEST_F(LocationsTest, UnhandledKindThrows) {
    // For such values kindName answers with an empty string, while the calls that need a folder
    // list throw.
    for (int k : {5, 19, -1, 1000}) {
        SCOPED_TRACE(k);
        const auto kind = static_cast<Locations::Kind>(k);
        EXPECT_TRUE(Locations::kindName(kind).isEmpty());
        // EXPECT_THROW would check the type alone; catching by hand lets the message be compared
        // too. ADD_FAILURE covers a call that returns normally.
        try {
            Locations::dirs(kind);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Locations::dirs(): unhandled value");
        }
        EXPECT_THROW(Locations::writable(kind), std::runtime_error);
        EXPECT_THROW(Locations::find(kind, "x"), std::runtime_error);
    }
}

// A read-only kind raises logic_error, whereas an unhandled one raises runtime_error. Neither type
// derives from the other, so a handler for one does not catch the other.
TEST_F(LocationsTest, ReadOnlyKindsAreNotWritable) {
    const std::pair<Locations::Kind, const char*> cases[] = {
        {Locations::InstalledData, "Locations::writable(InstalledData) called; it's RO"},
        {Locations::Binaries, "Locations::writable(Binaries) called; it's RO"},
    };
    for (const auto& c : cases) {
        try {
            Locations::writable(c.first);
            ADD_FAILURE() << "no exception for " << c.second;
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), c.second);
        }
    }
}

TEST_F(LocationsTest, WritableCreatesTheFirstFolder) {
    const QString expected = data + "/ZELVO/Vexlor/Presets";
    // Without this check, a folder that was already there would make the creation test below pass
    // for nothing.
    ASSERT_FALSE(QFileInfo::exists(expected));
    EXPECT_EQ(Locations::writable(Locations::Presets), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // A second call finds it in place.
    EXPECT_EQ(Locations::writable(Locations::UserPresets), expected);
    EXPECT_EQ(Locations::writable(Locations::Log), data + "/ZELVO/Logs");
    EXPECT_TRUE(QFileInfo(data + "/ZELVO/Logs").isDir());
}

TEST_F(LocationsTest, WritableReturnsAFolderItCannotCreate) {
    // A file where a parent folder should be: the folder cannot be made.
    touch(data);
    // Failure to create is not reported: the path comes back as usual and no exception is thrown,
    // so a caller notices only when it uses the folder.
    EXPECT_EQ(Locations::writable(Locations::UserData), data + "/ZELVO/Vexlor");
    EXPECT_FALSE(QFileInfo::exists(data + "/ZELVO/Vexlor"));
}

TEST_F(LocationsTest, FindSearchesInOrder) {
    const QString second = system + "/ZELVO/Vexlor/only-second.txt";
    // The file exists only under the system base, so a hit proves that the search goes on past the
    // first folder.
    touch(second);
    EXPECT_EQ(Locations::find(Locations::UserData, "only-second.txt"), second);
    EXPECT_EQ(Locations::findOrFirst(Locations::UserData, "only-second.txt"), second);

    // Present in both: the first folder wins.
    const QString first = data + "/ZELVO/Vexlor/only-second.txt";
    touch(first);
    EXPECT_EQ(Locations::find(Locations::UserData, "only-second.txt"), first);

    // Folders count as found too.
    QDir().mkpath(system + "/ZELVO/Vexlor/sub");
    EXPECT_EQ(Locations::find(Locations::UserData, "sub"), system + "/ZELVO/Vexlor/sub");

    // Nowhere: find is empty, findOrFirst names the place in the first folder
    // without creating anything.
    EXPECT_TRUE(Locations::find(Locations::UserData, "missing.txt").isEmpty());
    EXPECT_EQ(Locations::findOrFirst(Locations::UserData, "missing.txt"), data + "/ZELVO/Vexlor/missing.txt");
    EXPECT_FALSE(QFileInfo::exists(data + "/ZELVO/Vexlor/missing.txt"));
}

TEST(LocationsPaths, JoinPath) {
    // An empty dir yields the bare name, because a leading slash would turn a relative path into
    // an absolute one. A slash is added only where dir lacks one at its end, so "/a/b" and "/a/b/"
    // give the same result.
    const struct {
        const char* dir;
        const char* name;
        const char* joined;
    } cases[] = {
        {"", "name", "name"},
        {"/a/b", "name", "/a/b/name"},
        {"/a/b/", "name", "/a/b/name"},
        {"/", "name", "/name"},
        {"a", "b/c", "a/b/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Locations::joinPath(c.dir, c.name), QString::fromLatin1(c.joined)) << c.dir << " + " << c.name;
}

TEST(LocationsPaths, EnsureDirCreatesParentsOnlyWhenNothingIsThere) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString deep = tmp.filePath("x/y/z");
    EXPECT_EQ(Locations::ensureDir(deep), deep);
    EXPECT_TRUE(QFileInfo(deep).isDir());

    const QString file = tmp.filePath("file");
    {
        // The inner scope closes the file, which flushes the four bytes before the size is read
        // below.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    EXPECT_EQ(Locations::ensureDir(file), file);
    EXPECT_TRUE(QFileInfo(file).isFile());
    // Four bytes is the length of "keep", so the existing file was neither replaced nor truncated.
    EXPECT_EQ(QFileInfo(file).size(), 4);
}

TEST(LocationsBases, HomeFromEnvironmentOrUserDatabase) {
    ScopedEnv env("HOME", "/some/where");
    EXPECT_EQ(Locations::Detail::lookupHomeDir(), QStringLiteral("/some/where"));

    // The second lookup must see this change within the same process, so lookupHomeDir has to read
    // HOME on every call.
    env.set("HOME", nullptr);
    const struct passwd* pw = ::getpwuid(::getuid());
    // getpwuid returns null when the user id has no entry, and pw is dereferenced next.
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(Locations::Detail::lookupHomeDir(), QFile::decodeName(pw->pw_dir));
}

TEST(LocationsBases, UserDataBaseFollowsXdgDataHome) {
    ScopedEnv env("XDG_DATA_HOME", "/xdg/data");
    EXPECT_EQ(Locations::userDataBaseDir(), QStringLiteral("/xdg/data"));
    EXPECT_EQ(Locations::userAppSupportDir(), QStringLiteral("/xdg/data/ZELVO/Vexlor"));
    // A relative value is not a valid base and is ignored.
    env.set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Locations::userDataBaseDir(), Locations::joinPath(Locations::homeDir(), ".local/share"));
    env.set("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Locations::userDataBaseDir(), Locations::joinPath(Locations::homeDir(), ".local/share"));
}

TEST(LocationsBases, MachineWideDefaults) {
    // Clears overrides inherited from the calling shell, which would otherwise hide the built-in
    // defaults.
    ScopedEnv env;
    env.set("ZELVO_SYSTEM_DATA_DIR", nullptr);
    env.set("ZELVO_SHARED_DIR", nullptr);
    EXPECT_EQ(Locations::commonAppSupportDir(), QStringLiteral("/usr/local/share/ZELVO/Vexlor"));
    EXPECT_EQ(Locations::dirs(Locations::CommonDoc), QStringList{"/var/lib/ZELVO"});
}

TEST(LocationsBases, InstalledDataNextToTheExecutable) {
    // The variable is read here, not set: the folder is worked out once per process, so a value
    // set now could come too late. Without it, the link /proc/self/exe gives the program's path
    // and path() drops the file name.
    if (const char* overridden = std::getenv("ZELVO_INSTALLED_DATA_DIR")) {
        EXPECT_EQ(Locations::installedDataDir(), QString::fromLocal8Bit(overridden));
    } else
        EXPECT_EQ(Locations::installedDataDir(), QFileInfo(QFile::symLinkTarget("/proc/self/exe")).path());
    // Worked out once: the same text every time.
    EXPECT_EQ(Locations::installedDataDir(), Locations::installedDataDir());
}
