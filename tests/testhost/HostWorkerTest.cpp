// vexlor-host with the real worker: golden traces of the channel
// conversation, every image kind through the program and back, scripting
// parameters into the final parameter block, flag mode and a small channel,
// and the progress line.
//
// Mode 1, the default, enhances the image, mode 2 sharpens it and mode 3
// corrects it, each as the mode's core run in this process does. The round
// trip of every image kind runs mode 2 with its null set, which gives the
// input back.

#include "plugin/PluginUI.h"
#include "host/HostMain.h"
#include "host/HostOptions.h"
#include "host/HostSession.h"
#include "host/ImageFiles.h"
#include "HostTestSupport.h"

#include "filters/fastLaplace/FastLaplaceCore.h"
#include "filters/fastVexlor/FastVxlCore.h"
#include "filters/records/ShadowCodec.h"
#include "filters/shadowVexlor/ShadowImage.h"
#include "support/PhotoPlanes.h"
#include "support/SmallDisk.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#ifdef VEXLOR_WORKER_PATH

using namespace Zelvo::VexlorHost;
using namespace Zelvo::VexlorHost::Test;

namespace {

HostPicture rgbPicture(int w, int h, unsigned seed) {
    HostPicture p;
    p.kind = ImageKind::Rgb;
    p.depth = 8;
    p.image = Zelvo::TestHost::HostImage(w, h, 3, 1);
    p.image.fillPattern(seed);
    return p;
}

// The colour planes of an 8-bit RGB image, as the worker receives them.
Zelvo::DataStorage::PixelPlane rgbPlaneOf(const QImage& image) {
    namespace DS = Zelvo::DataStorage;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    DS::ChannelSet mask;
    for (int c = 0; c < 3; ++c)
        mask.insert(DS::ChannelId(DS::kChannelRed + c));
    DS::PixelPlane plane(mask, DS::kTypeU8, rgb.size());
    std::vector<unsigned char> bytes(std::size_t(rgb.width()) * std::size_t(rgb.height()));
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                bytes[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)] = rgb.constScanLine(y)[3 * x + c];
        setData(*plane.channelForWrite(DS::ChannelId(DS::kChannelRed + c)), plane.rect(), bytes.data(),
                std::uint32_t(rgb.width()));
    }
    return plane;
}

// Every sample of the image is the plane's, bit for bit; else how many
// differ and the first of them.
::testing::AssertionResult sameSamples(const QImage& image, const Zelvo::DataStorage::PixelPlane& plane) {
    namespace DS = Zelvo::DataStorage;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (rgb.size() != QSize(plane.width(), plane.height()))
        return ::testing::AssertionFailure() << "the sizes differ";
    long differing = 0;
    std::ostringstream first;
    for (int c = 0; c < 3; ++c) {
        const std::vector<unsigned char> want = ZelvoTest::channelBytes(plane, DS::ChannelId(DS::kChannelRed + c));
        if (want.size() != std::size_t(rgb.width()) * std::size_t(rgb.height()))
            return ::testing::AssertionFailure() << "the plane has no 8-bit channel " << c;
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x) {
                const int got = rgb.constScanLine(y)[3 * x + c];
                const int expected = want[std::size_t(y) * std::size_t(rgb.width()) + std::size_t(x)];
                if (got != expected && differing++ == 0)
                    first << "channel " << c << " at (" << x << "," << y << ") is " << got << ", the core's "
                          << expected;
            }
    }
    if (differing > 0)
        return ::testing::AssertionFailure() << differing << " samples differ from the core's; " << first.str();
    return ::testing::AssertionSuccess();
}

// An 8-bit image of the host with three planes as an RGB image.
QImage rgbImageOf(const Zelvo::TestHost::HostImage& host) {
    QImage image(host.width, host.height, QImage::Format_RGB888);
    if (host.planes != 3 || host.bytesPerSample != 1)
        return QImage();
    for (int y = 0; y < host.height; ++y)
        for (int x = 0; x < host.width; ++x)
            for (int c = 0; c < 3; ++c)
                image.scanLine(y)[3 * x + c] = *host.sample(c, x, y);
    return image;
}

// Mode 1's core on the planes of an 8-bit RGB image with the default record,
// the one the host's block keeps unless told otherwise.
Zelvo::DataStorage::PixelPlane detailCoreOn(const QImage& image) {
    const Zelvo::DataStorage::PixelPlane source = rgbPlaneOf(image);
    Zelvo::DataStorage::PixelPlane expected(source);
    QString error;
    EXPECT_TRUE(Zelvo::Document::Filters::FastLaplaceCore(source, Zelvo::Document::Filters::LaplaceParams(),
                                                          expected, nullptr, &error))
        << error.toStdString();
    return expected;
}

class HostWorker : public ::testing::Test {
protected:
    SessionSetup setup(const HostPicture& picture, std::vector<Command> plan) const {
        SessionSetup s;
        s.worker = VEXLOR_WORKER_PATH;
        s.channel.directory = m_folder.path();
        s.channelLog = m_folder.file("channel.log");
        s.appLog = m_folder.file("worker.log");
        s.workerOutput = m_folder.file("worker-output.txt");
        s.picture = picture;
        s.title = "picture.png";
        s.plan = std::move(plan);
        s.timeout = std::chrono::seconds(60);
        return s;
    }

    // Runs the session with a trace and compares it with the golden file;
    // VEXLOR_UPDATE_GOLDEN=1 writes the file instead.
    SessionResult runTraced(SessionSetup s, const std::string& golden) {
        std::ostringstream trace;
        s.trace = &trace;
        const SessionResult r = runSession(s);
        EXPECT_EQ(r.outcome, Outcome::Done) << r.message << "\n" << readFile(m_folder.file("worker-output.txt"));
        const std::string path = std::string(VEXLOR_GOLDEN_DIR) + "/" + golden + ".trace";
        const char* update = std::getenv("VEXLOR_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") {
            writeFile(path, trace.str());
            return r;
        }
        const std::vector<std::string> expected = linesOf(readFile(path));
        const std::vector<std::string> actual = linesOf(trace.str());
        EXPECT_FALSE(expected.empty()) << "no golden trace " << path;
        for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
            const std::string e = i < expected.size() ? expected[i] : "(end)";
            const std::string a = i < actual.size() ? actual[i] : "(end)";
            if (e != a) {
                ADD_FAILURE() << golden << ": line " << i + 1 << " is '" << a << "', expected '" << e << "'";
                break;
            }
        }
        return r;
    }

    TempFolder m_folder;
};

TEST_F(HostWorker, GoldenTraces) {
    const HostPicture picture = rgbPicture(64, 48, 5);
    std::vector<unsigned char> headless;
    {
        SCOPED_TRACE("stop after the handshake");
        runTraced(setup(picture, {Command::Stop}), "stop-after-handshake");
    }
    {
        SCOPED_TRACE("about");
        const SessionResult r = runTraced(setup(picture, {Command::About, Command::Stop}), "about");
        EXPECT_EQ(r.results, std::vector<std::int16_t>{0});
    }
    {
        SCOPED_TRACE("headless start");
        const SessionResult r = runTraced(setup(picture, standardPlan(false)), "start-rgb8-64x48");
        EXPECT_EQ(r.results, (std::vector<std::int16_t>{0, 0, 0}));
        EXPECT_EQ(r.output.bytes.size(), picture.image.bytes.size());
        EXPECT_NE(r.output.bytes, picture.image.bytes) << "mode 1 enhances the image";
        EXPECT_TRUE(sameSamples(rgbImageOf(r.output), detailCoreOn(rgbImageOf(picture.image))));
        headless = r.output.bytes;
    }
    {
        SCOPED_TRACE("scripting replay");
        SessionSetup s = setup(picture, standardPlan(false));
        HostOptions o;
        o.mode = 2;
        o.settings = {{"sFvR", "20"}};
        s.script = scriptTextOf(o).text;
        runTraced(s, "scripting-replay");
    }
    {
        SCOPED_TRACE("flag mode");
        SessionSetup s = setup(picture, standardPlan(false));
        s.channel.flagMode = true;
        const SessionResult r = runTraced(s, "flag-mode");
        EXPECT_EQ(r.output.bytes, headless);
    }
    {
        SCOPED_TRACE("4096-byte channel");
        SessionSetup s = setup(rgbPicture(100, 70, 5), standardPlan(false));
        s.channel.maxDataSize = 4096;
        const SessionResult r = runTraced(s, "channel-4096");
        EXPECT_EQ(r.output.bytes.size(), s.picture.image.bytes.size());
        EXPECT_NE(r.output.bytes, s.picture.image.bytes);
        EXPECT_TRUE(sameSamples(rgbImageOf(r.output), detailCoreOn(rgbImageOf(s.picture.image))));
    }
}

TEST_F(HostWorker, ScriptingParametersReachTheBlock) {
    const ParseResult parsed = parseArguments({"--mode", "2", "--set", "sFvR=20", "in.png", "out.png"});
    ASSERT_TRUE(parsed.ok);
    SessionSetup s = setup(rgbPicture(31, 17, 2), standardPlan(false));
    s.script = scriptTextOf(parsed.options).text;
    const SessionResult r = runSession(s);
    ASSERT_EQ(r.outcome, Outcome::Done) << r.message;
    ASSERT_EQ(r.block.size(), 136u);
    std::int32_t mode = 0;
    float radius = 0;
    std::memcpy(&mode, r.block.data() + 128, 4);
    std::memcpy(&radius, r.block.data() + 112, 4);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(radius, 6.0f);
    EXPECT_EQ(r.block[132], 0) << "showUI is cleared after the run";
    EXPECT_EQ(r.writtenText, "") << "a run without the window writes no scripting parameters";
}

