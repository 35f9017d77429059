// The normal blend and the three-input interpolation operators: factories,
// working opacity, the tile decisions step by step, the documented values,
// and every instance in every mode through the engine against a
// single-precision model written here, and against source-over in double.

#include "processing/BlendNormalProcessing.h"

#include "base/CpuFeatures.h"
#include "processing/ApplyProcessing.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"
#include "support/SampleModel.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;

namespace {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using BlendMode = NormalBlend::Mode;
using IpolMode = Ipol3::Mode;

// Used for opacities only. The comparisons in clampedOpacity are false for NaN, so the model works
// with 0 there, and the opacity rows expect the operators to do the same.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------
// The model: the operators' arithmetic on runtime type codes, in the order
// the operators document, samples held as doubles (integers exactly, floats
// as their single-precision value).
// ---------------------------------------------------------------------------

using ZelvoTest::fullScale;
using ZelvoTest::toInteger;
using ZelvoTest::unitOf;
double convert(int to, int from, double v) {
    return ZelvoTest::convertBy(to, from, v, toInteger);
}
// The product of two samples on a 0..f scale, brought back to that scale. Adding (f - 1) / 2
// before the floor rounds to nearest: in u8, 128 * 128 = 16384, plus 127 is 16511, and 16511 / 255
// = 64.7 gives 64. Float multiplies in single precision, because the results are compared exactly.
double mul(int code, double a, double b) {
    if (code == -3)
        return float(a) * float(b);
    // For both integer types f is odd, so (f - 1) / 2 is a whole number (127 or 32767), and the
    // double holds the sums exactly before the division.
    const double f = fullScale(code);
    return std::floor((a * b + (f - 1) / 2) / f);
}
// Mixes x towards y by w, so w = 0 gives x and w = f gives y. Both products share one rounding: in
// u8 with x = 0, y = 255 and w = 128, (32640 + 127) / 255 = 128.5 and the floor leaves 128.
// Rounding each product by itself could differ by one.
double lerp(int code, double x, double y, double w) {
    if (code == -3) {
        const float fw = float(w);
        return (1.0f - fw) * float(x) + fw * float(y);
    }
    const double f = fullScale(code);
    return std::floor((y * w + (f - w) * x + (f - 1) / 2) / f);
}
// The type in which weight and opacity are multiplied. One u16 input makes it u16, three floats
// make it float, and any other mixture falls to u8, even when two of the inputs are float. The
// destination's type has no say.
int workingCode(int x, int y, int w) {
    if (x == -2 || y == -2 || w == -2)
        return -2;
    return x == -3 && y == -3 && w == -3 ? -3 : -1;
}
// The type of a mix that takes its weight ready made. The weight's own type is left out, so u8
// colours under a u16 alpha are mixed in u8 and the alpha is converted down first.
int interpolationCode(int x, int y) {
    if (x == -2 || y == -2)
        return -2;
    return x == -3 && y == -3 ? -3 : -1;
}
// The test is written as o > 0 so that NaN fails it and lands on 0 together with the negatives;
// testing o <= 0 instead would let NaN through to std::min.
float clampedOpacity(float o) {
    return o > 0.0f ? std::min(o, 1.0f) : 0.0f;
}
// In an integer type the opacity is rounded once, before any product. That can move a partial
// opacity onto an end of the scale: 0.001 is 0 in u8 but 66 in u16, and 0.999 is 255 in u8.
double workingOpacity(int p, float o) {
    return p == -3 ? clampedOpacity(o) : toInteger(p, clampedOpacity(o));
}

// Type codes of one instance: -1 is u8, -2 is u16, -3 is float. There is no entry for a1, since
// the backdrop's alpha must have the type of x1 and the factory is given k.x1 twice. For the
// interpolation, x1, x2 and a2 stand for x, y and the weight.
struct Codes {
    int d, x1, x2, a2;
};

// One element of the blend in a mode; a2First is the piece's first a2.
double blendModel(const Codes& k, BlendMode mode, float o, double x1, double a1, double x2, double a2,
                  double a2First) {
    // Two domains matter here: p, where an opacity meets a weight, and l, where colours are mixed
    // with a finished weight. They differ when a2 has another type than the colours, and each mode
    // below picks its own.
    const int p = workingCode(k.x1, k.x2, k.a2), l = interpolationCode(k.x1, k.x2);
    const double op = workingOpacity(p, o);
    switch (mode) {
    // No opacity appears because this mode is chosen only at full opacity over an opaque backdrop.
    // The a2 conversion to l loses precision for u16 over u8 colours: 32768 becomes 127, so mixing
    // 0 with 255 gives 127.
    case BlendMode::Mask: {
        const double r = lerp(l, convert(l, k.x1, x1), convert(l, k.x2, x2), convert(l, k.a2, a2));
        return convert(k.d, l, r);
    }
    case BlendMode::ConstWeight: {
        // The one weight is rounded in p and only then converted to l. With float colours, a u8 a2
        // of 200 and opacity 0.5, it is (128 * 200 + 127) / 255 = 100, then 100 / 255 as a float,
        // and 0.25 mixed with 0.75 gives 0.446.
        const double w = convert(l, p, mul(p, op, convert(p, k.a2, a2First)));
        return convert(k.d, l, lerp(l, convert(l, k.x1, x1), convert(l, k.x2, x2), w));
    }
    // Here the colours go into p as well, not only the weight. With float colours and a u8 a2 of
    // 200 at opacity 0.5, 0.25 and 0.75 become 64 and 191, the weight is 100 and the mix 114, so a
    // float destination gets 114 / 255 = 0.447 where ConstWeight gives 0.446.
    case BlendMode::MaskOpacity: {
        const double w = mul(p, convert(p, k.a2, a2), op);
        return convert(k.d, p, lerp(p, convert(p, k.x1, x1), convert(p, k.x2, x2), w));
    }
    default: break;
    }
    // The remaining three modes are full source-over in single precision, whatever the input
    // types. b is the backdrop's alpha and a the layer's effective alpha, both on the unit scale.
    const float b = unitOf(k.x1, a1);
    // The modes differ only in how a is formed. Opacity multiplies each element's alpha by the
    // clamped, unrounded opacity and Full uses the alpha alone. ConstAlpha takes the piece's first
    // alpha, and for integer types rounds the opacity and the product in a2's own type: opacity
    // 0.5 with a u8 alpha of 255 gives 128 / 255, not 0.5.
    float a = 0;
    if (mode == BlendMode::Opacity)
        a = unitOf(k.a2, a2) * clampedOpacity(o);
    else if (mode == BlendMode::Full)
        a = unitOf(k.a2, a2);
    else if (k.a2 == -3)
        a = float(a2First) * clampedOpacity(o);
    else
        a = unitOf(k.a2, mul(k.a2, toInteger(k.a2, clampedOpacity(o)), a2First));
    // The union of both alphas. Together with the grouping of c below it must keep this order of
    // operations, because single-precision sums and products are not associative and the tests ask
    // for equality, not closeness.
    const float r = (b + a) - b * a;
    // With both alphas 0 the division below would be 0 / 0. The result is then the backdrop's
    // colour, converted straight to the destination type.
    if (r == 0.0f)
        return convert(k.d, k.x1, x1);
    const float c = ((b * unitOf(k.x1, x1)) * (1.0f - a)) + unitOf(k.x2, x2) * a;
    const float v = c / r;
    // A float destination gets the quotient unclamped, so rounding can leave it just above 1: the
    // documented rows expect 1.0000001 for two full-scale colours under alphas 1 and 4 of 255.
    return k.d == -3 ? double(v) : toInteger(k.d, v);
}

// Passes 0 for a1, which is harmless because the three modes reached from here return before a1 is
// read.
double ipolModel(const Codes& k, IpolMode mode, float o, double x, double y, double m, double mFirst) {
    // The blend's interpolation modes with x1 = x, x2 = y, a2 = m.
    const BlendMode as = mode == IpolMode::Mask ? BlendMode::Mask
                         : mode == IpolMode::ConstWeight ? BlendMode::ConstWeight
                                                         : BlendMode::MaskOpacity;
    return blendModel(k, as, o, x, 0, y, m, mFirst);
}

// ---------------------------------------------------------------------------
// Channels from doubles and back.
// ---------------------------------------------------------------------------

using ZelvoTest::loadSample;
using ZelvoTest::storeSample;

// A channel's samples in row order without padding, each on the scale of its own type: 0..255,
// 0..65535, or the float itself. A double holds all three exactly, so comparing planes for
// equality compares the stored samples.
struct Plane {
    int code;
    int w, h;
    std::vector<double> v;
    double at(int x, int y) const { return v[std::size_t(y) * w + x]; }
};

// Packs the samples as tight rows and writes them in one call. The last argument of setData is the
// distance between rows in bytes, so it has to be the width times the element size, not the width
// alone.
DataChannel::ptr_t channelOf(const Plane& p) {
    DataChannel::ptr_t c(new DataChannel(p.w, p.h, p.code));
    const int es = elementSize(p.code);
    std::vector<unsigned char> bytes(p.v.size() * es);
    for (std::size_t i = 0; i < p.v.size(); ++i)
        storeSample(p.code, p.v[i], &bytes[i * es]);
    setData(*c, IRect(0, 0, p.w, p.h), bytes.data(), std::uint32_t(p.w * es));
    return c;
}
// The inverse of channelOf, with the type taken from the channel itself. A plane sent through both
// comes back equal as long as its values are representable in that type.
Plane planeOf(const DataChannel& c) {
    Plane p{c.type(), c.width(), c.height(), {}};
    const int es = elementSize(p.code);
    std::vector<unsigned char> bytes(std::size_t(p.w) * p.h * es);
    getData(c, IRect(0, 0, p.w, p.h), bytes.data(), std::uint32_t(p.w * es));
    p.v.resize(std::size_t(p.w) * p.h);
    for (std::size_t i = 0; i < p.v.size(); ++i)
        p.v[i] = loadSample(p.code, &bytes[i * es]);
    return p;
}

// Random samples over the whole scale (floats within 0..1), or one value.
Plane randomPlane(int code, int w, int h, std::mt19937& rng) {
    Plane p{code, w, h, std::vector<double>(std::size_t(w) * h)};
    for (double& v : p.v)
        v = code == -3 ? double(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng))
                       : double(std::uniform_int_distribution<int>(0, int(fullScale(code)))(rng));
    return p;
}
Plane uniformPlane(int code, int w, int h, double value) {
    return Plane{code, w, h, std::vector<double>(std::size_t(w) * h, value)};
}
// A value strictly between 0 and full scale.
double partialValue(int code, std::mt19937& rng) {
    // The ends of the range are left out since a uniform alpha of 0 or full scale leads prepare to
    // other decisions than a partial one. Integers come from 1 to full scale - 1, floats from 0.05
    // to 0.95.
    if (code == -3)
        return double(std::uniform_real_distribution<float>(0.05f, 0.95f)(rng));
    return double(std::uniform_int_distribution<int>(1, int(fullScale(code)) - 1)(rng));
}

