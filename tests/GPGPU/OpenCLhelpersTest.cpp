// Device buffers and kernels on the stub library (whose buffers are host
// memory): sizes and reuse, transfers of channel rectangles in one piece and in
// bands, multi-channel transfers, plane copies, kernel launches, tiling.
#include "GpgpuTestSupport.h"

#include "GPGPU/CompileThread.h"
#include "GPGPU/OpenCLhelpers.h"
#include "pixel/DataChannel.h"
#include "pixel/PixelPlane.h"

#include <QFileInfo>

#include <climits>
#include <cstring>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::GPGPU;
using Zelvo::DataStorage::ChannelType;
using Zelvo::DataStorage::DataChannel;
using ZelvoTest::GpgpuTest;

namespace {

// A channel with a different value at every pixel.
DataChannel variedChannel(int width, int height, ChannelType type, unsigned seed) {
    DataChannel channel(width, height, type);
    const std::uint32_t size = channel.elementSize();
    std::vector<unsigned char> bytes(std::size_t(width) * height * size);
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
        const std::uint32_t v = std::uint32_t(i) * 2654435761u + seed;
        if (type == DataStorage::kTypeU8) {
            bytes[i] = std::uint8_t(v >> 13);
        } else if (type == DataStorage::kTypeU16) {
            const std::uint16_t s = std::uint16_t(v >> 9);
            std::memcpy(&bytes[2 * i], &s, 2);
        } else {
            const float f = float((v >> 8) % 100003) / 100003.0f;
            std::memcpy(&bytes[4 * i], &f, 4);
        }
    }
    DataStorage::setData(channel, channel.rect(), bytes.data(), std::uint32_t(width) * size);
    return channel;
}

std::vector<unsigned char> bytesOf(const DataChannel& channel, const IRect& rect) {
    std::vector<unsigned char> out(std::size_t(rect.width()) * rect.height() * channel.elementSize());
    DataStorage::getData(channel, rect, out.data(), std::uint32_t(rect.width()) * channel.elementSize());
    return out;
}

class BufferTest : public GpgpuTest {
protected:
    void SetUp() override {
        GpgpuTest::SetUp();
        m_stub = useStub();
        ASSERT_NE(m_stub, nullptr);
        startApp();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
    }
    void format(OCLPlaneBuffer& buffer, unsigned bytes, unsigned align, unsigned planes) {
        buffer.setFormat(layout().context(), layout().queue(), CL_MEM_READ_WRITE, bytes, align, planes);
    }
    ZelvoStub::Config* m_stub = nullptr;
};

} // namespace

TEST_F(BufferTest, AllocateSizesRowsAndReusesMemory) {
    OCLPlaneBuffer buffer;
    EXPECT_FALSE(buffer.allocate(IPoint(0, 0), IPoint(10, 10)));  // no format yet
    format(buffer, 4, 16, 1);
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), IPoint(100, 50)));
    EXPECT_EQ(buffer.pitch(), 112u);
    EXPECT_EQ(buffer.rows(), 50u);
    EXPECT_EQ(buffer.capacity(), 22400u);
    EXPECT_EQ(buffer.stagingSize(), 22400u);
    const cl_mem first = buffer.mem();
    ASSERT_TRUE(buffer.allocate(IPoint(10, 10), IPoint(100, 50)));
    EXPECT_EQ(buffer.mem(), first);
    EXPECT_EQ(buffer.pitch(), 96u);
    EXPECT_EQ(buffer.rows(), 40u);
    EXPECT_EQ(buffer.capacity(), 22400u);
    EXPECT_EQ(buffer.rect(), IRect(10, 10, 100, 50));
    cl_int4 desc;
    int pitch = 0;
    buffer.descriptor(IPoint(15, 12), desc, pitch);
    EXPECT_EQ(desc.s[0], 5);
    EXPECT_EQ(desc.s[1], 2);
    EXPECT_EQ(desc.s[2], 90);
    EXPECT_EQ(desc.s[3], 40);
    EXPECT_EQ(pitch, 96);

    // Other flags make new memory; a size beyond 64 bits fails without a call.
    buffer.setFormat(layout().context(), layout().queue(), CL_MEM_READ_ONLY, 4, 16, 1);
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), IPoint(10, 10)));
    EXPECT_EQ(buffer.capacity(), 640u);
    format(buffer, 4, 16, 0xFFFFFFFFu);
    EXPECT_FALSE(buffer.allocate(IPoint(0, 0), IPoint(INT_MAX, INT_MAX)));
    buffer.release();
    EXPECT_EQ(buffer.mem(), nullptr);
    EXPECT_EQ(buffer.capacity(), 0u);
}

