#pragma once
// Device buffers and kernels of the OpenCL layer.
//
// OCLPlaneBuffer holds one image rectangle in device memory as one or more
// planes with padded rows: sample (x, y) of plane k, relative to the
// rectangle's top-left corner, is element k * pitch * rows + y * pitch + x.
// Transfers to and from the tiled channels of pixel storage pass through a
// host copy of at most 8 MiB; larger planes move in bands that follow the
// 64-row tile grid. All transfers are blocking.
//
// OCLBuffer is a plain device array (weights, tables). OCLKernel is one kernel
// of a built program with its work rectangle and its launch over a
// two-dimensional range; an image operand is bound as three arguments: the
// memory, an int4 descriptor (work origin inside the operand, then its width
// and height) and the pitch in elements.
//
// Kernel creation throws std::runtime_error("GPGPU/OpenCLhelpers, <line>")
// internally, logs it and reports false.

#include "GPGPU/OpenCLEntryPoints.h"
#include "base/Rect.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zelvo {
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage

namespace GPGPU {

class OCLPlaneBuffer {
public:
    static constexpr std::size_t kStagingLimit = 8388608;  // 8 MiB

    OCLPlaneBuffer() = default;
    ~OCLPlaneBuffer();
    OCLPlaneBuffer(const OCLPlaneBuffer&) = delete;
    OCLPlaneBuffer& operator=(const OCLPlaneBuffer&) = delete;

    void setFormat(cl_context context, cl_command_queue* queue, cl_mem_flags flags, unsigned bytesPerSample,
                   unsigned pitchAlign, unsigned planes);
    // Sizes the device memory for the rectangle (bottomRight exclusive); the
    // memory is reused, contents kept, while large enough and of the same flags.
    bool allocate(IPoint topLeft, IPoint bottomRight);
    void release();
    // The descriptor of a work origin (image coordinates) and the pitch.
    void descriptor(IPoint origin, cl_int4& desc, int& pitch) const;
    // Exchanges the memory and the format; planes, staging use and the host copies stay.
    void swap(OCLPlaneBuffer& other);

    // src of the channel to dst (buffer coordinates) of the plane, and back.
    bool writeChannel(cl_command_queue* queue, const DataStorage::DataChannel& channel, const IRect& src, IPoint dst,
                      int plane);
    bool readChannel(cl_command_queue* queue, DataStorage::DataChannel& channel, const IRect& dst, IPoint src,
                     int plane) const;
    // Every channel of the mask, lowest id first, to or from planes 0, 1, 2 ...
    bool writeChannels(cl_command_queue* queue, const DataStorage::PixelPlane& image, const IRect& src, IPoint dst,
                       unsigned mask);
    bool readChannels(cl_command_queue* queue, DataStorage::PixelPlane& image, const IRect& dst, IPoint src,
                      unsigned mask) const;
    // A device-side copy of one whole plane of from into a plane of this buffer.
    bool copyPlane(cl_command_queue* queue, const OCLPlaneBuffer& from, int fromPlane, int toPlane);

    // A buffer used only on the device keeps no host copy.
    void setUseStaging(bool use);

    std::uint32_t pitch() const { return m_pitch; }
    std::uint32_t rows() const { return m_rows; }
    std::uint32_t sampleBytes() const { return m_sampleBytes; }
    const IRect& rect() const { return m_rect; }
    std::uint64_t capacity() const { return m_capacity; }
    cl_mem mem() const { return m_mem; }
    std::uint32_t planes() const { return m_planes; }
    bool useStaging() const { return m_useStaging; }
    std::size_t stagingSize() const { return m_staging.size(); }

private:
    enum Direction { kToDevice, kFromDevice };
    bool transfer(Direction direction, cl_command_queue* queue, DataStorage::DataChannel& channel, const IRect& area,
                  IPoint at, int plane) const;
    bool fits(const IRect& area, IPoint at) const;

    mutable std::vector<unsigned char> m_staging;
    std::uint32_t m_pitch = 0;
    std::uint32_t m_rows = 0;
    std::uint32_t m_sampleBytes = 0;
    IRect m_rect;
    std::uint64_t m_capacity = 0;
    cl_context m_context = nullptr;
    cl_command_queue* m_queue = nullptr;
    cl_mem_flags m_memFlags = 0;
    std::uint32_t m_formatBytes = 0;
    std::uint32_t m_pitchAlign = 1;
    std::uint32_t m_planes = 1;
    cl_mem_flags m_allocatedFlags = 0;
    bool m_useStaging = true;
    cl_mem m_mem = nullptr;
};

template <cl_mem_flags Flags>
class OCLBuffer {
public:
    OCLBuffer() = default;
    ~OCLBuffer() { release(); }
    OCLBuffer(const OCLBuffer&) = delete;
    OCLBuffer& operator=(const OCLBuffer&) = delete;

