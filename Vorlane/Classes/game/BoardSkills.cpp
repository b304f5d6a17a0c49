// The board's side of skills and abilities: skill updates, timed ability units, air strikes and
// the one operation that puts an ability on the field.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/UnitName.h"
#include "game/gameboard.h"
#include "game/unit/Airbomb.h"
#include "game/unit/Hero.h"
#include "game/unit/LandMine.h"
#include "game/unit/UnitDesant.h"
#include "game/unit/UnitInfo.h"
#include "game/unit/UnitSkill.h"
#include "game/unit/UnitUnstoppable.h"

namespace {

// Runs unit skills, counts down timed units, steps air bombs and puts abilities on the field.
// createAirStrike chooses an airplane by road type and hands it to createActiveSkillUnit, which
// checks the request before it makes anything. Bombs go to _airbombs and other units join the
// board, landings with a lifetime. updateSkills then steps the bombs and retires expired units,
// and it must run while the unit list is unlocked.
constexpr int kAirbombZOrder = 9999;

bool finite(const eng::Vec2& point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

}  // namespace

// Returns whether a skill was already executing before this update; a null unit or one in the
// death state runs no skills.
bool GameBoard::updateUnitSkills(Unit* unit, float dt) {
    if (!unit || unit->currentState() == MachineUnit::kStateDeath) return false;
    // A copy: a skill may change the unit's list.
    return runSkills(unit, unit->getSkills(), dt);
}

bool GameBoard::runSkills(Unit* unit, const std::vector<UnitSkill::Pointer>& skills, float dt) {
    if (skills.empty()) return false;
    bool busy = false;
    // Busy is settled before any skill is updated, so a skill that starts in this step does not
    // hold back those after it until the next step. If the second of three is executing, the first
    // and third are skipped.
    for (const UnitSkill::Pointer& skill : skills) busy = busy || skill->execution();
    const std::string state = skillStateName(unit);
    for (const UnitSkill::Pointer& skill : skills) {
        if (busy && !skill->execution()) continue;
        // An empty state name lets the skill run in any state.
        if (!skill->getOnlyState().empty() && skill->getOnlyState() != state) continue;
        skill->update(dt, unit);
    }
    return busy;
}

void GameBoard::updateSkills(float dt) {
    if (!_timed.empty()) {
        ENG_ASSERT(_lock == 0, "_lock == 0");
        // Expired entries leave _timed before any unit is removed, so the removals cannot disturb
        // the iterator. Units that died earlier are not among them, since preDeath drops their
        // entries.
        std::vector<TimedUnit> expired;
        for (auto it = _timed.begin(); it != _timed.end();) {
            it->secondsLeft -= dt;
            if (it->secondsLeft <= 0) {
                expired.push_back(*it);
                it = _timed.erase(it);
            } else {
                ++it;
            }
        }
        for (const TimedUnit& timed : expired) {
            auto it = std::find(_units.begin(), _units.end(), timed.unit);
            if (it != _units.end()) _units.erase(it);
            // Expiry goes through remove and not preDeath, so it counts as no kill and pays no
            // reward.
            remove(timed.unit);
        }
    }
    // A copy: an explosion may kill, and a kill may end the battle and clear the board.
    const Units bombs = _airbombs;
    for (const UnitPtr& bomb : bombs) {
        if (static_cast<Airbomb*>(bomb.ptr())->step(dt)) continue;
        auto it = std::find(_airbombs.begin(), _airbombs.end(), bomb);
        // An explosion may have emptied the list through clearAirbombs, which has already cleared
        // this bomb; it must not be cleared twice.
        if (it == _airbombs.end()) continue;
        _airbombs.erase(it);
        if (_field) _field->removeUnitNode(bomb.ptr());
        bomb->clear();
    }
}

void GameBoard::clearAirbombs() {
    for (const UnitPtr& bomb : _airbombs) {
        if (_field) _field->removeUnitNode(bomb.ptr());
        bomb->clear();
    }
    _airbombs.clear();
}

GameBoard::UnitPtr GameBoard::makeUnit(const std::string& name, int type) {
    const std::string file = name + ".xml";
    // The name "mine" decides before the type does, whatever type its unit info gives.
    if (name == "mine") return LandMine::create(this, "ini/units", file);
    switch (type) {
        case kUnitDesant:
            return UnitDesant::create(this, "ini/units", file);
        case kUnitHero:
            return Hero::create(this, "ini/units", file);
        case kUnitUnstoppable:
            return UnitUnstoppable::create(this, "ini/units", file);
        default:
            return Unit::create(this, "ini/units", file);
    }
}

GameBoard::UnitPtr GameBoard::createActiveSkillUnit(const std::string& name, const eng::Vec2& point,
                                                    float lifetime, unsigned count) {
    if (name.empty()) return nullptr;
    // The name becomes part of a file name further down, so it is checked before anything is
    // loaded.
    if (!isValidUnitName(name) || !sxUnitInfo::shared().isUnitExist(name)) {
        eng::log("ability [%s] names no unit; not used", name.c_str());
        return nullptr;
    }
    if (!finite(point)) {
        eng::log("ability [%s] at a point that is not a number; not used", name.c_str());
        return nullptr;
    }
    const sxUnitInfo::Info info = sxUnitInfo::shared().fetch(name);
    const SkillParams::Params* params = _skillParams.find(name);
    if (params) {
        // An entry in the skill parameters takes over from the caller's count and lifetime, which
        // are handed in as the last argument.
        count = _skillParams.count(name, 0, count);
        lifetime = _skillParams.lifetime(name, 0, lifetime);
    }
    // A landing without a lifetime would leave at the next step while its use is counted.
    if (info.type == kUnitDesant && lifetime <= 0) {
        eng::log("ability [%s] has no lifetime (no entry in the skills file); not used", name.c_str());
        return nullptr;
    }
    if (!checkPointOnRoute(getCreepsRoutes(), point, _skillParams.distance_to_road, info.layer))
        return nullptr;

    UnitPtr last;
    // A count of 0 makes nothing, returns null and reports no use.
    for (unsigned i = 0; i < count; ++i) {
        eng::Vec2 at = point;
        if (count >= 2) {
            // Each unit of a group draws one angle from the battle's own stream, so adding or
            // dropping a draw here changes how a seed replays. The distance is fixed: a radius of
            // 60 puts each unit 15 from the point. A single unit draws nothing and stands on the
            // point.
            const float angle = _random.uniform(0.f, 1.f) * 2.f * 3.14159265f;
            at += eng::Vec2(std::cos(angle), std::sin(angle)) * (info.radius / 4);
        }
        // A bomb returns on the first pass, so one call drops one bomb whatever the count, aimed
        // at the exact point and not the scattered one.
        if (info.type == kUnitAirbomb) {
            Airbomb::Pointer bomb = Airbomb::create(this, "ini/units", name + ".xml", name, point);
            if (!bomb) return nullptr;
            _airbombs.push_back(bomb);
            if (_field) _field->addUnitNode(bomb.ptr(), kAirbombZOrder);
            online_onSkillWasUsed(bomb.ptr(), point);
            return bomb;
        }
        UnitPtr unit = makeUnit(name, info.type);
        // A unit that fails to load is skipped and the rest of the group is still placed.
        if (!unit) continue;
        unit->setName(name);
        if (auto* soldier = dynamic_cast<UnitDesant*>(unit.ptr())) soldier->setBasePosition(at);
        unit->setPosition(at);
        unit->getMover().setLocation(at);
        if (info.type == kUnitDesant)
            addTimedUnit(unit, lifetime);
        else
            addUnit(unit);
        last = unit;
    }
    // A group is reported once, with its last unit and the point asked for, so the other side does
    // not see several uses.
    if (last) online_onSkillWasUsed(last.ptr(), point);
    return last;
}

GameBoard::UnitPtr GameBoard::createAirStrike(const eng::Vec2& point) {
    if (!finite(point)) return nullptr;
    const float distance = _skillParams.distance_to_road;
    // Earth is tried first, so a point near both an earth and a sea road gets the earth airplane.
    // The lifetime of 0 is accepted because only landings are refused without one.
    if (checkPointOnRoute(getCreepsRoutes(), point, distance, kUnitLayerEarth))
        return createActiveSkillUnit("airplane_earth", point, 0, 1);
    if (checkPointOnRoute(getCreepsRoutes(), point, distance, kUnitLayerSea))
        return createActiveSkillUnit("airplane_water", point, 0, 1);
    return nullptr;
}
