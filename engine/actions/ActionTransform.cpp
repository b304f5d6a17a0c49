/*
 * Interpolates scale, rotation and skew from values captured in startWithTarget. The "To" kinds
 * take their end as given, while the scale and skew "By" kinds inherit the update and only replace
 * the end once the base start has read the node. Rotation works with a signed turn or delta
 * instead.
 */
#include "engine/actions/ActionTransform.h"

#include <cmath>

#include "engine/actions/ActionTween.h"
#include "engine/scene/Node.h"

namespace eng {

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY) : _endX(scaleX), _endY(scaleY) {
    initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getScaleX();
    _startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!_target) return;
    _target->setScaleX(lerpExact(_startX, _endX, t));
    _target->setScaleY(lerpExact(_startY, _endY, t));
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ScaleTo(duration, factorX, factorY), _factorX(factorX), _factorY(factorY) {}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start values the base has just read, and replaces the factors the constructor
    // passed as provisional ends: scale 2 with factor 1.5 ends at 3.
    _endX = _startX * _factorX;
    _endY = _startY * _factorY;
}

RefPtr<Action> ScaleBy::reverse() const {
    if (_factorX == 0 || _factorY == 0) return nullptr;
    return create(_duration, 1 / _factorX, 1 / _factorY);
}

RotateTo::RotateTo(float duration, float degrees) : _end(degrees) {
    initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
    // From 350 to 10 the remainder is -340, which becomes a turn of 20; from 10 to 350, 340
    // becomes -20. Exactly -180 becomes 180.
    _turn = std::fmod(_end - _start, 360.f);
    if (_turn > 180) _turn -= 360;
    if (_turn <= -180) _turn += 360;
}

void RotateTo::update(float t) {
    // Start plus turn can be whole turns away from the requested angle: 350 + 20 is 370, not 10.
    if (_target) _target->setRotation(t == 1 ? _end : _start + _turn * t);
}

RotateBy::RotateBy(float duration, float degrees) : _delta(degrees) {
    initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getRotation();
}

void RotateBy::update(float t) {
    if (_target) _target->setRotation(lerpExact(_start, _start + _delta, t));
}

SkewTo::SkewTo(float duration, float skewX, float skewY) : _endX(skewX), _endY(skewY) {
    initWithDuration(duration);
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startX = target->getSkewX();
    _startY = target->getSkewY();
}

void SkewTo::update(float t) {
    if (!_target) return;
    _target->setSkewX(lerpExact(_startX, _endX, t));
    _target->setSkewY(lerpExact(_startY, _endY, t));
}

SkewBy::SkewBy(float duration, float deltaX, float deltaY)
    : SkewTo(duration, deltaX, deltaY), _deltaX(deltaX), _deltaY(deltaY) {}

void SkewBy::startWithTarget(Node* target) {
    SkewTo::startWithTarget(target);
    // Derived afresh at each start, so a second run adds the delta again.
    _endX = _startX + _deltaX;
    _endY = _startY + _deltaY;
}

}  // namespace eng
