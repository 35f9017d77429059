// vexlor-host as a program, with no worker or with one that misbehaves: the
// exit status and the one message line of each refusal and failure, the
// input left untouched, and nothing left behind by the run.

#include "HostTestSupport.h"
#include "support/SmallDisk.h"

#include <QImageWriter>

#include <cstdio>
#include <cstdlib>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace Zelvo::VexlorHost::Test;

namespace {

// The image as a baseline JPEG of quality 75 (as Qt's writer makes it) from
// the JPEG library this program links. Qt's JPEG plug-in stays out of this
// process: once it is loaded, the leak checker's tracer crashes at the
// process's exit on that library's thread data.
std::string libjpegFile(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < rgb.height(); ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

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
        m_semaphoresBefore = rpcSemaphores();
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
        EXPECT_TRUE(semaphoresOf(r.pid, m_semaphoresBefore).empty());
        EXPECT_EQ(readFile(m_input), m_inputBytes);
        for (const std::string& name : m_work.contents())
            EXPECT_EQ(name.find(".vexlor-"), std::string::npos) << "temporary output left: " << name;
    }

    TempFolder m_work;
    TempFolder m_tmp;
    std::string m_input;
    std::string m_inputBytes;
    std::set<std::string> m_semaphoresBefore;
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
    // A JPEG cut in half, and one whose header announces 30000x30000 pixels.
    const std::string jpeg = m_work.file("whole.jpg");
    const std::string jpegBytes = libjpegFile(patternImage(64, 64, QImage::Format_RGB888, 3));
    ASSERT_FALSE(jpegBytes.empty());
    writeFile(jpeg, jpegBytes);
    writeFile(m_work.file("cut.jpg"), readFile(jpeg).substr(0, readFile(jpeg).size() / 2));
    writeFile(m_work.file("huge.jpg"), withAnnouncedSize(readFile(jpeg), 30000, 30000));
    writeFile(m_work.file("cmyk.tif"), handWrittenTiff(5, 4, 2, 2));
    writeFile(m_work.file("cmyk.jpg"), handWrittenJpeg(4, 0));
    writeFile(m_work.file("ycck.jpg"), handWrittenJpeg(4, 2));
    ASSERT_EQ(::symlink(m_input.c_str(), m_work.file("link.png").c_str()), 0);
    ASSERT_EQ(::link(m_input.c_str(), m_work.file("hard.png").c_str()), 0);
    ASSERT_EQ(::mkdir(m_work.file("sub").c_str(), 0700), 0);
    writeFile(m_work.file("items.info"), "z\n{\n    v Correction\n    n 0x734B506D\n    t 0x54455854\n    f 0\n}\n");
    writeFile(m_work.file("include.info"), "#include \"" + m_work.file("items.info") + "\"\n");
    // Neither is opened: a device without end, a pipe nobody writes.
    writeFile(m_work.file("zero.info"), "#include \"/dev/zero\"\n");
    ASSERT_EQ(::mkfifo(m_work.file("fifo").c_str(), 0600), 0);
    writeFile(m_work.file("fifo.info"), "#include \"" + m_work.file("fifo") + "\"\n");
    ASSERT_EQ(::symlink(m_work.file("exists.png").c_str(), m_work.file("tlink.png").c_str()), 0);