    // Keeps the memory (and its contents) when it holds at least bytes.
    bool reserve(cl_context context, std::size_t bytes) {
        if (m_mem && m_capacity >= bytes) return true;
        release();
        cl_int status = CL_SUCCESS;
        cl_mem mem = OpenCL.clCreateBuffer(context, Flags, bytes, nullptr, &status);
        if (status != CL_SUCCESS || !mem) return false;
        m_mem = mem;
        m_capacity = bytes;
        return true;
    }
    // A blocking write of size bytes at offset.
    bool write(cl_command_queue* queue, const void* data, unsigned size, unsigned offset) {
        if (!m_mem || !queue || std::uint64_t(offset) + size > m_capacity) return false;
        return OpenCL.clEnqueueWriteBuffer(*queue, m_mem, CL_TRUE, offset, size, data, 0, nullptr, nullptr) ==
               CL_SUCCESS;
    }
    void release() {
        if (m_mem) OpenCL.clReleaseMemObject(m_mem);
        m_mem = nullptr;
        m_capacity = 0;
    }
    std::uint64_t capacity() const { return m_capacity; }
    cl_mem mem() const { return m_mem; }

private:
    std::uint64_t m_capacity = 0;
    cl_mem m_mem = nullptr;
};

// Waits at scope exit for everything enqueued on the queue. A run that stops
// early (an error thrown between steps, a cancel) may leave a kernel queued
// without a blocking read behind it; the device would go on working on the
// run's buffers after the run has returned, and a process that ends in that
// window tears the driver down under its own worker threads.
class OCLQueueDrain {
public:
    explicit OCLQueueDrain(cl_command_queue* queue) : m_queue(queue) {}
    ~OCLQueueDrain() {
        if (m_queue && *m_queue) OpenCL.clFinish(*m_queue);
    }
    OCLQueueDrain(const OCLQueueDrain&) = delete;
    OCLQueueDrain& operator=(const OCLQueueDrain&) = delete;

private:
    cl_command_queue* m_queue;
};

class OCLKernel {
public:
    // Lines of the error texts of kernel creation.
    enum ErrorLine : int {
        kLineCreate = 27,
        kLineGroupSizeQuery = 31,
        kLineGroupSizeLimit = 34,
        kLineLocalMemQuery = 38,
        kLineLocalMemLimit = 41,
        kLineRawCreate = 494,
        kLineCompileGroupSize = 497,
        kLineLocalProduct = 505,
        kLineLocalItems = 508,
        kLineLocalDepth = 511,
        kLineGroupSizeAgain = 515,
        kLineLocalOverKernel = 519,
        kLineNumArgs = 523,
    };

    OCLKernel() = default;
    // The kernel registered under name + typeIndex, created from its program;
    // without such a kernel the object stays empty and every call fails.
    OCLKernel(const char* name, int typeIndex);
    ~OCLKernel() { release(); }
    OCLKernel(const OCLKernel&) = delete;
    OCLKernel& operator=(const OCLKernel&) = delete;

    bool create(const cl_device_id& device, cl_program program, const char* name, std::size_t maxWorkGroupSize,
                const std::size_t* maxWorkItemSizes, unsigned long long localMemSize, std::size_t defaultLocal);
    void release();

    bool setArg(unsigned index, std::size_t size, const void* value);
    bool setLocalArg(unsigned index, std::size_t size);
    bool setImageArgs(unsigned index, const OCLPlaneBuffer& buffer);
    // Launches over workRect, each item covering pixelsPerItem * (multX, multY) pixels.
    bool run(cl_command_queue* queue, bool wait, int multX = 1, int multY = 1);

    void setWorkRect(const IRect& rect) { m_workRect = rect; }
    void setPixelsPerItem(IPoint pixels) { m_pixelsPerItem = pixels; }
    const IRect& workRect() const { return m_workRect; }
    cl_kernel kernel() const { return m_kernel; }
    const std::size_t* localSize() const { return m_localSize; }
    bool valid() const { return m_valid; }
    std::uint32_t numArgs() const { return m_numArgs; }
    const std::string& name() const { return m_name; }

private:
    bool rawCreate(const cl_device_id& device, cl_program program, std::size_t maxWorkGroupSize,
                   unsigned long long localMemSize);

    cl_kernel m_kernel = nullptr;
    std::size_t m_localSize[3] = {8, 8, 1};
    bool m_valid = false;
    std::uint32_t m_numArgs = 0;
    IRect m_workRect;
    IPoint m_pixelsPerItem{1, 1};
    std::string m_name;
};

// value rounded up to a multiple of step (step not 0).
int roundUp(int step, int value);
// Splits the rectangle into count equal tiles of tileSize, none larger than
// maxSize rounded up to multiples of 16. An empty rectangle gives 0 tiles.
void computeTiling(int& count, IPoint& tileSize, IPoint maxSize, IPoint topLeft, IPoint bottomRight);
// 0, 1, 2 for the pixel types -1, -2, -3.
int channelTypeIndex(int typeCode);

} // namespace GPGPU
} // namespace Zelvo