TEST_F(HostWorker, FlagModeAndASmallChannelGiveTheDefaultChannelsPixels) {
    HostPicture picture = rgbPicture(130, 67, 8);
    picture.kind = ImageKind::Rgba;
    picture.image = Zelvo::TestHost::HostImage(130, 67, 4, 1);
    picture.image.fillPattern(8);
    const SessionResult normal = runSession(setup(picture, standardPlan(false)));
    ASSERT_EQ(normal.outcome, Outcome::Done) << normal.message;
    SessionSetup flag = setup(picture, standardPlan(false));
    flag.channel.flagMode = true;
    const SessionResult flagged = runSession(flag);
    ASSERT_EQ(flagged.outcome, Outcome::Done) << flagged.message;
    SessionSetup small = setup(picture, standardPlan(false));
    small.channel.maxDataSize = 4096;
    const SessionResult narrow = runSession(small);
    ASSERT_EQ(narrow.outcome, Outcome::Done) << narrow.message;
    EXPECT_EQ(flagged.output.bytes, normal.output.bytes);
    EXPECT_EQ(narrow.output.bytes, normal.output.bytes);
}

struct KindCase {
    const char* name;
    QImage::Format format;
    int w, h;
};

// Every kind through the program and back: mode 2 with its null set gives
// 8-bit outputs equal to the input and 16-bit ones equal on the host's grid,
// within 1 elsewhere.
TEST_F(HostWorker, EveryKindComesBackThroughTheProgram) {
    const KindCase kinds[] = {
        {"grey8", QImage::Format_Grayscale8, 67, 5},  {"grey16", QImage::Format_Grayscale16, 13, 129},
        {"rgb8", QImage::Format_RGB888, 65, 3},       {"rgb16", QImage::Format_RGBX64, 3, 70},
        {"rgba8", QImage::Format_RGBA8888, 71, 66},   {"rgba16", QImage::Format_RGBA64, 9, 9},
    };
    for (const KindCase& k : kinds) {
        for (const char* ext : {"png", "tif"}) {
            const std::string format = std::string(ext) == "png" ? "png" : "tiff";
            if (std::string(k.name) == "rgba8" && format == "tiff")
                continue;  // refused: Qt writes it premultiplied
            SCOPED_TRACE(std::string(k.name) + " " + ext);
            QImage source = patternImage(k.w, k.h, k.format, 4);
            if (k.format == QImage::Format_RGBX64)
                source = source.convertToFormat(QImage::Format_RGBA64).convertToFormat(QImage::Format_RGBX64);
            const std::string in = m_folder.file(std::string("in-") + k.name + "." + ext);
            const std::string out = m_folder.file(std::string("out-") + k.name + "." + ext);
            ASSERT_TRUE(QImageWriter(QString::fromStdString(in), format.c_str()).write(source));
            ProcessSetup p;
            p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0",
                      "--set", "sFvD=0", "--set", "sFvL=0", in, out};
            const ProcessResult r = runProcess(p);
            ASSERT_EQ(r.exitCode(), 0) << failureText(r);
            EXPECT_EQ(r.err, "");

            const ReadResult a = readPicture(QString::fromStdString(in), 0);
            const ReadResult b = readPicture(QString::fromStdString(out), 0);
            ASSERT_EQ(b.status, ReadStatus::Ok) << b.error;
            EXPECT_EQ(b.picture.kind, a.picture.kind);
            EXPECT_EQ(b.picture.depth, a.picture.depth);
            EXPECT_EQ(b.picture.image.width, k.w);
            EXPECT_EQ(b.picture.image.height, k.h);
            // Both read onto the host's scale: equal there means the file's
            // 16-bit samples are within 1, and equal on the grid.
            EXPECT_EQ(b.picture.image.bytes, a.picture.image.bytes);
            const QImage back(QString::fromStdString(out));
            EXPECT_EQ(back.depth() == 64 || back.format() == QImage::Format_Grayscale16, a.picture.depth == 16);
        }
    }
}

// Mode 1 refuses an image of one value ("Monotone color image") and answers
// the host's cancel code; the reason is in the worker's log under the
// default rules, and the program names it.
TEST_F(HostWorker, ModeOneOnAFlatImageNamesTheReason) {
    const std::string in = m_folder.file("flat.png");
    QImage flat(1, 1, QImage::Format_RGB888);
    flat.fill(QColor(90, 90, 90));
    ASSERT_TRUE(flat.save(QString::fromStdString(in)));
    TempFolder logs;
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", "--keep-logs", logs.path(), in,
              m_folder.file("out.png")};
    p.env["ZELVO_LOG_RULES"] = "";
    const ProcessResult r = runProcess(p);
    EXPECT_EQ(r.exitCode(), 5) << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("vexlor-host: the worker answered with error -128: Monotone color image", 0), 0u)
        << lines[0];
    EXPECT_NE(readFile(logs.file("worker.log")).find("Monotone color image"), std::string::npos)
        << readFile(logs.file("worker.log"));
    EXPECT_FALSE(nameExistsIn(m_folder, "out.png"));
}

TEST_F(HostWorker, ProgressLineOnATerminalOnly) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(200, 90, QImage::Format_RGB888, 6).save(QString::fromStdString(in)));
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, in, m_folder.file("out-a.png")};
    p.terminal = true;
    const ProcessResult onTerminal = runProcess(p);
    ASSERT_EQ(onTerminal.exitCode(), 0) << onTerminal.err;
    ASSERT_FALSE(onTerminal.err.empty());
    EXPECT_NE(onTerminal.err.find('\r'), std::string::npos);
    EXPECT_NE(onTerminal.err.find("planes read 3/3"), std::string::npos) << onTerminal.err;
    EXPECT_NE(onTerminal.err.find("planes written 3/3"), std::string::npos) << onTerminal.err;
    // The run ends with its split, in the order of the steps.
    const std::size_t last = onTerminal.err.rfind("\r\033[K");
    ASSERT_NE(last, std::string::npos);
    double seconds[5] = {-1, -1, -1, -1, -1};
    char end = 0;
    EXPECT_EQ(std::sscanf(onTerminal.err.c_str() + last,
                          "\r\033[Kvexlor-host: read %lf s, transfer %lf s, process %lf s, transfer %lf s, write %lf s%c",
                          &seconds[0], &seconds[1], &seconds[2], &seconds[3], &seconds[4], &end),
              6)
        << onTerminal.err;
    EXPECT_TRUE(end == '\n' || end == '\r') << int(end);  // a terminal may end lines with CR LF
    for (const double s : seconds)
        EXPECT_GE(s, 0.0);
    EXPECT_EQ(onTerminal.err.back(), '\n');

    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, in, m_folder.file("out-b.png")};
    p.terminal = false;
    const ProcessResult redirected = runProcess(p);
    ASSERT_EQ(redirected.exitCode(), 0) << failureText(redirected);
    for (const char c : redirected.err)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << int(c);

    p.args = {VEXLOR_HOST_PATH, "--quiet", "--worker", VEXLOR_WORKER_PATH, in, m_folder.file("out-c.png")};
    p.terminal = true;
    const ProcessResult quiet = runProcess(p);
    ASSERT_EQ(quiet.exitCode(), 0) << failureText(quiet);
    EXPECT_EQ(quiet.err.find('\r'), std::string::npos);
}

class HostWindow : public HostWorker {
protected:
    // The window keeps its state (mode, geometry, top bar) in the user
    // settings: every case starts from settings of its own.
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display";
        m_settings.enter(m_folder.file("config"));
    }
    void TearDown() override { m_settings.leave(); }

    SessionSetup windowSetup(const HostPicture& picture, std::vector<Command> plan, bool apply) const {
        // The worker with its window is the test worker, a program of its
        // own (never a forked copy of this process, whose other threads may
        // hold locks at the fork): once the window shows, it presses Apply or
        // closes the window without applying; on the X display of the tests
        // (Xvfb), with the dialogs a user would see.
        SessionSetup s = setup(picture, std::move(plan));
        s.worker = VEXLOR_BUTTON_WORKER_PATH;
        s.workerEnvironment = realDisplayEnvironment();
        s.workerEnvironment["ZELVO_NONINTERACTIVE"] = "";
        s.workerEnvironment["VEXLOR_TEST_BUTTON"] = apply ? "apply" : "cancel";
        s.headless = false;
        s.window = true;
        return s;
    }

    // Runs the shown window with Apply on a crop of the demo photograph (at
    // the given fraction of its size), the test worker writing the report its
    // variable names; then checks that the written image equals the headless
    // mode 1 run and answers the report's lines. An empty answer with a
    // failure (or a skip) recorded when something on the way went wrong.
    QStringList shownReportThenHeadless(double left, double top, const char* reportVariable,
                                        const QSize& crop = QSize(160, 120), const char* button = "apply") {
        const QImage photo(QStringLiteral("/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg"));
        if (photo.isNull()) {
            m_noPhoto = true;
            return {};
        }
        const std::string in = m_folder.file("crop.png");
        const bool saved = photo.copy(int(photo.width() * left), int(photo.height() * top), crop.width(), crop.height())
                               .convertToFormat(QImage::Format_RGB888)
                               .save(QString::fromStdString(in));
        EXPECT_TRUE(saved);
        if (!saved) return {};
        const std::string report = reportPath();
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "1", in,
                      m_folder.file("shown.png")};
        shown.env["VEXLOR_TEST_BUTTON"] = button;
        shown.env[reportVariable] = report;
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        EXPECT_EQ(applied.exitCode(), 0) << failureText(applied);
        if (applied.exitCode() != 0) return {};

        ProcessSetup headless;
        headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in,
                         m_folder.file("headless.png")};
        const ProcessResult ran = runProcess(headless);
        EXPECT_EQ(ran.exitCode(), 0) << failureText(ran);
        const QImage a = QImage(QString::fromStdString(m_folder.file("shown.png")));
        const QImage b = QImage(QString::fromStdString(m_folder.file("headless.png")));
        EXPECT_FALSE(a.isNull());
        EXPECT_EQ(a, b) << "Apply in the window writes the headless result";
        return QString::fromStdString(readFile(report)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::string reportPath() const { return m_folder.file("report.txt"); }
    std::string cropPath() const { return m_folder.file("crop.png"); }

    bool m_noPhoto = false;
    OwnUserSettings m_settings;
};

