// The alpha blend: factory and opacity, the prepare2 table with its modes,
// named values through the scalar loops and the row kernels, every kernel
// against a model of its own arithmetic, every piece geometry, and the
// shortcuts through the two-input engine.

#include "processing/AlphaBlendProcessing.h"

#include "processing/ApplyProcessing.h"

#include "ArithmeticReference.h"
#include "support/ProcessingTestSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoTest::Arithmetic;
using AlphaBlend::Mode;
using Kit::SimdMax;
using Kit::Testing::ScopedSimdMax;

namespace {

// Checks the alpha blend a + b - a * b, with b weighted by the opacity, from single values up to
// whole channels. The expected results come from small models that take a rounding rule, because
// the scalar loop and the row kernels may differ by one step or more for the same input. An
// operator is used in a fixed order: setOpacity, then prepare2, which sees the uniform inputs and
// records a mode, then process2, which uses the mode once and sets it back to General. Later tests
// call the kernels directly, vary the shape of the piece, and finally go through applyProcessing.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// ---------------------------------------------------------------------------
// The model: the unit-scale formulas, floats into integers by the rule of
// the path (ArithmeticReference.h: fromFloat, convert).
// ---------------------------------------------------------------------------

template <class T>
float unit(T v) {
    // Floats are taken as they are, even outside 0 to 1. The factors are 1/255 and 1/65535 as
    // floats, so a u8 of 100 becomes about 0.392.
    if constexpr (std::is_same<T, float>::value)
        return v;
    else
        return float(v) * (std::is_same<T, u8>::value ? 0.003921569f : 0.000015259022f);
}

template <class D>
D storeUnit(float r, Rule rule) {
    // A float result is neither clamped nor rounded; only integers go through the rule. The rules
    // part at an exact half, where the loop rounds up and the kernel rounds to even.
    if constexpr (std::is_same<D, float>::value)
        return r;
    else
        return fromFloat<D>(r, rule);
}

// s(a2) in A2's precision: the opacity on A2's scale by the rule, then the
// product rounded to nearest in 64 bits.
template <class T>
T scaled(T a2, float op, Rule rule) {
    if constexpr (std::is_same<T, float>::value) {
        return a2 * op;
    } else {
        // With op 0.5 and a2 200 on the 8-bit scale, o is 128 and the result (2 * 128 * 200 + 255)
        // / 510 = 100. For u16 the product 2 * o * a2 can reach about 8.6e9, more than 32 bits
        // hold. No tie can occur, since the doubled product is even and m is odd.
        const std::uint64_t m = maxOf<T>();
        const std::uint64_t o = fromFloat<T>(op, rule);
        return T((2 * o * a2 + m) / (2 * m));
    }
}

// The brackets fix the order of the float operations, since another order can round differently
// and integer results are compared exactly. For u8 100 and 200 the sum is 1.1765, the product
// 0.3076, and 0.8689 * 255 = 221.6 is stored as 222.
template <class D, class X, class Y>
D modelBlend(X a, Y b, Rule rule) {
    const float x = unit(a), y = unit(b);
    return storeUnit<D>((x + y) - x * y, rule);
}

// The opacity multiplies b as a float, without rounding b * op to an integer first. With 100, 200
// and 0.5 this gives about 160.8, stored as 161.
template <class D, class X, class Y>
D modelBlendOpacity(X a, Y b, float op, Rule rule) {
    const float x = unit(a);
    const float c = unit(b) * op;
    return storeUnit<D>((x + c) - c * x, rule);
}

// The loop of mode UniformSecond: c from s(b).
template <class D, class X, class Y>
D modelUniformSecondLoop(X a, Y b, float op) {
    // Here c is first rounded to a whole step of b's type, which is where this loop leaves
    // modelBlendOpacity. For u8 1 and 128 at opacity 1/255, s(b) is 1 and the result 2, while the
    // unrounded c gives 1.49999 and so 1.
    const float x = unit(a);
    const float c = unit(scaled(b, op, Rule::Loop));
    return storeUnit<D>((c + x) - x * c, Rule::Loop);
}

// With a first input of 0 the blend is just the scaled second input. The scaling happens in b's
// own type and only then is the result converted to D, so up to two roundings apply.
template <class D, class Y>
D modelScale(Y b, float op, Rule rule) {
    return convert<D>(scaled(b, op, rule), rule);
}

// The codes must be those the operator was created with. With others dynamic_cast yields null, and
// the reference made from it is invalid.
template <int D, int A1, int A2>
DataProcessing_alpha_blend<D, A1, A2>& blend(BaseDataProcessing::ptr_t& p) {
    return *dynamic_cast<DataProcessing_alpha_blend<D, A1, A2>*>(p.get());
}

// Asked at the moment of the call, so under a ScopedSimdMax the answer is that of the cap then in
// force. Expected values have to be chosen inside the same scope as the run they belong to.
bool kernelsRun() {
    return Kit::rowKernelsAllowed();
}

// ---------------------------------------------------------------------------
// Factory and opacity.
// ---------------------------------------------------------------------------

TEST(AlphaBlendFactory, EveryCodeTripleGivesItsOperatorAtFullOpacity) {
    // The codes -1, -2 and -3 stand for u8, u16 and float, which makes 27 operators. Channel type
    // 0 is the destination, 1 and 2 are the inputs, and 3 answers 0.
    for (int d : {-1, -2, -3})
        for (int x : {-1, -2, -3})
            for (int y : {-1, -2, -3}) {
                const BaseDataProcessing::ptr_t op = createDataProcessing_alpha_blend(d, x, y);
                ASSERT_TRUE(op);
                EXPECT_EQ(op->refCount(), 1u);
                EXPECT_EQ(op->opacity(), 1.0f);
                EXPECT_TRUE(op->wantsPrepareAlways());
                EXPECT_EQ(op->channelType(0), d);
                EXPECT_EQ(op->channelType(1), x);
                EXPECT_EQ(op->channelType(2), y);
                EXPECT_EQ(op->channelType(3), 0);
            }
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(-2, -3, -1);
    // The accessors tested so far would not reveal a wrong template instance, so one triple with
    // three different codes is checked by its class.
    ASSERT_TRUE((dynamic_cast<DataProcessing_alpha_blend<-2, -3, -1>*>(p.get())));
    EXPECT_EQ((blend<-2, -3, -1>(p).clampedOpacity()), 1.0f);
    EXPECT_EQ((blend<-2, -3, -1>(p).mode()), Mode::General);

    // Codes outside the three types yield an empty pointer and a critical message. The two calls
    // put the bad code at different inputs, -4 at the first and 0 at the second.
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_alpha_blend(-1, -4, -1));
    EXPECT_FALSE(createDataProcessing_alpha_blend(-1, -1, 0));
    EXPECT_EQ(log.messages(), (QStringList{"( -1, -4, -1 ) unsupported parameters type\n",
                                           "( -1, -1, 0 ) unsupported parameters type\n"}));
}

