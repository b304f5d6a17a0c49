/*
 * Covers the geometry helpers in two groups. Angles, distances and points on circles are plain
 * arithmetic and run without the engine. Routes and hit checks work on scene nodes, so they use
 * the engine fixture, where step() advances the running action.
 */
#include "sx/common/Geometry.h"

#include <gtest/gtest.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/EngineTest.h"
#include "sx/common/Random.h"

namespace {

using eng::Vec2;

TEST(GeometryTest, AnglesAreClockwiseDegrees) {
    struct Case {
        Vec2 v;
        float direction;
    };
    // Angles start at the positive x axis with y pointing up, so straight up is -90 and straight
    // down is 90.
    const Case cases[] = {{{1, 0}, 0},    {{0, 1}, -90}, {{0, -1}, 90},
                          {{-1, 0}, 180}, {{1, 1}, -45}, {{-1, -1}, 135}};
    for (const Case& c : cases)
        EXPECT_NEAR(sx::getDirectionByVector(c.v), c.direction, 1e-4) << c.v.x << "," << c.v.y;
    // The turn goes from the first vector to the second, and their lengths do not matter.
    EXPECT_NEAR(sx::getAngle({0, 1}, {1, 0}), 90, 1e-4);
    EXPECT_NEAR(sx::getAngle({0, 1}, {0, -3}), 180, 1e-4);
}

TEST(GeometryTest, DistancesToLinesAndSegments) {
    EXPECT_FLOAT_EQ(sx::getDistance({5, 3}, {0, 0}, {10, 0}), 3);
    EXPECT_FLOAT_EQ(sx::getDistance({50, -4}, {0, 0}, {10, 0}), 4);  // the line, not the segment
    // Coinciding ends give no line direction, so the distance to that point is returned: 3, 4, 5.
    EXPECT_FLOAT_EQ(sx::getDistance({3, 4}, {0, 0}, {0, 0}), 5);

    // The argument order differs from getDistance: here the ends come first and the point last.
    EXPECT_FLOAT_EQ(sx::distanse_pointToLineSegment({0, 0}, {10, 0}, {5, 3}), 3);
    EXPECT_FLOAT_EQ(sx::distanse_pointToLineSegment({0, 0}, {10, 0}, {10, 2}), 2);
    // Beyond either end: no projection, not the distance to the nearer end.
    EXPECT_FLOAT_EQ(sx::distanse_pointToLineSegment({0, 0}, {10, 0}, {-0.5f, 0}), 1e37f);
    EXPECT_FLOAT_EQ(sx::distanse_pointToLineSegment({0, 0}, {10, 0}, {11, 1}), 1e37f);
}

TEST(GeometryTest, PointsOnCircles) {
    // The old entry must be gone afterwards, as the function replaces the contents instead of
    // appending.
    std::vector<Vec2> points{{9, 9}};
    // Radius 2, four points, starting at 90 degrees: here the angle grows counterclockwise, in
    // steps of 360 / 4.
    sx::computePointsByRadius(points, 2, 4, 90);
    const Vec2 expected[] = {{0, 2}, {-2, 0}, {0, -2}, {2, 0}};
    ASSERT_EQ(points.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(points[i].fuzzyEquals(expected[i], 1e-5f)) << i;

    sx::setRandomSeed(3);
    for (int i = 0; i < 20; ++i)
        EXPECT_NEAR(sx::getRandPointInPlace({10, 20}, 5).distance({10, 20}), 5, 1e-4);
}

class GeometryNodeTest : public test::EngineTest {};

TEST_F(GeometryNodeTest, RouteActionMovesAtTheGivenSpeed) {
    auto* scene = runScene();
    auto node = eng::Node::create();
    scene->addChild(node.get());
    const std::vector<Vec2> route = {{0, 0}, {30, 40}, {30, 100}};
    auto action = sx::createRouteAction(route, 50);
    // The legs are 50 and 60 long, so 110 / 50 = 2.2 seconds.
    EXPECT_FLOAT_EQ(action->getDuration(), 2.2f);
    node->runAction(action.ptr());
    step(0.5f);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({15, 20}, 1e-3f));
    // After 1.6 seconds 80 units are covered: the first leg of 50 and 30 of the second, which
    // gives y = 40 + 30.
    step(1.1f);
    EXPECT_TRUE(node->getPosition().fuzzyEquals({30, 70}, 1e-3f));
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 100));

    EXPECT_FLOAT_EQ(sx::createRouteAction({{0, 0}}, 50)->getDuration(), 0);
    // A speed of zero would mean dividing by zero, so it yields an empty action and a log line.
    EXPECT_FLOAT_EQ(sx::createRouteAction(route, 0)->getDuration(), 0);
    EXPECT_TRUE(logged("speed must be positive"));
}

TEST_F(GeometryNodeTest, PointInNodeIsStrictlyInsideAVisibleBox) {
    auto parent = eng::Node::create();
    auto node = eng::Node::create();
    parent->addChild(node.get());
    node->setContentSize({10, 20});
    node->setPosition(100, 100);  // anchor (0, 0): box 100..110 x 100..120

    EXPECT_TRUE(sx::checkPointInNode(node.get(), {105, 110}));
    EXPECT_FALSE(sx::checkPointInNode(node.get(), {100, 110}));
    EXPECT_FALSE(sx::checkPointInNode(node.get(), {105, 120}));
    EXPECT_FALSE(sx::checkPointInNode(nullptr, {105, 110}));
    // The node's own flag is untouched: a hidden parent is enough to rule it out.
    parent->setVisible(false);
    EXPECT_FALSE(sx::checkPointInNode(node.get(), {105, 110}));
}

}  // namespace
