// Target choice: who may hit whom, the first available units in the order they joined, and
// sector damage.
#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "game/RadiusEllipse.h"
#include "game/gameboard.h"
#include "sx/common/Geometry.h"
#include "sx/common/Log.h"

namespace {

// Units nearer than this to the board's edge are never targeted.
constexpr float kTargetInset = 30;
constexpr float kGridCell = 64;

// The type rule of targeting: creeps hit landing troops and heroes, "other" hits "other", every
// other attacker hits creeps.
bool typeAllows(int attacker, int target) {
    if (attacker == kUnitCreep) return target == kUnitDesant || target == kUnitHero;
    if (attacker == kUnitOther) return target == kUnitOther;
    return target == kUnitCreep;
}

float positiveAngle(float angle) {
    return angle < 0 ? angle + 360 : angle;
}

bool contains(const GameBoard::Units& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(),
                       [unit](const GameBoard::UnitPtr& u) { return u.ptr() == unit; });
}

}  // namespace

bool GameBoard::checkAvailableTarget(const Unit* target, const Unit* attacker) const {
    // All of these must hold; the cheapest are asked first.
    if (!target || !attacker || target == attacker) return false;
    if (target->getCurrentHealth() <= 0) return false;
    if ((target->getUnitLayer() & attacker->getAllowTargets()) == 0) return false;
    if (!typeAllows(attacker->getType(), target->getType())) return false;
    const eng::Vec2 p = target->getPosition();
    if (!(p.x > kTargetInset && p.y > kTargetInset && p.x < _size.width - kTargetInset &&
          p.y < _size.height - kTargetInset))
        return false;
    if (!checkRadiusByEllipse(attacker->getPosition(), p, attacker->getRadius(), isometric())) return false;
    if (target->currentState() == MachineUnit::kStateEnter) return false;
    return attacker->checkTargetByRadius(target);
}

// The unit's current targets that are still available, in their order, at most `wanted`.
GameBoard::Units GameBoard::keptTargets(const Unit* unit, size_t wanted) const {
    Units list;
    for (const UnitPtr& target : unit->targets())
        if (list.size() < wanted && checkAvailableTarget(target.ptr(), unit)) list.push_back(target);
    return list;
}

GameBoard::Units GameBoard::chooseTargetsByScan(const Unit* unit) const {
    const size_t wanted = static_cast<size_t>(std::max(0, unit->getMaxTargets()));
    Units list = keptTargets(unit, wanted);
    for (const UnitPtr& candidate : _units) {
        if (list.size() >= wanted) break;
        if (!contains(list, candidate.ptr()) && checkAvailableTarget(candidate.ptr(), unit))
            list.push_back(candidate);
    }
    return list;
}

GameBoard::Units GameBoard::chooseTargets(const Unit* unit) const {
    const size_t wanted = static_cast<size_t>(std::max(0, unit->getMaxTargets()));
    Units list = keptTargets(unit, wanted);
    if (list.size() >= wanted) return list;

    // Creeps are found through the grid; the few units creeps and "other" units target are kept
    // in lists of their own, in the order of the units vector.
    thread_local std::vector<int> found;
    found.clear();
    auto consider = [&](int index) {
        const Unit* candidate = _units[static_cast<size_t>(index)].ptr();
        if (checkAvailableTarget(candidate, unit) && !contains(list, candidate)) found.push_back(index);
    };
    const int type = unit->getType();
    if (type == kUnitCreep) {
        for (const int index : _troopIndexes) consider(index);
    } else if (type == kUnitOther) {
        for (const int index : _otherIndexes) consider(index);
    } else {
        const float radius = std::max(0.f, unit->getRadius());
        _grid.forEachNear(unit->getPosition(), radius, radius / isometric(), consider);
    }
    // The earliest joined win, as the plain walk of the units vector would find them.
    const size_t take = std::min(found.size(), wanted - list.size());
    std::partial_sort(found.begin(), found.begin() + static_cast<long>(take), found.end());
    for (size_t i = 0; i < take; ++i) list.push_back(_units[static_cast<size_t>(found[i])]);
    return list;
}

void GameBoard::refreshTargetsForTowers() {
    lockUnits();
    _grid.reset(_size, kGridCell);
    _troopIndexes.clear();
    _otherIndexes.clear();
    for (size_t i = 0; i < _units.size(); ++i) {
        const int type = _units[i]->getType();
        const int index = static_cast<int>(i);
        if (type == kUnitCreep)
            _grid.insert(index, _units[i]->getPosition());
        else if (type == kUnitDesant || type == kUnitHero)
            _troopIndexes.push_back(index);
        else if (type == kUnitOther)
            _otherIndexes.push_back(index);
    }
    for (size_t i = 0; i < _units.size(); ++i) {
        Unit* unit = _units[i].ptr();
        unit->capture_targets(chooseTargets(unit));
    }
    unlockUnits();
}

bool GameBoard::checkTargetBySector(const Unit* target, const Unit* attacker) const {
    if (!attacker->getDamageBySector()) return true;
    const float facing = positiveAngle(static_cast<float>(attacker->getDirection()));
    const float toTarget =
        positiveAngle(sx::getDirectionByVector(target->getPosition() - attacker->getPosition()));
    return std::fabs(facing - toTarget) <= attacker->getDamageBySectorAngle();
}

void GameBoard::applyDamageBySector(Unit* attacker) {
    if (!attacker) return;
    const float iso = isometric();
    for (size_t i = 0; i < _units.size(); ++i) {
        Unit* unit = _units[i].ptr();
        // A dead unit takes no more hits (and shows none).
        if (unit == attacker || unit->getCurrentHealth() <= 0 ||
            !typeAllows(attacker->getType(), unit->getType()))
            continue;
        if ((unit->getUnitLayer() & attacker->getAllowTargets()) == 0) continue;
        if (!checkRadiusByEllipse(attacker->getPosition(), unit->getPosition(), attacker->getRadius(), iso))
            continue;
        if (!checkTargetBySector(unit, attacker)) continue;
        unit->applyDamage(attacker, 1);
        showShotEffect(attacker, unit);
    }
}

void GameBoard::showShotEffect(Unit* from, Unit* to) {
    if (_field) _field->createEffect(from, to, from ? from->getEffectOnShoot() : std::string());
}
