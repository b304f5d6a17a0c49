#pragma once

#include "game/unit/Unit.h"

// A soldier the player drops on a road: it walks to the creeps that come near the point where it
// was dropped and holds them (they stand still) while it fights them, then walks back. Heroes are
// built on it. Whenever it lets a creep go (the creep left its reach, the soldier died, expired or
// left the board) the creep walks on, unless another soldier still holds it.
class UnitDesant : public Unit {
public:
    using Pointer = sx::IntrusivePtr<UnitDesant>;
    static Pointer create(GameBoard* board, const std::string& directory, const std::string& file);

    void capture_targets(const Targets& targets) override;
    bool checkTargetByRadius(const Unit* target) const override;
    void clear() override;
    using Unit::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;

    const eng::Vec2& getBasePosition() const { return _base; }
    void setBasePosition(const eng::Vec2& point) { _base = point; }
    const Targets& getHeldCreeps() const { return _held; }
    bool holds(const Unit* creep) const;
    float getHandRadius() const { return _handRadius; }
    float getHandRadiusSector() const { return _handRadiusSector; }
    // A hero's active skill began or ended (heroes tell their observers).
    virtual void onActiveSkill(bool /*executing*/) {}

protected:
    void on_die() override;

private:
    bool isNearestTarget(const Unit* creep) const;
    void buildRouteToTarget(const Unit* creep);
    // The creep walks on and forgets this soldier, unless another soldier holds it.
    void letGo(const Unit::Pointer& creep);
    void letGoAll();

    float _handRadius = 60;
    float _handRadiusSector = 30;
    Targets _held;
    eng::Vec2 _base;
};
