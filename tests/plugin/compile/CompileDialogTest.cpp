// The compile thread behind its progress dialog, on the stub library whose
// builds take a while: progress steps, cancelling (answered No and Yes),
// Escape while compiling, and no dialog without a queue or when nobody may
// answer one.
#include "GPGPU/GpgpuTestSupport.h"

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/CompileThread.h"
#include "plugin/CompileProgressDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <cstring>
#include <functional>

using namespace Zelvo::GPGPU;
using ZelvoTest::GpgpuTest;

namespace {

// The dialog is searched for afresh on every tick, so no pointer to it is kept between ticks.
// Hidden ones are skipped: null means that none is on screen at this moment.
compileprogressui* findDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<compileprogressui*>(w))
            if (dialog->isVisible()) return dialog;
    return nullptr;
}

QMessageBox* findQuestion() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w))
            if (box->isVisible()) return box;
    return nullptr;
}

class CompileDialogTest : public GpgpuTest {
protected:
    void SetUp() override {
        GpgpuTest::SetUp();
        // With this variable at "1" no dialog appears, so a value inherited from the environment
        // must not reach these tests.
        m_env.set("ZELVO_NONINTERACTIVE", nullptr);
        m_stub = useStub();
        ASSERT_NE(m_stub, nullptr);
        // Ten times the 2 ms tick of compile(), so ticks fall within a build and the tests can act
        // while it runs.
        m_stub->buildDelayMs = 20;
        startApp();
        InstallCompileProgressDialog();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
        BlurGPUFilter::registerKernels();  // three programs, none cached
        // The expected bar steps and build counts of the tests below rest on these three queued
        // programs.
        ASSERT_EQ(layout().compileThread().count(), 3);
    }

    // Runs the compilation while tick() is called every few milliseconds
    // from the event loops (the dialog's and the question box's).
    void compile(std::function<void()> tick) {
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, tick);
        timer.start();
        // Returns only when the compilation has ended; the ticks run in event loops nested in this
        // call. Test locals captured by reference therefore stay valid, and the checks after
        // compile() see the final state.
        layout().CompileWithProgress(nullptr);
        timer.stop();
    }

    // Steers the builds and counts them. pauseAtBuild is one-based and holds that build until
    // resume is set, so a test that pauses must set resume on some tick or compile() does not
    // return.
    ZelvoStub::Config* m_stub = nullptr;
};

} // namespace

TEST_F(CompileDialogTest, ThreeProgramsStepTheBarAndAccept) {
    QList<int> values;
    bool checkedForm = false;
    // Holding the first build lets the tick find the form while the bar is still at 0.
    m_stub->pauseAtBuild = 1;
    compile([&] {
        compileprogressui* dialog = findDialog();
        if (!dialog || checkedForm) return;
        checkedForm = true;
        m_stub->resume = true;
        values << dialog->progressBar()->value();
        // The connection has no receiver object and lasts as long as the bar, so it may only
        // capture what outlives this tick, as values does.
        QObject::connect(dialog->progressBar(), &QProgressBar::valueChanged, [&](int v) { values << v; });
        EXPECT_EQ(dialog->objectName(), "compileprogressuiClass");
        EXPECT_EQ(dialog->windowTitle(), "Compilation Progress");
        EXPECT_EQ(dialog->label()->text(), "Preparing for GPU acceleration...");
        EXPECT_EQ(dialog->cancelButton()->text(), "Cancel");
        EXPECT_EQ(dialog->size(), QSize(450, 71));
        EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::CustomizeWindowHint));
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
        EXPECT_EQ(dialog->progressBar()->maximum(), 10000);
        EXPECT_FALSE(dialog->progressBar()->isTextVisible());
        EXPECT_TRUE(dialog->isModal());
    });
    // The form checks run inside the tick; without this line they would pass unnoticed if no
    // dialog ever appeared.
    EXPECT_TRUE(checkedForm);
    // Each of the three programs is a third of 10000, rounded to nearest: 3333.3 gives 3333 and
    // 6666.7 gives 6667, where truncation would give 6666.
    EXPECT_EQ(values, QList<int>({0, 3333, 6667, 10000}));
    EXPECT_EQ(m_stub->buildsFinished.load(), 3);
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_FALSE(layout().initFailed());
    EXPECT_EQ(layout().compileThread().count(), 0);
    EXPECT_EQ(findDialog(), nullptr);
}

