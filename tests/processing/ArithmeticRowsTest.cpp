// The multiply, add and subtract row kernels against an independent scalar
// model of their own arithmetic (ties to even), bit for bit: every u8 pair,
// sampled u16 and float operands (ranges around 0, the middle and full scale,
// ties, -0.0, out of range, NaN, infinities), aligned and unaligned.

#include "processing/ArithmeticRows.h"

#include "ArithmeticReference.h"
#include "support/PixelTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Zelvo::DataStorage;
using namespace ZelvoTest::Arithmetic;
using Zelvo::DataStorage::Kit::Group16;

namespace {

template <int D, int X, int Y>
void callKernel(Op op, const int* size, T_<D>* dst, const T_<X>* a, const T_<Y>* b) {
    switch (op) {
    case Op::Mul:
        Simd::mulRows<D, X, Y>(size, dst, a, b);
        break;
    case Op::Add:
        Simd::addRows<D, X, Y>(size, dst, a, b);
        break;
    case Op::Sub:
        Simd::subRows<D, X, Y>(size, dst, a, b);
        break;
    }
}

// All pairs of the sampled operands as runs of up to 4096 elements (one
// full tile passed as a run), at byte offset 0 and 4 from a 64-byte boundary.
template <int D, int X, int Y>
void sweep(Op op) {
    using TD = T_<D>;
    using TX = T_<X>;
    using TY = T_<Y>;
    const std::vector<TX> xs = samples<TX>();
    const std::vector<TY> ys = samples<TY>();
    std::vector<TX> as;
    std::vector<TY> bs;
    for (TX x : xs)
        for (TY y : ys) {
            as.push_back(x);
            bs.push_back(y);
        }
    while (as.size() % 16) {
        as.push_back(xs[0]);
        bs.push_back(ys[0]);
    }
    constexpr int kRun = 4096;
    for (std::size_t offset : {std::size_t(0), std::size_t(4)}) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        ZelvoTest::PitchBuffer da(kRun * sizeof(TD), 1, offset), aa(kRun * sizeof(TX), 1, offset),
            ba(kRun * sizeof(TY), 1, offset);
        int mismatches = 0;
        for (std::size_t start = 0; start < as.size() && mismatches < 5; start += kRun) {
            const int n = int(std::min<std::size_t>(kRun, as.size() - start));
            std::copy(as.begin() + start, as.begin() + start + n, aa.as<TX>());
            std::copy(bs.begin() + start, bs.begin() + start + n, ba.as<TY>());
            const int size[2] = {n, 1};
            callKernel<D, X, Y>(op, size, da.as<TD>(), aa.as<TX>(), ba.as<TY>());
            for (int i = 0; i < n && mismatches < 5; ++i) {
                const TD want = element<TD>(op, as[start + i], bs[start + i], Rule::Kernel);
                const TD got = da.as<TD>()[i];
                if (!same(got, want)) {
                    ++mismatches;
                    ADD_FAILURE() << "a " << double(as[start + i]) << " b " << double(bs[start + i]) << ": "
                                  << double(got) << ", expected " << double(want);
                }
            }
        }
    }
}

template <int D, int X, int Y>
void sweepAll() {
    SCOPED_TRACE("codes " + std::to_string(D) + "," + std::to_string(X) + "," + std::to_string(Y));
    for (Op op : {Op::Mul, Op::Add, Op::Sub}) {
        SCOPED_TRACE(op == Op::Mul ? "mul" : (op == Op::Add ? "add" : "sub"));
        sweep<D, X, Y>(op);
    }
}

TEST(ArithmeticRows, EightBitDestinationMembersFollowTheirArithmetic) {
    sweepAll<-1, -1, -1>();
    sweepAll<-1, -1, -2>();
    sweepAll<-1, -1, -3>();
    sweepAll<-1, -2, -1>();
    sweepAll<-1, -2, -2>();
    sweepAll<-1, -2, -3>();
    sweepAll<-1, -3, -1>();
    sweepAll<-1, -3, -2>();
    sweepAll<-1, -3, -3>();
}

TEST(ArithmeticRows, SixteenBitDestinationMembersFollowTheirArithmetic) {
    sweepAll<-2, -1, -1>();
    sweepAll<-2, -1, -2>();
    sweepAll<-2, -1, -3>();
    sweepAll<-2, -2, -1>();
    sweepAll<-2, -2, -2>();
    sweepAll<-2, -2, -3>();
    sweepAll<-2, -3, -1>();
    sweepAll<-2, -3, -2>();
    sweepAll<-2, -3, -3>();
}

TEST(ArithmeticRows, FloatDestinationMembersFollowTheirArithmetic) {
    sweepAll<-3, -1, -1>();
    sweepAll<-3, -1, -2>();
    sweepAll<-3, -1, -3>();
    sweepAll<-3, -2, -1>();
    sweepAll<-3, -2, -2>();
    sweepAll<-3, -2, -3>();
    sweepAll<-3, -3, -1>();
    sweepAll<-3, -3, -2>();
    sweepAll<-3, -3, -3>();
}

