/*
 * Runs the progress actions on a progress timer in a scene and reads the percentage back at chosen
 * times. It also checks cloning, reversing and the refusal of a node that is no progress timer.
 */
#include <gtest/gtest.h>

#include "engine/actions/ActionProgress.h"
#include "engine/scene/ProgressTimer.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

class ActionProgressTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        timer = ProgressTimer::create();
        scene->addChild(timer.get());
    }

    Scene* scene = nullptr;
    RefPtr<ProgressTimer> timer;
};

}  // namespace

TEST_F(ActionProgressTest, ProgressToStartsWhereTheTimerStands) {
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1, 100));
    // Halfway from 20 to 100 is 20 + 80 * 0.5 = 60.
    step(0.25f, 2);
    EXPECT_NEAR(timer->getPercentage(), 60, 1e-3);
    step(0.25f, 2);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionProgressTest, ProgressFromToFollowsItsTimeline) {
    // This value must leave no trace, because the action brings its own start of 10.
    timer->setPercentage(77);
    timer->runAction(ProgressFromTo::create(2, 10, 90));
    // Each half second is a quarter of the way from 10 to 90, so it adds 20.
    const float expected[] = {30, 50, 70, 90};
    for (float e : expected) {
        step(0.5f);
        EXPECT_NEAR(timer->getPercentage(), e, 1e-3);
    }
}

TEST_F(ActionProgressTest, ClonesAndReverses) {
    auto to = ProgressTo::create(2, 40);
    EXPECT_EQ(to->reverse(), nullptr);
    auto toClone = to->clone();
    EXPECT_FLOAT_EQ(static_cast<FiniteTimeAction*>(toClone.get())->getDuration(), 2);

    auto fromTo = ProgressFromTo::create(1, 10, 90);
    auto back = fromTo->reverse();
    ASSERT_NE(back, nullptr);
    // The reverse runs from 90 to 10 and so passes 50 halfway.
    timer->runAction(back);
    step(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3);
    step(0.5f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 10);

    // The clone starts from the 10 left by the reverse and lands on 40 in one full-length step.
    timer->runAction(toClone);
    step(2);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
}

TEST_F(ActionProgressTest, RunningOnAnotherKindOfNodeIsAProgrammingError) {
    auto node = Node::create();
    scene->addChild(node.get());
    EXPECT_THROW(node->runAction(ProgressTo::create(1, 50)), test::AssertionFailure);
    // A further frame must pass without trouble after the refused start.
    step();
}