// opacity() returns the value as it was set, 1.5 included, while the arithmetic uses the clamped
// one. wantsPrepareAlways holds when the clamped value is exactly 0 or 1, so 0.999 does not count.
TEST(AlphaBlendFactory, OpacityIsKeptAndComputedClamped) {
    struct Row {
        float set, clamped;
        bool always;
    };
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(-1, -1, -1);
    ZelvoTest::runCases(std::vector<Row>{{0.5f, 0.5f, false},
                                         {1.5f, 1.0f, true},
                                         {-0.25f, 0.0f, true},
                                         {0.0f, 0.0f, true},
                                         {1.0f, 1.0f, true},
                                         {0.999f, 0.999f, false}},
                        [&](const Row& r) {
                            // One operator serves all the rows, so the answers must follow the
                            // latest opacity and not the first.
                            p->setOpacity(r.set);
                            EXPECT_EQ(p->opacity(), r.set);
                            EXPECT_EQ((blend<-1, -1, -1>(p).clampedOpacity()), r.clamped);
                            EXPECT_EQ(p->wantsPrepareAlways(), r.always);
                        });
}

// ---------------------------------------------------------------------------
// prepare2: one case per row of the decision, with the mode it records.
// ---------------------------------------------------------------------------

struct PrepareRow {
    const char* name;
    float opacity;
    // u1 and u2 say whether an input is uniform; v1 and v2 count only when they are set.
    bool u1;
    double v1;
    bool u2;
    double v2;
    // 1 lets the engine copy the first input and 2 the second, 0 asks for process2 over the piece,
    // and -1 means both inputs are uniform, so the result is a single value.
    int answer;
    Mode mode;
};

// A null pointer tells prepare2 that an input is not uniform. The values are cast to the inputs'
// own types before the call, so the 255 of a row is full scale for u8 but not for u16.
template <int D, int A1, int A2>
void checkPrepare(const PrepareRow& r) {
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
    p->setOpacity(r.opacity);
    const T_<A1> v1 = T_<A1>(r.v1);
    const T_<A2> v2 = T_<A2>(r.v2);
    EXPECT_EQ(p->prepare2(r.u1 ? &v1 : nullptr, r.u2 ? &v2 : nullptr), r.answer);
    EXPECT_EQ((blend<D, A1, A2>(p).mode()), r.mode);
}

