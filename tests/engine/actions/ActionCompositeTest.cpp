/*
 * Runs composite actions (sequences, spawns, repeats, speed changes) on one node and checks which
 * callbacks fire, in which order and in which frame. The fixture puts a fresh node into a running
 * scene, and the actions built by note() append to a shared journal. Tests start actions on the
 * node, advance time with step() and compare the journal or the node's state. The last test
 * instead drives its actions by hand, to feed them progress values outside the normal range.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

class ActionCompositeTest : public test::EngineTest {
protected:
    // The base set-up comes first, as runScene() belongs to it. The node joins the running scene
    // so that step() advances its actions.
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        runScene()->addChild(node.get());
    }
    // The callback holds a raw this but its own copy of the text, so it must not fire after the
    // fixture is gone.
    RefPtr<CallFunc> note(const std::string& what) {
        return CallFunc::create([this, what] { journal.push_back(what); });
    }

    RefPtr<Node> node;
    std::vector<std::string> journal;
};

TEST_F(ActionCompositeTest, CallsRunInTimelineOrderWhateverTheFrameLength) {
    // Builds a new tree for each run. The timeline is a at 0 s; b, c and d at 0.5; e and f at
    // 0.75; r at 0.875 and again at 1, where g follows.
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
    // Four more quarters reach 1.5 s, past the end at 1 s, so the rest of the journal must be
    // there.
    step(0.25f, 4);
    EXPECT_EQ(journal, all);

    journal.clear();
    node->runAction(make());
    // One 5 s step covers the whole 1 s timeline, so the calls must keep their order even though
    // they share a frame.
    step(5);
    EXPECT_EQ(journal, all);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, SequenceOfInstantsFiresAllAtItsFirstStep) {
    // The null entry is dropped, which is why four arguments give a count of three.
    auto seq = Sequence::create({note("1"), nullptr, Hide::create(), note("2")});
    EXPECT_EQ(seq->getDuration(), 0.f);
    EXPECT_EQ(seq->getActionCount(), 3u);
    node->runAction(seq);
    // A step of zero length is enough, since nothing in the sequence takes time.
    step(0);
    EXPECT_EQ(journal, (std::vector<std::string>{"1", "2"}));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionCompositeTest, RepeatOfAnInstantRunsEveryCycleAtOnce) {
    node->runAction(Repeat::create(note("x"), 3));
    // Zero cycles means the inner action does not run even once, yet the repeat still ends and
    // leaves the node.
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
    // The clock now stands at 1001.125 s: 4004 whole cycles of 0.25 s with 0.125 s left over. The
    // move covers 1 unit per 0.5 s, so x is 2002.25.
    step(1000.125f);
    EXPECT_EQ(ticks, 4004);
    EXPECT_NEAR(node->getPositionX(), 2002.25f, 1e-2f);
    // This completes cycle 4005 only if the 0.125 s left over from the long frame was kept.
    step(0.125f);
    EXPECT_EQ(ticks, 4005);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
}

TEST_F(ActionCompositeTest, RepeatForeverOfAZeroLengthActionRunsOncePerFrame) {
    // A cycle without length would fit into a frame endlessly often, so the count is held to one
    // cycle per frame: three steps, three notes.
    node->runAction(RepeatForever::create(Sequence::create({note("x")})));
    step(kStep, 3);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(ActionCompositeTest, RemoveSelfStopsTheRestOfItsSequence) {
    // The parent is fetched before the run because RemoveSelf detaches the node. The node itself
    // lives on through the fixture's reference.
    Node* parent = node->getParent();
    node->runAction(
        Sequence::create({DelayTime::create(0.25f), note("before"), RemoveSelf::create(), note("after")}));
    node->runAction(Sequence::create({DelayTime::create(1), note("other action")}));
    step(0.5f);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // The clock passes 1 s here, when the other action would have fired had the removal not ended
    // it too.
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
}

TEST_F(ActionCompositeTest, CallbackStoppingItsOwnSequenceEndsIt) {
    // The stop comes from inside the running sequence. It must cancel b in the same frame as well
    // as the two cycles still to come.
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
    // The inner move makes 10 units per second: 0.25 s at speed 2 gives 5, then 0.5 s at speed 0.5
    // adds 2.5.
    auto speed = Speed::create(RepeatForever::create(MoveBy::create(1, {10, 0})), 2);
    node->runAction(speed);
    step(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 5);
    speed->setSpeed(0.5f);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    // A negative speed does not run the action backwards: the node stands still and the action
    // stays unfinished.
    speed->setSpeed(-1);
    step(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 7.5f);
    EXPECT_FALSE(speed->isDone());
}

// Lengths that overflow the float range when summed or multiplied last the longest a float holds,
// and running them keeps the node's numbers finite (no cycle count made from an endless time).
TEST_F(ActionCompositeTest, LengthsBeyondTheFloatRangeLastTheLongestAFloatHolds) {
    // Twice this is 6e38, above the largest float of about 3.4e38, so a plain sum would become
    // infinite.
    const float huge = 3e38f;
    struct Case {
        const char* name;
        RefPtr<ActionInterval> action;
    };
    const Case cases[] = {
        {"Repeat", Repeat::create(MoveBy::create(huge, {1, 1}), 2)},
        {"Sequence",
         Sequence::create({DelayTime::create(huge), DelayTime::create(huge), MoveBy::create(1, {1, 1})})},
        {"RepeatOfSequence",
         Repeat::create(Sequence::create({MoveBy::create(huge, {1, 1}), DelayTime::create(huge)}), 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.action->getDuration(), std::numeric_limits<float>::max());
        node->setPosition(0, 0);
        node->runAction(c.action);
        step(kStep, 3);
        // Even 1e30 s is a tiny part of the clamped length, so the action must still be running
        // afterwards.
        step(1e30f);
        EXPECT_TRUE(std::isfinite(node->getPositionX()) && std::isfinite(node->getPositionY()));
        EXPECT_FALSE(c.action->isDone());
        node->stopAllActions();
    }
}

// Progress that is endless or not a number (an easing gone wrong) never reaches a conversion to an
// integer unguarded: opacity and colour come out at the nearer end, a repeat stays on a cycle.
TEST_F(ActionCompositeTest, ProgressOutOfRangeKeepsIntegersInRange) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    struct Case {
        float t;
        std::uint8_t opacity;
        std::uint8_t red;
    };
    // Opacity fades from 0 to 255 and red from 100 to 0, so large positive progress ends at 255
    // and 0, and large negative progress at 0 and 255. Not-a-number gives 0 for both.
    const Case cases[] = {{inf, 255, 0}, {-inf, 0, 255}, {1e30f, 255, 0}, {-1e30f, 0, 255}, {nan, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t " << c.t);
        node->setOpacity(0);
        node->setColor({100, 100, 100});
        auto fade = FadeTo::create(1, 255);
        auto tint = TintTo::create(1, {0, 100, 100});
        auto repeat = Repeat::create(MoveBy::create(1, {1, 0}), 5);
        for (ActionInterval* a :
             {static_cast<ActionInterval*>(fade.get()), static_cast<ActionInterval*>(tint.get()),
              static_cast<ActionInterval*>(repeat.get())}) {
            // Starting and updating by hand bypasses the frame clock, which would not pass on such
            // a progress value.
            a->startWithTarget(node.get());
            a->update(c.t);
        }
        EXPECT_EQ(node->getOpacity(), c.opacity);
        EXPECT_EQ(node->getColor().r, c.red);
        repeat->stop();
    }
}
