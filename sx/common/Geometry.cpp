/*
 * Computes angles, distances, circle points, timed routes and hit tests from points and nodes.
 * Nothing is kept between calls here, but getRandPointInPlace draws from the shared random source,
 * so calling it shifts every later draw. Angles that are returned grow clockwise, while those
 * passed to cos and sin grow counter-clockwise.
 */
#include "sx/common/Geometry.h"

#include <cmath>
#include <numbers>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionMove.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "sx/common/Random.h"

namespace sx {

float getAngle(const eng::Vec2& a, const eng::Vec2& b) {
    // The cross and dot products give atan2 the counter-clockwise angle in radians; the negative
    // factor makes it clockwise degrees. From (1, 0) to (0, 1) that is atan2(1, 0) = pi/2, so -90.
    const float angle = std::atan2(a.x * b.y - b.x * a.y, a.x * b.x + a.y * b.y) *
                        static_cast<float>(-180 / std::numbers::pi);
    // atan2 gives +pi for opposite vectors, which would read -180.
    return angle <= -180 ? angle + 360 : angle;
}

float getDirectionByVector(const eng::Vec2& v) {
    return getAngle({1, 0}, v);
}

float getDistance(const eng::Vec2& p, const eng::Vec2& a, const eng::Vec2& b) {
    const float length = a.distance(b);
    if (length == 0) return p.distance(a);
    // The cross product is the area of the parallelogram on a-b, so dividing by the base leaves
    // the height.
    return std::fabs((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / length;
}

float distanse_pointToLineSegment(const eng::Vec2& a, const eng::Vec2& b, const eng::Vec2& p) {
    const eng::Vec2 ab = b - a;
    const float lengthSquared = ab.lengthSquared();
    if (lengthSquared == 0) return p.distance(a);
    // How far along a-b the foot of p lies, 0 at a and 1 at b, both ends included. For a (0, 0), b
    // (10, 0), p (5, 2): 50 / 100 = 0.5, the foot is (5, 0) and the distance 2.
    const float t = (p - a).dot(ab) / lengthSquared;
    if (t < 0 || t > 1) return 1e37f;
    return p.distance(a + ab * t);
}

void computePointsByRadius(std::vector<eng::Vec2>& out, float radius, int count, float startAngle) {
    out.clear();
    if (count <= 0) return;
    out.reserve(static_cast<size_t>(count));
    const double start = startAngle * std::numbers::pi / 180;
    const double step = 2 * std::numbers::pi / count;
    for (int i = 0; i < count; ++i) {
        // Multiplied out from the start each time, so rounding errors do not add up around the
        // circle.
        const double angle = start + i * step;
        out.emplace_back(static_cast<float>(radius * std::cos(angle)),
                         static_cast<float>(radius * std::sin(angle)));
    }
}

eng::Vec2 getRandPointInPlace(const eng::Vec2& center, float radius) {
    const double angle = rand_0_1() * 2 * std::numbers::pi;
    return center + eng::Vec2{static_cast<float>(radius * std::cos(angle)),
                              static_cast<float>(radius * std::sin(angle))};
}

IntrusivePtr<eng::ActionInterval> createRouteAction(const std::vector<eng::Vec2>& points, float speed) {
    // Written as a negation so that NaN is caught too. With fewer than two points there is no move
    // to time, hence no log line.
    if (!(speed > 0) && points.size() > 1) eng::log("createRouteAction: speed must be positive [%g]", speed);
    std::vector<eng::RefPtr<eng::FiniteTimeAction>> moves;
    moves.reserve(points.size());
    for (size_t i = 1; i < points.size(); ++i) {
        // From (0, 0) to (30, 40) at speed 100 takes 50 / 100 = 0.5.
        const float duration = speed > 0 ? points[i - 1].distance(points[i]) / speed : 0;
        moves.push_back(eng::MoveTo::create(duration, points[i]));
    }
    return eng::Sequence::create(std::move(moves));
}

bool checkPointInNode(const eng::Node* node, const eng::Vec2& point, int) {
    if (!node) return false;
    for (const eng::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const eng::Rect box = node->getBoundingBox();
    // All four comparisons are strict, so a box of zero width or height contains no point.
    return point.x > box.getMinX() && point.x < box.getMaxX() && point.y > box.getMinY() &&
           point.y < box.getMaxY();
}

}  // namespace sx