// The order of the decision matters, as several conditions can hold at once: opacity 0 answers 1
// even when the first input is uniform 0. In row 4, s(1) at opacity 0.5 is (2 * 128 + 255) / 510 =
// 1, equal to a2, so a copy is enough; in row 5, s(200) is 100, so a fill is needed.
TEST(AlphaBlendPrepare, EveryRowOfTheDecisionGivesItsAnswerAndMode) {
    ZelvoTest::runCases(
        std::vector<PrepareRow>{
            {"1: opacity 0", 0.0f, true, 0, false, 0, 1, Mode::General},
            {"2: first uniform full", 0.5f, true, 255, false, 0, 1, Mode::General},
            {"3: first uniform 0, second not uniform", 0.5f, true, 0, false, 0, 0, Mode::ScaledCopy},
            {"4: first uniform 0, s(a2) = a2", 0.5f, true, 0, true, 1, 2, Mode::General},
            {"5: first uniform 0, s(a2) differs", 0.5f, true, 0, true, 200, -1, Mode::FillScaled},
            {"6: second uniform 0", 0.5f, false, 0, true, 0, 1, Mode::General},
            {"7: second uniform full at opacity 1", 1.0f, false, 0, true, 255, 2, Mode::General},
            {"8: both uniform inside the range", 0.5f, true, 100, true, 200, -1, Mode::UniformSecond},
            {"9: second uniform, first not", 0.5f, false, 0, true, 200, 0, Mode::UniformSecond},
            {"10: neither uniform at opacity 1", 1.0f, false, 0, false, 0, 0, Mode::FullOpacity},
            {"11: neither uniform below 1", 0.5f, false, 0, false, 0, 0, Mode::General},
            {"7 needs opacity 1", 0.5f, false, 0, true, 255, 0, Mode::UniformSecond},
            {"1.5 acts as 1", 1.5f, false, 0, false, 0, 0, Mode::FullOpacity},
            {"negative acts as 0", -0.5f, false, 0, true, 0, 1, Mode::General},
        },
        [](const PrepareRow& r) {
            SCOPED_TRACE(r.name);
            checkPrepare<-1, -1, -1>(r);
        });
    // Decided in the inputs' own types: full scale of a 16-bit first input,
    // of a float second input; s(a2) = a2 compared as float.
    checkPrepare<-1, -2, -3>({"u16 full", 0.5f, true, 65535, false, 0, 1, Mode::General});
    // 255 of 65535 lies inside the range, so both uniform values have to be blended.
    checkPrepare<-1, -2, -3>({"u16 255 is not full", 0.5f, true, 255, true, 0.25, -1, Mode::UniformSecond});
    checkPrepare<-2, -3, -3>({"float full at 1", 1.0f, false, 0, true, 1.0, 2, Mode::General});
    checkPrepare<-2, -3, -3>({"float -0 is 0", 0.5f, true, -0.0, false, 0, 0, Mode::ScaledCopy});
    checkPrepare<-2, -3, -3>({"float s(a2) = a2 at 1", 1.0f, true, 0, true, 0.3, 2, Mode::General});
    // NaN equals neither 0 nor full scale, so no copy shortcut applies and the pixels are
    // computed.
    checkPrepare<-2, -3, -3>({"float NaN second", 0.5f, false, 0, true, kNaN, 0, Mode::UniformSecond});
    checkPrepare<-2, -1, -2>({"u16 s(a2) = a2 at 1", 1.0f, true, 0, true, 40000, 2, Mode::General});
}

// ---------------------------------------------------------------------------
// Named values through process2: loop (one element) and kernel (16 wide).
// ---------------------------------------------------------------------------

// process2 of a piece `width` x 1 whose every element holds (a, b), in the
// mode prepare2 records for (u1, u2); answers the first element.
template <int D, int A1, int A2>
double run(float opacity, double a, double b, bool u1, bool u2, int width) {
    // Width 1 is too narrow for a kernel, while 16 is one full kernel step. The answer of prepare2
    // is ignored on purpose here: process2 runs with the recorded mode even where an engine could
    // have copied.
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
    p->setOpacity(opacity);
    std::vector<T_<A1>> x(64, T_<A1>(a));
    std::vector<T_<A2>> y(64, T_<A2>(b));
    std::vector<T_<D>> d(64, T_<D>(0));
    p->prepare2(u1 ? x.data() : nullptr, u2 ? y.data() : nullptr);
    const int size[2] = {width, 1};
    p->process2(d.data(), x.data(), y.data(), size, 0);
    // A mode is good for one process2 call. If it stayed, the next piece could be computed as
    // though its inputs were uniform too.
    EXPECT_EQ((blend<D, A1, A2>(p).mode()), Mode::General) << "process2 resets the mode";
    return double(d[0]);
}

struct ValueRow {
    const char* name;
    // A pointer to an instance of run, which lets one table hold rows with different element
    // types.
    double (*run)(float, double, double, bool, bool, int);
    float opacity;
    double a, b;
    bool u1, u2;
    double loop, kernel;
};

