// vexlor-host --show with the test worker: the window as the X display shows
// it in every style, before and after a Run. Every top-bar and tool-palette
// button draws something inside its box besides its panel and frame, the
// top bar after a Run is the top bar before it, pixel for pixel, and
// Preferences and the preset dialogs find all their pictures.

#include "HostTestSupport.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;

namespace {

struct StyleReport {
    QString style;
    QRect bar;
    std::vector<std::pair<QString, QRect>> buttons;
    int missing = -1;  // "Cannot open file" lines while its dialogs showed
    std::map<QString, int> dialogs;  // dialogs shown by each top-bar button
};

// The report's lines: "style NAME", "bar x y w h", "button NAME x y w h".
std::vector<StyleReport> parseReport(const std::string& text) {
    std::vector<StyleReport> out;
    for (const QString& line : QString::fromStdString(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char(' '));
        auto box = [&f](int at) {
            return QRect(f[at].toInt(), f[at + 1].toInt(), f[at + 2].toInt(), f[at + 3].toInt());
        };
        if (f.size() == 2 && f[0] == QLatin1String("style"))
            out.push_back({f[1], QRect(), {}, -1, {}});
        else if (!out.empty() && f.size() == 5 && f[0] == QLatin1String("bar"))
            out.back().bar = box(1);
        else if (!out.empty() && f.size() == 6 && f[0] == QLatin1String("button"))
            out.back().buttons.emplace_back(f[1], box(2));
        else if (!out.empty() && f.size() == 2 && f[0] == QLatin1String("missing"))
            out.back().missing = f[1].toInt();
        else if (!out.empty() && f.size() == 7 && f[0] == QLatin1String("dialogs"))
            for (int i = 1; i + 1 < f.size(); i += 2) out.back().dialogs[f[i]] = f[i + 1].toInt();
    }
    return out;
}

// Pixels inside the box, 3 pixels in from its edges (past a panel's frame),
// that differ clearly from the box's most frequent colour: a button with no
// picture and no text shows a plain panel, which has none.
int drawnPixels(const QImage& grab, const QRect& box) {
    const QRect inner = box.adjusted(3, 3, -3, -3).intersected(grab.rect());
    QHash<QRgb, int> counts;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) ++counts[grab.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    int drawn = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QRgb p = grab.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(background)), std::abs(qGreen(p) - qGreen(background)),
                                    std::abs(qBlue(p) - qBlue(background))});
            drawn += d > 48;
        }
    return drawn;
}

class HostWindowLook : public ::testing::Test {
protected:
    // The window keeps its state in the user settings: the case starts from
    // settings of its own.
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display";
        m_settings.enter(m_folder.file("config"));
    }
    void TearDown() override { m_settings.leave(); }

    // The headless run of the mode on the input writes what the shown run
    // wrote into "shown.png".
    void expectShownIsHeadless(const std::string& in, const char* mode) {
        ProcessSetup headless;
        headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", mode, in,
                         m_folder.file("headless.png")};
        const ProcessResult ran = runProcess(headless);
        ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
        const QImage a(QString::fromStdString(m_folder.file("shown.png")));
        const QImage b(QString::fromStdString(m_folder.file("headless.png")));
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b) << "Apply in the window writes the headless result";
    }

    TempFolder m_folder;
    OwnUserSettings m_settings;
};

} // namespace

// The prepress mode shows Run. In each style the top bar's buttons (product
// page, Import and Export presets, Run, Apply, Help, Preferences, the news
// bell) and the tool palette's Preview, Hand and Zoom draw their pictures
// or texts before and after a Run, the top bar looks the same after it,
// Preferences and the preset dialogs log no missing file, and the final
// Apply writes what the headless run of the mode writes.
TEST_F(HostWindowLook, EveryTopBarAndToolButtonIsDrawnInEveryStyleBeforeAndAfterARun) {
    const std::string in = demoPhotoCrop(m_folder);
    if (in.empty()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    const std::string report = m_folder.file("buttons.txt");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "2", in,
                  m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_MODE"] = "2";
    shown.env["VEXLOR_TEST_BUTTONS_REPORT"] = report;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    // The preset dialogs ask for their files: the worker closes the dialogs.
    shown.env["ZELVO_NONINTERACTIVE"] = "";
    shown.timeout = std::chrono::milliseconds(180000);
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    const std::vector<StyleReport> styles = parseReport(readFile(report));
    ASSERT_EQ(styles.size(), 5u) << readFile(report);
    const QStringList expected = {QStringLiteral("btnLink"),   QStringLiteral("btnLoadPresets"),
                                  QStringLiteral("btnSavePresets"), QStringLiteral("btnRun"),
                                  QStringLiteral("btnOK"),     QStringLiteral("btnHelp"),
                                  QStringLiteral("btnOption"), QStringLiteral("tool1"),
                                  QStringLiteral("tool2"),     QStringLiteral("tool3")};
    for (const StyleReport& s : styles) {
        const std::string style = s.style.toStdString();
        QStringList names;
        for (const auto& b : s.buttons) names << b.first;
        for (const QString& name : expected) EXPECT_TRUE(names.contains(name)) << style << " " << name.toStdString();
        const std::string grabs = report + "-" + style;
        const QImage before = QImage(QString::fromStdString(grabs + "-before.png")).convertToFormat(QImage::Format_RGB32);
        const QImage after = QImage(QString::fromStdString(grabs + "-after.png")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(before.isNull()) << style;
        ASSERT_FALSE(after.isNull()) << style;
        for (const auto& [name, box] : s.buttons) {
            EXPECT_GE(drawnPixels(before, box), 12) << style << " " << name.toStdString() << " before the Run";
            EXPECT_GE(drawnPixels(after, box), 12) << style << " " << name.toStdString() << " after the Run";
        }
        EXPECT_EQ(s.missing, 0) << style << ": Preferences and the preset dialogs miss pictures";
        for (const char* button : {"btnOption", "btnLoadPresets", "btnSavePresets"}) {
            const auto shown = s.dialogs.find(QLatin1String(button));
            EXPECT_TRUE(shown != s.dialogs.end() && shown->second >= 1) << style << " " << button << " showed no dialog";
        }
        ASSERT_FALSE(s.bar.isEmpty()) << style;
        EXPECT_EQ(before.copy(s.bar), after.copy(s.bar)) << style << ": the top bar changed with the Run";
    }

    ProcessSetup headless;
    headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", "2", in,
                     m_folder.file("headless.png")};
    const ProcessResult ran = runProcess(headless);
    ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
    const QImage a(QString::fromStdString(m_folder.file("shown.png")));
    const QImage b(QString::fromStdString(m_folder.file("headless.png")));
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a, b) << "Apply in the window writes the headless result";
}