// Runs a four- or three-input operator over region through the engine into
// a copy of dst; inputs are placed at offset 0.
Plane applyBlend(BaseDataProcessing& op, const Plane& dst, const IRect& region, const Plane& x1, const Plane& a1,
                 const Plane& x2, const Plane& a2) {
    // These pointers own the channels, while the target and the inputs carry only raw ones, so
    // they have to live until the engine has run and the result is read back.
    DataChannel::ptr_t d = channelOf(dst), c1 = channelOf(x1), c2 = channelOf(a1), c3 = channelOf(x2),
                       c4 = channelOf(a2);
    ProcessingTarget target{d.get(), Detail::RectRegion(region)};
    applyProcessing(op, target, {c1.get(), IPoint()}, {c2.get(), IPoint()}, {c3.get(), IPoint()},
                    {c4.get(), IPoint()}, nullptr);
    return planeOf(*d);
}
// The three-input counterpart. The order x, y, weight is the order of prepare3 and process3, and
// dst supplies what stays outside the region.
Plane applyIpol(BaseDataProcessing& op, const Plane& dst, const IRect& region, const Plane& x, const Plane& y,
                const Plane& m) {
    DataChannel::ptr_t d = channelOf(dst), c1 = channelOf(x), c2 = channelOf(y), c3 = channelOf(m);
    ProcessingTarget target{d.get(), Detail::RectRegion(region)};
    applyProcessing(op, target, {c1.get(), IPoint()}, {c2.get(), IPoint()}, {c3.get(), IPoint()}, nullptr);
    return planeOf(*d);
}

