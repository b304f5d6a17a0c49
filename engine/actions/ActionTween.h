#pragma once

#include <functional>

#include "engine/actions/Action.h"

namespace eng {

// Waits; the spacer of sequences.
class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) { initWithDuration(duration); }
    static RefPtr<DelayTime> create(float duration) { return makeRef<DelayTime>(duration); }
    RefPtr<Action> clone() const override { return withTag(create(_duration)); }
    RefPtr<Action> reverse() const override { return create(_duration); }
};

// Tweens a float from `from` to `to` over the duration, handing each value to a callback; the
// last value is exactly `to`. Needs no particular target: run it on the node it animates.
class ActionFloat : public ActionInterval {
public:
    using Callback = std::function<void(float value)>;
    ActionFloat(float duration, float from, float to, Callback callback);
    static RefPtr<ActionFloat> create(float duration, float from, float to, Callback callback) {
        return makeRef<ActionFloat>(duration, from, to, std::move(callback));
    }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _from, _to, _callback)); }
    RefPtr<Action> reverse() const override { return create(_duration, _to, _from, _callback); }

private:
    float _from, _to;
    Callback _callback;
};

// a + (b - a) * t that gives exactly b at t = 1.
template <class T>
T lerpExact(const T& a, const T& b, float t) {
    return t == 1 ? b : a + (b - a) * t;
}

}  // namespace eng
