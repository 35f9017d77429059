// The arithmetic operators: factories, the prepare2 answers, values through
// the scalar loop and the row kernel, the choice between them for every
// piece geometry, and the shortcuts through the two-input engine.

#include "processing/ArithmeticProcessing.h"

#include "processing/ApplyProcessing.h"

#include "ArithmeticReference.h"
#include "support/ProcessingTestSupport.h"
#include "support/MessageCapture.h"
#include "support/PixelTestKit.h"

#include "base/ChannelTraits.h"
#include "base/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using namespace Zelvo;
using namespace Zelvo::DataStorage;
using namespace ZelvoTest::Arithmetic;
using Kit::SimdMax;
using Kit::Testing::ScopedSimdMax;

namespace {

using Factory = BaseDataProcessing::ptr_t (*)(int, int, int);

// Pairs a factory under test with the operation of the reference model, so one table row can both
// build the operator and predict its results. The name only labels failures.
struct Family {
    const char* name;
    Factory create;
    Op op;
};
const Family kMul{"mul", createDataProcessing_mul, Op::Mul};
const Family kAdd{"add", createDataProcessing_add, Op::Add};
const Family kSub{"sub", createDataProcessing_sub, Op::Sub};
// The op only fills the field. checkGeometry is the one reader of op and its member list holds no
// copy_not_zero, so this family is checked against literal values instead.
const Family kCopyNotZero{"copy_not_zero", createDataProcessing_copy_not_zero, Op::Mul};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
// One 8-bit and one 16-bit step on the 0 to 1 float scale, 1/255 and 1/65535. Expected float
// results are written as a whole number of steps, such as 128 * kU8.
const float kU8 = 0.003921569f;
const float kU16 = 0.000015259022f;

// A tile buffer of 4096 elements of a runtime type, 16-byte aligned.
class TileBuffer {
public:
    // The 64 spare bytes leave room for at() to move the start forward by up to 63 bytes and still
    // fit all 4096 elements.
    explicit TileBuffer(int code) : m_code(code), m_bytes(4096 * std::size_t(elementSize(code)) + 64, 0) {}
    int code() const { return m_code; }
    std::size_t elementBytes() const { return std::size_t(elementSize(m_code)); }
    unsigned char* at(std::size_t i) {
        auto base = reinterpret_cast<std::uintptr_t>(m_bytes.data());
        // Skips to the next 64-byte boundary: a base that is 16 past one moves on by 48, and the
        // outer remainder turns a skip of 64 into 0. Index 4096 gives the end pointer that bytes()
        // needs.
        return m_bytes.data() + (64 - base % 64) % 64 + i * elementBytes();
    }
    // Stores v in the element's own type. The integer casts drop any fraction and are undefined
    // outside the type's range, so negative, huge or NaN values belong only in float buffers.
    void set(std::size_t i, double v) {
        switch (m_code) {
        case -1:
            *at(i) = static_cast<std::uint8_t>(v);
            break;
        case -2: {
            const std::uint16_t s = static_cast<std::uint16_t>(v);
            std::memcpy(at(i), &s, 2);
            break;
        }
        default: {
            const float f = static_cast<float>(v);
            std::memcpy(at(i), &f, 4);
            break;
        }
        }
    }
    // Each element type fits in a double without loss, so callers can compare the answer exactly.
    double get(std::size_t i) {
        switch (m_code) {
        case -1:
            return *at(i);
        case -2: {
            std::uint16_t s;
            std::memcpy(&s, at(i), 2);
            return s;
        }
        default: {
            float f;
            std::memcpy(&f, at(i), 4);
            return f;
        }
        }
    }
    void fill(double v) {
        for (std::size_t i = 0; i < 4096; ++i)
            set(i, v);
    }
    std::vector<unsigned char> bytes() { return std::vector<unsigned char>(at(0), at(4096)); }
    void setBytes(const std::vector<unsigned char>& b) { std::memcpy(at(0), b.data(), b.size()); }

private:
    int m_code;
    std::vector<unsigned char> m_bytes;
};

// The model's destination element for runtime codes, as raw bytes.
void modelElement(Op op, int d, int x, int y, const void* a, const void* b, Rule rule, void* out) {
    // Each nested call turns one runtime code into a tag type, because element<TD> needs its types
    // at compile time. The innermost lambda is therefore instantiated for each combination of
    // destination and input types.
    Kit::withType(d, [&](auto dt) {
        Kit::withType(x, [&](auto xt) {
            Kit::withType(y, [&](auto yt) {
                using TD = typename decltype(dt)::Type;
                using TX = typename decltype(xt)::Type;
                using TY = typename decltype(yt)::Type;
                TX av;
                TY bv;
                // The operands arrive as raw bytes, so they are copied into typed variables and
                // the result is copied back out; no pointer is cast to a type that the storage
                // doesn't hold.
                std::memcpy(&av, a, sizeof av);
                std::memcpy(&bv, b, sizeof bv);
                const TD r = element<TD>(op, av, bv, rule);
                std::memcpy(out, &r, sizeof r);
            });
        });
    });
}

// process2 over a piece of `width` x 1 whose every element holds (a, b);
// answers the first destination element.
double computeRun(const Family& family, int d, int x, int y, double a, double b, int width) {
    const BaseDataProcessing::ptr_t op = family.create(d, x, y);
    EXPECT_TRUE(op);
    TileBuffer dst(d), in1(x), in2(y);
    in1.fill(a);
    in2.fill(b);
    // The width picks the path: callers pass 1 to get the scalar loop and 16 to get the row kernel
    // when kernels may run. With all inputs equal, the first element is enough to tell which rule
    // was applied.
    const int size[2] = {width, 1};
    op->process2(dst.at(0), in1.at(0), in2.at(0), size, 0);
    return dst.get(0);
}

// NaN matches NaN here, which plain equality would reject. Zeros of either sign count as equal, so
// this check doesn't tell -0.0 from 0.0.
bool sameValue(double got, double want) {
    return (std::isnan(got) && std::isnan(want)) || got == want;
}

TEST(ArithmeticFactories, EveryCodeTripleGivesItsOperatorWithOpacityZero) {
    for (const Family* f : {&kMul, &kAdd, &kSub, &kCopyNotZero}) {
        SCOPED_TRACE(f->name);
        // Three codes in three places give 27 operators per family. Places 0, 1 and 2 of
        // channelType are the destination and the two inputs; place 3 answers 0 because these
        // operators have no third input.
        for (int d : {-1, -2, -3})
            for (int x : {-1, -2, -3})
                for (int y : {-1, -2, -3}) {
                    const BaseDataProcessing::ptr_t op = f->create(d, x, y);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1u);
                    EXPECT_EQ(op->opacity(), 0.0f);
                    EXPECT_FALSE(op->wantsPrepareAlways());
                    EXPECT_EQ(op->channelType(0), d);
                    EXPECT_EQ(op->channelType(1), x);
                    EXPECT_EQ(op->channelType(2), y);
                    EXPECT_EQ(op->channelType(3), 0);
                }
    }
    // The three codes differ, so a factory that swapped two of them would give another class and
    // the cast would fail. The extra parentheses keep the commas of the template arguments from
    // splitting the macro's argument.
    EXPECT_TRUE((dynamic_cast<DataProcessing_mul<-1, -2, -3>*>(createDataProcessing_mul(-1, -2, -3).get())));
    EXPECT_TRUE((dynamic_cast<DataProcessing_sub<-3, -2, -1>*>(createDataProcessing_sub(-3, -2, -1).get())));
}

