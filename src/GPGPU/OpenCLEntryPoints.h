#pragma once
// The process-wide table of OpenCL entry points. The program never links the
// OpenCL library: OpenCLLoadLibrary opens it at run time and looks up the 66
// functions of OpenCL 1.0 and 1.1; every call site then calls through the
// table by the function's standard name (OpenCL.clGetPlatformIDs(...)).
// The headers are used for the types only.

#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 110
#endif
#ifndef CL_USE_DEPRECATED_OPENCL_1_0_APIS
#define CL_USE_DEPRECATED_OPENCL_1_0_APIS
#endif
#ifndef CL_USE_DEPRECATED_OPENCL_1_1_APIS
#define CL_USE_DEPRECATED_OPENCL_1_1_APIS
#endif
#include <CL/cl.h>

#include <cstddef>
#include <string>

// The entry points in the order in which they are resolved.
#define ZELVO_OPENCL_FUNCTIONS(X) \
    X(clGetPlatformIDs) X(clGetPlatformInfo) X(clGetDeviceIDs) X(clGetDeviceInfo) \
    X(clCreateContext) X(clCreateContextFromType) X(clRetainContext) X(clReleaseContext) \
    X(clGetContextInfo) X(clCreateCommandQueue) X(clRetainCommandQueue) X(clReleaseCommandQueue) \
    X(clGetCommandQueueInfo) X(clSetCommandQueueProperty) X(clCreateBuffer) X(clCreateImage2D) \
    X(clCreateImage3D) X(clRetainMemObject) X(clReleaseMemObject) X(clGetSupportedImageFormats) \
    X(clGetMemObjectInfo) X(clGetImageInfo) X(clCreateSampler) X(clRetainSampler) \
    X(clReleaseSampler) X(clGetSamplerInfo) X(clCreateProgramWithSource) X(clCreateProgramWithBinary) \
    X(clRetainProgram) X(clReleaseProgram) X(clBuildProgram) X(clUnloadCompiler) \
    X(clGetProgramInfo) X(clGetProgramBuildInfo) X(clCreateKernel) X(clCreateKernelsInProgram) \
    X(clRetainKernel) X(clReleaseKernel) X(clSetKernelArg) X(clGetKernelInfo) \
    X(clGetKernelWorkGroupInfo) X(clWaitForEvents) X(clGetEventInfo) X(clRetainEvent) \
    X(clReleaseEvent) X(clGetEventProfilingInfo) X(clFlush) X(clFinish) \
    X(clEnqueueReadBuffer) X(clEnqueueWriteBuffer) X(clEnqueueCopyBuffer) X(clEnqueueReadImage) \
    X(clEnqueueWriteImage) X(clEnqueueCopyImage) X(clEnqueueCopyImageToBuffer) X(clEnqueueCopyBufferToImage) \
    X(clEnqueueMapBuffer) X(clEnqueueMapImage) X(clEnqueueUnmapMemObject) X(clEnqueueNDRangeKernel) \
    X(clEnqueueTask) X(clEnqueueNativeKernel) X(clEnqueueMarker) X(clEnqueueWaitForEvents) \
    X(clEnqueueBarrier) X(clGetExtensionFunctionAddress)

namespace Zelvo {
namespace GPGPU {

struct OpenCLEntryPoints {
#define ZELVO_OPENCL_MEMBER(name) decltype(&::name) name = nullptr;
    ZELVO_OPENCL_FUNCTIONS(ZELVO_OPENCL_MEMBER)
#undef ZELVO_OPENCL_MEMBER
};

constexpr std::size_t kOpenCLEntryPointCount = 66;
static_assert(sizeof(OpenCLEntryPoints) == kOpenCLEntryPointCount * sizeof(void (*)()),
              "one pointer per entry point");

// Null until the library is loaded; written by the loader only.
extern OpenCLEntryPoints OpenCL;

// 0: loaded and the table filled, or loaded before; -1: the library did not
// open; -2: the exit handler could not be registered (the library is closed
// again). A name the library lacks leaves its pointer null.
int OpenCLLoadLibrary(const char* path);
// The exit handler: closes the library and clears the handle.
void OpenCLUnloadLibrary();

// The library the layer loads: "libOpenCL.so.1" (the ICD loader) unless a
// test has named another one.
std::string openCLLibraryName();

// Hooks for the tests of this layer and of its users.
namespace Testing {
// Names the library that device initialisation loads (null: the default).
void setLibraryName(const char* path);
// The n-th call (counting from 1, from now on) of the named table function
// fails with the status: a function answering a status returns it, a function
// answering an object returns null and stores the status in its error
// arguments. false for a name outside the table.
bool failCall(const char* name, int nth, cl_int status);
// Removes every pending failure.
void clearFailures();
// How often the library was opened and the exit handler registered.
int libraryOpenCount();
int exitHandlerCount();
// Whether the library is loaded now.
bool libraryLoaded();
} // namespace Testing

} // namespace GPGPU
} // namespace Zelvo