struct TransferCase {
    const char* name;
    ChannelType type;
    IRect src;    // in the channel
    IPoint dst;   // in the buffer
    int plane;
    IPoint size;  // of the buffer
};

void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

const TransferCase kTransferCases[] = {
    {"U8Whole", DataStorage::kTypeU8, IRect(0, 0, 100, 50), IPoint(0, 0), 0, IPoint(100, 50)},
    {"U16Offsets", DataStorage::kTypeU16, IRect(30, 70, 130, 150), IPoint(5, 7), 1, IPoint(120, 90)},
    {"FloatPlane2", DataStorage::kTypeF32, IRect(65, 1, 129, 63), IPoint(0, 1), 2, IPoint(70, 70)},
    {"FloatBands", DataStorage::kTypeF32, IRect(0, 100, 4000, 3100), IPoint(0, 0), 0, IPoint(4000, 3000)},
    {"U8BandsOffset", DataStorage::kTypeU8, IRect(10, 3, 3010, 3003), IPoint(3, 0), 0, IPoint(3016, 3000)},
};

class TransferTest : public BufferTest, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TransferTest, WriteThenReadGivesTheRectangleBack) {
    const TransferCase& c = GetParam();
    const DataChannel source = variedChannel(c.src.right + 7, c.src.bottom + 5, c.type, 17);
    OCLPlaneBuffer buffer;
    format(buffer, DataStorage::elementSize(c.type), 16, 3);
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), c.size));
    const int writesBefore = m_stub->writes.load();
    ASSERT_TRUE(buffer.writeChannel(layout().queue(), source, c.src, c.dst, c.plane));
    const std::uint64_t rowBytes = std::uint64_t(buffer.pitch()) * buffer.sampleBytes();
    if (buffer.capacity() >= OCLPlaneBuffer::kStagingLimit) {
        // Bands of whole 64-row tiles that fit the 8 MiB host copy.
        const std::int64_t fit = std::int64_t(OCLPlaneBuffer::kStagingLimit / rowBytes);
        const std::int64_t band = fit / 64 * 64;
        const std::int64_t first = c.src.top / 64 * 64;
        EXPECT_EQ(m_stub->writes.load() - writesBefore, int((c.src.bottom - first + band - 1) / band));
        EXPECT_EQ(buffer.stagingSize(), OCLPlaneBuffer::kStagingLimit);
    } else {
        EXPECT_EQ(m_stub->writes.load() - writesBefore, 1);
    }
    DataChannel back(c.src.right + 7, c.src.bottom + 5, c.type);
    ASSERT_TRUE(buffer.readChannel(layout().queue(), back, c.src, c.dst, c.plane));
    EXPECT_TRUE(bytesOf(back, c.src) == bytesOf(source, c.src));
    // The samples at the other place of the buffer are not the rectangle.
    if (c.dst != IPoint(0, 0)) {
        DataChannel shifted(c.src.right + 7, c.src.bottom + 5, c.type);
        ASSERT_TRUE(buffer.readChannel(layout().queue(), shifted, c.src, IPoint(0, 0), c.plane));
        EXPECT_FALSE(bytesOf(shifted, c.src) == bytesOf(source, c.src));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TransferTest, ::testing::ValuesIn(kTransferCases),
                         [](const ::testing::TestParamInfo<TransferCase>& info) { return std::string(info.param.name); });

TEST_F(BufferTest, TransfersThatDoNotFitSendNothing) {
    const DataChannel source = variedChannel(200, 100, DataStorage::kTypeF32, 3);
    OCLPlaneBuffer buffer;
    format(buffer, 4, 16, 2);
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), IPoint(100, 50)));  // pitch 112
    const int writes = m_stub->writes.load();
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 113, 10), IPoint(0, 0), 0));
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 112, 10), IPoint(1, 0), 0));
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 10, 51), IPoint(0, 0), 0));
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 10, 10), IPoint(0, 0), 2));
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 10, 10), IPoint(-1, 0), 0));
    const DataChannel bytes = variedChannel(200, 100, DataStorage::kTypeU8, 3);
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), bytes, IRect(0, 0, 10, 10), IPoint(0, 0), 0));
    EXPECT_TRUE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 112, 50), IPoint(0, 0), 1));
    EXPECT_EQ(m_stub->writes.load(), writes + 1);

    buffer.setUseStaging(false);
    EXPECT_EQ(buffer.stagingSize(), 0u);
    EXPECT_FALSE(buffer.writeChannel(layout().queue(), source, IRect(0, 0, 10, 10), IPoint(0, 0), 0));
}