#define ZELVO_SKIP_WITHOUT_PHOTO() \
    if (m_noPhoto) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)"

TEST_F(HostWindow, GoldenTraceOfTheWindowWithApply) {
    const HostPicture picture = rgbPicture(64, 48, 5);
    const SessionResult r = runTraced(windowSetup(picture, standardPlan(true), true), "window-apply");
    EXPECT_EQ(r.results, (std::vector<std::int16_t>{0, 0, 0, 0}));
    EXPECT_NE(r.output.bytes, picture.image.bytes) << "Apply runs mode 1";
    EXPECT_NE(r.writtenText.find("VexlorFL"), std::string::npos) << r.writtenText;
}

// Apply in the window while the output's folder is gone (replaced by a
// file, which stops root as well): the result is written beside the logs
// the run keeps, or into the home folder when the --keep-logs folder is gone
// too; the run ends with status 4 naming the rescued file and why the
// output was not written, and the rescued file holds the headless result.
TEST_F(HostWindow, AResultTheOutputCannotTakeAfterApplyIsRescued) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(120, 90, QImage::Format_RGB888, 5).save(QString::fromStdString(in)));
    ProcessSetup headless;
    headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in, m_folder.file("headless.png")};
    const ProcessResult ran = runProcess(headless);
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    const QImage expected(QString::fromStdString(m_folder.file("headless.png")));
    for (const bool keepLogs : {false, true}) {
        SCOPED_TRACE(keepLogs ? "--keep-logs folder gone too: into the home folder" : "beside the kept logs");
        TempFolder work, tmp, home;
        const std::string outFolder = work.file("out");
        const std::string logs = work.file("logs");
        ASSERT_TRUE(fs::create_directory(outFolder));
        ASSERT_TRUE(fs::create_directory(logs));
        const std::string out = outFolder + "/shown.png";
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "1"};
        if (keepLogs)
            shown.args.insert(shown.args.end(), {"--keep-logs", logs});
        shown.args.insert(shown.args.end(), {in, out});
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        shown.env["TMPDIR"] = tmp.path();
        shown.env["HOME"] = home.path();
        onRealDisplay(shown);
        // Once the run's folder exists the output was checked: its folder
        // (and the logs' one) become files.
        bool replaced = false;
        shown.whileRunning = [&](pid_t) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(tmp.path(), ec)) {
                if (entry.path().filename().string().rfind("vexlor-host.", 0) != 0)
                    continue;
                for (const std::string& folder : {outFolder, logs}) {
                    fs::rename(folder, folder + ".moved", ec);
                    writeFile(folder, "a file now");
                }
                replaced = true;
                return true;
            }
            return false;
        };
        const ProcessResult r = runProcess(shown);
        ASSERT_TRUE(replaced);
        EXPECT_EQ(r.exitCode(), 4) << failureText(r);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        const std::string start = "vexlor-host: cannot write beside " + out + ": Not a directory; the result is written to ";
        ASSERT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
        const std::string rescued = lines[0].substr(start.size(), lines[0].find(" instead") - start.size());
        if (keepLogs) {
            EXPECT_EQ(rescued, home.file("shown-rescued.png"));
            EXPECT_NE(lines[0].find("; the logs could not be kept in " + logs + " ("), std::string::npos) << lines[0];
        } else {
            EXPECT_EQ(rescued.rfind(tmp.path() + "/vexlor-host-logs.", 0), 0u) << rescued;
            const std::string keptIn = rescued.substr(0, rescued.rfind('/'));
            EXPECT_EQ(rescued, keptIn + "/shown-rescued.png");
            EXPECT_NE(lines[0].find("instead; logs kept in " + keptIn), std::string::npos) << lines[0];
            EXPECT_TRUE(fs::exists(keptIn + "/worker.log"));
        }
        EXPECT_EQ(QImage(QString::fromStdString(rescued)), expected);
    }
}

TEST_F(HostWindow, ClosedWithoutApplyWritesNothing) {
    HostPicture picture = rgbPicture(40, 30, 5);
    const SessionResult r = runSession(windowSetup(picture, standardPlan(true), false));
    EXPECT_EQ(r.outcome, Outcome::NotApplied) << r.message;
    EXPECT_EQ(r.writtenText, "");
}

// A worker started after this process's Qt thread pool ran threads applies:
// the worker never inherits a pool whose threads a fork did not copy (an
// image conversion Qt hands to them would wait for ever).
TEST_F(HostWindow, AWorkerForkedAfterQtsPoolRanStillApplies) {
    QSemaphore ran;
    QThreadPool::globalInstance()->start([&ran] { ran.release(); });
    ASSERT_TRUE(ran.tryAcquire(1, 10000));
    const HostPicture picture = rgbPicture(40, 30, 5);
    HostOptions o;
    o.mode = 2;
    SessionSetup shown = windowSetup(picture, standardPlan(false), true);
    shown.script = scriptTextOf(o).text;
    shown.playInfo = 1;
    const SessionResult r = runSession(shown);
    EXPECT_EQ(r.outcome, Outcome::Done) << r.message;
    EXPECT_FALSE(r.writtenText.empty());
}

// What Apply writes, replayed without the window, gives the same values.
TEST_F(HostWindow, RecordedParametersReplayTheSameValues) {
    const HostPicture picture = rgbPicture(40, 30, 5);
    HostOptions o;
    o.mode = 2;
    o.settings = {{"sFvR", "20"}, {"sFvC", "40"}};
    SessionSetup shown = windowSetup(picture, standardPlan(false), true);
    shown.script = scriptTextOf(o).text;
    shown.playInfo = 1;
    const SessionResult recorded = runSession(shown);
    ASSERT_EQ(recorded.outcome, Outcome::Done) << recorded.message;
    ASSERT_FALSE(recorded.writtenText.empty());
    ASSERT_EQ(recorded.block.size(), 136u);

    // Replayed in the window and applied again, the same text comes back.
    SessionSetup again = windowSetup(picture, standardPlan(false), true);
    again.script = recorded.writtenText;
    again.playInfo = 1;
    const SessionResult rerecorded = runSession(again);
    ASSERT_EQ(rerecorded.outcome, Outcome::Done) << rerecorded.message;
    EXPECT_EQ(rerecorded.writtenText, recorded.writtenText);

    // Replayed without the window, the block takes the mode and its values
    // (light comes back one unit in the last place below 0.028, as the
    // block's conversion does for every replay).
    SessionSetup replay = setup(picture, standardPlan(false));
    replay.script = recorded.writtenText;
    const SessionResult replayed = runSession(replay);
    ASSERT_EQ(replayed.outcome, Outcome::Done) << replayed.message;
    ASSERT_EQ(replayed.block.size(), 136u);
    float replayedValues[4], recordedValues[4];
    std::memcpy(replayedValues, replayed.block.data() + 112, 16);
    std::memcpy(recordedValues, recorded.block.data() + 112, 16);
    EXPECT_EQ(replayedValues[0], 6.0f);
    EXPECT_EQ(replayedValues[1], recordedValues[1]);
    EXPECT_EQ(replayedValues[2], recordedValues[2]);
    EXPECT_EQ(replayedValues[3], std::nextafter(recordedValues[3], 0.0f));
    std::int32_t mode = 0;
    std::memcpy(&mode, replayed.block.data() + 128, 4);
    EXPECT_EQ(mode, 2);
}

// --show, --record and --params through the program, the window's button
// pressed by the worker's test hand.
TEST_F(HostWindow, RecordThroughTheProgramAndReplayIt) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(50, 20, QImage::Format_RGB888, 3).save(QString::fromStdString(in)));
    const std::string record = m_folder.file("r.info");

    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "3",
                  "--set", "sHOp=25;10/20/1;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0;0/0/0",
                  "--record", record, in, m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);
    const std::string text = readFile(record);
    EXPECT_NE(text.find("Correction"), std::string::npos) << text;
    EXPECT_NE(text.find("25;10/20/1;0/0/0"), std::string::npos) << text;

    ProcessSetup replay;
    replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record,
                   "--trace", m_folder.file("replay.trace"), in, m_folder.file("replayed.png")};
    const ProcessResult replayed = runProcess(replay);
    ASSERT_EQ(replayed.exitCode(), 0) << failureText(replayed);
    EXPECT_NE(readFile(m_folder.file("replay.trace"))
                  .find("-> M2S_DataStream " + std::to_string(text.size()) + " #0"),
              std::string::npos)
        << "the recorded text is served as it was kept";

    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", in,
                  m_folder.file("cancelled.png")};
    shown.env["VEXLOR_TEST_BUTTON"] = "cancel";
    const ProcessResult cancelled = runProcess(shown);
    EXPECT_EQ(cancelled.exitCode(), 7) << cancelled.err;
    EXPECT_NE(cancelled.err.find("closed without Apply"), std::string::npos);
    EXPECT_FALSE(nameExistsIn(m_folder, "cancelled.png"));
}

