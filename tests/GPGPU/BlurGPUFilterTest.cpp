// The GPU blur on PoCL against references computed on the CPU in double
// precision: the direct method against the renormalised convolution, the
// recursive one against the same recursion; the box kernels launched by hand;
// planes other than the blurred one and the row padding stay untouched.
#include "GpgpuTestSupport.h"

#include "GPGPU/BlurGPUFilter.h"
#include "GPGPU/CompileThread.h"
#include "pixel/DataChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::GPGPU;
using Zelvo::DataStorage::ChannelType;
using Zelvo::DataStorage::DataChannel;
using ZelvoTest::GpgpuTest;

namespace {

// Filler for the output buffer before a run. Only bytes outside the blurred rectangle are compared
// with it, so a result that happens to contain 0xA5 does no harm.
constexpr unsigned char kGuard = 0xA5;

// Samples of a plane as doubles, rows of the rectangle's width.
struct Image {
    // Coordinates count from the rectangle's own corner, not from the channel's origin, so code
    // that mixes two rectangles has to add their offset.
    int width = 0, height = 0;
    std::vector<double> v;
    double& at(int x, int y) { return v[std::size_t(y) * width + x]; }
    double at(int x, int y) const { return v[std::size_t(y) * width + x]; }
};

double fullScale(ChannelType type) {
    return type == DataStorage::kTypeU8 ? 255.0 : type == DataStorage::kTypeU16 ? 65535.0 : 1.0;
}

// Smooth content with some edges: values over the whole range of the type.
DataChannel testChannel(int width, int height, ChannelType type, int seed) {
    DataChannel channel(width, height, type);
    const std::uint32_t size = channel.elementSize();
    std::vector<unsigned char> bytes(std::size_t(width) * height * size);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The wave stays between 0.15 and 0.85, and the seed shifts its phase so that planes
            // differ.
            double f = 0.5 + 0.35 * std::sin(0.13 * x + 0.07 * seed) * std::cos(0.09 * y - 0.05 * seed);
            // Every fifth block of 9 by 7 pixels along a row gets a flat value and with it hard
            // edges: 0.85 for seed 1, 0.65 for seed 3.
            if (((x / 9) + (y / 7) + seed) % 5 == 0) f = 0.95 - 0.1 * seed;
            f = std::min(1.0, std::max(0.0, f));
            const std::size_t i = std::size_t(y) * width + x;
            if (type == DataStorage::kTypeU8) {
                bytes[i] = std::uint8_t(std::lround(f * 255.0));
            } else if (type == DataStorage::kTypeU16) {
                const std::uint16_t s = std::uint16_t(std::lround(f * 65535.0));
                std::memcpy(&bytes[2 * i], &s, 2);
            } else {
                const float s = float(f);
                std::memcpy(&bytes[4 * i], &s, 4);
            }
        }
    DataStorage::setData(channel, channel.rect(), bytes.data(), std::uint32_t(width) * size);
    return channel;
}

Image imageOf(const DataChannel& channel, const IRect& rect) {
    Image img;
    img.width = rect.width();
    img.height = rect.height();
    const std::uint32_t size = channel.elementSize();
    std::vector<unsigned char> bytes(std::size_t(img.width) * img.height * size);
    DataStorage::getData(channel, rect, bytes.data(), std::uint32_t(img.width) * size);
    img.v.resize(std::size_t(img.width) * img.height);
    for (std::size_t i = 0; i < img.v.size(); ++i) {
        if (size == 1) {
            img.v[i] = bytes[i];
        } else if (size == 2) {
            std::uint16_t s;
            std::memcpy(&s, &bytes[2 * i], 2);
            img.v[i] = s;
        } else {
            float s;
            std::memcpy(&s, &bytes[4 * i], 4);
            img.v[i] = s;
        }
    }
    return img;
}

