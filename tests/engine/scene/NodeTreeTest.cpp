/*
 * Checks the node tree: the order of children, lookup by name and tag, the guards against cycles,
 * moving between parents, and what children take over from their parent. Most tests work on loose
 * nodes and read the tree directly. Those about drawing, running and scenes put the nodes under a
 * running scene and advance it with step(). Parents hold counted references to their children
 * while children only point back, and several tests rest on that.
 */
#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "support/EngineTest.h"
#include "support/TestActions.h"

using namespace eng;

namespace {

// Notes its name in a shared list when drawn.
class DrawNote : public Node {
public:
    // Not owned, and draw() uses it without a check, so it has to be set before the node is first
    // drawn.
    std::vector<std::string>* drawn = nullptr;
    void draw(Renderer&, const AffineTransform&) override { drawn->push_back(getName()); }
};

class NodeTreeTest : public test::EngineTest {
protected:
    RefPtr<Node> named(const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        return n;
    }
    // Reads the child list as it stands and sorts nothing itself, so the tests see the order that
    // adding and reordering leave behind.
    static std::vector<std::string> names(const Node& parent) {
        std::vector<std::string> out;
        for (auto& c : parent.getChildren()) out.push_back(c->getName());
        return out;
    }
};

TEST_F(NodeTreeTest, ChildrenSortByLocalZThenArrival) {
    auto p = Node::create();
    p->addChild(named("a").get(), 1);
    p->addChild(named("b").get(), -1);
    p->addChild(named("c").get(), 1);
    p->addChild(named("d").get(), 0);
    // b has the lowest z, then d; a and c share z 1 and stay in the order they were added.
    EXPECT_EQ(names(*p), (std::vector<std::string>{"b", "d", "a", "c"}));

    // Reordering moves the child behind the others of its new z, even when z does not change.
    p->reorderChild(p->getChildByName("a"), 1);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"b", "d", "c", "a"}));
    // A real change of z puts the child last among its new equals, here behind c and a.
    p->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"d", "c", "a", "b"}));
    // Setting the z a child already has keeps its place.
    p->getChildByName("c")->setLocalZOrder(1);
    EXPECT_EQ(names(*p), (std::vector<std::string>{"d", "c", "a", "b"}));
}

TEST_F(NodeTreeTest, DrawingOrderPutsNegativeZBehindTheParent) {
    std::vector<std::string> drawn;
    auto make = [&](const std::string& name) {
        auto n = createWithInit<DrawNote>();
        n->setName(name);
        n->drawn = &drawn;
        return n;
    };
    Scene* scene = runScene();
    auto parent = make("parent");
    // Added out of z order on purpose, so the expected list can only come from sorting. A z of 0
    // already counts as in front of the parent.
    parent->addChild(make("front").get(), 2);
    parent->addChild(make("behind").get(), -3);
    parent->addChild(make("level").get(), 0);
    parent->addChild(make("behind too").get(), -1);
    scene->addChild(parent.get());
    step();
    EXPECT_EQ(drawn, (std::vector<std::string>{"behind", "behind too", "parent", "level", "front"}));
}

