/*
 * Runs a list of events at a set interval, either in passing or with a pause. Without stopUnit,
 * the events and the stop events run in the same update; with it, _stopTimer holds them
 * stopDuration apart.
 */
#include "game/unit/UnitSkillRunTasksByTime.h"

#include <algorithm>

#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kRunTasks("unit/skills/runeventsbytime", "unit/skill/uses", [](Type& type) {
    type.attribute("frequence", Kind::Float).atLeast(0).fallback("0");
    type.attribute("stopunit", Kind::Bool).fallback("no");
});

}  // namespace

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/skills/runeventsbytime", node, sx::xmlLoader::currentFile());
    _frequence = read.number("frequence");
    _uses.read("unit/skills/runeventsbytime", node);
    return true;
}

bool UnitSkillRunTasksByTime::execution() const {
    return _uses.waitExecution && _periodTimer > _frequence && _stopTimer <= _uses.stopDuration;
}

void UnitSkillRunTasksByTime::update(float dt, Unit* unit) {
    if (!unit) return;
    // While execution() is true the state filter is bypassed, so a pause begun in an allowed state
    // can finish after the unit's state changes. Otherwise a disallowed state freezes both timers.
    if (!execution() && !_uses.allows(unit)) return;
    _periodTimer += dt;
    if (_periodTimer <= _frequence) return;
    if (!_uses.stopUnit) {
        // Subtracting keeps the overshoot: with a _frequence of 2, a timer at 2.1 restarts from
        // 0.1, so the interval does not drift.
        _periodTimer -= _frequence;
        execute(unit);
        stop(unit);
        return;
    }
    if (_stopTimer < 0.001f) execute(unit);
    if (_stopTimer >= _uses.stopDuration) {
        stop(unit);
        _periodTimer = _stopTimer = 0;
    } else {
        _stopTimer += dt;
    }
}

void UnitSkillRunTasksByTime::execute(Unit* unit) {
    if (!_uses.take()) return;
    _uses.events.execute(unit);
    if (_uses.stopUnit) {
        // Noted before the unit is halted, so that stop() restarts only a unit that was moving
        // when the pause began.
        _stoppedUnit = unit->currentState() == MachineUnit::kStateMove;
        if (_stoppedUnit) unit->stop();
    }
}

void UnitSkillRunTasksByTime::stop(Unit* unit) {
    if (_stoppedUnit) unit->move();
    _stoppedUnit = false;
    _uses.eventsOnStop.execute(unit);
}
