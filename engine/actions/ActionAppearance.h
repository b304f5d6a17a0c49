#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/math/Color.h"

namespace eng {

// Visibility, opacity and colour. Values on the way are rounded to the nearest byte and held to
// 0..255, so eased overshoot saturates instead of wrapping.

// Blinks `times` times: each blink starts hidden and turns visible half-way. When it ends, or is
// stopped before, the node gets back the visibility it had when the blink started.
class Blink : public ActionInterval {
public:
    Blink(float duration, int times);
    static RefPtr<Blink> create(float duration, int times) { return makeRef<Blink>(duration, times); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _times)); }
    RefPtr<Action> reverse() const override { return create(_duration, _times); }

private:
    int _times;
    bool _originalVisible = true;
    bool _finished = false;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, std::uint8_t opacity);
    static RefPtr<FadeTo> create(float duration, std::uint8_t opacity) {
        return makeRef<FadeTo>(duration, opacity);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _end)); }

protected:
    std::uint8_t _start = 255, _end;
};

// To full opacity; reverse is FadeOut.
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static RefPtr<FadeIn> create(float duration) { return makeRef<FadeIn>(duration); }
    RefPtr<Action> clone() const override { return withTag(create(_duration)); }
    RefPtr<Action> reverse() const override;
};

// To zero opacity; reverse is FadeIn.
class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static RefPtr<FadeOut> create(float duration) { return makeRef<FadeOut>(duration); }
    RefPtr<Action> clone() const override { return withTag(create(_duration)); }
    RefPtr<Action> reverse() const override { return FadeIn::create(_duration); }
};

class TintTo : public ActionInterval {
public:
    TintTo(float duration, const Color3B& color);
    static RefPtr<TintTo> create(float duration, const Color3B& color) {
        return makeRef<TintTo>(duration, color);
    }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override { return withTag(create(_duration, _color)); }

protected:
    Color3B _color;
    float _start[3] = {}, _end[3] = {};
};

// Adds to each channel (the sum is held to 0..255).
class TintBy : public TintTo {
public:
    TintBy(float duration, int deltaR, int deltaG, int deltaB);
    static RefPtr<TintBy> create(float duration, int deltaR, int deltaG, int deltaB) {
        return makeRef<TintBy>(duration, deltaR, deltaG, deltaB);
    }
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override {
        return withTag(create(_duration, _delta[0], _delta[1], _delta[2]));
    }
    RefPtr<Action> reverse() const override { return create(_duration, -_delta[0], -_delta[1], -_delta[2]); }

private:
    int _delta[3];
};

}  // namespace eng
