#pragma once

#include "engine/actions/Action.h"

namespace eng {

// Scale, rotation and skew. Each sets the value on its way from where the node was when the
// action started; unlike the moves, two of them on one node do not add up (the last one wins).

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float scaleX, float scaleY);
    static RefPtr<ScaleTo> create(float duration, float scale) { return create(duration, scale, scale); }
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY) {
        return makeRef<ScaleTo>(duration, scaleX, scaleY);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _endX, _endY)); }

protected:
    float _startX = 1, _startY = 1, _endX, _endY;
};

// Multiplies the scale by the factors.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(float duration, float factorX, float factorY);
    static RefPtr<ScaleBy> create(float duration, float factor) { return create(duration, factor, factor); }
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY) {
        return makeRef<ScaleBy>(duration, factorX, factorY);
    }
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _factorX, _factorY)); }
    // Null when a factor is zero.
    RefPtr<Action> reverse() const override;

private:
    float _factorX, _factorY;
};

// Turns to an angle (degrees, clockwise) the shorter way round; half a turn goes clockwise. Ends
// on exactly the angle asked for, whatever multiple of 360 the node started at.
class RotateTo : public ActionInterval {
public:
    RotateTo(float duration, float degrees);
    static RefPtr<RotateTo> create(float duration, float degrees) {
        return makeRef<RotateTo>(duration, degrees);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _end)); }

private:
    float _start = 0, _turn = 0, _end;
};

// Turns by an angle (degrees, clockwise; negative turns counter-clockwise).
class RotateBy : public ActionInterval {
public:
    RotateBy(float duration, float degrees);
    static RefPtr<RotateBy> create(float duration, float degrees) {
        return makeRef<RotateBy>(duration, degrees);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _delta)); }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta); }

private:
    float _start = 0, _delta;
};

// Skew angles in degrees.
class SkewTo : public ActionInterval {
public:
    SkewTo(float duration, float skewX, float skewY);
    static RefPtr<SkewTo> create(float duration, float skewX, float skewY) {
        return makeRef<SkewTo>(duration, skewX, skewY);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _endX, _endY)); }

protected:
    float _startX = 0, _startY = 0, _endX, _endY;
};

class SkewBy : public SkewTo {
public:
    SkewBy(float duration, float deltaX, float deltaY);
    static RefPtr<SkewBy> create(float duration, float deltaX, float deltaY) {
        return makeRef<SkewBy>(duration, deltaX, deltaY);
    }
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _deltaX, _deltaY)); }
    RefPtr<Action> reverse() const override { return create(_duration, -_deltaX, -_deltaY); }

private:
    float _deltaX, _deltaY;
};

}  // namespace eng
