// The filter entry point against the test host: every selector, the runs
// with and without the window, the parameter block in the host's handle and
// the scripting parameters. The entry runs on the test's thread as the loop
// would call it, the host peer serves it on its own thread.

#include "RPC/GlueTestSupport.h"
#include "support/TextContrast.h"

#include "GPGPU/OCLlayout.h"
#include "pixel/TileBufferPool.h"
#include "RPC/GlueEntryPoint2.h"
#include "RPC/GlueLoopRecords.h"
#include "RPC/HostServices.h"
#include "plugin/EntryPoint.h"
#include "plugin/PluginUI.h"
#include "application/ZelvoApplication.h"
#include "plugin/mainwindow/ActionSet.h"
#include "plugin/mainwindow/NewsFeed.h"
#include "plugin/mainwindow/NewsWidgets.h"
#include "ui/style/Style.h"
#include "ui/style/UIScale.h"
#include "ui/widgets/PopupDialog.h"
#include "ui/presets/PresetsPanelUI.h"
#include "ui/widgets/RollupBar.h"
#include "ui/widgets/ZelvoParam.h"
#include "ui/widgets/ZelvoComboBox.h"
#include "plugin/filters/FastVexlor.h"
#include "plugin/filters/Shadow.h"
#include "plugin/filters/VexlorFastLaplace.h"
#include "view/window/ImageWindow.h"
#include "app/ZoomSteps.h"
#include "ui/widgets/ZelvoProgressWindow.h"

#include "app/Product.h"

#include "app/Logger.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QStatusTipEvent>
#include <QStyle>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <atomic>
#include <map>
#include <memory>
#include <functional>
#include <utility>
#include <vector>
#include <mutex>
#include <sstream>

using namespace Zelvo;
using namespace Zelvo::RPC;
using namespace Zelvo::RPC::Test;
using namespace Zelvo::Glue;
using Zelvo::TestHost::HostImage;

namespace {

// ---- the log of the run ---------------------------------------------------------

std::mutex g_linesMutex;
std::vector<std::string> g_lines;
// "Launch thread" lines that raise the retry flag before the run ends; -1:
// every one.
std::atomic<int> g_retriesToRaise{0};
// How many "Launch thread" lines press Escape in the progress window.
int g_cancelLaunches = 0;
// Whether a progress window was shown at "Launch thread", and what it showed.
bool g_progressShown = false;
QString g_progressTitle;
QString g_progressText;
QString g_progressTextExpected;  // the mode's text in the run's language
QSize g_progressIcon;
// The bytes of spare tile buffers the pool kept when the GPU start began.
std::atomic<std::size_t> g_depotAtGpuStart{0};

ZelvoProgressWindow* progressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ZelvoProgressWindow*>(widget))
            return window;
    return nullptr;
}

void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    const std::string text = message.toStdString();
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", text.c_str());
    {
        std::lock_guard<std::mutex> lock(g_linesMutex);
        g_lines.push_back(text);
    }
    if (text == "OCL-i.0\n")
        g_depotAtGpuStart = DataStorage::TileBufferPool::depotBytes();
    if (text == "Launch thread\n") {
        ZelvoProgressWindow* window = progressWindow();
        g_progressShown = window && window->isVisible();
        if (window) {
            g_progressTitle = window->windowTitle();
            g_progressText = window->text();
            g_progressTextExpected = QCoreApplication::translate("Vexlor", "Enhance image...");
            const QPixmap icon = window->iconLabel()->pixmap(Qt::ReturnByValue);
            g_progressIcon = icon.isNull() ? QSize() : icon.size();
        }
        if (window && g_cancelLaunches > 0) {
            --g_cancelLaunches;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &escape);
        }
        int left = g_retriesToRaise.load();
        if (left < 0 || (left > 0 && g_retriesToRaise.compare_exchange_strong(left, left - 1)))
            GPGPU::OpenCLlayout::instance().RetryOnCpu();
    }
}

std::size_t linesEqual(const std::string& line) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    return static_cast<std::size_t>(std::count(g_lines.begin(), g_lines.end(), line));
}

std::vector<unsigned char> blockBytes(const HostParams& block) {
    std::vector<unsigned char> bytes(sizeof block);
    std::memcpy(bytes.data(), &block, sizeof block);
    return bytes;
}

HostParams blockOf(const std::vector<unsigned char>& bytes) {
    HostParams block;
    if (bytes.size() >= sizeof block)
        std::memcpy(static_cast<void*>(&block), bytes.data(), sizeof block);
    return block;
}

std::string scriptTextOf(const HostParams& block) {
    boost::property_tree::ptree tree;
    blockToTree(block, tree);
    std::ostringstream out;
    boost::property_tree::write_info(out, tree);
    return out.str();
}

// The folders, the news feed and the log rules of every case here. The
// logger reads its rules once a process, so that whichever suite comes first
// (the loop's case included) sets them up before anything logs.
QString entryRoot() { return QDir::tempPath() + QStringLiteral("/zelvo-entry-%1").arg(::getpid()); }

void setUpEntryProcess() {
    const QString root = entryRoot();
    ::setenv("HOME", (root + "/home").toUtf8().constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").toUtf8().constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").toUtf8().constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").toUtf8().constData(), 1);
    ::setenv("ZELVO_LOG_RULES", "lib.adobeplugin=debug;default=debug", 1);
    // The window's news fetch goes to a closed loopback port, never out.
    ::setenv("ZELVO_NEWS_FEED", "https://127.0.0.1:9", 1);
    Logger::setLogFilePath((root + "/worker.log").toUtf8().constData());
    Logger::init();
    qInstallMessageHandler(captureMessage);
}

class EntryPoint : public GlueChannelTest {
protected:
    static QString root() { return entryRoot(); }

    static void SetUpTestSuite() { setUpEntryProcess(); }

    static void TearDownTestSuite() { QDir(root()).removeRecursively(); }

    void SetUp() override {
        GlueChannelTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        g_retriesToRaise = 0;
        g_cancelLaunches = 0;
        g_progressShown = false;
        g_progressTitle.clear();
        g_progressText.clear();
        g_progressIcon = QSize();
        GPGPU::OpenCLlayout::instance().TakeRetryFlag();
        Detail::resetHostProfileForTesting();
        PluginUI::setTestHook({});
        openChannel();
    }

    void TearDown() override {
        PluginUI::setTestHook({});
        GlueChannelTest::TearDown();
    }

    // An RGB document of 70 x 50 with a pattern, the output all zero.
    PackedFilterRecord document(std::uint64_t parameters = 0) {
        m_input = HostImage(70, 50, 3, 1);
        m_input.fillPattern(31);
        peer_->setInput(m_input);
        peer_->setOutput(HostImage(70, 50, 3, 1));
        PackedFilterRecord p = packedRecord(70, 50, PI::ModeRGBColor, 3);
        p.parameters = parameters;
        return p;
    }

    // Calls the entry as the loop does: record rebuilt, entry, the loop's
    // record current again, the output flushed after start and continue.
    std::int16_t call(std::int32_t selector, const PackedFilterRecord& packed, std::int16_t result = 55) {
        initFilterRecord(packed);
        std::uint64_t data = 0;
        slave_ENTRYPOINT(selector, &workerFilterRecord(), &data, &result);
        EXPECT_EQ(currentFilterRecord(), nullptr);
        setCurrentFilterRecord(&workerFilterRecord());
        if (selector == FilterSelectorStart || selector == FilterSelectorContinue) {
            EXPECT_TRUE(saveOutRectData(true));
        }
        return result;
    }

    std::uint64_t parametersHandle() const {
        return gluePointerToAddress(workerFilterRecord().parameters);
    }

    HostParams hostBlock() const { return blockOf(peer_->handleBytes(parametersHandle())); }

    // Mode 1 enhanced the document and the result was written back.
    bool outputIsEnhanced() const {
        return !outputUntouched() && peer_->output().bytes.size() == m_input.bytes.size() &&
               peer_->output().bytes != m_input.bytes;
    }
    bool outputUntouched() const {
        const HostImage out = peer_->output();
        return std::all_of(out.bytes.begin(), out.bytes.end(), [](unsigned char b) { return b == 0; });
    }

    HostImage m_input;
};

// ---- the test platform ------------------------------------------------------------------

// The windows of these tests are never drawn. On a display (xvfb-run) the
// accessibility bridge asks for the session bus; without one libdbus forks
// to start it, and the child of this sanitized, threaded process can block
// in the allocator before exec, so the entry waited for the bus for ever.
TEST_F(EntryPoint, InterfaceRunsWithoutADisplay) {
    createApplication();
    const std::string platform = QGuiApplication::platformName().toStdString();
    destroyApplication();
    EXPECT_EQ(platform, "minimal");
}

// ---- selectors ------------------------------------------------------------------------

TEST_F(EntryPoint, UnknownSelectorsAnswerBadParametersAfterCreatingTheHandle) {
    for (const std::int32_t selector : {6, -1, 0x10003}) {
        SCOPED_TRACE(selector);
        const std::int16_t result = call(selector, document());
        EXPECT_EQ(result, FilterResultBadParameters);
        EXPECT_EQ(linesEqual("EP: selector = " + std::to_string(selector) + "\n"), 1u);
        ASSERT_TRUE(peer_->hasHandle(parametersHandle()));
        EXPECT_EQ(peer_->handleBytes(parametersHandle()), blockBytes(HostParams()));
    }
}