// The mode numbers in the names follow from the flags and the opacity: 0 is General, 1
// UniformSecond, 2 FullOpacity and 4 ScaledCopy. In the exact half row, 5 + 3.57 - 0.07 is 8.5, so
// the loop gives 9 and the kernel 8. For 0 and 211 at 0.1 the loop scales with 26 of 255, gets 22
// and stores 22 * 257 = 5654; the kernel stores 21.1 * 257, rounded to 5423.
TEST(AlphaBlendValues, LoopAndKernelGiveTheNamedValues) {
    const float op1of255 = 1.0f / 255.0f;
    ZelvoTest::runCases(
        std::vector<ValueRow>{
            {"mode 2 u8 100 200", run<-1, -1, -1>, 1.0f, 100, 200, false, false, 222, 222},
            {"mode 0 u8 100 200", run<-1, -1, -1>, 0.5f, 100, 200, false, false, 161, 161},
            {"mode 0 second 0 gives first", run<-2, -1, -1>, 0.3f, 77, 0, false, false, 77 * 257, 77 * 257},
            {"mode 0 first full stays full", run<-1, -1, -3>, 0.3f, 255, 0.7, false, false, 255, 255},
            {"mode 0 exact half", run<-1, -1, -1>, 0.015f, 5, 238, false, false, 9, 8},
            {"mode 1 u8 1 128 at 1/255", run<-1, -1, -1>, op1of255, 1, 128, false, true, 2, 1},
            {"mode 1 u16 from u8 0 211 at 0.1", run<-2, -1, -1>, 0.1f, 0, 211, false, true, 5654, 5423},
            {"mode 4 u16 129 into u8", run<-1, -1, -2>, 1.0f, 0, 129, true, false, 0, 0},
            {"mode 4 u16 386 into u8", run<-1, -1, -2>, 1.0f, 0, 386, true, false, 1, 1},
            {"mode 4 u8 into u16", run<-2, -3, -1>, 1.0f, 0, 200, true, false, 200 * 257, 200 * 257},
            {"mode 4 float into u8 saturates", run<-1, -1, -3>, 1.0f, 0, 1.7, true, false, 255, 255},
            {"mode 4 NaN into u16 is 0", run<-2, -2, -3>, 1.0f, 0, kNaN, true, false, 0, 0},
            {"mode 2 float beyond 1 saturates", run<-1, -3, -3>, 1.0f, 2.0, -1.0, false, false, 255, 255},
            {"mode 2 float below 0 saturates", run<-2, -3, -3>, 1.0f, -1.0, -1.0, false, false, 0, 0},
            {"mode 2 float NaN is 0", run<-1, -3, -1>, 1.0f, kNaN, 3, false, false, 0, 0},
        },
        [](const ValueRow& r) {
            SCOPED_TRACE(r.name);
            EXPECT_EQ(r.run(r.opacity, r.a, r.b, r.u1, r.u2, 1), r.loop) << "loop";
            // Where the kernels may not run, the wide piece also goes through the loop and must
            // give the loop's value.
            EXPECT_EQ(r.run(r.opacity, r.a, r.b, r.u1, r.u2, 16), kernelsRun() ? r.kernel : r.loop) << "kernel";
            // The cap lasts until the lambda ends, so it has to come after the kernel check.
            ScopedSimdMax scalar(SimdMax::Scalar);
            EXPECT_EQ(r.run(r.opacity, r.a, r.b, r.u1, r.u2, 16), r.loop) << "16 wide, kernels off";
        });
}

// ---------------------------------------------------------------------------
// The kernels against the loop and against their own model.
// ---------------------------------------------------------------------------

// Every u8 pair: 65536 elements as 16 runs of 4096.
template <int D>
std::vector<T_<D>> everyU8Pair(bool kernel, std::vector<u8>& a, std::vector<u8>& b) {
    // Element a * 256 + b holds the pair (a, b), which is how the tests below address single
    // results. With kernel false the caller must have capped the level at Scalar, since a run of
    // 4096 would otherwise take the kernel inside process2 as well.
    a.resize(65536);
    b.resize(65536);
    for (int i = 0; i < 65536; ++i) {
        a[std::size_t(i)] = u8(i >> 8);
        b[std::size_t(i)] = u8(i);
    }
    std::vector<T_<D>> out(65536);
    const int size[2] = {4096, 1};
    for (std::size_t i = 0; i < out.size(); i += 4096) {
        if (kernel)
            Simd::alphaBlendRows<D, -1, -1>(size, &out[i], &a[i], &b[i]);
        else
            DataProcessing_alpha_blend<D, -1, -1>().process2(&out[i], &a[i], &b[i], size, 0);
    }
    return out;
}

// With a u8 result the two paths agree for all 65536 pairs. With a u16 result they differ for 61
// of them, and there the loop is one higher.
TEST(AlphaBlendKernels, FullOpacityOfEveryU8PairAgainstTheLoop) {
    if (!kernelsRun())
        GTEST_SKIP() << "no row kernels here";
    std::vector<u8> a, b;
    // The loop runs in mode General at opacity 1: the same values as FullOpacity.
    std::vector<u8> kernel8 = everyU8Pair<-1>(true, a, b);
    std::vector<u8> loop8;
    {
        // The block ends the cap as soon as the loop values exist, so the kernels are allowed
        // again for what follows.
        ScopedSimdMax scalar(SimdMax::Scalar);
        loop8 = everyU8Pair<-1>(false, a, b);
    }
    EXPECT_EQ(kernel8, loop8);
    EXPECT_EQ(kernel8[0 * 256 + 77], 77);    // a1 = 0 gives a2
    EXPECT_EQ(kernel8[255 * 256 + 77], 255); // a1 = 255 gives 255

    std::vector<u16> kernel16 = everyU8Pair<-2>(true, a, b);
    std::vector<u16> loop16;
    {
        ScopedSimdMax scalar(SimdMax::Scalar);
        loop16 = everyU8Pair<-2>(false, a, b);
    }
    int differ = 0;
    for (std::size_t i = 0; i < 65536; ++i)
        if (kernel16[i] != loop16[i]) {
            ++differ;
            EXPECT_EQ(loop16[i], kernel16[i] + 1) << int(a[i]) << " " << int(b[i]);
        }
    // The exact count is pinned, so a change in the arithmetic of either path shows even if the
    // values still differ by no more than one.
    EXPECT_EQ(differ, 61);
    // The pair 6 and 202 is one of them: its exact result is about 52234.49, so close to a half
    // that float rounding decides.
    EXPECT_EQ(kernel16[6 * 256 + 202], 52234);
    EXPECT_EQ(loop16[6 * 256 + 202], 52235);
}

