/*
 * Routes are put on the board in code, and the tests check which line a query hands back for a
 * creep, and how far a point is from a route. Lines are encoded by their height, so the returned
 * points alone identify the route and side. Queries that take a sub-type or a distance by
 * reference also write to it, so the tests check that value after the call and set it again before
 * the next.
 */
#include "BoardTest.h"
#include "sx/common/Random.h"

namespace {

// Routes given in code: each line a short horizontal stroke at its own height, so that the line a
// query returns tells which route and which side it came from.
TripleRoute route(int type, float y, bool onlyForHero = false) {
    TripleRoute r;
    r.type = type;
    r.onlyForHero = onlyForHero;
    // The last digit of the height equals the sub-type: 0 main, 1 left, 2 right. This holds as
    // long as y is a multiple of 10.
    r.main = {{0, y}, {100, y}};
    r.left = {{0, y + 1}, {100, y + 1}};
    r.right = {{0, y + 2}, {100, y + 2}};
    return r;
}

class RouteQueryTest : public gametest::BoardTest {
protected:
    // The route position and line of the returned polyline, as "position/subtype", or "none".
    std::string pick(int layer, int index, int subType) {
        const Route& line = board->getRandomRoute(layer, index, subType);
        if (line.empty()) return "none";
        // A height of 31 reads as "3/1": route 3, left line. The query may have rewritten subType,
        // and a "!" is added when it disagrees with the line returned.
        const int y = static_cast<int>(line.front().y);
        return std::to_string(y / 10) + "/" + std::to_string(y % 10) + (subType == y % 10 ? "" : "!");
    }
};

// An index is a direct hit when its route has the wanted layer and is not reserved for heroes.
// Otherwise the routes of that layer are gathered, hero roads included, and the index modulo their
// count picks one.
TEST_F(RouteQueryTest, RandomRouteChoosesByLayerIndexAndSubType) {
    // Positions: 0 earth, 1 sky, 2 earth, 3 sky, 4 any, 5 earth only for heroes.
    board->setCreepsRoutes({route(kUnitLayerEarth, 0), route(kUnitLayerSky, 10), route(kUnitLayerEarth, 20),
                            route(kUnitLayerSky, 30), route(kUnitLayerAny, 40),
                            route(kUnitLayerEarth, 50, true)});
    struct Case {
        int layer, index, subType;
        const char* expected;
    };
    const Case cases[] = {
        {kUnitLayerSky, 3, 0, "3/0"},    // direct hit
        {kUnitLayerSky, 2, 1, "1/1"},    // candidates [1, 3], 2 mod 2 = 0
        {kUnitLayerSky, 7, 2, "3/2"},    // beyond the routes: 7 mod 2 = 1
        {kUnitLayerEarth, 2, 2, "2/2"},  // direct hit
        {kUnitLayerEarth, 5, 0, "5/0"},  // hero road: not direct; candidates [0, 2, 5], 5 mod 3 = 2
        {kUnitLayerEarth, 4, 0, "2/0"},  // candidates [0, 2, 5], 4 mod 3 = 1
        {kUnitLayerAny, 0, 0, "4/0"},    // "any" roads serve only "any" creeps
        {kUnitLayerAny, 4, 1, "4/1"},   {kUnitLayerSea, 0, 0, "none"},  // no road of the layer
        {kUnitLayerSky, -1, 0, "none"},                                 // negative index
        {kUnitLayerSky, 1, 3, "none"},                                  // sub-type outside -1..2
        {kUnitLayerSky, 1, -2, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick(c.layer, c.index, c.subType), c.expected)
            << "layer " << c.layer << " index " << c.index << " sub-type " << c.subType;
    // Bad arguments give an empty line and are also logged, unlike a layer that simply has no
    // road.
    EXPECT_TRUE(logged("route index [-1]"));
    EXPECT_TRUE(logged("sub-type [3]"));
}

// The hero road is the sole earth candidate, so 0 mod 1 and 1 mod 1 both lead to it, although it
// is never a direct hit.
TEST_F(RouteQueryTest, HeroRoadIsAmongTheCandidatesOfItsLayer) {
    board->setCreepsRoutes({route(kUnitLayerEarth, 0, true), route(kUnitLayerSky, 10)});
    EXPECT_EQ(pick(kUnitLayerEarth, 0, 0), "0/0");
    EXPECT_EQ(pick(kUnitLayerEarth, 1, 0), "0/0");
}

TEST_F(RouteQueryTest, RandomSubTypeIsResolvedForTheCaller) {
    board->setCreepsRoutes({route(kUnitLayerEarth, 0)});
    board->setSeed(5);
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 60; ++i) {
        // Set anew in each round, because the call replaces the request for a random line with the
        // sub-type it chose.
        int subType = kRouteRandom;
        const Route& line = board->getRandomRoute(kUnitLayerEarth, 0, subType);
        ASSERT_GE(subType, 0);
        ASSERT_LE(subType, 2);
        // The route lies at height 0, so the height of the line is the sub-type itself.
        EXPECT_EQ(static_cast<int>(line.front().y), subType);
        seen[subType] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
}

// The caller must learn which line it really got: asking for the empty left line returns the main
// one and changes subType to match. The right line exists, so that request is served as made.
TEST_F(RouteQueryTest, MissingSideLineFallsBackToTheMainLine) {
    TripleRoute r = route(kUnitLayerEarth, 0);
    r.left.clear();
    board->setCreepsRoutes({r});
    int subType = kRouteLeft;
    EXPECT_EQ(board->getRandomRoute(kUnitLayerEarth, 0, subType), board->getCreepsRoutes()[0].main);
    EXPECT_EQ(subType, kRouteMain);
    subType = kRouteRight;
    EXPECT_EQ(board->getRandomRoute(kUnitLayerEarth, 0, subType), board->getCreepsRoutes()[0].right);
}

TEST_F(RouteQueryTest, AChosenLineOutlivesTheRouteListItCameFrom) {
    board->setCreepsRoutes({route(kUnitLayerEarth, 0)});
    int subType = kRouteMain;
    // Held by value: the list this line was taken from is replaced two statements later, and a
    // reference into it could dangle.
    const Route line = board->getRandomRoute(kUnitLayerEarth, 0, subType);
    const Route expected = board->getCreepsRoutes()[0].main;
    board->setCreepsRoutes({route(kUnitLayerEarth, 500)});
    EXPECT_EQ(line, expected);
}

TEST_F(RouteQueryTest, GetRouteFindsTheNearestMainLine) {
    board->setCreepsRoutes(
        {route(kUnitLayerEarth, 0), route(kUnitLayerSky, 100), route(kUnitLayerEarth, 60, true)});
    // The distance is the search limit on entry and the distance found on return. Here the nearest
    // main line is 100 away, beyond 50, so the result is an empty route and the limit stays
    // untouched.
    float distance = 50;
    TripleRoute found = board->getRoute(0, {50, 200}, distance, false);
    EXPECT_TRUE(found.main.empty());
    EXPECT_EQ(found.type, 0);
    EXPECT_FLOAT_EQ(distance, 50);

    // From y 70 the hero road at 60 is 10 away and the sky road at 100 is 30 away. Both can be
    // found with a first argument of 0, so that value does not restrict the layer.
    distance = 50;
    found = board->getRoute(0, {50, 70}, distance, false);
    EXPECT_EQ(found.main.front().y, 60);
    EXPECT_FLOAT_EQ(distance, 10);

    // Set back to 50: the previous search left 10 here, which would rule out the road 30 away.
    distance = 50;
    found = board->getRoute(0, {50, 70}, distance, true);  // the hero road is skipped
    EXPECT_EQ(found.main.front().y, 100);
    EXPECT_FLOAT_EQ(distance, 30);
}

// The distance goes to the nearest segment, or to a corner or end where no segment projects: from
// (-30, 40) to the first point it is 50.
TEST_F(RouteQueryTest, PointOnRouteMeasuresToTheMainLine) {
    TripleRoute bend;
    bend.type = kUnitLayerEarth;
    bend.main = {{0, 0}, {100, 0}, {100, 100}};
    struct Case {
        eng::Vec2 point;
        float distance;
    };
    const Case cases[] = {
        {{50, 10}, 10},                  // over the first segment
        {{110, 50}, 10},                 // beside the second
        {{110, -10}, std::sqrt(200.f)},  // off the outer corner: no segment projects there
        {{-30, 40}, 50},                 // before the first point
    };
    for (const Case& c : cases) {
        float out = 0;
        // The limit is tried 0.01 above and 0.01 below the true distance, which pins the
        // comparison from both sides.
        EXPECT_TRUE(GameBoard::checkPointOnRoute(c.point, bend, c.distance + 0.01f, &out));
        EXPECT_NEAR(out, c.distance, 1e-3);
        EXPECT_FALSE(GameBoard::checkPointOnRoute(c.point, bend, c.distance - 0.01f));
    }

    // A single point forms no segment, so the check fails even for a point lying on it and under a
    // huge limit, and the distance written back is larger still.
    TripleRoute dot;
    dot.main = {{5, 5}};
    float out = 0;
    EXPECT_FALSE(GameBoard::checkPointOnRoute({5, 5}, dot, 1e30f, &out));
    EXPECT_FLOAT_EQ(out, 2e36f);
}

// Routes of another layer are passed over: for earth, the sky route 5 away is ignored and the one
// 95 away fails the limit of 20. Here "any" accepts every layer, whereas in the choice of a random
// route it matches only "any" roads.
TEST_F(RouteQueryTest, PointOnRoutesFiltersByLayer) {
    const std::vector<TripleRoute> routes = {route(kUnitLayerSky, 0), route(kUnitLayerEarth, 100)};
    float out = 0;
    EXPECT_FALSE(GameBoard::checkPointOnRoute(routes, {50, 5}, 20, kUnitLayerEarth, &out));
    EXPECT_FLOAT_EQ(out, 95);  // the last route tested
    EXPECT_TRUE(GameBoard::checkPointOnRoute(routes, {50, 5}, 20, kUnitLayerSky, &out));
    EXPECT_FLOAT_EQ(out, 5);
    EXPECT_TRUE(GameBoard::checkPointOnRoute(routes, {50, 95}, 20, kUnitLayerAny, &out));
    EXPECT_FLOAT_EQ(out, 5);
}

}  // namespace
