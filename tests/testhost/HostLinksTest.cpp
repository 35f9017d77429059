// vexlor-host --show with the test worker where no browser starts (no
// xdg-open and no browser on the path, none named): the product's page that
// a mode's filter opens and a link clicked in the news list are each told
// in the window's hint panel, naming the address, and left as one line in
// the worker's log file under the built-in log rules; Apply afterwards
// writes the headless result.

#include "HostTestSupport.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

#if defined(VEXLOR_WORKER_PATH) && defined(VEXLOR_BUTTON_WORKER_PATH)

using namespace Zelvo::VexlorHost::Test;

namespace {

class HostWindowLinks : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X display";
        m_settings.enter(m_folder.file("config"));
    }
    void TearDown() override { m_settings.leave(); }

    TempFolder m_folder;
    OwnUserSettings m_settings;
};

} // namespace

TEST_F(HostWindowLinks, TheProductPageAndANewsLinkWithoutABrowserAreToldInTheHintPanelAndTheLog) {
    const std::string in = demoPhotoCrop(m_folder);
    if (in.empty()) GTEST_SKIP() << "no demo photograph (lomiri-wallpapers-16.04)";
    for (const char* mode : {"1", "2", "3"}) {
        SCOPED_TRACE(std::string("mode ") + mode);
        const std::string noPrograms = m_folder.file(std::string("bin") + mode);
        const std::string logs = m_folder.file(std::string("logs") + mode);
        ASSERT_TRUE(fs::create_directory(noPrograms));
        ASSERT_TRUE(fs::create_directory(logs));
        const std::string report = m_folder.file(std::string("links") + mode + ".txt");
        const std::string shownFile = m_folder.file(std::string("shown") + mode + ".png");
        ProcessSetup shown;
        shown.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_BUTTON_WORKER_PATH, "--show", "--mode", mode,
                      "--keep-logs", logs, in, shownFile};
        shown.env["VEXLOR_TEST_LINKS_REPORT"] = report;
        shown.env["VEXLOR_TEST_BUTTON"] = "apply";
        shown.env["PATH"] = noPrograms;
        shown.env["BROWSER"] = "";
        shown.env["DEFAULT_BROWSER"] = "";
        shown.env["QT_LOGGING_RULES"] = "";
        shown.timeout = std::chrono::milliseconds(120000);
        onRealDisplay(shown);
        const ProcessResult applied = runProcess(shown);
        ASSERT_EQ(applied.exitCode(), 0) << failureText(applied);

        // "page <hint>" and "news <hint>"
        const std::vector<std::string> hints = linesOf(readFile(report));
        ASSERT_EQ(hints.size(), 2u) << readFile(report);
        EXPECT_EQ(hints[0].rfind("page No browser", 0), 0u) << hints[0];
        EXPECT_NE(hints[0].find("/vexlor/index.php"), std::string::npos) << "the hint names the page: " << hints[0];
        EXPECT_EQ(hints[1].rfind("news No browser", 0), 0u) << hints[1];
        EXPECT_NE(hints[1].find("https://news.example/linked"), std::string::npos)
            << "the hint names the link: " << hints[1];

        const std::string log = readFile(logs + "/worker.log");
        std::size_t page = 0, news = 0;
        for (const std::string& line : linesOf(log)) {
            if (line.find("no browser could be started for ") == std::string::npos) continue;
            page += line.find("/vexlor/index.php") != std::string::npos;
            news += line.find("https://news.example/linked") != std::string::npos;
        }
        EXPECT_EQ(page, 1u) << log;
        EXPECT_EQ(news, 1u) << log;

        ProcessSetup headless;
        headless.args = {VEXLOR_HOST_PATH, "--worker", VEXLOR_WORKER_PATH, "--mode", mode, in,
                         m_folder.file(std::string("headless") + mode + ".png")};
        const ProcessResult ran = runProcess(headless);
        ASSERT_EQ(ran.exitCode(), 0) << failureText(ran);
        const QImage a(QString::fromStdString(shownFile));
        const QImage b(QString::fromStdString(m_folder.file(std::string("headless") + mode + ".png")));
        ASSERT_FALSE(a.isNull());
        EXPECT_EQ(a, b) << "Apply in the window writes the headless result";
    }
}

#endif
