#pragma once

#include <algorithm>

#include "engine/base/Ref.h"

namespace eng {

class Node;

// Timing rule shared by every action: an action run on a node starts counting at the next frame,
// and each frame advances it by that frame's (scaled) dt. A sequence carries the time left over
// by one part into the next, so timelines do not drift by a frame per step.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // A fresh, unstarted copy with the same parameters and tag.
    virtual RefPtr<Action> clone() const = 0;
    // Null when the action has no reverse. The reverse of an interval action is an interval
    // action of the same duration; it does not carry the tag.
    virtual RefPtr<Action> reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target);
    virtual void stop();
    virtual bool isDone() const { return true; }
    // dt in seconds since the previous step.
    virtual void step(float dt);
    // t in 0..1 of the action's progress (eased actions may go outside).
    virtual void update(float t) { (void)t; }

    Node* getTarget() const { return _target; }
    Node* getOriginalTarget() const { return _originalTarget; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

protected:
    friend class ActionManager;
    // The action inside this one that its next step reaches first, if any: the action manager
    // asks for it a few elements ahead, so that the chain of a repeat, a sequence and its part
    // is in the cache by the time the step runs.
    virtual const Action* partInPlay() const { return nullptr; }

    Action() = default;
    // For clone(): gives the copy this action's tag.
    template <class T>
    RefPtr<T> withTag(RefPtr<T> copy) const {
        if (copy) copy->setTag(_tag);
        return copy;
    }

    Node* _target = nullptr;
    Node* _originalTarget = nullptr;
    int _tag = kInvalidTag;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return _duration; }
    void setDuration(float d) { _duration = d; }

protected:
    float _duration = 0;
};

class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

protected:
    bool _done = false;
};

// Elapsed time is summed in double, and an action counts as done once it is within a millionth of
// its duration (at least of a second) of its end, so that 60 frames of 1/60 s finish a one-second
// action on the 60th frame rather than the 61st.
class ActionInterval : public FiniteTimeAction {
public:
    // Final, so that the repeats and the manager's loop call them directly: subclasses shape
    // their progress in update().
    bool isDone() const final { return _elapsed >= _duration - timeTolerance(_duration); }
    void startWithTarget(Node* target) override;
    void step(float dt) final {
        _elapsed += dt;
        update(_duration > 0 && !isDone() ? static_cast<float>(_elapsed / _duration) : 1.f);
    }
    float getElapsed() const { return static_cast<float>(_elapsed); }
    // Time this action has run past its end during the last step (used by sequences and repeats).
    float getOverflow() const { return _elapsed > _duration ? static_cast<float>(_elapsed - _duration) : 0; }

    // How close to a boundary counts as reaching it.
    static float timeTolerance(float duration) { return 1e-6f * std::max(1.f, duration); }

protected:
    // A zero duration completes at the first step. A duration is a finite number of seconds: one
    // beyond the float range (a product or sum that overflowed) lasts the longest a float holds,
    // and one that is not a number none.
    bool initWithDuration(double d);

    double _elapsed = 0;
};

// clone() and reverse() as the kind the caller holds; null when the result is another kind.
template <class T>
RefPtr<T> cloneAs(const Action& action) {
    return RefPtr<T>(dynamic_cast<T*>(action.clone().get()));
}
template <class T>
RefPtr<T> reverseAs(const Action& action) {
    return RefPtr<T>(dynamic_cast<T*>(action.reverse().get()));
}

}  // namespace eng
