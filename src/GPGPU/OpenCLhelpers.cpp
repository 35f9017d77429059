#include "GPGPU/OpenCLhelpers.h"

#include "GPGPU/OCLlayout.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"
#include "base/TileGrid.h"

#include <QtGlobal>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace Zelvo {
namespace GPGPU {

namespace {

[[noreturn]] void fail(int line) {
    throw std::runtime_error("GPGPU/OpenCLhelpers, " + std::to_string(line));
}

} // namespace

// ------------------------------------------------------------ OCLPlaneBuffer

OCLPlaneBuffer::~OCLPlaneBuffer() { release(); }

void OCLPlaneBuffer::setFormat(cl_context context, cl_command_queue* queue, cl_mem_flags flags,
                               unsigned bytesPerSample, unsigned pitchAlign, unsigned planes) {
    m_context = context;
    m_queue = queue;
    m_memFlags = flags;
    m_formatBytes = bytesPerSample;
    m_pitchAlign = pitchAlign;
    m_planes = planes;
}

bool OCLPlaneBuffer::allocate(IPoint topLeft, IPoint bottomRight) {
    if (!m_context || !m_queue || m_formatBytes == 0) return false;
    m_rect = IRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    const std::int64_t width = std::int64_t(bottomRight.x) - topLeft.x;
    const std::int64_t height = std::int64_t(bottomRight.y) - topLeft.y;
    const std::int64_t align = std::max<std::uint32_t>(m_pitchAlign, 1);
    if (width < 0 || height < 0) return false;
    const std::int64_t pitch = (width + align - 1) / align * align;
    if (pitch > std::numeric_limits<std::uint32_t>::max() || height > std::numeric_limits<std::uint32_t>::max())
        return false;
    m_pitch = std::uint32_t(pitch);
    m_rows = std::uint32_t(height);
    m_sampleBytes = m_formatBytes;

    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(std::uint64_t(m_planes), std::uint64_t(m_sampleBytes), &bytes) ||
        __builtin_mul_overflow(bytes, std::uint64_t(m_pitch), &bytes) ||
        __builtin_mul_overflow(bytes, std::uint64_t(m_rows), &bytes) ||
        bytes > std::numeric_limits<std::size_t>::max())
        return false;
    if (m_mem && bytes <= m_capacity && m_allocatedFlags == m_memFlags) return true;

    m_capacity = bytes;
    if (m_useStaging) m_staging.resize(std::size_t(std::min<std::uint64_t>(bytes, kStagingLimit)));
    if (m_mem) OpenCL.clReleaseMemObject(m_mem);
    m_mem = nullptr;
    m_allocatedFlags = m_memFlags;
    cl_int status = CL_SUCCESS;
    cl_mem mem = OpenCL.clCreateBuffer(m_context, m_memFlags, std::size_t(bytes), nullptr, &status);
    if (status != CL_SUCCESS || !mem) {
        m_capacity = 0;
        return false;
    }
    m_mem = mem;
    return true;
}

void OCLPlaneBuffer::release() {
    std::vector<unsigned char>().swap(m_staging);
    if (m_mem) OpenCL.clReleaseMemObject(m_mem);
    m_mem = nullptr;
    m_capacity = 0;
}

void OCLPlaneBuffer::descriptor(IPoint origin, cl_int4& desc, int& pitch) const {
    desc.s[0] = origin.x - m_rect.left;
    desc.s[1] = origin.y - m_rect.top;
    desc.s[2] = m_rect.width();
    desc.s[3] = m_rect.height();
    pitch = int(m_pitch);
}

