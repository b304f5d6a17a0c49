#pragma once

#include <vector>

#include "game/TripleRoute.h"

// The ways a hero walks: along the main lines of the level's roads, never across open ground.
namespace heroroute {

// How near the road the walker and the goal must be.
constexpr float kWalkerReach = 200;
constexpr float kGoalReach = 50;

// The points of one road's main line from the one nearest `from` towards the one nearest `to`
// (that last one left out; just the point when both are the same); false when `from` is farther
// than fromReach or `to` farther than kGoalReach from the road.
bool findOneRoute(const TripleRoute& route, const eng::Vec2& from, const eng::Vec2& to, Route& out,
                  float fromReach = kWalkerReach);
// The shortest way over two roads (by the sum of squared steps) through a point of the first.
bool findTwoRoute(const std::vector<TripleRoute>& routes, const eng::Vec2& from, const eng::Vec2& to,
                  Route& out);
// One road first, then two; the path starts at `from` and ends at `to`, without the first points
// that would make the walker turn back (more than 90 degrees). Empty when no road leads there.
Route findPath(const std::vector<TripleRoute>& routes, const eng::Vec2& from, const eng::Vec2& to);

}  // namespace heroroute