TEST_F(EntryPoint, AboutCreatesNoHandleAndAnswersDone) {
    PI::AboutRecord about;
    initAboutRecord(about);
    std::uint64_t data = 9;
    std::int16_t result = 55;
    slave_ENTRYPOINT(FilterSelectorAbout, &about, &data, &result);
    EXPECT_EQ(result, FilterResultDone);
    EXPECT_EQ(data, 9u);
    EXPECT_EQ(peer_->count(S2M_NewPIHandle), 0u);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

TEST_F(EntryPoint, PrepareParametersContinueAndFinish) {
    PackedFilterRecord p = document();
    p.inRect = PackedRect{1, 2, 3, 4};
    p.outRect = PackedRect{5, 6, 7, 8};
    p.maskRect = PackedRect{9, 10, 11, 12};

    EXPECT_EQ(call(FilterSelectorPrepare, p), FilterResultDone);
    EXPECT_EQ(workerFilterRecord().maxSpace, 20971520);
    EXPECT_EQ(workerFilterRecord().bufferSpace, 0);

    // No handle yet: the default block, asking for the window.
    EXPECT_EQ(call(FilterSelectorParameters, p), FilterResultDone);
    HostParams expected;
    expected.showUI = 1;
    EXPECT_EQ(peer_->handleBytes(parametersHandle()), blockBytes(expected));
    EXPECT_EQ(linesEqual("Prepare: 70x50\n"), 1u);

    EXPECT_EQ(call(FilterSelectorContinue, p), 55);
    const PI::FilterRecord& fr = workerFilterRecord();
    for (const PI::Rect16& r : {fr.inRect, fr.outRect, fr.maskRect})
        EXPECT_TRUE(r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0);
    EXPECT_EQ(linesEqual("EP C\n"), 1u);

    EXPECT_EQ(call(FilterSelectorFinish, p), 55);
    EXPECT_EQ(fr.outRect.right, 8);
    EXPECT_EQ(linesEqual("EP F\n"), 1u);
}

// ---- the run without the window ---------------------------------------------------------

TEST_F(EntryPoint, StartWithoutParametersRunsSilentlyAndWritesThePixelsBack) {
    bool windowShown = false;
    PluginUI::setTestHook([&](PluginUI& ui) {
        windowShown = true;
        ui.cancel();
    });
    const PackedFilterRecord p = document();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        peer_->setOutput(HostImage(70, 50, 3, 1));
        PackedFilterRecord again = p;
        again.parameters = run == 0 ? 0 : parametersHandle();
        EXPECT_EQ(call(FilterSelectorStart, again), FilterResultDone);
        EXPECT_TRUE(outputIsEnhanced());
        EXPECT_EQ(hostBlock().showUI, 0);
        EXPECT_EQ(hostBlock().mode, FilterModeDetail);
    }
    EXPECT_FALSE(windowShown);
    EXPECT_TRUE(g_progressShown);
    EXPECT_EQ(g_progressTitle, runWindowTitle());
    EXPECT_FALSE(g_progressText.isEmpty());
    EXPECT_EQ(g_progressText, g_progressTextExpected);
    EXPECT_EQ(g_progressIcon, QSize(32, 32));
    EXPECT_EQ(linesEqual("Launch thread\n"), 2u);
    EXPECT_EQ(peer_->count(S2M_WriteParameters), 0u);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// A host image of the mode with samples in the host's ranges (16-bit up to
// 32768, float between 0 and 1).
HostImage hostImageOf(int bytesPerSample, int width, int height, int planes) {
    HostImage image(width, height, planes, bytesPerSample);
    for (int p = 0; p < planes; ++p)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = HostImage::patternValue(3, p, x, y);
                if (bytesPerSample == 1) {
                    image.setValue(p, x, y, v & 0xFF);
                } else if (bytesPerSample == 2) {
                    image.setValue(p, x, y, v % 32769);
                } else {
                    const float f = float(v % 1001) / 1000.0f;
                    std::uint32_t bits;
                    std::memcpy(&bits, &f, 4);
                    image.setValue(p, x, y, bits);
                }
            }
    return image;
}

TEST_F(EntryPoint, EveryHostModeComesBackFromBothRuns) {
    struct Case {
        std::int16_t mode;
        int colorPlanes;
        int bytesPerSample;
        bool transparency;
    };
    const Case cases[] = {
        {PI::ModeGrayScale, 1, 1, false}, {PI::ModeRGBColor, 3, 1, false}, {PI::ModeRGBColor, 3, 1, true},
        {PI::ModeCMYKColor, 4, 1, false}, {PI::ModeLabColor, 3, 1, false}, {PI::ModeGray16, 1, 2, true},
        {PI::ModeRGB48, 3, 2, false},     {PI::ModeCMYK64, 4, 2, false},   {PI::ModeRGB96, 3, 4, false},
    };
    // Mode 1 without the window and through the window's Apply: the same
    // enhanced pixels come back.
    for (const Case& c : cases) {
        std::vector<unsigned char> headless;
        for (const bool window : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.transparency ? " alpha" : "")
                                            << (window ? " window" : ""));
            const int planes = c.colorPlanes + (c.transparency ? 1 : 0);
            const HostImage input = hostImageOf(c.bytesPerSample, 131, 67, planes);
            peer_->setInput(input);
            peer_->setOutput(HostImage(131, 67, planes, c.bytesPerSample));
            PackedFilterRecord p = packedRecord(131, 67, c.mode, std::int16_t(planes));
            p.planeCounts[InTransparencyMask] = c.transparency ? 1 : 0;
            p.planeCounts[OutTransparencyMask] = c.transparency ? 1 : 0;
            if (window) {
                HostParams block;
                block.showUI = 1;
                p.parameters = peer_->addHandle(blockBytes(block));
                PluginUI::setTestHook([](PluginUI& ui) { ui.apply(); });
            }
            Detail::resetHostProfileForTesting();
            EXPECT_EQ(call(FilterSelectorStart, p), FilterResultDone);
            const std::vector<unsigned char> out = peer_->output().bytes;
            ASSERT_EQ(out.size(), input.bytes.size());
            EXPECT_NE(out, input.bytes);
            if (window) {
                EXPECT_EQ(out, headless);
            } else
                headless = out;
        }
    }
}

TEST_F(EntryPoint, ModeOutsideTheThreeRunsModeOneAndKeepsIt) {
    HostParams block;
    block.mode = 7;
    const std::uint64_t handle = peer_->addHandle(blockBytes(block));
    EXPECT_EQ(call(FilterSelectorStart, document(handle)), FilterResultDone);
    EXPECT_EQ(hostBlock().mode, FilterModeDetail);
    EXPECT_TRUE(outputIsEnhanced());
}

TEST_F(EntryPoint, GpuRetriesRunTheThreadAgainUpToFourStarts) {
    struct Case {
        int raised;  // -1: at every start
        std::size_t starts;
        std::int16_t result;
        bool written;
    };
    const Case cases[] = {{0, 1, FilterResultDone, true},
                          {2, 3, FilterResultDone, true},
                          {-1, 4, FilterResultUserCanceled, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raised);
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        g_retriesToRaise = c.raised;
        EXPECT_EQ(call(FilterSelectorStart, document()), c.result);
        g_retriesToRaise = 0;
        GPGPU::OpenCLlayout::instance().TakeRetryFlag();
        EXPECT_EQ(linesEqual("Launch thread\n"), c.starts);
        EXPECT_EQ(outputIsEnhanced(), c.written);
        EXPECT_EQ(outputUntouched(), !c.written);
    }
}

TEST_F(EntryPoint, CancelInTheProgressWindowWritesNothing) {
    g_cancelLaunches = 1;
    EXPECT_EQ(call(FilterSelectorStart, document()), FilterResultUserCanceled);
    EXPECT_EQ(linesEqual("Launch thread\n"), 1u);
    EXPECT_EQ(peer_->count(S2M_SetRectData), 0u);
    EXPECT_TRUE(outputUntouched());
    EXPECT_EQ(hostBlock().showUI, 0);
}

TEST_F(EntryPoint, EveryStartBeginsWithAFreshProgressRecord) {
    // The first run is cancelled and asks for a retry; the second starts
    // with the flags and the value back at zero, so it succeeds.
    g_cancelLaunches = 1;
    g_retriesToRaise = 1;
    EXPECT_EQ(call(FilterSelectorStart, document()), FilterResultDone);
    EXPECT_EQ(linesEqual("Launch thread\n"), 2u);
    EXPECT_TRUE(outputIsEnhanced());
}

// The index of the first (or the last) line that equals the text, or -1.
long lineIndex(const std::string& line, bool last) {
    std::lock_guard<std::mutex> lock(g_linesMutex);
    long found = -1;
    for (std::size_t i = 0; i < g_lines.size(); ++i)
        if (g_lines[i] == line) {
            found = long(i);
            if (!last)
                break;
        }
    return found;
}

