#pragma once

#include "engine/actions/Action.h"
#include "engine/math/Vec2.h"

namespace eng {

// Position actions. The "By" moves stack: each update adds only its own change since its last
// update, so two of them on one node both take effect, and a position set by game code during the
// move is kept (the rest of the move continues from there). The "To" moves are absolute: they set
// the position on their path at every update and end exactly on their destination.

// Base of the stacking moves: tracks the position it last set and follows outside changes.
class RelativeMove : public ActionInterval {
public:
    void startWithTarget(Node* target) override;

protected:
    // Moves the target to `offset` from where the move started, plus outside changes.
    void moveToOffset(const Vec2& offset);

    Vec2 _start, _previous;
};

class MoveBy : public RelativeMove {
public:
    MoveBy(float duration, const Vec2& delta);
    static RefPtr<MoveBy> create(float duration, const Vec2& delta) {
        return makeRef<MoveBy>(duration, delta);
    }
    void update(float t) override { moveToOffset(_delta * t); }
    RefPtr<Action> clone() const override { return withTag(create(_duration, _delta)); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta); }

private:
    Vec2 _delta;
};

class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, const Vec2& position);
    static RefPtr<MoveTo> create(float duration, const Vec2& position) {
        return makeRef<MoveTo>(duration, position);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _end)); }

private:
    Vec2 _start, _end;
};

// Hops along a straight line: `jumps` parabolic hops of the given height (negative jumps count
// as none).
class JumpBy : public RelativeMove {
public:
    JumpBy(float duration, const Vec2& delta, float height, int jumps);
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps) {
        return makeRef<JumpBy>(duration, delta, height, jumps);
    }
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _delta, _height, _jumps)); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta, _height, _jumps); }

    // The hop path at t for a total displacement of delta.
    static Vec2 offsetAt(const Vec2& delta, float height, int jumps, float t);

private:
    Vec2 _delta;
    float _height;
    int _jumps;
};

class JumpTo : public ActionInterval {
public:
    JumpTo(float duration, const Vec2& position, float height, int jumps);
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps) {
        return makeRef<JumpTo>(duration, position, height, jumps);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _end, _height, _jumps)); }

private:
    Vec2 _start, _end;
    float _height;
    int _jumps;
};

// A cubic curve from the start through two control points to the end point.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// Points relative to the start position.
class BezierBy : public RelativeMove {
public:
    BezierBy(float duration, const BezierConfig& config);
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config) {
        return makeRef<BezierBy>(duration, config);
    }
    void update(float t) override { moveToOffset(pointAt(_config, t)); }
    RefPtr<Action> clone() const override { return withTag(create(_duration, _config)); }
    // The same curve travelled from its end back to its start.
    RefPtr<Action> reverse() const override;

    // The curve at t when it starts at the origin; exactly the end point at t = 1.
    static Vec2 pointAt(const BezierConfig& relative, float t);

private:
    BezierConfig _config;
};

// Points in the parent's space.
class BezierTo : public ActionInterval {
public:
    BezierTo(float duration, const BezierConfig& config);
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config) {
        return makeRef<BezierTo>(duration, config);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _config)); }

private:
    BezierConfig _config, _relative;
    Vec2 _start;
};

}  // namespace eng
