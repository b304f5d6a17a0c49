#include "game/effects.h"

#include <algorithm>

#include <pugixml.hpp>

#include "engine/base/Log.h"

namespace {

const char* const kRateNames[3] = {"fireRate", "iceRate", "electroRate"};
const char* const kTimeNames[3] = {"fireTime", "iceTime", "electroTime"};
const char* const kResistNames[3] = {"fireResist", "iceResist", "electroResist"};

}  // namespace

void sxEffect::load(const pugi::xml_node& element, const char* fileForLog) {
    const pugi::xml_node negative = element.child("negative");
    velocityMoveRate = negative.attribute("velocityMoveRate").as_float(1);
    velocityMoveTimeLeft = negative.attribute("velocityMoveTimeLeft").as_float(0);
    armorLowRate = negative.attribute("armorLowRate").as_float(0);
    armorLowTimeLeft = negative.attribute("armorLowTimeLeft").as_float(0);

    const pugi::xml_node positive = element.child("positive");
    damage = positive.attribute("damage").as_float(0);
    velocityRate = positive.attribute("velocityRate").as_float(1);
    velocityTime = positive.attribute("velocityTime").as_float(0);
    canStopMove = positive.attribute("isCanStoppedMove").as_bool(false);
    armor = positive.attribute("armor").as_float(0);
    for (int kind = 0; kind < 3; ++kind) {
        TimedDamage& t = timed[kind];
        t.rate = positive.attribute(kRateNames[kind]).as_float(0);
        t.time = positive.attribute(kTimeNames[kind]).as_float(0);
        t.resist = positive.attribute(kResistNames[kind]).as_float(1);
        // A resist divides incoming damage: 0 would make it infinite, a negative one heal.
        if (!(t.resist > 0)) {
            eng::log("unit [%s]: %s [%g] is not above 0; 1 is used", fileForLog, kResistNames[kind],
                     static_cast<double>(t.resist));
            t.resist = 1;
        }
    }
}

void sxEffect::applyEffects(const sxEffect& damager) {
    for (int kind = 0; kind < 3; ++kind) {
        TimedDamage& e = timed[kind];
        const TimedDamage& d = damager.timed[kind];
        e.accumulated = std::max(0.f, e.accumulated + std::max(0.f, d.rate * d.time / e.resist));
        e.timeLeft = std::max(0.f, std::max(e.timeLeft, d.time));
        e.rateLeft = std::max(0.f, std::max(e.rateLeft, d.rate / e.resist));
    }
    velocityMoveTimeLeft = std::max(velocityMoveTimeLeft, damager.velocityTime);
    velocityMoveRate = std::max(0.f, std::min(velocityMoveRate, damager.velocityRate));
}

float sxEffect::computeExtendedDamage(float dt) const {
    float sum = 0;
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
        if (t.timeLeft == 0) t.accumulated = 0;
    }
}
