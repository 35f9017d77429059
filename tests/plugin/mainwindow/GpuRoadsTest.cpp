// Both roads of a filter run with the GPU start-up: vexlor-host with the
// real worker (the road without the window) on a photo-like image, against
// the calculation thread in this process after initOpenCL. With the CPU
// switch PoCL's device is taken on both sides and the modes take their
// OpenCL routes; without it both sides compute on the CPU. Either way the
// program's output is the in-process result, byte for byte.

#include "MainWindowTestKit.h"

#include "testhost/HostTestSupport.h"

#include "host/HostMain.h"
#include "host/HostOptions.h"

#include "plugin/params/HostParams.h"
#include "filters/CalcThread.h"
#include "plugin/mainwindow/GpuStartup.h"
#include "support/PhotoPlanes.h"

#include <QImage>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

using namespace Zelvo;
namespace DS = Zelvo::DataStorage;
using Zelvo::Document::Filters::CalcThread;
using ZelvoTest::MainWindowTest;

namespace {

struct RoadCase {
    const char* name;
    int mode;
    const char* set;  // the --set of the run
    bool cpuSwitch;   // ZELVO_OPENCL_ALLOW_CPU=1: PoCL's device is taken
};

std::ostream& operator<<(std::ostream& out, const RoadCase& c) { return out << c.name; }

const RoadCase kRoads[] = {
    {"Mode2OnTheGpu", 2, "sFvR=20", true},
    {"Mode3OnTheGpu", 3, "sHOp=30;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0", true},
    {"Mode2OnTheCpu", 2, "sFvR=20", false},
    {"Mode3OnTheCpu", 3, "sHOp=30;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0;60/10/0", false},
};

constexpr int kWidth = 600;
constexpr int kHeight = 400;

DS::PixelPlane photo() {
    return ZelvoTest::photoPlane(ZelvoTest::PhotoParams{ZelvoTest::PhotoModel::RGB, DS::kTypeU8, false, kWidth, kHeight, 11});
}

QImage toImage(const DS::PixelPlane& plane) {
    QImage image(plane.width(), plane.height(), QImage::Format_RGB888);
    for (int c = 0; c < 3; ++c) {
        const std::vector<unsigned char> bytes = ZelvoTest::channelBytes(plane, DS::ChannelId(DS::kChannelRed + c));
        for (int y = 0; y < plane.height(); ++y)
            for (int x = 0; x < plane.width(); ++x)
                image.scanLine(y)[3 * x + c] = bytes[std::size_t(y * plane.width() + x)];
    }
    return image;
}

// The parameter block the worker makes of the program's arguments.
bool blockOf(const std::vector<std::string>& args, HostParams& block) {
    const VexlorHost::ParseResult parsed = VexlorHost::parseArguments(args);
    if (!parsed.ok)
        return false;
    const VexlorHost::ScriptText script = VexlorHost::scriptTextOf(parsed.options);
    if (!script.ok || !script.present)
        return false;
    std::istringstream text(script.text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_info(text, tree);
    block = HostParams();
    Glue::blockFromTree(block, tree);
    return true;
}

class GpuRoads : public MainWindowTest, public ::testing::WithParamInterface<RoadCase> {};

} // namespace

TEST_P(GpuRoads, TheProgramsOutputIsTheInProcessRun) {
    const RoadCase& c = GetParam();
    if (!c.cpuSwitch)
        m_env.set("ZELVO_OPENCL_ALLOW_CPU", nullptr);
    const QString in = m_root + QStringLiteral("/photo.png");
    const QString out = m_root + QStringLiteral("/result.png");
    ASSERT_TRUE(toImage(photo()).save(in));

    const std::vector<std::string> args = {"--mode", std::to_string(c.mode), "--set", c.set, in.toStdString(),
                                           out.toStdString()};
    Zelvo::VexlorHost::Test::ProcessSetup run;
    run.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH};
    run.args.insert(run.args.end(), args.begin(), args.end());
    run.timeout = std::chrono::milliseconds(240000);
    const Zelvo::VexlorHost::Test::ProcessResult r = Zelvo::VexlorHost::Test::runProcess(run);
    ASSERT_EQ(r.exitCode(), 0) << Zelvo::VexlorHost::Test::failureText(r);
    // The worker's GPU start leaves the programs it built in the home's cache.
    EXPECT_EQ(!programCacheFiles().isEmpty(), c.cpuSwitch) << programCacheFiles().join(' ').toStdString();
    const QImage written = QImage(out).convertToFormat(QImage::Format_RGB888);
    ASSERT_EQ(written.size(), QSize(kWidth, kHeight));