// Direct convolution along columns then rows, each tap set renormalised to
// the taps inside the input. in covers I; the result covers O.
Image directReference(const Image& in, const IRect& I, const IRect& O, const std::vector<float>& w) {
    // The tap count is odd, so w[h] is the centre: 11 taps give h = 5.
    const int h = int(w.size()) / 2;
    Image mid;  // input columns by output rows
    // All input columns are kept, because the row pass still reaches beyond the output's sides.
    // For input columns 10 to 110 and output rows 25 to 80 this is 100 by 55.
    mid.width = in.width;
    mid.height = O.height();
    mid.v.assign(std::size_t(mid.width) * mid.height, 0.0);
    for (int y = 0; y < O.height(); ++y)
        for (int x = 0; x < in.width; ++x) {
            double sum = 0, weight = 0;
            for (int t = -h; t <= h; ++t) {
                // Output row y lies O.top - I.top rows further down in the input. With tops 25 and
                // 20 and h = 5, the first output row is input row 5, and its taps reach back
                // exactly to row 0.
                const int row = y + O.top - I.top + t;
                if (row < 0 || row >= in.height) continue;
                sum += double(w[std::size_t(t + h)]) * in.at(x, row);
                weight += double(w[std::size_t(t + h)]);
            }
            mid.at(x, y) = sum / weight;
        }
    Image out;
    out.width = O.width();
    out.height = O.height();
    out.v.assign(std::size_t(out.width) * out.height, 0.0);
    for (int y = 0; y < O.height(); ++y)
        for (int x = 0; x < O.width(); ++x) {
            double sum = 0, weight = 0;
            for (int t = -h; t <= h; ++t) {
                const int column = x + O.left - I.left + t;
                if (column < 0 || column >= in.width) continue;
                sum += double(w[std::size_t(t + h)]) * mid.at(column, y);
                weight += double(w[std::size_t(t + h)]);
            }
            out.at(x, y) = sum / weight;
        }
    return out;
}

// The recursive filter along one sequence, forwards then backwards.
std::vector<double> recursive(const std::vector<double>& s, const cl_float* b) {
    const std::size_t n = s.size();
    const double B = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
    std::vector<double> y(n), z(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Values before the start count as equal to y[0], so the coefficients of missing
        // neighbours are gathered on it. With B + b1 + b2 + b3 = 1 a constant sequence passes
        // unchanged.
        if (i == 0) y[i] = s[0];
        else if (i == 1) y[i] = B * s[1] + (b1 + b2 + b3) * y[0];
        else if (i == 2) y[i] = B * s[2] + b1 * y[1] + (b2 + b3) * y[0];
        else y[i] = B * s[i] + b1 * y[i - 1] + b2 * y[i - 2] + b3 * y[i - 3];
    }
    // The index is tested before it is decremented, so the unsigned k ends at 0 and an empty
    // sequence does nothing. In short sequences n - 2 or n - 3 may wrap to a huge value, which no
    // k equals.
    for (std::size_t k = n; k-- > 0;) {
        if (k == n - 1) z[k] = y[k];
        else if (k == n - 2) z[k] = B * y[k] + (b1 + b2 + b3) * z[n - 1];
        else if (k == n - 3) z[k] = B * y[k] + b1 * z[k + 1] + (b2 + b3) * z[n - 1];
        else z[k] = B * y[k] + b1 * z[k + 1] + b2 * z[k + 2] + b3 * z[k + 3];
    }
    return z;
}

Image recursiveReference(const Image& in, const IRect& I, const IRect& O, const cl_float* b) {
    Image mid;
    mid.width = in.width;
    mid.height = O.height();
    mid.v.assign(std::size_t(mid.width) * mid.height, 0.0);
    for (int x = 0; x < in.width; ++x) {
        // The whole input column is filtered and cut to the output rows afterwards. The recursion
        // carries values in from both ends, so a run over the output rows alone would start from
        // other values and give a different result.
        std::vector<double> column(std::size_t(in.height));
        for (int y = 0; y < in.height; ++y) column[std::size_t(y)] = in.at(x, y);
        const std::vector<double> z = recursive(column, b);
        for (int y = 0; y < O.height(); ++y) mid.at(x, y) = z[std::size_t(y + O.top - I.top)];
    }
    Image out;
    out.width = O.width();
    out.height = O.height();
    out.v.assign(std::size_t(out.width) * out.height, 0.0);
    for (int y = 0; y < O.height(); ++y) {
        std::vector<double> row(std::size_t(in.width));
        for (int x = 0; x < in.width; ++x) row[std::size_t(x)] = mid.at(x, y);
        const std::vector<double> z = recursive(row, b);
        for (int x = 0; x < O.width(); ++x) out.at(x, y) = z[std::size_t(x + O.left - I.left)];
    }
    return out;
}