// Operand pairs of two types: the full cross product when small, else 65536
// pseudo-random pairs of the sampled values.
template <class X, class Y>
void operandPairs(std::vector<X>& a, std::vector<Y>& b) {
    const std::vector<X> xs = samples<X>();
    const std::vector<Y> ys = samples<Y>();
    a.clear();
    b.clear();
    if (xs.size() * ys.size() <= 70000) {
        for (X x : xs)
            for (Y y : ys) {
                a.push_back(x);
                b.push_back(y);
            }
    } else {
        // A fixed seed repeats the same pairs in every run, so a failure can be reproduced.
        std::uint32_t s = 4242;
        for (int i = 0; i < 65536; ++i) {
            // The multiplication wraps at 32 bits by design. The indices come from the higher
            // bits, because the lowest bits of such a generator repeat after very few steps.
            s = s * 1664525u + 1013904223u;
            a.push_back(xs[(s >> 8) % xs.size()]);
            b.push_back(ys[(s >> 16) % ys.size()]);
        }
    }
    // The callers work in runs of 4096, so the size is rounded up to a multiple of it and the rest
    // filled with the first sample: 5000 pairs would become 8192, while 65536 stay as they are.
    a.resize((a.size() + 4095) / 4096 * 4096, xs[0]);
    b.resize(a.size(), ys[0]);
}

// Calls the row kernels directly, so opacity 1 also goes through the kernel with opacity, which
// prepare2 would normally replace by the one for full opacity. Both kernels are compared element
// by element with the model under the kernel rule.
template <int D, int A1, int A2>
void checkBlendMember() {
    using TD = T_<D>;
    std::vector<T_<A1>> a;
    std::vector<T_<A2>> b;
    operandPairs(a, b);
    std::vector<TD> out(a.size());
    const int size[2] = {4096, 1};
    const std::string name = std::to_string(D) + "," + std::to_string(A1) + "," + std::to_string(A2);
    for (float op : {0.5f, 0.015f, 0.1f, 1.0f}) {
        for (std::size_t i = 0; i < a.size(); i += 4096)
            Simd::alphaBlendRowsOpacity<D, A1, A2>(size, &out[i], &a[i], &b[i], op);
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!same(out[i], modelBlendOpacity<TD>(a[i], b[i], op, Rule::Kernel))) {
                ADD_FAILURE() << "alphaBlendRowsOpacity<" << name << "> op " << op << ": " << double(a[i]) << " "
                              << double(b[i]) << " gives " << double(out[i]);
                // One report per opacity is enough; without the break a wrong kernel could print
                // thousands of lines.
                break;
            }
    }
    for (std::size_t i = 0; i < a.size(); i += 4096)
        Simd::alphaBlendRows<D, A1, A2>(size, &out[i], &a[i], &b[i]);
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(out[i], modelBlend<TD>(a[i], b[i], Rule::Kernel))) {
            ADD_FAILURE() << "alphaBlendRows<" << name << ">: " << double(a[i]) << " " << double(b[i]) << " gives "
                          << double(out[i]);
            break;
        }
}

// The kernel behind mode ScaledCopy has no first input, so a list of single samples is enough.
// Opacity 1/30 is 8.5 on the 8-bit scale and so tests the tie; opacity 0 is checked here directly
// because prepare2 answers it with a copy before any kernel is needed.
template <int D, int A2>
void checkScaleMember() {
    using TD = T_<D>;
    const std::vector<T_<A2>> ys = samples<T_<A2>>();
    std::vector<T_<A2>> b(ys);
    b.resize((b.size() + 4095) / 4096 * 4096, ys[0]);
    std::vector<TD> out(b.size());
    const int size[2] = {4096, 1};
    const float tie8 = tieFor(255.0f, 0);
    for (float op : {1.0f, 0.5f, 1.0f / 30.0f, tie8, 0.1f, 0.0f}) {
        for (std::size_t i = 0; i < b.size(); i += 4096)
            Simd::alphaScaleRows<D, A2>(size, &out[i], &b[i], op);
        for (std::size_t i = 0; i < b.size(); ++i)
            if (!same(out[i], modelScale<TD>(b[i], op, Rule::Kernel))) {
                ADD_FAILURE() << "alphaScaleRows<" << D << "," << A2 << "> op " << op << ": " << double(b[i])
                              << " gives " << double(out[i]);
                break;
            }
    }
}

template <int... I>
void checkEveryMember(std::integer_sequence<int, I...>) {
    (checkBlendMember<-(I / 9) - 1, -(I / 3 % 3) - 1, -(I % 3) - 1>(), ...);
    ((I < 9 ? checkScaleMember<-(I / 3 % 3) - 1, -(I % 3) - 1>() : void()), ...);
}