void OCLPlaneBuffer::swap(OCLPlaneBuffer& other) {
    const bool shapeDiffers = m_pitch != other.m_pitch || m_rows != other.m_rows;
    std::swap(m_mem, other.m_mem);
    std::swap(m_pitch, other.m_pitch);
    std::swap(m_rows, other.m_rows);
    std::swap(m_sampleBytes, other.m_sampleBytes);
    std::swap(m_rect, other.m_rect);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_allocatedFlags, other.m_allocatedFlags);
    std::swap(m_context, other.m_context);
    std::swap(m_queue, other.m_queue);
    std::swap(m_memFlags, other.m_memFlags);
    std::swap(m_formatBytes, other.m_formatBytes);
    std::swap(m_pitchAlign, other.m_pitchAlign);
    if (shapeDiffers) {
        for (OCLPlaneBuffer* buffer : {this, &other})
            if (buffer->m_useStaging)
                buffer->m_staging.resize(std::size_t(std::min<std::uint64_t>(buffer->m_capacity, kStagingLimit)));
    }
}

void OCLPlaneBuffer::setUseStaging(bool use) {
    m_useStaging = use;
    if (!use) std::vector<unsigned char>().swap(m_staging);
}

bool OCLPlaneBuffer::fits(const IRect& area, IPoint at) const {
    return at.x >= 0 && at.y >= 0 && !(area.right < area.left) && !(area.bottom < area.top) &&
           std::int64_t(area.height()) + at.y <= std::int64_t(m_rows) &&
           std::int64_t(area.width()) + at.x <= std::int64_t(m_pitch);
}

bool OCLPlaneBuffer::writeChannel(cl_command_queue* queue, const DataStorage::DataChannel& channel,
                                  const IRect& src, IPoint dst, int plane) {
    return transfer(kToDevice, queue, const_cast<DataStorage::DataChannel&>(channel), src, dst, plane);
}

bool OCLPlaneBuffer::readChannel(cl_command_queue* queue, DataStorage::DataChannel& channel, const IRect& dst,
                                 IPoint src, int plane) const {
    return transfer(kFromDevice, queue, channel, dst, src, plane);
}

// area: the channel rectangle; at: its place in the buffer.
bool OCLPlaneBuffer::transfer(Direction direction, cl_command_queue* queue, DataStorage::DataChannel& channel,
                              const IRect& area, IPoint at, int plane) const {
    if (!m_mem || !m_useStaging || !queue || plane < 0) return false;
    if (!fits(area, at)) return false;
    if (channel.elementSize() != m_sampleBytes) return false;
    const std::uint64_t rowBytes = std::uint64_t(m_sampleBytes) * m_pitch;
    const std::uint64_t planeBytes = rowBytes * m_rows;
    if (m_capacity < (std::uint64_t(plane) + 1) * planeBytes) return false;
    const std::uint64_t planeOffset = std::uint64_t(plane) * planeBytes;
    const std::size_t stagingBytes = std::size_t(std::min<std::uint64_t>(m_capacity, kStagingLimit));
    if (m_staging.size() < stagingBytes) m_staging.resize(stagingBytes);
    unsigned char* staging = m_staging.data();

    if (m_capacity < kStagingLimit) {
        const std::size_t offset = std::size_t(m_sampleBytes) * (std::size_t(at.y) * m_pitch + std::size_t(at.x));
        if (direction == kToDevice) {
            DataStorage::getData(channel, area, staging + offset, std::uint32_t(rowBytes));
            return OpenCL.clEnqueueWriteBuffer(*queue, m_mem, CL_TRUE, std::size_t(planeOffset),
                                               std::size_t(planeBytes), staging, 0, nullptr,
                                               nullptr) == CL_SUCCESS;
        }
        if (OpenCL.clEnqueueReadBuffer(*queue, m_mem, CL_TRUE, std::size_t(planeOffset), std::size_t(planeBytes),
                                       staging, 0, nullptr, nullptr) != CL_SUCCESS)
            return false;
        DataStorage::setData(channel, area, staging + offset, std::uint32_t(rowBytes));
        return true;
    }

    const std::int64_t fitRows = std::int64_t(kStagingLimit / rowBytes);
    if (fitRows == 0) return false;
    std::int64_t band = fitRows;
    std::int64_t start = area.top;
    if (fitRows >= 65) {
        band = DataStorage::Kit::tileStartOf(fitRows);
        start = DataStorage::Kit::tileStartOf(area.top);
    }
    const std::uint64_t lastRowBytes = std::uint64_t(area.width()) * m_sampleBytes;
    for (; start < area.bottom; start += band) {
        const int y0 = int(std::max<std::int64_t>(start, area.top));
        const int y1 = int(std::min<std::int64_t>(area.bottom, start + band));
        if (y1 <= y0) continue;
        const IRect rows(area.left, y0, area.right, y1);
        const std::size_t bytes = std::size_t(std::uint64_t(y1 - y0 - 1) * rowBytes + lastRowBytes);
        const std::size_t offset = std::size_t(planeOffset + std::uint64_t(y0 - area.top + at.y) * rowBytes +
                                               std::uint64_t(at.x) * m_sampleBytes);
        if (direction == kToDevice) {
            DataStorage::getData(channel, rows, staging, std::uint32_t(rowBytes));
            if (OpenCL.clEnqueueWriteBuffer(*queue, m_mem, CL_TRUE, offset, bytes, staging, 0, nullptr, nullptr) !=
                CL_SUCCESS)
                return false;
        } else {
            if (OpenCL.clEnqueueReadBuffer(*queue, m_mem, CL_TRUE, offset, bytes, staging, 0, nullptr, nullptr) !=
                CL_SUCCESS)
                return false;
            DataStorage::setData(channel, rows, staging, std::uint32_t(rowBytes));
        }
    }
    return true;
}