    const std::vector<CliCase> cases = {
        {"unknown option", {"--frobnicate", "IN", "@o.png"}, 2, "unknown option --frobnicate"},
        {"mode 4", {"--mode", "4", "IN", "@o.png"}, 2, "--mode must be 1, 2 or 3"},
        {"unknown code", {"--set", "xyzw=1", "IN", "@o.png"}, 2, "unknown scripting code 'xyzw'"},
        {"not an integer", {"--set", "sFvR=abc", "IN", "@o.png"}, 2, "--set sFvR needs an integer"},
        {"params with a directive", {"--params", "@include.info", "IN", "@o.png"}, 2, "holds a directive"},
        {"params with a directive and a mode", {"--params", "@include.info", "--mode", "1", "IN", "@o.png"}, 2,
         "holds a directive"},
        {"params including a device", {"--params", "@zero.info", "--set", "sFvR=2", "IN", "@o.png"}, 2,
         "holds a directive"},
        {"params including a pipe", {"--params", "@fifo.info", "IN", "@o.png"}, 2, "holds a directive"},
        {"params is a pipe", {"--params", "@fifo", "IN", "@o.png"}, 2, "not a file"},
        {"missing keep-logs folder", {"--keep-logs", "@nothere", "IN", "@o.png"}, 2, "is not a folder"},
        {"missing input", {"@missing.png", "@o.png"}, 3, "no such file"},
        {"input is a folder", {"@sub", "@o.png"}, 3, "not a file"},
        {"not an image", {"@text.png", "@o.png"}, 3, "not an image"},
        {"too wide", {"@wide.png", "@o.png"}, 3, "30001x1"},
        {"more pixels than asked", {"--max-pixels", "776", "IN", "@o.png"}, 3,
         "37x21 pixels (777) are more than --max-pixels 776"},
        {"30000x30000 announced", {"--max-pixels", "100000000", "@huge.jpg", "@o.png"}, 3,
         "30000x30000 pixels (900000000) are more than --max-pixels 100000000"},
        {"JPEG cut in half", {"@cut.jpg", "@o.png"}, 3, "the image data ends early"},
        {"CMYK TIFF", {"@cmyk.tif", "@o.png"}, 3, "CMYK images are not taken"},
        {"CMYK JPEG", {"@cmyk.jpg", "@o.png"}, 3, "cmyk.jpg: CMYK images are not taken (grey, RGB or RGBA)"},
        {"YCCK JPEG", {"@ycck.jpg", "@o.png"}, 3, "ycck.jpg: CMYK images are not taken (grey, RGB or RGBA)"},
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

// An input the program may not open is refused with the system's reason.
// Root opens every file, so as root the program runs as nobody.
TEST_F(HostCli, AnInputThatCannotBeOpenedSaysWhy) {
    const bool root = ::geteuid() == 0;
    if (root && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "no setpriv to run the program as another user";
    TempFolder open;    // anyone may look in and write here
    TempFolder closed;  // only its owner may look in
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    ASSERT_EQ(::chmod(closed.path().c_str(), 0700), 0);
    const std::string image = readFile(m_input);
    writeFile(open.file("locked.png"), image);
    ASSERT_EQ(::chmod(open.file("locked.png").c_str(), 0), 0);
    writeFile(closed.file("hidden.png"), image);
    if (!root) {
        ASSERT_EQ(::chmod(closed.path().c_str(), 0), 0);  // its owner then cannot look in either
    }
    for (const std::string& input : {open.file("locked.png"), closed.file("hidden.png")}) {
        SCOPED_TRACE(input);
        ProcessSetup setup;
        if (root)
            setup.args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        setup.args.insert(setup.args.end(), {VEXLOR_HOST_PATH, "--worker", VEXLOR_FAKE_WORKER_PATH, input,
                                             open.file("o.png")});
        setup.env["TMPDIR"] = open.path();
        const ProcessResult r = runProcess(setup);
        EXPECT_EQ(r.exitCode(), 3) << r.err;
        expectOneLine(r, "cannot read " + input + ": permission denied");
        EXPECT_FALSE(nameExistsIn(open, "o.png"));
    }
    ::chmod(closed.path().c_str(), 0700);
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

// Logs --keep-logs cannot copy (a full disk): the one line says so and why,
// and names the run's folder, which stays with the logs alone.
TEST_F(HostCli, LogsThatCannotBeKeptStayInTheRunsFolderNamed) {
    ZelvoTest::SmallDisk disk(64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    ASSERT_TRUE(disk.fill());
    const ProcessResult r = run({"--keep-logs", disk.path(), m_input, m_work.file("o.png")}, "fds");
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    expectOneLine(r, "exit status 3 while the host waited for the handshake; the logs could not be kept in " +
                         disk.path() + " (");
    EXPECT_NE(r.err.find("No space left on device); they stay in "), std::string::npos) << r.err;
    const std::string marker = "; they stay in ";
    const std::size_t at = r.err.find(marker);
    ASSERT_NE(at, std::string::npos);
    const std::string folder = r.err.substr(at + marker.size(), r.err.find('\n', at) - at - marker.size());
    EXPECT_EQ(folder.rfind(m_tmp.path() + "/vexlor-host.", 0), 0u) << folder;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"worker-output.txt"});
    // The worker's own listing of its descriptors, written through the
    // bounded copy's pipe, is what stays.
    EXPECT_NE(readFile(folder + "/worker-output.txt").find("1 pipe:"), std::string::npos);
    EXPECT_TRUE(semaphoresOf(r.pid, m_semaphoresBefore).empty());
    EXPECT_FALSE(nameExistsIn(m_work, "o.png"));
}

// The worker holds none of the host's own descriptors: its standard output
// and error go to its output file (through the pipe of the host's bounded
// copy), and nothing else the host has open (its standard output and error,
// the channel's files) reaches it.
TEST_F(HostCli, TheWorkerInheritsNoneOfTheHostsDescriptors) {
    TempFolder logs;
    const ProcessResult r = run({"--keep-logs", logs.path(), m_input, m_work.file("o.png")}, "fds");
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    const std::vector<std::string> lines = linesOf(readFile(logs.file("worker-output.txt")));
    ASSERT_GE(lines.size(), 3u);
    std::set<std::string> outputs;
    for (const std::string& line : lines) {
        const std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        const int fd = std::stoi(line.substr(0, space));
        const std::string target = line.substr(space + 1);
        if (fd == 0)
            continue;
        // The descriptor of the listing itself is the only other one.
        if (target.rfind("/proc/", 0) == 0)
            continue;
        EXPECT_TRUE(fd == 1 || fd == 2) << "the worker holds " << line;
        if (fd == 1 || fd == 2) {
            EXPECT_EQ(target.rfind("pipe:", 0), 0u) << line;
            outputs.insert(target);
        }
    }
    EXPECT_EQ(outputs.size(), 1u) << "standard output and error go to one copy";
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

// The copy of the worker's output keeps to the log's bound: it moves aside
// once, and again, as the worker writes on; neither file passes the bound,
// the newest holds the last line, and Qt's painting lines are left out.
TEST_F(HostCli, TheWorkersOutputCopyKeepsToTheLogsBound) {
    constexpr std::uintmax_t kBound = 64 * 1024;
    TempFolder logs;
    ProcessSetup setup;
    setup.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_FAKE_WORKER_PATH, "--keep-logs", logs.path(), m_input,
                  m_work.file("o.png")};
    setup.env["TMPDIR"] = m_tmp.path();
    setup.env["VEXLOR_FAKE_WORKER"] = "chatter";
    setup.env["ZELVO_LOG_MAX_BYTES"] = std::to_string(kBound);
    m_semaphoresBefore = rpcSemaphores();
    const ProcessResult r = runProcess(setup);
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    expectOneLine(r, "exit status 3");
    expectNothingLeft(r);
    const std::string newest = logs.file("worker-output.txt");
    const std::string older = logs.file("worker-output.txt.1");
    ASSERT_TRUE(fs::exists(newest));
    ASSERT_TRUE(fs::exists(older)) << "the copy moved aside at its bound";
    EXPECT_LE(fs::file_size(newest), kBound);
    EXPECT_LE(fs::file_size(older), kBound);
    const std::string text = readFile(newest);
    EXPECT_NE(text.find("chatter ends\n"), std::string::npos) << "the newest file holds the last line";
    for (const std::string& kept : {text, readFile(older)}) {
        EXPECT_EQ(kept.find("qt.widgets.painting"), std::string::npos);
        EXPECT_NE(kept.find("of the worker's own output"), std::string::npos);
    }
}

// Names are the system's bytes: an input whose name is not UTF-8 is read
// (the fake worker then ends the run), and a name in a message prints on
// one line, its newline and its stray bytes escaped.
TEST_F(HostCli, NamesThatAreNotUtf8AreTakenAsTheirBytesAndPrintedEscaped) {
    const std::string odd = m_work.file("in\xff\xfe.png");
    writeFile(odd, m_inputBytes);
    ProcessResult r = run({odd, m_work.file("o.png")}, "exit");
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    expectOneLine(r, "exit status 3");

    struct Case {
        std::string name;
        std::string shown;
    };
    const Case cases[] = {
        {"no\nsuch.png", "no\\nsuch.png"},
        {"gone\xff\xfe.png", "gone\\xff\\xfe.png"},
        {"tab\there\x7f.png", "tab\\there\\x7f.png"},
        {"\xc3\xa9t\xc3\xa9.png", "\xc3\xa9t\xc3\xa9.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        r = run({m_work.file(c.name), m_work.file("o.png")});
        EXPECT_EQ(r.exitCode(), 3) << r.err;
        expectOneLine(r, "cannot read " + m_work.file(c.shown) + ": no such file");
    }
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