TEST(AlphaBlendKernels, EveryMemberEqualsTheModelOfItsArithmetic) {
    if (!kernelsRun())
        GTEST_SKIP() << "no row kernels here";
    checkEveryMember(std::make_integer_sequence<int, 27>());
}

TEST(AlphaBlendKernels, ScaledCopyNamedValues) {
    if (!kernelsRun())
        GTEST_SKIP() << "no row kernels here";
    const int size[2] = {16, 1};
    // Sixteen equal elements make the shortest piece a kernel takes, and looking at one of them is
    // enough.
    auto scale16to8 = [&](u16 v) {
        std::vector<u16> in(16, v);
        std::vector<u8> out(16);
        Simd::alphaScaleRows<-1, -2>(size, out.data(), in.data(), 1.0f);
        return int(out[0]);
    };
    // The narrowing does not round to nearest: 129 / 257 is about 0.502 and still gives 0, while
    // 130 gives 1.
    EXPECT_EQ(scale16to8(129), 0);
    EXPECT_EQ(scale16to8(130), 1);
    EXPECT_EQ(scale16to8(65535), 255);
    {
        std::vector<u8> in(16, 201);
        std::vector<u16> out(16);
        Simd::alphaScaleRows<-2, -1>(size, out.data(), in.data(), 1.0f);
        // Widening at full opacity is exact, since 65535 / 255 is 257.
        EXPECT_EQ(out[0], 201 * 257);
    }
    {
        std::vector<u16> in(16, 65535), out(16);
        Simd::alphaScaleRows<-2, -2>(size, out.data(), in.data(), 1.0f);
        // Full scale stays full scale at opacity 1, the case with the largest product under the
        // scaling.
        EXPECT_EQ(out[0], 65535);
    }
    {
        const std::vector<float> in(16, 0.3f);
        std::vector<float> out(16);
        Simd::alphaScaleRows<-3, -3>(size, out.data(), in.data(), 1.0f);
        EXPECT_EQ(out[0], 0.3f);
    }
    // op nearest 0.5/255: the kernel's o8 is 0 (tie to even), the loop's 1.
    const float half = 0.5f / 255.0f;
    // The checks below depend on an exact tie, so the test stops if this float product is not
    // precisely 0.5.
    ASSERT_EQ(half * 255.0f, 0.5f);
    std::vector<u8> in(16);
    for (int i = 0; i < 16; ++i)
        in[std::size_t(i)] = u8(i * 16 + 8);
    std::vector<u8> out(16);
    Simd::alphaScaleRows<-1, -1>(size, out.data(), in.data(), half);
    EXPECT_EQ(out, std::vector<u8>(16, 0));
    // In the loop the opacity becomes 1 of 255, so 128 gives (256 + 255) / 510 = 1 and 127 gives
    // 509 / 510 = 0.
    EXPECT_EQ((run<-1, -1, -1>(half, 0, 128, true, false, 1)), 1.0);
    EXPECT_EQ((run<-1, -1, -1>(half, 0, 127, true, false, 1)), 0.0);
    // op nearest 1/30 is 8.5 on the 8-bit scale: o8 8 here, 9 in the loop.
    std::vector<u8> full(16, 255);
    Simd::alphaScaleRows<-1, -1>(size, out.data(), full.data(), 1.0f / 30.0f);
    // With o8 8, full scale gives (2 * 8 * 255 + 255) / 510 = 8; with the loop's 9 it gives 9.
    EXPECT_EQ(out[0], 8);
    EXPECT_EQ((run<-1, -1, -1>(1.0f / 30.0f, 0, 255, true, false, 1)), 9.0);
}

// ---------------------------------------------------------------------------
// Every piece geometry in every mode with a kernel: widths 0-33 and 48,
// heights 0-3, from every column 0-15, and runs {64 h, 1}; the piece takes
// the kernel exactly when its width is a multiple of 16 and the kernels may
// run, and nothing outside it is written.
// ---------------------------------------------------------------------------