bool OCLPlaneBuffer::writeChannels(cl_command_queue* queue, const DataStorage::PixelPlane& image, const IRect& src,
                                   IPoint dst, unsigned mask) {
    if (!m_mem || !m_useStaging || !fits(src, dst)) return false;
    int plane = 0;
    for (int id = 0; id < 32; ++id) {
        if (!(mask & (1u << id))) continue;
        const DataStorage::DataChannel* channel = image.channel(id);
        if (!channel || !writeChannel(queue, *channel, src, dst, plane)) return false;
        ++plane;
    }
    return true;
}

bool OCLPlaneBuffer::readChannels(cl_command_queue* queue, DataStorage::PixelPlane& image, const IRect& dst,
                                  IPoint src, unsigned mask) const {
    if (!m_mem || !m_useStaging || !fits(dst, src)) return false;
    int plane = 0;
    for (int id = 0; id < 32; ++id) {
        if (!(mask & (1u << id))) continue;
        DataStorage::DataChannel* channel = image.hasChannel(id) ? image.channelForWrite(id) : nullptr;
        if (!channel || !readChannel(queue, *channel, dst, src, plane)) return false;
        ++plane;
    }
    return true;
}

bool OCLPlaneBuffer::copyPlane(cl_command_queue* queue, const OCLPlaneBuffer& from, int fromPlane, int toPlane) {
    if (!m_mem || !from.m_mem || !queue || fromPlane < 0 || toPlane < 0) return false;
    const std::uint64_t planeBytes = std::uint64_t(m_pitch) * m_sampleBytes * m_rows;
    if (from.m_capacity < (std::uint64_t(fromPlane) + 1) * planeBytes) return false;
    if (m_capacity < (std::uint64_t(toPlane) + 1) * planeBytes) return false;
    return OpenCL.clEnqueueCopyBuffer(*queue, from.m_mem, m_mem, std::size_t(fromPlane * planeBytes),
                                      std::size_t(toPlane * planeBytes), std::size_t(planeBytes), 0, nullptr,
                                      nullptr) == CL_SUCCESS;
}

// ------------------------------------------------------------ OCLKernel

OCLKernel::OCLKernel(const char* name, int typeIndex) {
    OpenCLlayout& layout = OpenCLlayout::instance();
    cl_program* slot = layout.kernelSlot(std::string(name) + std::to_string(typeIndex));
    if (slot) layout.createKernel(*slot, name, *this);
}