// The test hand picks the mode in the combo and types one row before Apply:
// the record holds the typed option, and the shown run's output equals the
// headless replay of that record byte for byte.
struct DrivenCase {
    const char* mode;
    const char* row;
    const char* entry;  // the record's entry of the row's option: value, then code
};

TEST_F(HostWindow, TheModeAndARowTypedInTheWindowAreAppliedAsTheirHeadlessReplay) {
    const std::string in = m_folder.file("photo.png");
    ASSERT_TRUE(patternImage(1400, 1000, QImage::Format_RGB888, 7).save(QString::fromStdString(in)));
    const DrivenCase cases[] = {
        {"1", "optDetailFine=30", "v 30\n    n 0x73464466"},  // sFDf
        {"2", "ap_FV_Radius=20", "v 20\n    n 0x73467652"},   // sFvR
        // The tone filter's row sets the amount of every colour of its set.
        {"3", "ap_AmountShadow=40", "v \"30;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0;40/0/0\"\n    n 0x73484F70"},  // sHOp
    };
    for (const DrivenCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const std::string record = m_folder.file(std::string("r") + c.mode + ".info");
        const std::string shownOut = m_folder.file(std::string("shown") + c.mode + ".png");
        const std::string replayOut = m_folder.file(std::string("replayed") + c.mode + ".png");
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--record", record,
                      in, shownOut};
        shown.env["VEXLOR_TEST_MODE"] = c.mode;
        shown.env["VEXLOR_TEST_ROW"] = c.row;
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);
        const std::string text = readFile(record);
        EXPECT_NE(text.find(c.entry), std::string::npos) << text;

        ProcessSetup replay;
        replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in, replayOut};
        const ProcessResult replayed = runProcess(replay);
        ASSERT_EQ(replayed.exitCode(), 0) << failureText(replayed);
        EXPECT_EQ(readFile(shownOut), readFile(replayOut)) << "the shown run writes the headless result";
    }
}

// Mode 2's Apply with the window's rows untouched, on a picture whose result
// turns on the last bit of the highlights value: one pixel (5, 70) tells
// 0.028, the block's default, from 20 x 0.14 / 100 in single precision, the
// value the row's default 20 gives (one unit in the last place below). The
// window applies the rows' values, so Apply writes byte for byte what the
// headless run writes with the rows' default options, and what the replay
// of its own record writes; the run of the block's default record keeps its
// one differing pixel, which shows the picture sees a one-bit change of the
// values the run uses (a value rounded another way, a preview's state kept).
TEST_F(HostWindow, ModeTwosApplyOfUntouchedRowsIsTheHeadlessRunOfTheRowsDefaults) {
    const std::string in = m_folder.file("ramps.png");
    QImage ramps(160, 120, QImage::Format_RGB888);
    for (int y = 0; y < ramps.height(); ++y)
        for (int x = 0; x < ramps.width(); ++x)
            ramps.setPixel(x, y, qRgb(x * 7 % 256, y * 5 % 256, (x + y) * 3 % 256));
    ASSERT_TRUE(ramps.save(QString::fromStdString(in)));
    const std::string record = m_folder.file("r.info");
    const std::string shownOut = m_folder.file("shown.png");

    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "2",
                  "--record", record, in, shownOut};
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);
    const QImage a(QString::fromStdString(shownOut));
    ASSERT_FALSE(a.isNull());

    const auto headless = [&](const std::vector<std::string>& options, const std::string& name) {
        std::vector<std::string> args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(in);
        args.push_back(m_folder.file(name));
        ProcessSetup run;
        run.args = args;
        const ProcessResult ran = runProcess(run);
        EXPECT_EQ(ran.exitCode(), 0) << failureText(ran);
        return QImage(QString::fromStdString(m_folder.file(name)));
    };
    const QImage replayed = headless({"--params", record}, "replayed.png");
    EXPECT_EQ(readFile(shownOut), readFile(m_folder.file("replayed.png"))) << "Apply writes its replay's result";
    const QImage rowDefaults = headless({"--mode", "2", "--set", "sFvR=12", "--set", "sFvC=25", "--set", "sFvD=25",
                                         "--set", "sFvL=20"},
                                        "defaults.png");
    EXPECT_EQ(a, rowDefaults) << "Apply writes the headless result of the rows' default options";

    const QImage blockDefault = headless({"--mode", "2"}, "block.png");
    ASSERT_EQ(blockDefault.size(), a.size());
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != blockDefault.pixel(x, y);
    EXPECT_EQ(differing, 1);
    EXPECT_EQ(qBlue(a.pixel(5, 70)), 230);
    EXPECT_EQ(qBlue(blockDefault.pixel(5, 70)), 231);
}

// A slider dragged with the mouse in the shown window ("name~value"), then
// pans with the hand, wheel zooms and zoom steps over the view: the record
// holds the dragged value and Apply writes what its headless replay writes.
// The worker's log, held to a small bound for the run, stays within it
// while Qt's painting lines of the window in use go on.
TEST_F(HostWindow, ADraggedSliderPansAndZoomsApplyAsTheirReplayWithinTheLogBound) {
    constexpr std::uintmax_t kLogBound = 16 * 1024;
    const std::string in = m_folder.file("photo.png");
    ASSERT_TRUE(patternImage(1400, 1000, QImage::Format_RGB888, 7).save(QString::fromStdString(in)));
    const std::string script = m_folder.file("view.txt");
    std::string text = "tool hand\n";
    for (int round = 0; round < 4; ++round)
        text += "press 200 200 left\nmove 260 230\nmove 320 260\nrelease 320 260 left\n"
                "wheel 250 250 120 ctrl\nzoom 0.5\npivot 700 500\nzoom 1\n"
                "press 300 250 left\nmove 200 200\nrelease 200 200 left\nwheel 250 250 -120 ctrl\n";
    writeFile(script, text);
    const std::string logs = m_folder.file("logs");
    ASSERT_TRUE(fs::create_directory(logs));
    const std::string record = m_folder.file("r.info");
    const std::string shownOut = m_folder.file("shown.png");
    const std::string replayOut = m_folder.file("replayed.png");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--record", record,
                  "--keep-logs", logs, in, shownOut};
    shown.env["VEXLOR_TEST_MODE"] = "2";
    shown.env["VEXLOR_TEST_ROW"] = "ap_FV_Radius~20";
    shown.env["VEXLOR_TEST_VIEW"] = script;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    shown.env["ZELVO_LOG_MAX_BYTES"] = std::to_string(kLogBound);
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);
    const std::string recorded = readFile(record);
    EXPECT_NE(recorded.find("v 20\n    n 0x73467652"), std::string::npos) << recorded;  // sFvR

    ProcessSetup replay;
    replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in, replayOut};
    const ProcessResult replayed = runProcess(replay);
    ASSERT_EQ(replayed.exitCode(), 0) << failureText(replayed);
    EXPECT_EQ(readFile(shownOut), readFile(replayOut)) << "the shown run writes the headless result";

    const std::string log = logs + "/worker.log";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_LE(fs::file_size(log), kLogBound);
    const std::string kept = readFile(log);
    EXPECT_NE(kept.find("*** Logger: earlier lines are in "), std::string::npos)
        << "the run logged past the bound, and the file moved aside";
    EXPECT_NE(kept.find("*** Logger shutdown ***"), std::string::npos) << "the run's end is in the newest file";
    // The host keeps the earlier lines beside it, within the bound as well.
    const std::string older = logs + "/worker.log.1";
    ASSERT_TRUE(fs::exists(older));
    EXPECT_LE(fs::file_size(older), kLogBound);
    // The copy of the worker's output keeps to the same bound, each of its
    // files, and holds none of Qt's painting lines, which the log keeps: the
    // run's logs take at most four times the bound together.
    std::uintmax_t together = fs::file_size(log) + fs::file_size(older);
    for (const std::string name : {"worker-output.txt", "worker-output.txt.1"}) {
        const std::string copy = logs + "/" + name;
        if (!fs::exists(copy)) {
            EXPECT_NE(name, "worker-output.txt") << "the output copy is kept";
            continue;
        }
        EXPECT_LE(fs::file_size(copy), kLogBound) << name;
        EXPECT_EQ(readFile(copy).find("qt.widgets.painting"), std::string::npos) << name;
        together += fs::file_size(copy);
    }
    EXPECT_NE(readFile(older).find("qt.widgets.painting"), std::string::npos) << "the window painted meanwhile";
    EXPECT_LE(together, 4 * kLogBound);
}

// Red dragged with the mouse from mode 3's first colour basket to its
// second: the record's tone options put the first colour into the second
// basket, and Apply writes what the headless replay of that record writes.
TEST_F(HostWindow, AColourDraggedToAnotherBasketIsAppliedAsItsReplay) {
    const std::string in = m_folder.file("photo.png");
    ASSERT_TRUE(patternImage(700, 500, QImage::Format_RGB888, 3).save(QString::fromStdString(in)));
    const std::string script = m_folder.file("view.txt");
    writeFile(script, "basket basket1 basket2 0\n");
    const std::string record = m_folder.file("r.info");
    const std::string shownOut = m_folder.file("shown.png");
    const std::string replayOut = m_folder.file("replayed.png");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "3", "--record",
                  record, in, shownOut};
    shown.env["VEXLOR_TEST_MODE"] = "3";
    shown.env["VEXLOR_TEST_VIEW"] = script;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);
    const std::string recorded = readFile(record);
    // sHOp: the amount, then per colour "amount/…/basket".
    const std::size_t code = recorded.find("n 0x73484F70");
    ASSERT_NE(code, std::string::npos) << recorded;
    const std::size_t value = recorded.rfind("v \"", code);
    ASSERT_NE(value, std::string::npos) << recorded;
    const std::string options = recorded.substr(value + 3, recorded.find('"', value + 3) - value - 3);
    const std::size_t first = options.find(';');
    ASSERT_NE(first, std::string::npos) << options;
    const std::string red = options.substr(first + 1, options.find(';', first + 1) - first - 1);
    EXPECT_EQ(red, "0/0/1") << options;

    ProcessSetup replay;
    replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in, replayOut};
    const ProcessResult replayed = runProcess(replay);
    ASSERT_EQ(replayed.exitCode(), 0) << failureText(replayed);
    EXPECT_EQ(readFile(shownOut), readFile(replayOut)) << "the shown run writes the headless result";
}

