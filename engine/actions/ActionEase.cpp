/*
 * Bends the progress of an interval action. The curve functions map progress to eased progress,
 * and ActionEase feeds the result straight to the inner action's update(), so the inner action is
 * never stepped here and lends only its duration. Start and stop are passed on so that the inner
 * action has its target while it is updated. Reversing pairs a curve with its opposite over the
 * reversed inner action.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

namespace eng {

namespace ease {

namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kBack = 1.70158f;
// Pins the end points, which the formulas miss by rounding.
float ends(float t, float value) {
    return t == 0 ? 0.f : t == 1 ? 1.f : value;
}
}  // namespace

float in(float t, float rate) {
    return ends(t, std::pow(t, rate));
}
float out(float t, float rate) {
    // The inverse function of in(): at rate 2, in() takes 0.5 to 0.25 and out() takes 0.25 back to
    // 0.5.
    return ends(t, std::pow(t, 1 / rate));
}

float inOut(float t, float rate) {
    // At rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
    float u = t * 2;
    return ends(t, u < 1 ? 0.5f * std::pow(u, rate) : 1 - 0.5f * std::pow(2 - u, rate));
}

float backIn(float t) {
    // Negative until t passes about 0.63, so the inner action must cope with progress below 0;
    // backOut() mirrors this and goes above 1.
    return ends(t, t * t * ((kBack + 1) * t - kBack));
}

float backOut(float t) {
    float u = t - 1;
    return ends(t, u * u * ((kBack + 1) * u + kBack) + 1);
}

float backInOut(float t) {
    constexpr float s = kBack * 1.525f;
    float u = t * 2;
    if (u < 1) return ends(t, 0.5f * u * u * ((s + 1) * u - s));
    u -= 2;
    return ends(t, 0.5f * (u * u * ((s + 1) * u + s) + 2));
}

float bounceOut(float t) {
    // Four arcs of one parabola, which meet at the value 1. As 7.5625 is 2.75 squared, the first
    // arc reaches 1 at t = 1 / 2.75; the others dip to 0.75, 0.9375 and 0.984375 between their
    // ends.
    float v;
    if (t < 1 / 2.75f) {
        v = 7.5625f * t * t;
    } else if (t < 2 / 2.75f) {
        float u = t - 1.5f / 2.75f;
        v = 7.5625f * u * u + 0.75f;
    } else if (t < 2.5f / 2.75f) {
        float u = t - 2.25f / 2.75f;
        v = 7.5625f * u * u + 0.9375f;
    } else {
        float u = t - 2.625f / 2.75f;
        v = 7.5625f * u * u + 0.984375f;
    }
    return ends(t, v);
}

float bounceIn(float t) {
    return ends(t, 1 - bounceOut(1 - t));
}

float bounceInOut(float t) {
    // Each half is a whole bounce at half height, and the two meet at 0.5.
    return ends(t, t < 0.5f ? 0.5f * (1 - bounceOut(1 - 2 * t)) : 0.5f * bounceOut(2 * t - 1) + 0.5f);
}

float sineIn(float t) {
    return ends(t, 1 - std::cos(t * kPi / 2));
}
float sineOut(float t) {
    return ends(t, std::sin(t * kPi / 2));
}
float sineInOut(float t) {
    return ends(t, -0.5f * (std::cos(kPi * t) - 1));
}

float bezier(float t, float p0, float p1, float p2, float p3) {
    // The end points are not pinned to 0 and 1 here, since they are p0 and p3.
    const float u = 1 - t;
    return u * u * u * p0 + 3 * t * u * u * p1 + 3 * t * t * u * p2 + t * t * t * p3;
}

}  // namespace ease

ActionEase::ActionEase(ActionInterval* inner) : _inner(inner) {
    // Reads the inner action, so it must not be null; the create() functions turn null away first.
    initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (_target) _inner->stop();
    ActionInterval::stop();
}

namespace {
// The opposite ease over the reversed inner action.
template <class Ease, class... Rate>
RefPtr<Action> opposite(const ActionInterval& inner, Rate... rate) {
    // Holds the reversed action until the new ease has been created over it.
    auto r = reverseAs<ActionInterval>(inner);
    return r ? Ease::create(r.get(), rate...) : nullptr;
}
}  // namespace

RefPtr<Action> EaseIn::reverse() const {
    return opposite<EaseOut>(*_inner, _rate);
}
RefPtr<Action> EaseOut::reverse() const {
    return opposite<EaseIn>(*_inner, _rate);
}
RefPtr<Action> EaseInOut::reverse() const {
    return opposite<EaseInOut>(*_inner, _rate);
}
RefPtr<Action> EaseBackIn::reverse() const {
    return opposite<EaseBackOut>(*_inner);
}
RefPtr<Action> EaseBackOut::reverse() const {
    return opposite<EaseBackIn>(*_inner);
}
RefPtr<Action> EaseBackInOut::reverse() const {
    return opposite<EaseBackInOut>(*_inner);
}
RefPtr<Action> EaseBounceIn::reverse() const {
    return opposite<EaseBounceOut>(*_inner);
}
RefPtr<Action> EaseBounceOut::reverse() const {
    return opposite<EaseBounceIn>(*_inner);
}
RefPtr<Action> EaseBounceInOut::reverse() const {
    return opposite<EaseBounceInOut>(*_inner);
}
RefPtr<Action> EaseSineIn::reverse() const {
    return opposite<EaseSineOut>(*_inner);
}
RefPtr<Action> EaseSineOut::reverse() const {
    return opposite<EaseSineIn>(*_inner);
}
RefPtr<Action> EaseSineInOut::reverse() const {
    return opposite<EaseSineInOut>(*_inner);
}

RefPtr<Action> EaseBezier::reverse() const {
    // Mirroring reverses the order of the control values and takes each from 1: (0, 0.2, 0.6, 1)
    // becomes (0, 0.4, 0.8, 1).
    return opposite<EaseBezier>(*_inner, 1 - _p[3], 1 - _p[2], 1 - _p[1], 1 - _p[0]);
}

}  // namespace eng
