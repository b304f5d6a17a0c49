#pragma once

#include <string>

#include "game/unit/Unit.h"

// A shot in flight: a unit that flies from its shooter toward a point on its target, along a line
// at its velocity or along a parabola for a set time, and on arrival hits the target when it lies
// within the bullet's radius of the point it was aimed at. It hits with the shooter's effect
// record as it was at launch, and its hits count for the shooter. Every bullet ends on arrival,
// hit or miss, and the board removes it.
class Bullet : public Unit {
public:
    enum Trajectory { kLine = 0, kParabolic = 1 };
    // Seconds of a parabolic flight before its random part, unless the description says.
    static constexpr float kParabolicDuration = 0.5f;
    static constexpr float kParabolicSpread = 0.2f;
    static constexpr float kParabolicHeight = 200;

    using Pointer = sx::IntrusivePtr<Bullet>;
    // `description` is a path as given (no directory is put before it). Null when the unit cannot
    // be made or shooter or target is missing.
    static Pointer create(GameBoard* board, const std::string& description, Unit* shooter, Unit* target,
                          float angle, const eng::Vec2& start);
    bool init(GameBoard* board, const std::string& description, Unit* shooter, Unit* target, float angle,
              const eng::Vec2& start);

    void update(float dt) override;
    void clear() override;
    using Unit::setProperty;
    bool setProperty(const std::string& name, const std::string& value) override;
    Unit* creditedUnit() override { return _shooter ? _shooter.ptr() : this; }

    Trajectory getTrajectory() const { return _trajectory; }
    bool getSteering() const { return _steering; }
    bool getStuck() const { return _stuck; }
    const std::string& getBodyPart() const { return _bodyPart; }
    float getParabolicHeight() const { return _height; }
    float getParabolicDuration() const { return _duration; }
    const eng::Vec2& getStartPoint() const { return _start; }
    const eng::Vec2& getTargetPoint() const { return _targetPoint; }
    const eng::Vec2& getTargetOffset() const { return _targetOffset; }
    Unit* getShooter() const { return _shooter.ptr(); }
    Unit* getTarget() const { return _target.ptr(); }
    // Whether the flight is over (it arrived; the hit test has run or is due).
    bool hasArrived() const { return _arrived; }
    // Whether the hit test found the target.
    bool hasHit() const { return _hit; }

protected:
    // A bullet never shoots.
    void on_shoot(unsigned) override {}
    void on_die() override;
    void readyfire_update(float dt) override;

private:
    void fixTargetPoint();
    void arrive(const eng::Vec2& at);
    void setDrawOrder(const eng::Vec2& at);
    void stickToTarget();
    float isometric() const;

    Unit::Pointer _shooter;
    Unit::Pointer _target;
    std::string _bodyPart;
    Trajectory _trajectory = kLine;
    eng::Vec2 _start;
    eng::Vec2 _targetPoint;
    eng::Vec2 _targetOffset;
    bool _targetFixed = false;
    bool _steering = false;
    bool _stuck = false;
    float _height = 0;
    float _progress = 0;
    float _durationBase = kParabolicDuration;
    float _duration = kParabolicDuration;
    bool _arrived = false;
    bool _hit = false;
};
