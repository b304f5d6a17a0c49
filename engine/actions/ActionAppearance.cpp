/*
 * Turns progress into a node's visibility, opacity or colour. Each action records the node's state
 * in startWithTarget(), and update() works from that record, not from the last frame's value, so
 * rounding to bytes doesn't add up. A start must therefore come before the first update.
 */
#include "engine/actions/ActionAppearance.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionTween.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// Clamped before rounding: lround of a value out of its range, or not a number, has no result.
std::uint8_t toByte(float v) {
    // The negated test also catches not-a-number, which fails every comparison, and gives 0 for
    // it.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint8_t>(std::lround(v));
}
}  // namespace

Blink::Blink(float duration, int times) : _times(std::max(0, times)) {
    initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _originalVisible = target->isVisible();
    _finished = false;
}

void Blink::update(float t) {
    if (!_target) return;
    _finished = t >= 1;
    if (_finished || _times == 0) {
        _target->setVisible(_originalVisible);
        return;
    }
    // Two blinks make a slice of 0.5: t = 0.2 is hidden, 0.3 visible, 0.6 (0.1 into the second
    // slice) hidden again.
    float slice = 1.f / static_cast<float>(_times);
    _target->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // A blink that reached its end has restored the visibility already; doing it again would undo
    // a later change.
    if (_target && !_finished) _target->setVisible(_originalVisible);
    ActionInterval::stop();
}

FadeTo::FadeTo(float duration, std::uint8_t opacity) : _end(opacity) {
    initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (_target) _target->setOpacity(toByte(lerpExact<float>(_start, _end, t)));
}

RefPtr<Action> FadeIn::reverse() const {
    return FadeOut::create(_duration);
}

TintTo::TintTo(float duration, const Color3B& color) : _color(color) {
    initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const Color3B& c = target->getColor();
    _start[0] = c.r;
    _start[1] = c.g;
    _start[2] = c.b;
    _end[0] = _color.r;
    _end[1] = _color.g;
    _end[2] = _color.b;
}

void TintTo::update(float t) {
    if (!_target) return;
    _target->setColor({toByte(lerpExact(_start[0], _end[0], t)), toByte(lerpExact(_start[1], _end[1], t)),
                       toByte(lerpExact(_start[2], _end[2], t))});
}

TintBy::TintBy(float duration, int deltaR, int deltaG, int deltaB)
    : TintTo(duration, {}), _delta{deltaR, deltaG, deltaB} {}

void TintBy::startWithTarget(Node* target) {
    // The base call fills _start and has to come first. The _end it sets is replaced here: 200
    // with a delta of 100 ends at 255.
    TintTo::startWithTarget(target);
    for (int i = 0; i < 3; ++i) _end[i] = std::clamp(_start[i] + static_cast<float>(_delta[i]), 0.f, 255.f);
}

}  // namespace eng
