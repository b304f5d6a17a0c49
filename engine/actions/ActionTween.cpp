/*
 * Feeds a callback values between two floats as progress t reaches 1; an empty callback is
 * skipped.
 */
#include "engine/actions/ActionTween.h"

namespace eng {

ActionFloat::ActionFloat(float duration, float from, float to, Callback callback)
    : _from(from), _to(to), _callback(std::move(callback)) {
    initWithDuration(duration);
}

void ActionFloat::update(float t) {
    if (_callback) _callback(lerpExact(_from, _to, t));
}

}  // namespace eng
