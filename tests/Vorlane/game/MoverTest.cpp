/*
 * A mover is driven directly, without a board or unit, to pin down the arithmetic of walking a
 * route: facing angle, distance per step, passing of points, catching up and progress within a
 * segment. A test sets speed and route, calls update with a chosen step and reads position,
 * segment or velocity back. Random angles are the exception, since they draw from a board stream
 * handed in by the caller.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/BoardRandom.h"
#include "game/unit/Mover.h"

namespace {

// An allowed angle matches when the direction lies within the threshold of it. With 45, a
// direction of 44 degrees still belongs to 0, while 46 is beyond 0 + 45 and falls to 90.
TEST(MoverTest, DirectionsPickTheFirstMatchingAllowedAngle) {
    struct Case {
        std::vector<unsigned> angles;
        unsigned threshold;
        eng::Vec2 direction;  // y up: (0, 1) points up, 270 degrees clockwise
        unsigned expected;
    };
    const float r = 3.14159265f / 180;
    // The sine is negated because angles run clockwise while y points up: at(90) is (0, -1),
    // straight down.
    const auto at = [r](float degrees) { return eng::Vec2(std::cos(degrees * r), -std::sin(degrees * r)); };
    const Case cases[] = {
        {{0, 90, 180, 270}, 45, at(350), 0},  // A - T below 0: 350 > 315
        {{0, 90, 180, 270}, 45, at(44), 0},
        {{0, 90, 180, 270}, 45, at(46), 90},
        {{0, 90, 180, 270}, 45, {0, 1}, 270},
        {{0, 90, 180, 270}, 45, {-1, 0}, 180},
        {{0, 180}, 90, at(100), 180},
        {{0, 180}, 90, at(80), 0},
        {{90, 270}, 10, at(0), 7},  // no match: the angle stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction.x << "," << c.direction.y);
        Mover mover;
        mover.setAllowAngles(c.angles);
        mover.setAngleThresold(c.threshold);
        // 7 is in none of the lists, so it shows when no allowed angle was chosen.
        mover.setCurrentAngle(7);
        mover.setDirection(c.direction);
        EXPECT_EQ(mover.getCurrentAngle(), c.expected);
    }
}

// At velocity 100 one second covers 100 along x but 50 along y, in either direction. The routes
// are 1000 long, so their end does not cut the distance short.
TEST(MoverTest, AlongYTheStepIsHalfAlongXFull) {
    struct Case {
        eng::Vec2 to;
        float covered;  // in one second at velocity 100
    };
    const Case cases[] = {{{1000, 0}, 100}, {{0, 1000}, 50}, {{0, -1000}, 50}, {{-1000, 0}, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        Mover mover;
        mover.setVelocity(100);
        mover.setRoute({{0, 0}, c.to});
        for (int i = 0; i < 60; ++i) mover.update(1.f / 60);
        EXPECT_NEAR(mover.getPosition().length(), c.covered, 0.01f);
    }
}

// Zero-length segments, a zero step and a speed that is not a number all invite a division by zero
// or a spreading NaN. A route of one point, or of equal points, finishes in its first step; an
// empty route does not finish.
TEST(MoverTest, RoutesThatHaveNoLengthNeverGiveANumberThatIsNot) {
    struct Case {
        const char* what;
        std::vector<eng::Vec2> route;
        float velocity, dt;
        bool finishes;
    };
    const Case cases[] = {
        {"one point", {{5, 5}}, 100, 1.f / 60, true},
        {"a repeated point", {{5, 5}, {5, 5}, {5, 5}}, 100, 1.f / 60, true},
        {"a step of 0", {{0, 0}, {10, 0}}, 100, 0, false},
        {"a speed of 0", {{0, 0}, {10, 0}}, 0, 1.f / 60, false},
        {"a speed that is no number", {{0, 0}, {10, 0}}, std::nanf(""), 1.f / 60, false},
        {"no route", {}, 100, 1.f / 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mover mover;
        int finished = 0, moves = 0;
        bool finite = true;
        mover.setOnFinish([&] { ++finished; });
        // Set before the route, so that positions reported while the route is being set are
        // checked as well.
        mover.setOnChangePosition([&](const eng::Vec2& p, const eng::Vec2&) {
            ++moves;
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        });
        mover.setVelocity(c.velocity);
        mover.setRoute(c.route);
        mover.update(c.dt);
        EXPECT_EQ(finished, c.finishes ? 1 : 0);
        EXPECT_TRUE(finite);
        EXPECT_TRUE(std::isfinite(mover.getPosition().x) && std::isfinite(mover.getPosition().y));
        // A location with a NaN must not reach the stored position either.
        mover.setLocation({std::nanf(""), 1});
        EXPECT_TRUE(std::isfinite(mover.getPosition().x));
        (void)moves;
    }
}

// One step covers 1000 / 60, about 16.67. That passes the points at 0, 1, 2 and 3 and leaves the
// mover in the segment ending at 100, whose index is 4.
TEST(MoverTest, SeveralPointsCanBePassedInOneStep) {
    Mover mover;
    mover.setVelocity(1000);
    int finished = 0;
    mover.setOnFinish([&] { ++finished; });
    mover.setRoute({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {100, 0}});
    mover.update(1.f / 60);
    EXPECT_EQ(mover.getRouteCurrentSegment(), 4u);
    EXPECT_NEAR(mover.getPosition().x, 1000.f / 60, 0.01f);
    EXPECT_EQ(finished, 0);
}

// The target is compared with segment 2, set by the first call: 3 is ahead and gives 100 * 1.1, 1
// is behind and gives 100 / 1.1, and 2 keeps 100.
TEST(MoverTest, CatchUpSetsTheDefaultSpeedTimesOrOverOnePointOneNeverCompounding) {
    struct Case {
        unsigned target;
        float velocity;
    };
    const Case cases[] = {{3, 110}, {1, 100 / 1.1f}, {2, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        Mover mover;
        mover.setDefaultVelocity(100);
        mover.setVelocity(100);
        mover.setRoute({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
        mover.setRouteCurrentSegment(2, true);
        mover.setRouteCurrentSegment(c.target, false);
        // Repeated on purpose: a factor applied to the current speed instead of the default would
        // grow by 1.1 to the power of 50, more than a hundredfold.
        for (int i = 0; i < 50; ++i) mover.setRouteCurrentSegmentPercent(0.5f);
        EXPECT_FLOAT_EQ(mover.getVelocity(), c.velocity);
    }
}

// The result is not linear in the distance: a quarter of the way reads 0.0625, and halfway would
// read 0.25.
TEST(MoverTest, SegmentPercentIsARatioOfSquaredLengths) {
    Mover mover;
    mover.setVelocity(60);
    mover.setRoute({{0, 0}, {100, 0}});
    EXPECT_FLOAT_EQ(mover.getRouteCurrentSegmentPercent(), 0);
    mover.update(1.f / 60);  // the first point is passed, 1 along the segment
    mover.update(24.f / 60);
    EXPECT_NEAR(mover.getRouteCurrentSegmentPercent(), 0.0625f, 1e-4f);  // (25 / 100)^2
}

// Without allowed angles the answer is 0. Otherwise equal seeds give equal angles, and each pick
// takes exactly one draw, which matters because other users of the stream would be shifted by an
// extra one.
TEST(MoverTest, RandomAnglesComeFromTheBoardStream) {
    Mover mover;
    EXPECT_EQ(mover.getRandomAngle(*std::make_unique<BoardRandom>(3)), 0u);
    mover.setAllowAngles({0, 90, 180});
    BoardRandom a(11), b(11);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(mover.getRandomAngle(a), mover.getRandomAngle(b));
    EXPECT_EQ(a.draws(), 20u);
}

}  // namespace
