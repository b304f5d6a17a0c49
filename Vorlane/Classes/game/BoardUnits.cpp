// The board's units: how they join the battle, the lock that guards the units vector while it is
// walked, and how a battle lets them all go.
#include <algorithm>
#include <cmath>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "game/RadiusEllipse.h"
#include "game/UnitName.h"
#include "game/gameboard.h"
#include "game/unit/UnitInfo.h"
#include "game/unit/UnitWithFadeEffects.h"
#include "support/UserData.h"

namespace {

const char* const kSkillsFile = "ini/skills.xml";

}  // namespace

bool GameBoard::init() {
    _skillParams.load(kSkillsFile);
    checkDefaultBonusesItems();
    return true;
}

// A timed unit sits in _timed as well as in a unit list, so clear() can be called on it twice here
// and has to bear that.
GameBoard::~GameBoard() {
    // Every unit lets go of the board before it is gone.
    for (Units* list : {&_units, &_pending, &_dying})
        for (const UnitPtr& unit : *list) unit->clear();
    for (const TimedUnit& timed : _timed) timed.unit->clear();
    for (const UnitPtr& bomb : _airbombs) bomb->clear();
}

void GameBoard::checkDefaultBonusesItems() {
    UserData::shared().bonusitem_grantDefaults();
}

void GameBoard::setSeed(std::uint64_t seed) {
    _random.reseed(seed);
}

// Worked out on the first call and kept; 0 marks "not known yet".
float GameBoard::isometric() const {
    if (_isometric == 0) _isometric = isometricValue();
    return _isometric;
}

// While the units are locked the newcomer waits in _pending, so a walk over _units never sees the
// vector grow. Its node joins the field at once either way. Null is ignored.
void GameBoard::addUnit(const UnitPtr& unit) {
    if (!unit) return;
    unit->setGameBoard(this);
    (_lock > 0 ? _pending : _units).push_back(unit);
    if (_field) _field->addUnitNode(unit.ptr(), 20);
}

// The unit joins like any other and is also noted in _timed with its seconds, so it is held in two
// places.
void GameBoard::addTimedUnit(const UnitPtr& unit, float seconds) {
    if (!unit) return;
    addUnit(unit);
    _timed.push_back({unit, seconds});
}

// Locks nest: each call needs its own unlockUnits().
void GameBoard::lockUnits() {
    ++_lock;
}

// Only the outermost unlock lets the pending units in: after two locks, the first unlock leaves
// the count at 1 and they go on waiting. They are appended in the order they came, and iterators
// into _units taken before this may be invalid.
void GameBoard::unlockUnits() {
    ENG_ASSERT(_lock > 0, "_lock > 0");
    if (_lock == 0) return;
    if (--_lock > 0 || _pending.empty()) return;
    _units.insert(_units.end(), _pending.begin(), _pending.end());
    _pending.clear();
}

// Only makes the creep; route, position and joining the board are left to the callers, which must
// handle null.
GameBoard::UnitPtr GameBoard::buildCreep(const std::string& name) {
    // Names may come from the other player: only plain names of existing descriptions.
    if (!sxUnitInfo::shared().isUnitExist(name)) {
        eng::log("creep [%s] has no description; not made", name.c_str());
        return nullptr;
    }
    UnitPtr creep = UnitWithFadeEffects::create(this, "ini/units", name + ".xml");
    if (creep) creep->setName(name);
    return creep;
}

// Last step of both createCreep variants. The creep must be non-null and have its route by now,
// since the field and the online side are told of it here.
GameBoard::UnitPtr GameBoard::placeCreep(const UnitPtr& creep) {
    if (_field) _field->onCreateUnit(creep.ptr());
    addUnit(creep);
    online_onCreepWasCreated(creep.ptr());
    return creep;
}

GameBoard::UnitPtr GameBoard::createCreep(const std::string& name, int subType, int routeIndex) {
    // Has to come before the fetch below, which is asked only for names known to exist.
    if (!sxUnitInfo::shared().isUnitExist(name)) {
        eng::log("creep [%s] has no description; not made", name.c_str());
        return nullptr;
    }
    // A copy: the route list may be replaced while the creep walks.
    const Route route = getRandomRoute(sxUnitInfo::shared().fetch(name).layer, routeIndex, subType);
    // The creep's layer helps pick the route, and an empty route is refused before the creep is
    // built, so there is nothing to take back.
    if (route.empty()) {
        eng::log("creep [%s] has no route (index %d); not made", name.c_str(), routeIndex);
        return nullptr;
    }
    UnitPtr creep = buildCreep(name);
    if (!creep) return nullptr;
    creep->getMover().setRoute(route);
    creep->push_event(MachineUnit::kEventMove);
    creep->setRouteIndex(routeIndex);
    creep->setRouteSubType(subType);
    return placeCreep(creep);
}

