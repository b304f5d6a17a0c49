/*
 * Checks how single actions behave on a node: landing on the right frame, adding up with other
 * changes, cloning, reversing, stopping, and lookup by tag. The fixture supplies a running scene
 * and one node, and add() gives more nodes where rows or copies must not disturb each other.
 * Wobble stands for an action written outside the engine and goes through the same clone and
 * reverse checks as the built-in ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// What game code writes for an action of its own: subclass ActionInterval.
class Wobble : public ActionInterval {
public:
    // The degrees are the peak of the swing, reached halfway through the duration.
    Wobble(float duration, float degrees) : _degrees(degrees) { initWithDuration(duration); }
    // The base angle is read at each start and not in the constructor, so a repeated or cloned
    // action swings about the angle the node has at that moment.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        _base = target->getRotation();
    }
    // The sine runs over half a turn: 0 at t 0, 1 at t 0.5 and back to 0 at t 1. With 20 degrees
    // on a base of 0 the node peaks at 20 and ends where it began.
    void update(float t) override { _target->setRotation(_base + _degrees * std::sin(t * 3.14159265f)); }
    // Only the settings are passed on. The base angle belongs to a run and is read again when the
    // copy starts.
    RefPtr<Action> clone() const override { return makeRef<Wobble>(_duration, _degrees); }
    RefPtr<Action> reverse() const override { return makeRef<Wobble>(_duration, -_degrees); }

private:
    float _degrees, _base = 0;
};

}  // namespace

class ActionTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        node = add();
    }
    // The scene and the caller both hold the new node, so it stays valid for the caller even after
    // leaving the scene.
    RefPtr<Node> add() {
        auto n = Node::create();
        scene->addChild(n.get());
        return n;
    }

    Scene* scene = nullptr;
    RefPtr<Node> node;
};

TEST_F(ActionTest, OneSecondAtSixtyFramesEndsOnTheSixtiethFrame) {
    bool called = false;
    node->runAction(MoveBy::create(1, {60, 0}));
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), DelayTime::create(0.5f), CallFunc::create([&] { called = true; })}));
    // Rounded frame lengths need not add up to exactly one second. The action must end neither a
    // frame early nor a frame late, also when the second is split over two delays.
    step(kStep, 59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_FALSE(called);
    step(kStep);
    EXPECT_EQ(node->getPositionX(), 60.f);
    EXPECT_TRUE(called);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RelativeMovesStackAndKeepOutsideChanges) {
    node->runAction(MoveBy::create(1, {10, 0}));
    node->runAction(MoveBy::create(1, {0, 20}));
    node->runAction(JumpBy::create(1, {4, 0}, 8, 1));
    node->runAction(BezierBy::create(1, {{0, 0}, {0, 0}, {0, -4}}));
    // Halfway x is 5 + 2 = 7. For y the move gives 10, the jump is at its peak of 8, and the curve
    // gives -4 * 0.5 cubed = -0.5.
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 7, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 10 + 8 - 0.5f, 1e-4f);
    // The relative actions must add to this shift and not overwrite it. At the end x is 10 + 4 +
    // 100 and y is 20 - 4 + 100, as the jump is back at 0.
    node->setPosition(node->getPosition() + Vec2{100, 100});  // game code, mid-move
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 114, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 116, 1e-4f);

    // An absolute move lands on its destination whatever happened on the way.
    node->runAction(MoveTo::create(1, {0, 0}));
    step(0.5f);
    node->setPosition(500, 500);
    step(0.5f);
    EXPECT_EQ(node->getPosition(), (Vec2{0, 0}));
}

TEST_F(ActionTest, CloneIsAnUnstartedCopyThatRunsOnItsOwn) {
    auto original = Sequence::create({MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 90)});
    original->setTag(4);
    node->runAction(original);
    step(0.5f);

    // The original is half done here, but the copy must begin with its own move from the start.
    // The tag is carried over.
    auto copy = original->clone();
    EXPECT_EQ(copy->getTag(), 4);
    auto other = add();
    other->runAction(copy);
    // The original is halfway through its turn while the copy is halfway through its move, so the
    // two share no progress.
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), 45, 1e-4f);
    EXPECT_NEAR(other->getPositionX(), 5, 1e-4f);
    EXPECT_EQ(other->getRotation(), 0);
    step(0.25f);
    EXPECT_EQ(node->getPosition(), (Vec2{10, 0}));
    EXPECT_EQ(node->getRotation(), 90);
    // The finished original is gone from its node and can no longer be found by tag, while the
    // copy still has its turn to make.
    EXPECT_FALSE(node->getActionByTag(4));
    EXPECT_EQ(other->getActionByTag(4), copy.get());
}

// Running an action and then its reverse brings the node back where it was.
TEST_F(ActionTest, ReverseUndoesTheAction) {
    std::vector<std::pair<std::string, RefPtr<FiniteTimeAction>>> rows = {
        {"MoveBy", MoveBy::create(1, {10, -5})},
        {"JumpBy", JumpBy::create(1, {10, 0}, 5, 3)},
        {"BezierBy", BezierBy::create(1, {{0, 10}, {10, 10}, {10, 0}})},
        {"ScaleBy", ScaleBy::create(1, 2, 4)},
        {"RotateBy", RotateBy::create(1, 30)},
        {"SkewBy", SkewBy::create(1, 10, -10)},
        {"TintBy", TintBy::create(1, -40, -80, -120)},
        {"FadeOut", FadeOut::create(1)},
        {"Hide", Hide::create()},
        {"Blink", Blink::create(1, 3)},
        {"Sequence", Sequence::create({MoveBy::create(0.5f, {3, 0}), RotateBy::create(0.5f, 90),
                                       CallFunc::create([] {})})},
        {"Spawn", Spawn::create({MoveBy::create(1, {10, 0}), ScaleBy::create(0.5f, 3)})},
        {"Repeat", Repeat::create(MoveBy::create(0.25f, {1, 1}), 3)},
        {"EaseBackOut", EaseBackOut::create(MoveBy::create(1, {10, 0}))},
        {"Wobble", makeRef<Wobble>(1, 15)},
        {"DelayTime", DelayTime::create(1)},
    };
    for (auto& [name, action] : rows) {
        SCOPED_TRACE(name);
        auto n = add();
        // Starting at 200 leaves room for the tint: the largest change, -120, ends at 80, so
        // nothing is clamped and the way back can restore the colour.
        n->setColor({200, 200, 200});
        auto back = reverseAs<FiniteTimeAction>(*action);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getDuration(), action->getDuration());
        n->runAction(Sequence::create({action, back}));
        // Sixteen steps make 2 s, enough for the longest rows, which take 1 s each way.
        step(0.125f, 16);
        EXPECT_NEAR(n->getPositionX(), 0, 1e-4f);
        EXPECT_NEAR(n->getPositionY(), 0, 1e-4f);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-5f);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-5f);
        EXPECT_NEAR(n->getRotation(), 0, 1e-4f);
        EXPECT_NEAR(n->getSkewX(), 0, 1e-4f);
        EXPECT_EQ(n->getColor(), (Color3B{200, 200, 200}));
        EXPECT_EQ(n->getOpacity(), 255);
        EXPECT_TRUE(n->isVisible());
    }
}

TEST_F(ActionTest, ReverseOfASpawnMirrorsItsTimeline) {
    auto spawn = Spawn::create({MoveBy::create(1, {10, 0}), MoveBy::create(0.5f, {0, 10})});
    // The short move ran in the first half, so its reverse waits 0.5 s and runs in the second. At
    // 0.75 s it is half done, which puts y at -5.
    node->runAction(spawn->reverse());
    step(0.25f);
    EXPECT_NEAR(node->getPositionX(), -2.5f, 1e-4f);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-4f);
    step(0.5f);
    EXPECT_NEAR(node->getPositionY(), -5, 1e-4f);
}

TEST_F(ActionTest, AbsoluteAndOneWayActionsHaveNoReverse) {
    // Some rows lack a reverse for a less plain reason: a scale by 0 cannot be undone by any
    // factor, and a sequence or repeat has none if a part has none.
    std::vector<RefPtr<Action>> rows = {
        MoveTo::create(1, {}),
        JumpTo::create(1, {}, 1, 1),
        BezierTo::create(1, {}),
        ScaleTo::create(1, 2),
        RotateTo::create(1, 2),
        SkewTo::create(1, 1, 1),
        FadeTo::create(1, 9),
        TintTo::create(1, {}),
        Place::create({}),
        RemoveSelf::create(),
        ScaleBy::create(1, 0),
        Sequence::create({MoveBy::create(1, {}), MoveTo::create(1, {})}),
        RepeatForever::create(MoveTo::create(1, {})),
    };
    for (auto& a : rows) {
        const Action& action = *a;
        EXPECT_FALSE(a->reverse()) << typeid(action).name();
    }
}

TEST_F(ActionTest, StoppedMidWayTheNodeKeepsItsStateAndBlinkRestoresVisibility) {
    auto move = MoveBy::create(1, {10, 0});
    node->runAction(move);
    node->runAction(Sequence::create({DelayTime::create(0.25f), Blink::create(1, 4)}));
    // The blink began at 0.25 s and is now a quarter through, at the start of its second of four
    // blinks, which is a hidden phase.
    step(0.5f);
    ASSERT_FALSE(node->isVisible());
    node->stopAction(move);
    // Stopping in a hidden phase must give the node back the visibility it had before the blink.
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheSceneStartWhenItEnters) {
    auto outside = Node::create();
    outside->runAction(MoveBy::create(1, {10, 0}));
    // The node is not in the scene, so this second does not count towards its move. Only the 0.25
    // s after entering does, giving x 2.5.
    step(0.5f, 2);
    EXPECT_EQ(outside->getPositionX(), 0);
    scene->addChild(outside.get());
    step(0.25f);
    EXPECT_NEAR(outside->getPositionX(), 2.5f, 1e-4f);
}

TEST_F(ActionTest, ActionsAreFoundAndStoppedByTag) {
    auto a = MoveBy::create(1, {10, 0});
    a->setTag(7);
    auto b = RotateBy::create(1, 10);
    b->setTag(8);
    node->runAction(a);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(7), a.get());
    step(0.5f);
    node->stopActionByTag(7);
    EXPECT_FALSE(node->getActionByTag(7));
    EXPECT_EQ(node->getActionByTag(8), b.get());
    step(0.5f);
    EXPECT_NEAR(node->getPositionX(), 5, 1e-4f);
    EXPECT_NEAR(node->getRotation(), 10, 1e-4f);
}

TEST_F(ActionTest, CustomIntervalActionComposesClonesAndReverses) {
    auto wobble = makeRef<Wobble>(0.5f, 20);
    // The swings take 0.5 s each and peak at 0.25, 0.75, 1.25 and 1.75 s. The third is the reverse
    // and so peaks at -20; at 2 s the node is back at 0.
    node->runAction(Sequence::create({Repeat::create(wobble, 2), wobble->reverse(), wobble->clone()}));
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), 20, 1e-3f);
    step(0.5f);
    EXPECT_NEAR(node->getRotation(), 20, 1e-3f);
    step(0.5f);
    EXPECT_NEAR(node->getRotation(), -20, 1e-3f);
    step(0.5f);
    EXPECT_NEAR(node->getRotation(), 20, 1e-3f);
    step(0.25f);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3f);
}

TEST_F(ActionTest, ActionFloatEndsExactlyOnItsLastValue) {
    std::vector<float> values;
    auto tween = ActionFloat::create(0.1f, 0.3f, 0.7f, [&values](float v) { values.push_back(v); });
    node->runAction(Sequence::create({tween, tween->reverse()}));
    // Twelve frames are six for each direction. The first value is one sixth of the way from 0.3
    // to 0.7.
    step(kStep, 12);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.front(), 0.3f + 0.4f / 6, 1e-5f);
    // The end values are compared exactly: the way out must report 0.7 itself and the way back 0.3
    // itself, not a rounded neighbour.
    EXPECT_EQ(values.back(), 0.3f);
    EXPECT_NE(std::find(values.begin(), values.end(), 0.7f), values.end());
}