TEST_F(BufferTest, ChannelsGoToPlanesInIdOrderAndPlanesCopy) {
    using DataStorage::PixelPlane;
    const QSize size(70, 40);
    PixelPlane image(DataStorage::ChannelSet((1u << 2) | (1u << 3) | (1u << 4)), DataStorage::kTypeU16, size);
    for (int id = 2; id <= 4; ++id) image.setChannel(id, variedChannel(70, 40, DataStorage::kTypeU16, unsigned(id)));
    OCLPlaneBuffer buffer;
    format(buffer, 2, 16, 4);
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), IPoint(70, 40)));
    const IRect all(0, 0, 70, 40);
    const int writes = m_stub->writes.load();
    EXPECT_TRUE(buffer.writeChannels(layout().queue(), image, all, IPoint(0, 0), 0));
    EXPECT_EQ(m_stub->writes.load(), writes);
    ASSERT_TRUE(buffer.writeChannels(layout().queue(), image, all, IPoint(0, 0), (1u << 2) | (1u << 3) | (1u << 4)));
    for (int plane = 0; plane < 3; ++plane) {
        DataChannel back(70, 40, DataStorage::kTypeU16);
        ASSERT_TRUE(buffer.readChannel(layout().queue(), back, all, IPoint(0, 0), plane));
        EXPECT_TRUE(bytesOf(back, all) == bytesOf(*image.channel(plane + 2), all)) << plane;
    }
    EXPECT_FALSE(buffer.writeChannels(layout().queue(), image, all, IPoint(0, 0), 1u << 5));  // no Cyan

    ASSERT_TRUE(buffer.copyPlane(layout().queue(), buffer, 0, 3));
    EXPECT_FALSE(buffer.copyPlane(layout().queue(), buffer, 0, 4));
    PixelPlane out(DataStorage::ChannelSet((1u << 2) | (1u << 3) | (1u << 4) | (1u << 5)), DataStorage::kTypeU16, size);
    ASSERT_TRUE(buffer.readChannels(layout().queue(), out, all, IPoint(0, 0),
                                    (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5)));
    EXPECT_TRUE(bytesOf(*out.channel(5), all) == bytesOf(*image.channel(2), all));
    EXPECT_TRUE(bytesOf(*out.channel(4), all) == bytesOf(*image.channel(4), all));
}

TEST_F(BufferTest, PlainBuffersKeepTheirBounds) {
    OCLBuffer<CL_MEM_READ_ONLY> weights;
    const float data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(weights.write(layout().queue(), data, sizeof data, 0));
    ASSERT_TRUE(weights.reserve(layout().context(), 16));
    const cl_mem mem = weights.mem();
    EXPECT_TRUE(weights.reserve(layout().context(), 8));
    EXPECT_EQ(weights.mem(), mem);
    EXPECT_TRUE(weights.write(layout().queue(), data, 16, 0));
    EXPECT_FALSE(weights.write(layout().queue(), data, 16, 4));
    EXPECT_FALSE(weights.write(layout().queue(), data, 16, 0xFFFFFFF8u));
    ASSERT_TRUE(weights.reserve(layout().context(), 32));
    EXPECT_EQ(weights.capacity(), 32u);
    weights.release();
    EXPECT_EQ(weights.capacity(), 0u);
}