// NaN differs from itself, so it is matched explicitly; otherwise a correctly kept NaN opacity
// would count as a mismatch.
bool sameSample(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

const BlendMode kBlendModes[] = {BlendMode::Opacity, BlendMode::ConstAlpha,  BlendMode::Full,
                                 BlendMode::Mask,    BlendMode::ConstWeight, BlendMode::MaskOpacity};

// The inputs and opacity that make prepare4 choose a mode on every tile.
struct BlendCase {
    float opacity;
    Plane x1, a1, x2, a2;
};
// Works backwards through prepare4's decision: an opaque or varied a1, a uniform or varied a2 and
// a full or partial opacity together single out one mode. Random planes count on not being uniform
// over a tile, since a uniform one would lead to another decision.
BlendCase forceBlendMode(const Codes& k, BlendMode mode, float partialOpacity, int w, int h, std::mt19937& rng,
                         bool byteGrid) {
    // On the byte grid each sample is a multiple of 1 / 255 in whatever type it has: 51 is stored
    // as 51, 51 * 257 = 13107 or 0.2. Conversions between the types then add next to no error of
    // their own.
    auto varied = [&](int code) {
        Plane p = randomPlane(code, w, h, rng);
        if (byteGrid)
            for (double& v : p.v) {
                const int b = std::uniform_int_distribution<int>(0, 255)(rng);
                v = code == -1 ? b : (code == -2 ? b * 257.0 : double(float(b / 255.0)));
            }
        return p;
    };
    auto partial = [&](int code) {
        if (!byteGrid)
            return partialValue(code, rng);
        const int b = std::uniform_int_distribution<int>(1, 254)(rng);
        return code == -1 ? b : (code == -2 ? b * 257.0 : double(float(b / 255.0)));
    };
    // The interpolation modes are reached only when a1 is uniformly at full scale, so for them a1
    // is a plane of full values.
    const bool ipol = mode == BlendMode::Mask || mode == BlendMode::ConstWeight || mode == BlendMode::MaskOpacity;
    const bool uniformA2 = mode == BlendMode::ConstAlpha || mode == BlendMode::ConstWeight;
    // Full and Mask exist only at full opacity. On the byte grid the one-weight modes get it too:
    // there the product with the opacity is then exact, (255 * a2 + 127) / 255 giving a2 back,
    // instead of adding a rounding step. A partial a2 is still enough to select them.
    const bool fullOpacity = mode == BlendMode::Full || mode == BlendMode::Mask ||
                             (byteGrid && (mode == BlendMode::ConstAlpha || mode == BlendMode::ConstWeight));
    BlendCase c{fullOpacity ? 1.0f : partialOpacity, varied(k.x1),
                ipol ? uniformPlane(k.x1, w, h, fullScale(k.x1)) : varied(k.x1), varied(k.x2),
                uniformA2 ? uniformPlane(k.a2, w, h, partial(k.a2)) : varied(k.a2)};
    return c;
}

// Three types in four places give 81 instances, the full set both factories must provide.
std::vector<Codes> allCodes() {
    std::vector<Codes> all;
    for (int d : {-1, -2, -3})
        for (int x1 : {-1, -2, -3})
            for (int x2 : {-1, -2, -3})
                for (int a2 : {-1, -2, -3})
                    all.push_back({d, x1, x2, a2});
    return all;
}

// The allowed error for results in this type: one integer step on the unit scale, or 1e-6 for
// float, which leaves room for several single-precision roundings.
double stepOf(int code) {
    return code == -3 ? 1e-6 : 1.0 / fullScale(code);
}
double unitDouble(int code, double v) {
    return code == -3 ? v : v / fullScale(code);
}

} // namespace

// ---------------------------------------------------------------------------

TEST(NormalBlendFactory, EveryInstanceWithItsChannelTypes) {
    for (const Codes& k : allCodes()) {
        const BaseDataProcessing::ptr_t blend = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
        const BaseDataProcessing::ptr_t ipol = createDataProcessing_ipol3(k.d, k.x1, k.x2, k.a2);
        ASSERT_TRUE(blend && ipol);
        EXPECT_EQ(blend->refCount(), 1u);
        EXPECT_EQ(blend->opacity(), 1.0f);
        EXPECT_EQ(ipol->opacity(), 1.0f);
        // Five channels, then two indices past the last one, where the operator must answer 0
        // rather than repeat or read beyond its list.
        const int bt[] = {k.d, k.x1, k.x1, k.x2, k.a2, 0, 0};
        for (unsigned i = 0; i < 7; ++i)
            EXPECT_EQ(blend->channelType(i), bt[i]) << i;
        const int it[] = {k.d, k.x1, k.x2, k.a2, 0, 0};
        for (unsigned i = 0; i < 6; ++i)
            EXPECT_EQ(ipol->channelType(i), it[i]) << i;
        // A new operator is at full opacity: prepare is asked on every tile.
        EXPECT_TRUE(blend->wantsPrepareAlways());
        EXPECT_TRUE(ipol->wantsPrepareAlways());
    }
}

