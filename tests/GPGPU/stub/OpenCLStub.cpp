// A fake OpenCL library for the tests of the OpenCL layer: the entry points the
// layer calls, over platforms and devices the test describes. Programs
// "compile" by keeping their source, and their binary is the source behind a
// tag; buffers are host memory; kernels run nothing.
#include <fcntl.h>
#include <unistd.h>
#include "StubConfig.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <new>
#include <vector>

using ZelvoStub::Config;

namespace {

// The one state the test and the fake library share: the test sets it through zelvoStubConfig(),
// and the entry points read it afresh on each call, so a changed setting counts from the next call
// on. The counters and the pause switches are atomics, so a test can watch them while a build
// waits on another thread.
Config g_config;
// A platform or device handle is the address of one of these ints, whose value is not used. The
// index carries the meaning: tag i stands for g_config.platforms[i], so both arrays have as many
// elements as Config::platforms.
int g_platformTags[4];
int g_deviceTags[4];
// One queue and one event serve all callers. They are not heap objects, so releasing them frees
// nothing and the same address can be handed out again.
int g_queueTag;
int g_eventTag;

// Six characters in front of the source make a binary. The array also holds the terminating zero,
// which is why the length is taken as sizeof minus one where a binary is read.
const char kBinaryTag[] = "ZSTUB:";

struct Program {
    std::string source;
};
struct Kernel {
    std::string name;
};
// The length of the vector is the size of the buffer, and the read, write and copy calls check
// their ranges against it.
struct Memory {
    std::vector<unsigned char> bytes;
};

// Objects the layer has not released are still the library's at exit.
template <class T>
std::vector<T*>& live() {
    static auto* objects = new std::vector<T*>;  // never destroyed: still reachable at exit
    return *objects;
}
// Each type has a list of its own, so an object must be dropped as the type it was kept as: int
// for contexts, and Program, Kernel or Memory for the others.
template <class T>
T* keep(T* object) {
    live<T>().push_back(object);
    return object;
}
template <class T>
void drop(T* object) {
    auto& objects = live<T>();
    // The entry leaves the list before the object is deleted, so the list does not hold a pointer
    // to freed memory.
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
    delete object;
}

// Every OpenCL entry point calls this first, before it looks at its arguments or touches a
// counter. The name must equal the configured one letter for letter; a setting that matches no
// entry point has no effect.
void enter(const char* name) {
    if (g_config.abortIn[0] && std::strcmp(g_config.abortIn, name) == 0) std::abort();
    if (g_config.hangIn[0] && std::strcmp(g_config.hangIn, name) == 0) {
        // The file appears before the process stops, so another process can wait for it and know
        // that the call was reached. If it cannot be created, the call hangs all the same.
        if (g_config.hangFlag[0]) {
            const int fd = ::open(g_config.hangFlag, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            if (fd >= 0) ::close(fd);
        }
        // pause() returns after a signal handler has run, so the loop goes back to waiting. Only
        // something that ends the process ends this call.
        for (;;) ::pause();
    }
}

// The two-step query of OpenCL: a caller first asks for the size with a null out, then comes back
// with a buffer. For the name "Stub GPU" the size is 9: a capacity of 9 is filled, and one of 8
// gives CL_INVALID_VALUE with nothing copied, though sizeOut already holds 9.
cl_int answer(const void* data, std::size_t size, std::size_t capacity, void* out, std::size_t* sizeOut) {
    if (sizeOut) *sizeOut = size;
    if (out) {
        if (capacity < size) return CL_INVALID_VALUE;
        std::memcpy(out, data, size);
    }
    return CL_SUCCESS;
}

// The terminating zero is part of the answer, so an empty text still has size 1.
cl_int answerText(const char* text, std::size_t capacity, void* out, std::size_t* sizeOut) {
    return answer(text, std::strlen(text) + 1, capacity, out, sizeOut);
}

// The handle is only compared and not dereferenced, so null or a foreign pointer gives -1. All
// four tags are tried, whatever platformCount says.
int platformIndex(cl_platform_id p) {
    for (int i = 0; i < 4; ++i)
        if (p == reinterpret_cast<cl_platform_id>(&g_platformTags[i])) return i;
    return -1;
}
// The result is also the index of the platform the device belongs to, because a platform has at
// most one device. Callers use it directly in g_config.platforms.
int deviceIndex(cl_device_id d) {
    for (int i = 0; i < 4; ++i)
        if (d == reinterpret_cast<cl_device_id>(&g_deviceTags[i])) return i;
    return -1;
}

} // namespace

extern "C" {

// The attribute keeps the function exported when the library is built with hidden symbols. The
// pointer stays good across zelvoStubReset(), which rebuilds the object at the same address.
__attribute__((visibility("default"))) Config* zelvoStubConfig() { return &g_config; }

// Back to a freshly loaded library's configuration and counters, for the
// next case of the same process.
__attribute__((visibility("default"))) void zelvoStubReset() {
    // The atomics make Config impossible to assign, so it is destroyed and constructed again in
    // place. No entry point may be running meanwhile, since it would read the object between the
    // two steps. Objects still in the live lists stay there.
    g_config.~Config();
    new (&g_config) Config();
}

CL_API_ENTRY cl_int CL_API_CALL clGetPlatformIDs(cl_uint num_entries, cl_platform_id* platforms,
                                                 cl_uint* num_platforms) {
    enter("clGetPlatformIDs");
    // Capped at the number of tags, so a larger platformCount cannot lead past the arrays.
    const cl_uint count = cl_uint(std::min(g_config.platformCount, 4));
    if (num_platforms) *num_platforms = count;
    // The count above is the full number, even if fewer fit. With platformCount 2 and num_entries
    // 1, one handle is written and 2 is reported.
    for (cl_uint i = 0; platforms && i < count && i < num_entries; ++i)
        platforms[i] = reinterpret_cast<cl_platform_id>(&g_platformTags[i]);
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clGetPlatformInfo(cl_platform_id platform, cl_platform_info param_name,
                                                  size_t param_value_size, void* param_value,
                                                  size_t* param_value_size_ret) {
    enter("clGetPlatformInfo");
    const int p = platformIndex(platform);
    if (p < 0) return CL_INVALID_PLATFORM;
    if (param_name != CL_PLATFORM_NAME) return CL_INVALID_VALUE;
    return answerText(g_config.platforms[p].name, param_value_size, param_value, param_value_size_ret);
}

CL_API_ENTRY cl_int CL_API_CALL clGetDeviceIDs(cl_platform_id platform, cl_device_type device_type,
                                               cl_uint num_entries, cl_device_id* devices, cl_uint* num_devices) {
    enter("clGetDeviceIDs");
    const int p = platformIndex(platform);
    if (p < 0) return CL_INVALID_PLATFORM;
    const ZelvoStub::Platform& platformInfo = g_config.platforms[p];
    // The type is a bit mask: the default GPU device is found by CL_DEVICE_TYPE_GPU and
    // CL_DEVICE_TYPE_ALL, while a request for CPUs alone gets a count of 0 and
    // CL_DEVICE_NOT_FOUND.
    if (!platformInfo.hasDevice || !(platformInfo.device.type & device_type)) {
        if (num_devices) *num_devices = 0;
        return CL_DEVICE_NOT_FOUND;
    }
    if (num_devices) *num_devices = 1;
    if (devices && num_entries > 0) devices[0] = reinterpret_cast<cl_device_id>(&g_deviceTags[p]);
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clGetDeviceInfo(cl_device_id device, cl_device_info param_name,
                                                size_t param_value_size, void* param_value,
                                                size_t* param_value_size_ret) {
    enter("clGetDeviceInfo");
    const int d = deviceIndex(device);
    if (d < 0) return CL_INVALID_DEVICE;
    const ZelvoStub::Device& info = g_config.platforms[d].device;
    switch (param_name) {
    case CL_DEVICE_NAME: return answerText(info.name, param_value_size, param_value, param_value_size_ret);
    case CL_DEVICE_VENDOR: return answerText(info.vendor, param_value_size, param_value, param_value_size_ret);
    case CL_DRIVER_VERSION: return answerText(info.driver, param_value_size, param_value, param_value_size_ret);
    case CL_DEVICE_EXTENSIONS:
        return answerText(info.extensions, param_value_size, param_value, param_value_size_ret);
    case CL_DEVICE_MAX_COMPUTE_UNITS:
        // The size reported for a number is that of its field, so the fields of Device must keep
        // the types OpenCL gives these parameters, or callers would be told a wrong size.
        return answer(&info.computeUnits, sizeof info.computeUnits, param_value_size, param_value,
                      param_value_size_ret);
    case CL_DEVICE_MAX_WORK_GROUP_SIZE:
        return answer(&info.maxWorkGroupSize, sizeof info.maxWorkGroupSize, param_value_size, param_value,
                      param_value_size_ret);
    case CL_DEVICE_MAX_WORK_ITEM_DIMENSIONS:
        return answer(&info.dimensions, sizeof info.dimensions, param_value_size, param_value, param_value_size_ret);
    case CL_DEVICE_MAX_WORK_ITEM_SIZES:
        // One size per dimension, at most the three the array holds: with 8-byte sizes, 2
        // dimensions answer 16 bytes and 3 answer 24.
        return answer(info.itemSizes, sizeof(std::size_t) * std::min<cl_uint>(info.dimensions, 3), param_value_size,
                      param_value, param_value_size_ret);
    case CL_DEVICE_LOCAL_MEM_SIZE:
        return answer(&info.localMemSize, sizeof info.localMemSize, param_value_size, param_value,
                      param_value_size_ret);
    case CL_DEVICE_GLOBAL_MEM_SIZE:
        return answer(&info.globalMemSize, sizeof info.globalMemSize, param_value_size, param_value,
                      param_value_size_ret);
    default: return CL_INVALID_VALUE;
    }
}

CL_API_ENTRY cl_context CL_API_CALL clCreateContext(const cl_context_properties*, cl_uint num_devices,
                                                    const cl_device_id* devices,
                                                    void(CL_CALLBACK*)(const char*, const void*, size_t, void*),
                                                    void*, cl_int* errcode_ret) {
    enter("clCreateContext");
    if (num_devices != 1 || !devices || deviceIndex(devices[0]) < 0) {
        if (errcode_ret) *errcode_ret = CL_INVALID_DEVICE;
        return nullptr;
    }
    ++g_config.contextsCreated;
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    // Each context is an int of its own on the heap, so two contexts differ in address. Its value
    // is not read.
    return reinterpret_cast<cl_context>(keep(new int(1)));
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseContext(cl_context context) {
    enter("clReleaseContext");
    ++g_config.contextsReleased;
    // Taken anew at each release, so the last one stands. With 5 builds started and 3 finished it
    // is 2, which tells the test that a context went away under running builds.
    g_config.buildsRunningAtContextRelease = g_config.buildsStarted - g_config.buildsFinished;
    drop(reinterpret_cast<int*>(context));
    return CL_SUCCESS;
}

CL_API_ENTRY cl_command_queue CL_API_CALL clCreateCommandQueue(cl_context, cl_device_id,
                                                               cl_command_queue_properties, cl_int* errcode_ret) {
    enter("clCreateCommandQueue");
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    return reinterpret_cast<cl_command_queue>(&g_queueTag);
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseCommandQueue(cl_command_queue) {
    enter("clReleaseCommandQueue");
    ++g_config.queuesReleased;
    return CL_SUCCESS;
}

CL_API_ENTRY cl_program CL_API_CALL clCreateProgramWithSource(cl_context, cl_uint count, const char** strings,
                                                              const size_t* lengths, cl_int* errcode_ret) {
    enter("clCreateProgramWithSource");
    auto* program = keep(new Program);
    // A missing length array or a length of 0 means the string ends at its zero. The strings "ab"
    // and "cd" with lengths 1 and 0 give the source "acd".
    for (cl_uint i = 0; i < count; ++i)
        program->source.append(strings[i], lengths && lengths[i] ? lengths[i] : std::strlen(strings[i]));
    ++g_config.programsFromSource;
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    return reinterpret_cast<cl_program>(program);
}

CL_API_ENTRY cl_program CL_API_CALL clCreateProgramWithBinary(cl_context, cl_uint, const cl_device_id*,
                                                              const size_t* lengths, const unsigned char** binaries,
                                                              cl_int* binary_status, cl_int* errcode_ret) {
    enter("clCreateProgramWithBinary");
    const std::size_t tag = sizeof kBinaryTag - 1;
    // The length is checked first, so the comparison does not read past a binary shorter than the
    // tag. A refused binary creates no program and is not counted.
    if (lengths[0] < tag || std::memcmp(binaries[0], kBinaryTag, tag) != 0) {
        if (binary_status) *binary_status = CL_INVALID_BINARY;
        if (errcode_ret) *errcode_ret = CL_INVALID_BINARY;
        return nullptr;
    }
    auto* program = keep(new Program);
    // What follows the tag is the exact source, so a program loaded from a binary can still fail
    // by failBuildWith. The separate counter below lets a test tell loaded programs from those
    // created from source.
    program->source.assign(reinterpret_cast<const char*>(binaries[0]) + tag, lengths[0] - tag);
    ++g_config.programsFromBinary;
    if (binary_status) *binary_status = CL_SUCCESS;
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    return reinterpret_cast<cl_program>(program);
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseProgram(cl_program program) {
    enter("clReleaseProgram");
    ++g_config.programsReleased;
    drop(reinterpret_cast<Program*>(program));
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clBuildProgram(cl_program program, cl_uint, const cl_device_id*, const char*,
                                               void(CL_CALLBACK*)(cl_program, void*), void*) {
    enter("clBuildProgram");
    // The increment is atomic, so builds running at once get different numbers. Numbers start at
    // 1, so a pauseAtBuild of 0 matches none.
    const int number = ++g_config.buildsStarted;
    // While it waits here the build counts as started and not finished. The test must set resume
    // to let it go on; the flag stays set afterwards, so a later pause does not hold until it is
    // cleared.
    if (number == g_config.pauseAtBuild.load())
        while (!g_config.resume.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (g_config.buildDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_config.buildDelayMs));
    const Program* p = reinterpret_cast<const Program*>(program);
    // The text is tested for being empty first, because find() would report an empty text in every
    // source and all builds would fail. The source is read only now, after the waits, so the
    // program must live until the build returns.
    const bool fails = g_config.failBuildWith[0] && p->source.find(g_config.failBuildWith) != std::string::npos;
    // Failed builds are counted too, so started minus finished is the number still running.
    ++g_config.buildsFinished;
    return fails ? CL_BUILD_PROGRAM_FAILURE : CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clUnloadCompiler(void) {
    enter("clUnloadCompiler");
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clGetProgramBuildInfo(cl_program, cl_device_id, cl_program_build_info param_name,
                                                      size_t param_value_size, void* param_value,
                                                      size_t* param_value_size_ret) {
    enter("clGetProgramBuildInfo");
    if (param_name != CL_PROGRAM_BUILD_LOG) return CL_INVALID_VALUE;
    // The log is empty even after a failed build: a size of 1, holding only the terminating zero.
    return answerText("", param_value_size, param_value, param_value_size_ret);
}

CL_API_ENTRY cl_int CL_API_CALL clGetProgramInfo(cl_program program, cl_program_info param_name,
                                                 size_t param_value_size, void* param_value,
                                                 size_t* param_value_size_ret) {
    enter("clGetProgramInfo");
    const Program* p = reinterpret_cast<const Program*>(program);
    // Put together on each query, so size and contents agree as long as the source does: "abc"
    // gives 9 bytes. No build is needed before asking.
    const std::string binary = kBinaryTag + p->source;
    switch (param_name) {
    case CL_PROGRAM_NUM_DEVICES: {
        const cl_uint one = 1;
        return answer(&one, sizeof one, param_value_size, param_value, param_value_size_ret);
    }
    case CL_PROGRAM_BINARY_SIZES: {
        const std::size_t size = binary.size();
        return answer(&size, sizeof size, param_value_size, param_value, param_value_size_ret);
    }
    case CL_PROGRAM_BINARIES: {
        // The value is an array with one pointer per device, here a single one, so the size
        // checked is that of a pointer. The memory it points to must already hold as many bytes as
        // CL_PROGRAM_BINARY_SIZES gave; it cannot be checked here.
        if (param_value_size < sizeof(unsigned char*)) return CL_INVALID_VALUE;
        unsigned char* target = *static_cast<unsigned char**>(param_value);
        if (target) std::memcpy(target, binary.data(), binary.size());
        if (param_value_size_ret) *param_value_size_ret = sizeof(unsigned char*);
        return CL_SUCCESS;
    }
    default: return CL_INVALID_VALUE;
    }
}

CL_API_ENTRY cl_mem CL_API_CALL clCreateBuffer(cl_context, cl_mem_flags, size_t size, void*, cl_int* errcode_ret) {
    enter("clCreateBuffer");
    // Exactly 2 GiB is still accepted. The limit does not depend on the globalMemSize a test sets,
    // and the memory is really allocated.
    if (size == 0 || size > (std::size_t(1) << 31)) {
        if (errcode_ret) *errcode_ret = CL_INVALID_BUFFER_SIZE;
        return nullptr;
    }
    auto* memory = keep(new Memory);
    memory->bytes.assign(size, 0);
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    return reinterpret_cast<cl_mem>(memory);
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseMemObject(cl_mem memobj) {
    enter("clReleaseMemObject");
    drop(reinterpret_cast<Memory*>(memobj));
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clEnqueueWriteBuffer(cl_command_queue, cl_mem buffer, cl_bool, size_t offset,
                                                     size_t size, const void* ptr, cl_uint, const cl_event*,
                                                     cl_event*) {
    enter("clEnqueueWriteBuffer");
    Memory* memory = reinterpret_cast<Memory*>(buffer);
    // The copy is finished on return, whether or not a blocking call was asked for. A refused
    // range changes nothing and does not count as a write.
    if (offset + size > memory->bytes.size()) return CL_INVALID_VALUE;
    std::memcpy(memory->bytes.data() + offset, ptr, size);
    ++g_config.writes;
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clEnqueueReadBuffer(cl_command_queue, cl_mem buffer, cl_bool, size_t offset,
                                                    size_t size, void* ptr, cl_uint, const cl_event*, cl_event*) {
    enter("clEnqueueReadBuffer");
    const Memory* memory = reinterpret_cast<const Memory*>(buffer);
    if (offset + size > memory->bytes.size()) return CL_INVALID_VALUE;
    std::memcpy(ptr, memory->bytes.data() + offset, size);
    ++g_config.reads;
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clEnqueueCopyBuffer(cl_command_queue, cl_mem src_buffer, cl_mem dst_buffer,
                                                    size_t src_offset, size_t dst_offset, size_t size, cl_uint,
                                                    const cl_event*, cl_event*) {
    enter("clEnqueueCopyBuffer");
    const Memory* from = reinterpret_cast<const Memory*>(src_buffer);
    Memory* to = reinterpret_cast<Memory*>(dst_buffer);
    if (src_offset + size > from->bytes.size() || dst_offset + size > to->bytes.size()) return CL_INVALID_VALUE;
    // Source and destination may be one buffer with overlapping ranges, which memmove handles.
    // Copies count neither as writes nor as reads.
    std::memmove(to->bytes.data() + dst_offset, from->bytes.data() + src_offset, size);
    return CL_SUCCESS;
}

CL_API_ENTRY cl_kernel CL_API_CALL clCreateKernel(cl_program, const char* kernel_name, cl_int* errcode_ret) {
    enter("clCreateKernel");
    ++g_config.kernelsCreated;
    if (errcode_ret) *errcode_ret = CL_SUCCESS;
    // The name is not looked up in the program, so any name gives a kernel. It must not be null,
    // as a string is made from it.
    return reinterpret_cast<cl_kernel>(keep(new Kernel{kernel_name}));
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseKernel(cl_kernel kernel) {
    enter("clReleaseKernel");
    ++g_config.kernelsReleased;
    drop(reinterpret_cast<Kernel*>(kernel));
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clGetKernelWorkGroupInfo(cl_kernel, cl_device_id device,
                                                         cl_kernel_work_group_info param_name,
                                                         size_t param_value_size, void* param_value,
                                                         size_t* param_value_size_ret) {
    enter("clGetKernelWorkGroupInfo");
    const int d = deviceIndex(device);
    if (d < 0) return CL_INVALID_DEVICE;
    switch (param_name) {
    case CL_KERNEL_WORK_GROUP_SIZE: {
        // A kernelGroupSize of 0 falls back to the device's limit, 256 by default; 64 would make
        // each kernel report 64, whatever the device says.
        const std::size_t size =
            g_config.kernelGroupSize ? g_config.kernelGroupSize : g_config.platforms[d].device.maxWorkGroupSize;
        return answer(&size, sizeof size, param_value_size, param_value, param_value_size_ret);
    }
    case CL_KERNEL_LOCAL_MEM_SIZE: {
        const cl_ulong bytes = g_config.kernelLocalMem;
        return answer(&bytes, sizeof bytes, param_value_size, param_value, param_value_size_ret);
    }
    case CL_KERNEL_COMPILE_WORK_GROUP_SIZE: {
        // Answers all three sizes at once; all zero means that the kernel requires no particular
        // group.
        return answer(g_config.compileGroupSize, sizeof g_config.compileGroupSize, param_value_size, param_value,
                      param_value_size_ret);
    }
    default: return CL_INVALID_VALUE;
    }
}

CL_API_ENTRY cl_int CL_API_CALL clGetKernelInfo(cl_kernel, cl_kernel_info param_name, size_t param_value_size,
                                                void* param_value, size_t* param_value_size_ret) {
    enter("clGetKernelInfo");
    if (param_name != CL_KERNEL_NUM_ARGS) return CL_INVALID_VALUE;
    // The same number for every kernel, whatever its source declares.
    const cl_uint args = 4;
    return answer(&args, sizeof args, param_value_size, param_value, param_value_size_ret);
}

CL_API_ENTRY cl_int CL_API_CALL clSetKernelArg(cl_kernel, cl_uint, size_t, const void*) {
    enter("clSetKernelArg");
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clEnqueueNDRangeKernel(cl_command_queue, cl_kernel, cl_uint, const size_t*,
                                                       const size_t*, const size_t*, cl_uint, const cl_event*,
                                                       cl_event* event) {
    enter("clEnqueueNDRangeKernel");
    // Only the launch is counted. No buffer changes, so a read afterwards returns what was last
    // written or copied there, or zeros.
    ++g_config.launches;
    if (event) *event = reinterpret_cast<cl_event>(&g_eventTag);
    return CL_SUCCESS;
}

// Work is done by the time its call returns, so there is nothing to wait for.
CL_API_ENTRY cl_int CL_API_CALL clWaitForEvents(cl_uint, const cl_event*) {
    enter("clWaitForEvents");
    return CL_SUCCESS;
}

CL_API_ENTRY cl_int CL_API_CALL clReleaseEvent(cl_event) {
    enter("clReleaseEvent");
    return CL_SUCCESS;
}

} // extern "C"
