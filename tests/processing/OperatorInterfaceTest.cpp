// The operator base: its slots' base behaviour, the factory helper the
// families build on, and the counted pointer dropped on several threads.

#include "processing/BaseDataProcessing.h"

#include "support/MessageCapture.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using namespace Zelvo::DataStorage;
using ZelvoTest::MessageCapture;

namespace {

std::atomic<int> g_destroyed{0};

// A test family: channelType answers its codes, the factory passes an
// initial opacity and a tag.
template <int D, int X, int Y>
class DataProcessing_probe : public BaseDataProcessing {
public:
    DataProcessing_probe(float opacity, int tag) : BaseDataProcessing(opacity), m_tag(tag) {}
    ~DataProcessing_probe() override { g_destroyed.fetch_add(1); }
    int channelType(unsigned i) const override {
        static constexpr int kCodes[] = {D, X, Y};
        return i < 3 ? kCodes[i] : 0;
    }
    int tag() const { return m_tag; }

private:
    int m_tag;
};

BaseDataProcessing::ptr_t createDataProcessing_probe(int d, int x, int y) {
    return createDataProcessing<DataProcessing_probe>(std::array<int, 3>{d, x, y}, 0.5f, 7);
}

// Five codes, of which the message names d, x1 and x2 (positions 0, 1, 3).
template <int D, int A, int X, int B, int M>
class DataProcessing_probe5 : public BaseDataProcessing {
public:
    int channelType(unsigned i) const override {
        static constexpr int kCodes[] = {D, A, X, B, M};
        return i < 5 ? kCodes[i] : 0;
    }
};

// Two codes, as the dissolve family has.
template <int D, int S>
class DataProcessing_probe2 : public BaseDataProcessing {
public:
    int channelType(unsigned i) const override { return i == 0 ? D : (i == 1 ? S : 0); }
};

class Minimal : public BaseDataProcessing {
public:
    int channelType(unsigned) const override { return 0; }
};

TEST(BaseDataProcessing, BaseSlotsFillWhenEveryInputIsUniformAndProcessNothing) {
    Minimal op;
    EXPECT_EQ(op.opacity(), 0.0f);
    op.setOpacity(1.5f);
    EXPECT_EQ(op.opacity(), 1.5f); // stored as given
    EXPECT_FALSE(op.wantsPrepareAlways());

    const int v = 0;
    const void* u = &v;
    EXPECT_EQ(op.prepare1(u), -1);
    EXPECT_EQ(op.prepare1(nullptr), 0);
    EXPECT_EQ(op.prepare2(u, u), -1);
    EXPECT_EQ(op.prepare2(u, nullptr), 0);
    EXPECT_EQ(op.prepare2(nullptr, u), 0);
    EXPECT_EQ(op.prepare3(u, u, u), -1);
    EXPECT_EQ(op.prepare3(u, nullptr, u), 0);
    EXPECT_EQ(op.prepare4(u, u, u, u), -1);
    EXPECT_EQ(op.prepare4(u, u, u, nullptr), 0);
    EXPECT_EQ(op.prepare5(u, u, u, u, u), -1);
    EXPECT_EQ(op.prepare5(nullptr, u, u, u, u), 0);

    unsigned char dst[4] = {1, 2, 3, 4};
    const int size[2] = {4, 1};
    op.process1(dst, dst, size, 0);
    op.process2(dst, dst, dst, size, 0);
    op.process3(dst, dst, dst, dst, size, 0);
    op.process4(dst, dst, dst, dst, dst, size, 0);
    op.process5(dst, dst, dst, dst, dst, dst, size, 0);
    EXPECT_EQ(dst[0] + dst[1] + dst[2] + dst[3], 10);
}

TEST(DataProcessingFactory, EveryCombinationGivesItsInstanceWithCountOne) {
    for (int d : {-1, -2, -3})
        for (int x : {-1, -2, -3})
            for (int y : {-1, -2, -3}) {
                const BaseDataProcessing::ptr_t op = createDataProcessing_probe(d, x, y);
                ASSERT_TRUE(op);
                EXPECT_EQ(op->refCount(), 1u);
                EXPECT_EQ(op->channelType(0), d);
                EXPECT_EQ(op->channelType(1), x);
                EXPECT_EQ(op->channelType(2), y);
                EXPECT_EQ(op->channelType(3), 0);
                EXPECT_EQ(op->opacity(), 0.5f);
            }
    const BaseDataProcessing::ptr_t op = createDataProcessing_probe(-3, -2, -1);
    auto* probe = dynamic_cast<DataProcessing_probe<-3, -2, -1>*>(op.get());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->tag(), 7);
}

TEST(DataProcessingFactory, UnsupportedCodesLogOnlyWithCriticalOutputAndGiveNull) {
    MessageCapture log("lib.ds", QtCriticalMsg);
    EXPECT_FALSE(createDataProcessing_probe(-1, -1, -4));
    EXPECT_FALSE(createDataProcessing_probe(0, -1, -1));
    // Five codes: the message names positions 0, 1 and 3, also when another is wrong.
    EXPECT_FALSE(createDataProcessing<DataProcessing_probe5>(Zelvo::DataStorage::Kit::PrintedCodes<3>{0, 1, 3},
                                                             std::array<int, 5>{-1, -2, -2, -3, -4}));
    EXPECT_TRUE(createDataProcessing<DataProcessing_probe5>(std::array<int, 5>{-1, -2, -2, -3, -3}));
    EXPECT_FALSE(createDataProcessing<DataProcessing_probe2>(std::array<int, 2>{-2, -4}));
    EXPECT_EQ(createDataProcessing<DataProcessing_probe2>(std::array<int, 2>{-2, -3})->channelType(1), -3);
    EXPECT_EQ(
        log.messages(),
        (QStringList{"( -1, -1, -4 ) unsupported parameters type\n", "( 0, -1, -1 ) unsupported parameters type\n",
                     "( -1, -2, -3 ) unsupported parameters type\n", "( -2, -4 ) unsupported parameters type\n"}));

    QLoggingCategory::setFilterRules("lib.ds.critical=false");
    EXPECT_FALSE(createDataProcessing_probe(-1, -1, -4));
    QLoggingCategory::setFilterRules(QString());
    EXPECT_EQ(log.count(), 4);
}

TEST(DataProcessingFactoryConcurrency, CopiesDroppedOnEightThreadsDestroyOnce) {
    g_destroyed = 0;
    {
        BaseDataProcessing::ptr_t op = createDataProcessing_probe(-1, -2, -3);
        ASSERT_EQ(op->refCount(), 1u);
        std::vector<std::thread> threads;
        std::atomic<bool> go{false};
        for (int t = 0; t < 8; ++t) {
            BaseDataProcessing::ptr_t copy = op;
            threads.emplace_back([copy = std::move(copy), &go]() mutable {
                while (!go.load())
                    std::this_thread::yield();
                for (int i = 0; i < 1000; ++i) {
                    BaseDataProcessing::ptr_t again = copy;
                    again.reset();
                }
                copy.reset();
            });
        }
        op.reset(); // the threads hold the last copies
        go = true;
        for (std::thread& t : threads)
            t.join();
    }
    EXPECT_EQ(g_destroyed.load(), 1);
}

} // namespace
