/*
 * Checks the affine maths of a node: local space to parent space and back, the chain of parents up
 * to world space, and the bounding box. A parameterised table pins the conventions with
 * hand-worked points, each sent through the transform and then through its inverse. The later
 * tests compare transforms with one another, so they can use awkward angles and scales without
 * worked numbers. The last one needs a running scene, because the world transform it reads is the
 * one kept from a visit.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace eng;

namespace {

// Each failure message carries the other coordinate too, so one failed axis is enough to see the
// whole point.
void expectNear(const Vec2& actual, const Vec2& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "y " << actual.y << " (expected " << expected.y << ")";
    EXPECT_NEAR(actual.y, expected.y, eps) << "x " << actual.x << " (expected " << expected.x << ")";
}

class NodeTransformTest : public test::EngineTest {};

struct TransformCase {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    Size content;
    Vec2 scale{1, 1};
    float rotation = 0;
    Vec2 skew;
    bool ignoreAnchor = false;
    // Measured from the lower left corner of the content, not from the anchor: with the anchor at
    // the centre of 100x50 and the position at (100, 100), local (0, 0) maps to (50, 75).
    Vec2 local;
    Vec2 expectedInParent;
};

class NodeToParent : public NodeTransformTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(NodeToParent, MapsALocalPointIntoTheParent) {
    const TransformCase& c = GetParam();
    auto n = Node::create();
    n->setContentSize(c.content);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.scale.x, c.scale.y);
    n->setRotation(c.rotation);
    n->setSkewX(c.skew.x);
    n->setSkewY(c.skew.y);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    expectNear(n->getNodeToParentTransform().apply(c.local), c.expectedInParent);
    // The inverse starts from the expected point, not from the computed one, so an error in the
    // forward direction cannot cancel out here. A case with a zero scale would not fit this table,
    // since its transform has no inverse.
    expectNear(n->getParentToNodeTransform().apply(c.expectedInParent), c.local);
}

// Two cases fix the order of the steps. SkewBeforeRotation: (0, 10) leans to (10, 10), then a
// clockwise quarter turn, (x, y) to (y, -x), gives (10, -10); turning first would end at (10, 0).
// SkewBeforeScale: (0, 1) leans to (1, 1) and doubles to (2, 1); scaling first would give (1, 1).
// With the anchor ignored, the position places the corner but turns still go around the anchor, so
// 180 degrees about (50, 25) takes (0, 0) to (100, 50). The names become test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Node, NodeToParent,
    ::testing::Values(
        TransformCase{"Translation", {10, 20}, {0, 0}, {100, 50}, {1, 1}, 0, {}, false, {0, 0}, {10, 20}},
        TransformCase{
            "AnchorAtTheCentre", {100, 100}, {0.5f, 0.5f}, {100, 50}, {1, 1}, 0, {}, false, {0, 0}, {50, 75}},
        // Clockwise with y up: the right-hand middle of the content ends up below the anchor.
        TransformCase{"RotationIsClockwiseAroundTheAnchor",
                      {0, 0},
                      {0.5f, 0.5f},
                      {100, 50},
                      {1, 1},
                      90,
                      {},
                      false,
                      {100, 25},
                      {0, -50}},
        TransformCase{"ScalePerAxis", {1, 1}, {0, 0}, {10, 10}, {2, 3}, 0, {}, false, {1, 1}, {3, 4}},
        TransformCase{
            "ScaleAroundTheAnchor", {50, 50}, {0.5f, 0.5f}, {20, 20}, {2, 2}, 0, {}, false, {0, 0}, {30, 30}},
        TransformCase{"IgnoreAnchorPlacesTheCorner",
                      {10, 10},
                      {0.5f, 0.5f},
                      {100, 50},
                      {1, 1},
                      0,
                      {},
                      true,
                      {0, 0},
                      {10, 10}},
        TransformCase{"IgnoreAnchorStillRotatesAroundIt",
                      {0, 0},
                      {0.5f, 0.5f},
                      {100, 50},
                      {1, 1},
                      180,
                      {},
                      true,
                      {0, 0},
                      {100, 50}},
        TransformCase{
            "SkewXLeansTheVerticals", {0, 0}, {0, 0}, {10, 10}, {1, 1}, 0, {45, 0}, false, {0, 10}, {10, 10}},
        TransformCase{"SkewYLiftsTheHorizontals",
                      {0, 0},
                      {0, 0},
                      {10, 10},
                      {1, 1},
                      0,
                      {0, 45},
                      false,
                      {10, 0},
                      {10, 10}},
        TransformCase{
            "SkewBeforeRotation", {0, 0}, {0, 0}, {10, 10}, {1, 1}, 90, {45, 0}, false, {0, 10}, {10, -10}},
        TransformCase{
            "SkewBeforeScale", {0, 0}, {0, 0}, {10, 10}, {2, 1}, 0, {45, 0}, false, {0, 1}, {2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTransformTest, ASkewedNodeKeepsItsShapeWhileItRotates) {
    auto n = Node::create();
    n->setScale(2, 0.5f);
    n->setSkewX(20);
    n->setSkewY(-10);
    // The lengths of the two mapped axes and their dot product fix the shape of the parallelogram
    // and do not change when the whole is turned. They would change if the rotation were applied
    // before the skew or the uneven scale.
    auto shape = [&] {
        const AffineTransform& t = n->getNodeToParentTransform();
        Vec2 x = t.applyToVector({1, 0}), y = t.applyToVector({0, 1});
        return std::array<float, 3>{x.length(), y.length(), x.dot(y)};
    };
    auto before = shape();
    n->setRotation(37);
    auto after = shape();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(before[i], after[i], 1e-4f) << "measure " << i;
}

TEST_F(NodeTransformTest, WorldAndNodeSpaceRoundTripThroughNestedParents) {
    // No scene is involved: the conversions have only the parent links to go by. The uneven scale
    // and the skew on the middle node make the result depend on the order in which the transforms
    // are multiplied.
    auto root = Node::create();
    root->setPosition(300, 200);
    root->setRotation(30);
    root->setScale(1.5f);
    auto mid = Node::create();
    mid->setContentSize({80, 40});
    mid->setAnchorPoint({0.5f, 0.5f});
    mid->setPosition(-20, 35);
    mid->setScale(0.5f, 2);
    mid->setSkewX(10);
    auto leaf = Node::create();
    leaf->setContentSize({10, 10});
    leaf->setAnchorPoint({1, 0});
    leaf->setPosition(7, 9);
    leaf->setRotation(-75);
    root->addChild(mid.get());
    mid->addChild(leaf.get());

    for (Vec2 p : {Vec2{0, 0}, Vec2{5, 5}, Vec2{-40, 12.5f}}) {
        expectNear(leaf->convertToNodeSpace(leaf->convertToWorldSpace(p)), p);
        // The long way round: leaf to mid, mid to root, then root to world, which has to agree
        // with the single call.
        expectNear(leaf->convertToWorldSpace(p),
                   root->convertToWorldSpace(
                       mid->getNodeToParentTransform().apply(leaf->getNodeToParentTransform().apply(p))));
    }
    // The anchor of a child sits at its position in the parent.
    expectNear(leaf->convertToWorldSpaceAR({0, 0}), mid->convertToWorldSpace(leaf->getPosition()));
    expectNear(leaf->convertToNodeSpaceAR(mid->convertToWorldSpace(leaf->getPosition())), {0, 0});
}

TEST_F(NodeTransformTest, BoundingBoxOfARotatedChildIsInTheParentsSpace) {
    auto n = Node::create();
    n->setContentSize({100, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(200, 100);
    n->setRotation(90);
    // A quarter turn about the centre (200, 100) swaps the sides to 50x100, so the box starts at
    // 200 - 25 = 175 and 100 - 50 = 50.
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, 1e-3f);
    EXPECT_NEAR(box.origin.y, 50, 1e-3f);
    EXPECT_NEAR(box.size.width, 50, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);

    n->setRotation(0);
    n->setScaleX(-1);  // flipped: the box is still a proper rectangle
    EXPECT_EQ(n->getBoundingBox(), (Rect{150, 75, 100, 50}));
}

TEST_F(NodeTransformTest, AHiddenChildCatchesUpWithAParentThatMovedMeanwhile) {
    Scene* scene = runScene();
    auto parent = Node::create();
    auto child = Node::create();
    child->setPosition(5, 5);
    parent->addChild(child.get());
    scene->addChild(parent.get());
    step();
    child->setVisible(false);
    parent->setPosition(100, 0);
    // This frame takes in the parent's move while the child is hidden, so the child cannot rely on
    // the parent having changed in the very frame in which it shows again.
    step();
    parent->setPosition(100, 0);  // no further change before the child shows again
    child->setVisible(true);
    step();
    // The parent's 100 plus the child's own 5; a stale transform would still give (5, 5).
    expectNear(child->getLastWorldTransform().apply({0, 0}), {105, 5});
}

}  // namespace
