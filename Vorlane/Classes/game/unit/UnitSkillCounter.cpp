/*
 * Switches a skill on and off by counting hits and seconds. One pair of counters runs while it is
 * off and another while it is on: onDamage feeds the hit counters, update the time counters.
 * Whichever of the current pair runs out first flips _active, and the owner is told after the flag
 * has changed.
 */
#include "game/unit/UnitSkillCounter.h"

#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kCounter("unit/skills/skillcounter", "unit/skill", [](Type& type) {
    type.attribute("damage", Kind::Int).atLeast(1).fallback("1");
    type.attribute("damageactive", Kind::Int).atLeast(1).fallback("1");
    type.attribute("time", Kind::Float).atLeast(0).fallback("0");
    type.attribute("timeactive", Kind::Float).atLeast(0).fallback("0");
    type.attribute("skilltype", Kind::Word).words({"shield", "rage"});
    type.attribute("skillvalue", Kind::Float).atLeast(0).fallback("0");
});

template <class T, class Read>
void readCounter(UnitSkillCounter::Counter<T>& counter, const pugi::xml_node& node, const char* name,
                 Read read) {
    // Presence in the XML decides, not the fallback. Otherwise an absent "damage" would count as 1
    // and fire on every hit.
    counter.enabled = static_cast<bool>(node.attribute(name));
    counter.defaultValue = counter.enabled ? read(name) : T(0);
    counter.value = counter.defaultValue;
}

}  // namespace

// From 3 the value goes 2, 1, 0 and fires on the third hit. Both specializations must stand before
// their first use in update and onDamage.
template <>
bool UnitSkillCounter::Counter<int>::action(int x) {
    if (!enabled) return false;
    value -= x;
    if (value >= 1) return false;
    reset();
    return true;
}

// From 1 with steps of 0.4 the value goes 0.6, 0.2, -0.2 and fires on the third step; the reset
// drops the overshoot.
template <>
bool UnitSkillCounter::Counter<float>::action(float x) {
    if (!enabled) return false;
    value -= x;
    if (value > 0) return false;
    reset();
    return true;
}

bool UnitSkillCounter::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/skills/skillcounter", node, sx::xmlLoader::currentFile());
    const auto integer = [&read](const char* name) { return read.integer(name); };
    const auto number = [&read](const char* name) { return read.number(name); };
    readCounter(_damage, node, "damage", integer);
    readCounter(_damageActive, node, "damageactive", integer);
    readCounter(_time, node, "time", number);
    readCounter(_timeActive, node, "timeactive", number);
    _type = read.text("skilltype");
    _value = read.number("skillvalue");
    return true;
}

void UnitSkillCounter::update(float dt, Unit*) {
    if (_active ? _timeActive.action(dt) : _time.action(dt)) _active ? executeBack() : execute();
}

void UnitSkillCounter::onDamage(float) {
    // One hit, whatever it took.
    if (_active ? _damageActive.action(1) : _damage.action(1)) _active ? executeBack() : execute();
}

void UnitSkillCounter::execute() {
    _active = true;
    _unit->skillActivated(this);
}

void UnitSkillCounter::executeBack() {
    // Only one of the two ran out, so the other may hold a partial count that would cut the next
    // active period short.
    _damageActive.reset();
    _timeActive.reset();
    _active = false;
    _unit->skillDeactivated(this);
}