// The GPU start markers left anywhere under the folder.
QStringList guardMarkersUnder(const QString& folder) {
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("start-*.guard")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// Mode 1 has no GPU route: it starts the GPU after its last launch, once
// its planes and the pool's spare tile buffers are given back, so that the
// start adds nothing to the calculation's peak. The modes with a GPU route
// start it before their first launch. Either way each run starts it once,
// under the guard (armed and cleared as before), also when a retry launches
// the thread again, and the result goes back.
TEST_F(EntryPoint, EveryRunStartsTheGpuOnceModeOneAfterItsCalculation) {
    struct Case {
        std::int32_t mode;
        int retries;
        std::size_t launches;
        bool startBeforeLaunch;
    };
    const Case cases[] = {{FilterModeDetail, 0, 1, false},
                          {FilterModeDetail, 1, 2, false},
                          {FilterModePrepress, 0, 1, true},
                          {FilterModeToneCorrection, 0, 1, true},
                          {FilterModeToneCorrection, 1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", retries " << c.retries);
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        QSettings(QSettings::UserScope, makerName(), productName()).remove(QStringLiteral("InitOK"));
        HostParams block;
        block.mode = c.mode;
        peer_->setOutput(HostImage(70, 50, 3, 1));
        g_retriesToRaise = c.retries;
        g_depotAtGpuStart = std::size_t(-1);
        EXPECT_EQ(call(FilterSelectorStart, document(peer_->addHandle(blockBytes(block)))), FilterResultDone);
        g_retriesToRaise = 0;
        GPGPU::OpenCLlayout::instance().TakeRetryFlag();
        EXPECT_EQ(linesEqual("Launch thread\n"), c.launches);
        EXPECT_EQ(linesEqual("OCL-i.0\n"), 1u);
        EXPECT_EQ(linesEqual("GPUinitStart\n"), 1u);
        EXPECT_EQ(linesEqual("OCL-sO.+\n"), 1u);
        const long start = lineIndex("OCL-i.0\n", false);
        ASSERT_GE(start, 0);
        ASSERT_GE(lineIndex("Launch thread\n", false), 0);
        if (c.startBeforeLaunch) {
            EXPECT_LT(start, lineIndex("Launch thread\n", false));
        } else {
            EXPECT_GT(start, lineIndex("Launch thread\n", true));
            EXPECT_EQ(g_depotAtGpuStart.load(), 0u);
        }
        // The guard was armed and written back: no marker stays, and
        // "InitOK" reads true for the next run.
        EXPECT_GE(linesEqual("Set InitOK to 1\n"), 1u);
        EXPECT_EQ(linesEqual("Set InitOK to 0\n"), 0u);
        EXPECT_TRUE(guardMarkersUnder(root()).isEmpty()) << guardMarkersUnder(root()).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(QSettings(QSettings::UserScope, makerName(), productName()).value(QStringLiteral("InitOK")).toBool());
        EXPECT_FALSE(outputUntouched());
        EXPECT_EQ(hostBlock().mode, c.mode);
    }
}

TEST_F(EntryPoint, ShortParametersHandleIsLeftAloneAndNothingRuns) {
    std::vector<unsigned char> bytes(100);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    for (const std::int32_t selector : {FilterSelectorParameters, FilterSelectorStart}) {
        SCOPED_TRACE(selector);
        peer_->clearRequests();
        const std::uint64_t handle = peer_->addHandle(bytes);
        EXPECT_EQ(call(selector, document(handle)), FilterResultBadParameters);
        EXPECT_EQ(peer_->handleBytes(handle), bytes);
        EXPECT_EQ(peer_->count(S2M_LockPIHandle), 0u);
        EXPECT_EQ(peer_->count(S2M_GetRectData), 0u);
        EXPECT_EQ(peer_->count(S2M_SetRectData), 0u);
        EXPECT_TRUE(outputUntouched());
    }
}

TEST_F(EntryPoint, UnsupportedHostModeFailsTheLoad) {
    PackedFilterRecord p = document();
    p.imageMode = PI::ModeIndexedColor;
    p.planes = 1;
    EXPECT_EQ(call(FilterSelectorStart, p), FilterResultUserCanceled);
    EXPECT_EQ(linesEqual("Error loading image data from host application"), 1u);
    EXPECT_EQ(linesEqual("Exception: getFromHost\n"), 1u);
    EXPECT_EQ(peer_->count(S2M_SetRectData), 0u);
    EXPECT_EQ(hostBlock().showUI, 0);
}

// ---- scripting parameters and the window -----------------------------------------------

class EntryPointScripting : public EntryPoint {
protected:
    PackedFilterRecord scripted(std::int16_t playInfo, const HostParams& values) {
        peer_->setScriptText(scriptTextOf(values));
        PackedFilterRecord p = document();
        p.hasDescriptorParameters = 1;
        p.descriptorParametersVersion = 1;
        p.playInfo = playInfo;
        p.descriptor = 0x6000'0000'0101ull;
        return p;
    }

    // The values as the scripting text carries them (whole option steps).
    static HostParams asScripted(const HostParams& values) {
        boost::property_tree::ptree tree;
        std::istringstream in(scriptTextOf(values));
        boost::property_tree::read_info(in, tree);
        HostParams block;
        blockFromTree(block, tree);
        return block;
    }

    static HostParams prepress() {
        HostParams values;
        values.mode = FilterModePrepress;
        values.fastOptions.radius = 6.0f;
        values.fastOptions.amount = 0.5f;
        return values;
    }
};

TEST_F(EntryPointScripting, PlayInfoOneOpensTheWindowPresetAndApplyWritesTheParameters) {
    int shownMode = 0;
    Document::Filters::FastVxlParams shown;
    PluginUI::setTestHook([&](PluginUI& ui) {
        shownMode = ui.currentMode();
        ui.getFastVexlorHostParams(&shown);
        ui.apply();
    });
    EXPECT_EQ(call(FilterSelectorStart, scripted(1, prepress())), FilterResultDone);
    EXPECT_EQ(shownMode, FilterModePrepress);
    EXPECT_EQ(shown, asScripted(prepress()).fastOptions);
    EXPECT_FALSE(outputUntouched());  // the prepress result was written back
    EXPECT_EQ(peer_->count(S2M_WriteParameters), 1u);
    EXPECT_NE(peer_->writtenText().find("FastVexlor"), std::string::npos);
    const HostParams block = hostBlock();
    EXPECT_EQ(block.mode, FilterModePrepress);
    EXPECT_EQ(block.showUI, 0);
    EXPECT_EQ(block.setUIFromBlock, 1);
    EXPECT_EQ(block.fastOptions, asScripted(prepress()).fastOptions);
}

TEST_F(EntryPointScripting, CancelInTheWindowWritesNothing) {
    PluginUI::setTestHook([](PluginUI& ui) { ui.cancel(); });
    EXPECT_EQ(call(FilterSelectorStart, scripted(1, prepress())), FilterResultUserCanceled);
    EXPECT_EQ(peer_->count(S2M_WriteParameters), 0u);
    EXPECT_EQ(peer_->count(S2M_SetRectData), 0u);
    EXPECT_TRUE(outputUntouched());
    EXPECT_EQ(hostBlock().showUI, 0);
}

TEST_F(EntryPointScripting, WindowAfterParametersWithoutScripting) {
    bool shown = false;
    PluginUI::setTestHook([&](PluginUI& ui) {
        shown = true;
        ui.apply();
    });
    const PackedFilterRecord p = document();
    EXPECT_EQ(call(FilterSelectorParameters, p), FilterResultDone);
    PackedFilterRecord start = p;
    start.parameters = parametersHandle();
    EXPECT_EQ(call(FilterSelectorStart, start), FilterResultDone);
    EXPECT_TRUE(shown);
    EXPECT_EQ(hostBlock().showUI, 0);
    EXPECT_EQ(peer_->count(S2M_WriteParameters), 1u);
}

TEST_F(EntryPointScripting, OtherPlayInfoRunsSilentlyWithTheScriptedValues) {
    for (const std::int16_t playInfo : {0, 2, 3}) {
        SCOPED_TRACE(playInfo);
        bool shown = false;
        PluginUI::setTestHook([&](PluginUI& ui) {
            shown = true;
            ui.cancel();
        });
        HostParams stale;
        stale.setUIFromBlock = 1;
        stale.showUI = 1;
        const std::uint64_t handle = peer_->addHandle(blockBytes(stale));
        PackedFilterRecord p = scripted(playInfo, prepress());
        p.parameters = handle;
        peer_->setOutput(HostImage(70, 50, 3, 1));
        EXPECT_EQ(call(FilterSelectorStart, p), FilterResultDone);
        EXPECT_FALSE(shown);
        EXPECT_FALSE(outputUntouched());  // the prepress result was written back
        const HostParams block = hostBlock();
        EXPECT_EQ(block.mode, FilterModePrepress);
        EXPECT_EQ(block.setUIFromBlock, 0);
        EXPECT_EQ(block.showUI, 0);
        EXPECT_EQ(peer_->count(S2M_WriteParameters), 0u);
    }
}

// ---- through the loop -----------------------------------------------------------------

class EntryPointLoop : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setUpEntryProcess(); }
    static void TearDownTestSuite() { QDir(entryRoot()).removeRecursively(); }
};

TEST_F(EntryPointLoop, HeadlessRunThroughTheLoopAnswersEverySelector) {
    ScopedEnv nonInteractive("ZELVO_NONINTERACTIVE", "1");
    ScopedChannelLog log("On");
    resetGlueState();
    RpcSlaveBroker::setHostId(0);
    TestHost::TestMaster master;
    TestHost::HostPeer peer(master);
    HostImage input(70, 50, 3, 1);
    input.fillPattern(5);
    peer.setInput(input);
    peer.setOutput(HostImage(70, 50, 3, 1));
    const PackedFilterRecord p = packedRecord(70, 50, PI::ModeRGBColor, 3);
    for (const std::uint32_t id : {M2S_Prepare, M2S_Start, M2S_Finish})
        peer.queueCommandRecord(id, p);
    // Never looked at: the loop ends with the finish call.
    peer.queueCommand(M2S_Stop);
    peer.start();
    InitMsg init = makeRecord<InitMsg>();
    master.postRecord(M2S_Init, init);
    setEntryPoint(0, slave_ENTRYPOINT);
    EXPECT_EQ(work_as_slave(master.path().c_str()), 0);
    peer.stop();

    std::vector<std::int16_t> results;
    for (const TestHost::PeerRequest& r : peer.requests())
        if (r.id == S2M_Return)
            results.push_back(rawAt<std::int16_t>(r.record, 16));
    EXPECT_EQ(results, (std::vector<std::int16_t>{0, 0, 0}));
    EXPECT_EQ(peer.output().bytes.size(), input.bytes.size());
    EXPECT_NE(peer.output().bytes, input.bytes) << "mode 1 enhanced the image";
    EXPECT_TRUE(peer.error().empty()) << peer.error();
    EXPECT_FALSE(RpcSlaveBroker::isOpen());
}

} // namespace

namespace {

// ---- the main window's form and settings -------------------------------------------------

// The window the start selector shows, looked at by the test hand before it
// cancels; the user settings written before the start.
class MainWindowForm : public EntryPoint {
protected:
    void SetUp() override {
        EntryPoint::SetUp();
        QFile::remove(settingsFile());
    }

    static QString settingsFile() {
        return QSettings(QSettings::UserScope, makerName(), productName()).fileName();
    }

    // Shows the window over the 70 x 50 document with the settings and
    // hands it to the look before Cancel.
    void showWith(const std::vector<std::pair<QString, QVariant>>& settings, const std::function<void(PluginUI&)>& look,
                  std::int16_t expected = FilterResultUserCanceled) {
        {
            QSettings file(QSettings::UserScope, makerName(), productName());
            file.clear();
            for (const auto& entry : settings) file.setValue(entry.first, entry.second);
            file.setValue(QStringLiteral("InitOK"), false);  // no compile dialog
        }
        bool looked = false;
        PluginUI::setTestHook([&](PluginUI& ui) {
            looked = true;
            look(ui);
            ui.cancel();
        });
        const PackedFilterRecord p = document();
        PackedFilterRecord start = p;
        EXPECT_EQ(call(FilterSelectorParameters, p), FilterResultDone);
        start.parameters = parametersHandle();
        EXPECT_EQ(call(FilterSelectorStart, start), expected);
        EXPECT_TRUE(looked) << "the window was shown";
    }
};

template <typename T>
T* named(PluginUI& ui, const char* name) {
    return ui.findChild<T*>(QLatin1String(name));
}

// A window the contrast tests show: the mode it starts in, the language,
// the interface scale, where the hints are shown and whether the news feed
// has items (else its list says none could be fetched).
struct ShownWindow {
    int mode;
    const char* language;
    double scale;
    const char* hints;
    bool news;
};

// The window's tests that read its texts from grabbed pixels: the minimal
// platform draws text only with its fonts on.
class WindowContrast : public MainWindowForm {
protected:
    void readEveryStyle(const ShownWindow& shown);

