// vexlor-host as a program, with no worker or with one that misbehaves: the
// exit status and the one message line of each refusal and failure, the
// input left untouched, and nothing left behind by the run.

#include "HostTestSupport.h"

#include <QImageWriter>

#include <sys/stat.h>

using namespace Zelvo::VexlorHost::Test;

namespace {

class HostCli : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(m_work.path().empty());
        ASSERT_FALSE(m_tmp.path().empty());
        m_input = m_work.file("in.png");
        QImage image = patternImage(37, 21, QImage::Format_RGB888, 1);
        ASSERT_TRUE(QImageWriter(QString::fromStdString(m_input), "png").write(image));
        m_inputBytes = readFile(m_input);
    }

    // Runs vexlor-host with a private temporary folder and the fake worker
    // (behaving as `fake` says) unless the arguments name another.
    ProcessResult run(std::vector<std::string> args, const std::string& fake = "exit",
                      std::function<bool(pid_t)> whileRunning = {}) {
        ProcessSetup setup;
        setup.args = {VEXLOR_HOST_PATH};
        bool hasWorker = false;
        for (const std::string& a : args)
            hasWorker = hasWorker || a == "--worker";
        if (!hasWorker)
            setup.args.insert(setup.args.end(), {"--worker", VEXLOR_FAKE_WORKER_PATH});
        setup.args.insert(setup.args.end(), args.begin(), args.end());
        setup.env["TMPDIR"] = m_tmp.path();
        setup.env["VEXLOR_FAKE_WORKER"] = fake;
        setup.whileRunning = std::move(whileRunning);
        return runProcess(setup);
    }

    // One line on standard error, with the program's name; nothing on
    // standard output.
    static void expectOneLine(const ProcessResult& r, const std::string& part) {
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("vexlor-host: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(part), std::string::npos) << lines[0];
    }

    // The run's temporary folder, channel and semaphores are gone; only
    // kept log folders may stay.
    void expectNothingLeft(const ProcessResult& r) {
        for (const std::string& name : m_tmp.contents())
            EXPECT_EQ(name.rfind("vexlor-host-logs.", 0), 0u) << "left behind: " << name;
        EXPECT_TRUE(semaphoresOf(r.pid).empty());
        EXPECT_EQ(readFile(m_input), m_inputBytes);
        for (const std::string& name : m_work.contents())
            EXPECT_EQ(name.find(".vexlor-"), std::string::npos) << "temporary output left: " << name;
    }

    TempFolder m_work;
    TempFolder m_tmp;
    std::string m_input;
    std::string m_inputBytes;
};

struct CliCase {
    const char* name;
    std::vector<std::string> args;  // "IN" is the input, "@x" a file x of the work folder
    int status;
    const char* message;
};