TEST_F(BufferTest, KernelsLaunchOverTheirWorkRectangle) {
    OCLKernel missing("NoSuchKernel", 2);
    EXPECT_EQ(missing.kernel(), nullptr);
    EXPECT_FALSE(missing.setArg(0, 4, "abcd"));
    EXPECT_FALSE(missing.run(layout().queue(), true));

    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    ASSERT_TRUE(layout().deviceReady());
    OCLKernel kernel("BoxRow", 2);
    ASSERT_TRUE(kernel.valid());
    EXPECT_EQ(kernel.localSize()[0], 8u);  // no required size: 8 by 8
    EXPECT_EQ(kernel.localSize()[1], 8u);
    EXPECT_EQ(kernel.numArgs(), 4u);
    const int launches = m_stub->launches.load();
    EXPECT_TRUE(kernel.run(layout().queue(), true));  // empty work rectangle: nothing launched
    EXPECT_EQ(m_stub->launches.load(), launches);

    OCLPlaneBuffer buffer;
    format(buffer, 4, 16, 1);
    EXPECT_FALSE(kernel.setImageArgs(0, buffer));  // no memory
    ASSERT_TRUE(buffer.allocate(IPoint(0, 0), IPoint(20, 20)));
    EXPECT_FALSE(kernel.setImageArgs(0, buffer));  // empty work rectangle
    kernel.setWorkRect(IRect(0, 0, 20, 20));
    EXPECT_TRUE(kernel.setImageArgs(0, buffer));
    EXPECT_TRUE(kernel.run(layout().queue(), false));
    EXPECT_TRUE(kernel.run(layout().queue(), true, 2, 1));
    EXPECT_EQ(m_stub->launches.load(), launches + 2);

    ASSERT_TRUE(Testing::failCall("clSetKernelArg", 1, CL_INVALID_ARG_INDEX));
    EXPECT_FALSE(kernel.setArg(9, 4, "abcd"));
    EXPECT_FALSE(kernel.valid());
    EXPECT_FALSE(kernel.run(layout().queue(), false));

    ASSERT_TRUE(Testing::failCall("clWaitForEvents", 1, CL_OUT_OF_RESOURCES));
    OCLKernel second("BoxRow", 2);
    second.setWorkRect(IRect(0, 0, 20, 20));
    takeLog();
    EXPECT_FALSE(second.run(layout().queue(), true));
    EXPECT_TRUE(takeTexts().contains("Error in kernel BoxRow, id: -5\n"));
}

TEST_F(BufferTest, AKernelTheDeviceCannotRunTurnsTheLayerOff) {
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    layout().CompileWithProgress(nullptr);
    ASSERT_TRUE(layout().deviceReady());
    ASSERT_TRUE(Testing::failCall("clCreateKernel", 1, CL_INVALID_KERNEL_NAME));
    takeLog();
    OCLKernel kernel("BoxRow", 2);
    EXPECT_FALSE(kernel.valid());
    EXPECT_EQ(kernel.kernel(), nullptr);
    const QStringList lines = takeTexts();
    EXPECT_EQ(lines, QStringList({"Error at GPGPU/OpenCLhelpers, 27. Code: -46\n",
                                  "Error at GPGPU/OpenCLhelpers, 494. Code: 0\n", "Error at creating kernel BoxRow\n"}));
    EXPECT_FALSE(layout().deviceReady());
}

struct TilingCase {
    IPoint maxSize, topLeft, bottomRight;
    int count;
    IPoint tileSize;
};

TEST(TilingTest, SplitsIntoEqualTilesWithinTheRoundedMaximum) {
    const TilingCase cases[] = {
        {IPoint(512, 512), IPoint(0, 0), IPoint(1000, 300), 2, IPoint(500, 300)},
        {IPoint(500, 500), IPoint(0, 0), IPoint(1000, 300), 2, IPoint(500, 300)},
        {IPoint(512, 512), IPoint(100, 50), IPoint(1124, 1074), 4, IPoint(512, 512)},
        {IPoint(256, 100), IPoint(0, 0), IPoint(257, 113), 4, IPoint(129, 57)},
        {IPoint(512, 512), IPoint(10, 10), IPoint(10, 300), 0, IPoint(0, 0)},
        {IPoint(512, 512), IPoint(10, 10), IPoint(5, 300), 0, IPoint(0, 0)},
    };
    for (const TilingCase& c : cases) {
        int count = -1;
        IPoint tile(-1, -1);
        computeTiling(count, tile, c.maxSize, c.topLeft, c.bottomRight);
        EXPECT_EQ(count, c.count) << c.bottomRight;
        EXPECT_EQ(tile, c.tileSize) << c.bottomRight;
    }
    EXPECT_EQ(roundUp(16, 100), 112);
    EXPECT_EQ(roundUp(16, 96), 96);
    EXPECT_EQ(channelTypeIndex(-1), 0);
    EXPECT_EQ(channelTypeIndex(-2), 1);
    EXPECT_EQ(channelTypeIndex(-3), 2);
}