    void SetUp() override {
        m_platform = std::make_unique<ScopedEnv>("QT_QPA_PLATFORM", "minimal:enable_fonts");
        MainWindowForm::SetUp();
    }
    void TearDown() override {
        MainWindowForm::TearDown();
        m_platform.reset();
    }

private:
    std::unique_ptr<ScopedEnv> m_platform;
};

TEST_F(MainWindowForm, FreshSettingsShowTheFormInModeOneWithHintsOnTheRightAndTheTopBarLockedOpen) {
    showWith({}, [](PluginUI& ui) {
        EXPECT_EQ(ui.objectName(), QStringLiteral("PluginUIClass"));
        EXPECT_EQ(ui.minimumSize(), QSize(700, 500));
        EXPECT_EQ(ui.windowTitle(), runWindowTitle() + QStringLiteral(" (RGB/8, 70x50)"));
        auto* combo = named<QComboBox>(ui, "modeCombo");
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentData().toInt(), 1);
        EXPECT_EQ(combo->itemData(1).toInt(), 2);
        EXPECT_EQ(combo->itemData(2).toInt(), 3);
        EXPECT_EQ(ui.currentMode(), 1);
        EXPECT_FALSE(named<QWidget>(ui, "btnRun")->isVisible()) << "no Run in mode 1";
        EXPECT_TRUE(named<QWidget>(ui, "btnOK")->isVisible());
        EXPECT_FALSE(named<QWidget>(ui, "btnInfo")->isVisible()) << "no command behind it";
        EXPECT_TRUE(named<QWidget>(ui, "PLtextInfo")->isVisible());
        EXPECT_FALSE(named<QWidget>(ui, "PLtextInfo_2")->isVisible());
        auto* bar = named<Zelvo::GUI::RollupBar>(ui, "topRollup");
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isExpanded());
        EXPECT_FALSE(bar->isCollapsible()) << "locked open";
        auto* tabs = named<QTabWidget>(ui, "tabWidget");
        ASSERT_EQ(tabs->count(), 1) << "only the parameters tab stays";
        for (const char* name :
             {"actionLoad", "actionSave", "actionQuit", "centralWidget", "topRollup", "serviceTopPanel", "click_me_off",
              "btnLink", "btnFileLoad", "btnFileSave", "btnPrint", "btnLoadPresets", "btnSavePresets", "btnBatch",
              "btnTopbarMaxi", "spacerWidget", "btnTopbarMini", "rightTopPanelFrame", "btnRun", "btnOK", "btnInfo",
              "btnHelp", "btnOption", "topLine", "line", "toolsPanel", "lineSplit", "maskLine", "mainView", "line_5",
              "PLtextInfo_2", "lineMiddle", "frameRight", "boxNavigator", "mainNavigator", "line_2", "scrollArea",
              "scrollAreaWidgetContents", "stackedParams", "pageParams", "pageCrop", "modeWidget", "modeLabel",
              "modeCombo", "tabWidget", "tab_Param", "widgetScrollArea", "tab_Post", "widgetPost", "line_bottom",
              "frameHints", "PLtextInfo"})
            EXPECT_NE(ui.findChild<QObject*>(QLatin1String(name)), nullptr) << name;
        // A status tip lands in both hint panels; an empty one changes nothing.
        QStatusTipEvent tip(QStringLiteral("<b>Tip</b> text"));
        QCoreApplication::sendEvent(&ui, &tip);
        auto* hints = named<QTextEdit>(ui, "PLtextInfo");
        EXPECT_EQ(hints->toPlainText(), QStringLiteral("Tip text"));
        EXPECT_EQ(named<QTextEdit>(ui, "PLtextInfo_2")->toPlainText(), QStringLiteral("Tip text"));
        QStatusTipEvent empty{QString()};
        QCoreApplication::sendEvent(&ui, &empty);
        EXPECT_EQ(hints->toPlainText(), QStringLiteral("Tip text"));
    });
}

// The host names its document: the title carries the name before the
// format and size, also after a change of language.
TEST_F(MainWindowForm, TheTitleCarriesTheHostsDocumentName) {
    peer_->setDocumentTitle("seeding_by_Clements_Engelhardt.jpg");
    showWith({}, [](PluginUI& ui) {
        const QString expected =
            runWindowTitle() + QStringLiteral(" - seeding_by_Clements_Engelhardt.jpg (RGB/8, 70x50)");
        EXPECT_EQ(ui.windowTitle().toStdString(), expected.toStdString());
        ui.setLang(QStringLiteral("en"));
        EXPECT_EQ(ui.windowTitle().toStdString(), expected.toStdString());
    });
}

struct SettingsCase {
    const char* name;
    std::vector<std::pair<QString, QVariant>> settings;
    int mode;
    bool runShown;
    bool rightHints;
    bool leftHints;
    bool topBarExpanded;
};

TEST_F(MainWindowForm, SavedSettingsChooseModeHintsAndTopBar) {
    const std::vector<SettingsCase> cases = {
        {"hints bottom", {{"showHints", "bottom"}}, 1, false, false, false, true},
        {"hints left", {{"showHints", "left"}}, 1, false, false, true, true},
        {"mode 0", {{"currentUserMode", 0}}, 1, false, true, false, true},
        {"mode 4", {{"currentUserMode", 4}}, 1, false, true, false, true},
        {"mode -1", {{"currentUserMode", -1}}, 1, false, true, false, true},
        {"mode 2", {{"currentUserMode", 2}}, 2, true, true, false, true},
        {"mode 3", {{"currentUserMode", 3}}, 3, true, true, false, true},
        {"unlocked, rolled up", {{"Topbar/LockPanel", false}, {"Topbar/isExpanded", false}}, 1, false, true, false, false},
        {"locked, saved rolled up", {{"Topbar/LockPanel", true}, {"Topbar/isExpanded", false}}, 1, false, true, false, true},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.name);
        showWith(c.settings, [&](PluginUI& ui) {
            EXPECT_EQ(ui.currentMode(), c.mode);
            EXPECT_EQ(named<QComboBox>(ui, "modeCombo")->currentData().toInt(), c.mode);
            EXPECT_EQ(named<QWidget>(ui, "btnRun")->isVisible(), c.runShown);
            EXPECT_EQ(named<QWidget>(ui, "PLtextInfo")->isVisible(), c.rightHints);
            EXPECT_EQ(named<QWidget>(ui, "PLtextInfo_2")->isVisible(), c.leftHints);
            EXPECT_EQ(named<Zelvo::GUI::RollupBar>(ui, "topRollup")->isExpanded(), c.topBarExpanded);
        });
    }
}

TEST_F(MainWindowForm, AnOldStyleNameGivesModernGrayAndTheDestructorKeepsTheWindowsState) {
    showWith({{"Style", "ZelvoStyle"}, {"currentUserMode", 3}, {"boxNavgExpanded", false}}, [](PluginUI&) {
        EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernGray"));
    });
    const QSettings file(QSettings::UserScope, makerName(), productName());
    EXPECT_EQ(file.value(QStringLiteral("currentUserMode")).toInt(), 3);
    EXPECT_FALSE(file.value(QStringLiteral("boxNavgExpanded")).toBool());
    EXPECT_TRUE(file.value(QStringLiteral("Topbar/isExpanded")).toBool());
    EXPECT_TRUE(file.contains(QStringLiteral("geometry")));
}

// ---- the hosted filter, Apply, the close question and the busy state -------------------

// Mode 1 of a 70 x 50 document starts at level 0. The zooms are large
// enough for the image to overflow the view in every mode, so that the view
// keeps the pivot it is given, to within half a screen pixel (the view
// pans by whole pixels).
TEST_F(MainWindowForm, ModeSwitchCarriesZoomAndPivotAcrossTheDetailPreviewLevel) {
    showWith({}, [](PluginUI& ui) {
        auto* view = named<Zelvo::DataView::ImageWindow>(ui, "mainView");
        auto pivotNear = [view](const QPointF& expected) {
            const double half = 0.5 / view->GetImageZoom();
            const QPointF at = view->GetImagePivot();
            return std::abs(at.x() - expected.x()) <= half && std::abs(at.y() - expected.y()) <= half;
        };
        auto* combo = named<QComboBox>(ui, "modeCombo");
        Document::Filters::VexlorFastLaplace* filter = ui.detailFilter();
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(ui.workSpace().filter().get(), filter) << "the first show attaches mode 1";
        EXPECT_EQ(filter->GetOptionsWidget()->parentWidget(), named<QWidget>(ui, "tab_Param"));
        EXPECT_TRUE(filter->GetOptionsWidget()->isVisible());
        EXPECT_TRUE(filter->GetToolsWidget()->isVisible());
        EXPECT_TRUE(filter->setParam(2, 2));
        ASSERT_TRUE(ui.waitForIdle());
        ASSERT_EQ(filter->level(), 2);
        view->SetImagePivotZoom(QPointF(10, 6), 64, true);

        ui.my_modeCombo_activated(combo->findData(2));
        EXPECT_EQ(ui.currentMode(), 2);
        EXPECT_EQ(ui.workSpace().filter().get(), ui.prepressFilter()) << "mode 2 attaches its own filter";
        EXPECT_FALSE(filter->GetOptionsWidget()->isVisible());
        EXPECT_FALSE(filter->GetToolsWidget()->isVisible());
        EXPECT_TRUE(ui.prepressFilter()->GetOptionsWidget()->isVisible());
        EXPECT_DOUBLE_EQ(view->GetImageZoom(), 16);
        EXPECT_TRUE(pivotNear(QPointF(40, 24))) << view->GetImagePivot().x() << " " << view->GetImagePivot().y();
        EXPECT_TRUE(named<QWidget>(ui, "btnRun")->isVisible());

        ASSERT_TRUE(ui.waitForIdle());
        ui.my_modeCombo_activated(combo->findData(3));
        EXPECT_EQ(ui.workSpace().filter().get(), ui.toneFilter()) << "mode 3 attaches its own filter";
        EXPECT_FALSE(ui.prepressFilter()->GetOptionsWidget()->isVisible());
        EXPECT_TRUE(ui.toneFilter()->GetOptionsWidget()->isVisible());
        ASSERT_TRUE(ui.waitForIdle());
        EXPECT_DOUBLE_EQ(view->GetImageZoom(), 16) << "2 and 3 show the same level";
        EXPECT_TRUE(pivotNear(QPointF(40, 24))) << view->GetImagePivot().x() << " " << view->GetImagePivot().y();

        // Back in mode 1: the detail filter starts again at its start level
        // (0 for this small image), so the view stays where it was.
        ui.my_modeCombo_activated(combo->findData(1));
        EXPECT_EQ(ui.workSpace().filter().get(), filter);
        EXPECT_TRUE(filter->GetOptionsWidget()->isVisible());
        EXPECT_EQ(filter->level(), 0);
        EXPECT_EQ(view->GetBaseImageSize(), QSize(70, 50));
        EXPECT_DOUBLE_EQ(view->GetImageZoom(), 16);
        EXPECT_TRUE(pivotNear(QPointF(40, 24))) << view->GetImagePivot().x() << " " << view->GetImagePivot().y();
        EXPECT_FALSE(named<QWidget>(ui, "btnRun")->isVisible());
        EXPECT_TRUE(ui.actionSet()->applyAction()->isEnabled());
        ASSERT_TRUE(ui.waitForIdle());
    });
}

// Apply at a preview level runs the full-size job, waits and writes it; an
// Apply from the wait's event processing returns at once.
TEST_F(MainWindowForm, ApplyAtAPreviewLevelWaitsForTheFullSizeResultAndASecondApplyIsIgnored) {
    showWith(
        {},
        [this](PluginUI& ui) {
            Document::Filters::VexlorFastLaplace* filter = ui.detailFilter();
            EXPECT_TRUE(filter->setParam(2, 1));
            ASSERT_TRUE(ui.waitForIdle());
            // A value changed at level 1: no full-size result for it yet.
            ZelvoParam* fine = filter->row(6);
            fine->setIntValue(fine->value() + 7);
            fine->calculateNowSignal();
            ASSERT_TRUE(ui.waitForIdle());
            ASSERT_FALSE(filter->getParam(3).toBool()) << "no full-size result at level 1";
            bool secondRan = false;
            QTimer::singleShot(0, &ui, [&] {
                secondRan = true;
                ui.apply();
            });
            ui.apply();
            EXPECT_TRUE(secondRan);
            EXPECT_EQ(filter->level(), 0);
            EXPECT_TRUE(filter->getParam(3).toBool());
            EXPECT_TRUE(filter->getParam(4).toBool()) << "applied";
            EXPECT_EQ(linesEqual("PUI.K0"), 2u);
            EXPECT_EQ(linesEqual("PUI.K1"), 1u);
            EXPECT_EQ(linesEqual("PUI.K3"), 1u);
            EXPECT_TRUE(outputIsEnhanced());
        },
        FilterResultDone);
}

