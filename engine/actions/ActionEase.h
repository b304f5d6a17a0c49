#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Log.h"

namespace eng {

// Easing curves: progress 0..1 in, eased progress out. Every curve gives exactly 0 at 0 and 1 at
// 1; back curves leave 0..1 on the way. Usable on their own (with ActionFloat, say).
namespace ease {
float in(float t, float rate);     // t^rate
float out(float t, float rate);    // t^(1/rate)
float inOut(float t, float rate);  // t^rate on the first half, mirrored on the second
float backIn(float t);             // overshoot 1.70158
float backOut(float t);
float backInOut(float t);  // overshoot 1.70158 * 1.525
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
// The cubic Bezier polynomial through the four control values: p0 at 0, p3 at 1.
float bezier(float t, float p0, float p1, float p2, float p3);
}  // namespace ease

// Runs an interval action through an easing curve; same duration. The reverse of an ease is the
// opposite ease (in and out swapped; in-out stays) over the reversed inner action, or null when
// the inner action has no reverse.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override { _inner->update(curve(t)); }
    ActionInterval* getInnerAction() const { return _inner.get(); }

protected:
    explicit ActionEase(ActionInterval* inner);
    virtual float curve(float t) const = 0;

    RefPtr<ActionInterval> _inner;
};

// The shared shape of the easing classes: Self is the class, Curve its curve.
template <class Self, float (*Curve)(float)>
class EaseCurve : public ActionEase {
public:
    explicit EaseCurve(ActionInterval* inner) : ActionEase(inner) {}
    static RefPtr<Self> create(ActionInterval* inner) {
        ENG_ASSERT(inner != nullptr, "an ease needs an action");
        return inner ? makeRef<Self>(inner) : nullptr;
    }
    RefPtr<Action> clone() const override { return withTag(create(cloneAs<ActionInterval>(*_inner).get())); }

protected:
    float curve(float t) const override { return Curve(t); }
};

template <class Self, float (*Curve)(float, float)>
class EaseRate : public ActionEase {
public:
    EaseRate(ActionInterval* inner, float rate) : ActionEase(inner), _rate(rate) {}
    static RefPtr<Self> create(ActionInterval* inner, float rate) {
        ENG_ASSERT(inner != nullptr, "an ease needs an action");
        return inner ? makeRef<Self>(inner, rate) : nullptr;
    }
    RefPtr<Action> clone() const override {
        return withTag(create(cloneAs<ActionInterval>(*_inner).get(), _rate));
    }
    float getRate() const { return _rate; }

protected:
    float curve(float t) const override { return Curve(t, _rate); }
    float _rate;
};

class EaseIn : public EaseRate<EaseIn, ease::in> {
public:
    using EaseRate::EaseRate;
    RefPtr<Action> reverse() const override;
};

class EaseOut : public EaseRate<EaseOut, ease::out> {
public:
    using EaseRate::EaseRate;
    RefPtr<Action> reverse() const override;
};

class EaseInOut : public EaseRate<EaseInOut, ease::inOut> {
public:
    using EaseRate::EaseRate;
    RefPtr<Action> reverse() const override;
};

class EaseBackIn : public EaseCurve<EaseBackIn, ease::backIn> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseBackOut : public EaseCurve<EaseBackOut, ease::backOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseBackInOut : public EaseCurve<EaseBackInOut, ease::backInOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseBounceIn : public EaseCurve<EaseBounceIn, ease::bounceIn> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseBounceOut : public EaseCurve<EaseBounceOut, ease::bounceOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseBounceInOut : public EaseCurve<EaseBounceInOut, ease::bounceInOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseSineIn : public EaseCurve<EaseSineIn, ease::sineIn> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseSineOut : public EaseCurve<EaseSineOut, ease::sineOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

class EaseSineInOut : public EaseCurve<EaseSineInOut, ease::sineInOut> {
public:
    using EaseCurve::EaseCurve;
    RefPtr<Action> reverse() const override;
};

// An interval action under a cubic Bezier easing of its progress with four control values (the
// eased progress is p0 at the start and p3 at the end, so (0, a, b, 1) keeps the end points). The
// reverse eases the reversed inner action by the mirrored curve 1 - B(1 - t).
class EaseBezier : public ActionEase {
public:
    EaseBezier(ActionInterval* inner, float p0, float p1, float p2, float p3)
        : ActionEase(inner), _p{p0, p1, p2, p3} {}
    static RefPtr<EaseBezier> create(ActionInterval* inner, float p0, float p1, float p2, float p3) {
        ENG_ASSERT(inner != nullptr, "an ease needs an action");
        return inner ? makeRef<EaseBezier>(inner, p0, p1, p2, p3) : nullptr;
    }
    RefPtr<Action> clone() const override {
        return withTag(create(cloneAs<ActionInterval>(*_inner).get(), _p[0], _p[1], _p[2], _p[3]));
    }
    RefPtr<Action> reverse() const override;

protected:
    float curve(float t) const override { return ease::bezier(t, _p[0], _p[1], _p[2], _p[3]); }

private:
    float _p[4];
};

}  // namespace eng