TEST_F(HostCli, RefusalsEndWithTheirStatusAndOneLine) {
    writeFile(m_work.file("text.png"), "plain text");
    ASSERT_TRUE(QImage(30001, 1, QImage::Format_Grayscale8).save(QString::fromStdString(m_work.file("wide.png"))));
    writeFile(m_work.file("exists.png"), "x");
    ASSERT_EQ(::symlink(m_input.c_str(), m_work.file("link.png").c_str()), 0);
    ASSERT_EQ(::link(m_input.c_str(), m_work.file("hard.png").c_str()), 0);
    ASSERT_EQ(::mkdir(m_work.file("sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(m_work.file("exists.png").c_str(), m_work.file("tlink.png").c_str()), 0);

    const std::vector<CliCase> cases = {
        {"unknown option", {"--frobnicate", "IN", "@o.png"}, 2, "unknown option --frobnicate"},
        {"mode 4", {"--mode", "4", "IN", "@o.png"}, 2, "--mode must be 1, 2 or 3"},
        {"unknown code", {"--set", "xyzw=1", "IN", "@o.png"}, 2, "unknown scripting code 'xyzw'"},
        {"not an integer", {"--set", "sFvR=abc", "IN", "@o.png"}, 2, "--set sFvR needs an integer"},
        {"missing keep-logs folder", {"--keep-logs", "@nothere", "IN", "@o.png"}, 2, "is not a folder"},
        {"missing input", {"@missing.png", "@o.png"}, 3, "no such file"},
        {"input is a folder", {"@sub", "@o.png"}, 3, "not a file"},
        {"not an image", {"@text.png", "@o.png"}, 3, "not an image"},
        {"too wide", {"@wide.png", "@o.png"}, 3, "30001x1"},
        {"output is the input", {"IN", "IN", "--overwrite"}, 4, "is the input file"},
        {"output is the input by another path", {"IN", "@sub/../in.png", "--overwrite"}, 4, "is the input file"},
        {"output is a link to the input", {"IN", "@link.png", "--overwrite"}, 4, "is the input file"},
        {"output is a hard link of the input", {"IN", "@hard.png", "--overwrite"}, 4, "is the input file"},
        {"existing output", {"IN", "@exists.png"}, 4, "exists (--overwrite replaces it)"},
        {"missing folder", {"IN", "@nothere/o.png"}, 4, "does not exist"},
        {"output is a folder", {"IN", "@sub.png/", "--overwrite"}, 4, "only .png, .tif and .tiff"},
        {"unknown output type", {"IN", "@o.jpg"}, 4, "only .png, .tif and .tiff"},
        {"RGBA 8-bit TIFF", {"@rgba.png", "@o.tif"}, 4, "without loss"},
        {"trace onto the input", {"--trace", "IN", "IN", "@o.png"}, 4, "is the input file"},
        {"trace onto the output by another spelling", {"--trace", "@./o.png", "IN", "@o.png"}, 4,
         "must be different files"},
        {"trace onto the output through the folder above", {"--trace", "@sub/../o.png", "IN", "@o.png"}, 4,
         "must be different files"},
        {"trace onto a link to the output", {"--trace", "@tlink.png", "--overwrite", "IN", "@exists.png"}, 4,
         "must be different files"},
        {"missing worker", {"--worker", "@no-worker", "IN", "@o.png"}, 5, "no worker executable"},
    };
    ASSERT_TRUE(patternImage(5, 5, QImage::Format_RGBA8888, 2).save(QString::fromStdString(m_work.file("rgba.png"))));
    for (const CliCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args;
        for (const std::string& a : c.args)
            args.push_back(a == "IN" ? m_input : a[0] == '@' ? m_work.file(a.substr(1)) : a);
        const ProcessResult r = run(args);
        EXPECT_EQ(r.exitCode(), c.status) << r.err;
        expectOneLine(r, c.message);
        expectNothingLeft(r);
        EXPECT_FALSE(nameExistsIn(m_work, "o.png"));
    }
    EXPECT_EQ(readFile(m_work.file("exists.png")), "x");
    struct stat st;
    ASSERT_EQ(::lstat(m_work.file("tlink.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(HostCli, MisbehavingWorkersEndTheRunCleanly) {
    struct Case {
        const char* fake;
        std::vector<std::string> extra;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"crash", {}, 5, "ended by signal 6"},
        {"exit", {}, 5, "exit status 3"},
        {"hang", {"--timeout", "2"}, 6, "time-out after 2 s while the host waited for the handshake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fake);
        std::vector<std::string> args = c.extra;
        args.insert(args.end(), {m_input, m_work.file("o.png")});
        const ProcessResult r = run(args, c.fake);
        EXPECT_EQ(r.exitCode(), c.status) << r.err;
        expectOneLine(r, c.message);
        expectNothingLeft(r);
        EXPECT_FALSE(nameExistsIn(m_work, "o.png"));
    }
}

TEST_F(HostCli, LogsAreKeptWhereAsked) {
    TempFolder logs;
    const ProcessResult r = run({"--keep-logs", logs.path(), m_input, m_work.file("o.png")}, "exit");
    EXPECT_EQ(r.exitCode(), 5);
    expectOneLine(r, "logs kept in " + logs.path());
    expectNothingLeft(r);
    // The fake worker writes no log of its own; its output file is kept.
    EXPECT_EQ(logs.contents(), std::vector<std::string>{"worker-output.txt"});
}

TEST_F(HostCli, CtrlCEndsTheWorkerAndCleansUp) {
    // Once the channel exists the worker has been started: interrupt then.
    bool sent = false;
    const ProcessResult r = run({m_input, m_work.file("o.png")}, "hang", [this, &sent](pid_t pid) {
        for (const std::string& name : m_tmp.contents())
            if (name.find(".map") != std::string::npos) {
                ::kill(pid, SIGINT);
                sent = true;
                return true;
            }
        return false;
    });
    EXPECT_TRUE(sent);
    EXPECT_EQ(r.exitCode(), 130) << r.err;
    expectOneLine(r, "interrupted");
    expectNothingLeft(r);
}

TEST_F(HostCli, HelpGoesToStandardOutput) {
    ProcessSetup setup;
    setup.args = {VEXLOR_HOST_PATH, "--help"};
    const ProcessResult r = runProcess(setup);
    EXPECT_EQ(r.exitCode(), 0);
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("sFvR"), std::string::npos);
}

TEST_F(HostCli, ShowNeedsADisplay) {
    ProcessSetup setup;
    setup.args = {VEXLOR_HOST_PATH, "--show", m_input, m_work.file("o.png")};
    setup.env["DISPLAY"] = "";
    setup.env["WAYLAND_DISPLAY"] = "";
    const ProcessResult r = runProcess(setup);
    EXPECT_EQ(r.exitCode(), 2);
    expectOneLine(r, "--show needs a display");
}

} // namespace