TEST(NormalBlendFactory, UnsupportedCodesAreLoggedOnlyWhileCriticalIsOn) {
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_blend(-4, -1, -1, -1, -1));
    EXPECT_FALSE(createDataProcessing_blend(-1, -1, -1, -1, -4));
    EXPECT_FALSE(createDataProcessing_blend(-1, -2, 0, -1, -1));  // a1 is checked too
    EXPECT_FALSE(createDataProcessing_blend(-1, -4, -4, -1, -1));
    EXPECT_FALSE(createDataProcessing_ipol3(-1, -1, -1, 0));
    EXPECT_FALSE(createDataProcessing_ipol3(-3, -4, -1, -1));
    // The text names only D, x1 and x2. A bad a1 or a2 is therefore refused with three codes that
    // may all look supported, as in the second and fifth messages.
    EXPECT_EQ(log.messages(), (QStringList{"( -4, -1, -1 ) unsupported parameters type\n",
                                           "( -1, -1, -1 ) unsupported parameters type\n",
                                           "( -1, -2, -1 ) unsupported parameters type\n",
                                           "( -1, -4, -1 ) unsupported parameters type\n",
                                           "( -1, -1, -1 ) unsupported parameters type\n",
                                           "( -3, -4, -1 ) unsupported parameters type\n"}));
    // Filter rules hold for the whole process, so they are set back once the muted calls are done.
    // EXPECT rather than ASSERT keeps that line reachable when a check fails. The count of 6
    // afterwards shows that the two muted refusals added nothing.
    QLoggingCategory::setFilterRules("lib.ds.critical=false");
    EXPECT_FALSE(createDataProcessing_blend(-4, -1, -1, -1, -1));
    EXPECT_FALSE(createDataProcessing_ipol3(-1, 0, -1, -1));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(log.count(), 6);
}

TEST(NormalBlendFactoryDeathTest, TwoDifferentBackdropTypesEndTheProcess) {
    // The threadsafe style starts the test program afresh for the child instead of only forking,
    // which matters once other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(createDataProcessing_blend(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType\n");
    // The unsupported D does not save this call: the mismatch of x1 and a1 ends the process before
    // D is refused. An a1 that is itself unsupported, such as 0 beside -2 in the test above, is
    // merely logged.
    EXPECT_DEATH(createDataProcessing_blend(-4, -3, -2, -1, -1), "Assert x1 channelType same as a1 channelType\n");
}

TEST(NormalBlendOpacity, WorkingOpacityInEveryWorkingType) {
    struct Row {
        float o;
        u8 p8;
        u16 p16;
        float pf;
    } rows[] = {
        {0.5f, 128, 32768, 0.5f}, {-1.0f, 0, 0, 0.0f},         {1.5f, 255, 65535, 1.0f},     {kNaN, 0, 0, 0.0f},
        {0.001f, 0, 66, 0.001f},  {0.999f, 255, 65469, 0.999f}, {0.0f, 0, 0, 0.0f},           {1.0f, 255, 65535, 1.0f},
    };
    // The six instances cover each working type twice. bf has a u16 destination and still works in
    // float, and i8 mixes float colours with a u8 one and drops to u8.
    DataProcessing_blend<-1, -1, -1, -1, -1> b8;   // P u8
    DataProcessing_blend<-1, -1, -1, -1, -2> b16;  // P u16
    DataProcessing_blend<-2, -3, -3, -3, -3> bf;   // P float
    DataProcessing_ipol3<-1, -3, -1, -3> i8;
    DataProcessing_ipol3<-3, -1, -1, -2> i16;
    DataProcessing_ipol3<-1, -3, -3, -3> iff;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.o);
        for (BaseDataProcessing* op : std::initializer_list<BaseDataProcessing*>{&b8, &b16, &bf, &i8, &i16, &iff})
            op->setOpacity(r.o);
        EXPECT_EQ(b8.workingOpacity(), r.p8);
        EXPECT_EQ(i8.workingOpacity(), r.p8);
        EXPECT_EQ(b16.workingOpacity(), r.p16);
        EXPECT_EQ(i16.workingOpacity(), r.p16);
        EXPECT_EQ(bf.workingOpacity(), r.pf);
        EXPECT_EQ(iff.workingOpacity(), r.pf);
        // The caller's value is kept as given.
        EXPECT_TRUE(sameSample(b8.opacity(), r.o));
        // The question is put to the rounded opacity, not the given one. At 0.999 the u8 operator
        // holds 255 and wants prepare on every tile, while the u16 one holds 65469 and does not.
        EXPECT_EQ(b8.wantsPrepareAlways(), r.p8 == 0 || r.p8 == 255);
        EXPECT_EQ(b16.wantsPrepareAlways(), r.p16 == 0 || r.p16 == 65535);
        EXPECT_EQ(bf.wantsPrepareAlways(), r.pf == 0.0f || r.pf == 1.0f);
        EXPECT_EQ(iff.wantsPrepareAlways(), r.pf == 0.0f || r.pf == 1.0f);
    }
}

TEST(NormalBlendOpacity, OpacityThatWorksOutAsZeroKeepsTheBackdropEverywhere) {
    std::mt19937 rng(11);
    // Larger than one 64 x 64 tile in both directions, so the answer must hold for several tiles,
    // cut-off ones included.
    const int w = 100, h = 70;
    const IRect all(0, 0, w, h);
    for (float o : {0.001f, -0.5f, kNaN}) {
        SCOPED_TRACE(o);
        // P u8: 0.001 is 0, so every tile is a copy of x1 (into D's type).
        const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-2, -1, -1, -3, -1);
        op->setOpacity(o);
        const Plane x1 = randomPlane(-1, w, h, rng), a1 = randomPlane(-1, w, h, rng), x2 = randomPlane(-3, w, h, rng),
                    a2 = uniformPlane(-1, w, h, 255);
        // a2 is uniformly full, so a decision that looked at the alphas before the opacity would
        // not copy the backdrop. A u8 sample becomes u16 by * 257 exactly, which allows an
        // equality check.
        const Plane out = applyBlend(*op, randomPlane(-2, w, h, rng), all, x1, a1, x2, a2);
        for (std::size_t i = 0; i < out.v.size(); ++i)
            ASSERT_EQ(out.v[i], x1.v[i] * 257) << i;
    }
    // P u16: 0.001 is 66 and the layer shows.
    const BaseDataProcessing::ptr_t op16 = createDataProcessing_blend(-2, -1, -1, -3, -2);
    // The backdrop is 0, so anything above 0 must come from the layer. The weight is at most 66 of
    // 65535 and rounds to 0 for an a2 below 497, hence a check on the sum and not on each sample.
    op16->setOpacity(0.001f);
    const Plane x1 = uniformPlane(-1, w, h, 0), a1 = uniformPlane(-1, w, h, 255), x2 = uniformPlane(-3, w, h, 1.0),
                a2 = randomPlane(-2, w, h, rng);
    const Plane out = applyBlend(*op16, uniformPlane(-2, w, h, 0), all, x1, a1, x2, a2);
    double sum = 0;
    for (double v : out.v)
        sum += v;
    EXPECT_GT(sum, 0.0);
}