struct KernelCheckCase {
    const char* name;
    void (*configure)(ZelvoStub::Config&);
    std::vector<std::string> lines;  // empty: the kernel is created
};

void PrintTo(const KernelCheckCase& c, std::ostream* os) { *os << c.name; }

const KernelCheckCase kKernelChecks[] = {
    {"RequiredSizeTaken",
     [](ZelvoStub::Config& c) {
         c.compileGroupSize[0] = 16;
         c.compileGroupSize[1] = 16;
         c.compileGroupSize[2] = 1;
     },
     {}},
    {"GroupLargerThanTheDevice", [](ZelvoStub::Config& c) { c.kernelGroupSize = 512; },
     {"Error at GPGPU/OpenCLhelpers, 34. Code: 0\n", "Error at GPGPU/OpenCLhelpers, 494. Code: 0\n"}},
    {"TooMuchLocalMemory", [](ZelvoStub::Config& c) { c.kernelLocalMem = 65536; },
     {"Error at GPGPU/OpenCLhelpers, 41. Code: 0\n", "Error at GPGPU/OpenCLhelpers, 494. Code: 0\n"}},
    {"RequiredProductTooLarge",
     [](ZelvoStub::Config& c) {
         c.compileGroupSize[0] = 32;
         c.compileGroupSize[1] = 16;
         c.compileGroupSize[2] = 1;
     },
     {"Error at GPGPU/OpenCLhelpers, 505. Code: 0\n"}},
    {"RequiredItemsTooMany",
     [](ZelvoStub::Config& c) {
         c.platforms[0].device.itemSizes[1] = 8;
         c.compileGroupSize[0] = 4;
         c.compileGroupSize[1] = 16;
         c.compileGroupSize[2] = 1;
     },
     {"Error at GPGPU/OpenCLhelpers, 508. Code: 0\n"}},
    {"RequiredDepth",
     [](ZelvoStub::Config& c) {
         c.compileGroupSize[0] = 4;
         c.compileGroupSize[1] = 4;
         c.compileGroupSize[2] = 2;
     },
     {"Error at GPGPU/OpenCLhelpers, 511. Code: 0\n"}},
    {"KernelGroupSmallerThanRequired",
     [](ZelvoStub::Config& c) {
         c.kernelGroupSize = 64;
         c.compileGroupSize[0] = 16;
         c.compileGroupSize[1] = 16;
         c.compileGroupSize[2] = 1;
     },
     {"Error at GPGPU/OpenCLhelpers, 519. Code: 0\n"}},
};

class KernelCheckTest : public GpgpuTest, public ::testing::WithParamInterface<KernelCheckCase> {};

// The check runs when the program is built, and again for every kernel made.
TEST_P(KernelCheckTest, ADeviceThatCannotRunTheKernelTurnsTheLayerOff) {
    const KernelCheckCase& c = GetParam();
    ZelvoStub::Config* stub = useStub();
    ASSERT_NE(stub, nullptr);
    c.configure(*stub);
    startApp();
    layout().Init();
    ASSERT_TRUE(layout().deviceReady());
    ProgramSet set(":/Resources/Box.cl", "Box");
    set.addKernel("BoxRow", 4);
    set.submit();
    takeLog();
    layout().CompileWithProgress(nullptr);
    const QStringList lines = takeTexts().filter(QStringLiteral("rror"));
    QStringList expected;
    for (const std::string& line : c.lines) expected << QString::fromStdString(line);
    EXPECT_EQ(layout().compileThread().count(), 0);
    if (expected.isEmpty()) {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(QString()).toStdString();
        ASSERT_TRUE(layout().deviceReady());
        OCLKernel kernel("BoxRow", 2);
        EXPECT_TRUE(kernel.valid());
        EXPECT_EQ(kernel.localSize()[0], stub->compileGroupSize[0]);
        EXPECT_EQ(kernel.localSize()[1], stub->compileGroupSize[1]);
    } else {
        expected << "Error at creating kernel BoxRow\n";
        EXPECT_EQ(lines, expected);
        EXPECT_FALSE(layout().deviceReady());
        EXPECT_TRUE(QFileInfo::exists(programCachePath("Box32")));  // the build itself succeeded
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KernelCheckTest, ::testing::ValuesIn(kKernelChecks),
                         [](const ::testing::TestParamInfo<KernelCheckCase>& info) { return std::string(info.param.name); });