// Closing with a full-size result that was not applied asks; Cancel keeps
// the window, "Don't apply" closes it with -128. After Apply nothing asks.
TEST_F(MainWindowForm, ClosingAnUnappliedResultAsksFirst) {
    struct Asked {
        int count = 0;
        QString answer;
    };
    // Answers the question with the button of that text once it shows.
    const auto answerWith = [](PluginUI& ui, Asked& asked) {
        auto* timer = new QTimer(&ui);
        QObject::connect(timer, &QTimer::timeout, timer, [&asked, timer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->text() == asked.answer) {
                    ++asked.count;
                    timer->stop();
                    button->click();
                    return;
                }
        });
        timer->start(10);
        return timer;
    };
    showWith({}, [&](PluginUI& ui) {
        ASSERT_TRUE(ui.detailFilter()->getParam(3).toBool());
        Asked asked;
        asked.answer = QCoreApplication::translate("QuitDialog", "Cancel");
        answerWith(ui, asked);
        ui.close();
        EXPECT_EQ(asked.count, 1);
        EXPECT_TRUE(ui.isVisible()) << "Cancel keeps the window";
        asked.answer = QCoreApplication::translate("QuitDialog", "&Don't apply");
        answerWith(ui, asked);
        ui.close();
        EXPECT_EQ(asked.count, 2);
        EXPECT_FALSE(ui.isVisible());
    });
    EXPECT_TRUE(outputUntouched());

    showWith(
        {},
        [&](PluginUI& ui) {
            Asked asked;
            asked.answer = QCoreApplication::translate("QuitDialog", "Cancel");
            QTimer* timer = answerWith(ui, asked);
            ui.apply();
            EXPECT_FALSE(ui.isVisible());
            ui.close();
            QCoreApplication::processEvents();
            EXPECT_EQ(asked.count, 0) << "nothing is asked after Apply";
            timer->stop();
        },
        FilterResultDone);
}

TEST_F(MainWindowForm, BusyBitEightTurnsThePanelsOffAndBitFourAloneKeepsRunChecked) {
    showWith({{"currentUserMode", 2}}, [](PluginUI& ui) {
        Document::WorkSpace& ws = ui.workSpace();
        const char* panels[] = {"serviceTopPanel", "toolsPanel", "stackedParams"};
        ws.PushBusyState(true, 8);
        for (const char* name : panels) EXPECT_FALSE(named<QWidget>(ui, name)->isEnabled()) << name;
        EXPECT_FALSE(named<Zelvo::DataView::ImageWindow>(ui, "mainView")->IsCursorEnabled());
        ws.PushBusyState(false, 8);
        for (const char* name : panels) EXPECT_TRUE(named<QWidget>(ui, name)->isEnabled()) << name;
        EXPECT_TRUE(named<Zelvo::DataView::ImageWindow>(ui, "mainView")->IsCursorEnabled());

        QAction* run = ui.actionSet()->runAction();
        run->setChecked(true);
        ws.PushBusyState(true, 4);
        ws.PushBusyState(true, 12);
        ws.PushBusyState(false, 12);
        EXPECT_TRUE(run->isChecked()) << "bit 4 alone keeps Run checked";
        for (const char* name : panels) EXPECT_TRUE(named<QWidget>(ui, name)->isEnabled()) << name;
        ws.PushBusyState(false, 4);
        EXPECT_FALSE(run->isChecked()) << "idle unchecks Run";
    });
}

TEST_F(MainWindowForm, PresetPreviewsHaveTheirSizeAndEachPresetGetsItsThumbnail) {
    const std::pair<QSize, QSize> sizes[] = {{QSize(3000, 2000), QSize(450, 300)},
                                             {QSize(1001, 1), QSize(450, 1)},
                                             {QSize(1, 1001), QSize(1, 450)},
                                             {QSize(200, 100), QSize(200, 100)}};
    for (const auto& size : sizes) EXPECT_EQ(PluginUI::previewSizeFor(size.first), size.second) << size.first.width();
    showWith({}, [](PluginUI& ui) {
        EXPECT_EQ(ui.presetPreviewSize(), QSize(70, 50));
        QComboBox* combo = ui.detailFilter()->presetsPanel()->comboBox();
        ASSERT_NE(combo, nullptr);
        const auto allShown = [combo] {
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemData(i, PresetsPanelUI::kIdRole).toInt() > 0 &&
                    combo->itemData(i, Qt::UserRole + 1).value<QImage>().size() != QSize(70, 50))
                    return false;
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(allShown, 60000));
        EXPECT_GT(combo->count(), 1);
    });
}

TEST_F(MainWindowForm, ZoomCommandsStepTheLadderAndDoubleClicksOnTheToolsFitOrReset) {
    showWith({}, [](PluginUI& ui) {
        auto* view = named<Zelvo::DataView::ImageWindow>(ui, "mainView");
        view->SetImagePivotZoom(QPointF(1, 1), 1.0, true);
        ui.zoomIn();
        EXPECT_DOUBLE_EQ(view->GetImageZoom(), ZoomLadder::stepUp(1.0));
        EXPECT_GT(view->GetImageZoom(), 1.0);
        view->SetImagePivotZoom(QPointF(1, 1), 0.01, true);
        ui.zoomOut();
        EXPECT_DOUBLE_EQ(view->GetImageZoom(), 0.01);

        ASSERT_TRUE(view->HasImage());
        view->SetImageZoom(3.0);
        const auto toolButton = [&ui](int id) -> QToolButton* {
            for (QToolButton* b : ui.detailFilter()->GetToolsWidget()->findChildren<QToolButton*>())
                if (!b->actions().isEmpty() && b->actions().first()->data().toInt() == id) return b;
            return nullptr;
        };
        QToolButton* hand = toolButton(1);
        QToolButton* zoom = toolButton(2);
        ASSERT_NE(hand, nullptr);
        ASSERT_NE(zoom, nullptr);
        QTest::mouseDClick(hand, Qt::LeftButton);
        QCoreApplication::processEvents();
        const double fitted = view->GetImageZoom();
        EXPECT_NE(fitted, 3.0) << "hand: fit";
        QTest::mouseDClick(zoom, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->GetImageZoom(), 1.0) << "zoom tool: 100 %";
        view->SetImageZoom(3.0);
        QTest::mouseDClick(hand, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(view->GetImageZoom(), fitted) << "the same fit again";
    });
}

// Takes the addresses the desktop is asked to open while it lives.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// The window's keys pressed on the shown window: "+", "=" and the keypad's
// plus (also with Ctrl) step the zoom up, "-", "_" and the keypad's minus
// step it down, F1 opens the help, and Ctrl+S applies.
TEST_F(MainWindowForm, KeysZoomOpenTheHelpAndApply) {
    UrlCatcher urls;
    showWith(
        {},
        [&](PluginUI& ui) {
            QApplication::setActiveWindow(&ui);
            QCoreApplication::processEvents();
            auto* view = named<Zelvo::DataView::ImageWindow>(ui, "mainView");
            struct Case {
                const char* name;
                int key;
                Qt::KeyboardModifiers modifiers;
                bool up;
            };
            const Case cases[] = {
                {"+", Qt::Key_Plus, Qt::NoModifier, true},
                {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, true},
                {"=", Qt::Key_Equal, Qt::NoModifier, true},
                {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, true},
                {"keypad +", Qt::Key_Plus, Qt::KeypadModifier, true},
                {"-", Qt::Key_Minus, Qt::NoModifier, false},
                {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, false},
                {"_", Qt::Key_Underscore, Qt::NoModifier, false},
                {"keypad -", Qt::Key_Minus, Qt::KeypadModifier, false},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                view->SetImagePivotZoom(QPointF(35, 25), 1.0, true);
                QTest::keyClick(&ui, Qt::Key(c.key), c.modifiers);
                QCoreApplication::processEvents();
                EXPECT_DOUBLE_EQ(view->GetImageZoom(), c.up ? ZoomLadder::stepUp(1.0) : ZoomLadder::stepDown(1.0));
            }
            QTest::keyClick(&ui, Qt::Key_F1);
            QCoreApplication::processEvents();
            EXPECT_EQ(urls.urls.size(), 1) << "F1 opens the help";
            QTest::keyClick(&ui, Qt::Key_S, Qt::ControlModifier);
            EXPECT_FALSE(ui.isVisible()) << "Ctrl+S applies and closes the window";
        },
        FilterResultDone);
    EXPECT_TRUE(outputIsEnhanced());
}

// A Run disables the top bar while the filter works and gives it back as it
// was: the grab after the Run equals the one before, and the buttons keep
// their empty texts and their tool tips with the keys.
TEST_F(MainWindowForm, TheTopBarAfterARunIsTheTopBarBeforeIt) {
    showWith({{"currentUserMode", 2}}, [](PluginUI& ui) {
        auto* bar = named<QWidget>(ui, "serviceTopPanel");
        const char* buttons[] = {"btnLink", "btnHelp", "btnOption", "btnLoadPresets", "btnSavePresets"};
        std::vector<std::pair<QString, QString>> shown;
        for (const char* name : buttons) {
            auto* button = named<QAbstractButton>(ui, name);
            ASSERT_NE(button, nullptr) << name;
            shown.emplace_back(button->text(), button->toolTip());
        }
        const QImage before = bar->grab().toImage();
        ui.run();
        ASSERT_TRUE(ui.waitForIdle());
        ASSERT_TRUE(ui.prepressFilter()->getParam(3).toBool()) << "the Run gave a result";
        for (std::size_t i = 0; i < shown.size(); ++i) {
            auto* button = named<QAbstractButton>(ui, buttons[i]);
            EXPECT_EQ(button->text().toStdString(), shown[i].first.toStdString()) << buttons[i];
            EXPECT_EQ(button->toolTip().toStdString(), shown[i].second.toStdString()) << buttons[i];
        }
        EXPECT_EQ(bar->grab().toImage(), before);
    });
}

// Each window attaches its own filter, also the second one of a process.
TEST_F(MainWindowForm, TwoWindowsInTurnEachAttachTheirFilter) {
    for (int window = 0; window < 2; ++window) {
        SCOPED_TRACE(window);
        showWith({}, [](PluginUI& ui) {
            EXPECT_EQ(ui.workSpace().filter().get(), ui.detailFilter());
            EXPECT_TRUE(ui.detailFilter()->getParam(3).toBool()) << "its first result is there";
        });
    }
}

// The news button sits at the end of the top bar's right buttons and follows
// the fetcher's state; pressing it opens the list at the right edge below the
// top bar, min(contents width, 300 x scale) wide.
TEST_F(MainWindowForm, TheNewsButtonFollowsTheFeedAndOpensItsListAtTheRightEdge) {
    showWith({}, [](PluginUI& ui) {
        GUI::NewsButton* button = ui.newsButton();
        ASSERT_NE(button, nullptr);
        auto* frame = named<QWidget>(ui, "rightTopPanelFrame");
        EXPECT_TRUE(frame->isAncestorOf(button));
        auto* layout = named<QHBoxLayout>(ui, "rightButtonsLayout");
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), button);
        EXPECT_EQ(button->toolTip(), QCoreApplication::translate("NewsButton", "Notifications"));

        emit ui.notifications()->stateChanged(GUI::NewsContainer::HasUnread);
        EXPECT_EQ(button->pulse().state(), QAbstractAnimation::Running);
        emit ui.notifications()->stateChanged(GUI::NewsContainer::NoUnread);
        EXPECT_NE(button->pulse().state(), QAbstractAnimation::Running);

        for (const int width : {900, 760}) {
            SCOPED_TRACE(width);
            ui.resize(width, 600);
            QCoreApplication::processEvents();
            GUI::PopupDialog* popup = ui.newsPopup();
            popup->hide();
            QTest::qWait(GUI::PopupDialog::kDeferredDeactivationMs * 3);
            QTest::mousePress(button, Qt::LeftButton);
            QTest::mouseRelease(button, Qt::LeftButton);
            ASSERT_TRUE(popup->isVisible());
            const QRect contents = ui.contentsRect();
            const int expected = std::min(contents.width(), int(Style::uiScale() * 300));
            EXPECT_EQ(popup->width(), expected);
            auto* top = named<QWidget>(ui, "serviceTopPanel");
            const QPoint below = top->mapToGlobal(QPoint(0, top->height()));
            EXPECT_EQ(popup->geometry().top(), below.y());
            EXPECT_EQ(popup->geometry().left(), ui.mapToGlobal(QPoint(contents.width() - expected, 0)).x());
            popup->hide();
        }
    });
}