// Largest difference, the reference first rounded and saturated like the
// clamped store for the integer types.
double maxDifference(const Image& got, const Image& want, ChannelType type) {
    double worst = 0;
    for (std::size_t i = 0; i < got.v.size(); ++i) {
        double w = want.v[i];
        // Integer references are rounded before comparing: 127.4 becomes 127, and a device result
        // of 128 then counts as a difference of 1. In the default rounding mode nearbyint takes
        // halves to the even neighbour.
        if (type != DataStorage::kTypeF32) w = std::min(fullScale(type), std::max(0.0, std::nearbyint(w)));
        else w = std::min(1.0, std::max(0.0, w));
        worst = std::max(worst, std::fabs(got.v[i] - w));
    }
    return worst;
}

// One blur to run. The rectangle in must contain out, both given as left, top, right, bottom in
// channel coordinates. recursiveMethod states which method the sizes should lead to and so picks
// the reference.
struct BlurCase {
    const char* name;
    ChannelType type;
    float sigma;
    IRect in, out;
    int plane, planes;
    bool recursiveMethod;
};

// DirectFloatFourRows and RecursiveFloatSigma2 share sigma 2 and thus a half size of 6; the output
// of only four rows keeps the first on the direct method. The cases with plane 1 of 3 have a
// neighbour on either side that must stay untouched.
const BlurCase kBlurCases[] = {
    {"DirectU8Sigma05SameRect", DataStorage::kTypeU8, 0.5f, IRect(0, 0, 70, 45), IRect(0, 0, 70, 45), 0, 1, false},
    {"DirectU16Sigma15", DataStorage::kTypeU16, 1.5f, IRect(10, 20, 110, 90), IRect(15, 25, 100, 80), 0, 1, false},
    {"DirectFloatFourRows", DataStorage::kTypeF32, 2.0f, IRect(0, 0, 64, 40), IRect(0, 10, 64, 14), 0, 1, false},
    {"DirectFloatPlane1Of3", DataStorage::kTypeF32, 1.0f, IRect(4, 4, 68, 60), IRect(8, 8, 60, 52), 1, 3, false},
    {"RecursiveFloatSigma2", DataStorage::kTypeF32, 2.0f, IRect(0, 0, 83, 77), IRect(6, 6, 77, 71), 0, 1, true},
    {"RecursiveU8Sigma20", DataStorage::kTypeU8, 20.0f, IRect(0, 0, 150, 130), IRect(5, 7, 140, 120), 0, 1, true},
    {"RecursiveU16Plane1Of3", DataStorage::kTypeU16, 3.0f, IRect(3, 2, 93, 72), IRect(3, 2, 93, 72), 1, 3, true},
};

class BlurTest : public GpgpuTest {
protected:
    void SetUp() override {
        GpgpuTest::SetUp();
        m_env.set("ZELVO_NONINTERACTIVE", "1");
    }
    // PoCL ready, and the family built (none: no program).
    enum Family { kNone, kBlur, kBox };
    void start(Family family) {
        startApp();
        layout().Init();
        ASSERT_TRUE(layout().deviceReady());
        // kNone leaves the device ready without a program, which is enough for the coefficients
        // and for calls that are expected to throw.
        if (family == kNone) return;
        if (family == kBox)
            BlurGPUFilter::registerBoxKernels();
        else
            BlurGPUFilter::registerKernels();
        layout().CompileWithProgress(nullptr);
        ASSERT_TRUE(layout().deviceReady()) << takeTexts().join(QString()).toStdString();
    }
    void format(OCLPlaneBuffer& buffer, ChannelType type, int planes) {
        buffer.setFormat(layout().context(), layout().queue(), CL_MEM_READ_WRITE,
                         unsigned(DataStorage::elementSize(type)), 16, unsigned(planes));
    }
    static void fillGuard(OCLPlaneBuffer& buffer) {
        // The fill covers the full capacity, row padding and further planes included. The write
        // blocks, so the local vector may go when the function returns.
        const std::vector<unsigned char> guard(std::size_t(buffer.capacity()), kGuard);
        ASSERT_EQ(OpenCL.clEnqueueWriteBuffer(*layout().queue(), buffer.mem(), CL_TRUE, 0, guard.size(), guard.data(), 0,
                                              nullptr, nullptr),
                  CL_SUCCESS);
    }
    static std::vector<unsigned char> contents(const OCLPlaneBuffer& buffer) {
        std::vector<unsigned char> bytes(std::size_t(buffer.capacity()));
        // EXPECT rather than ASSERT, because the bare return inside ASSERT does not compile in a
        // function with a result.
        EXPECT_EQ(OpenCL.clEnqueueReadBuffer(*layout().queue(), buffer.mem(), CL_TRUE, 0, bytes.size(), bytes.data(), 0,
                                             nullptr, nullptr),
                  CL_SUCCESS);
        return bytes;
    }