// The view driven by the mouse through the window's own controls: the
// split control's modes and swap, a click on the navigator's thumbnail and
// the top bar's Run; Apply then writes what the headless replay of the
// record writes.
TEST_F(HostWindow, TheSplitControlNavigatorAndTopBarLeaveApplyAsItsReplay) {
    const std::string in = m_folder.file("photo.png");
    ASSERT_TRUE(patternImage(900, 600, QImage::Format_RGB888, 5).save(QString::fromStdString(in)));
    const std::string script = m_folder.file("view.txt");
    writeFile(script, "splitctl vert1\nsplitctl swap\nsplitctl hor2\nsplitctl swap\nsplitctl tabs\n"
                      "navclick 30 20\nsplitctl vert2\nclick btnRun\n");
    const std::string record = m_folder.file("r.info");
    const std::string shownOut = m_folder.file("shown.png");
    const std::string replayOut = m_folder.file("replayed.png");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--record", record, in,
                  shownOut};
    shown.env["VEXLOR_TEST_MODE"] = "2";
    shown.env["VEXLOR_TEST_VIEW"] = script;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    ProcessSetup replay;
    replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in, replayOut};
    const ProcessResult replayed = runProcess(replay);
    ASSERT_EQ(replayed.exitCode(), 0) << failureText(replayed);
    EXPECT_EQ(readFile(shownOut), readFile(replayOut)) << "the shown run writes the headless result";
}

// Mode 2 in the window on a 16-bit image and on the demo photograph: the
// typed radius is recorded and Apply writes what the headless replay writes.
TEST_F(HostWindow, ThePrepressRowTypedOnSixteenBitsAndOnThePhotographIsAppliedAsItsReplay) {
    std::vector<std::pair<std::string, QImage>> images;
    images.emplace_back("rgb16", patternImage(700, 500, QImage::Format_RGBX64, 11));
    const QImage photo(QStringLiteral("/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg"));
    if (!photo.isNull()) images.emplace_back("photo", photo.copy(photo.width() / 3, photo.height() / 3, 600, 400));
    for (const auto& image : images) {
        SCOPED_TRACE(image.first);
        const std::string in = m_folder.file(image.first + ".png");
        ASSERT_TRUE(image.second.save(QString::fromStdString(in)));
        const std::string record = m_folder.file(image.first + ".info");
        const std::string shownOut = m_folder.file(image.first + "-shown.png");
        const std::string replayOut = m_folder.file(image.first + "-replayed.png");
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--record", record, in,
                      shownOut};
        shown.env["VEXLOR_TEST_MODE"] = "2";
        shown.env["VEXLOR_TEST_ROW"] = "ap_FV_Radius=20";
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        ASSERT_EQ(applied.exitCode(), 0) << applied.err;
        const std::string text = readFile(record);
        EXPECT_NE(text.find("v 20\n    n 0x73467652"), std::string::npos) << text;  // sFvR

        ProcessSetup replay;
        replay.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in, replayOut};
        const ProcessResult replayed = runProcess(replay);
        ASSERT_EQ(replayed.exitCode(), 0) << replayed.err;
        EXPECT_EQ(readFile(shownOut), readFile(replayOut)) << "the shown run writes the headless result";
        EXPECT_NE(readFile(shownOut), readFile(in));
    }
}

// Mode 1 in the window on a crop of the demo photograph several tiles wide
// and high, at 8 bits and at 16, and on a 16-bit pattern: Apply writes what
// the headless mode 1 run writes, and the result differs from the input.
TEST_F(HostWindow, TheDetailModeOnEightAndSixteenBitsAndOnThePhotographIsAppliedAsItsHeadlessRun) {
    std::vector<std::pair<std::string, QImage>> images;
    images.emplace_back("pattern16", patternImage(700, 500, QImage::Format_RGBX64, 13));
    const QImage photo(QStringLiteral("/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg"));
    if (!photo.isNull()) {
        const QImage crop = photo.copy(photo.width() / 4, photo.height() / 3, 610, 410);
        images.emplace_back("photo8", crop.convertToFormat(QImage::Format_RGB888));
        images.emplace_back("photo16", crop.convertToFormat(QImage::Format_RGBX64));
    }
    for (const auto& image : images) {
        SCOPED_TRACE(image.first);
        const std::string in = m_folder.file(image.first + ".png");
        ASSERT_TRUE(image.second.save(QString::fromStdString(in)));
        const std::string shownOut = m_folder.file(image.first + "-shown.png");
        const std::string headlessOut = m_folder.file(image.first + "-headless.png");
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "1", in, shownOut};
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

        ProcessSetup headless;
        headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in, headlessOut};
        const ProcessResult ran = runProcess(headless);
        ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
        EXPECT_EQ(readFile(shownOut), readFile(headlessOut)) << "the shown run writes the headless result";
        const QImage result(QString::fromStdString(shownOut));
        EXPECT_EQ(result.depth() > 32, image.second.depth() > 32) << "the output keeps the input's depth";
        EXPECT_NE(result.convertToFormat(image.second.format()), image.second) << "mode 1 enhances the image";
    }
}

// The window in the default style, then in ModernStyle, on a crop of the
// demo photograph; Apply writes what the headless run writes.
TEST_F(HostWindow, TheWindowShowsTheDefaultStyleAndFollowsAStyleChange) {
    const QStringList lines = shownReportThenHeadless(1.0 / 3, 1.0 / 3, "VEXLOR_TEST_STYLE_REPORT");
    ZELVO_SKIP_WITHOUT_PHOTO();
    EXPECT_EQ(lines, QStringList({QStringLiteral("ModernGray 74;74;74"), QStringLiteral("ModernStyle 215;215;215")}));
}

// A style chosen in Preferences reaches the rulers, the filter's progress
// bar, the top bar's height and the tabs: twice, from the default style into the
// skinned ZelvoStyle and on into the light ModernStyle. Apply afterwards
// writes what the headless run writes.
TEST_F(HostWindow, AStyleChangeReachesTheRulersProgressBarTopBarAndTabs) {
    const QStringList lines = shownReportThenHeadless(1.0 / 3, 1.0 / 2, "VEXLOR_TEST_STYLE_CHANGE_REPORT");
    ZELVO_SKIP_WITHOUT_PHOTO();
    ASSERT_EQ(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();
    struct Expected {
        const char* style;
        const char* tabs;
        const char* inset;
        const char* line;
    };
    const Expected expected[] = {{"ModernGray", "rounded", "1", "plain"},
                                 {"ZelvoStyle", "triangular", "0", "sunken"},
                                 {"ModernStyle", "rounded", "1", "plain"}};
    QStringList rulers, heights;
    for (int i = 0; i < 3; ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '));
        ASSERT_EQ(f.size(), 23) << lines[i].toStdString();
        SCOPED_TRACE(lines[i].toStdString());
        EXPECT_EQ(f[0], QLatin1String(expected[i].style));
        EXPECT_EQ(f.mid(2, 3), f.mid(6, 3)) << "the rulers take the style's ruler colours";
        EXPECT_NE(f[10], QLatin1String("none")) << "the filter shows a progress bar";
        for (const QString& bar : f[10].split(QLatin1Char(',')))
            EXPECT_EQ(bar, f[12]) << "a progress bar takes the style's standard palette";
        EXPECT_EQ(f[14], f[16]) << "the top bar is as high as the style's metric";
        EXPECT_EQ(f[18], QLatin1String(expected[i].tabs));
        EXPECT_EQ(f[20], QLatin1String(expected[i].inset));
        EXPECT_EQ(f[22], QLatin1String(expected[i].line));
        rulers << f.mid(2, 3).join(QLatin1Char(' '));
        heights << f[14];
    }
    EXPECT_NE(rulers[0], rulers[1]) << "the skinned style's rulers differ from the dark modern ones";
    EXPECT_NE(heights[1], heights[2]) << "the skinned top bar is higher than the modern one";
}

// The window in its default modern style: the unfocused Apply button shows
// the ButtonNormalColor panel in its ComboBoxFrameColor outline, and Apply
// writes the headless result.
TEST_F(HostWindow, TheModernApplyButtonIsARoundedFramedPanel) {
    const QStringList lines = shownReportThenHeadless(1.0 / 4, 1.0 / 2, "VEXLOR_TEST_PANEL_REPORT");
    ZELVO_SKIP_WITHOUT_PHOTO();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList grabbed = lines[0].split(QLatin1Char(' '));
    const QStringList colours = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(grabbed.size(), 4);
    ASSERT_EQ(colours.size(), 4);
    EXPECT_EQ(grabbed[1], colours[1]) << "the panel is ButtonNormalColor";
    EXPECT_EQ(grabbed[3], colours[3]) << "the outline is ComboBoxFrameColor";
    EXPECT_NE(colours[1], colours[3]);
}

// The window's keys on a crop of the demo photograph: "+" steps the zoom up,
// "-" back, and Ctrl+S applies what the headless run writes. The title
// names the document the host opened.
TEST_F(HostWindow, TheKeysZoomAndCtrlSApplies) {
    const QStringList lines =
        shownReportThenHeadless(1.0 / 3, 1.0 / 3, "VEXLOR_TEST_KEYS_REPORT", QSize(160, 120), "ctrl+s");
    ZELVO_SKIP_WITHOUT_PHOTO();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0].toStdString(), "title " + Zelvo::runWindowTitle().toStdString() + " - crop.png (RGB/8, 160x120)");
    const QStringList zoom = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(zoom.size(), 6) << lines[1].toStdString();
    EXPECT_GT(zoom[3].toDouble(), zoom[1].toDouble()) << "\"+\" zooms in";
    EXPECT_EQ(zoom[5].toDouble(), zoom[1].toDouble()) << "\"-\" zooms back out";
}

