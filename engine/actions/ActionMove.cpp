/*
 * Moves a node along straight, hopping or curved paths. The relative kinds turn t into an offset
 * and hand it to one shared step that absorbs outside position changes; the absolute kinds record
 * the start position in startWithTarget and work from it, reusing the relative kinds' path
 * formulas for hops and curves. Starting must therefore come before the first update.
 */
#include "engine/actions/ActionMove.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionTween.h"
#include "engine/scene/Node.h"

namespace eng {

void RelativeMove::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = _previous = target->getPosition();
}

void RelativeMove::moveToOffset(const Vec2& offset) {
    if (!_target) return;
    // Whatever moved the node since the last update shifts the start too. With start 10 and last
    // set 15, a node found at 18 makes start 13, so offset 6 gives 19.
    _start += _target->getPosition() - _previous;
    _previous = _start + offset;
    _target->setPosition(_previous);
}

MoveBy::MoveBy(float duration, const Vec2& delta) : _delta(delta) {
    initWithDuration(duration);
}

MoveTo::MoveTo(float duration, const Vec2& position) : _end(position) {
    initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void MoveTo::update(float t) {
    if (_target) _target->setPosition(lerpExact(_start, _end, t));
}

JumpBy::JumpBy(float duration, const Vec2& delta, float height, int jumps)
    : _delta(delta), _height(height), _jumps(std::max(0, jumps)) {
    initWithDuration(duration);
}

Vec2 JumpBy::offsetAt(const Vec2& delta, float height, int jumps, float t) {
    // Fraction of the current hop: 2 jumps at t = 0.25 give 0.5, where 4 * 0.5 * 0.5 reaches the
    // full height. Zero jumps keep it at 0, which leaves a straight line.
    float hop = std::fmod(t * static_cast<float>(jumps), 1.f);
    return {delta.x * t, height * 4 * hop * (1 - hop) + delta.y * t};
}

void JumpBy::update(float t) {
    moveToOffset(offsetAt(_delta, _height, _jumps, t));
}

JumpTo::JumpTo(float duration, const Vec2& position, float height, int jumps)
    : _end(position), _height(height), _jumps(std::max(0, jumps)) {
    initWithDuration(duration);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
}

void JumpTo::update(float t) {
    if (!_target) return;
    _target->setPosition(t == 1 ? _end : _start + JumpBy::offsetAt(_end - _start, _height, _jumps, t));
}

BezierBy::BezierBy(float duration, const BezierConfig& config) : _config(config) {
    initWithDuration(duration);
}

Vec2 BezierBy::pointAt(const BezierConfig& c, float t) {
    float u = 1 - t;
    return c.controlPoint1 * (3 * u * u * t) + c.controlPoint2 * (3 * u * t * t) +
           c.endPosition * (t * t * t);
}

RefPtr<Action> BezierBy::reverse() const {
    const Vec2& end = _config.endPosition;
    // Seen from the old end, the control points swap roles: controls (2, 5), (8, 5) and end (10,
    // 0) become (-2, 5), (-8, 5) and (-10, 0).
    return create(_duration, {_config.controlPoint2 - end, _config.controlPoint1 - end, -end});
}

BezierTo::BezierTo(float duration, const BezierConfig& config) : _config(config) {
    initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getPosition();
    _relative = {_config.controlPoint1 - _start, _config.controlPoint2 - _start,
                 _config.endPosition - _start};
}

void BezierTo::update(float t) {
    if (!_target) return;
    _target->setPosition(t == 1 ? _config.endPosition : _start + BezierBy::pointAt(_relative, t));
}

}  // namespace eng