TEST(ArithmeticFactories, UnsupportedCodesLogAndGiveNull) {
    // The capture must exist before the factory calls. The bad code sits in the second, third,
    // first and third place in turn, with values on both sides of the valid range, and each call
    // has to log one line with all three codes in call order.
    ZelvoTest::MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_add(-1, -4, -1));
    EXPECT_FALSE(createDataProcessing_mul(-1, -1, -4));
    EXPECT_FALSE(createDataProcessing_sub(0, -1, -1));
    EXPECT_FALSE(createDataProcessing_copy_not_zero(-1, -1, 1));
    EXPECT_EQ(
        log.messages(),
        (QStringList{"( -1, -4, -1 ) unsupported parameters type\n", "( -1, -1, -4 ) unsupported parameters type\n",
                     "( 0, -1, -1 ) unsupported parameters type\n", "( -1, -1, 1 ) unsupported parameters type\n"}));
}

// prepare2 with uniform values (null: not uniform).
struct PrepareRow {
    const Family* family;
    int d, x, y;
    // When a flag is false the value beside it plays no part, because prepare2 then gets a null
    // pointer for that input.
    bool in1Uniform;
    double in1;
    bool in2Uniform;
    double in2;
    // In these rows 1 and 2 name the input that is the result, 0 means no shortcut, -1 means both
    // inputs are uniform but neither is the result, and -2 means the destination stays as it is.
    int answer;
};