// In each language the window and its mode 1 panel show no text, tool tip
// or hint that is empty where it names something, or that is still a key
// ("BTN_RUN_HINT", "startTEXT").
TEST_F(MainWindowForm, EveryLanguageTranslatesTheWindowAndItsPanel) {
    showWith({}, [](PluginUI& ui) {
        ZelvoApplication* application = ZelvoApplication::instance();
        ASSERT_NE(application, nullptr);
        const QRegularExpression key(QStringLiteral("^([A-Z][A-Z0-9]*_)+[A-Z0-9]+$|TEXT$|_HINT$"));
        const auto isKey = [&key](const QString& text) { return key.match(text.trimmed()).hasMatch(); };
        QString englishStart;
        for (const char* language : {"en", "de", "fr", "es", "it", "pt", "jp", "cn", "ru"}) {
            SCOPED_TRACE(language);
            application->switchLanguage(QLatin1String(language));
            QCoreApplication::processEvents();
            EXPECT_FALSE(ui.windowTitle().isEmpty());
            const QString start = named<QTextEdit>(ui, "PLtextInfo")->toPlainText();
            EXPECT_FALSE(start.trimmed().isEmpty()) << "the start text";
            EXPECT_FALSE(isKey(start)) << start.toStdString();
            if (QLatin1String(language) == QLatin1String("en"))
                englishStart = start;
            else
                EXPECT_NE(start, englishStart) << "the start text is translated";
            auto* combo = named<QComboBox>(ui, "modeCombo");
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_FALSE(combo->itemText(i).isEmpty()) << i;
                EXPECT_FALSE(isKey(combo->itemText(i))) << combo->itemText(i).toStdString();
            }
            for (QAbstractButton* button : named<QWidget>(ui, "serviceTopPanel")->findChildren<QAbstractButton*>())
                if (button->isVisibleTo(&ui) && button->icon().isNull() == false && button->text().isEmpty()) {
                    EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
                }
            for (QWidget* widget : ui.findChildren<QWidget*>()) {
                if (!widget->isVisibleTo(&ui)) continue;
                const std::string name = widget->objectName().toStdString();
                EXPECT_FALSE(isKey(widget->toolTip())) << name << ": " << widget->toolTip().toStdString();
                EXPECT_FALSE(isKey(widget->statusTip())) << name << ": " << widget->statusTip().toStdString();
                if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                    EXPECT_FALSE(isKey(button->text())) << name << ": " << button->text().toStdString();
                }
                if (auto* label = qobject_cast<QLabel*>(widget)) {
                    EXPECT_FALSE(isKey(label->text())) << name << ": " << label->text().toStdString();
                }
            }
        }
        application->switchLanguage(QStringLiteral("en"));
    });
}

// A status tip's dark title colour shows white in both hint panels, in
// every form the translations give it.
TEST_F(MainWindowForm, HintsShowTheTipsTitleInWhite) {
    const char* const tips[] = {
        "<b><FONT COLOR=\"#18115A\">Title</FONT></b><br><br>Text",
        "<b><span style=\"color:#18115A\">Title</span></b><br>Text",
        "<b><span style=\"color: #18115a;\">Title</span></b><br>Text",
        "<b><font color='#18115a'>Title</font></b><br><br>Text"};
    showWith({{"showHints", "left"}}, [&tips](PluginUI& ui) {
        for (const char* text : tips) {
            QStatusTipEvent tip(QString::fromLatin1(text));
            QCoreApplication::sendEvent(&ui, &tip);
            for (const char* name : {"PLtextInfo", "PLtextInfo_2"}) {
                const QString html = named<QTextEdit>(ui, name)->toHtml();
                EXPECT_TRUE(html.contains(QLatin1String("#ffffff"), Qt::CaseInsensitive)) << name << " " << text;
                EXPECT_FALSE(html.contains(QLatin1String("#18115a"), Qt::CaseInsensitive)) << name << " " << text;
                EXPECT_TRUE(named<QTextEdit>(ui, name)->toPlainText().startsWith(QLatin1String("Title")))
                    << name << " " << text;
            }
        }
    });
}

namespace {

using TestSupport::contrastRatio;

} // namespace

// In every style the window's texts read at 4.5:1 or more against what is
// behind them: the hint panels' white text on their panel, tool tips, the
// plain texts of windows, buttons, fields and selections.
TEST_F(MainWindowForm, TheWindowsTextsReadInEveryStyle) {
    showWith({{"Preferences/ShowOldStyle", true}}, [](PluginUI& ui) {
        for (const QString& name : Zelvo::Style::styleNames()) {
            Zelvo::Style::setUIScale(Zelvo::Style::createStyle(name), 1.0);
            ui.OnStyleChanged();
            const std::string style = name.toStdString();
            // The start text, then a tip with its title: every run of
            // text in the panels is white, and white reads on their panel.
            ui.setLang(QStringLiteral("en"));
            for (int round = 0; round < 2; ++round) {
                if (round == 1) {
                    QStatusTipEvent tip(QStringLiteral("<b><span style=\"color:#18115A\">Radius</span></b><br>Width"));
                    QCoreApplication::sendEvent(&ui, &tip);
                }
                for (const char* panel : {"PLtextInfo", "PLtextInfo_2"}) {
                    auto* edit = named<QTextEdit>(ui, panel);
                    const QColor base = edit->palette().color(QPalette::Base);
                    int runs = 0;
                    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
                        for (auto it = block.begin(); !it.atEnd(); ++it) {
                            const QTextFragment run = it.fragment();
                            if (!run.isValid() || run.text().trimmed().isEmpty()) continue;
                            ++runs;
                            const QColor colour = run.charFormat().foreground().color();
                            EXPECT_GE(contrastRatio(colour, base), 4.5)
                                << style << " " << panel << " '" << run.text().toStdString() << "'";
                        }
                    EXPECT_GT(runs, 0) << style << " " << panel;
                }
            }
            const QPalette palette = QApplication::palette();
            const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
                {QPalette::ToolTipText, QPalette::ToolTipBase}, {QPalette::WindowText, QPalette::Window},
                {QPalette::ButtonText, QPalette::Button},       {QPalette::Text, QPalette::Base},
                {QPalette::HighlightedText, QPalette::Highlight}};
            for (const auto& [text, back] : pairs)
                EXPECT_GE(contrastRatio(palette.color(QPalette::Active, text), palette.color(QPalette::Active, back)),
                          4.5)
                    << style << " roles " << int(text) << " on " << int(back);
        }
    });
}

namespace {

// What a text widget shows, read from the grabbed window: the most common
// colour of its rectangle is what lies behind the text, the pixel of the
// largest luminance difference from it is the text's own colour.
struct ShownText {
    QColor text;
    QColor back;
    double ratio = 0.0;
};

ShownText shownText(const QImage& shot, const QRect& rect) {
    ShownText out;
    const QRect area = rect.intersected(shot.rect());
    if (area.width() < 2 || area.height() < 2) return out;
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[shot.pixel(x, y) | 0xff000000u];
    QRgb back = counts.begin()->first;
    for (const auto& [rgb, n] : counts)
        if (n > counts[back]) back = rgb;
    out.back = QColor(back);
    out.text = out.back;
    for (const auto& entry : counts) {
        const double ratio = contrastRatio(QColor(entry.first), out.back);
        if (ratio > out.ratio) {
            out.ratio = ratio;
            out.text = QColor(entry.first);
        }
    }
    return out;
}

using TextAreas = std::vector<std::pair<std::string, QRect>>;

// Each laid-out line of a rich text on its own, so that a title in one
// colour and the text under it in another are read apart; `offset` places
// the document in the widget, `clip` is the part of the widget it shows.
void documentLines(const QTextDocument& document, const QPoint& offset, const QRect& clip, const std::string& name,
                   TextAreas& out) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        if (!lines) continue;
        const QPointF origin = layout->blockBoundingRect(block).topLeft() + QPointF(offset);
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const QString text = block.text().mid(line.textStart(), line.textLength()).trimmed();
            // The object replacement character stands for a picture.
            if (text.isEmpty() || text == QString(QChar::ObjectReplacementCharacter)) continue;
            const QRect rect = line.naturalTextRect().translated(origin).toAlignedRect();
            if (rect.intersects(clip)) out.emplace_back(name + " line '" + text.left(24).toStdString() + "'", rect);
        }
    }
}