// F1 where no browser starts (no xdg-open and no browser on the path, none
// named): the hint panel says so and names the help address, the worker's
// log file keeps one line of it under the built-in log rules, and Apply
// afterwards writes the headless result.
TEST_F(HostWindowLook, HelpWithoutABrowserIsToldInTheHintPanelAndTheLog) {
    const std::string in = demoPhotoCrop(m_folder);
    if (in.empty()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    const std::string noPrograms = m_folder.file("bin");
    const std::string logs = m_folder.file("logs");
    ASSERT_TRUE(fs::create_directory(noPrograms));
    ASSERT_TRUE(fs::create_directory(logs));
    const std::string report = m_folder.file("help.txt");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "1",
                  "--keep-logs", logs, in, m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_HELP_REPORT"] = report;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    shown.env["PATH"] = noPrograms;
    shown.env["BROWSER"] = "";
    shown.env["DEFAULT_BROWSER"] = "";
    shown.env["QT_LOGGING_RULES"] = "";
    shown.timeout = std::chrono::milliseconds(120000);
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    const std::string hint = readFile(report);
    EXPECT_EQ(hint.rfind("hint No browser", 0), 0u) << hint;
    EXPECT_NE(hint.find("index"), std::string::npos) << "the hint names the help address: " << hint;
    const std::string log = readFile(logs + "/worker.log");
    std::size_t lines = 0;
    for (const std::string& line : linesOf(log)) lines += line.find("no browser could be started for ") != std::string::npos;
    EXPECT_EQ(lines, 1u) << log;

    expectShownIsHeadless(in, "1");
}

// Modes 2 and 3 in a 1200 x 560 window, at 100 and 150 percent, in each of
// the nine languages: every preset button and the preset combo box keep the
// height their style asks for (the panel scrolls rather than squeezing
// them), each button's text fits the room the style gives it, the buttons
// stand apart, and Apply afterwards writes the headless result of mode 3.
TEST_F(HostWindowLook, PresetButtonsKeepTheirHeightAndFitTheirTextsInEveryLanguageAndScale) {
    const std::string in = demoPhotoCrop(m_folder);
    if (in.empty()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    const std::string report = m_folder.file("presets.txt");
    ProcessSetup shown;
    shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", "3", in,
                  m_folder.file("shown.png")};
    shown.env["VEXLOR_TEST_PRESET_BUTTONS_REPORT"] = report;
    shown.env["VEXLOR_TEST_BUTTON"] = "apply";
    shown.timeout = std::chrono::milliseconds(180000);
    onRealDisplay(shown);
    const ProcessResult applied = runProcess(shown);
    ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

    // "mode M scale S lang L NAME x w text room h need"
    const QStringList lines = QString::fromStdString(readFile(report)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2 * 2 * 9 * 4) << readFile(report);
    int rightOfLast = -1;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        ASSERT_EQ(f.size(), 13) << line.toStdString();
        const std::string where = line.section(QLatin1Char(' '), 0, 6).toStdString();
        const QString name = f[6];
        const int x = f[7].toInt(), width = f[8].toInt(), text = f[9].toInt(), room = f[10].toInt();
        const int height = f[11].toInt(), need = f[12].toInt();
        EXPECT_GE(height, need) << where << ": squeezed to " << height << " px of " << need;
        if (name == QLatin1String("comboPresets")) continue;
        EXPECT_LE(text, room) << where << ": the text needs " << text << " px, the button gives " << room;
        if (name == QLatin1String("savePreset"))
            rightOfLast = x + width;
        else
            EXPECT_GT(x, rightOfLast) << where << " touches the button on its left";
        rightOfLast = x + width;
    }

    expectShownIsHeadless(in, "3");
}

#endif
