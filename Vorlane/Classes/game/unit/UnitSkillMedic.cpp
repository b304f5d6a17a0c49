/*
 * Heals damaged creeps around the unit at intervals and holds the unit still afterwards. In
 * update, _periodTimer first has to pass _frequence, then _durationTimer measures the stand, and
 * both go back to zero together. execute halts the unit only if it healed a creep, and stop sets
 * it moving again only in that case.
 */
#include "game/unit/UnitSkillMedic.h"

#include <algorithm>

#include "game/gameboard.h"
#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kMedic("unit/skills/medic", "unit/skill", [](Type& type) {
    type.attribute("radius", Kind::Float).atLeast(0).fallback("0");
    type.attribute("frequence", Kind::Float).atLeast(0).fallback("0");
    type.attribute("health", Kind::Float).atLeast(0).fallback("0");
    type.attribute("duration", Kind::Float).atLeast(0).fallback("0");
    type.attribute("effect_description", Kind::Text);
    type.attribute("maxtargets", Kind::Int).atLeast(0).fallback("0");
    type.attribute("units", Kind::WordList);
});

}  // namespace

bool UnitSkillMedic::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/skills/medic", node, sx::xmlLoader::currentFile());
    _radius = read.number("radius");
    _frequence = read.number("frequence");
    _health = read.number("health");
    _duration = read.number("duration");
    _effect = read.text("effect_description");
    _maxTargets = read.integer("maxtargets");
    _units = read.words("units");
    return true;
}

void UnitSkillMedic::update(float dt, Unit* unit) {
    if (!unit) return;
    _periodTimer += dt;
    if (_periodTimer <= _frequence) return;
    // A timer near zero marks the first frame of the stand. That frame then adds its dt, say
    // 0.016, so the next one does not heal again. With a _duration of 0, execute and stop both run
    // in this same frame.
    if (_durationTimer < 0.001f) execute(unit);
    if (_durationTimer >= _duration) {
        stop(unit);
        _periodTimer = _durationTimer = 0;
    } else {
        _durationTimer += dt;
    }
}

void UnitSkillMedic::execute(Unit* unit) {
    GameBoard* board = unit->getGameBoard();
    if (!board) return;
    GameBoard::Units candidates;
    board->getTargetsByRadius(candidates, unit->getPosition(), _radius);
    int budget = _maxTargets;
    bool healed = false;
    for (const GameBoard::UnitPtr& target : candidates) {
        if (target->getType() != kUnitCreep || target->getCurrentHealth() <= 0) continue;
        if (!_units.empty() && std::find(_units.begin(), _units.end(), target->getName()) == _units.end())
            continue;
        const float maximum = target->getHealth();
        // Creeps at full health are passed over before the budget is touched, so they neither use
        // up a target nor make the medic stand.
        if (target->getCurrentHealth() >= maximum) continue;
        // Capped at the maximum: 90 of 100 with a heal of 25 ends at 100, not 115.
        target->setCurrentHealth(std::min(maximum, target->getCurrentHealth() + _health));
        if (!_effect.empty() && board->getField())
            board->getField()->createEffect(unit, target.ptr(), _effect);
        healed = true;
        // A _maxTargets of 2 ends the loop after the second healed creep; 0 skips the countdown
        // and sets no limit.
        if (_maxTargets > 0 && --budget == 0) break;
    }
    if (!healed) return;
    _executing = true;
    unit->stop();
    unit->runEvent("on_healing");
}

void UnitSkillMedic::stop(Unit* unit) {
    if (!_executing) return;
    _executing = false;
    unit->move();
}
