/*
 * Loads a unit's effect record, merges the lasting effects of hits into it and runs them down with
 * time. A hit reads the damager's positive values and changes the running values of the record it
 * is applied to. In each time step, take `computeExtendedDamage(dt)` before `update(dt)`, which
 * shortens the times it reads.
 */
#include "game/effects.h"

#include <algorithm>

#include <pugixml.hpp>

#include "sx/schema/Schema.h"

namespace {

// The three name tables share the order of `sxEffect::Kind`, which indexes `timed`.
const char* const kRateNames[3] = {"fireRate", "iceRate", "electroRate"};
const char* const kTimeNames[3] = {"fireTime", "iceTime", "electroTime"};
const char* const kResistNames[3] = {"fireResist", "iceResist", "electroResist"};

}  // namespace

void sxEffect::load(const pugi::xml_node& element, const std::string& file) {
    // Declared with the unit description (unit/UnitProperties.cpp): a resist at or below 0 is
    // refused there, logged, and read as 1.
    const sx::schema::Reader negative("unit/effects/negative", element.child("negative"), file);
    velocityMoveRate = negative.number("velocityMoveRate");
    velocityMoveTimeLeft = negative.number("velocityMoveTimeLeft");
    armorLowRate = negative.number("armorLowRate");
    armorLowTimeLeft = negative.number("armorLowTimeLeft");

    const sx::schema::Reader positive("unit/effects/positive", element.child("positive"), file);
    damage = positive.number("damage");
    velocityRate = positive.number("velocityRate");
    velocityTime = positive.number("velocityTime");
    canStopMove = positive.flag("isCanStoppedMove");
    armor = positive.number("armor");
    for (int kind = 0; kind < 3; ++kind) {
        TimedDamage& t = timed[kind];
        t.rate = positive.number(kRateNames[kind]);
        t.time = positive.number(kTimeNames[kind]);
        t.resist = positive.number(kResistNames[kind]);
    }
}

void sxEffect::applyEffects(const sxEffect& damager) {
    for (int kind = 0; kind < 3; ++kind) {
        TimedDamage& e = timed[kind];
        const TimedDamage& d = damager.timed[kind];
        // Only the promised total adds up; time and rate keep the larger value. With resist 2, a
        // hit of rate 10 for 3 s gives total 15, time 3, rate 5. A second of rate 4 for 5 s makes
        // them 25, 5 and 5.
        e.accumulated = std::max(0.f, e.accumulated + std::max(0.f, d.rate * d.time / e.resist));
        e.timeLeft = std::max(0.f, std::max(e.timeLeft, d.time));
        e.rateLeft = std::max(0.f, std::max(e.rateLeft, d.rate / e.resist));
    }
    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, damager.velocityTime);
    // The smaller factor is the stronger slow-down: 0.5 stays when 0.7 arrives.
    velocityMoveRate = std::max(0.f, std::min(velocityMoveRate, damager.velocityRate));
}

float sxEffect::computeExtendedDamage(float dt) const {
    float sum = 0;
    // Counts only the time left: rate 5 with 0.2 s left and dt 0.5 gives 1, not 2.5.
    for (const TimedDamage& t : timed) sum += t.rateLeft * std::max(0.f, std::min(dt, t.timeLeft));
    return std::max(0.f, sum);
}

float sxEffect::computeMoveVelocityRate() const {
    return velocityMoveTimeLeft > 0 ? std::max(0.f, velocityMoveRate) : 1.f;
}

void sxEffect::update(float dt) {
    auto tick = [dt](float& left) { left = std::max(0.f, left - dt); };
    tick(velocityMoveTimeLeft);
    tick(armorLowTimeLeft);
    for (TimedDamage& t : timed) {
        tick(t.timeLeft);
        // `tick` clamps to exactly 0, so the equality test holds.
        if (t.timeLeft == 0) t.accumulated = 0;
    }
}
