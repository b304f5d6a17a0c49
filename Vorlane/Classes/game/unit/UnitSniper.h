#pragma once

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "game/effects.h"
#include "game/unit/UnitSkill.h"

// Every `delay` seconds, while its unit stands, aims at a creep within `radius` for `prepare`
// seconds and shoots it with its own damage record, then cools for `colling` seconds.
class UnitSniper : public UnitSkill {
public:
    enum Phase { kWaiting = 0, kAiming = 1, kCooling = 2 };

    bool init(const pugi::xml_node& node, Unit* unit) override;
    void update(float dt, Unit* unit) override;
    bool execution() const override { return _phase != kWaiting && _target; }
    Unit* getTarget() const { return _target.ptr(); }
    int getPhase() const { return _phase; }
    ~UnitSniper() override;

private:
    void captureTarget();
    void shoot();
    void releaseTarget();
    // A living creep on the board, standing in range and not entering or dying.
    bool available(const Unit* target) const;

    float _delay = 0;
    float _prepare = 0;
    float _colling = 0;
    float _radius = 0;
    sxEffect _effect;
    int _phase = kWaiting;
    float _timer = 0;
    sx::IntrusivePtr<Unit> _target;
    sx::IntrusivePtr<eng::Node> _aim;
    sx::IntrusivePtr<eng::Action> _aimAction;
};
