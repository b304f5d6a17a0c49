// The battle loop: one fixed step of the board, deaths and escapes, kills and their rewards.
#include <algorithm>

#include "engine/base/Log.h"
#include "game/gameboard.h"
#include "support/ScoreCounter.h"
#include "sx/Audio/AudioEngine.h"
#include "sx/common/macros.h"

namespace {

bool contains(const GameBoard::Units& list, const Unit* unit) {
    return std::any_of(list.begin(), list.end(),
                       [unit](const GameBoard::UnitPtr& u) { return u.ptr() == unit; });
}

bool eraseUnit(GameBoard::Units& list, const Unit* unit) {
    auto it = std::find_if(list.begin(), list.end(),
                           [unit](const GameBoard::UnitPtr& u) { return u.ptr() == unit; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

}  // namespace

void GameBoard::advance(float frameSeconds, int speed) {
    if (!(frameSeconds > 0)) return;
    _frameRest += frameSeconds * static_cast<float>(std::max(1, speed));
    // A long frame (a pause in the debugger, a slow device) is not made up at once.
    _frameRest = std::min(_frameRest, 0.25f * static_cast<float>(std::max(1, speed)));
    while (_frameRest >= kStep) {
        _frameRest -= kStep;
        update(kStep);
    }
}

void GameBoard::update(float dt) {
    ++_steps;
    _battleTime += dt;
    updateSkills(dt);
    updateWaves(dt);
    if (!_finished) refreshTargetsForTowers();

    const Units dying = _dying;
    for (const UnitPtr& unit : dying) unit->update(dt);

    const size_t count = _units.size();
    lockUnits();
    for (size_t i = 0; i < _units.size(); ++i) _units[i]->update(dt);
    ENG_ASSERT(_units.size() == count, "the units vector changed while it was walked");
    (void)count;
    unlockUnits();

    dispatchDeathUnits();
    checkWaveFinished();
    checkGameFinished();
}

bool GameBoard::hasCreeps() const {
    return std::any_of(_units.begin(), _units.end(),
                       [](const UnitPtr& unit) { return unit->getType() == kUnitCreep; });
}

void GameBoard::checkWaveFinished() {
    if (!_waveFinished || hasCreeps()) return;
    if (_field) _field->onWaveFinished();
    if (!_callUp->isScrollOnly()) _callUp->onFieldCleared();
}

void GameBoard::checkGameFinished() {
    if (_finished) return;
    // A victory waits for the last deaths to play out, so that their score is in the record
    // (nothing changes the counters after the finish).
    const bool dyingCreeps = std::any_of(_dying.begin(), _dying.end(),
                                         [](const UnitPtr& unit) { return unit->getType() == kUnitCreep; });
    if (getLives() < 1 || (!hasCreeps() && !dyingCreeps && _allWavesGenerated)) finishGame();
}

void GameBoard::dispatchDeathUnits() {
    Units toDie, toRemove;
    for (const Units* list : {&_units, &_dying}) {
        for (const UnitPtr& unit : *list) {
            if (contains(_dying, unit.ptr())) continue;
            if (isDeathUnit(unit.ptr()))
                toDie.push_back(unit);
            else if (unit->getType() == kUnitCreep && unit->getMoveFinished())
                toRemove.push_back(unit);
        }
    }
    for (const UnitPtr& unit : toDie)
        if (eraseUnit(_units, unit.ptr())) preDeath(unit);

    const Units dying = _dying;
    for (const UnitPtr& unit : dying)
        if (unit->getCurrentHealth() > 0) reviveUnit(unit);

    if (!toRemove.empty()) ENG_ASSERT(_lock == 0, "_lock == 0");
    for (const UnitPtr& unit : toRemove)
        if (eraseUnit(_units, unit.ptr())) remove(unit);
}

void GameBoard::reviveUnit(const UnitPtr& unit) {
    if (_field) _field->onDeathCanceled(unit.ptr());
    eraseUnit(_dying, unit.ptr());
    (_lock > 0 ? _pending : _units).push_back(unit);
    // Its queued "stop" and "die" (or the death it began) are dropped: it walks on from where it
    // stands when it has a route left, else it stands.
    unit->clear_pending();
    unit->start(unit->getMover().isFinished() ? MachineUnit::kStateStop : MachineUnit::kStateMove);
}

void GameBoard::preDeath(const UnitPtr& unit) {
    // Only a creep pays, and only once, however often it is brought back and killed again.
    if (unit->getType() == kUnitCreep && !_finished && _rewarded.insert(unit->getId()).second) {
        addLevelScore(static_cast<int>(unit->getCost()));
        achievement("collect_gold", static_cast<int>(unit->getCost()));
        achievement("kill_enemies", 1);
    }
    // Burnt to death (timed damage tells no one): counted here, once, for the last hit's shooter.
    if (Unit* damager = unit->getCurrentDamager()) onKill(damager, unit.ptr());
    if (_field) _field->onDeathUnit(unit.ptr());
    _timed.erase(std::remove_if(_timed.begin(), _timed.end(),
                                [&unit](const TimedUnit& t) { return t.unit.ptr() == unit.ptr(); }),
                 _timed.end());
    unit->capture_targets({});
    unit->push_event(MachineUnit::kEventStop);
    unit->push_event(MachineUnit::kEventDie);
    _dying.push_back(unit);
}

void GameBoard::death(Unit* unit) {
    UnitPtr hold(unit);
    if (eraseUnit(_dying, unit)) {
        if (unit->getType() == kUnitCreep && !_finished && _scored.insert(unit->getId()).second)
            _finish.score += getScoreForUnit(unit);
        if (_field) _field->removeUnitNode(unit);
        unit->clear();
    }
    writeGameScore();
}

void GameBoard::remove(const UnitPtr& unit) {
    if (!unit) return;
    // Only a creep that walked its route to the end costs lives.
    if (unit->getType() == kUnitCreep && unit->getMoveFinished() && unit->getLifeCost() > 0 && !_finished) {
        sx::AudioEngine::shared().playEffect(sx::macros::parse("##sound_gameplayerdamage##"));
        achievement("skip_enemies", 1);
        subHealth(unit->getLifeCost());
    }
    if (_field) _field->removeUnitNode(unit.ptr());
    for (const Units* list : {&_units, &_pending, &_dying})
        for (const UnitPtr& other : *list)
            if (contains(other->targets(), unit.ptr())) other->capture_targets({});
    unit->clear();
}

void GameBoard::onDamage(Unit* damager, Unit*, float damage) {
    if (!damager) return;
    _damageDealt[damager->creditedUnit()->getId()] += damage;
}

void GameBoard::onKill(Unit* killer, Unit* victim) {
    if (!killer || !victim || !_killed.insert(victim->getId()).second) return;
    _kills[killer->creditedUnit()->getId()].push_back(
        {victim->getId(), victim->getName(), victim->getType(), victim->getExp()});
    if (victim->getType() == kUnitCreep && !_finished) ++_finish.creepsKilled;
}

int GameBoard::getScoreForUnit(const Unit* unit) const {
    // Health already holds the rate (default health times rate).
    int score = static_cast<int>(unit->getHealth());
    if (Unit* damager = unit->getCurrentDamager()) {
        const int level = static_cast<int>(damager->creditedUnit()->getLevel());
        score = (score / (level + 1)) * 3;
    }
    return score;
}

int GameBoard::getLives() const {
    return ScoreCounter::shared().getMoney(ScoreCounter::Lives);
}

void GameBoard::addLevelScore(int money) {
    if (_finished || money == 0) return;
    ScoreCounter::shared().addMoney(ScoreCounter::Gears, money, false);
}

void GameBoard::subHealth(int lives) {
    if (_finished) return;
    ScoreCounter::shared().subMoney(ScoreCounter::Lives, lives, false, "game:playerdamage");
}

void GameBoard::writeGameScore() {
    ScoreCounter::shared().setMoney(ScoreCounter::GameScore, _finish.score, false);
}

void GameBoard::achievement(const std::string& key, int amount) {
    if (!isOpponentBoard()) _reports->achievement(key, amount);
}
