#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/actions/Action.h"

namespace eng {

// Actions made of actions. Sequence, Spawn and Repeat work from the time since they started, so
// they carry the time one part runs past its end into the next, complete several parts (or
// cycles) inside one long frame, and never drift by a frame per part. Zero-duration parts
// (instants) run once, when their time is reached, in list order. If a part stops the whole
// action (a callback that stops the node's actions, RemoveSelf), the rest does not run.
//
// Under an easing that goes back in time (bounce, back), a sequence plays its finished parts
// backwards without starting them again; instants are not repeated. A repeat going back across a
// cycle stays in its current cycle and extrapolates it.

// Runs its parts one after the other. Null entries are skipped; each part starts when it is
// reached, from the node's state at that moment.
class Sequence : public ActionInterval {
public:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions) {
        return makeRef<Sequence>(std::move(actions));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The reversed parts in reverse order; null when a part has no reverse.
    RefPtr<Action> reverse() const override;

    size_t getActionCount() const { return _parts.size(); }
    FiniteTimeAction* getAction(size_t i) const { return _parts[i].action.get(); }

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float start;
        float duration;
    };
    const Action* partInPlay() const override { return _active; }
    // Plays part i at local time t (started if it is reached for the first time); false when
    // that stopped this sequence.
    bool play(size_t i, float t);

    std::vector<Part> _parts;
    int _current = -1;    // the part the last update was in
    size_t _started = 0;  // parts before this have been started
    // The part the last update was in, and the window of sequence time (as update() reaches it)
    // in which it stays the part: the frames between two part changes touch nothing else.
    FiniteTimeAction* _active = nullptr;
    float _activeStart = 0, _activeDuration = 0;
    float _windowStart = 0, _windowEnd = 0;
};

// Runs its parts together, all started at once; its duration is the longest part's. A shorter
// part holds its end state until the spawn ends.
class Spawn : public ActionInterval {
public:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions);
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> actions) {
        return makeRef<Spawn>(std::move(actions));
    }

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // Each part reversed; shorter parts wait so that the reverse mirrors the original timeline.
    RefPtr<Action> reverse() const override;

    size_t getActionCount() const { return _parts.size(); }
    FiniteTimeAction* getAction(size_t i) const { return _parts[i].action.get(); }

private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        float duration;
        float last;  // local time of the last update, to skip repeats of a held end
        bool updated;
    };
    std::vector<Part> _parts;
};

// Runs an action `times` times in a row, restarting it for each cycle from the node's state then
// (so Repeat(MoveBy(10), 3) moves 30). Zero times does nothing.
class Repeat : public ActionInterval {
public:
    Repeat(FiniteTimeAction* action, unsigned times);
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return _inner.get(); }
    unsigned getTimes() const { return _times; }

private:
    const Action* partInPlay() const override { return _inner.get(); }
    void startCycle();
    // False when the cycle stopped this repeat.
    bool finishCycle();

    RefPtr<FiniteTimeAction> _inner;
    unsigned _times;
    float _innerDuration;
    std::int64_t _cycle = -1;  // the cycle started last
    bool _innerRunning = false;
};

// Runs an interval action again and again, never done. Time past the end of one cycle goes into
// the next; a long frame runs every cycle it covers. An inner action of zero duration runs once
// per frame.
class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionInterval* action);
    static RefPtr<RepeatForever> create(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    ActionInterval* getInnerAction() const { return _inner.get(); }

private:
    const Action* partInPlay() const override { return _inner.get(); }

    RefPtr<ActionInterval> _inner;
};

// Runs an action at a speed: each frame's dt is multiplied by it (0 holds the action, negative
// counts as 0). Done when the inner action is; the speed may change while it runs.
class Speed : public Action {
public:
    Speed(Action* action, float speed);
    static RefPtr<Speed> create(Action* action, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return _inner->isDone(); }
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    float getSpeed() const { return _speed; }
    // Held to a finite factor: an endless one would make a still frame (dt 0) not a number.
    void setSpeed(float speed) {
        _speed = speed > 0 ? std::min(speed, std::numeric_limits<float>::max()) : 0;
    }
    Action* getInnerAction() const { return _inner.get(); }

private:
    RefPtr<Action> _inner;
    float _speed;
};

}  // namespace eng
