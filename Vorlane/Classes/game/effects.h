#pragma once

#include <string>

namespace pugi {
class xml_node;
}

class Unit;

// A unit's effect record: what its hits do to others ("positive": damage, damage over time,
// slow-down, and its own armor and resists) and what others' hits are doing to it now
// ("negative": the slow-down and the burning, freezing and electric damage still running).
class sxEffect {
public:
    // Damage over time of one kind: what a hit sets on, how it is resisted, and what runs now.
    struct TimedDamage {
        float rate = 0;         // damage per second a hit sets on (positive)
        float time = 0;         // seconds a hit sets on (positive)
        float resist = 1;       // divides what others set on this unit (positive)
        float timeLeft = 0;     // seconds still running on this unit (negative)
        float rateLeft = 0;     // damage per second running on this unit (negative)
        float accumulated = 0;  // damage promised by the hits received; 0 once it ran out
    };
    enum Kind { kFire = 0, kIce = 1, kElectro = 2 };

    explicit sxEffect(Unit* owner = nullptr) : _owner(owner) {}
    Unit* owner() const { return _owner; }
    void setOwner(Unit* owner) { _owner = owner; }

    // The description's "effects": "negative" and "positive", every field set (missing
    // attributes take their defaults). A resist at or below 0 is logged and read as 1.
    void load(const pugi::xml_node& element, const std::string& file = "");

    // A hit by a unit whose record is `damager`: its damage over time and slow-down act on this
    // record.
    void applyEffects(const sxEffect& damager);
    // The damage over time due in the next dt seconds (at least 0).
    float computeExtendedDamage(float dt) const;
    // The speed factor of the slow-down running now (1 when none).
    float computeMoveVelocityRate() const;
    // The times left run down by dt.
    void update(float dt);

    // Positive.
    float damage = 0;
    float armor = 0;
    bool canStopMove = false;
    float velocityRate = 1;
    float velocityTime = 1;
    TimedDamage timed[3];

    // Negative.
    float velocityMoveRate = 1;
    float velocityMoveTimeLeft = 0;
    float armorLowRate = 0;
    float armorLowTimeLeft = 0;

private:
    Unit* _owner;
};