bool OCLKernel::rawCreate(const cl_device_id& device, cl_program program, std::size_t maxWorkGroupSize,
                          unsigned long long localMemSize) {
    cl_int status = CL_SUCCESS;
    try {
        if (m_kernel) OpenCL.clReleaseKernel(m_kernel);
        m_kernel = OpenCL.clCreateKernel(program, m_name.c_str(), &status);
        if (status != CL_SUCCESS || !m_kernel) fail(kLineCreate);
        std::size_t groupSize = 0;
        status = OpenCL.clGetKernelWorkGroupInfo(m_kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof groupSize,
                                                 &groupSize, nullptr);
        if (status != CL_SUCCESS) fail(kLineGroupSizeQuery);
        if (groupSize > maxWorkGroupSize) fail(kLineGroupSizeLimit);
        cl_ulong localBytes = 0;
        status = OpenCL.clGetKernelWorkGroupInfo(m_kernel, device, CL_KERNEL_LOCAL_MEM_SIZE, sizeof localBytes,
                                                 &localBytes, nullptr);
        if (status != CL_SUCCESS) fail(kLineLocalMemQuery);
        if (localBytes > localMemSize) fail(kLineLocalMemLimit);
        return true;
    } catch (const std::runtime_error& e) {
        qWarning("Error at %s. Code: %d\n", e.what(), int(status));
        return false;
    }
}

bool OCLKernel::create(const cl_device_id& device, cl_program program, const char* name,
                       std::size_t maxWorkGroupSize, const std::size_t* maxWorkItemSizes,
                       unsigned long long localMemSize, std::size_t defaultLocal) {
    m_name = name ? name : "";
    cl_int status = CL_SUCCESS;
    try {
        if (!rawCreate(device, program, maxWorkGroupSize, localMemSize)) fail(kLineRawCreate);
        status = OpenCL.clGetKernelWorkGroupInfo(m_kernel, device, CL_KERNEL_COMPILE_WORK_GROUP_SIZE,
                                                 sizeof m_localSize, m_localSize, nullptr);
        if (status != CL_SUCCESS) fail(kLineCompileGroupSize);
        if (m_localSize[0] == 0 || m_localSize[1] == 0 || m_localSize[2] == 0) {
            m_localSize[0] = defaultLocal;
            m_localSize[1] = defaultLocal;
            m_localSize[2] = 1;
        }
        if (m_localSize[0] * m_localSize[1] * m_localSize[2] > maxWorkGroupSize) fail(kLineLocalProduct);
        if (m_localSize[0] > maxWorkItemSizes[0] || m_localSize[1] > maxWorkItemSizes[1] ||
            m_localSize[2] > maxWorkItemSizes[2])
            fail(kLineLocalItems);
        if (m_localSize[2] != 1) fail(kLineLocalDepth);
        std::size_t groupSize = 0;
        status = OpenCL.clGetKernelWorkGroupInfo(m_kernel, device, CL_KERNEL_WORK_GROUP_SIZE, sizeof groupSize,
                                                 &groupSize, nullptr);
        if (status != CL_SUCCESS) fail(kLineGroupSizeAgain);
        if (m_localSize[0] * m_localSize[1] * m_localSize[2] > groupSize) fail(kLineLocalOverKernel);
        cl_uint args = 0;
        status = OpenCL.clGetKernelInfo(m_kernel, CL_KERNEL_NUM_ARGS, sizeof args, &args, nullptr);
        if (status != CL_SUCCESS) fail(kLineNumArgs);
        m_numArgs = args;
        m_valid = true;
        return true;
    } catch (const std::runtime_error& e) {
        qWarning("Error at %s. Code: %d\n", e.what(), int(status));
        release();
        return false;
    }
}

void OCLKernel::release() {
    if (m_kernel) OpenCL.clReleaseKernel(m_kernel);
    m_kernel = nullptr;
    m_valid = false;
}

bool OCLKernel::setArg(unsigned index, std::size_t size, const void* value) {
    if (!m_kernel) return false;
    if (OpenCL.clSetKernelArg(m_kernel, index, size, value) != CL_SUCCESS) {
        m_valid = false;
        return false;
    }
    return true;
}