// Rows 64 elements apart: only width x height is written, every row read
// from its own place, whatever the alignment of the three buffers.
TEST(ArithmeticRows, RowsLieSixtyFourElementsApartAndNothingElseIsWritten) {
    using TD = u16;
    for (int dOff : {0, 2, 32})
        for (int aOff : {0, 8}) {
            SCOPED_TRACE(std::to_string(dOff) + "/" + std::to_string(aOff));
            ZelvoTest::PitchBuffer d(64 * 2, 5, std::size_t(dOff)), a(64 * 1, 5, std::size_t(aOff)),
                b(64 * 4, 5, std::size_t(aOff));
            for (int r = 0; r < 5; ++r)
                for (int i = 0; i < 64; ++i) {
                    a.as<u8>()[r * 64 + i] = u8(r * 40 + i);
                    b.as<float>()[r * 64 + i] = float(i) / 64.0f;
                }
            const std::vector<unsigned char> before = d.bytes();
            const int size[2] = {32, 3};
            Simd::mulRows<-2, -1, -3>(size, d.as<TD>(), a.as<u8>(), b.as<float>());
            for (int r = 0; r < 5; ++r)
                for (int i = 0; i < 64; ++i) {
                    const TD got = d.as<TD>()[r * 64 + i];
                    if (r < 3 && i < 32) {
                        EXPECT_EQ(got, (element<TD>(Op::Mul, a.as<u8>()[r * 64 + i], b.as<float>()[r * 64 + i],
                                                    Rule::Kernel)))
                            << r << "," << i;
                    } else {
                        TD old;
                        std::memcpy(&old, &before[std::size_t(r * 64 + i) * 2], 2);
                        EXPECT_EQ(got, old) << r << "," << i;
                    }
                }
            const int none[2] = {32, 0};
            const std::vector<unsigned char> kept = d.bytes();
            Simd::addRows<-2, -1, -3>(none, d.as<TD>(), a.as<u8>(), b.as<float>());
            EXPECT_EQ(d.bytes(), kept);
        }
}

// The destination may be the first input's buffer.
TEST(ArithmeticRows, InPlaceReplacesTheFirstInput) {
    ZelvoTest::PitchBuffer a(64 * 4, 2), b(64 * 4, 2);
    std::vector<float> original(128);
    for (int i = 0; i < 128; ++i) {
        original[std::size_t(i)] = a.as<float>()[i] = float(i) / 100.0f;
        b.as<float>()[i] = 0.5f;
    }
    const int size[2] = {48, 2};
    Simd::subRows<-3, -3, -3>(size, a.as<float>(), a.as<float>(), b.as<float>());
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 64; ++i) {
            const float o = original[std::size_t(r * 64 + i)];
            EXPECT_EQ(a.as<float>()[r * 64 + i], i < 48 ? o - 0.5f : o);
        }
}

// The frame with a term that carries a per-call value and reads one or
// three inputs, as the alpha-blend kernels use it.
struct ScaledSum {
    float scale;
    template <class IO>
    void group(float* dst, const u8* a) const {
        IO::store(dst, IO::template load<float>(a) * IO::splat(scale));
    }
    template <class IO>
    void group(u16* dst, const u8* a, const u16* b, const float* c) const {
        const Group16<u16> sum = Kit::addWrap(IO::template load<u16>(a), IO::template load<u16>(b));
        IO::store(dst, Kit::mulUnit(sum, IO::template load<u16>(c)));
    }
};

TEST(RowFrame, TermsCarryValuesAndReadAnyNumberOfInputs) {
    for (std::size_t offset : {std::size_t(0), std::size_t(4)}) {
        ZelvoTest::PitchBuffer a(64, 2, offset), b(128, 2, offset), c(256, 2, offset), f(256, 2, offset),
            d(128, 2, offset);
        for (int i = 0; i < 128; ++i) {
            a.as<u8>()[i] = u8(i * 2);
            b.as<u16>()[i] = u16(i * 300);
            c.as<float>()[i] = float(i) / 127.0f;
        }
        const int size[2] = {32, 2};
        Simd::walkRowsWith(ScaledSum{0.5f}, size, 16, f.as<float>(), a.as<u8>());
        Simd::walkRowsWith(ScaledSum{0.0f}, size, 16, d.as<u16>(), a.as<u8>(), b.as<u16>(), c.as<float>());
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 32; ++i) {
                const int k = r * 64 + i;
                EXPECT_EQ(f.as<float>()[k], float(a.as<u8>()[k]) * 0.003921569f * 0.5f) << k;
                const u16 sum = u16(a.as<u8>()[k] * 257 + b.as<u16>()[k]);
                const u16 cv = element<u16>(Op::Mul, c.as<float>()[k], 1.0f, Rule::Kernel);
                EXPECT_EQ(d.as<u16>()[k], u16((std::uint32_t(sum) * cv + 32767u) / 65535u)) << k;
            }
    }
}

} // namespace