TEST_F(CompileDialogTest, NothingQueuedShowsNoDialog) {
    compile([] {});  // the three programs
    ASSERT_EQ(layout().compileThread().count(), 0);
    bool shown = false;
    // The counter runs on across compilations, so the second run is compared with the count the
    // first one left.
    const int builds = m_stub->buildsStarted.load();
    compile([&] { shown |= findDialog() != nullptr; });
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_stub->buildsStarted.load(), builds);
    EXPECT_TRUE(layout().deviceReady());
}

TEST_F(CompileDialogTest, CancelAnsweredNoChangesNothing) {
    bool clicked = false, answered = false;
    QString title, text;
    m_stub->pauseAtBuild = 1;
    compile([&] {
        // The question is looked for first, because the progress dialog is still visible while the
        // box is open.
        if (QMessageBox* box = findQuestion()) {
            if (answered) return;
            answered = true;
            title = box->windowTitle();
            text = box->text();
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            box->button(QMessageBox::No)->click();
            m_stub->resume = true;
            return;
        }
        compileprogressui* dialog = findDialog();
        if (dialog && !clicked && m_stub->buildsStarted.load() >= 1) {
            clicked = true;
            // Queued, so that the box opens after this tick has returned. A direct click would run
            // the box's event loop inside the tick, and Qt does not fire a timer again while its
            // timeout is still being handled, so nobody would answer.
            QMetaObject::invokeMethod(dialog->cancelButton(), "click", Qt::QueuedConnection);
        }
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(title, "Attention");
    EXPECT_EQ(text, "The process will be canceled. Are you sure?");
    EXPECT_EQ(m_stub->buildsFinished.load(), 3);
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_FALSE(layout().initFailed());
}

TEST_F(CompileDialogTest, CancelAnsweredYesDuringTheSecondProgramRejects) {
    bool clicked = false, answered = false, checkedAfter = false, secondBox = false;
    m_stub->pauseAtBuild = 2;  // the second build waits for the answer
    compile([&] {
        if (QMessageBox* box = findQuestion()) {
            if (answered) {
                secondBox = true;
                // An unexpected second box is answered as well, so the test fails on secondBox
                // instead of hanging.
                box->button(QMessageBox::No)->click();
                return;
            }
            answered = true;
            box->button(QMessageBox::Yes)->click();
            return;
        }
        compileprogressui* dialog = findDialog();
        if (!dialog) return;
        if (!clicked && m_stub->buildsStarted.load() == 2) {
            clicked = true;
            QMetaObject::invokeMethod(dialog->cancelButton(), "click", Qt::QueuedConnection);
        } else if (answered && !checkedAfter) {
            checkedAfter = true;
            // After Yes the dialog stays open until the running build returns. That build is still
            // held here, so the waiting state can be read before resume lets it go.
            EXPECT_EQ(dialog->label()->text(), "Process is canceled. Please wait.");
            EXPECT_FALSE(dialog->cancelButton()->isEnabled());
            dialog->setCancel();  // a second request does nothing
            m_stub->resume = true;
        }
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(checkedAfter);
    EXPECT_FALSE(secondBox);
    EXPECT_EQ(m_stub->buildsStarted.load(), 2);  // the third is not compiled
    // The context may only be released once the build thread is out of its build.
    EXPECT_EQ(m_stub->buildsRunningAtContextRelease.load(), 0);
    EXPECT_TRUE(takeTexts().contains("Error: opencl compillation rejected\n"));
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_TRUE(layout().initFailed());
    EXPECT_EQ(layout().compileThread().count(), 0);
    layout().SaveInitOK();
    // toBool() is also false for a missing value, so this holds whether the flag is stored as
    // false or not at all.
    EXPECT_FALSE(user(QStringLiteral("InitOK")).toBool());
}

TEST_F(CompileDialogTest, EscapeIsACancelRequestThatWaitsForTheThread) {
    bool pressed = false, stillOpen = false;
    m_stub->pauseAtBuild = 1;
    compile([&] {
        compileprogressui* dialog = findDialog();
        if (!dialog) return;
        if (!pressed && m_stub->buildsStarted.load() == 1) {
            pressed = true;
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // sendEvent() returns after the key has been handled, so the next line sees its
            // effect. No tick answers a question box here: Escape has to cancel without asking.
            QCoreApplication::sendEvent(dialog, &escape);
            // A plain QDialog hides at once on Escape. Visible with no build finished shows that
            // this one waits for the thread.
            stillOpen = dialog->isVisible() && m_stub->buildsFinished.load() == 0;
            m_stub->resume = true;
        }
    });
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_stub->buildsStarted.load(), 1);
    EXPECT_EQ(m_stub->buildsFinished.load(), 1);
    EXPECT_EQ(m_stub->contextsReleased.load(), 1);
    EXPECT_EQ(m_stub->buildsRunningAtContextRelease.load(), 0);
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_TRUE(layout().initFailed());
}

TEST_F(CompileDialogTest, BlurAndBoxFamiliesRegisterOncePerProcess) {
    BlurGPUFilter::registerKernels();  // registered in SetUp already
    EXPECT_EQ(layout().compileThread().count(), 3);
    EXPECT_NE(layout().kernelSlot("BlurFastCol2"), nullptr);
    EXPECT_NE(layout().kernelSlot("BlurClassicRow0"), nullptr);
    EXPECT_EQ(layout().kernelSlot("BoxRow1"), nullptr);
    BlurGPUFilter::registerBoxKernels();
    EXPECT_EQ(layout().compileThread().count(), 6);
    // A kernel shares the slot of the program that holds it, so the two pointers are equal.
    EXPECT_EQ(layout().kernelSlot("BoxRow1"), layout().programSlot(":/Resources/Box.cl1"));
    m_env.set("ZELVO_NONINTERACTIVE", "1");
    compile([] {});
    EXPECT_EQ(m_stub->buildsFinished.load(), 6);
    BlurGPUFilter::registerKernels();
    BlurGPUFilter::registerBoxKernels();
    // Registering again after the compilation queues nothing either.
    EXPECT_EQ(layout().compileThread().count(), 0);
}

TEST_F(CompileDialogTest, NoDialogWhenNobodyMayAnswer) {
    // Set after SetUp has installed the dialog, so the variable has to count when the compilation
    // starts.
    m_env.set("ZELVO_NONINTERACTIVE", "1");
    bool shown = false;
    compile([&] { shown |= findDialog() != nullptr; });
    EXPECT_FALSE(shown);
    EXPECT_EQ(m_stub->buildsFinished.load(), 3);
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_FALSE(layout().initFailed());
}

TEST_F(CompileDialogTest, ABuildFailureStopsTheQueueAndTheDialogStillAccepts) {
    std::strcpy(m_stub->failBuildWith, "BlurFastRow");
    compile([] {});
    // The failing program is built once more before the queue stops; no
    // other program is started.
    EXPECT_EQ(m_stub->buildsStarted.load(), 2);
    EXPECT_FALSE(layout().deviceReady());
    // A failed build leaves the device not ready but does not count as a failed initialisation; a
    // cancelled compilation sets both and also writes the rejection text.
    EXPECT_FALSE(layout().initFailed());
    EXPECT_FALSE(takeTexts().contains("Error: opencl compillation rejected\n"));
}