// On the whole demo photograph the title carries the file's name, its
// colour mode, depth and size.
TEST_F(HostWindow, TheTitleNamesThePhotograph) {
    const std::string photo = "/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg";
    if (QImage(QString::fromStdString(photo)).isNull()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", photo, m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_BUTTON"] = "cancel";
    shown.env["VEXLOR_TEST_KEYS_REPORT"] = reportPath();
    onRealDisplay(shown);
    const ProcessResult cancelled = runProcess(shown);
    EXPECT_EQ(cancelled.exitCode(), 7) << failureText(cancelled);
    const QStringList lines =
        QString::fromStdString(readFile(reportPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0].toStdString(), "title " + Zelvo::runWindowTitle().toStdString() +
                                          " - seeding_by_Clements_Engelhardt.jpg (RGB/8, 5312x2988)");
}

// A photograph larger than the view: the image view's first frame already
// shows the fitted zoom the window settles on, and the parameter panel is
// placed with its final boxes, no two of its widgets overlapping.
TEST_F(HostWindow, TheFirstFrameShowsTheFittedViewAndTheSettledPanel) {
    const QImage photo(QStringLiteral("/usr/share/backgrounds/seeding_by_Clements_Engelhardt.jpg"));
    if (photo.isNull()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    ASSERT_TRUE(photo.copy(photo.width() / 4, photo.height() / 4, 2400, 1600)
                    .convertToFormat(QImage::Format_RGB888)
                    .save(QString::fromStdString(cropPath())));
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "1", cropPath(),
                  m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_BUTTON"] = "cancel";
    shown.env["VEXLOR_TEST_FIRST_FRAME_REPORT"] = reportPath();
    onRealDisplay(shown);
    const ProcessResult cancelled = runProcess(shown);
    EXPECT_EQ(cancelled.exitCode(), 7) << failureText(cancelled);
    const QStringList lines =
        QString::fromStdString(readFile(reportPath())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList first, settled;
    QString firstHead, settledHead;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("first row ")))
            first << line.mid(6);
        else if (line.startsWith(QLatin1String("first ")))
            firstHead = line;
        else if (line.startsWith(QLatin1String("settled row ")))
            settled << line.mid(8);
        else if (line.startsWith(QLatin1String("settled ")))
            settledHead = line;
    }
    ASSERT_FALSE(firstHead.isEmpty()) << "the view was never painted";
    ASSERT_NE(firstHead, QLatin1String("first none")) << "the view is painted before the parameter panel is placed";
    ASSERT_FALSE(settledHead.isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList a = firstHead.split(QLatin1Char(' '));
    const QStringList b = settledHead.split(QLatin1Char(' '));
    ASSERT_EQ(a.size(), 5) << firstHead.toStdString();
    ASSERT_EQ(b.size(), 5) << settledHead.toStdString();
    EXPECT_LT(b[2].toDouble(), 1.0) << "the settled view fits the photograph";
    EXPECT_EQ(a[2], b[2]) << "the first frame shows the fitted zoom";
    EXPECT_EQ(a[4], QLatin1String("0")) << "no two widgets of the panel overlap in the first frame";
    EXPECT_FALSE(first.isEmpty());
    EXPECT_EQ(first.join(QLatin1Char('\n')).toStdString(), settled.join(QLatin1Char('\n')).toStdString())
        << "the panel's boxes in the first frame are the settled ones";
}

// Where the picture lies in the grab unchanged, pixel for pixel; (-1, -1)
// when nowhere.
QPoint findIn(const QImage& grabbed, const QImage& picture) {
    const QImage g = grabbed.convertToFormat(QImage::Format_RGB32);
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const std::size_t rowBytes = std::size_t(p.width()) * 4;
    for (int y = 0; y + p.height() <= g.height(); ++y)
        for (int x = 0; x + p.width() <= g.width(); ++x) {
            int row = 0;
            while (row < p.height() &&
                   std::memcmp(g.constScanLine(y + row) + std::size_t(x) * 4, p.constScanLine(row), rowBytes) == 0)
                ++row;
            if (row == p.height())
                return QPoint(x, y);
        }
    return QPoint(-1, -1);
}

// The product's view on a 300 x 200 crop of the demo photograph in mode 1:
// the hosted filter shows its result, which is what Apply writes and the
// headless run writes, pixel for pixel in the window, framed in black on the
// view's background.
TEST_F(HostWindow, TheImageViewShowsTheResultApplyWrites) {
    shownReportThenHeadless(1.0 / 4, 1.0 / 4, "VEXLOR_TEST_GRAB", QSize(300, 200));
    ZELVO_SKIP_WITHOUT_PHOTO();
    const QImage grabbed(QString::fromStdString(reportPath()), "PNG");
    ASSERT_FALSE(grabbed.isNull()) << "no grab";
    const QImage result(QString::fromStdString(m_folder.file("headless.png")));
    ASSERT_EQ(result.size(), QSize(300, 200));
    ASSERT_NE(result.convertToFormat(QImage::Format_RGB888), QImage(QString::fromStdString(cropPath())))
        << "the mode changes the photograph";
    const QPoint at = findIn(grabbed, result);
    ASSERT_NE(at, QPoint(-1, -1)) << "the result is not in the window as it is";
    EXPECT_EQ(grabbed.pixelColor(at.x() - 1, at.y() + 10), QColor(0, 0, 0));
    EXPECT_EQ(grabbed.pixelColor(at.x() + result.width(), at.y() + 10), QColor(0, 0, 0));
    EXPECT_EQ(grabbed.pixelColor(at.x() - 4, at.y() + 10), QColor(136, 136, 136)) << "the view's background";
}

// The window's mode combo box under ModernGray: its arrow is the image
// brightened to 150 percent (not the plain one), its keyboard focus the
// OnKeyBoardFocusColor outline, and Apply writes the headless result.
TEST_F(HostWindow, TheGreyComboShowsTheBrightenedArrowAndTheFocusOutline) {
    const QStringList lines = shownReportThenHeadless(1.0 / 3, 1.0 / 3, "VEXLOR_TEST_COMBO_REPORT");
    ZELVO_SKIP_WITHOUT_PHOTO();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList arrow = lines[0].split(QLatin1Char(' '));
    ASSERT_EQ(arrow.size(), 5) << lines[0].toStdString();
    EXPECT_EQ(arrow[0], QStringLiteral("ModernGray"));
    const QStringList bright = arrow[2].split(QLatin1Char('/'));
    const QStringList plain = arrow[4].split(QLatin1Char('/'));
    ASSERT_EQ(bright.size(), 2);
    ASSERT_EQ(plain.size(), 2);
    EXPECT_GT(bright[1].toInt(), 0) << "the arrow has opaque pixels";
    EXPECT_EQ(bright[0], bright[1]) << "every opaque arrow pixel is the brightened image";
    EXPECT_LT(plain[0].toInt(), plain[1].toInt()) << "the plain image differs";
    const QStringList focus = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(focus.size(), 4);
    EXPECT_EQ(focus[1], focus[3]) << "focused, the outline is OnKeyBoardFocusColor";
}

// The run without the window, on the X display: the progress window shows
// the product's title, the mode's text and the application icon as a
// visible modal tool window, its bar never goes back and ends full, and its
// grab is a drawn window; the output equals the display-less run's.
TEST_F(HostWindow, TheRunWithoutTheWindowShowsItsProgressWindow) {
    namespace DS = Zelvo::DataStorage;
    const int w = 1400, h = 1000;
    const DS::PixelPlane photo =
        ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, DS::kTypeU8, false, w, h, 11});
    QImage source(w, h, QImage::Format_RGB888);
    for (int c = 0; c < 3; ++c) {
        const std::vector<unsigned char> bytes = ZelvoTest::channelBytes(photo, DS::ChannelId(DS::kChannelRed + c));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) source.scanLine(y)[3 * x + c] = bytes[std::size_t(y * w + x)];
    }
    const std::string in = m_folder.file("photo.png");
    ASSERT_TRUE(source.save(QString::fromStdString(in)));
    const std::string report = m_folder.file("progress.txt");

    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--mode", "1", in,
                  m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_PROGRESS_REPORT"] = report;
    onRealDisplay(shown);
    const ProcessResult run = runProcess(shown);
    ASSERT_EQ(run.exitCode(), 0) << failureText(run);

    const QStringList lines = QString::fromStdString(readFile(report)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("title ") + Zelvo::runWindowTitle());
    const QStringList text = lines[1].mid(5).split(QLatin1Char('|'));
    ASSERT_EQ(text.size(), 2);
    EXPECT_FALSE(text[0].isEmpty());
    EXPECT_EQ(text[0], text[1]) << "the mode's text";
    EXPECT_EQ(lines[2], QStringLiteral("icon 32x32"));
    EXPECT_EQ(lines[3], QStringLiteral("window visible 1 modal 1 tool 1"));
    const QStringList values = lines[4].mid(7).split(QLatin1Char(','));
    ASSERT_GE(values.size(), 2) << lines[4].toStdString();
    EXPECT_EQ(values.first().toInt(), 0);
    for (int i = 1; i < values.size(); ++i)
        EXPECT_GE(values[i].toInt(), values[i - 1].toInt()) << "the bar went back: " << lines[4].toStdString();
    EXPECT_EQ(values.last().toInt(), 10000);
    const QStringList grab = lines[5].split(QLatin1Char(' '));
    ASSERT_EQ(grab.size(), 4);
    const QStringList size = grab[1].split(QLatin1Char('x'));
    EXPECT_GE(size[0].toInt(), 350);
    EXPECT_LE(size[1].toInt(), 56);
    EXPECT_GT(grab[3].toInt(), 20) << "the grab shows an icon, a text and a bar";
    EXPECT_EQ(grab[1], QStringLiteral("%1x%2").arg(size[0], size[1]));
    EXPECT_FALSE(QImage(QString::fromStdString(report + ".png")).isNull());

    ProcessSetup headless;
    headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in,
                     m_folder.file("headless.png")};
    const ProcessResult ran = runProcess(headless);
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    EXPECT_EQ(readFile(m_folder.file("shown.png")), readFile(m_folder.file("headless.png")))
        << "the run on the display writes the display-less result";
}