// prepare4, one row per step of the decision, on an all-8-bit instance and
// on the all-float one.
TEST(NormalBlendPrepare, EveryStepOfTheTileDecision) {
    // An answer above 0 names the input, counted from 1, that fills the tile: 1 is x1 and 3 is x2.
    // 0 asks for the tile to be processed element by element, and -1 says that all inputs that
    // matter are uniform, so one computed pixel serves the whole tile.
    struct Row {
        const char* step;
        float opacity;
        int x1, a1, x2, a2;  // -1: not uniform
        int answer;
        BlendMode mode;
    } rows[] = {
        {"1 opacity 0", 0.0f, 3, 0, 4, 0, 1, BlendMode::Opacity},
        {"1 opacity 0, nothing uniform", 0.0f, -1, -1, -1, -1, 1, BlendMode::Opacity},
        {"2.1 a1 0", 0.5f, -1, 0, -1, -1, 3, BlendMode::Opacity},
        {"2.1 a1 0 before a2 0", 1.0f, -1, 0, -1, 0, 3, BlendMode::Opacity},
        {"2.2.1 a1 full, a2 varies, opacity full", 1.0f, -1, 255, -1, -1, 0, BlendMode::Mask},
        {"2.2.1 a1 full, a2 varies, opacity partial", 0.5f, 7, 255, 9, -1, 0, BlendMode::MaskOpacity},
        {"2.2.2 a1 full, a2 0", 0.5f, -1, 255, -1, 0, 1, BlendMode::Opacity},
        {"2.2.3 a1 and a2 full, opacity full", 1.0f, -1, 255, -1, 255, 3, BlendMode::Opacity},
        {"2.2.4 a1 and a2 full, opacity partial", 0.5f, -1, 255, -1, 255, 0, BlendMode::ConstWeight},
        {"2.2.4 a2 partial, opacity full", 1.0f, -1, 255, 5, 100, 0, BlendMode::ConstWeight},
        {"2.2.4 x1 and x2 uniform", 1.0f, 6, 255, 5, 100, -1, BlendMode::ConstWeight},
        {"2.3, 3.1 a1 partial, a2 0", 1.0f, -1, 100, -1, 0, 1, BlendMode::Opacity},
        {"3.2 a2 full, opacity full", 1.0f, -1, 100, -1, 255, 3, BlendMode::Opacity},
        {"3.2 a1 varies, a2 full", 1.0f, -1, -1, -1, 255, 3, BlendMode::Opacity},
        {"3.3 a2 full, opacity partial", 0.5f, -1, -1, -1, 255, 0, BlendMode::ConstAlpha},
        {"3.3 a2 partial", 1.0f, 1, -1, 2, 100, 0, BlendMode::ConstAlpha},
        {"3.3 x1, a1, x2 uniform", 1.0f, 1, 100, 2, 100, -1, BlendMode::ConstAlpha},
        {"3.3 x2 varies", 1.0f, 1, 100, -1, 100, 0, BlendMode::ConstAlpha},
        {"4 nothing decided, opacity full", 1.0f, 1, 100, 2, -1, 0, BlendMode::Full},
        {"4 nothing decided, opacity partial", 0.5f, -1, -1, -1, -1, 0, BlendMode::Opacity},
    };
    DataProcessing_blend<-1, -1, -1, -1, -1> op;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        op.setOpacity(r.opacity);
        // A -1 turns into 255 here, but that value is never seen: the pointer for such an input is
        // null, which is how prepare4 learns that it is not uniform.
        const u8 v[4] = {u8(r.x1), u8(r.a1), u8(r.x2), u8(r.a2)};
        const int given[4] = {r.x1, r.a1, r.x2, r.a2};
        const void* p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = given[i] < 0 ? nullptr : &v[i];
        EXPECT_EQ(op.prepare4(p[0], p[1], p[2], p[3]), r.answer);
        EXPECT_EQ(op.mode(), r.mode);
        // Every process4 leaves the first mode, also on an empty area.
        u8 d = 0, x = 1;
        // A zero width and one row: nothing may be written, so d stays 0, yet the mode must still
        // go back. One operator serves all rows, and a mode left over would carry into the next.
        const int none[2] = {0, 1};
        op.process4(&d, &x, &x, &x, &x, none, 0);
        EXPECT_EQ(op.mode(), BlendMode::Opacity);
        EXPECT_EQ(d, 0);
    }
    // Float alphas: exactly 1.0 is full; just below and above are not.
    DataProcessing_blend<-3, -3, -3, -3, -3> f;
    // -1 again marks an input that is not uniform, which works because no row uses it as an alpha.
    // Negative zero has to compare as zero and take the layer just like 0.
    struct FloatRow {
        float a1, a2;
        int answer;
        BlendMode mode;
    } frows[] = {
        {1.0f, -1, 0, BlendMode::Mask},       {0.9999999f, -1, 0, BlendMode::Full}, {1.0001f, -1, 0, BlendMode::Full},
        {-1, 1.0f, 3, BlendMode::Opacity},    {-1, 0.9999999f, 0, BlendMode::ConstAlpha},
        {-1, 1.0001f, 0, BlendMode::ConstAlpha}, {0.0f, -1, 3, BlendMode::Opacity}, {-0.0f, -1, 3, BlendMode::Opacity},
    };
    for (const FloatRow& r : frows) {
        SCOPED_TRACE(testing::Message() << r.a1 << " " << r.a2);
        const void* a1 = r.a1 == -1 ? nullptr : &r.a1;
        const void* a2 = r.a2 == -1 ? nullptr : &r.a2;
        EXPECT_EQ(f.prepare4(nullptr, a1, nullptr, a2), r.answer);
        EXPECT_EQ(f.mode(), r.mode);
        float d = 0, x = 0.5f;
        const int one[2] = {1, 1};
        f.process4(&d, &x, &x, &x, &x, one, 0);
        EXPECT_EQ(f.mode(), BlendMode::Opacity);
    }
}

