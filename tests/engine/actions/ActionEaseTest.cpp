/*
 * Checks the easing functions as plain curves and then the action wrappers built on them. The
 * curve test walks a table of functions with one probe each. The wrapper test takes a factory and
 * an expected reverse type per row, checks length, clone and reverse, and then runs each action
 * followed by its reverse on a node of its own. A last test covers inner actions that cannot be
 * reversed or are missing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// One curve with a probe: f(t) should come close to expected. The rate of the power curves is
// bound inside f, so that each row has the same signature.
struct Curve {
    std::string name;
    std::function<float(float)> f;
    float t, expected;
};

// The table is built on the first call and handed out by reference afterwards. Worked rows: in at
// rate 2 gives 0.5 squared, 0.25; out at rate 2 gives the square root of 0.25, 0.5; inOut at rate
// 3 gives half of 0.5 cubed, 0.0625.
const std::vector<Curve>& curves() {
    static const std::vector<Curve> rows = {
        {"in", [](float t) { return ease::in(t, 2); }, 0.5f, 0.25f},
        {"out", [](float t) { return ease::out(t, 2); }, 0.25f, 0.5f},
        {"inOut", [](float t) { return ease::inOut(t, 3); }, 0.25f, 0.0625f},
        {"backIn", ease::backIn, 0.5f, -0.0876975f},
        {"backOut", ease::backOut, 0.5f, 1.0876975f},
        {"backInOut", ease::backInOut, 0.25f, -0.0996818f},
        {"bounceIn", ease::bounceIn, 0.5f, 0.234375f},
        {"bounceOut", ease::bounceOut, 0.5f, 0.765625f},
        {"bounceInOut", ease::bounceInOut, 0.25f, 0.1171875f},
        {"sineIn", ease::sineIn, 0.5f, 0.2928932f},
        {"sineOut", ease::sineOut, 0.5f, 0.7071068f},
        {"sineInOut", ease::sineInOut, 0.25f, 0.1464466f},
    };
    return rows;
}

}  // namespace

class ActionEaseTest : public test::EngineTest {};

TEST_F(ActionEaseTest, CurvesHitTheirEndPointsExactlyAndTheUsualMidValue) {
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // The end points are compared without tolerance, because an action that ends on a value
        // slightly off 1 would miss its destination. Only the middle may carry rounding.
        EXPECT_EQ(c.f(0), 0.f);
        EXPECT_EQ(c.f(1), 1.f);
        EXPECT_NEAR(c.f(c.t), c.expected, 1e-5f);
    }
    // The in-out curves are symmetric about the middle.
    EXPECT_NEAR(ease::inOut(0.75f, 3), 1 - ease::inOut(0.25f, 3), 1e-6f);
    EXPECT_NEAR(ease::bounceInOut(0.5f), 0.5f, 1e-6f);
}

// Each wrapper lands its inner action exactly, clones to the same kind, and reverses to the
// opposite ease over the reversed inner action.
TEST_F(ActionEaseTest, WrappersLandExactlyCloneAndReverseToTheOppositeEase) {
    using Make = std::function<RefPtr<ActionInterval>(ActionInterval*)>;
    struct Row {
        Make make;
        // A type_info object cannot be copied but lasts for the whole program, so a reference to
        // it can be stored.
        const std::type_info& reverse;
    };
    const std::vector<Row> rows = {
        {[](ActionInterval* a) { return EaseIn::create(a, 3); }, typeid(EaseOut)},
        {[](ActionInterval* a) { return EaseOut::create(a, 3); }, typeid(EaseIn)},
        {[](ActionInterval* a) { return EaseInOut::create(a, 3); }, typeid(EaseInOut)},
        {[](ActionInterval* a) { return EaseBackIn::create(a); }, typeid(EaseBackOut)},
        {[](ActionInterval* a) { return EaseBackOut::create(a); }, typeid(EaseBackIn)},
        {[](ActionInterval* a) { return EaseBackInOut::create(a); }, typeid(EaseBackInOut)},
        {[](ActionInterval* a) { return EaseBounceIn::create(a); }, typeid(EaseBounceOut)},
        {[](ActionInterval* a) { return EaseBounceOut::create(a); }, typeid(EaseBounceIn)},
        {[](ActionInterval* a) { return EaseBounceInOut::create(a); }, typeid(EaseBounceInOut)},
        {[](ActionInterval* a) { return EaseSineIn::create(a); }, typeid(EaseSineOut)},
        {[](ActionInterval* a) { return EaseSineOut::create(a); }, typeid(EaseSineIn)},
        {[](ActionInterval* a) { return EaseSineInOut::create(a); }, typeid(EaseSineInOut)},
    };
    Scene* scene = runScene();
    for (const Row& row : rows) {
        auto eased = row.make(MoveBy::create(0.5f, {30, 10}));
        const Action& easedAction = *eased;  // typeid of a plain reference has no side effect
        SCOPED_TRACE(typeid(easedAction).name());
        EXPECT_EQ(eased->getDuration(), 0.5f);
        auto copy = eased->clone();
        const Action& copyAction = *copy;
        EXPECT_EQ(typeid(copyAction), typeid(easedAction));

        // The reverse is taken before the action has run, so it must come from the settings alone
        // and not from a started state.
        auto reversed = reverseAs<ActionEase>(*eased);
        ASSERT_TRUE(reversed);
        const Action& reversedAction = *reversed;
        EXPECT_EQ(typeid(reversedAction), row.reverse);
        // The ease has to wrap a reversed move, not a copy of the forward one; the run below shows
        // that by returning to the start.
        auto inner = dynamic_cast<MoveBy*>(reversed->getInnerAction());
        ASSERT_TRUE(inner);

        auto node = Node::create();
        scene->addChild(node.get());
        node->runAction(Sequence::create({eased, reversed}));
        // Four steps of 0.125 s are exactly the 0.5 s of the forward half, so the node must stand
        // on the destination without tolerance.
        step(0.125f, 4);
        EXPECT_EQ(node->getPosition(), (Vec2{30, 10}));
        // The second half adds the way back to the position, which may leave a small rounding
        // error.
        step(0.125f, 4);
        EXPECT_NEAR(node->getPositionX(), 0, 1e-4f);
        EXPECT_NEAR(node->getPositionY(), 0, 1e-4f);
        node->removeFromParent();
    }
}

TEST_F(ActionEaseTest, EaseOverAnActionWithoutReverseHasNoReverse) {
    // An absolute move does not know where it came from, so the ease around it has nothing to
    // reverse and returns null.
    EXPECT_FALSE(EaseSineIn::create(MoveTo::create(1, {1, 1}))->reverse());
    EXPECT_THROW(EaseSineIn::create(nullptr), test::AssertionFailure);
}