// The texts a widget draws, each with the rectangle (in the widget's own
// coordinates) that holds its glyphs and little else.
TextAreas textAreas(QWidget* widget) {
    TextAreas out;
    const std::string name = widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        if (!spin->text().trimmed().isEmpty()) {
            QStyleOptionSpinBox option;
            option.initFrom(spin);
            option.subControls = QStyle::SC_SpinBoxEditField;
            out.emplace_back(name, spin->style()->subControlRect(QStyle::CC_SpinBox, &option,
                                                                 QStyle::SC_SpinBoxEditField, spin));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        if (!combo->currentText().trimmed().isEmpty()) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            out.emplace_back(name, combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                  QStyle::SC_ComboBoxEditField, combo));
        }
    } else if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (!tabs->tabText(i).trimmed().isEmpty())
                out.emplace_back(name + " tab '" + tabs->tabText(i).toStdString() + "'",
                                 tabs->tabRect(i).adjusted(4, 4, -4, -4));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->text().trimmed().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull() && !label->movie())
            out.emplace_back(name + " '" + label->text().left(24).toStdString() + "'", label->contentsRect());
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        // The text beside the box or circle, without the indicator.
        auto* button = static_cast<QAbstractButton*>(widget);
        if (!button->text().trimmed().isEmpty()) {
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const QStyle::SubElement contents =
                qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
            out.emplace_back(name + " '" + button->text().toStdString() + "'",
                             button->style()->subElementRect(contents, &option, button));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        auto* tool = qobject_cast<QToolButton*>(button);
        const bool textOnly = button->icon().isNull() || (tool && tool->toolButtonStyle() == Qt::ToolButtonTextOnly);
        if (!button->text().trimmed().isEmpty() && textOnly)
            out.emplace_back(name + " '" + button->text().toStdString() + "'", button->rect().adjusted(3, 3, -3, -3));
    } else if (auto* edit = qobject_cast<QTextEdit*>(widget)) {
        const QRect shown = edit->viewport()->geometry();
        const QPoint scrolled(edit->horizontalScrollBar()->value(), edit->verticalScrollBar()->value());
        documentLines(*edit->document(), edit->viewport()->geometry().topLeft() - scrolled, shown, name, out);
    } else if (auto* news = qobject_cast<GUI::NewsText*>(widget)) {
        documentLines(news->document(), QPoint(), news->rect(), name, out);
    }
    return out;
}

// The part of the widget in sight. A text panel's viewport covers the
// panel, which leaves the panel itself no region of its own: its sight is
// its viewport's.
QRect sightOf(QWidget* widget) {
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        if (widget->visibleRegion().isEmpty())
            return area->viewport()->visibleRegion().boundingRect().translated(area->viewport()->pos());
    return widget->visibleRegion().boundingRect();
}

// The part of a text's rectangle in sight, or an empty one when a quarter
// of its width or height or more is out of sight: a text partly scrolled
// out of its panel is read once it is scrolled in.
QRect partInSight(const QRect& rect, const QRect& sight) {
    const QRect part = rect.intersected(sight);
    if (part.width() * 4 < rect.width() * 3 || part.height() * 4 < rect.height() * 3) return QRect();
    return part;
}

// What the reads of one picture found: the texts below 4.5:1, and how many
// were read.
struct TextReads {
    std::vector<std::string> faint;
    std::vector<std::string> names;
    int read = 0;
};

// Every text of the widget's visible descendants, read in the grabbed
// picture, named with its widget.
TextReads readTexts(QWidget* top, const QImage& shot, const std::string& where) {
    TextReads out;
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* widget : widgets) {
        // Greyed texts of controls that cannot be used are not held to it.
        if (!widget->isVisibleTo(top) || !widget->isEnabled()) continue;
        const QRect visible = sightOf(widget);
        if (visible.isEmpty()) continue;
        for (const auto& [name, rect] : textAreas(widget)) {
            const QRect part = partInSight(rect, visible);
            if (part.isEmpty()) continue;
            const QRect inTop(widget->mapTo(top, part.topLeft()), part.size());
            if (inTop.width() < 4 || inTop.height() < 6) continue;
            ++out.read;
            out.names.push_back(name);
            const ShownText seen = shownText(shot, inTop);
            if (seen.ratio < 4.5) {
                std::ostringstream line;
                line << where << ": " << name << " " << seen.text.name().toStdString() << " on "
                     << seen.back.name().toStdString() << " " << seen.ratio;
                out.faint.push_back(line.str());
            }
        }
    }
    return out;
}

// The picture buttons under the host, the background button aside: it
// wears the chosen view colour itself, which is no text.
std::vector<QToolButton*> pictureButtons(QWidget* host) {
    std::vector<QToolButton*> out;
    for (QToolButton* button : host->findChildren<QToolButton*>())
        if (button->isVisibleTo(host) && !button->icon().isNull() &&
            button->toolTip() != QCoreApplication::translate("SplitPanel", "To set a color of view background"))
            out.push_back(button);
    return out;
}

// Every colour of those buttons' pictures (six opaque pixels or more)
// that reads below 4.5:1 on the face behind it in the host's grab.
std::vector<std::string> faintPictures(QWidget* host, const std::string& where) {
    std::vector<std::string> out;
    const QImage shot = host->grab().toImage();
    for (QToolButton* button : pictureButtons(host)) {
        const QColor back = shownText(shot, QRect(button->mapTo(host, QPoint()), button->size())).back;
        const QIcon::Mode mode = button->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QImage picture = button->icon()
                                   .pixmap(button->iconSize(), mode, button->isChecked() ? QIcon::On : QIcon::Off)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32);
        std::map<QRgb, int> opaque;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255) ++opaque[picture.pixel(x, y)];
        for (const auto& [rgb, n] : opaque) {
            const double ratio = contrastRatio(QColor(rgb), back);
            if (n >= 6 && ratio < 4.5) {
                std::ostringstream line;
                line << where << ": '" << button->toolTip().toStdString() << "' " << QColor(rgb).name().toStdString()
                     << " on " << back.name().toStdString() << " " << ratio;
                out.push_back(line.str());
            }
        }
    }
    return out;
}

// The tool tip window that shows the text, if any. The minimal platform
// activates every window it shows, and a tool tip closes as soon as
// another window is activated or deactivated: the tip is looked for just
// after it was shown and painted at once, before events run.
QLabel* toolTipOf(const QString& text) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel"))
            if (auto* label = qobject_cast<QLabel*>(widget); label && label->text() == text) return label;
    return nullptr;
}

// Whether the widget is one the test reads: shown, usable and in sight.
bool inSight(QWidget* widget, QWidget* top) {
    return widget->isVisibleTo(top) && widget->isEnabled() && !sightOf(widget).isEmpty();
}

} // namespace

