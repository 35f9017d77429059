// The retry flag of the OpenCL layer: raised by a failed GPU run, taken once.

#include "GPGPU/OpenCLlayout.h"

#include <gtest/gtest.h>

using Zelvo::GPGPU::OpenCLlayout;

TEST(OpenCLlayout, RetryFlagIsTakenOnceAndTurnsTheGpuOff) {
    OpenCLlayout& layout = OpenCLlayout::instance();
    EXPECT_EQ(&layout, &OpenCLlayout::instance());
    layout.TakeRetryFlag();
    EXPECT_FALSE(layout.TakeRetryFlag());
    layout.RetryOnCpu();
    EXPECT_FALSE(layout.UseGpu());
    EXPECT_TRUE(layout.TakeRetryFlag());
    EXPECT_FALSE(layout.TakeRetryFlag());
}
