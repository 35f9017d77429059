#pragma once
// The fixture of the filters' jobs on the OpenCL route: the OpenCL layer
// started as the product starts it (device, the Vexlor programs, the
// algorithm's GPU switch) on PoCL's CPU device. For the tests of the filters
// in the image window (tests/plugin/filters) only.

#include "GPGPU/GpgpuTestSupport.h"
#include "GPGPU/OpenCLEntryPoints.h"
#include "GPGPU/VexlorPrograms.h"

#include <QString>

#include <gtest/gtest.h>

namespace ZelvoTest {

class FilterGpuTest : public GpgpuTest {
protected:
    static QString algorithm() { return QStringLiteral("Vexlor/Option/UseGPU"); }

    void SetUp() override {
        GpgpuTest::SetUp();
        m_env.set("ZELVO_NONINTERACTIVE", "1");
        startApp();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
        Zelvo::GPGPU::registerVexlorPrograms();
        layout().CompileWithProgress(nullptr);
        ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();
        allowGpu();
    }
    // No failures armed, the GPU switched on and allowed, no retry asked for
    // and the log so far forgotten.
    void allowGpu() {
        Zelvo::GPGPU::Testing::clearFailures();
        ZelvoApplication::instance()->settingsGroup(QString()).setValue(algorithm(), true);
        layout().SetAlgorithm(algorithm());
        ASSERT_TRUE(layout().UseGpu());
        layout().TakeRetryFlag();
        takeLog();
    }
    // The OpenCL errors logged since the last look.
    static int errorLines() { return int(takeTexts().filter(QStringLiteral("Error at")).size()); }
};

} // namespace ZelvoTest