TEST_F(NodeTreeTest, ChildrenByNameAndTag) {
    auto p = Node::create();
    auto first = named("twin");
    auto second = named("twin");
    // The node called second goes in first but with z 5, so the lookups below tell child order
    // from the order of adding.
    p->addChild(second.get(), 5, 7);
    p->addChild(first.get(), 0, 7);
    p->addChild(Node::create().get(), 0, "other");
    EXPECT_EQ(p->getChildByName("twin"), first.get()) << "the first in child order";
    EXPECT_EQ(p->getChildByTag(7), first.get());
    EXPECT_EQ(p->getChildByName(""), nullptr);
    EXPECT_EQ(p->getChildByName("missing"), nullptr);
    EXPECT_EQ(p->getChildByTag(99), nullptr);
    // The typed lookup finds the name but yields null because the child is a plain Node, not a
    // Scene.
    EXPECT_EQ(p->getChildByName<Scene>("other"), nullptr);
    EXPECT_NE(p->getChildByName<Node>("other"), nullptr);

    // One call takes out one match; the other twin stays until it is removed by its tag, which
    // leaves just the child named "other".
    p->removeChildByName("twin");
    EXPECT_EQ(p->getChildByName("twin"), second.get());
    p->removeChildByTag(7);
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

TEST_F(NodeTreeTest, ATreeCannotHoldANodeTwiceOrItsOwnAncestor) {
    auto root = Node::create();
    auto child = Node::create();
    auto other = Node::create();
    root->addChild(child.get());
    // Under the test fixture a failed engine assertion arrives as an exception, so the call ends
    // at the check.
    EXPECT_THROW(other->addChild(child.get()), test::AssertionFailure);
    EXPECT_THROW(child->addChild(root.get()), test::AssertionFailure);
    EXPECT_THROW(child->addChild(child.get()), test::AssertionFailure);
    EXPECT_THROW(child->reparent(child.get()), test::AssertionFailure);
    auto grandchild = Node::create();
    child->addChild(grandchild.get());
    // Root is two levels above grandchild, so the guard has to walk the whole chain of parents,
    // not just look at the direct one.
    EXPECT_THROW(root->reparent(grandchild.get()), test::AssertionFailure);

    // With an assertion handler that lets the program go on, the tree stays intact.
    setAssertHandler([](const char*, const char*, const char*, int) {});
    // Now the failed check returns and the call itself has to back out. Otherwise root, child and
    // grandchild would form a ring in which each parent holds a reference to its child and none
    // could ever be freed.
    grandchild->addChild(root.get());
    EXPECT_EQ(root->getParent(), nullptr);
    root->reparent(grandchild.get());
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(grandchild->getChildrenCount(), 0u);
}

TEST_F(NodeTreeTest, ReparentingKeepsTheWorldPositionAndGoesOnRunning) {
    Scene* scene = runScene();
    auto oldParent = Node::create();
    oldParent->setPosition(100, 50);
    oldParent->setRotation(-20);
    auto newParent = Node::create();
    newParent->setPosition(400, 300);
    // The turn and the uneven scale mean the new local position has to come from the inverse of
    // the new parent's transform; subtracting positions would not do.
    newParent->setScale(2, 0.5f);
    newParent->setRotation(45);
    auto n = Node::create();
    n->setPosition(30, 40);
    oldParent->addChild(n.get());
    scene->addChild(oldParent.get());
    scene->addChild(newParent.get());
    n->runAction(test::MoveXBy::create(1.0f, 10).get());
    int fired = 0;
    // An interval of 0 fires once per step, which makes the count of 2 below one call before the
    // move and one after it.
    n->schedule([&](float) { ++fired; }, 0, "tick");
    step(0.25f);
    // Taken after the step, so that whatever the running action has moved so far is not mistaken
    // for an effect of the reparenting.
    Vec2 world = n->convertToWorldSpaceAR({0, 0});

    n->reparent(newParent.get(), 3);
    EXPECT_EQ(n->getParent(), newParent.get());
    EXPECT_EQ(n->getLocalZOrder(), 3);
    EXPECT_TRUE(n->isRunning());
    Vec2 after = n->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(after.x, world.x, 1e-3f);
    EXPECT_NEAR(after.y, world.y, 1e-3f);
    // The action lasts a second and only a quarter has passed, so it must still be booked: moving
    // to another parent is not a removal with cleanup.
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    step(0.25f);
    EXPECT_EQ(fired, 2);
}

TEST_F(NodeTreeTest, OpacityAndColourCascadeWhereEnabled) {
    auto parent = Node::create();
    auto child = Node::create();
    auto grandchild = Node::create();
    child->setOpacity(128);
    child->setColor({255, 128, 0});
    parent->addChild(child.get());
    child->addChild(grandchild.get());
    parent->setOpacity(128);
    parent->setColor({128, 255, 255});
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "cascade is off by default";

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // The child's own 128 scaled by the parent's 128: 128 * 128 / 255 = 64. The colour goes
    // channel by channel in the same way: 255 * 128 / 255 = 128, 128 * 255 / 255 = 128, and 0
    // stays 0.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255) << "the child itself does not cascade";

    child->setCascadeOpacityEnabled(true);
    // The grandchild is fully opaque itself and takes the child's displayed 64, not the child's
    // own 128. Switching the cascade on has to update the nodes below at once, without a step.
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    // A child added later takes the cascade at once; one taken out shows its own values again.
    auto late = Node::create();
    parent->setOpacity(0);
    parent->addChild(late.get());
    EXPECT_EQ(late->getDisplayedOpacity(), 0);
    parent->setCascadeOpacityEnabled(false);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    // The cascade changes only the displayed value; the node's own opacity was 255 throughout.
    EXPECT_EQ(late->getOpacity(), 255);
}

TEST_F(NodeTreeTest, ADyingParentLetsGoOfItsChildren) {
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child.get());
        // One reference is held by the local pointer, one by the parent.
        EXPECT_EQ(child->getReferenceCount(), 2);
    }
    // The child outlives its parent here, so a link left in place would point at freed memory.
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 1);
}

TEST_F(NodeTreeTest, SceneOfANode) {
    Scene* scene = runScene();
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b.get());
    // Having a parent is not enough: the top of the chain must be a scene.
    EXPECT_EQ(b->getScene(), nullptr);
    scene->addChild(a.get());
    EXPECT_EQ(b->getScene(), scene);
    EXPECT_TRUE(scene->isAncestorOf(b.get()));
    EXPECT_FALSE(b->isAncestorOf(a.get()));
}

}  // namespace