TEST(ArithmeticPrepare, AnswersFollowTheFamilysTable) {
    // The order of the zero tests shows when both inputs are zero: mul answers 1, add answers 2
    // because its zero first term points to the other input. A zero first input gives sub nothing,
    // since 0 - b isn't b. Negative zero counts as zero, and NaN counts as a non-zero mask.
    const double nan = kNaN;
    ZelvoTest::runCases(
        std::vector<PrepareRow>{
            // mul: a zero factor is the result, the first one first.
            {&kMul, -1, -1, -1, true, 0, false, 0, 1},
            {&kMul, -1, -1, -1, true, 0, true, 0, 1},
            {&kMul, -3, -3, -3, true, 0, true, nan, 1},
            {&kMul, -3, -3, -3, true, -0.0, false, 0, 1},
            {&kMul, -1, -1, -2, false, 0, true, 0, 2},
            {&kMul, -1, -3, -3, true, nan, true, 0, 2},
            {&kMul, -1, -1, -1, true, 3, true, 4, -1},
            {&kMul, -1, -3, -3, true, nan, true, nan, -1},
            {&kMul, -1, -1, -1, true, 3, false, 0, 0},
            {&kMul, -1, -1, -1, false, 0, false, 0, 0},
            // add: a zero term gives the other input.
            {&kAdd, -2, -2, -2, true, 0, false, 0, 2},
            {&kAdd, -2, -2, -2, false, 0, true, 0, 1},
            {&kAdd, -2, -2, -2, true, 0, true, 0, 2},
            {&kAdd, -3, -3, -1, true, 0.5, true, 7, -1},
            {&kAdd, -3, -3, -1, true, 0.5, false, 0, 0},
            // sub: only a zero second input.
            {&kSub, -1, -1, -1, true, 0, false, 0, 0},
            {&kSub, -1, -1, -1, true, 0, true, 5, -1},
            {&kSub, -1, -1, -1, false, 0, true, 0, 1},
            {&kSub, -1, -1, -1, true, 0, true, 0, 1},
            {&kSub, -3, -3, -3, false, 0, true, -0.0, 1},
            // copy_not_zero: the mask alone decides.
            {&kCopyNotZero, -1, -2, -3, false, 0, false, 0, 0},
            {&kCopyNotZero, -1, -2, -3, true, 0, false, 0, 0},
            {&kCopyNotZero, -1, -2, -3, false, 0, true, 0, -2},
            {&kCopyNotZero, -1, -2, -3, true, 9, true, 0.25, 1},
            {&kCopyNotZero, -1, -2, -3, false, 0, true, nan, 1},
            {&kCopyNotZero, -2, -1, -1, false, 0, true, 1, 1},
        },
        [](const PrepareRow& r) {
            SCOPED_TRACE(r.family->name);
            const BaseDataProcessing::ptr_t op = r.family->create(r.d, r.x, r.y);
            TileBuffer a(r.x), b(r.y);
            // prepare2 is handed a pointer to a single value in the input's own type, so only
            // element 0 needs to be set.
            a.set(0, r.in1);
            b.set(0, r.in2);
            EXPECT_EQ(op->prepare2(r.in1Uniform ? a.at(0) : nullptr, r.in2Uniform ? b.at(0) : nullptr), r.answer);
        });
}

// Values through the loop (a one-element piece) and the kernel (16 wide).
struct ValueRow {
    const char* name;
    const Family* family;
    int d, x, y;
    double a, b;
    double loop, kernel;
};

