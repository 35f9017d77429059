// The file checks of vexlor-host: which paths name one file, and the logs
// kept after a run (private copies that replace, never follow, a link).

#include "host/SafeFiles.h"
#include "HostTestSupport.h"

#include <sys/stat.h>

using namespace Zelvo::VexlorHost;
using namespace Zelvo::VexlorHost::Test;

namespace {

TEST(SafeFiles, SameFileComparesTheFilesNotTheirSpelling) {
    TempFolder folder;
    ASSERT_EQ(::mkdir(folder.file("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(folder.path().c_str(), folder.file("again").c_str()), 0);
    writeFile(folder.file("a.png"), "a");
    writeFile(folder.file("b.png"), "b");
    ASSERT_EQ(::symlink(folder.file("a.png").c_str(), folder.file("link.png").c_str()), 0);
    ASSERT_EQ(::link(folder.file("a.png").c_str(), folder.file("hard.png").c_str()), 0);

    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"new.png", "new.png", true},
        {"new.png", "./new.png", true},
        {"new.png", "sub/../new.png", true},
        {"new.png", "again/new.png", true},
        {"a.png", "link.png", true},
        {"a.png", "hard.png", true},
        {"a.png", "b.png", false},
        {"new.png", "sub/new.png", false},
        {"new.png", "other.png", false},
        {"a.png", "new.png", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(sameFile(folder.file(c.a), folder.file(c.b)), c.same);
        EXPECT_EQ(sameFile(folder.file(c.b), folder.file(c.a)), c.same);
    }
}

// Kept logs are for whoever looks into a failure: readable and writable by
// their owner alone, whatever the worker made them with, and a link where a
// copy goes is replaced, its target left as it was.
TEST(SafeFiles, KeptLogsAreTheOwnersAloneAndReplaceALink) {
    TempFolder from;
    TempFolder to;
    writeFile(from.file("worker.log"), "worker lines\n");
    ASSERT_EQ(::chmod(from.file("worker.log").c_str(), 0666), 0);
    writeFile(from.file("channel.log"), "channel lines\n");
    ASSERT_EQ(::chmod(from.file("channel.log").c_str(), 0644), 0);
    writeFile(to.file("target.txt"), "keep me");
    ASSERT_EQ(::chmod(to.file("target.txt").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(to.file("target.txt").c_str(), to.file("worker.log").c_str()), 0);

    const char* const names[] = {"channel.log", "worker.log", "missing.txt", nullptr};
    std::string error;
    EXPECT_EQ(keepFiles(from.path(), to.path(), names, error), to.path()) << error;
    EXPECT_EQ(readFile(to.file("worker.log")), "worker lines\n");
    EXPECT_EQ(readFile(to.file("channel.log")), "channel lines\n");
    EXPECT_EQ(readFile(to.file("target.txt")), "keep me");
    for (const char* name : {"worker.log", "channel.log"}) {
        SCOPED_TRACE(name);
        struct stat st;
        ASSERT_EQ(::lstat(to.file(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    struct stat st;
    ASSERT_EQ(::stat(to.file("target.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_FALSE(nameExistsIn(to, "missing.txt"));
    for (const std::string& name : to.contents())
        EXPECT_EQ(name.find(".vexlor-"), std::string::npos) << "temporary copy left: " << name;
}

// A log in the run's folder that is a link is not read through.
TEST(SafeFiles, AKeptLogThatIsALinkIsNotRead) {
    TempFolder from;
    TempFolder to;
    writeFile(from.file("secret.txt"), "secret");
    ASSERT_EQ(::symlink(from.file("secret.txt").c_str(), from.file("worker.log").c_str()), 0);
    const char* const names[] = {"worker.log", nullptr};
    std::string error;
    EXPECT_EQ(keepFiles(from.path(), to.path(), names, error), "");
    EXPECT_NE(error.find("worker.log"), std::string::npos) << error;
    EXPECT_FALSE(nameExistsIn(to, "worker.log"));
}

} // namespace
