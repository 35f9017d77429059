#include "base/Rect.h"
#include "base/RefCounted.h"
#include "base/Tagged.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Zelvo;

namespace {
struct Probe : SharedObject, Tagged {
    explicit Probe(int* deaths) : deaths(deaths) {}
    ~Probe() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(CountedPtr, LastHolderDestroysAcrossThreads) {
    int deaths = 0;
    {
        CountedPtr<Probe> p(new Probe(&deaths));
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([p] {
                for (int i = 0; i < 10000; ++i) { CountedPtr<Probe> q = p; q.reset(); }
            });
        for (auto& t : threads) t.join();
        EXPECT_EQ(p->refCount(), 1u);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(Tagged, CopiesGetNewTagsAssignmentKeepsThem) {
    int deaths = 0;
    Probe a(&deaths), b(&deaths);
    EXPECT_NE(a.tag(), 0u);
    EXPECT_GT(b.tag(), a.tag());
    Probe c(a);
    EXPECT_GT(c.tag(), b.tag());
    const auto before = b.tag();
    b = a;
    EXPECT_EQ(b.tag(), before);
}

TEST(Rect, EmptinessAndSetOperations) {
    const IRect a(0, 0, 10, 10), b(5, 5, 20, 20);
    EXPECT_TRUE(IRect().isEmpty());
    EXPECT_TRUE(IRect(5, 0, 5, 10).isEmpty());
    EXPECT_EQ(a.intersected(b), IRect(5, 5, 10, 10));
    EXPECT_EQ(a.united(b), IRect(0, 0, 20, 20));
    EXPECT_EQ(IRect().united(b), b);
    EXPECT_FALSE(a.intersects(IRect(10, 0, 20, 10)));  // right edge is exclusive
}