TEST(Ipol3Prepare, EveryStepOfTheTileDecision) {
    // Answers count this operator's own inputs, so 1 is x and 2 is y. The mode at rest is
    // MaskOpacity, which the shortcuts therefore leave in place.
    struct Row {
        const char* step;
        float opacity;
        int x, y, m;
        int answer;
        IpolMode mode;
    } rows[] = {
        {"1 opacity 0", 0.0f, 1, 2, 128, 1, IpolMode::MaskOpacity},
        {"2 weight varies, opacity full", 1.0f, 1, 2, -1, 0, IpolMode::Mask},
        {"2 weight varies, opacity partial", 0.5f, 1, 2, -1, 0, IpolMode::MaskOpacity},
        {"3 weight 0", 0.5f, -1, -1, 0, 1, IpolMode::MaskOpacity},
        {"4 weight and opacity full", 1.0f, -1, -1, 255, 2, IpolMode::MaskOpacity},
        {"5 weight full, opacity partial", 0.5f, -1, -1, 255, 0, IpolMode::ConstWeight},
        {"5 weight partial", 1.0f, 3, -1, 100, 0, IpolMode::ConstWeight},
        {"5 x and y uniform", 1.0f, 3, 4, 100, -1, IpolMode::ConstWeight},
    };
    DataProcessing_ipol3<-1, -1, -1, -1> op;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        op.setOpacity(r.opacity);
        const u8 v[3] = {u8(r.x), u8(r.y), u8(r.m)};
        const int given[3] = {r.x, r.y, r.m};
        const void* p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = given[i] < 0 ? nullptr : &v[i];
        EXPECT_EQ(op.prepare3(p[0], p[1], p[2]), r.answer);
        EXPECT_EQ(op.mode(), r.mode);
        u8 d = 0, x = 1;
        const int one[2] = {1, 1};
        op.process3(&d, &x, &x, &x, one, 0);
        EXPECT_EQ(op.mode(), IpolMode::MaskOpacity);
    }
}

// The documented values of the scalar rows, each through the engine on a
// 64 x 64 tile: the element at (5, 7) holds the case's inputs, the others
// random samples (inputs marked uniform hold the value everywhere).
TEST(NormalBlendValues, DocumentedCases) {
    // Holds the engine to the scalar rows until the end of the test, since the expected numbers
    // are exact to the last bit.
    Kit::Testing::ScopedSimdMax scalar(Kit::SimdMax::Scalar);
    // One bit per input that is to be uniform. The uniform set steers the decision, so equal
    // numbers can run in different modes: 0.25, 0.75 and 200 give 0.446 with a2 uniform and 0.447
    // with a2 varied.
    enum : unsigned { kX1 = 1, kA1 = 2, kX2 = 4, kA2 = 8, kAll = 15 };
    struct Row {
        const char* name;
        Codes k;
        float opacity;
        double x1, a1, x2, a2;
        unsigned uniform;
        double expected;
    } rows[] = {
        {"u8 full opacity", {-1, -1, -1, -1}, 1.0f, 0, 128, 255, 128, 0, 170},
        {"u8 layer weight a2 * opacity", {-1, -1, -1, -1}, 0.5f, 0, 128, 255, 255, 0, 170},
        {"u8 one layer alpha", {-1, -1, -1, -1}, 0.5f, 0, 128, 255, 255, kA2, 170},
        {"u8 opaque backdrop, opacity 0.5", {-1, -1, -1, -1}, 0.5f, 0, 255, 255, 255, kA1, 128},
        {"u8 nothing on either side keeps x1", {-1, -1, -1, -1}, 1.0f, 77, 0, 200, 0, 0, 77},
        {"u8 colours, u16 layer alpha, full opacity", {-1, -1, -1, -2}, 1.0f, 0, 255, 255, 32768, kA1, 127},
        {"u8 colours, u16 layer alpha, opacity 0.5", {-1, -1, -1, -2}, 0.5f, 0, 255, 255, 32768, kA1, 64},
        {"u16 one computed pixel", {-2, -2, -2, -2}, 1.0f, 0, 65535, 65535, 32768, kAll, 32768},
        {"u8 into u16", {-2, -1, -1, -1}, 1.0f, 0, 255, 255, 128, kA1, 32896},
        {"u8 colours, u16 alpha into u16", {-2, -1, -1, -2}, 1.0f, 0, 255, 255, 32768, kA1, 32639},
        {"f32 colours, u8 alpha, one weight", {-3, -3, -3, -1}, 0.5f, 0.25, 1.0, 0.75, 200, kA1 | kA2, 0.44607848f},
        {"f32 colours, u8 alpha, 8-bit mix", {-3, -3, -3, -1}, 0.5f, 0.25, 1.0, 0.75, 200, kA1, 0.44705886f},
        {"f32 destination above 1", {-3, -1, -1, -1}, 1.0f, 255, 1, 255, 4, 0, 1.0000001f},
        {"f32 destination above 1, one pixel", {-3, -1, -1, -1}, 1.0f, 255, 1, 255, 4, kAll, 1.0000001f},
        {"f32 destination keeps x1", {-3, -1, -1, -1}, 1.0f, 51, 0, 200, 0, 0, 0.20000002f},
        {"f32 destination of a u16 mix", {-3, -2, -2, -2}, 1.0f, 0, 65535, 65535, 32768, kA1, 0.50000763f},
    };
    std::mt19937 rng(5);
    const int w = 64, h = 64, px = 5, py = 7;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const BaseDataProcessing::ptr_t op = createDataProcessing_blend(r.k.d, r.k.x1, r.k.x1, r.k.x2, r.k.a2);
        op->setOpacity(r.opacity);
        auto input = [&](int code, double v, unsigned bit) {
            Plane p = (r.uniform & bit) ? uniformPlane(code, w, h, v) : randomPlane(code, w, h, rng);
            // Written in both cases; for a uniform plane it changes nothing. The index is 7 * 64 +
            // 5 = 453.
            p.v[std::size_t(py) * w + px] = v;
            return p;
        };
        const Plane out = applyBlend(*op, randomPlane(r.k.d, w, h, rng), IRect(0, 0, w, h),
                                     input(r.k.x1, r.x1, kX1), input(r.k.x1, r.a1, kA1), input(r.k.x2, r.x2, kX2),
                                     input(r.k.a2, r.a2, kA2));
        EXPECT_EQ(out.at(px, py), r.expected);
        // With all inputs uniform the tile is filled from one computed pixel, so every element
        // must show the value, not just the probed one.
        if (r.uniform == kAll) {
            for (double v : out.v)
                ASSERT_EQ(v, r.expected);
        }
    }
    // The interpolation's documented values.
    struct IpolRow {
        Codes k;
        float opacity;
        double x, y, m, expected;
    } irows[] = {
        {{-1, -1, -1, -1}, 0.5f, 0, 255, 128, 64},
        {{-1, -1, -1, -1}, 1.0f, 0, 255, 128, 128},
        {{-1, -2, -2, -2}, 1.0f, 0, 65535, 32896, 128},
        {{-1, -1, -1, -1}, 0.5f, 0, 255, 0, 0},
    };
    for (const IpolRow& r : irows) {
        const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(r.k.d, r.k.x1, r.k.x2, r.k.a2);
        op->setOpacity(r.opacity);
        Plane x = randomPlane(r.k.x1, w, h, rng), y = randomPlane(r.k.x2, w, h, rng),
              m = randomPlane(r.k.a2, w, h, rng);
        x.v[std::size_t(py) * w + px] = r.x;
        y.v[std::size_t(py) * w + px] = r.y;
        m.v[std::size_t(py) * w + px] = r.m;
        const Plane out = applyIpol(*op, randomPlane(r.k.d, w, h, rng), IRect(0, 0, w, h), x, y, m);
        EXPECT_EQ(out.at(px, py), r.expected) << r.k.x1 << " " << r.opacity;
    }
}

