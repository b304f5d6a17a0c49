/*
 * Makes a soldier guard the point _base: it picks up creeps, walks to the first of them, fights it
 * and goes back. capture_targets() drives this from the candidates it is given: it updates _held,
 * stops creeps that are close enough, then chooses between walking home, walking up and passing
 * the target to Unit. Creeps dropped from _held go through letGo(), which looks on the board for
 * another holder before it sends them on.
 */
#include "game/unit/UnitDesant.h"

#include <algorithm>
#include <cmath>

#include "game/RadiusEllipse.h"
#include "game/gameboard.h"
#include "sx/common/Conversions.h"

namespace {

bool listed(const Unit::Targets& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(), [unit](const Unit::Pointer& u) { return u.ptr() == unit; });
}

}  // namespace

UnitDesant::Pointer UnitDesant::create(GameBoard* board, const std::string& directory,
                                       const std::string& file) {
    return eng::createWithInit<UnitDesant>(board, directory, file);
}

bool UnitDesant::setProperty(const std::string& name, const std::string& value) {
    if (name == "handradius") {
        _handRadius = sx::strToFloat(value);
        return true;
    }
    if (name == "handradiussector") {
        _handRadiusSector = sx::strToFloat(value);
        return true;
    }
    return Unit::setProperty(name, value);
}

bool UnitDesant::holds(const Unit* creep) const {
    return listed(_held, creep);
}

bool UnitDesant::checkTargetByRadius(const Unit* target) const {
    // Measured from the base and not from where the soldier stands, so the guarded area does not
    // shift while it walks.
    return target && checkRadiusByEllipse(_base, target->getPosition(), getRadius());
}

void UnitDesant::capture_targets(const Targets& candidates) {
    for (auto it = _held.begin(); it != _held.end();) {
        Unit* creep = it->ptr();
        if (creep->getMoveFinished() || creep->getCurrentHealth() <= 0 || !listed(candidates, creep)) {
            // The copy keeps the creep referenced once its entry is erased, as letGo() still uses
            // it.
            const Unit::Pointer dropped = *it;
            it = _held.erase(it);
            letGo(dropped);
        } else {
            ++it;
        }
    }
    if (static_cast<int>(_held.size()) < getMaxTargets())
        for (const Unit::Pointer& candidate : candidates)
            if (!holds(candidate.ptr())) _held.push_back(candidate);
    for (const Unit::Pointer& creep : _held)
        if (creep->currentState() != kStateStop &&
            checkRadiusByEllipse(creep->getPosition(), getPosition(), creep->getRadius()))
            creep->stop();

    const bool moving = currentState() == kStateMove;
    if (_held.empty()) {
        Unit::capture_targets({});
        // Closer than 10 to the base counts as home: at 6 the soldier stays, at 12 it walks.
        if (getPosition().distance(_base) >= 10 && !moving) {
            getMover().setRoute({getPosition(), _base});
            move();
        }
        return;
    }
    const Unit* first = _held.front().ptr();
    if (!moving && !isNearestTarget(first)) {
        buildRouteToTarget(first);
        move();
    } else {
        Unit::capture_targets({_held.front()});
    }
}

bool UnitDesant::isNearestTarget(const Unit* creep) const {
    const eng::Vec2 to = getPosition() - creep->getPosition();
    if (to.length() > _handRadius) return false;
    float angle = std::atan2(to.y, to.x) * 180.f / 3.14159265f;
    // atan2 gives -180 to 180, which this turns into 0 to 360. With a sector of 30, the angles 20,
    // 170 and 345 pass and 90 does not: the soldier has to stand beside the creep, not above or
    // below it.
    angle = std::fmod(angle + 360.f, 360.f);
    const float sector = _handRadiusSector;
    return angle <= sector || angle >= 360 - sector || (angle >= 180 - sector && angle <= 180 + sector);
}

void UnitDesant::buildRouteToTarget(const Unit* creep) {
    eng::Vec2 goal = creep->getPosition();
    // One less than the hand radius, so the goal passes isNearestTarget(). With 60, a soldier at x
    // 100 and a creep at x 200 give a goal at x 141 on the creep's own y: distance 59, angle 180.
    const float shift = _handRadius - 1;
    goal.x += getPosition().x < goal.x ? -shift : shift;
    getMover().setRoute({getPosition(), goal});
}

void UnitDesant::letGo(const Unit::Pointer& creep) {
    GameBoard* board = getGameBoard();
    if (board)
        for (const GameBoard::Units* list : {&board->getUnits(), &board->getPendingUnits()})
            for (const GameBoard::UnitPtr& unit : *list) {
                auto* other = dynamic_cast<const UnitDesant*>(unit.ptr());
                if (other && other != this && other->holds(creep.ptr())) return;
            }
    if (creep->getCurrentHealth() <= 0 || creep->getMoveFinished()) return;
    creep->capture_targets({});
    if (!creep->getMover().isFinished()) creep->move();
}

void UnitDesant::letGoAll() {
    // Emptied before the loop, so holds() already answers false for these creeps while they are
    // released.
    const Targets held = std::move(_held);
    _held.clear();
    for (const Unit::Pointer& creep : held) letGo(creep);
}

void UnitDesant::on_die() {
    letGoAll();
    Unit::on_die();
}

void UnitDesant::clear() {
    // Comes before the base's clear(), which leaves the board: letGo() needs the board to find
    // other holders.
    letGoAll();
    Unit::clear();
}