// The window switched to ZelvoStyle: the Apply button shows the flat
// Button fill inside a Midlight frame, and Apply still writes the headless
// result.
TEST_F(HostWindow, TheSkinnedStyleShowsAFlatFramedApplyButton) {
    const QStringList lines = shownReportThenHeadless(1.0 / 2, 1.0 / 4, "VEXLOR_TEST_SKIN_REPORT");
    ZELVO_SKIP_WITHOUT_PHOTO();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    const QStringList grabbed = lines[0].split(QLatin1Char(' '));
    const QStringList palette = lines[1].split(QLatin1Char(' '));
    ASSERT_EQ(grabbed.size(), 4);
    ASSERT_EQ(palette.size(), 4);
    EXPECT_EQ(grabbed[1], palette[1]) << "the fill is the Button colour";
    EXPECT_EQ(grabbed[3], palette[3]) << "the frame is the Midlight colour";
    EXPECT_NE(palette[1], palette[3]);
}

} // namespace

// Mode 1 on a sample image: the program succeeds and writes an image of the
// same size whose detail is enhanced, every sample as the detail core run
// here on the same planes writes it.
TEST_F(HostWorker, ModeOneEnhancesTheImage) {
    const std::string in = m_folder.file("detail-in.png");
    const std::string out = m_folder.file("detail-out.png");
    ASSERT_TRUE(patternImage(150, 90, QImage::Format_RGB888, 7).save(QString::fromStdString(in)));
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in, out};
    const ProcessResult r = runProcess(p);
    ASSERT_EQ(r.exitCode(), 0) << failureText(r);
    const QImage a = QImage(QString::fromStdString(in)).convertToFormat(QImage::Format_RGB888);
    const QImage b = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_NE(a, b);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    EXPECT_GT(changed, a.width() * a.height() / 4) << "most pixels change";

    EXPECT_TRUE(sameSamples(b, detailCoreOn(a)));
}

// Mode 3 with a tone option string: the image changes, every sample as the
// tone core run here with the record of that string writes it.
TEST_F(HostWorker, ModeThreeWithOptionsCorrectsTheImage) {
    const std::string in = m_folder.file("tone-in.png");
    const std::string out = m_folder.file("tone-out.png");
    ASSERT_TRUE(patternImage(120, 80, QImage::Format_RGB888, 5).save(QString::fromStdString(in)));
    const char* const options = "30;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0";
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "3", "--set",
              std::string("sHOp=") + options, in, out};
    const ProcessResult r = runProcess(p);
    ASSERT_EQ(r.exitCode(), 0) << failureText(r);
    const QImage a = QImage(QString::fromStdString(in)).convertToFormat(QImage::Format_RGB888);
    const QImage b = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(b.size(), a.size());
    EXPECT_NE(a, b);

    // The tone core on the CPU, with the record of the same option string.
    namespace F = Zelvo::Document::Filters;
    F::ShadowOptions record;
    ASSERT_TRUE(F::ShadowCodec::parseOptionsString(record, QString::fromLatin1(options)));
    const Zelvo::DataStorage::PixelPlane source = rgbPlaneOf(a);
    Zelvo::DataStorage::PixelPlane expected(source);
    F::ShadowState state;
    QString error;
    ASSERT_TRUE(F::ShadowImage(source.rect(), source, record, expected, state, nullptr, &error, true))
        << error.toStdString();
    EXPECT_TRUE(sameSamples(b, expected));
}


// The photo through the program in mode 2 with a radius of its own: the
// image changes, exactly as the prepress core changes the same pixels.
TEST_F(HostWorker, ModeTwoSharpensTheImageAsTheCoreDoes) {
    namespace DS = Zelvo::DataStorage;
    const int w = 160, h = 100;
    const DS::PixelPlane photo =
        ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, DS::kTypeU8, false, w, h, 9});
    QImage source(w, h, QImage::Format_RGB888);
    for (int c = 0; c < 3; ++c) {
        const std::vector<unsigned char> bytes = ZelvoTest::channelBytes(photo, DS::ChannelId(DS::kChannelRed + c));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                source.scanLine(y)[3 * x + c] = bytes[std::size_t(y * w + x)];
    }
    const std::string in = m_folder.file("prepress-in.png");
    const std::string out = m_folder.file("prepress-out.png");
    ASSERT_TRUE(source.save(QString::fromStdString(in)));
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvR=20", in, out};
    const ProcessResult r = runProcess(p);
    ASSERT_EQ(r.exitCode(), 0) << failureText(r);
    const QImage result = QImage(QString::fromStdString(out)).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(result.size(), source.size());
    EXPECT_NE(result, source);

    // sFvR 20 is a radius of 6 pixels; the other values keep their defaults.
    Zelvo::Document::Filters::FastVxlParams params;
    params.radius = 6.0f;
    DS::PixelPlane expected;
    Zelvo::Document::Filters::FastVxlState state;
    ASSERT_TRUE(Zelvo::Document::Filters::FastVxlCore(photo.rect(), photo, params, expected, state, nullptr, true));
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
        const std::vector<unsigned char> want = ZelvoTest::channelBytes(expected, DS::ChannelId(DS::kChannelRed + c));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                worst = std::max(worst, std::abs(int(result.constScanLine(y)[3 * x + c]) - int(want[std::size_t(y * w + x)])));
    }
    EXPECT_LE(worst, 1);
}

// The output on a disk too full for it: the run fails with status 4 and one
// line, and the file --overwrite would have replaced keeps every byte (Qt's
// unpacked TIFF writer reports no error of its last strip).
TEST_F(HostWorker, AFullDiskLeavesTheOldOutputAsItWas) {
    ZelvoTest::SmallDisk disk(128 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // Noise packs to no less than its raw 172,800 bytes.
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(240, 240, QImage::Format_RGB888, 8).save(QString::fromStdString(in)));
    const std::string old = "the good file of an earlier run";
    struct Case {
        const char* name;
        const char* output;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"tiff unpacked", "out.tif", {}},
        {"tiff lzw", "out.tif", {"--compression", "small"}},
        {"png", "out.png", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = disk.file(c.output);
        writeFile(out, old);
        ProcessSetup p;
        p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0",
                  "--set", "sFvD=0", "--set", "sFvL=0", "--overwrite"};
        p.args.insert(p.args.end(), c.extra.begin(), c.extra.end());
        p.args.insert(p.args.end(), {in, out});
        const ProcessResult r = runProcess(p);
        EXPECT_EQ(r.exitCode(), 4) << failureText(r);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("vexlor-host: cannot write " + out + ": ", 0), 0u) << lines[0];
        EXPECT_TRUE(readFile(out) == old) << "the old output was replaced";
        for (const auto& entry : fs::directory_iterator(disk.path()))
            EXPECT_EQ(entry.path().filename().string().find(".vexlor-"), std::string::npos)
                << "temporary output left: " << entry.path();
        ::unlink(out.c_str());
    }
}

// The program's output of a grey PNG, a grey one with a gAMA chunk, a
// 16-bit RGB one with gAMA and an RGB one with an ICC profile carries the
// colour chunks the input carried and no other (no profile made of a
// gAMA chunk, none of RGB in a grey image), in both packings, and reads
// without a word from libpng.
TEST_F(HostWorker, TheOutputCarriesTheColourInformationTheInputCarried) {
    const std::string profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile().toStdString();
    struct Case {
        const char* name;
        QImage::Format format;
        std::string chunks;
    };
    const Case cases[] = {
        {"grey", QImage::Format_Grayscale8, ""},
        {"grey gAMA", QImage::Format_Grayscale8, pngGammaChunk()},
        {"rgb16 gAMA", QImage::Format_RGBX64, pngGammaChunk()},
        {"rgb iCCP", QImage::Format_RGB888, pngProfileChunk("Adobe RGB", profile)},
    };
    for (const Case& c : cases) {
        const std::string plain = m_folder.file("plain.png");
        ASSERT_TRUE(patternImage(40, 30, c.format, 6).save(QString::fromStdString(plain), "png"));
        const std::string in = m_folder.file("in.png");
        writeFile(in, withPngChunks(readFile(plain), c.chunks));
        const std::vector<std::string> carried = pngColourLines(readFile(in));
        ASSERT_EQ(carried.empty(), c.chunks.empty()) << c.name;
        for (const char* compression : {"fast", "small"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + compression);
            const std::string out = m_folder.file("out.png");
            ProcessSetup p;
            p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0", "--set",
                      "sFvD=0", "--set", "sFvL=0", "--overwrite", "--compression", compression, in, out};
            const ProcessResult r = runProcess(p);
            ASSERT_EQ(r.exitCode(), 0) << failureText(r);
            EXPECT_EQ(pngColourLines(readFile(out)), carried);
            EXPECT_EQ(messagesReading(out), "");
        }
    }
}