    void runCase(const BlurCase& c) {
        SCOPED_TRACE(c.name);
        const IRect I = c.in, O = c.out;
        std::vector<DataChannel> sources;
        // Channels reach from the origin to the lower right corner of the input, so the rectangles
        // keep their absolute coordinates: input 10, 20, 110, 90 needs 110 by 90. A seed of its
        // own for each plane makes a mix-up of planes visible.
        for (int p = 0; p < c.planes; ++p) sources.push_back(testChannel(I.right, I.bottom, c.type, p + 1));

        OCLPlaneBuffer in, out;
        format(in, c.type, c.planes);
        format(out, c.type, c.planes);
        ASSERT_TRUE(in.allocate(IPoint(I.left, I.top), IPoint(I.right, I.bottom)));
        ASSERT_TRUE(out.allocate(IPoint(O.left, O.top), IPoint(O.right, O.bottom)));
        for (int p = 0; p < c.planes; ++p)
            ASSERT_TRUE(in.writeChannel(layout().queue(), sources[std::size_t(p)], I, IPoint(0, 0), p));
        fillGuard(out);

        BlurGPUFilter blur;
        const int half = blur.setSigma(255, c.sigma);
        // The recursive method is expected from a half size of 6 on, with at least 5 output pixels
        // each way. Half size 6 with an output of 64 by 4 is therefore direct.
        EXPECT_EQ(half >= 6 && O.width() >= 5 && O.height() >= 5, c.recursiveMethod);
        ASSERT_NO_THROW(blur.run(in, out, channelTypeIndex(c.type), c.plane, true));

        // Everything outside the plane's rectangle keeps the guard bytes.
        const std::vector<unsigned char> raw = contents(out);
        const std::size_t sample = out.sampleBytes();
        const std::size_t planeBytes = std::size_t(out.pitch()) * out.rows() * sample;
        std::size_t touched = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const std::size_t plane = i / planeBytes;
            // Planes lie one behind the other, with pitch samples to a row. For 2-byte samples and
            // an output width of 85, byte 170 of a row is column 85, the first that must still
            // hold the guard.
            const std::size_t column = (i % planeBytes) / sample % out.pitch();
            const bool inside = plane == std::size_t(c.plane) && column < std::size_t(O.width());
            if (!inside && raw[i] != kGuard) ++touched;
        }
        EXPECT_EQ(touched, 0u);

        DataChannel result(I.right, I.bottom, c.type);
        ASSERT_TRUE(out.readChannel(layout().queue(), result, O, IPoint(0, 0), c.plane));
        const Image got = imageOf(result, O);
        const Image input = imageOf(sources[std::size_t(c.plane)], I);
        std::vector<float> weights;
        gaussKernel(weights, 255, c.sigma);
        // The recursive reference takes the filter's own coefficients, so this compares the
        // recursion in the kernels; the sum of the coefficients is tested in
        // HalfSizesAndCoefficients.
        const Image want = c.recursiveMethod ? recursiveReference(input, I, O, blur.coefficients())
                                             : directReference(input, I, O, weights);
        // One step is allowed for integers, as single and double precision may round a value near
        // a half to different sides.
        const double tolerance = c.type == DataStorage::kTypeF32 ? 1e-4 : 1.0;
        EXPECT_LE(maxDifference(got, want, c.type), tolerance);
    }
};

} // namespace