// Here the caller gives the route and the starting position, and the position need not be the
// first point. Everything is checked before the creep is built.
GameBoard::UnitPtr GameBoard::createCreep(const std::string& name, const std::vector<eng::Vec2>& points,
                                          const eng::Vec2& position) {
    if (points.empty()) {
        eng::log("creep [%s] has no route; not made", name.c_str());
        return nullptr;
    }
    // One NaN or infinite coordinate rejects the whole creep rather than just that point.
    for (const eng::Vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            eng::log("creep [%s]: a route point is not a number; not made", name.c_str());
            return nullptr;
        }
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        eng::log("creep [%s]: its position is not a number; not made", name.c_str());
        return nullptr;
    }
    UnitPtr creep = buildCreep(name);
    if (!creep) return nullptr;
    creep->getMover().setRoute(points);
    creep->push_event(MachineUnit::kEventMove);
    creep->getMover().setLocation(position);
    return placeCreep(creep);
}

// The borders count as inside: on a board 800 wide, x = 0 and x = 800 both pass.
bool GameBoard::isInsideBoard(const eng::Vec2& point) const {
    return std::isfinite(point.x) && std::isfinite(point.y) && point.x >= 0 && point.y >= 0 &&
           point.x <= _size.width && point.y <= _size.height;
}

// An item is placed only on the board and near a road of its own layer. A point too far from such
// a road gives null without a log line, unlike the other two refusals.
GameBoard::UnitPtr GameBoard::createBonusItem(const eng::Vec2& point, const std::string& name) {
    if (!isInsideBoard(point)) {
        eng::log("bonus item [%s] at a point outside the board; not placed", name.c_str());
        return nullptr;
    }
    if (!sxUnitInfo::shared().isUnitExist(name)) {
        eng::log("bonus item [%s] has no description; not placed", name.c_str());
        return nullptr;
    }
    const int layer = sxUnitInfo::shared().fetch(name).layer;
    bool nearRoad = false;
    // The route's type must equal the item's layer, so a nearby road of another layer does not
    // count.
    for (const TripleRoute& route : getCreepsRoutes())
        if (route.type == layer && checkPointOnRoute(point, route, getDistanceToRoad())) nearRoad = true;
    if (!nearRoad) return nullptr;
    UnitPtr item = makeUnit(name, sxUnitInfo::shared().fetch(name).type);
    if (!item) return nullptr;
    item->setName(name);
    item->setPosition(point);
    addUnit(item);
    item->getMover().setLocation(point);
    online_onBonusItemWasUsed(name, point);
    return item;
}

// Adds to the list without emptying it, and filters by distance alone: type, health and layer are
// the caller's concern. Pending units are left out.
void GameBoard::getTargetsByRadius(Units& list, const eng::Vec2& point, float radius) const {
    const float iso = isometric();
    for (const UnitPtr& unit : _units)
        if (checkRadiusByEllipse(point, unit->getPosition(), radius, iso)) list.push_back(unit);
}

// Looks through pending and dying units too, so a hit does not mean the unit is in _units.
GameBoard::UnitPtr GameBoard::findUnit(int id) const {
    for (const Units* list : {&_units, &_pending, &_dying})
        for (const UnitPtr& unit : *list)
            if (unit->getId() == id) return unit;
    return nullptr;
}

void GameBoard::clear() {
    // The report must come first: it reads _finish, _finished and _levelIndex, which are reset
    // further down. The flag keeps a later clear() from reporting again.
    if (!_leaderboardReported && _finished) {
        _leaderboardReported = true;
        // Survival reports the plain score, the other modes lives times score: 3 lives and 200
        // points give 600. The cast comes before the multiplication, so the product is not limited
        // to int.
        const long long value = _mode == GameMode::survival
                                    ? _finish.score
                                    : static_cast<long long>(_finish.livesLeft) * _finish.score;
        if (!isOpponentBoard()) _reports->leaderboard(_levelIndex, value);
    }
    // Nodes leave the field while the lists still hold the units; the references are dropped only
    // once each unit in the list has been cleared.
    for (Units* list : {&_units, &_pending, &_dying}) {
        for (const UnitPtr& unit : *list) {
            if (_field) _field->removeUnitNode(unit.ptr());
            unit->clear();
        }
        list->clear();
    }
    for (const TimedUnit& timed : _timed) timed.unit->clear();
    _timed.clear();
    _heroes.clear();
    clearAirbombs();
    _lock = 0;
    _routes.clear();
    _finish = FinishLevelParams();
    _levelIndex = -1;
    _allWavesGenerated = _finished = _waveFinished = _gameStarted = false;
    _waves.clear();
    _params.stars[0] = _params.stars[1] = _params.stars[2] = 1;
    _damageDealt.clear();
    _kills.clear();
    _rewarded.clear();
    _killed.clear();
    _scored.clear();
    _towerPlaces.clear();
}