// The tile shortcuts as a whole: the named input, converted, fills the tile.
TEST(NormalBlendValues, TileShortcutsTakeTheNamedInput) {
    std::mt19937 rng(9);
    const int w = 64, h = 64;
    const IRect all(0, 0, w, h);
    const BaseDataProcessing::ptr_t op = createDataProcessing_blend(-2, -1, -1, -3, -1);
    const Plane x1 = randomPlane(-1, w, h, rng), x2 = randomPlane(-3, w, h, rng), dst = randomPlane(-2, w, h, rng);
    // The engine converts the named input by the pixel-storage conversion.
    const DataChannel::ptr_t x2Source = channelOf(x2);
    // x2 is float and the destination u16, so the expected plane is made by the converting
    // constructor instead of the model, to follow the same conversion as the shortcut.
    const Plane x2AsU16 = planeOf(DataChannel(*x2Source, kTypeU16));
    for (const float o : {1.0f, 0.4f}) {
        op->setOpacity(o);
        // a1 uniformly 0: x2, also where a2 is 0.
        Plane a2 = randomPlane(-1, w, h, rng);
        // A single zero among varied values, where neither alpha covers anything. The shortcut
        // decides on a1 alone, so x2 is expected here too, although source-over by element would
        // keep x1.
        a2.v[3] = 0;
        Plane out = applyBlend(*op, dst, all, x1, uniformPlane(-1, w, h, 0), x2, a2);
        for (std::size_t i = 0; i < out.v.size(); ++i)
            ASSERT_EQ(out.v[i], x2AsU16.v[i]) << i;
        // a2 uniformly 0 over a varied a1: x1.
        out = applyBlend(*op, dst, all, x1, randomPlane(-1, w, h, rng), x2, uniformPlane(-1, w, h, 0));
        for (std::size_t i = 0; i < out.v.size(); ++i)
            ASSERT_EQ(out.v[i], x1.v[i] * 257) << i;
    }
}

// Every instance in every mode, forced by the data and the opacity, on a
// 64 x 64 region at a random place over 2 x 2 tiles (so pieces of every
// width), against the model of the scalar rows; outside the region the
// destination stays.
TEST(NormalBlendModel, EveryInstanceInEveryModeEqualsTheModel) {
    Kit::Testing::ScopedSimdMax scalar(Kit::SimdMax::Scalar);
    std::mt19937 rng(1);
    const int w = 128, h = 128;
    for (const Codes& k : allCodes())
        for (BlendMode mode : kBlendModes) {
            SCOPED_TRACE(testing::Message() << "codes " << k.d << " " << k.x1 << " " << k.x2 << " " << k.a2 << " mode "
                                            << int(mode));
            const BlendCase c = forceBlendMode(k, mode, 0.37f, w, h, rng, false);
            const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
            op->setOpacity(c.opacity);
            // Left and top lie in 0..63, so a 64 x 64 region ends at 127 at most and fits in the
            // 128 x 128 plane. With left = 10, for example, it is cut at the tile border into
            // pieces 54 and 10 wide.
            const IRect region(int(rng() % 64), int(rng() % 64), int(rng() % 64) + 64, int(rng() % 64) + 64);
            const Plane dst = randomPlane(k.d, w, h, rng);
            const Plane out = applyBlend(*op, dst, IRect(region.left, region.top, region.left + 64, region.top + 64),
                                         c.x1, c.a1, c.x2, c.a2);
            int wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const bool inside = x >= region.left && x < region.left + 64 && y >= region.top &&
                                        y < region.top + 64;
                    // The element's own a2 also stands in for the piece's first one. That is sound
                    // because the modes that read the first value are forced with a uniform a2.
                    const double e = inside ? blendModel(k, mode, c.opacity, c.x1.at(x, y), c.a1.at(x, y),
                                                         c.x2.at(x, y), c.a2.at(x, y), c.a2.at(x, y))
                                            : dst.at(x, y);
                    // The count rises for each mismatch but only the first three are printed; the
                    // assertion after the loops then stops at the first failing combination.
                    if (!sameSample(out.at(x, y), e) && wrong++ < 3)
                        ADD_FAILURE() << "at " << x << "," << y << ": " << out.at(x, y) << " expected " << e;
                }
            ASSERT_EQ(wrong, 0);
        }
}

