#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace eng {

// Instant actions do their work at their first step (or when a sequence reaches them) and are
// done at once.

// Calls a function, optionally with the node the action runs on.
class CallFunc : public ActionInstant {
public:
    explicit CallFunc(std::function<void()> f) : _func(std::move(f)) {}
    explicit CallFunc(std::function<void(Node*)> f) : _funcWithNode(std::move(f)) {}
    static RefPtr<CallFunc> create(std::function<void()> f) { return makeRef<CallFunc>(std::move(f)); }
    static RefPtr<CallFunc> create(std::function<void(Node*)> f) { return makeRef<CallFunc>(std::move(f)); }

    void update(float t) override;
    RefPtr<Action> clone() const override;
    // A call is its own reverse, so that a reversed sequence still makes it.
    RefPtr<Action> reverse() const override { return clone(); }

private:
    CallFunc() = default;
    std::function<void()> _func;
    std::function<void(Node*)> _funcWithNode;
};

class Show : public ActionInstant {
public:
    static RefPtr<Show> create() { return makeRef<Show>(); }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create()); }
    RefPtr<Action> reverse() const override;
};

class Hide : public ActionInstant {
public:
    static RefPtr<Hide> create() { return makeRef<Hide>(); }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create()); }
    RefPtr<Action> reverse() const override { return Show::create(); }
};

class ToggleVisibility : public ActionInstant {
public:
    static RefPtr<ToggleVisibility> create() { return makeRef<ToggleVisibility>(); }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create()); }
    RefPtr<Action> reverse() const override { return create(); }
};

// Removes the node from its parent with cleanup, which stops every action of the node, including
// the sequence this one is part of. No reverse.
class RemoveSelf : public ActionInstant {
public:
    static RefPtr<RemoveSelf> create() { return makeRef<RemoveSelf>(); }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create()); }
};

// Sets the position. No reverse (the previous position is not known before it runs).
class Place : public ActionInstant {
public:
    explicit Place(const Vec2& position) : _position(position) {}
    static RefPtr<Place> create(const Vec2& position) { return makeRef<Place>(position); }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_position)); }

private:
    Vec2 _position;
};

}  // namespace eng