// A camera's photograph turned by its EXIF orientation (6: seen turned 90
// degrees clockwise) is processed upright: the program writes for it what it
// writes for the upright picture.
TEST_F(HostWorker, APhotographIsProcessedAndWrittenUpright) {
    const int w = 64, h = 40;
    const std::string stored = m_folder.file("stored.jpg");
    QImageWriter writer(QString::fromStdString(stored), "jpeg");
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(patternImage(w, h, QImage::Format_RGB888, 13)));
    const std::string tagged = m_folder.file("tagged.jpg");
    writeFile(tagged, withExifOrientation(readFile(stored), 6));
    QImageReader reader(QString::fromStdString(stored));
    reader.setAutoTransform(false);
    const QImage decoded = reader.read().convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(decoded.size(), QSize(w, h));
    QImage upright(h, w, QImage::Format_RGB888);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            upright.setPixel(x, y, decoded.pixel(y, h - 1 - x));
    const std::string uprightPath = m_folder.file("upright.png");
    ASSERT_TRUE(upright.save(QString::fromStdString(uprightPath)));
    for (const std::string& in : {tagged, uprightPath}) {
        ProcessSetup p;
        p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", in, in + ".png"};
        const ProcessResult r = runProcess(p);
        ASSERT_EQ(r.exitCode(), 0) << failureText(r);
    }
    const QImage a(QString::fromStdString(tagged + ".png"));
    const QImage b(QString::fromStdString(uprightPath + ".png"));
    EXPECT_EQ(a.size(), QSize(h, w));
    EXPECT_NE(b, upright.convertToFormat(b.format())) << "mode 1 changes the picture";
    EXPECT_EQ(a, b);
}

// A worker log that reached its bound moved its earlier lines aside; the
// copy --keep-logs keeps points to the kept earlier lines, not to the run's
// folder that is gone.
TEST_F(HostWorker, AKeptLogPointsToItsKeptEarlierLines) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(300, 200, QImage::Format_RGB888, 4).save(QString::fromStdString(in)));
    TempFolder logs;
    ProcessSetup p;
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "1", "--keep-logs", logs.path(), in,
              m_folder.file("out.png")};
    p.env["ZELVO_LOG_MAX_BYTES"] = "16384";
    p.env["ZELVO_LOG_RULES"] = "*=debug";
    const ProcessResult r = runProcess(p);
    ASSERT_EQ(r.exitCode(), 0) << failureText(r);
    const std::string kept = readFile(logs.file("worker.log"));
    ASSERT_NE(kept.find("*** Logger: earlier lines are in "), std::string::npos)
        << "the run logged past the bound, and the file moved aside";
    EXPECT_NE(kept.find("*** Logger: earlier lines are in " + logs.file("worker.log.1") + " ***"), std::string::npos)
        << kept.substr(0, 2000);
    EXPECT_TRUE(fs::exists(logs.file("worker.log.1")));
}

// Ctrl-C while the output is written: the write stops, the temporary file
// goes, nothing is renamed into place, and the run ends with status 130.
TEST_F(HostWorker, CtrlCDuringTheWriteLeavesNoOutput) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(1200, 900, QImage::Format_RGB888, 9).save(QString::fromStdString(in)));
    TempFolder work;
    TempFolder tmp;
    const std::string out = work.file("o.png");
    // Once the temporary output holds bytes, the host is writing it.
    bool sent = false;
    ProcessSetup p;
    p.env["TMPDIR"] = tmp.path();
    p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0", "--set",
              "sFvD=0", "--set", "sFvL=0", "--compression", "small", in, out};
    p.whileRunning = [&work, &sent](pid_t pid) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(work.path(), ec))
            if (entry.path().filename().string().rfind(".o.png.vexlor-", 0) == 0 && fs::file_size(entry, ec) > 0) {
                ::kill(pid, SIGINT);
                sent = true;
                return true;
            }
        return false;
    };
    const ProcessResult r = runProcess(p);
    ASSERT_TRUE(sent) << failureText(r);
    EXPECT_EQ(r.exitCode(), 130) << failureText(r);
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].rfind("vexlor-host: interrupted", 0), 0u) << lines[0];
    EXPECT_EQ(work.contents(), std::vector<std::string>{});
}

// Ctrl-C in the middle of a long write ends the host promptly for every
// writer: the time from the signal to the end of the program stays within
// a second and a half (generous under load), where Qt's encoders used to
// run through the image first.
TEST_F(HostWorker, CtrlCDuringALongWriteEndsTheHostWithinASecondAndAHalf) {
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(5000, 4000, QImage::Format_RGB888, 10).save(QString::fromStdString(in)));
    struct Case {
        const char* name;
        const char* output;
        bool small;
    };
    const Case cases[] = {
        {"png small", "o.png", true},
        {"tiff lzw", "o.tif", true},
        {"png fast", "o.png", false},
        {"tiff unpacked", "o.tif", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder work;
        TempFolder tmp;
        const std::string out = work.file(c.output);
        const std::string temporary = std::string(".") + c.output + ".vexlor-";
        std::optional<std::chrono::steady_clock::time_point> sent;
        ProcessSetup p;
        p.env["TMPDIR"] = tmp.path();
        p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0", "--set",
                  "sFvD=0", "--set", "sFvL=0"};
        if (c.small)
            p.args.insert(p.args.end(), {"--compression", "small"});
        p.args.insert(p.args.end(), {in, out});
        p.timeout = std::chrono::seconds(180);
        p.whileRunning = [&work, &sent, &temporary](pid_t pid) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(work.path(), ec))
                if (entry.path().filename().string().rfind(temporary, 0) == 0 && fs::file_size(entry, ec) > 0) {
                    ::kill(pid, SIGINT);
                    sent = std::chrono::steady_clock::now();
                    return true;
                }
            return false;
        };
        const ProcessResult r = runProcess(p);
        const auto ended = std::chrono::steady_clock::now();
        ASSERT_TRUE(sent) << failureText(r);
        EXPECT_EQ(r.exitCode(), 130) << failureText(r);
        EXPECT_LT(std::chrono::duration<double>(ended - *sent).count(), 1.5) << "seconds from the signal to the end";
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].rfind("vexlor-host: interrupted", 0), 0u) << lines[0];
        EXPECT_EQ(work.contents(), std::vector<std::string>{});
    }
}

// Input and output names are the system's bytes, UTF-8 or not: the image
// goes through the worker and lands under the very name asked for.
TEST_F(HostWorker, NamesThatAreNotUtf8ReadAndWriteUnderTheirBytes) {
    const std::string in = m_folder.file("in\xff\xfe.png");
    ASSERT_TRUE(patternImage(64, 48, QImage::Format_RGB888, 11).save(QString::fromStdString(m_folder.file("plain.png"))));
    ASSERT_EQ(::rename(m_folder.file("plain.png").c_str(), in.c_str()), 0);
    for (const char* output : {"out\xfe\n.png", "out\xff.tif"}) {
        SCOPED_TRACE(printableText(output));
        const std::string out = m_folder.file(output);
        ProcessSetup p;
        p.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", "--set", "sFvC=0", "--set",
                  "sFvD=0", "--set", "sFvL=0", in, out};
        const ProcessResult r = runProcess(p);
        ASSERT_EQ(r.exitCode(), 0) << failureText(r);
        struct stat st;
        ASSERT_EQ(::stat(out.c_str(), &st), 0) << "no output under its own name";
        const int fd = ::open(out.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        QFile file;
        ASSERT_TRUE(file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        QImageReader reader(&file);
        EXPECT_EQ(reader.read().size(), QSize(64, 48));
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// Under an address-space limit (ulimit -v) the run ends with a clear status
// and one line each time, within its time-out: refused before the start
// with the figures, or done. Reading mode 1's 2656x1494 input used to wait
// for ever on Qt's conversion threads that could not start.
TEST_F(HostWorker, UnderAnAddressSpaceLimitTheRunEndsWithAClearStatus) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer maps terabytes of shadow memory: under any address-space limit the "
                        "program could not start (run this with a build without it)";
    const std::string in = m_folder.file("in.png");
    ASSERT_TRUE(patternImage(2656, 1494, QImage::Format_RGB888, 12).save(QString::fromStdString(in)));
    for (const char* kilobytes : {"400000", "1000000", "2000000"}) {
        SCOPED_TRACE(std::string("ulimit -v ") + kilobytes);
        const std::string out = m_folder.file(std::string("out-") + kilobytes + ".png");
        ProcessSetup p;
        p.args = {"/bin/sh", "-c", std::string("ulimit -v ") + kilobytes + "; exec \"$0\" \"$@\"",
                  VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--timeout", "60", "--mode", "1", in, out};
        p.timeout = std::chrono::seconds(120);
        const ProcessResult r = runProcess(p);
        EXPECT_FALSE(r.timedOut) << failureText(r);
        if (r.exitCode() == 0)
            continue;
        EXPECT_TRUE(r.exitCode() == 3 || r.exitCode() == 5) << failureText(r);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 1u) << r.err;
        // Refused with the figures, or failed for want of memory.
        const bool refused = r.exitCode() == 3 && lines[0].find(" need about ") != std::string::npos;
        EXPECT_TRUE(refused || lines[0].find("memory") != std::string::npos) << lines[0];
    }
}

#endif