TEST(ArithmeticValues, LoopAndKernelGiveTheNamedValues) {
    // Each tie is a float whose product with the full scale falls exactly halfway between two
    // integers, the only place where the two rounding rules part. The assertion stops the test if
    // a tie is NaN, since the tie rows would then exercise NaN handling instead.
    const float tie2 = tieFor(255.0f, 2); // * 255 = 2.5
    const float tie3 = tieFor(255.0f, 3); // * 255 = 3.5
    const float tie16 = tieFor(65535.0f, 2);
    ASSERT_FALSE(std::isnan(tie2) || std::isnan(tie3) || std::isnan(tie16));
    // Integer results are formed in the inputs' width and converted afterwards: 200 + 100 wraps to
    // 44 in 8 bits and widens to 44 * 257 = 11308, while 128 * 128 / 255 rounds to 64 and widens
    // to 64 * 257 = 16448. Float inputs are rounded before the arithmetic when the other input is
    // an integer: 10 minus a tie at 2.5 is 10 - 3 = 7 in the loop and 10 - 2 = 8 in the kernel.
    ZelvoTest::runCases(
        std::vector<ValueRow>{
            {"mul u8 128 128", &kMul, -1, -1, -1, 128, 128, 64, 64},
            {"mul u8 255 255", &kMul, -1, -1, -1, 255, 255, 255, 255},
            {"mul u8 1 127", &kMul, -1, -1, -1, 1, 127, 0, 0},
            {"mul u8 1 128", &kMul, -1, -1, -1, 1, 128, 1, 1},
            {"mul u8 100 200", &kMul, -1, -1, -1, 100, 200, 78, 78},
            {"mul u16 32768 32768", &kMul, -2, -2, -2, 32768, 32768, 16384, 16384},
            {"mul u16 1 32767", &kMul, -2, -2, -2, 1, 32767, 0, 0},
            {"mul u16 1 32768", &kMul, -2, -2, -2, 1, 32768, 1, 1},
            {"mul u16 65535 65535", &kMul, -2, -2, -2, 65535, 65535, 65535, 65535},
            {"mul <-1,-1,-2>", &kMul, -1, -1, -2, 255, 32768, 127, 127},
            {"mul <-1,-1,-2> 1 128", &kMul, -1, -1, -2, 1, 128, 0, 0},
            {"mul <-2,-1,-1>", &kMul, -2, -1, -1, 128, 128, 16448, 16448},
            {"mul <-3,-2,-2>", &kMul, -3, -2, -2, 32768, 32768, 16384 * kU16, 16384 * kU16},
            {"mul <-3,-1,-1>", &kMul, -3, -1, -1, 255, 255, 1.0, 1.0},
            {"mul <-3,-1,-3>", &kMul, -3, -1, -3, 255, 0.5, 128 * kU8, 128 * kU8},
            {"mul <-1,-2,-3>", &kMul, -1, -2, -3, 65535, 0.5, 127, 127},
            {"mul <-1,-3,-3>", &kMul, -1, -3, -3, 0.5, 0.5, 64, 64},
            {"mul <-2,-3,-3>", &kMul, -2, -3, -3, 1.0, 1.0, 65535, 65535},
            {"mul <-3,-3,-3> unclamped", &kMul, -3, -3, -3, 2.0, 0.75, 1.5, 1.5},
            // Floats into integers saturate.
            {"mul 1.5 is full scale", &kMul, -1, -1, -3, 77, 1.5, 77, 77},
            {"mul 1.0039216 is 255", &kMul, -1, -1, -3, 255, 1.0039216f, 255, 255},
            {"mul 1.0000153 is 65535", &kMul, -2, -2, -3, 65535, 1.0000153f, 65535, 65535},
            {"mul 200 is 255", &kMul, -1, -1, -3, 255, 200.0, 255, 255},
            {"mul -200 is 0", &kMul, -1, -1, -3, 255, -200.0, 0, 0},
            {"mul NaN is 0", &kMul, -2, -2, -3, 65535, kNaN, 0, 0},
            {"mul -inf is 0", &kMul, -2, -2, -3, 65535, -kInf, 0, 0},
            {"mul +inf is full", &kMul, -2, -2, -3, 65535, kInf, 65535, 65535},
            {"mul 1e10 is full", &kMul, -1, -1, -3, 255, 1e10, 255, 255},
            {"mul <-1,-3,-3> 1.0 -0.004", &kMul, -1, -3, -3, 1.0, -0.004, 0, 0},
            {"mul <-1,-3,-3> 1.0 1.5", &kMul, -1, -3, -3, 1.0, 1.5, 255, 255},
            {"mul <-3,-3,-3> NaN", &kMul, -3, -3, -3, kNaN, 1.0, kNaN, kNaN},
            // Sums and differences wrap.
            {"add u8 200 100", &kAdd, -1, -1, -1, 200, 100, 44, 44},
            {"sub u8 10 20", &kSub, -1, -1, -1, 10, 20, 246, 246},
            {"add u16 65535 1", &kAdd, -2, -2, -2, 65535, 1, 0, 0},
            {"add <-2,-1,-1>", &kAdd, -2, -1, -1, 200, 100, 11308, 11308},
            {"add <-1,-1,-2> 255 1", &kAdd, -1, -1, -2, 255, 1, 0, 0},
            {"add <-1,-2,-2> 129", &kAdd, -1, -2, -2, 129, 0, 0, 0},
            {"add <-1,-2,-2> 130", &kAdd, -1, -2, -2, 130, 0, 1, 1},
            {"add <-1,-2,-2> 65535", &kAdd, -1, -2, -2, 65535, 0, 255, 255},
            {"sub <-1,-2,-2> 0 1", &kSub, -1, -2, -2, 0, 1, 255, 255},
            {"add <-3,-1,-1>", &kAdd, -3, -1, -1, 200, 100, 44 * kU8, 44 * kU8},
            {"sub <-3,-1,-1>", &kSub, -3, -1, -1, 0, 1, 1.0, 1.0},
            {"add <-3,-1,-3>", &kAdd, -3, -1, -3, 0, 0.5, 128 * kU8, 128 * kU8},
            {"add float", &kAdd, -3, -3, -3, 0.75, 0.75, 1.5, 1.5},
            {"sub float", &kSub, -3, -3, -3, 0.25, 0.75, -0.5, -0.5},
            {"sub <-1,-3,-3> negative", &kSub, -1, -3, -3, 0, 0.004, 0, 0},
            {"sub <-1,-3,-3> 0.25 0.75", &kSub, -1, -3, -3, 0.25, 0.75, 0, 0},
            {"add <-2,-2,-3> 1.0000153", &kAdd, -2, -2, -3, 0, 1.0000153f, 65535, 65535},
            {"add <-2,-2,-3> -1 step", &kAdd, -2, -2, -3, 7, -0.000015259022f, 7, 7},
            // Exact halves: the kernel takes the even neighbour, the loop the upper one.
            {"tie 2.5 mul", &kMul, -1, -1, -3, 255, tie2, 3, 2},
            {"tie 3.5 mul", &kMul, -1, -1, -3, 255, tie3, 4, 4},
            {"tie 2.5 add float", &kAdd, -1, -3, -3, tie2, 0, 3, 2},
            {"tie 2.5 sub", &kSub, -1, -1, -3, 10, tie2, 7, 8},
            {"tie 2.5 16-bit", &kAdd, -2, -2, -3, 0, tie16, 3, 2},
            {"tie into float destination", &kMul, -3, -1, -3, 255, tie2, 3 * kU8, 2 * kU8},
        },
        [](const ValueRow& r) {
            SCOPED_TRACE(r.name);
            const double loop = computeRun(*r.family, r.d, r.x, r.y, r.a, r.b, 1);
            // The table holds doubles but the operators give at most float precision, so the
            // expected value is narrowed to float before the exact comparison.
            EXPECT_TRUE(sameValue(loop, float(r.loop))) << "loop " << loop;
            const double kernel = computeRun(*r.family, r.d, r.x, r.y, r.a, r.b, 16);
            // Where no kernel may run, a 16-wide piece goes through the loop as well and has to
            // follow its rounding, so a 2.5 tie then gives 3 rather than 2.
            const double expected = Kit::rowKernelsAllowed() ? r.kernel : r.loop;
            EXPECT_TRUE(sameValue(kernel, float(expected))) << "16 wide " << kernel;
            // The cap comes after the kernel run because it holds until the end of the row. It
            // shows that the same 16-wide piece falls back to the loop's values when kernels are
            // switched off.
            ScopedSimdMax scalar(SimdMax::Scalar);
            EXPECT_TRUE(sameValue(computeRun(*r.family, r.d, r.x, r.y, r.a, r.b, 16), float(r.loop)));
        });
}

