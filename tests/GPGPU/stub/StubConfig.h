#pragma once
// The configuration of the test-only OpenCL stub: a fake library with the
// entry points the layer calls, whose platforms, devices and behaviour the
// tests set through zelvoStubConfig() before the layer loads it.

#define CL_TARGET_OPENCL_VERSION 110
#define CL_USE_DEPRECATED_OPENCL_1_0_APIS
#define CL_USE_DEPRECATED_OPENCL_1_1_APIS
#include <CL/cl.h>

#include <atomic>
#include <cstddef>

namespace ZelvoStub {

struct Device {
    char name[64] = "Stub GPU";
    char vendor[64] = "Stub Vendor";
    char driver[64] = "1.0";
    cl_device_type type = CL_DEVICE_TYPE_GPU;
    cl_uint computeUnits = 8;
    std::size_t maxWorkGroupSize = 256;
    cl_uint dimensions = 3;
    std::size_t itemSizes[3] = {256, 256, 256};
    char extensions[256] = "cl_khr_global_int32_base_atomics cl_khr_byte_addressable_store";
    cl_ulong localMemSize = 32768;
    cl_ulong globalMemSize = 1ull << 30;
};

struct Platform {
    char name[64] = "Stub Platform";
    bool hasDevice = true;
    Device device;
};

struct Config {
    int platformCount = 1;
    Platform platforms[4];
    // What the kernels report: their required work-group size (0: none), the
    // largest group they can run (0: the device's) and their local memory.
    std::size_t compileGroupSize[3] = {0, 0, 0};
    std::size_t kernelGroupSize = 0;
    cl_ulong kernelLocalMem = 0;
    // The process aborts when this entry point is called (empty: never).
    char abortIn[64] = "";
    // The process stops for good when this entry point is called (empty:
    // never), after creating the file hangFlag names (empty: none).
    char hangIn[64] = "";
    char hangFlag[512] = "";
    // Every build takes this long.
    int buildDelayMs = 0;
    // The build of this number (counting from 1; 0: none) waits until resume is set.
    std::atomic<int> pauseAtBuild{0};
    std::atomic<bool> resume{false};
    // A build of a source containing this text fails (empty: none fails).
    char failBuildWith[64] = "";
    std::atomic<int> buildsStarted{0};
    std::atomic<int> buildsFinished{0};
    std::atomic<int> programsFromSource{0};
    std::atomic<int> programsFromBinary{0};
    std::atomic<int> programsReleased{0};
    std::atomic<int> contextsCreated{0};
    std::atomic<int> contextsReleased{0};
    // Builds started but not finished when the last context was released.
    std::atomic<int> buildsRunningAtContextRelease{0};
    std::atomic<int> queuesReleased{0};
    std::atomic<int> kernelsCreated{0};
    std::atomic<int> kernelsReleased{0};
    std::atomic<int> writes{0};
    std::atomic<int> reads{0};
    std::atomic<int> launches{0};
};

} // namespace ZelvoStub

extern "C" ZelvoStub::Config* zelvoStubConfig();
