#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace test {

// Interval actions for tests of the spine (the real actions live with the action library).

// Moves its node's x by `dx` over `duration`, linearly.
class MoveXBy : public eng::ActionInterval {
public:
    static eng::RefPtr<MoveXBy> create(float duration, float dx) {
        auto a = eng::makeRef<MoveXBy>();
        a->initWithDuration(duration);
        a->_dx = dx;
        return a;
    }
    eng::RefPtr<eng::Action> clone() const override { return create(_duration, _dx); }
    void startWithTarget(eng::Node* target) override {
        ActionInterval::startWithTarget(target);
        _startX = target->getPositionX();
    }
    void update(float t) override {
        if (_target) _target->setPositionX(_startX + _dx * t);
    }

private:
    float _dx = 0, _startX = 0;
};

// Calls `onUpdate(node, t)` at every step; for actions that act on the tree from inside a step.
class Probe : public eng::ActionInterval {
public:
    using Fn = std::function<void(eng::Node* target, float t)>;
    static eng::RefPtr<Probe> create(float duration, Fn fn) {
        auto a = eng::makeRef<Probe>();
        a->initWithDuration(duration);
        a->_fn = std::move(fn);
        return a;
    }
    eng::RefPtr<eng::Action> clone() const override { return create(_duration, _fn); }
    void update(float t) override {
        if (_fn) _fn(_target, t);
    }

private:
    Fn _fn;
};

}  // namespace test
