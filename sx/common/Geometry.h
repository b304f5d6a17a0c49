#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"
#include "sx/IntrusivePtr.h"

namespace eng {
class Node;
}

// Plane geometry in degrees, y up, positive angles clockwise.
namespace sx {

// The signed angle from a to b, in (-180, 180].
float getAngle(const eng::Vec2& a, const eng::Vec2& b);
// 0 right, -90 up, 90 down, 180 left.
float getDirectionByVector(const eng::Vec2& v);
// From p to the infinite line through a and b (to a itself when a == b).
float getDistance(const eng::Vec2& p, const eng::Vec2& a, const eng::Vec2& b);
// From p to the segment a-b, or 1e37 when p does not project onto it (when a == b: to a).
float distanse_pointToLineSegment(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p);
// out becomes `count` points on a circle around the origin, the first at startAngle degrees
// (counter-clockwise, as cos/sin go), evenly spaced.
void computePointsByRadius(std::vector<eng::Vec2>& out, float radius, int count, float startAngle);
// A point on the circle around center, at a random angle.
eng::Vec2 getRandPointInPlace(const eng::Vec2& center, float radius);

// Straight moves along the points at the given speed (points per second), from the second point
// on: the node is expected to stand on the first. A speed that is not positive is a data error:
// logged, the moves take no time.
IntrusivePtr<eng::ActionInterval> createRouteAction(const std::vector<eng::Vec2>& points, float speed);

// True when the node and all its ancestors are visible and the point (in the parent's space) lies
// strictly inside the node's bounding box.
bool checkPointInNode(const eng::Node* node, const eng::Vec2& point, int unused = 0);

}  // namespace sx
