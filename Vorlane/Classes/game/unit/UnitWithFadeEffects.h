#pragma once

#include "engine/math/Color.h"
#include "game/unit/Unit.h"

// A creep that tints itself while fire, ice or electricity acts on it (and it does not resist
// that element): the tint pulses from white to the element's colour and back once a second; with
// several elements acting, each pulse shows one of them in turn.
class UnitWithFadeEffects : public Unit {
public:
    using Pointer = sx::IntrusivePtr<UnitWithFadeEffects>;
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);

    void update(float dt) override;
    using Unit::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    // The tint of this moment (white when no element shows).
    eng::Color3B currentTint() const;

private:
    eng::Color3B _colors[3] = {{255, 0, 0}, {0, 255, 255}, {255, 255, 0}};
    float _phase = 0;
    int _shown = -1;
};