    startApp();
    initOpenCL();
    ASSERT_EQ(layout().UseGpu(), c.cpuSwitch);
    HostParams block;
    ASSERT_TRUE(blockOf(args, block));
    ASSERT_EQ(block.mode, c.mode);
    DS::PixelPlane image = photo();
    CalcThread thread;
    if (c.mode == FilterModePrepress)
        thread.setFastVexlor(image, &block.fastOptions);
    else
        thread.setShadow(image, &block.shadowOptions);
    thread.start();
    thread.wait();
    ASSERT_TRUE(thread.succeeded()) << thread.errorText().toStdString();
    EXPECT_FALSE(layout().TakeRetryFlag()) << "the route stayed where it started";
    EXPECT_EQ(layout().UseGpu(), c.cpuSwitch);

    const QImage expected = toImage(image);
    EXPECT_NE(expected, toImage(photo())) << "the mode changes the image";
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        differing += std::memcmp(written.constScanLine(y), expected.constScanLine(y), std::size_t(3 * kWidth)) != 0;
    EXPECT_EQ(differing, 0) << "rows that differ";
}

INSTANTIATE_TEST_SUITE_P(BothRoads, GpuRoads, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

namespace {

struct WindowRoadCase {
    const char* name;
    const char* mode;
    const char* row;     // typed into the window's panel
    const char* record;  // how the record holds the typed value
};

std::ostream& operator<<(std::ostream& out, const WindowRoadCase& c) { return out << c.name; }

const WindowRoadCase kWindowRoads[] = {
    {"Prepress", "2", "ap_FV_Radius=20", "v 20\n    n 0x73467652"},  // sFvR
    {"Tone", "3", "ap_AmountShadow=40", "30;40/0/0"},
};

class GpuWindowRoad : public MainWindowTest, public ::testing::WithParamInterface<WindowRoadCase> {};

} // namespace

// The window road in the product: vexlor-host --show with the test worker
// typing a row of the mode's panel and pressing Apply, the CPU switch on.
// The window's GPU start-up builds the programs into the home's cache, and
// Apply writes what the road without the window writes when it replays the
// recorded parameters.
TEST_P(GpuWindowRoad, ApplyInTheShownWindowWritesTheHeadlessGpuResult) {
    const WindowRoadCase& c = GetParam();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    const QString in = m_root + QStringLiteral("/photo.png");
    ASSERT_TRUE(toImage(photo()).save(in));
    const std::string record = (m_root + QStringLiteral("/params.info")).toStdString();
    namespace T = Zelvo::VexlorHost::Test;

    T::ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--record", record,
                  in.toStdString(), (m_root + QStringLiteral("/shown.png")).toStdString()};
    shown.env["VEXLOR_TEST_MODE"] = c.mode;
    shown.env["VEXLOR_TEST_ROW"] = c.row;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    shown.timeout = std::chrono::milliseconds(240000);
    T::onRealDisplay(shown);
    const T::ProcessResult applied = T::runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << T::failureText(applied);
    EXPECT_FALSE(programCacheFiles().isEmpty()) << "the window started the GPU";
    const std::string text = T::readFile(record);
    EXPECT_NE(text.find(c.record), std::string::npos) << text;

    T::ProcessSetup headless;
    headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--params", record, in.toStdString(),
                     (m_root + QStringLiteral("/headless.png")).toStdString()};
    headless.timeout = std::chrono::milliseconds(240000);
    const T::ProcessResult ran = T::runProcess(headless);
    ASSERT_EQ(ran.exitCode(), 0) << T::failureText(ran);

    const QImage a(m_root + QStringLiteral("/shown.png"));
    const QImage b(m_root + QStringLiteral("/headless.png"));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a, b) << "Apply in the window writes the headless result";
    EXPECT_NE(a.convertToFormat(QImage::Format_RGB888), toImage(photo()));
}

INSTANTIATE_TEST_SUITE_P(Modes, GpuWindowRoad, ::testing::ValuesIn(kWindowRoads),
                         [](const ::testing::TestParamInfo<WindowRoadCase>& info) {
                             return std::string(info.param.name);
                         });
