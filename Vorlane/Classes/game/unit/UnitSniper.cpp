/*
 * Drives a timed shot through waiting, aiming and cooling. The phases share one _timer, which
 * returns to zero at each change of phase. Aiming also needs the unit out of its move state and a
 * target that passes available(). captureTarget hangs the aim node on the target, shoot hands
 * target and effect to the unit, and releaseTarget clears both mark and target.
 */
#include "game/unit/UnitSniper.h"

#include "game/gameboard.h"
#include "game/unit/Unit.h"
#include "sx/loadxml/xmlLoader.h"
#include "sx/schema/Schema.h"

namespace {

using sx::schema::Kind;
using sx::schema::Type;

const sx::schema::Declaration kSniper("unit/skills/sniper", "unit/skill", [](Type& type) {
    for (const char* name : {"delay", "prepare", "colling", "radius"})
        type.attribute(name, Kind::Float).atLeast(0).fallback("0");
    type.child("aim", "unit/open").child("aim_action", "unit/open").child("effects", "unit/effects");
});

}  // namespace

UnitSniper::~UnitSniper() {
    // The node may hang on the target, a different unit, and would stay there after this skill is
    // gone.
    if (_aim) _aim->removeFromParent();
}

bool UnitSniper::init(const pugi::xml_node& node, Unit* unit) {
    if (!UnitSkill::init(node, unit)) return false;
    const std::string& file = sx::xmlLoader::currentFile();
    const sx::schema::Reader read("unit/skills/sniper", node, file);
    _delay = read.number("delay");
    _prepare = read.number("prepare");
    _colling = read.number("colling");
    _radius = read.number("radius");
    if (const pugi::xml_node aim = node.child("aim")) _aim = sx::xmlLoader::load_node(aim);
    if (const pugi::xml_node action = node.child("aim_action"))
        _aimAction = sx::xmlLoader::load_action(action);
    _effect.load(node.child("effects"), file);
    _effect.setOwner(unit);
    return true;
}

void UnitSniper::update(float dt, Unit* unit) {
    if (!unit) return;
    switch (_phase) {
        case kWaiting:
            _timer += dt;
            if (_timer >= _delay) {
                _timer = 0;
                _phase = kAiming;
            }
            break;
        case kAiming:
            // Moving suspends the aim: the timer and the target are kept as they are until the
            // unit stands again.
            if (unit->currentState() == MachineUnit::kStateMove) break;
            if (_target && !available(_target.ptr())) releaseTarget();
            if (!_target) {
                // The capturing frame adds nothing to the timer, and with no creep found the
                // search repeats on the next update.
                captureTarget();
                break;
            }
            _timer += dt;
            if (_timer >= _prepare) {
                _timer = 0;
                shoot();
                _phase = kCooling;
            }
            break;
        default:
            _timer += dt;
            if (_timer >= _colling) {
                _timer = 0;
                // The target is held through cooling, so execution() stays true and the mark stays
                // visible until this point.
                releaseTarget();
                _phase = kWaiting;
            }
            break;
    }
}

bool UnitSniper::available(const Unit* target) const {
    GameBoard* board = _unit->getGameBoard();
    if (!board || !target || target == _unit || target->getType() != kUnitCreep) return false;
    if (target->getCurrentHealth() <= 0) return false;
    const int state = target->currentState();
    if (state == MachineUnit::kStateEnter || state == MachineUnit::kStateDeath) return false;
    const eng::Vec2 p = target->getPosition();
    const eng::Size size = board->getBoardSize();
    // Edges count as inside. Written as a negated range test, it also rejects a position that is
    // not a number, since such comparisons are false.
    if (!(p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height)) return false;
    GameBoard::Units inRange;
    // Range is asked of the board afresh on each call, so captureTarget repeats this query for
    // each creep that passes the checks above.
    board->getTargetsByRadius(inRange, _unit->getPosition(), _radius);
    for (const GameBoard::UnitPtr& unit : inRange)
        if (unit.ptr() == target) return true;
    return false;
}

void UnitSniper::captureTarget() {
    GameBoard* board = _unit->getGameBoard();
    if (!board) return;
    GameBoard::Units inRange;
    board->getTargetsByRadius(inRange, _unit->getPosition(), _radius);
    // Searched from the back, so the last available creep in the board's list is chosen.
    for (auto it = inRange.rbegin(); it != inRange.rend(); ++it) {
        if (!available(it->ptr())) continue;
        _target = *it;
        break;
    }
    if (!_target || !_aim) return;
    // A node has one parent at a time, so it is detached before it joins the new target.
    _aim->removeFromParent();
    _target->addChild(_aim.ptr(), 999);
    // A clone runs, which leaves the loaded action unused for the next capture.
    if (_aimAction) _aim->runAction(_aimAction->clone().get());
}

void UnitSniper::shoot() {
    // The creep may have died, left or walked off since it was aimed at.
    if (!_target || !available(_target.ptr())) {
        releaseTarget();
        return;
    }
    _unit->forceShoot(_target.ptr(), _effect);
}

// Works without a target or an aim node, so callers need not check first. Ending the actions here
// lets the next capture start its clone on an idle node.
void UnitSniper::releaseTarget() {
    if (_aim) {
        _aim->stopAllActions();
        _aim->removeFromParent();
    }
    _target = nullptr;
}