// The window as it is shown in the case, grabbed in every style: each text
// of its spin boxes, combos, tabs, labels, boxes and text buttons, also
// under the pointer; its hint panel with a tip's title and text; the lists
// of its combos opened by a click, with their current item highlighted and
// then another one under the pointer; the tool tips of its widgets; the
// news list opened by its button; the split controls and their menu. Each
// reads at 4.5:1 or more against the pixels behind it.
void WindowContrast::readEveryStyle(const ShownWindow& shown) {
    showWith({{"showHints", QLatin1String(shown.hints)}, {"currentUserMode", shown.mode}}, [&shown](PluginUI& ui) {
        ZelvoApplication* application = ZelvoApplication::instance();
        ASSERT_NE(application, nullptr);
        // The next window starts in English at 100 % on the real screen,
        // however this one ends.
        struct Restore {
            ZelvoApplication* application;
            bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
            bool animate = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
            ~Restore() {
                Zelvo::Style::setUIScale(Zelvo::Style::createStyle(Zelvo::Style::styleNames().back()), 1.0);
                application->switchLanguage(QStringLiteral("en"));
                Zelvo::Style::setScreenMetricsProvider({});
                QApplication::setEffectEnabled(Qt::UI_FadeTooltip, fade);
                QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, animate);
            }
        } restore{application};
        // Tool tips shown at once, not faded or rolled in over time.
        QApplication::setEffectEnabled(Qt::UI_FadeTooltip, false);
        QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
        // A desktop large enough for any scale the case asks for.
        Zelvo::Style::setScreenMetricsProvider([] {
            Zelvo::Style::ScreenMetrics metrics;
            metrics.virtualSize = QSize(2560, 1600);
            metrics.logicalDpi = 96;
            return metrics;
        });
        if (QLatin1String(shown.language) != QLatin1String("en")) {
            application->switchLanguage(QLatin1String(shown.language));
            EXPECT_NE(QCoreApplication::translate("SplitPanel", "To set a color of view background"),
                      QStringLiteral("Change background color for the main window"))
                << "the window speaks " << shown.language;
        }
        ASSERT_EQ(ui.currentMode(), shown.mode);
        if (shown.news) {
            // Two items, one with a linked rich description.
            auto& items = ui.notifications()->container()->items();
            for (int i = 0; i < 2; ++i) {
                auto item = std::make_shared<GUI::Notification>();
                item->date = QDateTime(QDate(2026, 3, 1 + i), QTime(9, 30));
                item->title = QStringLiteral("Version 4.%1 is out").arg(i);
                item->description =
                    i == 0 ? QStringLiteral("Faster previews and <b>two</b> new presets for portraits.")
                           : QStringLiteral("Read <a href=\"https://example.com/n\">what changed</a> in detail.");
                items[static_cast<quint64>(item->date.toMSecsSinceEpoch())] = item;
            }
            emit ui.notifications()->container()->newsChanged();
        }
        ui.resize(1200, 800);
        QWindow* window = ui.windowHandle();
        ASSERT_NE(window, nullptr);
        for (const QString& name : Zelvo::Style::styleNames()) {
            Zelvo::Style::setUIScale(Zelvo::Style::createStyle(name), shown.scale);
            ui.OnStyleChanged();
            QCoreApplication::processEvents();
            ASSERT_DOUBLE_EQ(Zelvo::Style::uiScale(), shown.scale);
            const std::string style = name.toStdString();
            const TextReads whole = readTexts(&ui, ui.grab().toImage(), style);
            for (const std::string& faint : whole.faint) ADD_FAILURE() << faint;
            // Every usable control of the mode's panel in sight shows its
            // text whole enough to be read.
            const QWidget* options = ui.workSpace().filter()->GetOptionsWidget();
            ASSERT_NE(options, nullptr);
            for (QWidget* widget : options->findChildren<QWidget*>()) {
                if (!inSight(widget, &ui) || widget->visibleRegion() != QRegion(widget->rect())) continue;
                for (const auto& [text, rect] : textAreas(widget))
                    EXPECT_TRUE(rect.width() >= 4 && rect.height() >= widget->fontMetrics().ascent())
                        << style << ": " << text << " has no room, " << rect.width() << "x" << rect.height()
                        << " for a line of " << widget->fontMetrics().height();
            }

            // A tip with its title in the hint panel the case shows.
            QStatusTipEvent tip(QStringLiteral("<b><FONT COLOR=\"#18115A\">Radius</FONT></b><br><br>How wide the "
                                               "enhancement reaches around each detail."));
            QCoreApplication::sendEvent(&ui, &tip);
            QCoreApplication::processEvents();
            auto* hints = named<QTextEdit>(ui, QLatin1String(shown.hints) == QLatin1String("left") ? "PLtextInfo_2"
                                                                                                   : "PLtextInfo");
            ASSERT_NE(hints, nullptr);
            ASSERT_TRUE(hints->isVisible()) << style << " " << hints->objectName().toStdString();
            const TextReads hinted = readTexts(hints, hints->grab().toImage(), style + " hint");
            EXPECT_TRUE(std::any_of(hinted.names.begin(), hinted.names.end(),
                                    [](const std::string& n) { return n.find("'Radius'") != std::string::npos; }))
                << style << ": the tip's title is read on its own";
            // A panel too low for the text under the title scrolls to it.
            if (hints->viewport()->height() >= 3 * hints->fontMetrics().lineSpacing()) {
                EXPECT_GE(hinted.read, 2) << style << ": the tip's title and text are read apart";
            }
            for (const std::string& faint : hinted.faint) ADD_FAILURE() << faint;

            // Under the pointer: each combo, spin box, tab bar and text
            // button as the style draws it hovered.
            for (QWidget* widget : ui.findChildren<QWidget*>()) {
                if (!qobject_cast<QComboBox*>(widget) && !qobject_cast<QAbstractSpinBox*>(widget) &&
                    !qobject_cast<QTabBar*>(widget) && !qobject_cast<QAbstractButton*>(widget))
                    continue;
                if (!inSight(widget, &ui)) continue;
                const TextAreas areas = textAreas(widget);
                if (areas.empty()) continue;
                const QPoint centre = sightOf(widget).center();
                QTest::mouseMove(window, widget->mapTo(&ui, centre));
                QCoreApplication::processEvents();
                const QImage hovered = widget->grab().toImage();
                for (const auto& [text, rect] : areas) {
                    const QRect part = partInSight(rect, sightOf(widget));
                    if (part.isEmpty()) continue;
                    const ShownText seen = shownText(hovered, part);
                    if (seen.ratio > 0.0) {
                        EXPECT_GE(seen.ratio, 4.5) << style << " hovered: " << text << " "
                                                   << seen.text.name().toStdString() << " on "
                                                   << seen.back.name().toStdString();
                    }
                }
            }
            QTest::mouseMove(window, QPoint(1, 1));
            // The split controls at the bottom left: every colour of their
            // pictures against the panel behind them.
            auto* tools = named<QWidget>(ui, "toolsPanel");
            ASSERT_NE(tools, nullptr);
            const std::vector<QToolButton*> pictures = pictureButtons(tools);
            EXPECT_FALSE(pictures.empty()) << style << " split controls";
            for (const std::string& faint : faintPictures(tools, style + " split controls")) ADD_FAILURE() << faint;
            // The mode menu they open: the strip of mode pictures, each on
            // its own button face, the checked one too.
            for (QToolButton* button : pictures) {
                if (button->toolTip() != QCoreApplication::translate("SplitPanel", "To set a tab mode or anything split mode"))
                    continue;
                QTest::mouseClick(button, Qt::LeftButton);
                QCoreApplication::processEvents();
                QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr) << style << " the mode menu opens on a click";
                EXPECT_GE(pictureButtons(menu).size(), 3u) << style;
                for (const std::string& faint : faintPictures(menu, style + " split mode menu")) ADD_FAILURE() << faint;
                menu->close();
                QCoreApplication::processEvents();
            }

            // The combos' lists, opened as the user opens them: each row,
            // the highlighted current one among them; then another row
            // highlighted under the pointer.
            int lists = 0;
            for (QComboBox* combo : ui.findChildren<QComboBox*>()) {
                if (!inSight(combo, &ui) || combo->count() == 0) continue;
                const std::string what = combo->objectName().toStdString();
                const QRect face = combo->visibleRegion().boundingRect();
                const QPoint at = combo->isEditable() ? QPoint(face.right() - 3, face.center().y()) : face.center();
                QTest::mouseClick(combo, Qt::LeftButton, {}, at);
                QAbstractItemView* view = combo->view();
                if (!view->isVisible()) combo->showPopup();
                ASSERT_TRUE(view->isVisible()) << style << " " << what << "'s list opens";
                ++lists;
                QCoreApplication::processEvents();
                const auto readRows = [&](const QImage& list, bool onlyCurrent) {
                    for (int row = 0; row < combo->count(); ++row) {
                        const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
                        if (onlyCurrent && view->currentIndex() != index) continue;
                        const QRect rect = view->visualRect(index).adjusted(2, 1, -2, -1);
                        // Rows scrolled out of the list's sight are not drawn.
                        if (rect.isEmpty() || !view->viewport()->rect().contains(rect) ||
                            index.data().toString().trimmed().isEmpty())
                            continue;
                        const ShownText seen = shownText(list, rect);
                        EXPECT_GE(seen.ratio, 4.5) << style << ": " << what << "'s list, row " << row
                                                   << (view->currentIndex() == index ? " (highlighted) " : " ")
                                                   << seen.text.name().toStdString() << " on "
                                                   << seen.back.name().toStdString();
                    }
                };
                readRows(view->viewport()->grab().toImage(), false);
                // The pointer on a row in sight other than the current one.
                for (int row = 0; row < combo->count(); ++row) {
                    const QModelIndex index = view->model()->index(row, combo->modelColumn(), view->rootIndex());
                    const QRect rect = view->visualRect(index);
                    if (index == view->currentIndex() || !(index.flags() & Qt::ItemIsSelectable) ||
                        !view->viewport()->rect().contains(rect) || index.data().toString().trimmed().isEmpty())
                        continue;
                    QWidget* popupWindow = view->window();
                    QTest::mouseMove(popupWindow->windowHandle(), view->viewport()->mapTo(popupWindow, rect.center()));
                    QCoreApplication::processEvents();
                    EXPECT_EQ(view->currentIndex(), index) << style << ": " << what << "'s row " << row
                                                           << " is highlighted under the pointer";
                    readRows(view->viewport()->grab().toImage(), true);
                    break;
                }
                combo->hidePopup();
                QCoreApplication::processEvents();
            }
            EXPECT_GT(lists, 1) << style;

            // The tool tips, each shown on its widget as a hover shows it.
            // A plain tip shows as any other: the first is read, and every
            // rich one, whose colours are its own.
            int tips = 0;
            bool plainRead = false;
            for (QWidget* widget : ui.findChildren<QWidget*>()) {
                if (!inSight(widget, &ui) || widget->toolTip().trimmed().isEmpty()) continue;
                const bool rich = Qt::mightBeRichText(widget->toolTip());
                if (!rich && plainRead) continue;
                plainRead = plainRead || !rich;
                const QPoint centre = sightOf(widget).center();
                QToolTip::showText(widget->mapToGlobal(centre), widget->toolTip(), widget);
                QLabel* label = toolTipOf(widget->toolTip());
                ASSERT_NE(label, nullptr) << style << " " << widget->objectName().toStdString() << "'s tool tip";
                ++tips;
                const QImage shot = label->grab().toImage();
                const TextAreas areas = textAreas(label);
                EXPECT_EQ(areas.size(), 1u) << style << " " << widget->objectName().toStdString();
                for (const auto& [text, rect] : areas) {
                    const ShownText seen = shownText(shot, rect);
                    EXPECT_GE(seen.ratio, 4.5) << style << ": the tool tip of " << widget->objectName().toStdString()
                                               << " " << seen.text.name().toStdString() << " on "
                                               << seen.back.name().toStdString();
                }
                QCoreApplication::processEvents();
            }
            QToolTip::hideText();
            EXPECT_GT(tips, 0) << style;

            // The news list, opened by its button.
            GUI::PopupDialog* popup = ui.newsPopup();
            ASSERT_NE(popup, nullptr);
            QTest::mouseClick(ui.newsButton(), Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_TRUE(popup->isVisible()) << style << " the news list opens";
            const TextReads news = readTexts(popup, popup->grab().toImage(), style + " news");
            // The notice, or each item's date, title and description lines.
            EXPECT_GE(news.read, shown.news ? 6 : 1) << style << " news";
            for (const std::string& faint : news.faint) ADD_FAILURE() << faint;
            popup->hide();
            QTest::qWait(GUI::PopupDialog::kDeferredDeactivationMs * 3);
        }
    });
}

TEST_F(WindowContrast, EveryShownTextReadsAgainstWhatIsBehindItInEveryStyle) {
    readEveryStyle({1, "en", 1.0, "right", true});
}

TEST_F(WindowContrast, ModeTwosWindowReadsInEveryStyle) { readEveryStyle({2, "en", 1.0, "right", false}); }

TEST_F(WindowContrast, ModeThreesWindowReadsInEveryStyle) { readEveryStyle({3, "en", 1.0, "right", false}); }

// German texts are the longest; at 150 % every text is still there to be
// read, here with the hints on the left.
TEST_F(WindowContrast, ModeOneInGermanAtOneAndAHalfTimesReadsInEveryStyle) {
    readEveryStyle({1, "de", 1.5, "left", true});
}

TEST_F(WindowContrast, ModeTwoInGermanAtOneAndAHalfTimesReadsInEveryStyle) {
    readEveryStyle({2, "de", 1.5, "left", false});
}

TEST_F(WindowContrast, ModeThreeInGermanAtOneAndAHalfTimesReadsInEveryStyle) {
    readEveryStyle({3, "de", 1.5, "left", true});
}

// Preferences accepted with hints on the left, the top bar unlocked and
// another preview size: the window follows at once.
TEST_F(MainWindowForm, PreferencesAcceptedReapplyHintsTopBarAndPreviewSizes) {
    showWith({}, [](PluginUI& ui) {
        bool answered = false;
        QTimer::singleShot(50, &ui, [&answered] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* hints = dialog->findChild<QComboBox*>(QStringLiteral("hintsCombo"));
            auto* lock = dialog->findChild<QAbstractButton*>(QStringLiteral("chkLockTopPanel"));
            auto* size = dialog->findChild<ZelvoParam*>(QStringLiteral("previewSize"));
            auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("btnOk"));
            ASSERT_TRUE(hints && lock && size && ok);
            hints->setCurrentIndex(hints->findData(QStringLiteral("left")));
            lock->setChecked(false);
            size->setIntValue(400);
            answered = true;
            ok->click();
        });
        ui.showOption();
        ASSERT_TRUE(answered);
        EXPECT_EQ(ui.hintsPlacement(), PluginUI::kHintsLeft);
        EXPECT_TRUE(named<QWidget>(ui, "PLtextInfo_2")->isVisible());
        EXPECT_FALSE(named<QWidget>(ui, "PLtextInfo")->isVisible());
        EXPECT_TRUE(named<Zelvo::GUI::RollupBar>(ui, "topRollup")->isCollapsible());
        EXPECT_EQ(ui.prepressFilter()->getParam(1).toInt(), 400);
        EXPECT_EQ(ui.toneFilter()->getParam(1).toInt(), 400);
        ASSERT_TRUE(ui.waitForIdle());
    });
}

} // namespace

#include "EntryPointTest.moc"
