/*
 * Drives a ProgressTimer's percentage from t. Starting an action checks the node's type and keeps
 * the timer, and each update then interpolates between two ends, so updates have no effect until a
 * start has found a timer. One kind reads its first end from the timer, the other is given both.
 */
#include "engine/actions/ActionProgress.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace eng {

namespace {

ProgressTimer* timerOf(Node* target, const char* action) {
    // On another node type the cast yields null, which the callers store and their updates test.
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    ENG_ASSERT(timer != nullptr, action);
    return timer;
}

}  // namespace

RefPtr<ProgressTo> ProgressTo::create(float duration, float percentage) {
    auto a = makeRef<ProgressTo>();
    a->initWithDuration(duration);
    a->_to = percentage;
    return a;
}

RefPtr<Action> ProgressTo::clone() const {
    return create(_duration, _to);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = timerOf(target, "ProgressTo runs on a ProgressTimer only");
    // Read at each start, so a rerun sets out from the current value: 20 towards 80 stands at 50
    // when t = 0.5.
    _from = _timer ? _timer->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (_timer) _timer->setPercentage(_from + (_to - _from) * t);
}

RefPtr<ProgressFromTo> ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    auto a = makeRef<ProgressFromTo>();
    a->initWithDuration(duration);
    a->_from = fromPercentage;
    a->_to = toPercentage;
    return a;
}

RefPtr<Action> ProgressFromTo::clone() const {
    return create(_duration, _from, _to);
}

RefPtr<Action> ProgressFromTo::reverse() const {
    return create(_duration, _to, _from);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _timer = timerOf(target, "ProgressFromTo runs on a ProgressTimer only");
}

void ProgressFromTo::update(float t) {
    if (_timer) _timer->setPercentage(_from + (_to - _from) * t);
}

}  // namespace eng
