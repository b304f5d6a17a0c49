#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

class ActionCompositeTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        runScene()->addChild(node.get());
    }
    RefPtr<CallFunc> note(const std::string& what) {
        return CallFunc::create([this, what] { journal.push_back(what); });
    }

    RefPtr<Node> node;
    std::vector<std::string> journal;
};

TEST_F(ActionCompositeTest, CallsRunInTimelineOrderWhateverTheFrameLength) {
    auto make = [this] {
        return Sequence::create(
            {note("a"), DelayTime::create(0.5f), note("b"),
             Spawn::create({note("c"), Sequence::create({note("d"), DelayTime::create(0.25f), note("e")})}),
             note("f"), Repeat::create(Sequence::create({DelayTime::create(0.125f), note("r")}), 2),
             note("g")});
    };
    const std::vector<std::string> all{"a", "b", "c", "d", "e", "f", "r", "r", "g"};

    node->runAction(make());
    step(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    step(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "c", "d"}));
    step(0.25f, 4);
    EXPECT_EQ(journal, all);

    journal.clear();
    node->runAction(make());
    step(5);
    EXPECT_EQ(journal, all);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, SequenceOfInstantsFiresAllAtItsFirstStep) {
    auto seq = Sequence::create({note("1"), nullptr, Hide::create(), note("2")});
    EXPECT_EQ(seq->getDuration(), 0.f);
    EXPECT_EQ(seq->getActionCount(), 3u);
    node->runAction(seq);
    step(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatOfAnInstantRunsEveryCycleAtOnce) {
    node->runAction(Repeat::create(note("x"), 3));
    node->runAction(Repeat::create(note("never"), 0));
    step();
    EXPECT_EQ(journal, (std::vector<std::string>(3, "x")));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatForeverRunsEveryCycleOfALongFrameAndKeepsTheRemainder) {
    int ticks = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&ticks] { ++ticks; })})));
    node->runAction(RepeatForever::create(MoveBy::create(0.5f, {1, 0})));
    step(0.1f, 10);  // 1 s in uneven parts
    EXPECT_EQ(ticks, 4);
    step(1000.125f);
    EXPECT_EQ(ticks, 4004);
    EXPECT_NEAR(node->getPositionX(), 2002.25f, 1e-2f);
    step(0.125f);
    EXPECT_EQ(ticks, 4005);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionCompositeTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    node->runAction(RepeatForever::create(Sequence::create({note("x")})));
    step(kStep, 3);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ActionCompositeTest, RemoveSelfStopsTheRestOfItsSequence) {
    Node* parent = node->getParent();
    node->runAction(
        Sequence::create({DelayTime::create(0.25f), note("before"), RemoveSelf::create(), note("after")}));
    node->runAction(Sequence::create({DelayTime::create(1), note("other action")}));
    step(0.5f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
}

TEST_F(ActionCompositeTest, CallbackStoppingItsOwnSequenceEndsIt) {
    auto seq = Sequence::create({note("a"), CallFunc::create([this] { node->stopAllActions(); }), note("b")});
    node->runAction(Repeat::create(seq, 3));
    step();
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
}

TEST_F(ActionCompositeTest, CallFuncHandsOverItsNode) {
    Node* seen = nullptr;
    node->runAction(CallFunc::create([&seen](Node* n) { seen = n; }));
    step();
    EXPECT_EQ(seen, node.get());
}

TEST_F(ActionCompositeTest, SpeedScalesItsActionAndCanChangeWhileRunning) {
    auto speed = Speed::create(RepeatForever::create(MoveBy::create(1, {10, 0})), 2);
    node->runAction(speed);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    speed->setSpeed(0.5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    speed->setSpeed(-1);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    EXPECT_FALSE(speed->isDone());
}
