/*
 * Starting an action binds its target, and the instant and interval kinds also rewind their
 * progress there, so one object can run again.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <limits>

namespace eng {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void Action::step(float) {}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float) {
    update(1);
    _done = true;
}

bool ActionInterval::initWithDuration(double d) {
    // NaN fails d > 0 and gives 0. The cap comes before the cast because converting an
    // out-of-range double to float is undefined.
    _duration =
        d > 0 ? static_cast<float>(std::min(d, static_cast<double>(std::numeric_limits<float>::max()))) : 0;
    _elapsed = 0;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
}

}  // namespace eng