// Every piece geometry: widths 0-33 and 48, heights 0-3, from every column
// 0-15 of a tile, and full-width runs {64 h, 1}; the piece takes the kernel
// exactly when its width is a multiple of 16 and the kernels may run, and
// nothing outside it is written. Pieces hold exact halves, so the path shows.
struct Member {
    const Family* family;
    int d, x, y;
};

void checkGeometry(const Member& m, bool inPlace) {
    // Fills one tile per channel, then runs pieces of many shapes over it and compares the
    // destination bytes with a model built element by element. With inPlace the first input is
    // also the destination, which requires m.d to equal m.x.
    const BaseDataProcessing::ptr_t op = m.family->create(m.d, m.x, m.y);
    TileBuffer dst(m.d), in1(m.x), in2(m.y);
    std::uint32_t s = 99;
    const std::vector<float> fs = samples<float>();
    const float tie = tieFor(255.0f, 2);
    for (std::size_t i = 0; i < 4096; ++i) {
        // A fixed seed and wrapping 32-bit arithmetic give the same data on each run. The values
        // are taken from the higher bits, as the low bits of such a generator repeat after short
        // periods.
        s = s * 1664525u + 1013904223u;
        // Every third element is a tie, so any three neighbours in a row include one. An integer
        // input holds full scale there, which lets the tie's rounding survive mul: 255 * 3 / 255
        // stays 3 against 2, while a factor of 1 would give 0 for both.
        const bool tieHere = i % 3 == 0;
        in1.set(i, m.x == -3 ? double(tieHere ? tie : fs[(s >> 8) % fs.size()])
                             : double(tieHere ? (m.x == -1 ? 255 : 65535) : (s >> 16) % (m.x == -1 ? 256 : 65536)));
        in2.set(i, m.y == -3 ? double(tieHere ? tie : fs[(s >> 12) % fs.size()])
                             : double(tieHere ? (m.y == -1 ? 255 : 65535) : (s >> 8) % (m.y == -1 ? 256 : 65536)));
        // The destination starts with a fixed pattern, so a write outside the piece shows up as a
        // changed byte.
        std::memset(dst.at(i), 0xCD, dst.elementBytes());
    }
    const std::vector<unsigned char> pristineDst = inPlace ? in1.bytes() : dst.bytes();
    // An in-place run overwrites the first input, so the model reads its operands from this copy
    // instead of from in1.
    const std::vector<unsigned char> pristineIn1 = in1.bytes();
    TileBuffer& out = inPlace ? in1 : dst;
    const bool kernels = Kit::rowKernelsAllowed();

    // Pieces of up to 3 rows are checked over the first 5 rows (guards below
    // them included); runs over the whole tile.
    auto run = [&](int col, int width, int height, const int* size) {
        // A piece reaches at most row 2 and column 15 + 48 - 1 = 62, so five rows of 64 contain it
        // with guard rows below. Runs longer than 64 elements spill over row ends and need the
        // whole tile.
        const std::size_t rows = size[0] > 64 ? 64 : 5;
        const std::size_t span = rows * 64 * out.elementBytes();
        // Undoes the previous run. When working in place this also restores the first input, so it
        // must happen before process2 reads it.
        std::memcpy(out.at(0), pristineDst.data(), span);
        op->process2(out.at(std::size_t(col)), in1.at(std::size_t(col)), in2.at(std::size_t(col)), size, 0);
        // Only the width decides, not the column or the height, and the whole piece takes one
        // path: 48 goes to the kernel, while 33 goes entirely to the loop rather than 32 to the
        // kernel and 1 to the loop. The lower bound keeps width 0, also a multiple of 16, out of
        // the kernel case.
        const Rule rule = kernels && size[0] >= 16 && size[0] % 16 == 0 ? Rule::Kernel : Rule::Loop;
        // The expectation starts as the untouched bytes and only the piece is replaced, so one
        // comparison covers both the results and the surroundings. It compares bits, so the sign
        // of a zero and the payload of a NaN matter here.
        std::vector<unsigned char> expected(pristineDst.begin(), pristineDst.begin() + std::ptrdiff_t(span));
        for (int r = 0; r < height; ++r)
            for (int c = col; c < col + width; ++c) {
                const std::size_t i = std::size_t(r * 64 + c);
                modelElement(m.family->op, m.d, m.x, m.y, &pristineIn1[i * in1.elementBytes()], in2.at(i), rule,
                             &expected[i * out.elementBytes()]);
            }
        return std::memcmp(out.at(0), expected.data(), span) == 0;
    };

    // After five failures the width loop's condition is false from the start, so the remaining
    // columns and heights pass without running anything and the log stays short.
    int failures = 0;
    for (int col = 0; col < 16; ++col)
        for (int height = 0; height <= 3; ++height)
            for (int width = 0; width <= 48 && failures < 5; width = width == 33 ? 48 : width + 1) {
                const int size[2] = {width, height};
                if (!run(col, width, height, size)) {
                    ++failures;
                    ADD_FAILURE() << "column " << col << " width " << width << " height " << height;
                }
            }
    // Neighbouring tile rows form one unbroken run of 64 * h elements; 64 rows make the full 4096.
    // Each such length is a multiple of 16.
    for (int h : {1, 2, 3, 64}) {
        const int size[2] = {64 * h, 1};
        EXPECT_TRUE(run(0, 64 * h, 1, size)) << "run of " << 64 * h;
    }
}

