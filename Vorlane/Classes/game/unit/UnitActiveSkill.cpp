/*
 * Lets a unit's player-triggered skill make other units at a chosen point. startExecution() checks
 * the request and arms the skill; the units come later, when update() finds it armed and its uses
 * allow it. Then execute() takes a use and asks the board for the units, and stop() disarms the
 * skill. A skill that stands the unit still stays armed over several updates, timed by _stopTimer;
 * one that does not runs execute() and stop() in the same update.
 */
#include "game/unit/UnitActiveSkill.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "game/unit/Unit.h"
#include "game/unit/UnitDesant.h"
#include "game/unit/UnitInfo.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kActiveSkills("unit/active_skills", "", [](Type& type) {
    type.child("createunits", "unit/active_skills/createunits");
});
const sx::schema::Declaration kCreateUnits("unit/active_skills/createunits", "unit/skill/uses",
                                           [](Type& type) {
                                               type.attribute("skillname", Kind::Text).required();
                                               type.attribute("name", Kind::Text).required();
                                               type.attribute("melee", Kind::Bool).fallback("no");
                                               type.attribute("stopunit", Kind::Bool).fallback("yes");
                                           });

}  // namespace

bool UnitActiveSkill::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const sx::schema::Reader read("unit/active_skills/createunits", node, sx::xmlLoader::currentFile());
    _skillName = read.text("skillname");
    _name = read.text("name");
    _melee = read.flag("melee");
    _uses.read("unit/active_skills/createunits", node);
    return true;
}

bool UnitActiveSkill::startExecution(const eng::Vec2& point) {
    _point = point;
    GameBoard* board = _unit->getGameBoard();
    // A use that would make nothing is no use: the button keeps its cooldown and the tutorial waits.
    if (_uses.count == 0) return false;
    if (!board || !board->getSkillParams().find(_skillName)) {
        eng::log("active skill [%s] has no entry in the skills file; not used", _skillName.c_str());
        return false;
    }
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
    // The skill's own unit information when there is one, else that of the units it makes.
    auto& infos = sxUnitInfo::shared();
    const int layer = infos.fetch(infos.isUnitExist(_skillName) ? _skillName : _name).layer;
    // Melee skips the road test, because execute() replaces the point with the unit's own position
    // anyway.
    _armed = _melee || GameBoard::checkPointOnRoute(board->getCreepsRoutes(), point,
                                                    board->getSkillParams().distance_to_road, layer);
    return _armed;
}

void UnitActiveSkill::update(float dt, Unit* unit) {
    if (!_armed || !unit) return;
    if (!_uses.allows(unit)) return;
    _startTimer += dt;
    if (!_uses.stopUnit) {
        execute(unit);
        stop(unit);
        return;
    }
    // A _stopTimer near zero marks the first update of a stand, the one that makes the units. With
    // a stopDuration of 1 and a dt of 0.5, the first update executes and leaves 0.5, the second
    // leaves 1 and the third stops. A duration of 0 executes and stops in one update.
    if (_stopTimer < 0.001f) execute(unit);
    if (_stopTimer >= _uses.stopDuration) {
        stop(unit);
        // Without this reset the next use would find the timer run out and end without making its
        // units.
        _startTimer = _stopTimer = 0;
    } else {
        _stopTimer += dt;
    }
}

void UnitActiveSkill::execute(Unit* unit) {
    if (!_uses.take()) return;
    auto* carrier = dynamic_cast<UnitDesant*>(unit);
    if (carrier) carrier->onActiveSkill(true);
    if (_uses.stopUnit) {
        unit->stop();
        // The old route gives way to the single point where the unit stands, so the mover keeps no
        // goal further on.
        unit->getMover().setRoute({unit->getPosition()});
    }
    _uses.events.execute(unit);
    // Taken at execution and not when the skill was armed, because the unit may have walked on in
    // between.
    if (_melee) _point = unit->getPosition();
    GameBoard* board = unit->getGameBoard();
    if (!board) return;
    const SkillParams& params = board->getSkillParams();
    const auto level = static_cast<unsigned>(getNeedUnitSkillLevel());
    board->createActiveSkillUnit(_name, _point, params.lifetime(_skillName, level, 0),
                                 params.count(_skillName, level, 1));
}

void UnitActiveSkill::stop(Unit* unit) {
    _uses.eventsOnStop.execute(unit);
    _armed = false;
    if (auto* carrier = dynamic_cast<UnitDesant*>(unit)) carrier->onActiveSkill(false);
}

std::vector<sx::IntrusivePtr<UnitActiveSkill>> loadActiveSkills(const pugi::xml_node& node, Unit* unit) {
    std::vector<sx::IntrusivePtr<UnitActiveSkill>> skills;
    for (const pugi::xml_node& child : node.children("createunits")) {
        auto skill = sx::make_intrusive<UnitActiveSkill>();
        // An element whose init() fails is left out, so positions in the result can differ from
        // those in the document.
        if (skill->init(child, unit)) skills.push_back(skill);
    }
    return skills;
}
