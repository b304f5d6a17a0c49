/*
 * Builds larger actions by translating one progress or frame time into that of the parts.
 * Sequence, Spawn and Repeat turn progress into elapsed time and derive each part's local progress
 * from it, while RepeatForever and Speed hand frame time on through step(). startWithTarget()
 * resets the bookkeeping for a new run, and stop() reaches the started parts before the base
 * class. A part's update may stop the whole action, so _target is tested again before work goes
 * on.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/actions/ActionTween.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

constexpr double kLongest = std::numeric_limits<float>::max();

// Copies of the parts' actions, in order: what Sequence and Spawn are cloned from.
template <class Part>
std::vector<RefPtr<FiniteTimeAction>> cloneParts(const std::vector<Part>& parts) {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(parts.size());
    for (const Part& p : parts) copies.push_back(cloneAs<FiniteTimeAction>(*p.action));
    return copies;
}

}  // namespace

// -- Sequence

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions) {
    // Summed in double and held to the float range: parts too long to follow each other start at
    // the longest time a float holds, and are never reached.
    double start = 0;
    for (auto& a : actions) {
        if (!a) continue;
        // Read before the move below, which empties a. Durations of 1, 0 and 2 give starts of 0, 1
        // and 1 and a total of 3.
        float d = std::max(0.f, a->getDuration());
        _parts.push_back({std::move(a), static_cast<float>(std::min(start, kLongest)), d});
        start += d;
    }
    initWithDuration(start);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _current = -1;
    _started = 0;
    _active = nullptr;
}

void Sequence::stop() {
    // Finished parts are stopped only here, since an easing may still play them backwards. Parts
    // never reached were never started and get no stop().
    for (size_t i = 0; i < _started; ++i) _parts[i].action->stop();
    _started = 0;
    _active = nullptr;
    ActionInterval::stop();
}

bool Sequence::play(size_t i, float t) {
    Part& p = _parts[i];
    if (i >= _started) {
        // Counted before the part starts, so that if the part stops the sequence, stop() includes
        // it.
        _started = i + 1;
        p.action->startWithTarget(_target);
        // An instant gets its single update here, at progress 1; later calls pass it by because
        // its duration is 0.
        p.action->update(p.duration > 0 ? t : 1);
    } else if (p.duration > 0) {
        p.action->update(t);
    }
    return _target != nullptr;
}

void Sequence::update(float t) {
    if (!_target) return;
    float time = t * _duration;
    // The tolerance lets a time that rounding left just short of a part's start count as having
    // reached it. Negative time is held to 0, which keeps it in the first part.
    float reach = std::max(time, 0.f) + timeTolerance(_duration);
    if (_active && reach >= _windowStart && reach < _windowEnd) {
        // Still in the part of the last update, already started: what play() would do.
        if (_activeDuration > 0) {
            float local = (time - _activeStart) / _activeDuration;
            if (time >= 0) local = std::max(local, 0.f);
            _active->update(local);
        }
        return;
    }
    if (_parts.empty()) return;
    int last = static_cast<int>(_parts.size()) - 1;
    // The search begins at the current part and goes either way. With starts 0, 1, 1 and durations
    // 1, 0, 2, time 1 leads past the instant to the last part, as equal starts count as reached.
    int k = std::max(_current, 0);
    while (k < last && _parts[k + 1].start <= reach) ++k;
    while (k > 0 && _parts[k].start > reach) --k;

    if (k > _current) {
        // The part being left is brought to its exact end, then parts jumped over are started and
        // completed in order, so the next one starts from the state they leave. Nothing has been
        // started yet when _current is -1.
        if (_current >= 0 && !play(_current, 1)) return;
        for (int i = _current + 1; i < k; ++i)
            if (!play(i, 1)) return;
    } else {
        // Going back, the parts left behind are returned to their beginning, latest first, undoing
        // them in the opposite order.
        for (int i = _current; i > k; --i)
            if (!play(i, 0)) return;
    }
    _current = k;
    const Part& p = _parts[k];
    float local = p.duration > 0 ? (time - p.start) / p.duration : 1;
    // Only an easing below zero takes a part before its start.
    if (time >= 0) local = std::max(local, 0.f);
    // Leaves before the window is stored: stop() has cleared _active, and it must stay cleared.
    if (!play(k, local)) return;
    constexpr float kEndless = std::numeric_limits<float>::infinity();
    _active = p.action.get();
    _activeStart = p.start;
    _activeDuration = p.duration;
    // The last part's window has no upper end, so progress above 1 goes on in that part and
    // extrapolates it.
    _windowStart = k > 0 ? p.start : -kEndless;
    _windowEnd = k < last ? _parts[k + 1].start : kEndless;
}

RefPtr<Action> Sequence::clone() const {
    return withTag(create(cloneParts(_parts)));
}

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(_parts.size());
    for (auto it = _parts.rbegin(); it != _parts.rend(); ++it) {
        auto r = reverseAs<FiniteTimeAction>(*it->action);
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}

// -- Spawn

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions) {
    float longest = 0;
    for (auto& a : actions) {
        if (!a) continue;
        float d = std::max(0.f, a->getDuration());
        _parts.push_back({std::move(a), d, 0, false});
        longest = std::max(longest, d);
    }
    initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (auto& p : _parts) {
        // Makes the first update of a new run reach the part even if its local progress equals the
        // one left in last.
        p.updated = false;
        p.action->startWithTarget(target);
    }
}

void Spawn::stop() {
    if (_target)
        for (auto& p : _parts) p.action->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    float time = t * _duration;
    float tolerance = timeTolerance(_duration);
    for (auto& p : _parts) {
        // Tested for each part, because the one before may have stopped the spawn.
        if (!_target) return;
        float local = 1;
        if (p.duration > 0) {
            // The longest part takes t itself, which avoids a rounding detour and lets overshoot
            // through. A 1 s part in a 4 s spawn is at 0.5 when t is 0.125, and stays at 1 from t
            // = 0.25.
            bool longest = p.duration >= _duration - tolerance;
            local = longest ? t : (time >= p.duration - tolerance ? 1 : time / p.duration);
        }
        // Instants run once; a held end is not set again.
        if (p.updated && (p.duration <= 0 || local == p.last)) continue;
        p.updated = true;
        p.last = local;
        p.action->update(local);
    }
}

RefPtr<Action> Spawn::clone() const {
    return withTag(create(cloneParts(_parts)));
}

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> reversed;
    reversed.reserve(_parts.size());
    for (auto& p : _parts) {
        RefPtr<FiniteTimeAction> r = reverseAs<FiniteTimeAction>(*p.action);
        if (!r) return nullptr;
        // A 1 s part in a 3 s spawn held its end for 2 s, so its reverse first waits 2 s.
        if (p.duration < _duration) r = Sequence::create({DelayTime::create(_duration - p.duration), r});
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}

// -- Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : _inner(action), _times(times), _innerDuration(std::max(0.f, action->getDuration())) {
    // Multiplied in double, as a long duration times a large count could overflow a float.
    initWithDuration(static_cast<double>(_innerDuration) * times);
}

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned times) {
    ENG_ASSERT(action != nullptr, "Repeat needs an action");
    // The constructor reads the action's duration, so null has to be turned away before it.
    if (!action) return nullptr;
    return makeRef<Repeat>(action, times);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _cycle = -1;
    _innerRunning = false;
}

void Repeat::stop() {
    if (_innerRunning) _inner->stop();
    _innerRunning = false;
    ActionInterval::stop();
}

void Repeat::startCycle() {
    ++_cycle;
    _inner->startWithTarget(_target);
    _innerRunning = true;
}

bool Repeat::finishCycle() {
    // Gives the cycle its exact end state, from which the next cycle starts.
    _inner->update(1);
    // Here stop() has already stopped the inner action, as _innerRunning was still set; it must
    // not be stopped twice.
    if (!_target) return false;
    _inner->stop();
    _innerRunning = false;
    return true;
}

void Repeat::update(float t) {
    // Zero times must leave here also because _times - 1 below would wrap around.
    if (_times == 0 || !_target) return;
    if (_innerDuration <= timeTolerance(_innerDuration)) {
        // With next to no duration there is nothing to divide by, so all cycles run in the first
        // update, and later updates find none left. _cycle is signed and 64 bits wide, so its -1
        // compares correctly with the unsigned count.
        while (_cycle + 1 < _times) {
            startCycle();
            if (!finishCycle()) return;
        }
        return;
    }
    float time = t * _duration;
    // Three cycles of 2 s at t = 0.75 give time 4.5 and target 2; cycles 0 and 1 are completed and
    // cycle 2 plays at 0.25. At t = 1 the quotient 3 is held to cycle 2, which then gets progress
    // 1.
    double cycles = std::floor((std::max(time, 0.f) + timeTolerance(_duration)) / _innerDuration);
    // Compared before the conversion, which a value out of range (or not a number) would not survive.
    auto target =
        static_cast<std::int64_t>(cycles >= 0 ? std::min(cycles, static_cast<double>(_times - 1)) : 0);
    if (_cycle < 0) startCycle();
    if (target > _cycle) {
        if (!finishCycle()) return;
        while (_cycle + 1 < target) {
            startCycle();
            if (!finishCycle()) return;
        }
        startCycle();
    }
    float local = time / _innerDuration - static_cast<float>(_cycle);
    // The tolerance can start a cycle slightly early, and this keeps it from a negative progress.
    // When time goes back into an earlier cycle the negative value stays: time 3.5 during cycle 2
    // gives -0.25.
    if (time >= 0 && target == _cycle) local = std::max(local, 0.f);
    _inner->update(local);
}

RefPtr<Action> Repeat::clone() const {
    return withTag(create(cloneAs<FiniteTimeAction>(*_inner).get(), _times));
}

RefPtr<Action> Repeat::reverse() const {
    auto r = reverseAs<FiniteTimeAction>(*_inner);
    return r ? create(r.get(), _times) : nullptr;
}

// -- RepeatForever

RepeatForever::RepeatForever(ActionInterval* action) : _inner(action) {}

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* action) {
    ENG_ASSERT(action != nullptr, "RepeatForever needs an action");
    if (!action) return nullptr;
    return makeRef<RepeatForever>(action);
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!_target) return;
    _inner->step(dt);
    float d = _inner->getDuration();
    bool instant = d <= ActionInterval::timeTolerance(d);
    while (_target && _inner->isDone()) {
        // Read before the restart begins a new run. With a 1 s inner action, 2.5 s left over run
        // two more full cycles and half of a third.
        float overflow = _inner->getOverflow();
        _inner->stop();
        _inner->startWithTarget(_target);
        // An instant would be done again at once and keep this loop running forever; restarted, it
        // waits for the next frame.
        if (instant) break;
        _inner->step(overflow);
    }
}

RefPtr<Action> RepeatForever::clone() const {
    return withTag(create(cloneAs<ActionInterval>(*_inner).get()));
}

RefPtr<Action> RepeatForever::reverse() const {
    auto r = reverseAs<ActionInterval>(*_inner);
    return r ? create(r.get()) : nullptr;
}

// -- Speed

Speed::Speed(Action* action, float speed) : _inner(action) {
    // Goes through the setter so that its limits hold from the start.
    setSpeed(speed);
}

RefPtr<Speed> Speed::create(Action* action, float speed) {
    ENG_ASSERT(action != nullptr, "Speed needs an action");
    if (!action) return nullptr;
    return makeRef<Speed>(action, speed);
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_target) _inner->stop();
    Action::stop();
}

void Speed::step(float dt) {
    if (_target) _inner->step(dt * _speed);
}

RefPtr<Action> Speed::clone() const {
    // The copy takes the speed as it is now, including changes made since creation.
    return withTag(create(_inner->clone().get(), _speed));
}

RefPtr<Action> Speed::reverse() const {
    auto r = _inner->reverse();
    return r ? create(r.get(), _speed) : nullptr;
}

}  // namespace eng