TEST(ArithmeticGeometry, EveryPieceTakesItsPathAndWritesOnlyItself) {
    const std::vector<Member> members{
        {&kMul, -1, -1, -1}, {&kAdd, -2, -2, -2}, {&kSub, -3, -3, -3}, {&kMul, -1, -1, -3},
        {&kAdd, -1, -3, -3}, {&kSub, -2, -3, -1}, {&kMul, -3, -2, -3}, {&kSub, -1, -1, -3},
    };
    for (SimdMax level : {SimdMax::Scalar, SimdMax::Avx2}) {
        SCOPED_TRACE(ZelvoTest::simdLevelName(level));
        // The cap has to be in place before checkGeometry asks whether kernels may run. Under the
        // Avx2 cap that answer still depends on the machine, and the expected rule follows it.
        ScopedSimdMax cap(level);
        for (const Member& m : members) {
            SCOPED_TRACE(std::string(m.family->name) + " " + std::to_string(m.d) + "," + std::to_string(m.x) + "," +
                         std::to_string(m.y));
            checkGeometry(m, false);
            // Only members whose destination and first input share a type can use one buffer for
            // both.
            if (m.d == m.x) {
                SCOPED_TRACE("in place");
                checkGeometry(m, true);
            }
        }
    }
}

// The loop equals the kernel wherever no float becomes an integer.
template <int D, int X, int Y>
void expectLoopEqualsKernel(Op op) {
    using TD = T_<D>;
    using TX = T_<X>;
    using TY = T_<Y>;
    // Float to integer conversion is where the rounding of ties differs, so a member with such a
    // step would fail here by design. The assertion rejects it at compile time.
    static_assert(rulesAgree<TD, TX, TY>(), "only members where no float becomes an integer");
    const Family& family = op == Op::Mul ? kMul : (op == Op::Add ? kAdd : kSub);
    const BaseDataProcessing::ptr_t p = family.create(D, X, Y);
    const std::vector<TX> xs = samples<TX>();
    const std::vector<TY> ys = samples<TY>();
    std::vector<TX> a;
    std::vector<TY> b;
    for (TX x : xs)
        for (TY y : ys) {
            a.push_back(x);
            b.push_back(y);
        }
    // Pads the cross product of samples up to whole runs of 4096, so 5000 pairs would become 8192.
    // The padding repeats the first sample of each input, and b must end as long as a.
    a.resize((a.size() + 4095) / 4096 * 4096, xs[0]);
    b.resize(a.size(), ys[0]);
    std::vector<TD> viaKernel(a.size()), viaLoop(a.size());
    const int size[2] = {4096, 1};
    for (std::size_t i = 0; i < a.size(); i += 4096) {
        p->process2(&viaKernel[i], &a[i], &b[i], size, 0);
        // The cap ends with each pass of the loop, so the next run's first call is free to use the
        // kernel again. Declared outside the loop, it would make both results come from the scalar
        // path.
        ScopedSimdMax scalar(SimdMax::Scalar);
        p->process2(&viaLoop[i], &a[i], &b[i], size, 0);
    }
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!same(viaKernel[i], viaLoop[i])) {
            ADD_FAILURE() << double(a[i]) << " " << double(b[i]) << ": " << double(viaKernel[i]) << " vs "
                          << double(viaLoop[i]);
            return;
        }
}

TEST(ArithmeticValues, LoopEqualsKernelWhereNoFloatBecomesAnInteger) {
    for (Op op : {Op::Mul, Op::Add, Op::Sub}) {
        // These are all twelve triples with two integer inputs, for each of the three
        // destinations, plus the one that is float throughout.
        expectLoopEqualsKernel<-1, -1, -1>(op);
        expectLoopEqualsKernel<-1, -1, -2>(op);
        expectLoopEqualsKernel<-1, -2, -1>(op);
        expectLoopEqualsKernel<-1, -2, -2>(op);
        expectLoopEqualsKernel<-2, -1, -1>(op);
        expectLoopEqualsKernel<-2, -1, -2>(op);
        expectLoopEqualsKernel<-2, -2, -1>(op);
        expectLoopEqualsKernel<-2, -2, -2>(op);
        expectLoopEqualsKernel<-3, -1, -1>(op);
        expectLoopEqualsKernel<-3, -1, -2>(op);
        expectLoopEqualsKernel<-3, -2, -1>(op);
        expectLoopEqualsKernel<-3, -2, -2>(op);
        expectLoopEqualsKernel<-3, -3, -3>(op);
    }
}