template <int D, int A1, int A2>
void checkGeometry(Mode mode) {
    using TD = T_<D>;
    using T1 = T_<A1>;
    using T2 = T_<A2>;
    const float op = mode == Mode::FullOpacity ? 1.0f : 0.015f;
    // One operator runs all the pieces of a mode, which works because each piece calls prepare2
    // anew before process2.
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(D, A1, A2);
    p->setOpacity(op);
    std::vector<T1> a(4096);
    std::vector<T2> b(4096);
    const std::vector<T1> xs = samples<T1>();
    const std::vector<T2> ys = samples<T2>();
    std::uint32_t s = 31;
    for (std::size_t i = 0; i < 4096; ++i) {
        s = s * 1664525u + 1013904223u;
        // The data has to agree with what prepare2 is told: all zeros first for ScaledCopy, one
        // repeated value second for UniformSecond. That value, ys[7], must not be 0, or prepare2
        // would answer with a copy and not record the mode.
        a[i] = mode == Mode::ScaledCopy ? T1(0) : xs[(s >> 8) % xs.size()];
        b[i] = mode == Mode::UniformSecond ? ys[7] : ys[(s >> 16) % ys.size()];
    }
    ZelvoTest::PitchBuffer dstBuffer(4096 * sizeof(TD), 1);
    TD* d = dstBuffer.as<TD>();
    // Taken before anything is written, so it can both reset the destination and supply the
    // expected bytes around a piece.
    const std::vector<unsigned char> pristine = dstBuffer.bytes();
    const bool kernels = kernelsRun();

    auto expected = [&](std::size_t i, bool kernel) -> TD {
        const Rule rule = kernel ? Rule::Kernel : Rule::Loop;
        switch (mode) {
        case Mode::FullOpacity:
            return modelBlend<TD>(a[i], b[i], rule);
        case Mode::General:
            return modelBlendOpacity<TD>(a[i], b[i], op, rule);
        case Mode::UniformSecond:
            // The only mode where the two paths use different formulas and not just different
            // rounding: the kernel weights b as a float, the loop rounds s(b) first.
            return kernel ? modelBlendOpacity<TD>(a[i], b[i], op, rule) : modelUniformSecondLoop<TD>(a[i], b[i], op);
        default:
            return modelScale<TD>(b[i], op, rule);
        }
    };
    auto runPiece = [&](int col, int width, int height, const int* size) {
        std::memcpy(dstBuffer.data(), pristine.data(), pristine.size());
        const T1 zero = T1(0);
        if (mode == Mode::ScaledCopy)
            p->prepare2(&zero, nullptr);
        else
            p->prepare2(nullptr, mode == Mode::UniformSecond ? &b[0] : nullptr);
        p->process2(d + col, &a[std::size_t(col)], &b[std::size_t(col)], size, 0);
        // The lower bound excludes width 0, which is a multiple of 16 as well.
        const bool kernel = kernels && size[0] >= 16 && size[0] % 16 == 0;
        std::vector<unsigned char> want = pristine;
        TD* w = reinterpret_cast<TD*>(want.data());
        // Rows lie 64 elements apart in all three buffers, although process2 is given only the
        // width and height. The widest piece from the last column ends at 15 + 48 = 63, so it
        // stays within its row.
        for (int r = 0; r < height; ++r)
            for (int c = col; c < col + width; ++c)
                w[r * 64 + c] = expected(std::size_t(r * 64 + c), kernel);
        // Comparing the whole buffer, not just the piece, is what catches a write to either side
        // of it or below it.
        return std::memcmp(dstBuffer.data(), want.data(), want.size()) == 0;
    };
    int failures = 0;
    for (int col = 0; col < 16; ++col)
        for (int height = 0; height <= 3; ++height)
            for (int width = 0; width <= 48 && failures < 5; width = width == 33 ? 48 : width + 1) {
                const int size[2] = {width, height};
                if (!runPiece(col, width, height, size)) {
                    ++failures;
                    ADD_FAILURE() << "column " << col << " width " << width << " height " << height;
                }
            }
    for (int h : {1, 2, 64}) {
        // A single row longer than 64 elements runs on through what would otherwise be separate
        // rows; at h = 64 it fills all 4096 elements.
        const int size[2] = {64 * h, 1};
        EXPECT_TRUE(runPiece(0, 64 * h, 1, size)) << "run of " << 64 * h;
    }
}

TEST(AlphaBlendGeometry, EveryPieceTakesItsPathAndWritesOnlyItself) {
    for (SimdMax level : {SimdMax::Scalar, SimdMax::Avx2}) {
        SCOPED_TRACE(ZelvoTest::simdLevelName(level));
        // The cap has to be in place before checkGeometry starts, because that function asks once
        // whether kernels run and bases its expected values on the answer.
        ScopedSimdMax cap(level);
        for (Mode mode : {Mode::General, Mode::UniformSecond, Mode::FullOpacity, Mode::ScaledCopy}) {
            SCOPED_TRACE(int(mode));
            checkGeometry<-1, -1, -1>(mode);
            checkGeometry<-2, -1, -3>(mode);
            checkGeometry<-3, -2, -1>(mode);
            checkGeometry<-1, -3, -2>(mode);
        }
    }
}

// ---------------------------------------------------------------------------
// Through the two-input engine.
// ---------------------------------------------------------------------------

DataChannel::ptr_t uniformChannel(int code, double value, int width = 128) {
    // The channel is 64 high and so has one row of tiles, which makes the tile number equal to the
    // column; a width of 128 needs two tiles. Filling whole tiles is what lets the engine see them
    // as uniform.
    DataChannel::ptr_t c(new DataChannel(width, 64, code));
    Kit::withType(code, [&](auto t) {
        using T = typename decltype(t)::Type;
        const T v = T(value);
        for (std::uint32_t n = 0; n < std::uint32_t((width + 63) / 64); ++n)
            c->fillTile(n, &v);
    });
    return c;
}