bool OCLKernel::setLocalArg(unsigned index, std::size_t size) { return setArg(index, size, nullptr); }

bool OCLKernel::setImageArgs(unsigned index, const OCLPlaneBuffer& buffer) {
    if (!buffer.mem() || m_workRect.isEmpty()) return false;
    cl_mem mem = buffer.mem();
    cl_int4 desc;
    int pitch = 0;
    buffer.descriptor(IPoint(m_workRect.left, m_workRect.top), desc, pitch);
    const cl_int pitchArg = pitch;
    return setArg(index, sizeof mem, &mem) && setArg(index + 1, sizeof desc, &desc) &&
           setArg(index + 2, sizeof pitchArg, &pitchArg);
}

bool OCLKernel::run(cl_command_queue* queue, bool wait, int multX, int multY) {
    if (!m_kernel || !m_valid || !queue) return false;
    if (m_workRect.isEmpty()) return true;
    const std::int64_t itemsX = std::int64_t(m_pixelsPerItem.x) * multX;
    const std::int64_t itemsY = std::int64_t(m_pixelsPerItem.y) * multY;
    if (itemsX <= 0 || itemsY <= 0) return false;
    const std::int64_t gx = (std::int64_t(m_workRect.width()) + itemsX - 1) / itemsX;
    const std::int64_t gy = (std::int64_t(m_workRect.height()) + itemsY - 1) / itemsY;
    const std::size_t global[2] = {std::size_t((gx + std::int64_t(m_localSize[0]) - 1) / std::int64_t(m_localSize[0]) *
                                               std::int64_t(m_localSize[0])),
                                   std::size_t((gy + std::int64_t(m_localSize[1]) - 1) / std::int64_t(m_localSize[1]) *
                                               std::int64_t(m_localSize[1]))};
    const std::size_t local[2] = {m_localSize[0], m_localSize[1]};
    cl_event event = nullptr;
    if (OpenCL.clEnqueueNDRangeKernel(*queue, m_kernel, 2, nullptr, global, local, 0, nullptr,
                                      wait ? &event : nullptr) != CL_SUCCESS)
        return false;
    if (!wait) return true;
    cl_int status = OpenCL.clWaitForEvents(1, &event);
    OpenCL.clReleaseEvent(event);
    if (status != CL_SUCCESS) {
        qWarning("Error in kernel %s, id: %d\n", m_name.c_str(), int(status));
        return false;
    }
    return true;
}

bool OpenCLlayout::createKernel(cl_program program, const char* name, OCLKernel& kernel) {
    if (!deviceReady()) return true;
    std::size_t itemSizes[3] = {1, 1, 1};
    for (std::size_t i = 0; i < 3 && i < m_maxWorkItemSizes.size(); ++i) itemSizes[i] = m_maxWorkItemSizes[i];
    if (kernel.create(m_device, program, name, m_maxWorkGroupSize, itemSizes, m_localMemSize, 8)) return true;
    qWarning("Error at creating kernel %s\n", name);
    setDeviceReady(false);
    return false;
}

// ------------------------------------------------------------ free functions

int roundUp(int step, int value) {
    return value % step == 0 ? value : (value / step + 1) * step;
}

void computeTiling(int& count, IPoint& tileSize, IPoint maxSize, IPoint topLeft, IPoint bottomRight) {
    const int width = bottomRight.x - topLeft.x;
    const int height = bottomRight.y - topLeft.y;
    if (width <= 0 || height <= 0) {
        count = 0;
        tileSize = IPoint(0, 0);
        return;
    }
    const int maxX = std::max(16, roundUp(16, maxSize.x));
    const int maxY = std::max(16, roundUp(16, maxSize.y));
    const int nx = (width + maxX - 1) / maxX;
    const int ny = (height + maxY - 1) / maxY;
    tileSize = IPoint((width + nx - 1) / nx, (height + ny - 1) / ny);
    count = nx * ny;
}

int channelTypeIndex(int typeCode) { return ~typeCode; }

} // namespace GPGPU
} // namespace Zelvo