TEST(GaussKernelTest, WindowsAndNormalisedSymmetricWeights) {
    struct Row {
        float sigma;
        std::size_t taps;
    };
    // Sigma 0.1 still gets 3 taps, and sigma 100 is cut at the limit of 255.
    for (const Row& r : {Row{0.5f, 5}, Row{1.5f, 11}, Row{2.0f, 13}, Row{0.1f, 3}, Row{100.0f, 255}}) {
        std::vector<float> w;
        gaussKernel(w, 255, r.sigma);
        EXPECT_EQ(w.size(), r.taps) << r.sigma;
        double sum = 0;
        for (float v : w) sum += v;
        EXPECT_NEAR(sum, 1.0, 1e-6) << r.sigma;
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i], w[w.size() - 1 - i]);
        // The left half must rise strictly to the centre: with 5 taps i is 0 and 1, which covers
        // w[0] < w[1] < w[2].
        for (std::size_t i = 0; i + 1 <= w.size() / 2; ++i) EXPECT_LT(w[i], w[i + 1]);
    }
    std::vector<float> limited;
    gaussKernel(limited, 10, 3.0f);
    EXPECT_EQ(limited.size(), 11u);  // limit 10, made odd
}

TEST_F(BlurTest, HalfSizesAndCoefficients) {
    start(kNone);
    BlurGPUFilter blur;
    // The half size is the tap count without the centre, halved: the 5, 13 and 255 taps of
    // GaussKernelTest give 2, 6 and 127.
    EXPECT_EQ(blur.setSigma(255, 0.5f), 2);
    EXPECT_EQ(blur.setSigma(255, 2.0f), 6);
    EXPECT_EQ(blur.setSigma(255, 100.0f), 127);
    // The recursive filter keeps a constant: B + b1 + b2 + b3 = 1.
    for (float sigma : {0.3f, 1.0f, 2.0f, 5.0f, 40.0f}) {
        blur.setSigma(255, sigma);
        const cl_float* b = blur.coefficients();
        EXPECT_NEAR(double(b[0]) + b[1] + b[2] + b[3], 1.0, 1e-5) << sigma;
    }
}

TEST_F(BlurTest, MatchesTheCpuReferences) {
    start(kBlur);
    for (const BlurCase& c : kBlurCases) runCase(c);
}

TEST_F(BlurTest, MatchesTheCpuReferencesWithEightByEightGroups) {
    if (ranInAProcessOfItsOwn()) return;
    // Set ahead of start, because PoCL reads the variable when it sets up its devices.
    m_env.set("POCL_MAX_WORK_GROUP_SIZE", "128");
    start(kBlur);
    ASSERT_TRUE(layout().wg64());
    for (const BlurCase& c : kBlurCases) runCase(c);
}