DataChannel::ptr_t rampChannel(int width = 128) {
    DataChannel::ptr_t c(new DataChannel(width, 64, -1));
    // The value wraps at 256, and neighbouring pixels differ, so the tiles are not uniform.
    ZelvoTest::fillChannel(*c, [](int x, int y, void* s) { *static_cast<u8*>(s) = u8(x * 3 + y); });
    return c;
}

// Both sources are read at offset zero, so a pixel of the result depends on the same position in
// each input.
void apply(BaseDataProcessing& op, DataChannel& dst, const DataChannel& a, const DataChannel& b, IRect rect) {
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Zelvo::Detail::RectRegion(rect);
    applyProcessing(op, target, ProcessingSource{&a, IPoint()}, ProcessingSource{&b, IPoint()}, nullptr);
}

// Runs with a uniform and a varied second input, since opacity 0 has to win over the shortcuts for
// a uniform second tile.
TEST(AlphaBlendEngine, OpacityZeroOrNegativeCopiesTheFirstInput) {
    for (float opacity : {0.0f, -0.5f}) {
        SCOPED_TRACE(opacity);
        DataChannel::ptr_t a = rampChannel();
        for (bool uniformSecond : {false, true}) {
            DataChannel::ptr_t b = uniformSecond ? uniformChannel(-1, 200) : rampChannel();
            DataChannel dst(128, 64, -1);
            BaseDataProcessing::ptr_t op = createDataProcessing_alpha_blend(-1, -1, -1);
            op->setOpacity(opacity);
            apply(*op, dst, *a, *b, dst.rect());
            EXPECT_EQ(ZelvoTest::channelBytes(dst), ZelvoTest::channelBytes(*a));
        }
    }
}

TEST(AlphaBlendEngine, OpacityAboveOneActsAsOne) {
    DataChannel::ptr_t a = rampChannel(), b(new DataChannel(128, 64, -1));
    ZelvoTest::fillChannel(*b, [](int x, int y, void* s) { *static_cast<u8*>(s) = u8(x * 7 + y * 5); });
    DataChannel one(128, 64, -1), more(128, 64, -1);
    // Each opacity gets an operator of its own, so nothing recorded in the first run can affect
    // the second.
    for (auto [opacity, dst] : {std::pair<float, DataChannel*>{1.0f, &one}, {1.5f, &more}}) {
        BaseDataProcessing::ptr_t op = createDataProcessing_alpha_blend(-1, -1, -1);
        op->setOpacity(opacity);
        apply(*op, *dst, *a, *b, IRect(0, 0, 128, 64));
    }
    EXPECT_EQ(ZelvoTest::channelBytes(one), ZelvoTest::channelBytes(more));
    // Equal channels alone could both be wrong, so one pixel is compared with the model: at (1, 0)
    // the inputs are 3 and 7, and 3 + 7 - 21 / 255 is about 9.92, stored as 10.
    EXPECT_EQ(ZelvoTest::at<u8>(one, 1, 0),
              modelBlend<u8>(u8(3), u8(7), kernelsRun() ? Rule::Kernel : Rule::Loop));
}

TEST(AlphaBlendEngine, UniformTilesTakeTheShortcuts) {
    auto blendUniform = [](double first, double second) {
        DataChannel dst(128, 64, -1);
        BaseDataProcessing::ptr_t op = createDataProcessing_alpha_blend(-1, -1, -1);
        op->setOpacity(0.5f);
        apply(*op, dst, *uniformChannel(-1, first), *uniformChannel(-1, second), dst.rect());
        // The pixel lies in the second tile, so the shortcut has to work beyond the first one.
        return ZelvoTest::at<u8>(dst, 100, 30);
    };
    EXPECT_EQ(blendUniform(0, 200), 100); // filled with s = 100
    EXPECT_EQ(blendUniform(0, 1), 1);     // a copy of the second input
    // Both inside the range: (c + a) - a * c with c = 100 / 255.
    const float a = 60 * 0.003921569f, c = 100 * 0.003921569f;
    // 100 + 60 - 6000 / 255 is about 136.47, so 136 is expected; the added 0.5 with the cut to an
    // integer is the loop's rounding.
    EXPECT_EQ(blendUniform(60, 200), u8(std::uint32_t(((c + a) - a * c) * 255.0f + 0.5f)));
}

TEST(AlphaBlendEngine, APieceAfterAScaledCopyRunsInModeGeneral) {
    BaseDataProcessing::ptr_t p = createDataProcessing_alpha_blend(-1, -1, -1);
    p->setOpacity(0.5f);
    std::vector<u8> a(64, 100), b(64, 200), d(64, 0);
    const u8 zero = 0;
    ASSERT_EQ(p->prepare2(&zero, nullptr), 0);
    const int size[2] = {5, 1};
    // The first input is a single zero although the piece is 5 wide, so mode ScaledCopy must not
    // read the first input across the row.
    p->process2(d.data(), &zero, b.data(), size, 0);
    EXPECT_EQ(d[0], 100); // s(200) at op8 128
    // No prepare2 comes in between. If the mode had stayed at ScaledCopy, this call would ignore
    // the first input and give 100 again.
    p->process2(d.data(), a.data(), b.data(), size, 0);
    EXPECT_EQ(d[0], 161); // mode General
}

} // namespace
