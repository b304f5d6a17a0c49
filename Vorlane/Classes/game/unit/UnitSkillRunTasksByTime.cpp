#include "game/unit/UnitSkillRunTasksByTime.h"

#include <algorithm>

#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kRunTasks("unit/skills/runeventsbytime", "unit/skill", [](Type& type) {
    type.attribute("frequence", Kind::Float).atLeast(0).fallback("0");
    type.attribute("stopunit", Kind::Bool).fallback("no");
    type.attribute("stopduration", Kind::Float).atLeast(0).fallback("0");
    type.attribute("waitexecution", Kind::Bool).fallback("yes");
    type.attribute("count", Kind::Int).atLeast(-1).fallback("-1");
    type.attribute("onlystates", Kind::WordList);
    type.child("eventlist", "unit/skills/events").child("eventlistonstop", "unit/skills/events");
});
const sx::schema::Declaration kEvents("unit/skills/events", "",
                                      [](Type& type) { type.childrenTypedByTag("event"); });

}  // namespace

bool UnitSkillRunTasksByTime::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/skills/runeventsbytime", node, sx::xmlLoader::currentFile());
    _frequence = read.number("frequence");
    _stopUnit = read.flag("stopunit");
    _stopDuration = read.number("stopduration");
    _waitExecution = read.flag("waitexecution");
    _count = read.integer("count");
    _onlyStates = read.words("onlystates");
    _events = loadSkillEvents(node.child("eventlist"));
    _eventsOnStop = loadSkillEvents(node.child("eventlistonstop"));
    return true;
}

bool UnitSkillRunTasksByTime::execution() const {
    return _waitExecution && _periodTimer > _frequence && _stopTimer <= _stopDuration;
}

void UnitSkillRunTasksByTime::update(float dt, Unit* unit) {
    if (!unit) return;
    const std::string state = skillStateName(unit);
    if (!execution() && !_onlyStates.empty() &&
        std::find(_onlyStates.begin(), _onlyStates.end(), state) == _onlyStates.end())
        return;
    _periodTimer += dt;
    if (_periodTimer <= _frequence) return;
    if (!_stopUnit) {
        _periodTimer -= _frequence;
        execute(unit);
        stop(unit);
        return;
    }
    if (_stopTimer < 0.001f) execute(unit);
    if (_stopTimer >= _stopDuration) {
        stop(unit);
        _periodTimer = _stopTimer = 0;
    } else {
        _stopTimer += dt;
    }
}

void UnitSkillRunTasksByTime::execute(Unit* unit) {
    if (_count == 0) return;
    if (_count > 0) --_count;
    _events.execute(unit);
    if (_stopUnit) {
        _stoppedUnit = unit->currentState() == MachineUnit::kStateMove;
        if (_stoppedUnit) unit->stop();
    }
}

void UnitSkillRunTasksByTime::stop(Unit* unit) {
    if (_stoppedUnit) unit->move();
    _stoppedUnit = false;
    _eventsOnStop.execute(unit);
}
