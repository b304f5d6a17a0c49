/*
 * Builds a hero's walking path from the main lines of the roads. findPath tries each road alone
 * and falls back to findTwoRoute, which joins two findOneRoute legs at a point of the first road.
 * It then adds the exact goal, trims leading points that lie behind the walker and puts the start
 * in front.
 */
#include "game/unit/HeroRoute.h"

#include <limits>

#include "game/gameboard.h"

namespace heroroute {

namespace {

// On a tie the lower index wins. An empty line also gives 0, so the caller must rule that out
// before indexing.
size_t nearest(const Route& line, const eng::Vec2& point) {
    size_t best = 0;
    for (size_t i = 1; i < line.size(); ++i)
        if (line[i].distance(point) < line[best].distance(point)) best = i;
    return best;
}

// Squared steps favour many short steps over one long jump: ten steps of 10 cost 1000, a single
// one of 100 costs 10000.
float cost(const eng::Vec2& from, const Route& path, const eng::Vec2& to) {
    float sum = 0;
    eng::Vec2 last = from;
    for (const eng::Vec2& point : path) {
        sum += (point - last).lengthSquared();
        last = point;
    }
    return sum + (to - last).lengthSquared();
}

}  // namespace

bool findOneRoute(const TripleRoute& route, const eng::Vec2& from, const eng::Vec2& to, Route& out,
                  float fromReach) {
    out.clear();
    if (route.main.empty() || !GameBoard::checkPointOnRoute(from, route, fromReach) ||
        !GameBoard::checkPointOnRoute(to, route, kGoalReach))
        return false;
    const size_t start = nearest(route.main, from);
    const size_t end = nearest(route.main, to);
    if (start == end) {
        out.push_back(route.main[start]);
        return true;
    }
    // The line may be walked either way: from index 1 to 4 gives 1, 2, 3, and from 4 to 1 gives 4,
    // 3, 2.
    const long step = start < end ? 1 : -1;
    for (long i = static_cast<long>(start); i != static_cast<long>(end); i += step)
        out.push_back(route.main[static_cast<size_t>(i)]);
    return true;
}

bool findTwoRoute(const std::vector<TripleRoute>& routes, const eng::Vec2& from, const eng::Vec2& to,
                  Route& out) {
    // A road near neither end can serve as neither leg, so it is left out of the nested search.
    std::vector<const TripleRoute*> candidates;
    for (const TripleRoute& route : routes)
        if (GameBoard::checkPointOnRoute(from, route, kWalkerReach) ||
            GameBoard::checkPointOnRoute(to, route, kGoalReach))
            candidates.push_back(&route);
    float best = std::numeric_limits<float>::infinity();
    out.clear();
    Route first, second;
    for (const TripleRoute* route : candidates)
        for (const eng::Vec2& point : route->main) {
            if (!findOneRoute(*route, from, point, first)) continue;
            // findOneRoute leaves out the end point, so the change-over point is added here.
            first.push_back(point);
            for (const TripleRoute* next : candidates) {
                // Uses the smaller reach, so the roads must lie close together at the change-over;
                // the walker's reach would allow a long jump across open ground.
                if (!findOneRoute(*next, point, to, second, kGoalReach)) continue;
                Route path = first;
                path.insert(path.end(), second.begin(), second.end());
                const float c = cost(from, path, to);
                if (c < best) {
                    best = c;
                    out = std::move(path);
                }
            }
        }
    return !out.empty();
}

Route findPath(const std::vector<TripleRoute>& routes, const eng::Vec2& from, const eng::Vec2& to) {
    Route path;
    bool found = false;
    // The first road that serves both ends wins, even if a later one is shorter.
    for (const TripleRoute& route : routes)
        if ((found = findOneRoute(route, from, to, path))) break;
    if (!found && !findTwoRoute(routes, from, to, path)) return {};
    // Added before trimming so that the last road point can be dropped too. Walking from x = 4 to
    // 12 with only road point 0 between, (0 - 4) * (12 - 0) is negative, so 0 goes and the path is
    // 4, 12.
    path.push_back(to);
    while (path.size() >= 2 && (path[0] - from).dot(path[1] - path[0]) < 0) path.erase(path.begin());
    path.insert(path.begin(), from);
    return path;
}

}  // namespace heroroute