// (a - b) + b == a for every pair, by kernel and by loop: a runs through
// every value, b = a + shift for every shift (read from a doubled ramp, so
// most shifts exercise unaligned inputs).
template <class T>
void expectAddUndoesSub(std::uint32_t firstShift, std::uint32_t endShift, std::uint32_t shiftStep) {
    const int code = Code<T>::value;
    const BaseDataProcessing::ptr_t sub = createDataProcessing_sub(code, code, code);
    const BaseDataProcessing::ptr_t add = createDataProcessing_add(code, code, code);
    // The count is held in 32 bits because 256 or 65536 doesn't fit in T itself.
    constexpr std::uint32_t kCount = std::uint32_t(std::numeric_limits<T>::max()) + 1;
    // The ramp counts through T's values twice, wrapping at kCount, so b can start at any shift
    // below kCount and still have kCount elements. For u8 with shift 1, a = 255 meets b = 0 from
    // the second half. A larger endShift would read past the end.
    std::vector<T> ramp(2 * kCount), d(kCount);
    for (std::uint32_t i = 0; i < 2 * kCount; ++i)
        ramp[i] = T(i);
    // Gives 256 for u8 and 4096 for u16. Both divide kCount and are multiples of 16, so no
    // remainder is left and the kernel can take each run.
    const int size[2] = {int(std::min<std::uint32_t>(kCount, 4096)), 1};
    for (std::uint32_t shift = firstShift; shift < endShift; shift += shiftStep) {
        const T* a = ramp.data();
        const T* b = ramp.data() + shift;
        for (std::uint32_t i = 0; i < kCount; i += std::uint32_t(size[0])) {
            sub->process2(&d[i], a + i, b + i, size, 0);
            // The sum is written over its own first input, so this also checks in-place use.
            // Wrapping must cancel: 0 - 1 gives 255 in 8 bits, and 255 + 1 returns to 0.
            add->process2(&d[i], &d[i], b + i, size, 0);
        }
        if (std::memcmp(d.data(), a, kCount * sizeof(T)) != 0) {
            ADD_FAILURE() << "shift " << shift;
            return;
        }
    }
}

TEST(ArithmeticValues, AddingBackWhatWasSubtractedRestoresEveryValue) {
    for (SimdMax level : {SimdMax::Scalar, SimdMax::Avx2}) {
        SCOPED_TRACE(ZelvoTest::simdLevelName(level));
        ScopedSimdMax cap(level);
        expectAddUndoesSub<u8>(0, 256, 1);
    }
    // Every 251st shift of u16 through the loop; all of them through the
    // kernel below, in quarters.
    ScopedSimdMax scalar(SimdMax::Scalar);
    // The step is odd, so the 262 shifts tried vary the alignment of b.
    expectAddUndoesSub<u16>(0, 65536, 251);
}

class ArithmeticEveryU16Pair : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(ArithmeticEveryU16Pair, AddingBackWhatWasSubtractedRestoresEveryValue) {
    // Without kernels this would send all 65536 * 65536 pairs through the scalar loop, so the test
    // is skipped.
    if (!Kit::rowKernelsAllowed())
        GTEST_SKIP() << "no row kernels here";
    const std::uint32_t quarter = GetParam();
    // Quarter 3 covers shifts 49152 to 65535. The four parameters together cover each shift once,
    // so changing their list means changing this split too.
    expectAddUndoesSub<u16>(quarter * 16384, quarter * 16384 + 16384, 1);
}

INSTANTIATE_TEST_SUITE_P(Quarters, ArithmeticEveryU16Pair, ::testing::Values(0u, 1u, 2u, 3u));

// Through the two-input engine: the shortcuts of prepare2 on uniform tiles.
DataChannel::ptr_t uniformChannel(int code, double value) {
    DataChannel::ptr_t c(new DataChannel(128, 64, code));
    TileBuffer v(code);
    v.set(0, value);
    // A channel of 128 x 64 is two tiles of 64 x 64, and both must be filled for the whole channel
    // to be uniform. The buffer serves only as one value of the channel's type.
    c->fillTile(0, v.at(0));
    c->fillTile(1, v.at(0));
    return c;
}

// The operator's type codes come from the channels themselves, so they can't disagree with the
// data. The region is the whole destination, and both sources start at the origin.
void apply(const Family& f, DataChannel& dst, const DataChannel& a, const DataChannel& b) {
    const BaseDataProcessing::ptr_t op = f.create(dst.type(), a.type(), b.type());
    ProcessingTarget target;
    target.channel = &dst;
    target.region = Zelvo::Detail::RectRegion(dst.rect());
    applyProcessing(*op, target, ProcessingSource{&a, IPoint()}, ProcessingSource{&b, IPoint()}, nullptr);
}