TEST_F(BlurTest, RunRefusesAnOutputOutsideTheInputOrAMissingPlane) {
    start(kNone);
    OCLPlaneBuffer in, out;
    format(in, DataStorage::kTypeF32, 1);
    format(out, DataStorage::kTypeF32, 1);
    ASSERT_TRUE(in.allocate(IPoint(0, 0), IPoint(40, 40)));
    ASSERT_TRUE(out.allocate(IPoint(30, 0), IPoint(50, 20)));
    BlurGPUFilter blur;
    blur.setSigma(255, 1.0f);
    // Gives the text of the exception, or an empty string if run throws none. The expected texts
    // contain numbers, so they have to change together with the messages in the filter.
    const auto message = [&](int plane) {
        try {
            blur.run(in, out, 2, plane, true);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_EQ(message(0), "GPGPU/BlurGPUFilter, 90");
    // The output now lies inside the input, so the next call gets past the rectangle check and
    // fails on plane 1 of a buffer with one plane.
    ASSERT_TRUE(out.allocate(IPoint(10, 0), IPoint(30, 20)));
    EXPECT_EQ(message(1), "GPGPU/BlurGPUFilter, 91");
    // Without the Blur family its kernels cannot take their arguments.
    EXPECT_EQ(message(0), "GPGPU/BlurGPUFilter, 113");
    // Sigma 2 gives half size 6, and with 20 by 20 output pixels the recursive method is due,
    // whose failure carries a number of its own.
    blur.setSigma(255, 2.0f);
    EXPECT_EQ(message(0), "GPGPU/BlurGPUFilter, 137");
}

// The box kernels are only compiled by the layer; launched here by hand.
TEST_F(BlurTest, BoxMeansAreExact) {
    start(kBox);
    for (ChannelType type : {DataStorage::kTypeU8, DataStorage::kTypeU16, DataStorage::kTypeF32}) {
        const IRect I(0, 0, 75, 61);
        const IRect O(3, 4, 70, 57);
        const DataChannel source = testChannel(I.right, I.bottom, type, 2);
        const Image input = imageOf(source, I);
        OCLPlaneBuffer in, work, out;
        format(in, type, 1);
        format(out, type, 1);
        format(work, DataStorage::kTypeF32, 1);
        ASSERT_TRUE(in.allocate(IPoint(I.left, I.top), IPoint(I.right, I.bottom)));
        ASSERT_TRUE(in.writeChannel(layout().queue(), source, I, IPoint(0, 0), 0));
        // The column pass yields the output rows over all input columns, here 75 by 53, as the row
        // pass needs neighbours left and right of the output.
        const IRect columns(I.left, O.top, I.right, O.bottom);
        ASSERT_TRUE(work.allocate(IPoint(columns.left, columns.top), IPoint(columns.right, columns.bottom)));
        ASSERT_TRUE(out.allocate(IPoint(O.left, O.top), IPoint(O.right, O.bottom)));
        const bool integral = type != DataStorage::kTypeF32;
        for (cl_int reg = 1; reg <= 16; ++reg) {
            SCOPED_TRACE(testing::Message() << "type " << type << " Reg " << reg);
            const cl_int ch = 0;
            // Bytes of local memory, growing with the radius: 16 * 18 * 4 = 1152 for reg 1 and 16
            // * 48 * 4 = 3072 for reg 16.
            const std::size_t local = 16 * (16 + 2 * std::size_t(reg)) * sizeof(float);
            OCLKernel col("BoxCol", channelTypeIndex(type));
            col.setWorkRect(columns);
            ASSERT_TRUE(col.setImageArgs(0, in) && col.setImageArgs(3, work) && col.setArg(6, sizeof reg, &reg) &&
                        col.setLocalArg(7, local) && col.setArg(8, sizeof ch, &ch));
            ASSERT_TRUE(col.run(layout().queue(), false));
            OCLKernel row("BoxRow", channelTypeIndex(type));
            row.setWorkRect(O);
            ASSERT_TRUE(row.setImageArgs(0, work) && row.setImageArgs(3, out) && row.setArg(6, sizeof reg, &reg) &&
                        row.setLocalArg(7, local) && row.setArg(8, sizeof ch, &ch));
            ASSERT_TRUE(row.run(layout().queue(), true));
            DataChannel result(I.right, I.bottom, type);
            ASSERT_TRUE(out.readChannel(layout().queue(), result, O, IPoint(0, 0), 0));
            const Image got = imageOf(result, O);

            double worst = 0;
            for (int y = 0; y < O.height(); ++y)
                for (int x = 0; x < O.width(); ++x) {
                    const auto columnMean = [&](int cx) {
                        const int cy = y + O.top;
                        // The window is cut at the input's border and the mean taken over what is
                        // left. For cy = 4 and reg = 16 it spans rows 0 to 20, which is 21 rows
                        // instead of 33.
                        const int first = std::max(cy - reg, 0), last = std::min(cy + reg, I.height() - 1);
                        double sum = 0;
                        for (int r = first; r <= last; ++r) sum += input.at(cx, r);
                        const int count = last - first + 1;
                        // Integer means are floored after each pass, not once at the end, and that
                        // changes results: column means of 5/3, 5/3 and 8/3 average to 2, but
                        // floored first to 1, 1 and 2 they give 4/3 and hence 1.
                        return integral ? std::floor(sum / count) : double(float(sum) / float(count));
                    };
                    const int cx = x + O.left;
                    const int first = std::max(cx - reg, 0), last = std::min(cx + reg, I.width() - 1);
                    double sum = 0;
                    for (int c = first; c <= last; ++c) sum += columnMean(c);
                    const int count = last - first + 1;
                    const double want = integral ? std::floor(sum / count) : std::min(1.0, sum / count);
                    worst = std::max(worst, std::fabs(got.at(x, y) - want));
                }
            EXPECT_LE(worst, integral ? 0.0 : 1e-5);
        }
    }
}