TEST(Ipol3Model, EveryInstanceInEveryModeEqualsTheModel) {
    Kit::Testing::ScopedSimdMax scalar(Kit::SimdMax::Scalar);
    std::mt19937 rng(2);
    const int w = 128, h = 128;
    for (const Codes& k : allCodes())
        for (IpolMode mode : {IpolMode::MaskOpacity, IpolMode::Mask, IpolMode::ConstWeight}) {
            SCOPED_TRACE(testing::Message() << "codes " << k.d << " " << k.x1 << " " << k.x2 << " " << k.a2 << " mode "
                                            << int(mode));
            // Mask needs full opacity and the other two a partial one or, for ConstWeight, a
            // uniform partial weight. Both partial factors are used together, so the weight
            // product is exercised as well.
            const float o = mode == IpolMode::Mask ? 1.0f : 0.37f;
            const Plane x = randomPlane(k.x1, w, h, rng), y = randomPlane(k.x2, w, h, rng);
            const Plane m = mode == IpolMode::ConstWeight ? uniformPlane(k.a2, w, h, partialValue(k.a2, rng))
                                                          : randomPlane(k.a2, w, h, rng);
            const BaseDataProcessing::ptr_t op = createDataProcessing_ipol3(k.d, k.x1, k.x2, k.a2);
            op->setOpacity(o);
            const IRect region(int(rng() % 64), int(rng() % 64), 0, 0);
            const Plane dst = randomPlane(k.d, w, h, rng);
            const Plane out = applyIpol(*op, dst, IRect(region.left, region.top, region.left + 64, region.top + 64),
                                        x, y, m);
            int wrong = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    const bool inside = px >= region.left && px < region.left + 64 && py >= region.top &&
                                        py < region.top + 64;
                    const double e = inside ? ipolModel(k, mode, o, x.at(px, py), y.at(px, py), m.at(px, py),
                                                        m.at(px, py))
                                            : dst.at(px, py);
                    if (!sameSample(out.at(px, py), e) && wrong++ < 3)
                        ADD_FAILURE() << "at " << px << "," << py << ": " << out.at(px, py) << " expected " << e;
                }
            ASSERT_EQ(wrong, 0);
        }
}

// On inputs of the 8-bit grid, every instance in every mode is within one
// step of the coarser of its domain and its destination (1e-6 for float) of
// source-over computed in double. Opacities are on the 8-bit grid too (1 or
// 0.6 = 153 / 255), so only the domain's rounding remains.
TEST(NormalBlendModel, OnTheByteGridEveryModeStaysWithinAStepOfSourceOver) {
    std::mt19937 rng(3);
    const int w = 64, h = 64;
    for (const Codes& k : allCodes())
        for (BlendMode mode : kBlendModes) {
            SCOPED_TRACE(testing::Message() << "codes " << k.d << " " << k.x1 << " " << k.x2 << " " << k.a2 << " mode "
                                            << int(mode));
            const BlendCase c = forceBlendMode(k, mode, 0.6f, w, h, rng, true);
            const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
            op->setOpacity(c.opacity);
            const Plane out = applyBlend(*op, randomPlane(k.d, w, h, rng), IRect(0, 0, w, h), c.x1, c.a1, c.x2, c.a2);
            // The type whose rounding limits the result: p for MaskOpacity, l for the two modes
            // with a finished weight, float for full source-over. The scalar limit is not set in
            // this test, so the rows the machine selects are measured.
            const int domain = mode == BlendMode::MaskOpacity ? workingCode(k.x1, k.x2, k.a2)
                               : (mode == BlendMode::Mask || mode == BlendMode::ConstWeight)
                                   ? interpolationCode(k.x1, k.x2)
                                   : -3;
            // With a u8 domain and a u16 destination the bound is 1 / 255, the coarser step. The
            // extra 1e-9 absorbs the error of the double arithmetic in the comparison itself.
            const double tolerance = std::max(stepOf(domain), stepOf(k.d)) + 1e-9;
            double worst = 0;
            for (std::size_t i = 0; i < out.v.size(); ++i) {
                const double x1 = unitDouble(k.x1, c.x1.v[i]), b = unitDouble(k.x1, c.a1.v[i]);
                const double x2 = unitDouble(k.x2, c.x2.v[i]), a = unitDouble(k.a2, c.a2.v[i]) * double(c.opacity);
                const double ar = b + a - b * a;
                // The reference formula covers all six modes. Where a1 is full, b and ar are 1 and
                // it reduces to a * x2 + (1 - a) * x1, which is the interpolation.
                const double e = ar == 0 ? x1 : (a * x2 + (1 - a) * b * x1) / ar;
                worst = std::max(worst, std::abs(unitDouble(k.d, out.v[i]) - e));
            }
            EXPECT_LE(worst, tolerance);
        }
}

// The combine function composites in place: the destination is x1's own
// channel. The result equals a separate destination's.
TEST(NormalBlendModel, InPlaceEqualsASeparateDestination) {
    std::mt19937 rng(4);
    const int w = 150, h = 90;
    const IRect region(10, 5, 140, 80);
    // In each instance D equals x1, as it must when one channel serves as both.
    for (const Codes& k : {Codes{-1, -1, -1, -1}, Codes{-2, -2, -1, -3}, Codes{-3, -3, -2, -1}})
        for (BlendMode mode : kBlendModes) {
            const BlendCase c = forceBlendMode(k, mode, 0.6f, w, h, rng, false);
            const BaseDataProcessing::ptr_t op = createDataProcessing_blend(k.d, k.x1, k.x1, k.x2, k.a2);
            op->setOpacity(c.opacity);
            // Starts from a copy of x1 as destination, so the samples outside the region agree too
            // and whole planes can be compared.
            const Plane separate = applyBlend(*op, c.x1, region, c.x1, c.a1, c.x2, c.a2);
            DataChannel::ptr_t x1 = channelOf(c.x1), a1 = channelOf(c.a1), x2 = channelOf(c.x2), a2 = channelOf(c.a2);
            // Target and first input are the same channel, so a backdrop sample overwritten before
            // it is read would show up as a difference. The region starts and ends inside tiles,
            // which brings cut-off pieces into the check.
            ProcessingTarget target{x1.get(), Detail::RectRegion(region)};
            applyProcessing(*op, target, {x1.get(), IPoint()}, {a1.get(), IPoint()}, {x2.get(), IPoint()},
                            {a2.get(), IPoint()}, nullptr);
            const Plane inPlace = planeOf(*x1);
            EXPECT_EQ(inPlace.v, separate.v) << k.d << " " << int(mode);
        }
}
