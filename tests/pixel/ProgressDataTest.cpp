#include "pixel/ProgressData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

using namespace Zelvo::DataStorage;

TEST(ProgressData, StepsMoveTheValueWithinTheStage) {
    ProgressData p;
    p.step();
    EXPECT_EQ(p.value(), 0.0);  // total 0: nothing to count against

    p.setSteps(10);
    for (int i = 0; i < 5; ++i)
        p.step();
    EXPECT_DOUBLE_EQ(p.value(), 0.5);
    p.step(20);
    EXPECT_DOUBLE_EQ(p.value(), 1.0);  // limited to the stage

    // total 0 with a finished part: origin + scale * base.
    ProgressData q;
    q.setBase(0.25);
    q.step();
    EXPECT_DOUBLE_EQ(q.value(), 0.25);
}

TEST(ProgressData, SetStepsOnTheBaseRecordRestartsTheCount) {
    BaseProgressData base;
    base.step(3);
    base.setSteps(12);
    EXPECT_EQ(base.total(), 12);
    EXPECT_EQ(base.done(), 0);
    // The same call through the base of a staged record.
    ProgressData staged;
    staged.step(2);
    static_cast<BaseProgressData&>(staged).setSteps(4);
    EXPECT_EQ(staged.total(), 4);
    EXPECT_EQ(staged.done(), 0);
    staged.step();
    EXPECT_DOUBLE_EQ(staged.value(), 0.25);
}

TEST(ProgressData, NestedStageMapsOntoTheParentsRange) {
    ProgressData p;
    p.setSteps(4);
    p.step();
    ASSERT_DOUBLE_EQ(p.value(), 0.25);
    p.beginStep(0.5);  // folds 1/4 into base, the next half of the stage follows
    EXPECT_DOUBLE_EQ(p.base(), 0.25);
    EXPECT_EQ(p.done(), 0);
    {
        ProgressStage stage(&p);
        EXPECT_DOUBLE_EQ(p.scale(), 0.5);
        EXPECT_DOUBLE_EQ(p.origin(), 0.25);
        EXPECT_EQ(p.stageDepth(), 1u);
        p.setSteps(10);
        for (int i = 0; i < 10; ++i)
            p.step();
        EXPECT_DOUBLE_EQ(p.value(), 0.75);
    }
    EXPECT_EQ(p.stageDepth(), 0u);
    EXPECT_DOUBLE_EQ(p.base(), 0.75);  // folded base plus the child's range
    EXPECT_DOUBLE_EQ(p.range(), 0.5);
    EXPECT_EQ(p.total(), 4);
    EXPECT_EQ(p.done(), 0);
}

TEST(ProgressData, StageFromAFreshParentLeavesItsBaseAtZero) {
    ProgressData p;
    {
        ProgressStage stage(&p);
        p.setSteps(2);
        p.step(2);
        EXPECT_DOUBLE_EQ(p.value(), 1.0);
    }
    EXPECT_EQ(p.base(), 0.0);
    EXPECT_DOUBLE_EQ(p.value(), 1.0);  // not recomputed by the pop
}

TEST(ProgressData, StageClosesWhenAnExceptionPasses) {
    ProgressData p;
    try {
        ProgressStage stage(&p);
        throw std::runtime_error("x");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(p.stageDepth(), 0u);
    ProgressStage none(nullptr);  // does nothing
}

TEST(ProgressData, BeginStepAndPhaseFoldAndCutToWhatIsLeft) {
    ProgressData p;
    p.beginStep(1.0 / 63);
    p.setSteps(3);
    p.step(3);
    p.beginStep(50.0 / 63);
    EXPECT_DOUBLE_EQ(p.base(), 1.0 / 63);
    EXPECT_DOUBLE_EQ(p.range(), 50.0 / 63);
    p.step(3);  // steps over the total count as the whole range
    p.beginPhase(0.9);
    EXPECT_DOUBLE_EQ(p.base(), 51.0 / 63);
    EXPECT_DOUBLE_EQ(p.range(), 1.0 - 51.0 / 63);
    EXPECT_EQ(p.done(), 0);

    p.setSteps(5);
    p.step(2);
    p.setSteps(7);
    EXPECT_EQ(p.total(), 7);
    EXPECT_EQ(p.done(), 0);
}

TEST(ProgressData, FlatModeIgnoresStages) {
    ProgressData p;
    p.setFlat(true);
    p.setSteps(8);
    {
        ProgressStage stage(&p);
        EXPECT_EQ(p.stageDepth(), 0u);
        p.step(2);
        p.beginStep(0.5);
        EXPECT_EQ(p.range(), 1.0);
    }
    EXPECT_DOUBLE_EQ(p.value(), 0.25);
    p.step(10);
    EXPECT_DOUBLE_EQ(p.value(), 1.5);  // not limited in flat mode
}

TEST(ProgressData, ResetStartsAFreshJob) {
    ProgressData p(0, 1000);
    p.setSteps(4);
    p.step();
    p.beginStep(0.5);
    p.pushStage();
    p.cancel();
    p.setSecondFlag(1);
    ASSERT_TRUE(p.isCancelled());
    p.reset();
    EXPECT_FALSE(p.isCancelled());
    EXPECT_EQ(p.secondFlag(), 0);
    EXPECT_EQ(p.value(), 0.0);
    EXPECT_EQ(p.total(), 0);
    EXPECT_EQ(p.stageDepth(), 0u);
    EXPECT_EQ(p.range(), 1.0);
    EXPECT_EQ(p.scale(), 1.0);
    EXPECT_EQ(p.displayScale(), 1000);
}

TEST(ProgressData, DisplayValueRoundsHalfAwayFromZero) {
    ProgressData p;
    p.setSteps(8);
    p.step();  // 0.125
    EXPECT_EQ(p.displayValue(), 13);  // 12.5 -> 13
    p.setDisplay(-50, 100);
    EXPECT_EQ(p.displayValue(), -37);
    p.setDisplay(0, -100);
    EXPECT_EQ(p.displayValue(), -13);  // -12.5 -> -13
}

TEST(ProgressConcurrency, EightThreadsCountEveryStep) {
    ProgressData p;
    constexpr int kThreads = 8, kSteps = 20000;
    p.setSteps(kThreads * kSteps);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&p, t] {
            for (int i = 0; i < kSteps; ++i) {
                if (t % 2)
                    p.step();
                else
                    p.step(1);
                if (i % 1000 == 0)
                    (void)p.isCancelled();
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(p.done(), kThreads * kSteps);
    EXPECT_DOUBLE_EQ(p.value(), 1.0);

    BaseProgressData b;
    std::vector<std::thread> more;
    for (int t = 0; t < kThreads; ++t)
        more.emplace_back([&b] {
            for (int i = 0; i < kSteps; ++i)
                b.step();
        });
    for (auto& th : more)
        th.join();
    EXPECT_EQ(b.done(), kThreads * kSteps);
}
