/*
 * Moves a position along a list of points and picks the allowed angle that fits the direction of
 * travel. setRoute places the unit at the first point, update advances it, and both go through
 * setLocation, which selects the angle and then reports the new position to the callback.
 * _currentSegment is the index of the point being approached; once it equals the route size the
 * walk is finished and update does nothing.
 */
#include "game/unit/Mover.h"

#include <cmath>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "game/BoardRandom.h"
#include "sx/common/Conversions.h"
#include "sx/common/Geometry.h"
#include "sx/common/Split.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

// Only raises negative angles: -30 becomes 330, while 360 and above stay as they are.
float normalizedAngle(float angle) {
    while (angle < 0) angle += 360;
    return angle;
}

// The unit vector along v; zero for a vector too short to have a direction (never NaN).
eng::Vec2 unitVector(const eng::Vec2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // The negated comparison is also true for a NaN length.
    if (!(length > 1e-6f) || !std::isfinite(length)) return {0, 0};
    return {v.x / length, v.y / length};
}

}  // namespace

void Mover::load(const pugi::xml_node& element) {
    const pugi::xml_node params = element.child("params");
    std::vector<std::string> pieces;
    sx::split(pieces, params.child("allowangles").attribute("value").as_string(), ',');
    for (const std::string& piece : pieces)
        _allowAngles.push_back(static_cast<unsigned>(sx::strToInt(piece)));
    const float threshold = params.child("thresold").attribute("value").as_float(0);
    // Negative values become 0 first, because converting a negative float to unsigned is
    // undefined.
    _threshold = threshold > 0 ? static_cast<unsigned>(threshold) : 0;
}

void Mover::setRoute(const std::vector<eng::Vec2>& points) {
    _route = points;
    _currentSegment = 0;
    if (_route.empty()) return;
    // If the unit already stands on the first point, setLocation sees a zero direction and this
    // angle is kept.
    setDirection(_route.size() > 1 ? _route[1] - _route[0] : eng::Vec2(1, 0));
    setLocation(_route[0]);
}

void Mover::update(float dt) {
    const float step = _velocity * dt;
    // Also refuses a NaN speed or step: nothing moves then.
    if (isFinished() || !(step > 0) || !std::isfinite(step)) return;
    eng::Vec2 d;
    while (true) {
        d = _route[_currentSegment] - _position;
        // Points closer than one step are skipped: with step 5 and points 3 and 10 ahead, the unit
        // heads for the second. After the last point d still leads towards it, so a final move is
        // made before _onFinish.
        if (d.length() / step < 1) {
            if (++_currentSegment < _route.size()) continue;
        }
        break;
    }
    const eng::Vec2 direction = unitVector(d);
    // A diagonal direction has x about 0.707 and so moves at about 0.85 of the step.
    const float k = (1 + std::fabs(direction.x)) / 2;
    setLocation(_position + direction * (step * k));
    if (_currentSegment == _route.size() && _onFinish) _onFinish();
}

void Mover::setLocation(const eng::Vec2& point) {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return;
    // Taken before _position is overwritten; the angle is then chosen before the callback, which
    // may read it.
    const eng::Vec2 direction = unitVector(point - _position);
    _position = point;
    setDirection(direction);
    if (_onChangePosition) _onChangePosition(_position, direction);
}

void Mover::setDirection(const eng::Vec2& vector) {
    if ((vector.x == 0 && vector.y == 0) || !std::isfinite(vector.x) || !std::isfinite(vector.y)) return;
    const float a = normalizedAngle(sx::getDirectionByVector(vector));
    for (const unsigned angle : _allowAngles) {
        const float A = static_cast<float>(angle), T = static_cast<float>(_threshold);
        // Bounds are exclusive and the first match wins. Angle 90 with threshold 20 accepts 70 to
        // 110; angle 0 wraps and accepts below 20 or above 340. Without a match the previous angle
        // stays.
        const bool match = A - T >= 0 ? (a < A + T && a > normalizedAngle(A - T))
                                      : (a < A + T || a > normalizedAngle(A - T));
        if (match) {
            _currentAngle = angle;
            return;
        }
    }
}

unsigned Mover::getRandomAngle(BoardRandom& random) const {
    // Returns without drawing, so the board's stream does not advance.
    if (_allowAngles.empty()) return 0;
    return _allowAngles[random.next() % _allowAngles.size()];
}

void Mover::setRouteCurrentSegment(unsigned index, bool alsoCurrent) {
    _targetSegment = index;
    if (alsoCurrent) _currentSegment = index;
}

float Mover::getRouteCurrentSegmentPercent() const {
    if (_currentSegment == 0 || _currentSegment >= _route.size()) return 0;
    const eng::Vec2& previous = _route[_currentSegment - 1];
    const eng::Vec2 along = previous - _route[_currentSegment];
    const float whole = along.x * along.x + along.y * along.y;
    if (!(whole > 0)) return 0;
    const eng::Vec2 done = _position - previous;
    // The ratio is of squared lengths: halfway along a segment gives 0.25, not 0.5.
    return (done.x * done.x + done.y * done.y) / whole;
}

void Mover::setRouteCurrentSegmentPercent(float) {
    if (_currentSegment == 0 || _currentSegment >= _route.size()) return;
    // From the default speed each time: repeated snapshots never compound.
    if (_currentSegment < _targetSegment)
        _velocity = _defaultVelocity * 1.1f;
    else if (_currentSegment > _targetSegment)
        _velocity = _defaultVelocity / 1.1f;
    else
        _velocity = _defaultVelocity;
}
