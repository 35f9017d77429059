// The product's GPU start-up on PoCL's CPU device (allowed by
// ZELVO_OPENCL_ALLOW_CPU=1): the crash guard "InitOK" around the device
// choice and the compilation, the guard left false by an earlier crash, the
// product's GPU setting, and the starts that find no device.

#include "MainWindowTestKit.h"

#include "GPGPU/CompileThread.h"
#include "plugin/mainwindow/GpuStartup.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Zelvo;
using Zelvo::GPGPU::OpenCLlayout;
using ZelvoTest::MainWindowTest;

namespace {

class GpuStartup : public MainWindowTest {};

// The on-disk value of "InitOK" (what a crashed process leaves behind).
QVariant savedInitOK() {
    return QSettings(QSettings::UserScope, makerName(), productName()).value(QStringLiteral("InitOK"));
}

// The names of the start markers beside the program caches.
QStringList guardMarkers() {
    QStringList names;
    QDirIterator it(QDir::homePath(), {QStringLiteral("start-*.guard")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << QFileInfo(it.next()).fileName();
    const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    if (!data.isEmpty() && !data.startsWith(QDir::homePath())) {
        QDirIterator more(data, {QStringLiteral("start-*.guard")}, QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (more.hasNext()) names << QFileInfo(more.next()).fileName();
    }
    return names;
}

} // namespace

// A first start (no "InitOK" yet) compiles the product's programs behind
// this process's marker on disk, leaving the shared setting alone while it
// runs, and writes it true afterwards; the algorithm may then use the GPU.
TEST_F(GpuStartup, AFirstStartCompilesBehindTheGuardAndLeavesItTrue) {
    ASSERT_FALSE(savedInitOK().isValid());
    // A compile "dialog" that only looks at the disk while the thread runs;
    // it is asked for only when boxes may be shown.
    m_env.set("ZELVO_NONINTERACTIVE", nullptr);
    QList<QVariant> guardWhileCompiling;
    QStringList markersWhileCompiling;
    int queuedAtCompile = 0;
    OpenCLlayout::SetCompileProgressUI([&](GPGPU::CompileThread& thread, QObject* parent) {
        EXPECT_EQ(parent, nullptr) << "the dialog has no parent window";
        guardWhileCompiling << savedInitOK();
        markersWhileCompiling = guardMarkers();
        queuedAtCompile = thread.count();
        thread.start();
        thread.wait();
        return OpenCLlayout::kCompileUIAccepted;
    });
    startApp();
    initOpenCL();
    OpenCLlayout::SetCompileProgressUI(nullptr);

    const QStringList log = takeTexts();
    EXPECT_EQ(countLines(log, QStringLiteral("GPUinitStart\n")), 1);
    ASSERT_EQ(guardWhileCompiling.size(), 1) << "one compilation behind the dialog";
    EXPECT_NE(guardWhileCompiling.first(), QVariant(false)) << "a start going on turns no other one off";
    EXPECT_EQ(markersWhileCompiling,
              QStringList({QStringLiteral("start-%1.guard").arg(QCoreApplication::applicationPid())}))
        << "this process's marker is on disk while compiling";
    EXPECT_TRUE(guardMarkers().isEmpty()) << "and gone afterwards";
    EXPECT_GT(queuedAtCompile, 0);
    EXPECT_EQ(savedInitOK().toBool(), true);
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_TRUE(layout().UseGpu());
    EXPECT_EQ(layout().algorithm(), QStringLiteral("Vexlor/Option/UseGPU"));
    cl_program* fastVxl = layout().kernelSlot("FastVxl2");
    ASSERT_NE(fastVxl, nullptr) << "the product's kernels are registered";
    EXPECT_NE(*fastVxl, nullptr) << "and built";
    EXPECT_FALSE(programCacheFiles().isEmpty()) << "the built programs are cached in the home";
    // The guard is written after the driver's start and after the
    // compilation.
    QStringList guard;
    for (const QString& line : log)
        if (line.startsWith(QLatin1String("Set InitOK")) || line == QLatin1String("GPUinitStart\n"))
            guard << line.trimmed();
    EXPECT_EQ(guard, QStringList({"Set InitOK to 1", "GPUinitStart", "Set InitOK to 1"}));
}

// An earlier start that died inside the driver left the guard false: the
// driver is left alone, nothing is registered or compiled, no GPU.
TEST_F(GpuStartup, AGuardLeftFalseRegistersAndCompilesNothing) {
    setUser(QStringLiteral("InitOK"), false);
    startApp();
    initOpenCL();
    const QStringList log = takeTexts();
    EXPECT_EQ(countLines(log, QStringLiteral("GPUinitStart\n")), 0);
    EXPECT_FALSE(GPGPU::Testing::libraryLoaded()) << "the OpenCL library is not even loaded";
    EXPECT_EQ(layout().kernelSlot("FastVxl2"), nullptr);
    EXPECT_EQ(layout().compileThread().count(), 0);
    EXPECT_FALSE(layout().deviceReady());
    EXPECT_FALSE(layout().UseGpu());
    EXPECT_EQ(savedInitOK(), QVariant(false)) << "only the preferences arm the guard again";
    EXPECT_TRUE(programCacheFiles().isEmpty());
}

// The product's GPU setting off: the device starts, but the filters are
// told not to use it.
TEST_F(GpuStartup, TheGpuSettingOffKeepsAReadyDeviceUnused) {
    setUser(QStringLiteral("Vexlor/Option/UseGPU"), false);
    startApp();
    initOpenCL();
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_FALSE(layout().UseGpu());
    EXPECT_EQ(user(QStringLiteral("Vexlor/Option/UseGPU")), QVariant(false));
}

// No device to take: without the CPU switch (PoCL offers only its CPU
// device) or with the marker file in the home. The start runs to its end,
// the guard ends true (nothing crashed) and the filters stay on the CPU.
TEST_F(GpuStartup, StartsWithoutADeviceLeaveTheFiltersOnTheCpu) {
    struct Case {
        const char* name;
        bool cpuSwitch;
        bool marker;
    };
    const Case cases[] = {{"without the CPU switch", false, false}, {"with the marker file", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env.set("ZELVO_OPENCL_ALLOW_CPU", c.cpuSwitch ? "1" : nullptr);
        const QString marker = m_root + QStringLiteral("/home/zelvo-no-gpu.txt");
        QFile::remove(marker);
        if (c.marker) {
            QFile file(marker);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        startApp();
        initOpenCL();
        EXPECT_FALSE(layout().deviceReady());
        EXPECT_FALSE(layout().UseGpu());
        EXPECT_EQ(savedInitOK(), QVariant(true));
        EXPECT_EQ(countLines(takeTexts(), QStringLiteral("GPUinitStart\n")), 1);
        EXPECT_TRUE(programCacheFiles().isEmpty());
        m_app.reset();
        qInstallMessageHandler(m_previousHandler);
    }
}

// The preferences' start re-arms a guard left false and starts the GPU.
TEST_F(GpuStartup, TheRearmedStartTakesTheDeviceAfterACrash) {
    setUser(QStringLiteral("InitOK"), false);
    startApp();
    EXPECT_TRUE(startGpuComputing(GpuStartGuard::kRearm));
    EXPECT_TRUE(layout().deviceReady());
    EXPECT_EQ(savedInitOK(), QVariant(true));
    cl_program* fastVxl = layout().kernelSlot("FastVxl2");
    ASSERT_NE(fastVxl, nullptr);
    EXPECT_NE(*fastVxl, nullptr);
    EXPECT_EQ(countLines(takeTexts(), QStringLiteral("GPUinitStart\n")), 1);
}
