/*
 * Checks transforms, rectangles and vectors on small numbers that can be worked out by hand, with
 * the degenerate cases of each.
 */
#include "engine/math/AffineTransform.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(AffineTransformTest, ProductAppliesTheRightHandSideFirst) {
    auto move = AffineTransform::translation(10, 0);
    AffineTransform doubleIt{2, 0, 0, 2, 0, 0};
    // Right side first: {1, 1} doubles to {2, 2}, then moves to {12, 2}. Below, it moves to {11,
    // 1} and then doubles to {22, 2}.
    expectNear((move * doubleIt).apply({1, 1}), {12, 2});
    expectNear((doubleIt * move).apply({1, 1}), {22, 2});
}

TEST(AffineTransformTest, InverseUndoesTheTransform) {
    AffineTransform t{0.5f, -1.5f, 2.0f, 0.25f, 30, -7};
    for (Vec2 p : {Vec2{0, 0}, Vec2{3, -4}, Vec2{-120, 55}}) expectNear(t.inverted().apply(t.apply(p)), p);
    AffineTransform both = t * t.inverted();
    expectNear(both.apply({9, 9}), {9, 9});
}

TEST(AffineTransformTest, ACollapsedTransformInvertsToIdentity) {
    // The determinant is 0, so no inverse exists. The answer is plain identity, and the offset of
    // 5 is dropped.
    AffineTransform flat{0, 0, 0, 0, 5, 5};
    EXPECT_EQ(flat.inverted(), AffineTransform::identity());
}

TEST(AffineTransformTest, RectBoundsOfARotatedRect) {
    AffineTransform quarterTurn{0, -1, 1, 0, 0, 0};  // (x, y) -> (y, -x)
    Rect r = quarterTurn.apply(Rect{0, 0, 100, 50});
    // The corners land on x from 0 to 50 and y from -100 to 0.
    EXPECT_EQ(r, (Rect{0, -100, 50, 100}));
    EXPECT_EQ(quarterTurn.applyToVector({1, 0}), (Vec2{0, -1}));
}

TEST(RectTest, IntersectionUnionAndContainment) {
    Rect a{0, 0, 100, 100}, b{50, 60, 100, 100};
    EXPECT_EQ(a.intersection(b), (Rect{50, 60, 50, 40}));
    EXPECT_EQ(a.unionWithRect(b), (Rect{0, 0, 150, 160}));
    EXPECT_TRUE(a.intersectsRect(b));
    EXPECT_TRUE(a.containsPoint({100, 100})) << "edges are inside";
    EXPECT_FALSE(a.containsPoint({100.5f, 50}));

    // Rectangles that do not meet give a size of zero, never a negative one.
    Rect apart = a.intersection(Rect{200, 200, 10, 10});
    EXPECT_EQ(apart.size.width, 0);
    EXPECT_EQ(apart.size.height, 0);
    EXPECT_FALSE(a.intersectsRect(Rect{200, 200, 10, 10}));
}

TEST(Vec2Test, NormalizingZeroGivesZero) {
    // A zero vector has no direction, so it stays zero.
    EXPECT_EQ(Vec2{}.normalized(), Vec2{});
    expectNear(Vec2{3, 4}.normalized(), {0.6f, 0.8f});
    expectNear(Vec2{1, 0}.rotated(3.14159265f / 2), {0, 1});
}

}  // namespace