TEST(ArithmeticEngine, UniformInputsTakeTheShortcuts) {
    // A zero first factor is the result even when the second is NaN.
    {
        // Starting from 0.5 shows that the zero was really written. Multiplying 0 by NaN would
        // give NaN, so a zero here means the shortcut was taken; the two probes lie in different
        // tiles.
        DataChannel::ptr_t dst = uniformChannel(-3, 0.5);
        apply(kMul, *dst, *uniformChannel(-3, 0.0), *uniformChannel(-3, kNaN));
        EXPECT_EQ(ZelvoTest::at<float>(*dst, 5, 5), 0.0f);
        EXPECT_EQ(ZelvoTest::at<float>(*dst, 127, 63), 0.0f);
    }
    // copy_not_zero: a zero mask leaves the destination, a non-zero or NaN
    // mask copies the first input converted (u16 40000 into u8 156).
    for (double mask : {0.0, 0.25, double(kNaN)}) {
        SCOPED_TRACE(mask);
        DataChannel::ptr_t dst = uniformChannel(-1, 9);
        apply(kCopyNotZero, *dst, *uniformChannel(-2, 40000), *uniformChannel(-3, mask));
        // NaN == 0.0 is false, so the NaN mask falls in the copying case. 40000 / 257 is about
        // 155.6, which gives the 156.
        EXPECT_EQ(ZelvoTest::at<std::uint8_t>(*dst, 70, 3), mask == 0.0 ? 9 : 156);
    }
    // sub has no shortcut for a zero first input: 0 - 1 wraps.
    {
        DataChannel::ptr_t dst = uniformChannel(-1, 9);
        apply(kSub, *dst, *uniformChannel(-1, 0), *uniformChannel(-1, 1));
        EXPECT_EQ(ZelvoTest::at<std::uint8_t>(*dst, 0, 0), 255);
    }
}

TEST(ArithmeticEngine, CopyNotZeroCopiesWhereTheMaskIsNotZero) {
    DataChannel::ptr_t dst = uniformChannel(-2, 7);
    DataChannel::ptr_t a(new DataChannel(128, 64, -1));
    DataChannel::ptr_t mask(new DataChannel(128, 64, -3));
    ZelvoTest::fillChannel(*a, [](int x, int, void* s) { *static_cast<std::uint8_t*>(s) = std::uint8_t(x); });
    ZelvoTest::fillChannel(*mask, [](int x, int y, void* s) {
        // Along the diagonals the mask runs through 0, -0 and a non-zero value that is NaN for odd
        // x and 0.5 for even x. No tile is uniform, so the choice has to be made element by
        // element.
        const float v = (x + y) % 3 == 0 ? 0.0f : ((x + y) % 3 == 1 ? -0.0f : (x % 2 ? kNaN : 0.5f));
        std::memcpy(s, &v, 4);
    });
    apply(kCopyNotZero, *dst, *a, *mask);
    // A copied value is x widened by 257, so 100 becomes 25700. The initial 7 isn't a multiple of
    // 257 and can't be mistaken for a copy.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 128; ++x)
            EXPECT_EQ(ZelvoTest::at<std::uint16_t>(*dst, x, y), (x + y) % 3 == 2 ? x * 257 : 7) << x << "," << y;
}

} // namespace

namespace {

// Bands of tile rows applied on 1, 3 and 8 threads, one operator object per
// call, give the same channel bit for bit.
TEST(ArithmeticProcessingConcurrency, BandsOnSeveralThreadsMatchOneThread) {
    // Neither side is a multiple of 64: 300 leaves 44 columns and 520 leaves 8 rows, so the last
    // tiles in both directions are only partly covered.
    const int w = 300, h = 520;
    DataChannel::ptr_t a(new DataChannel(w, h, -2)), b(new DataChannel(w, h, -3));
    ZelvoTest::fillChannel(*a, [](int x, int y, void* s) {
        const std::uint16_t v = std::uint16_t(x * 977 + y * 131);
        std::memcpy(s, &v, 2);
    });
    ZelvoTest::fillChannel(*b, [](int x, int y, void* s) {
        // Values run from -0.1 to about 1.07, so both ends of the saturation are reached along
        // with the ordinary range.
        const float v = float((x * 7 + y * 3) % 300) / 256.0f - 0.1f;
        std::memcpy(s, &v, 4);
    });
    for (const Family* f : {&kMul, &kAdd, &kSub}) {
        SCOPED_TRACE(f->name);
        std::vector<unsigned char> reference;
        for (int threads : {1, 3, 8}) {
            DataChannel dst(w, h, -1);
            std::vector<std::thread> pool;
            // Rounds up so that the last 8 rows get a band of their own: (520 + 63) / 64 = 9.
            const int bands = (h + 63) / 64;
            for (int t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    // Bands are dealt out in turn: with 3 threads, thread 1 takes 1, 4 and 7. Each
                    // band is a whole row of tiles, so no two threads write to the same tile. The
                    // index t is captured by value because the loop changes it while threads
                    // start.
                    for (int band = t; band < bands; band += threads) {
                        const BaseDataProcessing::ptr_t op = f->create(-1, -2, -3);
                        ProcessingTarget target;
                        target.channel = &dst;
                        target.region = Zelvo::Detail::RectRegion(IRect(0, band * 64, w, band * 64 + 64));
                        applyProcessing(*op, target, ProcessingSource{a.get(), IPoint(0, 0)},
                                        ProcessingSource{b.get(), IPoint(0, 0)}, nullptr);
                    }
                });
            // All threads must finish before the channel's bytes are read, and before dst, which
            // they hold by reference, goes out of scope.
            for (std::thread& t : pool)
                t.join();
            // The first pass, with one thread, supplies the reference, so 1 has to stay at the
            // head of the thread counts.
            if (reference.empty())
                reference = ZelvoTest::channelBytes(dst);
            else
                EXPECT_EQ(ZelvoTest::channelBytes(dst), reference) << threads << " threads";
        }
    }
}

} // namespace
