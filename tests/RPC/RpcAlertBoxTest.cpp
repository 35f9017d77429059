// The "RPC Error" alert as a real message box. Needs a display (the full
// test run has a virtual one); skipped without. Each case runs in a forked
// child, which connects to the display and dismisses the box like a user.

#include "RPC/RpcLog.h"
#include "RpcTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using namespace Zelvo::RPC;
using Zelvo::RPC::Test::ScopedChannelLog;

namespace {

enum ChildResult { BoxSeenAndDismissed = 0, BoxWrong = 2, BoxNeverSeen = 3 };

// Looks for the modal alert; when found checks it and presses its button.
// Runs on the GUI thread.
void dismissAlert(std::atomic<int>& result) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || result.load() != BoxNeverSeen)
        return;
    const QList<QAbstractButton*> buttons = box->buttons();
    const bool right = box->text() == QLatin1String("RPC Error") &&
                       box->informativeText().contains(QLatin1String("[M] Product: \t")) &&
                       box->informativeText().endsWith(QLatin1String("\nshown for real")) && buttons.size() == 1 &&
                       buttons.front()->text() == QLatin1String("Ok");
    result = right ? BoxSeenAndDismissed : BoxWrong;
    if (!buttons.isEmpty())
        buttons.front()->click();
}

int runAlertInChild(bool withApplication) {
    ::setenv("ZELVO_NONINTERACTIVE", "0", 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    std::atomic<int> result{BoxNeverSeen};
    if (withApplication) {
        static int argc = 1;
        static char name[] = "alert-test";
        static char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] { dismissAlert(result); });
        timer.start(20);
        rpcAlert("shown for %s", "real");
        return result.load();
    }
    // The alert makes its own application object: knock on its event loop
    // from a helper thread until the box has been dismissed.
    std::atomic<bool> done{false};
    std::thread helper([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done.load() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(app, [&] { dismissAlert(result); }, Qt::QueuedConnection);
        }
    });
    rpcAlert("shown for %s", "real");
    done = true;
    helper.join();
    return result.load();
}

class RpcAlertBoxTest : public ::testing::TestWithParam<bool> {};

TEST_P(RpcAlertBoxTest, ShowsTheTextAndReturnsWhenDismissed) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no display";
    ScopedChannelLog log(nullptr);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int result = runAlertInChild(GetParam());
        std::fflush(nullptr);
        ::_exit(result);
    }
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    pid_t done = 0;
    while ((done = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (done == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the alert did not return";
    }
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), BoxSeenAndDismissed);
    EXPECT_NE(log.text().find("\nshown for real\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Application, RpcAlertBoxTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Existing" : "Temporary");
                         });

} // namespace
